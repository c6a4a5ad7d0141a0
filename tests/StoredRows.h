// What a query shows against what its connection holds: after a change that
// was undone (a rollback, a commit that failed) every query must show what a
// query of the same statement, sort and filter opened now shows.
#pragma once

#include "ADODB.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <string>

// The values of Fields of each row D shows, in its order, joined by "|".
inline QStringList RowsOf(TDataSet* D, const QStringList& Fields) {
  QStringList Rows;
  for (D->First(); !D->Eof(); D->Next()) {
    QStringList Values;
    for (const QString& F : Fields) {
      const Variant V = D->FieldByName(F)->AsVariant();
      Values << (V.IsClear() ? QStringLiteral("<null>") : V.AsString());
    }
    Rows << Values.join(u'|');
  }
  return Rows;
}

// D is active, not editing, and shows the rows, in their order, with the values
// of its data fields that a query of its statement, sort and filter opened now
// on its connection shows. Moves D to its first row, and on.
inline void ExpectShowsWhatIsStored(TADOQuery* D, const std::string& Trace = std::string()) {
  ASSERT_TRUE(D->Active()) << Trace << ": " << D->Name().toStdString();
  ASSERT_EQ(D->State(), dsBrowse) << Trace << ": " << D->Name().toStdString();
  QStringList Fields;
  for (int I = 0; I < D->FieldCount(); ++I)
    if (D->Fields()->Fields(I)->FieldKind() == fkData) Fields << D->Fields()->Fields(I)->FieldName();
  TADOQuery Now(nullptr);
  Now.SetConnection(D->Connection());
  Now.SQL()->SetText(D->SQL()->Text());
  Now.SetSort(D->Sort());
  Now.SetFilter(D->Filter());
  Now.SetFiltered(D->Filtered());
  Now.Open();
  EXPECT_EQ(RowsOf(D, Fields).join(u'\n').toStdString(), RowsOf(&Now, Fields).join(u'\n').toStdString())
      << Trace << ": " << D->Name().toStdString();
}

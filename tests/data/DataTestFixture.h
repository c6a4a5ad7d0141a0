// A small people table shared by the dataset tests.
#pragma once

#include "MemDataSet.h"
#include "SysUtils.h"

#include <QDate>
#include <QStringList>
#include <memory>
#include <vector>

inline TDateTime TestDate(int Y, int M, int D) { return double(QDate(1899, 12, 30).daysTo(QDate(Y, M, D))); }

// ID  Name       City      Amount  Active  Born        Note
//  1  Adam       Prague     10.5   true    1980-01-15  null
//  2  barbara    Brno       20     false   1975-06-30  'x'
//  3  Cyril      prague     30.25  true    1990-12-01  ''
//  4  Dana       Ostrava    null   false   null        'O''Brien'
//  5  Émile      Brno       5      true    2001-02-03  'note 5'
//  6  adam       Plzeň      100    false   1980-01-15  null
inline std::unique_ptr<TMemDataSet> MakePeople(TComponent* Owner = nullptr) {
  FormatSettings = TFormatSettings();
  auto DS = std::make_unique<TMemDataSet>(Owner);
  DS->SetName(QStringLiteral("People"));
  DS->FieldDefs()->Add("ID", ftInteger, 0, true);
  DS->FieldDefs()->Add("Name", ftWideString, 30);
  DS->FieldDefs()->Add("City", ftWideString, 30);
  DS->FieldDefs()->Add("Amount", ftFloat);
  DS->FieldDefs()->Add("Active", ftBoolean);
  DS->FieldDefs()->Add("Born", ftDate);
  DS->FieldDefs()->Add("Note", ftWideMemo);
  DS->CreateDataSet();
  const Variant N = Variant::Null();
  DS->AppendRecord({1, "Adam", "Prague", 10.5, true, Variant::FromDateTime(TestDate(1980, 1, 15)), N});
  DS->AppendRecord({2, "barbara", "Brno", 20, false, Variant::FromDateTime(TestDate(1975, 6, 30)), "x"});
  DS->AppendRecord({3, "Cyril", "prague", 30.25, true, Variant::FromDateTime(TestDate(1990, 12, 1)), ""});
  DS->AppendRecord({4, "Dana", "Ostrava", N, false, N, "O'Brien"});
  DS->AppendRecord({5, u"Émile", "Brno", 5, true, Variant::FromDateTime(TestDate(2001, 2, 3)), "note 5"});
  DS->AppendRecord({6, "adam", u"Plzeň", 100, false, Variant::FromDateTime(TestDate(1980, 1, 15)), N});
  DS->First();
  return DS;
}

// The IDs of the rows in view order, the cursor left where it was.
inline std::vector<int> ViewIds(TDataSet* DS) {
  std::vector<int> Ids;
  const TBookmark B = DS->GetBookmark();
  DS->DisableControls();
  for (DS->First(); !DS->Eof(); DS->Next()) Ids.push_back(DS->FieldByName("ID")->AsInteger());
  if (DS->BookmarkValid(B)) DS->GotoBookmark(B);
  DS->EnableControls();
  return Ids;
}

// Every row of the dataset from the first, its fields' texts joined by "|"
// ("<null>" for a null).
inline QStringList RowTexts(TDataSet* DS) {
  QStringList L;
  for (DS->First(); !DS->Eof(); DS->Next()) {
    QStringList Cells;
    for (int I = 0; I < DS->FieldCount(); ++I)
      Cells << (DS->Fields()->Fields(I)->IsNull() ? QStringLiteral("<null>") : DS->Fields()->Fields(I)->AsString());
    L << Cells.join(QLatin1Char('|'));
  }
  return L;
}

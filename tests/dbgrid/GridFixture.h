// A library grid on a form over the dictionary query of the data-access tests.
#pragma once

#include "../dbudb/UdbFixture.h"
#include "vDBGrid.h"

#include <QTest>

class GridTest : public UdbTest {
protected:
  void SetUp() override {
    UdbTest::SetUp();
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 500, 300);
    Src = new TDataSource(Form);
    Src->SetDataSet(Q);
    Grid = new TvDBGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 480, 280);
  }
  // Dates written d.M.yyyy and times hh:mm:ss, whatever the machine's locale.
  static void UseDottedDates() {
    FormatSettings.DateSeparator = u'.';
    FormatSettings.ShortDateFormat = QStringLiteral("d.M.yyyy");
    FormatSettings.TimeSeparator = u':';
    FormatSettings.LongTimeFormat = QStringLiteral("hh:mm:ss");
  }
  void TearDown() override {
    Form->Free();
    UdbTest::TearDown();
  }
  void Open() {
    Grid->SetDataSource(Src);
    Q->Open();
  }
  // The cell editor over Field's cell of the first record, opened as F2 does.
  TvDBGridInplaceEditEx* OpenCellEditor(const char* Field) {
    Q->First();
    Grid->SetSelectedField(Q->FieldByName(QString::fromLatin1(Field)));
    QTest::keyClick(Grid->Widget(), Qt::Key_F2);
    return dynamic_cast<TvDBGridInplaceEditEx*>(Grid->InplaceEditor());
  }
  // Gives Q its fields and a lookup field FormTitle: the title of the record's
  // "Form Name" in a small open list of forms (returned). Before Open.
  TDataSet* AddFormTitleLookup() {
    auto* Forms = NewQuery("qForms", {"SELECT 'Main' AS Code, 'Main window' AS Title UNION ALL "
                                      "SELECT 'About', 'About box' UNION ALL SELECT 'Setup', 'Setup page'"});
    Forms->Open();
    Q->FieldDefs()->Update();
    for (int I = 0; I < Q->FieldDefs()->Count(); ++I) Q->FieldDefs()->Items(I)->CreateField(DM, Q);
    auto* Title = new TWideStringField(DM);
    Title->SetFieldName(QStringLiteral("FormTitle"));
    Title->SetFieldKind(fkLookup);
    Title->SetLookupDataSet(Forms);
    Title->SetKeyFields(QStringLiteral("Form Name"));
    Title->SetLookupKeyFields(QStringLiteral("Code"));
    Title->SetLookupResultField(QStringLiteral("Title"));
    Title->SetDataSet(Q);
    return Forms;
  }
  TForm* Form = nullptr;
  TDataSource* Src = nullptr;
  TvDBGrid* Grid = nullptr;
};

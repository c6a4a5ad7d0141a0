// Shows the data grid over a table in a temporary database with one of its
// windows open: "values" the value drop-down of a column, "cond-num",
// "cond-text", "cond-date" the condition dialog's pages, "calendar" the
// calendar of a date cell, "rules" cell-condition rules with odd-row and
// active-row colours, "titles" wrapped and sorted titles with funnels,
// indicator text and the filter text bar open, "footer" and "footer2" the
// footer row and the filter panel, "colorlist" the open colour list of a
// colour column, "lookuplist" the open lookup list of a lookup column,
// "narrow" numbers wider than their column, "mixed" the value drop-down of a
// column of no declared kind holding the number 12 and the text '12', and
// "mixed-select" filter by selection on that text (tools/screenshot).
#include "../DemoData.h"
#include "../WhenShown.h"
#include "Forms.h"
#include "vDBComponents_UDB.h"
#include "vDBGrid.h"
#include "vDBGridFilterForms.h"
#include "vdbtool.h"
#include "vImprovedComps_Edits.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  Application->Initialize();
  // Mode defaults to "values". A mode that matches no branch below, "narrow" among them, shows the
  // grid with no window opened.
  const String Mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("values");
  // Dir is passed to CreateDemoQuery and lives until main returns, so anything kept in it outlasts
  // the event loop.
  QTemporaryDir Dir;
  auto* Form = new TForm(nullptr);
  Form->SetCaption("Data grid");
  Form->SetClientSize(520, 300);
  // The rows get IDs 1 to 5 in insertion order. Eva's Born and Jan's City are NULL, and the
  // doubled quote stores O'Brien.
  auto* Q = CreateDemoQuery(Form, Dir, QStringLiteral(
      "CREATE TABLE Items(ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(40), City TEXT(30), Amount DOUBLE, "
      "Born DATETIME);"
      "INSERT INTO Items(Name, City, Amount, Born) VALUES ('Anna', 'Prague', 12.5, '2024-05-17'),"
      "('Bob', 'Brno', 3, '2023-01-02'), ('O''Brien', 'Dublin', 7.25, '2022-11-30'),"
      "('Eva', 'Prague', 1, NULL), ('Jan', NULL, 44, '2025-03-07');"));
  // This runs while Q is still closed: FieldDefs()->Update reads the column list, and one field is
  // created per column, so CityName is added beside the table's own fields and not in their place.
  if (Mode == QLatin1String("lookuplist")) {
    // CityName: the city's long name from a small list of cities.
    Q->Connection()->Execute(QStringLiteral(
        "CREATE TABLE Cities(Code TEXT(30) PRIMARY KEY, Title TEXT(40));"
        "INSERT INTO Cities VALUES ('Prague', 'Praha, capital'), ('Brno', 'Brno, Moravia'),"
        "('Dublin', 'Dublin, Ireland'), ('Oslo', 'Oslo, Norway');"));
    // L is a second query on Q's connection, sorted by Title and opened first, so it can supply
    // lookups once Q opens.
    auto* L = new TQueryUDB(Form);
    L->SetConnection(Q->Connection());
    L->SQL()->SetText(QStringLiteral("SELECT * FROM Cities ORDER BY Title"));
    L->Open();
    Q->FieldDefs()->Update();
    for (int I = 0; I < Q->FieldDefs()->Count(); ++I) Q->FieldDefs()->Items(I)->CreateField(Form, Q);
    auto* Look = new TWideStringField(Form);
    Look->SetFieldName(QStringLiteral("CityName"));
    // City is matched against Cities.Code and Title is shown. Oslo matches no item, and Jan's NULL
    // City finds no Title.
    Look->SetFieldKind(fkLookup);
    Look->SetLookupDataSet(L);
    Look->SetKeyFields(QStringLiteral("City"));
    Look->SetLookupKeyFields(QStringLiteral("Code"));
    Look->SetLookupResultField(QStringLiteral("Title"));
    Look->SetDataSet(Q);
  }
  // True for both "mixed" and "mixed-select".
  const bool Mixed = Mode.startsWith(QLatin1String("mixed"));
  // Code has no declared kind, so ID 1 holds the number 12, ID 2 the text '12', ID 3 'A7', and IDs
  // 4 and 5 the number 5.
  if (Mixed)
    Q->Connection()->Execute(QStringLiteral(
        "ALTER TABLE Items ADD COLUMN Code;"
        "UPDATE Items SET Code = CASE ID WHEN 1 THEN 12 WHEN 2 THEN '12' WHEN 3 THEN 'A7' ELSE 5 END;"));
  Q->Open();
  auto* Src = new TDataSource(Form);
  Src->SetDataSet(Q);
  auto* Grid = new TvDBGrid(Form);
  Grid->SetParent(Form);
  Grid->SetAlign(alClient);
  // In "colorlist" mode the City column is listed as a colour column.
  if (Mode == QLatin1String("colorlist")) Grid->FieldsAsColor()->Add(QStringLiteral("City"));
  Grid->SetDataSource(Src);
  if (Mode == QLatin1String("rules")) {
    // Builds one condition, appends it to the grid's list and returns it, so the caller can set
    // further flags on it.
    auto Rule = [&](const char* Field, TCellParamsCondOperators Op, const char* Value, TColor Font, TColor Bk) {
      auto* R = new TCellParamsCond;
      R->FieldName = QString::fromLatin1(Field);
      R->CondOperator = Op;
      R->Value = QString::fromLatin1(Value);
      R->FontColor = Font;
      R->BkColor = Bk;
      Grid->CellParamsCondList()->Add(R);
      return R;
    };
    // Amount > 10 matches Anna (12.5) and Jan (44).
    Rule("Amount", cpoGreater, "10", clRed, clNone)->Bold = true;
    Rule("City", cpoEqual, "prague", clNone, TColor(0x99FFFF));
    Rule("Born", cpoEqual, "", clNone, clNone)->WholeRow = true;
    // Index 2 is the third rule added, the Born rule, reached again through the list to set its
    // font colour.
    Grid->CellParamsCondList()->Items(2)->FontColor = clGrayText;
    Grid->OptionsEx2()->CellCondition()->SetActive(true);
    Grid->OptionsEx2()->Appearance()->SetDrawColoredRow(true);
    Grid->OptionsEx2()->Appearance()->SetDataRowLineColor(TColor(0xE0E0E0));
    // Makes the third record, O'Brien, the active row.
    Q->SetRecNo(3);
    Grid->Columns()->Items(1)->SetWidth(90);
  }
  if (Mode == QLatin1String("narrow")) {
    // Numbers wider than their column: "#" marks, never a number cut at its left.
    Q->Edit();
    Q->FieldByName(QStringLiteral("Amount"))->SetAsFloat(12345678.75);
    Q->Post();
    Q->Next();
    Q->Edit();
    Q->FieldByName(QStringLiteral("Amount"))->SetAsFloat(-1234.5);
    Q->Post();
    Q->First();
    const int Widths[] = {30, 80, 80, 60, 90};
    // One width per column. The loop stops at the fifth column or at the last one, whichever comes
    // first.
    for (int I = 0; I < Grid->Columns()->Count() && I < 5; ++I) Grid->Columns()->Items(I)->SetWidth(Widths[I]);
  }
  Form->Show();
  // Maps a field name to the grid's raw column number through DataToRawColumn, and returns 1 when
  // no column shows that field.
  const auto ColOf = [&](const char* Name) {
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QLatin1String(Name)) return Grid->DataToRawColumn(I);
    return 1;
  };
  // The lambda captures by reference, which holds because main's locals live until App.exec
  // returns.
  WhenShown(Form, [&] {
    if (Mode == QLatin1String("mixed-select")) {
      // Record 2 holds the text '12', not the number 12 of record 1.
      Q->SetRecNo(2);
      FilterByFieldValue(Q->FieldByName(QStringLiteral("Code")), 0);
    } else if (Mode == QLatin1String("values") || Mode == QLatin1String("mixed")) {
      Grid->ShowFunnelFilter(ColOf(Mixed ? "Code" : "City"));
    } else if (Mode.startsWith(QLatin1String("cond"))) {
      // "cond-text" and any other "cond" mode fall back to City.
      const char* Field = Mode == QLatin1String("cond-num") ? "Amount" : Mode == QLatin1String("cond-date") ? "Born" : "City";
      auto* D = new TvDBGridFilterCondForm(Form);
      D->InitCond(Grid, Q->FieldByName(QString::fromLatin1(Field)));
      D->cbValText1_nostore->Items()->SetText(QStringLiteral("Brno\nDublin\nPrague"));
      if (Mode == QLatin1String("cond-date")) {
        // The sign lists are set before Show, and both click handlers are called right after it,
        // so each page takes up the current pick.
        D->lbSignDate_nostore->SetItemIndex(3);
      } else if (Mode == QLatin1String("cond-num")) {
        D->lbSignNum_nostore->SetItemIndex(6);
      }
      D->Show();
      D->lbSignNum_nostoreClick(nullptr);
      D->lbSignDate_nostoreClick(nullptr);
    } else if (Mode.startsWith(QLatin1String("footer"))) {
      // The footer row with summaries and overflowing texts ("footer2": two lines
      // high) and the filter panel with a filter, its history and two buttons.
      auto* Images = new TImageList(Form);
      // Two 16x16 images, each a square filled 2 pixels in from the edge. Their indices 0 and 1
      // are the ones the panel's button list "0,1" names.
      for (TColor Colour : {clRed, clGreen}) {
        TBitmap B;
        B.SetSize(16, 16);
        B.Canvas()->Brush()->SetColor(Colour);
        B.Canvas()->FillRect(TRect(2, 2, 14, 14));
        Images->Add(&B, nullptr);
      }
      Grid->SetTitleImageList(Images);
      TOptionsFilters* F = Grid->OptionsEx2()->Filters();
      F->SetFilterPanel(true);
      F->SetFilterPanelButtonList(QStringLiteral("0,1"));
      F->FilterPanelComboMaxWidth = 260;
      TFooterRow* Footer = Grid->FooterRow();
      Footer->SetFooterVisible(true);
      Footer->SetFixedColText(QStringLiteral("="));
      // One line per field, in the form field name = template.
      Footer->FieldFooterDefs()->SetText(QStringLiteral(
          "ID=%COUNTALL\nName=Records shown: %COUNTALL of this filter\nAmount=Sum %SUM|Avg %AVG;B\n"
          "Born=Newest: %MAX (a long text);R"));
      // "footer2" differs from "footer" only in this height.
      if (Mode == QLatin1String("footer2")) Footer->SetFooterHeight(36);
      const int Widths[] = {40, 110, 80, 110, 90};
      for (int I = 0; I < Grid->Columns()->Count() && I < 5; ++I) Grid->Columns()->Items(I)->SetWidth(Widths[I]);
      // Amount > 2 keeps Anna, Bob, O'Brien and Jan and drops Eva (1), so four records remain.
      // After that the panel list is refreshed, the summaries recomputed and the grid repainted,
      // in that order.
      Grid->ApplyFilterText(Q, QStringLiteral("Amount > 2"), true);
      Grid->UpdateFilterPanelList();
      Grid->RecalculateSummaryResults(false);
      Grid->Invalidate();
    } else if (Mode.startsWith(QLatin1String("titles"))) {
      // "titles-rotated": the same with turned titles.
      const bool Turned = Mode == QLatin1String("titles-rotated");
      // Turned titles get five title lines, the plain ones two.
      Grid->SetTitleLines(Turned ? 5 : 2);
      Grid->OptionsEx2()->FixedCell()->SetRotateTitleText(Turned);
      Grid->Columns()->Items(0)->Title()->SetCaption(QStringLiteral("Item number"));
      Grid->Columns()->Items(1)->Title()->SetCaption(QStringLiteral("FirstName"));
      Grid->Columns()->Items(3)->Title()->SetCaption(QStringLiteral("Amount paid"));
      for (int I = 0; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetWidth(90);
      Grid->OptionsEx2()->Filters()->SetFunnelBtn(true);
      Grid->OptionsEx2()->Filters()->SetTextBar(true);
      Grid->FixedColText()->SetFixedColWidth(60);
      Grid->FixedColText()->SetTextMask(QStringLiteral("<<#>>."));
      Grid->FixedColText()->SetTextAlign(taRightJustify);
      Grid->FixedColText()->SetTitleText(QStringLiteral("No."));
      // Sorts by City, then Amount, then Name.
      Grid->SetSortFieldName(QStringLiteral("City,Amount,Name"));
      Grid->SetFocus();
      // Text filters go on the fourth and the third column, and the filter text bar then opens on
      // the second.
      Grid->SetTextFilter(Grid->Columns()->Items(3), QStringLiteral("abc"), true);
      Grid->SetTextFilter(Grid->Columns()->Items(2), QStringLiteral("Pra"), true);
      Grid->ShowTextFilter(Grid->Columns()->Items(1));
      Grid->FilterCombo()->SetText(QStringLiteral("A|E"));
    } else if (Mode == QLatin1String("colorlist") || Mode == QLatin1String("lookuplist")) {
      const bool Colors = Mode == QLatin1String("colorlist");
      // dgEditing is added so SetEditorMode can open the in-place editor.
      Grid->SetOptions(Grid->Options() + dgEditing);
      Grid->SetFocus();
      if (Colors) {
        // Q is put in edit mode and City set to "Teal", so the cell holds that value when its list
        // drops down.
        Q->Edit();
        Q->FieldByName(QStringLiteral("City"))->SetAsString(QStringLiteral("Teal"));
      }
      Grid->SetSelectedField(Q->FieldByName(Colors ? QStringLiteral("City") : QStringLiteral("CityName")));
      Grid->SetEditorMode(true);
      // The list drops down only when the in-place editor is a TvDBGridInplaceEditEx. Otherwise
      // nothing opens.
      if (auto* E = dynamic_cast<TvDBGridInplaceEditEx*>(Grid->InplaceEditor())) E->DropDown();
    } else if (Mode == QLatin1String("calendar")) {
      Grid->SetOptions(Grid->Options() + dgEditing);
      Grid->SetFocus();
      Grid->SetSelectedField(Q->FieldByName(QStringLiteral("Born")));
      Grid->SetEditorMode(true);
      if (auto* E = dynamic_cast<TvDBGridInplaceEditEx*>(Grid->InplaceEditor())) {
        // The calendar opens on the current record's Born, which is Anna's 2024-05-17 right after
        // Open.
        Q->Edit();
        E->PopupCalendar()->ShowCalendar(Q->FieldByName(QStringLiteral("Born"))->AsDateTime());
      }
    }
  });
  return App.exec();
}

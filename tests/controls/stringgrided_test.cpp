// The typed string grid: its column objects, typed cells, validation, finishing
// an edit with its change log, scaling and lifecycle.
#include "vStringGridEd.h"

#include "Beep.h"
#include "ImgList.h"
#include "SysUtils.h"
#include "../UserLocale.h"
#include "vdbtool.h"

#include <gtest/gtest.h>

namespace {

// The lines of a list joined by "|".
String Joined(const TStrings* L) {
  // An empty list gives an empty string. Tests compare the whole list, order included, in one
  // check.
  QStringList R;
  for (int I = 0; I < L->Count(); ++I) R << L->Strings(I);
  return R.join(u'|');
}

// Opens the grid's protected editing entry points to the tests.
class TTestGrid : public TvStringGridEd {
public:
  using TvStringGridEd::TvStringGridEd;
  using TvStringGridEd::SetEditText;
  using TvStringGridEd::ColWidthsChanged;
  using TvStringGridEd::ShiftChangeLog;
  using TvStringGridEd::FocusCell;
};

// Each test gets a 4-column, 6-row grid. Its beeps are counted instead of sounded, and the format
// settings are reset to defaults.
class StringGridEd : public ::testing::Test {
protected:
  void SetUp() override {
    SavedFS = FormatSettings;
    FormatSettings = TFormatSettings();
    // The handler captures the fixture. TearDown clears it after freeing the grid, so no later
    // beep reaches a destroyed fixture.
    SetBeepHandler([this] { ++Beeps; });
    G = new TTestGrid(nullptr);
    G->SetColCount(4);
    G->SetRowCount(6);
  }
  void TearDown() override {
    G->Free();
    SetBeepHandler(nullptr);
    FormatSettings = SavedFS;
  }
  TvStringGridEdColumn* Col(int I) { return G->Columns()->GetColumn(I); }

  TFormatSettings SavedFS;
  TTestGrid* G = nullptr;
  int Beeps = 0;
};

// ---- columns ---------------------------------------------------------------------------

TEST_F(StringGridEd, EveryColumnCountChangeLeavesOneColumnObjectPerColumn) {
  // The number of column objects follows ColCount as it grows, as it shrinks, and after
  // DeleteColumn: 5 columns less one deleted leaves 4.
  EXPECT_EQ(G->Columns()->Count(), 4);
  G->SetColCount(7);
  EXPECT_EQ(G->Columns()->Count(), 7);
  Col(6)->SetTitleCaption(QStringLiteral("last"));
  G->SetColCount(2);
  EXPECT_EQ(G->Columns()->Count(), 2);
  G->SetColCount(5);
  G->DeleteColumn(1);
  EXPECT_EQ(G->Columns()->Count(), 4);
  EXPECT_EQ(G->Columns()->Count(), G->ColCount());
}

// A new column takes the grid's width, colour, check box values, drop-down rows, invalid-data
// handling and font flags, and default data bar and status settings.
TEST_F(StringGridEd, ANewColumnTakesTheGridDefaults) {
  TvStringGridEdColumn* C = Col(3);
  EXPECT_EQ(G->DefaultColWidth(), 90);
  EXPECT_EQ(C->Width(), 90);
  EXPECT_EQ(G->ColWidths(3), 90);
  EXPECT_EQ(C->Color(), G->Color());
  EXPECT_EQ(C->CheckBoxTrueValue(), "1");
  EXPECT_EQ(C->CheckBoxFalseValue(), "0");
  EXPECT_EQ(C->CheckListSeparator(), ",");
  EXPECT_EQ(C->DropDownRows(), 12);
  EXPECT_EQ(C->InvalidDataAction(), sgaHighlight);
  EXPECT_EQ(C->InvalidDataColor(), clRed);
  EXPECT_EQ(C->TitleColor(), clNone);
  EXPECT_TRUE(C->ParentFont());
  EXPECT_TRUE(C->TitleParentFont());
  EXPECT_EQ(C->DataBar()->MaxValue(), 100);
  EXPECT_EQ(C->StatusBar()->Steps(), 5);
  EXPECT_EQ(C->StatusBar()->IconType(), sbtDots);
  // A column of no grid starts at 90 as well.
  TCollection Plain(TCollection::ItemClassOf<TvStringGridEdColumn>());
  auto* Lone = static_cast<TvStringGridEdColumn*>(Plain.Add());
  EXPECT_EQ(Lone->Grid(), nullptr);
  EXPECT_EQ(Lone->Width(), 90);
}

// RestoreDefaults sets the listed settings back to their defaults in every column, then calls
// OnColumnRestoreDefault for each column in index order.
TEST_F(StringGridEd, RestoreDefaultsResetsTheListedSettingsAndCallsTheHandlerLast) {
  for (int I = 0; I < 4; ++I) {
    TvStringGridEdColumn* C = Col(I);
    C->SetReadOnly(true);
    C->SetDropDownRows(3);
    C->SetButtonStyle(sgbEllipsis);
    C->PickList()->Add(QStringLiteral("x"));
    C->SetDataType(sgdNumber);
    C->SetNumFormat(QStringLiteral("0.00"));
    C->SetMinValue(1);
    C->SetMaxValue(2);
    C->SetTitleCaption(QStringLiteral("T"));
    C->SetCheckListSeparator(QStringLiteral(";"));
    C->Font()->SetSize(20);
    // kept as they are
    C->SetOutOfLimitDataColor(clBlue);
    C->SetWordWrap(true);
    C->SetTitleColor(clYellow);
    C->SetFieldName(QStringLiteral("F"));
    C->SetColumnGroup(2);
    C->SetCustomDraw(true);
    C->DataBar()->SetMaxValue(200);
  }
  Col(2)->SetVisible(false);
  // DefaultColWidth is changed before the restore, so each visible column's width becomes 70.
  G->SetDefaultColWidth(70);
  std::vector<int> Calls;
  G->OnColumnRestoreDefault = [&](TvStringGridEdColumn* C) {
    Calls.push_back(C->Index());
    // Inside the handler the defaults are already in place. Its own change to 20 survives because
    // the handler runs last.
    EXPECT_EQ(C->DropDownRows(), 12);  // the defaults are in place already
    C->SetDropDownRows(20);
  };
  G->Columns()->RestoreDefaults();
  EXPECT_EQ(Calls, (std::vector<int>{0, 1, 2, 3}));
  for (int I = 0; I < 4; ++I) {
    SCOPED_TRACE(I);
    TvStringGridEdColumn* C = Col(I);
    EXPECT_FALSE(C->ReadOnly());
    EXPECT_EQ(C->DropDownRows(), 20);
    EXPECT_EQ(C->ButtonStyle(), sgbNone);
    EXPECT_EQ(C->PickList()->Count(), 0);
    EXPECT_EQ(C->DataType(), sgdText);
    EXPECT_TRUE(C->NumFormat().isEmpty());
    EXPECT_EQ(C->MinValue(), 0);
    EXPECT_EQ(C->MaxValue(), 0);
    EXPECT_TRUE(C->TitleCaption().isEmpty());
    EXPECT_EQ(C->CheckListSeparator(), ",");
    EXPECT_TRUE(C->ParentFont());
    EXPECT_EQ(C->Font()->Size(), G->Font()->Size());
    EXPECT_EQ(C->Width(), 70);
    EXPECT_EQ(C->OutOfLimitDataColor(), clBlue);
    EXPECT_TRUE(C->WordWrap());
    EXPECT_EQ(C->TitleColor(), clYellow);
    EXPECT_EQ(C->FieldName(), "F");
    EXPECT_EQ(C->ColumnGroup(), 2);
    EXPECT_TRUE(C->CustomDraw());
    EXPECT_EQ(C->DataBar()->MaxValue(), 200);
  }
  // The hidden column stays hidden with a grid width of -1, while a visible column takes the new
  // 70.
  EXPECT_FALSE(Col(2)->Visible());
  EXPECT_EQ(G->ColWidths(2), -1);
  EXPECT_EQ(G->ColWidths(1), 70);
}

// Assign copies the data type, format, button style, pick list, caption and width. It does not
// copy CustomDraw, the image list, or the data bar and status settings, which stay at 100 and 5.
TEST_F(StringGridEd, AssignCopiesTheSettingsButNotDrawingOrImages) {
  TCustomImageList List(nullptr);
  TvStringGridEdColumn* S = Col(1);
  S->SetDataType(sgdDate);
  S->SetNumFormat(QStringLiteral("yyyy-mm-dd"));
  S->SetButtonStyle(sgbDropDownList);
  S->PickList()->Add(QStringLiteral("a"));
  S->SetTitleCaption(QStringLiteral("Date"));
  S->SetWidth(140);
  S->SetCustomDraw(true);
  S->SetDataImageList(&List);
  S->DataBar()->SetMaxValue(7);
  S->StatusBar()->SetSteps(9);
  Col(3)->Assign(S);
  const TvStringGridEdColumn* D = Col(3);
  EXPECT_EQ(D->DataType(), sgdDate);
  EXPECT_EQ(D->NumFormat(), "yyyy-mm-dd");
  EXPECT_EQ(D->ButtonStyle(), sgbDropDownList);
  EXPECT_EQ(Joined(D->PickList()), "a");
  EXPECT_EQ(D->TitleCaption(), "Date");
  EXPECT_EQ(D->Width(), 140);
  EXPECT_EQ(G->ColWidths(3), 140);
  EXPECT_FALSE(D->CustomDraw());
  EXPECT_EQ(D->DataImageList(), nullptr);
  EXPECT_EQ(D->DataBar()->MaxValue(), 100);
  EXPECT_EQ(D->StatusBar()->Steps(), 5);
  // The source column is detached from the local image list before that list goes out of scope.
  S->SetDataImageList(nullptr);
}

// A width set through the grid, as by a user sizing the column, reaches the column's Width. Hiding
// sets the grid width to -1 but keeps Width, and showing the column puts that width back.
TEST_F(StringGridEd, HidingKeepsTheLastWidthAndAHiddenColumnStaysHidden) {
  G->SetColWidths(2, 120);  // as the user sizing the column
  EXPECT_EQ(Col(2)->Width(), 120);
  Col(2)->SetVisible(false);
  EXPECT_EQ(G->ColWidths(2), -1);
  EXPECT_EQ(Col(2)->Width(), 120);
  Col(2)->SetVisible(true);
  EXPECT_EQ(G->ColWidths(2), 120);

  // A width set while the column is hidden is stored, yet the column stays at -1 in the grid until
  // it is shown.
  Col(1)->SetVisible(false);
  Col(1)->SetWidth(50);
  EXPECT_EQ(Col(1)->Width(), 50);
  EXPECT_EQ(G->ColWidths(1), -1);
  Col(1)->SetVisible(true);
  EXPECT_EQ(G->ColWidths(1), 50);
}

// Changing a column's own font clears ParentFont, and changing its title font clears
// TitleParentFont. Each flag then keeps that font from later grid font changes.
TEST_F(StringGridEd, FontFlagsFollowChangesOfColumnAndGridFonts) {
  TvStringGridEdColumn* C = Col(1);
  C->Font()->SetStyle({fsBold});
  EXPECT_FALSE(C->ParentFont());
  C->TitleFont()->SetColor(clRed);
  EXPECT_FALSE(C->TitleParentFont());
  EXPECT_TRUE(Col(2)->ParentFont());

  // The grid's new size reaches the parent-font column and its title font, but not column 1's own
  // font.
  G->Font()->SetSize(14);
  EXPECT_EQ(Col(2)->Font()->Size(), 14);
  EXPECT_TRUE(Col(2)->ParentFont());
  EXPECT_EQ(Col(2)->TitleFont()->Size(), 14);
  EXPECT_NE(C->Font()->Size(), 14);  // its own font stays

  // SetParentFont(true) copies the grid font back. The size becomes 14 and the column's own bold
  // style is dropped.
  C->SetParentFont(true);
  EXPECT_TRUE(C->ParentFont());
  EXPECT_EQ(C->Font()->Size(), 14);
  EXPECT_FALSE(C->Font()->Style().Contains(fsBold));
}

// The first five fields of a case give the operation, case sensitivity, the list text, the value,
// and the result expected as text.
struct CheckListCase {
  const char* Op;  // contain, add, remove, clean, cleansorted
  bool CaseSensitive;
  const char* Text;
  const char* Value;
  const char* Expected;  // "1"/"0" for contain
};

// With the pick list a, b and c: adding "B" without case sensitivity finds "b" and leaves "a,b" as
// it was, while with case sensitivity it appends. Removing "a" from "a,b,a,c" removes every "a".
// Removing the empty value from "b,,b" leaves just "b". Cleaning "c,x,a,c" drops "x" and the
// second "c", giving "c,a", or "a,c" in pick-list order when sorted.
TEST_F(StringGridEd, CheckListRoutines) {
  const CheckListCase Cases[] = {
      {"add", false, "a,b", "B", "a,b"},
      {"add", true, "a,b", "B", "a,b,B"},
      {"add", false, "", "x", "x"},
      {"remove", false, "a,b,a,c", "a", "b,c"},
      {"remove", false, "b,,b", "", "b"},
      {"contain", false, "", "a", "0"},
      {"contain", false, "a,,B", "b", "1"},
      {"contain", true, "a,,B", "b", "0"},
      {"contain", false, "a,,b", "", "0"},
      {"clean", false, "c,x,a,c", "", "c,a"},
      {"cleansorted", false, "c,x,a,c", "", "a,c"},
      {"clean", false, "C,A", "", "C,A"},
  };
  TvStringGridEdColumn* C = Col(1);
  C->SetButtonStyle(sgbDropDownCheckList);
  C->PickList()->SetText(QStringLiteral("a\nb\nc"));
  for (const CheckListCase& K : Cases) {
    SCOPED_TRACE(std::string(K.Op) + " " + K.Text + " " + K.Value);
    C->SetCheckListCaseSensitive(K.CaseSensitive);
    const String T = QString::fromUtf8(K.Text), V = QString::fromUtf8(K.Value);
    String R;
    const std::string Op = K.Op;
    if (Op == "add") R = C->CheckListAddValue(T, V);
    else if (Op == "remove") R = C->CheckListRemoveValue(T, V);
    else if (Op == "contain") R = C->CheckListContainValue(T, V) ? "1" : "0";
    else R = C->CheckListCleanUpText(T, Op == "cleansorted");
    EXPECT_EQ(R, QString::fromUtf8(K.Expected));
  }
  // Not a check list: the text comes back as it is.
  C->SetButtonStyle(sgbDropDown);
  // CheckListCleanUpText only cleans text when the column is a check list; otherwise "c,x" comes
  // back unchanged.
  EXPECT_EQ(C->CheckListCleanUpText(QStringLiteral("c,x"), false), "c,x");
}

// CheckListCleanUpRow returns "" and writes nothing for the title row 0 and for row 6, which is
// past the last row of 6 rows.
TEST_F(StringGridEd, CheckListCleanUpRowTouchesDataRowsOnly) {
  TvStringGridEdColumn* C = Col(1);
  C->SetButtonStyle(sgbDropDownCheckListOnly);
  C->PickList()->SetText(QStringLiteral("a\nb"));
  G->SetCells(1, 0, QStringLiteral("x,a"));
  G->SetCells(1, 2, QStringLiteral("x,b,a"));
  bool Finished = false;
  G->OnFinishCellEditing = [&](TObject*, int, int) { Finished = true; };
  EXPECT_EQ(C->CheckListCleanUpRow(0, false), "");
  EXPECT_EQ(C->CheckListCleanUpRow(6, false), "");
  EXPECT_EQ(G->Cells(1, 0), "x,a");
  // Row 2 loses "x" and is written back in pick-list order, and this writing neither fires
  // OnFinishCellEditing nor logs a change.
  EXPECT_EQ(C->CheckListCleanUpRow(2, true), "a,b");
  EXPECT_EQ(G->Cells(1, 2), "a,b");
  EXPECT_FALSE(Finished);
  EXPECT_EQ(G->ChangedCells()->Count(), 0);
}

// ---- typed cells ----------------------------------------------------------------------

struct ValidityCase {
  TvStringGridEdDataType Type;
  const char* Format;
  double Min, Max;
  int Row;
  const char* Text;
  TvStringGridEdDataState Expected;
};

// The validity depends on the data type, limits and row. Title row 0 is always valid, an empty
// cell is sdsEmpty, and a minimum and maximum of 0 both set no limit, so "1e9" passes. With limits
// 0 to 10, "11" and "-0.5" are out of limit while "10" is valid.
TEST_F(StringGridEd, IsValidDataByDataType) {
  const ValidityCase Cases[] = {
      {sgdText, "", 0, 0, 1, "", sdsEmpty},
      {sgdText, "", 0, 0, 1, "anything", sdsOk},
      {sgdNumber, "", 0, 0, 1, "", sdsEmpty},
      {sgdNumber, "", 0, 0, 0, "title", sdsOk},
      {sgdNumber, "", 0, 0, 1, "1,234.5", sdsOk},
      {sgdNumber, "", 0, 0, 1, "12 345", sdsOk},
      {sgdNumber, "", 0, 0, 1, "12 5", sdsInvalid},  // a blank that groups nothing
      {sgdNumber, "", 0, 0, 1, "abc", sdsInvalid},
      {sgdNumber, "", 0, 10, 1, "11", sdsOutOfLimit},
      {sgdNumber, "", 0, 10, 1, "-0.5", sdsOutOfLimit},
      {sgdNumber, "", 0, 10, 1, "10", sdsOk},
      {sgdNumber, "", 0, 0, 1, "1e9", sdsOk},
      {sgdDataBar, "", 0, 0, 1, "x1", sdsInvalid},
      {sgdDataBar, "", 0, 50, 1, "75", sdsOutOfLimit},
      {sgdInteger, "", 0, 0, 1, "1,234", sdsOk},
      {sgdInteger, "", 0, 0, 1, "1.5", sdsInvalid},
      {sgdInteger, "", 1, 5, 1, "0", sdsOutOfLimit},
      {sgdStatusBar, "", 0, 0, 1, "3", sdsOk},
      {sgdStatusBar, "", 0, 0, 1, "three", sdsInvalid},
      {sgdDate, "yyyy-mm-dd", 0, 0, 1, "2024-02-03", sdsOk},
      {sgdDate, "yyyy-mm-dd", 0, 0, 1, "2024-13-40", sdsInvalid},
      {sgdDate, "yyyy-mm-dd", 0, 0, 0, "Date", sdsOk},
      {sgdTime, "", 0, 0, 1, "10:30", sdsOk},
      {sgdTime, "", 0, 0, 1, "noon", sdsInvalid},
      {sgdDateTime, "", 0, 0, 1, "2/3/2024 10:30", sdsOk},
      {sgdDateTime, "", 0, 0, 1, "later", sdsInvalid},
  };
  // Column 2 is reused for every case. Its type, format and limits are all set again before the
  // cell is written, so no case keeps a setting from the one before.
  for (const ValidityCase& K : Cases) {
    SCOPED_TRACE(std::string(K.Text) + " type " + std::to_string(K.Type));
    TvStringGridEdColumn* C = Col(2);
    C->SetDataType(K.Type);
    C->SetNumFormat(QString::fromUtf8(K.Format));
    C->SetMinValue(K.Min);
    C->SetMaxValue(K.Max);
    G->SetCells(2, K.Row, QString::fromUtf8(K.Text));
    EXPECT_EQ(G->IsValidData(2, K.Row), K.Expected);
  }
}

// A lone "-" is accepted as a number being typed, and "-5" is valid. Only "-a" beeps, and column 2
// does not beep because its default action only colours the cell.
TEST_F(StringGridEd, OnlyAnInvalidValueInABeepColumnBeeps) {
  Col(1)->SetDataType(sgdNumber);
  Col(1)->SetInvalidDataAction(sgaBeep);
  Col(2)->SetDataType(sgdNumber);
  G->SetEditText(1, 1, QStringLiteral("-"));
  EXPECT_EQ(Beeps, 0);
  G->SetEditText(1, 1, QStringLiteral("-5"));
  EXPECT_EQ(Beeps, 0);
  G->SetEditText(1, 1, QStringLiteral("-a"));
  EXPECT_EQ(Beeps, 1);
  G->SetEditText(2, 1, QStringLiteral("-a"));  // sgaHighlight: colour only
  EXPECT_EQ(Beeps, 1);
}

// Under German separators, finishing "1234,5" with the format "0.00" writes "1234,50", whose value
// is 1234.5. "abc" keeps its text and makes the column fail validation.
TEST_F(StringGridEd, FinishingReformatsNumbersInTheLocale) {
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ThousandSeparator = u'.';
  Col(1)->SetDataType(sgdNumber);
  Col(1)->SetNumFormat(QStringLiteral("0.00"));
  G->SetStringCells(1, 1, QStringLiteral("1234,5"));
  EXPECT_EQ(G->Cells(1, 1), "1234,50");
  EXPECT_DOUBLE_EQ(G->GetNumCells(1, 1), 1234.5);
  G->SetStringCells(1, 2, QStringLiteral("abc"));
  EXPECT_EQ(G->Cells(1, 2), "abc");
  EXPECT_EQ(G->IsValidData(1, 2), sdsInvalid);
  EXPECT_FALSE(G->ValidateAllData(false));
  // Out of the limits: still reformatted.
  Col(1)->SetMaxValue(10);
  G->SetStringCells(1, 3, QStringLiteral("11"));
  EXPECT_EQ(G->Cells(1, 3), "11,00");
}

// With default separators, "#,##0" writes 1234 as "1,234", and reading it back removes the
// grouping again.
TEST_F(StringGridEd, IntegerCellsReadBackWhatTheGridWrote) {
  Col(1)->SetDataType(sgdInteger);
  Col(1)->SetNumFormat(QStringLiteral("#,##0"));
  G->SetStringCells(1, 1, QStringLiteral("1234"));
  EXPECT_EQ(G->Cells(1, 1), "1,234");
  EXPECT_EQ(G->GetIntCells(1, 1), 1234);
  G->SetIntCells(1, 2, 98765);
  EXPECT_EQ(G->Cells(1, 2), "98,765");
  EXPECT_EQ(G->GetIntCells(1, 2), 98765);
  EXPECT_EQ(G->GetIntCells(1, 3), 0);  // empty counts as 0
  // "1.5" cannot be read as an integer. The read throws EConvertError and makes cell (1,4)
  // current, as the Col and Row checks show.
  G->SetCells(1, 4, QStringLiteral("1.5"));
  EXPECT_THROW(G->GetIntCells(1, 4), EConvertError);
  EXPECT_EQ(G->Col(), 1);
  EXPECT_EQ(G->Row(), 4);
}

// Number texts typed or pasted in the user's locale: a number grouped as the
// locale writes it, or with blanks in threes, is that number; a point or comma
// out of its place where the locale groups thousands with it ("1.5" under
// de_DE, "1,5" under en_US), or a blank that groups nothing ("12 50"), stays in
// the cell, which is invalid and keeps its text, never another number (15,
// 1250).
TEST_F(StringGridEd, TypedAndPastedNumbersAreReadOrRefusedNeverAnotherNumber) {
  // Value is written in C-locale notation and is compared as a double. A null Value means the text
  // must stay in the cell as invalid.
  struct Case {
    const char* Locale;
    TvStringGridEdDataType Type;
    const char* Text;
    const char* Value;  // nullptr: invalid
  };
  const Case Cases[] = {
      {"C", sgdNumber, "1,234.5", "1234.5"},        {"C", sgdNumber, "1234.5", "1234.5"},
      {"C", sgdNumber, "1,5", nullptr},             {"C", sgdInteger, "1,234", "1234"},
      {"en_US", sgdNumber, "1,234,567.25", "1234567.25"}, {"en_US", sgdNumber, "12 5", nullptr},
      {"en_US", sgdNumber, "-1,234.5", "-1234.5"},  {"en_US", sgdNumber, "1,5", nullptr},
      {"en_US", sgdNumber, "12,34.5", nullptr},     {"en_US", sgdNumber, "0,025", nullptr},
      {"en_US", sgdInteger, "1,234", "1234"},       {"en_US", sgdInteger, "1,5", nullptr},
      {"de_DE", sgdNumber, "1.234,5", "1234.5"},    {"de_DE", sgdNumber, "1 234,5", "1234.5"},
      {"de_DE", sgdNumber, "-2,50", "-2.5"},        {"de_DE", sgdNumber, "1.234.567", "1234567"},
      {"de_DE", sgdNumber, "1,5E3", "1500"},        {"de_DE", sgdNumber, "1.5", nullptr},
      {"de_DE", sgdNumber, "2.50", nullptr},        {"de_DE", sgdNumber, "0.025", nullptr},
      {"de_DE", sgdNumber, "1234.5", nullptr},      {"de_DE", sgdNumber, "1.234.5", nullptr},
      {"de_DE", sgdInteger, "1.234", "1234"},       {"de_DE", sgdInteger, "1.5", nullptr},
      {"de_DE", sgdDataBar, "12.5", nullptr},       {"de_DE", sgdStatusBar, "1.2", nullptr},
      {"cs_CZ", sgdNumber, "1 234,5", "1234.5"},    {"cs_CZ", sgdNumber, "1\u00a0234,5", "1234.5"},
      {"cs_CZ", sgdNumber, "1.5", nullptr},         {"cs_CZ", sgdNumber, "1,5", "1.5"},
      {"fr_FR", sgdNumber, "1\u202f234,5", "1234.5"}, {"fr_FR", sgdNumber, "1\u00a0234,5", "1234.5"},
      {"fr_FR", sgdNumber, "1 234,5", "1234.5"},    {"fr_FR", sgdNumber, "1.5", nullptr},
      {"nl_NL", sgdNumber, "12.345", "12345"},      {"nl_NL", sgdNumber, "12.345,6", "12345.6"},
      {"nl_NL", sgdNumber, "12.34", nullptr},       {"nl_NL", sgdInteger, "1.000", "1000"},
      // blanks in threes of the whole part group in every locale; any other
      // blank between digits makes no number
      {"cs_CZ", sgdNumber, "1 234 567,5", "1234567.5"}, {"cs_CZ", sgdInteger, "-1 234", "-1234"},
      {"cs_CZ", sgdNumber, "12 50", nullptr},       {"cs_CZ", sgdNumber, "1 2", nullptr},
      {"cs_CZ", sgdNumber, "1 23,5", nullptr},      {"cs_CZ", sgdNumber, "1\u00a05", nullptr},
      {"cs_CZ", sgdInteger, "12 34", nullptr},      {"cs_CZ", sgdDataBar, "1 2345", nullptr},
      {"fr_FR", sgdNumber, "1 2345,5", nullptr},    {"fr_FR", sgdNumber, "1\u202f23,5", nullptr},
      {"sv_SE", sgdNumber, "1 234,5", "1234.5"},    {"sv_SE", sgdNumber, "12 50", nullptr},
      {"de_DE", sgdNumber, "1\u202f234,5", "1234.5"}, {"de_DE", sgdNumber, "12 50", nullptr},
      {"en_US", sgdNumber, "1 234.5", "1234.5"},    {"en_US", sgdStatusBar, "1 23", nullptr},
  };
  G->SetOptions(G->Options() + goEditing);
  for (const Case& K : Cases) {
    SCOPED_TRACE(std::string(K.Locale) + " \"" + K.Text + "\" type " + std::to_string(K.Type));
    // The locale object is held for the whole iteration, so the typed path and the pasted path
    // both run under the case's locale.
    const TUserLocale User(K.Locale);
    Col(1)->SetDataType(K.Type);
    const String Text = QString::fromUtf8(K.Text);
    // typed: the cell as the editor leaves it
    G->SetStringCells(1, 1, Text);
    // pasted: the clipboard's text into the cell below
    G->SetCells(1, 2, String());
    G->FocusCell(1, 2, true);
    G->PasteSelRange(false, Text);
    // Both rows are held to the same rule. A valid text yields the same number either way, and an
    // invalid one keeps exactly its text, cannot be read, and fails validation.
    for (int R = 1; R <= 2; ++R) {
      SCOPED_TRACE(R == 1 ? "typed" : "pasted");
      if (K.Value) {
        EXPECT_EQ(G->IsValidData(1, R), sdsOk) << G->Cells(1, R).toStdString();
        EXPECT_DOUBLE_EQ(G->GetNumCells(1, R), QString::fromLatin1(K.Value).toDouble());
      } else {
        EXPECT_EQ(G->IsValidData(1, R), sdsInvalid);
        EXPECT_EQ(G->Cells(1, R), Text);
        EXPECT_THROW(G->GetNumCells(1, R), EConvertError);
        EXPECT_FALSE(G->ValidateAllData(false));
      }
    }
  }
}

// An unreadable number throws and makes its cell (3,4) current. An empty cell reads as 0 and
// raises nothing.
TEST_F(StringGridEd, AnUnreadableNumberRaisesAndBecomesCurrent) {
  G->SetCells(3, 4, QStringLiteral("abc"));
  EXPECT_THROW(G->GetNumCells(3, 4), EConvertError);
  EXPECT_EQ(G->Col(), 3);
  EXPECT_EQ(G->Row(), 4);
  EXPECT_DOUBLE_EQ(G->GetNumCells(2, 2), 0);
}

// The true and false values are matched without regard to letter case, so "YES" reads as true.
// SetBoolCells writes the configured values without logging a change.
TEST_F(StringGridEd, BoolAndDateCells) {
  TvStringGridEdColumn* C = Col(1);
  C->SetButtonStyle(sgbCheckbox);
  C->SetCheckBoxTrueValue(QStringLiteral("Yes"));
  C->SetCheckBoxFalseValue(QStringLiteral("No"));
  G->SetBoolCells(1, 1, true);
  EXPECT_EQ(G->Cells(1, 1), "Yes");
  G->SetCells(1, 2, QStringLiteral("YES"));
  EXPECT_TRUE(G->GetBoolCells(1, 2));
  G->SetBoolCells(1, 2, false);
  EXPECT_EQ(G->Cells(1, 2), "No");
  EXPECT_FALSE(G->GetBoolCells(1, 2));
  EXPECT_EQ(G->ChangedCells()->Count(), 0);  // no finishing step

  Col(2)->SetDataType(sgdDate);
  Col(2)->SetNumFormat(QStringLiteral("dd.mm.yyyy"));
  // The date is written with the column's "dd.mm.yyyy" format and reads back as the same date
  // value.
  G->SetDateTimeCells(2, 1, EncodeDate(2024, 2, 3));
  EXPECT_EQ(G->Cells(2, 1), "03.02.2024");
  EXPECT_DOUBLE_EQ(G->GetDateTimeCells(2, 1), EncodeDate(2024, 2, 3));
  // A date cell keeps its whole days when finished.
  G->SetStringCells(2, 2, QStringLiteral("04.02.2024"));
  EXPECT_EQ(G->Cells(2, 2), "04.02.2024");
}

// ---- finishing and the change log -------------------------------------------------------------

TEST_F(StringGridEd, OnlyChangedCellsAreLoggedWhenLeft) {
  // DoEnter starts tracking at cell (1,1). Leaving a cell that was not changed logs nothing. After
  // the typed text, leaving the row logs cell "2;1" and row "1", and fires the event once.
  int Fired = 0;
  G->OnFinishCellEditing = [&](TObject*, int, int) { ++Fired; };
  G->SetCol(1);
  G->SetRow(1);
  G->DoEnter();
  G->SetCol(2);  // nothing changed
  EXPECT_EQ(G->ChangedCells()->Count(), 0);
  EXPECT_EQ(Fired, 0);
  G->SetEditText(2, 1, QStringLiteral("typed"));
  G->SetRow(3);
  EXPECT_EQ(Joined(G->ChangedCells()), "2;1");
  EXPECT_EQ(Joined(G->ChangedRows()), "1");
  EXPECT_EQ(Fired, 1);
}

// Writing the text a cell already holds logs nothing. Three new texts log two unique cells in
// first-logged order and row 2 once, yet the event fires for each of the three writes.
TEST_F(StringGridEd, SetStringCellsLogsOnlyANewText) {
  std::vector<std::pair<int, int>> Fired;
  G->OnFinishCellEditing = [&](TObject*, int C, int R) { Fired.push_back({C, R}); };
  G->SetCells(1, 2, QStringLiteral("same"));
  G->SetStringCells(1, 2, QStringLiteral("same"));
  EXPECT_EQ(G->ChangedCells()->Count(), 0);
  EXPECT_TRUE(Fired.empty());
  G->SetStringCells(1, 2, QStringLiteral("new"));
  G->SetStringCells(3, 2, QStringLiteral("other"));
  G->SetStringCells(1, 2, QStringLiteral("newer"));
  EXPECT_EQ(Joined(G->ChangedCells()), "1;2|3;2");
  EXPECT_EQ(Joined(G->ChangedRows()), "2");
  EXPECT_EQ(Fired.size(), 3u);
  EXPECT_EQ(Fired.front(), std::make_pair(1, 2));
  EXPECT_TRUE(G->ChangedCells()->Contains(QStringLiteral("3;2")));
  // ResetChangeLog empties the list, and Contains answers false at once for an entry just removed.
  G->ResetChangeLog();
  EXPECT_EQ(G->ChangedCells()->Count(), 0);
  EXPECT_FALSE(G->ChangedCells()->Contains(QStringLiteral("3;2")));
}

// BeginUpdate(false) writes the cell without logging it. BeginUpdate(true) logs the change but
// fires no event while locked.
TEST_F(StringGridEd, TheUpdateLockKeepsTheLogOnlyWhenAsked) {
  int Fired = 0;
  G->OnFinishCellEditing = [&](TObject*, int, int) { ++Fired; };
  G->BeginUpdate(false);
  G->SetStringCells(1, 1, QStringLiteral("a"));
  G->EndUpdate();
  EXPECT_EQ(G->Cells(1, 1), "a");
  EXPECT_EQ(G->ChangedCells()->Count(), 0);
  G->BeginUpdate(true);
  G->BeginUpdate(true);
  G->SetStringCells(1, 2, QStringLiteral("b"));
  G->EndUpdate();
  G->EndUpdate();
  // An extra EndUpdate leaves the lock at 0. After the unlock, a new write fires the event again.
  G->EndUpdate();  // not below 0
  EXPECT_EQ(G->UpdateLock(), 0);
  EXPECT_EQ(Joined(G->ChangedCells()), "1;2");
  EXPECT_EQ(Fired, 0);
  G->SetStringCells(1, 3, QStringLiteral("c"));
  EXPECT_EQ(Fired, 1);
}

// The log holds cells (1,2), (2,4), (1,5) and (3,8). Deleting row 4 drops (2,4) and moves rows 5
// and 8 up to 4 and 7.
TEST_F(StringGridEd, InsertingAndDeletingShiftTheChangeLog) {
  G->SetRowCount(10);
  for (const auto& [C, R] : std::vector<std::pair<int, int>>{{1, 2}, {2, 4}, {1, 5}, {3, 8}})
    G->SetStringCells(C, R, QStringLiteral("x"));
  G->ShiftChangeLog(true, 4, -1);  // row 4 deleted
  EXPECT_EQ(Joined(G->ChangedRows()), "2|4|7");
  EXPECT_EQ(Joined(G->ChangedCells()), "1;2|1;4|3;7");
  // Inserting two rows before row 2 moves every logged row from 2 onward down by 2: rows 2, 4 and
  // 7 become 4, 6 and 9.
  G->ShiftChangeLog(true, 2, 2);  // two rows inserted before row 2
  EXPECT_EQ(Joined(G->ChangedRows()), "4|6|9");
  // Deleting column 1 drops its cells "1;4" and "1;6" and moves column 3 to 2. The row list is
  // left as it was.
  G->ShiftChangeLog(false, 1, -1);  // column 1 deleted
  EXPECT_EQ(Joined(G->ChangedCells()), "2;9");
  EXPECT_EQ(Joined(G->ChangedRows()), "4|6|9");
}

// The invalid cells are (3,2) and (1,5). ValidateAllData(true) selects (3,2), so the scan goes row
// by row even though column 1 comes first.
TEST_F(StringGridEd, ValidateAllDataSelectsTheFirstInvalidCell) {
  Col(1)->SetDataType(sgdNumber);
  Col(3)->SetDataType(sgdInteger);
  G->SetCells(3, 2, QStringLiteral("x"));
  G->SetCells(1, 5, QStringLiteral("y"));
  G->SetCells(1, 1, QStringLiteral("5"));
  G->SetCells(2, 2, QStringLiteral("text is fine"));
  EXPECT_FALSE(G->ValidateAllData(true));
  EXPECT_EQ(G->Col(), 3);
  EXPECT_EQ(G->Row(), 2);
  G->SetCells(3, 2, QStringLiteral("7"));
  // Once the invalid cells hold "7" and an empty value, everything passes, since an empty cell
  // does not fail validation.
  G->SetCells(1, 5, QString());
  EXPECT_TRUE(G->ValidateAllData(true));
}

// ---- structure, scaling and lifecycle -----------------------------------------------------------

TEST_F(StringGridEd, ScalingScalesWidthsTitleRowAndOwnFonts) {
  // ChangeScale(144, 96) gives a ratio of 1.5. Widths, the title row and the column's own fonts
  // are scaled, while parent fonts follow the grid font and are not scaled here.
  Col(1)->SetWidth(100);
  Col(2)->SetWidth(60);
  Col(2)->SetVisible(false);
  G->SetTitleRowHeight(20);
  Col(3)->Font()->SetHeight(-12);
  Col(3)->TitleFont()->SetHeight(-10);
  const int ParentHeight = Col(1)->Font()->Height();
  std::vector<TvStringGridEdGeneralEventType> Events;
  // Both scale events come with a Col of -1, since they concern the whole grid and no single cell.
  G->OnGeneralEvent = [&](TObject*, TvStringGridEdGeneralEventType T, TvStringGridEdGeneralEventRec& R, bool&) {
    Events.push_back(T);
    EXPECT_EQ(R.Col, -1);
  };
  G->ChangeScale(144, 96);
  EXPECT_EQ(Events, (std::vector<TvStringGridEdGeneralEventType>{geChangeScaleBefore, geChangeScaleAfter}));
  EXPECT_DOUBLE_EQ(G->ScaleRatio(), 1.5);
  EXPECT_EQ(Col(1)->Width(), 150);
  EXPECT_EQ(G->ColWidths(1), 150);
  // The hidden column's stored width is also scaled, from 60 to 90, while its grid width stays -1.
  EXPECT_EQ(Col(2)->Width(), 90);
  EXPECT_EQ(G->ColWidths(2), -1);
  EXPECT_EQ(G->TitleRowHeight(), 30);
  EXPECT_EQ(G->RowHeights(0), 30);
  EXPECT_EQ(Col(3)->Font()->Height(), -18);
  EXPECT_EQ(Col(3)->TitleFont()->Height(), -15);
  EXPECT_EQ(Col(1)->Font()->Height(), ParentHeight);
}

// When the handler refuses geChangeScaleBefore, nothing is scaled, and the ratio stays at 1.0.
TEST_F(StringGridEd, ScalingRefusedBeforeChangesNothing) {
  Col(1)->SetWidth(100);
  G->SetTitleRowHeight(20);
  Col(3)->Font()->SetHeight(-12);
  G->OnGeneralEvent = [&](TObject*, TvStringGridEdGeneralEventType T, TvStringGridEdGeneralEventRec&, bool& Go) {
    if (T == geChangeScaleBefore) Go = false;
  };
  G->ChangeScale(144, 96);
  EXPECT_DOUBLE_EQ(G->ScaleRatio(), 1.0);
  EXPECT_EQ(Col(1)->Width(), 100);
  EXPECT_EQ(G->ColWidths(1), 100);
  EXPECT_EQ(G->RowHeights(0), 20);
  EXPECT_EQ(Col(3)->Font()->Height(), -12);
}

// MoveColumn carries a column's object, with its caption and type, along with the cell text, so
// all of them are found at index 3.
TEST_F(StringGridEd, AMovedColumnTakesItsObject) {
  Col(1)->SetTitleCaption(QStringLiteral("A"));
  Col(1)->SetDataType(sgdNumber);
  G->SetCells(1, 1, QStringLiteral("5"));
  G->MoveColumn(1, 3);
  EXPECT_EQ(Col(3)->TitleCaption(), "A");
  EXPECT_EQ(G->GetDataType(3, 1), sgdNumber);
  EXPECT_EQ(G->Cells(3, 1), "5");
  EXPECT_EQ(G->Columns()->Count(), 4);
}

// Freeing an image list clears the references to it in every column that uses it.
TEST_F(StringGridEd, AFreedImageListIsCleared) {
  auto* List = new TCustomImageList(nullptr);
  Col(1)->SetDataImageList(List);
  Col(2)->SetDataImageList(List);
  List->Free();
  EXPECT_EQ(Col(1)->DataImageList(), nullptr);
  EXPECT_EQ(Col(2)->DataImageList(), nullptr);
}

// The handler records IDs only for senders that are grids. The fixture's grid was made before the
// handler was set, so only the new grid's create and Loaded events are recorded.
TEST_F(StringGridEd, CreatedAndLoadedFireTheGeneralComponentEvent) {
  std::vector<int> Ids;
  VelmCompConfig().Global_OnVelmCompGeneralEvent = [&](TObject* Sender, int Id, TObject*, TObject*, Variant&) {
    if (dynamic_cast<TvStringGridEd*>(Sender)) Ids.push_back(Id);
  };
  auto* Other = new TvStringGridEd(nullptr);
  Other->Loaded();
  Other->Free();
  // The global handler is cleared before the checks, so a failing check cannot leave it set for
  // later tests.
  VelmCompConfig().Global_OnVelmCompGeneralEvent = nullptr;
  EXPECT_EQ(Ids, (std::vector<int>{1101, 1102}));
}

// With auto alignment, a number column aligns to the right. The per-cell events override the type,
// format and edit style. Row 2 becomes text, so it aligns to the left.
TEST_F(StringGridEd, PerCellDecisionsAskTheApplication) {
  Col(1)->SetDataType(sgdNumber);
  Col(1)->SetAutoAlignment(true);
  Col(2)->SetAlignment(taCenter);
  EXPECT_EQ(G->GetDataAlignment(1, 1), taRightJustify);
  EXPECT_EQ(G->GetDataAlignment(2, 1), taCenter);
  G->OnGetDataType = [](TObject*, int C, int R, TvStringGridEdDataType& T) {
    if (R == 2) T = sgdText;
  };
  G->OnGetNumFormat = [](TObject*, int, int R, String& F) {
    if (R == 3) F = QStringLiteral("0.0");
  };
  G->OnGetEditStyle = [](TObject*, int C, int, TvStringGridEdEditStyle& S) {
    if (C == 3) S = sgbEllipsis;
  };
  EXPECT_EQ(G->GetDataType(1, 1), sgdNumber);
  EXPECT_EQ(G->GetDataType(1, 2), sgdText);
  EXPECT_EQ(G->GetDataAlignment(1, 2), taLeftJustify);
  EXPECT_EQ(G->GetNumFormat(1, 3), "0.0");
  EXPECT_EQ(G->GetEditStyleEx(3, 1), sgbEllipsis);
  EXPECT_EQ(G->GetEditStyleEx(2, 1), sgbNone);
}

// With these flags, the list holds the captions of the visible columns, and the hidden column is
// skipped. With no flags, it holds the indices of all columns, hidden ones included.
TEST_F(StringGridEd, FieldListsNameTheColumns) {
  Col(0)->SetTitleCaption(QStringLiteral("No"));
  Col(1)->SetTitleCaption(QStringLiteral("Name"));
  Col(2)->SetTitleCaption(QStringLiteral("Hidden"));
  Col(2)->SetVisible(false);
  Col(3)->SetTitleCaption(QStringLiteral("Sum"));
  TStringList L;
  GetFieldList(G, &L, MakeFieldListFlags(true, true, false, false, false, false, false));
  EXPECT_EQ(Joined(&L), "No|Name|Sum");
  GetFieldList(G, &L, 0);
  EXPECT_EQ(Joined(&L), "0|1|2|3");
}

}  // namespace

// ---- a form file places the grid ----------------------------------------------------------------

#include "Forms.h"

// InitComponents builds the form's components from the included form data, which sets sgCond and
// wires the finish handler.
class TSgForm : public TForm {
  POLY_FORM_COMPONENTS()

public:
  explicit TSgForm(TComponent* AOwner) : TForm(AOwner) { InitComponents(); }
  TvStringGridEd* sgCond = nullptr;
  int Finished = 0;
  // Counts the grid's finish events, so the test can see that the stored event link works.
  void sgCondFinishCellEditing(TObject* Sender, int Col, int Row) { ++Finished; }
};

#include "TSGFORM_dfm.inc"

namespace {

// The format settings are reset, so the stored column's number formatting gives the same text
// wherever the test runs.
TEST(StringGridEdForm, AStoredGridKeepsItsColumns) {
  const TFormatSettings Saved = FormatSettings;
  FormatSettings = TFormatSettings();
  auto* F = new TSgForm(nullptr);
  TvStringGridEd* G = F->sgCond;
  ASSERT_EQ(G->ColCount(), 3);
  ASSERT_EQ(G->Columns()->Count(), 3);
  EXPECT_EQ(G->RowCount(), 4);
  EXPECT_TRUE(G->OptionsEx().Contains(dgSelectRange));
  EXPECT_TRUE(G->Options().Contains(goEditing));
  EXPECT_EQ(G->RowHeights(0), 21);

  TvStringGridEdColumn* Field = G->Columns()->GetColumn(0);
  EXPECT_EQ(Field->TitleCaption(), "Field");
  EXPECT_EQ(G->ColWidths(0), 120);

  TvStringGridEdColumn* Op = G->Columns()->GetColumn(1);
  EXPECT_EQ(Op->ButtonStyle(), sgbDropDownList);
  EXPECT_EQ(Op->DropDownRows(), 15);
  EXPECT_EQ(Joined(Op->PickList()), "AND|OR");
  EXPECT_FALSE(Op->ParentFont());
  EXPECT_TRUE(Op->Font()->Style().Contains(fsBold));
  EXPECT_EQ(Op->Font()->Color(), clNavy);
  // Column 1's width is not stored, so it keeps the initial width of 90.
  EXPECT_EQ(Op->Width(), 90);  // not stored: the initial width

  TvStringGridEdColumn* Share = G->Columns()->GetColumn(2);
  EXPECT_EQ(Share->DataType(), sgdDataBar);
  EXPECT_EQ(Share->DataBar()->MaxValue(), 250);
  EXPECT_EQ(Share->DataBar()->Text(), dbtPercent);
  EXPECT_EQ(Share->StatusBar()->Steps(), 3);
  EXPECT_FALSE(Share->TitleParentFont());
  EXPECT_EQ(Share->TitleFont()->Color(), clRed);
  EXPECT_TRUE(Share->ParentFont());
  EXPECT_EQ(G->ColWidths(2), 80);

  // Finishing "12" in the stored data bar column writes "12.0" and fires the form's handler once.
  G->SetStringCells(2, 1, QStringLiteral("12"));
  EXPECT_EQ(G->Cells(2, 1), "12.0");
  EXPECT_EQ(F->Finished, 1);
  F->Free();
  FormatSettings = Saved;
}

}  // namespace

namespace {

// AddUnique ignores a duplicate while Add keeps one. After the duplicate at index 2 and a
// Delete(1), the index still finds "3;4" at its new place 1.
TEST(StringGridEdLog, TheIndexedListAnswersLikeAList) {
  TvIndexedStrings L;
  L.AddUnique(QStringLiteral("1;2"));
  L.AddUnique(QStringLiteral("3;4"));
  L.AddUnique(QStringLiteral("1;2"));
  EXPECT_EQ(L.Count(), 2);
  EXPECT_EQ(L.IndexOf(QStringLiteral("3;4")), 1);
  L.Add(QStringLiteral("3;4"));  // a plain Add keeps duplicates, as a list does
  L.Delete(1);
  EXPECT_TRUE(L.Contains(QStringLiteral("3;4")));
  EXPECT_EQ(L.IndexOf(QStringLiteral("3;4")), 1);
  // Replacing a string through SetStrings removes the old text from the lookup.
  L.SetStrings(1, QStringLiteral("5;6"));
  EXPECT_FALSE(L.Contains(QStringLiteral("3;4")));
  EXPECT_EQ(L.IndexOf(QStringLiteral("5;6")), 1);
  // Deleting an index that does not exist throws EStringListError, and a missing text gives -1.
  EXPECT_THROW(L.Delete(5), EStringListError);
  EXPECT_EQ(L.IndexOf(QStringLiteral("missing")), -1);
}

}  // namespace

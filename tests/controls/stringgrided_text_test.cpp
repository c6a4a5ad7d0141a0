// The typed string grid's delimited text (written and read back, through the
// clipboard and files) and its INI view.
#include "vStringGridEd.h"

#include "Clipbrd.h"
#include "Encoding.h"
#include "LocaleCompare.h"
#include "SysUtils.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Exposes the protected FocusCell so the paste tests can choose the cell a paste starts at.
class TTextGrid : public TvStringGridEd {
public:
  using TvStringGridEd::TvStringGridEd;
  using TvStringGridEd::FocusCell;
};

// Each test gets a 4×4 grid whose cells from row 1 and column 1 hold the data, which gives a 3×3
// data area. Editing is switched on, and CheckColumns runs after the column count is set so that
// Columns() has entries for all four columns.
class StringGridEdText : public ::testing::Test {
protected:
  void SetUp() override {
    G = new TTextGrid(nullptr);
    G->SetColCount(4);
    G->SetRowCount(4);
    G->SetOptions(G->Options() + goEditing);
    G->CheckColumns();
  }
  // The grid is released with Free, not delete, as every grid in these tests is.
  void TearDown() override { G->Free(); }
  // The data cells of a row, from column 1.
  QStringList Row(int R, int Cols = 3) {
    QStringList L;
    // Reads Cols cells from column 1 onwards, so the default of 3 covers the whole data area of
    // the 4-column grid.
    for (int C = 1; C <= Cols; ++C) L << G->Cells(C, R);
    return L;
  }
  void SetRow(int R, const QStringList& Cells) {
    // Cells[0] goes to column 1, so a three-item list fills one data row.
    for (int C = 0; C < Cells.size(); ++C) G->SetCells(C + 1, R, Cells[C]);
  }
  // The data area (rows 1.., columns 1..) written with Sep.
  String Written(const String& Sep) {
    // The first flag leaves out row 0, which RowZeroIsWrittenWithItsCaption turns on. The next
    // test shows that this call also puts the text on the clipboard.
    return G->CopyEntireTable(false, false, Sep);
  }

  TTextGrid* G = nullptr;
};

// Expected rules, cell by cell: an empty cell becomes "", a cell holding the separator is quoted,
// and inner quotes are doubled. A CRLF inside a cell is written as a bare LF inside quotes, while
// a lone CR or LF is kept and quoted. Rows are joined with CRLF, and no line break follows the
// last row.
TEST_F(StringGridEdText, CellsAreQuotedWhereTheyMustBe) {
  SetRow(1, {"a", "", "x;y"});
  SetRow(2, {"say \"hi\"", "\"quoted\" first", "two\r\nlines"});
  SetRow(3, {"lone\rcr", "lone\nlf", "plain"});
  EXPECT_EQ(Written(";"), QStringLiteral("a;\"\";\"x;y\"\r\n"
                                         "\"say \"\"hi\"\"\";\"\"\"quoted\"\" first\";\"two\nlines\"\r\n"
                                         "\"lone\rcr\";\"lone\nlf\";plain"));
}

// The round trip runs twice. Without expansion the 4×4 target is big enough and keeps its 4 rows.
// With expansion a 1×1 target grows to exactly the 3 pasted rows.
TEST_F(StringGridEdText, CopiedTableIsPastedBackThroughTheClipboard) {
  for (bool Expand : {false, true}) {
    SetRow(1, {"a", "", "x;y\tz"});
    SetRow(2, {"say \"hi\"", "\"quoted\" first", "two\r\nlines"});
    SetRow(3, {"lone\rcr", "end", ""});
    const String Text = Written("\t");
    EXPECT_EQ(Clipboard()->AsText(), Text);
    auto* Back = new TvStringGridEd(nullptr);
    Back->SetColCount(Expand ? 1 : 4);
    Back->SetRowCount(Expand ? 1 : 4);
    // With no fixed row or column in the target, data cell (Col, R) of G lands at (Col-1, R-1).
    Back->SetFixedCols(0);
    Back->SetFixedRows(0);
    Back->SetOptions(Back->Options() + goEditing);
    // The empty call reads the clipboard text that Written just left there.
    Back->PasteEntireTable(Expand);  // no text: the clipboard's
    EXPECT_EQ(Back->RowCount(), Expand ? 3 : 4);
    for (int R = 1; R <= 3; ++R)
      for (int Col = 1; Col <= 3; ++Col)
        EXPECT_EQ(Back->Cells(Col - 1, R - 1), G->Cells(Col, R)) << Expand << " " << R << "," << Col;
    Back->Free();
  }
}

// The quoted LF is read back as CRLF inside the cell. The final LF ends the row without starting a
// second one, so cell (1,2) stays empty.
TEST_F(StringGridEdText, OneCopiedRowWithALineBreakInACellStaysOneRow) {
  // Text from other programs: LF breaks, the cell's break inside quotes.
  G->PasteSelRange(false, "\"first\nsecond\"\tnext\n");
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("first\r\nsecond"));
  EXPECT_EQ(G->Cells(2, 1), QStringLiteral("next"));
  EXPECT_EQ(G->Cells(1, 2), String());
}

TEST_F(StringGridEdText, PasteRules) {
  // Trailing tab: no empty cell; "" is an empty cell; an empty line one empty cell.
  SetRow(1, {"keep", "keep", "keep"});
  SetRow(2, {"keep", "keep", "keep"});
  SetRow(3, {"keep", "keep", "keep"});
  // The paste starts at the focused cell (1,1).
  G->FocusCell(1, 1, true);
  G->PasteSelRange(false, "a\t\"\"\t\r\nb\r\n\r\nc\td\te\tf\tg");
  EXPECT_EQ(Row(1), (QStringList{"a", "", "keep"}));
  EXPECT_EQ(Row(2), (QStringList{"b", "keep", "keep"}));
  EXPECT_EQ(Row(3), (QStringList{"", "keep", "keep"})) << "the empty line";
  EXPECT_EQ(G->RowCount(), 4) << "no expansion: the rest is dropped";
  // The selection covers columns 1–2 and rows 1–3, the widest line actually pasted by the lines
  // that fit.
  EXPECT_EQ(G->SelectedRange(), (TGridRect{1, 1, 2, 3})) << "the pasted cells are selected";
  EXPECT_EQ(G->ColCount(), 4);
}

// With column 2 hidden, each line's second value skips to column 3, and column 2 stays empty. The
// third line's fourth value needs column 4, so expansion raises ColCount from 4 to 5. The three
// lines fit rows 1–3, so RowCount stays 4.
TEST_F(StringGridEdText, PasteWithExpansionAndHiddenColumns) {
  G->Columns()->GetColumn(2)->SetVisible(false);
  G->PasteSelRange(true, "1\t3\n4\t6\n7\t9\t10");
  EXPECT_EQ(Row(1), (QStringList{"1", "", "3"}));
  EXPECT_EQ(Row(3, 4), (QStringList{"7", "", "9", "10"}));
  EXPECT_EQ(G->RowCount(), 4);
  EXPECT_EQ(G->ColCount(), 5);
  // By default the hidden column is left out of the written text. Column 4 is empty and is written
  // as "".
  EXPECT_EQ(Written("\t").section("\r\n", 0, 0), QStringLiteral("1\t3\t\"\""));
  G->SetOptionsEx(G->OptionsEx() + dgCopyPasteHiddenColumns);
  // With dgCopyPasteHiddenColumns, the hidden column's empty cell is written as well.
  EXPECT_EQ(Written("\t").section("\r\n", 0, 0), QStringLiteral("1\t\"\"\t3\t\"\""));
}

TEST_F(StringGridEdText, UnclosedQuoteIsAnErrorNamingTheLineAndChangesNothing) {
  SetRow(1, {"a", "b", "c"});
  try {
    G->PasteSelRange(true, "x\ty\n\"open\tz\nmore");
    FAIL() << "no error";
  } catch (const EConvertError& E) {
    EXPECT_TRUE(E.Message().contains("Line 2")) << E.Message().toStdString();
  }
  EXPECT_EQ(Row(1), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(G->RowCount(), 4);
}

TEST_F(StringGridEdText, RowZeroIsWrittenWithItsCaption) {
  G->Columns()->GetColumn(1)->SetTitleCaption("Name");
  G->SetCells(2, 0, "own");
  // Row 0 is written with column 1's title caption "Name" and with the cell text of column 2.
  // Column 3 is empty and comes out as "", and column 0 is still left out.
  EXPECT_EQ(G->CopyEntireTable(true, false, ";").section("\r\n", 0, 0), QStringLiteral("Name;own;\"\""));
}

// Saving and loading go through files, one case in UTF-8 with ';' and one in windows-1250 with a
// tab. All 16 cells from (0,0) are compared, so the file holds the fixed row and column too.
TEST_F(StringGridEdText, FilesInUtf8AndALegacyCodePage) {
  QTemporaryDir Dir;
  SetRow(1, {"Čech", "a;b", "two\r\nlines"});
  SetRow(2, {"Müller", "", "x"});
  // A known clipboard text lets the test check that SaveToFile leaves the clipboard alone.
  Clipboard()->SetAsText("the user's");
  struct Case {
    TEncoding* Enc;
    const char* Sep;
  } Cases[] = {{TEncoding::UTF8(), ";"}, {TEncoding::GetEncoding("windows-1250"), "\t"}};
  for (const Case& C : Cases) {
    // Both cases write the same path, so the second overwrites the first.
    const String File = Dir.filePath("table.txt");
    G->SaveToFile(File, C.Enc, C.Sep);
    EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("the user's")) << "the clipboard stays";
    auto* Back = new TvStringGridEd(nullptr);
    Back->SetColCount(1);
    Back->SetRowCount(1);
    // The 1×1 target grows to 4 rows because of the expansion flag.
    Back->LoadFromFile(File, true, C.Enc, C.Sep);
    EXPECT_EQ(Back->RowCount(), 4);
    for (int R = 0; R < 4; ++R)
      for (int Col = 0; Col < 4; ++Col) EXPECT_EQ(Back->Cells(Col, R), G->Cells(Col, R)) << R << "," << Col;
    Back->Free();
  }
}

// ---- INI view

TEST_F(StringGridEdText, IniTextOfKeysGroupsAndValues) {
  G->SetIniKeyColumn(1);
  G->SetIniValueColumn(2);
  G->SetRowCount(6);
  // The blank line is dropped, so "[g]" sits in row 2 and "b=2" follows it directly.
  G->LoadFromIniFile(String(), "a=1\r\n[g]\r\n\r\nb=2\r\n", nullptr);
  EXPECT_TRUE(G->IsIniGroupRow(2));
  // Saved text ends every line with CRLF, including the last one.
  EXPECT_EQ(G->SaveToIniFile(String(), nullptr), QStringLiteral("a=1\r\n[g]\r\nb=2\r\n"));
  // Key lookup ignores case.
  EXPECT_EQ(G->GetIniValue("B"), QStringLiteral("2"));
  // Setting a key that isn't present adds no row, and the saved text stays the same.
  G->SetIniValue("missing", "x");
  EXPECT_EQ(G->SaveToIniFile(String(), nullptr), QStringLiteral("a=1\r\n[g]\r\nb=2\r\n"));
  G->SetIniValue("a", "9");
  EXPECT_EQ(G->GetIniValue("a"), QStringLiteral("9"));

  // A shorter text replaces the view: nothing old is written back.
  G->LoadFromIniFile(String(), "[g]\nx=1", nullptr);
  // A group row holds the name without brackets in the key column.
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("g"));
  EXPECT_EQ(G->Cells(2, 1), String()) << "a group line has no value";
  EXPECT_EQ(G->SaveToIniFile(String(), nullptr), QStringLiteral("[g]\r\nx=1\r\n"));
  EXPECT_FALSE(G->IsIniGroupRow(3));

  // Values are matched to existing keys without regard to case ("X" updates x). The key y has no
  // row and is skipped.
  G->LoadValuesFromIniFile(String(), "X=5\ny=6", nullptr);
  EXPECT_EQ(G->GetIniValue("x"), QStringLiteral("5"));
  EXPECT_EQ(G->FindIniRow("y"), -1) << "no row added";
}

TEST_F(StringGridEdText, IniErrorsNameTheLineOrRowAndChangeNothing) {
  G->SetIniKeyColumn(1);
  G->SetIniValueColumn(2);
  // This content has to survive the failed load that follows.
  G->LoadFromIniFile(String(), "a=1\nb=2", nullptr);
  try {
    G->LoadFromIniFile(String(), "c=3\nno value here\n", nullptr);
    FAIL() << "no error";
  } catch (const EConvertError& E) {
    // Load errors name the text's "line", in lower case, while save errors name the grid's "Row".
    EXPECT_TRUE(E.Message().contains("line 2")) << E.Message().toStdString();
  }
  EXPECT_EQ(G->SaveToIniFile(String(), nullptr), QStringLiteral("a=1\r\nb=2\r\n"));

  // A key containing '=' can't be written.
  G->SetCells(1, 2, "b=c");
  EXPECT_THROW(G->SaveToIniFile(String(), nullptr), EConvertError);
  G->SetCells(1, 2, "b");
  // A value with a line break can't be written, and the error names grid row 2.
  G->SetCells(2, 2, "two\r\nlines");
  try {
    G->SaveToIniFile(String(), nullptr);
    FAIL() << "no error";
  } catch (const EConvertError& E) {
    EXPECT_TRUE(E.Message().contains("Row 2")) << E.Message().toStdString();
  }
}

}  // namespace

// ---- sorting

namespace {

// Each sort test gets a 3-column grid whose rows come from Fill. The global FormatSettings and the
// compare locale are changed here, so both are reset in TearDown.
class StringGridEdSort : public ::testing::Test {
protected:
  void SetUp() override {
    // Saved was copied when the fixture was constructed, before this line, so TearDown can restore
    // what the program had.
    FormatSettings = TFormatSettings();  // numbers such as "1,000" in the US layout
    G = new TTextGrid(nullptr);
    G->SetColCount(3);
    G->CheckColumns();
  }
  void TearDown() override {
    FormatSettings = Saved;
    G->Free();
    // Puts back the default compare locale after TextsByTheLocaleWithCase.
    SetCompareLocale(String());
  }
  void Fill(const QStringList& Values) {
    // One extra row is added for row 0.
    G->SetRowCount(1 + Values.size());
    for (int I = 0; I < Values.size(); ++I) {
      G->SetCells(1, I + 1, Values[I]);
      // Column 2 records each row's starting index, so a test can check that whole rows moved.
      G->SetCells(2, I + 1, QString::number(I));  // the row travels with its cell
    }
  }
  QStringList Column(int C = 1) {
    QStringList L;
    // Reads rows 1 to RowCount-1, which skips row 0.
    for (int R = 1; R < G->RowCount(); ++R) L << G->Cells(C, R);
    return L;
  }
  TTextGrid* G = nullptr;
  const TFormatSettings Saved = FormatSettings;
};

TEST_F(StringGridEdSort, NumbersByValueEmptiesLastBothWays) {
  G->Columns()->GetColumn(1)->SetDataType(sgdNumber);
  Fill({"10", "", "2", "1,000", "-3", ""});
  G->SortData(1, false, true);
  // "1,000" is read as 1000 with the thousands separator, so it sorts after 10. The empties stay
  // at the end.
  EXPECT_EQ(Column(), (QStringList{"-3", "2", "10", "1,000", "", ""}));
  // Traced from the fill order: -3 was index 4, 2 was index 2, 10 was index 0 and 1,000 was index
  // 3.
  EXPECT_EQ(Column(2).mid(0, 4), (QStringList{"4", "2", "0", "3"})) << "whole rows move";
  G->SortData(1, true, true);
  EXPECT_EQ(Column().mid(0, 4), (QStringList{"1,000", "10", "2", "-3"}));
  // In descending order the empties still come last.
  EXPECT_EQ(Column().mid(4), (QStringList{"", ""}));
  // After sorting, the current cell is (1,1).
  EXPECT_EQ(G->Col(), 1);
  EXPECT_EQ(G->Row(), 1);
}

TEST_F(StringGridEdSort, TextsByTheLocaleWithCase) {
  SetCompareLocale("en_US");
  Fill({"cherry", "Banana", "apple", "banana"});
  G->SortData(1, false, false);
  const QStringList L = Column();
  EXPECT_EQ(L.first(), QStringLiteral("apple")) << "not ordinal (B before a)";
  EXPECT_EQ(L.last(), QStringLiteral("cherry"));
  // Indexes that sum to 3 put the two bananas at positions 1 and 2, in either order.
  EXPECT_EQ(L.indexOf("banana") + L.indexOf("Banana"), 3) << "both bananas in the middle";
}

TEST_F(StringGridEdSort, UnreadableValueAndTheAutomaticRow) {
  G->Columns()->GetColumn(1)->SetDataType(sgdNumber);
  // Before the automatic row is set, row 5 holds the empty value.
  Fill({"5", "abc", "1", "3", ""});
  G->SetAutoAddNewRow(true);
  // This overwrites row 5's index "4", which marks it as the automatic row.
  G->SetCells(2, 5, "last");
  EXPECT_NO_THROW(G->SortData(1, false, false));
  // The automatic trailing row is left out of the sort.
  EXPECT_EQ(G->Cells(2, 5), QStringLiteral("last")) << "the trailing row stays last";
  const QStringList L = Column().mid(0, 4);
  EXPECT_EQ(L.size(), 4);
  EXPECT_TRUE(L.contains("abc"));
  EXPECT_LT(L.indexOf("1"), L.indexOf("5"));
}

TEST_F(StringGridEdSort, ProgressEventsAndAbort) {
  QStringList Values;
  // 7919 shares no factor with 5000, so (I*7919)%5000 visits each number from 0 to 4999 exactly
  // once, in a scrambled order.
  for (int I = 0; I < 5000; ++I) Values << QString::number((I * 7919) % 5000);
  Fill(Values);
  G->Columns()->GetColumn(1)->SetDataType(sgdInteger);
  G->SetOptionsEx(G->OptionsEx() + vsgrid::dgSortShowProgress);
  int Sorts = 0, Ends = 0;
  double EndPercent = 0;
  G->OnProgress = [&](TObject*, const String& Action, double Percent, bool&) {
    if (Action == "sort") ++Sorts;
    if (Action == "end") ++Ends, EndPercent = Percent;
  };
  G->SortData(1, false, false);
  // Only a lower bound on "sort" events is checked, not an exact count.
  EXPECT_GT(Sorts, 1000);
  // The "end" event comes once and reports 100 percent.
  EXPECT_EQ(Ends, 1);
  EXPECT_EQ(EndPercent, 100);
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("0"));
  EXPECT_EQ(G->Cells(1, 5000), QStringLiteral("4999"));

  // Aborting stops at once; the current cell still moves to the sorted column.
  G->FocusCell(2, 3, true);
  Sorts = 0;
  G->OnProgress = [&](TObject*, const String& Action, double, bool& Aborted) {
    // Sets Aborted on the tenth "sort" event.
    if (Action == "sort" && ++Sorts == 10) Aborted = true;
  };
  G->SortData(1, true, false);
  // No "sort" event follows the one that aborted.
  EXPECT_EQ(Sorts, 10);
  // Sorting() is false again once SortData returns from an abort.
  EXPECT_FALSE(G->Sorting());
  EXPECT_EQ(G->Col(), 1);
  EXPECT_EQ(G->Row(), 1);
}

}  // namespace

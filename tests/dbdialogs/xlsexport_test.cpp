// The spreadsheet component's workbook operations over the model: saving by
// name and format, sheets, the start position, formats, the data array, and
// the error path of each.

#include "ExportFixture.h"
#include "vXLSExport.h"

#include <QTest>

// Fixture for the workbook tests: SetUp gives each test a fresh component whose OpenFile call must
// succeed, so every test starts with one open, unnamed workbook; TearDown frees the component
// before the base fixture tears down.
class XlsExport : public ExportTest {
protected:
  void SetUp() override {
    ExportTest::SetUp();
    X = new TvXLSExport(nullptr);
    ASSERT_TRUE(X->OpenFile(true, String(), false));
  }
  void TearDown() override {
    X->Free();
    ExportTest::TearDown();
  }
  // Queues the answer to the component's error dialog; Texts gets its paragraphs.
  void ExpectExcelError(QStringList* Texts = nullptr) { ExpectErrorDialog(Texts); }
  TvXLSExport* X = nullptr;
};

// Each case saves the same open workbook under another name: an upper-case .XLSX is kept as given,
// .xlsm and .xls become .xlsx, and a name without an extension gets .xlsx appended; the file
// always starts with the zip signature "PK".
TEST_F(XlsExport, SavingFollowsTheNameAndWritesOnlyXlsx) {
  X->SetCellValue(1, 1, Variant("x"), String());
  struct Case {
    const char* Name;
    const char* Written;
  };
  const Case Cases[] = {{"a.XLSX", "a.XLSX"}, {"b.xlsm", "b.xlsx"}, {"c.xls", "c.xlsx"}, {"d", "d.xlsx"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The first argument false keeps the workbook open, so the loop can save it again under the
    // next name.
    EXPECT_TRUE(X->SaveCloseFile(false, true, Path(QString::fromLatin1(C.Name)), 0));
    EXPECT_EQ(X->SavedFileName(), Path(QString::fromLatin1(C.Written)));
    EXPECT_TRUE(Bytes(Path(QString::fromLatin1(C.Written))).startsWith("PK"));
  }
  // Without a name the workbook's own name is used.
  QFile::remove(Path("d.xlsx"));
  // The first argument true closes the workbook after saving, which the three checks below show:
  // no application, no sheets, and a later save fails.
  EXPECT_TRUE(X->SaveCloseFile(true, true, String(), 0));
  EXPECT_TRUE(QFile::exists(Path("d.xlsx")));
  EXPECT_FALSE(X->AppOpened());
  EXPECT_EQ(X->GetSheetsCount(), 0);
  // No error dialog is queued here, so a failed save after closing must stay silent.
  EXPECT_FALSE(X->SaveCloseFile(false, true, Path("e.xlsx"), 0));  // nothing open: no dialog
}

// The fixture's workbook has never been saved, so it has no name to fall back on; the save fails
// through the error dialog and the workbook stays open.
TEST_F(XlsExport, ANeverNamedWorkbookCannotBeSavedWithoutAName) {
  QStringList Texts;
  ExpectExcelError(&Texts);
  EXPECT_FALSE(X->SaveCloseFile(false, true, String(), 0));
  ASSERT_EQ(Texts.size(), 2);
  EXPECT_EQ(Texts[0], QStringLiteral("MSExcel application error."));
  EXPECT_TRUE(X->AppOpened());
}

TEST_F(XlsExport, SheetsAreAddedSelectedAndDeleted) {
  X->Worksheet()->SetName(QStringLiteral("One"));
  // With true, SelectSheet adds a new sheet under the given name, so this and the next call take
  // the count from 1 to 3.
  EXPECT_TRUE(X->SelectSheet(true, QStringLiteral("Two"), 0));
  EXPECT_TRUE(X->SelectSheet(true, QStringLiteral("Three"), 0));
  EXPECT_EQ(X->GetSheetsCount(), 3);
  // The name matches sheet 1, the index sheet 2: both in turn, the last stays.
  EXPECT_TRUE(X->SelectSheet(false, QStringLiteral("ONE"), 2));
  EXPECT_EQ(X->Worksheet()->Name(), QStringLiteral("Two"));
  EXPECT_FALSE(X->SelectSheet(false, QStringLiteral("Four"), 0));
  String Range = QStringLiteral("Three!B2");
  // The "Three!" prefix is stripped from Range in place and that sheet is activated, leaving only
  // the cell reference.
  EXPECT_TRUE(X->ActivateRangeSheet(Range));
  EXPECT_EQ(Range, QStringLiteral("B2"));
  EXPECT_EQ(X->Worksheet()->Name(), QStringLiteral("Three"));

  EXPECT_TRUE(X->SelectSheet(false, QStringLiteral("two"), 0));
  // With true and no name, every sheet but the active one is removed: from One, Two and Three only
  // Two stays, now sheet 1.
  EXPECT_TRUE(X->DeleteSheet(true, String()));
  EXPECT_EQ(X->GetSheetsCount(), 1);
  EXPECT_EQ(X->Workbook()->Sheet(1)->Name(), QStringLiteral("Two"));
  EXPECT_FALSE(X->DeleteSheet(false, QStringLiteral("Missing")));

  QStringList Texts;
  ExpectExcelError(&Texts);
  // The name is taken without regard to case ("two" against "Two"), so adding fails with the error
  // dialog.
  EXPECT_FALSE(X->SelectSheet(true, QStringLiteral("two"), 0));  // the name is taken
}

TEST_F(XlsExport, StartPositionUnderTheExistingRows) {
  X->SetStartRow(5);
  // On an empty sheet the start row becomes 1 whatever was set before, here 5.
  X->SetStartPos(false, true);
  EXPECT_EQ(X->StartRow(), 1);  // an empty sheet
  for (int R = 1; R <= 10; ++R) X->SetCellValue(R, 2, Variant(R), String());
  // Rows 1 to 10 of column 2 are filled, so the start goes under the last used row: 11.
  X->SetStartPos(false, true);
  EXPECT_EQ(X->StartRow(), 11);
  X->SetStartPos(false, false);
  EXPECT_EQ(X->StartRow(), 1);
  // With the first argument true the sheet is cleared as well, as the empty cell (1, 2) shows, and
  // the start is row 1.
  X->SetStartPos(true, true);
  EXPECT_EQ(X->StartRow(), 1);
  EXPECT_TRUE(X->GetCellValue(1, 2).IsEmpty());
  X->SetStartRow(0);  // ignored
  EXPECT_EQ(X->StartRow(), 1);
}

TEST_F(XlsExport, FormatCellsSetsOrClearsTheFontStyles) {
  X->FormatCells(1, 1, 1, 2, QStringLiteral("0.00"), QStringLiteral("Arial"), 12, {vxls::cfBold, vxls::cfItalic});
  const TXLSCell* C = X->Worksheet()->FindCell(1, 2);
  ASSERT_NE(C, nullptr);
  EXPECT_TRUE(C->Bold && C->Italic && !C->Underline);
  EXPECT_EQ(C->NumberFormat, QStringLiteral("0.00"));
  EXPECT_EQ(C->FontName, QStringLiteral("Arial"));
  EXPECT_EQ(C->FontSize, 12);
  // A set holding cfNone leaves the styles alone, and an empty format, font and size 0 leave those
  // attributes as they were.
  X->FormatCells(1, 1, 1, 2, String(), String(), 0, {vxls::cfNone});  // no style change
  EXPECT_TRUE(C->Bold && C->Italic);
  // Any other set gives exactly the listed styles: here Bold stays on and Italic is cleared.
  X->FormatCells(1, 1, 1, 2, String(), String(), 0, {vxls::cfBold});
  EXPECT_TRUE(C->Bold && !C->Italic && !C->Underline);
  X->FormatCells(1, 1, 1, 2, String(), String(), 0, {});  // all three off
  EXPECT_FALSE(C->Bold || C->Italic || C->Underline);
  EXPECT_EQ(C->NumberFormat, QStringLiteral("0.00"));
  // The last range covered columns 1 to 2, hence 2.
  EXPECT_EQ(X->RangeColCount(), 2);
}

TEST_F(XlsExport, TheDataArrayGoesToTheCellsAndBack) {
  // Two rows by three columns; with the start at row 3, column 2, Data(r, c) lands in cell (r + 2,
  // c + 1).
  X->SetDataSize(2, 3);
  X->SetStartRow(3);
  X->SetStartCol(2);
  X->Data(1, 1) = Variant("'=x");
  X->Data(1, 2) = Variant(1.5);
  X->Data(2, 3) = Variant("=SUM(C3:C4)");
  // The leading apostrophe makes "=x" text rather than a formula; after a paste with true the
  // sheet carries an auto filter.
  EXPECT_TRUE(X->PasteDataToCells(true));
  EXPECT_EQ(X->GetCellValue(3, 2).AsString(), QStringLiteral("=x"));
  EXPECT_EQ(X->GetCellValue(4, 4).AsDouble(), 1.5);
  EXPECT_TRUE(X->Worksheet()->HasAutoFilter());
  X->SetRangeValue(QStringLiteral("A1:A2"), Variant(7), QStringLiteral("0"));
  EXPECT_EQ(X->GetCellValue(2, 1).AsInteger(), 7);

  // The used range is now A1:D4, so the array becomes 4 by 4 from (1, 1) and Data(r, c) equals
  // cell (r, c).
  EXPECT_TRUE(X->CopyUsedRangeToData());
  EXPECT_EQ(X->StartRow(), 1);
  EXPECT_EQ(X->StartCol(), 1);
  EXPECT_EQ(X->DataRowCount(), 4);
  EXPECT_EQ(X->DataColCount(), 4);
  EXPECT_EQ(X->Data(3, 2).AsString(), QStringLiteral("=x"));
  EXPECT_EQ(X->Data(4, 4).AsDouble(), 1.5);

  // A range past the sheet's last row is refused, not cut.
  X->SetDataSize(2, 1);
  // Row 1048576 is the sheet's last row, so two data rows starting there would need one row past
  // the end.
  X->SetStartRow(1048576);
  QStringList Texts;
  ExpectExcelError(&Texts);
  EXPECT_FALSE(X->PasteDataToCells(false));
  ExpectExcelError();
  // An unreadable range reference also goes through the error dialog queued just above.
  X->SetRangeValue(QStringLiteral("nonsense"), Variant(1), String());
}

// ---- ExportDBTable, the files read back by openpyxl ----

#include "DBGrids.h"
#include "OpenpyxlReader.h"

namespace {

// Returns the cell map of the sheet at the 0-based Index from the JSON that ReadWithOpenpyxl
// gives.
QJsonObject SheetCells(const QJsonObject& Book, int Index = 0) {
  return Book[QStringLiteral("sheets")].toArray()[Index].toObject()[QStringLiteral("cells")].toObject();
}
// Looks up one attribute of a cell: "v" is its value; the tests also read "b" (bold), "t" (type),
// "f" (format), "cached", "border" and "wrap".
QJsonValue V(const QJsonObject& Cells, const char* Ref, const char* Key = "v") {
  return Cells[QString::fromLatin1(Ref)].toObject()[QString::fromLatin1(Key)];
}

}  // namespace

class XlsTable : public XlsFileTest {
protected:
  void SetUp() override {
    XlsFileTest::SetUp();
    // Every export in this fixture writes t.xlsx unless the test sets another file.
    if (X) X->SetExportFile(Path("t.xlsx"));
  }
};

TEST_F(XlsTable, DefaultOptionsWriteTitlesTypedValuesAndASumRow) {
  const Variant N = Variant::Null();
  auto D = MakeTable({{"Name", ftWideString, 20}, {"Qty", ftInteger}, {"Price", ftBCD}, {"Day", ftDate},
                      {"At", ftTime}, {"Stamp", ftDateTime}},
                     {{"=x", 3, 1.25, Variant::FromDateTime(ExportDay(1899, 12, 31)), Variant::FromDateTime(0.25),
                       Variant::FromDateTime(ExportDay(1900, 2, 28))},
                      {"007", 4, N, Variant::FromDateTime(ExportDay(1900, 1, 1)), N, Variant::FromDateTime(ExportDay(1900, 3, 1))},
                      {"12/5", N, -2.5, N, N, N}});
  ASSERT_TRUE(X->ExportDBTable(D.get()));
  const QJsonObject Book = ReadWithOpenpyxl(Path("t.xlsx"));
  const QJsonObject C = SheetCells(Book);
  // Titles bold in row 1, records in rows 2 to 4, the sum row bold in row 5.
  EXPECT_EQ(V(C, "A1"), QJsonValue(QStringLiteral("Name")));
  EXPECT_TRUE(V(C, "A1", "b").toBool());
  EXPECT_FALSE(V(C, "A2", "b").toBool());
  EXPECT_EQ(V(C, "A2"), QJsonValue(QStringLiteral("=x")));  // text, not a formula
  EXPECT_EQ(V(C, "A2", "t"), QJsonValue(QStringLiteral("s")));
  EXPECT_EQ(V(C, "A3"), QJsonValue(QStringLiteral("007")));
  EXPECT_EQ(V(C, "A4"), QJsonValue(QStringLiteral("12/5")));
  EXPECT_EQ(V(C, "B2"), QJsonValue(3));
  EXPECT_EQ(V(C, "C2"), QJsonValue(1.25));  // BCD as a float
  // The null Qty of the third record leaves B4 without a value.
  EXPECT_TRUE(V(C, "B4").isNull());          // null: an empty cell
  // A date of 31.12.1899 is written as text (type "s"), not as a date value.
  EXPECT_EQ(V(C, "D2", "t"), QJsonValue(QStringLiteral("s")));  // 31.12.1899 as its text
  EXPECT_EQ(V(C, "D3"), QJsonValue(QStringLiteral("1900-01-01T00:00:00")));
  EXPECT_EQ(V(C, "E2"), QJsonValue(QStringLiteral("06:00:00")));
  EXPECT_EQ(V(C, "F2"), QJsonValue(QStringLiteral("1900-02-28T00:00:00")));
  EXPECT_EQ(V(C, "F3"), QJsonValue(QStringLiteral("1900-03-01T00:00:00")));
  EXPECT_EQ(V(C, "A5"), QJsonValue(QStringLiteral("Sum:")));
  EXPECT_TRUE(V(C, "A5", "b").toBool());
  EXPECT_EQ(V(C, "B5"), QJsonValue(QStringLiteral("=SUM(B2:B4)")));
  // Cached sums of the records: Qty 3 + 4 + null = 7, Price 1.25 + null − 2.5 = −1.25.
  EXPECT_EQ(V(C, "B5", "cached"), QJsonValue(7));
  EXPECT_EQ(V(C, "C5", "cached"), QJsonValue(-1.25));
  EXPECT_TRUE(V(C, "D5").isNull());  // later text columns stay empty
  const double Width = Sheet0(Book)[QStringLiteral("widthA")].toDouble();
  EXPECT_GT(Width, 5);
  EXPECT_LE(Width, 100);
}

TEST_F(XlsTable, SourcesStartColumnSelectionAndStructure) {
  // Column 3 on: the data starts in column C.
  auto D = MakeTable({{"ID", ftInteger}, {"Name", ftWideString, 10}}, {});
  for (int I = 1; I <= 10; ++I) D->AppendRecord({I, QStringLiteral("r%1").arg(I)});
  X->SetStartCol(3);
  X->SetOptions({xleExportTitles, xleOnlySelectedRows, xleFreezeTitles, xleSetAutoFilter});
  TForm Form(nullptr);
  auto* Src = new TDataSource(&Form);
  Src->SetDataSet(D.get());
  auto* Grid = new TDBGrid(&Form);
  Grid->SetParent(&Form);
  // SelectedRows needs dgMultiSelect in the grid's options to hold more than the current row.
  Grid->SetOptions(Grid->Options() + dgMultiSelect);
  Grid->SetDataSource(Src);
  // Moves Id − 1 records from the first to reach the record with that ID (3, then 7) and marks it
  // selected.
  for (int Id : {3, 7}) {
    D->First();
    D->MoveBy(Id - 1);
    Grid->SelectedRows()->SetCurrentRowSelected(true);
  }
  ASSERT_TRUE(X->ExportDBTable(Grid));
  QJsonObject Book = ReadWithOpenpyxl(Path("t.xlsx"));
  QJsonObject C = SheetCells(Book);
  EXPECT_EQ(V(C, "C1"), QJsonValue(QStringLiteral("ID")));
  EXPECT_EQ(V(C, "D2"), QJsonValue(QStringLiteral("r3")));
  EXPECT_EQ(V(C, "D3"), QJsonValue(QStringLiteral("r7")));
  EXPECT_TRUE(V(C, "C4").isNull());
  const QJsonObject Sheet = Sheet0(Book);
  // The pane is frozen under the title row, and the filter covers the titles plus the two selected
  // rows in columns C to D.
  EXPECT_EQ(Sheet[QStringLiteral("panes")], QJsonValue(QStringLiteral("A2")));
  EXPECT_EQ(Sheet[QStringLiteral("filter")], QJsonValue(QStringLiteral("C1:D3")));

  // A tree of depth 2: each level one column further right.
  X->SetStartCol(1);
  // Titles are off here, so the root node lands in A1 and the sum row follows the tree's rows.
  X->SetOptions({xleAddSumRow});
  auto* Tree = new TTreeView(&Form);
  Tree->SetParent(&Form);
  FillTree(Tree);
  X->SetExportFile(Path("tree.xlsx"));
  ASSERT_TRUE(X->ExportDBTable(Tree));
  C = SheetCells(ReadWithOpenpyxl(Path("tree.xlsx")));
  EXPECT_EQ(V(C, "A1"), QJsonValue(QStringLiteral("Root")));
  EXPECT_EQ(V(C, "B2"), QJsonValue(QStringLiteral("Child A")));
  EXPECT_EQ(V(C, "C3"), QJsonValue(QStringLiteral("Leaf 1")));
  EXPECT_EQ(V(C, "A6"), QJsonValue(QStringLiteral("Sum:")));

  // A typed string grid: numbers and dates typed, texts as texts.
  std::unique_ptr<TvStringGridEd, void (*)(TvStringGridEd*)> G(MakeStringGrid(), [](TvStringGridEd* P) { P->Free(); });
  X->SetOptions({xleExportTitles, xleAddSumRow, xleSetCellFormat});
  X->SetExportFile(Path("grid.xlsx"));
  ASSERT_TRUE(X->ExportDBTable(G.get()));
  C = SheetCells(ReadWithOpenpyxl(Path("grid.xlsx")));
  EXPECT_EQ(V(C, "B2"), QJsonValue(2.5));
  // xleSetCellFormat gives the number cell the "0.00" format.
  EXPECT_EQ(V(C, "B2", "f"), QJsonValue(QStringLiteral("0.00")));
  EXPECT_EQ(V(C, "C2"), QJsonValue(QStringLiteral("2020-01-31T00:00:00")));
  EXPECT_EQ(V(C, "A3"), QJsonValue(QStringLiteral("ink; blue")));
  EXPECT_EQ(V(C, "B5", "cached"), QJsonValue(-1.5));

  // Structure only: the title row alone.
  X->SetExportStructureOnly(true);
  X->SetExportFile(Path("structure.xlsx"));
  ASSERT_TRUE(X->ExportDBTable(D.get()));
  C = SheetCells(ReadWithOpenpyxl(Path("structure.xlsx")));
  EXPECT_EQ(V(C, "A1"), QJsonValue(QStringLiteral("ID")));
  EXPECT_FALSE(C.contains(QStringLiteral("A2")));
}

TEST_F(XlsTable, ShownThroughTheShellOrClosedAfterwards) {
  auto D = MakeTable({{"N", ftInteger}}, {{1}, {2}});
  X->SetActionAfter(aaShow);
  // With no export file and aaShow, the workbook is saved under a generated .xlsx name that the
  // fixture records in Opened.
  X->SetExportFile(String());
  ASSERT_TRUE(X->ExportDBTable(D.get()));
  ASSERT_EQ(Opened.size(), 1);
  EXPECT_TRUE(Opened[0].endsWith(QStringLiteral(".xlsx")));
  EXPECT_TRUE(Bytes(Opened[0]).startsWith("PK"));
  QFile::remove(Opened[0]);

  // Closed after the export, nothing saved.
  X->SetActionAfter(aaNone);
  // The second argument true closes the workbook once the export is done; no file is set, so
  // nothing is saved.
  ASSERT_TRUE(X->ExportDBTable(D.get(), true));
  EXPECT_FALSE(X->AppOpened());

  // A missing dataset touches nothing; a closed one neither.
  EXPECT_FALSE(X->ExportDBTable(static_cast<TDataSet*>(nullptr)));
  D->Close();
  EXPECT_FALSE(X->ExportDBTable(D.get()));
  // Neither failed call opened the application.
  EXPECT_FALSE(X->AppOpened());
}

#include "Printers.h"

TEST_F(XlsTable, PrintedIntoAPdfPrinter) {
  auto D = MakeTable({{"Name", ftWideString, 20}, {"Qty", ftInteger}, {"Price", ftFloat}},
                     {{"pen", 3, 1.25}, {"ink", 10, 2.5}, {"paper", 500, 0.01}});
  static_cast<TNumericField*>(D->FieldByName("Price"))->SetDisplayFormat(QStringLiteral("0.00"));
  const String Pdf = Path("sheet.pdf");
  Printer()->SetOutputFileName(Pdf);
  X->SetActionAfter(aaPrint);
  const bool Ok = X->ExportDBTable(D.get());
  // Reset before the assertions, since a failing ASSERT returns at once and would leave the
  // printer writing to the test's file.
  Printer()->SetOutputFileName(String());
  ASSERT_TRUE(Ok);
  EXPECT_TRUE(Bytes(Pdf).startsWith("%PDF"));
  // Set POLY_KEEP_PRINTOUT to a path to keep a copy of the printout for inspection.
  if (!qEnvironmentVariableIsEmpty("POLY_KEEP_PRINTOUT")) QFile::copy(Pdf, qEnvironmentVariable("POLY_KEEP_PRINTOUT"));
  // Printing does not open the file through the shell.
  EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(XlsTable, BordersAroundTheTableAndWrappedMemos) {
  auto D = MakeTable({{"Name", ftWideString, 20}, {"Note", ftWideMemo}}, {{"a", "two\nlines"}, {"b", "x"}});
  X->SetOptions({xleExportTitles, xleSetCellBorders, xleWrapMemoField});
  ASSERT_TRUE(X->ExportDBTable(D.get()));
  const QJsonObject C = SheetCells(ReadWithOpenpyxl(Path("t.xlsx")));
  // The corners of the table, titles included, carry thin borders; with xleWrapMemoField only the
  // memo column B wraps.
  for (const char* Ref : {"A1", "B1", "A3", "B3"}) EXPECT_EQ(V(C, Ref, "border"), QJsonValue(QStringLiteral("thin"))) << Ref;
  EXPECT_TRUE(V(C, "B2", "wrap").toBool());
  EXPECT_FALSE(V(C, "A2", "wrap").toBool());
  EXPECT_EQ(V(C, "B2"), QJsonValue(QStringLiteral("two\nlines")));
}

TEST_F(XlsTable, AnEarlyAbortClosesTheWorkbookUnsaved) {
  auto D = MakeTable({{"N", ftInteger}}, {});
  for (int I = 1; I <= 250; ++I) D->AppendRecord({I});
  std::unique_ptr<TvStringGridEd, void (*)(TvStringGridEd*)> G(new TvStringGridEd(nullptr),
                                                               [](TvStringGridEd* P) { P->Free(); });
  G->SetColCount(1);
  G->SetRowCount(251);
  for (int R = 1; R <= 250; ++R) G->SetCells(0, R, QStringLiteral("r%1").arg(R));
  X->SetShowProgressBar(true);
  int Running = 0;
  X->OnProgressEvent = [&](TObject*, TProgressStage Stage, Byte, bool, const TRect&, const String&) {
    // On the 100th running event the handler clicks the Abort link of the wait window at a point
    // inside it.
    if (Stage == psRunning && ++Running == 100) {
      auto* Link = dynamic_cast<TControl*>(WaitWindow()->FindComponent(QStringLiteral("Abort")));
      QTest::mouseClick(Link->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    }
  };
  EXPECT_FALSE(X->ExportDBTable(D.get()));
  // Exactly 100 means no progress event is raised once the abort is seen.
  EXPECT_EQ(Running, 100);
  EXPECT_FALSE(QFile::exists(X->ExportFile()));
  EXPECT_FALSE(X->AppOpened());
  Running = 0;
  // The handler stays set and aborts the string grid export at its 100th event too, but this path
  // raises EAbort instead of returning false; the file and the application are still gone
  // afterwards.
  EXPECT_THROW(X->ExportDBTable(G.get()), EAbort);
  EXPECT_FALSE(QFile::exists(X->ExportFile()));
  EXPECT_FALSE(X->AppOpened());
  EXPECT_EQ(WaitWindow(), nullptr);
}

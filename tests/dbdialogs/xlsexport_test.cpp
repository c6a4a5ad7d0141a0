// The spreadsheet component's workbook operations over the model: saving by
// name and format, sheets, the start position, formats, the data array, and
// the error path of each.

#include "ExportFixture.h"
#include "vXLSExport.h"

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

TEST_F(XlsExport, SavingFollowsTheNameAndWritesOnlyXlsx) {
  X->SetCellValue(1, 1, Variant("x"), String());
  struct Case {
    const char* Name;
    const char* Written;
  };
  const Case Cases[] = {{"a.XLSX", "a.XLSX"}, {"b.xlsm", "b.xlsx"}, {"c.xls", "c.xlsx"}, {"d", "d.xlsx"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_TRUE(X->SaveCloseFile(false, true, Path(QString::fromLatin1(C.Name)), 0));
    EXPECT_EQ(X->SavedFileName(), Path(QString::fromLatin1(C.Written)));
    EXPECT_TRUE(Bytes(Path(QString::fromLatin1(C.Written))).startsWith("PK"));
  }
  // Without a name the workbook's own name is used.
  QFile::remove(Path("d.xlsx"));
  EXPECT_TRUE(X->SaveCloseFile(true, true, String(), 0));
  EXPECT_TRUE(QFile::exists(Path("d.xlsx")));
  EXPECT_FALSE(X->AppOpened());
  EXPECT_EQ(X->GetSheetsCount(), 0);
  EXPECT_FALSE(X->SaveCloseFile(false, true, Path("e.xlsx"), 0));  // nothing open: no dialog
}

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
  EXPECT_TRUE(X->SelectSheet(true, QStringLiteral("Two"), 0));
  EXPECT_TRUE(X->SelectSheet(true, QStringLiteral("Three"), 0));
  EXPECT_EQ(X->GetSheetsCount(), 3);
  // The name matches sheet 1, the index sheet 2: both in turn, the last stays.
  EXPECT_TRUE(X->SelectSheet(false, QStringLiteral("ONE"), 2));
  EXPECT_EQ(X->Worksheet()->Name(), QStringLiteral("Two"));
  EXPECT_FALSE(X->SelectSheet(false, QStringLiteral("Four"), 0));
  String Range = QStringLiteral("Three!B2");
  EXPECT_TRUE(X->ActivateRangeSheet(Range));
  EXPECT_EQ(Range, QStringLiteral("B2"));
  EXPECT_EQ(X->Worksheet()->Name(), QStringLiteral("Three"));

  EXPECT_TRUE(X->SelectSheet(false, QStringLiteral("two"), 0));
  EXPECT_TRUE(X->DeleteSheet(true, String()));
  EXPECT_EQ(X->GetSheetsCount(), 1);
  EXPECT_EQ(X->Workbook()->Sheet(1)->Name(), QStringLiteral("Two"));
  EXPECT_FALSE(X->DeleteSheet(false, QStringLiteral("Missing")));

  QStringList Texts;
  ExpectExcelError(&Texts);
  EXPECT_FALSE(X->SelectSheet(true, QStringLiteral("two"), 0));  // the name is taken
}

TEST_F(XlsExport, StartPositionUnderTheExistingRows) {
  X->SetStartRow(5);
  X->SetStartPos(false, true);
  EXPECT_EQ(X->StartRow(), 1);  // an empty sheet
  for (int R = 1; R <= 10; ++R) X->SetCellValue(R, 2, Variant(R), String());
  X->SetStartPos(false, true);
  EXPECT_EQ(X->StartRow(), 11);
  X->SetStartPos(false, false);
  EXPECT_EQ(X->StartRow(), 1);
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
  X->FormatCells(1, 1, 1, 2, String(), String(), 0, {vxls::cfNone});  // no style change
  EXPECT_TRUE(C->Bold && C->Italic);
  X->FormatCells(1, 1, 1, 2, String(), String(), 0, {vxls::cfBold});
  EXPECT_TRUE(C->Bold && !C->Italic && !C->Underline);
  X->FormatCells(1, 1, 1, 2, String(), String(), 0, {});  // all three off
  EXPECT_FALSE(C->Bold || C->Italic || C->Underline);
  EXPECT_EQ(C->NumberFormat, QStringLiteral("0.00"));
  EXPECT_EQ(X->RangeColCount(), 2);
}

TEST_F(XlsExport, TheDataArrayGoesToTheCellsAndBack) {
  X->SetDataSize(2, 3);
  X->SetStartRow(3);
  X->SetStartCol(2);
  X->Data(1, 1) = Variant("'=x");
  X->Data(1, 2) = Variant(1.5);
  X->Data(2, 3) = Variant("=SUM(C3:C4)");
  EXPECT_TRUE(X->PasteDataToCells(true));
  EXPECT_EQ(X->GetCellValue(3, 2).AsString(), QStringLiteral("=x"));
  EXPECT_EQ(X->GetCellValue(4, 4).AsDouble(), 1.5);
  EXPECT_TRUE(X->Worksheet()->HasAutoFilter());
  X->SetRangeValue(QStringLiteral("A1:A2"), Variant(7), QStringLiteral("0"));
  EXPECT_EQ(X->GetCellValue(2, 1).AsInteger(), 7);

  EXPECT_TRUE(X->CopyUsedRangeToData());
  EXPECT_EQ(X->StartRow(), 1);
  EXPECT_EQ(X->StartCol(), 1);
  EXPECT_EQ(X->DataRowCount(), 4);
  EXPECT_EQ(X->DataColCount(), 4);
  EXPECT_EQ(X->Data(3, 2).AsString(), QStringLiteral("=x"));
  EXPECT_EQ(X->Data(4, 4).AsDouble(), 1.5);

  // A range past the sheet's last row is refused, not cut.
  X->SetDataSize(2, 1);
  X->SetStartRow(1048576);
  QStringList Texts;
  ExpectExcelError(&Texts);
  EXPECT_FALSE(X->PasteDataToCells(false));
  ExpectExcelError();
  X->SetRangeValue(QStringLiteral("nonsense"), Variant(1), String());
}

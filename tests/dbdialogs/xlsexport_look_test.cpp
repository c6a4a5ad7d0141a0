// The spreadsheet export's look of the source, read back by openpyxl: colours
// of columns, cells and colour values, data bars, colour scales and icon sets,
// pictures with the widths and heights they need, row heights and alignment,
// page and window zoom; rows the sheet cannot hold; the record view.

#include "DBGrids.h"
#include "ExportFixture.h"
#include "LibreOfficeLook.h"
#include "OpenpyxlReader.h"
#include "../reports/ReportTestImages.h"
#include "vDBGrid.h"
#include "vDBRecView.h"
#include "vXLSExport.h"
#include "XlsxReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <functional>
#include <tuple>

class XlsLook : public ExportTest {
protected:
  void SetUp() override {
    ExportTest::SetUp();
    if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) GTEST_SKIP() << "no /usr/bin/python3";
    Form = new TForm(nullptr);
    X = new TvXLSExport(Form);
    X->SetActionAfter(aaNone);
    X->SetExportFile(Path("t.xlsx"));
    X->SetOptions({xleExportTitles});
  }
  void TearDown() override {
    if (Form) Form->Free();
    ExportTest::TearDown();
  }
  // The width the file stores for a column width in characters (with the
  // spreadsheet's padding of 5 pixels at 7 pixels a character).
  static double FileWidth(double W) { return int((int(W * 7 + 0.5) + 5) / 7.0 * 256) / 256.0; }
  // A library grid over the table.
  TvDBGrid* GridOver(TDataSet* D) { return LibraryGridOver(Form, D); }
  // Exports into a new file and reads it.
  QJsonObject Export(TvDBGrid* G) {
    X->SetExportFile(Path(QStringLiteral("e%1.xlsx").arg(++Files)));
    EXPECT_TRUE(X->ExportDBTable(G));
    return Sheet0(ReadWithOpenpyxl(X->ExportFile()));
  }
  TForm* Form = nullptr;
  TvXLSExport* X = nullptr;
  int Files = 0;
};

TEST_F(XlsLook, ColourValuesGoToTheBackgroundOrTheFont) {
  auto D = MakeTable({{"Name", ftWideString, 10}, {"Colour", ftWideString, 20}},
                     {{"a", "Red"}, {"b", "255"}, {"c", "no colour"}});
  TvDBGrid* G = GridOver(D.get());
  G->FieldsAsColor()->SetText(QStringLiteral("Colour"));
  struct Case {
    TXLSExportColors Colors;
    const char* Fill;   // of B2 and B3
    const char* Font;   // of B2
    bool TextKept;      // B2 keeps "Red"
  };
  const Case Cases[] = {
      {{xleUseCellValueColor, xleSetBkColor}, "FFFF0000", nullptr, true},
      {{xleUseCellValueColor, xleSetBkColor, xleHideText}, "FFFF0000", nullptr, false},
      {{xleUseCellValueColor, xleSetFontColor}, nullptr, "FFFF0000", true},
      {{xleUseCellValueColor}, nullptr, nullptr, true},
      {{xleUseCellsColor}, nullptr, nullptr, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(&C - Cases));
    X->SetOptionColors(C.Colors);
    const QJsonObject S = Export(G);
    for (const char* Ref : {"B2", "B3"})
      EXPECT_EQ(SheetV(S, Ref, "fill"), C.Fill ? QJsonValue(QString::fromLatin1(C.Fill)) : QJsonValue()) << Ref;
    if (C.Font) {
      EXPECT_EQ(SheetV(S, "B2", "color"), QJsonValue(QString::fromLatin1(C.Font)));
    }
    if (C.TextKept) { EXPECT_EQ(SheetV(S, "B2"), QJsonValue(QStringLiteral("Red"))); }
    else EXPECT_TRUE(SheetV(S, "B2").isNull());
    // Neither a colour nor a number: uncoloured, with its text.
    EXPECT_TRUE(SheetV(S, "B4", "fill").isNull());
    EXPECT_EQ(SheetV(S, "B4"), QJsonValue(QStringLiteral("no colour")));
    EXPECT_TRUE(SheetV(S, "A2", "fill").isNull());
  }
}

TEST_F(XlsLook, ColumnAndCellColoursOfTheGrid) {
  auto D = MakeTable({{"Name", ftWideString, 10}, {"Qty", ftInteger}}, {{"a", 1}, {"b", 20}});
  TvDBGrid* G = GridOver(D.get());
  TColumn* Name = G->Columns()->Items(0);
  Name->SetColor(clYellow);
  Name->Font()->SetColor(clBlue);
  // The grid paints large quantities red on bold.
  G->OnGetCellParams = [](TObject*, TField* F, TFont* Font, TColor& Bk, bool, bool) {
    if (F->FieldName() == QLatin1String("Qty") && F->AsInteger() > 10) {
      Bk = clRed;
      Font->SetStyle(TFontStyles() + fsBold);
    }
  };
  X->SetOptionColors({xleUseColumnsColor, xleSetBkColor, xleSetFontColor});
  QJsonObject S = Export(G);
  EXPECT_EQ(SheetV(S, "A2", "fill"), QJsonValue(QStringLiteral("FFFFFF00")));
  EXPECT_EQ(SheetV(S, "A3", "color"), QJsonValue(QStringLiteral("FF0000FF")));
  EXPECT_TRUE(SheetV(S, "A1", "fill").isNull());  // titles stay as they are
  EXPECT_TRUE(SheetV(S, "B3", "fill").isNull());

  X->SetOptionColors({xleUseCellsColor, xleSetBkColor, xleSetFontColor});
  S = Export(G);
  EXPECT_TRUE(SheetV(S, "B2", "fill").isNull());
  EXPECT_EQ(SheetV(S, "B3", "fill"), QJsonValue(QStringLiteral("FFFF0000")));
  EXPECT_TRUE(SheetV(S, "B3", "b").toBool());
  EXPECT_FALSE(SheetV(S, "B2", "b").toBool());

  // A string grid: its column colours and a colour-list column's values.
  std::unique_ptr<TvStringGridEd, void (*)(TvStringGridEd*)> SG(MakeStringGrid(), [](TvStringGridEd* P) { P->Free(); });
  SG->Columns()->GetColumn(0)->SetButtonStyle(sgbDropDownColor);
  SG->SetCells(0, 1, QStringLiteral("Lime"));
  SG->Columns()->GetColumn(1)->SetColor(clAqua);
  X->SetOptionColors({xleUseColumnsColor, xleUseCellValueColor, xleSetBkColor});
  X->SetExportFile(Path("sg.xlsx"));
  ASSERT_TRUE(X->ExportDBTable(SG.get()));
  S = Sheet0(ReadWithOpenpyxl(X->ExportFile()));
  EXPECT_EQ(SheetV(S, "A2", "fill"), QJsonValue(QStringLiteral("FF00FF00")));
  EXPECT_TRUE(SheetV(S, "A3", "fill").isNull());  // "ink; blue" is no colour
  EXPECT_EQ(SheetV(S, "B3", "fill"), QJsonValue(QStringLiteral("FF00FFFF")));
}

TEST_F(XlsLook, DataBarsColourScalesAndIconSets) {
  auto D = MakeTable({{"Qty", ftInteger}, {"Price", ftFloat}, {"Level", ftInteger}, {"Steps", ftInteger}},
                     {{1, 1.5, 1, 2}, {5, 2.5, 3, 4}, {9, 9.0, 5, 1}});
  TvDBGrid* G = GridOver(D.get());
  G->FieldsAsDataBar()->SetText(QStringLiteral("Qty"));
  G->Fields_SetDataBarSettings(QStringLiteral("Qty"), 0, 10, dbtNothing, clRed, clGreen);
  G->FieldsAsStatusBar()->SetText(QStringLiteral("Level\nSteps"));
  G->Fields_SetStatusBarSettings(QStringLiteral("Level"), 5, sbtSignalStrength, clNone, clNone);
  G->Fields_SetStatusBarSettings(QStringLiteral("Steps"), 4, sbtPie, clNone, clNone);
  X->GetFieldType = [](TObject*, TField* F, int& Kind) {
    if (F->FieldName() == QLatin1String("Price")) Kind = xftColorScale;
  };
  bool Mid = false;
  X->OnPrepareColorScaleEvent = [&](TObject*, TField*, TColorScaleSetting& S) {
    S.UseMidValue = Mid;
    S.MinValue = 1, S.MidValue = 5, S.MaxValue = 9;
    S.MinColor = clWhite, S.MidColor = clYellow, S.MaxColor = clGreen;
  };
  for (bool M : {false, true}) {
    Mid = M;
    const QJsonArray Cf = Export(G)[QStringLiteral("cf")].toArray();
    ASSERT_EQ(Cf.size(), 4);
    std::map<QString, QJsonObject> By;
    for (const QJsonValue& E : Cf) By[E[QStringLiteral("range")].toString()] = E.toObject();
    const QJsonObject Bar = By[QStringLiteral("A2:A4")];
    EXPECT_EQ(Bar[QStringLiteral("type")], QJsonValue(QStringLiteral("dataBar")));
    EXPECT_EQ(Bar[QStringLiteral("cfvo")], QJsonValue(QJsonArray{QJsonArray{QStringLiteral("num"), 0},
                                                                 QJsonArray{QStringLiteral("num"), 10}}))
        << QJsonDocument(Bar).toJson().toStdString();
    EXPECT_EQ(Bar[QStringLiteral("color")], QJsonValue(QStringLiteral("FFFF0000")));
    EXPECT_EQ(Bar[QStringLiteral("show")], QJsonValue(false));  // the grid shows no value text
    const QJsonObject Scale = By[QStringLiteral("B2:B4")];
    EXPECT_EQ(Scale[QStringLiteral("type")], QJsonValue(QStringLiteral("colorScale")));
    EXPECT_EQ(Scale[QStringLiteral("colors")].toArray().size(), M ? 3 : 2);
    EXPECT_EQ(Scale[QStringLiteral("colors")].toArray().last(), QJsonValue(QStringLiteral("FF008000")));
    EXPECT_EQ(By[QStringLiteral("C2:C4")][QStringLiteral("icons")], QJsonValue(QStringLiteral("5Rating")));
    EXPECT_EQ(By[QStringLiteral("D2:D4")][QStringLiteral("icons")], QJsonValue(QStringLiteral("5Quarters")));
  }
  // Fewer than five signal steps: four ratings; the event has the last word.
  G->Fields_SetStatusBarSettings(QStringLiteral("Level"), 3, sbtSignalStrength, clNone, clNone);
  X->OnPrepareIconSetEvent = [](TObject*, TField* F, TIconSetSetting& S) {
    if (F->FieldName() == QLatin1String("Steps")) S.IconSetType = 3, S.ShowIconOnly = true;
  };
  const QJsonArray Cf = Export(G)[QStringLiteral("cf")].toArray();
  for (const QJsonValue& E : Cf) {
    const QString R = E[QStringLiteral("range")].toString();
    if (R == QLatin1String("C2:C4")) {
      EXPECT_EQ(E[QStringLiteral("icons")], QJsonValue(QStringLiteral("4Rating")));
    }
    if (R == QLatin1String("D2:D4")) {
      EXPECT_EQ(E[QStringLiteral("icons")], QJsonValue(QStringLiteral("3Flags")));
      EXPECT_EQ(E[QStringLiteral("show")], QJsonValue(false));
    }
  }
}

TEST_F(XlsLook, PicturesFitTheirCells) {
  const Variant N = Variant::Null();
  auto D = MakeTable({{"Name", ftWideString, 10}, {"Pic", ftGraphic}, {"Label", ftWideString, 10}},
                     {{"png", Variant(ReportImageBytes("PNG", 100, 40)), "x"},
                      {"jpeg", Variant(ReportImageBytes("JPEG", 60, 30)), "y"},
                      {"broken", Variant(QByteArray("not a picture at all")), "z"},
                      {"none", N, "w"},
                      {"tall", Variant(ReportImageBytes("PNG", 50, 300)), "v"}});
  // A text field made a picture field: without the event it says so.
  X->GetFieldType = [](TObject*, TField* F, int& Kind) {
    if (F->FieldName() == QLatin1String("Label")) Kind = xftPicture;
  };
  X->SetOptions({xleExportTitles, xleExportPictures, xleSetColumnWidth, xleSetRowHeight});
  ASSERT_TRUE(X->ExportDBTable(D.get()));
  EXPECT_EQ(X->PicExported(), 3);
  const QJsonObject Book = ReadWithOpenpyxl(X->ExportFile());
  const QJsonObject S = Sheet0(Book);
  EXPECT_EQ(SheetV(S, "B4"), QJsonValue(QStringLiteral("Bad picture format.")));
  EXPECT_TRUE(SheetV(S, "B2").isNull());
  EXPECT_TRUE(SheetV(S, "B5").isNull());
  EXPECT_EQ(SheetV(S, "C2"), QJsonValue(QStringLiteral("Use OnPreparePictureEvent to define picture")));
  // The column fits the first picture (110 pixels with its margins, at 7
  // pixels a character); the narrower second does not narrow it.
  const double WidthB = S[QStringLiteral("widths")][QStringLiteral("B")].toDouble();
  EXPECT_EQ(WidthB, FileWidth(XLSColumnWidthOfPixels(110)));
  EXPECT_GE(std::lround(WidthB * 7), 110);
  // A picture column without pictures keeps the default width: no automatic one, never none.
  EXPECT_FALSE(S[QStringLiteral("widths")].toObject().contains(QStringLiteral("C")));
  EXPECT_TRUE(S[QStringLiteral("widths")].toObject().contains(QStringLiteral("A")));
  // Rows grow to the pictures: 50 pixels, and 210 for the tall one shrunk to
  // 200 (points at 96 pixels to the inch).
  const QJsonObject H = S[QStringLiteral("heights")].toObject();
  EXPECT_DOUBLE_EQ(H[QStringLiteral("2")].toDouble(), 37.5);
  EXPECT_DOUBLE_EQ(H[QStringLiteral("6")].toDouble(), 157.5);
  EXPECT_FALSE(H.contains(QStringLiteral("4")));
  const QJsonArray Pics = Book[QStringLiteral("pictures")].toObject().begin()->toArray();
  ASSERT_EQ(Pics.size(), 3);
  const int Rows[] = {1, 2, 5};
  for (int K = 0; K < 3; ++K) {
    const QJsonObject P = Pics[K].toObject();
    EXPECT_EQ(P[QStringLiteral("col")].toInt(), 1) << K;
    EXPECT_EQ(P[QStringLiteral("row")].toInt(), Rows[K]) << K;
    // Set off by the margin, and within its cell: the next row and column start below and right of it.
    EXPECT_EQ(P[QStringLiteral("rowOff")].toDouble(), 5 * 9525) << K;
    EXPECT_EQ(P[QStringLiteral("colOff")].toDouble(), 5 * 9525) << K;
    const double RowHeight = H[QString::number(Rows[K] + 1)].toDouble();
    EXPECT_LE(P[QStringLiteral("rowOff")].toDouble() + P[QStringLiteral("cy")].toDouble(), RowHeight * 12700) << K;
    EXPECT_LE(P[QStringLiteral("colOff")].toDouble() + P[QStringLiteral("cx")].toDouble(), std::lround(WidthB * 7) * 9525.0)
        << K;
  }
  // 50 x 300 shrunk proportionally to 200 high (one pixel is 9525 EMU).
  EXPECT_NEAR(Pics[2][QStringLiteral("cy")].toDouble(), 200 * 9525.0, 9525);
  EXPECT_NEAR(Pics[2][QStringLiteral("cx")].toDouble(), 33 * 9525.0, 2 * 9525);

  // The event supplies a picture for the text field.
  X->OnPreparePictureEvent = [](TObject*, int, int, TField* F, TPicture* P) {
    if (F->FieldName() == QLatin1String("Label")) P->LoadFromBytes(ReportImageBytes("PNG", 20, 20));
  };
  X->SetExportFile(Path("u.xlsx"));
  ASSERT_TRUE(X->ExportDBTable(D.get()));
  EXPECT_EQ(X->PicExported(), 8);
  EXPECT_TRUE(SheetV(Sheet0(ReadWithOpenpyxl(Path("u.xlsx"))), "C2").isNull());
}

TEST_F(XlsLook, RowHeightsAlignmentAndPageSetup) {
  const String Long = QStringLiteral("one\ntwo\nthree\nfour\nfive");
  auto D = MakeTable({{"Name", ftWideString, 10}, {"Note", ftWideMemo}}, {{"a", "short"}, {"b", Long}, {"c", "x\ny"}});
  X->SetOptions({xleExportTitles, xleWrapMemoField, xleSetRowHeight, xleSetPageSetup});
  X->SetVerticalAlignment(vxls::vaTop);
  X->SetPageZoom(80);
  X->SetWindowZoom(120);
  ASSERT_TRUE(X->ExportDBTable(D.get()));
  const QJsonObject S = Sheet0(ReadWithOpenpyxl(X->ExportFile()));
  const QJsonObject H = S[QStringLiteral("heights")].toObject();
  EXPECT_EQ(H[QStringLiteral("3")].toDouble(), 30);  // five lines, at most MaxRowHeight
  EXPECT_EQ(H[QStringLiteral("4")].toDouble(), 30);  // two lines
  EXPECT_FALSE(H.contains(QStringLiteral("2")) && H[QStringLiteral("2")].toDouble() != 15);
  for (const char* Ref : {"A1", "B3", "A4"}) EXPECT_EQ(SheetV(S, Ref, "valign"), QJsonValue(QStringLiteral("top"))) << Ref;
  EXPECT_EQ(S[QStringLiteral("zoom")].toInt(), 120);
  EXPECT_EQ(S[QStringLiteral("page")][QStringLiteral("scale")].toInt(), 80);

  // Fit to pages, landscape; a zoom out of range is the model's error.
  X->SetExportFile(String());
  X->SetActionAfter(aaNone);
  ASSERT_TRUE(X->OpenFile(true, String(), false));
  X->SetCellValue(1, 1, Variant(1), String());
  X->SetPageZoom(0, 2, 1, 2);
  QStringList Errors;
  ExpectErrorDialog(&Errors);
  X->SetPageZoom(500, 1, 1, 0);
  ASSERT_EQ(Errors.size(), 2);
  EXPECT_TRUE(Errors[1].contains(QStringLiteral("500"))) << Errors[1].toStdString();
  ASSERT_TRUE(X->SaveCloseFile(false, true, Path("page.xlsx"), 0));
  const QJsonObject P = Sheet0(ReadWithOpenpyxl(Path("page.xlsx")))[QStringLiteral("page")].toObject();
  EXPECT_TRUE(P[QStringLiteral("fit")].toBool());
  EXPECT_EQ(P[QStringLiteral("fitTall")].toInt(), 2);
  EXPECT_EQ(P[QStringLiteral("fitWide")].toInt(1), 1);  // 1 is the file's default, left out
  EXPECT_EQ(P[QStringLiteral("orientation")], QJsonValue(QStringLiteral("landscape")));
}

// A row outside the sheet is written cell by cell: the user decides on each cell refused.
TEST_F(XlsLook, ARowTheSheetCannotHoldIsWrittenCellByCellAfterAsking) {
  auto D = MakeTable({{"Name", ftWideString, 10}}, {{"a"}, {"b"}});
  X->SetStartRow(XLSMaxRows - 1);
  for (const bool Go : {true, false}) {
    SCOPED_TRACE(Go);
    QStringList Texts;
    DialogRunner().Answer([&](TComponent* C) -> int {
      if (auto* F = dynamic_cast<TvDlgForm*>(C))
        for (TvHTMLLabel* L : F->DlgLabels) Texts << L->Caption();
      return Go ? mrYes : mrNo;
    });
    X->SetExportFile(Path(Go ? "go.xlsx" : "stop.xlsx"));
    EXPECT_EQ(X->ExportDBTable(D.get()), Go);
    ASSERT_EQ(Texts.size(), 2);
    EXPECT_TRUE(Texts[0].contains(QStringLiteral("MSExcel application error."))) << Texts[0].toStdString();
    EXPECT_TRUE(Texts[0].contains(QStringLiteral("outside the sheet"))) << Texts[0].toStdString();
    EXPECT_TRUE(Texts[0].contains(QStringLiteral("Line 2: b"))) << Texts[0].toStdString();
    EXPECT_EQ(Texts[1], QStringLiteral("Continue?"));
    if (!Go) {
      EXPECT_FALSE(QFile::exists(Path("stop.xlsx")));  // nothing saved
      continue;
    }
    const QJsonObject S = Sheet0(ReadWithOpenpyxl(Path("go.xlsx")));
    EXPECT_EQ(SheetV(S, "A1048575"), QJsonValue(QStringLiteral("Name")));
    EXPECT_EQ(SheetV(S, "A1048576"), QJsonValue(QStringLiteral("a")));
  }
}

TEST_F(XlsLook, ARecordViewGivesItsCurrentRecord) {
  auto D = MakeTable({{"ID", ftInteger}, {"Name", ftWideString, 10}}, {{1, "one"}, {2, "two"}, {3, "three"}});
  auto* Src = new TDataSource(Form);
  Src->SetDataSet(D.get());
  auto* View = new TvDBRecView(Form);
  View->SetParent(Form);
  View->SetDataSource(Src);
  D->Next();
  X->SetOptions({xleExportTitles, xleAddSumRow});
  ASSERT_TRUE(X->ExportDBTable(View));
  const QJsonObject S = Sheet0(ReadWithOpenpyxl(X->ExportFile()));
  EXPECT_EQ(SheetV(S, "A1"), QJsonValue(QStringLiteral("ID")));
  EXPECT_EQ(SheetV(S, "A2"), QJsonValue(2));
  EXPECT_EQ(SheetV(S, "B2"), QJsonValue(QStringLiteral("two")));
  EXPECT_EQ(SheetV(S, "A3", "cached"), QJsonValue(2));  // the sum of the one record
  EXPECT_TRUE(SheetV(S, "A4").isNull());
}

// ---- existing workbooks ----

class XlsExisting : public XlsLook {
protected:
  // A workbook openpyxl writes to File: its sheet ws holds the rows a 1, b 2,
  // c 3, then Python (on the workbook wb and ws) adds what the case needs.
  static void WriteWithOpenpyxl(const String& File, const char* Python) {
    const TPythonRun P = RunPython(
             QStringLiteral("import sys, openpyxl\n"
                            "from openpyxl.styles import Font, Alignment, Border, Side\n"
                            "from openpyxl.formatting.rule import CellIsRule\n"
                            "from openpyxl.worksheet.page import PageMargins\n"
                            "wb = openpyxl.Workbook(); ws = wb.active\n"
                            "ws.append(['a', 1]); ws.append(['b', 2]); ws.append(['c', 3])\n") +
                 QString::fromLatin1(Python) + QStringLiteral("\nwb.save(sys.argv[1])\n"),
             {File}, 30000);
    ASSERT_TRUE(P.Finished) << P.Err.toStdString();
    ASSERT_EQ(P.ExitCode, 0) << P.Err.toStdString();
  }
  // Each cell of a sheet read before (Was, its cells by reference) is as it
  // was in the sheet read afterwards (Is).
  static void ExpectCellsAsTheyWere(const QJsonObject& Was, const QJsonObject& Is) {
    const QJsonObject WasCells = Was[QStringLiteral("cells")].toObject();
    const QJsonObject IsCells = Is[QStringLiteral("cells")].toObject();
    for (auto It = WasCells.begin(); It != WasCells.end(); ++It)
      EXPECT_EQ(IsCells[It.key()], It.value())
          << Is[QStringLiteral("name")].toString().toStdString() << " " << It.key().toStdString() << ": "
          << QJsonDocument(IsCells[It.key()].toObject()).toJson(QJsonDocument::Compact).toStdString() << " was "
          << QJsonDocument(It.value().toObject()).toJson(QJsonDocument::Compact).toStdString();
  }
  // A copy of a fixture workbook in the test folder.
  String Copy(const char* Name) {
    const String To = Path(QString::fromLatin1(Name));
    QFile::remove(To);
    EXPECT_TRUE(QFile::copy(ReferencePath(QString::fromLatin1(Name)), To));
    QFile::setPermissions(To, QFile::ReadOwner | QFile::WriteOwner);
    return To;
  }
};

TEST_F(XlsExisting, RowsAreAddedUnderTheSheetsRowsOrIntoANewSheet) {
  auto D = MakeTable({{"Item", ftWideString, 10}, {"Count", ftInteger}}, {{"ink", 7}});
  X->SetExportFile(Copy("plain.xlsx"));
  X->SetOptions({xleAddToExistingRows});
  ASSERT_TRUE(X->ExportDBTable(D.get()));
  QJsonObject Book = ReadWithOpenpyxl(X->ExportFile());
  QJsonObject S = Sheet0(Book);
  EXPECT_EQ(SheetV(S, "A1"), QJsonValue(QStringLiteral("Item")));
  EXPECT_EQ(SheetV(S, "A3"), QJsonValue(QStringLiteral("007")));  // read as text, stays text
  EXPECT_EQ(SheetV(S, "B3"), QJsonValue(4.5));
  EXPECT_EQ(SheetV(S, "A4"), QJsonValue(QStringLiteral("ink")));
  EXPECT_EQ(SheetV(S, "B4"), QJsonValue(7));
  EXPECT_EQ(Book[QStringLiteral("sheets")].toArray()[1].toObject()[QStringLiteral("name")],
            QJsonValue(QStringLiteral("Other")));

  // A named sheet is added beside the others; a second run finds it again.
  EXPECT_EQ(X->StartRow(), 4);  // where the appended rows began
  X->SetStartRow(1);
  X->SetOptions({xleExportTitles});
  ASSERT_TRUE(X->ExportDBTable(D.get(), false, QStringLiteral("Added")));
  ASSERT_TRUE(X->ExportDBTable(D.get(), false, QStringLiteral("added")));
  Book = ReadWithOpenpyxl(X->ExportFile());
  const QJsonArray Sheets = Book[QStringLiteral("sheets")].toArray();
  ASSERT_EQ(Sheets.size(), 3);
  EXPECT_EQ(SheetV(Sheets[0].toObject(), "A4"), QJsonValue(QStringLiteral("ink")));
  EXPECT_EQ(Sheets[2].toObject()[QStringLiteral("name")], QJsonValue(QStringLiteral("Added")));
  EXPECT_EQ(SheetV(Sheets[2].toObject(), "A2"), QJsonValue(QStringLiteral("ink")));
}

TEST_F(XlsExisting, AWorkbookHoldingMoreIsNotSavedOverAndStaysAsItWas) {
  auto D = MakeTable({{"Item", ftWideString, 10}}, {{"ink"}});
  struct Case {
    const char* Name;
    const char* Named;  // in the message
  };
  const Case Cases[] = {{"chart.xlsx", "charts (cell E2 of sheet \"Data\")"},
                        {"comment.xlsx", "comments (cell A2 of sheet \"Data\")"},
                        {"merged.xlsx", "merged cells (cells A1:B1 of sheet \"Data\")"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Named);
    const String File = Copy(C.Name);
    const QByteArray Before = Bytes(File);
    X->SetExportFile(File);
    X->SetOptions({xleAddToExistingRows});
    QStringList Texts;
    ExpectErrorDialog(&Texts);
    EXPECT_FALSE(X->ExportDBTable(D.get(), false, QStringLiteral("New")));
    ASSERT_EQ(Texts.size(), 2);
    EXPECT_TRUE(Texts[1].contains(QString::fromLatin1(C.Named))) << Texts[1].toStdString();
    EXPECT_EQ(Bytes(File), Before);
    EXPECT_FALSE(X->AppOpened());
  }
}

// Our own export's look (bold titles, number formats, widths, frozen titles,
// auto filter, sum formula, page zoom) survives rows added under it.
TEST_F(XlsExisting, RowsAddedToOurOwnExportKeepItsLook) {
  auto D = MakeTable({{"Item", ftWideString, 10}, {"Price", ftFloat}, {"Day", ftDate}},
                     {{"pen", 1.5, Variant::FromDateTime(ExportDay(2024, 5, 17))},
                      {"a much longer item name", 2.25, Variant::FromDateTime(ExportDay(2024, 5, 18))}});
  static_cast<TNumericField*>(D->FieldByName(QStringLiteral("Price")))->SetDisplayFormat(QStringLiteral("0.00"));
  X->SetExportFile(Path("own.xlsx"));
  X->SetOptions({xleExportTitles, xleBoldTitles, xleAddSumRow, xleSetCellFormat, xleSetColumnWidth, xleFreezeTitles,
                 xleSetAutoFilter, xleSetPageSetup, xleSetRowHeight});
  X->SetDefaultDateFormat(QStringLiteral("dd/mm/yyyy"));
  X->SetPageZoom(80);
  ASSERT_TRUE(X->ExportDBTable(D.get()));
  const QJsonObject First = Sheet0(ReadWithOpenpyxl(Path("own.xlsx")));

  auto More = MakeTable({{"Item", ftWideString, 10}, {"Price", ftFloat}}, {{"ink", 7.0}});
  X->SetOptions({xleAddToExistingRows});
  ASSERT_TRUE(X->ExportDBTable(More.get()));
  EXPECT_EQ(X->StartRow(), 5);  // under the sum row
  const QJsonObject S = Sheet0(ReadWithOpenpyxl(Path("own.xlsx")));
  EXPECT_EQ(SheetV(S, "A5"), QJsonValue(QStringLiteral("ink")));
  EXPECT_EQ(SheetV(S, "B5"), QJsonValue(7));
  for (const char* Ref : {"A1", "B1", "C1", "A2", "B2", "C2", "B3", "A4", "B4"}) {
    SCOPED_TRACE(Ref);
    for (const char* Key : {"v", "t", "f", "b", "color", "fill"})
      EXPECT_EQ(SheetV(S, Ref, Key), SheetV(First, Ref, Key)) << Key;
  }
  EXPECT_TRUE(SheetV(S, "A1", "b").toBool());
  EXPECT_EQ(SheetV(S, "B2", "f"), QJsonValue(QStringLiteral("0.00")));
  EXPECT_TRUE(SheetV(S, "C2", "f").toString().contains(QStringLiteral("yyyy")));
  EXPECT_EQ(SheetV(S, "B4"), QJsonValue(QStringLiteral("=SUM(B2:B3)")));  // still a formula
  EXPECT_EQ(SheetV(S, "B4", "cached"), QJsonValue(3.75));
  for (const char* Key : {"widths", "panes", "filter", "page"})
    EXPECT_EQ(S[QString::fromLatin1(Key)], First[QString::fromLatin1(Key)]) << Key;
  EXPECT_EQ(S[QStringLiteral("panes")], QJsonValue(QStringLiteral("A2")));
  EXPECT_EQ(S[QStringLiteral("filter")], QJsonValue(QStringLiteral("A1:C4")));
  EXPECT_FALSE(First[QStringLiteral("widths")].toObject().isEmpty());

  // Saved again unchanged, the file comes out the same.
  TXLSWorkbook::Open(Path("own.xlsx"))->SaveAs(Path("again.xlsx"));
  const QJsonObject Again = Sheet0(ReadWithOpenpyxl(Path("again.xlsx")));
  EXPECT_EQ(Again[QStringLiteral("cells")], S[QStringLiteral("cells")]);
  EXPECT_EQ(Again[QStringLiteral("widths")], S[QStringLiteral("widths")]);
}

// Pictures of our own export stay where they were, at their sizes, when rows are added.
TEST_F(XlsExisting, RowsAddedUnderPicturesKeepThem) {
  auto D = MakeTable({{"Name", ftWideString, 10}, {"Pic", ftGraphic}},
                     {{"png", Variant(ReportImageBytes("PNG", 100, 40))},
                      {"tall", Variant(ReportImageBytes("PNG", 50, 300))}});
  X->SetExportFile(Path("pics.xlsx"));
  X->SetOptions({xleExportTitles, xleExportPictures, xleSetColumnWidth});
  ASSERT_TRUE(X->ExportDBTable(D.get()));
  const QJsonObject First = ReadWithOpenpyxl(Path("pics.xlsx"));
  auto More = MakeTable({{"Name", ftWideString, 10}}, {{"ink"}});
  X->SetOptions({xleAddToExistingRows});
  ASSERT_TRUE(X->ExportDBTable(More.get()));
  const QJsonObject Book = ReadWithOpenpyxl(Path("pics.xlsx"));
  EXPECT_EQ(SheetV(Sheet0(Book), "A4"), QJsonValue(QStringLiteral("ink")));
  const QJsonArray Before = First[QStringLiteral("pictures")].toObject().begin()->toArray();
  const QJsonArray After = Book[QStringLiteral("pictures")].toObject().begin()->toArray();
  ASSERT_EQ(Before.size(), 2);
  EXPECT_EQ(After, Before);
  EXPECT_EQ(Sheet0(Book)[QStringLiteral("heights")], Sheet0(First)[QStringLiteral("heights")]);
}

// An .xlsm's macro project and code names come back when rows are added;
// saved under an .xlsx name the macros are left out.
TEST_F(XlsExisting, AMacroWorkbookKeepsItsMacros) {
  auto D = MakeTable({{"Item", ftWideString, 10}}, {{"ink"}});
  const String File = Copy("macros.xlsm");
  const QByteArray Project = TXlsxWorkbook(File).MacroProject();
  ASSERT_FALSE(Project.isEmpty());
  X->SetExportFile(File);
  X->SetOptions({xleAddToExistingRows});
  ASSERT_TRUE(X->ExportDBTable(D.get()));
  EXPECT_EQ(X->SavedFileName(), File);
  const TXlsxWorkbook Saved(File);
  EXPECT_EQ(Saved.MacroProject(), Project);
  EXPECT_EQ(Saved.CodeName(), QStringLiteral("Mappe"));
  EXPECT_EQ(Saved.ReadSheetLook(0, 1000).CodeName, QStringLiteral("Tabelle1"));
  const QJsonObject S = Sheet0(ReadWithOpenpyxl(File));
  EXPECT_EQ(SheetV(S, "A2"), QJsonValue(QStringLiteral("pen")));
  EXPECT_EQ(SheetV(S, "A4"), QJsonValue(QStringLiteral("ink")));

  const auto W = TXLSWorkbook::Open(File);
  W->SaveAs(Path("plain.xlsx"));
  EXPECT_TRUE(TXlsxWorkbook(Path("plain.xlsx")).MacroProject().isEmpty());
}

// A binary workbook is read for its values; what is added goes to an .xlsx
// beside it, the .xls stays as it was, and an existing other file is not replaced.
TEST_F(XlsExisting, RowsAddedToABinaryWorkbookGoBesideIt) {
  auto D = MakeTable({{"Name", ftWideString, 10}, {"Amount", ftFloat}}, {{"Dora", 8.0}});
  const String Xls = Path("people.xls");
  QFile::remove(Xls);
  QFile::remove(Path("people.xlsx"));
  ASSERT_TRUE(QFile::copy(qEnvironmentVariable("POLY_FIXTURES") + QStringLiteral("/import/people.xls"), Xls));
  const QByteArray XlsBefore = Bytes(Xls);
  X->SetExportFile(Xls);
  X->SetOptions({xleAddToExistingRows});
  ASSERT_TRUE(X->ExportDBTable(D.get()));
  EXPECT_EQ(Bytes(Xls), XlsBefore);
  EXPECT_EQ(X->SavedFileName(), Path("people.xlsx"));
  const QJsonObject Book = ReadWithOpenpyxl(Path("people.xlsx"));
  const QJsonArray Sheets = Book[QStringLiteral("sheets")].toArray();
  ASSERT_EQ(Sheets.size(), 2);
  const QJsonObject S = Sheets[0].toObject();
  EXPECT_EQ(S[QStringLiteral("name")], QJsonValue(QStringLiteral("Lidé")));
  EXPECT_EQ(SheetV(S, "A1"), QJsonValue(QStringLiteral("Name")));
  EXPECT_EQ(SheetV(S, "A3"), QJsonValue(QStringLiteral("Žofie")));
  EXPECT_EQ(SheetV(S, "B2"), QJsonValue(10.5));
  EXPECT_EQ(SheetV(S, "C2"), QJsonValue(QStringLiteral("1980-01-15T00:00:00")));
  EXPECT_EQ(SheetV(S, "A5"), QJsonValue(QStringLiteral("Dora")));
  EXPECT_EQ(SheetV(S, "B5"), QJsonValue(8));
  EXPECT_EQ(SheetV(Sheets[1].toObject(), "A2"), QJsonValue(1));

  // Again from the .xls: people.xlsx now exists and is not replaced by it.
  const QByteArray XlsxBefore = Bytes(Path("people.xlsx"));
  QStringList Texts;
  ExpectErrorDialog(&Texts);
  EXPECT_FALSE(X->ExportDBTable(D.get()));
  ASSERT_EQ(Texts.size(), 2);
  EXPECT_TRUE(Texts[1].contains(QStringLiteral("people.xlsx"))) << Texts[1].toStdString();
  EXPECT_EQ(Bytes(Path("people.xlsx")), XlsxBefore);
  EXPECT_EQ(Bytes(Xls), XlsBefore);

  // A damaged binary workbook is refused naming it.
  const String Bad = Path("bad.xls");
  QFile F(Bad);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write("not a workbook");
  F.close();
  X->SetExportFile(Bad);
  Texts.clear();
  ExpectErrorDialog(&Texts);
  EXPECT_FALSE(X->ExportDBTable(D.get()));
  ASSERT_EQ(Texts.size(), 2);
  EXPECT_TRUE(Texts[1].contains(QStringLiteral("bad.xls"))) << Texts[1].toStdString();
  EXPECT_FALSE(QFile::exists(Path("bad.xlsx")));
}

// Every cell format the model writes is read back as it was, with nothing named lost.
TEST(XlsModelRoundTrip, CellFormatsComeBackAsWritten) {
  const String Dir = QDir::temp().filePath(QStringLiteral("xlsroundtrip-%1").arg(QCoreApplication::applicationPid()));
  QDir().mkpath(Dir);
  TXLSWorkbook W;
  TXLSWorksheet* S = W.ActiveSheet();
  S->SetValue(1, 1, Variant("styled"));
  TXLSCell& C = S->Cell(1, 1);
  C.Italic = C.Underline = C.WrapText = true;
  C.SetBorders(xbsThin);
  C.FontName = QStringLiteral("Arial");
  C.FontSize = 14;
  C.FontColor = TColor(0x0000FF);  // red
  C.FillColor = TColor(0xFF0000);  // blue
  C.VAlign = TXLSVAlign::Center;
  S->SetValue(2, 2, Variant(0.5));
  S->Cell(2, 2).NumberFormat = QStringLiteral("0.0%");
  S->SetValue(3, 2, Variant("=SUM(R[-1]C:R[-1]C)"));
  S->SetValue(4, 2, Variant::FromDateTime(45000));
  S->Cell(4, 2).NumberFormat = QStringLiteral("m/d/yy");  // a built-in format, kept as such
  S->SetColumnWidth(1, 30.5);
  S->SetColumnWidth(2, 0.5);
  S->SetRowHeight(2, 40);
  S->SetRowVAlign(3, TXLSVAlign::Top);
  S->PageSetup().PaperSize = 9;
  S->PageSetup().Orientation = 2;
  TXLSCondFormat Bar;  // with bounds, colours and no value shown
  Bar.Row = 2, Bar.Col = 2, Bar.RowCount = 3;
  Bar.Bar = {1, 9, TColor(0x00FF00), TColor(0x0000FF), false};
  TXLSCondFormat Plain;  // the spreadsheet's own bounds and colours
  Plain.Col = 3, Plain.ColCount = 2;
  TXLSCondFormat Scale;
  Scale.Kind = TXLSCondFormat::ColorScale;
  Scale.Row = 5;
  Scale.Scale = {true, 1, 2, 3, TColor(0x0000FF), TColor(0x00FFFF), TColor(0x00FF00)};
  TXLSCondFormat Icons;
  Icons.Kind = TXLSCondFormat::IconSet;
  Icons.Col = 6;
  Icons.Icons.IconSetType = 17;
  Icons.Icons.ShowIconOnly = true;
  for (const TXLSCondFormat& F : {Bar, Plain, Scale, Icons}) S->AddCondFormat(F);
  W.Add(QStringLiteral("Second"));
  W.SetActiveSheet(S);
  W.SaveAs(Dir + QStringLiteral("/a.xlsx"));

  const auto R = TXLSWorkbook::Open(Dir + QStringLiteral("/a.xlsx"));
  EXPECT_TRUE(R->Losses().isEmpty()) << R->Losses().join(QStringLiteral(", ")).toStdString();
  ASSERT_EQ(R->Count(), 2);
  EXPECT_EQ(R->ActiveSheet()->Name(), S->Name());
  const TXLSWorksheet* T = R->Sheet(1);
  const TXLSCell* A = T->FindCell(1, 1);
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->Value.AsString(), QStringLiteral("styled"));
  EXPECT_TRUE(A->Italic && A->Underline && A->WrapText && !A->Bold);
  EXPECT_EQ(A->Borders, C.Borders);
  EXPECT_EQ(A->FontName, QStringLiteral("Arial"));
  EXPECT_EQ(A->FontSize, 14);
  EXPECT_EQ(A->FontColor, TColor(0x0000FF));
  EXPECT_EQ(A->FillColor, TColor(0xFF0000));
  EXPECT_EQ(A->VAlign, TXLSVAlign::Center);
  EXPECT_EQ(T->FindCell(2, 2)->NumberFormat, QStringLiteral("0.0%"));
  EXPECT_EQ(T->FindCell(3, 2)->Formula, QStringLiteral("=SUM(B2:B2)"));
  EXPECT_EQ(T->FindCell(4, 2)->NumberFormat, QStringLiteral("m/d/yy"));
  EXPECT_TRUE(T->FindCell(4, 2)->Value.IsDate());
  EXPECT_EQ(ReadWithOpenpyxl(Dir + QStringLiteral("/a.xlsx"))[QStringLiteral("sheets")][0][QStringLiteral("cells")]
                [QStringLiteral("B4")][QStringLiteral("f")],
            QJsonValue(QStringLiteral("mm-dd-yy")));  // openpyxl's name of built-in format 14
  EXPECT_EQ(T->FindCell(3, 2)->Value.AsDouble(), 0.5);
  EXPECT_NEAR(T->ColumnWidth(1), 30.5, 1.0 / 7);  // the file keeps whole pixels
  EXPECT_NEAR(T->ColumnWidth(2), 0.5, 1.0 / 12);
  EXPECT_EQ(T->RowHeight(2), 40);
  EXPECT_EQ(T->RowVAlign(3), TXLSVAlign::Top);
  EXPECT_EQ(T->PageSetup().PaperSize, 9);
  EXPECT_EQ(T->PageSetup().Orientation, 2);
  // The file orders them by their ranges: found by their first column.
  ASSERT_EQ(T->CondFormats().size(), 4u);
  auto At = [T](int Col) {
    for (const TXLSCondFormat& F : T->CondFormats())
      if (F.Col == Col) return F;
    ADD_FAILURE() << "no format in column " << Col;
    return TXLSCondFormat();
  };
  const TXLSCondFormat B = At(2);
  EXPECT_EQ(std::tie(B.Row, B.Col, B.RowCount, B.ColCount), std::make_tuple(2, 2, 3, 1));
  EXPECT_EQ(std::tie(B.Bar.MinValue, B.Bar.MaxValue, B.Bar.FillColor, B.Bar.BorderColor, B.Bar.ShowValue),
            std::make_tuple(1.0, 9.0, TColor(0x00FF00), TColor(0x0000FF), false));
  const TXLSCondFormat P = At(3);
  EXPECT_EQ(std::tie(P.Col, P.ColCount, P.Bar.MinValue, P.Bar.MaxValue, P.Bar.BorderColor, P.Bar.ShowValue),
            std::make_tuple(3, 2, 0.0, 0.0, TColor(clNone), true));
  const TXLSCondFormat S3 = At(1);
  const TColorScaleSetting& C3 = S3.Scale;
  EXPECT_EQ(S3.Kind, TXLSCondFormat::ColorScale);
  EXPECT_EQ(S3.Row, 5);
  EXPECT_EQ(std::tie(C3.UseMidValue, C3.MinValue, C3.MidValue, C3.MaxValue, C3.MinColor, C3.MidColor, C3.MaxColor),
            std::make_tuple(true, 1.0, 2.0, 3.0, TColor(0x0000FF), TColor(0x00FFFF), TColor(0x00FF00)));
  const TXLSCondFormat I = At(6);
  EXPECT_EQ(std::tie(I.Kind, I.Icons.IconSetType, I.Icons.ShowIconOnly),
            std::make_tuple(TXLSCondFormat::IconSet, 17, true));
  QDir(Dir).removeRecursively();
}

// Alignments, indents, turned and shrunk texts, the border of each side in
// every line style and colour, and font sizes between whole points are kept
// through a save and a read, each format on its own.
TEST(XlsModelRoundTrip, AlignmentsBordersAndFontSizesComeBackAsWritten) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  std::vector<TXLSCell> Formats;
  auto Add = [&Formats](const std::function<void(TXLSCell&)>& Set) {
    TXLSCell C;
    Set(C);
    Formats.push_back(C);
  };
  for (int H = int(TXLSHAlign::Left); H <= int(TXLSHAlign::Distributed); ++H)
    Add([H](TXLSCell& C) { C.HAlign = TXLSHAlign(H); });
  // (a bottom alignment is the file's default: it is written as none)
  for (TXLSVAlign V : {TXLSVAlign::Top, TXLSVAlign::Center, TXLSVAlign::Justify, TXLSVAlign::Distributed})
    Add([V](TXLSCell& C) { C.VAlign = V; });
  Add([](TXLSCell& C) { C.HAlign = TXLSHAlign::Left, C.Indent = 3; });
  Add([](TXLSCell& C) { C.HAlign = TXLSHAlign::Right, C.Indent = 1; });
  for (int R : {45, 90, -30, -90, 270}) Add([R](TXLSCell& C) { C.Rotation = R; });
  Add([](TXLSCell& C) { C.ShrinkToFit = true; });
  Add([](TXLSCell& C) { C.ReadingOrder = 2; });
  Add([](TXLSCell& C) { C.Strike = true, C.Script = 1; });
  Add([](TXLSCell& C) { C.Script = 2; });
  for (double Size : {10.5, 8.25, 72.0}) Add([Size](TXLSCell& C) { C.FontSize = Size; });
  // each line style on one side, the sides in turn, some in a colour
  for (int Style = xbsThin; Style <= xbsSlantDashDot; ++Style)
    Add([Style](TXLSCell& C) {
      C.Borders[size_t(Style % 4)] = {Style, Style % 3 == 0 ? TColor(0x0000FF) : clNone};
    });
  // black, which the writer takes for "no colour" unless told
  Add([](TXLSCell& C) { C.FontColor = C.FillColor = TColor(0), C.Borders[2] = {xbsThin, TColor(0)}; });
  Add([](TXLSCell& C) {
    C.Borders[0] = {xbsMedium, clNone}, C.Borders[3] = {xbsDouble, TColor(0x00FF00)};
    C.HAlign = TXLSHAlign::Center, C.VAlign = TXLSVAlign::Center, C.FontSize = 10.5;
  });
  TXLSWorkbook W;
  TXLSWorksheet* S = W.ActiveSheet();
  for (size_t I = 0; I < Formats.size(); ++I) {
    TXLSCell& C = S->Cell(int(I) + 1, 1);
    C = Formats[I];
    C.Value = Variant(QStringLiteral("x"));
  }
  // a centred column, with a cell of its own format and a plain one
  TXLSCell Centred;
  Centred.HAlign = TXLSHAlign::Center;
  S->SetColumnFormat(3, Centred);
  S->SetValue(1, 3, Variant(QStringLiteral("plain")));
  S->SetValue(2, 3, Variant(QStringLiteral("centred")));
  S->Cell(2, 3).HAlign = TXLSHAlign::Center;
  const String File = Dir.filePath(QStringLiteral("formats.xlsx"));
  W.SaveAs(File);
  const auto R = TXLSWorkbook::Open(File);
  EXPECT_TRUE(R->Losses().isEmpty()) << R->Losses().join(QStringLiteral(", ")).toStdString();
  for (size_t I = 0; I < Formats.size(); ++I) {
    SCOPED_TRACE(I + 1);
    const TXLSCell* A = R->Sheet(1)->FindCell(int(I) + 1, 1);
    ASSERT_NE(A, nullptr);
    const TXLSCell& E = Formats[I];
    EXPECT_EQ(A->HAlign, E.HAlign);
    EXPECT_EQ(A->VAlign, E.VAlign);
    EXPECT_EQ(A->Indent, E.Indent);
    EXPECT_EQ(A->Rotation, E.Rotation);
    EXPECT_EQ(A->ShrinkToFit, E.ShrinkToFit);
    EXPECT_EQ(A->ReadingOrder, E.ReadingOrder);
    EXPECT_EQ(A->Strike, E.Strike);
    EXPECT_EQ(A->Script, E.Script);
    EXPECT_EQ(A->FontSize, E.FontSize);
    EXPECT_EQ(A->Borders, E.Borders);
    EXPECT_EQ(A->FontColor, E.FontColor);
    EXPECT_EQ(A->FillColor, E.FillColor);
  }
  ASSERT_EQ(R->Sheet(1)->ColumnFormats().size(), 1u);
  EXPECT_EQ(R->Sheet(1)->ColumnFormats().at(3).HAlign, TXLSHAlign::Center);
  EXPECT_NEAR(R->Sheet(1)->ColumnWidth(3), 8.43, 0.01);  // the default width, which the file names
  EXPECT_EQ(R->Sheet(1)->FindCell(1, 3)->HAlign, TXLSHAlign::None);
  EXPECT_EQ(R->Sheet(1)->FindCell(2, 3)->HAlign, TXLSHAlign::Center);
  // And as another reader sees them.
  const QJsonObject Cells = Sheet0(ReadWithOpenpyxl(File))[QStringLiteral("cells")].toObject();
  auto Cell = [&Cells](const QString& Ref) { return Cells[Ref].toObject(); };
  EXPECT_EQ(Cell(QStringLiteral("A2"))[QStringLiteral("halign")], QJsonValue(QStringLiteral("center")));
  EXPECT_TRUE(Cell(QStringLiteral("C1"))[QStringLiteral("halign")].isNull());
  EXPECT_EQ(Cell(QStringLiteral("C2"))[QStringLiteral("halign")], QJsonValue(QStringLiteral("center")));
  EXPECT_EQ(Cell(QStringLiteral("A7"))[QStringLiteral("halign")], QJsonValue(QStringLiteral("distributed")));
  EXPECT_EQ(Cell(QStringLiteral("A12"))[QStringLiteral("indent")], QJsonValue(3));
  EXPECT_EQ(Cell(QStringLiteral("A16"))[QStringLiteral("rotation")], QJsonValue(120));  // 30 degrees down
  EXPECT_EQ(Cell(QStringLiteral("A19"))[QStringLiteral("shrink")], QJsonValue(true));
  EXPECT_EQ(Cell(QStringLiteral("A23"))[QStringLiteral("size")], QJsonValue(10.5));
  const QJsonArray Last = Cell(QStringLiteral("A%1").arg(Formats.size()))[QStringLiteral("borders")].toArray();
  EXPECT_EQ(Last[0].toArray()[0], QJsonValue(QStringLiteral("medium")));
  EXPECT_TRUE(Last[1].toArray()[0].isNull());
  EXPECT_EQ(Last[3].toArray(), QJsonArray({QStringLiteral("double"), QStringLiteral("FF00FF00")}));
}

// A workbook's default font and its sheets' default column widths and row
// heights come back as written, for default fonts of each kind of colour
// (the automatic one, a colour of its own, the theme's text colour) and the
// spreadsheet program's own; so do the fonts of cells that leave their font
// to the default, name another (the program's own among them) or a colour
// (the automatic one beside a default font of a colour of its own),
// a column formatted as a whole without a width of its own (as wide as the
// sheet's other columns), and a row of the program's default height in a
// sheet of another.
TEST(XlsModelRoundTrip, DefaultFontsWidthsAndHeightsComeBackAsWritten) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  struct Case {
    TXLSFont Font;
    const char* ColorKind;  // as openpyxl reads a cell's that leaves its colour to the default font
  };
  const Case Cases[] = {
      {{QStringLiteral("Arial"), 10, clNone}, "auto"},
      {{QStringLiteral("DejaVu Sans"), 10.5, TColor(0x996633)}, "FF336699"},
      {{QStringLiteral("Times New Roman"), 12, clWindowText}, "theme"},
      {TXLSFont(), "theme"},
  };
  const TXLSSheetDefaults Defaults[] = {{11.53515625, 0, 12.8, false}, {0, 10, 18, true}};
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Font.Name.toStdString());
    TXLSWorkbook W;
    W.DefaultFont() = K.Font;
    W.Add(QStringLiteral("Second"));
    for (int N = 1; N <= 2; ++N) {
      TXLSWorksheet* S = W.Sheet(N);
      S->Defaults() = Defaults[N - 1];
      for (int R = 1; R <= 6; ++R) S->SetValue(R, 1, Variant(QStringLiteral("x")));
      S->Cell(2, 1).Bold = true;
      S->Cell(3, 1).FontName = QStringLiteral("Calibri"), S->Cell(3, 1).FontSize = 11;  // the program's own font
      S->Cell(3, 1).FillColor = TColor(0x00FFFF);
      S->Cell(4, 1).FontColor = TColor(0x0000FF);
      S->Cell(5, 1).FillColor = TColor(0x800000);  // dark, and the default font's colour on it
      S->Cell(6, 1).FontName = QStringLiteral("Courier New");
      S->SetValue(5, 2, Variant(QStringLiteral("x")));
      S->Cell(5, 2).FontColor = clWindowText;  // the automatic colour, where the default has its own
      TXLSCell Centred;
      Centred.HAlign = TXLSHAlign::Center;
      S->SetColumnFormat(3, Centred);
      S->SetRowHeight(7, XLSDefaultRowHeight);
    }
    const String File = Dir.filePath(QStringLiteral("defaults.xlsx"));
    W.SaveAs(File);
    const auto R = TXLSWorkbook::Open(File);
    EXPECT_TRUE(R->Losses().isEmpty()) << R->Losses().join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(R->DefaultFont(), K.Font);
    const QJsonObject Book = ReadWithOpenpyxl(File);
    EXPECT_EQ(Book[QStringLiteral("font")].toArray(),
              QJsonArray({K.Font.Name, K.Font.Size,
                          K.Font.Color == clNone || K.Font.Color == clWindowText
                              ? QJsonValue(QLatin1String(K.ColorKind))
                              : QJsonValue(QStringLiteral("FF336699"))}));
    for (int N = 1; N <= 2; ++N) {
      SCOPED_TRACE(N);
      const TXLSWorksheet* S = R->Sheet(N);
      const TXLSSheetDefaults& D = S->Defaults();
      EXPECT_EQ(std::tie(D.ColumnWidth, D.BaseColumnWidth, D.RowHeight, D.RowHeightSet),
                std::tie(Defaults[N - 1].ColumnWidth, Defaults[N - 1].BaseColumnWidth, Defaults[N - 1].RowHeight,
                         Defaults[N - 1].RowHeightSet));
      EXPECT_NEAR(S->ColumnWidth(3), S->DefaultColumnWidth(), 1.0 / 7);
      EXPECT_EQ(S->RowHeight(7), XLSDefaultRowHeight);
      EXPECT_EQ(S->RowHeight(8), Defaults[N - 1].RowHeight);
      // (a plain cell takes a default font's colour of its own as its own)
      const TXLSCell* Plain = S->FindCell(1, 1);
      EXPECT_TRUE(Plain->FontName.isEmpty() && Plain->FontSize == 0 && !Plain->Bold);
      EXPECT_TRUE(S->FindCell(2, 1)->Bold);
      EXPECT_EQ(S->FindCell(2, 1)->FontName, String());
      const TXLSCell* Own = S->FindCell(3, 1);
      EXPECT_EQ(Own->FontName.isEmpty() ? K.Font.Name : Own->FontName, QStringLiteral("Calibri"));
      EXPECT_EQ(Own->FontSize > 0 ? Own->FontSize : K.Font.Size, 11);
      EXPECT_EQ(S->FindCell(4, 1)->FontColor, TColor(0x0000FF));
      // (as a plain cell, it takes a default font's colour of its own as its own)
      EXPECT_EQ(S->FindCell(5, 1)->FontColor, K.Font.OwnColor() ? K.Font.Color : clNone);
      EXPECT_EQ(S->FindCell(6, 1)->FontName, QStringLiteral("Courier New"));
      EXPECT_EQ(S->FindCell(6, 1)->FontSize, 0);
      const QJsonObject Sheet = Book[QStringLiteral("sheets")].toArray()[N - 1].toObject();
      for (const char* Ref : {"A1", "A2", "A5"}) {
        SCOPED_TRACE(Ref);
        EXPECT_EQ(SheetV(Sheet, Ref, "font"), QJsonValue(K.Font.Name));
        EXPECT_EQ(SheetV(Sheet, Ref, "size"), QJsonValue(K.Font.Size));
      }
      EXPECT_EQ(SheetV(Sheet, "A5", "colorkind"), QJsonValue(QLatin1String(K.ColorKind)));
      if (K.Font.OwnColor()) {
        EXPECT_EQ(S->FindCell(5, 2)->FontColor, clWindowText);
        EXPECT_EQ(SheetV(Sheet, "B5", "colorkind"), QJsonValue(QStringLiteral("auto")));
      }
      EXPECT_EQ(SheetV(Sheet, "A3", "font"), QJsonValue(QStringLiteral("Calibri")));
      EXPECT_EQ(SheetV(Sheet, "A3", "size"), QJsonValue(11));
      EXPECT_EQ(SheetV(Sheet, "A6", "size"), QJsonValue(K.Font.Size));
    }
  }
}

// Workbooks other programs wrote take rows and keep their page settings as
// they were, on every sheet: one LibreOffice saved (margins, paper, the first
// page's number, a header and a footer, and the page settings LibreOffice
// writes at the values a sheet has without them), one openpyxl wrote with
// margins of its own on two sheets.
TEST_F(XlsExisting, OtherProgramsWorkbooksKeepTheirPageSettings) {
  auto D = MakeTable({{"Item", ftWideString, 10}, {"Count", ftInteger}}, {{"ink", 7}});
  const String Made = Path("margins.xlsx");
  ASSERT_NO_FATAL_FAILURE(WriteWithOpenpyxl(
      Made, "ws.page_margins = PageMargins(left=1.25, top=1)\n"
            "o = wb.create_sheet('Other'); o.append(['kept'])\n"
            "o.page_margins = PageMargins(left=0.5, right=2, top=1.5, bottom=0.25, header=0.1, footer=0.6)"));
  struct Case {
    String File;
    QJsonArray Margins;  // of the first sheet, as written
  };
  const Case Cases[] = {
      {Copy("libreoffice.xlsx"), {0.7875, 0.7875, 1.05277777777778, 1.05277777777778, 0.7875, 0.7875}},
      {Made, {1.25, 0.75, 1, 1, 0.5, 0.5}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File.toStdString());
    const QJsonObject Before = ReadWithOpenpyxl(C.File);
    const QJsonObject Page = Sheet0(Before)[QStringLiteral("page")].toObject();
    EXPECT_EQ(Page[QStringLiteral("margins")].toArray(), C.Margins);
    X->SetExportFile(C.File);
    X->SetStartRow(1);
    X->SetOptions({xleAddToExistingRows});
    ASSERT_TRUE(X->ExportDBTable(D.get()));
    const QJsonObject After = ReadWithOpenpyxl(C.File);
    EXPECT_EQ(SheetV(Sheet0(After), "A4"), QJsonValue(QStringLiteral("ink")));
    const QJsonArray Was = Before[QStringLiteral("sheets")].toArray(), Is = After[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(Is.size(), Was.size());
    for (qsizetype I = 0; I < Was.size(); ++I) {
      const QJsonObject Page = Is[I].toObject()[QStringLiteral("page")].toObject();
      EXPECT_EQ(Page, Was[I].toObject()[QStringLiteral("page")].toObject()) << QJsonDocument(Page).toJson().toStdString();
    }
  }
}

// A workbook LibreOffice saved with the cell formats people use (alignments,
// an indent, borders on some sides and of several styles, a 10.5 point font,
// turned and shrunk texts, a centred column) on two sheets takes rows, and
// every cell and column of every sheet keeps its format, as another reader
// sees it.
TEST_F(XlsExisting, LibreOfficeCellFormatsAreKeptWhenRowsAreAdded) {
  auto D = MakeTable({{"Item", ftWideString, 10}, {"Price", ftFloat}}, {{"nib", 0.75}});
  const String File = Copy("libreoffice_formats.xlsx");
  const QJsonObject Before = ReadWithOpenpyxl(File);
  X->SetExportFile(File);
  X->SetStartRow(1);
  X->SetOptions({xleAddToExistingRows});
  ASSERT_TRUE(X->ExportDBTable(D.get()));
  const QJsonObject After = ReadWithOpenpyxl(File);
  const QJsonObject S = Sheet0(After);
  EXPECT_EQ(SheetV(S, "A4"), QJsonValue(QStringLiteral("nib")));
  EXPECT_EQ(SheetV(S, "B4"), QJsonValue(0.75));
  // what the fixture holds, as LibreOffice wrote it
  struct Case {
    const char* Ref;
    const char* Key;
    QJsonValue Value;
  };
  const Case Cases[] = {
      {"A1", "halign", QStringLiteral("center")},
      {"A1", "valign", QStringLiteral("center")},
      {"B1", "halign", QStringLiteral("right")},
      {"C1", "rotation", 45},
      {"A2", "indent", 2},
      {"B2", "borders", QJsonArray({QJsonArray({QJsonValue(), QJsonValue()}), QJsonArray({QJsonValue(), QJsonValue()}),
                                    QJsonArray({QJsonValue(), QJsonValue()}), QJsonArray({QStringLiteral("thin"), QJsonValue()})})},
      {"C2", "shrink", true},
      {"A3", "size", 10.5},
      {"B3", "borders", QJsonArray({QJsonArray({QStringLiteral("medium"), QJsonValue()}),
                                    QJsonArray({QStringLiteral("medium"), QJsonValue()}),
                                    QJsonArray({QStringLiteral("medium"), QJsonValue()}),
                                    QJsonArray({QStringLiteral("medium"), QJsonValue()})})},
      {"C3", "borders", QJsonArray({QJsonArray({QStringLiteral("double"), QStringLiteral("FF0000FF")}),
                                    QJsonArray({QJsonValue(), QJsonValue()}),
                                    QJsonArray({QStringLiteral("dashed"), QStringLiteral("FFFF0000")}),
                                    QJsonArray({QJsonValue(), QJsonValue()})})},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Ref) + " " + C.Key);
    EXPECT_EQ(SheetV(Sheet0(Before), C.Ref, C.Key), C.Value);
    EXPECT_EQ(SheetV(S, C.Ref, C.Key), C.Value);
  }
  // Every cell of every sheet as it was, but for the rows added.
  const QJsonArray Was = Before[QStringLiteral("sheets")].toArray(), Is = After[QStringLiteral("sheets")].toArray();
  ASSERT_EQ(Is.size(), 2);
  for (qsizetype I = 0; I < Was.size(); ++I) ExpectCellsAsTheyWere(Was[I].toObject(), Is[I].toObject());
  EXPECT_EQ(SheetV(Is[1].toObject(), "A1", "halign"), QJsonValue(QStringLiteral("justify")));
  EXPECT_EQ(SheetV(Is[1].toObject(), "A2", "halign"), QJsonValue(QStringLiteral("distributed")));
  // a column formatted as a whole stays so
  const QJsonObject Centred{{QStringLiteral("D"), QStringLiteral("center")}};
  EXPECT_EQ(Was[1].toObject()[QStringLiteral("colalign")].toObject(), Centred);
  EXPECT_EQ(Is[1].toObject()[QStringLiteral("colalign")].toObject(), Centred);
}

// Workbooks LibreOffice saved in three locales, with their default fonts
// (Arial, or DejaVu Sans in Japanese, at 10 points in the automatic colour),
// default column widths (11.5 or 10.1 characters) and row heights (12.8
// points), take a bold title row and a record, and keep their defaults on
// every sheet as openpyxl and LibreOffice read them: the cells they held
// look as they did (the automatic colour of a text on a dark fill too), the
// columns without a width of their own keep the default width, and the
// rows added show the default font.
TEST_F(XlsExisting, LibreOfficeDefaultsAreKeptWhenRowsAreAdded) {
  auto D = MakeTable({{"Item", ftWideString, 10}, {"Price", ftFloat}}, {{"nib", 0.75}});
  struct Case {
    const char* Name;  // of the fixture libreoffice_defaults_<Name>.xlsx
    QJsonArray Font, Defaults;
  };
  const Case Cases[] = {
      {"de", {QStringLiteral("Arial"), 10, QStringLiteral("auto")}, {8, 11.53515625, 12.8}},
      {"fr", {QStringLiteral("Arial"), 10, QStringLiteral("auto")}, {8, 11.53515625, 12.8}},
      {"ja", {QStringLiteral("DejaVu Sans"), 10, QStringLiteral("auto")}, {8, 10.08203125, 12.8}},
  };
  QStringList Files;  // each fixture as it was and with the rows added, for LibreOffice
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const String Name = QStringLiteral("libreoffice_defaults_%1.xlsx").arg(QLatin1String(C.Name));
    const String File = Copy(Name.toLatin1().constData());
    const String Was = Path(QStringLiteral("was_%1.xlsx").arg(QLatin1String(C.Name)));
    QFile::remove(Was);
    ASSERT_TRUE(QFile::copy(File, Was));
    Files << Was << File;
    const QJsonObject Before = ReadWithOpenpyxl(File);
    X->SetExportFile(File);
    X->SetStartRow(1);
    X->SetOptions({xleAddToExistingRows, xleExportTitles, xleBoldTitles});
    ASSERT_TRUE(X->ExportDBTable(D.get()));
    const QJsonObject After = ReadWithOpenpyxl(File);
    EXPECT_EQ(Before[QStringLiteral("font")].toArray(), C.Font);
    EXPECT_EQ(After[QStringLiteral("font")].toArray(), C.Font);
    const QJsonArray WasSheets = Before[QStringLiteral("sheets")].toArray();
    const QJsonArray IsSheets = After[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(IsSheets.size(), 2);
    for (qsizetype I = 0; I < WasSheets.size(); ++I) {
      const QJsonObject Was = WasSheets[I].toObject(), Is = IsSheets[I].toObject();
      SCOPED_TRACE(Is[QStringLiteral("name")].toString().toStdString());
      EXPECT_EQ(Was[QStringLiteral("defaults")].toArray(), C.Defaults);
      EXPECT_EQ(Is[QStringLiteral("defaults")].toArray(), C.Defaults);
      // the file keeps whole pixels of the columns' own widths
      const QJsonObject WasWidths = Was[QStringLiteral("widths")].toObject();
      ASSERT_EQ(Is[QStringLiteral("widths")].toObject().keys(), WasWidths.keys());
      for (auto It = WasWidths.begin(); It != WasWidths.end(); ++It)
        EXPECT_NEAR(Is[QStringLiteral("widths")][It.key()].toDouble(), It.value().toDouble(), 1.0 / 7) << It.key().toStdString();
      ExpectCellsAsTheyWere(Was, Is);
    }
    // what the fixture holds
    const QJsonObject S = Sheet0(After);
    EXPECT_EQ(SheetV(S, "C2", "fill"), QJsonValue(QStringLiteral("FF000080")));
    EXPECT_EQ(SheetV(S, "C2", "colorkind"), QJsonValue(QStringLiteral("auto")));
    EXPECT_EQ(SheetV(S, "B3", "color"), QJsonValue(QStringLiteral("FFFF0000")));
    EXPECT_EQ(SheetV(S, "A2", "halign"), QJsonValue(QStringLiteral("right")));
    EXPECT_GT(SheetV(S, "A2", "indent").toDouble(), 0);
    // the rows added: a bold title in the default font, a record in it
    EXPECT_EQ(SheetV(S, "A4"), QJsonValue(QStringLiteral("Item")));
    EXPECT_TRUE(SheetV(S, "A4", "b").toBool());
    EXPECT_EQ(SheetV(S, "B5"), QJsonValue(0.75));
    for (const char* Ref : {"A4", "A5", "B5"}) {
      SCOPED_TRACE(Ref);
      EXPECT_EQ(SheetV(S, Ref, "font"), C.Font[0]);
      EXPECT_EQ(SheetV(S, Ref, "size"), C.Font[1]);
      EXPECT_EQ(SheetV(S, Ref, "colorkind"), C.Font[2]);
    }
  }

  // Written over, a sheet keeps its defaults, and its rows lose the heights
  // fitted to the cells that were there (12.8, and 15 for a 12 point font).
  {
    const String File = Path(QStringLiteral("over.xlsx"));
    QFile::remove(File);
    ASSERT_TRUE(QFile::copy(Path(QStringLiteral("was_de.xlsx")), File));
    EXPECT_EQ(Sheet0(ReadWithOpenpyxl(File))[QStringLiteral("heights")],
              QJsonObject({{QStringLiteral("1"), 12.8}, {QStringLiteral("2"), 12.8}, {QStringLiteral("3"), 15}}));
    X->SetExportFile(File);
    X->SetStartRow(1);
    X->SetOptions({xleExportTitles});
    ASSERT_TRUE(X->ExportDBTable(D.get()));
    const QJsonObject S = Sheet0(ReadWithOpenpyxl(File));
    EXPECT_EQ(SheetV(S, "A2"), QJsonValue(QStringLiteral("nib")));
    EXPECT_EQ(S[QStringLiteral("defaults")].toArray(), Cases[0].Defaults);
    EXPECT_EQ(S[QStringLiteral("heights")], QJsonObject());
  }

  // As LibreOffice shows them: the cells, columns and rows that were there,
  // as they were; the rows added in the default font.
  const QJsonObject Looks = ReadWithLibreOffice(Files, Path(QStringLiteral("lo")));
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QJsonArray Was = Looks[QStringLiteral("was_%1").arg(QLatin1String(C.Name))].toArray();
    const QJsonArray Is = Looks[QStringLiteral("libreoffice_defaults_%1").arg(QLatin1String(C.Name))].toArray();
    ASSERT_EQ(Was.size(), 2);
    ASSERT_EQ(Is.size(), 2);
    for (qsizetype I = 0; I < Was.size(); ++I) {
      const QJsonObject W = Was[I].toObject(), S = Is[I].toObject();
      SCOPED_TRACE(W[QStringLiteral("name")].toString().toStdString());
      // widths and heights in inches, to a pixel at 96 to the inch (the file
      // keeps whole pixels of widths; LibreOffice shows the heights of a
      // workbook it did not write in whole pixels)
      auto Near = [](const QJsonValue& Is, const QJsonValue& Was, const char* What, const String& Which) {
        EXPECT_NEAR(Is.toString().chopped(2).toDouble(), Was.toString().chopped(2).toDouble(), 1.0 / 96)
            << What << " " << Which.toStdString() << ": " << Is.toString().toStdString() << " was "
            << Was.toString().toStdString();
      };
      const QJsonArray WasCols = W[QStringLiteral("cols")].toArray(), IsCols = S[QStringLiteral("cols")].toArray();
      ASSERT_EQ(IsCols.size(), WasCols.size());
      for (qsizetype K = 0; K < WasCols.size(); ++K) Near(IsCols[K], WasCols[K], "column", QString::number(K + 1));
      const QJsonObject WasRows = W[QStringLiteral("rows")].toObject(), IsRows = S[QStringLiteral("rows")].toObject();
      for (const char* Row : {"1", "2", "3", "20"})
        if (WasRows.contains(QLatin1String(Row)))  // (LibreOffice lists no rows after a sheet's last one)
          Near(IsRows[QLatin1String(Row)], WasRows[QLatin1String(Row)], "row", QLatin1String(Row));
      ExpectCellsAsTheyWere(W, S);
    }
    const QJsonObject Cells = Is[0].toObject()[QStringLiteral("cells")].toObject();
    for (const char* Ref : {"A4", "A5", "B5"}) {
      const QJsonObject Added = Cells[QLatin1String(Ref)].toObject();
      SCOPED_TRACE(Ref);
      EXPECT_EQ(Added[QStringLiteral("style:font-name")].toString(), C.Font[0].toString());
      EXPECT_EQ(Added[QStringLiteral("fo:font-size")].toString(), QStringLiteral("%1pt").arg(C.Font[1].toInt()));
      EXPECT_EQ(Added[QStringLiteral("color")].toString(), QStringLiteral("auto"));
    }
    EXPECT_EQ(Cells[QStringLiteral("A4")].toObject()[QStringLiteral("fo:font-weight")].toString(), QStringLiteral("bold"));
  }
}

// A workbook openpyxl wrote with a default font of a colour of its own,
// holding a cell of the automatic colour and one of another colour, takes a
// bold title row and a record: the cells added show the default font in its
// colour, those with a number format as well as the plain ones, and the cells
// that were there keep theirs, the automatic colour too.
TEST_F(XlsExisting, AddedCellsShowTheDefaultFontsOwnColour) {
  const String File = Path(QStringLiteral("coloured.xlsx"));
  WriteWithOpenpyxl(File,
                    "from openpyxl.styles.colors import Color\n"
                    "from openpyxl.utils.indexed_list import IndexedList\n"
                    "wb._fonts = IndexedList([Font(name='Arial', sz=10, color='FF336699')])\n"
                    "ws['C1'] = 'auto'; ws['C1'].font = Font(name='Arial', sz=10, color=Color(auto=True))\n"
                    "ws['C2'] = 'own'; ws['C2'].font = Font(name='Arial', sz=10, color='FFFF0000')");
  const QJsonObject Before = Sheet0(ReadWithOpenpyxl(File));
  ASSERT_EQ(SheetV(Before, "C1", "colorkind"), QJsonValue(QStringLiteral("auto")));
  auto D = MakeTable({{"Item", ftWideString, 10}, {"Price", ftFloat}, {"Day", ftDate}},
                     {{"nib", 0.75, Variant::FromDateTime(ExportDay(2024, 5, 17))}});
  static_cast<TNumericField*>(D->FieldByName(QStringLiteral("Price")))->SetDisplayFormat(QStringLiteral("0.00"));
  X->SetExportFile(File);
  X->SetStartRow(1);
  X->SetOptions({xleAddToExistingRows, xleExportTitles, xleBoldTitles, xleSetCellFormat});
  ASSERT_TRUE(X->ExportDBTable(D.get()));
  const QJsonObject Book = ReadWithOpenpyxl(File);
  EXPECT_EQ(Book[QStringLiteral("font")].toArray(),
            QJsonArray({QStringLiteral("Arial"), 10, QStringLiteral("FF336699")}));
  const QJsonObject S = Sheet0(Book);
  ExpectCellsAsTheyWere(Before, S);
  EXPECT_EQ(SheetV(S, "C1", "colorkind"), QJsonValue(QStringLiteral("auto")));
  EXPECT_EQ(SheetV(S, "C2", "colorkind"), QJsonValue(QStringLiteral("FFFF0000")));
  EXPECT_EQ(SheetV(S, "A5"), QJsonValue(QStringLiteral("nib")));
  EXPECT_TRUE(SheetV(S, "A4", "b").toBool());
  EXPECT_EQ(SheetV(S, "B5", "f"), QJsonValue(QStringLiteral("0.00")));
  EXPECT_TRUE(SheetV(S, "C5", "f").toString().contains(QStringLiteral("yy")));
  // the bold titles, the plain text, the price and the day with their number formats
  for (const char* Ref : {"A4", "B4", "C4", "A5", "B5", "C5"}) {
    SCOPED_TRACE(Ref);
    EXPECT_EQ(SheetV(S, Ref, "font"), QJsonValue(QStringLiteral("Arial")));
    EXPECT_EQ(SheetV(S, Ref, "size"), QJsonValue(10));
    EXPECT_EQ(SheetV(S, Ref, "colorkind"), QJsonValue(QStringLiteral("FF336699")));
  }
}

// A format the workbook cannot keep still stops the export, naming the format,
// the cell and the sheet, and the file stays as it was: a diagonal border in
// a workbook openpyxl wrote; in one LibreOffice saved, a centred text with an
// indent (which would be aligned left) and a wrapped text that is also shrunk
// (which would no longer be shrunk).
TEST_F(XlsExisting, AFormatThatCannotBeKeptIsNamedWithItsCell) {
  auto D = MakeTable({{"Item", ftWideString, 10}}, {{"ink"}});
  const String Diagonal = Path(QStringLiteral("diagonal.xlsx"));
  ASSERT_NO_FATAL_FAILURE(WriteWithOpenpyxl(
      Diagonal, "ws['B1'].alignment = Alignment(horizontal='right')\n"
                "o = wb.create_sheet('Notes'); o['D7'] = 'x'; o['D7'].border = Border(diagonal=Side(style='thin'), diagonalUp=True)"));
  struct Case {
    String File;
    QStringList Named;
  };
  const Case Cases[] = {
      {Diagonal, {QStringLiteral("cell formats (a diagonal border in cell D7 of sheet \"Notes\")")}},
      {Copy("libreoffice_unkept.xlsx"),
       {QStringLiteral("cell formats (an indent with the horizontal alignment \"center\" in cell B2 of sheet \"Notes\")"),
        QStringLiteral("cell formats (a shrunk text that is also wrapped in cell C3 of sheet \"Notes\")")}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File.toStdString());
    const QByteArray Before = Bytes(C.File);
    X->SetExportFile(C.File);
    X->SetOptions({xleAddToExistingRows});
    QStringList Texts;
    ExpectErrorDialog(&Texts);
    EXPECT_FALSE(X->ExportDBTable(D.get()));
    ASSERT_EQ(Texts.size(), 2);
    for (const String& Named : C.Named) EXPECT_TRUE(Texts[1].contains(Named)) << Texts[1].toStdString();
    EXPECT_EQ(Bytes(C.File), Before);
  }
}

// What a workbook holds beyond what the model keeps is named, so that saving
// over it is refused; what the model keeps is not.
TEST_F(XlsExisting, WhatIsNotKeptIsNamed) {
  struct Case {
    const char* Python;  // on the sheet ws of workbook wb
    const char* Named;   // empty: nothing is lost
  };
  const Case Cases[] = {
      {"ws.freeze_panes = 'B2'; ws.column_dimensions['A'].width = 20; ws['A1'].font = Font(bold=True, color='FF0000')",
       ""},
      // alignments, indents, turned texts, borders of some sides, fractional font sizes are kept
      {"ws['A1'].alignment = Alignment(horizontal='center', vertical='justify', textRotation=135); "
       "ws['A2'].alignment = Alignment(horizontal='distributed', indent=2)",
       ""},
      // but for indents of texts neither left, right nor distributed, and shrunk texts wrapped or filled
      {"ws['A2'].alignment = Alignment(horizontal='center', vertical='top', indent=1)",
       "cell formats (an indent with the horizontal alignment \"center\" in cell A2 of sheet \"Sheet\")"},
      {"ws['B1'].alignment = Alignment(indent=1)", "cell formats (an indent with the horizontal alignment \"general\" in cell B1"},
      {"ws['A3'].alignment = Alignment(wrap_text=True, shrink_to_fit=True)",
       "cell formats (a shrunk text that is also wrapped in cell A3"},
      {"ws['A3'].alignment = Alignment(horizontal='fill', shrink_to_fit=True)",
       "cell formats (a shrunk text with the horizontal alignment \"fill\" in cell A3"},
      {"ws['A1'].border = Border(left=Side(style='thick'), bottom=Side(style='mediumDashDot', color='00FF00'))", ""},
      {"ws['B2'].font = Font(size=10.5, name='Arial'); ws['B3'].alignment = Alignment(shrink_to_fit=True)", ""},
      // a format beyond them is named with the first cell holding it
      {"d = Border(diagonal=Side(style='thin'), diagonalUp=True); ws['B2'].border = d; ws['A3'].border = d",
       "cell formats (a diagonal border in cell B2 of sheet \"Sheet\")"},
      {"o = wb.create_sheet('Other'); o['C4'] = 'x'; o['C4'].font = Font(outline=True)",
       "cell formats (the font effect \"outline\" in cell C4 of sheet \"Other\")"},
      {"from openpyxl.styles import PatternFill\nws['A2'].fill = PatternFill('darkGrid', fgColor='FF0000')",
       "cell formats (a patterned fill in cell A2"},
      {"ws.column_dimensions['C'].alignment = Alignment(horizontal='right')", ""},
      {"ws.column_dimensions['C'].border = Border(diagonal=Side(style='thin'), diagonalDown=True)",
       "cell formats (a diagonal border in column C of sheet \"Sheet\")"},
      {"ws['A2'].alignment = Alignment(justifyLastLine=True)",
       "cell formats (the alignment setting \"justifyLastLine\" in cell A2"},
      {"ws['A2'].font = Font(vertAlign='superscript', strike=True); ws['A3'].font = Font(vertAlign='subscript')", ""},
      {"ws['A2'].font = Font(u='double')", "cell formats (a double underline in cell A2"},
      {"from openpyxl.styles import Protection\nws['A1'].protection = Protection(locked=False)",
       "cell formats (cell protection in cell A1"},
      {"ws.row_dimensions[2].hidden = True", "hidden or grouped rows (row 2 of sheet \"Sheet\")"},
      {"ws.sheet_view.showGridLines = False", "sheet view settings (sheet \"Sheet\")"},
      {"ws.sheet_view.showZeros = False", "sheet view settings"},
      {"ws.sheet_view.showRowColHeaders = False", "sheet view settings"},
      {"ws.sheet_view.showFormulas = True", "sheet view settings"},
      // where the sheet is scrolled to and its other zooms are no part of its look
      {"ws.sheet_view.topLeftCell = 'B3'; ws.sheet_view.zoomScaleNormal = 120", ""},
      // the default column width and row height are kept; rows hidden by default are named
      {"ws.sheet_format.defaultColWidth = 12.5; ws.sheet_format.baseColWidth = 10; "
       "ws.sheet_format.defaultRowHeight = 18; ws.sheet_format.customHeight = True",
       ""},
      {"ws.sheet_format.zeroHeight = True", "hidden or grouped rows"},
      {"ws['A1'].hyperlink = 'https://example.org'", "hyperlinks (cell A1 of sheet \"Sheet\")"},
      {"ws.conditional_formatting.add('B1:B3', CellIsRule(operator='equal', formula=['1'], font=Font(bold=True)))",
       "conditional formats (cells B1:B3 of sheet \"Sheet\")"},
      {"ws.sheet_properties.tabColor = 'FF0000'", "tab colours (sheet \"Sheet\")"},
      {"ws['C1'] = '=B1*2'", ""},
      {"ws['C1'] = '=B1*2'; ws.formula_attributes['C1'] = {'t': 'array', 'ref': 'C1'}",
       "shared or array formulas (cell C1 of sheet \"Sheet\")"},
      {"wb.create_sheet('Hidden').sheet_state = 'hidden'", "hidden sheets (sheet \"Hidden\")"},
      // each with the first place holding it, on whichever sheet
      {"from openpyxl.comments import Comment\nws['B3'].comment = Comment('a note', 'someone')",
       "comments (cell B3 of sheet \"Sheet\")"},
      {"from openpyxl.worksheet.datavalidation import DataValidation\n"
       "o = wb.create_sheet('Other'); v = DataValidation(type='whole'); o.add_data_validation(v); v.add('B2:B3')",
       "data validation (cells B2:B3 of sheet \"Other\")"},
      {"from openpyxl.worksheet.table import Table\nws.add_table(Table(displayName='Items', ref='A1:B3'))",
       "tables (cells A1:B3 of sheet \"Sheet\")"},
      {"from openpyxl.workbook.defined_name import DefinedName\n"
       "wb.defined_names.append(DefinedName('Total', attr_text='Sheet!$B$1:$B$3'))",
       "named ranges (\"Total\")"},
      {"ws.print_area = 'A1:B2'", "print areas and titles (sheet \"Sheet\")"},
      // page settings: margins, the first page's number, a header and a footer
      // of every page are kept; values a sheet has without them are no settings
      {"ws.page_margins = PageMargins(left=1.25, top=1); ws.page_setup.firstPageNumber = 3; "
       "ws.page_setup.useFirstPageNumber = True; ws.oddHeader.center.text = '&A'; ws.oddFooter.right.text = 'p. &P'",
       ""},
      {"ws.print_options.gridLinesSet = True; ws.page_setup.pageOrder = 'downThenOver'; ws.page_setup.copies = 1; "
       "ws.page_setup.blackAndWhite = False; ws.page_setup.cellComments = 'none'",
       ""},
      {"ws.print_options.gridLines = True", "page settings"},
      {"ws.print_options.horizontalCentered = True", "page settings"},
      {"ws.page_setup.pageOrder = 'overThenDown'", "page settings"},
      {"ws.page_setup.copies = 2", "page settings"},
      {"ws.page_margins = PageMargins(header=0)", "page settings"},
      {"ws.oddHeader.center.text = 'odd'; ws.evenHeader.center.text = 'even'; ws.HeaderFooter.differentOddEven = True",
       "headers and footers"},
      {"ws.firstFooter.center.text = 'first'; ws.HeaderFooter.differentFirst = True", "headers and footers"},
      {"ws.oddHeader.left.text = 'x' * 300", "headers and footers"},
  };
  int N = 0;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Python);
    const String File = Path(QStringLiteral("w%1.xlsx").arg(++N));
    ASSERT_NO_FATAL_FAILURE(WriteWithOpenpyxl(File, C.Python));
    const QStringList Losses = TXLSWorkbook::Open(File)->Losses();
    const String Named = QString::fromLatin1(C.Named);
    if (!Named.isEmpty()) {
      EXPECT_TRUE(std::any_of(Losses.begin(), Losses.end(), [&Named](const String& L) { return L.startsWith(Named); }))
          << Losses.join(u',').toStdString();
    } else {
      EXPECT_TRUE(Losses.isEmpty()) << Losses.join(u',').toStdString();
    }
  }
}

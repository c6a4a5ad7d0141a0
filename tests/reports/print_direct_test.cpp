// The direct print: the page engine's metrics and page breaks, the dialog's
// information and options, the rows of each source in preview bitmaps, a
// printout read back from PDF, and the preview window.
#include "PrintDirectFixture.h"

#include "ComCtrls.h"
#include "Printers.h"
#include "ReportDialogEntries.h"
#include "TreeNodes.h"
#include "vDBExport.h"
#include "vDBPrintDirect.h"
#include "vDBPrintDirectPreview.h"
#include "vDBRecView.h"
#include "vDBPrintSource.h"
#include "vStringGridEd.h"
#include "vHTMLLabel.h"
#include "vdlg.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// A page size in millimetres.
QPageSize PageMM(double W, double H) { return QPageSize(QSizeF(W, H), QPageSize::Millimeter); }

// Helpers shared by the direct-print tests. NewForm builds a form the way the dialog sets one up,
// MakeBig loads a large table into Q, and the pixel helpers measure ink in preview bitmaps, so
// layouts are checked by where ink falls rather than by comparing whole images.
class PrintDirectTest : public PrintDirectFixture {
protected:
  PrintDirectTest() : PrintDirectFixture(300) {}
  // A form on the goods grid (or another source), as the dialog sets it up,
  // without showing it.
  TvDBPrintDirectForm* NewForm(TSourceType Kind = stGrid, TComponent* Source = nullptr) {
    // The form is owned by Form, and each test releases it with Free when done.
    auto* F = new TvDBPrintDirectForm(Form);
    F->SourceType = Kind;
    // Every kind of source still gets Q as its dataset; only the source member set below differs
    // from kind to kind.
    F->Dataset = Q;
    F->chPrintFooter->SetChecked(true);
    F->FontDlg->Font()->SetName(QStringLiteral("DejaVu Sans"));
    F->FontDlg->Font()->SetSize(8);
    if (Kind == stGrid) {
      // With no Source the fixture's Grid is printed; a given Source is cast unchecked, so it must
      // really be a TCustomDBGrid.
      F->OrigGr = Source ? static_cast<TCustomDBGrid*>(Source) : Grid;
      // A hidden grid parented to Form receives the copied columns; CopySourceGridColumns runs
      // only after both OrigGr and DBGrid are set.
      F->DBGrid = new TvDBGrid(F);
      F->DBGrid->SetVisible(false);
      F->DBGrid->SetParent(Form);
      F->CopySourceGridColumns();
    } else if (Kind == stRecView) {
      F->RecView = static_cast<TvDBRecView*>(Source);
    } else if (Kind == stTreeView) {
      F->TreeView = static_cast<TTreeView*>(Source);
    } else if (Kind == stStringGrid) {
      F->StringGrid = static_cast<TvStringGridEd*>(Source);
    }
    // FormShow, then FormActivate, in the order a shown dialog gets them, so the options and info
    // labels are filled before any test reads them.
    F->FormShow(F);
    F->FormActivate(F);
    return F;
  }
  // Fills the Big table with N records: ID, Name "RecNNNN", Amount = ID / 2.
  void MakeBig(int N) {
    Con->Execute(QStringLiteral("CREATE TABLE Big(ID INTEGER PRIMARY KEY, Name TEXT(20), Amount DOUBLE);"
                                "WITH RECURSIVE C(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM C WHERE I < %1) "
                                "INSERT INTO Big SELECT I, printf('Rec%04d', I), I / 2.0 FROM C;")
                     .arg(N));
    // Q is closed and reopened on the new table so that a form built afterwards walks Big's
    // records in ID order.
    Q->Close();
    Q->SQL()->SetText(QStringLiteral("SELECT * FROM Big ORDER BY ID"));
    Q->Open();
  }
  // A pixel counts as ink when its gray level is below 128, the lower half of the 0..255 range.
  static bool Dark(const QImage& Img, int X, int Y) { return qGray(Img.pixel(X, Y)) < 128; }
  static int DarkInRect(const QImage& Img, const QRect& R) {
    int N = 0;
    // Clipping to the image lets callers pass rectangles that reach past the bitmap's edges, such
    // as a footer band near the page bottom.
    const QRect C = R.intersected(Img.rect());
    for (int Y = C.top(); Y <= C.bottom(); ++Y)
      for (int X = C.left(); X <= C.right(); ++X) N += Dark(Img, X, Y);
    return N;
  }
  // The tops of the runs of rows that hold a rule (Rules: dark over half the
  // width) or any ink (text rows).
  static std::vector<int> Bands(const QImage& Img, bool Rules) {
    std::vector<int> Tops;
    bool In = false;
    for (int Y = 0; Y < Img.height(); ++Y) {
      const int N = DarkInRect(Img, QRect(0, Y, Img.width(), 1));
      // A rule row needs ink across more than half the width, for example over 800 of 1600 pixels;
      // a text row needs just one dark pixel.
      const bool Hit = Rules ? N > Img.width() / 2 : N > 0;
      // Only the first row of each run is recorded, so a rule two pixels thick counts once and a
      // text line counts once.
      if (Hit && !In) Tops.push_back(Y);
      In = Hit;
    }
    return Tops;
  }
  static void ExpectBandsWithin(const std::vector<int>& A, const std::vector<int>& B, int Tolerance) {
    // The band counts must match before positions are compared pairwise; each pair may differ by
    // at most Tolerance pixels.
    ASSERT_EQ(A.size(), B.size());
    for (size_t I = 0; I < A.size(); ++I) EXPECT_LE(std::abs(A[I] - B[I]), Tolerance) << I;
  }
};

// ---- the page engine ----

TEST_F(PrintDirectTest, PageMetricsFollowResolutionMarginsAndPreviewScale) {
  // Each case sets the printer's resolution and paper, then checks the engine's metrics. The
  // expected values fit mmx as dots per millimetre rounded (600 / 25.4 ≈ 23.6 gives 24) and a
  // margin of 20 × mmx: 480 at 600 dpi, 240 at 300 dpi.
  struct TCase {
    const char* Name;
    int Dpi;
    QPageSize Size;
    bool Preview;
    int Mmx, Hmargin;          // printer pixels
    double Scale;              // printer pixels per preview pixel
    int BitmapWidth;           // preview only
  };
  // A4 at 600 dpi is 210 × 600 / 25.4 ≈ 4961 pixels wide, drawn into a 1600-pixel bitmap, so one
  // preview pixel stands for about 3.1 printer pixels. A printed run, or a page narrow enough to
  // preview at full size, has scale 1, and its bitmap then has the page's own width (BitmapWidth
  // 0).
  const TCase Cases[] = {
      {"600 dpi A4 printed", 600, QPageSize(QPageSize::A4), false, 24, 480, 1.0, 0},
      {"600 dpi A4 previewed", 600, QPageSize(QPageSize::A4), true, 24, 480, 4961 / 1600.0, 1600},
      {"narrow page previewed at scale 1", 300, PageMM(100, 150), true, 12, 240, 1.0, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Printer()->SetResolution(C.Dpi);
    Printer()->SetPageSize(C.Size);
    TvDBPrintDirectForm* F = NewForm();
    F->IsPreview = C.Preview;
    // IsPreview is set and the same flag is passed to BeginPrintPages, as every test here does.
    F->BeginPrintPages(C.Preview);
    EXPECT_EQ(F->PgProps.ppix, C.Dpi);
    EXPECT_EQ(F->PgProps.mmx, C.Mmx);
    EXPECT_EQ(F->PgProps.Hmargin, C.Hmargin);
    // Vmargin is checked against the same expected value as Hmargin: both margins are equal on
    // these pages.
    EXPECT_EQ(F->PgProps.Vmargin, C.Hmargin);
    EXPECT_NEAR(F->PreviewScale(), C.Scale, 0.001);
    if (C.Preview) {
      ASSERT_EQ(F->PreviewBmpList.size(), 1u);
      const QImage Img = Page(F, 0);
      EXPECT_EQ(Img.width(), C.BitmapWidth ? C.BitmapWidth : F->PgProps.PageWidth);
      // The page's margin in the bitmap: the titles' frame starts there.
      const int M = int(std::lround(C.Hmargin / C.Scale));
      // Two printer pixels above CurY lies the rule under the titles; dividing by the scale maps
      // that height into the bitmap.
      const int Y = int(std::lround((F->PgProps.CurY - 2) / C.Scale));
      // After rounding, the frame may land on either of two adjacent pixels, while three pixels
      // further left must still be blank paper.
      EXPECT_TRUE(Dark(Img, M, Y) || Dark(Img, M + 1, Y)) << M;
      EXPECT_FALSE(Dark(Img, M - 3, Y));
      if (C.Dpi == 600) { EXPECT_EQ(M, 155); }
      F->EndPrintPages(false);
    }
    F->Free();
  }
}

TEST_F(PrintDirectTest, ReportNameHeadsThePageOnlyWhenGiven) {
  // Both cases share one layout; only the caption differs, so any ink in the head band comes from
  // the name.
  for (const bool Named : {false, true}) {
    SCOPED_TRACE(Named);
    TvDBPrintDirectForm* F = NewForm();
    F->eCaption->SetText(Named ? QStringLiteral("Goods") : String());
    F->IsPreview = true;
    F->BeginPrintPages(true);
    const QImage Img = Page(F, 0);
    const double S = F->PreviewScale();
    // The band checked runs from two line heights above Vmargin to two pixels above it, in bitmap
    // pixels; std::max keeps its top on the bitmap.
    const int HeadTop = int((F->PgProps.Vmargin - 2 * F->PgProps.LineH) / S);
    const int HeadBottom = int(F->PgProps.Vmargin / S) - 2;
    const int Dark = DarkInRect(Img, QRect(0, std::max(0, HeadTop), Img.width(), HeadBottom - HeadTop));
    if (Named) { EXPECT_GT(Dark, 0); }
    else EXPECT_EQ(Dark, 0);
    F->EndPrintPages(false);
    F->Free();
  }
}

TEST_F(PrintDirectTest, RowCrossingTheBottomMarginStartsAPageBelowHeadAndTitles) {
  TvDBPrintDirectForm* F = NewForm();
  F->eCaption->SetText(QStringLiteral("Goods"));
  F->IsPreview = true;
  F->BeginPrintPages(true);
  const int BodyTop = F->PgProps.CurY;
  int RowH = 0;
  // Data rows are printed until the engine starts the second page; CurPage counts from zero.
  while (F->PgProps.CurPage == 0) {
    const int Before = F->PgProps.CurY;
    F->PrintRow(TvDBPrintDirectForm::rkData);
    // RowH is taken only from rows that stayed on the first page, so it is one row's height and
    // not the jump to the new page.
    if (F->PgProps.CurPage == 0) RowH = F->PgProps.CurY - Before;
    // No row, the one that forces the break included, may leave CurY below the bottom margin.
    EXPECT_LE(F->PgProps.CurY, F->PgProps.PageHeight - F->PgProps.Vmargin);
  }
  // The row that did not fit is the first one below the new page's titles.
  EXPECT_EQ(F->PgProps.CurY, BodyTop + RowH);
  // Exactly one break happened: the first page plus the one just started.
  ASSERT_EQ(F->PreviewBmpList.size(), 2u);
  const double S = F->PreviewScale();
  // The old page got its number bottom right, the new one its head.
  const QImage Old = Page(F, 0);
  // The footer band starts at the bottom margin. The number is looked for in the right quarter,
  // starting three pixels lower so that a rule on the margin line is not counted.
  const int FootTop = int((F->PgProps.PageHeight - F->PgProps.Vmargin) / S);
  EXPECT_GT(DarkInRect(Old, QRect(Old.width() * 3 / 4, FootTop + 3, Old.width() / 4, Old.height() - FootTop - 3)), 0);
  const QImage New = Page(F, 1);
  // An 8-pixel strip ending two pixels above the body's top on the new page must hold ink: the
  // head and titles repeated there.
  EXPECT_GT(DarkInRect(New, QRect(0, int(BodyTop / S) - 10, New.width(), 8)), 0);
  F->EndPrintPages(false);
  F->Free();
}

// Settings that leave no room never loop, divide by zero or draw backwards.
TEST_F(PrintDirectTest, SettingsWithoutRoomEndTheRun) {
  struct TCase {
    const char* Name;
    std::function<void(TvDBPrintDirectForm*)> Setup;
    bool Fails;
  };
  // Each Setup leaves little or no room for lines or columns. Only the page of 150 mm with 100 mm
  // margins on each side, 200 mm of margin on 150 mm of paper, ends in an error message; the
  // others still reach the preview window.
  const TCase Cases[] = {
      {"font size 400",
       [](TvDBPrintDirectForm* F) {
         F->cbFont_nostore->SetText(QStringLiteral("400"));
         F->cbFont_nostoreChange(F->cbFont_nostore);
       },
       false},
      {"margins 100 mm",
       [](TvDBPrintDirectForm* F) {
         F->ePageHMargin->SetValue(100);
         F->ePageVMargin->SetValue(100);
         F->ePageHMarginChange(F->ePageHMargin);
         F->ePageVMarginChange(F->ePageVMargin);
       },
       false},
      {"margins wider than a narrow page",
       [](TvDBPrintDirectForm* F) {
         Printer()->SetPageSize(PageMM(150, 150));
         F->ePageHMargin->SetValue(100);
         F->ePageVMargin->SetValue(40);
         F->ePageHMarginChange(F->ePageHMargin);
         F->ePageVMarginChange(F->ePageVMargin);
       },
       true},
      {"size 0",
       [](TvDBPrintDirectForm* F) {
         F->cbFont_nostore->SetText(QStringLiteral("0"));
         F->cbFont_nostoreChange(F->cbFont_nostore);
       },
       false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TvDBPrintDirectForm* F = NewForm();
    QStringList Texts;
    C.Setup(F);
    F->UpdateInfo();
    // Even without room, the estimate shows at least one page, not zero or a negative count.
    EXPECT_GE(F->lPages1->Caption().toInt(), 1);
    if (C.Fails) {
      // A failing run shows a message whose text goes into Texts; a run that works opens the
      // preview window, which the scripted answer cancels.
      AnswerMessage(&Texts);
    } else {
      DialogRunner().Answer(mrCancel);  // the preview window
    }
    F->RunReport(true);
    // Every scripted answer must have been used, which proves each case reached the dialog it was
    // expected to show.
    EXPECT_EQ(DialogRunner().PendingAnswers(), 0);
    if (C.Fails) {
      EXPECT_TRUE(Texts.join(u' ').contains(QStringLiteral("Error during creating of report."))) << Texts.join(u' ').toStdString();
      EXPECT_TRUE(Texts.join(u' ').contains(QStringLiteral("no room"))) << Texts.join(u' ').toStdString();
    }
    F->Free();
    // The script is ended and started again so that answers left from one case cannot be taken by
    // the next.
    DialogRunner().EndScript();
    DialogRunner().BeginScript();
  }
}

// ---- the dialog ----

TEST_F(PrintDirectTest, ColumnsWrapToASecondLineOrAreFittedToTheLine) {
  // 254 dpi: 10 pixels a millimetre; a 240 mm page leaves 2000 pixels between 20 mm margins.
  Printer()->SetResolution(254);
  // At 10 pixels a millimetre, the 240 mm page is 2400 pixels wide, the same as PreviewMaxWidth,
  // so the preview is drawn at scale 1.
  Printer()->SetPageSize(PageMM(240, 300));
  VelmCompConfig().vDBPrintDirectCfg.PreviewMaxWidth = 2400;
  Con->Execute(QStringLiteral("CREATE TABLE Wide(A0 INTEGER, A1 INTEGER, A2 INTEGER, A3 INTEGER, A4 INTEGER, "
                              "A5 INTEGER, A6 INTEGER, A7 INTEGER, A8 INTEGER, A9 INTEGER);"
                              "INSERT INTO Wide VALUES (0,1,2,3,4,5,6,7,8,9);"));
  Q->Close();
  Q->SQL()->SetText(QStringLiteral("SELECT * FROM Wide"));
  Q->Open();
  for (const bool Trim : {false, true}) {
    SCOPED_TRACE(Trim);
    TvDBPrintDirectForm* F = NewForm();
    F->chPrintGrid->SetChecked(false);
    F->IsPreview = true;
    // Ten columns of 250 need 2500 pixels, 500 more than the 2000 between the margins.
    F->ColW.assign(10, 250);
    // This first BeginPrintPages(false) only computes the page metrics for the assert and the
    // trim; the bitmaps are then cleared and the previewed run starts over.
    F->BeginPrintPages(false);
    ASSERT_EQ(F->PgProps.PageWidth - 2 * F->PgProps.Hmargin, 2000);
    // Trimming fits the columns to the line: 2500 shrunk to 2000 gives 200 each, as checked below.
    if (Trim) F->TrimColumnWidths();
    // sum gets one entry per column before any row is printed.
    F->sum.assign(10, TPrintColumnSum());
    F->ClearPreviewBitmaps();
    F->BeginPrintPages(true);
    const int Top = F->PgProps.CurY;
    F->PrintRow(TvDBPrintDirectForm::rkData);
    const int Line = F->PgProps.LineH + F->PgProps.LineHSpace;
    if (Trim) {
      EXPECT_EQ(F->ColW, std::vector<int>(10, 200));
      EXPECT_EQ(F->PgProps.CurY - Top, Line);
    } else {
      // Eight columns fill the first line; the wrapped row gets a dotted rule.
      EXPECT_EQ(F->PgProps.CurY - Top, 2 * Line + 3);
    }
    F->EndPrintPages(false);
    F->Free();
  }
}

TEST_F(PrintDirectTest, LineHeightTextReadsAsRatioUnderBothDecimalSeparators) {
  for (const QChar Sep : {QChar(u'.'), QChar(u',')}) {
    FormatSettings.DecimalSeparator = Sep;
    // The ratio is the part above one: "1,5" gives 0.5 and "1.2" gives 0.2 under either separator
    // setting, and text that is no number gives 0.
    EXPECT_DOUBLE_EQ(TvDBPrintDirectForm::LineSpaceRatioOf(QStringLiteral("1,5")), 0.5);
    EXPECT_DOUBLE_EQ(TvDBPrintDirectForm::LineSpaceRatioOf(QStringLiteral("1.2")), 0.2);
    EXPECT_DOUBLE_EQ(TvDBPrintDirectForm::LineSpaceRatioOf(QStringLiteral("x")), 0.0);
  }
}

TEST_F(PrintDirectTest, PageEstimateCountsLinesBelowTheTitles) {
  MakeBig(250);
  TvDBPrintDirectForm* F = NewForm();
  const int Lines = F->LinesPerPage();
  ASSERT_GE(Lines, 2);
  EXPECT_EQ(F->lRec1->Caption(), QStringLiteral("250"));
  // The estimate is records divided by Lines − 1, using integer division, plus one page: with 40
  // lines, 250 / 39 + 1 = 7.
  EXPECT_EQ(F->lPages1->Caption(), IntToStr(250 / (Lines - 1) + 1));
  // Margins that leave 50 lines a page: 250 div 49 + 1.
  bool Found = false;
  // The vertical margin grows one millimetre at a time until exactly 50 lines fit. LinesPerPage
  // reads the configuration, but the caption is refreshed only by UpdateInfo.
  for (int MM = 1; MM <= 100 && !Found; ++MM) {
    VelmCompConfig().vDBPrintDirectCfg.VMarginMM = MM;
    Found = F->LinesPerPage() == 50;
  }
  ASSERT_TRUE(Found);
  F->UpdateInfo();
  EXPECT_EQ(F->lPages1->Caption(), QStringLiteral("6"));
  F->Free();
}

TEST_F(PrintDirectTest, GridRowsShowCheckBoxesTitlesAndRules) {
  // Only ID, Name and Active; Active is Boolean.
  for (int C = 0; C < Grid->Columns()->Count(); ++C) {
    TColumn* Col = Grid->Columns()->Items(C);
    Col->SetVisible(Col->FieldName() == QLatin1String("ID") || Col->FieldName() == QLatin1String("Name") ||
                    Col->FieldName() == QLatin1String("Active"));
  }
  TvDBPrintDirectForm* F = NewForm();
  // Without grid lines, the only rules left are the one under the titles and the one above the
  // sum, which the checks below tell apart from data rows.
  F->chPrintGrid->SetChecked(false);
  F->chSum->SetChecked(true);
  F->IsPreview = true;
  F->BeginPrintPages(true);
  // TitleBottom is where the first data row begins.
  const int TitleBottom = F->PgProps.CurY;
  F->PrintSourceRows();
  const int End = F->PgProps.CurY;
  const double S = F->PreviewScale();
  const QImage Img = Page(F, 0);
  // The Active column: find its cells from the widths.
  int X = F->PgProps.Hmargin, ActiveCol = -1;
  for (int C = 0; C < int(F->ColW.size()); ++C) {
    TColumn* Col = F->DBGrid->Columns()->Items(C);
    if (!Col->Visible()) continue;
    if (Col->FieldName() == QLatin1String("Active")) {
      ActiveCol = C;
      break;
    }
    X += F->ColW[size_t(C)];
  }
  ASSERT_GE(ActiveCol, 0);
  const int W = F->ColW[size_t(ActiveCol)];
  const int Line = F->PgProps.LineH + F->PgProps.LineHSpace;
  // Each data row's Active cell holds a glyph: dark pixels in its middle, and
  // the checked and unchecked ones differ.
  auto Cell = [&](int Row) {
    const int Top = TitleBottom + Row * Line;
    // Printer coordinates are divided by the preview scale to cut the cell out of the bitmap.
    return Img.copy(QRect(int(X / S), int(Top / S), int(W / S), int(Line / S)));
  };
  auto Ink = [&](int Row) {
    const QImage C = Cell(Row);
    int N = 0;
    for (int Y = 0; Y < C.height(); ++Y)
      for (int X = 0; X < C.width(); ++X) N += qGray(C.pixel(X, Y)) < 230;
    return N;
  };
  EXPECT_GT(Ink(1), 0);          // 2 is not checked: the empty box
  EXPECT_GT(Ink(0), Ink(1) + 5);  // 1 is checked: the box and its mark
  EXPECT_NEAR(Ink(0), Ink(2), Ink(0) / 5);  // 3 is checked too
  // A solid rule below the titles and above the sum, none between data rows.
  auto RuleAt = [&](int Y) {
    int Best = 0;
    // Seven rows around the expected height are searched to allow for rounding by the scale.
    for (int D = -3; D <= 3; ++D)
      Best = std::max(Best, DarkInRect(Img, QRect(0, int(Y / S) + D, Img.width(), 1)));
    return Best > Img.width() / 2;
  };
  // The rule is looked for three printer pixels above the first data row. End − Line is the sum
  // row's top, so the sum's rule lies three pixels above that.
  EXPECT_TRUE(RuleAt(TitleBottom - 3));
  EXPECT_FALSE(RuleAt(TitleBottom + Line));
  EXPECT_TRUE(RuleAt(End - Line - 3));
  F->EndPrintPages(false);
  F->Free();
}

// The printer box names the PDF file the printer writes; with neither a
// printer nor a PDF file, "Print" says what to do and prints nothing.
TEST_F(PrintDirectTest, PrintNeedsAPrinterOrAPdfFile) {
  const String Pdf = Dir.filePath(QStringLiteral("out.pdf"));
  auto* Box = new TComboBox(Form);
  Box->SetParent(Form);
  Printer()->SetOutputFileName(Pdf);
  FillPrinterBox(Box);
  EXPECT_EQ(Box->Text(), QStringLiteral("PDF file: ") + Pdf);
  EXPECT_TRUE(Box->Enabled());
  EXPECT_EQ(ChosenPrinter(Box), String());  // not a printer name for the engines
  Printer()->SetOutputFileName(String());

  // What follows needs a machine without a printer, since FillPrinterBox would otherwise list it.
  if (!Printer()->Printers().isEmpty() || !Printer()->PrinterName().isEmpty())
    GTEST_SKIP() << "a printer is installed";
  FillPrinterBox(Box);
  EXPECT_EQ(Box->Text(), QStringLiteral("(no printer installed)"));
  EXPECT_FALSE(Box->Enabled());
  EXPECT_EQ(ChosenPrinter(Box), String());
  TvDBPrintDirectForm* F = NewForm();
  QStringList Texts;
  // Every dialog shown is answered with 1 after its labels' captions are collected into Texts.
  DialogRunner().Answer([&Texts](TComponent* C) {
    if (auto* D = dynamic_cast<TvDlgForm*>(C))
      for (TvHTMLLabel* L : D->DlgLabels) Texts << L->Caption();
    return 1;
  });
  F->btPrintClick(F->btPrint);
  EXPECT_TRUE(Texts.join(u' ').contains(QStringLiteral("No printer is installed"))) << Texts.join(u' ').toStdString();
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'|').toStdString();
  // After the refusal, the page control is still on its first page.
  EXPECT_EQ(F->pc->ActivePageIndex(), 0);
  F->Free();
}

TEST_F(PrintDirectTest, OneThousandRecordsPrintToPdfPageByPage) {
  MakeBig(1000);
  const String Pdf = Dir.filePath(QStringLiteral("big.pdf"));
  Printer()->SetOutputFileName(Pdf);
  TvDBPrintDirectForm* F = NewForm();
  F->eCaption->SetText(QStringLiteral("Big report"));
  F->chPrintRecCount->SetChecked(true);
  F->chPrintGrid->SetChecked(false);
  // RunReport(false) prints to the printer, which here writes the PDF file set above.
  F->RunReport(false);
  Printer()->SetOutputFileName(String());
  ASSERT_TRUE(Errors.isEmpty()) << Errors.join(u'|').toStdString();
  ASSERT_TRUE(QFile::exists(Pdf));

  QProcess P;
  // With -layout, pdftotext keeps each page's columns in place and ends pages with form feeds,
  // which the split below relies on.
  P.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf, QStringLiteral("-")});
  ASSERT_TRUE(P.waitForFinished(20000));
  const QStringList Pages = QString::fromUtf8(P.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
  ASSERT_GT(Pages.size(), 10);
  QStringList Seen;
  for (int I = 0; I < Pages.size(); ++I) {
    SCOPED_TRACE(I + 1);
    QStringList Lines = Pages[I].split(u'\n');
    Lines.removeIf([](const QString& L) { return L.trimmed().isEmpty(); });
    ASSERT_GE(Lines.size(), 3);
    EXPECT_EQ(Lines[0].trimmed(), QStringLiteral("Big report"));
    EXPECT_TRUE(Lines[1].contains(QStringLiteral("ID")) && Lines[1].contains(QStringLiteral("Name")) &&
                Lines[1].contains(QStringLiteral("Amount")))
        << Lines[1].toStdString();
    // The page number, bottom right: nothing on the page reaches further right.
    EXPECT_TRUE(Lines.last().endsWith(IntToStr(I + 1))) << Lines.last().toStdString();
    // No line may be longer than the last one, whose end holds the page number at the right
    // margin.
    for (const QString& L : Lines) EXPECT_LE(L.size(), Lines.last().size()) << L.toStdString();
    for (const QString& L : Lines) {
      const QRegularExpressionMatch M = QRegularExpression(QStringLiteral("Rec\\d{4}")).match(L);
      if (M.hasMatch()) Seen << M.captured();
    }
  }
  // Names are gathered in page order, so this checks that every record appears once, in ID order,
  // with none lost or repeated at a break.
  ASSERT_EQ(Seen.size(), 1000);
  for (int I = 0; I < 1000; ++I) EXPECT_EQ(Seen[I], QStringLiteral("Rec%1").arg(I + 1, 4, 10, QLatin1Char('0')));
  EXPECT_TRUE(Pages.last().contains(QStringLiteral("Total count of records: 1000")));

  // Nothing but the page number lies below the bottom margin (20 mm of 297).
  P.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), Pdf, QStringLiteral("-")});
  ASSERT_TRUE(P.waitForFinished(20000));
  // The bottom margin in PDF points, 72 to the inch: (297 − 20) × 72 / 25.4 ≈ 785.2. A word whose
  // yMax is greater lies below the margin.
  const double Bottom = (297 - 20) * 72 / 25.4;
  QXmlStreamReader X(P.readAllStandardOutput());
  int PageNo = 0, Below = 0;
  while (!X.atEnd()) {
    if (X.readNext() != QXmlStreamReader::StartElement) continue;
    if (X.name() == QLatin1String("page")) ++PageNo;
    if (X.name() != QLatin1String("word")) continue;
    const double YMax = X.attributes().value(QStringLiteral("yMax")).toDouble();
    const QString Word = X.readElementText();
    // Half a point of slack is allowed; only a word equal to the current page's number may lie
    // lower.
    if (YMax > Bottom + 0.5 && Word != IntToStr(PageNo)) ++Below;
  }
  EXPECT_EQ(Below, 0);

  // Page 2 drawn at the preview's size matches the preview's page 2: its rules
  // and its text rows lie within two pixels.
  QImage Preview;
  // While the preview window is open, its second page bitmap is copied, before the form is freed.
  OnDialog<TvDBPrintDirectPreviewForm>([&](TvDBPrintDirectPreviewForm*) { Preview = Page(F, 1); });
  F->RunReport(true);
  F->Free();
  ASSERT_FALSE(Preview.isNull());
  const String Prefix = Dir.filePath(QStringLiteral("p2"));
  // Page 2 of the PDF is rasterized at exactly the preview bitmap's size, so the rows of both
  // images line up one to one.
  P.start(QStringLiteral("pdftoppm"),
          {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"),
           QStringLiteral("-singlefile"), QStringLiteral("-png"), QStringLiteral("-scale-to-x"),
           IntToStr(Preview.width()), QStringLiteral("-scale-to-y"), IntToStr(Preview.height()), Pdf, Prefix});
  ASSERT_TRUE(P.waitForFinished(20000));
  const QImage Printed = QImage(Prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(Printed.size(), Preview.size());
  EXPECT_EQ(Bands(Printed, true).size(), Bands(Preview, true).size());
  ExpectBandsWithin(Bands(Printed, true), Bands(Preview, true), 2);
  ExpectBandsWithin(Bands(Printed, false), Bands(Preview, false), 2);
}

}  // namespace

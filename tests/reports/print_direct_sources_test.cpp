// The direct print's other sources (record view with pictures, tree view,
// typed string grid), the run's cancel and preview limit, the preview window,
// what the dialog keeps, and the grid actions that open the dialogs.
#include "PrintDirectFixture.h"

#include "ComCtrls.h"
#include "ImgList.h"
#include "Printers.h"
#include "ReportDialogEntries.h"
#include "TreeNodes.h"
#include "vDBAction.h"
#include "vDBExport.h"
#include "vDBPrintDirect.h"
#include "vDBPrintDirectPreview.h"
#include "vDBRecView.h"
#include "vDBPrintSource.h"
#include "vStringGridEd.h"
#include "MemDataSet.h"
#include "vHTMLLabel.h"
#include "vdlg.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

namespace {

class PrintSourcesTest : public PrintDirectFixture {
protected:
  PrintSourcesTest() : PrintDirectFixture(150) {}
  // Builds a print dialog for one kind of source. Only the grid, dataset and record view kinds get
  // the fixture's query as Dataset, and each source slot receives its own dynamic_cast of Source,
  // so only the slot that matches is non-null. The fixed font keeps the layout the pixel checks
  // measure the same on each run. FormShow and FormActivate are called directly so the form is
  // prepared as if it had been shown.
  TvDBPrintDirectForm* NewForm(TSourceType Kind, TObject* Source) {
    auto* F = new TvDBPrintDirectForm(Form);
    F->SourceType = Kind;
    F->Dataset = Kind == stGrid || Kind == stDataset || Kind == stRecView ? static_cast<TDataSet*>(Q) : nullptr;
    F->FontDlg->Font()->SetName(QStringLiteral("DejaVu Sans"));
    F->FontDlg->Font()->SetSize(10);
    F->RecView = dynamic_cast<TvDBRecView*>(Source);
    F->TreeView = dynamic_cast<TTreeView*>(Source);
    F->StringGrid = dynamic_cast<TvStringGridEd*>(Source);
    F->FormShow(F);
    F->FormActivate(F);
    return F;
  }
  // Prints F into a PDF; the pages' text as pdftotext lays it out ("" when no file).
  String PrintText(TvDBPrintDirectForm* F, const String& Name = QStringLiteral("out.pdf")) {
    const String Pdf = Dir.filePath(Name);
    Printer()->SetOutputFileName(Pdf);
    F->RunReport(false);
    // Clears the output file name again so later prints in the same test do not overwrite this
    // PDF.
    Printer()->SetOutputFileName(String());
    // A cancelled or failed run leaves no file, so those tests compare the result against an empty
    // String.
    if (!QFile::exists(Pdf)) return String();
    QProcess P;
    // pdftotext must be on the PATH; "-layout" keeps each line's indentation, which the tree view
    // test measures, and "-" writes the text to standard output.
    P.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf, QStringLiteral("-")});
    P.waitForFinished(20000);
    return QString::fromUtf8(P.readAllStandardOutput());
  }
  // Runs a preview of F; Check sees the print form while the preview window is open.
  void Preview(TvDBPrintDirectForm* F, const std::function<void(TvDBPrintDirectPreviewForm*)>& Check,
               int Result = mrCancel) {
    // The answer is queued before RunReport(true) because the preview window is modal. Check runs
    // while the preview is open, when PreviewBmpList still holds the pages (after the preview
    // closes the list is empty). The returned Result closes the window, and mrOk makes the preview
    // print.
    DialogRunner().Answer([&, Result](TComponent* D) {
      auto* V = dynamic_cast<TvDBPrintDirectPreviewForm*>(D);
      EXPECT_NE(V, nullptr);
      if (V && Check) Check(V);
      return Result;
    });
    F->RunReport(true);
  }
  // Compares only the RGB bits, so the alpha channel of the page image does not matter.
  static int Count(const QImage& Img, QRgb Color) {
    int N = 0;
    for (int Y = 0; Y < Img.height(); ++Y)
      for (int X = 0; X < Img.width(); ++X) N += (Img.pixel(X, Y) & 0xFFFFFF) == (Color & 0xFFFFFF);
    return N;
  }
  // A tolerant red test, so the pixels of a JPEG picture still count even where compression has
  // shifted their colour away from pure red.
  static int Reddish(const QImage& Img) {
    int N = 0;
    for (int Y = 0; Y < Img.height(); ++Y)
      for (int X = 0; X < Img.width(); ++X) {
        const QColor C(Img.pixel(X, Y));
        N += C.red() > 200 && C.green() < 60 && C.blue() < 60;
      }
    return N;
  }
  // A solid red 60x40 picture encoded in the given Qt image format; the record view test stores it
  // in a graphic field.
  static QByteArray Encoded(const char* Format) {
    QImage Img(60, 40, QImage::Format_RGB32);
    Img.fill(Qt::red);
    QByteArray B;
    QBuffer Buf(&B);
    Buf.open(QIODevice::WriteOnly);
    Img.save(&Buf, Format);
    return B;
  }
};

TEST_F(PrintSourcesTest, RecordViewPrintsCaptionsValuesAndPictures) {
  auto* Mem = new TMemDataSet(Form);
  Mem->FieldDefs()->Add(QStringLiteral("ID"), ftInteger);
  Mem->FieldDefs()->Add(QStringLiteral("Title"), ftWideString, 20);
  Mem->FieldDefs()->Add(QStringLiteral("Photo"), ftGraphic);
  Mem->CreateDataSet();
  // A picture whose header promises a PNG and whose data breaks off.
  const QByteArray Png = Encoded("PNG");
  // The third picture keeps the first 40 bytes of the PNG and then has 60 'x' bytes, so its header
  // names a format that its data cannot complete.
  const QByteArray Pictures[] = {Png, Encoded("JPEG"), Png.left(40) + QByteArray(60, 'x')};
  for (int I = 0; I < 3; ++I) {
    Mem->Append();
    Mem->FieldByName(QStringLiteral("ID"))->SetAsInteger(I + 1);
    Mem->FieldByName(QStringLiteral("Title"))->SetAsString(QStringLiteral("Item %1").arg(I + 1));
    Mem->FieldByName(QStringLiteral("Photo"))->SetAsBytes(Pictures[I]);
    Mem->Post();
  }
  Src->SetDataSet(Mem);
  auto* View = new TvDBRecView(Form);
  View->SetParent(Form);
  View->SetDataSource(Src);
  struct TCase {
    const char* Name;
    bool Picture;
  };
  const TCase Cases[] = {{"PNG", true}, {"JPEG", true}, {"broken", false}};
  for (int I = 0; I < 3; ++I) {
    SCOPED_TRACE(Cases[I].Name);
    Mem->First();
    for (int K = 0; K < I; ++K) Mem->Next();
    TvDBPrintDirectForm* F = NewForm(stRecView, View);
    // Overrides the fixture query that NewForm set, because the view is bound to Mem.
    F->Dataset = Mem;
    F->chPrintImg->SetChecked(true);
    const String Text = PrintText(F, QStringLiteral("rec%1.pdf").arg(I));
    EXPECT_TRUE(Text.contains(QStringLiteral("Title:"))) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("Item %1").arg(I + 1))) << Text.toStdString();
    // "(corrupted)" must appear exactly when the picture cannot be decoded.
    EXPECT_EQ(Text.contains(QStringLiteral("(corrupted)")), !Cases[I].Picture) << Text.toStdString();
    Preview(F, [&](TvDBPrintDirectPreviewForm*) {
      // A decodable picture leaves more than 100 reddish pixels on page one; the broken one leaves
      // none, so no partial image is drawn.
      if (Cases[I].Picture) { EXPECT_GT(Reddish(Page(F, 0)), 100); }
      else EXPECT_EQ(Reddish(Page(F, 0)), 0);
    });
    F->Free();
  }
}

TEST_F(PrintSourcesTest, TreeViewIndentsLevelsAndTakesNodeStyles) {
  auto* Tree = new TTreeView(Form);
  Tree->SetParent(Form);
  TPrintNodeStyle Red;
  Red.BgColor = clRed;
  Red.Style = TFontStyles{fsBold};
  TTreeNode* Root = Tree->Items()->Add(nullptr, QStringLiteral("Root"));
  // The style reaches the print through the node's data pointer. Red lives on the stack until the
  // end of the test, after every form using it has been freed.
  TTreeNode* Child = Tree->Items()->AddChildObject(Root, QStringLiteral("Child"), static_cast<TObject*>(&Red));
  Tree->Items()->AddChild(Child, QStringLiteral("Grandchild"));
  Tree->Items()->Add(Root, QStringLiteral("Second"));
  // With only the selected items, the printed nodes are Root, Child and Second, 3 lines. With all
  // items, the collapsed Grandchild is added, 4 lines.
  Root->SetExpanded(true);  // Child stays collapsed
  struct TCase {
    bool AllItems;
    int Lines;
  };
  for (const TCase C : {TCase{false, 3}, TCase{true, 4}}) {
    SCOPED_TRACE(C.AllItems);
    TvDBPrintDirectForm* F = NewForm(stTreeView, Tree);
    F->rbAllCol->SetChecked(C.AllItems);
    F->rbSelCol->SetChecked(!C.AllItems);
    F->chPrintRecCount->SetChecked(true);
    F->chUseColors->SetChecked(true);
    // UpdateInfo refreshes the record count label from the current option settings.
    F->UpdateInfo();
    EXPECT_EQ(F->lRec1->Caption(), IntToStr(C.Lines));
    const String Text = PrintText(F);
    EXPECT_TRUE(Text.contains(QStringLiteral("Total count of records: %1").arg(C.Lines))) << Text.toStdString();
    EXPECT_EQ(Text.contains(QStringLiteral("Grandchild")), C.AllItems);
    // Each level starts further right.
    const QStringList Lines = Text.split(u'\n');
    // Returns the column where a line holding only Word begins, which is its indentation in the
    // layout text, or -1 when no such line exists.
    auto Column = [&](const char* Word) {
      for (const QString& L : Lines)
        if (L.trimmed() == QLatin1String(Word)) return int(L.indexOf(QLatin1String(Word)));
      return -1;
    };
    EXPECT_GT(Column("Child"), Column("Root"));
    if (C.AllItems) { EXPECT_GT(Column("Grandchild"), Column("Child")); }
    // The styled node is filled with its background colour.
    Preview(F, [&](TvDBPrintDirectPreviewForm*) { EXPECT_GT(Count(Page(F, 0), qRgb(255, 0, 0)), 100); });
    F->Free();
  }
}

TEST_F(PrintSourcesTest, TreeViewPrintsTheNodePicturesBeforeTheirTexts) {
  auto* Tree = new TTreeView(Form);
  Tree->SetParent(Form);
  auto* Images = new TImageList(Form);
  Images->SetSize(16, 16);
  TBitmap Green;
  Green.SetSize(16, 16);
  Green.Canvas()->Brush()->SetColor(TColor(0x00C000));
  Green.Canvas()->FillRect(TRect(0, 0, 16, 16));
  ASSERT_EQ(Images->Add(&Green, nullptr), 0);
  Tree->SetImages(Images);
  Tree->Items()->Add(nullptr, QStringLiteral("Plain"));
  TTreeNode* Pictured = Tree->Items()->Add(nullptr, QStringLiteral("Pictured"));
  Pictured->SetImageIndex(0);
  // Image index 5 does not exist in the one-picture list, so that node must print with no picture.
  Tree->Items()->Add(nullptr, QStringLiteral("Beyond"))->SetImageIndex(5);  // no such picture
  // Green pixels per row band of the first page, left of the text column.
  auto GreenIn = [](const QImage& Img, int Top, int Bottom, int Right) {
    int N = 0;
    for (int Y = std::max(0, Top); Y < std::min(Img.height(), Bottom); ++Y)
      for (int X = 0; X < std::min(Img.width(), Right); ++X) {
        const QColor C(Img.pixel(X, Y));
        N += C.green() > 150 && C.red() < 80 && C.blue() < 80;
      }
    return N;
  };
  for (const bool PrintImg : {true, false}) {
    SCOPED_TRACE(PrintImg);
    TvDBPrintDirectForm* F = NewForm(stTreeView, Tree);
    F->chPrintImg->SetChecked(PrintImg);
    F->chPrintGrid->SetChecked(false);
    Preview(F, [&](TvDBPrintDirectPreviewForm*) {
      const QImage Img = Page(F, 0);
      const TPageProps& G = F->PgProps;
      // Green is searched only left of Hmargin plus three line heights, the strip where a row's
      // picture is expected.
      const int Right = G.Hmargin + 3 * G.LineH;
      // The rows follow the page head: find them by the text's ink.
      const int Total = GreenIn(Img, 0, Img.height(), Right);
      if (!PrintImg) {
        EXPECT_EQ(Total, 0);
        return;
      }
      // One LineH x LineH picture, for the pictured node only.
      EXPECT_GT(Total, G.LineH * G.LineH / 2);
      EXPECT_LE(Total, (G.LineH + 2) * (G.LineH + 2));
      int Top = Img.height(), Bottom = 0, Left = Img.width();
      for (int Y = 0; Y < Img.height(); ++Y)
        for (int X = 0; X < Right; ++X) {
          const QColor C(Img.pixel(X, Y));
          if (C.green() > 150 && C.red() < 80 && C.blue() < 80) {
            Top = std::min(Top, Y);
            Bottom = std::max(Bottom, Y);
            Left = std::min(Left, X);
          }
        }
      // The picture begins 4 pixels inside the left margin.
      EXPECT_EQ(Left, G.Hmargin + 4);
      // Text of the pictured row starts right of its picture: no dark ink
      // inside the picture's box.
      int Ink = 0;
      // Within the picture's rows, a box LineH wide from Left must hold no dark ink (gray below
      // 60), so the text does not overlap the picture.
      for (int Y = Top; Y <= Bottom; ++Y)
        for (int X = Left; X < Left + G.LineH; ++X) Ink += qGray(Img.pixel(X, Y)) < 60;
      EXPECT_EQ(Ink, 0);
      int InkRight = 0;
      for (int Y = Top; Y <= Bottom; ++Y)
        for (int X = Left + G.LineH; X < Img.width() - G.Hmargin; ++X) InkRight += qGray(Img.pixel(X, Y)) < 60;
      EXPECT_GT(InkRight, 0);  // "Pictured" printed beside it
    });
    F->Free();
  }
}

TEST_F(PrintSourcesTest, StringGridPrintsCheckBoxesByAlignmentAndSums) {
  auto* G = new TvStringGridEd(Form);
  G->SetParent(Form);
  G->SetColCount(3);
  G->SetRowCount(4);
  G->SetFixedRows(1);
  G->Columns()->GetColumn(0)->SetTitleCaption(QStringLiteral("Name"));
  G->Columns()->GetColumn(1)->SetTitleCaption(QStringLiteral("Qty"));
  G->Columns()->GetColumn(1)->SetDataType(sgdNumber);
  G->Columns()->GetColumn(1)->SetNumFormat(QStringLiteral("0.00"));
  G->Columns()->GetColumn(2)->SetTitleCaption(QStringLiteral("Done"));
  G->Columns()->GetColumn(2)->SetButtonStyle(sgbCheckbox);
  // The rows fill grid rows 1 to 3 under the fixed title row. The Qty sum is 2.5 + (empty) + -4 =
  // -1.5, printed as "-1.50" by the "0.00" format, and the check box cells hold 1 or 0.
  const char* Cells[3][3] = {{"pen", "2.5", "1"}, {"ink", "", "0"}, {"pad", "-4", "1"}};
  for (int R = 0; R < 3; ++R)
    for (int C = 0; C < 3; ++C) G->SetCells(C, R + 1, QString::fromLatin1(Cells[R][C]));
  for (int C = 0; C < 3; ++C) G->SetColWidths(C, 120);
  TvDBPrintDirectForm* F = NewForm(stStringGrid, G);
  F->chSum->SetChecked(true);
  F->chPrintRecCount->SetChecked(true);
  F->UpdateInfo();
  EXPECT_EQ(F->lRec1->Caption(), QStringLiteral("3"));
  const String Text = PrintText(F);
  EXPECT_TRUE(Text.contains(QStringLiteral("-1.50"))) << Text.toStdString();
  EXPECT_TRUE(Text.contains(QStringLiteral("Done"))) << Text.toStdString();  // the title prints as text
  EXPECT_TRUE(Text.contains(QStringLiteral("Total count of records: 3"))) << Text.toStdString();
  // The glyph moves with the column's check box alignment.
  auto GlyphLeft = [&](TAlignment A) {
    G->Columns()->GetColumn(2)->SetCheckboxAlignment(A);
    int Left = -1;
    Preview(F, [&](TvDBPrintDirectPreviewForm*) {
      const QImage Img = Page(F, 0);
      const double S = F->PreviewScale();
      const int X0 = int((F->PgProps.Hmargin + F->ColW[0] + F->ColW[1]) / S) + 3;
      const int X1 = int((F->PgProps.Hmargin + F->ColW[0] + F->ColW[1] + F->ColW[2]) / S) - 3;
      const int Y = int((F->PgProps.Vmargin + 2.5 * (F->PgProps.LineH + F->PgProps.LineHSpace)) / S);
      for (int X = X0; X < X1 && Left < 0; ++X)
        for (int D = -4; D <= 4; ++D)
          if (qGray(Img.pixel(X, Y + D)) < 160) {
            Left = X;
            break;
          }
    });
    return Left;
  };
  // Left, centre and right alignments must place the glyph strictly further right each time.
  const int L = GlyphLeft(taLeftJustify), C = GlyphLeft(taCenter), R = GlyphLeft(taRightJustify);
  EXPECT_GT(L, 0);
  EXPECT_LT(L, C);
  EXPECT_LT(C, R);
  F->Free();
}

// A number never prints cut: a too narrow column shows it shorter (general form)
// or as "#" marks; the sums are exact and take the column's display format.
TEST_F(PrintSourcesTest, NumbersAreNeverCutAndSumsAreExact) {
  auto* Mem = new TMemDataSet(Form);
  Mem->FieldDefs()->Add(QStringLiteral("Pi"), ftFloat);
  Mem->FieldDefs()->Add(QStringLiteral("Money"), ftCurrency);
  Mem->FieldDefs()->Add(QStringLiteral("Count"), ftLargeint);
  Mem->CreateDataSet();
  // Five characters cannot hold pi's full digits, so pi must print in a shorter general form and
  // not as truncated text.
  Mem->FieldByName(QStringLiteral("Pi"))->SetDisplayWidth(5);
  Mem->FieldByName(QStringLiteral("Money"))->SetDisplayWidth(6);
  static_cast<TNumericField*>(Mem->FieldByName(QStringLiteral("Money")))->SetDisplayFormat(QStringLiteral("$#,##0.00"));
  Mem->FieldByName(QStringLiteral("Count"))->SetDisplayWidth(30);
  static_cast<TNumericField*>(Mem->FieldByName(QStringLiteral("Count")))->SetDisplayFormat(QStringLiteral("#,##0"));
  // Count is 123456789012345678 in row 0 and 1 in the other 99 rows, so the exact sum is
  // 123456789012345777. Each Money value formatted as "$922,337,203,685.47" is wider than 6
  // characters, so it must print as "#" marks, never as the cut "$922".
  for (int R = 0; R < 100; ++R)
    Mem->AppendRecord({3.141592653589793, Variant::FromCurrency(922337203685.47),
                       Variant(R == 0 ? 123456789012345678LL : 1LL)});
  Mem->First();
  TvDBPrintDirectForm* F = NewForm(stDataset, nullptr);
  F->Dataset = Mem;
  F->chSum->SetChecked(true);
  const String Text = PrintText(F);
  ASSERT_FALSE(Text.isEmpty());
  EXPECT_FALSE(Text.contains(QChar(0x2026)) || Text.contains(QStringLiteral("..."))) << Text.toStdString();
  EXPECT_FALSE(Text.contains(QStringLiteral("$922"))) << Text.toStdString();
  EXPECT_TRUE(Text.contains(QStringLiteral("###"))) << Text.toStdString();
  const QRegularExpressionMatch Pi = QRegularExpression(QStringLiteral("\\b3\\.(\\d+)\\b")).match(Text);
  ASSERT_TRUE(Pi.hasMatch()) << Text.toStdString();
  // The last captured digit may be rounded, so all digits but the last must begin pi's expansion,
  // and fewer than 15 digits proves pi was shortened.
  EXPECT_TRUE(String("141592653589793").startsWith(Pi.captured(1).left(Pi.captured(1).size() - 1)))
      << Pi.captured().toStdString();
  EXPECT_LT(Pi.captured(1).size(), 15);
  // 123456789012345678 and 99 times 1: a double would print 123,456,789,012,346,000.
  EXPECT_TRUE(Text.contains(QStringLiteral("123,456,789,012,345,777"))) << Text.toStdString();
  F->Free();
}

// A currency column prints its values and its sum in the currency form, every cent.
TEST_F(PrintSourcesTest, CurrencyValuesAndSumsInTheCurrencyForm) {
  // Resets the global format settings to their defaults for the "$" and parenthesised negative
  // forms, and restores them at the end; only EXPECT checks run in between, so the restore is
  // always reached.
  const TFormatSettings Saved = FormatSettings;
  FormatSettings = TFormatSettings();
  auto* Mem = new TMemDataSet(Form);
  Mem->FieldDefs()->Add(QStringLiteral("Price"), ftCurrency);
  Mem->FieldDefs()->Add(QStringLiteral("Total"), ftCurrency);
  Mem->CreateDataSet();
  Mem->FieldByName(QStringLiteral("Price"))->SetDisplayWidth(12);
  Mem->FieldByName(QStringLiteral("Total"))->SetDisplayWidth(30);
  // Price sum: 12.34 - 0.02 + 45.67 + 0.05 + 99.99 + 61.36 = 219.39. Total sum: 12345678901234.56
  // - 0.01 = 12345678901234.55, which must come out to the cent. -0.02 prints as "($0.02)".
  const double Prices[] = {12.34, -0.02, 45.67, 0.05, 99.99, 61.36};
  const double Totals[] = {12345678901234.56, -0.01, 0, 0, 0, 0};
  for (int R = 0; R < 6; ++R) Mem->AppendRecord({Variant::FromCurrency(Prices[R]), Variant::FromCurrency(Totals[R])});
  Mem->First();
  TvDBPrintDirectForm* F = NewForm(stDataset, nullptr);
  F->Dataset = Mem;
  F->chSum->SetChecked(true);
  const String Text = PrintText(F);
  for (const char* Want : {"$12.34", "($0.02)", "$219.39", "$12,345,678,901,234.56", "$12,345,678,901,234.55"})
    EXPECT_TRUE(Text.contains(QString::fromLatin1(Want))) << Want << "\n" << Text.toStdString();
  F->Free();
  FormatSettings = Saved;
}

TEST_F(PrintSourcesTest, CancelStopsTheWalkAndLeavesNoPdf) {
  // Adds the IDs 6 to 400 to Goods, and reopening Q makes the new rows visible, so the walk has
  // rows left when it is stopped.
  Con->Execute(QStringLiteral("WITH RECURSIVE C(I) AS (SELECT 6 UNION ALL SELECT I + 1 FROM C WHERE I < 400) "
                              "INSERT INTO Goods(ID, Name) SELECT I, 'N' || I FROM C;"));
  Q->Close();
  Q->Open();
  TvDBPrintDirectForm* F = NewForm(stDataset, Q);
  F->chPrintRecCount->SetChecked(true);
  // The Cancel button is pressed while the first rows are drawn.
  QTimer Press;
  Press.setInterval(0);
  QObject::connect(&Press, &QTimer::timeout, [&] {
    if (F->RecIdx < 3) return;
    F->btAbort->Click();
    Press.stop();
  });
  Press.start();
  QStringList Texts;
  // Collects the texts of the messages the run shows and answers them.
  AnswerMessage(&Texts);
  EXPECT_EQ(PrintText(F, QStringLiteral("cancel.pdf")), String());
  EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("cancel.pdf"))));
  EXPECT_TRUE(Texts.join(u' ').contains(QStringLiteral("Action aborted."))) << Texts.join(u' ').toStdString();
  EXPECT_GE(F->RecIdx, 3);
  // The record index stops between 3 and 400, so the walk ended early and did not run to the last
  // row.
  EXPECT_LT(F->RecIdx, 400);
  // After the cancel the dialog is back on its first tab.
  EXPECT_EQ(F->pc->ActivePageIndex(), 0);
  F->Free();
}

// A failure while pages are drawn: the printer's document is dropped, a
// preview shows the pages drawn before it.
TEST_F(PrintSourcesTest, FailureAbortsThePrintoutAndKeepsPreviewPages) {
  Con->Execute(QStringLiteral("WITH RECURSIVE C(I) AS (SELECT 6 UNION ALL SELECT I + 1 FROM C WHERE I < 300) "
                              "INSERT INTO Goods(ID, Name) SELECT I, 'N' || I FROM C;"));
  Q->Close();
  Q->Open();
  // Reading row 250's name throws, after pages with earlier rows have been drawn.
  Q->FieldByName(QStringLiteral("Name"))->OnGetText = [](TField* F, String& Text, bool) {
    if (F->DataSet()->FieldByName(QStringLiteral("ID"))->AsInteger() == 250) throw Exception("disk on fire");
    Text = F->AsString();
  };
  TvDBPrintDirectForm* F = NewForm(stDataset, Q);
  QStringList Texts;
  AnswerMessage(&Texts);
  EXPECT_EQ(PrintText(F, QStringLiteral("failed.pdf")), String());
  EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("failed.pdf"))));
  EXPECT_TRUE(Texts.join(u' ').contains(QStringLiteral("Error during creating of report."))) << Texts.join(u' ').toStdString();
  EXPECT_TRUE(Texts.join(u' ').contains(QStringLiteral("disk on fire"))) << Texts.join(u' ').toStdString();
  // The failure must not leave the printer in a printing state.
  EXPECT_FALSE(Printer()->Printing());
  Texts.clear();
  // Installs a new collector for the preview run's messages.
  AnswerMessage(&Texts);
  size_t Pages = 0;
  Preview(F, [&](TvDBPrintDirectPreviewForm*) { Pages = F->PreviewBmpList.size(); });
  // The pages drawn before row 250 stay in the preview list: at least two.
  EXPECT_GE(Pages, 2u);
  EXPECT_TRUE(Texts.join(u' ').contains(QStringLiteral("disk on fire")));
  F->Free();
}

TEST_F(PrintSourcesTest, PreviewStopsAtSixtyPages) {
  Con->Execute(QStringLiteral("WITH RECURSIVE C(I) AS (SELECT 6 UNION ALL SELECT I + 1 FROM C WHERE I < 1000) "
                              "INSERT INTO Goods(ID, Name) SELECT I, 'N' || I FROM C;"));
  Q->Close();
  Q->Open();
  // Narrow preview pages make each stored bitmap small.
  VelmCompConfig().vDBPrintDirectCfg.PreviewMaxWidth = 400;  // small pages keep the test's memory low
  TvDBPrintDirectForm* F = NewForm(stDataset, Q);
  // Setting size 40 through the combo and its change handler puts few rows on each page, so about
  // a thousand rows need more than 60 pages.
  F->cbFont_nostore->SetText(QStringLiteral("40"));
  F->cbFont_nostoreChange(F->cbFont_nostore);
  QStringList Texts;
  AnswerMessage(&Texts);  // the warning
  size_t Pages = 0;
  Preview(F, [&](TvDBPrintDirectPreviewForm* V) {
    Pages = F->PreviewBmpList.size();
    EXPECT_EQ(V->lPage->Caption(), QStringLiteral("/ 60"));
  });
  EXPECT_EQ(Pages, 60u);
  EXPECT_TRUE(Texts.join(u' ').contains(QStringLiteral("Preview is limited to 60 pages."))) << Texts.join(u' ').toStdString();
  // The preview's bitmaps are freed when the window closes.
  EXPECT_TRUE(F->PreviewBmpList.empty());  // freed with the preview
  F->Free();
}

TEST_F(PrintSourcesTest, PreviewNavigatesRemembersZoomAndPrints) {
  Con->Execute(QStringLiteral("WITH RECURSIVE C(I) AS (SELECT 6 UNION ALL SELECT I + 1 FROM C WHERE I < 200) "
                              "INSERT INTO Goods(ID, Name) SELECT I, 'N' || I FROM C;"));
  Q->Close();
  Q->Open();
  TvDBPrintDirectForm* F = NewForm(stDataset, Q);
  int Zoom = 0;
  Preview(F, [&](TvDBPrintDirectPreviewForm* V) {
    const int N = int(F->PreviewBmpList.size());
    ASSERT_GE(N, 3);
    EXPECT_EQ(V->PageIndex(), 0);
    EXPECT_FALSE(V->btPrev->Enabled());
    EXPECT_TRUE(V->btNext->Enabled());
    V->btNextClick(V->btNext);
    EXPECT_EQ(V->PageIndex(), 1);
    EXPECT_EQ(V->ePage->Text(), QStringLiteral("2"));
    EXPECT_EQ(V->Img->Picture()->Bitmap()->ToImage().convertToFormat(QImage::Format_RGB32), Page(F, 1));
    // "0" and "999" are outside the pages and "x" is not a number, so each leaves the page at 2.
    for (const char* Typed : {"0", "999", "x"}) {
      V->ePage->SetText(QString::fromLatin1(Typed));
      EXPECT_EQ(V->PageIndex(), 1) << Typed;
    }
    // Typing the page count goes to the last page, which disables Next.
    V->ePage->SetText(IntToStr(N));
    EXPECT_EQ(V->PageIndex(), N - 1);
    EXPECT_FALSE(V->btNext->Enabled());
    V->btZoomInClick(V->btZoomIn);
    V->btZoomInClick(V->btZoomIn);
    // The zoom after two zoom-ins is stored so the next preview can be compared against it.
    Zoom = V->Img->Zoom();
  });
  ASSERT_GT(Zoom, 0);
  // The zoom comes back; "Print" prints.
  const String Pdf = Dir.filePath(QStringLiteral("from_preview.pdf"));
  Printer()->SetOutputFileName(Pdf);
  // mrOk answers with "Print", which must write the PDF; the same preview must open with the
  // stored zoom.
  Preview(F, [&](TvDBPrintDirectPreviewForm* V) { EXPECT_EQ(V->Img->Zoom(), Zoom); }, mrOk);
  Printer()->SetOutputFileName(String());
  EXPECT_TRUE(QFile::exists(Pdf));
  F->Free();
}

TEST_F(PrintSourcesTest, OnePagePreviewHasNoNavigation) {
  TvDBPrintDirectForm* F = NewForm(stDataset, Q);
  Preview(F, [&](TvDBPrintDirectPreviewForm* V) {
    EXPECT_EQ(F->PreviewBmpList.size(), 1u);
    EXPECT_FALSE(V->btPrev->Enabled());
    EXPECT_FALSE(V->btNext->Enabled());
    // Steps past either end of a single page leave page 0 shown.
    V->ShowBmp(1);
    V->ShowBmp(-1);
    EXPECT_EQ(V->PageIndex(), 0);
  });
  F->Free();
}

TEST_F(PrintSourcesTest, DialogKeepsPrintFontAndOptionsPerGrid) {
  // The first dialog changes the font, its size and the grid option; the second dialog for the
  // same grid must show them again.
  OnDialog<TvDBPrintDirectForm>([](TvDBPrintDirectForm* F) {
    // Activates the form only when it is not yet loaded, so the activation is not run twice.
    if (!F->Loaded) F->FormActivate(F);
    EXPECT_EQ(F->OrigGr->Name(), QStringLiteral("gGoods"));
    EXPECT_EQ(F->eCaption->Text(), QStringLiteral("Goods"));
    F->PrintFont()->SetName(QStringLiteral("DejaVu Serif"));
    F->cbFont_nostore->SetText(QStringLiteral("11"));
    F->cbFont_nostoreChange(F->cbFont_nostore);
    F->chPrintGrid->SetChecked(false);
  });
  PrintDBGridDirect(Grid, true, true, QStringLiteral("Goods"));
  OnDialog<TvDBPrintDirectForm>([](TvDBPrintDirectForm* F) {
    if (!F->Loaded) F->FormActivate(F);
    EXPECT_EQ(F->PrintFont()->Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(F->PrintFont()->Size(), 11);
    EXPECT_EQ(F->cbFont_nostore->Text(), QStringLiteral("11"));
    EXPECT_FALSE(F->chPrintGrid->Checked());
    EXPECT_FALSE(F->chPrintImg->Enabled());  // pictures print from record and tree views only
  });
  PrintDBGridDirect(Grid, true, true, String());
  // A grid without an open dataset opens nothing.
  Q->Close();
  PrintDBGridDirect(Grid, true, true, String());
  EXPECT_EQ(DialogRunner().PendingAnswers(), 0);
}

// ---- the grid actions ----

class PrintActionsTest : public PrintSourcesTest {
protected:
  // Installs the action object as the global vDBAction, grants the rights and makes the fixture
  // grid active; TearDown frees it again.
  void SetUp() override {
    PrintSourcesTest::SetUp();
    vDBAction = M = new TvDBAction(nullptr);
    M->SetUserRights(true, 9);
    M->SetUserRights(false, 9);
    M->SetActiveGrid(Grid);
  }
  void TearDown() override {
    M->Free();
    PrintSourcesTest::TearDown();
  }
  TvDBAction* M = nullptr;
};

TEST_F(PrintActionsTest, ActionsOpenTheirDialogsWithTheGridsAllowances) {
  struct TCase {
    const char* Name;
    int Tag;
    bool Filter, Fields;
  };
  // The expectations show that Tag 4 disables the filter button and Tag 8 the fields button, in
  // both dialogs.
  const TCase Cases[] = {{"all allowed", 0, true, true}, {"filter masked", 4, false, true}, {"columns masked", 8, true, false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Grid->SetTag(C.Tag);
    M->RefreshAction();
    ASSERT_TRUE(M->acoPrintDirect->Enabled());
    ASSERT_TRUE(M->acoExport->Enabled());
    OnDialog<TvDBPrintDirectForm>([&](TvDBPrintDirectForm* F) {
      EXPECT_EQ(F->OrigGr, Grid);
      EXPECT_EQ(F->btFilter->Enabled(), C.Filter);
      EXPECT_EQ(F->btFields->Enabled(), C.Fields);
      EXPECT_EQ(F->eCaption->Text(), String());
    });
    M->acoPrintDirect->Execute();
    OnDialog<TvDBExportForm>([&](TvDBExportForm* F) {
      EXPECT_EQ(F->OrigGr, Grid);
      EXPECT_EQ(F->btFilter->Enabled(), C.Filter);
      EXPECT_EQ(F->btFields->Enabled(), C.Fields);
    });
    M->acoExport->Execute();
    // Both queued dialog answers must be consumed, so each action opened exactly its own dialog.
    EXPECT_EQ(DialogRunner().PendingAnswers(), 0);
  }
  // Without the rights the actions stay disabled in every state.
  Grid->SetTag(0);
  // Takes the rights away, then refreshes the actions both in browse state and with Q in edit
  // state.
  M->SetUserRights(false, 0);
  for (const bool Editing : {false, true}) {
    if (Editing) Q->Edit();
    M->RefreshAction();
    EXPECT_FALSE(M->acoExport->Enabled());
    EXPECT_FALSE(M->acoPrint->Enabled());
    EXPECT_FALSE(M->acoPrintDirect->Enabled());
  }
  // Leaves the edit state that the second pass of the loop entered.
  Q->Cancel();
}

}  // namespace

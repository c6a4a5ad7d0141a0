/*
 * Prints to a PDF file through TPrinter and reads the result back. PdfPageCount counts page
 * objects in the file and returns -1 if the file can't be opened or isn't a PDF. A document runs
 * BeginDoc, drawing on Canvas, NewPage, then EndDoc or Abort, and only EndDoc writes the file.
 * Calls outside that order, and orientation changes while printing, throw EPrinter.
 */
#include "Printers.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

int PdfPageCount(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly)) return -1;
  const QByteArray Data = F.readAll();
  if (!Data.startsWith("%PDF-")) return -1;
  // The lookahead keeps "/Type /Pages", the page tree, from counting as a page.
  static const QRegularExpression Page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
  return int(QString::fromLatin1(Data).count(Page));
}

struct PrinterFixture : ::testing::Test {
  QTemporaryDir Dir;
  TPrinter P;
  // Dir is declared before Out, so it exists when Out is built from it.
  QString Out = Dir.filePath("out.pdf");
  void SetUp() override { P.SetOutputFileName(Out); }
};

TEST_F(PrinterFixture, TwoPagesPrintedAndReadBack) {
  P.SetTitle("Report");
  P.SetResolution(150);
  P.BeginDoc();
  EXPECT_TRUE(P.Printing());
  EXPECT_EQ(P.PageNumber(), 1);
  // A4 at 150 dpi.
  EXPECT_NEAR(P.PageWidth(), 1240, 2);
  EXPECT_NEAR(P.PageHeight(), 1754, 2);
  TCanvas* C = P.Canvas();
  C->TextOut(100, 100, "First page");
  C->Rectangle(50, 50, 400, 300);
  P.NewPage();
  EXPECT_EQ(P.PageNumber(), 2);
  P.Canvas()->TextOut(100, 100, "Second page");
  EXPECT_FALSE(QFile::exists(Out)) << "the file appears only when the document ends";
  P.EndDoc();
  EXPECT_FALSE(P.Printing());
  EXPECT_EQ(PdfPageCount(Out), 2);
  EXPECT_THROW(P.Canvas(), EPrinter);
}

TEST_F(PrinterFixture, AbortLeavesNoFileAndKeepsAnOldOne) {
  P.BeginDoc();
  P.Canvas()->TextOut(10, 10, "never");
  P.Abort();
  EXPECT_TRUE(P.Aborted());
  EXPECT_FALSE(QFile::exists(Out));

  P.BeginDoc();
  P.EndDoc();
  // A document with nothing drawn still writes one page.
  ASSERT_EQ(PdfPageCount(Out), 1);
  P.BeginDoc();
  P.NewPage();
  P.NewPage();
  P.Abort();
  // Two NewPage calls and Abort leave the earlier one-page file as it was.
  EXPECT_EQ(PdfPageCount(Out), 1) << "an aborted document does not replace the last one";
}

TEST_F(PrinterFixture, OrientationAndMisuse) {
  P.SetOrientation(poLandscape);
  EXPECT_GT(P.PageWidth(), P.PageHeight());
  P.BeginDoc();
  EXPECT_GT(P.PageWidth(), P.PageHeight());
  EXPECT_THROW(P.BeginDoc(), EPrinter);
  EXPECT_THROW(P.SetOrientation(poPortrait), EPrinter);
  P.EndDoc();
  EXPECT_THROW(P.NewPage(), EPrinter);
  EXPECT_THROW(P.EndDoc(), EPrinter);
  // Valid indexes run from 0 to the count minus one, and -1 is accepted too.
  EXPECT_THROW(P.SetPrinterIndex(P.Printers().size()), EPrinter);
  EXPECT_NO_THROW(P.SetPrinterIndex(-1));
}

TEST_F(PrinterFixture, UnwritableTargetIsReported) {
  P.SetOutputFileName(Dir.filePath("no/such/folder/out.pdf"));
  // The folder doesn't exist, so BeginDoc fails at once and printing never starts.
  EXPECT_THROW(P.BeginDoc(), EPrinter);
  EXPECT_FALSE(P.Printing());
}

}  // namespace

// The workbook model and its .xlsx file, opened by a real reader (openpyxl):
// values and their types, formulas with stored results, number formats, bold
// and coloured cells, widths, panes, the auto filter, and the day numbers of
// early 1900.

#include "SysUtils.h"
#include "OpenpyxlReader.h"
#include "vXLSModel.h"
#include "vXLSSheetStream.h"
#include "../FailingFileCalls.h"
#include "../FileSizeLimit.h"
#include "../UserLocale.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <vector>
#include <limits>

namespace {

TDateTime Day(int Y, int M, int D) { return double(QDate(1899, 12, 30).daysTo(QDate(Y, M, D))); }

// The two ways a workbook is written, each saving to File Rows rows of a text
// and a number (the number set right in the written package).
struct TSaveWay {
  const char* Name;
  std::function<void()> Save;
};
std::vector<TSaveWay> WaysToSave(const String& File, int Rows) {
  auto Text = [](int R) { return Variant(QStringLiteral("row %1").arg(R * 7919)); };
  return {{"model",
           [=] {
             TXLSWorkbook W;
             for (int R = 1; R <= Rows; ++R) {
               W.ActiveSheet()->SetValue(R, 1, Text(R));
               W.ActiveSheet()->SetValue(R, 2, Variant(R / 3.0));
             }
             W.SaveAs(File);
           }},
          {"row by row", [=] {
             TXLSSheetStream S(File, QStringLiteral("Sheet1"));
             for (int R = 1; R <= Rows; ++R) {
               S.BeginRow(R, 0, TXLSVAlign::None);
               S.AddCell(1, Text(R), S.Formats(TXLSCell()));
               S.AddCell(2, Variant(R / 3.0), S.Formats(TXLSCell()));
               S.EndRow();
             }
             S.Commit();
           }}};
}

}  // namespace

TEST(XLSModel, WorkbookReadBackByARealReader) {
  if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) GTEST_SKIP() << "no /usr/bin/python3";
  FormatSettings = TFormatSettings();
  QTemporaryDir Dir;
  TXLSWorkbook W;
  TXLSWorksheet* S = W.ActiveSheet();
  S->SetName(QStringLiteral("Data"));
  const char* Titles[] = {"Name", "Qty", "Day"};
  for (int C = 1; C <= 3; ++C) {
    S->SetValue(1, C, Variant(Titles[C - 1]));
    S->Cell(1, C).Bold = true;
  }
  S->SetValue(2, 1, Variant("'=x"));  // the apostrophe makes the rest text
  S->SetValue(3, 1, Variant("007"));  // strings stay text, no number guessed
  S->SetValue(4, 1, Variant("12/5"));
  S->SetValue(2, 2, Variant(3));
  S->SetValue(3, 2, Variant(4.5));
  S->Cell(3, 2).NumberFormat = QStringLiteral("0.00");
  S->SetValue(4, 2, Variant(true));
  S->SetValue(5, 2, Variant("=SUM(B2:B4)"));  // the result is stored with it
  S->SetValue(2, 3, Variant::FromDateTime(Day(2020, 1, 31)));
  S->SetValue(3, 3, Variant::FromDateTime(0.25));
  S->SetValue(4, 3, Variant::FromDateTime(Day(1900, 2, 28)));
  S->SetValue(5, 3, Variant::FromDateTime(Day(1900, 3, 1)));
  S->Cell(2, 1).FontColor = clRed;
  S->Cell(3, 1).FillColor = clYellow;
  S->SetColumnWidth(1, 20);
  S->SetFreezePanes(1, 0);
  S->SetAutoFilter(1, 1, 5, 3);
  TXLSWorksheet* Other = W.Add(QStringLiteral("Other"));
  Other->SetValue(1, 1, Variant(QString::fromUtf8("Příliš žluťoučký")));
  W.SetActiveSheet(S);
  const String File = Dir.filePath(QStringLiteral("book.xlsx"));
  W.SaveAs(File);
  EXPECT_EQ(W.FileName(), File);

  const QJsonObject Book = ReadWithOpenpyxl(File);
  EXPECT_EQ(Book[QStringLiteral("active")].toString(), QStringLiteral("Data"));
  const QJsonArray Sheets = Book[QStringLiteral("sheets")].toArray();
  ASSERT_EQ(Sheets.size(), 2);
  const QJsonObject Data = Sheets[0].toObject();
  const QJsonObject Cells = Data[QStringLiteral("cells")].toObject();
  auto Cell = [&](const char* Ref) { return Cells[QString::fromLatin1(Ref)].toObject(); };
  for (const char* T : {"A1", "B1", "C1"}) EXPECT_TRUE(Cell(T)[QStringLiteral("b")].toBool()) << T;
  EXPECT_FALSE(Cell("A2")[QStringLiteral("b")].toBool());

  struct Want {
    const char* Ref;
    const char* Type;
    QJsonValue Value;
  };
  const Want Values[] = {
      {"A2", "s", QStringLiteral("=x")},
      {"A3", "s", QStringLiteral("007")},
      {"A4", "s", QStringLiteral("12/5")},
      {"B2", "n", 3},
      {"B3", "n", 4.5},
      {"B4", "b", true},
      {"B5", "f", QStringLiteral("=SUM(B2:B4)")},
      {"C2", "d", QStringLiteral("2020-01-31T00:00:00")},
      {"C3", "d", QStringLiteral("06:00:00")},
      {"C4", "d", QStringLiteral("1900-02-28T00:00:00")},
      {"C5", "d", QStringLiteral("1900-03-01T00:00:00")},
  };
  for (const Want& V : Values) {
    SCOPED_TRACE(V.Ref);
    EXPECT_EQ(Cell(V.Ref)[QStringLiteral("t")].toString(), QString::fromLatin1(V.Type));
    EXPECT_EQ(Cell(V.Ref)[QStringLiteral("v")], V.Value)
        << Cell(V.Ref)[QStringLiteral("v")].toVariant().toString().toStdString();
  }
  EXPECT_EQ(Cell("B5")[QStringLiteral("cached")].toDouble(), 7.5);  // Booleans do not count
  EXPECT_EQ(Cell("B3")[QStringLiteral("f")].toString(), QStringLiteral("0.00"));
  EXPECT_EQ(Cell("C2")[QStringLiteral("f")].toString(), QStringLiteral("d.m.yyyy"));
  EXPECT_EQ(Cell("C3")[QStringLiteral("f")].toString(), QStringLiteral("h:mm:ss"));
  EXPECT_EQ(Cell("A2")[QStringLiteral("color")].toString(), QStringLiteral("FFFF0000"));
  EXPECT_EQ(Cell("A3")[QStringLiteral("fill")].toString(), QStringLiteral("FFFFFF00"));
  EXPECT_NEAR(Data[QStringLiteral("widthA")].toDouble(), 20, 1);
  EXPECT_EQ(Data[QStringLiteral("panes")].toString(), QStringLiteral("A2"));
  EXPECT_EQ(Data[QStringLiteral("filter")].toString(), QStringLiteral("A1:C5"));
  const QJsonObject Second = Sheets[1].toObject();
  EXPECT_EQ(Second[QStringLiteral("name")].toString(), QStringLiteral("Other"));
  EXPECT_EQ(Second[QStringLiteral("cells")].toObject()[QStringLiteral("A1")].toObject()[QStringLiteral("v")].toString(),
            QString::fromUtf8("Příliš žluťoučký"));
}

TEST(XLSModel, FailuresNameTheFileAndLeaveItAsItWas) {
  QTemporaryDir Dir;
  TXLSWorkbook W;
  W.ActiveSheet()->SetValue(1, 1, Variant(1));
  const String Missing = Dir.filePath(QStringLiteral("no/such/dir/book.xlsx"));
  try {
    W.SaveAs(Missing);
    ADD_FAILURE() << "saved";
  } catch (const EXLSModelError& E) {
    EXPECT_TRUE(E.Message().contains(Missing)) << E.Message().toStdString();
  }
  EXPECT_TRUE(W.FileName().isEmpty());

  // A sheet name the file cannot hold stops the save; the old file stays.
  const String File = Dir.filePath(QStringLiteral("book.xlsx"));
  {
    QFile F(File);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("old");
  }
  W.ActiveSheet()->SetName(QStringLiteral("bad[name]"));
  EXPECT_THROW(W.SaveAs(File), EXLSModelError);
  QFile F(File);
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  EXPECT_EQ(F.readAll(), QByteArray("old"));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary left

  EXPECT_THROW(W.ActiveSheet()->SetValue(1048577, 1, Variant(1)), EXLSModelError);
  EXPECT_EQ(XLSColumnName(1), QStringLiteral("A"));
  EXPECT_EQ(XLSColumnName(28), QStringLiteral("AB"));
  EXPECT_EQ(XLSColumnName(16384), QStringLiteral("XFD"));
}

// A workbook written over a file takes the file's permission bits, never its
// set-user-ID or set-group-ID bit, whichever way it is written; on a file system
// that keeps no modes the workbook is saved all the same.
TEST(XLSModel, ReplacedFilesTakeOnlyTheirPermissionBits) {
  QTemporaryDir Dir;
  const String File = Dir.filePath(QStringLiteral("book.xlsx"));
  const std::vector<TSaveWay> Ways = WaysToSave(File, 1);
  auto ModeOf = [&] {
    struct stat St;
    return ::stat(QFile::encodeName(File).constData(), &St) == 0 ? int(St.st_mode & 07777) : -1;
  };
  auto Put = [&](const QByteArray& Bytes) {
    QFile F(File);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    F.write(Bytes);
  };
  for (const auto& Way : Ways) {
    SCOPED_TRACE(Way.Name);
    Put("old");
    ASSERT_EQ(::chmod(QFile::encodeName(File).constData(), 06755), 0);
    Way.Save();
    EXPECT_EQ(ModeOf(), 0755);

    Put("old");
    TFailingFileCalls Refuse(Dir.path(), fcChmod);
    Way.Save();
    EXPECT_GE(Refuse.Refused(), 1);
    QFile F(File);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    EXPECT_TRUE(F.readAll().startsWith("PK\x03\x04"));
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("book.xlsx")});
  }
}

// Every number of the markup has a point for decimals whatever the user's
// locale (libxlsxwriter prints widths, margins and values with the C
// library's printf, which follows it), and a number no cell holds (NaN, the
// infinities, a sum over them) is the error value #NUM!. The same sheet by
// both writers under the C locale and under three users' locales, read by
// openpyxl and by our own reader under that locale.
TEST(XLSModel, MarkupNumbersHaveAPointUnderEveryLocale) {
  if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) GTEST_SKIP() << "no /usr/bin/python3";
  QTemporaryDir Dir;
  const double NaN = std::numeric_limits<double>::quiet_NaN(), Inf = std::numeric_limits<double>::infinity();
  const struct {
    int Row, Col;
    Variant Value;
  } Cells[] = {{1, 1, 2.5},  {1, 2, 0.1},        {2, 1, NaN},          {2, 2, -1e-300},
               {3, 1, Inf},  {4, 1, -Inf},       {5, 1, "=SUM(A1:A4)"}, {5, 2, "=SUM(B1:B4)"}};
  auto Layout = [](TXLSWorksheet& S) {
    S.SetColumnWidth(1, 10.5);
    S.SetColumnWidth(2, 3.25);
    TXLSCondFormat Bar;
    Bar.Col = 2, Bar.RowCount = 2;
    Bar.Bar.MinValue = 0.5, Bar.Bar.MaxValue = 2.75;
    S.AddCondFormat(Bar);
    TXLSCondFormat Scale;
    Scale.Kind = TXLSCondFormat::ColorScale;
    Scale.Col = 1, Scale.RowCount = 4;
    Scale.Scale.UseMidValue = true;
    Scale.Scale.MinValue = -1.5, Scale.Scale.MidValue = 0.25, Scale.Scale.MaxValue = 1.5;
    S.AddCondFormat(Scale);
  };
  const struct {
    const char* Name;
    std::function<void(const String&)> Write;
  } Writers[] = {{"model",
                  [&](const String& File) {
                    TXLSWorkbook W;
                    TXLSWorksheet* S = W.ActiveSheet();
                    Layout(*S);
                    for (const auto& C : Cells) S->SetValue(C.Row, C.Col, C.Value);
                    S->SetRowHeight(2, 12.75);
                    W.SaveAs(File);
                  }},
                 {"row by row", [&](const String& File) {
                    TXLSSheetStream S(File, QStringLiteral("Sheet1"));
                    Layout(S.Layout());
                    for (const auto& C : Cells) {
                      if (C.Col == 1) S.BeginRow(C.Row, C.Row == 2 ? 12.75 : 0, TXLSVAlign::None);
                      S.AddCell(C.Col, C.Value, S.Formats(TXLSCell()));
                      if (C.Col == 2 || C.Row == 3 || C.Row == 4) S.EndRow();
                    }
                    S.Commit();
                  }}};
  // A decimal comma in an attribute's or a value's number.
  static const QRegularExpression Comma(QStringLiteral("(=\"|>)-?[0-9]+,[0-9]"));
  QJsonObject Reference[2];
  for (const char* Locale : {"C", "en_US", "de_DE", "cs_CZ"}) {
    SCOPED_TRACE(Locale);
    TUserLocale User(Locale);
    if (!User.Set()) {
      ADD_FAILURE() << "the system has no locale " << Locale << ".UTF-8";
      continue;
    }
    for (int Way = 0; Way < 2; ++Way) {
      SCOPED_TRACE(Writers[Way].Name);
      const String File = Dir.filePath(QStringLiteral("%1-%2.xlsx").arg(QString::fromLatin1(Locale)).arg(Way));
      Writers[Way].Write(File);
      for (const char* Part : {"xl/worksheets/sheet1.xml", "xl/styles.xml"}) {
        const String Text = PartText(File, Part);
        EXPECT_FALSE(Text.isEmpty()) << Part;
        EXPECT_FALSE(Text.contains(Comma)) << Text.toStdString();
      }
      const QJsonObject Book = ReadWithOpenpyxl(File);
      if (Reference[Way].isEmpty()) {
        // Under the C locale: the values, widths, height and conditional formats.
        Reference[Way] = Book;
        const QJsonObject S = Sheet0(Book);
        EXPECT_EQ(SheetV(S, "A1"), QJsonValue(2.5));
        EXPECT_EQ(SheetV(S, "B2"), QJsonValue(-1e-300));
        for (const char* Ref : {"A2", "A3", "A4"}) {
          EXPECT_EQ(SheetV(S, Ref), QJsonValue(QStringLiteral("#NUM!"))) << Ref;
          EXPECT_EQ(SheetV(S, Ref, "t"), QJsonValue(QStringLiteral("e"))) << Ref;
        }
        EXPECT_EQ(SheetV(S, "A5"), QJsonValue(QStringLiteral("=SUM(A1:A4)")));
        EXPECT_EQ(SheetV(S, "A5", "cached"), QJsonValue(QStringLiteral("#NUM!")));
        EXPECT_EQ(SheetV(S, "B5", "cached"), QJsonValue(0.1));
        const QJsonObject Widths = S[QStringLiteral("widths")].toObject();
        EXPECT_GT(Widths[QStringLiteral("A")].toDouble(), 10.5);  // the file's width holds the cell's margins
        EXPECT_GT(Widths[QStringLiteral("B")].toDouble(), 3.25);
        EXPECT_EQ(S[QStringLiteral("heights")].toObject()[QStringLiteral("2")].toDouble(), 12.75);
        EXPECT_EQ(S[QStringLiteral("cf")].toArray().size(), 2);
      } else {
        EXPECT_EQ(Book, Reference[Way]) << QJsonDocument(Book).toJson().toStdString();
      }
      // Our own reader, under the same locale.
      const std::unique_ptr<TXLSWorkbook> Back = TXLSWorkbook::Open(File);
      const TXLSWorksheet* S = Back->Sheet(1);
      EXPECT_EQ(S->Value(1, 1).AsDouble(), 2.5);
      EXPECT_EQ(S->Value(1, 2).AsDouble(), 0.1);
      EXPECT_TRUE(S->Value(2, 1).IsNull());  // an error value
      EXPECT_NEAR(S->ColumnWidth(1), 10.5, 1.0 / 7);  // in whole pixels
      EXPECT_NEAR(S->ColumnWidth(2), 3.25, 1.0 / 7);
      EXPECT_EQ(S->RowHeight(2), 12.75);
      ASSERT_EQ(S->CondFormats().size(), 2u);
      for (const TXLSCondFormat& F : S->CondFormats()) {
        if (F.Kind == TXLSCondFormat::DataBar) {
          EXPECT_EQ(F.Bar.MinValue, 0.5);
          EXPECT_EQ(F.Bar.MaxValue, 2.75);
        } else {
          EXPECT_EQ(F.Scale.MinValue, -1.5);
          EXPECT_EQ(F.Scale.MidValue, 0.25);
          EXPECT_EQ(F.Scale.MaxValue, 1.5);
        }
      }
    }
  }
}

// A disk that fills while a workbook is written, at any point of the writing
// (the rows stored aside, the library's package, the package rewritten):
// whichever way it is written, the old file stays byte for byte, no temporary
// file is left, and the error names the file and the system's cause, as the
// other writers do.
TEST(XLSModel, AFullDiskKeepsTheOldFileAndNamesTheCause) {
  QTemporaryDir Dir;
  const String File = Dir.filePath(QStringLiteral("book.xlsx"));
  const std::vector<TSaveWay> Ways = WaysToSave(File, 40);
  const String Cause = QString::fromLocal8Bit(std::strerror(EFBIG));
  for (const auto& Way : Ways) {
    SCOPED_TRACE(Way.Name);
    for (rlim_t Limit = 100;; Limit += 100) {
      SCOPED_TRACE(Limit);
      {
        QFile F(File);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
        F.write("old");
      }
      bool Saved = false;
      {
        TFileSizeLimit L(Limit);
        ASSERT_TRUE(L.Set());
        try {
          Way.Save();
          Saved = true;
        } catch (const EXLSModelError& E) {
          EXPECT_TRUE(E.Message().contains(File) && E.Message().contains(Cause)) << E.Message().toStdString();
        }
      }
      EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("book.xlsx")});
      if (Saved) {
        EXPECT_LE(QFileInfo(File).size(), qint64(Limit));
        break;
      }
      QFile F(File);
      ASSERT_TRUE(F.open(QIODevice::ReadOnly));
      ASSERT_EQ(F.readAll(), QByteArray("old"));
    }
  }
}

// Values of the spreadsheet export as another program reads them (openpyxl):
// date-times before 30 December 1899 with their times, numbers that need 17
// digits, texts longer than a cell holds, texts that look like the file's
// escapes, the format and width of date-time columns, the mode of the written
// file; each through both ways a table is written (row by row into a new
// file, and through the workbook model), which also give the same sheet for
// every option.

#include "DBGrids.h"
#include "DateUtils.h"
#include "ExportFixture.h"
#include "OpenpyxlReader.h"
#include "vDBGrid.h"
#include "vXLSExport.h"

#include <QJsonArray>
#include "../PythonRunner.h"
#include <QRegularExpression>
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <string_view>

namespace {

// The two ways a table is written. The model is used whenever something may
// look at the sheet's cells during the run, here an event handler.
struct TWay {
  const char* Name;
  bool Model;
};
const TWay Ways[] = {{"row by row", false}, {"model", true}};

// The parts of a package, as Python's zip reader lists them.
QStringList PackageParts(const String& File) {
  return QString::fromUtf8(
             RunPython(QStringLiteral("import sys, zipfile; print('\\n'.join(zipfile.ZipFile(sys.argv[1]).namelist()))"),
                       {File})
                 .Out)
      .split(u'\n', Qt::SkipEmptyParts);
}

// The used range a sheet part names.
String StoredDimension(const String& File) {
  static const QRegularExpression Re(QStringLiteral("<dimension ref=\"([^\"]*)\"/>"));
  return Re.match(PartText(File, "xl/worksheets/sheet1.xml")).captured(1);
}

int ModeOf(const String& File) {
  struct stat St;
  return ::stat(QFile::encodeName(File).constData(), &St) == 0 ? int(St.st_mode & 0777) : -1;
}

}  // namespace

class XlsValues : public XlsFileTest {
protected:
  void SetUp() override {
    XlsFileTest::SetUp();
    if (X) X->SetOptions({xleExportTitles});
  }
  // The next export goes the given way.
  void Use(const TWay& Way) { X->OnAfterExport = Way.Model ? TNotifyEvent([](TObject*) {}) : TNotifyEvent(); }
  // Exports the table the given way into a new file and reads it.
  QJsonObject Export(TDataSet* D, const TWay& Way) {
    Use(Way);
    X->SetExportFile(Path(QStringLiteral("%1%2.xlsx").arg(Way.Model ? "model" : "rows").arg(++Files)));
    EXPECT_TRUE(X->ExportDBTable(D)) << Way.Name;
    // Written row by row, texts stand in their cells: no table of shared texts.
    EXPECT_EQ(PackageParts(X->ExportFile()).contains(QStringLiteral("xl/sharedStrings.xml")), Way.Model) << Way.Name;
    return ReadWithOpenpyxl(X->ExportFile());
  }
  int Files = 0;
};

TEST_F(XlsValues, DateTimesBeforeTheEpochKeepTheirTimes) {
  struct Case {
    int Y, M, D, H, N;
    const char* Read;
  };
  const Case Cases[] = {{1850, 3, 1, 6, 15, "1850-03-01T06:15:00"},
                        {1899, 12, 29, 18, 0, "1899-12-29T18:00:00"},
                        {1800, 1, 1, 23, 59, "1800-01-01T23:59:00"},
                        {1900, 1, 1, 10, 30, "1900-01-01T10:30:00"},
                        {2020, 1, 31, 0, 5, "2020-01-31T00:05:00"}};
  auto D = MakeTable({{"At", ftDateTime}}, {});
  for (const Case& C : Cases)
    D->AppendRecord({Variant::FromDateTime(EncodeDateTime(Word(C.Y), Word(C.M), Word(C.D), Word(C.H), Word(C.N), 0, 0))});
  for (const TWay& Way : Ways) {
    SCOPED_TRACE(Way.Name);
    const QJsonObject S = Sheet0(Export(D.get(), Way));
    // Read back by our own reader, the same moments.
    const std::unique_ptr<TXLSWorkbook> Back = TXLSWorkbook::Open(X->ExportFile());
    for (int I = 0; I < int(std::size(Cases)); ++I) {
      const Case& C = Cases[I];
      const QByteArray Ref = QByteArray("A") + QByteArray::number(I + 2);
      EXPECT_EQ(SheetV(S, Ref.constData()), QJsonValue(QString::fromLatin1(C.Read))) << C.Read;
      const Variant Read = Back->Sheet(1)->Value(I + 2, 1);
      ASSERT_TRUE(Read.IsDate()) << C.Read;
      EXPECT_NEAR(Read.AsDateTime(),
                  EncodeDateTime(Word(C.Y), Word(C.M), Word(C.D), Word(C.H), Word(C.N), 0, 0), 1e-8)
          << C.Read;
    }
  }
}

TEST_F(XlsValues, NumbersReadBackToTheSameDouble) {
  const double Values[] = {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                           0.1 + 0.2, 1.0 / 3, 12345678901234567.0, 9007199254740993.0, 2.5e-300, 7.0};
  auto D = MakeTable({{"F", ftFloat}, {"Big", ftLargeint}}, {});
  for (double F : Values) D->AppendRecord({F, Variant(Int64(12345678901234567))});
  for (const TWay& Way : Ways) {
    SCOPED_TRACE(Way.Name);
    const QJsonObject S = Sheet0(Export(D.get(), Way));
    for (int I = 0; I < int(std::size(Values)); ++I) {
      const QByteArray Row = QByteArray::number(I + 2);
      EXPECT_EQ(SheetV(S, ("A" + Row).constData()).toDouble(), Values[I]) << I;
      // A whole number above 2^53 is a number cell, which every total counts:
      // the nearest double (the SYLK and text exports keep every digit).
      EXPECT_EQ(SheetV(S, ("B" + Row).constData()), QJsonValue(12345678901234567.0)) << I;
    }
    EXPECT_EQ(SheetV(S, "A9"), QJsonValue(7));
  }
}

TEST_F(XlsValues, TextsLongerThanACellHoldsAreCutAfterOneQuestion) {
  const String Long(40000, u'x');
  // A pair of UTF-16 code units that would be split at the limit goes whole.
  const String Pair = String(XLSMaxTextLength - 1, u'y') + QString::fromUtf8("😀") + u'z';
  // A text that fits, whose line breaks the file stores as longer escapes.
  const String Lines = QStringLiteral("ab\r\n").repeated(XLSMaxTextLength / 4);
  auto D = MakeTable({{"Name", ftWideString, 10}, {"Note", ftWideMemo}},
                     {{"a", Long}, {"b", "fine"}, {"c", Pair}, {"d", Long + u'!'}, {"e", Lines}});
  for (const TWay& Way : Ways) {
    for (const bool Go : {true, false}) {
      SCOPED_TRACE(testing::Message() << Way.Name << (Go ? " go" : " stop"));
      QStringList Texts;
      DialogRunner().Answer([&](TComponent* C) -> int {
        if (auto* F = dynamic_cast<TvDlgForm*>(C))
          for (TvHTMLLabel* L : F->DlgLabels) Texts << L->Caption();
        return Go ? mrYes : mrNo;
      });
      Use(Way);
      X->SetExportFile(Path(QStringLiteral("%1-%2.xlsx").arg(Way.Model ? "model" : "rows", Go ? "go" : "stop")));
      EXPECT_EQ(X->ExportDBTable(D.get()), Go);
      ASSERT_EQ(Texts.size(), 2);  // one question for the run
      EXPECT_TRUE(Texts[0].contains(QStringLiteral("B2 has 40000 characters"))) << Texts[0].toStdString();
      EXPECT_TRUE(Texts[1].contains(QStringLiteral("32767"))) << Texts[1].toStdString();
      if (!Go) {
        EXPECT_FALSE(QFile::exists(X->ExportFile()));  // nothing saved
        continue;
      }
      const QJsonObject S = Sheet0(ReadWithOpenpyxl(X->ExportFile()));
      EXPECT_EQ(SheetV(S, "B2"), QJsonValue(String(XLSMaxTextLength, u'x')));
      EXPECT_EQ(SheetV(S, "B3"), QJsonValue(QStringLiteral("fine")));
      EXPECT_EQ(SheetV(S, "B4"), QJsonValue(String(XLSMaxTextLength - 1, u'y')));
      EXPECT_EQ(SheetV(S, "B5"), QJsonValue(String(XLSMaxTextLength, u'x')));
      EXPECT_EQ(SheetV(S, "A5"), QJsonValue(QStringLiteral("d")));
      EXPECT_EQ(TXLSWorkbook::Open(X->ExportFile())->Sheet(1)->Value(6, 2).AsString(), Lines);
    }
  }
}

TEST_F(XlsValues, DateTimeColumnsShowTheirTimes) {
  auto D = MakeTable({{"Day", ftDate}, {"At", ftDateTime}, {"Own", ftDateTime}, {"Time", ftTime}},
                     {{Variant::FromDateTime(ExportDay(2020, 1, 31)), Variant::FromDateTime(ExportDay(2020, 1, 31) + 0.4375),
                       Variant::FromDateTime(ExportDay(2020, 1, 31) + 0.4375), Variant::FromDateTime(0.4375)}});
  static_cast<TDateTimeField*>(D->FieldByName(QStringLiteral("Own")))->SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
  X->SetOptions({xleExportTitles, xleSetCellFormat});
  struct Case {
    const char* DefaultDate;
    const char* Day;
    const char* At;
  };
  // Without a default the platform's short date, with the short time for date-times.
  const Case Cases[] = {{"", "d/m/yyyy", "d/m/yyyy h:mm AM/PM"}, {"yyyy-mm-dd", "yyyy-mm-dd", "yyyy-mm-dd"}};
  for (const Case& C : Cases) {
    X->SetDefaultDateFormat(QString::fromLatin1(C.DefaultDate));
    for (const TWay& Way : Ways) {
      SCOPED_TRACE(testing::Message() << Way.Name << " " << C.DefaultDate);
      const QJsonObject S = Sheet0(Export(D.get(), Way));
      EXPECT_EQ(SheetV(S, "A2", "f"), QJsonValue(QString::fromLatin1(C.Day)));
      EXPECT_EQ(SheetV(S, "B2", "f"), QJsonValue(QString::fromLatin1(C.At)));
      EXPECT_EQ(SheetV(S, "C2", "f"), QJsonValue(QStringLiteral("dd/mm/yyyy")));  // the field's own
      EXPECT_EQ(SheetV(S, "B2"), QJsonValue(QStringLiteral("2020-01-31T10:30:00")));
    }
  }
}

// A text that reads as the file's escape of a character ("_x0041_" is how
// the file may write "A") is stored with its underscore escaped, so that a
// reader shows the text as it is; so is "_x" with four hexadecimal digits
// before a control character, which the writers store as an escape. Every
// text comes back whole from our own reader: a U+0000, a U+FEFF at its start.
// Checked in the stored part itself and by reading the file back; openpyxl
// turns only an escaped underscore of the table of shared texts back (which
// the model writes), and nothing else.
TEST_F(XlsValues, TextsThatLookLikeEscapesAreShownAsTheyAre) {
  struct Case {
    std::u16string_view Text;
    std::u16string_view Stored;
    bool Openpyxl;  // openpyxl reads the text back from the shared texts
  };
  using namespace std::string_view_literals;
  const Case Cases[] = {
      {u"_x0041_", u"_x005F_x0041_", true},
      {u"a_x00e9_b_x00FF_", u"a_x005F_x00e9_b_x005F_x00FF_", true},
      {u"'_x0041_", u"'_x005F_x0041_", true},  // the apostrophe of the value rules is the text's own
      // An escaped underscore, and the escape that follows it sharing its underscore.
      {u"_x005F_x0041_", u"_x005F_x005F_x005F_x0041_", false},
      // A control character is escaped by the writer, a literal escape after it too.
      {u"a\x01_x0001_", u"a_x0001__x005F_x0001_", false},
      // Four digits before a control character, whose escape would end them.
      {u"_x0040\x03", u"_x005F_x0040_x0003_", false},
      {u"_x0041\r\n", u"_x005F_x0041_x000D_\n", false},
      {u"_x0041\t", u"_x0041\t", true},  // a tab is stored as it is
      // U+0000 is stored as its escape, in the middle of a text and at its end.
      {u"a\0b\0"sv, u"a_x0000_b_x0000_", false},
      {u"\uFEFFlead", u"\uFEFFlead", true},
      // Not escapes: too few or too many digits, no hexadecimal digit, upper-case X.
      {u"_x004_ _x00411_ _x00G1_ _X0041_ x0041_", u"_x004_ _x00411_ _x00G1_ _X0041_ x0041_", true},
      // Not four hexadecimal digits: a sign, a prefix, a blank.
      {u"_x+041_ _x0x41_ _x 41a_", u"_x+041_ _x0x41_ _x 41a_", true},
  };
  auto D = MakeTable({{"Text", ftWideString, 60}}, {});
  for (const Case& C : Cases) D->AppendRecord({QStringView(C.Text).toString()});
  for (const TWay& Way : Ways) {
    SCOPED_TRACE(Way.Name);
    const QJsonObject S = Sheet0(Export(D.get(), Way));
    const String Stored = PartText(X->ExportFile(), Way.Model ? "xl/sharedStrings.xml" : "xl/worksheets/sheet1.xml");
    const std::unique_ptr<TXLSWorkbook> Back = TXLSWorkbook::Open(X->ExportFile());
    // The used range, which openpyxl does not read.
    EXPECT_EQ(StoredDimension(X->ExportFile()), QStringLiteral("A1:A%1").arg(std::size(Cases) + 1));
    for (int I = 0; I < int(std::size(Cases)); ++I) {
      const Case& C = Cases[I];
      const String Text = QStringView(C.Text).toString();
      SCOPED_TRACE(Text.toStdString());
      EXPECT_TRUE(Stored.contains(u'>' + QStringView(C.Stored).toString() + QStringLiteral("</t>"))) << Stored.toStdString();
      EXPECT_EQ(Back->Sheet(1)->Value(I + 2, 1).AsString(), Text);
      if (Way.Model && C.Openpyxl) {
        EXPECT_EQ(SheetV(S, ("A" + QByteArray::number(I + 2)).constData()), QJsonValue(Text));
      }
    }
  }
}

// A column of dates or date-times is as wide as the longest text its format
// shows (a spreadsheet shows "###" in a cell too narrow for its date).
TEST_F(XlsValues, DateTimeColumnsAreAsWideAsTheirFormattedValues) {
  auto D = MakeTable({{"At", ftDateTime}, {"Day", ftDate}},
                     {{Variant::FromDateTime(ExportDay(2020, 12, 31) + 23.0 / 24 + 59.0 / 1440),
                       Variant::FromDateTime(ExportDay(2020, 9, 30))},
                      {Variant::FromDateTime(ExportDay(2020, 1, 1) + 0.25), Variant::FromDateTime(ExportDay(2020, 5, 1))}});
  static_cast<TDateTimeField*>(D->FieldByName(QStringLiteral("Day")))->SetDisplayFormat(QStringLiteral("dddd d mmmm yyyy"));
  X->SetOptions({xleExportTitles, xleSetCellFormat, xleSetColumnWidth});
  struct Case {
    const char* Ref;
    const char* Format;
    const char* Widest;
  };
  const Case Cases[] = {{"A", "d/m/yyyy h:mm AM/PM", "31/12/2020 11:59 PM"},
                        {"B", "dddd d mmmm yyyy", "Wednesday 30 September 2020"}};
  for (const TWay& Way : Ways) {
    SCOPED_TRACE(Way.Name);
    const QJsonObject S = Sheet0(Export(D.get(), Way));
    for (const Case& C : Cases) {
      SCOPED_TRACE(C.Ref);
      EXPECT_EQ(SheetV(S, (C.Ref + QByteArray("2")).constData(), "f"), QJsonValue(QString::fromLatin1(C.Format)));
      const double Width = S[QStringLiteral("widths")].toObject()[QString::fromLatin1(C.Ref)].toDouble();
      EXPECT_GE(Width, double(std::strlen(C.Widest)));
    }
  }
}

// A new workbook gets the mode a plain create gives; one written over keeps its mode.
TEST_F(XlsValues, WrittenFilesGetTheModeOfAPlainCreate) {
  const mode_t OldMask = ::umask(027);
  auto D = MakeTable({{"N", ftInteger}}, {{1}});
  for (const TWay& Way : Ways) {
    SCOPED_TRACE(Way.Name);
    Export(D.get(), Way);
    EXPECT_EQ(ModeOf(X->ExportFile()), 0640);
    ::chmod(QFile::encodeName(X->ExportFile()).constData(), 0604);
    Use(Way);
    ASSERT_TRUE(X->ExportDBTable(D.get()));  // into the existing file, through the model
    EXPECT_EQ(ModeOf(X->ExportFile()), 0604);
  }
  ::umask(OldMask);
}

// Every option the row-by-row writing allows gives the sheet the model gives.
TEST_F(XlsValues, RowByRowAndTheModelWriteTheSameSheet) {
  const Variant N = Variant::Null();
  auto D = MakeTable({{"Name", ftWideString, 20}, {"Qty", ftInteger}, {"Price", ftFloat}, {"Day", ftDate},
                      {"Ok", ftBoolean}, {"Color", ftWideString, 10}, {"Note", ftWideMemo}},
                     {{"  pen ", 3, 1.25, Variant::FromDateTime(ExportDay(2020, 1, 31)), true, "clRed", "a\nb"},
                      {"=x", N, -2.5, N, false, "nonsense", N},
                      {QString::fromUtf8("kůň & <ú>\x01"), 400000, 1e-9, Variant::FromDateTime(ExportDay(1899, 12, 31)),
                       N, "$00FF00", "x"}});
  static_cast<TNumericField*>(D->FieldByName(QStringLiteral("Price")))->SetDisplayFormat(QStringLiteral("0.00"));
  TForm Form(nullptr);
  TvDBGrid* Grid = LibraryGridOver(&Form, D.get());
  Grid->FieldsAsColor()->Add(QStringLiteral("Color"));
  Grid->FieldsAsDataBar()->Add(QStringLiteral("Qty"));
  struct Case {
    const char* What;
    TXLSExportOptions Options;
    TXLSExportColors Colors;
    std::function<void(TvXLSExport*)> Setup;
  };
  const Case Cases[] = {
      {"defaults", TvXLSExport(nullptr).Options(), {}, nullptr},
      {"borders, wrapped memos, panes, filter, page",
       {xleExportTitles, xleBoldTitles, xleSetCellBorders, xleWrapMemoField, xleSetColumnWidth, xleFreezeTitles,
        xleSetAutoFilter, xleSetPageSetup, xleAddSumRow},
       {},
       [](TvXLSExport* E) {
         E->SetPageZoom(80);
         E->SetWindowZoom(120);
       }},
      {"font, row heights, alignment, texts as text, trimmed",
       {xleExportTitles, xleSetCellFormat, xleSetRowHeight, xleStringFieldAsText, xleTrimData, xleNumericFieldAsFloat,
        xleAddSumRow, xleBoldTitles},
       {},
       [](TvXLSExport* E) {
         E->SetSetFontName(QStringLiteral("Arial"));
         E->SetSetFontSize(14);
         E->SetVerticalAlignment(vxls::vaCenter);
         E->SetStartRow(3);
         E->SetStartCol(2);
       }},
      {"colour values and cell colours",
       {xleExportTitles, xleSetCellFormat},
       {xleUseCellValueColor, xleUseCellsColor, xleUseColumnsColor, xleSetBkColor, xleSetFontColor, xleHideText},
       nullptr},
      {"structure only", {xleExportTitles, xleBoldTitles, xleSetColumnWidth}, {}, [](TvXLSExport* E) {
         E->SetExportStructureOnly(true);
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    QJsonObject Books[2];
    for (const TWay& Way : Ways) {
      X->Free();
      X = new TvXLSExport(nullptr);
      X->SetActionAfter(aaNone);
      X->SetOptions(C.Options);
      X->SetOptionColors(C.Colors);
      if (C.Setup) C.Setup(X);
      Use(Way);
      X->SetExportFile(Path(QStringLiteral("%1%2.xlsx").arg(Way.Model ? "model" : "rows").arg(++Files)));
      ASSERT_TRUE(X->ExportDBTable(Grid));
      EXPECT_EQ(PackageParts(X->ExportFile()).contains(QStringLiteral("xl/sharedStrings.xml")), Way.Model);
      Books[Way.Model ? 1 : 0] = ReadWithOpenpyxl(X->ExportFile());
    }
    const QJsonObject Rows = Sheet0(Books[0]), Model = Sheet0(Books[1]);
    for (const QString& Key : Model.keys()) EXPECT_EQ(Rows[Key], Model[Key]) << Key.toStdString();
    EXPECT_FALSE(Model[QStringLiteral("cells")].toObject().isEmpty());
  }
  // The workbook written row by row is there for the component afterwards,
  // and a sheet added to it goes into its file with the first one kept.
  X->OnAfterExport = nullptr;
  X->SetExportStructureOnly(false);
  X->SetExportFile(Path("last.xlsx"));
  ASSERT_TRUE(X->ExportDBTable(Grid));
  EXPECT_FALSE(PackageParts(X->ExportFile()).contains(QStringLiteral("xl/sharedStrings.xml")));
  EXPECT_EQ(X->GetCellValue(2, 1).AsString(), QStringLiteral("  pen "));
  EXPECT_EQ(X->GetSheetsCount(), 1);
  ASSERT_TRUE(X->SelectSheet(true, QStringLiteral("More"), 0));
  X->SetCellValue(1, 1, Variant(5), String());
  ASSERT_TRUE(X->SaveCloseFile(true, true, String(), 0));
  const QJsonArray Sheets = ReadWithOpenpyxl(Path("last.xlsx"))[QStringLiteral("sheets")].toArray();
  ASSERT_EQ(Sheets.size(), 2);
  EXPECT_EQ(SheetV(Sheets[0].toObject(), "A3"), QJsonValue(QStringLiteral("=x")));
  EXPECT_EQ(SheetV(Sheets[1].toObject(), "A1"), QJsonValue(5));
}

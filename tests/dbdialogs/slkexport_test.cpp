// The SYLK export: reference files of each source and option, the record
// grammar's awkward values, the code page, and a mixed table whose reference
// file Gnumeric read (its CSV, committed beside it, is checked here).

#include "ExportFixture.h"
#include "SLKExport.h"
#include "SylkCells.h"
#include "../PrintQString.h"
#include "../UserLocale.h"
#include "DateUtils.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QXmlStreamReader>
#include <limits>

namespace {

struct SlkCase {
  const char* Ref;
  std::function<std::unique_ptr<TMemDataSet>()> Table;
  std::function<void(TSLKExport*)> Setup;
};

// The mixed table: Latin-1 texts with the separator, quotes and line breaks,
// integers, floats, dates (one of 1850), a date-time, a 300-character text.
std::unique_ptr<TMemDataSet> MakeMixed() {
  const Variant N = Variant::Null();
  auto D = MakeTable({{"Name", ftWideString, 40}, {"Qty", ftInteger}, {"Price", ftFloat}, {"Day", ftDate},
                      {"Stamp", ftDateTime}, {"Long", ftWideMemo}},
                     {{QString::fromLatin1("caf\xe9; cr\xe8me"), 3, 1.25, Variant::FromDateTime(ExportDay(2020, 1, 31)),
                       Variant::FromDateTime(ExportDay(2020, 1, 31) + 0.5), "short"},
                      {"say \"hi\"", 10, -2.5, Variant::FromDateTime(ExportDay(1850, 1, 1)), N, N},
                      {"two\r\nlines", 7, 1000.125, Variant::FromDateTime(ExportDay(1999, 12, 31)),
                       Variant::FromDateTime(0.25), QString(300, u'x')}});
  D->FieldByName("Price")->SetDisplayWidth(8);
  return D;
}

// The cells of the first sheet of a SYLK file as LibreOffice reads it.
TLoRows ReadWithLibreOffice(const String& File) { return ReadSylkFiles({File})[0]; }

}  // namespace

class SlkExport : public ExportTest {
protected:
  void SetUp() override {
    ExportTest::SetUp();
    Exp = NewExport();
  }
  void TearDown() override {
    Exp->Free();
    ExportTest::TearDown();
  }
  TSLKExport* NewExport() {
    auto* E = new TSLKExport(nullptr);
    E->SetActionAfter(aaNone);
    E->SetExportFile(Path("out.slk"));
    return E;
  }
  QStringList Lines() const {
    QStringList R;
    for (int I = 0; I < Exp->ExportResult()->Count(); ++I) R << Exp->ExportResult()->Strings(I);
    return R;
  }
  TSLKExport* Exp = nullptr;
};

TEST_F(SlkExport, DatasetOptionsMatchTheirReferences) {
  auto WorkedExample = [] {
    return MakeTable({{"N", ftInteger}, {"S", ftWideString, 10}}, {{5, "a;b"}});
  };
  auto ThreeNumbers = [] { return MakeTable({{"A", ftInteger}, {"B", ftInteger}}, {{1, 10}, {2, 20}, {3, 30}}); };
  const SlkCase Cases[] = {
      // The worked example of the format: formats, fonts, widths, titles, one
      // row with a bare integer and a quoted text with its ";" doubled.
      {"slk_worked.slk", WorkedExample, nullptr},
      // A sum row under two number columns: no label, SUM over rows 2 to 4.
      {"slk_sum.slk", ThreeNumbers, [](TSLKExport* E) { E->SetMakeSumRow(true); }},
      // No fonts and no bold rows; a format with sections keeps its ";" doubled.
      {"slk_nofont.slk",
       [] {
         auto D = MakeTable({{"Amount", ftFloat}, {"Text", ftWideString, 8}}, {{1.5, "x"}, {-2, "y"}});
         static_cast<TNumericField*>(D->FieldByName("Amount"))->SetDisplayFormat(QStringLiteral("0.00;-0.00"));
         return D;
       },
       [](TSLKExport* E) {
         E->SetSetFontName(QStringLiteral("nil"));
         E->SetMakeSumRow(true);
         E->SetDefaultDateFormat(QStringLiteral("dd.mm.yyyy"));
       }},
      // Structure only: formats, widths and the title row, no rows; placed
      // at row 3, column 2 (0 keeps the previous value).
      {"slk_structure.slk", WorkedExample,
       [](TSLKExport* E) {
         E->SetExportStructureOnly(true);
         E->SetStartRow(3);
         E->SetStartCol(2);
         E->SetStartRow(0);
         E->SetSLKIdHeaderLine(QStringLiteral("ID;PPolyglade"));
       }},
  };
  for (const SlkCase& C : Cases) {
    SCOPED_TRACE(C.Ref);
    auto D = C.Table();
    Exp->Free();
    Exp = NewExport();
    Exp->SetExportFile(Path(C.Ref));
    if (C.Setup) C.Setup(Exp);
    EXPECT_TRUE(Exp->Execute(D.get()));
    ExpectReference(Path(C.Ref), QString::fromLatin1(C.Ref));
  }
}

TEST_F(SlkExport, TreeAndStringGridSourcesMatchTheirReferences) {
  TForm Form(nullptr);
  auto* Tree = new TTreeView(&Form);
  Tree->SetParent(&Form);
  FillTree(Tree);
  Exp->SetExportFile(Path("tree.slk"));
  EXPECT_TRUE(Exp->Execute(Tree));
  ExpectReference(Path("tree.slk"), QStringLiteral("slk_tree.slk"));

  std::unique_ptr<TvStringGridEd, void (*)(TvStringGridEd*)> G(MakeStringGrid(), [](TvStringGridEd* P) { P->Free(); });
  Exp->SetExportFile(Path("grid.slk"));
  Exp->SetMakeSumRow(true);
  EXPECT_TRUE(Exp->Execute(G.get()));
  ExpectReference(Path("grid.slk"), QStringLiteral("slk_stringgrid.slk"));
}

// The mixed table's file as Gnumeric read it. The CSV files beside the
// references were made from them with Gnumeric's converter:
//   ssconvert --recalc slk_mixed.slk slk_mixed.csv
//   ssconvert --recalc -O format=preserve --export-type=Gnumeric_stf:stf_assistant
//     slk_nofont.slk slk_nofont_formatted.csv
// They hold the values, the evaluated sums, the ";" inside the texts and the
// number format with sections; the test keeps the references and those files
// together.
TEST_F(SlkExport, MixedTableReadByASpreadsheetProgram) {
  auto D = MakeMixed();
  Exp->SetMakeSumRow(true);
  Exp->SetExportFile(Path("mixed.slk"));
  ASSERT_TRUE(Exp->Execute(D.get()));
  ExpectReference(Path("mixed.slk"), QStringLiteral("slk_mixed.slk"));

  const QStringList Rows = QString::fromUtf8(Bytes(ReferencePath(QStringLiteral("slk_mixed.csv")))).split(u'\n');
  ASSERT_GE(Rows.size(), 5);
  EXPECT_EQ(Rows[0], QStringLiteral("Name,Qty,Price,Day,Stamp,Long"));
  EXPECT_TRUE(Rows[1].startsWith(QString::fromUtf8("\"café; crème\",3,1.25,2020/01/31,\"2020/01/31 12:00:00\",short")));
  // A date before 1900 comes back as the text it was written as.
  EXPECT_TRUE(Rows[2].startsWith(QStringLiteral("\"say \"\"hi\"\"\",10,-2.5,1/1/1850,")));
  EXPECT_TRUE(Rows[3].startsWith(QStringLiteral("\"two :lines\",7,1000.125,1999/12/31,")));
  EXPECT_TRUE(Rows[3].endsWith(QString(247, u'x') + QStringLiteral("...")));
  // The sum row: the label in the first text column, the sums evaluated.
  EXPECT_EQ(Rows[4], QStringLiteral("Sum:,20,998.875,,,"));

  const QStringList Formatted =
      QString::fromUtf8(Bytes(ReferencePath(QStringLiteral("slk_nofont_formatted.csv")))).split(u'\n');
  ASSERT_GE(Formatted.size(), 3);
  EXPECT_EQ(Formatted[1], QStringLiteral("1.50,x"));
  EXPECT_EQ(Formatted[2], QStringLiteral("-2.00,y"));
}

TEST_F(SlkExport, LongTextsAreCutAndQuotesKept) {
  const String Esc3 = String(QChar(27)) + QStringLiteral(" :");
  struct Case {
    String Text;
    String Want;
  };
  const Case Cases[] = {
      {QString(300, u'a'), u'"' + QString(247, u'a') + QStringLiteral("...\"")},
      // A line break whose ESC sequence is cut at 247 loses the partial sequence.
      {QString(245, u'b') + QStringLiteral("\r\nrest") + QString(10, u'c'),
       u'"' + QString(245, u'b') + QStringLiteral("...\"")},
      {QString(246, u'b') + QStringLiteral("\nrest") + QString(10, u'c'),
       u'"' + QString(246, u'b') + QStringLiteral("...\"")},
      {QStringLiteral("a\rb\r\nc;d \"q\""), QStringLiteral("\"a") + Esc3 + u'b' + Esc3 + QStringLiteral("c;;d \"q\"\"")},
  };
  for (const Case& C : Cases) {
    auto D = MakeTable({{"T", ftWideMemo}}, {{C.Text}});
    ASSERT_TRUE(Exp->Execute(D.get()));
    EXPECT_TRUE(Lines().contains(QStringLiteral("C;K") + C.Want)) << C.Want.toStdString();
  }
}

TEST_F(SlkExport, NumbersUseAPointWhateverTheDecimalSeparator) {
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ThousandSeparator = u'.';
  auto D = MakeTable({{"F", ftFloat}, {"B", ftBoolean}, {"D", ftDateTime}},
                     {{1.5, true, Variant::FromDateTime(ExportDay(2020, 1, 31) + 0.25)}});
  ASSERT_TRUE(Exp->Execute(D.get()));
  const QStringList L = Lines();
  EXPECT_TRUE(L.contains(QStringLiteral("C;K1.5")));
  EXPECT_TRUE(L.contains(QStringLiteral("C;K\"True\"")));  // Booleans are quoted texts
  EXPECT_TRUE(L.contains(QStringLiteral("C;K43861.25")));
  EXPECT_TRUE(L.contains(QStringLiteral("F;P1;X3")));
}

// A value that is no number is a text a spreadsheet takes as it is: LibreOffice
// reads a bare NAN as the number 0, which sums count, and a bare -INF as a
// number. Currency amounts are written with every digit they hold, beyond a
// double's fifteen. LibreOffice reads the file in the user's locale.
TEST_F(SlkExport, NoNumberIsATextAndAmountsKeepTheirDigits) {
  const double Inf = std::numeric_limits<double>::infinity();
  auto D = MakeTable({{"F", ftFloat}, {"Price", ftCurrency}},
                     {{std::numeric_limits<double>::quiet_NaN(), Variant::FromCurrencyUnits(-999999999999999900LL)},
                      {Inf, Variant::FromCurrencyUnits(std::numeric_limits<Int64>::max())},
                      {-Inf, Variant::FromCurrencyUnits(102500)},
                      {1.5, Variant::FromCurrencyUnits(1)}});
  ASSERT_TRUE(Exp->Execute(D.get()));
  QStringList Values;
  for (const String& L : Lines())
    if (L.startsWith(QStringLiteral("C;K"))) Values << L.mid(3);
  EXPECT_EQ(Values, QStringList({"\"NAN\"", "-99999999999999.99", "\"INF\"",
                                 "922337203685477.5807", "\"-INF\"", "10.25", "1.5", "0.0001"}));

  const std::vector<std::vector<TLoCell>> Cells = ReadWithLibreOffice(Exp->ExportFile());
  ASSERT_EQ(Cells.size(), 5u);
  struct Want {
    const char* Type;
    const char* Value;
    double Amount;  // as the spreadsheet holds it: a double
  };
  const Want Rows[] = {{"string", "NAN", -99999999999999.99},
                       {"string", "INF", 922337203685477.5807},
                       {"string", "-INF", 10.25},
                       {"float", "1.5", 0.0001}};
  for (size_t R = 0; R < 4; ++R) {
    SCOPED_TRACE(R + 2);
    ASSERT_EQ(Cells[R + 1].size(), 2u);
    EXPECT_EQ(Cells[R + 1][0].Type, QLatin1String(Rows[R].Type));
    EXPECT_EQ(Cells[R + 1][0].Value, QLatin1String(Rows[R].Value));
    EXPECT_EQ(Cells[R + 1][1].Type, QLatin1String("float"));
    EXPECT_NEAR(Cells[R + 1][1].Value.toDouble(), Rows[R].Amount, std::fabs(Rows[R].Amount) * 1e-14);
  }
}

TEST_F(SlkExport, ACharacterTheCodePageLacksStopsTheExport) {
  auto D = MakeTable({{"ID", ftInteger}, {"Name", ftWideString, 20}},
                     {{1, "plain"}, {2, QString::fromUtf8("Съешь")}});
  WriteBytes(Exp->ExportFile(), "old\r\n");
  Exp->SetActionAfter(aaShow);
  QStringList Texts;
  ExpectErrorDialog(&Texts);
  EXPECT_FALSE(Exp->Execute(D.get()));
  ASSERT_EQ(Texts.size(), 2);
  EXPECT_EQ(Texts[0], QStringLiteral("Error: Cannot export data."));
  EXPECT_TRUE(Texts[1].contains(QStringLiteral("row 3, column 2"))) << Texts[1].toStdString();
  EXPECT_EQ(Bytes(Exp->ExportFile()), QByteArray("old\r\n"));
  EXPECT_TRUE(Opened.isEmpty());

  // Latin letters of the code page are written as its bytes, without a mark.
  D->Last();
  D->Edit();
  D->FieldByName("Name")->SetAsString(QString::fromLatin1("cr\xe8me"));
  D->Post();
  Exp->SetActionAfter(aaNone);
  EXPECT_TRUE(Exp->Execute(D.get()));
  const QByteArray B = Bytes(Exp->ExportFile());
  EXPECT_TRUE(B.startsWith("ID;SLKExport\r\n"));
  EXPECT_TRUE(B.contains("C;K\"cr\xe8me\"\r\n"));
}

// The file is written in the legacy code page the program is set to; the
// error names the characters the page lacks, each once.
TEST_F(SlkExport, TheFileFollowsTheLegacyCodePage) {
  struct Restore {
    ~Restore() { SetLegacyCodePage(QStringLiteral("windows-1252")); }
  } R;
  auto D = MakeTable({{"Name", ftWideString, 30}}, {{QString::fromUtf8("Příliš žluťoučký kůň, čáp")}});
  SetLegacyCodePage(QStringLiteral("windows-1250"));
  ASSERT_TRUE(Exp->Execute(D.get()));
  const QByteArray Written = Bytes(Exp->ExportFile());
  EXPECT_TRUE(Written.contains("C;K\"P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2, \xE8\xE1p\"\r\n"));

  SetLegacyCodePage(QStringLiteral("windows-1252"));
  QStringList Texts;
  ExpectErrorDialog(&Texts);
  EXPECT_FALSE(Exp->Execute(D.get()));
  // The file written before stays as it was.
  EXPECT_EQ(Bytes(Exp->ExportFile()), Written);
  ASSERT_EQ(Texts.size(), 2);
  EXPECT_TRUE(Texts[1].contains(QStringLiteral("row 2, column 1"))) << Texts[1].toStdString();
  EXPECT_TRUE(Texts[1].contains(QStringLiteral("WINDOWS-1252"))) << Texts[1].toStdString();
  EXPECT_TRUE(Texts[1].contains(QString::fromUtf8("ř (U+0159), ť (U+0165), č (U+010D), ů (U+016F), ň (U+0148).")))
      << Texts[1].toStdString();
}

// A date before 1900 is written as the text the user's locale gives it; where
// the file's code page lacks that text's characters (the default WINDOWS-1252
// and Japanese, Bulgarian or Arabic words) it is written in its ISO form, the
// export completes and LibreOffice reads the same text back.
TEST_F(SlkExport, ADateBefore1900GoesInATextTheCodePageStores) {
  auto D = MakeTable({{"Stamp", ftDateTime}, {"Day", ftDate}, {"Name", ftWideString, 10}},
                     {{Variant::FromDateTime(EncodeDateTime(1753, 1, 1, 13, 45, 0, 0)), Variant::FromDateTime(ExportDay(1850, 3, 9)), "x"},
                      {Variant::FromDateTime(ExportDay(2020, 1, 31) + 0.5), Variant::FromDateTime(ExportDay(1899, 12, 31)), "y"}});
  struct Case {
    const char* Locale;
    const char* Stamp;  // as written, between the quotes
    const char* Day;
    const char* Day1899;
  };
  const Case Cases[] = {
      {"C", "1/1/1753 1:45:00 PM", "3/9/1850", "12/31/1899"},  // the code page stores them
      {"de_DE", "01.01.1753 13:45:00", "09.03.1850", "31.12.1899"},
      {"ja_JP", "1753-01-01 13:45:00", "1850/03/09", "1899/12/31"},  // 1753/01/01 13時45分00秒
      {"bg_BG", "1753-01-01 13:45:00", "1850-03-09", "1899-12-31"},  // 1.01.1753 г. 13:45:00 ч.
      {"ar_EG", "1753-01-01 13:45:00", "1850-03-09", "1899-12-31"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Locale);
    std::unique_ptr<TUserLocale> User;
    if (std::strcmp(C.Locale, "C") != 0) {
      User = std::make_unique<TUserLocale>(C.Locale);
      ASSERT_TRUE(User->Set()) << "the locale " << C.Locale << ".UTF-8 is not installed";
    }
    QFile::remove(Exp->ExportFile());
    ASSERT_TRUE(Exp->Execute(D.get()));
    const QStringList L = Lines();
    auto Quoted = [](const char* T) { return QStringLiteral("C;K\"%1\"").arg(QString::fromUtf8(T)); };
    EXPECT_TRUE(L.contains(Quoted(C.Stamp))) << L.join(u'|').toStdString();
    EXPECT_TRUE(L.contains(Quoted(C.Day))) << L.join(u'|').toStdString();
    EXPECT_TRUE(L.contains(Quoted(C.Day1899))) << L.join(u'|').toStdString();
    EXPECT_TRUE(L.contains(QStringLiteral("C;K43861.5")));  // later dates stay numbers
    EXPECT_TRUE(QFileInfo::exists(Exp->ExportFile()));
  }

  // LibreOffice reads the ISO texts back as they were written.
  {
    const TUserLocale User("ja_JP");
    ASSERT_TRUE(Exp->Execute(D.get()));
  }
  const std::vector<std::vector<TLoCell>> Cells = ReadWithLibreOffice(Exp->ExportFile());
  ASSERT_GE(Cells.size(), 3u);
  ASSERT_GE(Cells[1].size(), 2u);
  EXPECT_EQ(Cells[1][0].Type, QLatin1String("string"));
  EXPECT_EQ(Cells[1][0].Value, QLatin1String("1753-01-01 13:45:00"));
  EXPECT_EQ(Cells[1][1].Value, QLatin1String("1850/03/09"));
  ASSERT_GE(Cells[2].size(), 2u);
  EXPECT_EQ(Cells[2][1].Value, QLatin1String("1899/12/31"));
}

TEST_F(SlkExport, WithoutAFileNothingIsExported) {
  auto D = MakeTable({{"N", ftInteger}}, {{1}});
  int Events = 0;
  Exp->OnBeforeExport = [&](TObject*, int, int) { ++Events; };
  Exp->SetExportFile(String());
  EXPECT_FALSE(Exp->Execute(D.get()));
  EXPECT_EQ(Events, 0);
  EXPECT_EQ(Exp->ExportResult()->Count(), 0);
}

TEST_F(SlkExport, EventsAddCustomCells) {
  auto D = MakeTable({{"N", ftInteger}}, {{1}, {2}});
  int BeforeX = 0, BeforeY = 0, AfterX = 0, AfterY = 0;
  Exp->SetStartCol(2);
  Exp->OnBeforeExport = [&](TObject*, int MaxX, int MaxY) {
    BeforeX = MaxX;
    BeforeY = MaxY;
  };
  Exp->OnAfterExport = [&](TObject*, int MaxX, int MaxY) {
    AfterX = MaxX;
    AfterY = MaxY;
    Exp->ExportText(QStringLiteral("Total; all"), 1, MaxY);
    Exp->ExportNum(2.5, 2, MaxY);
    Exp->SetCellFormat(cfItalic, 1, MaxY);
    Exp->ExportLine(String());  // adds nothing
  };
  ASSERT_TRUE(Exp->Execute(D.get()));
  EXPECT_EQ(BeforeX, 2);
  EXPECT_EQ(BeforeY, 1);
  EXPECT_EQ(AfterX, 2);
  EXPECT_EQ(AfterY, 4);
  const QStringList L = Lines();
  const int At = int(L.indexOf(QStringLiteral("C;X1;Y4;K\"Total;; all\"")));
  ASSERT_GT(At, 1);
  EXPECT_EQ(L.mid(At - 2, 9), (QStringList{";", "; CustomExport", "C;X1;Y4;K\"Total;; all\"", ";",
                                           "; CustomExport", "C;X2;Y4;K2.5", ";", "; CustomExport", "F;X1;Y4;SM2"}));
  EXPECT_EQ(L.last(), QStringLiteral("E"));
}

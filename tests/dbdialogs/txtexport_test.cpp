// The text export: reference files of each layout and source, the file read
// back by a real CSV reader, failures, and the action after the file.

#include "ExportFixture.h"
#include "TXTExport.h"
#include "vDBGrid.h"
#include "vDBGridOptions.h"
#include "vDBRecView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include "../PythonRunner.h"
#include <limits>

namespace {

struct TextCase {
  const char* Ref;
  std::function<void(TTXTExport*, TDataSet*)> Setup;
};

}  // namespace

class TxtExport : public ExportTest {
protected:
  void SetUp() override {
    ExportTest::SetUp();
    Exp = new TTXTExport(nullptr);
    Exp->SetActionAfter(aaNone);
  }
  void TearDown() override {
    Exp->Free();
    ExportTest::TearDown();
  }
  TTXTExport* Exp = nullptr;
};

TEST_F(TxtExport, DatasetLayoutsMatchTheirReferences) {
  const TextCase Cases[] = {
      // Defaults: fixed-width columns filled with blanks, one blank between,
      // titles first; the memo is left out; a line break becomes " || ".
      {"txt_defaults.txt", nullptr},
      // Delimited, quoted with "'": the apostrophe inside is doubled, the
      // separator stays inside the quotes, numbers stay bare, memos come with
      // every line break (CR LF, a lone LF) as " || ".
      {"txt_delimited_apostrophe.txt",
       [](TTXTExport* E, TDataSet*) {
         E->SetFillChar(QChar());
         E->SetFieldSeparator(QStringLiteral(";"));
         E->SetTextApostrophe(QStringLiteral("'"));
         E->SetExportMemoFields(true);
       }},
      // Delimited with '"': line breaks stay inside the quotes.
      {"txt_delimited_quote.txt",
       [](TTXTExport* E, TDataSet*) {
         E->SetFillChar(QChar());
         E->SetFieldSeparator(QStringLiteral(";"));
         E->SetTextApostrophe(QStringLiteral("\""));
         E->SetRealFieldNamesAsTitle(true);
       }},
      // Width 5: a long value is cut to three characters and "..", a centred
      // two-character value gets one fill character before and two after.
      {"txt_fixed_width5.txt",
       [](TTXTExport* E, TDataSet* D) {
         E->SetFillChar(u'_');
         E->SetFieldSeparator(QStringLiteral("|"));
         for (int I = 0; I < D->FieldCount(); ++I) D->Fields()->Fields(I)->SetDisplayWidth(5);
         D->FieldByName("Name")->SetAlignment(taCenter);
         D->First();
         D->Edit();
         D->FieldByName("Name")->SetAsString(QStringLiteral("ab"));
         D->Post();
       }},
      // Structure only, even without titles asked for: the title line, no rows.
      {"txt_structure.txt",
       [](TTXTExport* E, TDataSet*) {
         E->SetExportStructureOnly(true);
         E->SetExportFieldName(false);
       }},
  };
  for (const TextCase& C : Cases) {
    SCOPED_TRACE(C.Ref);
    auto D = MakeItems();
    Exp->Free();
    Exp = new TTXTExport(nullptr);
    Exp->SetActionAfter(aaNone);
    Exp->SetExportFile(Path(C.Ref));
    if (C.Setup) C.Setup(Exp, D.get());
    D->Last();
    EXPECT_TRUE(Exp->Execute(D.get()));
    EXPECT_EQ(D->FieldByName("ID")->AsInteger(), 4);  // the record is kept
    ExpectReference(Path(C.Ref), QString::fromLatin1(C.Ref));
  }
}

TEST_F(TxtExport, TreeAndStringGridSourcesMatchTheirReferences) {
  TForm Form(nullptr);
  auto* Tree = new TTreeView(&Form);
  Tree->SetParent(&Form);
  FillTree(Tree);
  Exp->SetExportFile(Path("tree.txt"));
  EXPECT_TRUE(Exp->Execute(Tree));
  // The title line is empty; each level indents by two blanks.
  EXPECT_EQ(Exp->ExportResult()->Strings(0), String());
  EXPECT_EQ(Exp->ExportResult()->Strings(3), QStringLiteral("    Leaf 1"));
  ExpectReference(Path("tree.txt"), QStringLiteral("txt_tree.txt"));

  std::unique_ptr<TvStringGridEd, void (*)(TvStringGridEd*)> G(MakeStringGrid(), [](TvStringGridEd* P) { P->Free(); });
  Exp->SetExportFile(Path("grid.txt"));
  EXPECT_TRUE(Exp->Execute(G.get()));
  ExpectReference(Path("grid.txt"), QStringLiteral("txt_stringgrid.txt"));
  Exp->SetFillChar(QChar());
  Exp->SetFieldSeparator(QStringLiteral(";"));
  Exp->SetTextApostrophe(QStringLiteral("\""));
  Exp->SetExportFile(Path("grid_delimited.txt"));
  EXPECT_TRUE(Exp->Execute(G.get()));
  ExpectReference(Path("grid_delimited.txt"), QStringLiteral("txt_stringgrid_delimited.txt"));
}

TEST_F(TxtExport, AppendKeepsTheOldLinesAndTheirEncoding) {
  auto D = MakeItems();
  Exp->SetFillChar(QChar());
  Exp->SetFieldSeparator(QStringLiteral(";"));
  Exp->SetAppendToFile(true);
  const String File = Path("append.txt");
  Exp->SetExportFile(File);
  // An old file in the legacy code page: its lines come first, then this run's.
  WriteBytes(File, QByteArray("old line 1\r\nold caf\xe9\r\n"));
  EXPECT_TRUE(Exp->Execute(D.get()));
  ExpectReference(File, QStringLiteral("txt_append.txt"));

  // A value the code page lacks turns the whole file into UTF-8 with its mark,
  // the old lines included, so nothing is lost.
  D->First();
  D->Edit();
  D->FieldByName("Name")->SetAsString(QString::fromUtf8("Жук"));
  D->Post();
  EXPECT_TRUE(Exp->Execute(D.get()));
  const QByteArray B = Bytes(File);
  EXPECT_TRUE(B.startsWith("\xEF\xBB\xBF" "old line 1\r\nold caf\xC3\xA9\r\n"));
  EXPECT_TRUE(B.contains("1;\xD0\x96\xD1\x83\xD0\xBA;"));
}

// A delimited file of awkward values, read back by Python's csv module, equals
// the table, under each quote character and separator.
TEST_F(TxtExport, DelimitedFileReadsBackWithACsvReader) {
  if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) GTEST_SKIP() << "no /usr/bin/python3";
  struct Case {
    const char* Quote;
    const char* Sep;
    QChar Decimal;
  };
  const Case Cases[] = {{"\"", ";", u'.'}, {"'", ",", u','}, {"\"", "\t", u'.'}};
  const QStringList Texts = {QStringLiteral("plain"),
                             QStringLiteral("semi;colon, comma"),
                             QStringLiteral("say \"hi\" it's"),
                             QStringLiteral("two\r\nlines"),
                             QStringLiteral("tab\there"),
                             QStringLiteral("  leading blanks"),
                             QString::fromUtf8("Příliš žluťoučký kůň"),
                             QString::fromUtf8("Съешь же ещё"),
                             QString()};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Sep);
    FormatSettings = TFormatSettings();
    FormatSettings.DecimalSeparator = C.Decimal;
    auto D = MakeTable({{"ID", ftInteger}, {"Text", ftWideString, 40}, {"Amount", ftFloat}}, {});
    for (int I = 0; I < Texts.size(); ++I) D->AppendRecord({I + 1, Texts[I], 1.5 * I});
    Exp->SetFillChar(QChar());
    Exp->SetTextApostrophe(QString::fromLatin1(C.Quote));
    Exp->SetFieldSeparator(QString::fromLatin1(C.Sep));
    Exp->SetExportFile(Path("csv.txt"));
    ASSERT_TRUE(Exp->Execute(D.get()));
    EXPECT_TRUE(Bytes(Path("csv.txt")).startsWith("\xEF\xBB\xBF"));  // Cyrillic needs UTF-8

    const TPythonRun P = RunPython(
             QStringLiteral("import csv, json, sys\n"
                            "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                            "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2], quotechar=sys.argv[3]))))"),
             {Path("csv.txt"), QString::fromLatin1(C.Sep), QString::fromLatin1(C.Quote)}, 20000);
    ASSERT_TRUE(P.Finished) << P.Err.toStdString();
    ASSERT_EQ(P.ExitCode, 0) << P.Err.toStdString();
    const QJsonArray Rows = QJsonDocument::fromJson(P.Out).array();
    ASSERT_EQ(Rows.size(), Texts.size() + 1);
    EXPECT_EQ(Rows[0].toArray().size(), 3);
    for (int I = 0; I < Texts.size(); ++I) {
      const QJsonArray R = Rows[I + 1].toArray();
      ASSERT_EQ(R.size(), 3) << I;
      EXPECT_EQ(R[0].toString(), QString::number(I + 1));
      EXPECT_EQ(R[1].toString(), Texts[I]) << I;
      EXPECT_EQ(R[2].toString(), FloatToStr(1.5 * I)) << I;
    }
  }
}

// Every kind of line break is one: with memo fields all become the memo
// marker; otherwise a quoted value keeps them within its quotes, and an
// unquoted one turns them into the marker, so no record spans two lines.
TEST_F(TxtExport, EveryKindOfLineBreakIsTreatedAlike) {
  struct Case {
    const char* What;
    QChar Fill;
    const char* Apostrophe;
    bool Memo;
    const char* Want;  // %1: the break as written
  };
  const Case Cases[] = {{"memo fields, quoted", QChar(), "\"", true, "\"a || b\""},
                        {"memo fields, bare", QChar(), "", true, "a || b"},
                        {"no memo fields, quoted", QChar(), "\"", false, "\"a%1b\""},
                        {"no memo fields, bare", QChar(), "", false, "a || b"},
                        {"fixed width", u' ', "", false, "a || b  "}};
  for (const Case& C : Cases) {
    for (const char* Break : {"\r\n", "\n", "\r"}) {
      SCOPED_TRACE(testing::Message() << C.What << " " << QByteArray(Break).toHex().constData());
      auto D = MakeTable({{"Note", ftWideString, 8}}, {{QStringLiteral("a%1b").arg(QLatin1String(Break))}});
      Exp->SetFillChar(C.Fill);
      Exp->SetFieldSeparator(QStringLiteral(";"));
      Exp->SetTextApostrophe(QString::fromLatin1(C.Apostrophe));
      Exp->SetExportMemoFields(C.Memo);
      Exp->SetExportFieldName(false);
      ASSERT_TRUE(Exp->Execute(D.get()));
      ASSERT_EQ(Exp->ExportResult()->Count(), 1);
      const String Want = QString::fromLatin1(C.Want).replace(QStringLiteral("%1"), QLatin1String(Break));
      EXPECT_EQ(Exp->ExportResult()->Strings(0), Want);
    }
  }
}

// The file is written in the legacy code page the program is set to; a text
// the page cannot hold turns the file into UTF-8 with its mark.
TEST_F(TxtExport, TheFileFollowsTheLegacyCodePage) {
  struct Restore {
    ~Restore() { SetLegacyCodePage(QStringLiteral("windows-1252")); }
  } R;
  auto D = MakeTable({{"Name", ftWideString, 30}}, {{QString::fromUtf8("Příliš žluťoučký kůň")}});
  Exp->SetFillChar(QChar());
  Exp->SetExportFieldName(false);
  Exp->SetExportFile(Path("cz.txt"));
  SetLegacyCodePage(QStringLiteral("windows-1250"));
  ASSERT_TRUE(Exp->Execute(D.get()));
  EXPECT_EQ(Bytes(Path("cz.txt")), QByteArray("P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n"));
  SetLegacyCodePage(QStringLiteral("windows-1252"));
  ASSERT_TRUE(Exp->Execute(D.get()));
  EXPECT_EQ(Bytes(Path("cz.txt")), QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("Příliš žluťoučký kůň\r\n").toUtf8());
  // A file whose first bytes in the page would be a byte-order mark ("ÿþ" is FF FE,
  // read as UTF-16; "ï»¿" is EF BB BF) goes out in UTF-8 with its mark too.
  struct Case {
    const char* Text;
    QByteArray Bytes;
  };
  const Case Cases[] = {
      {"ÿþabc", "\xEF\xBB\xBF" "\xC3\xBF\xC3\xBE" "abc\r\n"},
      {"ï»¿abc é", "\xEF\xBB\xBF" "\xC3\xAF\xC2\xBB\xC2\xBF" "abc \xC3\xA9\r\n"},
      {"abc ÿþ", "abc \xFF\xFE\r\n"},  // further on they are the page's letters
  };
  for (const Case& C : Cases) {
    auto T = MakeTable({{"Name", ftWideString, 30}}, {{QString::fromUtf8(C.Text)}});
    ASSERT_TRUE(Exp->Execute(T.get()));
    EXPECT_EQ(Bytes(Path("cz.txt")), C.Bytes) << C.Text;
    EXPECT_EQ(ReadTextFile(Path("cz.txt")), QString::fromUtf8(C.Text) + QStringLiteral("\r\n")) << C.Text;
  }
}

TEST_F(TxtExport, WithoutAFileTheLinesStayInTheResult) {
  auto D = MakeItems();
  Exp->SetFillChar(QChar());
  Exp->SetFieldSeparator(QStringLiteral(";"));
  Exp->SetExportFieldName(false);
  // A leading empty number keeps its place.
  D->First();
  D->Edit();
  D->FieldByName("ID")->Clear();
  D->Post();
  EXPECT_TRUE(Exp->Execute(D.get()));
  EXPECT_EQ(Exp->ExportResult()->Count(), 4);
  EXPECT_TRUE(Exp->ExportResult()->Strings(0).startsWith(QStringLiteral(";alpha;1.5;")));
  EXPECT_TRUE(Opened.isEmpty());
}

// A record view gives its current record, with its rows' captions as titles.
TEST_F(TxtExport, RecordViewExportsItsCurrentRecord) {
  auto D = MakeItems();
  TForm Form(nullptr);
  auto* Src = new TDataSource(&Form);
  Src->SetDataSet(D.get());
  auto* View = new TvDBRecView(&Form);
  View->SetParent(&Form);
  TStringList Shown;
  Shown.Add(QStringLiteral("Name"));
  Shown.Add(QStringLiteral("Amount"));
  View->SetFields(&Shown);
  View->SetDataSource(Src);
  D->Locate(QStringLiteral("ID"), Variant(3), {});
  Exp->SetFillChar(QChar());
  Exp->SetFieldSeparator(QStringLiteral(";"));
  Exp->SetTextApostrophe(String());
  ASSERT_TRUE(Exp->Execute(View));
  ASSERT_EQ(Exp->ExportResult()->Count(), 2);
  EXPECT_EQ(Exp->ExportResult()->Strings(0), QStringLiteral("Name;Sum total"));
  EXPECT_EQ(Exp->ExportResult()->Strings(1), QStringLiteral("O'Brien;2.25"));
  Src->SetDataSet(nullptr);
  EXPECT_FALSE(Exp->Execute(View)) << "no dataset: nothing exported";
}

TEST_F(TxtExport, FailedWriteShowsTheErrorAndKeepsTheLines) {
  auto D = MakeItems();
  Exp->SetExportFile(Path("missing/dir/out.txt"));
  QStringList Texts;
  ExpectErrorDialog(&Texts);
  EXPECT_FALSE(Exp->Execute(D.get()));
  ASSERT_GE(Texts.size(), 1);
  EXPECT_EQ(Texts[0], QStringLiteral("Error: Cannot export data."));
  EXPECT_EQ(Exp->ExportResult()->Count(), 5);
  EXPECT_TRUE(Opened.isEmpty());
}

// A currency column as the grid shows it and the export writes it: every cent of
// a 16-digit amount (also one a double cannot hold), the currency symbol and the
// negative form of the locale.
TEST_F(TxtExport, CurrencyInTheGridsExactTextAndTheLocalesForm) {
  const TFormatSettings Saved = FormatSettings;
  struct Case { const char* Locale; const char* Lines; };
  const Case Cases[] = {
      {"C", "$12,345,678,901,234.56|($0.01)|$10.25|($99,999,999,999,999.99)"},
      {"en_US", "$12,345,678,901,234.56|($0.01)|$10.25|($99,999,999,999,999.99)"},
      {"cs_CZ", "12\u00a0345\u00a0678\u00a0901\u00a0234,56 Kč|-0,01 Kč|10,25 Kč|-99\u00a0999\u00a0999\u00a0999\u00a0999,99 Kč"},
      {"sv_SE", "12\u00a0345\u00a0678\u00a0901\u00a0234,56 kr|-0,01 kr|10,25 kr|-99\u00a0999\u00a0999\u00a0999\u00a0999,99 kr"},
      {"hu_HU", "12\u00a0345\u00a0678\u00a0901\u00a0234,56 Ft|-0,01 Ft|10,25 Ft|-99\u00a0999\u00a0999\u00a0999\u00a0999,99 Ft"},
      {"de_DE", "12.345.678.901.234,56 €|-0,01 €|10,25 €|-99.999.999.999.999,99 €"},
  };
  for (const Case& C : Cases) {
    FormatSettings = TFormatSettings::Create(QString::fromLatin1(C.Locale));
    auto D = MakeTable({{"Amount", ftCurrency}}, {{Variant::FromCurrency(12345678901234.56)},
                                                  {Variant::FromCurrency(-0.01)},
                                                  {Variant::FromCurrency(10.25)},
                                                  {Variant::FromCurrencyUnits(-999999999999999900)}});
    TForm Form(nullptr);
    TvDBGrid* Grid = LibraryGridOver(&Form, D.get());
    Exp->SetFillChar(QChar());
    Exp->SetFieldSeparator(QStringLiteral(";"));
    Exp->SetExportFieldName(false);
    EXPECT_TRUE(Exp->Execute(Grid));
    EXPECT_EQ(Exp->ExportResult()->Text().trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("|")),
              QString::fromUtf8(C.Lines))
        << C.Locale;
    Grid->SetDataSource(nullptr);
  }
  FormatSettings = Saved;
}

// Where the separator is the user's decimal separator, a reader of that
// locale takes it for the decimal comma of one number when digits stand on
// both sides ("1,2"): a value beginning or ending with a digit is quoted
// there, titles too. Any other separator, or a locale of decimal points,
// leaves numbers bare.
TEST_F(TxtExport, ValuesBesideASeparatorThatIsTheDecimalSeparatorAreQuoted) {
  const TFormatSettings Saved = FormatSettings;
  struct Case {
    const char* Locale;
    const char* Separator;
    const char* Lines;
  };
  const Case Cases[] = {
      {"de_DE", ",", "\"Q1\",Name,Note|\"1\",\"x\",\"2,5\"|\"-3\",\"a1\",\"4\"|,\"y\","},
      {"cs_CZ", ",", "\"Q1\",Name,Note|\"1\",\"x\",\"2,5\"|\"-3\",\"a1\",\"4\"|,\"y\","},
      {"de_DE", ";", "Q1;Name;Note|1;\"x\";2,5|-3;\"a1\";4|;\"y\";"},
      {"en_US", ",", "Q1,Name,Note|1,\"x\",2.5|-3,\"a1\",4|,\"y\","},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Locale) + " " + C.Separator);
    FormatSettings = TFormatSettings::Create(QString::fromLatin1(C.Locale));
    auto D = MakeTable({{"ID", ftInteger}, {"Name", ftWideString, 10}, {"Amount", ftFloat}},
                       {{1, QStringLiteral("x"), 2.5}, {-3, QStringLiteral("a1"), 4.0}, {Variant::Null(), QStringLiteral("y"), Variant::Null()}});
    D->FieldByName("ID")->SetDisplayLabel(QStringLiteral("Q1"));
    D->FieldByName("Amount")->SetDisplayLabel(QStringLiteral("Note"));
    Exp->SetFillChar(QChar());
    Exp->SetFieldSeparator(QString::fromLatin1(C.Separator));
    Exp->SetTextApostrophe(QStringLiteral("\""));
    ASSERT_TRUE(Exp->Execute(D.get()));
    EXPECT_EQ(Exp->ExportResult()->Text().trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("|")),
              QString::fromUtf8(C.Lines));
  }
  FormatSettings = Saved;
}

// A value that is no number is written as what it is, never as an infinity.
TEST_F(TxtExport, NotANumberIsWrittenAsNan) {
  const double Inf = std::numeric_limits<double>::infinity();
  auto D = MakeTable({{"F", ftFloat}}, {{std::numeric_limits<double>::quiet_NaN()}, {Inf}, {-Inf}, {1.5}});
  Exp->SetFillChar(QChar());
  Exp->SetExportFieldName(false);
  ASSERT_TRUE(Exp->Execute(D.get()));
  EXPECT_EQ(Exp->ExportResult()->Text().trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("|")),
            "NAN|INF|-INF|1.5");
}

// A library grid gives its cells' texts as its copies do: the master of a
// collapsed group exports its collapsed text.
TEST_F(TxtExport, GridExportsACollapsedGroupAsItShows) {
  auto D = MakeItems();
  TForm Form(nullptr);
  TvDBGrid* Grid = LibraryGridOver(&Form, D.get());
  Grid->FieldsGroups()->SetText(QStringLiteral("[1::::::::<<Name>> (<<ID>>)::0::]\nName=M\nAmount=0\n"));
  Grid->OptionsEx2()->Groups()->SetActive(true);
  for (int I = 0; I < Grid->Columns()->Count(); ++I)
    if (Grid->Columns()->Items(I)->FieldName() == QStringLiteral("Amount")) Grid->Columns()->Items(I)->SetVisible(false);
  Exp->SetFillChar(QChar());
  Exp->SetFieldSeparator(QStringLiteral(";"));
  Exp->SetExportFieldName(false);
  EXPECT_TRUE(Exp->Execute(Grid));
  ASSERT_EQ(Exp->ExportResult()->Count(), 4);
  EXPECT_TRUE(Exp->ExportResult()->Strings(0).startsWith(QStringLiteral("1;alpha (1);")))
      << Exp->ExportResult()->Strings(0).toStdString();
  Grid->SetDataSource(nullptr);
}

// The main window's code page of ANSI text (form files in a legacy code page,
// the ini store's older files), forms without texts, and the sample project.
#include "MainFixture.h"

#include "../FileBytes.h"
#include "u_codepages.h"

#include <QDirIterator>

namespace {

class MainCodePage : public MainFixture {
protected:
  String Chosen() const { return W->cbCodePage->Items()->Strings(W->cbCodePage->ItemIndex()); }
  // The user types a language into the original language's box.
  void TypeOrigLanguage(const String& Lang) {
    W->cbLangOrig_nostore->SetText(Lang);
    W->cbLangOrig_nostoreChange(W->cbLangOrig_nostore);
  }
  void ChooseCodePage(const char* Name) {
    W->cbCodePage->SetItemIndex(CodePageIndex(QLatin1String(Name)));
    W->cbCodePageChange(W->cbCodePage);
  }
  int Execute(const String& Sql, const std::vector<Variant>& Params = {}) { return DMData->ConPrj->Execute(Sql, Params); }
  String ValueOriginal(const String& Component, const String& Property) {
    return RowValue("ValueOriginal", Component, Property);
  }
  String ValueTranslated(const String& Component, const String& Property) {
    return RowValue("ValueTranslated", Component, Property);
  }
  String RowValue(const String& Column, const String& Component, const String& Property) {
    TADOQuery Q(nullptr);
    Q.SetConnection(DMData->ConPrj);
    Q.SQL()->SetText("SELECT " + Column + " FROM Data WHERE ComponentName=? AND PropertyName=?");
    Q.Parameters()->Items(0)->SetValue(Component);
    Q.Parameters()->Items(1)->SetValue(Property);
    Q.Open();
    return Q.Eof() ? String("<no row>") : Q.Fields()->Fields(0)->AsString();
  }
};

TEST_F(MainCodePage, TheCodePageGoesWithTheOriginalLanguageUnlessChosenAndIsKept) {
  StartWindow();
  EXPECT_EQ(W->cbCodePage->Items()->Count(), int(WindowsCodePages().size()));
  EXPECT_EQ(Chosen(), "Windows-1252 (Western European)");
  EXPECT_EQ(LegacyCodePage(), "WINDOWS-1252");

  TypeOrigLanguage("ru");
  EXPECT_EQ(Chosen(), "Windows-1251 (Cyrillic)");
  EXPECT_EQ(LegacyCodePage(), "WINDOWS-1251");
  TypeOrigLanguage("xx");  // no code page known: the choice stays
  EXPECT_EQ(W->CodePage(), "windows-1251");
  ChooseCodePage("windows-1250");
  EXPECT_EQ(LegacyCodePage(), "WINDOWS-1250");
  CloseWindow();
  EXPECT_TRUE(Read("test_app.ini").contains("CodePage=windows-1250")) << Read("test_app.ini").constData();

  // The next run starts with it, whatever the language says.
  SetLegacyCodePage("windows-1252");
  StartWindow();
  EXPECT_EQ(W->CodePage(), "windows-1250");
  EXPECT_EQ(LegacyCodePage(), "WINDOWS-1250");

  // With nothing stored, the original language's code page.
  W->cbLangOrig_nostore->SetText("el");
  W->PSFile->DeleteKey("Main", "CodePage");
  CloseWindow();
  StartWindow();
  EXPECT_EQ(W->LangOrig(), "el");
  EXPECT_EQ(Chosen(), "Windows-1253 (Greek)");
}

TEST_F(MainCodePage, AnOlderIniFileIsReadInTheStoredCodePage) {
  const String Project = Path(QString::fromUtf8("Проекты/Demo.dpr"));
  Write("test_app.ini", TEncoding::GetEncoding("windows-1251")->GetBytes(
                            "[Main]\r\nLastFile=" + Project + "\r\nCodePage=windows-1251\r\n"));
  StartWindow(false);
  EXPECT_EQ(W->PSFile->ReadString("Main", "LastFile", ""), Project);
  EXPECT_EQ(W->CodePage(), "windows-1251");
}

// A form saved by the IDE of a Russian system: untranslated texts go back byte
// for byte, a translation goes in as bytes of the code page.
TEST_F(MainCodePage, FormsInTheLegacyCodePageKeepTheirBytes) {
  const QByteArray Original = ReadAll(qEnvironmentVariable("POLY_FIXTURES") + "/dfm/Client1251.dfm");
  ASSERT_FALSE(Original.isEmpty());
  Write("p/Unit1.dfm", Original);
  Write("p/P.dpr", "uses Unit1 in 'Unit1.pas';");
  StartWindow();
  TypeOrigLanguage("ru");
  W->cbLangDest_nostore->SetText("uk");
  W->OpenProject(Path("p/P.dpr"));
  W->btLoadTransClick(W->btLoadTrans);
  EXPECT_EQ(ValueOriginal("lblName", "Caption"), QString::fromUtf8("Имя:"));
  EXPECT_EQ(ValueOriginal("rgKind", "Items.Strings"), QString::fromUtf8("Частное лицо\r\nОрганизация «Ромашка»\r\n"));

  W->btSaveDFMClick(W->btSaveDFM);
  EXPECT_EQ(Read("p/DFM_uk/Unit1.dfm"), Original);
  EXPECT_EQ(Read("p/DFM_ru/Unit1.dfm"), Original);

  Execute("UPDATE Data SET ValueTranslated=?, Translated=true WHERE ComponentName='lblName'",
          {Variant(QString::fromUtf8("Ім'я:"))});
  W->btSaveDFMClick(W->btSaveDFM);
  QByteArray Expected = Original;
  Expected.replace(TEncoding::ANSI()->GetBytes(QString::fromUtf8("Caption = 'Имя:'")),
                   TEncoding::ANSI()->GetBytes(QString::fromUtf8("Caption = 'Ім'#39'я:'")));
  EXPECT_NE(Expected, Original);
  EXPECT_EQ(Read("p/DFM_uk/Unit1.dfm"), Expected);
}

// A form file whose last line has no line break (as some editors leave it),
// or ends in a lone CR, or whose lines end in CR LF and LF mixed, ends every
// line so when saved: untranslated it is the same file, translated only the
// translated line changes; in each of its encodings and line breaks.
TEST_F(MainCodePage, AFormsLinesEndAsTheyWereRead) {
  struct TCase {
    const char* Folder;
    QByteArray Bytes;
  };
  const TCase Cases[] = {
      {"crlf", "object Form1: TForm1\r\n  Caption = 'Open'\r\n  Hint = 'gr\xC3\xBC\xC3\x9F'\r\nend"},
      {"lf", "object Form1: TForm1\n  Caption = 'Open'\n  Hint = 'gr\xC3\xBC\xC3\x9F'\nend"},
      {"legacy", "object Form1: TForm1\r\n  Caption = 'Open'\r\n  Hint = 'gr\xFC\xDF'\r\nend"},
      {"utf16", QByteArray("\xFF\xFE") + TEncoding::Unicode()->GetBytes("object Form1: TForm1\r\n  Caption = 'Open'\r\nend")},
      {"blanks", "object Form1: TForm1\r\n  Caption = 'Open'\r\nend\r\n  "},
      {"crlf-cr", "object Form1: TForm1\r\n  Caption = 'Open'\r\n  Hint = 'gr\xC3\xBC\xC3\x9F'\r\nend\r"},
      {"lf-cr", "object Form1: TForm1\n  Caption = 'Open'\n  Hint = 'gr\xC3\xBC\xC3\x9F'\nend\r"},
      {"legacy-cr", "object Form1: TForm1\r\n  Caption = 'Open'\r\n  Hint = 'gr\xFC\xDF'\r\nend\r"},
      {"utf16-cr", QByteArray("\xFF\xFE") + TEncoding::Unicode()->GetBytes("object Form1: TForm1\n  Caption = 'Open'\nend\r")},
      {"mixed", "object Form1: TForm1\r\n  Caption = 'Open'\n  Hint = 'gr\xC3\xBC\xC3\x9F'\r\nend\n"},
  };
  StartWindow();
  W->cbLangOrig_nostore->SetText("en");
  W->cbLangDest_nostore->SetText("cs");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Folder);
    const String Dir = QString::fromLatin1(C.Folder);
    Write(Dir + "/Unit1.dfm", C.Bytes);
    Write(Dir + "/" + Dir + ".dpr", "uses Unit1 in 'Unit1.pas';");
    W->OpenProject(Path(Dir + "/" + Dir + ".dpr"));
    W->btLoadTransClick(W->btLoadTrans);
    W->btSaveDFMClick(W->btSaveDFM);
    EXPECT_EQ(Read(Dir + "/DFM_cs/Unit1.dfm"), C.Bytes);
    EXPECT_EQ(Read(Dir + "/DFM_en/Unit1.dfm"), C.Bytes);

    Execute("UPDATE Data SET ValueTranslated = 'Zavrit', Translated = true WHERE PropertyName = 'Caption'");
    W->btSaveDFMClick(W->btSaveDFM);
    QByteArray Expected = C.Bytes;
    const bool Wide = Dir.startsWith("utf16");
    const auto Bytes = [Wide](const char* Text) {
      return Wide ? TEncoding::Unicode()->GetBytes(QString::fromLatin1(Text)) : QByteArray(Text);
    };
    Expected.replace(Bytes("Caption = 'Open'"), Bytes("Caption = 'Zavrit'"));
    EXPECT_NE(Expected, C.Bytes);
    EXPECT_EQ(Read(Dir + "/DFM_cs/Unit1.dfm"), Expected);
    W->CloseProject();
  }
}

// A Western form (Windows-1252) loaded with a double-byte code page chosen by
// mistake: saved untranslated it is the same file, and a translation changes
// only its own line; the file stays in the code page.
TEST_F(MainCodePage, AFormReadInAWrongDoubleByteCodePageKeepsItsBytes) {
  const QByteArray Original = ReadAll(qEnvironmentVariable("POLY_FIXTURES") + "/dfm/About1252.dfm");
  ASSERT_TRUE(Original.contains("Caption = 'Copyright \xA9 1997'"));
  StartWindow();
  W->cbLangOrig_nostore->SetText("en");
  W->cbLangDest_nostore->SetText("zh");
  const std::pair<const char*, const char*> Pages[] = {{"CP936", "确定"}, {"CP949", "확인"}, {"CP950", "確定"}};
  for (const auto& [Page, Ok] : Pages) {
    SCOPED_TRACE(Page);
    const String Dir = String("p") + Page + "/";
    Write(Dir + "Unit1.dfm", Original);
    Write(Dir + "P.dpr", "uses Unit1 in 'Unit1.pas';");
    ChooseCodePage(Page);
    W->OpenProject(Path(Dir + "P.dpr"));
    W->btLoadTransClick(W->btLoadTrans);
    W->btSaveDFMClick(W->btSaveDFM);
    EXPECT_EQ(Read(Dir + "DFM_zh/Unit1.dfm"), Original);
    // The texts as the project database keeps them, taken as their translations.
    Execute("UPDATE Data SET ValueTranslated=ValueOriginal, Translated=true");
    W->btSaveDFMClick(W->btSaveDFM);
    EXPECT_EQ(Read(Dir + "DFM_zh/Unit1.dfm"), Original);

    Execute("UPDATE Data SET ValueTranslated=?, Translated=true WHERE ComponentName='OKButton'",
            {Variant(QString::fromUtf8(Ok))});
    W->btSaveDFMClick(W->btSaveDFM);
    QByteArray Expected = Original;
    Expected.replace("Caption = 'OK'", "Caption = '" + TEncoding::ANSI()->GetBytes(QString::fromUtf8(Ok)) + "'");
    EXPECT_NE(Expected, Original);
    EXPECT_EQ(Read(Dir + "DFM_zh/Unit1.dfm"), Expected);
  }
}

// A form saved by the IDE of a Vietnamese system: its texts are read as the
// composed letters a dictionary holds, found there, and a Vietnamese translation
// is written back as letters and tone marks of Windows-1258.
TEST_F(MainCodePage, VietnameseTextsAreReadComposedAndFoundInTheDictionary) {
  const QByteArray Original = ReadAll(qEnvironmentVariable("POLY_FIXTURES") + "/dfm/Lang1258.dfm");
  ASSERT_TRUE(Original.contains("Caption = 'Ti\xEA\xECng Vi\xEA\xF2t'"));
  Write("p/Unit1.dfm", Original);
  Write("p/P.dpr", "uses Unit1 in 'Unit1.pas';");
  StartWindow();
  TypeOrigLanguage("vi");
  EXPECT_EQ(LegacyCodePage(), "WINDOWS-1258");
  W->cbLangDest_nostore->SetText("en");
  const String Viet = QString::fromUtf8("Tiếng Việt");
  ASSERT_EQ(Viet, Viet.normalized(QString::NormalizationForm_C));
  DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (1, 'vi', ?)", {Variant(Viet)});
  DMData->ConDic->Execute("INSERT INTO Texts (TextID, Lang, TextValue) VALUES (1, 'en', 'Vietnamese')");
  W->OpenProject(Path("p/P.dpr"));
  W->btLoadTransClick(W->btLoadTrans);
  EXPECT_EQ(ValueOriginal("LangForm", "Caption"), QString::fromUtf8("Ngôn ngữ"));
  EXPECT_EQ(ValueOriginal("lblLang", "Caption"), Viet);
  EXPECT_EQ(ValueOriginal("cbLang", "Items.Strings"), QString::fromUtf8("Việt\r\nAnh\r\nPháp\r\n"));
  EXPECT_EQ(ValueTranslated("lblLang", "Caption"), "Vietnamese");

  W->btSaveDFMClick(W->btSaveDFM);
  QByteArray Expected = Original;
  Expected.replace("Caption = 'Ti\xEA\xECng Vi\xEA\xF2t'", "Caption = 'Vietnamese'");
  EXPECT_EQ(Read("p/DFM_en/Unit1.dfm"), Expected);

  Execute("UPDATE Data SET ValueTranslated=?, Translated=true WHERE ComponentName='btOK'",
          {Variant(QString::fromUtf8("Hủy bỏ"))});
  W->btSaveDFMClick(W->btSaveDFM);
  Expected.replace("Caption = '\xD0\xF4\xCCng y\xEC'", "Caption = 'Hu\xD2y bo\xD2'");
  EXPECT_EQ(Read("p/DFM_en/Unit1.dfm"), Expected);
}

// A list item holding a line break: the untranslated list is written back as
// it was, a translation of the same lines keeps the item whole.
TEST_F(MainCodePage, AListItemHoldingALineBreakStaysOneItem) {
  const QByteArray Form =
      "object Form1: TForm1\r\n  Caption = 'Kinds'\r\n  object rgKind: TRadioGroup\r\n    Items.Strings = (\r\n"
      "      'first'#13#10'second'\r\n      'third')\r\n  end\r\nend\r\n";
  Write("p/Unit1.dfm", Form);
  Write("p/P.dpr", "uses Unit1 in 'Unit1.pas';");
  StartWindow();
  W->cbLangOrig_nostore->SetText("en");
  W->cbLangDest_nostore->SetText("de");
  W->OpenProject(Path("p/P.dpr"));
  W->btLoadTransClick(W->btLoadTrans);
  EXPECT_EQ(ValueOriginal("rgKind", "Items.Strings"), "first\r\nsecond\r\nthird\r\n");
  W->btSaveDFMClick(W->btSaveDFM);
  EXPECT_EQ(Read("p/DFM_de/Unit1.dfm"), Form);

  Execute("UPDATE Data SET ValueTranslated=ValueOriginal, Translated=true");
  W->btSaveDFMClick(W->btSaveDFM);
  EXPECT_EQ(Read("p/DFM_de/Unit1.dfm"), Form);

  Execute("UPDATE Data SET ValueTranslated=? WHERE ComponentName='rgKind'",
          {Variant(String("erste\r\nzweite\r\ndritte\r\n"))});
  W->btSaveDFMClick(W->btSaveDFM);
  QByteArray Expected = Form;
  Expected.replace("      'first'#13#10'second'\r\n      'third')", "      'erste'#13#10'zweite'\r\n      'dritte')");
  EXPECT_EQ(Read("p/DFM_de/Unit1.dfm"), Expected);
}

TEST_F(MainCodePage, AFormWithoutTextsIsCopiedUnchanged) {
  WriteTextForm("p/Unit1.dfm", "Form1");
  const QByteArray Module =
      "object DataModule2: TDataModule2\r\n  OldCreateOrder = False\r\n  Height = 150\r\n"
      "  object Timer1: TTimer\r\n    Interval = 500\r\n  end\r\n  Caption = ''\r\nend\r\n";
  Write("p/Unit2.dfm", Module);
  WriteTextForm("p/Unit3.dfm", "Form3");
  Write("p/P.dpr", "uses Unit1 in 'Unit1.pas', Unit2 in 'Unit2.pas', Unit3 in 'Unit3.pas';");
  StartWindow();
  W->cbLangOrig_nostore->SetText("en");
  W->cbLangDest_nostore->SetText("cs");
  W->OpenProject(Path("p/P.dpr"));
  W->lbDFMFiles->SetChecked(2, false);  // a form with a text, not loaded
  W->btLoadTransClick(W->btLoadTrans);
  String Warning;
  AnswerReading(Warning, mrOk);
  W->btSaveDFMClick(W->btSaveDFM);
  EXPECT_EQ(Read("p/DFM_cs/Unit2.dfm"), Module);
  EXPECT_EQ(Read("p/DFM_en/Unit2.dfm"), Module);
  EXPECT_TRUE(QFile::exists(Path("p/DFM_cs/Unit1.dfm")));
  // The form that was not loaded is left out, and said to be.
  EXPECT_FALSE(QFile::exists(Path("p/DFM_cs/Unit3.dfm")));
  const String NotSaved = "Not saved, its texts are not loaded: " + Path("p/Unit3.dfm");
  EXPECT_EQ(Items(W->mSaveInfo->Lines()), (QStringList{"Localized DFM files is saved to: ", Path("p/DFM_cs/"), NotSaved}));
  EXPECT_TRUE(Logged(NotSaved));
  EXPECT_EQ(Warning, "Some DFM files were not saved because their texts are not loaded, see result.");
}

// The sample project of the README, its third form saved by the IDE.
TEST_F(MainCodePage, TheSampleProjectOpensWithItsFormSavedByTheIDE) {
  const String Sample = qEnvironmentVariable("POLY_SOURCE_DIR") + "/resources/samples/Sample";
  QDirIterator It(Sample, QDir::Files, QDirIterator::Subdirectories);
  while (It.hasNext()) {
    const String F = It.next();
    Write("Sample" + F.mid(Sample.size()), ReadAll(F));
  }
  ASSERT_TRUE(Read("Sample/forms/Unit3.dfm").startsWith("\xFF\x0A\x00TFORM3"));
  StartWindow();
  DialogRunner().Answer(mrYes);
  W->OpenProject(Path("Sample/Sample.dpr"));
  EXPECT_EQ(Items(W->lbDFMFiles->Items()), (QStringList{"Form1", "Form2", "Form3"}));
  EXPECT_TRUE(Read("Sample/forms/Unit3.dfm").startsWith("object Form3: TForm3\r\n"));
}

}  // namespace

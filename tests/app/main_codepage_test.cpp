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
    TADOQuery Q(nullptr);
    Q.SetConnection(DMData->ConPrj);
    Q.SQL()->SetText("SELECT ValueOriginal FROM Data WHERE ComponentName=? AND PropertyName=?");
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
  W->btSaveDFMClick(W->btSaveDFM);
  EXPECT_EQ(Read("p/DFM_cs/Unit2.dfm"), Module);
  EXPECT_EQ(Read("p/DFM_en/Unit2.dfm"), Module);
  EXPECT_TRUE(QFile::exists(Path("p/DFM_cs/Unit1.dfm")));
  EXPECT_FALSE(QFile::exists(Path("p/DFM_cs/Unit3.dfm")));
  EXPECT_EQ(Items(W->mSaveInfo->Lines()), (QStringList{"Localized DFM files is saved to: ", Path("p/DFM_cs/")}));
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

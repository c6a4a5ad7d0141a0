#include "dfm_test_util.h"
#include "Encoding.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dfmtest;

namespace {

// A translation that touches every line and adds non-ASCII characters.
QString Translate(const QString& Text) {
  QStringList Lines = Text.split("\r\n");
  for (QString& L : Lines)
    if (!L.isEmpty()) L = "\u00dc:" + L.toUpper();
  return Lines.join("\r\n");
}

// The tree dump with every property and list-line value translated.
QStringList Translated(const QStringList& Dump) {
  QStringList R;
  for (const QString& N : Dump) {
    const int Eq = N.indexOf(" = ");
    if (Eq < 0) {
      R << N;
      continue;
    }
    QString Value = N.mid(Eq + 3);
    const bool List = Value.endsWith(" <list>");
    if (List) Value.chop(7);
    R << N.left(Eq + 3) + Translate(Value) + (List ? " <list>" : "");
  }
  return R;
}

class RealisticForm : public ::testing::Test {
protected:
  void SetUp() override {
    TStringList File;
    File.LoadFromFile(FixturePath("dfm", "Customers.dfm"));
    Source = File.ToStringList();
    ASSERT_GT(Source.size(), 100);
    ProcessDFM("CustomersForm", &Tree, &File, nullptr);
    Dump = DumpTree(Tree);
    Loaded = RowsOfTree(Tree);
  }
  // Writes the form with the rows; checks that every row was consumed without mismatch.
  QStringList Write(const std::vector<TRow>& Rows) {
    TListRows Cursor;
    Cursor.Rows = Rows;
    int Mismatches = 0;
    QStringList Log;
    TStringList In, Out;
    In.AddStrings(Source);
    Out.Add("kept");
    TTreeNodes T;
    ProcessDFM("CustomersForm", &T, &In, &Out, {&Cursor, [&](const String& S) { Log << S; }, &Mismatches, {}});
    EXPECT_EQ(Out[0], "kept");
    Out.Delete(0);
    EXPECT_EQ(Mismatches, 0) << Log.join("\n").toStdString();
    EXPECT_TRUE(Cursor.Eof());
    return Out.ToStringList();
  }

  QStringList Source, Dump;
  TTreeNodes Tree;
  std::vector<TRow> Loaded;
};

TEST_F(RealisticForm, TreeHoldsEveryText) {
  const QStringList Expected = {
      "CustomersForm : TCustomersForm {inherited}",
      ".Caption = Customers",
      ".Font.Name = Tahoma",
      ".pnTop : TPanel",
      "..lblTitle : TLabel",
      "...Caption = \u0421\u043f\u0438\u0441\u043e\u043a \u043a\u043b\u0438\u0435\u043d\u0442\u043e\u0432",
      "..btSave : TButton",
      "...Hint = Save the changes\r\n(Ctrl+S)",
      "...Caption = &Save",
      ".frFilter : TFilterFrame {inline}",
      "..lblFilter : TLabel {inherited}",
      "...Caption = Filter:",
      "..cbField : TComboBox {inherited}",
      "...Items.Strings[0] = Name <list>",
      "...Items.Strings[1] = City <list>",
      "...Items.Strings[2] = Customer's number <list>",
      ".grCustomers : TDBGrid",
      "..item (Column) : ",
      "...FieldName = NAME",
      "...Title.Caption = Name",
      "..item (Column) : ",
      "...FieldName = CITY",
      "...Title.Caption = Stra\u00dfe / Ort",
      ".mNotes : TMemo",
      "..Lines.Strings[0] = Notes about the customer go here; they are kept with the record and printed on the "
      "invoice. <list>",
      "..Lines.Strings[1] =  <list>",
      "..Lines.Strings[2] = Second paragraph. <list>",
      ".imLogo : TImage",
      ".lblLong : TLabel",
      "..Caption = This text is long enough that the converter split it into several literals, and the writer "
      "wraps it again at eighty characters each.",
      ".pmGrid : TPopupMenu",
      "..miCopy : TMenuItem",
      "...Caption = \u041a\u043e\u043f\u0438\u0440\u043e\u0432\u0430\u0442\u044c",
      "..miSep : TMenuItem",
      "...Caption = -",
      ".qCustomers : TADOQuery",
      "..SQL.Strings[0] = SELECT * FROM Customers <list>",
      "..SQL.Strings[1] = WHERE 1=1 <list>",
      "..SQL.Strings[2] = ORDER BY Name <list>",
  };
  EXPECT_EQ(Dump, Expected);
  ASSERT_EQ(Loaded.size(), 16u);
  EXPECT_EQ(Loaded[10].Component, "item (Column)");
  EXPECT_EQ(Loaded[10].Property, "Title.Caption");
  EXPECT_EQ(Loaded[11].Property, "Lines.Strings");
}

TEST_F(RealisticForm, RoundTripWithoutTranslation) {
  // Rows without translation, and rows translated to their own text: every
  // line comes back as it was.
  EXPECT_EQ(Write(Loaded), Source);
  std::vector<TRow> Same = Loaded;
  for (TRow& R : Same) R.Translated = R.Original;
  EXPECT_EQ(Write(Same), Source);
}

TEST_F(RealisticForm, RoundTripWithTranslations) {
  std::vector<TRow> Rows = Loaded;
  for (TRow& R : Rows) R.Translated = Translate(R.Original);
  const QStringList Out = Write(Rows);
  for (const QString& Line : Out)
    for (const QChar C : Line) ASSERT_LT(C.unicode(), 128) << Line.toStdString();  // literals are 7-bit
  TTreeNodes Again;
  ProcessDFM("CustomersForm", &Again, Out, nullptr);
  EXPECT_EQ(DumpTree(Again), Translated(Dump));
}

// Forms saved by the IDE of a system whose ANSI code page is Windows-1251 or
// Windows-1250: their texts are bytes of that code page inside the literals.
struct TCodePageCase {
  const char* File;
  const char* CodePage;
  QString FormCaption;  // the form's caption as read
  // Texts translated: component and property, the translation.
  std::vector<std::pair<QString, QString>> Translations;
  // The lines that change, as read (in the file's code page), and what replaces each.
  std::vector<std::pair<QString, QStringList>> Changed;
};

class LegacyCodePageForm : public ::testing::TestWithParam<TCodePageCase> {
protected:
  void TearDown() override { SetLegacyCodePage("windows-1252"); }

  // Writes the form with its rows (translated as the case says) as the main
  // window does, into a file; returns its bytes.
  QByteArray Save(const QString& In, bool Translate) {
    TStringList File;
    File.LoadFromFile(In);
    EXPECT_EQ(File.Encoding(), TEncoding::ANSI());
    TTreeNodes Tree;
    ProcessDFM("ClientForm", &Tree, &File, nullptr);
    TListRows Rows;
    Rows.Rows = RowsOfTree(Tree);
    if (Translate)
      for (TRow& R : Rows.Rows)
        for (const auto& [Key, Text] : GetParam().Translations)
          if (R.Component + "." + R.Property == Key) R.Translated = Text;
    TStringList Out;
    TDFMContext Context;
    Context.Rows = &Rows;
    int Mismatches = 0;
    Context.MismatchNum = &Mismatches;
    Context.TextEncoding = TEncoding::ANSI();
    ProcessDFM("ClientForm", &Tree, &File, &Out, Context);
    EXPECT_EQ(Mismatches, 0);
    File.SetText(Out.Text());
    const QString Saved = Dir.filePath("out.dfm");
    File.SaveToFile(Saved);
    return ReadFileBytes(Saved);
  }
  QTemporaryDir Dir;
};

TEST_P(LegacyCodePageForm, UntranslatedKeepsItsBytesTranslatedGoesInTheCodePage) {
  const TCodePageCase& C = GetParam();
  SetLegacyCodePage(C.CodePage);
  const QString Path = FixturePath("dfm", C.File);
  const QByteArray Original = ReadFileBytes(Path);

  TStringList File;
  File.LoadFromFile(Path);
  TTreeNodes Tree;
  ProcessDFM("ClientForm", &Tree, &File, nullptr);
  ASSERT_GE(Tree.Count(), 2);
  EXPECT_EQ(Tree.GetFirstNode()->getFirstChild()->Text(), "Caption = " + C.FormCaption);

  EXPECT_EQ(Save(Path, false), Original);

  QStringList Expected = File.ToStringList();
  for (const auto& [Line, Replacement] : C.Changed) {
    const int At = int(Expected.indexOf(Line));
    ASSERT_GE(At, 0) << Line.toStdString();
    Expected.removeAt(At);
    for (int K = 0; K < Replacement.size(); ++K) Expected.insert(At + K, Replacement[K]);
  }
  const QByteArray Translated = Save(Path, true);
  EXPECT_EQ(TEncoding::ANSI()->GetString(Translated).split("\r\n"), Expected + QStringList{""});
  EXPECT_EQ(Translated, TEncoding::ANSI()->GetBytes(Expected.join("\r\n") + "\r\n"));

  // Read back in the same code page, it holds the translations.
  File.LoadFromFile(Dir.filePath("out.dfm"));
  ProcessDFM("ClientForm", &Tree, &File, nullptr);
  const std::vector<TRow> Back = RowsOfTree(Tree);
  for (const auto& [Key, Text] : C.Translations) {
    bool Found = false;
    for (const TRow& R : Back)
      if (R.Component + "." + R.Property == Key) {
        EXPECT_EQ(R.Original, Text) << Key.toStdString();
        Found = true;
      }
    EXPECT_TRUE(Found) << Key.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LegacyCodePageForm,
    ::testing::Values(
        TCodePageCase{
            "Client1251.dfm",
            "windows-1251",
            QString::fromUtf8("Карточка клиента"),
            {
                {"lblName.Caption", QString::fromUtf8("Ім'я:")},        // Ukrainian: every character fits
                {"edName.Hint", QString::fromUtf8("Příjmení a jméno")},  // Czech: most do not
                {"rgKind.Items.Strings", QString::fromUtf8("Фізична особа\r\nОрганізація\r\n")},
            },
            {
                {"    Caption = '" + QString::fromUtf8("Имя:") + "'", {"    Caption = '" + QString::fromUtf8("Ім") + "'#39'" + QString::fromUtf8("я:") + "'"}},
                {"    Hint = '" + QString::fromUtf8("Фамилия и имя клиента") + "'",
                 {"    Hint = 'P'#345#237'jmen'#237' a jm'#233'no'"}},
                {"      '" + QString::fromUtf8("Частное лицо") + "'", {"      '" + QString::fromUtf8("Фізична особа") + "'"}},
                {"      '" + QString::fromUtf8("Организация «Ромашка»") + "')",
                 {"      '" + QString::fromUtf8("Організація") + "')"}},
            }},
        TCodePageCase{
            "Client1250.dfm",
            "windows-1250",
            QString::fromUtf8("Karta zákazníka"),
            {
                {"lblName.Caption", QString::fromUtf8("Imię:")},              // Polish: every character fits
                {"edName.Hint", QString::fromUtf8("Фамилия – и имя")},          // Russian: does not fit
                {"btOK.Caption", QString::fromUtf8("Mentés")},                  // Hungarian
            },
            {
                {"    Caption = '" + QString::fromUtf8("Jméno:") + "'", {"    Caption = '" + QString::fromUtf8("Imię:") + "'"}},
                {"    Hint = '" + QString::fromUtf8("Příjmení a jméno zákazníka") + "'",
                 {"    Hint = #1060#1072#1084#1080#1083#1080#1103' '#8211' '#1080' '#1080#1084#1103"}},
                {"    Caption = '" + QString::fromUtf8("Uložit") + "'", {"    Caption = '" + QString::fromUtf8("Mentés") + "'"}},
            }},
        // A Western form read in a double-byte code page by mistake: the bytes
        // the page cannot decode (a lead byte before a blank or an apostrophe)
        // come back as they were, and the file stays in its code page.
        TCodePageCase{"About1252.dfm", "CP936", "About",
                      {{"OKButton.Caption", QString::fromUtf8("确定")}},
                      {{"    Caption = 'OK'", {"    Caption = '" + QString::fromUtf8("确定") + "'"}}}},
        TCodePageCase{"About1252.dfm", "CP949", "About",
                      {{"OKButton.Caption", QString::fromUtf8("확인")}},
                      {{"    Caption = 'OK'", {"    Caption = '" + QString::fromUtf8("확인") + "'"}}}},
        TCodePageCase{"About1252.dfm", "CP950", "About",
                      {{"OKButton.Caption", QString::fromUtf8("確定")}},
                      {{"    Caption = 'OK'", {"    Caption = '" + QString::fromUtf8("確定") + "'"}}}},
        // Vietnamese: a letter and a tone mark read as one character, and a
        // translation's composed letters are written as letter and mark.
        TCodePageCase{
            "Lang1258.dfm",
            "windows-1258",
            QString::fromUtf8("Ngôn ngữ"),
            {
                {"lblLang.Caption", QString::fromUtf8("Tiếng Anh")},
                {"cbLang.Items.Strings", QString::fromUtf8("Việt Nam\r\nAnh\r\nPháp\r\n")},
            },
            {
                {"    Caption = '" + QString::fromUtf8("Tiếng Việt") + "'",
                 {"    Caption = '" + QString::fromUtf8("Tiếng Anh") + "'"}},
                {"      '" + QString::fromUtf8("Việt") + "'", {"      '" + QString::fromUtf8("Việt Nam") + "'"}},
            }}));

}  // namespace

namespace {

// A form in a double-byte code page whose caption gets a translation that keeps
// bytes the page reads as no character, or holds characters the page writes as
// the bytes of others. The caption is written as the case says and reads back as
// the translation; the untranslated hint keeps its bytes (pairs CP932 and CP950
// read as the character of another pair too); the file stays in its code page.
TEST(FormInACodePage, TranslationsReadBackAndUntranslatedTextsKeepTheirBytes) {
  struct TCase {
    const char* Name;
    const char* CodePage;
    QByteArray Caption;   // the caption's value in the file, in the code page
    QByteArray Hint;      // the hint's literal, in the code page
    QString Translation;  // of the caption
    QByteArray Written;   // the caption's lines written, in the code page
  };
  const QString Zhong = QString::fromUtf8("中"), Wen = QString::fromUtf8("文");
  const std::vector<TCase> Cases = {
      {"a kept byte in a text written as codes", "CP936", "'Copyright \xA9 1997'", "\xD6\xD0\xCE\xC4",
       "Copyright " + KeptBytes("\xA9") + QString::fromUtf8(" 1997 ř"), "  Caption = 'Copyright \xA9'#32'1997 '#345"},
      {"the pair iconv consumes without a character", "CP949", "'\xA2\xE8'", "\xC7\xD1\xB1\xB9",
       KeptBytes("\xA2\xE8") + QString::fromUtf8("확인"), "  Caption = '\xA2\xE8'#54869'\xC0\xCE'"},
      {"a long text is not cut inside a kept byte", "CP936", "'\xD6\xD0'", "\xD6\xD0\xCE\xC4",
       Zhong.repeated(79) + KeptBytes("\xA9") + Wen + Wen,
       "  Caption = \r\n    '" + QByteArray("\xD6\xD0").repeated(79) + "' +\r\n    '\xA9'#25991'\xCE\xC4' "},
      {"characters CP932 writes as the bytes of others", "CP932", "#8212#165", "\x93\xFA\xED\x40\x87\x90\xFA\x4A",
       QString::fromUtf8("—¥日本"), "  Caption = #8212#165#26085#26412"},
      {"a translation in CP950", "CP950", "'\xA4\xA4'", "\xA2\xCC\xA4\x51", QString::fromUtf8("中文"),
       "  Caption = '\xA4\xA4\xA4\xE5'"},
  };
  QTemporaryDir Dir;
  const QString Path = Dir.filePath("Unit1.dfm");
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    SetLegacyCodePage(C.CodePage);
    const QByteArray Head = "object Form1: TForm1\r\n  Caption = ";
    const QByteArray Tail = "\r\n  Hint = '" + C.Hint + "'\r\nend\r\n";
    {
      QFile F(Path);
      ASSERT_TRUE(F.open(QIODevice::WriteOnly));
      F.write(Head + C.Caption + Tail);
    }
    // Loaded, translated and saved as the main window does.
    TStringList File;
    File.LoadFromFile(Path);
    ASSERT_EQ(File.Encoding(), TEncoding::ANSI());
    TTreeNodes Tree;
    ProcessDFM("Form1", &Tree, &File, nullptr);
    TListRows Rows;
    Rows.Rows = RowsOfTree(Tree);
    ASSERT_EQ(Rows.Rows.size(), 2u);
    const QString Hint = Rows.Rows[1].Original;
    Rows.Rows[0].Translated = C.Translation;
    TStringList Out;
    TDFMContext Context;
    Context.Rows = &Rows;
    Context.TextEncoding = TEncoding::ANSI();
    ProcessDFM("Form1", &Tree, &File, &Out, Context);
    File.SetText(Out.Text());
    File.SaveToFile(Path);
    EXPECT_EQ(ReadFileBytes(Path), "object Form1: TForm1\r\n" + C.Written + Tail);

    File.LoadFromFile(Path);
    ProcessDFM("Form1", &Tree, &File, nullptr);
    const std::vector<TRow> Back = RowsOfTree(Tree);
    ASSERT_EQ(Back.size(), 2u);
    EXPECT_EQ(Back[0].Original, C.Translation);
    EXPECT_EQ(Back[1].Original, Hint);
  }
  SetLegacyCodePage("windows-1252");
}

}  // namespace

namespace {

// The code pages the main window offers for ANSI form files.
const char* const WindowCodePages[] = {"windows-874",  "CP932",        "CP936",        "CP949",        "CP950",
                                       "windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254",
                                       "windows-1255", "windows-1256", "windows-1257", "windows-1258"};

// Loads a form file, translates its caption, saves it and loads it again, as
// the main window does (a file read in the legacy code page takes translations
// in it); returns the saved bytes and the texts read back.
QByteArray SaveTranslated(const QString& Path, const QString& Caption, QStringList& Back) {
  TStringList File;
  File.LoadFromFile(Path);
  TTreeNodes Tree;
  ProcessDFM("Form1", &Tree, &File, nullptr);
  TListRows Rows;
  Rows.Rows = RowsOfTree(Tree);
  Rows.Rows.at(0).Translated = Caption;
  TStringList Out;
  TDFMContext Context;
  Context.Rows = &Rows;
  if (File.Encoding() == TEncoding::ANSI()) Context.TextEncoding = TEncoding::ANSI();
  ProcessDFM("Form1", &Tree, &File, &Out, Context);
  File.SetText(Out.Text());
  File.SaveToFile(Path);
  File.LoadFromFile(Path);
  ProcessDFM("Form1", &Tree, &File, nullptr);
  Back.clear();
  for (const TRow& R : RowsOfTree(Tree)) Back << R.Original;
  return ReadFileBytes(Path);
}

// A form the localizer writes in a code page reads back in that page next
// time, also where the bytes of its texts would read as UTF-8 ("ZÃ©" in
// Windows-1252 is 5A C3 A9): such texts are written with #codes, kept bytes
// that would read as UTF-8 are parted by a line end, and an untranslated text
// is written with #codes too when the rest of the file would not tell. A form
// in UTF-8, with a mark or without, stays UTF-8.
TEST(FormInACodePage, AFormWrittenInACodePageReadsBackInIt) {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath("Unit1.dfm");
  auto Put = [&](const QByteArray& Bytes) {
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
  };
  for (const char* Page : WindowCodePages) {
    SCOPED_TRACE(Page);
    SetLegacyCodePage(Page);
    TEncoding* E = TEncoding::ANSI();
    // Characters of the page whose bytes are valid UTF-8, and a caption whose
    // bytes are not, so that the file is read in the page.
    const String Ambiguous = "Z" + E->GetString("\xC3\xA9");
    ASSERT_TRUE(TakenForUtf8(E->GetBytes(Ambiguous)));
    const QByteArray Source = "object Form1: TForm1\r\n  Caption = '\xB0\xA1'\r\n  Hint = '\xC3\xA9'\r\nend\r\n";
    const String Hint = E->GetString("\xC3\xA9");
    for (const String& Caption : {Ambiguous, String("plain")}) {
      Put(Source);
      QStringList Back;
      const QByteArray Saved = SaveTranslated(Path, Caption, Back);
      EXPECT_FALSE(TakenForUtf8(Saved)) << Saved.constData();
      EXPECT_EQ(Back, (QStringList{Caption, Hint}));
    }
  }
  struct TCase {
    const char* What;
    const char* CodePage;
    QByteArray Source;
    String Caption;
    QByteArray Saved;
  };
  const std::vector<TCase> Cases = {
      {"kept bytes that would read as UTF-8 are parted", "CP949",
       "object Form1: TForm1\r\n  Caption = '\xC7\xD1'\r\nend\r\n", "A" + KeptBytes("\xC2\x80") + "B",
       "object Form1: TForm1\r\n  Caption = \r\n    'A\xC2' +\r\n    '\x80'#66 \r\nend\r\n"},
      {"UTF-8 without a mark", "windows-1252", "object Form1: TForm1\r\n  Caption = 'Z\xC3\xA9'\r\n  Hint = '\xC3\xA9'\r\nend\r\n",
       QString::fromUtf8("Zé!"), "object Form1: TForm1\r\n  Caption = 'Z'#233'!'\r\n  Hint = '\xC3\xA9'\r\nend\r\n"},
      {"UTF-8 with a mark", "windows-1252", "\xEF\xBB\xBFobject Form1: TForm1\r\n  Caption = 'Z\xC3\xA9'\r\nend\r\n",
       QString::fromUtf8("ZÃ©"), "\xEF\xBB\xBFobject Form1: TForm1\r\n  Caption = 'Z'#195#169\r\nend\r\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    SetLegacyCodePage(C.CodePage);
    Put(C.Source);
    QStringList Back;
    EXPECT_EQ(SaveTranslated(Path, C.Caption, Back), C.Saved);
    EXPECT_EQ(Back.value(0), C.Caption);
  }
  SetLegacyCodePage("windows-1252");
}

}  // namespace

namespace {

// A translated string list changes only the lines of its translated items,
// which end as the source's lines do: a list as the IDE writes it (no blank
// after an item) and one as an earlier writer left it (a blank after each item
// but the last), the form saved and compared with its source line by line.
TEST(TranslatedList, OnlyTheTranslatedItemsLinesChange) {
  const QStringList Source = {
      "object PayForm: TPayForm",        // 0
      "  Caption = 'Zahlung'",           // 1
      "  object rgPay: TRadioGroup",     // 2
      "    Caption = 'Zahlungsart'",     // 3
      "    Items.Strings = (",           // 4
      "      'Bar'",                     // 5
      "      'Karte'",                   // 6
      "      'Uberweisung')",            // 7
      "    TabOrder = 0",                // 8
      "  end",                           // 9
      "  object cbSort: TComboBox",      // 10
      "    Items.Strings = (",           // 11
      "      'Name' ",                   // 12
      "      'Datum' ",                  // 13
      "      'Betrag')",                 // 14
      "  end",                           // 15
      "end",                             // 16
  };
  struct TCase {
    const char* What;
    QString Component, Translation;
    QStringList Changed;  // "index:line" of the written lines that differ from the source
  };
  const std::vector<TCase> Cases = {
      {"one item", "rgPay", "Bar\r\nCard\r\nUberweisung\r\n", {"6:      'Card'"}},
      {"every item", "rgPay", "Cash\r\nCard\r\nTransfer\r\n",
       {"5:      'Cash'", "6:      'Card'", "7:      'Transfer')"}},
      {"the last item", "rgPay", "Bar\r\nKarte\r\nTransfer", {"7:      'Transfer')"}},
      {"a list an earlier writer left", "cbSort", "Name\r\nDate\r\nAmount\r\n",
       {"13:      'Date' ", "14:      'Amount')"}},
      {"more items than the source", "rgPay", "Cash\r\nCard\r\nTransfer\r\nCheque\r\n",
       {"5:      'Cash'", "6:      'Card'", "7:      'Transfer'", "8:      'Cheque')", "9:    TabOrder = 0",
        "10:  end", "11:  object cbSort: TComboBox", "12:    Items.Strings = (", "13:      'Name' ",
        "14:      'Datum' ", "15:      'Betrag')", "16:  end", "17:end"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TTreeNodes Tree;
    ProcessDFM("PayForm", &Tree, Source, nullptr);
    TListRows Rows;
    Rows.Rows = RowsOfTree(Tree);
    for (TRow& R : Rows.Rows)
      if (R.Component == C.Component && R.Property == "Items.Strings") R.Translated = C.Translation;
    QStringList Out;
    int Mismatches = 0;
    ProcessDFM("PayForm", &Tree, Source, &Out, {&Rows, {}, &Mismatches, {}});
    EXPECT_EQ(Mismatches, 0);
    EXPECT_EQ(ChangedLines(Out, Source), C.Changed);
  }
}

}  // namespace

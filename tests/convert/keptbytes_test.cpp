// Texts of a code page written into text form files by the localizer's writer
// and by the converter, and read back as the localizer reads a form file: every
// text comes back as it was written, wherever a line or a literal ends around
// its kept bytes, and the file is read in the code page it was written in.
#include "BinToText.h"
#include "Encoding.h"
#include "formenc.h"
#include "u_procdfm.h"

#include <gtest/gtest.h>
#include <random>
#include "../PrintQString.h"
#include "../dfm/dfm_test_util.h"
#include "../RandomInput.h"

namespace {

// The texts of a form file read as the main window reads one (its encoding
// found from its bytes), one "Name = text" a property or list item.
QStringList TextsOf(const QByteArray& File) {
  TStringList Lines;
  Lines.SetText(DecodeText(File));
  TTreeNodes Tree;
  ProcessDFM("Form1", &Tree, &Lines, nullptr);
  QStringList R;
  for (TTreeNode* N = Tree.GetFirstNode(); N; N = N->GetNext())
    if (N->Level() > 0) R << N->Text();
  return R;
}

// The localizer's file of a form in the legacy code page whose caption, hint
// and first list item are translated, saved as the main window saves it.
QByteArray WrittenByTheLocalizer(const QString& Caption, const QString& Hint, const QString& Item) {
  const QStringList Source = {"object Form1: TForm1", "  Caption = 'a'",     "  Hint = 'b'",
                              "  Items.Strings = (",  "    'c'",             "    'd')",
                              "end"};
  dfmtest::TListRows Rows;
  Rows.Rows = {{"Form1", "Caption", "a", Caption},
               {"Form1", "Hint", "b", Hint},
               {"Form1", "Items.Strings", "c\r\nd\r\n", Item + "\r\nd\r\n"}};
  TDFMContext Context;
  Context.Rows = &Rows;
  Context.TextEncoding = TEncoding::ANSI();
  QStringList Out;
  ProcessDFM("Form1", nullptr, Source, &Out, Context);
  const String Text = Out.join("\r\n") + "\r\n";
  TEncoding* Encoding = nullptr;
  bool WithBOM = false;
  ChooseSaveEncoding(Text, TTextFormat{TEncoding::ANSI(), false, "\r\n"}, Encoding, WithBOM);
  return EncodeText(Text, Encoding, WithBOM);
}

QStringList LocalizerTexts(const QString& Caption, const QString& Hint, const QString& Item) {
  return {"Caption = " + Caption, "Hint = " + Hint, "Items.Strings[0] = " + Item, "Items.Strings[1] = d"};
}

// The converter's text form of a binary form whose strings are those bytes of
// the legacy code page.
QByteArray WrittenByTheConverter(const QByteArray& Caption, const QByteArray& Hint, const QByteArray& Item) {
  TFormEncoder E;
  E.Obj("TForm1", "Form1").Prop("Caption").LStr(Caption).Prop("Hint").Str(Hint.left(255));
  E.Prop("Items.Strings").List().LStr(Item).Str("d").End().End().End();
  return FormBinaryToText(E.B);
}

QStringList ConverterTexts(const QByteArray& Caption, const QByteArray& Hint, const QByteArray& Item) {
  TEncoding* E = TEncoding::ANSI();
  return {"Caption = " + E->GetString(Caption), "Hint = " + E->GetString(Hint.left(255)),
          "Items.Strings[0] = " + E->GetString(Item), "Items.Strings[1] = d"};
}

class KeptBytesInForms : public ::testing::Test {
protected:
  void TearDown() override { SetLegacyCodePage("windows-1252"); }
};

// A row of kept bytes at every place around the cuts of both writers (the
// localizer's 80 units, the converter's 64): pairs a page reads back only whole
// (CP932 ED C7, where C7 alone is a half-width katakana, and ED 40, where 40 is
// "@"), pairs that read back apart, and kept bytes from two literals that
// read together as another character (CP932 82 and A0 as a hiragana).
TEST_F(KeptBytesInForms, EveryTextReadsBackWhereverItsLinesEnd) {
  struct TCase {
    const char* CodePage;
    QString Kept;
    bool FromBytes;  // the bytes of the kept text read as it (the converter can write it)
  };
  const std::vector<TCase> Cases = {
      {"CP932", KeptBytes("\xED\xC7"), true},     {"CP932", KeptBytes("\xED\x40"), true},
      {"CP932", KeptBytes("\x87\x90"), true},     {"CP950", KeptBytes("\xA2\xCC"), true},
      {"CP949", KeptBytes("\xA2\xE8"), true},     {"CP949", KeptBytes("\xC2\x80"), true},
      {"CP936", KeptBytes("\xA9"), true},         {"CP932", KeptBytes("\x82\xA0"), false},
      {"CP932", KeptBytes("\xED\xED\xC7"), false}, {"CP950", KeptBytes("\xA2\xCC\xA2\xCC"), true},
  };
  for (const TCase& C : Cases) {
    SetLegacyCodePage(QLatin1String(C.CodePage));
    TEncoding* E = TEncoding::ANSI();
    const QByteArray Bytes = E->GetBytes(C.Kept);
    ASSERT_EQ(E->GetString(Bytes) == C.Kept, C.FromBytes) << C.CodePage << " " << Bytes.toHex().constData();
    for (int N = 0; N <= 90; ++N) {
      SCOPED_TRACE(QStringLiteral("%1 %2 after %3 characters").arg(C.CodePage, QString::fromLatin1(Bytes.toHex())).arg(N).toStdString());
      const String Text = String(N, u'x') + C.Kept + "y";
      const String Twice = C.Kept + String(N, u'\'') + C.Kept;
      ASSERT_EQ(TextsOf(WrittenByTheLocalizer(Text, Twice, Text)), LocalizerTexts(Text, Twice, Text));
      if (!C.FromBytes) continue;
      const QByteArray Raw = QByteArray(N, 'x') + Bytes + "y";
      const QByteArray RawTwice = Bytes + QByteArray(N, '\'') + Bytes;
      ASSERT_EQ(TextsOf(WrittenByTheConverter(Raw, RawTwice, Raw)), ConverterTexts(Raw, RawTwice, Raw));
    }
  }
}

// Random texts: characters of the page, of no page, and kept bytes, as reading
// many literals puts them together; and random bytes of the binary form's
// strings. Files whose bytes would read as UTF-8 are among them.
TEST_F(KeptBytesInForms, RandomTextsReadBackFromBothWriters) {
  std::mt19937 Rng(randominput::Seed(85));
  const int Runs = randominput::Iterations(150);
  const String Others = QString::fromUtf8("é€中한あ—¥'#Z ");
  for (const char* Page : {"CP932", "CP936", "CP949", "CP950", "windows-1258"}) {
    SetLegacyCodePage(QLatin1String(Page));
    TEncoding* E = TEncoding::ANSI();
    // Random bytes; or, as often, ASCII and characters of two bytes of UTF-8,
    // which the page may read as kept bytes that would read as UTF-8.
    auto RandomBytes = [&](int Most) {
      QByteArray B;
      const int Size = randominput::Below(Rng, Most + 1);
      const bool Utf8 = randominput::Below(Rng, 2) == 0;
      while (B.size() < Size) {
        if (Utf8)
          B += randominput::Below(Rng, 2) ? QString(QChar(char16_t(0x80 + randominput::Below(Rng, 0x780)))).toUtf8()
                                          : QByteArray(1, char('a' + randominput::Below(Rng, 26)));
        else
          B += char(Rng());
      }
      return B.replace('\r', 'n').replace('\n', 'n');
    };
    auto RandomText = [&] {
      String S;
      for (int Pieces = 1 + randominput::Below(Rng, 8); Pieces > 0; --Pieces) {
        switch (randominput::Below(Rng, 3)) {
          case 0: S += E->GetString(RandomBytes(30)); break;
          case 1: S += String(randominput::Below(Rng, 90), u'x'); break;
          default: S += Others[randominput::Below(Rng, int(Others.size()))]; break;
        }
      }
      S.replace(u'\r', u'r').replace(u'\n', u'n');
      // Windows-1258 reads a letter and a tone mark as the letter Unicode
      // composes of them: its texts as the dictionary holds them, composed.
      if (QLatin1String(Page) == QLatin1String("windows-1258")) S = S.normalized(QString::NormalizationForm_C);
      return S.isEmpty() ? String("e") : S;
    };
    for (int Run = 0; Run < Runs; ++Run) {
      const String Caption = RandomText(), Hint = RandomText(), Item = RandomText();
      const QByteArray File = WrittenByTheLocalizer(Caption, Hint, Item);
      ASSERT_EQ(TextsOf(File), LocalizerTexts(Caption, Hint, Item))
          << Page << " " << File.toHex().constData();
      // An empty string makes no node.
      const QByteArray A = RandomBytes(200) + 'e', B = 'e' + RandomBytes(200), C = RandomBytes(200) + 'e';
      const QByteArray Converted = WrittenByTheConverter(A, B, C);
      ASSERT_EQ(TextsOf(Converted), ConverterTexts(A, B, C)) << Page << " " << Converted.toHex().constData();
    }
  }
}

// A form whose kept bytes are valid UTF-8 stays in its code page, from the
// converter and from the localizer: the bytes are parted by a line end where
// they read back so, and the file is read in the code page next time. CP932
// EE A1 reads back only whole (A1 alone is a half-width katakana): EE A1 80 is
// parted before its last byte.
TEST_F(KeptBytesInForms, AFormWhoseKeptBytesAreUtf8StaysInItsCodePage) {
  struct TCase {
    const char* CodePage;
    QByteArray Kept;
    QByteArray Lines;  // the caption's lines in the converted file
  };
  const std::vector<TCase> Cases = {
      {"CP949", "\xC2\x80", "  Caption = \r\n    'A\xC2' +\r\n    '\x80'#66\r\n"},
      {"CP932", "\xEE\xA1\x80", "  Caption = \r\n    'A\xEE\xA1' +\r\n    '\x80'#66\r\n"},
      {"CP932", "\xEE\xA1\xA0", "  Caption = \r\n    'A\xEE\xA1' +\r\n    '\xA0'#66\r\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(C.CodePage, QString::fromLatin1(C.Kept.toHex())).toStdString());
    SetLegacyCodePage(QLatin1String(C.CodePage));
    TEncoding* E = TEncoding::ANSI();
    const QByteArray Caption = "A" + C.Kept + "B";
    ASSERT_TRUE(IsValidUtf8(Caption));
    const QByteArray Converted = WrittenByTheConverter(Caption, "plain", C.Kept);
    EXPECT_TRUE(Converted.contains(C.Lines)) << Converted.constData();
    const QByteArray Localized = WrittenByTheLocalizer(E->GetString(Caption), "plain", E->GetString(C.Kept));
    for (const QByteArray* File : {&Converted, &Localized}) {
      TEncoding* Found = nullptr;
      EXPECT_EQ(TEncoding::Detect(*File, Found), 0);
      EXPECT_EQ(Found, E) << File->constData();
    }
    EXPECT_EQ(TextsOf(Converted), ConverterTexts(Caption, "plain", C.Kept));
    EXPECT_EQ(TextsOf(Localized), LocalizerTexts(E->GetString(Caption), "plain", E->GetString(C.Kept)));
  }
}

}  // namespace

namespace {

// Long runs of kept bytes are written in a time that grows with their length:
// one the page reads back whole, and one that must be parted at every byte.
TEST_F(KeptBytesInForms, LongRunsOfKeptBytesAreWrittenWhole) {
  SetLegacyCodePage("CP949");
  const QByteArray Whole = QByteArray("\xA2\xE8").repeated(50000);
  EXPECT_EQ(TextsOf(WrittenByTheConverter(Whole, "h", "i")), ConverterTexts(Whole, "h", "i"));
  SetLegacyCodePage("CP932");
  const String Parted = KeptBytes("\x82\xA0").repeated(20000);
  EXPECT_EQ(TextsOf(WrittenByTheLocalizer(Parted, "h", "i")), LocalizerTexts(Parted, "h", "i"));
}

}  // namespace

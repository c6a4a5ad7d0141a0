#include "Classes.h"
#include "Encoding.h"
#include "SysUtils.h"
#include "../FailingFileCalls.h"
#include "../FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <iconv.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>
#include <random>
#include <vector>

namespace {

QByteArray Utf16Le(const char16_t* S) {
  QByteArray B;
  for (; *S; ++S) {
    B.append(char(*S & 0xFF));
    B.append(char(*S >> 8));
  }
  return B;
}

// Restores the legacy code page a test changed.
class TextFiles : public ::testing::Test {
protected:
  void TearDown() override { SetLegacyCodePage(QStringLiteral("windows-1252")); }
  String Path(const char* Name) const { return Dir.filePath(QString::fromLatin1(Name)); }
  void Put(const String& FileName, const QByteArray& Bytes) {
    QFile F(FileName);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
  }
  QByteArray Get(const String& FileName) {
    QFile F(FileName);
    EXPECT_TRUE(F.open(QIODevice::ReadOnly));
    return F.readAll();
  }
  QTemporaryDir Dir;
};

// "Příliš žluťoučký kůň" in Windows-1250.
const QByteArray Czech1250("P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2");
const String Czech = QString::fromUtf8("Příliš žluťoučký kůň");

TEST_F(TextFiles, ReadingFindsTheEncoding) {
  struct Case {
    const char* What;
    QByteArray Bytes;
    String Text;
    TEncoding* Encoding;
    bool WithBOM;
  };
  const std::vector<Case> Cases = {
      {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF" "a\xC3\xA9\r\nb"), QString::fromUtf8("aé\r\nb"), TEncoding::UTF8(), true},
      {"UTF-8 without mark", QByteArray("a\xC3\xA9\nb"), QString::fromUtf8("aé\nb"), TEncoding::UTF8(), false},
      {"UTF-16 LE", QByteArray("\xFF\xFE") + Utf16Le(u"a\u00E9\u0159\r"), QString::fromUtf8("aéř\r"), TEncoding::Unicode(), true},
      {"UTF-16 BE", QByteArray("\xFE\xFF\x00\x61\x01\x59", 6), QString::fromUtf8("ař"), TEncoding::BigEndianUnicode(), true},
      {"legacy", QByteArray("caf\xE9\r\n\x80"), QString::fromUtf8("café\r\n€"), TEncoding::ANSI(), false},
      {"overlong UTF-8 is not UTF-8", QByteArray("\xC0\xAF"), QString::fromUtf8("À¯"), TEncoding::ANSI(), false},
      {"empty", QByteArray(), String(), TEncoding::UTF8(), false},
  };
  for (const Case& C : Cases) {
    const String F = Path("in.txt");
    Put(F, C.Bytes);
    TTextFormat Format;
    EXPECT_EQ(ReadTextFile(F, nullptr, &Format), C.Text) << C.What;
    EXPECT_EQ(Format.Encoding, C.Encoding) << C.What;
    EXPECT_EQ(Format.WithBOM, C.WithBOM) << C.What;
  }
}

TEST_F(TextFiles, LegacyCodePageIsASetting) {
  const String F = Path("cz.txt");
  Put(F, Czech1250);
  // Windows-1252 by default, which has no character at 9D: it reads as the
  // character of that number, and writes back as the byte it was.
  EXPECT_EQ(ReadTextFile(F), QString::fromUtf8("Pøíliš žlu\u009Douèký kùò"));
  {
    TStringList L;
    L.LoadFromFile(F);
    L.SaveToFile(Path("copy.txt"));
    EXPECT_EQ(Get(Path("copy.txt")), Czech1250 + "\r\n");
  }
  SetLegacyCodePage(QStringLiteral("windows-1250"));
  EXPECT_EQ(LegacyCodePage(), QStringLiteral("WINDOWS-1250"));
  EXPECT_EQ(ReadTextFile(F), Czech);
  // Written back in the same code page, byte for byte.
  TStringList L;
  L.LoadFromFile(F);
  L.SaveToFile(F);
  EXPECT_EQ(Get(F), Czech1250 + "\r\n");
  EXPECT_THROW(SetLegacyCodePage(QStringLiteral("no-such-page")), EEncodingError);
  EXPECT_EQ(LegacyCodePage(), QStringLiteral("WINDOWS-1250"));
  // A fixed code page doesn't follow the setting.
  TEncoding* Cp852 = TEncoding::GetEncoding(QStringLiteral("CP852"));
  EXPECT_EQ(Cp852->GetString(QByteArray("\xFD")), QString::fromUtf8("ř"));
}

// Every byte of a code page of one byte per character reads and writes back as
// it was, the bytes the page leaves undefined included; the double-byte pages
// read and write their characters too.
TEST_F(TextFiles, CodePagesKeepEveryByte) {
  QByteArray All;
  for (int B = 0; B < 256; ++B) All += char(B);
  for (const char* Name : {"windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254",
                           "windows-1255", "windows-1256", "windows-1257", "windows-1258", "windows-874"}) {
    SCOPED_TRACE(Name);
    TEncoding* E = TEncoding::GetEncoding(QLatin1String(Name));
    const String Text = E->GetString(All);
    // Windows-1258 reads DD DE (U+01AF and the combining tilde) as U+1EEE.
    ASSERT_EQ(Text.size(), QLatin1String(Name) == QLatin1String("windows-1258") ? 255 : 256);
    EXPECT_FALSE(Text.contains(QChar(0xFFFD)));
    EXPECT_TRUE(E->CanEncode(Text));
    EXPECT_EQ(E->GetBytes(Text), All);
  }
  TEncoding* Cp1251 = TEncoding::GetEncoding(QStringLiteral("windows-1251"));
  EXPECT_EQ(Cp1251->GetString(QByteArray("\x98\xC0")), QString::fromUtf8("\u0098А"));
  EXPECT_FALSE(Cp1251->CanEncode(QString::fromUtf8("é")));
  EXPECT_EQ(Cp1251->GetBytes(QString::fromUtf8("Aé😀")), QByteArray("A??"));
  TEncoding* Cp932 = TEncoding::GetEncoding(QStringLiteral("CP932"));
  EXPECT_EQ(Cp932->GetString(QByteArray("a\x82\xA0")), QString::fromUtf8("aあ"));
  EXPECT_EQ(Cp932->GetBytes(QString::fromUtf8("aあ")), QByteArray("a\x82\xA0"));
}

// What iconv makes of In (the oracle for what the code pages read and write).
QByteArray Iconv(const char* To, const char* From, const QByteArray& In) {
  iconv_t Cd = iconv_open(To, From);
  EXPECT_NE(Cd, iconv_t(-1)) << To << " " << From;
  if (Cd == iconv_t(-1)) return QByteArray();
  QByteArray Out(In.size() * 4 + 16, '\0');
  char* InPtr = const_cast<char*>(In.constData());
  size_t InLeft = size_t(In.size());
  char* OutPtr = Out.data();
  size_t OutLeft = size_t(Out.size());
  EXPECT_NE(iconv(Cd, &InPtr, &InLeft, &OutPtr, &OutLeft), size_t(-1)) << In.toHex().constData();
  iconv(Cd, nullptr, nullptr, &OutPtr, &OutLeft);
  iconv_close(Cd);
  Out.truncate(OutPtr - Out.data());
  return Out;
}

// A Western text read in a double-byte code page by mistake: every byte the
// page cannot decode (a lead byte before a blank, an apostrophe or a line break,
// a lead byte at the end) reads as a byte escape and writes back as it was, so
// the text stays in the code page and keeps its bytes.
TEST_F(TextFiles, DoubleBytePagesKeepTheBytesTheyCannotDecode) {
  const QByteArray Western("Copyright \xA9 1997\r\n'Caf\xE9' \xBB\r\n\xFC\xDF\xE4\xF6 M\xFCller \xB7");
  QByteArray Singles;  // every byte alone, between blanks
  for (int B = 0; B < 256; ++B) Singles += char(B) + QByteArray(" ");
  for (const char* Name : {"CP932", "CP936", "CP949", "CP950"}) {
    SCOPED_TRACE(Name);
    SetLegacyCodePage(QLatin1String(Name));
    TEncoding* E = TEncoding::ANSI();
    const String Text = E->GetString(Western);
    EXPECT_TRUE(Text.startsWith("Copyright ")) << Name;
    EXPECT_FALSE(Text.contains(QChar(0xFFFD)));
    EXPECT_TRUE(E->CanEncode(Text));
    EXPECT_EQ(E->GetBytes(Text), Western);
    QByteArray Appended("x");
    EXPECT_TRUE(E->AppendBytes(Text, Appended));
    EXPECT_EQ(Appended, "x" + Western);
    TEncoding* Chosen = nullptr;
    bool WithBOM = true;
    ChooseSaveEncoding(Text, TTextFormat{E, false, "\r\n"}, Chosen, WithBOM);
    EXPECT_EQ(Chosen, E);
    EXPECT_FALSE(WithBOM);
    EXPECT_EQ(E->GetBytes(E->GetString(Singles)), Singles);
    // A file read and written again is the same file.
    Put(Path("w.txt"), Western);
    TStringList L;
    L.LoadFromFile(Path("w.txt"));
    EXPECT_EQ(L.Encoding(), E);
    L.SaveToFile(Path("w.txt"));
    EXPECT_EQ(Get(Path("w.txt")), Western + "\r\n");
  }
}

// The code pages the main window offers for ANSI form files.
const char* const WindowCodePages[] = {"windows-874",  "CP932",        "CP936",        "CP949",        "CP950",
                                       "windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254",
                                       "windows-1255", "windows-1256", "windows-1257", "windows-1258"};

// Whatever the bytes, they read in a code page as a text that writes back as
// those bytes: every pair of bytes alone (at the end of the input) and before an
// apostrophe, which stays a character of its own (the closing quote of a form's
// literal), and random strings.
TEST_F(TextFiles, EveryByteStringWritesBackAsItWasReadInEveryCodePage) {
  std::mt19937 Random(62);
  for (const char* Name : WindowCodePages) {
    SCOPED_TRACE(Name);
    TEncoding* E = TEncoding::GetEncoding(QLatin1String(Name));
    QByteArray Pair(2, '\0');
    for (int P = 0; P < 0x10000; ++P) {
      Pair[0] = char(P >> 8);
      Pair[1] = char(P & 0xFF);
      ASSERT_EQ(E->GetBytes(E->GetString(Pair)), Pair) << Pair.toHex().constData();
      const String Quoted = E->GetString(Pair + '\'');
      ASSERT_TRUE(Quoted.endsWith(u'\'')) << Pair.toHex().constData();
      ASSERT_EQ(E->GetBytes(Quoted), Pair + '\'') << Pair.toHex().constData();
    }
    for (int N = 0; N < 2000; ++N) {
      QByteArray Bytes(qsizetype(Random() % 40), '\0');
      for (char& B : Bytes) B = char(Random() % 256);
      const String Text = E->GetString(Bytes);
      ASSERT_EQ(E->GetBytes(Text), Bytes) << Bytes.toHex().constData();
      ASSERT_TRUE(E->CanEncode(Text)) << Bytes.toHex().constData();
      QByteArray Appended("x");
      ASSERT_TRUE(E->AppendBytes(Text, Appended)) << Bytes.toHex().constData();
      ASSERT_EQ(Appended, "x" + Bytes);
    }
  }
}

// A double-byte page reads a character only where it writes it back as the
// same bytes; every other byte is kept, each as its own character.
TEST_F(TextFiles, DoubleBytePagesKeepWhatTheyDoNotReadAsAWritableCharacter) {
  struct Case {
    const char* CodePage;
    QByteArray Bytes;
    String Text;
  };
  const std::vector<Case> Cases = {
      // iconv consumes A2 E8 without giving a character and reports an error.
      {"CP949", "\xA2\xE8", KeptBytes("\xA2\xE8")},
      {"CP949", "'\xA2\xE8'", "'" + KeptBytes("\xA2\xE8") + "'"},
      {"CP949", "\xC7\xD1\xA2\xE8\xC7\xD1", QString::fromUtf8("한") + KeptBytes("\xA2\xE8") + QString::fromUtf8("한")},
      // A lead byte before a blank, and at the end.
      {"CP936", "Copyright \xA9 1997 \xA9", "Copyright " + KeptBytes("\xA9") + " 1997 " + KeptBytes("\xA9")},
      // Pairs read as the character of another pair, which the page writes.
      {"CP932", "\xED\x40\xFA\x5C", KeptBytes("\xED\x40") + QChar(0x7E8A)},
      {"CP932", "\x87\x90\x81\xE0", KeptBytes("\x87\x90") + QChar(0x2252)},
      {"CP932", "\xFA\x4A\x87\x54", KeptBytes("\xFA\x4A") + QChar(0x2160)},
      {"CP950", "\xA2\xCC\xA4\x51", KeptBytes("\xA2\xCC") + QChar(0x5341)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.CodePage + std::string(" ") + C.Bytes.toHex().constData());
    TEncoding* E = TEncoding::GetEncoding(QLatin1String(C.CodePage));
    EXPECT_EQ(E->GetString(C.Bytes), C.Text);
    EXPECT_EQ(E->GetBytes(C.Text), C.Bytes);
    // A file holding them stays in its code page.
    TEncoding* Chosen = nullptr;
    bool WithBOM = true;
    ChooseSaveEncoding(C.Text, TTextFormat{E, false, "\r\n"}, Chosen, WithBOM);
    EXPECT_EQ(Chosen, E);
  }
  // A kept byte is a byte in every code page, even where what follows pairs with it.
  for (const char* Name : WindowCodePages) {
    TEncoding* E = TEncoding::GetEncoding(QLatin1String(Name));
    EXPECT_TRUE(E->CanEncode(KeptBytes("\x82") + "A")) << Name;
    EXPECT_EQ(E->GetBytes(KeptBytes("\xA9\x82") + "A"), "\xA9\x82" "A") << Name;
  }
}

// CP932 writes a few characters as the bytes of others (the em dash as those of
// the horizontal bar): they are not characters of the page, and a text holding
// one is written in UTF-8 when no encoding is named.
TEST_F(TextFiles, ACharacterWrittenAsAnothersBytesIsNotOfTheCodePage) {
  TEncoding* E = TEncoding::GetEncoding(QStringLiteral("CP932"));
  const String Japanese = QString::fromUtf8("日本");
  for (const char16_t C : {0x2014, 0x00A5, 0x00A2, 0x00A3, 0x00AC, 0x2016, 0x203E, 0x2212, 0x301C}) {
    SCOPED_TRACE(int(C));
    const String Text = Japanese + QChar(C);
    EXPECT_FALSE(E->CanEncode(Text));
    QByteArray Out("x");
    EXPECT_FALSE(E->AppendBytes(Text, Out));
    EXPECT_EQ(Out, "x");
    TEncoding* Chosen = nullptr;
    bool WithBOM = false;
    ChooseSaveEncoding(Text, TTextFormat{E, false, "\r\n"}, Chosen, WithBOM);
    EXPECT_EQ(Chosen, TEncoding::UTF8());
  }
  // The characters those bytes read as are the page's.
  for (const char16_t C : {u'\x2015', u'\xFFE5', u'\xFFE0', u'\xFFE1', u'\xFFE2', u'\x2225', u'\xFF0D', u'\xFF5E', u'\\', u'~'}) {
    const String Text = Japanese + QChar(C);
    EXPECT_TRUE(E->CanEncode(Text)) << int(C);
    EXPECT_EQ(E->GetString(E->GetBytes(Text)), Text) << int(C);
  }
}

// A character a code page lacks becomes one '?' and nothing after it is lost:
// a lone high surrogate is one character, a surrogate pair is one.
TEST_F(TextFiles, AnUnencodableCharacterTakesNothingAfterIt) {
  const String LoneHigh = QString(QChar(0xD800)) + "AB";
  const String LoneLow = QString(QChar(0xDFFF)) + "AB";
  const String Pair = QString::fromUtf8("😀AB");
  for (const char* Name : {"windows-1252", "windows-1251", "CP932", "CP936", "CP949", "CP950"}) {
    SCOPED_TRACE(Name);
    TEncoding* E = TEncoding::GetEncoding(QLatin1String(Name));
    EXPECT_EQ(E->GetBytes(LoneHigh), "?AB");
    EXPECT_EQ(E->GetBytes(LoneLow), "?AB");
    EXPECT_EQ(E->GetBytes(Pair), "?AB");
    EXPECT_EQ(E->GetBytes(Pair + LoneHigh), "?AB?AB");
    EXPECT_FALSE(E->CanEncode(LoneHigh));
    QByteArray Out("kept");
    EXPECT_FALSE(E->AppendBytes(Pair, Out));
    EXPECT_EQ(Out, "kept");
  }
}

// Windows-1258 joins a letter and a tone mark as iconv does, and writes the
// composed (NFC) text iconv writes; the bytes of a pair whose character the page
// has a byte of its own for (A and the grave accent, not the byte of À) stay.
TEST_F(TextFiles, VietnameseReadsAndWritesComposedLetters) {
  const QByteArray Viet("Vi\xEA\xF2t");  // ê and the combining dot below
  const String Nfc = QString::fromUtf8("Vi\xE1\xBB\x87t");  // U+1EC7
  ASSERT_EQ(Nfc, Nfc.normalized(QString::NormalizationForm_C));
  EXPECT_EQ(Iconv("UTF-8", "CP1258", Viet), Nfc.toUtf8());
  EXPECT_EQ(Iconv("CP1258", "UTF-8", Nfc.toUtf8()), Viet);

  SetLegacyCodePage(QStringLiteral("windows-1258"));
  TEncoding* E = TEncoding::ANSI();
  EXPECT_EQ(E->GetString(Viet), Nfc);
  EXPECT_EQ(E->GetBytes(Nfc), Viet);
  EXPECT_TRUE(E->CanEncode(Nfc));
  QByteArray Out("x");
  EXPECT_TRUE(E->AppendBytes(Nfc + " " + Nfc, Out));
  EXPECT_EQ(Out, "x" + Viet + " " + Viet);

  const String Sentence = QString::fromUtf8("Tiếng Việt có dấu: ữ, ặ, ờ, ỹ, Đồng ý");
  const QByteArray Bytes = Iconv("CP1258", "UTF-8", Sentence.toUtf8());
  EXPECT_EQ(E->GetBytes(Sentence), Bytes);
  EXPECT_EQ(E->GetString(Bytes), Sentence);
  EXPECT_EQ(E->GetString(QByteArray("A\xCC")), QString::fromUtf8("A\xCC\x80"));
  EXPECT_EQ(E->GetBytes(E->GetString(QByteArray("A\xCC\xC0"))), QByteArray("A\xCC\xC0"));

  // Written without a named encoding, such a text stays in the code page.
  WriteTextFile(Path("vi.txt"), Sentence);
  EXPECT_EQ(Get(Path("vi.txt")), Bytes);
  TStringList L;
  L.LoadFromFile(Path("vi.txt"));
  L.Add(Nfc);
  L.SaveToFile(Path("vi.txt"));
  EXPECT_EQ(Get(Path("vi.txt")), Bytes + "\r\n" + Viet + "\r\n");
}

TEST_F(TextFiles, AMarkInTheFileOutranksTheGivenEncoding) {
  const String F = Path("bom.txt");
  Put(F, QByteArray("\xEF\xBB\xBF\xC3\xA9"));
  EXPECT_EQ(ReadTextFile(F, TEncoding::ANSI()), QString::fromUtf8("é"));
  Put(F, QByteArray("\xC3\xA9"));
  EXPECT_EQ(ReadTextFile(F, TEncoding::ANSI()), QString::fromUtf8("Ã©"));
}

TEST_F(TextFiles, WritingInAChosenEncoding) {
  struct Case {
    TEncoding* Encoding;
    bool WithBOM;
    QByteArray Bytes;
  };
  const String Text = QString::fromUtf8("é\n€");
  const std::vector<Case> Cases = {
      {TEncoding::UTF8(), true, QByteArray("\xEF\xBB\xBF\xC3\xA9\n\xE2\x82\xAC")},
      {TEncoding::UTF8(), false, QByteArray("\xC3\xA9\n\xE2\x82\xAC")},
      {TEncoding::Unicode(), true, QByteArray("\xFF\xFE") + Utf16Le(u"\u00E9\n\u20AC")},
      {TEncoding::ANSI(), true, QByteArray("\xE9\n\x80")},  // legacy pages have no mark
  };
  for (const Case& C : Cases) {
    const String F = Path("out.txt");
    WriteTextFile(F, Text, C.Encoding, C.WithBOM);
    EXPECT_EQ(Get(F), C.Bytes) << C.Encoding->EncodingName().toStdString();
    EXPECT_EQ(ReadTextFile(F, C.WithBOM ? nullptr : C.Encoding), Text);
  }
  // With no encoding named: the legacy page while it holds every character,
  // else UTF-8 with a mark rather than losing any.
  WriteTextFile(Path("a.txt"), QString::fromUtf8("café"));
  EXPECT_EQ(Get(Path("a.txt")), QByteArray("caf\xE9"));
  WriteTextFile(Path("b.txt"), QString::fromUtf8("kůň"));
  EXPECT_EQ(Get(Path("b.txt")), QByteArray("\xEF\xBB\xBFk\xC5\xAF\xC5\x88"));
  // Asked for explicitly, the legacy page is used and what it lacks becomes '?'.
  EXPECT_EQ(TEncoding::ANSI()->GetBytes(QString::fromUtf8("kůň")), QByteArray("k??"));
}

// A text written in a code page whose bytes would read as UTF-8, or that begin
// with the bytes of a byte-order mark, is written in UTF-8 with a mark when no
// encoding is named, kept bytes and all: what it writes reads back as the text.
TEST_F(TextFiles, LegacyBytesThatWouldReadOtherwiseGoOutAsUtf8) {
  struct Case {
    const char* What;
    QByteArray Bytes;
    bool TakenForUtf8;
    bool TakenForUnicode;
  };
  const std::vector<Case> Bytes = {
      {"nothing", "", false, false},
      {"plain ASCII", "abc\r\n", false, false},
      {"ZÃ© in Windows-1252", "Z\xC3\xA9", true, true},
      {"a byte above 7 bits alone", "caf\xE9", false, false},
      {"a lead byte before a quote", "'\xC2'", false, false},
      {"C2 80", "A\xC2\x80" "B", true, true},
      {"an overlong form", "\xC0\xAF", false, false},
      {"a surrogate", "\xED\xA0\x80", false, false},
      {"the UTF-16 mark: Windows-1252 \"ÿþabc\"", "\xFF\xFE" "abc", false, true},
      {"the big-endian mark: \"þÿ\"", "\xFE\xFF\r\nx", false, true},
      {"the UTF-8 mark before bytes that are no UTF-8: \"ï»¿abc é\"", "\xEF\xBB\xBF" "abc \xE9", false, true},
      {"the UTF-8 mark before plain ASCII", "\xEF\xBB\xBF" "abc", true, true},
      {"two bytes of the UTF-8 mark", "\xEF\xBB" "abc", false, false},
      {"a mark's bytes after the start", "a\xFF\xFE", false, false},
  };
  for (const Case& C : Bytes) {
    EXPECT_EQ(TakenForUtf8(C.Bytes), C.TakenForUtf8) << C.What;
    EXPECT_EQ(TakenForUnicode(C.Bytes), C.TakenForUnicode) << C.What;
    TUtf8Look Look;  // the same a line at a time
    for (const QByteArray& Line : C.Bytes.split('\n')) Look.Add(Line);
    EXPECT_EQ(Look.TakenForUtf8(), C.TakenForUtf8) << C.What;
    EXPECT_EQ(Look.TakenForUnicode(), C.TakenForUnicode) << C.What;
  }
  // a mark given a byte at a time
  TUtf8Look Look;
  for (const char* Piece : {"\xEF", "\xBB", "\xBF", "abc \xE9"}) Look.Add(Piece);
  EXPECT_TRUE(Look.TakenForUnicode());

  struct TSave {
    const char* CodePage;
    String Text;
    TEncoding* Chosen;  // nullptr: the code page
  };
  const std::vector<TSave> Saves = {
      {"windows-1252", QString::fromUtf8("ZÃ©"), TEncoding::UTF8()},
      {"windows-1252", QString::fromUtf8("café"), nullptr},
      {"windows-1252", QString::fromUtf8("ZÃ© café"), nullptr},
      {"CP949", "A" + KeptBytes("\xC2\x80") + "B", TEncoding::UTF8()},
      {"CP949", QString::fromUtf8("한") + KeptBytes("\xC2\x80"), nullptr},
      {"windows-1252", QString::fromUtf8("ÿþabc"), TEncoding::UTF8()},
      {"windows-1252", QString::fromUtf8("ï»¿abc é"), TEncoding::UTF8()},
      {"windows-1252", QString::fromUtf8("þÿ"), TEncoding::UTF8()},
      {"windows-1252", QString::fromUtf8("abc ÿþ"), nullptr},
      {"windows-1251", QString::fromUtf8("яю abc"), TEncoding::UTF8()},  // FF FE in Windows-1251
  };
  for (const TSave& C : Saves) {
    SCOPED_TRACE(C.CodePage + (" " + C.Text.toStdString()));
    SetLegacyCodePage(QLatin1String(C.CodePage));
    TEncoding* Chosen = nullptr;
    bool WithBOM = false;
    ChooseSaveEncoding(C.Text, TTextFormat{TEncoding::ANSI(), false, "\r\n"}, Chosen, WithBOM);
    EXPECT_EQ(Chosen, C.Chosen ? C.Chosen : TEncoding::ANSI());
    EXPECT_EQ(WithBOM, C.Chosen == TEncoding::UTF8());
    WriteTextFile(Path("t.txt"), C.Text);
    EXPECT_EQ(ReadTextFile(Path("t.txt")), C.Text);
  }
}

// Where a writer cuts a text it writes in pieces that are read each on its own
// (the literals of a form file): never inside a character or a pair of kept
// bytes that reads back only whole, and between kept bytes that read together
// as another character.
TEST_F(TextFiles, TextPiecesEndWhereTheyReadBackAsWritten) {
  const String X78(78, u'x');
  struct Case {
    const char* What;
    const char* CodePage;  // nullptr: kept bytes are not written as bytes
    String Text;
    qsizetype End;  // of the first piece of at most 80 units
    bool Unmistakable = false;
  };
  const std::vector<Case> Cases = {
      {"a short text", "CP932", "abc", 3},
      {"80 units on", nullptr, X78 + "yyzz", 80},
      {"not inside a surrogate pair", nullptr, X78 + "y" + QString::fromUtf8("😀"), 79},
      {"not inside a kept byte", "CP936", X78 + "y" + KeptBytes("\xA9") + "z", 79},
      {"not between a pair kept whole: C7 alone is a katakana", "CP932", X78 + KeptBytes("\xED\xC7") + "z", 78},
      {"nor where the trail alone is an ASCII letter", "CP932", X78 + KeptBytes("\xED\x40"), 78},
      {"a pair of CP950 reads back apart: both are lead bytes", "CP950", X78 + KeptBytes("\xA2\xCC"), 80},
      {"so does C2 80 in CP949", "CP949", X78 + KeptBytes("\xC2\x80") + "z", 80},
      {"kept bytes that read together as a hiragana are parted", "CP932", "x" + KeptBytes("\x82\xA0") + "y", 3},
      {"a lone lead byte before a pair", "CP932", "x" + KeptBytes("\xED\xED\xC7"), 3},
      {"no encoding: only characters count", nullptr, "x" + KeptBytes("\x82\xA0") + "y", 6},
      {"a kept byte no piece reads back: the plain cut", "windows-1252", X78 + KeptBytes("\x81\x81"), 80},
      {"kept bytes that are UTF-8 stay whole", "CP949", "A" + KeptBytes("\xC2\x80") + "B", 6},
      {"unless the file is to read as the code page", "CP949", "A" + KeptBytes("\xC2\x80") + "B", 3, true},
      {"which leaves a pair that reads back only whole", "CP932", "A" + KeptBytes("\xED\xC7") + "B", 6, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TEncoding* E = C.CodePage ? TEncoding::GetEncoding(QLatin1String(C.CodePage)) : nullptr;
    const qsizetype End = TextPieceEnd(C.Text, 0, 80, E, C.Unmistakable);
    EXPECT_EQ(End, C.End);
    if (!E || !E->GetString("\x81").startsWith(QChar(KeptByteHigh))) continue;
    // Each piece, written alone with a literal's end after each run of kept
    // bytes, reads back as itself.
    for (qsizetype From = 0, To = End; From < C.Text.size();
         From = To, To = TextPieceEnd(C.Text, From, 80, E, C.Unmistakable)) {
      for (qsizetype I = From, Start = From; I < To;) {
        const bool RunEnds = EndsKeptRun(C.Text, I);
        I += KeptByteAt(C.Text, I) >= 0 ? 2 : 1;
        if (!RunEnds && I < To) continue;
        const String Literal = C.Text.mid(Start, I - Start);
        EXPECT_EQ(E->GetString(E->GetBytes(Literal)), Literal) << From;
        Start = I;
      }
    }
  }
}

TEST_F(TextFiles, StringListsWriteBackAsTheyRead) {
  struct Case {
    const char* What;
    QByteArray Bytes;
    int Lines;
  };
  const std::vector<Case> Cases = {
      {"UTF-16 LE with LF", QByteArray("\xFF\xFE") + Utf16Le(u"one\ntwo\n"), 2},
      {"UTF-8 with mark and CR", QByteArray("\xEF\xBB\xBF" "one\rtw\xC3\xB6\r"), 2},
      {"UTF-8 without mark", QByteArray("x=\xC3\xB6\r\ny\r\n"), 2},
      {"legacy", QByteArray("gr\xFC\xDF\r\n"), 1},
  };
  for (const Case& C : Cases) {
    const String F = Path("list.txt");
    Put(F, C.Bytes);
    TStringList L;
    L.LoadFromFile(F);
    EXPECT_EQ(L.Count(), C.Lines) << C.What;
    L.SaveToFile(F);
    EXPECT_EQ(Get(F), C.Bytes) << C.What;
  }
  // The text itself is CR LF regardless of the file.
  TStringList L;
  L.LoadFromFile(Path("list.txt"));
  L.Add(QStringLiteral("more"));
  EXPECT_EQ(L.Text(), QString::fromUtf8("grüß\r\nmore\r\n"));
}

// Without a trailing line break the last line ends the text; a list told
// whether the text it read ended with one writes it back ending as it did.
TEST_F(TextFiles, AListWritesTheFileEndAsItWasReadWhenAsked) {
  struct Case {
    const char* What;
    QByteArray Bytes;
    bool Final;
  };
  const std::vector<Case> Cases = {
      {"CR LF", QByteArray("one\r\ntwo\r\n"), true},
      {"CR LF, no final line break", QByteArray("one\r\ntwo"), false},
      {"UTF-16 LE with LF, no final line break", QByteArray("\xFF\xFE") + Utf16Le(u"one\ntwo"), false},
      {"CR, no final line break", QByteArray("one\rtwo"), false},
      {"one legacy line without a line break", QByteArray("gr\xFC\xDF"), false},
      {"a last line of blanks", QByteArray("one\r\n  "), false},
      {"an empty file", QByteArray(), true},
  };
  for (const Case& C : Cases) {
    const String F = Path("end.txt");
    Put(F, C.Bytes);
    TStringList L;
    L.LoadFromFile(F);
    EXPECT_EQ(L.ReadWithFinalLineBreak(), C.Final) << C.What;
    L.SetTrailingLineBreak(L.ReadWithFinalLineBreak());
    L.SaveToFile(F);
    EXPECT_EQ(Get(F), C.Bytes) << C.What;
  }
  TStringList L;
  L.SetText(QStringLiteral("a\r\nb\r\n"));
  L.SetTrailingLineBreak(false);
  EXPECT_EQ(L.Text(), "a\r\nb");
  TStringList Copy;
  Copy.Assign(&L);
  EXPECT_EQ(Copy.Text(), "a\r\nb");
  L.Clear();
  EXPECT_EQ(L.Text(), "");
}

TEST_F(TextFiles, PathsDifferingInLetterCaseFindTheFile) {
  QDir(Dir.path()).mkdir(QStringLiteral("Forms"));
  const String Real = Dir.filePath(QStringLiteral("Forms/Main.dfm"));
  Put(Real, "one\r\n");
  const String Asked = Dir.path() + QStringLiteral("\\FORMS\\main.DFM");
  EXPECT_EQ(ReadTextFile(Asked), QStringLiteral("one\r\n"));
  TStringList L;
  L.LoadFromFile(Asked);
  L.Add(QStringLiteral("two"));
  L.SaveToFile(Asked);  // replaces the existing file rather than making a second one
  EXPECT_EQ(Get(Real), QByteArray("one\r\ntwo\r\n"));
  EXPECT_EQ(QDir(Dir.filePath(QStringLiteral("Forms"))).entryList(QDir::Files), (QStringList{"Main.dfm"}));
  TFileStream S(Asked, fmOpenRead);
  EXPECT_EQ(S.Size(), 10);
}

TEST_F(TextFiles, FailuresNameTheFileAndLeaveItWhole) {
  const String Missing = Path("nope/none.txt");
  try {
    ReadTextFile(Missing);
    FAIL();
  } catch (const EFOpenError& E) {
    EXPECT_TRUE(E.Message().contains(Missing)) << E.Message().toStdString();
  }
  EXPECT_THROW(WriteTextFile(Path("nope/x.txt"), QStringLiteral("x")), EFCreateError);
  // A failed replacement keeps the old file and leaves no temporary behind.
  const String F = Path("keep.txt");
  Put(F, "old");
  QDir(Dir.path()).mkdir(QStringLiteral("sub"));
  EXPECT_THROW(WriteTextFile(Dir.filePath(QStringLiteral("sub")), QStringLiteral("new")), EFCreateError);
  EXPECT_EQ(Get(F), QByteArray("old"));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), (QStringList{"keep.txt"}));
  // Written in pieces: the pieces one after another; a failure between two
  // pieces keeps the old file too.
  int N = 0;
  WriteFileAtomic(F, [&](QByteArray& Piece) {
    Piece += QByteArray::number(++N) + ';';
    return N < 3;
  });
  EXPECT_EQ(Get(F), QByteArray("1;2;3;"));
  N = 0;
  EXPECT_THROW(WriteFileAtomic(F,
                               [&](QByteArray& Piece) -> bool {
                                 Piece += "new";
                                 if (++N == 2) throw EConvertError(QStringLiteral("stop"));
                                 return true;
                               }),
               EConvertError);
  EXPECT_EQ(Get(F), QByteArray("1;2;3;"));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), (QStringList{"keep.txt"}));
}

}  // namespace

// Files replaced through a temporary file get the mode a plain create gives
// (0666 less the umask) when new, and keep theirs when they existed.
TEST_F(TextFiles, ReplacedFilesGetTheModeOfAPlainCreate) {
  const mode_t OldMask = ::umask(027);
  auto ModeOf = [](const String& F) {
    struct stat St;
    return ::stat(QFile::encodeName(F).constData(), &St) == 0 ? int(St.st_mode & 0777) : -1;
  };
  struct Case {
    const char* What;
    std::function<void(const String&)> Write;
  };
  const Case Cases[] = {
      {"atomic write", [](const String& F) { WriteFileAtomic(F, "x"); }},
      {"copy", [this](const String& F) {
         Put(Path("source"), "x");
         ::chmod(QFile::encodeName(Path("source")).constData(), 0600);
         ASSERT_TRUE(CopyFile(Path("source"), F, false));
       }},
      {"temporary file renamed", [this](const String& F) {
         const String Temp = F + QStringLiteral(".tmp");
         Put(Temp, "x");
         ::chmod(QFile::encodeName(Temp).constData(), 0600);
         ASSERT_TRUE(SetReplacingFileMode(Temp, F));
         ASSERT_EQ(::rename(QFile::encodeName(Temp).constData(), QFile::encodeName(F).constData()), 0);
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    const String F = Dir.filePath(QString::fromLatin1(C.What).replace(u' ', u'-'));
    C.Write(F);
    EXPECT_EQ(ModeOf(F), 0640);
    ::chmod(QFile::encodeName(F).constData(), 0604);
    C.Write(F);
    EXPECT_EQ(ModeOf(F), 0604);
  }
  ::umask(OldMask);
}

// A file that replaces another takes its permission bits but never its
// set-user-ID, set-group-ID or sticky bit; a mode that cannot be set is reported.
TEST_F(TextFiles, ReplacingFilesTakeOnlyPermissionBits) {
  auto ModeOf = [](const String& F) {
    struct stat St;
    return ::stat(QFile::encodeName(F).constData(), &St) == 0 ? int(St.st_mode & 07777) : -1;
  };
  const String Target = Path("tool"), Temp = Path("tool.tmp");
  struct Case {
    int Old, New;
  };
  const Case Cases[] = {{06755, 0755}, {04711, 0711}, {02750, 0750}, {01777, 0777}, {0604, 0604}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(QString::number(C.Old, 8).toStdString());
    Put(Target, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(Target).constData(), mode_t(C.Old)), 0);
    ASSERT_EQ(ModeOf(Target), C.Old);
    Put(Temp, "new");
    ASSERT_TRUE(SetReplacingFileMode(Temp, Target));
    EXPECT_EQ(ModeOf(Temp), C.New);
  }
  {
    TFailingFileCalls Refuse(Dir.path(), fcChmod);
    errno = 0;
    EXPECT_FALSE(SetReplacingFileMode(Temp, Target));
    EXPECT_EQ(errno, EPERM);
  }
  EXPECT_FALSE(SetReplacingFileMode(Path("gone.tmp"), Target));
  EXPECT_EQ(errno, ENOENT);
}

// A disk that fills while a file is replaced: whatever the writer, the old file
// stays byte for byte, the failure names the file and no temporary file is left.
TEST_F(TextFiles, AFullDiskKeepsTheOldFile) {
  const QByteArray Old = "old content\n", New(4096, 'n');
  const String Source = Path("source");
  Put(Source, New);
  struct Case {
    const char* What;
    std::function<void(const String&)> Write;
    bool NamesCause = false;  // the failure says why: the system's word for the full disk
  };
  const Case Cases[] = {
      {"whole", [&](const String& F) { WriteFileAtomic(F, New); }, true},
      {"in pieces", [&](const String& F) {
         int N = 0;
         WriteFileAtomic(F, [&](QByteArray& Piece) {
           Piece = New.mid(N * 1024, 1024);
           return ++N < 4;
         });
       }, true},
      {"text", [&](const String& F) { WriteTextFile(F, String::fromLatin1(New), TEncoding::UTF8(), false); }, true},
      {"through the device", [&](const String& F) {
         TReplacingFile R(F);
         R.Device()->write(New);
         R.Commit();
       }},
      {"copy", [&](const String& F) {
         if (!CopyFile(Source, F, false)) throw EFCreateError(QStringLiteral("copy to \"%1\" failed").arg(F));
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    const String F = Path("target.txt");
    Put(F, Old);
    {
      TFileSizeLimit Limit(1000);
      ASSERT_TRUE(Limit.Set());
      try {
        C.Write(F);
        ADD_FAILURE() << "written";
      } catch (const EFCreateError& E) {
        EXPECT_TRUE(E.Message().contains(F)) << E.Message().toStdString();
        if (C.NamesCause) {
          EXPECT_TRUE(E.Message().contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << E.Message().toStdString();
        }
      }
    }
    EXPECT_EQ(Get(F), Old);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"source", "target.txt"}));
    // A new file is not left half written either.
    const String Fresh = Path("fresh.txt");
    {
      TFileSizeLimit Limit(1000);
      EXPECT_THROW(C.Write(Fresh), EFCreateError);
    }
    EXPECT_FALSE(QFileInfo::exists(Fresh));
    // Within the limit the same writer succeeds.
    C.Write(F);
    EXPECT_EQ(Get(F), New);
  }
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"source", "target.txt"}));
}

// A file written by a producer under the temporary name: put in place, made
// only as a new file when replacing is not allowed, and through a link the
// file the link points to is replaced.
TEST_F(TextFiles, AFileWrittenByNameTakesTheTargetsPlace) {
  auto Produce = [this](const String& Target, const QByteArray& Bytes) {
    const String Temp = CreateFileBeside(Target);
    EXPECT_EQ(QFileInfo(Temp).absolutePath(), QFileInfo(Target).absolutePath());
    Put(Temp, Bytes);
    return Temp;
  };
  const String Target = Path("db");
  Put(Target, "old");
  String Temp = Produce(Target, "new");
  try {
    ReplaceFileWith(Temp, Target, false);
    ADD_FAILURE() << "replaced";
  } catch (const EFCreateError& E) {
    EXPECT_TRUE(E.Message().contains(Target) && E.Message().contains("exists")) << E.Message().toStdString();
  }
  EXPECT_EQ(Get(Target), QByteArray("old"));
  QFile::remove(Temp);  // the caller's to remove
  Temp = Produce(Path("new-db"), "new");
  ReplaceFileWith(Temp, Path("new-db"), false);
  EXPECT_EQ(Get(Path("new-db")), QByteArray("new"));

  ASSERT_TRUE(QFile::link(Target, Path("link")));
  WriteFileAtomic(Path("link"), "through the link");
  EXPECT_TRUE(QFileInfo(Path("link")).isSymLink());
  EXPECT_EQ(Get(Target), QByteArray("through the link"));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"db", "link", "new-db"}));
}

#include "u_rtfparser.h"
#include "reports_fuzz_targets.h"

#include "Encoding.h"

#include <QFile>
#include <random>
#include <gtest/gtest.h>

namespace {

QStringList Parse(const String& Rtf, const QStringList* Tags = nullptr, TvRTFParser* Parser = nullptr) {
  TvRTFParser Own(nullptr);
  TvRTFParser* P = Parser ? Parser : &Own;
  P->SetRtfContent(Rtf);
  TStringList List;
  if (Tags) List.AddStrings(*Tags);
  P->ParseRtfContent(Tags ? &List : nullptr);
  return P->RtfElements()->ToStringList();
}

// Sets the legacy code page for one test and puts the old one back.
struct CodePage {
  String Old = LegacyCodePage();
  explicit CodePage(const char* Name) { SetLegacyCodePage(Name); }
  ~CodePage() { SetLegacyCodePage(Old); }
};

TEST(RtfParser, ElementsAndFiltering) {
  const QStringList Par = {"\\par"};
  const QStringList FontsAndPar = {"\\fs#", "\\f#", "\\par"};
  const QStringList BoldGroups = {"{\\b*"};
  struct Case {
    const char* Rtf;
    const QStringList* Tags;
    QStringList Expected;
  };
  const Case Cases[] = {
      {"Hello", nullptr, {}},
      {"{\\RTF1 x}", nullptr, {" x"}},
      // A control word's delimiting blank is dropped, a second blank stays in the text.
      {"{\\rtf1\\ansi Hello \\b bold\\b0  world\\par}", nullptr,
       {"\\ansi", "Hello ", "\\b", "bold", "\\b0", " world", "\\par"}},
      {"{\\rtf1\\ansi Hello \\b bold\\b0  world\\par}", &Par, {"Hello bold world", "\\par"}},
      // A line break ends a control word and is dropped.
      {"{\\rtf1\\b\r\nx\\par\ny}", nullptr, {"\\b", "x", "\\par", "y"}},
      // "\f#" takes \f with a number, not \f alone or \fs24.
      {"{\\rtf1\\f0 a\\f12 b\\f c\\fs24 d\\par}", &FontsAndPar, {"\\f0", "a", "\\f12", "bc", "\\fs24", "d", "\\par"}},
      {"{\\rtf1\\f0 a\\f12 b\\f c\\fs24 d\\par}", &Par, {"abcd", "\\par"}},
      // Escaped literals: a text never begins with a backslash or a brace.
      {"{\\rtf1\\par\\{x\\}\\\\}", nullptr, {"\\par", " {x}\\"}},
      // Groups are whole elements, kept only when a pattern takes the whole group.
      {"{\\rtf1 a{\\b bold}c\\par}", &Par, {" ac", "\\par"}},
      {"{\\rtf1 a{\\b bold}c\\par}", &BoldGroups, {" a", "{\\b bold}", "c"}},
      {"{\\rtf1 a{\\i it}c}", nullptr, {" a", "{\\i it}", "c"}},
      // Right-to-left run groups are opened.
      {"{\\rtf1{\\rtlch\\fcs1 \\b x}}", nullptr, {"\\rtlch", "\\fcs1", "\\b", "x"}},
      {"{\\rtf1{\\rtlch\\fcs1 \\b x}\\par}", &Par, {"x", "\\par"}},
      // Without its closing brace the content loses its last collected element.
      {"{\\rtf1\\ansi Hello\\par", nullptr, {"\\ansi", "Hello"}},
      {"{\\rtf1\\ansi Hello", nullptr, {"\\ansi"}},
      // Text after the closing brace is not read.
      {"{\\rtf1 a}b", nullptr, {" a"}},
      {"{\\rtf1", nullptr, {}},
      {"{\\rtf1}", nullptr, {}},
      {"{\\rtf1\\", nullptr, {}},
  };
  for (const auto& C : Cases) EXPECT_EQ(Parse(String::fromUtf8(C.Rtf), C.Tags), C.Expected) << C.Rtf;
}

TEST(RtfParser, HexEscapesUseTheLegacyCodePage) {
  const QStringList Par = {"\\par"};
  {
    CodePage Cp("windows-1252");
    EXPECT_EQ(Parse("{\\rtf1 caf\\'e9 \\'00x\\'zzy\\par}", &Par), QStringList({String::fromUtf8(" café xy"), "\\par"}));
  }
  CodePage Cp("windows-1250");
  EXPECT_EQ(Parse("{\\rtf1\\ansi p\\'f8\\'edli\\'9a\\par}", &Par), QStringList({String::fromUtf8("příliš"), "\\par"}));
  // An escape right after a control word ends it, so its character is not lost.
  EXPECT_EQ(Parse("{\\rtf1\\par\\'e8ert\\par}", &Par), QStringList({"\\par", String::fromUtf8("čert"), "\\par"}));
  // Escapes cut at the content's end read nothing beyond it.
  EXPECT_EQ(Parse("{\\rtf1 a\\'e", nullptr), QStringList());
  EXPECT_EQ(Parse("{\\rtf1 a\\'"), QStringList());
}

TEST(RtfParser, UnicodeCharactersAndTheirFallbacks) {
  const QStringList Par = {"\\par"};
  CodePage Cp("windows-1250");
  struct Case {
    const char* Rtf;
    const char* Text;
  };
  const Case Cases[] = {
      {"{\\rtf1\\ansi K\\u269?\\par}", "Kč"},
      {"{\\rtf1\\ansi\\uc1 \\u345\\'f8dek\\par}", "řdek"},
      {"{\\rtf1\\ansi\\uc0\\u345 x\\uc2\\u382\\'9e\\'9ey\\par}", "řxžy"},
      {"{\\rtf1\\ansi\\u-3913?x\\par}", "\xef\x82\xb7x"},  // negative: from 65536
      {"{\\rtf1\\ansi\\u55357?\\u56832?\\par}", "\xf0\x9f\x98\x80"},
      {"{\\rtf1\\ansi\\ul x\\ulnone\\par}", "x"},  // \ul is a control word
      {"{\\rtf1\\ansi a\\u269 }", "ač"},             // the fallback ends at the brace
  };
  for (const auto& C : Cases) {
    const QStringList Got = Parse(String::fromUtf8(C.Rtf), &Par);
    ASSERT_FALSE(Got.isEmpty()) << C.Rtf;
    EXPECT_EQ(Got.front(), String::fromUtf8(C.Text)) << C.Rtf;
  }
}

TEST(RtfParser, FontTable) {
  TvRTFParser P(nullptr);
  const QStringList Tags = {"\\f#", "\\par"};
  EXPECT_EQ(Parse("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}"
                  "{\\f1\\froman\\fprq2\\fcharset238 Times New Roman;}{\\f2 Courier;}"
                  "{\\f3{\\*\\panose 02040503050406030204}\\froman Cambria;}{\\f4\\fnil;}}"
                  "\\f1 x\\par}",
                  &Tags, &P),
            QStringList({"\\f1", "x", "\\par"}));
  EXPECT_EQ(P.FontTable()->ToStringList(),
            QStringList({"f0=Arial", "f1=Times New Roman", "f2=Courier", "f3=Cambria"}));
  // A second parse adds new keys and overwrites the values of known ones.
  Parse("{\\rtf1{\\fonttbl{\\f1\\fswiss Verdana;}{\\f9\\fnil Symbol;}}}", nullptr, &P);
  EXPECT_EQ(P.FontTable()->ToStringList(),
            QStringList({"f0=Arial", "f1=Verdana", "f2=Courier", "f3=Cambria", "f9=Symbol"}));
}

// A memo saved by a word processor: its font table, and runs written as groups.
TEST(RtfParser, WordProcessorMemo) {
  QFile F(qEnvironmentVariable("POLY_FIXTURES") + "/reports/memo_abiword.rtf");
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  CodePage Cp("windows-1252");
  TvRTFParser P(nullptr);
  P.SetRtfContent(QString::fromLatin1(F.readAll()));
  ASSERT_TRUE(P.IsRtfFormat());
  TStringList Tags;
  Tags.Add("\\par");
  Tags.Add("{\\s28*");
  P.ParseRtfContent(&Tags);
  EXPECT_EQ(P.FontTable()->ToStringList(),
            QStringList({"f0=Liberation Serif", "f1=Liberation Sans", "f2=Courier New"}));
  const QStringList E = P.RtfElements()->ToStringList();
  // The runs stay whole groups (the stylesheet and the colour table are gone).
  ASSERT_GE(E.size(), 4);
  EXPECT_TRUE(E[0].startsWith("{\\s28\\f0\\fs24\\lang1024{\\*\\listtag0}Faktura \\uc0\\u269 . 12: }")) << E[0].toStdString();
  EXPECT_TRUE(E[1].contains("\\b\\lang1024")) << E[1].toStdString();
  for (const String& S : E) EXPECT_TRUE(S.startsWith("{\\s28")) << S.toStdString();
  // The bold run taken apart as a right-to-left run would be: its Czech text survives.
  TvRTFParser Q(nullptr);
  String Run = E[1];
  Run.replace(0, 5, "{\\rtlch");
  Q.SetRtfContent("{\\rtf1" + Run + "}");
  TStringList Par;
  Par.Add("\\par");
  Q.ParseRtfContent(&Par);
  EXPECT_EQ(Q.RtfElements()->ToStringList(), QStringList({String::fromUtf8("Příliš žluťoučký kůň")}));
}

// Random content: elements or nothing, never a crash, a hang or growth beyond the input.
TEST(RtfParser, RandomContent) {
  std::mt19937 Rng(1234);
  const String Alphabet = String::fromUtf8("{{}}\\\\\\'uc0123456789-abfx \r\nč*;");
  for (int I = 0; I < 20000; ++I) {
    String S = I % 2 ? "" : "{\\fonttbl";
    const int Len = int(Rng() % 200);
    for (int K = 0; K < Len; ++K) S += Alphabet[int(Rng() % Alphabet.size())];
    const QByteArray Data = S.toUtf8();
    FuzzRtfTokenizer(reinterpret_cast<const uint8_t*>(Data.constData()), size_t(Data.size()));
  }
}

}  // namespace

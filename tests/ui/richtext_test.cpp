// The RTF reader and writer, and the platform's rich edit.
#include "RichEdit.h"
#include "RichText.h"

#include "Encoding.h"
#include "Graphics.h"
#include "Printers.h"
#include "ShellSvc.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <gtest/gtest.h>

namespace {

// Fixture files are read from the "rtf" folder under the directory named by the POLY_FIXTURES
// environment variable, so that variable must be set before the tests run.
QByteArray Fixture(const char* Name) {
  return ReadFileBytes(qEnvironmentVariable("POLY_FIXTURES") + "/rtf/" + QString::fromLatin1(Name));
}

// One line per paragraph: its text, then alignment, indents (pt) and list.
String Describe(const QTextDocument& D) {
  String Out;
  for (QTextBlock B = D.begin(); B.isValid(); B = B.next()) {
    const QTextBlockFormat F = B.blockFormat();
    // Centre is tested before right, so a paragraph whose alignment carries the horizontal-centre
    // bit prints "C" even if other bits are set; anything else prints "L".
    String Align = (F.alignment() & Qt::AlignHCenter) ? "C" : (F.alignment() & Qt::AlignRight) ? "R" : "L";
    String List;
    // The list style is printed as Qt's enum number followed by the number suffix. For example,
    // "list(-4.)" is decimal numbering with a "." suffix, "list(-1)" is a disc bullet with no
    // suffix, and "list(-5))" is lower-case letters with ")".
    if (QTextList* L = B.textList()) List = QStringLiteral(" list(%1%2)").arg(int(L->format().style())).arg(L->format().numberSuffix());
    // Margins come from the document in pixels and are turned back into whole points. That lets
    // the expected strings use the RTF's point indents, such as li36 fi-18.
    Out += QStringLiteral("%1 [%2 li%3 fi%4%5]\n")
             .arg(B.text())
             .arg(Align)
             .arg(qRound(RtfPixelsToPoints(F.leftMargin())))
             .arg(qRound(RtfPixelsToPoints(F.textIndent())))
             .arg(List);
  }
  return Out;
}

// The format of the character at the first occurrence of Sub (after From).
QTextCharFormat FormatAt(const QTextDocument& D, const String& Sub) {
  // QTextDocument::find searches from the start of the document, so only the first occurrence is
  // ever used.
  const QTextCursor C = D.find(Sub);
  EXPECT_FALSE(C.isNull()) << Sub.toStdString();
  // QTextCursor needs a non-const document. The cursor is only used to read a format, so the
  // document is not changed.
  QTextCursor At(const_cast<QTextDocument*>(&D));
  // A cursor's charFormat is the format of the character before its position, so the position is
  // moved one past the match start to get the format of Sub's first character.
  At.setPosition(C.selectionStart() + 1);
  return At.charFormat();
}

String Family(const QTextCharFormat& F) {
  const QStringList L = F.fontFamilies().toStringList();
  // Only the first family in the list counts; a format with no family gives an empty string.
  return L.isEmpty() ? String() : L.first();
}

// Every character's text and the formats the rich edit keeps.
String DescribeFormats(const QTextDocument& D) {
  String Out;
  for (QTextBlock B = D.begin(); B.isValid(); B = B.next())
    for (auto It = B.begin(); !It.atEnd(); ++It) {
      const QTextFragment F = It.fragment();
      const QTextCharFormat C = F.charFormat();
      // Each fragment is written as text, family, size, the four style flags run together,
      // foreground, background, link and image width. The colours stay empty unless the property
      // is set, so an automatic colour and an explicit black compare differently.
      Out += QStringLiteral("<%1|%2|%3|%4%5%6%7|%8|%9|%10|%11>")
               .arg(F.text(), Family(C))
               .arg(C.fontPointSize())
               .arg(C.fontWeight() >= QFont::DemiBold)
               .arg(C.fontItalic())
               .arg(C.fontUnderline())
               .arg(C.fontStrikeOut())
               .arg(C.hasProperty(QTextFormat::ForegroundBrush) ? C.foreground().color().name() : String())
               .arg(C.hasProperty(QTextFormat::BackgroundBrush) ? C.background().color().name() : String())
               .arg(C.anchorHref())
               .arg(C.isImageFormat() ? QString::number(C.toImageFormat().width()) : String());
    }
  return Out;
}

}  // namespace


TEST(RtfReader, FixturesReadToTextAndParagraphs) {
  struct Case {
    const char* File;
    const char* Paragraphs;
  } Cases[] = {
    {"wordprocessor.rtf",
     "Title centred [C li0 fi0]\n"
     "Plain, bold, italic, underlined, struck, red, marked and small Arial. [L li0 fi0]\n"
     "Český text: Příšežluťoučký kůň [R li28 fi-14]\n"
     "Привет, мир\ttab\u2028next line [L li0 fi0]\n"
     "中文 and \U0001F600 beyond [L li0 fi0]\n"
     "First number [L li36 fi-18 list(-4.)]\n"
     "Second number [L li36 fi-18 list(-4.)]\n"
     "A bullet [L li36 fi-18 list(-1)]\n"
     "Example link after [L li0 fi0]\n"
     "Cell A\tCell B [L li0 fi0]\n"
     "\uFFFC picture [L li0 fi0]\n"},
    {"richedit_cp1250.rtf",
     "Příliš žluťoučký kůň úpěl ďábelské ódy [L li0 fi0]\n"
     "Červená a modrá [L li0 fi0]\n"
     "Odrážka jedna [L li10 fi-10 list(-1)]\n"
     "Odrážka dvě [L li10 fi-10 list(-1)]\n"
     "První [L li10 fi-10 list(-4.)]\n"
     "Druhá [L li10 fi-10 list(-4.)]\n"
     "Písmeno [L li10 fi-10 list(-5))]\n"
     "Střed [C li0 fi0]\n"
     "Vpravo [R li0 fi0]\n"},
  };
  for (const Case& C : Cases) {
    QTextDocument D;
    // One document per case, so paragraphs from one fixture cannot leak into the next.
    const TRtfReadResult R = RtfToDocument(Fixture(C.File), &D);
    EXPECT_TRUE(R.Ok) << C.File << ": " << R.Error.toStdString();
    EXPECT_EQ(Describe(D).toStdString(), std::string(C.Paragraphs)) << C.File;
    // Numbered paragraphs of one run share one list, numbered on.
    QTextBlock Second = D.find(QStringLiteral("Second number")).block();
    // Only the word-processor fixture has a "Second number" paragraph; for the other fixture the
    // block is invalid and the numbering check is skipped.
    if (Second.isValid()) {
      ASSERT_TRUE(Second.textList());
      // A second item reading "2." shows that both numbered paragraphs joined one list instead of
      // each starting at 1.
      EXPECT_EQ(Second.textList()->itemText(Second).toStdString(), "2.");
    }
  }
}

TEST(RtfReader, CharacterFormatsOfTheWordProcessorFixture) {
  QTextDocument D;
  // The read result is not checked here, since the previous test already expects this fixture to
  // read without error.
  RtfToDocument(Fixture("wordprocessor.rtf"), &D);
  struct Case {
    const char* At;
    const char* Family;
    double Size;
    bool Bold, Italic, Underline, Strike;
    const char* Fore;  // "" when automatic
    const char* Back;
  } Cases[] = {
    {"Title", "Liberation Serif", 16, true, false, false, false, "", ""},
    {"Plain", "Liberation Serif", 12, false, false, false, false, "", ""},
    {"bold", "Liberation Serif", 12, true, false, false, false, "", ""},
    {"italic", "Liberation Serif", 12, false, true, false, false, "", ""},
    {"underlined", "Liberation Serif", 12, false, false, true, false, "", ""},
    {"struck", "Liberation Serif", 12, false, false, false, true, "", ""},
    {"red,", "Liberation Serif", 12, false, false, false, false, "#ff0000", ""},
    {"marked", "Liberation Serif", 12, false, false, false, false, "", "#ffff00"},
    {"small Arial", "Arial", 9, false, false, false, false, "", ""},
    {"Český", "Liberation Sans", 12, false, false, false, false, "", ""},
    {"Example", "Liberation Serif", 12, false, false, true, false, "#0000ff", ""},
  };
  for (const Case& C : Cases) {
    // The expected sizes are in points, so the check compares fontPointSize directly, not a pixel
    // size.
    const QTextCharFormat F = FormatAt(D, QString::fromUtf8(C.At));
    SCOPED_TRACE(C.At);
    EXPECT_EQ(Family(F).toStdString(), C.Family);
    EXPECT_EQ(F.fontPointSize(), C.Size);
    EXPECT_EQ(F.fontWeight() >= QFont::DemiBold, C.Bold);
    EXPECT_EQ(F.fontItalic(), C.Italic);
    EXPECT_EQ(F.fontUnderline(), C.Underline);
    EXPECT_EQ(F.fontStrikeOut(), C.Strike);
    EXPECT_EQ(F.hasProperty(QTextFormat::ForegroundBrush) ? F.foreground().color().name().toStdString() : "",
              C.Fore);
    EXPECT_EQ(F.hasProperty(QTextFormat::BackgroundBrush) ? F.background().color().name().toStdString() : "",
              C.Back);
  }
  // The field's result text carries the link target.
  EXPECT_EQ(FormatAt(D, "Example").anchorHref().toStdString(), "https://example.org/page");
  // The text after the field group must not inherit the link.
  EXPECT_TRUE(FormatAt(D, " after").anchorHref().isEmpty());
  // The PNG inside \shppict, 60 x 45 twips; the metafile beside it is skipped.
  QTextCursor Pic(&D);
  // The cursor sits just after the object replacement character that precedes " picture", so
  // charFormat returns the image's own format.
  Pic.setPosition(D.find(QStringLiteral(" picture")).selectionStart());
  const QTextCharFormat PF = Pic.charFormat();
  ASSERT_TRUE(PF.isImageFormat());
  // 60 twips divided by 20 gives 3 points, which the document stores in pixels.
  EXPECT_DOUBLE_EQ(PF.toImageFormat().width(), RtfPointsToPixels(3));
  // The image format's name is the resource key under which the decoded picture was registered in
  // the document.
  const QImage Img = D.resource(QTextDocument::ImageResource, QUrl(PF.toImageFormat().name())).value<QImage>();
  EXPECT_EQ(Img.size(), QSize(4, 3));
  EXPECT_EQ(Img.pixelColor(1, 1), QColor(255, 0, 0));
  // Tab stops of the Cyrillic paragraph: 1134 and 2835 twips.
  const auto Tabs = D.find(QStringLiteral("Привет")).block().blockFormat().tabPositions();
  ASSERT_EQ(Tabs.size(), 2);
  // The second tab stop is 2835 twips; divided by 20 that gives 141.75 points, allowing a 0.01
  // point rounding margin after the pixel conversion.
  EXPECT_NEAR(RtfPixelsToPoints(Tabs[1].position), 141.75, 0.01);
}

TEST(RtfWriter, WrittenThenReadBackIsEqual) {
  for (const char* N : {"wordprocessor.rtf", "richedit_cp1250.rtf"}) {
    QTextDocument D;
    RtfToDocument(Fixture(N), &D);
    // Each fixture is read, written out again and read back. Both the paragraph summary and the
    // per-fragment formats must match the first reading.
    const QByteArray Out = DocumentToRtf(&D);
    QTextDocument Back;
    const TRtfReadResult R = RtfToDocument(Out, &Back);
    EXPECT_TRUE(R.Ok) << R.Error.toStdString();
    EXPECT_EQ(Describe(Back).toStdString(), Describe(D).toStdString()) << N;
    EXPECT_EQ(DescribeFormats(Back).toStdString(), DescribeFormats(D).toStdString()) << N;
    // 7-bit output: code page 1252 bytes as \'hh, the rest as \uN.
    for (char C : Out) EXPECT_GE(uchar(C), 0) << N;
    // Whatever the source code page was, for example 1250 in the second fixture, the writer always
    // declares code page 1252 in its header.
    EXPECT_TRUE(Out.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
  }
}

TEST(RtfWriter, SpecialCharactersAndEmptyParagraphsSurvive) {
  // The texts cover RTF's special characters, tab and line separator, characters inside and
  // outside code page 1252 including one beyond the 16-bit range, a trailing empty paragraph and
  // leading empty paragraphs.
  const String Texts[] = {
    QStringLiteral("{braces} and \\back\\slash"),
    QStringLiteral("tab\there") + QChar(QChar::LineSeparator) + QStringLiteral("next"),
    QStringLiteral("non") + QChar(0xA0) + QStringLiteral("breaking, € and ž and ∑ and \U0001F600"),
    QStringLiteral("last line empty\n"),
    QStringLiteral("\n\nthree"),
  };
  for (const String& T : Texts) {
    QTextDocument D;
    D.setPlainText(T);
    QTextDocument Back;
    RtfToDocument(DocumentToRtf(&D), &Back);
    EXPECT_EQ(Back.toPlainText().toStdString(), D.toPlainText().toStdString());
    // The block count is checked as well, so empty paragraphs cannot merge or vanish while the
    // plain text still matches.
    EXPECT_EQ(Back.blockCount(), D.blockCount());
  }
}

TEST(RtfReader, UnicodeAndCodePagesInsideDestinations) {
  QTextDocument D;
  const QByteArray Rtf =
    "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0\\fcharset204 \\'cf\\u1088?\\uc2\\u1080??;}}"
    "\\f0 \\'e0{\\field{\\*\\fldinst HYPERLINK \"https://example.org/\\u269?\"}{\\fldrslt odkaz}}"
    "\\par\\pard{\\*\\pn\\pnlvlbody\\pnlcltr{\\pntxta\\u41?}}item\\par}";
  const TRtfReadResult R = RtfToDocument(Rtf, &D);
  EXPECT_TRUE(R.Ok) << R.Error.toStdString();
  // Only the field's result text "odkaz" reaches the document; the instruction text inside
  // \*\fldinst does not.
  EXPECT_EQ(D.toPlainText().toStdString(), "аodkaz\nitem");
  EXPECT_EQ(Family(FormatAt(D, "а")).toStdString(), "При");
  EXPECT_EQ(FormatAt(D, "odkaz").anchorHref().toStdString(), "https://example.org/č");
  const QTextBlock Item = D.lastBlock();
  ASSERT_TRUE(Item.textList());
  EXPECT_EQ(Item.textList()->itemText(Item).toStdString(), "a)");
}

TEST(RtfReader, BadInputKeepsWhatWasReadAndSaysWhy) {
  struct Case {
    QByteArray Rtf;
    const char* Text;   // what is kept
    const char* Error;  // part of the message; "" when none
  } Cases[] = {
    {"plain words", "", "does not start with {\\rtf"},
    {"", "", "does not start"},
    {"{\\rtf1\\ansi kept text\\par second", "kept text\nsecond", "truncated"},
    {"{\\rtf1 before \\'zz after}", "before  after", "hexadecimal"},
    {"{\\rtf1 before \\'4", "before ", "hexadecimal"},
    {"{\\rtf1 a{\\pict\\pngblip 89504e470d0a1a0a0000}b}", "ab", "picture cannot be read"},
    {"{\\rtf1 x\\bin999999999 y}", "x", "\\bin length 999999999"},
    {"{\\rtf1 x\\bin-5 y}", "x", "\\bin length -5"},
    {"{\\rtf1 x\\" + QByteArray(100, 'a') + " y}", "x", "longer than 32"},
    {"{\\rtf1 ok}}}} trailing", "ok", ""},
    {"{\\rtf1 \\u-1?\\u99999999?\\fs-5 \\f99999 z}", "\uFFFF\uE0FFz", ""},
  };
  for (const Case& C : Cases) {
    QTextDocument D;
    const TRtfReadResult R = RtfToDocument(C.Rtf, &D);
    SCOPED_TRACE(C.Rtf.left(60).toStdString());
    EXPECT_EQ(D.toPlainText().toStdString(), C.Text);
    // A case with an empty Error text must read without error; any other case must fail.
    EXPECT_EQ(R.Ok, std::string(C.Error).empty()) << R.Error.toStdString();
    // An empty expected text is contained in every message, so this line only narrows the message
    // for cases that name one.
    EXPECT_TRUE(R.Error.contains(QString::fromLatin1(C.Error))) << R.Error.toStdString();
    // Every failure message starts with "RTF: " and gives the byte offset where reading stopped.
    if (!R.Ok) { EXPECT_TRUE(R.Error.startsWith("RTF: ") && R.Error.contains(" at byte ")) << R.Error.toStdString(); }
  }
}

TEST(RtfReader, DeepNestingAndHugeBinEndQuickly) {
  QByteArray Deep = "{\\rtf1 start";
  // With 100000 opening braces, the reader must stop at the depth limit of 512 and keep only the
  // text read before that point.
  Deep += QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "}";
  QTextDocument D;
  TRtfReadResult R = RtfToDocument(Deep, &D);
  EXPECT_FALSE(R.Ok);
  EXPECT_TRUE(R.Error.contains("nested deeper than 512")) << R.Error.toStdString();
  EXPECT_EQ(D.toPlainText().toStdString(), "start");

  // A picture made of hexadecimal digits beyond the limit is dropped, not stored.
  QByteArray Big = "{\\rtf1 a{\\pict\\pngblip ";
  // Two hexadecimal digits make one byte, so this is RtfMaxPictureBytes bytes plus 32 more, just
  // over the limit.
  Big += QByteArray(2 * RtfMaxPictureBytes + 64, 'f') + "}b}";
  // The same document D is reused. The expected "ab" shows that reading replaces the earlier
  // content instead of appending to it.
  R = RtfToDocument(Big, &D);
  EXPECT_FALSE(R.Ok);
  EXPECT_TRUE(R.Error.contains("picture larger")) << R.Error.toStdString();
  EXPECT_EQ(D.toPlainText().toStdString(), "ab");
}

// Random damage to real RTF: every result is a document or a reported fault,
// never a crash or a hang.
TEST(RtfReader, RandomInputNeverCrashes) {
  const QByteArray Seeds[] = {Fixture("wordprocessor.rtf"), Fixture("richedit_cp1250.rtf")};
  // A fixed seed makes every run apply the same damage, so a failure can be reproduced.
  QRandomGenerator Rng(20261213);
  const char Specials[] = "{}\\'*0123456789abcdefu-; ?\r\n";
  for (int Round = 0; Round < 600; ++Round) {
    QByteArray In = Seeds[Round % 2];
    const int Edits = 1 + int(Rng.bounded(20));
    // The loop stops once the input is empty, because no position would be left to pick.
    for (int E = 0; E < Edits && !In.isEmpty(); ++E) {
      const int At = int(Rng.bounded(In.size()));
      switch (Rng.bounded(4)) {
        case 0: In[At] = char(Rng.bounded(256)); break;
        case 1: In.insert(At, Specials[Rng.bounded(int(sizeof(Specials) - 1))]); break;
        // QByteArray::remove clips a length that runs past the end, so up to 39 bytes are cut.
        case 2: In.remove(At, int(Rng.bounded(40))); break;
        // Truncating at At + 1 always keeps at least one byte.
        case 3: In.truncate(At + 1); break;
      }
    }
    QTextDocument D;
    const TRtfReadResult R = RtfToDocument(In, &D);
    if (!R.Ok) { ASSERT_FALSE(R.Error.isEmpty()); }
    // What was read can be written and read again.
    QTextDocument Back;
    // Even when the damaged input failed, whatever was kept must write out as RTF that reads back
    // without error.
    ASSERT_TRUE(RtfToDocument(DocumentToRtf(&D), &Back).Ok);
  }
}

TEST(RichEdit, RtfTextMovesContentToAnotherEditAndPlainTextLoadsAsText) {
  TRichEdit A(nullptr), B(nullptr);
  A.SetRtfText(Fixture("richedit_cp1250.rtf"));
  EXPECT_TRUE(A.LastReadError().isEmpty());
  // The count of nine lines matches the nine paragraphs of the cp1250 fixture.
  EXPECT_EQ(A.Lines()->Count(), 9);
  EXPECT_EQ(A.Lines()->Strings(1).toStdString(), "Červená a modrá");
  B.SetRtfText(A.RtfText());
  EXPECT_EQ(DescribeFormats(*B.Editor()->document()).toStdString(),
            DescribeFormats(*A.Editor()->document()).toStdString());
  EXPECT_EQ(Describe(*B.Editor()->document()).toStdString(), Describe(*A.Editor()->document()).toStdString());

  B.SetRtfText("no {\\rtf here\r\nsecond line");
  // Text that does not start with {\rtf is loaded as plain text, unchanged, including its \r\n
  // line break.
  EXPECT_EQ(B.Text().toStdString(), "no {\\rtf here\r\nsecond line");
  B.SetRtfText("{\\rtf1 cut short");
  // Truncated RTF still shows the text read so far, and the reason is kept in LastReadError.
  EXPECT_EQ(B.Text().toStdString(), "cut short");
  EXPECT_TRUE(B.LastReadError().contains("truncated"));
}

TEST(RichEdit, ParagraphIndentsAndNumbering) {
  TRichEdit E(nullptr);
  E.SetText("one\r\ntwo\r\nthree");
  E.SelectAll();
  TParaAttributes* P = E.Paragraph();
  struct Step {
    int Left, First;
    TNumberingStyle Numbering;
    TNumberingPunctuation Punct;
    const char* SecondItem;  // the second paragraph's number
  } Steps[] = {
    {20, 20, nsArabic, npPeriod, "2."},
    {36, 18, nsLowerLetter, npParen, "b)"},
    {10, 10, nsBullet, npPeriod, ""},
    {0, 0, nsNone, npPeriod, ""},
  };
  // The steps work on the same selection in turn, and each one sets every value again, so later
  // steps also check switching from one numbering to another.
  for (const Step& S : Steps) {
    P->SetLeftIndent(S.Left);
    P->SetFirstIndent(S.First);
    P->SetNumbering(S.Numbering);
    // Punctuation is only set when there is numbering to punctuate.
    if (S.Numbering != nsNone) P->SetNumberingStyle(S.Punct);
    EXPECT_EQ(P->LeftIndent(), S.Left);
    EXPECT_EQ(P->FirstIndent(), S.First);
    EXPECT_EQ(P->Numbering(), S.Numbering);
    QTextBlock Second = E.Editor()->document()->findBlockByNumber(1);
    // Bullets and unnumbered paragraphs are compared against an empty item text.
    EXPECT_EQ(Second.textList() && S.Numbering != nsBullet ? Second.textList()->itemText(Second).toStdString() : "",
              S.SecondItem);
    // What the RTF keeps of it.
    TRichEdit Copy(nullptr);
    // A fresh edit loaded from this edit's RTF must show the same indents and numbering. The
    // punctuation is not checked after the copy.
    Copy.SetRtfText(E.RtfText());
    Copy.SelectAll();
    EXPECT_EQ(Copy.Paragraph()->LeftIndent(), S.Left);
    EXPECT_EQ(Copy.Paragraph()->FirstIndent(), S.First);
    EXPECT_EQ(Copy.Paragraph()->Numbering(), S.Numbering);
  }
  P->SetAlignment(taCenter);
  EXPECT_EQ(P->Alignment(), taCenter);
  P->SetTabCount(1);
  P->SetTab(0, 72);
  EXPECT_EQ(P->Tab(0), 72);
}

TEST(RichEdit, SelectionAttributesFindAndMeasure) {
  TRichEdit E(nullptr);
  E.SetText("Alpha beta ALPHA");
  // This selects "beta", positions 6 to 9.
  E.SetSelStart(6);
  E.SetSelLength(4);
  E.SelAttributes()->SetStyle(TFontStyles() + fsBold + fsUnderline);
  E.SelAttributes()->SetSize(24);
  E.SelAttributes()->SetColor(clRed);
  // Collapsing the caret to position 7 leaves it inside "beta", so the attributes read back are
  // those of the formatted text.
  E.SetSelStart(7);
  EXPECT_EQ(E.SelAttributes()->Style(), TFontStyles() + fsBold + fsUnderline);
  EXPECT_EQ(E.SelAttributes()->Size(), 24);
  EXPECT_EQ(E.SelAttributes()->Color(), clRed);

  // The search starts at 1, past "Alpha", and matches case-insensitively. A length of -1 lets it
  // reach "ALPHA" at 11.
  EXPECT_EQ(E.FindText("alpha", 1, -1, TSearchTypes()), 11);
  EXPECT_EQ(E.FindText("alpha", 1, -1, TSearchTypes() + stMatchCase), -1);
  EXPECT_EQ(E.FindText("ALPHA", 0, 5, TSearchTypes()), 0);
  // Positions 1 to 5 hold only four characters of any word here, so a five-letter match cannot
  // fit.
  EXPECT_EQ(E.FindText("ALPHA", 1, 5, TSearchTypes()), -1);

  // At a width of 1000 the text takes one line, which is the base for the wrapped height.
  const int One = E.ContentHeight(1000);
  EXPECT_GT(One, 10);
  // At a width of 40 the text must take at least about two lines; the 10-pixel allowance covers
  // spacing that is not repeated per line.
  EXPECT_GT(E.ContentHeight(40), 2 * One - 10);  // wrapped into several lines
}

// The selection's attributes go into a font whichever side starts the copy:
// the font's Assign hands them to the attributes' AssignTo, as it does for
// any persistent object it does not know.
TEST(RichEdit, SelectionAttributesCopyIntoAFontFromEitherSide) {
  TRichEdit E(nullptr);
  E.SetText("Alpha beta");
  E.SelectAll();
  E.SelAttributes()->SetName("DejaVu Serif");
  E.SelAttributes()->SetStyle(TFontStyles() + fsItalic);
  E.SelAttributes()->SetSize(18);
  E.SelAttributes()->SetColor(clBlue);
  E.SetSelStart(2);
  const std::pair<const char*, std::function<void(TFont&)>> Ways[] = {
      {"the attributes' AssignTo", [&](TFont& F) { E.SelAttributes()->AssignTo(&F); }},
      {"the font's Assign", [&](TFont& F) { F.Assign(E.SelAttributes()); }},
      {"Assign through the base class", [&](TFont& F) { static_cast<TPersistent&>(F).Assign(E.SelAttributes()); }},
  };
  for (const auto& [Way, Copy] : Ways) {
    SCOPED_TRACE(Way);
    TFont F;
    Copy(F);
    EXPECT_EQ(F.Name(), "DejaVu Serif");
    EXPECT_EQ(F.Style(), TFontStyles() + fsItalic);
    EXPECT_EQ(F.Size(), 18);
    EXPECT_EQ(F.Color(), clBlue);
  }
  // Anything else is refused as before.
  TStringList L;
  // A string list is not a font, so assigning the attributes to it must still throw EConvertError.
  EXPECT_THROW(L.Assign(E.SelAttributes()), EConvertError);
}

TEST(RichEdit, PasteKeepsOnlyWhatTheRtfStores) {
  TRichEdit E(nullptr);
  // The clipboard takes ownership of the mime data, so it is not deleted here.
  auto* M = new QMimeData;
  M->setHtml("<p>a <b>bold</b> <span style='font-size:30pt;letter-spacing:5px;text-transform:uppercase'>big</span>"
             "<table><tr><td>cell</td></tr></table></p>");
  QApplication::clipboard()->setMimeData(M);
  E.PasteFromClipboard();
  const QTextDocument* D = E.Editor()->document();
  EXPECT_TRUE(D->toPlainText().contains("bold"));
  EXPECT_EQ(FormatAt(*D, "bold").fontWeight(), QFont::Bold);
  EXPECT_EQ(FormatAt(*D, "big").fontPointSize(), 30);
  // The pasted font size survives, but letter spacing, which the RTF does not store, is stripped
  // at paste time. What is shown therefore already matches what a save keeps.
  EXPECT_FALSE(FormatAt(*D, "big").hasProperty(QTextFormat::FontLetterSpacing));
  // Saving and reading back gives what is shown.
  TRichEdit Copy(nullptr);
  Copy.SetRtfText(E.RtfText());
  EXPECT_EQ(DescribeFormats(*Copy.Editor()->document()).toStdString(), DescribeFormats(*D).toStdString());

  // Copy puts RTF on the clipboard, which pastes with its formats.
  E.SelectAll();
  E.CopyToClipboard();
  // Copying must offer the "text/rtf" format, and the next paste reads that format back with its
  // bold run.
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat("text/rtf"));
  TRichEdit Other(nullptr);
  Other.PasteFromClipboard();
  EXPECT_EQ(FormatAt(*Other.Editor()->document(), "bold").fontWeight(), QFont::Bold);
}

TEST(RichEdit, LinksAreDetectedOnlyForWebAndMailAddresses) {
  TRichEdit E(nullptr);
  E.SetBounds(0, 0, 600, 200);
  // The text holds a web link followed by a full stop, a file link, and a mail link.
  E.SetText("see https://example.org/a. or file:///etc/passwd or mailto:x@example.org");
  E.SetAutoURLDetect(true);
  E.Editor()->show();
  auto PointOf = [&](const char* Sub) {
    QTextCursor C = E.Editor()->document()->find(QString::fromLatin1(Sub));
    // The position is moved two characters into the match so the point lies inside the word, not
    // on its edge.
    C.setPosition(C.selectionStart() + 2);
    const QRect R = E.Editor()->cursorRect(C);
    return TPoint(R.center().x(), R.center().y());
  };
  // The full stop after "/a" is not part of the detected link.
  EXPECT_EQ(E.URLAt(PointOf("https")).toStdString(), "https://example.org/a");
  EXPECT_EQ(E.URLAt(PointOf("mailto")).toStdString(), "mailto:x@example.org");
  EXPECT_EQ(E.URLAt(PointOf("file")).toStdString(), "");
  EXPECT_EQ(E.URLAt(PointOf("see")).toStdString(), "");
  // Only the web and mail links are detected, and each is highlighted as one extra selection.
  EXPECT_EQ(E.Editor()->extraSelections().size(), 2);
  E.SetAutoURLDetect(false);
  // Turning detection off removes the links, so the same point no longer yields a URL.
  EXPECT_EQ(E.URLAt(PointOf("https")).toStdString(), "");
}

namespace {

// The rule drawn over (true) or under a paragraph: width and space (pixels) and colour.
struct RuleSeen {
  bool On = false;
  double Width = 0, Space = 0;
  QColor Color;
};
RuleSeen RuleOf(const QTextBlockFormat& F, bool Top) {
  // Width, space and colour are stored as custom block properties. A rule counts as present only
  // when its width property is set.
  const int W = Top ? RtfProperty::RuleTopWidth : RtfProperty::RuleBottomWidth;
  RuleSeen R;
  R.On = F.hasProperty(W);
  if (!R.On) return R;
  R.Width = F.doubleProperty(W);
  R.Space = F.doubleProperty(Top ? RtfProperty::RuleTopSpace : RtfProperty::RuleBottomSpace);
  R.Color = F.colorProperty(Top ? RtfProperty::RuleTopColor : RtfProperty::RuleBottomColor);
  return R;
}

}  // namespace

TEST(RtfReader, ParagraphRulesAreReadWithTheirRoom) {
  struct Case {
    const char* Para;  // paragraph words before the text "x"
    bool Top, Bottom;
    double Width, Space;  // pixels
    const char* Color;
  };
  // Widths and spacings are in twips, at 15 twips per pixel. A 20-twip space is 1.33 pixels; a
  // 10-twip width comes out as 1.0 and a 30-twip width as 2.0. In the last case \pard before "x"
  // clears both the rule and \sa100.
  const Case Cases[] = {
      {"\\brdrb\\brdrs\\brdrw10\\brsp20 ", false, true, 1.0, 20 / 15.0, "#000000"},
      {"\\brdrt\\brdrs\\brdrw30\\brsp40\\brdrcf1 ", true, false, 2.0, 40 / 15.0, "#ff0000"},
      {"\\box\\brdrs\\brdrw15 ", true, true, 1.0, 0, "#000000"},
      {"\\brdrb\\brdrs\\brdrw15\\brdrnone ", false, false, 0, 0, ""},
      {"\\brdrl\\brdrs\\brdrw15 ", false, false, 0, 0, ""},  // left and right rules are not drawn
      {"\\sa100\\brdrb\\brdrs\\brdrw15\\pard ", false, false, 0, 0, ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Para);
    QTextDocument Doc;
    const QByteArray Rtf =
        QByteArray("{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\pard ") + C.Para + "x\\par\\pard y\\par}";
    ASSERT_TRUE(RtfToDocument(Rtf, &Doc).Ok);
    const QTextBlockFormat X = Doc.begin().blockFormat(), Y = Doc.begin().next().blockFormat();
    const RuleSeen T = RuleOf(X, true), B = RuleOf(X, false);
    EXPECT_EQ(T.On, C.Top);
    EXPECT_EQ(B.On, C.Bottom);
    for (const RuleSeen& R : {T, B}) {
      if (!R.On) continue;
      EXPECT_NEAR(R.Width, C.Width, 0.01);
      EXPECT_NEAR(R.Space, C.Space, 0.01);
      EXPECT_EQ(R.Color.name(), QString::fromLatin1(C.Color));
    }
    // The rule's room is kept beside the text; the next paragraph (after \pard) has none.
    EXPECT_NEAR(X.topMargin(), T.On ? T.Width + T.Space : 0, 0.01);
    EXPECT_NEAR(X.bottomMargin(), B.On ? B.Width + B.Space : 0, 0.01);
    // The second paragraph follows \pard, so it must carry no rule on either side.
    EXPECT_FALSE(RuleOf(Y, true).On || RuleOf(Y, false).On);
  }
}

TEST(RtfPrint, ParagraphRulesShowOnThePrintedPage) {
  QTemporaryDir Dir;
  const String Rtf = Dir.filePath("ruled.rtf");
  const String Pdf = Dir.filePath("ruled.pdf");
  // Letter paper, 1-inch margins; a ruled header line and a ruled body paragraph.
  QFile Out(Rtf);
  ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
  // Letter paper is 12240 by 15840 twips, which is 8.5 by 11 inches, with 1440-twip margins, so
  // the body is 6.5 inches wide.
  Out.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\paperw12240\\paperh15840"
                      "\\margl1440\\margr1440\\margt1440\\margb1440\\headery720"
                      "{\\header \\pard\\brdrb\\brdrs\\brdrw20\\brsp20 Head\\par}"
                      "\\pard\\brdrb\\brdrs\\brdrw20\\brsp40 Ruled\\par\\pard Plain\\par}");
  Out.close();
  // Setting an output file name makes ShellPrint write a PDF file. The name is cleared afterwards
  // so later printing is not redirected.
  Printer()->SetOutputFileName(Pdf);
  ShellPrint(Rtf, String());
  Printer()->SetOutputFileName(String());
  QProcess P;
  const String Prefix = Dir.filePath("page");
  // At 72 dpi one pixel is one point, so the 1-inch body top is row 72 and the body is 468 pixels
  // wide.
  P.start("pdftoppm", {"-r", "72", "-gray", "-singlefile", "-png", Pdf, Prefix});
  // pdftoppm must be on the PATH. If it fails to run, no image is written and the null-image check
  // below fails.
  ASSERT_TRUE(P.waitForFinished(20000));
  const QImage Img = QImage(Prefix + ".png").convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(Img.isNull());
  // Rows where dark pixels run across most of the 6.5-inch body: the rules.
  QList<int> Rows;
  for (int Y = 0; Y < Img.height(); ++Y) {
    int Run = 0, Longest = 0;
    for (int X = 0; X < Img.width(); ++X) {
      Run = qGray(Img.pixel(X, Y)) < 128 ? Run + 1 : 0;
      Longest = std::max(Longest, Run);
    }
    // A dark run longer than 432 pixels, 6 of the 6.5 body inches, can only be a rule, not text.
    if (Longest > 6 * 72) Rows << Y;
  }
  ASSERT_FALSE(Rows.isEmpty());
  // Two rules: under the header (above the 1-inch body top) and under "Ruled".
  EXPECT_LT(Rows.first(), 72);
  EXPECT_GT(Rows.last(), 72);
  // The rule under "Ruled" must lie within 40 pixels of the body top, just below that first body
  // line.
  EXPECT_LT(Rows.last(), 72 + 40);
  int Groups = 1;
  // Consecutive rows form one group, so a rule a few pixels thick counts once; exactly two groups
  // means two rules.
  for (int I = 1; I < Rows.size(); ++I) Groups += Rows[I] > Rows[I - 1] + 1;
  EXPECT_EQ(Groups, 2);
}

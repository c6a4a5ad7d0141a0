/*
 * Checks the XML report text helpers against tables of inputs and expected outputs. The helpers
 * covered are: escaping a value for a DOCX, ODT or XML template; unescaping; finding escaped tag
 * markers; and the clean-up passes on template markup. Those passes rejoin tags split by markup,
 * drop bookmarks, remove empty paragraphs outside tables and merge tables that touch. Each
 * table-driven test copies its case text, runs one helper on it in place and compares the whole
 * result, with SCOPED_TRACE naming the input when a case fails. Expected texts hold UTF-8 as one
 * character per byte, built with Bytes, because the escape output and the markup passes use that
 * form.
 */
#include "vXMLReportText.h"

#include <gtest/gtest.h>

namespace xmlreporttext_test {
using namespace vXMLReport;

namespace {

// The part text form of UTF-8 text: one character per byte.
String Bytes(const char* Utf8) { return QString::fromLatin1(Utf8); }

// The format decides how tabs and breaks become markup. DOCX closes the text element, writes w:br
// or w:tab and reopens one with xml:space preserve, while ODT and XML write text:tab and
// text:line-break. "\r\n" gives one break, but a lone "\n" or "\r" gives one each, so "x\ny\rz"
// gets two. An already escaped "&lt;" is escaped again to "&amp;lt;". A QChar surrogate half with
// no partner is dropped, while a complete four-byte character passes through as its bytes.
TEST(XmlReportText, EscapeTextPerFormat) {
  const struct {
    TTemplateFormat Format;
    QString Value;
    String Expected;
  } Cases[] = {
      {tfDOCX, "a<b & c>d \"q\" 'a'", "a&lt;b &amp; c&gt;d &quot;q&quot; &apos;a&apos;"},
      {tfDOCX, "&lt;", "&amp;lt;"},
      {tfDOCX, "x\r\ny", "x</w:t><w:br/><w:t xml:space=\"preserve\">y"},
      {tfDOCX, "x\ny\rz", "x</w:t><w:br/><w:t xml:space=\"preserve\">y</w:t><w:br/><w:t xml:space=\"preserve\">z"},
      {tfDOCX, "a\tb", "a</w:t><w:tab/><w:t xml:space=\"preserve\">b"},
      {tfODT, "a\tb\r\nc", "a<text:tab/>b<text:line-break/>c"},
      {tfXML, "a\nb", "a<text:line-break/>b"},
      // Characters XML 1.0 forbids are dropped, not written.
      {tfDOCX, QString::fromUtf8("a\x01" "b\x0B" "c\x1F" "d\xEF\xBF\xBF" "e"), "abcde"},
      {tfODT, QString("a") + QChar(0xD800) + "b" + QChar(0xDC00), "ab"},
      {tfODT, QString::fromUtf8("\xF0\x9F\x98\x80"), Bytes("\xF0\x9F\x98\x80")},
      // Czech and Cyrillic: the UTF-8 bytes, one character each.
      {tfDOCX, QString::fromUtf8("P\xC5\x99\xC3\xADli\xC5\xA1 & \xD0\x96"), Bytes("P\xC5\x99\xC3\xADli\xC5\xA1 &amp; \xD0\x96")},
      // No format in use: nothing to write a tab or a break with; they stay.
      {tfAutoDetect, "a\tb\r\nc<", "a\tb\r\nc&lt;"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Value.toStdString());
    EXPECT_EQ(XmlEscapeText(C.Value, C.Format), C.Expected);
  }
}

// Only the five named entities are replaced, each in a single left-to-right pass. So "&amp;lt;"
// becomes "&lt;" and not "<". Unknown entities such as "&nbsp;", a bare "&" and a cut-off "&am"
// stay as written. The per-byte UTF-8 input comes back decoded as a QString.
TEST(XmlReportText, UnescapeIsTheReverseInOnePass) {
  const struct {
    String Text;
    QString Expected;
  } Cases[] = {
      {"a&lt;b &amp; c&gt;d &quot;q&quot; &apos;a&apos;", "a<b & c>d \"q\" 'a'"},
      {"&amp;lt; &amp;amp;", "&lt; &amp;"},
      {"&nbsp; & &am", "&nbsp; & &am"},
      {Bytes("\xD0\x96\xC3\xAD&lt;"), QString::fromUtf8("\xD0\x96\xC3\xAD<")},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text.toStdString());
    EXPECT_EQ(XmlUnescape(C.Text), C.Expected);
  }
  // This value has no tab or line break, which would turn into markup. With those absent, escaping
  // then unescaping returns it unchanged, non-ASCII letters included.
  const QString Value = QString::fromUtf8("& < > \" ' \xC5\x99\xC5\xBE \xD0\x9A\xD0\xB8 &amp;");
  EXPECT_EQ(XmlUnescape(XmlEscapeText(Value, tfDOCX)), Value);
}

// The pattern's X marks where the tag text sits between the opening and the closing. That text is
// returned in Tag, and Pos is one-based on return. IndexOfAsciiCI, checked at the end, returns
// zero-based indexes and -1 for a miss.
TEST(XmlReportText, ExtractTagFindsDeletesAndFoldsAsciiOnly) {
  String Text = "ab&lt;&lt;A.Name&gt;&gt;cd&LT;&lt;info(Printer)&GT;&gt;ef";
  String Tag;
  int Pos = 0;
  // Pos comes back as 3: the opening starts after "ab", at zero-based index 2. The text is kept
  // because the last argument is false.
  ASSERT_TRUE(ExtractTag("&lt;&lt;X&gt;&gt;", Text, Tag, Pos, false));
  EXPECT_EQ(Tag, "A.Name");
  EXPECT_EQ(Pos, 3);
  Pos += 1;
  // Starting at 4 skips the first tag. The match is found after "ab" (2), the first tag (8 + 6 +
  // 8) and "cd" (2), giving one-based 27. "&LT;" and "INFO" match despite their case, and with
  // deletion on the whole match is cut out.
  ASSERT_TRUE(ExtractTag("&lt;&lt;INFO(X)&gt;&gt;", Text, Tag, Pos, true));
  EXPECT_EQ(Tag, "Printer");
  EXPECT_EQ(Pos, 27);
  EXPECT_EQ(Text, "ab&lt;&lt;A.Name&gt;&gt;cdef");
  Pos = 4;
  // Nothing starts at or after 4 now. A miss sets Pos to 0, empties Tag and leaves the text
  // unchanged.
  EXPECT_FALSE(ExtractTag("&lt;&lt;X&gt;&gt;", Text, Tag, Pos, true));
  EXPECT_EQ(Pos, 0);
  EXPECT_TRUE(Tag.isEmpty());
  EXPECT_EQ(Text, "ab&lt;&lt;A.Name&gt;&gt;cdef");

  // An opening without its end is not a tag.
  String Open = "&lt;&lt;A.Name";
  Pos = 0;
  // The opening is there but no closing follows, so there is no match and the text stays as it
  // was.
  EXPECT_FALSE(ExtractTag("&lt;&lt;X&gt;&gt;", Open, Tag, Pos, true));
  EXPECT_EQ(Open, "&lt;&lt;A.Name");

  // Only ASCII letters fold: the bytes C3 89 and C3 A9 stay different.
  String Latin = Bytes("[\xC3\x89]");
  Pos = 0;
  // Differing non-ASCII bytes are never treated as equal, whether they come as a two-byte pair
  // here or as single bytes in IndexOfAsciiCI.
  EXPECT_FALSE(ExtractTag(Bytes("[\xC3\xA9X]"), Latin, Tag, Pos, false));
  EXPECT_EQ(IndexOfAsciiCI(Bytes("x\xC9y"), Bytes("\xE9")), -1);
  EXPECT_EQ(IndexOfAsciiCI("xAbC", "abc"), 1);
}

}  // namespace

namespace {

// A tag cut across two w:t elements gets its second half pulled into the first element, leaving
// the later w:t empty. Markup found inside a tag is moved out: after an opening it goes before the
// tag, and before a closing it goes after the tag. In those repaired cases the plain spaces beside
// the tags come back as the bytes C2 A0, while a text with nothing to repair keeps its spaces. An
// opening with no closing is left alone.
TEST(XmlReportText, SplitTagsAreJoinedWithTheMarkupMovedOut) {
  const struct {
    String Text;
    String Expected;
  } Cases[] = {
      {"<w:t>&lt;&lt;A.Na</w:t></w:r><w:r w:rsidR=\"00A1\"><w:t>me&gt;&gt;</w:t>",
       "<w:t>&lt;&lt;A.Name&gt;&gt;</w:t></w:r><w:r w:rsidR=\"00A1\"><w:t></w:t>"},
      {"x &lt;&lt;<w:proofErr/>A.Name&gt;&gt; y", QString::fromLatin1("x\xC2\xA0<w:proofErr/>&lt;&lt;A.Name&gt;&gt;\xC2\xA0y")},
      {"&lt;&lt;A.Name&gt;&gt; &lt;&lt;B<x/>&gt;&gt;", QString::fromLatin1("&lt;&lt;A.Name&gt;&gt;\xC2\xA0&lt;&lt;B&gt;&gt;<x/>")},
      {"&lt;&lt;A.Name&gt;&gt; stays", "&lt;&lt;A.Name&gt;&gt; stays"},
      {"&lt;&lt;A.Na<w:r", "&lt;&lt;A.Na<w:r"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text.toStdString());
    String T = C.Text;
    RepairSplitTags(T);
    EXPECT_EQ(T, C.Expected);
  }
}

// Bookmark start and end elements are removed, whether self-closing or written with an end tag.
// The run boundaries around them then go too, so neighbouring runs merge: the second case ends as
// one run "awordb". The element name must match exactly, so "w:bookmarkStartX" is kept. An element
// with no closing ">" stays, and the pass stops there.
TEST(XmlReportText, BookmarksGoAndBookmarkedTextStays) {
  const struct {
    String Text;
    String Expected;
  } Cases[] = {
      // A bookmark alone between two runs: removed and the runs joined.
      {"<w:r><w:t>&lt;&lt;A.</w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"_GoBack\"/><w:bookmarkEnd w:id=\"0\"/>"
       "<w:r><w:t>Name&gt;&gt;</w:t></w:r>",
       "<w:r><w:t>&lt;&lt;A.Name&gt;&gt;</w:t></w:r>"},
      // A bookmarked word: the bookmark elements go, the word stays.
      {"<w:r><w:t>a</w:t></w:r><w:bookmarkStart w:id=\"1\" w:name=\"w\"/><w:r><w:t>word</w:t></w:r>"
       "<w:bookmarkEnd w:id=\"1\"/><w:r><w:t>b</w:t></w:r>",
       "<w:r><w:t>awordb</w:t></w:r>"},
      // Written with an end tag: cut through it.
      {"<w:p><w:bookmarkStart w:id=\"2\" w:name=\"x\"></w:bookmarkStart><w:r><w:t>t</w:t></w:r></w:p>",
       "<w:p><w:r><w:t>t</w:t></w:r></w:p>"},
      // Other names that start alike are not bookmarks.
      {"<w:bookmarkStartX/><w:t>k</w:t>", "<w:bookmarkStartX/><w:t>k</w:t>"},
      // One that cannot be delimited stays, and the step ends.
      {"<w:t>a</w:t><w:bookmarkEnd w:id=\"3\"", "<w:t>a</w:t><w:bookmarkEnd w:id=\"3\""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text.toStdString());
    String T = C.Text;
    RemoveBookmarks(T);
    EXPECT_EQ(T, C.Expected);
  }
}

}  // namespace

namespace {

// A paragraph with no text is removed together with its properties, as the w:jc paragraph in case
// two is. Paragraphs inside w:tbl or table:table are kept even when empty, and a table start with
// attributes still counts as a table start. tfAutoDetect changes nothing.
TEST(XmlReportText, EmptyParagraphsGoOutsideTables) {
  const struct {
    TTemplateFormat Format;
    String Text;
    String Expected;
  } Cases[] = {
      {tfDOCX, "<w:p><w:r><w:t>a</w:t></w:r></w:p><w:p><w:r><w:t></w:t></w:r></w:p>", "<w:p><w:r><w:t>a</w:t></w:r></w:p>"},
      {tfDOCX, "<w:p><w:pPr><w:jc/></w:pPr><w:r><w:t></w:t></w:r></w:p><w:p><w:pPr></w:pPr><w:r><w:t>b</w:t></w:r></w:p>",
       "<w:p><w:pPr></w:pPr><w:r><w:t>b</w:t></w:r></w:p>"},
      // Inside a table (its start written with attributes) the empty paragraph stays;
      // "<w:tblPr>" is not a table start.
      {tfDOCX,
       "<w:tbl w:x=\"1\"><w:tr><w:tc><w:p><w:pPr></w:pPr><w:r><w:t></w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
       "<w:tblPr/><w:p><w:pPr></w:pPr><w:r><w:t></w:t></w:r></w:p>",
       "<w:tbl w:x=\"1\"><w:tr><w:tc><w:p><w:pPr></w:pPr><w:r><w:t></w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:tblPr/>"},
      {tfODT, "<text:p text:style-name=\"P1\"></text:p><text:p text:style-name=\"P2\">x</text:p>",
       "<text:p text:style-name=\"P2\">x</text:p>"},
      {tfODT,
       "<table:table table:name=\"T\"><table:table-row><table:table-cell><text:p text:style-name=\"P1\"></text:p>"
       "</table:table-cell></table:table-row></table:table>",
       "<table:table table:name=\"T\"><table:table-row><table:table-cell><text:p text:style-name=\"P1\"></text:p>"
       "</table:table-cell></table:table-row></table:table>"},
      {tfAutoDetect, "<w:p><w:r><w:t></w:t></w:r></w:p>", "<w:p><w:r><w:t></w:t></w:r></w:p>"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text.toStdString());
    String T = C.Text;
    RemoveEmptyParagraphs(T, C.Format);
    EXPECT_EQ(T, C.Expected);
  }
}

// When one table closes and the next opens right after, the second's rows are appended to the
// first. The second's start tag and its properties and column declarations are dropped: w:tblPr
// and w:tblGrid in DOCX, and table:table-columns or single table:table-column elements in ODT. The
// first table keeps its own properties. In the last case the only column declarations come after a
// paragraph following the tables, so no join happens and the text is kept whole.
TEST(XmlReportText, TouchingTablesJoinOnlyWhereTheSecondDeclaresItself) {
  const struct {
    TTemplateFormat Format;
    String Text;
    String Expected;
  } Cases[] = {
      {tfDOCX, "<w:tbl><w:tblPr><w:a/></w:tblPr><w:tr>1</w:tr></w:tbl><w:tbl><w:tblPr><w:b/></w:tblPr>"
               "<w:tblGrid><w:gridCol/></w:tblGrid><w:tr>2</w:tr></w:tbl>",
       "<w:tbl><w:tblPr><w:a/></w:tblPr><w:tr>1</w:tr><w:tr>2</w:tr></w:tbl>"},
      {tfODT, "<table:table t=\"1\"><table:table-row>1</table:table-row></table:table><table:table t=\"2\">"
              "<table:table-columns><table:table-column/></table:table-columns><table:table-row>2</table:table-row></table:table>",
       "<table:table t=\"1\"><table:table-row>1</table:table-row><table:table-row>2</table:table-row></table:table>"},
      {tfODT, "<table:table><table:table-row>1</table:table-row></table:table><table:table t=\"2\">"
              "<table:table-column a=\"x\"/><table:table-column/><table:table-row>2</table:table-row></table:table>",
       "<table:table><table:table-row>1</table:table-row><table:table-row>2</table:table-row></table:table>"},
      // No column declarations after the second start: the tables stay apart and
      // nothing of the text after them is lost.
      {tfODT, "<table:table>A</table:table><table:table t=\"2\"><table:table-row>2</table:table-row></table:table>"
              "<text:p>after</text:p><table:table-columns></table:table-columns>",
       "<table:table>A</table:table><table:table t=\"2\"><table:table-row>2</table:table-row></table:table>"
       "<text:p>after</text:p><table:table-columns></table:table-columns>"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text.toStdString());
    String T = C.Text;
    JoinTouchingTables(T, C.Format);
    EXPECT_EQ(T, C.Expected);
  }
}

}  // namespace

}  // namespace xmlreporttext_test

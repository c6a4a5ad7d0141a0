// Text handling of the XML report engine: the markup it writes for each document
// format, the stored form of inserted values and the tag search. A part's text is
// held as its bytes, one character per byte (Latin-1 string of UTF-8 XML).
#pragma once

#include "System.h"

namespace vXMLReport {

enum TTemplateFormat { tfAutoDetect, tfDOCX, tfODT, tfXML };

// The markup of one format. An empty entry: the format has no such markup, and the
// step that uses it does nothing.
struct TXmlMarkup {
  const char* LineBreak;
  const char* PageBreak;
  const char* ColumnBreak;
  const char* Tab;
  const char* EmptyParagraphStart;
  const char* ParagraphWithPropertiesStart;
  const char* EndOfParagraphProperties;
  const char* RunStart;
  const char* ParagraphEnd;
  const char* EmptyRunBoundary;
  const char* TableStart;
  const char* TableEnd;
  const char* RowStart;
  const char* RowEnd;
  const char* CellStart;
  const char* CellEnd;
  const char* TouchingTables;
  const char* EndOfJoinedStretch;
  const char* EndOfRelationshipList;
  const char* PartMasks;
};

// Flat XML is written like ODT; tfAutoDetect (no format in use) has no markup at all.
const TXmlMarkup& MarkupOf(TTemplateFormat Format);

// The stored form of a value: "&", "<", ">", the quotes escaped; a tab becomes the
// format's tab markup and a line break (CR LF, or a lone CR or LF) its line-break
// markup; characters XML 1.0 forbids are dropped; then one character per UTF-8 byte.
String XmlEscapeText(const String& Value, TTemplateFormat Format);
// The reverse of the escaping of "&", "<", ">" and the quotes, then the bytes decoded
// from UTF-8.
String XmlUnescape(const String& Text);

// Finds a tag by Template, whose marker "X" stands for the tag text (for instance
// "&lt;&lt;X&gt;&gt;"): the template's text before "X" is searched from Pos (1-based,
// from 1 when Pos < 1), then its text after "X" behind that, both ignoring the letter
// case of ASCII letters only. Tag receives the text between; Pos the position of the
// start (0 when not found). With Delete the whole found text is removed from Text.
bool ExtractTag(const String& Template, String& Text, String& Tag, int& Pos, bool Delete);

// Position (0-based) of the next element whose start markup is Start ("<w:tr>",
// "<table:table-row") from From, matching whole names: "<w:tr>" finds "<w:tr w:x="1">"
// but not "<w:trPr>"; -1 when absent.
qsizetype FindElementStart(const String& Text, const String& Start, qsizetype From);

// Position (0-based) of What in Text from From, ASCII letters folded; -1 when absent.
qsizetype IndexOfAsciiCI(const String& Text, const String& What, qsizetype From = 0);

}  // namespace vXMLReport

namespace vXMLReport {

// Tags that a word processor split with markup ("&lt;&lt;A.Na" + run markup + "me&gt;&gt;")
// are joined again: markup at the start of the tag text moves before the tag, all
// other markup behind it; a blank right before or after a repaired tag becomes a
// no-break space.
void RepairSplitTags(String& Text);

// Removes DOCX bookmarks: a bookmark standing alone between two runs is removed with
// the run boundary (joining the runs; bookmarked text is never removed), every other
// bookmark element is cut exactly (one that cannot be delimited stays), and every
// empty run boundary goes.
void RemoveBookmarks(String& Text);

}  // namespace vXMLReport

namespace vXMLReport {

// Removes the paragraphs that lost all their text: DOCX empty paragraphs anywhere, and
// paragraphs holding only their properties outside tables.
void RemoveEmptyParagraphs(String& Text, TTemplateFormat Format);

// Joins a table to the one it touches, so the rows of the second continue the first:
// only when the second table's declarations follow (ODT: its columns; DOCX: its
// properties and grid, which go with it); other tables stay apart.
void JoinTouchingTables(String& Text, TTemplateFormat Format);

}  // namespace vXMLReport

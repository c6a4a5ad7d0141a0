/*
 * Text utilities for the XML parts of report templates: per-format markup tables picked by
 * MarkupOf, an ASCII case-insensitive search, and paired conversions between plain text and the
 * part's form. XmlEscapeText writes each UTF-8 byte of a character as one QChar, and XmlUnescape
 * reads those characters back as bytes and decodes them as UTF-8. The cleanup routines work on
 * DOCX/ODT markup: they repair tags split by markup, remove bookmarks and empty paragraphs, and
 * join touching tables. Each cleanup walks the text forward once and copies kept stretches into an
 * output, or compacts in place, so its cost stays linear in the part's length.
 */
#include "vXMLReportText.h"

#include <QList>
#include <cstring>

namespace vXMLReport {

namespace {

// Markup pieces for DOCX parts; the last entry is a semicolon-separated list of part paths, some
// with wildcards.
const TXmlMarkup DocxMarkup = {
    "</w:t><w:br/><w:t xml:space=\"preserve\">",
    "</w:t><w:br w:type=\"page\"/><w:t xml:space=\"preserve\">",
    "</w:t><w:br w:type=\"column\"/><w:t xml:space=\"preserve\">",
    "</w:t><w:tab/><w:t xml:space=\"preserve\">",
    "<w:p><w:r><w:t>",
    "<w:p><w:pPr>",
    "</w:pPr>",
    "<w:r><w:t>",
    "</w:t></w:r></w:p>",
    "</w:t></w:r><w:r><w:t>",
    "<w:tbl>",
    "</w:tbl>",
    "<w:tr>",
    "</w:tr>",
    "<w:tc>",
    "</w:tc>",
    "</w:tbl><w:tbl>",
    "<w:tbl>",
    "</Relationships>",
    "word/header*.xml;word/footer*.xml;word/document.xml",
};

// Also returned by MarkupOf for tfXML; entries left empty switch off the steps that test their
// entry for emptiness.
const TXmlMarkup OdtMarkup = {
    "<text:line-break/>",
    "<text:soft-page-break/>",
    "",
    "<text:tab/>",
    "",
    "<text:p text:style-name=",
    ">",
    "",
    "</text:p>",
    "",
    "<table:table",
    "</table:table>",
    "<table:table-row",
    "</table:table-row>",
    "<table:table-cell",
    "</table:table-cell>",
    "</table:table><table:table",
    "</table:table-columns>",
    "</manifest:manifest>",
    "content.xml;styles.xml",
};

// With every entry empty, XmlEscapeText keeps tabs and line breaks as characters, and
// RemoveEmptyParagraphs and JoinTouchingTables return without touching the text.
const TXmlMarkup NoMarkup = {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""};

// Only A–Z are folded (plus 32); every other code unit, non-ASCII letters included, is compared
// exactly.
inline char16_t FoldAscii(char16_t C) { return C >= u'A' && C <= u'Z' ? char16_t(C + 32) : C; }

// The XML 1.0 Char range: below 0x20 only tab, LF and CR pass; surrogate code points, U+FFFE,
// U+FFFF and anything above U+10FFFF fail.
bool AllowedInXml(char32_t C) {
  if (C < 0x20) return C == 0x9 || C == 0xA || C == 0xD;
  if (C >= 0xD800 && C <= 0xDFFF) return false;
  return C != 0xFFFE && C != 0xFFFF && C <= 0x10FFFF;
}

}  // namespace

// tfODT and tfXML share one table; any other format gets the empty one.
const TXmlMarkup& MarkupOf(TTemplateFormat Format) {
  switch (Format) {
    case tfDOCX: return DocxMarkup;
    case tfODT:
    case tfXML: return OdtMarkup;
    default: return NoMarkup;
  }
}

// Only ASCII letters are matched without regard to case. A negative From counts as 0, and an empty
// What is found at From when From is within the text, else -1. Example: "W:t" in "<w:T>" from 0
// fails at 0 and matches at 1 (':' equal, 'T' folds to 't'), giving 1.
qsizetype IndexOfAsciiCI(const String& Text, const String& What, qsizetype From) {
  const qsizetype N = Text.size(), M = What.size();
  if (From < 0) From = 0;
  if (M == 0) return From <= N ? From : -1;
  const char16_t* T = reinterpret_cast<const char16_t*>(Text.constData());
  const char16_t* W = reinterpret_cast<const char16_t*>(What.constData());
  const char16_t First = FoldAscii(W[0]);
  // A first character that is no letter is found by the library's fast search.
  const bool Letter = First >= u'a' && First <= u'z';
  for (qsizetype I = From; I + M <= N; ++I) {
    if (!Letter) {
      I = Text.indexOf(QChar(First), I);
      if (I < 0 || I + M > N) return -1;
    } else if (FoldAscii(T[I]) != First) {
      continue;
    }
    // The first character already matched; I + M ≤ N holds here, so T[I + J] stays inside the
    // text.
    qsizetype J = 1;
    while (J < M && FoldAscii(T[I + J]) == FoldAscii(W[J])) ++J;
    if (J == M) return I;
  }
  return -1;
}

// Escapes the five XML specials and turns tab and CR, LF or CRLF into the format's markup, keeping
// the character when that markup is empty. Characters not allowed in XML and lone surrogates are
// dropped. Every other non-ASCII code point becomes its UTF-8 bytes, one QChar each. Example:
// U+00E9 gives 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
String XmlEscapeText(const String& Value, TTemplateFormat Format) {
  const TXmlMarkup& Mk = MarkupOf(Format);
  const QLatin1StringView Tab(Mk.Tab), LineBreak(Mk.LineBreak);
  const char16_t* P = reinterpret_cast<const char16_t*>(Value.constData());
  const qsizetype N = Value.size();
  // Plain ASCII goes over in runs.
  auto Plain = [](char16_t C) {
    return C < 0x80 && C >= 0x20 && C != u'&' && C != u'<' && C != u'>' && C != u'"' && C != u'\'';
  };
  qsizetype First = 0;
  while (First < N && Plain(P[First])) ++First;
  // Nothing needs escaping: the input is returned as it is.
  if (First == N) return Value;
  String Out;
  // Entities and multi-byte characters make the output longer than the input.
  Out.reserve(N + N / 2 + 8);
  Out.append(Value.constData(), First);
  for (qsizetype I = First; I < N; ++I) {
    if (Plain(P[I])) {
      qsizetype E = I + 1;
      while (E < N && Plain(P[E])) ++E;
      Out.append(Value.constData() + I, E - I);
      I = E - 1;
      continue;
    }
    char32_t C = P[I];
    // A pair of surrogates is one code point; a lone surrogate is dropped below.
    if (QChar::isHighSurrogate(C) && I + 1 < N && QChar::isLowSurrogate(P[I + 1])) {
      C = QChar::surrogateToUcs4(char16_t(C), P[I + 1]);
      ++I;
    }
    switch (C) {
      case '&': Out += QLatin1StringView("&amp;"); continue;
      case '<': Out += QLatin1StringView("&lt;"); continue;
      case '>': Out += QLatin1StringView("&gt;"); continue;
      case '"': Out += QLatin1StringView("&quot;"); continue;
      case '\'': Out += QLatin1StringView("&apos;"); continue;
      case '\t':
        if (Tab.isEmpty()) Out += QLatin1Char('\t');
        else Out += Tab;
        continue;
      case '\r':
      case '\n':
        if (LineBreak.isEmpty()) {
          Out += QChar(char16_t(C));
          continue;
        }
        // CRLF counts as one break: the LF is consumed so it does not add a second.
        if (C == '\r' && I + 1 < N && P[I + 1] == u'\n') ++I;
        Out += LineBreak;
        continue;
      default: break;
    }
    // Controls other than tab, CR and LF, unpaired surrogates and the two noncharacters are
    // skipped.
    if (!AllowedInXml(C)) continue;
    // The UTF-8 bytes, one character each.
    if (C < 0x80) {
      Out += QChar(char16_t(C));
    } else if (C < 0x800) {
      const QChar B[2] = {QChar(char16_t(0xC0 | (C >> 6))), QChar(char16_t(0x80 | (C & 0x3F)))};
      Out.append(B, 2);
    } else if (C < 0x10000) {
      const QChar B[3] = {QChar(char16_t(0xE0 | (C >> 12))), QChar(char16_t(0x80 | ((C >> 6) & 0x3F))),
                          QChar(char16_t(0x80 | (C & 0x3F)))};
      Out.append(B, 3);
    } else {
      const QChar B[4] = {QChar(char16_t(0xF0 | (C >> 18))), QChar(char16_t(0x80 | ((C >> 12) & 0x3F))),
                          QChar(char16_t(0x80 | ((C >> 6) & 0x3F))), QChar(char16_t(0x80 | (C & 0x3F)))};
      Out.append(B, 4);
    }
  }
  return Out;
}

// Reverses XmlEscapeText: the five entities become their characters, every other character
// contributes its low 8 bits as one byte, and the bytes are decoded as UTF-8. Any other '&'
// sequence, numeric ones included, passes through as text. Example: the two characters 0xC3 0xA9
// give U+00E9.
String XmlUnescape(const String& Text) {
  // A text of ASCII without entities is its own decoding.
  bool Plain = true;
  for (qsizetype I = 0; Plain && I < Text.size(); ++I) Plain = Text[I].unicode() < 0x80 && Text[I] != QLatin1Char('&');
  // ASCII with no '&' needs neither entity decoding nor UTF-8 reassembly.
  if (Plain) return Text;
  // One pass, so "&amp;lt;" gives "&lt;" and not "<".
  static const struct {
    QLatin1StringView Entity;
    char Char;
  } Entities[] = {{QLatin1StringView("&amp;"), '&'},
                  {QLatin1StringView("&lt;"), '<'},
                  {QLatin1StringView("&gt;"), '>'},
                  {QLatin1StringView("&quot;"), '"'},
                  {QLatin1StringView("&apos;"), '\''}};
  QByteArray Bytes;
  Bytes.reserve(Text.size());
  const qsizetype N = Text.size();
  for (qsizetype I = 0; I < N; ++I) {
    const QChar C = Text[I];
    if (C == QLatin1Char('&')) {
      bool Done = false;
      for (const auto& E : Entities)
        if (QStringView(Text).mid(I, E.Entity.size()) == E.Entity) {
          Bytes += E.Char;
          I += E.Entity.size() - 1;
          Done = true;
          break;
        }
      if (Done) continue;
    }
    // Only the low byte is kept, so the input must be in the one-character-per-byte form.
    Bytes += char(C.unicode() & 0xFF);
  }
  return QString::fromUtf8(Bytes);
}

// The 'X' in Template splits it into an opening text and a closing text, e.g. "<<X>>". Pos is
// 1-based and the search starts at Pos - 1. Example: Text "a<<Name>>b" from Pos 0 gives Tag "Name"
// and Pos 2, and Delete leaves "ab". Without Delete, a call from the returned Pos finds the same
// tag again. Failure sets Pos to 0. A template without 'X' yields an empty Tag.
bool ExtractTag(const String& Template, String& Text, String& Tag, int& Pos, bool Delete) {
  Tag.clear();
  const qsizetype X = Template.indexOf(QLatin1Char('X'));
  const String Before = X < 0 ? Template : Template.left(X);
  const String After = X < 0 ? String() : Template.mid(X + 1);
  const qsizetype Start = IndexOfAsciiCI(Text, Before, Pos < 1 ? 0 : Pos - 1);
  qsizetype End = Start < 0 ? -1 : IndexOfAsciiCI(Text, After, Start + Before.size());
  if (Start < 0 || End < 0) {
    Pos = 0;
    return false;
  }
  Tag = Text.mid(Start + Before.size(), End - Start - Before.size());
  Pos = int(Start + 1);
  if (Delete) Text.remove(Start, End + After.size() - Start);
  return true;
}

}  // namespace vXMLReport

namespace vXMLReport {

namespace {

bool StartsWithAsciiCI(const String& Text, qsizetype At, QLatin1StringView What) {
  if (At < 0 || At + What.size() > Text.size()) return false;
  return QStringView(Text).mid(At, What.size()).compare(What, Qt::CaseInsensitive) == 0;
}

// Does an element named Name (e.g. "<w:bookmarkStart") start at At, its name whole?
bool ElementAt(const String& Text, qsizetype At, QLatin1StringView Name) {
  if (!StartsWithAsciiCI(Text, At, Name)) return false;
  const qsizetype After = At + Name.size();
  if (After >= Text.size()) return false;
  // The name must end at a blank, tab, line break, '/' or '>', so a longer name sharing the prefix
  // is not taken for it.
  const QChar C = Text[After];
  return C == QLatin1Char(' ') || C == QLatin1Char('/') || C == QLatin1Char('>') || C == QLatin1Char('\t') ||
         C == QLatin1Char('\r') || C == QLatin1Char('\n');
}

// End (one past) of the element starting at At: through its "/>", or through its
// end tag; -1 when it cannot be delimited.
qsizetype ElementEnd(const String& Text, qsizetype At, QLatin1StringView Name) {
  const qsizetype Gt = Text.indexOf(QLatin1Char('>'), At);
  if (Gt < 0) return -1;
  // A '/' just before the first '>' means the element closes itself. Otherwise the first matching
  // end tag closes it, and same-named elements nested inside are not counted.
  if (Text[Gt - 1] == QLatin1Char('/')) return Gt + 1;
  const String Close = QLatin1String("</") + QString(Name).mid(1) + QLatin1Char('>');
  const qsizetype E = IndexOfAsciiCI(Text, Close, Gt + 1);
  return E < 0 ? -1 : E + Close.size();
}

const QLatin1StringView BookmarkStart("<w:bookmarkStart");
const QLatin1StringView BookmarkEnd("<w:bookmarkEnd");

}  // namespace

// Rewrites each escaped "<<…>>" tag whose inside holds markup as the markup plus the tag holding
// only its text. Markup met before any text goes in front of the tag, later markup after it.
// Example: "&lt;&lt;Na</w:t></w:r><w:r><w:t>me&gt;&gt;" becomes "&lt;&lt;Name&gt;&gt;" followed by
// the moved run boundary. A blank just outside such a tag becomes a no-break space, written in the
// part's byte form.
void RepairSplitTags(String& Text) {
  const String Open = QStringLiteral("&lt;&lt;"), Close = QStringLiteral("&gt;&gt;");
  const String Nbsp = QString::fromLatin1("\xC2\xA0");
  // One forward pass: Out holds the text before Copied, already repaired.
  String Out;
  qsizetype Copied = 0, Pos = 0;
  bool Changed = false;
  for (;;) {
    const qsizetype Start = Text.indexOf(Open, Pos);
    if (Start < 0) break;
    const qsizetype End = Text.indexOf(Close, Start + Open.size());
    if (End < 0) break;
    const qsizetype OldLen = End + Close.size() - Start;
    const QStringView Inner = QStringView(Text).mid(Start + Open.size(), End - Start - Open.size());
    String Leading, Trailing, Clean;
    bool Took = false;
    qsizetype I = 0;
    while (I < Inner.size()) {
      const qsizetype Lt = Inner.indexOf(QLatin1Char('<'), I);
      const qsizetype Gt = Lt < 0 ? -1 : Inner.indexOf(QLatin1Char('>'), Lt);
      if (Gt < 0) {
        Clean += Inner.mid(I);
        break;
      }
      Clean += Inner.mid(I, Lt - I);
      (Clean.isEmpty() ? Leading : Trailing) += Inner.mid(Lt, Gt + 1 - Lt);
      Took = true;
      I = Gt + 1;
    }
    if (Took) {
      if (!Changed) {
        Out.reserve(Text.size() + 64);
        Changed = true;
      }
      qsizetype S = Start, E = Start + OldLen;
      String Before, After;
      if (S > Copied && Text[S - 1] == QLatin1Char(' ')) {
        --S;
        Before = Nbsp;
      } else if (S == Copied && S > 0 && Out.endsWith(QLatin1Char(' '))) {
        Out.chop(1);
        Before = Nbsp;
      }
      if (E < Text.size() && Text[E] == QLatin1Char(' ')) {
        ++E;
        After = Nbsp;
      }
      Out += QStringView(Text).mid(Copied, S - Copied);
      Out += Before + Leading + Open + Clean + Close + Trailing + After;
      Copied = E;
    }
    // Continues past the tag just handled, or one further when its trailing blank was taken.
    Pos = qMax(Start + OldLen, Copied);
  }
  // No tag held markup: Text stays as it was.
  if (!Changed) return;
  Out += QStringView(Text).mid(Copied);
  Text = Out;
}

// Stage 1 cuts "</w:t></w:r>", the bookmark elements and the next "<w:r><w:t>" or "<w:t>", so
// "<w:t>ab</w:t></w:r><w:bookmarkStart …/><w:bookmarkEnd …/><w:r><w:t>cd" becomes "<w:t>abcd". It
// only does this where the bookmark group contains at least one end. Stage 2 deletes whatever
// bookmark elements remain.
void RemoveBookmarks(String& Text) {
  const QLatin1StringView RunEnd("</w:t></w:r>"), TextStart("<w:t>");
  // 1. Bookmarks alone between two runs: the runs are joined, in one forward pass
  //    that ends at the first bookmark standing anywhere else.
  {
    String Joined;
    qsizetype Copied = 0, From = 0;
    for (;;) {
      const qsizetype S = IndexOfAsciiCI(Text, BookmarkStart, From);
      // The bookmark must sit right after a run end that has not already been consumed by an
      // earlier join.
      if (S < 0 || S - RunEnd.size() < Copied || !StartsWithAsciiCI(Text, S - RunEnd.size(), RunEnd)) break;
      qsizetype P = S;
      bool SawEnd = false;
      while (ElementAt(Text, P, BookmarkStart) || ElementAt(Text, P, BookmarkEnd)) {
        const bool IsEnd = ElementAt(Text, P, BookmarkEnd);
        const qsizetype E = ElementEnd(Text, P, IsEnd ? BookmarkEnd : BookmarkStart);
        if (E < 0) break;
        SawEnd = SawEnd || IsEnd;
        P = E;
      }
      // Between the bookmarks and the next text only the start of the next run.
      const bool Next = SawEnd && (StartsWithAsciiCI(Text, P, TextStart) ||
                                   StartsWithAsciiCI(Text, P, QLatin1StringView("<w:r><w:t>")));
      if (!Next) break;
      const qsizetype T = IndexOfAsciiCI(Text, TextStart, P);
      Joined += QStringView(Text).mid(Copied, S - RunEnd.size() - Copied);
      // From resumes after the next run's text start, so joins never overlap.
      Copied = From = T + TextStart.size();
    }
    if (Copied > 0) {
      Joined += QStringView(Text).mid(Copied);
      Text = Joined;
    }
  }
  // 2. Every other bookmark element, in one forward pass.
  String Out;
  Out.reserve(Text.size());
  qsizetype Copied = 0, P = 0;
  for (;;) {
    const qsizetype Lt = Text.indexOf(QLatin1StringView("<w:bookmark"), P, Qt::CaseInsensitive);
    if (Lt < 0) break;
    const bool IsStart = ElementAt(Text, Lt, BookmarkStart), IsEnd = ElementAt(Text, Lt, BookmarkEnd);
    const qsizetype E = IsStart || IsEnd ? ElementEnd(Text, Lt, IsEnd ? BookmarkEnd : BookmarkStart) : -1;
    if (E < 0) {
      // Kept: the element either does not have one of the two bookmark names, or cannot be
      // delimited.
      P = Lt + 1;  // not a bookmark element, or one that cannot be delimited: kept
      continue;
    }
    Out += QStringView(Text).mid(Copied, Lt - Copied);
    Copied = P = E;
  }
  Out += QStringView(Text).mid(Copied);
  // 3. Empty run boundaries.
  Out.replace(QLatin1StringView("</w:t></w:r><w:r><w:t>"), QString());
  Text = Out;
}

}  // namespace vXMLReport

namespace vXMLReport {

// A trailing '>' in Start is dropped, so "<w:tbl>" also finds "<w:tbl …>" but not "<w:tblPr>". The
// match is case-sensitive, unlike ElementAt.
qsizetype FindElementStart(const String& Text, const String& Start, qsizetype From) {
  const String Name = Start.endsWith(QLatin1Char('>')) ? Start.chopped(1) : Start;
  for (qsizetype P = Text.indexOf(Name, From); P >= 0; P = Text.indexOf(Name, P + 1)) {
    const qsizetype After = P + Name.size();
    if (After < Text.size() && (Text[After] == QLatin1Char('>') || Text[After] == QLatin1Char(' ') ||
                                Text[After] == QLatin1Char('/')))
      return P;
  }
  return -1;
}

namespace {

// Does the element whose start markup is Start begin exactly at At (whole name)?
bool ElementStartsAt(const String& Text, const String& Start, qsizetype At) {
  const String Name = Start.endsWith(QLatin1Char('>')) ? Start.chopped(1) : Start;
  if (At < 0 || QStringView(Text).mid(At, Name.size()) != Name) return false;
  const qsizetype After = At + Name.size();
  return After < Text.size() &&
         (Text[After] == QLatin1Char('>') || Text[After] == QLatin1Char(' ') || Text[After] == QLatin1Char('/'));
}

// One past the end of the table starting at At (nested tables counted); -1 when open.
// Each start and end is found once, so a table costs the length it spans.
qsizetype TableEndAfter(const String& Text, const String& Start, const String& End, qsizetype At) {
  // Depth counts starts met before each end. Example: "<w:tbl>A<w:tbl>B</w:tbl>C</w:tbl>" from 0
  // goes to depth 1, then 2, then 1, and reaches 0 at the second end, which is returned past its
  // length.
  int Depth = 0;
  qsizetype P = At;
  qsizetype S = FindElementStart(Text, Start, P);
  for (;;) {
    const qsizetype E = Text.indexOf(End, P);
    if (E < 0) return -1;
    if (S >= 0 && S < E) {
      ++Depth;
      P = S + 1;
      S = FindElementStart(Text, Start, P);
    } else {
      if (--Depth == 0) return E + End.size();
      P = E + End.size();
    }
  }
}

// One past a run of elements named Name (e.g. "<w:tblPr") at At, each "/>"-closed or
// with its end tag; At when none is there.
qsizetype SkipElements(const String& Text, qsizetype At, QLatin1StringView Name) {
  // The loop stops at an element it cannot delimit, so the result never passes an unclosed
  // element.
  while (ElementAt(Text, At, Name)) {
    const qsizetype E = ElementEnd(Text, At, Name);
    if (E < 0) break;
    At = E;
  }
  return At;
}

}  // namespace

// First, empty paragraphs (the empty start followed directly by the paragraph end) are removed
// everywhere. Then a paragraph with properties is removed when RunStart and ParagraphEnd follow
// its properties end directly. Tables are copied whole, so paragraphs inside them stay. An
// unclosed table or a missing properties end stops the scan, and the rest is kept.
void RemoveEmptyParagraphs(String& Text, TTemplateFormat Format) {
  const TXmlMarkup& Mk = MarkupOf(Format);
  if (*Mk.EmptyParagraphStart)
    Text.replace(QLatin1String(Mk.EmptyParagraphStart) + QLatin1String(Mk.ParagraphEnd), QString());
  if (!*Mk.ParagraphWithPropertiesStart) return;
  const String ParaStart = QLatin1String(Mk.ParagraphWithPropertiesStart);
  const String PropsEnd = QLatin1String(Mk.EndOfParagraphProperties);
  const String Empty = QLatin1String(Mk.RunStart) + QLatin1String(Mk.ParagraphEnd);
  const String TblStart = QLatin1String(Mk.TableStart), TblEnd = QLatin1String(Mk.TableEnd);
  // The text is compacted in place: what is kept moves down over what goes, so a
  // long part is never held twice.
  QChar* Data = Text.data();
  qsizetype W = 0;  // the end of what is kept
  // The ranges can overlap, hence memmove. W never passes From, because no more is kept than has
  // been read. Data comes from a single detach and stays valid, since nothing reallocates before
  // truncate.
  auto Keep = [&](qsizetype From, qsizetype To) {
    if (To <= From) return;
    if (W != From) std::memmove(Data + W, Data + From, size_t(To - From) * sizeof(QChar));
    W += To - From;
  };
  qsizetype P = 0;
  // The next paragraph and table starts from P, each sought again only once P passed it.
  qsizetype Tbl = FindElementStart(Text, TblStart, 0);
  qsizetype Para = Text.indexOf(ParaStart, 0);
  for (;;) {
    if (Para >= 0 && Para < P) Para = Text.indexOf(ParaStart, P);
    if (Tbl >= 0 && Tbl < P) Tbl = FindElementStart(Text, TblStart, P);
    if (Para < 0) break;
    // The table starts before the next paragraph, so it is copied through its matching end.
    if (Tbl >= 0 && Tbl < Para) {
      const qsizetype E = TableEndAfter(Text, TblStart, TblEnd, Tbl);
      if (E < 0) break;
      Keep(P, E);
      P = E;
      continue;
    }
    const qsizetype Props = Text.indexOf(PropsEnd, Para + ParaStart.size());
    if (Props < 0) break;
    const qsizetype AfterProps = Props + PropsEnd.size();
    Keep(P, Para);
    // The paragraph is empty: nothing from Para through its end is kept.
    if (QStringView(Text).mid(AfterProps, Empty.size()) == Empty) {
      P = AfterProps + Empty.size();
    } else {
      // Only the start through the properties is kept here; the rest of the paragraph goes with
      // the next Keep.
      Keep(Para, AfterProps);
      P = AfterProps;
    }
  }
  Keep(P, Text.size());
  Text.truncate(W);
}

// Where one table's end meets the next table's start, both are cut. For DOCX the second table's
// leading tblPr and tblGrid elements are cut too; for ODT its column definitions are. The second
// table's rows then continue the first. Second is where the second table's start markup begins.
void JoinTouchingTables(String& Text, TTemplateFormat Format) {
  const TXmlMarkup& Mk = MarkupOf(Format);
  if (!*Mk.TouchingTables) return;
  const String Touch = QLatin1String(Mk.TouchingTables);
  const String TblEnd = QLatin1String(Mk.TableEnd);
  String Out;
  Out.reserve(Text.size());
  qsizetype P = 0;
  for (;;) {
    const qsizetype T = Text.indexOf(Touch, P);
    if (T < 0) break;
    const qsizetype Second = T + TblEnd.size();
    qsizetype Cut = -1;  // end of what goes with the join
    if (Format == tfDOCX) {
      qsizetype Q = Second + QLatin1String("<w:tbl>").size();
      Q = SkipElements(Text, Q, QLatin1StringView("<w:tblPr"));
      Cut = SkipElements(Text, Q, QLatin1StringView("<w:tblGrid"));
    } else if (ElementStartsAt(Text, QStringLiteral("<table:table"), Second)) {
      const qsizetype Gt = Text.indexOf(QLatin1Char('>'), Second);
      if (Gt >= 0 && Text[Gt - 1] != QLatin1Char('/')) {
        qsizetype Q = SkipElements(Text, Gt + 1, QLatin1StringView("<table:table-columns"));
        Q = SkipElements(Text, Q, QLatin1StringView("<table:table-column"));
        // Only an ODT table that opens with column elements is joined.
        if (Q > Gt + 1) Cut = Q;
      }
    }
    // Nothing to cut: text through the first table's end is kept, and the search resumes at the
    // second table, which may itself touch a third.
    if (Cut < 0) {
      Out += QStringView(Text).mid(P, Second - P);
      P = Second;
      continue;
    }
    Out += QStringView(Text).mid(P, T - P);
    P = Cut;
  }
  Out += QStringView(Text).mid(P);
  Text = Out;
}

}  // namespace vXMLReport

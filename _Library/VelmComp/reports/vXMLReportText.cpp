#include "vXMLReportText.h"

namespace vXMLReport {

namespace {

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

const TXmlMarkup NoMarkup = {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""};

inline char16_t FoldAscii(char16_t C) { return C >= u'A' && C <= u'Z' ? char16_t(C + 32) : C; }

bool AllowedInXml(char32_t C) {
  if (C < 0x20) return C == 0x9 || C == 0xA || C == 0xD;
  if (C >= 0xD800 && C <= 0xDFFF) return false;
  return C != 0xFFFE && C != 0xFFFF && C <= 0x10FFFF;
}

}  // namespace

const TXmlMarkup& MarkupOf(TTemplateFormat Format) {
  switch (Format) {
    case tfDOCX: return DocxMarkup;
    case tfODT:
    case tfXML: return OdtMarkup;
    default: return NoMarkup;
  }
}

qsizetype IndexOfAsciiCI(const String& Text, const String& What, qsizetype From) {
  const qsizetype N = Text.size(), M = What.size();
  if (From < 0) From = 0;
  if (M == 0) return From <= N ? From : -1;
  const char16_t* T = reinterpret_cast<const char16_t*>(Text.constData());
  const char16_t* W = reinterpret_cast<const char16_t*>(What.constData());
  const char16_t First = FoldAscii(W[0]);
  for (qsizetype I = From; I + M <= N; ++I) {
    if (FoldAscii(T[I]) != First) continue;
    qsizetype J = 1;
    while (J < M && FoldAscii(T[I + J]) == FoldAscii(W[J])) ++J;
    if (J == M) return I;
  }
  return -1;
}

String XmlEscapeText(const String& Value, TTemplateFormat Format) {
  const TXmlMarkup& Mk = MarkupOf(Format);
  const QLatin1StringView Tab(Mk.Tab), LineBreak(Mk.LineBreak);
  String Out;
  Out.reserve(Value.size() + Value.size() / 8);
  // Code points; a lone surrogate stays a surrogate and is dropped below.
  QList<char32_t> Code;
  Code.reserve(Value.size());
  for (qsizetype I = 0; I < Value.size(); ++I) {
    const char16_t U = Value[I].unicode();
    if (QChar::isHighSurrogate(U) && I + 1 < Value.size() && QChar::isLowSurrogate(Value[I + 1].unicode())) {
      Code.append(QChar::surrogateToUcs4(U, Value[I + 1].unicode()));
      ++I;
    } else {
      Code.append(U);
    }
  }
  const qsizetype N = Code.size();
  for (qsizetype I = 0; I < N; ++I) {
    const char32_t C = Code[I];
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
        if (C == '\r' && I + 1 < N && Code[I + 1] == '\n') ++I;
        Out += LineBreak;
        continue;
      default: break;
    }
    if (!AllowedInXml(C)) continue;
    char32_t One[1] = {C};
    Out += QString::fromLatin1(QString::fromUcs4(One, 1).toUtf8());
  }
  return Out;
}

String XmlUnescape(const String& Text) {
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
    Bytes += char(C.unicode() & 0xFF);
  }
  return QString::fromUtf8(Bytes);
}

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

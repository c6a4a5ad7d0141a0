// Run formatting of DOCX parts: inline format codes of RTF memos, marker pairs,
// FormatText and ReplaceText, and exponents written as superscripts.
#include "vXMLReport.h"

#include "SysUtils.h"

#include <QRegularExpression>

namespace vXMLReport {

namespace {

// Past this many applications a stage stops applying (and removes what is left).
constexpr int MaxApplications = 100000;

const QLatin1StringView FormatBegin("\\*format_begin*\\"), FormatEnd("\\*format_end*\\");

String RunStart(const String& Props) {
  if (Props.isEmpty()) return QStringLiteral("</w:t></w:r><w:r><w:t xml:space=\"preserve\">");
  return "</w:t></w:r><w:r><w:rPr>" + Props + "</w:rPr><w:t xml:space=\"preserve\">";
}

// Is a whole element named Name ("<w:r") at At: followed by ">", a blank or "/"?
bool NameAt(const String& Text, qsizetype At, QLatin1StringView Name) {
  if (At < 0 || QStringView(Text).mid(At, Name.size()).compare(Name, Qt::CaseInsensitive) != 0) return false;
  const qsizetype After = At + Name.size();
  return After < Text.size() &&
         (Text[After] == QLatin1Char('>') || Text[After] == QLatin1Char(' ') || Text[After] == QLatin1Char('/'));
}

// The element named Name inside Props through its "/>"; empty when absent.
String ElementIn(const String& Props, QLatin1StringView Name) {
  for (qsizetype P = Props.indexOf(Name, 0, Qt::CaseInsensitive); P >= 0;
       P = Props.indexOf(Name, P + 1, Qt::CaseInsensitive)) {
    if (!NameAt(Props, P, Name)) continue;
    const qsizetype E = Props.indexOf(QLatin1String("/>"), P);
    return E < 0 ? String() : Props.mid(P, E + 2 - P);
  }
  return String();
}

// Is a place inside markup (between a "<" and its ">")? Places are met in rising
// order, and the text is read forward once.
class TMarkupState {
public:
  explicit TMarkupState(const String& Text) : FText(Text) {}
  bool Inside(qsizetype Pos) {
    if (Pos < FRead) {
      const qsizetype Lt = FText.lastIndexOf(QLatin1Char('<'), Pos);
      return Lt >= 0 && FText.lastIndexOf(QLatin1Char('>'), Pos) < Lt;
    }
    const QStringView Stretch = QStringView(FText).mid(FRead, Pos - FRead);
    const qsizetype Lt = Stretch.lastIndexOf(QLatin1Char('<')), Gt = Stretch.lastIndexOf(QLatin1Char('>'));
    if (Lt >= 0) FLastLt = FRead + Lt;
    if (Gt >= 0) FLastGt = FRead + Gt;
    FRead = Pos;
    return FLastLt > FLastGt;
  }

private:
  const String& FText;
  qsizetype FRead = 0, FLastLt = -1, FLastGt = -1;
};

bool WordDelimiter(QChar C) { return QStringLiteral("\\ .,;()[]_?!\"'<>+-*/=").contains(C); }

// Plain text as the part holds it: escaped, one character per UTF-8 byte.
String PartForm(const String& Plain) { return XmlEscapeText(Plain, tfDOCX); }

// A run's font properties: the overrides, else its own.
String FontProps(const TRunInfo& Run, const String& FontOverride, const String& SizeOverride) {
  return (FontOverride.isEmpty() ? Run.RunPrFormatFontName : FontOverride) +
         (SizeOverride.isEmpty() ? Run.RunPrFormatFontSize : SizeOverride);
}

// The run around places met in rising order, as GetRunInfo finds it: the text is
// read forward once (the last run start and run end before the place), and a run
// found once serves every later place inside it, so a pass stays linear however
// many places it meets, inside runs or outside them.
class TRunCache {
public:
  explicit TRunCache(const String& Text) : FText(Text) {}
  const TRunInfo& At(qsizetype Pos) {
    if (Pos < FRead) {  // not in rising order: asked afresh
      FRun = TvXMLReport::GetRunInfo(int(Pos), FText);
      return FRun;
    }
    if (FRun.RunBeginPos >= 0 && Pos > FRun.RunBeginPos && Pos <= FRun.RunEndPos) return FRun;
    // Only the stretch read since the last place is looked at.
    const QStringView Stretch = QStringView(FText).mid(FRead, Pos - FRead);
    for (qsizetype I = Stretch.indexOf(QLatin1Char('<')); I >= 0; I = Stretch.indexOf(QLatin1Char('<'), I + 1)) {
      const qsizetype P = FRead + I;
      if (NameAt(FText, P, QLatin1StringView("<w:r"))) FLastStart = P;
      else if (QStringView(FText).mid(P, 6).compare(QLatin1String("</w:r>"), Qt::CaseInsensitive) == 0) FLastEnd = P;
    }
    FRead = Pos;
    FRun = TRunInfo();
    if (FLastStart < 0 || FLastEnd > FLastStart || FNoEndAfter >= 0) return FRun;
    const qsizetype End = FText.indexOf(QLatin1String("</w:r>"), Pos, Qt::CaseInsensitive);
    if (End < 0) {
      FNoEndAfter = Pos;  // no run ends after here: no later place is inside one
      return FRun;
    }
    FRun = TvXMLReport::GetRunInfo(int(Pos), FText);
    return FRun;
  }

private:
  const String& FText;
  TRunInfo FRun;
  qsizetype FRead = 0, FLastStart = -1, FLastEnd = -1, FNoEndAfter = -1;
};

}  // namespace

TRunInfo TvXMLReport::GetRunInfo(int Pos, const String& Text) {
  TRunInfo Info;
  if (Pos < 0 || Pos > Text.size()) return Info;
  // The run that holds Pos: its start before Pos and no run end between.
  qsizetype Start = -1;
  for (qsizetype P = Text.lastIndexOf(QLatin1String("<w:r"), Pos, Qt::CaseInsensitive); P >= 0;
       P = P == 0 ? -1 : Text.lastIndexOf(QLatin1String("<w:r"), P - 1, Qt::CaseInsensitive))
    if (NameAt(Text, P, QLatin1StringView("<w:r"))) {
      Start = P;
      break;
    }
  if (Start < 0) return Info;
  const qsizetype LastEnd = Text.lastIndexOf(QLatin1String("</w:r>"), Pos, Qt::CaseInsensitive);
  if (LastEnd > Start) return Info;
  const qsizetype End = Text.indexOf(QLatin1String("</w:r>"), Pos, Qt::CaseInsensitive);
  if (End < 0) return Info;
  Info.RunBeginPos = int(Start);
  Info.RunEndPos = int(End + 5);
  Info.RunXML = Text.mid(Start, End + 6 - Start);
  const qsizetype PrS = Info.RunXML.indexOf(QLatin1String("<w:rPr>"), 0, Qt::CaseInsensitive);
  const qsizetype PrE = PrS < 0 ? -1 : Info.RunXML.indexOf(QLatin1String("</w:rPr>"), PrS, Qt::CaseInsensitive);
  if (PrE > PrS) {
    const String Props = Info.RunXML.mid(PrS, PrE - PrS);
    Info.RunPrFormatFontName = ElementIn(Props, QLatin1StringView("<w:rFonts"));
    Info.RunPrFormatFontSize =
        ElementIn(Props, QLatin1StringView("<w:sz")) + ElementIn(Props, QLatin1StringView("<w:szCs"));
  }
  return Info;
}

int TvXMLReport::ApplyFormatToText(String& Text, const String& Start, const String& Stop, const String& Props,
                                   bool All) {
  if (Start.isEmpty()) return 0;
  // One forward pass: Out holds the text before Copied, already changed.
  String Out;
  qsizetype Copied = 0, From = 0;
  int Count = 0;
  TRunCache Runs(Text);
  for (;;) {
    const qsizetype P = Text.indexOf(Start, From);
    if (P < 0) break;
    const TRunInfo Run = Runs.At(P);
    // The stop marker counts inside the same run only.
    qsizetype StopAt = -1;
    if (!Stop.isEmpty() && Run.RunEndPos >= 0) {
      const qsizetype After = P + Start.size();
      const qsizetype S = QStringView(Text).mid(After, Run.RunEndPos - After).indexOf(Stop);
      if (S >= 0) StopAt = After + S;
    }
    // Markers that cannot be applied (no run around them, past the bound) go, their
    // text between stays: no marker text reaches the document.
    const bool Apply = Run.RunBeginPos >= 0 && Count <= MaxApplications;
    qsizetype Blanks = 0;
    while (Apply && P - Blanks - 1 >= qMax(Copied, qsizetype(Run.RunBeginPos)) && Text[P - Blanks - 1] == QLatin1Char(' '))
      ++Blanks;
    Out += QStringView(Text).mid(Copied, P - Blanks - Copied);
    if (Apply) {
      const String Font = FontProps(Run, String(), String());
      if (Blanks > 0) Out += RunStart(Font) + String(Blanks, QLatin1Char(' '));
      Out += RunStart(Props + Font);
      ++Count;
    }
    qsizetype Next = P + Start.size();
    if (StopAt >= 0) {
      Out += QStringView(Text).mid(Next, StopAt - Next);
      if (Apply) Out += RunStart(FontProps(Run, String(), String()));
      Next = StopAt + Stop.size();
    }
    Copied = From = Next;
    if (!All && Apply) break;
  }
  if (Copied == 0) return Count;
  Out += QStringView(Text).mid(Copied);
  Text = Out;
  return Count;
}

void TvXMLReport::ApplyInlineFormatting(String& Text) {
  if (FXMLFormat != tfDOCX) return;
  // 1. Inline blocks of RTF memos: each starts a run with exactly its own codes.
  static const struct {
    const char* Code;
    const char* Prop;
  } Codes[] = {{"\\b", "<w:b/>"},
               {"\\i", "<w:i/>"},
               {"\\ul", "<w:u w:val=\"single\"/>"},
               {"\\uldb", "<w:u w:val=\"double\"/>"},
               {"\\strike", "<w:strike/>"},
               {"\\striked1", "<w:dstrike/>"}};
  if (IndexOfAsciiCI(Text, FormatBegin) >= 0) {
    String Out;
    qsizetype Copied = 0, From = 0;
    int Count = 0;
    TRunCache Runs(Text);
    for (;;) {
      const qsizetype B = IndexOfAsciiCI(Text, FormatBegin, From);
      if (B < 0) break;
      const qsizetype E = IndexOfAsciiCI(Text, FormatEnd, B + FormatBegin.size());
      // A begin without its end: the marker alone goes.
      const qsizetype BlockEnd = E < 0 ? B + FormatBegin.size() : E + FormatEnd.size();
      String Props, Font, Size;
      if (E >= 0)
        for (const String& Raw : Text.mid(B + FormatBegin.size(), E - B - FormatBegin.size()).split(';')) {
          const String Code = Raw.trimmed();
          if (Code.isEmpty()) continue;
          bool Done = false;
          for (int I = 0; I < RtfCustomFormats()->Count() && !Done; ++I)
            if (SameText(RtfCustomFormats()->Names(I).trimmed(), Code)) {
              Props += RtfCustomFormats()->ValueFromIndex(I);
              Done = true;
            }
          for (const auto& C : Codes)
            if (!Done && SameText(Code, C.Code)) {
              Props += C.Prop;
              Done = true;
            }
          bool Ok = false;
          const int N = Code.startsWith(QLatin1String("\\fs"), Qt::CaseInsensitive) ? Code.mid(3).toInt(&Ok) : 0;
          if (!Done && Ok && N > 0) {
            Size = QStringLiteral("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/>").arg(N);
          } else if (!Done && Code.startsWith(QLatin1String("\\font*"), Qt::CaseInsensitive) &&
                     !Code.mid(6).trimmed().isEmpty()) {
            // The name is in the part's escaped form already.
            Font = QStringLiteral("<w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:cs=\"%1\"/>")
                       .arg(String(Code.mid(6).trimmed()).replace(QLatin1Char('"'), QLatin1String("&quot;")));
          }
        }
      const TRunInfo& Run = Runs.At(B);
      const bool Apply = E >= 0 && Run.RunBeginPos >= 0 && Count <= MaxApplications;
      qsizetype Blanks = 0;
      while (Apply && B - Blanks - 1 >= qMax(Copied, qsizetype(Run.RunBeginPos)) &&
             Text[B - Blanks - 1] == QLatin1Char(' '))
        ++Blanks;
      Out += QStringView(Text).mid(Copied, B - Blanks - Copied);
      if (Apply) {
        const String F = FontProps(Run, Font, Size);
        if (Blanks > 0) Out += RunStart(FontProps(Run, String(), String())) + String(Blanks, QLatin1Char(' '));
        Out += RunStart(Props + F);
        ++Count;
      }
      Copied = From = BlockEnd;
    }
    Out += QStringView(Text).mid(Copied);
    Text = Out;
  }
  // 2. Marker pairs.
  for (int I = 0; I < InlineFormatting()->Count(); ++I) {
    const QStringList Parts = InlineFormatting()->Strings(I).split(QLatin1Char('\t'));
    if (Parts.size() < 3 || Parts[2].isEmpty() || Parts[0].isEmpty()) continue;
    ApplyFormatToText(Text, PartForm(Parts[0]), PartForm(Parts[1]), Parts[2], true);
  }
}

void TvXMLReport::FormatText(const String& TextToFormat, TXMLTextFormats FormatTypes, bool WholeWordOnly,
                             const String& SeekFrom, const String& SeekTo) {
  SeekInfo = TSeekInfo();
  SeekInfo.Action = 1;
  SeekInfo.OldText = TextToFormat;
  if (FormatTypes.Contains(frmBold)) SeekInfo.SetFrmStart += "<w:b/>";
  if (FormatTypes.Contains(frmItalic)) SeekInfo.SetFrmStart += "<w:i/>";
  if (FormatTypes.Contains(frmUnderline)) SeekInfo.SetFrmStart += "<w:u w:val=\"single\"/>";
  SeekInfo.WholeWord = WholeWordOnly;
  SeekInfo.SeekFrom = SeekFrom;
  SeekInfo.SeekTo = SeekTo;
  ApplyFormatRequest(FRepStr);
}

void TvXMLReport::ReplaceText(const String& OldText, const String& NewText, bool WholeWordOnly,
                              const String& SeekFrom, const String& SeekTo) {
  SeekInfo = TSeekInfo();
  SeekInfo.Action = 2;
  SeekInfo.OldText = OldText;
  SeekInfo.NewText = NewText;
  SeekInfo.WholeWord = WholeWordOnly;
  SeekInfo.SeekFrom = SeekFrom;
  SeekInfo.SeekTo = SeekTo;
  ApplyFormatRequest(FRepStr);
}

void TvXMLReport::ApplyFormatRequest(String& Text) {
  if (FXMLFormat != tfDOCX || SeekInfo.OldText.isEmpty()) return;
  const String Old = PartForm(SeekInfo.OldText);
  qsizetype RangeStart = 0, RangeEnd = Text.size();
  if (!SeekInfo.SeekFrom.isEmpty()) RangeStart = qMax<qsizetype>(0, IndexOfAsciiCI(Text, PartForm(SeekInfo.SeekFrom)));
  if (!SeekInfo.SeekTo.isEmpty()) {
    const qsizetype To = IndexOfAsciiCI(Text, PartForm(SeekInfo.SeekTo), RangeStart);
    if (To >= 0) RangeEnd = To;
  }
  // The new text: plain text in the part's form, its markers turned into runs.
  String New = PartForm(SeekInfo.NewText);
  for (const auto& [Marker, Prop] : {std::pair<const char*, const char*>{"\\^", "<w:vertAlign w:val=\"superscript\"/>"},
                                     std::pair<const char*, const char*>{"\\_", "<w:vertAlign w:val=\"subscript\"/>"}}) {
    const qsizetype M = New.indexOf(QLatin1String(Marker));
    if (M < 0) continue;
    New.replace(M, 2, RunStart(QLatin1String(Prop)));
    const qsizetype Back = New.indexOf(QLatin1String("\\="), M);
    if (Back >= 0) New.replace(Back, 2, RunStart(String()));
    else New += RunStart(String());
  }
  String Out;
  qsizetype Copied = 0, From = RangeStart;
  int Count = 0;
  TRunCache Runs(Text);
  TMarkupState Markup(Text);
  for (;;) {
    const qsizetype P = IndexOfAsciiCI(Text, Old, From);
    if (P < 0 || P + Old.size() > RangeEnd || Count > MaxApplications) break;
    From = P + Old.size();
    // Occurrences inside markup (the "t" of "<w:t>") are not text.
    if (Markup.Inside(P)) continue;
    if (SeekInfo.WholeWord && ((P > 0 && !WordDelimiter(Text[P - 1])) ||
                               (P + Old.size() < Text.size() && !WordDelimiter(Text[P + Old.size()]))))
      continue;
    const TRunInfo& Run = Runs.At(P);
    if (Run.RunBeginPos < 0) continue;  // text outside runs stays
    qsizetype Blanks = 0;
    while (P - Blanks - 1 >= qMax(Copied, qsizetype(Run.RunBeginPos)) && Text[P - Blanks - 1] == QLatin1Char(' '))
      ++Blanks;
    Out += QStringView(Text).mid(Copied, P - Blanks - Copied);
    const String F = FontProps(Run, String(), String());
    if (SeekInfo.Action == 1) {
      if (Blanks > 0) Out += RunStart(F) + String(Blanks, QLatin1Char(' '));
      Out += RunStart(F + SeekInfo.SetFrmStart) + Text.mid(P, Old.size()) +
             RunStart(F + SeekInfo.SetFrmStop);
    } else {
      Out += String(Blanks, QLatin1Char(' ')) + New;
    }
    Copied = From;
    ++Count;
  }
  if (Copied == 0) return;
  Out += QStringView(Text).mid(Copied);
  Text = Out;
}

// ---- exponents and memo codes ---------------------------------------------------------------

String TvXMLReport::NumberValue(const String& Text) const {
  if (FXMLFormat != tfDOCX || !ConvertScientificFormat) return Text;
  // Only a real exponent: "E", a sign and digits ("0.00 EUR" stays as it is).
  static const QRegularExpression Exp(QStringLiteral("^(.*)E([+-])(\\d+)$"));
  const QRegularExpressionMatch M = Exp.match(Text);
  if (!M.hasMatch()) return Text;
  String Digits = M.captured(3);
  while (Digits.size() >= 2 && Digits.startsWith(QLatin1Char('0'))) Digits.remove(0, 1);
  const String Sign = M.captured(2) == "-" ? String("-") : String();
  return M.captured(1) + " x 10" +
         MarkupToken(RunStart("<w:vertAlign w:val=\"superscript\"/>") + Sign + Digits + RunStart(String()));
}

QStringList TvXMLReport::MemoFormatCodes() const {
  if (FXMLFormat != tfDOCX) return {};
  static const char* const Asked[][2] = {{"\\f#", ""},          {"\\fs#", ""},           {"\\b", "\\b0"},
                                         {"\\i", "\\i0"},       {"\\ul", "\\ulnone"},    {"\\uldb", "\\ulnone"},
                                         {"\\strike", "\\strikenone"}, {"\\striked1", "\\strikenone"}};
  QStringList Out;
  for (int I = 0; I < 8; ++I)
    if (RtfSupportedFormats.Contains(TRtfSupportedFormat(I))) {
      Out << QLatin1String(Asked[I][0]);
      if (*Asked[I][1]) Out << QLatin1String(Asked[I][1]);
    }
  for (int I = 0; I < RtfCustomFormats()->Count(); ++I) Out << RtfCustomFormats()->Names(I).trimmed();
  Out.removeDuplicates();
  return Out;
}

}  // namespace vXMLReport

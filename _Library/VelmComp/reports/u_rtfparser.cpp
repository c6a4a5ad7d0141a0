#include "u_rtfparser.h"

#include "Encoding.h"
#include "SysUtils.h"
#include "vtool.h"

namespace {

int HexDigit(QChar C) {
  const ushort U = C.unicode();
  if (U >= '0' && U <= '9') return U - '0';
  if (U >= 'a' && U <= 'f') return U - 'a' + 10;
  if (U >= 'A' && U <= 'F') return U - 'A' + 10;
  return -1;
}

bool IsDigit(const String& S, int I) { return I < S.size() && S[I] >= '0' && S[I] <= '9'; }

// The integer of "\uN" or "\ucN" that starts at I (an optional minus, then up to
// nine digits; further digits are passed over); I moves past it.
int ReadNumber(const String& S, int& I) {
  bool Negative = false;
  if (I < S.size() && S[I] == '-') {
    Negative = true;
    ++I;
  }
  int N = 0, Digits = 0;
  for (; IsDigit(S, I); ++I)
    if (++Digits <= 9) N = N * 10 + (S[I].unicode() - '0');
  return Negative ? -N : N;
}

}  // namespace

TvRTFParser::TvRTFParser(TComponent* AOwner)
    : TComponent(AOwner),
      FRtfElements(std::make_unique<TStringList>()),
      FFontTable(std::make_unique<TStringList>()),
      TempTags(std::make_unique<TStringList>()) {}

TvRTFParser::~TvRTFParser() = default;

TStrings* TvRTFParser::RtfElements() const { return FRtfElements.get(); }
TStrings* TvRTFParser::FontTable() const { return FFontTable.get(); }

bool TvRTFParser::IsRtfFormat() const { return FRtfContent.startsWith("{\\rtf1", Qt::CaseInsensitive); }

void TvRTFParser::ParseRtfContent(TStrings* SupportedTags) {
  FRtfElements->Clear();
  if (!IsRtfFormat()) return;
  SplitRtfElements(FRtfContent.mid(6));
  FilterRtfElements(SupportedTags);
}

void TvRTFParser::FlushResStr() {
  if (!ResStr.isEmpty()) TempTags->Add(ResStr);
  ResStr.clear();
}

bool TvRTFParser::EndActiveTag() {
  const bool WasActive = IsTagActive;
  if (WasActive) {
    FlushResStr();
    IsTagActive = false;
  }
  return WasActive;
}

void TvRTFParser::SplitRtfElements(const String& S) {
  TempTags->Clear();
  ResStr.clear();
  IsTagActive = false;
  int Depth = 0;
  int UnicodeSkip = 1;  // fallback characters after "\uN", as the last "\ucN" says
  const int N = S.size();
  int I = 0;
  while (I < N) {
    Ch1 = S[I];
    Ch2 = I + 1 < N ? S[I + 1] : QChar(' ');
    if (Ch1 == '{') {
      // A group is an element of its own: what was collected before it is ended.
      if (Depth == 0 && !EndActiveTag()) FlushResStr();
      AppendCh1();
      ++Depth;
      ++I;
    } else if (Ch1 == '}') {
      --Depth;
      if (Depth < 0) {
        FlushResStr();
        return;
      }
      AppendCh1();
      if (Depth == 0) {
        FlushResStr();
        IsTagActive = false;
      }
      ++I;
    } else if (Ch1 == '\\' && Depth > 0) {
      AppendCh1();
      ++I;
    } else if (Ch1 == '\\' && Ch2 == '\'') {
      // "\'hh": a byte of the legacy code page; an invalid pair or 00 adds nothing.
      EndActiveTag();
      const int Hi = I + 2 < N ? HexDigit(S[I + 2]) : -1;
      const int Lo = I + 3 < N ? HexDigit(S[I + 3]) : -1;
      const int Value = Hi < 0 || Lo < 0 ? 0 : Hi * 16 + Lo;
      if (Value >= 1) ResStr += TEncoding::ANSI()->GetString(QByteArray(1, char(Value)));
      I += 4;
    } else if (Ch1 == '\\' && (Ch2 == '\\' || Ch2 == '{' || Ch2 == '}')) {
      // An escaped literal; a text element never begins with a backslash or a brace.
      EndActiveTag();
      if (ResStr.isEmpty()) ResStr += ' ';
      ResStr += Ch2;
      I += 2;
    } else if (Ch1 == '\\' && Ch2 == 'u' && (IsDigit(S, I + 2) || (I + 2 < N && S[I + 2] == '-' && IsDigit(S, I + 3)))) {
      // "\uN": a UTF-16 unit (negative values count from 65536), followed by its
      // fallback for readers without Unicode, which is passed over.
      EndActiveTag();
      I += 2;
      const int Code = ReadNumber(S, I);
      const ushort Unit = ushort(Code < 0 ? Code + 65536 : Code);
      if (Unit != 0) ResStr += QChar(Unit);
      if (I < N && S[I] == ' ') ++I;
      for (int Skip = UnicodeSkip; Skip > 0 && I < N; --Skip) {
        if (S[I] == '\\' && I + 1 < N && S[I + 1] == '\'')
          I += 4;
        else if (S[I] == '\\' || S[I] == '{' || S[I] == '}')
          break;
        else
          ++I;
      }
    } else if (Ch1 == '\\') {
      // A control word begins.
      FlushResStr();
      ResStr = "\\";
      IsTagActive = true;
      if (Ch2 == 'u' && I + 2 < N && S[I + 2] == 'c' && IsDigit(S, I + 3)) {
        int J = I + 3;
        UnicodeSkip = qMax(0, ReadNumber(S, J));
      }
      ++I;
    } else if (Ch1 == '\r' || Ch1 == '\n') {
      if (Depth == 0) EndActiveTag();
      ++I;
    } else if (Ch1 == ' ') {
      if (Depth > 0 || !EndActiveTag()) AppendCh1();
      ++I;
    } else {
      AppendCh1();
      ++I;
    }
  }
  // Without the closing brace the last collected element is dropped.
  ResStr.clear();
}

bool TvRTFParser::MatchSupportedTag(TStrings* SupportedTags, const String& Item) const {
  if (!SupportedTags) return false;
  for (int K = 0; K < SupportedTags->Count(); ++K) {
    const String P = SupportedTags->Strings(K);
    if (P.isEmpty()) continue;
    const String Prefix = P.left(P.size() - 1);
    if (P.endsWith('*')) {
      if (Item.startsWith(Prefix, Qt::CaseInsensitive)) return true;
      continue;
    }
    if (P.endsWith('#') && Item.startsWith(Prefix, Qt::CaseInsensitive)) {
      const String Rest = Item.mid(Prefix.size(), 255);
      int Value = 0;
      if (!Rest.isEmpty() && TryStrToInt(Rest, Value) && Value >= 0) return true;
      continue;
    }
    if (SameText(Item, P)) return true;
  }
  return false;
}

void TvRTFParser::FilterRtfElements(TStrings* SupportedTags) {
  // Groups of a right-to-left run are opened: their control words count as top level.
  const QStringList Split = TempTags->ToStringList();
  for (const String& E : Split) {
    if (E.startsWith("{\\rtlch", Qt::CaseInsensitive)) {
      SplitRtfElements(E.mid(1));
      FRtfElements->AddStrings(TempTags.get());
    } else {
      FRtfElements->Add(E);
    }
  }

  const QStringList Elements = FRtfElements->ToStringList();
  TempTags->Clear();
  ResStr.clear();
  for (const String& E : Elements) {
    if (E.isEmpty()) continue;
    if (E[0] != '\\' && E[0] != '{') {
      ResStr += E;
    } else if (E.contains("{\\fonttbl", Qt::CaseInsensitive)) {
      ParseFontTable(E);
    } else if (!SupportedTags || MatchSupportedTag(SupportedTags, E)) {
      FlushResStr();
      TempTags->Add(E);
    }
  }
  FlushResStr();
  FRtfElements->Assign(TempTags.get());
}

void TvRTFParser::ParseFontTable(const String& Item) {
  String S = GetToken(Item.trimmed(), "{\\fonttbl", 2);
  S = ReplaceBetween("{\\*\\", "}", " ", S, true, true);
  while (!S.isEmpty()) {
    CutToken(S, "{\\");
    const String Entry = CutToken(S, "}");
    // The key ends at the next control word or at the blank before the name
    // ("{\f0 Arial;}" as well as "{\f0\fswiss Arial;}").
    int KeyEnd = 0;
    while (KeyEnd < Entry.size() && Entry[KeyEnd] != '\\' && Entry[KeyEnd] != ' ') ++KeyEnd;
    const String Key = Entry.left(KeyEnd).trimmed();
    String Name = Entry.mid(Entry.lastIndexOf('\\') + 1);
    const int Blank = Name.indexOf(' ');
    Name = Blank < 0 ? String() : Name.mid(Blank + 1);
    Name = GetToken(Name, ";", 1).trimmed();
    if (!Key.isEmpty() && !Name.isEmpty()) FFontTable->SetValues(Key, Name);
  }
}

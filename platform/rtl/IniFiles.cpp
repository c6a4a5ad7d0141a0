/*
 * Keeps ini text in memory as sections of entries and turns typed values into text and back.
 * TMemIniFile reads the file with ReadTextFile, splits it into lines, and ParseLines builds
 * sections whose keys are found through hash tables of case-folded names. Each write or delete
 * edits the entries and calls Modified, where TIniFile writes the file. UpdateFile renders the
 * content with GetStrings and replaces the file through WriteFileAtomic. The typed reads all go
 * through ReadString, trying the invariant text form before the user's locale form.
 */
#include "IniFiles.h"

#include "SysUtils.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

// Every section and key lookup goes through this fold, so "Key" and "KEY" find the same entry.
String Fold(const String& S) { return S.toCaseFolded(); }

// Ini text forms are ASCII; blanks around them are ignored.
bool ParseInvariantDateTime(const String& Text, TDateTime& Value) {
  // A date with an optional time after a blank or "T": "2024-03-01", "2024-03-01 13:45",
  // "2024-03-01T13:45:00.5".
  static const QRegularExpression DateRe(QStringLiteral(
      R"(^(\d{1,4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3}))?)?)?$)"));
  static const QRegularExpression TimeRe(QStringLiteral(R"(^(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3}))?)?$)"));
  const String S = Text.trimmed();
  auto Num = [](const QRegularExpressionMatch& M, int I) { return Word(M.captured(I).toUInt()); };
  auto Ms = [](const QRegularExpressionMatch& M, int I) {
    const String Z = M.captured(I);
    // The fraction is padded on the right to three digits, so ".5" is 500 ms and ".05" is 50 ms.
    return Z.isEmpty() ? Word(0) : Word(String(Z).leftJustified(3, u'0').toUInt());
  };
  QRegularExpressionMatch M = DateRe.match(S);
  if (M.hasMatch()) {
    TDateTime D = 0, T = 0;
    if (!TryEncodeDate(Num(M, 1), Num(M, 2), Num(M, 3), D)) return false;
    // Without a time part the time stays 0; missing seconds capture as empty text, which Num reads
    // as 0.
    if (M.lastCapturedIndex() >= 4 && !M.captured(4).isEmpty() &&
        !TryEncodeTime(Num(M, 4), Num(M, 5), Num(M, 6), Ms(M, 7), T))
      return false;
    // Before day 0 the time is taken away rather than added, so day -1 with 06:00 (0.25) gives
    // -1.25.
    Value = D >= 0 ? D + T : D - T;
    return true;
  }
  M = TimeRe.match(S);
  if (M.hasMatch()) {
    TDateTime T = 0;
    // A time alone is a value on day 0.
    if (!TryEncodeTime(Num(M, 1), Num(M, 2), Num(M, 3), Ms(M, 4), T)) return false;
    Value = T;
    return true;
  }
  return false;
}

// Ini lines: trimmed; empty lines skipped; ";" starts a comment; "[name]" a
// section; other lines are "key=value" (a line without "=" is a key with an
// empty value).
struct TParsedLine {
  // Section holds the name in A, Pair the key in A and value in B, Comment the whole trimmed line
  // in A.
  enum { Blank, Comment, Section, Pair } Kind;
  String A, B;
};

TParsedLine ParseLine(const String& Line) {
  const String S = Trim(Line);
  if (S.isEmpty()) return {TParsedLine::Blank, {}, {}};
  if (S.at(0) == u';') return {TParsedLine::Comment, S, {}};
  // "[ name ]" gives section "name"; "[]" gives a section with an empty name.
  if (S.at(0) == u'[' && S.at(S.size() - 1) == u']' && S.size() >= 2)
    return {TParsedLine::Section, Trim(S.mid(1, S.size() - 2)), {}};
  const qsizetype Eq = S.indexOf(u'=');
  if (Eq < 0) return {TParsedLine::Pair, S, {}};
  // Split at the first "=", so "a = b=c" is key "a" with value "b=c".
  return {TParsedLine::Pair, Trim(S.left(Eq)), TrimLeft(S.mid(Eq + 1))};
}

}  // namespace

// ---- THashedStringList -----------------------------------------------------

void THashedStringList::Changed() {
  // Any change drops both tables; the next IndexOf or IndexOfName rebuilds the one it needs.
  Invalidate();
  TStringList::Changed();
}

void THashedStringList::SetUpdateState(bool Updating) {
  Invalidate();
  TStringList::SetUpdateState(Updating);
}

int THashedStringList::IndexOf(const String& S) const {
  // A sorted list keeps the base lookup and never builds the table.
  if (Sorted()) return TStringList::IndexOf(S);
  if (!FValuesValid || FHashCase != CaseSensitive()) {
    FValues.clear();
    // FHashCase is shared by both tables, so the names table, possibly built under the other case
    // rule, must be rebuilt too.
    FNamesValid = false;
    FHashCase = CaseSensitive();
    // Lines "a", "b", "a" insert "a" at 2 and then at 0, so 0 is kept.
    for (int I = Count() - 1; I >= 0; --I) FValues.insert(Key(Strings(I)), I);  // the first wins
    FValuesValid = true;
  }
  return FValues.value(Key(S), -1);
}

int THashedStringList::IndexOfName(const String& Name) const {
  const QChar Sep = NameValueSeparator();
  if (!FNamesValid || FHashCase != CaseSensitive() || FHashSeparator != Sep) {
    FNames.clear();
    FValuesValid = false;
    FHashCase = CaseSensitive();
    FHashSeparator = Sep;
    for (int I = Count() - 1; I >= 0; --I) {
      const String S = Strings(I);
      // Only text before the first separator is a name; a line without one is never found by
      // IndexOfName.
      const qsizetype P = S.indexOf(Sep);
      if (P >= 0) FNames.insert(Key(S.left(P)), I);
    }
    FNamesValid = true;
  }
  return FNames.value(Key(Name), -1);
}

// ---- TCustomIniFile --------------------------------------------------------

int TCustomIniFile::ReadInteger(const String& Section, const String& Ident, int Default) const {
  // An absent or blank value gives Default without parsing.
  const String S = ReadString(Section, Ident, String()).trimmed();
  return S.isEmpty() ? Default : StrToIntDef(S, Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, int Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default) const {
  // Default goes in as 1 or 0 and so comes back when the key is absent; "2" reads true, "yes"
  // gives Default.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value) {
  WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const String& Section, const String& Ident, double Default) const {
  double V = 0;
  // Default when the value is absent, blank or no number in either form.
  return IniStrToFloat(ReadString(Section, Ident, String()), V) ? V : Default;
}

void TCustomIniFile::WriteFloat(const String& Section, const String& Ident, double Value) {
  WriteString(Section, Ident, FloatToIniStr(Value));
}

TDateTime TCustomIniFile::ReadDate(const String& Section, const String& Ident, TDateTime Default) const {
  TDateTime V = 0;
  return IniStrToDateTime(ReadString(Section, Ident, String()), V) ? V : Default;
}

void TCustomIniFile::WriteDate(const String& Section, const String& Ident, TDateTime Value) {
  WriteString(Section, Ident, DateToIniStr(Value));
}

TDateTime TCustomIniFile::ReadDateTime(const String& Section, const String& Ident, TDateTime Default) const {
  // ReadDate's parse takes a date, a date with time or a time alone, so the result is whatever the
  // text holds.
  return ReadDate(Section, Ident, Default);
}

void TCustomIniFile::WriteDateTime(const String& Section, const String& Ident, TDateTime Value) {
  WriteString(Section, Ident, DateTimeToIniStr(Value));
}

TDateTime TCustomIniFile::ReadTime(const String& Section, const String& Ident, TDateTime Default) const {
  return ReadDate(Section, Ident, Default);
}

void TCustomIniFile::WriteTime(const String& Section, const String& Ident, TDateTime Value) {
  WriteString(Section, Ident, TimeToIniStr(Value));
}

// Looks only at key names, so a section with no keys counts as absent here.
bool TCustomIniFile::SectionExists(const String& Section) const {
  TStringList L;
  ReadSection(Section, &L);
  return L.Count() > 0;
}

bool TCustomIniFile::ValueExists(const String& Section, const String& Ident) const {
  TStringList L;
  ReadSection(Section, &L);
  return L.IndexOf(Ident) >= 0;
}

String TCustomIniFile::FloatToIniStr(double Value) {
  // The fewest digits that read back as the same double, so a written value reads back unchanged.
  return QString::number(Value, 'g', QLocale::FloatingPointShortest);
}

bool TCustomIniFile::IniStrToFloat(const String& S, double& Value) {
  const String T = S.trimmed();
  if (T.isEmpty()) return false;
  // The invariant form first ("1.5", "1e-07"), then the user's locale form.
  static const QLocale Invariant = [] {
    QLocale L = QLocale::c();
    // Rejecting the group separator keeps "1,5" from reading as 15 here; it then reaches the
    // locale form, where a decimal comma reads it as 1.5.
    L.setNumberOptions(QLocale::RejectGroupSeparator);
    return L;
  }();
  bool Ok = false;
  const double V = Invariant.toDouble(T, &Ok);
  // An infinite or NaN result is not taken from the invariant form.
  if (Ok && std::isfinite(V)) {
    Value = V;
    return true;
  }
  Extended E = 0;
  if (TryStrToFloat(T, E, FormatSettings)) {
    Value = E;
    return true;
  }
  return false;
}

String TCustomIniFile::DateToIniStr(TDateTime Value) {
  return FormatDateTime(QStringLiteral("yyyy-mm-dd"), Value, TFormatSettings::Invariant());
}

String TCustomIniFile::TimeToIniStr(TDateTime Value) {
  Word H, M, S, Ms;
  DecodeTime(Value, H, M, S, Ms);
  // Milliseconds only when there are any: "13:45:00.250", but "13:45:00".
  return FormatDateTime(Ms ? QStringLiteral("hh:nn:ss.zzz") : QStringLiteral("hh:nn:ss"), Value,
                        TFormatSettings::Invariant());
}

// Joined with a blank, which the invariant date pattern reads back.
String TCustomIniFile::DateTimeToIniStr(TDateTime Value) { return DateToIniStr(Value) + u' ' + TimeToIniStr(Value); }

bool TCustomIniFile::IniStrToDateTime(const String& S, TDateTime& Value) {
  if (S.trimmed().isEmpty()) return false;
  if (ParseInvariantDateTime(S, Value)) return true;
  // The locale forms are tried as date with time, then date, then time.
  return TryStrToDateTime(S, Value, FormatSettings) || TryStrToDate(S, Value, FormatSettings) ||
         TryStrToTime(S, Value, FormatSettings);
}

// ---- TMemIniFile -----------------------------------------------------------

int TMemIniFile::TSection::Find(const String& Ident) const { return Index.value(Fold(Ident), -1); }

// Rebuilds the index after an erase shifted entry positions; comment entries are never indexed.
void TMemIniFile::TSection::Reindex() {
  Index.clear();
  // Walking back, the first of duplicate keys is inserted last and wins.
  for (int I = int(Entries.size()) - 1; I >= 0; --I)
    if (!Entries[size_t(I)].Comment) Index.insert(Fold(Entries[size_t(I)].Key), I);
}

TMemIniFile::TMemIniFile(const String& AFileName, TEncoding* AEncoding) : TCustomIniFile(AFileName) {
  // Set before loading so the file is read in this encoding instead of detected.
  if (AEncoding) SetEncoding(AEncoding);
  LoadValues();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::SetEncoding(TEncoding* Value) {
  FFormat.Encoding = Value;
  FFormat.WithBOM = Value && !Value->IsLegacyCodePage();
  // A null value puts detection back in charge for the next load and save.
  FExplicitEncoding = Value != nullptr;
}

TMemIniFile::TSection* TMemIniFile::FindSection(const String& Name) const {
  const int I = FSectionIndex.value(Fold(Name), -1);
  return I >= 0 ? FSections[size_t(I)].get() : nullptr;
}

TMemIniFile::TSection* TMemIniFile::AddSection(const String& Name) {
  // An existing section keeps the spelling its name was first given.
  if (TSection* S = FindSection(Name)) return S;
  FSections.push_back(std::make_unique<TSection>());
  FSections.back()->Name = Name;
  FSectionIndex.insert(Fold(Name), int(FSections.size()) - 1);
  return FSections.back().get();
}

void TMemIniFile::LoadValues() {
  FSections.clear();
  FSectionIndex.clear();
  FLeading.clear();
  // A missing file or empty name leaves the content empty without error.
  if (FFileName.isEmpty() || !FileExists(FFileName)) return;
  TTextFormat Found;
  TStringList Lines;
  // With an explicit encoding its own encoding and mark are kept and only the line break is taken
  // from the file; otherwise the whole found format is kept.
  Lines.SetText(ReadTextFile(FFileName, FExplicitEncoding ? FFormat.Encoding : nullptr, &Found));
  if (!FExplicitEncoding) FFormat = Found;
  FFormat.LineBreak = Found.LineBreak;
  ParseLines(&Lines);
}

void TMemIniFile::ParseLines(TStrings* List) {
  FSections.clear();
  FSectionIndex.clear();
  FLeading.clear();
  TSection* Cur = nullptr;
  for (int I = 0; I < List->Count(); ++I) {
    const TParsedLine P = ParseLine(List->Strings(I));
    switch (P.Kind) {
      case TParsedLine::Blank: break;
      // A second header of the same name, in any case, appends to the first section.
      case TParsedLine::Section: Cur = AddSection(P.A); break;
      case TParsedLine::Comment:
        // Comments before any section go to FLeading and are written first.
        if (Cur)
          Cur->Entries.push_back(TEntry{P.A, String(), true});
        else
          FLeading.append(P.A);
        break;
      case TParsedLine::Pair:
        if (!Cur) break;  // a value outside any section has no place
        Cur->Entries.push_back(TEntry{P.A, P.B, false});
        // The first of duplicate keys is the one found: with "k=1" then "k=2", ReadString gives
        // "1"; both stay in Entries and are written back.
        if (!Cur->Index.contains(Fold(P.A))) Cur->Index.insert(Fold(P.A), int(Cur->Entries.size()) - 1);
        break;
    }
  }
}

String TMemIniFile::ReadString(const String& Section, const String& Ident, const String& Default) const {
  const TSection* S = FindSection(Section);
  if (!S) return Default;
  const int I = S->Find(Ident);
  return I >= 0 ? S->Entries[size_t(I)].Value : Default;
}

void TMemIniFile::WriteString(const String& Section, const String& Ident, const String& Value) {
  TSection* S = AddSection(Section);
  const int I = S->Find(Ident);
  if (I >= 0) {
    // An existing key keeps its place and the spelling it was read with.
    S->Entries[size_t(I)].Value = Value;
  } else {
    S->Entries.push_back(TEntry{Ident, Value, false});
    S->Index.insert(Fold(Ident), int(S->Entries.size()) - 1);
  }
  // TIniFile writes the whole file on every such call.
  Modified();
}

void TMemIniFile::ReadSection(const String& Section, TStrings* Strings) const {
  Strings->BeginUpdate();
  Strings->Clear();
  if (const TSection* S = FindSection(Section))
    for (const TEntry& E : S->Entries)
      if (!E.Comment) Strings->Add(E.Key);
  Strings->EndUpdate();
}

void TMemIniFile::ReadSections(TStrings* Strings) const {
  Strings->BeginUpdate();
  Strings->Clear();
  for (const auto& S : FSections) Strings->Add(S->Name);
  Strings->EndUpdate();
}

void TMemIniFile::ReadSectionValues(const String& Section, TStrings* Strings) const {
  Strings->BeginUpdate();
  Strings->Clear();
  if (const TSection* S = FindSection(Section))
    for (const TEntry& E : S->Entries)
      if (!E.Comment) Strings->Add(E.Key + u'=' + E.Value);
  Strings->EndUpdate();
}

bool TMemIniFile::SectionExists(const String& Section) const { return FindSection(Section) != nullptr; }

bool TMemIniFile::ValueExists(const String& Section, const String& Ident) const {
  const TSection* S = FindSection(Section);
  return S && S->Find(Ident) >= 0;
}

void TMemIniFile::EraseSection(const String& Section) {
  const int I = FSectionIndex.value(Fold(Section), -1);
  if (I < 0) return;
  // Later sections move down one place, so the whole name index is rebuilt with new positions.
  FSections.erase(FSections.begin() + I);
  FSectionIndex.clear();
  for (int J = 0; J < int(FSections.size()); ++J) FSectionIndex.insert(Fold(FSections[size_t(J)]->Name), J);
  Modified();
}

void TMemIniFile::DeleteKey(const String& Section, const String& Ident) {
  TSection* S = FindSection(Section);
  if (!S) return;
  const int I = S->Find(Ident);
  if (I < 0) return;
  // Only the first entry with the key goes; a later duplicate such as "k=2" after "k=1" becomes
  // the one found after Reindex.
  S->Entries.erase(S->Entries.begin() + I);
  if (I == int(S->Entries.size()))
    S->Index.remove(Fold(Ident));  // was the last entry: nothing after it moved
  else
    S->Reindex();
  Modified();
}

void TMemIniFile::Clear() {
  FSections.clear();
  FSectionIndex.clear();
  FLeading.clear();
  Modified();
}

void TMemIniFile::GetStrings(TStrings* List) const {
  List->BeginUpdate();
  List->Clear();
  // Leading comments, then each header with its entries and one blank line after each section;
  // blank lines read from the file are not kept.
  QStringList Lines = FLeading;
  for (const auto& S : FSections) {
    Lines.append(u'[' + S->Name + u']');
    for (const TEntry& E : S->Entries) Lines.append(E.Comment ? E.Key : E.Key + u'=' + E.Value);
    Lines.append(String());
  }
  List->AddStrings(Lines);
  List->EndUpdate();
}

void TMemIniFile::SetStrings(TStrings* List) {
  ParseLines(List);
  Modified();
}

void TMemIniFile::Rename(const String& AFileName, bool Reload) {
  FFileName = AFileName;
  // Without Reload the content stays and goes to the new name on the next UpdateFile.
  if (Reload) LoadValues();
}

void TMemIniFile::UpdateFile() {
  TStringList Lines;
  GetStrings(&Lines);
  // An empty line break (none read, or no file) leaves the list's own line break.
  if (!FFormat.LineBreak.isEmpty()) Lines.SetLineBreak(FFormat.LineBreak);
  const String Text = Lines.Text();
  TEncoding* Enc = FFormat.Encoding;
  bool WithBOM = FFormat.WithBOM;
  // Chosen anew for each save, so a value the read code page cannot hold switches the whole file
  // to UTF-8 with a mark.
  if (!FExplicitEncoding) ChooseSaveEncoding(Text, FFormat, Enc, WithBOM);
  // Raised after the text is built but before any file is touched.
  if (FFileName.isEmpty()) throw EFCreateError(QStringLiteral("Cannot create file \"\". The ini file has no name"));
  WriteFileAtomic(FFileName, EncodeText(Text, Enc, WithBOM));
}

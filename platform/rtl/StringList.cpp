/*
 * Implements the text-list machinery: line-splitting helpers, the TStrings base, and TStringList.
 * TStrings builds its operations from the primitives Get, GetObject, Insert, Delete, PutObject and
 * Clear, which TStringList supplies over a QList of string/object pairs. TStringList can keep its
 * lines sorted and raises OnChanging and OnChange around each edit. BeginUpdate and EndUpdate nest
 * through FUpdateCount: while it is above zero, per-edit events are held back and SetUpdateState
 * fires one pair at the outer ends. Loading records the text's format, so saving can reuse its
 * line break and encoding.
 */
#include "Classes.h"

#include <QFileInfo>

#include <algorithm>
#include <numeric>

namespace {

const QString SListIndexError = QStringLiteral("List index out of bounds (%1)");
const QString SDuplicateString = QStringLiteral("String list does not allow duplicates");
const QString SSortedListError = QStringLiteral("Operation not allowed on sorted list");

// Returns a negative, zero or positive value, as QString::compare does.
int CompareTextNoCase(const String& A, const String& B) { return A.compare(B, Qt::CaseInsensitive); }

// Letter case decides only between strings that are otherwise equal, lower
// case first (as the platform's locale compare).
int CompareTextCase(const String& A, const String& B) {
  const int R = A.compare(B, Qt::CaseInsensitive);
  if (R != 0) return R;
  // Negating the case-sensitive result puts lower case first: "a" against "A" compares positive
  // (0x61 > 0x41), so the result is negative and "a" sorts before "A".
  return -A.compare(B, Qt::CaseSensitive);
}

// Calls Emit with each part of Value between line breaks (CR LF, LF or CR)
// and, with Breaks, appends the break that ends it there (empty after the
// last). A final part after the last break is emitted when it is not empty,
// or always with KeepEmptyLast.
template <class F> void ForEachLine(const String& Value, bool KeepEmptyLast, F&& Emit, QStringList* Breaks = nullptr) {
  const QChar* P = Value.constData();
  const qsizetype N = Value.size();
  qsizetype Start = 0;
  for (qsizetype I = 0; I < N; ++I) {
    const char16_t C = P[I].unicode();
    // Every break ends a part, even an empty one: "a\n\nb" gives "a", "", "b".
    if (C == u'\n' || C == u'\r') {
      Emit(Value.mid(Start, I - Start));
      const qsizetype BreakAt = I;
      // CR LF counts as one break, and a lone CR is a break of its own.
      if (C == u'\r' && I + 1 < N && P[I + 1] == u'\n') ++I;
      if (Breaks) Breaks->append(Value.mid(BreakAt, I + 1 - BreakAt));
      Start = I + 1;
    }
  }
  // "a\n" gives ["a"] without KeepEmptyLast and ["a", ""] with it. An empty Value gives no parts,
  // or [""] with KeepEmptyLast.
  if (Start < N || KeepEmptyLast) {
    Emit(Value.mid(Start));
    if (Breaks) Breaks->append(String());
  }
}

}  // namespace

QStringList SplitTextLines(const String& Value, QStringList* Breaks) {
  QStringList Lines;
  // Breaks is cleared first, so its entries line up one for one with the returned lines.
  if (Breaks) Breaks->clear();
  ForEachLine(Value, false, [&](String&& S) { Lines.append(std::move(S)); }, Breaks);
  return Lines;
}

QStringList SplitAtLineBreaks(const String& Value) {
  QStringList Lines;
  // The final part is always kept, so "" gives [""] and "a\n" gives ["a", ""].
  ForEachLine(Value, true, [&](String&& S) { Lines.append(std::move(S)); });
  return Lines;
}

// ---- TStrings --------------------------------------------------------------

void TStrings::Error(const String& Msg, int Data) const { throw EStringListError(Msg.arg(Data)); }

int TStrings::Add(const String& S) {
  // Appends by inserting at Count, so a subclass only has to provide Insert.
  const int Result = Count();
  Insert(Result, S);
  return Result;
}

int TStrings::AddObject(const String& S, TObject* AObject) {
  const int Result = Add(S);
  // The object is set at the index Add returned, which for a sorted list need not be the end.
  PutObject(Result, AObject);
  return Result;
}

void TStrings::InsertObject(int Index, const String& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::Put(int Index, const String& S) {
  // The object is read before Delete, because an owning list may free it there, and the update
  // bracket turns Delete plus insert into one change pair.
  TObject* Obj = GetObject(Index);
  BeginUpdate();
  Delete(Index);
  InsertObject(Index, S, Obj);
  EndUpdate();
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  BeginUpdate();
  const String S = Get(CurIndex);
  TObject* Obj = GetObject(CurIndex);
  // NewIndex counts positions after the line has been removed.
  Delete(CurIndex);
  InsertObject(NewIndex, S, Obj);
  EndUpdate();
}

void TStrings::Exchange(int Index1, int Index2) {
  BeginUpdate();
  const String S1 = Get(Index1);
  TObject* O1 = GetObject(Index1);
  // Swapping is done only through Get, Put, GetObject and PutObject, so it works for any subclass.
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, S1);
  PutObject(Index2, O1);
  EndUpdate();
}

int TStrings::CompareStrings(const String& S1, const String& S2) const { return CompareTextNoCase(S1, S2); }

int TStrings::IndexOf(const String& S) const {
  const int N = Count();
  for (int I = 0; I < N; ++I)
    if (CompareStrings(Get(I), S) == 0) return I;
  return -1;
}

int TStrings::IndexOfName(const String& Name) const {
  const int N = Count();
  for (int I = 0; I < N; ++I) {
    const String S = Get(I);
    // The first separator splits the line. Lines without one never match, and the name is compared
    // with CompareStrings.
    const qsizetype P = S.indexOf(FNameValueSeparator);
    if (P >= 0 && CompareStrings(S.left(P), Name) == 0) return I;
  }
  return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
  const int N = Count();
  for (int I = 0; I < N; ++I)
    if (GetObject(I) == AObject) return I;
  return -1;
}

void TStrings::AddStrings(TStrings* Strings) {
  if (!Strings) return;
  BeginUpdate();
  const int N = Strings->Count();
  for (int I = 0; I < N; ++I) AddObject(Strings->Get(I), Strings->GetObject(I));
  EndUpdate();
}

void TStrings::AddStrings(const QStringList& Strings) {
  BeginUpdate();
  for (const String& S : Strings) Add(S);
  EndUpdate();
}

QStringList TStrings::ToStringList() const {
  QStringList L;
  const int N = Count();
  L.reserve(N);
  for (int I = 0; I < N; ++I) L.append(Get(I));
  return L;
}

void TStrings::Assign(TPersistent* Source) {
  if (auto* Src = dynamic_cast<TStrings*>(Source)) {
    // Assigning a list to itself returns before Clear would empty the source.
    if (Src == this) return;
    BeginUpdate();
    try {
      Clear();
      FNameValueSeparator = Src->FNameValueSeparator;
      FDelimiter = Src->FDelimiter;
      FQuoteChar = Src->FQuoteChar;
      FStrictDelimiter = Src->FStrictDelimiter;
      FLineBreak = Src->FLineBreak;
      FTrailingLineBreak = Src->FTrailingLineBreak;
      AddStrings(Src);
    } catch (...) {
      // The update count is restored on an exception, so the list does not stay stuck in update
      // mode.
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  // Sources that are not string lists go to TPersistent::Assign.
  TPersistent::Assign(Source);
}

void TStrings::BeginUpdate() {
  // Only the outermost BeginUpdate and the matching last EndUpdate call SetUpdateState; an
  // unmatched EndUpdate is ignored.
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

String TStrings::Names(int Index) const {
  const String S = Get(Index);
  const qsizetype P = S.indexOf(FNameValueSeparator);
  return P >= 0 ? S.left(P) : String();
}

String TStrings::Values(const String& Name) const {
  const int I = IndexOfName(Name);
  return I >= 0 ? ValueFromIndex(I) : String();
}

void TStrings::SetValues(const String& Name, const String& Value) {
  const int I = IndexOfName(Name);
  // An empty value removes the entry. Replacing a value goes through Put, which keeps the line's
  // object.
  if (Value.isEmpty()) {
    if (I >= 0) Delete(I);
  } else if (I >= 0) {
    Put(I, Name + FNameValueSeparator + Value);
  } else {
    Add(Name + FNameValueSeparator + Value);
  }
}

String TStrings::ValueFromIndex(int Index) const {
  const String S = Get(Index);
  const qsizetype P = S.indexOf(FNameValueSeparator);
  return P >= 0 ? S.mid(P + 1) : String();
}

void TStrings::SetValueFromIndex(int Index, const String& Value) {
  // A negative index adds a new line with an empty name.
  if (Index < 0) {
    Add(FNameValueSeparator + Value);
    return;
  }
  const String S = Get(Index);
  const qsizetype P = S.indexOf(FNameValueSeparator);
  Put(Index, (P >= 0 ? S.left(P) : String()) + FNameValueSeparator + Value);
}

String TStrings::Text() const {
  const int N = Count();
  qsizetype Total = 0;
  for (int I = 0; I < N; ++I) Total += Get(I).size() + FLineBreak.size();
  String Result;
  Result.reserve(Total);
  for (int I = 0; I < N; ++I) {
    Result += Get(I);
    // With FTrailingLineBreak, ["a", "b"] and "\n" give "a\nb\n"; without it they give "a\nb".
    if (FTrailingLineBreak || I + 1 < N) Result += FLineBreak;
  }
  return Result;
}

void TStrings::SetText(const String& Value) { SetLines(SplitTextLines(Value)); }

void TStrings::SetLines(const QStringList& Lines) {
  BeginUpdate();
  try {
    Clear();
    for (const String& S : Lines) Add(S);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

String TStrings::DelimitedText() const {
  const int N = Count();
  // A single empty line is written as two quote characters, because an empty text reads back as no
  // lines at all.
  if (N == 1 && Get(0).isEmpty()) return String(2, FQuoteChar);
  String Result;
  for (int I = 0; I < N; ++I) {
    String S = Get(I);
    bool Quote = false;
    for (QChar C : S) {
      // A line is quoted when it holds the quote character, the delimiter or a NUL, or, when not
      // strict, any character up to space. With comma and double quote, a"b becomes "a""b" and a b
      // becomes "a b" in quotes.
      if (C == FQuoteChar || C == FDelimiter || C == QChar(0) || (!FStrictDelimiter && C.unicode() <= u' ')) {
        Quote = true;
        break;
      }
    }
    if (Quote) {
      const String Q(FQuoteChar);
      S = Q + String(S).replace(Q, Q + Q) + Q;
    }
    if (I > 0) Result += FDelimiter;
    Result += S;
  }
  return Result;
}

void TStrings::SetDelimitedText(const String& Value) {
  const qsizetype N = Value.size();
  const QChar* P = Value.constData();
  // Blanks are code units 1 to 32; NUL is not a blank.
  auto IsBlank = [&](qsizetype I) { return I < N && P[I].unicode() >= 1 && P[I].unicode() <= u' '; };
  QStringList Lines;
  qsizetype I = 0;
  if (!FStrictDelimiter)
    while (IsBlank(I)) ++I;
  while (I < N) {
    String S;
    if (P[I] == FQuoteChar) {
      // A quoted item: doubled quotes stand for one; an unclosed quote runs to the end.
      ++I;
      while (I < N) {
        if (P[I] == FQuoteChar) {
          if (I + 1 < N && P[I + 1] == FQuoteChar) {
            S += FQuoteChar;
            I += 2;
            continue;
          }
          ++I;
          break;
        }
        S += P[I++];
      }
    } else {
      // An unquoted item ends at the delimiter or, when not strict, at the first blank, so
      // non-strict "a b,c" gives a, b, c.
      const qsizetype Start = I;
      while (I < N && P[I] != FDelimiter && (FStrictDelimiter || P[I].unicode() > u' ')) ++I;
      S = Value.mid(Start, I - Start);
    }
    Lines.append(S);
    if (!FStrictDelimiter)
      while (IsBlank(I)) ++I;
    if (I < N && P[I] == FDelimiter) {
      // A delimiter at the very end adds a final empty item: "a," gives ["a", ""].
      if (I + 1 == N) Lines.append(String());
      // The delimiter is passed, then any blanks after it when not strict.
      do
        ++I;
      while (!FStrictDelimiter && IsBlank(I));
    }
  }
  SetLines(Lines);
}

String TStrings::CommaText() const {
  auto* Self = const_cast<TStrings*>(this);
  // The text is built with comma, double quote and non-strict rules; const_cast lets this const
  // method swap them in for DelimitedText and restore them afterwards.
  const QChar OldDelimiter = FDelimiter, OldQuote = FQuoteChar;
  const bool OldStrict = FStrictDelimiter;
  Self->FDelimiter = u',';
  Self->FQuoteChar = u'"';
  Self->FStrictDelimiter = false;
  const String Result = DelimitedText();
  Self->FDelimiter = OldDelimiter;
  Self->FQuoteChar = OldQuote;
  Self->FStrictDelimiter = OldStrict;
  return Result;
}

void TStrings::SetCommaText(const String& Value) {
  const QChar OldDelimiter = FDelimiter, OldQuote = FQuoteChar;
  const bool OldStrict = FStrictDelimiter;
  FDelimiter = u',';
  FQuoteChar = u'"';
  FStrictDelimiter = false;
  try {
    // The caller's delimiter settings are restored whether parsing succeeds or throws.
    SetDelimitedText(Value);
  } catch (...) {
    FDelimiter = OldDelimiter;
    FQuoteChar = OldQuote;
    FStrictDelimiter = OldStrict;
    throw;
  }
  FDelimiter = OldDelimiter;
  FQuoteChar = OldQuote;
  FStrictDelimiter = OldStrict;
}

void TStrings::LoadFromFile(const String& FileName, TEncoding* AEncoding) {
  TTextFormat Format;
  const String Value = ReadTextFile(FileName, AEncoding, &Format);
  SetText(Value);
  // The format is recorded after SetText, so the next save can use this text's line break and
  // encoding.
  FFormat = Format;
}

void TStrings::LoadFromStream(TStream* Stream, TEncoding* AEncoding) {
  TTextFormat Format;
  const String Value = DecodeText(Stream->ReadAll(), AEncoding, &Format);
  SetText(Value);
  FFormat = Format;
}

QByteArray TStrings::EncodedText(TEncoding* AEncoding) const {
  // A list read from a file is written back with that file's line break.
  String Value;
  // The lines are joined with the loaded file's line break for the save, and FLineBreak is set
  // back afterwards.
  if (!FFormat.LineBreak.isEmpty() && FFormat.LineBreak != FLineBreak) {
    auto* Self = const_cast<TStrings*>(this);
    const String Old = FLineBreak;
    Self->FLineBreak = FFormat.LineBreak;
    Value = Text();
    Self->FLineBreak = Old;
  } else {
    Value = Text();
  }
  // An explicit encoding is used with FWriteBOM. Otherwise ChooseSaveEncoding picks the encoding
  // and BOM from the text and the loaded format.
  if (AEncoding) return EncodeText(Value, AEncoding, FWriteBOM);
  TEncoding* Enc = nullptr;
  bool WithBOM = false;
  ChooseSaveEncoding(Value, FFormat, Enc, WithBOM);
  return EncodeText(Value, Enc, WithBOM);
}

void TStrings::SaveToFile(const String& FileName, TEncoding* AEncoding) const {
  WriteFileAtomic(FileName, EncodedText(AEncoding));
}

void TStrings::SaveToStream(TStream* Stream, TEncoding* AEncoding) const {
  Stream->WriteBuffer(EncodedText(AEncoding));
}

// ---- TStringList -----------------------------------------------------------

TStringList::~TStringList() {
  // The handlers are cleared before the owned objects are freed.
  OnChange = nullptr;
  OnChanging = nullptr;
  if (FOwnsObjects)
    for (TItem& It : FList) FreeAndNil(It.Obj);
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) Error(SListIndexError, Index);
}

void TStringList::CheckNotSorted() const {
  if (FSorted) throw EStringListError(SSortedListError);
}

void TStringList::Changing() {
  // Per-edit events fire only outside an update; inside one, SetUpdateState fires once at each end
  // instead.
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating) {
    // This fires at the outer ends of every update bracket, even when no edit happened in between.
    if (OnChanging) OnChanging(this);
  } else {
    if (OnChange) OnChange(this);
  }
}

int TStringList::CompareStrings(const String& S1, const String& S2) const {
  // In case-sensitive mode, lines that differ only in case are ordered lower case first, not by
  // code unit.
  return FCaseSensitive ? CompareTextCase(S1, S2) : CompareTextNoCase(S1, S2);
}

String TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FList[Index].Str;
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FList[Index].Obj;
}

void TStringList::Put(int Index, const String& S) {
  // Changing a line's text could break the sort order, so it is refused on a sorted list;
  // PutObject is not.
  CheckNotSorted();
  CheckIndex(Index);
  Changing();
  FList[Index].Str = S;
  Changed();
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  FList[Index].Obj = AObject;
  Changed();
}

int TStringList::Add(const String& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const String& S, TObject* AObject) {
  int Index;
  // An unsorted list appends. A sorted list inserts at the index Find gives; with dupAccept that
  // is before any equal lines, so the newest duplicate comes first.
  if (!FSorted) {
    Index = Count();
  } else if (Find(S, Index)) {
    switch (FDuplicates) {
      case dupIgnore: return Index;
      case dupError: throw EStringListError(SDuplicateString);
      case dupAccept: break;
    }
  }
  InsertItem(Index, S, AObject);
  return Index;
}

void TStringList::Insert(int Index, const String& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const String& S, TObject* AObject) {
  // Inserting at a chosen place is refused on a sorted list. Index may equal Count.
  CheckNotSorted();
  if (Index < 0 || Index > Count()) Error(SListIndexError, Index);
  InsertItem(Index, S, AObject);
}

void TStringList::InsertItem(int Index, const String& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TItem{S, AObject});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  TObject* Obj = FList[Index].Obj;
  FList.erase(FList.begin() + Index);
  // The owned object is freed after it has left the list.
  if (FOwnsObjects) FreeAndNil(Obj);
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  QList<TItem> Old;
  // The items are swapped out first, so the list is already empty while owned objects are being
  // freed.
  Old.swap(FList);
  if (FOwnsObjects)
    for (TItem& It : Old) FreeAndNil(It.Obj);
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckNotSorted();
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  Changing();
  // Both indexes were checked above, and QList::move shifts the lines in between.
  FList.move(CurIndex, NewIndex);
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckNotSorted();
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(FList[Index1], FList[Index2]);
  Changed();
}

bool TStringList::Find(const String& S, int& Index) const {
  // Binary search; with duplicates accepted, the first of equal lines.
  int L = 0, H = Count() - 1;
  // L ends as the insertion point when S is absent. Without dupAccept, a hit sets L to the hit and
  // ends the loop; with dupAccept the search keeps going left. For ["a", "b", "b", "c"] and "b"
  // the result is index 1 either way.
  bool Found = false;
  while (L <= H) {
    const int I = (L + H) / 2;
    const int C = CompareStrings(FList[I].Str, S);
    if (C < 0) {
      L = I + 1;
    } else {
      H = I - 1;
      if (C == 0) {
        Found = true;
        if (FDuplicates != dupAccept) L = I;
      }
    }
  }
  Index = L;
  return Found;
}

// Equal under the list's rules. Letter case is folded one unit for one, so
// equal strings have equal lengths.
bool TStringList::SameString(QStringView A, const String& B) const {
  // Case folding keeps lengths equal, so a length mismatch rules out equality before comparing.
  return A.size() == B.size() && A.compare(B, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

int TStringList::IndexOf(const String& S) const {
  // A sorted list is searched by Find, which relies on the lines being in CompareStrings order.
  if (FSorted) {
    int Index;
    return Find(S, Index) ? Index : -1;
  }
  for (int I = 0; I < int(FList.size()); ++I)
    if (SameString(FList[I].Str, S)) return I;
  return -1;
}

int TStringList::IndexOfName(const String& Name) const {
  const QChar Sep = NameValueSeparator();
  for (int I = 0; I < int(FList.size()); ++I) {
    const String& S = FList[I].Str;
    const qsizetype P = S.indexOf(Sep);
    // A name whose length differs from the separator position is skipped before comparing.
    if (P == Name.size() && SameString(QStringView(S).left(P), Name)) return I;
  }
  return -1;
}

void TStringList::CustomSort(TStringListSortCompare Compare) {
  if (Count() <= 1) return;
  Changing();
  // The indexes are sorted instead of the items, so Compare sees the list unchanged, with its
  // original indexes, throughout the sort. The items are moved into that order afterwards.
  std::vector<int> Order(size_t(FList.size()));
  std::iota(Order.begin(), Order.end(), 0);
  std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) { return Compare(this, A, B) < 0; });
  QList<TItem> Sorted;
  Sorted.reserve(FList.size());
  for (int I : Order) Sorted.push_back(std::move(FList[I]));
  FList.swap(Sorted);
  Changed();
}

void TStringList::Sort() {
  if (Count() <= 1) return;
  Changing();
  // The sort is stable, so equal lines keep their relative order.
  std::stable_sort(FList.begin(), FList.end(),
                   [this](const TItem& A, const TItem& B) { return CompareStrings(A.Str, B.Str) < 0; });
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Turning sorting on sorts the lines first; turning it off leaves them in their current order.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  // A sorted list is re-sorted under the new comparison.
  if (FSorted) Sort();
}

String TStringList::Text() const {
  const String& Break = LineBreak();
  qsizetype Total = 0;
  for (const TItem& It : FList) Total += It.Str.size() + Break.size();
  String Result;
  Result.reserve(Total);
  for (const TItem& It : FList) {
    Result += It.Str;
    Result += Break;
  }
  // Each line got a break, so without a trailing break the last one is chopped; an empty list
  // gives "".
  if (!TrailingLineBreak() && !FList.isEmpty()) Result.chop(Break.size());
  return Result;
}

void TStringList::SetText(const String& Value) {
  // A sorted list goes through TStrings::SetText, which reaches SetLines with its duplicate
  // handling.
  if (FSorted) {
    TStrings::SetText(Value);
    return;
  }
  BeginUpdate();
  Clear();
  // Lines are appended directly, with no per-line events; the update bracket raises one change
  // pair.
  ForEachLine(Value, false, [&](String&& S) { FList.append(TItem{std::move(S), nullptr}); });
  EndUpdate();
}

void TStringList::SetLines(const QStringList& Lines) {
  BeginUpdate();
  Clear();
  FList.reserve(Lines.size());
  for (const String& S : Lines) FList.push_back(TItem{S, nullptr});
  if (FSorted && FList.size() > 1) {
    // The same result as adding the lines one by one, without the quadratic
    // inserts: sort, then treat each run of equal lines by the duplicates rule.
    std::stable_sort(FList.begin(), FList.end(),
                     [this](const TItem& A, const TItem& B) { return CompareStrings(A.Str, B.Str) < 0; });
    QList<TItem> Out;
    Out.reserve(FList.size());
    for (qsizetype I = 0; I < FList.size();) {
      qsizetype J = I + 1;
      while (J < FList.size() && CompareStrings(FList[I].Str, FList[J].Str) == 0) ++J;
      if (J - I > 1 && FDuplicates == dupError) {
        // With dupError, the list is left empty, the update is closed and the error is thrown.
        FList.clear();
        EndUpdate();
        throw EStringListError(SDuplicateString);
      }
      // dupIgnore keeps the first line of each run. dupAccept keeps them all in reverse, as adding
      // one by one would: case-insensitive "b" then "B" gives ["B", "b"].
      if (FDuplicates == dupIgnore) {
        Out.push_back(std::move(FList[I]));
      } else {
        // A later duplicate goes before the earlier ones.
        for (qsizetype K = J; K > I; --K) Out.push_back(std::move(FList[K - 1]));
      }
      I = J;
    }
    FList.swap(Out);
  }
  EndUpdate();
}

void TStringList::Assign(TPersistent* Source) {
  if (auto* Src = dynamic_cast<TStringList*>(Source)) {
    if (Src == this) return;
    BeginUpdate();
    Clear();
    // The comparison settings are copied before the lines.
    FCaseSensitive = Src->FCaseSensitive;
    FDuplicates = Src->FDuplicates;
    // With sorting off, the base Assign appends each line in turn. The source's order already fits
    // its case rule, which was copied above, so sorting is switched back on without re-sorting.
    FSorted = false;  // the lines come over in the source's order
    TStrings::Assign(Source);
    FSorted = Src->FSorted;
    EndUpdate();
    return;
  }
  TStrings::Assign(Source);
}

// The filter text bar of the grid: one combo over a column title's strip, the
// small syntax that turns its text into a column filter, and the texts it remembers.
#include "vDBGrid.h"

#include "Keyboard.h"
#include "Menus.h"

#include "vdbtool.h"
#include "vtool.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

// ---- the syntax ---------------------------------------------------------------------------
namespace {

// A number typed in the user's format as the filter writes it ("." as the decimal
// point); false for anything else.
bool NumberFilterText(const String& V, String& Out) {
  const String T = V.trimmed();
  const QChar Sep = FormatSettings.DecimalSeparator;
  // The separator is swapped for U+FFFF, so the pattern accepts the user's separator whatever
  // character it is.
  static const QRegularExpression Plain(QStringLiteral("^([+-]?)(\\d*)(?:\\x{FFFF}(\\d*))?$"));
  String Probe = T;
  Probe.replace(Sep, QChar(0xFFFF));
  const QRegularExpressionMatch M = Plain.match(Probe);
  if (M.hasMatch() && !(M.captured(2).isEmpty() && M.captured(3).isEmpty())) {
    // With "," as the separator, " -,5 " gives "-0.5" and "12," gives "12"; a "+" sign is dropped,
    // and a sign alone is refused because both digit groups are empty.
    Out = (M.captured(1) == QLatin1String("-") ? QStringLiteral("-") : String()) +
          (M.captured(2).isEmpty() ? QStringLiteral("0") : M.captured(2));
    if (!M.captured(3).isEmpty()) Out += u'.' + M.captured(3);
    return true;
  }
  Extended X = 0;
  // Other forms the user's settings accept are parsed as numbers; infinities and NaN are refused,
  // and the written result must still be plain digits with an optional fraction and exponent.
  if (!TryStrToFloat(T, X, FormatSettings) || !std::isfinite(double(X))) return false;
  Out = FloatToFilterText(X);
  static const QRegularExpression Written(QStringLiteral("^-?\\d+(\\.\\d+)?([eE][+-]?\\d+)?$"));
  return Written.match(Out).hasMatch();
}

// Digits + 1 in the last digit ("12.9" -> "13.0", "99" -> "100").
String IncrementDigits(String S) {
  for (qsizetype I = S.size() - 1; I >= 0; --I) {
    if (!S[I].isDigit()) continue;
    if (S[I] != u'9') {
      S[I] = QChar(S[I].unicode() + 1);
      return S;
    }
    S[I] = u'0';
  }
  // All nines carry into a new leading "1", and a text with no digit at all also gets "1" in
  // front.
  return u'1' + S;
}

}  // namespace

String TvDBGrid::TextFilterCondition(TField* Field, const String& Text) {
  TField* F = GetFilterMappedField(Field);
  // An empty result means no condition; DoSetTextFilter reports a non-blank text that gives one as
  // a failure.
  if (!F || !F->DataSet()) return String();
  const String S = Text.trimmed();
  if (S.isEmpty()) return String();
  auto Is = [&](std::initializer_list<const char*> Words) {
    for (const char* W : Words)
      if (S.compare(QLatin1String(W), Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  if (Is({"(null)", "is null", "=null"})) return BuildFieldFilterBasic(F, String(), true, String());
  if (Is({"(not null)", "is not null", "<>null"})) return BuildFieldFilter(F, String(), false, true, String());

  const TOptionsFilters* O = FOptionsEx2->Filters();
  auto Cond = [&](const String& Value, const String& Op) { return BuildFieldFilterBasic(F, Value, false, Op); };
  auto DateCond = [&](TDateTime D, const String& Op) { return Cond(DateToFilterText(D), Op); };

  // One term: up to two conditions, joined by AND.
  auto Term = [&](const String& T) -> String {
    qsizetype K = 0;
    while (K < T.size() && (T[K] == u'<' || T[K] == u'>' || T[K] == u'=')) ++K;
    String Op = T.left(K);
    const String V = T.mid(K);
    if (Op == QLatin1String("=")) Op.clear();
    if (V.isEmpty()) return String();
    String Low, High;
    if (IsDateTimeField(F)) {
      TDateTime D = 0;
      if (TryStrToDate(V, D, FormatSettings)) {
        // The time part is dropped; without an operator a date matches its whole day, as ">= D AND
        // < D+1".
        D = std::floor(D);
        if (Op.isEmpty()) {
          Low = DateCond(D, QStringLiteral(">="));
          High = DateCond(D + 1, QStringLiteral("<"));
        } else {
          Low = DateCond(D, Op);
        }
      } else if (O->UseDatePartAsRange()) {
        // A year, or a month and a year in either order; anything else is no date.
        int Year = 0, Month = 0;
        const String VT = V.trimmed();
        if (!TryStrToInt(VT, Year)) {
          Year = 0;
          // Month and year are split at the last of "/", "-", "." and ",", and the larger number
          // is taken as the year, so "2/15" and "15/2" both give month 2 of year 15; a separator
          // at the start or a missing one fails.
          const qsizetype At = std::max({VT.lastIndexOf(u'/'), VT.lastIndexOf(u'-'), VT.lastIndexOf(u'.'),
                                         VT.lastIndexOf(u',')});
          if (At <= 0 || !TryStrToInt(VT.left(At).trimmed(), Month) || !TryStrToInt(VT.mid(At + 1).trimmed(), Year))
            return String();
          if (Year < Month) std::swap(Year, Month);
          if (Month < 1 || Month > 12) return String();
        }
        if (Year < 1 || Year > 9999) return String();
        // With ">" or "<=" the period's last day (Next - 1) is compared; other operators compare
        // its first day, so ">Y" means after year Y and "<Y" before it.
        const bool LastDay = Op == QLatin1String(">") || Op == QLatin1String("<=");
        TDateTime First = 0, Next = 0;
        if (Month) {
          if (!TryEncodeDate(Word(Year), Word(Month), 1, First)) return String();
          // Next is the first day of the following month or year; if that cannot be encoded, 31 or
          // 365 days are added instead.
          if (!TryEncodeDate(Word(Month == 12 ? Year + 1 : Year), Word(Month == 12 ? 1 : Month + 1), 1, Next))
            Next = First + 31;
        } else {
          if (!TryEncodeDate(Word(Year), 1, 1, First)) return String();
          if (!TryEncodeDate(Word(Year + 1), 1, 1, Next)) Next = First + 365;
        }
        if (Op.isEmpty()) {
          Low = DateCond(First, QStringLiteral(">="));
          High = DateCond(Next, QStringLiteral("<"));
        } else {
          Low = DateCond(LastDay ? Next - 1 : First, Op);
        }
      }
    } else if (dynamic_cast<TNumericField*>(F)) {
      String Num;
      if (NumberFilterText(V, Num)) {
        Low = Cond(Num, Op);
      } else if (Op.isEmpty() && O->UseNumberPartAsRange() && !O->NumberPartWildChar().isNull()) {
        // A number, then only digits, wildcards and one decimal separator: the
        // range the typed digits cover.
        const QChar W = O->NumberPartWildChar(), Sep = FormatSettings.DecimalSeparator;
        const String VT = V.trimmed();
        const qsizetype P = VT.indexOf(W);
        // The wildcard may not be the first character, and at most one decimal separator is
        // allowed.
        if (P < 1 || VT.count(Sep) > 1) return String();
        // A separator just before the wildcard is left out of the head: "1.*" gives head "1" and
        // rest ".0", so 1.0 <= value < 2.0.
        const qsizetype Cut = VT[P - 1] == Sep ? P - 1 : P;
        String Head = VT.left(Cut);
        const bool Neg = Head.startsWith(u'-');
        if (Neg || Head.startsWith(u'+')) Head.remove(0, 1);
        String N;
        if (Head.isEmpty() || !NumberFilterText(Head, N) || N.startsWith(u'-')) return String();
        String Rest;
        for (QChar C : VT.mid(Cut)) {
          if (C == W) Rest += u'0';
          else if (C == Sep) Rest += u'.';
          else if (C.isDigit()) Rest += C;
          else return String();
        }
        if (N.contains(u'.') && Rest.contains(u'.')) return String();
        // With "*" as the wildcard, "12*" gives Lo "120" and Hi "130", so 120 <= value < 130;
        // "-12*" gives -130 < value <= -120.
        const String Lo = N + Rest, Hi = IncrementDigits(N) + Rest;
        if (Neg) {
          Low = Cond(u'-' + Hi, QStringLiteral(">"));
          High = Cond(u'-' + Lo, QStringLiteral("<="));
        } else {
          Low = Cond(Lo, QStringLiteral(">="));
          High = Cond(Hi, QStringLiteral("<"));
        }
      }
    } else {
      String Value = V;
      if (Op.isEmpty() && IsQuotedField(F)) {
        // Text fields without an operator are matched with the like operator: for a like character
        // L, oftAnyPos turns "ab" into L ab L, and oftStartPos into "ab" L.
        const String L = O->GetTextFilterLikeChar();
        switch (O->TextFilterType()) {
          case oftAnyPos: Value = L + V + L; break;
          case oftStartPos: Value = V + L; break;
          case oftExactValue: break;
          case oftAnyPosForNoLikeChar: if (!V.contains(L)) Value = L + V + L; break;
        }
        Op = O->GetTextFilterLikeOperator();
      }
      Low = Cond(Value, Op);
    }
    if (Low.isEmpty()) return String();
    // A term with no low condition fails as a whole; a second condition is joined to the first by
    // AND.
    return High.isEmpty() ? Low : Low + QStringLiteral(" AND ") + High;
  };

  // Terms at "&" and "|", joined from the left.
  String Result;
  QChar Join;
  qsizetype Start = 0;
  for (qsizetype I = 0; I <= S.size(); ++I) {
    if (I < S.size() && S[I] != u'&' && S[I] != u'|') continue;
    // Terms are folded in from left to right, so "a|b&c" gives (a OR b) AND c. A term with no
    // condition is skipped and its separator is not recorded, so if x fails, "a|x&c" gives a OR c.
    const String C = Term(S.mid(Start, I - Start).trimmed());
    if (!C.isEmpty()) {
      if (Result.isEmpty()) Result = C;
      else Result = Join == u'|' ? JoinConditionsOr({Result, C}) : JoinConditionsAnd({Result, C});
      if (I < S.size()) Join = S[I];
    }
    Start = I + 1;
  }
  return Result;
}

bool TvDBGrid::DoSetTextFilter(TField* Field, const String& Text) {
  TField* F = GetFilterMappedField(Field);
  if (!F || !F->DataSet()) return false;
  String Condition;
  bool Result = true;
  // Blank text gives an empty condition with success, which clears the column's filter; non-blank
  // text that yields no condition fails.
  if (!Text.trimmed().isEmpty()) {
    Condition = TextFilterCondition(Field, Text);
    Result = !Condition.isEmpty();
  }
  if (OnSetColumnFilter) {
    // A handler gets the condition, the typed text and the outcome, and its Result is returned
    // without applying any filter.
    OnSetColumnFilter(this, F->DataSet(), F, Condition, Text, nullptr, Result);
    return Result;
  }
  if (Result) Result = DoSetFilterForField(F, Field, Condition, true, true, false);
  return Result;
}

// ---- the bar ------------------------------------------------------------------------------
namespace {
// The ini store keeps a key as written only without "=", a leading "[" or ";" and outer blanks.
bool IsStorableKey(const String& T) {
  // Line breaks are refused as well.
  return !T.contains(u'=') && !T.startsWith(u'[') && !T.startsWith(u';') && T == T.trimmed() &&
         !T.contains(u'\n') && !T.contains(u'\r');
}
}  // namespace

String TvDBGrid::TextBarStatus(const String& FieldName) const {
  // The status is kept per field name; TextBarApply stores "E" after a failed filter and an empty
  // text otherwise.
  return FOptionsEx2->Filters()->FEditStatuses->Values(FieldName);
}

TRect TvDBGrid::GetTextBarRect(const TRect& Cell, bool Inset) const {
  const TOptionsFilters* O = FOptionsEx2->Filters();
  TRect R = Cell;
  // The bar starts below the title's text lines and sits at the top or bottom of the rest of the
  // cell; with a vertical margin of 2 and a bar height of 20, H is 24.
  R.Top += FTitleLineText->SumHeight;
  const int MY = ScaleValue(O->TextMarginY()), MX = ScaleValue(O->TextMarginX());
  const int H = 2 * MY + O->TextBarHeight;
  if (O->TextBarTopLayout()) R.Bottom = R.Top + H;
  else R.Top = R.Bottom - H;
  if (Inset) {
    R = TRect(R.Left + MX, R.Top + MY, R.Right - MX, R.Bottom - MY);
    // An inset bar narrower than 24 pixels has its width collapsed to zero.
    if (R.Right - R.Left < 24) R.Right = R.Left;
  }
  return R;
}

bool TvDBGrid::IsInTextBar(const TRect& Cell, const TPoint& P, bool Inset, TColumn* Column) {
  if (!Column || !CanShowTextBar(Column->Index())) return false;
  const TRect R = GetTextBarRect(Cell, Inset);
  // The right and bottom edges are excluded.
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

void TvDBGrid::ShowTextFilter(TColumn* Column) {
  if (!Column) {
    const int I = SelectedIndex();
    if (I < 0 || I >= Columns()->Count()) return;
    Column = Columns()->Items(I);
  }
  const int DataCol = Column->Index();
  if (!CanShowTextBar(DataCol) || !Column->Visible()) return;
  const int Col = DataToRawColumn(DataCol);
  TRect Cell = CellRect(Col, 0);
  // When the title cell has no width, the column is selected and the cell is measured again.
  if (Cell.Width() <= 0) {
    SetSelectedIndex(DataCol);
    Cell = CellRect(Col, 0);
  }
  ShowTextBarAt(GetTextBarRect(Cell, true), Col);
}

void TvDBGrid::ShowTextBarAt(const TRect& R, int Col) {
  if (!FFilterCombo) return;
  // The open bar of another column is applied and closed first.
  if (CanFocus()) SetFocus();
  // TextBarExit stores the previous column's text and hides the bar before it is reused.
  if (FFilterCombo->Visible()) TextBarExit(FFilterCombo);
  const int DataCol = RawToDataColumn(Col);
  if (DataCol < 0 || DataCol >= Columns()->Count()) return;
  TField* F = Columns()->Items(DataCol)->Field();
  if (!F) return;
  TOptionsFilters* O = FOptionsEx2->Filters();
  TvComboBoxExFilter* C = FFilterCombo;
  // OnChange stays detached while the text is loaded, so SetText does not set FEditChanged; it is
  // attached again at the end.
  C->OnChange = nullptr;
  C->OnExit = [this](TObject* S) { TextBarExit(S); };
  C->OnKeyPress = [this](TObject* S, QChar& K) { TextBarKeyPress(S, K); };
  C->OnKeyDown = [this](TObject* S, Word& K, TShiftState Sh) { TextBarKeyDown(S, K, Sh); };
  C->OnUpdateTimer = [this](TObject* S) { TextBarApply(S); };
  O->FEditColumnIndex = DataCol;
  O->FEditChanged = false;
  if (Parent() && C->Parent() != Parent()) C->SetParent(Parent());
  const int E = EdgeWidth();
  // The combo lives on the grid's parent, so its position is the grid's own position plus the edge
  // width and the bar rectangle.
  C->SetBounds(Left() + E + R.Left, Top() + E + R.Top, R.Width(), R.Height());
  C->SetColor(O->TextBkColor());
  C->SetUpdateTimerDelay(O->SetFilterDelay());
  C->SetText(O->EditValues()->Values(F->FieldName()));
  C->ResetTimer(false, false);
  SetTextBarStatusColor(TextBarStatus(F->FieldName()));
  ReloadTextBarList();
  C->SetSorted(true);
  C->SetBiDiMode(BiDiMode());
  C->SetVisible(true);
  C->BringToFront();
  if (C->CanFocus()) C->SetFocus();
  C->OnChange = [this](TObject* S) { TextBarChange(S); };
  // The combo's real height becomes the bar height that GetTextBarRect uses from then on.
  O->TextBarHeight = C->Height();
}

void TvDBGrid::ReloadTextBarList() {
  TOptionsFilters* O = FOptionsEx2->Filters();
  TField* F = O->EditedColumnField();
  if (!F) return;
  TStrings* Items = FFilterCombo->Items();
  const String Text = FFilterCombo->Text();
  if (OnLoadFilterList) {
    // The list comes from the handler, otherwise from the value list's section for the field,
    // otherwise from the field's distinct values.
    OnLoadFilterList(this, DataSource() ? DataSource()->DataSet() : nullptr, F->FieldName(), Items);
  } else if (!O->TextListAutoLoad()) {
    O->TextValueList()->ReadSection(F->FieldName(), Items);
  } else {
    LoadTextBarDistinctValues();
  }
  // Filling the items can change the combo's text, so the typed text is put back.
  if (FFilterCombo->Text() != Text) FFilterCombo->SetText(Text);
}

void TvDBGrid::LoadTextBarDistinctValues() {
  if (IsDesigning() || !IsActive()) return;
  TField* F = GetFilterMappedField(FOptionsEx2->Filters()->EditedColumnField());
  if (!F) return;
  TStringList List;
  QSet<String> Seen;
  ScanAllRecords(nullptr, 4, [&](TObject*, TDataSet*, int) {
    const String V = F->AsString();
    // Duplicates are matched with exact case; the values are kept in first-seen order until
    // SortValueList orders them for the field.
    if (!Seen.contains(V)) {
      Seen.insert(V);
      List.Add(V);
    }
  }, true, true, 0);
  SortValueList(&List, F);
  FFilterCombo->Items()->Assign(&List);
}

void TvDBGrid::SetTextBarStatusColor(const String& Status) {
  if (!FFilterCombo) return;
  TFont* Font = FFilterCombo->Font();
  // The normal colour is only remembered while the font is not red, so the error colour is never
  // saved as the normal one.
  if (Font->Color() != clRed) FFilterComboFontColor = Font->Color();
  Font->SetColor(Status == QLatin1String("E") ? clRed : FFilterComboFontColor);
}

void TvDBGrid::TextBarApply(TObject*) {
  TOptionsFilters* O = FOptionsEx2->Filters();
  // Only a change made since the last apply, with a bar open, is applied.
  if (!O->FEditChanged || O->FEditColumnIndex < 0) return;
  O->FEditChanged = false;
  TField* F = O->EditedColumnField();
  const String T = FFilterCombo->Text();
  if (!F) return;
  const bool OK = DoSetTextFilter(F, T);
  String Status;
  if (!OK) {
    Status = QStringLiteral("E");
  } else if (O->TextListAddFilter() && !O->TextListAutoLoad() && T.size() > 2 && IsStorableKey(T) &&
             !O->TextValueList()->ValueExists(F->FieldName(), T)) {
    O->TextValueList()->WriteString(F->FieldName(), T, QStringLiteral("1"));
    const int Caret = FFilterCombo->SelStart();
    ReloadTextBarList();
    // Reloading the list moves the caret, so the saved position is restored.
    FFilterCombo->SetSelStart(Caret);
  }
  // An empty status clears an earlier error mark for the field.
  O->FEditStatuses->SetValues(F->FieldName(), Status);
  SetTextBarStatusColor(Status);
}

void TvDBGrid::TextBarChange(TObject*) { FOptionsEx2->Filters()->FEditChanged = true; }

void TvDBGrid::TextBarKeyPress(TObject*, QChar& Key) {
  TOptionsFilters* O = FOptionsEx2->Filters();
  if (Key == QChar(13)) {
    // Enter forces the apply by marking the text changed; setting Key to 0 keeps the combo from
    // handling the key.
    O->FEditChanged = true;
    FFilterCombo->ResetTimer(false, true);
    Key = QChar(0);
  } else if (Key == QChar(27)) {
    // Escape drops the pending change and closes the bar without storing its text, so the text
    // stored earlier comes back next time.
    O->FEditChanged = false;
    HideTextBar(false, false);
    FFilterCombo->ResetTimer(false, false);
    if (CanFocus()) SetFocus();
    Key = QChar(0);
  }
}

void TvDBGrid::TextBarKeyDown(TObject*, Word& Key, TShiftState Shift) {
  // A shortcut of the grid's popup menu runs its command instead of being typed.
  if (Key != 0 && PopupMenu() && PopupMenu()->IsShortCut(ShortCut(Key, Shift))) {
    Key = 0;
    return;
  }
  // In the simple style, Up and Down give focus back to the grid.
  if ((Key == VK_UP || Key == VK_DOWN) && FFilterCombo->Style() == csSimple) {
    if (CanFocus()) SetFocus();
    Key = 0;
  } else if (Key == VK_TAB && Shift.Contains(ssCtrl)) {
    Key = 0;
    MoveTextBar(false);
  } else if ((Key == VK_LEFT || Key == VK_RIGHT) && Shift.Contains(ssAlt)) {
    const bool Back = Key == VK_LEFT;
    Key = 0;
    MoveTextBar(Back);
  }
}

void TvDBGrid::TextBarExit(TObject*) {
  TOptionsFilters* O = FOptionsEx2->Filters();
  if (O->FEditColumnIndex < 0) return;
  FFilterCombo->ResetTimer(false, true);
  // The typed text is stored per field name, so ShowTextBarAt shows it again when the column is
  // reopened.
  if (TField* F = O->EditedColumnField()) O->EditValues()->SetValues(F->FieldName(), FFilterCombo->Text());
  HideTextBar(false, false);
}

void TvDBGrid::MoveTextBar(bool Backwards) {
  const int Start = FOptionsEx2->Filters()->FEditColumnIndex;
  const int N = Columns()->Count();
  if (Start < 0 || N == 0) return;
  int I = Start;
  for (int K = 0; K < N; ++K) {
    // Stepping N-1 going backwards is -1 modulo N: with N = 4 and start 0, the order is 3, 2, 1,
    // and the search stops on coming back to 0.
    I = (I + (Backwards ? N - 1 : 1)) % N;
    if (I == Start) return;
    if (Columns()->Items(I)->Visible() && CanShowTextBar(I)) {
      ShowTextFilter(Columns()->Items(I));
      return;
    }
  }
}

void TvDBGrid::UpdateTextBarPos() {
  const int I = FOptionsEx2->Filters()->FEditColumnIndex;
  if (!FFilterCombo || I < 0 || !FFilterCombo->Visible()) return;
  // The bar is placed again from the current title cell, in the same way ShowTextBarAt places it.
  const TRect Cell = CellRect(DataToRawColumn(I), 0);
  const TRect R = GetTextBarRect(Cell, true);
  const int E = EdgeWidth();
  FFilterCombo->SetBounds(Left() + E + R.Left, Top() + E + R.Top, R.Width(), R.Height());
}

void TvDBGrid::HideTextBar(bool ClearValues, bool ResetFilter) {
  TOptionsFilters* O = FOptionsEx2->Filters();
  const int Old = O->FEditColumnIndex;
  // Closed first, so that the combo's exit while hiding finds nothing to store.
  O->FEditColumnIndex = -1;
  if (FFilterCombo) FFilterCombo->SetVisible(false);
  // Clearing drops every stored text and status and repaints the whole grid; otherwise only the
  // closed column's title cell is repainted.
  if (ClearValues) {
    O->EditValues()->Clear();
    O->FEditStatuses->Clear();
    Invalidate();
  } else if (Old >= 0) {
    InvalidateCell(DataToRawColumn(Old), 0);
  }
  if (ResetFilter) {
    // A null field with an empty condition resets the filter.
    DoSetFilterForField(nullptr, nullptr, String(), true, true, true);
  }
  O->FEditChanged = false;
}

void TvDBGrid::ResetFilter() { HideTextBar(true, true); }

void TvDBGrid::SetTextFilter(TColumn* Column, const String& FilterText, bool ActivateFilter) {
  ShowTextFilter(Column);
  TOptionsFilters* O = FOptionsEx2->Filters();
  // A bar that could not be opened leaves nothing to set.
  if (O->FEditColumnIndex < 0) return;
  FFilterCombo->SetText(FilterText);
  O->FEditChanged = true;
  if (ActivateFilter) {
    if (CanFocus()) SetFocus();
    // Focusing the grid can already close the bar through the combo's exit, which sets the column
    // index to -1, so the index is checked again before calling TextBarExit.
    if (O->FEditColumnIndex >= 0) TextBarExit(FFilterCombo);
  } else {
    FFilterCombo->SetSelStart(int(FilterText.size()));
    // With FEditChanged set, the combo's timer handler TextBarApply applies the text later.
    FFilterCombo->ResetTimer(true, false);
  }
}

// The grid's layout (row and header heights, the bands of the title row, the
// footer and filter-panel strips), its edit permission and the completion of
// partly typed dates and times.
#include "vDBGrid.h"

#include "SysUtils.h"

#include <cmath>

#include <QFontMetrics>
#include <QWidget>

namespace {
// The text height of "Wg" in Font, as the rows are measured.
int TextHeightOf(TFont* Font) { return QFontMetrics(Font->ToQFont()).height(); }

// Field types edited in place only through an OnSetText handler or as a memo shown as text.
bool IsBlobLikeType(TFieldType T) {
  switch (T) {
    case ftBytes: case ftVarBytes: case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle:
    case ftDBaseOle: case ftTypedBinary: case ftCursor: case ftADT: case ftArray: case ftReference: case ftDataSet:
    case ftWideMemo:
      return true;
    default:
      return false;
  }
}

// The characters typed as separators of a date or a time.
String WithSeparator(String S, QChar Separator) {
  for (QChar C : QStringLiteral(".,;+-*/:_")) S.replace(C, Separator);
  return S;
}
// A whole number of one or two digits.
bool ShortNumber(const String& S, int& N) { return S.size() < 3 && TryStrToInt(S, N) && N >= 0; }

String CompleteTime(const String& Value) {
  String T = WithSeparator(Value, FormatSettings.TimeSeparator);
  int N = 0;
  if (ShortNumber(T, N)) T = String::number(N) + FormatSettings.TimeSeparator + QStringLiteral("00");
  return T;
}
String CompleteDate(const String& Value, TDateTime Today) {
  String D = WithSeparator(Value, FormatSettings.DateSeparator);
  int N = 0;
  if (ShortNumber(D, N)) {
    Word Y = 0, M = 0, Day = 0;
    DecodeDate(Today, Y, M, Day);
    TDateTime Result;
    if (TryEncodeDate(Y, M, Word(N), Result)) D = FormatDateTime(FormatSettings.ShortDateFormat, Result);
  }
  return D;
}
// A time of day written alone, as the user's locale or the C notation writes
// times: hours below 24 (1 to 12 with AM or PM), minutes and seconds below 60.
bool ReadsTimeOfDay(const String& S, TDateTime& Time) {
  static const TFormatSettings CNotation = TFormatSettings::Invariant();
  return TryStrToTime(S, Time, FormatSettings) || TryStrToTime(S, Time, CNotation);
}
// A text that reads as a time of day and holds no date ("12:30", "9:05",
// "10:30 PM").
bool IsTimeAloneText(const String& Text) {
  const String S = Text.trimmed();
  TDateTime V = 0;
  return !S.isEmpty() && !TryStrToDate(S, V, FormatSettings) && ReadsTimeOfDay(S, V);
}

// The time of day a text says at its end: the whole text ("9:05:07", "10:30
// PM"), or what follows a blank or the ISO form's T after the date
// ("15.03.2025 10:30:15", "3/15/2025 2:30 PM", "2025-03-15T10:30:00"); a date
// alone says none.
bool SaysTimeOfDay(const String& Text, TDateTime& Time) {
  for (qsizetype I = 0; I < Text.size(); ++I) {
    if (I > 0 && Text[I - 1] != u' ' && !(Text[I - 1] == u'T' && I > 1 && Text[I - 2].isDigit())) continue;
    if (ReadsTimeOfDay(Text.mid(I), Time)) return true;
  }
  return false;
}

// Whether F reads Text as the time of day Text says: a time cell takes a time
// alone or a date with its time, never a date alone, whose midnight the text
// does not say.
bool FieldReadsTimeOfDay(const TField* F, const String& Text) {
  TDateTime Said = 0;
  if (!SaysTimeOfDay(Text, Said) || !FieldReadsText(F, Text, TTextNotation::Any)) return false;
  const TDateTime Read = F->TextValue(Text, TTextNotation::Any).AsDateTime();
  auto MSecOfDay = [](TDateTime D) { return std::llround(std::fabs(D - std::trunc(D)) * MSecsPerDay); };
  return MSecOfDay(Read) == MSecOfDay(Said);
}

}  // namespace

String CompleteDateTimeText(const String& Value, bool AsDate, TDateTime Today) {
  if (!AsDate) return CompleteTime(Value);
  const qsizetype Blank = Value.indexOf(u' ');
  const String DatePart = Blank < 0 ? Value : Value.left(Blank);
  const String TimePart = Blank < 0 ? String() : Value.mid(Blank + 1).trimmed();
  String Result = CompleteDate(DatePart, Today);
  if (!TimePart.isEmpty()) Result += u' ' + CompleteTime(TimePart);
  return Result;
}

TDateTimeCellKind DateTimeKindOfField(const TField* F) {
  if (!dynamic_cast<const TDateTimeField*>(F)) return TDateTimeCellKind::None;
  switch (F->DataType()) {
    case ftDate: return TDateTimeCellKind::Date;
    case ftTime: return TDateTimeCellKind::Time;
    default: return TDateTimeCellKind::DateTime;
  }
}

bool DateTimeCellText(const TField* F, TDateTimeCellKind Kind, const String& Text, TDateTimeCellWays Ways,
                      String& Result) {
  Result.clear();
  const String Typed = Text.trimmed();
  const bool TimeCell = Kind == TDateTimeCellKind::Time;
  const bool Complete = Ways.Contains(dcwComplete);
  // A field with a text handler of its own reads what it is handed: the text
  // as the cell completes it.
  if (Ways.Contains(dcwByText) && F->OnSetText) {
    Result = Complete ? CompleteDateTimeText(Typed, !TimeCell, Date()) : Typed;
    return true;
  }
  if (Typed.isEmpty()) return true;
  // A time alone holds no date, whatever the completion would make of its
  // digits ("12:30" as 30 December): told from the text as typed.
  if (!TimeCell && IsTimeAloneText(Typed)) return false;
  // The completed text first (a day of this month, a time's separators: a
  // time cell's "9.05.07" is 9:05:07), then the text itself, then, pasted,
  // the text without its blanks and breaks; the first that the field reads as
  // what the cell takes.
  String Tried[3];
  int Count = 0;
  if (Complete) Tried[Count++] = CompleteDateTimeText(Typed, !TimeCell, Date());
  Tried[Count++] = Typed;
  if (Ways.Contains(dcwPasted)) Tried[Count++] = PastedCellText(F, Typed);
  for (int I = 0; I < Count; ++I)
    if (TimeCell ? FieldReadsTimeOfDay(F, Tried[I])
                 : !IsTimeAloneText(Tried[I]) && FieldReadsText(F, Tried[I], TTextNotation::Any)) {
      Result = Tried[I];
      return true;
    }
  return false;
}

String DateTimeCellTextOrError(const TField* F, TDateTimeCellKind Kind, const String& Text, TDateTimeCellWays Ways) {
  String Result;
  if (!DateTimeCellText(F, Kind, Text, Ways, Result)) DateTimeTextError(F, Text);
  return Result;
}

TDateTimeCellWays TvDBGrid::DateTimeCellWays(TField* F, bool Pasted, bool ByText) {
  return TDateTimeCellWays().Set(dcwComplete, IsDate(F) || IsTime(F)).Set(dcwPasted, Pasted).Set(dcwByText, ByText);
}

TDateTimeCellKind TvDBGrid::DateTimeCellKind(TField* F) {
  const TDateTimeCellKind Kind = DateTimeKindOfField(F);
  // A date-time field shown as a time takes a time, unless it is a date cell too.
  if (Kind == TDateTimeCellKind::DateTime && !IsDate(F) && IsTime(F)) return TDateTimeCellKind::Time;
  return Kind;
}

// ---- layout ----
void TvDBGrid::InternalLayout() {
  TDBGrid::InternalLayout();
  if (!Parent() || IsLoading() || IsDestroying() || !FOptionsEx2 || !FTitleLineText || !FFixedColText || !FFooterRow)
    return;
  const int Frozen = TCustomGrid::FixedCols();
  if (IsActive() && Col() < Frozen && Frozen < ColCount()) TCustomGrid::SetCol(Frozen);

  const int RowHeight = FRowFixHeight >= 1 ? FRowFixHeight
                                           : TextHeightOf(Font()) * FRowLines + 3 +
                                                 (Options().Contains(dgRowLines) ? GridLineWidth() : 1);
  int HeaderHeight = RowHeight;
  if (Options().Contains(dgTitles)) {
    int TitleRowHeight = TextHeightOf(TitleFont());
    for (int I = 0; I < Columns()->Count(); ++I)
      TitleRowHeight = std::max(TitleRowHeight, TextHeightOf(Columns()->Items(I)->Title()->Font()));
    TTitleLineText* L = FTitleLineText;
    L->LineHeight = TextHeightOf(L->Font());
    L->SumHeight = L->FixHeight() >= 1 ? L->FixHeight() : L->Text().isEmpty() ? 0 : L->LineHeight * L->LineCount() + 1;
    const TOptionsFilters* F = FOptionsEx2->Filters();
    HeaderHeight = FTitleLines * TitleRowHeight + L->SumHeight + 4 + FOptionsEx2->Groups()->GroupBandHeight() +
                   F->TextBarTopHeight() + F->TextBarBottomHeight();
  }
  // The heights go in at once; the window of rows follows them below, over the
  // client rectangle that the footer and the filter panel have shrunk.
  FInInternalLayout = true;
  try {
    SetDefaultRowHeight(RowHeight);
    if (TitleOffset() > 0) TCustomGrid::SetRowHeights(0, HeaderHeight);
  } catch (...) {
    FInInternalLayout = false;
    throw;
  }
  FInInternalLayout = false;
  UpdateRowCount();
  if (IsActive()) DataChanged();
  FTitleLineText->PosRight = 0;
  TOptionsEditors* E = FOptionsEx2->Editors();
  E->SetDateTimePicker(E->DateTimePicker());
  SyncFooterGrid();
}

void TvDBGrid::SetColumnAttributes() {
  TDBGrid::SetColumnAttributes();
  if (!FFixedColText || !FOptionsEx2) return;
  if (Options().Contains(dgIndicator) && FFixedColText->FixedColWidth() != 11)
    TCustomGrid::SetColWidths(0, FFixedColText->FixedColWidth());
  TOptionsFixedCell* F = FOptionsEx2->FixedCell();
  if (F->StoredFixedCols() > 0) F->SetFixedCols(F->StoredFixedCols());
}

TRect TvDBGrid::GetClientRect() const {
  TRect R = TDBGrid::GetClientRect();
  if (FFooterRow) R.Bottom -= FFooterRow->ActualHeight();
  if (FOptionsEx2) R.Bottom -= FOptionsEx2->Filters()->FilterPanelHeight();
  return R;
}

TRect TvDBGrid::GetDataAreaRect(const TRect& Rect) const {
  TRect R = Rect;
  const TOptionsFilters* F = FOptionsEx2->Filters();
  R.Top += FTitleLineText->SumHeight + F->TextBarTopHeight() + FOptionsEx2->Groups()->GroupBandHeight();
  R.Bottom -= F->TextBarBottomHeight();
  return R;
}

void TvDBGrid::CMFontChanged() {
  for (TvDBGridSubObject* O : std::initializer_list<TvDBGridSubObject*>{FFixedColText, FTitleLineText, FFooterRow})
    if (O) O->ParentFontChanged();
  TDBGrid::CMFontChanged();
}

// ---- title buttons ----
bool TvDBGrid::GetTitleButtonsRect(int ACol, TRect& Rect, bool AdjustToTitle) {
  const int DataCol = RawToDataColumn(ACol);
  if (DataCol < 0 || DataCol >= Columns()->Count()) return false;
  TColumn* C = Columns()->Items(DataCol);
  const int Width = TitleButtonsWidth(C->Field(), false);
  if (Width == 0) return false;
  if (AdjustToTitle) Rect = GetDataAreaRect(Rect);
  const int Height = FTitleImageList->Height();
  const int Left = GetTitleText(C).isEmpty() ? Rect.Left + (Rect.Width() - Width) / 2
                                             : Rect.Left + 2 + ScaleValue(FOptionsEx2->FixedCell()->TitleImageSpace());
  const int Top = Rect.Top + (Rect.Height() - Height) / 2;
  Rect = TRect(Left, Top, Left + Width, Top + Height);
  return true;
}

bool TvDBGrid::TitleButtonAtPos(int ACol, const TRect& CellRect, int& Index, const TPoint& P) {
  Index = -1;
  TRect R = CellRect;
  if (!GetTitleButtonsRect(ACol, R, true) || !R.Contains(P)) return false;
  const int Space = ScaleValue(FOptionsEx2->FixedCell()->TitleImageSpace());
  const int W = FTitleImageList->Width();
  int X = R.Left;
  for (int I = 0; I < int(FTitleButtonIndexes.size()); ++I, X += W + Space)
    if (P.X >= X && P.X < X + W) {
      Index = I;
      break;
    }
  return true;
}

// ---- edit permission ----
bool TvDBGrid::CanEditCurrentCell() {
  const int I = SelectedIndex();
  TColumn* C = I >= 0 && I < Columns()->Count() ? Columns()->Items(I) : nullptr;
  if (!Options().Contains(dgEditing) || !C || IsReadOnlyColumn(C) || !UserMayEditRecord()) return false;
  bool CanEdit = true;
  if (OnCanEdit) OnCanEdit(this, C->Field(), C, CanEdit);
  if (!CanEdit) return false;
  // A dataset that cannot be modified (one open for reading only) is not asked
  // to edit: it would refuse with an error, at each key and at each paint that
  // asks.
  if (!DataLink()->Editing() && (!DataLink()->DataSet() || !DataLink()->DataSet()->CanModify())) return false;
  DataLink()->Edit();
  return DataLink()->Editing();
}

bool TvDBGrid::CanEditShow() {
  bool Result = TDBGrid::CanEditShow() && UserMayEditRecord();
  try {
    const int I = SelectedIndex();
    TColumn* C = I >= 0 && I < Columns()->Count() ? Columns()->Items(I) : nullptr;
    TField* F = SelectedField();
    if (OnCanEdit) {
      if (IsActive() && F) OnCanEdit(this, F, C, Result);
      else Result = false;
    }
    if (C && FOptionsEx2->Editors()->AllowReadOnlyButton() && C->ButtonStyle() == cbsEllipsis) return Result;
    if (EditorMode()) {
      TDataSet* DS = IsDatasetLinked() ? DataSource()->DataSet() : nullptr;
      if (ReadOnly() || (F && F->ReadOnly()) || (C && C->ReadOnly()) || !DS || !DS->CanModify() || IsBool(F) ||
          IsMemoGlyph(F) || IsRichEdit(F) || IsGraphic(F))
        FEditorMode = false;
    }
  } catch (...) {
  }
  return Result;
}

bool TvDBGrid::CanEditModify() {
  const int I = SelectedIndex();
  TColumn* C = I >= 0 && I < Columns()->Count() ? Columns()->Items(I) : nullptr;
  TField* F = C ? C->Field() : nullptr;
  if (!C || IsReadOnlyColumn(C) || !F || !F->CanModify() || !UserMayEditRecord()) return false;
  if (IsBlobLikeType(F->DataType()) && !F->OnSetText && !IsMemoText(F)) return false;
  DataLink()->Edit();
  if (!DataLink()->Editing()) return false;
  DataLink()->Modified();
  return true;
}

TEditStyle TvDBGrid::GetEditStyle(int ACol, int ARow) {
  const int I = RawToDataColumn(ACol);
  TField* F = I >= 0 && I < Columns()->Count() ? Columns()->Items(I)->Field() : nullptr;
  if (F && IsDate(F)) return esEllipsis;
  return TDBGrid::GetEditStyle(ACol, ARow);
}

String TvDBGrid::GetEditText(int ACol, int ARow) {
  FEditTextRefused = false;
  String Result = TDBGrid::GetEditText(ACol, ARow);
  const int I = RawToDataColumn(ACol);
  TField* F = I >= 0 && I < Columns()->Count() ? Columns()->Items(I)->Field() : nullptr;
  if (F && IsActive() && IsMemoText(F)) {
    Result = F->AsString();
    FEditText = Result;
  }
  return Result;
}

void TvDBGrid::SetEditText(int ACol, int ARow, const String& Value) {
  String V = Value;
  const int Limit = GetEditLimit();
  if (Limit > 0 && V.size() > Limit) V.truncate(Limit);
  const int I = RawToDataColumn(ACol);
  TField* F = I >= 0 && I < Columns()->Count() ? Columns()->Items(I)->Field() : nullptr;
  // A date-time field takes what the cell's rule makes of the text (UpdateData
  // hands it to the field's Text); a text the cell refuses stays as typed, for
  // UpdateData to refuse naming it. A date or time held in another field is
  // completed as typed (a cell that is both a date and a time cell as a date
  // with its time).
  FEditTextRefused = false;
  const TDateTimeCellKind Kind = F ? DateTimeCellKind(F) : TDateTimeCellKind::None;
  if (Kind != TDateTimeCellKind::None) {
    String Read;
    if (DateTimeCellText(F, Kind, V, DateTimeCellWays(F, false, true), Read)) V = Read;
    else FEditTextRefused = true;
  } else if (F && (IsDate(F) || IsTime(F))) {
    V = CompleteDateTimeText(V, IsDate(F), Date());
  }
  TDBGrid::SetEditText(ACol, ARow, V);
}

void TvDBGrid::UpdateData() {
  TField* F = SelectedField();
  if (FEditTextRefused && F) DateTimeTextError(F, FEditText);
  TDBGrid::UpdateData();
}

// ---- columns, focus and scrolling ----
void TvDBGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                               TGridDrawInfo& FixedInfo) {
  TDBGrid::CalcSizingState(X, Y, State, Index, SizingPos, SizingOfs, FixedInfo);
  if (State == gsColSizing) FLastColWidthChangedIdx = Index;
}

void TvDBGrid::ColWidthsChanged() {
  TDBGrid::ColWidthsChanged();
  if (OnColWidthChanged && FLastColWidthChangedIdx >= 0) {
    const int I = RawToDataColumn(FLastColWidthChangedIdx);
    if (I >= 0 && I < Columns()->Count() && Columns()->Items(I)->Visible())
      OnColWidthChanged(this, Columns()->Items(I), GridState() == gsColSizing);
  }
  FLastColWidthChangedIdx = -1;
}

void TvDBGrid::ColumnMoved(int FromIndex, int ToIndex) {
  TDBGrid::ColumnMoved(FromIndex, ToIndex);
  isColMoved = true;
}

void TvDBGrid::ColEnter() {
  TDBGrid::ColEnter();
  const int I = SelectedIndex();
  if (I >= 0 && I < Columns()->Count() && Columns()->Items(I)->DropDownRows() < int(FDropDownRowsCount))
    Columns()->Items(I)->SetDropDownRows(int(FDropDownRowsCount));
}

void TvDBGrid::ColExit() {
  TDBGrid::ColExit();
  FSearchText.clear();
}

void TvDBGrid::DoEnter() {
  TDBGrid::DoEnter();
  FFilterDlgLastColIdx = -1;
}

void TvDBGrid::DoExit() {
  TDBGrid::DoExit();
  FFilterDlgLastColIdx = -1;
}

void TvDBGrid::Scroll(int Distance) {
  if (!HandleAllocated()) {
    TDBGrid::Scroll(Distance);
    return;
  }
  FPrevActiveBookmark = FActiveBookmark;
  if (IsActive()) FActiveBookmark = DataSource()->DataSet()->GetBookmark();
  int Right = 0;
  for (int C = 0; C < ColCount(); ++C) Right = std::max(Right, CellRect(C, Row()).Right);
  BeginUpdate();
  try {
    TDBGrid::Scroll(Distance);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  if (ColWidths(0) == Right) {
    Invalidate();
    FFooterRow->Refresh();
  } else if (FFooterRow->RefreshAfterScroll()) {
    FFooterRow->Refresh();
  }
  if (!IsDesigning()) FSearchText.clear();
  if (OnDataScrolled) OnDataScrolled(this);
}

void TvDBGrid::UpdateScrollBar() {
  TDBGrid::UpdateScrollBar();
  if (!Parent() || IsLoading() || IsDestroying() || !FOptionsEx2) return;
  const TScrollStyle Want =
      Visible() ? (FOptionsEx2->Appearance()->HideHScrollBar() ? ssNone : ssHorizontal) : ssNone;
  if (ScrollBars() != Want) SetScrollBars(Want);
}

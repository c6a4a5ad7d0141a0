// The group box's layout of its children: child group boxes on a grid of
// percentage columns and rows, listed children by position texts.
#include "vImprovedComps_GroupBox.h"

#include "SysUtils.h"

#include <algorithm>

// ---- TAutoResizePos ---------------------------------------------------------------

TPersistent* TAutoResizePos::GetOwner() const { return FOwner; }

// Negative values become 0. If From now passes To, To is raised to match, so From <= To always
// holds. For example, From 0 and To 0 set to From 3 gives From 3 and To 3.
void TAutoResizePos::SetColumnIndexFrom(int Value) {
  FColumnIndexFrom = std::max(0, Value);
  if (FColumnIndexFrom > FColumnIndexTo) FColumnIndexTo = FColumnIndexFrom;
  Changed();
}

// Lowering To below From pulls From down with it. For example, From 4 set to To 2 gives From 2 and
// To 2. A value of 0 resets both.
void TAutoResizePos::SetColumnIndexTo(int Value) {
  FColumnIndexTo = std::max(0, Value);
  if (FColumnIndexTo < FColumnIndexFrom) FColumnIndexFrom = FColumnIndexTo;
  Changed();
}

// Same rule as the column setters: negatives become 0, and To is raised when From passes it.
void TAutoResizePos::SetRowIndexFrom(int Value) {
  FRowIndexFrom = std::max(0, Value);
  if (FRowIndexFrom > FRowIndexTo) FRowIndexTo = FRowIndexFrom;
  Changed();
}

// Lowering To below From pulls From down with it.
void TAutoResizePos::SetRowIndexTo(int Value) {
  FRowIndexTo = std::max(0, Value);
  if (FRowIndexTo < FRowIndexFrom) FRowIndexFrom = FRowIndexTo;
  Changed();
}

void TAutoResizePos::SetLastColumn(bool Value) {
  FLastColumn = Value;
  Changed();
}

void TAutoResizePos::SetLastRow(bool Value) {
  FLastRow = Value;
  Changed();
}

// Copies all six fields without going through the setters, so no clamping is applied, then lays
// out once. Any other source type is passed to TPersistent::Assign.
void TAutoResizePos::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TAutoResizePos*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  FColumnIndexFrom = S->FColumnIndexFrom;
  FColumnIndexTo = S->FColumnIndexTo;
  FRowIndexFrom = S->FRowIndexFrom;
  FRowIndexTo = S->FRowIndexTo;
  FLastColumn = S->FLastColumn;
  FLastRow = S->FLastRow;
  Changed();
}

// The parent box places this one again.
void TAutoResizePos::Changed() {
  // Nothing happens while the owner is loading or when it has no TvGroupBox parent. The parent's
  // RefreshAutoPosition still returns early unless the parent's layout is active.
  if (!FOwner || FOwner->IsLoading()) return;
  if (auto* P = dynamic_cast<TvGroupBox*>(FOwner->Parent())) P->RefreshAutoPosition();
}

// ---- TAutoResizeChild -------------------------------------------------------------

TAutoResizeChild::TAutoResizeChild(TvGroupBox* AOwner)
    : FOwner(AOwner),
      FColWidthsPercent(new TStringList),
      FRowHeightsPercent(new TStringList),
      FChildCompsPos(new TStringList) {}

// The three lists are created in the constructor and owned here.
TAutoResizeChild::~TAutoResizeChild() {
  delete FChildCompsPos;
  delete FRowHeightsPercent;
  delete FColWidthsPercent;
}

TPersistent* TAutoResizeChild::GetOwner() const { return FOwner; }

// Lays out first, then repaints, so the guides are drawn over the new positions.
void TAutoResizeChild::Changed() {
  UpdateChildComp();
  // The design-time guides follow.
  if (FOwner) FOwner->Invalidate();
}

// Stores any value unchecked, including negatives. For the delay, 0 or less means layout at once.
void TAutoResizeChild::SetInt(int& Field, int Value) {
  Field = Value;
  Changed();
}

void TAutoResizeChild::SetAutoResizeActive(bool Value) {
  FAutoResizeActive = Value;
  Changed();
}

void TAutoResizeChild::SetAutoResizeDelay(int Value) { SetInt(FAutoResizeDelay, Value); }
void TAutoResizeChild::SetColSpacing(int Value) { SetInt(FColSpacing, Value); }
void TAutoResizeChild::SetRowSpacing(int Value) { SetInt(FRowSpacing, Value); }
void TAutoResizeChild::SetBorderSpacing(int Value) { SetInt(FBorderSpacing, Value); }
void TAutoResizeChild::SetBorderLeftAddSpacing(int Value) { SetInt(FBorderLeftAddSpacing, Value); }

void TAutoResizeChild::SetColWidthsPercent(TStrings* Value) {
  FColWidthsPercent->Assign(Value);
  Changed();
}

void TAutoResizeChild::SetRowHeightsPercent(TStrings* Value) {
  FRowHeightsPercent->Assign(Value);
  Changed();
}

// Lays out again but, unlike the other setters, does not call Invalidate.
void TAutoResizeChild::SetChildCompsPos(TStrings* Value) {
  FChildCompsPos->Assign(Value);
  UpdateChildComp();
}

// Inactive layouts ignore every change until AutoResizeActive is set.
void TAutoResizeChild::UpdateChildComp() {
  if (FAutoResizeActive && FOwner) FOwner->RefreshAutoPosition();
}

namespace {

// The line is trimmed before conversion. For example, lines "30" and " 70 " give 70 for Index 2.
int PercentOf(const TStrings* L, int Index) {
  if (Index < 1 || Index > L->Count()) return 0;
  return StrToIntDef(L->Strings(Index - 1).trimmed(), 0);
}

}  // namespace

int TAutoResizeChild::GetColWidthPercent(int ColIndex) const { return PercentOf(FColWidthsPercent, ColIndex); }
int TAutoResizeChild::GetRowHeightPercent(int RowIndex) const { return PercentOf(FRowHeightsPercent, RowIndex); }

// The lists copy their contents, not the pointers. All settings land before the single layout at
// the end.
void TAutoResizeChild::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TAutoResizeChild*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  FAutoResizeActive = S->FAutoResizeActive;
  FAutoResizeDelay = S->FAutoResizeDelay;
  FColSpacing = S->FColSpacing;
  FRowSpacing = S->FRowSpacing;
  FBorderSpacing = S->FBorderSpacing;
  FBorderLeftAddSpacing = S->FBorderLeftAddSpacing;
  FColWidthsPercent->Assign(S->FColWidthsPercent);
  FRowHeightsPercent->Assign(S->FRowHeightsPercent);
  FChildCompsPos->Assign(S->FChildCompsPos);
  FAutoSetTabOrder = S->FAutoSetTabOrder;
  Changed();
}

// ---- position texts ---------------------------------------------------------------

namespace {

// The codes are indexed by enum value, so their order must match the enum declarations.
const char* const VerticalCodes[] = {"0", "C", "CL", "CR", "L", "R", "E"};
const char* const HorizontalCodes[] = {"0", "E", "B"};

// The text is trimmed and compared without regard to case. For example, " cl " gives
// gbvaColumnLeft, and "X" gives the first value.
template <class E, size_t N> E CodeOf(const String& Text, const char* const (&Codes)[N]) {
  const String T = Text.trimmed();
  for (size_t I = 0; I < N; ++I)
    if (T.compare(QLatin1String(Codes[I]), Qt::CaseInsensitive) == 0) return E(I);
  return E(0);
}

}  // namespace

// Missing trailing fields read as empty. For example, "C;2;3;10;0;0" gives Column, From 2, To 3,
// ReduceWidth 10, Nothing, 0, while "L" gives Left with every number 0.
TvGroupBoxChildPos ParseGroupBoxChildPos(const String& Text) {
  const QStringList F = Text.split(u';');
  auto Field = [&](int I) { return I < F.size() ? F[I] : String(); };
  auto Number = [&](int I) { return StrToIntDef(Field(I).trimmed(), 0); };
  TvGroupBoxChildPos P;
  P.VerticalAlign = CodeOf<TvGroupBoxVerticalAlignment>(Field(0), VerticalCodes);
  P.ColumnIndexFrom = Number(1);
  P.ColumnIndexTo = Number(2);
  P.ReduceWidth = Number(3);
  P.HorizontalAlign = CodeOf<TvGroupBoxHorizontalAlignment>(Field(4), HorizontalCodes);
  P.ReduceHeight = Number(5);
  return P;
}

// Inverse of ParseGroupBoxChildPos. {gbvaColumn, 2, 3, 10, gbhaNothing, 0} gives "C;2;3;10;0;0".
String FormatGroupBoxChildPos(const TvGroupBoxChildPos& P) {
  return QStringList{QLatin1String(VerticalCodes[P.VerticalAlign]), QString::number(P.ColumnIndexFrom),
                     QString::number(P.ColumnIndexTo), QString::number(P.ReduceWidth),
                     QLatin1String(HorizontalCodes[P.HorizontalAlign]), QString::number(P.ReduceHeight)}
      .join(u';');
}

// The text is built before the name check, so it also serves as a formatter. SetValues stores
// "CompName=Text". The text is never empty here, so a line is always written.
String TvGroupBox::SetAutoResizeChildComponentPos(const String& CompName, TvGroupBoxVerticalAlignment VerticalAlign,
                                                  int ColumnIndexFrom, int ColumnIndexTo, int ReduceWidth,
                                                  TvGroupBoxHorizontalAlignment HorizontalAlign, int ReduceHeight) {
  const String Text =
      FormatGroupBoxChildPos({VerticalAlign, ColumnIndexFrom, ColumnIndexTo, ReduceWidth, HorizontalAlign, ReduceHeight});
  if (CompName.isEmpty()) return Text;
  FAutoResizeChild->ChildCompsPos()->SetValues(CompName, Text);
  RefreshAutoPosition();
  return Text;
}

// "*L;0;0;0;E;5" parses "L;0;0;0;E;5" directly. An unknown name yields an empty value, and the
// outputs are left untouched.
bool TvGroupBox::GetAutoResizeChildComponentPos(const String& CompName, TvGroupBoxVerticalAlignment& VerticalAlign,
                                                int& ColumnIndexFrom, int& ColumnIndexTo, int& ReduceWidth,
                                                TvGroupBoxHorizontalAlignment& HorizontalAlign,
                                                int& ReduceHeight) const {
  const String Text =
      CompName.startsWith(u'*') ? CompName.mid(1) : FAutoResizeChild->ChildCompsPos()->Values(CompName);
  if (Text.isEmpty()) return false;
  const TvGroupBoxChildPos P = ParseGroupBoxChildPos(Text);
  VerticalAlign = P.VerticalAlign;
  ColumnIndexFrom = P.ColumnIndexFrom;
  ColumnIndexTo = P.ColumnIndexTo;
  ReduceWidth = P.ReduceWidth;
  HorizontalAlign = P.HorizontalAlign;
  ReduceHeight = P.ReduceHeight;
  return true;
}

// ---- the layout -----------------------------------------------------------------------

void TvGroupBox::Resize() {
  // The layout is requested before the inherited handler runs.
  LayoutAfterResize();
  TGroupBox::Resize();
}

// FRefPosImmediately is set by the parent box's PlaceChildBoxes, so a box placed by its parent
// lays out at once. Disabling before enabling restarts the countdown, so a burst of resizes ends
// in one delayed layout.
void TvGroupBox::LayoutAfterResize() {
  const int Delay = FAutoResizeChild->AutoResizeDelay();
  if (!FRefPosImmediately && Delay > 0) {
    FIntTimer->SetEnabled(false);
    FIntTimer->SetInterval(Cardinal(Delay));
    FIntTimer->SetEnabled(true);
  } else {
    RefreshAutoPosition();
  }
}

// The flag is cleared and the timer stopped even when inactive, so a pending delayed layout is
// dropped.
void TvGroupBox::RefreshAutoPosition() {
  FRefPosImmediately = false;
  FIntTimer->SetEnabled(false);
  if (!FAutoResizeChild->AutoResizeActive()) return;
  TRect R = ClientRect();
  // AdjustClientRect removes the caption bar and frame, so the grid starts inside them.
  AdjustClientRect(R);
  PlaceChildBoxes(R);
  // Child boxes are placed even while this box collapses; listed children keep their places until
  // it is expanded.
  if (!FMinimized && !FMinimizing) PlaceListedChildren(R);
  if (OnRefreshAutoPosition) OnRefreshAutoPosition(this);
}

namespace {

// The grid's cells along one axis: the offset of cell From and the extent of
// cells From..To, in pixels from the grid's start.
struct TGridAxis {
  // For example, 30% of Room 400 is 120. The division truncates, so the spans can fall short of
  // Room by a few pixels.
  int Room;                  // room shared by the cells
  int Spacing;               // scaled gap between cells
  std::vector<int> Percent;  // per cell, 1-based through Span
  int Span(int K) const { return Percent[size_t(K - 1)] * Room / 100; }
  // With Percent {30, 70}, Room 400 and Spacing 4, Offset(2) is 4 + 120 = 124.
  int Offset(int From) const {
    int X = Spacing * (From - 1);
    for (int K = 1; K < From; ++K) X += Span(K);
    return X;
  }
  // Extent(1, 2) is 4 + 120 + 280 = 404. Cells past the list add no span, but their gaps still
  // count.
  int Extent(int From, int To) const {
    int X = To > From ? Spacing * (To - From) : 0;
    for (int K = From; K <= To && K <= int(Percent.size()); ++K) X += Span(K);
    return X;
  }
};

// Places [Lo, Hi) on one axis of the grid; returns false when the box keeps its
// place on that axis. Start is the grid's first pixel, End the room's last
// (less the border gap).
void PlaceOnAxis(const TGridAxis& A, int From, int To, bool Last, int Start, int End, int& Lo, int& Hi) {
  // With From set, To is clamped to the grid first, so the Last case below subtracts the clamped
  // number. A cell whose percent is 0 leaves the axis unplaced. With Last, End 500 and To 2 give
  // Hi 498, never less than Lo + 10. With From 0 and To beyond the grid, a 100-pixel box is
  // right-aligned: End 500 gives Lo 400.
  const int N = int(A.Percent.size());
  if (From > 0 && To > N) To = N;
  if (From >= 1 && From <= N && A.Percent[size_t(From - 1)] > 0) {
    Lo = Start + A.Offset(From);
    Hi = Lo + A.Extent(From, To);
  }
  if (Last) {
    // The last cell's number itself is taken off as pixels.
    Hi = std::max(Lo + 10, End - To);
  } else if (From == 0 && To > N) {
    const int Size = Hi - Lo;
    Hi = End;
    Lo = Hi - Size;
  }
}

}  // namespace

// Only TvGroupBox children are placed here; other controls are left to PlaceListedChildren.
void TvGroupBox::PlaceChildBoxes(const TRect& R) {
  const TAutoResizeChild* A = FAutoResizeChild;
  const int nC = A->ColWidthsPercent()->Count(), nR = A->RowHeightsPercent()->Count();
  const int BS = Scaled(A->BorderSpacing()), BL = Scaled(A->BorderLeftAddSpacing());
  // Room is what remains after the border gaps, the left addition and nC - 1 column gaps. For
  // example, width 416, border 8, left addition 0, spacing 4 and two columns give 396.
  TGridAxis Cols{R.Width() - 2 * BS - BL - Scaled(A->ColSpacing()) * (nC - 1), Scaled(A->ColSpacing()), {}};
  TGridAxis Rows{R.Height() - 2 * BS - Scaled(A->RowSpacing()) * (nR - 1), Scaled(A->RowSpacing()), {}};
  for (int K = 1; K <= nC; ++K) Cols.Percent.push_back(A->GetColWidthPercent(K));
  for (int K = 1; K <= nR; ++K) Rows.Percent.push_back(A->GetRowHeightPercent(K));

  for (int I = 0; I < ControlCount(); ++I) {
    auto* Box = dynamic_cast<TvGroupBox*>(Controls(I));
    if (!Box) continue;
    const TAutoResizePos* P = Box->AutoResizePos();
    int X1 = Box->Left(), Y1 = Box->Top(), X2 = X1 + Box->Width(), Y2 = Y1 + Box->Height();
    PlaceOnAxis(Cols, P->ColumnIndexFrom(), P->ColumnIndexTo(), P->LastColumn(), BS + R.Left + BL, R.Right - BS, X1,
                X2);
    PlaceOnAxis(Rows, P->RowIndexFrom(), P->RowIndexTo(), P->LastRow(), BS + R.Top, R.Bottom - BS, Y1, Y2);
    // A parent smaller than its gaps gives an empty or inverted cell: the box
    // keeps its place rather than take a negative size.
    if (X2 <= X1 || Y2 <= Y1) continue;
    // Dividing by ScaleRatio stores the cell size in 96-DPI pixels, as OriginSize expects.
    if (Box->Minimized()) {
      // A collapsed box keeps its collapsed thickness; the cell is its size to restore.
      if (Box->CollapsesHorizontally()) {
        Box->SetOriginSize(int(Round((X2 - X1) / Box->ScaleRatio())));
        Box->SetBounds(Box->Left(), Y1, Box->Width(), Y2 - Y1);
      } else {
        Box->SetOriginSize(int(Round((Y2 - Y1) / Box->ScaleRatio())));
        Box->SetBounds(X1, Box->Top(), X2 - X1, Box->Height());
      }
    } else {
      // Its own layout runs at once, not after its delay.
      Box->FRefPosImmediately = true;
      Box->SetBounds(X1, Y1, X2 - X1, Y2 - Y1);
    }
  }
}

namespace {

// A margin above 1000 stands for a negative one (1005: -5).
int MarginValue(int M) { return M <= 1000 ? M : 1000 - M; }

}  // namespace

// Each line's index becomes the child's tab order, so unmatched lines leave gaps. The name is
// searched case-insensitively among the direct children only; names with no match are skipped.
void TvGroupBox::PlaceListedChildren(const TRect& R) {
  const TAutoResizeChild* A = FAutoResizeChild;
  const TStrings* L = A->ChildCompsPos();
  const int BS = Scaled(A->BorderSpacing()), BL = Scaled(A->BorderLeftAddSpacing()), CS = Scaled(A->ColSpacing());
  for (int I = 0; I < L->Count(); ++I) {
    const String Name = L->Names(I);
    TControl* Child = nullptr;
    for (int K = 0; K < ControlCount() && !Child; ++K)
      if (Controls(K)->Name().compare(Name, Qt::CaseInsensitive) == 0) Child = Controls(K);
    if (!Child) continue;
    if (A->AutoSetTabOrder())
      if (auto* W = dynamic_cast<TWinControl*>(Child))
        if (W->TabOrder() != I) W->SetTabOrder(I);
    // Values returns the first line with this name, so for a repeated name the first line's text
    // is used.
    const String Text = L->Values(Name);
    if (Text.isEmpty()) continue;
    const TvGroupBoxChildPos P = ParseGroupBoxChildPos(Text);
    int X1 = Child->Left(), Y1 = Child->Top(), X2 = X1 + Child->Width(), Y2 = Y1 + Child->Height();
    // The original size is kept for the alignments that move a child without resizing it.
    const int Wc = Child->Width(), Hc = Child->Height();
    const int K = P.ColumnIndexFrom, N = P.ColumnIndexTo;
    const bool WithMargins = Child->AlignWithMargins();
    // Only the left, right and bottom margins are read; the top is never used.
    const int ML = WithMargins ? MarginValue(Child->Margins()->Left()) : 0;
    const int MR = WithMargins ? MarginValue(Child->Margins()->Right()) : 0;
    const int MB = WithMargins ? MarginValue(Child->Margins()->Bottom()) : 0;
    switch (P.VerticalAlign) {
      case gbvaColumn:
      case gbvaColumnLeft:
      case gbvaColumnRight: {
        // The child is skipped entirely, vertical part included, unless 1 <= K <= N. With width
        // 416, border 8, spacing 4, K 2, N 3 and ReduceWidth 10, all unscaled: Wn = 392, X1 = 8 +
        // 4 + 130 = 142, X2 = 142 + 130 - 10 = 262.
        if (K == 0 || N == 0 || K > N) continue;
        const int Wn = R.Width() - 2 * BS - BL - CS * (N - 1);
        X1 = BS + R.Left + BL + CS * (K - 1) + ((K - 1) * Wn) / N;
        X2 = X1 + Wn / N - Scaled(P.ReduceWidth);
        // Column fills the cell between the margins. ColumnLeft and ColumnRight keep the width and
        // sit at one end of the cell.
        if (P.VerticalAlign == gbvaColumn) {
          X1 += ML;
          X2 -= MR;
        } else if (P.VerticalAlign == gbvaColumnLeft) {
          X1 += ML;
          X2 = X1 + Wc;
        } else {
          X2 -= MR;
          X1 = X2 - Wc;
        }
        break;
      }
      case gbvaLeft:
        X1 = BS + R.Left + BL + ML;
        X2 = X1 + Wc;
        break;
      case gbvaRight:
        // ReduceWidth becomes the gap to the right border.
        X1 = R.Right - BS - Scaled(P.ReduceWidth) - Wc - MR;
        X2 = X1 + Wc;
        break;
      // The left edge stays put; only the right edge moves.
      case gbvaExpand: X2 = R.Right - BS - Scaled(P.ReduceWidth) - MR; break;
      case gbvaNothing: break;
    }
    switch (P.HorizontalAlign) {
      // Expand keeps the top and stretches down. Bottom keeps the height and anchors the child at
      // the bottom.
      case gbhaExpand: Y2 = R.Bottom - BS - Scaled(P.ReduceHeight) - MB; break;
      case gbhaBottom:
        Y1 = R.Bottom - BS - Scaled(P.ReduceHeight) - Hc - MB;
        Y2 = Y1 + Hc;
        break;
      case gbhaNothing: break;
    }
    // An empty or inverted result leaves the child's bounds as they were.
    if (X2 > X1 && Y2 > Y1) Child->SetBounds(X1, Y1, X2 - X1, Y2 - Y1);
  }
}

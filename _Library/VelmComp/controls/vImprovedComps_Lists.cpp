#include "vImprovedComps_Lists.h"

#include "SysUtils.h"

#include <cmath>

namespace {

constexpr int BaseItemHeight = 16;

// A list drawn the standard way becomes one of owner-drawn rows of a fixed
// height, still drawn by the platform, so that its item height can follow the scale.
void MakeHeightFixed(TCustomListBox* L) {
  if (L->Style() != lbStandard) return;
  L->SetStyle(lbOwnerDrawFixed);
  L->SetItemHeight(BaseItemHeight);
}

int ScaledItemHeight(double Ratio) { return int(std::trunc(Ratio * BaseItemHeight)); }

String ItemTextAt(const TCustomListBox* L, int Index) {
  return Index >= 0 && Index < L->Count() ? L->Items()->Strings(Index) : String();
}

}  // namespace

// ---------------------------------------------------------------- TvListBox

TvListBox::TvListBox(TComponent* AOwner) : TListBox(AOwner) {}

String TvListBox::SelectedItemText() const { return ItemTextAt(this, ItemIndex()); }

void TvListBox::ChangeScale(int M, int D) {
  MakeHeightFixed(this);
  TListBox::ChangeScale(M, D);
  FScaleRatio = FScaleRatio * M / D;
  SetItemHeight(ScaledItemHeight(FScaleRatio));
}

// ---------------------------------------------------------------- TvColorBox

TvColorBox::TvColorBox(TComponent* AOwner) : TColorBox(AOwner) {}

void TvColorBox::ChangeScale(int M, int D) {
  TColorBox::ChangeScale(M, D);
  FScaleRatio = FScaleRatio * M / D;
  SetItemHeight(ScaledItemHeight(FScaleRatio));
}

// ---------------------------------------------------------------- TvCheckListBox

TvCheckListBox::TvCheckListBox(TComponent* AOwner) : TCheckListBox(AOwner) {}

int TvCheckListBox::CheckedCount() const {
  int N = 0;
  for (int I = 0; I < Count(); ++I)
    if (Checked(I)) ++N;
  return N;
}

String TvCheckListBox::SelectedItemText() const { return ItemTextAt(this, ItemIndex()); }

bool TvCheckListBox::SelectedItemChecked() const {
  const int I = ItemIndex();
  return I >= 0 && I < Count() && Checked(I);
}

bool TvCheckListBox::CanToggleItem(int Index) { return Index >= 0 && Index < Count() && ItemEnabled(Index); }

void TvCheckListBox::ChangeScale(int M, int D) {
  MakeHeightFixed(this);
  TCheckListBox::ChangeScale(M, D);
  FScaleRatio = FScaleRatio * M / D;
  SetItemHeight(ScaledItemHeight(FScaleRatio));
  SetCheckSize(int(Round(ItemHeight() * 0.8)));
}

void TvCheckListBox::ToggleItem(int Index) {
  SetChecked(Index, !Checked(Index));
  ClickCheck();
}

void TvCheckListBox::DblClick() {
  TCheckListBox::DblClick();
  if (FCheckboxUpdateMode != chmItemDblClick || !CanToggleItem(ItemIndex())) return;
  ToggleItem(ItemIndex());
  Click();
}

void TvCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The press reaches the list before it selects the item under the mouse, and
  // the list toggles a check box when the button is released: an item is
  // toggled here only when the press is not on its check box.
  if (FCheckboxUpdateMode == chmItemClick && Button == mbLeft && Shift == TShiftState{ssLeft}) {
    const int Index = ItemAtPos(TPoint(X, Y), true);
    if (CanToggleItem(Index) && !CheckBoxAt(X, Y)) {
      TCheckListBox::MouseDown(Button, Shift, X, Y);
      ToggleItem(Index);
      return;
    }
  }
  TCheckListBox::MouseDown(Button, Shift, X, Y);
}

// The check list box: a list box with a check box per item.
#pragma once

#include "StdCtrls.h"

class TCheckListBox : public TCustomListBox {
public:
  explicit TCheckListBox(TComponent* AOwner);

  bool Checked(int Index) const { return State(Index) == cbChecked; }
  void SetChecked(int Index, bool Value) { SetState(Index, Value ? cbChecked : cbUnchecked); }
  TCheckBoxState State(int Index) const;
  // Sets the check state in code (no OnClickCheck).
  void SetState(int Index, TCheckBoxState Value);
  bool ItemEnabled(int Index) const;
  void SetItemEnabled(int Index, bool Value);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  void CheckAll(TCheckBoxState State, bool AllowGrayed = true, bool AllowDisabled = true);
  // Size of the check box glyph of every check list box (0: the style's).
  static int CheckSize();
  static void SetCheckSize(int Value);

  // The user toggled an item's check box.
  virtual void ClickCheck();

  TNotifyEvent OnClickCheck;

protected:
  void ItemAdded(int Index) override;

private:
  bool FAllowGrayed = false;
};

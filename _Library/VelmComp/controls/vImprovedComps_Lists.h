// Part of the unit vImprovedComps: list boxes that keep their item height at
// any screen scale; the check list toggles an item by a click or double click
// anywhere on it when asked to.
#pragma once

#include "CheckLst.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "VelmCompGlobalCfg.h"

class TvListBox : public TListBox {
public:
  explicit TvListBox(TComponent* AOwner);
  // The text of the item at ItemIndex; empty when none is selected.
  String SelectedItemText() const;
  void ChangeScale(int M, int D) override;
  double ScaleRatio() const { return FScaleRatio; }

private:
  double FScaleRatio = 1.0;
};

class TvColorBox : public TColorBox {
public:
  explicit TvColorBox(TComponent* AOwner);
  void ChangeScale(int M, int D) override;
  double ScaleRatio() const { return FScaleRatio; }

private:
  double FScaleRatio = 1.0;
};

// TCheckboxUpdateMode (chmCheckboxClick, chmItemDblClick, chmItemClick) is
// declared with the library's configuration.
class TvCheckListBox : public TCheckListBox {
public:
  explicit TvCheckListBox(TComponent* AOwner);

  TCheckboxUpdateMode CheckboxUpdateMode() const { return FCheckboxUpdateMode; }
  void SetCheckboxUpdateMode(TCheckboxUpdateMode Value) { FCheckboxUpdateMode = Value; }
  int CheckedCount() const;
  String SelectedItemText() const;
  bool SelectedItemChecked() const;
  // The check box size of every check list box of the program.
  static void SetCheckSize(int Size) { TCheckListBox::SetCheckSize(Size); }
  // False for an index outside the items, else whether the item is enabled.
  virtual bool CanToggleItem(int Index);

  void ChangeScale(int M, int D) override;
  void DblClick() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  double ScaleRatio() const { return FScaleRatio; }

private:
  void ToggleItem(int Index);
  double FScaleRatio = 1.0;
  TCheckboxUpdateMode FCheckboxUpdateMode = chmCheckboxClick;
};

// Part of the unit vImprovedComps: the month calendar that pops up under an
// edit without taking the focus, and the numeric edit.
#pragma once

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

// A month calendar floating below (or above) the windowed control it serves;
// picking a date calls SelectDate and hides the calendar.
class TvPopupMonthCalendar : public TMonthCalendar {
public:
  // Hidden, parented to AOwner (the control it serves).
  TvPopupMonthCalendar(TWinControl* AOwner, TNotifyEvent OnSelectDate);
  static TvPopupMonthCalendar* CreateEx(TWinControl* AOwner, TNotifyEvent OnSelectDate) {
    return new TvPopupMonthCalendar(AOwner, OnSelectDate);
  }

  void ShowCalendar(TDateTime ADate);
  void HideCalendar();
  bool IsShown() const { return FIsShown; }
  void Click() override;

  TNotifyEvent SelectDate;

private:
  void FitSize(int Extra);
  bool FIsShown = false;
};

enum TvEditNumStyle { enInteger, enFloat };

// A numeric edit: only number characters get in, the arrow keys step, and the
// value is kept within limits and on a step grid, shown in Format.
class TvEditNum : public TButtonedEdit {
public:
  explicit TvEditNum(TComponent* AOwner);

  TvEditNumStyle Style() const { return FStyle; }
  void SetStyle(TvEditNumStyle Value) { FStyle = Value; }
  Extended MinValue() const { return FMinValue; }
  void SetMinValue(Extended Value) { FMinValue = Value; }
  Extended MaxValue() const { return FMaxValue; }
  void SetMaxValue(Extended Value) { FMaxValue = Value; }
  Extended StepValue() const { return FStepValue; }
  void SetStepValue(Extended Value) { FStepValue = Value; }
  bool StepOnly() const { return FStepOnly; }
  void SetStepOnly(bool Value) { FStepOnly = Value; }
  const String& Format() const { return FFormat; }
  void SetFormat(const String& Value);
  // The text as a number; 0 when it is none.
  Extended Value() const;
  void SetValue(Extended Value);
  // The checked text rounded to an integer; 0 when the check fails.
  int AsInteger();
  void SetAsInteger(int Value);

  void StepUp() { SetValue(Value() + FStepValue); }
  void StepDown() { SetValue(Value() - FStepValue); }
  // Puts the text within the limits and on the step grid; false (text kept)
  // when the text is no number.
  bool CheckLimits();

  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void DoExit() override;

private:
  String FormatValue(Extended V) const;
  TvEditNumStyle FStyle = enInteger;
  Extended FMinValue = 0;
  Extended FMaxValue = 0;
  Extended FStepValue = 0;
  bool FStepOnly = false;
  String FFormat;
};

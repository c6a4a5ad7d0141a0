/*
 * Implements the popup month calendar and the numeric edit. The calendar is placed in screen
 * coordinates just under its parent control and moves above it when it would run off the screen;
 * FIsShown keeps a second show or hide from doing anything. The numeric edit filters typed
 * characters and steps with the arrow keys through SetValue. SetValue, Enter and leaving the edit
 * all pass through CheckLimits, which clamps the value, snaps it to the step grid and rewrites the
 * text in Format.
 */
#include "vImprovedComps_Edits.h"

#include "SysUtils.h"

#include <QTimer>
#include <cmath>

// ---------------------------------------------------------------- TvPopupMonthCalendar

TvPopupMonthCalendar::TvPopupMonthCalendar(TWinControl* AOwner, TNotifyEvent OnSelectDate)
    : TMonthCalendar(AOwner), SelectDate(std::move(OnSelectDate)) {
  SetVisible(false);
  SetParent(AOwner);
  SetFloating(true);
  SetTabStop(false);
}

// Sizes the calendar to its preferred size plus Extra in width, keeping its current position.
void TvPopupMonthCalendar::FitSize(int Extra) {
  const TSize S = PreferredSize();
  SetBounds(Left(), Top(), S.cx + Extra, S.cy);
}

void TvPopupMonthCalendar::ShowCalendar(TDateTime ADate) {
  if (FIsShown) return;
  FitSize(0);
  SetDate(ADate);
  TWinControl* P = Parent();
  // Without a parent the calendar stays where it is.
  TPoint Pos = P ? P->ClientToScreen(TPoint(0, 0)) : TPoint(Left(), Top());
  if (P) {
    // Just below the parent: a parent at screen Y 300 with height 21 puts the calendar at 321.
    Pos.Y += P->Height();
    // Above the control when it would leave the screen below.
    if (Pos.Y + Height() > ParentScreenRect().Bottom) Pos.Y = P->ClientToScreen(TPoint(0, 0)).Y - Height();
  }
  SetBounds(Pos.X, Pos.Y, Width(), Height());
  SetVisible(true);
  Widget()->raise();
  FitSize(0);
  FIsShown = true;
}

void TvPopupMonthCalendar::HideCalendar() {
  if (!FIsShown) return;
  SetVisible(false);
  FIsShown = false;
}

void TvPopupMonthCalendar::Click() {
  TMonthCalendar::Click();
  // The handler runs while the calendar is still shown, so it can read the picked date before the
  // calendar hides.
  if (SelectDate) SelectDate(this);
  HideCalendar();
}

// ---------------------------------------------------------------- TvEditNum

TvEditNum::TvEditNum(TComponent* AOwner) : TButtonedEdit(AOwner) {
  SetWidth(48);
  SetText(QStringLiteral("0"));
}

String TvEditNum::FormatValue(Extended V) const {
  // An empty Format gives the plain float text.
  return FFormat.isEmpty() ? FloatToStr(V, FormatSettings) : FormatFloat(FFormat, V, FormatSettings);
}

void TvEditNum::SetFormat(const String& Value) {
  FFormat = Value;
  CheckLimits();
}

Extended TvEditNum::Value() const {
  Extended V = 0;
  // Any text that does not parse, including an empty one, reads as 0.
  return TryStrToFloat(Text(), V, FormatSettings) ? V : 0;
}

void TvEditNum::SetValue(Extended V) {
  SetText(FormatValue(V));
  CheckLimits();
  if (!IsDesigning()) SelectAll();
}

int TvEditNum::AsInteger() {
  // A text that is no number gives 0, not a rounded value.
  if (!CheckLimits()) return 0;
  return int(Round(Value()));
}

void TvEditNum::SetAsInteger(int V) { SetValue(V); }

bool TvEditNum::CheckLimits() {
  Extended V = 0;
  const String S = Text();
  if (!S.isEmpty() && !TryStrToFloat(S, V, FormatSettings)) return false;
  // Limits apply only when at least one of them is non-zero; an empty text counts as 0 and is
  // clamped like any other value.
  if (FMinValue != 0 || FMaxValue != 0) {
    if (V > FMaxValue) V = FMaxValue;
    // The minimum wins when the limits cross.
    if (V < FMinValue) V = FMinValue;
  }
  // Snaps to the nearest multiple of the step: with step 0.5 and value 1.3, Round(2.6) is 3,
  // giving 1.5.
  if (FStepOnly && FStepValue != 0) V = Extended(Round(V / FStepValue)) * FStepValue;
  const String N = FormatValue(V);
  // The text is set only when the formatted value differs from it, so an empty text becomes the
  // formatted 0.
  if (N != S) SetText(N);
  return true;
}

void TvEditNum::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_UP || Key == VK_DOWN) {
    if (Key == VK_UP)
      StepUp();
    else
      StepDown();
    // Zeroing the key keeps the base edit from handling it as well.
    Key = 0;
    return;
  }
  TButtonedEdit::KeyDown(Key, Shift);
}

void TvEditNum::KeyPress(QChar& Key) {
  TButtonedEdit::KeyPress(Key);
  // The base handler may already have swallowed the key.
  if (Key.isNull()) return;
  // Enter checks and reformats the value, selects it, and is eaten.
  if (Key == QChar(u'\r')) {
    CheckLimits();
    SelectAll();
    Key = QChar();
    return;
  }
  // Other control characters, such as backspace, pass unchanged.
  if (Key.unicode() < 32) return;
  static const String IntChars = QStringLiteral("+-0123456789");
  static const String FloatChars = QStringLiteral(",.Ee");
  // Signs and digits pass in both styles; only the float style admits the separators and exponent
  // letters, and either separator typed becomes the locale's decimal separator.
  if (IntChars.contains(Key)) return;
  if (FStyle == enFloat && FloatChars.contains(Key)) {
    if (Key == u',' || Key == u'.') Key = FormatSettings.DecimalSeparator;
    return;
  }
  // Every other printable character is dropped.
  Key = QChar();
}

void TvEditNum::DoExit() {
  TButtonedEdit::DoExit();
  if (CheckLimits()) return;
  // The text is no number: the focus comes back once the move has ended.
  QTimer::singleShot(0, Widget(), [this] {
    if (CanFocus()) SetFocus();
  });
}

// The numeric edit (limits, step grid, typed keys, leaving with a bad text)
// and the popup calendar under an edit.
#include "controls_fixture.h"
#include "vImprovedComps_Edits.h"

#include "Clipbrd.h"
#include "SysUtils.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

namespace {

// EditNum copies FormatSettings when the fixture is built and puts it back in TearDown, because
// the tests change the decimal separator.
struct EditNum : ControlsForm {
  TFormatSettings Saved = FormatSettings;
  void TearDown() override {
    FormatSettings = Saved;
    ControlsForm::TearDown();
  }
  TvEditNum* NewEdit() { return Add<TvEditNum>(F, 10, 10, 80, 23); }
};

TEST_F(EditNum, StartsAsZeroOfWidth48) {
  TvEditNum E(nullptr);
  EXPECT_EQ(E.Width(), 48);
  EXPECT_EQ(E.Text(), "0");
  EXPECT_EQ(E.Style(), enInteger);
}

// Each case puts a text into a float edit and runs CheckLimits. The text is clamped to [Min, Max]
// unless both are 0. Crossed limits give the minimum, and an empty text counts as 0 before
// clamping.
TEST_F(EditNum, LimitCheckClampsAndSnapsToTheStep) {
  FormatSettings.DecimalSeparator = u'.';
  struct Case {
    const char* Text;
    double Min, Max, Step;
    bool StepOnly;
    const char* Want;
  };
  // With StepOnly, the value snaps to the nearest multiple of Step, and halves go to the even
  // multiple. For example, 1.3 / 0.5 = 2.6 rounds to 3, giving 1.5. 1.25 / 0.5 = 2.5 rounds to 2,
  // giving 1. 1.75 / 0.5 = 3.5 rounds to 4, giving 2.
  const Case Cases[] = {
      {"15", 1, 10, 0, false, "10"},
      {"0", 1, 10, 0, false, "1"},
      {"-7", 0, 0, 0, false, "-7"},     // no limits
      {"5", 10, 1, 0, false, "10"},     // crossed limits: the minimum wins
      {"", 1, 10, 0, false, "1"},       // empty counts as 0
      {"1.3", 0, 0, 0.5, true, "1.5"},
      {"1.25", 0, 0, 0.5, true, "1"},   // the half step goes to the even multiple
      {"1.75", 0, 0, 0.5, true, "2"},
      {"1.3", 0, 0, 0.5, false, "1.3"}, // the step alone does not snap
      {"7", 0, 0, 0, true, "7"},        // no step: nothing to snap to
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    TvEditNum E(nullptr);
    E.SetStyle(enFloat);
    E.SetMinValue(C.Min);
    E.SetMaxValue(C.Max);
    E.SetStepValue(C.Step);
    E.SetStepOnly(C.StepOnly);
    E.SetText(C.Text);
    EXPECT_TRUE(E.CheckLimits());
    EXPECT_EQ(E.Text(), QLatin1String(C.Want));
  }
}

// The format "0.00" with a comma separator drives every text the edit writes. Steps of 0.5 move
// 2.25 to 2.75 and then down twice to 1.75. AsInteger rounds 2.5 to 2. A non-numeric text reads as
// 0, fails CheckLimits, and is kept as typed.
TEST_F(EditNum, ValueFormatAndSteps) {
  FormatSettings.DecimalSeparator = u',';
  TvEditNum E(nullptr);
  E.SetStyle(enFloat);
  E.SetStepValue(0.5);
  E.SetFormat("0.00");
  EXPECT_EQ(E.Text(), "0,00") << "a new format rewrites the text";
  E.SetValue(2.25);
  EXPECT_EQ(E.Text(), "2,25");
  EXPECT_DOUBLE_EQ(E.Value(), 2.25);
  E.StepUp();
  EXPECT_EQ(E.Text(), "2,75");
  E.StepDown();
  E.StepDown();
  EXPECT_EQ(E.Text(), "1,75");
  E.SetAsInteger(3);
  EXPECT_EQ(E.Text(), "3,00");
  E.SetText("2,5");
  EXPECT_EQ(E.AsInteger(), 2) << "halves go to the even integer";
  E.SetText("abc");
  EXPECT_EQ(E.Value(), 0);
  EXPECT_EQ(E.AsInteger(), 0);
  EXPECT_FALSE(E.CheckLimits());
  EXPECT_EQ(E.Text(), "abc") << "a text that is no number stays";
}

// Typed characters are filtered by style. The integer cases keep only the digits and the sign
// ("-12.5x" gives "-125", "+3e4" gives "+34"). The float cases turn "." into the comma separator
// and keep "e" ("2,5e3"), while "7a/b" keeps only "7".
TEST_F(EditNum, TypedKeys) {
  FormatSettings.DecimalSeparator = u',';
  struct Case {
    TvEditNumStyle Style;
    const char* Typed;
    const char* Want;
  };
  const Case Cases[] = {
      {enInteger, "-12.5x", "-125"},
      {enInteger, "+3e4", "+34"},
      {enFloat, "1.5", "1,5"},
      {enFloat, "2,5e3", "2,5e3"},
      {enFloat, "7a/b", "7"},
  };
  auto* E = NewEdit();
  F->Show();
  E->SetFocus();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Typed);
    E->SetStyle(C.Style);
    E->SetText("");
    QTest::keyClicks(E->Widget(), QLatin1String(C.Typed));
    EXPECT_EQ(E->Text(), QLatin1String(C.Want));
  }
  // Arrow keys step; Enter checks the limits and selects the text.
  E->SetStyle(enInteger);
  E->SetStepValue(2);
  E->SetMaxValue(5);
  E->SetText("1");
  QTest::keyClick(E->Widget(), Qt::Key_Up);
  EXPECT_EQ(E->Text(), "3");
  QTest::keyClick(E->Widget(), Qt::Key_Up);
  EXPECT_EQ(E->Text(), "5") << "a step beyond the maximum stops at it";
  QTest::keyClick(E->Widget(), Qt::Key_Down);
  EXPECT_EQ(E->Text(), "3");
  E->SetText("9");
  QTest::keyClick(E->Widget(), Qt::Key_Return);
  EXPECT_EQ(E->Text(), "5");
  EXPECT_EQ(E->SelLength(), 1);
}

// Leaving with an out-of-range number clamps it ("15" becomes "10") and lets the focus move.
// Leaving with a pasted "abc" is refused: the focus comes back to the edit and the text stays.
TEST_F(EditNum, LeavingWithANonNumberKeepsTheFocus) {
  auto* E = NewEdit();
  auto* Other = Add<TEdit>(F, 10, 50, 80, 23);
  E->SetMinValue(1);
  E->SetMaxValue(10);
  F->Show();
  E->SetFocus();
  E->SetText("15");
  Other->SetFocus();
  QApplication::processEvents();
  EXPECT_EQ(E->Text(), "10");
  EXPECT_EQ(F->ActiveControl(), Other);

  E->SetFocus();
  Clipboard()->SetAsText("abc");
  E->SelectAll();
  E->PasteFromClipboard();
  EXPECT_EQ(E->Text(), "abc");
  Other->SetFocus();
  QApplication::processEvents();
  EXPECT_EQ(F->ActiveControl(), E) << "the focus comes back to the edit";
  EXPECT_EQ(E->Text(), "abc");
}

// ---------------------------------------------------------------- calendar

TEST_F(ControlsForm, CalendarOpensBelowOrAboveTheEditAndNeverTakesTheFocus) {
  // The calendar is created hidden for the edit, with a callback that counts picks. ShowCalendar
  // opens it as a separate top-level window whose top-left corner is at the edit's bottom-left in
  // screen coordinates. The edit keeps the focus throughout. When the form is moved near the
  // bottom of the screen, the calendar opens above the edit: its top is the edit's top minus the
  // calendar height.
  const QRect Scr = QGuiApplication::primaryScreen()->geometry();
  auto* E = Add<TEdit>(F, 10, 10, 120, 23);
  int Picked = 0;
  TDateTime PickedDate = 0;
  auto* Cal = TvPopupMonthCalendar::CreateEx(E, [&](TObject* S) {
    ++Picked;
    PickedDate = static_cast<TvPopupMonthCalendar*>(S)->Date();
  });
  EXPECT_FALSE(Cal->Visible());
  F->SetBounds(Scr.left() + 20, Scr.top() + 20, 300, 200);
  F->Show();
  F->Widget()->activateWindow();
  E->SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(E->Widget()->hasFocus());
  Cal->ShowCalendar(EncodeDate(2024, 5, 17));
  ASSERT_TRUE(Cal->IsShown());
  EXPECT_TRUE(Cal->Widget()->isVisible());
  EXPECT_TRUE(Cal->Widget()->isWindow());
  const TPoint EO = E->ClientToScreen(TPoint(0, 0));
  EXPECT_EQ(Cal->Widget()->geometry().topLeft(), QPoint(EO.X, EO.Y + E->Height()));
  EXPECT_GT(Cal->Width(), 100);
  QApplication::processEvents();
  EXPECT_EQ(F->ActiveControl(), E);
  EXPECT_TRUE(E->Widget()->hasFocus()) << "showing the calendar leaves the focus in the edit";

  // Picking a date reports it and hides the calendar; the edit keeps the focus.
  QCalendarWidget* QC = Cal->Calendar();
  QC->setSelectedDate(QDate(2024, 5, 20));
  // The selection is set first and the clicked signal is then emitted with the same date. The
  // callback must run once, report 20 May, and hide the calendar.
  Q_EMIT QC->clicked(QDate(2024, 5, 20));
  EXPECT_EQ(Picked, 1);
  EXPECT_EQ(PickedDate, EncodeDate(2024, 5, 20));
  EXPECT_FALSE(Cal->IsShown());
  EXPECT_FALSE(Cal->Widget()->isVisible());
  EXPECT_TRUE(E->Widget()->hasFocus());
  Cal->HideCalendar();  // hiding twice does nothing

  // At the bottom of the screen the calendar goes above the edit.
  F->SetBounds(Scr.left() + 20, Scr.bottom() - 60, 300, 50);
  QApplication::processEvents();
  Cal->ShowCalendar(EncodeDate(2024, 5, 17));
  const TPoint EO2 = E->ClientToScreen(TPoint(0, 0));
  EXPECT_EQ(Cal->Widget()->geometry().top(), EO2.Y - Cal->Height());
  EXPECT_EQ(Cal->Widget()->geometry().left(), EO2.X);
  Cal->HideCalendar();
}

}  // namespace

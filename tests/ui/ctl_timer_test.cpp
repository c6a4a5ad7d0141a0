/*
 * Runs TTimer against a test clock that SetUp installs and TearDown removes. Timers fire only
 * inside AdvanceTestClock, so each test sees events at exact counts of milliseconds.
 */
#include "ExtCtrls.h"

#include <gtest/gtest.h>

namespace {

struct TimerFixture : ::testing::Test {
  void SetUp() override { InstallTestClock(); }
  void TearDown() override { RemoveTestClock(); }
  TComponent Owner{nullptr};
};

TEST_F(TimerFixture, FiresOnlyWhenTheClockAdvances) {
  auto* T = new TTimer(&Owner);
  T->SetInterval(100);
  int Fired = 0;
  T->OnTimer = [&](TObject*) { ++Fired; };
  AdvanceTestClock(99);
  EXPECT_EQ(Fired, 0);
  AdvanceTestClock(1);
  EXPECT_EQ(Fired, 1);
  AdvanceTestClock(350);
  // From 100 ms, 350 more reach 450, passing 200, 300 and 400: three more events, four in all.
  EXPECT_EQ(Fired, 4);
  T->SetEnabled(false);
  AdvanceTestClock(1000);
  EXPECT_EQ(Fired, 4);
}

TEST_F(TimerFixture, ChangesRestartTheInterval) {
  auto* T = new TTimer(&Owner);
  T->SetInterval(500);
  int Fired = 0;
  T->OnTimer = [&](TObject*) { ++Fired; };
  AdvanceTestClock(400);
  // Typing restarts the delay: the event comes 500 ms after the last restart.
  T->SetEnabled(false);
  // Re-enabling restarts the count. After 400 + 400 ms no event has come, since counting began
  // again at 400.
  T->SetEnabled(true);
  AdvanceTestClock(400);
  EXPECT_EQ(Fired, 0);
  AdvanceTestClock(100);
  EXPECT_EQ(Fired, 1);
}

TEST_F(TimerFixture, TimersFireInDueOrderAndMayStopThemselves) {
  std::vector<String> Order;
  auto* Slow = new TTimer(&Owner);
  auto* Fast = new TTimer(&Owner);
  Slow->SetInterval(300);
  Fast->SetInterval(200);
  Slow->OnTimer = [&](TObject*) { Order.push_back("slow"); };
  Fast->OnTimer = [&](TObject* S) {
    Order.push_back("fast");
    static_cast<TTimer*>(S)->SetEnabled(false);
  };
  AdvanceTestClock(650);
  // Fast fires at 200 and disables itself. Slow fires at 300 and 600, so 650 ms gives fast, slow,
  // slow.
  EXPECT_EQ(Order, (std::vector<String>{"fast", "slow", "slow"}));
}

TEST_F(TimerFixture, NothingRunsWhileLoadingOrWithZeroInterval) {
  auto* T = new TTimer(&Owner);
  // While loading, setting the interval starts nothing. Loaded starts the timer, and the first
  // event comes 10 ms after it.
  T->SetLoading();
  int Fired = 0;
  T->OnTimer = [&](TObject*) { ++Fired; };
  T->SetInterval(10);
  AdvanceTestClock(100);
  EXPECT_EQ(Fired, 0);
  T->Loaded();
  AdvanceTestClock(10);
  EXPECT_EQ(Fired, 1);
  // An interval of 0 keeps the timer from firing.
  T->SetInterval(0);
  AdvanceTestClock(100);
  EXPECT_EQ(Fired, 1);
}

TEST_F(TimerFixture, FreedTimerInHandlerIsSafe) {
  auto* T = new TTimer(&Owner);
  T->SetInterval(10);
  auto* Other = new TTimer(&Owner);
  Other->SetInterval(10);
  int Fired = 0;
  T->OnTimer = [&](TObject*) {
    ++Fired;
    // Both timers are due at 10 ms. T fires first and frees Other, whose handler then doesn't run,
    // so the count stays 1.
    Other->Free();
  };
  Other->OnTimer = [&](TObject*) { ++Fired; };
  AdvanceTestClock(10);
  EXPECT_EQ(Fired, 1);
}

}  // namespace

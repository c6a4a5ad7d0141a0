// Extra controls and the timer.
#pragma once

#include "Classes.h"

#include <QPointer>

class QTimer;

// A timer component: OnTimer fires every Interval milliseconds while Enabled.
// Runs on the Qt event loop, or on the test clock while one is installed.
class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Cardinal Interval() const { return FInterval; }
  void SetInterval(Cardinal Value);

  TNotifyEvent OnTimer;

  // Used by the clock: fires the event once.
  void Fire();
  void Loaded() override;

private:
  friend class TTestClock;
  void UpdateTimer();
  bool Running() const { return FEnabled && FInterval > 0 && !IsLoading(); }

  bool FEnabled = true;
  Cardinal FInterval = 1000;
  QPointer<QTimer> FTimer;
  long long FDueAt = -1;  // due time on the test clock, -1 when not scheduled
};

// The test clock. While installed, no timer runs on its own: timers fire only
// when the test advances the clock, in order of their due times.
void InstallTestClock();
void RemoveTestClock();
bool TestClockInstalled();
// Moves the clock forward by Ms milliseconds, firing every timer that falls due.
void AdvanceTestClock(long long Ms);
// Milliseconds since the test clock was installed.
long long TestClockNow();

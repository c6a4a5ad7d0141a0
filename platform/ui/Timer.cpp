// The timer component and the test clock of ExtCtrls.h.
#include "EventGuard.h"
#include "ExtCtrls.h"

#include <QTimer>
#include <algorithm>
#include <vector>

class TTestClock {
public:
  static TTestClock& Get() {
    static TTestClock C;
    return C;
  }
  bool Installed = false;
  long long Now = 0;
  std::vector<TTimer*> Timers;  // scheduled on the clock
  std::vector<TTimer*> All;     // every timer that exists

  void Schedule(TTimer* T) {
    T->FDueAt = Now + T->FInterval;
    if (std::find(Timers.begin(), Timers.end(), T) == Timers.end()) Timers.push_back(T);
  }
  void Unschedule(TTimer* T) {
    T->FDueAt = -1;
    Timers.erase(std::remove(Timers.begin(), Timers.end(), T), Timers.end());
  }
  void Install() {
    if (Installed) return;
    Installed = true;
    Now = 0;
    // Running timers leave the event loop for the clock.
    std::vector<TTimer*> Copy = All;
    for (TTimer* T : Copy) T->UpdateTimer();
  }
  // Timers scheduled on the clock go back to the event loop.
  void Remove() {
    if (!Installed) return;
    Installed = false;
    std::vector<TTimer*> Old;
    Old.swap(Timers);
    for (TTimer* T : Old) {
      T->FDueAt = -1;
      T->UpdateTimer();
    }
  }
  bool Has(TTimer* T) const { return std::find(Timers.begin(), Timers.end(), T) != Timers.end(); }

  void Advance(long long Ms) {
    const long long Target = Now + std::max(0LL, Ms);
    for (;;) {
      // The timer due first (the earliest scheduled on a tie) fires next.
      TTimer* Next = nullptr;
      for (TTimer* T : Timers)
        if (T->FDueAt >= 0 && T->FDueAt <= Target && (!Next || T->FDueAt < Next->FDueAt)) Next = T;
      if (!Next) break;
      Now = Next->FDueAt;
      Next->FDueAt = Now + Next->FInterval;
      Next->Fire();
    }
    Now = Target;
  }
};

void InstallTestClock() { TTestClock::Get().Install(); }

void RemoveTestClock() { TTestClock::Get().Remove(); }

bool TestClockInstalled() { return TTestClock::Get().Installed; }
void AdvanceTestClock(long long Ms) { TTestClock::Get().Advance(Ms); }
long long TestClockNow() { return TTestClock::Get().Now; }

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  TTestClock::Get().All.push_back(this);
  UpdateTimer();
}

TTimer::~TTimer() {
  TTestClock& C = TTestClock::Get();
  C.Unschedule(this);
  C.All.erase(std::remove(C.All.begin(), C.All.end(), this), C.All.end());
  delete FTimer.data();
}

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::Loaded() {
  TComponent::Loaded();
  UpdateTimer();
}

void TTimer::Fire() {
  if (!Running() || !OnTimer) return;
  RunGuardedEvent([&] { OnTimer(this); });
}

// Restarts the count: a change of Enabled, Interval or the handler starts a
// full interval from now, as the platform's timer does.
void TTimer::UpdateTimer() {
  TTestClock& C = TTestClock::Get();
  if (FTimer) FTimer->stop();
  if (C.Installed) {
    if (Running())
      C.Schedule(this);
    else
      C.Unschedule(this);
    return;
  }
  if (!Running()) return;
  if (!FTimer) {
    FTimer = new QTimer();
    QObject::connect(FTimer.data(), &QTimer::timeout, FTimer.data(), [this] { Fire(); });
  }
  FTimer->start(int(std::min<Cardinal>(FInterval, 0x7FFFFFFF)));
}

// Hints: the hint window and the hooks that decide what a control's hint shows.
#pragma once

#include "Controls.h"

#include <functional>

class QLabel;

// What is about to be shown; the hooks may change any of it.
struct THintInfo {
  TControl* HintControl = nullptr;
  TPoint CursorPos;         // the mouse, in HintControl's client coordinates
  TRect CursorRect;         // the hint stays while the mouse stays in here (client coordinates)
  String HintStr;           // the text shown
  TPoint HintPos;           // top-left corner of the hint window, screen coordinates
  int HintMaxWidth = 0;     // 0: no limit
  TColor HintColor = clInfoBk;
  int ReshowTimeout = 0;    // ms; > 0 asks to be asked again after that time
  int HideTimeout = 0;      // ms; 0: the default
  void* HintData = nullptr;
};

// A control's hook: runs before its hint shows (CanShow false suppresses it).
using THintShowHook = std::function<void(THintInfo& Info, bool& CanShow)>;
void SetHintShowHook(TControl* Control, THintShowHook Hook);
// The program-wide hook, run after the control's (the application's OnShowHint).
void SetApplicationHintHook(THintShowHook Hook);

// The window hints are shown in.
class THintWindow {
public:
  THintWindow();
  ~THintWindow();
  // Shows Hint with its top-left corner at Rect's (screen coordinates).
  void ActivateHint(const TRect& Rect, const String& Hint, TColor Color = clInfoBk);
  void ReleaseHint();
  bool Visible() const;
  String Text() const;
  // The size the hint needs (a rectangle at 0, 0), wrapping at MaxWidth when > 0.
  TRect CalcHintRect(int MaxWidth, const String& Hint) const;
  QWidget* Widget() const;

private:
  QLabel* FLabel;
};

// The program's hint window.
THintWindow* HintWindow();
// Shows the hint of Control for the mouse at a client point, as a hover does:
// the control's short hint, through the hooks; true when a hint is shown.
bool ShowControlHint(TControl* Control, const TPoint& ClientPos);
// Routes the tooltip requests of every control to ShowControlHint (done once).
void InstallHintManager();

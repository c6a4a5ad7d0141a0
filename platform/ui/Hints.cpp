/*
 * Widgets' tooltip requests reach one application-wide event filter, which finds the widget's
 * control, turns the cursor into client coordinates and calls ShowControlHint. That function
 * builds a THintInfo from the control's hint text up to the first '|'. It runs the control's hook
 * and then the application hook, and either may edit the info or cancel the hint. The result is
 * shown in one shared label-based hint window. Per-control hooks live in a map keyed by the
 * control pointer and are erased when the control's widget is destroyed; setting any hook installs
 * the filter once a QApplication exists.
 */
#include "Hints.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <unordered_map>

namespace {

// A function-local static, so the map exists on first use whatever the static initialisation
// order. Empty hooks are never stored, because SetHintShowHook erases the entry instead.
std::unordered_map<const TControl*, THintShowHook>& ControlHooks() {
  static std::unordered_map<const TControl*, THintShowHook> Hooks;
  return Hooks;
}

THintShowHook& AppHook() {
  static THintShowHook Hook;
  return Hook;
}

class THintFilter : public QObject {
protected:
  // Any ToolTip event for a widget that has a control is consumed, so Qt's own tooltip never
  // appears. When no hint results, the shared window is hidden so another control's hint does not
  // linger.
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (E->type() != QEvent::ToolTip || !Watched->isWidgetType()) return false;
    TControl* C = TControl::FromWidget(static_cast<QWidget*>(Watched));
    if (!C) return false;
    auto* H = static_cast<QHelpEvent*>(E);
    const TPoint Screen(H->globalPos().x(), H->globalPos().y());
    const TPoint P = C->ScreenToClient(Screen);
    if (!ShowControlHint(C, P)) HintWindow()->ReleaseHint();
    return true;
  }
};

}  // namespace

void SetHintShowHook(TControl* Control, THintShowHook Hook) {
  if (!Control) return;
  InstallHintManager();
  if (!Hook) {
    ControlHooks().erase(Control);
    return;
  }
  // Must be read before operator[] inserts the key. The destroyed connection is made only for a
  // new entry, so replacing a hook does not stack connections.
  const bool Fresh = ControlHooks().find(Control) == ControlHooks().end();
  ControlHooks()[Control] = std::move(Hook);
  if (Fresh && Control->Widget()) {
    // The hook goes with the control.
    QObject::connect(Control->Widget(), &QObject::destroyed, [Control] { ControlHooks().erase(Control); });
  }
}

void SetApplicationHintHook(THintShowHook Hook) {
  InstallHintManager();
  AppHook() = std::move(Hook);
}

THintWindow::THintWindow() : FLabel(new QLabel) {
  FLabel->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
  FLabel->setMargin(2);
  FLabel->setFrameShape(QFrame::Box);
  FLabel->setWordWrap(false);
  // Hints are plain text: a text holding markup is shown as it stands.
  FLabel->setTextFormat(Qt::PlainText);
}

THintWindow::~THintWindow() { delete FLabel; }

QWidget* THintWindow::Widget() const { return FLabel; }

// The huge rectangle acts as an unbounded area. A fixed 8 by 6 pixels is added to the text bounds:
// text measuring 100 x 14 gives a rect of (0, 0, 108, 20).
TRect THintWindow::CalcHintRect(int MaxWidth, const String& Hint) const {
  QFontMetrics FM(FLabel->font());
  QRect R = MaxWidth > 0 ? FM.boundingRect(QRect(0, 0, MaxWidth, 1 << 20), Qt::TextWordWrap, Hint)
                         : FM.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, Hint);
  return TRect(0, 0, R.width() + 8, R.height() + 6);
}

void THintWindow::ActivateHint(const TRect& Rect, const String& Hint, TColor Color) {
  FLabel->setText(Hint);
  QPalette Pal = FLabel->palette();
  Pal.setColor(QPalette::Window, ColorToQColor(ColorToRGB(Color)));
  FLabel->setPalette(Pal);
  FLabel->setAutoFillBackground(true);
  // ShowControlHint passes a rect from CalcHintRect(HintMaxWidth), so it wraps only when a max
  // width made that rect narrower than the unwrapped text. With max width 0 the widths match and
  // the text stays on one line.
  FLabel->setWordWrap(Rect.Width() > 0 && CalcHintRect(0, Hint).Width() > Rect.Width());
  TRect Need = CalcHintRect(FLabel->wordWrap() ? Rect.Width() : 0, Hint);
  FLabel->setGeometry(Rect.Left, Rect.Top, Need.Width(), Need.Height());
  FLabel->show();
}

void THintWindow::ReleaseHint() { FLabel->hide(); }
bool THintWindow::Visible() const { return FLabel->isVisible(); }
String THintWindow::Text() const { return FLabel->text(); }

// Created on first call and kept for the program's life; every control shares it.
THintWindow* HintWindow() {
  static THintWindow* W = new THintWindow;
  return W;
}

bool ShowControlHint(TControl* Control, const TPoint& ClientPos) {
  if (!Control || !Control->ShowHint()) return false;
  THintInfo Info;
  Info.HintControl = Control;
  Info.CursorPos = ClientPos;
  Info.CursorRect = Control->ClientRect();
  const String Hint = Control->Hint();
  // Only the part before the first '|' is shown: "Save|Saves the file" gives "Save".
  const qsizetype Bar = Hint.indexOf(u'|');
  Info.HintStr = Bar < 0 ? Hint : Hint.left(Bar);
  const TPoint Screen = Control->ClientToScreen(ClientPos);
  Info.HintPos = TPoint(Screen.X, Screen.Y + 20);
  bool CanShow = true;
  auto It = ControlHooks().find(Control);
  if (It != ControlHooks().end() && It->second) {
    try {
      It->second(Info, CanShow);
    } catch (...) {
      HandleEventException(Control);
      return false;
    }
  }
  // The application hook runs only if the control's hook left CanShow true. A throwing hook is
  // reported and no hint shows.
  if (CanShow && AppHook()) {
    try {
      AppHook()(Info, CanShow);
    } catch (...) {
      HandleEventException(Control);
      return false;
    }
  }
  if (!CanShow || Info.HintStr.isEmpty()) return false;
  TRect R = HintWindow()->CalcHintRect(Info.HintMaxWidth, Info.HintStr);
  R.Offset(Info.HintPos.X, Info.HintPos.Y);
  HintWindow()->ActivateHint(R, Info.HintStr, Info.HintColor);
  if (Info.ReshowTimeout > 0) {
    QPointer<QWidget> W = Control->Widget();
    const TPoint Pos = ClientPos;
    // QPointer lets the callback notice a destroyed widget. The hint is re-run, hooks included,
    // only while the window is still visible, so a hook that keeps setting ReshowTimeout keeps
    // refreshing it.
    QTimer::singleShot(Info.ReshowTimeout, [W, Pos] {
      if (!W || !HintWindow()->Visible()) return;
      if (TControl* C = TControl::FromWidget(W)) ShowControlHint(C, Pos);
    });
  }
  return true;
}

void InstallHintManager() {
  static bool Installed = false;
  // Without a QApplication nothing is installed and Installed stays false, so a later call can
  // retry.
  if (Installed || !qApp) return;
  Installed = true;
  qApp->installEventFilter(new THintFilter);
}

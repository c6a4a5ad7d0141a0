// The application's hint (the long hint of the control under the mouse), the
// hint action it hands to the active form, the mouse position and the tick
// count that tests can set.
#include "ActnList.h"
#include "ExtCtrls.h"
#include "Forms.h"

#include <QCursor>
#include <QElapsedTimer>
#include <optional>

String GetLongHint(const String& Hint) {
  const int Bar = Hint.indexOf(u'|');
  return Bar < 0 ? Hint : Hint.mid(Bar + 1);
}

namespace {

bool DispatchToChildren(TWinControl* Parent, TBasicAction* Action) {
  for (int I = 0; I < Parent->ControlCount(); ++I) {
    TControl* C = Parent->Controls(I);
    if (!C->Visible()) continue;
    if (C->ExecuteAction(Action)) return true;
    if (auto* W = dynamic_cast<TWinControl*>(C))
      if (DispatchToChildren(W, Action)) return true;
  }
  return false;
}

}  // namespace

bool DispatchActionToForm(TCustomForm* Form, TBasicAction* Action) {
  if (!Form || !Action) return false;
  if (TWinControl* A = Form->ActiveControl())
    if (A->ExecuteAction(Action)) return true;
  if (Form->ExecuteAction(Action)) return true;
  return DispatchToChildren(Form, Action);
}

void TApplication::SetHint(const String& Value) {
  if (Value == FHint) return;
  FHint = Value;
  if (OnHint) {
    OnHint(this);
    return;
  }
  THintAction A(nullptr);
  A.SetHint(Value);
  DispatchActionToForm(Screen ? Screen->ActiveForm() : nullptr, &A);
}

// The hint a control shows: its own, else its nearest parent's.
void ApplicationHintFromControl(const TControl* Control) {
  if (!Application) return;
  for (const TControl* C = Control; C; C = C->Parent())
    if (!C->Hint().isEmpty()) {
      Application->SetHint(GetLongHint(C->Hint()));
      return;
    }
  Application->SetHint(String());
}

// ---- mouse position and tick count ---------------------------------------

namespace {
std::optional<TPoint>& TestCursorPos() {
  static std::optional<TPoint> P;
  return P;
}
}  // namespace

TPoint GetMouseCursorPos() {
  if (TestCursorPos()) return *TestCursorPos();
  return TPoint(QCursor::pos());
}

void SetTestMouseCursorPos(const TPoint& Pos) { TestCursorPos() = Pos; }
void ClearTestMouseCursorPos() { TestCursorPos().reset(); }

Cardinal GetTickCount() {
  if (TestClockInstalled()) return Cardinal(TestClockNow());
  static QElapsedTimer Since = [] {
    QElapsedTimer T;
    T.start();
    return T;
  }();
  return Cardinal(Since.elapsed());
}

// Grid base, owner-drawn grid and string grid.
#include "Grids.h"

#include "EventGuard.h"
#include "Forms.h"

#include <QApplication>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

// ---- axis arithmetic ------------------------------------------------------------

void TGridAxisDrawInfo::Calc() {
  FixedBoundary = 0;
  for (int I = 0; I < FixedCellCount && I < GridCellCount; ++I) FixedBoundary += Step(I);
  GridBoundary = FixedBoundary;
  FullVisBoundary = FixedBoundary;
  // LastFullVisibleCell starts at FirstGridCell, so it names that cell even when it does not fit
  // whole.
  LastFullVisibleCell = FirstGridCell;
  for (int I = FirstGridCell; I < GridCellCount; ++I) {
    GridBoundary += Step(I);
    if (GridBoundary > GridExtent + EffectiveLineWidth) {
      GridBoundary = GridExtent;
      break;
    }
    LastFullVisibleCell = I;
    FullVisBoundary = GridBoundary;
  }
}

// The pixel start of a cell along this axis. It is -1 when the cell is out of range, hidden by a
// negative extent, a scrollable cell before FirstGridCell, or starting at or beyond GridExtent.
int TGridAxisDrawInfo::LinePos(int Index) const {
  if (Index < 0 || Index >= GridCellCount || GetExtent(Index) < 0) return -1;
  int Pos = 0;
  int Start = 0;
  if (Index >= FixedCellCount) {
    if (Index < FirstGridCell) return -1;
    Pos = FixedBoundary;
    Start = FirstGridCell;
  }
  for (int I = Start; I < Index; ++I) {
    Pos += Step(I);
    if (Pos >= GridExtent) return -1;
  }
  return Pos < GridExtent ? Pos : -1;
}

// The inverse of LinePos. Cells with a zero step can never be hit, and a point past the last cell
// gives -1.
int TGridAxisDrawInfo::CellAt(int Pos) const {
  if (Pos < 0 || Pos >= GridExtent) return -1;
  int Start = 0;
  if (Pos < FixedBoundary) {
    for (int I = 0; I < FixedCellCount; ++I) {
      const int S = Step(I);
      if (S && Pos < Start + S) return I;
      Start += S;
    }
    return -1;
  }
  Start = FixedBoundary;
  for (int I = FirstGridCell; I < GridCellCount && Start < GridExtent; ++I) {
    const int S = Step(I);
    if (S && Pos < Start + S) return I;
    Start += S;
  }
  return -1;
}

// The largest first cell that still shows every later cell whole, found by walking back from the
// last cell. Example: room 80 with last steps 30, 30, 30 gives count-2. When the last cell alone
// does not fit, the result is the last cell, and never less than FixedCellCount.
int TGridAxisDrawInfo::MaxFirstCell() const {
  const int Avail = GridExtent - FixedBoundary + EffectiveLineWidth;
  int Result = GridCellCount - 1;
  int Sum = 0;
  for (int I = GridCellCount - 1; I >= FixedCellCount; --I) {
    Sum += Step(I);
    if (Sum > Avail) break;
    Result = I;
  }
  return std::max(Result, FixedCellCount);
}

// ---- TInplaceEdit -------------------------------------------------------------------

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  // Starts hidden until Move places it. It is no tab stop, so tabbing goes through the grid.
  SetVisible(false);
  SetTabStop(false);
  if (auto* E = LineEdit()) {
    E->setFrame(false);
    E->setAutoFillBackground(true);
  }
}

void TInplaceEdit::SetEditMask(const String& Value) {
  FEditMask = Value;
  if (auto* E = LineEdit()) E->setInputMask(Value);
}

bool TInplaceEdit::IsVisible() const { return Visible(); }

// A hook for descendants. Move calls it after the new bounds are set.
void TInplaceEdit::BoundsChanged() {}

// Left and Top are in the grid's client coordinates, but the widget lives inside the grid widget,
// frame included. It is therefore shifted by the frame width.
void TInplaceEdit::UpdateWidgetGeometry() {
  TCustomEdit::UpdateWidgetGeometry();
  if (FGrid && Widget()) {
    const int E = FGrid->EdgeWidth();
    Widget()->move(Left() + E, Top() + E);
  }
  UpdateStrip();
}

namespace {

// The editor's right-hand strip: painted and clicked by the editor; its mouse
// events stop here (the line edit below would move the caret).
class TEditStripWidget : public QWidget {
public:
  // A child of the line edit, laid over its right-hand side.
  TEditStripWidget(QWidget* Parent, std::function<void(QPainter*)> OnPaint)
      : QWidget(Parent), FOnPaint(std::move(OnPaint)) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    // Left non-opaque, so the line edit shows through wherever PaintStrip draws nothing.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    FOnPaint(&P);
  }
  void mousePressEvent(QMouseEvent* E) override { E->accept(); }
  void mouseReleaseEvent(QMouseEvent* E) override { E->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* E) override { E->accept(); }
  void mouseMoveEvent(QMouseEvent* E) override { E->accept(); }

private:
  std::function<void(QPainter*)> FOnPaint;
};

}  // namespace

// Negative widths become 0, and a width of 0 hides the strip.
void TInplaceEdit::SetStripWidth(int Value) {
  Value = std::max(0, Value);
  if (Value == FStripWidth) return;
  FStripWidth = Value;
  UpdateStrip();
}

// The strip's rectangle in the editor's client coordinates. A strip wider than the editor starts
// at 0.
TRect TInplaceEdit::StripRect() const {
  if (FStripWidth <= 0) return TRect();
  return TRect(std::max(0, Width() - FStripWidth), 0, Width(), Height());
}

void TInplaceEdit::InvalidateStrip() {
  if (FStrip) FStrip->update();
}

void TInplaceEdit::SetTextRect(const TRect& R) {
  FTextRect = R;
  UpdateStrip();
}

// Mouse events from the strip are shifted by its position, so handlers see editor client
// coordinates.
TPoint TInplaceEdit::MousePosOffset(const QObject* Watched) const {
  if (FStrip && Watched == FStrip) return TPoint(FStrip->x(), FStrip->y());
  return TCustomEdit::MousePosOffset(Watched);
}

// The strip is created on the first positive width and then only hidden, never destroyed. The line
// edit's text margins are set again on every call.
void TInplaceEdit::UpdateStrip() {
  QLineEdit* E = LineEdit();
  if (!E) return;
  if (FStripWidth > 0 && !FStrip) {
    FStrip = new TEditStripWidget(E, [this](QPainter* P) {
      TCanvas* C = PaintCanvas();
      P->save();
      // The descendant paints in the editor's client coordinates.
      P->translate(-FStrip->x(), -FStrip->y());
      C->BeginPaint(P);
      bool Failed = false;
      // An exception from PaintStrip is held back until EndPaint and restore have run. It is
      // reported only after that, so the painter is left balanced.
      try {
        PaintStrip(C, StripRect());
      } catch (...) {
        Failed = true;
      }
      C->EndPaint();
      P->restore();
      if (Failed) HandleEventException(this);
    });
    WatchWidget(FStrip);
  }
  const TRect S = StripRect();
  if (FStrip) {
    FStrip->setGeometry(S.Left, S.Top, S.Width(), S.Height());
    FStrip->setVisible(FStripWidth > 0);
    FStrip->update();
  }
  // Margins of the text: the text rect, else the client less the strip.
  int L = 0, T = 0, R = FStripWidth, B = 0;
  // The right margin never falls below the strip width, so text cannot run under the strip.
  // Example: Width 100, strip 20, text rect right 90 give max(20, 10) = 20.
  if (!FTextRect.IsEmpty()) {
    L = FTextRect.Left;
    T = FTextRect.Top;
    R = std::max(FStripWidth, Width() - FTextRect.Right);
    B = std::max(0, Height() - FTextRect.Bottom);
  }
  const QMargins M(L, T, R, B);
  if (E->textMargins() != M) E->setTextMargins(M);
}

// Places the editor over a cell rectangle in grid client coordinates and shows it above its
// siblings. It takes the focus only when the grid holds it, so keys keep going to the editor as it
// moves.
void TInplaceEdit::Move(const TRect& Loc) {
  SetBounds(Loc.Left, Loc.Top, Loc.Width(), Loc.Height());
  UpdateWidgetGeometry();  // the grid's frame may have changed since
  BoundsChanged();
  if (!Visible()) SetVisible(true);
  if (Widget()) Widget()->raise();
  if (FGrid && FGrid->Widget() && FGrid->Widget()->hasFocus()) SetFocus();
}

void TInplaceEdit::Hide() {
  if (!Visible()) return;
  // The focus goes back to the grid before the editor hides: hidden while it
  // had the focus, the editor would pass it on to the next control of the
  // window, and the grid would be left (its exit writing what the editor held).
  if (Widget() && Widget()->hasFocus() && FGrid && FGrid->Widget()) FGrid->Widget()->setFocus(Qt::OtherFocusReason);
  SetVisible(false);
}

// FUpdatingContents stops Change from writing the editor's text back into the cell while the text
// is loaded. The old text is cleared before the new mask is applied. Modified is reset last, since
// loading counts as no edit.
void TInplaceEdit::UpdateContents() {
  if (!FGrid) return;
  FUpdatingContents = true;
  SetText(String());
  SetEditMask(FGrid->GetEditMask(FGrid->Col(), FGrid->Row()));
  SetText(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
  SetMaxLength(FGrid->GetEditLimit());
  FUpdatingContents = false;
  SetModified(false);
}

void TInplaceEdit::SetFocus() {
  if (Widget()) Widget()->setFocus(Qt::OtherFocusReason);
}

void TInplaceEdit::Deselect() {
  if (auto* E = LineEdit()) E->deselect();
}

// Hands the key to the grid's KeyDown and consumes it for the editor.
void TInplaceEdit::SendToGrid(Word& Key, TShiftState Shift) {
  if (FGrid) FGrid->KeyDown(Key, Shift);
  Key = 0;
}

// Chooses which keys leave the editor for grid navigation. Example: with "abc", the caret at 3 and
// nothing selected, Right goes to the grid; with the caret at 1 it stays in the editor. Everything
// selected sends both directions to the grid.
void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  const int Len = Text().size();
  auto ForwardAtStart = [&] { return SelLength() == Len || (SelStart() == 0 && SelLength() == 0); };
  auto ForwardAtEnd = [&] { return SelLength() == Len || (SelStart() == Len && SelLength() == 0); };
  switch (Key) {
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_ESCAPE:
      SendToGrid(Key, Shift);
      break;
    case VK_LEFT: case VK_HOME:
      if (ForwardAtStart()) SendToGrid(Key, Shift);
      break;
    case VK_RIGHT: case VK_END:
      if (ForwardAtEnd()) SendToGrid(Key, Shift);
      break;
    case VK_TAB:
      // Alt+Tab is left to the system.
      if (!Shift.Contains(ssAlt)) SendToGrid(Key, Shift);
      break;
    // F2 drops the selection and puts the caret at the end of the text.
    case VK_F2:
      Deselect();
      if (auto* E = LineEdit()) E->setCursorPosition(Len);
      Key = 0;
      break;
    // Ctrl+Delete goes to the grid. Plain Delete is swallowed when the cell cannot be modified.
    case VK_DELETE:
      if (Shift.Contains(ssCtrl)) SendToGrid(Key, Shift);
      else if (FGrid && !FGrid->CanEditModify()) Key = 0;
      break;
    default:
      break;
  }
  // Keys not yet handled go to the grid's OnKeyDown first, and the handler may consume a key by
  // setting it to 0.
  if (Key != 0) {
    if (FGrid && FGrid->OnKeyDown) FGrid->OnKeyDown(FGrid, Key, Shift);
    if (Key != 0) TCustomEdit::KeyDown(Key, Shift);
  }
}

// The grid's KeyPress sees each character first and may consume it; Enter without
// goAlwaysShowEditor is toggled there. Printable characters the grid refuses are dropped next.
void TInplaceEdit::KeyPress(QChar& Key) {
  if (!FGrid) return;
  FGrid->KeyPress(Key);
  if (Key.isNull()) return;
  if (Key.unicode() >= 32 && !FGrid->CanEditAcceptKey(Key)) {
    Key = QChar();
    return;
  }
  switch (Key.unicode()) {
    // Tab and Escape are never inserted as text.
    case 9: case 27: Key = QChar(); break;
    // Enter that reaches here switches between all text selected and none.
    case 13:
      if (SelStart() == 0 && SelLength() == Text().size()) Deselect();
      else SelectAll();
      Key = QChar();
      break;
    default:
      // Backspace (8), paste (22) and cut (24) are blocked like typing when the cell cannot be
      // modified.
      if ((Key.unicode() >= 32 || Key.unicode() == 8 || Key.unicode() == 22 || Key.unicode() == 24) &&
          !FGrid->CanEditModify())
        Key = QChar();
      break;
  }
  if (!Key.isNull()) TCustomEdit::KeyPress(Key);
}

bool TInplaceEdit::WantTabs() const { return FGrid && FGrid->WantTabs(); }
bool TInplaceEdit::WantsKey(Word Key) const { return Key == VK_RETURN || Key == VK_ESCAPE; }

void TInplaceEdit::Change() {
  TCustomEdit::Change();
  // Each change is written to the cell at once, except while contents are being loaded.
  if (FGrid && !FUpdatingContents) FGrid->UpdateText();
}

void TInplaceEdit::DoExit() {
  TCustomEdit::DoExit();
}

// ---- TGridPopupList ----------------------------------------------------------------------

namespace {
// Hands an owner-drawn pick list's painting and item heights to the list.
class TPopupItemDelegate : public QStyledItemDelegate {
public:
  TPopupItemDelegate(QObject* Parent, std::function<void(QPainter*, const QStyleOptionViewItem&, int)> Paint,
                     std::function<int(int)> Measure)
      : QStyledItemDelegate(Parent), FPaint(std::move(Paint)), FMeasure(std::move(Measure)) {}
  void paint(QPainter* P, const QStyleOptionViewItem& O, const QModelIndex& I) const override { FPaint(P, O, I.row()); }
  QSize sizeHint(const QStyleOptionViewItem& O, const QModelIndex& I) const override {
    QSize S = QStyledItemDelegate::sizeHint(O, I);
    // The height comes from the measure callback; the width stays as the default delegate gives
    // it.
    S.setHeight(FMeasure(I.row()));
    return S;
  }

private:
  std::function<void(QPainter*, const QStyleOptionViewItem&, int)> FPaint;
  std::function<int(int)> FMeasure;
};
}  // namespace

// The list has no parent: it is a top-level window placed in screen coordinates.
TGridPopupList::TGridPopupList() : FList(new QListWidget) {
  // A tool window that never becomes active: the editor keeps the focus.
  FList->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
  FList->setAttribute(Qt::WA_ShowWithoutActivating);
  FList->setFocusPolicy(Qt::NoFocus);
  // Clicks are reported by row index.
  QObject::connect(FList, &QListWidget::itemClicked, FList, [this](QListWidgetItem* It) {
    const int I = FList->row(It);
    if (OnItemClick) OnItemClick(I);
  });
}

TGridPopupList::~TGridPopupList() {
  delete FList;
  delete FCanvas;
}

TCanvas* TGridPopupList::Canvas() {
  if (!FCanvas) FCanvas = new TCanvas;
  return FCanvas;
}

// Turning owner draw off deletes the current delegate and installs a default one. Turning it on
// installs a delegate that paints through Canvas, bound to Qt's painter for each item.
void TGridPopupList::SetOwnerDraw(bool Value) {
  if (Value == FOwnerDraw) return;
  FOwnerDraw = Value;
  if (!Value) {
    delete FList->itemDelegate();
    FList->setItemDelegate(new QStyledItemDelegate(FList));
    FList->setUniformItemSizes(false);
    return;
  }
  FList->setUniformItemSizes(false);
  auto Paint = [this](QPainter* P, const QStyleOptionViewItem& O, int Row) {
    TCanvas* C = Canvas();
    P->save();
    C->BeginPaint(P);
    TOwnerDrawState S;
    const bool Sel = O.state & QStyle::State_Selected;
    if (Sel) S.Include(odSelected);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Sel ? clHighlight : clWindow);
    C->Font()->SetColor(Sel ? clHighlightText : clWindowText);
    // Qt's right() and bottom() are inclusive, hence the +1 for the exclusive TRect.
    const TRect R(O.rect.left(), O.rect.top(), O.rect.right() + 1, O.rect.bottom() + 1);
    C->FillRect(R);
    // Exceptions from OnDrawItem are swallowed, so EndPaint and restore always run.
    try {
      if (OnDrawItem) OnDrawItem(Row, R, S);
      else C->TextOut(R.Left + 2, R.Top + 1, FItems.Strings(Row));
    } catch (...) {
    }
    C->EndPaint();
    P->restore();
  };
  FList->setItemDelegate(new TPopupItemDelegate(FList, Paint, [this](int Row) { return ItemHeight(Row); }));
}

int TGridPopupList::ItemHeight(int Index) {
  // Without owner draw, every row is as tall as the first row's hint. An empty list uses the
  // canvas's text height.
  if (!FOwnerDraw) return FList->count() > 0 ? FList->sizeHintForRow(0) : Canvas()->TextHeight(QStringLiteral("Wg"));
  // "Wg" covers both ascender and descender. OnMeasureItem may change the height, and the result
  // is at least 1.
  int H = Canvas()->TextHeight(QStringLiteral("Wg"));
  if (OnMeasureItem) OnMeasureItem(Index, H);
  return std::max(1, H);
}

TRect TGridPopupList::BoundsRect() const {
  const QRect G = FList->geometry();
  return TRect(G.left(), G.top(), G.right() + 1, G.bottom() + 1);
}

void TGridPopupList::SetBounds(const TRect& R) { FList->setGeometry(R.Left, R.Top, R.Width(), R.Height()); }

int TGridPopupList::ItemIndex() const { return FList->currentRow(); }
void TGridPopupList::SetItemIndex(int Value) { FList->setCurrentRow(Value); }
int TGridPopupList::Count() const { return FList->count(); }
bool TGridPopupList::Visible() const { return FList->isVisible(); }

void TGridPopupList::Fill() {
  FList->clear();
  for (int I = 0; I < FItems.Count(); ++I) FList->addItem(FItems[I]);
}

// Sized to min(Rows, item count) items, at least one, plus 4 pixels. Example: Rows 8, three items
// and RowHeight 16 give 52 pixels. Owner-drawn items use their own heights.
void TGridPopupList::ShowAt(const TPoint& ScreenPos, int Width, int Rows, int RowHeight) {
  Fill();
  const int N = std::max(1, std::min(Rows, FItems.Count()));
  int H = N * RowHeight;
  if (FOwnerDraw) {
    H = 0;
    for (int I = 0; I < N; ++I) H += I < FItems.Count() ? ItemHeight(I) : RowHeight;
  }
  FList->setGeometry(ScreenPos.X, ScreenPos.Y, Width, H + 4);
  FList->show();
}

void TGridPopupList::Hide() { FList->hide(); }

bool TGridPopupList::HandleKey(Word Key) {
  const int N = FList->count();
  if (N == 0) return false;
  int I = FList->currentRow();
  // Page is the rows that fit, minus one, and at least 1. Example: height 100 and row 18 give 4.
  // Keys that are not handled, and every key on an empty list, return false so the caller passes
  // them on.
  const int Page = std::max(1, FList->height() / std::max(1, FList->sizeHintForRow(0)) - 1);
  switch (Key) {
    case VK_UP: I = std::max(0, I - 1); break;
    case VK_DOWN: I = std::min(N - 1, I + 1); break;
    case VK_PRIOR: I = std::max(0, I - Page); break;
    case VK_NEXT: I = std::min(N - 1, I + Page); break;
    case VK_HOME: I = 0; break;
    case VK_END: I = N - 1; break;
    default: return false;
  }
  FList->setCurrentRow(I);
  return true;
}

// Selects the first item that starts with Prefix, ignoring case; an empty prefix matches the first
// item. The list is refilled first when it has fallen out of step with the items.
bool TGridPopupList::SearchPrefix(const String& Prefix) {
  for (int I = 0; I < FItems.Count(); ++I)
    if (FItems[I].startsWith(Prefix, Qt::CaseInsensitive)) {
      if (FList->count() != FItems.Count()) Fill();
      FList->setCurrentRow(I);
      return true;
    }
  return false;
}

// ---- TInplaceEditList ----------------------------------------------------------------------

TInplaceEditList::TInplaceEditList(TComponent* AOwner) : TInplaceEdit(AOwner) {
  // The button takes no focus, so clicking it leaves the focus in the editor. It stays hidden
  // until a style other than esSimple is set.
  auto* B = new QToolButton(Widget());
  B->setFocusPolicy(Qt::NoFocus);
  B->setCursor(Qt::ArrowCursor);
  B->hide();
  FButton = B;
  QObject::connect(B, &QToolButton::clicked, B, [this] { RunGuardedEvent([&] { ButtonClick(); }); });
  // Clicking an item selects it and closes the list with the choice accepted.
  FPickList.OnItemClick = [this](int I) {
    FPickList.SetItemIndex(I);
    RunGuardedEvent([&] { CloseUp(true); });
  };
}

TInplaceEditList::~TInplaceEditList() = default;

void TInplaceEditList::SetEditStyle(TEditStyle Value) {
  FEditStyle = Value;
  UpdateButton();
}

void TInplaceEditList::SetButtonWidth(int Value) {
  FButtonWidth = Value;
  UpdateButton();
}

// A square-ended strip FButtonWidth wide at the editor's right, in editor coordinates. It is empty
// for esSimple.
TRect TInplaceEditList::ButtonRect() const {
  if (FEditStyle == esSimple) return TRect();
  return TRect(Width() - FButtonWidth, 0, Width(), Height());
}

// The right text margin keeps room for the button, and it is cleared when the button hides.
void TInplaceEditList::UpdateButton() {
  auto* B = static_cast<QToolButton*>(FButton);
  if (FEditStyle == esSimple) {
    B->hide();
    if (auto* E = LineEdit()) E->setTextMargins(0, 0, 0, 0);
    return;
  }
  B->setText(FEditStyle == esEllipsis ? QStringLiteral("...") : QString());
  B->setArrowType(FEditStyle == esPickList ? Qt::DownArrow : Qt::NoArrow);
  const TRect R = ButtonRect();
  B->setGeometry(R.Left, R.Top, R.Width(), R.Height());
  B->show();
  if (auto* E = LineEdit()) E->setTextMargins(0, 0, FButtonWidth, 0);
}

void TInplaceEditList::BoundsChanged() { UpdateButton(); }

void TInplaceEditList::DoGetPickListItems() {
  String Dummy;
  // The handler's string argument is a throwaway; whatever it holds afterwards is not used.
  if (OnGetPickListitems) OnGetPickListitems(this, Dummy);
}

// Works only for pick-list style and only while the list is closed. It opens under the editor, at
// least 60 wide, with rows at least 16 high. The item matching the text is preselected, or none
// when no item matches.
void TInplaceEditList::DropDown() {
  if (FEditStyle != esPickList || ListVisible()) return;
  DoGetPickListItems();
  const TPoint P = ClientToScreen(TPoint(0, Height()));
  FPickList.ShowAt(P, std::max(Width(), 60), FDropDownRows, std::max(16, Height() - 2));
  FPickList.SearchPrefix(Text()) || (FPickList.SetItemIndex(-1), true);
  FPressed = true;
}

// The index is read before the list hides. A choice is written only when it is a valid index and
// the cell can be modified, and UpdateText stores it in the cell at once.
void TInplaceEditList::CloseUp(bool Accept) {
  if (!ListVisible()) return;
  const int I = FPickList.ItemIndex();
  FPickList.Hide();
  FPressed = false;
  if (Accept && I >= 0 && I < FPickList.Items()->Count() && FGrid && FGrid->CanEditModify()) {
    SetText(FPickList.Items()->Strings(I));
    SetModified(true);
    FGrid->UpdateText();
    SelectAll();
  }
}

// Pick-list style toggles the list. Ellipsis style calls OnEditButtonClick, or the grid's
// EditButtonClick when no handler is set.
void TInplaceEditList::ButtonClick() {
  if (FEditStyle == esPickList) {
    if (ListVisible()) CloseUp(false);
    else DropDown();
  } else if (FEditStyle == esEllipsis) {
    if (OnEditButtonClick) OnEditButtonClick(this);
    else if (FGrid) FGrid->EditButtonClick();
  }
}

// Alt+Up or Alt+Down opens the list, or closes it and accepts. With the list open, Return accepts
// and Escape cancels. Each key used here is set to 0 so that neither the editor nor the grid acts
// on it.
void TInplaceEditList::DoDropDownKeys(Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_UP: case VK_DOWN:
      if (Shift.Contains(ssAlt)) {
        if (ListVisible()) CloseUp(true);
        else DropDown();
        Key = 0;
      }
      break;
    case VK_RETURN: case VK_ESCAPE:
      if (ListVisible() && !Shift.Contains(ssAlt)) {
        CloseUp(Key == VK_RETURN);
        Key = 0;
      }
      break;
    default:
      break;
  }
}

// Ctrl+Enter acts as the ellipsis button. With the list open, navigation keys move through the
// list rather than the text or the grid.
void TInplaceEditList::KeyDown(Word& Key, TShiftState Shift) {
  if (FEditStyle == esEllipsis && Key == VK_RETURN && Shift.Contains(ssCtrl)) {
    ButtonClick();
    Key = 0;
    return;
  }
  if (FEditStyle == esPickList) {
    DoDropDownKeys(Key, Shift);
    if (Key != 0 && ListVisible() && FPickList.HandleKey(Key)) {
      Key = 0;
      return;
    }
  }
  if (Key != 0) TInplaceEdit::KeyDown(Key, Shift);
}

// Any open list is closed without accepting before the new cell loads. The cell's style then sets
// the button.
void TInplaceEditList::UpdateContents() {
  CloseUp(false);
  TInplaceEdit::UpdateContents();
  if (FGrid) SetEditStyle(FGrid->GetEditStyle(FGrid->Col(), FGrid->Row()));
}

void TInplaceEditList::DoExit() {
  CloseUp(false);
  TInplaceEdit::DoExit();
}

// Cancel mode coming from any other control closes the list.
void TInplaceEditList::CMCancelMode(TControl* Sender) {
  if (Sender != this && Sender != FListControl && ListVisible()) CloseUp(false);
}

// ---- TCustomGrid -----------------------------------------------------------------------

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csClickEvents});
  SetTabStop(true);
  SetColor(clWindow);
  FCurrent = {1, 1};
  FAnchor = FCurrent;
  FTopLeft = {1, 1};
  if (QWidget* W = Widget()) {
    W->setMouseTracking(true);
    MarkWheelScrollsList(W);
    FHScroll = new QScrollBar(Qt::Horizontal, W);
    FVScroll = new QScrollBar(Qt::Vertical, W);
    for (QScrollBar* S : {FHScroll, FVScroll}) {
      S->hide();
      S->setFocusPolicy(Qt::NoFocus);
      const bool Horz = S == FHScroll;
      QObject::connect(S, &QScrollBar::valueChanged, S, [this, S, Horz](int V) {
        // FSettingScroll ignores the values UpdateScrollPos sets. Without goThumbTracking,
        // dragging the thumb does not scroll until it is released.
        if (FSettingScroll) return;
        if (S->isSliderDown() && !FOptions.Contains(goThumbTracking)) return;
        RunGuardedEvent([&] { ScrollBarMoved(Horz, V); });
      });
      QObject::connect(S, &QScrollBar::sliderReleased, S, [this, S, Horz] {
        RunGuardedEvent([&] { ScrollBarMoved(Horz, S->value()); });
      });
    }
  }
  // The first size fits five default cells in each direction.
  SetBounds(0, 0, FDefaultColWidth * 5, FDefaultRowHeight * 5);
}

TCustomGrid::~TCustomGrid() = default;

// -- sizes

void TCustomGrid::SetColCount(int Value) {
  // The count is at least 1, and fixed columns are reduced so that at least one non-fixed column
  // remains.
  if (Value < 1) Value = 1;
  if (Value == FColCount) return;
  if (Value <= FFixedCols) FFixedCols = Value - 1;
  ChangeSize(Value, FRowCount);
}

void TCustomGrid::SetRowCount(int Value) {
  if (Value < 1) Value = 1;
  if (Value == FRowCount) return;
  if (Value <= FFixedRows) FFixedRows = Value - 1;
  ChangeSize(FColCount, Value);
}

// All count changes meet here. Size arrays grow or shrink only when customised; empty means all
// default. Current cell, anchor and top-left are clamped to non-fixed cells before SizeChanged.
// Top-left is then limited by scrolling, which depends on the new sizes.
void TCustomGrid::ChangeSize(int NewColCount, int NewRowCount) {
  const int OldCols = FColCount, OldRows = FRowCount;
  FColCount = NewColCount;
  FRowCount = NewRowCount;
  if (!FColWidths.empty()) FColWidths.resize(FColCount, FDefaultColWidth);
  if (!FRowHeights.empty()) FRowHeights.resize(FRowCount, FDefaultRowHeight);
  auto Clamp = [](TGridCoord& C, int MinX, int MinY, int MaxX, int MaxY) {
    // The upper bound is raised to the lower one because std::clamp needs lo <= hi.
    C.X = std::clamp(C.X, MinX, std::max(MinX, MaxX));
    C.Y = std::clamp(C.Y, MinY, std::max(MinY, MaxY));
  };
  Clamp(FCurrent, FFixedCols, FFixedRows, FColCount - 1, FRowCount - 1);
  Clamp(FAnchor, FFixedCols, FFixedRows, FColCount - 1, FRowCount - 1);
  // With row select the anchor stretches to the last column, so the whole row is selected.
  if (FOptions.Contains(goRowSelect)) {
    FCurrent.X = FFixedCols;
    FAnchor.X = FColCount - 1;
  }
  Clamp(FTopLeft, FFixedCols, FFixedRows, FColCount - 1, FRowCount - 1);
  SizeChanged(OldCols, OldRows);
  const TGridCoord OldTL = FTopLeft;
  FTopLeft.X = std::min(FTopLeft.X, MaxLeftCol());
  FTopLeft.Y = std::min(FTopLeft.Y, MaxTopRow());
  InvalidateGrid();
  UpdateScrollRange();
  if (OldTL != FTopLeft) TopLeftChanged();
  UpdateEdit();
}

void TCustomGrid::SizeChanged(int, int) {}

// Throws when the value is out of range. Otherwise current cell, anchor and top-left move out of
// the fixed columns.
void TCustomGrid::SetFixedCols(int Value) {
  if (Value < 0) throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
  if (Value >= FColCount) throw EInvalidGridOperation(QStringLiteral("Fixed column count must be less than column count"));
  FFixedCols = Value;
  FCurrent.X = std::max(FCurrent.X, Value);
  FAnchor.X = std::max(FAnchor.X, Value);
  FTopLeft.X = std::clamp(FTopLeft.X, Value, std::max(Value, MaxLeftCol()));
  if (FOptions.Contains(goRowSelect)) FCurrent.X = Value;
  InvalidateGrid();
  UpdateScrollRange();
  UpdateEdit();
}

void TCustomGrid::SetFixedRows(int Value) {
  if (Value < 0) throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
  if (Value >= FRowCount) throw EInvalidGridOperation(QStringLiteral("Fixed row count must be less than row count"));
  FFixedRows = Value;
  FCurrent.Y = std::max(FCurrent.Y, Value);
  FAnchor.Y = std::max(FAnchor.Y, Value);
  FTopLeft.Y = std::clamp(FTopLeft.Y, Value, std::max(Value, MaxTopRow()));
  InvalidateGrid();
  UpdateScrollRange();
  UpdateEdit();
}

// Drops every custom width, so all columns take the new default.
void TCustomGrid::SetDefaultColWidth(int Value) {
  FDefaultColWidth = Value;
  FColWidths.clear();
  InvalidateGrid();
  ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int Value) {
  FDefaultRowHeight = Value;
  FRowHeights.clear();
  InvalidateGrid();
  RowHeightsChanged();
}

// An index out of range yields the default instead of throwing.
int TCustomGrid::ColWidths(int Index) const {
  if (Index < 0 || Index >= FColCount) return FDefaultColWidth;
  return FColWidths.empty() ? FDefaultColWidth : FColWidths[Index];
}

// -1 hides the column, and anything lower is clamped to it. The array is made on the first
// non-default width and filled with defaults. Example: default 64 and setting 64 while no array
// exists change nothing.
void TCustomGrid::SetColWidths(int Index, int Value) {
  if (Index < 0 || Index >= FColCount) throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
  if (Value < -1) Value = -1;
  if (FColWidths.empty()) {
    if (Value == FDefaultColWidth) return;
    FColWidths.assign(FColCount, FDefaultColWidth);
  }
  if (FColWidths[Index] == Value) return;
  FColWidths[Index] = Value;
  ColWidthsChanged();
  InvalidateGrid();
}

int TCustomGrid::RowHeights(int Index) const {
  if (Index < 0 || Index >= FRowCount) return FDefaultRowHeight;
  return FRowHeights.empty() ? FDefaultRowHeight : FRowHeights[Index];
}

void TCustomGrid::SetRowHeights(int Index, int Value) {
  if (Index < 0 || Index >= FRowCount) throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
  if (Value < -1) Value = -1;
  if (FRowHeights.empty()) {
    if (Value == FDefaultRowHeight) return;
    FRowHeights.assign(FRowCount, FDefaultRowHeight);
  }
  if (FRowHeights[Index] == Value) return;
  FRowHeights[Index] = Value;
  RowHeightsChanged();
  InvalidateGrid();
}

void TCustomGrid::ChangeScale(int M, int D) {
  TCustomControl::ChangeScale(M, D);
  if (M == D || D == 0) return;
  // Example: M 144, D 96 and width 64 give 96.
  auto Scale = [M, D](int V) { return V > 0 ? MulDiv(V, M, D) : V; };  // hidden (-1) stays hidden
  FDefaultColWidth = Scale(FDefaultColWidth);
  FDefaultRowHeight = Scale(FDefaultRowHeight);
  for (int& W : FColWidths) W = Scale(W);
  for (int& H : FRowHeights) H = Scale(H);
  ColWidthsChanged();
  RowHeightsChanged();
  InvalidateGrid();
}

void TCustomGrid::SetGridLineWidth(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FGridLineWidth) return;
  FGridLineWidth = Value;
  InvalidateGrid();
  UpdateScrollRange();
  UpdateEdit();
}

// Row select rules out goAlwaysShowEditor. Losing goEditing hides the editor.
void TCustomGrid::SetOptions(TGridOptions Value) {
  if (Value == FOptions) return;
  if (Value.Contains(goRowSelect)) Value -= goAlwaysShowEditor;
  FOptions = Value;
  if (!Value.Contains(goEditing)) HideEditor();
  if (Value.Contains(goRowSelect)) {
    FCurrent.X = FFixedCols;
    FAnchor.X = FColCount - 1;
  }
  if (Value.Contains(goAlwaysShowEditor)) SetEditorMode(true);
  InvalidateGrid();
  UpdateScrollRange();
}

void TCustomGrid::SetFixedColor(TColor Value) {
  FFixedColor = Value;
  InvalidateGrid();
}

void TCustomGrid::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  UpdateScrollRange();
}

void TCustomGrid::SetBorderStyle(TBorderStyle Value) {
  // Every non-none style is treated as a single border.
  if (Value != bsNone) Value = bsSingle;
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // The client changed size: scroll bars, the editor and the rows that fit follow.
  Resize();
  InvalidateGrid();
}

void TCustomGrid::SetCtl3D(bool Value) {
  if (Value == FCtl3D) return;
  FCtl3D = Value;
  if (FBorderStyle == bsSingle) Resize();
  InvalidateGrid();
}

// The frame is 2 pixels with the 3-D look, 1 without it, and 0 with no border.
int TCustomGrid::EdgeWidth() const {
  if (FBorderStyle == bsNone) return 0;
  return FCtl3D ? 2 : 1;
}

// Shifted inside the frame, so screen conversions land on the client area.
TPoint TCustomGrid::ClientOrigin() const {
  const TPoint O = TCustomControl::ClientOrigin();
  const int E = EdgeWidth();
  return TPoint(O.X + E, O.Y + E);
}

void TCustomGrid::ColWidthsChanged() {
  UpdateScrollRange();
  UpdateEdit();
}

void TCustomGrid::RowHeightsChanged() {
  UpdateScrollRange();
  UpdateEdit();
}

// The right edge of the last shown cell, cut at the client width.
int TCustomGrid::GridWidth() const {
  TGridDrawInfo D;
  CalcDrawInfo(D);
  return D.Horz.GridBoundary;
}

int TCustomGrid::GridHeight() const {
  TGridDrawInfo D;
  CalcDrawInfo(D);
  return D.Vert.GridBoundary;
}

// -- geometry

void TCustomGrid::InitAxis(TGridAxisDrawInfo& A, bool Horz, int Extent) const {
  if (Horz) {
    // A line width counts only when one of the two line options for this direction is on.
    A.EffectiveLineWidth =
        (FOptions.Contains(goFixedVertLine) || FOptions.Contains(goVertLine)) ? FGridLineWidth : 0;
    A.FixedCellCount = FFixedCols;
    A.FirstGridCell = FTopLeft.X;
    A.GridCellCount = FColCount;
    A.GetExtent = [this](int I) { return ColWidths(I); };
  } else {
    A.EffectiveLineWidth =
        (FOptions.Contains(goFixedHorzLine) || FOptions.Contains(goHorzLine)) ? FGridLineWidth : 0;
    A.FixedCellCount = FFixedRows;
    A.FirstGridCell = FTopLeft.Y;
    A.GridCellCount = FRowCount;
    A.GetExtent = [this](int I) { return RowHeights(I); };
  }
  A.GridExtent = Extent;
  A.Calc();
}

void TCustomGrid::CalcDrawInfoXY(TGridDrawInfo& DrawInfo, int UseWidth, int UseHeight) const {
  InitAxis(DrawInfo.Horz, true, UseWidth);
  InitAxis(DrawInfo.Vert, false, UseHeight);
}

// The client's right and bottom serve as the extents along each axis.
void TCustomGrid::CalcDrawInfo(TGridDrawInfo& DrawInfo) const {
  const TRect R = GetClientRect();
  CalcDrawInfoXY(DrawInfo, R.Right, R.Bottom);
}

void TCustomGrid::CalcFixedInfo(TGridDrawInfo& DrawInfo) const { CalcDrawInfo(DrawInfo); }

int TCustomGrid::ClientWidth() const {
  // Leaves out the frame on both sides and a shown vertical bar. Example: width 200, edge 2 and
  // bar 16 give 180.
  return std::max(0, Width() - 2 * EdgeWidth() - (FVScrollShown && FVScroll ? FVScroll->sizeHint().width() : 0));
}

int TCustomGrid::ClientHeight() const {
  return std::max(0, Height() - 2 * EdgeWidth() - (FHScrollShown && FHScroll ? FHScroll->sizeHint().height() : 0));
}

// Cut at the client edges. An empty TRect means the cell is not shown.
TRect TCustomGrid::CellRect(int ACol, int ARow) const {
  TGridDrawInfo D;
  CalcDrawInfo(D);
  const int X = D.Horz.LinePos(ACol);
  const int Y = D.Vert.LinePos(ARow);
  if (X < 0 || Y < 0) return TRect();
  return TRect(X, Y, std::min(X + ColWidths(ACol), D.Horz.GridExtent),
               std::min(Y + RowHeights(ARow), D.Vert.GridExtent));
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
  TGridDrawInfo D;
  CalcDrawInfo(D);
  // Both axes must hit a cell; otherwise the result is (-1, -1).
  TGridCoord C{D.Horz.CellAt(X), D.Vert.CellAt(Y)};
  if (C.X < 0 || C.Y < 0) C = {-1, -1};
  return C;
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
  const TGridCoord C = MouseCoord(X, Y);
  ACol = C.X;
  ARow = C.Y;
}

int TCustomGrid::VisibleColCount() const {
  TGridDrawInfo D;
  CalcDrawInfo(D);
  // Counts the scrollable cells shown whole, never below 0.
  return std::max(0, D.Horz.LastFullVisibleCell - FTopLeft.X + 1);
}

int TCustomGrid::VisibleRowCount() const {
  TGridDrawInfo D;
  CalcDrawInfo(D);
  return std::max(0, D.Vert.LastFullVisibleCell - FTopLeft.Y + 1);
}

int TCustomGrid::MaxTopRow() const {
  TGridDrawInfo D;
  CalcDrawInfo(D);
  return D.Vert.MaxFirstCell();
}

int TCustomGrid::MaxLeftCol() const {
  TGridDrawInfo D;
  CalcDrawInfo(D);
  return D.Horz.MaxFirstCell();
}

// -- selection

TGridRect TCustomGrid::Selection() const {
  // The anchor and the current cell normalised into a rectangle. With row select it spans every
  // non-fixed column.
  TGridRect R;
  R.Left = std::min(FCurrent.X, FAnchor.X);
  R.Right = std::max(FCurrent.X, FAnchor.X);
  R.Top = std::min(FCurrent.Y, FAnchor.Y);
  R.Bottom = std::max(FCurrent.Y, FAnchor.Y);
  if (FOptions.Contains(goRowSelect)) {
    R.Left = FFixedCols;
    R.Right = FColCount - 1;
  }
  return R;
}

// Value's top-left becomes the current cell and its bottom-right the anchor. Without range select
// the selection collapses to one cell. It does not consult SelectCell, and it scrolls the current
// cell into view.
void TCustomGrid::SetSelection(const TGridRect& Value) {
  const TGridRect Old = Selection();
  FAnchor = {Value.Right, Value.Bottom};
  FCurrent = {Value.Left, Value.Top};
  if (!FOptions.Contains(goRangeSelect)) FAnchor = FCurrent;
  ClampInView(FCurrent);
  InvalidateRect(Old);
  InvalidateRect(Selection());
  UpdateEdit();
}

bool TCustomGrid::SelectCell(int, int) { return true; }

void TCustomGrid::MoveColRow(int ACol, int ARow, bool MoveAnchor, bool Show) {
  if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount)
    throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
  // SelectCell may veto, and then nothing changes.
  if (!SelectCell(ACol, ARow)) return;
  const TGridRect OldSel = Selection();
  const TGridCoord OldCurrent = FCurrent;
  FCurrent = {ACol, ARow};
  // The editor hides unless it is always shown. UpdateEdit, which FocusCell calls afterwards,
  // reopens it.
  if (!FOptions.Contains(goAlwaysShowEditor)) HideEditor();
  if (MoveAnchor || !FOptions.Contains(goRangeSelect)) {
    FAnchor = FCurrent;
    if (FOptions.Contains(goRowSelect)) FAnchor.X = FColCount - 1;
  }
  // With row select the current column is always the first non-fixed one.
  if (FOptions.Contains(goRowSelect)) FCurrent.X = FFixedCols;
  if (Show) ClampInView(FCurrent);
  InvalidateRect(OldSel);
  InvalidateRect(Selection());
  InvalidateCell(OldCurrent.X, OldCurrent.Y);
  InvalidateCell(FCurrent.X, FCurrent.Y);
}

// The sequence used for user moves: move the selection, sync the editor, then fire Click.
void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor) {
  MoveColRow(ACol, ARow, MoveAnchor, true);
  UpdateEdit();
  Click();
}

void TCustomGrid::SetCol(int Value) {
  if (Value != FCurrent.X) FocusCell(Value, FCurrent.Y, true);
}

void TCustomGrid::SetRow(int Value) {
  if (Value != FCurrent.Y) FocusCell(FCurrent.X, Value, true);
}

// -- scrolling

void TCustomGrid::ClampInView(const TGridCoord& Coord) {
  // Scrolls as little as needed to show Coord whole; each axis is checked on its own and fixed
  // coordinates are ignored. A cell before top-left becomes the first cell. A cell past the last
  // one shown whole becomes the last one shown whole.
  if (!Widget()) return;
  TGridDrawInfo D;
  CalcDrawInfo(D);
  int NewLeft = FTopLeft.X, NewTop = FTopLeft.Y;
  auto FirstFor = [](const TGridAxisDrawInfo& A, int Cell) {
    // The first cell such that Cell is the last one shown whole.
    const int Avail = A.GridExtent - A.FixedBoundary + A.EffectiveLineWidth;
    // Example: room 100 with steps of 30 and Cell 10 sum 30, 60 and 90 for cells 10, 9 and 8.
    // Adding cell 7 gives 120, so the first cell is 8.
    int Sum = 0, First = Cell;
    for (int I = Cell; I >= A.FixedCellCount; --I) {
      Sum += A.Step(I);
      if (Sum > Avail) break;
      First = I;
    }
    return First;
  };
  if (Coord.X >= FFixedCols) {
    if (Coord.X < FTopLeft.X) NewLeft = Coord.X;
    else if (Coord.X > D.Horz.LastFullVisibleCell) NewLeft = FirstFor(D.Horz, Coord.X);
  }
  if (Coord.Y >= FFixedRows) {
    if (Coord.Y < FTopLeft.Y) NewTop = Coord.Y;
    else if (Coord.Y > D.Vert.LastFullVisibleCell) NewTop = FirstFor(D.Vert, Coord.Y);
  }
  MoveTopLeft(NewLeft, NewTop);
}

// Clamped to the scroll range. When nothing changes, no repaint or event happens.
void TCustomGrid::MoveTopLeft(int ALeft, int ATop) {
  ALeft = std::clamp(ALeft, FFixedCols, std::max(FFixedCols, MaxLeftCol()));
  ATop = std::clamp(ATop, FFixedRows, std::max(FFixedRows, MaxTopRow()));
  if (ALeft == FTopLeft.X && ATop == FTopLeft.Y) return;
  FTopLeft = {ALeft, ATop};
  InvalidateGrid();
  UpdateScrollPos();
  TopLeftChanged();
}

void TCustomGrid::SetTopRow(int Value) { MoveTopLeft(FTopLeft.X, Value); }
void TCustomGrid::SetLeftCol(int Value) { MoveTopLeft(Value, FTopLeft.Y); }

void TCustomGrid::ScrollData(int DX, int DY) { MoveTopLeft(FTopLeft.X + DX, FTopLeft.Y + DY); }

void TCustomGrid::Scroll(int) {}

// The editor follows its cell, or hides when the cell leaves the view.
void TCustomGrid::TopLeftChanged() {
  if (FEditorMode && FInplaceEdit && FInplaceEdit->Visible()) {
    const TRect R = CellRect(FCurrent.X, FCurrent.Y);
    if (R.Width() > 0 && R.Height() > 0) FInplaceEdit->Move(R);
    else FInplaceEdit->Hide();
  }
}

void TCustomGrid::ScrollBarMoved(bool Horz, int Pos) { ModifyScrollBar(Horz ? 0 : 1, 0, Pos, false); }

// ScrollBar 0 is horizontal and anything else vertical. Pos is a cell index.
void TCustomGrid::ModifyScrollBar(int ScrollBar, int, int Pos, bool) {
  if (ScrollBar == 0) MoveTopLeft(Pos, FTopLeft.Y);
  else MoveTopLeft(FTopLeft.X, Pos);
}

// Both bars sit inside the frame. Each is shortened by the other's thickness while the other is
// shown.
void TCustomGrid::LayoutScrollBars() {
  if (!FHScroll) return;
  const int SW = FVScroll->sizeHint().width();
  const int SH = FHScroll->sizeHint().height();
  // Inside the frame, right of and below the client.
  const int E = EdgeWidth();
  const int W = Width() - 2 * E, H = Height() - 2 * E;
  FHScroll->setGeometry(E, E + H - SH, W - (FVScrollShown ? SW : 0), SH);
  FVScroll->setGeometry(E + W - SW, E, SW, H - (FHScrollShown ? SH : 0));
  FHScroll->setVisible(FHScrollShown);
  FVScroll->setVisible(FVScrollShown);
}

void TCustomGrid::UpdateScrollRange() {
  // FUpdateScroll makes a nested call return at once.
  if (!FHScroll || FUpdateScroll > 0) return;
  ++FUpdateScroll;
  const bool CanH = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
  // Two passes: a bar taking room may make the other one needed.
  FHScrollShown = FVScrollShown = false;
  for (int Pass = 0; Pass < 2; ++Pass) {
    FVScrollShown = VertScrollNeeded();
    // The horizontal bar is shown only when columns can scroll.
    FHScrollShown = CanH && MaxLeftCol() > FFixedCols;
  }
  const TGridCoord OldTL = FTopLeft;
  FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, std::max(FFixedCols, MaxLeftCol()));
  FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, std::max(FFixedRows, MaxTopRow()));
  LayoutScrollBars();
  --FUpdateScroll;
  // UpdateScrollPos runs after the guard is lowered and after layout, so ranges and pages use the
  // bars as finally shown.
  UpdateScrollPos();
  if (OldTL != FTopLeft) {
    InvalidateGrid();
    TopLeftChanged();
  }
}

void TCustomGrid::UpdateScrollPos() {
  if (!FHScroll) return;
  FSettingScroll = true;
  // The range runs from the first scrollable cell to the largest first cell, and a page is the
  // number of cells shown whole.
  FVScroll->setRange(FFixedRows, std::max(FFixedRows, MaxTopRow()));
  FVScroll->setPageStep(std::max(1, VisibleRowCount()));
  FVScroll->setValue(FTopLeft.Y);
  FHScroll->setRange(FFixedCols, std::max(FFixedCols, MaxLeftCol()));
  FHScroll->setPageStep(std::max(1, VisibleColCount()));
  FHScroll->setValue(FTopLeft.X);
  FSettingScroll = false;
}

void TCustomGrid::Resize() {
  UpdateScrollRange();
  UpdateEdit();
  TCustomControl::Resize();
}

void TCustomGrid::Loaded() {
  TCustomControl::Loaded();
  UpdateScrollRange();
}

// -- repaints

void TCustomGrid::InvalidateRect(const TGridRect& ARect) {
  // Turns a cell range into one pixel rectangle that includes each cell's trailing line. Hidden
  // and off-screen cells are skipped. Nothing is repainted when no cell of the range is shown.
  if (!Widget()) return;
  TGridDrawInfo D;
  CalcDrawInfo(D);
  auto Span = [](const TGridAxisDrawInfo& A, int Lo, int Hi, int& S, int& E) {
    S = -1;
    E = -1;
    for (int I = Lo; I <= Hi && I < A.GridCellCount; ++I) {
      const int P = A.LinePos(I);
      if (P < 0) continue;
      if (S < 0) S = P;
      E = std::min(A.GridExtent, P + std::max(0, A.GetExtent(I)) + A.EffectiveLineWidth);
    }
  };
  int X1, X2, Y1, Y2;
  Span(D.Horz, ARect.Left, ARect.Right, X1, X2);
  Span(D.Vert, ARect.Top, ARect.Bottom, Y1, Y2);
  if (X1 < 0 || Y1 < 0) return;
  Widget()->update(X1, Y1, X2 - X1, Y2 - Y1);
}

void TCustomGrid::InvalidateCell(int ACol, int ARow) { InvalidateRect(TGridRect{ACol, ARow, ACol, ARow}); }
void TCustomGrid::InvalidateCol(int ACol) { InvalidateRect(TGridRect{ACol, 0, ACol, FRowCount - 1}); }
void TCustomGrid::InvalidateRow(int ARow) { InvalidateRect(TGridRect{0, ARow, FColCount - 1, ARow}); }
void TCustomGrid::InvalidateGrid() { Invalidate(); }

// -- painting

bool TCustomGrid::IsActiveControl() const {
  // The grid also counts as active while its editor has the focus.
  if (!Widget()) return false;
  if (Widget()->hasFocus()) return true;
  return FInplaceEdit && FInplaceEdit->Widget() && FInplaceEdit->Widget()->hasFocus();
}

TGridDrawState TCustomGrid::CellDrawState(int ACol, int ARow) const {
  TGridDrawState S;
  // Fixed cells get only the fixed, hot-track and pressed states. Hot track needs goFixedHotTrack;
  // pressed does not.
  if (ACol < FFixedCols || ARow < FFixedRows) {
    S += gdFixed;
    if (FHotTrackCell.Coord.X == ACol && FHotTrackCell.Coord.Y == ARow) {
      if (FOptions.Contains(goFixedHotTrack)) S += gdHotTrack;
      if (FHotTrackCell.Pressed) S += gdPressed;
    }
    return S;
  }
  // A cell is marked focused only while the grid or its editor holds the focus.
  const bool Focused = IsActiveControl();
  if (Focused && ACol == FCurrent.X && ARow == FCurrent.Y) S += gdFocused;
  const TGridRect Sel = Selection();
  if (Sel.Contains(ACol, ARow)) S += gdSelected;
  if (FOptions.Contains(goRowSelect) && ARow == FCurrent.Y) S += gdRowSelected;
  return S;
}

// A positive Percent lightens and a negative one darkens: 8 means lighter(108) and -12 means
// darker(112).
static TColor Shade(TColor C, int Percent) {
  const QColor Q = ColorToQColor(C);
  return QColorToColor(Percent >= 0 ? Q.lighter(100 + Percent) : Q.darker(100 - Percent));
}

// Fixed cells in gradient style get a vertical gradient: pressed swaps its ends and hot track
// lightens both by 8%. In other styles, pressed darkens by 12% and hot track lightens by 8%.
void TCustomGrid::DrawCellBackground(const TRect& ARect, TColor AColor, TGridDrawState AState, int, int) {
  TCanvas* C = Canvas();
  TColor Fill = AColor;
  if (AState.Contains(gdFixed)) {
    if (FDrawingStyle == gdsGradient) {
      TColor From = FGradientStartColor, To = FGradientEndColor;
      if (AState.Contains(gdPressed)) std::swap(From, To);
      else if (AState.Contains(gdHotTrack)) From = Shade(From, 8), To = Shade(To, 8);
      C->GradientFill(ARect, From, To, gdVertical);
      return;
    }
    if (AState.Contains(gdPressed)) Fill = Shade(AColor, -12);
    else if (AState.Contains(gdHotTrack)) Fill = Shade(AColor, 8);
  }
  C->Brush()->SetColor(Fill);
  C->Brush()->SetStyle(bsSolid);
  C->FillRect(ARect);
}

// Also sets the highlight text colour, which DrawCell then uses for its text.
void TCustomGrid::DrawCellHighlight(const TRect& ARect, TGridDrawState, int, int) {
  TCanvas* C = Canvas();
  C->Brush()->SetColor(clHighlight);
  C->Brush()->SetStyle(bsSolid);
  C->Font()->SetColor(clHighlightText);
  C->FillRect(ARect);
}

void TCustomGrid::DrawBorder() {
  TCanvas* C = Canvas();
  const int E = EdgeWidth();
  // The square between the two scroll bars.
  if (FHScrollShown && FVScrollShown)
    C->Painter()->fillRect(QRect(E + ClientWidth(), E + ClientHeight(), Width() - 2 * E - ClientWidth(),
                                 Height() - 2 * E - ClientHeight()),
                           ColorToQColor(clBtnFace));
  // The corner square is painted even without a frame.
  if (E == 0) return;
  TRect R(0, 0, Width(), Height());
  if (FCtl3D) {
    // A sunken edge: shadow above and left, light below and right.
    Frame3D(C, R, clBtnShadow, clBtnHighlight, 1);
    Frame3D(C, R, cl3DDkShadow, cl3DLight, 1);
  } else {
    Frame3D(C, R, clWindowFrame, clWindowFrame, 1);
  }
}

void TCustomGrid::Paint() {
  TCanvas* C = Canvas();
  // The frame first; from here on everything is in client coordinates, and
  // stays so for what a descendant paints after this.
  C->ResetClipRect();
  DrawBorder();
  if (const int E = EdgeWidth()) C->Painter()->translate(E, E);
  // From here on, drawing cannot reach into the scroll bars' area.
  C->SetClipRect(TRect(0, 0, ClientWidth(), ClientHeight()));
  TGridDrawInfo D;
  CalcDrawInfo(D);
  const TColor BackColor = Color();
  // Only the cells that are shown: fixed ones and those from TopRow/LeftCol on.
  auto Cells = [](const TGridAxisDrawInfo& A) {
    std::vector<std::pair<int, int>> V;  // index, position
    int Pos = 0;
    for (int I = 0; I < A.FixedCellCount && I < A.GridCellCount; ++I) {
      // A fixed cell past the extent is skipped, but its step still moves the position.
      if (A.GetExtent(I) >= 0 && Pos < A.GridExtent) V.push_back({I, Pos});
      Pos += A.Step(I);
    }
    Pos = A.FixedBoundary;
    for (int I = A.FirstGridCell; I < A.GridCellCount && Pos < A.GridExtent; ++I) {
      if (A.GetExtent(I) >= 0) V.push_back({I, Pos});
      Pos += A.Step(I);
    }
    return V;
  };
  const auto Cols = Cells(D.Horz);
  const auto Rows = Cells(D.Vert);
  const QFont SavedFont = C->Painter()->font();
  const bool DrawFocusSelected = FOptions.Contains(goDrawFocusSelected) || FOptions.Contains(goRowSelect);
  for (const auto& [R, Y] : Rows) {
    const int H = RowHeights(R);
    for (const auto& [Cl, X] : Cols) {
      const TRect Where(X, Y, X + ColWidths(Cl), Y + H);
      const TGridDrawState S = CellDrawState(Cl, R);
      // The font is reset for each cell, so a change made in DrawCell does not carry to the next
      // cell.
      C->Font()->Assign(Font());
      if (FDefaultDrawing) {
        if (S.Contains(gdFixed)) {
          C->Brush()->SetColor(FFixedColor);
          DrawCellBackground(Where, FFixedColor, S, Cl, R);
        } else if (S.Contains(gdSelected) && (!S.Contains(gdFocused) || DrawFocusSelected)) {
          DrawCellHighlight(Where, S, Cl, R);
        } else {
          C->Brush()->SetColor(BackColor);
          DrawCellBackground(Where, BackColor, S, Cl, R);
        }
      }
      // SaveState and RestoreState keep DrawCell's clip to this cell only.
      C->SaveState();
      C->IntersectClipRect(Where);
      DrawCell(Cl, R, Where, S);
      C->RestoreState();
      if (FDefaultDrawing && S.Contains(gdFixed) && FCtl3D && FOptions.Contains(goFixedVertLine) &&
          FOptions.Contains(goFixedHorzLine)) {
        // The 3-D look: a raised edge, light top-left (the fixed lines are its shadow).
        C->Pen()->SetWidth(1);
        C->Pen()->SetColor(S.Contains(gdPressed) ? clBtnShadow : clBtnHighlight);
        C->MoveTo(Where.Left, Where.Bottom - 1);
        C->LineTo(Where.Left, Where.Top);
        C->LineTo(Where.Right, Where.Top);
      }
      if (FDefaultDrawing && S.Contains(gdFocused) && !FOptions.Contains(goRowSelect) &&
          !(FEditorMode && FInplaceEdit && FInplaceEdit->Visible())) {
        C->Brush()->SetColor(BackColor);
        C->DrawFocusRect(Where);
      }
    }
  }
  // With row select the focus frame goes round the shown part of the row.
  if (FDefaultDrawing && FOptions.Contains(goRowSelect) && IsActiveControl()) {
    const int Y = D.Vert.LinePos(FCurrent.Y);
    // Needs at least one scrollable column on screen.
    if (Y >= 0 && FCurrent.Y >= FFixedRows && D.Horz.GridBoundary > D.Horz.FixedBoundary) {
      C->Brush()->SetColor(BackColor);
      C->DrawFocusRect(TRect(D.Horz.FixedBoundary, Y, std::min(D.Horz.GridBoundary, D.Horz.GridExtent),
                             std::min(Y + RowHeights(FCurrent.Y), D.Vert.GridExtent)));
    }
  }
  // Grid lines after the cells.
  const int LW = FGridLineWidth;
  if (LW > 0) {
    C->Brush()->SetStyle(bsSolid);
    const int Bottom = std::min(D.Vert.GridBoundary, D.Vert.GridExtent);
    const int Right = std::min(D.Horz.GridBoundary, D.Horz.GridExtent);
    for (const auto& [Cl, X] : Cols) {
      const bool Fixed = Cl < FFixedCols;
      const int LX = X + ColWidths(Cl);
      // Fixed vertical lines run through the fixed rows for every column, and the full height for
      // fixed columns.
      if (FOptions.Contains(goFixedVertLine)) {
        C->Brush()->SetColor(FFixedLineColor);
        C->FillRect(TRect(LX, 0, LX + LW, D.Vert.FixedBoundary));
        if (Fixed) C->FillRect(TRect(LX, D.Vert.FixedBoundary, LX + LW, Bottom));
      }
      // Lines of scrollable columns start below the fixed rows.
      if (!Fixed && FOptions.Contains(goVertLine)) {
        C->Brush()->SetColor(FGridLineColor);
        C->FillRect(TRect(LX, D.Vert.FixedBoundary, LX + LW, Bottom));
      }
    }
    for (const auto& [R, Y] : Rows) {
      const bool Fixed = R < FFixedRows;
      const int LY = Y + RowHeights(R);
      if (FOptions.Contains(goFixedHorzLine)) {
        C->Brush()->SetColor(FFixedLineColor);
        C->FillRect(TRect(0, LY, D.Horz.FixedBoundary, LY + LW));
        if (Fixed) C->FillRect(TRect(D.Horz.FixedBoundary, LY, Right, LY + LW));
      }
      if (!Fixed && FOptions.Contains(goHorzLine)) {
        C->Brush()->SetColor(FGridLineColor);
        C->FillRect(TRect(D.Horz.FixedBoundary, LY, Right, LY + LW));
      }
    }
  }
  // The client beyond the last cells.
  C->Brush()->SetColor(BackColor);
  C->Brush()->SetStyle(bsSolid);
  // Right of the last column the fill runs full height. Below the last row it only reaches
  // GridBoundary, so the two fills do not overlap.
  if (D.Horz.GridBoundary < D.Horz.GridExtent)
    C->FillRect(TRect(D.Horz.GridBoundary, 0, D.Horz.GridExtent, D.Vert.GridExtent));
  if (D.Vert.GridBoundary < D.Vert.GridExtent)
    C->FillRect(TRect(0, D.Vert.GridBoundary, D.Horz.GridBoundary, D.Vert.GridExtent));
  // Drag feedback is drawn last, over everything else.
  if ((FGridState == gsColMoving || FGridState == gsRowMoving) && FMoveIndex >= 0) DrawMoveLine();
  if ((FGridState == gsColSizing || FGridState == gsRowSizing) && FSizingMouse >= 0) DrawSizingLine(D);
  (void)SavedFont;
}

void TCustomGrid::DrawSizingLine(const TGridDrawInfo& D) {
  // The border being dragged, across the cells, never left of the cell's start.
  const bool Cols = FGridState == gsColSizing;
  const TGridAxisDrawInfo& A = Cols ? D.Horz : D.Vert;
  const int Start = A.LinePos(FSizingIndex);
  // FSizingOfs keeps the grab offset, and Start+1 stops the line from passing the cell's start.
  const int At = std::max(Start + 1, FSizingMouse + FSizingOfs);
  TCanvas* C = Canvas();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clWindowText);
  if (Cols) C->FillRect(TRect(At, 0, At + 1, std::min(D.Vert.GridBoundary, D.Vert.GridExtent)));
  else C->FillRect(TRect(0, At, std::min(D.Horz.GridBoundary, D.Horz.GridExtent), At + 1));
}

void TCustomGrid::DrawMoveLine() {
  const bool Cols = FGridState == gsColMoving;
  TGridDrawInfo D;
  CalcDrawInfo(D);
  const TGridAxisDrawInfo& A = Cols ? D.Horz : D.Vert;
  const TGridAxisDrawInfo& Other = Cols ? D.Vert : D.Horz;
  TCanvas* C = Canvas();
  QPainter* P = C->Painter();
  // The dragged cell's image, following the mouse along the axis, over the
  // fixed cells that name it.
  const int Extent = std::max(0, A.GetExtent(FMoveIndex));
  const int Start = A.LinePos(FMoveIndex);
  const int Grab = Start >= 0 ? (Cols ? FMoveStart.X : FMoveStart.Y) - Start : Extent / 2;
  const int Pos = (Cols ? FMoveMouse.X : FMoveMouse.Y) - Grab;
  // The ghost covers only the fixed band across, and it is at least 4 pixels even without fixed
  // cells.
  const int Across = std::max(Other.FixedBoundary, 4);
  if (Extent > 0) {
    const QRect Ghost = Cols ? QRect(Pos, 0, Extent, Across) : QRect(0, Pos, Across, Extent);
    if (Start >= 0) {
      // The fixed cells of the dragged column (row) painted again, moved to the mouse.
      const int Shift = Pos - Start;
      for (int F = 0; F < Other.FixedCellCount && F < Other.GridCellCount; ++F) {
        const int OtherPos = Other.LinePos(F);
        const int OtherExtent = Other.GetExtent(F);
        if (OtherPos < 0 || OtherExtent < 0) continue;
        const TRect Where = Cols ? TRect(Start, OtherPos, Start + Extent, OtherPos + OtherExtent)
                                 : TRect(OtherPos, Start, OtherPos + OtherExtent, Start + Extent);
        const int ACol = Cols ? FMoveIndex : F, ARow = Cols ? F : FMoveIndex;
        const TGridDrawState S{gdFixed};
        P->save();
        // Each fixed cell is drawn at its own rectangle, shifted along the axis by the mouse
        // offset. The clip is set after the shift, so it moves with the cell.
        P->translate(Cols ? Shift : 0, Cols ? 0 : Shift);
        C->SaveState();
        C->IntersectClipRect(Where);
        C->Font()->Assign(Font());
        C->Brush()->SetColor(FFixedColor);
        DrawCellBackground(Where, FFixedColor, S, ACol, ARow);
        DrawCell(ACol, ARow, Where, S);
        C->RestoreState();
        P->restore();
      }
    }
    P->save();
    P->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QColor H = ColorToQColor(clHighlight);
    P->setOpacity(0.3);
    P->fillRect(Ghost, H);
    P->setOpacity(1);
    P->setPen(H);
    P->setBrush(Qt::NoBrush);
    P->drawRect(Ghost.adjusted(0, 0, -1, -1));
    P->restore();
  }
  if (FMovePos == FMoveIndex) return;
  // The line where the cell lands: after the target when moving forward.
  const int T = A.LinePos(FMovePos);
  if (T < 0) return;
  // Moving forward, the mark goes after the target cell; moving back, it goes into the line before
  // it. Example: moving column 2 to 5 marks after column 5, and moving it to 1 marks before column
  // 1.
  const int At = FMovePos > FMoveIndex ? T + std::max(0, A.GetExtent(FMovePos)) : T - A.EffectiveLineWidth;
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clHighlight);
  const int End = std::min(Other.GridBoundary, Other.GridExtent);
  if (Cols) C->FillRect(TRect(At - 1, 0, At + 2, End));
  else C->FillRect(TRect(0, At - 1, End, At + 2));
}

// -- moving columns and rows

void TCustomGrid::MoveAdjust(int& CellPos, int FromIndex, int ToIndex) {
  // Keeps an index on the same cell after a move. Example: from 2 to 5, index 2 becomes 5, indexes
  // 3 to 5 become 2 to 4, and the rest stay.
  if (CellPos == FromIndex) CellPos = ToIndex;
  else if (FromIndex < ToIndex && CellPos > FromIndex && CellPos <= ToIndex) --CellPos;
  else if (FromIndex > ToIndex && CellPos >= ToIndex && CellPos < FromIndex) ++CellPos;
}

// Widths travel with the column. Current cell, anchor and editor cell follow it, and ColumnMoved
// lets descendants move their data the same way.
void TCustomGrid::MoveColumn(int FromIndex, int ToIndex) {
  if (FromIndex == ToIndex) return;
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= FColCount || ToIndex >= FColCount)
    throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
  const bool HadWidths = !FColWidths.empty();
  if (HadWidths) {
    const int W = FColWidths[FromIndex];
    FColWidths.erase(FColWidths.begin() + FromIndex);
    FColWidths.insert(FColWidths.begin() + ToIndex, W);
  }
  MoveAdjust(FCurrent.X, FromIndex, ToIndex);
  MoveAdjust(FAnchor.X, FromIndex, ToIndex);
  MoveAdjust(FInplaceCol, FromIndex, ToIndex);
  InvalidateGrid();
  ColumnMoved(FromIndex, ToIndex);
  if (HadWidths) ColWidthsChanged();
  UpdateEdit();
}

void TCustomGrid::MoveRow(int FromIndex, int ToIndex) {
  if (FromIndex == ToIndex) return;
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= FRowCount || ToIndex >= FRowCount)
    throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
  const bool HadHeights = !FRowHeights.empty();
  if (HadHeights) {
    const int H = FRowHeights[FromIndex];
    FRowHeights.erase(FRowHeights.begin() + FromIndex);
    FRowHeights.insert(FRowHeights.begin() + ToIndex, H);
  }
  MoveAdjust(FCurrent.Y, FromIndex, ToIndex);
  MoveAdjust(FAnchor.Y, FromIndex, ToIndex);
  MoveAdjust(FInplaceRow, FromIndex, ToIndex);
  InvalidateGrid();
  RowMoved(FromIndex, ToIndex);
  if (HadHeights) RowHeightsChanged();
  UpdateEdit();
}

void TCustomGrid::DeleteColumn(int ACol) {
  // The column is moved to the end, its data dropped, and then the count shrunk. The count shrinks
  // last because ColCount bounds the data.
  MoveColumn(ACol, FColCount - 1);
  DeleteColumnData(FColCount - 1);
  SetColCount(FColCount - 1);
}

void TCustomGrid::DeleteRow(int ARow) {
  MoveRow(ARow, FRowCount - 1);
  DeleteRowData(FRowCount - 1);
  SetRowCount(FRowCount - 1);
}

void TCustomGrid::ColumnMoved(int, int) {}
void TCustomGrid::RowMoved(int, int) {}

bool TCustomGrid::BeginColumnDrag(int&, int&, const TPoint&) { return true; }
bool TCustomGrid::BeginRowDrag(int&, int&, const TPoint&) { return true; }
bool TCustomGrid::CheckColumnDrag(int&, int&, const TPoint&) { return true; }
bool TCustomGrid::CheckRowDrag(int&, int&, const TPoint&) { return true; }
bool TCustomGrid::EndColumnDrag(int&, int&, const TPoint&) { return true; }
bool TCustomGrid::EndRowDrag(int&, int&, const TPoint&) { return true; }

void TCustomGrid::FixedCellClick(int, int) {}

// -- editor

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

// The editor shows only with editing on, no row select, editor mode on and a widget present. It
// also needs goAlwaysShowEditor or an active grid.
bool TCustomGrid::CanEditShow() {
  return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && FEditorMode && Widget() &&
         (FOptions.Contains(goAlwaysShowEditor) || IsActiveControl());
}

String TCustomGrid::GetEditText(int, int) { return String(); }
void TCustomGrid::SetEditText(int, int, const String&) {}
String TCustomGrid::GetEditMask(int, int) { return String(); }

// Writes to the cell the editor was opened on, which after moves may no longer be the current
// cell.
void TCustomGrid::UpdateText() {
  if (FInplaceCol >= 0 && FInplaceRow >= 0 && FInplaceEdit)
    SetEditText(FInplaceCol, FInplaceRow, FInplaceEdit->Text());
}

void TCustomGrid::UpdateEdit() {
  if (!CanEditShow()) return;
  // Loads the current cell into the editor. A max length of -1 marks the cell as not modifiable.
  auto UpdateEditor = [this] {
    FInplaceCol = FCurrent.X;
    FInplaceRow = FCurrent.Y;
    FInplaceEdit->UpdateContents();
    FCanEditModify = FInplaceEdit->MaxLength() != -1;
    FInplaceEdit->SelectAll();
  };
  // The editor is made on first need and owned as a child of the grid. A move to another cell
  // writes back and reloads.
  if (!FInplaceEdit) {
    FInplaceEdit = CreateEditor();
    FInplaceEdit->SetGrid(this);
    FInplaceEdit->SetParent(this);
    UpdateEditor();
  } else if (FCurrent.X != FInplaceCol || FCurrent.Y != FInplaceRow) {
    HideEdit();
    UpdateEditor();
  }
  if (CanEditShow()) {
    const TRect R = CellRect(FCurrent.X, FCurrent.Y);
    // Not placed when the cell has no visible area.
    if (R.Width() > 0 && R.Height() > 0) FInplaceEdit->Move(R);
  }
}

void TCustomGrid::HideEdit() {
  if (!FInplaceEdit) return;
  // The text is written back first. If that throws, the editor is still detached and hidden before
  // the exception goes on.
  try {
    UpdateText();
  } catch (...) {
    FInplaceCol = FInplaceRow = -1;
    FInplaceEdit->Hide();
    throw;
  }
  FInplaceCol = FInplaceRow = -1;
  FInplaceEdit->Hide();
}

void TCustomGrid::ShowEditor() {
  FEditorMode = true;
  UpdateEdit();
}

void TCustomGrid::HideEditor() {
  FEditorMode = false;
  HideEdit();
}

void TCustomGrid::SetEditorMode(bool Value) {
  if (!Value) HideEditor();
  else {
    ShowEditor();
    // Showing the editor on request leaves the caret in place instead of a selection.
    if (FInplaceEdit && FInplaceEdit->Visible()) FInplaceEdit->Deselect();
  }
}

void TCustomGrid::InvalidateEditor() {
  // Forgets the editor's cell, so the next UpdateEdit reloads it.
  FInplaceCol = FInplaceRow = -1;
  UpdateEdit();
}

// -- hot track

void TCustomGrid::InvalidateHotTrackCell() {
  if (FHotTrackCell.Coord.X >= 0 && FHotTrackCell.Coord.Y >= 0)
    InvalidateCell(FHotTrackCell.Coord.X, FHotTrackCell.Coord.Y);
}

void TCustomGrid::ClearHotTrackCell() {
  InvalidateHotTrackCell();
  FHotTrackCell.Coord = {-1, -1};
  FHotTrackCell.Pressed = false;
}

void TCustomGrid::CMMouseLeave() {
  // A pressed cell is kept when the mouse leaves, so a release can still be matched to it.
  if (!FHotTrackCell.Pressed) ClearHotTrackCell();
  TCustomControl::CMMouseLeave();
}

// -- mouse

bool TCustomGrid::WidgetEvent(QEvent* Event) {
  if (Event->type() == QEvent::Resize) {
    // The widget is the whole grid, frame and scroll bars included; its client is smaller.
    if (!Widget()) return false;
    const QSize S = Widget()->size();
    // The widget includes the frame and the shown scroll bars; their size is taken off before
    // ExternalResize.
    if (S.width() != Width() || S.height() != Height())
      ExternalResize(S.width() - (Width() - ClientWidth()), S.height() - (Height() - ClientHeight()));
    return false;
  }
  const int E = EdgeWidth();
  // Mouse and context-menu events are shifted by the frame width into client coordinates, and the
  // accepted flag is copied back.
  if (E == 0) return TCustomControl::WidgetEvent(Event);
  switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* ME = static_cast<QMouseEvent*>(Event);
      QMouseEvent Moved(ME->type(), ME->position() - QPointF(E, E), ME->scenePosition(), ME->globalPosition(),
                        ME->button(), ME->buttons(), ME->modifiers(), ME->pointingDevice());
      const bool Eaten = TCustomControl::WidgetEvent(&Moved);
      Event->setAccepted(Moved.isAccepted());
      return Eaten;
    }
    case QEvent::ContextMenu: {
      auto* CE = static_cast<QContextMenuEvent*>(Event);
      QContextMenuEvent Moved(CE->reason(), CE->pos() - QPoint(E, E), CE->globalPos(), CE->modifiers());
      const bool Eaten = TCustomControl::WidgetEvent(&Moved);
      Event->setAccepted(Moved.isAccepted());
      return Eaten;
    }
    default:
      return TCustomControl::WidgetEvent(Event);
  }
}

void TCustomGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                                  TGridDrawInfo& FixedInfo) {
  State = gsNormal;
  Index = -1;
  CalcFixedInfo(FixedInfo);
  auto Near = [](const TGridAxisDrawInfo& A, int Pos, int& Idx, int& LinePos, int& Ofs) {
    // The sizing zone runs from 3 pixels before the line after a cell to 3 pixels past the line's
    // far side. Ofs is line minus mouse. Example: a cell ending at 120 with the mouse at 118 gives
    // Ofs 2. The search stops once cells start past the mouse.
    const int Slop = 3;
    for (int I = 0; I < A.GridCellCount; ++I) {
      const int P = A.LinePos(I);
      if (P < 0) continue;
      const int E = P + A.GetExtent(I);  // the line after the cell
      if (Pos >= E - Slop && Pos <= E + A.EffectiveLineWidth + Slop) {
        Idx = I;
        LinePos = E;
        Ofs = E - Pos;
        return true;
      }
      if (P > Pos + Slop) break;
    }
    return false;
  };
  // Columns are sized only in the fixed rows, and rows only in the fixed columns.
  if (FOptions.Contains(goColSizing) && Y >= 0 && Y < FixedInfo.Vert.FixedBoundary &&
      Near(FixedInfo.Horz, X, Index, SizingPos, SizingOfs))
    State = gsColSizing;
  else if (FOptions.Contains(goRowSizing) && X >= 0 && X < FixedInfo.Horz.FixedBoundary &&
           Near(FixedInfo.Vert, Y, Index, SizingPos, SizingOfs))
    State = gsRowSizing;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The grid takes the focus on any click. Buttons other than left do nothing more here.
  if (CanFocus() && !IsActiveControl() && Widget()) Widget()->setFocus(Qt::MouseFocusReason);
  if (Button != mbLeft) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    return;
  }
  TGridDrawInfo Fixed;
  TGridState S;
  CalcSizingState(X, Y, S, FSizingIndex, FSizingPos, FSizingOfs, Fixed);
  // A sizing border wins over the cell below it.
  if (S != gsNormal) {
    FGridState = S;
    TCustomControl::MouseDown(Button, Shift, X, Y);
    return;
  }
  const TGridCoord Cell = MouseCoord(X, Y);
  if (Cell.X >= 0 && Cell.Y >= 0) {
    const bool FixedCell = Cell.X < FFixedCols || Cell.Y < FFixedRows;
    if (FixedCell) {
      FMoveStart = TPoint(X, Y);
      FMoveMouse = FMoveStart;
      // Only headers of scrollable columns or rows can be dragged. The Begin hooks may refuse, or
      // change the indexes.
      const bool ColHeader = Cell.Y < FFixedRows && Cell.X >= FFixedCols;
      const bool RowHeader = Cell.X < FFixedCols && Cell.Y >= FFixedRows;
      if (ColHeader && FOptions.Contains(goColMoving)) {
        FMoveIndex = FMovePos = Cell.X;
        if (BeginColumnDrag(FMoveIndex, FMovePos, FMoveStart)) FGridState = gsColMoving;
      } else if (RowHeader && FOptions.Contains(goRowMoving)) {
        FMoveIndex = FMovePos = Cell.Y;
        if (BeginRowDrag(FMoveIndex, FMovePos, FMoveStart)) FGridState = gsRowMoving;
      }
      if ((ColHeader && FOptions.Contains(goFixedColClick)) || (RowHeader && FOptions.Contains(goFixedRowClick))) {
        InvalidateHotTrackCell();
        FHotTrackCell = {Cell, true, Button};
        InvalidateCell(Cell.X, Cell.Y);
      }
    } else {
      // A single click on the current cell opens the editor.
      if (FOptions.Contains(goEditing) && Cell == FCurrent && !Shift.Contains(ssDouble) && !FEditorMode) {
        ShowEditor();
      } else if (Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect)) {
        MoveColRow(Cell.X, Cell.Y, false, true);
        FGridState = gsSelecting;
      } else {
        FocusCell(Cell.X, Cell.Y, true);
        if (FOptions.Contains(goRangeSelect)) FGridState = gsSelecting;
      }
      // A double click on the current cell also opens the editor.
      if (Shift.Contains(ssDouble) && FOptions.Contains(goEditing) && Cell == FCurrent) ShowEditor();
    }
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
  switch (FGridState) {
    case gsSelecting: {
      const TGridCoord Cell = MouseCoord(X, Y);
      if (Cell.X >= FFixedCols && Cell.Y >= FFixedRows && Cell != FCurrent) MoveColRow(Cell.X, Cell.Y, false, true);
      break;
    }
    case gsColMoving: case gsRowMoving: {
      const bool Cols = FGridState == gsColMoving;
      FMoveMouse = TPoint(X, Y);
      InvalidateGrid();  // the dragged image follows the mouse
      TGridDrawInfo D;
      CalcDrawInfo(D);
      int Target = Cols ? D.Horz.CellAt(X) : D.Vert.CellAt(Y);
      if (Target < 0) break;
      // Targets are kept out of the fixed cells, and the Check hook may refuse a target or change
      // it.
      Target = std::max(Target, Cols ? FFixedCols : FFixedRows);
      if (Target != FMovePos) {
        int Origin = FMoveIndex, Dest = Target;
        const bool Ok = Cols ? CheckColumnDrag(Origin, Dest, TPoint(X, Y)) : CheckRowDrag(Origin, Dest, TPoint(X, Y));
        if (Ok) {
          FMovePos = Dest;
          InvalidateGrid();
        }
      }
      break;
    }
    case gsColSizing: case gsRowSizing:
      FSizingMouse = FGridState == gsColSizing ? X : Y;
      InvalidateGrid();
      break;
    default: {
      // Hot tracking follows the mouse only while no fixed cell is pressed.
      if (FOptions.Contains(goFixedHotTrack) && !FHotTrackCell.Pressed) {
        const TGridCoord Cell = MouseCoord(X, Y);
        const bool Fixed = Cell.X >= 0 && (Cell.X < FFixedCols || Cell.Y < FFixedRows);
        const TGridCoord New = Fixed ? Cell : TGridCoord{-1, -1};
        if (New != FHotTrackCell.Coord) {
          InvalidateHotTrackCell();
          FHotTrackCell.Coord = New;
          InvalidateHotTrackCell();
        }
      }
      if (Widget()) {
        TGridDrawInfo Fixed;
        TGridState S;
        int I, P, O;
        CalcSizingState(X, Y, S, I, P, O, Fixed);
        Widget()->setCursor(S == gsColSizing ? Qt::SplitHCursor : S == gsRowSizing ? Qt::SplitVCursor : Qt::ArrowCursor);
      }
      break;
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TGridState S = FGridState;
  // The state is reset before any action, so handlers called below see a normal grid.
  FGridState = gsNormal;
  FSizingMouse = -1;
  if (S == gsColSizing || S == gsRowSizing) InvalidateGrid();
  switch (S) {
    case gsColSizing: {
      const TRect R = CellRect(FSizingIndex, 0);
      const int Left = FSizingPos - ColWidths(FSizingIndex);
      (void)R;
      SetColWidths(FSizingIndex, std::max(1, X + FSizingOfs - Left));
      break;
    }
    case gsRowSizing: {
      const int Top = FSizingPos - RowHeights(FSizingIndex);
      SetRowHeights(FSizingIndex, std::max(1, Y + FSizingOfs - Top));
      break;
    }
    case gsColMoving: case gsRowMoving: {
      const bool Cols = S == gsColMoving;
      // Moves only when the position changed and the End hook agrees. A drag that did not move
      // falls through to the click handling below.
      if (FMovePos != FMoveIndex) {
        int Origin = FMoveIndex, Dest = FMovePos;
        const bool Ok = Cols ? EndColumnDrag(Origin, Dest, TPoint(X, Y)) : EndRowDrag(Origin, Dest, TPoint(X, Y));
        if (Ok) {
          if (Cols) MoveColumn(Origin, Dest);
          else MoveRow(Origin, Dest);
        }
        FHotTrackCell.Pressed = false;
        FMoveIndex = FMovePos = -1;
        InvalidateGrid();
        break;
      }
      FMoveIndex = FMovePos = -1;
      [[fallthrough]];
    }
    default:
      if (FHotTrackCell.Pressed) {
        const TGridCoord Cell = MouseCoord(X, Y);
        const TGridCoord Pressed = FHotTrackCell.Coord;
        FHotTrackCell.Pressed = false;
        InvalidateCell(Pressed.X, Pressed.Y);
        // A fixed-cell click fires only when the button is released over the same cell.
        if (Cell == Pressed) FixedCellClick(Pressed.X, Pressed.Y);
      }
      break;
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TCustomGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool Handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
  if (Handled || WheelDelta == 0) return Handled;
  // Each 120 units counts as one notch, and any non-zero delta makes at least one step. Example:
  // 240 moves two rows.
  const int Notches = std::max(1, std::abs(WheelDelta) / 120);
  for (int I = 0; I < Notches; ++I)
    Handled = (WheelDelta < 0 ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos)) || Handled;
  return Handled;
}

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool Handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, Handled);
  if (Handled) return true;
  // The current row follows the wheel, as a key press would.
  if (FCurrent.Y < FRowCount - 1) FocusCell(FCurrent.X, FCurrent.Y + 1, !Shift.Contains(ssShift));
  return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool Handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, Handled);
  if (Handled) return true;
  // Stops at the first scrollable row.
  if (FCurrent.Y > FFixedRows) FocusCell(FCurrent.X, FCurrent.Y - 1, !Shift.Contains(ssShift));
  return true;
}

// -- keys

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
  // The base KeyDown (and OnKeyDown) may consume the key first. New positions are gathered,
  // clamped and then applied.
  TCustomControl::KeyDown(Key, Shift);
  if (Key == 0 || !CanGridAcceptKey(Key, Shift)) return;
  const bool Ctrl = Shift.Contains(ssCtrl);
  TGridCoord NewTopLeft = FTopLeft;
  TGridCoord NewCurrent = FCurrent;
  const int RowPage = std::max(1, VisibleRowCount());
  const int ColPage = std::max(1, VisibleColCount());
  const bool RowSel = FOptions.Contains(goRowSelect);
  // Skips hidden columns. It returns From when no visible column lies in that direction.
  auto NextVisibleCol = [this](int From, int Dir) {
    for (int C = From + Dir; C >= FFixedCols && C < FColCount; C += Dir)
      if (ColWidths(C) >= 0) return C;
    return From;
  };
  bool Handled = true;
  switch (Key) {
    case VK_UP: NewCurrent.Y--; break;
    case VK_DOWN: NewCurrent.Y++; break;
    case VK_LEFT:
      // With row select, Left and Right scroll instead of moving the cell.
      if (RowSel) NewTopLeft.X--;
      else NewCurrent.X = NextVisibleCol(FCurrent.X, -1);
      break;
    case VK_RIGHT:
      if (RowSel) NewTopLeft.X++;
      else NewCurrent.X = NextVisibleCol(FCurrent.X, 1);
      break;
    case VK_NEXT:
      NewCurrent.Y += RowPage;
      NewTopLeft.Y += RowPage;
      break;
    case VK_PRIOR:
      NewCurrent.Y -= RowPage;
      NewTopLeft.Y -= RowPage;
      break;
    case VK_HOME:
      if (RowSel || Ctrl) NewCurrent.Y = FFixedRows;
      else NewCurrent.X = NextVisibleCol(FFixedCols - 1, 1);
      break;
    case VK_END:
      if (RowSel || Ctrl) NewCurrent.Y = FRowCount - 1;
      else NewCurrent.X = NextVisibleCol(FColCount, -1);
      break;
    case VK_TAB:
      // Tab wraps to the next or previous row at the row's end.
      if (!Shift.Contains(ssAlt) && FOptions.Contains(goTabs)) {
        if (!Shift.Contains(ssShift)) {
          const int C = NextVisibleCol(FCurrent.X, 1);
          if (C != FCurrent.X) NewCurrent.X = C;
          else if (FCurrent.Y < FRowCount - 1) {
            NewCurrent.Y++;
            NewCurrent.X = NextVisibleCol(FFixedCols - 1, 1);
          }
        } else {
          const int C = NextVisibleCol(FCurrent.X, -1);
          if (C != FCurrent.X) NewCurrent.X = C;
          else if (FCurrent.Y > FFixedRows) {
            NewCurrent.Y--;
            NewCurrent.X = NextVisibleCol(FColCount, -1);
          }
        }
      } else Handled = false;
      break;
    case VK_F2:
      if (FOptions.Contains(goEditing)) SetEditorMode(true);
      break;
    default:
      Handled = false;
      break;
  }
  (void)ColPage;
  if (!Handled) return;
  // Clamped to scrollable cells, so moving past any edge stops there.
  NewCurrent.X = std::clamp(NewCurrent.X, FFixedCols, FColCount - 1);
  NewCurrent.Y = std::clamp(NewCurrent.Y, FFixedRows, FRowCount - 1);
  // Top-left moves first, and FocusCell may then scroll further to show the cell.
  if (NewTopLeft != FTopLeft) MoveTopLeft(NewTopLeft.X, NewTopLeft.Y);
  if (NewCurrent != FCurrent) {
    // Shift with Tab never extends the selection.
    if (Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect) && Key != VK_TAB) {
      MoveColRow(NewCurrent.X, NewCurrent.Y, false, true);
      UpdateEdit();
      Click();
    } else FocusCell(NewCurrent.X, NewCurrent.Y, true);
  }
  // F2 without editing stays unconsumed for the keys after it.
  if (Key != VK_F2 || FOptions.Contains(goEditing)) Key = 0;
}

void TCustomGrid::KeyPress(QChar& Key) {
  TCustomControl::KeyPress(Key);
  if (Key.isNull()) return;
  // Enter toggles the editor unless it is always shown.
  if (!FOptions.Contains(goAlwaysShowEditor) && Key.unicode() == 13) {
    if (FEditorMode) HideEditor();
    else ShowEditor();
    Key = QChar();
    return;
  }
  // A printable key opens the editor with that character as its text and the caret after it. The
  // text is written to the cell at once.
  if (FOptions.Contains(goEditing) && !FEditorMode && Key.unicode() >= 32 && CanEditAcceptKey(Key)) {
    // Typing starts the editor with the key as its text.
    ShowEditor();
    if (FInplaceEdit && FInplaceEdit->Visible() && CanEditModify()) {
      FInplaceEdit->SetText(String(Key));
      FInplaceEdit->SetSelStart(1);
      UpdateText();
    }
    Key = QChar();
  }
}

void TCustomGrid::DoEnter() {
  TCustomControl::DoEnter();
  // Entering the grid brings the editor back over the current cell.
  if (FOptions.Contains(goAlwaysShowEditor) || FEditorMode) UpdateEdit();
  InvalidateCell(FCurrent.X, FCurrent.Y);
}

void TCustomGrid::DoExit() {
  TCustomControl::DoExit();
  InvalidateCell(FCurrent.X, FCurrent.Y);
}

// ---- TDrawGrid ---------------------------------------------------------------------------

void TCustomDrawGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

bool TCustomDrawGrid::SelectCell(int ACol, int ARow) {
  bool Result = true;
  if (OnSelectCell) OnSelectCell(this, ACol, ARow, Result);
  return Result;
}

String TCustomDrawGrid::GetEditMask(int ACol, int ARow) {
  String Result;
  if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, Result);
  return Result;
}

String TCustomDrawGrid::GetEditText(int ACol, int ARow) {
  String Result;
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, Result);
  return Result;
}

void TCustomDrawGrid::SetEditText(int ACol, int ARow, const String& Value) {
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

void TCustomDrawGrid::ColumnMoved(int FromIndex, int ToIndex) {
  if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TCustomDrawGrid::RowMoved(int FromIndex, int ToIndex) {
  if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

void TCustomDrawGrid::TopLeftChanged() {
  TCustomGrid::TopLeftChanged();
  if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TCustomDrawGrid::FixedCellClick(int ACol, int ARow) {
  if (OnFixedCellClick) OnFixedCellClick(this, ACol, ARow);
}

// ---- TStringGrid ------------------------------------------------------------------------------

int TStringGridStrings::Count() const {
  // FIndex above 0 is column FIndex-1, which has one entry per row; below 0 it is row -FIndex-1.
  // Example: column 0 is stored as 1 and row 0 as -1.
  return FIndex > 0 ? FGrid->RowCount() : FGrid->ColCount();
}

String TStringGridStrings::Get(int Index) const {
  return FIndex > 0 ? FGrid->Cells(FIndex - 1, Index) : FGrid->Cells(Index, -FIndex - 1);
}

void TStringGridStrings::Put(int Index, const String& S) {
  if (FIndex > 0) FGrid->SetCells(FIndex - 1, Index, S);
  else FGrid->SetCells(Index, -FIndex - 1, S);
}

TObject* TStringGridStrings::GetObject(int Index) const {
  return FIndex > 0 ? FGrid->Objects(FIndex - 1, Index) : FGrid->Objects(Index, -FIndex - 1);
}

void TStringGridStrings::PutObject(int Index, TObject* AObject) {
  if (FIndex > 0) FGrid->SetObjects(FIndex - 1, Index, AObject);
  else FGrid->SetObjects(Index, -FIndex - 1, AObject);
}

// A grid list's length is fixed by the grid.
void TStringGridStrings::Insert(int, const String&) {
  throw EInvalidGridOperation(QStringLiteral("Grid lists cannot insert or delete lines"));
}

void TStringGridStrings::Delete(int) {
  throw EInvalidGridOperation(QStringLiteral("Grid lists cannot insert or delete lines"));
}

void TStringGridStrings::Clear() {
  // Blanks each cell and drops its object, and the count stays the same.
  for (int I = 0; I < Count(); ++I) {
    Put(I, String());
    PutObject(I, nullptr);
  }
}

void TStringGridStrings::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TStrings*>(Source)) {
    // Lines beyond the source are cleared; lines beyond the grid are dropped.
    for (int I = 0; I < Count(); ++I) {
      Put(I, I < S->Count() ? S->Strings(I) : String());
      PutObject(I, I < S->Count() ? S->Objects(I) : nullptr);
    }
    return;
  }
  TStrings::Assign(Source);
}

TStringGrid::TStringGrid(TComponent* AOwner) : TDrawGrid(AOwner) {}
TStringGrid::~TStringGrid() = default;

// Storage is sparse: rows and cells past the stored sizes read as empty.
const TStringGrid::TCell* TStringGrid::FindCell(int ACol, int ARow) const {
  if (ARow < 0 || ARow >= int(FData.size()) || ACol < 0) return nullptr;
  const auto& R = FData[ARow];
  return ACol < int(R.size()) ? &R[ACol] : nullptr;
}

// Grows storage just far enough to reach the cell, and throws outside the grid.
TStringGrid::TCell& TStringGrid::EnsureCell(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount())
    throw EInvalidGridOperation(QStringLiteral("Grid index out of range (%1, %2)").arg(ACol).arg(ARow));
  if (ARow >= int(FData.size())) FData.resize(ARow + 1);
  auto& R = FData[ARow];
  if (ACol >= int(R.size())) R.resize(ACol + 1);
  return R[ACol];
}

String TStringGrid::Cells(int ACol, int ARow) const {
  const TCell* C = FindCell(ACol, ARow);
  return C ? C->Text : String();
}

void TStringGrid::SetCells(int ACol, int ARow, const String& Value) {
  TCell& C = EnsureCell(ACol, ARow);
  if (C.Text == Value) return;
  C.Text = Value;
  InvalidateCell(ACol, ARow);
  // The editor over this cell shows the new text; else leaving the cell would write
  // its stale text back over it.
  if (ACol == FInplaceCol && ARow == FInplaceRow && FInplaceEdit && FInplaceEdit->Text() != Value) InvalidateEditor();
}

TObject* TStringGrid::Objects(int ACol, int ARow) const {
  const TCell* C = FindCell(ACol, ARow);
  return C ? C->Object : nullptr;
}

// Stores the pointer only; the grid takes no ownership.
void TStringGrid::SetObjects(int ACol, int ARow, TObject* Value) { EnsureCell(ACol, ARow).Object = Value; }

// Made on first use and cached. The grid owns the lists, and they stay valid while the grid
// exists.
TStrings* TStringGrid::Cols(int Index) {
  if (Index < 0 || Index >= ColCount()) throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
  if (Index >= int(FColLists.size())) FColLists.resize(Index + 1);
  if (!FColLists[Index]) FColLists[Index] = std::make_unique<TStringGridStrings>(this, Index + 1);
  return FColLists[Index].get();
}

TStrings* TStringGrid::Rows(int Index) {
  if (Index < 0 || Index >= RowCount()) throw EInvalidGridOperation(QStringLiteral("Grid index out of range"));
  if (Index >= int(FRowLists.size())) FRowLists.resize(Index + 1);
  if (!FRowLists[Index]) FRowLists[Index] = std::make_unique<TStringGridStrings>(this, -Index - 1);
  return FRowLists[Index].get();
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  // Text is drawn with a 2-pixel inset and a clear brush, so the painted background stays. It is
  // one line, centred vertically and cut with an ellipsis. OnDrawCell runs afterwards in every
  // case.
  if (DefaultDrawing()) {
    TCanvas* C = Canvas();
    C->Brush()->SetStyle(bsClear);
    TRect R(ARect.Left + 2, ARect.Top, ARect.Right - 2, ARect.Bottom);
    C->TextRect(R, Cells(ACol, ARow), TTextFormatSet{tfLeft, tfVerticalCenter, tfSingleLine, tfEndEllipsis});
    C->Brush()->SetStyle(bsSolid);
  }
  TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

String TStringGrid::GetEditText(int ACol, int ARow) {
  String Result = Cells(ACol, ARow);
  // The handler may change the text the editor shows.
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, Result);
  return Result;
}

void TStringGrid::SetEditText(int ACol, int ARow, const String& Value) {
  SetCells(ACol, ARow, Value);
  TDrawGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::ColumnMoved(int FromIndex, int ToIndex) {
  for (auto& R : FData) {
    // Each row is padded so that both indexes exist before the cell moves.
    const int Need = std::max(FromIndex, ToIndex) + 1;
    if (int(R.size()) < Need) R.resize(Need);
    TCell C = std::move(R[FromIndex]);
    R.erase(R.begin() + FromIndex);
    R.insert(R.begin() + ToIndex, std::move(C));
  }
  TDrawGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex) {
  const int Need = std::max(FromIndex, ToIndex) + 1;
  if (int(FData.size()) < Need) FData.resize(Need);
  auto R = std::move(FData[FromIndex]);
  FData.erase(FData.begin() + FromIndex);
  FData.insert(FData.begin() + ToIndex, std::move(R));
  TDrawGrid::RowMoved(FromIndex, ToIndex);
}

void TStringGrid::ExchangeRows(int Row1, int Row2) {
  // Invalid or equal rows are ignored. Heights swap along with the data.
  if (Row1 == Row2 || Row1 < 0 || Row2 < 0 || Row1 >= RowCount() || Row2 >= RowCount()) return;
  const int Need = std::max(Row1, Row2) + 1;
  if (int(FData.size()) < Need) FData.resize(Need);
  std::swap(FData[Row1], FData[Row2]);
  const int H1 = RowHeights(Row1), H2 = RowHeights(Row2);
  if (H1 != H2) {
    SetRowHeights(Row1, H2);
    SetRowHeights(Row2, H1);
  }
  InvalidateGrid();
}

void TStringGrid::DeleteColumnData(int ACol) {
  // Run after the column was moved to the end, cutting at ACol drops only that column.
  for (auto& R : FData)
    if (ACol < int(R.size())) R.resize(ACol);
}

void TStringGrid::DeleteRowData(int ARow) {
  // Run after the row was moved to the end, cutting at ARow drops only that row.
  if (ARow < int(FData.size())) FData.resize(ARow);
}

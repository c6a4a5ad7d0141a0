// The typed string grid's in-place editor and its drop-down list.
#include "vStringGridEd.h"

#include "Clipbrd.h"
#include "Dialogs.h"
#include "EventGuard.h"
#include "Forms.h"
#include "Menus.h"
#include "SysUtils.h"
#include "Themes.h"
#include "vImprovedComps_Edits.h"
#include "vImprovedComps_RichEdit.h"
#include "vpictool.h"
#include "vtool.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace {

// Type-ahead: a pause longer than this starts a new search text.
constexpr Cardinal SearchRestartMs = 2000;
// The type-ahead text stops growing at 32 characters. Characters typed after that are dropped, but
// the search still runs with the capped text.
constexpr int SearchMaxLength = 32;

// Hands a key to a widget as a key press of its own (the list moves its highlight).
void SendKeyToWidget(QWidget* W, Word Key, TShiftState Shift) {
  // Translates the virtual key into a Qt key. A null widget, or a key with no Qt counterpart (0),
  // is ignored. sendEvent delivers the event synchronously, so the widget has handled the key
  // before this returns.
  const int QtKey = QtKeyFromVirtualKey(Key);
  if (!W || QtKey == 0) return;
  QKeyEvent E(QEvent::KeyPress, QtKey, QtModifiersFromShiftState(Shift));
  QCoreApplication::sendEvent(W, &E);
}

}  // namespace

// ==== TPopupListbox ====================================================================

TPopupListbox::TPopupListbox(TvStringGridEdInplaceEdit* AEditor) : TCustomListBox(AEditor), FEditor(AEditor) {
  // The list starts hidden and outside the tab order. The item height of 11 only holds until
  // DropDown sets the real height before each showing. DropDown places the list with screen
  // coordinates.
  SetVisible(false);
  SetTabStop(false);
  SetItemHeight(11);
  QListWidget* W = ListWidget();
  W->setFrameStyle(QFrame::Box | QFrame::Plain);
  W->setLineWidth(1);
  W->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SetParent(AEditor);
  SetFloating(true);
  // The measure of owner-drawn lists is the list's own; the column's event
  // follows for the lists it draws.
  OnMeasureItem = [this](TWinControl* Control, int Index, int& Height) {
    // A positive own height wins; the data-image, colour and check-list kinds have one. Otherwise
    // the column's measure event is asked. With neither, Height keeps the value it came in with.
    if (const int H = OwnItemHeight(); H > 0) Height = H;
    else if (AColumn && AColumn->OnDropDownMeasureItemEvent) AColumn->OnDropDownMeasureItemEvent(Control, Index, Height);
  };
}

// Data-image lists use the image height plus 2, so 16-pixel images give 18-pixel rows. Colour and
// check lists use the list font's "Wg" height plus 2, so a 13-pixel text gives 15. Plain lists
// return 0, and so does a data-image list with no image list. Colour and check lists also return 0
// when no grid canvas is available. Callers read 0 as "no own measure".
int TPopupListbox::OwnItemHeight() {
  if (IsDataImage && AColumn && AColumn->DataImageList()) return AColumn->DataImageList()->Height() + 2;
  if (IsColor || IsCheckList) {
    TCanvas* C = FEditor->OwnerGrid() ? FEditor->OwnerGrid()->MeasureCanvas() : nullptr;
    if (!C) return 0;
    C->Font()->Assign(Font());
    return C->TextHeight(QStringLiteral("Wg")) + 2;
  }
  return 0;
}

// F4 with no modifiers closes the list without taking the highlighted item. Key is cleared so the
// base list does not handle it too. DoDropDownKeys passes F4 here as well.
void TPopupListbox::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_F4 && Shift.Empty()) {
    FEditor->CloseUp(false, true);
    Key = 0;
    return;
  }
  TCustomListBox::KeyDown(Key, Shift);
}

// In a check list, Space toggles the highlighted item through CloseUp(true, false), which keeps
// the list open. Backspace (8) and Esc (27) only reset the search text and are consumed.
void TPopupListbox::KeyPress(QChar& Key) {
  const ushort K = Key.unicode();
  if (K == u' ' && IsCheckList) {
    FEditor->CloseUp(true, false);
    Key = QChar();
    return;
  }
  if (K == 8 || K == 27) {
    FSearchText.clear();
    Key = QChar();
    return;
  }
  // Every printable character takes part (Greek, Cyrillic and Asian lists
  // are searched as well).
  if (Key.isPrint()) {
    // The subtraction is unsigned, so it still gives the elapsed time when the tick count wraps.
    // Typing "b" then "r" within 2 seconds searches for "br". After a 3-second pause, "r" alone
    // starts a new search. The first item whose text starts with the search text, ignoring case,
    // is highlighted. If nothing matches, the highlight stays where it was.
    const Cardinal Now = GetTickCount();
    if (Now - FSearchTickCount > SearchRestartMs) FSearchText.clear();
    FSearchTickCount = Now;
    if (FSearchText.size() < SearchMaxLength) FSearchText += Key;
    for (int I = 0; I < Count(); ++I)
      if (Items()->Strings(I).startsWith(FSearchText, Qt::CaseInsensitive)) {
        SetItemIndex(I);
        break;
      }
    Key = QChar();
    return;
  }
  TCustomListBox::KeyPress(Key);
}

// A release inside the client area accepts the highlighted item, and one outside cancels. Check
// lists are not closed, so several items can be toggled in one opening. Other lists close.
void TPopupListbox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomListBox::MouseUp(Button, Shift, X, Y);
  const bool Inside = X >= 0 && Y >= 0 && X < ClientWidth() && Y < ClientHeight();
  FEditor->CloseUp(Inside, !IsCheckList);
}

// Only the owner-drawn kinds are painted here. Unselected rows are filled with the list colour.
// Selected rows are filled with the brush the canvas already holds. The font and brush colours are
// saved so they can be restored on every exit path.
void TPopupListbox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (!IsOwnerDrawn()) {
    TCustomListBox::DrawItem(Index, Rect, State);
    return;
  }
  TCanvas* C = Canvas();
  const bool Selected = State.Contains(odSelected);
  const TColor SavedFont = C->Font()->Color(), SavedBrush = C->Brush()->Color();
  if (!Selected) {
    C->Brush()->SetColor(Color());
    C->FillRect(Rect);
  } else {
    C->FillRect(Rect);
  }
  // This is a square as tall as the row at its left end, used for the colour swatch or the
  // checkbox.
  TRect Square(Rect.Left, Rect.Top, Rect.Left + Rect.Height(), Rect.Bottom);
  const String Text = Items()->Strings(Index);
  if (IsColor) {
    TRect R = Square;
    InflateRect(R, -1, -1);
    C->Brush()->SetColor(clBlack);
    C->FrameRect(R);
    InflateRect(R, -1, -1);
    // The item's object is read as an index into the colour table. clNone leaves only the black
    // frame drawn.
    const TColor Swatch = ColorTableColor(int(reinterpret_cast<intptr_t>(Items()->Objects(Index))));
    if (Swatch != clNone) {
      C->Brush()->SetColor(Swatch);
      C->FillRect(R);
    }
  } else if (IsCheckList) {
    TRect R = Square;
    InflateRect(R, -1, -1);
    // The checked state is worked out from the editor's current text each time a row is painted.
    // Toggling an item therefore changes the box on the next repaint.
    const bool Checked = AColumn && AColumn->CheckListContainValue(FEditor->Text(), Text);
    DrawThemeBackground(C, Widget(), tcButton, BP_CHECKBOX, Checked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL, R);
  } else if (IsDataImage) {
    TCustomImageList* IL = AColumn ? AColumn->DataImageList() : nullptr;
    bool IsIndex = false;
    // For data-image lists the item text is the image index, since DropDown fills the list with
    // "0", "1", and so on. Text that is not numeric, or an index out of range, falls through to
    // plain text drawing.
    const int I = Text.toInt(&IsIndex);
    if (IL && IsIndex && I >= 0 && I < IL->Count()) {
      // The image is drawn on a bitmap first filled with the row's background. With the image
      // list's Tag at 0, that background colour is made transparent. The image then replaces the
      // text, and the method returns after restoring the canvas colours.
      TBitmap B;
      B.SetSize(IL->Width(), IL->Height());
      B.Canvas()->Brush()->SetColor(C->Brush()->Color());
      B.Canvas()->FillRect(TRect(0, 0, B.Width(), B.Height()));
      IL->Draw(B.Canvas(), 0, 0, I);
      if (IL->Tag() == 0) {
        B.SetTransparentColor(C->Brush()->Color());
        B.SetTransparent(true);
      }
      TRect R = Rect;
      InflateRect(R, -1, -1);
      DrawBitmapCentered(C, R, &B);
      C->Font()->SetColor(SavedFont);
      C->Brush()->SetColor(SavedBrush);
      return;
    }
  }
  // The text is drawn with a clear brush so the background just painted stays. Colour and check
  // lists start the text 2 pixels past the square, others 2 pixels from the left edge.
  C->Font()->SetColor(Selected ? clHighlightText : clWindowText);
  C->Brush()->SetStyle(bsClear);
  const int X = IsColor || IsCheckList ? Square.Right + 2 : Rect.Left + 2;
  C->TextOut(X, Rect.Top + 1, Text);
  C->Brush()->SetStyle(bsSolid);
  C->Font()->SetColor(SavedFont);
  C->Brush()->SetColor(SavedBrush);
}

// ==== TvStringGridEdInplaceEdit ===========================================================

TvStringGridEdInplaceEdit::TvStringGridEdInplaceEdit(TComponent* AOwner)
    : TInplaceEdit(AOwner), FEllipsisBtnWidth(VScrollBarWidth()), FActBtnWidth(FEllipsisBtnWidth) {
  // The button strip starts as wide as a vertical scroll bar. The calendar is built only at run
  // time. Its selection callback writes the chosen date into the text.
  SetStripWidth(FActBtnWidth);
  if (!IsDesigning())
    FPopupCalendar = TvPopupMonthCalendar::CreateEx(this, [this](TObject* Sender) { CalendarDateSelected(Sender); });
}

// Notification nulls these pointers when an editor goes with its owner first, so Free only ever
// sees an editor that still exists.
TvStringGridEdInplaceEdit::~TvStringGridEdInplaceEdit() {
  // Both may have gone with their owner already (free notification).
  if (FRichEditor) FRichEditor->Free();
  if (FCustomEditor) FCustomEditor->Free();
}

// When a watched editor is removed, the pointer and its visible flag are both cleared. Later Show
// and Hide calls then find null and return.
void TvStringGridEdInplaceEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TInplaceEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FRichEditor) FRichEditor = nullptr, FRichEditorVisible = false;
  if (AComponent == FCustomEditor) FCustomEditor = nullptr, FCustomEditorVisible = false;
}

// This is null when the grid is not a TvStringGridEd, and most methods below then return early.
TvStringGridEd* TvStringGridEdInplaceEdit::OwnerGrid() const { return dynamic_cast<TvStringGridEd*>(Grid()); }

// These are the styles that reserve a button strip at the right. Rich text, custom editor and
// plain styles do not.
bool TvStringGridEdInplaceEdit::IsButtonStyle(TvStringGridEdEditStyle S) {
  switch (S) {
    case sgbEllipsis: case sgbEllipsisOnly: case sgbDropDown: case sgbDropDownList: case sgbDropDownColor:
    case sgbDateTimePicker: case sgbDropDownCheckList: case sgbDropDownCheckListOnly: case sgbDropDownDataImage:
      return true;
    default:
      return false;
  }
}

// These are the styles served by the pick list. The ellipsis styles and the date picker have a
// button but no pick list.
bool TvStringGridEdInplaceEdit::IsListStyle(TvStringGridEdEditStyle S) {
  switch (S) {
    case sgbDropDown: case sgbDropDownList: case sgbDropDownColor: case sgbDropDownCheckList:
    case sgbDropDownCheckListOnly: case sgbDropDownDataImage:
      return true;
    default:
      return false;
  }
}

bool TvStringGridEdInplaceEdit::CalendarShown() const { return FPopupCalendar && FPopupCalendar->IsShown(); }

// The button is the right-hand strip, FActBtnWidth wide and the full height. Styles without a
// button get an empty rect, so PtInRect on it always fails.
TRect TvStringGridEdInplaceEdit::ButtonRect() const {
  if (!IsButtonStyle(FEditStyle)) return TRect();
  return TRect(Width() - FActBtnWidth, 0, Width(), Height());
}

// Styles where the value only comes from the list always allow the change. Every other style asks
// the grid, and with no grid the answer is false.
bool TvStringGridEdInplaceEdit::EditCanModify() {
  switch (FEditStyle) {
    case sgbDropDownList: case sgbDropDownColor: case sgbDropDownCheckListOnly: case sgbDropDownDataImage:
      return true;
    default: {
      TvStringGridEd* G = OwnerGrid();
      return G && G->CanEditModify();
    }
  }
}

// -- style and contents

void TvStringGridEdInplaceEdit::SetEditStyle(TvStringGridEdEditStyle Value) {
  // An unchanged style returns at once, so the list and editors are set up only when the style
  // changes. For a non-list style the active list becomes the calendar (hidden first) when it is
  // the date picker, and null otherwise.
  if (Value == FEditStyle) return;
  FEditStyle = Value;
  TvStringGridEd* G = OwnerGrid();
  if (!IsListStyle(Value)) {
    FActiveList = nullptr;
    if (Value == sgbDateTimePicker && FPopupCalendar) {
      FPopupCalendar->HideCalendar();
      FActiveList = FPopupCalendar;
    }
  } else {
    // One pick list is created and reused. Its kind flags are set on every style change, so a list
    // switching from colour to check list draws the new kind.
    if (!FPickList) FPickList = new TPopupListbox(this);
    FPickList->IsColor = Value == sgbDropDownColor;
    FPickList->IsCheckList = Value == sgbDropDownCheckList || Value == sgbDropDownCheckListOnly;
    FPickList->IsDataImage = Value == sgbDropDownDataImage;
    FActiveList = FPickList;
  }
  // The rich editor is created once per in-place editor and sits hidden on the grid until
  // ShowRichEditor. FreeNotification makes Notification clear the pointer if the grid frees it
  // first.
  if (Value == sgbRichText && G && !FRichEditor) {
    FRichEditor = new TvRichEdit(G);
    FRichEditor->FreeNotification(this);
    FRichEditor->SetPlainText(false);
    FRichEditor->SetScrollBars(ssVertical);
    FRichEditor->Editor()->setFrameStyle(QFrame::NoFrame);
    // Esc drops the changes and Ctrl+Enter stores them in the cell. Every other key reaches the
    // rich editor as usual.
    FRichEditor->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) {
      if (Key == VK_ESCAPE) {
        HideRichEditor(false);
        Key = 0;
      } else if (Key == VK_RETURN && Shift.Contains(ssCtrl)) {
        HideRichEditor(true);
        Key = 0;
      }
    };
    // Confirm and Cancel items go at the top of the rich editor's popup menu, followed by a
    // separator at index 2. Each item's click calls HideRichEditor with its own Accept flag.
    if (TPopupMenu* M = FRichEditor->RichPopupMenu()) {
      auto Add = [&](int Index, const String& Caption, TShortCut Short, int Tag, bool Accept) {
        TMenuItem* I = NewItem(Caption, Short, false, true, nullptr, 0, String());
        I->SetTag(Tag);
        I->OnClick = [this, Accept](TObject*) { HideRichEditor(Accept); };
        M->Items()->Insert(Index, I);
      };
      Add(0, QStringLiteral("Confirm changes"), ShortCut(VK_RETURN, TShiftState{ssCtrl}), 1001, true);
      Add(1, QStringLiteral("Cancel changes") + QStringLiteral(" (Esc)"), scNone, 1002, false);
      M->Items()->Insert(2, NewLine());
    }
    FRichEditor->SetSubComponent(true);
    FRichEditor->SetVisible(false);
    FRichEditor->SetParent(G);
    FRichEditor->SetBounds(0, 0, 0, 0);
    FRichEditorVisible = false;
  }
  // The custom editor comes from the grid's creation event. It stays null when the grid supplies
  // none, and ShowCustomEditor then does nothing.
  if (Value == sgbCustomEditor && !FCustomEditor) {
    FCustomEditor = CreateCustomEditor();
    FCustomEditorVisible = false;
  }
  // The strip width follows the new style before the text area and the strip are repainted.
  SetStripWidth(IsButtonStyle(Value) ? FActBtnWidth : 0);
  UpdateButtonFormat();
  Invalidate();
  InvalidateStrip();
}

// The list is closed without accepting before the new cell's text is loaded, so its choice cannot
// land in the wrong cell. CheckColumns runs before the style, number format and data type are read
// for the current cell.
void TvStringGridEdInplaceEdit::UpdateContents() {
  // A list left open belongs to the cell before.
  if (FListVisible) CloseUp(false, true);
  TInplaceEdit::UpdateContents();
  TvStringGridEd* G = OwnerGrid();
  if (!G) return;
  G->CheckColumns();
  SetEditStyle(G->GetEditStyleEx(G->Col(), G->Row()));
  FNumFormat = G->GetNumFormat(G->Col(), G->Row());
  FDataType = G->GetDataType(G->Col(), G->Row());
  UpdateButtonFormat();
}

// The width is reset to the default on each call, so a width set by one cell's event does not
// carry over to the next. The grid's event may change the width and the glyph. A width of 0 or
// less means the button has no face. Its width then comes from the glyph plus 4, so a 16-pixel
// glyph gives 20, or the default without a glyph. Styles other than ellipsis return no glyph.
TBitmap* TvStringGridEdInplaceEdit::UpdateButtonFormat() {
  FActBtnWidth = FEllipsisBtnWidth;
  FButtonFace = true;
  TBitmap* Glyph = nullptr;
  TvStringGridEd* G = OwnerGrid();
  if (IsEllipsisStyle(FEditStyle) && G) {
    Glyph = GlobalGlyphs().BmpFromIndex(TvGlyphsRec::EllipsisIndex(), G->ScaleRatio(), G->CustomGlyphs());
    if (G->OnGetEllipsisButtonFormat) {
      int W = FActBtnWidth;
      G->OnGetEllipsisButtonFormat(G, G->Col(), G->Row(), W, Glyph);
      if (W <= 0) {
        FButtonFace = false;
        W = Glyph && Glyph->Width() > 0 ? Glyph->Width() + 4 : FEllipsisBtnWidth;
      }
      FActBtnWidth = W;
    }
  }
  SetStripWidth(IsButtonStyle(FEditStyle) ? FActBtnWidth : 0);
  return Glyph;
}

// The text area is inset by the grid's inner margin plus 2 pixels. For a single-line cell it is
// centred vertically. With height 24, R runs 2..24 (22 high), and a 14-pixel text gives Top =
// (22-14)/2+1 = 5 and Bottom = 19. Word-wrapped cells keep the full height. The button strip is
// then taken off the right.
void TvStringGridEdInplaceEdit::BoundsChanged() {
  TvStringGridEd* G = OwnerGrid();
  if (!G) return;
  G->CheckColumns();
  TCanvas* C = G->MeasureCanvas();
  C->Font()->Assign(Font());
  const int Margin = G->InnerMargin();
  TRect R(Margin + 2, 2, Width() - 2 - Margin, Height());
  if (!G->IsCellWordWrap(G->Col(), G->Row())) {
    const int TH = C->TextHeight(QStringLiteral("Wg"));
    if (TH < R.Height()) {
      R.Top = (R.Height() - TH) / 2 + 1;
      R.Bottom = R.Top + TH;
    }
  }
  if (IsButtonStyle(FEditStyle)) R.Right -= FActBtnWidth;
  SetTextRect(R);
  UpdateButtonFormat();
}

// -- painting

void TvStringGridEdInplaceEdit::PaintStrip(TCanvas* ACanvas, const TRect& Strip) {
  // UpdateButtonFormat runs first so the width and glyph match the current cell before painting.
  // Drop-down styles draw a combo arrow, with disabled taking priority over pressed, then hot,
  // then normal.
  if (!IsButtonStyle(FEditStyle)) return;
  TBitmap* Glyph = UpdateButtonFormat();
  const TRect R = ButtonRect();
  const QWidget* W = Widget();
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(Color());
  ACanvas->FillRect(Strip);
  if (!IsEllipsisStyle(FEditStyle)) {
    const int State = !Enabled() ? CBXS_DISABLED : FPressed ? CBXS_PRESSED : FMouseInControl ? CBXS_HOT : CBXS_NORMAL;
    DrawThemeBackground(ACanvas, W, tcComboBox, CP_DROPDOWNBUTTON, State, R);
    return;
  }
  // An ellipsis button with a face draws a push button. A glyph that has a width is drawn centred
  // and moves one pixel down and right while pressed.
  if (FButtonFace) {
    const int State = !Enabled() ? PBS_DISABLED : FPressed ? PBS_PRESSED : FMouseInControl ? PBS_HOT : PBS_NORMAL;
    DrawThemeBackground(ACanvas, W, tcButton, BP_PUSHBUTTON, State, R);
  }
  if (Glyph && Glyph->Width() > 0) {
    TRect G = R;
    if (FPressed) OffsetRect(G, 1, 1);
    DrawBitmapCenteredDC(ACanvas, G, Glyph, true);
    return;
  }
  // Three dots, the middle one at the centre.
  const int Side = std::max(1, FActBtnWidth / 8);
  int X = R.Left + R.Width() / 2 - 1 - Side / 2, Y = R.Top + R.Height() / 2 - 1 - Side / 2;
  if (FPressed) ++X, ++Y;
  ACanvas->Brush()->SetColor(clBlack);
  for (int I = -1; I <= 1; ++I) ACanvas->FillRect(TRect(X + I * 2 * Side, Y, X + I * 2 * Side + Side, Y + Side));
}

// -- mouse

void TvStringGridEdInplaceEdit::SetPressed(bool Value) {
  // The strip is repainted only when the pressed state really changes.
  if (Value == FPressed) return;
  FPressed = Value;
  InvalidateStrip();
}

// This releases whichever widget holds the mouse grab, then draws the button unpressed.
void TvStringGridEdInplaceEdit::StopTracking() {
  if (!FTracking) return;
  FTracking = false;
  if (QWidget* G = QWidget::mouseGrabber()) G->releaseMouse();
  SetPressed(false);
}

// For sgbDropDownCheckListOnly the whole editor acts as the button. Double clicks are ignored. A
// click while a list or calendar is open closes it without accepting. Otherwise the button tracks
// the mouse and the active list opens. The base handler always runs afterwards.
void TvStringGridEdInplaceEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool OnButton = IsButtonStyle(FEditStyle) &&
                        (FEditStyle == sgbDropDownCheckListOnly || PtInRect(ButtonRect(), TPoint(X, Y)));
  if (Button == mbLeft && OnButton && !Shift.Contains(ssDouble)) {
    if (FListVisible || CalendarShown()) {
      CloseUp(false, true);
    } else {
      FTracking = true;
      SetPressed(true);
      if (FActiveList) DropDown();
    }
  }
  TInplaceEdit::MouseDown(Button, Shift, X, Y);
}

// While tracking, the button looks pressed only while the pointer is over it. Dragging into the
// open pick list ends tracking and highlights the item under the pointer.
void TvStringGridEdInplaceEdit::MouseMove(TShiftState Shift, int X, int Y) {
  if (FTracking) {
    SetPressed(PtInRect(ButtonRect(), TPoint(X, Y)));
    if (FListVisible && FPickList) {
      const TPoint Screen = ClientToScreen(TPoint(X, Y));
      const TPoint P = FPickList->ScreenToClient(Screen);
      if (P.X >= 0 && P.Y >= 0 && P.X < FPickList->ClientWidth() && P.Y < FPickList->ClientHeight()) {
        StopTracking();
        const int I = FPickList->ItemAtPos(P, true);
        if (I >= 0) FPickList->SetItemIndex(I);
      }
    }
  }
  TInplaceEdit::MouseMove(Shift, X, Y);
}

// FPressed is read before StopTracking clears it. The ellipsis event therefore fires only for a
// release while the button was still pressed, meaning the pointer was still over it.
void TvStringGridEdInplaceEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool WasPressed = FPressed;
  StopTracking();
  if (Button == mbLeft && WasPressed && IsEllipsisStyle(FEditStyle)) EllipsisClicked();
  TInplaceEdit::MouseUp(Button, Shift, X, Y);
}

void TvStringGridEdInplaceEdit::EllipsisClicked() {
  TvStringGridEd* G = OwnerGrid();
  if (G && G->OnEllipsisClicked) G->OnEllipsisClicked(G, G->Col(), G->Row());
}

// Hover state drives the hot look of the button.
void TvStringGridEdInplaceEdit::CMMouseEnter() {
  TInplaceEdit::CMMouseEnter();
  FMouseInControl = true;
  InvalidateStrip();
}

void TvStringGridEdInplaceEdit::CMMouseLeave() {
  TInplaceEdit::CMMouseLeave();
  FMouseInControl = false;
  InvalidateStrip();
}

// Another control taking over closes the pick list without accepting. The editor itself and the
// pick list do not close it. The calendar is hidden unless the calendar itself is the sender.
void TvStringGridEdInplaceEdit::CMCancelMode(TControl* Sender) {
  StopTracking();
  if (Sender != this && Sender != FPickList) CloseUp(false, true);
  if (Sender != this && Sender != FPopupCalendar && CalendarShown()) FPopupCalendar->HideCalendar();
}

// -- drop-down list and calendar

void TvStringGridEdInplaceEdit::DropDown() {
  // The pick list is rebuilt from the current column on every opening and skipped while already
  // visible.
  TvStringGridEd* G = OwnerGrid();
  if (!FActiveList || !G) return;
  if (FActiveList == FPickList && !FListVisible) {
    G->CheckColumns();
    TvStringGridEdColumn* Column = G->ColumnOf(G->Col());
    FPickList->AColumn = Column;
    FPickList->SetColor(Color());
    FPickList->Font()->Assign(Font());
    FPickList->SetStyle(lbStandard);
    if (Column) {
      // Colour names are filled in only when the column's list is empty, so a column's own colour
      // list is kept. Data-image lists are rebuilt each time as the indices 0..Count-1, replacing
      // whatever the column held.
      if (FPickList->IsColor && Column->PickList()->Count() == 0)
        GetColorNames(Column->PickList(), true, true);
      if (FPickList->IsDataImage) {
        Column->PickList()->Clear();
        if (TCustomImageList* IL = Column->DataImageList())
          for (int I = 0; I < IL->Count(); ++I) Column->PickList()->Add(QString::number(I));
      }
      FPickList->Items()->Assign(Column->PickList());
      // The event gets a copy of the column's list, so it can change it without touching the
      // column. If it sets the pointer to null, the list stays as copied from the column.
      if (G->OnPicklistDropdown) {
        auto Copy = std::make_unique<TStringList>();
        Copy->Assign(Column->PickList());
        TStringList* Handed = Copy.get();
        G->OnPicklistDropdown(this, G->Col(), G->Row(), Handed);
        if (Handed) FPickList->Items()->Assign(Handed);
      }
    } else {
      FPickList->Items()->Clear();
    }
    // The list is owner-drawn when its kind needs it or the column draws items. The column's draw
    // event replaces any earlier one and is cleared when there is no column.
    const bool OwnerDrawn = FPickList->IsOwnerDrawn() || (Column && Column->OnDropDownDrawItemEvent);
    if (OwnerDrawn) FPickList->SetStyle(lbOwnerDrawVariable);
    FPickList->OnDrawItem = Column ? Column->OnDropDownDrawItemEvent : TDrawItemEvent();
    // Item height: the owner-drawn kinds' own measure, else a line of text.
    TCanvas* C = G->MeasureCanvas();
    C->Font()->Assign(FPickList->Font());
    int ItemH = FPickList->OwnItemHeight();
    if (ItemH <= 0) ItemH = C->TextHeight(QStringLiteral("Wg")) + 2;
    FPickList->SetItemHeight(ItemH);
    // The list is at least as wide as the editor and grows to the widest item plus 10. Owner-drawn
    // items add ItemH for the square. With editor width 100 (client 98), a 120-pixel item gives
    // client 130 and width 132. A later 125-pixel item no longer widens it.
    int NewWidth = Width();
    const int Border = 2;
    int ClientW = NewWidth - Border;
    for (int I = 0; I < FPickList->Count(); ++I) {
      int TW = C->TextWidth(FPickList->Items()->Strings(I));
      if (FPickList->IsOwnerDrawn()) TW += ItemH;
      if (TW > ClientW) ClientW = TW + 10;
    }
    NewWidth = ClientW + Border;
    // Height is min(count, rows) × ItemH + 2, with 12 rows when there is no column. For example,
    // 20 items, 8 rows and 15-pixel rows give 122, and an empty list gives 2. The column's size
    // event may replace both values unless it clears Resize.
    const int Rows = Column ? Column->DropDownRows() : 12;
    int NewHeight = std::min(FPickList->Count(), Rows) * ItemH + Border;
    if (Column && Column->OnDropDownGetSize) {
      int W = NewWidth, H = NewHeight;
      bool Resize = true;
      Column->OnDropDownGetSize(Column, W, H, Resize);
      if (Resize) NewWidth = W, NewHeight = H;
    }
    // The item equal to the current text is highlighted. Empty text, or text matching no item,
    // leaves no highlight.
    FPickList->SetItemIndex(Text().isEmpty() ? -1 : FPickList->Items()->IndexOf(Text()));
    if (G->OnEditorEvent) G->OnEditorEvent(this, G->Col(), G->Row(), QStringLiteral("PickListBeforeShow"));
    // The list opens below the editor, or above it when it would pass the bottom of the screen.
    TPoint P = ClientToScreen(TPoint(0, 0));
    if (P.Y + Height() + NewHeight > Screen->Height()) P.Y -= NewHeight;
    else P.Y += Height();
    FPickList->SetBounds(P.X, P.Y, NewWidth, NewHeight);
    FPickList->SetVisible(true);
    FPickList->Widget()->raise();
    FListVisible = true;
    if (G->OnEditorEvent) G->OnEditorEvent(this, G->Col(), G->Row(), QStringLiteral("PickListAfterShow"));
    Invalidate();
    InvalidateStrip();
    // Focus stays on the editor, so keys reach the list through DoDropDownKeys and KeyPress.
    TInplaceEdit::SetFocus();
  }
  // The current text is parsed with the cell's format. The parsed value is kept so
  // CalendarDateSelected can keep its time of day.
  if (FActiveList == FPopupCalendar && FEditStyle == sgbDateTimePicker && !CalendarShown()) {
    FOrigDateTime = TextToDateTime(Text(), FNumFormat, FDataType == sgdDate, Date());
    FPopupCalendar->ShowCalendar(FOrigDateTime);
  }
}

// Accept stores the highlighted item and CloseList hides the list. With no valid highlight, Accept
// is forced off. The item's object is read as a number, the colour table row for colour lists.
void TvStringGridEdInplaceEdit::CloseUp(bool Accept, bool CloseList) {
  TvStringGridEd* G = OwnerGrid();
  if (FListVisible && FPickList) {
    if (QWidget* W = QWidget::mouseGrabber()) W->releaseMouse();
    const int I = FPickList->ItemIndex();
    String Value;
    int Number = -1;
    if (I >= 0 && I < FPickList->Count()) {
      Value = FPickList->Items()->Strings(I);
      Number = int(reinterpret_cast<intptr_t>(FPickList->Items()->Objects(I)));
    } else {
      Accept = false;
    }
    if (CloseList) {
      FPickList->SetVisible(false);
      FListVisible = false;
      if (G && G->OnEditorEvent) G->OnEditorEvent(this, G->Col(), G->Row(), QStringLiteral("PickListAfterHide"));
    }
    Invalidate();
    InvalidateStrip();
    // The custom colour row opens a colour dialog starting at the current colour, or black when
    // the text is not a colour. Cancelling returns with the text unchanged. The result is "$"
    // followed by 8 hex digits of the RGB value.
    if (Accept && EditCanModify()) {
      if (FPickList->IsColor && Number == ColorTableCustomRow) {
        TColorDialog Dlg(nullptr);
        Dlg.SetOptions(TColorDialogOptions{cdFullOpen, cdAnyColor});
        const TColor Start = TextToColor(Text());
        Dlg.SetColor(Start == clNone ? clBlack : Start);
        if (!Dlg.Execute()) return;
        Value = QStringLiteral("$") + IntToHex(int(ColorToRGB(Dlg.Color())), 8);
      } else if (FPickList->IsCheckList && FPickList->AColumn) {
        TvStringGridEdColumn* Column = FPickList->AColumn;
        Value = Column->CheckListContainValue(Text(), Value) ? Column->CheckListRemoveValue(Text(), Value)
                                                             : Column->CheckListAddValue(Text(), Value);
      }
      // The value goes into both the editor and the grid cell. When closing, the editor is hidden
      // unless goAlwaysShowEditor is set. A list left open only repaints, so the checkboxes follow
      // the new text.
      SetText(Value);
      SetModified(true);
      if (G) {
        G->SetEditText(G->Col(), G->Row(), Value);
        if (CloseList && !G->Options().Contains(goAlwaysShowEditor)) G->HideEditor();
        G->DoFinishCellEditing(G->Col(), G->Row(), false);
      }
      if (!CloseList) FPickList->Invalidate();
    }
  }
  // When accepting, the calendar's date is taken before the calendar is hidden.
  if (CalendarShown()) {
    if (QWidget* W = QWidget::mouseGrabber()) W->releaseMouse();
    if (Accept && EditCanModify()) CalendarDateSelected(FPopupCalendar);
    FPopupCalendar->HideCalendar();
  }
}

void TvStringGridEdInplaceEdit::CalendarDateSelected(TObject*) {
  if (!FPopupCalendar) return;
  // The date part comes from the calendar. For date-time cells the time of day comes from the
  // value read when the calendar opened, so 14:30 on one day picked as another day keeps 14:30.
  TDateTime Value = Int(FPopupCalendar->Date());
  if (FDataType == sgdDateTime) Value += Frac(FOrigDateTime);
  SetDateValue(Value);
}

void TvStringGridEdInplaceEdit::SetDateValue(TDateTime Value) {
  // Zero becomes empty text. Selecting everything lets the next keystroke replace the value.
  SetText(Value == 0 ? String() : DateTimeToText(Value, FNumFormat, false));
  SelectAll();
}

// -- keys

void TvStringGridEdInplaceEdit::DoDropDownKeys(Word& Key, TShiftState Shift) {
  // Enter accepts and Esc cancels, except that Enter on a check list only closes it, since its
  // items are toggled by Space or a click. Alt+Up and Alt+Down open a closed list, or close an
  // open one while accepting. A cleared Key tells KeyDown the key was handled.
  const bool Open = FListVisible || CalendarShown();
  switch (Key) {
    case VK_RETURN:
    case VK_ESCAPE:
      if (Open && !Shift.Contains(ssAlt)) {
        CloseUp(Key == VK_RETURN && !(FPickList && FListVisible && FPickList->IsCheckList), true);
        Key = 0;
      }
      return;
    case VK_UP:
    case VK_DOWN:
      if (Shift.Contains(ssAlt)) {
        if (Open) CloseUp(true, true);
        else DropDown();
        Key = 0;
        return;
      }
      break;
    default:
      break;
  }
  // What remains goes to the open list: its own keys, then the moves of the
  // highlight (characters come through KeyPress).
  if (FListVisible && FPickList) {
    switch (Key) {
      case VK_F4: case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
        FPickList->KeyDown(Key, Shift);
        if (Key != 0) SendKeyToWidget(FPickList->ListWidget(), Key, Shift);
        Key = 0;
        break;
      default:
        break;
    }
  }
}

void TvStringGridEdInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  TvStringGridEd* G = OwnerGrid();
  // Both paste shortcuts go through PasteFromClipboard so the pasted text is cleaned by data type.
  if ((Key == 'V' && Shift == TShiftState{ssCtrl}) || (Key == VK_INSERT && Shift == TShiftState{ssShift})) {
    PasteFromClipboard();
    Key = 0;
    return;
  }
  // Arrows are sent to the calendar, or its focus proxy, while the editor keeps focus. Alt
  // combinations are left for DoDropDownKeys.
  if (CalendarShown() && (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) && !Shift.Contains(ssAlt)) {
    QWidget* W = FPopupCalendar->Widget();
    SendKeyToWidget(W->focusProxy() ? W->focusProxy() : W, Key, Shift);
    Key = 0;
    return;
  }
  // Drop-down keys are handled before the editor's own, and a consumed key stops here.
  if (IsListStyle(FEditStyle) || FEditStyle == sgbDateTimePicker) {
    DoDropDownKeys(Key, Shift);
    if (Key == 0) return;
  }
  // Esc reaches the grid as character 27, which restores the text from before editing. It never
  // reaches the base editor.
  if (Key == VK_ESCAPE && Shift.Empty() && G) {
    // The grid's Esc: the cell's text from before the editing.
    QChar Esc(27);
    G->DoEditorKeyPress(Esc);
    Key = 0;
    return;
  }
  // F4 on a button style fires the ellipsis, closes an open list without accepting, hides an open
  // calendar, or otherwise opens the list.
  if (Key == VK_F4 && Shift.Empty() && IsButtonStyle(FEditStyle)) {
    if (IsEllipsisStyle(FEditStyle)) {
      EllipsisClicked();
    } else if (FListVisible) {
      CloseUp(false, true);
    } else if (CalendarShown()) {
      FPopupCalendar->HideCalendar();
    } else {
      DropDown();
    }
    Key = 0;
    return;
  }
  if (Key == VK_DOWN && Shift == TShiftState{ssAlt} && IsEllipsisStyle(FEditStyle)) {
    EllipsisClicked();
    Key = 0;
    return;
  }
  // With this option, Left and Right leave the cell at the text's edge, or when all text is
  // selected. For "abc" with the caret at 3, Right moves to the next cell, while at 2 it moves the
  // caret. An empty cell moves in both directions.
  if (G && G->OptionsEx().Contains(dgEditArrowKeyMoveCell) && (Key == VK_LEFT || Key == VK_RIGHT)) {
    const int Len = Text().size(), Start = SelStart(), SelLen = SelLength();
    const bool All = SelLen == Len && Len > 0;
    const bool AtStart = Key == VK_LEFT && Start == 0 && (SelLen == 0 || All);
    const bool AtEnd = Key == VK_RIGHT && (All || (SelLen == 0 && Start == Len));
    if (AtStart || AtEnd) {
      G->KeyDown(Key, Shift);
      Key = 0;
      return;
    }
  }
  TInplaceEdit::KeyDown(Key, Shift);
}

void TvStringGridEdInplaceEdit::KeyUp(Word& Key, TShiftState Shift) {
  // Arrow releases are swallowed while the calendar is shown, matching the presses sent to it.
  if (CalendarShown() && (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN)) {
    Key = 0;
    return;
  }
  TInplaceEdit::KeyUp(Key, Shift);
}

void TvStringGridEdInplaceEdit::KeyPress(QChar& Key) {
  TvStringGridEd* G = OwnerGrid();
  // Any character hides the calendar. The grid sees the character first and may consume it.
  if (CalendarShown()) FPopupCalendar->HideCalendar();
  if (G) G->DoEditorKeyPress(Key);
  if (Key.isNull()) return;
  // Characters go to an open list's type-ahead.
  if (FListVisible && FPickList) {
    FPickList->KeyPress(Key);
    if (Key.isNull()) return;
  }
  // In list-only styles, a printable character opens the list and starts a new search with that
  // character. It never reaches the text.
  if (Key.unicode() >= 32 && !FListVisible && FPickList &&
      (FEditStyle == sgbDropDownList || FEditStyle == sgbDropDownColor || FEditStyle == sgbDropDownCheckListOnly)) {
    DropDown();
    FPickList->ResetSearch();
    FPickList->KeyPress(Key);
    Key = QChar();
    return;
  }
  // Date shortcuts: T, t or * give today, or now for date-time cells. S gives the first of this
  // month, and E gives its last day at 23:59:59.999. Separator characters become the locale's date
  // separator.
  if ((FDataType == sgdDate || FDataType == sgdDateTime) && !CalendarShown()) {
    Word Y = 0, M = 0, D = 0;
    DecodeDate(Date(), Y, M, D);
    switch (Key.unicode()) {
      case u'T': case u't': case u'*':
        SetDateValue(FDataType == sgdDate ? Date() : Now());
        Key = QChar();
        return;
      case u'S': case u's':
        SetDateValue(EncodeDate(Y, M, 1));
        Key = QChar();
        return;
      case u'E': case u'e':
        SetDateValue(EncodeDate(Y, M, DaysInAMonth(Y, M)) + EncodeTime(23, 59, 59, 999));
        Key = QChar();
        return;
      case u',': case u'-': case u'.': case u'/':
        Key = FormatSettings.DateSeparator;
        break;
      default:
        break;
    }
  }
  TInplaceEdit::KeyPress(Key);
}

// -- paste

void TvStringGridEdInplaceEdit::PasteFromClipboard() {
  // With a grid that refuses editing, nothing is pasted. When cleaning changes the clipboard text,
  // the whole editor text is replaced by the cleaned text with the caret at its end.
  if (OwnerGrid() && !EditCanModify()) return;
  TInplaceEdit::PasteFromClipboard();
  const String Clip = Clipboard()->AsText();
  const String Clean = TvStringGridEd::CleanByDataType(FDataType, Clip, true);
  if (Clean != Clip) {
    SetText(Clean);
    SetSelStart(Clean.size());
  }
}

// -- focus and the editors over the cell

void TvStringGridEdInplaceEdit::ShowOwnEditor() {
  // This runs only for rich text and custom editor styles while the editor is visible. The target
  // is the editor's bounds less the inner margin left and right and 1 pixel top and bottom.
  TvStringGridEd* G = OwnerGrid();
  if (!G || !Visible()) return;
  if (FEditStyle != sgbRichText && FEditStyle != sgbCustomEditor) return;
  TRect R = BoundsRect();
  InflateRect(R, -G->InnerMargin(), -1);
  if (FEditStyle == sgbRichText && !FRichEditorVisible) ShowRichEditor(R);
  if (FEditStyle == sgbCustomEditor && !FCustomEditorVisible) ShowCustomEditor(R);
}

void TvStringGridEdInplaceEdit::SetFocus() {
  // Both focus entry points show the cell's own editor.
  TInplaceEdit::SetFocus();
  ShowOwnEditor();
}

void TvStringGridEdInplaceEdit::DoEnter() {
  TInplaceEdit::DoEnter();
  ShowOwnEditor();
}

void TvStringGridEdInplaceEdit::DoExit() {
  // Leaving the editor ends tracking and closes the list and calendar without accepting.
  StopTracking();
  CloseUp(false, true);
  if (CalendarShown()) FPopupCalendar->HideCalendar();
  TInplaceEdit::DoExit();
}

void TvStringGridEdInplaceEdit::ShowRichEditor(const TRect& Rect) {
  TvStringGridEd* G = OwnerGrid();
  if (!FRichEditor || !G) return;
  // The in-place editor is hidden and the rich editor placed lower by the grid's top margin. The
  // cell is remembered, so HideRichEditor saves there even if the grid moves. If it cannot take
  // focus, it is hidden again.
  Hide();
  TRect R = Rect;
  R.Top += G->RichTextTopMargin();
  FRichEditor->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  FCustomEditCoord = {G->Col(), G->Row()};
  FRichEditor->SetRTFText(G->GetEditText(G->Col(), G->Row()));
  FRichEditor->SetColor(G->Color());
  FRichEditor->SetVisible(true);
  FRichEditor->Widget()->raise();
  if (!FRichEditor->CanFocus()) {
    FRichEditor->SetVisible(false);
    return;
  }
  FRichEditor->SetFocus();
  FRichEditorVisible = true;
  // The caret goes to the end. Unless editing began with F2, all text is selected. A starting key
  // other than F2 is posted as a key press, so after the selection it replaces the text with the
  // typed character.
  const int Len = FRichEditor->GetTextLen();
  FRichEditor->SetSelStart(Len);
  if (G->FStartEditKey != VK_F2) FRichEditor->SelectAll();
  if (G->FStartEditKey != 0 && G->FStartEditKey != VK_F2) {
    const QChar Ch(G->FStartEditKey);
    QCoreApplication::postEvent(FRichEditor->Editor(),
                                new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, String(Ch)));
  }
}

void TvStringGridEdInplaceEdit::HideRichEditor(bool Accept) {
  TvStringGridEd* G = OwnerGrid();
  if (!FRichEditorVisible || !FRichEditor || !G) return;
  // The flag is cleared first. Accepting writes the RTF text to the remembered cell, whichever
  // cell is now current.
  FRichEditorVisible = false;
  if (Accept) G->SetStringCells(FCustomEditCoord.X, FCustomEditCoord.Y, FRichEditor->GetRTFText());
  FRichEditor->SetVisible(false);
  EndOwnEditor();
}

void TvStringGridEdInplaceEdit::EndOwnEditor() {
  TvStringGridEd* G = OwnerGrid();
  // The platform editor holds the cell's text, so that closing it stores
  // nothing older; the grid leaves editing (typing or F2 opens the cell's
  // editor again).
  const bool CellIsEdited = FCustomEditCoord.X == G->Col() && FCustomEditCoord.Y == G->Row();
  // The text is reloaded and the editor hidden only while the grid is still on the remembered
  // cell.
  if (CellIsEdited) {
    FUpdatingContents = true;
    SetText(G->Cells(G->Col(), G->Row()));
    FUpdatingContents = false;
    if (!G->Options().Contains(goAlwaysShowEditor)) G->HideEditor();
  }
  try {
    // Focus goes back to the grid, and a failure to take it is ignored.
    if (G->CanFocus()) G->SetFocus();
  } catch (const Exception&) {
    // The grid may not take the focus back (its form is closing).
  }
}

// The grid's creation event supplies the control. With no event or no control the result is null.
// Otherwise it is set up like the rich editor: hidden on the grid and watched for removal.
TWinControl* TvStringGridEdInplaceEdit::CreateCustomEditor() {
  TvStringGridEd* G = OwnerGrid();
  TWinControl* E = nullptr;
  if (!G || !G->CustomEditorCreate) return nullptr;
  G->CustomEditorCreate(G, E);
  if (!E) return nullptr;
  E->FreeNotification(this);
  E->SetSubComponent(true);
  E->SetVisible(false);
  E->SetParent(G);
  E->SetBounds(0, 0, 0, 0);
  return E;
}

bool TvStringGridEdInplaceEdit::DoCustomEditorEvent(TCustomEditorAction Action, String& Value) {
  TvStringGridEd* G = OwnerGrid();
  bool Done = false;
  // The result is false when there is no event, so the default handling runs.
  if (G && G->CustomEditorEvent) G->CustomEditorEvent(G, FCustomEditor, Action, Value, Done);
  return Done;
}

void TvStringGridEdInplaceEdit::SetCustomEditorValue(const String& Value) {
  String V = Value;
  // The event may take over setting the value. Otherwise memos get it line by line and edits as
  // text, and other controls get nothing.
  if (DoCustomEditorEvent(ceaSetValue, V)) return;
  if (auto* M = dynamic_cast<TCustomMemo*>(FCustomEditor)) M->Lines()->SetText(Value);
  else if (auto* E = dynamic_cast<TCustomEdit*>(FCustomEditor)) E->SetText(Value);
}

void TvStringGridEdInplaceEdit::GetCustomEditorValue(String& Value) {
  // The value starts empty, so controls that are neither memo nor edit give an empty value.
  Value.clear();
  if (DoCustomEditorEvent(ceaGetValue, Value)) return;
  if (auto* M = dynamic_cast<TCustomMemo*>(FCustomEditor)) Value = M->Lines()->Text();
  else if (auto* E = dynamic_cast<TCustomEdit*>(FCustomEditor)) Value = E->Text();
}

void TvStringGridEdInplaceEdit::ShowCustomEditor(const TRect& R) {
  TvStringGridEd* G = OwnerGrid();
  if (!FCustomEditor || !G) return;
  Hide();
  FCustomEditor->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  FCustomEditCoord = {G->Col(), G->Row()};
  String Value = G->GetEditText(G->Col(), G->Row());
  SetCustomEditorValue(Value);
  // The ceaShow event may take over showing. Otherwise the control is shown and focused, or hidden
  // again if it cannot take focus.
  if (!DoCustomEditorEvent(ceaShow, Value)) {
    FCustomEditor->SetVisible(true);
    FCustomEditor->Widget()->raise();
    if (FCustomEditor->CanFocus()) FCustomEditor->SetFocus();
    else FCustomEditor->SetVisible(false);
  }
  FCustomEditorVisible = true;
}

void TvStringGridEdInplaceEdit::HideCustomEditor(bool Accept) {
  TvStringGridEd* G = OwnerGrid();
  if (!FCustomEditorVisible || !FCustomEditor || !G) return;
  // An accepted value goes to the remembered cell. The ceaHide event gets an empty value and may
  // take over hiding.
  if (Accept) {
    String Value;
    GetCustomEditorValue(Value);
    G->SetStringCells(FCustomEditCoord.X, FCustomEditCoord.Y, Value);
  }
  String Empty;
  const bool Done = DoCustomEditorEvent(ceaHide, Empty);
  FCustomEditorVisible = false;
  if (!Done) FCustomEditor->SetVisible(false);
  EndOwnEditor();
}

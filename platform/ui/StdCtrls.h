// Standard controls: label, edit, memo, buttons, check and radio buttons,
// combo box, list box and group box. Windowed ones wrap the matching Qt widget.
#pragma once

#include "ActnList.h"
#include <QWidget>  // before Controls.h, which keeps QPointer<QWidget>

#include "Controls.h"
#include "ListStrings.h"

#include <functional>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QCheckBox;
class QRadioButton;
class QComboBox;
class QListWidget;
class QPainter;
class QStyleOptionViewItem;
class QModelIndex;
class TPopupMenu;
class TCustomImageList;

enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

enum TOwnerDrawStateFlag {
  odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight, odInactive,
  odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateFlag>;
using TDrawItemEvent = std::function<void(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;

// ---------------------------------------------------------------- label

class TCustomLabel : public TGraphicControl {
public:
  explicit TCustomLabel(TComponent* AOwner);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  // The control that takes the focus for the label's accelerator key.
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  void SetAutoSize(bool Value) override;

  // Fits the label to its text (AutoSize), keeping the width when it wraps.
  virtual void AdjustBounds();
  void Paint() override;
  void CMTextChanged() override;
  void CMFontChanged() override;
  void Loaded() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The DT_ flags the label's text is drawn with.
  unsigned DrawTextFlags() const;
  // Fills R with the label's colour unless transparent; leaves a clear brush
  // for the text.
  void PaintBackground(TCanvas* C, const TRect& R);

private:
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
  bool FTransparent = false;
  bool FShowAccelChar = true;
  TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
public:
  explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
};

// ---------------------------------------------------------------- edit

class TCustomEdit : public TWinControl {
public:
  explicit TCustomEdit(TComponent* AOwner);

  String Text() const override;
  void SetText(const String& Value) override;
  int MaxLength() const { return FMaxLength; }
  virtual void SetMaxLength(int Value);
  QChar PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(QChar Value);
  bool ReadOnly() const { return FReadOnly; }
  virtual void SetReadOnly(bool Value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  const String& TextHint() const { return FTextHint; }
  void SetTextHint(const String& Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

  // Selection in characters from 0.
  virtual int SelStart() const;
  virtual void SetSelStart(int Value);
  virtual int SelLength() const;
  virtual void SetSelLength(int Value);
  virtual String SelText() const;
  virtual void SetSelText(const String& Value);
  virtual void SelectAll();
  virtual void ClearSelection();
  virtual void Clear();
  virtual bool CanUndo() const;
  virtual void Undo();
  virtual void CutToClipboard();
  virtual void CopyToClipboard();
  virtual void PasteFromClipboard();

  // Fires OnChange.
  virtual void Change();
  void DoEnter() override;

  TNotifyEvent OnChange;

protected:
  TCustomEdit(TComponent* AOwner, QWidget* Widget);
  void ApplyTextToWidget() override;
  QLineEdit* LineEdit() const;

  int FMaxLength = 0;
  bool FReadOnly = false;

private:
  QChar FPasswordChar;
  TEditCharCase FCharCase = ecNormal;
  bool FAutoSelect = true;
  String FTextHint;
  TAlignment FAlignment = taLeftJustify;
  bool FModified = false;
  bool FSettingText = false;
};

class TEdit : public TCustomEdit {
public:
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
};

// ---------------------------------------------------------------- memo

class TCustomMemo;

class TCustomMemo : public TCustomEdit {
public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;

  // The lines; the memo's Text joins them with CR LF.
  TStrings* Lines() const { return FLines; }
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  String Text() const override;
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WantTabs() const override { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool WantsKey(Word Key) const override;
  void SetReadOnly(bool Value) override;
  void SetMaxLength(int Value) override;

  // Positions count a line break as two characters (CR LF), as the Text does.
  int SelStart() const override;
  void SetSelStart(int Value) override;
  int SelLength() const override;
  void SetSelLength(int Value) override;
  String SelText() const override;
  void SetSelText(const String& Value) override;
  void SelectAll() override;
  void ClearSelection() override;
  void Clear() override;
  bool CanUndo() const override;
  void Undo() override;
  void CutToClipboard() override;
  void CopyToClipboard() override;
  void PasteFromClipboard() override;

  // Caret as (column, line), both from 0.
  TPoint CaretPos() const;
  void SetCaretPos(const TPoint& Value);
  // Client position of the character at a Text position (-1, -1 when out of range).
  TPoint PosFromChar(int Index) const;
  // Text position of the character nearest to a client point.
  int CharFromPos(const TPoint& P) const;
  // Index of the first line shown.
  int FirstVisibleLine() const;
  // Text position of the first character of a line (-1 when out of range).
  int LineIndex(int Line) const;
  // Line of a Text position.
  int LineFromChar(int Index) const;
  // Scrolls so that the caret is visible.
  void ScrollCaret();

  QPlainTextEdit* Editor() const;

protected:
  void ApplyTextToWidget() override;

private:
  friend class TMemoStrings;
  int ToQt(int Pos) const;
  int FromQt(int Pos) const;
  TStrings* FLines;
  bool FWordWrap = true;
  TScrollStyle FScrollBars = ssNone;
  bool FWantTabs = false;
  bool FWantReturns = true;
};

class TMemo : public TCustomMemo {
public:
  explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
};

// ---------------------------------------------------------------- buttons

// The part of buttons that follows an action.
class TButtonControl : public TWinControl {
public:
  TBasicAction* Action() const { return FActionLink.Action(); }
  void SetAction(TBasicAction* Value);
  void Click() override;
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

protected:
  TButtonControl(TComponent* AOwner, QWidget* Widget);
  ~TButtonControl() override;
  virtual void ActionChanged(TBasicAction* A);
  TActionLink FActionLink;
  bool FWordWrap = false;
};

enum TButtonStyle { bsPushButton, bsCommandLink, bsSplitButton };

// Space around a button's image; Change runs the owner's handler.
class TImageMargins : public TPersistent {
public:
  explicit TImageMargins(std::function<void()> OnChange) : FOnChange(std::move(OnChange)) {}
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Right() const { return FRight; }
  int Bottom() const { return FBottom; }
  void SetLeft(int Value) { Set(FLeft, Value); }
  void SetTop(int Value) { Set(FTop, Value); }
  void SetRight(int Value) { Set(FRight, Value); }
  void SetBottom(int Value) { Set(FBottom, Value); }
  void Assign(TPersistent* Source) override;

private:
  void Set(int& Field, int Value);
  std::function<void()> FOnChange;
  int FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
};

class TCustomButton : public TButtonControl {
public:
  explicit TCustomButton(TComponent* AOwner);

  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  TButtonStyle Style() const { return FStyle; }
  void SetStyle(TButtonStyle Value);
  // Menu of a split button (shown by the arrow part).
  TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // Space between the left edge and the image.
  int ImageMarginLeft() const { return FImageMarginLeft; }
  void SetImageMarginLeft(int Value);
  // Space around the image (Left is ImageMarginLeft).
  TImageMargins* ImageMargins() const { return FImageMargins.get(); }
  void SetImageMargins(TImageMargins* Value) { FImageMargins->Assign(Value); }

  // Sets the parent form's ModalResult, then runs OnClick or the action.
  void Click() override;
  // Enter presses the active button, Esc the Cancel button.
  bool CMDialogKey(Word Key, TShiftState Shift) override;
  // The button Enter presses: the focused button, else the Default button
  // while the focus is on no button. It is drawn as the default button.
  bool Active() const;

  QPushButton* Button() const;

protected:
  TCustomButton(TComponent* AOwner, QPushButton* Widget);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ApplyTextToWidget() override;
  void ActionChanged(TBasicAction* A) override;
  void UpdateIcon();
  void DoEnter() override;
  void DoExit() override;

private:
  void Init();
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
  TButtonStyle FStyle = bsPushButton;
  TPopupMenu* FDropDownMenu = nullptr;
  TCustomImageList* FImages = nullptr;
  int FImageIndex = -1;
  int FImageMarginLeft = 0;
  std::unique_ptr<TImageMargins> FImageMargins{
      new TImageMargins([this] { SetImageMarginLeft(FImageMargins->Left()); })};
};

class TButton : public TCustomButton {
public:
  explicit TButton(TComponent* AOwner) : TCustomButton(AOwner) {}
};

class TCustomCheckBox : public TButtonControl {
public:
  explicit TCustomCheckBox(TComponent* AOwner);

  TCheckBoxState State() const { return FState; }
  // Changing the state (by the user or in code) fires OnClick.
  void SetState(TCheckBoxState Value);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

  QCheckBox* CheckBox() const;

protected:
  void ApplyTextToWidget() override;
  void ActionChanged(TBasicAction* A) override;
  // Asked before the state changes (false keeps the state as it is).
  virtual bool CanChangeState(TCheckBoxState Value) { return true; }
  // After a change of the state: fires the click.
  virtual void StateClick();

private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  TAlignment FAlignment = taRightJustify;
  bool FSetting = false;
};

class TCheckBox : public TCustomCheckBox {
public:
  explicit TCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) {}
};

// Radio buttons with the same parent exclude each other.
class TRadioButton : public TButtonControl {
public:
  explicit TRadioButton(TComponent* AOwner);

  bool Checked() const;
  // Checking (by the user or in code) unchecks the siblings and fires OnClick.
  void SetChecked(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { FAlignment = Value; }

  QRadioButton* RadioButton() const;

protected:
  void ApplyTextToWidget() override;

private:
  TAlignment FAlignment = taRightJustify;
  bool FSetting = false;
};

// ---------------------------------------------------------------- combo box

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TCustomComboBox : public TWinControl {
public:
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;

  TStrings* Items() const { return FItems; }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  int ItemIndex() const;
  // Selects an item (-1: none) without firing OnChange or OnSelect.
  void SetItemIndex(int Value);
  String Text() const override;
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value);
  // Width of the drop-down list (0: the combo's width).
  int DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int Value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  bool Sorted() const { return FItems->Sorted(); }
  void SetSorted(bool Value) { FItems->SetSorted(Value); }
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  bool DroppedDown() const;
  void SetDroppedDown(bool Value);
  // A press or activation elsewhere closes the open drop-down.
  void CMCancelMode(TControl* Sender) override;
  int SelStart() const;
  void SetSelStart(int Value);
  int SelLength() const;
  void SetSelLength(int Value);
  String SelText() const;
  void SelectAll();
  void Clear();
  TCanvas* Canvas() { return PaintCanvas(); }

  // Draws item Index (owner-drawn styles): OnDrawItem, or the text on the brush.
  virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);
  virtual void Change();
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  QComboBox* ComboBox() const;

protected:
  void ApplyTextToWidget() override;
  // The list rows are drawn by DrawItem whatever the style (an editable combo
  // box that draws its list itself).
  void SetOwnerDrawList(bool Value);

private:
  friend class TComboWidget;
  bool FOwnerDrawList = false;
  void PaintItem(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index);
  int MeasureItem(int Index);
  void ApplyStyle();
  TListStrings* FItems;
  TComboBoxStyle FStyle = csDropDown;
  int FDropDownCount = 8;
  int FDropDownWidth = 0;
  int FItemHeight = 16;
  int FMaxLength = 0;
  int FSetting = 0;
};

class TComboBox : public TCustomComboBox {
public:
  explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
};

// ---------------------------------------------------------------- list box

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };

class TCustomListBox : public TWinControl {
public:
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;

  TStrings* Items() const { return FItems; }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  int Count() const { return FItems->Count(); }
  // The focused item (-1: none); setting selects it without firing OnClick.
  int ItemIndex() const;
  void SetItemIndex(int Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool Value);
  int SelCount() const;
  bool Selected(int Index) const;
  void SetSelected(int Index, bool Value);
  void SelectAll();
  void ClearSelection();
  void DeleteSelected();
  void Clear() { FItems->Clear(); }
  int TopIndex() const;
  void SetTopIndex(int Value);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  bool Sorted() const { return FItems->Sorted(); }
  void SetSorted(bool Value) { FItems->SetSorted(Value); }
  TRect ItemRect(int Index) const;
  // The item at a client point; -1 (Existing) or the count (not Existing) past the last.
  int ItemAtPos(const TPoint& Pos, bool Existing) const;
  TCanvas* Canvas() { return PaintCanvas(); }
  // True when a client point lies on an item's check box (a press there toggles
  // the item when the button is released).
  bool CheckBoxAt(int X, int Y) const;
  // A floating list is a frameless window on top of the others that takes
  // neither the activation nor the focus; its Left and Top are screen
  // coordinates (it still needs a parent control to be shown).
  bool Floating() const { return FFloating; }
  void SetFloating(bool Value);
  void CMVisibleChanged() override;

  virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  QListWidget* ListWidget() const;

protected:
  // Check boxes of the check list box.
  bool FCheckable = false;
  virtual void ItemAdded(int Index) {}
  // A selection change by the user.
  virtual void SelectionChangedByUser();
  void PaintItem(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index);
  int MeasureItem(int Index);
  void Rebuild();
  bool WidgetEvent(QEvent* Event) override;
  // The check box of an owner-drawn item.
  QRect CheckBoxRect(const QRect& ItemRect) const;

  TListStrings* FItems;
  int FSetting = 0;

private:
  friend class TListDelegate;
  void ApplySelectionMode();
  TListBoxStyle FStyle = lbStandard;
  bool FFloating = false;
  bool FMultiSelect = false;
  bool FExtendedSelect = true;
  int FItemHeight = 16;
};

class TListBox : public TCustomListBox {
public:
  explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
};

// ---------------------------------------------------------------- group box

// A frame with a caption; the children sit inside the frame.
class TCustomGroupBox : public TCustomControl {
public:
  explicit TCustomGroupBox(TComponent* AOwner);
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;
  void CMTextChanged() override;
  void CMFontChanged() override;
};

class TGroupBox : public TCustomGroupBox {
public:
  explicit TGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {}
};

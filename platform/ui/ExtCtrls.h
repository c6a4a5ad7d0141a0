// Extra controls (panel, splitter, radio group, image, colour box) and the timer.
#pragma once

#include "Classes.h"
#include <QWidget>  // before Controls.h, which keeps QPointer<QWidget>

#include "Controls.h"
#include "Forms.h"
#include "StdCtrls.h"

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
// Milliseconds since an arbitrary start (the system's tick count); the test
// clock's time while one is installed.
Cardinal GetTickCount();

// ---------------------------------------------------------------- panel

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
// bsNone or bsSingle.
using TBorderStyle = TFormBorderStyle;
enum TVerticalAlignment { taAlignTop, taAlignBottom, taVerticalCenter };

// A container with bevels and a centred caption.
class TCustomPanel : public TCustomControl {
public:
  explicit TCustomPanel(TComponent* AOwner);

  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TVerticalAlignment Value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  bool FullRepaint() const { return FFullRepaint; }
  void SetFullRepaint(bool Value) { FFullRepaint = Value; }

  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;
  void CMTextChanged() override;

private:
  // Width of the frame on each side.
  int FrameWidth() const;
  TBevelCut FBevelInner = bvNone;
  TBevelCut FBevelOuter = bvRaised;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  TAlignment FAlignment = taCenter;
  TVerticalAlignment FVerticalAlignment = taVerticalCenter;
  bool FShowCaption = true;
  bool FFullRepaint = true;
};

class TPanel : public TCustomPanel {
public:
  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
};

// ---------------------------------------------------------------- splitter

enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };
using TCanResizeSplitEvent = std::function<void(TObject* Sender, int& NewSize, bool& Accept)>;

// Drags the edge of the aligned control it stands next to.
class TSplitter : public TGraphicControl {
public:
  explicit TSplitter(TComponent* AOwner);

  int MinSize() const { return FMinSize; }
  void SetMinSize(int Value) { FMinSize = std::max(0, Value); }
  bool AutoSnap() const { return FAutoSnap; }
  void SetAutoSnap(bool Value) { FAutoSnap = Value; }
  bool Beveled() const { return FBeveled; }
  void SetBeveled(bool Value) { FBeveled = Value; Invalidate(); }
  TResizeStyle ResizeStyle() const { return FResizeStyle; }
  void SetResizeStyle(TResizeStyle Value) { FResizeStyle = Value; }
  // The control the splitter resizes (the aligned neighbour on its near side).
  TControl* FindControl() const;
  // Moves the splitter as a drag by Delta pixels would (towards right/bottom when positive).
  void MoveBy(int Delta);

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  TNotifyEvent OnMoved;
  TCanResizeSplitEvent OnCanResize;

private:
  bool Horizontal() const;
  bool FDragging = false;
  TPoint FDownPos;
  int FMinSize = 30;
  bool FAutoSnap = true;
  bool FBeveled = false;
  TResizeStyle FResizeStyle = rsPattern;
};

// ---------------------------------------------------------------- radio group

class TCustomRadioGroup : public TCustomGroupBox {
public:
  explicit TCustomRadioGroup(TComponent* AOwner);
  ~TCustomRadioGroup() override;

  TStrings* Items() const { return FItems; }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  int ItemIndex() const { return FItemIndex; }
  // Checks a button (-1: none) and fires OnClick when it changes.
  void SetItemIndex(int Value);
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  // The radio button of an item.
  TRadioButton* Buttons(int Index) const;

  void Loaded() override;

protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;

private:
  void UpdateButtons();
  void ButtonClicked(TRadioButton* B);
  TListStrings* FItems;
  std::vector<TRadioButton*> FButtons;
  int FItemIndex = -1;
  int FColumns = 1;
  int FUpdating = 0;
};

class TRadioGroup : public TCustomRadioGroup {
public:
  explicit TRadioGroup(TComponent* AOwner) : TCustomRadioGroup(AOwner) {}
};

// ---------------------------------------------------------------- image

class TImage : public TGraphicControl {
public:
  explicit TImage(TComponent* AOwner);
  ~TImage() override;

  TPicture* Picture() const { return FPicture; }
  void SetPicture(TPicture* Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value) { FStretch = Value; Invalidate(); }
  bool Center() const { return FCenter; }
  void SetCenter(bool Value) { FCenter = Value; Invalidate(); }
  bool Proportional() const { return FProportional; }
  void SetProportional(bool Value) { FProportional = Value; Invalidate(); }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; Invalidate(); }
  void SetAutoSize(bool Value) override;
  // The rectangle the picture is drawn into.
  TRect DestRect() const;

  void Paint() override;

private:
  void PictureChanged();
  TPicture* FPicture;
  bool FStretch = false;
  bool FCenter = false;
  bool FProportional = false;
  bool FTransparent = false;
};

// ---------------------------------------------------------------- colour box

enum TColorBoxStyleFlag { cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone, cbIncludeDefault,
                          cbCustomColor, cbPrettyNames, cbCustomColors };
using TColorBoxStyle = TSet<TColorBoxStyleFlag>;

// A drop-down list of colours, each drawn with a swatch.
class TColorBox : public TCustomComboBox {
public:
  explicit TColorBox(TComponent* AOwner);

  TColorBoxStyle ColorStyle() const { return FColorStyle; }
  void SetColorStyle(TColorBoxStyle Value);
  TColor Selected() const;
  // Selects the colour; a colour not listed is added as a custom entry when cbCustomColor is set.
  void SetSelected(TColor Value);
  TColor Colors(int Index) const;
  String ColorNames(int Index) const;
  TColor DefaultColorColor() const { return FDefaultColorColor; }
  void SetDefaultColorColor(TColor Value) { FDefaultColorColor = Value; }
  TColor NoneColorColor() const { return FNoneColorColor; }
  void SetNoneColorColor(TColor Value) { FNoneColorColor = Value; }

  void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;

private:
  void PopulateList();
  TColorBoxStyle FColorStyle{cbStandardColors, cbExtendedColors, cbSystemColors};
  TColor FDefaultColorColor = clBlack;
  TColor FNoneColorColor = clBlack;
};

// An edit that can carry buttons at its sides; the buttons are not made here,
// so it behaves as a plain edit.
class TButtonedEdit : public TCustomEdit {
public:
  explicit TButtonedEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

// A sunken or raised line, box or frame.
class TBevel : public TGraphicControl {
public:
  explicit TBevel(TComponent* AOwner);
  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape Value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle Value);
  void Paint() override;

private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

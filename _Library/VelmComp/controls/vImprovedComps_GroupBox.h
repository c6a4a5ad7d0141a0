// The library's group box: a caption bar on any side, frames, gradient or
// picture background, a size grip, collapsing to the caption bar and back, files
// dropped from the desktop, and a layout of its children on a percentage grid.
#pragma once

#include "VelmCompGlobalCfg.h"

#include "ExtCtrls.h"
#include "StdCtrls.h"

#include <QStringList>
#include <functional>
#include <vector>

class TvGroupBox;

enum TCaptionPosition { cpTop, cpBottom, cpLeft, cpRight };
enum TMinMaxBtnType { mmbNone, mmbRound, mmbRect, mmbPicture };
enum TBackgroundPictureType { bkpNone, bkpCenter, bkpStretch, bkpTile };
enum TSetChildrenValueTypes { chvSetVisibility, chvSetEnability, chvSetColor, chvSetDataSource };

// Horizontal placement of a listed child (position text codes "0", "C", "CL",
// "CR", "L", "R", "E").
enum TvGroupBoxVerticalAlignment {
  gbvaNothing, gbvaColumn, gbvaColumnLeft, gbvaColumnRight, gbvaLeft, gbvaRight, gbvaExpand
};
// Vertical placement of a listed child (codes "0", "E", "B").
enum TvGroupBoxHorizontalAlignment { gbhaNothing, gbhaExpand, gbhaBottom };

using TDrawControl = std::function<void(TWinControl* WinControl, const TRect& Rect)>;
// Files were dropped on the box at the client point (X, Y). (The platform's
// TDropFilesEvent, of DragAcceptFiles, has another signature.)
using TvDropFilesEvent = std::function<void(TObject* Sender, int X, int Y)>;

// Where a group box sits on its parent group box's percentage grid.
class TAutoResizePos : public TPersistent {
public:
  explicit TAutoResizePos(TvGroupBox* AOwner) : FOwner(AOwner) {}

  // First and last grid column and row (1-based; 0: not placed that way).
  int ColumnIndexFrom() const { return FColumnIndexFrom; }
  void SetColumnIndexFrom(int Value);
  int ColumnIndexTo() const { return FColumnIndexTo; }
  void SetColumnIndexTo(int Value);
  int RowIndexFrom() const { return FRowIndexFrom; }
  void SetRowIndexFrom(int Value);
  int RowIndexTo() const { return FRowIndexTo; }
  void SetRowIndexTo(int Value);
  // The right (bottom) edge runs to the parent's border.
  bool LastColumn() const { return FLastColumn; }
  void SetLastColumn(bool Value);
  bool LastRow() const { return FLastRow; }
  void SetLastRow(bool Value);

  void Assign(TPersistent* Source) override;

protected:
  TPersistent* GetOwner() const override;

private:
  void Changed();
  TvGroupBox* FOwner;
  int FColumnIndexFrom = 0;
  int FColumnIndexTo = 0;
  int FRowIndexFrom = 0;
  int FRowIndexTo = 0;
  bool FLastColumn = false;
  bool FLastRow = false;
};

// How a group box lays out its children: child group boxes on a grid of
// percentage columns and rows, listed children by position texts.
class TAutoResizeChild : public TPersistent {
public:
  explicit TAutoResizeChild(TvGroupBox* AOwner);
  ~TAutoResizeChild() override;

  bool AutoResizeActive() const { return FAutoResizeActive; }
  void SetAutoResizeActive(bool Value);
  // Milliseconds between a resize and the layout (0: at once).
  int AutoResizeDelay() const { return FAutoResizeDelay; }
  void SetAutoResizeDelay(int Value);
  // Gaps in 96-DPI pixels.
  int ColSpacing() const { return FColSpacing; }
  void SetColSpacing(int Value);
  int RowSpacing() const { return FRowSpacing; }
  void SetRowSpacing(int Value);
  int BorderSpacing() const { return FBorderSpacing; }
  void SetBorderSpacing(int Value);
  int BorderLeftAddSpacing() const { return FBorderLeftAddSpacing; }
  void SetBorderLeftAddSpacing(int Value);
  // One line per grid column (row): its share of the room in percent.
  TStrings* ColWidthsPercent() const { return FColWidthsPercent; }
  void SetColWidthsPercent(TStrings* Value);
  TStrings* RowHeightsPercent() const { return FRowHeightsPercent; }
  void SetRowHeightsPercent(TStrings* Value);
  // One line per placed child: "Name=position text".
  TStrings* ChildCompsPos() const { return FChildCompsPos; }
  void SetChildCompsPos(TStrings* Value);
  // The lines' order becomes the children's tab order.
  bool AutoSetTabOrder() const { return FAutoSetTabOrder; }
  void SetAutoSetTabOrder(bool Value) { FAutoSetTabOrder = Value; }

  // The percentage of column (row) Index, 1-based; 0 beyond the list or for a
  // line that is not an integer.
  int GetColWidthPercent(int ColIndex) const;
  int GetRowHeightPercent(int RowIndex) const;
  // Lays the owner out again when the layout is active.
  void UpdateChildComp();

  void Assign(TPersistent* Source) override;

protected:
  TPersistent* GetOwner() const override;

private:
  void SetInt(int& Field, int Value);
  void Changed();
  TvGroupBox* FOwner;
  bool FAutoResizeActive = false;
  int FAutoResizeDelay = 100;
  int FColSpacing = 4;
  int FRowSpacing = 4;
  int FBorderSpacing = 8;
  int FBorderLeftAddSpacing = 0;
  TStrings* FColWidthsPercent;
  TStrings* FRowHeightsPercent;
  TStrings* FChildCompsPos;
  bool FAutoSetTabOrder = true;
};

// One position text ("C;2;3;10;0;0"): six fields separated by ";".
struct TvGroupBoxChildPos {
  TvGroupBoxVerticalAlignment VerticalAlign = gbvaNothing;
  int ColumnIndexFrom = 0;  // the column number
  int ColumnIndexTo = 0;    // the number of equal columns
  int ReduceWidth = 0;
  TvGroupBoxHorizontalAlignment HorizontalAlign = gbhaNothing;
  int ReduceHeight = 0;
};
// Reads a position text: codes without regard to case (an unknown one is "0"),
// numbers as integers (0 for an empty or ill-formed field), missing fields 0.
TvGroupBoxChildPos ParseGroupBoxChildPos(const String& Text);
// The six fields joined by ";".
String FormatGroupBoxChildPos(const TvGroupBoxChildPos& Pos);

class TvGroupBox : public TGroupBox {
public:
  explicit TvGroupBox(TComponent* AOwner);
  ~TvGroupBox() override;

  TFrameType FrameType() const { return FFrameType; }
  void SetFrameType(TFrameType Value);
  TColor FrameColor() const { return FFrameColor; }
  void SetFrameColor(TColor Value);
  // Thickness of the caption bar in 96-DPI pixels; 0: no bar.
  int CaptionHeight() const { return FCaptionHeight; }
  void SetCaptionHeight(int Value);
  TColor CaptionColor() const { return FCaptionColor; }
  void SetCaptionColor(TColor Value);
  // clNone keeps the caption font's colour.
  TColor CaptionFontColor() const { return FCaptionFontColor; }
  void SetCaptionFontColor(TColor Value);
  TColor CaptionDisableFontColor() const { return FCaptionDisableFontColor; }
  void SetCaptionDisableFontColor(TColor Value);
  TFont* CaptionFont() const { return FCaptionFont; }
  void SetCaptionFont(TFont* Value) { FCaptionFont->Assign(Value); }
  // The caption font follows Font.
  bool CaptionParentFont() const { return FCaptionParentFont; }
  void SetCaptionParentFont(bool Value);
  TAlignment CaptionAlignment() const { return FCaptionAlignment; }
  void SetCaptionAlignment(TAlignment Value);
  TCaptionPosition CaptionPosition() const { return FCaptionPosition; }
  void SetCaptionPosition(TCaptionPosition Value);
  TColor GradientColorFrom() const { return FGradientColorFrom; }
  void SetGradientColorFrom(TColor Value);
  TColor GradientColorTo() const { return FGradientColorTo; }
  void SetGradientColorTo(TColor Value);
  TGradientType GradientType() const { return FGradientType; }
  void SetGradientType(TGradientType Value);
  TMinMaxBtnType MinMaxBtnType() const { return FMinMaxBtnType; }
  void SetMinMaxBtnType(TMinMaxBtnType Value);
  // Button pictures of mmbPicture: shown while collapsed, resp. expanded.
  TPicture* MinBtnPicture() const { return FMinBtnPicture; }
  void SetMinBtnPicture(TPicture* Value) { FMinBtnPicture->Assign(Value); }
  TPicture* MaxBtnPicture() const { return FMaxBtnPicture; }
  void SetMaxBtnPicture(TPicture* Value) { FMaxBtnPicture->Assign(Value); }
  TPicture* BackgroundPicture() const { return FBackgroundPicture; }
  void SetBackgroundPicture(TPicture* Value) { FBackgroundPicture->Assign(Value); }
  TBackgroundPictureType BackgroundPictureType() const { return FBackgroundPictureType; }
  void SetBackgroundPictureType(TBackgroundPictureType Value);
  // Takes the configuration's tab background colour as Color.
  bool UseTabColor() const { return FUseTabColor; }
  void SetUseTabColor(bool Value);
  // Collapsed to the caption bar.
  bool Minimized() const { return FMinimized; }
  void SetMinimized(bool Value);
  bool MinimizeAnimate() const { return FMinimizeAnimate; }
  void SetMinimizeAnimate(bool Value) { FMinimizeAnimate = Value; }
  // Milliseconds for CheckAutoMinimize (both 0: off).
  Cardinal AutoMinimizeTime() const { return FAutoMinimizeTime; }
  void SetAutoMinimizeTime(Cardinal Value) { FAutoMinimizeTime = Value; }
  Cardinal AutoMaximizeTime() const { return FAutoMaximizeTime; }
  void SetAutoMaximizeTime(Cardinal Value) { FAutoMaximizeTime = Value; }
  bool ShowSizeGrip() const { return FShowSizeGrip; }
  void SetShowSizeGrip(bool Value);
  // Enabling or disabling the box does the same to all descendants.
  bool AutoEnableChildren() const { return FAutoEnableChildren; }
  void SetAutoEnableChildren(bool Value) { FAutoEnableChildren = Value; }
  // The caption shows the hint of the action under the mouse.
  bool AutoHint() const { return FAutoHint; }
  void SetAutoHint(bool Value) { FAutoHint = Value; }
  // When 0 or more, the top of the client area.
  int ClientRectTop() const { return FClientRectTop; }
  void SetClientRectTop(int Value);
  // Accept files dropped from the desktop.
  bool EnableDropFile() const { return FEnableDropFile; }
  void SetEnableDropFile(bool Value);
  TAutoResizePos* AutoResizePos() const { return FAutoResizePos; }
  void SetAutoResizePos(TAutoResizePos* Value) { FAutoResizePos->Assign(Value); }
  TAutoResizeChild* AutoResizeChild() const { return FAutoResizeChild; }
  void SetAutoResizeChild(TAutoResizeChild* Value) { FAutoResizeChild->Assign(Value); }

  double ScaleRatio() const { return FScaleRatio; }
  // The size to restore, in 96-DPI pixels.
  int OriginSize() const { return FOriginSize; }
  void SetOriginSize(int Value) { FOriginSize = Value; }
  int DropFilesCount() const { return FDropFilesList.size(); }
  String DropFileNames(int I) const { return GetDropFileNames(I); }
  // The I-th (0-based) name of the last drop (empty when out of range).
  String GetDropFileNames(int I) const;
  // Copies the names of the last drop into List.
  void GetDropFileNames(TStrings* List) const;
  // Client point of the last drop.
  TPoint DropPoint() const { return FDropPoint; }
  // The first child whose bounds hold DropPoint, or nullptr.
  TControl* DropControl() const;

  // Sets Visible, Enabled or Color of every descendant, depth first; a child
  // whose Tag is ExcludeTag is skipped with its own children.
  void SetAllChildren(TSetChildrenValueTypes SetChildrenValueType, const Variant& Value, Pointer P,
                      int ExcludeTag);
  // Collapses or expands once the mouse has stayed over or away long enough;
  // the owner calls it periodically.
  void CheckAutoMinimize();
  bool ExecuteAction(TBasicAction* Action) override;

  // Lays the children out (percentage grid and position texts).
  void RefreshAutoPosition();
  // Stores CompName's position text built from the fields, lays out and returns
  // the text; with an empty CompName only returns it.
  String SetAutoResizeChildComponentPos(const String& CompName, TvGroupBoxVerticalAlignment VerticalAlign,
                                        int ColumnIndexFrom, int ColumnIndexTo, int ReduceWidth,
                                        TvGroupBoxHorizontalAlignment HorizontalAlign, int ReduceHeight);
  // Reads CompName's position text ("*text" is the text itself); false when empty.
  bool GetAutoResizeChildComponentPos(const String& CompName, TvGroupBoxVerticalAlignment& VerticalAlign,
                                      int& ColumnIndexFrom, int& ColumnIndexTo, int& ReduceWidth,
                                      TvGroupBoxHorizontalAlignment& HorizontalAlign, int& ReduceHeight) const;

  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;
  void ChangeScale(int M, int D) override;
  void Loaded() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMEnabledChanged() override;
  void CMFontChanged() override;

  TNotifyEvent OnRefreshAutoPosition;
  TNotifyEvent OnMinimizeChange;
  TDrawControl OnDrawControl;
  TvDropFilesEvent OnDropFiles;
  TChangeScaleEvent OnChangeScale;

  // The layout timer (tests).
  TTimer* IntTimer() const { return FIntTimer; }

private:
  friend class TAutoResizeChild;
  int Scaled(int V) const;
  // The bar's thickness in device pixels.
  int H() const { return FScaledCaptionHeight; }
  bool CollapsesHorizontally() const;
  int CollapsedSize() const;
  // Pixels the frame takes on each side.
  int FrameWidth() const;
  void Collapse();
  void Restore();
  void SetSize(int NewSize, bool Horizontal);
  // A property changed the client area: realign and lay out again.
  void ClientAreaChanged();
  // The layout after a resize: at once or after AutoResizeDelay.
  void LayoutAfterResize();
  void UpdateDropTarget();
  void FilesDropped(const QStringList& Files, const TPoint& Pos);
  void EnableDescendants(TWinControl* Parent, bool Value);
  void PlaceChildBoxes(const TRect& R);
  void PlaceListedChildren(const TRect& R);
  void PaintCaption(TCanvas* C, const TRect& Bar, bool WithBar);
  void PaintButton(TCanvas* C, const TRect& Bar);
  void PaintSizeGrip(TCanvas* C, const TRect& Body);
  void PaintFrame(TCanvas* C, const TRect& R);
  void PaintGuides(TCanvas* C, const TRect& Body);
  void PaintBackgroundPicture(TCanvas* C, const TRect& Body);
  void PaintButtonPicture(TCanvas* C, const TRect& B);
  void AnimateBounds(const TRect& Target);
  void CaptionFontChanged();

  TFrameType FFrameType = ft3D;
  TColor FFrameColor = clWindowFrame;
  int FCaptionHeight;
  TColor FCaptionColor;
  TColor FCaptionFontColor;
  TColor FCaptionDisableFontColor = clBtnShadow;
  TFont* FCaptionFont;
  bool FCaptionParentFont = true;
  bool FCopyingFont = false;
  TAlignment FCaptionAlignment = taCenter;
  TCaptionPosition FCaptionPosition = cpTop;
  TColor FGradientColorFrom = clBtnFace;
  TColor FGradientColorTo = clBtnFace;
  TGradientType FGradientType = gtNone;
  TMinMaxBtnType FMinMaxBtnType = mmbNone;
  TPicture* FMinBtnPicture;
  TPicture* FMaxBtnPicture;
  TPicture* FBackgroundPicture;
  TBackgroundPictureType FBackgroundPictureType = bkpNone;
  bool FUseTabColor = false;
  bool FMinimized = false;
  bool FLoadedMinimized = false;
  bool FMinimizeAnimate = false;
  Cardinal FAutoMinimizeTime = 0;
  Cardinal FAutoMaximizeTime = 0;
  bool FShowSizeGrip = false;
  bool FAutoEnableChildren = true;
  bool FAutoHint = false;
  int FClientRectTop = -1;
  bool FEnableDropFile = false;
  TAutoResizePos* FAutoResizePos;
  TAutoResizeChild* FAutoResizeChild;

  double FScaleRatio = 1.0;
  int FOriginSize = 0;
  Cardinal LastTickCount = 0;
  int FScaledCaptionHeight;
  TRect FBtnRect;
  bool FMinimizing = false;
  std::vector<bool> FControlsVisibility;
  QStringList FDropFilesList;
  TPoint FDropPoint;
  bool FRefPosImmediately = false;
  TTimer* FIntTimer;
};

// The picture view: a self-painted control showing a picture with zoom, fit to
// window, quarter turns, scroll bars, drag-move of the visible part, a
// background text for an empty view and a built-in popup menu for the
// clipboard, files, zoom, resampling and the image editor.
#pragma once

#include "Controls.h"
#include "Graphics.h"
#include "VelmCompGlobalCfg.h"

#include <QImage>

class QScrollBar;
class TMenuItem;
class TPopupMenu;

enum TRotateType { rt0, rt090, rt180, rt270 };
// Scoped: the tick styles of the track bar own the name tsNone.
enum class TTypeScrollbar { tsNone, tsHorz, tsVert, tsBoth };
enum TImageShowEditor { ieShowModal, ieShowNoModal, ieEditModal, ieNone };

struct TScaleInfo {
  TSize SrcSize;
  TPoint SrcOffset;
  TSize DstSize;
  TPoint DstOffset;
};

// Scroll notifications of the view's scroll bars.
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_ENDSCROLL = 8;

// Range, page and position of one of the view's scroll bars, as last set.
struct TImageScrollInfo {
  bool Visible = false;
  int Min = 0, Max = 0, Page = 0, Pos = 0;
};

class TvImageZoom : public TCustomControl {
public:
  explicit TvImageZoom(TComponent* AOwner);
  ~TvImageZoom() override;

  TPicture* Picture() const { return FPicture; }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  bool IncrementalDisplay() const { return FIncrementalDisplay; }
  void SetIncrementalDisplay(bool Value) { FIncrementalDisplay = Value; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool ScrollBar() const { return FScrollBar; }
  void SetScrollBar(bool Value);
  bool LockOriginalZoom() const { return FLockOriginalZoom; }
  void SetLockOriginalZoom(bool Value);
  int Zoom() const { return FZoom; }
  void SetZoom(int Value);
  bool EnlargeToFit() const { return FEnlargeToFit; }
  void SetEnlargeToFit(bool Value);
  bool ReduceToFit() const { return FReduceToFit; }
  void SetReduceToFit(bool Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);
  TRotateType RotateType() const { return FRotateType; }
  void SetRotateType(TRotateType Value);
  bool DragAndMove() const { return FDragAndMove; }
  void SetDragAndMove(bool Value) { FDragAndMove = Value; }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor Value);
  const String& BackgroundText() const { return FBackgroundText; }
  void SetBackgroundText(const String& Value);
  bool ShowBackgroundText() const { return FShowBackgroundText; }
  void SetShowBackgroundText(bool Value);
  TImageShowEditor ShowEditor() const { return FShowEditor; }
  void SetShowEditor(TImageShowEditor Value) { FShowEditor = Value; }
  bool ShowPopupMenu() const { return FShowPopupMenu; }
  void SetShowPopupMenu(bool Value);
  bool UseFocus() const { return FUseFocus; }
  void SetUseFocus(bool Value) { FUseFocus = Value; }
  bool SaveInJPG() const { return FSaveInJPG; }
  void SetSaveInJPG(bool Value) { FSaveInJPG = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool AutoFit() const { return FEnlargeToFit && FReduceToFit; }
  void SetAutoFit(bool Value);

  TPoint ZoomOffset() const { return FZoomOffset; }
  void SetZoomOffset(const TPoint& Value);
  // The zoom in percent used for drawing (after fitting).
  double InternalZoom() const { return FInternalZoom; }
  bool CanDrag() const { return FCanDrag; }
  TTypeScrollbar TypeScrollBar() const { return FTypeScrollBar; }
  bool IsDraging() const { return FIsDraging; }
  // The built-in popup menu.
  TPopupMenu* ImagePopupMenu() const { return FPopupMenu; }
  // The scroll bars as last set (Horz: the horizontal one).
  TImageScrollInfo ScrollInfo(bool Horz) const { return Horz ? FHInfo : FVInfo; }

  TScaleInfo ScaleInfo();
  int XSrc2Pict(int X);
  int YSrc2Pict(int Y);
  int XPict2Src(int X);
  int YPict2Src(int Y);
  TPoint Src2Pict(const TPoint& P);
  TPoint Pict2Src(const TPoint& P);
  void Fit();
  void MoveToCenter();
  void ZoomIn(int Percent, bool Center);
  void ZoomOut(int Percent, bool Center);
  void UpdateZoom();
  String PictureInfo();
  // A scroll notification of the horizontal or vertical bar (SB_ codes).
  void WMHScroll(int ScrollCode, int Pos) { ScrollMessage(true, ScrollCode, Pos); }
  void WMVScroll(int ScrollCode, int Pos) { ScrollMessage(false, ScrollCode, Pos); }
  // The graphic's palette: none here.
  virtual int GetPalette() const { return 0; }

  virtual bool CanModify() { return !FReadOnly; }
  virtual void UpdatePopupMenu(TObject* Sender);
  virtual void PopupMenuClick(TObject* Sender);
  virtual TMenuItem* FindMenuItem(int Tag);
  virtual bool CutImageToClipboard();
  virtual bool CopyImageToClipboard();
  virtual bool PasteImageFromClipboard();
  virtual bool SaveAsFile(const String& FileName);
  virtual bool LoadFromFile(const String& FileName);
  virtual bool ResizePic(double Ratio);
  virtual bool ShowEditorWindow();

  // The area the picture is drawn in: the control less the scroll bars shown.
  int ViewWidth() const;
  int ViewHeight() const;
  void Loaded() override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void CMParentColorChanged() override;

  TvGraphicType ImgGraphicType = TvGraphicType::gtNone;
  String LastFileName;

  TProgressEvent OnProgress;
  TNotifyEvent OnPaint;
  TNotifyEvent OnChangeZoom;

protected:
  virtual void DoProgress(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow,
                          const TRect& R, const String& Msg);
  virtual void DoChangeZoom();
  virtual void DoResize();
  void Resize() override;
  bool WidgetEvent(QEvent* Event) override;
  void PictureChanged(TObject* Sender);
  void UpdateScrollBars();

private:
  TSize RotatedSize() const;
  const QImage& RotatedImage();
  void ScrollMessage(bool Horz, int ScrollCode, int Pos);
  void ApplyScrollBar(QScrollBar* Bar, TImageScrollInfo& Info, bool Show, int Max, int Page, int Pos);
  void LayoutScrollBars();
  int BarExtent() const;
  TColor EffectiveBackground() const;

  bool FUseFocus = false;
  TImageShowEditor FShowEditor = ieShowModal;
  bool FScrollBar = false;
  TTypeScrollbar FTypeScrollBar = TTypeScrollbar::tsNone;
  TPoint FZoomOffset;
  double FInternalZoom = 100;
  bool FLockOriginalZoom = false;
  int FZoom = 100;
  TPicture* FPicture = nullptr;
  bool FIncrementalDisplay = false;
  bool FTransparent = false;
  bool FDrawing = false;
  bool FEnlargeToFit = false, FReduceToFit = false, FStretch = false;
  TRotateType FRotateType = rt0;
  TColor FBorderColor = clWindowFrame;
  TColor FBackgroundColor = clNone;
  String FBackgroundText;
  bool FShowBackgroundText = true;
  bool FCanDrag = false;
  bool FDragAndMove = true;
  bool FSaveInJPG = false;
  bool FShowPopupMenu = true;
  bool FirstOpenMenu = true;
  bool FIsDraging = false;
  TPoint FDragStartPoint, FDragStartOffset;
  bool FReadOnly = false;
  TPopupMenu* FPopupMenu = nullptr;

  // The picture turned by the rotation, made once per picture or rotation change.
  QImage FRotated;
  bool FRotatedValid = false;
  QScrollBar* FHBar = nullptr;
  QScrollBar* FVBar = nullptr;
  TImageScrollInfo FHInfo, FVInfo;
  bool FSettingBars = false;
};

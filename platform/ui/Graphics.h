// Colours, fonts, pens, brushes, the canvas, and the picture classes.
//
// A TColor is a BGR integer ($00BBGGRR). System colours are $FF0000nn, where nn
// is the index of an entry of the system palette; ColorToRGB resolves them.
#pragma once

#include "Classes.h"
#include "Types.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRegion>

#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QPen;
class QBrush;

// ---- Colours ---------------------------------------------------------------

using TColor = int;

constexpr TColor clSystemColor = TColor(0xFF000000u);
constexpr TColor SystemColor(int Index) { return TColor(0xFF000000u | unsigned(Index)); }

constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);
constexpr int SystemColorCount = 31;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

// "No colour": nothing is painted with it.
constexpr TColor clNone = 0x1FFFFFFF;
// "The owner's default colour": a control resolves it before painting.
constexpr TColor clDefault = 0x20000000;

constexpr TColor RGB(int R, int G, int B) { return TColor((R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16)); }
constexpr int GetRValue(TColor C) { return C & 0xFF; }
constexpr int GetGValue(TColor C) { return (C >> 8) & 0xFF; }
constexpr int GetBValue(TColor C) { return (C >> 16) & 0xFF; }

// Resolves a system colour through the system palette; other colours come back as they are.
TColor ColorToRGB(TColor Color);
// The RGB value of the system palette entry Index (0..SystemColorCount-1).
TColor GetSysColor(int Index);
// Changes one entry of the system palette (a theme, or a test fixing its colours).
void SetSysColor(int Index, TColor RGBColor);
// clNone gives a fully transparent colour and clDefault an invalid QColor.
QColor ColorToQColor(TColor Color);
// An invalid QColor gives clDefault; a fully transparent one clNone; the alpha is dropped.
TColor QColorToColor(const QColor& Color);

// "clRed", "clBtnFace"..., else "$00BBGGRR".
String ColorToString(TColor Color);
// A colour name ("clRed", letter case ignored) or a number ("$FF", "255"); raises
// EConvertError naming the text otherwise.
TColor StringToColor(const String& S);
bool ColorToIdent(TColor Color, String& Ident);
bool IdentToColor(const String& Ident, TColor& Color);
// Every colour name, named colours first, then system colours.
void GetColorValues(const std::function<void(const String&)>& Proc);

// ---- Fonts, pens, brushes --------------------------------------------------

// Base of fonts, pens and brushes: tells OnChange after every change.
class TGraphicsObject : public TPersistent {
public:
  TNotifyEvent OnChange;

protected:
  void Changed();
};

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType, fqClearTypeNatural };
using TFontCharset = Byte;
using TFontName = String;

constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset SHIFTJIS_CHARSET = 128;
constexpr TFontCharset HANGEUL_CHARSET = 129;
constexpr TFontCharset GB2312_CHARSET = 134;
constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
constexpr TFontCharset OEM_CHARSET = 255;
constexpr TFontCharset GREEK_CHARSET = 161;
constexpr TFontCharset TURKISH_CHARSET = 162;
constexpr TFontCharset HEBREW_CHARSET = 177;
constexpr TFontCharset ARABIC_CHARSET = 178;
constexpr TFontCharset BALTIC_CHARSET = 186;
constexpr TFontCharset RUSSIAN_CHARSET = 204;
constexpr TFontCharset THAI_CHARSET = 222;
constexpr TFontCharset EASTEUROPE_CHARSET = 238;

// A font. Height < 0 is the character height in pixels at PixelsPerInch; Height > 0
// the cell height; Size is in points (-Height * 72 / PixelsPerInch). Orientation is
// the angle of the text's baseline in tenths of a degree, counter-clockwise.
class TFont : public TGraphicsObject {
public:
  TFont();

  const TFontName& Name() const { return FName; }
  void SetName(const TFontName& Value);
  int Size() const;
  void SetSize(int Value);
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  int Orientation() const { return FOrientation; }
  void SetOrientation(int Value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  TFontQuality Quality() const { return FQuality; }
  void SetQuality(TFontQuality Value);
  // Dots per inch the Height is measured in; changing it keeps the Size.
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value);

  // Copies another font (keeping the point size when the resolutions differ).
  void Assign(TPersistent* Source) override;
  // The matching Qt font (pixel size from Height; rotation is the canvas's job).
  QFont ToQFont() const;
  // Takes family, size, weight, style and pitch of a Qt font.
  void AssignQFont(const QFont& Font);
  bool operator==(const TFont& Other) const;

private:
  TFontName FName;
  int FHeight;
  int FPixelsPerInch = 96;
  TColor FColor = clWindowText;
  TFontStyles FStyle;
  TFontCharset FCharset = DEFAULT_CHARSET;
  int FOrientation = 0;
  TFontPitch FPitch = fpDefault;
  TFontQuality FQuality = fqDefault;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate };
enum TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

class TPen : public TGraphicsObject {
public:
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode Value);
  void Assign(TPersistent* Source) override;
  // No pen for psClear; square caps and miter joins as the platform draws.
  QPen ToQPen() const;

private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

class TBitmap;

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush : public TGraphicsObject {
public:
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  // A pattern bitmap that replaces colour and style while set (not owned).
  TBitmap* Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap* Value);
  void Assign(TPersistent* Source) override;
  QBrush ToQBrush() const;

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TBitmap* FBitmap = nullptr;
};

// ---- Text flags, edges -----------------------------------------------------

constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_EXPANDTABS = 0x40;
constexpr unsigned DT_TABSTOP = 0x80;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_EXTERNALLEADING = 0x200;
constexpr unsigned DT_CALCRECT = 0x400;
constexpr unsigned DT_NOPREFIX = 0x800;
constexpr unsigned DT_INTERNAL = 0x1000;
constexpr unsigned DT_EDITCONTROL = 0x2000;
constexpr unsigned DT_PATH_ELLIPSIS = 0x4000;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;
constexpr unsigned DT_MODIFYSTRING = 0x10000;
constexpr unsigned DT_RTLREADING = 0x20000;
constexpr unsigned DT_WORD_ELLIPSIS = 0x40000;
constexpr unsigned DT_HIDEPREFIX = 0x100000;

constexpr unsigned BDR_RAISEDOUTER = 0x1;
constexpr unsigned BDR_SUNKENOUTER = 0x2;
constexpr unsigned BDR_RAISEDINNER = 0x4;
constexpr unsigned BDR_SUNKENINNER = 0x8;
constexpr unsigned BDR_OUTER = BDR_RAISEDOUTER | BDR_SUNKENOUTER;
constexpr unsigned BDR_INNER = BDR_RAISEDINNER | BDR_SUNKENINNER;
constexpr unsigned BDR_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr unsigned BDR_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;

constexpr unsigned BF_LEFT = 0x1;
constexpr unsigned BF_TOP = 0x2;
constexpr unsigned BF_RIGHT = 0x4;
constexpr unsigned BF_BOTTOM = 0x8;
constexpr unsigned BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr unsigned BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr unsigned BF_MIDDLE = 0x800;
constexpr unsigned BF_SOFT = 0x1000;
constexpr unsigned BF_ADJUST = 0x2000;
constexpr unsigned BF_FLAT = 0x4000;
constexpr unsigned BF_MONO = 0x8000;

// The text formats of TCanvas::TextRect, matching the DT_ flags.
enum TTextFormats {
  tfBottom, tfCalcRect, tfCenter, tfEditControl, tfEndEllipsis, tfPathEllipsis, tfExpandTabs,
  tfExternalLeading, tfLeft, tfModifyString, tfNoClip, tfNoPrefix, tfRight, tfRtlReading,
  tfSingleLine, tfTop, tfVerticalCenter, tfWordBreak, tfHidePrefix, tfWordEllipsis
};
// (Named apart from the text-file format of the runtime.)
using TTextFormatSet = TSet<TTextFormats>;
// The DT_ flags of a text format.
unsigned TextFormatFlags(TTextFormatSet Format);

// ---- Canvas ----------------------------------------------------------------

class TGraphic;

enum TCopyMode { cmSrcCopy, cmSrcAnd, cmSrcPaint, cmSrcInvert, cmNotSrcCopy, cmDstInvert, cmBlackness, cmWhiteness, cmMergePaint };
enum TCanvasOrientation { coLeftToRight, coRightToLeft };
enum TGradientDirection { gdHorizontal, gdVertical };

// A drawing surface over a QPainter: on a QImage, a QPixmap, a widget being
// painted, a printer or a PDF writer. Pen, brush, font, pen position and clip
// belong to the canvas and survive a change of painter. Coordinates are device
// pixels; rectangles exclude their Right and Bottom edge.
class TCanvas : public TPersistent {
public:
  TCanvas();
  // Paints on Device until EndPaint or destruction.
  explicit TCanvas(QPaintDevice* Device);
  // Paints through a painter that someone else began (a widget's paint event).
  explicit TCanvas(QPainter* Painter);
  ~TCanvas() override;

  void BeginPaint(QPaintDevice* Device);
  void BeginPaint(QPainter* Painter);
  void EndPaint();
  bool HandleAllocated() const { return FPainter != nullptr; }
  // The painter in use, made on demand; raises EInvalidOperation when the canvas has none.
  QPainter* Painter();
  QPaintDevice* Device() const { return FDevice; }

  TFont* Font() { return &FFont; }
  void SetFont(TFont* Value) { FFont.Assign(Value); }
  TPen* Pen() { return &FPen; }
  void SetPen(TPen* Value) { FPen.Assign(Value); }
  TBrush* Brush() { return &FBrush; }
  void SetBrush(TBrush* Value) { FBrush.Assign(Value); }
  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(const TPoint& Value) { FPenPos = Value; }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
  TCanvasOrientation CanvasOrientation() const { return FOrientation; }
  void SetCanvasOrientation(TCanvasOrientation Value) { FOrientation = Value; }
  // Resolution of the device: 96 on screens and images, the device's own on printers.
  int PixelsPerInch() const { return FFont.PixelsPerInch(); }

  void MoveTo(int X, int Y);
  // A line from the pen position to (X, Y), that end point itself left out.
  void LineTo(int X, int Y);
  void Polyline(const std::vector<TPoint>& Points);
  void Polygon(const std::vector<TPoint>& Points);
  // Outline with the pen, inside with the brush; covers X1..X2-1, Y1..Y2-1.
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  // Fills with the brush, no outline.
  void FillRect(const TRect& R);
  // A one-pixel frame in the brush colour.
  void FrameRect(const TRect& R);
  void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& R) { Ellipse(R.Left, R.Top, R.Right, R.Bottom); }
  // Parts of the ellipse in (X1,Y1)-(X2,Y2), counter-clockwise from the ray through
  // (X3,Y3) to the ray through (X4,Y4).
  void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);

  // Text with its top-left corner at (X, Y) (turned by Font's Orientation around
  // that point); the background is filled unless the brush is bsClear. Moves the
  // pen position to the end of the text.
  void TextOut(int X, int Y, const String& Text);
  // Text at (X, Y), clipped to R; R is filled first unless the brush is bsClear.
  void TextRect(const TRect& R, int X, int Y, const String& Text);
  // Formatted text in R, as DrawText with the matching flags; with tfCalcRect R
  // takes the text's extent and nothing is drawn.
  void TextRect(TRect& R, const String& Text, TTextFormatSet Format);
  int TextWidth(const String& Text);
  int TextHeight(const String& Text);
  TSize TextExtent(const String& Text);
  // Formatted text in R (DT_ flags); returns the height of the text. With
  // DT_CALCRECT nothing is drawn and R's Right and Bottom take the text's extent.
  int DrawText(const String& Text, TRect& R, unsigned Flags);

  void Draw(int X, int Y, TGraphic* Graphic);
  void StretchDraw(const TRect& R, TGraphic* Graphic);
  // Copies Source of another canvas (which must be able to show its pixels:
  // a bitmap's or an image's) onto Dest, scaled, with CopyMode.
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
  // Copies Source of Bitmap onto Dest with every pixel of Color replaced by the brush.
  void BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color);
  // A dotted frame drawn by inverting; drawing it twice takes it away.
  void DrawFocusRect(const TRect& R);
  // Fills R from StartColor to EndColor, left to right (gdHorizontal) or top to bottom.
  void GradientFill(const TRect& R, TColor StartColor, TColor EndColor, TGradientDirection Direction);

  // Pixel access needs a device whose pixels can be read (an image or a bitmap);
  // reading elsewhere, or outside it, gives clNone.
  TColor Pixels(int X, int Y);
  void SetPixels(int X, int Y, TColor Color);

  // The clip's bounding rectangle, or the whole device when nothing clips.
  TRect ClipRect();
  void SetClipRect(const TRect& R);
  void IntersectClipRect(const TRect& R);
  void ExcludeClipRect(const TRect& R);
  void ResetClipRect();
  bool HasClip() const { return FHasClip; }

  // Saves pen, brush, font, pen position and clip; returns the new depth.
  int SaveState();
  // Returns to the state saved at depth Level (the last one when Level < 0).
  void RestoreState(int Level = -1);

  void Lock() { ++FLockCount; }
  void Unlock() { if (FLockCount > 0) --FLockCount; }
  bool TryLock() { if (FLockCount > 0) return false; ++FLockCount; return true; }
  int LockCount() const { return FLockCount; }
  // Drops any state the painter keeps; the next drawing takes the canvas's again.
  void Refresh() {}

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

protected:
  // Gives the canvas a painter when drawing asks for one (a bitmap's canvas).
  virtual void CreateHandle() {}
  // The image behind the canvas when its pixels can be read directly.
  virtual QImage* PixelImage();
  // Ends any painter so that the image can be touched directly.
  void FreeHandle();
  void Changing();
  void Changed();
  void AttachPainter(QPainter* Painter, QPaintDevice* Device, bool Owned);

private:
  struct TState;
  void ApplyClip();
  void PreparePen();
  void PrepareBrush();
  void PrepareFont();
  void PrepareFill();
  bool HasFill() const;
  TRect DeviceRect() const;
  void ArcShape(int Kind, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
  void DrawTextLine(int X, int Y, const String& Text, bool Opaque);

  QPainter* FPainter = nullptr;
  QPaintDevice* FDevice = nullptr;
  bool FOwnsPainter = false;
  TFont FFont;
  TPen FPen;
  TBrush FBrush;
  TPoint FPenPos;
  TCopyMode FCopyMode = cmSrcCopy;
  TCanvasOrientation FOrientation = coLeftToRight;
  QRegion FClip;
  bool FHasClip = false;
  int FLockCount = 0;
  std::vector<TState> FStates;
};

// DrawText as a routine: Len < 0 takes the whole text.
int DrawText(TCanvas* Canvas, const String& Text, int Len, TRect& R, unsigned Flags);
// Edges of a 3-D frame (BDR_/EDGE_ and BF_ flags); with BF_ADJUST, R shrinks by the edge.
bool DrawEdge(TCanvas* Canvas, TRect& R, unsigned Edge, unsigned Flags);
// Frames R Width times, top and left in TopColor, bottom and right in BottomColor;
// R shrinks by Width.
void Frame3D(TCanvas* Canvas, TRect& R, TColor TopColor, TColor BottomColor, int Width);
void GradientFillCanvas(TCanvas* Canvas, TColor StartColor, TColor EndColor, const TRect& R, TGradientDirection Direction);

// ---- Pictures --------------------------------------------------------------

POLY_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
POLY_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)

// The most pixels a picture may have (134 million): every reader refuses larger ones and the picture
// routines refuse to make larger ones (before allocating).
constexpr qint64 MaxGraphicPixels = qint64(1) << 27;
// Raises EInvalidGraphic naming What when Width x Height is outside 0..MaxGraphicPixels.
void CheckGraphicSize(qint64 Width, qint64 Height, const String& What);

class TStream;

enum TProgressStage { psStarting, psRunning, psEnding };
using TProgressEvent = std::function<void(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow,
                                          const TRect& R, const String& Msg)>;

// A picture of any kind: knows its size, its file format and how to draw itself
// into a rectangle.
class TGraphic : public TPersistent {
public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int Value) = 0;
  virtual void SetHeight(int Value) = 0;
  virtual bool Empty() const { return Width() == 0 || Height() == 0; }
  virtual bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

  // Draws the picture scaled onto R of the canvas.
  virtual void Draw(TCanvas* Canvas, const TRect& R) = 0;
  // Draws Image scaled onto R of the canvas, blended over what is there.
  static void DrawImageOver(TCanvas* Canvas, const TRect& R, const QImage& Image);
  // The pixels as an image, in the picture's own depth (with alpha when the
  // picture has some).
  virtual QImage ToImage() const = 0;

  // Reads the picture from the bytes of its file format; raises EInvalidGraphic.
  virtual void LoadFromBytes(const QByteArray& Data) = 0;
  // The bytes of the picture in its file format.
  virtual QByteArray SaveToBytes() = 0;
  // Reads from the stream's position to its end.
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream);
  // Raises EFOpenError when the file can't be read, EInvalidGraphic (naming the
  // file) when it isn't such a picture.
  void LoadFromFile(const String& FileName);
  // Writes through a temporary file and a rename; raises EFCreateError.
  void SaveToFile(const String& FileName);
  // The picture as stored in a form file's binary data ("Glyph.Data"): the file
  // bytes, with a 32-bit length in front for bitmaps and JPEG pictures.
  virtual void ReadData(const QByteArray& Data) { LoadFromBytes(Data); }
  virtual QByteArray WriteData() { return SaveToBytes(); }
  // The form file's "Glyph.Data = {...}".
  void SetData(const QByteArray& Data) { ReadData(Data); }
  // The usual file extension, without the dot.
  virtual String DefaultExtension() const = 0;
  // A new empty picture of the same kind.
  virtual TGraphic* NewEmpty() const = 0;

  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

protected:
  virtual void Changed();

private:
  bool FTransparent = false;
  bool FModified = false;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };
enum TAlphaFormat { afIgnored, afDefined, afPremultiplied };

class TBitmapCanvas;

// A bitmap in memory. Rows from ScanLine are laid out as the platform's: pf24bit
// is B,G,R per pixel, pf32bit B,G,R,A, pf16bit 5-6-5, pf15bit 5-5-5, pf8bit and
// pf4bit one palette index per byte, pf1bit eight pixels per byte, leftmost in
// the high bit. New pixels are white.
class TBitmap : public TGraphic {
public:
  TBitmap();
  TBitmap(int AWidth, int AHeight);
  ~TBitmap() override;

  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetWidth(int Value) override { SetSize(Value, Height()); }
  void SetHeight(int Value) override { SetSize(Width(), Value); }
  // Keeps the pixels that still fit.
  void SetSize(int AWidth, int AHeight);
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat Value);
  // With afDefined a 32-bit bitmap's fourth byte is its alpha; else it is ignored.
  TAlphaFormat AlphaFormat() const { return FAlphaFormat; }
  void SetAlphaFormat(TAlphaFormat Value);
  bool Monochrome() const { return FPixelFormat == pf1bit; }
  void SetMonochrome(bool Value);

  // The row's pixels; raises EInvalidGraphicOperation for a row outside the bitmap.
  void* ScanLine(int Row);
  TCanvas* Canvas();
  bool HandleAllocated() const { return !FImage.isNull(); }

  // tmAuto takes the colour of the bottom-left pixel; setting a colour makes it tmFixed.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);

  // Takes a copy of another bitmap, or the pixels of any picture.
  void Assign(TPersistent* Source) override;
  void Draw(TCanvas* Canvas, const TRect& R) override;
  QImage ToImage() const override;
  // Reads BMP data (every header version, 1 to 32 bits, RLE).
  void LoadFromBytes(const QByteArray& Data) override;
  // Writes BMP data in the bitmap's pixel format.
  QByteArray SaveToBytes() override;
  void ReadData(const QByteArray& Data) override;
  QByteArray WriteData() override;
  String DefaultExtension() const override { return QStringLiteral("bmp"); }
  TGraphic* NewEmpty() const override { return new TBitmap(); }

  // The pixels (ends any drawing on the canvas first).
  const QImage& Image();
  // Replaces the pixels; the pixel format follows the image's.
  void SetImage(const QImage& Value);
  // Frees what can be made again; nothing to do here.
  void Dormant() {}
  void FreeImage() {}

private:
  friend class TBitmapCanvas;
  QImage* BeginCanvasPaint();
  void EndCanvasPaint();
  QImage* CanvasImage() { return FUsingWork ? &FWork : &FImage; }
  void EndDrawing() const;
  void NewImage(int AWidth, int AHeight);
  void ImageChanged();

  QImage FImage;      // null while the bitmap is empty
  int FWidth = 0;
  int FHeight = 0;
  QImage FWork;       // paintable copy while the canvas paints on a palette or empty bitmap
  bool FUsingWork = false;
  TPixelFormat FPixelFormat = pfDevice;
  TAlphaFormat FAlphaFormat = afIgnored;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
  std::unique_ptr<TBitmapCanvas> FCanvas;
};

// The canvas of a bitmap: paints on the bitmap's pixels on demand.
class TBitmapCanvas : public TCanvas {
public:
  explicit TBitmapCanvas(TBitmap* ABitmap) : FBitmap(ABitmap) {}
  ~TBitmapCanvas() override;
  // Ends painting so that the pixels can be used elsewhere.
  void Release();

protected:
  void CreateHandle() override;
  QImage* PixelImage() override;

private:
  TBitmap* FBitmap;
};

// An icon: a small picture with its own transparency (ICO files, PNG or DIB entries).
class TIcon : public TGraphic {
public:
  TIcon();
  int Width() const override { return FImage.width(); }
  int Height() const override { return FImage.height(); }
  void SetWidth(int Value) override { SetSize(Value, Height()); }
  void SetHeight(int Value) override { SetSize(Width(), Value); }
  void SetSize(int AWidth, int AHeight);
  void Assign(TPersistent* Source) override;
  void Draw(TCanvas* Canvas, const TRect& R) override;
  QImage ToImage() const override { return FImage; }
  // Reads an icon or cursor file; of several images, the largest and deepest.
  void LoadFromBytes(const QByteArray& Data) override;
  // Writes an icon file with one 32-bit image.
  QByteArray SaveToBytes() override;
  String DefaultExtension() const override { return QStringLiteral("ico"); }
  TGraphic* NewEmpty() const override { return new TIcon(); }
  const QImage& Image() const { return FImage; }
  void SetImage(const QImage& Value);

private:
  QImage FImage;
};

// Makes an empty picture of one kind.
using TGraphicFactory = std::function<TGraphic*()>;

// Holds one picture of any kind and chooses the kind by file extension or content.
class TPicture : public TPersistent {
public:
  TPicture();
  ~TPicture() override;

  TGraphic* Graphic() const { return FGraphic; }
  // Takes a copy of Value (nullptr empties the picture).
  void SetGraphic(TGraphic* Value);
  // The picture as a bitmap: a picture of another kind is replaced by an empty bitmap.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* Value) { SetGraphic(Value); }
  // Likewise for icons.
  TIcon* Icon();
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }

  // The kind comes from the extension (bmp, dib, jpg, jpeg, jpe, jfif, png, ico);
  // raises EInvalidGraphic for an unknown one.
  void LoadFromFile(const String& FileName);
  // Writes the picture in its own format.
  void SaveToFile(const String& FileName);
  // The kind comes from the data's signature.
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream);
  void LoadFromBytes(const QByteArray& Data);
  // The picture as stored in a form file's binary data ("Picture.Data"): the class
  // name as a short string, then the graphic's own data. Raises EInvalidGraphic
  // for a kind we don't know.
  void ReadData(const QByteArray& Data);
  QByteArray WriteData() const;
  // The form file's "Picture.Data = {...}".
  void SetData(const QByteArray& Data) { ReadData(Data); }

  void Assign(TPersistent* Source) override;

  // Registers a kind for an extension (without dot, any letter case).
  static void RegisterFileFormat(const String& Extension, const String& Description, TGraphicFactory Factory);
  static void UnregisterFileFormat(const String& Extension);
  // A new empty picture for the extension, or nullptr.
  static TGraphic* CreateGraphicForExtension(const String& Extension);
  // A new empty picture for the data's signature, or nullptr.
  static TGraphic* CreateGraphicForData(const QByteArray& Data);

  TNotifyEvent OnChange;
  TProgressEvent OnProgress;

protected:
  void AssignTo(TPersistent* Dest) override;
  void Changed();

private:
  void Take(TGraphic* NewGraphic);
  TGraphic* FGraphic = nullptr;
};

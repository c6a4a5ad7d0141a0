// The library's picture and drawing toolbox: the named colour table and colour
// texts, canvas helpers (frames, focus frames, gradients, the data bar and the
// status indicator), drawing bitmaps into rectangles, resampling, rotation,
// icons and recolouring, and reading and writing pictures in blob fields,
// streams and files, with the open and save picture dialogs.
#pragma once

#include "VelmCompGlobalCfg.h"  // TvGraphicType, TvStatusBarType
#include "Graphics.h"

class TControl;
class TField;
class TStream;
class TStrings;

// ---- colour table ----------------------------------------------------------------

// Rows of the colour table: the 16 basic colours, 4 extended ones, "Custom...".
constexpr int ColorTableCount = 21;
// The row of "Custom...", a colour of the user's choice.
constexpr int ColorTableCustomRow = 20;

// Clears Strings and adds rows 0-15, then 16-19 with AddExtended and 20 with
// AddCustom, each with its row number as the item's object; returns the count.
int GetColorNames(TStrings* Strings, bool AddExtended = true, bool AddCustom = false, bool UseDisplayName = true);
// The row's colour; clNone from row 21 on.
TColor ColorTableColor(int Row);
// The row's name ("MoneyGreen") or display name ("Money Green"); empty from row 21 on.
String ColorTableName(int Row, bool UseDisplayName = false);
// The first row with exactly that colour value, else -1.
int ColorTableIndexOf(TColor Color);
// The first row whose name or display name is Text (letter case ignored), else -1.
int ColorTableIndexOfName(const String& Text);
// The table name of the colour, else "$" and the 8 hex digits of its RGB value.
String ColorToText(TColor Color, bool UseDisplayName = false);
// A table name, else an integer ("$" for hexadecimal), else clNone.
TColor TextToColor(const String& Text);
// True when the RGB distance of the colours is below (100 - MinSimilarity) percent
// of the largest possible distance.
bool ColorsSimilar(TColor Color1, TColor Color2, int MinSimilarity);

// ---- canvas routines --------------------------------------------------------------

// Turns the font's text by Angle tenths of a degree.
void SetFontAngle(TFont* Font, int Angle);
// Swaps Left and Right when the canvas draws right to left.
void NormalizeRectOrientation(TCanvas* Canvas, TRect& Rect);
// Frames Rect with the brush, in Color unless that is clNone.
void FrameRectColor(TCanvas* Canvas, const TRect& Rect, TColor Color);
void DrawFocusFrame(TCanvas* Canvas, const TRect& Rect);
// Two-colour gradient, left to right unless Vertical.
void GradientFillRect(TCanvas* Canvas, const TRect& Rect, TColor StartColor, TColor EndColor, bool Vertical);
// Shrinks the longer side to the shorter one, keeping the square centred.
void SquareRect(TRect& Rect);
// Draws a bar filled (Value - Min) / (Max - Min) of the rectangle's width (colours
// clNone: $F0CAA6 and white); returns that ratio (0..1).
double DrawDataBar(TCanvas* Canvas, const TRect& Rect, double Value, double Min, double Max,
                   TColor BarColor = clNone, TColor BarColor2 = clNone);
// Draws Count elements, the first Value of them "on" (colours clNone: $C0C0C0 off,
// $808000 on).
void DrawStatusIndicator(TCanvas* Canvas, const TRect& Rect, int Value, int Count, TvStatusBarType IconType,
                         TColor OffColor = clNone, TColor OnColor = clNone);
// Moves Control to Target in 10 steps, repainting it after each step.
void AnimateControlBounds(TControl* Control, const TRect& Target);

// ---- bitmaps and pictures ---------------------------------------------------------

// The picture's graphic as a bitmap (a metafile is drawn at its own size).
void GraphicToBitmap(TBitmap* Bitmap, TPicture* Picture);
void GraphicToBitmap(TBitmap* Bitmap, TGraphic* Graphic);
// Stretched onto Rect, or unstretched: centred when smaller, cropped centrally when
// larger; transparent when the bitmap is. Nothing into a rectangle of 2 pixels or less.
void DrawBitmapInRect(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap, bool Stretch);
void DrawBitmapCentered(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap);
// Centred, or against the left or right side (Margin pixels in) when narrower.
void DrawBitmapAligned(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap, int Margin, TAlignment Alignment);
// The whole bitmap centred on Rect, not clipped to it; Transparent keys out the
// colour of the bottom-left pixel. Non-zero when something was copied.
int DrawBitmapCenteredDC(TCanvas* DC, const TRect& Rect, TBitmap* Bitmap, bool Transparent);
void DrawPictureInRect(TCanvas* Canvas, const TRect& Rect, TPicture* Picture, bool Transparent, bool Stretch);
// The bitmap repeated from Rect's top-left corner over the whole rectangle.
void TileBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap);
void DrawPictureTiled(TCanvas* Canvas, const TRect& Rect, TPicture* Picture, bool Transparent);
// Resamples the bitmap proportionally to fit MaxWidth x MaxHeight (0: no bound),
// growing it only with Enlarge. Raises EInvalidGraphic when the result would hold
// more than MaxGraphicPixels.
void ResizeBitmap(TBitmap* Bitmap, int MaxWidth, int MaxHeight, bool Enlarge);
void ResizePicture(TPicture* Picture, int MaxWidth, int MaxHeight, bool Enlarge);
// Bilinear resampling of Source onto Dest's size; both become 24-bit.
void ResampleBitmap(TBitmap* Source, TBitmap* Dest);
// Turns the picture clockwise by Angle degrees; uncovered corners are white.
void RotateBitmap(TBitmap* Bitmap, double Angle);
void RotatePicture(TPicture* Picture, double Angle);
// A Size x Size icon of the bitmap centred on the button face colour.
void BitmapToIcon(TBitmap* Bitmap, TIcon* Icon, int Size);
// Dest = Source with every OldColor pixel in NewColor (white becomes $DCDCDC).
void RecolorBitmap(TBitmap* Source, TBitmap* Dest, TColor NewColor, TColor OldColor);
bool IsJPEGSupported();
bool IsPNGSupported();
// True for the kinds that are pictures (gtBMP and later).
bool IsPictureGraphicType(TvGraphicType T);

// ---- blob fields, streams, files -------------------------------------------------

// Tries bitmap, JPEG, PNG and metafile in turn; gtNone for a null field, gtError
// (Picture unchanged) when no kind reads the data.
TvGraphicType LoadPictureFromField(TField* Field, TPicture* Picture);
// The same into a bitmap (emptied first; other kinds are converted).
TvGraphicType LoadBitmapFromField(TField* Field, TBitmap* Bitmap);
// Stores the picture in the field as GraphicType (gtNone clears it); raises
// Exception "Bad picture format." for gtError.
void SavePictureToFieldEx(TField* Field, TPicture* Picture, TvGraphicType GraphicType, int Quality);
void SavePictureToField(TField* Field, TPicture* Picture, TvGraphicType GraphicType);
// Writes the picture as GraphicType (gtNone: bitmap); returns the kind written, or
// gtNone after showing the error.
TvGraphicType SavePictureToStreamEx(TPicture* Picture, TStream* Stream, TvGraphicType GraphicType, int Quality);
TvGraphicType SavePictureToStream(TPicture* Picture, TStream* Stream, TvGraphicType GraphicType);
// Writes the file through a temporary file (an existing file stays as it was when
// writing fails) and remembers FileName as the last picture file.
TvGraphicType SavePictureToFile(TPicture* Picture, const String& FileName, TvGraphicType GraphicType);
// Loads a picture file by its extension; gtError when it does not exist or cannot
// be read (with ShowError the reason is shown).
TvGraphicType LoadPictureFile(TPicture* Picture, const String& FileName, bool ShowError);
// ".bmp", ".jpg", ".png", ".emf"; empty for the other kinds.
String GraphicTypeExt(TvGraphicType T);
// The kind by the file's extension (letter case ignored); gtOther for anything else.
TvGraphicType GraphicTypeFromExt(const String& FileName);
// The filter of the picture dialogs, with the "all picture files" entry first when asked.
String GraphicFileFilter(bool WithAllFormats);
// Asks for a picture file and loads it; gtNone when cancelled.
TvGraphicType OpenPictureDlg(TPicture* Picture, const String& InitialDir, TvGraphicType DefaultType);
// Asks for a file name and saves the picture as its extension says; gtNone when cancelled.
TvGraphicType SavePictureDlg(TPicture* Picture, const String& InitialDir, TvGraphicType DefaultType);

// Image lists: numbered pictures of one size, drawn by index.
#pragma once

#include "Graphics.h"

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
enum TImageType { itImage, itMask };
// Colour depth of the images an image list keeps (its pictures are always kept
// with 32 bits and alpha here; the depth is what a stream of it is written in).
enum TColorDepth { cdDeviceDependent, cd4Bit, cd8Bit, cd16Bit, cd24Bit, cd32Bit };

// Images of Width x Height pixels, each with its transparency (from a mask, a mask
// colour, an icon or a 32-bit bitmap's alpha). A bitmap wider than Width adds one
// image per Width pixels.
class TCustomImageList;

// A listener of an image list's changes (several may listen to one list).
class TChangeLink {
public:
  ~TChangeLink();
  TCustomImageList* Sender() const { return FSender; }
  TNotifyEvent OnChange;

private:
  friend class TCustomImageList;
  TCustomImageList* FSender = nullptr;
};

class TCustomImageList : public TComponent {
public:
  explicit TCustomImageList(TComponent* AOwner);
  // The same, with a size.
  TCustomImageList(TComponent* AOwner, int AWidth, int AHeight);

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Changing the size removes every image.
  void SetWidth(int Value) { SetSize(Value, FHeight); }
  void SetHeight(int Value) { SetSize(FWidth, Value); }
  void SetSize(int AWidth, int AHeight);
  int Count() const { return int(FImages.size()); }
  // Whether images keep their transparency (default true).
  bool Masked() const { return FMasked; }
  void SetMasked(bool Value);
  // Background behind transparent pixels when drawing; clNone leaves them out.
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor Value);
  TColor BlendColor() const { return FBlendColor; }
  void SetBlendColor(TColor Value) { FBlendColor = Value; }
  TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
  void SetDrawingStyle(TDrawingStyle Value);
  TImageType ImageType() const { return FImageType; }
  void SetImageType(TImageType Value);
  int AllocBy() const { return FAllocBy; }
  void SetAllocBy(int Value) { FAllocBy = Value; }
  TColorDepth ColorDepth() const { return FColorDepth; }
  void SetColorDepth(TColorDepth Value) { FColorDepth = Value; }

  // The images as the common controls' image-list stream (the "Bitmap" binary
  // data of a form file): a header ("IL", version 0x101, count, size, background
  // colour, flags), a BMP of the images four to a row, and a monochrome mask BMP
  // (white where transparent) when the masked flag is set. Reading replaces size
  // and images; raises EInvalidGraphic naming what is wrong with the data.
  void ReadData(const QByteArray& Data);
  // Written with 32-bit colours (alpha) and a mask.
  QByteArray WriteData() const;
  // The form file's "Bitmap = {...}".
  void SetBitmap(const QByteArray& Data) { ReadData(Data); }

  // Adds Image; Mask (optional) is white where the image is transparent. Returns
  // the index of the first image added.
  int Add(TBitmap* Image, TBitmap* Mask);
  // Adds Image with every pixel of MaskColor transparent (clDefault: the colour
  // of the bitmap's bottom-left pixel).
  int AddMasked(TBitmap* Image, TColor MaskColor);
  int AddIcon(TIcon* Icon);
  // Adds a copy of Value's image Index; returns the new index.
  int AddImage(TCustomImageList* Value, int Index);
  void AddImages(TCustomImageList* Value);
  void Insert(int Index, TBitmap* Image, TBitmap* Mask);
  void InsertMasked(int Index, TBitmap* Image, TColor MaskColor);
  void InsertIcon(int Index, TIcon* Icon);
  void Replace(int Index, TBitmap* Image, TBitmap* Mask);
  void ReplaceMasked(int Index, TBitmap* NewImage, TColor MaskColor);
  void ReplaceIcon(int Index, TIcon* Icon);
  void Delete(int Index);
  void Move(int CurIndex, int NewIndex);
  void Clear();

  // Draws image Index with its top-left at (X, Y); a disabled image is drawn greyed.
  // An index out of range draws nothing.
  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);
  void Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle, TImageType AImageType,
            bool Enabled = true);
  // Image Index onto Image (sized to the list, 32 bits with alpha); false for a
  // wrong index.
  bool GetBitmap(int Index, TBitmap* Image);
  // Image Index as an icon.
  void GetIcon(int Index, TIcon* Icon);
  // The image's pixels (32 bits with alpha); a null image for a wrong index.
  QImage Image(int Index) const;

  void Assign(TPersistent* Source) override;
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  TNotifyEvent OnChange;
  void RegisterChanges(TChangeLink* Value);
  void UnRegisterChanges(TChangeLink* Value);
  ~TCustomImageList() override;

protected:
  virtual void Change();

private:
  std::vector<QImage> Split(const QImage& Source) const;
  QImage FromMask(TBitmap* Image, TBitmap* Mask) const;
  QImage MaskedByColor(TBitmap* Image, TColor MaskColor) const;
  void CheckIndex(int Index, bool AllowEnd = false) const;
  void InsertImages(int Index, const std::vector<QImage>& Images);

  int FWidth = 16;
  int FHeight = 16;
  bool FMasked = true;
  TColor FBkColor = clNone;
  TColor FBlendColor = clNone;
  TDrawingStyle FDrawingStyle = dsNormal;
  TImageType FImageType = itImage;
  int FAllocBy = 4;
  TColorDepth FColorDepth = cdDeviceDependent;
  int FUpdateCount = 0;
  bool FChanged = false;
  std::vector<QImage> FImages;  // ARGB32, FWidth x FHeight each
  std::vector<TChangeLink*> FChangeLinks;
};

class TImageList : public TCustomImageList {
public:
  using TCustomImageList::TCustomImageList;
};

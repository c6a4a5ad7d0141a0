// Image lists.
#include "ImgList.h"

#include <algorithm>

#include "GraphicsDib.h"

#include <QPainter>
#include <QtEndian>

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

// SetSize throws for sizes below 1; the one-argument constructor keeps the 16 x 16 default.
TCustomImageList::TCustomImageList(TComponent* AOwner, int AWidth, int AHeight) : TComponent(AOwner) {
  SetSize(AWidth, AHeight);
}

// The same size is a no-op that keeps the images. Any other size drops every image, since all
// images are stored at the list's size.
void TCustomImageList::SetSize(int AWidth, int AHeight) {
  if (AWidth < 1 || AHeight < 1)
    throw EInvalidOperation(QStringLiteral("Invalid image size %1 x %2").arg(AWidth).arg(AHeight));
  if (AWidth == FWidth && AHeight == FHeight) return;
  FWidth = AWidth;
  FHeight = AHeight;
  FImages.clear();
  Change();
}

void TCustomImageList::SetMasked(bool Value) {
  if (Value == FMasked) return;
  FMasked = Value;
  Change();
}

void TCustomImageList::SetBkColor(TColor Value) {
  if (Value == FBkColor) return;
  FBkColor = Value;
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value) {
  if (Value == FDrawingStyle) return;
  FDrawingStyle = Value;
  Change();
}

void TCustomImageList::SetImageType(TImageType Value) {
  if (Value == FImageType) return;
  FImageType = Value;
  Change();
}

// During BeginUpdate/EndUpdate this only records the change. The link list is copied so a handler
// that registers or unregisters links cannot invalidate the loop. Links are told first, then
// OnChange.
void TCustomImageList::Change() {
  if (FUpdateCount > 0) {
    FChanged = true;
    return;
  }
  FChanged = false;
  for (TChangeLink* L : std::vector<TChangeLink*>(FChangeLinks))
    if (L->OnChange) L->OnChange(this);
  if (OnChange) OnChange(this);
}

TCustomImageList::~TCustomImageList() {
  // Clearing each link's sender stops a link destroyed later from calling back into this freed
  // list.
  for (TChangeLink* L : FChangeLinks) L->FSender = nullptr;
}

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  // Null and duplicate links are ignored. A link belongs to at most one list, so it is first taken
  // off its previous one.
  if (!Value || std::find(FChangeLinks.begin(), FChangeLinks.end(), Value) != FChangeLinks.end()) return;
  if (Value->FSender) Value->FSender->UnRegisterChanges(Value);
  Value->FSender = this;
  FChangeLinks.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  auto It = std::find(FChangeLinks.begin(), FChangeLinks.end(), Value);
  if (It == FChangeLinks.end()) return;
  FChangeLinks.erase(It);
  Value->FSender = nullptr;
}

TChangeLink::~TChangeLink() {
  if (FSender) FSender->UnRegisterChanges(this);
}

void TCustomImageList::EndUpdate() {
  // An unmatched EndUpdate is ignored. Notification fires once at the outermost level and only if
  // something changed: Begin, Begin, Delete, End, End notifies on the last End.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChanged) Change();
}

void TCustomImageList::CheckIndex(int Index, bool AllowEnd) const {
  // AllowEnd admits Index == Count as an insert position: with 3 images, index 3 passes for Insert
  // but throws for Replace.
  if (Index < 0 || Index > Count() || (!AllowEnd && Index == Count()))
    throw EInvalidOperation(QStringLiteral("Invalid image list index %1 (count %2)").arg(Index).arg(Count()));
}

namespace {

// Pixels are compared with their alpha forced opaque, so the key colour matches whatever its
// alpha. A match becomes 0, fully transparent.
void ClearKey(QImage& Img, TColor Key) {
  const TColor K = ColorToRGB(Key);
  const QRgb Rgb = qRgb(GetRValue(K), GetGValue(K), GetBValue(K));
  for (int Y = 0; Y < Img.height(); ++Y) {
    QRgb* Line = reinterpret_cast<QRgb*>(Img.scanLine(Y));
    for (int X = 0; X < Img.width(); ++X)
      if ((Line[X] | 0xFF000000u) == Rgb) Line[X] = 0;
  }
}

}  // namespace

std::vector<QImage> TCustomImageList::Split(const QImage& Source) const {
  std::vector<QImage> Out;
  if (Source.isNull()) return Out;
  // One image per full FWidth columns, at least one. A 40-wide source with width 16 gives 2 images
  // and drops the last 8 columns; a 10-wide source gives one image padded with transparent pixels.
  // Only the top FHeight rows are used.
  const int N = std::max(1, Source.width() / FWidth);
  for (int I = 0; I < N; ++I) {
    QImage Img(FWidth, FHeight, QImage::Format_ARGB32);
    Img.fill(Qt::transparent);
    QPainter P(&Img);
    // Source mode copies the source's alpha as it is instead of blending onto the transparent
    // fill.
    P.setCompositionMode(QPainter::CompositionMode_Source);
    P.drawImage(QPoint(0, 0), Source, QRect(I * FWidth, 0, FWidth, FHeight));
    P.end();
    // An unmasked list forces every pixel opaque, so cleared pixels, stored as 0, turn opaque
    // black.
    if (!FMasked)
      for (int Y = 0; Y < FHeight; ++Y) {
        QRgb* Line = reinterpret_cast<QRgb*>(Img.scanLine(Y));
        for (int X = 0; X < FWidth; ++X) Line[X] |= 0xFF000000u;
      }
    Out.push_back(Img);
  }
  return Out;
}

QImage TCustomImageList::FromMask(TBitmap* Image, TBitmap* Mask) const {
  QImage Img = Image->ToImage().convertToFormat(QImage::Format_ARGB32);
  // Any non-black mask pixel clears the image pixel, over the area the two bitmaps share. Without
  // a mask, only a Transparent bitmap without alpha loses its transparent colour; alpha bitmaps
  // keep their own.
  if (Mask && !Mask->Empty()) {
    const QImage M = Mask->ToImage().convertToFormat(QImage::Format_RGB32);
    for (int Y = 0; Y < std::min(Img.height(), M.height()); ++Y) {
      QRgb* Line = reinterpret_cast<QRgb*>(Img.scanLine(Y));
      const QRgb* MaskLine = reinterpret_cast<const QRgb*>(M.constScanLine(Y));
      for (int X = 0; X < std::min(Img.width(), M.width()); ++X)
        if ((MaskLine[X] & 0xFFFFFF) != 0) Line[X] = 0;
    }
  } else if (Image->Transparent() && !Image->ToImage().hasAlphaChannel()) {
    ClearKey(Img, Image->TransparentColor());
  }
  return Img;
}

QImage TCustomImageList::MaskedByColor(TBitmap* Image, TColor MaskColor) const {
  QImage Img = Image->ToImage().convertToFormat(QImage::Format_ARGB32);
  // The key is cleared even when the bitmap has alpha.
  ClearKey(Img, MaskColor == clDefault ? Image->TransparentColor() : MaskColor);
  return Img;
}

void TCustomImageList::InsertImages(int Index, const std::vector<QImage>& Images) {
  // Callers check Index beforehand. A whole batch gives one notification.
  FImages.insert(FImages.begin() + Index, Images.begin(), Images.end());
  Change();
}

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  // Null or empty input adds nothing and returns -1.
  if (!Image || Image->Empty()) return -1;
  const int Index = Count();
  InsertImages(Index, Split(FromMask(Image, Mask)));
  return Index;
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  if (!Image || Image->Empty()) return -1;
  const int Index = Count();
  InsertImages(Index, Split(MaskedByColor(Image, MaskColor)));
  return Index;
}

int TCustomImageList::AddIcon(TIcon* Icon) {
  if (!Icon || Icon->Empty()) return -1;
  const int Index = Count();
  // Scaled to exactly the list size, ignoring aspect ratio, so an icon always adds one image.
  QImage Img = Icon->Image().scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  InsertImages(Index, {Img.convertToFormat(QImage::Format_ARGB32)});
  return Index;
}

int TCustomImageList::AddImage(TCustomImageList* Value, int Index) {
  if (!Value) return -1;
  // A bad Index into Value throws. A list-sized source image splits into exactly one image.
  Value->CheckIndex(Index);
  const int NewIndex = Count();
  InsertImages(NewIndex, Split(Value->FImages[size_t(Index)]));
  return NewIndex;
}

void TCustomImageList::AddImages(TCustomImageList* Value) {
  // Adding a list to itself is refused: the loop re-reads Value->Count() each pass, and that count
  // would grow with every added image.
  if (!Value || Value == this) return;
  BeginUpdate();
  for (int I = 0; I < Value->Count(); ++I) AddImage(Value, I);
  EndUpdate();
}

void TCustomImageList::Insert(int Index, TBitmap* Image, TBitmap* Mask) {
  // The index is checked before the image, so a bad index throws even for a null bitmap.
  CheckIndex(Index, true);
  if (Image && !Image->Empty()) InsertImages(Index, Split(FromMask(Image, Mask)));
}

void TCustomImageList::InsertMasked(int Index, TBitmap* Image, TColor MaskColor) {
  CheckIndex(Index, true);
  if (Image && !Image->Empty()) InsertImages(Index, Split(MaskedByColor(Image, MaskColor)));
}

void TCustomImageList::InsertIcon(int Index, TIcon* Icon) {
  CheckIndex(Index, true);
  if (!Icon || Icon->Empty()) return;
  const QImage Img = Icon->Image().scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  InsertImages(Index, {Img.convertToFormat(QImage::Format_ARGB32)});
}

void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
  CheckIndex(Index);
  if (!Image || Image->Empty()) return;
  // Only the first tile of a wider bitmap replaces the image.
  FImages[size_t(Index)] = Split(FromMask(Image, Mask)).front();
  Change();
}

void TCustomImageList::ReplaceMasked(int Index, TBitmap* NewImage, TColor MaskColor) {
  CheckIndex(Index);
  if (!NewImage || NewImage->Empty()) return;
  FImages[size_t(Index)] = Split(MaskedByColor(NewImage, MaskColor)).front();
  Change();
}

void TCustomImageList::ReplaceIcon(int Index, TIcon* Icon) {
  CheckIndex(Index);
  if (!Icon || Icon->Empty()) return;
  FImages[size_t(Index)] =
      Icon->Image().scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
  Change();
}

void TCustomImageList::Delete(int Index) {
  CheckIndex(Index);
  FImages.erase(FImages.begin() + Index);
  Change();
}

void TCustomImageList::Move(int CurIndex, int NewIndex) {
  CheckIndex(CurIndex);
  // Both indices must name existing images. Erasing and then inserting at NewIndex leaves the
  // image there: [A, B, C] with Move(0, 2) gives [B, C, A].
  CheckIndex(NewIndex);
  if (CurIndex == NewIndex) return;
  QImage Img = FImages[size_t(CurIndex)];
  FImages.erase(FImages.begin() + CurIndex);
  FImages.insert(FImages.begin() + NewIndex, Img);
  Change();
}

void TCustomImageList::Clear() {
  if (FImages.empty()) return;
  FImages.clear();
  Change();
}

QImage TCustomImageList::Image(int Index) const {
  // An index out of range gives a null image, not an exception.
  if (Index < 0 || Index >= Count()) return QImage();
  return FImages[size_t(Index)];
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle, TImageType AImageType,
                            bool Enabled) {
  if (!Canvas || Index < 0 || Index >= Count()) return;
  // The pixel edits below change only this local image; the stored one stays as it is.
  QImage Img = FImages[size_t(Index)];
  // The mask ignores Enabled and the drawing style. Disabled takes precedence over focus and
  // selected.
  if (AImageType == itMask) {
    // The mask: black where the image shows, white where it is transparent.
    for (int Row = 0; Row < Img.height(); ++Row) {
      QRgb* Line = reinterpret_cast<QRgb*>(Img.scanLine(Row));
      for (int Col = 0; Col < Img.width(); ++Col) Line[Col] = qAlpha(Line[Col]) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
  } else {
    if (!Enabled) {
      // Greyed and lightened, keeping the transparency.
      for (int Row = 0; Row < Img.height(); ++Row) {
        QRgb* Line = reinterpret_cast<QRgb*>(Img.scanLine(Row));
        for (int Col = 0; Col < Img.width(); ++Col) {
          // Black becomes 128 and white becomes 255, so disabled images stay light.
          const int G = 128 + qGray(Line[Col]) / 2;
          Line[Col] = qRgba(G, G, G, qAlpha(Line[Col]));
        }
      }
    } else if (ADrawingStyle == dsFocus || ADrawingStyle == dsSelected) {
      const TColor Blend = ColorToRGB(FBlendColor == clNone || FBlendColor == clDefault ? clHighlight : FBlendColor);
      // A selected image takes half the blend colour and a focused one a quarter. A red of 200
      // mixed with 0 at 25 percent gives 150.
      const int Share = ADrawingStyle == dsSelected ? 50 : 25;
      for (int Row = 0; Row < Img.height(); ++Row) {
        QRgb* Line = reinterpret_cast<QRgb*>(Img.scanLine(Row));
        for (int Col = 0; Col < Img.width(); ++Col) {
          const QRgb C = Line[Col];
          auto Mix = [&](int A, int B) { return (A * (100 - Share) + B * Share) / 100; };
          Line[Col] = qRgba(Mix(qRed(C), GetRValue(Blend)), Mix(qGreen(C), GetGValue(Blend)), Mix(qBlue(C), GetBValue(Blend)), qAlpha(C));
        }
      }
    }
  }
  QPainter* P = Canvas->Painter();
  P->save();
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The background is filled only for plain images, not in transparent style, and only when
  // BkColor is not clNone.
  if (FBkColor != clNone && ADrawingStyle != dsTransparent && AImageType == itImage)
    P->fillRect(QRect(X, Y, FWidth, FHeight), ColorToQColor(FBkColor));
  P->drawImage(X, Y, Img);
  P->restore();
}

bool TCustomImageList::GetBitmap(int Index, TBitmap* Image) {
  // Returns false rather than throwing, unlike GetIcon.
  if (!Image || Index < 0 || Index >= Count()) return false;
  Image->SetImage(FImages[size_t(Index)]);
  return true;
}

void TCustomImageList::GetIcon(int Index, TIcon* Icon) {
  if (!Icon) return;
  CheckIndex(Index);
  Icon->SetImage(FImages[size_t(Index)]);
}

// Settings and images are copied and notified once; change links and OnChange stay with this list.
void TCustomImageList::Assign(TPersistent* Source) {
  if (auto* L = dynamic_cast<TCustomImageList*>(Source)) {
    if (L == this) return;
    FWidth = L->FWidth;
    FHeight = L->FHeight;
    FMasked = L->FMasked;
    FBkColor = L->FBkColor;
    FBlendColor = L->FBlendColor;
    FDrawingStyle = L->FDrawingStyle;
    FImageType = L->FImageType;
    FAllocBy = L->FAllocBy;
    FImages = L->FImages;
    Change();
    return;
  }
  TComponent::Assign(Source);
}

// ---- image-list stream -------------------------------------------------------

namespace {

// Header bytes: "IL" 2, version 2, count 2, capacity 2, AllocBy 2, width 2, height 2, background
// 4, flags 2, four overlay slots 8, making 28.
constexpr int ILHeaderSize = 28;
constexpr int ILTilesPerRow = 4;
constexpr unsigned ILC_MASK = 0x0001;
constexpr quint32 CLR_NONE = 0xFFFFFFFFu;

[[noreturn]] void BadStream(const String& Why) {
  throw EInvalidGraphic(QStringLiteral("Image list data: %1").arg(Why));
}

// The BMP file that starts at Pos; Pos moves past it.
QImage NextBmp(const QByteArray& Data, qsizetype& Pos, const char* What) {
  // Needs a 14-byte BMP file header. Its size field at offset 2 must cover at least that header
  // and fit in what is left, and Pos then moves past the whole file so the mask follows directly.
  if (Data.size() - Pos < 14) BadStream(QStringLiteral("the %1 bitmap is missing").arg(QLatin1String(What)));
  const auto* P = reinterpret_cast<const uchar*>(Data.constData()) + Pos;
  if (P[0] != 'B' || P[1] != 'M') BadStream(QStringLiteral("the %1 bitmap has no bitmap signature").arg(QLatin1String(What)));
  const quint32 Size = qFromLittleEndian<quint32>(P + 2);
  if (Size < 14 || Size > quint32(Data.size() - Pos))
    BadStream(QStringLiteral("the %1 bitmap is cut short").arg(QLatin1String(What)));
  const TDibImage Dib = DecodeBmpFile(Data.mid(Pos, qsizetype(Size)));
  Pos += qsizetype(Size);
  return Dib.Image;
}

}  // namespace

void TCustomImageList::ReadData(const QByteArray& Data) {
  // Everything is validated and built in locals before the list is touched, so any throw leaves
  // the list as it was.
  if (Data.size() < ILHeaderSize) BadStream(QStringLiteral("the header is cut short"));
  const auto* H = reinterpret_cast<const uchar*>(Data.constData());
  if (H[0] != 'I' || H[1] != 'L') BadStream(QStringLiteral("no image list signature"));
  const int Version = qFromLittleEndian<qint16>(H + 2);
  if (Version != 0x101) BadStream(QStringLiteral("version %1 is not supported").arg(Version, 0, 16));
  const int Count = qFromLittleEndian<qint16>(H + 4);
  // Fields are read in the order WriteData writes them.
  const int CX = qFromLittleEndian<qint16>(H + 10), CY = qFromLittleEndian<qint16>(H + 12);
  const quint32 Bk = qFromLittleEndian<quint32>(H + 14);
  const unsigned Flags = qFromLittleEndian<quint16>(H + 18);
  if (Count < 0 || CX < 1 || CY < 1) BadStream(QStringLiteral("%1 images of %2 x %3").arg(Count).arg(CX).arg(CY));
  qsizetype Pos = ILHeaderSize;
  const QImage Colours = NextBmp(Data, Pos, "image").convertToFormat(QImage::Format_ARGB32);
  QImage Mask;
  if (Flags & ILC_MASK) Mask = NextBmp(Data, Pos, "mask");
  // Rows are rounded up: 5 images need 2 rows, a bitmap at least 4 * CX wide and 2 * CY high.
  const int Rows = (Count + ILTilesPerRow - 1) / ILTilesPerRow;
  if (Count > 0 && (Colours.width() < qMin(Count, ILTilesPerRow) * CX || Colours.height() < Rows * CY))
    BadStream(QStringLiteral("a %1 x %2 bitmap cannot hold %3 images of %4 x %5")
                  .arg(Colours.width()).arg(Colours.height()).arg(Count).arg(CX).arg(CY));
  // A mask smaller than the colour bitmap is not used.
  const bool UseMask = !Mask.isNull() && Mask.width() >= Colours.width() && Mask.height() >= Colours.height();
  // 32-bit colours carry their own alpha; without any, the mask decides.
  bool HasAlpha = false;
  for (int Y = 0; Y < Colours.height() && !HasAlpha; ++Y) {
    const QRgb* Row = reinterpret_cast<const QRgb*>(Colours.constScanLine(Y));
    for (int X = 0; X < Colours.width(); ++X)
      if (qAlpha(Row[X]) != 255) {
        HasAlpha = true;
        break;
      }
  }
  std::vector<QImage> Images;
  for (int I = 0; I < Count; ++I) {
    const int X0 = (I % ILTilesPerRow) * CX, Y0 = (I / ILTilesPerRow) * CY;
    QImage Img = Colours.copy(X0, Y0, CX, CY);
    if (!HasAlpha && UseMask)
      for (int Y = 0; Y < CY; ++Y) {
        QRgb* Row = reinterpret_cast<QRgb*>(Img.scanLine(Y));
        for (int X = 0; X < CX; ++X)
          if (qGray(Mask.pixel(X0 + X, Y0 + Y)) > 127) Row[X] = 0;
      }
    Images.push_back(Img);
  }
  // FChanged with the update pair gives exactly one notification, deferred if an outer update is
  // open.
  BeginUpdate();
  FImages.clear();
  FWidth = CX;
  FHeight = CY;
  // Any value other than CLR_NONE keeps only its low 24 bits.
  FBkColor = Bk == CLR_NONE ? clNone : TColor(Bk & 0xFFFFFF);
  FImages = std::move(Images);
  FChanged = true;
  EndUpdate();
}

QByteArray TCustomImageList::WriteData() const {
  const int N = Count();
  // At least one row, so an empty list still writes a 4 x 1 tile bitmap.
  const int Rows = std::max(1, (N + ILTilesPerRow - 1) / ILTilesPerRow);
  QImage Colours(FWidth * ILTilesPerRow, FHeight * Rows, QImage::Format_ARGB32);
  Colours.fill(0);
  QImage Mask(Colours.size(), QImage::Format_Mono);
  Mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  // The mask starts white (transparent) everywhere; any pixel with nonzero alpha turns black.
  Mask.fill(1);
  for (int I = 0; I < N; ++I) {
    const int X0 = (I % ILTilesPerRow) * FWidth, Y0 = (I / ILTilesPerRow) * FHeight;
    const QImage Img = FImages[size_t(I)].convertToFormat(QImage::Format_ARGB32);
    for (int Y = 0; Y < FHeight; ++Y) {
      const QRgb* Src = reinterpret_cast<const QRgb*>(Img.constScanLine(Y));
      QRgb* Dst = reinterpret_cast<QRgb*>(Colours.scanLine(Y0 + Y)) + X0;
      for (int X = 0; X < FWidth; ++X) {
        Dst[X] = Src[X];
        if (qAlpha(Src[X]) != 0) Mask.setPixel(X0 + X, Y0 + Y, 0);
      }
    }
  }
  QByteArray B;
  B.append("IL");
  PutLE16(B, 0x101);
  PutLE16(B, N);
  // Capacity is whole rows of tiles: 5 images write 8.
  PutLE16(B, Rows * ILTilesPerRow);  // room for
  PutLE16(B, FAllocBy);
  PutLE16(B, FWidth);
  PutLE16(B, FHeight);
  PutLE32(B, FBkColor == clNone ? CLR_NONE : quint32(ColorToRGB(FBkColor)));
  // ILC_MASK is set so ReadData reads the mask that follows the colours.
  PutLE16(B, 0x20 | int(ILC_MASK));  // 32-bit colours, masked
  for (int I = 0; I < 4; ++I) PutLE16(B, 0xFFFF);  // no overlay images
  B.append(EncodeBmpFile(Colours, pf32bit, afDefined));
  B.append(EncodeBmpFile(Mask, pf1bit, afIgnored));
  return B;
}

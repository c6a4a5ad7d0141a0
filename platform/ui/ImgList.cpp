// Image lists.
#include "ImgList.h"

#include <QPainter>

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::TCustomImageList(TComponent* AOwner, int AWidth, int AHeight) : TComponent(AOwner) {
  SetSize(AWidth, AHeight);
}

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

void TCustomImageList::Change() {
  if (FUpdateCount > 0) {
    FChanged = true;
    return;
  }
  FChanged = false;
  if (OnChange) OnChange(this);
}

void TCustomImageList::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChanged) Change();
}

void TCustomImageList::CheckIndex(int Index, bool AllowEnd) const {
  if (Index < 0 || Index > Count() || (!AllowEnd && Index == Count()))
    throw EInvalidOperation(QStringLiteral("Invalid image list index %1 (count %2)").arg(Index).arg(Count()));
}

namespace {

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
  const int N = std::max(1, Source.width() / FWidth);
  for (int I = 0; I < N; ++I) {
    QImage Img(FWidth, FHeight, QImage::Format_ARGB32);
    Img.fill(Qt::transparent);
    QPainter P(&Img);
    P.setCompositionMode(QPainter::CompositionMode_Source);
    P.drawImage(QPoint(0, 0), Source, QRect(I * FWidth, 0, FWidth, FHeight));
    P.end();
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
  ClearKey(Img, MaskColor == clDefault ? Image->TransparentColor() : MaskColor);
  return Img;
}

void TCustomImageList::InsertImages(int Index, const std::vector<QImage>& Images) {
  FImages.insert(FImages.begin() + Index, Images.begin(), Images.end());
  Change();
}

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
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
  QImage Img = Icon->Image().scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  InsertImages(Index, {Img.convertToFormat(QImage::Format_ARGB32)});
  return Index;
}

int TCustomImageList::AddImage(TCustomImageList* Value, int Index) {
  if (!Value) return -1;
  Value->CheckIndex(Index);
  const int NewIndex = Count();
  InsertImages(NewIndex, Split(Value->FImages[size_t(Index)]));
  return NewIndex;
}

void TCustomImageList::AddImages(TCustomImageList* Value) {
  if (!Value || Value == this) return;
  BeginUpdate();
  for (int I = 0; I < Value->Count(); ++I) AddImage(Value, I);
  EndUpdate();
}

void TCustomImageList::Insert(int Index, TBitmap* Image, TBitmap* Mask) {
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
  if (Index < 0 || Index >= Count()) return QImage();
  return FImages[size_t(Index)];
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, FDrawingStyle, FImageType, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle, TImageType AImageType,
                            bool Enabled) {
  if (!Canvas || Index < 0 || Index >= Count()) return;
  QImage Img = FImages[size_t(Index)];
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
          const int G = 128 + qGray(Line[Col]) / 2;
          Line[Col] = qRgba(G, G, G, qAlpha(Line[Col]));
        }
      }
    } else if (ADrawingStyle == dsFocus || ADrawingStyle == dsSelected) {
      const TColor Blend = ColorToRGB(FBlendColor == clNone || FBlendColor == clDefault ? clHighlight : FBlendColor);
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
  if (FBkColor != clNone && ADrawingStyle != dsTransparent && AImageType == itImage)
    P->fillRect(QRect(X, Y, FWidth, FHeight), ColorToQColor(FBkColor));
  P->drawImage(X, Y, Img);
  P->restore();
}

bool TCustomImageList::GetBitmap(int Index, TBitmap* Image) {
  if (!Image || Index < 0 || Index >= Count()) return false;
  Image->SetImage(FImages[size_t(Index)]);
  return true;
}

void TCustomImageList::GetIcon(int Index, TIcon* Icon) {
  if (!Icon) return;
  CheckIndex(Index);
  Icon->SetImage(FImages[size_t(Index)]);
}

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

// PNG pictures through libpng.
#pragma once

#include "Graphics.h"

// A PNG picture, kept as 32-bit pixels (with alpha when the file has transparency).
class TPngImage : public TGraphic {
public:
  TPngImage();
  TPngImage(int AWidth, int AHeight);

  int Width() const override { return FImage.width(); }
  int Height() const override { return FImage.height(); }
  void SetWidth(int Value) override { SetSize(Value, Height()); }
  void SetHeight(int Value) override { SetSize(Width(), Value); }
  void SetSize(int AWidth, int AHeight);
  // True when the pixels carry alpha.
  bool Transparent() const override { return FImage.hasAlphaChannel(); }
  void SetTransparent(bool Value) override;
  // zlib level 0..9 used when writing (default 7).
  int CompressionLevel() const { return FCompressionLevel; }
  void SetCompressionLevel(int Value);

  void Assign(TPersistent* Source) override;
  void Draw(TCanvas* Canvas, const TRect& R) override;
  QImage ToImage() const override { return FImage; }
  void LoadFromBytes(const QByteArray& Data) override;
  QByteArray SaveToBytes() override;
  String DefaultExtension() const override { return QStringLiteral("png"); }
  TGraphic* NewEmpty() const override { return new TPngImage(); }

  const QImage& Image() const { return FImage; }
  void SetImage(const QImage& Value);

private:
  QImage FImage;
  int FCompressionLevel = 7;
};

// Decodes PNG data into a 32-bit image (ARGB32 when it has transparency, else
// RGB32); raises EInvalidGraphic.
QImage DecodePng(const QByteArray& Data);
// Writes an image as 8-bit RGB or RGBA PNG data.
QByteArray EncodePng(const QImage& Image, int CompressionLevel = 7);

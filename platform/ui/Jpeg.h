// JPEG pictures through libjpeg.
#pragma once

#include "Graphics.h"

// A JPEG picture. It keeps the compressed data it was loaded with and writes that
// back unchanged; a picture assigned from pixels is compressed on demand (or by
// Compress) with CompressionQuality.
class TJPEGImage : public TGraphic {
public:
  TJPEGImage();
  ~TJPEGImage() override;

  int Width() const override;
  int Height() const override;
  // A JPEG picture's size comes from its pixels; setting it is refused.
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;
  bool Empty() const override;

  // 1..100 (default 90); used by the next compression.
  int CompressionQuality() const { return FQuality; }
  void SetCompressionQuality(int Value);
  // Decodes to, and compresses as, grey levels.
  bool Grayscale() const { return FGrayscale; }
  void SetGrayscale(bool Value);
  bool ProgressiveEncoding() const { return FProgressive; }
  void SetProgressiveEncoding(bool Value) { FProgressive = Value; }

  // Compresses the pixels again with the current settings.
  void Compress();
  // Makes sure the pixels are decoded / the compressed data exists.
  void DIBNeeded();
  void JPEGNeeded();

  void Assign(TPersistent* Source) override;
  void Draw(TCanvas* Canvas, const TRect& R) override;
  QImage ToImage() const override;
  void LoadFromBytes(const QByteArray& Data) override;
  QByteArray SaveToBytes() override;
  void ReadData(const QByteArray& Data) override;
  QByteArray WriteData() override;
  String DefaultExtension() const override { return QStringLiteral("jpg"); }
  TGraphic* NewEmpty() const override { return new TJPEGImage(); }

  // The decoded pixels as a 24-bit bitmap (owned by the picture).
  TBitmap* Bitmap();

private:
  void Decode() const;

  QByteArray FData;                     // compressed, empty when only pixels exist
  mutable std::unique_ptr<TBitmap> FBitmap;  // decoded pixels, made on demand
  int FQuality = 90;
  bool FGrayscale = false;
  bool FProgressive = false;
  int FWidth = 0;
  int FHeight = 0;
};

// Decodes JPEG data into a 24-bit (or, for grey pictures, 8-bit grey) image;
// raises EInvalidGraphic.
QImage DecodeJpeg(const QByteArray& Data, bool Grayscale = false);
// Compresses an image; Quality 1..100.
QByteArray EncodeJpeg(const QImage& Image, int Quality, bool Grayscale = false, bool Progressive = false);

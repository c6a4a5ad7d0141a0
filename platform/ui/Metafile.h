// Enhanced metafiles (EMF) and GIF pictures.
#pragma once

#include "Graphics.h"

// An enhanced metafile. The header gives its size (its frame, in hundredths of a
// millimetre, at 96 dots per inch); the bytes are written back as they were read.
// Drawing converts the records to SVG (libemf2svg) and renders that (Qt SVG);
// only data that passed the header check reaches the converter.
class TMetafile : public TGraphic {
public:
  TMetafile();
  ~TMetafile() override;

  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  // The size the metafile is drawn at by Draw(X, Y).
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;
  bool Empty() const override { return FData.isEmpty(); }
  // The frame's size in hundredths of a millimetre.
  int MMWidth() const { return FMMWidth; }
  int MMHeight() const { return FMMHeight; }
  bool Enhanced() const { return true; }

  void Assign(TPersistent* Source) override;
  void Draw(TCanvas* Canvas, const TRect& R) override;
  // Rendered at Width x Height on a transparent background.
  QImage ToImage() const override;
  // Raises EInvalidGraphic unless the data is an enhanced metafile.
  void LoadFromBytes(const QByteArray& Data) override;
  QByteArray SaveToBytes() override { return FData; }
  String DefaultExtension() const override { return QStringLiteral("emf"); }
  TGraphic* NewEmpty() const override { return new TMetafile(); }

  // True when Data starts with an enhanced metafile's header record.
  static bool IsMetafileData(const QByteArray& Data);

private:
  const QByteArray& Svg() const;

  QByteArray FData;
  mutable QByteArray FSvg;  // the records as SVG, made on first drawing
  int FWidth = 0;
  int FHeight = 0;
  int FMMWidth = 0;
  int FMMHeight = 0;
};

// A GIF picture read through Qt's image plugin (its first frame). Qt writes no
// GIF: the bytes it was read from are written back; a GIF made from pixels can't
// be saved (EInvalidGraphicOperation).
class TGIFImage : public TGraphic {
public:
  TGIFImage();
  int Width() const override { return FImage.width(); }
  int Height() const override { return FImage.height(); }
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;
  bool Transparent() const override { return FImage.hasAlphaChannel(); }

  void Assign(TPersistent* Source) override;
  void Draw(TCanvas* Canvas, const TRect& R) override;
  QImage ToImage() const override { return FImage; }
  void LoadFromBytes(const QByteArray& Data) override;
  QByteArray SaveToBytes() override;
  String DefaultExtension() const override { return QStringLiteral("gif"); }
  TGraphic* NewEmpty() const override { return new TGIFImage(); }

private:
  QImage FImage;
  QByteArray FData;
};

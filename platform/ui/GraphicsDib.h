// Reading and writing device-independent bitmaps (BMP files and icon entries).
#pragma once

#include "Graphics.h"

#include <QtEndian>

struct TDibImage {
  QImage Image;
  TPixelFormat PixelFormat = pf24bit;
  TAlphaFormat AlphaFormat = afIgnored;
};

// Appends V as a 16- or 32-bit little-endian field, as the binary graphic
// formats (bitmaps, icons, image lists) store their numbers.
inline void PutLE16(QByteArray& B, quint16 V) {
  char D[2];
  qToLittleEndian(V, D);
  B.append(D, 2);
}
inline void PutLE32(QByteArray& B, quint32 V) {
  char D[4];
  qToLittleEndian(V, D);
  B.append(D, 4);
}

// The Qt image format a bitmap of this pixel format keeps its pixels in.
QImage::Format ImageFormatFor(TPixelFormat Format, TAlphaFormat Alpha);
// The pixel format matching an image's format.
TPixelFormat PixelFormatOf(const QImage& Image);

// Decodes a whole BMP file; raises EInvalidGraphic with Error's text on bad data.
TDibImage DecodeBmpFile(const QByteArray& Data);
// Decodes the info header and pixels of an icon entry (double height with an AND
// mask below the colours) into a 32-bit image with alpha.
QImage DecodeIconDib(const uchar* Data, qsizetype Size);
// A BMP file of the image in the given pixel format.
QByteArray EncodeBmpFile(const QImage& Image, TPixelFormat Format, TAlphaFormat Alpha);
// An icon entry (info header, 32-bit colours, AND mask) of a 32-bit image.
QByteArray EncodeIconDib(const QImage& Image);

// Pictures the report tests put into fields and files.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

// A W x H picture of one colour, encoded as Format ("PNG", "JPG", "BMP").
inline QByteArray ReportImageBytes(const char* Format, int W, int H, Qt::GlobalColor Color = Qt::red) {
  QImage Img(W, H, QImage::Format_RGB32);
  Img.fill(Color);
  QByteArray B;
  QBuffer Buf(&B);
  Buf.open(QIODevice::WriteOnly);
  Img.save(&Buf, Format);
  return B;
}

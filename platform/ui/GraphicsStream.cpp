// Pictures read from and written to streams.
#include "Graphics.h"
#include "GraphicsDib.h"
#include "Jpeg.h"
#include "PngImage.h"

#include <QtEndian>

// Reads from the stream's current position to its end and decodes all of it as one image.
void TGraphic::LoadFromStream(TStream* Stream) { LoadFromBytes(Stream->ReadAll()); }

void TGraphic::SaveToStream(TStream* Stream) {
  const QByteArray Data = SaveToBytes();
  Stream->WriteBuffer(Data.constData(), Data.size());
}

void TPicture::LoadFromStream(TStream* Stream) { LoadFromBytes(Stream->ReadAll()); }

// An empty picture writes no bytes at all.
void TPicture::SaveToStream(TStream* Stream) {
  if (FGraphic) FGraphic->SaveToStream(Stream);
}

// ---- Form-file data ---------------------------------------------------------

namespace {

// Data with a 32-bit little-endian length in front.
QByteArray SizedPart(const QByteArray& Data, const char* Kind) {
  // Empty data passes through as empty. Otherwise the first four bytes give the payload length,
  // and any bytes after the payload are ignored. Example: 03 00 00 00 'a' 'b' 'c' 'd' yields
  // "abc".
  if (Data.isEmpty()) return Data;
  if (Data.size() < 4) throw EInvalidGraphic(QStringLiteral("%1 data is cut short").arg(QLatin1String(Kind)));
  const quint32 Size = qFromLittleEndian<quint32>(Data.constData());
  // Data.size() is known to be at least 4 here, so the subtraction cannot wrap before the cast.
  if (Size > quint32(Data.size() - 4))
    throw EInvalidGraphic(QStringLiteral("%1 data is cut short (%2 of %3 bytes)").arg(QLatin1String(Kind)).arg(Data.size() - 4).arg(Size));
  return Data.mid(4, qsizetype(Size));
}

// The inverse of SizedPart: a 32-bit little-endian length, then the bytes.
QByteArray WithSize(const QByteArray& Data) {
  QByteArray Out;
  PutLE32(Out, quint32(Data.size()));
  return Out + Data;
}

}  // namespace

void TBitmap::ReadData(const QByteArray& Data) { LoadFromBytes(SizedPart(Data, "Bitmap")); }
QByteArray TBitmap::WriteData() { return WithSize(SaveToBytes()); }
void TJPEGImage::ReadData(const QByteArray& Data) { LoadFromBytes(SizedPart(Data, "JPEG")); }
QByteArray TJPEGImage::WriteData() { return WithSize(SaveToBytes()); }

// Layout: one length byte, that many Latin-1 bytes of class name, then the graphic's own data. A
// zero length byte, or no data at all, means no picture. Names compare case-insensitively, and
// both PNG names make a TPngImage. Any other name throws and leaves the picture unchanged.
void TPicture::ReadData(const QByteArray& Data) {
  if (Data.isEmpty()) {
    Take(nullptr);
    return;
  }
  const int NameLength = uchar(Data[0]);
  if (Data.size() < 1 + NameLength) throw EInvalidGraphic(QStringLiteral("Picture data is cut short"));
  const String Kind = QString::fromLatin1(Data.mid(1, NameLength));
  if (Kind.isEmpty()) {
    Take(nullptr);
    return;
  }
  std::unique_ptr<TGraphic> G;
  if (Kind.compare(QLatin1String("TBitmap"), Qt::CaseInsensitive) == 0) G = std::make_unique<TBitmap>();
  else if (Kind.compare(QLatin1String("TJPEGImage"), Qt::CaseInsensitive) == 0) G = std::make_unique<TJPEGImage>();
  else if (Kind.compare(QLatin1String("TPngImage"), Qt::CaseInsensitive) == 0 ||
           Kind.compare(QLatin1String("TPNGObject"), Qt::CaseInsensitive) == 0) G = std::make_unique<TPngImage>();
  else if (Kind.compare(QLatin1String("TIcon"), Qt::CaseInsensitive) == 0) G = std::make_unique<TIcon>();
  else throw EInvalidGraphic(QStringLiteral("Picture data of an unsupported kind: %1").arg(Kind));
  // Only the bytes after the name reach the graphic. It applies its own framing; the bitmap and
  // JPEG readers, for example, strip a length prefix.
  G->ReadData(Data.mid(1 + NameLength));
  Take(G.release());
}

// Mirrors ReadData: a single zero byte stands for no picture. Only a class name that ReadData
// knows can be read back; any other name throws on load.
QByteArray TPicture::WriteData() const {
  if (!FGraphic) return QByteArray(1, char(0));
  const QByteArray Name = FGraphic->ClassName().toLatin1();
  return QByteArray(1, char(Name.size())) + Name + FGraphic->WriteData();
}

// Enhanced metafiles through libemf2svg and Qt SVG; GIF pictures through Qt's
// image plugin.
#include "Metafile.h"

#include "CNumberLocale.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <cstdlib>
#include <cstring>

#include <emf2svg.h>

namespace {

constexpr quint32 EMR_HEADER = 1;
constexpr quint32 EMR_EOF = 14;
constexpr quint32 ENHMETA_SIGNATURE = 0x464D4520;  // " EMF"
constexpr int EmfHeaderSize = 88;                  // the header record without its extensions

// Hundredths of a millimetre at 96 dots per inch.
int HiMetricToPixels(qint64 V) { return int((V * 96 + 1270) / 2540); }

}  // namespace

// ---- TMetafile -------------------------------------------------------------------

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

bool TMetafile::IsMetafileData(const QByteArray& Data) {
  return Data.size() >= EmfHeaderSize && qFromLittleEndian<quint32>(Data.constData()) == EMR_HEADER &&
         qFromLittleEndian<quint32>(Data.constData() + 40) == ENHMETA_SIGNATURE;
}

void TMetafile::LoadFromBytes(const QByteArray& Data) {
  if (Data.isEmpty()) {
    Assign(nullptr);
    return;
  }
  if (!IsMetafileData(Data)) throw EInvalidGraphic(QStringLiteral("Not an enhanced metafile"));
  const char* const D = Data.constData();
  const qint64 HeaderSize = qFromLittleEndian<quint32>(D + 4);
  const qint64 Bytes = qFromLittleEndian<quint32>(D + 48);
  if (HeaderSize < EmfHeaderSize || HeaderSize > Data.size())
    throw EInvalidGraphic(QStringLiteral("Enhanced metafile: the header record has a wrong size (%1)").arg(HeaderSize));
  if (Bytes > Data.size())
    throw EInvalidGraphic(QStringLiteral("Enhanced metafile is cut short (%1 of %2 bytes)").arg(Data.size()).arg(Bytes));
  if (Bytes < HeaderSize) throw EInvalidGraphic(QStringLiteral("Enhanced metafile: wrong length (%1 bytes)").arg(Bytes));
  // The records must tile the data and end with EMR_EOF.
  qint64 At = 0;
  quint32 Last = 0;
  while (At < Bytes) {
    if (Bytes - At < 8) throw EInvalidGraphic(QStringLiteral("Enhanced metafile: a record at byte %1 is cut short").arg(At));
    const quint32 Type = qFromLittleEndian<quint32>(D + At);
    const qint64 Size = qFromLittleEndian<quint32>(D + At + 4);
    if (Size < 8 || Size % 4 != 0 || Size > Bytes - At || Type == 0 || Type > 122)
      throw EInvalidGraphic(QStringLiteral("Enhanced metafile: the record at byte %1 is damaged").arg(At));
    if (At > 0 && Type == EMR_HEADER) throw EInvalidGraphic(QStringLiteral("Enhanced metafile: a second header at byte %1").arg(At));
    Last = Type;
    At += Size;
  }
  if (Last != EMR_EOF) throw EInvalidGraphic(QStringLiteral("Enhanced metafile: no end record"));
  // Frame: left, top, right, bottom in hundredths of a millimetre, both edges included.
  const qint64 MMW = qint64(qFromLittleEndian<qint32>(D + 32)) - qFromLittleEndian<qint32>(D + 24);
  const qint64 MMH = qint64(qFromLittleEndian<qint32>(D + 36)) - qFromLittleEndian<qint32>(D + 28);
  if (MMW <= 0 || MMH <= 0 || MMW > 1000000 || MMH > 1000000)
    throw EInvalidGraphic(QStringLiteral("Enhanced metafile: the frame size %1 x %2 is out of range").arg(MMW).arg(MMH));
  const int W = std::max(1, HiMetricToPixels(MMW));
  const int H = std::max(1, HiMetricToPixels(MMH));
  CheckGraphicSize(W, H, QStringLiteral("Enhanced metafile"));
  FData = Data.left(qsizetype(Bytes));
  FSvg.clear();
  FMMWidth = int(MMW);
  FMMHeight = int(MMH);
  FWidth = W;
  FHeight = H;
  Changed();
}

void TMetafile::SetWidth(int Value) {
  if (Value == FWidth || FData.isEmpty()) return;
  CheckGraphicSize(Value, FHeight, QStringLiteral("Enhanced metafile"));
  FWidth = std::max(0, Value);
  Changed();
}

void TMetafile::SetHeight(int Value) {
  if (Value == FHeight || FData.isEmpty()) return;
  CheckGraphicSize(FWidth, Value, QStringLiteral("Enhanced metafile"));
  FHeight = std::max(0, Value);
  Changed();
}

void TMetafile::Assign(TPersistent* Source) {
  if (!Source) {
    FData.clear();
    FSvg.clear();
    FWidth = FHeight = FMMWidth = FMMHeight = 0;
    Changed();
    return;
  }
  if (auto* M = dynamic_cast<TMetafile*>(Source)) {
    if (M == this) return;
    FData = M->FData;
    FSvg = M->FSvg;
    FWidth = M->FWidth;
    FHeight = M->FHeight;
    FMMWidth = M->FMMWidth;
    FMMHeight = M->FMMHeight;
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

const QByteArray& TMetafile::Svg() const {
  if (FSvg.isEmpty() && !FData.isEmpty()) {
    QByteArray Copy = FData;  // the converter takes a non-const buffer
    char* Out = nullptr;
    size_t OutLength = 0;
    generatorOptions Options{};
    // No prefix: with one, the converter closes some elements without it.
    Options.nameSpace = const_cast<char*>("");
    Options.svgDelimiter = true;
    Options.imgWidth = FWidth;
    Options.imgHeight = FHeight;
    int Ok = 0;
    {
      const TCNumberLocale CNumbers;  // the converter prints the SVG's numbers with printf
      Ok = emf2svg(Copy.data(), size_t(Copy.size()), &Out, &OutLength, &Options);
    }
    if (Out) {
      if (Ok) FSvg = QByteArray(Out, qsizetype(OutLength));
      std::free(Out);
    }
  }
  return FSvg;
}

void TMetafile::Draw(TCanvas* Canvas, const TRect& R) {
  if (Empty() || R.IsEmpty()) return;
  QSvgRenderer Renderer(Svg());
  if (!Renderer.isValid()) return;
  Renderer.render(Canvas->Painter(), QRectF(R.ToQRect()));
}

QImage TMetafile::ToImage() const {
  if (Empty() || FWidth <= 0 || FHeight <= 0) return QImage();
  QImage Img(FWidth, FHeight, QImage::Format_ARGB32_Premultiplied);
  if (Img.isNull()) throw EInvalidGraphicOperation(QStringLiteral("Out of memory for a picture of %1 x %2").arg(FWidth).arg(FHeight));
  Img.fill(Qt::transparent);
  QSvgRenderer Renderer(Svg());
  if (Renderer.isValid()) {
    QPainter P(&Img);
    Renderer.render(&P, QRectF(0, 0, FWidth, FHeight));
  }
  return Img.convertToFormat(QImage::Format_ARGB32);
}

// ---- TGIFImage -------------------------------------------------------------------

namespace {

// The pixels a GIF of so many bytes may have. Its codes stand for at most 4096
// pixels each (the longest string of the code table) and take 12 bits once the
// table is full; a frame may be smaller than the screen, the rest showing the
// background, so a small file may still have a screen of up to a million pixels.
constexpr qint64 GifPixelsPerByte = 4096 * 8 / 12;
constexpr qint64 GifPixelsOfAnyFile = qint64(1) << 20;

// Reads the logical screen and the first frame's place before Qt's reader
// decodes anything: it makes a picture of the screen's size (larger still when
// the frame lies outside the screen), however little data follows. What is
// cut short or damaged after the screen is left to the reader's own errors.
void CheckGifLayout(const QByteArray& Data) {
  const auto* P = reinterpret_cast<const uchar*>(Data.constData());
  const qsizetype N = Data.size();
  if (N < 13) throw EInvalidGraphic(QStringLiteral("GIF picture: the header is cut short"));
  const int W = qFromLittleEndian<quint16>(P + 6), H = qFromLittleEndian<quint16>(P + 8);
  if (W == 0 || H == 0) throw EInvalidGraphic(QStringLiteral("GIF picture: no picture size"));
  if (qint64(W) * H > GifPixelsOfAnyFile + N * GifPixelsPerByte)
    throw EInvalidGraphic(
        QStringLiteral("GIF picture: the size %1 x %2 is out of proportion to its %3 bytes").arg(W).arg(H).arg(N));
  qsizetype At = 13;
  if (P[10] & 0x80) At += 3 * (qsizetype(2) << (P[10] & 7));  // the global colour table
  while (At < N && P[At] == 0x21) {
    // An extension: its label, then blocks of data up to an empty one.
    At += 2;
    while (At < N && P[At] != 0) At += P[At] + 1;
    ++At;
  }
  if (At + 9 > N || P[At] != 0x2C) return;
  const int Left = qFromLittleEndian<quint16>(P + At + 1), Top = qFromLittleEndian<quint16>(P + At + 3);
  const int FW = qFromLittleEndian<quint16>(P + At + 5), FH = qFromLittleEndian<quint16>(P + At + 7);
  if (Left + FW > W || Top + FH > H)
    throw EInvalidGraphic(QStringLiteral("GIF picture: its first frame (%1 x %2 at %3, %4) lies outside its %5 x %6 screen")
                              .arg(FW)
                              .arg(FH)
                              .arg(Left)
                              .arg(Top)
                              .arg(W)
                              .arg(H));
}

}  // namespace

TGIFImage::TGIFImage() = default;

void TGIFImage::SetWidth(int Value) {
  if (Value != Width()) throw EInvalidGraphicOperation(QStringLiteral("The size of a GIF picture cannot be changed"));
}

void TGIFImage::SetHeight(int Value) {
  if (Value != Height()) throw EInvalidGraphicOperation(QStringLiteral("The size of a GIF picture cannot be changed"));
}

void TGIFImage::Assign(TPersistent* Source) {
  if (!Source) {
    FImage = QImage();
    FData.clear();
    Changed();
    return;
  }
  if (auto* G = dynamic_cast<TGIFImage*>(Source)) {
    if (G == this) return;
    FImage = G->FImage;
    FData = G->FData;
    Changed();
    return;
  }
  TGraphic::Assign(Source);
}

void TGIFImage::Draw(TCanvas* Canvas, const TRect& R) {
  if (Empty() || R.IsEmpty()) return;
  DrawImageOver(Canvas, R, FImage);
}

void TGIFImage::LoadFromBytes(const QByteArray& Data) {
  if (Data.isEmpty()) {
    Assign(nullptr);
    return;
  }
  if (!Data.startsWith("GIF87a") && !Data.startsWith("GIF89a")) throw EInvalidGraphic(QStringLiteral("Not a GIF picture"));
  CheckGifLayout(Data);
  QBuffer Buffer;
  Buffer.setData(Data);
  Buffer.open(QIODevice::ReadOnly);
  QImageReader Reader(&Buffer, "gif");
  const QSize Size = Reader.size();
  if (!Size.isValid() || Size.isEmpty()) throw EInvalidGraphic(QStringLiteral("GIF picture: no picture size"));
  CheckGraphicSize(Size.width(), Size.height(), QStringLiteral("GIF picture"));
  QImage Img;
  if (!Reader.read(&Img) || Img.isNull())
    throw EInvalidGraphic(QStringLiteral("GIF picture: %1").arg(Reader.errorString()));
  FImage = Img.hasAlphaChannel() ? Img.convertToFormat(QImage::Format_ARGB32) : Img.convertToFormat(QImage::Format_RGB32);
  FData = Data;
  Changed();
}

QByteArray TGIFImage::SaveToBytes() {
  if (FImage.isNull()) return QByteArray();
  if (FData.isEmpty()) throw EInvalidGraphicOperation(QStringLiteral("GIF pictures cannot be written"));
  return FData;
}

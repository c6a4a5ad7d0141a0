/*
 * Compresses and inflates data in the zlib format by wrapping zlib's deflate and inflate in a
 * write-only and a read-only TStream. The compression stream pushes each write through a 64 KiB
 * output buffer into its destination and must be finished once to write the end of the data. The
 * decompression stream pulls 64 KiB chunks from its source as reads need them. CompressStream and
 * DecompressStream copy whole streams through these classes, and the string helpers run them over
 * memory streams, carrying compressed bytes as one Latin-1 character per byte.
 */
#include "zlib_interface.h"

#include "Encoding.h"

#include <zlib.h>
#include <memory>

namespace {

// Chunk size of the copy loops and of both streams' zlib buffers.
constexpr int kBufferSize = 65536;

[[noreturn]] void RaiseZ(bool Inflating, int Code, const z_stream& Z) {
  // Uses zlib's own message when it set one, else the numeric return code.
  const String Msg = QStringLiteral("%1 error: %2")
                         .arg(Inflating ? QStringLiteral("Decompression") : QStringLiteral("Compression"),
                              Z.msg ? String::fromLatin1(Z.msg) : String::number(Code));
  if (Inflating) throw EZDecompressionError(Msg);
  throw EZCompressionError(Msg);
}

class TZCompressionStream : public TStream {
public:
  explicit TZCompressionStream(TStream* Dest) : FDest(Dest), FBuffer(kBufferSize) {
    // Window bits 15 select the zlib header and checksum rather than raw deflate or gzip; memory
    // level 8 is zlib's usual setting.
    const int R = deflateInit2(&FZ, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    if (R != Z_OK) RaiseZ(false, R, FZ);
  }
  ~TZCompressionStream() override {
    try {
      Finish();
    } catch (...) {
      // A destructor must not throw; CompressStream finishes explicitly first.
    }
    deflateEnd(&FZ);
  }

  Int64 Read(void*, Int64) override { throw EZCompressionError(QStringLiteral("Invalid stream operation")); }
  Int64 Write(const void* Buffer, Int64 Count) override {
    FZ.next_in = static_cast<Bytef*>(const_cast<void*>(Buffer));
    FZ.avail_in = uInt(Count);
    // Pumps until zlib has taken all the input; output goes to Dest as it appears, at most one
    // buffer per call.
    while (FZ.avail_in > 0) {
      Pump(Z_NO_FLUSH);
    }
    FTotalIn += Count;
    return Count;
  }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    // Only the position query (offset 0 from the current position) is answered, with the
    // uncompressed bytes written so far.
    if (Offset == 0 && Origin == soCurrent) return FTotalIn;
    throw EZCompressionError(QStringLiteral("Invalid stream operation"));
  }
  // Writes the end of the compressed data into Dest (once).
  void Finish() {
    if (FFinished) return;
    FFinished = true;
    FZ.next_in = nullptr;
    FZ.avail_in = 0;
    // Z_FINISH is repeated until zlib reports the stream end, each call draining at most one
    // buffer of output.
    while (Pump(Z_FINISH) != Z_STREAM_END) {
    }
  }

private:
  int Pump(int Flush) {
    FZ.next_out = FBuffer.data();
    FZ.avail_out = uInt(FBuffer.size());
    const int R = deflate(&FZ, Flush);
    // Z_BUF_ERROR only means that no progress was possible in this call, so it is not raised.
    if (R != Z_OK && R != Z_STREAM_END && R != Z_BUF_ERROR) RaiseZ(false, R, FZ);
    const Int64 Produced = Int64(FBuffer.size()) - FZ.avail_out;
    if (Produced > 0) FDest->WriteBuffer(FBuffer.data(), Produced);
    return R;
  }

  TStream* FDest;
  std::vector<Bytef> FBuffer;
  z_stream FZ{};
  Int64 FTotalIn = 0;
  bool FFinished = false;
};

class TZDecompressionStream : public TStream {
public:
  explicit TZDecompressionStream(TStream* Source) : FSource(Source), FBuffer(kBufferSize) {
    // Window bits 15 accept only zlib-wrapped data; gzip or raw deflate input makes inflate fail
    // and raise.
    const int R = inflateInit2(&FZ, 15);
    if (R != Z_OK) RaiseZ(true, R, FZ);
  }
  ~TZDecompressionStream() override { inflateEnd(&FZ); }

  Int64 Write(const void*, Int64) override { throw EZDecompressionError(QStringLiteral("Invalid stream operation")); }
  Int64 Read(void* Buffer, Int64 Count) override {
    // Once the end marker was seen every read returns 0, which is what stops the copy loops.
    if (FEnded || Count <= 0) return 0;
    FZ.next_out = static_cast<Bytef*>(Buffer);
    FZ.avail_out = uInt(Count);
    while (FZ.avail_out > 0 && !FEnded) {
      if (FZ.avail_in == 0) {
        const Int64 Got = FSource->Read(FBuffer.data(), Int64(FBuffer.size()));
        // Source running dry before zlib's end marker means truncated input.
        if (Got <= 0) throw EZDecompressionError(QStringLiteral("Decompression error: unexpected end of data"));
        FZ.next_in = FBuffer.data();
        FZ.avail_in = uInt(Got);
      }
      const int R = inflate(&FZ, Z_NO_FLUSH);
      if (R == Z_STREAM_END) {
        FEnded = true;
      } else if (R != Z_OK) {
        RaiseZ(true, R, FZ);
      }
    }
    // Less than Count only when the compressed data ended during this call; errors raise instead.
    const Int64 Done = Count - FZ.avail_out;
    FTotalOut += Done;
    return Done;
  }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    if (Offset == 0 && Origin == soCurrent) return FTotalOut;
    throw EZDecompressionError(QStringLiteral("Invalid stream operation"));
  }

private:
  TStream* FSource;
  std::vector<Bytef> FBuffer;
  z_stream FZ{};
  Int64 FTotalOut = 0;
  bool FEnded = false;
};

// Latin-1 maps bytes 0 to 255 one-to-one onto characters, so the compressed bytes survive the trip
// through a String.
String BytesToChars(const QByteArray& Bytes) { return String::fromLatin1(Bytes); }
QByteArray CharsToBytes(const String& Chars) { return Chars.toLatin1(); }

}  // namespace

TStream* NewCompressionStream(TStream* Dest) { return new TZCompressionStream(Dest); }
TStream* NewDecompressionStream(TStream* Source) { return new TZDecompressionStream(Source); }

Int64 CompressStream(TStream* Source, TStream* Dest) {
  auto Z = std::make_unique<TZCompressionStream>(Dest);
  Source->SetPosition(0);
  std::vector<char> Buf(kBufferSize);
  for (;;) {
    const Int64 Got = Source->Read(Buf.data(), Int64(Buf.size()));
    if (Got <= 0) break;
    Z->WriteBuffer(Buf.data(), Got);
  }
  Z->Finish();
  // Freed before Dest's size is read; after Finish all output is already in Dest.
  Z.reset();
  return Dest->Size();
}

Int64 DecompressStream(TStream* Source, TStream* Dest, Int64 MaxSize) {
  TZDecompressionStream Z(Source);
  std::vector<char> Buf(kBufferSize);
  Int64 Total = 0;
  for (;;) {
    const Int64 Got = Z.Read(Buf.data(), Int64(Buf.size()));
    if (Got <= 0) break;
    Total += Got;
    // A MaxSize of 0 or less turns the limit off. The check comes before the write, so Dest never
    // receives the chunk that crosses the limit: with MaxSize 100000 and full 64 KiB reads, the
    // second chunk raises unwritten.
    if (MaxSize > 0 && Total > MaxSize)
      throw EZDecompressionError(
          QStringLiteral("Decompression error: the data inflates beyond %1 bytes; it is taken as damaged").arg(MaxSize));
    Dest->WriteBuffer(Buf.data(), Got);
  }
  return Dest->Size();
}

void CompressStrToFile(const String& S, const String& FileName, String& Data) {
  TBytesStream Source(S.toUtf8());
  TMemoryStream Dest;
  CompressStream(&Source, &Dest);
  const QByteArray Bytes(Dest.Memory(), qsizetype(Dest.Size()));
  Data = BytesToChars(Bytes);
  if (!FileName.isEmpty()) WriteFileAtomic(FileName, Bytes);
}

void DecompressFileToStr(const String& Data, const String& FileName, String& S) {
  // A non-empty FileName wins, and Data is then ignored.
  TBytesStream Source(FileName.isEmpty() ? CharsToBytes(Data) : ReadFileBytes(FileName));
  TMemoryStream Dest;
  DecompressStream(&Source, &Dest);
  const QByteArray Bytes(Dest.Memory(), qsizetype(Dest.Size()));
  // Valid UTF-8 is ours; anything else was written in the legacy code page.
  S = DecodeText(Bytes, nullptr, nullptr);
}

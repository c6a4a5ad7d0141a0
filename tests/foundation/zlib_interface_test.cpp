/*
 * Tests of the zlib wrapper: compressing and decompressing streams, the compression and
 * decompression stream objects, errors on damaged, truncated and oversized input, and compressed
 * strings stored in files or kept in memory. Bytes copies a memory stream's whole content from its
 * start, whatever its position. The legacy test builds its input with zlib's own compress call, so
 * it checks the reader against data this wrapper did not write.
 */
#include "zlib_interface.h"

#include "Encoding.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Copies Size bytes from the start of the buffer, ignoring the current position.
QByteArray Bytes(TMemoryStream& S) { return QByteArray(S.Memory(), qsizetype(S.Size())); }

TEST(ZLib, EmptySourceGivesValidZlibStream) {
  TMemoryStream Source, Dest;
  // Even empty input gives a positive byte count and a complete stream: header, empty deflate data
  // and checksum.
  EXPECT_GT(CompressStream(&Source, &Dest), 0);
  const QByteArray Z = Bytes(Dest);
  ASSERT_GE(Z.size(), 8);
  EXPECT_EQ(Z.at(0), '\x78');  // deflate, 32K window
  // The first two bytes, read big-endian, must be a multiple of 31. This is zlib's header check.
  EXPECT_EQ((uchar(Z.at(0)) * 256 + uchar(Z.at(1))) % 31, 0);
  EXPECT_EQ(Z.right(4), QByteArray("\x00\x00\x00\x01", 4));  // Adler-32 of nothing
}

TEST(ZLib, CompressReadsFromStartDecompressFromPosition) {
  QByteArray Text;
  for (int I = 0; I < 5000; ++I) Text += "line " + QByteArray::number(I) + "\n";
  TBytesStream Source(Text);
  Source.SetPosition(100);  // compression ignores the position
  TMemoryStream Packed;
  // A four-byte prefix in front of the compressed data. Decompressing from position 4 then shows
  // that DecompressStream starts where the stream stands.
  Packed.WriteBuffer("HEAD", 4);
  CompressStream(&Source, &Packed);
  Packed.SetPosition(4);  // decompression starts where the stream stands
  TMemoryStream Out;
  // The return value is the number of bytes written to Out.
  EXPECT_EQ(DecompressStream(&Packed, &Out), Text.size());
  EXPECT_EQ(Bytes(Out), Text);
  // The same through the stream objects.
  TMemoryStream Packed2;
  {
    // Packed2 is read only after this object is destroyed at the end of the block.
    std::unique_ptr<TStream> Z(NewCompressionStream(&Packed2));
    Z->WriteBuffer(Text.constData(), Text.size());
  }
  Packed2.SetPosition(0);
  std::unique_ptr<TStream> U(NewDecompressionStream(&Packed2));
  QByteArray Back(Text.size(), '\0');
  U->ReadBuffer(Back.data(), Back.size());
  EXPECT_EQ(Back, Text);
}

TEST(ZLib, DamagedAndOversizedInputRaise) {
  TBytesStream Garbage(QByteArray("this is not zlib data at all"));
  TMemoryStream Out;
  EXPECT_THROW(DecompressStream(&Garbage, &Out), EZDecompressionError);

  TBytesStream Source(QByteArray("abcdef").repeated(1000));
  TMemoryStream Packed;
  CompressStream(&Source, &Packed);
  // Keeping half the compressed bytes cuts the stream before its end and its checksum.
  QByteArray Cut = Bytes(Packed).left(int(Packed.Size()) / 2);
  TBytesStream Truncated(Cut);
  TMemoryStream Out2;
  EXPECT_THROW(DecompressStream(&Truncated, &Out2), EZDecompressionError);

  // A small input that inflates far beyond the limit is refused, not read on.
  TBytesStream Zeros(QByteArray(1 << 20, '\0'));
  TMemoryStream Bomb;
  CompressStream(&Zeros, &Bomb);
  Bomb.SetPosition(0);
  TMemoryStream Out3;
  // The third argument limits the output to 4096 bytes. One MiB of zeros compresses to a small
  // input that would go far past that, so the call raises and Out3 stays within the limit.
  EXPECT_THROW(DecompressStream(&Bomb, &Out3, 4096), EZDecompressionError);
  EXPECT_LE(Out3.Size(), 4096);
}

// CompressStrToFile writes the file and also returns the compressed data in Data.
// DecompressFileToStr reads from Data when it is given and from the file otherwise. Both paths
// must return the accented and CJK characters unchanged.
TEST(ZLib, StringRoundTripKeepsEveryCharacter) {
  QTemporaryDir Dir;
  const String File = Dir.filePath("store.ini.compress");
  const String Text = QString::fromUtf8("[Main]\r\nName=Žluťoučký kůň — 東京\r\n");
  String Data;
  CompressStrToFile(Text, File, Data);
  EXPECT_TRUE(QFile::exists(File));
  String Back;
  DecompressFileToStr(Data, String(), Back);
  EXPECT_EQ(Back, Text);
  String FromFile;
  DecompressFileToStr(String(), File, FromFile);
  EXPECT_EQ(FromFile, Text);

  // No file name: no file, the data still comes back.
  String Data2;
  // With an empty file name only Data is filled, and the directory still holds just the first
  // file.
  CompressStrToFile(QStringLiteral("x"), String(), Data2);
  EXPECT_FALSE(Data2.isEmpty());
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(ZLib, OldLegacyCodePageStoreIsRead) {
  // A store written by an older version: Windows-1252 bytes, compressed.
  const QByteArray Legacy("Caf\xE9=na\xEFve\r\n");
  // compressBound gives the worst-case output size. compress then sets Len to the real size, which
  // truncate keeps.
  uLongf Len = compressBound(uLong(Legacy.size()));
  QByteArray Packed(int(Len), '\0');
  ASSERT_EQ(compress(reinterpret_cast<Bytef*>(Packed.data()), &Len,
                     reinterpret_cast<const Bytef*>(Legacy.constData()), uLong(Legacy.size())),
            Z_OK);
  Packed.truncate(int(Len));
  String S;
  // The packed bytes travel as a Latin-1 String, one character per byte, as the data argument
  // expects. The result must hold the accented letters the legacy bytes stand for.
  DecompressFileToStr(String::fromLatin1(Packed), String(), S);
  EXPECT_EQ(S, QString::fromUtf8("Café=naïve\r\n"));
}

}  // namespace

/*
 * Tests the stream classes: TMemoryStream position and size rules and CopyFrom, string and byte
 * streams with encodings, string lists saved to and loaded from streams, and TFileStream open
 * modes, share modes and error messages. The file tests work inside a temporary directory owned by
 * the fixture.
 */
#include "Classes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(Streams, MemoryStreamReadsWritesAndSeeks) {
  TMemoryStream M;
  M.WriteBuffer("hello world", 11);
  EXPECT_EQ(M.Size(), 11);
  EXPECT_EQ(M.Position(), 11);
  // An soEnd offset counts from the end, giving 11 - 5 = 6.
  EXPECT_EQ(M.Seek(-5, soEnd), 6);
  char Buf[16] = {};
  // Read returns the count actually read, 5, whereas ReadBuffer raises when it cannot fill the
  // request.
  EXPECT_EQ(M.Read(Buf, 100), 5);  // only what is there
  EXPECT_STREQ(Buf, "world");
  EXPECT_THROW(M.ReadBuffer(Buf, 1), EReadError);
  M.SetPosition(6);
  // Writing six bytes at position 6 of 11 overwrites "world" and grows the size to 12.
  M.WriteBuffer("there!", 6);  // overwrites and grows
  EXPECT_EQ(QByteArray(M.Memory(), int(M.Size())), QByteArray("hello there!"));
  // Shrinking below the position pulls the position back to the new size.
  M.SetSize(5);
  EXPECT_EQ(M.Position(), 5);
  EXPECT_EQ(QByteArray(M.Memory(), int(M.Size())), QByteArray("hello"));
  M.SetPosition(1);
  EXPECT_EQ(M.ReadAll(), QByteArray("ello"));

  TMemoryStream Copy;
  Copy.WriteBuffer("> ", 2);
  M.SetPosition(3);
  // A count of 0 copies the whole source from its start whatever its position, so "hello" is
  // copied twice. A positive count copies from the current position, giving "el" from position 1;
  // asking for 10 when 2 remain raises.
  EXPECT_EQ(Copy.CopyFrom(&M, 0), 5);  // 0: the whole source, from its start
  EXPECT_EQ(Copy.CopyFrom(&M, 0), 5);
  M.SetPosition(1);
  EXPECT_EQ(Copy.CopyFrom(&M, 2), 2);
  EXPECT_EQ(QByteArray(Copy.Memory(), int(Copy.Size())), QByteArray("> hellohelloel"));
  EXPECT_THROW(Copy.CopyFrom(&M, 10), EReadError);
}

TEST(Streams, StringAndBytesStreams) {
  // With UTF-16 each of these characters takes two bytes, so two characters make four. Positions
  // and the ReadString count are in bytes: position 2 with count 2 picks out the second character.
  TStringStream U16(QString::fromUtf8("aé"), TEncoding::Unicode());
  EXPECT_EQ(U16.Size(), 4);
  U16.Seek(0, soEnd);
  U16.WriteString(QString::fromUtf8("ř"));
  EXPECT_EQ(U16.DataString(), QString::fromUtf8("aéř"));
  U16.SetPosition(2);
  EXPECT_EQ(U16.ReadString(2), QString::fromUtf8("é"));

  TStringStream Utf8(QString::fromUtf8("é"));  // UTF-8 unless told
  EXPECT_EQ(Utf8.Bytes(), QByteArray("\xC3\xA9"));

  TBytesStream B(QByteArray("abc"));
  B.Seek(0, soEnd);
  B.WriteBuffer(QByteArray("de"));
  EXPECT_EQ(B.Bytes(), QByteArray("abcde"));

  // String lists through streams, with and without an encoding.
  TStringList L;
  L.SetText(QString::fromUtf8("ä\nb"));
  TMemoryStream M;
  // UTF-8 output starts with a mark and ends every line, including the last, with CRLF.
  L.SaveToStream(&M, TEncoding::UTF8());
  EXPECT_EQ(QByteArray(M.Memory(), int(M.Size())), QByteArray("\xEF\xBB\xBF\xC3\xA4\r\nb\r\n"));
  L.SetWriteBOM(false);
  M.Clear();
  L.SaveToStream(&M, TEncoding::Unicode());
  // Without a mark in UTF-16, two lines of one character plus CRLF give 2 × 3 × 2 = 12 bytes.
  EXPECT_EQ(M.Size(), 12);
  M.SetPosition(0);
  TStringList Back;
  Back.LoadFromStream(&M, TEncoding::Unicode());
  EXPECT_EQ(Back.Text(), L.Text());
}

class FileStreams : public ::testing::Test {
protected:
  String Path(const char* Name) const { return Dir.filePath(QString::fromLatin1(Name)); }
  QTemporaryDir Dir;
};

TEST_F(FileStreams, CreateOpenAndErrorsNamingTheFile) {
  const String F = Path("data.bin");
  {
    TFileStream S(F, fmCreate);
    S.WriteBuffer("0123456789", 10);
  }
  {
    TFileStream S(F, fmOpenReadWrite);
    EXPECT_EQ(S.Size(), 10);
    S.SetPosition(8);
    S.WriteBuffer("AB", 2);
    // After "AB" overwrites bytes 8 and 9, SetSize(9) cuts off the final "B".
    S.SetSize(9);
  }
  {
    TFileStream S(F, fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(S.ReadAll(), QByteArray("01234567A"));
    // Writing to a read-only stream reports zero bytes rather than raising.
    EXPECT_EQ(S.Write("x", 1), 0);  // read-only
  }
  {
    TFileStream S(F, fmCreate);  // empties an existing file
    EXPECT_EQ(S.Size(), 0);
  }
  struct Case {
    String Name;
    Word Mode;
    bool Create;
  };
  // A missing file opened for reading or writing, and a directory opened as a file, raise
  // EFOpenError. Creating a file in a missing directory raises EFCreateError. Every message must
  // contain the path.
  const std::vector<Case> Cases = {
      {Path("missing.bin"), fmOpenRead, false},
      {Path("missing.bin"), fmOpenWrite, false},
      {Path("no/such/dir.bin"), fmCreate, true},
      {Dir.path(), fmOpenRead, false},
  };
  for (const Case& C : Cases) {
    try {
      TFileStream S(C.Name, C.Mode);
      // ADD_FAILURE is used rather than FAIL so that the remaining cases still run.
      ADD_FAILURE() << C.Name.toStdString();
    } catch (const EFOpenError& E) {
      EXPECT_FALSE(C.Create);
      EXPECT_TRUE(E.Message().contains(C.Name)) << E.Message().toStdString();
    } catch (const EFCreateError& E) {
      EXPECT_TRUE(C.Create);
      EXPECT_TRUE(E.Message().contains(C.Name)) << E.Message().toStdString();
    }
  }
}

TEST_F(FileStreams, ShareModesRefuseConflictingOpens) {
  const String F = Path("shared.bin");
  { TFileStream S(F, fmCreate); }
  struct Case {
    Word Held;
    Word Wanted;
    bool Allowed;
  };
  // An exclusive holder refuses every other open, even one that denies nothing. A deny-write
  // holder admits readers, whether they deny writing or nothing, but refuses opening for writing
  // and creation.
  const std::vector<Case> Cases = {
      {fmOpenReadWrite | fmShareExclusive, fmOpenRead, false},
      {fmOpenReadWrite | fmShareExclusive, fmOpenRead | fmShareDenyNone, false},
      {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyNone, true},
      {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, true},
      {fmOpenRead | fmShareDenyWrite, fmOpenWrite, false},
      {fmOpenRead | fmShareDenyWrite, fmCreate, false},
  };
  for (const Case& C : Cases) {
    // Holder is re-created for each case and closed at the end of the iteration, so the cases do
    // not affect one another.
    TFileStream Holder(F, C.Held);
    bool Opened = false;
    try {
      TFileStream Other(F, C.Wanted);
      Opened = true;
    } catch (const EStreamError&) {
    }
    EXPECT_EQ(Opened, C.Allowed) << std::hex << C.Held << " then " << C.Wanted;
  }
  // Released with the stream.
  TFileStream Again(F, fmOpenReadWrite | fmShareExclusive);
}

}  // namespace

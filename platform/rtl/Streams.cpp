/*
 * Implements TStream's generic helpers on top of the virtual Read, Write and Seek, together with
 * several stream types: a memory stream over a byte vector with its own position, string streams
 * that convert through a TEncoding, and handle and file streams over POSIX descriptors. ReadBuffer
 * and WriteBuffer turn short transfers into exceptions, and CopyFrom, LoadFromStream and
 * SaveToStream move data through them. TFileStream opens the file, rejects directories, takes or
 * tests an advisory flock according to the share mode, and only then empties the file when
 * creating it.
 */
#include "Classes.h"

#include "SysUtils.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- TStream ---------------------------------------------------------------

void TStream::ReadBuffer(void* Buffer, Int64 Count) {
  // A count of zero or less transfers nothing and never throws.
  if (Count > 0 && Read(Buffer, Count) != Count) throw EReadError(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const void* Buffer, Int64 Count) {
  if (Count > 0 && Write(Buffer, Count) != Count) throw EWriteError(QStringLiteral("Stream write error"));
}

Int64 TStream::Size() {
  // Size is found by seeking to the end and then back to the saved position, so the caller's
  // position is kept.
  const Int64 Pos = Seek(0, soCurrent);
  const Int64 Result = Seek(0, soEnd);
  Seek(Pos, soBeginning);
  return Result;
}

// The base stream cannot change its size; this does nothing.
void TStream::SetSize(Int64 NewSize) {}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  // A count of 0 means the whole source from its start, not nothing: the source is rewound and its
  // full size is copied.
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  const Int64 Result = Count;
  // The buffer holds at most 1 MiB (1 << 20 bytes) and at least 1 byte, so a 3 MiB copy takes
  // three rounds. A short source read throws from ReadBuffer.
  std::vector<char> Buf(size_t(std::min<Int64>(std::max<Int64>(Count, 1), 1 << 20)));
  while (Count > 0) {
    const Int64 N = std::min<Int64>(Count, Int64(Buf.size()));
    Source->ReadBuffer(Buf.data(), N);
    WriteBuffer(Buf.data(), N);
    Count -= N;
  }
  return Result;
}

TBytes TStream::ReadAll() {
  const Int64 Left = Size() - Position();
  TBytes Result;
  if (Left <= 0) return Result;
  Result.resize(qsizetype(Left));
  // Trimmed to what Read actually delivered, in case that is less than Size reported.
  Result.resize(qsizetype(Read(Result.data(), Left)));
  return Result;
}

// ---- TMemoryStream ---------------------------------------------------------

Int64 TMemoryStream::Read(void* Buffer, Int64 Count) {
  // Clamped to the bytes left after the position. With 10 bytes, position 8 and Count 5, two bytes
  // are read; at or past the end, none are.
  const Int64 N = std::max<Int64>(0, std::min<Int64>(Count, Int64(FData.size()) - FPosition));
  if (N > 0) std::memcpy(Buffer, FData.data() + FPosition, size_t(N));
  FPosition += N;
  return N;
}

Int64 TMemoryStream::Write(const void* Buffer, Int64 Count) {
  if (Count <= 0) return 0;
  const Int64 End = FPosition + Count;
  // Writing past the end grows the data; a gap left by seeking past the end is zero-filled by
  // resize.
  if (End > Int64(FData.size())) FData.resize(size_t(End));
  std::memcpy(FData.data() + FPosition, Buffer, size_t(Count));
  FPosition = End;
  return Count;
}

Int64 TMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning: FPosition = Offset; break;
    case soCurrent: FPosition += Offset; break;
    case soEnd: FPosition = Int64(FData.size()) + Offset; break;
  }
  // Negative results are clamped to 0. Positions past the end are allowed, and a later Write fills
  // up to them.
  if (FPosition < 0) FPosition = 0;
  return FPosition;
}

void TMemoryStream::SetSize(Int64 NewSize) {
  FData.resize(size_t(std::max<Int64>(0, NewSize)));
  // The position is pulled back to the new end when it lay beyond it.
  if (FPosition > NewSize) FPosition = std::max<Int64>(0, NewSize);
}

void TMemoryStream::Clear() {
  FData.clear();
  FData.shrink_to_fit();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  const Int64 N = Stream->Size();
  SetSize(N);
  // ReadBuffer throws if the source delivers fewer than Size bytes.
  if (N > 0) Stream->ReadBuffer(FData.data(), N);
  FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream* Stream) {
  if (!FData.empty()) Stream->WriteBuffer(FData.data(), Int64(FData.size()));
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  const QByteArray Bytes = ReadFileBytes(FileName);
  FData.assign(Bytes.begin(), Bytes.end());
  FPosition = 0;
}

void TMemoryStream::SaveToFile(const String& FileName) {
  // fromRawData wraps FData without copying, so the bytes are only used during this call.
  WriteFileAtomic(FileName, QByteArray::fromRawData(FData.data(), qsizetype(FData.size())));
}

// ---- TBytesStream / TStringStream -----------------------------------------

TBytesStream::TBytesStream(const TBytes& ABytes) { FData.assign(ABytes.begin(), ABytes.end()); }

// A null encoding means UTF-8, both here and in the bytes constructor.
TStringStream::TStringStream(const String& AString, TEncoding* AEncoding)
    : FEncoding(AEncoding ? AEncoding : TEncoding::UTF8()) {
  const QByteArray Bytes = FEncoding->GetBytes(AString);
  FData.assign(Bytes.begin(), Bytes.end());
}

TStringStream::TStringStream(const TBytes& ABytes, TEncoding* AEncoding)
    : TBytesStream(ABytes), FEncoding(AEncoding ? AEncoding : TEncoding::UTF8()) {}

String TStringStream::DataString() const { return FEncoding->GetString(Bytes()); }

String TStringStream::ReadString(Int64 Count) {
  // Count is in bytes, not characters, and is clamped to the bytes left after the position.
  const Int64 N = std::max<Int64>(0, std::min<Int64>(Count, Int64(FData.size()) - FPosition));
  const QByteArray Part(FData.data() + FPosition, qsizetype(N));
  FPosition += N;
  return FEncoding->GetString(Part);
}

void TStringStream::WriteString(const String& S) { WriteBuffer(FEncoding->GetBytes(S)); }

// ---- THandleStream / TFileStream -------------------------------------------

Int64 THandleStream::Read(void* Buffer, Int64 Count) {
  Int64 Done = 0;
  while (Done < Count) {
    const ssize_t N = ::read(FHandle, static_cast<char*>(Buffer) + Done, size_t(Count - Done));
    // A read interrupted by a signal is retried. The loop ends at Count, at end of file or on an
    // error, and returns the partial count, which ReadBuffer then reports.
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += N;
  }
  return Done;
}

Int64 THandleStream::Write(const void* Buffer, Int64 Count) {
  Int64 Done = 0;
  while (Done < Count) {
    const ssize_t N = ::write(FHandle, static_cast<const char*>(Buffer) + Done, size_t(Count - Done));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += N;
  }
  return Done;
}

Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  const int Whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  const off_t R = ::lseek(FHandle, off_t(Offset), Whence);
  // A failed lseek gives -1.
  return R < 0 ? -1 : Int64(R);
}

void THandleStream::SetSize(Int64 NewSize) {
  const Int64 Pos = Position();
  if (::ftruncate(FHandle, off_t(NewSize)) != 0)
    throw EStreamError(QStringLiteral("Cannot change the size of the stream. %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
  // The position is kept unless it now lies past the new end.
  if (Pos > NewSize) Seek(NewSize, soBeginning);
}

namespace {

int OpenFile(const String& FileName, Word Mode) {
  const QByteArray Path = QFile::encodeName(ResolvePathCase(FileName));
  int Flags = O_CLOEXEC;
  // A create mode opens the file read-write and creates it when it is missing; emptying it waits
  // until the constructor holds its lock.
  if (Mode == fmCreate || (Mode & 0xFF00) == fmCreate) {
    Flags |= O_RDWR | O_CREAT;
  } else {
    // The low two bits select the access; any other value opens the file read-only. O_CLOEXEC
    // keeps the descriptor from leaking into child processes.
    switch (Mode & 0x3) {
      case fmOpenWrite: Flags |= O_WRONLY; break;
      case fmOpenReadWrite: Flags |= O_RDWR; break;
      default: Flags |= O_RDONLY; break;
    }
  }
  // 0666 applies only to a newly created file and is reduced by the process umask.
  return ::open(Path.constData(), Flags, 0666);
}

}  // namespace

TFileStream::TFileStream(const String& AFileName, Word Mode) : THandleStream(-1), FFileName(AFileName) {
  const bool Create = (Mode & 0xFF00) == fmCreate;
  FHandle = OpenFile(AFileName, Mode);
  // Fail closes any open descriptor, marks the stream unopened and throws the create or the open
  // error with the system message.
  auto Fail = [&](int Err) {
    const String Reason = QString::fromLocal8Bit(std::strerror(Err));
    if (FHandle >= 0) ::close(FHandle);
    FHandle = -1;
    if (Create) throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, Reason));
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, Reason));
  };
  if (FHandle < 0) Fail(errno);
  struct stat St;
  // open() can succeed on a directory for reading, so directories are rejected here with EISDIR.
  if (::fstat(FHandle, &St) == 0 && S_ISDIR(St.st_mode)) Fail(EISDIR);
  const Word Share = Mode & 0x00F0;
  int Lock = 0;
  if (Share == fmShareExclusive) Lock = LOCK_EX;
  else if (Share == fmShareDenyWrite || Share == fmShareDenyRead) Lock = LOCK_SH;
  if (Lock) {
    // LOCK_NB makes a held lock fail at once instead of waiting, and EWOULDBLOCK is reported as
    // EACCES. Both deny-write and deny-read take a shared lock.
    if (::flock(FHandle, Lock | LOCK_NB) != 0) Fail(errno == EWOULDBLOCK ? EACCES : errno);
  } else {
    // Without a share mode of its own, the open still respects the others' locks:
    // a writer is refused while anyone holds a share lock, a reader while
    // someone holds the file exclusively.
    const bool Writes = Create || (Mode & 0x3) != fmOpenRead;
    // The lock is only a test and is released right away; a writer tests for exclusive access and
    // a reader for shared access.
    if (::flock(FHandle, (Writes ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) Fail(errno == EWOULDBLOCK ? EACCES : errno);
    ::flock(FHandle, LOCK_UN);
  }
  // Creating empties the file only once the share lock is held.
  if (Create && ::ftruncate(FHandle, 0) != 0) Fail(errno);
}

TFileStream::~TFileStream() {
  // A constructor that failed left FHandle at -1, so only an opened descriptor is closed.
  if (FHandle >= 0) ::close(FHandle);
}

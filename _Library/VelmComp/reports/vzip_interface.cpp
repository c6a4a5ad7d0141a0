/*
 * Wraps libzip so the report engine can read, extract and rewrite the entries of DOCX and ODT
 * packages. OpenArchive sets FZip, and every other operation needs it set: reads go through Locate
 * and then ReadEntry or WriteEntryFile, and additions go through AddBytes. AddBytes keeps each
 * buffer alive in FBuffers or FTexts and records it in FAdded, so entries added in this session
 * can be read back before the archive is written. CloseArchive writes or discards the changes and
 * clears all of this state. Each failure passes through Fail, which stores the message for
 * GetLastErrorMsg.
 */
#include "vzip_interface.h"
#include "ZipDeflate.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <zip.h>

// Only LoadZipLibrary and UnloadZipLibrary change this flag; nothing in this file reads it.
bool VZipLoaded = false;

// Nothing is loaded at run time, so Loaded always comes back true.
void LoadZipLibrary(bool& Loaded) {
  VZipLoaded = true;
  Loaded = VZipLoaded;
}

void UnloadZipLibrary() { VZipLoaded = false; }

namespace {

// File names are handed to libzip in the file system's 8-bit encoding, not as UTF-8.
QByteArray NativeName(const String& FileName) { return QFile::encodeName(FileName); }

// Entry names inside the archive go to libzip as UTF-8.
QByteArray EntryBytes(const String& EntryName) { return EntryName.toUtf8(); }

// Does the entry's mode mark a symbolic link (archives made on Unix keep the mode in
// the upper half of the external attributes)?
bool IsLinkEntry(zip_t* Zip, zip_uint64_t Index) {
  zip_uint8_t OpSys = 0;
  zip_uint32_t Attr = 0;
  if (zip_file_get_external_attributes(Zip, Index, 0, &OpSys, &Attr) != 0) return false;
  // The Unix mode sits in the upper 16 bits, so S_IFLNK there marks a link. Entries from other
  // systems, or whose attributes cannot be read, count as no link.
  return OpSys == ZIP_OPSYS_UNIX && ((Attr >> 16) & S_IFMT) == S_IFLNK;
}

}  // namespace

// Checks run in order and the first reason found is returned. "C:x" gives "drive letter" and
// "a/../b" gives "\"..\" in the path". Only a whole path part equal to ".." counts, so "a/..b" and
// "a//b" pass.
String VZipUnsafeNameReason(const String& Name) {
  if (Name.isEmpty()) return QStringLiteral("empty name");
  if (Name.contains(QLatin1Char('\\'))) return QStringLiteral("backslash in the name");
  if (Name.startsWith(QLatin1Char('/'))) return QStringLiteral("absolute path");
  if (Name.size() >= 2 && Name[1] == QLatin1Char(':') && Name[0].isLetter())
    return QStringLiteral("drive letter");
  if (Name.contains(QChar(0))) return QStringLiteral("zero character in the name");
  for (const QString& Part : Name.split(QLatin1Char('/')))
    if (Part == QLatin1String("..")) return QStringLiteral("\"..\" in the path");
  return {};
}

// The handle is dropped without writing, so changes not saved by CloseArchive(true) are lost.
TvZipArchive::~TvZipArchive() {
  if (FZip) zip_discard(FZip);
}

// Always returns 1, so callers can write "return Fail(...)" in methods that return int.
int TvZipArchive::Fail(const String& Msg) {
  FLastError = Msg;
  return 1;
}

// Appends libzip's error text for the archive, so FZip must be open when it is called.
int TvZipArchive::FailZip(const String& What) {
  return Fail(QStringLiteral("%1: %2").arg(What, QString::fromUtf8(zip_strerror(FZip))));
}

// Records a failure when no archive is open; every public operation starts with this check.
bool TvZipArchive::CheckOpen() {
  if (FZip) return true;
  Fail(QStringLiteral("No zip archive is open"));
  return false;
}

// A second open is refused before any state changes. FFileName is set before the existence check
// so that later failure messages name the file.
int TvZipArchive::OpenArchive(const String& FileName, bool ReadOnly) {
  if (FZip) return Fail(QStringLiteral("Zip archive \"%1\" is already open").arg(FFileName));
  FBuffers.clear();
  FAdded.clear();
  FFileName = FileName;
  if (!QFileInfo(FileName).isFile())
    return Fail(QStringLiteral("Cannot open zip archive \"%1\": the file does not exist").arg(FileName));
  int Err = 0;
  // ZIP_CHECKCONS asks libzip to check the archive's consistency while opening; a failure leaves
  // only an error code, which is turned into text below.
  FZip = zip_open(NativeName(FileName).constData(), ZIP_CHECKCONS | (ReadOnly ? ZIP_RDONLY : 0), &Err);
  if (!FZip) {
    zip_error_t Error;
    zip_error_init_with_code(&Error, Err);
    String Msg = QString::fromUtf8(zip_error_strerror(&Error));
    zip_error_fini(&Error);
    return Fail(QStringLiteral("Cannot open zip archive \"%1\": %2").arg(FileName, Msg));
  }
  FLastError.clear();
  return 0;
}

// zip_close reads the added buffers while it writes them, so FBuffers and FTexts are cleared only
// after it returns. On a failed write libzip keeps the handle, so it is discarded here.
int TvZipArchive::CloseArchive(bool Save) {
  if (!CheckOpen()) return 1;
  int Result = 0;
  if (Save) {
    if (zip_close(FZip) != 0) {
      Result = FailZip(QStringLiteral("Cannot write zip archive \"%1\"").arg(FFileName));
      zip_discard(FZip);
    }
  } else {
    zip_discard(FZip);
  }
  FZip = nullptr;
  FAdded.clear();
  FBuffers.clear();
  FTexts.clear();
  return Result;
}

// Entry indexes removed in this session still count, but their names come back null and are
// skipped.
int TvZipArchive::GetFileList(String& List) {
  List.clear();
  if (!CheckOpen()) return 1;
  zip_int64_t N = zip_get_num_entries(FZip, 0);
  for (zip_int64_t I = 0; I < N; ++I) {
    const char* Name = zip_get_name(FZip, zip_uint64_t(I), ZIP_FL_ENC_GUESS);
    if (!Name) continue;  // deleted in this session
    List += QString::fromUtf8(Name);
    List += QLatin1Char('\n');
  }
  return 0;
}

// On a miss, Index is negative and false is returned after a failure is recorded.
bool TvZipArchive::Locate(const String& EntryName, Int64& Index) {
  if (!CheckOpen()) return false;
  Index = zip_name_locate(FZip, EntryBytes(EntryName).constData(), ZIP_FL_ENC_GUESS);
  if (Index < 0) {
    Fail(QStringLiteral("Entry \"%1\" not found in zip archive \"%2\"").arg(EntryName, FFileName));
    return false;
  }
  return true;
}

// Reads one entry whole, after checking its recorded size against MaxSize so that nothing
// oversized is allocated.
bool TvZipArchive::ReadEntry(Int64 Index, const String& EntryName, TBytes& Data, Int64 MaxSize) {
  Data.clear();
  zip_stat_t St;
  zip_stat_init(&St);
  if (zip_stat_index(FZip, zip_uint64_t(Index), 0, &St) != 0) {
    FailZip(QStringLiteral("Cannot read entry \"%1\" of \"%2\"").arg(EntryName, FFileName));
    return false;
  }
  if (!(St.valid & ZIP_STAT_SIZE)) {
    Fail(QStringLiteral("Entry \"%1\" of \"%2\" has no known size").arg(EntryName, FFileName));
    return false;
  }
  if (St.size > zip_uint64_t(MaxSize)) {
    Fail(QStringLiteral("Entry \"%1\" of \"%2\" is too large to read: %3 bytes (at most %4)")
             .arg(EntryName, FFileName)
             .arg(qulonglong(St.size))
             .arg(qulonglong(MaxSize)));
    return false;
  }
  zip_file_t* F = zip_fopen_index(FZip, zip_uint64_t(Index), 0);
  if (!F) {
    FailZip(QStringLiteral("Cannot read entry \"%1\" of \"%2\"").arg(EntryName, FFileName));
    return false;
  }
  Data.resize(qsizetype(St.size));
  // An empty entry is not read at all; the extra read below still runs its checks.
  zip_int64_t Got = Data.isEmpty() ? 0 : zip_fread(F, Data.data(), St.size);
  // A read past the end also runs the CRC check of the whole entry.
  char Extra;
  // One more byte is asked for after the recorded size. With a size of 10, reading 10 bytes and
  // then 0 succeeds; an entry that really holds 12 bytes returns 1 here and fails with the size
  // message.
  zip_int64_t More = Got >= 0 && zip_uint64_t(Got) == St.size ? zip_fread(F, &Extra, 1) : 0;
  bool Ok = Got >= 0 && zip_uint64_t(Got) == St.size && More == 0;
  if (!Ok) {
    String Why = Got < 0 || More < 0 ? QString::fromUtf8(zip_error_strerror(zip_file_get_error(F)))
                                     : QStringLiteral("size differs from the archive's directory");
    Fail(QStringLiteral("Cannot read entry \"%1\" of \"%2\": %3").arg(EntryName, FFileName, Why));
    Data.clear();
  }
  zip_fclose(F);
  return Ok;
}

// Name and link checks come before any folder or file is made. A name ending in "/" only creates
// that folder.
bool TvZipArchive::WriteEntryFile(Int64 Index, const String& EntryName, const String& Folder) {
  String Reason = VZipUnsafeNameReason(EntryName);
  if (Reason.isEmpty() && IsLinkEntry(FZip, zip_uint64_t(Index))) Reason = QStringLiteral("link entry");
  if (!Reason.isEmpty()) {
    Fail(QStringLiteral("Entry \"%1\" of \"%2\" is not extracted: %3").arg(EntryName, FFileName, Reason));
    return false;
  }
  QDir Dir(Folder);
  String Target = QDir::cleanPath(Dir.absoluteFilePath(EntryName));
  if (EntryName.endsWith(QLatin1Char('/'))) {
    if (!QDir().mkpath(Target)) {
      Fail(QStringLiteral("Cannot create folder \"%1\"").arg(Target));
      return false;
    }
    return true;
  }
  // The parent folder is created first, since entries may come without their own folder entries.
  if (!QDir().mkpath(QFileInfo(Target).absolutePath())) {
    Fail(QStringLiteral("Cannot create folder \"%1\"").arg(QFileInfo(Target).absolutePath()));
    return false;
  }
  zip_stat_t St;
  zip_stat_init(&St);
  if (zip_stat_index(FZip, zip_uint64_t(Index), 0, &St) != 0 || !(St.valid & ZIP_STAT_SIZE)) {
    FailZip(QStringLiteral("Cannot read entry \"%1\" of \"%2\"").arg(EntryName, FFileName));
    return false;
  }
  zip_file_t* F = zip_fopen_index(FZip, zip_uint64_t(Index), 0);
  if (!F) {
    FailZip(QStringLiteral("Cannot read entry \"%1\" of \"%2\"").arg(EntryName, FFileName));
    return false;
  }
  zip_uint64_t Total = 0;
  bool Ok = true;
  String Why;
  try {
    TReplacingFile Out(Target);
    char Chunk[65536];
    // Each chunk is counted before it is written, so a chunk that goes past the recorded size is
    // never written. Commit is called only when the end came at exactly the recorded size.
    while (Ok) {
      zip_int64_t Got = zip_fread(F, Chunk, sizeof Chunk);
      if (Got < 0) {
        Ok = false;
        Why = QString::fromUtf8(zip_error_strerror(zip_file_get_error(F)));
      } else if (Got == 0) {
        if (Total != St.size) {
          Ok = false;
          Why = QStringLiteral("size differs from the archive's directory");
        }
        break;
      } else if ((Total += zip_uint64_t(Got)) > St.size) {
        Ok = false;
        Why = QStringLiteral("size differs from the archive's directory");
      } else {
        Out.Write(Chunk, Got);
      }
    }
    if (Ok) Out.Commit();
  } catch (const EFCreateError& E) {
    Ok = false;
    Why = E.Message();
  }
  zip_fclose(F);
  if (!Ok) Fail(QStringLiteral("Cannot extract entry \"%1\" of \"%2\" to \"%3\": %4").arg(EntryName, FFileName, Target, Why));
  return Ok;
}

// Every name is checked before anything is written, so one bad name anywhere means nothing is
// extracted. The writing pass stops at the first failure, and files already written stay in place.
int TvZipArchive::ExtractAllFiles(const String& Folder) {
  if (!CheckOpen()) return 1;
  zip_int64_t N = zip_get_num_entries(FZip, 0);
  // Every name is checked before the first file is written.
  for (zip_int64_t I = 0; I < N; ++I) {
    const char* Name = zip_get_name(FZip, zip_uint64_t(I), ZIP_FL_ENC_GUESS);
    if (!Name) continue;
    String EntryName = QString::fromUtf8(Name);
    String Reason = VZipUnsafeNameReason(EntryName);
    if (Reason.isEmpty() && IsLinkEntry(FZip, zip_uint64_t(I))) Reason = QStringLiteral("link entry");
    if (!Reason.isEmpty())
      return Fail(QStringLiteral("Entry \"%1\" of \"%2\" is not extracted: %3").arg(EntryName, FFileName, Reason));
  }
  if (!QDir().mkpath(Folder)) return Fail(QStringLiteral("Cannot create folder \"%1\"").arg(Folder));
  for (zip_int64_t I = 0; I < N; ++I) {
    const char* Name = zip_get_name(FZip, zip_uint64_t(I), ZIP_FL_ENC_GUESS);
    if (!Name) continue;
    if (!WriteEntryFile(I, QString::fromUtf8(Name), Folder)) return 1;
  }
  return 0;
}

// The entry is found by name and written under Folder at its path inside the archive.
int TvZipArchive::ExtractFile(const String& EntryName, const String& Folder) {
  Int64 Index = 0;
  if (!Locate(EntryName, Index)) return 1;
  return WriteEntryFile(Index, EntryName, Folder) ? 0 : 1;
}

// Returns the latest buffer added under EntryName in this session, or nullptr.
const TBytes* TvZipArchive::Added(const String& EntryName) const {
  const auto It = FAdded.find(EntryName);
  return It == FAdded.end() ? nullptr : It->second;
}

// Content added in this session takes priority over the archive's stored entry. When no archive is
// open, Locate records the failure.
int TvZipArchive::ExtractToBuffer(const String& EntryName, TBytes& Buffer) {
  Buffer.clear();
  if (FZip) {
    if (const TBytes* A = Added(EntryName)) {
      Buffer = *A;
      return 0;
    }
  }
  Int64 Index = 0;
  if (!Locate(EntryName, Index)) return 1;
  return ReadEntry(Index, EntryName, Buffer, VZipMaxEntrySize) ? 0 : 1;
}

// Latin-1 maps each byte to one character, so UTF-8 parts come back byte for byte. The
// VZipMaxTextSize bound applies to content added in this session too.
int TvZipArchive::ExtractContent(const String& EntryName, String& Text) {
  Text.clear();
  if (FZip) {
    if (const TBytes* A = Added(EntryName)) {
      if (A->size() > VZipMaxTextSize)
        return Fail(QStringLiteral("Entry \"%1\" of \"%2\" is too large to read: %3 bytes (at most %4)")
                        .arg(EntryName, FFileName)
                        .arg(A->size())
                        .arg(VZipMaxTextSize));
      Text = QString::fromLatin1(*A);
      return 0;
    }
  }
  TBytes Data;
  Int64 Index = 0;
  if (!Locate(EntryName, Index) || !ReadEntry(Index, EntryName, Data, VZipMaxTextSize)) return 1;
  Text = QString::fromLatin1(Data);
  return 0;
}

// Each entry is read to its end, which lets libzip check its CRC. The sizes are summed across
// entries, and the check stops at the first entry that is unknown in size, too large, or damaged.
int TvZipArchive::CheckArchive() {
  if (!CheckOpen()) return 1;
  const zip_int64_t N = zip_get_num_entries(FZip, 0);
  zip_uint64_t Total = 0;
  for (zip_int64_t I = 0; I < N; ++I) {
    zip_stat_t St;
    zip_stat_init(&St);
    if (zip_stat_index(FZip, zip_uint64_t(I), 0, &St) != 0) continue;  // deleted in this session
    const String Name = St.valid & ZIP_STAT_NAME ? QString::fromUtf8(St.name) : QStringLiteral("#%1").arg(I);
    if (!(St.valid & ZIP_STAT_SIZE)) return Fail(QStringLiteral("Entry \"%1\" of \"%2\" has no known size").arg(Name, FFileName));
    Total += St.size;
    if (St.size > zip_uint64_t(VZipMaxEntrySize) || Total > zip_uint64_t(VZipMaxPackageSize))
      return Fail(QStringLiteral("Zip archive \"%1\" is too large to read: entry \"%2\" brings it to %3 bytes (at most %4 "
                                 "in all, %5 per entry)")
                      .arg(FFileName, Name)
                      .arg(qulonglong(Total))
                      .arg(qulonglong(VZipMaxPackageSize))
                      .arg(qulonglong(VZipMaxEntrySize)));
    zip_file_t* F = zip_fopen_index(FZip, zip_uint64_t(I), 0);
    if (!F) return FailZip(QStringLiteral("Cannot read entry \"%1\" of \"%2\"").arg(Name, FFileName));
    zip_uint64_t Got = 0;
    String Why;
    char Chunk[65536];
    for (;;) {
      const zip_int64_t R = zip_fread(F, Chunk, sizeof Chunk);
      if (R < 0) {
        Why = QString::fromUtf8(zip_error_strerror(zip_file_get_error(F)));
        break;
      }
      if (R == 0) break;
      Got += zip_uint64_t(R);
      // Reading stops as soon as more than the recorded size has come, because that alone already
      // fails.
      if (Got > St.size) break;
    }
    zip_fclose(F);
    if (Why.isEmpty() && Got != St.size) Why = QStringLiteral("size differs from the archive's directory");
    if (!Why.isEmpty()) return Fail(QStringLiteral("Cannot read entry \"%1\" of \"%2\": %3").arg(Name, FFileName, Why));
  }
  return 0;
}

// std::list never moves its elements, so the pointer kept in FAdded and the buffer given to
// zip_source_buffer stay valid until CloseArchive. A later add under the same name replaces the
// FAdded pointer and, through ZIP_FL_OVERWRITE, the entry.
int TvZipArchive::AddBytes(const String& EntryName, TBytes Data) {
  if (!CheckOpen()) return 1;
  if (EntryName.isEmpty()) return Fail(QStringLiteral("Empty entry name for zip archive \"%1\"").arg(FFileName));
  FBuffers.push_back(std::move(Data));
  const TBytes& Kept = FBuffers.back();
  FAdded[EntryName] = &Kept;
  zip_source_t* Src = zip_source_buffer(FZip, Kept.constData(), zip_uint64_t(Kept.size()), 0);
  if (!Src) return FailZip(QStringLiteral("Cannot add entry \"%1\" to \"%2\"").arg(EntryName, FFileName));
  const zip_int64_t Index =
      zip_file_add(FZip, EntryBytes(EntryName).constData(), Src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
  if (Index < 0) {
    zip_source_free(Src);
    return FailZip(QStringLiteral("Cannot add entry \"%1\" to \"%2\"").arg(EntryName, FFileName));
  }
  // Deflated at zlib's fastest level, for speed: a report's parts are large and
  // repetitive (the library would take its slowest level).
  SetDeflateLevel(FZip, zip_uint64_t(Index), 1);
  return 0;
}

// The whole source file is read into memory at once.
int TvZipArchive::AddFile(const String& EntryName, const String& SourceFile) {
  if (!CheckOpen()) return 1;
  QFile In(SourceFile);
  if (!In.open(QIODevice::ReadOnly))
    return Fail(QStringLiteral("Cannot read \"%1\": %2").arg(SourceFile, In.errorString()));
  return AddBytes(EntryName, In.readAll());
}

// A Size of 0 with a null Buffer is allowed and adds an empty entry.
int TvZipArchive::AddFromBuffer(const String& EntryName, const void* Buffer, Int64 Size) {
  if (!CheckOpen()) return 1;
  if (Size < 0 || (Size > 0 && !Buffer))
    return Fail(QStringLiteral("Invalid buffer for entry \"%1\" of \"%2\"").arg(EntryName, FFileName));
  return AddBytes(EntryName, TBytes(static_cast<const char*>(Buffer), qsizetype(Size)));
}

// Every UTF-16 unit must fit in one byte. "é" (0xE9) passes, while "€" fails as "U+20ac" at its
// 1-based position.
int TvZipArchive::AddContent(const String& EntryName, const String& Text) {
  if (!CheckOpen()) return 1;
  const char16_t* P = reinterpret_cast<const char16_t*>(Text.constData());
  for (qsizetype I = 0; I < Text.size(); ++I)
    if (P[I] > 0xFF)
      return Fail(QStringLiteral("Entry \"%1\" of \"%2\": character U+%3 at position %4 is not one byte")
                      .arg(EntryName, FFileName)
                      .arg(uint(P[I]), 4, 16, QLatin1Char('0'))
                      .arg(I + 1));
  return AddBytes(EntryName, Text.toLatin1());
}

// Text moves into FTexts, and its own memory is narrowed in place. fromRawData does not copy, so
// the entry's bytes live in the kept String until CloseArchive. Empty text and text with a wide
// character go through the copying overload instead.
int TvZipArchive::AddContent(const String& EntryName, String&& Text) {
  if (!CheckOpen()) return 1;
  if (Text.isEmpty()) return AddContent(EntryName, static_cast<const String&>(Text));
  FTexts.push_back(std::move(Text));
  String& Kept = FTexts.back();
  char16_t* P = reinterpret_cast<char16_t*>(Kept.data());
  const qsizetype N = Kept.size();
  for (qsizetype I = 0; I < N; ++I)
    if (P[I] > 0xFF) {
      Text = std::move(Kept);
      FTexts.pop_back();
      return AddContent(EntryName, static_cast<const String&>(Text));  // names the character
    }
  // Byte I goes where character I/2 was, which is read by then.
  char* B = reinterpret_cast<char*>(P);
  // As an example, byte 5 overwrites the upper half of character 2, which was already read at I =
  // 2.
  for (qsizetype I = 0; I < N; ++I) B[I] = char(P[I]);
  return AddBytes(EntryName, TBytes::fromRawData(B, N));
}

// Always returns 0; the message is empty when no failure has been recorded.
int TvZipArchive::GetLastErrorMsg(String& Msg) const {
  Msg = FLastError;
  return 0;
}

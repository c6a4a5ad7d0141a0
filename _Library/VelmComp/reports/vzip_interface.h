// The zip packages of the XML report engine (DOCX, ODT): reading and rewriting their
// entries. The archive library is linked in (libzip); the load and unload calls stay
// so callers keep their order, and loading always succeeds.
#pragma once

#include "System.h"

#include <list>
#include <map>

struct zip;

// Set by LoadZipLibrary, cleared by UnloadZipLibrary.
extern bool VZipLoaded;

// Loaded := True (the archive library is part of the program); copied into VZipLoaded.
void LoadZipLibrary(bool& Loaded);
void UnloadZipLibrary();

// Largest entry that ExtractContent and ExtractToBuffer read into memory. An entry
// claiming more is refused before anything is read or allocated.
constexpr Int64 VZipMaxEntrySize = Int64(512) * 1024 * 1024;
// Largest entry that ExtractContent reads as text (a document part).
constexpr Int64 VZipMaxTextSize = Int64(64) * 1024 * 1024;
// Largest sum of the entries' sizes that CheckArchive reads through.
constexpr Int64 VZipMaxPackageSize = Int64(2) * 1024 * 1024 * 1024;

// One open package. Every operation returns 0 on success and a non-zero value on
// failure; GetLastErrorMsg then gives the text, naming the archive or the entry.
// Entry content is text of one character per byte (Latin-1): DOCX and ODT parts are
// UTF-8 XML and pass through byte for byte.
class TvZipArchive {
public:
  TvZipArchive() = default;
  TvZipArchive(const TvZipArchive&) = delete;
  TvZipArchive& operator=(const TvZipArchive&) = delete;
  ~TvZipArchive();  // discards unsaved changes

  // Opens an existing zip file for reading and changing its entries (ReadOnly: for
  // reading only; the file is never written).
  int OpenArchive(const String& FileName, bool ReadOnly = false);
  // Save True writes all changes into the file (through a temporary file beside it)
  // and closes it; False closes it unchanged. The archive is closed either way.
  int CloseArchive(bool Save);
  bool IsOpen() const { return FZip != nullptr; }
  String FileName() const { return FFileName; }

  // Reads every entry through without keeping it: 0 when each one decompresses to
  // its recorded size with its recorded CRC; a damaged entry, an entry or a package
  // larger than the bounds fail naming the entry.
  int CheckArchive();

  // The names of all entries (paths with "/"), each ending with a line break.
  int GetFileList(String& List);

  // Writes every entry under Folder (which is created when missing). Names that would
  // land outside Folder (absolute, drive letters, "..", backslashes) and link entries
  // are refused before anything is written.
  int ExtractAllFiles(const String& Folder);
  // Writes the entry EntryName under Folder, at its path in the archive.
  int ExtractFile(const String& EntryName, const String& Folder);
  // The entry's raw bytes.
  int ExtractToBuffer(const String& EntryName, TBytes& Buffer);
  // The entry's bytes as text, one character per byte.
  int ExtractContent(const String& EntryName, String& Text);

  // Adds the file SourceFile as EntryName, replacing an entry of that name.
  int AddFile(const String& EntryName, const String& SourceFile);
  // Adds Size bytes from Buffer (copied) as EntryName, replacing an entry of that name.
  int AddFromBuffer(const String& EntryName, const void* Buffer, Int64 Size);
  // Replaces EntryName with Text, or adds it when absent; every character must be
  // below 256 (one byte).
  int AddContent(const String& EntryName, const String& Text);
  // The same, taking Text: its bytes are made in its own memory, so a long part is
  // not held twice (Text is left empty).
  int AddContent(const String& EntryName, String&& Text);

  // The text of the last failure (empty when none).
  int GetLastErrorMsg(String& Msg) const;
  String LastError() const { return FLastError; }

private:
  int Fail(const String& Msg);
  int FailZip(const String& What);
  bool CheckOpen();
  bool Locate(const String& EntryName, Int64& Index);
  bool ReadEntry(Int64 Index, const String& EntryName, TBytes& Data, Int64 MaxSize);
  bool WriteEntryFile(Int64 Index, const String& EntryName, const String& Folder);
  int AddBytes(const String& EntryName, TBytes Data);

  zip* FZip = nullptr;
  String FFileName;
  String FLastError;
  // Buffers handed to the archive library, kept until the archive is closed.
  std::list<TBytes> FBuffers;
  std::list<String> FTexts;  // texts whose memory holds the bytes of a buffer
  // The latest content of each entry added in this session: the archive library
  // cannot read an entry back before the archive is written.
  std::map<String, const TBytes*> FAdded;
  // The content added in this session for EntryName, or nullptr.
  const TBytes* Added(const String& EntryName) const;
};

// Empty when Name may be written under a folder; else why not.
String VZipUnsafeNameReason(const String& Name);

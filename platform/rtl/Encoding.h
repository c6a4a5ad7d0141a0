// Text encodings and text files.
//
// A text file is read by its byte-order mark; without one, as UTF-8 when its
// bytes are valid UTF-8, else in the configured legacy code page (Windows-1252
// unless set otherwise with SetLegacyCodePage). Writing takes a chosen encoding,
// with or without its mark. Files are replaced through a temporary file and a
// rename, so a failed write never leaves a half-written file behind.
//
// Text read in a legacy code page writes back to the bytes it was read from,
// whatever the bytes: a byte a one-byte page leaves undefined reads as the
// character of its number (81 as U+0081), as on Windows; a double-byte page
// reads a byte as a kept byte (below) where it cannot read a character that
// writes back as the same bytes: a lead byte without a valid second byte, a
// pair the page has no character for, and a pair it reads as the same
// character as another pair, which it writes as that other pair (CP932 ED 40
// and FA 5C). Windows-1258 joins a letter and a following combining mark into
// the one character Unicode composes them into, where the page has no byte of
// its own for it (56 69 EA F2 74 reads as "Vi" U+1EC7 "t"), and writes that
// character as the two bytes.
//
// A character counts as one of a code page only when its bytes read back as
// itself: CP932 writes the em dash U+2014 as the bytes of U+2015, so it cannot
// encode it.
#pragma once

#include "SysExcept.h"
#include "System.h"

#include <QByteArray>
#include <QStringView>
#include <functional>

// A kept byte: a byte a double-byte code page does not read as a character, held
// in a string as U+10FF00 plus the byte, a private-use character that no code
// page has (the surrogate pair DBFF, DF00 plus the byte). It counts as a
// character of every legacy code page and writes as its byte.
constexpr char16_t KeptByteHigh = 0xDBFF;
constexpr char16_t KeptByteLow = 0xDF00;
// Whether two code units are a kept byte.
inline bool IsKeptByte(char16_t High, char16_t Low) {
  return High == KeptByteHigh && Low >= KeptByteLow && Low <= KeptByteLow + 0xFF;
}
// The byte kept at S[I], or -1 when no kept byte starts there.
inline int KeptByteAt(QStringView S, qsizetype I) {
  if (I < 0 || I + 1 >= S.size() || !IsKeptByte(S[I].unicode(), S[I + 1].unicode())) return -1;
  return int(S[I + 1].unicode() - KeptByteLow);
}
// The text that keeps each of Bytes as a kept byte.
inline String KeptBytes(const QByteArray& Bytes) {
  String S;
  for (const char B : Bytes) {
    S += QChar(KeptByteHigh);
    S += QChar(char16_t(KeptByteLow + uchar(B)));
  }
  return S;
}

// True when the kept byte at I is the last of a run of kept bytes. A literal
// that holds kept bytes as bytes ends after the last of a run: the byte could
// pair with the bytes of the character that follows.
inline bool EndsKeptRun(QStringView S, qsizetype I) { return KeptByteAt(S, I) >= 0 && KeptByteAt(S, I + 2) < 0; }

class TEncoding;

// Where a writer may cut a text that goes into a file in pieces its reader
// decodes each on its own (the literals of a form file: a byte before or after
// a quote never pairs with it). The end of the piece of S that starts at From:
// MaxUnits code units on, or the end of S where that is nearer; fewer where the
// cut would fall inside a character of two units or between kept bytes that
// read back as themselves only together (CP932 ED C7: C7 alone is a half-width
// katakana), and where kept bytes must be parted to read back as themselves
// (82 and A0 from two literals read together as a hiragana in CP932).
// Encoding: the code page the kept bytes are written in as bytes, null when they
// are not. Unmistakable: a run of kept bytes whose bytes are valid UTF-8 is
// parted too where that reads back, so that a file in the code page is not
// taken for UTF-8 (CP949 C2 80 as C2 at the end of a line, 80 on the next).
qsizetype TextPieceEnd(QStringView S, qsizetype From, qsizetype MaxUnits, TEncoding* Encoding,
                       bool Unmistakable = false);

// True when Bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(QByteArrayView Bytes);
// True when Bytes, written in a legacy code page without a mark, would be read
// back as UTF-8 (TEncoding::Detect): they are valid UTF-8 and not plain ASCII.
bool TakenForUtf8(QByteArrayView Bytes);
// True when Bytes, written in a legacy code page without a mark, would be read
// back in any other encoding (TEncoding::Detect): they begin with the bytes of a
// byte-order mark (Windows-1252 "ÿþ" is UTF-16, "ï»¿" UTF-8), or
// they are taken for UTF-8.
bool TakenForUnicode(QByteArrayView Bytes);
// The same for bytes given piece by piece, each piece ending between two
// characters (at a line break).
class TUtf8Look {
public:
  void Add(QByteArrayView Piece);
  bool TakenForUtf8() const { return FValid && FNonAscii; }
  // The bytes so far, as the whole file, begin with a byte-order mark or are taken for UTF-8.
  bool TakenForUnicode() const { return FMark || TakenForUtf8(); }
  // True once the bytes are known not to be valid UTF-8: more pieces change
  // nothing for TakenForUtf8.
  bool Decided() const { return !FValid; }

private:
  bool FValid = true;
  bool FNonAscii = false;
  QByteArray FStart;  // the first bytes, as long as a mark is
  bool FMark = false;
};

// A text encoding. The shared instances (UTF8(), Unicode(), ...) live for the
// whole run and are never freed by their users.
class TEncoding : public TObject {
public:
  // UTF-8 (mark EF BB BF).
  static TEncoding* UTF8();
  // UTF-16 little endian (mark FF FE).
  static TEncoding* Unicode();
  // UTF-16 big endian (mark FE FF).
  static TEncoding* BigEndianUnicode();
  // The configured legacy code page (follows SetLegacyCodePage).
  static TEncoding* ANSI();
  // The platform's default encoding: the legacy code page, as ANSI().
  static TEncoding* Default();
  // A fixed code page by its iconv name ("windows-1250", "CP852", "UTF-8"...);
  // raises EEncodingError when iconv does not know it. Shared, never freed.
  static TEncoding* GetEncoding(const String& CodePageName);

  // Finds the encoding of Bytes: the byte-order mark first, else UTF-8 when the
  // bytes are valid UTF-8, else ANSI(). Returns the length of the mark (0 without).
  static int Detect(const QByteArray& Bytes, TEncoding*& Encoding);
  // Length of Encoding's mark at the start of Bytes, 0 when it is not there.
  static int PreambleLength(const QByteArray& Bytes, TEncoding* Encoding);
  static bool IsStandardEncoding(TEncoding* Encoding);

  virtual QByteArray GetPreamble() const = 0;
  virtual QByteArray GetBytes(const String& S) const = 0;
  virtual String GetString(const QByteArray& Bytes) const = 0;
  String GetString(const char* Bytes, int Count) const { return GetString(QByteArray(Bytes, Count)); }
  // True when S can be written in this encoding without losing a character.
  virtual bool CanEncode(const String& S) const { return true; }
  // Appends S in this encoding to Out; false, with Out unchanged, when a
  // character of S does not fit.
  virtual bool AppendBytes(QStringView S, QByteArray& Out) const;
  // The iconv name of the encoding ("UTF-8", "UTF-16LE", "WINDOWS-1252"...).
  virtual String EncodingName() const = 0;
  // True for the legacy code pages (the Windows-125x pages and the double-byte
  // Asian ones): not every character fits, and they have no byte-order mark.
  virtual bool IsLegacyCodePage() const { return false; }
};

POLY_DECLARE_EXCEPTION(EEncodingError, Exception)

// The legacy code page used for text without a mark that is not valid UTF-8,
// and for ANSI(). An iconv name; "windows-1252" by default. Raises
// EEncodingError for a name iconv does not know.
void SetLegacyCodePage(const String& CodePageName);
String LegacyCodePage();

// How a text file was read, so that it can be written back the same way.
struct TTextFormat {
  TEncoding* Encoding = nullptr;  // nullptr: nothing read yet
  bool WithBOM = false;
  String LineBreak;               // first line break found; empty when none
  bool FinalLineBreak = true;     // false: the text ends in a line without a line break
};

// Decodes Bytes. With Encoding null the encoding is detected (mark, UTF-8,
// legacy code page); with an encoding given, a byte-order mark in the bytes still
// decides, else the given encoding is used. Format (optional) receives what was found.
String DecodeText(const QByteArray& Bytes, TEncoding* Encoding = nullptr, TTextFormat* Format = nullptr);
// Encodes Text with Encoding, preceded by its mark when WithBOM.
QByteArray EncodeText(const String& Text, TEncoding* Encoding, bool WithBOM);

// The encoding and mark to write Text with when the caller named none: the one
// Format read with; else the legacy code page. A legacy code page that cannot hold
// every character of Text gives way to UTF-8 with a mark, so nothing is lost, and
// so does one whose bytes would be read back in another encoding (TakenForUnicode),
// so that the file reads back as Text.
void ChooseSaveEncoding(const String& Text, const TTextFormat& Format, TEncoding*& Encoding, bool& WithBOM);

// Reads a whole text file; line breaks stay as they are in the file. Raises
// EFOpenError naming the file when it cannot be read.
String ReadTextFile(const String& FileName, TEncoding* Encoding = nullptr, TTextFormat* Format = nullptr);
// Writes Text (line breaks as given) through a temporary file and a rename.
// With Encoding null the file is written as ChooseSaveEncoding decides for an
// empty format. Raises EFCreateError naming the file on failure.
void WriteTextFile(const String& FileName, const String& Text, TEncoding* Encoding = nullptr, bool WithBOM = true);
// Replaces the file's content with Bytes through a temporary file and a rename
// (TReplacingFile): on any failure the old file stays whole and EFCreateError
// names the file.
void WriteFileAtomic(const String& FileName, const QByteArray& Bytes);
// The same with the bytes in pieces, so that a long file needs no buffer of its
// size: Next fills Piece (emptied before each call) and returns false after the
// last one. An exception from Next leaves the file as it was.
void WriteFileAtomic(const String& FileName, const std::function<bool(QByteArray& Piece)>& Next);
// Reads a whole file; raises EFOpenError naming the file on failure.
QByteArray ReadFileBytes(const String& FileName);

// The text of UTF-8 bytes with every character as it stands: a U+FEFF at the
// start is a character of the text, not a byte-order mark (fromUtf8 drops it).
// For texts stored as UTF-8 (database columns, workbook cells), not for files.
String TextOfUtf8(const char* Bytes, qsizetype Size);
inline String TextOfUtf8(const QByteArray& Bytes) { return TextOfUtf8(Bytes.constData(), Bytes.size()); }

// Binary form files (signature "TPF0", or a resource holding it) to their text form.
#pragma once

#include "SysExcept.h"

#include <QByteArray>

// A binary form that cannot be read: the message names the byte offset.
class EBinaryFormError : public Exception {
public:
  EBinaryFormError(const String& Msg, qint64 AOffset) : Exception(Msg), FOffset(AOffset) {}
  String ClassName() const override { return QStringLiteral("EBinaryFormError"); }
  // Where in the data the fault was found.
  qint64 Offset() const { return FOffset; }

private:
  qint64 FOffset;
};

// Value kinds of the binary form format.
enum TValueType : unsigned char {
  vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue, vaBinary, vaSet,
  vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString, vaInt64, vaUTF8String, vaDouble
};

// Object prefix flags (the low nibble of a 0xF0 prefix byte).
enum TFilerFlag : unsigned char { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

// True when Data starts with the 16-bit resource header the IDE writes before
// the form data of a binary form file: FF 0A 00 (type RCDATA), the resource
// name (FF and an ordinal, or upper-case text ending in a zero byte, "TFORM1"),
// 2 bytes of memory flags and the 4-byte size of the form data that follows.
bool HasResourceHeader(const QByteArray& Data);
// True when Data is a binary form: the form data itself (signature "TPF0") or
// the form data after a resource header.
bool IsBinaryForm(const QByteArray& Data);
// Where the form data starts: after the resource header, else 0. Raises
// EBinaryFormError for a damaged header, and for a size in it that is not the
// size of what follows.
qint64 FormStreamOffset(const QByteArray& Data);

// The text form of a binary form (with or without resource header): one object
// tree, two blanks of indent per level, lines ending in CR LF, characters above
// 127 as #codes, in UTF-8. Strings stored in single bytes are read in the legacy
// code page (LegacyCodePage()); a byte that page reads as no character (a kept
// byte, Encoding.h) goes into its literal as that byte, and such a text is
// written in the legacy code page, so that it holds every byte of its strings;
// kept bytes that would make it read as UTF-8 are then parted by a line break
// where they read back so.
// Raises EBinaryFormError for damaged data, naming the byte offset in Data.
QByteArray FormBinaryToText(const QByteArray& Data);

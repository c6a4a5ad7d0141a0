// Binary form files (signature "TPF0") to their text form.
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

// True when Data starts with the binary form signature.
bool IsBinaryForm(const QByteArray& Data);

// The text form of a binary form: one object tree, two blanks of indent per
// level, lines ending in CR LF. Raises EBinaryFormError for damaged data.
QByteArray FormBinaryToText(const QByteArray& Data);

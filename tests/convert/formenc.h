// A small encoder of binary form files, to make the converter's fixtures.
#pragma once

#include "BinToText.h"

#include <QByteArray>
#include <QString>
#include <cstring>

class TFormEncoder {
public:
  TFormEncoder() { B = "TPF0"; }
  QByteArray B;

  TFormEncoder& Byte(int V) {
    B += char(V);
    return *this;
  }
  template <class T> TFormEncoder& LE(T V) {
    char Buf[sizeof(T)];
    std::memcpy(Buf, &V, sizeof(T));
    B.append(Buf, sizeof(T));
    return *this;
  }
  TFormEncoder& Short(const QString& S) {
    const QByteArray U = S.toUtf8();
    Byte(U.size()).B += U;
    return *this;
  }
  // An object header with its prefix when flags are given.
  TFormEncoder& Obj(const QString& Class, const QString& Name, int Flags = 0, int Position = 0) {
    if (Flags) {
      Byte(0xF0 | Flags);
      if (Flags & ffChildPos) Int8(qint8(Position));
    }
    return Short(Class).Short(Name);
  }
  TFormEncoder& Prop(const QString& Name) { return Short(Name); }
  // End of properties, children, a list, a collection or a set.
  TFormEncoder& End() { return Byte(0); }

  TFormEncoder& Int8(qint8 V) { return Byte(vaInt8).LE(V); }
  TFormEncoder& Int16(qint16 V) { return Byte(vaInt16).LE(V); }
  TFormEncoder& Int32(qint32 V) { return Byte(vaInt32).LE(V); }
  TFormEncoder& Int64(qint64 V) { return Byte(vaInt64).LE(V); }
  TFormEncoder& Extended(long double V) {
    char Buf[sizeof(long double)];
    std::memcpy(Buf, &V, sizeof V);  // the x87 format in its first ten bytes
    Byte(vaExtended).B.append(Buf, 10);
    return *this;
  }
  TFormEncoder& Double(double V) { return Byte(vaDouble).LE(V); }
  TFormEncoder& Single(float V) { return Byte(vaSingle).LE(V); }
  TFormEncoder& Currency(qint64 TenThousandths) { return Byte(vaCurrency).LE(TenThousandths); }
  TFormEncoder& Date(double V) { return Byte(vaDate).LE(V); }
  // A short string of single bytes (a legacy code page).
  TFormEncoder& Str(const QByteArray& Bytes) {
    Byte(vaString).Byte(Bytes.size()).B += Bytes;
    return *this;
  }
  TFormEncoder& LStr(const QByteArray& Bytes) {
    Byte(vaLString).LE(quint32(Bytes.size())).B += Bytes;
    return *this;
  }
  TFormEncoder& WStr(const QString& S) {
    Byte(vaWString).LE(quint32(S.size()));
    for (QChar C : S) LE(quint16(C.unicode()));
    return *this;
  }
  TFormEncoder& UTF8(const QString& S) {
    const QByteArray U = S.toUtf8();
    Byte(vaUTF8String).LE(quint32(U.size())).B += U;
    return *this;
  }
  TFormEncoder& Ident(const QString& S) { return Byte(vaIdent).Short(S); }
  TFormEncoder& Set(const QStringList& Items) {
    Byte(vaSet);
    for (const QString& S : Items) Short(S);
    return End();
  }
  TFormEncoder& Binary(const QByteArray& Data) {
    Byte(vaBinary).LE(quint32(Data.size())).B += Data;
    return *this;
  }
  TFormEncoder& List() { return Byte(vaList); }
  TFormEncoder& Collection() { return Byte(vaCollection); }
  // A collection item; its properties follow, then End().
  TFormEncoder& Item() { return Byte(vaList); }
};

// A form as the IDE saves a binary form file: the form data after a 16-bit
// resource header (FF 0A 00 for RCDATA, the name upper-case and ending in a
// zero byte, or FF and an ordinal when Name is empty, the memory flags 0x1030,
// the size of the data).
inline QByteArray InResource(const QByteArray& Form, const QByteArray& Name, quint16 Ordinal = 0) {
  QByteArray B("\xFF\x0A\x00", 3);
  if (Name.isEmpty())
    B += QByteArray("\xFF", 1) + char(Ordinal & 0xFF) + char(Ordinal >> 8);
  else
    B += Name + '\0';
  B += QByteArray("\x30\x10", 2);
  const quint32 Size = quint32(Form.size());
  char Buf[4];
  std::memcpy(Buf, &Size, 4);
  B.append(Buf, 4);
  return B + Form;
}

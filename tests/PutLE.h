// Little-endian numbers appended to a byte array: the fixtures of binary formats
// (bitmaps, metafiles, form streams) are put together with these.
#pragma once

#include <QByteArray>
#include <QtGlobal>

inline void Put16(QByteArray& B, int V) { B.append(char(V & 0xFF)).append(char((V >> 8) & 0xFF)); }
inline void Put32(QByteArray& B, quint32 V) {
  Put16(B, int(V & 0xFFFF));
  Put16(B, int(V >> 16));
}

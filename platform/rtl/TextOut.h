// A text being written by the runtime's formatting routines (numbers, dates),
// kept in place until it is complete: the texts they write are short, and
// building them piece by piece in a QString would allocate again and again.
#pragma once

#include "System.h"

#include <QVarLengthArray>
#include <charconv>

class TTextOut {
public:
  void Add(QChar C) { FText.append(C); }
  void Add(char C) { FText.append(QChar(QLatin1Char(C))); }
  void Add(QStringView S) { FText.append(S.data(), S.size()); }
  void AddDigits(const char* P, qsizetype N) {
    for (qsizetype I = 0; I < N; ++I) FText.append(QChar(QLatin1Char(P[I])));
  }
  // Value in decimal, filled with zeros on the left to Width digits.
  void AddNumber(int Value, int Width = 1) {
    if (Value < 0) {
      Add('-');
      Value = -Value;
    }
    char Buf[12];
    const char* End = std::to_chars(Buf, Buf + sizeof Buf, Value).ptr;
    for (qsizetype N = End - Buf; N < Width; ++N) Add('0');
    AddDigits(Buf, End - Buf);
  }
  String Text() const { return String(FText.constData(), FText.size()); }

private:
  QVarLengthArray<QChar, 96> FText;
};

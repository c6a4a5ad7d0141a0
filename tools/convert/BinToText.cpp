#include "BinToText.h"

#include "Encoding.h"

#include <QtEndian>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Strings longer than this are split into literals joined by " +" lines.
constexpr int LineLength = 64;
constexpr int BytesPerLine = 32;
// Deeper nesting than this is taken for damage (and keeps the stack safe).
constexpr int MaxDepth = 1000;
// A resource name longer than this is taken for damage.
constexpr int MaxResourceNameLength = 256;

// ---- number formatting -----------------------------------------------------

// Digits and decimal exponent of |V| rounded to Precision significant digits.
void Decompose(long double V, int Precision, std::string& Digits, int& Exponent) {
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%.*Le", Precision - 1, std::fabs(V));
  Digits.clear();
  const char* P = Buf;
  for (; *P && *P != 'e'; ++P)
    if (*P >= '0' && *P <= '9') Digits += *P;
  Exponent = *P ? std::atoi(P + 1) : 0;
}

std::string NonFinite(long double V) {
  if (std::isnan(V)) return "NAN";
  return V > 0 ? "INF" : "-INF";
}

// General form with Precision significant digits: trailing zeros dropped, the
// exponent form for large and very small values ("1.5E20", "1E-7").
std::string FormatGeneral(long double V, int Precision = 15) {
  if (!std::isfinite(V)) return NonFinite(V);
  if (V == 0) return "0";
  std::string Digits;
  int Exp = 0;
  Decompose(V, Precision, Digits, Exp);
  while (Digits.size() > 1 && Digits.back() == '0') Digits.pop_back();
  std::string R = V < 0 ? "-" : "";
  if (Exp >= Precision || Exp < -5) {
    R += Digits[0];
    if (Digits.size() > 1) R += "." + Digits.substr(1);
    R += "E" + std::to_string(Exp);
    return R;
  }
  if (Exp < 0) {
    R += "0." + std::string(size_t(-Exp - 1), '0') + Digits;
  } else {
    std::string Int = Digits.substr(0, std::min(Digits.size(), size_t(Exp) + 1));
    Int.append(size_t(Exp) + 1 - Int.size(), '0');
    R += Int;
    if (Digits.size() > size_t(Exp) + 1) R += "." + Digits.substr(size_t(Exp) + 1);
  }
  return R;
}

// Fixed form with 16 significant digits and 18 decimals ("1.333333333333333000"),
// the form floating-point properties have in text form files.
std::string FormatFixed(long double V) {
  if (!std::isfinite(V)) return NonFinite(V);
  if (V == 0) return "0.000000000000000000";
  std::string Digits;
  int Exp = 0;
  Decompose(V, 16, Digits, Exp);
  if (Exp >= 16) return FormatGeneral(V);
  std::string Int, Frac;
  if (Exp >= 0) {
    Int = Digits.substr(0, size_t(Exp) + 1);
    Frac = Digits.substr(size_t(Exp) + 1);
  } else {
    Int = "0";
    Frac = std::string(size_t(-Exp - 1), '0') + Digits;
  }
  if (Frac.size() > 18) {
    const bool Up = Frac[18] >= '5';
    Frac.resize(18);
    if (Up) {
      int I = 17;
      for (; I >= 0 && Frac[size_t(I)] == '9'; --I) Frac[size_t(I)] = '0';
      if (I >= 0)
        ++Frac[size_t(I)];
      else
        Int = "1";  // only reached from "0."
    }
  }
  Frac.append(18 - Frac.size(), '0');
  if (Int == "0" && Frac.find_first_not_of('0') == std::string::npos) return FormatGeneral(V);  // too small to show
  return (V < 0 ? "-" : "") + Int + "." + Frac;
}

// ---- the reader and writer -------------------------------------------------

[[noreturn]] void Fail(const QString& What, qint64 At) {
  throw EBinaryFormError(QStringLiteral("%1 at byte offset %2").arg(What).arg(At), At);
}
[[noreturn]] void Fail(const char* What, qint64 At) { Fail(QLatin1String(What), At); }

class TConverter {
public:
  // Unmistakable: kept bytes that would read as UTF-8 are parted where they
  // read back so (TextPieceEnd).
  TConverter(const QByteArray& Data, bool Unmistakable) : FData(Data), FUnmistakable(Unmistakable) {}

  QByteArray Run() {
    FPos = FormStreamOffset(FData);
    if (FData.mid(FPos, 4) != "TPF0")
      Fail(FPos ? "no form data (TPF0) after the resource header" : "not a binary form file (no TPF0 signature)", FPos);
    FPos += 4;
    ConvertObject(0);
    // Kept bytes are bytes of the legacy code page: the text goes out in it.
    return FKeptBytes ? TEncoding::ANSI()->GetBytes(FOut) : FOut.toUtf8();
  }
  // True when the text went out in the legacy code page.
  bool InCodePage() const { return FKeptBytes; }

private:
  [[noreturn]] void Fail(const char* What, qint64 At) const { ::Fail(What, At); }
  void Need(qint64 Count) const {
    if (Count < 0 || FPos + Count > FData.size()) Fail("unexpected end of data", FPos);
  }
  unsigned char ReadByte() {
    Need(1);
    return static_cast<unsigned char>(FData[FPos++]);
  }
  unsigned char PeekByte() const {
    Need(1);
    return static_cast<unsigned char>(FData[FPos]);
  }
  template <class T> T ReadLE() {
    Need(sizeof(T));
    const T V = qFromLittleEndian<T>(FData.constData() + FPos);
    FPos += qint64(sizeof(T));
    return V;
  }
  QByteArray ReadBytes(qint64 Count) {
    Need(Count);
    return ReadBytesChecked(Count);
  }
  // Count bytes of a value that starts at At; the value must fit in the data.
  QByteArray ReadValueBytes(qint64 Count, qint64 At) {
    if (Count < 0 || Count > FData.size() - FPos) Fail("value runs past the end of the data", At);
    return ReadBytesChecked(Count);
  }
  QByteArray ReadBytesChecked(qint64 Count) {
    QByteArray B = FData.mid(FPos, Count);
    FPos += Count;
    return B;
  }
  // A length-prefixed name (property, class, object, identifier, set element).
  QString ReadShortStr() {
    const int Len = ReadByte();
    return QString::fromUtf8(ReadBytes(Len));
  }
  bool EndOfList() const { return PeekByte() == vaNull; }
  void ReadListEnd() {
    if (ReadByte() != vaNull) Fail("end of list expected", FPos - 1);
  }
  qint64 ReadInteger() {
    const qint64 At = FPos;
    switch (ReadByte()) {
      case vaInt8: return ReadLE<qint8>();
      case vaInt16: return ReadLE<qint16>();
      case vaInt32: return ReadLE<qint32>();
      case vaInt64: return ReadLE<qint64>();
      default: Fail("integer expected", At);
    }
  }
  long double ReadExtended() {
    const quint64 Mantissa = ReadLE<quint64>();
    const quint16 SignExp = ReadLE<quint16>();
    const int Exp = SignExp & 0x7FFF;
    const bool Negative = SignExp & 0x8000;
    long double V;
    if (Exp == 0x7FFF)
      V = (Mantissa << 1) == 0 ? HUGE_VALL : NAN;
    else
      V = std::ldexp(static_cast<long double>(Mantissa), (Exp == 0 ? 1 : Exp) - 16383 - 63);
    return Negative ? -V : V;
  }
  void CheckDepth(int Depth) const {
    if (Depth > MaxDepth) Fail("nesting too deep", FPos);
  }

  void Write(const QString& S) { FOut += S; }
  void Write(const char* S) { FOut += QLatin1String(S); }
  void NewLine() {
    FOut += QLatin1String("\r\n");
    FOut += QString(FNesting * 2, u' ');
  }
  void WriteIndent() { FOut += QString(FNesting * 2, u' '); }

  void ConvertObject(int Depth) {
    CheckDepth(Depth);
    unsigned Flags = 0;
    qint64 Position = 0;
    if ((PeekByte() & 0xF0) == 0xF0) {
      Flags = ReadByte() & 0x0F;
      if (Flags & ffChildPos) Position = ReadInteger();
    }
    const qint64 ClassAt = FPos;
    const QString ClassName = ReadShortStr();
    if (ClassName.isEmpty()) Fail("class name expected", ClassAt);
    const QString ObjectName = ReadShortStr();
    WriteIndent();
    Write(Flags & ffInherited ? "inherited " : Flags & ffInline ? "inline " : "object ");
    if (!ObjectName.isEmpty()) {
      Write(ObjectName);
      Write(": ");
    }
    Write(ClassName);
    if (Flags & ffChildPos) Write(QStringLiteral(" [%1]").arg(Position));
    Write("\r\n");
    ++FNesting;
    while (!EndOfList()) ConvertProperty(Depth);
    ReadListEnd();
    while (!EndOfList()) ConvertObject(Depth + 1);
    ReadListEnd();
    --FNesting;
    WriteIndent();
    Write("end\r\n");
  }

  void ConvertProperty(int Depth) {
    WriteIndent();
    Write(ReadShortStr());
    Write(" = ");
    ConvertValue(Depth + 1);
    Write("\r\n");
  }

  // A string as literals and #codes, on lines of 64 characters: a string that
  // takes several starts on a line of its own. Printable characters and kept
  // bytes (the bytes the code page read as none, which go out as those bytes)
  // share literals; a literal ends after the last kept byte of a run, so that
  // it does not pair with what follows.
  void WriteString(const QString& S) {
    const qsizetype L = S.size();
    if (L == 0) {
      Write("''");
      return;
    }
    auto Printable = [](QChar C) { return C.unicode() >= 32 && C.unicode() < 127 && C != u'\''; };
    TEncoding* CodePage = TEncoding::ANSI();
    ++FNesting;
    qsizetype End = TextPieceEnd(S, 0, LineLength, CodePage, FUnmistakable);
    if (End < L) NewLine();
    // A literal was just closed after kept bytes: a literal opened right there
    // would read as an apostrophe, so what follows is a #code.
    bool AfterKept = false;
    for (qsizetype I = 0;;) {
      while (I < End) {
        if (KeptByteAt(S, I) >= 0 || (Printable(S[I]) && !AfterKept)) {
          AfterKept = false;
          FOut += u'\'';
          while (I < End) {
            if (KeptByteAt(S, I) >= 0) {
              FOut += QStringView(S).mid(I, 2);
              FKeptBytes = true;
              AfterKept = EndsKeptRun(S, I);
              I += 2;
              if (AfterKept) break;
            } else if (Printable(S[I])) {
              FOut += S[I++];
            } else {
              break;
            }
          }
          FOut += u'\'';
        } else {
          FOut += u'#';
          FOut += QString::number(S[I].unicode());
          ++I;
          AfterKept = false;
        }
      }
      if (I >= L) break;
      Write(" +");
      NewLine();
      AfterKept = false;
      End = TextPieceEnd(S, I, LineLength, CodePage, FUnmistakable);
    }
    --FNesting;
  }

  void ConvertBinary(qint64 At) {
    const quint32 Count = ReadLE<quint32>();
    if (qint64(Count) > FData.size() - FPos) Fail("value runs past the end of the data", At);
    Write("{");
    ++FNesting;
    qint64 Left = Count;
    do {
      const qint64 N = std::min<qint64>(Left, BytesPerLine);
      NewLine();
      Write(QString::fromLatin1(ReadBytes(N).toHex().toUpper()));
      Left -= N;
    } while (Left > 0);
    --FNesting;
    Write("}");
  }

  void ConvertValue(int Depth) {
    CheckDepth(Depth);
    const qint64 At = FPos;
    const unsigned char Type = ReadByte();
    switch (Type) {
      case vaList:
        Write("(");
        ++FNesting;
        while (!EndOfList()) {
          NewLine();
          ConvertValue(Depth + 1);
        }
        ReadListEnd();
        --FNesting;
        Write(")");
        break;
      case vaInt8: Write(QString::number(ReadLE<qint8>())); break;
      case vaInt16: Write(QString::number(ReadLE<qint16>())); break;
      case vaInt32: Write(QString::number(ReadLE<qint32>())); break;
      case vaInt64: Write(QString::number(ReadLE<qint64>())); break;
      case vaExtended: Write(QString::fromStdString(FormatFixed(ReadExtended()))); break;
      case vaDouble: Write(QString::fromStdString(FormatFixed(ReadLE<double>()))); break;
      case vaSingle: Write(QString::fromStdString(FormatGeneral(ReadLE<float>()) + "s")); break;
      case vaCurrency: Write(QString::number(ReadLE<qint64>()) + u'c'); break;  // in 1/10000 units
      case vaDate: Write(QString::fromStdString(FormatGeneral(ReadLE<double>()) + "d")); break;
      case vaString: WriteString(TEncoding::ANSI()->GetString(ReadValueBytes(ReadByte(), At))); break;
      case vaLString: WriteString(TEncoding::ANSI()->GetString(ReadValueBytes(ReadLE<quint32>(), At))); break;
      case vaUTF8String: WriteString(QString::fromUtf8(ReadValueBytes(ReadLE<quint32>(), At))); break;
      case vaWString: {
        const quint32 Chars = ReadLE<quint32>();
        const QByteArray B = ReadValueBytes(qint64(Chars) * 2, At);
        QString S(qsizetype(Chars), Qt::Uninitialized);
        for (quint32 I = 0; I < Chars; ++I)
          S[qsizetype(I)] = QChar(qFromLittleEndian<quint16>(B.constData() + 2 * I));
        WriteString(S);
        break;
      }
      case vaIdent: Write(ReadShortStr()); break;
      case vaFalse: Write("False"); break;
      case vaTrue: Write("True"); break;
      case vaNil: Write("nil"); break;
      case vaNull: Write("Null"); break;
      case vaBinary: ConvertBinary(At); break;
      case vaSet: {
        Write("[");
        for (int I = 0;; ++I) {
          const QString S = ReadShortStr();
          if (S.isEmpty()) break;
          if (I > 0) Write(", ");
          Write(S);
        }
        Write("]");
        break;
      }
      case vaCollection:
        Write("<");
        ++FNesting;
        while (!EndOfList()) {
          NewLine();
          Write("item");
          const unsigned char Next = PeekByte();
          if (Next == vaInt8 || Next == vaInt16 || Next == vaInt32) {
            Write(" [");
            ConvertValue(Depth + 1);
            Write("]");
          }
          if (ReadByte() != vaList) Fail("collection item expected", FPos - 1);
          Write("\r\n");
          ++FNesting;
          while (!EndOfList()) ConvertProperty(Depth + 1);
          ReadListEnd();
          --FNesting;
          WriteIndent();
          Write("end");
        }
        ReadListEnd();
        --FNesting;
        Write(">");
        break;
      default:
        Fail("unknown value type", At);
    }
  }

  const QByteArray& FData;
  qint64 FPos = 0;
  int FNesting = 0;
  QString FOut;
  bool FKeptBytes = false;  // FOut holds kept bytes of the legacy code page
  bool FUnmistakable;
};

}  // namespace

bool HasResourceHeader(const QByteArray& Data) { return Data.startsWith(QByteArrayView("\xFF\x0A\x00", 3)); }

bool IsBinaryForm(const QByteArray& Data) { return Data.startsWith("TPF0") || HasResourceHeader(Data); }

qint64 FormStreamOffset(const QByteArray& Data) {
  if (!HasResourceHeader(Data)) return 0;
  const qint64 Size = Data.size();
  qint64 Pos = 3;
  // The name: FF and a 16-bit ordinal, or upper-case text ending in a zero byte.
  if (Pos < Size && quint8(Data[Pos]) == 0xFF) {
    Pos += 3;
  } else {
    const qint64 End = Data.indexOf('\0', Pos);
    if (End < 0 || End - Pos > MaxResourceNameLength) Fail("resource name without an end", Pos);
    Pos = End + 1;
  }
  Pos += 2;  // memory flags
  if (Pos + 4 > Size) Fail("resource header cut short", Size);
  const quint32 DataSize = qFromLittleEndian<quint32>(Data.constData() + Pos);
  Pos += 4;
  if (qint64(DataSize) != Size - Pos)
    Fail(QStringLiteral("the resource header gives %1 bytes of form data, the file holds %2")
             .arg(DataSize)
             .arg(Size - Pos),
         Pos - 4);
  return Pos;
}

QByteArray FormBinaryToText(const QByteArray& Data) {
  TConverter Converter(Data, false);
  const QByteArray Text = Converter.Run();
  // A text in the code page whose bytes would read as UTF-8 goes out with its
  // kept bytes parted where they read back so.
  if (!Converter.InCodePage() || !TakenForUtf8(Text)) return Text;
  return TConverter(Data, true).Run();
}

#include "Encoding.h"

#include "SysUtils.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <iconv.h>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// ---- iconv conversions -----------------------------------------------------

// The byte order of String's code units, as iconv names it.
constexpr const char* NativeUtf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";

[[noreturn]] void UnknownCodePage(const QByteArray& Name) {
  throw EEncodingError(QStringLiteral("Unknown code page \"%1\"").arg(QString::fromLatin1(Name)));
}

// One iconv conversion, opened on its first use and kept for the run; one
// conversion at a time runs on it, each from the initial state.
class TIconvConverter {
public:
  TIconvConverter(const QByteArray& To, const QByteArray& From) : FTo(To), FFrom(From) {}
  TIconvConverter(const TIconvConverter&) = delete;
  TIconvConverter& operator=(const TIconvConverter&) = delete;
  ~TIconvConverter() {
    if (FCd != iconv_t(-1)) iconv_close(FCd);
  }
  template <class F> auto Use(F&& Convert) {
    std::lock_guard<std::mutex> Lock(FLock);
    if (FCd == iconv_t(-1)) {
      FCd = iconv_open(FTo.constData(), FFrom.constData());
      if (FCd == iconv_t(-1)) UnknownCodePage(FTo == NativeUtf16 ? FFrom : FTo);
    }
    iconv(FCd, nullptr, nullptr, nullptr, nullptr);
    return Convert(FCd);
  }

private:
  QByteArray FTo, FFrom;
  std::mutex FLock;
  iconv_t FCd = iconv_t(-1);
};

// Appends S, which holds no kept byte, in a code page to Out, as IconvAppend does.
bool IconvAppendPiece(iconv_t Cd, QStringView S, QByteArray& Out, bool StopAtLoss) {
  if (S.isEmpty()) return true;
  const qsizetype Start = Out.size();
  char* InPtr = reinterpret_cast<char*>(const_cast<char16_t*>(S.utf16()));
  size_t InLeft = size_t(S.size()) * 2;
  Out.resize(Start + S.size() * 2 + 16);
  qsizetype Used = Start;
  bool Lossless = true;
  auto Unit = [&](size_t At) {
    char16_t U;
    std::memcpy(&U, InPtr + At, 2);
    return U;
  };
  while (InLeft > 0) {
    char* OutPtr = Out.data() + Used;
    size_t OutLeft = size_t(Out.size() - Used);
    const size_t Rc = iconv(Cd, &InPtr, &InLeft, &OutPtr, &OutLeft);
    Used = OutPtr - Out.data();
    if (Rc != size_t(-1)) break;
    if (errno == E2BIG) {
      Out.resize(Out.size() * 2);
      continue;
    }
    // EILSEQ or EINVAL: a character the code page lacks, or a lone surrogate.
    if (StopAtLoss) {
      Out.truncate(Start);
      return false;
    }
    Lossless = false;
    const char16_t U = Unit(0);
    const char16_t Next = InLeft >= 4 ? Unit(2) : 0;
    const size_t Skip = QChar::isHighSurrogate(U) && QChar::isLowSurrogate(Next) ? 4 : 2;
    if (Used >= Out.size()) Out.resize(Out.size() * 2);
    Out[Used++] = '?';
    InPtr += Skip;
    InLeft -= Skip;
  }
  // Back to the initial state (a code page with shift states ends its text there).
  for (;;) {
    char* OutPtr = Out.data() + Used;
    size_t OutLeft = size_t(Out.size() - Used);
    const size_t Rc = iconv(Cd, nullptr, nullptr, &OutPtr, &OutLeft);
    Used = OutPtr - Out.data();
    if (Rc != size_t(-1) || errno != E2BIG) break;
    Out.resize(Out.size() * 2);
  }
  Out.truncate(Used);
  return Lossless;
}

// Appends S in a code page to Out. A kept byte writes its byte. Any other
// character the code page lacks ends the conversion with Out as it was when
// StopAtLoss, else becomes '?' (one for a surrogate pair; a lone surrogate is
// one character of its own). False when a character did not fit.
bool IconvAppend(iconv_t Cd, QStringView S, QByteArray& Out, bool StopAtLoss) {
  // The characters between kept bytes go through iconv, the kept bytes around
  // it: a conversion stopped and taken up again at every kept byte costs time
  // that grows with the square of a long run of them.
  const qsizetype Start = Out.size();
  bool Lossless = true;
  qsizetype From = 0;
  for (qsizetype I = 0; (I = S.indexOf(QChar(KeptByteHigh), I)) >= 0 && I + 1 < S.size(); ++I) {
    if (!IsKeptByte(S[I].unicode(), S[I + 1].unicode())) continue;
    if (I > From && !IconvAppendPiece(Cd, S.mid(From, I - From), Out, StopAtLoss)) {
      if (StopAtLoss) {
        Out.truncate(Start);
        return false;
      }
      Lossless = false;
    }
    Out += char(S[I + 1].unicode() - KeptByteLow);
    From = ++I + 1;
  }
  if (From == 0) return IconvAppendPiece(Cd, S, Out, StopAtLoss);
  if (!IconvAppendPiece(Cd, S.mid(From), Out, StopAtLoss)) {
    if (StopAtLoss) {
      Out.truncate(Start);
      return false;
    }
    Lossless = false;
  }
  return Lossless;
}

// The longest character of a code page iconv reads, in bytes.
constexpr qsizetype MaxCharBytes = 4;

// Bytes in a code page to a string (Dec reads the code page, Enc writes it).
// A character is taken only when Enc writes it back as the bytes it was read
// from; every other byte becomes its kept byte: one the code page cannot
// decode, each byte iconv consumed without giving a character, and both bytes
// of a pair the code page reads as the character of another pair. So the
// string always writes back as In.
String IconvDecode(iconv_t Dec, iconv_t Enc, const QByteArray& In) {
  const qsizetype N = In.size();
  String Out(N + 16, Qt::Uninitialized);
  qsizetype Used = 0;  // code units
  qsizetype Pos = 0;   // bytes of In taken
  auto Room = [&](qsizetype Units) {
    if (Out.size() - Used < Units) Out.resize(std::max(Out.size() * 2, Used + Units));
  };
  auto Keep = [&](qsizetype Count) {
    Room(2 * Count);
    for (; Count > 0; --Count) {
      Out[Used++] = QChar(KeptByteHigh);
      Out[Used++] = QChar(char16_t(KeptByteLow + uchar(In[Pos++])));
    }
  };
  QByteArray Back;
  // Writes Units back; true when that gives the Count bytes of In at Pos. What
  // iconv read holds no kept byte.
  auto WritesBack = [&](QStringView Units, qsizetype Count) {
    Back.resize(0);
    iconv(Enc, nullptr, nullptr, nullptr, nullptr);
    return IconvAppendPiece(Enc, Units, Back, true) && Back.size() == Count &&
           std::memcmp(Back.constData(), In.constData() + Pos, size_t(Count)) == 0;
  };
  // The one character at Pos, read from as few bytes as make it up.
  auto TakeOne = [&] {
    const qsizetype Most = std::min(N - Pos, MaxCharBytes);
    for (qsizetype Len = 1; Len <= Most; ++Len) {
      iconv(Dec, nullptr, nullptr, nullptr, nullptr);
      char16_t Buf[8];
      char* InPtr = const_cast<char*>(In.constData() + Pos);
      size_t InLeft = size_t(Len);
      char* OutPtr = reinterpret_cast<char*>(Buf);
      size_t OutLeft = sizeof Buf;
      const size_t Rc = iconv(Dec, &InPtr, &InLeft, &OutPtr, &OutLeft);
      if (Rc == size_t(-1) && errno == EINVAL && Len < Most) continue;  // the character goes on
      if (Rc != size_t(-1)) iconv(Dec, nullptr, nullptr, &OutPtr, &OutLeft);
      const qsizetype Units = (OutPtr - reinterpret_cast<char*>(Buf)) / 2;
      const qsizetype Consumed = Len - qsizetype(InLeft);
      if (Rc == size_t(-1)) {
        // Bytes consumed without a character come back each as its own.
        Keep(Units == 0 && Consumed > 0 ? Consumed : 1);
      } else if (Units > 0 && Consumed == Len && WritesBack(QStringView(Buf, Units), Len)) {
        Room(Units);
        for (qsizetype I = 0; I < Units; ++I) Out[Used++] = QChar(Buf[I]);
        Pos += Len;
      } else {
        Keep(Len);
      }
      return;
    }
    Keep(1);
  };
  while (Pos < N) {
    // As much as iconv reads at once; what it gives is taken when it writes
    // back as the bytes read, else character by character.
    iconv(Dec, nullptr, nullptr, nullptr, nullptr);
    const qsizetype From = Used;
    char* InPtr = const_cast<char*>(In.constData() + Pos);
    size_t InLeft = size_t(N - Pos);
    char* OutPtr = reinterpret_cast<char*>(Out.data() + Used);
    size_t OutLeft = size_t(Out.size() - Used) * 2;
    size_t Rc = iconv(Dec, &InPtr, &InLeft, &OutPtr, &OutLeft);
    const int Error = Rc == size_t(-1) ? errno : 0;
    if (Rc != size_t(-1)) iconv(Dec, nullptr, nullptr, &OutPtr, &OutLeft);
    Used = (OutPtr - reinterpret_cast<char*>(Out.data())) / 2;
    const qsizetype Consumed = qsizetype(N - Pos) - qsizetype(InLeft);
    const QStringView Read(Out.constData() + From, Used - From);
    Back.resize(0);
    iconv(Enc, nullptr, nullptr, nullptr, nullptr);
    if (IconvAppendPiece(Enc, Read, Back, true) && Back.size() <= Consumed &&
        std::memcmp(Back.constData(), In.constData() + Pos, size_t(Back.size())) == 0) {
      Pos += Back.size();
      if (Error == E2BIG) {
        Room(Out.size());
        continue;
      }
      // The character iconv stopped at, or consumed without giving one.
      if (Pos < N) TakeOne();
    } else {
      // A character that writes back otherwise is in there.
      Used = From;
      const qsizetype End = Pos + Consumed;
      do TakeOne();
      while (Pos < End);
    }
  }
  Out.truncate(Used);
  return Out;
}

bool IconvKnows(const QByteArray& Name) {
  iconv_t Cd = iconv_open(NativeUtf16, Name.constData());
  if (Cd == iconv_t(-1)) return false;
  iconv_close(Cd);
  return true;
}

// ---- the encodings ---------------------------------------------------------

class TUTF8Encoding : public TEncoding {
public:
  QByteArray GetPreamble() const override { return QByteArray("\xEF\xBB\xBF", 3); }
  QByteArray GetBytes(const String& S) const override { return S.toUtf8(); }
  String GetString(const QByteArray& Bytes) const override { return String::fromUtf8(Bytes); }
  String EncodingName() const override { return QStringLiteral("UTF-8"); }
};

class TUnicodeEncoding : public TEncoding {
public:
  explicit TUnicodeEncoding(bool BigEndian) : FBigEndian(BigEndian) {}
  QByteArray GetPreamble() const override {
    return FBigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
  }
  QByteArray GetBytes(const String& S) const override {
    QStringEncoder Enc(FBigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
    return Enc.encode(S);
  }
  String GetString(const QByteArray& Bytes) const override {
    QStringDecoder Dec(FBigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
    return Dec.decode(Bytes);
  }
  String EncodingName() const override { return FBigEndian ? QStringLiteral("UTF-16BE") : QStringLiteral("UTF-16LE"); }

private:
  bool FBigEndian;
};

// A code page of one byte per character reads and writes through this table,
// so that text that was not changed keeps its bytes.
//
// The characters of the 256 bytes of a code page, when each byte is one
// character (the Windows-125x pages, not the double-byte Asian ones). A byte the
// code page leaves undefined stands for the character of the same number
// (0x81 for 81), as on Windows, so that every byte reads and writes back as it was.
// A letter followed by a combining mark that Unicode composes into a character
// the page has no byte for (Windows-1258: ê and the dot below are ệ) reads as
// that character, as iconv reads it, and writes back as the two bytes.
class TByteTable {
public:
  // False when the code page has characters of more than one byte.
  bool Build(const QByteArray& Name) {
    iconv_t Cd = iconv_open(NativeUtf16, Name.constData());
    if (Cd == iconv_t(-1)) return false;
    bool Defined[256] = {};
    bool SingleByte = true;
    for (int B = 0; B < 256 && SingleByte; ++B) {
      const QString Chars = DecodeBytes(Cd, QByteArray(1, char(B)), SingleByte);
      if (Chars.size() != 1) continue;  // undefined, or not exactly one character
      FToChar[B] = Chars[0].unicode();
      Defined[B] = true;
    }
    if (SingleByte) {
      FToByte.assign(65536, -1);
      for (int B = 0; B < 256; ++B)
        if (Defined[B] && FToByte[FToChar[B]] < 0) FToByte[FToChar[B]] = short(B);
      for (int B = 0; B < 256; ++B) {
        if (Defined[B]) continue;
        const char16_t Same = char16_t(B);
        if (FToByte[Same] < 0) {
          FToChar[B] = Same;
          FToByte[Same] = short(B);
        } else {
          FToChar[B] = 0xFFFD;
        }
      }
      FindComposedLetters(Cd, Defined);
    }
    iconv_close(Cd);
    return SingleByte;
  }
  String Decode(const QByteArray& In) const {
    String S(In.size(), Qt::Uninitialized);
    QChar* P = S.data();
    const qsizetype N = In.size();
    const char* B = In.constData();
    for (qsizetype I = 0; I < N; ++I) {
      const uchar C = uchar(B[I]);
      if (I + 1 < N && FJoinsLetter[uchar(B[I + 1])]) {
        const auto It = FComposed.find(Pair(C, uchar(B[I + 1])));
        if (It != FComposed.end()) {
          *P++ = QChar(It->second);
          ++I;
          continue;
        }
      }
      *P++ = QChar(FToChar[C]);
    }
    S.truncate(P - S.constData());
    return S;
  }
  // A character the code page can't hold becomes '?' (one for a surrogate pair).
  QByteArray Encode(const String& S, bool* Lossless) const {
    if (Lossless) *Lossless = true;
    QByteArray Out;
    Out.reserve(S.size());
    const qsizetype N = S.size();
    for (qsizetype I = 0; I < N; ++I) {
      const char16_t U = S.at(I).unicode();
      const short B = FToByte[U];
      if (B >= 0) {
        Out += char(B);
        continue;
      }
      if (const int Kept = KeptByteAt(S, I); Kept >= 0) {
        Out += char(Kept);
        ++I;
        continue;
      }
      if (const quint16 Bytes = Decomposed(U)) {
        Out += char(Bytes >> 8);
        Out += char(Bytes & 0xFF);
        continue;
      }
      if (Lossless) *Lossless = false;
      Out += '?';
      if (QChar::isHighSurrogate(U) && I + 1 < N && QChar::isLowSurrogate(S.at(I + 1).unicode())) ++I;
    }
    return Out;
  }
  bool CanEncode(QStringView S) const {
    for (qsizetype I = 0; I < S.size(); ++I) {
      const char16_t U = S[I].unicode();
      if (FToByte[U] >= 0 || Decomposed(U)) continue;
      if (KeptByteAt(S, I) < 0) return false;
      ++I;
    }
    return true;
  }
  // Appends S to Out, or nothing when a character does not fit.
  bool Append(QStringView S, QByteArray& Out) const {
    const qsizetype Start = Out.size();
    Out.resize(Start + S.size());
    char* P = Out.data() + Start;
    for (qsizetype I = 0; I < S.size(); ++I) {
      const QChar C = S[I];
      const short B = FToByte[C.unicode()];
      if (B >= 0) {
        *P++ = char(B);
        continue;
      }
      if (const int Kept = KeptByteAt(S, I); Kept >= 0) {
        *P++ = char(Kept);  // one byte for two units: room enough
        ++I;
        continue;
      }
      const quint16 Bytes = Decomposed(C.unicode());
      if (!Bytes) {
        Out.truncate(Start);
        return false;
      }
      // Two bytes for one character: one more byte of room.
      const qsizetype Done = P - Out.constData();
      Out.resize(Out.size() + 1);
      P = Out.data() + Done;
      *P++ = char(Bytes >> 8);
      *P++ = char(Bytes & 0xFF);
    }
    Out.truncate(P - Out.constData());
    return true;
  }

private:
  static quint16 Pair(uchar Letter, uchar Mark) { return quint16(Letter << 8 | Mark); }

  // The characters iconv reads from Bytes (the initial state before, anything
  // held back for a combining mark flushed after). SingleByte turns false when
  // the bytes are the start of a longer character.
  static QString DecodeBytes(iconv_t Cd, const QByteArray& Bytes, bool& SingleByte) {
    iconv(Cd, nullptr, nullptr, nullptr, nullptr);
    char16_t Out[8] = {};
    char* InPtr = const_cast<char*>(Bytes.constData());
    size_t InLeft = size_t(Bytes.size());
    char* OutPtr = reinterpret_cast<char*>(Out);
    size_t OutLeft = sizeof Out;
    if (iconv(Cd, &InPtr, &InLeft, &OutPtr, &OutLeft) == size_t(-1)) {
      if (errno == EINVAL) SingleByte = false;
      return QString();
    }
    iconv(Cd, nullptr, nullptr, &OutPtr, &OutLeft);
    return QString(reinterpret_cast<const QChar*>(Out), qsizetype((sizeof Out - OutLeft) / 2));
  }

  // The letter and mark pairs that read as one character: those iconv joins
  // into the character Unicode composes them into, when the page has no byte of
  // its own for it and no other pair gives it (so that the bytes come back).
  void FindComposedLetters(iconv_t Cd, const bool* Defined) {
    for (int M = 0; M < 256; ++M) {
      if (!Defined[M] || QChar::category(char32_t(FToChar[M])) != QChar::Mark_NonSpacing) continue;
      for (int B = 0; B < 256; ++B) {
        if (!Defined[B] || !QChar::isLetter(char32_t(FToChar[B]))) continue;
        const QString Nfc = (QString(QChar(FToChar[B])) + QChar(FToChar[M])).normalized(QString::NormalizationForm_C);
        if (Nfc.size() != 1 || FToByte[Nfc[0].unicode()] >= 0) continue;
        bool SingleByte = true;
        if (DecodeBytes(Cd, QByteArray(1, char(B)) + char(M), SingleByte) != Nfc) continue;
        if (!FDecomposed.emplace(Nfc[0].unicode(), Pair(uchar(B), uchar(M))).second) continue;
        FComposed.emplace(Pair(uchar(B), uchar(M)), Nfc[0].unicode());
        FJoinsLetter[M] = true;
      }
    }
  }
  // The letter and mark bytes of a joined character; 0 for none.
  quint16 Decomposed(char16_t U) const {
    if (FDecomposed.empty()) return 0;
    const auto It = FDecomposed.find(U);
    return It == FDecomposed.end() ? 0 : It->second;
  }

  char16_t FToChar[256] = {};
  std::vector<short> FToByte;  // by UTF-16 code unit; -1 where the code page has no byte
  bool FJoinsLetter[256] = {};  // a mark byte of a pair in FComposed
  std::unordered_map<quint16, char16_t> FComposed;    // letter and mark bytes -> character
  std::unordered_map<char16_t, quint16> FDecomposed;  // and back
};

class TCodePageEncoding : public TEncoding {
public:
  explicit TCodePageEncoding(const QByteArray& Name)
      : FName(Name), FDecoder(NativeUtf16, Name), FEncoder(Name, NativeUtf16) {
    FSingleByte = FTable.Build(Name);
  }
  QByteArray GetPreamble() const override { return QByteArray(); }
  QByteArray GetBytes(const String& S) const override {
    if (FSingleByte) return FTable.Encode(S, nullptr);
    QByteArray Out;
    FEncoder.Use([&](iconv_t Cd) { return IconvAppend(Cd, S, Out, false); });
    return Out;
  }
  String GetString(const QByteArray& Bytes) const override {
    if (FSingleByte) return FTable.Decode(Bytes);
    if (Bytes.isEmpty()) return String();
    // The decoder is taken before the encoder, here and everywhere.
    return FDecoder.Use([&](iconv_t Dec) { return FEncoder.Use([&](iconv_t Enc) { return IconvDecode(Dec, Enc, Bytes); }); });
  }
  bool CanEncode(const String& S) const override {
    if (FSingleByte) return FTable.CanEncode(S);
    QByteArray Scratch;
    return AppendBytes(S, Scratch);
  }
  bool AppendBytes(QStringView S, QByteArray& Out) const override {
    if (FSingleByte) return FTable.Append(S, Out);
    const qsizetype Start = Out.size();
    if (!FEncoder.Use([&](iconv_t Cd) { return IconvAppend(Cd, S, Out, true); })) return false;
    if (ReadsBack(S, Out.mid(Start))) return true;
    Out.truncate(Start);
    return false;
  }
  String EncodingName() const override { return QString::fromLatin1(FName); }
  bool IsLegacyCodePage() const override { return true; }

private:
  // True when every character of S reads back as itself from the bytes it is
  // written as (Bytes, what S was written as): the code page writes a few
  // characters as the bytes of another (CP932 writes the em dash as the bytes
  // of the horizontal bar). A kept byte is a byte and counts as written.
  bool ReadsBack(QStringView S, const QByteArray& Bytes) const {
    if (GetString(Bytes) == S) return true;
    // A kept byte can read otherwise together with what follows it: each
    // character on its own.
    for (qsizetype I = 0; I < S.size();) {
      if (KeptByteAt(S, I) >= 0) {
        I += 2;
        continue;
      }
      const qsizetype Len = I + 1 < S.size() && S[I].isHighSurrogate() && S[I + 1].isLowSurrogate() ? 2 : 1;
      const QStringView C = S.mid(I, Len);
      QByteArray One;
      if (!FEncoder.Use([&](iconv_t Cd) { return IconvAppend(Cd, C, One, true); }) || GetString(One) != C) return false;
      I += Len;
    }
    return true;
  }

  QByteArray FName;
  TByteTable FTable;
  bool FSingleByte = false;
  // The double-byte pages convert through iconv, opened once for the run.
  mutable TIconvConverter FDecoder, FEncoder;
};

std::mutex GRegistryLock;
std::map<QByteArray, TEncoding*>& Registry() {
  static std::map<QByteArray, TEncoding*> R;
  return R;
}
TEncoding* GLegacy = nullptr;  // guarded by GRegistryLock

TEncoding* CodePage(const QByteArray& Name) {
  const QByteArray Key = Name.toUpper();
  std::lock_guard<std::mutex> Lock(GRegistryLock);
  auto It = Registry().find(Key);
  if (It != Registry().end()) return It->second;
  if (!IconvKnows(Key)) return nullptr;
  TEncoding* E = new TCodePageEncoding(Key);
  Registry()[Key] = E;
  return E;
}

TEncoding* Legacy() {
  {
    std::lock_guard<std::mutex> Lock(GRegistryLock);
    if (GLegacy) return GLegacy;
  }
  TEncoding* E = CodePage("WINDOWS-1252");
  std::lock_guard<std::mutex> Lock(GRegistryLock);
  if (!GLegacy) GLegacy = E;
  return GLegacy;
}

// Stands for whatever legacy code page is configured at the time of use.
class TAnsiEncoding : public TEncoding {
public:
  QByteArray GetPreamble() const override { return QByteArray(); }
  QByteArray GetBytes(const String& S) const override { return Legacy()->GetBytes(S); }
  String GetString(const QByteArray& Bytes) const override { return Legacy()->GetString(Bytes); }
  bool CanEncode(const String& S) const override { return Legacy()->CanEncode(S); }
  bool AppendBytes(QStringView S, QByteArray& Out) const override { return Legacy()->AppendBytes(S, Out); }
  String EncodingName() const override { return Legacy()->EncodingName(); }
  bool IsLegacyCodePage() const override { return true; }
};

}  // namespace

// ---- UTF-8 -----------------------------------------------------------------

bool IsValidUtf8(QByteArrayView Bytes) {
  const auto* P = reinterpret_cast<const unsigned char*>(Bytes.data());
  const auto* End = P + Bytes.size();
  while (P < End) {
    const unsigned char C = *P;
    if (C < 0x80) { ++P; continue; }
    int Len;
    unsigned Min;
    if ((C & 0xE0) == 0xC0) { Len = 2; Min = 0x80; }
    else if ((C & 0xF0) == 0xE0) { Len = 3; Min = 0x800; }
    else if ((C & 0xF8) == 0xF0) { Len = 4; Min = 0x10000; }
    else return false;
    if (End - P < Len) return false;
    unsigned Cp = C & (0xFF >> (Len + 1));
    for (int I = 1; I < Len; ++I) {
      if ((P[I] & 0xC0) != 0x80) return false;
      Cp = (Cp << 6) | (P[I] & 0x3F);
    }
    if (Cp < Min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) return false;
    P += Len;
  }
  return true;
}

namespace {

// The longest byte-order mark.
constexpr qsizetype MaxMarkBytes = 3;

// The length of the byte-order mark Bytes begin with, 0 when they begin with
// none; Encoding (when given) receives the encoding it names.
int ByteOrderMark(QByteArrayView Bytes, TEncoding** Encoding = nullptr) {
  struct TMark {
    QByteArrayView Bytes;
    TEncoding* (*Encoding)();
  };
  static const TMark Marks[] = {{"\xEF\xBB\xBF", &TEncoding::UTF8},
                                {"\xFF\xFE", &TEncoding::Unicode},
                                {"\xFE\xFF", &TEncoding::BigEndianUnicode}};
  for (const TMark& M : Marks)
    if (Bytes.startsWith(M.Bytes)) {
      if (Encoding) *Encoding = M.Encoding();
      return int(M.Bytes.size());
    }
  return 0;
}

bool HasNonAscii(QByteArrayView Bytes) {
  for (const char B : Bytes)
    if (uchar(B) >= 0x80) return true;
  return false;
}
}  // namespace

bool TakenForUtf8(QByteArrayView Bytes) { return HasNonAscii(Bytes) && IsValidUtf8(Bytes); }

bool TakenForUnicode(QByteArrayView Bytes) { return ByteOrderMark(Bytes) || TakenForUtf8(Bytes); }

void TUtf8Look::Add(QByteArrayView Piece) {
  if (FStart.size() < MaxMarkBytes) {
    FStart += Piece.first(std::min(Piece.size(), MaxMarkBytes - FStart.size()));
    FMark = ByteOrderMark(FStart);
  }
  if (!FValid || !HasNonAscii(Piece)) return;
  FNonAscii = true;
  FValid = IsValidUtf8(Piece);
}

// ---- texts written in pieces ------------------------------------------------

namespace {

// The bytes of a run of kept bytes.
QByteArray BytesOfKept(QStringView Kept) {
  QByteArray Bytes;
  Bytes.reserve(Kept.size() / 2);
  for (qsizetype I = 0; I < Kept.size(); I += 2) Bytes += char(KeptByteAt(Kept, I));
  return Bytes;
}

// How many of the kept bytes Kept holds, written alone (in a literal: a quote
// before and after), read back as themselves, from the first on.
qsizetype KeptBytesReadingBack(QStringView Kept, const QByteArray& Bytes, TEncoding* Encoding) {
  const String Back = Encoding->GetString(Bytes);
  const qsizetype N = std::min(Back.size(), Kept.size());
  qsizetype Same = 0;
  while (Same + 1 < N && Back[Same] == Kept[Same] && Back[Same + 1] == Kept[Same + 1]) Same += 2;
  return Same == Kept.size() && Back.size() == Kept.size() ? Bytes.size() : std::min(Same / 2, Bytes.size() - 1);
}

}  // namespace

qsizetype TextPieceEnd(QStringView S, qsizetype From, qsizetype MaxUnits, TEncoding* Encoding, bool Unmistakable) {
  const qsizetype N = S.size();
  // A cut between the two units of a character is no cut.
  auto Inside = [&](qsizetype I) { return I > 0 && I < N && S[I - 1].isHighSurrogate() && S[I].isLowSurrogate(); };
  qsizetype Limit = N - From <= MaxUnits ? N : From + std::max<qsizetype>(MaxUnits, 1);
  if (Inside(Limit) && Limit - 1 > From) --Limit;
  if (!Encoding) return Limit;
  // Most texts hold no kept byte near the piece.
  const qsizetype Look = std::min(N, Limit + 2);
  bool Near = false;
  for (qsizetype I = From; I < Look && !Near; ++I) Near = S[I].unicode() == KeptByteHigh;
  // A page of one byte per character reads every byte as a character: its
  // kept bytes read back in no piece.
  if (!Near || KeptByteAt(Encoding->GetString(QByteArray(1, char(0x81))), 0) < 0) return Limit;

  // The end of the run of kept bytes from I, looked for up to Bound.
  auto RunEnd = [&](qsizetype I, qsizetype Bound) {
    while (I < Bound && KeptByteAt(S, I) >= 0) I += 2;
    return I;
  };
  auto ReadsBack = [&](qsizetype I, qsizetype Len) {
    const QStringView Kept = S.mid(I, Len);
    const QByteArray Bytes = BytesOfKept(Kept);
    return KeptBytesReadingBack(Kept, Bytes, Encoding) == Bytes.size();
  };
  // The kept bytes of a run from I on can be written in pieces that each read
  // back: looked at for a few bytes, as far as a decoder looks ahead.
  auto RestReadsBack = [&](qsizetype I) {
    constexpr qsizetype Window = 16;  // code units: eight kept bytes
    const qsizetype End = RunEnd(I, I + Window);
    bool Ok[Window / 2 + 1] = {};
    Ok[(End - I) / 2] = true;
    for (qsizetype J = End - 2; J >= I; J -= 2)
      for (qsizetype Len = 2; Len <= 2 * 4 && J + Len <= End && !Ok[(J - I) / 2]; Len += 2)
        Ok[(J - I) / 2] = Ok[(J + Len - I) / 2] && ReadsBack(J, Len);
    return Ok[0];
  };
  // The largest cut at End or before it that leaves each run of kept bytes in
  // the piece (clipped to it) reading back, and a run it parts going on in
  // pieces that do; Strict: and no such run valid UTF-8. From when there is none.
  auto Cut = [&](bool Strict) {
    for (qsizetype End = Limit; End > From;) {
      if (Inside(End)) {
        --End;
        continue;
      }
      qsizetype Next = End - 1;
      bool Ok = true;
      for (qsizetype I = From; I < End && Ok;) {
        if (KeptByteAt(S, I) < 0) {
          ++I;
          continue;
        }
        const qsizetype Stop = RunEnd(I, End);
        const QStringView Kept = S.mid(I, Stop - I);
        const QByteArray Bytes = BytesOfKept(Kept);
        const qsizetype Good = KeptBytesReadingBack(Kept, Bytes, Encoding);
        if (Good < Bytes.size()) {
          // Where it goes wrong: the cut after the first byte that does not
          // read back leaves that byte alone, a lead byte kept.
          Ok = false;
          Next = I + 2 * (Good + 1);
        } else if (Strict && IsValidUtf8(Bytes)) {
          // Parted inside its last character of several bytes, it is no
          // UTF-8 on either side: the cuts before that character's last byte
          // and on down are tried (CP932 EE A1 80 reads back as EE A1 and 80,
          // not as EE and A1 80).
          Ok = false;
          qsizetype Lead = Bytes.size() - 1;
          while (Lead > 0 && uchar(Bytes[Lead]) < 0xC0) --Lead;
          const qsizetype Length = uchar(Bytes[Lead]) >= 0xF0 ? 4 : uchar(Bytes[Lead]) >= 0xE0 ? 3 : 2;
          Next = I + 2 * std::min<qsizetype>(Lead + Length - 1, Bytes.size() - 1);
        }
        I = Stop;
      }
      if (Ok && (End < 2 || KeptByteAt(S, End - 2) < 0 || KeptByteAt(S, End) < 0 || RestReadsBack(End))) return End;
      End = std::min(Next, End - 1);
    }
    return From;
  };
  qsizetype End = Unmistakable ? Cut(true) : From;
  if (End == From) End = Cut(false);
  // Kept bytes that read back in no piece (a trail byte without its lead, any
  // kept byte in a page of one byte per character): the plain cut.
  return End > From ? End : Limit;
}

// ---- TEncoding -------------------------------------------------------------

TEncoding* TEncoding::UTF8() {
  static TUTF8Encoding E;
  return &E;
}

TEncoding* TEncoding::Unicode() {
  static TUnicodeEncoding E(false);
  return &E;
}

TEncoding* TEncoding::BigEndianUnicode() {
  static TUnicodeEncoding E(true);
  return &E;
}

TEncoding* TEncoding::ANSI() {
  static TAnsiEncoding E;
  return &E;
}

TEncoding* TEncoding::Default() { return ANSI(); }

TEncoding* TEncoding::GetEncoding(const String& CodePageName) {
  const QByteArray Name = CodePageName.trimmed().toLatin1().toUpper();
  if (Name == "UTF-8" || Name == "UTF8") return UTF8();
  if (Name == "UTF-16LE" || Name == "UTF-16" || Name == "UNICODE") return Unicode();
  if (Name == "UTF-16BE") return BigEndianUnicode();
  TEncoding* E = Name.isEmpty() ? nullptr : CodePage(Name);
  if (!E) throw EEncodingError(QStringLiteral("Unknown code page \"%1\"").arg(CodePageName));
  return E;
}

bool TEncoding::AppendBytes(QStringView S, QByteArray& Out) const {
  const String Text = S.toString();
  if (!CanEncode(Text)) return false;
  Out += GetBytes(Text);
  return true;
}

bool TEncoding::IsStandardEncoding(TEncoding* Encoding) {
  return Encoding == UTF8() || Encoding == Unicode() || Encoding == BigEndianUnicode() || Encoding == ANSI();
}

int TEncoding::Detect(const QByteArray& Bytes, TEncoding*& Encoding) {
  if (const int Mark = ByteOrderMark(Bytes, &Encoding)) return Mark;
  Encoding = IsValidUtf8(Bytes) ? UTF8() : ANSI();
  return 0;
}

int TEncoding::PreambleLength(const QByteArray& Bytes, TEncoding* Encoding) {
  if (!Encoding) return 0;
  const QByteArray Mark = Encoding->GetPreamble();
  return !Mark.isEmpty() && Bytes.startsWith(Mark) ? int(Mark.size()) : 0;
}

void SetLegacyCodePage(const String& CodePageName) {
  TEncoding* E = CodePage(CodePageName.trimmed().toLatin1());
  if (!E) throw EEncodingError(QStringLiteral("Unknown code page \"%1\"").arg(CodePageName));
  std::lock_guard<std::mutex> Lock(GRegistryLock);
  GLegacy = E;
}

String LegacyCodePage() { return Legacy()->EncodingName(); }

// ---- text ------------------------------------------------------------------

String TextOfUtf8(const char* Bytes, qsizetype Size) {
  if (Size < 3 || std::memcmp(Bytes, "\xEF\xBB\xBF", 3) != 0) return String::fromUtf8(Bytes, Size);
  QStringDecoder Decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  return Decoder.decode(QByteArrayView(Bytes, Size));
}

String DecodeText(const QByteArray& Bytes, TEncoding* Encoding, TTextFormat* Format) {
  TEncoding* Found = nullptr;
  int Skip = TEncoding::Detect(Bytes, Found);
  if (Skip == 0 && Encoding) Found = Encoding;
  const String Text = Found->GetString(Skip ? Bytes.mid(Skip) : Bytes);
  if (Format) {
    Format->Encoding = Found;
    Format->WithBOM = Skip > 0;
    Format->LineBreak.clear();
    Format->FinalLineBreak = Text.isEmpty() || Text.endsWith(u'\n') || Text.endsWith(u'\r');
    for (qsizetype I = 0; I < Text.size(); ++I) {
      const QChar C = Text.at(I);
      if (C == u'\n') { Format->LineBreak = QStringLiteral("\n"); break; }
      if (C == u'\r') {
        Format->LineBreak = (I + 1 < Text.size() && Text.at(I + 1) == u'\n') ? QStringLiteral("\r\n") : QStringLiteral("\r");
        break;
      }
    }
  }
  return Text;
}

QByteArray EncodeText(const String& Text, TEncoding* Encoding, bool WithBOM) {
  if (!Encoding) Encoding = TEncoding::Default();
  QByteArray Out = WithBOM ? Encoding->GetPreamble() : QByteArray();
  Out += Encoding->GetBytes(Text);
  return Out;
}

void ChooseSaveEncoding(const String& Text, const TTextFormat& Format, TEncoding*& Encoding, bool& WithBOM) {
  Encoding = Format.Encoding ? Format.Encoding : TEncoding::Default();
  WithBOM = Format.Encoding ? Format.WithBOM : false;
  if (!Encoding->IsLegacyCodePage()) return;
  if (!Encoding->CanEncode(Text) || TakenForUnicode(Encoding->GetBytes(Text))) {
    Encoding = TEncoding::UTF8();
    WithBOM = true;
  }
}

QByteArray ReadFileBytes(const String& FileName) {
  QFile F(ResolvePathCase(FileName));
  if (!F.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, F.errorString()));
  QByteArray Bytes = F.readAll();
  if (F.error() != QFileDevice::NoError)
    throw EFOpenError(QStringLiteral("Cannot read file \"%1\". %2").arg(FileName, F.errorString()));
  return Bytes;
}

String ReadTextFile(const String& FileName, TEncoding* Encoding, TTextFormat* Format) {
  return DecodeText(ReadFileBytes(FileName), Encoding, Format);
}

void WriteFileAtomic(const String& FileName, const std::function<bool(QByteArray& Piece)>& Next) {
  TReplacingFile F(FileName);
  QByteArray Piece;
  for (bool More = true; More;) {
    Piece.resize(0);
    More = Next(Piece);
    F.Write(Piece);
  }
  F.Commit();
}

void WriteFileAtomic(const String& FileName, const QByteArray& Bytes) {
  WriteFileAtomic(FileName, [&Bytes](QByteArray& Piece) {
    Piece = Bytes;
    return false;
  });
}

void WriteTextFile(const String& FileName, const String& Text, TEncoding* Encoding, bool WithBOM) {
  if (!Encoding) ChooseSaveEncoding(Text, TTextFormat(), Encoding, WithBOM);
  WriteFileAtomic(FileName, EncodeText(Text, Encoding, WithBOM));
}

#include "Encoding.h"

#include "SysUtils.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <iconv.h>
#include <map>
#include <mutex>
#include <vector>

namespace {

// ---- iconv conversions -----------------------------------------------------

// Bytes in code page From to a string; a byte sequence the code page doesn't
// define becomes U+FFFD.
String IconvDecode(const QByteArray& In, const QByteArray& From) {
  if (In.isEmpty()) return String();
  iconv_t Cd = iconv_open("UTF-16LE", From.constData());
  if (Cd == iconv_t(-1)) throw EEncodingError(QStringLiteral("Unknown code page \"%1\"").arg(QString::fromLatin1(From)));
  QByteArray Out;
  Out.resize(In.size() * 2 + 16);
  char* InPtr = const_cast<char*>(In.constData());
  size_t InLeft = size_t(In.size());
  size_t Used = 0;
  while (InLeft > 0) {
    char* OutPtr = Out.data() + Used;
    size_t OutLeft = size_t(Out.size()) - Used;
    const size_t Rc = iconv(Cd, &InPtr, &InLeft, &OutPtr, &OutLeft);
    Used = size_t(OutPtr - Out.data());
    if (Rc != size_t(-1)) break;
    if (errno == E2BIG) {
      Out.resize(Out.size() * 2);
    } else {
      // EILSEQ or EINVAL: one undefined or truncated byte.
      if (size_t(Out.size()) - Used < 2) Out.resize(Out.size() * 2);
      Out[qsizetype(Used)] = char(0xFD);
      Out[qsizetype(Used + 1)] = char(0xFF);
      Used += 2;
      ++InPtr;
      --InLeft;
    }
  }
  iconv_close(Cd);
  return String(reinterpret_cast<const QChar*>(Out.constData()), qsizetype(Used / 2));
}

// A string to code page To; a character the code page can't hold becomes '?'.
QByteArray IconvEncode(const String& S, const QByteArray& To, bool* Lossless) {
  if (Lossless) *Lossless = true;
  if (S.isEmpty()) return QByteArray();
  iconv_t Cd = iconv_open(To.constData(), "UTF-16LE");
  if (Cd == iconv_t(-1)) throw EEncodingError(QStringLiteral("Unknown code page \"%1\"").arg(QString::fromLatin1(To)));
  char* InPtr = reinterpret_cast<char*>(const_cast<ushort*>(S.utf16()));
  size_t InLeft = size_t(S.size()) * 2;
  QByteArray Out;
  Out.resize(S.size() + 16);
  size_t Used = 0;
  while (InLeft > 0) {
    char* OutPtr = Out.data() + Used;
    size_t OutLeft = size_t(Out.size()) - Used;
    const size_t Rc = iconv(Cd, &InPtr, &InLeft, &OutPtr, &OutLeft);
    Used = size_t(OutPtr - Out.data());
    if (Rc != size_t(-1)) break;
    if (errno == E2BIG) {
      Out.resize(Out.size() * 2);
    } else {
      if (Lossless) *Lossless = false;
      if (size_t(Out.size()) - Used < 1) Out.resize(Out.size() * 2);
      Out[qsizetype(Used++)] = '?';
      // Skip one character: a surrogate pair is two code units.
      const char16_t Unit = char16_t(uchar(InPtr[0]) | (uchar(InPtr[1]) << 8));
      const size_t Skip = (QChar::isHighSurrogate(Unit) && InLeft >= 4) ? 4 : 2;
      InPtr += Skip;
      InLeft -= std::min(Skip, InLeft);
    }
  }
  iconv_close(Cd);
  Out.truncate(qsizetype(Used));
  return Out;
}

bool IconvKnows(const QByteArray& Name) {
  iconv_t Cd = iconv_open("UTF-16LE", Name.constData());
  if (Cd == iconv_t(-1)) return false;
  iconv_close(Cd);
  return true;
}

// True when Bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(const QByteArray& Bytes) {
  const auto* P = reinterpret_cast<const unsigned char*>(Bytes.constData());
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
class TByteTable {
public:
  // False when the code page has characters of more than one byte.
  bool Build(const QByteArray& Name) {
    iconv_t Cd = iconv_open("UTF-16LE", Name.constData());
    if (Cd == iconv_t(-1)) return false;
    bool Defined[256] = {};
    bool SingleByte = true;
    for (int B = 0; B < 256 && SingleByte; ++B) {
      iconv(Cd, nullptr, nullptr, nullptr, nullptr);  // initial state
      char In = char(B);
      char16_t Out[4] = {};
      char* InPtr = &In;
      size_t InLeft = 1;
      char* OutPtr = reinterpret_cast<char*>(Out);
      size_t OutLeft = sizeof Out;
      const size_t Rc = iconv(Cd, &InPtr, &InLeft, &OutPtr, &OutLeft);
      if (Rc == size_t(-1) && errno == EINVAL) {
        SingleByte = false;  // the lead byte of a longer character
        break;
      }
      if (Rc == size_t(-1)) continue;  // undefined
      iconv(Cd, nullptr, nullptr, &OutPtr, &OutLeft);  // a character held back for a combining mark
      if (sizeof Out - OutLeft != 2) continue;         // not exactly one character
      FToChar[B] = Out[0];
      Defined[B] = true;
    }
    iconv_close(Cd);
    if (!SingleByte) return false;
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
    return true;
  }
  String Decode(const QByteArray& In) const {
    String S(In.size(), Qt::Uninitialized);
    QChar* P = S.data();
    for (const char C : In) *P++ = QChar(FToChar[uchar(C)]);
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
      if (Lossless) *Lossless = false;
      Out += '?';
      if (QChar::isHighSurrogate(U) && I + 1 < N && QChar::isLowSurrogate(S.at(I + 1).unicode())) ++I;
    }
    return Out;
  }
  bool CanEncode(QStringView S) const {
    for (QChar C : S)
      if (FToByte[C.unicode()] < 0) return false;
    return true;
  }
  // Appends S to Out, or nothing when a character does not fit.
  bool Append(QStringView S, QByteArray& Out) const {
    const qsizetype Start = Out.size();
    Out.resize(Start + S.size());
    char* P = Out.data() + Start;
    for (QChar C : S) {
      const short B = FToByte[C.unicode()];
      if (B < 0) {
        Out.truncate(Start);
        return false;
      }
      *P++ = char(B);
    }
    return true;
  }

private:
  char16_t FToChar[256] = {};
  std::vector<short> FToByte;  // by UTF-16 code unit; -1 where the code page has no byte
};

class TCodePageEncoding : public TEncoding {
public:
  explicit TCodePageEncoding(const QByteArray& Name) : FName(Name) { FSingleByte = FTable.Build(Name); }
  QByteArray GetPreamble() const override { return QByteArray(); }
  QByteArray GetBytes(const String& S) const override {
    return FSingleByte ? FTable.Encode(S, nullptr) : IconvEncode(S, FName, nullptr);
  }
  String GetString(const QByteArray& Bytes) const override {
    return FSingleByte ? FTable.Decode(Bytes) : IconvDecode(Bytes, FName);
  }
  bool CanEncode(const String& S) const override {
    if (FSingleByte) return FTable.CanEncode(S);
    bool Lossless = true;
    IconvEncode(S, FName, &Lossless);
    return Lossless;
  }
  bool AppendBytes(QStringView S, QByteArray& Out) const override {
    if (FSingleByte) return FTable.Append(S, Out);
    bool Lossless = true;
    const QByteArray Bytes = IconvEncode(S.toString(), FName, &Lossless);
    if (Lossless) Out += Bytes;
    return Lossless;
  }
  String EncodingName() const override { return QString::fromLatin1(FName); }
  bool IsSingleByte() const override { return true; }

private:
  QByteArray FName;
  TByteTable FTable;
  bool FSingleByte = false;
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
  bool IsSingleByte() const override { return true; }
};

}  // namespace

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
  if (Bytes.startsWith("\xEF\xBB\xBF")) { Encoding = UTF8(); return 3; }
  if (Bytes.startsWith("\xFF\xFE")) { Encoding = Unicode(); return 2; }
  if (Bytes.startsWith("\xFE\xFF")) { Encoding = BigEndianUnicode(); return 2; }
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

String DecodeText(const QByteArray& Bytes, TEncoding* Encoding, TTextFormat* Format) {
  TEncoding* Found = nullptr;
  int Skip = TEncoding::Detect(Bytes, Found);
  if (Skip == 0 && Encoding) Found = Encoding;
  const String Text = Found->GetString(Skip ? Bytes.mid(Skip) : Bytes);
  if (Format) {
    Format->Encoding = Found;
    Format->WithBOM = Skip > 0;
    Format->LineBreak.clear();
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
  if (Encoding->IsSingleByte() && !Encoding->CanEncode(Text)) {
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
  QSaveFile F(ResolvePathCase(FileName));
  if (!F.open(QIODevice::WriteOnly))
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, F.errorString()));
  QByteArray Piece;
  for (bool More = true; More;) {
    Piece.resize(0);
    More = Next(Piece);
    if (F.write(Piece) != Piece.size())
      throw EFCreateError(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, F.errorString()));
  }
  if (!F.commit()) throw EFCreateError(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, F.errorString()));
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

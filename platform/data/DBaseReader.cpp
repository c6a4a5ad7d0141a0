// Our reader of dBase table files (dBase III/IV, FoxPro and Visual FoxPro):
// character, numeric, float, date, logical, integer and memo fields, the code
// page byte of the header, and the deleted mark of each record.
#include "SourceReaders.h"

#include "Encoding.h"
#include "SysUtils.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>

namespace {

// The code page named by the language driver byte (offset 29 of the header);
// an empty name for 0 and unknown bytes (the configured legacy code page).
const char* CodePageOfLanguageByte(uchar B) {
  switch (B) {
    case 0x01: case 0x09: case 0x0B: case 0x0D: case 0x0F: case 0x11: case 0x15: case 0x18: case 0x19: case 0x1B:
      return "CP437";
    case 0x02: case 0x0A: case 0x0E: case 0x10: case 0x12: case 0x14: case 0x16: case 0x1A: case 0x1D: case 0x25:
    case 0x37:
      return "CP850";
    case 0x03: case 0x57: case 0x58: case 0x59: return "WINDOWS-1252";
    case 0x04: return "MACINTOSH";
    case 0x08: case 0x17: case 0x66: return "CP865";
    case 0x13: case 0x7B: return "CP932";
    case 0x1C: return "CP863";
    case 0x1F: case 0x22: case 0x23: case 0x40: case 0x64: return "CP852";
    case 0x24: return "CP860";
    case 0x26: case 0x65: return "CP866";
    case 0x4D: case 0x7A: return "CP936";
    case 0x4E: case 0x79: return "CP949";
    case 0x4F: case 0x78: return "CP950";
    case 0x50: case 0x7C: return "CP874";
    case 0x67: return "CP861";
    case 0x6A: return "CP737";
    case 0x6B: return "CP857";
    case 0x7D: return "WINDOWS-1255";
    case 0x7E: return "WINDOWS-1256";
    case 0x96: return "MACCYRILLIC";
    case 0x97: return "MAC-CENTRALEUROPE";
    case 0x98: return "MACGREEK";
    case 0xC8: return "WINDOWS-1250";
    case 0xC9: return "WINDOWS-1251";
    case 0xCA: return "WINDOWS-1254";
    case 0xCB: return "WINDOWS-1253";
    case 0xCC: return "WINDOWS-1257";
    default: return "";
  }
}

struct TDbfField {
  String Name;
  char Type;
  int Offset;  // within the record, after the deleted mark
  int Length;
  int Decimals;
};

// The memo file beside a table: .fpt for FoxPro, else .dbt (letter case of the
// extension as found).
class TMemoFile {
public:
  TMemoFile(const String& TableFile, bool FoxPro, bool DBase4) : FFoxPro(FoxPro), FDBase4(DBase4) {
    const QFileInfo Info(TableFile);
    const String Base = Info.completeBaseName();
    const String Ext = FoxPro ? QStringLiteral("fpt") : QStringLiteral("dbt");
    for (const String& F : Info.dir().entryList(QDir::Files))
      if (QFileInfo(F).completeBaseName() == Base && QFileInfo(F).suffix().compare(Ext, Qt::CaseInsensitive) == 0)
        FName = Info.dir().filePath(F);
    if (FName.isEmpty()) {
      // Another case of the base name.
      for (const String& F : Info.dir().entryList(QDir::Files))
        if (QFileInfo(F).completeBaseName().compare(Base, Qt::CaseInsensitive) == 0 &&
            QFileInfo(F).suffix().compare(Ext, Qt::CaseInsensitive) == 0)
          FName = Info.dir().filePath(F);
    }
    if (FName.isEmpty())
      throw EDatabaseError(QStringLiteral("dBase file \"%1\" has memo fields but its memo file \"%2.%3\" is missing.")
                               .arg(TableFile, Base, Ext));
    FFile.setFileName(FName);
    if (!FFile.open(QIODevice::ReadOnly))
      throw EDatabaseError(QStringLiteral("Cannot open memo file \"%1\": %2").arg(FName, FFile.errorString()));
    const QByteArray Head = FFile.read(512);
    if (Head.size() < 24) Fail(QStringLiteral("its header is cut short"));
    const uchar* H = reinterpret_cast<const uchar*>(Head.constData());
    if (FoxPro) FBlock = qFromBigEndian<quint16>(H + 6);
    else if (DBase4) FBlock = qFromLittleEndian<quint16>(H + 20);
    if (FBlock <= 0) FBlock = 512;
  }

  // The text of memo block Block (raw bytes, decoded by the caller).
  QByteArray Read(quint32 Block) {
    if (Block == 0) return QByteArray();
    const qint64 Pos = qint64(Block) * FBlock;
    if (Pos >= FFile.size() || !FFile.seek(Pos)) Fail(QStringLiteral("block %1 lies beyond its end").arg(Block));
    const qint64 Left = FFile.size() - Pos;
    if (FFoxPro) {
      const QByteArray H = FFile.read(8);
      if (H.size() < 8) Fail(QStringLiteral("block %1 is cut short").arg(Block));
      const quint32 Len = qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(H.constData()) + 4);
      if (qint64(Len) > Left - 8) Fail(QStringLiteral("block %1 claims %2 bytes").arg(Block).arg(Len));
      return FFile.read(Len);
    }
    if (FDBase4) {
      const QByteArray H = FFile.read(8);
      const uchar* P = reinterpret_cast<const uchar*>(H.constData());
      if (H.size() == 8 && P[0] == 0xFF && P[1] == 0xFF && P[2] == 0x08 && P[3] == 0x00) {
        const quint32 Len = qFromLittleEndian<quint32>(P + 4);
        if (Len < 8 || qint64(Len) - 8 > Left - 8) Fail(QStringLiteral("block %1 claims %2 bytes").arg(Block).arg(Len));
        return FFile.read(Len - 8);
      }
      FFile.seek(Pos);
    }
    // dBase III: text up to the end mark 0x1A.
    QByteArray Out;
    while (true) {
      const QByteArray Chunk = FFile.read(FBlock);
      if (Chunk.isEmpty()) break;
      const qsizetype End = Chunk.indexOf('\x1A');
      if (End >= 0) {
        Out += Chunk.left(End);
        break;
      }
      Out += Chunk;
      if (Out.size() > MaxSourceBytes) Fail(QStringLiteral("block %1 has no end mark").arg(Block));
    }
    return Out;
  }

private:
  [[noreturn]] void Fail(const String& What) const {
    throw EDatabaseError(QStringLiteral("Memo file \"%1\" is damaged: %2.").arg(FName, What));
  }
  String FName;
  QFile FFile;
  bool FFoxPro;
  bool FDBase4;
  int FBlock = 512;
};

}  // namespace

TSourceTable ReadDBaseFile(const String& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly))
    throw EDatabaseError(QStringLiteral("Cannot open dBase file \"%1\": %2").arg(FileName, F.errorString()));
  if (F.size() > MaxSourceBytes)
    throw EDatabaseError(QStringLiteral("dBase file \"%1\" is larger than %2 bytes.").arg(FileName).arg(MaxSourceBytes));
  const QByteArray Bytes = F.readAll();
  auto Fail = [&](const String& What) -> void {
    throw EDatabaseError(QStringLiteral("dBase file \"%1\" is damaged: %2.").arg(FileName, What));
  };
  if (Bytes.size() < 33) Fail(QStringLiteral("its header is cut short"));
  const uchar* H = reinterpret_cast<const uchar*>(Bytes.constData());
  const uchar Version = H[0];
  const quint32 RecordCount = qFromLittleEndian<quint32>(H + 4);
  const int HeaderLength = qFromLittleEndian<quint16>(H + 8);
  const int RecordLength = qFromLittleEndian<quint16>(H + 10);
  const bool FoxPro = Version == 0x30 || Version == 0x31 || Version == 0x32 || Version == 0xF5 || Version == 0xFB;
  const bool DBase4 = Version == 0x8B || Version == 0xCB;
  if (HeaderLength < 33 || HeaderLength > Bytes.size() || RecordLength < 1)
    Fail(QStringLiteral("the header length %1 or record length %2 is not valid").arg(HeaderLength).arg(RecordLength));

  const char* CodePage = CodePageOfLanguageByte(H[29]);
  TEncoding* Enc = TEncoding::ANSI();
  if (*CodePage) {
    try {
      Enc = TEncoding::GetEncoding(QLatin1String(CodePage));
    } catch (const EEncodingError&) {
      throw EDatabaseError(
          QStringLiteral("dBase file \"%1\" is written in the code page %2, which this system cannot read.")
              .arg(FileName, QLatin1String(CodePage)));
    }
  }

  // Field descriptors, 32 bytes each, up to the 0x0D mark.
  std::vector<TDbfField> Fields;
  int Offset = 0;
  for (int P = 32; P + 32 <= HeaderLength && H[P] != 0x0D; P += 32) {
    const uchar* D = H + P;
    const int NameLen = int(strnlen(reinterpret_cast<const char*>(D), 11));
    TDbfField Fd;
    Fd.Name = Enc->GetString(reinterpret_cast<const char*>(D), NameLen).trimmed();
    Fd.Type = char(D[11]);
    Fd.Length = D[16];
    Fd.Decimals = D[17];
    if (Fd.Type == 'C' && !FoxPro) Fd.Length |= D[17] << 8, Fd.Decimals = 0;  // long character fields
    Fd.Offset = Offset;
    Offset += Fd.Length;
    if (!strchr("CNFDLMIBYT0G@+OQV", Fd.Type) || Fd.Type == 0)
      Fail(QStringLiteral("field \"%1\" has the unknown type \"%2\"").arg(Fd.Name, QChar::fromLatin1(Fd.Type)));
    if (Fd.Type != '0') Fields.push_back(Fd);  // '0': FoxPro's hidden null flags
  }
  if (Offset + 1 > RecordLength)
    Fail(QStringLiteral("its fields need %1 bytes but a record has %2").arg(Offset + 1).arg(RecordLength));
  const qint64 Available = (Bytes.size() - HeaderLength) / RecordLength;
  if (qint64(RecordCount) > Available)
    Fail(QStringLiteral("the header counts %1 records but the file holds %2").arg(RecordCount).arg(Available));
  CheckSourceCells(RecordCount, qint64(Fields.size()), QStringLiteral("dBase file \"%1\"").arg(FileName));

  std::unique_ptr<TMemoFile> Memo;
  for (const TDbfField& Fd : Fields)
    if (Fd.Type == 'M' || Fd.Type == 'G' || (Fd.Type == 'B' && !FoxPro)) {
      Memo = std::make_unique<TMemoFile>(FileName, FoxPro, DBase4);
      break;
    }

  using K = TAccessColumnKind;
  // Numbers are written in the C notation.
  const TFormatSettings CNotation = TFormatSettings::Invariant();
  TSourceTable T;
  for (const TDbfField& Fd : Fields) {
    TSourceColumn C;
    C.Name = Fd.Name;
    switch (Fd.Type) {
      case 'C': C.Kind = Fd.Length > 255 ? K::WideMemo : K::WideString; C.Size = Fd.Length > 255 ? 0 : std::max(Fd.Length, 1); break;
      case 'N':
      case 'F':
        // Whole numbers of up to 20 characters exactly (a column holding one
        // beyond 64 bits turns to doubles, see below).
        C.Kind = Fd.Decimals > 0 || Fd.Length > 20 ? K::Float : Fd.Length > 9 ? K::Largeint : K::Integer;
        break;
      case 'D':
      case 'T':
      case '@': C.Kind = K::DateTime; break;
      case 'L': C.Kind = K::Boolean; break;
      case 'I':
      case '+': C.Kind = K::Integer; break;
      case 'Y': C.Kind = K::Currency; break;
      case 'B': C.Kind = FoxPro ? K::Float : K::Blob; break;
      case 'O': C.Kind = K::Float; break;
      case 'M': C.Kind = K::WideMemo; C.Size = 0; break;
      default: C.Kind = K::Blob; break;
    }
    T.Columns.push_back(C);
  }

  T.Rows.reserve(RecordCount);
  const QDate Base(1899, 12, 30);
  for (quint32 R = 0; R < RecordCount; ++R) {
    const uchar* Rec = H + HeaderLength + qint64(R) * RecordLength;
    if (Rec[0] == '*') continue;  // deleted
    std::vector<Variant> Row(Fields.size(), Variant::Null());
    for (size_t I = 0; I < Fields.size(); ++I) {
      const TDbfField& Fd = Fields[I];
      const char* P = reinterpret_cast<const char*>(Rec + 1 + Fd.Offset);
      const QByteArray Raw = QByteArray::fromRawData(P, Fd.Length);
      auto RowFail = [&](const String& What) -> void {
        Fail(QStringLiteral("record %1, field \"%2\": %3").arg(R + 1).arg(Fd.Name, What));
      };
      // A value the file holds well that its column cannot take.
      auto Refuse = [&](const String& What) -> void {
        throw EDatabaseError(QStringLiteral("dBase file \"%1\", record %2, field \"%3\" (%4 %5.%6): %7.")
                                 .arg(FileName)
                                 .arg(R + 1)
                                 .arg(Fd.Name, QChar::fromLatin1(Fd.Type))
                                 .arg(Fd.Length)
                                 .arg(Fd.Decimals)
                                 .arg(What));
      };
      Variant& V = Row[I];
      switch (Fd.Type) {
        case 'C': {
          QByteArray B = Raw;
          while (!B.isEmpty() && (B.back() == ' ' || B.back() == '\0')) B.chop(1);
          if (!B.isEmpty()) V = Variant(Enc->GetString(B));
          break;
        }
        case 'N':
        case 'F': {
          const QByteArray B = Raw.trimmed();
          if (B.isEmpty() || B.count('*') == B.size() || B == "-" || B == ".") break;  // no value / overflow
          const String Text = String::fromLatin1(B);
          Extended X = 0;
          if (!TryStrToFloat(Text, X, CNotation)) {
            Int64 Whole = 0;
            bool Overflow = false;
            TryStrToWholeNumber(Text, Whole, CNotation, &Overflow);
            // a number too large for any column, or no number
            if (Overflow) Refuse(QStringLiteral("%1 lies beyond the numbers a double holds").arg(Text));
            RowFail(QStringLiteral("\"%1\" is not a number").arg(Text));
          }
          if (T.Columns[I].Kind == K::Float) {
            V = Variant(double(X));
            break;
          }
          // A column without decimals: a whole number, exactly, within its range.
          Int64 Whole = 0;
          bool Overflow = false;
          if (!TryStrToWholeNumber(Text, Whole, CNotation, &Overflow) && !Overflow)
            Refuse(QStringLiteral("%1 has decimals, which the field cannot hold").arg(Text));
          const bool Wide = T.Columns[I].Kind == K::Largeint;
          if (Overflow && Wide && Fd.Length > 18) {
            // 19 or 20 digits beyond 64 bits: the column holds doubles, as a
            // wider one does, its values read so far too.
            T.Columns[I].Kind = K::Float;
            for (std::vector<Variant>& Before : T.Rows)
              if (!Before[I].IsNull()) Before[I] = Variant(Before[I].AsDouble());
            V = Variant(double(X));
            break;
          }
          if (Overflow || (!Wide && (Whole < INT32_MIN || Whole > INT32_MAX)))
            Refuse(QStringLiteral("%1 does not fit the field's whole numbers of %2 bits").arg(Text).arg(Wide ? 64 : 32));
          V = Wide ? Variant(static_cast<long long>(Whole)) : Variant(int(Whole));
          break;
        }
        case 'D': {
          const QByteArray B = Raw.trimmed();
          if (B.isEmpty() || B == "00000000") break;
          const QDate D = QDate::fromString(String::fromLatin1(B), QStringLiteral("yyyyMMdd"));
          if (!D.isValid()) RowFail(QStringLiteral("\"%1\" is not a date").arg(String::fromLatin1(B)));
          V = Variant::FromDateTime(double(Base.daysTo(D)));
          break;
        }
        case 'T':
        case '@': {
          if (Fd.Length < 8) break;
          const qint64 Julian = qFromLittleEndian<quint32>(Rec + 1 + Fd.Offset);
          const quint32 Ms = qFromLittleEndian<quint32>(Rec + 1 + Fd.Offset + 4);
          if (Julian == 0) break;
          V = Variant::FromDateTime(double(Julian - Base.toJulianDay()) + double(Ms) / 86400000.0);
          break;
        }
        case 'L': {
          const char C = Fd.Length > 0 ? P[0] : ' ';
          if (strchr("TtYy", C)) V = Variant(true);
          else if (strchr("FfNn", C)) V = Variant(false);
          break;  // '?' or blank: no value
        }
        case 'I':
        case '+':
          if (Fd.Length >= 4) V = Variant(int(qint32(qFromLittleEndian<quint32>(Rec + 1 + Fd.Offset))));
          break;
        case 'Y':
          if (Fd.Length >= 8) {
            V = Variant::FromCurrencyUnits(qFromLittleEndian<qint64>(P));  // 1/10000s, as the currency holds them
          }
          break;
        case 'B':
          if (FoxPro && Fd.Length >= 8) {
            V = Variant(qFromLittleEndian<double>(P));
            break;
          }
          [[fallthrough]];
        case 'M':
        case 'G': {
          quint32 Block = 0;
          if (Fd.Length == 4) {
            Block = qFromLittleEndian<quint32>(Rec + 1 + Fd.Offset);
          } else {
            const QByteArray B = Raw.trimmed();
            if (B.isEmpty()) break;
            bool Ok = false;
            Block = B.toUInt(&Ok);
            if (!Ok) RowFail(QStringLiteral("\"%1\" is not a memo block number").arg(String::fromLatin1(B)));
          }
          if (Block == 0) break;
          const QByteArray M = Memo->Read(Block);
          if (Fd.Type == 'M') {
            if (!M.isEmpty()) V = Variant(Enc->GetString(M));
          } else {
            V = Variant::FromBytes(M);
          }
          break;
        }
        default: break;
      }
    }
    T.Rows.push_back(std::move(Row));
  }
  return T;
}

// Binary workbooks (.xls, BIFF), read by the reader program xlsread (beside
// this file's folder, in xlsread/) in a process of its own: the library it reads with can crash on a damaged file,
// which then ends that process, not ours. The program hands the sheet names and
// the cells back through a pipe (XlsReaderProtocol.h).
#include "SourceReaders.h"

#include "DateUtils.h"
#include "Encoding.h"
#include "XlsReaderProtocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QtEndian>
#include <cstring>

namespace {

// A reading that takes longer is taken for a damaged file. Measured: a sheet of
// 65,536 rows of 20 cells (a 19 MB file) reads in 2.4 s; the format's largest
// sheet holds 256 columns.
constexpr int ReadTimeoutMs = 120'000;

// The one named, else the one beside the program.
String ReaderProgram() {
  if (!Global_XlsReaderProgram.isEmpty()) return Global_XlsReaderProgram;
  return QCoreApplication::applicationDirPath() + QStringLiteral("/xlsread");
}

// Every report of a damaged file takes this one form. A reason, when given, follows in
// parentheses, as in "…damaged (the reader's answer ended early)".
[[noreturn]] void Damaged(const String& FileName, const String& Why = String()) {
  throw EDatabaseError(QStringLiteral("Cannot read workbook \"%1\": the file is damaged%2.")
                           .arg(FileName, Why.isEmpty() ? String() : QStringLiteral(" (%1)").arg(Why)));
}

// The program's answer, taken in as it comes: the sheet names, and the cells
// of the sheets it was asked for.
class TXlsAnswer {
public:
  explicit TXlsAnswer(const String& FileName) : FFileName(FileName) {}
  QStringList Sheets;
  std::vector<TXlsSheetCells> Read;

  // Appends the bytes and takes every complete piece now buffered. A piece cut between two reads
  // stays in place, because Step returns false without moving FPos, and a later call takes it.
  void Take(const QByteArray& Bytes) {
    FBuf += Bytes;
    while (Step()) {
    }
    // Taken bytes are dropped only once more than 1 MiB of them has built up, so the buffer is not
    // shifted after each small read. Every offset is relative to FPos, so resetting it keeps them
    // right.
    if (FPos > (1 << 20)) {
      FBuf.remove(0, FPos);
      FPos = 0;
    }
  }
  // An answer is complete only when its 'Z' record was taken and no byte follows it. A reader
  // stopping partway leaves FState before Done.
  void Finish() const {
    if (FState != Done || FPos != FBuf.size()) Damaged(FFileName, QStringLiteral("the reader's answer ended early"));
  }

private:
  enum { MagicPart, Header, Names, Records, Done } FState = MagicPart;
  String FFileName;
  QByteArray FBuf;
  qsizetype FPos = 0;
  bool FBase1904 = false;
  quint32 FSheetCount = 0;
  // Points into Read, at the sheet now open. Read grows only at a 'B' record, which is refused
  // while a sheet is open, so no push_back can reallocate Read under this pointer.
  TXlsSheetCells* FSheet = nullptr;
  // The text bytes of all cells of the answer, over all its sheets, held against MaxSourceBytes.
  qint64 FTextBytes = 0;

  bool Has(qsizetype N) const { return FBuf.size() - FPos >= N; }
  quint32 U32(qsizetype At) const {
    return qFromLittleEndian<quint32>(FBuf.constData() + At);
  }
  double F64(qsizetype At) const { return qFromLittleEndian<double>(FBuf.constData() + At); }
  [[noreturn]] void Bad() const { Damaged(FFileName, QStringLiteral("the reader's answer is not valid")); }

  // Takes one complete piece; false when more bytes are needed.
  bool Step() {
    switch (FState) {
      case MagicPart:
        if (!Has(8)) return false;
        if (std::memcmp(FBuf.constData() + FPos, xlsstream::Magic, 8) != 0) Bad();
        FPos += 8;
        FState = Header;
        return true;
      case Header:
        if (!Has(6)) return false;
        // A header is 'W', the base byte and the u32 sheet count, 6 bytes in all. A count above
        // 65535 is taken as not valid.
        if (FBuf[FPos] != xlsstream::recWorkbook || U32(FPos + 2) > 65535) Bad();
        FBase1904 = FBuf[FPos + 1] != 0;
        FSheetCount = U32(FPos + 2);
        FPos += 6;
        FState = Names;
        return true;
      case Names: {
        // The names are done once the header's count is reached; with a count of 0 this moves on
        // without needing any byte.
        if (quint32(Sheets.size()) == FSheetCount) {
          FState = Records;
          return true;
        }
        if (!Has(4)) return false;
        const quint32 N = U32(FPos);
        if (N > 4096) Bad();
        if (!Has(4 + qsizetype(N))) return false;
        Sheets << String::fromUtf8(FBuf.constData() + FPos + 4, qsizetype(N));
        FPos += 4 + qsizetype(N);
        return true;
      }
      case Records: return StepRecord();
      case Done:
        if (Has(1)) Bad();
        return false;
    }
    return false;
  }

  bool StepRecord() {
    if (!Has(1)) return false;
    switch (FBuf[FPos]) {
      case xlsstream::recBegin: {
        if (!Has(5)) return false;
        const quint32 Index = U32(FPos + 1);
        if (FSheet || Index >= FSheetCount) Bad();
        // By now Sheets holds FSheetCount names, so an Index below FSheetCount names one of them.
        Read.push_back({Sheets[int(Index)], {}});
        FSheet = &Read.back();
        FPos += 5;
        return true;
      }
      case xlsstream::recCell: {
        if (!Has(10)) return false;
        const quint32 Row = U32(FPos + 1), Col = U32(FPos + 5);
        const uchar Kind = uchar(FBuf[FPos + 9]);
        if (!FSheet || Row >= xlsstream::MaxRows || Col >= xlsstream::MaxColumns) Bad();
        // Past the cell limit the sheet is too large rather than damaged, so the message names the
        // sheet and the limit.
        if (qint64(FSheet->Cells.size()) >= MaxSourceCells)
          throw EDatabaseError(QStringLiteral("Workbook \"%1\", sheet \"%2\" holds more than %3 cells, more than can be read.")
                                   .arg(FFileName, FSheet->Name)
                                   .arg(MaxSourceCells));
        Variant V;
        qsizetype Size = 10;
        // A text cell is 'C', row, column and kind (10 bytes), then its u32 length and the text,
        // so 5 text bytes make 19. Every other kind is the 10 bytes and an f64, 18 in all.
        if (Kind == xlsstream::cellText) {
          if (!Has(14)) return false;
          const quint32 N = U32(FPos + 10);
          if (N > xlsstream::MaxTextBytes) Bad();
          if (!Has(14 + qsizetype(N))) return false;
          // Counted only after the whole text is buffered, so a cell split between reads is
          // counted once.
          FTextBytes += N;
          if (FTextBytes > MaxSourceBytes) Bad();
          V = Variant(TextOfUtf8(FBuf.constData() + FPos + 14, qsizetype(N)));
          Size = 14 + qsizetype(N);
        } else {
          if (!Has(18)) return false;
          const double X = F64(FPos + 10);
          switch (Kind) {
            case xlsstream::cellNumber: V = Variant(X); break;
            case xlsstream::cellDate:
            case xlsstream::cellDateTime: V = Variant::FromDateTime(SheetSerialToDateTime(X, FBase1904)); break;
            // A time is already a part of a day and takes no base offset.
            case xlsstream::cellTime: V = Variant::FromDateTime(X); break;
            default: Bad();
          }
          Size = 18;
        }
        FSheet->Cells.push_back({int(Row), int(Col), std::move(V)});
        FPos += Size;
        return true;
      }
      case xlsstream::recEnd:
        if (!FSheet) Bad();
        FSheet = nullptr;
        ++FPos;
        return true;
      case xlsstream::recDone:
        if (FSheet) Bad();
        ++FPos;
        FState = Done;
        return true;
      default: Bad();
    }
  }
};

// Runs the reader program on the workbook; Options choose the sheets read.
TXlsAnswer ReadWithProgram(const String& FileName, QStringList Options) {
  const String Program = ReaderProgram();
  QProcess P;
  P.setProgram(Program);
  // The workbook's name always comes after the options.
  P.setArguments(Options << FileName);
  P.start(QIODevice::ReadOnly);
  if (!P.waitForStarted(ReadTimeoutMs))
    throw EDatabaseError(QStringLiteral("Cannot read workbook \"%1\": the workbook reader %2 cannot be started: %3.")
                             .arg(FileName, Program, P.errorString()));
  TXlsAnswer Answer(FileName);
  // One deadline covers the whole reading, not each wait.
  const QDeadlineTimer Deadline(ReadTimeoutMs);
  auto Stop = [&P] {
    P.kill();
    P.waitForFinished(5000);
  };
  try {
    // The answer is parsed as it arrives. An invalid one throws at once, and the handler below
    // then kills the program instead of letting it run on.
    while (P.state() != QProcess::NotRunning) {
      if (Deadline.hasExpired()) {
        Stop();
        Damaged(FileName, QStringLiteral("reading did not end within %1 s").arg(ReadTimeoutMs / 1000));
      }
      // Waits at most a second at a time, so the deadline and the program's end are checked at
      // least once a second.
      P.waitForReadyRead(int(std::min<qint64>(Deadline.remainingTime(), 1000)));
      Answer.Take(P.readAllStandardOutput());
    }
    // Takes the output written just before the program ended.
    Answer.Take(P.readAllStandardOutput());
  } catch (...) {
    Stop();
    throw;
  }
  // A program that ended by crashing is reported as damage, with no reason given.
  if (P.exitStatus() != QProcess::NormalExit) Damaged(FileName);
  if (P.exitCode() == xlsstream::ExitRefused) {
    // The program's reason, at most 2000 characters, becomes the whole message; an empty one gives
    // a plain message.
    const String Why = String::fromUtf8(P.readAllStandardError()).trimmed().left(2000);
    throw EDatabaseError(Why.isEmpty() ? QStringLiteral("Cannot read workbook \"%1\".").arg(FileName) : Why);
  }
  if (P.exitCode() != 0) Damaged(FileName);
  Answer.Finish();
  return Answer;
}

class TXlsSourceReader : public TDataSourceReader {
public:
  // Runs the program once, without options, and keeps only the sheet names; ReadTable reads the
  // cells one sheet at a time.
  TXlsSourceReader(const String& FileName, bool Header)
      : FFileName(FileName), FHeader(Header), FSheets(ReadWithProgram(FileName, {}).Sheets) {}
  String SourceName() const override { return FFileName; }
  QStringList TableNames() override { return SheetTableNames(FSheets); }
  TSourceTable ReadTable(const String& Name) override {
    const int Index = SheetOfTableName(FSheets, Name, FFileName);
    TXlsAnswer Answer = ReadWithProgram(FFileName, {QStringLiteral("--sheet"), String::number(Index)});
    // One sheet was asked for, so exactly one must come back.
    if (Answer.Read.size() != 1) Damaged(FFileName, QStringLiteral("the reader's answer is not valid"));
    const String Where = QStringLiteral("Workbook \"%1\", sheet \"%2\"").arg(FFileName, FSheets[Index]);
    return TableFromSheetCells(SheetRowsOfCells(std::move(Answer.Read.front().Cells), Where), FHeader);
  }

private:
  String FFileName;
  bool FHeader;
  QStringList FSheets;
};

}  // namespace

// When not empty, the path of the reader program, used instead of the one beside the application.
String Global_XlsReaderProgram;

std::unique_ptr<TDataSourceReader> CreateXlsSourceReader(const String& FileName, bool Header) {
  return std::make_unique<TXlsSourceReader>(FileName, Header);
}

std::vector<TXlsSheetCells> ReadXlsWorkbookCells(const String& FileName) {
  // The cells of every sheet, each sheet in Read in the order the program sent them.
  return ReadWithProgram(FileName, {QStringLiteral("--all")}).Read;
}

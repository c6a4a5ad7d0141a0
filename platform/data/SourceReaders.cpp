#include "SourceReaders.h"

#include "Encoding.h"
#include "SysUtils.h"
#include "SysUtilsDecimal.h"
#include "XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <charconv>
#include <sqlite3.h>
#include <climits>
#include <limits>
#include <cmath>

// ---- shared pieces -------------------------------------------------------------

std::vector<TSourceColumn> SourceColumnsFromHeader(const std::vector<Variant>* Header, int ColumnCount) {
  std::vector<TSourceColumn> Columns(size_t(std::max(ColumnCount, 0)));
  QStringList Used;
  for (int I = 0; I < ColumnCount; ++I) {
    String Name;
    if (Header && I < int(Header->size())) {
      const Variant& V = (*Header)[size_t(I)];
      if (!V.IsNull() && !V.IsEmpty()) Name = V.AsString().trimmed();
    }
    if (Name.isEmpty() || Used.contains(Name, Qt::CaseInsensitive)) Name = QStringLiteral("F%1").arg(I + 1);
    // A header F<n> of another column may clash with a generated one.
    while (Used.contains(Name, Qt::CaseInsensitive)) Name += QLatin1Char('_');
    Used << Name;
    Columns[size_t(I)].Name = Name;
  }
  return Columns;
}

void CheckSourceCells(qint64 Rows, qint64 Columns, const String& Where, qint64 Max) {
  if (Rows * std::max<qint64>(Columns, 1) > Max)
    throw EDatabaseError(QStringLiteral("%1 holds more than %2 cells, more than can be read.").arg(Where).arg(Max));
}

std::vector<std::vector<Variant>> SheetRowsOfCells(std::vector<TSheetCell> Cells, const String& Where) {
  int LastRow = -1, LastCol = -1;
  for (const TSheetCell& C : Cells) {
    LastRow = std::max(LastRow, C.Row);
    LastCol = std::max(LastCol, C.Col);
  }
  CheckSourceCells(qint64(LastRow) + 1, qint64(LastCol) + 1, Where);
  std::vector<std::vector<Variant>> Rows(size_t(LastRow + 1), std::vector<Variant>(size_t(LastCol + 1), Variant::Null()));
  for (TSheetCell& C : Cells) Rows[size_t(C.Row)][size_t(C.Col)] = std::move(C.Value);
  return Rows;
}

QStringList SheetTableNames(const QStringList& Sheets) {
  QStringList L;
  for (const String& S : Sheets) L << S + QLatin1Char('$');
  return L;
}

int SheetOfTableName(const QStringList& Sheets, const String& Table, const String& FileName) {
  const String Sheet = Table.endsWith(QLatin1Char('$')) ? Table.chopped(1) : Table;
  for (int I = 0; I < Sheets.size(); ++I)
    if (Sheets[I].compare(Sheet, Qt::CaseInsensitive) == 0) return I;
  throw EDatabaseError(QStringLiteral("Workbook \"%1\" has no sheet \"%2\".").arg(FileName, Table));
}

namespace {

String NumberText(double X) {
  if (std::isfinite(X) && X == std::floor(X) && std::fabs(X) < 1e15) return String::number(qint64(X));
  return String::number(X, 'g', 15);
}

String ValueText(const Variant& V) {
  switch (V.Type()) {
    case varDouble:
    case varSingle: return NumberText(V.AsDouble());
    case varCurrency: return UnitsDecimalText(V.AsCurrencyUnits(), CurrencyScale);
    case varDate: return IsoFromDateTime(V.AsDateTime());
    case varBoolean: return V.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    default: return V.AsString();
  }
}

}  // namespace

String OwnNumberText(const Variant& V) {
  if (V.IsOrdinal() && V.Type() != varBoolean) return String::number(static_cast<long long>(V.AsInt64()));
  const double X = V.AsDouble();
  char Buffer[400];
  const std::to_chars_result R = std::to_chars(Buffer, Buffer + sizeof Buffer, X, std::chars_format::fixed);
  return String::fromLatin1(Buffer, int(R.ptr - Buffer));
}

bool IsOwnNumberText(const String& S, bool* Whole) {
  Int64 I = 0;
  if (TryDigitsToInt64(S, I)) {
    if (Whole) *Whole = true;
    return S == String::number(static_cast<long long>(I)) && S != QLatin1String("-0");
  }
  if (Whole) *Whole = false;
  // digits, one point between digits, no exponent, no sign but a minus, no
  // zero that changes nothing (before the first digit or after the last decimal)
  const qsizetype Start = S.startsWith(QLatin1Char('-')) ? 1 : 0;
  const qsizetype Point = S.indexOf(QLatin1Char('.'));
  if (Point <= Start || Point + 1 >= S.size() || S.back() == QLatin1Char('0') ||
      (S[Start] == QLatin1Char('0') && Point != Start + 1))
    return false;
  for (qsizetype I = Start; I < S.size(); ++I)
    if (I != Point && (S[I] < QLatin1Char('0') || S[I] > QLatin1Char('9'))) return false;
  bool Ok = false;
  const double X = S.toDouble(&Ok);
  return Ok && std::isfinite(X) && OwnNumberText(Variant(X)) == S;
}

void DecideSourceColumnKinds(TSourceTable& Table) {
  using K = TAccessColumnKind;
  for (size_t C = 0; C < Table.Columns.size(); ++C) {
    bool AllBool = true, AllDate = true, AllNumber = true, AllWhole = true, Wide = false, AnyValue = false;
    int Longest = 0;
    for (const auto& Row : Table.Rows) {
      const Variant& V = Row[C];
      if (V.IsNull() || V.IsEmpty()) continue;
      AnyValue = true;
      const TVarType T = V.Type();
      AllBool = AllBool && T == varBoolean;
      AllDate = AllDate && T == varDate;
      const bool Number = T == varDouble || T == varSingle || T == varCurrency || (V.IsOrdinal() && T != varBoolean);
      AllNumber = AllNumber && Number;
      if (Number && AllWhole) {
        if (T == varInt64 || (T == varUInt64 && V.AsDouble() < 9.2e18)) {
          // a 64-bit whole number stays exact
          const Int64 I = V.AsInt64();
          Wide = Wide || I < INT32_MIN || I > INT32_MAX;
        } else {
          const double X = V.AsDouble();
          AllWhole = X == std::floor(X) && X >= -2147483648.0 && X <= 2147483647.0;
        }
      }
      if (T == varUString) Longest = std::max(Longest, int(V.StringView().size()));
    }
    TSourceColumn& Col = Table.Columns[C];
    if (AnyValue && AllBool) {
      Col.Kind = K::Boolean;
    } else if (AnyValue && AllDate) {
      Col.Kind = K::DateTime;
    } else if (AnyValue && AllNumber) {
      Col.Kind = !AllWhole ? K::Float : Wide ? K::Largeint : K::Integer;
      if (AllWhole)
        for (auto& Row : Table.Rows)
          if (!Row[C].IsNull() && !Row[C].IsEmpty())
            Row[C] = Wide ? Variant(static_cast<long long>(Row[C].AsInt64())) : Variant(int(Row[C].AsInt64()));
    } else {
      // Text: every value turned into its text.
      for (auto& Row : Table.Rows) {
        Variant& V = Row[C];
        if (V.IsNull() || V.IsEmpty() || V.Type() == varUString) continue;
        if (V.Type() != varBoolean) Col.CNotation = true;
        V = Variant(ValueText(V));
        Longest = std::max(Longest, int(V.StringView().size()));
      }
      Col.Kind = Longest > 255 ? K::WideMemo : K::WideString;
      Col.Size = Col.Kind == K::WideMemo ? 0 : 255;
    }
  }
}

namespace {

// Cuts away leading rows and columns that hold no value (the used range); an
// error cell counts as one that holds a value. FirstRow and FirstCol get what
// was cut.
void TrimToUsedRange(std::vector<std::vector<Variant>>& Rows, const std::vector<TSheetCell>& Errors, size_t& FirstRow,
                     size_t& FirstCol) {
  auto Blank = [](const Variant& V) { return V.IsNull() || V.IsEmpty(); };
  FirstRow = 0;
  while (FirstRow < Rows.size() && std::all_of(Rows[FirstRow].begin(), Rows[FirstRow].end(), Blank)) ++FirstRow;
  FirstCol = SIZE_MAX;
  for (const TSheetCell& E : Errors) {
    FirstRow = std::min(FirstRow, size_t(E.Row));
    FirstCol = std::min(FirstCol, size_t(E.Col));
  }
  Rows.erase(Rows.begin(), Rows.begin() + qsizetype(std::min(FirstRow, Rows.size())));
  for (const auto& R : Rows)
    for (size_t C = 0; C < R.size() && C < FirstCol; ++C)
      if (!Blank(R[C])) FirstCol = C;
  if (FirstCol == SIZE_MAX) FirstCol = 0;
  if (FirstCol == 0) return;
  for (auto& R : Rows) R.erase(R.begin(), R.begin() + qsizetype(std::min(FirstCol, R.size())));
}

}  // namespace

TSourceTable TableFromSheetCells(std::vector<std::vector<Variant>> Rows, bool Header,
                                 const std::vector<TSheetCell>& Errors) {
  size_t FirstRow = 0, FirstCol = 0;
  TrimToUsedRange(Rows, Errors, FirstRow, FirstCol);
  size_t Width = 0;
  for (const auto& R : Rows) Width = std::max(Width, R.size());
  TSourceTable T;
  const bool HasHeader = Header && !Rows.empty();
  T.Columns = SourceColumnsFromHeader(HasHeader ? &Rows.front() : nullptr, int(Width));
  T.Rows.reserve(Rows.size());
  for (size_t I = HasHeader ? 1 : 0; I < Rows.size(); ++I) {
    Rows[I].resize(Width, Variant::Null());
    T.Rows.push_back(std::move(Rows[I]));
  }
  for (const TSheetCell& E : Errors) {
    const size_t Row = size_t(E.Row) - FirstRow, Col = size_t(E.Col) - FirstCol;
    if ((HasHeader && Row == 0) || Col >= T.Columns.size()) continue;
    const String& Name = T.Columns[Col].Name;
    T.Notes.push_back({Name, E.Value.AsString() + QStringLiteral("; column \"%1\" takes it as empty.").arg(Name),
                       int(Row) - (HasHeader ? 1 : 0), String()});
  }
  DecideSourceColumnKinds(T);
  return T;
}

namespace {

// ---- spreadsheets ----------------------------------------------------------------

class TXlsxSourceReader : public TDataSourceReader {
public:
  TXlsxSourceReader(const String& FileName, bool Header) : FHeader(Header) {
    try {
      FBook = std::make_unique<TXlsxWorkbook>(FileName);
    } catch (const EXlsxError& E) {
      throw EDatabaseError(E.Message());
    }
  }
  String SourceName() const override { return FBook->FileName(); }
  QStringList TableNames() override { return SheetTableNames(FBook->SheetNames()); }
  TSourceTable ReadTable(const String& Name) override {
    const int Index = SheetOfTableName(FBook->SheetNames(), Name, SourceName());
    try {
      std::vector<TXlsxWorkbook::TErrorCell> Errors;
      std::vector<std::vector<Variant>> Rows = FBook->ReadSheet(Index, MaxSourceCells, &Errors);
      std::vector<TSheetCell> Cells;
      for (const auto& E : Errors)
        Cells.push_back({E.Row, E.Col,
                         QStringLiteral("Workbook \"%1\", sheet \"%2\", cell %3 holds the error %4")
                             .arg(SourceName(), FBook->SheetNames().value(Index), E.Ref, E.Error)});
      return TableFromSheetCells(std::move(Rows), FHeader, Cells);
    } catch (const EXlsxError& E) {
      throw EDatabaseError(E.Message());
    }
  }

private:
  std::unique_ptr<TXlsxWorkbook> FBook;
  bool FHeader;
};

// ---- delimited text ---------------------------------------------------------------

// Whether the engine, holding the number an own number text S writes as a
// real, gives it back as S (EngineTextOfReal, as a source's real reads:
// SourceTextOfEngineReal), answered without asking it where that is sure: the
// engine writes 15 significant digits, and an exponent only from 1e15 on and
// below 0.0001, so a text of at most 15 significant digits from 0.0001 on is
// given back.
bool EngineGivesBackAsWritten(const String& S) {
  int Digits = 0, LeadingZeros = 0;
  bool Significant = false;
  for (const QChar C : S) {
    if (C.unicode() < '0' || C.unicode() > '9') continue;
    if (!Significant && C == QLatin1Char('0')) {
      ++LeadingZeros;
      continue;
    }
    Significant = true;
    ++Digits;
  }
  // leading zeros: the "0" before the point and up to three after it
  if (Digits <= 15 && LeadingZeros <= 4) return true;
  return SourceTextOfEngineReal(EngineTextOfReal(S.toDouble()).toLatin1()) == S.toLatin1();
}

// A column whose every value is a number written as its own text
// (IsOwnNumberText) that the user's locale does not read as another number
// ("1.125", grouped thousands where "." groups them): its values become those
// numbers, so that statements and filters compare them as numbers while
// every path that reads one as text gets the file's text; the texts stay what
// OwnNumberText gives back. A column of whole numbers holds them whole; one
// with any fraction holds every value as a real (3 / 2 is 1.5), and only
// where the engine gives each back as written (EngineGivesBackAsWritten: not
// "0.30000000000000004", "0.0000000000000000000001" or a whole number of 16
// digits and more). False (nothing changed) for any other.
bool TakeWrittenNumbers(TSourceTable& T, size_t C) {
  // Only where "." groups thousands does the locale read such a text ("1.125")
  // as another number.
  const bool PointGroups = FormatSettings.ThousandSeparator == QLatin1Char('.');
  bool Any = false, AllWhole = true, Wide = false;
  for (const auto& Row : T.Rows) {
    const Variant& V = Row[C];
    if (V.IsNull()) continue;
    const String S = V.AsString();
    bool Whole = false;
    if (!IsOwnNumberText(S, &Whole)) return false;
    Extended Local = 0;
    if (!Whole && PointGroups && TryDisplayTextToFloat(S, Local, FormatSettings) && Local != S.toDouble()) return false;
    Any = true;
    AllWhole = AllWhole && Whole;
  }
  if (!Any) return false;
  // Reals: a text the engine would give otherwise would show a statement that
  // other text, so the column stays the file's texts.
  if (!AllWhole)
    for (const auto& Row : T.Rows)
      if (const Variant& V = Row[C]; !V.IsNull() && !EngineGivesBackAsWritten(V.AsString())) return false;
  for (auto& Row : T.Rows) {
    Variant& V = Row[C];
    if (V.IsNull()) continue;
    Int64 I = 0;
    if (AllWhole && TryDigitsToInt64(V.StringView(), I)) {
      Wide = Wide || I < INT32_MIN || I > INT32_MAX;
      V = Variant(static_cast<long long>(I));
    } else {
      V = Variant(V.AsString().toDouble());
    }
  }
  TSourceColumn& Col = T.Columns[C];
  Col.Kind = !AllWhole ? TAccessColumnKind::Float : Wide ? TAccessColumnKind::Largeint : TAccessColumnKind::Integer;
  Col.WrittenNumbers = true;
  return true;
}

class TTextSourceReader : public TDataSourceReader {
public:
  TTextSourceReader(const String& Folder, bool Header, QChar Delimiter)
      : FFolder(Folder), FHeader(Header), FDelimiter(Delimiter) {}
  String SourceName() const override { return FFolder; }
  QStringList TableNames() override {
    QStringList L;
    const QStringList Files =
        QDir(FFolder).entryList({QStringLiteral("*.csv"), QStringLiteral("*.txt"), QStringLiteral("*.tab"),
                                 QStringLiteral("*.asc")},
                                QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const String& F : Files) L << F;
    return L;
  }
  TSourceTable ReadTable(const String& Name) override {
    const String File = QDir(FFolder).filePath(Name);
    const QFileInfo Info(File);
    if (!Info.isFile()) throw EDatabaseError(QStringLiteral("Text file \"%1\" does not exist.").arg(File));
    if (Info.size() > MaxSourceBytes)
      throw EDatabaseError(QStringLiteral("Text file \"%1\" is larger than %2 bytes.").arg(File).arg(MaxSourceBytes));
    String Text;
    try {
      Text = DecodeText(ReadFileBytes(File));
    } catch (const Exception& E) {
      throw EDatabaseError(E.Message());
    }
    const QChar Delimiter = FDelimiter.isNull() ? DetectTextDelimiter(Text, FormatSettings) : FDelimiter;
    std::vector<std::vector<String>> Lines = ParseDelimitedText(Text, Delimiter, File);
    Text.clear();
    size_t Width = 0;
    for (const auto& L : Lines) Width = std::max(Width, L.size());
    CheckSourceCells(qint64(Lines.size()), qint64(Width), QStringLiteral("Text file \"%1\"").arg(File));
    TSourceTable T;
    const bool HasHeader = FHeader && !Lines.empty();
    if (HasHeader) {
      std::vector<Variant> Head;
      for (const String& S : Lines.front()) Head.emplace_back(S);
      T.Columns = SourceColumnsFromHeader(&Head, int(Width));
    } else {
      T.Columns = SourceColumnsFromHeader(nullptr, int(Width));
    }
    // Every value as the text the file holds: the field it goes to reads it
    // (a number in the notation of its whole column, see the import); a
    // column of numbers written as their own texts holds the numbers.
    std::vector<int> Longest(Width, 0);
    T.Rows.reserve(Lines.size());
    for (size_t I = HasHeader ? 1 : 0; I < Lines.size(); ++I) {
      std::vector<Variant> Row(Width, Variant::Null());
      for (size_t C = 0; C < Lines[I].size(); ++C) {
        String& S = Lines[I][C];
        if (S.isEmpty()) continue;
        Longest[C] = std::max(Longest[C], int(S.size()));
        Row[C] = Variant(std::move(S));
      }
      T.Rows.push_back(std::move(Row));
    }
    for (size_t C = 0; C < Width; ++C) {
      if (TakeWrittenNumbers(T, C)) continue;
      const bool Long = Longest[C] > 255;
      T.Columns[C].Kind = Long ? TAccessColumnKind::WideMemo : TAccessColumnKind::WideString;
      T.Columns[C].Size = Long ? 0 : 255;
    }
    return T;
  }

private:
  String FFolder;
  bool FHeader;
  QChar FDelimiter;
};

class TDBaseSourceReader : public TDataSourceReader {
public:
  explicit TDBaseSourceReader(const String& Folder) : FFolder(Folder) {}
  String SourceName() const override { return FFolder; }
  QStringList TableNames() override {
    QStringList L;
    for (const String& F : QDir(FFolder).entryList({QStringLiteral("*.dbf")}, QDir::Files | QDir::Readable,
                                                   QDir::Name | QDir::IgnoreCase))
      L << QFileInfo(F).completeBaseName();
    return L;
  }
  TSourceTable ReadTable(const String& Name) override {
    const String File = FileOf(Name);
    if (File.isEmpty())
      throw EDatabaseError(QStringLiteral("Folder \"%1\" holds no dBase file \"%2.dbf\".").arg(FFolder, BaseName(Name)));
    return ReadDBaseFile(QDir(FFolder).filePath(File));
  }
  // A dBase file chosen directly is listed by its file's name ("people.dbf").
  bool NamesTable(const String& Name) override {
    return Name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive) && !FileOf(Name).isEmpty();
  }

private:
  String FFolder;

  static String BaseName(const String& Name) {
    return Name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive) ? Name.chopped(4) : Name;
  }
  // The folder's file of the table Name ("people" or "people.dbf"), empty when none.
  String FileOf(const String& Name) const {
    const String Base = BaseName(Name);
    for (const String& F : QDir(FFolder).entryList({QStringLiteral("*.dbf")}, QDir::Files))
      if (QFileInfo(F).completeBaseName().compare(Base, Qt::CaseInsensitive) == 0) return F;
    return String();
  }
};

// ---- connection strings -------------------------------------------------------------

// The items of an Extended Properties value: "Text;HDR=Yes;FMT=Delimited(;)".
// Items split at ";" outside quotes and parentheses; the first item without
// "=" is the kind of source.
struct TExtendedProperties {
  String Kind;
  std::vector<TConnectionStringItem> Items;
};

TExtendedProperties ParseExtendedProperties(const String& Value) {
  TExtendedProperties P;
  QStringList Parts;
  String Cur;
  int Depth = 0;
  QChar Quote;
  for (const QChar C : Value) {
    if (!Quote.isNull()) {
      if (C == Quote) Quote = QChar();
      Cur += C;
    } else if (C == QLatin1Char('"') || C == QLatin1Char('\'')) {
      Quote = C;
      Cur += C;
    } else if (C == QLatin1Char('(')) {
      ++Depth;
      Cur += C;
    } else if (C == QLatin1Char(')')) {
      Depth = std::max(0, Depth - 1);
      Cur += C;
    } else if (C == QLatin1Char(';') && Depth == 0) {
      Parts << Cur;
      Cur.clear();
    } else {
      Cur += C;
    }
  }
  Parts << Cur;
  for (const String& Raw : Parts) {
    const String Part = Raw.trimmed();
    if (Part.isEmpty()) continue;
    const qsizetype Eq = Part.indexOf(QLatin1Char('='));
    if (Eq < 0) {
      if (P.Kind.isEmpty()) P.Kind = Part;
      continue;
    }
    String V = Part.mid(Eq + 1).trimmed();
    if (V.size() >= 2 && (V.front() == QLatin1Char('"') || V.front() == QLatin1Char('\'')) && V.back() == V.front())
      V = V.mid(1, V.size() - 2);
    P.Items.push_back({Part.left(Eq).trimmed(), V});
  }
  return P;
}

bool IsYes(const String& V, bool Default) {
  if (V.isEmpty()) return Default;
  return V.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0 ||
         V.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || V == QLatin1String("1");
}

// The separator FMT names; null for none named (no FMT, or plain
// "Delimited"): each file's own is taken.
QChar DelimiterOfFormat(const String& Fmt) {
  if (Fmt.isEmpty() || Fmt.compare(QLatin1String("Delimited"), Qt::CaseInsensitive) == 0) return QChar();
  if (Fmt.compare(QLatin1String("CSVDelimited"), Qt::CaseInsensitive) == 0) return QLatin1Char(',');
  if (Fmt.compare(QLatin1String("TabDelimited"), Qt::CaseInsensitive) == 0) return QLatin1Char('\t');
  static const QRegularExpression Re(QStringLiteral("^Delimited\\((.)\\)$"), QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch M = Re.match(Fmt);
  if (M.hasMatch() && M.captured(1) != QLatin1String("\"") && M.captured(1) != QLatin1String("\n") &&
      M.captured(1) != QLatin1String("\r"))
    return M.captured(1).at(0);
  throw EDatabaseError(QStringLiteral("The text format \"FMT=%1\" is not supported; use Delimited, TabDelimited "
                                      "or Delimited(x) with one separator character.")
                           .arg(Fmt));
}

bool StartsWithWord(const String& Text, const char* Word) {
  return Text.startsWith(QLatin1String(Word), Qt::CaseInsensitive);
}

}  // namespace

std::unique_ptr<TDataSourceReader> CreateXlsxSourceReader(const String& FileName, bool Header) {
  return std::make_unique<TXlsxSourceReader>(FileName, Header);
}

std::unique_ptr<TDataSourceReader> CreateTextSourceReader(const String& Folder, bool Header, QChar Delimiter) {
  return std::make_unique<TTextSourceReader>(Folder, Header, Delimiter);
}

std::unique_ptr<TDataSourceReader> CreateDBaseSourceReader(const String& Folder) {
  return std::make_unique<TDBaseSourceReader>(Folder);
}

namespace {

// Reads delimited text record by record. Fields are split at the separator
// outside quotes; a field that starts with a quote runs to its closing quote
// ("" stands for one quote) and may hold separators and line breaks; a quote
// anywhere else is a character of its field (an inch mark: 12" pizza). Lines
// without content are no records.
class TDelimitedTokenizer {
public:
  // MaxFields: the fields of all records read at most. Numbers: the user's
  // settings, where the separator is their decimal separator, to tell the
  // records that read as one number (see SeparatorsBetweenDigits).
  TDelimitedTokenizer(const String& Text, QChar Delimiter, qint64 MaxFields = std::numeric_limits<qint64>::max(),
                      const TFormatSettings* Numbers = nullptr)
      : FP(Text.constData()), FEnd(Text.constData() + Text.size()), FDelimiter(Delimiter), FMaxFields(MaxFields),
        FNumbers(Numbers) {}

  // The next record into Fields (only counted in FieldCount when Fields is
  // null); false at the end of the text, at a quote that is not closed
  // (Unclosed), or past MaxFields fields (TooMany).
  bool Next(std::vector<String>* Fields) {
    FieldCount = 0;
    if (Fields) Fields->clear();
    bool HasContent = false;
    String Field;
    qsizetype Length = 0;  // of the field so far, also when only counted
    QChar Last;            // its last character
    auto Take = [&](QChar C) {
      if (Fields) Field += C;
      ++Length;
      Last = C;
    };
    int RecordBetweenDigits = 0;
    const QChar* RecordStart = nullptr;
    auto EndField = [&] {
      ++FieldCount;
      if (++TotalFields > FMaxFields) TooMany = true;
      if (Fields) Fields->push_back(std::move(Field));
      Field = String();
      Length = 0;
      FQuoted = false;
    };
    while (FP < FEnd || FieldCount > 0 || HasContent) {
      if (TooMany) {
        FP = FEnd;
        return false;
      }
      if (FP == FEnd || *FP == QLatin1Char('\r') || *FP == QLatin1Char('\n')) {
        const QChar* RecordEnd = FP;
        if (FP < FEnd) {
          if (*FP == QLatin1Char('\r') && FP + 1 < FEnd && FP[1] == QLatin1Char('\n')) ++FP;
          ++FP;
          ++FLine;
        }
        if (HasContent || FieldCount > 0) {
          EndField();
          // Only a record that reads as one number ("4136,5268") may hold a
          // decimal comma in place of a separator; "1,2,3", "1,2.5" or
          // "2024-01-05,12" cannot.
          if (RecordBetweenDigits > 0 && FNumbers && ReadsAsOneNumber(RecordStart, RecordEnd))
            SeparatorsBetweenDigits += RecordBetweenDigits;
          return true;
        }
        continue;
      }
      if (!RecordStart) RecordStart = FP;
      const QChar C = *FP;
      if (C == QLatin1Char('"') && Length == 0) {
        // A quoted field: up to the closing quote; "" stands for one quote.
        const int StartLine = FLine;
        ++FP;
        bool Closed = false;
        while (FP < FEnd) {
          if (*FP == QLatin1Char('"')) {
            if (FP + 1 < FEnd && FP[1] == QLatin1Char('"')) {
              Take(QLatin1Char('"'));
              FP += 2;
              continue;
            }
            ++FP;
            Closed = true;
            break;
          }
          if (*FP == QLatin1Char('\n')) ++FLine;
          Take(*FP++);
        }
        if (!Closed) {
          Unclosed = true;
          UnclosedLine = StartLine;
          FP = FEnd;
          return false;
        }
        HasContent = true;
        FQuoted = true;
        // Text after the closing quote up to the separator belongs to the field.
        if (FP < FEnd && *FP != FDelimiter && *FP != QLatin1Char('\n') && *FP != QLatin1Char('\r')) WellFormed = false;
        while (FP < FEnd && *FP != FDelimiter && *FP != QLatin1Char('\n') && *FP != QLatin1Char('\r')) Take(*FP++);
        continue;
      }
      if (C == FDelimiter) {
        ++Separators;
        if (!FQuoted && Length > 0 && IsDigit(Last) && FP + 1 < FEnd && IsDigit(FP[1])) {
          ++RecordBetweenDigits;
          ++BetweenDigits;
        }
        EndField();
        ++FP;
        continue;
      }
      // a quote after the start of a field that is not quoted (an inch mark)
      if (C == QLatin1Char('"')) ++StrayQuotes;
      Take(C);
      HasContent = true;
      ++FP;
    }
    return false;
  }

  int FieldCount = 0;
  qint64 TotalFields = 0;
  bool TooMany = false;
  bool Unclosed = false;
  int UnclosedLine = 0;
  // Every closing quote so far stood before a separator or a line end.
  bool WellFormed = true;
  // Separators outside quotes; those of them between two digits ("5,50");
  // and those of these in records that read as one number in the settings
  // Numbers (a decimal comma in place of a separator, as far as one can tell).
  int Separators = 0, BetweenDigits = 0, SeparatorsBetweenDigits = 0;
  // Quotes within fields that are not quoted, after their start.
  int StrayQuotes = 0;

private:
  static bool IsDigit(QChar C) { return C.unicode() >= '0' && C.unicode() <= '9'; }
  // Whether the record reads as one number in the settings Numbers
  // (IsOneNumberText: as the program reads a number shown there, or so beside
  // a unit, a word, a sign, brackets or a currency sign: "2,00 €", "12,5kg",
  // "2,5-", "(2,5)"); with a blank grouping its thousands as the locale's
  // separator does ("1 234,5").
  bool ReadsAsOneNumber(const QChar* Begin, const QChar* End) const {
    if (!Begin) return false;
    const String Record = String(Begin, End - Begin).trimmed();
    return IsOneNumberText(BlanksAsThousandSeparators(Record, *FNumbers), *FNumbers);
  }
  const QChar* FP;
  const QChar* FEnd;
  QChar FDelimiter;
  qint64 FMaxFields;
  const TFormatSettings* FNumbers;
  int FLine = 1;
  bool FQuoted = false;  // the field being read was quoted
};

}  // namespace

QChar DetectTextDelimiter(const String& Text, const TFormatSettings& Numbers) {
  // The records looked at.
  constexpr int Sample = 50;
  struct TScore {
    QChar Delimiter;
    bool Valid = true, Same = true, Unclosed = false, CutsNumbers = false;
    int Fields = -1, Fewest = INT_MAX, Evidence = 0, StrayQuotes = 0;
  };
  // In order of preference: tab and ";" hardly occur in values, "," does (in
  // texts, and as the decimal comma of many locales).
  TScore Scores[] = {{QLatin1Char('\t')}, {QLatin1Char(';')}, {QLatin1Char(',')}};
  for (TScore& S : Scores) {
    const bool Decimal = S.Delimiter == Numbers.DecimalSeparator;
    TDelimitedTokenizer T(Text, S.Delimiter, std::numeric_limits<qint64>::max(), Decimal ? &Numbers : nullptr);
    for (int N = 0; N < Sample && T.Next(nullptr); ++N) {
      if (S.Fields >= 0 && T.FieldCount != S.Fields) S.Same = false;
      S.Fields = std::max(S.Fields, T.FieldCount);
      S.Fewest = std::min(S.Fewest, T.FieldCount);
    }
    S.Unclosed = T.Unclosed;
    S.Valid = !T.Unclosed && T.WellFormed;
    S.StrayQuotes = T.StrayQuotes;
    // A comma between two digits, in a record that reads as one number where
    // the locale writes decimal commas, is a decimal comma: no sign of a
    // separator.
    S.Evidence = T.Separators - T.SeparatorsBetweenDigits;
    // Each of its commas between two digits: it would cut the locale's numbers apart.
    S.CutsNumbers = Decimal && T.Separators > 0 && T.BetweenDigits == T.Separators;
  }
  // A separator that splits every record (the records' quotes well formed).
  auto Splits = [](const TScore& S) { return S.Valid && S.Fewest >= 2 && S.Evidence > 0; };
  // One that cuts numbers is not the file's where another splits every record
  // without doing so ("1,5;2,5;3,5" / "4,5;5,5" at ";").
  auto Taken = [&](const TScore& S) {
    return !S.CutsNumbers || std::none_of(std::begin(Scores), std::end(Scores), [&](const TScore& O) {
      return &O != &S && !O.CutsNumbers && Splits(O);
    });
  };
  // The separator that gives every record the same number of fields, its
  // quotes well formed; of two such, the one that leaves fewer quotes inside
  // fields (12,"a;a" split at ";" gives 12,"a and a": the same count of
  // fields, but quotes out of place).
  const TScore* Same = nullptr;
  for (const TScore& S : Scores)
    if (Taken(S) && S.Valid && S.Same && S.Fields >= 2 && S.Evidence > 0 &&
        (!Same || S.StrayQuotes < Same->StrayQuotes))
      Same = &S;
  if (Same) return Same->Delimiter;
  // Records of different lengths that it splits each: the one seen most.
  const TScore* Best = nullptr;
  for (const TScore& S : Scores)
    if (Taken(S) && Splits(S) && (!Best || S.Evidence > Best->Evidence)) Best = &S;
  if (Best) return Best->Delimiter;
  // A file of one column, unless a quote left open at a separator says the
  // file is one of that separator with its quotes broken.
  const bool OpenQuote = std::any_of(std::begin(Scores), std::end(Scores),
                                     [](const TScore& S) { return S.Unclosed && S.Evidence > 0; });
  for (const TScore& S : Scores)
    if (!OpenQuote && S.Valid && S.Same && S.Fields <= 1) return S.Delimiter;
  // Else the separator seen most, one whose quotes are well formed first (the
  // parser names a broken quote).
  for (const bool Valid : {true, false}) {
    Best = nullptr;
    for (const TScore& S : Scores)
      if ((S.Valid || !Valid) && S.Evidence > 0 && (!Best || S.Evidence > Best->Evidence)) Best = &S;
    if (Best) return Best->Delimiter;
  }
  return QLatin1Char(',');
}

std::vector<std::vector<String>> ParseDelimitedText(const String& Text, QChar Delimiter, const String& FileName,
                                                    qint64 MaxCells) {
  std::vector<std::vector<String>> Rows;
  TDelimitedTokenizer T(Text, Delimiter, MaxCells);
  std::vector<String> Row;
  while (T.Next(&Row)) Rows.push_back(std::move(Row));
  // each field a cell at least: the table is refused before the parse holds them all
  if (T.TooMany) CheckSourceCells(T.TotalFields, 1, QStringLiteral("Text file \"%1\"").arg(FileName), MaxCells);
  if (T.Unclosed)
    throw EDatabaseError(QStringLiteral("Text file \"%1\", line %2: a quoted field is not closed.")
                             .arg(FileName)
                             .arg(T.UnclosedLine));
  return Rows;
}

std::unique_ptr<TDataSourceReader> CreateDataSourceReader(const std::vector<TConnectionStringItem>& Items,
                                                          const String& Provider) {
  if (StartsWithWord(Provider, "MSDASQL")) return CreateOdbcSourceReader(Items);
  if (StartsWithWord(Provider, "SQLOLEDB") || StartsWithWord(Provider, "SQLNCLI") ||
      StartsWithWord(Provider, "MSOLEDBSQL"))
    throw EDatabaseError(QStringLiteral("Provider \"%1\" (a database server) is not available here. Reach the "
                                        "server through ODBC instead: "
                                        "\"Provider=MSDASQL;Driver={driver name};Server=...;Database=...\" with "
                                        "an ODBC driver installed for it.")
                             .arg(Provider));
  const bool JetOrAce = Provider.compare(QLatin1String("Microsoft.Jet.OLEDB.4.0"), Qt::CaseInsensitive) == 0 ||
                        StartsWithWord(Provider, "Microsoft.ACE.OLEDB.");
  if (!JetOrAce) return nullptr;
  const TExtendedProperties Ext =
      ParseExtendedProperties(ConnectionStringValue(Items, QStringLiteral("Extended Properties")));
  if (Ext.Kind.isEmpty()) return nullptr;
  String Source = ConnectionStringValue(Items, QStringLiteral("Data Source"));
  if (Source.isEmpty()) throw EDatabaseError(QStringLiteral("The connection string names no Data Source."));
  Source = ResolvePathCase(Source);
  const bool Header = IsYes(ConnectionStringValue(Ext.Items, QStringLiteral("HDR")), true);
  if (StartsWithWord(Ext.Kind, "Excel")) {
    // Read as a database's header is: the file named may be a database open
    // in this program.
    String Cause;
    const QByteArray Head = ReadFileHead(Source, 8, &Cause);
    if (!Cause.isEmpty()) throw EDatabaseError(QStringLiteral("Cannot open workbook \"%1\": %2").arg(Source, Cause));
    if (Head.startsWith("PK")) return CreateXlsxSourceReader(Source, Header);
    if (Head == QByteArray::fromHex("D0CF11E0A1B11AE1")) return CreateXlsSourceReader(Source, Header);
    throw EDatabaseError(QStringLiteral("\"%1\" is not a workbook (.xlsx, .xlsm or .xls).").arg(Source));
  }
  const bool IsText = Ext.Kind.compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0;
  const bool IsDBase = StartsWithWord(Ext.Kind, "dBase");
  if (!IsText && !IsDBase)
    throw EDatabaseError(QStringLiteral("Extended Properties \"%1\" name a kind of source that is not supported; "
                                        "use Excel 8.0, Excel 12.0 Xml, Text or dBase.")
                             .arg(Ext.Kind));
  // Text and dBase sources are folders whose files are the tables; a file
  // named as the source stands for its folder.
  const QFileInfo Info(Source);
  if (Info.isFile()) Source = Info.absolutePath();
  else if (!Info.isDir()) throw EDatabaseError(QStringLiteral("Folder \"%1\" does not exist.").arg(Source));
  if (IsText)
    return CreateTextSourceReader(Source, Header,
                                  DelimiterOfFormat(ConnectionStringValue(Ext.Items, QStringLiteral("FMT"))));
  return CreateDBaseSourceReader(Source);
}

// Every value a database holds, through every reader of the library: values of
// each kind (integers at the ends of 64 bits and of a double's exact range,
// reals, currency extremes, texts that look like numbers, dates or patterns,
// bytes, dates at the ends of the calendar) in columns of each declaration
// (and columns the statement computes), read as shown texts, by the two
// filters, through the text, SYLK and workbook files read back by programs
// we did not write (Python's csv, LibreOffice, openpyxl), through the import
// wizard, RefreshRecord and a rollback. Each cell is judged against the value
// SQLite itself holds (read here through its own C interface): the reader
// gives that value, or refuses with a message naming it.
// What "gives that value" means where a reader cannot hold every digit or
// moment is written down once, in TRule and the spreadsheet cells' judge: a
// shown text has a real in the 15 significant digits of the general form
// (the engine's own text of it), a date-time to its second and an amount to
// its currency decimals; the text export writes the shown texts, and the
// import of it is judged against what that file gave; LibreOffice keeps 15
// digits of a SYLK number and a date to its second, so the file's own record
// is checked for the rest; a SYLK cell holds 250 characters; a workbook's
// numbers are doubles, a whole number a double cannot hold the nearest one. A number that a
// currency field's amounts cannot be is given as the number it is. A filter
// of a field reading texts keeps the records of the same text, numbers and
// texts alike (the number 12 and the text '12' both show "12"), bytes apart.
//
// Every cell must come out right. POLY_VALUE_MATRIX=<file> writes every cell
// to the file (one line a cell: declaration, value, reader, verdict, what the
// reader gave, what SQLite holds).
#include "ADODB.h"
#include "ExportFixture.h"
#include "Forms.h"
#include "SLKExport.h"
#include "SylkCells.h"
#include "TXTExport.h"
#include "vDBGridFilter.h"
#include "vDBImport.h"
#include "vdbtool.h"
#include "../PythonRunner.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sqlite3.h>

namespace valuematrix {

// ---- The values and the columns ------------------------------------------------------

struct TValueKind {
  const char* Name;
  std::string Literal;  // as SQL writes it; the column's affinity applies
};

const std::vector<TValueKind>& ValueKinds() {
  static const std::vector<TValueKind> V = {
      {"null", "NULL"},
      {"-2^63", "-9223372036854775808"},
      {"2^63-1", "9223372036854775807"},
      {"2^53-1", "9007199254740991"},
      {"2^53", "9007199254740992"},
      {"2^53+1", "9007199254740993"},
      {"0.1", "0.1"},
      {"-1e-300", "-1e-300"},
      {"12", "12"},
      {"123456789.12345678", "123456789.12345678"},
      {"1e300", "1e300"},
      {"real 1e15", "1e15"},
      {"real 2^53+2", "9007199254740994.0"},
      {"currency max", "922337203685477.5807"},
      {"currency min", "-922337203685477.5807"},
      {"text 310", "'" + std::string(300, 'w') + "0123456789'"},
      {"text abc", "'abc'"},
      {"text 12", "'12'"},
      {"text 1e3", "'1e3'"},
      {"text 2024-01-02", "'2024-01-02'"},
      {"text ab*", "'ab*'"},
      {"text a%_", "'a%_'"},
      {"empty text", "''"},
      {"bytes 3132", "x'3132'"},
      {"empty bytes", "x''"},
      {"date 9999 last", "'9999-12-31 23:59:59.999'"},
      {"date 1800 fraction", "'1800-06-15 06:30:00.250'"},
      {"date-time", "'2024-01-02 13:30:00'"},
  };
  return V;
}

struct TColumn {
  const char* Name;  // the column's name in the statement
  const char* Decl;  // its declaration; null for a computed column
  const char* Expr;  // a computed column's expression
  const char* Label;  // as the cells name the column
};

const TColumn Columns[] = {
    {"I", "INTEGER", nullptr, "INTEGER"},
    {"R", "REAL", nullptr, "REAL"},
    {"T", "TEXT", nullptr, "TEXT"},
    {"C", "CURRENCY", nullptr, "CURRENCY"},
    {"D", "DATETIME", nullptr, "DATETIME"},
    {"N", "NUMERIC", nullptr, "NUMERIC"},
    {"Dec", "DECIMAL(19,4)", nullptr, "DECIMAL"},
    {"X", "", nullptr, "none"},
    {"CaseX", nullptr, "CASE WHEN X IS NULL THEN NULL ELSE X END", "CASE over none"},
    {"Coalesced", nullptr, "coalesce(C, D)", "coalesce(CURRENCY, DATETIME)"},
    {"Mixed", nullptr, "CASE WHEN ID % 2 = 0 THEN I ELSE T END", "INTEGER or TEXT by row"},
};

String ColumnSql(const TColumn& C) {
  return C.Expr ? QStringLiteral("%1 AS %2").arg(QLatin1String(C.Expr), QLatin1String(C.Name)) : QLatin1String(C.Name);
}
// The statement of all columns, or of the key and one column.
String SelectSql(const TColumn* Only = nullptr) {
  QStringList L{QStringLiteral("ID")};
  for (const TColumn& C : Columns)
    if (!Only || Only == &C) L << ColumnSql(C);
  return QStringLiteral("SELECT %1 FROM M ORDER BY ID").arg(L.join(QStringLiteral(", ")));
}

// ---- The engine's own values -------------------------------------------------------------

struct THeld {
  int Type = SQLITE_NULL;
  Int64 I = 0;
  double R = 0;
  QByteArray B;        // a text's UTF-8 or the bytes
  QByteArray Engine;   // the text SQLite gives for it
};

bool SameHeld(const THeld& A, const THeld& B) {
  if (A.Type != B.Type) return false;
  switch (A.Type) {
    case SQLITE_INTEGER: return A.I == B.I;
    case SQLITE_FLOAT: return A.R == B.R;
    case SQLITE_NULL: return true;
    default: return A.B == B.B;
  }
}

// The value's own text: digits, a real's shortest text reading back as itself,
// a text, the text the bytes spell; empty for null.
String Canon(const THeld& H) {
  switch (H.Type) {
    case SQLITE_INTEGER: return QString::number(H.I);
    case SQLITE_FLOAT: return QString::number(H.R, 'g', QLocale::FloatingPointShortest);
    case SQLITE_NULL: return String();
    default: return QString::fromUtf8(H.B);
  }
}

String KindName(const THeld& H) {
  switch (H.Type) {
    case SQLITE_INTEGER: return QStringLiteral("integer");
    case SQLITE_FLOAT: return QStringLiteral("real");
    case SQLITE_TEXT: return QStringLiteral("text");
    case SQLITE_BLOB: return QStringLiteral("blob");
    default: return QStringLiteral("null");
  }
}

String Described(const THeld& H) {
  const String C = Canon(H);
  return QStringLiteral("%1 %2").arg(KindName(H), C.size() > 40 ? C.left(20) + QStringLiteral("...(%1)").arg(C.size()) : C);
}

struct TEngine {
  sqlite3* Db = nullptr;
  explicit TEngine(const String& File) {
    if (sqlite3_open(File.toUtf8().constData(), &Db) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(Db);
    sqlite3_busy_timeout(Db, 5000);
  }
  ~TEngine() { sqlite3_close(Db); }
  void Exec(const std::string& Sql) {
    char* Err = nullptr;
    if (sqlite3_exec(Db, Sql.c_str(), nullptr, nullptr, &Err) != SQLITE_OK) ADD_FAILURE() << Sql << ": " << Err;
    sqlite3_free(Err);
  }
  // Every row of Sql, each column's value as SQLite holds it.
  std::vector<std::vector<THeld>> Rows(const String& Sql, const std::vector<THeld>& Params = {}) {
    std::vector<std::vector<THeld>> Out;
    sqlite3_stmt* S = nullptr;
    if (sqlite3_prepare_v2(Db, Sql.toUtf8().constData(), -1, &S, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << Sql.toStdString() << ": " << sqlite3_errmsg(Db);
      return Out;
    }
    for (int P = 0; P < int(Params.size()); ++P) {
      const THeld& H = Params[size_t(P)];
      if (H.Type == SQLITE_INTEGER) sqlite3_bind_int64(S, P + 1, H.I);
      else if (H.Type == SQLITE_FLOAT) sqlite3_bind_double(S, P + 1, H.R);
      else if (H.Type == SQLITE_TEXT) sqlite3_bind_text(S, P + 1, H.B.constData(), int(H.B.size()), SQLITE_TRANSIENT);
      else if (H.Type == SQLITE_BLOB) sqlite3_bind_blob(S, P + 1, H.B.constData(), int(H.B.size()), SQLITE_TRANSIENT);
    }
    while (sqlite3_step(S) == SQLITE_ROW) {
      std::vector<THeld> Row;
      for (int C = 0; C < sqlite3_column_count(S); ++C) {
        THeld H;
        H.Type = sqlite3_column_type(S, C);
        if (H.Type == SQLITE_INTEGER) H.I = sqlite3_column_int64(S, C);
        if (H.Type == SQLITE_FLOAT) H.R = sqlite3_column_double(S, C);
        if (H.Type == SQLITE_BLOB)
          H.B = QByteArray(static_cast<const char*>(sqlite3_column_blob(S, C)), sqlite3_column_bytes(S, C));
        if (H.Type != SQLITE_NULL) {
          const unsigned char* T = sqlite3_column_text(S, C);
          H.Engine = QByteArray(reinterpret_cast<const char*>(T), sqlite3_column_bytes(S, C));
          if (H.Type == SQLITE_TEXT) H.B = H.Engine;
        }
        Row.push_back(H);
      }
      Out.push_back(Row);
    }
    sqlite3_finalize(S);
    return Out;
  }
};

// ---- Judging what a reader gave ---------------------------------------------------------------

// A moment: the day (Julian) and the microseconds into it.
struct TMoment {
  Int64 Day = 0, Micros = 0;
  bool HasFraction = false;  // the text gave parts of a second
  bool operator==(const TMoment& O) const { return Day == O.Day && Micros == O.Micros; }
};

Int64 FractionMicros(const String& Digits) {
  return Digits.isEmpty() ? 0 : (Digits + QStringLiteral("000000")).left(6).toLongLong();
}

// "2024-01-02", "2024-01-02 13:30:00.250", "2024-01-02T13:30:00" or the
// settings' "1/2/2024 1:30:00 PM".
bool MomentOfText(const String& S, TMoment& M) {
  static const QRegularExpression Iso(
      QStringLiteral("^(\\d{4,5})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d+))?)?)?$"));
  static const QRegularExpression Us(QStringLiteral(
      "^(\\d{1,2})/(\\d{1,2})/(\\d{4,5})(?: (\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d+))?)?(?: ?(AM|PM))?)?$"));
  QRegularExpressionMatch X = Iso.match(S.trimmed());
  int Y, Mo, D;
  if (X.hasMatch()) {
    Y = X.captured(1).toInt(), Mo = X.captured(2).toInt(), D = X.captured(3).toInt();
  } else {
    X = Us.match(S.trimmed());
    if (!X.hasMatch()) return false;
    Y = X.captured(3).toInt(), Mo = X.captured(1).toInt(), D = X.captured(2).toInt();
  }
  const QDate Date(Y, Mo, D);
  if (!Date.isValid()) return false;
  int H = X.captured(4).toInt();
  if (X.lastCapturedIndex() >= 8 && !X.captured(8).isEmpty()) H = H % 12 + (X.captured(8) == QLatin1String("PM") ? 12 : 0);
  M.Day = Date.toJulianDay();
  M.Micros = ((Int64(H) * 60 + X.captured(5).toInt()) * 60 + X.captured(6).toInt()) * 1000000 + FractionMicros(X.captured(7));
  M.HasFraction = !X.captured(7).isEmpty();
  return true;
}

// The moment a date field makes of a held value: a text of a date, or a
// number of days since 1899-12-30 (before it, the time is the fraction's size).
bool MomentOfHeld(const THeld& H, TMoment& M) {
  if (H.Type == SQLITE_TEXT) return MomentOfText(Canon(H), M);
  if (H.Type != SQLITE_INTEGER && H.Type != SQLITE_FLOAT) return false;
  const double V = H.Type == SQLITE_INTEGER ? double(H.I) : H.R;
  if (!std::isfinite(V) || std::fabs(V) > 3e6) return false;
  const double Days = std::trunc(V);
  M.Day = QDate(1899, 12, 30).toJulianDay() + Int64(Days);
  M.Micros = std::llround(std::fabs(V - Days) * 86400e6);
  return true;
}

// A number as written in a file or shown with the test's settings, in the
// C form ("-1234.5"); empty when the text is no number.
// The double nearest to a number in the C form, whatever the user's locale.
double CDouble(const String& N) { return QLocale::c().toDouble(N); }

String NumberText(String S) {
  S.remove(FormatSettings.CurrencyString);
  S.remove(QChar(0xA0));
  S.remove(u' ');
  if (S.startsWith(u'(') && S.endsWith(u')')) S = u'-' + S.mid(1, S.size() - 2);
  if (FormatSettings.ThousandSeparator != FormatSettings.DecimalSeparator) S.remove(FormatSettings.ThousandSeparator);
  S.replace(FormatSettings.DecimalSeparator, u'.');
  static const QRegularExpression Num(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?$"));
  return Num.match(S).hasMatch() ? S : String();
}

// Whether a double holds the integer exactly (-2^63 and 2^53 + 2 do, 2^53 + 1
// and 2^63 - 1 do not).
bool DoubleIsInteger(Int64 I) {
  const long double D = (long double)double(I);
  return D == (long double)I;
}

// The text of a real in 15 significant digits, as a spreadsheet that keeps
// no more shows and writes it.
String Digits15(double R) { return QString::number(R, 'g', 15); }

// The value records of column X of a SYLK file below its title row, row by
// row from the first: the text after "K" ("" where a row has none). The
// position a record names ("C;X2;Y3", "F;P1;X2") stays for the records after
// it; "C;K..." or "C;X2;K..." gives a value.
std::vector<String> SylkColumnRecords(const String& File, int X) {
  QFile In(File);
  if (!In.open(QIODevice::ReadOnly)) return {};
  std::map<int, String> ByRow;
  int AtX = 0, AtY = 0;
  for (const QByteArray& Raw : In.readAll().split('\n')) {
    const String Line = QString::fromLatin1(Raw).trimmed();
    if (!Line.startsWith(QLatin1String("C;")) && !Line.startsWith(QLatin1String("F;"))) continue;
    int From = 2;
    while (From < Line.size()) {
      const int To = Line.indexOf(u';', From);
      const String Part = Line.mid(From, To < 0 ? -1 : To - From);
      if (Line.startsWith(u'C') && Part.startsWith(u'K')) {
        if (AtX == X) ByRow[AtY] = Line.mid(From + 1);
        break;
      }
      if (Part.startsWith(u'X')) AtX = Part.mid(1).toInt();
      if (Part.startsWith(u'Y')) AtY = Part.mid(1).toInt();
      if (To < 0) break;
      From = To + 1;
    }
  }
  std::vector<String> Rows;
  if (ByRow.empty()) return Rows;
  for (int Y = ByRow.begin()->first + 1; Y <= ByRow.rbegin()->first; ++Y) Rows.push_back(ByRow.count(Y) ? ByRow[Y] : String());
  return Rows;
}

// Whether the number text equals the integer exactly.
bool NumberIsInteger(const String& N, Int64 I, bool Doubles) {
  static const QRegularExpression Whole(QStringLiteral("^([-+]?)0*(\\d+?)(?:\\.0*)?$"));
  const QRegularExpressionMatch W = Whole.match(N);
  if (W.hasMatch()) {
    String Digits = W.captured(1) == QLatin1String("-") && W.captured(2) != QLatin1String("0") ? u'-' + W.captured(2) : W.captured(2);
    return Digits == QString::number(I);
  }
  // a real written another way: only where a double holds the integer exactly
  const double D = CDouble(N);
  return Doubles && DoubleIsInteger(I) && D == double(I);
}

// Whether the number (C form) lies within the amounts of a currency field,
// -922337203685477.5808 to 922337203685477.5807: the text itself, or (AsDouble:
// a spreadsheet's cell) the double it reads as, against the doubles of those ends.
bool WithinCurrencyRange(const String& N, bool AsDouble) {
  static const QRegularExpression Fixed(QStringLiteral("^[-+]?0*(\\d*?)(?:\\.(\\d*))?$"));
  const QRegularExpressionMatch F = Fixed.match(N);
  if (AsDouble || !F.hasMatch()) return std::fabs(CDouble(N)) <= CDouble(QStringLiteral("922337203685477.5807"));
  const String Whole = F.captured(1), Fraction = F.captured(2);
  if (Whole.size() > 15) return false;
  const String Limit = N.startsWith(u'-') ? QStringLiteral("9223372036854775808") : QStringLiteral("9223372036854775807");
  const String Units = Whole.rightJustified(15, u'0') + Fraction.leftJustified(4, u'0').left(4);
  const bool Beyond = Fraction.size() > 4 && Fraction.mid(4).contains(QRegularExpression(QStringLiteral("[1-9]")));
  return Units < Limit || (Units == Limit && !Beyond);
}

// Whether a SYLK record's number (a count of days since 1899-12-30) is the
// held moment to the millisecond.
bool SerialGives(const THeld& H, const String& Record) {
  THeld Serial;
  Serial.Type = SQLITE_FLOAT;
  bool Ok = false;
  Serial.R = QLocale::c().toDouble(Record, &Ok);
  TMoment Want, Got;
  if (!Ok || !MomentOfHeld(H, Want) || !MomentOfHeld(Serial, Got)) return false;
  return Got.Day == Want.Day && std::llround(Got.Micros / 1000.0) == std::llround(Want.Micros / 1000.0);
}

enum class TRule {
  Cell,   // a spreadsheet's cell: the value itself, a number as a double, an amount at its four decimals
  Shown,  // a shown text (the grid, AsString, the text export, which writes the shown texts): a date-time
          // without its parts of a second, an amount to its currency decimals, a real in the general
          // form of 15 significant digits the engine's own text has
};

// Whether the text S gives the held value H, read by a field of a date kind (DateField).
bool TextGives(const THeld& H, const String& S, bool DateField, TRule Rule, bool CurrencyField) {
  if (S == Canon(H)) return true;
  if (H.Type == SQLITE_NULL || H.Type == SQLITE_BLOB) return false;
  if (DateField) {
    TMoment Want, Got;
    if (MomentOfHeld(H, Want) && MomentOfText(S, Got)) {
      if (Got == Want) return true;
      if (Rule == TRule::Shown && !Got.HasFraction && Got.Day == Want.Day &&
          Got.Micros == Want.Micros / 1000000 * 1000000)
        return true;
    }
  }
  if (H.Type == SQLITE_TEXT) return false;
  const String N = NumberText(S);
  if (N.isEmpty()) return false;
  const double D = CDouble(N);
  // the number itself, every digit
  if (H.Type == SQLITE_INTEGER ? NumberIsInteger(N, H.I, true) : D == H.R) return true;
  // a real shown in the general form, as the engine's own text of it gives it
  // (15 significant digits: 123456789.12345678 as 123456789.123457)
  if (Rule == TRule::Shown && H.Type == SQLITE_FLOAT && D == CDouble(QString::fromUtf8(H.Engine))) return true;
  // any other number a currency field gives is an amount of its range
  if (CurrencyField && !WithinCurrencyRange(N, Rule == TRule::Cell)) return false;
  if (CurrencyField && H.Type == SQLITE_FLOAT) {
    // a real read as an amount: rounded to the field's four decimals, or shown
    // to the currency decimals, to the nearest of those (either at a tie)
    static const QRegularExpression Fixed(QStringLiteral("^([-+]?)(\\d+)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch F = Fixed.match(N);
    for (const int Places : {4, Rule == TRule::Shown ? int(FormatSettings.CurrencyDecimals) : 4}) {
      if (!F.hasMatch() || F.captured(3).size() > Places) continue;
      const String Digits = F.captured(2) + F.captured(3).leftJustified(Places, u'0');
      __int128 Units = 0;
      for (QChar Ch : Digits) Units = Units * 10 + (Ch.unicode() - u'0');
      if (F.captured(1) == QLatin1String("-")) Units = -Units;
      // a real beyond the range by less than its precision stands for the range's end
      const double End = CDouble(QStringLiteral("922337203685477.5807"));
      long double Scaled = std::fabs(H.R) == End ? std::copysign(922337203685477.5807L, H.R) : (long double)H.R;
      for (int I = 0; I < Places; ++I) Scaled *= 10;
      if (std::fabs((long double)Units - Scaled) <= 0.5L) return true;
    }
  }
  return false;
}

// Whether a message names a text standing on its own (not a piece of a longer
// number or word).
bool NamesText(const String& Text, const String& Message) {
  if (Text.isEmpty()) return false;
  const QRegularExpression Alone(QStringLiteral("(?<![\\w.-])%1(?![\\w]|\\.\\d)").arg(QRegularExpression::escape(Text)));
  return Alone.match(Message).hasMatch();
}

// Whether a refusal's message names the held value: its text standing on its
// own (not a piece of a longer number or word), or '' for an empty one.
bool Names(const THeld& H, const String& Message) {
  if (H.Type == SQLITE_NULL) return false;
  if (Canon(H).isEmpty()) return Message.contains(QLatin1String("''")) || Message.contains(QLatin1String("\"\""));
  for (const String& Text : {Canon(H), QString::fromUtf8(H.Engine)})
    if (NamesText(Text, Message)) return true;
  // a real named in another notation ("-1E-300" for -1e-300)
  if (H.Type == SQLITE_FLOAT) {
    static const QRegularExpression Number(QStringLiteral("(?<![\\w.])[-+]?\\d+(?:\\.\\d+)?(?:[eE][-+]?\\d+)?(?![\\w]|\\.\\d)"));
    for (auto M = Number.globalMatch(Message); M.hasNext();)
      if (CDouble(M.next().captured()) == H.R) return true;
  }
  return false;
}


String IdsText(const std::vector<int>& Ids) {
  QStringList L;
  for (int I : Ids) L << QString::number(I);
  return QStringLiteral("ids {%1}").arg(L.join(u','));
}

// ---- Cells and the list of those not yet right ----------------------------------------

struct TCell {
  String Column, Value, Reader;
  bool Right = false;
  String Got, Want;
};

// ---- The test ---------------------------------------------------------------------------------

class ValueMatrix : public ExportTest {
protected:
  void SetUp() override {
    ExportTest::SetUp();
    DialogRunner().EndScript();  // a dialog no step answers is a refusal to judge: it raises
    Hook = ShowExceptionHook;
    ShowExceptionHook = [this](const String&, const String& Msg) { Shown << Msg; };
    Owner = new TForm(nullptr);
  }
  void TearDown() override {
    Owner->Free();
    ShowExceptionHook = Hook;
    DialogRunner().BeginScript();
    ExportTest::TearDown();
  }

  // Runs Step; true when it ended without an exception, a shown error or a
  // dialog. Message receives what was said.
  bool Quietly(const std::function<void()>& Step, String& Message) {
    Shown.clear();
    QStringList DialogTexts;
    for (int I = 0; I < 3; ++I)
      DialogRunner().Answer([&DialogTexts](TComponent* D) -> int {
        if (auto* F = dynamic_cast<TvDlgForm*>(D))
          for (TvHTMLLabel* L : F->DlgLabels) DialogTexts << L->Caption();
        else
          DialogTexts << D->ClassName();
        return mrOk;
      });
    bool Ok = true;
    try {
      Step();
    } catch (const Exception& E) {
      Ok = false;
      Shown << E.Message();
    } catch (const std::exception& E) {
      Ok = false;
      Shown << QString::fromUtf8(E.what());
    }
    const int Unused = DialogRunner().EndScript();
    if (Unused < 3) Ok = false;
    Message = (Shown + DialogTexts).join(QStringLiteral(" | "));
    return Ok && Shown.isEmpty();
  }

  void Add(const TColumn& C, int Row, const char* Reader, bool Right, const String& Got, const String& Want) {
    Cells.push_back({QString::fromLatin1(C.Label), QString::fromLatin1(ValueKinds()[size_t(Row)].Name),
                     QString::fromLatin1(Reader), Right, Got, Want});
  }
  // A cell of a reader giving a text: right when it gives the held value, or
  // when it refused (Ok false) naming it.
  void AddText(const TColumn& C, int Row, const char* Reader, const THeld& H, bool Ok, const String& Got, TField* F,
               TRule Rule) {
    const bool Right = Ok ? TextGives(H, Got, F && IsDateField(F), Rule, F && HoldsCurrencyUnits(F)) : Names(H, Got);
    Add(C, Row, Reader, Right, Ok ? Got : QStringLiteral("refused: ") + Got, Described(H));
  }
  TADOQuery* Open(TADOConnection* Con, const String& Sql) {
    auto* Q = new TADOQuery(Owner);
    Q->SetConnection(Con);
    Q->SQL()->SetText(Sql);
    Q->Open();
    return Q;
  }
  TADOConnection* Connect(const String& File, const String& Extra = String()) {
    auto* Con = new TADOConnection(Owner);
    Con->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1%2").arg(File, Extra));
    Con->SetLoginPrompt(false);
    Con->Open();
    return Con;
  }

  void ShownTexts(TADOQuery* Q, const std::vector<std::vector<THeld>>& Held);
  void Filters(TADOQuery* Q, TEngine& E, const std::vector<std::vector<THeld>>& Held);
  void Files(TADOConnection* Con, const std::vector<std::vector<THeld>>& Held);
  void Imports(const std::vector<std::vector<THeld>>& Held);
  void ReadAgain(TADOQuery* Q, const std::vector<std::vector<THeld>>& Held);
  void RolledBack(TADOConnection* Con, TADOQuery* Q, const std::vector<std::vector<THeld>>& Held);

  static int Column(const TColumn& C) { return int(&C - Columns) + 1; }

  TForm* Owner = nullptr;
  std::function<void(const String&, const String&)> Hook;
  QStringList Shown;
  std::vector<TCell> Cells;
  String TextDir;  // the text files of the export, one a column
  std::map<const TColumn*, std::map<int, String>> FileTexts;  // each row's cell of a column's text file
  std::map<const TColumn*, std::vector<String>> SylkRecords;  // each row's value record of a column's SYLK file
};

void ValueMatrix::ShownTexts(TADOQuery* Q, const std::vector<std::vector<THeld>>& Held) {
  int Row = 0;
  for (Q->First(); !Q->Eof(); Q->Next(), ++Row)
    for (const TColumn& C : Columns) {
      TField* F = Q->Fields()->Fields(Column(C));
      const THeld& H = Held[size_t(Row)][size_t(Column(C))];
      String Got, Msg;
      bool Ok = Quietly([&] { Got = F->DisplayText(); }, Msg);
      AddText(C, Row, "DisplayText", H, Ok, Ok ? Got : Msg, F, TRule::Shown);
      Ok = Quietly([&] { Got = F->AsString(); }, Msg);
      AddText(C, Row, "AsString", H, Ok, Ok ? Got : Msg, F, TRule::Shown);
    }
}

void ValueMatrix::Filters(TADOQuery* Q, TEngine& E, const std::vector<std::vector<THeld>>& Held) {
  TField* Id = Q->FieldByName(QStringLiteral("ID"));
  auto Kept = [&] {
    std::vector<int> K;
    if (Q->Filtered())
      for (Q->First(); !Q->Eof(); Q->Next()) K.push_back(Id->AsInteger());
    return K;
  };
  for (const TColumn& C : Columns) {
    TField* F = Q->Fields()->Fields(Column(C));
    // the records whose value the engine takes for the same as the one of row
    // ID; for a field reading texts, also those of the same text, numbers and
    // texts alike (the number 12 and the text '12' both show "12"), bytes apart
    const bool Texts = dynamic_cast<TStringField*>(F) || dynamic_cast<TMemoField*>(F);
    const String Same =
        QStringLiteral("WITH S AS (%1) SELECT b.ID FROM S a JOIN S b ON b.%2 IS a.%2%3 WHERE a.ID = ? ORDER BY b.ID")
            .arg(SelectSql(), QLatin1String(C.Name),
                 Texts ? QStringLiteral(" OR (typeof(a.%1) IN ('integer', 'real', 'text') AND typeof(b.%1) IN "
                                        "('integer', 'real', 'text') AND CAST(a.%1 AS TEXT) = CAST(b.%1 AS TEXT))")
                             .arg(QLatin1String(C.Name))
                       : String());
    vdbgridfilter::TFilterValueList List;
    String ScanMsg;
    const bool Scanned = Quietly([&] { List.Scan(Q, F, F); }, ScanMsg);
    for (int Row = 0; Row < int(Held.size()); ++Row) {
      const THeld& H = Held[size_t(Row)][size_t(Column(C))];
      std::vector<int> Want;
      THeld Key;
      Key.Type = SQLITE_INTEGER;
      Key.I = Row + 1;
      for (const auto& R : E.Rows(Same, {Key})) Want.push_back(int(R[0].I));
      auto Judge = [&](const char* Reader, bool Ok, const String& Msg) {
        const std::vector<int> Got = Ok ? Kept() : std::vector<int>();
        const bool Right = Ok ? Got == Want : Names(H, Msg);
        Add(C, Row, Reader, Right, Ok ? IdsText(Got) : QStringLiteral("refused: ") + Msg,
            IdsText(Want) + QStringLiteral(" (") + Described(H) + u')');
      };
      String Msg;
      ClearDataSetFilter(Q);
      Q->Locate(QStringLiteral("ID"), Row + 1);
      bool Ok = Quietly([&] { if (!FilterByFieldValue(F, 0)) throw Exception(QStringLiteral("not filtered")); }, Msg);
      Judge("FilterBySelection", Ok, Msg);

      ClearDataSetFilter(Q);
      Q->Locate(QStringLiteral("ID"), Row + 1);
      Ok = Scanned && Quietly(
                          [&] {
                            int Item = -1;
                            if (F->IsNull()) {
                              for (int I = 0; I < List.Count(); ++I)
                                if (List.Item(I).Null) Item = I;
                            } else {
                              Item = List.IndexOfValue(FieldValueFilterText(F));
                            }
                            if (Item < 0) throw Exception(QStringLiteral("no item of the list"));
                            if (!ApplyDataSetFilter(Q, vdbgridfilter::BuildCheckedFilter(F, List, {Item}), true))
                              throw Exception(QStringLiteral("filter refused"));
                          },
                          Msg);
      Judge("ValueList", Ok, Scanned ? Msg : ScanMsg);
    }
    ClearDataSetFilter(Q);
  }
}

// The text, SYLK and workbook files of each column, read by Python's csv,
// LibreOffice and openpyxl.
void ValueMatrix::Files(TADOConnection* Con, const std::vector<std::vector<THeld>>& Held) {
  TextDir = Path(QStringLiteral("txt"));
  QDir().mkpath(TextDir);
  QStringList Texts, Sylks, Books;
  std::map<const TColumn*, String> Refused[3];  // a file refused: its message
  std::map<const TColumn*, bool> Dates, Amounts, TextKind;
  for (const TColumn& C : Columns) {
    TADOQuery* Q = Open(Con, SelectSql(&C));
    Dates[&C] = IsDateField(Q->Fields()->Fields(1));
    TextKind[&C] = dynamic_cast<TStringField*>(Q->Fields()->Fields(1)) != nullptr;
    Amounts[&C] = HoldsCurrencyUnits(Q->Fields()->Fields(1));
    const String Base = QLatin1String(C.Name);
    String Msg;
    TTXTExport Text(nullptr);
    Text.SetActionAfter(aaNone);
    Text.SetFillChar(QChar());
    Text.SetFieldSeparator(QStringLiteral(";"));
    Text.SetTextApostrophe(QStringLiteral("\""));
    Text.SetExportFieldName(true);
    Text.SetExportFile(TextDir + u'/' + Base + QStringLiteral(".txt"));
    if (!Quietly([&] { if (!Text.Execute(Q)) throw Exception(QStringLiteral("not exported")); }, Msg))
      Refused[0][&C] = Msg;
    Texts << Text.ExportFile();
    TSLKExport Sylk(nullptr);
    Sylk.SetActionAfter(aaNone);
    Sylk.SetExportFile(Path(Base + QStringLiteral(".slk")));
    if (!Quietly([&] { if (!Sylk.Execute(Q)) throw Exception(QStringLiteral("not exported")); }, Msg))
      Refused[1][&C] = Msg;
    Sylks << Sylk.ExportFile();
    SylkRecords[&C] = SylkColumnRecords(Sylk.ExportFile(), 2);
    SylkRecords[&C].resize(std::max(SylkRecords[&C].size(), Held.size()));
    TvXLSExport Book(nullptr);
    Book.SetActionAfter(aaNone);
    Book.SetOptions({xleExportTitles});
    Book.SetExportFile(Path(Base + QStringLiteral(".xlsx")));
    if (!Quietly([&] { if (!Book.ExportDBTable(Q)) throw Exception(QStringLiteral("not exported")); }, Msg))
      Refused[2][&C] = Msg;
    Books << Book.ExportFile();
  }

  // Python's csv: each file's rows below the titles, each cell's text
  const TPythonRun Csv = RunPython(QStringLiteral(R"PY(
import csv, io, json, os, sys
out = {}
for p in sys.argv[1:]:
    if not os.path.exists(p):
        continue
    raw = open(p, "rb").read()
    try:
        text = raw.decode("utf-8-sig")
    except UnicodeDecodeError:
        text = raw.decode("cp1252")
    out[p] = [row for row in csv.reader(io.StringIO(text, newline=""), delimiter=";", quotechar='"')][1:]
print(json.dumps(out))
)PY"),
                                   Texts);
  EXPECT_EQ(Csv.ExitCode, 0) << Csv.Err.toStdString();
  const QJsonObject CsvRows = QJsonDocument::fromJson(Csv.Out).object();

  // openpyxl: each cell as its type and its value's text (a real's shortest, a moment in ISO)
  const TPythonRun Xl = RunPython(QStringLiteral(R"PY(
import datetime, json, sys, openpyxl
out = {}
for p in sys.argv[1:]:
    try:
        ws = openpyxl.load_workbook(p).worksheets[0]
    except Exception as e:
        out[p] = str(e)
        continue
    rows = []
    for row in ws.iter_rows(min_row=2, values_only=False):
        c = row[1] if len(row) > 1 else None
        v = None if c is None else c.value
        if isinstance(v, datetime.time):
            v = "1899-12-30T" + v.isoformat()  # a moment of the sheet's day 0
        elif isinstance(v, (datetime.datetime, datetime.date)):
            v = v.isoformat()
        elif isinstance(v, float):
            v = repr(v)
        elif isinstance(v, bool):
            v = str(v)
        elif isinstance(v, int):
            v = str(v)
        rows.append([None if c is None else c.data_type, v])
    out[p] = rows
print(json.dumps(out))
)PY"),
                                  Books);
  EXPECT_EQ(Xl.ExitCode, 0) << Xl.Err.toStdString();
  const QJsonObject XlRows = QJsonDocument::fromJson(Xl.Out).object();

  // LibreOffice: each cell's value type and value
  QStringList Written;
  for (const String& F : Sylks)
    if (QFileInfo::exists(F)) Written << F;
  const std::vector<TLoRows> Read = ReadSylkFiles(Written);
  std::vector<TLoRows> SylkBooks(size_t(Sylks.size()));
  for (int I = 0; I < Written.size(); ++I) SylkBooks[size_t(Sylks.indexOf(Written[I]))] = Read[size_t(I)];

  int K = 0;
  for (const TColumn& C : Columns) {
    const QJsonArray TextRows = CsvRows[Texts[K]].toArray(), BookRows = XlRows[Books[K]].toArray();
    // the value cells below the titles, as their type and value
    std::vector<TLoCell> SylkCells, BookCells;
    for (size_t R = 1; R < SylkBooks[size_t(K)].size(); ++R) {
      const auto& Line = SylkBooks[size_t(K)][R];
      TLoCell Cell = Line.size() > 1 ? Line[1] : TLoCell();
      if (Cell.Type == QLatin1String("date")) Cell.Value = Cell.Date;
      SylkCells.push_back(Cell);
    }
    for (const QJsonValue& Line : BookRows)
      BookCells.push_back({Line.toArray().at(0).toString(), Line.toArray().at(1).toString(), String()});
    ++K;
    for (int Row = 0; Row < int(Held.size()); ++Row) {
      const THeld& H = Held[size_t(Row)][size_t(Column(C))];
      // the text file: the cell's text
      if (Refused[0].count(&C)) {
        Add(C, Row, "TextFile", Names(H, Refused[0][&C]), QStringLiteral("refused: ") + Refused[0][&C], Described(H));
      } else {
        const QJsonArray Line = TextRows.at(Row).toArray();
        const String Got = Line.size() > 1 ? Line.at(1).toString() : QStringLiteral("(no cell)");
        Add(C, Row, "TextFile", TextGives(H, Got, Dates[&C], TRule::Shown, Amounts[&C]) || (H.Type == SQLITE_NULL && Got.isEmpty()),
            Got, Described(H));
        FileTexts[&C][Row] = Got;
      }
      // a cell of a spreadsheet: its type and value
      auto SheetCell = [&](const char* Reader, int File, const std::vector<TLoCell>& Rows) {
        const bool Sylk = File == 1;
        // a SYLK file writes a date before 1900 as its shown text, and LibreOffice
        // keeps a date to its second and a number to 15 significant digits: the
        // file's own record is checked for the rest
        const TRule DateRule = Sylk ? TRule::Shown : TRule::Cell;
        const String Record = Sylk ? SylkRecords[&C][Row] : String();
        if (Refused[File].count(&C)) {
          Add(C, Row, Reader, Names(H, Refused[File][&C]), QStringLiteral("refused: ") + Refused[File][&C], Described(H));
          return;
        }
        const TLoCell Cell = Row < int(Rows.size()) ? Rows[size_t(Row)] : TLoCell();
        const String &Type = Cell.Type, &Value = Cell.Value;
        const bool Empty = Value.isEmpty();
        bool Right;
        const bool Number = Type == QLatin1String("n") || Type == QLatin1String("float") ||
                            Type == QLatin1String("currency") || Type == QLatin1String("percentage");
        const bool Moment = Type == QLatin1String("d") || Type == QLatin1String("date");
        if (H.Type == SQLITE_NULL) Right = Empty;
        else if (Empty) Right = Canon(H).isEmpty();
        else if (Moment) Right = Dates[&C] && TextGives(H, Value, true, DateRule, false) && (!Sylk || SerialGives(H, Record));
        else if (Number) {
          // a spreadsheet's numbers are doubles: an integer a double cannot hold is the nearest double
          const bool Fits = H.Type != SQLITE_INTEGER || DoubleIsInteger(H.I);
          const bool Kind = H.Type == SQLITE_INTEGER || H.Type == SQLITE_FLOAT || H.Type == SQLITE_BLOB ||
                            (Dates[&C] && H.Type == SQLITE_TEXT);
          if (H.Type == SQLITE_BLOB) {
            Right = NumberText(Canon(H)) == Value || CDouble(Canon(H)) == CDouble(Value);
          } else if (Sylk && (H.Type == SQLITE_INTEGER || H.Type == SQLITE_FLOAT) && !Dates[&C]) {
            const double Held = H.Type == SQLITE_INTEGER ? double(H.I) : H.R;
            Right = (TextGives(H, Value, false, TRule::Cell, Amounts[&C]) || CDouble(Value) == CDouble(Digits15(Held))) &&
                    TextGives(H, Record, false, TRule::Cell, Amounts[&C]);
          } else if (!Fits && !Dates[&C]) {
            Right = CDouble(Value) == double(H.I);
          } else {
            Right = Fits && TextGives(H, Value, Dates[&C], TRule::Cell, Amounts[&C]);
          }
          Right = Right && Kind;
        } else {
          Right = Value == Canon(H) || (H.Type == SQLITE_FLOAT && TextGives(H, Value, false, TRule::Cell, Amounts[&C])) ||
                  (Dates[&C] && TextGives(H, Value, true, DateRule, false)) ||
                  // a text field reads a real as the engine's own text of it
                  (TextKind[&C] && H.Type == SQLITE_FLOAT && Value == QString::fromUtf8(H.Engine)) ||
                  // a SYLK cell holds 250 characters: a longer text is cut to 247 and "..."
                  (Sylk && H.Type == SQLITE_TEXT && Canon(H).size() > 250 && Value == Canon(H).left(247) + QStringLiteral("..."));
          // a workbook's number of a field reading numbers is a number cell, which its totals count
          if (!Sylk && !TextKind[&C] && !Dates[&C] && (H.Type == SQLITE_INTEGER || H.Type == SQLITE_FLOAT)) Right = false;
        }
        Add(C, Row, Reader, Right, Type + u':' + Value + (Sylk && !Record.isEmpty() ? QStringLiteral(" (file: K%1)").arg(Record.left(40)) : String()),
            Described(H));
      };
      SheetCell("SYLK", 1, SylkCells);
      SheetCell("Workbook", 2, BookCells);
    }
  }
}

// Each declared column's text file imported by the wizard into a table of
// the same declaration.
void ValueMatrix::Imports(const std::vector<std::vector<THeld>>& Held) {
  const String BackFile = Path(QStringLiteral("back.mdb"));
  {
    TEngine Back(BackFile);
    for (const TColumn& C : Columns)
      if (C.Decl)
        Back.Exec(QStringLiteral("CREATE TABLE Back%1(ID INTEGER PRIMARY KEY, %1 %2);")
                      .arg(QLatin1String(C.Name), QLatin1String(C.Decl))
                      .toStdString());
  }
  TADOConnection* Con = Connect(BackFile);
  TADOConnection* TextCon = Connect(TextDir, QStringLiteral(";Extended Properties='Text;HDR=Yes;FMT=Delimited(;)'"));
  TEngine Back(BackFile);
  TEngine Probe(QStringLiteral(":memory:"));
  for (const TColumn& C : Columns) {
    if (!C.Decl) continue;
    const String Name = QLatin1String(C.Name);
    String Msg;
    TADOQuery* Target = Open(Con, QStringLiteral("SELECT * FROM Back%1 ORDER BY ID").arg(Name));
    const bool Date = IsDateField(Target->Fields()->Fields(1));
    QStringList Log;
    TvDBImportForm* Wiz = nullptr;
    // a record refused is judged by its cells below
    Quietly(
        [&] {
          TADOQuery* Src = Open(TextCon, QStringLiteral("SELECT * FROM [%1.txt]").arg(Name));
          Wiz = new TvDBImportForm(nullptr);
          Wiz->AutoMode = 2;
          Wiz->ImpConWiz->SetUDLFilePath(Dir.path() + u'/');
          Wiz->dsData->SetDataSet(Target);
          Wiz->LogCallBack = [&Log](const String& S, int Level, bool&) { Log << QStringLiteral("%1|%2").arg(Level).arg(S); };
          Wiz->SetSourceDataSet(Src);
          Wiz->btNextClick(nullptr);
          Wiz->rgTyp->SetItemIndex(0);
          for (int R = 0; R < Wiz->FldCount; ++R) {
            TComboBox* Cb = Wiz->MappingCombo(1, R);
            if (Cb->Hint() == QLatin1String("ID") || Cb->Hint() == Name) Cb->SetText(Cb->Hint());
          }
          const int Page = Wiz->pc->ActivePageIndex();
          Wiz->btNextClick(nullptr);
          if (Wiz->pc->ActivePageIndex() == Page) throw Exception(Wiz->mErr->Lines()->Text());
          Wiz->btRunClick(nullptr);
        },
        Msg);
    if (Wiz) {
      Msg += u' ' + Wiz->mErr->Lines()->Text() + u' ' + Log.filter(QStringLiteral("#RESULT#")).join(u' ');
      Wiz->Free();
    }
    std::map<Int64, THeld> Got;
    for (const auto& R : Back.Rows(QStringLiteral("SELECT ID, %1 FROM Back%1").arg(Name))) Got[R[0].I] = R[1];
    for (int Row = 0; Row < int(Held.size()); ++Row) {
      const THeld& H = Held[size_t(Row)][size_t(Column(C))];
      // the text file holds the shown text of the value (the text export writes what is shown)
      const String FileText = FileTexts[&C].count(Row) ? FileTexts[&C][Row] : String();
      if (!Got.count(Row + 1)) {
        // a record refused: the log names it by its key, and its value or the file's text of it
        const bool Named =
            Msg.contains(QStringLiteral("ID = %1 ;").arg(Row + 1)) && (Names(H, Msg) || NamesText(FileText, Msg));
        Add(C, Row, "Import", Named, QStringLiteral("no record: ") + Msg.trimmed(), Described(H));
        continue;
      }
      const THeld& B = Got[Row + 1];
      // the value itself; what the engine stores for its text in a column of
      // this declaration; an empty text as null (the wizard's rule); the same
      // moment in a date column
      bool Right = SameHeld(B, H) || (Canon(H).isEmpty() && H.Type != SQLITE_NULL && B.Type == SQLITE_NULL);
      // what the engine stores for a text in a column of this declaration
      auto StoredFor = [&](const String& Text) {
        Probe.Exec(QStringLiteral("DROP TABLE IF EXISTS P; CREATE TABLE P(V %1);").arg(QLatin1String(C.Decl)).toStdString());
        THeld T;
        T.Type = SQLITE_TEXT;
        T.B = Text.toUtf8();
        Probe.Rows(QStringLiteral("INSERT INTO P VALUES (?)"), {T});
        return Probe.Rows(QStringLiteral("SELECT V FROM P"))[0][0];
      };
      if (!Right && H.Type != SQLITE_NULL) Right = SameHeld(B, StoredFor(Canon(H)));
      // or what the file gave: its text, or the number it writes in the user's form
      if (!Right && !FileText.isEmpty())
        Right = SameHeld(B, StoredFor(FileText)) || (!NumberText(FileText).isEmpty() && SameHeld(B, StoredFor(NumberText(FileText))));
      TMoment Want, Have, Shown;
      if (!Right && Date && MomentOfHeld(B, Have))
        Right = (MomentOfHeld(H, Want) && Want == Have) || (MomentOfText(FileText, Shown) && Shown == Have) ||
                (!FileText.isEmpty() && MomentOfHeld(StoredFor(FileText), Shown) && Shown == Have);
      Add(C, Row, "Import", Right, Described(B), Described(H));
    }
  }
}

// Each row read again after the file changed under the dataset.
void ValueMatrix::ReadAgain(TADOQuery* Q, const std::vector<std::vector<THeld>>& Held) {
  for (int Row = 0; Row < int(Held.size()); ++Row) {
    String Msg;
    bool Ok = Q->Locate(QStringLiteral("ID"), Row + 1) &&
              Quietly([&] { if (!Q->RefreshRecord(QStringLiteral("ID"))) throw Exception(QStringLiteral("not read again")); }, Msg);
    for (const TColumn& C : Columns) {
      TField* F = Q->Fields()->Fields(Column(C));
      const THeld& H = Held[size_t(Row)][size_t(Column(C))];
      String Got = Msg;
      bool Read = Ok && Quietly([&] { Got = F->AsString(); }, Msg);
      AddText(C, Row, "RefreshRecord", H, Read, Read ? Got : Msg, F, TRule::Shown);
    }
  }
}

// Every declared value cleared in a transaction, then rolled back (Q: the
// table's own columns, editable).
void ValueMatrix::RolledBack(TADOConnection* Con, TADOQuery* Q, const std::vector<std::vector<THeld>>& Held) {
  String Msg;
  const bool Ok = Quietly(
      [&] {
        Con->BeginTrans();
        for (Q->First(); !Q->Eof(); Q->Next()) {
          Q->Edit();
          for (const TColumn& C : Columns)
            if (C.Decl) Q->FieldByName(QLatin1String(C.Name))->Clear();
          Q->Post();
        }
        Con->RollbackTrans();
      },
      Msg);
  int Row = 0;
  for (Q->First(); !Q->Eof(); Q->Next(), ++Row)
    for (const TColumn& C : Columns) {
      if (!C.Decl) continue;
      TField* F = Q->FieldByName(QLatin1String(C.Name));
      const THeld& H = Held[size_t(Row)][size_t(Column(C))];
      String Got, M = Msg;
      const bool Read = Ok && Quietly([&] { Got = F->AsString(); }, M);
      AddText(C, Row, "Rollback", H, Read, Read ? Got : M, F, TRule::Shown);
    }
}

TEST_F(ValueMatrix, EachReaderGivesTheValueTheEngineHoldsOrRefusesNamingIt) {
  const String File = Path(QStringLiteral("m.mdb"));
  TEngine E(File);
  {
    QStringList Defs;
    for (const TColumn& C : Columns)
      if (C.Decl) Defs << QStringLiteral("%1 %2").arg(QLatin1String(C.Name), QLatin1String(C.Decl));
    E.Exec(QStringLiteral("CREATE TABLE M(ID INTEGER PRIMARY KEY, %1);").arg(Defs.join(QStringLiteral(", "))).toStdString());
  }
  const auto& Values = ValueKinds();
  const int Count = int(Values.size());
  // row K holds value K in every declared column; first in the reverse order,
  // for a dataset to read them again
  auto Fill = [&](bool Reversed) {
    E.Exec("DELETE FROM M;");
    for (int K = 0; K < Count; ++K) {
      std::string Sql = "INSERT INTO M VALUES (" + std::to_string(K + 1);
      for (const TColumn& C : Columns)
        if (C.Decl) Sql += ", " + Values[size_t(Reversed ? Count - 1 - K : K)].Literal;
      E.Exec(Sql + ");");
    }
  };
  Fill(true);
  TADOConnection* Con = Connect(File);
  TADOQuery* Again = Open(Con, SelectSql());
  Fill(false);
  const std::vector<std::vector<THeld>> Held = E.Rows(SelectSql());
  ASSERT_EQ(int(Held.size()), Count);
  TADOQuery* Q = Open(Con, SelectSql());
  ASSERT_EQ(Q->RecordCount(), Count);

  ShownTexts(Q, Held);
  Filters(Q, E, Held);
  Files(Con, Held);
  Imports(Held);
  ReadAgain(Again, Held);
  RolledBack(Con, Open(Con, QStringLiteral("SELECT * FROM M ORDER BY ID")), Held);

  // every cell judged
  const String Dump = qEnvironmentVariable("POLY_VALUE_MATRIX");
  QFile DumpFile(Dump);
  QTextStream Out(&DumpFile);
  if (!Dump.isEmpty()) {
    EXPECT_TRUE(DumpFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Dump.toStdString();
  }
  QStringList Unexpected;
  for (const TCell& Cell : Cells) {
    auto Flat = [](String S) { return S.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' '); };
    if (DumpFile.isOpen())
      Out << Cell.Column << '\t' << Cell.Value << '\t' << Cell.Reader << '\t' << (Cell.Right ? "right" : "wrong") << '\t'
          << Flat(Cell.Got) << '\t' << Flat(Cell.Want) << '\n';
    if (!Cell.Right)
      Unexpected << QStringLiteral("%1 | %2 | %3 | got %4 | want %5")
                        .arg(Cell.Column, Cell.Value, Cell.Reader, Flat(Cell.Got).left(120), Flat(Cell.Want).left(80));
  }
  EXPECT_TRUE(Unexpected.isEmpty()) << "cells not right (column | value | reader | got | want):\n"
                                    << Unexpected.join(u'\n').toStdString();
}

}  // namespace valuematrix

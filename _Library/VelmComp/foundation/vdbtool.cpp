#include "vdbtool.h"

#include "ADODB.h"
#include "ADOSupport.h"
#include "DBGrids.h"
#include "SysUtils.h"
#include "SysUtilsDecimal.h"
#include "TextOut.h"
#include "VelmCompGlobalCfg.h"
#include "vdlg.h"
#include "vtool.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace {

// The library's texts of this unit.
const char* const STrue = "True";
const char* const SFalse = "False";
const char* const SNotFound = "Not found";
const char* const SFiltered = "Filtered";
const char* const SCtrlLeftToReset = "Ctrl+Left to reset";
const char* const SCtrlRightToFilter = "Ctrl+Right to filter";
const char* const SErrorInExpression = "Error in expression.";
const char* const SSelectedRecords = "Selected %d records.";

const TvDBToolCfg& ToolCfg() { return VelmCompConfig().vDBToolCfg; }
const TvDBFilterCfg& FilterCfg() { return VelmCompConfig().vDBFilterCfg; }

// Puts the screen cursor back when the scope ends.
class TCursorRestorer {
public:
  explicit TCursorRestorer(TCursor Old) : FOld(Old) {}
  ~TCursorRestorer() { SetScreenCursor(FOld); }
  TCursorRestorer(const TCursorRestorer&) = delete;
  TCursorRestorer& operator=(const TCursorRestorer&) = delete;

private:
  TCursor FOld;
};

// A number written as the engine and the filter read it: optional sign, digits
// with "." as the decimal point, optional exponent.
bool IsPlainNumber(const String& S) {
  static const QRegularExpression Re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  return Re.match(S).hasMatch();
}

// Text between Quote characters with each Quote inside doubled.
String QuoteLiteral(const String& S, const String& Quote) {
  if (Quote.isEmpty()) return S;
  String R = S;
  R.replace(Quote, Quote + Quote);
  return Quote + R + Quote;
}

String SQLQuote() {
  const String Q = ToolCfg().SQLScript_StringFieldQuotes;
  return Q.isEmpty() ? QStringLiteral("'") : Q;
}

String BoolSQLText(bool V) { return V ? ToolCfg().SQLScript_BooleanTrueValue : ToolCfg().SQLScript_BooleanFalseValue; }

// The one fixed form of a non-text value in SQL: integers, floats with "." as
// the decimal point, date-times as the database stores them, booleans as the
// configured SQL values.
String SQLValueText(const Variant& V) {
  if (V.IsDate()) return IsoFromDateTime(V.AsDateTime());
  if (V.Type() == varBoolean) return BoolSQLText(V.AsBoolean());
  if (V.Type() == varCurrency) return UnitsDecimalText(V.AsCurrencyUnits(), CurrencyScale);
  if (V.IsFloat()) return VarFloatToStr(V.AsDouble());
  if (V.IsOrdinal()) return QString::number(V.AsInt64());
  if (V.IsClear()) return String();
  return VarToStr(V);
}

// A number typed by a user (the locale's or the invariant form) in the invariant
// form; empty when the text is no number.
String NumberTextInvariant(const String& S) {
  const String T = S.trimmed();
  if (IsPlainNumber(T)) return T;
  Extended D = 0;
  if (TryStrToFloat(T, D, FormatSettings)) return VarFloatToStr(double(D));
  return String();
}

String QuoteName(const String& Name, QChar Start, QChar Stop) {
  if (Name.isEmpty()) return Name;
  const bool Needs = Name.contains(QLatin1Char(' ')) || Name.contains(QLatin1Char('_')) ||
                     Name.contains(Start) || Name.contains(Stop) || ToolCfg().IsReservedKeyword(Name);
  if (!Needs) return Name;
  String Inner = Name;
  Inner.replace(String(Stop), String(Stop) + Stop);
  return Start + Inner + Stop;
}

bool StartsWithKeyword(const String& Line, const String& Keyword) {
  return Line.trimmed().startsWith(Keyword, Qt::CaseInsensitive);
}

TField* KeyFieldOf(TField* Field) {
  if (Field && Field->FieldKind() == fkLookup && Field->DataSet())
    return Field->DataSet()->FindField(Field->KeyFields());
  return Field;
}

bool IsNumericField(TField* Field) { return dynamic_cast<TNumericField*>(Field) != nullptr; }

bool IsADODataSet(TDataSet* DataSet) {
  return dynamic_cast<TCustomADODataSet*>(DataSet) != nullptr ||
         DataSet->ClassName().contains(QLatin1String("ADO"), Qt::CaseInsensitive);
}

}  // namespace

// ---- Classification ------------------------------------------------------------------

TDataSet* GetDataSetOf(TComponent* AComponent) {
  if (!AComponent) return nullptr;
  try {
    if (auto* DS = dynamic_cast<TDataSet*>(AComponent)) return DS;
    if (auto* Src = dynamic_cast<TDataSource*>(AComponent)) return Src->DataSet();
    if (auto* Grid = dynamic_cast<TCustomDBGrid*>(AComponent))
      return Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    if (auto* Tool = dynamic_cast<IvDBToolSource*>(AComponent)) return Tool->DBToolDataSet();
  } catch (...) {
  }
  return nullptr;
}

bool IsDataSetEditing(TComponent* AComponent) {
  TDataSet* DS = GetDataSetOf(AComponent);
  return DS && (DS->State() == dsEdit || DS->State() == dsInsert);
}

bool IsDataField(TField* Field) { return Field && Field->FieldKind() == fkData; }

bool IsFilterableField(TField* Field) {
  if (!Field) return false;
  switch (Field->DataType()) {
    case ftString: case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftFloat:
    case ftCurrency: case ftBCD: case ftDate: case ftTime: case ftDateTime: case ftAutoInc:
    case ftWideString: case ftLargeint: case ftGuid: case ftTimeStamp: case ftFMTBcd:
    case ftLongWord: case ftShortint: case ftByte: case ftExtended: case ftSingle:
      return true;
    default:
      return false;
  }
}

bool IsQuotedField(TField* Field) {
  if (!Field) return false;
  switch (Field->DataType()) {
    case ftString: case ftDate: case ftTime: case ftDateTime: case ftBlob: case ftMemo: case ftFmtMemo:
    case ftWideString: case ftGuid: case ftTimeStamp: case ftWideMemo:
      return true;
    default:
      return false;
  }
}

bool IsMemoField(TField* Field) {
  if (!Field) return false;
  switch (Field->DataType()) {
    case ftMemo: case ftWideMemo: case ftFmtMemo:
      return true;
    case ftBlob:
      return ToolCfg().BlobField_ftBlobAsMemo;
    default:
      return false;
  }
}

bool IsGraphicField(TField* Field) {
  if (!Field) return false;
  if (Field->DataType() == ftGraphic) return true;
  if (!dynamic_cast<TBlobField*>(Field) || IsMemoField(Field)) return false;
  return Field->DataType() == ftTypedBinary;
}

bool IsDateTimeField(TField* Field) {
  return Field && (dynamic_cast<TDateTimeField*>(Field) != nullptr || Field->DataType() == ftTimeStamp ||
                   Field->DataType() == ftOraTimeStamp);
}

bool IsTimeField(TField* Field) { return Field && Field->DataType() == ftTime; }

bool IsDateField(TField* Field) { return IsDateTimeField(Field) && !IsTimeField(Field); }

bool ShowsGeneralNumber(TField* F) {
  if (auto* FF = dynamic_cast<TFloatField*>(F)) return FF->DisplayFormat().isEmpty() && !FF->Currency();
  if (auto* BF = dynamic_cast<TBCDField*>(F)) return BF->DisplayFormat().isEmpty() && !BF->Currency();
  if (auto* NF = dynamic_cast<TNumericField*>(F)) return NF->DisplayFormat().isEmpty();
  return false;
}

String FitNumberText(const String& Text, double Value, bool General, const std::function<bool(const String&)>& Fits) {
  if (Fits(Text)) return Text;
  if (General && std::isfinite(Value)) {
    // Fewer significant digits, rounded; the general form turns to an exponent
    // when the whole part no longer fits.
    for (int Digits = 14; Digits >= 1; --Digits) {
      const String Short = FloatToStrF(Value, ffGeneral, Digits, 0);
      if (Fits(Short)) return Short;
    }
  }
  for (int N = int(std::max<qsizetype>(Text.size(), 1)); N > 1; --N) {
    const String Marks(N, u'#');
    if (Fits(Marks)) return Marks;
  }
  return QStringLiteral("#");
}

String GetBooleanText(TField* Field, bool Value) {
  auto* B = dynamic_cast<TBooleanField*>(Field);
  if (!B) return String();
  const String& DV = B->DisplayValues();
  if (DV.isEmpty()) return QString::fromLatin1(Value ? STrue : SFalse);
  const int Semi = DV.indexOf(QLatin1Char(';'));
  if (Semi < 0) return Value ? DV : String();
  return Value ? DV.left(Semi) : DV.mid(Semi + 1, 255);
}

bool IsBooleanTrueText(TField* Field, const String& Text) {
  if (!Field) return false;
  return AnsiSameText(Text, GetBooleanText(Field, true));
}

bool IsClientDataSet(TDataSet* DataSet) {
  return DataSet && DataSet->ClassName().compare(QLatin1String("TClientDataset"), Qt::CaseInsensitive) == 0;
}

bool IsAdsDataSet(TDataSet* DataSet) {
  if (!DataSet) return false;
  const String N = DataSet->ClassName();
  for (const char* K : {"TAdsTable", "TAdsQuery", "TAdsStoredProcedure"})
    if (N.compare(QLatin1String(K), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// ---- The WHERE line --------------------------------------------------------------------

String FindSQLLine(TStrings* SQL, const String& Keyword) {
  if (!SQL) return String();
  for (int I = SQL->Count() - 1; I >= 0; --I) {
    const String L = SQL->Strings(I);
    if (StartsWithKeyword(L, Keyword)) return L;
  }
  return String();
}

String GetSQLWhere(TStrings* SQL) {
  // The line may be indented: the word is cut after the leading blanks.
  const String L = FindSQLLine(SQL, QStringLiteral("WHERE "));
  if (L.isEmpty()) return String();
  return TrimLeft(L).mid(6);
}

String GetSQLTableName(TStrings* SQL) {
  if (!SQL) return String();
  const String Text = SQL->Text();
  const int P = Text.indexOf(QLatin1String("FROM "), 0, Qt::CaseInsensitive);
  if (P < 0) return String();
  String S = Text.mid(P + 5, 255).trimmed();
  const int Blank = S.indexOf(QLatin1Char(' '));
  if (Blank >= 0) S.truncate(Blank);
  for (QChar Br : {QChar(u'\r'), QChar(u'\n')}) {
    const int B = S.indexOf(Br);
    if (B >= 0) S.truncate(B);
  }
  return S;
}

bool ReplaceSQLLine(TStrings* SQL, const String& Keyword, const String& NewLine) {
  if (!SQL) return false;
  bool Done = false;
  for (int I = 0; I < SQL->Count(); ++I)
    if (StartsWithKeyword(SQL->Strings(I), Keyword)) {
      SQL->SetStrings(I, NewLine);
      Done = true;
    }
  return Done;
}

bool SetSQLWhere(TStrings* SQL, const String& Condition) {
  return ReplaceSQLLine(SQL, QStringLiteral("WHERE "), QStringLiteral("WHERE (") + Condition + u')');
}

bool SetSQLWhere(TStrings* SQL, const String& FormatCondition, const Variant& Value) {
  return SetSQLWhere(SQL, FormatCondValue(FormatCondition, Value));
}

bool SetSQLWhere(TStrings* SQL, TField* Field) { return SetSQLWhere(SQL, FieldEqualsCondition(Field)); }

bool SetSQLWhere(TStrings* SQL, TField* Field, const Variant& Value) {
  return SetSQLWhere(SQL, FieldValueCondition(Field, Value));
}

bool AddSQLWhereOR(TStrings* SQL, const String& Condition) {
  return SetSQLWhere(SQL, JoinConditionsOr({GetSQLWhere(SQL), Condition}));
}

bool AddSQLWhereAND(TStrings* SQL, const String& Condition) {
  return SetSQLWhere(SQL, JoinConditionsAnd({GetSQLWhere(SQL), Condition}));
}

String FormatCondValue(const String& FormatCondition, const Variant& Value) {
  if (FormatCondition.contains(QLatin1String("%d"))) return Format(FormatCondition, {Value.AsInteger()});
  // Where the value lands: inside a quoted text (an odd number of apostrophes
  // before its place) it only needs its apostrophes doubled; standing alone it
  // must be a number or become one quoted literal.
  static const QRegularExpression Spec(QStringLiteral("%(\\d+:)?-?\\d*(\\.\\d+)?[sS]"));
  const QRegularExpressionMatch M = Spec.match(FormatCondition);
  const int At = M.hasMatch() ? int(M.capturedStart()) : int(FormatCondition.size());
  const bool InQuotes = FormatCondition.left(At).count(QLatin1Char('\'')) % 2 == 1;
  String Lit;
  if (InQuotes) {
    Lit = Value.IsString() ? VarToStr(Value) : SQLValueText(Value);
    Lit.replace(QLatin1String("'"), QLatin1String("''"));
  } else if (Value.IsNull()) {
    Lit = QStringLiteral("null");
  } else if (Value.IsString()) {
    const String T = VarToStr(Value);
    Lit = IsPlainNumber(T.trimmed()) ? T.trimmed() : QuoteLiteral(T, QStringLiteral("'"));
  } else if (Value.IsDate()) {
    Lit = QuoteLiteral(SQLValueText(Value), QStringLiteral("'"));
  } else {
    Lit = SQLValueText(Value);
  }
  return Format(FormatCondition, {Lit});
}

String FieldEqualsCondition(TField* Field) {
  if (!Field) return String();
  if (Field->DataType() == ftBoolean && !Field->IsNull())
    return FieldValueCondition(Field, Variant(BoolSQLText(Field->AsBoolean())));
  return FieldValueCondition(Field, Field->Value());
}

String FieldValueCondition(TField* Field, const Variant& Value) {
  if (!Field) return String();
  const String Name = Field->FieldName() + u'=';
  if (Value.IsNull()) return Name + QStringLiteral("null");
  if (IsQuotedField(Field)) {
    const String T = Value.IsString() ? VarToStr(Value) : SQLValueText(Value);
    return Name + QuoteLiteral(T, SQLQuote());
  }
  if (!Value.IsString()) {
    const String T = SQLValueText(Value);
    return Name + (T.isEmpty() ? QStringLiteral("0") : T);
  }
  // Text for a field whose literals stand unquoted: a number (in either form),
  // else it stays one quoted value.
  const String T = VarToStr(Value);
  if (T.trimmed().isEmpty()) return Name + QStringLiteral("0");
  const String N = NumberTextInvariant(T);
  if (!N.isEmpty()) return Name + N;
  return Name + QuoteLiteral(T, SQLQuote());
}

String JoinConditions(const String& Op, const QStringList& Conds) {
  String Result;
  for (const String& C0 : Conds) {
    if (C0.isEmpty()) continue;
    if (!Result.isEmpty()) Result += u' ' + Op + u' ';
    String C = C0;
    if (!C.startsWith(u'(') || !C.endsWith(u')') || C.indexOf(u'(', 1) >= 0) C = u'(' + C + u')';
    Result += C;
  }
  return Result;
}

String JoinConditionsOr(const QStringList& Conds) { return JoinConditions(QStringLiteral("OR"), Conds); }
String JoinConditionsAnd(const QStringList& Conds) { return JoinConditions(QStringLiteral("AND"), Conds); }

// ---- Filter expressions ------------------------------------------------------------------

QChar GetWildCardChar(TDataSet* DataSet, bool ForSQL) {
  if (ForSQL) return FilterCfg().SQLWildCardChar;
  if (IsClientDataSet(DataSet)) return QLatin1Char('%');
  return FilterCfg().FilterWildCardChar;
}

String GetLikeOperator(TDataSet* DataSet, bool ForSQL) {
  if (ForSQL) return FilterCfg().SQLLikeOperator;
  if (IsClientDataSet(DataSet)) return QStringLiteral("LIKE");
  return FilterCfg().FilterLikeOperator;
}

String GetIsOperator(TDataSet* DataSet) {
  return IsClientDataSet(DataSet) ? QStringLiteral("IS") : FilterCfg().NullEqualStr;
}

String GetIsNotOperator(TDataSet* DataSet) {
  return IsClientDataSet(DataSet) ? QStringLiteral("IS NOT") : FilterCfg().NotNullEqualStr;
}

String QuoteTableName(const String& Name) {
  return QuoteName(Name, FilterCfg().TableQuoteStart, FilterCfg().TableQuoteStop);
}

String QuoteFieldName(const String& Name) {
  const String Q = QuoteName(Name, FilterCfg().FieldQuoteStart, FilterCfg().FieldQuoteStop);
  if (Q != Name || Name.isEmpty()) return Q;
  // A name the filter language would not read as one plain name (not one word, or
  // one of its own words) is bracketed too.
  static const QStringList Words = {QStringLiteral("AND"),  QStringLiteral("OR"),   QStringLiteral("NOT"),
                                    QStringLiteral("LIKE"), QStringLiteral("IS"),   QStringLiteral("NULL"),
                                    QStringLiteral("TRUE"), QStringLiteral("FALSE")};
  bool Plain = Name.at(0).isLetter() && !Words.contains(Name.toUpper());
  for (QChar C : Name)
    if (!C.isLetterOrNumber() && C != u'_' && C != u'.') Plain = false;
  if (Plain) return Q;
  const QChar Stop = FilterCfg().FieldQuoteStop;
  String Inner = Name;
  Inner.replace(String(Stop), String(Stop) + Stop);
  return FilterCfg().FieldQuoteStart + Inner + Stop;
}

String SelectCommandForTable(const String& TableName) {
  bool Plain = !TableName.isEmpty() && (TableName.at(0).isLetter() || TableName.at(0) == u'_');
  for (QChar C : TableName)
    if (!C.isLetterOrNumber() && C != u'_') Plain = false;
  String Name;
  if (Plain) {
    Name = QuoteTableName(TableName);  // a sheet ("Name$") is no plain name: bracketed below
  } else if (!TableName.contains(u']')) {
    Name = u'[' + TableName + u']';
  } else {
    String Inner = TableName;
    Inner.replace(u'"', QLatin1String("\"\""));
    Name = u'"' + Inner + u'"';
  }
  return QStringLiteral("SELECT * FROM %1 WHERE 1=1").arg(Name);
}

String FloatToFilterText(Extended Value) {
  String S = ExactFloatToStr(double(Value), FormatSettings);
  const QChar Sep = FormatSettings.DecimalSeparator;
  if (Sep != QLatin1Char('.')) S.replace(Sep, QLatin1Char('.'));
  return S;
}

String DateToFilterText(TDateTime Value) {
  // The value's own day: a time just before midnight does not round it into the next.
  const TDateTime Day = std::trunc(Value);
  const String& F = FilterCfg().DateFormat;
  return F.isEmpty() ? DateToStr(Day) : FormatDateTime(F, Day);
}

namespace {

// The decimals of a second that write the time of day of every double
// exactly: its fraction times 86400 has at most as many (the smallest double,
// 2^-1074 days, is 675 x 2^-1067 seconds).
constexpr int MaxTimeDecimals = 1067;

// Secs (seconds of a day) rounded to the nearest number of Decimals decimals,
// as to_chars writes it ("45296.125").
QByteArray RoundedSeconds(long double Secs, int Decimals) {
  QByteArray Fixed(Decimals + 8, Qt::Uninitialized);
  const auto R = std::to_chars(Fixed.data(), Fixed.data() + Fixed.size(), Secs, std::chars_format::fixed, Decimals);
  Fixed.truncate(R.ptr - Fixed.data());
  return Fixed;
}

// Before, then the time of day that the seconds of a day Fixed ("45296.125")
// write: hh:nn:ss with the locale's time separator, the decimals after its
// decimal separator. Empty when they make a whole day (rounded up to midnight).
String TimeOfDayFilterText(const String& Before, const QByteArray& Fixed) {
  const qsizetype Dot = Fixed.indexOf('.');
  const int Whole = Fixed.left(Dot < 0 ? Fixed.size() : Dot).toInt();
  if (Whole >= SecsPerDay) return String();
  const QChar Sep = FormatSettings.TimeSeparator;
  TTextOut R;
  R.Add(Before);
  R.AddNumber(Whole / 3600, 2);
  R.Add(Sep);
  R.AddNumber(Whole / 60 % 60, 2);
  R.Add(Sep);
  R.AddNumber(Whole % 60, 2);
  if (Dot >= 0) {
    R.Add(FormatSettings.DecimalSeparator);
    R.AddDigits(Fixed.constData() + Dot + 1, Fixed.size() - Dot - 1);
  }
  return R.Text();
}

// The value of a date field (ftDate), a time field (ftTime) or a date-time
// field as the field reads it back as Value itself: the date of its day in the
// filter's date format (alone at midnight), then the time of day to the
// second, with the fewest decimals of the second that read back as Value
// (three for milliseconds, more between them), never rounded up into the
// next day.
String DateTimeFilterText(const TField* Field, TDateTime Value) {
  const TFieldType Kind = Field->DataType();
  const TDateTime Whole = std::trunc(Value);
  const String Day = Kind == ftTime ? String() : DateToFilterText(Whole);
  if (Kind == ftDate || (Kind != ftTime && Value == Whole)) return Day;
  const String Before = Day.isEmpty() ? String() : Day + u' ';
  // The time of day (the fraction's magnitude) in seconds: a double's fraction
  // times 86400 is exact in a long double (53 + 10 bits), and so are the
  // decimals to_chars writes of it.
  const long double Secs = (long double)std::fabs(Value - Whole) * SecsPerDay;
  // Decimals that leave the seconds further from Secs than two steps of the
  // double read back as another double: they are not tried.
  const double Magnitude = std::fabs(Value);
  const long double Near = 2.0L * (std::nextafter(Magnitude, HUGE_VAL) - Magnitude) * SecsPerDay;
  auto Decimals = [](int D) { return D == 1 || D == 2 ? 3 : D; };  // milliseconds have three digits
  long double Scale = 1;  // 10^D
  bool LocaleReadsBack = true;
  for (int D = 0; D <= MaxTimeDecimals; D = Decimals(D + 1), Scale = std::pow(10.0L, D)) {
    const long double Scaled = Secs * Scale;
    if (std::fabs(std::nearbyint(Scaled) - Scaled) / Scale > Near) continue;
    const String Text = TimeOfDayFilterText(Before, RoundedSeconds(Secs, D));
    if (Text.isEmpty()) continue;
    try {
      if (Field->TextValue(Text, TTextNotation::Any).AsDateTime() == Value) return Text;
    } catch (const Exception&) {
      LocaleReadsBack = false;
      break;  // the locale's texts do not read back at all: no more decimals will
    }
  }
  // A moment no text names, where the locale's texts read back (-1E-300, a
  // hair before 12/30/1899, reads as 12/30/1899 itself): a filter by any
  // text would keep other records than its own, or none.
  if (LocaleReadsBack)
    DatabaseError(QStringLiteral("The value '%1' of field '%2' is the moment %3 (days since 1899-12-30), which no date "
                                 "and time text of a filter names exactly")
                      .arg(Field->AsString(), Field->DisplayName(), FloatToShortestStr(Value)));
  // What the locale does not read back: the time to the second, or with the
  // fewest decimals that do not make it the next midnight.
  for (int D = 0;; D = Decimals(D + 1))
    if (const String Text = TimeOfDayFilterText(Before, RoundedSeconds(Secs, D)); !Text.isEmpty()) return Text;
}

}  // namespace

String FieldValueFilterText(TField* Field) {
  if (!Field || Field->IsNull()) return String();
  // Bytes a number, a date or a text field holds, which no filter text
  // names, are refused; a text where a number or a date was due, or a number
  // no date can be in a date field, is its exact text.
  const Variant Held = Field->AsVariant();
  if (HoldsOtherKindBytes(Field, Held)) {
    const QByteArray Hex = Held.AsBytes().left(32).toHex().toUpper();
    DatabaseError(QStringLiteral("The value '%1' of field '%2' is bytes (x'%3%4'), which a filter cannot name")
                      .arg(OtherKindText(Held).left(100), Field->DisplayName(), QString::fromLatin1(Hex),
                           Held.AsBytes().size() > 32 ? QStringLiteral("...") : String()));
  }
  if (HoldsOtherKind(Field, Held)) return OtherKindText(Held);
  if (Field->DataType() == ftBoolean) return FilterCfg().BooleanString[Field->AsBoolean() ? 1 : 0];
  if (dynamic_cast<TDateTimeField*>(Field)) return DateTimeFilterText(Field, Field->AsDateTime());
  if (dynamic_cast<TNumericField*>(Field)) {
    // The value itself, not the text of the field's format. A double with
    // every digit it holds: its 15-digit text ("0.3" for 0.30000000000000004)
    // would filter another number. Currency amounts with all four decimals.
    const Variant V = Field->AsVariant();
    if (V.Type() == varDouble || V.Type() == varSingle) return ExactFloatToStr(V.AsDouble(), FormatSettings);
    return V.AsString();
  }
  return Field->AsString();
}

String BuildCondition(const String& Name, const String& Op, const String& Value, const String& Quote) {
  return u'(' + Name + u' ' + Op + u' ' + Quote + Value + Quote + u')';
}

String BuildBetweenCondition(const String& Name, const String& Low, const String& High, const String& Quote) {
  return u'(' + Name + QStringLiteral(">=") + Quote + Low + Quote + QStringLiteral(") AND (") + Name +
         QStringLiteral("<=") + Quote + High + Quote + u')';
}

String BuildFieldFilter(TField* Field, const String& Value, bool IsNull, bool IsNotNull, const String& Operator) {
  if (!Field || !Field->DataSet() || !Field->DataSet()->Active()) return String();
  try {
    TDataSet* DS = Field->DataSet();
    TField* F = KeyFieldOf(Field);
    if (!F) return String();
    const bool Memo = IsMemoField(F);
    if (!IsFilterableField(F) && !Memo) return String();
    String Quote = IsQuotedField(F) ? QStringLiteral("'") : String();
    const TvDBFilterCfg& Cfg = FilterCfg();
    String Lit;
    if (F->DataType() == ftBoolean) {
      const bool True = IsBooleanTrueText(F, Value) || AnsiSameText(Value, Cfg.BooleanString[1]) ||
                        Value == QLatin1String("1");
      Lit = Cfg.BooleanString[True ? 1 : 0];
    } else if (IsNumericField(F)) {
      Lit = Value;
      const QChar Loc = FormatSettings.DecimalSeparator;
      if (Loc != Cfg.DecimalSeparator) Lit.replace(Loc, Cfg.DecimalSeparator);
      // A text that is no number stays one quoted value in the expression.
      if (!IsPlainNumber(Lit.trimmed())) Quote = QStringLiteral("'");
      else Lit = Lit.trimmed();
    } else {
      Lit = Value;
    }
    if (!Quote.isEmpty()) Lit.replace(QLatin1String("'"), QLatin1String("''"));
    String Op = Operator;
    if (Op.isEmpty()) Op = Memo && IsClientDataSet(DS) ? QStringLiteral("LIKE") : QStringLiteral("=");
    if (IsNull || IsNotNull) {
      Quote = QStringLiteral(" ");
      Lit = QStringLiteral("NULL");
      Op = IsNull ? GetIsOperator(DS) : GetIsNotOperator(DS);
    }
    return BuildCondition(QuoteFieldName(F->FieldName()), Op, Lit, Quote);
  } catch (...) {
    return String();
  }
}

String BuildFieldFilterBasic(TField* Field, const String& Value, bool IsNull, const String& Operator) {
  return BuildFieldFilter(Field, Value, IsNull, false, Operator);
}

String FieldValueFilter(TField* Field, const String& Text, bool IsNull) {
  if (IsNull || !Text.endsWith(u'*')) return BuildFieldFilterBasic(Field, Text, IsNull, String());
  // ">=" and "<=" take no text for a prefix and, together, keep what "=" keeps
  // comparing the whole text (letter case as it ignores it).
  const String From = BuildFieldFilterBasic(Field, Text, false, QStringLiteral(">="));
  if (From.isEmpty()) return String();
  return u'(' + From + QStringLiteral(" AND ") + BuildFieldFilterBasic(Field, Text, false, QStringLiteral("<=")) + u')';
}

bool ApplyDataSetFilter(TDataSet* DataSet, const String& Filter, bool ShowError) {
  if (!DataSet) return false;
  return ApplyDataSetFilter(DataSet, Filter, DataSet->FilterOptions(), ShowError);
}

void RestoreDataSetFilter(TDataSet* DataSet, const String& Filter, bool Filtered, TFilterOptions Options) {
  if (!DataSet) return;
  // Unfiltered first, so neither the options nor the text are parsed on the way.
  DataSet->SetFiltered(false);
  DataSet->SetFilterOptions(Options);
  DataSet->SetFilter(Filter);
  if (Filtered) {
    try {
      DataSet->SetFiltered(true);
    } catch (const Exception&) {
      // The text no longer parses: it stays, unfiltered.
    }
  }
}

bool ApplyDataSetFilter(TDataSet* DataSet, const String& Filter, TFilterOptions Options, bool ShowError) {
  if (!DataSet) return false;
  const String F = Filter.trimmed();
  const String OldText = DataSet->Filter();
  const bool OldFiltered = DataSet->Filtered();
  const TFilterOptions OldOptions = DataSet->FilterOptions();
  TCursorRestorer Cursor(CursorSQLWait());
  TBookmark B = DataSet->GetBookmark();
  DataSet->DisableControls();
  struct TEnable {
    TDataSet* DS;
    TBookmark B;
    ~TEnable() {
      DS->FreeBookmark(B);
      DS->EnableControls();
    }
  } Enable{DataSet, B};
  bool Result = false;
  try {
    // The text is read before the dataset changes, so a rejected one changes nothing.
    if (!F.isEmpty() && DataSet->Active()) {
      TFilterExpr Check(DataSet, F, Options);
    }
    if (Options != OldOptions && OldFiltered) DataSet->SetFiltered(false);
    DataSet->SetFilterOptions(Options);
    if (!F.isEmpty()) DataSet->SetFilter(F);
    DataSet->SetFiltered(!F.isEmpty());
    Result = true;
  } catch (const Exception& E) {
    try {
      RestoreDataSetFilter(DataSet, OldText, OldFiltered, OldOptions);
    } catch (...) {
    }
    if (ShowError) ShowExceptionMsg(QString::fromLatin1(SErrorInExpression), E);
  }
  if (DataSet->Active() && !DataSet->IsEmpty()) {
    try {
      if (B && DataSet->BookmarkValid(B)) DataSet->GotoBookmark(B);
      else DataSet->First();
    } catch (...) {
    }
  }
  return Result;
}

bool ClearDataSetFilter(TComponent* AComponent) {
  return ApplyDataSetFilter(GetDataSetOf(AComponent), String(), true);
}

bool FilterByFieldValue(TField* Field, Byte Combine) {
  try {
    TField* F = KeyFieldOf(Field);
    if (!F || !F->DataSet()) return false;
    String Text;
    try {
      Text = FieldValueFilterText(F);
    } catch (const EDatabaseError& E) {
      // a value no filter names: the user is told which
      ShowExceptionMsg(QString::fromLatin1(SErrorInExpression), E);
      return false;
    }
    const String Cond = FieldValueFilter(F, Text, F->IsNull());
    if (Cond.isEmpty()) return false;
    TDataSet* DS = F->DataSet();
    // Only a filter in force is combined: a text left behind by switching
    // filtering off does not come back.
    const String Old = DS->Filtered() ? DS->Filter().trimmed() : String();
    String New = Cond;
    if (!Old.isEmpty()) {
      if (Combine == 1) New = u'(' + Old + QStringLiteral(") AND ") + Cond;
      else if (Combine == 2) New = u'(' + Old + QStringLiteral(") OR ") + Cond;
    }
    return ApplyDataSetFilter(DS, New, true);
  } catch (...) {
    return false;
  }
}

bool FilterByGridSelectedField(TCustomDBGrid* Grid, Byte Combine) {
  if (!Grid) return false;
  return FilterByFieldValue(Grid->SelectedField(), Combine);
}

// ---- Field lists ---------------------------------------------------------------------------

namespace {

bool EntryPassesTypes(TField* F, Byte Flags) {
  if (!F) return (Flags & flfAllTypes) != 0 && (Flags & flfOnlyData) == 0;
  if ((Flags & flfOnlyData) && !IsDataField(F)) return false;
  if (Flags & flfAllTypes) return true;
  return ((Flags & flfFilterable) && IsFilterableField(F)) || ((Flags & flfMemo) && IsMemoField(F)) ||
         ((Flags & flfGraphic) && IsGraphicField(F));
}

void CollectEntries(TObject* Source, std::vector<TvFieldListEntry>& Entries) {
  if (auto* Grid = dynamic_cast<TCustomDBGrid*>(Source)) {
    TDBGridColumns* Cols = Grid->Columns();
    for (int I = 0; I < Cols->Count(); ++I) {
      TColumn* C = Cols->Items(I);
      TvFieldListEntry E;
      E.Field = C->Field();
      E.Name = C->FieldName();
      E.Caption = C->Title()->Caption();
      E.Visible = C->Visible();
      Entries.push_back(E);
    }
  } else if (auto* DS = dynamic_cast<TDataSet*>(Source)) {
    for (int I = 0; I < DS->FieldCount(); ++I) {
      TField* F = DS->Fields()->Fields(I);
      TvFieldListEntry E;
      E.Field = F;
      E.Name = F->FieldName();
      E.Caption = F->DisplayLabel();
      E.Visible = F->Visible();
      Entries.push_back(E);
    }
  } else if (auto* Tool = dynamic_cast<IvDBToolSource*>(Source)) {
    Tool->DBToolFieldEntries(Entries);
  }
}

}  // namespace

int GetFieldList(TObject* Source, TStrings* List, Byte Flags) {
  if (!List) return 0;
  std::vector<TvFieldListEntry> Entries;
  CollectEntries(Source, Entries);
  List->BeginUpdate();
  try {
    List->Clear();
    for (int I = 0; I < int(Entries.size()); ++I) {
      const TvFieldListEntry& E = Entries[size_t(I)];
      if ((Flags & flfOnlyVisible) && !E.Visible) continue;
      if (E.FieldTests && !EntryPassesTypes(E.Field, Flags)) continue;
      if (Flags & flfIndexes) List->Add(QString::number(I));
      else if (Flags & flfCaptions) List->Add(E.Caption);
      else List->Add(E.Name);
    }
  } catch (...) {
    List->EndUpdate();
    throw;
  }
  List->EndUpdate();
  return List->Count();
}

Byte MakeFieldListFlags(bool Captions, bool OnlyVisible, bool Filterable, bool Memo, bool Graphic, bool AllTypes,
                        bool OnlyData) {
  Byte R = 0;
  if (Captions) R |= flfCaptions;
  if (OnlyVisible) R |= flfOnlyVisible;
  if (Filterable) R |= flfFilterable;
  if (Memo) R |= flfMemo;
  if (Graphic) R |= flfGraphic;
  if (AllTypes) R |= flfAllTypes;
  if (OnlyData) R |= flfOnlyData;
  return R;
}

bool ShowSelectedCount(TComponent* AComponent) {
  TDataSet* DS = GetDataSetOf(AComponent);
  if (!DS) return false;
  DlgInfo(Format(QString::fromLatin1(SSelectedRecords), {DS->Active() ? DS->RecordCount() : 0}));
  return true;
}

// ---- Walking and locating -------------------------------------------------------------------

namespace {

bool FieldMatches(TField* Field, const Variant& Value, bool CaseSensitive) {
  // Texts, also memo texts, compare as texts.
  if (dynamic_cast<TStringField*>(Field) || dynamic_cast<TMemoField*>(Field)) {
    if (Field->IsNull()) return false;
    return Field->AsString().compare(VarToStr(Value), CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
  }
  const Variant V = Field->Value();
  if (V.IsNull() || V.IsEmpty()) return false;
  try {
    return VarCompare(V, Value, false) == 0;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool LocateFieldValue(TField* Field, const Variant& Value, bool CaseSensitive) {
  if (!Field || Value.IsNull() || !Field->DataSet()) return false;
  TDataSet* DS = Field->DataSet();
  if (!DS->Active()) return false;
  if (DS->Filtered() && IsADODataSet(DS)) {
    // Stepping through the rows in view.
    for (DS->First(); !DS->Eof(); DS->Next())
      if (FieldMatches(Field, Value, CaseSensitive)) return true;
    return false;
  }
  TLocateOptions Opts;
  if (!CaseSensitive) Opts.Include(loCaseInsensitive);
  DS->Locate(Field->FieldName(), Value, Opts);
  return !DS->IsEmpty() && FieldMatches(Field, Value, CaseSensitive);
}

bool ScanDataSet(TDataSet* DataSet, bool DisableControls, bool SuppressScrollEvents, const TScanCallBack& CallBack,
                 bool GoBack) {
  if (!DataSet || !DataSet->Active()) return true;
  TCursorRestorer Cursor(CursorHourGlass());
  TBookmark B = DataSet->GetBookmark();
  if (DisableControls) DataSet->DisableControls();
  TDataSetNotifyEvent OldBefore, OldAfter;
  if (SuppressScrollEvents) {
    OldBefore = std::move(DataSet->BeforeScroll);
    OldAfter = std::move(DataSet->AfterScroll);
    DataSet->BeforeScroll = nullptr;
    DataSet->AfterScroll = nullptr;
  }
  // Put back in every case, also when the callback raises.
  struct TRestore {
    TDataSet* DS;
    bool Disabled, Suppressed;
    TDataSetNotifyEvent& Before;
    TDataSetNotifyEvent& After;
    ~TRestore() {
      if (Suppressed) {
        DS->BeforeScroll = std::move(Before);
        DS->AfterScroll = std::move(After);
      }
      if (Disabled) DS->EnableControls();
    }
  } Restore{DataSet, DisableControls, SuppressScrollEvents, OldBefore, OldAfter};
  bool Abort = false;
  int Index = 0;
  DataSet->First();
  while (!DataSet->Eof()) {
    ++Index;
    if (CallBack) CallBack(DataSet, Index, Abort);
    if (Abort) break;
    DataSet->Next();
  }
  if (GoBack && B && DataSet->BookmarkValid(B)) DataSet->GotoBookmark(B);
  DataSet->FreeBookmark(B);
  return !Abort;
}

void TScanObj::ScanCallBack(TDataSet* DataSet, int RecIndex, bool& Abort) {
  (void)DataSet;
  (void)RecIndex;
  (void)Abort;
  if (!L || !CaptionFld) return;
  const int Id = IdFld ? IdFld->AsInteger() : -1;
  L->AddObject(CaptionFld->AsString(), reinterpret_cast<TObject*>(NativeInt(Id)));
}

int FillListFromDataSet(TField* CaptionField, TField* IdField, TStrings* List) {
  if (!List) return 0;
  List->Clear();
  if (!CaptionField) return 0;
  TScanObj Obj;
  Obj.L = List;
  Obj.CaptionFld = CaptionField;
  Obj.IdFld = IdField;
  List->BeginUpdate();
  try {
    ScanDataSet(
        CaptionField->DataSet(), true, true,
        [&Obj](TDataSet* DS, int Rec, bool& Abort) { Obj.ScanCallBack(DS, Rec, Abort); }, true);
  } catch (...) {
    List->EndUpdate();
    throw;
  }
  List->EndUpdate();
  return List->Count();
}

// ---- Records and grids -------------------------------------------------------------------------

bool DuplicateRecord(TComponent* AComponent, int TagMask, bool SuppressAfterInsert) {
  TDataSet* DS = GetDataSetOf(AComponent);
  if (!DS || !DS->Active()) return false;
  TDataSetNotifyEvent Handler = DS->AfterInsert;
  if (SuppressAfterInsert) DS->AfterInsert = nullptr;
  struct TPutBack {
    TDataSet* DS;
    TDataSetNotifyEvent& Handler;
    ~TPutBack() { DS->AfterInsert = Handler; }
  } PutBack{DS, Handler};
  std::vector<Variant> Values;
  Values.reserve(size_t(DS->FieldCount()));
  for (int I = 0; I < DS->FieldCount(); ++I) Values.push_back(DS->Fields()->Fields(I)->Value());
  if (!DS->Eof()) DS->Next();
  if (auto* Grid = dynamic_cast<TCustomDBGrid*>(AComponent)) GridInsertRecord(Grid, !DS->Eof());
  else if (DS->Eof()) DS->Append();
  else DS->Insert();
  for (int I = 0; I < DS->FieldCount() && I < int(Values.size()); ++I) {
    TField* F = DS->Fields()->Fields(I);
    // Calculated and lookup fields are computed, not assigned.
    const bool Copy = TagMask == -1 || (F->Tag() & NativeInt(TagMask)) != 0;
    if (Copy && F->FieldKind() == fkData) F->SetValue(Values[size_t(I)]);
  }
  if (SuppressAfterInsert && Handler) Handler(DS);
  return true;
}

void GridInsertRecord(TCustomDBGrid* Grid, bool Insert) {
  if (!Grid || !Grid->DataSource() || !Grid->DataSource()->DataSet()) return;
  TDBGridColumns* Cols = Grid->Columns();
  for (int I = 0; I < Cols->Count(); ++I)
    if (Cols->Items(I)->Visible()) {
      Grid->SetSelectedIndex(I);
      break;
    }
  TDataSet* DS = Grid->DataSource()->DataSet();
  if (Insert) DS->Insert();
  else DS->Append();
}

void CopyDBGridLook(TCustomDBGrid* Source, TCustomDBGrid* Dest) {
  if (!Source || !Dest) return;
  Dest->SetColor(Source->Color());
  Dest->SetFont(Source->Font());
  Dest->SetTitleFont(Source->TitleFont());
  Dest->SetDataSource(Source->DataSource());
  Dest->SetColumns(Source->Columns());
}

// ---- Texts ----------------------------------------------------------------------------------------

namespace {

int ToIntOr(const String& S, int Default, bool& IsNumber) {
  bool Ok = false;
  const int V = S.trimmed().toInt(&Ok);
  IsNumber = Ok;
  return Ok ? V : Default;
}

String FieldTagValue(const String& Tag, TDataSet* DataSet, const String& NullText, bool MarkMissing) {
  const int Colon = Tag.indexOf(QLatin1Char(':'));
  const String Name = Colon >= 0 ? Tag.left(Colon) : Tag;
  const String Fmt = Colon >= 0 ? Tag.mid(Colon + 1) : String();
  TField* F = DataSet->FindField(Name);
  if (!F) return MarkMissing ? QStringLiteral("<?" "?<") + Name + QStringLiteral(">?" "?>") : u'?' + Name + u'?';
  String Text;
  if (F->IsNull() && !NullText.isEmpty()) Text = NullText;
  else if (IsMemoField(F)) Text = F->AsString();
  else Text = F->DisplayText();
  if (Fmt.isEmpty()) return Text;
  int I = 0;
  bool Truncate = false;
  QChar Align = QLatin1Char('L');
  if (I < Fmt.size() && Fmt[I].toUpper() == QLatin1Char('T')) {
    Truncate = true;
    ++I;
  }
  if (I < Fmt.size() && Fmt[I] > QLatin1Char('9')) {
    Align = Fmt[I].toUpper();
    ++I;
  }
  bool IsNum = false;
  const int Width = ToIntOr(Fmt.mid(I), 0, IsNum);
  if (Width <= 0) return Text;
  if (Truncate && Text.size() > Width) Text.truncate(Width);
  const int Pad = Width - int(Text.size());
  if (Pad <= 0) return Text;
  if (Align == QLatin1Char('R')) return String(Pad, QLatin1Char(' ')) + Text;
  if (Align == QLatin1Char('C')) return String(Pad / 2, QLatin1Char(' ')) + Text + String(Pad - Pad / 2, QLatin1Char(' '));
  return Text + String(Pad, QLatin1Char(' '));
}

String TagValue(const String& Tag, TDataSet* DataSet, const String& NullText, bool MarkMissing) {
  if (!Tag.startsWith(QLatin1Char('#'))) return FieldTagValue(Tag, DataSet, NullText, MarkMissing);
  const String Rest = Tag.mid(1);
  bool IsNum = false;
  const int Code = ToIntOr(Rest, 0, IsNum);
  if (IsNum && Code > 0 && Code <= 0x10FFFF) {
    const char32_t C = char32_t(Code);
    return QString::fromUcs4(&C, 1);
  }
  if (Rest.compare(QLatin1String("CRLF"), Qt::CaseInsensitive) == 0) return QStringLiteral("\r\n");
  static const QLatin1String StrPart("StrPart(");
  if (Rest.startsWith(StrPart, Qt::CaseInsensitive) && Rest.endsWith(QLatin1Char(')'))) {
    const String Args = Rest.mid(StrPart.size(), Rest.size() - StrPart.size() - 1);
    const int C1 = Args.indexOf(QLatin1Char(','));
    const int C2 = C1 >= 0 ? Args.indexOf(QLatin1Char(','), C1 + 1) : -1;
    if (C2 >= 0) {
      const String Value = FieldTagValue(Args.left(C1).trimmed(), DataSet, NullText, MarkMissing);
      const String StartArg = Args.mid(C1 + 1, C2 - C1 - 1);
      const String LenArg = Args.mid(C2 + 1);
      int Start = ToIntOr(StartArg, 0, IsNum);
      if (!IsNum) Start = int(Value.indexOf(StartArg, 0, Qt::CaseInsensitive)) + 1;
      int Len = ToIntOr(LenArg, 0, IsNum);
      if (!IsNum) {
        const int From = Start >= 1 ? Start - 1 : 0;
        const int P = int(Value.indexOf(LenArg, From, Qt::CaseInsensitive)) + 1;
        Len = P > 0 ? P - Start : 0;
      }
      if (Start >= 1 && Len >= 1) return Value.mid(Start - 1, Len);
      return Value;
    }
  }
  return u'?' + Tag + u'?';
}

}  // namespace

String ExpandFieldTags(const String& Template, TDataSet* DataSet, const String& StartTag, const String& EndTag,
                       const String& NullText, bool MarkMissing) {
  if (!DataSet || !DataSet->Active()) return String();
  String Result = Template;
  if (StartTag.isEmpty() || EndTag.isEmpty()) return Result;
  // Left to right; the search goes on after each inserted value, so a value that
  // holds tags (or names itself) is not expanded again.
  qsizetype From = 0;
  for (;;) {
    const qsizetype S = Result.indexOf(StartTag, From, Qt::CaseInsensitive);
    if (S < 0) break;
    const qsizetype E = Result.indexOf(EndTag, S + StartTag.size(), Qt::CaseInsensitive);
    if (E < 0) break;
    const String Tag = Result.mid(S + StartTag.size(), E - S - StartTag.size());
    if (Tag.isEmpty()) break;
    const String Value = TagValue(Tag, DataSet, NullText, MarkMissing);
    Result.replace(S, E + EndTag.size() - S, Value);
    From = S + Value.size();
  }
  if (MarkMissing) {
    Result.replace(QLatin1String("<?" "?<"), QLatin1String("<<"));
    Result.replace(QLatin1String(">?" "?>"), QLatin1String(">>"));
  }
  return Result;
}

String BuildSearchHint(const String& SearchText, const String& KeyChar, Byte Mode, bool Found, bool ShowFilterHints,
                       bool Filtered) {
  String R = SearchText;
  if (Mode == 1) R += QStringLiteral(" >>");
  else if (Mode == 2) R = QStringLiteral("<< ") + R;
  if (!Found) {
    const String NotFound = QString::fromLatin1(SNotFound).toLower();
    if (Mode == 1 || Mode == 2) {
      R += QStringLiteral(" (%1)").arg(NotFound);
    } else {
      String Key = KeyChar;
      Key.replace(QChar(u'\0'), QLatin1Char(' '));
      R += QStringLiteral(" (%1 %2)").arg(SearchText + Key, NotFound);
    }
  }
  if (ShowFilterHints && !SearchText.isEmpty()) {
    R += u'\n';
    if (Filtered)
      R += QStringLiteral("* %1, %2").arg(QString::fromLatin1(SFiltered), QString::fromLatin1(SCtrlLeftToReset));
    else
      R += QStringLiteral("* %1").arg(QString::fromLatin1(SCtrlRightToFilter));
  }
  return R;
}

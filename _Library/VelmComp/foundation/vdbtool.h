// The library's dataset toolbox: classification of fields and datasets, the
// replaceable WHERE line of a query's SQL text, building, combining and applying
// client-side filter expressions, field lists of grids, datasets and the other
// sources, dataset scans, locating a value, duplicating a record and expanding
// field tags in a text template.
//
// Values that reach SQL or a filter through these helpers are written as one
// literal: text between apostrophes with every apostrophe doubled, numbers with
// "." as the decimal point, date-times as "yyyy-mm-dd hh:nn:ss" (the form the
// database stores). A bracketed name has every "]" doubled.
#pragma once

#include "Classes.h"
#include "DB.h"
#include "System.h"
#include "Variants.h"

#include <QStringList>
#include <functional>
#include <vector>

class TCustomDBGrid;

// ---- Sources the toolbox does not know by class ------------------------------

// One entry of a field list (GetFieldList).
struct TvFieldListEntry {
  TField* Field = nullptr;  // the entry's field; none for a column bound to no field
  String Name;              // the text written without the caption or index flags
  String Caption;           // the text written with the caption flag (1)
  bool Visible = true;      // consulted with the visible-only flag (4)
  bool FieldTests = true;   // the data and type flags (128, 64, 8, 16, 32) apply
};

// A component that stands for a dataset or lists fields without being a data
// grid, a data source or a dataset (the record view, the typed string grid)
// implements this; GetDataSetOf, GetFieldList and DuplicateRecord ask it.
class IvDBToolSource {
public:
  virtual ~IvDBToolSource() = default;
  // The dataset behind the component; nullptr when there is none.
  virtual TDataSet* DBToolDataSet() const = 0;
  // The entries of the component's field list, in order.
  virtual void DBToolFieldEntries(std::vector<TvFieldListEntry>& Entries) const = 0;
};

// ---- Field and dataset classification -----------------------------------------

// The dataset behind a data grid or a record view (through its data source), the
// dataset of a data source, or the dataset itself; nullptr for anything else.
TDataSet* GetDataSetOf(TComponent* AComponent);
// The component's dataset exists and is editing or inserting.
bool IsDataSetEditing(TComponent* AComponent);

bool IsDataField(TField* Field);        // not calculated, not lookup
bool IsFilterableField(TField* Field);  // a simple type a filter can compare
bool IsQuotedField(TField* Field);      // literals of its type need quotes
// A memo or wide memo, or a blob whose blob type is a memo type (a plain blob
// too when the configuration's BlobField_ftBlobAsMemo is on).
bool IsMemoField(TField* Field);
// A graphic field, or a blob that is no memo and holds a graphic type or a
// picture header.
bool IsGraphicField(TField* Field);
bool IsDateTimeField(TField* Field);  // date, time and date-time fields
bool IsDateField(TField* Field);      // a date-time field that is no time field
bool IsTimeField(TField* Field);

// The text of a number cell that must fit (Fits): the text itself when it fits;
// a number in the general form (General) with fewer significant digits, its
// magnitude kept; else "#" marks filling what fits, as spreadsheets show a number
// too wide for its column. A number is never cut.
String FitNumberText(const String& Text, double Value, bool General, const std::function<bool(const String&)>& Fits);
// True when numbers of F show in the general form (no display format, no currency).
bool ShowsGeneralNumber(TField* F);

// The display text of a boolean field for Value: its display values split at the
// first ";" ("True" and "False" when they are empty); empty for other fields.
String GetBooleanText(TField* Field, bool Value);
// Text equals the field's True text, letter case ignored.
bool IsBooleanTrueText(TField* Field, const String& Text);

// Dataset kinds with their own filter operators (this system creates neither).
bool IsClientDataSet(TDataSet* DataSet);
bool IsAdsDataSet(TDataSet* DataSet);

// ---- The WHERE line of an SQL text (one clause per line) --------------------------

// The last line whose trimmed text begins with Keyword (letter case ignored),
// untrimmed; empty when there is none.
String FindSQLLine(TStrings* SQL, const String& Keyword);
// The WHERE line without its "WHERE " word.
String GetSQLWhere(TStrings* SQL);
// The word after the first "FROM " of the text; empty when there is none.
String GetSQLTableName(TStrings* SQL);
// Replaces every line whose trimmed text begins with Keyword by NewLine; true
// when at least one was replaced.
bool ReplaceSQLLine(TStrings* SQL, const String& Keyword, const String& NewLine);

// Makes the WHERE line "WHERE (" + Condition + ")"; false (SQL unchanged) when
// the text has no WHERE line.
bool SetSQLWhere(TStrings* SQL, const String& Condition);
// The condition FormatCondValue makes of FormatCondition and Value.
bool SetSQLWhere(TStrings* SQL, const String& FormatCondition, const Variant& Value);
// The field equals its current value (FieldEqualsCondition).
bool SetSQLWhere(TStrings* SQL, TField* Field);
// The field equals Value (FieldValueCondition).
bool SetSQLWhere(TStrings* SQL, TField* Field, const Variant& Value);
// Joins the present WHERE condition and Condition by OR, respectively AND.
bool AddSQLWhereOR(TStrings* SQL, const String& Condition);
bool AddSQLWhereAND(TStrings* SQL, const String& Condition);

// FormatCondition formatted with Value: as an integer when it holds "%d", else
// as one literal (text inside '%s' has its apostrophes doubled; a text standing
// for itself that is no number is written as a quoted literal).
String FormatCondValue(const String& FormatCondition, const Variant& Value);
// FieldValueCondition with the field's value (a boolean as the configuration's
// SQL true or false value).
String FieldEqualsCondition(TField* Field);
// FieldName=literal: "null" for a null value, quoted for a quoted field type, "0"
// for an empty unquoted value.
String FieldValueCondition(TField* Field, const Variant& Value);
// The non-empty conditions joined by " Op ", each enclosed in parentheses unless
// it is one parenthesized term already.
String JoinConditions(const String& Op, const QStringList& Conds);
String JoinConditionsOr(const QStringList& Conds);
String JoinConditionsAnd(const QStringList& Conds);

// ---- Filter expressions ------------------------------------------------------------

QChar GetWildCardChar(TDataSet* DataSet, bool ForSQL);
String GetLikeOperator(TDataSet* DataSet, bool ForSQL);
String GetIsOperator(TDataSet* DataSet);
String GetIsNotOperator(TDataSet* DataSet);
// Name in the configured quotes when it holds a blank or "_" (or a quote
// character) or is a reserved word; a quote-stop character inside is doubled.
String QuoteTableName(const String& Name);
String QuoteFieldName(const String& Name);  // also any name that is not one plain word
// "SELECT * FROM name WHERE 1=1" for a table of an import source. A plain name
// (letters, digits, "_") is quoted by QuoteTableName; any other name (a sheet's
// "Name$", a file name's dot, "-", blanks...) is bracketed as one name, or put
// in double quotes (doubled inside) when it holds "]".
String SelectCommandForTable(const String& TableName);
// The number with the user's settings and "." as the decimal point, with every
// digit the double needs to read back as itself.
String FloatToFilterText(Extended Value);
// The text of the field's value for BuildFieldFilter, for every field kind: the
// text a filter built of it reads back as the value itself. Numbers in the
// user's locale with every digit they hold (not in the field's format);
// booleans as the configured BooleanString; dates by DateToFilterText, with
// the time of a date-time (to the second, with its milliseconds, or with as
// many decimals as it takes when it lies between them); empty for null.
// Bytes the field reads as another kind (HoldsOtherKindBytes), which no filter
// text names, are refused with an EDatabaseError naming them.
String FieldValueFilterText(TField* Field);
// The condition that keeps exactly the records whose Field holds the value
// Text writes (FieldValueFilterText of a value of that kind; null when
// IsNull), on every dataset and under every filter option: (Name = 'abc'),
// and a text ending in "*", which "=" matches as a prefix on a dataset that
// compares partially, as ((Name >= 'ab*') AND (Name <= 'ab*')). Empty when
// the field cannot be filtered.
String FieldValueFilter(TField* Field, const String& Text, bool IsNull);
// The date of Value's own day (its time never rounds it into the next) in the
// configured filter date format, else the short date format.
String DateToFilterText(TDateTime Value);
// "(" Name " " Op " " Quote Value Quote ")".
String BuildCondition(const String& Name, const String& Op, const String& Value, const String& Quote);
// "(" Name ">=" low ") AND (" Name "<=" high ")", both values between Quote.
String BuildBetweenCondition(const String& Name, const String& Low, const String& High, const String& Quote);
// The filter condition of one field of an active dataset; empty when the field
// cannot be filtered.
String BuildFieldFilter(TField* Field, const String& Value, bool IsNull, bool IsNotNull, const String& Operator);
String BuildFieldFilterBasic(TField* Field, const String& Value, bool IsNull, const String& Operator);
// Sets the dataset's filter (an empty text switches filtering off), keeping the
// current record when it stays in view. A rejected expression is reported with
// the exception dialog when ShowError; the result is then false.
bool ApplyDataSetFilter(TDataSet* DataSet, const String& Filter, bool ShowError = true);
// The same with the filter options set together with the text. A text the
// dataset rejects is reported once and leaves Filter, Filtered, FilterOptions
// and the current record as they were.
bool ApplyDataSetFilter(TDataSet* DataSet, const String& Filter, TFilterOptions Options, bool ShowError);
// Puts back a filter state saved before (Filter, Filtered, FilterOptions), also
// one whose text the dataset would not accept now (it then stays unfiltered).
void RestoreDataSetFilter(TDataSet* DataSet, const String& Filter, bool Filtered, TFilterOptions Options);
bool ClearDataSetFilter(TComponent* AComponent);
// Filters the field's dataset by the field's current value. Combine: 0 replaces
// the filter, 1 joins it by AND, 2 by OR.
bool FilterByFieldValue(TField* Field, Byte Combine);
bool FilterByGridSelectedField(TCustomDBGrid* Grid, Byte Combine);

// ---- Field lists ----------------------------------------------------------------------

// Flags of GetFieldList.
constexpr Byte flfCaptions = 1;
constexpr Byte flfIndexes = 2;
constexpr Byte flfOnlyVisible = 4;
constexpr Byte flfFilterable = 8;
constexpr Byte flfMemo = 16;
constexpr Byte flfGraphic = 32;
constexpr Byte flfAllTypes = 64;
constexpr Byte flfOnlyData = 128;

// Clears List and fills it with the columns or fields of a data grid, a dataset,
// or an IvDBToolSource; returns the number of lines.
int GetFieldList(TObject* Source, TStrings* List, Byte Flags);
Byte MakeFieldListFlags(bool Captions, bool OnlyVisible, bool Filterable, bool Memo, bool Graphic, bool AllTypes,
                        bool OnlyData);

// Shows "Selected %d records." with the record count of the component's dataset;
// false (nothing shown) without a dataset.
bool ShowSelectedCount(TComponent* AComponent);

// ---- Walking and locating --------------------------------------------------------------

// Makes current a record whose field matches Value (text: equal, letter case
// ignored unless CaseSensitive); true when one was found.
bool LocateFieldValue(TField* Field, const Variant& Value, bool CaseSensitive);

// Called once per record; RecIndex counts from 1; setting Abort stops the walk.
using TScanCallBack = std::function<void(TDataSet* DataSet, int RecIndex, bool& Abort)>;
// Walks an active dataset from its first record; false when the callback aborted.
bool ScanDataSet(TDataSet* DataSet, bool DisableControls, bool SuppressScrollEvents, const TScanCallBack& CallBack,
                 bool GoBack);

// The callback object of FillListFromDataSet.
class TScanObj : public TObject {
public:
  TStrings* L = nullptr;          // not owned
  TField* CaptionFld = nullptr;   // its text becomes each line
  TField* IdFld = nullptr;        // optional: its integer value becomes the line's object
  // Appends CaptionFld's text, with IdFld's value (-1 without it) as the object.
  void ScanCallBack(TDataSet* DataSet, int RecIndex, bool& Abort);
};

// The integer stored as a list line's object by FillListFromDataSet.
inline int ListObjectToInt(TObject* Object) { return int(reinterpret_cast<NativeInt>(Object)); }

// Clears List and adds CaptionField's text of every record of its dataset, the
// position kept; returns the line count.
int FillListFromDataSet(TField* CaptionField, TField* IdField, TStrings* List);

// ---- Records and grids ------------------------------------------------------------------

// Inserts a copy of the current record of the component's dataset after it (at
// the end: appended); the fields whose Tag shares a bit with TagMask (every
// field for -1) take the copied values. SuppressAfterInsert calls the after-insert handler once, after
// the values were copied. True when a record was inserted.
bool DuplicateRecord(TComponent* AComponent, int TagMask, bool SuppressAfterInsert);
// Selects the grid's first visible column, then inserts or appends a record.
void GridInsertRecord(TCustomDBGrid* Grid, bool Insert);
// Copies colour, font, title font, data source and columns from Source to Dest.
void CopyDBGridLook(TCustomDBGrid* Source, TCustomDBGrid* Dest);

// ---- Texts -------------------------------------------------------------------------------

// Template with every StartTag + tag + EndTag replaced by the tag's value in the
// dataset's current record; empty for an absent or closed dataset. Inserted
// values are not expanded again.
String ExpandFieldTags(const String& Template, TDataSet* DataSet, const String& StartTag, const String& EndTag,
                       const String& NullText, bool MarkMissing);
// The hint of a grid's type-ahead search. Mode 0 plain, 1 ">>" after, 2 "<<" before.
String BuildSearchHint(const String& SearchText, const String& KeyChar, Byte Mode, bool Found, bool ShowFilterHints,
                       bool Filtered);

// Datasets, fields, data sources and data links.
//
// TDataSet keeps a client-side copy of its rows (as an ADO client cursor does):
// rows are compact arrays of Variants, one per data field, named by a stable row
// id; an ordered view over them gives sorting and filtering; bookmarks name row
// ids, so they survive sorting and filtering and turn invalid when the row is
// deleted. A subclass supplies the rows and stores the changes through the
// Internal* hooks (TMemDataSet keeps them only in memory; the ADO query reads
// and writes a database).
#pragma once

#include "Classes.h"
#include "Sets.h"
#include "SysExcept.h"
#include "System.h"
#include "Variants.h"

#include <QByteArray>
#include <QStringList>
#include <memory>
#include <vector>

class TDataSet;
class TField;
class TFields;
class TFieldDef;
class TFieldDefs;
class TDataSource;
class TDataLink;
class TFilterExpr;

// ---- Types -----------------------------------------------------------------

enum TFieldType {
  ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency,
  ftBCD, ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo,
  ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar,
  ftWideString, ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob,
  ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd, ftFixedWideChar,
  ftWideMemo, ftOraTimeStamp, ftOraInterval, ftLongWord, ftShortint, ftByte, ftExtended,
  ftConnection, ftParams, ftStream, ftTimeStampOffset, ftObject, ftSingle
};

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

enum TDataSetState {
  dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue,
  dsOldValue, dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};

enum TDataEvent {
  deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange,
  deUpdateRecord, deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange,
  deFocusControl, deParentScroll, deConnectChange, deReconcileError, deDisabledStateChange
};

enum TDataAction { daFail, daAbort, daRetry };

enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;

enum TFilterOption { foCaseInsensitive, foNoPartialCompare };
using TFilterOptions = TSet<TFilterOption>;

enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
using TDataSetErrorEvent =
    std::function<void(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action)>;
using TFilterRecordEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;
using TFieldNotifyEvent = std::function<void(TField* Sender)>;
using TFieldGetTextEvent = std::function<void(TField* Sender, String& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const String& Text)>;
using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

// Raises EDatabaseError with Msg; with a component, its name leads the message.
[[noreturn]] void DatabaseError(const String& Msg, TComponent* Component = nullptr);

// Names a row of a dataset. Empty when default-constructed or freed. A bookmark
// stays valid while its row exists, however the dataset is sorted or filtered.
class TBookmark {
public:
  TBookmark() = default;
  bool IsEmpty() const { return FRow < 0; }
  explicit operator bool() const { return FRow >= 0; }
  bool operator==(const TBookmark& O) const { return FRow == O.FRow && FSerial == O.FSerial; }
  bool operator!=(const TBookmark& O) const { return !(*this == O); }
  // A fixed order of the rows bookmarks name, independent of any sort or
  // filter (for keeping sets of bookmarks).
  bool operator<(const TBookmark& O) const { return FSerial != O.FSerial ? FSerial < O.FSerial : FRow < O.FRow; }

private:
  friend class TDataSet;
  TBookmark(int Row, unsigned Serial) : FRow(Row), FSerial(Serial) {}
  int FRow = -1;
  unsigned FSerial = 0;  // the dataset's open serial
};
using TBookmarkStr = TBookmark;

// ---- Field definitions -------------------------------------------------------

class TFieldDef : public TPersistent {
public:
  TFieldDef(TFieldDefs* Owner, const String& Name, TFieldType DataType, int Size, bool Required);

  const String& Name() const { return FName; }
  void SetName(const String& V) { FName = V; }
  const String& DisplayName() const { return FName; }
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType V) { FDataType = V; }
  int Size() const { return FSize; }
  void SetSize(int V) { FSize = V; }
  bool Required() const { return FRequired; }
  void SetRequired(bool V) { FRequired = V; }
  int Precision() const { return FPrecision; }
  void SetPrecision(int V) { FPrecision = V; }
  bool ReadOnlyAttr() const { return FReadOnly; }
  void SetReadOnlyAttr(bool V) { FReadOnly = V; }
  // The characters a text column's declaration lets it hold (TEXT(50): 50);
  // 0 when it declares none, and then its texts are held whole whatever
  // Size says of their width. TFieldDefs::Add takes the size it is given.
  int TextLimit() const { return FTextLimit; }
  void SetTextLimit(int V) { FTextLimit = V; }
  // 1-based position in the field definitions (the column of the row).
  int FieldNo() const;
  int Index() const;
  // Creates a dynamic field of the matching class for this definition.
  TField* CreateField(TComponent* Owner, TDataSet* DataSet);

private:
  TFieldDefs* FOwner;
  String FName;
  TFieldType FDataType;
  int FSize;
  bool FRequired;
  bool FReadOnly = false;
  int FPrecision = 0;
  int FTextLimit = 0;
};

// The columns of the dataset's rows: one definition per data column.
class TFieldDefs : public TPersistent {
public:
  explicit TFieldDefs(TDataSet* DataSet) : FDataSet(DataSet) {}
  ~TFieldDefs() override;

  int Count() const { return int(FItems.size()); }
  TFieldDef* Items(int Index) const;
  TFieldDef* operator[](int Index) const { return Items(Index); }
  TFieldDef* AddFieldDef();
  TFieldDef* Add(const String& Name, TFieldType DataType, int Size = 0, bool Required = false);
  void Clear();
  // Index of the definition named Name (letter case ignored); -1 when none.
  int IndexOf(const String& Name) const;
  TFieldDef* Find(const String& Name) const;  // raises when missing
  bool Updated() const { return FUpdated; }
  void SetUpdated(bool V) { FUpdated = V; }
  void Update();
  TDataSet* DataSet() const { return FDataSet; }

private:
  TDataSet* FDataSet;
  std::vector<TFieldDef*> FItems;
  bool FUpdated = false;
};

// ---- Fields ------------------------------------------------------------------

enum TAutoRefreshFlag { arNone, arAutoInc, arDefault };

// The ways a number or a date is written in a text. Any: as a field reads what
// is typed into it (numbers as the user's locale writes them or as the field's
// display or edit format shows them, "12.50 kg" under "0.00 'kg'"; dates in the
// locale, the field's display format or the ISO form). Format: in the date
// field's display format ("20200105" for "yyyymmdd"). Locale: as the user's
// locale writes it, the program's own forms ("1.500,25", "1,5E3", "05.01.2020").
// C: the C notation of machine-written files ("1500.25", "1.5E3",
// "2020-01-05 13:45"), no grouping, no currency.
enum class TTextNotation { Any, Format, Locale, C };

// Whether Text writes a value of Field's kind in Notation: a number of any size
// and scale for a number or currency field, a date-time within 0001..9999 for a
// date-time field. False for other fields.
bool FieldReadsText(const TField* Field, const String& Text, TTextNotation Notation);
// Refuses Text as a value of the date-time field Field, naming both.
[[noreturn]] void DateTimeTextError(const TField* Field, const String& Text);
// Reads a number as a number field reads Text: in the C notation for C, else
// as the user's locale writes numbers and amounts.
bool TryTextToNumber(const String& Text, TTextNotation Notation, Extended& X);

// Reads a stored word for yes or no, the same for every user, letter case
// ignored: "1", "-1", "true", "t", "y", "yes", "a", "ano" and "0", "false",
// "f", "n", "no", "ne". False for any other text.
bool TryStoredYesNoText(const String& Text, bool& Value);
// Reads a word for yes or no that the user types or imports: those of
// TryStoredYesNoText, and the user's locale's own (its yes and no as the C
// library names them, "ja" and "nein" under de_DE; its spreadsheets' true and
// false, "wahr" and "falsch"). False for any other text.
bool TryYesNoText(const String& Text, bool& Value);

class TField : public TComponent {
public:
  explicit TField(TComponent* AOwner);
  ~TField() override;

  TDataSet* DataSet() const { return FDataSet; }
  // Attaches the field to a dataset (a persistent field): the dataset must be closed.
  void SetDataSet(TDataSet* ADataSet);
  // A field stored inside its dataset's object in a form file: that dataset.
  void SetParentComponent(TComponent* AParent);

  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& V);
  String DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
  void SetDisplayLabel(const String& V);
  String DisplayName() const { return DisplayLabel(); }
  int DisplayWidth() const;
  void SetDisplayWidth(int V);
  const String& EditMask() const { return FEditMask; }
  void SetEditMask(const String& V) { FEditMask = V; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment V);
  bool Visible() const { return FVisible; }
  void SetVisible(bool V);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool V);
  bool Required() const { return FRequired; }
  void SetRequired(bool V) { FRequired = V; }
  int Size() const { return FSize; }
  void SetSize(int V);
  // The most characters a text of this field may have: its column's declared
  // size; 0 for no limit (a column that declares no size holds its texts
  // whole; a field not of text holds no text to limit). The one rule for
  // every writer that limits a text (the import, the grid's cell editor).
  virtual int TextLimit() const { return 0; }
  // Position among the dataset's fields (0-based).
  int Index() const;
  void SetIndex(int V);
  // 1-based column of the data field in the rows; 0 for calculated and lookup fields.
  int FieldNo() const { return FFieldNo; }
  TFieldType DataType() const { return FDataType; }
  TFieldKind FieldKind() const { return FFieldKind; }
  void SetFieldKind(TFieldKind V);
  bool Calculated() const { return FFieldKind == fkCalculated; }
  void SetCalculated(bool V) { SetFieldKind(V ? fkCalculated : fkData); }
  bool Lookup() const { return FFieldKind == fkLookup; }
  void SetLookup(bool V) { SetFieldKind(V ? fkLookup : fkData); }
  bool IsBlob() const { return IsBlobType(FDataType); }
  static bool IsBlobType(TFieldType T);
  bool CanModify() const;
  // Whether a typed character may go into the field's text: digits and signs
  // for integers, also the decimal separator and an exponent for the other
  // numbers; anything for the other types.
  virtual bool IsValidChar(QChar InputChar) const;
  TAutoRefreshFlag AutoGenerateValue() const { return FAutoGenerateValue; }
  void SetAutoGenerateValue(TAutoRefreshFlag V) { FAutoGenerateValue = V; }

  // Lookup fields: the key fields of this dataset (names separated by ";"), the
  // dataset to look in, its key fields and the field whose value is shown.
  TDataSet* LookupDataSet() const { return FLookupDataSet; }
  void SetLookupDataSet(TDataSet* V);
  const String& KeyFields() const { return FKeyFields; }
  void SetKeyFields(const String& V) { FKeyFields = V; }
  const String& LookupKeyFields() const { return FLookupKeyFields; }
  void SetLookupKeyFields(const String& V) { FLookupKeyFields = V; }
  const String& LookupResultField() const { return FLookupResultField; }
  void SetLookupResultField(const String& V) { FLookupResultField = V; }

  // Values of the active record.
  bool IsNull() const;
  Variant Value() const { return AsVariant(); }
  void SetValue(const Variant& V) { SetAsVariant(V); }
  virtual Variant AsVariant() const;
  virtual void SetAsVariant(const Variant& V);
  virtual String AsString() const;  // "" for null
  virtual void SetAsString(const String& V);
  virtual int AsInteger() const;  // 0 for null
  virtual void SetAsInteger(int V);
  virtual Int64 AsLargeInt() const;
  virtual void SetAsLargeInt(Int64 V);
  virtual double AsFloat() const;  // 0 for null
  virtual void SetAsFloat(double V);
  virtual Currency AsCurrency() const { return AsFloat(); }
  virtual void SetAsCurrency(Currency V) { SetAsFloat(V); }
  virtual bool AsBoolean() const;  // false for null
  virtual void SetAsBoolean(bool V);
  virtual TDateTime AsDateTime() const;  // 0 for null
  virtual void SetAsDateTime(TDateTime V);
  virtual QByteArray AsBytes() const;
  virtual void SetAsBytes(const QByteArray& V);
  // Text for editing, and text for showing (DisplayFormat applied); both go
  // through OnGetText when assigned. SetText goes through OnSetText.
  String Text() const { return GetText(false); }
  void SetText(const String& V);
  String DisplayText() const { return GetText(true); }
  void Clear() { SetAsVariant(Variant::Null()); }
  // The value Text written in Notation stands for in this field (a number field
  // reads its number, a date field its date, a text field takes Text); raises
  // the field's error naming Text when it is none. Not assigned.
  Variant TextValue(const String& Text, TTextNotation Notation) const { return Coerce(Variant(Text), Notation); }
  // Raises when the field is Required and null.
  void Validate();
  void FocusControl();
  // The value before the current edit (the stored row's value).
  Variant OldValue() const;
  Variant NewValue() const { return AsVariant(); }

  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;
  TFieldNotifyEvent OnValidate;
  TFieldNotifyEvent OnChange;

protected:
  void SetDataType(TFieldType V) { FDataType = V; }
  // The text of a non-null value; DisplayText chooses the display form.
  virtual String FormatText(const Variant& V, bool DisplayText) const;
  // The text of a non-null value for AsString (numbers without formats).
  virtual String ValueText(const Variant& V) const;
  String GetText(bool DisplayText) const;
  // Converts V to the value kind this field stores, a text read in Notation;
  // raises EDatabaseError.
  virtual Variant Coerce(const Variant& V, TTextNotation Notation = TTextNotation::Any) const;
  [[noreturn]] void ConvertError(const String& TypeName) const;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual int DefaultDisplayWidth() const { return 10; }

private:
  friend class TDataSet;
  friend class TFields;
  TDataSet* FDataSet = nullptr;
  String FFieldName;
  String FDisplayLabel;
  String FEditMask;
  int FDisplayWidth = 0;
  int FSize = 0;
  int FFieldNo = 0;
  int FCalcIndex = -1;  // slot among calculated and lookup fields
  TFieldType FDataType = ftUnknown;
  TFieldKind FFieldKind = fkData;
  TAlignment FAlignment = taLeftJustify;
  TAutoRefreshFlag FAutoGenerateValue = arNone;
  bool FVisible = true;
  bool FReadOnly = false;
  bool FRequired = false;
  bool FDynamic = false;  // made at open from the field definitions
  TDataSet* FLookupDataSet = nullptr;
  String FKeyFields;
  String FLookupKeyFields;
  String FLookupResultField;
};

class TStringField : public TField {
public:
  explicit TStringField(TComponent* AOwner);
  bool FixedChar() const { return FFixedChar; }
  void SetFixedChar(bool V) { FFixedChar = V; }
  // Size, unless the field was made from a definition, whose TextLimit it
  // takes (SetTextLimit).
  int TextLimit() const override { return FTextLimit >= 0 ? FTextLimit : Size(); }
  void SetTextLimit(int V) { FTextLimit = V; }

protected:
  Variant Coerce(const Variant& V, TTextNotation Notation) const override;
  int DefaultDisplayWidth() const override { return Size() > 0 ? Size() : 20; }

private:
  bool FFixedChar = false;
  int FTextLimit = -1;  // -1: Size
};

class TWideStringField : public TStringField {
public:
  explicit TWideStringField(TComponent* AOwner);
};

// Base of the number fields: DisplayFormat and EditFormat in FormatFloat syntax.
class TNumericField : public TField {
public:
  explicit TNumericField(TComponent* AOwner);
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& V);
  const String& EditFormat() const { return FEditFormat; }
  void SetEditFormat(const String& V) { FEditFormat = V; }

protected:
  String FormatText(const Variant& V, bool DisplayText) const override;
  String ValueText(const Variant& V) const override;

private:
  String FDisplayFormat;
  String FEditFormat;
};

class TIntegerField : public TNumericField {
public:
  explicit TIntegerField(TComponent* AOwner);

protected:
  Variant Coerce(const Variant& V, TTextNotation Notation) const override;
  int DefaultDisplayWidth() const override { return 11; }
};

class TSmallintField : public TIntegerField {
public:
  explicit TSmallintField(TComponent* AOwner);

protected:
  Variant Coerce(const Variant& V, TTextNotation Notation) const override;
  int DefaultDisplayWidth() const override { return 6; }
};

class TWordField : public TIntegerField {
public:
  explicit TWordField(TComponent* AOwner);

protected:
  Variant Coerce(const Variant& V, TTextNotation Notation) const override;
};

class TAutoIncField : public TIntegerField {
public:
  explicit TAutoIncField(TComponent* AOwner);
};

class TLargeintField : public TNumericField {
public:
  explicit TLargeintField(TComponent* AOwner);

protected:
  Variant Coerce(const Variant& V, TTextNotation Notation) const override;
  int DefaultDisplayWidth() const override { return 15; }
};

class TFloatField : public TNumericField {
public:
  explicit TFloatField(TComponent* AOwner);
  // Shown with the currency format when no DisplayFormat is set.
  bool Currency() const { return FCurrency; }
  void SetCurrency(bool V);
  int Precision() const { return FPrecision; }
  void SetPrecision(int V) { FPrecision = V; }

protected:
  Variant Coerce(const Variant& V, TTextNotation Notation) const override;
  String FormatText(const Variant& V, bool DisplayText) const override;

private:
  bool FCurrency = false;
  int FPrecision = 15;
};

// Its values keep four exact decimals (as the currency type) and are shown from
// them, every digit, never cut to the float's precision.
class TCurrencyField : public TFloatField {
public:
  explicit TCurrencyField(TComponent* AOwner);
};

class TBCDField : public TNumericField {
public:
  explicit TBCDField(TComponent* AOwner);
  int Precision() const { return FPrecision; }
  void SetPrecision(int V) { FPrecision = V; }
  bool Currency() const { return FCurrency; }
  void SetCurrency(bool V) { FCurrency = V; }
  // The decimals its values keep: Size, at least the currency's four, at most 18.
  int DecimalPlaces() const;

protected:
  Variant Coerce(const Variant& V, TTextNotation Notation) const override;
  String FormatText(const Variant& V, bool DisplayText) const override;

private:
  int FPrecision = 18;
  bool FCurrency = false;
};

// Whether F keeps its values as exact currency amounts (a count of 1/10000): a
// currency field, or a BCD field of four decimals.
bool HoldsCurrencyUnits(const TField* F);

// Whether V, a value of F's column, is of another kind than F's own: a text or
// bytes that a number field or a date-time field holds (the engine keeps any
// value in any column), or a number that a date-time field holds and no
// date-time can be (a count of days beyond the years 1 to 9999). Every reader
// gives such a value as its text (OtherKindText), never read as a number or a
// date, or refuses naming it.
bool HoldsOtherKind(const TField* F, const Variant& V);
// Whether V, a value of F's column, is bytes that F reads as a value of
// another kind: bytes a number, a date-time, a text or a memo field holds. No
// filter text names them, and the engine finds them equal to no number, date or
// text (x'3132' is neither 12 nor '12'). A blob field holds bytes as its own.
bool HoldsOtherKindBytes(const TField* F, const Variant& V);
// The exact text of a value of another kind: a text itself, bytes as UTF-8, a
// whole number with every digit, a real in the shortest digits that read back
// to it ("1E+300").
String OtherKindText(const Variant& V);

class TBooleanField : public TField {
public:
  explicit TBooleanField(TComponent* AOwner);
  // "TrueText;FalseText"; empty gives "True" and "False".
  const String& DisplayValues() const { return FDisplayValues; }
  void SetDisplayValues(const String& V);

protected:
  Variant Coerce(const Variant& V, TTextNotation Notation) const override;
  String FormatText(const Variant& V, bool DisplayText) const override;
  int DefaultDisplayWidth() const override;

private:
  String FDisplayValues;
  String FTrueText = QStringLiteral("True");
  String FFalseText = QStringLiteral("False");
};

class TDateTimeField : public TField {
public:
  explicit TDateTimeField(TComponent* AOwner);
  // FormatDateTime syntax; empty shows the short date and long time.
  const String& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const String& V);

protected:
  Variant Coerce(const Variant& V, TTextNotation Notation) const override;
  String FormatText(const Variant& V, bool DisplayText) const override;
  int DefaultDisplayWidth() const override { return 18; }

private:
  String FDisplayFormat;
};

class TDateField : public TDateTimeField {
public:
  explicit TDateField(TComponent* AOwner);
};

class TTimeField : public TDateTimeField {
public:
  explicit TTimeField(TComponent* AOwner);
};

// Blob fields hold their value as bytes (text kinds as text).
class TBlobField : public TField {
public:
  explicit TBlobField(TComponent* AOwner);
  TFieldType BlobType() const { return DataType(); }
  void SetBlobType(TFieldType V) { SetDataType(V); }
  // The size of the value in bytes.
  int BlobSize() const;
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName) const;
  void LoadFromStream(TStream* Stream);
  void SaveToStream(TStream* Stream) const;

protected:
  Variant Coerce(const Variant& V, TTextNotation Notation) const override;
  String FormatText(const Variant& V, bool DisplayText) const override;
};

class TMemoField : public TBlobField {
public:
  explicit TMemoField(TComponent* AOwner);

protected:
  Variant Coerce(const Variant& V, TTextNotation Notation) const override;
  String FormatText(const Variant& V, bool DisplayText) const override;
};

class TWideMemoField : public TMemoField {
public:
  explicit TWideMemoField(TComponent* AOwner);
};

class TGraphicField : public TBlobField {
public:
  explicit TGraphicField(TComponent* AOwner);
};

// The fields of a dataset, in display order.
class TFields : public TObject {
public:
  explicit TFields(TDataSet* DataSet) : FDataSet(DataSet) {}
  int Count() const { return int(FList.size()); }
  TField* Fields(int Index) const;
  TField* operator[](int Index) const { return Fields(Index); }
  TField* FindField(const String& Name) const;  // letter case ignored
  TField* FieldByName(const String& Name) const;  // raises when missing
  TField* FieldByNumber(int FieldNo) const;
  int IndexOf(const TField* Field) const;
  TDataSet* DataSet() const { return FDataSet; }
  auto begin() const { return FList.begin(); }
  auto end() const { return FList.end(); }

private:
  friend class TDataSet;
  friend class TField;
  void Add(TField* F);
  void Remove(TField* F);
  void SetFieldIndex(TField* F, int Index);
  TDataSet* FDataSet;
  std::vector<TField*> FList;
};

// ---- Data set --------------------------------------------------------------------

class TDataSet : public TComponent {
public:
  explicit TDataSet(TComponent* AOwner);
  ~TDataSet() override;

  // Opening and closing.
  bool Active() const { return FState != dsInactive; }
  void SetActive(bool V);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const { return FState; }
  bool IsEmpty() const;
  virtual bool CanModify() { return GetCanModify(); }

  // Fields.
  TFieldDefs* FieldDefs() const { return FFieldDefs.get(); }
  TFields* Fields() const { return FFields.get(); }
  int FieldCount() const { return FFields->Count(); }
  TField* FindField(const String& Name) const { return FFields->FindField(Name); }
  TField* FieldByName(const String& Name) const { return FFields->FieldByName(Name); }
  // True when the fields were made from the field definitions at open.
  bool DefaultFields() const { return FDefaultFields; }
  QStringList GetFieldNames() const;
  void GetFieldNames(TStrings* List) const;
  // A stream over a blob field's value of the current row: bmRead gives a copy
  // of the bytes; with bmWrite or bmReadWrite (the dataset editing) the bytes in
  // the stream become the field's value when the stream is freed.
  TStream* CreateBlobStream(TField* Field, TBlobStreamMode Mode);
  // Values of the fields named in Names (";" between names): one value, or an
  // array (VarArrayOf) for several names.
  Variant FieldValues(const String& Names) const;
  void SetFieldValues(const String& Names, const Variant& V);
  void ClearFields();
  // Bytes of one row's data.
  int RecordSize() const;

  // Navigation.
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  int MoveBy(int Distance);
  bool Bof() const { return FBof; }
  bool Eof() const { return FEof; }
  // 1-based position of the current row in the view; 0 when there is none.
  int RecNo() const;
  void SetRecNo(int V);
  // Rows in the view (after the filter).
  int RecordCount() const;
  bool IsSequenced() const { return true; }

  // Editing.
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  void CheckBrowseMode();
  void UpdateRecord();
  bool Modified() const { return FModified; }
  void Refresh();
  void Resync();
  void AppendRecord(const std::vector<Variant>& Values);
  void InsertRecord(const std::vector<Variant>& Values);

  // Bookmarks.
  TBookmark GetBookmark() const;
  void GotoBookmark(const TBookmark& B);
  bool BookmarkValid(const TBookmark& B) const;
  // True while the row B names exists, shown or hidden by a filter.
  bool BookmarkRowExists(const TBookmark& B) const { return BookmarkRowValues(B) != nullptr; }
  // <0, 0, >0 by the rows' positions in the view; empty bookmarks first.
  int CompareBookmarks(const TBookmark& A, const TBookmark& B) const;
  void FreeBookmark(TBookmark& B) const { B = TBookmark(); }
  TBookmark Bookmark() const { return GetBookmark(); }
  void SetBookmark(const TBookmark& B) { GotoBookmark(B); }

  // Data controls.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }

  // Searching. KeyFields holds names separated by ";", KeyValues one value or an
  // array of values (VarArrayOf). Both honour the active filter.
  bool Locate(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options = {});
  // The value(s) of ResultFields in the first row matching the keys; Null when none.
  // The cursor does not move.
  Variant Lookup(const String& KeyFields, const Variant& KeyValues, const String& ResultFields);

  // Filtering.
  const String& Filter() const { return FFilterText; }
  void SetFilter(const String& V);
  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool V);
  TFilterOptions FilterOptions() const { return FFilterOptions; }
  void SetFilterOptions(TFilterOptions V);
  // Whether Field holds numbers an outside text file wrote each as its own
  // text in the C notation ("10", "2.5"; OwnNumberText): a text the filter
  // compares with it that writes a number so is read as the file wrote it,
  // and LIKE matches its numbers as the file wrote them.
  virtual bool FieldHoldsWrittenNumbers(const TField* Field) const { return false; }

  // Raises EDatabaseError "<Name>: Dataset not in edit or insert mode" etc.
  void CheckActive() const;
  void CheckInactive() const;
  TDataSource* DataSources(int Index) const { return FDataSources[Index]; }
  int DataSourceCount() const { return int(FDataSources.size()); }
  // Sends a data event to every linked data source (unless controls are disabled).
  void DataEvent(TDataEvent Event, NativeInt Info = 0);

  // Events.
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
  TDataSetNotifyEvent OnNewRecord, OnCalcFields;
  TFilterRecordEvent OnFilterRecord;
  TDataSetErrorEvent OnPostError, OnEditError, OnDeleteError;

protected:
  // ---- Steps a subclass may extend (call the inherited step) ----
  virtual void DoBeforeOpen() { if (BeforeOpen) BeforeOpen(this); }
  virtual void DoAfterOpen() { if (AfterOpen) AfterOpen(this); }
  virtual void DoBeforeClose() { if (BeforeClose) BeforeClose(this); }
  virtual void DoAfterClose() { if (AfterClose) AfterClose(this); }
  virtual void DoBeforeInsert() { if (BeforeInsert) BeforeInsert(this); }
  virtual void DoAfterInsert() { if (AfterInsert) AfterInsert(this); }
  virtual void DoBeforeEdit() { if (BeforeEdit) BeforeEdit(this); }
  virtual void DoAfterEdit() { if (AfterEdit) AfterEdit(this); }
  virtual void DoBeforePost() { if (BeforePost) BeforePost(this); }
  virtual void DoAfterPost() { if (AfterPost) AfterPost(this); }
  virtual void DoBeforeCancel() { if (BeforeCancel) BeforeCancel(this); }
  virtual void DoAfterCancel() { if (AfterCancel) AfterCancel(this); }
  virtual void DoBeforeDelete() { if (BeforeDelete) BeforeDelete(this); }
  virtual void DoAfterDelete() { if (AfterDelete) AfterDelete(this); }
  virtual void DoBeforeScroll() { if (BeforeScroll) BeforeScroll(this); }
  virtual void DoAfterScroll() { if (AfterScroll) AfterScroll(this); }
  virtual void DoBeforeRefresh() { if (BeforeRefresh) BeforeRefresh(this); }
  virtual void DoAfterRefresh() { if (AfterRefresh) AfterRefresh(this); }
  virtual void DoOnNewRecord() { if (OnNewRecord) OnNewRecord(this); }
  virtual void DoOnCalcFields() { if (OnCalcFields) OnCalcFields(this); }
  virtual bool GetCanModify() { return true; }
  // Whether a text constant ending in * compared with = or <> in the filter
  // matches by prefix: by default unless foNoPartialCompare is set. A dataset
  // standing in for a provider without that rule (ADO) answers false.
  virtual bool FilterPartialCompare() const { return !FFilterOptions.Contains(foNoPartialCompare); }

  // ---- Row source hooks a subclass implements ----
  // Fills FieldDefs(): called at every open (the definitions are marked not
  // Updated at close); a source whose columns may change clears and refills them.
  virtual void InternalInitFieldDefs() {}
  // Loads the rows: calls AddLoadedRow once per row, in the rows' natural order.
  virtual void InternalOpenRows() {}
  // Called after the rows were dropped at close or before a refetch.
  virtual void InternalCloseRows() {}
  // Stores a posted row. Values holds one value per field definition, in their
  // order; OldValues is the stored row before the edit (nullptr when inserting).
  // The hook may change Values (an autoincrement value read back) and raises
  // EDatabaseError to refuse the row (the error events then decide).
  virtual void InternalPostRow(bool Inserting, Variant* Values, const Variant* OldValues) {}
  // Removes a row from the store; raises EDatabaseError to refuse.
  virtual void InternalDeleteRow(const Variant* Values) {}
  // Raises EDatabaseError when the current row may not be edited.
  virtual void InternalEdit() {}
  // Called by Refresh: a subclass may refetch its rows (RefetchRows).
  virtual void InternalRefresh();

  // ---- Row store services for subclasses ----
  // Reserves room for Count more rows while loading.
  void ReserveRows(int Count);
  // Appends a loaded row; Values holds FieldDefs()->Count() values (moved from).
  void AddLoadedRow(Variant* Values);
  void AddLoadedRow(std::vector<Variant>&& Values);
  // Appends a loaded row made as the store keeps its rows (FieldDefs()->Count()
  // values), taking it over without a copy.
  void AddLoadedRow(std::unique_ptr<Variant[]> Row);
  // Removes every row (without telling the row source).
  void ClearRows();
  // Drops all rows and loads them again (InternalCloseRows, InternalOpenRows),
  // keeping fields, sort and filter; the cursor goes to the first row. Row ids
  // are given in load order again, so an old bookmark names the row that now
  // stands at the same natural position.
  void RefetchRows();
  // The client-side sort: "F1 ASC, F2 DESC" (names may be in [ ]); empty text
  // restores the natural order. Stable over the natural order; text ignores case.
  const String& Sort() const { return FSortText; }
  void SetSort(const String& V);
  // Values of the current row (data columns); nullptr when there is none.
  const Variant* CurrentRowValues() const;
  // Replaces the stored values of the current row with the row as its source
  // holds it now (Values: FieldDefs()->Count() values, moved from). The row
  // keeps its place in the view, and the controls show it at once. A read
  // changes nothing in the source: while changes are pending it is journaled
  // as a read, not as a change to give back (UndoJournal).
  void ReplaceCurrentRow(Variant* Values);
  // Stored values of the row that B names; nullptr when it is gone.
  const Variant* BookmarkRowValues(const TBookmark& B) const;
  int StoredRowCount() const { return FLiveRows; }
  // Makes every bookmark taken so far invalid (the rows were replaced).
  void InvalidateBookmarks();

  // ---- Changes the row source may still lose ----
  // The stamp under which the row source holds what is stored now only for a
  // while (a group of posts or a transaction that may yet fail to commit, or
  // be rolled back), or -1 when it holds it for good. A level of changes
  // begun inside another (a nested transaction) has a greater stamp than
  // every level begun before it. While it is not -1, every change of the
  // stored rows (a post, a delete) is journaled under it with what the row
  // held before, a row read again is journaled as read, and a read of all
  // rows (open, refetch) notes it. Asked at each change and read.
  virtual qint64 JournalStamp() const { return -1; }
  // The source kept the journaled changes for good: the journal is emptied.
  void ClearJournal();
  // The source lost the changes made under stamps from Since on (0: all):
  // the rows show what it holds again. Rows read under such a stamp, or any
  // row read again under one, are read again (keeping the current row, found
  // by KeyCols, or by all columns when empty); otherwise every row gets back
  // what it held before those changes (in time linear in the rows and the
  // changes),
  // newest change first (a row added is gone, a row deleted is back in its
  // place, a row changed holds its former values), and the older changes stay
  // journaled. An edit in progress keeps its values over the row's, so
  // posting it saves them; the edit of a row that is gone becomes the insert
  // of that row. Sorted rows take their sorted places, filtered ones are
  // filtered again, and the current row stays current (when it is gone, the
  // row after it). A read that fails raises; the rows are then incomplete.
  void UndoJournal(qint64 Since, const std::vector<int>& KeyCols);

  void Notification(TComponent* AComponent, TOperation Operation) override;

public:
  // Opens the dataset when Active was set while it was being loaded.
  void Loaded() override;

private:
  void SetFieldsAndPost(const std::vector<Variant>& Values);
  friend class TField;
  friend class TFields;
  friend class TDataSource;
  friend class TDataLink;
  friend class TFilterExpr;
  friend class TFieldDefs;

public:
  struct Impl;  // the row store (DBImpl.h)

private:

  void OpenCursor();
  void CloseCursor();
  void CreateFields();
  void DestroyDynamicFields();
  void BindFields();
  void SetState(TDataSetState V);
  void AddDataSource(TDataSource* S);
  void RemoveDataSource(TDataSource* S);
  // Field value access for the active record.
  const Variant& GetFieldValue(const TField* F) const;
  void SetFieldValue(TField* F, Variant V);
  void ComputeCalcFields(int Row) const;
  const Variant* ActiveRowValues() const;
  int ActiveRowId() const;
  void SetActiveOverride(int ViewIndex) const;
  int ViewRowId(int ViewIndex) const;
  void RebuildView(int KeepRow);
  bool PassesFilter(int Row);
  void CheckCursorAfterChange(int OldIndex);
  void ScrollTo(int NewIndex, bool ToEof, bool ToBof);
  void CheckEditing() const;
  void DoInsertAppend(bool Append);
  void FreeRow(int Row);
  // Journals a change of Row that is about to be made (Impl::Change::TKind),
  // while JournalStamp() is not -1; a removed row (NextRow: the row after it
  // in the natural order, -1 when none) then passes to the journal instead
  // of being freed.
  void JournalChange(int Kind, int Row, int NextRow = -1);
  // Drops the rows (and their journal) and loads them again from the row
  // source (InternalCloseRows, InternalOpenRows); sort and filter are applied
  // again.
  void LoadRowsAgain();
  // LoadRowsAgain, keeping the place (KeepPlaceAfterChange) and an edit in
  // progress: a row is the one read now with the same values of KeyCols (of
  // every column when empty). Bookmarks taken before are invalid.
  void LoadRowsInPlace(const std::vector<int>& KeyCols);
  // After the rows changed under a view of OldCount rows whose row OldCur was
  // current: the current row is the one that Now(I) finds for the row that
  // stood at I (its row id now, or -1 when it is gone), else the first after
  // it (then before it) still shown; a row being inserted, or the edit of a row gone (EditGone)
  // that becomes its insert, keeps its place before the row that followed it.
  void KeepPlaceAfterChange(int OldCount, int OldCur, bool EditGone, const std::function<int(int)>& Now);
  int FindViewIndex(int Row) const;
  bool RowMatches(int Row, const std::vector<TField*>& Fields, const std::vector<Variant>& Keys,
                  TLocateOptions Options) const;
  int FindRow(const std::vector<TField*>& Fields, const std::vector<Variant>& Keys,
              TLocateOptions Options);
  std::vector<TField*> FieldList(const String& Names) const;
  void ParseFilter();
  TFilterOptions EffectiveFilterOptions() const;
  void ApplySort(const String& V);

  std::unique_ptr<TFieldDefs> FFieldDefs;
  std::unique_ptr<TFields> FFields;
  std::vector<TDataSource*> FDataSources;
  std::unique_ptr<Impl> FImpl;
  TDataSetState FState = dsInactive;
  bool FBof = true;
  bool FEof = true;
  bool FModified = false;
  bool FDefaultFields = false;
  bool FFiltered = false;
  bool FStreamedActive = false;
  int FDisableCount = 0;
  TDataSetState FDisableState = dsInactive;
  int FLiveRows = 0;
  String FFilterText;
  TFilterOptions FFilterOptions;
  String FSortText;
};

// ---- Data sources and links ------------------------------------------------------

class TDataSource : public TComponent {
public:
  explicit TDataSource(TComponent* AOwner);
  ~TDataSource() override;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* V);
  // The dataset's state; dsInactive without a dataset or while disabled.
  TDataSetState State() const { return FState; }
  bool AutoEdit() const { return FAutoEdit; }
  void SetAutoEdit(bool V) { FAutoEdit = V; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool V);
  // Puts the dataset in edit mode when AutoEdit and it is browsing.
  void Edit();
  bool IsLinkedTo(TDataSet* ADataSet) const;
  int DataLinkCount() const { return int(FDataLinks.size()); }
  TDataLink* DataLinks(int Index) const { return FDataLinks[Index]; }

  TDataChangeEvent OnDataChange;
  TNotifyEvent OnStateChange;
  TNotifyEvent OnUpdateData;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent Event, NativeInt Info);
  void NotifyDataLinks(TDataEvent Event, NativeInt Info);
  void UpdateState();
  void AddDataLink(TDataLink* L);
  void RemoveDataLink(TDataLink* L);

  TDataSet* FDataSet = nullptr;
  std::vector<TDataLink*> FDataLinks;
  TDataSetState FState = dsInactive;
  bool FAutoEdit = true;
  bool FEnabled = true;
};

// What a data-aware control uses to follow a dataset through a data source: the
// link keeps its own window of BufferCount rows around the current one.
class TDataLink : public TPersistent {
public:
  TDataLink();
  ~TDataLink() override;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* V);
  TDataSet* DataSet() const;
  bool Active() const { return FActive; }
  bool Editing() const { return FEditing; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool V);
  // The current row's place in the window (0-based). Setting it makes that row
  // the one whose values the fields show, until it is set back.
  int ActiveRecord() const;
  void SetActiveRecord(int V);
  int BufferCount() const { return FBufferCount; }
  void SetBufferCount(int V);
  // Rows in the window (at most BufferCount).
  int RecordCount() const;
  bool Bof() const;
  bool Eof() const;
  bool Edit();
  void UpdateRecord();
  int MoveBy(int Distance);
  bool DataSourceFixed() const { return FDataSourceFixed; }
  void SetDataSourceFixed(bool V) { FDataSourceFixed = V; }
  // The link serves a control that shows the data (the dataset's
  // ControlsDisabled reaches it).
  bool VisualControl() const { return FVisualControl; }
  void SetVisualControl(bool V) { FVisualControl = V; }

protected:
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int Distance) { DataSetChanged(); }
  virtual void EditingChanged() {}
  virtual void FocusControl(TField** Field) {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* Field) {}
  virtual void UpdateData() {}
  virtual void DataEvent(TDataEvent Event, NativeInt Info);

private:
  friend class TDataSource;
  friend class TDataSet;
  void UpdateState();
  void SetActive(bool V);
  void SetEditing(bool V);
  // Moves the window so the current row is inside; returns how far it moved.
  int UpdateRange();
  int FirstRecordClamped() const;

  TDataSource* FDataSource = nullptr;
  int FFirstRecord = 0;  // view index of the window's first row
  int FBufferCount = 1;
  bool FActive = false;
  bool FEditing = false;
  bool FReadOnly = false;
  bool FUpdating = false;
  bool FDataSourceFixed = false;
  bool FVisualControl = false;
};

// A link to one field of the data source's dataset, for controls that show one value.
class TFieldDataLink : public TDataLink {
public:
  TFieldDataLink() = default;
  TField* Field() const { return FField; }
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& V);
  TComponent* Control() const { return FControl; }
  void SetControl(TComponent* V) { FControl = V; }
  bool CanModify() const;
  // Puts the dataset in edit mode (through the data source's AutoEdit); true when editing.
  bool Edit();
  // Marks the control's value as changed, so UpdateData hands it to the field.
  void Modified() { FModified = true; }
  // Shows the field's value again, dropping the control's change.
  void Reset();
  bool IsModified() const { return FModified; }

  TNotifyEvent OnDataChange;
  TNotifyEvent OnEditingChange;
  TNotifyEvent OnUpdateData;
  TNotifyEvent OnActiveChange;

protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void FocusControl(TField** Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

private:
  void UpdateField();
  TField* FField = nullptr;
  String FFieldName;
  TComponent* FControl = nullptr;
  bool FModified = false;
};

// ---- The filter language -----------------------------------------------------------

// A parsed filter text bound to a dataset's fields. Raises EDatabaseError that
// names the unknown field or the place of a malformed text.
class TFilterExpr {
public:
  TFilterExpr(TDataSet* DataSet, const String& Text, TFilterOptions Options);
  ~TFilterExpr();
  // True when the row passes.
  bool Evaluate(int Row) const;
  // When the filter is "Field = constant" (or "Field >= c AND Field <= c" of
  // one constant), or a chain of ANDs holding such a test: the field and the
  // value of the first one (used for the hash index: every row that passes
  // has that value).
  bool IsSimpleEquality(TField*& Field, Variant& Value) const;

  struct Node;

private:
  TDataSet* FDataSet;
  std::unique_ptr<Node> FRoot;
};

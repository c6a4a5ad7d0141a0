// Field definitions, fields and their kinds.
#include "DB.h"

#include "ADOSupport.h"
#include "DBImpl.h"
#include "Encoding.h"
#include "SourceReaders.h"

#include "SysUtils.h"
#include "SysUtilsDecimal.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <langinfo.h>

namespace {

// The settings the C notation is read with: "." before the decimals.
const TFormatSettings& CNotationSettings() {
  // Built once, on the first call, and shared by every reader of C-notation text. Each of those
  // readers then uses the same separators whatever the user's locale is.
  static const TFormatSettings FS = TFormatSettings::Invariant();
  return FS;
}

// An explicit format always wins. Without one, the field's kind picks the conversion: ftDate gives
// DateToStr(V), ftTime gives TimeToStr(V), and every other kind gets the full DateTimeToStr(V).
String FmtDateTime(const String& Format, TDateTime V, TFieldType Kind) {
  if (!Format.isEmpty()) return FormatDateTime(Format, V);
  if (Kind == ftDate) return DateToStr(V);
  if (Kind == ftTime) return TimeToStr(V);
  return DateTimeToStr(V);
}

}  // namespace

// ---- TFieldDef / TFieldDefs ------------------------------------------------------

TFieldDef::TFieldDef(TFieldDefs* Owner, const String& Name, TFieldType DataType, int Size, bool Required)
    : FOwner(Owner), FName(Name), FDataType(DataType), FSize(Size), FRequired(Required) {}

// Finds this definition's position by pointer identity in the owner's list, with a linear scan.
// Returns -1 when the owner no longer holds it.
int TFieldDef::Index() const {
  for (int I = 0; I < FOwner->Count(); ++I)
    if (FOwner->Items(I) == this) return I;
  return -1;
}

// The field number is one-based. The first definition gives 1, and a definition missing from its
// owner gives 0.
int TFieldDef::FieldNo() const { return Index() + 1; }

// Maps the definition's data type to a field class, with several types sharing one class (ftGuid
// and ftFixedChar both make a TStringField). It then copies the definition's settings onto the new
// field and attaches it to the dataset as the last step.
TField* TFieldDef::CreateField(TComponent* Owner, TDataSet* DataSet) {
  TField* F = nullptr;
  switch (FDataType) {
    case ftString: case ftFixedChar: case ftGuid: F = new TStringField(Owner); break;
    case ftWideString: case ftFixedWideChar: F = new TWideStringField(Owner); break;
    case ftSmallint: case ftShortint: case ftByte: F = new TSmallintField(Owner); break;
    case ftWord: F = new TWordField(Owner); break;
    case ftInteger: case ftLongWord: F = new TIntegerField(Owner); break;
    case ftAutoInc: F = new TAutoIncField(Owner); break;
    case ftLargeint: F = new TLargeintField(Owner); break;
    case ftBoolean: F = new TBooleanField(Owner); break;
    case ftFloat: case ftExtended: case ftSingle: F = new TFloatField(Owner); break;
    case ftCurrency: F = new TCurrencyField(Owner); break;
    case ftBCD: case ftFMTBcd: F = new TBCDField(Owner); break;
    case ftDate: F = new TDateField(Owner); break;
    case ftTime: F = new TTimeField(Owner); break;
    case ftDateTime: case ftTimeStamp: F = new TDateTimeField(Owner); break;
    case ftMemo: case ftFmtMemo: F = new TMemoField(Owner); break;
    case ftWideMemo: F = new TWideMemoField(Owner); break;
    case ftGraphic: F = new TGraphicField(Owner); break;
    case ftBlob: case ftBytes: case ftVarBytes: case ftTypedBinary: case ftOraBlob: case ftOraClob:
      F = new TBlobField(Owner);
      // One TBlobField class serves bytes, typed binary and Oracle blob and clob columns. It
      // records the exact type so that DataType() reports the column's own kind.
      static_cast<TBlobField*>(F)->SetBlobType(FDataType);
      break;
    default:
      // A data type with no case above is reported through DatabaseError, naming the field and the
      // dataset.
      DatabaseError(QStringLiteral("Field '%1' is of an unknown type").arg(FName), DataSet);
  }
  // The name is set before SetDataSet runs, so the dataset's duplicate-name check sees the final
  // name.
  F->SetFieldName(FName);
  // Only a positive size is copied. With a size of 0, each class keeps its constructor default: 20
  // for strings, 4 for BCD and 0 for blobs.
  if (FSize > 0) F->SetSize(FSize);
  // TWideStringField derives from TStringField, so both text classes get the limit. The limit is 0
  // when Add was given no size.
  if (auto* SF = F->As<TStringField>()) SF->SetTextLimit(FTextLimit);
  F->SetRequired(FRequired);
  if (FReadOnly) F->SetReadOnly(true);
  // Marks the value as generated. SetAsVariant then accepts a write to this field during an insert
  // even when the field is read-only.
  if (FDataType == ftAutoInc) F->SetAutoGenerateValue(arAutoInc);
  // Precision only reaches float and BCD fields, and a precision of 0 leaves the class's own
  // default.
  if (auto* FF = F->As<TFloatField>()) {
    if (FPrecision > 0) FF->SetPrecision(FPrecision);
  } else if (auto* BF = F->As<TBCDField>()) {
    if (FPrecision > 0) BF->SetPrecision(FPrecision);
  }
  // Attaching goes through SetDataSet, which checks for a duplicate name and then adds the field
  // to the dataset's field list.
  if (DataSet) F->SetDataSet(DataSet);
  return F;
}

// The list owns its definitions, so destroying it frees every one of them through Clear.
TFieldDefs::~TFieldDefs() { Clear(); }

// Valid indexes run from 0 to Count()-1. Any other index throws EListError carrying the bad index.
TFieldDef* TFieldDefs::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FItems[size_t(Index)];
}

// Adds a blank definition with no name and ftUnknown type. It bypasses Add's name checks and
// leaves FUpdated unchanged.
TFieldDef* TFieldDefs::AddFieldDef() {
  FItems.push_back(new TFieldDef(this, String(), ftUnknown, 0, false));
  return FItems.back();
}

TFieldDef* TFieldDefs::Add(const String& Name, TFieldType DataType, int Size, bool Required) {
  // A name made only of spaces counts as missing.
  if (Name.trimmed().isEmpty()) DatabaseError(QStringLiteral("Field name missing"), FDataSet);
  // Names compare case-insensitively through IndexOf, so "ID" and "id" collide.
  if (IndexOf(Name) >= 0) DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(Name), FDataSet);
  // A text given no size is shown 20 characters wide and held whole.
  const bool Text = DataType == ftString || DataType == ftWideString || DataType == ftFixedChar ||
                    DataType == ftFixedWideChar;
  // Text kinds keep the caller's size as their limit. Add("Name", ftString, 0) gives limit 0 and
  // size 20; Add("Code", ftFixedChar, 5) gives limit 5 and size 5.
  const int Limit = Text && Size > 0 ? Size : 0;
  // Only variable-length text gets the width of 20. A fixed-char definition added with size 0
  // keeps size 0.
  if ((DataType == ftString || DataType == ftWideString) && Size <= 0) Size = 20;
  FItems.push_back(new TFieldDef(this, Name, DataType, Size, Required));
  FItems.back()->SetTextLimit(Limit);
  // Marks the list as filled, so a later Update does not ask the dataset to rebuild it.
  FUpdated = true;
  return FItems.back();
}

// Deleting the owned definitions and resetting FUpdated means the next Update repopulates the list
// from the dataset.
void TFieldDefs::Clear() {
  for (TFieldDef* D : FItems) delete D;
  FItems.clear();
  FUpdated = false;
}

// Case-insensitive linear search that returns the first match, or -1.
int TFieldDefs::IndexOf(const String& Name) const {
  for (int I = 0; I < Count(); ++I)
    if (FItems[size_t(I)]->Name().compare(Name, Qt::CaseInsensitive) == 0) return I;
  return -1;
}

// Unlike IndexOf, a missing name is raised as a database error naming the field.
TFieldDef* TFieldDefs::Find(const String& Name) const {
  const int I = IndexOf(Name);
  if (I < 0) DatabaseError(QStringLiteral("Field '%1' not found").arg(Name), FDataSet);
  return FItems[size_t(I)];
}

// Fills the definitions lazily, at most once until Clear resets the flag. Without a dataset it
// does nothing.
void TFieldDefs::Update() {
  if (FDataSet && !FUpdated) {
    FDataSet->InternalInitFieldDefs();
    FUpdated = true;
  }
}

// ---- TFields ------------------------------------------------------------------------

TField* TFields::Fields(int Index) const {
  // Same bounds rule as the definition list: 0 to Count()-1, else EListError.
  if (Index < 0 || Index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FList[size_t(Index)];
}

// Returns the first field whose name matches case-insensitively, or null. FieldByName turns null
// into an error.
TField* TFields::FindField(const String& Name) const {
  for (TField* F : FList)
    if (F->FieldName().compare(Name, Qt::CaseInsensitive) == 0) return F;
  return nullptr;
}

TField* TFields::FieldByName(const String& Name) const {
  TField* F = FindField(Name);
  if (!F) DatabaseError(QStringLiteral("Field '%1' not found").arg(Name), FDataSet);
  return F;
}

// Matches the field's own FieldNo, not its position in the list, and returns null when no field
// has that number.
TField* TFields::FieldByNumber(int FieldNo) const {
  for (TField* F : FList)
    if (F->FieldNo() == FieldNo) return F;
  return nullptr;
}

int TFields::IndexOf(const TField* Field) const {
  for (int I = 0; I < Count(); ++I)
    if (FList[size_t(I)] == Field) return I;
  return -1;
}

// No duplicate check happens here. SetDataSet runs the name check before calling this.
void TFields::Add(TField* F) { FList.push_back(F); }

// Erase-remove drops every occurrence of the pointer and does nothing when the field is absent.
void TFields::Remove(TField* F) { FList.erase(std::remove(FList.begin(), FList.end(), F), FList.end()); }

// Clamps the target into range. With 3 fields and F at 0, an Index of 7 becomes 2, so F moves to
// the end; a negative Index becomes 0. A field not in the list is ignored.
void TFields::SetFieldIndex(TField* F, int Index) {
  const int Cur = IndexOf(F);
  if (Cur < 0) return;
  if (Index < 0) Index = 0;
  if (Index >= Count()) Index = Count() - 1;
  if (Index == Cur) return;
  // The insert position counts the list after F has been erased. With Count() 3, a clamped index
  // of 2 therefore lands exactly at the end.
  FList.erase(FList.begin() + Cur);
  FList.insert(FList.begin() + Index, F);
}

// ---- TField -------------------------------------------------------------------------------

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

// Leaves the dataset's field list so that the list never points at a destroyed field.
TField::~TField() {
  if (FDataSet) {
    FDataSet->FFields->Remove(this);
    FDataSet = nullptr;
  }
}

// Both the old and the new dataset must be inactive, unless they are opening, which is when fields
// are created. The new dataset must also have no field of the same name. The field then moves from
// the old list to the new one.
void TField::SetDataSet(TDataSet* ADataSet) {
  if (ADataSet == FDataSet) return;
  if (FDataSet && FDataSet->State() != dsOpening) FDataSet->CheckInactive();
  if (ADataSet) {
    if (ADataSet->State() != dsOpening) ADataSet->CheckInactive();
    // A field with an empty name skips the duplicate check.
    if (!FFieldName.isEmpty() && ADataSet->FindField(FFieldName))
      DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(FFieldName), ADataSet);
  }
  if (FDataSet) FDataSet->FFields->Remove(this);
  FDataSet = ADataSet;
  if (FDataSet) FDataSet->FFields->Add(this);
}

// Only a dataset parent attaches the field; any other kind of parent is ignored.
void TField::SetParentComponent(TComponent* AParent) {
  if (auto* DS = dynamic_cast<TDataSet*>(AParent)) SetDataSet(DS);
}

// A rename that only changes letter case skips the duplicate check, because FindField would find
// this field itself.
void TField::SetFieldName(const String& V) {
  if (FDataSet && FDataSet->Active()) FDataSet->CheckInactive();
  if (FDataSet && V.compare(FFieldName, Qt::CaseInsensitive) != 0 && FDataSet->FindField(V))
    DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(V), FDataSet);
  FFieldName = V;
}

void TField::SetDisplayLabel(const String& V) {
  // A label equal to the field name is stored as empty, so only a label that differs is kept.
  FDisplayLabel = V == FFieldName ? String() : V;
  // The layout-change event lets views attached to the dataset redraw headers and columns.
  if (FDataSet) FDataSet->DataEvent(deLayoutChange);
}

// A width of 0 or less means the kind's default, for example the longer of a boolean field's two
// texts.
int TField::DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultDisplayWidth(); }

void TField::SetDisplayWidth(int V) {
  FDisplayWidth = V;
  if (FDataSet) FDataSet->DataEvent(deLayoutChange);
}

void TField::SetAlignment(TAlignment V) {
  FAlignment = V;
  if (FDataSet) FDataSet->DataEvent(deLayoutChange);
}

void TField::SetVisible(bool V) {
  // Returning early on an unchanged value avoids a layout event. The other setters here notify on
  // every call.
  if (FVisible == V) return;
  FVisible = V;
  if (FDataSet) FDataSet->DataEvent(deLayoutChange);
}

void TField::SetReadOnly(bool V) {
  FReadOnly = V;
  if (FDataSet) FDataSet->DataEvent(deLayoutChange);
}

// Size may only change while the dataset is inactive, since the record layout depends on it.
void TField::SetSize(int V) {
  if (FDataSet && FDataSet->Active()) FDataSet->CheckInactive();
  FSize = V;
}

// The position in the dataset's field list, or -1 when the field is unattached.
int TField::Index() const { return FDataSet ? FDataSet->FFields->IndexOf(this) : -1; }

// An unattached field ignores the call. The new index is clamped by SetFieldIndex.
void TField::SetIndex(int V) {
  if (!FDataSet) return;
  FDataSet->FFields->SetFieldIndex(this, V);
  FDataSet->DataEvent(deLayoutChange);
}

// The kind can change only when CheckInactive passes, and that check runs whenever the field is
// attached.
void TField::SetFieldKind(TFieldKind V) {
  if (FDataSet) FDataSet->CheckInactive();
  FFieldKind = V;
}

// Classifies a type as blob-like independently of any field instance. CreateField uses its own
// case list instead.
bool TField::IsBlobType(TFieldType T) {
  switch (T) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary: case ftOraBlob: case ftOraClob: case ftWideMemo:
      return true;
    default:
      return false;
  }
}

// Filters keystrokes by data type. Integer kinds allow digits and signs; floating kinds also allow
// an exponent letter and the locale's decimal separator; every other kind allows any character.
// Where a character appears in the text is not checked.
bool TField::IsValidChar(QChar InputChar) const {
  switch (FDataType) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: case ftLongWord:
    case ftShortint: case ftByte:
      return (InputChar >= u'0' && InputChar <= u'9') || InputChar == u'+' || InputChar == u'-';
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: case ftExtended: case ftSingle:
      return (InputChar >= u'0' && InputChar <= u'9') || InputChar == u'+' || InputChar == u'-' || InputChar == u'e' ||
             InputChar == u'E' || InputChar == FormatSettings.DecimalSeparator;
    default:
      return true;
  }
}

// Read-only or unattached fields always answer false. A calculated field is writable only while
// the dataset computes calculated fields, other non-data kinds never are, and data fields defer to
// the dataset.
bool TField::CanModify() const {
  if (FReadOnly || !FDataSet) return false;
  if (FFieldKind != fkData) return FFieldKind == fkCalculated && FDataSet->State() == dsCalcFields;
  return FDataSet->CanModify();
}

// Registers for free notification so that Notification clears the pointer when the lookup dataset
// is destroyed. The old dataset's registration is dropped first.
void TField::SetLookupDataSet(TDataSet* V) {
  if (V == FLookupDataSet) return;
  if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
  FLookupDataSet = V;
  if (V) V->FreeNotification(this);
}

void TField::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Stops the field keeping a pointer to a lookup dataset that is being removed.
  if (Operation == opRemove && AComponent == FLookupDataSet) FLookupDataSet = nullptr;
}

// Used by kinds whose Coerce has no conversion for a value. The message names the field and the
// target type.
void TField::ConvertError(const String& TypeName) const {
  DatabaseError(QStringLiteral("Field '%1' cannot hold this value as %2").arg(DisplayName(), TypeName));
}

// ---- Values ---------------------------------------------------------------------------------

Variant TField::AsVariant() const {
  // Values live in the dataset's current record, so reading the value of an unattached field is an
  // error.
  if (!FDataSet) DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayName()));
  return FDataSet->GetFieldValue(this);
}

// Null means a clear variant.
bool TField::IsNull() const { return AsVariant().IsClear(); }

void TField::SetAsVariant(const Variant& V) {
  if (!FDataSet) DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayName()));
  const TDataSetState S = FDataSet->State();
  // While the dataset computes calculated fields or filters, non-data fields may be written and
  // the checks below are skipped.
  const bool CalcWrite = (S == dsCalcFields || S == dsFilter) && FFieldKind != fkData;
  if (!CalcWrite) {
    // A read-only field is accepted only during an insert, and only when its value is generated.
    // An auto-inc field set in dsInsert passes, while the same write in dsEdit fails.
    if (FReadOnly && S != dsInsert)
      DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(DisplayName()), FDataSet);
    if (FReadOnly && S == dsInsert && FAutoGenerateValue == arNone)
      DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(DisplayName()), FDataSet);
    // Outside the calculated-field and filter states, lookup fields can never be written.
    if (FFieldKind == fkLookup)
      DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(DisplayName()), FDataSet);
  }
  // A clear value is stored as Null. Any other value goes through the kind's Coerce with its
  // default notation, which converts it or raises an error.
  Variant Value = V.IsClear() ? Variant::Null() : Coerce(V);
  FDataSet->SetFieldValue(this, std::move(Value));
}

// The base kind stores values unchanged; each field kind overrides this.
Variant TField::Coerce(const Variant& V, TTextNotation) const { return V; }

String TField::AsString() const {
  const Variant V = AsVariant();
  if (V.IsClear()) return String();
  // Byte values are decoded as UTF-8 rather than passed to ValueText.
  if (V.IsBytes()) return String::fromUtf8(V.AsBytes());
  return ValueText(V);
}

void TField::SetAsString(const String& V) { SetAsVariant(Variant(V)); }

// Null reads as 0. A value that cannot convert becomes a database error naming the value and the
// field.
int TField::AsInteger() const {
  const Variant V = AsVariant();
  if (V.IsClear()) return 0;
  try {
    return V.AsInteger();
  } catch (const EVariantError&) {
    DatabaseError(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(VarToStr(V), DisplayName()));
  }
}

void TField::SetAsInteger(int V) { SetAsVariant(Variant(V)); }

Int64 TField::AsLargeInt() const {
  const Variant V = AsVariant();
  if (V.IsClear()) return 0;
  try {
    return V.AsInt64();
  } catch (const EVariantError&) {
    DatabaseError(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(VarToStr(V), DisplayName()));
  }
}

void TField::SetAsLargeInt(Int64 V) { SetAsVariant(Variant(V)); }

double TField::AsFloat() const {
  const Variant V = AsVariant();
  if (V.IsClear()) return 0;
  try {
    return V.AsDouble();
  } catch (const EVariantError&) {
    DatabaseError(QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(VarToStr(V), DisplayName()));
  }
}

void TField::SetAsFloat(double V) { SetAsVariant(Variant(V)); }

// Null reads as false.
bool TField::AsBoolean() const {
  const Variant V = AsVariant();
  if (V.IsClear()) return false;
  try {
    return V.AsBoolean();
  } catch (const EVariantError&) {
    DatabaseError(QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(VarToStr(V), DisplayName()));
  }
}

void TField::SetAsBoolean(bool V) { SetAsVariant(Variant(V)); }

// Null reads as day 0.
TDateTime TField::AsDateTime() const {
  const Variant V = AsVariant();
  if (V.IsClear()) return 0;
  try {
    return V.AsDateTime();
  } catch (const EVariantError&) {
    DateTimeTextError(this, VarToStr(V));
  }
}

// FromDateTime tags the value as a date, so Coerce takes it as a date rather than a plain number.
void TField::SetAsDateTime(TDateTime V) { SetAsVariant(Variant::FromDateTime(V)); }

QByteArray TField::AsBytes() const {
  const Variant V = AsVariant();
  if (V.IsClear()) return QByteArray();
  return V.AsBytes();
}

void TField::SetAsBytes(const QByteArray& V) { SetAsVariant(Variant(V)); }

// The base text decodes bytes as UTF-8 through OtherKindText and otherwise uses the variant's own
// string. DisplayText makes no difference here.
String TField::FormatText(const Variant& V, bool DisplayText) const {
  return V.IsBytes() ? OtherKindText(V) : V.AsString();
}

// Text for a value foreign to the field's kind. Doubles get their shortest text, whole numbers are
// written exactly through Int64, and bytes are decoded as UTF-8.
String OtherKindText(const Variant& V) {
  if (V.IsBytes()) return String::fromUtf8(V.AsBytes());
  if (V.Type() == varDouble || V.Type() == varSingle) return FloatToShortestStr(V.AsDouble());
  if (VarIsWholeNumber(V)) return QString::number(V.AsInt64());
  return V.AsString();
}

// True when the value is not of the field's kind. That is text or bytes in a numeric or date-time
// field, or a plain number in a date-time field that is outside the valid day range, such as 5e6
// days.
bool HoldsOtherKind(const TField* F, const Variant& V) {
  if (V.IsString() || V.IsBytes())
    return dynamic_cast<const TNumericField*>(F) || dynamic_cast<const TDateTimeField*>(F);
  // a number no date-time can be: a count of days beyond the years 1 to 9999
  return V.IsNumeric() && !V.IsDate() && V.Type() != varBoolean && dynamic_cast<const TDateTimeField*>(F) &&
         !ValidDateTime(V.AsDouble());
}

// Bytes count as foreign in the kinds above and also in string and memo fields.
bool HoldsOtherKindBytes(const TField* F, const Variant& V) {
  return V.IsBytes() &&
         (HoldsOtherKind(F, V) || dynamic_cast<const TStringField*>(F) || dynamic_cast<const TMemoField*>(F));
}

String TField::ValueText(const Variant& V) const { return FormatText(V, false); }

// An OnGetText handler supplies the whole text. The const_cast exists because the handler takes a
// non-const field. A null value gives empty text.
String TField::GetText(bool DisplayText) const {
  if (OnGetText) {
    String S;
    OnGetText(const_cast<TField*>(this), S, DisplayText);
    return S;
  }
  const Variant V = AsVariant();
  if (V.IsClear()) return String();
  return FormatText(V, DisplayText);
}

// An OnSetText handler replaces the conversion entirely.
void TField::SetText(const String& V) {
  if (OnSetText) {
    OnSetText(this, V);
    return;
  }
  // Empty text clears every non-text kind, so "" in an integer field stores Null. String,
  // fixed-char and memo fields store the empty string instead.
  if (V.isEmpty() && FDataType != ftString && FDataType != ftWideString && FDataType != ftFixedChar &&
      FDataType != ftFixedWideChar && FDataType != ftMemo && FDataType != ftWideMemo) {
    Clear();
    return;
  }
  SetAsString(V);
}

// Only data fields are held to Required. OnValidate runs after that check has passed.
void TField::Validate() {
  if (FRequired && FFieldKind == fkData && IsNull())
    DatabaseError(QStringLiteral("Field '%1' must have a value").arg(DisplayName()), FDataSet);
  if (OnValidate) OnValidate(this);
}

void TField::FocusControl() {
  if (!FDataSet) return;
  TField* F = this;
  // The event data is the address of a local pointer. It is valid only for the duration of this
  // DataEvent call.
  FDataSet->DataEvent(deFocusControl, NativeInt(&F));
}

// Reads the stored row of the current record. FFieldNo is one-based, hence the index FFieldNo-1.
// An insert has no old row, and a negative row id also gives Null.
Variant TField::OldValue() const {
  if (!FDataSet || FFieldNo <= 0) return Variant::Null();
  const auto& D = *FDataSet->FImpl;
  if (FDataSet->State() == dsInsert) return Variant::Null();
  const int Row = FDataSet->ViewRowId(D.Cur);
  if (Row < 0) return Variant::Null();
  return D.Rows[size_t(Row)][FFieldNo - 1];
}

// ---- Field kinds ---------------------------------------------------------------------------

TStringField::TStringField(TComponent* AOwner) : TField(AOwner) {
  // Default size 20, the same width Add gives a text definition with no size.
  SetDataType(ftString);
  SetSize(20);
}

// Any non-text value is stored as text; bytes are decoded as UTF-8.
Variant TStringField::Coerce(const Variant& V, TTextNotation) const {
  if (V.IsString()) return V;
  if (V.IsBytes()) return Variant(String::fromUtf8(V.AsBytes()));
  return Variant(V.AsString());
}

TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner) { SetDataType(ftWideString); }

// Numbers are right-aligned by default.
TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner) { SetAlignment(taRightJustify); }

void TNumericField::SetDisplayFormat(const String& V) {
  FDisplayFormat = V;
  if (DataSet()) DataSet()->DataEvent(deLayoutChange);
}

// The text of the whole number X in the format Fmt when there is one, else in
// the form Form with Digits decimals: every digit of it.
static String WholeNumberText(Int64 X, const String& Fmt, TFloatFormat Form, int Digits) {
  // The digits come from the integer itself, never from a double. 9007199254740993 keeps its final
  // 3.
  const String Exact = QString::number(X);
  if (!Fmt.isEmpty()) return FormatDecimal(Fmt, Exact);
  return DecimalToStrF(Exact, Form, Digits, FormatSettings);
}

// The display format is used for display text or when there is no edit format. With no format at
// all, ValueText writes the value.
String TNumericField::FormatText(const Variant& V, bool DisplayText) const {
  if (HoldsOtherKind(this, V)) return OtherKindText(V);
  const String& Fmt = (DisplayText || FEditFormat.isEmpty()) ? FDisplayFormat : FEditFormat;
  if (Fmt.isEmpty()) return ValueText(V);
  // a whole number with every digit, beyond the 15 a double shows
  if (V.IsOrdinal() && V.Type() != varBoolean && V.Type() != varUInt64)
    return FormatDecimal(Fmt, QString::number(V.AsInt64()));
  return FormatFloat(Fmt, V.AsDouble());
}

// Currency is written with its own text, floats through FloatToStr, and ordinals exactly through
// Int64.
String TNumericField::ValueText(const Variant& V) const {
  if (V.Type() == varCurrency) return V.AsString();  // every digit it holds
  if (V.IsFloat()) return FloatToStr(V.AsDouble());
  if (V.IsOrdinal()) return QString::number(V.AsInt64());
  return V.AsString();
}

// A value as a message names it: a double with every digit it holds, any other
// value (a text as it was written) as its text.
static String ValueInMessage(const Variant& V) {
  // A double is written with every digit it holds, so an error message shows the value as it is
  // actually stored.
  const bool Double = V.Type() == varDouble || V.Type() == varSingle;
  return Double ? ExactFloatToStr(V.AsDouble(), FormatSettings) : VarToStr(V);
}

// Text typed as the field shows its values, in its display or edit format with
// the format's literal texts ("12.50 kg" under "0.00 'kg'"): Plain gets the
// number in the C notation.
static bool ReadShownNumber(const TField* F, const Variant& V, TTextNotation N, String& Plain) {
  // Applies only to numeric fields, Any notation and text values. The display format is tried
  // first, then the edit format.
  const auto* Num = dynamic_cast<const TNumericField*>(F);
  if (!Num || N != TTextNotation::Any || !V.IsString()) return false;
  for (const String* Fmt : {&Num->DisplayFormat(), &Num->EditFormat()})
    if (TryFormattedTextToNumberText(V.AsString(), *Fmt, FormatSettings, Plain)) return true;
  return false;
}

// A whole number in the text V for field F, its digits read exactly, grouped
// or not, never through a double: as the user's locale (or the C notation)
// writes it, else as the field's format shows it. Overflow: digits beyond 64 bits.
static bool ReadWholeNumberText(const TField* F, const Variant& V, TTextNotation N, Int64& I, bool& Overflow) {
  // The C notation reads with the invariant settings; any other notation reads the locale's
  // display text. A reported overflow is final: the field's formats are tried only after a plain
  // read failure.
  Overflow = false;
  bool Read = N == TTextNotation::C ? TryStrToWholeNumber(V.AsString(), I, CNotationSettings(), &Overflow)
                                    : TryDisplayTextToInt64(V.AsString(), I, FormatSettings, &Overflow);
  String Shown;
  if (!Read && !Overflow && ReadShownNumber(F, V, N, Shown))
    Read = TryStrToWholeNumber(Shown, I, CNotationSettings(), &Overflow);
  return Read;
}

static Variant IntegerOf(const TField* F, const Variant& V, Int64 Min, Int64 Max, TVarType Kind, TTextNotation N) {
  // Builds the range error from Min and Max, so each integer kind reports its own bounds.
  auto OutOfRange = [&](const String& Value) {
    DatabaseError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                      .arg(Value, F->DisplayName()).arg(Min).arg(Max));
  };
  Int64 I = 0;
  try {
    // Text is read exactly. An overflow becomes the range error; any other failure is thrown as
    // EVariantError so it reaches the common "not a valid integer" message.
    if (V.IsString()) {
      bool Overflow = false;
      if (!ReadWholeNumberText(F, V, N, I, Overflow)) {
        if (Overflow) OutOfRange(V.AsString().trimmed());
        throw EVariantError(String());
      }
    } else if (V.IsFloat() || V.IsDate()) {
      const double D = V.AsDouble();
      // A fractional number is rejected, not truncated: 2.5 fails, while 3.0 gives 3.
      if (D != std::floor(D)) throw EVariantError(String());
      I = V.AsInt64();
    } else {
      I = V.AsInt64();
    }
  } catch (const EVariantError&) {
    DatabaseError(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(ValueInMessage(V), F->DisplayName()));
  }
  // The range is checked on every path. For a Smallint, "40000" gives "40000 ... -32768 to 32767",
  // showing the text trimmed as typed.
  if (I < Min || I > Max) OutOfRange(V.IsString() ? V.AsString().trimmed() : QString::number(I));
  // Kind tags the stored variant with the field's own integer type.
  return Variant::FromInt(I, Kind);
}

TIntegerField::TIntegerField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftInteger); }

Variant TIntegerField::Coerce(const Variant& V, TTextNotation N) const {
  // Range of a signed 32-bit integer.
  return IntegerOf(this, V, INT32_MIN, INT32_MAX, varInteger, N);
}

TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner) { SetDataType(ftSmallint); }

Variant TSmallintField::Coerce(const Variant& V, TTextNotation N) const {
  // Range of a signed 16-bit integer.
  return IntegerOf(this, V, -32768, 32767, varSmallint, N);
}

TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner) { SetDataType(ftWord); }

// Range of an unsigned 16-bit integer.
Variant TWordField::Coerce(const Variant& V, TTextNotation N) const { return IntegerOf(this, V, 0, 65535, varWord, N); }

// Auto-inc values are generated, which lets SetAsVariant accept them on insert.
TAutoIncField::TAutoIncField(TComponent* AOwner) : TIntegerField(AOwner) {
  SetDataType(ftAutoInc);
  SetAutoGenerateValue(arAutoInc);
}

TLargeintField::TLargeintField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftLargeint); }

Variant TLargeintField::Coerce(const Variant& V, TTextNotation N) const {
  // The full Int64 range, so only text overflow can exceed it.
  return IntegerOf(this, V, INT64_MIN, INT64_MAX, varInt64, N);
}

// The C notation uses the invariant settings; any other notation reads the user's locale display
// text.
bool TryTextToNumber(const String& Text, TTextNotation Notation, Extended& X) {
  return Notation == TTextNotation::C ? TryStrToFloat(Text, X, CNotationSettings())
                                      : TryDisplayTextToFloat(Text, X, FormatSettings);
}

// A number in a text V for field F: as TryTextToNumber reads it, else as the
// field's display or edit format shows it (ReadShownNumber).
static bool ReadFieldNumberText(const TField* F, const Variant& V, TTextNotation N, Extended& X) {
  // The field's own formats are tried only when the plain read fails.
  if (TryTextToNumber(V.AsString(), N, X)) return true;
  String Shown;
  return ReadShownNumber(F, V, N, Shown) && TryStrToFloat(Shown, X, CNotationSettings());
}

// A float value: text is read as the number and currency formats of the user's
// locale write it (or in the C notation), from its digits to the nearest double,
// and nothing else.
static Variant FloatOf(const TField* F, const Variant& V, TTextNotation N) {
  // A whole number a double cannot hold stays that number, given or typed, as
  // a real column reads it (its engine keeps it where the column's kind is a
  // number's; a column of reals refuses it at the post, naming it).
  if (VarIsWholeBeyondDouble(V)) return Variant(static_cast<long long>(V.AsInt64()));
  Extended D = 0;
  bool Ok = false;
  if (V.IsString()) {
    Ok = ReadFieldNumberText(F, V, N, D);
    // read again exactly only where a double may have rounded it (2^53 on)
    Int64 I = 0;
    bool Overflow = false;
    // Text is reread as a whole number only when its magnitude is at least 2^53. For
    // "9007199254740993" the double would give ...992, so the exact Int64 is returned instead.
    if (Ok && std::fabs(double(D)) >= 0x1p53 && ReadWholeNumberText(F, V, N, I, Overflow) && !DoubleHoldsWhole(I))
      return Variant(static_cast<long long>(I));
  } else {
    try {
      D = V.AsDouble();
      Ok = true;
    } catch (const EVariantError&) {
    }
  }
  // Unreadable text, or a non-text value AsDouble rejects, is reported as an invalid floating
  // point value.
  if (!Ok)
    DatabaseError(QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(VarToStr(V), F->DisplayName()));
  return Variant(double(D));
}

// A currency value, held exactly: text is read from its digits as the number
// and currency formats of the user's locale write it (or in the C notation),
// never through a double.
static Variant CurrencyOf(const TField* F, const Variant& V, TTextNotation N) {
  // A currency value passes through unchanged.
  if (V.Type() == varCurrency) return V;
  Int64 Units = 0;
  bool Overflow = false;
  // Amounts are counted in units of 1/10000: "12.5" becomes 125000. Non-text values convert
  // directly; text goes through the C or the locale reader depending on the notation.
  bool Ok = !V.IsString()               ? V.TryAsCurrencyUnits(Units, &Overflow)
            : N == TTextNotation::C ? TryStrToCurrUnits(V.AsString(), Units, CNotationSettings(), &Overflow)
                                    : TryDisplayTextToCurrUnits(V.AsString(), Units, FormatSettings, &Overflow);
  String Shown;
  if (!Ok && !Overflow && ReadShownNumber(F, V, N, Shown))
    Ok = TryStrToCurrUnits(Shown, Units, CNotationSettings(), &Overflow);
  if (Ok) return Variant::FromCurrencyUnits(Units);
  // An overflow reports the range that Int64 units cover at the currency's scale.
  if (Overflow)
    DatabaseError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                      .arg(ValueInMessage(V).trimmed(), F->DisplayName(), UnitsDecimalText(INT64_MIN, CurrencyScale),
                           UnitsDecimalText(INT64_MAX, CurrencyScale)));
  // Any other failure is reported as an invalid floating point value.
  DatabaseError(QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(VarToStr(V), F->DisplayName()));
}

// The text of a currency amount held exactly (a count of 1/10000): in the
// field's format Fmt when it has one, else in the form Form.
static String CurrencyUnitsText(Int64 Units, const String& Fmt, TFloatFormat Form) {
  // With no field format, the locale's currency decimals set the number of digits.
  if (!Fmt.isEmpty()) return FormatCurrUnits(Fmt, Units, FormatSettings);
  return CurrUnitsToStrF(Units, Form, FormatSettings.CurrencyDecimals, FormatSettings);
}

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftFloat); }

void TFloatField::SetCurrency(bool V) {
  FCurrency = V;
  if (DataSet()) DataSet()->DataEvent(deLayoutChange);
}

Variant TFloatField::Coerce(const Variant& V, TTextNotation N) const {
  // ftCurrency fields and BCD fields with four decimals hold exact currency units; all others hold
  // doubles.
  return HoldsCurrencyUnits(this) ? CurrencyOf(this, V, N) : FloatOf(this, V, N);
}

String TFloatField::FormatText(const Variant& V, bool DisplayText) const {
  if (HoldsOtherKind(this, V)) return OtherKindText(V);
  const String& Fmt = (DisplayText || EditFormat().isEmpty()) ? DisplayFormat() : EditFormat();
  // Without the currency flag the form is general. With it, display text uses the currency form
  // and editing uses the fixed form.
  const TFloatFormat Form = !FCurrency ? ffGeneral : DisplayText ? ffCurrency : ffFixed;
  const bool Amounts = DataType() == ftCurrency;
  Int64 Units = 0;
  // An ftCurrency value that converts to units prints exactly from those units.
  if (Amounts && V.TryAsCurrencyUnits(Units)) return CurrencyUnitsText(Units, Fmt, Form);
  // A whole number with every digit (through a double 2^53 + 1 would show
  // 2^53); so is a database's number beyond the currency's range.
  if (VarIsWholeNumber(V))
    return WholeNumberText(V.AsInt64(), Fmt, Form, FCurrency || Amounts ? FormatSettings.CurrencyDecimals : 0);
  const double D = V.AsDouble();
  // ftCurrency values that reach this line go through the currency formatters with the locale's
  // currency decimals.
  if (Amounts) return Fmt.isEmpty() ? CurrToStrF(D, Form, FormatSettings.CurrencyDecimals) : FormatCurr(Fmt, D);
  if (!Fmt.isEmpty()) return FormatFloat(Fmt, D);
  // Currency display uses the field's precision and the locale's currency decimals.
  if (FCurrency) return FloatToStrF(D, Form, FPrecision, FormatSettings.CurrencyDecimals);
  return FloatToStrF(D, ffGeneral, FPrecision, 0);
}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner) {
  SetDataType(ftCurrency);
  // Turns the currency flag on, so display text takes the currency form.
  SetCurrency(true);
}

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner) {
  SetDataType(ftBCD);
  // A size of 4 means four decimal places, so a default BCD field holds exact currency units.
  SetSize(4);
}

Variant TBCDField::Coerce(const Variant& V, TTextNotation N) const {
  // the currency's four decimals are held exactly; more go into a double
  return HoldsCurrencyUnits(this) ? CurrencyOf(this, V, N) : FloatOf(this, V, N);
}

// The size is read as decimal places and clamped to 4..18: size 2 gives 4 and size 20 gives 18.
int TBCDField::DecimalPlaces() const { return std::clamp(Size(), 4, 18); }

bool HoldsCurrencyUnits(const TField* F) {
  // A BCD field counts as holding currency units when its decimal places equal CurrencyScale.
  // Among float fields only ftCurrency does.
  if (auto* B = dynamic_cast<const TBCDField*>(F)) return B->DecimalPlaces() == CurrencyScale;
  return dynamic_cast<const TFloatField*>(F) && F->DataType() == ftCurrency;
}

String TBCDField::FormatText(const Variant& V, bool DisplayText) const {
  if (HoldsOtherKind(this, V)) return OtherKindText(V);
  const String& Fmt = (DisplayText || EditFormat().isEmpty()) ? DisplayFormat() : EditFormat();
  const TFloatFormat Form = !FCurrency ? ffGeneral : DisplayText ? ffCurrency : ffFixed;
  // Currency values and whole numbers print exactly. Infinities and NaN print plainly. Any other
  // double is scaled to the field's decimal places and written digit for digit.
  if (V.Type() == varCurrency) return CurrencyUnitsText(V.AsCurrencyUnits(), Fmt, Form);
  if (VarIsWholeNumber(V)) return WholeNumberText(V.AsInt64(), Fmt, Form, FormatSettings.CurrencyDecimals);
  const double D = V.AsDouble();
  if (!std::isfinite(D)) return FloatToStr(D);
  // The exact decimals the field keeps, every digit.
  const String Exact = ScaledDecimalText(D, DecimalPlaces());
  if (!Fmt.isEmpty()) return FormatDecimal(Fmt, Exact);
  return DecimalToStrF(Exact, Form, FormatSettings.CurrencyDecimals, FormatSettings);
}

namespace {

// The words for true and false that this system's users write, in every locale.
const QStringList& TrueWords() {
  // Words stored values use, matched case-insensitively. "-1" counts as true.
  static const QStringList W = {QStringLiteral("1"), QStringLiteral("-1"), QStringLiteral("true"), QStringLiteral("t"),
                                QStringLiteral("y"), QStringLiteral("yes"), QStringLiteral("a"), QStringLiteral("ano")};
  return W;
}
const QStringList& FalseWords() {
  static const QStringList W = {QStringLiteral("0"), QStringLiteral("false"), QStringLiteral("f"),
                                QStringLiteral("n"), QStringLiteral("no"),    QStringLiteral("ne")};
  return W;
}

// The locale's words: its yes and no as the C library names them (the
// locale the program was started in), and true and false as spreadsheets
// of its language write them.
struct TLocaleYesNo {
  QStringList Yes, No;
};

// Starts with the C library's yes and no strings, skipping empty ones. It then adds the
// spreadsheet words of the message locale's two-letter language: "de_DE.UTF-8" gives "de", while
// "C" matches nothing.
TLocaleYesNo LocaleYesNo() {
  TLocaleYesNo W;
  if (const char* Y = nl_langinfo(YESSTR); Y && *Y) W.Yes << QString::fromLocal8Bit(Y);
  if (const char* N = nl_langinfo(NOSTR); N && *N) W.No << QString::fromLocal8Bit(N);
  static const struct {
    const char* Lang;
    const char* True;
    const char* False;
  } Spreadsheets[] = {{"de", "wahr", "falsch"}, {"cs", "pravda", "nepravda"}, {"fr", "vrai", "faux"},
                      {"nl", "waar", "onwaar"}, {"sv", "sant", "falskt"},     {"hu", "igaz", "hamis"},
                      {"pt", "verdadeiro", "falso"}, {"bg", "вярно", "невярно"}, {"ar", "صح", "خطأ"}};
  // Passing nullptr only queries the current message locale; it does not change it.
  const char* Messages = std::setlocale(LC_MESSAGES, nullptr);
  const QByteArray Lang = QByteArray(Messages ? Messages : "").left(2);
  for (const auto& L : Spreadsheets)
    if (Lang == L.Lang) {
      W.Yes << QString::fromUtf8(L.True);
      W.No << QString::fromUtf8(L.False);
    }
  return W;
}

}  // namespace

// Reads only the fixed word lists, the same in every locale.
bool TryStoredYesNoText(const String& Text, bool& Value) {
  if (TrueWords().contains(Text, Qt::CaseInsensitive)) return Value = true, true;
  if (FalseWords().contains(Text, Qt::CaseInsensitive)) return Value = false, true;
  return false;
}

// The locale words are computed again on each call, after the fixed lists fail.
bool TryYesNoText(const String& Text, bool& Value) {
  if (TryStoredYesNoText(Text, Value)) return true;
  auto In = [&Text](const QStringList& Words) { return Words.contains(Text, Qt::CaseInsensitive); };
  const TLocaleYesNo W = LocaleYesNo();
  if (In(W.Yes)) return Value = true, true;
  if (In(W.No)) return Value = false, true;
  return false;
}

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBoolean); }

// "Yes;No" gives true "Yes" and false "No". "On" gives true "On" and empty false text. An empty
// value restores True and False.
void TBooleanField::SetDisplayValues(const String& V) {
  FDisplayValues = V;
  if (V.isEmpty()) {
    FTrueText = QStringLiteral("True");
    FFalseText = QStringLiteral("False");
  } else {
    const int P = V.indexOf(QLatin1Char(';'));
    FTrueText = P < 0 ? V : V.left(P);
    FFalseText = P < 0 ? String() : V.mid(P + 1);
  }
  if (DataSet()) DataSet()->DataEvent(deLayoutChange);
}

// The width is the longer text's length: "Yes;No" gives 3.
int TBooleanField::DefaultDisplayWidth() const { return int(std::max(FTrueText.size(), FFalseText.size())); }

// Text is matched in this order: the full true or false text, then an unambiguous prefix, then the
// yes/no words, then a number. Anything else is an error.
Variant TBooleanField::Coerce(const Variant& V, TTextNotation) const {
  if (V.Type() == varBoolean) return V;
  if (V.IsString()) {
    const QStringView S = V.StringView().trimmed();
    auto Is = [&](const String& T) { return !T.isEmpty() && S.compare(QStringView(T), Qt::CaseInsensitive) == 0; };
    if (Is(FTrueText)) return Variant(true);
    if (Is(FFalseText)) return Variant(false);
    // the first letters of the texts are enough, as the platform allows
    if (!S.isEmpty()) {
      // A prefix counts only when it starts one text but not the other. With True/False, "t" gives
      // true; with "Yes;Yellow", "Ye" matches both and falls through to the word lists.
      if (!FTrueText.isEmpty() && FTrueText.startsWith(S, Qt::CaseInsensitive) &&
          !(FFalseText.startsWith(S, Qt::CaseInsensitive)))
        return Variant(true);
      if (!FFalseText.isEmpty() && FFalseText.startsWith(S, Qt::CaseInsensitive) &&
          !(FTrueText.startsWith(S, Qt::CaseInsensitive)))
        return Variant(false);
    }
    if (bool B = false; TryYesNoText(S.toString(), B)) return Variant(B);
    double D = 0;
    // A nonzero number reads as true, so "2" gives true.
    if (VarTryStrToFloat(S, D)) return Variant(D != 0);
    DatabaseError(QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(S.toString(), DisplayName()));
  }
  try {
    return Variant(V.AsBoolean());
  } catch (const EVariantError&) {
    DatabaseError(QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(VarToStr(V), DisplayName()));
  }
}

String TBooleanField::FormatText(const Variant& V, bool DisplayText) const {
  // GetText handles null before calling this, so only non-null values arrive here.
  return V.AsBoolean() ? FTrueText : FFalseText;
}

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftDateTime); }

void TDateTimeField::SetDisplayFormat(const String& V) {
  FDisplayFormat = V;
  if (DataSet()) DataSet()->DataEvent(deLayoutChange);
}

// A count of days written as a plain number (digits, after a minus or none,
// with FS's decimal separator or none: "43831", "43831.5"), within the
// calendar's years 1 to 9999. The number is written as its own text, as a
// text file's number column is (IsOwnNumberText, with FS's separator): no
// zero before its first digit or after its last decimal, so "00010101", a
// date as yyyymmdd writes it, is no count of days.
static bool ReadDayCount(const String& S, const TFormatSettings& FS, TDateTime& D) {
  // Allows digits, one decimal separator that follows a digit and is not last, and a leading
  // minus. Own copies the text with '.' as the separator for IsOwnNumberText.
  int Separators = 0, Digits = 0;
  String Own = S;
  for (qsizetype I = 0; I < S.size(); ++I) {
    const QChar C = S[I];
    if (C.unicode() >= '0' && C.unicode() <= '9') ++Digits;
    else if (C == FS.DecimalSeparator && Digits > 0 && I + 1 < S.size()) ++Separators, Own[I] = QLatin1Char('.');
    else if (!(C == QLatin1Char('-') && I == 0)) return false;
  }
  Extended X = 0;
  // "43831" passes. "1.2.3" fails on its separators, "00010101" fails IsOwnNumberText, and counts
  // outside years 1 to 9999 fail ValidDateTime.
  if (Digits == 0 || Separators > 1 || !IsOwnNumberText(Own) || !TryStrToFloat(S, X, FS) || !ValidDateTime(X))
    return false;
  D = X;
  return true;
}

// The date-time a text writes in Notation for the field F. In the locale's
// and the C notation a plain number that no date form reads is a count of days.
static bool ReadDateText(const TDateTimeField* F, const String& Text, TTextNotation N, TDateTime& D) {
  const String S = Text.trimmed();
  switch (N) {
    // Format notation reads only the field's display format.
    case TTextNotation::Format: return TryFormattedTextToDateTime(S, F->DisplayFormat(), D, FormatSettings);
    case TTextNotation::Locale: return TryStrToDateTime(S, D, FormatSettings) || ReadDayCount(S, FormatSettings, D);
    case TTextNotation::C: {
      bool Ok = false;
      // In C notation the ISO form is tried first, then a day count with the invariant settings.
      const TDateTime X = DateTimeFromIso(S, &Ok);
      if (Ok) D = X;
      return Ok || ReadDayCount(S, CNotationSettings(), D);
    }
    // Any notation falls through to the layered reading below the switch.
    case TTextNotation::Any: break;
  }
  // Text typed by the user reads in the user's date format first, then as the
  // field shows its values, then in the ISO form.
  return TryStrToDateTime(S, D, FormatSettings) || TryFormattedTextToDateTime(S, F->DisplayFormat(), D, FormatSettings) ||
         VarTryStrToDateTime(S, D);
}

void DateTimeTextError(const TField* Field, const String& Text) {
  DatabaseError(QStringLiteral("'%1' is not a valid date and time for field '%2'").arg(Text, Field->DisplayName()));
}

// Only date-time and numeric fields can read text, and Format notation applies only to date-time
// fields.
bool FieldReadsText(const TField* Field, const String& Text, TTextNotation Notation) {
  if (auto* F = dynamic_cast<const TDateTimeField*>(Field)) {
    TDateTime D = 0;
    return ReadDateText(F, Text, Notation, D);
  }
  if (!dynamic_cast<const TNumericField*>(Field) || Notation == TTextNotation::Format) return false;
  Extended X = 0;
  return ReadFieldNumberText(Field, Variant(Text), Notation, X);
}

Variant TDateTimeField::Coerce(const Variant& V, TTextNotation N) const {
  TDateTime D = 0;
  if (V.IsString()) {
    if (!ReadDateText(this, V.AsString(), N, D))
      DateTimeTextError(this, V.AsString());
  } else {
    try {
      D = V.AsDateTime();
    } catch (const EVariantError&) {
      DateTimeTextError(this, VarToStr(V));
    }
    // A number is a count of days: one beyond the calendar's years 1 to 9999
    // writes no date.
    if (!ValidDateTime(D))
      DatabaseError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4 days "
                                   "(0001-01-01 to 9999-12-31)")
                        .arg(ExactFloatToStr(D, FormatSettings), DisplayName())
                        .arg(qint64(MinDateTime))
                        .arg(qint64(MaxDateTime)));
  }
  // ftDate truncates toward zero, so 43831.75 becomes 43831. ftTime keeps the fraction's
  // magnitude, so -2.25 becomes 0.25.
  if (DataType() == ftDate) D = std::trunc(D);
  else if (DataType() == ftTime) D = std::fabs(D - std::trunc(D));
  // A count of days between -1 and 0 is a time of 1899-12-30 (day 0), the
  // one its magnitude counts: held so, it is the value the file gives back
  // and the one a filter of its text reads.
  else if (D < 0 && D > -1) D = -D;
  return Variant::FromDateTime(D);
}

String TDateTimeField::FormatText(const Variant& V, bool DisplayText) const {
  if (HoldsOtherKind(this, V)) return OtherKindText(V);
  const TDateTime D = V.AsDateTime();
  // The display format applies only to display text; editing uses the kind's default form.
  if (DisplayText && !FDisplayFormat.isEmpty()) return FmtDateTime(FDisplayFormat, D, DataType());
  return FmtDateTime(String(), D, DataType());
}

TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftDate); }

TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftTime); }

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftBlob);
  // Blobs have no fixed size.
  SetSize(0);
}

int TBlobField::BlobSize() const {
  const Variant V = AsVariant();
  if (V.IsClear()) return 0;
  // Text counts two bytes per UTF-16 unit, so "abc" gives 6.
  if (V.IsString()) return int(V.StringView().size() * 2);
  return int(V.AsBytes().size());
}

Variant TBlobField::Coerce(const Variant& V, TTextNotation) const {
  if (V.IsBytes()) return V;
  // Text is stored as UTF-8 bytes; any other kind of value is a conversion error.
  if (V.IsString()) return Variant(V.AsString().toUtf8());
  ConvertError(QStringLiteral("bytes"));
}

String TBlobField::FormatText(const Variant& V, bool DisplayText) const {
  // Display text is only a placeholder; edit text shows the contents.
  if (DisplayText) return QStringLiteral("(BLOB)");
  return V.IsString() ? V.AsString() : String::fromUtf8(V.AsBytes());
}

// A failed open throws EFOpenError with Qt's error text. Memo types load the file as UTF-8 text
// and all other types as raw bytes.
void TBlobField::LoadFromFile(const String& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, F.errorString()));
  const QByteArray Data = F.readAll();
  if (IsBlobType(DataType()) && (DataType() == ftMemo || DataType() == ftWideMemo || DataType() == ftFmtMemo))
    SetAsString(String::fromUtf8(Data));
  else
    SetAsBytes(Data);
}

void TBlobField::SaveToFile(const String& FileName) const {
  const Variant V = AsVariant();
  // Text is written as UTF-8 and null as zero bytes.
  const QByteArray Data = V.IsString() ? V.AsString().toUtf8() : (V.IsClear() ? QByteArray() : V.AsBytes());
  WriteFileAtomic(FileName, Data);
}

void TBlobField::LoadFromStream(TStream* Stream) {
  // Rewinds the stream first, so the whole stream loads wherever the caller left its position.
  Stream->SetPosition(0);
  const TBytes Data = Stream->ReadAll();
  if (DataType() == ftMemo || DataType() == ftWideMemo || DataType() == ftFmtMemo)
    SetAsString(String::fromUtf8(Data));
  else
    SetAsBytes(Data);
}

void TBlobField::SaveToStream(TStream* Stream) const {
  const Variant V = AsVariant();
  const QByteArray Data = V.IsString() ? V.AsString().toUtf8() : (V.IsClear() ? QByteArray() : V.AsBytes());
  // Same conversion as SaveToFile; a null value writes zero bytes.
  Stream->WriteBuffer(Data.constData(), Data.size());
}

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftMemo); }

Variant TMemoField::Coerce(const Variant& V, TTextNotation) const {
  // Memo fields store text: bytes are decoded as UTF-8 and other values are converted to text.
  if (V.IsString()) return V;
  if (V.IsBytes()) return Variant(String::fromUtf8(V.AsBytes()));
  return Variant(V.AsString());
}

String TMemoField::FormatText(const Variant& V, bool DisplayText) const {
  // Display text is a placeholder naming the memo kind.
  if (DisplayText) return DataType() == ftWideMemo ? QStringLiteral("(WIDEMEMO)") : QStringLiteral("(MEMO)");
  // a number in a column of computed long texts: its text, as Coerce stores one
  return TField::FormatText(V, false);
}

TWideMemoField::TWideMemoField(TComponent* AOwner) : TMemoField(AOwner) { SetDataType(ftWideMemo); }

TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftGraphic); }

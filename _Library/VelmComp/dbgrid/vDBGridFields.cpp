// The grid's field kinds and per-field settings: the one-line-per-field lists,
// their accessors, and the resolution of data images and title buttons.
#include "vDBGrid.h"

#include "SysUtils.h"
#include "vdbtool.h"
#include "vpictool.h"
#include "vtool.h"

namespace {
// A line made of the name alone.
bool InList(TStrings* L, TField* F) { return F && L->IndexOf(F->FieldName()) >= 0; }
// A line made of the name, "=" and a value.
bool NamedInList(TStrings* L, TField* F) { return F && L->IndexOfName(F->FieldName()) >= 0; }
// A field counts whether its line is the bare name or "name=value".
bool EitherInList(TStrings* L, TField* F) { return InList(L, F) || NamedInList(L, F); }

// The ";"-separated part I of Def, empty when missing.
String Part(const QStringList& Parts, int I) { return I < Parts.size() ? Parts[I] : String(); }

// A missing, blank or unparsable part gives Default, so "5;;1" leaves the second value at its
// default.
double PartFloat(const QStringList& Parts, int I, double Default) {
  const String S = Part(Parts, I).trimmed();
  Extended V = 0;
  return !S.isEmpty() && TryStrToFloat(NormalizeFloatStr(S), V) ? double(V) : Default;
}
int PartInt(const QStringList& Parts, int I, int Default) {
  int V = 0;
  return TryStrToInt(Part(Parts, I).trimmed(), V) ? V : Default;
}
TColor PartColor(const QStringList& Parts, int I) {
  // A blank part gives clNone; otherwise TextToColor decides.
  const String S = Part(Parts, I).trimmed();
  return S.isEmpty() ? clNone : TextToColor(S);
}

// Stored texts use the library's escape form "_#<code>_" for the characters their
// line format reads as structure. A "#" right after a "_" is escaped too, so that
// no text reads back as an escape. An ini key also escapes a leading ";" or "[" and
// its outer blanks.
String EscapeChars(const String& S, const String& Special, bool IniKey = false) {
  String R;
  R.reserve(S.size());
  const qsizetype Last = S.size() - 1;
  for (qsizetype I = 0; I < S.size(); ++I) {
    const QChar C = S[I];
    // The test looks at the output R, and each escape ends in "_", so a "#" right after an escape
    // is escaped too. With Special "=", "a=#" becomes "a_#61__#35_", and "x_#" becomes "x__#35_".
    bool Escape = C == u'\r' || C == u'\n' || Special.contains(C) || (C == u'#' && !R.isEmpty() && R.back() == u'_');
    // Only for ini keys: blanks at either end and a leading ";" or "[" are escaped, since an ini
    // reader would trim them or read the line as a comment or a section.
    if (IniKey && !Escape)
      Escape = ((I == 0 || I == Last) && C.isSpace()) || (I == 0 && (C == u';' || C == u'['));
    if (Escape)
      R += QStringLiteral("_#%1_").arg(C.unicode());
    else
      R += C;
  }
  return R;
}
String Unescape(const String& S) {
  // Text without "_#" is returned unchanged.
  if (!S.contains(QLatin1String("_#"))) return S;
  String R;
  R.reserve(S.size());
  for (qsizetype I = 0; I < S.size(); ++I) {
    // An escape is "_#", up to six digits and a closing "_", with a code from 1 to 65535. Anything
    // else stays literal, so "_#0_" and "_#x" are kept as they are. Setting I = J skips past the
    // closing "_".
    if (S[I] == u'_' && I + 2 < S.size() && S[I + 1] == u'#') {
      qsizetype J = I + 2;
      uint Code = 0;
      while (J < S.size() && S[J].isDigit() && J - I < 8) Code = Code * 10 + uint(S[J++].digitValue());
      if (J > I + 2 && J < S.size() && S[J] == u'_' && Code > 0 && Code <= 0xFFFF) {
        R += QChar(char16_t(Code));
        I = J;
        continue;
      }
    }
    R += S[I];
  }
  return R;
}
// A list value: line breaks escaped.
String EscapeValue(const String& S) { return EscapeChars(S, String()); }
// A key of the data-image ini: "=", a leading ";" or "[" and outer blanks escaped.
String EscapeIniKey(const String& S) { return EscapeChars(S, QStringLiteral("="), true); }

bool IsNumericOrDate(TField* F) { return dynamic_cast<TNumericField*>(F) || IsDateTimeField(F); }
}  // namespace

// ---- field kinds ----
bool TvDBGrid::IsBool(TField* Field) {
  // A field counts as Boolean if it is a TBooleanField or has a "name=values" line, and nothing
  // counts while bool glyphs are off. Each Is* method fires FireGeneralEventBool with its answer R
  // and the field, then returns R.
  bool R = Field && FOptionsEx2->Editors()->BoolGlyphs() &&
           (dynamic_cast<TBooleanField*>(Field) || NamedInList(FFieldsAsBoolean, Field));
  FireGeneralEventBool(vdbgrid::geIsBool, Field, R);
  return R;
}

bool TvDBGrid::IsMemo(TField* Field, bool CheckStringFields) {
  bool R = false;
  if (Field && FOptionsEx2->Editors()->Memo() != obtNone) {
    R = IsMemoField(Field);
    const int MemoSize = FOptionsEx2->Editors()->TextAsMemoSize();
    // A real memo field counts. Otherwise a wide string field, or a plain string field when
    // CheckStringFields is set, counts when its size is larger than a positive TextAsMemoSize.
    // With 100, a 255-character field is a memo and a 100-character field is not.
    if (!R && ((CheckStringFields && dynamic_cast<TStringField*>(Field)) || dynamic_cast<TWideStringField*>(Field)))
      R = MemoSize > 0 && MemoSize < Field->Size();
  }
  FireGeneralEventBool(vdbgrid::geIsMemo, Field, R);
  return R;
}

bool TvDBGrid::IsMemoGlyph(TField* Field) {
  bool R = IsMemo(Field, false) && FOptionsEx2->Editors()->Memo() == obtGlyph;
  FireGeneralEventBool(vdbgrid::geIsMemoGlyph, Field, R);
  return R;
}
bool TvDBGrid::IsMemoText(TField* Field) {
  bool R = IsMemo(Field, false) && FOptionsEx2->Editors()->Memo() == obtContent;
  FireGeneralEventBool(vdbgrid::geIsMemoText, Field, R);
  return R;
}
bool TvDBGrid::IsHTMLText(TField* Field) {
  bool R = InList(FFieldsAsHTMLText, Field);
  FireGeneralEventBool(vdbgrid::geIsHTMLText, Field, R);
  return R;
}
bool TvDBGrid::IsRichEdit(TField* Field) {
  // Rich text needs both memo status and a bare-name line in the rich-text list.
  bool R = IsMemo(Field, false) && InList(FFieldsAsRichText, Field);
  FireGeneralEventBool(vdbgrid::geIsRichEdit, Field, R);
  return R;
}
bool TvDBGrid::IsGraphic(TField* Field) {
  bool R = Field && FOptionsEx2->Editors()->Graphic() != obtNone &&
           (IsGraphicField(Field) || InList(FFieldsAsGraphics, Field));
  FireGeneralEventBool(vdbgrid::geIsGraphic, Field, R);
  return R;
}
bool TvDBGrid::IsFieldAsDate(TField* Field) {
  bool R = InList(FFieldsAsDate, Field);
  FireGeneralEventBool(vdbgrid::geIsFieldAsDate, Field, R);
  return R;
}
bool TvDBGrid::IsDate(TField* Field) {
  bool R = Field && FOptionsEx2->Editors()->DateTimePicker() && (IsFieldAsDate(Field) || IsDateField(Field));
  FireGeneralEventBool(vdbgrid::geIsDate, Field, R);
  return R;
}
bool TvDBGrid::IsFieldAsTime(TField* Field) {
  bool R = EitherInList(FFieldsAsTime, Field);
  FireGeneralEventBool(vdbgrid::geIsFieldAsTime, Field, R);
  return R;
}
bool TvDBGrid::IsTime(TField* Field) {
  bool R = Field && (IsFieldAsTime(Field) || dynamic_cast<TTimeField*>(Field));
  FireGeneralEventBool(vdbgrid::geIsTime, Field, R);
  return R;
}
bool TvDBGrid::IsColor(TField* Field) {
  bool R = InList(FFieldsAsColor, Field);
  FireGeneralEventBool(vdbgrid::geIsColor, Field, R);
  return R;
}
bool TvDBGrid::IsLink(TField* Field) {
  bool R = NamedInList(FFieldsAsLink, Field);
  FireGeneralEventBool(vdbgrid::geIsLink, Field, R);
  return R;
}
bool TvDBGrid::IsPassword(TField* Field) {
  bool R = EitherInList(FFieldsAsPassword, Field);
  FireGeneralEventBool(vdbgrid::geIsPassword, Field, R);
  return R;
}
bool TvDBGrid::IsDrawDropDown(TField* Field) {
  bool R = InList(FFieldsDrawDropDown, Field);
  FireGeneralEventBool(vdbgrid::geIsDrawDropDown, Field, R);
  return R;
}
bool TvDBGrid::IsDataBar(TField* Field) {
  bool R = EitherInList(FFieldsAsDataBar, Field);
  FireGeneralEventBool(vdbgrid::geIsDataBar, Field, R);
  return R;
}
bool TvDBGrid::IsStatusBar(TField* Field) {
  bool R = EitherInList(FFieldsAsStatusBar, Field);
  FireGeneralEventBool(vdbgrid::geIsStatusBar, Field, R);
  return R;
}
bool TvDBGrid::IsDataImage(TField* Field) {
  bool R = Field && FDataImagesIni->SectionExists(Field->FieldName());
  FireGeneralEventBool(vdbgrid::geIsDataImage, Field, R);
  return R;
}
bool TvDBGrid::IsFixedColumn(TField* Field, const String& FieldName) {
  // Only FieldName is looked up; Field goes to the event alone.
  bool R = FFieldsFixedColumnWidth->IndexOf(FieldName) >= 0;
  FireGeneralEventBool(vdbgrid::geIsFixedColumn, Field, R);
  return R;
}
bool TvDBGrid::IsReadOnlyColumn(TColumn* Column) {
  TField* F = Column ? Column->Field() : nullptr;
  // A missing link in the chain counts as read-only: an inactive grid, no data link, no column or
  // no field.
  bool R = ReadOnly() || !IsActive() || !DataLink() || DataLink()->ReadOnly() || !Column || Column->ReadOnly() ||
           !F || F->ReadOnly();
  FireGeneralEventBool(vdbgrid::geIsReadOnlyColumn, F, R);
  return R;
}
bool TvDBGrid::IsLookupFilterColumn(TColumn* Column) {
  TField* F = Column ? Column->Field() : nullptr;
  bool R = FOptionsEx2->Editors()->AllowLookupFilter() && F && F->LookupDataSet() && F->LookupDataSet()->Active();
  FireGeneralEventBool(vdbgrid::geIsLookupFilterColumn, F, R);
  return R;
}

// ---- Boolean fields ----
bool TvDBGrid::FieldAsBooleanValue(TField* F) {
  if (!F) return false;
  // Non-boolean fields compare their text, ignoring case, with the first ";" part of the stored
  // values, which defaults to "1;0". With "Y;N", "y" is true, and "N" or "maybe" is false.
  if (dynamic_cast<TBooleanField*>(F)) return F->AsBoolean();
  String Values = Fields_GetBoolValues(F->FieldName());
  if (Values.isEmpty()) Values = QStringLiteral("1;0");
  const String TrueText = Values.section(QLatin1Char(';'), 0, 0).trimmed();
  return F->AsString().compare(TrueText, Qt::CaseInsensitive) == 0;
}

Variant TvDBGrid::FieldAsBooleanDefValue(TField* F, bool Value) {
  if (!F || dynamic_cast<TBooleanField*>(F)) return Variant(Value);
  String Values = Fields_GetBoolValues(F->FieldName());
  if (Values.isEmpty()) Values = QStringLiteral("1;0");
  // This gives the text to store for Value: the first part for true, the second for false. A list
  // without ";" gives an empty string for false.
  return Variant(Values.section(QLatin1Char(';'), Value ? 0 : 1, Value ? 0 : 1).trimmed());
}

String TvDBGrid::Fields_GetBoolValues(const String& FieldName) const {
  return Unescape(FFieldsAsBoolean->Values(FieldName));
}

void TvDBGrid::Fields_SetBoolValues(const String& FieldName, const String& BoolValues) {
  const String Name = FieldName.trimmed();
  if (Name.isEmpty()) return;
  // Blank names are ignored. The value is escaped so that line breaks survive the one-line list.
  FFieldsAsBoolean->SetValues(Name, EscapeValue(BoolValues));
  Invalidate();
}

// ---- links ----
TvLinkType TvDBGrid::Fields_GetLinkType(const String& FieldName) const {
  const String V = FFieldsAsLink->Values(FieldName);
  if (V.isEmpty()) return ltNone;
  if (V == QLatin1String("http://")) return ltHTTP;
  if (V == QLatin1String("mailto:")) return ltMailTo;
  return ltUserDefined;
}

void TvDBGrid::Fields_SetLinkType(const String& FieldName, TvLinkType LinkType) {
  const String Name = FieldName.trimmed();
  if (Name.isEmpty()) return;
  // Texts is indexed by the enum value, so its order has to follow TvLinkType. Fields_GetLinkType
  // reads the last two back by their exact text.
  static const char* const Texts[] = {"", "user_defined", "http://", "mailto:"};
  FFieldsAsLink->SetValues(Name, QString::fromLatin1(Texts[LinkType]));
  Invalidate();
}

// ---- data bars and status bars ----
namespace {
// The definition of FieldName in List, or the text after a leading "*".
String DefinitionOf(TStrings* List, const String& FieldName) {
  // A name starting with "*" is itself the definition: "*0;10" gives "0;10" without any list
  // lookup.
  return FieldName.startsWith(QLatin1Char('*')) ? FieldName.mid(1) : List->Values(FieldName);
}
}  // namespace

bool TvDBGrid::Fields_GetDataBarSettings(const String& FieldName, double& MinValue, double& MaxValue,
                                         TvDataBarText& ValueType, TColor& ColorFrom, TColor& ColorTo) {
  TDataSet* DS = DataSource() ? DataSource()->DataSet() : nullptr;
  TField* F = DS ? DS->FindField(FieldName) : nullptr;
  // The event may replace the stored definition. What gets parsed is its ParamValue, and an empty
  // result means no data bar.
  FireGeneralEvent(vdbgrid::geGetDataBarParam, nullptr, nullptr, DefinitionOf(FFieldsAsDataBar, FieldName), F);
  const String Def = FGeneralEventRec.ParamValue.AsString();
  if (Def.isEmpty()) return false;
  const QStringList P = Def.split(QLatin1Char(';'));
  // The parts are min;max;text type;from colour;to colour. "10;50;1" gives Min 10, Max 50, type 1
  // and both colours clNone. The type is clamped to the enum range, so "9" becomes dbtNothing.
  MinValue = PartFloat(P, 0, 0);
  MaxValue = PartFloat(P, 1, 100);
  ValueType = TvDataBarText(std::clamp(PartInt(P, 2, 0), 0, int(dbtNothing)));
  ColorFrom = PartColor(P, 3);
  ColorTo = PartColor(P, 4);
  return true;
}

String TvDBGrid::Fields_SetDataBarSettings(const String& FieldName, double MinValue, double MaxValue,
                                           TvDataBarText ValueType, TColor ColorFrom, TColor ColorTo) {
  String Def;
  // When Min and Max are both zero, an empty definition is stored. The to-colour is written only
  // after a from-colour, so that each position keeps its meaning.
  if (MinValue != 0 || MaxValue != 0) {
    Def = FloatToStr(MinValue) + u';' + FloatToStr(MaxValue) + u';' + String::number(int(ValueType));
    if (ColorFrom != clNone) {
      Def += u';' + ColorToText(ColorFrom);
      if (ColorTo != clNone) Def += u';' + ColorToText(ColorTo);
    }
  }
  const String Name = FieldName.trimmed();
  // A blank name still returns the built text without storing it.
  if (!Name.isEmpty()) FFieldsAsDataBar->SetValues(Name, Def);
  Invalidate();
  return Def;
}

bool TvDBGrid::Fields_GetStatusBarSettings(const String& FieldName, int& Steps, TvStatusBarType& BarType,
                                           TColor& ColorAll, TColor& ColorDone) {
  TDataSet* DS = DataSource() ? DataSource()->DataSet() : nullptr;
  TField* F = DS ? DS->FindField(FieldName) : nullptr;
  FireGeneralEvent(vdbgrid::geGetStatusBarParam, nullptr, nullptr, DefinitionOf(FFieldsAsStatusBar, FieldName), F);
  const String Def = FGeneralEventRec.ParamValue.AsString();
  if (Def.isEmpty()) return false;
  const QStringList P = Def.split(QLatin1Char(';'));
  // The parts are steps;type;all colour;done colour. Missing steps default to 5, and the type is
  // clamped between 0 and sbtPie.
  Steps = PartInt(P, 0, 5);
  BarType = TvStatusBarType(std::clamp(PartInt(P, 1, 0), 0, int(sbtPie)));
  ColorAll = PartColor(P, 2);
  ColorDone = PartColor(P, 3);
  return true;
}

String TvDBGrid::Fields_SetStatusBarSettings(const String& FieldName, int Steps, TvStatusBarType BarType,
                                             TColor ColorAll, TColor ColorDone) {
  String Def;
  // Zero or negative steps give an empty definition.
  if (Steps > 0) {
    Def = String::number(Steps) + u';' + String::number(int(BarType));
    if (ColorAll != clNone) {
      Def += u';' + ColorToText(ColorAll);
      if (ColorDone != clNone) Def += u';' + ColorToText(ColorDone);
    }
  }
  const String Name = FieldName.trimmed();
  if (!Name.isEmpty()) FFieldsAsStatusBar->SetValues(Name, Def);
  Invalidate();
  return Def;
}

// ---- titles ----
int TvDBGrid::Title_GetImageIndex(const String& FieldName) const {
  int I = -1;
  // A missing or non-integer value gives -1.
  return TryStrToInt(FTitleImages->Values(FieldName).trimmed(), I) ? I : -1;
}
void TvDBGrid::Title_SetImageIndex(const String& FieldName, int ImageIndex) {
  const String Name = FieldName.trimmed();
  if (Name.isEmpty()) return;
  // A negative index stores an empty value.
  FTitleImages->SetValues(Name, ImageIndex < 0 ? String() : String::number(ImageIndex));
  Invalidate();
}
String TvDBGrid::Title_GetHint(const String& FieldName) const { return Unescape(FTitleHints->Values(FieldName)); }
void TvDBGrid::Title_SetHint(const String& FieldName, const String& Hint) {
  const String Name = FieldName.trimmed();
  if (!Name.isEmpty()) FTitleHints->SetValues(Name, EscapeValue(Hint));
}

bool TvDBGrid::GetTitleImageIndex(TField* Field, int& Index) {
  Index = -1;
  // The stored index is used only with an image list and a "name=value" line, and it is dropped
  // when it lies beyond the list. A non-empty event answer then replaces the index.
  if (Field && FTitleImageList && FTitleImages->IndexOfName(Field->FieldName()) >= 0) {
    Index = Title_GetImageIndex(Field->FieldName());
    if (Index >= FTitleImageList->Count()) Index = -1;
  }
  FireGeneralEvent(vdbgrid::geGetTitleImageIndex, nullptr, nullptr, Index, Field);
  if (!FGeneralEventRec.ParamValue.IsEmpty()) Index = FGeneralEventRec.ParamValue.AsInteger();
  return Index >= 0;
}

int TvDBGrid::TitleImageWidth(TField* Field, bool WithSpace) {
  int Index = -1;
  if (!GetTitleImageIndex(Field, Index)) return 0;
  int W = FTitleImageList->Width();
  if (WithSpace) W += ScaleValue(FOptionsEx2->FixedCell()->TitleImageSpace());
  return W;
}

int TvDBGrid::GetTitleButtonList(TField* Field) {
  // The indexes are cached for the last field, so repeated calls for the same field do not fire
  // the event again. A null field always parses again.
  if (Field && Field == FTitleButtonLastField) return int(FTitleButtonIndexes.size());
  FTitleButtonLastField = Field;
  FTitleButtonIndexes.clear();
  String Text;
  if (Field && FTitleImageList) Text = FTitleButtons->Values(Field->FieldName());
  FireGeneralEvent(vdbgrid::geGetTitleButtonList, nullptr, nullptr, Text, Field);
  Text = FGeneralEventRec.ParamValue.AsString();
  const int Count = FTitleImageList ? FTitleImageList->Count() : 0;
  // The text holds comma-separated image indexes. Blanks, non-integers and indexes outside the
  // list are skipped: with 4 images, "0, x,7,2" gives [0, 2].
  for (const QString& P : Text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    int I = -1;
    if (TryStrToInt(P.trimmed(), I) && I >= 0 && I < Count) FTitleButtonIndexes.push_back(I);
  }
  return int(FTitleButtonIndexes.size());
}

int TvDBGrid::TitleButtonsWidth(TField* Field, bool WithMargins) {
  const int N = GetTitleButtonList(Field);
  if (N == 0) return 0;
  const int Space = ScaleValue(FOptionsEx2->FixedCell()->TitleImageSpace());
  // Example: 3 images of 16 pixels with a space of 4 give 2 × 4 + 48 = 56. Margins add 2 × 4 + 2 =
  // 10 more.
  int W = (N - 1) * Space + N * FTitleImageList->Width();
  if (WithMargins) W += 2 * Space + 2;
  return W;
}

// ---- data images ----
int TvDBGrid::DataImages_GetSettings(const String& FieldName, TStrings* ConditionList, String& AddImageAlign) {
  AddImageAlign.clear();
  // A null list only reports whether the section exists, as 1 or 0.
  if (!ConditionList) return FDataImagesIni->SectionExists(FieldName) ? 1 : 0;
  FDataImagesIni->ReadSectionValues(FieldName, ConditionList);
  // Keys are unescaped and then escaped again for "=" only, so each line still splits at its real
  // "=", while values come back as plain text.
  for (int K = 0; K < ConditionList->Count(); ++K)
    ConditionList->SetStrings(K, EscapeChars(Unescape(ConditionList->Names(K)), QStringLiteral("=")) + u'=' +
                                     Unescape(ConditionList->ValueFromIndex(K)));
  // The alignment line is removed, so the list and the count hold only conditions.
  const int I = ConditionList->IndexOfName(QStringLiteral("Cfg_Align"));
  if (I >= 0) {
    AddImageAlign = ConditionList->ValueFromIndex(I);
    ConditionList->Delete(I);
  }
  return ConditionList->Count();
}

void TvDBGrid::DataImages_SetSettings(const String& FieldName, TStrings* ConditionList, const String& AddImageAlign) {
  // The section is rewritten from scratch. Keys are unescaped first so that text that is already
  // escaped is not escaped twice.
  FDataImagesIni->EraseSection(FieldName);
  if (ConditionList) {
    for (int I = 0; I < ConditionList->Count(); ++I)
      FDataImagesIni->WriteString(FieldName, EscapeIniKey(Unescape(ConditionList->Names(I))),
                                  EscapeValue(ConditionList->ValueFromIndex(I)));
    if (!AddImageAlign.isEmpty()) FDataImagesIni->WriteString(FieldName, QStringLiteral("Cfg_Align"), AddImageAlign);
  }
  // FDataImages is then refreshed from the whole ini store.
  TStringList All;
  FDataImagesIni->GetStrings(&All);
  FDataImages->Assign(&All);
}

namespace {
// Does the range key hold for Value? False for a key that is no range or does not parse.
bool RangeHolds(const String& Key, double Value, bool AsDate) {
  // The operator is the run of "<", ">" and "~" at the start of the key. "<~10" means at most 10,
  // ">~10" at least 10, and "<>" not equal. Keys like "5", "<" or "~~3" never match.
  int P = 0;
  while (P < Key.size() && (Key[P] == u'<' || Key[P] == u'>' || Key[P] == u'~')) ++P;
  const String Op = Key.left(P);
  const String Rest = Key.mid(P).trimmed();
  if (Op.isEmpty() || Rest.isEmpty()) return false;
  double Bound = 0;
  if (AsDate) {
    TDateTime D;
    // Date bounds are parsed as date-times and compared as numbers with the field's AsFloat.
    if (!TryStrToDateTime(Rest, D)) return false;
    Bound = double(D);
  } else {
    Extended E = 0;
    if (!TryStrToFloat(NormalizeFloatStr(Rest), E)) return false;
    Bound = double(E);
  }
  if (Op == QLatin1String("<")) return Value < Bound;
  if (Op == QLatin1String(">")) return Value > Bound;
  if (Op == QLatin1String("<>")) return Value != Bound;
  if (Op == QLatin1String("<~")) return Value <= Bound;
  if (Op == QLatin1String(">~")) return Value >= Bound;
  return false;
}
}  // namespace

bool TvDBGrid::GetDataImageDef(TField* Field, vdbgrid::TDataImageDef& DataImageDef) {
  // Without a field, or when nothing resolves below, DataImageDef is left untouched.
  if (!Field) return DataImageDef.UseDataImage;
  const String Section = Field->FieldName();
  // The lookup order is: the exact value as an escaped key; then, for non-null numeric and date
  // fields, the first range key in section order that holds; then "*". The event may then replace
  // the result.
  String Value = Unescape(FDataImagesIni->ReadString(Section, EscapeIniKey(Field->AsString()), String()));
  if (Value.isEmpty() && !Field->IsNull() && IsNumericOrDate(Field)) {
    TStringList Lines;
    FDataImagesIni->ReadSectionValues(Section, &Lines);
    const double V = Field->AsFloat();
    for (int I = 0; I < Lines.Count() && Value.isEmpty(); ++I)
      if (RangeHolds(Lines.Names(I), V, IsDateTimeField(Field))) Value = Unescape(Lines.ValueFromIndex(I));
  }
  if (Value.isEmpty()) Value = Unescape(FDataImagesIni->ReadString(Section, QStringLiteral("*"), String()));
  FireGeneralEvent(vdbgrid::geGetDataImageIndex, nullptr, nullptr, Value, Field);
  Value = FGeneralEventRec.ParamValue.AsString();
  if (!Value.isEmpty()) {
    DataImageDef.UseDataImage = true;
    int Index = -2;
    // "#" gives -3, so the index comes from the field value. An integer names that image. Any
    // other text gives -2 and is shown as text.
    if (Value == QLatin1String("#")) Index = -3;
    else if (!TryStrToInt(Value.trimmed(), Index)) Index = -2;
    DataImageDef.ImageIndex = Index;
    FireGeneralEvent(vdbgrid::geGetDataImageAlignment, nullptr, nullptr,
                     FDataImagesIni->ReadString(Section, QStringLiteral("Cfg_Align"), String()), Field);
    DataImageDef.ImageAlignment = FGeneralEventRec.ParamValue.AsString();
    // In text mode Value itself is shown. An image with an alignment also shows the field's
    // display text, and an image without one leaves ShowText as it was.
    if (Index == -2) DataImageDef.ShowText = Value;
    else if (!DataImageDef.ImageAlignment.isEmpty()) DataImageDef.ShowText = Field->DisplayText();
  }
  return DataImageDef.UseDataImage;
}

// ---- footer definitions ----
bool TvDBGrid::FooterRow_GetSettings(const String& FieldName, String& ContentMask, TAlignmentDefault& TextAlignment,
                                     TFontStylesDefault& FontStyles, TColor& FontColor, int& FontSize, TFont* AFont) {
  TDataSet* DS = DataSource() ? DataSource()->DataSet() : nullptr;
  TField* F = DS ? DS->FindField(FieldName) : nullptr;
  FireGeneralEvent(vdbgrid::geGetFooterRowParam, nullptr, nullptr, DefinitionOf(FFooterRow->FieldFooterDefs(), FieldName),
                   F);
  const String Def = FGeneralEventRec.ParamValue.AsString();
  if (Def.isEmpty()) return false;
  const QStringList P = Def.split(QLatin1Char(';'));
  // Part 0 is the escaped content mask. The other parts are tokens in any order: L, C or R set the
  // alignment, and any other token is a font token.
  ContentMask = Unescape(P[0]);
  TextAlignment = tadDefault;
  // Scratch starts with no style, size 0 and clNone, so only what the tokens set comes out; a
  // definition without a size gives FontSize 0.
  TFont Scratch;
  Scratch.SetStyle(TFontStyles());
  Scratch.SetSize(0);
  Scratch.SetColor(clNone);
  bool WasReset = false;
  for (int I = 1; I < P.size(); ++I) {
    const String Token = P[I].trimmed().toUpper();
    if (Token.isEmpty()) continue;
    if (Token == u"L") TextAlignment = tadLeft;
    else if (Token == u"C") TextAlignment = tadCenter;
    else if (Token == u"R") TextAlignment = tadRight;
    else {
      ApplyFontTokenEx(&Scratch, Token, WasReset);
      // AFont, when given, also receives each font token directly.
      if (AFont) ApplyFontToken(AFont, Token);
    }
  }
  FontStyles = TFontStylesDefault();
  // WasReset, set by ApplyFontTokenEx, is reported as fsdNormal, the style that the setter writes
  // as ";N".
  if (WasReset) FontStyles.Include(fsdNormal);
  if (Scratch.Style().Contains(fsBold)) FontStyles.Include(fsdBold);
  if (Scratch.Style().Contains(fsItalic)) FontStyles.Include(fsdItalic);
  if (Scratch.Style().Contains(fsUnderline)) FontStyles.Include(fsdUnderline);
  FontColor = Scratch.Color();
  FontSize = Scratch.Size();
  return true;
}

String TvDBGrid::FooterRow_SetSettings(const String& FieldName, const String& ContentMask,
                                       TAlignmentDefault TextAlignment, const TFontStylesDefault& FontStyles,
                                       TColor FontColor, int FontSize) {
  String Def;
  if (!ContentMask.isEmpty()) {
    // ";" is escaped in the mask so that the parts still split correctly.
    Def = EscapeChars(ContentMask, QStringLiteral(";"));
    const std::pair<TFontStyleDefault, const char*> Styles[] = {
        {fsdNormal, ";N"}, {fsdBold, ";B"}, {fsdItalic, ";I"}, {fsdUnderline, ";U"}};
    // The tokens follow the mask in a fixed order. For example, Normal and Bold with centre
    // alignment, clRed and size 9 give "mask;N;B;C;Red;9".
    for (auto [Style, Text] : Styles)
      if (FontStyles.Contains(Style)) Def += QLatin1String(Text);
    if (TextAlignment == tadLeft) Def += QLatin1String(";L");
    else if (TextAlignment == tadCenter) Def += QLatin1String(";C");
    else if (TextAlignment == tadRight) Def += QLatin1String(";R");
    if (FontColor != clNone) {
      // A font token names a colour without its "cl" prefix, or gives "$" and hex digits.
      String Name = ColorToString(FontColor);
      if (Name.startsWith(QLatin1String("cl"))) Name = Name.mid(2);
      Def += u';' + Name;
    }
    // A size of zero or less is not written.
    if (FontSize > 0) Def += u';' + String::number(FontSize);
  }
  const String Name = FieldName.trimmed();
  if (!Name.isEmpty()) FFooterRow->FieldFooterDefs()->SetValues(Name, Def);
  Invalidate();
  return Def;
}

// This decodes the escape form that the setters above write.
String TvDBGrid::DecodeStoredText(const String& S) { return Unescape(S); }

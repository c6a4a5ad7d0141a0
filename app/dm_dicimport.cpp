#include "dm_dicimport.h"

#include "SysUtils.h"
#include "dm_schema.h"

#include <algorithm>
#include <vector>

namespace {

// The columns of the query before the languages, in the order it reads them:
// those of the Texts table, then the names of the row's project and form.
enum TDicImportColumn { colID, colFormID, colTextID, colLang, colTextValue, colComponentName, colPropertyName,
                        colAlwaysUse, colNotUse, colProjectName, colFormName, colLanguages };
const char* const DicImportColumns[] = {"ID",           "FormID",       "TextID",    "Lang",   "TextValue",
                                        "ComponentName", "PropertyName", "AlwaysUse", "NotUse", "ProjectName",
                                        "FormName"};

String TextOf(const Variant& V) { return V.IsClear() ? String() : V.AsString(); }
// A source's TextID as the TextID field holds it (a workbook's number as a
// whole number); empty for none.
String SourceTextIDKey(const Variant& V) { return V.IsNumeric() ? QString::number(V.AsInt64()) : TextOf(V).trimmed(); }
Variant YesNo(const Variant& V) { return Variant(!V.IsClear() && V.AsBoolean() ? 1 : 0); }

// A column name of this query or of the dictionary grid, or the grid's title
// of one ("Project", "Form"): never a language.
bool IsKnownColumn(const String& Name) {
  for (const char* C : DicImportColumns)
    if (Name.compare(QLatin1String(C), Qt::CaseInsensitive) == 0) return true;
  return DictionaryViewFixedColumns.contains(Name, Qt::CaseInsensitive) ||
         DictionaryViewFixedLabels.contains(Name, Qt::CaseInsensitive);
}

}  // namespace

TDicImportQuery::TDicImportQuery(TComponent* AOwner) : TADOQuery(AOwner) { SetLanguages({}); }

void TDicImportQuery::SetLanguages(const QStringList& Langs) {
  FBaseLangs = Langs;
  BuildQuery(Langs);
}

QStringList TDicImportQuery::LanguageColumns(const QStringList& Langs) {
  QStringList R;
  for (const String& L : Langs)
    if (IsPlainLangCode(L) && !IsKnownColumn(L) && !R.contains(L, Qt::CaseInsensitive)) R << L;
  return R;
}

void TDicImportQuery::BuildQuery(const QStringList& Langs) {
  Close();
  FLangs = LanguageColumns(Langs);
  String Sql = QStringLiteral("SELECT T.ID, T.FormID, T.TextID, T.Lang, T.TextValue, T.ComponentName, "
                              "T.PropertyName, T.AlwaysUse, T.NotUse, P.ProjectName AS ProjectName, "
                              "F.FormName AS FormName");
  // Each language's text of the TextID is its first stored row, as in the
  // dictionary grid. The codes are plain codes: safe as column names.
  for (int I = 0; I < FLangs.size(); ++I)
    Sql += QStringLiteral(",\n  (SELECT X.TextValue FROM Texts X WHERE X.TextID = T.TextID AND X.Lang = :L%1 "
                          "ORDER BY X.ID LIMIT 1) AS [%2]")
               .arg(I)
               .arg(FLangs[I]);
  Sql += QStringLiteral("\nFROM Texts T\n"
                        "  LEFT JOIN Forms F ON F.FormID = T.FormID\n"
                        "  LEFT JOIN Projects P ON P.ProjectID = F.ProjectID\n"
                        "ORDER BY T.TextID, T.ID");
  SQL()->SetText(Sql);
  for (int I = 0; I < FLangs.size(); ++I)
    Parameters()->ParamByName(QStringLiteral("L%1").arg(I))->SetValue(Variant(FLangs[I]));
}

void TDicImportQuery::PrepareImportSource(TDataSet* Source) {
  QStringList Langs = FBaseLangs;
  // A source with a Lang column holds one text per row: it names no languages.
  if (Source && !Source->FindField(QStringLiteral("Lang")))
    for (TField* F : *Source->Fields()) Langs << F->FieldName();
  if (LanguageColumns(Langs) == FLangs) return;
  const bool WasActive = Active();
  BuildQuery(Langs);
  if (WasActive) Open();
}

bool TDicImportQuery::GetCanModify() {
  // Whether the dictionary can be written, not only whether it was opened for
  // writing: a file the user may only read opens for reading.
  return LockType() != ltReadOnly && Connection() && Connection()->CanWrite();
}

void TDicImportQuery::InternalEdit() { FGiven.clear(); }

void TDicImportQuery::DoAfterOpen() {
  // The table's defaults fill what a new row leaves out.
  for (TField* F : *Fields()) F->SetRequired(false);
  TADOQuery::DoAfterOpen();
}

void TDicImportQuery::DoOnNewRecord() {
  FGiven.clear();
  FieldByName(QStringLiteral("AlwaysUse"))->SetAsBoolean(false);
  FieldByName(QStringLiteral("NotUse"))->SetAsBoolean(false);
  TADOQuery::DoOnNewRecord();
}

Variant TDicImportQuery::FormByNames(const String& ProjectName, const String& FormName, bool Add) {
  Variant ProjectID;
  if (!ProjectName.isEmpty()) {
    ProjectID = DictionaryProjectID(Connection(), ProjectName, Add);
    if (ProjectID.IsClear()) return Variant();
  }
  return DictionaryFormID(Connection(), ProjectID, FormName, Add);
}

std::vector<TDicImportQuery::TRecordText> TDicImportQuery::RecordTexts(const Variant* Values, bool OwnRow) const {
  std::vector<TRecordText> R;
  if (OwnRow && !TextOf(Values[colLang]).isEmpty() && !TextOf(Values[colTextValue]).isEmpty())
    R.push_back({TextOf(Values[colLang]), TextOf(Values[colTextValue])});
  for (int I = 0; I < FLangs.size(); ++I)
    if (!TextOf(Values[colLanguages + I]).isEmpty()) R.push_back({FLangs[I], TextOf(Values[colLanguages + I])});
  return R;
}

namespace {

// One stored text row of a TextID.
struct TStoredRow {
  Variant ID, FormID;
  String Lang, Value;
};

// The rows of TextID, in ID order.
std::vector<TStoredRow> TextRows(TADOConnection* Con, const Variant& TextID) {
  std::vector<TStoredRow> R;
  if (TextID.IsClear()) return R;
  TADOQuery Q(nullptr);
  Q.SetConnection(Con);
  Q.SQL()->SetText(QStringLiteral("SELECT ID, FormID, Lang, TextValue FROM Texts WHERE TextID = ? ORDER BY ID"));
  Q.Parameters()->Items(0)->SetValue(TextID);
  Q.Open();
  for (; !Q.Eof(); Q.Next())
    R.push_back({Q.Fields()->Fields(0)->Value(), Q.Fields()->Fields(1)->Value(), Q.Fields()->Fields(2)->AsString(),
                 Q.Fields()->Fields(3)->AsString()});
  return R;
}

bool SameLang(const String& A, const String& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

// The language a record that names none is certain of, among the texts of
// its TextID (each a language and a value: its stored rows and its own
// language values): the one language whose texts hold Text (letter case and
// line breaks aside), else the one language of them all; empty when there is
// not one.
String CertainLang(const std::vector<std::pair<String, String>>& Texts, const String& Text) {
  QStringList Holding, All;
  for (const auto& [Lang, Value] : Texts) {
    if (!All.contains(Lang, Qt::CaseInsensitive)) All << Lang;
    if (!Text.isEmpty() && !Holding.contains(Lang, Qt::CaseInsensitive) &&
        AnsiSameText(DictionaryTextKey(Value), DictionaryTextKey(Text)))
      Holding << Lang;
  }
  if (!Holding.isEmpty()) return Holding.size() == 1 ? Holding[0] : String();
  return All.size() == 1 ? All[0] : String();
}
bool SameForm(const Variant& A, const Variant& B) {
  return A.IsClear() || B.IsClear() ? A.IsClear() && B.IsClear() : A.AsInteger() == B.AsInteger();
}

// The first of Rows in Lang (of the form FormID unless AnyForm) holding Value,
// else nullptr.
const TStoredRow* RowHolding(const std::vector<TStoredRow>& Rows, const String& Lang, const String& Value,
                             bool AnyForm, const Variant& FormID = Variant()) {
  for (const TStoredRow& R : Rows)
    if (SameLang(R.Lang, Lang) && (AnyForm || SameForm(R.FormID, FormID)) && SameDictionaryText(R.Value, Value))
      return &R;
  return nullptr;
}

// The first of Rows in Lang (of the form FormID unless AnyForm), else nullptr.
const TStoredRow* FirstRowIn(const std::vector<TStoredRow>& Rows, const String& Lang, bool AnyForm = true,
                             const Variant& FormID = Variant()) {
  for (const TStoredRow& R : Rows)
    if (SameLang(R.Lang, Lang) && (AnyForm || SameForm(R.FormID, FormID))) return &R;
  return nullptr;
}

// The stored row ID with the columns of the Texts table, in the query's
// order (colID to colNotUse).
std::vector<Variant> ReadTextRow(TADOConnection* Con, const Variant& ID) {
  TADOQuery Q(nullptr);
  Q.SetConnection(Con);
  Q.SQL()->SetText(QStringLiteral("SELECT ID, FormID, TextID, Lang, TextValue, ComponentName, PropertyName, AlwaysUse, "
                                  "NotUse FROM Texts WHERE ID = ?"));
  Q.Parameters()->Items(0)->SetValue(ID);
  Q.Open();
  std::vector<Variant> R(colProjectName);
  if (!Q.Eof())
    for (int I = 0; I < colProjectName; ++I) R[size_t(I)] = Q.Fields()->Fields(I)->Value();
  return R;
}

// The name of the form FormID, for the update log.
String FormNameOf(TADOConnection* Con, const Variant& FormID) {
  return FormID.IsClear() ? String()
                          : TextOf(FirstValue(Con, QStringLiteral("SELECT FormName FROM Forms WHERE FormID = ?"), {FormID}));
}

// The text whose line breaks a row joining Rows takes: the first with one.
String LineBreaksOf(const std::vector<TStoredRow>& Rows) {
  for (const TStoredRow& R : Rows)
    if (R.Value.contains(QLatin1Char('\n'))) return R.Value;
  return String();
}

}  // namespace

Variant TDicImportQuery::FindText(const Variant& FormID, const std::vector<TRecordText>& Texts) {
  // The TextIDs with a row of one of the texts in the form, found by the
  // text's key alone (which reads the index of keys; the rows of that key are
  // few), their language and form compared here.
  std::vector<int> Candidates;
  for (const TRecordText& T : Texts) {
    TADOQuery Q(nullptr);
    Q.SetConnection(Connection());
    Q.SQL()->SetText(QStringLiteral("SELECT TextID, Lang, FormID FROM qTexts WHERE TextKey = ?"));
    Q.Parameters()->Items(0)->SetValue(Variant(DictionaryTextKey(T.Value)));
    Q.Open();
    for (; !Q.Eof(); Q.Next())
      if (!Q.Fields()->Fields(0)->IsNull() && SameLang(Q.Fields()->Fields(1)->AsString(), T.Lang) &&
          SameForm(Q.Fields()->Fields(2)->Value(), FormID))
        Candidates.push_back(Q.Fields()->Fields(0)->AsInteger());
  }
  std::sort(Candidates.begin(), Candidates.end());
  Candidates.erase(std::unique(Candidates.begin(), Candidates.end()), Candidates.end());
  // The text that agrees with the record in every language both hold; else
  // the first whose original (its first row, in the form) the record holds.
  Variant Original;
  for (int TextID : Candidates) {
    const std::vector<TStoredRow> Rows = TextRows(Connection(), Variant(TextID));
    bool InForm = false, Agrees = true, HoldsOriginal = false;
    for (const TRecordText& T : Texts) {
      InForm = InForm || RowHolding(Rows, T.Lang, T.Value, false, FormID);
      Agrees = Agrees && (!FirstRowIn(Rows, T.Lang) || RowHolding(Rows, T.Lang, T.Value, true));
      HoldsOriginal = HoldsOriginal || (!Rows.empty() && SameForm(Rows[0].FormID, FormID) &&
                                        SameLang(Rows[0].Lang, T.Lang) && SameDictionaryText(Rows[0].Value, T.Value));
    }
    if (InForm && Agrees) return Variant(TextID);
    if (HoldsOriginal && Original.IsClear()) Original = Variant(TextID);
  }
  return Original;
}

void TDicImportQuery::PrepareImportRun(int ImportType, const QStringList& CompareFields) {
  FTextIDIsKey = ImportType != 0 && CompareFields.contains(QStringLiteral("TextID"), Qt::CaseInsensitive);
  FTextIDs.clear();
  FSourceTextIDs.clear();
  FSetColumns.clear();
  FRowForms.clear();
  FLocatedRow = -1;
  FSourceTextID = nullptr;
}

void TDicImportQuery::ImportSourceField(const TField* Field, TField* Source) {
  if (Field->FieldName().compare(QLatin1String(DicImportColumns[colTextID]), Qt::CaseInsensitive) != 0) return;
  FSourceTextID = Source;
  // A run by TextID reads the source's TextIDs as the records name texts here.
  if (!FTextIDIsKey) return;
  TDataSet* D = Source->DataSet();
  D->DisableControls();
  try {
    for (D->First(); !D->Eof(); D->Next()) {
      bool Ok = false;
      const qint64 N = SourceTextIDKey(Source->Value()).toLongLong(&Ok);
      if (Ok) FSourceTextIDs.insert(N);
    }
  } catch (...) {
    D->EnableControls();
    throw;
  }
  D->EnableControls();
}

int TDicImportQuery::FreeTextID() const {
  int ID = NewTextID(Connection());
  while (FSourceTextIDs.contains(ID)) ++ID;
  return ID;
}

bool TDicImportQuery::ImportLocate(const String& KeyFields, const std::vector<Variant>& Keys, bool& Found) {
  // Each text compared with line breaks is tried as given, with LF and with
  // CR LF: a stored text is found by its text whichever it holds.
  const QStringList Names = KeyFields.split(u';');
  std::vector<std::vector<Variant>> Tries{Keys};
  for (size_t I = 0; I < Keys.size() && I < size_t(Names.size()); ++I) {
    const String& Name = Names[qsizetype(I)];
    const bool IsText = Name.compare(QLatin1String(DicImportColumns[colTextValue]), Qt::CaseInsensitive) == 0 ||
                        FLangs.contains(Name, Qt::CaseInsensitive);
    if (!IsText || !Keys[I].IsString() || !Keys[I].AsString().contains(u'\n')) continue;
    const String Given = Keys[I].AsString();
    const String Lf = DictionaryTextKey(Given);
    String CrLf = Lf;
    CrLf.replace(u'\n', QStringLiteral("\r\n"));
    const size_t Count = Tries.size();
    for (size_t T = 0; T < Count; ++T)
      for (const String& V : {Lf, CrLf})
        if (V != Given) {
          std::vector<Variant> Try = Tries[T];
          Try[I] = Variant(V);
          Tries.push_back(std::move(Try));
        }
  }
  Found = false;
  for (const std::vector<Variant>& T : Tries)
    if (Locate(KeyFields, T.size() == 1 ? T[0] : VarArrayOf(T), {loCaseInsensitive})) {
      Found = true;
      break;
    }
  // The first record of the run to find a row places it in its form. The
  // text found is the one of its source TextID (when the run does not
  // compare by TextID): a later record of it that is appended joins it, also
  // when this one is skipped.
  FLocatedRow = -1;
  if (Found) {
    if (!FTextIDIsKey && FSourceTextID) {
      const String SourceKey = SourceTextIDKey(FSourceTextID->Value());
      const Variant TextID = Fields()->Fields(colTextID)->Value();
      if (!SourceKey.isEmpty() && !TextID.IsClear() && !FTextIDs.contains(SourceKey))
        FTextIDs.insert(SourceKey, TextID.AsInteger());
    }
    const int Row = Fields()->Fields(colID)->AsInteger();
    if (!FRowForms.contains(Row)) {
      FRowForms.insert(Row, Fields()->Fields(colFormID)->Value());
      FLocatedRow = Row;
    }
  }
  return true;
}

bool TDicImportQuery::ImportSetsField(const TField* Field, bool IsNew) {
  // A FormID is this dictionary's only when the source's TextIDs are (forms
  // are matched by their names); an update leaves the found text's TextID.
  const String Name = Field->FieldName();
  bool Sets = IsNew || Name.compare(QLatin1String(DicImportColumns[colTextID]), Qt::CaseInsensitive) != 0;
  if (Name.compare(QLatin1String(DicImportColumns[colFormID]), Qt::CaseInsensitive) == 0) Sets = FTextIDIsKey;
  if (Sets) {
    FSetColumns.insert(Name.toLower());
    FGiven.insert(Field->Index());
  }
  return Sets;
}

void TDicImportQuery::ImportSourceValue(const TField* Field, const Variant& Value) {
  // The source's TextID of a record an update found: a later record of that
  // source TextID that is appended joins the found text.
  if (State() != dsEdit || FTextIDIsKey || TextOf(Value).trimmed().isEmpty() ||
      Field->FieldName().compare(QLatin1String(DicImportColumns[colTextID]), Qt::CaseInsensitive) != 0)
    return;
  const String SourceKey = SourceTextIDKey(Value);
  const Variant TextID = Field->Value();
  if (!TextID.IsClear() && !FTextIDs.contains(SourceKey)) FTextIDs.insert(SourceKey, TextID.AsInteger());
}

bool TDicImportQuery::ImportKeepsEmptyValue(const TField* Field, bool Fixed) {
  // An empty value gives nothing: a text (TextValue or a language's) and a
  // language (Lang) stay as stored. The fixed value "null" that the user
  // chose empties a TextValue; it deletes no language's text and empties no
  // Lang.
  const String Name = Field->FieldName();
  const bool Keeps = (!Fixed && Name.compare(QLatin1String(DicImportColumns[colTextValue]), Qt::CaseInsensitive) == 0) ||
                     Name.compare(QLatin1String(DicImportColumns[colLang]), Qt::CaseInsensitive) == 0 ||
                     FLangs.contains(Name, Qt::CaseInsensitive);
  if (Keeps) FGiven.remove(Field->Index());
  return Keeps;
}

bool TDicImportQuery::ImportHoldsValue(const TField* Field, const String& Text) {
  // A calculation that left nothing gives an empty value.
  if (Text.isEmpty()) return ImportKeepsEmptyValue(Field, false);
  if (State() != dsEdit || Field->IsNull()) return false;
  const String Name = Field->FieldName();
  if (Name.compare(QLatin1String(DicImportColumns[colLang]), Qt::CaseInsensitive) == 0)
    return Field->Value() == Variant(Text);
  // A text that differs from the stored one only in its line breaks.
  return (Name.compare(QLatin1String(DicImportColumns[colTextValue]), Qt::CaseInsensitive) == 0 ||
          FLangs.contains(Name, Qt::CaseInsensitive)) &&
         SameDictionaryText(Field->AsString(), Text);
}

bool TDicImportQuery::ImportRecordReplaced(String& Key, QStringList& Changes) {
  if (FReplaced.isEmpty()) return false;
  Key = FReplacedKey;
  Changes = FReplaced;
  return true;
}

bool TDicImportQuery::StoreRow(bool Inserting, Variant* Values, const Variant* OldValues, bool Write) {
  TADOConnection* Con = Connection();
  FReplaced.clear();
  FReplacedKey.clear();
  auto Changed = [&](int I) { return Inserting ? !Values[I].IsClear() : Values[I] != OldValues[I]; };
  // A record added has a row of its own when it brings a text (TextValue).
  const bool OwnRow = Inserting ? !TextOf(Values[colTextValue]).isEmpty() : !OldValues[colID].IsClear();
  // The record's own row is stored in its language: a record added names it;
  // an update that names none has the language it is certain of (below).
  if (Inserting && OwnRow && TextOf(Values[colLang]).isEmpty())
    throw EDatabaseError(QStringLiteral("The text \"%1\" names no language: its Lang is empty, and a text is added "
                                        "only in the language it names.")
                             .arg(TextOf(Values[colTextValue])));
  if (!Inserting && TextOf(Values[colLang]).isEmpty()) Values[colLang] = OldValues[colLang];
  const String FormName = TextOf(Values[colFormName]);
  const bool ByName = !FormName.isEmpty() && (Inserting || Changed(colProjectName) || Changed(colFormName));
  // The form the names give, as far as it is stored (an empty Variant when
  // it would be added).
  const Variant NamedForm = ByName ? FormByNames(TextOf(Values[colProjectName]), FormName, false) : Variant();
  const Variant RecordForm = ByName ? NamedForm : Values[colFormID];

  // A record appended without a TextID of this dictionary (the run does not
  // compare by TextID, or the record has none) is filed with the text it is
  // (never by the source's TextID, another dictionary's number): the one its
  // source TextID got earlier in the run in the record's form, else the text
  // of its form it is, else the one its source TextID got in another form (a
  // translation filed under another form than its original), else a new one
  // when it is stored. Filed so, it replaces nothing.
  const String SourceKey = TextOf(Values[colTextID]);
  const bool OwnTextID = Inserting && (!FTextIDIsKey || SourceKey.isEmpty());
  const String SourceFormKey =
      SourceKey + QLatin1Char('\n') +
      (ByName ? TextOf(Values[colProjectName]).toLower() + QLatin1Char('\t') + FormName.toLower() : TextOf(RecordForm));
  // The text a source TextID was filed with, remembered as soon as it is
  // known (also when the record stores nothing), for the source's later
  // records of that TextID.
  auto Remember = [&](const Variant& Found) {
    if (!OwnTextID || SourceKey.isEmpty() || Found.IsClear()) return;
    FTextIDs.insert(SourceFormKey, Found.AsInteger());
    if (!FTextIDs.contains(SourceKey)) FTextIDs.insert(SourceKey, Found.AsInteger());
  };
  Variant TextID = Values[colTextID];
  if (OwnTextID) {
    TextID = Variant();
    if (!SourceKey.isEmpty() && FTextIDs.contains(SourceFormKey)) TextID = Variant(FTextIDs.value(SourceFormKey));
    if (TextID.IsClear() && (!ByName || !NamedForm.IsClear())) TextID = FindText(RecordForm, RecordTexts(Values, OwnRow));
    if (TextID.IsClear() && !SourceKey.isEmpty() && FTextIDs.contains(SourceKey))
      TextID = Variant(FTextIDs.value(SourceKey));
    Remember(TextID);
  }
  const std::vector<TStoredRow> Stored = TextRows(Con, TextID);

  // An update that names no language (its Lang empty, or not imported)
  // writes its own row in the language it is certain of, or none.
  bool LangUncertain = false;
  std::vector<std::pair<String, String>> TextsOfID;
  if (!Inserting && OwnRow && !FGiven.contains(colLang)) {
    for (const TStoredRow& R : Stored) TextsOfID.emplace_back(R.Lang, R.Value);
    for (const TRecordText& T : RecordTexts(Values, false)) TextsOfID.emplace_back(T.Lang, T.Value);
    const String Lang =
        CertainLang(TextsOfID, FGiven.contains(colTextValue) ? TextOf(Values[colTextValue]) : String());
    if (Lang.isEmpty()) LangUncertain = true;
    else if (!SameLang(Lang, TextOf(OldValues[colLang]))) Values[colLang] = Variant(Lang);
  }

  // A text a record filed with a stored text adds in a language that text
  // has in the record's form already is a further translation of it (the
  // first row stays the one translation and the grid show).
  QStringList Further;
  auto NoteFurther = [&](const String& Lang, const String& Value) {
    if (ByName && NamedForm.IsClear()) return;  // its form is a new one
    for (const TStoredRow& R : Stored)
      if (SameLang(R.Lang, Lang) && SameForm(R.FormID, RecordForm)) {
        Further << QStringLiteral("%1: %2 added as a further translation beside %3").arg(Lang, Value, R.Value);
        return;
      }
  };

  // The record's own row: added, unless a text it was filed with has that
  // row in its form already.
  const bool OwnInsert =
      Inserting && OwnRow &&
      !(OwnTextID && (!ByName || !NamedForm.IsClear()) &&
        RowHolding(Stored, TextOf(Values[colLang]), TextOf(Values[colTextValue]), false, RecordForm));
  if (OwnInsert && OwnTextID && !TextOf(Values[colTextValue]).isEmpty())
    NoteFurther(TextOf(Values[colLang]), TextOf(Values[colTextValue]));

  // The language texts that change, each with the row that takes its value
  // (none: a new row). Letter case counts: a text that differs only in it is
  // changed.
  struct TLangText {
    int Column;
    Variant RowID;
    String Old;
  };
  std::vector<TLangText> Texts;
  bool Brought = false;
  for (int I = 0; I < FLangs.size(); ++I) {
    const int C = colLanguages + I;
    const String Value = TextOf(Values[C]);
    if (!Changed(C) || Value.isEmpty()) continue;
    Brought = true;
    // The record's own row carries this text already.
    if (Inserting && OwnRow && SameLang(TextOf(Values[colLang]), FLangs[I]) &&
        SameDictionaryText(TextOf(Values[colTextValue]), Value))
      continue;
    if (OwnTextID) {
      // Filed with a text: a value it holds in any row adds nothing.
      if (RowHolding(Stored, FLangs[I], Value, true)) continue;
      NoteFurther(FLangs[I], Value);
      Texts.push_back({C, Variant(), String()});
    } else {
      // Its own TextID: the language's first row takes the value.
      const TStoredRow* First = FirstRowIn(Stored, FLangs[I]);
      if (First && SameDictionaryText(First->Value, Value)) continue;
      Texts.push_back({C, First ? First->ID : Variant(), First ? First->Value : String()});
    }
  }
  if (Inserting && !OwnRow && !Brought)
    throw EDatabaseError(QStringLiteral("The record holds no text to store: it needs a value in a language column, "
                                        "or in Lang and TextValue."));

  // The form the names give, looked up only for rows that are added to it or
  // moved to it: a record whose texts are all there already adds no form.
  bool AddsRows = OwnInsert;
  for (const TLangText& T : Texts) AddsRows = AddsRows || T.RowID.IsClear();
  // Names given and unchanged keep the row's form.
  Variant FormID = !Inserting && !FormName.isEmpty() && !ByName ? OldValues[colFormID] : Values[colFormID];
  if (ByName && (AddsRows || (!Inserting && OwnRow))) {
    FormID = NamedForm.IsClear() ? FormByNames(TextOf(Values[colProjectName]), FormName, Write) : NamedForm;
    if (FormID.IsClear()) return true;  // only asked: a new form would be added
  }
  Values[colFormID] = FormID;

  // An update stores the record's own row in the row of its language: the
  // row found, unless that holds another language (then the first row of the
  // TextID in the record's language), or a record before in this run left it
  // in another form than this record names (then the first row of the
  // language in this record's form); without such a row one is added. A row
  // keeps its form unless the record names one.
  const Variant* RowOld = OldValues;
  std::vector<Variant> OtherRow;
  bool Redirected = false, NewRow = false, NoRow = false;
  String RowLang;
  // The record's TextValue is a text of RowLang: one it gives (an empty cell
  // gives none), or the text of the row found, of that language.
  bool TextOfRowLang = false;
  if (!Inserting && OwnRow) {
    const bool NamesForm = FSetColumns.contains(QStringLiteral("formid")) ||
                           FSetColumns.contains(QStringLiteral("formname")) ||
                           FSetColumns.contains(QStringLiteral("projectname"));
    RowLang = TextOf(Values[colLang]);
    TextOfRowLang = FGiven.contains(colTextValue) || SameLang(RowLang, TextOf(OldValues[colLang]));
    auto PlacedElsewhere = [&](const Variant& ID) {
      const auto It = FRowForms.constFind(ID.AsInteger());
      return NamesForm && It != FRowForms.constEnd() && ID.AsInteger() != FLocatedRow && !SameForm(*It, FormID);
    };
    if (!SameLang(RowLang, TextOf(OldValues[colLang])) || PlacedElsewhere(OldValues[colID])) {
      Redirected = true;
      const TStoredRow* Row = FirstRowIn(Stored, RowLang);
      if (Row && PlacedElsewhere(Row->ID)) Row = FirstRowIn(Stored, RowLang, false, FormID);
      if (Row) {
        OtherRow = ReadTextRow(Con, Row->ID);
        RowOld = OtherRow.data();
        if (!NamesForm) FormID = RowOld[colFormID];
      } else if (TextOfRowLang && !TextOf(Values[colTextValue]).isEmpty()) {
        NewRow = true;
      } else {
        // No row of the language and no text to add one with: the record
        // writes no row of its own, and a name or flag it gives for one is
        // refused.
        NoRow = true;
        for (int I : {colComponentName, colPropertyName, colAlwaysUse, colNotUse})
          if (FGiven.contains(I) &&
              (I == colAlwaysUse || I == colNotUse ? YesNo(Values[I]).AsInteger() != 0 : !TextOf(Values[I]).isEmpty()))
            throw EDatabaseError(QStringLiteral("TextID %1 has no text of the language %2, and the record gives "
                                                "none to add with its %3.")
                                     .arg(TextOf(TextID), RowLang, QString::fromLatin1(DicImportColumns[I])));
      }
    }
  }

  // The row's own columns that change; a text the same as the stored one
  // but for its line breaks does not. A row other than the one found takes
  // the record's text, and of its other columns those the record changes.
  String Set;
  std::vector<Variant> Params;
  QStringList Moved;
  if (!Inserting && OwnRow && !NewRow && !NoRow) {
    for (int I = colFormID; I < colProjectName; ++I) {
      bool Sets;
      if (I == colFormID) Sets = FormID != RowOld[I];
      else if (!Redirected) Sets = Changed(I);
      else if (I == colTextID || I == colLang) Sets = false;
      else if (I == colTextValue) Sets = TextOfRowLang && Values[I] != RowOld[I];
      else Sets = Changed(I) && Values[I] != RowOld[I];
      if (!Sets) continue;
      Variant V = I == colFormID ? FormID : I == colAlwaysUse || I == colNotUse ? YesNo(Values[I]) : Values[I];
      if (Redirected && (I == colAlwaysUse || I == colNotUse) && V == YesNo(RowOld[I])) continue;
      if (I == colTextValue && !V.IsClear() && !RowOld[I].IsClear()) {
        if (SameDictionaryText(V.AsString(), RowOld[I].AsString())) continue;
        V = Variant(WithLineBreaksOf(V.AsString(), RowOld[I].AsString()));
      }
      // Which language's row this is, the record does not tell.
      if (LangUncertain && I != colFormID) {
        QStringList Langs;
        for (const auto& T : TextsOfID)
          if (!Langs.contains(T.first, Qt::CaseInsensitive)) Langs << T.first;
        Langs.sort(Qt::CaseInsensitive);
        const String Given = TextOf(Values[I]);
        throw EDatabaseError(QStringLiteral("The record names no language (Lang) for its %1 %2, and TextID %3 holds "
                                            "texts of the languages %4: which of them it is, is not certain.")
                                 .arg(QString::fromLatin1(DicImportColumns[I]),
                                      Given.isEmpty() ? QStringLiteral("(empty)") : QStringLiteral("\"%1\"").arg(Given),
                                      TextOf(TextID), Langs.join(QStringLiteral(", "))));
      }
      if (!Set.isEmpty()) Set += QStringLiteral(", ");
      Set += QLatin1String(DicImportColumns[I]) + QStringLiteral(" = ?");
      Params.push_back(V);
      if (Redirected && I == colFormID)
        Moved << QStringLiteral("FormName: %1 => %2").arg(FormNameOf(Con, RowOld[I]), FormNameOf(Con, V));
      else if (Redirected)
        Moved << QStringLiteral("%1: %2 => %3")
                     .arg(I == colTextValue ? RowLang : QString::fromLatin1(DicImportColumns[I]), TextOf(RowOld[I]),
                          TextOf(V));
    }
  }
  if (NewRow) Moved << QStringLiteral("%1: %2 added as a row of its own").arg(RowLang, TextOf(Values[colTextValue]));
  // The row the update leaves in its form, for the run's later records.
  if (!Inserting && OwnRow && !NewRow && !NoRow) FRowForms.insert(RowOld[colID].AsInteger(), FormID);
  const bool Stores = OwnInsert || NewRow || !Set.isEmpty() || !Texts.empty();
  // What an appended record replaces of a stored text, or adds beside it,
  // known also when it is only tried (the check counts it as the run does).
  if (Stores) {
    if (Inserting)
      for (const TLangText& T : Texts)
        if (!T.RowID.IsClear())
          FReplaced << QStringLiteral("%1: %2 => %3")
                           .arg(FLangs[T.Column - colLanguages], T.Old,
                                WithLineBreaksOf(TextOf(Values[T.Column]), T.Old));
    FReplaced << Further;
    if (!FReplaced.isEmpty()) FReplacedKey = QStringLiteral("TextID = %1").arg(TextOf(TextID));
    if (Redirected) {
      FReplaced << Moved;
      FReplacedKey = QStringLiteral("TextID = %1%2Lang = %3")
                         .arg(TextOf(TextID), ImportSetting.ResultValueSeparator, RowLang);
    }
  }
  if (!Write || !Stores) return Stores;

  if (TextID.IsClear() && (OwnInsert || !Texts.empty())) {
    TextID = Variant(FreeTextID());
    Remember(TextID);
  }
  Values[colTextID] = TextID;
  // A row joining a stored text takes its line breaks.
  const String Breaks = LineBreaksOf(Stored);
  if (OwnInsert) {
    const Variant Text = Values[colTextValue].IsClear() ? Values[colTextValue]
                                                        : Variant(WithLineBreaksOf(TextOf(Values[colTextValue]), Breaks));
    Con->Execute(QStringLiteral("INSERT INTO Texts (FormID, TextID, Lang, TextValue, ComponentName, PropertyName, "
                                "AlwaysUse, NotUse) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {Values[colFormID], TextID, Values[colLang], Text, Values[colComponentName],
                  Values[colPropertyName], YesNo(Values[colAlwaysUse]), YesNo(Values[colNotUse])});
    Values[colID] = Variant(int(Con->LastInsertID()));
  } else if (NewRow) {
    Con->Execute(QStringLiteral("INSERT INTO Texts (FormID, TextID, Lang, TextValue, ComponentName, PropertyName, "
                                "AlwaysUse, NotUse) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {FormID, TextID, Variant(RowLang), Variant(WithLineBreaksOf(TextOf(Values[colTextValue]), Breaks)),
                  Values[colComponentName], Values[colPropertyName], YesNo(Values[colAlwaysUse]),
                  YesNo(Values[colNotUse])});
    FRowForms.insert(int(Con->LastInsertID()), FormID);
  } else if (!Set.isEmpty()) {
    Params.push_back(RowOld[colID]);
    if (Con->Execute(QStringLiteral("UPDATE Texts SET ") + Set + QStringLiteral(" WHERE ID = ?"), Params) == 0)
      throw EDatabaseError(QStringLiteral("Row cannot be located for updating. Some values may have been changed "
                                          "since it was last read."));
  }
  for (const TLangText& T : Texts) {
    const String& Lang = FLangs[T.Column - colLanguages];
    if (T.RowID.IsClear()) {
      Con->Execute(QStringLiteral("INSERT INTO Texts (FormID, TextID, Lang, TextValue, AlwaysUse, NotUse) "
                                  "VALUES (?, ?, ?, ?, 0, 0)"),
                   {Values[colFormID], TextID, Variant(Lang), Variant(WithLineBreaksOf(TextOf(Values[T.Column]), Breaks))});
    } else {
      Con->Execute(QStringLiteral("UPDATE Texts SET TextValue = ? WHERE ID = ?"),
                   {Variant(WithLineBreaksOf(TextOf(Values[T.Column]), T.Old)), T.RowID});
    }
  }
  // The row found keeps what it holds when the record went to another row.
  if (Redirected)
    for (int I = 0; I < colLanguages; ++I) Values[I] = OldValues[I];
  return true;
}

bool TDicImportQuery::ImportRecordChangesData() {
  if (State() != dsInsert && State() != dsEdit) return false;
  const int N = Fields()->Count();
  std::vector<Variant> Values(static_cast<size_t>(N)), Old(static_cast<size_t>(N));
  for (int I = 0; I < N; ++I) {
    TField* F = Fields()->Fields(I);
    Values[size_t(I)] = F->Value();
    if (State() == dsEdit) Old[size_t(I)] = F->OldValue();
  }
  return StoreRow(State() == dsInsert, Values.data(), Old.data(), false);
}

void TDicImportQuery::InternalPostRow(bool Inserting, Variant* Values, const Variant* OldValues) {
  CheckConnection();
  StoreRow(Inserting, Values, OldValues, true);
}

void TDicImportQuery::InternalDeleteRow(const Variant* Values) {
  CheckConnection();
  if (!Values[colID].IsClear())
    Connection()->Execute(QStringLiteral("DELETE FROM Texts WHERE ID = ?"), {Values[colID]});
}

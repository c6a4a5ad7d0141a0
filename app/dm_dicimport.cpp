#include "dm_dicimport.h"

#include "SysUtils.h"
#include "dm_schema.h"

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
  return LockType() != ltReadOnly && Connection() && !Connection()->ReadOnly();
}

void TDicImportQuery::InternalEdit() {}

void TDicImportQuery::DoAfterOpen() {
  // The table's defaults fill what a new row leaves out.
  for (TField* F : *Fields()) F->SetRequired(false);
  TADOQuery::DoAfterOpen();
}

void TDicImportQuery::DoOnNewRecord() {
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

String TDicImportQuery::OriginalText(const Variant* Values, bool OwnRow) const {
  if (FOrigLang.isEmpty()) return String();
  for (int I = 0; I < FLangs.size(); ++I)
    if (FLangs[I].compare(FOrigLang, Qt::CaseInsensitive) == 0 && !TextOf(Values[colLanguages + I]).isEmpty())
      return TextOf(Values[colLanguages + I]);
  if (OwnRow && TextOf(Values[colLang]).compare(FOrigLang, Qt::CaseInsensitive) == 0)
    return TextOf(Values[colTextValue]);
  return String();
}

void TDicImportQuery::PrepareImportRun(int ImportType, const QStringList& CompareFields) {
  FTextIDIsKey = ImportType != 0 && CompareFields.contains(QStringLiteral("TextID"), Qt::CaseInsensitive);
  FTextIDs.clear();
}

bool TDicImportQuery::ImportRecordReplaced(String& Key, QStringList& Changes) {
  if (FReplaced.isEmpty()) return false;
  Key = FReplacedKey;
  Changes = FReplaced;
  return true;
}

bool TDicImportQuery::StoreRow(bool Inserting, Variant* Values, const Variant* OldValues, bool Write) {
  TADOConnection* Con = Connection();
  if (Write) {
    FReplaced.clear();
    FReplacedKey.clear();
  }
  auto Changed = [&](int I) { return Inserting ? !Values[I].IsClear() : Values[I] != OldValues[I]; };
  const bool OwnRow = Inserting ? !Values[colLang].IsClear() || !Values[colTextValue].IsClear()
                                : !OldValues[colID].IsClear();
  const String FormName = TextOf(Values[colFormName]);
  const bool ByName = !FormName.isEmpty() && (Inserting || Changed(colProjectName) || Changed(colFormName));

  // The first row of TextID in Lang: its ID and text; an empty ID when none.
  auto FirstRow = [&](const Variant& TextID, const Variant& Lang, String& Text) {
    TADOQuery Q(nullptr);
    Q.SetConnection(Con);
    Q.SQL()->SetText(QStringLiteral("SELECT ID, TextValue FROM Texts WHERE TextID = ? AND Lang IS ? ORDER BY ID LIMIT 1"));
    Q.Parameters()->Items(0)->SetValue(TextID);
    Q.Parameters()->Items(1)->SetValue(Lang.IsClear() ? Variant::Null() : Lang);
    Q.Open();
    if (Q.Eof()) return Variant();
    Text = Q.Fields()->Fields(1)->AsString();
    return Q.Fields()->Fields(0)->Value();
  };

  // The TextID of a record appended without TextID as its key is never the
  // source's (another dictionary's number names other texts here): the one
  // its source TextID got earlier in the run, else the text of the record's
  // form holding its original-language value (in exactly its letter case),
  // else a new one when it is stored.
  const bool OwnTextID = Inserting && !FTextIDIsKey;
  const String SourceKey = TextOf(Values[colTextID]);
  Variant TextID = Values[colTextID];
  if (OwnTextID) {
    TextID = FTextIDs.contains(SourceKey) ? Variant(FTextIDs.value(SourceKey)) : Variant();
    const String Orig = OriginalText(Values, OwnRow);
    if (TextID.IsClear() && !Orig.isEmpty()) {
      const Variant FormID = ByName ? FormByNames(TextOf(Values[colProjectName]), FormName, false) : Values[colFormID];
      if (!ByName || !FormID.IsClear()) {
        TextID = FirstValue(Con,
                            QStringLiteral("SELECT TextID FROM Texts WHERE Lang = ? AND TextValue = ? COLLATE BINARY "
                                           "AND FormID IS ? AND TextID IS NOT NULL ORDER BY TextID LIMIT 1"),
                            {Variant(FOrigLang), Variant(Orig), FormID.IsClear() ? Variant::Null() : FormID});
        if (!TextID.IsClear() && !SourceKey.isEmpty()) FTextIDs.insert(SourceKey, TextID.AsInteger());
      }
    }
  }

  // The record's own row: added, or, under a TextID of this dictionary that
  // has a row in its language already, that row's text replaced (nothing when
  // it is the same).
  bool OwnInsert = Inserting && OwnRow;
  Variant OwnRowID;
  String OwnOld;
  if (OwnInsert && OwnTextID && !TextID.IsClear()) {
    OwnRowID = FirstRow(TextID, Values[colLang], OwnOld);
    if (!OwnRowID.IsClear()) {
      OwnInsert = false;
      if (OwnOld == TextOf(Values[colTextValue])) OwnRowID = Variant();
    }
  }

  // The language texts that change, each with the row that takes its value
  // (the first of its TextID in that language; none: a new row). Letter case
  // counts: a text that differs only in it is changed.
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
    if (Inserting && OwnRow && TextOf(Values[colLang]).compare(FLangs[I], Qt::CaseInsensitive) == 0 &&
        TextOf(Values[colTextValue]) == Value)
      continue;
    Variant RowID;
    String Old;
    if (!TextID.IsClear()) {
      RowID = FirstRow(TextID, Variant(FLangs[I]), Old);
      if (!RowID.IsClear() && Old == Value) continue;
    }
    Texts.push_back({C, RowID, Old});
  }
  if (Inserting && !OwnRow && !Brought)
    throw EDatabaseError(QStringLiteral("The record holds no text to store: it needs a value in a language column, "
                                        "or in Lang and TextValue."));

  // The form the names give, looked up only for rows that are added to it or
  // moved to it: a record whose texts are all there already adds no form.
  bool AddsRows = OwnInsert;
  for (const TLangText& T : Texts) AddsRows = AddsRows || T.RowID.IsClear();
  Variant FormID = Values[colFormID];
  if (ByName && (AddsRows || (!Inserting && OwnRow))) {
    FormID = FormByNames(TextOf(Values[colProjectName]), FormName, Write);
    if (FormID.IsClear()) return true;  // only asked: a new form would be added
    Values[colFormID] = FormID;
  }

  // The row's own columns that change.
  String Set;
  std::vector<Variant> Params;
  if (!Inserting && OwnRow) {
    for (int I = colFormID; I < colProjectName; ++I) {
      if (I == colFormID ? FormID == OldValues[I] : !Changed(I)) continue;
      if (!Set.isEmpty()) Set += QStringLiteral(", ");
      Set += QLatin1String(DicImportColumns[I]) + QStringLiteral(" = ?");
      Params.push_back(I == colAlwaysUse || I == colNotUse ? YesNo(Values[I]) : Values[I]);
    }
  }
  const bool Stores = OwnInsert || !OwnRowID.IsClear() || !Set.isEmpty() || !Texts.empty();
  if (!Write || !Stores) return Stores;

  if (TextID.IsClear() && (!Texts.empty() || (OwnTextID && OwnInsert)))
    TextID = Variant(FirstValue(Con, QStringLiteral("SELECT COALESCE(MAX(TextID), 0) + 1 FROM Texts"), {}).AsInteger());
  Values[colTextID] = TextID;
  if (OwnInsert) {
    Con->Execute(QStringLiteral("INSERT INTO Texts (FormID, TextID, Lang, TextValue, ComponentName, PropertyName, "
                                "AlwaysUse, NotUse) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {Values[colFormID], TextID, Values[colLang], Values[colTextValue], Values[colComponentName],
                  Values[colPropertyName], YesNo(Values[colAlwaysUse]), YesNo(Values[colNotUse])});
    Values[colID] = Variant(int(Con->LastInsertID()));
  } else if (!OwnRowID.IsClear()) {
    Con->Execute(QStringLiteral("UPDATE Texts SET TextValue = ? WHERE ID = ?"), {Values[colTextValue], OwnRowID});
    FReplaced << QStringLiteral("%1: %2 => %3").arg(TextOf(Values[colLang]), OwnOld, TextOf(Values[colTextValue]));
    Values[colID] = OwnRowID;
  } else if (!Set.isEmpty()) {
    Params.push_back(OldValues[colID]);
    if (Con->Execute(QStringLiteral("UPDATE Texts SET ") + Set + QStringLiteral(" WHERE ID = ?"), Params) == 0)
      throw EDatabaseError(QStringLiteral("Row cannot be located for updating. Some values may have been changed "
                                          "since it was last read."));
  }
  for (const TLangText& T : Texts) {
    const Variant Value(TextOf(Values[T.Column]));
    const String& Lang = FLangs[T.Column - colLanguages];
    if (T.RowID.IsClear()) {
      Con->Execute(QStringLiteral("INSERT INTO Texts (FormID, TextID, Lang, TextValue, AlwaysUse, NotUse) "
                                  "VALUES (?, ?, ?, ?, 0, 0)"),
                   {Values[colFormID], TextID, Variant(Lang), Value});
    } else {
      Con->Execute(QStringLiteral("UPDATE Texts SET TextValue = ? WHERE ID = ?"), {Value, T.RowID});
      if (Inserting) FReplaced << QStringLiteral("%1: %2 => %3").arg(Lang, T.Old, Value.AsString());
    }
  }
  if (!FReplaced.isEmpty()) FReplacedKey = QStringLiteral("TextID = %1").arg(TextOf(TextID));
  if (OwnTextID && !SourceKey.isEmpty() && !TextID.IsClear()) FTextIDs.insert(SourceKey, TextID.AsInteger());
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

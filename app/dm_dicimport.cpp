#include "dm_dicimport.h"

#include "dm_schema.h"

#include <sqlite3.h>

namespace {

// The columns of the Texts table, in the order the query reads them.
enum TTextsColumn { colID, colFormID, colTextID, colLang, colTextValue, colComponentName, colPropertyName,
                    colAlwaysUse, colNotUse, colLanguages };
const char* const TextsColumns[] = {"ID",           "FormID",       "TextID",    "Lang",  "TextValue",
                                    "ComponentName", "PropertyName", "AlwaysUse", "NotUse"};

String TextOf(const Variant& V) { return V.IsClear() ? String() : V.AsString(); }
Variant YesNo(const Variant& V) { return Variant(!V.IsClear() && V.AsBoolean() ? 1 : 0); }

}  // namespace

TDicImportQuery::TDicImportQuery(TComponent* AOwner) : TADOQuery(AOwner) { SetLanguages({}); }

void TDicImportQuery::SetLanguages(const QStringList& Langs) {
  Close();
  FLangs.clear();
  for (const String& L : Langs) {
    bool Taken = FLangs.contains(L, Qt::CaseInsensitive);
    for (const char* C : TextsColumns) Taken = Taken || L.compare(QLatin1String(C), Qt::CaseInsensitive) == 0;
    if (IsPlainLangCode(L) && !Taken) FLangs << L;
  }
  String Sql = QStringLiteral("SELECT T.ID, T.FormID, T.TextID, T.Lang, T.TextValue, T.ComponentName, "
                              "T.PropertyName, T.AlwaysUse, T.NotUse");
  // Each language's text of the TextID is its first stored row, as in the
  // dictionary grid. The codes are plain codes: safe as column names.
  for (int I = 0; I < FLangs.size(); ++I)
    Sql += QStringLiteral(",\n  (SELECT X.TextValue FROM Texts X WHERE X.TextID = T.TextID AND X.Lang = :L%1 "
                          "ORDER BY X.ID LIMIT 1) AS [%2]")
               .arg(I)
               .arg(FLangs[I]);
  Sql += QStringLiteral("\nFROM Texts T\nORDER BY T.TextID, T.ID");
  SQL()->SetText(Sql);
  for (int I = 0; I < FLangs.size(); ++I)
    Parameters()->ParamByName(QStringLiteral("L%1").arg(I))->SetValue(Variant(FLangs[I]));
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

void TDicImportQuery::StoreLanguageText(const Variant& TextID, const String& Lang, const String& Value,
                                        const Variant& FormID) {
  TADOConnection* Con = Connection();
  const int Changed = Con->Execute(QStringLiteral("UPDATE Texts SET TextValue = ? WHERE ID = (SELECT ID FROM Texts "
                                                  "WHERE TextID = ? AND Lang = ? ORDER BY ID LIMIT 1)"),
                                   {Variant(Value), TextID, Variant(Lang)});
  if (Changed == 0)
    Con->Execute(QStringLiteral("INSERT INTO Texts (FormID, TextID, Lang, TextValue, AlwaysUse, NotUse) "
                                "VALUES (?, ?, ?, ?, 0, 0)"),
                 {FormID, TextID, Variant(Lang), Variant(Value)});
}

void TDicImportQuery::InternalPostRow(bool Inserting, Variant* Values, const Variant* OldValues) {
  CheckConnection();
  TADOConnection* Con = Connection();
  auto Changed = [&](int I) { return Inserting ? !Values[I].IsClear() : Values[I] != OldValues[I]; };
  // The language values the row brings.
  std::vector<int> Langs;
  for (int I = 0; I < FLangs.size(); ++I)
    if (Changed(colLanguages + I) && !TextOf(Values[colLanguages + I]).isEmpty()) Langs.push_back(colLanguages + I);
  if (Values[colTextID].IsClear() && !Langs.empty()) {
    TADOQuery Max(nullptr);
    Max.SetConnection(Con);
    Max.SQL()->SetText(QStringLiteral("SELECT COALESCE(MAX(TextID), 0) + 1 FROM Texts"));
    Max.Open();
    Values[colTextID] = Variant(Max.Fields()->Fields(0)->AsInteger());
  }

  if (Inserting) {
    if (!Values[colLang].IsClear() || !Values[colTextValue].IsClear()) {
      Con->Execute(QStringLiteral("INSERT INTO Texts (FormID, TextID, Lang, TextValue, ComponentName, PropertyName, "
                                  "AlwaysUse, NotUse) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {Values[colFormID], Values[colTextID], Values[colLang], Values[colTextValue],
                    Values[colComponentName], Values[colPropertyName], YesNo(Values[colAlwaysUse]),
                    YesNo(Values[colNotUse])});
      const sqlite3_int64 Id = sqlite3_last_insert_rowid(Con->Handle());
      Values[colID] = Variant(int(Id));
    }
  } else if (!OldValues[colID].IsClear()) {
    String Set;
    std::vector<Variant> Params;
    for (int I = colFormID; I < colLanguages; ++I) {
      if (!Changed(I)) continue;
      if (!Set.isEmpty()) Set += QStringLiteral(", ");
      Set += QLatin1String(TextsColumns[I]) + QStringLiteral(" = ?");
      Params.push_back(I == colAlwaysUse || I == colNotUse ? YesNo(Values[I]) : Values[I]);
    }
    if (!Set.isEmpty()) {
      Params.push_back(OldValues[colID]);
      if (Con->Execute(QStringLiteral("UPDATE Texts SET ") + Set + QStringLiteral(" WHERE ID = ?"), Params) == 0)
        throw EDatabaseError(QStringLiteral("Row cannot be located for updating. Some values may have been changed "
                                            "since it was last read."));
    }
  }
  for (int I : Langs)
    StoreLanguageText(Values[colTextID], FLangs[I - colLanguages], TextOf(Values[I]), Values[colFormID]);
}

void TDicImportQuery::InternalDeleteRow(const Variant* Values) {
  CheckConnection();
  if (!Values[colID].IsClear())
    Connection()->Execute(QStringLiteral("DELETE FROM Texts WHERE ID = ?"), {Values[colID]});
}

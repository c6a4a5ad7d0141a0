/*
 * Creates database files from the SQL scripts built into the program's resources and brings
 * existing files up to the shape those scripts give: the Forms column FormFile, the index
 * Texts_TextKey and the view qTexts. Statements are cut out of a script by their opening words and
 * run either into the stored schema, inside a transaction, or into the connection's temporary
 * schema. Because names in the temporary schema come before the stored ones, a file that cannot be
 * written still shows the newer shape for the session. The view qDictionary is rebuilt from the
 * dictionary's languages, one column per plain code, with its column kinds kept in _ColumnTypes.
 * The rest are small helpers: a query's first value, finding or adding projects and forms by name,
 * the next TextID, and comparing texts with CR LF taken as LF.
 */
#include "dm_schema.h"

#include "SysUtils.h"
#include "vtool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <vector>

namespace {

// Reads the script at the resource path Name as UTF-8. A missing resource raises EDatabaseError
// naming the path, so a caller never goes on with an empty script.
String ReadResource(const char* Name) {
  QFile F(QString::fromLatin1(Name));
  if (!F.open(QIODevice::ReadOnly))
    throw EDatabaseError(QStringLiteral("The database script \"%1\" is missing from the program.").arg(F.fileName()));
  return String::fromUtf8(F.readAll());
}

// Removes the database file and the -wal, -shm and -journal files the engine may leave beside it.
// A file that is not there is simply skipped.
void RemoveDatabaseFiles(const String& FileName) {
  QFile::remove(FileName);
  QFile::remove(FileName + QStringLiteral("-wal"));
  QFile::remove(FileName + QStringLiteral("-shm"));
  QFile::remove(FileName + QStringLiteral("-journal"));
}

// "[name]" for an SQL name (the codes put here are plain codes).
String Bracketed(const String& Name) { return QLatin1Char('[') + Name + QLatin1Char(']'); }

// The stored view or the one made for the connection's session.
bool HasDictionaryView(TADOConnection* Con) {
  return FirstValue(Con, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?)"),
                    {Variant(QStringLiteral("qDictionary"))})
             .AsInteger() > 0;
}

}  // namespace

String DictionaryScript() { return ReadResource(":/polyglade/db/dictionary.sql"); }
String ProjectTemplateScript() { return ReadResource(":/polyglade/db/_empty.sql"); }

bool ProjectDatabaseHasFormFiles(TADOConnection* Con) {
  // Column names are matched ignoring letter case, as SQL names are.
  return Con->FieldNames(QStringLiteral("Forms")).contains(QStringLiteral("FormFile"), Qt::CaseInsensitive);
}

bool UpgradeProjectDatabase(TADOConnection* Con) {
  // A second call finds the column and changes nothing.
  if (ProjectDatabaseHasFormFiles(Con)) return false;
  InTransaction(Con, [Con] {
    // Both steps share one transaction, so a failure leaves neither the column nor the index. The
    // new column is NULL in every row, and SQLite's unique index allows many NULLs, so the index
    // can be made.
    Con->Execute(QStringLiteral("ALTER TABLE Forms ADD COLUMN FormFile TEXT(255)"));
    Con->Execute(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS Forms_FormFile ON Forms (FormFile)"));
  });
  return true;
}

namespace {

// The statements of Script that begin with Head (at the start of a line), each
// up to its closing semicolon.
QStringList ScriptStatements(const String& Script, const String& Head) {
  QStringList R;
  // Every occurrence of Head is tried, not only the first.
  for (qsizetype At = Script.indexOf(Head); At >= 0; At = Script.indexOf(Head, At + 1)) {
    // A match that does not start a line is skipped. For example, "CREATE TABLE Forms " quoted in
    // the middle of a line is not taken.
    if (At > 0 && Script[At - 1] != QLatin1Char('\n')) continue;
    const qsizetype End = Script.indexOf(QLatin1Char(';'), At);
    // The statement ends just before its semicolon, which is dropped. With no semicolon after it,
    // the rest of the script is taken.
    R << Script.mid(At, End < 0 ? -1 : End - At);
  }
  return R;
}

}  // namespace

namespace {

// The statements of the dictionary script that make the view qTexts and its
// column kinds.
const char* const TextKeyViewHeads[] = {"CREATE VIEW qTexts ", "INSERT INTO _ColumnTypes VALUES ('qTexts',"};

QStringList DictionaryScriptStatements(const String& Script, const char* Head) {
  const QStringList Statements = ScriptStatements(Script, QString::fromLatin1(Head));
  // A script without the statement is an error, so an upgrade never silently leaves the view
  // unmade.
  if (Statements.isEmpty())
    throw EDatabaseError(QStringLiteral("The dictionary script holds no statement \"%1\".").arg(QString::fromLatin1(Head)));
  return Statements;
}

}  // namespace

void ProvideDictionaryTextKeys(TADOConnection* Con) {
  // The view qTexts and its column kinds are made only in the temporary schema; the file itself is
  // left as it is.
  const String Script = DictionaryScript();
  // Names in the temporary schema come before the stored ones: its copy of
  // the column kinds, with those of the view, is what the program reads.
  Con->Execute(QStringLiteral("DROP VIEW IF EXISTS temp.qTexts"));
  Con->Execute(QStringLiteral("DROP TABLE IF EXISTS temp._ColumnTypes"));
  // The temporary copy leaves out the rows of qTexts, so the script's INSERT statements, which
  // reach this copy first, add them exactly once.
  Con->Execute(QStringLiteral("CREATE TEMP TABLE _ColumnTypes AS SELECT * FROM main._ColumnTypes WHERE ObjectName <> ?"),
               {Variant(QStringLiteral("qTexts"))});
  for (const char* Head : TextKeyViewHeads)
    for (String S : DictionaryScriptStatements(Script, Head)) {
      // "CREATE VIEW " is 12 characters long; it becomes "CREATE TEMP VIEW ".
      if (S.startsWith(QLatin1String("CREATE VIEW "))) S.replace(0, 12, QStringLiteral("CREATE TEMP VIEW "));
      Con->Execute(S);
    }
}

void ProvideProjectFormFiles(TADOConnection* Con) {
  const String Script = ProjectTemplateScript();
  const QStringList Table = ScriptStatements(Script, QStringLiteral("CREATE TABLE Forms "));
  const QStringList Index = ScriptStatements(Script, QStringLiteral("CREATE UNIQUE INDEX Forms_FormFile "));
  // Exactly one of each statement is required, so an ambiguous template is refused rather than
  // guessed at.
  if (Table.size() != 1 || Index.size() != 1)
    throw EDatabaseError(QStringLiteral("The project template script does not make the table Forms."));
  Con->Execute(QStringLiteral("DROP TABLE IF EXISTS temp.Forms"));
  // "CREATE TABLE " is 13 characters long and becomes "CREATE TEMP TABLE ".
  Con->Execute(String(Table[0]).replace(0, 13, QStringLiteral("CREATE TEMP TABLE ")));
  // SQLite keeps an index in the schema of its table, so the index is named into temp as well.
  Con->Execute(String(Index[0]).replace(QStringLiteral("INDEX Forms_FormFile"), QStringLiteral("INDEX temp.Forms_FormFile")));
  // Only the IDs and names are copied, so FormFile is NULL in each copied row.
  Con->Execute(QStringLiteral("INSERT INTO temp.Forms (FormID, FormName) SELECT FormID, FormName FROM main.Forms"));
}

bool UpgradeDictionaryDatabase(TADOConnection* Con) {
  const bool HasIndex =
      !FirstValue(Con, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name = ?"),
                  {Variant(QStringLiteral("Texts_TextKey"))})
           .IsClear();
  // Nothing changes when the index exists and qTexts already has the column TextKey.
  if (HasIndex && Con->FieldNames(QStringLiteral("qTexts")).contains(QStringLiteral("TextKey"), Qt::CaseInsensitive))
    return false;
  const String Script = DictionaryScript();
  InTransaction(Con, [&] {
    // The old index, view and column kinds are dropped first, so the script's statements make them
    // afresh and its INSERT statements add no second rows for qTexts.
    Con->Execute(QStringLiteral("DROP INDEX IF EXISTS Texts_TextKey"));
    Con->Execute(QStringLiteral("DROP VIEW IF EXISTS qTexts"));
    Con->Execute(QStringLiteral("DELETE FROM _ColumnTypes WHERE ObjectName = ?"), {Variant(QStringLiteral("qTexts"))});
    for (const String& S : DictionaryScriptStatements(Script, "CREATE INDEX Texts_TextKey ")) Con->Execute(S);
    for (const char* Head : TextKeyViewHeads)
      for (const String& S : DictionaryScriptStatements(Script, Head)) Con->Execute(S);
  });
  return true;
}

String DefaultConnectionTemplate() { return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%DBFILE%"); }

String ConnectionStringFor(const String& Template, const String& FileName) {
  // The template's %DBFILE% is replaced by the file name.
  return StrReplace(QStringLiteral("%DBFILE%"), FileName, Template, false, false);
}

void CreateDatabaseFromScript(const String& FileName, const String& Script) {
  const String Target = QDir::cleanPath(QDir::fromNativeSeparators(FileName));
  const QFileInfo Info(Target);
  if (Info.exists())
    throw EDatabaseError(QStringLiteral("Cannot create database \"%1\": the file exists already.").arg(FileName));
  // mkpath also succeeds when the folder exists already.
  if (!QDir().mkpath(Info.absolutePath()))
    throw EDatabaseError(
        QStringLiteral("Cannot create database \"%1\": the folder cannot be made.").arg(FileName));

  // The database is made in a new file beside the target, which takes the
  // target's name only when complete; an existing file is never replaced.
  String Temp;
  try {
    Temp = CreateFileBeside(Target);
  } catch (const EFCreateError& E) {
    throw EDatabaseError(QStringLiteral("Cannot create database \"%1\": %2").arg(FileName, E.Message()));
  }
  try {
    TADOConnection Con(nullptr);
    Con.SetConnectionString(ConnectionStringFor(DefaultConnectionTemplate(), Temp));
    Con.SetLoginPrompt(false);
    Con.Open();
    // The whole script runs as one transaction, so a failing statement leaves no half-made schema
    // in the new file.
    InTransaction(&Con, [&] { Con.Execute(Script); });
    // One file, no journal beside it, before it takes its name.
    Con.Execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
    Con.Close();
    // The file takes the target's name only after the connection is closed.
    ReplaceFileWith(Temp, Target, false);
  } catch (const Exception& E) {
    // On any failure the new file and its side files are removed. The error names the target, not
    // the new file.
    RemoveDatabaseFiles(Temp);
    throw EDatabaseError(QStringLiteral("Cannot create database \"%1\": %2").arg(FileName, E.Message()));
  }
}

bool EnsureDatabaseFile(const String& FileName, const String& Script) {
  // Returns true only when it made the file. An existing file is never checked against the script.
  if (QFileInfo::exists(QDir::fromNativeSeparators(FileName))) return false;
  CreateDatabaseFromScript(FileName, Script);
  return true;
}

// Only 1 to 10 ASCII letters, digits, "-" or "_" pass. For example, "pt-BR" passes, while "zh
// Hans" (a space) and any accented letter fail.
bool IsPlainLangCode(const String& Code) {
  if (Code.isEmpty() || Code.size() > 10) return false;
  for (QChar C : Code) {
    const char16_t U = C.unicode();
    const bool Ok = (U >= u'a' && U <= u'z') || (U >= u'A' && U <= u'Z') || (U >= u'0' && U <= u'9') || U == u'-' ||
                    U == u'_';
    if (!Ok) return false;
  }
  return true;
}

void CheckLangCode(const String& Code) {
  if (!IsPlainLangCode(Code))
    throw ELangCodeError(QStringLiteral("The language code \"%1\" cannot be used: a code has 1 to 10 letters, "
                                        "digits, \"-\" or \"_\".")
                             .arg(Code));
}

// The order matters: the view's language columns are taken as every column after these five. The
// labels below follow the same order.
const QStringList DictionaryViewFixedColumns = {QStringLiteral("TextID"), QStringLiteral("ProjectID"),
                                                QStringLiteral("ProjectName"), QStringLiteral("FormID"),
                                                QStringLiteral("FormName")};
const QStringList DictionaryViewFixedLabels = {QStringLiteral("Text ID"), QStringLiteral("Project ID"),
                                               QStringLiteral("Project"), QStringLiteral("Form ID"),
                                               QStringLiteral("Form")};

QStringList DictionaryLanguages(TADOConnection* Con) {
  QStringList Langs;
  TADOQuery Q(nullptr);
  Q.SetConnection(Con);
  Q.SQL()->SetText(QStringLiteral("SELECT Lang FROM qLangList"));
  Q.Open();
  // The codes keep the order in which qLangList gives them.
  for (Q.First(); !Q.Eof(); Q.Next()) Langs << Q.Fields()->Fields(0)->AsString();
  return Langs;
}

QStringList DictionaryViewLanguages(TADOConnection* Con) {
  if (!HasDictionaryView(Con)) return {};
  QStringList Cols = Con->FieldNames(QStringLiteral("qDictionary"));
  // For example, with the columns TextID, ProjectID, ProjectName, FormID, FormName, en, de, the
  // result is {en, de}.
  return Cols.mid(DictionaryViewFixedColumns.size());
}

void BuildDictionaryView(TADOConnection* Con, const QStringList& Langs, QStringList* Skipped) {
  QStringList Used;
  if (Skipped) Skipped->clear();
  // Only the first occurrence of a code, ignoring letter case, is used. For example, {en, EN,
  // FormID, "fr fr"} uses en and skips EN, FormID and "fr fr".
  for (const String& L : Langs) {
    const bool Taken = DictionaryViewFixedColumns.contains(L, Qt::CaseInsensitive) || Used.contains(L, Qt::CaseInsensitive);
    if (!IsPlainLangCode(L) || Taken) {
      if (Skipped) *Skipped << L;
      continue;
    }
    Used << L;
  }
  // A view holds no parameters: the codes stand in it as literals, which is
  // safe because only plain codes get here.
  String Sql = QStringLiteral(
      "CREATE VIEW qDictionary AS\n"
      "  SELECT T.TextID AS TextID, F.ProjectID AS ProjectID, P.ProjectName AS ProjectName,\n"
      "         T.FormID AS FormID, F.FormName AS FormName");
  // Each language column holds the first row of the TextID in that language, by ID, or NULL when
  // there is none.
  for (const String& L : Used)
    Sql += QStringLiteral(
               ",\n         (SELECT X.TextValue FROM Texts X WHERE X.TextID = T.TextID AND X.Lang = '%1'"
               " ORDER BY X.ID LIMIT 1) AS %2")
               .arg(L, Bracketed(L));
  Sql += QStringLiteral(
      "\n  FROM Texts T\n"
      "    LEFT JOIN Forms F ON F.FormID = T.FormID\n"
      "    LEFT JOIN Projects P ON P.ProjectID = F.ProjectID\n"
      "  WHERE T.ID = (SELECT MIN(M.ID) FROM Texts M WHERE M.TextID = T.TextID)");

  // A dictionary that cannot be written keeps its file as it is: the view and
  // its columns' kinds are made in the connection's temporary schema, where
  // they stand for the stored ones until the connection closes.
  const bool Stored = Con->CanWrite();
  String Kinds = QStringLiteral("main._ColumnTypes");
  if (!Stored) {
    // The first 12 characters, "CREATE VIEW ", become "CREATE TEMP VIEW ".
    Sql.replace(0, 12, QStringLiteral("CREATE TEMP VIEW "));
    Kinds = QStringLiteral("temp._ColumnTypes");
  }
  InTransaction(Con, [&] {
    Con->Execute(Stored ? QStringLiteral("DROP VIEW IF EXISTS qDictionary")
                        : QStringLiteral("DROP VIEW IF EXISTS temp.qDictionary"));
    Con->Execute(Sql);
    // Into the stored table, also where a copy of it stands in the temporary
    // schema (ProvideDictionaryTextKeys); for the session into that copy.
    if (!Stored)
      Con->Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS _ColumnTypes AS SELECT * FROM main._ColumnTypes"));
    Con->Execute(QStringLiteral("DELETE FROM %1 WHERE ObjectName = :ObjectName").arg(Kinds),
                 {Variant(QStringLiteral("qDictionary"))});
    // Each language column is recorded as LONGTEXT.
    for (const String& L : Used)
      Con->Execute(QStringLiteral("INSERT INTO %1 (ObjectName, ColumnName, TypeName) VALUES "
                                  "(:ObjectName, :ColumnName, :TypeName)")
                       .arg(Kinds),
                   {Variant(QStringLiteral("qDictionary")), Variant(L), Variant(QStringLiteral("LONGTEXT"))});
  });
}

bool UpdateDictionaryView(TADOConnection* Con, QStringList* Skipped) {
  const QStringList Langs = DictionaryLanguages(Con);
  QStringList Wanted, Left;
  for (const String& L : Langs)
    (IsPlainLangCode(L) && !DictionaryViewFixedColumns.contains(L, Qt::CaseInsensitive) ? Wanted : Left) << L;
  if (Skipped) *Skipped = Left;
  // Returns false and changes nothing when the view's language columns are already Wanted, in the
  // same order.
  if (HasDictionaryView(Con) && DictionaryViewLanguages(Con) == Wanted) return false;
  BuildDictionaryView(Con, Langs);
  return true;
}

Variant FirstValue(TADOConnection* Con, const String& Sql, const std::vector<Variant>& Params) {
  TADOQuery Q(nullptr);
  Q.SetConnection(Con);
  Q.SQL()->SetText(Sql);
  // Parameters are bound by position, in the order of Params.
  for (size_t I = 0; I < Params.size(); ++I) Q.Parameters()->Items(int(I))->SetValue(Params[I]);
  Q.Open();
  // A query that gives no row returns an empty Variant.
  return Q.Eof() ? Variant() : Q.Fields()->Fields(0)->Value();
}

// Names compare ignoring letter case (their columns' collation).
Variant DictionaryProjectID(TADOConnection* Con, const String& ProjectName, bool Add) {
  // Among projects of the same name, the one with the lowest ID is taken.
  Variant ID = FirstValue(Con, QStringLiteral("SELECT ProjectID FROM Projects WHERE ProjectName = ? ORDER BY ProjectID LIMIT 1"),
                          {Variant(ProjectName)});
  if (ID.IsClear() && Add) {
    Con->Execute(QStringLiteral("INSERT INTO Projects (ProjectName, CreatedDate) VALUES (?, ?)"),
                 {Variant(ProjectName), Variant::FromDateTime(Now())});
    // A project added here is found again by later calls, so one run adds a name only once.
    ID = Variant(int(Con->LastInsertID()));
  }
  return ID;
}

Variant DictionaryFormID(TADOConnection* Con, const Variant& ProjectID, const String& FormName, bool Add) {
  // "IS ?" also matches a NULL ProjectID, which "= ?" never would. A clear ProjectID thus finds
  // and adds forms with no project.
  const Variant Project = ProjectID.IsClear() ? Variant::Null() : ProjectID;
  Variant ID = FirstValue(
      Con, QStringLiteral("SELECT FormID FROM Forms WHERE FormName = ? AND ProjectID IS ? ORDER BY FormID LIMIT 1"),
      {Variant(FormName), Project});
  if (ID.IsClear() && Add) {
    Con->Execute(QStringLiteral("INSERT INTO Forms (ProjectID, FormName, CreatedDate) VALUES (?, ?, ?)"),
                 {Project, Variant(FormName), Variant::FromDateTime(Now())});
    ID = Variant(int(Con->LastInsertID()));
  }
  return ID;
}

int NewTextID(TADOConnection* Con) {
  return FirstValue(Con, QStringLiteral("SELECT MaxId FROM qMaxId")).AsInteger() + 1;
}

String DictionaryTextKey(const String& Text) {
  String R = Text;
  // Only CR LF pairs change; a lone CR stays as it is.
  R.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return R;
}

bool SameDictionaryText(const String& A, const String& B) { return A == B || DictionaryTextKey(A) == DictionaryTextKey(B); }

String WithLineBreaksOf(const String& Text, const String& Stored) {
  const qsizetype Breaks = Stored.count(QLatin1Char('\n'));
  const qsizetype CRLFs = Stored.count(QStringLiteral("\r\n"));
  // A stored text with no line breaks, or with mixed ones, leaves Text as it is.
  if (Breaks == 0 || (CRLFs != 0 && CRLFs != Breaks)) return Text;
  String R = DictionaryTextKey(Text);
  // For example, with Stored "a\r\nb" (one break, one CR LF), the text "x\ny" becomes "x\r\ny".
  // With Stored "a\nb", the text "x\r\ny" becomes "x\ny".
  if (CRLFs == Breaks) R.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return R;
}

// The application's databases: the scripts that make the dictionary and the
// project template, their creation, language codes, the dictionary view with
// one column per language, and the rules of dictionary texts every path keeps
// (their TextIDs, their projects and forms, when two texts are the same).
#pragma once

#include "ADODB.h"
#include "SysExcept.h"

#include <QStringList>
#include <vector>

// A language code that cannot be used (the message names it).
POLY_DECLARE_EXCEPTION(ELangCodeError, Exception)

// The script of the dictionary database (dictionary.mdb) and of the project
// template (_empty.mdb), compiled into the program.
String DictionaryScript();
String ProjectTemplateScript();

// Gives a project database made by an older version what the program keeps in
// it now: the form file of each stored form (Forms.FormFile, empty for the
// forms stored before; TDMData::MatchStoredForms fills it in). Nothing stored
// changes; in one transaction. True when the database was upgraded.
bool UpgradeProjectDatabase(TADOConnection* Con);
// Whether the project database keeps its forms' files (Forms.FormFile).
bool ProjectDatabaseHasFormFiles(TADOConnection* Con);
// For an older project database that cannot be written (so not upgraded): a
// copy of its table Forms with the column FormFile (empty), as the template's
// script makes it, in the connection's temporary schema, where it stands for
// the stored table until the connection closes; the forms are matched to
// their files there. Nothing stored changes.
void ProvideProjectFormFiles(TADOConnection* Con);

// Gives a dictionary made by an older version what a new one holds: the index
// of the texts' keys and the view qTexts with the column TextKey, both as the
// dictionary script makes them. Nothing stored changes; in one transaction.
// True when the dictionary was upgraded.
bool UpgradeDictionaryDatabase(TADOConnection* Con);
// For an older dictionary that cannot be written (so not upgraded): the view
// qTexts with the column TextKey, as the dictionary script makes it, in the
// connection's temporary schema, where it stands for the stored view until the
// connection closes (texts are then looked up without the index). Nothing
// stored changes.
void ProvideDictionaryTextKeys(TADOConnection* Con);

// The provider and connection string of the application's databases.
String DefaultConnectionTemplate();
// Template with its first "%DBFILE%" (letter case ignored) replaced by FileName.
String ConnectionStringFor(const String& Template, const String& FileName);

// Makes the database FileName by running Script on a new file beside it, which
// is renamed to FileName once complete, so a failure leaves nothing behind.
// Missing parent folders are made. Raises EDatabaseError naming the file when it
// fails, or when FileName exists already (it is never replaced).
void CreateDatabaseFromScript(const String& FileName, const String& Script);
// Makes FileName from Script unless it exists; true when it was made.
bool EnsureDatabaseFile(const String& FileName, const String& Script);

// A language code: 1 to 10 letters, digits, "-" or "_".
bool IsPlainLangCode(const String& Code);
// Raises ELangCodeError unless Code is a plain language code.
void CheckLangCode(const String& Code);

// The dictionary view qDictionary: TextID, ProjectID, ProjectName, FormID and
// FormName, then one column per language holding the text in that language.
// Each text takes the form (and so the project) of its first stored row (the
// lowest ID of its TextID); a language column holds the text of the first
// stored row of that language.
extern const QStringList DictionaryViewFixedColumns;
// Their titles in the dictionary grid, in the same order ("Text ID",
// "Project"...), which a text export of the grid may carry instead.
extern const QStringList DictionaryViewFixedLabels;
// The languages present in the dictionary (distinct, in order).
QStringList DictionaryLanguages(TADOConnection* Con);
// The language columns of the current view; empty when there is none.
QStringList DictionaryViewLanguages(TADOConnection* Con);
// Makes the view again with a column for each of Langs that is a plain code
// (others are left out and listed in Skipped). In one transaction. For a
// dictionary that cannot be written, the view and its columns' kinds are made
// for the connection's session only; the file is not changed.
void BuildDictionaryView(TADOConnection* Con, const QStringList& Langs, QStringList* Skipped = nullptr);
// Makes the view again when the languages present differ from its columns (or
// it is missing); true when it was made. Skipped receives the languages present
// that get no column.
bool UpdateDictionaryView(TADOConnection* Con, QStringList* Skipped = nullptr);

// Runs Work in a transaction of Con: committed when Work ends, rolled back when
// it raises. A commit that fails has ended the transaction itself (the
// connection's rule) and raises its own error.
template <class F> void InTransaction(TADOConnection* Con, F Work) {
  Con->BeginTrans();
  try {
    Work();
  } catch (...) {
    Con->RollbackTrans();
    throw;
  }
  Con->CommitTrans();
}

// The first column of the first row Sql gives (Params bound in order); an
// empty Variant when it gives no row.
Variant FirstValue(TADOConnection* Con, const String& Sql, const std::vector<Variant>& Params = {});

// The one find-or-add of the dictionary's projects and forms, for every place
// that files texts under them (the main window, the translation dialog, the
// import). It reads the tables themselves, so rows added elsewhere are found.
// The project named ProjectName (letter case ignored; of several, the first
// stored), added with CreatedDate now when missing and Add is set. An empty
// Variant when it is missing and not added.
Variant DictionaryProjectID(TADOConnection* Con, const String& ProjectName, bool Add);
// The form FormName (letter case ignored) of the project ProjectID (an empty
// or Null ProjectID: a form of no project), found and added alike.
Variant DictionaryFormID(TADOConnection* Con, const Variant& ProjectID, const String& FormName, bool Add);

// The TextID a new dictionary text gets: the largest stored one + 1 (1 for an
// empty dictionary). Every path that adds a text takes its TextID from here.
int NewTextID(TADOConnection* Con);

// The key by which dictionary texts are matched, in the import and in
// translation: the text with every CR LF an LF (a spreadsheet program may write
// a text's CR LF back as LF); letter case counts. The dictionary gives each
// row's key as the column TextKey of qTexts, made by the same expression as its
// index Texts_TextKey, so a text is looked up by this key through the index.
String DictionaryTextKey(const String& Text);
// Two dictionary texts are the same when their keys are.
bool SameDictionaryText(const String& A, const String& B);
// Text with the line breaks of Stored, for a text that replaces Stored or
// joins it under its TextID: when Stored breaks its lines with CR LF only,
// every LF of Text is a CR LF; with LF only, every CR LF of Text is an LF.
// Otherwise (no line break, or both kinds) Text as it is.
String WithLineBreaksOf(const String& Text, const String& Stored);

// The dictionary texts as the import wizard's target: one row per text row,
// with the columns of the Texts table and the names of the row's project and
// form, followed by one column per language holding that language's text of
// the row's TextID, as the dictionary grid shows it (so a workbook exported
// from the grid maps onto it by name).
//
// A row the import adds or changes stores its own text row when it has one
// (its Lang or TextValue given), and each language value it brings as that
// language's text of its TextID: the first text row of the TextID in that
// language takes the value, or a row is added. An emptied language value
// deletes nothing.
//
// A record's TextID names texts of this dictionary only when the run compares
// records by TextID (an update the user asked for). Any other record the
// import appends gets texts of its own, since another dictionary's TextID
// names other texts here: the TextID its source TextID got earlier in the
// run, else the text of its form whose original-language text is the
// record's (exactly), else a new TextID. A record filed so with a stored text
// whose values it replaces counts as edited. A
// project and form name given with the row file its new text rows under that
// form of that project (letter case ignored), which are added when missing;
// they take the place of a FormID given with them, since the FormID of another
// dictionary names another form here. A new row that brings no text is refused.
//
// A source in the grid's shape (no Lang column) names its languages by its
// columns: each column that is a plain language code and no column of the
// Texts table or the grid (nor the grid's title of one, as a text export of
// the grid names its columns) gets a language column here when the wizard opens
// the source, so a workbook brings its languages into a dictionary that has
// none of them yet.
#pragma once

#include "ADODB.h"
#include "vDBImport.h"

#include <QHash>
#include <QStringList>

class TDicImportQuery : public TADOQuery, public IvDBImportTarget {
public:
  explicit TDicImportQuery(TComponent* AOwner);

  // The language columns (LanguageColumns of Langs).
  void SetLanguages(const QStringList& Langs);
  const QStringList& Languages() const { return FLangs; }
  // The original language, whose text finds the text an appended record
  // belongs to.
  void SetOriginalLanguage(const String& Lang) { FOrigLang = Lang; }

  // IvDBImportTarget
  void PrepareImportSource(TDataSet* Source) override;
  bool ImportRecordChangesData() override;
  // A record's TextID names texts of this dictionary only when the run
  // compares records by TextID.
  void PrepareImportRun(int ImportType, const QStringList& CompareFields) override;
  bool ImportRecordReplaced(String& Key, QStringList& Changes) override;

protected:
  bool GetCanModify() override;
  void InternalEdit() override;
  void InternalPostRow(bool Inserting, Variant* Values, const Variant* OldValues) override;
  void InternalDeleteRow(const Variant* Values) override;
  void DoAfterOpen() override;
  void DoOnNewRecord() override;

private:
  // Each of Langs that is a plain code, is no other column and is not listed
  // before (letter case ignored).
  static QStringList LanguageColumns(const QStringList& Langs);
  // Makes the query text with the language columns of Langs.
  void BuildQuery(const QStringList& Langs);
  // Stores the row (Write) or only tells whether storing it would change
  // anything. Raises EDatabaseError for a new row that brings no text.
  bool StoreRow(bool Inserting, Variant* Values, const Variant* OldValues, bool Write);
  // The form FormName of the project ProjectName (no project when empty).
  // With Add, a missing project or form is added; without, a missing one gives
  // an empty Variant.
  Variant FormByNames(const String& ProjectName, const String& FormName, bool Add);
  // The record's text in the original language: its language column, else
  // its own row's text when that is of the original language.
  String OriginalText(const Variant* Values, bool OwnRow) const;

  QStringList FBaseLangs;  // the languages the caller asked for
  QStringList FLangs;      // the language columns
  String FOrigLang;
  bool FTextIDIsKey = false;
  // The TextIDs here of the source's TextIDs met in the run.
  QHash<QString, int> FTextIDs;
  // What the last stored record replaced ("Lang: old => new"), and its TextID.
  QStringList FReplaced;
  String FReplacedKey;
};

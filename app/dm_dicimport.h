// The dictionary texts as the import wizard's target: one row per text row,
// with the columns of the Texts table and the names of the row's project and
// form, followed by one column per language holding that language's text of
// the row's TextID, as the dictionary grid shows it (so a workbook exported
// from the grid maps onto it by name).
//
// A record's TextID and FormID name texts and forms of this dictionary only
// when the run compares records by TextID (an update the user asked for);
// another dictionary's numbers name other texts and forms here, so a run that
// does not compare by TextID takes no FormID from the source (forms are
// matched by their names). An update leaves the TextID of the text it found.
//
// A record the import appends in any other run, or without a TextID, is filed
// with the text it is: the TextID its source TextID got earlier in the run in
// the record's form (by its project and form), else the text of that form that
// holds one of its texts and agrees with it in every language both hold, else
// the text of that form whose original (its first row) the record holds, else
// the TextID its source TextID got in another form (a translation filed under
// another form than its original), else a new TextID. A source TextID is
// remembered with the text it was filed with, or that an update found, also
// when the record stores nothing. Filed so, it replaces nothing: its own row
// (Lang and TextValue) is added unless the text has that row in the record's
// form already, and each language value unless the text holds it. A value in a
// language the text has in that form already is added as a further row of the
// language (as the translation dialog adds a second translation), which counts
// the record as edited and is written to the update log. So a text's rows of
// two forms are kept, each with its form, and the same source appended twice
// adds nothing the second time.
//
// A record compared by TextID, or an update, stores its own row when it has
// one (an appended record's TextValue, with its Lang), and each language
// value as that language's text of its TextID: the first text row of the
// TextID in that language takes the value (unless it holds it; a later row
// holding it does not count), or a row is added. A record that replaced
// stored texts counts as edited.
//
// An empty value gives nothing: an empty TextValue, language value or Lang of
// a record keeps what is stored and adds no row, in every type of import, in
// the check and in the run. The fixed value "null" the user chose empties a
// TextValue as asked; it deletes no language's text and empties no Lang.
//
// An update's own row is the row found, unless the record names another
// language (its Lang): then the first row of the TextID in that language, or
// a row added for it with the record's text; never a row of another
// language. A record that names no language (its Lang empty, or not
// imported) has the language it is certain of: the one language whose texts
// (those stored under its TextID and its own language values, letter case
// and line breaks aside) hold its TextValue, else the one language of its
// TextID's texts. Where there is not one, a record that would write its own
// row (its text, component, property or flags) is refused, naming the TextID
// and its languages; so is a record that gives a component, property or flag
// for a language its TextID has no row of and brings no text to add one. A
// record appended with a TextValue and no Lang is refused as well. A row that
// an earlier record of the run found or wrote stays in the form that record
// left it in: a record naming another form takes the first row of its
// language in that form, or a row added there. The update log then names the
// rows written.
// A run by TextID gives a new text a TextID that no record of the source
// gives (the source's TextIDs are read before the run). A record compared by
// TextValue or a language column finds its text whatever its line breaks
// (CR LF = LF).
//
// Texts that differ only in CR LF against LF are the same text
// (SameDictionaryText, by their DictionaryTextKey, as translation finds them):
// such a value changes nothing and has no line in the update log, and a text
// that replaces a stored one, or joins its TextID, takes its line breaks.
//
// A project and form name given with the row file its new text rows under that
// form of that project (letter case ignored), which are added when missing;
// they take the place of a FormID given with them. A new row that brings no
// text is refused.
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
#include <QSet>
#include <QStringList>
#include <vector>

class TDicImportQuery : public TADOQuery, public IvDBImportTarget {
public:
  explicit TDicImportQuery(TComponent* AOwner);

  // The language columns (LanguageColumns of Langs).
  void SetLanguages(const QStringList& Langs);
  const QStringList& Languages() const { return FLangs; }

  // IvDBImportTarget
  void PrepareImportSource(TDataSet* Source) override;
  bool ImportRecordChangesData() override;
  // A record's TextID names texts of this dictionary only when the run
  // compares records by TextID.
  void PrepareImportRun(int ImportType, const QStringList& CompareFields) override;
  bool ImportSetsField(const TField* Field, bool IsNew) override;
  void ImportSourceValue(const TField* Field, const Variant& Value) override;
  bool ImportHoldsValue(const TField* Field, const String& Text) override;
  // The one rule of an empty value (see above).
  bool ImportKeepsEmptyValue(const TField* Field, bool Fixed) override;
  bool ImportRecordReplaced(String& Key, QStringList& Changes) override;
  // The source's TextIDs: in a run by TextID those its records give, which
  // no new text takes; in another run the one of each record found.
  void ImportSourceField(const TField* Field, TField* Source) override;
  // TextValue and the language columns compare as the same text (CR LF =
  // LF); the row found is noted with its form for the rest of the run.
  bool ImportLocate(const String& KeyFields, const std::vector<Variant>& Keys, bool& Found) override;

protected:
  // Whether the dictionary's connection can write (TADOConnection::CanWrite).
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
  // The texts a record brings, each with its language: its own row's, then
  // its language values.
  struct TRecordText {
    String Lang, Value;
  };
  std::vector<TRecordText> RecordTexts(const Variant* Values, bool OwnRow) const;
  // The TextID of the text of the form FormID (empty: no form) that the
  // record with Texts is, or an empty Variant.
  Variant FindText(const Variant& FormID, const std::vector<TRecordText>& Texts);

  QStringList FBaseLangs;  // the languages the caller asked for
  QStringList FLangs;      // the language columns
  bool FTextIDIsKey = false;
  // The TextIDs here of the source's TextIDs met in the run: by the source
  // TextID and form, and by the source TextID alone (its first form).
  QHash<QString, int> FTextIDs;
  // What the last stored record replaced ("Lang: old => new"), and its TextID.
  QStringList FReplaced;
  String FReplacedKey;
  // A run by TextID: the TextIDs the source's records give.
  QSet<qint64> FSourceTextIDs;
  // The columns the run sets (from the source or a fixed value).
  QSet<QString> FSetColumns;
  // The columns (by index) the current record gives a value, also the fixed
  // value "null"; an empty value it keeps is none.
  QSet<int> FGiven;
  // The rows the run's updates found or wrote, each with the form it was
  // left in; and the row the current record found first in the run (-1: none).
  QHash<int, Variant> FRowForms;
  int FLocatedRow = -1;
  // The source field the run sets TextID from, or nullptr.
  TField* FSourceTextID = nullptr;
  // A TextID for a new text: one stored by no text and given by no record
  // of the source.
  int FreeTextID() const;
};

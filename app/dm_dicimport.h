// The dictionary texts as the import wizard's target: one row per text row,
// with the columns of the Texts table, followed by one column per language
// holding that language's text of the row's TextID, as the dictionary grid
// shows it (so a workbook exported from the grid maps onto it by name).
//
// A row the import adds or changes stores its own text row when it has one
// (its Lang or TextValue given), and each language value it brings as that
// language's text of its TextID: the first text row of the TextID in that
// language takes the value, or a row is added. A language value without a
// TextID starts a new text. An emptied language value deletes nothing.
#pragma once

#include "ADODB.h"

#include <QStringList>

class TDicImportQuery : public TADOQuery {
public:
  explicit TDicImportQuery(TComponent* AOwner);

  // The language columns: each of Langs that is a plain code, is no column
  // of the Texts table and is not listed already (letter case ignored).
  void SetLanguages(const QStringList& Langs);
  const QStringList& Languages() const { return FLangs; }

protected:
  bool GetCanModify() override;
  void InternalEdit() override;
  void InternalPostRow(bool Inserting, Variant* Values, const Variant* OldValues) override;
  void InternalDeleteRow(const Variant* Values) override;
  void DoAfterOpen() override;
  void DoOnNewRecord() override;

private:
  // The text of TextID in Lang becomes Value (its first row, else a new one in FormID).
  void StoreLanguageText(const Variant& TextID, const String& Lang, const String& Value, const Variant& FormID);

  QStringList FLangs;
};

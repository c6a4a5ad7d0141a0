// The state saver of string grids (TGridsPropSave): the look, the row and
// column counts, the row heights and column widths and the cell texts, column
// by column, in the ini store. Sections: K (the grid's section) holds
// "ColorStartGradient", "ColorEndGradient", "DrawingStyle" (unless the
// configuration's Grids_UseGlobalSetting), "ColCount", "RowCount" and
// "RowHeight%d"; K + ".Column%d" holds "Width" and the column's cells from row 0
// down as a string list.
#pragma once

#include "PropSaveMain.h"

class TGridsPropSave : public TCustomPropSave {
public:
  explicit TGridsPropSave(TComponent* AOwner) : TCustomPropSave(AOwner) {}

  bool StoreMetrix() const { return FStoreMetrix; }
  void SetStoreMetrix(bool Value) { FStoreMetrix = Value; }
  bool StoreStrings() const { return FStoreStrings; }
  void SetStoreStrings(bool Value) { FStoreStrings = Value; }
  bool StoreRowColCount() const { return FStoreRowColCount; }
  void SetStoreRowColCount(bool Value) { FStoreRowColCount = Value; }
  bool KeepColCount() const { return FKeepColCount; }
  void SetKeepColCount(bool Value) { FKeepColCount = Value; }

  void ProcProperties(TPropSaveAction Mode, TPropSaveFile* PSFile, TComponent* Comp, const String& Key) override;
  bool CanSave(TComponent* Comp) override;

private:
  bool FStoreMetrix = true;
  bool FStoreStrings = true;
  bool FStoreRowColCount = true;
  bool FKeepColCount = false;
};

// The state saver of DB grids (TDBGridsPropSave): the columns with their
// order, widths and visibility; with StoreColumnsProp also their titles and
// alignments. Sections: K holds "ColCount"; K + ".Column%d" holds "FieldName",
// "ColWidth" (visible columns only), "ColVisible" and, with StoreColumnsProp,
// "ColTitle" and "ColAlign". On reading, columns the grid gained since the
// save keep their places relative to the restored ones; stored columns whose
// fields the grid no longer has are erased (EraseUnusedSection).
class TDBGridsPropSave : public TCustomPropSave {
public:
  explicit TDBGridsPropSave(TComponent* AOwner) : TCustomPropSave(AOwner) {}

  bool StoreColumns() const { return FStoreColumns; }
  void SetStoreColumns(bool Value) { FStoreColumns = Value; }
  bool StoreColumnsProp() const { return FStoreColumnsProp; }
  void SetStoreColumnsProp(bool Value) { FStoreColumnsProp = Value; }
  bool EraseUnusedSection() const { return FEraseUnusedSection; }
  void SetEraseUnusedSection(bool Value) { FEraseUnusedSection = Value; }

  void ProcProperties(TPropSaveAction Mode, TPropSaveFile* PSFile, TComponent* Comp, const String& Key) override;
  bool CanSave(TComponent* Comp) override;

private:
  bool FStoreColumns = true;
  bool FStoreColumnsProp = false;
  bool FEraseUnusedSection = true;
};

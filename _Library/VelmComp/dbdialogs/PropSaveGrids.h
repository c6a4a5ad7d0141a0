// The state savers of grids and datasets.
//
// TGridsPropSave keeps string grids: the look, the row and column counts, the
// row heights and column widths and the cell texts, column by column. K (the
// grid's section) holds "ColorStartGradient", "ColorEndGradient",
// "DrawingStyle" (unless the configuration's Grids_UseGlobalSetting),
// "ColCount", "RowCount" and "RowHeight%d"; K + ".Column%d" holds "Width" and
// the column's cells from row 0 down as a string list.
//
// TDBGridsPropSave keeps DB grids (look, fonts, columns with their order,
// widths, visibility and, on request, colours, fonts, alignments, titles and
// formats in K + ".Column%d"), datasets (field order, widths, visibility,
// labels and formats in K + ".Field%d") and the item lists of DB combo and
// list boxes. TvDBGridsPropSave adds the data grid's own settings (look style,
// sorting, line counts, filter options, fixed column, cell-condition rules and
// on request field groups, footer, filters and per-field lists) and the record
// view's fonts and lists.
//
// Every read takes the current value as its default; a value the control
// cannot take (an ordinal out of range, a size out of bounds, text of the wrong
// kind) leaves the current one, and a count is followed only as far as its
// entries exist, so a damaged or foreign section reads as defaults.
#pragma once

#include "PropSaveMain.h"

#include <functional>
#include <memory>

class TCustomDBGrid;
class TCellParamsCondList;
class TColumn;
class TDataSet;
class TField;
class TvDBGrid;
class TvDBRecView;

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

class TDBGridsPropSave : public TCustomPropSave {
public:
  explicit TDBGridsPropSave(TComponent* AOwner);
  ~TDBGridsPropSave() override;

  bool StoreColumns() const { return FStoreColumns; }
  void SetStoreColumns(bool Value) { FStoreColumns = Value; }
  bool StoreColumnsProp() const { return FStoreColumnsProp; }
  void SetStoreColumnsProp(bool Value) { FStoreColumnsProp = Value; }
  bool EraseUnusedSection() const { return FEraseUnusedSection; }
  void SetEraseUnusedSection(bool Value) { FEraseUnusedSection = Value; }
  // Divides font sizes on save and multiplies them on read.
  double ScaleRatio = 1.0;
  // The field names of the stored columns, in stored order, during a read.
  TStrings* SavedDBColumnFieldList() const { return FSavedDBColumnFieldList.get(); }

  void ProcProperties(TPropSaveAction Mode, TPropSaveFile* PSFile, TComponent* Comp, const String& Key) override;
  bool CanSave(TComponent* Comp) override;

protected:
  void ProcDBGrid(TPropSaveAction Mode, TPropSaveFile* PS, TCustomDBGrid* G, const String& K);
  void ProcDataSet(TPropSaveAction Mode, TPropSaveFile* PS, TDataSet* DS, const String& K);

private:
  void SaveColumn(TPropSaveFile* PS, TCustomDBGrid* G, TColumn* C, const String& CK);
  void ReadColumn(TPropSaveFile* PS, TColumn* C, const String& CK);
  bool FStoreColumns = true;
  bool FStoreColumnsProp = false;
  bool FEraseUnusedSection = true;
  std::unique_ptr<TStrings> FSavedDBColumnFieldList;
};

using TReadSavePropsEvent = std::function<void(TvDBGrid* G, TPropSaveAction A, TPropSaveFile* PSFile)>;

class TvDBGridsPropSave : public TDBGridsPropSave {
public:
  explicit TvDBGridsPropSave(TComponent* AOwner) : TDBGridsPropSave(AOwner) {}

  bool StoreFieldsGroup() const { return FStoreFieldsGroup; }
  void SetStoreFieldsGroup(bool Value) { FStoreFieldsGroup = Value; }
  bool StoreFooterRow() const { return FStoreFooterRow; }
  void SetStoreFooterRow(bool Value) { FStoreFooterRow = Value; }
  bool StoreFilterSetting() const { return FStoreFilterSetting; }
  void SetStoreFilterSetting(bool Value) { FStoreFilterSetting = Value; }
  bool StoreDesignSetting() const { return FStoreDesignSetting; }
  void SetStoreDesignSetting(bool Value) { FStoreDesignSetting = Value; }
  // After the saver has handled a data grid.
  TReadSavePropsEvent OnReadSaveProps;

  void ProcProperties(TPropSaveAction Mode, TPropSaveFile* PSFile, TComponent* Comp, const String& Key) override;
  bool CanSave(TComponent* Comp) override;

  // The rule list under Key: "CellParamsCondCount" in Key, one section per rule.
  void SaveCellParamsCondList(TPropSaveFile* PSFile, const String& Key, TCellParamsCondList* CondList);
  void ReadCellParamsCondList(TPropSaveFile* PSFile, const String& Key, TCellParamsCondList* CondList);
  // The filter settings of SG in GetKey(SG) + ".Filter" + KeySuffix of the driver's store.
  void SaveFilterSetting(TvDBGrid* SG, const String& KeySuffix);
  void ReadFilterSetting(TvDBGrid* SG, const String& KeySuffix);
  static String GetCellParamKey(const String& Key, int Idx);

private:
  void ProcGrid(TPropSaveAction Mode, TPropSaveFile* PS, TvDBGrid* G, const String& K);
  void ProcRecView(TPropSaveAction Mode, TPropSaveFile* PS, TvDBRecView* V, const String& K);
  void SaveFilter(TPropSaveFile* PS, TvDBGrid* G, const String& F);
  void ReadFilter(TPropSaveFile* PS, TvDBGrid* G, const String& F);
  bool FStoreFieldsGroup = false;
  bool FStoreFooterRow = false;
  bool FStoreFilterSetting = false;
  bool FStoreDesignSetting = false;
};

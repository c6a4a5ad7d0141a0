// Cell-condition rules of a data grid: each rule ties a test (a field, an
// operator and a value) to a font colour, a background, bold type and a data
// image. The grid asks its rule list for every painted cell; the list runs its
// rules against the record being painted, caching each rule's answer per record
// until the grid repaints.
//
// Part of vDBGrid.h (it needs the grid's data-image record); include that.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class TPropSaveFile;

enum TCellParamsCondOperators {
  cpoEqual, cpoLess, cpoLessOrEq, cpoGreater, cpoGreaterOrEq, cpoNotEqual, cpoStart, cpoNotStart, cpoContain,
  cpoNotContain, cpoAllways
};
enum TCellParamsCondActions { cpaSet, cpaAND, cpaOR };

// One rule.
struct TCellParamsCond {
  String FieldName;
  TCellParamsCondOperators CondOperator = cpoEqual;
  // The value compared with; a leading "=" makes it a formula: "=$Date", a
  // summary of a column ("=SUM(Amount)") or another field ("=Price").
  String Value;
  // cpaSet formats; cpaAND / cpaOR join this rule's answer with the next one's.
  TCellParamsCondActions Action = cpaSet;
  TColor FontColor = clNone;
  TColor BkColor = clNone;
  bool Bold = false;
  bool WholeRow = false;
  vdbgrid::TDataImageDef ImageDef;
  bool StopIfTrue = false;
  // Skipped: switched off by the user, or by an error (ErrorDesc tells which).
  bool Deactive = false;
  String ErrorDesc;
  // The cached answer and the record number it belongs to (-1: none).
  int LastRecNo = -1;
  bool LastResult = false;
};

// The rules of one grid (or of a dataset without a grid), in evaluation order.
// The list owns its rules.
class TCellParamsCondList : public TPersistent {
public:
  TCellParamsCondList();
  ~TCellParamsCondList() override;

  int Count() const { return int(FItems.size()); }
  TCellParamsCond* Items(int Index) const;
  TCellParamsCond* operator[](int Index) const { return Items(Index); }
  // Takes Rule over; returns its index.
  int Add(TCellParamsCond* Rule);
  void Insert(int Index, TCellParamsCond* Rule);
  void Delete(int Index);
  void Move(int FromIndex, int ToIndex);
  void Exchange(int Index1, int Index2);
  void Clear();

  // From another rule list: a copy of each rule (every field, cache included).
  void Assign(TPersistent* Source) override;
  // Rules of Grid: the dataset is the grid's at each evaluation, rules run only
  // while its CellCondition option is on, and answers are cached per record.
  void LinkGrid(TvDBGrid* Grid);
  // Rules of a dataset without a grid: no option, no cache.
  void LinkDataset(TDataSet* DataSet);
  TvDBGrid* Gr() const { return FGrid; }
  TDataSet* DS() const { return FDataSet; }
  // Forgets every cached answer (and the summary scan of the last repaint).
  void ResetCond();

  // The rules in the grid layout's ini format, as the text of IniContent. An
  // empty GridKey is the grid owner's name, "." and the grid's name.
  void StoreToIniContent(TStrings* IniContent, const String& GridKey);
  // Reads rules from that text; rules read switch the grid's conditions on.
  void LoadFromIniContent(TStrings* IniContent, const String& GridKey);

  // Runs the rules for one cell of the current record: Field is the cell's
  // field; a matching rule sets the font colour and Background (not while
  // Highlight), bold and DataImageDef. RefreshCond ignores cached answers.
  virtual void GetFieldCond(TField* Field, TFont* AFont, TColor& Background, vdbgrid::TDataImageDef& DataImageDef,
                            bool ActiveRow, bool Highlight, bool RefreshCond);

  // Before the grid paints its cells: the summaries its formulas need are
  // computed now, at most once per repaint, while no row is being painted.
  void PrepareSummaries();
  // Whether the summaries may be computed on demand (not while cells paint).
  void SetPainting(bool Value) { FPainting = Value; }

private:
  struct TCompared;
  bool Evaluate(TCellParamsCond& R, TField* F, TDataSet* D);
  void ComparedValue(const TCellParamsCond& R, TField* F, TDataSet* D, TCompared& V);
  // A summary formula NAME(FIELD); false when X is none (or has no result).
  bool SummaryValue(const String& X, TDataSet* D, bool MayScan, double& Value);
  // A rule failed: it is switched off now, its message shown after the event.
  void RuleFailed(TCellParamsCond& R, const String& Message);
  void ShowPendingErrors();
  String KeyOf(const String& GridKey) const;

  std::vector<std::unique_ptr<TCellParamsCond>> FItems;
  TvDBGrid* FGrid = nullptr;
  TDataSet* FDataSet = nullptr;
  bool FPainting = false;
  bool FSummaryScanned = false;
  bool FSummaryScanning = false;
  std::vector<std::pair<String, String>> FPendingErrors;  // title, message
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The rule sections of the ini store: Key holds "CellParamsCondCount", and
// Key + ".CellParamsCond<i>" each rule's fourteen keys.
String GetCellParamKey(const String& Key, int Idx);
void SaveCellParamsCondList(TPropSaveFile* PSFile, const String& Key, TCellParamsCondList* CondList);
// A positive count replaces the rules (as far as their sections exist); 0 keeps them.
void ReadCellParamsCondList(TPropSaveFile* PSFile, const String& Key, TCellParamsCondList* CondList);

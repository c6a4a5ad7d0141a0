// The cell-condition rules dialog: the ordered rules of a library grid, one
// rule a row of a typed string grid (field, sign, value, action, colours,
// bold, whole row, icon, shown text, stop and skip flags); the last row is
// always empty for a new rule. "Use" and "Ok" write the rows back to the
// grid as its new rule list and switch its cell conditions on; "Cancel"
// leaves the grid's rules as they were. The value of a rule is composed in
// the value dialog (vDBGridCellParamsValues.h), opened by the value cell's
// ellipsis.
// Defined by resources/forms/TVDBGRIDCELLPARAMSFORM.dfm.
#pragma once

#include "PropSaveGrids.h"
#include "StdCtrls.h"
#include "vDBDlgBaseForm.h"
#include "vHTMLLabel.h"
#include "vStringGridEd.h"

#include <memory>

class TvDBGrid;
class TField;
class TCellParamsCondList;

// The texts of the sign and action cells, in the order of the rule
// operators and actions.
extern const char* const CellCondOperatorTexts[11];
extern const char* const CellCondActionTexts[3];

class TvDBGridCellParamsForm : public TvDBDlgBaseForm {
  typedef TvDBDlgBaseForm inherited;
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBGridCellParamsForm(TComponent* AOwner);
  ~TvDBGridCellParamsForm() override;

  // Columns of grCond.
  enum {
    colNum, colField, colSign, colValue, colAction, colFontColor, colBkColor, colBold, colWholeRow, colIcon,
    colShowText, colStop, colSkip, colCount
  };

  TLabel* Label1 = nullptr;
  TvStringGridEd* grCond = nullptr;
  TLabel* Label2 = nullptr;
  TvButton* btUp = nullptr;
  TvButton* btDown = nullptr;
  TLabel* Label3 = nullptr;
  TvButton* btDel = nullptr;
  TvButton* btDelAll = nullptr;
  TvHTMLLabel* lNote = nullptr;
  TvButton* btUse = nullptr;
  TvButton* btOk = nullptr;
  TvButton* btCancel = nullptr;
  TGridsPropSave* GridsPropSave1 = nullptr;

  TvDBGrid* vDBGrid = nullptr;
  TField* FldCond = nullptr;                // the field of the row whose value is composed
  std::unique_ptr<TStringList> FldNames;   // the grid's simple and memo fields
  std::unique_ptr<TStringList> FldLabels;  // their captions, parallel to FldNames

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btUpClick(TObject* Sender);
  void btDownClick(TObject* Sender);
  void btDelClick(TObject* Sender);
  void btDelAllClick(TObject* Sender);
  void btUseClick(TObject* Sender);
  void btOkClick(TObject* Sender);
  void grCondCanEdit(TObject* Sender, int ACol, int ARow, bool& CanEdit);
  void grCondFinishCellEditing(TObject* Sender, int ACol, int ARow);
  void grCondEllipsisClicked(TObject* Sender, int ACol, int ARow);
  void grCondGetCellParams(TObject* Sender, int ACol, int ARow, TFont* AFont, TColor& Background, bool& Highlight);
  void grCondPicklistDropdown(TObject* Sender, int ACol, int ARow, TStringList*& PickList);

  // FldNames, FldLabels and the pick lists from the grid.
  void PrepareLists();
  // The grid's rules into the rows (row count: rules + 2).
  void FillGrid();
  // The rows (all but the last) as the grid's rules; the grid's cell
  // conditions are switched on and repainted.
  void WriteBack();
  // The rules the rows describe.
  void RowsToRules(TCellParamsCondList* List) const;
  // Row ARow's action is the first one (">>>"): its format cells may be edited.
  bool IsSetRow(int ARow) const;
  // After an edit of a cell of ARow: a field fills an empty sign and action;
  // an action other than ">>>" clears the format cells; the last row when
  // filled opens a new last row.
  void RowEdited(int ACol, int ARow);
  // Opens the value dialog for ARow's value cell; false when the row's field
  // is unknown or the dialog was cancelled.
  bool EditRowValue(int ARow);
};

extern TvDBGridCellParamsForm* vDBGridCellParamsForm;

// Shows the rules dialog for Grid; false when its dataset is not open or the
// dialog was not closed with Ok.
bool ShowCellParamsDialog(TvDBGrid* Grid);

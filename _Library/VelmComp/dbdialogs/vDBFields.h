// The fields dialog: edits, live, which columns of a data grid (or which
// fields of a dataset) are visible, their order and their display properties
// (caption, alignment, width, display format, colour, font); for a library
// grid also the row-header column (its fixed-column text) and the switch of
// column groups. Visibility and order act at once, properties with "Use".
// Defined by resources/forms/TVDBFIELDSFORM.dfm.
#pragma once

#include "CheckLst.h"
#include "DBGrids.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "vDBDlgBaseForm.h"
#include "vHTMLLabel.h"
#include "vImprovedComps_Edits.h"

class TDataSet;
class TField;
class TColumn;
class TvDBGrid;

class TvDBFieldsForm : public TvDBDlgBaseForm {
  typedef TvDBDlgBaseForm inherited;
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBFieldsForm(TComponent* AOwner);

  TLabel* lSeznam = nullptr;
  TCheckListBox* lbLabels = nullptr;
  TvButton* btUp = nullptr;
  TvButton* btDown = nullptr;
  TvButton* btAll = nullptr;
  TCheckBox* chGroupFields = nullptr;
  TvHTMLLabel* btGroupSettings = nullptr;
  TvHTMLLabel* btDefault = nullptr;
  TGroupBox* gb = nullptr;
  TLabel* lCaption = nullptr;
  TEdit* eCaption = nullptr;
  TLabel* lWidth = nullptr;
  TvEditNum* enWidth = nullptr;
  TLabel* lFormat = nullptr;
  TLabel* lContent = nullptr;
  TComboBox* cbFormat = nullptr;
  TvHTMLLabel* lContentInfo1 = nullptr;
  TvHTMLLabel* lContentInfo2 = nullptr;
  TRadioGroup* rgAlign = nullptr;
  TLabel* lColor = nullptr;
  TColorBox* cbColor = nullptr;
  TvButton* btFont = nullptr;
  TPanel* Panel1 = nullptr;
  TLabel* lTest = nullptr;
  TvButton* btApply = nullptr;
  TvButton* btClose = nullptr;
  TFontDialog* FontDialog1 = nullptr;
  TvStringsHolder* mNumFormat = nullptr;
  TvStringsHolder* mFldList = nullptr;

  TComponent* GDS = nullptr;     // the grid or dataset edited
  TDataSet* DS = nullptr;        // its dataset
  TCustomDBGrid* Gr = nullptr;   // the component as a data grid
  TCustomDBGrid* GrHack = nullptr;
  bool isDBGrid = false;
  bool isVDBGrid = false;
  bool UseFixedCol = false;      // list the row header as the first item
  bool SelFixedCol = false;      // the row-header item is current
  bool SetAll = true;            // what "All" sets next
  TField* F = nullptr;           // the current item's field
  TColumn* C = nullptr;          // the current item's column
  int act = -1;                  // index of the current list item
  int FixedNum = 0;              // 1 when the row header is the first item

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void lbLabelsClick(TObject* Sender);
  void lbLabelsClickCheck(TObject* Sender);
  void lbLabelsDblClick(TObject* Sender);
  void lbLabelsKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void lbLabelsDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void lbLabelsDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  void btUpClick(TObject* Sender);
  void btDownClick(TObject* Sender);
  void btAllClick(TObject* Sender);
  void btApplyClick(TObject* Sender);
  void btCloseClick(TObject* Sender);
  void btFontClick(TObject* Sender);
  void PropChange(TObject* Sender);
  void eCaptionExit(TObject* Sender);
  void chGroupFieldsClick(TObject* Sender);
  void btGroupSettingsAnchorClick(TObject* Sender, const String& Anchor);
  void btDefaultAnchorClick(TObject* Sender, const String& Anchor);

  // Fills the list from the component (see the dialog's description).
  void FillList();
  // Shows the properties of list item Index and makes it current.
  void ShowItem(int Index);
  // Writes the shown properties to the current item.
  void ApplyProps();
  // With properties pending, asks "Use changes?": false when answered Cancel.
  bool ConfirmPending();
  // Makes item Index visible or hidden (the row header: the indicator column).
  void SetItemVisible(int Index, bool Visible);
  // Moves item From to To with its column or field; false (nothing moved)
  // for the row-header item or a place outside the list.
  bool MoveItem(int From, int To);
  // The list item under a point of the list; a point below the last item
  // gives the last item.
  int DropIndex(int Y) const;
  // The column (grid) or field (dataset) of list item Index; nullptr for the row header.
  TColumn* ItemColumn(int Index) const;
  TField* ItemField(int Index) const;
  // Updates the preview and enables "Use".
  void UpdatePreview(bool Pending = true);
  // Grouped items are enabled only while their group's master column is
  // visible; a disabled item shows unchecked.
  void RefreshGroupedItems();
  // The row header in italic, the masters of field groups in bold.
  void lbLabelsDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
};

extern TvDBFieldsForm* vDBFieldsForm;

// UseFixedCol: -1 without the row-header item, 1 with it, any other value as
// the configuration says.
bool ShowFieldsDialog(TComponent* Component, int UseFixedCol = 0);
bool ShowFieldsDialog(TCustomDBGrid* Grid, int UseFixedCol = 0);
bool ShowFieldsDialog(TDataSet* DataSet);
// Resets a grid to its designed layout: the columns' defaults come back, every
// property saver of the grid's form erases the grid's section instead of
// reading or saving it from now on, and the configuration's
// OnSetDefaultGridColumns hears of it.
void ResetGridToDefault(TCustomDBGrid* Grid);

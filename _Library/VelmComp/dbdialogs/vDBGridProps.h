// The grid properties dialog: a live editor of the look of one library grid.
// Every control writes its property to the grid the moment it changes; the
// dialog only closes. It also opens the fields dialog and the cell-condition
// rules dialog for the grid and can reset the grid to its designed layout.
// Defined by resources/forms/TVDBGRIDPROPSFORM.dfm.
#pragma once

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "vDBDlgBaseForm.h"
#include "vHTMLLabel.h"
#include "vImprovedComps_Edits.h"

class TvDBGrid;

// A form whose controls edit the look of the grid held in Gr; the handlers below receive the
// clicked or changed control as Sender.
class TvDBGridPropsForm : public TvDBDlgBaseForm {
  typedef TvDBDlgBaseForm inherited;
  // Uses the macro as it stands; what it expands to is not shown here.
  POLY_FORM_COMPONENTS()

public:
  // The constructor only takes the owner, which owns the form as a component; the grid to edit is
  // given separately, through Gr.
  explicit TvDBGridPropsForm(TComponent* AOwner);

  TGroupBox* gbProps = nullptr;
  TLabel *lTitleLines = nullptr, *lRowLines = nullptr, *lStyle = nullptr, *lBkColor = nullptr, *lGradFromTo = nullptr;
  TvEditNum *eTitleLines = nullptr, *eRowLines = nullptr;
  TvButton *btFontTitle = nullptr, *btFont = nullptr;
  TCheckBox *chRowLines = nullptr, *chRowLineDot = nullptr, *chColoredOdd = nullptr, *chColorActiveRow = nullptr,
            *chActiveRowGradient = nullptr, *chFontFiltered = nullptr, *chGradient = nullptr, *chColorRec = nullptr,
            *chTitleFilterBtn = nullptr, *chTitleFilterBar = nullptr, *chFilterPanel = nullptr;
  TColorBox *cbColorDataLine = nullptr, *cbColorOdd = nullptr, *cbColorActiveRow = nullptr, *cbColorFiltered = nullptr,
            *cbBkColor = nullptr;
  TPanel *pGradFrom = nullptr, *pGradTo = nullptr;
  TComboBox* cbStyle = nullptr;
  TvHTMLLabel* btColorRec = nullptr;
  TGroupBox* gbColumns = nullptr;
  TvButton* btColumn = nullptr;
  TLabel* lFit = nullptr;
  TCheckBox *cbAutoWidth = nullptr, *cbSameWidth = nullptr;
  TvButton *btWidthDef = nullptr, *btWidthData = nullptr;
  TLabel *lFreeze = nullptr, *lFixedCount = nullptr, *lFixedColor = nullptr;
  TvEditNum* eFixedCols = nullptr;
  TColorBox* cbColorFixedCol = nullptr;
  TCheckBox* chGroupFields = nullptr;
  TvHTMLLabel* btGroupSettings = nullptr;
  TCheckBox* chShowMemoContent = nullptr;
  TvHTMLLabel* btDefault = nullptr;
  TvButton* btClose = nullptr;
  TFontDialog* FontDialog1 = nullptr;
  TColorDialog* ColorDialog1 = nullptr;

  // The edited grid. It is nullptr until it is set, because the constructor does not receive it.
  TvDBGrid* Gr = nullptr;

  void FormShow(TObject* Sender);
  void FormResize(TObject* Sender);
  void btCloseClick(TObject* Sender);
  void chRowLinesClick(TObject* Sender);
  void RowLineChange(TObject* Sender);
  void ColoredOddChange(TObject* Sender);
  void ActiveRowChange(TObject* Sender);
  void FilteredChange(TObject* Sender);
  void OptionCheckClick(TObject* Sender);
  void chGradientClick(TObject* Sender);
  void cbStyleChange(TObject* Sender);
  void cbBkColorChange(TObject* Sender);
  void NumberChange(TObject* Sender);
  void cbColorFixedColChange(TObject* Sender);
  void chShowMemoContentClick(TObject* Sender);
  void WidthModeClick(TObject* Sender);
  void btWidthDataClick(TObject* Sender);
  void btWidthDefClick(TObject* Sender);
  void btFontTitleClick(TObject* Sender);
  void btFontClick(TObject* Sender);
  void GradPanelClick(TObject* Sender);
  void btColumnClick(TObject* Sender);
  // Each of the three anchor handlers gets the name of the clicked link of its HTML label as
  // Anchor. The import wizard's link handlers use that name in the same way, comparing it to fixed
  // words to pick an action.
  void btColorRecAnchorClick(TObject* Sender, const String& Anchor);
  void btGroupSettingsAnchorClick(TObject* Sender, const String& Anchor);
  void btDefaultAnchorClick(TObject* Sender, const String& Anchor);

  // The controls from the grid.
  void LoadAll();
  void LoadColors();
  void LoadWidthModes();
};

// The one global form pointer for this dialog, declared in the same way as the import wizard's
// vDBImportForm.
extern TvDBGridPropsForm* vDBGridPropsForm;

// The import wizard calls this for its active grid from its grid menu item and passes true for all
// four flags.
void ShowGridPropsDialog(TvDBGrid* Grid, bool ShowColumns, bool AllowCellConditions, bool AllowFilters,
                         bool AllowStyles);

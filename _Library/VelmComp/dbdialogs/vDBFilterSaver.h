// Stored filters: named filter texts kept per grid in the global property-save
// file. A user stores the grid's current filter under a name, picks a stored
// filter from a menu (ListStoredFilters, ApplyStoredFilter) or from the dialog
// (ShowStoredFilters), edits or deletes stored filters and sees which is in
// force ("+"). The list of a grid is the dialog's string grid, saved and read
// through its grid saver; the silent entries read it without showing the form.
// Defined by resources/forms/TVDBFILTERSAVERFORM.dfm.
#pragma once

#include "ExtCtrls.h"
#include "PropSaveGrids.h"
#include "vDBDlgBaseForm.h"
#include "vStringGridEd.h"

class TDataSet;
class TvDBGrid;

class TvDBFilterSaverForm : public TvDBDlgBaseForm {
  typedef TvDBDlgBaseForm inherited;
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBFilterSaverForm(TComponent* AOwner);

  TGridsPropSave* GridsPropSave = nullptr;
  TPanel* pBottom = nullptr;
  TvButton* btDel = nullptr;
  TvButton* btUse = nullptr;
  TPanel* Panel1 = nullptr;
  TvButton* btClose = nullptr;
  TvStringGridEd* sgFilter = nullptr;
  // The grid whose filters are shown; the modal result the dialog returns.
  TvDBGrid* G = nullptr;
  int mRes = mrCancel;

  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btUseClick(TObject* Sender);
  void btDelClick(TObject* Sender);
  void btCloseClick(TObject* Sender);
  void sgFilterDblClick(TObject* Sender);
  void GridsPropSaveGetKeyString(TComponent* Comp, String& Key);

  // "+" on the rows whose condition is the dataset's current filter.
  void RefreshMarks();
  // Sets the current row's condition on the grid's dataset.
  bool UseCurrentRow();
  // Asks for a name (the default name offered) and stores the current filter.
  bool StoreCurrentFilter();
};

extern TvDBFilterSaverForm* vDBFilterSaverForm;

bool SaveCurrentFilter(TvDBGrid* Grid);
bool ShowStoredFilters(TvDBGrid* Grid);
// Mode 0: store the current filter under a name; 1: show the dialog.
bool RunFilterSaver(TvDBGrid* Grid, int Mode);
// The stored names of the grid, trimmed, in row order; false (List empty)
// without a grid or a global property-save file.
bool ListStoredFilters(TvDBGrid* Grid, TStrings* List);
// Sets every stored condition named Name (trimmed, letter case ignored); the
// result is that of the last one, false when none matched.
bool ApplyStoredFilter(TvDBGrid* Grid, const String& Name);
// The name offered for a filter: its text without parentheses, each field name
// outside quotes replaced by the field's display label (once).
String DefaultFilterName(TDataSet* DataSet);

// The filter dialog: composes the Filter text of the dataset behind a grid or
// dataset component from conditions picked in lists (field, sign, value; dates
// from a period menu), lets the user edit the text, test it, load and save it
// as a ".flt" file, and applies it. Defined by resources/forms/TVDBFILTERFORM.dfm.
//
// Every value typed into the dialog becomes one literal of the filter language:
// apostrophes are doubled (after the general event 1 has seen the value as
// typed), "is equal" compares whole (a trailing "*" is no prefix match), and a
// field name the language cannot read bare is bracketed.
#pragma once

#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "vDBDlgBaseForm.h"
#include "vHTMLLabel.h"
#include "vImprovedComps_Edits.h"
#include "vStringGridEd.h"

#include <functional>

class TCustomDBGrid;
class TDataSet;
class TField;

class TvDBFilterForm : public TvDBDlgBaseForm {
  typedef TvDBDlgBaseForm inherited;
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBFilterForm(TComponent* AOwner);

  TLabel* lCond = nullptr;
  TMemo* eRes = nullptr;
  TCheckBox *chCase = nullptr, *cbDelQuotes = nullptr, *chShowRecCount = nullptr;
  TvButton *btClear = nullptr, *btTest = nullptr, *btLoad = nullptr, *btSave = nullptr, *btOk = nullptr,
           *btCancel = nullptr, *btAdd = nullptr, *btAddOk = nullptr;
  TLabel* lTest = nullptr;
  TGroupBox* GroupBox1 = nullptr;
  TLabel *lFCap = nullptr, *lFName = nullptr, *lOper = nullptr, *lValue = nullptr, *lValue1 = nullptr,
         *lValue2 = nullptr;
  TvStringGridEd *sgPol = nullptr, *sgSign = nullptr;
  TComboBox* eValue = nullptr;
  TvHTMLLabel* lblClearHist = nullptr;
  TvEditNum *eValNum1 = nullptr, *eValNum2 = nullptr;
  TDateTimePicker *eValDate1 = nullptr, *eValDate2 = nullptr;
  TToolBar* ToolBarPeriod = nullptr;
  TToolButton* btPeriod = nullptr;
  TRadioButton *rbValTrue = nullptr, *rbValFalse = nullptr;
  TRadioGroup* rgAndOr = nullptr;
  // The two columns of the sign list, per value kind.
  TListBox *lbSignText = nullptr, *lbOperText = nullptr, *lbSignNum = nullptr, *lbOperNum = nullptr;
  TOpenDialog* OpenDlg = nullptr;
  TSaveDialog* SaveDlg = nullptr;
  TPopupMenu* pmPeriod = nullptr;
  TMenuItem *mnDay = nullptr, *rDay1 = nullptr, *rDay2 = nullptr, *rDay3 = nullptr, *N1 = nullptr, *aDay1 = nullptr, *aDay2 = nullptr, *mnWeek = nullptr, *rWeek1 = nullptr, *rWeek2 = nullptr, *rWeek3 = nullptr, *mnMonth = nullptr, *rMonth1 = nullptr, *rMonth2 = nullptr, *rMonth3 = nullptr, *N2 = nullptr, *aMonth1 = nullptr, *aMonth2 = nullptr, *aMonth3 = nullptr, *aMonth4 = nullptr, *aMonth5 = nullptr, *aMonth6 = nullptr, *aMonth7 = nullptr, *aMonth8 = nullptr, *aMonth9 = nullptr, *aMonth10 = nullptr, *aMonth11 = nullptr, *aMonth12 = nullptr, *mnQuarter = nullptr, *rQuarter1 = nullptr, *rQuarter2 = nullptr, *rQuarter3 = nullptr, *N3 = nullptr, *aQuarter1 = nullptr, *aQuarter2 = nullptr, *aQuarter3 = nullptr, *aQuarter4 = nullptr, *mnHalf = nullptr, *rHalf1 = nullptr, *rHalf2 = nullptr, *rHalf3 = nullptr, *N4 = nullptr, *aHalf1 = nullptr, *aHalf2 = nullptr, *mnYear = nullptr, *rYear1 = nullptr, *rYear2 = nullptr, *rYear3 = nullptr, *N5 = nullptr, *aYear1 = nullptr, *aYear2 = nullptr, *aYear3 = nullptr, *aYear4 = nullptr, *aYear5 = nullptr, *aYear6 = nullptr, *aYear7 = nullptr, *aYear8 = nullptr, *aYear9 = nullptr, *aYear10 = nullptr, *aYear11 = nullptr, *mnOther = nullptr, *rOther1 = nullptr, *rOther2 = nullptr, *rOther3 = nullptr, *rOther4 = nullptr, *N6 = nullptr, *rOther5 = nullptr, *rOther6 = nullptr, *rOther7 = nullptr, *rOther8 = nullptr;

  // The component whose dataset is filtered; sort the field list at show.
  TComponent* GDS = nullptr;
  bool Sorted = false;
  int RecCount = 0;
  TField* SelFld = nullptr;
  // The value kind the sign list shows: 0 none yet, 1 text, 2 number or date, 3 boolean.
  int SelFldType = 0;

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void eResChange(TObject* Sender);
  void eValueChange(TObject* Sender);
  void btClearClick(TObject* Sender);
  void btTestClick(TObject* Sender);
  void btLoadClick(TObject* Sender);
  void btSaveClick(TObject* Sender);
  void btOkClick(TObject* Sender);
  void btAddClick(TObject* Sender);
  void sgPolClick(TObject* Sender);
  void sgPolDblClick(TObject* Sender);
  void sgPolDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void sgSignClick(TObject* Sender);
  void sgSignDblClick(TObject* Sender);
  void lblClearHistAnchorClick(TObject* Sender, const String& LinkName);
  void mnPeriodClick(TObject* Sender);

  // Callers that prepare the form: a row of the field list; a text of the value history.
  void AddTextToFieldList(const String& Caption, const String& FieldName);
  void AddTextToValueList(const String& Text);

  TDataSet* DataSet() const;
  // The condition the current picks make (empty when no field is selected).
  String BuildPickedCondition();
  // Applies the memo's text with the dialog's options; true when the dataset took it.
  bool ApplyFilter();

private:
  void FillSignList(int Kind);
  void UpdateValueControls();
  void SortFieldRows();
  // Widens the field list's columns to their texts and the list to its columns.
  void FitFieldList();
  void InsertAtCaret(const String& Text);
  // Offers a value text or a condition to the general component event.
  String OfferText(int EventID, const String& Text);
};

// The dialog while ShowFilterDialog runs, else nullptr.
extern TvDBFilterForm* vDBFilterForm;

// "Today" of the period picks; tests fix it. Empty: the system date.
extern std::function<TDateTime()> vDBFilterToday;

// Shows the filter dialog for the dataset of a grid, data source or dataset;
// true when the user confirmed with Ok and the filter was applied. False at
// once, showing nothing, when the dataset is missing or closed.
bool ShowFilterDialog(TComponent* Component, bool Sorted = false);
bool ShowFilterDialog(TCustomDBGrid* Grid, bool Sorted = false);
bool ShowFilterDialog(TDataSet* DataSet, bool Sorted = false);

// Sets the dataset's filter (an empty text switches filtering off); a text the
// dataset rejects is reported and leaves the dataset as it was. Flag is unused.
bool SetDatasetFilter(TDataSet* DataSet, const String& Filter, bool Flag = true);
// Filters by the grid's selected field equal to its current value: mode 0
// replaces the filter, 1 joins it by AND, 2 by OR.
bool FilterBySelectedField(TCustomDBGrid* Grid, int Mode);

// A field name as the filter text needs it: bracketed (with "]" doubled) when
// the configuration asks for quotes or the filter language cannot read it bare.
String FilterFieldName(const String& Name);

// The dates of a period pick: the menu item's name prefix ("rDay", "aMonth",
// "rOther" ...) and tag, relative to Today. False for an unknown prefix.
bool PeriodDates(const String& ItemName, int Tag, TDateTime Today, TDateTime& D1, TDateTime& D2);

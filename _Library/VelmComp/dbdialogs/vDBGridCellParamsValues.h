// The value dialog of a cell-condition rule: composes the value a rule
// compares with - a fixed value (offered from the field's distinct values),
// today's date ("=$Date") or a picked date, another field ("=Field") or a
// summary of another field ("=SUM(Field)").
// Defined by resources/forms/TVDBGRIDCELLPARAMSVALUESFORM.dfm.
#pragma once

#include "ComCtrls.h"
#include "StdCtrls.h"
#include "vDBDlgBaseForm.h"
#include "vHTMLLabel.h"

class TDataSet;
class TField;

class TvDBGridCellParamsValuesForm : public TvDBDlgBaseForm {
  typedef TvDBDlgBaseForm inherited;
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBGridCellParamsValuesForm(TComponent* AOwner);

  TvHTMLLabel* vHTMLLabel1 = nullptr;
  TGroupBox* GroupBox1 = nullptr;
  TRadioButton* rbFix = nullptr;
  TComboBox* cbFix = nullptr;
  TRadioButton* rbDate = nullptr;
  TDateTimePicker* eDate = nullptr;
  TCheckBox* chDate = nullptr;
  TRadioButton* rbField = nullptr;
  TComboBox* cbField = nullptr;
  TLabel* lSum = nullptr;
  TComboBox* cbSumType = nullptr;
  TvButton* btOk = nullptr;
  TvButton* btCancel = nullptr;

  String Cond;  // the condition shown: field caption, a blank and the sign
  String* Result = nullptr;  // receives the composed value on Ok
  bool Loading = false;      // the controls are being filled: no option follows them

  void btOkClick(TObject* Sender);
  void cbFixChange(TObject* Sender);
  void DateChange(TObject* Sender);
  void FieldChange(TObject* Sender);

  // Prepares the dialog for Field of its dataset: the fixed values, the other
  // fields (FieldNames), the date option for a date-time field.
  void Setup(TField* Field, const TStrings* FieldNames);
  // Shows a cell value: a fixed text, "=$Date", "=Field" or "=SUM(Field)".
  void ShowValue(const String& Value);
  // The value the dialog composes; false for the field option without a field.
  bool ComposeValue(String& Value) const;
};

extern TvDBGridCellParamsValuesForm* vDBGridCellParamsValuesForm;

// The distinct display texts of Field in its dataset (letter case ignored, the
// first spelling kept), sorted as dates for a date-time field, as numbers for
// a numeric field, else alphabetically; "Yes" and "No" for a boolean field.
void CondFieldValues(TField* Field, TStrings* List);
// Shows the value dialog for Field (Caption and Sign describe the condition);
// Value is replaced on Ok.
bool EditCellCondValue(TField* Field, const String& Caption, const String& Sign, const TStrings* FieldNames,
                       String& Value);

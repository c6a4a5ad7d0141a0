// The data grid's column filter windows: the drop-down with the column's values
// to check (resources/forms/TVDBGRIDFILTERFORM.dfm) and the dialog of one
// condition on the field with its period menu
// (resources/forms/TVDBGRIDFILTERCONDFORM.dfm, inheriting the base dialog).
#pragma once

#include "CheckLst.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "vDBGridFilter.h"
#include "vImprovedComps_Edits.h"
#include "vImprovedComps_Lists.h"
#include "vdlg_baseform.h"

class TvDBGrid;
class TDBGrid;
class TColumn;
class TPropSaveFile;

class TvDBGridFilterCondForm : public TvDlgBaseForm {
  typedef TvDlgBaseForm inherited;
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBGridFilterCondForm(TComponent* AOwner);

  TPageControl* pc = nullptr;
  TTabSheet *tsNum = nullptr, *tsText = nullptr, *tsDate = nullptr;
  TListBox *lbSignNum_nostore = nullptr, *lbSignText_nostore = nullptr, *lbSignDate_nostore = nullptr;
  TLabel *lblNumType = nullptr, *lblTextType = nullptr, *lblDateType = nullptr;
  TLabel *lblValNum1 = nullptr, *lblValNum2 = nullptr, *lblValText1 = nullptr, *lblValDate1 = nullptr,
         *lblValDate2 = nullptr;
  TvEditNum *eValNum1 = nullptr, *eValNum2 = nullptr;
  TComboBox* cbValText1_nostore = nullptr;
  TDateTimePicker *eValDate1 = nullptr, *eValDate2 = nullptr;
  TButton* btPeriod = nullptr;
  TPopupMenu* pmPeriod = nullptr;
  TMenuItem *mnDay = nullptr, *mnWeek = nullptr, *mnMonth = nullptr, *mnQuarter = nullptr, *mnHalf = nullptr,
            *mnYear = nullptr, *mnOther = nullptr;
  // The period items (name prefix: the rule, Tag: the step) and separators.
  TMenuItem *rDay1 = nullptr, *rDay2 = nullptr, *rDay3 = nullptr, *N1 = nullptr, *aDay1 = nullptr, *aDay2 = nullptr, *rWeek1 = nullptr, *rWeek2 = nullptr, *rWeek3 = nullptr, *rMonth1 = nullptr, *rMonth2 = nullptr, *rMonth3 = nullptr, *N2 = nullptr, *aMonth1 = nullptr, *aMonth2 = nullptr, *aMonth3 = nullptr, *aMonth4 = nullptr, *aMonth5 = nullptr, *aMonth6 = nullptr, *aMonth7 = nullptr, *aMonth8 = nullptr, *aMonth9 = nullptr, *aMonth10 = nullptr, *aMonth11 = nullptr, *aMonth12 = nullptr, *rQuarter1 = nullptr, *rQuarter2 = nullptr, *rQuarter3 = nullptr, *N3 = nullptr, *aQuarter1 = nullptr, *aQuarter2 = nullptr, *aQuarter3 = nullptr, *aQuarter4 = nullptr, *rHalf1 = nullptr, *rHalf2 = nullptr, *rHalf3 = nullptr, *N4 = nullptr, *aHalf1 = nullptr, *aHalf2 = nullptr, *rYear1 = nullptr, *rYear2 = nullptr, *rYear3 = nullptr, *N5 = nullptr, *aYear1 = nullptr, *aYear2 = nullptr, *aYear3 = nullptr, *aYear4 = nullptr, *aYear5 = nullptr, *aYear6 = nullptr, *aYear7 = nullptr, *aYear8 = nullptr, *aYear9 = nullptr, *aYear10 = nullptr, *aYear11 = nullptr, *rOther1 = nullptr, *rOther2 = nullptr, *rOther3 = nullptr, *rOther4 = nullptr, *N6 = nullptr, *rOther5 = nullptr, *rOther6 = nullptr, *rOther7 = nullptr, *rOther8 = nullptr;

  TDBGrid* Gr = nullptr;
  TField* Fld = nullptr;
  String FilterString;
  // Today's date for the period menu (a test may fix it); 0: the system's.
  TDateTime FixedToday = 0;

  void InitCond(TDBGrid* DBGrid, TField* DisplayField);
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void lbSignNum_nostoreClick(TObject* Sender);
  void lbSignDate_nostoreClick(TObject* Sender);
  void cbValText1_nostoreChange(TObject* Sender);
  void eValNum1Change(TObject* Sender);
  void mnPeriodClick(TObject* Sender);
  void btPeriodClick(TObject* Sender);
  void btOkClick(TObject* Sender);
  // The condition as the pages show it now.
  vdbgridfilter::TCondInput Input() const;
};

class TvDBGridFilterForm : public TForm {
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBGridFilterForm(TComponent* AOwner);
  ~TvDBGridFilterForm() override;

  TPanel *pClient = nullptr, *pBtn = nullptr;
  TButton *btOk = nullptr, *btCancel = nullptr;
  TvCheckListBox* CheckBoxList = nullptr;
  TToolBar* tbTop = nullptr;
  TToolButton *tbEnter = nullptr, *tbSep = nullptr, *tbClear = nullptr;
  TCheckBox* chAnd = nullptr;
  TPropSaveFile* PropSaveFile1 = nullptr;

  TvDBGrid* Gr = nullptr;
  TDataSet* DS = nullptr;
  bool Aborted = false;
  bool CheckAll = true;
  int maxw = 0;
  TField *DisplayField = nullptr, *ValueField = nullptr;
  TColumn* GridCol = nullptr;
  // The values; list item I (from 1 on) shows value Order[I - 1].
  vdbgridfilter::TFilterValueList Values;
  std::vector<int> Order;
  // True while a message box of the drop-down is up (it stays open meanwhile).
  bool Warning = false;

  void LoadList(TDBGrid* DBGrid, TColumn* C);
  // The filter text of the checked values; false (with the warning) when too
  // many are checked.
  bool CheckedFilter(String& Filter);
  void Apply(const String& Filter);

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormDeactivate(TObject* Sender);
  void btOkClick(TObject* Sender);
  void btCancelClick(TObject* Sender);
  void tbClearClick(TObject* Sender);
  void tbEnterClick(TObject* Sender);
  void CheckBoxListClickCheck(TObject* Sender);
  void CheckBoxListDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
};

// The export dialog: sends the data behind a grid (or a dataset, record view,
// tree view or typed string grid) to a text file, a workbook, a SYLK file or a
// report template (RTF, DOCX, ODT). It collects the choices, asks for the
// output file and runs the matching writer. A grid is exported through a
// private invisible copy, so columns can be chosen and ordered for the export
// without touching the grid on screen; the copy's layout is kept per source
// grid. Defined by resources/forms/TVDBEXPORTFORM.dfm.
#pragma once

#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "PropSaveGrids.h"
#include "RTFReport2.h"
#include "SLKExport.h"
#include "StdCtrls.h"
#include "TXTExport.h"
#include "vDBDlgBaseForm.h"
#include "vHTMLLabel.h"
#include "vImprovedComps_Edits.h"
#include "vXLSExport.h"
#include "vXMLReport.h"

class TCustomDBGrid;
class TvDBRecView;
class TTreeView;
class TvStringGridEd;

class TvDBExportForm : public TvDBDlgBaseForm {
  typedef TvDBDlgBaseForm inherited;
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBExportForm(TComponent* AOwner);

  TRadioGroup* rg = nullptr;
  TLabel* lAction = nullptr;
  TComboBox* cbAction_nostore = nullptr;
  TPageControl* pg = nullptr;
  TTabSheet* TabSheet1 = nullptr;
  TImage* Image1 = nullptr;
  TCheckBox* chFName1 = nullptr;
  TCheckBox* chFRealName1 = nullptr;
  TCheckBox* chCol1 = nullptr;
  TLabel* lSeparator = nullptr;
  TComboBox* cbSeparator_nostore = nullptr;
  TCheckBox* chAdd1 = nullptr;
  TTabSheet* TabSheet2 = nullptr;
  TImage* Image2a = nullptr;
  TImage* Image2b = nullptr;
  TCheckBox* chFName2 = nullptr;
  TCheckBox* chFRealName2 = nullptr;
  TCheckBox* chSum2 = nullptr;
  TCheckBox* chCol2 = nullptr;
  TCheckBox* chBorders2 = nullptr;
  TCheckBox* chFreezePanes2 = nullptr;
  TCheckBox* chAddSheet2 = nullptr;
  TCheckBox* chAdd2 = nullptr;
  TTabSheet* TabSheet3 = nullptr;
  TImage* Image3 = nullptr;
  TvButton* btRepFile = nullptr;
  TvHTMLLabel* lRepFile = nullptr;
  TLabel* lCharSet = nullptr;
  TvEditNum* eCharSet = nullptr;
  TRadioButton* rbSelCol = nullptr;
  TRadioButton* rbAllCol = nullptr;
  TCheckBox* chSelRecOnly = nullptr;
  TvButton* btFields = nullptr;
  TvButton* btFilter = nullptr;
  TvHTMLLabel* lblSetDefaultCol = nullptr;
  TvButton* btOk = nullptr;
  TvButton* btCancel = nullptr;
  TTXTExport* TXTExp = nullptr;
  TSLKExport* SLKExp = nullptr;
  TvXLSExport* XLSExp = nullptr;
  TRTFReport2* RTFRep = nullptr;
  TvXMLReport* XMLRep = nullptr;
  TOpenDialog* OpenDlg = nullptr;
  TSaveDialog* SaveDlg = nullptr;
  TDBGridsPropSave* DBGridsPS = nullptr;

  TSourceType SourceType = stGrid;
  TDataSet* DataSet = nullptr;
  TCustomDBGrid* OrigGr = nullptr;
  TCustomDBGrid* DBGrid = nullptr;  // the private copy of OrigGr that is exported
  TvDBRecView* RecView = nullptr;
  TTreeView* TreeView = nullptr;
  TvStringGridEd* StringGrid = nullptr;
  bool SetFlt = false;
  bool SetCol = false;
  bool StructOnly = false;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormShow(TObject* Sender);
  void rgClick(TObject* Sender);
  void btOkClick(TObject* Sender);
  void btRepFileClick(TObject* Sender);
  void chFName1Click(TObject* Sender);
  void chFName2Click(TObject* Sender);
  void btFilterClick(TObject* Sender);
  void btFieldsClick(TObject* Sender);
  void DBGridsPSGetKeyString(TComponent* Comp, String& Key);
  void lblSetDefaultColAnchorClick(TObject* Sender, const String& LinkName);

  // The source grid's look and columns into the copy.
  void CopySourceGridColumns();
  // The separator the text writer gets for an entry of the separator box.
  static String SeparatorFromText(const String& Text);

private:
  // Prepares and runs the save dialog for target Target; false when cancelled.
  bool AskOutputFile(int Target);
  // Runs the chosen writer into FileName.
  void RunExport(int Target, const String& FileName, bool NoFileName);
  bool SelectedRowsOnly() const;
  TActionAfter ActionAfter() const;
};

extern TvDBExportForm* vDBExportForm;

void ExportDataDialog(TSourceType SourceType, TComponent* Source, bool SetFlt, bool SetCol, bool NoTemplate,
                      bool ShowSelected, bool StructOnly);
void ExportGridDialog(TCustomDBGrid* Grid, bool SetFlt, bool SetCol, bool NoTemplate, bool StructOnly);

// Fills the entry points the dataset dialogs reach the report dialogs by.
void RegisterReportDialogs();

/*
 * Runs the data export dialog, which writes a grid, dataset, record view, tree view or string grid
 * to a text file, an Excel file, a SYLK file or a filled RTF, DOCX or ODT template.
 * ExportDataDialog resolves the source into a TPrintSource and fills the form's fields before it
 * runs. FormShow and rgClick fit the visible and enabled controls to the chosen target. btOkClick
 * asks for the output file, refuses the template file as output and keeps a wait window up while
 * RunExport sets up the matching writer from the controls and runs it on the source that
 * SourceType names. RegisterReportDialogs puts the entry points into ReportDialogEntries.
 */
#include "vDBExport.h"

#include "DB.h"
#include "DBGrids.h"
#include "ExportRun.h"
#include "ReportDialogEntries.h"
#include "SysUtils.h"
#include "VelmCompGlobalCfg.h"
#include "vDBFields.h"
#include "vDBFilter.h"
#include "vDBGrid.h"
#include "vDBPrint.h"
#include "vDBPrintSource.h"
#include "vDBPrintDirect.h"
#include "vDBRecView.h"
#include "vStringGridEd.h"
#include "vdlg.h"
#include "vtool.h"

#include <QFileInfo>

#include "TVDBEXPORTFORM_dfm.inc"

// Handed to RunDBDlgForm on each call of ExportDataDialog.
TvDBExportForm* vDBExportForm = nullptr;

namespace {

// Item indexes of the target radio group rg; tgTemplate is the last item, so deleting it leaves
// the other indexes valid.
enum { tgText, tgExcel, tgSylk, tgTemplate };

// Filters are description|pattern pairs; this pair ends every filter the form sets.
const char* const kAllFiles = "All files (*.*)|*.*";

// The template target's filter for a template extension (without its dot).
String TemplateFilter(const String& Ext) {
  if (SameText(Ext, QStringLiteral("rtf"))) return QStringLiteral("Rich text format (*.rtf)|*.rtf");
  if (SameText(Ext, QStringLiteral("docx"))) return QStringLiteral("MSWord document (*.docx)|*.docx");
  if (SameText(Ext, QStringLiteral("odt"))) return QStringLiteral("Open document format (*.odt)|*.odt");
  return String();
}

// ExtractFileExt keeps the dot, hence ".docx"; the case is ignored, so "A.ODT" counts too.
bool IsXMLTemplate(const String& FileName) {
  const String Ext = ExtractFileExt(FileName);
  return SameText(Ext, QStringLiteral(".docx")) || SameText(Ext, QStringLiteral(".odt"));
}

// Canonical paths are compared only when both files exist; an output file not yet created is
// compared by absolute path alone.
bool IsSameFile(const String& A, const String& B) {
  const QFileInfo FA(A), FB(B);
  if (FA.exists() && FB.exists()) return FA.canonicalFilePath() == FB.canonicalFilePath();
  return FA.absoluteFilePath() == FB.absoluteFilePath();
}

// Closes the wait window when the export ends, also on an error.
struct WaitWindowGuard {
  ~WaitWindowGuard() { ShowWaitWindow(String(), nullptr, -1, nullptr); }
};

}  // namespace

void ExportDataDialog(TSourceType SourceType, TComponent* Source, bool SetFlt, bool SetCol, bool NoTemplate,
                      bool ShowSelected, bool StructOnly) {
  TPrintSource S;
  if (!S.Resolve(SourceType, Source)) return;
  // The lambda copies the resolved source and the flags into the form; the form's handlers read
  // them later.
  RunDBDlgForm<TvDBExportForm>(vDBExportForm, [&](TvDBExportForm* F) {
    F->SourceType = SourceType;
    F->DataSet = S.DataSet;
    F->StructOnly = StructOnly;
    F->SetFlt = SetFlt;
    F->SetCol = SetCol;
    F->chSelRecOnly->SetVisible(ShowSelected);
    // A selected template item is moved to text first, so ItemIndex never points past the
    // shortened list.
    if (NoTemplate && F->rg->Items()->Count() > tgTemplate) {
      if (F->rg->ItemIndex() == tgTemplate) F->rg->SetItemIndex(tgText);
      // The button leaves the group while it is whole, so no tab list keeps it.
      F->rg->Buttons(tgTemplate)->SetParent(nullptr);
      F->rg->Items()->Delete(tgTemplate);
    }
    F->OrigGr = S.Grid;
    F->RecView = S.RecView;
    F->TreeView = S.TreeView;
    F->StringGrid = S.StringGrid;
    // Only a grid source gets a working grid owned by the form; filter and field dialogs change
    // this copy, not OrigGr.
    if (SourceType == stGrid) F->DBGrid = S.CreateWorkingGrid(F, F->DBGridsPS);
  });
}

void ExportGridDialog(TCustomDBGrid* Grid, bool SetFlt, bool SetCol, bool NoTemplate, bool StructOnly) {
  if (!Grid) return;
  const int Selected = Grid->SelectedRows()->Count();
  // The selected-rows option is shown only when the grid has selected rows.
  ExportDataDialog(stGrid, Grid, SetFlt, SetCol, NoTemplate, Selected > 0, StructOnly);
}

void RegisterReportDialogs() {
  ReportDialogEntries().ExportGridDialog = ExportGridDialog;
  ReportDialogEntries().ExportDataDialog = ExportDataDialog;
  ReportDialogEntries().PrintGridDirect = PrintDBGridDirect;
  ReportDialogEntries().PrintDBGridToRTF = PrintDBGridToRTF;
  RegisterPrintCleanup();
}

// DBGridsPS exists before InitComponents; its key is built from OrigGr by DBGridsPSGetKeyString.
TvDBExportForm::TvDBExportForm(TComponent* AOwner) : TvDBDlgBaseForm(AOwner, false) {
  DBGridsPS = new TDBGridsPropSave(this);
  DBGridsPS->SetName(QStringLiteral("DBGridsPS"));
  DBGridsPS->SetStoreColumnsProp(true);
  DBGridsPS->OnGetKeyString = [this](TComponent* Comp, String& Key) { DBGridsPSGetKeyString(Comp, Key); };
  InitComponents();
  DBGridsPS->SetPropSaveMain(vDlgPropSave);
  for (TvReportLang* Rep : {static_cast<TvReportLang*>(RTFRep), static_cast<TvReportLang*>(XMLRep)})
    Rep->ShowProgressBar = true;
  RTFRep->ShowMaximized = XMLRep->ShowMaximized = true;
  RTFRep->ShowSaveErrorDialog = XMLRep->ShowSaveErrorDialog = true;
}

void TvDBExportForm::FormCreate(TObject* Sender) { inherited::FormCreate(Sender); }

void TvDBExportForm::FormDestroy(TObject*) {}

void TvDBExportForm::FormShow(TObject* Sender) {
  inherited::FormShow(Sender);
  lblSetDefaultCol->SetVisible(SourceType == stGrid);
  chSum2->SetVisible(SourceType != stTreeView);
  // The click handlers run once, so the controls match the initial choices; SourceType must be set
  // before the form is shown.
  rgClick(Sender);
  chFName1Click(Sender);
  chFName2Click(Sender);
}

void TvDBExportForm::rgClick(TObject*) {
  const int T = rg->ItemIndex();
  // Text uses page 0, the template page 2, and Excel and SYLK share page 1; for example tgSylk (2)
  // shows page 1 without the Excel-only options.
  pg->SetActivePageIndex(T == tgText ? 0 : T == tgTemplate ? 2 : 1);
  const bool Excel = T == tgExcel;
  for (TControl* C : {static_cast<TControl*>(chBorders2), static_cast<TControl*>(chAddSheet2),
                      static_cast<TControl*>(chAdd2), static_cast<TControl*>(chFreezePanes2),
                      static_cast<TControl*>(Image2a)})
    C->SetVisible(Excel);
  Image2b->SetVisible(!Image2a->Visible());
  pg->SetVisible(true);
  btFilter->SetEnabled(SetFlt);
  // Column and selected-row choices follow the fields button, so all are off for the template
  // target.
  btFields->SetEnabled(SetCol && T != tgTemplate);
  rbSelCol->SetEnabled(btFields->Enabled());
  rbAllCol->SetEnabled(btFields->Enabled());
  chSelRecOnly->SetEnabled(btFields->Enabled());
  // The template target can start only once a report file is chosen.
  btOk->SetEnabled(T != tgTemplate || !RTFRep->ReportFile.isEmpty());
  // The file name is cleared so a name picked for one target is not offered for another.
  SaveDlg->SetFileName(String());
}

void TvDBExportForm::chFName1Click(TObject*) { chFRealName1->SetEnabled(chFName1->Checked()); }

void TvDBExportForm::chFName2Click(TObject*) { chFRealName2->SetEnabled(chFName2->Checked()); }

void TvDBExportForm::btRepFileClick(TObject*) {
  OpenDlg->SetFilter(QStringLiteral("Rich text format (*.rtf)|*.rtf|MSWord document (*.docx)|*.docx|"
                                    "Open document format (*.odt)|*.odt|") +
                     QLatin1String(kAllFiles));
  if (!OpenDlg->Execute()) return;
  const String FN = OpenDlg->FileName();
  // The label shows markup: the name is escaped so it shows as it is.
  lRepFile->SetCaption(FN.toHtmlEscaped());
  lRepFile->SetVisible(true);
  // Both report writers get the same file; RunExport later chooses one by its extension.
  RTFRep->ReportFile = FN;
  XMLRep->ReportFile = FN;
  // The character set applies only to an RTF template.
  eCharSet->SetEnabled(SameText(ExtractFileExt(FN), QStringLiteral(".rtf")));
  btOk->SetEnabled(true);
}

void TvDBExportForm::btFilterClick(TObject*) {
  if (SourceType == stGrid) {
    ShowFilterDialog(DBGrid);
    // Only a TvDBGrid original is told that the working grid's filter changed.
    if (auto* G = dynamic_cast<TvDBGrid*>(OrigGr)) G->FilterChangedNotification();
  } else if (SourceType == stDataset) {
    ShowFilterDialog(DataSet);
  }
}

void TvDBExportForm::btFieldsClick(TObject*) {
  if (SourceType == stGrid) ShowFieldsDialog(DBGrid, 0);
  else if (SourceType == stDataset) ShowFieldsDialog(DataSet);
}

void TvDBExportForm::DBGridsPSGetKeyString(TComponent*, String& Key) { AppendOwnerKey(OrigGr, Key); }

void TvDBExportForm::lblSetDefaultColAnchorClick(TObject*, const String&) { CopySourceGridColumns(); }

void TvDBExportForm::CopySourceGridColumns() { CopyWorkingGridColumns(OrigGr, DBGrid, DataSet); }

String TvDBExportForm::SeparatorFromText(const String& Text) {
  if (Text.isEmpty()) return Text;
  if (Text.startsWith(u'#')) {
    bool Ok = false;
    // Up to three digits after '#' give the character code: "#9" is a tab, "#59" is ';', "#1234"
    // reads 123; a non-number gives character 0.
    const int Code = Text.mid(1, 3).trimmed().toInt(&Ok);
    return String(QChar(Ok ? Code : 0));
  }
  // Text longer than eight characters gives only its first character, so "Separator" yields "S".
  return Text.length() > 8 ? Text.left(1) : Text;
}

// A hidden checkbox never counts, even when it is checked.
bool TvDBExportForm::SelectedRowsOnly() const { return chSelRecOnly->Visible() && chSelRecOnly->Checked(); }

TActionAfter TvDBExportForm::ActionAfter() const {
  const int I = cbAction_nostore->ItemIndex();
  // The combo index is the enum value; -1 or an index past aaPrint gives aaNone.
  return I >= 0 && I <= int(aaPrint) ? TActionAfter(I) : aaNone;
}

bool TvDBExportForm::AskOutputFile(int Target) {
  String Filter, Ext;
  switch (Target) {
    case tgText: Filter = QStringLiteral("Text file (*.txt)|*.txt"); Ext = QStringLiteral("txt"); break;
    case tgExcel: Filter = QStringLiteral("Excel file (*.xls*)|*.xls*"); Ext = QStringLiteral("xlsx"); break;
    case tgSylk: Filter = QStringLiteral("Symbolic connection file (*.slk)|*.slk"); Ext = QStringLiteral("slk"); break;
    default:
      // The default extension comes from the template without its dot: "report.DOCX" gives "DOCX",
      // which TemplateFilter matches in any case.
      Ext = ExtractFileExt(RTFRep->ReportFile).mid(1);
      Filter = TemplateFilter(Ext);
      break;
  }
  if (!Filter.isEmpty()) Filter += u'|';
  SaveDlg->SetFilter(Filter + QLatin1String(kAllFiles));
  SaveDlg->SetDefaultExt(Ext);
  // False when the user cancels, which ends btOkClick without exporting.
  return SaveDlg->Execute();
}

void TvDBExportForm::btOkClick(TObject*) {
  const int Target = rg->ItemIndex();
  const int Act = cbAction_nostore->ItemIndex();
  // With the config flag, actions 1 or 2 and no adding to an existing file, Excel runs with no
  // output file and no save dialog.
  const bool NoFileName = Target == tgExcel && VelmCompConfig().RTFRepDlgCfg.ExportExcelNoFileName &&
                          (Act == 1 || Act == 2) && !chAddSheet2->Checked() && !chAdd2->Checked();
  String FileName;
  if (!NoFileName) {
    if (!AskOutputFile(Target)) return;
    FileName = SaveDlg->FileName();
  }
  // Writing the output over the template would lose the template.
  if (Target == tgTemplate && IsSameFile(FileName, RTFRep->ReportFile)) {
    DlgWarning(QStringLiteral("The output file \"%1\" cannot be the template file.").arg(FileName.toHtmlEscaped()));
    return;
  }
  Repaint();
  // Declared before the message is shown; its destructor closes the window when btOkClick returns
  // or an exception leaves RunExport.
  WaitWindowGuard Guard;
  ShowWaitMessage(QString::fromUtf8(SExporting) + QString::fromUtf8(SOfData), this);
  RunExport(Target, FileName, NoFileName);
}

void TvDBExportForm::RunExport(int Target, const String& FileName, bool NoFileName) {
  const bool UseDisable = VelmCompConfig().vDBExportCfg.UseDisableControl;
  // The source of the dialog's kind, for the writers sharing the export run.
  auto ExecuteOn = [this](TvExportComponent* W) {
    switch (SourceType) {
      case stGrid: W->Execute(DBGrid); break;
      case stDataset: W->Execute(DataSet); break;
      case stRecView: W->Execute(RecView); break;
      case stTreeView: W->Execute(TreeView); break;
      case stStringGrid: W->Execute(StringGrid); break;
    }
  };
  switch (Target) {
    case tgText: {
      TXTExp->SetUseDisableControl(UseDisable);
      TXTExp->SetExportFile(FileName);
      TXTExp->SetExportFieldName(chFName1->Checked());
      TXTExp->SetRealFieldNamesAsTitle(chFRealName1->Checked());
      TXTExp->SetExportStructureOnly(StructOnly);
      TXTExp->SetExportOnlySelectedRows(SelectedRowsOnly());
      // Fixed columns are padded with spaces and unquoted; otherwise text is quoted and no fill
      // character is set.
      if (chCol1->Checked()) {
        TXTExp->SetTextApostrophe(String());
        TXTExp->SetFillChar(u' ');
      } else {
        TXTExp->SetTextApostrophe(QStringLiteral("\""));
        TXTExp->SetFillChar(QChar());
      }
      TXTExp->SetFieldSeparator(SeparatorFromText(cbSeparator_nostore->Text()));
      TXTExp->SetExportOnlyVisibleFields(rbSelCol->Checked());
      TXTExp->SetAppendToFile(chAdd1->Checked());
      TXTExp->SetActionAfter(ActionAfter());
      ExecuteOn(TXTExp);
      break;
    }
    case tgExcel: {
      XLSExp->SetUseDisableControl(UseDisable);
      XLSExp->SetExportFile(NoFileName ? String() : FileName);
      // Options are read first and each flag is set or cleared, so options the dialog does not
      // show keep their values.
      TXLSExportOptions O = XLSExp->Options();
      auto Put = [&O](TXLSExportOption E, bool On) {
        if (On) O.insert(E);
        else O.erase(E);
      };
      Put(xleExportTitles, chFName2->Checked());
      Put(xleRealFieldNamesAsTitle, chFRealName2->Checked());
      Put(xleAddSumRow, chSum2->Checked());
      Put(xleSetColumnWidth, chCol2->Checked());
      Put(xleSetCellBorders, chBorders2->Checked());
      Put(xleAddAsNewSheet, chAddSheet2->Checked());
      Put(xleAddToExistingRows, chAdd2->Checked());
      Put(xleFreezeTitles, chFreezePanes2->Checked());
      Put(xleOnlyVisibleFields, rbSelCol->Checked());
      Put(xleOnlySelectedRows, SelectedRowsOnly());
      XLSExp->SetOptions(O);
      XLSExp->SetExportStructureOnly(StructOnly);
      XLSExp->SetActionAfter(ActionAfter());
      XLSExp->SetStartRow(1);
      XLSExp->SetStartCol(1);
      switch (SourceType) {
        case stGrid: XLSExp->ExportDBTable(DBGrid, true); break;
        case stDataset: XLSExp->ExportDBTable(DataSet, true); break;
        case stTreeView: XLSExp->ExportDBTable(TreeView, true); break;
        case stStringGrid: XLSExp->ExportDBTable(StringGrid, true); break;
        case stRecView: XLSExp->ExportDBTable(RecView, true); break;
      }
      XLSExp->Disconnect();
      break;
    }
    case tgSylk: {
      SLKExp->SetUseDisableControl(UseDisable);
      SLKExp->SetExportFile(FileName);
      // SYLK reads the controls of the page it shares with Excel.
      SLKExp->SetExportFieldName(chFName2->Checked());
      SLKExp->SetRealFieldNamesAsTitle(chFRealName2->Checked());
      SLKExp->SetExportStructureOnly(StructOnly);
      SLKExp->SetSetColWidth(chCol2->Checked());
      SLKExp->SetMakeSumRow(chSum2->Checked());
      SLKExp->SetExportOnlyVisibleFields(rbSelCol->Checked());
      SLKExp->SetExportOnlySelectedRows(SelectedRowsOnly());
      SLKExp->SetActionAfter(ActionAfter());
      ExecuteOn(SLKExp);
      break;
    }
    default:
      // A template gets only the DataSet, whatever SourceType is; the charset is set only for RTF.
      if (IsXMLTemplate(RTFRep->ReportFile)) {
        XMLRep->OutputFile = FileName;
        XMLRep->ActionAfter = ActionAfter();
        XMLRep->Execute({DataSet});
      } else {
        RTFRep->OutputFile = FileName;
        RTFRep->DefaultCharset = eCharSet->AsInteger();
        RTFRep->ActionAfter = ActionAfter();
        RTFRep->Execute({DataSet});
      }
      break;
  }
}

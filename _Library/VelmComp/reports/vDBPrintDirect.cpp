// The direct print dialog: opening, options, information and the run. The
// page engine and the rows of each source are in vDBPrintDirectPages.cpp.
#include "vDBPrintDirect.h"

#include "DB.h"
#include "DBGrids.h"
#include "Printers.h"
#include "PropSaveFile.h"
#include "SysUtils.h"
#include "TreeNodes.h"
#include "VelmCompGlobalCfg.h"
#include "vDBGrid.h"
#include "vDBPrintDirectPreview.h"
#include "vDBPrintSource.h"
#include "vDBRecView.h"
#include "vStringGridEd.h"
#include "vdlg.h"
#include "vtool.h"

#include <cmath>

#include "TVDBPRINTDIRECTFORM_dfm.inc"

TvDBPrintDirectForm* vDBPrintDirectForm = nullptr;

namespace {

const char* const SCreatingReport = "Creating of report...";
const char* const SErrorCreatingReport = "Error during creating of report.";
const char* const SActionAborted = "Action aborted.";

// Lines of a tree as the information counts them: children of a collapsed
// node only with all items.
int CountTreeLines(TTreeNode* Node, bool AllItems) {
  // Each sibling counts one line, and its children are counted recursively when it is expanded or
  // AllItems is set. For example, a collapsed root with three leaf children counts 1 line, or 4
  // with AllItems.
  int N = 0;
  for (; Node; Node = Node->getNextSibling()) {
    ++N;
    if (Node->Expanded() || AllItems) N += CountTreeLines(Node->getFirstChild(), AllItems);
  }
  return N;
}

}  // namespace

void ShowDBPrintDirectForm(TSourceType Kind, TObject* Source, bool ShowFields, const String& Caption,
                           bool ShowFilter) {
  TPrintSource S;
  // A source that Resolve cannot take opens no dialog at all.
  if (!S.Resolve(Kind, Source)) return;
  RunDBDlgForm<TvDBPrintDirectForm>(vDBPrintDirectForm, [&](TvDBPrintDirectForm* F) {
    F->RepCapt = Caption;
    F->SourceType = Kind;
    F->Source = S;
    F->Dataset = S.DataSet;
    F->btFilter->SetEnabled(ShowFilter);
    F->btFields->SetEnabled(ShowFields);
    F->OrigGr = S.Grid;
    F->RecView = S.RecView;
    F->TreeView = S.TreeView;
    F->StringGrid = S.StringGrid;
    // Only a grid source gets a working grid; the fields and filter buttons act on it, not on the
    // source grid.
    if (Kind == stGrid) F->DBGrid = S.CreateWorkingGrid(F, F->DBGridsPS);
    // A tree view prints in the tree's own font.
    if (Kind == stTreeView) F->PrintFont()->Assign(S.TreeView->Font());
  });
}

void PrintDBGridDirect(TCustomDBGrid* Grid, bool ShowFields, bool ShowFilter, const String& Caption) {
  ShowDBPrintDirectForm(stGrid, Grid, ShowFields, Caption, ShowFilter);
}

TvDBPrintDirectForm::TvDBPrintDirectForm(TComponent* AOwner) : TvDBDlgBaseForm(AOwner, false) {
  DBGridsPS = new TDBGridsPropSave(this);
  DBGridsPS->SetName(QStringLiteral("DBGridsPS"));
  DBGridsPS->SetStoreColumnsProp(true);
  DBGridsPS->OnGetKeyString = [this](TComponent* Comp, String& Key) { DBGridsPSGetKeyString(Comp, Key); };
  DBGridsPS->OnProcComponents = [this](TCustomPropSave* S, TPropSaveAction A) { DBGridsPSProcComponents(S, A); };
  InitComponents();
  DBGridsPS->SetPropSaveMain(vDlgPropSave);
}

TvDBPrintDirectForm::~TvDBPrintDirectForm() { ClearPreviewBitmaps(); }

TFont* TvDBPrintDirectForm::PrintFont() const { return FontDlg->Font(); }

void TvDBPrintDirectForm::FormCreate(TObject* Sender) {
  inherited::FormCreate(Sender);
  // Loaded stays false until the first activation; until then the change handlers skip UpdateInfo
  // and the size box leaves the font alone.
  Loaded = false;
  FillPrinterBox(cbPrinter);
  pc->SetActivePageIndex(0);
  IsPreview = false;
  lInfo->SetCaption(QString::fromUtf8(SCreatingReport));
}

void TvDBPrintDirectForm::FormShow(TObject* Sender) {
  inherited::FormShow(Sender);
  // Trimming and sums apply only to sources that have columns; pictures, filter, field and
  // default-column controls show only where their source type supports them.
  const bool Columns = SourceType == stGrid || SourceType == stDataset || SourceType == stStringGrid;
  chTrimCol->SetVisible(Columns);
  chSum->SetVisible(Columns);
  rbSelCol->SetVisible(SourceType != stStringGrid);
  rbAllCol->SetVisible(SourceType != stStringGrid);
  btFilter->SetVisible(SourceType == stGrid || SourceType == stDataset);
  btFields->SetVisible(SourceType == stGrid || SourceType == stDataset);
  lblSetDefaultCol->SetVisible(SourceType == stGrid);
  chPrintRecCount->SetVisible(SourceType != stRecView);
  chUseColors->SetVisible(SourceType != stDataset);
}

void TvDBPrintDirectForm::FormActivate(TObject* Sender) {
  inherited::FormActivate(Sender);
  // The setup below runs on the first activation only.
  if (Loaded) return;
  Loaded = true;
  if (!RepCapt.isEmpty()) eCaption->SetText(RepCapt);
  // Pictures print only from the record view and the tree view.
  if (SourceType == stGrid || SourceType == stDataset || SourceType == stStringGrid) chPrintImg->SetEnabled(false);
  // The stored margins and line height reach the configuration the pages read.
  ePageHMarginChange(ePageHMargin);
  ePageVMarginChange(ePageVMargin);
  cbLineSpace_nostoreClick(cbLineSpace_nostore);
  ShowFont();
  // UpdateInfo comes last because it reads the margins and line ratio stored just above.
  UpdateInfo();
}

void TvDBPrintDirectForm::FormDestroy(TObject*) { ClearPreviewBitmaps(); }

void TvDBPrintDirectForm::ShowFont() {
  // The label shows the font's name in that font's face and style.
  lblFont->SetCaption(PrintFont()->Name());
  TFont F;
  F.Assign(PrintFont());
  F.SetColor(clWindowText);
  lblFont->Font()->SetName(F.Name());
  lblFont->Font()->SetStyle(F.Style());
  cbFont_nostore->SetText(IntToStr(PrintFont()->Size()));
}

void TvDBPrintDirectForm::rbSelColClick(TObject*) {
  if (Loaded) UpdateInfo();
}

void TvDBPrintDirectForm::cbFont_nostoreChange(TObject*) {
  if (!Loaded) return;
  bool Ok = false;
  int Size = cbFont_nostore->Text().trimmed().toInt(&Ok);
  // A size that is no number, or one that would draw nothing, counts as the default.
  if (!Ok || Size < 1) Size = 8;
  PrintFont()->SetSize(Size);
  UpdateInfo();
}

void TvDBPrintDirectForm::btFontClick(TObject*) {
  if (!FontDlg->Execute()) return;
  // Only the style chosen in the dialog is reset to none; name and size stay.
  PrintFont()->SetStyle(TFontStyles());
  ShowFont();
  UpdateInfo();
}

double TvDBPrintDirectForm::LineSpaceRatioOf(const String& Text) {
  String T = Text.trimmed();
  const QChar Dec = GetDecimalSeparator();
  // Both separators become the locale's one, so "1,5" and "1.5" both read as 1.5 and give a ratio
  // of 0.5.
  T.replace(u',', Dec);
  T.replace(u'.', Dec);
  double V = 1.0;
  try {
    V = StrToFloat(T);
  } catch (const Exception&) {
    V = 1.0;
  }
  // Infinite, NaN and below-one values count as single spacing, so the ratio is never negative.
  if (!std::isfinite(V) || V < 1.0) V = 1.0;
  return V - 1.0;
}

void TvDBPrintDirectForm::cbLineSpace_nostoreClick(TObject*) {
  // The ratio goes into the shared configuration that LinesPerPage and the page engine read.
  VelmCompConfig().vDBPrintDirectCfg.LineSpaceRatio = LineSpaceRatioOf(cbLineSpace_nostore->Text());
  if (Loaded) UpdateInfo();
}

void TvDBPrintDirectForm::ePageHMarginChange(TObject*) {
  // Stored in millimetres, as the field name says.
  VelmCompConfig().vDBPrintDirectCfg.HMarginMM = ePageHMargin->AsInteger();
  if (Loaded) UpdateInfo();
}

void TvDBPrintDirectForm::ePageVMarginChange(TObject*) {
  VelmCompConfig().vDBPrintDirectCfg.VMarginMM = ePageVMargin->AsInteger();
  if (Loaded) UpdateInfo();
}

void TvDBPrintDirectForm::cbPrinterClick(TObject*) {
  const String Name = cbPrinter->Text();
  // The printer stays as it is while a job runs or when no name is chosen.
  if (!Name.isEmpty() && !Printer()->Printing()) {
    // A name missing from the printer list gives -1 and changes nothing.
    const int I = Printer()->Printers().indexOf(Name);
    if (I >= 0) {
      Printer()->SetPrinterIndex(I);
      Printer()->SetOutputFileName(String());  // a printer chosen ends printing into a PDF file
    }
  }
  UpdateInfo();
}

void TvDBPrintDirectForm::btFieldsClick(TObject* Sender) {
  Source.ShowFields(DBGrid);
  // Going through rbSelColClick refreshes the counts only after activation.
  rbSelColClick(Sender);
}

void TvDBPrintDirectForm::btFilterClick(TObject*) {
  Source.ShowFilter(DBGrid);
  UpdateInfo();
}

void TvDBPrintDirectForm::lblSetDefaultColAnchorClick(TObject*, const String&) {
  // Resets the working grid's columns to those of the source grid.
  CopySourceGridColumns();
  UpdateInfo();
}

void TvDBPrintDirectForm::CopySourceGridColumns() { CopyWorkingGridColumns(OrigGr, DBGrid, Dataset); }

void TvDBPrintDirectForm::btPrintSetupClick(TObject*) {
  if (RunPrinterSetup(this, cbPrinter)) {
    // The orientation chosen in printer setup goes back into the orientation box, which UpdateInfo
    // applies to the printer.
    cbPaperOrient_nostore->SetItemIndex(Printer()->Orientation() == poLandscape ? 1 : 0);
    UpdateInfo();
  }
}

// Only sets the flag; the row walk checks it through RowAllowed and stops.
void TvDBPrintDirectForm::btAbortClick(TObject*) { Aborted = true; }

void TvDBPrintDirectForm::vDlgPropSaveReadProperties(TPropSaveFile* PS, const String& Key) {
  // The print font is kept under the dialog's key plus ".Font", at scale 1.0.
  PS->ReadFont(Key + QStringLiteral(".Font"), PrintFont(), 1.0);
}

void TvDBPrintDirectForm::vDlgPropSaveSaveProperties(TPropSaveFile* PS, const String& Key) {
  PS->WriteFont(Key + QStringLiteral(".Font"), PrintFont(), 1.0);
}

void TvDBPrintDirectForm::DBGridsPSGetKeyString(TComponent*, String& Key) {
  // The layout key gets the owner key of the source grid or dataset, so each source keeps its own
  // column layout; other sources leave the key unchanged.
  if (SourceType == stGrid) AppendOwnerKey(OrigGr, Key);
  else if (SourceType == stDataset) AppendOwnerKey(Dataset, Key);
}

void TvDBPrintDirectForm::DBGridsPSProcComponents(TCustomPropSave* Sender, TPropSaveAction Action) {
  Source.ProcDataSetState(Sender, Action);
}

// ---- information ----

int TvDBPrintDirectForm::LinesPerPage() {
  // Fills PgProps for the current printer without opening a document.
  BeginPrintPages(false);
  // For example, LineH 50 with ratio 0.5 gives 75 pixels a line; a 3300-pixel page with Vmargin
  // 150 then holds (3300 - 300) / 75 = 40 lines.
  const double Line = PgProps.LineH * (1 + VelmCompConfig().vDBPrintDirectCfg.LineSpaceRatio);
  // A line height of zero or less yields no lines instead of a division by zero.
  if (Line <= 0) return 0;
  return int(std::trunc((PgProps.PageHeight - 2 * PgProps.Vmargin) / Line));
}

int TvDBPrintDirectForm::SourceRowCount() {
  switch (SourceType) {
    case stGrid:
    // A closed or missing dataset counts no records.
    case stDataset: return Dataset && Dataset->Active() ? Dataset->RecordCount() : 0;
    case stRecView: return RecView ? RecView->GetRowCount() : 0;
    // With "all" checked, the children of collapsed nodes count too.
    case stTreeView: return TreeView ? CountTreeLines(TreeView->Items()->GetFirstNode(), rbAllCol->Checked()) : 0;
    case stStringGrid:
      // Leaves out the first row, and one more row when AutoAddNewRow is set; for example, 10 rows
      // give 8. std::max keeps the result at zero or above.
      return StringGrid ? std::max(0, StringGrid->RowCount() - 1 - (StringGrid->AutoAddNewRow() ? 1 : 0)) : 0;
  }
  return 0;
}

void TvDBPrintDirectForm::UpdateInfo() {
  // The orientation box is applied first, since LinesPerPage measures the printer's page; during a
  // print job the printer is left alone.
  if (!Printer()->Printing())
    Printer()->SetOrientation(cbPaperOrient_nostore->ItemIndex() == 1 ? poLandscape : poPortrait);
  const int Count = SourceRowCount();
  // For example, 100 records with 30 lines a page estimate 100 / 29 + 1 = 4 pages.
  const int Lines = LinesPerPage();
  lRec1->SetCaption(IntToStr(Count));
  // Fewer than two lines a page leave no room for data below the titles: the
  // estimate then shows one page per record.
  lPages1->SetCaption(IntToStr(Lines >= 2 ? Count / (Lines - 1) + 1 : Count));
}

// ---- the run ----

void TvDBPrintDirectForm::btPrintClick(TObject*) {
  // Printing requires an available printer; the preview skips this check.
  if (CheckPrinterAvailable()) RunReport(false);
}

void TvDBPrintDirectForm::btPreviewClick(TObject*) { RunReport(true); }

void TvDBPrintDirectForm::RunReport(bool Preview) {
  IsPreview = Preview;
  // Bitmaps, widths and the abort flag of an earlier run are cleared so that each run starts
  // fresh.
  ClearPreviewBitmaps();
  ColW.clear();
  Aborted = false;
  PBar->SetMax(100);
  PBar->SetPosition(0);
  lInfo->SetCaption(QString::fromUtf8(SCreatingReport));
  pc->SetActivePageIndex(1);
  // Lets the progress page appear before drawing blocks the message loop.
  Application->ProcessMessages();
  bool Failed = false;
  try {
    try {
      BeginPrintPages(true);
      PrintSourceRows();
      EndPrintPages(Aborted);
      // Cleared only after EndPrintPages has closed the document.
      FPrinting = false;
    } catch (...) {
      // No half job reaches the printer; the pages of a preview stay.
      if (FPrinting) Printer()->Abort();
      FPrinting = false;
      // Rethrown so that the outer handlers show the error.
      throw;
    }
  } catch (const Exception& E) {
    Failed = true;
    pc->SetActivePageIndex(0);
    ShowExceptionMsg(QString::fromUtf8(SErrorCreatingReport), E);
  } catch (const std::exception& E) {
    Failed = true;
    pc->SetActivePageIndex(0);
    ShowExceptionMsg(QString::fromUtf8(SErrorCreatingReport), Exception(QString::fromUtf8(E.what())));
  }
  // An abort drops a preview's pages and warns, even when an error occurred as well.
  if (Aborted) {
    if (IsPreview) ClearPreviewBitmaps();
    DlgWarning(QString::fromUtf8(SActionAborted));
  }
  pc->SetActivePageIndex(0);
  // The preview window opens only for an unaborted preview; a failed preview that already drew
  // some pages still shows them.
  if (!IsPreview || Aborted || (Failed && PreviewBmpList.empty())) return;
  const bool PrintNow = RunDBDlgForm<TvDBPrintDirectPreviewForm>(
      vDBPrintDirectPreviewForm, [this](TvDBPrintDirectPreviewForm* P) { P->SetBmpList(&PreviewBmpList); });
  // The window got the list's address, so the bitmaps are freed only after it closes.
  ClearPreviewBitmaps();
  // Printing from the preview goes through btPrint, so the printer check and a full new run take
  // place.
  if (PrintNow) btPrint->Click();
}

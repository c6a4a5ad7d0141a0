// "Print of data": prints the data behind a grid (or a dataset, record view,
// tree view or typed string grid) straight onto the printer, or draws the same
// pages into bitmaps that the preview window shows. The report name heads every
// page, the column titles are the first row of every page, each record is one
// row with the grid's fonts, colours, alignments and check boxes; an optional
// sum row, record count and page numbers follow. Everything is measured in
// device pixels of the printer; a preview page is the printed page drawn
// scaled down into a bitmap at most PreviewMaxWidth pixels wide, so that it
// breaks pages and places rows as the printout does. The source, its working
// grid, the printer box and the layout keys are shared with the print to RTF
// (vDBPrintSource). Defined by resources/forms/TVDBPRINTDIRECTFORM.dfm.
#pragma once

#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Graphics.h"
#include "PropSaveGrids.h"
#include "StdCtrls.h"
#include "vDBDlgBaseForm.h"
#include "vHTMLLabel.h"
#include "vDBPrintSource.h"
#include "vImprovedComps_Edits.h"

#include <memory>
#include <vector>

class TCustomDBGrid;
class TvDBRecView;
class TTreeView;
class TTreeNode;
class TvStringGridEd;
class TBitmap;
class TvCustomGlyphs;

// The page being drawn, in device pixels of the target.
struct TPageProps {
  int ppix = 0, ppiy = 0;           // pixels per inch
  int mmx = 0, mmy = 0;             // pixels per millimetre
  int PageWidth = 0, PageHeight = 0;
  int Hmargin = 0, Vmargin = 0;
  int CurLine = 0;                  // lines placed on the page
  int CurPage = 0;                  // from 0
  int CurX = 0, CurY = 0;
  int LineH = 0;                    // height of a text line
  int LineW = 0;                    // not used by the drawing
  int LineHSpace = 0;               // extra vertical space of a row
  int ColVSpace = 0;                // horizontal padding of a cell, half on each side
};

// The preview's page limit.
constexpr int PrintPreviewMaxPages = 60;

class TvDBPrintDirectForm : public TvDBDlgBaseForm {
  typedef TvDBDlgBaseForm inherited;
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBPrintDirectForm(TComponent* AOwner);
  ~TvDBPrintDirectForm() override;

  TLabel* lCaption = nullptr;
  TEdit* eCaption = nullptr;
  TGroupBox* gbFormat = nullptr;
  TLabel* lblFontTitle = nullptr;
  TLabel* lblFont = nullptr;
  TvURLLabel* btFont = nullptr;
  TLabel* lFontSize = nullptr;
  TComboBox* cbFont_nostore = nullptr;
  TLabel* lOrient = nullptr;
  TComboBox* cbPaperOrient_nostore = nullptr;
  TCheckBox* chTrimCol = nullptr;
  TCheckBox* chUseColors = nullptr;
  TCheckBox* chPrintImg = nullptr;
  TCheckBox* chPrintGrid = nullptr;
  TCheckBox* chPrintFooter = nullptr;
  TCheckBox* chPrintRecCount = nullptr;
  TGroupBox* gbData1 = nullptr;
  TRadioButton* rbSelCol = nullptr;
  TRadioButton* rbAllCol = nullptr;
  TvButton* btFields = nullptr;
  TvButton* btFilter = nullptr;
  TvHTMLLabel* lblSetDefaultCol = nullptr;
  TCheckBox* chSum = nullptr;
  TLabel* lRecTitle = nullptr;
  TLabel* lRec1 = nullptr;
  TLabel* lPagesTitle = nullptr;
  TLabel* lPages1 = nullptr;
  TGroupBox* GroupBox2 = nullptr;
  TLabel* lHMargin = nullptr;
  TvEditNum* ePageHMargin = nullptr;
  TLabel* lVMargin = nullptr;
  TvEditNum* ePageVMargin = nullptr;
  TLabel* lLineSpace = nullptr;
  TComboBox* cbLineSpace_nostore = nullptr;
  TGroupBox* GroupBox1 = nullptr;
  TComboBox* cbPrinter = nullptr;
  TvButton* btPrintSetup = nullptr;
  TPageControl* pc = nullptr;
  TTabSheet* tsButtons = nullptr;
  TvButton* btPrint = nullptr;
  TvButton* btPreview = nullptr;
  TvButton* btCancel = nullptr;
  TTabSheet* tsProgress = nullptr;
  TLabel* lInfo = nullptr;
  TProgressBar* PBar = nullptr;
  TvButton* btAbort = nullptr;
  TFontDialog* FontDlg = nullptr;
  TDBGridsPropSave* DBGridsPS = nullptr;

  // ---- the source
  TPrintSource Source;
  TSourceType SourceType = stGrid;
  TDataSet* Dataset = nullptr;
  TCustomDBGrid* OrigGr = nullptr;
  TCustomDBGrid* DBGrid = nullptr;  // the working copy of OrigGr
  TvDBRecView* RecView = nullptr;
  TTreeView* TreeView = nullptr;
  TvStringGridEd* StringGrid = nullptr;
  bool Loaded = false;
  bool Aborted = false;
  String RepCapt;
  int RecIdx = 0;
  int RecCount = 0;
  std::vector<int> ColW;     // column widths in target pixels
  std::vector<TPrintColumnSum> sum;  // sums per column

  // ---- the page engine
  TPageProps PgProps;
  TCanvas* ACanvas = nullptr;
  bool IsPreview = false;
  std::vector<TBitmap*> PreviewBmpList;  // owned
  TBitmap* ABmp = nullptr;
  // Printer pixels per preview pixel (1.0 when printing).
  double PreviewScale() const { return FPreviewScale; }

  // The font the data prints in (FontDlg's).
  TFont* PrintFont() const;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void rbSelColClick(TObject* Sender);
  void cbFont_nostoreChange(TObject* Sender);
  void btFontClick(TObject* Sender);
  void cbLineSpace_nostoreClick(TObject* Sender);
  void ePageHMarginChange(TObject* Sender);
  void ePageVMarginChange(TObject* Sender);
  void cbPrinterClick(TObject* Sender);
  void btFieldsClick(TObject* Sender);
  void btFilterClick(TObject* Sender);
  void lblSetDefaultColAnchorClick(TObject* Sender, const String& LinkName);
  void btPrintClick(TObject* Sender);
  void btPreviewClick(TObject* Sender);
  void btPrintSetupClick(TObject* Sender);
  void btAbortClick(TObject* Sender);
  void vDlgPropSaveReadProperties(TPropSaveFile* PS, const String& Key);
  void vDlgPropSaveSaveProperties(TPropSaveFile* PS, const String& Key);
  void DBGridsPSGetKeyString(TComponent* Comp, String& Key);
  void DBGridsPSProcComponents(TCustomPropSave* Sender, TPropSaveAction Action);

  // The source grid's look and columns into the working grid.
  void CopySourceGridColumns();
  // Recomputes "Number of records" and "Number of pages approx".
  void UpdateInfo();
  // Lines of the print font that fit on a page between the margins.
  int LinesPerPage();
  // The number of rows of the source that the information counts.
  int SourceRowCount();
  // The line height text ("1,5") as a ratio over one line (0.5); 0 when unreadable.
  static double LineSpaceRatioOf(const String& Text);
  // Draws the pages: on the printer, or into PreviewBmpList. Messages and the
  // preview window follow as the dialog's buttons do.
  void RunReport(bool Preview);

  // ---- the page engine
  void BeginPrintPages(bool StartDoc);
  void NewPrintPage();
  void EndPrintPages(bool Aborted);
  void NewPreviewBitmap();
  void InitLineMetrics();
  void StartPageHead();
  void FinishPageFoot();
  void ClearPreviewBitmaps();
  // The one way text reaches the page (R's left and right give the column;
  // its height on entry is a minimum height); R takes the cell placed.
  void DrawCellText(TRect& R, int Indent, TTextFormats Align, bool Frame, bool Fill, bool Advance, bool WordWrap,
                    const String& Text);
  bool FitsOnPage(const TRect& R) const;
  void AdvanceLine(const TRect& R);
  void DrawHLine(bool IsTitle, bool IsSum, int Y, bool Dotted);
  void PrintRecordCount(int Count);
  void DrawPicture(TBitmap* Bitmap, int X, int Y, int Width, int Height);

  // ---- the rows
  enum TRowKind { rkTitle, rkData, rkSum };
  // One row of the grid, the dataset or the string grid (Row: the string grid's row).
  void PrintRow(TRowKind Kind, int Row = 0);
  // Every row of the source after the first page's title row.
  void PrintSourceRows();
  // Widths scaled so that the printed columns fill the room between the margins.
  void TrimColumnWidths();

private:
  void ComputeColumnWidths();
  // The column of the working grid / the field / the string-grid column I prints.
  bool ColumnPrinted(int I, TField** Field) const;
  int ColumnCount() const;
  // The walk's bookkeeping per row: progress, messages, abort and the preview limit.
  bool RowDone();
  void PrintGridOrDatasetRows();
  void PrintStringGridRows();
  void PrintRecViewRows();
  void PrintTreeRows();
  void PrintTreeNode(TTreeNode* Node, bool& Stop);
  void DrawCheckBox(const TRect& Cell, bool Checked, double Scale, TvCustomGlyphs* Custom, TAlignment Align);
  // False when the next row may not be printed: aborted, or the preview is full.
  bool RowAllowed();
  void ShowFont();
  // Page head and title row are being drawn: they never start another page.
  bool FInPageHead = false;
  // The top of the rows on the current page (below its head and title row).
  int FBodyTop = 0;
  // The cells after the first of a row's line stay on the first one's page.
  bool FNoBreak = false;
  double FPreviewScale = 1.0;
  int FWideCharW = 0;  // the width of "W" in the print font on the target
  bool FPrinting = false;  // a printer document is open
  bool FPreviewLimited = false;
  int FPrintedRows = 0;
  std::unique_ptr<TBitmap> FMeasureBmp;  // the canvas the page estimate measures on
};

extern TvDBPrintDirectForm* vDBPrintDirectForm;

void ShowDBPrintDirectForm(TSourceType Kind, TObject* Source, bool ShowFields, const String& Caption,
                           bool ShowFilter);
void PrintDBGridDirect(TCustomDBGrid* Grid, bool ShowFields, bool ShowFilter, const String& Caption);

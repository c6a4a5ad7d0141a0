// Print to RTF: lays the data of a grid (or a dataset, record view, tree view
// or typed string grid) out as a text table in a monospaced font and fills one
// of six built-in page templates (paper A4, Letter or Legal, portrait or
// landscape) with it through the RTF report engine, which then opens or prints
// the document. Paper, orientation and font size can follow the width of the
// data. Defined by resources/forms/TVDBPRINTFORM.dfm.
#pragma once

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "PropSaveGrids.h"
#include "RTFReport2.h"
#include "StdCtrls.h"
#include "vDBDlgBaseForm.h"
#include "vDBPrintSource.h"
#include "vHTMLLabel.h"
#include "vImprovedComps_Edits.h"

#include <QByteArray>
#include <vector>

class TCustomDBGrid;
class TField;

// Characters of one line and lines of one page, by paper (A4, Letter, Legal
// x portrait, landscape: 0..5) and font size (6..12: 0..6).
extern const int PrintCharsPerLine[6][7];
extern const int PrintLinesPerPage[6][7];
// The built-in page template number N (1..6, PrintCharsPerLine's row + 1).
QByteArray PrintTemplate(int N);
// The folder of the printouts and template copies: the configured print
// folder (made when missing), else the program's folder; with a delimiter.
String PrintDataFolder();
// Deletes the printouts "printdata0.rtf" .. "printdata100.rtf" of the print
// folder; the template copies stay. Runs at program end.
void DeletePrintOutputs();
// Makes DeletePrintOutputs run when the application ends (once).
void RegisterPrintCleanup();

class TvDBPrintForm : public TvDBDlgBaseForm {
  typedef TvDBDlgBaseForm inherited;
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBPrintForm(TComponent* AOwner);

  TLabel* lCaption = nullptr;
  TEdit* eCaption = nullptr;
  TGroupBox* gbFormat = nullptr;
  TCheckBox* chAutoformat = nullptr;
  TLabel* lPaperType = nullptr;
  TComboBox* cbPaperType_nostore = nullptr;
  TLabel* lPaperOrient = nullptr;
  TComboBox* cbPaperOrient_nostore = nullptr;
  TLabel* lFont = nullptr;
  TComboBox* cbFont_nostore = nullptr;
  TLabel* lSep = nullptr;
  TvEditNum* eSep = nullptr;
  TLabel* lblCut = nullptr;
  TCheckBox* chCut = nullptr;
  TLabel* lblWrap = nullptr;
  TGroupBox* gbData1 = nullptr;
  TRadioButton* rbSelCol = nullptr;
  TRadioButton* rbAllCol = nullptr;
  TvButton* btFields = nullptr;
  TvButton* btFilter = nullptr;
  TvHTMLLabel* lblSetDefaultCol = nullptr;
  TCheckBox* chSum = nullptr;
  TLabel* lRecCapt = nullptr;
  TLabel* lRec = nullptr;
  TLabel* lPagesCapt = nullptr;
  TLabel* lPages = nullptr;
  TGroupBox* gbPrinter = nullptr;
  TComboBox* cbPrinter = nullptr;
  TvButton* btPrintSetup = nullptr;
  TPageControl* pc = nullptr;
  TTabSheet* tsButtons = nullptr;
  TvButton* btPrint = nullptr;
  TvButton* btShow = nullptr;
  TvButton* btCancel = nullptr;
  TTabSheet* tsProgress = nullptr;
  TLabel* lInfo = nullptr;
  TProgressBar* PBar = nullptr;
  TvButton* btAbort = nullptr;
  TRTFReport2* RTFRep = nullptr;
  TDBGridsPropSave* DBGridsPS = nullptr;

  // One measured column: a grid column, a field or a string grid column (the
  // record view has two: captions and values).
  struct TPrintColumn {
    String wFldName;  // field name, or the column title of a string grid
    int wMax = 0;     // widest text in characters
    int wCol = 0;     // printed width in characters
    int wSumAdd = 0;  // room for a sum: 2 for numeric columns
    TPrintColumnSum Sum;
  };

  TPrintSource Source;
  TCustomDBGrid* DBGrid = nullptr;  // the working copy of Source.Grid that is printed
  std::vector<TPrintColumn> Cols;
  int tvMax = 0;
  String RepCapt;
  bool FirstActivationDone = false;
  bool Aborted = false;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void rbSelColClick(TObject* Sender);
  void cbFont_nostoreClick(TObject* Sender);
  void btFieldsClick(TObject* Sender);
  void btFilterClick(TObject* Sender);
  void lblSetDefaultColAnchorClick(TObject* Sender, const String& LinkName);
  void btPrintClick(TObject* Sender);
  void btShowClick(TObject* Sender);
  void btPrintSetupClick(TObject* Sender);
  void btAbortClick(TObject* Sender);
  void RTFRepUserCalc(TObject* Sender, String& CalcStr, bool& Replace);
  void RTFRepReadInfo(TObject* Sender);
  void DBGridsPSGetKeyString(TComponent* Comp, String& Key);
  void DBGridsPSProcComponents(TCustomPropSave* Sender, TPropSaveAction Action);

  // The paper row of the capacity tables (0..5) and the font column (0..6).
  int PaperIndex() const;
  int FontIndex() const;
  // Measures the widest texts of the columns.
  void MeasureWidths();
  // The width of a printed line in characters; NumericOnly counts only the
  // numeric and date/time columns; CountOnly counts columns instead.
  int LineWidth(bool NumericOnly, bool CountOnly);
  // The record count, the page estimate and the truncation flag.
  void UpdateInfo();
  // The largest font (and landscape when needed) that fits the line.
  void AutoFormat();
  // The printed widths of the columns; raises when the data cannot fit.
  void ComputeColumnWidths();
  // The header (0), the data lines (1) or the sum line (2) as RTF text.
  String BuildPrintText(int Kind);
  // Makes the report; Action is aaShow or aaPrint. The output file, or empty
  // when it failed (the error was shown).
  String MakeReport(TActionAfter Action);

private:
  // A grid column or dataset field to print, in order: its field, whether
  // visible, its column (nullptr for a dataset).
  struct TPrintItem {
    TField* Field = nullptr;
    TColumn* Column = nullptr;
    bool Visible = true;
  };
  std::vector<TPrintItem> PrintItems() const;
  TPrintColumn* ColumnOf(const String& Name);
  bool Printed(const TPrintItem& It) const;
  // The lines of one cell (more than one when its text holds line breaks), each
  // fitted to the column, escaped, styled and followed by the column gap.
  QStringList Cell(int Kind, const TPrintItem& It, TPrintColumn& C);
  QStringList StringGridCell(int Kind, int Col, int Row, TPrintColumn& C);
  QStringList CellLines(const String& Text, int Width, TAlignment Align, bool Styles, TFontStyles Style) const;
  String FGap;  // the blanks after a cell (BuildPrintText sets them)
  // A line of cells: the cells' first lines, then their further lines under them.
  static String JoinCells(const std::vector<QStringList>& Cells, const std::vector<int>& Widths);
  String TreeLines(int& Count, bool Build);
  int DataRowCount() const;
  void ShowProgressPage(const String& Info, int Max);
  void Progress(int Pos, int Max);
};

extern TvDBPrintForm* vDBPrintForm;

void ShowDBPrintForm(TSourceType Kind, TObject* Source, bool ShowFields, const String& Caption, bool ShowFilter);
void PrintDBGridToRTF(TCustomDBGrid* Grid, bool ShowFields, bool ShowFilter, const String& Caption);

// What the two print dialogs (print to RTF and direct print) share: the source
// they print (a grid, a dataset, a record view, a tree view or a typed string
// grid), the hidden working copy of a grid whose columns the user may change
// for the printout, the printer box, the fields and filter buttons, and the
// keys the working copy's layout is kept under.
#pragma once

#include "Classes.h"
#include "Graphics.h"
#include "PropSaveMain.h"
#include "VelmCompGlobalCfg.h"

#include <functional>

class TComboBox;
class TCustomDBGrid;
class TDataSet;
class TField;
class TDBGridsPropSave;
class TTreeNode;
class TTreeView;
class TvDBRecView;
class TvStringGridEd;

// The print style of a tree node: a node whose data pointer refers to one of
// these prints in its style and colours; other nodes print plain.
class TPrintNodeStyle : public TObject {
public:
  TFontStyles Style;
  TColor Color = clNone;    // font colour; clNone: black
  TColor BgColor = clNone;  // background; clNone: white
};

// The style object of a node, nullptr without one. The data pointers of a
// printed tree are nil or objects (TObject); other objects print plain.
TPrintNodeStyle* PrintNodeStyle(const TTreeNode* Node);

// The source a print dialog was opened for.
struct TPrintSource {
  TSourceType Kind = stGrid;
  TDataSet* DataSet = nullptr;         // the grid's, record view's, or the dataset itself
  TCustomDBGrid* Grid = nullptr;       // the caller's grid (stGrid)
  TvDBRecView* RecView = nullptr;
  TTreeView* TreeView = nullptr;
  TvStringGridEd* StringGrid = nullptr;

  // Resolves Source of kind Kind; false when the dialog is not to open: no
  // source, or a grid or record view without an open dataset.
  bool Resolve(TSourceType AKind, TObject* Source);

  // The hidden working copy "gr" of the caller's grid, owned by Owner, placed
  // on the caller's grid's parent, with its look and columns; PS keeps it and
  // is disabled when the configuration blocks storing grid fields.
  TCustomDBGrid* CreateWorkingGrid(TComponent* Owner, TDBGridsPropSave* PS) const;
  // The caller's grid's look, columns and selection into the working copy again.
  void CopyGridColumns(TCustomDBGrid* Work) const;

  // The fields dialog on the working grid (stGrid) or the dataset (stDataset);
  // false for the other kinds or when it was cancelled.
  bool ShowFields(TCustomDBGrid* Work) const;
  // The filter dialog on the working grid or the dataset; the caller's data
  // grid is told that its filter changed.
  bool ShowFilter(TCustomDBGrid* Work) const;

  // Appends "." + owner name + "." + name of the caller's grid (stGrid) or of
  // the dataset (stDataset) to a saver's Key.
  void AppendKey(String& Key) const;
  // A stDataset source's own state (field order, widths, visibility, labels)
  // kept by the saver at the end of its pass.
  void ProcDataSetState(TCustomPropSave* Sender, TPropSaveAction Action) const;
};

// The hidden working copy "gr" of Orig (a data grid for a data grid), owned by
// Owner, on Orig's parent, with Orig's look, columns and selection (rows of DS);
// PS keeps it and is disabled when the configuration blocks storing grid fields.
TCustomDBGrid* CreateWorkingGrid(TComponent* Owner, TCustomDBGrid* Orig, TDataSet* DS, TDBGridsPropSave* PS);
// Orig's look, columns and selection (rows of DS) into Work again.
void CopyWorkingGridColumns(TCustomDBGrid* Orig, TCustomDBGrid* Work, TDataSet* DS);
// Appends "." + owner name + "." + name of Comp to Key (nothing without Comp).
void AppendOwnerKey(const TComponent* Comp, String& Key);

// Fills Box with the printer names and selects the default printer; while the
// program's printer writes a PDF file, that file is the entry chosen. An empty
// box (no printer installed) says so and is disabled.
void FillPrinterBox(TComboBox* Box);
// The printer chosen in Box when it is not the default printer, else empty
// (also for the PDF file entry).
String ChosenPrinter(TComboBox* Box);
// True when printing has somewhere to go (a printer or a PDF file); else a
// message tells the user and the result is false.
bool CheckPrinterAvailable();
// Runs the printer setup dialog owned by Owner; true when confirmed. Box then
// shows the printer (or PDF file) chosen.
bool RunPrinterSetup(TComponent* Owner, TComboBox* Box = nullptr);

// The sum of a printed number column, kept exactly where the values are exact:
// integers as integers, currency and BCD values as decimals of four places (or
// the field's own count), floating-point values summed with compensation.
class TPrintColumnSum {
public:
  void Clear() { *this = TPrintColumnSum(); }
  // Adds the value of the number field F (nothing when it is null).
  void Add(TField* F);
  // Adds a number of a typed string grid: an integer column's whole numbers exactly.
  void Add(double Value, bool Integer);
  // The sum written with Format (FormatFloat syntax), in the general form when empty.
  String Text(const String& Format) const;
  // The sum in the display form of the values of the number field F: its display
  // format, else the currency form of a field shown as currency ("$219.39"), else
  // the general form.
  String Text(TField* F) const;
  double Value() const;

private:
  // The exact sum as "-123.45".
  String DecimalText() const;

  void AddUnits(__int128 Units, int Scale);
  void AddFloat(long double V);

  bool FFloat = false;  // a value that is no exact decimal went in
  __int128 FUnits = 0;  // the exact sum in units of 10^-FScale
  int FScale = 0;
  long double FSum = 0, FCompensation = 0;
};


/*
 * Backs the parts the print dialogs share. TPrintSource::Resolve casts the caller's object to the
 * field of its kind and finds the open dataset behind a grid or record view; the other
 * TPrintSource methods pass that grid and dataset on to the free working-grid, fields, filter and
 * key helpers. The printer helpers fill a combo box with the installed printers plus an entry for
 * the PDF file in Printer()->OutputFileName(). They read the choice back as a name that is empty
 * for the default printer or the PDF file. TPrintColumnSum keeps a column total as an exact scaled
 * integer until a value that is no exact decimal arrives, then switches once to compensated
 * floating-point summation.
 */
#include "vDBPrintSource.h"

#include "ComCtrls.h"
#include "DB.h"
#include "DBGrids.h"
#include "PrintDialogs.h"
#include "PropSaveGrids.h"
#include "StdCtrls.h"
#include "TreeNodes.h"
#include "vDBFields.h"
#include "vDBFilter.h"
#include "vDBGrid.h"
#include "vDBRecView.h"
#include "vStringGridEd.h"
#include "Printers.h"
#include "vdbtool.h"
#include "vdlg.h"
#include "vtool.h"
#include "SysUtilsDecimal.h"

#include <algorithm>
#include <cmath>

// Node data is an untyped pointer; it is read as a TObject and must pass the dynamic_cast to
// TPrintNodeStyle, so a node holding any other object gives nullptr.
TPrintNodeStyle* PrintNodeStyle(const TTreeNode* Node) {
  if (!Node || !Node->Data()) return nullptr;
  return dynamic_cast<TPrintNodeStyle*>(static_cast<TObject*>(Node->Data()));
}

bool TPrintSource::Resolve(TSourceType AKind, TObject* Source) {
  *this = TPrintSource();
  // Kind is set before the null check, so a failed resolve still reports the kind asked for; the
  // reset above clears every pointer left by an earlier call.
  Kind = AKind;
  if (!Source) return false;
  switch (AKind) {
    case stGrid:
    case stRecView: {
      TDataSource* Src = nullptr;
      if (AKind == stGrid) {
        Grid = dynamic_cast<TCustomDBGrid*>(Source);
        if (Grid) Src = Grid->DataSource();
      } else {
        RecView = dynamic_cast<TvDBRecView*>(Source);
        if (RecView) Src = RecView->GetDataSource();
      }
      // A grid or record view with no data source, no dataset or a closed dataset fails, and
      // DataSet stays null.
      if (!Src || !Src->DataSet() || !Src->DataSet()->Active()) return false;
      DataSet = Src->DataSet();
      return true;
    }
    // For these kinds the object itself is the source and only the cast decides success; a bare
    // dataset is not checked for being open.
    case stDataset: DataSet = dynamic_cast<TDataSet*>(Source); return DataSet != nullptr;
    case stTreeView: TreeView = dynamic_cast<TTreeView*>(Source); return TreeView != nullptr;
    case stStringGrid: StringGrid = dynamic_cast<TvStringGridEd*>(Source); return StringGrid != nullptr;
  }
  return false;
}

TCustomDBGrid* CreateWorkingGrid(TComponent* Owner, TCustomDBGrid* Orig, TDataSet* DS, TDBGridsPropSave* PS) {
  if (!Orig) return nullptr;
  TCustomDBGrid* Work = nullptr;
  // A TvDBGrid source gets a TvDBGrid copy, so CopyWorkingGridColumns can Assign it wholesale; any
  // other grid gets a plain TDBGrid.
  if (dynamic_cast<TvDBGrid*>(Orig)) Work = new TvDBGrid(Owner);
  else Work = new TDBGrid(Owner);
  // The name "gr" is the same text handed to PS below, so the saver works on this copy.
  Work->SetName(QStringLiteral("gr"));
  Work->SetVisible(false);
  Work->SetParent(Orig->Parent());
  CopyWorkingGridColumns(Orig, Work, DS);
  if (PS) {
    PS->Components()->SetText(QStringLiteral("gr"));
    PS->SetDisable(VelmCompConfig().vDBToolCfg.vDlg_BlockStoringGridFields);
  }
  return Work;
}

void CopyWorkingGridColumns(TCustomDBGrid* Orig, TCustomDBGrid* Work, TDataSet* DS) {
  if (!Orig || !Work) return;
  CopyDBGridLook(Orig, Work);
  if (dynamic_cast<TvDBGrid*>(Orig)) {
    // Only a TvDBGrid source is assigned wholesale; SetVisible(false) afterwards keeps the copy
    // hidden whatever Assign brought over.
    Work->Assign(Orig);
    Work->SetVisible(false);
  }
  // The copy carries the source's selection, so "selected rows only" works on
  // the rows selected on screen.
  TBookmarkList* From = Orig->SelectedRows();
  // Without a dataset or selected rows the function returns here, and the copy's earlier selection
  // is left as it is.
  if (!DS || From->Count() == 0) return;
  Work->SelectedRows()->Clear();
  // The current record is bookmarked and controls are disabled, so walking the selected bookmarks
  // does not repaint at each step; stale bookmarks are skipped.
  TBookmark Here = DS->GetBookmark();
  DS->DisableControls();
  for (int I = 0; I < From->Count(); ++I)
    if (DS->BookmarkValid(From->Items(I))) {
      DS->GotoBookmark(From->Items(I));
      Work->SelectedRows()->SetCurrentRowSelected(true);
    }
  // The old position comes back only if its bookmark is still valid; the bookmark is freed either
  // way.
  if (Here && DS->BookmarkValid(Here)) DS->GotoBookmark(Here);
  DS->FreeBookmark(Here);
  DS->EnableControls();
}

void AppendOwnerKey(const TComponent* Comp, String& Key) {
  if (!Comp) return;
  const String OwnerName = Comp->Owner() ? Comp->Owner()->Name() : String();
  // Example: Comp "DS1" owned by "Form1" and Key "Print" give "Print.Form1.DS1"; an ownerless
  // component gives "Print..DS1".
  Key = Key + u'.' + OwnerName + u'.' + Comp->Name();
}

TCustomDBGrid* TPrintSource::CreateWorkingGrid(TComponent* Owner, TDBGridsPropSave* PS) const {
  return ::CreateWorkingGrid(Owner, Grid, DataSet, PS);
}

void TPrintSource::CopyGridColumns(TCustomDBGrid* Work) const { CopyWorkingGridColumns(Grid, Work, DataSet); }

bool TPrintSource::ShowFields(TCustomDBGrid* Work) const {
  if (Kind == stGrid && Work) return ShowFieldsDialog(Work, 0);
  if (Kind == stDataset && DataSet) return ShowFieldsDialog(DataSet);
  return false;
}

bool TPrintSource::ShowFilter(TCustomDBGrid* Work) const {
  bool Done = false;
  if (Kind == stGrid && Work) {
    Done = ShowFilterDialog(Work);
    // The caller's TvDBGrid is notified after the dialog on the working copy, whether or not the
    // dialog was confirmed.
    if (auto* G = dynamic_cast<TvDBGrid*>(Grid)) G->FilterChangedNotification();
  } else if (Kind == stDataset && DataSet) {
    Done = ShowFilterDialog(DataSet);
  }
  return Done;
}

void TPrintSource::AppendKey(String& Key) const {
  if (Kind == stGrid) AppendOwnerKey(Grid, Key);
  else if (Kind == stDataset) AppendOwnerKey(DataSet, Key);
}

void TPrintSource::ProcDataSetState(TCustomPropSave* Sender, TPropSaveAction Action) const {
  // Datasets without a name are left out of the saver's pass.
  if (Kind == stDataset && DataSet && Sender && !DataSet->Name().isEmpty()) Sender->ProcComp(Action, DataSet, false);
}

namespace {
const char* const SPdfEntry = "PDF file: %1";
const char* const SNoPrinterEntry = "(no printer installed)";
const char* const SNoPrinter =
    "No printer is installed. Choose \"Setup...\" to print into a PDF file, or install a printer.";

// The entry naming the PDF file the printer writes, empty when it prints on paper.
String PdfEntry() {
  const String File = Printer()->OutputFileName();
  // An empty output file name means printing on paper, and the entry is empty.
  return File.isEmpty() ? String() : QString::fromUtf8(SPdfEntry).arg(File);
}
}  // namespace

void FillPrinterBox(TComboBox* Box) {
  if (!Box) return;
  Box->Items()->Clear();
  GetPrinterList(Box->Items());
  // Printing into a PDF file (chosen in the printer setup) shows as the
  // printer in use; without any printer the box says so and is disabled.
  const String Pdf = PdfEntry();
  if (!Pdf.isEmpty()) Box->Items()->Add(Pdf);
  const bool None = Box->Items()->Count() == 0;
  if (None) Box->Items()->Add(QString::fromUtf8(SNoPrinterEntry));
  // The PDF entry is appended last and then selected: printers P1 and P2 plus a PDF file give
  // three items, with index 2 selected. With neither, the single placeholder is selected and the
  // box disabled; otherwise IndexOf selects the default printer, or -1 if its name is not listed.
  Box->SetItemIndex(None || !Pdf.isEmpty() ? Box->Items()->Count() - 1
                                           : Box->Items()->IndexOf(GetDefaultPrinterName()));
  Box->SetEnabled(!None);
}

String ChosenPrinter(TComboBox* Box) {
  if (!Box || Box->ItemIndex() < 0) return String();
  const String Name = Box->Items()->Strings(Box->ItemIndex());
  // A disabled box (the placeholder) and the PDF entry, compared with the text PdfEntry builds
  // now, both give an empty name.
  if (!Box->Enabled() || (!PdfEntry().isEmpty() && Name == PdfEntry())) return String();
  // A name equal to the default printer's, ignoring case, also gives an empty result.
  return SameText(Name, GetDefaultPrinterName()) ? String() : Name;
}

bool CheckPrinterAvailable() {
  // A set output file counts as somewhere to print even when no printer name is set.
  if (!Printer()->OutputFileName().isEmpty() || !Printer()->PrinterName().isEmpty()) return true;
  DlgWarning(QString::fromUtf8(SNoPrinter));
  return false;
}

bool RunPrinterSetup(TComponent* Owner, TComboBox* Box) {
  TPrinterSetupDialog D(Owner);
  if (!D.Execute()) return false;
  if (Box) {
    FillPrinterBox(Box);
    // After setup for paper, the box selects the printer chosen in setup; with a PDF file,
    // FillPrinterBox has already selected the PDF entry.
    if (Printer()->OutputFileName().isEmpty()) Box->SetItemIndex(Box->Items()->IndexOf(Printer()->PrinterName()));
  }
  return true;
}

// ---- sums and number cells ----

void TPrintColumnSum::AddUnits(__int128 Units, int Scale) {
  if (FFloat) {
    // In floating mode exact units are divided by 10^Scale: 12345 at scale 2 adds 123.45.
    AddFloat(static_cast<long double>(Units) / std::pow(10.0L, Scale));
    return;
  }
  // Both sides are brought to the larger scale: a sum of 150 at scale 0 plus 1234 at scale 2
  // becomes 15000 + 1234 = 16234 at scale 2, which is 162.34.
  while (FScale < Scale) {
    FUnits *= 10;
    ++FScale;
  }
  while (Scale < FScale) {
    Units *= 10;
    ++Scale;
  }
  FUnits += Units;
}

void TPrintColumnSum::AddFloat(long double V) {
  if (!FFloat) {
    // The exact part so far goes on as a floating-point sum.
    FFloat = true;
    // The exact sum so far becomes the starting float sum; later values never return to the exact
    // form.
    FSum = static_cast<long double>(FUnits) / std::pow(10.0L, FScale);
    FCompensation = 0;
  }
  // Neumaier's compensated summation: the low bits lost by each addition are kept.
  const long double T = FSum + V;
  // The rounding error of T is recovered from whichever operand is larger in magnitude and
  // accumulated; Value adds FCompensation back at the end.
  if (std::fabs(FSum) >= std::fabs(V)) FCompensation += (FSum - T) + V;
  else FCompensation += (V - T) + FSum;
  FSum = T;
}

void TPrintColumnSum::Add(TField* F) {
  if (!F || F->IsNull()) return;
  switch (F->DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
      // Integer types are added exactly at scale 0.
      AddUnits(F->AsLargeInt(), 0);
      return;
    case ftCurrency: case ftBCD: case ftFMTBcd: {
      // A currency value is its exact count of 1/10000.
      const Variant V = F->Value();
      if (V.Type() == varCurrency) {
        // A currency variant gives its integer count of units directly, with no float conversion.
        AddUnits(V.AsCurrencyUnits(), CurrencyScale);
        return;
      }
      // A BCD field may declare more decimal places.
      auto* B = dynamic_cast<TBCDField*>(F);
      // A BCD field gives its declared decimal places and other fields scale 4; when DecimalUnits
      // cannot turn the float into an exact unit count at that scale, the value goes in as a
      // float, which switches the whole sum to floating mode.
      const int Scale = B ? B->DecimalPlaces() : 4;
      Int64 Units = 0;
      if (DecimalUnits(F->AsFloat(), Scale, Units)) AddUnits(Units, Scale);
      else AddFloat(F->AsFloat());
      return;
    }
    // Every other type, float fields included, is summed in floating mode.
    default: AddFloat(F->AsFloat()); return;
  }
}

void TPrintColumnSum::Add(double Value, bool Integer) {
  // Whole finite values below about 9.2e18 in magnitude fit a long long and are added exactly: 3.0
  // in an integer column adds 3 units, while 3.5, or any value from a non-integer column, switches
  // to floating mode.
  if (Integer && std::isfinite(Value) && Value == std::trunc(Value) && std::fabs(Value) < 9.2e18)
    AddUnits(static_cast<__int128>(static_cast<long long>(Value)), 0);
  else
    AddFloat(Value);
}

double TPrintColumnSum::Value() const {
  if (FFloat) return double(FSum + FCompensation);
  return double(static_cast<long double>(FUnits) / std::pow(10.0L, FScale));
}

String TPrintColumnSum::Text(const String& Format) const {
  if (FFloat) {
    const double V = Value();
    // Floating mode formats the double; exact mode hands the exact decimal string to
    // FormatDecimal, so no binary rounding enters the printed text.
    return Format.isEmpty() ? FloatToStr(V) : FormatFloat(Format, V);
  }
  return FormatDecimal(Format, DecimalText());
}

String TPrintColumnSum::Text(TField* F) const {
  auto* NF = dynamic_cast<TNumericField*>(F);
  // A non-numeric field, a field with its own display format or one shown as a general number
  // takes the format path, using NF's display format when there is one.
  if (!NF || !NF->DisplayFormat().isEmpty() || ShowsGeneralNumber(F)) return Text(NF ? NF->DisplayFormat() : String());
  // A field shown as currency: its values' currency form.
  const int Digits = FormatSettings.CurrencyDecimals;
  // An exact sum gives the currency form of its decimal string; a floating sum uses CurrToStrF for
  // currency fields and FloatToStrF for others, with the float field's precision or 15.
  if (!FFloat) return DecimalToStrF(DecimalText(), ffCurrency, Digits, FormatSettings);
  if (F->DataType() == ftCurrency) return CurrToStrF(Value(), ffCurrency, Digits);
  auto* FF = dynamic_cast<TFloatField*>(F);
  return FloatToStrF(Value(), ffCurrency, FF ? FF->Precision() : 15, Digits);
}

String TPrintColumnSum::DecimalText() const {
  // The exact decimal: its digits with the point FScale places from the right.
  const bool Negative = FUnits < 0;
  // The magnitude is taken as unsigned so that the most negative value can be negated; digits are
  // produced from the least significant up.
  unsigned __int128 U = Negative ? -static_cast<unsigned __int128>(FUnits) : static_cast<unsigned __int128>(FUnits);
  QByteArray Digits;
  do {
    Digits.prepend(char('0' + int(U % 10)));
    U /= 10;
  } while (U != 0);
  while (Digits.size() <= FScale) Digits.prepend('0');
  if (FScale > 0) Digits.insert(Digits.size() - FScale, '.');
  return (Negative ? QStringLiteral("-") : String()) + QString::fromLatin1(Digits);
}


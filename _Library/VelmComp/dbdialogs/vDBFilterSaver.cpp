/*
 * Keeps named filter texts per grid in the dialog's string grid, which its grid saver writes to
 * and reads from the global property-save file under a key built from the grid's owner and name.
 * RunFilterSaver creates a fresh form for each call and frees it on return or on an exception; it
 * either shows the dialog or only stores the current filter. The silent entries go through
 * TSilentSaver, which reads the stored list into an open form or a temporary one. The form's
 * buttons, double-click and close handler share mRes, which FormActivate resets and FormClose
 * turns into the modal result.
 */
#include "vDBFilterSaver.h"

#include "DB.h"
#include "PropSaveFile.h"
#include "VelmCompGlobalCfg.h"
#include "vDBFilter.h"
#include "vDBGrid.h"
#include "vdbtool.h"
#include "vdlg.h"

#include "TVDBFILTERSAVERFORM_dfm.inc"

TvDBFilterSaverForm* vDBFilterSaverForm = nullptr;

namespace {

// Column indexes of sgFilter: the "+" mark of the filter in force, the stored name, the stored
// filter text.
constexpr int colMark = 0, colName = 1, colCond = 2;

// The stored list of a grid read without showing the dialog: reuses an open
// dialog of the kind, else creates one for the call.
class TSilentSaver {
public:
  // Overwrites G on a dialog that is already open, then rereads its stored list for the new grid's
  // key.
  explicit TSilentSaver(TvDBGrid* Grid) {
    if (!vDBFilterSaverForm) {
      vDBFilterSaverForm = new TvDBFilterSaverForm(GetOwnerForm());
      FCreated = true;
    }
    Form = vDBFilterSaverForm;
    Form->G = Grid;
    Form->vDlgPropSave->ReadProperties();
  }
  ~TSilentSaver() {
    // Frees the form only when this object created it; a dialog that was already open stays.
    if (FCreated) FreeFormOnce(vDBFilterSaverForm);
  }
  TvDBFilterSaverForm* Form = nullptr;

private:
  bool FCreated = false;
};

// Both a grid and a global property-save file are needed, since the list's key is built from the
// grid.
bool CanUseStore(TvDBGrid* Grid) { return Grid && GetGlobalPropSaveFile(); }

}  // namespace

String DefaultFilterName(TDataSet* DataSet) {
  if (!DataSet) return String();
  String Text = DataSet->Filter();
  Text.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
  // Pieces of the text; a replaced one holds a display label and is not searched again.
  struct TPiece {
    String Text;
    bool Label;
  };
  // Starts as one unreplaced piece. Each replacement splits a piece into head, label and tail, so
  // labels are never searched again. Example: "NAME = 'NAME'" with label "Customer" becomes "",
  // "Customer", " = 'NAME'". In the tail, Before is 1, so the quoted NAME is kept and the result
  // is "Customer = 'NAME'".
  std::vector<TPiece> Pieces{{Text, false}};
  auto IsEdge = [](QChar C) { return C == u' ' || C == u'<' || C == u'=' || C == u'>'; };
  bool Replaced = true;
  // Each pass lets every field replace at most one occurrence. Passes repeat while anything
  // changed, with at most 101 passes.
  for (int Pass = 0; Pass < 101 && Replaced; ++Pass) {
    Replaced = false;
    for (int FI = 0; FI < DataSet->FieldCount(); ++FI) {
      TField* F = DataSet->Fields()->Fields(FI);
      const String Name = F->FieldName();
      const String Label = F->DisplayLabel();
      // Fields whose label equals the name would change nothing, and an empty name would match
      // everywhere.
      if (Name == Label || Name.isEmpty()) continue;
      // Apostrophes of the original text before each piece tell whether a spot is quoted.
      int Quotes = 0;
      bool Done = false;
      for (size_t P = 0; P < Pieces.size() && !Done; ++P) {
        if (Pieces[P].Label) continue;
        const String& S = Pieces[P].Text;
        for (int At = int(S.indexOf(Name, 0, Qt::CaseInsensitive)); At >= 0;
             At = int(S.indexOf(Name, At + 1, Qt::CaseInsensitive))) {
          const int Before = Quotes + int(S.left(At).count(u'\''));
          const int End = At + int(Name.size());
          // A match at the start of a later piece sits right after a label, with no edge character
          // between them, so only piece 0 may match at offset 0. The same rule applies at the end
          // with the last piece.
          const bool StartOk = At > 0 ? IsEdge(S[At - 1]) : P == 0;
          const bool EndOk = End < S.size() ? IsEdge(S[End]) : P + 1 == Pieces.size();
          if (Before % 2 != 0 || !StartOk || !EndOk) continue;
          const TPiece Head{S.left(At), false}, Tail{S.mid(End), false};
          Pieces.erase(Pieces.begin() + long(P));
          Pieces.insert(Pieces.begin() + long(P), {Head, TPiece{Label, true}, Tail});
          Replaced = Done = true;
          break;
        }
        // Only unreplaced pieces add their apostrophes, so quote parity counts original text only.
        if (!Done) Quotes += int(S.count(u'\''));
      }
    }
  }
  String Result;
  for (const TPiece& P : Pieces) Result += P.Text;
  return Result;
}

bool SaveCurrentFilter(TvDBGrid* Grid) { return RunFilterSaver(Grid, 0); }
bool ShowStoredFilters(TvDBGrid* Grid) { return RunFilterSaver(Grid, 1); }

bool RunFilterSaver(TvDBGrid* Grid, int Mode) {
  if (!Grid) return false;
  // Always a new form, assigned to the global, so the dialog reads the stored list for this grid.
  // Any Mode other than 1 stores.
  vDBFilterSaverForm = new TvDBFilterSaverForm(GetOwnerForm());
  bool Result = false;
  try {
    vDBFilterSaverForm->G = Grid;
    if (Mode == 1) Result = vDBFilterSaverForm->ShowModal() == mrOk;
    else Result = vDBFilterSaverForm->StoreCurrentFilter();
  } catch (...) {
    FreeFormOnce(vDBFilterSaverForm);
    throw;
  }
  FreeFormOnce(vDBFilterSaverForm);
  return Result;
}

bool ListStoredFilters(TvDBGrid* Grid, TStrings* List) {
  if (!List) return false;
  List->Clear();
  if (!CanUseStore(Grid)) return false;
  TSilentSaver S(Grid);
  TvStringGridEd* SG = S.Form->sgFilter;
  // Row 0 is skipped; stored entries start at row 1. Blank names, such as a cleared last row, are
  // not listed.
  for (int R = 1; R < SG->RowCount(); ++R) {
    const String Name = SG->Cells(colName, R).trimmed();
    if (!Name.isEmpty()) List->Add(Name);
  }
  return true;
}

bool ApplyStoredFilter(TvDBGrid* Grid, const String& Name) {
  if (!CanUseStore(Grid)) return false;
  TSilentSaver S(Grid);
  TvStringGridEd* SG = S.Form->sgFilter;
  const String Wanted = Name.trimmed();
  bool Result = false;
  for (int R = 1; R < SG->RowCount(); ++R)
    if (SG->Cells(colName, R).trimmed().compare(Wanted, Qt::CaseInsensitive) == 0)
      Result = SetDatasetFilter(GetDataSetOf(Grid), SG->Cells(colCond, R), true);
  // Notifies the grid once, after all matching rows have been applied.
  if (Result) Grid->FilterChangedNotification();
  return Result;
}

// ---- the form -------------------------------------------------------------------------------

TvDBFilterSaverForm::TvDBFilterSaverForm(TComponent* AOwner) : TvDBDlgBaseForm(AOwner, false) { InitComponents(); }

void TvDBFilterSaverForm::GridsPropSaveGetKeyString(TComponent*, String& Key) {
  // For example, a form key "F", an owner "Main" and a grid "Grid1" give "F.Main.Grid1". A missing
  // owner or grid leaves that part empty.
  Key = vDlgPropSave->GetFormKey() + u'.' + (G && G->Owner() ? G->Owner()->Name() : String()) + u'.' +
        (G ? G->Name() : String());
}

void TvDBFilterSaverForm::RefreshMarks() {
  TDataSet* DS = GetDataSetOf(G);
  const String Current = DS ? DS->Filter() : String();
  // The comparison is exact text equality, and an empty condition is never marked.
  for (int R = 1; R < sgFilter->RowCount(); ++R)
    sgFilter->SetCells(colMark, R,
                       !sgFilter->Cells(colCond, R).isEmpty() && sgFilter->Cells(colCond, R) == Current
                           ? QStringLiteral("+")
                           : String());
}

void TvDBFilterSaverForm::FormActivate(TObject* Sender) {
  inherited::FormActivate(Sender);
  sgFilter->SetDrawingStyle(VelmCompConfig().vDBToolCfg.vDlg_GridDrawingStyle);
  RefreshMarks();
  // Reset on each activation, so closing without Use or a double-click returns mrCancel.
  mRes = mrCancel;
}

void TvDBFilterSaverForm::FormClose(TObject* Sender, TCloseAction& Action) {
  inherited::FormClose(Sender, Action);
  SetModalResult(mRes);
}

bool TvDBFilterSaverForm::UseCurrentRow() {
  const int R = sgFilter->Row();
  if (R < 1 || R >= sgFilter->RowCount()) return false;
  const bool Ok = SetDatasetFilter(GetDataSetOf(G), sgFilter->Cells(colCond, R), true);
  if (Ok && G) G->FilterChangedNotification();
  RefreshMarks();
  return Ok;
}

void TvDBFilterSaverForm::btUseClick(TObject*) {
  UseCurrentRow();
  // Set even when applying the filter failed.
  mRes = mrOk;
  Close();
}

void TvDBFilterSaverForm::sgFilterDblClick(TObject*) {
  UseCurrentRow();
  // Keeps the dialog open; a later close still returns mrOk.
  mRes = mrOk;
}

void TvDBFilterSaverForm::btCloseClick(TObject*) { Close(); }

void TvDBFilterSaverForm::btDelClick(TObject*) {
  // The question comes before the row is checked, so an invalid row is only rejected after the
  // user confirms.
  if (DlgYesNo(QStringLiteral("Delete selected record?")) != mrYes) return;
  const int R = sgFilter->Row();
  const int Last = sgFilter->RowCount() - 1;
  if (R < 1 || R > Last) return;
  for (int I = R; I < Last; ++I) {
    sgFilter->SetCells(colName, I, sgFilter->Cells(colName, I + 1));
    sgFilter->SetCells(colCond, I, sgFilter->Cells(colCond, I + 1));
  }
  // The grid keeps at least one data row. The last entry is blanked instead of removed, and blank
  // rows are skipped by ListStoredFilters.
  if (Last > 1) {
    sgFilter->SetRowCount(Last);
  } else {
    sgFilter->SetCells(colName, 1, String());
    sgFilter->SetCells(colCond, 1, String());
  }
  if (sgFilter->Row() >= sgFilter->RowCount()) sgFilter->SetRow(sgFilter->RowCount() - 1);
  RefreshMarks();
}

bool TvDBFilterSaverForm::StoreCurrentFilter() {
  TDataSet* DS = GetDataSetOf(G);
  String Name = DefaultFilterName(DS);
  // Cancelling the name returns false. Without a save file the name was asked for, but nothing is
  // stored and the result is true.
  if (!DlgInputQuery(QStringLiteral("Input"), QStringLiteral("Filter name") + u':', Name)) return false;
  if (!vDlgPropSave->PropSaveFile()) return true;
  // Rereads the stored list first, so the new row is appended to what is saved, not to what the
  // grid showed.
  vDlgPropSave->ReadProperties();
  int Row;
  // Reuses the single blank row left by deleting the last entry. For example, RowCount 2 with row
  // 1 blank gives Row 1, while RowCount 4 gives Row 4 and RowCount 5.
  if (sgFilter->RowCount() == 2 && sgFilter->Cells(colName, 1).trimmed().isEmpty() &&
      sgFilter->Cells(colCond, 1).trimmed().isEmpty()) {
    Row = 1;
  } else {
    Row = sgFilter->RowCount();
    sgFilter->SetRowCount(Row + 1);
  }
  sgFilter->SetCells(colName, Row, Name);
  sgFilter->SetCells(colCond, Row, DS ? DS->Filter() : String());
  vDlgPropSave->SaveProperties();
  return true;
}

/*
 * Runs the sort dialog of a library grid and its saved sortings. The criteria grid grSort has a
 * title row, then one row per criterion (field caption in column 1, "1" in column 2 for
 * descending), then an empty last row marked "*" that adds a row when a caption is typed into it.
 * FN and FL hold field names and captions in parallel, so a caption turns into a field name by its
 * index in FL. Saved sortings are read and written through PSSaveSort, whose keys come from
 * SlotKey(SaveIdx), so SaveIdx must be set before ReadProperties or SaveProperties.
 */
#include "vDBSort2.h"

#include "DB.h"
#include "PropSaveFile.h"
#include "SysUtils.h"
#include "VelmCompGlobalCfg.h"
#include "vDBGrid.h"
#include "vdbtool.h"
#include "vdlg.h"

#include "TVDBSORTFORM2_dfm.inc"

// The one sort dialog; a silent apply reuses it when it exists.
TvDBSortForm2* vDBSortForm2 = nullptr;

namespace {

// Columns of grSort: row number, field caption, descending mark.
constexpr int colNum = 0, colField = 1, colDesc = 2;

// A slot number is kept in a string list item's object pointer and read back by SlotOf.
TObject* SlotTag(int N) { return reinterpret_cast<TObject*>(NativeInt(N)); }
int SlotOf(TObject* Tag) { return int(reinterpret_cast<NativeInt>(Tag)); }

bool CanUseStore(TvDBGrid* Grid) { return Grid && GetGlobalPropSaveFile(); }

// The sort form for a call made without the dialog: an open dialog is reused,
// else one is created for the call.
class TSilentSortForm {
public:
  // When no dialog exists, one is created here and freed again by the destructor. An existing
  // dialog is borrowed instead, so the call replaces its grid, its slot and its criteria rows.
  TSilentSortForm() {
    if (!vDBSortForm2) {
      vDBSortForm2 = new TvDBSortForm2(GetOwnerForm());
      FCreated = true;
    }
    Form = vDBSortForm2;
  }
  ~TSilentSortForm() {
    if (FCreated) FreeFormOnce(vDBSortForm2);
  }
  TvDBSortForm2* Form = nullptr;

private:
  bool FCreated = false;
};

}  // namespace

// Example: slot 3 of grid G on form F gives SortDlg2.F.G.3; without a grid both names are empty,
// giving SortDlg2...3.
String SavedSortingKey(TvDBGrid* Grid, int N) {
  String Key = QStringLiteral("SortDlg2.");
  if (Grid && Grid->Owner()) Key += Grid->Owner()->Name();
  Key += u'.';
  if (Grid) Key += Grid->Name();
  return Key + u'.' + QString::number(N);
}

bool ShowSortDialog(TvDBGrid* Grid) {
  if (!IsDatasetActive(Grid)) return false;
  return RunDBDlgForm<TvDBSortForm2>(vDBSortForm2, [Grid](TvDBSortForm2* F) { F->vDBGrid = Grid; });
}

// The list is cleared first, so it is empty when false comes back. Each of the 20 slots with a
// non-empty SortName adds that name with its slot number as object, gaps between slots allowed.
// The names are then sorted without regard to case.
bool GetSavedSortings(TvDBGrid* Grid, TStrings* List) {
  if (!List) return false;
  List->Clear();
  TPropSaveFile* PS = GetGlobalPropSaveFile();
  if (!Grid || !PS) return false;
  TStringList Names;
  for (int N = 0; N < TvDBSortForm2::MaxSavedSortings; ++N) {
    const String Name = PS->ReadString(SavedSortingKey(Grid, N), QStringLiteral("SortName"), String());
    if (!Name.isEmpty()) Names.AddObject(Name, SlotTag(N));
  }
  Names.CustomSort([](TStringList* L, int A, int B) { return AnsiCompareText(L->Strings(A), L->Strings(B)); });
  List->Assign(&Names);
  return true;
}

// Works without showing the dialog. The field lists are built before the slot is read, since
// CriteriaLists maps captions through FL.
bool ApplySavedSorting(TvDBGrid* Grid, int N) {
  if (!CanUseStore(Grid)) return false;
  TSilentSortForm S;
  TvDBSortForm2* F = S.Form;
  F->vDBGrid = Grid;
  F->SaveIdx = N;
  F->FillFieldLists();
  F->ReadSlot(N);
  return F->ApplySorting();
}

// ---- the form -------------------------------------------------------------------------------

TvDBSortForm2::TvDBSortForm2(TComponent* AOwner)
    : TvDBDlgBaseForm(AOwner, false), FN(std::make_unique<TStringList>()), FL(std::make_unique<TStringList>()) {
  InitComponents();
}

TvDBSortForm2::~TvDBSortForm2() = default;

String TvDBSortForm2::SlotKey(int N) const { return SavedSortingKey(vDBGrid, N); }

// Without a property file for the dialog, saving and picking saved sortings are switched off.
void TvDBSortForm2::FormCreate(TObject* Sender) {
  inherited::FormCreate(Sender);
  PSSaveSort->SetPropSaveFile(GetGlobalPropSaveFile());
  PSSaveSort->OnSaveProperties = [this](TPropSaveFile* PS, const String& Key) { PSSaveSortSaveProperties(PS, Key); };
  if (!vDlgPropSave->PropSaveFile()) {
    btSave->SetEnabled(false);
    lbSavedSort->SetEnabled(false);
  }
}

// FillFieldLists must run before ShowGridSorting, which looks field names up in FN to show their
// captions.
void TvDBSortForm2::FormShow(TObject* Sender) {
  inherited::FormShow(Sender);
  vDlgPropSave->ReadProperties();
  grSort->SetDrawingStyle(VelmCompConfig().vDBToolCfg.vDlg_GridDrawingStyle);
  FillFieldLists();
  ShowGridSorting();
  FillSavedList();
  btDelSort->SetEnabled(lbSavedSort->ItemIndex() >= 0);
}

void TvDBSortForm2::FormClose(TObject* Sender, TCloseAction& Action) {
  vDlgPropSave->SaveProperties();
  inherited::FormClose(Sender, Action);
}

void TvDBSortForm2::GridsPropSave1GetKeyString(TComponent*, String& Key) { Key = SlotKey(SaveIdx); }

void TvDBSortForm2::PSSaveSortSaveProperties(TPropSaveFile* PS, const String&) {
  if (PS) PS->WriteString(SlotKey(SaveIdx), QStringLiteral("SortName"), SaveSortName);
}

void TvDBSortForm2::FillFieldLists() {
  // Both lists come from the same flags, the second with captions added, so entry i of FN and
  // entry i of FL describe the same column.
  const Byte Flags = MakeFieldListFlags(false, true, true, true, false, false, false);
  GetFieldList(vDBGrid, FN.get(), Flags);
  GetFieldList(vDBGrid, FL.get(), Byte(Flags | flfCaptions));
  if (VelmCompConfig().vDBSortCfg.SortFieldList) {
    // Selection sort of both lists by caption; of equal captions the first stays first.
    for (int I = 0; I < FL->Count() - 1; ++I) {
      int Min = I;
      for (int J = I + 1; J < FL->Count(); ++J)
        if (AnsiCompareText(FL->Strings(J), FL->Strings(Min)) < 0) Min = J;
      if (Min == I) continue;
      FL->Move(Min, I);
      FN->Move(Min, I);
    }
  }
  grSort->Columns()->GetColumn(colField)->SetPickList(FL.get());
}

void TvDBSortForm2::ShowGridSorting() {
  // A missing grid gives no criteria, leaving only the title row and the "*" row.
  const TSortFieldNames Names = vDBGrid ? vDBGrid->SortFieldNamesArr() : TSortFieldNames();
  const TSortDirections Dirs = vDBGrid ? vDBGrid->SortDirectionsArr() : TSortDirections();
  for (int C = 0; C < grSort->ColCount(); ++C)
    for (int R = 1; R < grSort->RowCount(); ++R) grSort->SetCells(C, R, String());
  // Title row, one row per sort field, and the empty last row: two fields give four rows.
  grSort->SetRowCount(int(Names.size()) + 2);
  for (size_t I = 0; I < Names.size(); ++I) {
    const int Idx = FN->IndexOf(Names[I]);
    const int R = int(I) + 1;
    // A field that is not among the sortable columns shows its field name. CriteriaLists then
    // finds no such caption in FL and drops the row when the sorting is applied.
    grSort->SetCells(colField, R, Idx >= 0 ? FL->Strings(Idx) : Names[I]);
    grSort->SetCells(colDesc, R, I < Dirs.size() && Dirs[I] ? QStringLiteral("1") : String());
  }
  Renumber();
}

void TvDBSortForm2::Renumber() {
  // Example: four rows give 1 and 2 in rows 1 and 2, and "*" in row 3; row 0 is the title.
  const int Last = grSort->RowCount() - 1;
  for (int R = 1; R < Last; ++R) grSort->SetCells(colNum, R, QString::number(R));
  if (Last >= 1) grSort->SetCells(colNum, Last, QStringLiteral("*"));
}

void TvDBSortForm2::CriterionEdited(int ARow) {
  // Only a non-blank caption in the "*" row adds a row; the cells of the new last row are emptied
  // and the numbers redone.
  if (ARow != grSort->RowCount() - 1 || grSort->Cells(colField, ARow).trimmed().isEmpty()) return;
  grSort->SetRowCount(grSort->RowCount() + 1);
  const int Last = grSort->RowCount() - 1;
  grSort->SetCells(colField, Last, String());
  grSort->SetCells(colDesc, Last, String());
  Renumber();
}

void TvDBSortForm2::grSortSetEditText(TObject*, int ACol, int ARow, const String&) {
  if (ACol == colField) CriterionEdited(ARow);
}

void TvDBSortForm2::CriteriaLists(String& Names, String& Directions) const {
  Names.clear();
  Directions.clear();
  // The "*" row is left out. Example: rows Name (descending) and Date give the field names of
  // those captions joined by ',' and the directions D,A. Blank or unknown captions add nothing.
  for (int R = 1; R < grSort->RowCount() - 1; ++R) {
    const String Caption = grSort->Cells(colField, R);
    if (Caption.isEmpty()) continue;
    const int Idx = FL->IndexOf(Caption);
    if (Idx < 0) continue;
    if (!Names.isEmpty()) {
      Names += u',';
      Directions += u',';
    }
    Names += FN->Strings(Idx);
    Directions += grSort->Cells(colDesc, R) == QLatin1String("1") ? u'D' : u'A';
  }
}

bool TvDBSortForm2::ApplySorting() {
  if (!vDBGrid) return false;
  String Names, Directions;
  CriteriaLists(Names, Directions);
  return vDBGrid->ChangeSortEx(Names, Directions);
}

void TvDBSortForm2::btOkClick(TObject*) {
  // On failure the dialog stays open so the criteria can be changed.
  if (!ApplySorting()) {
    DlgWarning(QStringLiteral("Error: Sorting of data."));
    return;
  }
  SetModalResult(mrOk);
}

void TvDBSortForm2::btUpClick(TObject*) {
  const int R = grSort->Row();
  const int Last = grSort->RowCount() - 1;
  // Only criterion rows from the second one on swap with the row above. The "*" row never moves,
  // though the cursor still steps up from it.
  if (R >= 2 && R < Last) {
    for (int C : {colField, colDesc}) {
      const String T = grSort->Cells(C, R);
      grSort->SetCells(C, R, grSort->Cells(C, R - 1));
      grSort->SetCells(C, R - 1, T);
    }
  }
  if (R >= 2) grSort->SetRow(R - 1);
}

void TvDBSortForm2::btDownClick(TObject*) {
  const int R = grSort->Row();
  const int Last = grSort->RowCount() - 1;
  // The last criterion stays where it is, so nothing moves into the "*" row.
  if (R < 1 || R >= Last - 1) return;
  for (int C : {colField, colDesc}) {
    const String T = grSort->Cells(C, R);
    grSort->SetCells(C, R, grSort->Cells(C, R + 1));
    grSort->SetCells(C, R + 1, T);
  }
  grSort->SetRow(R + 1);
}

void TvDBSortForm2::btDelClick(TObject*) {
  const int R = grSort->Row();
  const int Last = grSort->RowCount() - 1;
  // Rows below R move up one, the empty "*" row included, and the grid loses a row. The title row
  // and the "*" row cannot be deleted.
  if (R < 1 || R >= Last) return;
  for (int I = R; I < Last; ++I)
    for (int C : {colField, colDesc}) grSort->SetCells(C, I, grSort->Cells(C, I + 1));
  if (grSort->RowCount() > 2) grSort->SetRowCount(grSort->RowCount() - 1);
  Renumber();
}

void TvDBSortForm2::btDelAllClick(TObject*) {
  for (int R = 1; R < grSort->RowCount(); ++R)
    for (int C : {colField, colDesc}) grSort->SetCells(C, R, String());
  // Title row plus the "*" row.
  grSort->SetRowCount(2);
  Renumber();
}

void TvDBSortForm2::FillSavedList() {
  TStringList L;
  GetSavedSortings(vDBGrid, &L);
  lbSavedSort->Items()->Assign(&L);
}

void TvDBSortForm2::ReadSlot(int N) {
  // The key used by ReadProperties comes from SaveIdx through GridsPropSave1GetKeyString, so
  // SaveIdx is set first. A slot with no stored rows still ends with the "*" row.
  SaveIdx = N;
  PSSaveSort->ReadProperties();
  if (grSort->RowCount() < 2) grSort->SetRowCount(2);
  Renumber();
}

// Example: with slots 0 and 2 taken, a new name goes to slot 1. SaveProperties writes SortName
// through PSSaveSortSaveProperties under the same slot key. The list is then refilled and the
// saved entry selected by its slot.
bool TvDBSortForm2::SaveSortingAs(const String& Name) {
  TPropSaveFile* PS = PSSaveSort->PropSaveFile();
  if (!PS || Name.isEmpty()) return false;
  int Slot = -1;
  TStringList Saved;
  GetSavedSortings(vDBGrid, &Saved);
  for (int I = 0; I < Saved.Count() && Slot < 0; ++I)
    if (AnsiCompareText(Saved.Strings(I), Name) == 0) Slot = SlotOf(Saved.Objects(I));
  for (int N = 0; N < MaxSavedSortings && Slot < 0; ++N)
    if (PS->ReadString(SlotKey(N), QStringLiteral("SortName"), String()).isEmpty()) Slot = N;
  if (Slot < 0) {
    DlgWarning(QStringLiteral("At most %1 sortings can be saved. Delete one or save under an existing name.")
                   .arg(MaxSavedSortings));
    return false;
  }
  SaveSortName = Name;
  SaveIdx = Slot;
  PSSaveSort->SaveProperties();
  FillSavedList();
  for (int I = 0; I < lbSavedSort->Items()->Count(); ++I)
    if (SlotOf(lbSavedSort->Items()->Objects(I)) == Slot) lbSavedSort->SetItemIndex(I);
  btDelSort->SetEnabled(lbSavedSort->ItemIndex() >= 0);
  return true;
}

void TvDBSortForm2::btSaveClick(TObject*) {
  String Name;
  // The proposed name is the selected saved name, so saving again overwrites that entry. With
  // nothing selected, it is the criteria captions joined by ", ". A cancelled or empty input saves
  // nothing.
  const int Sel = lbSavedSort->ItemIndex();
  if (Sel >= 0) {
    Name = lbSavedSort->Items()->Strings(Sel);
  } else {
    for (int R = 1; R < grSort->RowCount() - 1; ++R) {
      if (!Name.isEmpty()) Name += QStringLiteral(", ");
      Name += grSort->Cells(colField, R);
    }
  }
  if (!DlgInputQuery(QStringLiteral("Input"), QStringLiteral("Name of saved item:"), Name) || Name.isEmpty()) return;
  SaveSortingAs(Name);
}

void TvDBSortForm2::lbSavedSortClick(TObject*) {
  const int Sel = lbSavedSort->ItemIndex();
  if (Sel >= 0) ReadSlot(SlotOf(lbSavedSort->Items()->Objects(Sel)));
  btDelSort->SetEnabled(Sel >= 0);
}

void TvDBSortForm2::lbSavedSortDblClick(TObject* Sender) {
  // Loads the clicked entry and then applies it as OK would.
  lbSavedSortClick(Sender);
  if (lbSavedSort->ItemIndex() < 0) return;
  btOkClick(Sender);
}

void TvDBSortForm2::DeleteSlot(int N) {
  TPropSaveFile* PS = PSSaveSort->PropSaveFile();
  if (!PS) return;
  const String K = SlotKey(N);
  // Erases the slot's main section and its three column sections, so its SortName reads empty and
  // the slot is free again.
  PS->EraseSection(K);
  for (int C = 0; C < 3; ++C) PS->EraseSection(K + QStringLiteral(".Column%1").arg(C));
}

void TvDBSortForm2::btDelSortClick(TObject*) {
  const int Sel = lbSavedSort->ItemIndex();
  if (Sel < 0) return;
  DeleteSlot(SlotOf(lbSavedSort->Items()->Objects(Sel)));
  FillSavedList();
  btDelSort->SetEnabled(lbSavedSort->ItemIndex() >= 0);
}

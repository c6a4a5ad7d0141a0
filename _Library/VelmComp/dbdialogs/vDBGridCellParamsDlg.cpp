/*
 * Edits a grid's cell-condition rules in a string grid: rows from 1 hold one rule each, and the
 * last row is kept empty for a new rule. FormShow builds FldNames, FldLabels and the pick lists
 * before FillGrid, because FillGrid maps each rule's field name to its caption through those two
 * lists. Every finished cell edit passes through RowEdited, and the Up, Down and Delete buttons
 * move cell texts between rows while the empty last row stays last. WriteBack turns every row but
 * the last into rules with RowsToRules, puts them into the grid's list and switches the grid's
 * cell conditions on.
 */
#include "vDBGridCellParamsDlg.h"

#include "DB.h"
#include "VelmCompGlobalCfg.h"
#include "vDBGrid.h"
#include "vDBGridCellParamsValues.h"
#include "vDBGridOptions.h"
#include "vdbtool.h"
#include "vpictool.h"

#include "TVDBGRIDCELLPARAMSFORM_dfm.inc"

// The one form instance, handed to RunDBDlgForm by ShowCellParamsDialog.
TvDBGridCellParamsForm* vDBGridCellParamsForm = nullptr;

// The index of a text is the rule's CondOperator value. FillGrid indexes this array with that
// value, and RowsToRules turns a cell text back into the index, so the order must match
// TCellParamsCondOperators.
const char* const CellCondOperatorTexts[11] = {"=",       "<",            "<=",      ">",           ">=",    "<>",
                                               "start by", "not start by", "contain", "not contain", "always"};
// Indexed by the rule's Action in the same way; IsSetRow compares a row's action cell with entry
// cpaSet.
const char* const CellCondActionTexts[3] = {">>>", "AND", "OR"};

namespace {

using Form = TvDBGridCellParamsForm;

// The icon cell's text for "the field value is the image index".
constexpr int kIconFromValue = -3;
// FillGrid writes it for ImageIndex kIconFromValue, RowsToRules reads it back, and the icon pick
// list gets it as its first entry.
const String kIconFromValueText = QStringLiteral("#");

// The format cells: only a ">>>" row may hold them.
bool IsFormatCol(int ACol) { return ACol >= Form::colFontColor && ACol <= Form::colSkip; }

// Index of Text among Texts (letter case ignored), else Default.
template <size_t N> int TextIndex(const char* const (&Texts)[N], const String& Text, int Default) {
  // Linear scan, so with equal texts the first index wins. Example: "START BY" matches "start by"
  // at index 6.
  for (size_t I = 0; I < N; ++I)
    if (Text.compare(QString::fromUtf8(Texts[I]), Qt::CaseInsensitive) == 0) return int(I);
  return Default;
}

// Check columns hold "1" or "0"; RowsToRules reads any text but "1" as false.
String Flag(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }

// clNone shows as an empty cell rather than as a colour name.
String ColorText(TColor Color) { return Color == clNone ? String() : ColorToText(Color); }

}  // namespace

bool ShowCellParamsDialog(TvDBGrid* Grid) {
  // Returns false at once for a null grid or for one whose dataset is not active.
  if (!Grid || !IsDatasetActive(Grid)) return false;
  return RunDBDlgForm<TvDBGridCellParamsForm>(vDBGridCellParamsForm,
                                              [Grid](TvDBGridCellParamsForm* F) { F->vDBGrid = Grid; });
}

// ---- the form -------------------------------------------------------------------------------

TvDBGridCellParamsForm::TvDBGridCellParamsForm(TComponent* AOwner)
    : TvDBDlgBaseForm(AOwner, false),
      FldNames(std::make_unique<TStringList>()),
      FldLabels(std::make_unique<TStringList>()) {
  InitComponents();
}

TvDBGridCellParamsForm::~TvDBGridCellParamsForm() = default;

// Order matters: FillGrid looks up each rule's field name in FldNames, so PrepareLists runs first.
// SetLeftCol(0) scrolls back to the first column.
void TvDBGridCellParamsForm::FormShow(TObject* Sender) {
  inherited::FormShow(Sender);
  vDlgPropSave->ReadProperties();
  grCond->SetDrawingStyle(VelmCompConfig().vDBToolCfg.vDlg_GridDrawingStyle);
  PrepareLists();
  FillGrid();
  grCond->SetLeftCol(0);
}

// Dialog properties are saved before the base close handling.
void TvDBGridCellParamsForm::FormClose(TObject* Sender, TCloseAction& Action) {
  vDlgPropSave->SaveProperties();
  inherited::FormClose(Sender, Action);
}

void TvDBGridCellParamsForm::PrepareLists() {
  const Byte Flags = MakeFieldListFlags(false, false, true, true, false, false, false);
  GetFieldList(vDBGrid, FldNames.get(), Flags);
  GetFieldList(vDBGrid, FldLabels.get(), Byte(Flags | flfCaptions));
  TvStringGridEdColumns* C = grCond->Columns();
  // The field cell offers captions, not names; RowsToRules maps them back to names.
  C->GetColumn(colField)->SetPickList(FldLabels.get());
  // One local list serves both the sign and the action pick lists and is cleared between them.
  TStringList Texts;
  for (const char* T : CellCondOperatorTexts) Texts.Add(QString::fromUtf8(T));
  C->GetColumn(colSign)->SetPickList(&Texts);
  Texts.Clear();
  for (const char* T : CellCondActionTexts) Texts.Add(QString::fromUtf8(T));
  C->GetColumn(colAction)->SetPickList(&Texts);
  // Without a grid, the icon column gets no image list.
  C->GetColumn(colIcon)->SetDataImageList(vDBGrid ? vDBGrid->DataImageList() : nullptr);
}

void TvDBGridCellParamsForm::FillGrid() {
  TCellParamsCondList* List = vDBGrid ? vDBGrid->CellParamsCondList() : nullptr;
  const int N = List ? List->Count() : 0;
  // Every existing row is cleared before resizing, so no text from an earlier fill stays in a row
  // that the rules leave empty.
  for (int R = 1; R < grCond->RowCount(); ++R)
    for (int C = 0; C < colCount; ++C) grCond->SetCells(C, R, String());
  // One row per rule after row 0, plus the empty last row: 3 rules give 5 rows, with rules in rows
  // 1 to 3 and row 4 empty.
  grCond->SetRowCount(N + 2);
  for (int I = 0; I < N; ++I) {
    const TCellParamsCond* P = List->Items(I);
    const int R = I + 1;
    // An empty field name, or one not in FldNames, gives an empty field cell.
    const int Idx = P->FieldName.isEmpty() ? -1 : FldNames->IndexOf(P->FieldName);
    grCond->SetCells(colField, R, Idx >= 0 ? FldLabels->Strings(Idx) : String());
    grCond->SetCells(colSign, R, QString::fromUtf8(CellCondOperatorTexts[P->CondOperator]));
    grCond->SetCells(colValue, R, P->Value);
    grCond->SetCells(colAction, R, QString::fromUtf8(CellCondActionTexts[P->Action]));
    grCond->SetCells(colFontColor, R, ColorText(P->FontColor));
    grCond->SetCells(colBkColor, R, ColorText(P->BkColor));
    grCond->SetCells(colBold, R, Flag(P->Bold));
    grCond->SetCells(colWholeRow, R, Flag(P->WholeRow));
    grCond->SetCells(colStop, R, Flag(P->StopIfTrue));
    grCond->SetCells(colSkip, R, Flag(P->Deactive));
    // The icon and shown-text cells are filled only for rules that use a data image. Otherwise
    // they stay empty, and RowsToRules reads that back as UseDataImage false.
    if (P->ImageDef.UseDataImage) {
      const int Img = P->ImageDef.ImageIndex;
      // kIconFromValue shows as "#", an index of 0 or above as its number, and any other negative
      // value as empty.
      grCond->SetCells(colIcon, R,
                       Img == kIconFromValue ? kIconFromValueText : Img >= 0 ? QString::number(Img) : String());
      grCond->SetCells(colShowText, R, P->ImageDef.ShowText);
    }
  }
  grCond->Invalidate();
}

void TvDBGridCellParamsForm::RowsToRules(TCellParamsCondList* List) const {
  // List is emptied first; each row then becomes one new rule added to it.
  List->Clear();
  // Row 0 and the empty last row are skipped: with 5 rows, rows 1 to 3 become rules. A row whose
  // cells are all empty still yields a rule with default values.
  for (int R = 1; R < grCond->RowCount() - 1; ++R) {
    auto* P = new TCellParamsCond;
    const int Idx = FldLabels->IndexOf(grCond->Cells(colField, R));
    // A caption that is not in FldLabels gives an empty name. The isEmpty test keeps an empty
    // field cell empty even if FldLabels held an empty entry that IndexOf would match.
    P->FieldName = Idx >= 0 && !grCond->Cells(colField, R).isEmpty() ? FldNames->Strings(Idx) : String();
    // An empty or unknown sign falls back to cpoEqual, and an empty or unknown action to cpaSet.
    P->CondOperator = TCellParamsCondOperators(TextIndex(CellCondOperatorTexts, grCond->Cells(colSign, R), cpoEqual));
    P->Value = grCond->Cells(colValue, R);
    P->Action = TCellParamsCondActions(TextIndex(CellCondActionTexts, grCond->Cells(colAction, R), cpaSet));
    P->FontColor = TextToColor(grCond->Cells(colFontColor, R));
    P->BkColor = TextToColor(grCond->Cells(colBkColor, R));
    P->Bold = grCond->Cells(colBold, R) == QLatin1String("1");
    P->WholeRow = grCond->Cells(colWholeRow, R) == QLatin1String("1");
    P->StopIfTrue = grCond->Cells(colStop, R) == QLatin1String("1");
    P->Deactive = grCond->Cells(colSkip, R) == QLatin1String("1");
    const String Icon = grCond->Cells(colIcon, R);
    const String Shown = grCond->Cells(colShowText, R);
    // A rule uses a data image when either the icon cell or the shown-text cell has text.
    P->ImageDef.UseDataImage = !Icon.isEmpty() || !Shown.isEmpty();
    // "#" becomes kIconFromValue. Other text is trimmed and read as an integer, so " 3 " gives 3,
    // while empty or non-numeric text gives -1.
    if (Icon == kIconFromValueText) {
      P->ImageDef.ImageIndex = kIconFromValue;
    } else {
      bool Ok = false;
      const int I = Icon.trimmed().toInt(&Ok);
      P->ImageDef.ImageIndex = Ok ? I : -1;
    }
    P->ImageDef.ShowText = Shown;
    // ImageAlignment is set only when there is shown text; otherwise it keeps the value a new
    // TCellParamsCond starts with.
    if (!Shown.isEmpty()) P->ImageDef.ImageAlignment = QStringLiteral("A");
    List->Add(P);
  }
}

void TvDBGridCellParamsForm::WriteBack() {
  if (!vDBGrid) return;
  // Any cell edit in progress is finished before the rows are read.
  grCond->FinishEditing();
  // The rules are built in a local list and copied in with Assign, so the grid's list is replaced
  // only after every row has been converted.
  TCellParamsCondList Rules;
  RowsToRules(&Rules);
  TCellParamsCondList* List = vDBGrid->CellParamsCondList();
  List->Assign(&Rules);
  // After the new rules are in, cell conditions are switched on even if they were off, and the
  // grid is refreshed.
  List->ResetCond();
  vDBGrid->OptionsEx2()->CellCondition()->SetActive(true);
  vDBGrid->RefreshCellParamsCond();
}

bool TvDBGridCellParamsForm::IsSetRow(int ARow) const {
  // An exact, case-sensitive comparison with ">>>", unlike the case-ignoring TextIndex.
  return grCond->Cells(colAction, ARow) == QString::fromUtf8(CellCondActionTexts[cpaSet]);
}

void TvDBGridCellParamsForm::RowEdited(int ACol, int ARow) {
  // Row 0 is never handled.
  if (ARow < 1) return;
  // Choosing a field fills an empty sign with "=" and an empty action with ">>>"; values already
  // there are kept.
  if (ACol == colField && !grCond->Cells(colField, ARow).isEmpty()) {
    if (grCond->Cells(colSign, ARow).isEmpty())
      grCond->SetCells(colSign, ARow, QString::fromUtf8(CellCondOperatorTexts[cpoEqual]));
    if (grCond->Cells(colAction, ARow).isEmpty())
      grCond->SetCells(colAction, ARow, QString::fromUtf8(CellCondActionTexts[cpaSet]));
  } else if (ACol == colAction && !IsSetRow(ARow)) {
    // Any action but ">>>" empties font colour, background, bold, whole row and stop. The icon,
    // shown-text and skip cells are not cleared here.
    for (int C : {int(colFontColor), int(colBkColor), int(colBold), int(colWholeRow), int(colStop)})
      grCond->SetCells(C, ARow, String());
    grCond->Invalidate();
  }
  // A rule typed into the last row: a new empty row follows it.
  if (ARow == grCond->RowCount() - 1) {
    bool Filled = false;
    // Looks for any non-empty cell from colField on; the colNum cell is not checked.
    for (int C = colField; C < colCount && !Filled; ++C) Filled = !grCond->Cells(C, ARow).isEmpty();
    if (Filled) {
      // The new last row is cleared as well, so no old text shows in it.
      grCond->SetRowCount(ARow + 2);
      for (int C = 0; C < colCount; ++C) grCond->SetCells(C, ARow + 1, String());
    }
  }
}

bool TvDBGridCellParamsForm::EditRowValue(int ARow) {
  // Reset on every call; it stays null whenever the method returns false before FindField.
  FldCond = nullptr;
  const String Caption = grCond->Cells(colField, ARow);
  const int Idx = Caption.isEmpty() ? -1 : FldLabels->IndexOf(Caption);
  TDataSet* DS = vDBGrid ? GetDataSetOf(vDBGrid) : nullptr;
  // Fails for an empty field cell, a caption not in FldLabels, or a grid without a dataset.
  if (Idx < 0 || !DS) return false;
  FldCond = DS->FindField(FldNames->Strings(Idx));
  if (!FldCond) return false;
  grCond->FinishEditing();
  String Value = grCond->Cells(colValue, ARow);
  // The sign text and FldNames, offered as fields to compare with, go to the value dialog. Value
  // starts as the cell text and is written back only when the dialog returns true.
  if (!EditCellCondValue(FldCond, Caption, grCond->Cells(colSign, ARow), FldNames.get(), Value)) return false;
  grCond->SetStringCells(colValue, ARow, Value);
  return true;
}

// ---- events ---------------------------------------------------------------------------------

void TvDBGridCellParamsForm::grCondCanEdit(TObject*, int ACol, int ARow, bool& CanEdit) {
  // Format cells of a row whose action is not ">>>" are read-only; every other cell keeps the
  // CanEdit it was given.
  if (ARow >= 1 && IsFormatCol(ACol) && !IsSetRow(ARow)) CanEdit = false;
}

void TvDBGridCellParamsForm::grCondFinishCellEditing(TObject*, int ACol, int ARow) { RowEdited(ACol, ARow); }

void TvDBGridCellParamsForm::grCondEllipsisClicked(TObject*, int ACol, int ARow) {
  // Only the value column's ellipsis opens the value dialog; the result of EditRowValue is not
  // used.
  if (ACol == colValue) EditRowValue(ARow);
}

void TvDBGridCellParamsForm::grCondGetCellParams(TObject*, int ACol, int ARow, TFont*, TColor& Background, bool&) {
  // Same test as grCondCanEdit, so the read-only format cells are drawn in clBtnFace.
  if (ARow >= 1 && IsFormatCol(ACol) && !IsSetRow(ARow)) Background = clBtnFace;
}

void TvDBGridCellParamsForm::grCondPicklistDropdown(TObject*, int ACol, int, TStringList*& PickList) {
  // Puts "#" first in the icon pick list so the image-from-value choice can be picked.
  if (ACol == colIcon && PickList) PickList->Insert(0, kIconFromValueText);
}

void TvDBGridCellParamsForm::btUpClick(TObject*) {
  grCond->FinishEditing();
  const int R = grCond->Row();
  const int Last = grCond->RowCount() - 1;
  // Swaps cell texts from colField on with the row above. Row 1 and the empty last row never swap:
  // with 5 rows, only rows 2 and 3 do.
  if (R >= 2 && R < Last)
    for (int C = colField; C < colCount; ++C) {
      const String T = grCond->Cells(C, R);
      grCond->SetCells(C, R, grCond->Cells(C, R - 1));
      grCond->SetCells(C, R - 1, T);
    }
  // From the last row the cursor still moves up onto the last rule, even though nothing is
  // swapped.
  if (R >= 2) grCond->SetRow(R - 1);
}

void TvDBGridCellParamsForm::btDownClick(TObject*) {
  grCond->FinishEditing();
  const int R = grCond->Row();
  const int Last = grCond->RowCount() - 1;
  // Only a rule with another rule below it moves down: with 5 rows (Last 4), rows 1 and 2 can
  // move, but row 3 would swap with the empty last row.
  if (R < 1 || R >= Last - 1) return;
  for (int C = colField; C < colCount; ++C) {
    const String T = grCond->Cells(C, R);
    grCond->SetCells(C, R, grCond->Cells(C, R + 1));
    grCond->SetCells(C, R + 1, T);
  }
  grCond->SetRow(R + 1);
}

void TvDBGridCellParamsForm::btDelClick(TObject*) {
  grCond->FinishEditing();
  const int R = grCond->Row();
  const int Last = grCond->RowCount() - 1;
  // Row 0 and the empty last row cannot be deleted.
  if (R < 1 || R >= Last) return;
  // Every row below R moves up by one, the empty last row included, so the row before last becomes
  // empty and is then dropped. Example: 5 rows, delete row 2; rows 3 and 4 move to 2 and 3, and 4
  // rows remain.
  for (int I = R; I < Last; ++I)
    for (int C = colField; C < colCount; ++C) grCond->SetCells(C, I, grCond->Cells(C, I + 1));
  if (grCond->RowCount() > 2) grCond->SetRowCount(grCond->RowCount() - 1);
  grCond->Invalidate();
}

void TvDBGridCellParamsForm::btDelAllClick(TObject*) {
  grCond->FinishEditing();
  // Clears every cell, colNum included, and leaves row 0 plus one empty row. The grid's rules
  // change only on Use or Ok.
  for (int R = 1; R < grCond->RowCount(); ++R)
    for (int C = 0; C < colCount; ++C) grCond->SetCells(C, R, String());
  grCond->SetRowCount(2);
  grCond->Invalidate();
}

void TvDBGridCellParamsForm::btUseClick(TObject*) {
  // Reloading from the grid after writing shows the rules as they were stored, with defaults
  // filled in for the cells left empty.
  WriteBack();
  FillGrid();
}

void TvDBGridCellParamsForm::btOkClick(TObject*) {
  // The rules are written to the grid before the dialog closes with mrOk.
  WriteBack();
  SetModalResult(mrOk);
}

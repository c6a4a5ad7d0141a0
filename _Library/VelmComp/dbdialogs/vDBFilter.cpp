/*
 * Implements the filter dialog and the free helpers around it. ShowFilterDialog refuses a closed
 * or missing dataset, then runs the form with GDS set and the memo pre-filled with the dataset's
 * current Filter. FormShow fills the field list and restores the saved field and operator picks,
 * re-running the click handlers in that order. Each field click picks the sign list by value kind,
 * and each sign click picks the value controls. Add turns the picks into one condition inserted at
 * the memo's caret. Test applies the memo and then restores the dataset; Ok applies it for good,
 * and FormClose stores the picks under the component's key.
 */
#include "vDBFilter.h"

#include "DB.h"
#include "DBGrids.h"
#include "PropSaveFile.h"
#include "SysUtils.h"
#include "VelmCompGlobalCfg.h"
#include "vDBGrid.h"
#include "vDBGridFilter.h"
#include "vdbtool.h"
#include "vdlg.h"
#include "vtool.h"

#include <QRegularExpression>

#include "TVDBFILTERFORM_dfm.inc"

TvDBFilterForm* vDBFilterForm = nullptr;
std::function<TDateTime()> vDBFilterToday;

namespace {

// Every period pick and both default date boxes go through here, so setting vDBFilterToday fixes
// them all to one day.
TDateTime Today() { return vDBFilterToday ? vDBFilterToday() : Date(); }

// The record count of a filtered dataset, counted by a walk.
int CountRecords(TDataSet* DS) {
  int Count = 0;
  // Counts one per record the walk visits rather than reading RecordCount.
  ScanDataSet(DS, true, true, [&Count](TDataSet*, int, bool&) { ++Count; }, true);
  return Count;
}

// Value kinds of the sign list.
constexpr int skText = 1, skNumber = 2, skBoolean = 3;

// Null gives text. Numeric and date/time fields share the number kind and so the same sign list.
// Boolean is tested only after those two.
int FieldKind(TField* F) {
  if (!F) return skText;
  if (dynamic_cast<TNumericField*>(F) || IsDateTimeField(F)) return skNumber;
  if (F->DataType() == ftBoolean) return skBoolean;
  return skText;
}

}  // namespace

// ---- free functions -------------------------------------------------------------------------

String FilterFieldName(const String& Name) { return QuoteFieldName(Name); }

// Both ends are floored to midnight, so a rule end such as day 45000.75 becomes 45000, matching
// date boxes that hold whole days.
bool PeriodDates(const String& ItemName, int T, TDateTime TodayDate, TDateTime& D1, TDateTime& D2) {
  // The grid's period rule; the dialog's date boxes take whole days.
  if (!vdbgridfilter::PeriodOfMenuItem(ItemName, T, TodayDate, D1, D2)) return false;
  D1 = std::floor(D1);
  D2 = std::floor(D2);
  return true;
}

// The third argument is ignored; true is always passed on.
bool SetDatasetFilter(TDataSet* DataSet, const String& Filter, bool) {
  return ApplyDataSetFilter(DataSet, Filter, true);
}

bool FilterBySelectedField(TCustomDBGrid* Grid, int Mode) { return FilterByGridSelectedField(Grid, Byte(Mode)); }

bool ShowFilterDialog(TComponent* Component, bool Sorted) {
  if (!IsDatasetActive(Component)) return false;
  // The delete-quotes box is unchecked whenever it is hidden, so a hidden option never strips
  // quotes in ApplyFilter.
  return RunDBDlgForm<TvDBFilterForm>(vDBFilterForm, [&](TvDBFilterForm* F) {
    F->GDS = Component;
    F->eRes->SetText(GetDataSetOf(Component)->Filter());
    F->cbDelQuotes->SetVisible(VelmCompConfig().vDBFilterCfg.ShowDelQuotes);
    if (!F->cbDelQuotes->Visible()) F->cbDelQuotes->SetChecked(false);
    F->Sorted = Sorted;
  });
}

bool ShowFilterDialog(TCustomDBGrid* Grid, bool Sorted) { return ShowFilterDialog(static_cast<TComponent*>(Grid), Sorted); }
bool ShowFilterDialog(TDataSet* DataSet, bool Sorted) { return ShowFilterDialog(static_cast<TComponent*>(DataSet), Sorted); }

// ---- the form -------------------------------------------------------------------------------

TvDBFilterForm::TvDBFilterForm(TComponent* AOwner) : TvDBDlgBaseForm(AOwner, false) { InitComponents(); }

TDataSet* TvDBFilterForm::DataSet() const { return GetDataSetOf(GDS); }

void TvDBFilterForm::AddTextToFieldList(const String& Caption, const String& FieldName) {
  // The grid always keeps one row. The first field fills that blank row instead of appending, so N
  // fields give N rows, not N+1.
  const bool Empty = sgPol->RowCount() == 1 && sgPol->Cells(0, 0).isEmpty() && sgPol->Cells(1, 0).isEmpty();
  const int Row = Empty ? 0 : sgPol->RowCount();
  if (!Empty) sgPol->SetRowCount(Row + 1);
  sgPol->SetCells(0, Row, Caption);
  sgPol->SetCells(1, Row, FieldName);
}

void TvDBFilterForm::AddTextToValueList(const String& Text) {
  // Exact duplicates are not added twice.
  if (eValue->Items()->IndexOf(Text) < 0) eValue->Items()->Add(Text);
}

void TvDBFilterForm::FormShow(TObject* Sender) {
  inherited::FormShow(Sender);
  const TvDBFilterCfg& Cfg = VelmCompConfig().vDBFilterCfg;
  sgPol->SetDrawingStyle(VelmCompConfig().vDBToolCfg.vDlg_GridDrawingStyle);
  sgSign->SetDrawingStyle(VelmCompConfig().vDBToolCfg.vDlg_GridDrawingStyle);
  if (Cfg.HideFieldNames) {
    sgPol->SetColWidths(1, 0);
    lFName->SetVisible(false);
  }
  lCond->Font()->SetStyle(TFontStyles{fsBold});

  // One row per visible field of a simple or memo type.
  TStringList Caps, Names;
  const Byte Flags = MakeFieldListFlags(false, true, true, true, false, false, false);
  GetFieldList(DlgFieldListSource(GDS), &Caps, Byte(Flags | flfCaptions));
  GetFieldList(DlgFieldListSource(GDS), &Names, Flags);
  // Resetting to one blank row lets AddTextToFieldList see the list as empty.
  sgPol->SetRowCount(1);
  sgPol->SetCells(0, 0, String());
  sgPol->SetCells(1, 0, String());
  for (int I = 0; I < Names.Count() && I < Caps.Count(); ++I) AddTextToFieldList(Caps.Strings(I), Names.Strings(I));
  FitFieldList();
  lTest->SetCaption(String());
  // The caret goes to the end of the existing filter, so added conditions append to it.
  eRes->SetSelStart(int(eRes->Text().size()));

  TDataSet* DS = DataSet();
  // Mirrors the dataset's current case option; with no dataset the box starts unchecked.
  chCase->SetChecked(DS && !DS->FilterOptions().Contains(foCaseInsensitive));
  chCase->SetVisible(Cfg.ShowCaseSensitive);

  OpenDlg->SetFilter(OpenDlg->Filter() + QStringLiteral("|All files (*.*)|*.*"));
  // The save dialog gets the open dialog's filter after "All files" was appended, so both offer
  // the same choices.
  SaveDlg->SetFilter(OpenDlg->Filter());

  if (Sorted) SortFieldRows();

  // Period menu: one handler; this year's neighbours and the month names.
  vdbgridfilter::PreparePeriodMenu(pmPeriod, Today(), [this](TObject* S) { mnPeriodClick(S); });

  SelFld = nullptr;
  eValDate1->SetDate(Today());
  eValDate2->SetDate(Today());

  // Saved state: shared controls under the form key, the picks per grid.
  vDlgPropSave->ReadProperties();
  int FieldRow = 0;
  int SignRow = 0;
  if (TPropSaveFile* PS = vDlgPropSave->PropSaveFile()) {
    const String Key = ComponentKey(GDS);
    String Saved;
    if (!VelmCompConfig().vDBToolCfg.vDlg_BlockStoringGridFields)
      Saved = PS->ReadString(Key, QStringLiteral("SelectedField"), String());
    int Found = -1;
    // A saved field matches by name, case-insensitively; with several matches the last wins.
    // Without a match, the grid's selected field is tried by exact name, then row 0.
    for (int R = 0; R < sgPol->RowCount() && !Saved.isEmpty(); ++R)
      if (sgPol->Cells(1, R).compare(Saved, Qt::CaseInsensitive) == 0) Found = R;
    if (Found < 0) {
      if (auto* G = dynamic_cast<TCustomDBGrid*>(GDS); G && G->SelectedField())
        for (int R = 0; R < sgPol->RowCount(); ++R)
          if (sgPol->Cells(1, R) == G->SelectedField()->FieldName()) Found = R;
    }
    FieldRow = std::max(Found, 0);
    // With no property file the operator row stays 0, which FillSignList already selects.
    SignRow = PS->ReadInteger(Key, QStringLiteral("SelectedOperator"), 0);
  } else if (auto* G = dynamic_cast<TCustomDBGrid*>(GDS); G && G->SelectedField()) {
    for (int R = 0; R < sgPol->RowCount(); ++R)
      if (sgPol->Cells(1, R) == G->SelectedField()->FieldName()) FieldRow = R;
  }
  sgPol->SetRow(FieldRow);
  eValue->SetText(String());
  // The field must be handled first: its kind rebuilds the sign list, and the saved operator row
  // is applied only if it exists in that new list.
  sgPolClick(sgPol);
  if (SignRow > 0 && SignRow < sgSign->RowCount()) {
    sgSign->SetRow(SignRow);
    sgSignClick(sgSign);
  }
  // Focuses the first of the three value boxes that is shown and focusable.
  for (TWinControl* C : {static_cast<TWinControl*>(eValue), static_cast<TWinControl*>(eValNum1),
                         static_cast<TWinControl*>(eValDate1)})
    if (C->Visible() && C->CanFocus()) {
      C->SetFocus();
      break;
    }
  // Sets the default button for the now empty value, which makes Ok the default.
  eValueChange(eValue);
}

// Captions and field names are shown whole: a column narrower than its texts
// widens to them, the list widens to its columns, and what stands right of the
// list moves over as the dialog grows by as much. The smallest width of the
// dialog grows too, so that bounds saved with a narrower list do not cut it.
void TvDBFilterForm::FitFieldList() {
  // Taken before autofit, so lFName can move by exactly as much as the caption column grows.
  const int CaptionWidth = sgPol->ColWidths(0);
  int Columns = 0;
  for (int C = 0; C < sgPol->ColCount(); ++C) {
    const int Designed = sgPol->ColWidths(C);
    if (Designed <= 0) continue;  // the hidden name column
    sgPol->SetColumnAutoFit(C);
    // Autofit may only widen a column, never shrink it below its designed width.
    sgPol->SetColWidths(C, std::max(Designed, sgPol->ColWidths(C)));
    Columns += sgPol->ColWidths(C) + sgPol->GridLineWidth();
  }
  // The name column's heading stays over it.
  lFName->SetLeft(lFName->Left() + sgPol->ColWidths(0) - CaptionWidth);
  // For example, columns totalling 300 in a 260 client width give Delta 40. Controls right of the
  // list, the list, the minimum width and the form each grow or move by 40.
  const int Delta = Columns - sgPol->ClientWidth();
  if (Delta <= 0) return;
  const int ListRight = sgPol->Left() + sgPol->Width();
  for (int I = 0; I < GroupBox1->ControlCount(); ++I) {
    TControl* C = GroupBox1->Controls(I);
    if (C->Left() < ListRight) continue;
    // The dialog's widening moves what is anchored right; the rest moves here.
    const TAnchors A = C->Anchors();
    // Controls not anchored right are moved here. Left-and-right anchored ones move and shrink by
    // Delta because the form's widening stretches them back. Right-only anchored ones follow the
    // form's edge on their own.
    if (!A.Contains(akRight)) C->SetLeft(C->Left() + Delta);
    else if (A.Contains(akLeft)) C->SetBounds(C->Left() + Delta, C->Top(), C->Width() - Delta, C->Height());
  }
  sgPol->SetWidth(sgPol->Width() + Delta);
  Constraints()->SetMinWidth(Constraints()->MinWidth() + Delta);
  SetWidth(Width() + Delta);
}

// Selection sort on captions, case-insensitive. The minimum row is moved up by shifting the rows
// between, not by swapping, so equal captions keep their order. For example, B, a, C becomes a, B,
// C, each name staying with its caption.
void TvDBFilterForm::SortFieldRows() {
  const int N = sgPol->RowCount();
  for (int I = 0; I < N; ++I) {
    int Min = I;
    for (int J = I + 1; J < N; ++J)
      if (AnsiCompareText(sgPol->Cells(0, J), sgPol->Cells(0, Min)) < 0) Min = J;
    if (Min == I) continue;
    const String C = sgPol->Cells(0, Min), F = sgPol->Cells(1, Min);
    for (int J = Min; J > I; --J) {
      sgPol->SetCells(0, J, sgPol->Cells(0, J - 1));
      sgPol->SetCells(1, J, sgPol->Cells(1, J - 1));
    }
    sgPol->SetCells(0, I, C);
    sgPol->SetCells(1, I, F);
  }
  sgPol->SetRow(0);
}

void TvDBFilterForm::FillSignList(int Kind) {
  // Number and boolean kinds share the numeric lists; a boolean shows only their first two rows.
  TListBox* Signs = Kind == skText ? lbSignText : lbSignNum;
  TListBox* Ops = Kind == skText ? lbOperText : lbOperNum;
  int Count = Signs->Items()->Count();
  if (Kind == skBoolean) Count = 2;
  const bool Ads = IsAdsDataSet(DataSet());
  sgSign->SetRowCount(std::max(Count, 1));
  for (int R = 0; R < Count; ++R) {
    sgSign->SetCells(0, R, Signs->Items()->Strings(R));
    // An operator row missing from the list gives an empty operator.
    String Op = R < Ops->Items()->Count() ? Ops->Items()->Strings(R) : String();
    // On ADS datasets the first two text signs use the "$" operator, which BuildPickedCondition
    // writes in reversed form.
    if (Kind == skText && Ads && R <= 1) Op = QStringLiteral("$");
    sgSign->SetCells(1, R, Op);
  }
  sgSign->SetRow(0);
}

void TvDBFilterForm::sgPolClick(TObject*) {
  TDataSet* DS = DataSet();
  const int Row = sgPol->Row();
  SelFld = DS && Row >= 0 && Row < sgPol->RowCount() ? DS->FindField(sgPol->Cells(1, Row)) : nullptr;
  const int Kind = FieldKind(SelFld);
  // The sign list is rebuilt only when the kind changes, so the chosen sign survives a move
  // between fields of one kind; a rebuild resets it to row 0.
  if (Kind != SelFldType) {
    FillSignList(Kind);
    SelFldType = Kind;
  }
  UpdateValueControls();
}

void TvDBFilterForm::sgSignClick(TObject*) { UpdateValueControls(); }

void TvDBFilterForm::UpdateValueControls() {
  const bool Num = SelFld && dynamic_cast<TNumericField*>(SelFld);
  const bool Dt = SelFld && IsDateTimeField(SelFld);
  const bool Bool = SelFld && SelFld->DataType() == ftBoolean;
  // Row 6 is the two-value sign, the one BuildPickedCondition turns into BuildBetweenCondition;
  // only it shows the second number or date box.
  const bool Between = sgSign->Row() == 6;
  eValNum1->SetVisible(Num);
  eValDate1->SetVisible(Dt);
  rbValTrue->SetVisible(Bool);
  rbValFalse->SetVisible(Bool);
  eValNum2->SetVisible(Num && Between);
  eValDate2->SetVisible(Dt && Between);
  const bool Text = !Num && !Dt && !Bool;
  eValue->SetVisible(Text);
  lblClearHist->SetVisible(Text);
  // The period menu is offered only when both date boxes show.
  ToolBarPeriod->SetVisible(eValDate2->Visible());
  const bool Two = eValNum2->Visible() || eValDate2->Visible();
  lValue1->SetVisible(Two);
  lValue2->SetVisible(Two);
  lValue->SetVisible(!Two);
}

// Any edit invalidates the last test, so Test is enabled again and its result cleared.
void TvDBFilterForm::eResChange(TObject*) {
  btTest->SetEnabled(true);
  lTest->SetCaption(String());
}

void TvDBFilterForm::eValueChange(TObject*) {
  const bool HasText = !eValue->Text().isEmpty();
  // Enter adds the condition while a value is typed, otherwise it confirms.
  btAdd->SetDefault(HasText);
  btOk->SetDefault(!HasText);
}

void TvDBFilterForm::btClearClick(TObject*) { eRes->Clear(); }

void TvDBFilterForm::lblClearHistAnchorClick(TObject*, const String&) { eValue->Items()->Clear(); }

void TvDBFilterForm::sgPolDragOver(TObject*, TObject*, int, int, TDragState, bool& Accept) { Accept = true; }

// Replaces the memo's selection, or inserts at the caret when nothing is selected.
void TvDBFilterForm::InsertAtCaret(const String& Text) { eRes->SetSelText(Text); }

void TvDBFilterForm::sgPolDblClick(TObject*) {
  const int Row = sgPol->Row();
  // The blank row of an empty list inserts nothing.
  if (Row >= 0 && Row < sgPol->RowCount() && !sgPol->Cells(1, Row).isEmpty())
    InsertAtCaret(FilterFieldName(sgPol->Cells(1, Row)));
}

void TvDBFilterForm::sgSignDblClick(TObject*) {
  const int Row = sgSign->Row();
  if (Row >= 0 && Row < sgSign->RowCount()) InsertAtCaret(sgSign->Cells(1, Row));
}

String TvDBFilterForm::OfferText(int EventID, const String& Text) {
  // Without a global handler the text passes unchanged; otherwise the handler may replace it
  // through the Variant.
  if (!VelmCompConfig().Global_OnVelmCompGeneralEvent) return Text;
  Variant V(Text);
  VelmCompConfig().DoVelmCompGeneralEvent(this, EventID, SelFld, nullptr, V);
  return V.AsString();
}

// A text field with sign 0 and value ab gives W+ab+W with the dataset's LIKE operator; sign 1
// gives ab+W. Each value goes to the general event as typed. When the field is quoted, apostrophes
// are doubled afterwards, so O'Hara becomes O''Hara.
String TvDBFilterForm::BuildPickedCondition() {
  if (!SelFld) return String();
  TDataSet* DS = DataSet();
  const bool Quoted = IsQuotedField(SelFld);
  const String Q = Quoted ? QStringLiteral("'") : String();
  const String W = String(GetWildCardChar(DS, false));
  const String L = GetLikeOperator(DS, false);
  const String N = FilterFieldName(SelFld->FieldName());
  const int Sign = sgSign->Row();
  // A value offered to the general event as the user typed it, then made one literal.
  auto Literal = [&](const String& Typed) {
    String V = OfferText(VCGE_FilterValueText, Typed);
    if (Quoted) V.replace(QLatin1Char('\''), QStringLiteral("''"));
    return V;
  };
  String C, V;
  const bool Num = dynamic_cast<TNumericField*>(SelFld) != nullptr;
  const bool Dt = IsDateTimeField(SelFld);
  if (Num || Dt) {
    auto Text = [&](int I) {
      // Dates are floored so the condition compares whole days.
      return Num ? FloatToFilterText((I == 1 ? eValNum1 : eValNum2)->Value())
                 : DateToFilterText(std::floor((I == 1 ? eValDate1 : eValDate2)->Date()));
    };
    if (Sign == 6) {
      const String A = Literal(Text(1)), B = Literal(Text(2));
      C = BuildBetweenCondition(N, A, B, Q);
    } else {
      V = Literal(Text(1));
    }
  } else if (SelFld->DataType() == ftBoolean) {
    // BooleanString index 1 is written for the true button, index 0 for false.
    V = Literal(VelmCompConfig().vDBFilterCfg.BooleanString[rbValTrue->Checked() ? 1 : 0]);
  } else if (SelFldType == skText && Sign <= 1 && IsAdsDataSet(DS)) {
    // On ADS, text signs 0 and 1 build "(value $ name)" directly and skip the generic path below.
    C = u'(' + Q + Literal(eValue->Text()) + Q + QStringLiteral(" $ ") + N + u')';
  }
  if (C.isEmpty()) {
    // Falls back to "=" when no sign row is selected.
    String Op = Sign >= 0 && Sign < sgSign->RowCount() ? sgSign->Cells(1, Sign) : QStringLiteral("=");
    String Name = N;
    // Only text values get wildcards; number, date and boolean values were already set above.
    if (V.isEmpty() && !(SelFld->DataType() == ftBoolean) && !Num && !Dt) {
      String T = eValue->Text();
      if (SelFldType == skText && Sign == 0) T = W + T + W;
      else if (SelFldType == skText && Sign == 1) T = T + W;
      V = Literal(T);
    }
    // Text signs 0 and 1 always use the dataset's LIKE operator, whatever their operator column
    // holds.
    if (SelFldType == skText && Sign <= 1) Op = L;
    // For a memo field in a client dataset, signs 2 and 3 become LIKE, with NOT placed before the
    // name for sign 3.
    if (IsMemoField(SelFld) && IsClientDataSet(DS) && SelFldType == skText && (Sign == 2 || Sign == 3)) {
      if (Sign == 3) Name = QStringLiteral(" NOT ") + N;
      Op = QStringLiteral("LIKE");
    }
    C = BuildCondition(Name, Op, V, Q);
  }
  // The finished condition is offered to the general event as well.
  return OfferText(VCGE_FilterCondition, C);
}

void TvDBFilterForm::btAddClick(TObject* Sender) {
  const String Typed = eValue->Text().trimmed();
  // The history records the trimmed text, and only when the text box is the visible value control.
  if (eValue->Visible() && !Typed.isEmpty()) AddToDlgHistory(eValue, Typed);
  // The Add-and-Ok button replaces the whole filter instead of extending it.
  if (Sender == btAddOk) eRes->Clear();
  const String C = BuildPickedCondition();
  if (C.isEmpty()) return;
  // The AND/OR joint is inserted only when the memo already holds text; radio item 1 means OR,
  // anything else AND.
  if (!eRes->Text().trimmed().isEmpty())
    InsertAtCaret(rgAndOr->ItemIndex() == 1 ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
  InsertAtCaret(C);
  eValue->SetText(String());
  if (sgPol->CanFocus()) sgPol->SetFocus();
  if (Sender == btAddOk) btOkClick(btOk);
}

bool TvDBFilterForm::ApplyFilter() {
  TDataSet* DS = DataSet();
  if (!DS) return false;
  String F = eRes->Text();
  // Stripping double quotes is applied to the text given to the dataset, not to the memo.
  if (cbDelQuotes->Checked()) F.remove(QLatin1Char('"'));
  // A typed value is compared whole: "= '50*'" is no prefix match here.
  TFilterOptions Options{foNoPartialCompare};
  if (!chCase->Checked()) Options += foCaseInsensitive;
  if (!ApplyDataSetFilter(DS, F, Options, true)) return false;
  // An empty or blank text also clears the dataset's Filter property.
  if (F.trimmed().isEmpty()) DS->SetFilter(String());
  return true;
}

void TvDBFilterForm::btOkClick(TObject*) {
  // The dialog stays open when the dataset rejects the text.
  if (!ApplyFilter()) return;
  if (chShowRecCount->Checked()) {
    RecCount = CountRecords(DataSet());
    DlgInfo(QStringLiteral("Selected %1 records.").arg(RecCount));
  }
  // Only a TvDBGrid is told of the change.
  if (auto* G = dynamic_cast<TvDBGrid*>(GDS)) G->FilterChangedNotification();
  SetModalResult(mrOk);
}

void TvDBFilterForm::btTestClick(TObject*) {
  TDataSet* DS = DataSet();
  if (!DS) return;
  // The dataset's options, text, Filtered flag and position are saved so the test leaves no trace.
  const TFilterOptions OldOptions = DS->FilterOptions();
  const String OldText = DS->Filter();
  const bool OldFiltered = DS->Filtered();
  TBookmark B = DS->GetBookmark();
  if (ApplyFilter()) {
    lTest->SetCaption(QStringLiteral("All OK.") + u' ' + QStringLiteral("Selected %1 records.").arg(DS->RecordCount()));
    // Test stays disabled until the memo changes.
    btTest->SetEnabled(false);
  } else {
    lTest->SetCaption(String());
  }
  // Controls are disabled around the restore so attached grids do not repaint in between.
  DS->DisableControls();
  RestoreDataSetFilter(DS, OldText, OldFiltered, OldOptions);
  // Returns to the saved record only if it still exists; the bookmark is freed in either case.
  if (B && DS->BookmarkValid(B)) DS->GotoBookmark(B);
  DS->FreeBookmark(B);
  DS->EnableControls();
}

void TvDBFilterForm::btLoadClick(TObject*) {
  if (!OpenDlg->Execute()) return;
  try {
    // A read error is reported instead of propagated.
    eRes->Lines()->LoadFromFile(OpenDlg->FileName());
  } catch (const Exception& E) {
    ShowExceptionMsg(QStringLiteral("Cannot read the file \"%1\".").arg(OpenDlg->FileName()), E);
  }
}

void TvDBFilterForm::btSaveClick(TObject*) {
  if (!SaveDlg->Execute()) return;
  try {
    // Written as UTF-8.
    eRes->Lines()->SaveToFile(SaveDlg->FileName(), TEncoding::UTF8());
  } catch (const Exception& E) {
    ShowExceptionMsg(QStringLiteral("Cannot write the file \"%1\".").arg(SaveDlg->FileName()), E);
  }
}

void TvDBFilterForm::mnPeriodClick(TObject* Sender) {
  auto* It = dynamic_cast<TMenuItem*>(Sender);
  if (!It) return;
  TDateTime D1 = 0, D2 = 0;
  // The item's Name prefix and Tag select the period; an unknown prefix leaves both date boxes
  // unchanged.
  if (!PeriodDates(It->Name(), It->Tag(), Today(), D1, D2)) return;
  eValDate1->SetDate(D1);
  eValDate2->SetDate(D2);
}

void TvDBFilterForm::FormClose(TObject* Sender, TCloseAction& Action) {
  vDlgPropSave->SaveProperties();
  if (TPropSaveFile* PS = vDlgPropSave->PropSaveFile()) {
    const String Key = ComponentKey(GDS);
    const int Row = sgPol->Row();
    // The field name is not stored when storing grid fields is blocked; the operator row is always
    // written.
    if (!VelmCompConfig().vDBToolCfg.vDlg_BlockStoringGridFields && Row >= 0 && Row < sgPol->RowCount())
      PS->WriteString(Key, QStringLiteral("SelectedField"), sgPol->Cells(1, Row));
    PS->WriteInteger(Key, QStringLiteral("SelectedOperator"), sgSign->Row());
  }
  inherited::FormClose(Sender, Action);
}

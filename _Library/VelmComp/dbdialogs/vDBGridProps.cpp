/*
 * Edits a grid's display properties, and each control change is applied to the grid at once rather
 * than on closing. ShowGridPropsDialog sets the form's grid and hides the options that the caller
 * or the configuration disallows; FormShow then loads every control from the grid. The file-level
 * flag PropsInitialising is raised while controls are filled, and the change and check handlers
 * return early while it is set, so filling the controls never writes back to the grid. After most
 * changes LoadWidthModes runs to enable the colour boxes that follow their check boxes and to show
 * the width mode.
 */
#include "vDBGridProps.h"

#include "VelmCompGlobalCfg.h"
#include "vDBFields.h"
#include "vDBGridCellParamsDlg.h"
#include "vDBGrid.h"
#include "vDBGridOptions.h"
#include "vdlg.h"

#include "TVDBGRIDPROPSFORM_dfm.inc"

TvDBGridPropsForm* vDBGridPropsForm = nullptr;

namespace {

// True while the entry and the loading routines fill the controls: the change
// handlers do nothing then.
bool PropsInitialising = false;

// The line colour shown for a grid without its own data-row line colour.
constexpr TColor kDefaultLineColor = TColor(0xF0F0F0);

// A check box switching a colour between clNone (off) and Proposed (on): the
// colour box follows the check box.
TColor CheckedColor(TCheckBox* Check, TColorBox* Box, TColor Proposed) {
  // Off always stores clNone; on keeps a colour already chosen and sets Proposed only in place of
  // clNone.
  if (!Check->Checked()) Box->SetSelected(clNone);
  else if (Box->Selected() == clNone) Box->SetSelected(Proposed);
  return Box->Selected();
}

// Runs Change with the initialising flag set, restoring it after.
template <class F> void Loading(F&& Change) {
  // The earlier value is restored rather than cleared, so a call made while the flag is already
  // up, as LoadAll during FormShow, leaves it up.
  const bool Was = PropsInitialising;
  PropsInitialising = true;
  Change();
  PropsInitialising = Was;
}

}  // namespace

void ShowGridPropsDialog(TvDBGrid* Grid, bool ShowColumns, bool AllowCellConditions, bool AllowFilters,
                         bool AllowStyles) {
  if (!Grid) return;
  // Raised before RunDBDlgForm, so handlers fired while the lambda sets visibility do nothing.
  // FormShow lowers it after loading, and it is lowered here again when the run returns or throws.
  PropsInitialising = true;
  try {
    RunDBDlgForm<TvDBGridPropsForm>(vDBGridPropsForm, [&](TvDBGridPropsForm* F) {
      F->Gr = Grid;
      const TvDBGridPropsCfg& Cfg = VelmCompConfig().vDBGridPropsCfg;
      F->gbColumns->SetVisible(ShowColumns);
      // Each option is shown only when the caller allows it and the configuration does not hide
      // it; the filter panel check depends on the caller alone.
      F->chColorRec->SetVisible(AllowCellConditions && !Cfg.HideCellParams);
      F->btColorRec->SetVisible(AllowCellConditions && !Cfg.HideCellParams);
      F->chTitleFilterBtn->SetVisible(AllowFilters && !Cfg.HideTitleFilterBtn);
      F->chTitleFilterBar->SetVisible(AllowFilters && !Cfg.HideTitleFilterText);
      F->chFilterPanel->SetVisible(AllowFilters);
      const bool Groups = TVelmCompConfig::GetConfig_OnOffAuto(Cfg.HideTitleGroups, Grid->FieldsGroups()->Count() > 0);
      F->chGroupFields->SetVisible(Groups);
      // The group settings dialog is not part of the library yet.
      F->btGroupSettings->SetVisible(false);
      TOptionsEditors* E = Grid->OptionsEx2()->Editors();
      const bool Rows = E->Memo() == obtContent || E->Graphic() == obtContent;
      F->eRowLines->SetVisible(Rows);
      F->lRowLines->SetVisible(Rows);
      F->cbStyle->SetVisible(AllowStyles && !Cfg.HideGridStyles);
      F->lStyle->SetVisible(AllowStyles && !Cfg.HideGridStyles);
    });
  } catch (...) {
    PropsInitialising = false;
    throw;
  }
  PropsInitialising = false;
}

TvDBGridPropsForm::TvDBGridPropsForm(TComponent* AOwner) : TvDBDlgBaseForm(AOwner, false) { InitComponents(); }

void TvDBGridPropsForm::FormShow(TObject* Sender) {
  inherited::FormShow(Sender);
  LoadAll();
  // Lowers the flag raised in ShowGridPropsDialog, so control changes reach the grid only from
  // here on.
  PropsInitialising = false;
}

void TvDBGridPropsForm::LoadAll() {
  Loading([this] {
    GetGridLookStyleNames(cbStyle->Items());
    // The combo index is the grid's TGridLookStyles value, and cbStyleChange casts it back, so the
    // names must come in enum order.
    cbStyle->SetItemIndex(int(Gr->GridLookStyle()));
    chRowLines->SetChecked(Gr->Options().Contains(dgRowLines));
    TOptionsEx2* O = Gr->OptionsEx2();
    chRowLineDot->SetChecked(O->Appearance()->DataRowLineStyle() == psDot);
    chColorRec->SetChecked(O->CellCondition()->Active());
    eRowLines->SetAsInteger(Gr->RowLines());
    eTitleLines->SetAsInteger(Gr->TitleLines());
    eFixedCols->SetAsInteger(O->FixedCell()->FixedCols());
    chGroupFields->SetChecked(O->Groups()->Active());
    chShowMemoContent->SetChecked(O->Editors()->Memo() == obtContent);
  });
  // LoadColors is also called by cbStyleChange, because a look style changes the grid's colours.
  LoadColors();
  LoadWidthModes();
}

void TvDBGridPropsForm::LoadColors() {
  Loading([this] {
    TOptionsEx2* O = Gr->OptionsEx2();
    const TColor Line = O->Appearance()->DataRowLineColor();
    // A grid without its own line colour shows kDefaultLineColor.
    cbColorDataLine->SetSelected(Line == clNone ? kDefaultLineColor : Line);
    chColorActiveRow->SetChecked(Gr->ColorActiveRow() != clNone);
    cbColorActiveRow->SetSelected(Gr->ColorActiveRow());
    chActiveRowGradient->SetChecked(O->Appearance()->ActiveRowGradient());
    chColoredOdd->SetChecked(O->Appearance()->DrawColoredRow());
    cbColorOdd->SetSelected(Gr->ColorOddRow());
    chFontFiltered->SetChecked(Gr->FontColorFiltered() != clNone);
    cbColorFiltered->SetSelected(Gr->FontColorFiltered());
    chGradient->SetChecked(Gr->DrawingStyle() == gdsGradient);
    pGradFrom->SetColor(Gr->GradientStartColor());
    pGradTo->SetColor(Gr->GradientEndColor());
    chTitleFilterBtn->SetChecked(O->Filters()->FunnelBtn());
    chTitleFilterBar->SetChecked(O->Filters()->TextBar());
    chFilterPanel->SetChecked(O->Filters()->FilterPanel());
    cbColorFixedCol->SetSelected(O->FixedCell()->FixedColColor());
    cbBkColor->SetSelected(Gr->Color());
  });
}

void TvDBGridPropsForm::LoadWidthModes() {
  Loading([this] {
    cbColorActiveRow->SetEnabled(chColorActiveRow->Checked());
    chActiveRowGradient->SetEnabled(chColorActiveRow->Checked());
    cbColorOdd->SetEnabled(chColoredOdd->Checked());
    // Both width checks come from the one mode, so at most one of them is checked.
    cbAutoWidth->SetChecked(Gr->ColumnWidth() == cwAutoWidth);
    cbSameWidth->SetChecked(Gr->ColumnWidth() == cwSameWidth);
  });
}

void TvDBGridPropsForm::FormResize(TObject*) {
  // Centres the label between pGradFrom's right edge and pGradTo's left edge: edges 100 and 160
  // with a 40-wide label give a left of 110.
  lGradFromTo->SetLeft((pGradFrom->Left() + pGradFrom->Width() + pGradTo->Left() - lGradFromTo->Width()) / 2);
}

void TvDBGridPropsForm::btCloseClick(TObject*) { Close(); }

void TvDBGridPropsForm::chRowLinesClick(TObject*) {
  if (PropsInitialising) return;
  TDBGridOptions O = Gr->Options();
  if (chRowLines->Checked()) O += dgRowLines;
  else O -= dgRowLines;
  Gr->SetOptions(O);
  Gr->Invalidate();
}

void TvDBGridPropsForm::RowLineChange(TObject*) {
  if (PropsInitialising) return;
  TOptionsAppearance* A = Gr->OptionsEx2()->Appearance();
  A->SetDataRowLineStyle(chRowLineDot->Checked() ? psDot : psSolid);
  // A solid line with the default colour stores clNone, so the grid keeps no line colour of its
  // own; a dotted line or any other colour stores the selected colour.
  if (A->DataRowLineStyle() == psSolid && cbColorDataLine->Selected() == kDefaultLineColor)
    A->SetDataRowLineColor(clNone);
  else
    A->SetDataRowLineColor(cbColorDataLine->Selected());
  LoadWidthModes();
}

void TvDBGridPropsForm::ColoredOddChange(TObject*) {
  if (PropsInitialising) return;
  Gr->OptionsEx2()->Appearance()->SetDrawColoredRow(chColoredOdd->Checked());
  // The odd-row colour is stored even when odd rows are not coloured.
  Gr->SetColorOddRow(cbColorOdd->Selected());
  LoadWidthModes();
}

void TvDBGridPropsForm::ActiveRowChange(TObject*) {
  if (PropsInitialising) return;
  // Run inside Loading, so change events set off by CheckedColor's SetSelected return early.
  Loading([this] { Gr->SetColorActiveRow(CheckedColor(chColorActiveRow, cbColorActiveRow, clInfoBk)); });
  LoadWidthModes();
}

void TvDBGridPropsForm::FilteredChange(TObject*) {
  if (PropsInitialising) return;
  // Switching the filtered font colour on with no colour chosen proposes clNavy.
  Loading([this] { Gr->SetFontColorFiltered(CheckedColor(chFontFiltered, cbColorFiltered, clNavy)); });
  LoadWidthModes();
}

void TvDBGridPropsForm::OptionCheckClick(TObject* Sender) {
  if (PropsInitialising) return;
  TOptionsEx2* O = Gr->OptionsEx2();
  // One handler for several check boxes, told apart by Sender; any other sender changes nothing
  // but still reloads the width modes.
  if (Sender == chActiveRowGradient) O->Appearance()->SetActiveRowGradient(chActiveRowGradient->Checked());
  else if (Sender == chColorRec) O->CellCondition()->SetActive(chColorRec->Checked());
  else if (Sender == chTitleFilterBtn) O->Filters()->SetFunnelBtn(chTitleFilterBtn->Checked());
  else if (Sender == chTitleFilterBar) O->Filters()->SetTextBar(chTitleFilterBar->Checked());
  else if (Sender == chFilterPanel) O->Filters()->SetFilterPanel(chFilterPanel->Checked());
  else if (Sender == chGroupFields) O->Groups()->SetActive(chGroupFields->Checked());
  LoadWidthModes();
}

void TvDBGridPropsForm::chGradientClick(TObject*) {
  if (PropsInitialising) return;
  // Unchecking picks gdsThemed, not whatever style the grid had before.
  Gr->SetDrawingStyle(chGradient->Checked() ? gdsGradient : gdsThemed);
}

void TvDBGridPropsForm::cbStyleChange(TObject*) {
  if (PropsInitialising || cbStyle->ItemIndex() < 0) return;
  // A look style is applied together with the gradient drawing style, and the colours it sets are
  // loaded back into the controls.
  Gr->SetDrawingStyle(gdsGradient);
  Gr->SetGridLookStyle(TGridLookStyles(cbStyle->ItemIndex()));
  LoadColors();
  LoadWidthModes();
}

void TvDBGridPropsForm::cbBkColorChange(TObject*) {
  if (PropsInitialising) return;
  const TColor C = cbBkColor->Selected();
  // No colour is stored as clWindow.
  Gr->SetColor(C == clNone ? clWindow : C);
}

void TvDBGridPropsForm::NumberChange(TObject* Sender) {
  if (PropsInitialising) return;
  if (Sender == eTitleLines) Gr->SetTitleLines(std::clamp(eTitleLines->AsInteger(), 1, 5));
  else if (Sender == eRowLines) Gr->SetRowLines(std::clamp(eRowLines->AsInteger(), 1, 10));
  else if (Sender == eFixedCols) Gr->OptionsEx2()->FixedCell()->SetFixedCols(std::clamp(eFixedCols->AsInteger(), 0, 10));
}

void TvDBGridPropsForm::cbColorFixedColChange(TObject*) {
  if (PropsInitialising) return;
  Gr->OptionsEx2()->FixedCell()->SetFixedColColor(cbColorFixedCol->Selected());
}

void TvDBGridPropsForm::chShowMemoContentClick(TObject*) {
  if (PropsInitialising) return;
  // Unchecked stores obtGlyph.
  Gr->OptionsEx2()->Editors()->SetMemo(chShowMemoContent->Checked() ? obtContent : obtGlyph);
}

void TvDBGridPropsForm::WidthModeClick(TObject* Sender) {
  if (PropsInitialising) return;
  // Unchecking either box sets cwNone. Checking one replaces the other mode, and LoadWidthModes
  // then unchecks the other box.
  if (Sender == cbAutoWidth) Gr->SetColumnWidth(cbAutoWidth->Checked() ? cwAutoWidth : cwNone);
  else Gr->SetColumnWidth(cbSameWidth->Checked() ? cwSameWidth : cwNone);
  LoadWidthModes();
}

void TvDBGridPropsForm::btWidthDataClick(TObject*) {
  // The mode is set and reset at once, so the stored mode ends as cwNone and both width checks end
  // unchecked.
  Gr->SetColumnWidth(cwDataLabelWidth);
  Gr->SetColumnWidth(cwNone);
  LoadWidthModes();
}

void TvDBGridPropsForm::btWidthDefClick(TObject*) {
  // Same set-then-reset as btWidthDataClick, with the default width.
  Gr->SetColumnWidth(cwDefaultWidth);
  Gr->SetColumnWidth(cwNone);
  LoadWidthModes();
}

void TvDBGridPropsForm::btFontTitleClick(TObject*) {
  FontDialog1->Font()->Assign(Gr->TitleFont());
  // The title font changes only when the font dialog is confirmed.
  if (FontDialog1->Execute()) Gr->SetTitleFont(FontDialog1->Font());
}

void TvDBGridPropsForm::btFontClick(TObject*) {
  FontDialog1->Font()->Assign(Gr->Font());
  if (!FontDialog1->Execute()) return;
  Gr->SetFont(FontDialog1->Font());
  // The chosen font is also copied into every column's font.
  for (int I = 0; I < Gr->Columns()->Count(); ++I) Gr->Columns()->Items(I)->Font()->Assign(FontDialog1->Font());
}

// Shared by both gradient panels: the panel shows the chosen colour, pGradFrom sets the start
// colour, and any other panel the end colour.
void TvDBGridPropsForm::GradPanelClick(TObject* Sender) {
  auto* P = dynamic_cast<TPanel*>(Sender);
  if (!P) return;
  ColorDialog1->SetColor(P->Color());
  if (!ColorDialog1->Execute()) return;
  P->SetColor(ColorDialog1->Color());
  if (P == pGradFrom) Gr->SetGradientStartColor(ColorDialog1->Color());
  else Gr->SetGradientEndColor(ColorDialog1->Color());
}

void TvDBGridPropsForm::btColumnClick(TObject*) { ShowFieldsDialog(static_cast<TCustomDBGrid*>(Gr), 0); }

void TvDBGridPropsForm::btColorRecAnchorClick(TObject*, const String&) {
  // The check box is reloaded afterwards, because applying rules in that dialog switches cell
  // conditions on.
  ShowCellParamsDialog(Gr);
  Loading([this] { chColorRec->SetChecked(Gr->OptionsEx2()->CellCondition()->Active()); });
}

void TvDBGridPropsForm::btGroupSettingsAnchorClick(TObject*, const String&) {
  // Only reloads the groups check box; no settings dialog is opened here.
  Loading([this] { chGroupFields->SetChecked(Gr->OptionsEx2()->Groups()->Active()); });
}

void TvDBGridPropsForm::btDefaultAnchorClick(TObject*, const String&) {
  // Resetting needs a Yes, and the dialog then closes with mrOk.
  if (DlgYesNo(QStringLiteral("Reset to default properties?")) != mrYes) return;
  ResetGridToDefault(Gr);
  SetModalResult(mrOk);
}

/*
 * Two modal dialogs show a single field of the grid: a memo dialog for plain text or RTF, and a
 * picture dialog. ShowMemo and ShowGraphic first let the general event refuse, select the field,
 * and create the form owned by the grid. PlaceViewer then names, places and captions the form. The
 * opener sets IsEdit, IsRichEdit and Text before ShowModal because FormShow reads them, and a
 * unique_ptr frees the form on every exit. Memo text is copied in on show and read back only after
 * Ok.
 */
#include "vDBGridViewers.h"

#include "PropSaveFile.h"
#include "vDBGrid.h"

#include <memory>

#include "TVDBGRIDMEMOFORM_dfm.inc"
#include "TVDBGRIDGRAPHICFORM_dfm.inc"

// ---- memo viewer ----------------------------------------------------------------------------

TvDBGridMemoForm::TvDBGridMemoForm(TComponent* AOwner) : TvDlgBaseForm(AOwner, false) { InitComponents(); }

void TvDBGridMemoForm::FormShow(TObject* Sender) {
  inherited::FormShow(Sender);
  // Only one editor is shown. The options and window menus belong to the plain memo and are hidden
  // for rich text.
  vRichEdit->SetVisible(IsRichEdit);
  Memo->SetVisible(!IsRichEdit);
  mnOptions->SetVisible(Memo->Visible());
  mnWindows->SetVisible(Memo->Visible());
  Realign();
  if (IsRichEdit) {
    vRichEdit->SetRTFText(Text);
    // The caret is placed at the end of the loaded text.
    vRichEdit->SetSelStart(Text.length());
  } else {
    Memo->Lines()->SetText(Text);
    Memo->SetSelStart(Text.length());
  }
  // Called after loading so that the read-only state and the Enter, Tab and wrap options match the
  // menu.
  ApplyOptions(nullptr);
}

void TvDBGridMemoForm::ApplyOptions(TObject*) {
  btOk->SetEnabled(IsEdit);
  Memo->SetReadOnly(!IsEdit);
  vRichEdit->SetReadOnly(!IsEdit);
  Memo->SetWantReturns(mnEnter->Checked());
  Memo->SetWantTabs(mnTab->Checked());
  Memo->SetWordWrap(mnWrap->Checked());
  // With wrapping, only a vertical scroll bar is needed.
  Memo->SetScrollBars(mnWrap->Checked() ? ssVertical : ssBoth);
}

void TvDBGridMemoForm::mnFontClick(TObject*) {
  FontDlg->SetFont(Memo->Font());
  // A new font affects only the plain memo; it is saved with the dialog under Key + ".Memo".
  if (FontDlg->Execute()) Memo->Font()->Assign(FontDlg->Font());
}

void TvDBGridMemoForm::btOkClick(TObject*) {
  // Text is taken from whichever editor is shown, as RTF for rich text.
  Text = IsRichEdit ? vRichEdit->GetRTFText() : Memo->Text();
  SetModalResult(mrOk);
}

void TvDBGridMemoForm::DlgPropSaveReadProperties(TPropSaveFile* PSFile, const String& Key) {
  PSFile->ReadFont(Key + QStringLiteral(".Memo"), Memo->Font(), 1.0);
}

void TvDBGridMemoForm::DlgPropSaveSaveProperties(TPropSaveFile* PSFile, const String& Key) {
  PSFile->WriteFont(Key + QStringLiteral(".Memo"), Memo->Font(), 1.0);
}

void TvDBGridMemoForm::FormKeyPress(TObject*, QChar& Key) {
  // Esc (27) closes without mrOk, so ShowMemo does not write the field.
  if (Key == QChar(27)) Close();
}

// ---- picture viewer -------------------------------------------------------------------------

TvDBGridGraphicForm::TvDBGridGraphicForm(TComponent* AOwner) : TvDlgBaseForm(AOwner, false) { InitComponents(); }

void TvDBGridGraphicForm::FormShow(TObject* Sender) {
  inherited::FormShow(Sender);
  UpdateButtons();
}

void TvDBGridGraphicForm::UpdateButtons() {
  btOk->SetEnabled(IsEdit);
  tbLoad->SetEnabled(IsEdit);
  tbPaste->SetEnabled(IsEdit);
  tbClear->SetEnabled(IsEdit);
  DBImg->SetReadOnly(!IsEdit);
}

void TvDBGridGraphicForm::tbLoadClick(TObject*) {
  DBImg->LoadFromFile(String());
  UpdateButtons();
}

void TvDBGridGraphicForm::tbSaveClick(TObject*) { DBImg->SaveAsFile(String()); }

void TvDBGridGraphicForm::tbCopyClick(TObject*) { DBImg->CopyImageToClipboard(); }

void TvDBGridGraphicForm::tbPasteClick(TObject*) {
  DBImg->PasteImageFromClipboard();
  UpdateButtons();
}

void TvDBGridGraphicForm::tbClearClick(TObject*) {
  // Clear cuts the picture, so it goes to the clipboard rather than being lost.
  DBImg->CutImageToClipboard();
  UpdateButtons();
}

void TvDBGridGraphicForm::FormKeyPress(TObject*, QChar& Key) {
  if (Key == QChar(27)) Close();
}

// ---- the grid's entry points ----------------------------------------------------------------

namespace {

// The viewer's name: the grid's parent, the grid and the suffix, so that each
// grid keeps its own viewer state.
String ViewerName(TvDBGrid* Grid, const char* Suffix) {
  // Example: parent "Panel1" and grid "Grid1" give "Panel1_Grid1_MemoForm"; without a parent the
  // name starts with "_".
  const String ParentName = Grid->Parent() ? Grid->Parent()->Name() : String();
  return ParentName + QLatin1Char('_') + Grid->Name() + QLatin1String(Suffix);
}

template <class TViewer> void PlaceViewer(TvDBGrid* Grid, TViewer* F, TField* Field, const char* Suffix) {
  F->SetName(ViewerName(Grid, Suffix));
  // The dialog is placed 10 px up and left of the grid's client origin in screen coordinates, and
  // uses the grid's prop-save file for its kept state.
  F->SetPosition(poDesigned);
  F->SetCaption(Field->DisplayLabel());
  const TPoint P = Grid->ClientOrigin();
  F->SetLeft(P.X - 10);
  F->SetTop(P.Y - 10);
  F->DlgPropSave->SetPropSaveFile(Grid->PropSaveFile());
}

}  // namespace

void TvDBGrid::ShowMemo(TField* Field) {
  // The general event can refuse the dialog for this field.
  if (!Field || !FireGeneralEvent(vdbgrid::geShowMemoDialog, Field)) return;
  SetSelectedField(Field);
  // The deleter calls Free, so the form is released on every exit, including an exception out of
  // ShowModal.
  std::unique_ptr<TvDBGridMemoForm, void (*)(TvDBGridMemoForm*)> F(new TvDBGridMemoForm(this),
                                                                  [](TvDBGridMemoForm* X) { X->Free(); });
  PlaceViewer(this, F.get(), Field, "_MemoForm");
  F->IsEdit = CanEditCurrentCell();
  F->IsRichEdit = IsRichEdit(Field);
  F->Text = Field->AsString();
  if (F->ShowModal() == mrOk) {
    // The field is written only after Ok, and the editor is then refreshed.
    Field->SetAsString(F->Text);
    InvalidateEditor();
  }
}

void TvDBGrid::ShowGraphic(TField* Field) {
  if (!Field || !FireGeneralEvent(vdbgrid::geShowGraphicDialog, Field)) return;
  SetSelectedField(Field);
  std::unique_ptr<TvDBGridGraphicForm, void (*)(TvDBGridGraphicForm*)> F(new TvDBGridGraphicForm(this),
                                                                        [](TvDBGridGraphicForm* X) { X->Free(); });
  PlaceViewer(this, F.get(), Field, "_GraphicForm");
  // The image is bound to the grid's data source and field, so no value is copied back after
  // ShowModal.
  F->DBImg->SetDataSource(DataSource());
  F->DBImg->SetDataField(Field->FieldName());
  F->IsEdit = CanEditCurrentCell();
  F->ShowModal();
}

/*
 * Implements the base dialog form's handlers. The constructor reads the form's components only
 * when Init is true. Creation applies the library's dialog font to the form. Show, activation and
 * close each raise the library's general component event, each with its own event code.
 */
#include "vdlg_baseform.h"

#include "VelmCompGlobalCfg.h"
#include "vdlg.h"

// General component events of the library's dialog forms.
constexpr int vceDialogShown = 1001;
constexpr int vceDialogActivated = 1002;
constexpr int vceDialogClosed = 1009;

#include "TVDLGBASEFORM_dfm.inc"

TvDlgBaseForm::TvDlgBaseForm(TComponent* AOwner, bool Init) : TForm(AOwner) {
  if (Init) InitComponents();
}

void TvDlgBaseForm::FormCreate(TObject*) { ConfigureDlgFont(Font()); }

void TvDlgBaseForm::FormShow(TObject*) { VelmCompConfig().DoVelmCompGeneralEventSimple(this, vceDialogShown); }

void TvDlgBaseForm::FormActivate(TObject*) {
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, vceDialogActivated);
}

void TvDlgBaseForm::FormClose(TObject*, TCloseAction&) {
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, vceDialogClosed);
}

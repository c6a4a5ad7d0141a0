// The base form of the library's small dialogs: a bottom panel with "Ok" and
// "Cancel", the dialog glyphs, a form state saver, the library's dialog font at
// the screen's scale, and the general component event at show, activation and
// close. Defined by resources/forms/TVDLGBASEFORM.dfm; descendant forms inherit
// that file and call these handlers as their inherited ones.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "ImgList.h"
#include "PropSaveMain.h"
#include "StdCtrls.h"
#include "vImprovedComps_Small.h"

class TvDlgBaseForm : public TForm {
  POLY_FORM_COMPONENTS()

public:
  // Init false: a descendant reads the form (its own file extends this one).
  explicit TvDlgBaseForm(TComponent* AOwner, bool Init = true);

  TvImageListEx* ImgDlgEna = nullptr;
  TvImageListEx* ImgZoomEna = nullptr;
  TPanel* pBottom = nullptr;
  TPanel* pBottomRight = nullptr;
  TvButton* btOk = nullptr;
  TvButton* btCancel = nullptr;
  TPropSaveMain* DlgPropSave = nullptr;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
};

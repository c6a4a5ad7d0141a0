// The tip and confirmation dialog. A check box ("Don't show this tip again",
// "No confirmation next time") is kept in the ini store under the caller's
// identifier; once it is set, later calls with that identifier return Ok at
// once. Defined by resources/forms/TVTIPFORM.dfm (inheriting the base dialog).
#pragma once

#include "PropSaveFile.h"
#include "vHTMLLabel.h"
#include "vdlg_baseform.h"

class TvTipForm : public TvDlgBaseForm {
  typedef TvDlgBaseForm inherited;
  POLY_FORM_COMPONENTS()

public:
  explicit TvTipForm(TComponent* AOwner);

  TImage* Image1 = nullptr;
  TvHTMLLabel* lTip = nullptr;
  TBevel* Bevel1 = nullptr;
  TPanel* pQuest = nullptr;
  TCheckBox* cbSuppresNextTime1 = nullptr;
  TCheckBox* cbSuppresNextTime2 = nullptr;
  TPanel* Panel1 = nullptr;
  TvButton* btOk2 = nullptr;
  // The caller's identifier: the name the flag is stored under.
  String FId;

  void DlgPropSaveReadProperties(TPropSaveFile* PSFile, const String& Key);
  void DlgPropSaveSaveProperties(TPropSaveFile* PSFile, const String& Key);
};

// The tip form while ShowTipDlg runs, else nullptr.
extern TvTipForm* vTipForm;

// Asks for a confirmation with Ok and Cancel and "No confirmation next time":
// mrOk (1) or mrCancel (2); 1 without asking once the box was checked and Ok given.
int ShowConfirmDlg(const String& Text, const String& Id, TPropSaveFile* PSFile);
// Shows a tip (AsConfirmation false) with "Don't show this tip again" and Ok,
// or a confirmation; ShowAlways shows it even when the flag is stored. Without
// an ini store the box is disabled and the dialog always shows.
int ShowTipDlg(const String& Text, const String& Id, TPropSaveFile* PSFile, bool ShowAlways, bool AsConfirmation,
               TAnchorClickEvent OnAnchorClick);

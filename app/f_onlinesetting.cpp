#include "f_onlinesetting.h"

#include "u_dlgforms.h"

#include "TONLINESETTING_dfm.inc"

TOnlineSetting* OnlineSetting = nullptr;

TOnlineSetting::TOnlineSetting(TComponent* AOwner) : TForm(AOwner) { InitComponents(); }

TOnlineSetting::~TOnlineSetting() {
  if (OnlineSetting == this) OnlineSetting = nullptr;
}

void TOnlineSetting::Loaded() {
  TForm::Loaded();
  UseMainIniStore(PropSaveMain1);
}

// The settings of the online translator: the address template of the web
// translation page and the mapping of the dictionary's language codes to the
// page's codes.
#pragma once

#include "Forms.h"
#include "PropSaveMain.h"
#include "StdCtrls.h"

class TOnlineSetting : public TForm {
  POLY_FORM_COMPONENTS()

public:
  explicit TOnlineSetting(TComponent* AOwner);
  ~TOnlineSetting() override;

  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  // The address template: %orig%, %dest% and %text% are filled in.
  TEdit* eOnlineTransCfg = nullptr;
  // Name=Value lines: a dictionary language code and the page's code for it.
  TMemo* mOnlineTransCodeMapping = nullptr;
  TButton* btClose = nullptr;
  TPropSaveMain* PropSaveMain1 = nullptr;

  void Loaded() override;
};

extern TOnlineSetting* OnlineSetting;

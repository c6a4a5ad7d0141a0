// The main window of the localizer.
#pragma once

#include "Forms.h"

class TMain : public TForm {
  POLY_FORM_COMPONENTS()

public:
  explicit TMain(TComponent* AOwner);
};

extern TMain* Main;

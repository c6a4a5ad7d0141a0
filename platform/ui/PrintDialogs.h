// The printer setup dialog: chooses the printer, paper and orientation of the
// program's printer (Printer()). It runs through the dialog runner like the
// other common dialogs; a confirmed choice is applied to Printer(), a
// cancelled one leaves it as it was.
#pragma once

#include "Dialogs.h"

class TPrinterSetupDialog : public TCommonDialog {
public:
  explicit TPrinterSetupDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

protected:
  int RunInteractive() override;
};

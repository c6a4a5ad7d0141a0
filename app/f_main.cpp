#include "f_main.h"

#include "TMAIN_dfm.inc"

TMain* Main = nullptr;

TMain::TMain(TComponent* AOwner) : TForm(AOwner) { InitComponents(); }

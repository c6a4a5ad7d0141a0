// DFM Polyglade: localizes the forms of Pascal-style projects.
#include "Forms.h"
#include "dm_data.h"
#include "f_main.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  Application->Initialize();
  Application->SetTitle(QStringLiteral("DFM Polyglade"));
  // Creation order: the shared grid actions (vDBAction) come first once the
  // dataset dialogs library provides them; then the data module, the main
  // window (the main form), and the dialogs it opens.
  Application->CreateForm(DMData);
  Application->CreateForm(Main);
  // The dictionary editor (DicEdit), the translation dialog (Translation) and
  // the online translator settings (OnlineSetting) are created here, in this order.
  Application->Run();
  // The forms go before the Qt application, the last created first.
  Application->DestroyComponents();
  return 0;
}

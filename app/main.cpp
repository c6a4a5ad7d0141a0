// DFM Polyglade: localizes the forms of Pascal-style projects.
#include "Forms.h"
#include "f_main.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  Application->Initialize();
  Application->SetTitle(QStringLiteral("DFM Polyglade"));
  Application->CreateForm(Main);
  Application->Run();
  // The forms go before the Qt application, the last created first.
  Application->DestroyComponents();
  return 0;
}

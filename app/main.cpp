// DFM Polyglade: localizes the forms of Pascal-style projects.
#include "Forms.h"
#include "vDBAction.h"
#include "dm_data.h"
#include "f_dicedit.h"
#include "f_main.h"
#include "f_onlinesetting.h"
#include "SysUtils.h"
#include "f_trans.h"
#include "vDBExport.h"

#include <QApplication>

int main(int argc, char** argv) {
  IgnoreFileSizeSignal();
  QApplication App(argc, argv);
  Application->Initialize();
  Application->SetTitle(QStringLiteral("DFM Polyglade"));
  // The grid actions reach the export and print dialogs through these entries.
  RegisterReportDialogs();
  // Creation order: the shared grid actions first (the grids and toolbars of
  // the forms take their menus and actions as they are read), then the data
  // module, the main window (the main form), and the dialogs it opens.
  Application->CreateForm(vDBAction);
  Application->CreateForm(DMData);
  Application->CreateForm(Main);
  Application->CreateForm(DicEdit);
  Application->CreateForm(Translation);
  Application->CreateForm(OnlineSetting);
  Application->Run();
  // The forms go before the Qt application, the last created first.
  Application->DestroyComponents();
  return 0;
}

// The main window with a project opened (binary form files converted without
// asking), loaded and translated when languages are given, on one page:
//   maindemo PROJECT.dpr [project|translation|final|dictionary|exceptions|usage|tree [ORIG DEST]]
// (a page name followed by "+popup" opens the grid popup too; "dictionary+export"
// clicks the dictionary's Export button; "dictionary+import" clicks its Import
// button and opens the workbook named by POLY_DEMO_IMPORT in the wizard, which
// goes on to the mapping page, or with POLY_DEMO_IMPORT_RUN set runs the import
// of all records and shows its result; "+filter" opens the filter dialog of the
// page's grid, "+edit" types into the grid's second column)
#include "Dialogs.h"
#include "Forms.h"
#include "dm_data.h"
#include "f_main.h"
#include "vDBAction.h"
#include "vDBImport.h"
#include "vDBFilter.h"
#include "../WhenShown.h"

#include <QApplication>
#include <QKeyEvent>

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  Application->Initialize();
  Application->SetTitle(QStringLiteral("DFM Polyglade"));
  Application->CreateForm(vDBAction);
  Application->CreateForm(DMData);
  Application->CreateForm(Main);
  Main->Show();
  Main->FormActivate(Main);
  const QStringList Args = App.arguments();
  if (Args.size() > 1) {
    Main->CanConvert = true;
    Main->OpenProject(Args[1]);
  }
  String Page = Args.value(2, QStringLiteral("project"));
  // "PAGE+popup" opens the grid popup on the page's grid as well.
  const bool Popup = Page.endsWith(QLatin1String("+popup"));
  if (Popup) Page.chop(6);
  const bool Export = Page.endsWith(QLatin1String("+export"));
  if (Export) Page.chop(7);
  const bool Import = Page.endsWith(QLatin1String("+import"));
  if (Import) Page.chop(7);
  const bool Filter = Page.endsWith(QLatin1String("+filter"));
  if (Filter) Page.chop(7);
  const bool Edit = Page.endsWith(QLatin1String("+edit"));
  if (Edit) Page.chop(5);
  if (Args.size() > 4) {
    // As typed by the user: the original language brings its code page along.
    Main->cbLangOrig_nostore->SetText(Args[3]);
    Main->cbLangOrig_nostoreChange(Main->cbLangOrig_nostore);
    Main->cbLangDest_nostore->SetText(Args[4]);
    // A reload of a project with rows is confirmed.
    DialogRunner().Answer(mrOk);
    Main->btLoadTransClick(Main->btLoadTrans);
    DialogRunner().EndScript();  // drops the answer when no question came
  }
  TTabSheet* Sheet = Main->tsPrj;
  if (Page == QLatin1String("translation")) Sheet = Main->tsTranslation;
  if (Page == QLatin1String("final")) Sheet = Main->TabSheet4;
  if (Page == QLatin1String("dictionary")) Sheet = Main->tsDictionary;
  if (Page == QLatin1String("exceptions")) Sheet = Main->tsExceptions;
  if (Page == QLatin1String("usage")) Sheet = Main->tsUsage;
  if (Page == QLatin1String("tree")) {
    Main->lbDFMFiles->SetItemIndex(0);
    Main->lbDFMFilesDblClick(Main->lbDFMFiles);
  } else {
    Main->pc->SetActivePage(Sheet);
    Main->pcChange(Main->pc);
  }
  if (Popup && vDBAction->GetActiveGrid()) {
    WhenShown(Main, [] {
      TvDBGrid* G = vDBAction->GetActiveGrid();
      const TPoint P = G->ClientToScreen(TPoint(120, 80));
      vDBAction->pmDBAction->SetPopupComponent(G);
      vDBAction->pmDBAction->Popup(P.X, P.Y);
    });
  }
  if (Export) QTimer::singleShot(800, [] { Main->btExport->Click(); });
  if (Import) {
    WhenShown(Main, [] {
      // Runs inside the wizard's modal loop.
      QTimer::singleShot(500, [] {
        TvDBImportForm* F = vDBImportForm;
        if (!F) return;
        F->SetWindowState(wsMaximized);  // every mapping row in sight
        F->SelectSourceFile(qEnvironmentVariable("POLY_DEMO_IMPORT"));
        F->btNextClick(nullptr);
        if (!qEnvironmentVariableIsSet("POLY_DEMO_IMPORT_RUN")) return;
        F->btNextClick(nullptr);
        F->btRunClick(nullptr);
      });
      Main->btImport->Click();
    });
  }
  if (Filter && vDBAction->GetActiveGrid())
    WhenShown(Main, [] { ShowFilterDialog(static_cast<TCustomDBGrid*>(vDBAction->GetActiveGrid())); });
  if (Edit && vDBAction->GetActiveGrid()) {
    WhenShown(Main, [] {
      // Typed as the keyboard types: the first key reaches the grid, the rest its editor.
      TvDBGrid* G = vDBAction->GetActiveGrid();
      G->SetFocus();
      G->SetSelectedIndex(1);
      for (const QChar Ch : QStringLiteral("TLabel")) {
        QWidget* To = QApplication::focusWidget();
        if (!To) break;
        QKeyEvent Press(QEvent::KeyPress, Ch.toUpper().unicode(), Qt::NoModifier, String(Ch));
        QApplication::sendEvent(To, &Press);
      }
    });
  }
  Application->Run();
  Application->DestroyComponents();
  return 0;
}

// The main window with a project opened (binary form files converted without
// asking), loaded and translated when languages are given, on one page:
//   maindemo PROJECT.dpr [project|translation|final|dictionary|exceptions|usage|tree [ORIG DEST]]
// (a page name followed by "+popup" opens the grid popup too; "dictionary+export"
// clicks the dictionary's Export button; "dictionary+import" clicks its Import
// button and opens the workbook named by POLY_DEMO_IMPORT in the wizard, which
// goes on to the mapping page, with POLY_DEMO_IMPORT_CHECK set to the check of the
// import, or with POLY_DEMO_IMPORT_RUN set runs the import of all records and shows
// its result; "+filter" opens the filter dialog of the
// page's grid, "+edit" types into the grid's second column; "dictionary+fill" adds
// the untranslated texts to the dictionary first; "translation+walk" opens the translation dialog,
// moves on three rows and saves a translation typed on the fourth; "translation+ask"
// types a translation and presses Next; "project+remove" removes the open project
// from the list; "project+min" shrinks the window as far as it goes;
// "project+collapse" collapses and expands the Messages panel; "exceptions+close"
// duplicates a rule, types into its second column and closes the window, which asks;
// "final+save" saves the localized files (English to Czech); "final+refused" saves them, then saves again into a subfolder
// outside the form files' folders, which is refused; "project+loadall" clicks "Load and
// Translate all" (English to Czech), its question left open; "project+loadone" loads the
// first form alone after a hand translation and an ignore mark, its question left open; "dictionary+editor" adds the
// untranslated texts to the dictionary and opens the dictionary editor; "translation+failed" clicks "Translate
// missing" with a destination language whose code cannot be used, so that it fails)
#include "Dialogs.h"
#include "Forms.h"
#include "SysUtils.h"
#include "dm_data.h"
#include "f_dicedit.h"
#include "f_main.h"
#include "f_trans.h"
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
  // "PAGE+STEP": one of the steps below once the window is shown.
  String Step;
  if (const qsizetype Plus = Page.indexOf(u'+'); Plus > 0) {
    Step = Page.mid(Plus + 1);
    Page.truncate(Plus);
  }
  const bool Import = Step == QLatin1String("import");
  const bool Filter = Step == QLatin1String("filter");
  const bool Close = Step == QLatin1String("close");
  const bool Edit = Step == QLatin1String("edit") || Close;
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
        const bool Check = qEnvironmentVariableIsSet("POLY_DEMO_IMPORT_CHECK");
        if (!Check && !qEnvironmentVariableIsSet("POLY_DEMO_IMPORT_RUN")) return;
        F->btNextClick(nullptr);  // the check of what the run would do
        if (!Check) F->btRunClick(nullptr);
      });
      Main->btImport->Click();
    });
  }
  if (Filter && vDBAction->GetActiveGrid())
    WhenShown(Main, [] { ShowFilterDialog(static_cast<TCustomDBGrid*>(vDBAction->GetActiveGrid())); });
  if (Edit && vDBAction->GetActiveGrid()) {
    WhenShown(Main, [Close] {
      if (Close) Main->btExcDuplic->Click();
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
      // As the window's close button: the unsaved row is asked about.
      if (Close) QTimer::singleShot(300, [] { Main->Widget()->close(); });
    });
  }
  if (Step == QLatin1String("fill")) {
    Main->lblAddToDicAnchorClick(Main->lblAddToDic, QStringLiteral("Add"));
    Main->pcChange(Main->pc);
  }
  if (Step == QLatin1String("walk") || Step == QLatin1String("ask")) {
    Application->CreateForm(Translation);
    const bool Walk = Step == QLatin1String("walk");
    WhenShown(Main, [Walk] {
      QTimer::singleShot(1200, [Walk] {
        if (Walk) {
          for (int I = 0; I < 3; ++I) Translation->actNext->Execute();
          Translation->mTrans->SetText(QStringLiteral("Nastavení"));
          Translation->actSave->Execute();
        } else {
          Translation->mTrans->SelectAll();
          Translation->mTrans->SetSelText(QStringLiteral("Otevřít"));
          Translation->actNext->Execute();  // asks
        }
      });
      Main->btTranslateItemClick(Main->btTranslateItem);
    });
  }
  if (Step == QLatin1String("editor")) {
    // The dictionary editor on the first text, once the untranslated texts are in.
    Main->lblAddToDicAnchorClick(Main->lblAddToDic, QStringLiteral("Add"));
    Application->CreateForm(DicEdit);
    WhenShown(Main, [] { Main->btEditDicClick(Main->btEditDic); });
  }
  if (Step == QLatin1String("remove")) {
    WhenShown(Main, [] {
      // Another entry, which the list highlights once the open one is gone.
      const String Other = ExtractFilePath(Main->ProjectFile()) + QStringLiteral("Other.dpr");
      if (Main->lbProjects->Items()->IndexOf(Other) < 0) Main->lbProjects->Items()->Add(Other);
      Main->lbProjects->SetItemIndex(Main->lbProjects->Items()->IndexOf(Main->ProjectFile()));
      Main->vHTMLLabel3AnchorClick(Main->vHTMLLabel3, QStringLiteral("Del"));
    });
  }
  if (Step == QLatin1String("save")) {
    WhenShown(Main, [] {
      Main->cbLangOrig_nostore->SetText(QStringLiteral("en"));
      Main->cbLangDest_nostore->SetText(QStringLiteral("cs"));
      Main->btSaveDFM->Click();
    });
  }
  if (Step == QLatin1String("refused")) {
    WhenShown(Main, [] {
      Main->btSaveDFM->Click();
      Main->eDFMSubDir->SetText(QStringLiteral("../out"));
      Main->btSaveDFM->Click();  // shows why nothing is saved
    });
  }
  if (Step == QLatin1String("loadall")) {
    // "Load and Translate all" as clicked: its question is shown, not answered.
    WhenShown(Main, [] {
      Main->cbLangOrig_nostore->SetText(QStringLiteral("en"));
      Main->cbLangDest_nostore->SetText(QStringLiteral("cs"));
      Main->btLoadTrans->Click();
    });
  }
  if (Step == QLatin1String("loadone")) {
    // The first form loaded alone, its first text translated by hand and its
    // last one marked as ignored: its question is shown.
    WhenShown(Main, [] {
      DMData->ConPrj->Execute(QStringLiteral("UPDATE Data SET ValueTranslated = 'Ahoj' WHERE ID = "
                                             "(SELECT MIN(ID) FROM Data)"));
      DMData->ConPrj->Execute(QStringLiteral("UPDATE Data SET [Ignore] = true WHERE ID = (SELECT MAX(ID) FROM Data "
                                             "WHERE FormID = (SELECT FormID FROM Data WHERE ID = (SELECT MIN(ID) FROM Data)))"));
      Main->lbDFMFiles->SetItemIndex(0);
      Main->lblShowDFMAnchorClick(nullptr, QStringLiteral("Load"));
    });
  }
  if (Step == QLatin1String("failed")) {
    WhenShown(Main, [] {
      Main->cbLangDest_nostore->SetText(QStringLiteral("c/s"));
      // As a mouse click: the error goes to the application's error box.
      try {
        Main->btRetranslate->Click();
      } catch (...) {
        Application->HandleException(Main->btRetranslate);
      }
    });
  }
  if (Step == QLatin1String("min")) {
    WhenShown(Main, [] {
      // As the user dragging the frame in: the window stops at its minimum size.
      Main->Widget()->resize(1, 1);
    });
  }
  if (Step == QLatin1String("collapse")) {
    WhenShown(Main, [] {
      Main->gbMsg->SetMinimized(true);
      QTimer::singleShot(300, [] { Main->gbMsg->SetMinimized(false); });
    });
  }
  Application->Run();
  Application->DestroyComponents();
  return 0;
}

// A window with the library's page and tab controls (owner-drawn, close
// buttons, a hot tab), a check list, a numeric edit and the popup calendar;
// or the confirmation and tip dialogs.
#include "../WhenShown.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "SysUtils.h"
#include "vImprovedComps_Edits.h"
#include "vImprovedComps_Lists.h"
#include "vImprovedComps_Tabs.h"
#include "vTip.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>

namespace {

// Moves the mouse over a tab of C, as the pointer resting there would.
void Hover(TCustomTabControl* C, int Tab) {
  // TabRect is in the control's coordinates, so the tab bar's position is subtracted to get the
  // bar's local point. For example, a tab at 0..130 by 0..22 with the bar at (2,2) gives (63,9).
  const TRect R = C->TabRect(Tab);
  const QPoint Local = QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2) - C->TabBar()->pos();
  QMouseEvent E(QEvent::MouseMove, Local, C->TabBar()->mapToGlobal(Local), Qt::NoButton, Qt::NoButton,
                Qt::NoModifier);
  QApplication::sendEvent(C->TabBar(), &E);
}

// With Bottom set, both the page control and the tab control put their tabs at the bottom.
void TabsWindow(TForm* F, bool Bottom) {
  F->SetCaption("Tabs");
  F->SetBounds(20, 20, 820, 520);
  auto* Pc = new TvPageControlEx(F);
  Pc->SetParent(F);
  Pc->SetAlign(alClient);
  Pc->SetOwnerDraw(true);
  Pc->SetHotTrack(true);
  Pc->SetTabHeight(22);
  Pc->SetTabWidth(130);
  Pc->TabPropsEx()->SetShowCloseBtn(true);
  for (const char* Caption : {"Select project", "Translation", "Dictionary", "Messages"}) {
    auto* S = new TTabSheet(F);
    S->SetPageControl(Pc);
    S->SetCaption(Caption);
  }
  Pc->AddSpaceForCloseBtn(false);
  Pc->TabRightLabel()->SetCaption("<B>4</B> pages");
  Pc->SetTabRightLabelVisible(true);
  Pc->SetTabRightButtonVisible(true);
  Pc->TabRightButton()->SetCaption("...");
  // Page index 1, "Translation", is made active, and the later controls are placed on that page.
  Pc->SetActivePageIndex(1);
  if (Bottom) Pc->SetTabPosition(tpBottom);
  TTabSheet* Page = Pc->Pages(1);

  auto* Tc = new TvTabControlEx(F);
  Tc->SetParent(Page);
  Tc->SetAlign(alTop);
  Tc->SetHeight(30);
  Tc->SetOwnerDraw(true);
  Tc->SetHotTrack(true);
  Tc->SetTabHeight(22);
  Tc->SetTabWidth(110);
  Tc->TabPropsEx()->SetDrawThemed(false);
  Tc->TabPropsEx()->SetSelectedTabColor(clWindow);
  for (const char* T : {"Texts to translate", "Translated texts", "Ignored texts", "Excepted & all"}) Tc->Tabs()->Add(T);
  Tc->ReplaceAccelChar();
  Tc->SetTabIndex(0);
  if (Bottom) Tc->SetTabPosition(tpBottom);

  auto* Cl = new TvCheckListBox(F);
  Cl->SetParent(Page);
  Cl->SetBounds(8, 40, 220, 140);
  Cl->SetCheckboxUpdateMode(chmItemClick);
  for (const char* S : {"fmain.dfm", "fabout.dfm", "fsettings.dfm", "dmdata.dfm"}) Cl->Items()->Add(S);
  Cl->SetChecked(0, true);
  Cl->SetChecked(2, true);
  // Scales the check list by the ratio 5 to 4 after its bounds were set.
  Cl->ChangeScale(5, 4);

  auto* E = new TvEditNum(F);
  E->SetParent(Page);
  E->SetBounds(250, 40, 80, 23);
  E->SetStyle(enFloat);
  E->SetFormat("0.00");
  E->SetValue(12.5);

  auto* De = new TEdit(F);
  De->SetParent(Page);
  De->SetBounds(250, 80, 120, 23);
  De->SetText("2024-05-17");
  F->Show();
  // The calendar is tied to the date edit and created only after the form is shown.
  auto* Cal = TvPopupMonthCalendar::CreateEx(De, nullptr);
  // Captures by value because TabsWindow returns before the form is shown, so Pc, Tc and Cal are
  // no longer its locals when the lambda runs.
  WhenShown(F, [=] {
    Hover(Pc, 2);
    Hover(Tc, 2);
    Cal->ShowCalendar(EncodeDate(2024, 5, 17));
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  const QString What = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tabs");
  if (What == "confirm" || What == "tip") {
    // The zero-delay timer runs the dialog inside the event loop, and the application quits once
    // the call returns.
    QTimer::singleShot(0, [What] {
      if (What == "confirm")
        ShowConfirmDlg("The project is loaded already.<BR>Reload it and lose the changes made since?", "ReloadProject",
                       nullptr);
      else
        ShowTipDlg("Check the form files to translate, then <B>Load and translate</B> them.", "Tip1", nullptr, false,
                   false, nullptr);
      QApplication::quit();
    });
    return App.exec();
  }
  // Owned by Application. Any argument other than "bottom", "confirm" or "tip" shows the tabs at
  // the top.
  auto* F = new TForm(Application);
  TabsWindow(F, What == "bottom");
  return App.exec();
}

#include "Themes.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>

void DrawThemeBackground(TCanvas* Canvas, const QWidget* Widget, TThemeClass Class, int Part, int State,
                         const TRect& R, bool BottomTabs) {
  QPainter* P = Canvas->Painter();
  if (!P || R.Width() <= 0 || R.Height() <= 0) return;
  QStyle* Style = Widget ? Widget->style() : QApplication::style();
  const QRect Q(R.Left, R.Top, R.Width(), R.Height());
  P->save();
  if (Class == tcTab && Part == TABP_PANE) {
    QStyleOptionTabWidgetFrame O;
    if (Widget) O.initFrom(Widget);
    O.rect = Q;
    O.shape = BottomTabs ? QTabBar::RoundedSouth : QTabBar::RoundedNorth;
    O.lineWidth = Style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, Widget);
    Style->drawPrimitive(QStyle::PE_FrameTabWidget, &O, P, Widget);
  } else if (Class == tcTab && Part >= TABP_TABITEM && Part <= TABP_TABITEMRIGHTEDGE) {
    QStyleOptionTab O;
    if (Widget) O.initFrom(Widget);
    O.rect = Q;
    O.shape = BottomTabs ? QTabBar::RoundedSouth : QTabBar::RoundedNorth;
    O.position = Part == TABP_TABITEMLEFTEDGE    ? QStyleOptionTab::Beginning
                 : Part == TABP_TABITEMRIGHTEDGE ? QStyleOptionTab::End
                                                 : QStyleOptionTab::Middle;
    O.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
    O.state |= QStyle::State_Enabled;
    if (State == TIS_SELECTED) O.state |= QStyle::State_Selected;
    if (State == TIS_HOT) O.state |= QStyle::State_MouseOver;
    Style->drawControl(QStyle::CE_TabBarTabShape, &O, P, Widget);
  } else if (Class == tcButton && Part == BP_PUSHBUTTON) {
    QStyleOptionButton O;
    if (Widget) O.initFrom(Widget);
    O.rect = Q;
    O.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_HasFocus);
    O.state |= QStyle::State_Enabled | QStyle::State_Raised;
    if (State == PBS_HOT) O.state |= QStyle::State_MouseOver;
    Style->drawControl(QStyle::CE_PushButtonBevel, &O, P, Widget);
  }
  P->restore();
}

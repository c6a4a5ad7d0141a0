/*
 * Turns a theme class, part and state into a Qt style option and draws it with Widget's style, or
 * the application's style when Widget is null. Each branch builds the option for one known part,
 * fills in its rect and state flags, and hands it to the style's drawPrimitive or drawControl. The
 * painter is saved and restored around the drawing, so the canvas keeps its own pen, brush and
 * clip. Any other class and part combination draws nothing.
 */
#include "Themes.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>
#include <algorithm>

void DrawThemeBackground(TCanvas* Canvas, const QWidget* Widget, TThemeClass Class, int Part, int State,
                         const TRect& R, bool BottomTabs) {
  QPainter* P = Canvas->Painter();
  // Without an active painter or with an empty rect there is nothing to draw, so the function
  // returns before touching the painter.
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
    // initFrom copies the widget's live hover, focus and selection flags; clearing them first lets
    // only State decide, and Enabled is always set for tabs.
    O.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
    O.state |= QStyle::State_Enabled;
    if (State == TIS_SELECTED) O.state |= QStyle::State_Selected;
    if (State == TIS_HOT) O.state |= QStyle::State_MouseOver;
    Style->drawControl(QStyle::CE_TabBarTabShape, &O, P, Widget);
  } else if (Class == tcButton && Part == BP_PUSHBUTTON) {
    QStyleOptionButton O;
    if (Widget) O.initFrom(Widget);
    O.rect = Q;
    // Same reset as for tabs, but Enabled is cleared too so that only PBS_DISABLED leaves the
    // button disabled.
    O.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_HasFocus | QStyle::State_Enabled);
    if (State != PBS_DISABLED) O.state |= QStyle::State_Enabled;
    O.state |= State == PBS_PRESSED ? QStyle::State_Sunken : QStyle::State_Raised;
    if (State == PBS_HOT) O.state |= QStyle::State_MouseOver;
    Style->drawControl(QStyle::CE_PushButtonBevel, &O, P, Widget);
  } else if (Class == tcButton && Part == BP_CHECKBOX) {
    // No initFrom here, so the state is built from scratch out of State alone.
    QStyleOptionButton O;
    O.rect = Q;
    // With NORMAL+1 as hot and NORMAL+2 as pressed, State 6 gives checked, enabled and mouse-over.
    const bool Checked = State >= CBS_CHECKEDNORMAL && State <= CBS_CHECKEDDISABLED;
    O.state = (Checked ? QStyle::State_On : QStyle::State_Off);
    if (State != CBS_UNCHECKEDDISABLED && State != CBS_CHECKEDDISABLED) O.state |= QStyle::State_Enabled;
    if (State == CBS_UNCHECKEDNORMAL + 1 || State == CBS_CHECKEDNORMAL + 1) O.state |= QStyle::State_MouseOver;
    if (State == CBS_UNCHECKEDNORMAL + 2 || State == CBS_CHECKEDNORMAL + 2) O.state |= QStyle::State_Sunken;
    Style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &O, P, Widget);
  } else if (Class == tcComboBox && Part == CP_DROPDOWNBUTTON) {
    // A push button face with the drop-down arrow.
    QStyleOptionButton B;
    B.rect = Q;
    B.state = State == CBXS_DISABLED ? QStyle::State_None : QStyle::State_Enabled;
    B.state |= State == CBXS_PRESSED ? QStyle::State_Sunken : QStyle::State_Raised;
    if (State == CBXS_HOT) B.state |= QStyle::State_MouseOver;
    Style->drawControl(QStyle::CE_PushButtonBevel, &B, P, Widget);
    QStyleOption A;
    // The arrow square is half the shorter side, at least 5. For a 20×16 rect at (0,0), S is 8 and
    // the square starts at (5,3); pressed moves it one pixel to (6,4).
    const int S = std::max(5, std::min(Q.width(), Q.height()) / 2);
    A.rect = QRect(Q.center().x() - S / 2 + (State == CBXS_PRESSED), Q.center().y() - S / 2 + (State == CBXS_PRESSED), S, S);
    A.state = B.state;
    // The arrow option is not filled by initFrom, so its palette has to be copied in here.
    A.palette = Widget ? Widget->palette() : QApplication::palette();
    Style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &A, P, Widget);
  }
  P->restore();
}

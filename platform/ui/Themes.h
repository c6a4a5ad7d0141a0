// Themed parts drawn through the desktop style, addressed as the platform's
// visual styles address them: a class ("TAB", "BUTTON"), a part and a state.
#pragma once

#include "Graphics.h"
#include "Types.h"

class QWidget;

// Classes, parts and states understood here.
enum TThemeClass { tcTab, tcButton, tcComboBox };
constexpr int TABP_TABITEM = 1;
constexpr int TABP_TABITEMLEFTEDGE = 2;
constexpr int TABP_TABITEMRIGHTEDGE = 3;
constexpr int TABP_PANE = 9;
constexpr int TIS_NORMAL = 1;
constexpr int TIS_HOT = 2;
constexpr int TIS_SELECTED = 3;
constexpr int BP_PUSHBUTTON = 1;
constexpr int PBS_NORMAL = 1;
constexpr int PBS_HOT = 2;
constexpr int PBS_PRESSED = 3;
constexpr int PBS_DISABLED = 4;
constexpr int BP_CHECKBOX = 3;
constexpr int CBS_UNCHECKEDNORMAL = 1;
constexpr int CBS_UNCHECKEDDISABLED = 4;
constexpr int CBS_CHECKEDNORMAL = 5;
constexpr int CBS_CHECKEDDISABLED = 8;
constexpr int CP_DROPDOWNBUTTON = 1;
constexpr int CBXS_NORMAL = 1;
constexpr int CBXS_HOT = 2;
constexpr int CBXS_PRESSED = 3;
constexpr int CBXS_DISABLED = 4;

// Draws a part on Canvas (which must be painting) into R, in the style of
// Widget (the application's style when nullptr). Tab items are drawn as tabs
// on top; BottomTabs turns them upside down. Push buttons (normal, hot,
// pressed, disabled), check boxes and the combo box's drop-down button are
// drawn in the desktop style. Unknown parts draw nothing.
void DrawThemeBackground(TCanvas* Canvas, const QWidget* Widget, TThemeClass Class, int Part, int State,
                         const TRect& R, bool BottomTabs = false);

// Page and tab controls with their own tab look: tabs rendered on images,
// close buttons, tab menus and hot tracking driven by synthesized mouse input,
// the row's button and label, scaling and the tab-text helpers.
#include "controls_fixture.h"
#include "vImprovedComps_Edits.h"
#include "vImprovedComps_Lists.h"
#include "vImprovedComps_Tabs.h"

#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>

#include <vector>

namespace {

// A tab control that records the rectangles it is asked to repaint.
class TRecordingTabControl : public TvTabControlEx {
public:
  using TvTabControlEx::TvTabControlEx;
  // Records each repaint rectangle in order, then passes it on so the control still repaints.
  void InvalidateRect(const TRect& R) override {
    Invalidated.push_back(R);
    TvTabControlEx::InvalidateRect(R);
  }
  std::vector<TRect> Invalidated;
};

// The tab look with its drawing steps in reach.
class TOpenTabProps : public TTabPropsEx {
public:
  using TTabPropsEx::TTabPropsEx;
  using TTabPropsEx::ClipTabRect;
  using TTabPropsEx::DrawTabCloseBtn;
};

// TColor keeps red in its low byte, green in the next and blue in the third. For example, 0x0080FF
// gives QColor(255, 128, 0).
QColor Rgb(TColor C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

// Helpers that build tab and page controls on the fixture's form F and send mouse input to their
// tab bars.
struct Tabs : ControlsForm {
  template <class T> T* NewTabControl(const QStringList& Texts, int W = 460) {
    auto* T0 = Add<T>(F, 10, 10, W, 200);
    for (const QString& S : Texts) T0->Tabs()->Add(S);
    // The first tab is selected, so tab 0 is the selected tab in every test that uses this helper.
    T0->SetTabIndex(0);
    return T0;
  }
  TvPageControlEx* NewPageControl(const QStringList& Captions) {
    auto* P = Add<TvPageControlEx>(F, 10, 10, 460, 200);
    for (const QString& S : Captions) {
      // Each sheet is owned by the form and joined to P through SetPageControl.
      auto* Sheet = new TTabSheet(F);
      Sheet->SetPageControl(P);
      Sheet->SetCaption(S);
    }
    P->SetActivePageIndex(0);
    return P;
  }
  // Mouse input on the tab row at a point of the control's client area.
  static void Mouse(TCustomTabControl* C, QEvent::Type Type, Qt::MouseButton B, const TRect& Target) {
    // Aims at the centre of Target, using integer halves, then shifts from the control's client
    // area into tab-bar coordinates.
    const QPoint P((Target.Left + Target.Right) / 2, (Target.Top + Target.Bottom) / 2);
    const QPoint Local = P - C->TabBar()->pos();
    // Only a press reports its button as held, while a release or a move reports none.
    const Qt::MouseButtons Held = Type == QEvent::MouseButtonPress ? Qt::MouseButtons(B) : Qt::NoButton;
    QMouseEvent E(Type, Local, C->TabBar()->mapToGlobal(Local), B, Held, Qt::NoModifier);
    // sendEvent delivers the event at once, so its effects can be checked on the next line.
    QApplication::sendEvent(C->TabBar(), &E);
  }
  static void Click(TCustomTabControl* C, const TRect& Target, Qt::MouseButton B = Qt::LeftButton) {
    Mouse(C, QEvent::MouseButtonPress, B, Target);
    Mouse(C, QEvent::MouseButtonRelease, B, Target);
  }
  static void Move(TCustomTabControl* C, const TRect& Target) {
    Mouse(C, QEvent::MouseMove, Qt::NoButton, Target);
  }
  // Renders the control's widget as it would paint on screen.
  static QImage Render(TControl* C) { return C->Widget()->grab().toImage(); }
  static QColor At(const QImage& Img, int X, int Y) { return QColor(Img.pixel(X, Y)); }
};

TEST_F(Tabs, DefaultsAndSubComponents) {
  auto* P = new TvPageControlEx(F);
  P->SetName("pc");
  TTabPropsEx* T = P->TabPropsEx();
  EXPECT_TRUE(T->DrawThemed());
  EXPECT_EQ(T->TabColor(), clNone);
  // 0x0080FF is orange by the layout that Rgb reads.
  EXPECT_EQ(T->SelectedBorderColor(), TColor(0x0080FF));
  EXPECT_EQ(T->CloseBtnSize(), 16);
  EXPECT_TRUE(T->ParentFont());
  EXPECT_TRUE(T->ComponentStyle().Contains(csSubComponent));
  EXPECT_TRUE(P->TabRightButton()->ComponentStyle().Contains(csSubComponent));
  EXPECT_FALSE(P->TabRightButton()->Visible());
  EXPECT_FALSE(P->TabRightLabel()->Visible());
  EXPECT_EQ(P->TabRightButton()->Width(), 20);
  EXPECT_EQ(P->TabRightButton()->Height(), 18);
  // A tab font of its own clears ParentFont; ParentFont brings the control's back.
  T->TabFont()->SetSize(20);
  EXPECT_FALSE(T->ParentFont());
  // Turning ParentFont back on copies the control's font, and later changes to the control's font
  // reach the selected-tab font too.
  T->SetParentFont(true);
  EXPECT_TRUE(T->ParentFont());
  EXPECT_EQ(T->TabFont()->Size(), P->Font()->Size());
  P->Font()->SetSize(14);
  EXPECT_EQ(T->SelectedTabFont()->Size(), 14) << "tab fonts follow the control's font";
  EXPECT_TRUE(T->ParentFont());
}

// Non-themed tabs: fills per state and the border strip on the outer edge of
// the selected and the hot tab, with tabs on top and at the bottom.
TEST_F(Tabs, TabsOnImages) {
  // A fresh control is built for each position and freed at the end of the pass.
  for (TTabPosition Pos : {tpTop, tpBottom}) {
    SCOPED_TRACE(Pos == tpTop ? "top" : "bottom");
    auto* C = NewTabControl<TvTabControlEx>({"First", "Second", "Third"});
    C->SetTabPosition(Pos);
    C->SetOwnerDraw(true);
    C->SetHotTrack(true);
    TTabPropsEx* T = C->TabPropsEx();
    // With themed drawing off, the colours set below are the ones used.
    T->SetDrawThemed(false);
    T->SetTabColor(clYellow);
    T->SetSelectedTabColor(clAqua);
    T->SetHotTabColor(clFuchsia);
    T->SetSelectedBorderColor(clRed);
    T->SetHotBorderColor(clLime);
    F->Show();
    // Processing events after Show lets the tabs get their rectangles before the pointer moves
    // over them.
    QApplication::processEvents();
    Move(C, C->TabRect(2));
    // Hovering over tab 2 makes it the hot tab, because the selected tab 0 can't be hot.
    ASSERT_EQ(T->HotTabIndex(), 2);
    const QImage Img = Render(C);
    const TRect R0 = C->TabRect(0), R1 = C->TabRect(1), R2 = C->TabRect(2);
    // Fills (a point near the inner left edge, clear of the text).
    auto FillAt = [&](const TRect& R) { return At(Img, R.Left + 3, (R.Top + R.Bottom) / 2); };
    EXPECT_EQ(FillAt(R0), Rgb(clAqua)) << "selected";
    EXPECT_EQ(FillAt(R1), Rgb(clYellow)) << "plain";
    EXPECT_EQ(FillAt(R2), Rgb(clFuchsia)) << "hot";
    // Strips: the selected tab is drawn 2 pixels larger.
    const int Cx0 = (R0.Left + R0.Right) / 2, Cx1 = (R1.Left + R1.Right) / 2, Cx2 = (R2.Left + R2.Right) / 2;
    // With tabs on top, the strip runs along each tab's top edge, and the selected tab's strip
    // sits 2 px higher because that tab is drawn 2 px larger. The plain tab gets no strip. At the
    // bottom the same holds mirrored.
    if (Pos == tpTop) {
      EXPECT_EQ(At(Img, Cx0, R0.Top - 2), Rgb(clRed));
      EXPECT_EQ(At(Img, Cx2, R2.Top), Rgb(clLime));
      EXPECT_NE(At(Img, Cx1, R1.Top), Rgb(clLime));
    } else {
      EXPECT_EQ(At(Img, Cx0, R0.Bottom), Rgb(clRed));
      EXPECT_EQ(At(Img, Cx2, R2.Bottom - 2), Rgb(clLime));
      EXPECT_NE(At(Img, Cx1, R1.Bottom - 2), Rgb(clLime));
    }
    C->Free();
  }
}

TEST_F(Tabs, ThemedTabsAndThePlatformsOwnDrawing) {
  auto* C = NewTabControl<TvTabControlEx>({"First", "Second"});
  C->SetOwnerDraw(true);
  C->TabPropsEx()->SetTabColor(clYellow);
  C->TabPropsEx()->SetSelectedBorderColor(clRed);
  F->Show();
  const TRect R1 = C->TabRect(1);
  QImage Img = Render(C);
  // With themed drawing, which is the default, the yellow tab colour isn't seen.
  EXPECT_NE(At(Img, R1.Left + 3, (R1.Top + R1.Bottom) / 2), Rgb(clYellow)) << "themed tabs take the style's look";

  // With the platform's OnDrawTab assigned, nothing of ours is drawn.
  C->TabPropsEx()->SetDrawThemed(false);
  int Calls = 0;
  // With the handler assigned, it runs once for each of the two tabs, and neither our fill nor our
  // border strip is drawn.
  C->OnDrawTab = [&](TCustomTabControl*, int, const TRect&, bool) { ++Calls; };
  Img = Render(C);
  EXPECT_EQ(Calls, 2);
  const TRect R0 = C->TabRect(0);
  EXPECT_NE(At(Img, R1.Left + 3, (R1.Top + R1.Bottom) / 2), Rgb(clYellow));
  EXPECT_NE(At(Img, (R0.Left + R0.Right) / 2, R0.Top - 2), Rgb(clRed));
}

// A close button is drawn whole or not at all where the scroll zone begins.
TEST_F(Tabs, CloseButtonAtTheScrollZone) {
  auto* C = NewTabControl<TTabControl>({"First", "Second"}, 300);
  // Uses the plain TTabControl, with a TOpenTabProps built on it so the drawing helpers can be
  // called directly.
  TOpenTabProps P(C);
  // The scroll zone is the wider of 38 px and the scroll buttons.
  const int Zone = std::max(38, C->ScrollButtonsWidth());
  const int W = C->ClientWidth();
  struct Case {
    const char* Name;
    int Index;
    int Left;
    bool Drawn;
  };
  // The button is 16 px wide. At W-Zone-40 it ends 24 px before the zone, while at W-Zone-14 it
  // crosses the zone by 2 px and so isn't drawn. The last tab, index 1, has no zone and is drawn
  // even at W-30.
  const Case Cases[] = {
      {"clear of the zone", 0, W - Zone - 40, true},
      {"partly in the zone", 0, W - Zone - 14, false},
      {"wholly in the zone", 0, W - Zone + 4, false},
      {"last tab, no zone", 1, W - 30, true},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    QImage Img(W, 40, QImage::Format_ARGB32);
    Img.fill(Qt::white);
    // The helpers paint into Img between BeginPaint and EndPaint.
    C->Canvas()->BeginPaint(&Img);
    P.DrawTabCloseBtn(K.Index, TRect(K.Left, 10, K.Left + 16, 26), false);
    C->Canvas()->EndPaint();
    bool Painted = false;
    // Counts the button as drawn if any pixel in its 16×16 square isn't white.
    for (int X = K.Left; X < K.Left + 16 && !Painted; ++X)
      for (int Y = 10; Y < 26; ++Y)
        if (Img.pixel(X, Y) != qRgb(255, 255, 255)) {
          Painted = true;
          break;
        }
    EXPECT_EQ(Painted, K.Drawn);
  }
  TRect R(10, 0, W, 20);
  // A rect reaching into the zone is cut back to the zone's edge, and the call returns true.
  EXPECT_TRUE(P.ClipTabRect(0, R, 0));
  EXPECT_EQ(R.Right, W - Zone);
  TRect Beyond(W - Zone + 2, 0, W, 20);
  // A rect that starts inside the zone returns false.
  EXPECT_FALSE(P.ClipTabRect(0, Beyond, 0));
}

TEST_F(Tabs, CloseButtonsOfATabControl) {
  auto* C = NewTabControl<TvTabControlEx>({"A", "B", "C"});
  C->TabPropsEx()->SetShowCloseBtn(true);
  bool Allow = false;
  std::vector<int> Asked;
  C->TabPropsEx()->OnTabClose = [&](TObject* S, int I, bool& CanClose) {
    EXPECT_EQ(S, C);
    Asked.push_back(I);
    // The flag decides each close. The test first refuses and then allows.
    CanClose = Allow;
  };
  int Changes = 0;
  C->OnChange = [&](TObject*) { ++Changes; };
  F->Show();
  // Closing works without OwnerDraw too (the button is then not drawn).
  Click(C, C->TabPropsEx()->CloseBtnRect(1));
  EXPECT_EQ(C->Tabs()->Count(), 3) << "refused";
  // A refused close acts like a plain click on the tab, which selects it.
  EXPECT_EQ(C->TabIndex(), 1) << "a refused close is a plain click on the tab";
  Changes = 0;
  Allow = true;
  Click(C, C->TabPropsEx()->CloseBtnRect(1));
  // OnTabClose was asked once for each click, both times about tab 1.
  EXPECT_EQ(Asked, (std::vector<int>{1, 1}));
  EXPECT_EQ(C->Tabs()->ToStringList(), (QStringList{"A", "C"}));
  // Closing the selected tab 1 leaves tab 0, "A", selected.
  EXPECT_EQ(C->TabIndex(), 0);
  EXPECT_EQ(Changes, 0) << "the press that closed a tab selects nothing";
  // A click on the tab away from its button only selects it.
  const TRect T1 = C->TabRect(1);
  // Clicks near the tab's left edge, away from the button, which CloseBtnRect places at the right.
  Click(C, TRect(T1.Left + 2, T1.Top + 2, T1.Left + 4, T1.Bottom - 2));
  EXPECT_EQ(C->Tabs()->Count(), 2);
  EXPECT_EQ(C->TabIndex(), 1);
  EXPECT_EQ(Changes, 1);
  // OnTabGetProps may take the button away from one tab, for clicks too.
  C->TabPropsEx()->OnTabGetProps = [](TObject*, int I, TFont*, TColor&, bool& CanClose) { CanClose = I != 0; };
  Click(C, C->TabPropsEx()->CloseBtnRect(0));
  EXPECT_EQ(C->Tabs()->Count(), 2);
  Click(C, C->TabPropsEx()->CloseBtnRect(1));
  EXPECT_EQ(C->Tabs()->ToStringList(), (QStringList{"A"}));
  EXPECT_EQ(C->TabIndex(), 0);
  // The last tab goes, and no tab is selected.
  C->TabPropsEx()->OnTabGetProps = nullptr;
  Click(C, C->TabPropsEx()->CloseBtnRect(0));
  EXPECT_EQ(C->Tabs()->Count(), 0);
  // With no tabs left, TabIndex is -1.
  EXPECT_EQ(C->TabIndex(), -1);
}

TEST_F(Tabs, CloseButtonsOfAPageControl) {
  auto* P = NewPageControl({"P1", "P2", "P3"});
  P->TabPropsEx()->SetShowCloseBtn(true);
  int Changes = 0;
  P->OnChange = [&](TObject*) { ++Changes; };
  F->Show();
  P->SetActivePageIndex(1);
  // The button of a page that is not the active one closes that page.
  Click(P, P->TabPropsEx()->CloseBtnRect(2));
  EXPECT_FALSE(P->Pages(2)->TabVisible());
  EXPECT_EQ(P->ActivePage(), P->Pages(1));
  EXPECT_EQ(P->VisiblePageCount(), 2);
  // Closing a page that isn't the active one fires no OnChange.
  EXPECT_EQ(Changes, 0);
  // The active page's button: the previous visible page becomes active.
  Click(P, P->TabPropsEx()->CloseBtnRect(1));
  EXPECT_FALSE(P->Pages(1)->TabVisible());
  EXPECT_EQ(P->ActivePage(), P->Pages(0));
  EXPECT_EQ(Changes, 1);
  // ActiveTabObject and ActiveTabCaption follow the newly active page.
  EXPECT_EQ(P->ActiveTabObject(), P->Pages(0));
  EXPECT_EQ(P->ActiveTabCaption(), "P1");
}

TEST_F(Tabs, RightClickSelectsThenShowsTheTabsMenu) {
  auto* C = NewTabControl<TvTabControlEx>({"A", "B", "C"});
  auto* Menu = new TPopupMenu(F);
  auto* Item = new TMenuItem(Menu);
  Item->SetCaption("Close");
  Menu->Items()->Add(Item);
  int Popups = 0, Changes = 0, Asked = -1;
  Menu->OnPopup = [&](TObject*) {
    ++Popups;
    EXPECT_EQ(C->TabIndex(), 2) << "the tab is selected before the menu shows";
  };
  C->OnChange = [&](TObject*) { ++Changes; };
  // Tab 1 gets no menu, and every other tab gets Menu.
  C->TabPropsEx()->OnTabGetPopupMenu = [&](TObject*, int I, TPopupMenu*& M) {
    Asked = I;
    M = I == 1 ? nullptr : Menu;
  };
  F->Show();
  Click(C, C->TabRect(1), Qt::RightButton);
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(Popups, 0);
  // Without a menu, the right click neither selects the tab nor fires OnChange.
  EXPECT_EQ(C->TabIndex(), 0) << "no menu: nothing selected";
  Click(C, C->TabRect(2), Qt::RightButton);
  EXPECT_EQ(Popups, 1);
  // With a menu, the tab is selected (one OnChange) before OnPopup runs.
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(C->TabIndex(), 2);
  ASSERT_NE(Menu->PopupWidget(), nullptr);
  // Closes the popup shown by the right click.
  Menu->CloseMenu();
}

TEST_F(Tabs, HotTrackingRepaintsOnlyTheTabsConcerned) {
  auto* C = NewTabControl<TRecordingTabControl>({"First tab", "Second tab", "Third tab"});
  C->SetOwnerDraw(true);
  C->SetHotTrack(true);
  C->TabPropsEx()->SetShowCloseBtn(true);
  TTabPropsEx* T = C->TabPropsEx();
  F->Show();
  // Each step clears the record, moves the pointer to Target's centre, and checks the hot tab, the
  // hot button and the exact repaint rectangles in order.
  auto Step = [&](const TRect& Target, int WantTab, int WantBtn, std::vector<TRect> WantRects) {
    C->Invalidated.clear();
    Move(C, Target);
    EXPECT_EQ(T->HotTabIndex(), WantTab);
    EXPECT_EQ(T->HotBtnIndex(), WantBtn);
    EXPECT_EQ(C->Invalidated.size(), WantRects.size());
    for (size_t I = 0; I < std::min(C->Invalidated.size(), WantRects.size()); ++I)
      EXPECT_EQ(C->Invalidated[I], WantRects[I]) << I;
  };
  const TRect T1 = C->TabRect(1), T2 = C->TabRect(2);
  // A small area near tab 1's left edge, away from its close button.
  const TRect Text1(T1.Left + 2, T1.Top + 2, T1.Left + 6, T1.Bottom - 2);
  Step(Text1, 1, -1, {T1});
  // Moving within the same tab repaints nothing.
  Step(Text1, 1, -1, {});
  // A change of hot tab repaints the old hot tab first, then the new one.
  Step(C->TabRect(2), 2, -1, {T1, T2});
  Step(C->TabRect(0), -1, -1, {T2});  // the selected tab is never hot
  // Entering the button of the tab that is already hot repaints the tab once.
  Step(T->CloseBtnRect(1), 1, 1, {T1});
  // Leaving the button while staying on the tab repaints only the button's rectangle.
  Step(Text1, 1, -1, {T->CloseBtnRect(1)});
  // The selected tab's button can be hot; it comes with the change of hot tab.
  Step(T->CloseBtnRect(0), -1, 0, {T1});
  Step(T1, 1, -1, {T1});
  // Leaving the control repaints the hot tab and clears the indexes.
  C->Invalidated.clear();
  // The mouse-leave handler is called directly rather than through a synthesized event.
  C->CMMouseLeave();
  EXPECT_EQ(T->HotTabIndex(), -1);
  EXPECT_EQ(C->Invalidated, (std::vector<TRect>{T1}));
  // Without HotTrack nothing is tracked.
  C->SetHotTrack(false);
  Move(C, T2);
  EXPECT_EQ(T->HotTabIndex(), -1);
}

TEST_F(Tabs, SetActivePageExAsksAndTells) {
  auto* P = NewPageControl({"P1", "P2"});
  bool Allow = false;
  int Changes = 0;
  P->OnChanging = [&](TObject*, bool& A) { A = Allow; };
  P->OnChange = [&](TObject*) { ++Changes; };
  // Both false cases leave the active page unchanged and fire no OnChange.
  EXPECT_FALSE(P->SetActivePageEx(P->Pages(0))) << "already active";
  EXPECT_FALSE(P->SetActivePageEx(P->Pages(1))) << "refused";
  EXPECT_EQ(P->ActivePage(), P->Pages(0));
  EXPECT_EQ(Changes, 0);
  Allow = true;
  EXPECT_TRUE(P->SetActivePageEx(P->Pages(1)));
  EXPECT_EQ(P->ActivePage(), P->Pages(1));
  EXPECT_EQ(Changes, 1);
  // SetActiveTabEx picks a page by its tab index, with the same asking and OnChange as
  // SetActivePageEx.
  EXPECT_TRUE(P->SetActiveTabEx(0));
  EXPECT_EQ(P->ActivePage(), P->Pages(0));
  EXPECT_EQ(Changes, 2);
}

TEST_F(Tabs, TabTextHelpers) {
  auto* C = NewTabControl<TvTabControlEx>({"Plain", "Trail ", "  Both  "});
  C->AddSpaceForCloseBtn(false);
  // Surrounding spaces are trimmed before four are added at the end, so a second call gives the
  // same text.
  EXPECT_EQ(C->Tabs()->ToStringList(), (QStringList{"Plain    ", "Trail    ", "Both    "}));
  C->AddSpaceForCloseBtn(false);
  EXPECT_EQ(C->Tabs()->ToStringList(), (QStringList{"Plain    ", "Trail    ", "Both    "})) << "twice is once";
  // Passing true turns the same trimmed text into two spaces on each side.
  C->AddSpaceForCloseBtn(true);
  EXPECT_EQ(C->Tabs()->Strings(0), "  Plain  ");
  EXPECT_EQ(C->ActiveTabCaption(), "  Plain  ");
  auto* P = NewPageControl({"Page "});
  P->AddSpaceForCloseBtn(false);
  // Page-control captions get the same four trailing spaces.
  EXPECT_EQ(P->Pages(0)->Caption(), "Page    ");

  auto* A = NewTabControl<TvTabControlEx>({"Save & close", "None"});
  // Every '&' is doubled, and text without one is left as it is.
  A->ReplaceAccelChar();
  EXPECT_EQ(A->Tabs()->Strings(0), "Save && close");
  EXPECT_EQ(A->Tabs()->Strings(1), "None");
  A->ReplaceAccelChar();
  // The call doesn't know that the text was already doubled, so the ampersands double again.
  EXPECT_EQ(A->Tabs()->Strings(0), "Save &&&& close") << "each call doubles again";
  TObject Obj;
  A->Tabs()->SetObjects(0, &Obj);
  EXPECT_EQ(A->ActiveTabObject(), &Obj);
  auto* Empty = NewTabControl<TvTabControlEx>({});
  // With no tabs, the caption is empty and the object is nullptr.
  EXPECT_EQ(Empty->ActiveTabCaption(), String());
  EXPECT_EQ(Empty->ActiveTabObject(), nullptr);
}

TEST_F(Tabs, RowButtonAndLabelHideUnderTheTabs) {
  auto* C = NewTabControl<TvTabControlEx>({"A", "B"}, 400);
  C->TabRightLabel()->SetCaption("Filter");
  C->SetTabRightButtonVisible(true);
  C->SetTabRightLabelVisible(true);
  F->Show();
  // Realign places the button and the label before their positions are read.
  C->Realign();
  TvButton* B = C->TabRightButton();
  TvHTMLLabel* L = C->TabRightLabel();
  EXPECT_TRUE(B->Visible());
  EXPECT_TRUE(L->Visible());
  // The button sits 4 px from the control's right edge, and the label sits 4 px left of the
  // button.
  EXPECT_EQ(B->Left(), 400 - 4 - B->Width());
  EXPECT_EQ(L->Left(), B->Left() - 4 - L->Width());
  const TRect Last = C->TabRect(1);
  // Centred on the last tab's rect less one pixel of height, using integer halves.
  EXPECT_EQ(B->Top(), Last.Top + (Last.Height() - 1 - B->Height()) / 2);
  // Tabs reaching under them hide them.
  for (int I = 0; I < 6; ++I) C->Tabs()->Add(QStringLiteral("A longer tab %1").arg(I));
  // Adding tabs that reach under the button and label hides both.
  EXPECT_FALSE(B->Visible());
  EXPECT_FALSE(L->Visible());
  while (C->Tabs()->Count() > 2) C->Tabs()->Delete(C->Tabs()->Count() - 1);
  // Removing the added tabs brings them back.
  EXPECT_TRUE(B->Visible());
  C->SetTabRightButtonVisible(false);
  EXPECT_FALSE(B->Visible());
  // With the button hidden, the label moves to 4 px from the right edge.
  EXPECT_EQ(L->Left(), 400 - 4 - L->Width()) << "the label takes the button's place";
}

TEST_F(Tabs, ChangeScale) {
  auto* C = NewTabControl<TvTabControlEx>({"A", "B"});
  C->TabPropsEx()->TabFont()->SetHeight(-12);
  // ChangeScale(3, 2) scales by 3/2, so 16 becomes 24 and a font height of -12 becomes -18.
  C->ChangeScale(3, 2);
  EXPECT_DOUBLE_EQ(C->ScaleRatio(), 1.5);
  EXPECT_DOUBLE_EQ(C->TabPropsEx()->ScaleRatio(), 1.5);
  EXPECT_EQ(C->TabPropsEx()->Scale(16), 24);
  EXPECT_EQ(C->TabPropsEx()->TabFont()->Height(), -18);
  // The scaled tab font counts as the tab look's own, so ParentFont is off.
  EXPECT_FALSE(C->TabPropsEx()->ParentFont());
  const TRect B = C->TabPropsEx()->CloseBtnRect(1);
  EXPECT_EQ(B.Width(), 24);
  // The close button is 24 px wide, and its right edge is 3 px inside the tab's right edge.
  EXPECT_EQ(B.Right, C->TabRect(1).Right - 3);
}

}  // namespace

// ---------------------------------------------------------------- from a form file

class TTabsForm : public TForm {
  POLY_FORM_COMPONENTS()

public:
  // InitComponents fills the pointer fields below from the form data included after the class.
  explicit TTabsForm(TComponent* AOwner) : TForm(AOwner) { InitComponents(); }
  TvPageControlEx* pc = nullptr;
  TTabSheet* tsPrj = nullptr;
  TvCheckListBox* lbDFMFiles = nullptr;
  TTabSheet* tsTranslation = nullptr;
  TvTabControlEx* tcList = nullptr;
  TvEditNum* eWidth = nullptr;
  // Counts calls to pcChange. The test expects one call after a page change, as wired by the form
  // data.
  int Changes = 0;
  void pcChange(TObject*) { ++Changes; }
};

#include "TTABSFORM_dfm.inc"

namespace {

// Checks that properties of the controls and of their sub-components were set from the included
// form data.
TEST(TabsForm, ControlsAndTheirSubComponentsReadFromAFormFile) {
  auto* F = new TTabsForm(nullptr);
  EXPECT_TRUE(F->pc->OwnerDraw());
  EXPECT_TRUE(F->pc->TabPropsEx()->ShowCloseBtn());
  EXPECT_EQ(F->pc->TabPropsEx()->SelectedBorderColor(), clRed);
  EXPECT_TRUE(F->pc->TabRightLabelVisible());
  EXPECT_EQ(F->pc->TabRightLabel()->Caption(), "<B>2</B> pages");
  EXPECT_EQ(F->pc->ActivePage(), F->tsPrj);
  // The page change runs through pcChange, so Changes becomes 1.
  EXPECT_TRUE(F->pc->SetActivePageEx(F->tsTranslation));
  EXPECT_EQ(F->Changes, 1);
  EXPECT_EQ(F->lbDFMFiles->CheckboxUpdateMode(), chmItemClick);
  EXPECT_EQ(F->lbDFMFiles->Count(), 2);
  EXPECT_FALSE(F->tcList->TabPropsEx()->DrawThemed());
  EXPECT_EQ(F->tcList->TabRightButton()->Caption(), "...");
  EXPECT_EQ(F->tcList->Tabs()->Count(), 2);
  EXPECT_EQ(F->eWidth->Style(), enFloat);
  EXPECT_EQ(F->eWidth->MaxValue(), 500);
  EXPECT_EQ(F->eWidth->Text(), "100");
  F->Free();
}

}  // namespace

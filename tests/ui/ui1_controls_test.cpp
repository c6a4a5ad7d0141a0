// Controls: alignment, anchors, constraints, margins, scaling, inherited font
// and colour, mouse and key events, focus.
#include "Forms.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include "../PrintQString.h"

namespace {

// Lets std::unique_ptr release a form through Free instead of delete, so each test's form goes
// away through Free when the pointer leaves scope.
struct TFormDeleter {
  void operator()(TForm* F) const { F->Free(); }
};
using TFormPtr = std::unique_ptr<TForm, TFormDeleter>;

// Makes a form with no owner at the origin. The width and height default to 400 by 300.
TFormPtr NewForm(int W = 400, int H = 300) {
  TFormPtr F(new TForm(nullptr));
  F->SetBounds(0, 0, W, H);
  return F;
}

// Parent, bounds and alignment are set in that order, so an edge alignment starts from the given
// bounds. An alTop panel keeps H as its height, and its Top decides its place among alTop
// siblings.
TWinControl* NewPanel(TForm* Owner, TWinControl* Parent, TAlign A, int L, int T, int W, int H) {
  auto* P = new TCustomControl(Owner);
  P->SetParent(Parent);
  P->SetBounds(L, T, W, H);
  P->SetAlign(A);
  return P;
}

}  // namespace

TEST(Ui1Align, SeveralAlignedChildrenShareTheClientArea) {
  TFormPtr F = NewForm(400, 300);
  // Created in an order different from the placing order: top and bottom
  // first, then left and right in the remaining band, the client area last.
  TWinControl* Client = NewPanel(F.get(), F.get(), alClient, 0, 0, 10, 10);
  TWinControl* Right = NewPanel(F.get(), F.get(), alRight, 0, 0, 50, 10);
  TWinControl* Top2 = NewPanel(F.get(), F.get(), alTop, 0, 100, 10, 20);  // below Top1 by its Top
  TWinControl* Top1 = NewPanel(F.get(), F.get(), alTop, 0, 0, 10, 30);
  TWinControl* Bottom = NewPanel(F.get(), F.get(), alBottom, 0, 0, 10, 40);
  TWinControl* Left = NewPanel(F.get(), F.get(), alLeft, 0, 0, 60, 10);

  // Trace of the expected rectangles. The two top bands take 30 + 20 = 50 rows and the bottom band
  // starts at 300 - 40 = 260. That leaves a middle band 210 high from y = 50. Left takes 60 of it,
  // Right starts at 400 - 50 = 350, and Client gets 400 - 60 - 50 = 290.
  struct TCase {
    TWinControl* C;
    TRect Expected;
  } Cases[] = {
      {Top1, Bounds(0, 0, 400, 30)},
      {Top2, Bounds(0, 30, 400, 20)},
      {Bottom, Bounds(0, 260, 400, 40)},
      {Left, Bounds(0, 50, 60, 210)},
      {Right, Bounds(350, 50, 50, 210)},
      {Client, Bounds(60, 50, 290, 210)},
  };
  for (const TCase& C : Cases) {
    EXPECT_EQ(C.C->BoundsRect(), C.Expected) << "before resize";
  }

  // The form grows: everything follows, sizes of the edge controls kept.
  F->SetClientSize(500, 400);
  // At 500 by 400 the bottom band moves to 400 - 40 = 360 and the middle band becomes 360 - 50 =
  // 310 high. Right moves to 500 - 50 = 450 and Client widens to 500 - 60 - 50 = 390, while edge
  // heights and widths stay as they were.
  EXPECT_EQ(Top1->BoundsRect(), Bounds(0, 0, 500, 30));
  EXPECT_EQ(Bottom->BoundsRect(), Bounds(0, 360, 500, 40));
  EXPECT_EQ(Right->BoundsRect(), Bounds(450, 50, 50, 310));
  EXPECT_EQ(Client->BoundsRect(), Bounds(60, 50, 390, 310));

  // Hiding the top panel gives its room to the others.
  Top1->SetVisible(false);
  // Top2 moves up to y = 0, so the middle band starts at 20 and is 360 - 20 = 340 high.
  EXPECT_EQ(Top2->BoundsRect(), Bounds(0, 0, 500, 20));
  EXPECT_EQ(Client->BoundsRect(), Bounds(60, 20, 390, 340));

  // A taller bottom panel takes room from the client.
  Bottom->SetHeight(100);
  // The bottom band now starts at 400 - 100 = 300, which leaves the client 300 - 20 = 280 rows.
  EXPECT_EQ(Bottom->BoundsRect(), Bounds(0, 300, 500, 100));
  EXPECT_EQ(Client->BoundsRect(), Bounds(60, 20, 390, 280));
}

TEST(Ui1Align, MarginsPaddingAndConstraints) {
  TFormPtr F = NewForm(300, 200);
  // The arguments are the left, top, right and bottom insets, so the area left for aligned
  // children is 288 by 186 at (5,6).
  F->Padding()->SetBounds(5, 6, 7, 8);
  // Margins and AlignWithMargins are set before the alignment, so the first alTop placement
  // already uses them. Left 5 + 1 = 6, top 6 + 2 = 8, width 288 - 1 - 3 = 284.
  TWinControl* Top = NewPanel(F.get(), F.get(), alNone, 0, 0, 10, 30);
  Top->Margins()->SetBounds(1, 2, 3, 4);
  Top->SetAlignWithMargins(true);
  Top->SetAlign(alTop);
  TWinControl* Client = NewPanel(F.get(), F.get(), alClient, 0, 0, 10, 10);
  // The client area is 288 wide, but the maximum caps it at 100. The expected rectangle keeps it
  // at the left edge (x = 5) instead of centring it.
  Client->Constraints()->SetMaxWidth(100);

  // Padding shrinks the area: (5,6)-(293,192); the top panel's margins are inside it.
  EXPECT_EQ(Top->BoundsRect(), Bounds(6, 8, 300 - 5 - 7 - 1 - 3, 30));
  // The client starts below the top panel and its bottom margin, and keeps its maximum width.
  EXPECT_EQ(Client->BoundsRect(), Bounds(5, 8 + 30 + 4, 100, 192 - 42));

  // A minimum height wins over the alignment.
  Client->Constraints()->SetMinHeight(500);
  // Only 150 rows are left below the top panel, yet the minimum of 500 is what the control gets.
  EXPECT_EQ(Client->Height(), 500);
}

TEST(Ui1Align, CustomAlignmentAsksTheParent) {
  TFormPtr F = NewForm(300, 200);
  TWinControl* C = NewPanel(F.get(), F.get(), alNone, 0, 0, 10, 10);
  // The handler gets the proposed position and size by reference, and R is the parent's client
  // area, here 300 by 200. Trace: L = 300 - 20 = 280 and H = 200 - 20 = 180.
  F->OnAlignPosition = [](TWinControl*, TControl*, int& L, int& T, int& W, int& H, TRect& R) {
    L = R.Right - 20;
    T = 10;
    W = 20;
    H = R.Height() - 20;
  };
  // The handler is already in place here, and the check right after this call shows the placement
  // happens at once.
  C->SetAlign(alCustom);
  EXPECT_EQ(C->BoundsRect(), Bounds(280, 10, 20, 180));
}

TEST(Ui1Anchors, ChildrenFollowTheParentsEdges) {
  TFormPtr F = NewForm(400, 300);
  TWinControl* Stretch = NewPanel(F.get(), F.get(), alNone, 10, 10, 380, 20);
  // With the left and right edges anchored, the distances to both edges are kept. The form grows
  // by 200, so the width goes from 380 to 580.
  Stretch->SetAnchors({akLeft, akTop, akRight});
  TWinControl* Corner = NewPanel(F.get(), F.get(), alNone, 300, 250, 90, 40);
  // With only the right and bottom anchors, the distances of 10 to the right and bottom edges are
  // kept. Trace: 600 - 10 - 90 = 500 and 500 - 10 - 40 = 450.
  Corner->SetAnchors({akRight, akBottom});
  TWinControl* Fixed = NewPanel(F.get(), F.get(), alNone, 20, 40, 50, 50);
  TWinControl* Centred = NewPanel(F.get(), F.get(), alNone, 150, 100, 100, 100);
  // With no anchors the control moves by half the growth in each direction, from (150,100) to
  // (250,200), and keeps its size.
  Centred->SetAnchors({});

  F->SetClientSize(600, 500);
  EXPECT_EQ(Stretch->BoundsRect(), Bounds(10, 10, 580, 20));
  EXPECT_EQ(Corner->BoundsRect(), Bounds(500, 450, 90, 40));
  EXPECT_EQ(Fixed->BoundsRect(), Bounds(20, 40, 50, 50));
  EXPECT_EQ(Centred->BoundsRect(), Bounds(250, 200, 100, 100));

  // Back to the first size: the same places as at the start.
  F->SetClientSize(400, 300);
  EXPECT_EQ(Stretch->BoundsRect(), Bounds(10, 10, 380, 20));
  EXPECT_EQ(Corner->BoundsRect(), Bounds(300, 250, 90, 40));
}

TEST(Ui1Scale, ChangeScaleScalesBoundsFontsAndChildren) {
  TFormPtr F = NewForm(400, 300);
  TWinControl* Panel = NewPanel(F.get(), F.get(), alNone, 10, 15, 101, 41);
  Panel->SetAnchors({akLeft, akTop, akRight});
  TWinControl* Inner = NewPanel(F.get(), Panel, alNone, 3, 5, 20, 10);
  Panel->Font()->SetHeight(-12);  // own font: scaled
  Panel->Constraints()->SetMinWidth(50);
  // The factor is 144/96 = 1.5, so the client grows from 400 by 300 to 600 by 450. Edges are
  // scaled and rounded, and sizes follow from them. Panel: top 22.5 -> 23, bottom 56 -> 84, so
  // height 61.
  F->ChangeScale(144, 96);
  EXPECT_EQ(F->ClientWidth(), 600);
  EXPECT_EQ(F->ClientHeight(), 450);
  // Left 10 -> 15; right edge 111 -> 166.5 -> 167 (halves away from zero).
  EXPECT_EQ(Panel->BoundsRect(), Bounds(15, 23, 152, 61));
  // Inner's edges scale in Panel's coordinates. Left 3 -> 4.5 -> 5, top 5 -> 7.5 -> 8, right 23 ->
  // 34.5 -> 35, bottom 15 -> 22.5 -> 23, which gives 30 by 15.
  EXPECT_EQ(Inner->BoundsRect(), Bounds(5, 8, 30, 15));
  EXPECT_EQ(Panel->Font()->Height(), -18);
  EXPECT_FALSE(Panel->ParentFont());
  // Size constraints scale by the same factor: 50 * 1.5 = 75.
  EXPECT_EQ(Panel->Constraints()->MinWidth(), 75);
  // The anchors hold against the scaled size.
  F->SetClientWidth(700);
  // The client grows by 100 from the scaled 600, so the right-anchored panel widens from 152 to
  // 252.
  EXPECT_EQ(Panel->Width(), 252);
}

TEST(Ui1Inherit, FontColourAndShowHintComeFromTheParent) {
  TFormPtr F = NewForm();
  TWinControl* Panel = NewPanel(F.get(), F.get(), alNone, 0, 0, 100, 100);
  auto* Child = new TGraphicControl(F.get());
  // The child asks for its parent's colour before it gets a parent. The colour checks below show
  // it then follows Panel.
  Child->SetParentColor(true);
  Child->SetParent(Panel);

  // Panel and Child both still inherit the font at this point, so the form's name and height reach
  // the grandchild through Panel.
  F->Font()->SetName(QStringLiteral("DejaVu Sans"));
  F->Font()->SetHeight(-15);
  EXPECT_EQ(Child->Font()->Name(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(Child->Font()->Height(), -15);
  EXPECT_TRUE(Child->ParentFont());

  // A font of its own stops the inheritance.
  Panel->Font()->SetHeight(-20);
  EXPECT_FALSE(Panel->ParentFont());
  // Panel now has a font of its own, so the form's new height reaches neither Panel nor Child.
  // Child keeps following Panel's -20.
  F->Font()->SetHeight(-9);
  EXPECT_EQ(Panel->Font()->Height(), -20);
  EXPECT_EQ(Child->Font()->Height(), -20);

  Panel->SetColor(clRed);
  EXPECT_EQ(Child->Color(), clRed);
  EXPECT_TRUE(Child->ParentColor());
  // Setting a colour of its own clears ParentColor, so the green set on Panel afterwards is not
  // copied to the child.
  Child->SetColor(clBlue);
  EXPECT_FALSE(Child->ParentColor());
  Panel->SetColor(clGreen);
  EXPECT_EQ(Child->Color(), clBlue);

  F->SetShowHint(true);
  // ShowHint comes from the form. The tooltip takes only the part of the hint before the '|'.
  Child->SetHint(QStringLiteral("Short|Long text for the status bar"));
  EXPECT_TRUE(Child->ShowHint());
  EXPECT_EQ(Child->Widget()->toolTip(), QStringLiteral("Short"));
}

// A font colour is the text colour of an enabled control; a disabled one keeps
// the style's disabled text, so it looks disabled.
TEST(Ui1Inherit, FontColourLeavesTheDisabledTextToTheStyle) {
  TFormPtr F = NewForm();
  auto* B = new TButton(F.get());
  B->SetParent(F.get());
  B->Font()->SetColor(clBlack);
  B->SetEnabled(false);
  // The palette is read after disabling, so the Active and Disabled groups of the same palette can
  // be compared.
  const QPalette& P = B->Widget()->palette();
  EXPECT_EQ(P.color(QPalette::Active, QPalette::ButtonText), QColor(Qt::black));
  EXPECT_NE(P.color(QPalette::Disabled, QPalette::ButtonText), QColor(Qt::black));
  EXPECT_NE(P.color(QPalette::Disabled, QPalette::WindowText), QColor(Qt::black));
}

namespace {

// Records the notifications a control gets.
class TProbe : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  // Entries in notification order. Each override runs the base handler first and then logs, so the
  // logged state is the one after the change.
  std::vector<String> Log;
  void CMEnabledChanged() override {
    TCustomControl::CMEnabledChanged();
    // The entry records the state after the change, so disabling logs "enabled 0".
    Log.push_back(QStringLiteral("enabled %1").arg(Enabled()));
  }
  void CMVisibleChanged() override {
    TCustomControl::CMVisibleChanged();
    Log.push_back(QStringLiteral("visible %1").arg(Visible()));
  }
  void CMFontChanged() override {
    TCustomControl::CMFontChanged();
    Log.push_back(QStringLiteral("font"));
  }
  void CMColorChanged() override {
    TCustomControl::CMColorChanged();
    Log.push_back(QStringLiteral("color"));
  }
  void CMMouseEnter() override {
    TCustomControl::CMMouseEnter();
    Log.push_back(QStringLiteral("enter"));
  }
  void CMMouseLeave() override {
    TCustomControl::CMMouseLeave();
    Log.push_back(QStringLiteral("leave"));
  }
  // Counts calls to Paint. Filling the client rect red lets a grab of the form prove that the
  // canvas drawing reached the screen image.
  int Paints = 0;
  void Paint() override {
    ++Paints;
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(ClientRect());
  }
};

}  // namespace

TEST(Ui1Events, NotificationsMouseAndPaint) {
  TFormPtr F = NewForm();
  auto* P = new TProbe(F.get());
  P->SetParent(F.get());
  P->SetBounds(10, 10, 50, 40);
  // Clears whatever creating, parenting and sizing logged, so only the six calls below are
  // checked.
  P->Log.clear();
  P->SetEnabled(false);
  P->SetEnabled(true);
  P->SetVisible(false);
  P->SetVisible(true);
  P->Font()->SetHeight(-14);
  P->SetColor(clYellow);
  // Each setter gives exactly one notification, in the order of the calls.
  EXPECT_EQ(P->Log, (std::vector<String>{QStringLiteral("enabled 0"), QStringLiteral("enabled 1"),
                                        QStringLiteral("visible 0"), QStringLiteral("visible 1"),
                                        QStringLiteral("font"), QStringLiteral("color")}));

  F->Show();
  std::vector<String> Events;
  P->OnMouseDown = [&](TObject*, TMouseButton B, TShiftState S, int X, int Y) {
    Events.push_back(QStringLiteral("down %1 %2,%3 shift=%4").arg(int(B)).arg(X).arg(Y).arg(S.Contains(ssShift)));
  };
  P->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int X, int Y) {
    Events.push_back(QStringLiteral("up %1,%2").arg(X).arg(Y));
  };
  P->OnClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, P);
    Events.push_back(QStringLiteral("click"));
  };
  P->OnDblClick = [&](TObject*) { Events.push_back(QStringLiteral("dblclick")); };
  // The press is at (5,6) in the control's own coordinates with Shift held. Events[0] shows the
  // left button logged as 0 and the position unchanged.
  QTest::mouseClick(P->Widget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 6));
  QTest::mouseDClick(P->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(7, 8));
  // A double click may log more downs and ups, so only the first three entries are fixed and the
  // dblclick entry is only looked for.
  ASSERT_GE(Events.size(), 4u);
  EXPECT_EQ(Events[0], QStringLiteral("down 0 5,6 shift=1"));
  EXPECT_EQ(Events[1], QStringLiteral("up 5,6"));
  EXPECT_EQ(Events[2], QStringLiteral("click"));
  EXPECT_NE(std::find(Events.begin(), Events.end(), QStringLiteral("dblclick")), Events.end());

  // A release outside the control is no click.
  Events.clear();
  QTest::mousePress(P->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // The release at x = 500 lies outside the 50-wide control.
  QTest::mouseRelease(P->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 5));
  EXPECT_EQ(std::count(Events.begin(), Events.end(), QStringLiteral("click")), 0);

  // Enter and Leave are sent straight to the widget, so no real cursor move is needed and the last
  // two log entries are exactly these.
  QEvent Enter(QEvent::Enter), Leave(QEvent::Leave);
  QApplication::sendEvent(P->Widget(), &Enter);
  QApplication::sendEvent(P->Widget(), &Leave);
  EXPECT_EQ(P->Log.back(), QStringLiteral("leave"));
  EXPECT_EQ(P->Log[P->Log.size() - 2], QStringLiteral("enter"));

  // Painting goes through Paint and the canvas.
  const QImage Img = F->Widget()->grab().toImage();
  // Point (30,30) in the form lies inside P, whose bounds run from (10,10) to (60,50), so it shows
  // P's red fill.
  EXPECT_GT(P->Paints, 0);
  EXPECT_EQ(Img.pixelColor(30, 30), QColor(255, 0, 0));
}

TEST(Ui1Events, CoordinatesMapBetweenControlsAndTheScreen) {
  TFormPtr F = NewForm();
  F->SetBounds(100, 50, 400, 300);
  TWinControl* Panel = NewPanel(F.get(), F.get(), alNone, 10, 20, 200, 200);
  TWinControl* Inner = NewPanel(F.get(), Panel, alNone, 5, 7, 50, 50);
  F->Show();
  // Inner's point (1,2) in form client coordinates is 1 + 5 + 10 = 16 and 2 + 7 + 20 = 29, adding
  // Inner's and Panel's offsets.
  const TPoint S = Inner->ClientToScreen(TPoint(1, 2));
  EXPECT_EQ(Inner->ScreenToClient(S), TPoint(1, 2));
  EXPECT_EQ(S - F->ClientToScreen(TPoint(0, 0)), TPoint(16, 29));
  EXPECT_EQ(Inner->ClientToParent(TPoint(1, 2), F.get()), TPoint(16, 29));
  EXPECT_EQ(Inner->ParentToClient(TPoint(16, 29), F.get()), TPoint(1, 2));
  // Inner is a child of Panel and not its ancestor, so asking for Panel's point relative to it
  // throws.
  EXPECT_THROW(Panel->ClientToParent(TPoint(0, 0), static_cast<TWinControl*>(Inner)), EInvalidOperation);
}

TEST(Ui1Focus, TabOrderEnterExitAndKeyPreview) {
  TFormPtr F = NewForm();
  auto* Box = NewPanel(F.get(), F.get(), alNone, 0, 0, 200, 200);
  auto* A = NewPanel(F.get(), Box, alNone, 0, 0, 20, 20);
  auto* B = NewPanel(F.get(), Box, alNone, 30, 0, 20, 20);
  auto* C = NewPanel(F.get(), F.get(), alNone, 250, 0, 20, 20);
  // Box itself gets no tab stop, so it is entered only as the container of A or B.
  for (TWinControl* W : {A, B, C}) W->SetTabStop(true);
  B->SetTabOrder(0);  // B before A inside the box
  std::vector<String> Log;
  for (TWinControl* W : {Box, A, B, C}) {
    W->SetName(W == Box ? QStringLiteral("Box") : W == A ? QStringLiteral("A") : W == B ? QStringLiteral("B") : QStringLiteral("C"));
    W->OnEnter = [&Log](TObject* S) { Log.push_back(QStringLiteral("enter ") + static_cast<TComponent*>(S)->Name()); };
    W->OnExit = [&Log](TObject* S) { Log.push_back(QStringLiteral("exit ") + static_cast<TComponent*>(S)->Name()); };
  }
  F->Show();
  // Showing focuses the first control in tab order: B, inside Box.
  EXPECT_EQ(F->ActiveControl(), B);
  // Focusing B first enters the container Box and then B.
  EXPECT_EQ(Log, (std::vector<String>{QStringLiteral("enter Box"), QStringLiteral("enter B")}));
  Log.clear();
  F->SelectNext(B, true, true);
  EXPECT_EQ(F->ActiveControl(), A);
  F->SelectNext(A, true, true);
  EXPECT_EQ(F->ActiveControl(), C);
  // Moving from A inside Box to C outside it logs A's exit, then Box's exit, then C's enter.
  EXPECT_EQ(Log, (std::vector<String>{QStringLiteral("exit B"), QStringLiteral("enter A"), QStringLiteral("exit A"),
                                     QStringLiteral("exit Box"), QStringLiteral("enter C")}));
  F->SelectNext(C, true, true);  // wraps round
  EXPECT_EQ(F->ActiveControl(), B);

  // Keys: the form sees them first with KeyPreview, and can swallow them.
  std::vector<String> Keys;
  F->SetKeyPreview(true);
  // With KeyPreview the form's handler runs before B's. Setting Key to 0 for F2 (code 113) keeps B
  // from seeing that key.
  F->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
    Keys.push_back(QStringLiteral("form %1").arg(Key));
    if (Key == VK_F2) Key = 0;
  };
  B->OnKeyDown = [&](TObject*, Word& Key, TShiftState S) {
    Keys.push_back(QStringLiteral("B %1 ctrl=%2").arg(Key).arg(S.Contains(ssCtrl)));
  };
  B->OnKeyPress = [&](TObject*, QChar& Ch) { Keys.push_back(QStringLiteral("press ") + Ch); };
  // Only a KeyPress event is sent, never a release. W receives it as if it had focus.
  auto Press = [](QWidget* W, int Key, Qt::KeyboardModifiers M, const QString& Text) {
    QKeyEvent E(QEvent::KeyPress, Key, M, Text);
    QApplication::sendEvent(W, &E);
  };
  // The expected log has no "press" entry for this Ctrl+A, but it does have one for the plain x.
  Press(B->Widget(), Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
  Press(B->Widget(), Qt::Key_F2, Qt::NoModifier, QString());
  Press(B->Widget(), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  EXPECT_EQ(Keys, (std::vector<String>{QStringLiteral("form 65"), QStringLiteral("B 65 ctrl=1"), QStringLiteral("form 113"),
                                      QStringLiteral("form 88"), QStringLiteral("B 88 ctrl=0"), QStringLiteral("press x")}));

  // Tab moves on in tab order.
  QTest::keyClick(B->Widget(), Qt::Key_Tab);
  EXPECT_EQ(F->ActiveControl(), A);
  // Backtab goes back one step in tab order, from A to B.
  QTest::keyClick(A->Widget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(F->ActiveControl(), B);

  // A freed active control leaves no dangling reference.
  B->Free();
  EXPECT_EQ(F->ActiveControl(), nullptr);
}

TEST(Ui1Events, MouseEventsStayWithTheControlUnderTheMouse) {
  TFormPtr F = NewForm();
  TWinControl* Outer = NewPanel(F.get(), F.get(), alNone, 0, 0, 200, 200);
  TWinControl* Inner = NewPanel(F.get(), Outer, alNone, 50, 50, 40, 40);
  F->Show();
  std::vector<String> Log;
  Outer->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int Y) { Log.push_back(QStringLiteral("outer %1,%2").arg(X).arg(Y)); };
  Outer->OnClick = [&](TObject*) { Log.push_back(QStringLiteral("outer click")); };
  Inner->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int Y) { Log.push_back(QStringLiteral("inner %1,%2").arg(X).arg(Y)); };
  // Qt hands an ignored press on to the parent widget; the outer control must not see it.
  QTest::mouseClick(Inner->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // Outer gets the click in its own coordinates, and a click on Outer itself does fire its
  // OnClick.
  QTest::mouseClick(Outer->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(Log, (std::vector<String>{QStringLiteral("inner 5,5"), QStringLiteral("outer 10,10"), QStringLiteral("outer click")}));
}

TEST(Ui1Events, DragAndDropBetweenControls) {
  TFormPtr F = NewForm();
  F->SetBounds(20, 20, 400, 300);
  TWinControl* Source = NewPanel(F.get(), F.get(), alNone, 10, 10, 50, 50);
  TWinControl* Target = NewPanel(F.get(), F.get(), alNone, 200, 10, 50, 50);
  F->Show();
  std::vector<String> Log;
  Target->OnDragOver = [&](TObject*, TObject* Src, int X, int Y, TDragState State, bool& Accept) {
    Log.push_back(QStringLiteral("over %1 %2,%3").arg(int(State)).arg(X).arg(Y));
    Accept = Src == Source;
  };
  Target->OnDragDrop = [&](TObject*, TObject* Src, int X, int Y) {
    Log.push_back(QStringLiteral("drop %1,%2 from %3").arg(X).arg(Y).arg(Src == Source));
  };
  Source->OnEndDrag = [&](TObject*, TObject* To, int, int) { Log.push_back(QStringLiteral("end %1").arg(To == Target)); };
  // With dmAutomatic, a left press makes the control a drag source once the mouse has moved
  // enough.
  Source->SetDragMode(dmAutomatic);

  // Every event is sent to the given widget. Buttons is the held state, so the release passes
  // NoButton.
  auto Send = [](QWidget* W, QEvent::Type T, QPoint Local, Qt::MouseButtons Buttons) {
    QMouseEvent E(T, QPointF(Local), QPointF(W->mapToGlobal(Local)), Qt::LeftButton, Buttons, Qt::NoModifier);
    QApplication::sendEvent(W, &E);
  };
  QWidget* SW = Source->Widget();
  // All events go to the source widget, so a point over the target is expressed in Source's
  // coordinates. The target's (5,6) is mapped through global coordinates.
  const QPoint OverTarget = SW->mapFromGlobal(Target->Widget()->mapToGlobal(QPoint(5, 6)));
  Send(SW, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
  EXPECT_FALSE(Source->Dragging());  // not before the mouse moved a little
  // A move of 10 pixels is enough to start the drag. This point is not over the target, so it logs
  // nothing.
  Send(SW, QEvent::MouseMove, QPoint(15, 5), Qt::LeftButton);
  EXPECT_TRUE(Source->Dragging());
  Send(SW, QEvent::MouseMove, OverTarget, Qt::LeftButton);
  Send(SW, QEvent::MouseMove, OverTarget + QPoint(1, 0), Qt::LeftButton);
  Send(SW, QEvent::MouseButtonRelease, OverTarget + QPoint(1, 0), Qt::NoButton);
  EXPECT_FALSE(Source->Dragging());
  // The expected four entries are two drag-overs on the target, the drop and the end of the drag.
  ASSERT_EQ(Log.size(), 4u) << Log.size();
  EXPECT_EQ(Log[0], QStringLiteral("over 0 5,6"));
  EXPECT_EQ(Log[1], QStringLiteral("over 2 6,6"));
  // Positions reach the target in its own coordinates, here (6,6). Only the prefix is checked.
  EXPECT_EQ(Log[2].left(6), QStringLiteral("drop 6"));
  EXPECT_EQ(Log[3], QStringLiteral("end 1"));
}

TEST(Ui1Events, ResizeAndCanResize) {
  TFormPtr F = NewForm(300, 200);
  TWinControl* Client = NewPanel(F.get(), F.get(), alClient, 0, 0, 10, 10);
  int Resizes = 0;
  Client->OnResize = [&](TObject*) { ++Resizes; };
  // Growing the form by 10 changes the alClient control's size, which raises OnResize once.
  F->SetClientSize(310, 200);
  EXPECT_EQ(Resizes, 1);
  F->SetClientSize(310, 200);  // no change, no event
  EXPECT_EQ(Resizes, 1);

  // OnCanResize may refuse a size or change it.
  TWinControl* Box = NewPanel(F.get(), F.get(), alNone, 0, 0, 50, 50);
  // Setting Resize to false keeps the width and height, and H is capped at 60 otherwise.
  Box->OnCanResize = [](TObject*, int& W, int& H, bool& Resize) {
    if (W > 100) Resize = false;
    H = std::min(H, 60);
  };
  // The width of 200 is refused, yet the expected rectangle shows the move to (5,5) still applied
  // while the size stays 50 by 50.
  Box->SetBounds(5, 5, 200, 80);
  EXPECT_EQ(Box->BoundsRect(), Bounds(5, 5, 50, 50));
  Box->SetBounds(5, 5, 80, 80);
  EXPECT_EQ(Box->BoundsRect(), Bounds(5, 5, 80, 60));
}

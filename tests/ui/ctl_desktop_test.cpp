// Files dropped on controls, hints with their hooks, bitmap and speed buttons.
#include "Buttons.h"
#include "DropFiles.h"
#include "Forms.h"
#include "Hints.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh 300x200 form. TearDown hides the shared hint window first, then frees the
// form with the controls it owns.
struct DesktopFixture : ::testing::Test {
  TForm* F = nullptr;
  void SetUp() override {
    F = new TForm(Application);
    F->SetBounds(10, 10, 300, 200);
  }
  void TearDown() override {
    HintWindow()->ReleaseHint();
    F->Free();
  }
};

TEST_F(DesktopFixture, DroppedLocalFilesReachTheHandler) {
  auto* Panel = new TListBox(F);
  Panel->SetParent(F);
  Panel->SetBounds(0, 0, 200, 100);
  F->Show();
  QStringList Got;
  TPoint At;
  // The handler gets the control, only the local file paths, and the drop point in widget
  // coordinates. Registering it turns on the widget's acceptDrops.
  DragAcceptFiles(Panel, [&](TControl* S, const QStringList& Files, const TPoint& P) {
    EXPECT_EQ(S, Panel);
    Got = Files;
    At = P;
  });
  EXPECT_TRUE(Panel->Widget()->acceptDrops());
  // Sends the enter event and then the drop event with the same data, as a real drag does. The
  // result is whether the enter was accepted, which decides whether the control takes the drag at
  // all.
  auto Drop = [&](const QList<QUrl>& Urls) {
    QMimeData Data;
    Data.setUrls(Urls);
    QDragEnterEvent Enter(QPoint(20, 30), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Panel->Widget(), &Enter);
    QDropEvent DropEv(QPointF(20, 30), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Panel->Widget(), &DropEv);
    return Enter.isAccepted();
  };
  // Three addresses, two of them local files: the drag is accepted and the handler gets only the
  // two paths, in their order.
  EXPECT_TRUE(Drop({QUrl::fromLocalFile("/tmp/a.dpr"), QUrl("https://example.org/x"), QUrl::fromLocalFile("/tmp/b.dfm")}));
  EXPECT_EQ(Got, (QStringList{"/tmp/a.dpr", "/tmp/b.dfm"})) << "addresses are not files";
  EXPECT_EQ(At, TPoint(20, 30));
  Got.clear();
  // With no local file at all, the enter is refused and the handler is not called.
  EXPECT_FALSE(Drop({QUrl("https://example.org/only")}));
  EXPECT_TRUE(Got.isEmpty());
  // A null handler unregisters and turns drops off again.
  DragAcceptFiles(Panel, nullptr);
  EXPECT_FALSE(Panel->Widget()->acceptDrops());
}

TEST_F(DesktopFixture, HintHooksDecideWhatShows) {
  auto* Edit = new TEdit(F);
  Edit->SetParent(F);
  Edit->SetBounds(10, 10, 120, 23);
  // The hint splits at "|", and the part before it is the short hint shown here.
  Edit->SetHint("Project file|The project whose forms are localized");
  Edit->SetShowHint(true);
  F->Show();
  EXPECT_TRUE(ShowControlHint(Edit, TPoint(5, 5)));
  EXPECT_TRUE(HintWindow()->Visible());
  EXPECT_EQ(HintWindow()->Text(), "Project file") << "the short part of the hint";

  // The control's hook sees the point and may change the text or refuse.
  SetHintShowHook(Edit, [](THintInfo& Info, bool& CanShow) {
    // Points with X above 60 are refused. X=12 shows "cell 12", and X=80 makes ShowControlHint
    // return false.
    if (Info.CursorPos.X > 60) {
      CanShow = false;
      return;
    }
    Info.HintStr = QStringLiteral("cell %1").arg(Info.CursorPos.X);
  });
  EXPECT_TRUE(ShowControlHint(Edit, TPoint(12, 5)));
  EXPECT_EQ(HintWindow()->Text(), "cell 12");
  EXPECT_FALSE(ShowControlHint(Edit, TPoint(80, 5)));

  // A tooltip request of the widget goes the same way.
  HintWindow()->ReleaseHint();
  // The tooltip event carries both the local and the global position. The hook sees the local X,
  // 20, and builds "cell 20".
  QPoint Global = Edit->Widget()->mapToGlobal(QPoint(20, 5));
  QHelpEvent Help(QEvent::ToolTip, QPoint(20, 5), Global);
  QApplication::sendEvent(Edit->Widget(), &Help);
  EXPECT_TRUE(HintWindow()->Visible());
  EXPECT_EQ(HintWindow()->Text(), "cell 20");

  // With ShowHint off no hint shows, even though the hook would allow X=12.
  Edit->SetShowHint(false);
  EXPECT_FALSE(ShowControlHint(Edit, TPoint(12, 5)));
  SetHintShowHook(Edit, nullptr);
}

TEST_F(DesktopFixture, BitBtnKindsAndSpeedButtonGroups) {
  auto* Ok = new TBitBtn(F);
  Ok->SetParent(F);
  // bkOK sets both the modal result and Default.
  Ok->SetKind(bkOK);
  EXPECT_EQ(Ok->ModalResult(), mrOk);
  EXPECT_TRUE(Ok->Default());
  auto* Glyph = new TBitmap;
  // A 32x16 bitmap with NumGlyphs 2 is cut into two glyphs side by side, each 16x16, which becomes
  // the icon size.
  Glyph->SetSize(32, 16);
  Ok->SetNumGlyphs(2);
  Ok->SetGlyph(Glyph);
  delete Glyph;
  EXPECT_EQ(Ok->Button()->iconSize(), QSize(16, 16)) << "two glyphs side by side";

  auto* A = new TSpeedButton(F);
  auto* B = new TSpeedButton(F);
  for (TSpeedButton* S : {A, B}) {
    S->SetParent(F);
    // Both buttons share group index 1, so putting one down releases the other.
    S->SetGroupIndex(1);
  }
  A->SetLeft(40);
  int Clicks = 0;
  B->OnClick = [&](TObject*) { ++Clicks; };
  F->Show();
  A->Click();
  EXPECT_TRUE(A->Down());
  // A real mouse click on B runs its OnClick once and moves the group's down state from A to B.
  QTest::mouseClick(B->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_TRUE(B->Down());
  EXPECT_FALSE(A->Down());
  EXPECT_EQ(Clicks, 1);
  // Clicking the only down button of a group leaves it down. After SetAllowAllUp(true), the next
  // click releases it.
  B->Click();
  EXPECT_TRUE(B->Down()) << "the last one down stays down without AllowAllUp";
  B->SetAllowAllUp(true);
  B->Click();
  EXPECT_FALSE(B->Down());
}

}  // namespace

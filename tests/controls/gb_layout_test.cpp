// The group box's layout of its children: position texts of listed children,
// child boxes on the percentage grid, tab order, the delayed layout.
#include "vImprovedComps_GroupBox.h"

#include "ExtCtrls.h"
#include "Forms.h"

#include <gtest/gtest.h>

namespace {

// A form with a box whose adjusted client rectangle is its whole client area
// (no caption bar, no frame), laying out at once.
class GroupBoxLayout : public ::testing::Test {
protected:
  // The test clock is installed before any form or box exists, so timers made afterwards, such as
  // the box's IntTimer, are driven by AdvanceTestClock in the tests below.
  void SetUp() override {
    InstallTestClock();
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 640, 480);
    Box = new TvGroupBox(Form);
    Box->SetParent(Form);
    Box->SetCaptionHeight(0);
    Box->SetFrameType(ftNone);
    Box->SetBounds(0, 0, 200, 150);
    Box->AutoResizeChild()->SetAutoResizeDelay(0);
  }
  // The form is freed first, which also frees the box and every child because each one was made
  // with the form as owner; the test clock is removed only after that.
  void TearDown() override {
    Form->Free();
    RemoveTestClock();
  }
  // Each child is owned by the form but parented to the box, so the box lays it out while TearDown
  // still frees it. Its bounds are set after the parent, so they are relative to the box's client
  // area.
  template <class T> T* Child(const char* Name, TRect Bounds) {
    auto* C = new T(Form);
    C->SetName(QString::fromLatin1(Name));
    C->SetParent(Box);
    C->SetBoundsRect(Bounds);
    return C;
  }
  TvGroupBox* ChildBox(const char* Name, TRect Bounds) { return Child<TvGroupBox>(Name, Bounds); }
  // No layout runs before AutoResizeActive turns on. Each test first sets up its lines and
  // positions, then calls this, so one layout pass sees everything in place.
  void Activate() { Box->AutoResizeChild()->SetAutoResizeActive(true); }
  // Clearing first means the given lines replace whatever the list held before, rather than being
  // added to it.
  static void SetLines(TStrings* L, QStringList Lines) {
    L->Clear();
    for (const QString& S : Lines) L->Add(S);
  }

  TForm* Form = nullptr;
  TvGroupBox* Box = nullptr;
};

// Pos is the text written after "eChild=" in ChildCompsPos. Start holds the child's bounds before
// the layout and Want its bounds after. Margins switches on AlignWithMargins with the margin
// values set in the test.
struct ListedCase {
  const char* Pos;
  int BoxWidth;
  TRect Start;
  TRect Want;
  bool Margins = false;
};

class ListedChildren : public GroupBoxLayout, public ::testing::WithParamInterface<ListedCase> {};

// The box width and the position line are both set before Activate, so the first layout pass reads
// them; the failure message prints the position text.
TEST_P(ListedChildren, PlacedByTheirPositionText) {
  const ListedCase& C = GetParam();
  Box->SetWidth(C.BoxWidth);
  TEdit* E = Child<TEdit>("eChild", C.Start);
  if (C.Margins) {
    E->SetAlignWithMargins(true);
    E->Margins()->SetBounds(1005, 0, 3, 2);
  }
  Box->AutoResizeChild()->ChildCompsPos()->Add(QStringLiteral("eChild=") + QString::fromLatin1(C.Pos));
  Activate();
  // Example for "R;1;1;184;0;0;" with width 400: the right edge is 400 - 8 - 184 = 208, and the
  // 50-pixel width is kept, so the left edge is 158. With 0 as the third number and width 200, the
  // left edge is 200 - 8 - 50 = 142.
  EXPECT_EQ(E->BoundsRect(), C.Want) << C.Pos;
}

// Box: 200 x 150 unless given, border gap 8, column gap 4, ratio 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, ListedChildren,
    ::testing::Values(
        // Wn = 300 - 16 - 8 = 276; x1 = 8 + 4 + 92; x2 = x1 + 92 - 10.
        ListedCase{"C;2;3;10;0;0", 300, TRect(0, 20, 50, 40), TRect(104, 20, 186, 40)},
        ListedCase{"R;1;1;0;0;0;", 200, TRect(10, 20, 60, 40), TRect(142, 20, 192, 40)},
        ListedCase{"R;1;1;184;0;0;", 400, TRect(10, 20, 60, 40), TRect(158, 20, 208, 40)},
        ListedCase{"0;1;1;0;0;0;", 200, TRect(10, 20, 60, 40), TRect(10, 20, 60, 40)},
        ListedCase{"L;1;1;0;0;0", 200, TRect(50, 20, 100, 40), TRect(8, 20, 58, 40)},
        ListedCase{"E;1;1;0;E;0;", 200, TRect(20, 30, 60, 70), TRect(20, 30, 192, 142)},
        ListedCase{"e;1;1;0;e;6", 200, TRect(20, 30, 60, 70), TRect(20, 30, 192, 136)},
        // Two columns: Wn = 200 - 16 - 4 = 180.
        ListedCase{"CL;2;2;0;0;0", 200, TRect(0, 0, 30, 20), TRect(102, 0, 132, 20)},
        ListedCase{"CR;1;2;0;0;0", 200, TRect(0, 0, 30, 20), TRect(68, 0, 98, 20)},
        ListedCase{"C;1;2;0;E;28;", 200, TRect(0, 10, 30, 20), TRect(8, 10, 98, 114)},
        ListedCase{"0;1;1;0;B;6;", 200, TRect(5, 10, 30, 35), TRect(5, 111, 30, 136)},
        // Column beyond the count, no columns, unknown codes: nothing moves.
        ListedCase{"C;3;2;0;E;0", 200, TRect(5, 10, 30, 35), TRect(5, 10, 30, 35)},
        ListedCase{"C;1;0;0;E;0", 200, TRect(5, 10, 30, 35), TRect(5, 10, 30, 35)},
        ListedCase{"X;1;1;0;Q;0", 200, TRect(5, 10, 30, 35), TRect(5, 10, 30, 35)},
        ListedCase{"", 200, TRect(5, 10, 30, 35), TRect(5, 10, 30, 35)},
        // Ill-formed numbers count as 0: column 0 leaves the child alone.
        ListedCase{"C;x;2", 200, TRect(5, 10, 30, 35), TRect(5, 10, 30, 35)},
        // Margins with AlignWithMargins: 1005 stands for -5.
        ListedCase{"C;1;1;0;0;0", 200, TRect(0, 10, 30, 20), TRect(3, 10, 189, 20), true},
        ListedCase{"E;1;1;0;E;0", 200, TRect(20, 10, 30, 20), TRect(20, 10, 189, 140), true},
        ListedCase{"R;1;1;0;0;0", 200, TRect(0, 10, 30, 20), TRect(159, 10, 189, 20), true},
        // A box smaller than its gaps leaves the child as it was.
        ListedCase{"C;1;1;0;0;0", 10, TRect(1, 2, 5, 6), TRect(1, 2, 5, 6)},
        ListedCase{"E;1;1;0;0;0", 10, TRect(5, 2, 9, 6), TRect(5, 2, 9, 6)}));

TEST_F(GroupBoxLayout, LinesSetTheTabOrderAndAMissingNameStillCounts) {
  TEdit* A = Child<TEdit>("eA", TRect(0, 0, 10, 10));
  TEdit* B = Child<TEdit>("eB", TRect(0, 20, 10, 30));
  TEdit* C = Child<TEdit>("eC", TRect(0, 40, 10, 50));
  // Names match without regard to case, so "EB" finds eB and "ea" finds eA. The line for eMissing
  // matches no child but still takes place 1. That is why eA, on the third line, gets tab order 2,
  // and the unlisted eC is shifted to 1.
  SetLines(Box->AutoResizeChild()->ChildCompsPos(), {"EB=0;1;1;0;0;0;", "eMissing=R;1;1;0;0;0;", "ea=0;1;1;0;0;0;"});
  Activate();
  EXPECT_EQ(B->TabOrder(), 0);
  EXPECT_EQ(A->TabOrder(), 2);
  EXPECT_EQ(C->TabOrder(), 1);
  // The vertical code "0" leaves eA where it was, so only its tab order changed.
  EXPECT_EQ(A->BoundsRect(), TRect(0, 0, 10, 10));

  // Without AutoSetTabOrder the order stays.
  Box->AutoResizeChild()->SetAutoSetTabOrder(false);
  // C is moved to tab order 0 by hand; the refresh below must keep it there once automatic tab
  // ordering is off.
  C->SetTabOrder(0);
  Box->RefreshAutoPosition();
  EXPECT_EQ(C->TabOrder(), 0);
}

TEST_F(GroupBoxLayout, PositionTextsAreBuiltAndRead) {
  TEdit* E = Child<TEdit>("eX", TRect(10, 20, 60, 40));
  Activate();
  // With an empty name the call only builds the text and stores no line, as the count of 0 shows.
  EXPECT_EQ(Box->SetAutoResizeChildComponentPos("", gbvaColumn, 2, 3, 10, gbhaExpand, 4), "C;2;3;10;E;4");
  EXPECT_EQ(Box->AutoResizeChild()->ChildCompsPos()->Count(), 0);
  EXPECT_EQ(Box->SetAutoResizeChildComponentPos("eX", gbvaRight, 1, 1, 0, gbhaNothing, 0), "R;1;1;0;0;0");
  EXPECT_EQ(Box->AutoResizeChild()->ChildCompsPos()->Values("eX"), "R;1;1;0;0;0");
  EXPECT_EQ(E->Left(), 142) << "stored and laid out";
  // Writing the same name again replaces its line instead of adding a second one.
  Box->SetAutoResizeChildComponentPos("eX", gbvaLeft, 1, 1, 0, gbhaNothing, 0);
  EXPECT_EQ(Box->AutoResizeChild()->ChildCompsPos()->Count(), 1) << "the line is replaced";

  TvGroupBoxVerticalAlignment V = gbvaNothing;
  TvGroupBoxHorizontalAlignment H = gbhaNothing;
  int From = -1, To = -1, RW = -1, RH = -1;
  // Parsing accepts a leading "*", lower-case codes and a trailing ";". Here "cr" reads as
  // gbvaColumnRight and "b" as gbhaBottom.
  ASSERT_TRUE(Box->GetAutoResizeChildComponentPos("*cr;2;3;10;b;4;", V, From, To, RW, H, RH));
  EXPECT_EQ(V, gbvaColumnRight);
  EXPECT_EQ(H, gbhaBottom);
  EXPECT_EQ(From, 2);
  EXPECT_EQ(To, 3);
  EXPECT_EQ(RW, 10);
  EXPECT_EQ(RH, 4);
  // A bare name is looked up in the stored lines without regard to case; "ex" finds eX, whose line
  // now holds "L".
  ASSERT_TRUE(Box->GetAutoResizeChildComponentPos("ex", V, From, To, RW, H, RH));
  EXPECT_EQ(V, gbvaLeft);
  EXPECT_FALSE(Box->GetAutoResizeChildComponentPos("eNone", V, From, To, RW, H, RH));
  // A lone "*" yields false, as does a name with no stored line.
  EXPECT_FALSE(Box->GetAutoResizeChildComponentPos("*", V, From, To, RW, H, RH));
}

// Cols and Rows are the percentage lines. C1/C2 and R1/R2 are the column and row indexes, from and
// to. LastCol and LastRow set the LastColumn and LastRow flags.
struct GridCase {
  const char* Name;
  QStringList Cols, Rows;
  int C1, C2, R1, R2;
  bool LastCol, LastRow;
  int BoxWidth;
  TRect Start;
  TRect Want;
};

class ChildBoxes : public GroupBoxLayout, public ::testing::WithParamInterface<GridCase> {};

TEST_P(ChildBoxes, SitOnThePercentageGrid) {
  const GridCase& C = GetParam();
  Box->SetWidth(C.BoxWidth);
  TvGroupBox* Inner = ChildBox("gbInner", C.Start);
  SetLines(Box->AutoResizeChild()->ColWidthsPercent(), C.Cols);
  SetLines(Box->AutoResizeChild()->RowHeightsPercent(), C.Rows);
  // To is set before From on each axis. A To below From lowers From, and a From above To raises
  // To, so when C1 <= C2 this order leaves both values exactly as given.
  TAutoResizePos* P = Inner->AutoResizePos();
  P->SetColumnIndexTo(C.C2);
  P->SetColumnIndexFrom(C.C1);
  P->SetRowIndexTo(C.R2);
  P->SetRowIndexFrom(C.R1);
  P->SetLastColumn(C.LastCol);
  P->SetLastRow(C.LastRow);
  Activate();
  // Example for "column 2 of two halves": W = 180, so each 50% column is 90 wide; the left edge is
  // 8 + 90 + 4 = 102 and the right edge 102 + 90 = 192. The top and bottom keep 5 and 25 because
  // no row is given.
  EXPECT_EQ(Inner->BoundsRect(), C.Want) << C.Name;
}

// Box 200 x 150: W = 200 - 16 - 4 (two columns) = 180; H = 150 - 16 = 134 (one row).
INSTANTIATE_TEST_SUITE_P(
    Grid, ChildBoxes,
    ::testing::Values(
        GridCase{"column 2 of two halves", {"50", "50"}, {}, 2, 2, 0, 0, false, false, 200, TRect(0, 5, 20, 25),
                 TRect(102, 5, 192, 25)},
        GridCase{"both columns", {"50", "50"}, {}, 1, 2, 0, 0, false, false, 200, TRect(0, 5, 20, 25),
                 TRect(8, 5, 192, 25)},
        GridCase{"to column 9 of 2", {"50", "50"}, {}, 1, 9, 0, 0, false, false, 200, TRect(0, 5, 20, 25),
                 TRect(8, 5, 192, 25)},
        GridCase{"no start, end beyond: right border", {"50", "50"}, {}, 0, 5, 0, 0, false, false, 200,
                 TRect(10, 5, 40, 25), TRect(162, 5, 192, 25)},
        GridCase{"last column loses its number in pixels", {"50", "50"}, {}, 1, 2, 0, 0, true, false, 200,
                 TRect(0, 5, 20, 25), TRect(8, 5, 190, 25)},
        GridCase{"one full row", {}, {"100"}, 0, 0, 1, 1, false, false, 200, TRect(3, 0, 20, 25),
                 TRect(3, 8, 20, 142)},
        GridCase{"last row", {}, {"30", "70"}, 0, 0, 2, 2, false, true, 200, TRect(3, 0, 20, 25),
                 TRect(3, 51, 20, 140)},
        GridCase{"a column of 0 percent places nothing", {"0", "100"}, {}, 1, 1, 0, 0, false, false, 200,
                 TRect(3, 5, 20, 25), TRect(3, 5, 20, 25)},
        GridCase{"a line that is no number counts as 0", {"abc", "100"}, {}, 1, 1, 0, 0, false, false, 200,
                 TRect(3, 5, 20, 25), TRect(3, 5, 20, 25)},
        GridCase{"parent smaller than its gaps: kept", {"50", "50"}, {}, 1, 1, 0, 0, false, false, 10,
                 TRect(1, 2, 5, 6), TRect(1, 2, 5, 6)}));

// The box is collapsed before the layout, so the height it has in that state is the one the layout
// must keep.
TEST_F(GroupBoxLayout, ACollapsedChildBoxKeepsItsThicknessAndTakesTheCellAsItsSizeToRestore) {
  TvGroupBox* Inner = ChildBox("gbInner", TRect(0, 0, 50, 60));
  Inner->SetMinimized(true);
  const int Collapsed = Inner->Height();
  SetLines(Box->AutoResizeChild()->ColWidthsPercent(), {"50", "50"});
  SetLines(Box->AutoResizeChild()->RowHeightsPercent(), {"100"});
  Inner->AutoResizePos()->SetColumnIndexTo(2);
  Inner->AutoResizePos()->SetColumnIndexFrom(2);
  Inner->AutoResizePos()->SetRowIndexTo(1);
  Inner->AutoResizePos()->SetRowIndexFrom(1);
  Activate();
  // The width follows the cell of column 2 (102 to 192), but the collapsed height is kept.
  EXPECT_EQ(Inner->BoundsRect(), TRect(102, 0, 192, Collapsed));
  // The cell height, 150 - 16 = 134, is stored as the size to restore, and expanding the box
  // applies it.
  EXPECT_EQ(Inner->OriginSize(), 134);
  Inner->SetMinimized(false);
  EXPECT_EQ(Inner->Height(), 134);
}

// While the box is collapsed, activating still fires OnRefreshAutoPosition once but leaves eX at
// Left 10. Expanding the box runs the layout, which puts the 20-wide edit 8 pixels from the right
// edge.
TEST_F(GroupBoxLayout, NoListedChildMovesWhileTheBoxIsCollapsed) {
  Box->SetCaptionHeight(14);
  TEdit* E = Child<TEdit>("eX", TRect(10, 2, 30, 8));
  Box->AutoResizeChild()->ChildCompsPos()->Add("eX=R;1;1;0;0;0;");
  Box->SetMinimized(true);
  int Calls = 0;
  Box->OnRefreshAutoPosition = [&](TObject*) { ++Calls; };
  Activate();
  EXPECT_EQ(E->Left(), 10);
  EXPECT_EQ(Calls, 1) << "the event fires all the same";
  Box->SetMinimized(false);
  EXPECT_EQ(E->Left(), 200 - 8 - 20) << "restoring lays out";
}

TEST_F(GroupBoxLayout, TheLayoutFollowsAResizeAtOnceOrAfterTheDelay) {
  TEdit* E = Child<TEdit>("eX", TRect(10, 20, 60, 40));
  Box->AutoResizeChild()->ChildCompsPos()->Add("eX=R;1;1;0;0;0;");
  Activate();
  // With a delay of 0 the resize lays out at once: 300 - 8 - 50 = 242.
  Box->SetWidth(300);
  EXPECT_EQ(E->Left(), 242) << "delay 0";

  Box->AutoResizeChild()->SetAutoResizeDelay(100);
  Box->SetWidth(400);
  EXPECT_EQ(E->Left(), 242);
  AdvanceTestClock(60);
  // This second resize, 60 ms into the wait, starts a new 100 ms wait. Nothing moves after 99 ms,
  // and at 100 ms the layout uses the latest width: 350 - 8 - 50 = 292, not 400.
  Box->SetWidth(350);  // restarts the wait
  AdvanceTestClock(99);
  EXPECT_EQ(E->Left(), 242);
  AdvanceTestClock(1);
  EXPECT_EQ(E->Left(), 292);
  AdvanceTestClock(500);
  EXPECT_FALSE(Box->IntTimer()->Enabled()) << "the timer stops itself";
}

TEST_F(GroupBoxLayout, EveryBoxLaysItselfOutShortlyAfterItIsMade) {
  auto* Fresh = new TvGroupBox(Form);
  int Calls = 0;
  Fresh->OnRefreshAutoPosition = [&](TObject*) { ++Calls; };
  // Activating already runs one layout pass, so Calls is reset and the timer is switched on to
  // repeat what construction does.
  Fresh->AutoResizeChild()->SetAutoResizeActive(true);
  Calls = 0;
  Fresh->IntTimer()->SetEnabled(true);  // as after construction
  EXPECT_EQ(Fresh->IntTimer()->Interval(), 100u);
  AdvanceTestClock(99);
  EXPECT_EQ(Calls, 0);
  AdvanceTestClock(1);
  // The timer fires exactly once, at 100 ms, then disables itself. The box made on the next line
  // shows that every new box starts with this timer running.
  EXPECT_EQ(Calls, 1);
  EXPECT_FALSE(Fresh->IntTimer()->Enabled());
  auto* Other = new TvGroupBox(Form);
  EXPECT_TRUE(Other->IntTimer()->Enabled());
  EXPECT_EQ(Other->IntTimer()->Interval(), 100u);
}

TEST_F(GroupBoxLayout, AChildBoxsPlaceChangeLaysTheParentOutAgain) {
  TvGroupBox* Inner = ChildBox("gbInner", TRect(0, 5, 20, 25));
  SetLines(Box->AutoResizeChild()->ColWidthsPercent(), {"50", "50"});
  Activate();
  // Changing a child box's position re-lays out the parent without any call to
  // RefreshAutoPosition. From = 2 with two 50% columns gives 102 to 192.
  Inner->AutoResizePos()->SetColumnIndexFrom(2);
  EXPECT_EQ(Inner->BoundsRect(), TRect(102, 5, 192, 25));
  // From above To raises To; To below From lowers From; negatives become 0.
  Inner->AutoResizePos()->SetColumnIndexTo(1);
  EXPECT_EQ(Inner->AutoResizePos()->ColumnIndexFrom(), 1);
  // Setting To to 1 lowered From to 1, so the box now spans column 1: 8 to 8 + 90 = 98.
  EXPECT_EQ(Inner->BoundsRect(), TRect(8, 5, 98, 25));
  Inner->AutoResizePos()->SetRowIndexFrom(-3);
  EXPECT_EQ(Inner->AutoResizePos()->RowIndexFrom(), 0);
}

TEST_F(GroupBoxLayout, SizesScaleWithTheRatio) {
  Box->ChangeScale(3, 2);  // 300 x 225, ratio 1.5
  ASSERT_DOUBLE_EQ(Box->ScaleRatio(), 1.5);
  // The child is added after ChangeScale, so its starting bounds are not scaled and only the
  // layout applies the ratio. Its top and bottom stay at 20 and 40 because the horizontal code is
  // 0.
  TEdit* E = Child<TEdit>("eX", TRect(0, 20, 50, 40));
  Box->AutoResizeChild()->ChildCompsPos()->Add("eX=C;2;3;10;0;0");
  Activate();
  // Gaps 12 and 6: Wn = 300 - 24 - 12 = 264; x1 = 12 + 6 + 88; x2 = x1 + 88 - 15.
  EXPECT_EQ(E->BoundsRect(), TRect(106, 20, 179, 40));
}

}  // namespace

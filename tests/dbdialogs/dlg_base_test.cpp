// The base form of the dataset dialogs and its entry pattern: font height at
// the screen's scale, help only with a configured procedure, the general
// events in order, the saved position, the form freed after an exception.
#include "DBDlgFixture.h"

#include "vDBDlgBaseForm.h"
#include "vDBFilter.h"
#include "vDBFind.h"

#include <QCoreApplication>
#include <QKeyEvent>

TEST_F(DBDlgTest, FontHeightFollowsTheScreenScale) {
  // Each pair is a pixels-per-inch value and the font height expected at it; the form is built
  // after the scale is set, so it reads that scale. At 120 the height scales by 120/96: 11 × 1.25
  // = 13.75, which rounds to 14.
  for (auto [Dpi, Height] : {std::pair{96, -11}, std::pair{120, -14}}) {
    Screen->SetPixelsPerInch(Dpi);
    TvDBDlgBaseForm F(nullptr);
    EXPECT_EQ(F.Font()->Height(), Height) << Dpi;
    EXPECT_EQ(F.Font()->Name(), QStringLiteral("Tahoma"));
  }
  // Resets the scale so the last value set in the loop does not carry into later tests.
  Screen->SetPixelsPerInch(0);
}

TEST_F(DBDlgTest, HelpOnlyWithAProcedure) {
  {
    TvDBDlgBaseForm F(nullptr);
    EXPECT_FALSE(F.BorderIcons().Contains(biHelp));
    EXPECT_FALSE(F.HelpRequest(8, 1));
  }
  std::vector<std::pair<TForm*, int>> Calls;
  // Each call to the procedure is recorded with its form and context, so the checks can tell which
  // request reached it and with what context.
  VelmCompConfig().Global_ProcOnHelp = [&](TForm* Form, int Context) { Calls.push_back({Form, Context}); };
  TvDBDlgBaseForm F(nullptr);
  EXPECT_TRUE(F.BorderIcons().Contains(biHelp));
  EXPECT_EQ(F.HelpContext(), 1);
  EXPECT_TRUE(F.HelpRequest(1, 5));  // other commands do nothing
  EXPECT_TRUE(Calls.empty());
  bool CallHelp = true;
  // Command 8 passes its data argument, 7, to the procedure as the context and clears CallHelp.
  EXPECT_TRUE(F.FormHelp1(8, 7, CallHelp));
  EXPECT_FALSE(CallHelp);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].first, &F);
  EXPECT_EQ(Calls[0].second, 7);
  // F1 on the shown form raises the context-popup request with the form's context.
  F.Show();
  QKeyEvent Key(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QCoreApplication::sendEvent(F.Widget(), &Key);
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[1].second, 1);
  F.Hide();
}

TEST_F(DBDlgTest, EventsInOrderAndTheFormFreedOnReturn) {
  std::vector<int> Events;
  VelmCompConfig().Global_OnVelmCompGeneralEvent = [&](TObject* Sender, int Id, TObject*, TObject*, Variant&) {
    // Only events sent by a base form with ids strictly between 1000 and 1100 are kept, so events
    // from the grid and other components do not disturb the order check.
    if (dynamic_cast<TvDBDlgBaseForm*>(Sender) && Id > 1000 && Id < 1100) Events.push_back(Id);
  };
  // Activating the form while it is shown places the activate event between the show and close
  // events.
  OnDialog<TvDBFindForm>([](TvDBFindForm* F) { F->Activate(); });
  EXPECT_FALSE(ShowFindDialog(Grid));
  ASSERT_GE(Events.size(), 3u);
  EXPECT_EQ(Events.front(), VCGE_FormShow);
  EXPECT_EQ(Events[1], VCGE_FormActivate);
  EXPECT_EQ(Events.back(), VCGE_FormClose);
  EXPECT_EQ(vDBFindForm, nullptr);
}

TEST_F(DBDlgTest, AnExceptionFreesTheForm) {
  // The answer throws while the dialog runs, so the exception leaves ShowFilterDialog; the global
  // form pointer must still end up null.
  DialogRunner().Answer([](TComponent*) -> int { throw Exception(QStringLiteral("boom")); });
  EXPECT_THROW(ShowFilterDialog(Grid), Exception);
  EXPECT_EQ(vDBFilterForm, nullptr);
}

TEST_F(DBDlgTest, ClosedOrMissingDatasetShowsNothing) {
  TDataSource Empty(nullptr);
  Grid->SetDataSource(&Empty);
  EXPECT_FALSE(IsDatasetActive(Grid));
  EXPECT_FALSE(ShowFilterDialog(Grid));
  EXPECT_FALSE(ShowFindDialog(Grid));
  Grid->SetDataSource(Src);
  EXPECT_TRUE(IsDatasetActive(Grid));
  EXPECT_TRUE(IsDatasetActive(Src));
  Q->Close();
  EXPECT_FALSE(IsDatasetActive(Q));
  EXPECT_FALSE(IsDatasetActive(nullptr));
}

TEST_F(DBDlgTest, SecondShowOpensWhereTheUserLeftIt) {
  // Both start values differ from the ones expected below, so a script that never ran fails the
  // checks.
  TPosition First = poDesigned, Second = poDefault;
  TRect Moved;
  OnDialog<TvDBFilterForm>([&](TvDBFilterForm* F) {
    First = F->Position();
    // The form is moved and widened by 20; the second show must keep that width and open with
    // poDesigned rather than centred on its owner.
    F->SetBounds(33, 44, F->Width() + 20, F->Height());
    Moved = F->BoundsRect();
  });
  ShowFilterDialog(Grid);
  OnDialog<TvDBFilterForm>([&](TvDBFilterForm* F) {
    Second = F->Position();
    EXPECT_EQ(F->Width(), Moved.Width());
  });
  ShowFilterDialog(Grid);
  EXPECT_EQ(First, poOwnerFormCenter);
  EXPECT_EQ(Second, poDesigned);
}

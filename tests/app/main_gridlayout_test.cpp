// The main window's grids keep their layout between runs, and a damaged or
// foreign ini file does not keep the window from starting.
#include "MainFixture.h"

#include "vDBtbTool.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

TEST_F(MainFixture, GridLayoutsComeBackOnTheSecondStart) {
  StartWindow();
  ASSERT_GT(W->grExceptions->Columns()->Count(), 1);
  TColumn* C = W->grExceptions->Columns()->Items(1);
  const String Field = C->FieldName();
  C->SetWidth(123);
  W->grTranslation->SetRowLines(2);
  CloseWindow();
  const QByteArray Ini = Read("test_app.ini");
  EXPECT_TRUE(Ini.contains("[Main.grExceptions]")) << Ini.constData();
  EXPECT_TRUE(Ini.contains("[Main.grExceptions.Column1]")) << Ini.constData();

  StartWindow();
  TColumn* Again = W->grExceptions->Columns()->Items(1);
  EXPECT_EQ(Again->FieldName(), Field);
  EXPECT_EQ(Again->Width(), 123);
  EXPECT_EQ(W->grTranslation->RowLines(), 2);
}

TEST_F(MainFixture, DamagedIniFileStillStarts) {
  Write("test_app.ini",
        "[Main.grExceptions]\nColCount=999999999\nLookStyle=-7\nRowDataLines=abc\nFontHeight=900000\n"
        "CellParamsCondCount=100000000\nFixedColWidth=x\n"
        "[Main.grExceptions.Column0]\nFieldName=NoSuchField\nColWidth=-99999\n"
        "[Main.grTranslation]\nColCount=2\nTitleLines=0\nColumnWidth=42\n"
        "[Main.grTranslation.Column0]\nFieldName\nColVisible=perhaps\n"
        "[Main_XY]\nLeft=abc\n"
        "garbage line without a section\n");
  StartWindow();
  EXPECT_EQ(W->grTranslation->TitleLines(), 1);
  EXPECT_EQ(W->grExceptions->RowLines(), 1);
  EXPECT_LT(std::abs(W->grExceptions->Font()->Height()), 1000);
  EXPECT_GT(W->grExceptions->Columns()->Count(), 0);
}

// The dictionary's Project column shows a project's whole file name, also over
// a narrower width stored from an earlier run (or from before the name came).
TEST_F(MainFixture, TheDictionarysProjectColumnShowsTheWholeFileName) {
  const String Name = "CustomerRelationshipManagerClient.dpr";
  WriteTextForm("p/U.dfm", "FormU");
  Write("p/" + Name, "uses U in 'U.pas';");
  StartWindow();
  auto ProjectColumn = [this]() -> TColumn* {
    for (int I = 0; I < W->grDictionary->Columns()->Count(); ++I)
      if (W->grDictionary->Columns()->Items(I)->FieldName() == "ProjectName") return W->grDictionary->Columns()->Items(I);
    return nullptr;
  };
  W->cbLangOrig_nostore->SetText("en");
  W->cbLangDest_nostore->SetText("cs");
  W->OpenProject(Path("p/" + Name));
  W->btLoadTransClick(W->btLoadTrans);
  // The dictionary was empty at the start: the column was fitted to its title.
  W->lblAddToDicAnchorClick(W->lblAddToDic, "Add");
  ASSERT_TRUE(ProjectColumn());
  const int Whole = W->grDictionary->CellTextWidth(Name);
  EXPECT_GE(ProjectColumn()->Width(), Whole);
  // A wider column stays as the user made it.
  ProjectColumn()->SetWidth(Whole + 100);
  W->RefreshDictionary(true);
  EXPECT_EQ(ProjectColumn()->Width(), Whole + 100);
  ProjectColumn()->SetWidth(30);
  CloseWindow();

  StartWindow();
  ASSERT_TRUE(ProjectColumn());
  EXPECT_GE(ProjectColumn()->Width(), Whole);
}

namespace {

// The visible controls under Parent that overlap a sibling or stick out of
// their parent's client area, one line each; the insides of grids and
// toolbars are theirs.
void CollectOverlaps(TWinControl* Parent, QStringList& Faults) {
  std::vector<TControl*> Shown;
  for (int I = 0; I < Parent->ControlCount(); ++I)
    if (Parent->Controls(I)->Visible()) Shown.push_back(Parent->Controls(I));
  const TRect Client = Parent->ClientRect();
  for (size_t I = 0; I < Shown.size(); ++I) {
    const TRect R = Shown[I]->BoundsRect();
    if (R.Left < Client.Left || R.Top < Client.Top || R.Right > Client.Right || R.Bottom > Client.Bottom)
      Faults << QStringLiteral("%1 outside %2 (%3,%4,%5,%6 in %7x%8)").arg(Shown[I]->Name(), Parent->Name()).arg(R.Left).arg(R.Top).arg(R.Right).arg(R.Bottom).arg(Client.Right).arg(Client.Bottom);
    for (size_t K = I + 1; K < Shown.size(); ++K) {
      const TRect O = Shown[K]->BoundsRect();
      if (R.Left < O.Right && O.Left < R.Right && R.Top < O.Bottom && O.Top < R.Bottom)
        Faults << QStringLiteral("%1 overlaps %2").arg(Shown[I]->Name(), Shown[K]->Name());
    }
    auto* W = dynamic_cast<TWinControl*>(Shown[I]);
    if (W && !dynamic_cast<TCustomGrid*>(W) && !dynamic_cast<TvDBToolBar*>(W)) CollectOverlaps(W, Faults);
  }
}

}  // namespace

// The window stops at its minimum size, where no control of any page
// overlaps another; the Messages panel collapses and comes back above the
// status line.
TEST_F(MainFixture, AtItsMinimumSizeNoControlOverlaps) {
  WriteTextForm("p/U.dfm", "FormU");
  Write("p/P.dpr", "uses U in 'U.pas';");
  StartWindow();
  W->OpenProject(Path("p/P.dpr"));
  W->Show();
  W->Widget()->resize(1, 1);  // as far in as the user can drag the frame
  QTest::qWait(300);  // the group boxes place their children after a pause
  EXPECT_EQ(W->Width(), W->Constraints()->MinWidth() - W->WindowFrame().X);
  EXPECT_EQ(W->Height(), W->Constraints()->MinHeight() - W->WindowFrame().Y);
  for (TTabSheet* Page : {W->tsPrj, W->tsTranslation, W->TabSheet4, W->tsDictionary, W->tsExceptions, W->tsUsage}) {
    W->pc->SetActivePageEx(Page);
    // The group boxes place their children after a pause, which a loaded
    // machine stretches: wait for the placing, at most a few seconds.
    QStringList Faults;
    (void)QTest::qWaitFor([&] {  // the faults left after the wait are checked below
      Faults.clear();
      CollectOverlaps(W, Faults);
      return Faults.isEmpty();
    }, 5000);
    EXPECT_EQ(Faults.join("; ").toStdString(), "") << Page->Caption().toStdString();
  }
  for (bool Minimized : {true, false}) {
    W->gbMsg->SetMinimized(Minimized);
    QTest::qWait(300);
    EXPECT_EQ(W->gbMsg->Top() + W->gbMsg->Height(), W->gbBottom->Top()) << Minimized;
    EXPECT_EQ(W->gbBottom->Top() + W->gbBottom->Height(), W->ClientHeight()) << Minimized;
    EXPECT_EQ(W->gbMsg->Top(), W->pc->Top() + W->pc->Height()) << Minimized;
  }
}

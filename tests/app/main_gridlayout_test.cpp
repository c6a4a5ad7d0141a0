// The main window's grids keep their layout between runs, and a damaged or
// foreign ini file does not keep the window from starting.
#include "MainFixture.h"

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

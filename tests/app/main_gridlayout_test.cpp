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

// The grid's layout: row and header heights, the indicator width, the title
// line, the footer row and the filter panel taking their strips off the rows.
#include "GridFixture.h"

#include "ImgList.h"

#include <QFontMetrics>

namespace {
// Expected heights are built from the height Qt measures for each font, so the tests do not depend
// on the platform's fonts.
int TextHeight(TFont* F) { return QFontMetrics(F->ToQFont()).height(); }
}  // namespace

TEST_F(GridTest, RowHeightsFollowTheFontLinesAndFixHeight) {
  Open();
  const int H = TextHeight(Grid->Font());
  const int Line = Grid->GridLineWidth();
  struct Case {
    int RowLines, FixHeight;
    bool RowLinesOn;
    int Expected;
  };
  // With dgRowLines on, a row is its text lines plus 3 plus the grid line width. With it off, the
  // line term becomes 1. A FixHeight of 25 overrides all of this. For example, with H = 16 and a
  // line width of 1, two lines give 36.
  const Case Cases[] = {
      {1, 0, true, H + 3 + Line}, {2, 0, true, 2 * H + 3 + Line}, {2, 0, false, 2 * H + 3 + 1}, {3, 25, true, 25}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Expected);
    Grid->SetRowLines(C.RowLines);
    Grid->SetRowFixHeight(C.FixHeight);
    TDBGridOptions O = Grid->Options();
    if (C.RowLinesOn) O += dgRowLines;
    else O -= dgRowLines;
    Grid->SetOptions(O);
    EXPECT_EQ(Grid->DefaultRowHeight(), C.Expected);
    // Row 1 is the first data row, because titles are on here.
    EXPECT_EQ(Grid->RowHeights(1), C.Expected);
  }
  // Without titles the first row is a data row like the others.
  Grid->SetOptions(Grid->Options() - dgTitles);
  EXPECT_EQ(Grid->RowHeights(0), 25);
}

TEST_F(GridTest, HeaderHeightAddsTheTitleLineAndTheBands) {
  Open();
  const int T = TextHeight(Grid->TitleFont());
  TTitleLineText* L = Grid->TitleLineText();
  Grid->SetTitleLines(2);
  // Two title lines give 2 * T + 4.
  EXPECT_EQ(Grid->RowHeights(0), 2 * T + 4);
  // '|' splits the title line text into two lines, and SumHeight is 2 * LineH + 1. For example,
  // LineH = 15 gives 31, which the header adds.
  L->SetText(QStringLiteral("first|second"));
  const int LineH = TextHeight(L->Font());
  EXPECT_EQ(L->LineHeight, LineH);
  EXPECT_EQ(L->SumHeight, 2 * LineH + 1);
  EXPECT_EQ(Grid->RowHeights(0), 2 * T + 2 * LineH + 1 + 4);
  // A fixed height replaces SumHeight in the header, giving 2 * T + 20 + 4.
  L->SetFixHeight(20);
  EXPECT_EQ(Grid->RowHeights(0), 2 * T + 20 + 4);
  L->SetFixHeight(0);
  L->SetText(String());
  // An empty text leaves no title line, so SumHeight drops back to 0.
  EXPECT_EQ(L->SumHeight, 0);
  // A bigger title font of one column makes every title line that high.
  Grid->Columns()->Items(1)->Title()->Font()->SetSize(20);
  const int Big = TextHeight(Grid->Columns()->Items(1)->Title()->Font());
  ASSERT_GT(Big, T);
  EXPECT_EQ(Grid->RowHeights(0), 2 * Big + 4);
  // The size is set back to the grid's title font, so the later checks can use T again.
  Grid->Columns()->Items(1)->Title()->Font()->SetSize(Grid->TitleFont()->Size());
  // The text bar and the group band join the header, and leave the data area.
  Grid->SetTitleLines(1);
  TOptionsFilters* F = Grid->OptionsEx2()->Filters();
  F->SetTextBar(true);
  // The bar is its own height plus TextMarginY above and below it.
  const int Bar = 2 * F->TextMarginY() + F->TextBarHeight;
  EXPECT_EQ(Grid->RowHeights(0), T + 4 + Bar);
  Grid->OptionsEx2()->Groups()->SetActive(true);
  const int Band = Grid->OptionsEx2()->Groups()->GroupHeightPixels();
  EXPECT_EQ(Grid->RowHeights(0), T + 4 + Bar + Band);
  L->SetFixHeight(10);
  // With a fixed title line of 10, the data area of a title cell starts below that line and the
  // group band. The bar sits at the bottom by default and takes its height off the bottom.
  const TRect Title = Grid->CellRect(1, 0);
  const TRect Data = Grid->GetDataAreaRect(Title);
  EXPECT_EQ(Data.Top, Title.Top + 10 + Band) << "a bar at the bottom";
  EXPECT_EQ(Data.Bottom, Title.Bottom - Bar);
  // With the top layout, the bar moves above the data area and pushes its top down by Bar.
  F->SetTextBarTopLayout(true);
  EXPECT_EQ(Grid->GetDataAreaRect(Title).Top, Title.Top + 10 + Bar + Band);
}

TEST_F(GridTest, IndicatorWidthAndItsFont) {
  Open();
  struct Case {
    int Set, Width;
  };
  // IndicatorWidth() is read when the list is built, before the loop changes the width. A set
  // width of 5 gives a width of 0, and 11 gives the grid's IndicatorWidth().
  for (Case C : {Case{20, 20}, {5, 0}, {11, Grid->IndicatorWidth()}, {30, 30}}) {
    Grid->FixedColText()->SetFixedColWidth(C.Set);
    EXPECT_EQ(Grid->ColWidths(0), C.Width) << C.Set;
  }
  // The band fonts follow the grid's until one is changed.
  TFixedColText* T = Grid->FixedColText();
  // Band fonts start with ParentFont set, so they follow size changes made to the grid's font.
  EXPECT_TRUE(T->ParentFont());
  Grid->Font()->SetSize(15);
  EXPECT_EQ(T->Font()->Size(), 15);
  EXPECT_EQ(Grid->TitleLineText()->Font()->Size(), 15);
  EXPECT_EQ(Grid->FooterRow()->Font()->Size(), 15);
  // Setting the title line's font clears its ParentFont and measures its LineHeight again.
  Grid->TitleLineText()->Font()->SetSize(9);
  EXPECT_FALSE(Grid->TitleLineText()->ParentFont());
  EXPECT_EQ(Grid->TitleLineText()->LineHeight, TextHeight(Grid->TitleLineText()->Font())) << "laid out again";
  Grid->Font()->SetSize(16);
  EXPECT_EQ(Grid->TitleLineText()->Font()->Size(), 9) << "an own font stays";
  // SetParentFont(true) takes the grid's current size, 16, again.
  Grid->TitleLineText()->SetParentFont(true);
  EXPECT_EQ(Grid->TitleLineText()->Font()->Size(), 16);
  EXPECT_TRUE(Grid->TitleLineText()->ParentFont());
}

TEST_F(GridTest, FooterAndFilterPanelTakeTheirStripsOffTheRows) {
  // The recursive query adds 996 rows to the four the fixture already holds, 1000 in all.
  Con->Execute(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 996) "
                              "INSERT INTO Texts(Name) SELECT 'row ' || I FROM N"));
  Open();
  ASSERT_EQ(Q->RecordCount(), 1000);
  // Make the rows fill the client but for one pixel.
  const int Step = Grid->RowHeights(1) + Grid->GridLineWidth();
  const int Header = Grid->RowHeights(0) + Grid->GridLineWidth();
  Grid->SetHeight(Grid->Height() - Grid->ClientRect().Height() + Header + 10 * Step + 1);
  ASSERT_EQ(Grid->DataLink()->RecordCount(), 10);
  const TRect Client = Grid->ClientRect();

  TFooterRow* F = Grid->FooterRow();
  F->SetFooterVisible(true);
  // A height of 6 is not kept, so FooterHeight() reads 0 and the footer is one row height plus 2.
  F->SetFooterHeight(6);
  EXPECT_EQ(F->FooterHeight(), 0);
  EXPECT_EQ(F->ActualHeight(), Grid->RowHeights(1) + 2);
  // The one spare pixel cannot hold the footer, so one row is given up for it.
  EXPECT_EQ(Grid->DataLink()->RecordCount(), 9) << "the footer takes a row";
  const TRect Rows = Grid->ClientRect();
  EXPECT_EQ(Rows.Bottom, Client.Bottom - F->ActualHeight());
  TRect Foot;
  F->FooterRect(Foot);
  EXPECT_EQ(Foot.Top, Rows.Bottom);
  EXPECT_EQ(Foot.Bottom, Rows.Bottom + F->ActualHeight());
  TRect Cell;
  F->FooterCellRect(2, Cell);
  const TRect Col = Grid->CellRect(2, 1);
  // A footer cell is its column's rect widened by one pixel on each side and spans the footer
  // strip.
  EXPECT_EQ(Cell, TRect(Col.Left - 1, Foot.Top, Col.Right + 1, Foot.Bottom));
  Grid->SetLeftCol(Grid->ColCount() - 1);
  F->FooterCellRect(1, Cell);
  // With column 1 scrolled out of view, FooterCellRect gives zero edges.
  EXPECT_EQ(Cell.Left, 0) << "a column scrolled away is not widened";
  EXPECT_EQ(Cell.Right, 0);
  Grid->SetLeftCol(1);

  F->SetFooterHeight(40);
  EXPECT_EQ(Grid->ClientRect().Bottom, Foot.Bottom - 40);
  // The filter panel lies below the footer.
  TOptionsFilters* P = Grid->OptionsEx2()->Filters();
  P->SetFilterPanel(true);
  const TRect Above = Grid->ClientRect();
  TRect Panel;
  P->FilterPanelRect(Panel);
  // The panel starts where the 40-pixel footer ends and reaches the old footer bottom, so both
  // strips sit below the rows.
  EXPECT_EQ(Panel.Top, Above.Bottom + 40);
  EXPECT_EQ(Panel.Height(), P->FilterPanelHeight());
  EXPECT_EQ(Panel.Bottom, Foot.Bottom);
  F->SetFooterVisible(false);
  P->SetFilterPanel(false);
  EXPECT_EQ(Grid->DataLink()->RecordCount(), 10);
  EXPECT_EQ(Grid->ClientRect(), Client);
}

TEST_F(GridTest, TitleButtonsRectAndTheButtonUnderThePoint) {
  Open();
  // The form owns the list, which holds five blank images of 16 by 12.
  auto* Images = new TCustomImageList(Form, 16, 12);
  for (int I = 0; I < 5; ++I) {
    TBitmap B;
    B.SetSize(16, 12);
    Images->Add(&B, nullptr);
  }
  Grid->SetTitleImageList(Images);
  // Only indexes 3 and 1 are valid in a list of five, so "x" and 99 are dropped and two buttons
  // remain, 2 * 16 + Space wide.
  Grid->TitleButtons()->SetText(QStringLiteral("Name=3,x,1,99"));
  const int Col = 2;  // Name, after TextID
  ASSERT_EQ(Grid->Columns()->Items(Col - 1)->FieldName(), QStringLiteral("Name"));
  const int Space = Grid->OptionsEx2()->FixedCell()->TitleImageSpace();
  const TRect Title(100, 0, 200, 40);
  TRect R = Title;
  ASSERT_TRUE(Grid->GetTitleButtonsRect(Col, R, false));
  // The buttons start 2 + Space in from the left and are centred in height: (40 - 12) / 2 = 14, so
  // they run from 14 to 26.
  EXPECT_EQ(R, TRect(100 + 2 + Space, 14, 100 + 2 + Space + 2 * 16 + Space, 26));
  Grid->TitleLineText()->SetFixHeight(10);
  R = Title;
  ASSERT_TRUE(Grid->GetTitleButtonsRect(Col, R, true));
  // Centring now uses the 30 pixels below the line: 10 + 9 = 19.
  EXPECT_EQ(R.Top, 10 + (30 - 12) / 2) << "below the title line";
  R = Title;
  EXPECT_FALSE(Grid->GetTitleButtonsRect(1, R, false)) << "TextID has none";
  // R is left as passed when the column has no buttons.
  EXPECT_EQ(R, Title);

  struct Case {
    int X;
    bool On;
    int Index;
  };
  TRect B = Title;
  Grid->GetTitleButtonsRect(Col, B, true);
  // The first button covers offsets 0 to 15. The gap at 16 is inside the rect (true) but hits no
  // button (-1). The second button runs from 16 + Space to Right - 1, and points outside the rect
  // give false.
  const Case Cases[] = {{B.Left, true, 0},          {B.Left + 15, true, 0}, {B.Left + 16, true, -1},
                        {B.Left + 16 + Space, true, 1}, {B.Right - 1, true, 1}, {B.Right, false, -1},
                        {B.Left - 1, false, -1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.X - B.Left);
    // Index starts at 7 so the checks show that it is set even on a miss.
    int Index = 7;
    EXPECT_EQ(Grid->TitleButtonAtPos(Col, Title, Index, TPoint(C.X, B.Top + 1)), C.On);
    EXPECT_EQ(Index, C.Index);
  }
  int Index = 7;
  EXPECT_FALSE(Grid->TitleButtonAtPos(Col, Title, Index, TPoint(B.Left, B.Top - 1)));

  // Without a caption the buttons are centred: a column of no field whose
  // buttons come from the general event.
  Grid->Columns()->Add();
  // After Add() the grid has exactly one column, and it shows no field.
  ASSERT_EQ(Grid->Columns()->Count(), 1);
  Grid->OnGeneralEvent = [](TObject*, vdbgrid::TGeneralEventType Kind, vdbgrid::TGeneralEventRec& E, bool&) {
    // "4,0" gives two buttons, from the general event instead of a TitleButtons line.
    if (Kind == vdbgrid::geGetTitleButtonList) E.ParamValue = String(QStringLiteral("4,0"));
  };
  R = Title;
  ASSERT_TRUE(Grid->GetTitleButtonsRect(1, R, true));
  const int W = 2 * 16 + Space;
  // W is 2 * 16 + Space and is centred in the 100-pixel cell. The top is 10 + (30 - 12) / 2 = 19.
  EXPECT_EQ(R, TRect(100 + (100 - W) / 2, 19, 100 + (100 - W) / 2 + W, 31));
}

// Column-width modes: fitting the columns to the grid, to their data and to
// their titles; the general event's say; the widths kept from loading.
#include "GridFixture.h"

#include <QFontMetrics>

namespace {

// Two columns with no indicator, column lines or border, so the grid's width minus the scroll bar
// leaves exactly 200 pixels for them.
class GridWidths : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    for (const char* Name : {"TextID", "Name"}) Grid->Columns()->Add()->SetFieldName(QString::fromLatin1(Name));
    Grid->SetOptions(Grid->Options() - dgIndicator - dgColLines);
    Grid->SetBorderStyle(bsNone);
    // 200 pixels for the columns.
    Grid->SetWidth(200 + VScrollBarWidth() + 2);
    Open();
  }
  void SetWidths(int A, int B) {
    Grid->Columns()->Items(0)->SetWidth(A);
    Grid->Columns()->Items(1)->SetWidth(B);
  }
  std::pair<int, int> Widths() const { return {Grid->Columns()->Items(0)->Width(), Grid->Columns()->Items(1)->Width()}; }
  TOptionsAppearance* Look() const { return Grid->OptionsEx2()->Appearance(); }
  // Measures text with the column's font, so the grid's widths can be compared to the pixel.
  static int TextWidth(TFont* F, const char* Text) {
    return QFontMetrics(F->ToQFont()).horizontalAdvance(QString::fromUtf8(Text));
  }
};

}  // namespace

TEST_F(GridWidths, FittingTheColumnsToTheGrid) {
  // A fixed-width column of 200 keeps its width and leaves the others 200 of 400.
  TColumn* Fixed = Grid->Columns()->Add();
  Fixed->SetFieldName(QStringLiteral("Amount"));
  Fixed->SetWidth(200);
  Grid->FieldsFixedColumnWidth()->SetText(QStringLiteral("Amount"));
  Grid->SetWidth(400 + VScrollBarWidth() + 2);
  struct Case {
    TColumnWidth Mode;
    int Min;
    std::pair<int, int> Expected;
  };
  // Worked: cwAutoWidth scales 100 and 300 into the 200 left, giving 50 and 150; a minimum of 60
  // gives 71 and 128. cwSameWidth splits evenly, 100 each, unless the minimum is larger; at 120
  // each, the pair exceeds the 200.
  const Case Cases[] = {{cwAutoWidth, 40, {50, 150}}, {cwAutoWidth, 60, {71, 128}}, {cwSameWidth, 40, {100, 100}},
                        {cwSameWidth, 120, {120, 120}}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Min);
    Grid->SetColumnWidth(cwNone);
    SetWidths(100, 300);
    Look()->SetColumnMinWidth(C.Min);
    Grid->SetColumnWidth(C.Mode);
    EXPECT_EQ(Widths(), C.Expected);
    EXPECT_EQ(Fixed->Width(), 200);
    EXPECT_EQ(Grid->ColumnWidth(), C.Mode) << "a lasting mode";
  }
  // A lasting mode applies again when the grid is resized.
  Look()->SetColumnMinWidth(40);
  // 50 more pixels leave 250 for the two columns, and the lasting cwSameWidth gives 125 each.
  Grid->SetWidth(Grid->Width() + 50);
  EXPECT_EQ(Widths(), std::make_pair(125, 125));
  // A column wider than the grid is narrowed first.
  Grid->SetColumnWidth(cwNone);
  SetWidths(100, 1000);
  Grid->SetColumnWidth(cwAutoWidth);
  // Worked: a column of 1000 is first narrowed to the grid's width W, then both columns share the
  // 250 in proportion, so the second gets W * 250 / (100 + W).
  const int GridWidth = Grid->Width(), Avail = 250;
  EXPECT_EQ(Widths().second, int((GridWidth) * double(Avail) / (100 + GridWidth)));
}

// A grid not laid out yet (on a page never shown) has no width: every mode
// leaves the columns readable instead of cutting them to nothing.
TEST_F(GridWidths, AGridWithoutWidthKeepsItsColumns) {
  Grid->SetWidth(0);
  ASSERT_EQ(Grid->Width(), 0);
  // Each mode starts from the same widths and must leave each column wider than 8 pixels.
  for (TColumnWidth Mode : {cwDefaultWidth, cwLabelWidth, cwSameWidth, cwAutoWidth, cwDataWidth}) {
    SCOPED_TRACE(int(Mode));
    Grid->SetColumnWidth(cwNone);
    SetWidths(90, 120);
    Grid->SetColumnWidth(Mode);
    EXPECT_GT(Widths().first, 8);
    EXPECT_GT(Widths().second, 8);
  }
  Grid->SetColumnWidth(cwNone);
  SetWidths(90, 120);
  Grid->SetColumnWidth(cwDefaultWidth);
  // cwDefaultWidth gives a column its DefaultWidth even when the grid has no width.
  EXPECT_EQ(Widths().first, Grid->Columns()->Items(0)->DefaultWidth());
}

TEST_F(GridWidths, DataWidthsMeasureTheRecordsAndActOnce) {
  // The limits are set wide so the minimum and maximum widths play no part in the measured widths.
  Look()->SetColumnMinWidth(1);
  Look()->SetColumnMaxWidth(1000);
  TFont* F = Grid->Columns()->Items(1)->Font();
  Con->Execute(QStringLiteral("UPDATE Texts SET Name = 'a much longer name than any' WHERE TextID = 4"));
  Q->Close();
  Q->Open();
  struct Case {
    int MaxRecords;
    const char* Widest;
  };
  for (Case C : {Case{2, "gamma"}, {3, "a much longer name than any"}}) {
    SCOPED_TRACE(C.MaxRecords);
    // With 2 records searched, the long name in record 4 is not measured; with 3 it is. In both
    // cases the width is the widest text plus 8.
    Look()->SetColumnWidthMaxRecordsSearch(C.MaxRecords);
    Grid->SetColumnWidth(cwDataWidth);
    // Data-width modes apply once and leave the mode at cwNone.
    EXPECT_EQ(Grid->ColumnWidth(), cwNone) << "acts once";
    const int Widest = std::max({TextWidth(F, "alpha"), TextWidth(F, "beta"), TextWidth(F, C.Widest)});
    EXPECT_EQ(Widths().second, Widest + 8);
  }
  // With the label the title may be the wider.
  Grid->Columns()->Items(0)->Title()->SetCaption(QStringLiteral("A very long title for numbers"));
  Grid->SetColumnWidth(cwDataLabelWidth);
  EXPECT_EQ(Grid->ColumnWidth(), cwNone);
  // The title is wider than any data, so it sets the width: its text plus 4, as GetTitleWidth
  // reports.
  EXPECT_EQ(Widths().first, Grid->GetTitleWidth(Grid->Columns()->Items(0)));
  EXPECT_EQ(Widths().first, TextWidth(Grid->Columns()->Items(0)->Title()->Font(), "A very long title for numbers") + 4);
  // Empty columns hide, also a fixed-width one.
  TColumn* Time = Grid->Columns()->Add();
  Time->SetFieldName(QStringLiteral("TimeFrom"));
  Grid->FieldsFixedColumnWidth()->SetText(QStringLiteral("TimeFrom"));
  // The empty TimeFrom column is hidden even though its width is fixed, Name stays shown, and this
  // mode lasts.
  Grid->SetColumnWidth(cwHideEmptyCol);
  EXPECT_FALSE(Time->Visible());
  EXPECT_TRUE(Grid->Columns()->Items(1)->Visible());
  EXPECT_EQ(Grid->ColumnWidth(), cwHideEmptyCol);
}

TEST_F(GridWidths, TheGeneralEventChangesOrStopsAWidth) {
  int Asked = 0;
  bool Stop = false;
  // Each width change is put to the handler, which replaces the width with 77 and lets it apply
  // unless Stop is set.
  Grid->OnGeneralEvent = [&](TObject*, vdbgrid::TGeneralEventType Kind, vdbgrid::TGeneralEventRec& E, bool& Continue) {
    if (Kind != vdbgrid::geSetColumnWidth) return;
    ++Asked;
    EXPECT_EQ(E.Column, Grid->Columns()->Items(1));
    E.ParamValue = 77;
    Continue = !Stop;
  };
  SetWidths(100, 300);
  Grid->ApplyColumnWidth(Grid->Columns()->Items(1), 120);
  EXPECT_EQ(Widths().second, 77);
  // Index of the column last given a width through the event.
  EXPECT_EQ(Grid->ColumnWidthSetIndex(), 1);
  Stop = true;
  // With Continue false, the width stays 77.
  Grid->ApplyColumnWidth(Grid->Columns()->Items(1), 150);
  EXPECT_EQ(Widths().second, 77);
  // Asking for the width the column already has skips the event, so the handler is called only
  // twice.
  Grid->ApplyColumnWidth(Grid->Columns()->Items(1), 77);
  EXPECT_EQ(Asked, 2) << "an unchanged width is not asked for";
}

TEST_F(GridWidths, RestoringTheWidthsOfLoading) {
  SetWidths(60, 90);
  // Loaded records the widths 60 and 90, together with the column order and visibility.
  Grid->Loaded();
  Grid->Columns()->Items(0)->SetWidth(10);
  Grid->Columns()->Items(1)->SetVisible(false);
  Grid->Columns()->Items(1)->SetIndex(0);
  // Worked: after the move, Items(1) is TextID at width 10, and it gets 60 back, so widths follow
  // the field. With both flags false, the hidden Name stays hidden and first.
  Grid->RestoreColumnsWidth(false, false);
  EXPECT_EQ(Grid->Columns()->Items(1)->Width(), 60);
  EXPECT_FALSE(Grid->Columns()->Items(0)->Visible());
  // With both flags true, the order, the visibility and both widths come back.
  Grid->RestoreColumnsWidth(true, true);
  EXPECT_EQ(Grid->Columns()->Items(0)->FieldName(), QStringLiteral("TextID"));
  EXPECT_TRUE(Grid->Columns()->Items(1)->Visible());
  EXPECT_EQ(Widths(), std::make_pair(60, 90));
}

TEST_F(GridWidths, TitleWidthsOverTwoLines) {
  Look()->SetColumnMinWidth(1);
  Look()->SetColumnMaxWidth(1000);
  TColumn* C = Grid->Columns()->Items(1);
  C->Title()->SetCaption(QStringLiteral("Alpha beta gamma delta"));
  TFont* F = C->Title()->Font();
  const int One = TextWidth(F, "Alpha beta gamma delta") + 4;
  // A one-line title is its text width plus 4.
  EXPECT_EQ(Grid->GetTitleWidth(C), One);
  Grid->SetTitleLines(2);
  const int Widest = std::max({TextWidth(F, "Alpha "), TextWidth(F, "beta "), TextWidth(F, "gamma "), TextWidth(F, "delta")});
  // Over two lines, the width is the larger of two values: 1.4 times half the one-line width,
  // rounded, and the widest word plus 4.
  EXPECT_EQ(Grid->GetTitleWidth(C), std::max(int(std::lround(1.4 * One / 2)), Widest + 4));
  String Text = QStringLiteral("firstSecond/third"), Piece;
  // Worked: "firstSecond/third" gives "first", then "Second/", then "third", each call removing
  // its piece from Text.
  Grid->SplitTitleLine(Text, 0, true, Piece);
  EXPECT_EQ(Piece, QStringLiteral("first"));
  Grid->SplitTitleLine(Text, 0, true, Piece);
  EXPECT_EQ(Piece, QStringLiteral("Second/"));
  Grid->SplitTitleLine(Text, 0, true, Piece);
  EXPECT_EQ(Piece, QStringLiteral("third"));
  EXPECT_TRUE(Text.isEmpty());
}

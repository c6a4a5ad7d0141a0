// The grid's fixed cells rendered into images (title lines, sort mark, funnel,
// indicator text) and the dataset as a whole: row position, scrolling the view,
// pick lists filled on opening, the width mode on resizing, the date calendar.
#include "GridFixture.h"

#include "vImprovedComps_Edits.h"
#include "vpictool.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QTest>

namespace {

// Extends the shared grid fixture with helpers that render the grid into an image and count
// pixels. Pixel and Ink add EdgeWidth to each coordinate because rectangles from CellRect are in
// client coordinates, while the image covers the whole widget, border included.
class Fixed : public GridTest {
protected:
  // The base SetUp runs first. Dot separators then fix how dates and numbers turn into text, so
  // pick-list entries such as "30.12.2023" and "1.5" can be compared with literal strings.
  void SetUp() override {
    GridTest::SetUp();
    FormatSettings.DateSeparator = u'.';
    FormatSettings.ShortDateFormat = QStringLiteral("d.M.yyyy");
    FormatSettings.DecimalSeparator = u'.';
  }
  // Adds N more rows named r1..rN with amounts 100 + i.
  void AddRows(int N) {
    // Rows run from 1 to N, so I = 3 inserts 'r3' with amount 103; the tests use this to make the
    // dataset longer than the visible rows.
    for (int I = 1; I <= N; ++I)
      Con->Execute(QStringLiteral("INSERT INTO Texts(Name, Amount) VALUES ('r%1', %2)").arg(I).arg(100 + I));
  }
  // Returns the first column whose FieldName matches, by linear search, or nullptr if none
  // matches.
  TColumn* Col(const char* Name) {
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QLatin1String(Name)) return Grid->Columns()->Items(I);
    return nullptr;
  }
  QImage Render() {
    // The image has the widget's full size and is filled white before render, so any area the grid
    // leaves unpainted stays white.
    QImage Image(Grid->Widget()->size(), QImage::Format_ARGB32);
    Image.fill(Qt::white);
    Grid->Widget()->render(&Image);
    return Image;
  }
  // Pixels in R (grid client coordinates) that differ from Back.
  int Ink(const QImage& Image, const TRect& R, QColor Back) {
    // The rectangle is half-open: rows Top..Bottom-1 and columns Left..Right-1 are checked.
    // Colours are compared exactly, so 0 means every pixel equals Back.
    const int E = Grid->EdgeWidth();
    int N = 0;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X)
        if (Image.pixelColor(X + E, Y + E) != Back) ++N;
    return N;
  }
  QColor Pixel(const QImage& Image, int X, int Y) {
    return Image.pixelColor(X + Grid->EdgeWidth(), Y + Grid->EdgeWidth());
  }
  // Measures the text's advance in the font of the grid's canvas, so the split tests can build
  // widths that fall exactly at a given character.
  int TextW(const char* T) { return QFontMetrics(Grid->Canvas()->Font()->ToQFont()).horizontalAdvance(QString::fromUtf8(T)); }
};

// SplitTitleLine works on S in place: Head receives the first line and S keeps what remains, which
// is empty when nothing is cut off.
TEST_F(Fixed, SplitTitleLineCutsAtSeparatorsCapitalsOrWidth) {
  TOptionsFixedCell* O = Grid->OptionsEx2()->FixedCell();
  O->SetTitleTextSeparators(QStringLiteral(" "));
  struct Case {
    const char* Force;
    const char* Text;
    int Width;  // -1: width of Fits - 1 ... see below
    const char* Fits;
    bool ForceOnly;
    const char* Head;
    const char* Rest;
  };
  // Each case gives the force-wrap separators, the input, a width, whether only forced cuts count,
  // and the expected head and rest.
  const Case Cases[] = {
      // "Alpha " fits, "Alpha b" does not: the line ends after the blank.
      {"", "Alpha beta", 0, "Alpha b", false, "Alpha ", "beta"},
      // A cut point found stays a cut point, also when all fits.
      {"", "Alpha beta", 1000, nullptr, false, "Alpha ", "beta"},
      {"", "Alphabeta", 1000, nullptr, false, "Alphabeta", ""},
      {"|", "Net|price", 1000, nullptr, false, "Net", "price"},
      {"", "FirstSecond", 0, "FirstS", false, "First", "Second"},
      {"", "Abcdefgh", 0, "Abcd", false, "Abc", "defgh"},
      {"", "Alpha beta", 2, nullptr, false, "Alpha beta", ""},
      {"", "firstSecond third", 0, nullptr, true, "first", "Second third"},
      {"", "nocut", 0, nullptr, true, "nocut", ""},
  };
  for (const Case& C : Cases) {
    O->SetTitleForceWrapSeparators(QString::fromUtf8(C.Force));
    String S = QString::fromUtf8(C.Text), Head;
    // With Fits given, the width is one pixel less than Fits, so "Alpha b" is the first prefix
    // that no longer fits; otherwise the literal width is used (0, 2 or 1000).
    const int W = C.Fits ? TextW(C.Fits) - 1 : C.Width;
    Grid->SplitTitleLine(S, W, C.ForceOnly, Head);
    EXPECT_EQ(Head, QString::fromUtf8(C.Head)) << C.Text;
    EXPECT_EQ(S, QString::fromUtf8(C.Rest)) << C.Text;
  }
}

TEST_F(Fixed, TitleLinesFollowTitleLinesAndRotationShowsAtMostNine) {
  Grid->OptionsEx2()->FixedCell()->SetTitleForceWrapSeparators(QStringLiteral("|"));
  const String Caption = QStringLiteral("1|2| |3|4|5|6|7|8|9|10|11");
  // With the default title line count, the caption comes back as a single line, although it
  // contains force-wrap separators.
  EXPECT_EQ(Grid->TitleLinesOf(Caption, 500, false), QStringList({Caption}));
  Grid->SetTitleLines(3);
  // With three lines, the first two pieces become lines and the third line keeps the whole rest of
  // the caption, starting with "|3".
  EXPECT_EQ(Grid->TitleLinesOf(Caption, 500, false), QStringList({"1", "2", "|3|4|5|6|7|8|9|10|11"}));
  // Rotated titles give one line per piece; the blank piece does not appear, and only 1 to 9
  // remain, so 10 and 11 are dropped.
  const QStringList Turned = Grid->TitleLinesOf(Caption, 500, true);
  EXPECT_EQ(Turned, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

TEST_F(Fixed, SortMarkShowsArrowAndOneSquarePerPlaceAfterTheFirst) {
  // The 700-pixel width keeps the sorted columns inside the view, so their title cells are
  // painted.
  Grid->SetBounds(0, 0, 700, 280);
  for (const char* N : {"TextID", "Name", "Amount", "Created"}) Grid->Columns()->Add()->SetFieldName(QString::fromUtf8(N));
  Col("Name")->SetWidth(150);
  Col("Amount")->SetWidth(150);
  Open();
  Form->Show();
  // Name is the third sort field and Amount is not sorted at all; the number of squares depends on
  // this place.
  Grid->SetSortFieldName(QStringLiteral("TextID,Created,Name"));
  const QImage Image = Render();
  const int SortW = GlobalGlyphs().SortWidth(Grid->ScaleRatio());
  TBitmap* Arrow = GlobalGlyphs().BmpFromIndex(TvGlyphsRec::SortIndex(false), Grid->ScaleRatio());
  ASSERT_NE(Arrow, nullptr);
  auto MarkArea = [&](TColumn* C) {
    // Row 0 is the title row. The mark area is the right SortW pixels of the title's data area,
    // inset by 2 pixels at the top, bottom and right.
    const TRect Content = Grid->GetDataAreaRect(Grid->CellRect(Grid->DataToRawColumn(C->Index()), 0));
    return TRect(Content.Right - SortW, Content.Top + 2, Content.Right - 2, Content.Bottom - 2);
  };
  // Back is sampled inside Amount's mark area; since Amount is unsorted, that area should hold
  // nothing else.
  const QColor Back = Pixel(Image, MarkArea(Col("Amount")).Left, MarkArea(Col("Amount")).Top + 1);
  EXPECT_EQ(Ink(Image, MarkArea(Col("Amount")), Back), 0);  // not sorted: no mark
  const TRect M = MarkArea(Col("Name"));
  EXPECT_GT(Ink(Image, M, Back), 0);
  // The squares' row: level with the arrow's top, ending 2 pixels inside the area.
  const int Right = M.Right + 2, Top = (M.Top - 2) + (M.Height() + 4 - Arrow->Height()) / 2 - 1;
  // The squares sit 3 pixels apart, leftwards from Right - 3: as the third sort field, Name has
  // ink at Right - 3 and Right - 6 but not at Right - 9.
  EXPECT_NE(Pixel(Image, Right - 3, Top), Back);
  EXPECT_NE(Pixel(Image, Right - 6, Top), Back);
  EXPECT_EQ(Pixel(Image, Right - 9, Top), Back);  // third in the sort: two squares only
}

TEST_F(Fixed, FunnelUnderTheMouseOnlyWhenActiveOnly) {
  for (const char* N : {"Name", "Amount"}) Grid->Columns()->Add()->SetFieldName(QString::fromUtf8(N));
  Col("Name")->SetWidth(150);
  Grid->OptionsEx2()->Filters()->SetFunnelBtn(true);
  Open();
  Form->Show();
  const int Raw = Grid->DataToRawColumn(Col("Name")->Index());
  const TRect Content = Grid->GetDataAreaRect(Grid->CellRect(Raw, 0));
  // The funnel area is FilterWidth plus 2 pixels wide, ends 2 pixels inside the content's right
  // edge, and is inset by 2 pixels at the top and bottom.
  const TRect Funnel(Content.Right - GlobalGlyphs().FilterWidth(Grid->ScaleRatio()) - 2, Content.Top + 2,
                     Content.Right - 2, Content.Bottom - 2);
  QImage Image = Render();
  const QColor Back = Pixel(Image, Funnel.Left, Funnel.Top + 1);
  EXPECT_GT(Ink(Image, Funnel, Back), 0);
  // In active-only mode, the funnel drops out of the picture until the mouse is over the title
  // cell or the column is filtered.
  Grid->OptionsEx2()->Filters()->SetFunnelBtnActiveOnly(true);
  Image = Render();
  EXPECT_EQ(Ink(Image, Funnel, Back), 0);
  // Puts the mouse over Name's title cell (row 0) without a real mouse event.
  Grid->SetMouseMoveCoord(TGridCoord{Raw, 0});
  Image = Render();
  EXPECT_GT(Ink(Image, Funnel, Back), 0);
  // A filtered column shows its funnel without the mouse.
  Grid->SetMouseMoveCoord(TGridCoord{-1, -1});
  // Removing the mouse first ensures that the funnel drawn next comes from the filter alone.
  Grid->SetFilterForField(Q->FieldByName(QStringLiteral("Name")), QStringLiteral("Name = 'beta'"), false, true, false);
  Image = Render();
  EXPECT_GT(Ink(Image, Funnel, Back), 0);
}

TEST_F(Fixed, IndicatorTextIsExpandedForEachPaintedRow) {
  Grid->Columns()->Add()->SetFieldName(QStringLiteral("Name"));
  Grid->FixedColText()->SetFixedColWidth(80);
  // <<#>> expands to the record number and <<Name>> to the row's Name value, joined by the literal
  // ':'.
  Grid->FixedColText()->SetTextMask(QStringLiteral("<<#>>:<<Name>>"));
  Open();
  Form->Show();
  QStringList Texts;
  // The handler records each painted indicator text in painting order; the assertions below expect
  // the first entry to be the current record, number 1.
  Grid->OnGetFixedColState = [&](TObject*, bool, TFont*, String& Text, bool&) { Texts << Text; };
  Render();
  ASSERT_GE(Texts.size(), 4);
  // The current record's number; each row its own field values.
  EXPECT_EQ(Texts[0], QStringLiteral("1:alpha"));
  EXPECT_TRUE(Texts[1].endsWith(QStringLiteral(":beta")));
  EXPECT_TRUE(Texts[3].endsWith(QStringLiteral(":O'Brien")));
  // A new record has no number: the tag stays empty.
  Q->Append();
  Texts.clear();
  Render();
  EXPECT_TRUE(Texts.contains(QStringLiteral(":"))) << Texts.join(u'|').toStdString();
  Q->Cancel();
}

TEST_F(Fixed, NothingIsPaintedWhileTheRowPositionIsHeld) {
  Grid->Columns()->Add()->SetFieldName(QStringLiteral("Name"));
  Open();
  Form->Show();
  int Painted = 0;
  Grid->OnDrawTitleCellEnd = [&](TObject*, int, int, TRect, TGridDrawState) { ++Painted; };
  // While the row position is held by SaveRowPos(true), a render paints no title cells;
  // RestoreRowPos releases the hold.
  Grid->SaveRowPos(true);
  Render();
  EXPECT_EQ(Painted, 0);
  Grid->RestoreRowPos();
  Render();
  EXPECT_GT(Painted, 0);
}

TEST_F(Fixed, RestoreRowPosBringsTheRecordBackToItsRow) {
  // Forty extra rows make the dataset longer than the view, so the record can sit on a row other
  // than the top one.
  AddRows(40);
  Grid->Columns()->Add()->SetFieldName(QStringLiteral("Name"));
  Open();
  Form->Show();
  // Moving forward 20 and then back 3 leaves the current record below the top of the view; the
  // assertion on Row checks this.
  Q->MoveBy(20);
  Q->MoveBy(-3);  // the record sits a few rows from the top of the view
  const int Row = Grid->DataLink()->ActiveRecord();
  const int Id = CurrentId(Q);
  ASSERT_GT(Row, 0);
  // The requery can reset the view, so the record's row may change while the record stays the
  // same; RestoreRowPos must put it back on its saved row.
  Grid->SaveRowPos(true);
  ASSERT_TRUE(RequeryGridDataSet(Grid, false));
  ASSERT_EQ(CurrentId(Q), Id);
  Grid->RestoreRowPos();
  EXPECT_EQ(Grid->DataLink()->ActiveRecord(), Row);
  EXPECT_EQ(CurrentId(Q), Id);
  // Another record since: the view stays as it is.
  Grid->SaveRowPos(false);
  Q->Next();
  const int Now = Grid->DataLink()->ActiveRecord();
  Q->Requery();
  const int AfterRequery = Grid->DataLink()->ActiveRecord();
  Grid->RestoreRowPos();
  EXPECT_EQ(Grid->DataLink()->ActiveRecord(), AfterRequery);
  (void)Now;
}

TEST_F(Fixed, ScrollDataMovesTheViewNotTheRecord) {
  AddRows(40);
  Grid->Columns()->Add()->SetFieldName(QStringLiteral("Name"));
  Open();
  Form->Show();
  TGridDataLink* L = Grid->DataLink();
  // BufferCount is the number of records the link holds for the view; the moves below need more
  // than five.
  const int Buffer = L->BufferCount();
  ASSERT_GT(Buffer, 5);
  // Together, these moves place the record inside the view at least three rows from the top, as
  // the assertion on Row requires.
  Q->MoveBy(10);
  Q->MoveBy(-Buffer + 1);
  Q->MoveBy(4);  // a record in the middle of the view
  const int Id = CurrentId(Q), Row = L->ActiveRecord();
  ASSERT_GE(Row, 3);
  // ScrollData shifts the view by 3 records and returns a non-zero count; the record stays
  // current, so its row index drops by 3. Scrolling by 0 returns 0.
  EXPECT_NE(Grid->ScrollData(3), 0);
  EXPECT_EQ(CurrentId(Q), Id);
  EXPECT_EQ(L->ActiveRecord(), Row - 3);
  EXPECT_EQ(Grid->ScrollData(0), 0);
  // At the end of the data the view cannot move on.
  Q->Last();
  const int LastId = CurrentId(Q);
  Q->MoveBy(-(Buffer - 1));
  ASSERT_EQ(L->ActiveRecord(), 0);
  const int TopId = CurrentId(Q);
  // The expected return here is Buffer - 1, and neither the current record nor its row changes.
  EXPECT_EQ(Grid->ScrollData(5), Buffer - 1);  // only as far as the last record
  EXPECT_EQ(CurrentId(Q), TopId);
  EXPECT_EQ(L->ActiveRecord(), 0);
  (void)LastId;
}

TEST_F(Fixed, OpeningFillsPickListsSortedByKindAndColourNames) {
  Con->Execute(QStringLiteral("INSERT INTO Texts(Name, Amount, Created) VALUES "
                              "('Zed', 12, '2024-01-02 00:00:00'), ('alpha', 100, '2023-12-30 00:00:00')"));
  for (const char* N : {"Name", "Amount", "Created", "Form Name"}) Grid->Columns()->Add()->SetFieldName(QString::fromUtf8(N));
  // Only the fields named here receive automatic pick lists; "Form Name" gets colour names through
  // FieldsAsColor.
  Grid->FieldsAutoPickList()->SetCommaText(QStringLiteral("Name,Amount,Created"));
  Grid->FieldsAsColor()->Add(QStringLiteral("Form Name"));
  Open();
  // Names are ordered without regard to case. Amounts are ordered by value, so 12 comes before
  // 100, where a text sort would put 100 first.
  EXPECT_EQ(Col("Name")->PickList()->CommaText(), QStringLiteral("alpha,beta,gamma,O'Brien,Zed"));
  EXPECT_EQ(Col("Amount")->PickList()->CommaText(), QStringLiteral("1.5,2,3,4,12,100"));
  QStringList Dates;
  for (int I = 0; I < Col("Created")->PickList()->Count(); ++I) Dates << Col("Created")->PickList()->Strings(I);
  // The dates are formatted with the day-month-year format from SetUp; the second entry may carry
  // a time part, so only its start is checked.
  ASSERT_EQ(Dates.size(), 3);  // the empty value, then by date
  EXPECT_EQ(Dates[1], QStringLiteral("30.12.2023"));
  EXPECT_TRUE(Dates[2].startsWith(QStringLiteral("2.1.2024")));
  TStringList Colours;
  // The expected colour list is built with the same call and flags, so the whole text must match.
  GetColorNames(&Colours, true, true);
  EXPECT_EQ(Col("Form Name")->PickList()->Text(), Colours.Text());
  // A handler fills the lists instead.
  Q->Close();
  Grid->OnLoadPickList = [](TObject*, TDataSet*, const String& Name, TStrings* List) {
    List->Clear();
    List->Add(Name + QStringLiteral("!"));
  };
  Q->Open();
  EXPECT_EQ(Col("Amount")->PickList()->CommaText(), QStringLiteral("Amount!"));
}

TEST_F(Fixed, ResizingAppliesTheWidthModeAgain) {
  for (const char* N : {"Name", "Amount"}) Grid->Columns()->Add()->SetFieldName(QString::fromUtf8(N));
  Open();
  Form->Show();
  // cwSameWidth gives every column the same width; shrinking the grid must apply this mode again
  // instead of keeping the old widths.
  Grid->SetColumnWidth(cwSameWidth);
  const int Before = Col("Name")->Width();
  Grid->SetWidth(Grid->Width() - 100);
  EXPECT_LT(Col("Name")->Width(), Before);
  EXPECT_EQ(Col("Name")->Width(), Col("Amount")->Width());
}

TEST_F(Fixed, AnEmptyDateCellOpensTheCalendarOnToday) {
  Grid->Columns()->Add()->SetFieldName(QStringLiteral("Created"));
  // Without dgEditing, F2 would not open the inplace editor.
  Grid->SetOptions(Grid->Options() + dgEditing);
  Grid->SetAlign(alClient);
  Open();
  Form->Show();
  // The form is made the active window and the grid takes focus, so the simulated keys reach the
  // grid and then the editor.
  QApplication::setActiveWindow(Form->Widget());
  Grid->SetFocus();
  Q->First();
  ASSERT_TRUE(Q->FieldByName(QStringLiteral("Created"))->IsNull());
  Grid->SetSelectedField(Q->FieldByName(QStringLiteral("Created")));
  QTest::keyClick(Grid->Widget(), Qt::Key_F2);
  auto* E = dynamic_cast<TvDBGridInplaceEditEx*>(Grid->InplaceEditor());
  ASSERT_NE(E, nullptr);
  auto* LE = qobject_cast<QLineEdit*>(E->Widget());
  ASSERT_NE(LE, nullptr);
  // F4 in the editor's line edit drops down the calendar; because the field is null, the calendar
  // starts on today's Date().
  QTest::keyClick(LE, Qt::Key_F4);
  ASSERT_TRUE(E->CalendarShown());
  EXPECT_DOUBLE_EQ(E->PopupCalendar()->Date(), Date());
  // Escape closes the calendar and editor, and Cancel discards any edit state left on the dataset.
  QTest::keyClick(LE, Qt::Key_Escape);
  Q->Cancel();
}

}  // namespace

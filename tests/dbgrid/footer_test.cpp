// The footer row and the filter panel as painted, the panel's combo with its
// history, and the companion footer grid.
#include "GridFixture.h"

#include "Dialogs.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <set>

namespace {

// Background for Ink. It matches the footer colour set to white in SetUp, so any other pixel
// counts as text.
const QColor Paper(255, 255, 255);

class FooterTest : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    for (const char* Name : {"Name", "Form Name", "Amount", "Active"}) {
      TColumn* C = Grid->Columns()->Add();
      C->SetFieldName(QString::fromUtf8(Name));
      C->SetWidth(90);
    }
    Open();
    Form->Show();
    TFooterRow* F = Grid->FooterRow();
    F->SetColor(clWhite);
    // Without cell lines, the only non-white pixels in the footer are its texts.
    F->SetShowCellLines(false);
    F->SetFooterVisible(true);
  }
  int LineHeight() const { return QFontMetrics(Grid->FooterRow()->Font()->ToQFont()).height(); }
  int TextWidth(const char* Text) const {
    return QFontMetrics(Grid->FooterRow()->Font()->ToQFont()).horizontalAdvance(QString::fromUtf8(Text));
  }
  void SetFooters(const char* Defs) { Grid->FooterRow()->FieldFooterDefs()->SetText(QString::fromUtf8(Defs)); }
  // Magenta marks any pixel the grid leaves unpainted, so such pixels count as ink rather than
  // passing as paper.
  QImage Render() {
    QImage Image(Grid->Widget()->size(), QImage::Format_RGB32);
    Image.fill(Qt::magenta);
    Grid->Widget()->render(&Image);
    return Image;
  }
  // The bounding box (client coordinates) of the pixels in R that are not Background.
  QRect Ink(const QImage& Image, const TRect& R, const QColor& Background = Paper) {
    // The image covers the whole widget, border included, while the rectangles are client
    // coordinates, so each pixel is read EdgeWidth further in.
    const int E = Grid->EdgeWidth();
    QRect Box;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X)
        if (Image.pixelColor(X + E, Y + E) != Background) Box |= QRect(X, Y, 1, 1);
    return Box;
  }
  TRect FooterRect() {
    TRect R;
    Grid->FooterRow()->FooterRect(R);
    return R;
  }
  // Data column indices are shifted by one to the grid column passed to FooterCellRect.
  TRect FooterCell(int DataCol) {
    TRect R;
    Grid->FooterRow()->FooterCellRect(DataCol + 1, R);
    return R;
  }
  // The footer's text band over data columns From to To.
  TRect Band(int From, int To) {
    const TRect F = FooterRect();
    // Keeps one pixel off the footer's top and bottom edges so its borders stay out of the box.
    return TRect(FooterCell(From).Left, F.Top + 1, FooterCell(To).Right, F.Bottom - 1);
  }
};

}  // namespace

// A "|" splits a footer text into lines only when the footer is tall enough for two lines.
// Otherwise the bar is drawn as written and the box is as wide as the whole text.
TEST_F(FooterTest, BarsBreakTheLineOnlyInAFooterTwoLinesHigh) {
  SetFooters("Name=Sum 10|Avg 2");
  struct Case {
    bool TwoLines;
    int MinHeight, MaxHeight, MinWidth, MaxWidth;
  };
  const int H = LineHeight();
  const int Whole = TextWidth("Sum 10|Avg 2");
  const int Part = std::max(TextWidth("Sum 10"), TextWidth("Avg 2"));
  // Two lines give about 2H in height and the wider part's width. One line gives at most H and the
  // full string's width; the margins allow for glyph bearings.
  const Case Cases[] = {
      {true, 2 * H - 6, 2 * H + 1, Part - 3, Part + 1},
      {false, 1, H + 1, Whole - 3, Whole + 1},
  };
  for (const Case& C : Cases) {
    // A height of 0 yields the one-line footer expected by the second case.
    Grid->FooterRow()->SetFooterHeight(C.TwoLines ? 2 * H + 8 : 0);
    const QRect Box = Ink(Render(), Band(0, 0));
    EXPECT_GE(Box.height(), C.MinHeight) << C.TwoLines;
    EXPECT_LE(Box.height(), C.MaxHeight) << C.TwoLines;
    EXPECT_GE(Box.width(), C.MinWidth) << C.TwoLines;
    EXPECT_LE(Box.width(), C.MaxWidth) << C.TwoLines;
  }
  // Three lines do not fit two: "###" instead.
  SetFooters("Name=a|b|c");
  Grid->FooterRow()->SetFooterHeight(2 * H + 8);
  const QRect Box = Ink(Render(), Band(0, 0));
  EXPECT_NEAR(Box.width(), TextWidth("###"), 2);
  EXPECT_LE(Box.height(), H);
}

TEST_F(FooterTest, LongTextsOverflowOverUndefinedFootersOnly) {
  // Left-aligned: over "Form Name" (no definition), not over "Amount" (defined, empty).
  SetFooters("Name=WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\nAmount=;B");
  QImage Image = Render();
  QRect Box = Ink(Image, Band(0, 3));
  EXPECT_GT(Box.right(), FooterCell(0).Right);
  // The long text is cut inside Form Name's cell, a little before its right edge.
  EXPECT_LT(Box.right(), FooterCell(1).Right - 2);
  EXPECT_TRUE(Ink(Image, Band(2, 3)).isEmpty());
  // A text that fits the widened cell is cut to its width, without an ellipsis.
  SetFooters("Name=WWWWWWWWWWW");
  Box = Ink(Render(), Band(0, 3));
  EXPECT_GT(Box.right(), FooterCell(0).Right);
  // The text's right end is the cell's left edge plus 3 pixels of padding plus its width, within 3
  // pixels.
  EXPECT_NEAR(Box.right(), FooterCell(0).Left + 3 + TextWidth("WWWWWWWWWWW"), 3);
  // Right-aligned (a number column): leftwards up to the previous text.
  SetFooters("Name=x\nAmount=MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
  Image = Render();
  const int FirstInk = Ink(Image, Band(0, 0)).right();
  // The box starts one pixel past Name's ink so that only Amount's text is measured.
  Box = Ink(Image, TRect(FirstInk + 1, FooterRect().Top + 1, FooterCell(3).Right, FooterRect().Bottom - 1));
  EXPECT_LT(Box.left(), FooterCell(2).Left);
  EXPECT_GE(Box.left(), FooterCell(0).Right - 1);
  EXPECT_LE(Box.right(), FooterCell(2).Right - 3);
  // Amount's text ends 3 to 6 pixels short of its own cell's right edge, and nothing is drawn over
  // Active.
  EXPECT_GE(Box.right(), FooterCell(2).Right - 6);
  EXPECT_TRUE(Ink(Image, Band(3, 3)).isEmpty());
}

TEST_F(FooterTest, TextColourFromTheColumnTheFooterFontOrTheFieldsOwnSettings) {
  // A footer following the grid's font draws in its column's font; its own font
  // otherwise; a field's own footer settings come last.
  Grid->FooterRow()->SetBoldText(true);
  Grid->Columns()->Items(0)->Font()->SetColor(clRed);
  struct Case {
    const char* Def;
    bool OwnFont;
    QColor Expected;
  };
  // The cases run in order, and the blue footer font set in the second case stays for the third.
  // The third then shows that ";Lime" in the definition overrides even the footer's own font.
  const Case Cases[] = {
      {"Name=WWWW", false, QColor(255, 0, 0)},
      {"Name=WWWW", true, QColor(0, 0, 255)},
      {"Name=WWWW;Lime", true, QColor(0, 255, 0)},
  };
  for (const Case& C : Cases) {
    // Setting the footer font's colour clears ParentFont, which the next check confirms.
    if (C.OwnFont) Grid->FooterRow()->Font()->SetColor(clBlue);
    EXPECT_EQ(Grid->FooterRow()->ParentFont(), !C.OwnFont);
    SetFooters(C.Def);
    const QImage Image = Render();
    const TRect B = Band(0, 0);
    std::set<QRgb> Seen;
    for (int Y = B.Top; Y < B.Bottom; ++Y)
      for (int X = B.Left; X < B.Right; ++X) Seen.insert(Image.pixel(X + Grid->EdgeWidth(), Y + Grid->EdgeWidth()));
    // Exactly the expected colour appears among the three pure colours; the other two must be
    // absent.
    for (const QColor& Colour : {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0)})
      EXPECT_EQ(Seen.count(Colour.rgb()) > 0, Colour == C.Expected) << C.Def << " " << C.OwnFont;
  }
}

TEST_F(FooterTest, DrawEventsCanChangeTextsAndSwitchDefaultDrawingOff) {
  Grid->FooterRow()->SetColor(clYellow);
  Grid->FooterRow()->SetSimpleTextAlign(taRightJustify);
  const QColor Yellow(255, 255, 0);
  bool RowDefault = true;
  String Simple;
  // The row handler decides whether the row is drawn by default and always overwrites the simple
  // text, even with an empty string.
  Grid->OnDrawFooterRow = [&](TObject*, TRect&, String& Text, bool& Default) {
    Default = RowDefault;
    Text = Simple;
  };
  String Seen;
  // ColIndex is a grid column index: 2 is Form Name and 3 is Amount, one more than the data column
  // indices used by Band.
  Grid->OnDrawFooterCell = [&](TObject*, TRect&, int ColIndex, TField* Field, String& Text, bool& Default) {
    if (Field && Field->FieldName() == QLatin1String("Name")) Seen = Text;
    if (ColIndex == 2) Text = QStringLiteral("n/a");
    if (ColIndex == 3) Default = false;
  };
  SetFooters("Name=Total\nAmount=%SUM");
  RowDefault = false;
  // With the row's default drawing off, no text is drawn and the whole footer stays yellow.
  EXPECT_TRUE(Ink(Render(), FooterRect(), Yellow).isEmpty());
  RowDefault = true;
  QImage Image = Render();
  // The cell handler receives Name's text as defined, before anything replaces it.
  EXPECT_EQ(Seen, QStringLiteral("Total"));
  EXPECT_FALSE(Ink(Image, Band(0, 0), Yellow).isEmpty());
  EXPECT_FALSE(Ink(Image, Band(1, 1), Yellow).isEmpty());  // "n/a" for a column without a footer
  EXPECT_TRUE(Ink(Image, Band(2, 3), Yellow).isEmpty());   // Amount's drawing is off
  // The simple text, set by the event, ends at the last column's far edge.
  Simple = QStringLiteral("All records");
  Image = Render();
  const QRect Box = Ink(Image, Band(3, 3), Yellow);
  EXPECT_FALSE(Box.isEmpty());
  EXPECT_LE(Box.right(), FooterCell(3).Right - 2);
  EXPECT_GE(Box.right(), FooterCell(3).Right - 6);
}

namespace {

class PanelTest : public FooterTest {
protected:
  void SetUp() override {
    FooterTest::SetUp();
    // The footer row is hidden so the filter panel alone is painted below the rows.
    Grid->FooterRow()->SetFooterVisible(false);
    Grid->OptionsEx2()->Filters()->SetFilterPanel(true);
    // The glyphs are global and are loaded only once.
    if (GlobalGlyphs().BmpArray.empty()) InitGlobalGlyphs();
    Images = new TImageList(Form);
    Images->SetSize(12, 12);
    TBitmap Red;
    Red.SetSize(12, 12);
    Red.Canvas()->Brush()->SetColor(clRed);
    Red.Canvas()->FillRect(TRect(0, 0, 12, 12));
    // The list holds two red 12×12 images, so buttons naming image 0 or 1 show red, and any higher
    // index names nothing.
    Images->Add(&Red, nullptr);
    Images->Add(&Red, nullptr);
    Grid->SetTitleImageList(Images);
  }
  TRect PanelRect() {
    TRect R;
    Grid->OptionsEx2()->Filters()->FilterPanelRect(R);
    return R;
  }
  QColor Pixel(const QImage& Image, int X, int Y) { return Image.pixelColor(X + Grid->EdgeWidth(), Y + Grid->EdgeWidth()); }
  TComboBox* Combo() { return Grid->FilterPanelCombo(); }
  QLineEdit* ComboEdit() { return static_cast<QComboBox*>(Combo()->Widget())->lineEdit(); }
  void Type(const char* Text, Qt::Key Key = Qt::Key_Return) {
    // Selecting all first makes the typed text replace what the edit held.
    ComboEdit()->selectAll();
    QTest::keyClicks(ComboEdit(), QString::fromUtf8(Text));
    QTest::keyClick(ComboEdit(), Key);
  }
  void OpenCombo() {
    // The form is made the active window so focus and key clicks reach the combo's editor.
    QApplication::setActiveWindow(Form->Widget());
    Grid->ShowFilterPanelCombo(Grid->GetFilterPanelComboRect());
  }
  QStringList History() {
    QStringList R;
    for (int I = 0; I < Combo()->Items()->Count(); ++I) R << Combo()->Items()->Strings(I);
    return R;
  }
  TImageList* Images = nullptr;
};

}  // namespace

TEST_F(PanelTest, ButtonsGlyphAndComboWidthAsPainted) {
  // The list names images 1, 0 and 5. The first two buttons show red, while 5 is past the end of
  // the two-image list, so the third shows only its face.
  Grid->OptionsEx2()->Filters()->SetFilterPanelButtonList(QStringLiteral("1, 0, 5"));
  QImage Image = Render();
  for (int I = 0; I < 3; ++I) {
    const TRect B = Grid->GetFilterPanelButtonRect(I);
    const QColor Centre = Pixel(Image, (B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2);
    // The third names no image: only the button face.
    EXPECT_EQ(Centre == QColor(255, 0, 0), I < 2) << I;
    EXPECT_GT(B.Left, Grid->GetFilterPanelComboRect().Right);
  }
  EXPECT_LE(Grid->GetFilterPanelButtonRect(2).Right, PanelRect().Right);
  // The combo box ends at its maximum width, framed.
  Grid->OptionsEx2()->Filters()->FilterPanelComboMaxWidth = 100;
  const TRect Box = Grid->GetFilterPanelComboRect();
  EXPECT_EQ(Box.Width(), 100);
  // The combo starts 8 pixels past the fixed indicator column.
  EXPECT_EQ(Box.Left, Grid->ColWidths(0) + 8);
  Image = Render();
  const int MidY = (Box.Top + Box.Bottom) / 2;
  // The panel colour the check expects around the combo.
  const QColor PanelColor(0xD6, 0xD6, 0xD6);
  const QColor BoxColor = Pixel(Image, Box.Left + 1, Box.Top + 1);
  EXPECT_NE(BoxColor, PanelColor);
  EXPECT_NE(Pixel(Image, Box.Right - 1, MidY), PanelColor);
  EXPECT_NE(Pixel(Image, Box.Right - 1, MidY), BoxColor);
  // A pixel inside the corner, the right frame and the panel two pixels beyond all differ, which
  // shows the box is framed and ends at its right edge.
  EXPECT_EQ(Pixel(Image, Box.Right + 2, MidY), PanelColor);
  // The dataset's filter shows in the box, and the indicator's glyph changes.
  const TRect Inside(Box.Left + 2, Box.Top + 2, Box.Right - 2, Box.Bottom - 2);
  const TRect Fixed(0, PanelRect().Top, Grid->ColWidths(0), PanelRect().Bottom);
  EXPECT_TRUE(Ink(Image, Inside, BoxColor).isEmpty());
  const QImage Unfiltered = Image.copy();
  // Applying a filter from code shows its text inside the box and changes the glyph drawn in the
  // fixed column's part of the panel.
  ASSERT_TRUE(Grid->ApplyFilterText(Q, QStringLiteral("Name = 'beta'"), false));
  Image = Render();
  EXPECT_FALSE(Ink(Image, Inside, BoxColor).isEmpty());
  bool Differs = false;
  for (int Y = Fixed.Top; Y < Fixed.Bottom; ++Y)
    for (int X = Fixed.Left; X < Fixed.Right; ++X) Differs |= Pixel(Image, X, Y) != Pixel(Unfiltered, X, Y);
  EXPECT_TRUE(Differs);
}

TEST_F(PanelTest, EnterAppliesTheTypedFilterAndARefusedOneKeepsTheOld) {
  int Changed = 0;
  Grid->OnFilterChanged = [&](TObject*) { ++Changed; };
  OpenCombo();
  ASSERT_TRUE(Combo()->Visible());
  // The combo fills the panel apart from the padding above and below it.
  EXPECT_EQ(Combo()->Height() + 2 * Grid->OptionsEx2()->Filters()->FilterPanelPaddingHeight(),
            Grid->OptionsEx2()->Filters()->FilterPanelHeight());
  Type("Name = 'beta'");
  EXPECT_TRUE(Q->Filtered());
  EXPECT_EQ(Q->Filter(), QStringLiteral("Name = 'beta'"));
  EXPECT_EQ(Q->RecordCount(), 1);
  EXPECT_EQ(Changed, 1);
  // An applied filter enters the history and fires OnFilterChanged once.
  EXPECT_EQ(History(), QStringList({"Name = 'beta'"}));
  // The filter language refuses it: the error shows, the old filter stays.
  DialogRunner().BeginScript();
  DialogRunner().ClearLog();
  // The script answers the one error dialog with OK. The log then holds that single message, and
  // neither the filter nor the change count moves.
  DialogRunner().Answer(mrOk);
  Type("Name = = 'x'");
  EXPECT_EQ(DialogRunner().EndScript(), 0);
  EXPECT_EQ(DialogRunner().Log().size(), 1u);
  EXPECT_EQ(Q->Filter(), QStringLiteral("Name = 'beta'"));
  EXPECT_TRUE(Q->Filtered());
  EXPECT_EQ(Changed, 1);
  // Escape gives the focus back to the grid, which hides the combo.
  Type("", Qt::Key_Escape);
  EXPECT_TRUE(Grid->Focused());
  EXPECT_FALSE(Combo()->Visible());
}

TEST_F(PanelTest, PickingAnEarlierFilterAppliesItAndMovesItToTheTop) {
  OpenCombo();
  Type("Name = 'beta'");
  Type("Amount > 2");
  // The history lists the newest filter first.
  ASSERT_EQ(History(), QStringList({"Amount > 2", "Name = 'beta'"}));
  auto* W = static_cast<QComboBox*>(Combo()->Widget());
  W->showPopup();
  // The popup opens on the top entry, so Down selects the earlier "Name = 'beta'" and Return
  // applies it.
  QTest::keyClick(W->view(), Qt::Key_Down);
  QTest::keyClick(W->view(), Qt::Key_Return);
  EXPECT_EQ(Q->Filter(), QStringLiteral("Name = 'beta'"));
  // The applied entry moves back to the top of the history.
  EXPECT_EQ(History(), QStringList({"Name = 'beta'", "Amount > 2"}));
  EXPECT_EQ(Q->RecordCount(), 1);
  // Typing without Enter applies nothing.
  QTest::keyClicks(ComboEdit(), QStringLiteral(" OR 1=1"));
  EXPECT_EQ(Q->Filter(), QStringLiteral("Name = 'beta'"));
}

TEST_F(PanelTest, AButtonClickReportsItsIndex) {
  Variant Got;
  TDataSet* GotDataSet = nullptr;
  Grid->OnFilterPanelButtonClick = [&](TObject*, TDataSet* DataSet, TColumn* Column, TField* Field,
                                       const Variant& Value) {
    GotDataSet = DataSet;
    EXPECT_EQ(Column, nullptr);
    EXPECT_EQ(Field, nullptr);
    Got = Value;
  };
  // The value passed to the handler is the button index; the dataset is the grid's, and there is
  // no column or field.
  Grid->DoFilterPanelButtonClick(2);
  EXPECT_EQ(GotDataSet, Q);
  EXPECT_EQ(Got.AsInteger(), 2);
}

namespace {

// A grid that shows whether it is still bound to a master.
class TFooterProbe : public TvDBGrid {
public:
  using TvDBGrid::TvDBGrid;
  // The tests take a set NotifyTopLeftChanged as the sign that the grid is still bound to a
  // master.
  bool BoundToMaster() const { return bool(NotifyTopLeftChanged); }
};

class FooterGridTest : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    Form->SetBounds(0, 0, 700, 400);
    // The master shows about four of its eight 60-pixel columns. The footer grid below is 420
    // pixels wide and shows more of them, so its left column cannot scroll as far.
    Grid->SetBounds(0, 0, 260, 200);
    for (const char* Name : {"TextID", "Name", "Form Name", "Amount", "Active", "Note", "TimeFrom", "Created"}) {
      TColumn* C = Grid->Columns()->Add();
      C->SetFieldName(QString::fromUtf8(Name));
      C->SetWidth(60);
    }
    Footer = new TFooterProbe(Form);
    Footer->SetParent(Form);
    // Wider: it cannot scroll as far as the master.
    Footer->SetBounds(0, 210, 420, 80);
    Open();
    Form->Show();
  }
  QStringList FooterNames() {
    QStringList R;
    for (int I = 0; I < Footer->Columns()->Count(); ++I) R << Footer->Columns()->Items(I)->FieldName();
    return R;
  }
  TFooterProbe* Footer = nullptr;
};

}  // namespace

TEST_F(FooterGridTest, ColumnsFollowTheMasterByPrefixedNameOrUnnamedColumns) {
  for (const char* Name : {"F_Amount", "", "Other"}) Footer->Columns()->Add()->SetFieldName(QString::fromUtf8(Name));
  Footer->Columns()->Items(0)->SetWidth(11);
  Grid->Columns()->Items(3)->SetWidth(77);
  Grid->SetFooterDBGrid(Footer, QStringLiteral("F_"), true, false);
  // The footer ends with one column per master column plus the unmatched "Other", which gives 9.
  EXPECT_EQ(Footer->Columns()->Count(), 9);
  const QStringList Names = FooterNames();
  // "F_Amount" matches Amount once the "F_" prefix is removed, so it sits under Amount at index 3.
  // The unnamed column fills a leading slot.
  EXPECT_EQ(Names.mid(0, 4), QStringList({"", "", "", "F_Amount"}));
  EXPECT_EQ(Names.indexOf(QStringLiteral("Other")), 8);
  // The matched column takes the master's width of 77, not its own 11.
  EXPECT_EQ(Footer->Columns()->Items(3)->Width(), 77);
  EXPECT_FALSE(Footer->Options().Contains(dgColumnResize));
  EXPECT_TRUE(Footer->OptionsEx2()->Appearance()->HideHScrollBar());
  EXPECT_FALSE(Grid->OptionsEx2()->Appearance()->HideHScrollBar());
  // A master column hidden after binding, and a new width, follow at the next layout.
  Grid->Columns()->Items(1)->SetVisible(false);
  Grid->Columns()->Items(2)->SetWidth(120);
  // Hiding a master column and changing a width after binding carry over to the footer grid.
  EXPECT_FALSE(Footer->Columns()->Items(1)->Visible());
  EXPECT_EQ(Footer->Columns()->Items(2)->Width(), 120);
  // Field name lookup ignores case and answers -1 when no column has the field.
  EXPECT_EQ(Grid->GetFieldNameColumnIndex(QStringLiteral("form name")), 2);
  EXPECT_EQ(Grid->GetFieldNameColumnIndex(QStringLiteral("Missing")), -1);
}

TEST_F(FooterGridTest, EitherGridScrollsTheOtherAndBothSettle) {
  Grid->SetFooterDBGrid(Footer, String(), true, true);
  // Scrolling either grid sets the other's left column.
  Grid->SetLeftCol(3);
  EXPECT_EQ(Footer->GetLeftCol(), 3);
  Footer->SetLeftCol(2);
  EXPECT_EQ(Grid->GetLeftCol(), 2);
  // The footer grid stops earlier; the master keeps its own column.
  Grid->SetLeftCol(8);
  const int MasterLeft = Grid->GetLeftCol();
  // The master scrolls to a left column the footer grid cannot reach. The footer stops earlier but
  // still moves past 2.
  EXPECT_GT(MasterLeft, Footer->GetLeftCol());
  EXPECT_GT(Footer->GetLeftCol(), 2);
  QApplication::processEvents();
  // After queued events run, the master keeps its own left column; the footer's lower one does not
  // pull it back.
  EXPECT_EQ(Grid->GetLeftCol(), MasterLeft);
  int Fired = 0;
  Grid->OnTopLeftChanged = [&](TObject*) { ++Fired; };
  Footer->SetLeftCol(1);
  EXPECT_EQ(Grid->GetLeftCol(), 1);
  // A scroll driven by the footer grid fires the master's OnTopLeftChanged once.
  EXPECT_EQ(Fired, 1);
}

TEST_F(FooterGridTest, FreeingEitherGridLeavesTheOtherWorking) {
  Grid->SetFooterDBGrid(Footer, String(), true, true);
  ASSERT_TRUE(Footer->BoundToMaster());
  Footer->Free();
  // Freeing the footer grid clears the master's link to it, so the master's later scrolling and
  // resizing keep working.
  EXPECT_EQ(Grid->FooterDBGrid(), nullptr);
  Grid->SetLeftCol(3);
  Grid->Columns()->Items(0)->SetWidth(40);
  EXPECT_EQ(Grid->GetLeftCol(), 3);

  Footer = new TFooterProbe(Form);
  Footer->SetParent(Form);
  Footer->SetBounds(0, 210, 420, 80);
  Grid->SetFooterDBGrid(Footer, String(), true, true);
  Grid->Free();
  // Grid is set to null so the fixture does not touch the freed master.
  Grid = nullptr;
  // Freeing the master unbinds the footer grid, which then scrolls and resizes on its own.
  EXPECT_FALSE(Footer->BoundToMaster());
  Footer->SetLeftCol(2);
  Footer->Columns()->Items(0)->SetWidth(50);
  EXPECT_EQ(Footer->GetLeftCol(), 2);
}

TEST_F(FooterGridTest, ABoundGridReplacedByAnotherNoLongerDrivesTheMaster) {
  Grid->SetFooterDBGrid(Footer, String(), true, true);
  auto* Second = new TFooterProbe(Form);
  Second->SetParent(Form);
  Second->SetBounds(0, 300, 420, 80);
  Grid->SetFooterDBGrid(Second, String(), true, true);
  // Binding a second footer grid unbinds the first one.
  EXPECT_FALSE(Footer->BoundToMaster());
  EXPECT_TRUE(Second->BoundToMaster());
  Grid->Free();
  Grid = nullptr;
  // Freeing the master unbinds the grid bound at that time.
  EXPECT_FALSE(Second->BoundToMaster());
}

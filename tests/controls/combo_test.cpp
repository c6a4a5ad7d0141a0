// TvComboBoxEx: column drawing, automatic list width, the item helpers and
// the reload while typing.
#include "vImprovedComps_Combo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Paints one list row through DisplayedItems()->DrawListItem onto a white image 20 pixels high,
// using the combo's font and an 18-pixel item rect, so tests can read pixels of a single row.
QImage DrawRow(TvComboBoxEx& C, int Index, int Width = 300) {
  QImage Img(Width, 20, QImage::Format_RGB32);
  Img.fill(Qt::white);
  TCanvas Cv(&Img);
  Cv.Font()->Assign(C.Font());
  Cv.Brush()->SetColor(clWhite);
  C.DisplayedItems()->DrawListItem(&Cv, Index, TOwnerDrawState(), TRect(0, 0, Width, 18), true);
  // Painting is ended before the image is returned, so every stroke is on the image when the
  // caller reads it.
  Cv.EndPaint();
  return Img;
}

}  // namespace

TEST(ComboBoxEx, ColumnsLineUpWithAGreyLineBetween) {
  TvComboBoxEx C(nullptr);
  C.Items()->SetText("one\ntwo\nthree");
  // A tab splits a list line into columns; the third line, "alone", has no tab and so stays a
  // single column.
  C.DisplayedItems()->ListItems()->SetText("a\tfirst\nlonger text\tsecond\nalone");
  EXPECT_TRUE(C.MultiColumn());
  const std::vector<int> W = C.DisplayedItems()->ColumnsWidth();
  ASSERT_EQ(W.size(), 2u);
  QImage Probe(1, 1, QImage::Format_RGB32);
  TCanvas Cv(&Probe);
  Cv.Font()->Assign(C.Font());
  // The first column is as wide as its widest text plus 4 pixels; "longer text" is wider than "a",
  // so it sets the width.
  EXPECT_EQ(W[0], Cv.TextWidth("longer text") + 4);
  Cv.EndPaint();

  // The separator sits at the end of the first column; for example, a first column 70 wide puts
  // the line at x = 74.
  const int LineX = 4 + W[0];  // text starts 4 pixels in without a picture
  for (int Row : {0, 1}) {
    const QImage Img = DrawRow(C, Row);
    // Row 9 is the vertical middle of the 18-pixel item rect, where the grey separator must be.
    EXPECT_EQ(Img.pixelColor(LineX, 9), QColor(0x80, 0x80, 0x80)) << Row;
    // The second column starts after the line and the item space, in both rows.
    int FirstInk = -1;
    // Scans columns right of the separator for the first dark pixel; the inner break leaves only
    // the Y loop, and the FirstInk < 0 condition then stops the X loop.
    for (int X = LineX + 1; X < 300 && FirstInk < 0; ++X)
      for (int Y = 0; Y < 18; ++Y)
        if (qGray(Img.pixel(X, Y)) < 128) {
          FirstInk = X;
          break;
        }
    // Ink is accepted 4 to 6 pixels past the line, which leaves room for the glyph's side bearing.
    EXPECT_GE(FirstInk, LineX + 4) << Row;
    EXPECT_LE(FirstInk, LineX + 6) << Row;
  }
  // A line without a tab: one column, no line.
  EXPECT_EQ(DrawRow(C, 2).pixelColor(LineX, 9), QColor(Qt::white));

  // The item's own text as a first column.
  C.DisplayedItems()->SetAddItemAsFirstColumn(true);
  // With the item as first column, index 1 shows the item "two" ahead of its list line, which
  // makes three columns.
  EXPECT_EQ(C.DisplayedItems()->DisplayText(1).toStdString(), "two\tlonger text\tsecond");
  EXPECT_EQ(C.DisplayedItems()->ColumnsWidth().size(), 3u);

  // The event may change the text and ask for separator lines.
  C.OnGetListItemProps = [](TObject*, TCanvas*, int Index, TOwnerDrawState, TRect&, String& Text, TBitmap*,
                            bool& Top, bool&) {
    // Top asks for a separator along the top edge of row 0, which is checked at y = 0; clearing
    // the text of row 1 suppresses its drawing altogether.
    Top = Index == 0;
    if (Index == 1) Text.clear();
  };
  QImage Img = DrawRow(C, 0);
  EXPECT_EQ(Img.pixelColor(150, 0), QColor(0x80, 0x80, 0x80));
  Img = DrawRow(C, 1);  // no text: nothing drawn
  EXPECT_EQ(Img.pixelColor(LineX, 9), QColor(Qt::white));
}

TEST(ComboBoxEx, DropDownWidthFollowsTheContent) {
  // The scroll bar width comes from the current style, so the expectation matches the platform.
  const int Bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  struct Case {
    int Items;
    const char* Text;
    bool WithBar;
    const char* Expect;  // "combo", "content", "max"
  } Cases[] = {
    {3, "x", false, "combo"},
    {30, "a somewhat long item text", true, "content"},
    {8, "a somewhat long item text", false, "content"},
    {30, "an item text so long that the list would be wider than the limit allows it to be at all, even on a wide screen with small letters", true, "max"},
  };
  for (const Case& K : Cases) {
    TvComboBoxEx C(nullptr);
    C.SetWidth(120);
    C.SetDropDownCount(8);
    for (int I = 0; I < K.Items; ++I) C.Items()->Add(QStringLiteral("%1 %2").arg(K.Text).arg(I));
    C.DropDown();
    // The width the content needs is the first column plus 4, plus a scroll bar only when there
    // are more items than the drop-down count of 8: 30 items get a bar, exactly 8 do not.
    const int Content = C.DisplayedItems()->ColumnsWidth()[0] + 4 + (K.WithBar ? Bar : 0);
    const String E = K.Expect;
    // "combo" means the list is never narrower than the combo's 120 pixels; "max" means it is
    // capped at 600 pixels.
    const int Expected = E == "combo" ? 120 : E == "max" ? 600 : Content;
    EXPECT_EQ(C.DropDownWidth(), Expected) << K.Items << " " << K.Text;
  }
}

TEST(ComboBoxEx, AddAndRemoveTextOfItems) {
  TvComboBoxEx C(nullptr);
  // Text is trimmed before it is added; " x " adds nothing, and "prague" is treated as a duplicate
  // of "Prague" regardless of case.
  C.AddTextToItems(" x ");
  EXPECT_EQ(C.Items()->Count(), 0);
  C.AddTextToItems("  Prague ");
  C.AddTextToItems("prague");
  // Items' Text ends each line with CR LF.
  EXPECT_EQ(C.Items()->Text().toStdString(), "Prague\r\n");
  C.SetText("Brno");
  // Without an argument, the current edit text ("Brno") is added.
  C.AddTextToItems();
  EXPECT_EQ(C.Items()->Count(), 2);
  // Removal also matches regardless of case, so "PRAGUE" removes "Prague".
  C.RemoveTextFromItems("PRAGUE");
  EXPECT_EQ(C.Items()->Text().toStdString(), "Brno\r\n");
  C.SetStyle(csDropDownList);
  C.SetItemIndex(0);
  EXPECT_EQ(C.GetSelectedText().toStdString(), "Brno");
}

TEST(ComboBoxEx, ItemHeightFollowsTheScale) {
  TvComboBoxEx C(nullptr);
  EXPECT_EQ(C.ItemHeight(), 16);
  // Scaling by 5/4 turns the default item height of 16 into 20.
  C.ChangeScale(5, 4);
  EXPECT_EQ(C.ItemHeight(), 20);
  // SetItemHeightEx scales its value by the current factor: 20 * 5/4 = 25.
  C.SetItemHeightEx(20);
  EXPECT_EQ(C.ItemHeight(), 25);
}

TEST(ComboBoxEx, ReloadsOnceAfterTheDelayKeepingTheTypedText) {
  // The test clock drives the combo's timer through AdvanceTestClock instead of real time;
  // RemoveTestClock at the end undoes this.
  InstallTestClock();
  TvComboBoxEx C(nullptr);
  C.SetUpdateTimerDelay(500);
  C.Items()->SetText("zeta");
  std::vector<String> Calls;
  C.OnUpdateLoadItems = [&](TObject*, const String& CurText, String&) {
    Calls.push_back(CurText);
    C.Items()->Clear();
    C.Items()->Add(CurText + "one");
    C.Items()->Add(CurText + "two");
  };
  C.ComboBox()->show();
  QLineEdit* E = C.ComboBox()->lineEdit();
  ASSERT_TRUE(E);
  E->setFocus();
  QTest::keyClicks(E, "ab");
  // The reload is debounced: nothing happens at 499 ms, and exactly one call comes at 500 ms.
  AdvanceTestClock(499);
  EXPECT_TRUE(Calls.empty());
  AdvanceTestClock(1);
  ASSERT_EQ(Calls.size(), 1u);
  EXPECT_EQ(Calls[0].toStdString(), "ab");
  EXPECT_EQ(C.Text().toStdString(), "ab");
  // After the reload, the cursor stays behind the two typed characters.
  EXPECT_EQ(C.SelStart(), 2);
  EXPECT_EQ(C.Items()->Count(), 2);
  // Without further typing, the timer does not fire again.
  AdvanceTestClock(2000);
  EXPECT_EQ(Calls.size(), 1u);

  // The handler's new text replaces the edit text; the typed part stays unselected.
  C.OnUpdateLoadItems = [&](TObject*, const String& CurText, String& NewText) {
    Calls.push_back(CurText);
    NewText = CurText + "cdef";
  };
  QTest::keyClick(E, Qt::Key_C);
  AdvanceTestClock(500);
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[1].toStdString(), "abc");
  EXPECT_EQ(C.Text().toStdString(), "abccdef");
  // The cursor stays after the typed "abc" while the handler's "cdef" is selected, so the next key
  // overwrites the suggestion.
  EXPECT_EQ(E->cursorPosition(), 3);
  EXPECT_EQ(E->selectedText().toStdString(), "cdef");

  // Enter does not start the timer again.
  QTest::keyClick(E, Qt::Key_Return);
  AdvanceTestClock(1000);
  EXPECT_EQ(Calls.size(), 2u);
  RemoveTestClock();
}

TEST(ComboBoxEx, WithoutColumnsTheListDrawsAsTheComboBoxDoes) {
  TvComboBoxEx C(nullptr);
  C.Items()->SetText("one\ntwo");
  C.SetStyle(csOwnerDrawFixed);
  std::vector<int> Drawn;
  C.OnDrawItem = [&](TWinControl*, int Index, const TRect&, TOwnerDrawState) { Drawn.push_back(Index); };
  // Pending deferred deletions run now, so the view and delegate used below are the live ones.
  QApplication::processEvents();  // anything deleted later is gone now
  QImage Img(200, 20, QImage::Format_RGB32);
  QPainter P(&Img);
  QStyleOptionViewItem O;
  O.rect = QRect(0, 0, 200, 18);
  QAbstractItemView* V = C.ComboBox()->view();
  // Without columns in an owner-draw style, the delegate passes painting to OnDrawItem with the
  // row index.
  V->itemDelegate()->paint(&P, O, V->model()->index(1, 0));
  EXPECT_EQ(Drawn, std::vector<int>{1});
  C.DisplayedItems()->ListItems()->Add("a\tb");
  V->itemDelegate()->paint(&P, O, V->model()->index(0, 0));
  // Once a list line contains a tab, the delegate draws columns itself and OnDrawItem is not
  // called.
  EXPECT_EQ(Drawn, std::vector<int>{1});  // columns now

  // An editable combo box draws its list in columns too.
  TvComboBoxEx E(nullptr);
  E.Items()->SetText("one");
  Img.fill(Qt::white);
  QAbstractItemView* EV = E.ComboBox()->view();
  EV->itemDelegate()->paint(&P, O, EV->model()->index(0, 0));
  const QImage Plain = Img.copy();
  E.DisplayedItems()->ListItems()->Add("first\tsecond");
  Img.fill(Qt::white);
  EV->itemDelegate()->paint(&P, O, EV->model()->index(0, 0));
  const int LineX = 4 + E.DisplayedItems()->ColumnsWidth()[0];
  EXPECT_EQ(Img.pixelColor(LineX, 9), QColor(0x80, 0x80, 0x80));
  // The columned paint must differ from the plain paint of the same item.
  EXPECT_NE(Img, Plain);
}

TEST(ComboBoxEx, TheOpenListTakesItsWidthAndStaysBesideTheCombo) {
  TvComboBoxEx C(nullptr);
  C.SetWidth(120);
  for (int I = 0; I < 5; ++I) C.Items()->Add(QStringLiteral("a rather long item text number %1").arg(I));
  QWidget* W = C.ComboBox();
  const QRect Work = W->screen()->availableGeometry();
  // Placed 130 pixels from the right edge of the work area, so a list wider than 120 pixels would
  // run past the screen if it opened to the right.
  W->move(Work.right() - 130, Work.top() + 50);  // near the right edge
  W->show();
  C.SetDroppedDown(true);
  QWidget* Popup = W->findChild<QAbstractItemView*>()->window();
  ASSERT_TRUE(Popup->isVisible());
  EXPECT_GE(Popup->width(), C.DropDownWidth());
  EXPECT_GT(C.DropDownWidth(), 120);
  // Right edge on the combo's right edge.
  EXPECT_EQ(Popup->geometry().right() + 1, W->mapToGlobal(QPoint(W->width(), 0)).x());
  C.SetDroppedDown(false);
}

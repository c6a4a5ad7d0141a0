// The typed string grid's in-place editor, driven by synthesized keys and
// mouse clicks: the drop-down list's size and place, check lists, the colour
// list's custom entry through the dialog runner, date shortcuts, cleaned
// pasting, the ellipsis button, the rich-text and custom editors and the
// list's type-ahead.
#include "vStringGridEd.h"

#include "../ShownForm.h"
#include "Clipbrd.h"
#include "Dialogs.h"
#include "SysUtils.h"
#include "vImprovedComps_RichEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextEdit>

namespace {

// The subclass only makes the protected FocusCell callable from the tests.
class TEditGrid : public TvStringGridEd {
public:
  using TvStringGridEd::TvStringGridEd;
  using TvStringGridEd::FocusCell;
};

class StringGridEdEditor : public ShownFormTest {
protected:
  StringGridEdEditor() : ShownFormTest(420, 240) {}
  void SetUp() override {
    ShownFormTest::SetUp();
    // The global FormatSettings is saved and reset to defaults for each test. It is restored after
    // the base teardown.
    SavedFS = FormatSettings;
    FormatSettings = TFormatSettings();
    G = Add<TEditGrid>(F, 0, 0, 400, 200);
    G->SetColCount(3);
    G->SetRowCount(5);
    // goEditing lets the in-place editor open. CheckColumns runs after the column count is set and
    // before any Column lookup.
    G->SetOptions(G->Options() + goEditing);
    G->CheckColumns();
  }
  void TearDown() override {
    ShownFormTest::TearDown();
    FormatSettings = SavedFS;
  }
  TvStringGridEdColumn* Column(int I) { return G->Columns()->GetColumn(I); }

  // Shows the form and opens the editor on a cell.
  TvStringGridEdInplaceEdit* Edit(int ACol, int ARow) {
    // Focuses the cell and turns on editor mode. processEvents lets the editor appear before it is
    // returned.
    FocusOn(ACol, ARow);
    G->SetEditorMode(true);
    QApplication::processEvents();
    return G->InplaceEditorEx();
  }
  // Opens the editor with F2, as the user does.
  TvStringGridEdInplaceEdit* OpenWithF2(int ACol, int ARow) {
    FocusOn(ACol, ARow);
    // F2 is sent to the grid widget, as a user would press it.
    Key(G->Widget(), Qt::Key_F2);
    return G->InplaceEditorEx();
  }
  void FocusOn(int ACol, int ARow) {
    F->Show();
    // The window is made active so that key and focus events reach the grid.
    QApplication::setActiveWindow(F->Widget());
    G->SetFocus();
    G->FocusCell(ACol, ARow, true);
  }
  static void Key(QWidget* W, Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) { QTest::keyClick(W, K, M); }
  // A typed character (any script), as the keyboard layout sends it.
  static void Type(QWidget* W, QChar Ch) {
    // The event carries Key_unknown with only the text, so the editor must act on the character
    // rather than the key code.
    QKeyEvent E(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, String(Ch));
    QApplication::sendEvent(W, &E);
  }
  void FillPickList(int ACol, int N) {
    for (int I = 0; I < N; ++I) Column(ACol)->PickList()->Add(QStringLiteral("Item %1").arg(I));
  }
  // The row height the tests expect in the list: the height of "Wg" in the editor's font plus 2.
  int ItemHeight(TvStringGridEdInplaceEdit* E) {
    TBitmap B;
    B.SetSize(4, 4);
    B.Canvas()->Font()->Assign(E->Font());
    return B.Canvas()->TextHeight("Wg") + 2;
  }
  // The widget of the editor's button strip (the mouse goes there).
  static QWidget* ButtonWidget(TvStringGridEdInplaceEdit* E) {
    // A point two pixels inside the button rectangle, so the mouse reaches the button's child
    // widget.
    const TRect B = E->ButtonRect();
    return E->Widget()->childAt(B.Left + 2, B.Top + 2);
  }
  // Clicks an item of the open list, as the mouse does.
  static void ClickItem(TPopupListbox* L, int Index) {
    QListWidget* W = L->ListWidget();
    const QPoint P = W->visualItemRect(W->item(Index)).center();
    QTest::mouseClick(W->viewport(), Qt::LeftButton, Qt::NoModifier, P);
  }

  TFormatSettings SavedFS;
  TEditGrid* G = nullptr;
};

TEST_F(StringGridEdEditor, ListIsAsHighAsItsItemsUpToTheDropDownRows) {
  struct Case {
    int Items;
    int Rows;
  } Cases[] = {{3, 3}, {30, 12}};
  for (const Case& C : Cases) {
    Column(1)->SetButtonStyle(sgbDropDown);
    Column(1)->PickList()->Clear();
    FillPickList(1, C.Items);
    TvStringGridEdInplaceEdit* E = Edit(1, 1);
    ASSERT_NE(E, nullptr);
    E->DropDown();
    ASSERT_TRUE(E->ListVisible());
    EXPECT_EQ(E->PickList()->Height(), C.Rows * ItemHeight(E) + 2) << C.Items;
    EXPECT_EQ(E->PickList()->Width(), E->Width()) << "short items keep the editor's width";
    // The list shows without taking focus, so keys keep going to the editor.
    EXPECT_TRUE(E->Widget()->hasFocus()) << "the list never takes the focus";
    E->CloseUp(false, true);
    EXPECT_FALSE(E->PickList()->Visible());
  }
}

TEST_F(StringGridEdEditor, LongItemWidensTheListAndItOpensBelowOrAbove) {
  Column(1)->SetButtonStyle(sgbDropDown);
  const String Long = QStringLiteral("A rather long pick list item that is wider than the cell");
  Column(1)->PickList()->Add("x");
  Column(1)->PickList()->Add(Long);
  TvStringGridEdInplaceEdit* E = Edit(1, 1);
  E->DropDown();
  TBitmap B;
  B.SetSize(4, 4);
  B.Canvas()->Font()->Assign(E->Font());
  // The long item sets the list's width: its text width plus 10 plus 2.
  EXPECT_EQ(E->PickList()->Width(), B.Canvas()->TextWidth(Long) + 10 + 2);
  const TPoint Top = E->ClientToScreen(TPoint(0, 0));
  // With room below, the list opens right under the editor.
  EXPECT_EQ(E->PickList()->Top(), Top.Y + E->Height());
  E->CloseUp(false, true);

  // Near the bottom of the screen the list goes above the editor.
  F->SetTop(F->Top() + Screen->Height() - 10 - (Top.Y + E->Height()));
  QApplication::processEvents();
  E->DropDown();
  const TPoint Top2 = E->ClientToScreen(TPoint(0, 0));
  // The list then opens above, its bottom at the editor's top.
  EXPECT_EQ(E->PickList()->Top(), Top2.Y - E->PickList()->Height());
}

TEST_F(StringGridEdEditor, PickListChoiceAndButtonClick) {
  Column(1)->SetButtonStyle(sgbDropDownList);
  FillPickList(1, 3);
  std::vector<String> Events;
  // Collects the event names to check their order.
  G->OnEditorEvent = [&](TObject*, int, int, const String& A) { Events.push_back(A); };
  TvStringGridEdInplaceEdit* E = Edit(1, 1);
  ASSERT_TRUE(E->HasButton());
  // The button strip is as wide as a vertical scroll bar.
  EXPECT_EQ(E->StripRect().Width(), VScrollBarWidth());
  // A press on the button opens the list; arrows move in it; Enter takes the item.
  QWidget* Btn = ButtonWidget(E);
  ASSERT_NE(Btn, nullptr);
  // A press and release on the button open the list.
  QTest::mousePress(Btn, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  QTest::mouseRelease(Btn, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  ASSERT_TRUE(E->ListVisible());
  // After two Down keys, Enter takes "Item 1" and closes the list.
  Key(E->Widget(), Qt::Key_Down);
  Key(E->Widget(), Qt::Key_Down);
  Key(E->Widget(), Qt::Key_Return);
  EXPECT_FALSE(E->ListVisible());
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("Item 1"));
  // The list's before-show, after-show and after-hide events follow the editor's creation.
  EXPECT_EQ(Events,
            (std::vector<String>{"EditorCreated", "PickListBeforeShow", "PickListAfterShow", "PickListAfterHide"}));
}

TEST_F(StringGridEdEditor, CheckListTogglesWithSpaceAndClicksAndClosesOnEnter) {
  Column(1)->SetButtonStyle(sgbDropDownCheckList);
  Column(1)->PickList()->Add("red");
  Column(1)->PickList()->Add("green");
  Column(1)->PickList()->Add("blue");
  // The cell starts with one checked value, green, which the list highlights when it opens.
  G->SetCells(1, 1, "green");
  TvStringGridEdInplaceEdit* E = Edit(1, 1);
  E->DropDown();
  TPopupListbox* L = E->PickList();
  ASSERT_TRUE(L->IsCheckList);
  EXPECT_EQ(L->ItemIndex(), 1) << "the item equal to the text";
  // Space toggles the highlighted value and keeps the list open.
  Key(E->Widget(), Qt::Key_Down);
  Key(E->Widget(), Qt::Key_Space);
  EXPECT_TRUE(E->ListVisible());
  // Down moves to blue and Space adds it. Values are joined by commas in the order they were
  // checked.
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("green,blue"));
  // Clicks toggle one item each, the list stays open.
  ClickItem(L, 1);
  EXPECT_TRUE(E->ListVisible());
  // Clicking green removes it, and clicking red then adds it at the end.
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("blue"));
  ClickItem(L, 0);
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("blue,red"));
  // Enter only closes.
  Key(E->Widget(), Qt::Key_Return);
  EXPECT_FALSE(E->ListVisible());
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("blue,red"));
}

TEST_F(StringGridEdEditor, ColourListCustomEntryAsksTheColourDialog) {
  Column(1)->SetButtonStyle(sgbDropDownColor);
  G->SetCells(1, 1, "Red");
  TvStringGridEdInplaceEdit* E = Edit(1, 1);
  E->DropDown();
  // The colour list holds 21 entries, the last being the custom entry.
  ASSERT_EQ(E->PickList()->Count(), 21);
  EXPECT_EQ(E->PickList()->Items()->Strings(20), QStringLiteral("Custom..."));

  DialogRunner().BeginScript();
  // The first queued answer cancels the colour dialog, which leaves the text as it was.
  DialogRunner().Answer(mrCancel);
  E->PickList()->SetItemIndex(20);
  E->CloseUp(true, true);
  EXPECT_EQ(E->Text(), QStringLiteral("Red")) << "cancelling keeps the text";
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("Red"));

  // The second answer sets clRed and accepts. The cell then holds "$000000FF", the text the test
  // expects for clRed.
  DialogRunner().Answer([](TComponent* D) {
    dynamic_cast<TColorDialog*>(D)->SetColor(clRed);
    return int(mrOk);
  });
  E->DropDown();
  E->PickList()->SetItemIndex(20);
  E->CloseUp(true, true);
  EXPECT_EQ(DialogRunner().EndScript(), 0);
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("$000000FF"));
}

TEST_F(StringGridEdEditor, DateCellShortcutsAndSeparator) {
  Column(1)->SetDataType(sgdDate);
  Column(2)->SetDataType(sgdDateTime);
  // A slash separator and day-first formats make the expected texts independent of the machine's
  // locale.
  FormatSettings.DateSeparator = u'/';
  FormatSettings.ShortDateFormat = "dd/mm/yyyy";
  FormatSettings.LongTimeFormat = "hh:nn:ss";
  TvStringGridEdInplaceEdit* E = Edit(1, 1);
  // Typing "t" in a date cell enters today's date.
  Type(E->Widget(), u't');
  EXPECT_EQ(E->Text(), DateToStr(Date()));
  // "." becomes the locale's separator.
  E->SetText("12");
  E->SetSelStart(2);
  // Typing "." after "12" inserts the locale's separator "/" instead.
  Type(E->Widget(), u'.');
  EXPECT_EQ(E->Text(), QStringLiteral("12/"));

  E = Edit(2, 1);
  // Typing "e" in a date-time cell enters the month's last day at 23:59:59.999. The milliseconds
  // are not shown, so the text ends in 23:59:59.
  Type(E->Widget(), u'e');
  Word Y, M, D;
  DecodeDate(Date(), Y, M, D);
  const TDateTime Last = EncodeDate(Y, M, DaysInAMonth(Y, M)) + EncodeTime(23, 59, 59, 999);
  EXPECT_EQ(E->Text(), DateTimeToStr(Last));
  EXPECT_EQ(E->Text().right(8), QStringLiteral("23:59:59")) << E->Text().toStdString();
}

TEST_F(StringGridEdEditor, PasteIsCleanedByTheDataType) {
  Column(1)->SetDataType(sgdNumber);
  TvStringGridEdInplaceEdit* E = Edit(1, 1);
  // A number loses the blanks that group it in threes and those around it; a
  // blank that groups nothing stays, and the cell reads as no number.
  const struct {
    const char* Clip;
    const char* Text;
  } Numbers[] = {{"1 234", "1234"}, {" -1 234 567.5\r\n", "-1234567.5"}, {"12 50", "12 50"}, {"12 50\r\n", "12 50"}};
  for (const auto& N : Numbers) {
    SCOPED_TRACE(N.Clip);
    E->SetText(String());
    Clipboard()->SetAsText(QString::fromLatin1(N.Clip));
    Key(E->Widget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(E->Text(), QString::fromLatin1(N.Text));
    // The caret ends after the pasted text.
    EXPECT_EQ(E->SelStart(), E->Text().size());
  }
  // Text cells keep inner blanks and lose trailing line breaks.
  E = Edit(2, 1);
  E->SetText(String());
  Clipboard()->SetAsText("a b\r\n");
  Key(E->Widget(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(E->Text(), QStringLiteral("a b"));
}

TEST_F(StringGridEdEditor, EllipsisButtonFormatAndClick) {
  Column(1)->SetButtonStyle(sgbEllipsis);
  int Clicks = 0;
  G->OnEllipsisClicked = [&](TObject*, int C, int R) {
    EXPECT_EQ(C, 1);
    EXPECT_EQ(R, 1);
    ++Clicks;
  };
  // A width of 0 and no glyph ask for the default button.
  G->OnGetEllipsisButtonFormat = [](TObject*, int, int, int& W, TBitmap*& Glyph) {
    W = 0;
    Glyph = nullptr;
  };
  TvStringGridEdInplaceEdit* E = Edit(1, 1);
  ASSERT_NE(E, nullptr);
  // Width 0 without a glyph: the default width, three dots and no face.
  EXPECT_EQ(E->StripRect().Width(), VScrollBarWidth());
  EXPECT_FALSE(E->ButtonFaceShown());
  const TRect B = E->ButtonRect();
  const QImage Img = E->Widget()->grab().toImage();
  int DarkPixels = 0;
  // Counts dark pixels along the row just above the button's vertical middle.
  for (int X = B.Left; X < B.Right; ++X)
    if (QColor(Img.pixel(X, B.Top + B.Height() / 2 - 1)).lightness() < 60) ++DarkPixels;
  // Each dot is Side pixels wide: a scroll bar's width over 8, and at least 1. For example, a
  // width of 17 gives 2, so 6 dark pixels.
  const int Side = std::max(1, VScrollBarWidth() / 8);
  EXPECT_EQ(DarkPixels, 3 * Side) << "three dots on the button's middle line";
  // F4 and a press on the button fire the event.
  Key(E->Widget(), Qt::Key_F4);
  EXPECT_EQ(Clicks, 1);
  QTest::mouseClick(ButtonWidget(E), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_EQ(Clicks, 2);
}

TEST_F(StringGridEdEditor, RichTextEditorEscDiscardsCtrlEnterStores) {
  Column(1)->SetButtonStyle(sgbRichText);
  G->SetCells(1, 1, "before");
  // For rich text, F2 opens a rich editor and hides the line editor.
  TvStringGridEdInplaceEdit* E = OpenWithF2(1, 1);
  ASSERT_NE(E, nullptr);
  ASSERT_TRUE(E->RichEditorVisible());
  TvRichEdit* R = E->RichEditor();
  EXPECT_TRUE(R->Visible());
  EXPECT_FALSE(E->Visible());
  // F2: the caret at the end, nothing selected.
  EXPECT_EQ(R->SelLength(), 0);
  EXPECT_EQ(R->SelStart(), R->GetTextLen());
  QTest::keyClicks(R->Editor(), " and more");
  // Esc hides the rich editor and leaves the cell as it was.
  Key(R->Editor(), Qt::Key_Escape);
  EXPECT_FALSE(E->RichEditorVisible());
  EXPECT_FALSE(R->Visible());
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("before"));

  Key(G->Widget(), Qt::Key_F2);
  ASSERT_TRUE(E->RichEditorVisible());
  QTest::keyClicks(R->Editor(), " after");
  // Ctrl+Enter stores RTF in the cell, which is read back through another rich edit.
  Key(R->Editor(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(E->RichEditorVisible());
  TvRichEdit Check(nullptr);
  Check.SetRTFText(G->Cells(1, 1));
  EXPECT_EQ(Check.Text().trimmed(), QStringLiteral("before after"));
  // The cell is recorded in ChangedCells under the key "col;row".
  EXPECT_TRUE(G->ChangedCells()->Contains("1;1")) << "the stored text finished the cell";

  // A typed letter opens it with the text replaced by that letter.
  Type(G->Widget(), u'Z');
  ASSERT_TRUE(E->RichEditorVisible());
  QApplication::processEvents();
  EXPECT_EQ(R->Text().trimmed(), QStringLiteral("Z"));
  E->HideRichEditor(false);
}

TEST_F(StringGridEdEditor, CustomEditorProtocol) {
  Column(1)->SetButtonStyle(sgbCustomEditor);
  G->SetCells(1, 1, "value");
  TEdit* Own = nullptr;
  // The create handler makes the editor. The event handler then checks that every later call gets
  // this same editor.
  G->CustomEditorCreate = [&](TObject*, TWinControl*& Ed) { Ed = Own = new TEdit(G); };
  std::vector<TCustomEditorAction> Actions;
  bool HandleShow = true;
  G->CustomEditorEvent = [&](TObject* Sender, TWinControl* Ed, TCustomEditorAction A, String& V, bool& Done) {
    EXPECT_EQ(Sender, G);
    EXPECT_EQ(Ed, Own);
    Actions.push_back(A);
    // Setting Done on ceaShow tells the grid that the handler does the showing. The handler here
    // shows nothing, so the editor stays hidden.
    if (A == ceaShow) Done = HandleShow;
  };
  TvStringGridEdInplaceEdit* E = OpenWithF2(1, 1);
  ASSERT_NE(Own, nullptr);
  EXPECT_TRUE(E->CustomEditorVisible());
  EXPECT_FALSE(Own->Visible()) << "a handler that shows it itself: the grid does not";
  // The grid fills the TEdit with the cell's text.
  EXPECT_EQ(Own->Text(), QStringLiteral("value")) << "filled as an edit";
  E->HideCustomEditor(false);

  // With Done false on show, the grid shows the editor itself. Leaving and re-entering the cell
  // comes before F2.
  HandleShow = false;
  G->FocusCell(1, 2, true);
  G->FocusCell(1, 1, true);
  Key(G->Widget(), Qt::Key_F2);
  EXPECT_TRUE(Own->Visible());
  Own->SetText("new value");
  // Moving to another cell commits it.
  G->FocusCell(2, 2, true);
  EXPECT_FALSE(E->CustomEditorVisible());
  EXPECT_FALSE(Own->Visible());
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("new value"));
  EXPECT_EQ(Actions.back(), ceaHide);
}

TEST_F(StringGridEdEditor, TypeAheadTakesEveryPrintableCharacter) {
  Column(1)->SetButtonStyle(sgbDropDownList);
  // Items in Cyrillic, Greek and CJK check that any printable character drives the search.
  for (const char* S : {"Альфа", "Бета", "Вега", "Γάμμα", "東京"}) Column(1)->PickList()->Add(QString::fromUtf8(S));
  TvStringGridEdInplaceEdit* E = Edit(1, 1);
  // A character with the list closed opens it and searches.
  Type(E->Widget(), QChar(0x0412));  // В
  ASSERT_TRUE(E->ListVisible());
  EXPECT_EQ(E->PickList()->ItemIndex(), 2);
  // A second character extends the search text and stays on the same item.
  Type(E->Widget(), QChar(0x0435));  // е: "Ве"
  EXPECT_EQ(E->PickList()->ItemIndex(), 2);
  EXPECT_EQ(E->PickList()->SearchText(), QString::fromUtf8("Ве"));
  // After Backspace, the next letter finds the Greek item.
  Key(E->Widget(), Qt::Key_Backspace);
  Type(E->Widget(), QChar(0x0393));  // Γ
  EXPECT_EQ(E->PickList()->ItemIndex(), 3);
  Key(E->Widget(), Qt::Key_Backspace);
  Type(E->Widget(), QChar(0x6771));  // 東
  EXPECT_EQ(E->PickList()->ItemIndex(), 4);
  // Enter takes the highlighted item into the cell.
  Key(E->Widget(), Qt::Key_Return);
  EXPECT_EQ(G->Cells(1, 1), QString::fromUtf8("東京"));
}

}  // namespace

namespace {

TEST_F(StringGridEdEditor, EscRestoresTheTextFromBeforeEditing) {
  G->SetCells(1, 1, "original");
  TvStringGridEdInplaceEdit* E = Edit(1, 1);
  // The first typing replaces the selected text and the second appends. The cell follows the
  // editor as it changes.
  E->SelectAll();
  QTest::keyClicks(E->Widget(), "first");
  QTest::keyClicks(E->Widget(), " second");
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("first second"));
  // Esc restores the text from before editing, hides the editor and keeps the cell out of
  // ChangedCells.
  Key(E->Widget(), Qt::Key_Escape);
  EXPECT_EQ(G->Cells(1, 1), QStringLiteral("original"));
  EXPECT_FALSE(E->Visible());
  EXPECT_FALSE(G->ChangedCells()->Contains("1;1"));
}

}  // namespace

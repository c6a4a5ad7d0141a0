// TvMemoEx: highlights, guide lines, search and the popup menu.
#include "vImprovedComps_Memo.h"

#include "Dialogs.h"
#include "vImprovedComps_EditMenu.h"
#include "vdlg.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

// The memo has no parent, is sized 500 × 300 and its editor is shown, so layout and painting
// happen. It is deleted before the dialog script is checked.
struct MemoFixture : ::testing::Test {
  TvMemoEx* Memo = nullptr;
  void SetUp() override {
    DialogRunner().BeginScript();
    Memo = new TvMemoEx(nullptr);
    Memo->SetBounds(0, 0, 500, 300);
    Memo->Editor()->show();
  }
  void TearDown() override {
    delete Memo;
    EXPECT_EQ(DialogRunner().EndScript(), 0);
  }
  QImage Shot() {
    // Pending layout and repaint events run before the viewport is grabbed.
    QApplication::processEvents();
    return Memo->Editor()->viewport()->grab().toImage();
  }
  // Centre of character Column (from 1) of Line, in viewport pixels.
  QPoint CharCentre(int Line, int Column) {
    // Line counts from 0, as a block number. The horizontal centre is the midpoint between this
    // character's cursor left edge and the next one's.
    QTextCursor C(Memo->Editor()->document()->findBlockByNumber(Line));
    C.setPosition(C.position() + Column - 1);
    const QRect A = Memo->Editor()->cursorRect(C);
    C.movePosition(QTextCursor::NextCharacter);
    const QRect B = Memo->Editor()->cursorRect(C);
    return QPoint((A.left() + B.left()) / 2, A.center().y());
  }
};

using H = TvMemoHighlight;
// The background expected for highlights with no colour of their own.
constexpr TColor Green = TColor(0xC0DCC0);

}  // namespace

TEST_F(MemoFixture, HighlightedParts) {
  struct Case {
    const char* Name;
    const char* Text;
    const char* From;
    const char* To;
    std::vector<String> FromToEx;
    std::vector<String> Words;
    bool WholeWords;
    std::vector<H> Expected;
  } Cases[] = {
    {"comment over three lines", "a /* b\r\nc\r\nd */ e /* f */", "/*", "*/", {}, {}, false,
     {{0, 3, 4, clWindowText, Green}, {1, 1, 1, clWindowText, Green}, {2, 1, 4, clWindowText, Green},
      {2, 8, 7, clWindowText, Green}}},
    {"#EOL# ends at the line end", "x // note\r\ny", "//", "#EOL#", {}, {}, false,
     {{0, 3, 7, clWindowText, Green}}},
    {"two tags on a line", "<a><b> text", "<", ">", {}, {}, false,
     {{0, 1, 3, clWindowText, Green}, {0, 4, 3, clWindowText, Green}}},
    {"a range ending in column 1", "text <a\r\n>b <c>", "<", ">", {}, {}, false,
     {{0, 6, 2, clWindowText, Green}, {1, 1, 1, clWindowText, Green}, {1, 4, 3, clWindowText, Green}}},
    {"markers ignore letter case", "BEGIN x end", "begin", "END", {}, {}, false,
     {{0, 1, 11, clWindowText, Green}}},
    {"extra ranges with colours and #9", "a\tb; [q]", "", "", {"#9\t;\tRed\tyellow", "[\t]\t255\t-", "a\tb\tnot a colour\t$FF0000"}, {},
     false, {{0, 2, 3, clRed, clYellow}, {0, 6, 3, TColor(255), clNone}, {0, 1, 3, clNone, clBlue}}},
    {"words with - colours", "foo bar Foo", "", "", {}, {"foo\t-\t-"}, false,
     {{0, 1, 3, clWindowText, clNone}, {0, 9, 3, clWindowText, clNone}}},
    {"id not inside width", "id width (id) x_id idx", "", "", {}, {"id\tBlue"}, true,
     {{0, 1, 2, clBlue, Green}, {0, 11, 2, clBlue, Green}, {0, 17, 2, clBlue, Green}}},
    {"words anywhere without whole words", "width", "", "", {}, {"id"}, false,
     {{0, 2, 2, clWindowText, Green}}},
    {"later entries paint over earlier ones", "<key>", "<", ">", {}, {"key\tRed\tWhite"}, false,
     {{0, 1, 5, clWindowText, Green}, {0, 2, 3, clRed, clWhite}}},
  };
  // Every setting, including empty lists, is replaced for each case, so nothing carries over from
  // the case before.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // In these cases "-" gives clNone as a background and clWindowText as a word's font. A word
    // with no colours gets clWindowText on Green, and an unreadable colour gives clNone.
    Memo->SetHighlightFromStr(String::fromUtf8(C.From));
    Memo->SetHighlightToStr(String::fromUtf8(C.To));
    Memo->HighlightFromToEx()->SetText(QStringList(C.FromToEx.begin(), C.FromToEx.end()).join("\n"));
    Memo->HighlightWords()->SetText(QStringList(C.Words.begin(), C.Words.end()).join("\n"));
    // With whole words, the "id" in "x_id" still matches but the ones in "width" and "idx" do not.
    Memo->SetHighlightWholeWords(C.WholeWords);
    Memo->SetText(String::fromUtf8(C.Text));
    EXPECT_EQ(Memo->VisibleHighlights(), C.Expected);
  }
}

TEST_F(MemoFixture, HighlightsOnTheScreenLeaveTheSelectionVisible) {
  Memo->Font()->SetColor(clBlack);
  Memo->SetHighlightFromStr("/*");
  Memo->SetHighlightToStr("*/");
  Memo->SetText("code /* a long comment */ more");
  QImage Img = Shot();
  const QColor Hl(0xC0, 0xDC, 0xC0);
  // The background behind the blank after "long" (no glyph pixels there).
  const QPoint Blank = CharCentre(0, 15);
  EXPECT_EQ(Img.pixelColor(Blank), Hl);
  EXPECT_NE(Img.pixelColor(CharCentre(0, 5)), Hl);

  // A selection inside the highlight shows; the highlight stays on both sides.
  Memo->SetSelStart(11);
  Memo->SetSelLength(5);
  Img = Shot();
  const QColor Selected = Img.pixelColor(Blank);
  EXPECT_NE(Selected, Hl);
  EXPECT_EQ(Img.pixelColor(CharCentre(0, 8)), Hl);   // the blank after "/*"
  EXPECT_EQ(Img.pixelColor(CharCentre(0, 23)), Hl);  // the blank before "*/"
}

TEST_F(MemoFixture, GuideLinesAtCharacterColumns) {
  Memo->SetText("text");
  // Lines are drawn at 10 and 20. "x" is skipped, and the empty field ends the list, so 5 is never
  // read.
  Memo->SetPageBreaksCharNumber("10;20;x;;5");
  const std::vector<int> Xs = Memo->GuideLines();
  ASSERT_EQ(Xs.size(), 2u);  // "x" is skipped, the empty field stops the list
  const QFontMetrics FM(Memo->Editor()->font());
  // The gap between the two lines equals the width of ten 'o' characters.
  EXPECT_EQ(Xs[1] - Xs[0], FM.horizontalAdvance(String(20, u'o')) - FM.horizontalAdvance(String(10, u'o')));
  const QImage Img = Shot();
  // Each guide line is drawn two pixels wide: the shadow colour, then the highlight colour.
  EXPECT_EQ(Img.pixelColor(Xs[0], 100), ColorToQColor(ColorToRGB(clBtnShadow)));
  EXPECT_EQ(Img.pixelColor(Xs[0] + 1, 100), ColorToQColor(ColorToRGB(clBtnHighlight)));
  // Columns beyond the client width draw nothing.
  Memo->SetPageBreaksCharNumber("40;1000");
  EXPECT_EQ(Memo->GuideLines().size(), 1u);
}

TEST_F(MemoFixture, SearchAndFindNext) {
  Memo->SetText("alpha\r\nBeta beta\r\nbeta");
  EXPECT_TRUE(Memo->SearchText("beta", true, true));
  // The matches are at 7 ("Beta", found ignoring case), then at 7 + 5 = 12, then at 7 + 11 = 18 on
  // the third line.
  EXPECT_EQ(Memo->SelStart(), 7);  // CR LF counts as two
  EXPECT_EQ(Memo->SelLength(), 4);
  EXPECT_TRUE(Memo->SearchNext());
  EXPECT_EQ(Memo->SelStart(), 12);
  EXPECT_TRUE(Memo->SearchNext());
  EXPECT_EQ(Memo->SelStart(), 18);
  String Told;
  DialogRunner().Answer([&](TComponent* D) -> int {
    Told = static_cast<TvDlgForm*>(D)->DlgLabels[0]->Caption();
    return mrOk;
  });
  // Past the last match, a message dialog says "Not found" and the search returns false.
  EXPECT_FALSE(Memo->SearchNext());
  EXPECT_EQ(Told.toStdString(), "Not found");

  // Letter case counts without IgnoreCase.
  EXPECT_TRUE(Memo->SearchText("beta", true, false));
  // Case-sensitive, "Beta" at 7 no longer matches, so the first match is at 12.
  EXPECT_EQ(Memo->SelStart(), 12);

  // An empty text is asked for; a cancelled question finds nothing.
  DialogRunner().Answer([](TComponent* D) -> int {
    static_cast<TvDlgForm*>(D)->InputEdit->SetText("ALPHA");
    return mrOk;
  });
  // An empty search text is asked for through the input dialog. "ALPHA" matches "alpha" at 0
  // ignoring case.
  EXPECT_TRUE(Memo->SearchText("", true, true));
  EXPECT_EQ(Memo->SelStart(), 0);
  DialogRunner().Answer(mrCancel);
  EXPECT_FALSE(Memo->SearchText("", true, true));
}

TEST_F(MemoFixture, PopupMenuStatesAndCommands) {
  // The menu is named pmSearch, and items are looked up by their Tag.
  TPopupMenu* M = Memo->SearchPopupMenu();
  EXPECT_EQ(M->Name().toStdString(), "pmSearch");
  EXPECT_EQ(Memo->PopupMenu(), M);
  auto Item = [&](int Tag) {
    for (int I = 0; I < M->Items()->Count(); ++I)
      if (M->Items()->Items(I)->Tag() == Tag) return M->Items()->Items(I);
    return static_cast<TMenuItem*>(nullptr);
  };
  Memo->SetText("one two");
  QApplication::clipboard()->clear();
  Memo->SetOptionsEx(TvMemoOptions{moAllowWordWrap});
  Memo->PopupMenuPopup(M);
  struct State {
    int Tag;
    bool Enabled;
  } Before[] = {{EditTag::Cut, false},        {EditTag::Copy, false},        {EditTag::Delete, false},
                {EditTag::Paste, false},      {EditTag::FindNext, false},    {EditTag::ChangeFont, false},
                {EditTag::WordWrap, true},    {EditTag::LoadFromFile, false}, {EditTag::SaveToFile, false},
                {EditTag::SelectAll, true},   {EditTag::Find, true}};
  // With no selection, an empty clipboard and only word wrap allowed in the options, only
  // WordWrap, SelectAll and Find are enabled.
  for (const State& S : Before) EXPECT_EQ(Item(S.Tag)->Enabled(), S.Enabled) << S.Tag;
  EXPECT_TRUE(Item(EditTag::WordWrap)->Checked());

  Memo->SetSelStart(0);
  Memo->SetSelLength(3);
  Memo->PopupMenuPopup(M);
  Item(EditTag::Copy)->Click();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "one");
  EXPECT_TRUE(Memo->SearchText("two", true, true));
  Memo->PopupMenuPopup(M);
  // With "two" selected, text on the clipboard and a search done, the editing items and FindNext
  // become enabled.
  for (int Tag : {EditTag::Cut, EditTag::Copy, EditTag::Delete, EditTag::Paste, EditTag::FindNext})
    EXPECT_TRUE(Item(Tag)->Enabled()) << Tag;

  // Word wrap off turns a vertical bar into both; on again turns both into vertical.
  Memo->SetScrollBars(ssVertical);
  Memo->ExecuteMenuTag(EditTag::WordWrap);
  EXPECT_FALSE(Memo->WordWrap());
  EXPECT_EQ(Memo->ScrollBars(), ssBoth);
  Memo->ExecuteMenuTag(EditTag::WordWrap);
  EXPECT_TRUE(Memo->WordWrap());
  EXPECT_EQ(Memo->ScrollBars(), ssVertical);

  // Delete empties the whole text, and Undo restores it.
  Memo->ExecuteMenuTag(EditTag::SelectAll);
  Memo->ExecuteMenuTag(EditTag::Delete);
  EXPECT_TRUE(Memo->Text().isEmpty());
  Memo->ExecuteMenuTag(EditTag::Undo);
  EXPECT_EQ(Memo->Text().toStdString(), "one two");
}

// Only the highlights of visible lines become extra selections. With 60 lines, between 5 and 60
// are shown, and the set follows scrolling and height.
TEST_F(MemoFixture, HighlightsFollowScrollingAndSize) {
  Memo->SetHighlightFromStr("<");
  Memo->SetHighlightToStr(">");
  QStringList Lines;
  for (int I = 0; I < 60; ++I) Lines << QStringLiteral("line <%1>").arg(I);
  Memo->SetText(Lines.join("\r\n"));
  auto LastLine = [&] {
    const auto H = Memo->VisibleHighlights();
    return H.empty() ? -1 : H.back().Line;
  };
  const int Shown = int(Memo->Editor()->extraSelections().size());
  EXPECT_GT(Shown, 5);
  EXPECT_LT(Shown, 60);
  EXPECT_EQ(Memo->VisibleHighlights().front().Line, 0);

  Memo->Editor()->verticalScrollBar()->setValue(Memo->Editor()->verticalScrollBar()->maximum());
  EXPECT_EQ(LastLine(), 59);
  EXPECT_EQ(Memo->Editor()->extraSelections().back().cursor.block().blockNumber(), 59);

  Memo->Editor()->verticalScrollBar()->setValue(0);
  Memo->SetHeight(Memo->Height() / 2);
  QApplication::processEvents();
  EXPECT_LT(int(Memo->Editor()->extraSelections().size()), Shown);
}

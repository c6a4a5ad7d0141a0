// The data-aware memos over a real SQLite table through the ADO-like layer.
#include "vDBComponents.h"

#include "../dbudb/UdbFixture.h"
#include "Clipbrd.h"
#include "Dialogs.h"
#include "vImprovedComps_EditMenu.h"
#include "vtool.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

namespace {

// DBMemoTest puts a TvDBMemoEx at (20, 40), 500 x 300, on a 600 x 400 form, together with a data
// source. The memo has no field until a test calls Bind. The dialog script is opened before any
// control exists. That way, every dialog raised during a test takes one of the scripted answers,
// and TearDown fails the test if any answer is left over.
class DBMemoTest : public UdbTest {
protected:
  void SetUp() override {
    UdbTest::SetUp();
    DialogRunner().BeginScript();
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 600, 400);
    Src = new TDataSource(Form);
    Src->SetDataSet(Q);
    Memo = new TvDBMemoEx(Form);
    Memo->SetParent(Form);
    Memo->SetBounds(20, 40, 500, 300);
    // With word wrap off, each text line stays on one row of the viewport, so the pixel span that
    // Count measures between two cursor rectangles lies on a single row.
    Memo->SetWordWrap(false);
  }
  void TearDown() override {
    // The form owns both the data source and the memo, so freeing it removes them before
    // UdbTest::TearDown runs.
    Form->Free();
    EXPECT_EQ(DialogRunner().EndScript(), 0) << "answers left unused";
    UdbTest::TearDown();
  }
  // Bind splices Where into the SQL as raw text and then binds the memo to Note after the open, so
  // the memo shows the current row at once. For example, Bind("TextID>1") gives "SELECT * FROM
  // Texts\nWHERE TextID>1\nORDER BY TextID". The default "1=1" keeps every row, and the first row
  // is then the lowest TextID.
  void Bind(const String& Where = QStringLiteral("1=1")) {
    Q->Close();
    Q->SQL()->SetText(QStringLiteral("SELECT * FROM Texts\nWHERE %1\nORDER BY TextID").arg(Where));
    Q->Open();
    Memo->SetDataSource(Src, QStringLiteral("Note"));
  }
  // The Note of a row as stored in the file.
  String StoredNote(int Id) {
    // StoredNote reads through a second query, so the result is what was written to the file and
    // not what the bound record holds. Id is appended as a number to the SQL text.
    TQueryUDB* R = NewQuery("qCheck", {"SELECT Note FROM Texts WHERE TextID=" + QString::number(Id)});
    R->Open();
    // Note is the only selected column, so it is field 0. The string is copied out before the
    // query is freed.
    const String S = R->Fields()->Fields(0)->AsString();
    R->Free();
    return S;
  }
  // Shot shows the form and processes pending events so that the memo is laid out and painted
  // before the grab. The image is in viewport coordinates, which are the same coordinates
  // cursorRect gives in Count.
  QImage Shot() {
    Form->Show();
    QApplication::processEvents();
    return Memo->Editor()->viewport()->grab().toImage();
  }
  // Pixels of a colour over Length characters of Line from Column (from 1).
  int Count(const QImage& Img, int Line, int Column, int Length, QColor Colour) {
    QTextCursor C(Memo->Editor()->document()->findBlockByNumber(Line));
    C.setPosition(C.position() + Column - 1);
    const QRect A = Memo->Editor()->cursorRect(C);
    // B is the cursor rectangle just after the last character of the span, so the range from
    // A.left to B.left covers exactly Length characters.
    C.setPosition(C.position() + Length);
    const QRect B = Memo->Editor()->cursorRect(C);
    int N = 0;
    // One pixel at each end is left out, so pixels on the border with the neighbouring characters
    // are not counted. Only the rows of the first cursor rectangle are scanned, and points outside
    // the image are skipped.
    for (int X = A.left() + 1; X < B.left() - 1; ++X)
      for (int Y = A.top(); Y <= A.bottom(); ++Y)
        if (X >= 0 && Y >= 0 && X < Img.width() && Y < Img.height() && QColor(Img.pixel(X, Y)) == Colour) ++N;
    return N;
  }
  TForm* Form = nullptr;
  TDataSource* Src = nullptr;
  TvDBMemoEx* Memo = nullptr;
};

}  // namespace

// The colour set before binding is the one used while the record is edited. While the record is
// browsed, the memo reports ReadOnlyColor instead. The pixel at (300, 200), well inside the
// viewport, checks that the painted background agrees with Color.
TEST_F(DBMemoTest, ColourFollowsTheEditState) {
  Memo->SetColor(clYellow);
  Bind();
  EXPECT_EQ(Memo->Text(), QStringLiteral("long a"));
  EXPECT_EQ(Memo->Color(), Memo->ReadOnlyColor()) << "browsing";
  // ColorToRGB turns a system colour into plain RGB first, so the expected face can be compared
  // with a grabbed pixel.
  const QColor Face = ColorToQColor(ColorToRGB(Memo->ReadOnlyColor()));
  EXPECT_EQ(QColor(Shot().pixel(300, 200)), Face);
  Q->Edit();
  EXPECT_EQ(Memo->Color(), clYellow);
  EXPECT_EQ(QColor(Shot().pixel(300, 200)), QColor(Qt::yellow));
  Q->Cancel();
  EXPECT_EQ(Memo->Color(), Memo->ReadOnlyColor());
  // Bound again while browsing, it still knows its own colour.
  Memo->SetDataSource(Src, QStringLiteral("Note"));
  Q->Edit();
  EXPECT_EQ(Memo->Color(), clYellow);
  Q->Cancel();
  // SetReadOnly is followed by an explicit UpdateState while the record is in edit state. A
  // read-only memo must keep ReadOnlyColor even then.
  Memo->SetReadOnly(true);
  Q->Edit();
  Memo->UpdateState(Memo);
  EXPECT_EQ(Memo->Color(), Memo->ReadOnlyColor()) << "a read-only memo";
  Q->Cancel();
}

// Typing at the end of the first row's text must put the record in edit state on the first key,
// and Post must store the typed text. The second half puts a text on the next row without typing
// and sends CMExit directly.
TEST_F(DBMemoTest, TypedTextReachesTheFieldBeforeThePost) {
  Bind();
  Form->Show();
  Memo->SetFocus();
  QApplication::processEvents();
  // The caret goes to the end of "long a", which is 6 UTF-16 units, so the typed text is appended.
  Memo->SetSelStart(int(Memo->Text().size()));
  // The typed text includes ß, so a character outside ASCII must also pass from the key event into
  // the field.
  QTest::keyClicks(Memo->Editor(), QStringLiteral(" und ß"));
  EXPECT_EQ(Q->State(), dsEdit) << "the first key put the record in edit state";
  EXPECT_EQ(Memo->Text(), QStringLiteral("long a und ß"));
  // No colour was set in this test, so the edit state shows clWindow.
  EXPECT_EQ(Memo->Color(), clWindow);
  Q->Post();
  EXPECT_EQ(StoredNote(1), QStringLiteral("long a und ß"));

  // Leaving the memo hands the text to the field; the record stays in edit state.
  Q->Next();
  // SetText alone already puts the record in edit state. The field value is checked only after
  // CMExit.
  Memo->SetText(QStringLiteral("second"));
  EXPECT_EQ(Q->State(), dsEdit);
  Memo->CMExit();
  EXPECT_EQ(Q->FieldByName(QStringLiteral("Note"))->AsString(), QStringLiteral("second"));
  Q->Post();
  EXPECT_EQ(StoredNote(2), QStringLiteral("second"));
}

// The lock type is set before Bind opens the row. Typing, Delete, paste, clearing the selection,
// cut and loading a file are then each tried. The text, the record state and the stored Note must
// all stay unchanged.
TEST_F(DBMemoTest, ARecordThatCannotChangeKeepsItsText) {
  Q->SetLockType(ltReadOnly);
  Bind();
  Form->Show();
  Memo->SetFocus();
  // The clipboard first gets a text that differs from the memo's, so a paste that got through
  // would show up.
  Clipboard()->SetAsText(QStringLiteral("pasted"));
  const String Before = Memo->Text();
  Memo->SelectAll();
  QTest::keyClicks(Memo->Editor(), QStringLiteral("typed"));
  QTest::keyClick(Memo->Editor(), Qt::Key_Delete);
  Memo->PasteFromClipboard();
  Memo->ClearSelection();
  // The whole text is still selected from SelectAll. The clipboard must then hold that whole text,
  // while the memo keeps it.
  Memo->CutToClipboard();
  EXPECT_EQ(Memo->Text(), Before);
  EXPECT_EQ(Clipboard()->AsText(), Before) << "cut copies only";
  // A file loaded into the memo changes nothing either, and its item is off.
  const String File = Dir.filePath(QStringLiteral("in.txt"));
  {
    QFile F(File);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("from a file");
  }
  Memo->LoadFromFile(File);
  EXPECT_EQ(Memo->Text(), Before);
  // The popup handler runs with a null sender before the items are inspected. The loop finds the
  // items by their EditTag, not by their position.
  Memo->PopupMenuPopup(nullptr);
  TMenuItem* Items = Memo->SearchPopupMenu()->Items();
  for (int I = 0; I < Items->Count(); ++I) {
    const int Tag = int(Items->Items(I)->Tag());
    if (Tag == EditTag::LoadFromFile || Tag == EditTag::Paste || Tag == EditTag::Cut || Tag == EditTag::Delete) {
      EXPECT_FALSE(Items->Items(I)->Enabled()) << Tag;
    }
  }
  EXPECT_EQ(Q->State(), dsBrowse);
  EXPECT_EQ(StoredNote(1), QStringLiteral("long a"));
}

// Both file dialogs are answered by script. The open answer names a two-line file, and loading it
// edits the record as typing would. After the post, the save answer names the output file, which
// must then begin with the first line.
TEST_F(DBMemoTest, LoadAndSaveThroughTheMenu) {
  Bind();
  const String In = Dir.filePath(QStringLiteral("in.txt")), Out = Dir.filePath(QStringLiteral("out.txt"));
  {
    QFile F(In);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("line 1\nline 2\n");
  }
  // The answer accepts any dialog with mrOk, but sets the file name only when the dialog is a
  // TOpenDialog.
  DialogRunner().Answer([&](TComponent* D) {
    if (auto* Open = dynamic_cast<TOpenDialog*>(D)) Open->SetFileName(In);
    return int(mrOk);
  });
  Memo->ExecuteMenuTag(EditTag::LoadFromFile);
  EXPECT_EQ(Q->State(), dsEdit) << "a loaded file edits the record as typing does";
  EXPECT_EQ(Memo->Lines()->Strings(0), QStringLiteral("line 1"));
  EXPECT_EQ(Memo->Lines()->Strings(1), QStringLiteral("line 2"));
  Q->Post();
  // The file's "\n" line breaks come back from the stored Note as "\r\n". Only the prefix is
  // compared.
  EXPECT_TRUE(StoredNote(1).startsWith(QStringLiteral("line 1\r\nline 2")));
  DialogRunner().Answer([&](TComponent* D) {
    if (auto* Save = dynamic_cast<TSaveDialog*>(D)) Save->SetFileName(Out);
    return int(mrOk);
  });
  Memo->ExecuteMenuTag(EditTag::SaveToFile);
  QFile F(Out);
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  EXPECT_TRUE(F.readAll().startsWith("line 1"));
}

// Each case sets the format type, the text and a selection, applies one format tag, and expects
// the new text with a collapsed selection at Caret. Some traced lengths: "\\i abc\\i0 " is 3 + 3 +
// 4 = 10 characters; the list "<OL>\r\n" + two "<LI>..</LI>\r\n" + "</OL>" is 6 + 14 + 14 + 5 =
// 39; "a\\page b" puts the caret at 1 + 6 = 7. In the bold case the selected trailing blank ends
// up after "</B>", so the caret 11 lies between "</B>" and " rest".
TEST_F(DBMemoTest, ApplyFormat) {
  struct Case {
    const char* Name;
    TFormatType Type;
    const char* Text;
    int SelStart, SelLength, Tag;
    const char* Expected;
    int Caret;
  } Cases[] = {
      {"html bold leaves a trailing blank", ftHTML, "word rest", 0, 5, 1, "<B>word</B> rest", 11},
      {"rtf italic", ftRTF, "abc", 0, 3, 2, "\\i abc\\i0 ", 10},
      {"rtf underline", ftRTF, "x abc y", 2, 3, 3, "x \\ul abc\\ul0  y", 14},
      {"numbered list of two lines", ftHTML, "one\r\ntwo", 0, 8, 12, "<OL>\r\n<LI>one</LI>\r\n<LI>two</LI>\r\n</OL>", 39},
      {"unnumbered list in one line", ftHTML, "one two", 4, 3, 11, "one <LI>two</LI>", 16},
      {"end of page at the caret", ftRTF, "ab", 1, 0, 21, "a\\page b", 7},
      {"end of line", ftHTML, "ab", 2, 0, 22, "ab<br>", 6},
      {"end of all lines", ftHTML, "a\r\nb<BR> \r\nc", 0, 0, 23, "a<br>\r\nb<BR> \r\nc<br>", 0},
      {"clear html", ftHTML, "<b>x</B><br><LI>y</li>", 0, 0, 99, "xy", 0},
      {"clear rtf", ftRTF, "\\b a\\b0 \\page b", 0, 0, 99, "ab", 0},
  };
  // All cases run on the same bound row, one after another. Each SetText replaces the previous
  // result.
  Bind();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Memo->SetFormatType(C.Type);
    Memo->SetText(QString::fromUtf8(C.Text));
    Memo->SetSelStart(C.SelStart);
    Memo->SetSelLength(C.SelLength);
    Memo->ApplyFormat(C.Tag);
    EXPECT_EQ(Memo->Text(), QString::fromUtf8(C.Expected));
    EXPECT_EQ(Memo->SelLength(), 0);
    // Tags 23 (all lines) and 99 (clearing) rewrite more than the selection, so their caret is not
    // compared.
    if (C.Tag != 23 && C.Tag != 99) {
      EXPECT_EQ(Memo->SelStart(), C.Caret);
    }
  }
  // Applying a format has put the record in edit state. Cancel drops all the case texts before the
  // read-only part.
  EXPECT_EQ(Q->State(), dsEdit);
  Q->Cancel();

  // A record that cannot change gets no codes.
  Q->Close();
  Q->SetLockType(ltReadOnly);
  Bind();
  Memo->SelectAll();
  Memo->FormatBold();
  EXPECT_EQ(Memo->Text(), QStringLiteral("long a"));
}

TEST_F(DBMemoTest, FormattingKeysNeedTheFormattingButton) {
  Bind();
  Memo->SetFormatType(ftHTML);
  Form->Show();
  Memo->SetFocus();
  QApplication::processEvents();
  Memo->SetSelStart(0);
  Memo->SetSelLength(4);
  QTest::keyClick(Memo->Editor(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(Memo->Text(), QStringLiteral("long a")) << "the button is hidden";
  Memo->SetShowButtonFrm(true);
  EXPECT_TRUE(Memo->ButtonFrm()->Visible());
  // Each key starts again from "long a" with the same selection, so the results do not nest.
  for (auto [Key, Code] : {std::pair{Qt::Key_B, "B"}, {Qt::Key_I, "I"}, {Qt::Key_U, "U"}}) {
    Memo->SetText(QStringLiteral("long a"));
    Memo->SetSelStart(0);
    Memo->SetSelLength(4);
    QTest::keyClick(Memo->Editor(), Key, Qt::ControlModifier);
    EXPECT_EQ(Memo->Text(), QStringLiteral("<%1>long</%1> a").arg(QLatin1String(Code)));
  }
  Q->Cancel();
}

// With both flags true, the search ignores case and returns the match in the text's own spelling.
// With both flags false, it is exact, and a miss shows a message that takes the scripted mrOk.
TEST_F(DBMemoTest, SearchComparesLettersWithoutCaseInAnyScript) {
  Bind();
  Q->Edit();
  // Upper-casing "ß" into "SS" would move every later position.
  Memo->SetText(QStringLiteral("straße ÉTÉ\r\nun été, ĲSSEL"));
  EXPECT_TRUE(Memo->SearchText(QStringLiteral("été"), true, true));
  EXPECT_EQ(Memo->SelText(), QStringLiteral("ÉTÉ"));
  // SearchNext continues after the current match, so it finds the lower-case "été" on the second
  // line.
  EXPECT_TRUE(Memo->SearchNext());
  EXPECT_EQ(Memo->SelText(), QStringLiteral("été"));
  // The search string uses the capital sharp s, and the match must start at 0 with the length of
  // "straße".
  EXPECT_TRUE(Memo->SearchText(QStringLiteral("STRAẞE"), true, true));
  EXPECT_EQ(Memo->SelStart(), 0);
  EXPECT_EQ(Memo->SelText(), QStringLiteral("straße"));
  EXPECT_TRUE(Memo->SearchText(QStringLiteral("ĳssel"), true, true));
  EXPECT_EQ(Memo->SelText(), QStringLiteral("ĲSSEL"));
  // With case the search is exact, and a miss says so.
  DialogRunner().Answer(mrOk);
  EXPECT_FALSE(Memo->SearchText(QStringLiteral("été"), false, false));
  // No answers are pending, which shows that the miss raised exactly one dialog.
  EXPECT_EQ(DialogRunner().PendingAnswers(), 0) << "\"Not found\" was shown";
  Q->Cancel();
}

// A range from "{" to "}" gets a lime brush, and the whole word KEY gets font colour $0000FF. In
// TColor order that is pure red, which is why the checks use Qt::red. Count uses column numbers
// from 1, so (0, 2, 3) covers " { " and (0, 1, 2) covers "a ".
TEST_F(DBMemoTest, HighlightsPaintOverTheText) {
  Bind();
  Q->Edit();
  Memo->SetText(QStringLiteral("a { b\r\nkey c\r\nd } e\r\nfar key"));
  Memo->SetHighlightFromStr(QStringLiteral("{"));
  Memo->SetHighlightToStr(QStringLiteral("}"));
  Memo->SetHighlightedBrushColor(clLime);
  QStringList Words{QStringLiteral("KEY\t-\t$0000FF")};
  TStringList W;
  W.SetText(Words.join(u'\n'));
  Memo->SetHighlightWords(&W);
  Memo->SetHighlightWholeWords(true);
  const QImage Img = Shot();
  // The range runs from the brace over three lines, the word over the range.
  EXPECT_GT(Count(Img, 0, 2, 3, Qt::green), 0);
  EXPECT_EQ(Count(Img, 0, 1, 2, Qt::green), 0) << "before the brace";
  // On the second line, "c" (column 4) is still inside the range. On the third line, "d }" is
  // inside, so the range includes the closing brace, and " e" is outside.
  EXPECT_GT(Count(Img, 1, 4, 1, Qt::green), 0);
  EXPECT_GT(Count(Img, 2, 1, 3, Qt::green), 0);
  EXPECT_EQ(Count(Img, 2, 4, 2, Qt::green), 0) << "after the closing brace";
  // "key" on the second line lies inside the range, but it paints red and not green, so a word
  // highlight wins over a range.
  EXPECT_GT(Count(Img, 1, 1, 3, Qt::red), 0);
  EXPECT_EQ(Count(Img, 1, 1, 3, Qt::green), 0) << "words over ranges";
  // "far key" is matched by "KEY", so whole-word matching does not depend on case.
  EXPECT_GT(Count(Img, 3, 5, 3, Qt::red), 0) << "any case";
  // Each entry is (line, column from 1, length, font colour, brush colour). {0, 3, 3} is "{ b" and
  // {2, 1, 3} is "d }", the same spans that the pixel checks cover.
  const std::vector<TvDBMemoHighlight> H = Memo->VisibleHighlights();
  ASSERT_EQ(H.size(), 5u);
  EXPECT_EQ(H[0], (TvDBMemoHighlight{0, 3, 3, Memo->HighlightedFontColor(), clLime}));
  EXPECT_EQ(H[2], (TvDBMemoHighlight{2, 1, 3, Memo->HighlightedFontColor(), clLime}));
  // A selection gets nothing special: the highlight paints over it.
  Memo->SetSelStart(9);
  Memo->SetSelLength(3);
  const QImage Sel = Shot();
  EXPECT_GT(Count(Sel, 1, 1, 3, Qt::red), 0);
  Q->Cancel();
}

// An extra range runs from the tab character to ";" with a white font on a blue brush. In
// "name\tvalue;" that is column 5 with length 7 (the tab, "value" and ";"). "10;20;;5" asks for
// column marks at character columns 10 and 20, and the list stops at the empty token.
TEST_F(DBMemoTest, ExtraRangesWithTabsAndColumnMarks) {
  Bind();
  Q->Edit();
  Memo->SetText(QStringLiteral("name\tvalue;\r\nplain"));
  TStringList Ex;
  Ex.Add(QStringLiteral("#9\t;\tWhite\tBlue"));
  Memo->SetHighlightFromToEx(&Ex);
  Memo->SetPageBreaksCharNumber(QStringLiteral("10;20;;5"));
  const QImage Img = Shot();
  const std::vector<TvDBMemoHighlight> H = Memo->VisibleHighlights();
  ASSERT_EQ(H.size(), 1u);
  EXPECT_EQ(H[0], (TvDBMemoHighlight{0, 5, 7, clWhite, clBlue}));
  EXPECT_GT(Count(Img, 0, 5, 7, Qt::blue), 0);
  EXPECT_EQ(Count(Img, 0, 1, 4, Qt::blue), 0);
  const std::vector<int> Marks = Memo->ColumnMarks();
  ASSERT_EQ(Marks.size(), 2u) << "up to the first empty token";
  const QFontMetrics FM(Memo->Editor()->font());
  // The mark spacing equals the width of ten "o" characters in the editor font. Taking the
  // difference of 20 and 10 cancels any left offset the marks share.
  EXPECT_EQ(Marks[1] - Marks[0], FM.horizontalAdvance(String(20, u'o')) - FM.horizontalAdvance(String(10, u'o')));
  const QColor Shadow(ColorToQColor(ColorToRGB(StyledSysColor(clBtnShadow))));
  // Each mark is drawn as a vertical line in the styled button-shadow colour. Checking 10 pixels
  // above the bottom avoids the top area.
  EXPECT_EQ(QColor(Img.pixel(Marks[0], Img.height() - 10)), Shadow);
  EXPECT_EQ(QColor(Img.pixel(Marks[1], Img.height() - 10)), Shadow);
  Q->Cancel();
}

// The buttons sit on top of the memo and are flush with its right edge. With the memo at (20, 40)
// and 500 wide, the edit button ends at x 520 and y 40. The formatting button is 2 pixels to its
// left, or flush right once the edit button is hidden. Moving the memo to (50, 80) moves them
// along.
TEST_F(DBMemoTest, SubControlsStandAboveTheMemo) {
  Memo->SetShowButtonFrm(true);
  TBoundSpeedButton* Frm = Memo->ButtonFrm();
  TBoundSpeedButton* Edit = Memo->ButtonEdit();
  EXPECT_EQ(Edit->Left() + Edit->Width(), 520);
  EXPECT_EQ(Edit->Top() + Edit->Height(), 40);
  EXPECT_EQ(Frm->Left() + Frm->Width(), Edit->Left() - 2);
  Memo->SetShowButtonEdit(false);
  EXPECT_EQ(Frm->Left() + Frm->Width(), 520) << "flush right without the edit button";
  EXPECT_FALSE(Edit->Visible());
  EXPECT_EQ(Edit->Top(), 40);
  Memo->SetBounds(50, 80, 300, 100);
  EXPECT_EQ(Frm->Top() + Frm->Height(), 80);
  // The HTML label stands left of the buttons, its right edge 40 pixels in.
  TBoundLabel* L = Memo->BoundLabel();
  L->SetAutoSize(false);
  L->SetBounds(0, 0, 60, 13);
  // The memo's bounds are set again, so the label is placed again after its own size was fixed.
  // Right edge: 50 + 300 - 40 = 310. Top: 80 - 13 - 1 = 66.
  Memo->SetBounds(50, 80, 300, 100);
  EXPECT_EQ(L->Left() + L->Width(), 350 - 40);
  EXPECT_EQ(L->Top(), 80 - 13 - 1);
  // The caption label of the field.
  Bind();
  // Once bound, the caption label reads the field name followed by a colon. It shows and hides
  // together with the memo, as does the formatting button.
  EXPECT_EQ(Memo->DBEditLabel()->Caption(), QStringLiteral("Note:"));
  Memo->SetVisible(false);
  EXPECT_FALSE(Memo->DBEditLabel()->Visible());
  EXPECT_FALSE(Frm->Visible());
  Memo->SetVisible(true);
  EXPECT_TRUE(Memo->DBEditLabel()->Visible());
}

// ShowEditWin opens a modal form with its own TvDBMemoEx on the same field. The scripted answer
// finds that memo among the form's components and checks what was copied over: the text and the
// highlight strings. It also checks that the edit button is hidden and that CloseOnCancel is set.
// The answer then types "!" and leaves the memo, so the field takes "!long a". Esc sets the
// window's ModalResult to mrCancel, yet the record stays in edit state with the new text, and Post
// stores it.
TEST_F(DBMemoTest, EditWindowEditsTheSameField) {
  Bind();
  Memo->SetHighlightFromStr(QStringLiteral("<"));
  Memo->SetHighlightToStr(QStringLiteral(">"));
  String SeenCaption;
  DialogRunner().Answer([&](TComponent* D) {
    auto* W = dynamic_cast<TForm*>(D);
    EXPECT_NE(W, nullptr);
    // If the dialog is not a form, returning mrCancel still ends the modal call, so the test fails
    // without hanging.
    if (!W) return int(mrCancel);
    SeenCaption = W->Caption();
    TvDBMemoEx* M = nullptr;
    for (int I = 0; I < W->ComponentCount(); ++I)
      if (auto* C = dynamic_cast<TvDBMemoEx*>(W->Components(I))) M = C;
    EXPECT_NE(M, nullptr);
    if (!M) return int(mrCancel);
    EXPECT_EQ(M->Text(), QStringLiteral("long a"));
    EXPECT_EQ(M->HighlightFromStr(), QStringLiteral("<"));
    EXPECT_FALSE(M->ShowButtonEdit());
    EXPECT_TRUE(M->CloseOnCancel);
    M->SetFocus();
    QTest::keyClicks(M->Editor(), QStringLiteral("!"));
    M->CMExit();
    // Esc in the memo closes the window.
    QTest::keyClick(M->Editor(), Qt::Key_Escape);
    EXPECT_EQ(W->ModalResult(), mrCancel);
    return int(W->ModalResult());
  });
  Form->Show();
  Memo->ShowEditWin();
  EXPECT_EQ(SeenCaption, QStringLiteral("Note:"));
  EXPECT_EQ(Q->State(), dsEdit);
  EXPECT_EQ(Memo->Text(), QStringLiteral("!long a"));
  Q->Post();
  EXPECT_EQ(StoredNote(1), QStringLiteral("!long a"));
}

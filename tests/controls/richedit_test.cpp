// TvRichEdit: formats by menu and shortcut, numbering, search, RTF in and out,
// drawing and measuring on a canvas, links.
#include "vImprovedComps_RichEdit.h"
#include "RichText.h"

#include "Dialogs.h"
#include "Encoding.h"
#include "ShellSvc.h"
#include "vImprovedComps_EditMenu.h"
#include "vdlg.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <gtest/gtest.h>

namespace {

// SetUp begins a dialog script, so any dialog the control raises takes a queued answer. TearDown
// expects EndScript to return 0.
struct RichFixture : ::testing::Test {
  TvRichEdit* Rich = nullptr;
  void SetUp() override {
    DialogRunner().BeginScript();
    Rich = new TvRichEdit(nullptr);
    Rich->SetBounds(0, 0, 400, 200);
    Rich->Font()->SetName("DejaVu Sans");
    Rich->Font()->SetSize(10);
    Rich->Font()->SetColor(clBlack);
    // Black text on a white control lets the drawing checks tell text, control background (white)
    // and untouched image (green) apart.
    Rich->SetColor(clWhite);
  }
  void TearDown() override {
    delete Rich;
    EXPECT_EQ(DialogRunner().EndScript(), 0);
  }
  // The image is 10 pixels larger than R to the right and below and is filled green. Any green
  // pixel left outside R shows that drawing stayed inside R.
  QImage Draw(const TRect& R, int OffsetX, int OffsetY, bool Ellipsis) {
    QImage Img(R.Right + 10, R.Bottom + 10, QImage::Format_RGB32);
    Img.fill(Qt::green);
    TCanvas C(&Img);
    Rich->DrawToCanvas(R, OffsetX, OffsetY, &C, Ellipsis);
    C.EndPaint();
    return Img;
  }
  // The first row of Img inside R holding a dark (text) pixel, -1 when none.
  static int FirstTextRow(const QImage& Img, const TRect& R) {
    // Scans rows top to bottom and, within a row, left to right. It returns the first row holding
    // a pixel whose gray value is below 100.
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X)
        if (qGray(Img.pixel(X, Y)) < 100) return Y;
    return -1;
  }
};

}  // namespace

TEST_F(RichFixture, FontSizeSteps) {
  // Each case sets the selection's size, takes one step up or down with step 0, and gives the
  // expected return value and resulting size. For example, 24 up gives 27, 119 up gives 129, 120
  // up fails and stays 120, and 5 down fails and stays 5.
  struct Case {
    int Size;
    bool Bigger;
    bool Result;
    int After;
  } Cases[] = {
    {24, true, true, 27}, {120, true, false, 120}, {119, true, true, 129}, {6, false, true, 5},
    {5, false, false, 5}, {30, false, true, 27},
  };
  Rich->SetText("text");
  for (const Case& C : Cases) {
    Rich->SelectAll();
    Rich->SelAttributes()->SetSize(C.Size);
    EXPECT_EQ(C.Bigger ? Rich->IncreaseFontSize(0) : Rich->DecreaseFontSize(0), C.Result) << C.Size;
    EXPECT_EQ(Rich->SelAttributes()->Size(), C.After) << C.Size;
  }
  // With an explicit step of 5 the size moves by that amount, from 10 to 15.
  Rich->SelAttributes()->SetSize(10);
  EXPECT_TRUE(Rich->IncreaseFontSize(5));
  EXPECT_EQ(Rich->SelAttributes()->Size(), 15);
}

TEST_F(RichFixture, IndentsAndNumberingSwitches) {
  Rich->SetText("one\r\ntwo");
  Rich->SelectAll();
  TParaAttributes* P = Rich->Paragraph();
  // The steps run in order on the same selection. Each gives the expected return value, numbering,
  // left and first indent, and the marker text of the second paragraph.
  struct Step {
    bool (TvRichEdit::*Switch)();
    bool Result;
    TNumberingStyle Numbering;
    int Indent;
    const char* SecondItem;
  } Steps[] = {
    {&TvRichEdit::SwitchBulletNumbers, true, nsArabic, 10, "2."},
    {&TvRichEdit::SwitchBulletLetters, true, nsLowerLetter, 10, "b)"},
    {&TvRichEdit::SwitchBulletLetters, false, nsNone, 0, ""},
    {&TvRichEdit::SwitchBulletPoints, true, nsBullet, 10, ""},
    {&TvRichEdit::SwitchBulletPoints, false, nsNone, 0, ""},
  };
  // Pressing the same switch a second time turns the list off (false, nsNone, indent 0). Switching
  // from numbers to letters keeps a list on.
  for (const Step& S : Steps) {
    EXPECT_EQ((Rich->*S.Switch)(), S.Result);
    EXPECT_EQ(P->Numbering(), S.Numbering);
    EXPECT_EQ(P->LeftIndent(), S.Indent);
    EXPECT_EQ(P->FirstIndent(), S.Indent);
    const QTextBlock Second = Rich->Editor()->document()->findBlockByNumber(1);
    // Bullet items and paragraphs outside a list have no item text to compare, so they are
    // compared with an empty string.
    EXPECT_EQ(Second.textList() && S.Numbering != nsBullet ? Second.textList()->itemText(Second).toStdString() : "",
              S.SecondItem);
  }
  // A numbering keeps an indent of 10 points or more.
  P->SetLeftIndent(30);
  P->SetFirstIndent(30);
  // With both indents already at 30, turning numbering on keeps 30 instead of setting 10, and the
  // numbering tab reads 360.
  Rich->SwitchBulletNumbers();
  EXPECT_EQ(P->LeftIndent(), 30);
  EXPECT_EQ(P->NumberingTab(), 360);

  // Turning numbering off again resets the indents to 0, as in the steps above, so one increase of
  // 10 gives 10.
  Rich->SwitchBulletNumbers();
  EXPECT_TRUE(Rich->IncreaseIndent(10));
  EXPECT_EQ(P->LeftIndent(), 10);
  EXPECT_EQ(P->FirstIndent(), 10);
  EXPECT_TRUE(Rich->DecreaseIndent(10));
  EXPECT_EQ(P->LeftIndent(), 0);
  // At indent 0 a decrease is refused.
  EXPECT_FALSE(Rich->DecreaseIndent(10));
  // At 1200 an increase of 10 is refused.
  P->SetLeftIndent(1200);
  EXPECT_FALSE(Rich->IncreaseIndent(10));
}

TEST_F(RichFixture, SearchHonoursCaseAndFindsAdjacentMatches) {
  Rich->SetText("abab Abab");
  // With the third argument true, case is ignored, and LastSearchText is kept upper-cased.
  EXPECT_TRUE(Rich->SearchText("ab", true, true));
  EXPECT_EQ(Rich->LastSearchText().toStdString(), "AB");
  EXPECT_EQ(Rich->SelStart(), 0);
  // Matches that touch are both found: "abab" gives one match at 0 and another at 2.
  EXPECT_TRUE(Rich->SearchNext());
  EXPECT_EQ(Rich->SelStart(), 2);  // right after the first match
  EXPECT_TRUE(Rich->SearchNext());
  EXPECT_EQ(Rich->SelStart(), 5);  // any case
  // Letter case counts without IgnoreCase.
  EXPECT_TRUE(Rich->SearchText("Ab", true, false));
  EXPECT_EQ(Rich->SelStart(), 5);
  // The failed search shows a message box, and the queued mrOk answers it so the script count
  // stays right.
  DialogRunner().Answer(mrOk);  // "Not found"
  EXPECT_FALSE(Rich->SearchText("AB", true, false));
}

TEST_F(RichFixture, RtfTextIntoAnotherInstance) {
  Rich->SetRTFText(String::fromLatin1(
    ReadFileBytes(qEnvironmentVariable("POLY_FIXTURES") + "/rtf/richedit_cp1250.rtf")));
  TvRichEdit Other(nullptr);
  // Both controls get the same font before their RTF outputs are compared.
  Other.Font()->Assign(Rich->Font());
  Other.SetRTFText(Rich->GetRTFText());
  EXPECT_EQ(Other.GetRTFText().toStdString(), Rich->GetRTFText().toStdString());
  EXPECT_EQ(Other.Text().toStdString(), Rich->Text().toStdString());
  EXPECT_TRUE(Other.Text().startsWith(QStringLiteral("Příliš žluťoučký")));
  // RTF held in a Unicode string keeps its characters.
  Other.SetRTFText(QStringLiteral("{\\rtf1 Žluť \\'e8}"));
  EXPECT_EQ(Other.Text().toStdString(), "Žluť è");
}

TEST_F(RichFixture, MeasureAndDraw) {
  TRect R(10, 20, 210, 60);
  // With no text, the rectangle is left unchanged.
  Rich->CalculateTextHeight(R);
  EXPECT_EQ(R.Bottom, 60);  // nothing to measure

  Rich->SetText("one line");
  Rich->CalculateTextHeight(R);
  const int Line = Rich->ContentHeight(1000);
  EXPECT_EQ(R.Bottom, 20 + Line + 4);
  EXPECT_NEAR(Line, QFontMetrics(Rich->Editor()->font()).height(), 2);

  // The whole content, however tall.
  String Long;
  for (int I = 0; I < 200; ++I) Long += QStringLiteral("line %1\r\n").arg(I);
  Rich->SetText(Long);
  TRect Tall(0, 0, 200, 10);
  // A rectangle only 10 high grows past 200 line heights, so measuring is not limited by R.
  Rich->CalculateTextHeight(Tall);
  EXPECT_GT(Tall.Bottom, 200 * Line);

  // Three dots mark a cut-off text; a short one has none.
  const TRect Cell(5, 5, 205, 45);
  QImage Img = Draw(Cell, 0, 0, true);
  // With the ellipsis on, pixels 20, 15 and 10 from the right edge, seven rows above the bottom,
  // must be black. The same area is white when the ellipsis is off.
  for (int Left : {20, 15, 10}) EXPECT_EQ(qGray(Img.pixel(Cell.Right - Left + 1, Cell.Bottom - 7)), 0) << Left;
  EXPECT_EQ(Img.pixelColor(Cell.Right + 2, Cell.Bottom + 2), QColor(Qt::green));  // clipped to R
  EXPECT_EQ(Img.pixelColor(Cell.Left + 150, Cell.Top + 1), QColor(Qt::white));    // the control's colour
  Img = Draw(Cell, 0, 0, false);
  EXPECT_EQ(Img.pixelColor(Cell.Right - 19, Cell.Bottom - 7), QColor(Qt::white));

  // Offsets move the text inside R.
  Rich->SetText("offset");
  // Offsets move the text down by the given amount. A negative offset moves it up, but the first
  // text row cannot lie above Cell.Top, hence the max.
  const int Top0 = FirstTextRow(Draw(Cell, 0, 0, true), Cell);
  const int Top10 = FirstTextRow(Draw(Cell, 0, 10, true), Cell);
  const int TopUp = FirstTextRow(Draw(Cell, 0, -3, true), Cell);
  ASSERT_GE(Top0, 0);
  EXPECT_EQ(Top10, Top0 + 10);
  EXPECT_EQ(TopUp, std::max(Cell.Top, Top0 - 3));
}

TEST_F(RichFixture, LinksOpenOnlyWebAndMailAddresses) {
  std::vector<String> Opened;
  // The shell handler is replaced by one that only records URLs, so no link opens anything. The
  // old handler is put back at the end.
  TShellOpenHandler Old = SetShellOpenHandler([&](const QUrl& U) {
    Opened.push_back(U.toString());
    return true;
  });
  // The text holds one plain web address and one HYPERLINK field to a local file. Clicks inside
  // each show which links are followed.
  Rich->SetRTFText(QStringLiteral(
    "{\\rtf1 go https://example.org/x now\\par {\\field{\\*\\fldinst HYPERLINK \"file:///etc/passwd\"}{\\fldrslt "
    "local}}\\par}"));
  Rich->Editor()->show();
  auto Click = [&](const char* Sub) {
    QTextCursor C = Rich->Editor()->document()->find(QString::fromLatin1(Sub));
    // The click goes two characters into the match so that it lands on the word itself.
    C.setPosition(C.selectionStart() + 2);
    QTest::mouseClick(Rich->Editor()->viewport(), Qt::LeftButton, {}, Rich->Editor()->cursorRect(C).center());
  };
  Click("example");
  // Link support is off until SetSupportURLLink(true).
  EXPECT_TRUE(Opened.empty());  // links are off
  Rich->SetSupportURLLink(true);
  Click("example");
  // The file link and the plain word open nothing. Only the web address is recorded.
  Click("local");
  Click("now");
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0].toStdString(), "https://example.org/x");
  SetShellOpenHandler(Old);
}

TEST_F(RichFixture, MenuShortcutsAndPopupStates) {
  Rich->SetText("some text");
  Rich->Editor()->show();
  Rich->Editor()->activateWindow();
  // An active window and focus are needed for the key clicks to reach the shortcuts.
  Rich->SetFocus();
  Rich->SelectAll();
  Rich->SelAttributes()->SetSize(24);
  // Ctrl+Shift+period and Ctrl+Shift+comma step the size up and down, from 24 to 27 and back.
  QTest::keyClick(Rich->Editor(), Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Rich->SelAttributes()->Size(), 27);
  QTest::keyClick(Rich->Editor(), Qt::Key_Comma, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Rich->SelAttributes()->Size(), 24);
  QTest::keyClick(Rich->Editor(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_TRUE(Rich->SelAttributes()->Style().Contains(fsBold));
  QTest::keyClick(Rich->Editor(), Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
  // Ctrl+Shift+2 applies the colour the test expects as TColor(0x0000FF).
  EXPECT_EQ(Rich->SelAttributes()->Color(), TColor(0x0000FF));
  QTest::keyClick(Rich->Editor(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(Rich->Paragraph()->Alignment(), taCenter);

  // The colour items carry the colour names.
  TMenuItem* Colors = Rich->RichPopupMenu()->Items()->Items(1);
  EXPECT_EQ(Colors->Caption().toStdString(), "Font color");
  EXPECT_EQ(Colors->Items(8)->Caption().toStdString(), "Olive");

  TPopupMenu* M = Rich->RichPopupMenu();
  // PopupMenuPopup sets visibility and enabling before the menu shows. With no search yet,
  // FindNext is disabled, and with text selected, Copy is enabled.
  Rich->PopupMenuPopup(M);
  for (int I = 0; I < M->Items()->Count(); ++I) {
    TMenuItem* It = M->Items()->Items(I);
    if (It->Tag() == EditTag::ChangeFont) { EXPECT_FALSE(It->Visible()); }
    if (It->Tag() == EditTag::FindNext) { EXPECT_FALSE(It->Enabled()); }
    if (It->Tag() == EditTag::Copy) { EXPECT_TRUE(It->Enabled()); }
  }
}

TEST_F(RichFixture, SaveAndLoadThroughTheMenuKeepRtf) {
  const String File = QDir::tempPath() + QStringLiteral("/s21_richedit_menu.rtf");
  Rich->SetText("bold words");
  Rich->SelectAll();
  Rich->SwitchFontStyle(fsBold);
  DialogRunner().Answer([&](TComponent* D) -> int {
    // The file dialog must come with an empty filter. The answer sets the file name and accepts.
    EXPECT_TRUE(static_cast<TOpenDialog*>(D)->Filter().isEmpty());
    static_cast<TOpenDialog*>(D)->SetFileName(File);
    return mrOk;
  });
  Rich->ExecuteMenuTag(EditTag::SaveToFile);
  // The saved file must be RTF rather than plain text, which the bold style found after loading
  // confirms.
  EXPECT_TRUE(IsRtfText(ReadFileBytes(File)));

  TvRichEdit Other(nullptr);
  DialogRunner().Answer([&](TComponent* D) -> int {
    static_cast<TOpenDialog*>(D)->SetFileName(File);
    return mrOk;
  });
  Other.ExecuteMenuTag(EditTag::LoadFromFile);
  EXPECT_EQ(Other.Text().toStdString(), "bold words");
  // Position 2 lies inside the bold words.
  Other.SetSelStart(2);
  EXPECT_TRUE(Other.SelAttributes()->Style().Contains(fsBold));

  // A cut-short file shows what was read and names the file and the fault.
  WriteFileAtomic(File, "{\\rtf1\\ansi kept \\b part");
  String Told;
  DialogRunner().Answer([&](TComponent* D) -> int {
    static_cast<TOpenDialog*>(D)->SetFileName(File);
    return mrOk;
  });
  // Answers are used in queue order: the file dialog first, then the message form, whose first
  // label holds the text shown.
  DialogRunner().Answer([&](TComponent* D) -> int {
    Told = static_cast<TvDlgForm*>(D)->DlgLabels[0]->Caption();
    return mrOk;
  });
  Other.ExecuteMenuTag(EditTag::LoadFromFile);
  // What was read before the cut is kept, including the bold part.
  EXPECT_EQ(Other.Text().toStdString(), "kept part");
  EXPECT_TRUE(Told.contains("s21_richedit_menu.rtf") && Told.contains("truncated")) << Told.toStdString();
  QFile::remove(File);
}

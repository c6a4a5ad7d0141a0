#include "vHTMLLabel.h"

#include "Forms.h"
#include "ShellSvc.h"
#include "SysUtils.h"

#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A shown form with one markup label at (10, 10).
class HtmlLabel : public ::testing::Test {
protected:
  void SetUp() override {
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 400, 300);
    Label = new TvHTMLLabel(Form);
    Label->SetParent(Form);
    Label->SetLeft(10);
    Label->SetTop(10);
    Form->Show();
    OldOpen = SetShellOpenHandler([this](const QUrl& U) {
      Opened.push_back(U.toString());
      return true;
    });
  }
  void TearDown() override {
    SetShellOpenHandler(OldOpen);
    Form->Free();
  }
  // Paints the label (which lays out its anchors) and returns its pixels.
  QImage Paint() { return Label->Widget()->grab().toImage(); }
  int LineHeight() {
    TFont F;
    F.Assign(Label->Font());
    QImage Img(1, 1, QImage::Format_ARGB32);
    TCanvas C(&Img);
    C.Font()->Assign(&F);
    return C.TextHeight(QStringLiteral("Ag"));
  }
  // Pixels of Color inside R (label coordinates).
  static int CountColor(const QImage& Img, const TRect& R, TColor Color) {
    const QRgb Want = ColorToQColor(Color).rgb();
    int N = 0;
    for (int Y = std::max(0, R.Top); Y < std::min(Img.height(), R.Bottom); ++Y)
      for (int X = std::max(0, R.Left); X < std::min(Img.width(), R.Right); ++X)
        if ((Img.pixel(X, Y) & 0xFFFFFF) == (Want & 0xFFFFFF)) ++N;
    return N;
  }
  void MoveTo(QPoint P) {
    QTest::mouseMove(Label->Widget(), P);
    // The offscreen platform does not always turn the cursor move into an event.
    QMouseEvent E(QEvent::MouseMove, QPointF(P), Label->Widget()->mapToGlobal(QPointF(P)), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Label->Widget(), &E);
  }
  void ClickAt(QPoint P) {
    MoveTo(P);
    QTest::mouseClick(Label->Widget(), Qt::LeftButton, Qt::NoModifier, P);
  }
  static QPoint Center(const TRect& R) { return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }

  TForm* Form = nullptr;
  TvHTMLLabel* Label = nullptr;
  TShellOpenHandler OldOpen;
  QStringList Opened;
};

TEST_F(HtmlLabel, TextPreparationTurnsBreaksParametersAndTabsIntoLines) {
  struct Case {
    const char* Caption;
    bool SkipEnter;
    const char* Want;
  };
  const Case Cases[] = {
      {"one<br>two", false, "one\rtwo"},
      {"one<BR><BR>two", false, "one\r \rtwo"},
      {"<br>x", false, " \rx"},
      {"a\tb", false, "a<TAB>b"},
      {"one\r\ntwo", false, "one\rtwo"},
      {"one\r\ntwo", true, "one two"},
      {"one<BR>\r\ntwo", true, "one\rtwo"},
      {"[<VAR>who</VAR>]", false, "[Ann]"},
      {"<VAR>loop</VAR>!", false, "again!"},
      {"<VAR>open", false, "<VAR>open"},
  };
  Label->OnGetParameter = [](TObject*, String& P) {
    if (P == QLatin1String("who")) P = QStringLiteral("Ann");
    else if (P == QLatin1String("loop")) P = QStringLiteral("<VAR>again</VAR>");
  };
  for (const Case& C : Cases) {
    Label->SetCaptionSkipEnter(C.SkipEnter);
    Label->SetCaption(QString::fromUtf8(C.Caption));
    EXPECT_EQ(Label->GetLabelText(), QString::fromUtf8(C.Want)) << C.Caption;
  }
  // Lines of CaptionStrings win over the caption.
  Label->SetCaptionSkipEnter(true);
  Label->CaptionStrings()->SetText(QStringLiteral("first\nsecond\n\n"));
  EXPECT_EQ(Label->GetLabelText(), QStringLiteral("first second"));
}

TEST_F(HtmlLabel, LinesAndBreaksSetTheAutomaticHeight) {
  const int H = LineHeight();
  struct Case {
    const char* Caption;
    int Lines;
  };
  const Case Cases[] = {{"<B>one</B>", 1}, {"<B>one</B><BR>two", 2}, {"<B>one</B><BR><BR>two", 3},
                        {"<B>one</B><BR>", 1}};
  for (const Case& C : Cases) {
    Label->SetCaption(QString::fromUtf8(C.Caption));
    EXPECT_EQ(Label->Height(), C.Lines * H + 2) << C.Caption;
  }
}

TEST_F(HtmlLabel, AnchorIsDrawnInHighlightAndItsRectangleIsMeasured) {
  Label->SetCaption(QStringLiteral("<A NAME=Del>Delete</A> history"));
  const QImage Img = Paint();
  ASSERT_EQ(Label->AnchorCount(), 1);
  const TAnchorInfo* A = Label->Anchors(0);
  EXPECT_EQ(A->LinkType, QStringLiteral("NAME"));
  EXPECT_EQ(A->LinkName, QStringLiteral("Del"));
  EXPECT_EQ(A->Rect.Left, 1);
  EXPECT_EQ(A->Rect.Top, 0);
  // The anchor's pixels are the highlight colour; the plain text after it has none.
  EXPECT_GT(CountColor(Img, A->Rect, clHighlight), 5);
  EXPECT_EQ(CountColor(Img, TRect(A->Rect.Right + 2, 0, Img.width(), Img.height()), clHighlight), 0);
  // The rest of the text lies right of the anchor.
  EXPECT_GT(Label->Width(), A->Rect.Right + 20);
}

TEST_F(HtmlLabel, TabStopsFollowTheGrid) {
  Label->SetCaption(QStringLiteral("A<TAB><A NAME=t>x</A><TAB><TAB><A NAME=u>y</A>"));
  Paint();
  ASSERT_EQ(Label->AnchorCount(), 2);
  EXPECT_EQ(Label->Anchors(0)->Rect.Left, 30);
  EXPECT_EQ(Label->Anchors(1)->Rect.Left, 90);
  Label->SetTabGridWidth(40);
  Paint();
  EXPECT_EQ(Label->Anchors(0)->Rect.Left, 40);
  Label->SetTabGridWidth(0);
  EXPECT_EQ(Label->TabGridWidth(), 1);
}

TEST_F(HtmlLabel, WrappingSplitsAnchorsAndCutsLongWords) {
  const int H = LineHeight();
  Label->SetAutoSize(true);
  Label->SetWordWrap(true);
  Label->SetWidth(120);
  Label->SetCaption(QStringLiteral("<A NAME=go>one two three four five six seven eight</A>"));
  Paint();
  ASSERT_GE(Label->AnchorCount(), 2);
  for (int I = 0; I < Label->AnchorCount(); ++I) {
    const TAnchorInfo* A = Label->Anchors(I);
    EXPECT_EQ(A->LinkName, QStringLiteral("go"));
    EXPECT_EQ(A->Rect.Top, I * H) << I;
    EXPECT_LE(A->Rect.Right, 120) << I;
  }
  EXPECT_EQ(Label->Height(), Label->AnchorCount() * H + 2);

  // A word wider than the room at the start of a line is cut inside the word.
  Label->SetCaption(QStringLiteral("<A NAME=w>") + String(40, QChar('W')) + QStringLiteral("</A>"));
  Paint();
  ASSERT_GE(Label->AnchorCount(), 2);
  EXPECT_LE(Label->Anchors(0)->Rect.Right, 120);
  EXPECT_GT(Label->Anchors(0)->Rect.Right, 60);

  // A word that does not fit after other text moves whole to the next line.
  Label->SetCaption(QStringLiteral("<B>abcdefghij</B> <A NAME=w>") + String(8, QChar('W')) + QStringLiteral("</A>"));
  Paint();
  ASSERT_EQ(Label->AnchorCount(), 1);
  EXPECT_EQ(Label->Anchors(0)->Rect.Top, H);
  EXPECT_EQ(Label->Anchors(0)->Rect.Left, 1);
}

// A plain text whose word is wider than the label (an address in a message) is
// broken inside the word instead of being cut at the label's edge: the label
// keeps its width and grows by the lines the word takes.
TEST_F(HtmlLabel, PlainTextBreaksAWordWiderThanTheLabel) {
  const int H = LineHeight();
  Label->SetAutoSize(true);
  Label->SetWordWrap(true);
  Label->SetWidth(150);
  const String Address = QStringLiteral("\"https://translate.example.com/?view=home&op=translate&sl=en&tl=cs\"");
  Label->SetCaption(QStringLiteral("Cannot open ") + Address + QStringLiteral(": no program"));
  QImage Img(1, 1, QImage::Format_ARGB32);
  TCanvas C(&Img);
  C.Font()->Assign(Label->Font());
  const int AddressLines = (C.TextWidth(Address) + 149) / 150;
  ASSERT_GE(AddressLines, 3);
  EXPECT_EQ(Label->Width(), 150);
  EXPECT_GE(Label->Height(), (AddressLines + 1) * H);
  // A text whose words fit takes one line, as before.
  Label->SetCaption(QStringLiteral("Cannot open it"));
  EXPECT_LT(Label->Height(), 2 * H);
}

TEST_F(HtmlLabel, ClickOnAnAnchorCallsTheHandlerOrTheShell) {
  QStringList Clicked;
  int Clicks = 0;
  Label->OnAnchorClick = [&](TObject*, const String& Name) { Clicked << Name; };
  Label->OnClick = [&](TObject*) { ++Clicks; };
  Label->SetCaption(QStringLiteral("<A NAME=Del>Delete</A> or <a href=https://example.org/x>read</a>"));
  Paint();
  ASSERT_EQ(Label->AnchorCount(), 2);
  EXPECT_EQ(Label->Anchors(1)->LinkType, QStringLiteral("HREF"));

  ClickAt(Center(Label->Anchors(0)->Rect));
  EXPECT_EQ(Label->HotAnchor(), 0);
  EXPECT_EQ(Clicked, QStringList{QStringLiteral("Del")});
  EXPECT_EQ(Clicks, 1);

  ClickAt(Center(Label->Anchors(1)->Rect));
  EXPECT_EQ(Opened, QStringList{QStringLiteral("https://example.org/x")});
  EXPECT_EQ(Clicked.size(), 1);  // an HREF anchor does not call the handler
  EXPECT_EQ(Clicks, 2);

  // Plain text is no anchor.
  const TRect A1 = Label->Anchors(0)->Rect;
  ClickAt(QPoint(A1.Right + 6, Center(A1).y()));
  EXPECT_EQ(Label->HotAnchor(), -1);
  EXPECT_EQ(Clicked.size(), 1);
}

TEST_F(HtmlLabel, HrefOpensOnlyWhatTheShellAllows) {
  Label->SetCaption(QStringLiteral("<A HREF=javascript:alert(1)>x</A> <A HREF=/no/such/file.txt>y</A>"));
  Paint();
  ASSERT_EQ(Label->AnchorCount(), 2);
  ClickAt(Center(Label->Anchors(0)->Rect));
  ClickAt(Center(Label->Anchors(1)->Rect));
  EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(HtmlLabel, EscapedOutsideValueShowsAsText) {
  const String Hostile = QStringLiteral("<A HREF=https://evil.example>x</A><BR><VAR>v</VAR><B>bold");
  bool Asked = false;
  Label->OnGetParameter = [&](TObject*, String&) { Asked = true; };
  Label->SetCaption(QStringLiteral("File: ") + HTMLLabelEscape(Hostile));
  Paint();
  EXPECT_EQ(Label->AnchorCount(), 0);
  EXPECT_FALSE(Asked);
  EXPECT_LT(Label->Height(), 2 * LineHeight());  // no line break either
  // What shows is the value itself (the joiners are invisible).
  EXPECT_EQ(Label->GetLabelText().remove(QChar(0x2060)), QStringLiteral("File: ") + Hostile);
  EXPECT_EQ(HTMLLabelEscape(QStringLiteral("^Cx")).at(0), QChar(0x2060));
}

TEST_F(HtmlLabel, ColoursAndDisabledLook) {
  struct Case {
    const char* Value;
    TColor Want;
  };
  const Case Cases[] = {{"#FF0000", clRed}, {"#0000ff", clBlue}, {"Red", clRed}, {"btnface", clBtnFace}};
  for (const Case& C : Cases) {
    TColor Got = clNone;
    EXPECT_TRUE(HTMLColorValue(QString::fromUtf8(C.Value), Got)) << C.Value;
    EXPECT_EQ(Got, C.Want) << C.Value;
  }
  TColor Kept = clLime;
  EXPECT_FALSE(HTMLColorValue(QStringLiteral("NoSuchColour"), Kept));
  EXPECT_EQ(Kept, clLime);
  EXPECT_THROW(HTMLColorValue(QStringLiteral("#zz"), Kept), EConvertError);

  Label->SetCaption(QStringLiteral("<COLOR=#FF0000>red</COLOR>"));
  EXPECT_GT(CountColor(Paint(), Label->ClientRect(), clRed), 3);

  // A background left open at a line's end starts where its tag stands, not
  // at the line's start (measuring the line must not leave it on the canvas).
  Label->SetCaption(QStringLiteral("plain <BGCOLOR=#FF0000>ground<BR>next</BGCOLOR> line"));
  {
    const QImage Img = Paint();
    TFont F;
    F.Assign(Label->Font());
    QImage One(1, 1, QImage::Format_ARGB32);
    TCanvas C(&One);
    C.Font()->Assign(&F);
    const int Plain = C.TextWidth(QStringLiteral("plain"));
    EXPECT_EQ(CountColor(Img, TRect(0, 0, Plain, LineHeight()), clRed), 0);
    EXPECT_GT(CountColor(Img, TRect(Plain + 8, 0, Label->Width(), LineHeight()), clRed), 20);
  }
  Label->SetEnabled(false);
  const QImage Disabled = Paint();
  EXPECT_EQ(CountColor(Disabled, Label->ClientRect(), clRed), 0);
  EXPECT_GT(CountColor(Disabled, Label->ClientRect(), clBtnShadow), 3);
}

TEST_F(HtmlLabel, SimpleTextShowsTagsAndUrlLabelOpensItsCommand) {
  Label->SetCaptionSimpleText(true);
  Label->SetCaption(QStringLiteral("<B>x</B>"));
  const int Plain = Label->Width();
  Label->SetCaptionSimpleText(false);
  Label->SetCaption(QStringLiteral("<B>x</B>"));
  EXPECT_GT(Plain, Label->Width() + 10);

  auto* Url = new TvURLLabel(Form);
  Url->SetParent(Form);
  Url->SetCaption(QStringLiteral("Home"));
  Url->SetURLCommand(QStringLiteral("https://example.org/"));
  EXPECT_EQ(Url->Cursor(), crHandPoint);
  QTest::mouseClick(Url->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_EQ(Opened, QStringList{QStringLiteral("https://example.org/")});
}

}  // namespace

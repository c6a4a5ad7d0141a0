// The title-line band and the field-group band, painted by their painters on
// an image and probed pixel by pixel.
#include "GridFixture.h"

#include "GraphUtil.h"
#include "vDBGridOptions.h"

#include <QImage>
#include "../PrintQString.h"

namespace {

class Bands : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    Grid->SetBounds(0, 0, 480, 200);
    // Columns of their own, so that closing the dataset keeps the layout.
    for (const char* N : {"TextID", "Name", "Form Name", "Amount", "Active", "Note"})
      Grid->Columns()->Add()->SetFieldName(QString::fromLatin1(N));
    Open();
    for (int I = 0; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetWidth(80);
  }
  int ColOf(const char* Name) const {
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QLatin1String(Name)) return Grid->DataToRawColumn(I);
    return -1;
  }
  // The title row painted by the band painters alone; InGroup receives their answers.
  QImage Paint(bool Groups, std::vector<bool>* InGroup = nullptr) {
    const TRect Title = Grid->CellRect(0, 0);  // the fixed corner: shown however the grid scrolls
    QImage Img(Grid->ClientWidth(), Title.Bottom, QImage::Format_RGB32);
    Img.fill(Qt::white);
    TCanvas* C = Grid->Canvas();
    C->BeginPaint(&Img);
    Grid->TitleLineText()->PosRight = 0;
    for (int ACol = Grid->IndicatorOffset(); ACol < Grid->ColCount(); ++ACol) {
      const TRect R = Grid->CellRect(ACol, 0);
      if (R.IsEmpty()) continue;
      Grid->DrawTitleLine(ACol, R, TColor(0xFFFFFF), clBlack);
      C->Font()->SetColor(clBlack);
      if (Groups) {
        const bool In = Grid->DrawGroupBand(ACol, R, TGridDrawState());
        if (InGroup) InGroup->push_back(In);
      }
    }
    C->EndPaint();
    return Img;
  }
  static bool Ink(const QImage& Img, int X, int Y) { return Img.pixel(X, Y) != qRgb(255, 255, 255); }
  static bool Red(const QImage& Img, int X, int Y) { return Img.pixel(X, Y) == qRgb(255, 0, 0); }
  // Rows of the image between Top and Bottom (excluded) holding any ink, as runs [from, to).
  static std::vector<std::pair<int, int>> InkRuns(const QImage& Img, int Top, int Bottom) {
    std::vector<std::pair<int, int>> Runs;
    for (int Y = Top; Y < Bottom; ++Y) {
      bool Any = false;
      for (int X = 0; X < Img.width() && !Any; ++X) Any = Ink(Img, X, Y);
      if (Any && (Runs.empty() || Runs.back().second != Y)) Runs.push_back({Y, Y + 1});
      else if (Any) Runs.back().second = Y + 1;
    }
    return Runs;
  }
  static void Save(const QImage& Img, const char* Name) {
    const QByteArray Dir = qgetenv("GRID_SHOT_DIR");
    if (!Dir.isEmpty()) Img.save(QString::fromLocal8Bit(Dir) + u'/' + QLatin1String(Name));
  }
  void SetGroups(const char* Header, bool Merged) {
    Grid->FieldsGroups()->SetText(QString::fromUtf8(Header) + QStringLiteral("\nName=M\nForm Name=0\nAmount=0\n"));
    Grid->OptionsEx2()->Groups()->SetActive(true);
    Grid->OptionsEx2()->Groups()->SetShowMergedCell(Merged);
  }
};

}  // namespace

TEST_F(Bands, TitleLineOfTwoPartsWithTheRecordCount) {
  TTitleLineText* L = Grid->TitleLineText();
  L->Font()->SetColor(clBlack);
  L->SetParentFont(false);
  L->SetColor(TColor(0xFFFFFF));
  L->SetText(QStringLiteral("Records: %d|second line"));
  Grid->RefreshLayout();
  ASSERT_GT(L->LineHeight, 0);
  ASSERT_EQ(L->SumHeight, 2 * L->LineHeight + 1);
  L->SetFixHeight(2 * L->LineHeight + 31);  // room for gaps of 10
  Grid->RefreshLayout();
  ASSERT_EQ(L->SumHeight, 2 * L->LineHeight + 31);
  const QImage Img = Paint(false);
  Save(Img, "titleline.png");
  // The closing line in grey along the band's last row, the text lines above it.
  EXPECT_EQ(Img.pixel(Grid->CellRect(1, 0).Left + 40, L->SumHeight - 1), qRgb(0x80, 0x80, 0x80));
  const auto Runs = InkRuns(Img, 0, L->SumHeight - 1);
  ASSERT_EQ(Runs.size(), 2u);
  // Each line within its slot: G above, between and below the two lines of height H.
  const int H = L->LineHeight, G = (L->SumHeight - 1 - 2 * H) / 3;
  ASSERT_EQ(G, 10);
  EXPECT_GE(Runs[0].first, G);
  EXPECT_LE(Runs[0].second, G + H);
  EXPECT_GE(Runs[1].first, 2 * G + H);
  EXPECT_LE(Runs[1].second, 2 * G + 2 * H);
  // Equal gaps: the second line stands G + H below the first.
  EXPECT_EQ(Runs[1].first - Runs[0].first, G + H);
  // "%d" became the count: the same picture as the count written out.
  L->SetText(QStringLiteral("Records: 4|second line"));
  EXPECT_EQ(Paint(false), Img);
}

TEST_F(Bands, TitleLineTextsThatAreNotFormats) {
  TTitleLineText* L = Grid->TitleLineText();
  L->SetParentFont(false);
  L->SetColor(TColor(0xFFFFFF));
  // A stray "%" is drawn as it stands, with the dataset open or closed alike.
  L->SetText(QStringLiteral("%d of 100%"));
  Grid->RefreshLayout();
  QImage Open;
  EXPECT_NO_THROW(Open = Paint(false));
  Save(Open, "titleline_percent.png");
  EXPECT_FALSE(InkRuns(Open, 0, L->SumHeight - 1).empty());
  Grid->OnDrawTitleLine = [](TObject*, const TRect&, String& Text) { Text = QStringLiteral("%d of 100%"); };
  L->SetText(QStringLiteral("x"));
  Grid->RefreshLayout();
  Q->Close();
  EXPECT_EQ(Paint(false), Open);
  // An empty text (here by the event) draws neither text nor the closing line.
  Q->Open();
  Grid->OnDrawTitleLine = [](TObject*, const TRect&, String& Text) { Text.clear(); };
  const QImage Empty = Paint(false);
  EXPECT_TRUE(InkRuns(Empty, 0, L->SumHeight).empty());
}

TEST_F(Bands, BracketGroupOfThree) {
  SetGroups("[1::Coll::::Red::::0::]", false);
  std::vector<bool> InGroup;
  const QImage Img = Paint(true, &InGroup);
  Save(Img, "group_bracket.png");
  // Master, middle and last are the data columns 1, 2 and 3 (after TextID).
  ASSERT_EQ(ColOf("Name"), 2);
  ASSERT_GE(InGroup.size(), 4u);
  EXPECT_EQ((std::vector<bool>{InGroup[0], InGroup[1], InGroup[2], InGroup[3]}),
            (std::vector<bool>{false, true, true, false}));
  const int Top = Grid->TitleLineText()->SumHeight;
  const TRect Band(0, Top, 0, Top + Grid->ScaleValue(12));
  const int cy = (Band.Top + Band.Bottom) / 2;
  const TRect M = Grid->CellRect(ColOf("Name"), 0), Mid = Grid->CellRect(ColOf("Form Name"), 0),
              Last = Grid->CellRect(ColOf("Amount"), 0);
  const TRect B = Grid->CollapseButtonRectInBand(TRect(M.Left, Band.Top, M.Right, Band.Bottom));
  const int mx = (B.Left + B.Right) / 2;
  EXPECT_TRUE(Red(Img, B.Left, cy));             // the button's outline
  EXPECT_TRUE(Red(Img, mx, cy));                  // its minus bar
  EXPECT_FALSE(Red(Img, mx, B.Top + 3));          // no vertical bar: expanded
  EXPECT_TRUE(Red(Img, M.Right - 1, cy));         // the line on to the next column
  EXPECT_TRUE(Red(Img, Mid.Left + 1, cy));        // through the middle column
  EXPECT_TRUE(Red(Img, Mid.Right - 1, cy));
  const int midx = (Mid.Left + Mid.Right) / 2, lastx = (Last.Left + Last.Right) / 2;
  EXPECT_TRUE(Red(Img, midx, cy + 3));            // the middle column's tick
  EXPECT_TRUE(Red(Img, Last.Left + 1, cy));       // the last column's line ends at its centre
  EXPECT_TRUE(Red(Img, lastx, cy + 3));           // in a tick
  EXPECT_FALSE(Red(Img, lastx + 5, cy));
  EXPECT_FALSE(Red(Img, Grid->CellRect(1, 0).Left + 40, cy));  // TextID is in no group

  // Collapsed: a plus sign; without CanExpand no bars at all.
  Grid->Columns()->Items(2)->SetVisible(false);
  Grid->Columns()->Items(3)->SetVisible(false);
  const QImage Collapsed = Paint(true);
  Save(Collapsed, "group_collapsed.png");
  EXPECT_TRUE(Red(Collapsed, mx, cy));
  EXPECT_TRUE(Red(Collapsed, mx, B.Top + 3));
  EXPECT_FALSE(Red(Collapsed, M.Right - 1, cy));
  Grid->OptionsEx2()->Groups()->SetCanExpand(false);
  const QImage NoBars = Paint(true);
  EXPECT_TRUE(Red(NoBars, B.Left, cy));
  EXPECT_FALSE(Red(NoBars, mx, cy));
  EXPECT_FALSE(Red(NoBars, mx, B.Top + 3));
}

TEST_F(Bands, MergedCellWithItsCollapsedTitle) {
  SetGroups("[1::Group title::::Red::::0::]", true);
  Grid->SetDrawingStyle(gdsGradient);
  Grid->SetGradientStartColor(TColor(0xFFFFFF));
  Grid->SetGradientEndColor(TColor(0xFFFFFF));
  const QImage Img = Paint(true);
  Save(Img, "group_merged.png");
  const int Top = Grid->TitleLineText()->SumHeight;
  const int Bottom = Top + Grid->ScaleValue(20);
  const TRect M = Grid->CellRect(ColOf("Name"), 0), Last = Grid->CellRect(ColOf("Amount"), 0);
  // The title centred over the three columns: ink around the middle column's centre,
  // none near the group's ends but the button's.
  const int Centre = (M.Left + Last.Right) / 2;
  bool TextInk = false;
  for (int X = Centre - 20; X < Centre + 20; ++X)
    for (int Y = Top + 2; Y < Bottom - 3; ++Y) TextInk = TextInk || (Ink(Img, X, Y) && !Red(Img, X, Y));
  EXPECT_TRUE(TextInk);
  // The lines under the cell.
  EXPECT_EQ(Img.pixel(Centre, Bottom), ColorToQColor(ColorAdjustLuma(TColor(0xF0F0F0), -45, false)).rgb());
  // The button at the left of the merged cell.
  const TRect B = Grid->CollapseButtonRectInBand(TRect(M.Left, Top, M.Right, Bottom));
  const int bx = (B.Left + B.Right) / 2, by = (B.Top + B.Bottom) / 2;
  EXPECT_TRUE(Red(Img, B.Left, by));
  EXPECT_TRUE(Red(Img, bx, by));           // minus: the group is expanded,
  EXPECT_FALSE(Red(Img, bx, B.Top + 3));   // whichever of its cells painted last

  if (!qgetenv("GRID_SHOT_DIR").isEmpty()) {
    // The grid as it shows, both bands painted over its title row.
    Grid->TitleLineText()->SetText(QStringLiteral("Dictionary: %d records|grouped by name"));
    Grid->TitleLineText()->SetColor(TColor(0xE0F0FF));
    Grid->RefreshLayout();
    Form->Show();
    QImage Shot(Grid->Widget()->size(), QImage::Format_RGB32);
    Grid->Widget()->render(&Shot);
    Grid->Canvas()->BeginPaint(&Shot);
    Grid->TitleLineText()->PosRight = 0;
    for (int ACol = Grid->IndicatorOffset(); ACol < Grid->ColCount(); ++ACol) {
      const TRect R = Grid->CellRect(ACol, 0);
      if (R.IsEmpty()) continue;
      Grid->DrawTitleLine(ACol, R, Grid->FixedColor(), clBlack);
      Grid->Canvas()->Font()->SetColor(clBlack);
      Grid->DrawGroupBand(ACol, R, TGridDrawState());
    }
    Grid->Canvas()->EndPaint();
    Save(Shot, "grid_bands.png");
    Grid->TitleLineText()->SetText(String());
    Grid->RefreshLayout();
  }
  // Collapsed without a merged title: no text.
  Grid->Columns()->Items(2)->SetVisible(false);
  Grid->Columns()->Items(3)->SetVisible(false);
  const QImage Collapsed = Paint(true);
  EXPECT_TRUE(Red(Collapsed, bx, B.Top + 3));  // plus
  bool Any = false;
  for (int X = B.Right + 2; X < M.Right - 1; ++X)
    for (int Y = Top + 2; Y < Bottom - 3; ++Y) Any = Any || Ink(Collapsed, X, Y);
  EXPECT_FALSE(Any);
  // The master scrolled out of view: the button goes to the first shown column of the group.
  Grid->Columns()->Items(2)->SetVisible(true);
  Grid->Columns()->Items(3)->SetVisible(true);
  for (int I = 0; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetWidth(150);
  Grid->SetLeftCol(ColOf("Form Name"));
  if (Grid->LeftCol() == ColOf("Form Name")) {
    const QImage Scrolled = Paint(true);
    const TRect F = Grid->CellRect(ColOf("Form Name"), 0);
    const TRect FB = Grid->CollapseButtonRectInBand(TRect(F.Left, Top, F.Right, Bottom));
    EXPECT_TRUE(Red(Scrolled, FB.Left, (FB.Top + FB.Bottom) / 2));
  } else {
    ADD_FAILURE() << "the grid did not scroll";
  }
}

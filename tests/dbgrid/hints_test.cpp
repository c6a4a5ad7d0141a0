// Tooltips of the data grid, asked through the platform's hint hook as a hover
// asks them, on the dictionary table.
#include "GridFixture.h"

#include "Hints.h"
#include "vDBGridOptions.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include "../PrintQString.h"

namespace {

class GridHints : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    Grid->SetShowHint(true);
    Open();
  }
  TColumn* Column(const char* Name) {
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QLatin1String(Name)) return Grid->Columns()->Items(I);
    return nullptr;
  }
  // The hint shown for the middle of a cell (Row 0 the titles, 1 the first record); empty for none.
  String HintAt(const char* Field, int Row) {
    // Hiding any earlier hint first makes each call start with no hint shown, so a hint from the
    // previous call cannot stay visible when this one shows nothing.
    HintWindow()->ReleaseHint();
    // A null field picks grid column 0, which with Row 0 is the corner cell; otherwise the data
    // column's index is turned into the grid's own column index.
    const int ACol = Field ? Grid->DataToRawColumn(Column(Field)->Index()) : 0;
    const TRect R = Grid->CellRect(ACol, Row);
    // The hook is asked at the cell's middle; for example a rect from Left 10 to Right 110 and Top
    // 20 to Bottom 38 gives the point (60, 29).
    if (!ShowControlHint(Grid, TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2))) return String();
    return HintWindow()->Text();
  }
  // Finds the record by its TextID, then edits and posts it, so the new value is stored in the
  // table before any hint is asked for it.
  void SetText(int Id, const char* Field, const String& Value) {
    Q->Locate(QStringLiteral("TextID"), Id);
    Q->Edit();
    Q->FieldByName(QString::fromLatin1(Field))->SetAsString(Value);
    Q->Post();
  }
};

}  // namespace

// At 200 pixels "alpha" fits and no hint shows; at 12 pixels it is cut off and the hint carries
// the whole value.
TEST_F(GridHints, CellTextOnlyWhenCutOff) {
  Column("Name")->SetWidth(200);
  EXPECT_EQ(HintAt("Name", 1), String());
  Column("Name")->SetWidth(12);
  EXPECT_EQ(HintAt("Name", 1), QStringLiteral("alpha"));
  // A memo shows its text however wide its column.
  Column("Note")->SetWidth(300);
  // Scrolling the Note column to the left edge keeps its 300-pixel cell on screen, so CellRect
  // gives a point the hook can reach.
  Grid->SetLeftCol(Grid->DataToRawColumn(Column("Note")->Index()));
  EXPECT_EQ(HintAt("Note", 1), QStringLiteral("long a"));
}

TEST_F(GridHints, MarkupIsShownAsItStands) {
  SetText(1, "Name", QStringLiteral("<b>x</b>"));
  Column("Name")->SetWidth(12);
  EXPECT_EQ(HintAt("Name", 1), QStringLiteral("<b>x</b>"));
  if (!qgetenv("GRID_SHOT_DIR").isEmpty()) {
    // The grid with the hint where it stands over it.
    Form->Show();
    HintAt("Name", 1);
    QImage Shot(Grid->Widget()->size(), QImage::Format_RGB32);
    Grid->Widget()->render(&Shot);
    QWidget* W = HintWindow()->Widget();
    QPainter P(&Shot);
    // The hint window is a widget of its own, so its global position is mapped into the grid's
    // coordinates before its image is drawn onto the grid's.
    P.drawPixmap(Grid->Widget()->mapFromGlobal(W->pos()), W->grab());
    P.end();
    Shot.save(QString::fromLocal8Bit(qgetenv("GRID_SHOT_DIR")) + QStringLiteral("/cell_hint.png"));
  }
  // A plain-text label shows "<b>x</b>" literally instead of rendering it as bold.
  auto* Label = qobject_cast<QLabel*>(HintWindow()->Widget());
  ASSERT_NE(Label, nullptr);
  EXPECT_EQ(Label->textFormat(), Qt::PlainText);
}

TEST_F(GridHints, TitleHintsAndCutTitles) {
  // The "|" in a TitleHints entry becomes a line break, CR LF, in the hint shown.
  Grid->TitleHints()->Add(QStringLiteral("Name=First|Second"));
  EXPECT_EQ(HintAt("Name", 0), QStringLiteral("First\r\nSecond"));
  Column("Form Name")->SetWidth(200);
  EXPECT_EQ(HintAt("Form Name", 0), String());
  Column("Form Name")->SetWidth(20);
  EXPECT_EQ(HintAt("Form Name", 0), QStringLiteral("Form Name"));
}

TEST_F(GridHints, CornerShowsRecordCountAndFilter) {
  EXPECT_EQ(HintAt(nullptr, 0), String());
  Grid->OptionsEx2()->FixedCell()->SetTitleExBtnHintRecCount(true);
  // The corner cell shows no hint until TitleExBtnHintRecCount is set; then it gives the record
  // count, 4 here.
  EXPECT_EQ(HintAt(nullptr, 0), QStringLiteral("Total count of records: 4"));
  Q->SetFilter(QStringLiteral("[Form Name] = 'Main'"));
  Q->SetFiltered(true);
  // With the filter on, the count drops to the 2 matching records and the filter text follows on
  // lines of its own.
  EXPECT_EQ(HintAt(nullptr, 0), QStringLiteral("Total count of records: 2\r\nFilter condition:\r\n[Form Name] = 'Main'"));
}

TEST_F(GridHints, ApplicationHasTheLastWord) {
  Column("Name")->SetWidth(12);
  struct Seen {
    String Cell, Column;
    bool Title = false;
    String Values;
  } S;
  String Answer = QStringLiteral("own hint");
  // The handler gets the cell's text, its column, whether the cell is a title, and the record's
  // field values; whatever it leaves in Hint is what is shown.
  Grid->OnGetHintStringEx = [&](TObject*, TColumn* C, bool TitleRow, bool, TStrings* Values, const String& CellText,
                                String& Hint) {
    S = {CellText, C ? C->FieldName() : String(), TitleRow, Values->Values(QStringLiteral("Form Name"))};
    Hint = Answer;
  };
  // Grid row 2 is the second record: Name "beta", Form Name "About".
  EXPECT_EQ(HintAt("Name", 2), QStringLiteral("own hint"));
  EXPECT_EQ(S.Cell, QStringLiteral("beta"));
  EXPECT_EQ(S.Column, QStringLiteral("Name"));
  EXPECT_FALSE(S.Title);
  EXPECT_EQ(S.Values, QStringLiteral("About"));
  Answer.clear();
  EXPECT_EQ(HintAt("Name", 2), String());  // an empty answer shows nothing
  EXPECT_FALSE(HintWindow()->Visible());
}

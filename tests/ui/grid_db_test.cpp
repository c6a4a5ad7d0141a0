// The data grid over an in-memory dataset: the window of rows, scrolling,
// columns, editing and posting, painting.
#include "DBGrids.h"
#include "Forms.h"
#include "MemDataSet.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct DBGridFixture : ::testing::Test {
  TForm* F = nullptr;
  TMemDataSet* DS = nullptr;
  TDataSource* Src = nullptr;
  TDBGrid* G = nullptr;
  void SetUp() override {
    F = new TForm(Application);
    F->SetBounds(10, 10, 600, 400);
    DS = new TMemDataSet(F);
    DS->FieldDefs()->Add("ID", ftInteger, 0, true);
    DS->FieldDefs()->Add("Name", ftWideString, 20);
    DS->FieldDefs()->Add("Amount", ftFloat);
    DS->CreateDataSet();
    for (int I = 1; I <= 1000; ++I) DS->AppendRecord({I, QStringLiteral("Name %1").arg(I), I * 1.5});
    DS->First();
    Src = new TDataSource(F);
    Src->SetDataSet(DS);
    G = new TDBGrid(F);
    G->SetParent(F);
    G->SetBounds(0, 0, 500, 300);
    G->SetDataSource(Src);
  }
  void TearDown() override { F->Free(); }
};

TEST_F(DBGridFixture, VerticalScrollBarFollowsTheRowCount) {
  EXPECT_TRUE(G->ScrollBarVisible(false));
  DS->SetFilter(QStringLiteral("ID < 3"));
  DS->SetFiltered(true);
  EXPECT_FALSE(G->ScrollBarVisible(false));
  DS->SetFiltered(false);
  EXPECT_TRUE(G->ScrollBarVisible(false));
}

TEST_F(DBGridFixture, WindowFollowsTheVisibleHeightAndTheCursor) {
  ASSERT_EQ(G->Columns()->Count(), 3);
  EXPECT_EQ(G->Columns()->State(), csDefault);
  EXPECT_EQ(G->ColCount(), 4);  // indicator + 3
  const int Visible = G->VisibleRowCount();
  ASSERT_GT(Visible, 3);
  EXPECT_EQ(G->DataLink()->BufferCount(), Visible);
  EXPECT_EQ(G->RowCount(), Visible + 1);
  EXPECT_EQ(G->Row(), 1);
  DS->MoveBy(500);
  EXPECT_EQ(DS->RecNo(), 501);
  // The current record is the last row of the window.
  EXPECT_EQ(G->Row(), G->DataLink()->ActiveRecord() + 1);
  EXPECT_EQ(G->DataLink()->ActiveRecord(), Visible - 1);
  DS->MoveBy(-(Visible + 3));
  EXPECT_EQ(G->DataLink()->ActiveRecord(), 0);
  EXPECT_EQ(G->Row(), 1);
  // A taller grid holds more rows.
  G->SetHeight(500);
  EXPECT_GT(G->DataLink()->BufferCount(), Visible);
  EXPECT_EQ(G->RowCount(), G->DataLink()->BufferCount() + 1);
  // Keys move the dataset.
  const int Before = DS->RecNo();
  Word Key = VK_DOWN;
  G->KeyDown(Key, TShiftState{});
  EXPECT_EQ(DS->RecNo(), Before + 1);
  Key = VK_END;
  G->KeyDown(Key, TShiftState{ssCtrl});
  EXPECT_EQ(DS->RecNo(), 1000);
  EXPECT_EQ(G->Row(), G->RowCount() - 1);
}

TEST_F(DBGridFixture, ColumnsSelectedFieldAndColumnEvents) {
  std::vector<String> Log;
  auto Name = [&] { return G->SelectedField() ? G->SelectedField()->FieldName() : String(); };
  G->OnColEnter = [&](TObject*) { Log.push_back("enter " + Name()); };
  G->OnColExit = [&](TObject*) { Log.push_back("exit " + Name()); };
  EXPECT_EQ(G->SelectedIndex(), 0);
  EXPECT_EQ(G->SelectedField(), DS->FieldByName("ID"));
  G->SetSelectedField(DS->FieldByName("Amount"));
  EXPECT_EQ(G->SelectedIndex(), 2);
  EXPECT_EQ(Log, (std::vector<String>{"exit ID", "enter Amount"}));
  G->OnColEnter = nullptr;
  G->OnColExit = nullptr;
  // A hidden column takes no room and is skipped by the keys.
  G->Columns()->Items(1)->SetVisible(false);
  EXPECT_EQ(G->ColWidths(2), -1);
  Word Key = VK_LEFT;
  G->KeyDown(Key, TShiftState{});
  EXPECT_EQ(G->SelectedIndex(), 0);
  // Program columns: titles and widths of their own.
  G->Columns()->Clear();
  TColumn* C = G->Columns()->Add();
  C->SetFieldName("Name");
  C->Title()->SetCaption("Who");
  C->SetWidth(120);
  EXPECT_EQ(G->Columns()->State(), csCustomized);
  EXPECT_EQ(G->ColCount(), 2);
  EXPECT_EQ(C->Field(), DS->FieldByName("Name"));
  EXPECT_EQ(G->ColWidths(1), 120);
  // Resizing the column in the grid gives the column its width.
  G->SetColWidths(1, 90);
  EXPECT_EQ(C->Width(), 90);
}

TEST_F(DBGridFixture, LayoutLockLaysOutOnceAtTheOutermostEnd) {
  G->Columns()->Clear();
  G->BeginLayout();
  G->BeginLayout();
  G->Columns()->Add()->SetFieldName("Name");
  G->Columns()->Add()->SetFieldName("ID");
  G->EndLayout();
  EXPECT_EQ(G->ColCount(), 4);  // the old layout until the outermost end
  G->EndLayout();
  EXPECT_EQ(G->ColCount(), 3);
  EXPECT_EQ(G->Columns()->Items(1)->Field(), DS->FieldByName("ID"));
}

TEST_F(DBGridFixture, EditingThroughTheEditorPostsOnLeavingTheRow) {
  F->Show();
  QApplication::setActiveWindow(F->Widget());
  G->SetFocus();
  DS->SetRecNo(10);
  G->SetSelectedIndex(1);
  QTest::keyClick(G->Widget(), Qt::Key_F2);
  TInplaceEdit* E = G->InplaceEditor();
  ASSERT_NE(E, nullptr);
  ASSERT_TRUE(E->Visible());
  EXPECT_EQ(E->Text(), QStringLiteral("Name 10"));
  auto* LE = qobject_cast<QLineEdit*>(E->Widget());
  LE->selectAll();
  QTest::keyClicks(LE, "Changed");
  EXPECT_EQ(DS->State(), dsEdit);
  EXPECT_EQ(G->DataLink()->DataSet()->FieldByName("Name")->AsString(), QStringLiteral("Name 10"));  // not yet
  QTest::keyClick(LE, Qt::Key_Down);
  EXPECT_EQ(DS->State(), dsBrowse);
  EXPECT_EQ(DS->RecNo(), 11);
  DS->SetRecNo(10);
  EXPECT_EQ(DS->FieldByName("Name")->AsString(), QStringLiteral("Changed"));

  // Escape drops the editor's change first, then the record's.
  QTest::keyClick(G->Widget(), Qt::Key_F2);
  LE->selectAll();
  QTest::keyClicks(LE, "Other");
  QTest::keyClick(LE, Qt::Key_Escape);
  EXPECT_EQ(DS->State(), dsEdit);
  QTest::keyClick(G->Widget(), Qt::Key_Escape);
  EXPECT_EQ(DS->State(), dsBrowse);
  EXPECT_EQ(DS->FieldByName("Name")->AsString(), QStringLiteral("Changed"));
}

TEST_F(DBGridFixture, PickListDropsDownAndSetsTheText) {
  F->Show();
  QApplication::setActiveWindow(F->Widget());
  G->SetFocus();
  G->Columns()->RebuildColumns();
  TColumn* C = G->Columns()->Items(1);
  C->PickList()->Add("Alpha");
  C->PickList()->Add("Beta");
  G->SetSelectedIndex(1);
  G->SetEditorMode(true);
  auto* E = dynamic_cast<TInplaceEditList*>(G->InplaceEditor());
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->EditStyle(), esPickList);
  E->DropDown();
  EXPECT_TRUE(E->ListVisible());
  EXPECT_TRUE(E->Widget()->hasFocus());  // the list never takes the focus
  Word Key = VK_DOWN;
  E->KeyDown(Key, TShiftState{});
  Key = VK_DOWN;
  E->KeyDown(Key, TShiftState{});
  Key = VK_RETURN;
  E->KeyDown(Key, TShiftState{});
  EXPECT_FALSE(E->ListVisible());
  EXPECT_EQ(E->Text(), QStringLiteral("Beta"));
  DS->Post();
  EXPECT_EQ(DS->FieldByName("Name")->AsString(), QStringLiteral("Beta"));
}

TEST_F(DBGridFixture, TitleAndCellClicks) {
  F->Show();
  std::vector<String> Log;
  G->OnTitleClick = [&](TColumn* C) { Log.push_back("title " + C->FieldName()); };
  G->OnCellClick = [&](TColumn* C) { Log.push_back("cell " + C->FieldName()); };
  const TRect T = G->CellRect(2, 0);
  QTest::mouseClick(G->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(T.Left + 5, T.Top + 5));
  const TRect R = G->CellRect(3, 4);
  QTest::mouseClick(G->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(R.Left + 5, R.Top + 5));
  EXPECT_EQ(Log, (std::vector<String>{"title Name", "cell Amount"}));
  EXPECT_EQ(DS->RecNo(), 4);
  EXPECT_EQ(G->SelectedIndex(), 2);
}

TEST_F(DBGridFixture, PaintingReadsOnlyTheShownRows) {
  std::vector<int> Painted;
  G->OnDrawColumnCell = [&](TObject*, const TRect&, int DataCol, TColumn* C, TGridDrawState) {
    if (DataCol == 0) Painted.push_back(C->Field()->AsInteger());
  };
  DS->SetRecNo(700);
  F->Show();
  Painted.clear();
  const QImage Img = G->Widget()->grab().toImage();
  const int N = G->DataLink()->RecordCount();
  ASSERT_EQ(int(Painted.size()), N);
  // The window ends at the current record; each row shows its own record.
  EXPECT_EQ(Painted.back(), 700);
  EXPECT_EQ(Painted.front(), 700 - N + 1);
  // The title row is in the fixed colour; the current row is highlighted
  // only while the grid has the focus (or with dgAlwaysShowSelection).
  const TRect Title = G->CellRect(1, 0);
  EXPECT_EQ(QColor(Img.pixel(Title.Right - 2, Title.Top + 2)).rgb(), ColorToQColor(clBtnFace).rgb());
  const TRect Cur = G->CellRect(1, G->Row());
  EXPECT_EQ(QColor(Img.pixel(Cur.Right - 2, Cur.Top + 2)).rgb(), ColorToQColor(clWindow).rgb());
  G->SetOptions(G->Options() + dgAlwaysShowSelection);
  const QImage Img2 = G->Widget()->grab().toImage();
  EXPECT_EQ(QColor(Img2.pixel(Cur.Right - 2, Cur.Top + 2)).rgb(), ColorToQColor(clHighlight).rgb());
  if (const char* Out = getenv("POLY_GRID_SHOT")) Img2.save(QString::fromLocal8Bit(Out));
}

}  // namespace

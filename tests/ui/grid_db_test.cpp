// The data grid over an in-memory dataset: the window of rows, scrolling,
// columns, editing and posting, painting.
#include "DBGrids.h"
#include "Dialogs.h"
#include "Forms.h"
#include "GridClient.h"
#include "MemDataSet.h"

#include <QApplication>
#include <functional>
#include <QImage>
#include <QPaintEvent>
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
  QTest::mouseClick(G->Widget(), Qt::LeftButton, Qt::NoModifier, At(G, T.Left + 5, T.Top + 5));
  const TRect R = G->CellRect(3, 4);
  QTest::mouseClick(G->Widget(), Qt::LeftButton, Qt::NoModifier, At(G, R.Left + 5, R.Top + 5));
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
  const QImage Img = ClientImage(G);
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
  const QImage Img2 = ClientImage(G);
  EXPECT_EQ(QColor(Img2.pixel(Cur.Right - 2, Cur.Top + 2)).rgb(), ColorToQColor(clHighlight).rgb());
  if (const char* Out = getenv("POLY_GRID_SHOT")) G->Widget()->grab().save(QString::fromLocal8Bit(Out));
}

// A move within the shown rows repaints the whole row the cursor left (its
// indicator marker and every cell) as well as the one it reached.
TEST_F(DBGridFixture, AMoveWithinTheShownRowsRepaintsTheRowLeft) {
  struct TPaintLog : QObject {
    QRegion Painted;
    bool eventFilter(QObject*, QEvent* E) override {
      if (E->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(E)->region();
      return false;
    }
  } Log;
  G->SetOptions(G->Options() + dgAlwaysShowSelection);
  F->Show();
  QApplication::processEvents();
  G->Widget()->installEventFilter(&Log);
  for (int Step : {1, 2, -1}) {
    const int Left = G->Row();
    Log.Painted = QRegion();
    DS->MoveBy(Step);
    ASSERT_EQ(G->Row(), Left + Step);
    QApplication::processEvents();
    for (int Row : {Left, G->Row()})
      for (int Col : {0, G->ColCount() - 1}) {
        const TRect R = G->CellRect(Col, Row);
        EXPECT_TRUE(Log.Painted.contains(QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top)))
            << "step " << Step << ", row " << Row << ", column " << Col;
      }
  }
  G->Widget()->removeEventFilter(&Log);
}

TEST_F(DBGridFixture, AnEmptyDatasetShowsNoRowUntilOneIsStarted) {
  G->SetOptions(G->Options() + dgAlwaysShowSelection);
  int Painted = 0;
  G->OnDrawColumnCell = [&](TObject*, const TRect&, int, TColumn*, TGridDrawState) { ++Painted; };
  F->Show();
  QApplication::setActiveWindow(F->Widget());
  G->SetFocus();
  const TRect Title = G->CellRect(1, 0);
  // Everything under the title row is the empty grid's background.
  auto Blank = [&](const QImage& Img) {
    for (int Y = Title.Bottom + 2; Y < Img.height(); Y += 3)
      for (int X = 0; X < Img.width(); X += 3)
        if (QColor(Img.pixel(X, Y)).rgb() != ColorToQColor(clWindow).rgb()) return false;
    return true;
  };
  const struct {
    const char* Name;
    std::function<void()> Empty;
    std::function<void()> Refill;
  } Cases[] = {
      {"filtered to nothing",
       [&] {
         DS->SetFilter(QStringLiteral("ID < 0"));
         DS->SetFiltered(true);
       },
       [&] { DS->SetFiltered(false); }},
      {"emptied", [&] { DS->EmptyDataSet(); }, [&] { DS->AppendRecord({1, QStringLiteral("One"), 1.0}); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Empty();
    Painted = 0;
    EXPECT_TRUE(Blank(ClientImage(G)));
    EXPECT_EQ(Painted, 0);
    EXPECT_LT(G->RowHeights(1), 0);
    // A record the user starts is shown, and goes again when cancelled.
    DS->Append();
    EXPECT_GT(G->RowHeights(1), 0);
    Painted = 0;
    EXPECT_FALSE(Blank(ClientImage(G)));
    EXPECT_GT(Painted, 0);
    DS->Cancel();
    EXPECT_TRUE(Blank(ClientImage(G)));
    // Rows again: shown again.
    C.Refill();
    EXPECT_GT(G->RowHeights(1), 0);
    EXPECT_FALSE(Blank(ClientImage(G)));
  }
}

// ---- multi-select ------------------------------------------------------------------

// The IDs of the selected records, in the list's order.
std::vector<int> SelectedIDs(TDBGrid* G, TDataSet* DS) {
  std::vector<int> R;
  const TBookmark Here = DS->GetBookmark();
  for (int I = 0; I < G->SelectedRows()->Count(); ++I) {
    DS->GotoBookmark(G->SelectedRows()->Items(I));
    R.push_back(DS->FieldByName("ID")->AsInteger());
  }
  if (!Here.IsEmpty()) DS->GotoBookmark(Here);
  return R;
}

struct MultiSelectFixture : DBGridFixture {
  void SetUp() override {
    DBGridFixture::SetUp();
    G->SetOptions(G->Options() + dgMultiSelect - dgConfirmDelete);
    F->Show();
  }
  // Clicks the Name cell of the record with the given ID (shown in grid row ID
  // while the window starts at the first record).
  void ClickRecord(int ID, Qt::KeyboardModifiers Mods) {
    const TRect R = G->CellRect(2, ID);
    QTest::mouseClick(G->Widget(), Qt::LeftButton, Mods, At(G, R.Left + 5, R.Top + 5));
  }
};

TEST_F(MultiSelectFixture, ClicksCtrlClicksAndShiftRanges) {
  const Qt::KeyboardModifiers None = Qt::NoModifier, Ctrl = Qt::ControlModifier, Sh = Qt::ShiftModifier;
  struct Click { int ID; Qt::KeyboardModifiers Mods; };
  struct Case { const char* Name; std::vector<Click> Clicks; std::vector<int> Want; };
  const Case Cases[] = {
      {"plain click selects the one record", {{3, None}}, {3}},
      {"ctrl adds", {{3, None}, {5, Ctrl}}, {3, 5}},
      {"ctrl again removes", {{3, None}, {5, Ctrl}, {3, Ctrl}}, {5}},
      {"shift down from the anchor", {{3, None}, {6, Sh}}, {3, 4, 5, 6}},
      {"shift up from the anchor", {{6, None}, {3, Sh}}, {3, 4, 5, 6}},
      {"shift replaces, from the last clicked", {{2, None}, {8, Ctrl}, {5, Sh}}, {5, 6, 7, 8}},
      {"ctrl+shift keeps the rest", {{2, None}, {8, Ctrl}, {6, Sh | Ctrl}}, {2, 6, 7, 8}},
      {"a second shift keeps the anchor", {{4, None}, {7, Sh}, {2, Sh}}, {2, 3, 4}},
      {"plain click clears a range", {{3, None}, {6, Sh}, {4, None}}, {4}},
  };
  for (const Case& C : Cases) {
    G->SelectedRows()->Clear();
    DS->First();
    for (const Click& K : C.Clicks) ClickRecord(K.ID, K.Mods);
    EXPECT_EQ(SelectedIDs(G, DS), C.Want) << C.Name;
    EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), C.Clicks.back().ID) << C.Name;  // the clicked record is current
  }
  // Ctrl+click on the current cell toggles its record; it does not start the editor.
  QApplication::setActiveWindow(F->Widget());
  G->SetFocus();
  G->SelectedRows()->Clear();
  DS->First();
  ClickRecord(4, None);
  ClickRecord(4, Ctrl);
  EXPECT_EQ(G->SelectedRows()->Count(), 0);
  EXPECT_FALSE(G->EditorMode());
  ClickRecord(4, None);  // a plain click there does
  EXPECT_TRUE(G->EditorMode());
  G->SetEditorMode(false);
  // Without the option clicks select nothing.
  G->SetOptions(G->Options() - dgMultiSelect);
  EXPECT_EQ(G->SelectedRows()->Count(), 0);
  ClickRecord(3, None);
  ClickRecord(5, Ctrl);
  EXPECT_EQ(G->SelectedRows()->Count(), 0);
}

TEST_F(MultiSelectFixture, ShiftArrowsGrowAndShrinkTheRun) {
  struct Case { const char* Name; int Start; std::vector<std::pair<Word, bool>> Keys; std::vector<int> Want; int Current; };
  const Case Cases[] = {
      {"shift+down thrice", 3, {{VK_DOWN, true}, {VK_DOWN, true}, {VK_DOWN, true}}, {3, 4, 5, 6}, 6},
      {"a step back deselects", 3, {{VK_DOWN, true}, {VK_DOWN, true}, {VK_UP, true}}, {3, 4}, 4},
      {"back past the anchor", 5, {{VK_DOWN, true}, {VK_UP, true}, {VK_UP, true}, {VK_UP, true}}, {3, 4, 5}, 3},
      {"a move without shift clears", 3, {{VK_DOWN, true}, {VK_DOWN, false}}, {}, 5},
      {"page down clears", 3, {{VK_DOWN, true}, {VK_NEXT, false}}, {}, -1},
  };
  for (const Case& C : Cases) {
    G->SelectedRows()->Clear();
    DS->First();
    ClickRecord(C.Start, Qt::NoModifier);
    G->SelectedRows()->Clear();
    for (auto [Key, Shift] : C.Keys) {
      Word K = Key;
      G->KeyDown(K, Shift ? TShiftState{ssShift} : TShiftState{});
    }
    EXPECT_EQ(SelectedIDs(G, DS), C.Want) << C.Name;
    if (C.Current > 0) {
      EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), C.Current) << C.Name;
    }
  }
}

TEST_F(MultiSelectFixture, SelectedRowsFollowTheDatasetAndDeleteTheirRecords) {
  TBookmarkList* L = G->SelectedRows();
  for (int ID : {7, 3, 5, 9}) {
    DS->Locate("ID", ID, {});
    L->SetCurrentRowSelected(true);
    L->SetCurrentRowSelected(true);  // twice is once
  }
  EXPECT_EQ(SelectedIDs(G, DS), (std::vector<int>{3, 5, 7, 9}));
  EXPECT_TRUE(L->CurrentRowSelected());
  DS->Locate("ID", 4, {});
  EXPECT_FALSE(L->CurrentRowSelected());
  const TBookmark Four = DS->GetBookmark();
  int At = -1;
  EXPECT_FALSE(L->Find(Four, At));
  EXPECT_EQ(At, 1);  // where it belongs
  EXPECT_EQ(L->IndexOf(L->Items(2)), 2);
  EXPECT_EQ(L->IndexOf(Four), -1);
  EXPECT_THROW(L->Items(4), EListError);
  EXPECT_THROW(L->Items(-1), EListError);

  // A sort does not disturb the list.
  DS->SetSort("ID DESC");
  DS->Locate("ID", 5, {});
  EXPECT_TRUE(L->CurrentRowSelected());
  DS->SetSort("");

  // A deleted record leaves the selection; one hidden by a filter stays until Refresh.
  DS->Locate("ID", 9, {});
  DS->Delete();
  EXPECT_EQ(SelectedIDs(G, DS), (std::vector<int>{3, 5, 7}));
  DS->SetFilter("ID <> 5");
  DS->SetFiltered(true);
  EXPECT_EQ(L->Count(), 3);
  EXPECT_TRUE(L->Refresh());
  EXPECT_EQ(SelectedIDs(G, DS), (std::vector<int>{3, 7}));
  EXPECT_FALSE(L->Refresh());
  DS->SetFiltered(false);

  // Delete removes the selected records, nothing else.
  const int Before = DS->RecordCount();
  L->Delete();
  EXPECT_EQ(L->Count(), 0);
  EXPECT_EQ(DS->RecordCount(), Before - 2);
  for (int ID : {3, 7}) EXPECT_FALSE(DS->Locate("ID", ID, {})) << ID;
  for (int ID : {2, 4, 5, 6, 8}) EXPECT_TRUE(DS->Locate("ID", ID, {})) << ID;

  // Ctrl+Delete deletes the selection (asking first with dgConfirmDelete).
  for (int ID : {10, 11}) {
    DS->Locate("ID", ID, {});
    L->SetCurrentRowSelected(true);
  }
  G->SetOptions(G->Options() + dgConfirmDelete);
  DialogRunner().BeginScript();
  DialogRunner().Answer(mrOk);
  Word Key = VK_DELETE;
  G->KeyDown(Key, TShiftState{ssCtrl});
  ASSERT_EQ(DialogRunner().Log().size(), 1u);
  EXPECT_TRUE(DialogRunner().Log()[0].contains("Delete all selected records?"));
  DialogRunner().EndScript();
  EXPECT_EQ(DS->RecordCount(), Before - 4);
  EXPECT_FALSE(DS->Locate("ID", 10, {}));

  // A closed dataset empties the selection and has no current row.
  DS->Locate("ID", 12, {});
  L->SetCurrentRowSelected(true);
  DS->Close();
  EXPECT_EQ(L->Count(), 0);
  EXPECT_FALSE(L->CurrentRowSelected());
  EXPECT_THROW(L->CurrentRow(), EInvalidGridOperation);
}

TEST_F(MultiSelectFixture, SelectedRowsAreDrawnHighlighted) {
  for (int ID : {2, 4}) {
    DS->Locate("ID", ID, {});
    G->SelectedRows()->SetCurrentRowSelected(true);
  }
  DS->Locate("ID", 6, {});
  const QImage Img = ClientImage(G);
  auto Back = [&](int ID) {
    const TRect R = G->CellRect(3, ID);
    return QColor(Img.pixel(R.Right - 2, R.Top + 2)).rgb();
  };
  const QRgb Highlight = ColorToQColor(clHighlight).rgb(), Window = ColorToQColor(clWindow).rgb();
  EXPECT_EQ(Back(2), Highlight);
  EXPECT_EQ(Back(4), Highlight);
  EXPECT_EQ(Back(3), Window);
  EXPECT_EQ(Back(6), Window);  // current, not selected, grid without focus
  // The indicator marks the selected records.
  auto Marked = [&](int ID) {
    const TRect R = G->CellRect(0, ID);
    int Dark = 0;
    for (int X = R.Left; X < R.Right; ++X)
      for (int Y = R.Top; Y < R.Bottom; ++Y)
        if (QColor(Img.pixel(X, Y)).lightness() < 60) ++Dark;
    return Dark > 0;
  };
  EXPECT_TRUE(Marked(2));
  EXPECT_FALSE(Marked(3));
}

TEST_F(DBGridFixture, WheelMovesTheRecordWithTheRow) {
  F->Show();
  DS->SetRecNo(10);
  struct Case { int Delta, Want; };
  for (Case C : {Case{-120, 11}, Case{-360, 14}, Case{120, 13}}) {
    G->DoMouseWheel(TShiftState{}, C.Delta, TPoint());
    EXPECT_EQ(DS->RecNo(), C.Want) << C.Delta;
    // The grid's row is the record's row in the window.
    EXPECT_EQ(G->Row(), G->DataLink()->ActiveRecord() + G->TitleOffset()) << C.Delta;
  }
}

TEST_F(DBGridFixture, TheVerticalBarFollowsTheDataWhateverScrollBarsSays) {
  struct Case { TScrollStyle Style; bool Horz; };
  for (Case C : {Case{ssBoth, true}, Case{ssHorizontal, true}, Case{ssVertical, false}, Case{ssNone, false}}) {
    G->SetScrollBars(C.Style);
    G->Columns()->Items(1)->SetWidth(800);  // wider than the client
    EXPECT_TRUE(G->ScrollBarVisible(false)) << int(C.Style);
    EXPECT_EQ(G->ScrollBarVisible(true), C.Horz) << int(C.Style);
  }
  // A plain grid keeps to ScrollBars.
  auto* SG = new TStringGrid(F);
  SG->SetParent(F);
  SG->SetBounds(0, 0, 200, 100);
  SG->SetRowCount(100);
  SG->SetScrollBars(ssHorizontal);
  EXPECT_FALSE(SG->ScrollBarVisible(false));
  SG->SetScrollBars(ssBoth);
  EXPECT_TRUE(SG->ScrollBarVisible(false));
}

// A data grid that lays out rows of its own inside the grid's layout pass.
class TOwnLayoutGrid : public TDBGrid {
public:
  using TDBGrid::TDBGrid;
  std::vector<int> Locks;
  void LayoutChanged() override {
    TDBGrid::LayoutChanged();
    Locks.push_back(LayoutLock());
    if (LayoutLock() == 0 || !DataLink()->Active()) return;
    SetDefaultRowHeight(30);
    SetRowHeights(0, 44);
  }
};

TEST_F(DBGridFixture, ADescendantLaysOutInTheNestedLayoutCall) {
  auto* OG = new TOwnLayoutGrid(F);
  OG->SetParent(F);
  OG->SetBounds(0, 0, 500, 300);
  OG->Locks.clear();
  OG->SetDataSource(Src);
  // The grid's own pass calls LayoutChanged again while its lock is held ...
  EXPECT_NE(std::find_if(OG->Locks.begin(), OG->Locks.end(), [](int L) { return L > 0; }), OG->Locks.end());
  // ... and what the descendant set there stays.
  EXPECT_EQ(OG->RowHeights(0), 44);
  EXPECT_EQ(OG->DefaultRowHeight(), 30);
  EXPECT_EQ(OG->RowHeights(1), 30);
  // The window holds as many rows of 30 as fit below the title.
  EXPECT_EQ(OG->DataLink()->BufferCount(), (OG->ClientHeight() - 45 + 1) / 31);
}

TEST_F(DBGridFixture, MovingAwayAndBackWithControlsOffScrollsTheRows) {
  // Scrolling the shown rows without moving the record: down past the window's
  // end and back, with controls off.
  DS->SetRecNo(5);
  const int Buf = G->DataLink()->BufferCount();
  ASSERT_EQ(G->DataLink()->ActiveRecord(), 4);
  struct Case { int ScrollBy, WantActive; };
  for (Case C : {Case{3, 1}, Case{-2, 3}}) {
    const int Active = G->DataLink()->ActiveRecord();
    const int Off = C.ScrollBy >= 0 ? Active - Buf + 1 : Active;
    G->BeginUpdate();
    DS->DisableControls();
    const int R = DS->MoveBy(C.ScrollBy - Off);
    DS->MoveBy(-R);
    DS->EnableControls();
    G->EndUpdate();
    EXPECT_EQ(DS->RecNo(), 5) << C.ScrollBy;
    EXPECT_EQ(G->DataLink()->ActiveRecord(), C.WantActive) << C.ScrollBy;
    EXPECT_EQ(G->Row(), C.WantActive + G->TitleOffset()) << C.ScrollBy;
  }
}

TEST_F(MultiSelectFixture, AShiftClickFromFarAwayKeepsTheClickedRowInPlace) {
  ClickRecord(3, Qt::NoModifier);
  DS->SetRecNo(30);  // record 3 is off the screen now
  const int Row = 5;
  const int ID = DS->RecNo() - G->DataLink()->ActiveRecord() + (Row - G->TitleOffset());
  const TRect R = G->CellRect(2, Row);
  QTest::mouseClick(G->Widget(), Qt::LeftButton, Qt::ShiftModifier, At(G, R.Left + 5, R.Top + 5));
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), ID);
  EXPECT_EQ(G->Row(), Row);
  EXPECT_EQ(G->SelectedRows()->Count(), ID - 3 + 1);
}

TEST_F(DBGridFixture, TabMovesToTheNextCellAndRowEvenWithoutDgTabs) {
  // A descendant turning Return into Tab relies on the grid's Tab handling.
  G->SetOptions(G->Options() - dgTabs);
  EXPECT_FALSE(G->WantTabs());
  DS->SetRecNo(3);
  G->SetSelectedIndex(1);
  struct Case { TShiftState Shift; int WantIndex, WantRecNo; };
  const Case Cases[] = {{{}, 2, 3}, {{}, 0, 4}, {{ssShift}, 2, 3}, {{ssShift}, 1, 3}};
  for (const Case& C : Cases) {
    Word Key = VK_TAB;
    G->KeyDown(Key, C.Shift);
    EXPECT_EQ(Key, 0);
    EXPECT_EQ(G->SelectedIndex(), C.WantIndex);
    EXPECT_EQ(DS->RecNo(), C.WantRecNo);
  }
}

}  // namespace

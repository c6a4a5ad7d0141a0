// The title popup opened by a right click: the column's summaries through the
// macros of its items, the corner's menu, and the clicks.
#include "GridFixture.h"

#include "Clipbrd.h"
#include "Menus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QWidget>

namespace {

class GridPopup : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    // The new row has only a name, so Amount is empty on it and there are five rows in all.
    Con->Execute(QStringLiteral("INSERT INTO Texts(Name) VALUES ('R&D')"));
    Open();
    // Fixed widths of 60 keep each click point inside the cell it is aimed at.
    for (int I = 0; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetWidth(60);
    Form->Show();
    RowMenu = new TPopupMenu(Form);
    Grid->SetPopupMenu(RowMenu);
  }
  void TearDown() override {
    // Both menus are closed so that no open popup outlives the test.
    Grid->TitlePopupMenu()->CloseMenu();
    RowMenu->CloseMenu();
    GridTest::TearDown();
  }
  // A right click on the cell (Col, Row) of the grid.
  void RightClick(int Col, int Row) {
    const TRect R = Grid->CellRect(Col, Row);
    const int E = Grid->EdgeWidth();
    // The click point lies 3 pixels inside the cell's corner, past the edge. The event is sent
    // straight to the grid with the matching global position.
    const QPoint P(R.Left + 3 + E, R.Top + 3 + E);
    QContextMenuEvent Ev(QContextMenuEvent::Mouse, P, Grid->Widget()->mapToGlobal(P));
    QApplication::sendEvent(Grid->Widget(), &Ev);
  }
  TMenuItem* Item(int I) const { return Grid->TitlePopupMenu()->Items()->Items(I); }
  TPopupMenu* RowMenu = nullptr;
};

}  // namespace

TEST_F(GridPopup, TheTitlesMenuShowsTheColumnsSummaries) {
  const int Amount = 4;  // TextID, Name, Form Name, Amount
  ASSERT_EQ(Grid->Columns()->Items(Amount - 1)->FieldName(), QStringLiteral("Amount"));
  int Shown = 0;
  Grid->TitlePopupMenu()->OnPopup = [&](TObject*) { ++Shown; };
  RightClick(Amount, 0);
  TPopupMenu* M = Grid->TitlePopupMenu();
  EXPECT_EQ(Shown, 1);
  ASSERT_NE(M->PopupWidget(), nullptr);
  EXPECT_EQ(RowMenu->PopupWidget(), nullptr);
  struct Expected {
    const char *Caption, *Hint;
    int Tag;
  };
  // The four amounts sum to 10.5, and 10.5 / 4 is 2.625. The title item has tag 9 and the value
  // items tag 2.
  const Expected Items[] = {{"Amount:", "Amount", 9},
                            {"-", "", 0},
                            {"Sum = 10.5", "10.5", 2},
                            {"Min = 1.5", "1.5", 2},
                            {"Max = 4", "4", 2},
                            {"Avg = 2.625", "2.625", 2},
                            {"-", "", 0},
                            {"Count of values = 4", "4", 2},
                            {"Count of empty = 1", "1", 2},
                            {"Count of all = 5", "5", 2}};
  // Without SetTitlePopupDistinctValues the default list has no distinct values item.
  ASSERT_EQ(M->Items()->Count(), int(std::size(Items))) << "no distinct values unless asked for";
  for (int I = 0; I < int(std::size(Items)); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Item(I)->Caption(), QString::fromLatin1(Items[I].Caption));
    EXPECT_EQ(Item(I)->Hint(), QString::fromLatin1(Items[I].Hint));
    EXPECT_EQ(Item(I)->Tag(), Items[I].Tag);
  }
  // A click copies the hint: the title item its field name, a value item its value.
  Item(0)->Click();
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("Amount"));
  Item(3)->Click();
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("1.5"));
  // The application's click handler takes over.
  TObject* Clicked = nullptr;
  Grid->OnTitlePopupItemClick = [&](TObject* S) { Clicked = S; };
  Item(2)->Click();
  EXPECT_EQ(Clicked, Item(2));
  // With a handler set, the click goes to it and the clipboard keeps the earlier 1.5.
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("1.5"));
}

TEST_F(GridPopup, DistinctValuesAsSubItemsShownAsTheyAre) {
  Grid->OptionsEx2()->FixedCell()->SetTitlePopupDistinctValues(true);
  Grid->TitlePopupItems()->SetText(QStringLiteral("Values: %DistinctValues\n&Sum %sum"));
  RightClick(2, 0);  // Name
  // The menu shows the title, a separator and the two lines of the list.
  ASSERT_EQ(Grid->TitlePopupMenu()->Items()->Count(), 4);
  EXPECT_EQ(Item(2)->Caption(), QStringLiteral("Values: 5"));
  EXPECT_EQ(Item(2)->Tag(), 1);
  ASSERT_EQ(Item(2)->Count(), 5);
  // The '&' is doubled so the menu shows it as a plain character rather than an accelerator. The
  // count of the value follows in brackets.
  TMenuItem* RD = Item(2)->Find(QStringLiteral("R&&D (1)"));
  ASSERT_NE(RD, nullptr);
  EXPECT_EQ(RD->Caption(), QStringLiteral("R&&D (1)")) << "shown as it is";
  EXPECT_EQ(RD->Tag(), 2);
  // %sum gives nothing for a text field, and the '&' of the list is doubled as well.
  EXPECT_EQ(Item(3)->Caption(), QStringLiteral("&&Sum ")) << "a text field has no sum";
}

TEST_F(GridPopup, NoMenuForAnEmptyListTheCornersMenuAndDataRows) {
  int Titles = 0;
  Grid->OnGeneralEvent = [&](TObject*, vdbgrid::TGeneralEventType Kind, vdbgrid::TGeneralEventRec& E, bool&) {
    if (Kind == vdbgrid::geContextTitlePopup) {
      ++Titles;
      EXPECT_EQ(E.ParamObject, Grid->TitlePopupMenu());
    }
  };
  Grid->OptionsEx2()->FixedCell()->SetTitlePopup(false);
  // With the title popup off and only blanks in the list, a right click on a title opens neither
  // menu and raises no geContextTitlePopup.
  Grid->TitlePopupItems()->SetText(QStringLiteral("  \n "));
  RightClick(2, 0);
  EXPECT_EQ(Grid->TitlePopupMenu()->PopupWidget(), nullptr);
  EXPECT_EQ(RowMenu->PopupWidget(), nullptr) << "handled: no menu at all";
  EXPECT_EQ(Titles, 0);
  // The corner opens its own menu.
  auto* Corner = new TPopupMenu(Form);
  Grid->SetTitleExPopupMenu(Corner);
  // Cell (0, 0) is the corner, which uses the menu set by SetTitleExPopupMenu.
  RightClick(0, 0);
  EXPECT_NE(Corner->PopupWidget(), nullptr);
  Corner->CloseMenu();
  // Data rows get the grid's menu.
  RightClick(2, 1);
  EXPECT_NE(RowMenu->PopupWidget(), nullptr);
  // A handler may stop the title's menu.
  Grid->OptionsEx2()->FixedCell()->SetTitlePopup(true);
  // Clear() leaves the list empty, yet the menu still gets items, as the count check shows.
  Grid->TitlePopupItems()->Clear();
  Grid->OnGeneralEvent = [&](TObject*, vdbgrid::TGeneralEventType Kind, vdbgrid::TGeneralEventRec&, bool& Continue) {
    // Setting Continue to false keeps the menu from opening even though its items were built.
    if (Kind == vdbgrid::geContextTitlePopup) Continue = false;
  };
  RightClick(2, 0);
  EXPECT_GT(Grid->TitlePopupMenu()->Items()->Count(), 0);
  EXPECT_EQ(Grid->TitlePopupMenu()->PopupWidget(), nullptr);
}

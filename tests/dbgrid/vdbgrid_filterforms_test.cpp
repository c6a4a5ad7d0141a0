// The column filter drop-down and the condition dialog on the dictionary
// table, modal windows answered by the dialog runner.
#include "GridFixture.h"

#include "VelmCompGlobalCfg.h"
#include "vDBGridFilterForms.h"
#include "vDBGridOptions.h"

#include "../CheckListClick.h"

#include <QApplication>

namespace vdbgrid_filterforms_test {
using namespace vdbgridfilter;

namespace {

// Shows the form and replaces ShowModalHook so no modal window blocks. Each modal caption is
// appended to Shown, and the result comes from Answer, or mrOk when no Answer is set.
class FilterForms : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    FormatSettings.DecimalSeparator = u',';
    Open();
    Form->Show();
    ShowModalHook = [this](TCustomForm* F) {
      Shown.push_back(F->Caption());
      return Answer ? Answer(F) : mrOk;
    };
  }
  void TearDown() override {
    ShowModalHook = nullptr;
    // Restores the item limit that BooleanColumnsAndTooManyValues lowers.
    VelmCompConfig().vDBGridCfg.FilterConditionMaxItems = SavedMax;
    GridTest::TearDown();
  }
  TColumn* ColumnOf(const char* Field) {
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QString::fromLatin1(Field)) return Grid->Columns()->Items(I);
    return nullptr;
  }
  // Converts the column's data index to the grid's raw column index, the form ShowFunnelFilter
  // takes and FilterDropDownCol reports.
  int RawColOf(const char* Field) { return Grid->DataToRawColumn(ColumnOf(Field)->Index()); }
  TvDBGridFilterForm* DropDown(const char* Field) {
    Grid->ShowFunnelFilter(RawColOf(Field));
    // Returns null when the grid's drop-down is not a TvDBGridFilterForm.
    return dynamic_cast<TvDBGridFilterForm*>(Grid->FilterDropDown());
  }
  // Encodes each entry as "+" or "-" for its check followed by its text, so one expected list
  // shows both.
  QStringList Items(TvDBGridFilterForm* F) {
    QStringList R;
    for (int I = 0; I < F->CheckBoxList->Items()->Count(); ++I)
      R << (F->CheckBoxList->Checked(I) ? "+" : "-") + F->CheckBoxList->Items()->Strings(I);
    return R;
  }
  std::vector<String> Shown;
  std::function<TModalResult(TCustomForm*)> Answer;
  int SavedMax = VelmCompConfig().vDBGridCfg.FilterConditionMaxItems;
};

}  // namespace

TEST_F(FilterForms, ValuesCheckedAndApplied) {
  TvDBGridFilterForm* F = DropDown("Form Name");
  ASSERT_NE(F, nullptr);
  EXPECT_TRUE(F->Visible());
  EXPECT_EQ(Grid->FilterDropDownCol(), RawColOf("Form Name"));
  EXPECT_EQ(Items(F), (QStringList{"+(select all)", "+About", "+Main", "+Setup"}));
  EXPECT_TRUE(F->tbEnter->Enabled());
  EXPECT_FALSE(F->tbClear->Enabled());
  // Everything checked applies an empty filter.
  F->btOkClick(nullptr);
  EXPECT_FALSE(Q->Filtered());
  EXPECT_FALSE(F->Visible());

  // Unchecking a value unchecks "(select all)"; the rest is applied.
  F = DropDown("Form Name");
  // Entry 2 is "Main" because entry 0 is "(select all)". The click handler is called directly
  // after the check changes, and it clears "(select all)".
  F->CheckBoxList->SetItemIndex(2);
  F->CheckBoxList->SetChecked(2, false);
  F->CheckBoxListClickCheck(nullptr);
  EXPECT_EQ(Items(F), (QStringList{"-(select all)", "+About", "-Main", "+Setup"}));
  F->btOkClick(nullptr);
  EXPECT_TRUE(Q->Filtered());
  // Only the About and Setup rows (ids 2 and 4) remain, and the drop-down column is reset to -1.
  EXPECT_EQ(Ids(Q), (QList<int>{2, 4}));
  EXPECT_EQ(Grid->FilterDropDownCol(), -1);

  // Another column sees the hidden values unchecked, and "Clear" is on.
  F = DropDown("Name");
  // The Name list marks values whose rows the Form Name filter hides as unchecked, and Clear
  // becomes enabled because a filter is active.
  EXPECT_EQ(Items(F), (QStringList{"-(select all)", "-alpha", "+beta", "-gamma", "+O'Brien"}));
  EXPECT_TRUE(F->tbClear->Enabled());
  // "(select all)" checks all again.
  F->CheckBoxList->SetItemIndex(0);
  F->CheckBoxList->SetChecked(0, true);
  F->CheckBoxListClickCheck(nullptr);
  EXPECT_EQ(Items(F), (QStringList{"+(select all)", "+alpha", "+beta", "+gamma", "+O'Brien"}));
  F->tbClearClick(nullptr);
  EXPECT_FALSE(Q->Filtered());
}

TEST_F(FilterForms, BooleanColumnsAndTooManyValues) {
  // The condition button is disabled for the boolean column.
  TvDBGridFilterForm* F = DropDown("Active");
  ASSERT_NE(F, nullptr);
  EXPECT_FALSE(F->tbEnter->Enabled());
  F->btCancelClick(nullptr);
  EXPECT_FALSE(F->Visible());

  // With the limit lowered to 2, checking three values makes Ok show one modal message. No filter
  // is applied and the drop-down stays open.
  VelmCompConfig().vDBGridCfg.FilterConditionMaxItems = 2;
  F = DropDown("Name");
  for (int I = 1; I <= 3; ++I) F->CheckBoxList->SetChecked(I, true);
  F->CheckBoxList->SetChecked(0, false);
  F->CheckBoxList->SetChecked(4, false);
  F->btOkClick(nullptr);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_FALSE(Q->Filtered());
  EXPECT_TRUE(F->Visible());
}

TEST_F(FilterForms, ConditionDialogPagesAndTexts) {
  TvDBGridFilterCondForm* D = nullptr;
  String Filter;
  // Drives the condition dialog. The number page opens first for Amount, and the second value
  // field appears only once the between sign is chosen. Ok builds the between filter from 1 and 5.
  Answer = [&](TCustomForm* Fm) {
    D = dynamic_cast<TvDBGridFilterCondForm*>(Fm);
    if (!D) return mrCancel;
    EXPECT_EQ(D->pc->ActivePage(), D->tsNum);
    EXPECT_FALSE(D->eValNum2->Visible());
    D->lbSignNum_nostore->SetItemIndex(nsBetween);
    D->lbSignNum_nostoreClick(nullptr);
    EXPECT_TRUE(D->eValNum2->Visible());
    D->eValNum1->SetValue(1);
    D->eValNum2->SetValue(5);
    D->btOkClick(nullptr);
    Filter = D->FilterString;
    return mrOk;
  };
  TvDBGridFilterForm* F = DropDown("Amount");
  F->tbEnterClick(nullptr);
  EXPECT_EQ(Filter, QStringLiteral("(Amount>=1) AND (Amount<=5)"));
  EXPECT_EQ(Ids(Q), (QList<int>{1, 2, 3, 4}));
  EXPECT_TRUE(Q->Filtered());

  // The text page: the combo gets the values, Ok waits for a value to begin with.
  Answer = [&](TCustomForm* Fm) {
    D = dynamic_cast<TvDBGridFilterCondForm*>(Fm);
    EXPECT_EQ(D->pc->ActivePage(), D->tsText);
    EXPECT_EQ(D->cbValText1_nostore->Items()->Count(), 4);
    D->lbSignText_nostore->SetItemIndex(tsBegin);
    EXPECT_EQ(D->cbValText1_nostore->Text(), String());
    D->cbValText1_nostoreChange(nullptr);
    EXPECT_FALSE(D->btOk->Enabled());
    D->cbValText1_nostore->SetText(QStringLiteral("O'"));
    D->cbValText1_nostoreChange(nullptr);
    EXPECT_TRUE(D->btOk->Enabled());
    D->btOkClick(nullptr);
    return mrOk;
  };
  F = DropDown("Name");
  F->tbEnterClick(nullptr);
  EXPECT_EQ(Ids(Q), (QList<int>{4}));

  // The date page and the period menu against a fixed today.
  Answer = [&](TCustomForm* Fm) {
    D = dynamic_cast<TvDBGridFilterCondForm*>(Fm);
    EXPECT_EQ(D->pc->ActivePage(), D->tsDate);
    // FixedToday is set before the menu click, so rOther2 gives 1 April to 15 May 2026, as in
    // FilterPeriods. The aYear6 caption is still read against the real date.
    D->FixedToday = EncodeDate(2026, 5, 15);
    D->lbSignDate_nostore->SetItemIndex(dsPeriod);
    D->lbSignDate_nostoreClick(nullptr);
    EXPECT_TRUE(D->btPeriod->Visible());
    TMenuItem* Item = dynamic_cast<TMenuItem*>(D->FindComponent(QStringLiteral("rOther2")));
    EXPECT_NE(Item, nullptr);
    if (Item) Item->Click();
    EXPECT_DOUBLE_EQ(D->eValDate1->Date(), EncodeDate(2026, 4, 1));
    EXPECT_DOUBLE_EQ(D->eValDate2->Date(), EncodeDate(2026, 5, 15));
    TMenuItem* Year = dynamic_cast<TMenuItem*>(D->FindComponent(QStringLiteral("aYear6")));
    Word Y, M, Dd;
    DecodeDate(Date(), Y, M, Dd);
    EXPECT_EQ(Year->Caption(), QString::number(Y));
    // Cancelling leaves the earlier Name filter in place.
    return mrCancel;
  };
  F = DropDown("Created");
  F->tbEnterClick(nullptr);
  EXPECT_TRUE(Q->Filtered());  // cancelled: the filter stays
}

// A value of the list is hidden by a click on its check box, whether its text
// was clicked first or not; "(select all)" loses its check and Ok applies the
// filter of the values still checked.
TEST_F(FilterForms, AClickOnAValuesCheckBoxHidesIt) {
  for (const bool TextFirst : {true, false}) {
    SCOPED_TRACE(TextFirst ? "text, then box" : "box alone");
    // Starts each pass with no filter on the grid.
    ASSERT_TRUE(Grid->SetFilterForField(nullptr, String(), false, true, false));
    TvDBGridFilterForm* F = DropDown("Form Name");
    ASSERT_EQ(Items(F), (QStringList{"+(select all)", "+About", "+Main", "+Setup"}));
    // The trace label tells the two passes apart: a click on the entry's text before the click on
    // its box, or the box alone.
    if (TextFirst) ClickCheckListItem(F->CheckBoxList, 2, false);
    ClickCheckListItem(F->CheckBoxList, 2, true);
    EXPECT_EQ(Items(F), (QStringList{"-(select all)", "+About", "-Main", "+Setup"}));
    F->btOkClick(nullptr);
    EXPECT_TRUE(Q->Filtered());
    EXPECT_EQ(Ids(Q), (QList<int>{2, 4}));
  }
}

}  // namespace vdbgrid_filterforms_test

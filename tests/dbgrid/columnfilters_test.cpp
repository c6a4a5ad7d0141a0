// Column filters of the grid: the join of the columns' conditions, the fields
// marked filtered, hostile values and field names, the fallback of ADO datasets,
// a condition the dataset rejects, case sensitivity, the change event and the
// value drop-down's place.
#include "GridFixture.h"

#include "ADODB.h"
#include "Dialogs.h"
#include "MemDataSet.h"
#include "vDBGridFilter.h"
#include "vDBGridFilterForms.h"
#include "vDBGridOptions.h"
#include "vdbtool.h"
#include "vdlg.h"
#include "vHTMLLabel.h"
#include "../DateTimeSamples.h"
#include "../UserLocale.h"

namespace columnfilters_test {
using namespace vdbgridfilter;

namespace {

// Fixture for the grid's column filters: each test gets a fresh object, so Changes starts at zero
// and counts only that test's OnFilterChanged events.
class ColumnFilters : public GridTest {
protected:
  // The base setup runs first so that Grid and Q exist before Open and the handler are attached.
  // The handler adds one to Changes for each filter change the grid reports.
  void SetUp() override {
    GridTest::SetUp();
    Open();
    Grid->OnFilterChanged = [this](TObject*) { ++Changes; };
  }
  TField* Fld(const char* Name) { return Q->FieldByName(QString::fromUtf8(Name)); }
  // Builds the condition text for an "equals" on the Text page of the condition input, as the
  // dialog would. BuildCondFilter receives the field, the '%' character and the LIKE operator, so
  // a test can check how the value is quoted without writing the condition by hand.
  String Cond(const char* Field, const char* Text) {
    TCondInput In;
    In.Page = TCondPage::Text;
    In.Sign = tsEqual;
    In.Text = QString::fromUtf8(Text);
    return BuildCondFilter(Fld(Field), In, u'%', QStringLiteral("LIKE"));
  }
  // Flattens the grid's stored column filters into "FieldName=FilterString", in the list's order,
  // so a whole list compares with one QStringList. A column whose condition was dropped still
  // shows, as "Name=".
  QStringList Entries() const {
    QStringList R;
    for (const TColumnStoredProp& P : Grid->ColumnFilters()) R << P.FieldName + u'=' + P.FilterString;
    return R;
  }
  int Changes = 0;
};

}  // namespace

// The first of the three flags asks for multi-field filtering: with true, each condition is
// wrapped in parentheses and joined to the others with AND; with false, it replaces them.
TEST_F(ColumnFilters, ColumnsJoinOrReplaceEachOther) {
  TOptionsFilters* Opt = Grid->OptionsEx2()->Filters();
  // A text-bar value is set for Name first, so the test can later see it removed when another
  // column's condition replaces Name's.
  Opt->EditValues()->SetValues(QStringLiteral("Name"), QStringLiteral("alp"));
  ASSERT_TRUE(Grid->SetFilterForField(Fld("Name"), QStringLiteral("Name LIKE 'a%'"), true, true, true));
  ASSERT_TRUE(Grid->SetFilterForField(Fld("Form Name"), QStringLiteral("[Form Name] = 'Main'"), true, true, true));
  EXPECT_EQ(Q->Filter(), QStringLiteral("(Name LIKE 'a%') AND ([Form Name] = 'Main')"));
  // In the fixture's data, only record 1 meets both conditions.
  EXPECT_EQ(Ids(Q), (QList<int>{1}));
  EXPECT_EQ(Grid->FilteredFieldNames(), QStringLiteral("Name;Form Name;"));
  // Field names match whole and without regard to letter case: "form name" counts as filtered, but
  // the prefix "Form" does not.
  EXPECT_TRUE(Grid->IsFieldFiltered(QStringLiteral("form name")));
  EXPECT_FALSE(Grid->IsFieldFiltered(QStringLiteral("Form")));

  // Without multi-field filtering the new condition replaces the others, and
  // their text-bar values go.
  ASSERT_TRUE(Grid->SetFilterForField(Fld("Amount"), QStringLiteral("Amount > 2"), false, true, true));
  EXPECT_EQ(Q->Filter(), QStringLiteral("(Amount > 2)"));
  EXPECT_EQ(Ids(Q), (QList<int>{3, 4}));
  EXPECT_EQ(Opt->EditValues()->IndexOfName(QStringLiteral("Name")), -1);
  // Replaced columns keep their entries, in the order they were added, with an empty condition;
  // only Amount still holds one.
  EXPECT_EQ(Entries(), (QStringList{"Name=", "Form Name=", "Amount=Amount > 2"}));

  // Clearing the only condition switches filtering off rather than applying "".
  ASSERT_TRUE(Grid->SetFilterForField(Fld("Amount"), QStringLiteral("  "), true, true, true));
  EXPECT_FALSE(Q->Filtered());
  EXPECT_EQ(Ids(Q).size(), 4);
  // One change event for each successful call so far: Name, Form Name, Amount and the clearing of
  // Amount.
  EXPECT_EQ(Changes, 4);

  // A reset empties the list.
  Grid->SetFilterForField(Fld("Name"), QStringLiteral("Name = 'beta'"), true, true, true);
  // Name's new condition reuses its existing entry, so the list still holds Name, Form Name and
  // Amount.
  EXPECT_TRUE(Grid->ColumnFilters().size() == 3);
  // A null field with empty text and no multi-field filtering clears every entry and switches the
  // dataset's filtering off.
  ASSERT_TRUE(Grid->SetFilterForField(nullptr, String(), false, true, true));
  EXPECT_TRUE(Grid->ColumnFilters().empty());
  EXPECT_FALSE(Q->Filtered());
}

// A condition already enclosed by one outer pair of parentheses is kept as is. Any other condition
// is wrapped once. In "(Amount > 1) OR (Amount < 0)" the first and last characters are
// parentheses, but they belong to different groups, so the whole text is wrapped again.
TEST_F(ColumnFilters, BracketingOfConditions) {
  const struct {
    const char* Cond;
    const char* Joined;
  } Cases[] = {
      {"(Amount > 1)", "(Amount > 1)"},
      {"(Amount > 1) OR (Amount < 0)", "((Amount > 1) OR (Amount < 0))"},
      {"Amount > 1 OR Amount < 0", "(Amount > 1 OR Amount < 0)"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Cond);
    // With multi-field filtering off, each case replaces the previous condition, so the joined
    // string holds only this case's condition.
    Grid->SetFilterForField(Fld("Amount"), QString::fromUtf8(C.Cond), false, false, false);
    EXPECT_EQ(Grid->GetColumnFilterString(), QString::fromUtf8(C.Joined));
  }
}

// Filters put straight on the dataset, as a filter dialog does, mark only the field names found
// outside quoted literals. For example, "Name = 'Form Name'" marks Name alone, and the doubled
// quote in 'O''Brien' does not end the literal early.
TEST_F(ColumnFilters, DialogFiltersMarkTheFieldsTheyNameOutsideLiterals) {
  const struct {
    const char* Filter;
    const char* Marked;
  } Cases[] = {
      {"Name = 'Form Name'", "Name;"},
      {"[Form Name]='x' OR Amount>1", "Name;Form Name;Amount;"},  // a blank bounds a word, too
      {"(Note LIKE '%Name%')", "Note;"},
      {"Name = 'O''Brien' AND Active", "Name;Active;"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Filter);
    // The dataset is filtered directly, not through the grid, so FilterChangedNotification is
    // needed to make the grid read the filter text again and mark the fields.
    ASSERT_TRUE(ApplyDataSetFilter(Q, QString::fromUtf8(C.Filter), false));
    Grid->FilterChangedNotification();
    EXPECT_EQ(Grid->FilteredFieldNames(), QString::fromUtf8(C.Marked));
  }
  // Once filtering is off, the next notification must clear every mark, whatever the filter text
  // still holds.
  Q->SetFiltered(false);
  Grid->FilterChangedNotification();
  EXPECT_TRUE(Grid->FilteredFieldNames().isEmpty());
}

// A name stays bare only when it starts with a letter and holds only letters, digits and dots.
// Names starting with a digit or dot, names with a blank, dash, quote or underscore, and True or
// False in any letter case get brackets. A ']' inside a name is doubled, as in "br]k" becoming
// "[br]]k]".
TEST(ColumnFilterNames, NamesTheFilterLanguageCannotReadBareAreBracketed) {
  const struct {
    const char *Name, *Quoted;
  } Cases[] = {
      {"Plain", "Plain"},     {"a.b", "a.b"},         {"Two words", "[Two words]"}, {"x-y", "[x-y]"},
      {"br]k", "[br]]k]"},    {"O'k", "[O'k]"},       {"True", "[True]"},           {"false", "[false]"},
      {"9lives", "[9lives]"}, {".dot", "[.dot]"},     {"a_b", "[a_b]"},
  };
  // Each expected text is compared in full, so a stray blank or a missing doubled bracket fails
  // the case.
  for (const auto& C : Cases) EXPECT_EQ(QuoteFieldName(QString::fromUtf8(C.Name)), QString::fromUtf8(C.Quoted));
}

// Values that hold the filter language's own characters and field names it
// cannot read bare, each finding exactly its rows, on a memory dataset.
TEST(ColumnFilterValues, HostileValuesAndNamesFindTheirRows) {
  // Seven text fields carry the awkward names, and each appended row puts the same value into all
  // of them. An equality on any field should therefore find exactly one row, the one that holds
  // that value.
  TForm Form(nullptr);
  TMemDataSet DS(&Form);
  const char* Names[] = {"Plain", "Two words", "x-y", "br]k", "O'k", "True", "9lives"};
  for (const char* N : Names) DS.FieldDefs()->Add(QString::fromUtf8(N), ftString, 20);
  DS.CreateDataSet();
  // The values hold a quote, brackets, a percent sign, the word OR, a quote-balanced OR clause and
  // an asterisk, all characters that mean something in a filter.
  const char* Values[] = {"O'Brien", "[x]", "50%", "a OR b", "plain", "a' OR 'a'='a", "*"};
  for (const char* V : Values) {
    DS.Append();
    for (int I = 0; I < DS.FieldCount(); ++I) DS.Fields()->Fields(I)->SetAsString(QString::fromUtf8(V));
    DS.Post();
  }
  TDataSource Src(&Form);
  Src.SetDataSet(&DS);
  TvDBGrid Grid(&Form);
  Grid.SetParent(&Form);
  Grid.SetDataSource(&Src);
  // Every pair of field and value is tried: 7 × 7 = 49 conditions. Because the first flag is
  // false, each condition replaces the one before.
  for (int F = 0; F < DS.FieldCount(); ++F)
    for (int V = 0; V < int(std::size(Values)); ++V) {
      TField* Field = DS.Fields()->Fields(F);
      TCondInput In;
      In.Page = TCondPage::Text;
      In.Sign = tsEqual;
      In.Text = QString::fromUtf8(Values[V]);
      const String Cond = BuildCondFilter(Field, In, u'%', QStringLiteral("LIKE"));
      SCOPED_TRACE(Cond.toStdString());
      ASSERT_TRUE(Grid.SetFilterForField(Field, Cond, false, true, false));
      QStringList Found;
      // Walking the filtered dataset from First to Eof collects the field's text from every record
      // the condition kept.
      for (DS.First(); !DS.Eof(); DS.Next()) Found << Field->AsString();
      EXPECT_EQ(Found, QStringList{QString::fromUtf8(Values[V])});
    }
}

// Values of a column's drop-down, checked alone or together, keep exactly the
// records holding them (letter case aside, as the filter compares) on a memory
// dataset: applied by the grid, and put on the dataset under its own options
// (as a handler of OnSetColumnFilter or the layout store reading the grid back
// does), under which "=" takes a text ending in "*" for a prefix.
TEST(ColumnFilterValues, CheckedValuesKeepExactlyTheirRecords) {
  TForm Form(nullptr);
  TMemDataSet DS(&Form);
  DS.FieldDefs()->Add(QStringLiteral("Id"), ftInteger);
  DS.FieldDefs()->Add(QStringLiteral("Name"), ftWideString, 20);
  DS.CreateDataSet();
  // The values test the rule that "=" with a text ending in "*" means a prefix. "a*" and "A*" must
  // each keep records 1 and 2, since case is ignored, but not "a**" or "ab". "a* " ends in a blank
  // and so must match only itself.
  const char* Values[] = {"a*", "A*", "a", "ab", "a**", "*", "50%", "500", "O'Brien", "a* "};
  for (int I = 0; I < int(std::size(Values)); ++I) DS.AppendRecord({I + 1, QString::fromUtf8(Values[I])});
  TField* Name = DS.FieldByName(QStringLiteral("Name"));
  TDataSource Src(&Form);
  Src.SetDataSet(&DS);
  TvDBGrid Grid(&Form);
  Grid.SetParent(&Form);
  Grid.SetDataSource(&Src);
  // Scan fills the drop-down's value list from the dataset. IndexOfValue then turns each checked
  // text into the position that BuildCheckedFilter expects.
  TFilterValueList List;
  List.Scan(&DS, Name, Name);
  const struct {
    std::vector<const char*> Checked;
    QList<int> Ids;
  } Cases[] = {
      {{"a*"}, {1, 2}},    {{"A*"}, {1, 2}},       {{"a"}, {3}},           {{"ab"}, {4}},
      {{"a**"}, {5}},      {{"*"}, {6}},           {{"50%"}, {7}},         {{"O'Brien"}, {9}},
      {{"a* "}, {10}},     {{"a*", "ab"}, {1, 2, 4}}, {{"*", "500", "a"}, {3, 6, 8}},
  };
  // Reads the Id of every record the current filter keeps, in dataset order.
  auto Ids = [&] {
    QList<int> R;
    for (DS.First(); !DS.Eof(); DS.Next()) R << DS.FieldByName(QStringLiteral("Id"))->AsInteger();
    return R;
  };
  for (const auto& C : Cases) {
    std::vector<int> Checked;
    for (const char* V : C.Checked) Checked.push_back(List.IndexOfValue(QString::fromUtf8(V)));
    const String Cond = BuildCheckedFilter(Name, List, Checked);
    SCOPED_TRACE(Cond.toStdString());
    // The same condition is checked twice: once applied by the grid, and once, after the grid's
    // filter is cleared, put on the dataset under default TFilterOptions. Both runs must keep the
    // same records, so the condition has to hold up without any help from the grid.
    ASSERT_TRUE(Grid.SetFilterForField(Name, Cond, false, true, false));
    EXPECT_EQ(Ids(), C.Ids);
    ASSERT_TRUE(Grid.SetFilterForField(nullptr, String(), false, true, false));
    ASSERT_TRUE(ApplyDataSetFilter(&DS, Cond, TFilterOptions(), false));
    EXPECT_EQ(Ids(), C.Ids);
  }
}

// On the SQL table, values go in as literals. A quote-balanced OR clause, a bracketed "[Main]" and
// a bare "%" each find no records, while "O'Brien" finds record 4.
TEST_F(ColumnFilters, HostileValuesOnTheSqlTable) {
  const struct {
    const char* Field;
    const char* Value;
    QList<int> Ids;
  } Cases[] = {
      {"Name", "O'Brien", {4}},
      {"Name", "x' OR 'a'='a", {}},
      {"Form Name", "Main", {1, 3}},
      {"Form Name", "[Main]", {}},
      {"Name", "%", {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Value);
    ASSERT_TRUE(Grid->SetFilterForField(Fld(C.Field), Cond(C.Field, C.Value), false, true, false));
    EXPECT_EQ(Ids(Q), C.Ids);
  }
}

// A condition the dataset rejects makes SetFilterForField return false and leaves the last good
// filter in place. It is not stored in its column either.
TEST_F(ColumnFilters, RejectedConditionDoesNotStayInItsColumn) {
  ASSERT_TRUE(Grid->SetFilterForField(Fld("Name"), QStringLiteral("Name LIKE '%a%'"), true, true, false));
  EXPECT_FALSE(Grid->SetFilterForField(Fld("Amount"), QStringLiteral("Amount >>> 2"), true, true, false));
  EXPECT_EQ(Q->Filter(), QStringLiteral("(Name LIKE '%a%')"));
  EXPECT_EQ(Grid->FilteredFieldNames(), QStringLiteral("Name;"));
  // The next condition joins with the good one only.
  ASSERT_TRUE(Grid->SetFilterForField(Fld("Form Name"), QStringLiteral("[Form Name] = 'Main'"), true, true, false));
  EXPECT_EQ(Q->Filter(), QStringLiteral("(Name LIKE '%a%') AND ([Form Name] = 'Main')"));
  EXPECT_EQ(Ids(Q), (QList<int>{1, 3}));
  // A rejected condition replacing a good one gives that one back.
  EXPECT_FALSE(Grid->SetFilterForField(Fld("Name"), QStringLiteral("Name ="), true, true, false));
  EXPECT_EQ(Entries(), (QStringList{"Name=Name LIKE '%a%'", "Form Name=[Form Name] = 'Main'"}));
}

// The stored condition names a field that does not exist, so the joined filter fails on the ADO
// dataset. After one warning, the grid applies the new column's condition alone, unchecks the
// drop-down's AND box and empties Name's entry.
TEST_F(ColumnFilters, AdoDatasetFallsBackToTheNewColumnAlone) {
  auto* Ado = new TADOQuery(Form);
  Ado->SetConnection(Con);
  Ado->SQL()->SetText(QStringLiteral("SELECT * FROM Texts ORDER BY TextID"));
  Src->SetDataSet(Ado);
  Ado->Open();
  Form->Show();
  Grid->OptionsEx2()->Filters()->SetMultiFieldFilter(true);
  // A stored condition that no longer reads (its field was renamed).
  ASSERT_TRUE(Grid->DefineColumnFilter(QStringLiteral("Name"), QStringLiteral("Nome = 'x'"), QStringLiteral("x"), false));
  // The drop-down is opened so that its AND check box can be checked; the test expects the
  // fallback to uncheck it.
  Grid->ShowFunnelFilter(Grid->DataToRawColumn(3));
  auto* Drop = dynamic_cast<TvDBGridFilterForm*>(Grid->FilterDropDown());
  ASSERT_NE(Drop, nullptr);
  Drop->chAnd->SetChecked(true);
  String Warning;
  // Each dialog is answered with mrOk, after its label captions are gathered into Warning; the
  // test expects EndScript to return 0.
  DialogRunner().BeginScript();
  DialogRunner().Answer([&](TComponent* D) {
    if (auto* W = dynamic_cast<TvDlgForm*>(D))
      for (TvHTMLLabel* L : W->DlgLabels) Warning += L->Caption();
    return int(mrOk);
  });
  EXPECT_TRUE(Grid->SetFilterForField(Ado->FieldByName(QStringLiteral("Form Name")),
                                      QStringLiteral("[Form Name] = 'Main'"), true, true, true));
  EXPECT_EQ(DialogRunner().EndScript(), 0);
  EXPECT_EQ(Warning, QStringLiteral("ADO dataset does not support multi-field filter. Simple field filter is used."));
  EXPECT_FALSE(Drop->chAnd->Checked());
  EXPECT_EQ(Ado->Filter(), QStringLiteral("([Form Name] = 'Main')"));
  EXPECT_EQ(Ids(Ado), (QList<int>{1, 3}));
  EXPECT_EQ(Entries(), (QStringList{"Name=", "Form Name=[Form Name] = 'Main'"}));

  // Without errors shown, the failure stands and nothing is retried.
  Grid->DefineColumnFilter(QStringLiteral("Name"), QStringLiteral("Nome = 'x'"), String(), false);
  EXPECT_FALSE(Grid->SetFilterForField(Ado->FieldByName(QStringLiteral("Amount")), QStringLiteral("Amount > 1"), true,
                                       true, false));
  EXPECT_EQ(Ado->Filter(), QStringLiteral("([Form Name] = 'Main')"));
}

// fcsDoNotChange keeps the dataset's case option as it was. The other two settings force it on or
// off when a filter is applied.
TEST_F(ColumnFilters, CaseSensitivitySetting) {
  const struct {
    TOptionFilterCaseSensitivityType Setting;
    bool Before, After;
  } Cases[] = {
      {fcsDoNotChange, true, true},       {fcsDoNotChange, false, false}, {fcsCaseInsensitive, false, true},
      {fcsCaseSensitive, true, false},
  };
  for (const auto& C : Cases) {
    TFilterOptions O;
    if (C.Before) O.Include(foCaseInsensitive);
    // Filtering is switched off before the options change, so every case starts from an unfiltered
    // dataset.
    Q->SetFiltered(false);
    Q->SetFilterOptions(O);
    Grid->OptionsEx2()->Filters()->SetFilterCaseSensitivity(C.Setting);
    ASSERT_TRUE(Grid->ApplyFilterText(Q, QStringLiteral("Amount > 0"), false));
    EXPECT_EQ(Q->FilterOptions().Contains(foCaseInsensitive), C.After) << int(C.Setting);
  }
  // A sorter that takes the case sensitivity over leaves the options alone.
  struct Sorter : TvDBGridCustomSorter {
    using TvDBGridCustomSorter::TvDBGridCustomSorter;
    // Returning true tells the grid that the sorter dealt with case sensitivity, so the grid
    // leaves FilterOptions empty.
    bool SetFilterCaseSensitivity(TDataSet*, TOptionFilterCaseSensitivityType) override { return true; }
  };
  auto* S = new Sorter(Form);
  Grid->SetSorter(S);
  Q->SetFiltered(false);
  Q->SetFilterOptions(TFilterOptions());
  ASSERT_TRUE(Grid->ApplyFilterText(Q, QStringLiteral("Amount > 0"), false));
  EXPECT_FALSE(Q->FilterOptions().Contains(foCaseInsensitive));
}

// Out-of-range columns give true when the second flag is false and false when it is true. Once
// FieldsFilterButton names Name and the mapping sends Amount to Name, only those two columns may
// be filtered.
TEST_F(ColumnFilters, EligibleColumns) {
  EXPECT_TRUE(Grid->IsFilterColumn(-999, false));
  EXPECT_FALSE(Grid->IsFilterColumn(99, true));
  EXPECT_TRUE(Grid->IsFilterColumn(1, false));
  Grid->FieldsFilterButton()->SetText(QStringLiteral("Name"));
  Grid->FieldsFilterMapping()->SetText(QStringLiteral("Amount=Name"));
  QStringList Can;
  for (int I = 0; I < Grid->Columns()->Count(); ++I)
    if (Grid->IsFilterColumn(I, true)) Can << Grid->Columns()->Items(I)->FieldName();
  EXPECT_EQ(Can, (QStringList{"Name", "Amount"}));
  // Amount's filter goes to Name through the mapping, while an unmapped field such as Note maps to
  // itself.
  EXPECT_EQ(Grid->GetFilterMappedField(Fld("Amount")), Fld("Name"));
  EXPECT_EQ(Grid->GetFilterMappedField(Fld("Note")), Fld("Note"));
  Grid->OptionsEx2()->Filters()->SetFunnelBtn(true);
  EXPECT_TRUE(Grid->CanShowFunnel(1));
  EXPECT_FALSE(Grid->CanShowTextBar(1));
}

TEST_F(ColumnFilters, ValueDropDownNearTheRightEdgeEndsInsideTheGrid) {
  for (int I = 0; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetWidth(50);
  Form->Show();
  Grid->OptionsEx2()->Filters()->SetFunnelBtn(true);
  TColumn* Last = Grid->Columns()->Items(Grid->Columns()->Count() - 1);
  Grid->ShowFunnelFilter(Last);
  auto* Drop = Grid->FilterDropDown();
  ASSERT_NE(Drop, nullptr);
  // The grid's right edge is Left plus Width, in the form's client coordinates, turned into a
  // screen X to compare with the drop-down's position.
  const int GridRight = Form->ClientToScreen(TPoint(Grid->Left() + Grid->Width(), 0)).X;
  // The drop-down opened on the last column is moved left so that it ends 16 pixels short of the
  // grid's right edge, and it keeps only its minimum width.
  EXPECT_EQ(Drop->Left() + Drop->Width(), GridRight - 16);
  EXPECT_EQ(Drop->Width(), Drop->Constraints()->MinWidth());
}

// What the layout store does when it reads a grid back: each stored column
// filter defined without applying, then the stored dataset filter put on.
TEST_F(ColumnFilters, StoredFiltersReadBack) {
  // A field the dataset lacks is refused. The accepted definitions store conditions without
  // applying them, so Q stays unfiltered until its own filter is set.
  EXPECT_FALSE(Grid->DefineColumnFilter(QStringLiteral("Missing"), QStringLiteral("x = 1"), String(), false));
  ASSERT_TRUE(Grid->DefineColumnFilter(QStringLiteral("Name"), QStringLiteral("Name LIKE '%a%'"), QStringLiteral("a"), false));
  ASSERT_TRUE(Grid->DefineColumnFilter(QStringLiteral("Amount"), QStringLiteral("Amount < 3"), String(), false));
  EXPECT_FALSE(Q->Filtered());
  Q->SetFilter(QStringLiteral("(Name LIKE '%a%') AND (Amount < 3)"));
  Q->SetFiltered(true);
  // After the stored dataset filter is set by hand, the notification marks both fields and
  // restores Name's text-bar value "a".
  Grid->FilterChangedNotification();
  EXPECT_EQ(Grid->FilteredFieldNames(), QStringLiteral("Name;Amount;"));
  EXPECT_EQ(Grid->OptionsEx2()->Filters()->EditValues()->Values(QStringLiteral("Name")), QStringLiteral("a"));
  // The next column filter joins the stored ones.
  ASSERT_TRUE(Grid->SetFilterForField(Fld("Active"), QStringLiteral("Active = True"), true, true, false));
  EXPECT_EQ(Ids(Q), (QList<int>{1}));
  Q->SetFilter(QStringLiteral("Amount >= 4"));
  // ReapplyFilter is expected to keep just the records of Q's new filter text, here record 4.
  Grid->ReapplyFilter();
  EXPECT_EQ(Ids(Q), (QList<int>{4}));
}

// The search filter (Ctrl+Right) on a record whose number or date is empty
// keeps the records without one, as filtering by the selected value does.
TEST_F(ColumnFilters, SearchFilterOnAnEmptyValueKeepsTheEmptyRecords) {
  // Adds a fifth record with a date but no amount. The four fixture records have no date, so each
  // case has both filled and empty values.
  Q->Close();
  Con->Execute(QStringLiteral("INSERT INTO Texts(Name, Amount, Created) VALUES ('dated', NULL, '2024-03-05 10:00:00')"));
  Grid->SetOptions(Grid->Options() - dgEditing);  // typing searches
  Grid->SetLookupCondition(lcBrowseFilter);
  Form->Show();
  Q->Open();
  const struct {
    const char* Field;
    QChar Typed;     // found in another record
    int Empty;       // a record without a value
    QList<int> Ids;  // the records without one
  } Cases[] = {{"Created", u'2', 2, {1, 2, 3, 4}}, {"Amount", u'3', 5, {5}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Field);
    Grid->ClearSearch();
    Grid->SetSelectedField(Fld(C.Field));
    QChar Typed = C.Typed;
    Grid->KeyPress(Typed);
    // The typed search must have landed on a record with a value before the cursor moves to the
    // empty one.
    ASSERT_FALSE(Fld(C.Field)->IsNull());
    ASSERT_TRUE(Q->Locate(QStringLiteral("TextID"), C.Empty));
    DialogRunner().BeginScript();  // an error shown would fail here
    Word Key = VK_RIGHT;
    // Ctrl+Right applies the search filter for the current record's value; the Ctrl+Left below
    // removes it again.
    Grid->KeyDown(Key, TShiftState{ssCtrl});
    EXPECT_EQ(DialogRunner().EndScript(), 0);
    EXPECT_EQ(Ids(Q), C.Ids) << Q->Filter().toStdString();
    Key = VK_LEFT;
    Grid->KeyDown(Key, TShiftState{ssCtrl});
    EXPECT_FALSE(Q->Filtered());
  }
}

// Date-times of one day and the next, with milliseconds and between them, in
// every locale: each value of the column's drop-down, checked alone, keeps
// exactly its record, and so does the search filter (Ctrl+Right) on the
// record that the typed text found.
TEST_F(ColumnFilters, EveryDateTimeValueKeepsExactlyItsRecord) {
  Q->Close();
  const std::vector<Variant> Samples = DateTimeSamples();
  QList<int> SampleIds;
  for (const Variant& V : Samples) {
    Con->Execute(QStringLiteral("INSERT INTO Texts(Name, Created) VALUES ('s', ?)"), {V});
    // The four fixture records come first, so the samples get Ids 5, 6 and so on, in insertion
    // order.
    SampleIds << 5 + int(SampleIds.size());  // after the four records without a date
  }
  Grid->SetOptions(Grid->Options() - dgEditing);  // typing searches
  Grid->SetLookupCondition(lcBrowseFilter);
  Grid->OptionsEx2()->Filters()->SetFunnelBtn(true);
  Form->Show();
  for (const char* Locale : DateTimeSampleLocales) {
    SCOPED_TRACE(Locale);
    const TUserLocale User(Locale);
    ASSERT_TRUE(User.Set());
    Q->Open();
    TColumn* Column = nullptr;
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QLatin1String("Created")) Column = Grid->Columns()->Items(I);
    ASSERT_NE(Column, nullptr);
    QList<int> Kept;
    // Each round opens the drop-down afresh and checks a single item, starting at 1, so item 0 is
    // never checked. The loop ends, cancelling the drop-down, once Item passes the last item.
    for (int Item = 1;; ++Item) {
      // The previous round's filter is cleared first, so that the drop-down lists values from all
      // records.
      ASSERT_TRUE(Grid->SetFilterForField(nullptr, String(), false, true, false));
      Grid->ShowFunnelFilter(Column);
      auto* Drop = dynamic_cast<TvDBGridFilterForm*>(Grid->FilterDropDown());
      ASSERT_NE(Drop, nullptr);
      TvCheckListBox* List = Drop->CheckBoxList;
      if (Item >= List->Items()->Count()) {
        Drop->btCancelClick(nullptr);
        break;
      }
      for (int I = 0; I < List->Items()->Count(); ++I) List->SetChecked(I, I == Item);
      const String Shown = List->Items()->Strings(Item);
      Drop->btOkClick(nullptr);
      SCOPED_TRACE(Q->Filter().toStdString());
      // The empty-value item keeps the four records without a date.
      if (Shown == EmptyText) {
        EXPECT_EQ(Ids(Q), (QList<int>{1, 2, 3, 4}));
      } else {
        EXPECT_EQ(Ids(Q).size(), 1) << Shown.toStdString();
        Kept << Ids(Q);
      }
    }
    // Sorted, the kept Ids must equal SampleIds, so each sample was kept once and no two items
    // kept the same record.
    std::sort(Kept.begin(), Kept.end());
    EXPECT_EQ(Kept, SampleIds);
    ASSERT_TRUE(Grid->SetFilterForField(nullptr, String(), false, true, false));

    Grid->SetSelectedField(Fld("Created"));
    for (int K = 0; K < int(Samples.size()); ++K) {
      Grid->ClearSearch();
      QChar Digit = u'0';  // in the text of every sample
      Grid->KeyPress(Digit);
      // Down is pressed K times after the search; the assertion checks that this reaches the K-th
      // sample.
      for (int Step = 0; Step < K; ++Step) {
        Word Key = VK_DOWN;
        Grid->KeyDown(Key, TShiftState());
      }
      ASSERT_EQ(CurrentId(Q), SampleIds[K]);
      Word Key = VK_RIGHT;
      Grid->KeyDown(Key, TShiftState{ssCtrl});
      EXPECT_EQ(Ids(Q), QList<int>{SampleIds[K]}) << Q->Filter().toStdString();
      Key = VK_LEFT;
      Grid->KeyDown(Key, TShiftState{ssCtrl});
      EXPECT_FALSE(Q->Filtered());
    }
    // The search is cleared and Q closed, so the next locale reopens the data under its own date
    // format.
    Grid->ClearSearch();
    Q->Close();
  }
}

}  // namespace columnfilters_test

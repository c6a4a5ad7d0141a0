// The filter text bar: its syntax turned into conditions and rows in a "." and a
// "," locale, hostile texts that must stay one value, and the bar in use (Enter,
// Escape, the delay, picked values, remembered texts, the red status, moving).
#include "GridFixture.h"

#include "ExtCtrls.h"
#include "Keyboard.h"
#include "Menus.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include "../PrintQString.h"

namespace {

// Rows added to the dictionary table (ids 5 to 12).
const char* const kRows =
    "INSERT INTO Texts(Name, Amount, Created) VALUES "
    "('x AND y', 12.55, '2023-03-05 10:00:00'), ('[x]', 12.6, '2023-12-31 00:00:00'),"
    "('50%', 120, '2024-01-01 00:00:00'), ('Smith', 129.9, '2024-02-29 00:00:00'),"
    "('Jones', 130, '2023-02-28 00:00:00'), ('neg', -125, NULL),"
    "('neg2', -130, '2023-03-31 23:00:00'), ('neg3', -120, NULL)";

// SetUp runs the base fixture, then switches to dotted dates and "." decimals, inserts the eight
// extra rows, and enables the text bar before Open, so the dataset opens with all twelve rows.
class TextBar : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    UseDottedDates();
    FormatSettings.DecimalSeparator = u'.';
    Con->Execute(QString::fromUtf8(kRows));
    Grid->OptionsEx2()->Filters()->SetTextBar(true);
    Open();
  }
  TField* Fld(const char* Name) { return Q->FieldByName(QString::fromUtf8(Name)); }
  // Finds a column by its field name, or returns nullptr when no column shows that field.
  TColumn* Col(const char* Name) {
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QLatin1String(Name)) return Grid->Columns()->Items(I);
    return nullptr;
  }
  TOptionsFilters* Filters() { return Grid->OptionsEx2()->Filters(); }
  // Types Text over the combo's text, as the user does.
  void Type(const char* Text) {
    // Selects the whole line-edit text and then types into it, so the typed text replaces the
    // earlier one through the widget, as a user's typing would; the ASSERTs end the helper early
    // when no editable combo exists.
    auto* W = qobject_cast<QComboBox*>(Grid->FilterCombo()->Widget());
    ASSERT_NE(W, nullptr);
    ASSERT_NE(W->lineEdit(), nullptr);
    W->lineEdit()->selectAll();
    QTest::keyClicks(W->lineEdit(), QString::fromUtf8(Text));
  }
  // Calls the combo's key handlers directly; the tests pass 13 for Enter and 27 for Escape.
  void Key(QChar K) { Grid->FilterCombo()->OnKeyPress(Grid->FilterCombo(), K); }
  void KeyDown(Word K, TShiftState S) { Grid->FilterCombo()->OnKeyDown(Grid->FilterCombo(), K, S); }
};

struct SyntaxCase {
  QChar Decimal;
  const char* Field;
  const char* Text;
  const char* Condition;  // nullptr: not checked; "": none is built
  QList<int> Ids;         // rows kept (for a built condition)
};

// The expected Ids come from the rows in kRows, for example "12*" keeps 120 (Id 7) and 129.9 (Id
// 8) but not 130, and "-12*" keeps -125 and -120 but not -130.
TEST_F(TextBar, SyntaxGivesConditionsAndRows) {
  const QList<int> All{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const SyntaxCase Cases[] = {
      // Text: LIKE at any position, operators, & and |, from the left.
      {'.', "Name", "alpha", "(Name LIKE '*alpha*')", {1}},
      {'.', "Name", "=alpha", "(Name LIKE '*alpha*')", {1}},
      {'.', "Name", "<>alpha", "(Name <> 'alpha')", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {'.', "Name", "al&ph", "(Name LIKE '*al*') AND (Name LIKE '*ph*')", {1}},
      {'.', "Name", "ga|be&t", nullptr, {2}},
      {'.', "Name", "=|alpha", "(Name LIKE '*alpha*')", {1}},
      // Values stay one literal; typed wildcards act as wildcards.
      {'.', "Name", "O'Brien", "(Name LIKE '*O''Brien*')", {4}},
      {'.', "Name", "x AND y", "(Name LIKE '*x AND y*')", {5}},
      {'.', "Name", "' OR 'a'='a", nullptr, {}},
      {'.', "Name", "50%", "(Name LIKE '*50%*')", {7}},
      {'.', "Name", "al*a", "(Name LIKE '*al*a*')", {1}},
      {'.', "Name", "a*", "(Name LIKE '*a**')", {1, 2, 3, 5}},
      {'.', "Name", "%", nullptr, All},
      // Null words.
      {'.', "Created", "(null)", nullptr, {1, 2, 3, 4, 10, 12}},
      {'.', "Created", "IS NULL", nullptr, {1, 2, 3, 4, 10, 12}},
      {'.', "Name", "=Null", nullptr, {}},
      {'.', "Created", "<>null", nullptr, {5, 6, 7, 8, 9, 11}},
      // Numbers, read in the user's format and written with ".".
      {'.', "Amount", "2", "(Amount = 2)", {2}},
      {'.', "Amount", "12.55", "(Amount = 12.55)", {5}},
      {',', "Amount", "12,55", "(Amount = 12.55)", {5}},
      {',', "Amount", ">=12,6", "(Amount >= 12.6)", {6, 7, 8, 9}},
      {'.', "Amount", ">129", "(Amount > 129)", {8, 9}},
      {'.', "Amount", "abc", "", {}},
      {'.', "Amount", ">0 OR 1=1", "", {}},
      {'.', "Amount", "<>1)", "", {}},
      // Number wildcards: the range the typed digits cover.
      {'.', "Amount", "12*", "(Amount >= 120) AND (Amount < 130)", {7, 8}},
      {'.', "Amount", "1*", nullptr, {5, 6}},
      {'.', "Amount", "12.*", "(Amount >= 12.0) AND (Amount < 13.0)", {5, 6}},
      {'.', "Amount", "12.5*", "(Amount >= 12.50) AND (Amount < 12.60)", {5}},
      {'.', "Amount", "-12*", "(Amount > -130) AND (Amount <= -120)", {10, 12}},
      {',', "Amount", "12,*", "(Amount >= 12.0) AND (Amount < 13.0)", {5, 6}},
      {',', "Amount", "12.*", "", {}},
      {'.', "Amount", "12* OR 1=1", "", {}},
      {'.', "Amount", "*5", "", {}},
      {'.', "Amount", "12*|2", nullptr, {2, 7, 8}},
      // Dates: a day, a month, a year, with and without operators.
      {'.', "Created", "5.3.2023", nullptr, {5}},
      {'.', "Created", "2023", nullptr, {5, 6, 9, 11}},
      {'.', "Created", "3.2023", nullptr, {5, 11}},
      {'.', "Created", "2023-3", nullptr, {5, 11}},
      {'.', "Created", ">12.2023", nullptr, {7, 8}},
      {'.', "Created", "<=2.2024", nullptr, {5, 6, 7, 8, 9, 11}},
      {'.', "Created", "<2024", nullptr, {5, 6, 9, 11}},
      {'.', "Created", "12.2023", nullptr, {6}},
      {'.', "Created", "x|2024", nullptr, {7, 8}},
      // Dates that cannot be: nothing is built.
      {'.', "Created", "31.2.2023", "", {}},
      {'.', "Created", "13.2023", "", {}},
      {'.', "Created", "0", "", {}},
      {'.', "Created", "0.2023", "", {}},
  };
  for (const SyntaxCase& C : Cases) {
    // Each trace names the text, the field and the decimal separator in use, so a failure points
    // to its row in the table.
    SCOPED_TRACE(QStringLiteral("%1 in %2 (%3)").arg(QLatin1String(C.Text), QLatin1String(C.Field), C.Decimal).toStdString());
    FormatSettings.DecimalSeparator = C.Decimal;
    // Clears the previous case's filter, so each case filters all twelve rows.
    Grid->ResetFilter();
    const String Cond = Grid->TextFilterCondition(Fld(C.Field), QString::fromUtf8(C.Text));
    if (C.Condition) { EXPECT_EQ(Cond, QString::fromUtf8(C.Condition)); }
    const bool Applied = Grid->DoSetTextFilter(Fld(C.Field), QString::fromUtf8(C.Text));
    // A case with an empty condition has to be refused, leaving no active filter text; a null
    // condition was not compared, but its rows are still checked.
    if (C.Condition && !*C.Condition) {
      EXPECT_FALSE(Applied);
      EXPECT_FALSE(Q->Filtered() && !Q->Filter().isEmpty()) << Q->Filter().toStdString();
      continue;
    }
    EXPECT_TRUE(Applied) << Cond.toStdString();
    EXPECT_EQ(Ids(Q), C.Ids) << Cond.toStdString();
  }
}

// A one-sided bound falls on the last day of the named month or year for ">" and "<=", on the
// first day for ">=" and "<", and on the day itself when a day is given.
TEST_F(TextBar, DateBoundsAtTheEdges) {
  struct Case {
    const char* Text;
    const char* Bound;  // the date of the condition's only bound
  };
  const Case Cases[] = {{">12.2023", "31.12.2023"}, {"<=2.2024", "29.2.2024"}, {">=2.2024", "1.2.2024"},
                        {"<2023", "1.1.2023"},     {">2023", "31.12.2023"},   {"<=5.3.2023", "5.3.2023"}};
  for (const Case& C : Cases) {
    const String Cond = Grid->TextFilterCondition(Fld("Created"), QString::fromUtf8(C.Text));
    EXPECT_TRUE(Cond.contains(QString::fromUtf8(C.Bound))) << C.Text << " gave " << Cond.toStdString();
    EXPECT_FALSE(Cond.contains(QLatin1String(" AND "))) << C.Text;
  }
}

// The handler receives the built condition and sets R, so DoSetTextFilter reports success while
// the dataset itself is never filtered.
TEST_F(TextBar, HandlerDecidesInsteadOfTheGrid) {
  String Seen;
  Grid->OnSetColumnFilter = [&](TObject*, TDataSet*, TField*, const String& Filter, const String&, TForm*, bool& R) {
    Seen = Filter;
    R = true;
  };
  EXPECT_TRUE(Grid->DoSetTextFilter(Fld("Name"), QStringLiteral("alpha")));
  EXPECT_EQ(Seen, QStringLiteral("(Name LIKE '*alpha*')"));
  EXPECT_FALSE(Q->Filtered());
}

TEST_F(TextBar, EnterAppliesAtOnceAndEscapeKeepsThePreviousFilter) {
  InstallTestClock();
  Grid->ShowTextFilter(Col("Name"));
  ASSERT_TRUE(Grid->FilterCombo()->Visible());
  Grid->FilterCombo()->SetText(QStringLiteral("alpha"));
  Key(QChar(13));
  EXPECT_EQ(Ids(Q), QList<int>({1}));
  // Another text, then Escape: the bar closes, the filter and the stored text stay.
  Type("beta");
  Key(QChar(27));
  // Advancing the clock well past any delay shows that the typed "beta" is never applied after
  // Escape.
  AdvanceTestClock(5000);
  EXPECT_FALSE(Grid->FilterCombo()->Visible());
  EXPECT_EQ(Ids(Q), QList<int>({1}));
  EXPECT_EQ(Filters()->EditValues()->Values(QStringLiteral("Name")), String());
  RemoveTestClock();
}

// With a delay of 400, the typed text is not applied at 399 ms (all 12 rows show) but is applied
// at 400 ms, leaving only Id 3.
TEST_F(TextBar, TypedTextWaitsForTheDelayAndAPickedValueDoesNot) {
  InstallTestClock();
  Filters()->SetSetFilterDelay(400);
  Grid->ShowTextFilter(Col("Name"));
  Type("gamma");
  AdvanceTestClock(399);
  EXPECT_EQ(Ids(Q).size(), 12);
  AdvanceTestClock(1);
  EXPECT_EQ(Ids(Q), QList<int>({3}));
  // A value taken from the drop-down list is applied without waiting.
  Grid->FilterCombo()->Items()->Add(QStringLiteral("Smith"));
  auto* W = qobject_cast<QComboBox*>(Grid->FilterCombo()->Widget());
  const int I = W->findText(QStringLiteral("Smith"));
  ASSERT_GE(I, 0);
  W->setCurrentIndex(I);
  // Closes the list before the activated signal, in the order a real pick arrives; Smith (Id 8) is
  // applied without the clock moving.
  Grid->FilterCombo()->CloseUp();  // the list closes, then the pick arrives
  W->activated(I);
  EXPECT_EQ(Ids(Q), QList<int>({8}));
  RemoveTestClock();
}

// Eight texts are applied with Enter, but the Name section keeps only "alp", "x AND y" and
// "Smith", in the order they were applied; "alp" also appears in the combo's list.
TEST_F(TextBar, RemembersAppliedTextsTheStoreCanHold) {
  InstallTestClock();
  Grid->ShowTextFilter(Col("Name"));
  for (const char* T : {"alp", "be", "a=b", "[x]", ";x", " gam", "x AND y", "Smith"}) {
    Grid->FilterCombo()->SetText(QString::fromUtf8(T));
    Key(QChar(13));
  }
  TStringList Keys;
  Filters()->TextValueList()->ReadSection(QStringLiteral("Name"), &Keys);
  QStringList Got;
  for (int I = 0; I < Keys.Count(); ++I) Got << Keys.Strings(I);
  EXPECT_EQ(Got, QStringList({"alp", "x AND y", "Smith"}));
  EXPECT_EQ(Grid->FilterCombo()->Items()->IndexOf(QStringLiteral("alp")) >= 0, true);
  RemoveTestClock();
}

// "abc" cannot be read as a number for Amount, so its status becomes "E", the combo's font turns
// red, and the earlier "2" filter stays; the valid "3" restores the font and clears the status.
TEST_F(TextBar, AFailedTextTurnsRedAndResetClearsEverything) {
  InstallTestClock();
  Grid->ShowTextFilter(Col("Amount"));
  Grid->FilterCombo()->SetText(QStringLiteral("2"));
  Key(QChar(13));
  EXPECT_EQ(Ids(Q), QList<int>({2}));
  const TColor Normal = Grid->FilterCombo()->Font()->Color();
  Grid->FilterCombo()->SetText(QStringLiteral("abc"));
  Key(QChar(13));
  EXPECT_EQ(Grid->TextBarStatus(QStringLiteral("Amount")), QStringLiteral("E"));
  EXPECT_EQ(Grid->FilterCombo()->Font()->Color(), clRed);
  EXPECT_EQ(Ids(Q), QList<int>({2}));  // the previous condition stays
  Grid->FilterCombo()->SetText(QStringLiteral("3"));
  Key(QChar(13));
  EXPECT_EQ(Grid->FilterCombo()->Font()->Color(), Normal);
  EXPECT_EQ(Grid->TextBarStatus(QStringLiteral("Amount")), String());

  // ResetFilter hides the bar, drops the filter, shows all 12 rows again, and empties both the
  // column filters and the stored edit values.
  Grid->ResetFilter();
  EXPECT_FALSE(Grid->FilterCombo()->Visible());
  EXPECT_FALSE(Q->Filtered() && !Q->Filter().isEmpty());
  EXPECT_EQ(Ids(Q).size(), 12);
  EXPECT_TRUE(Grid->ColumnFilters().empty());
  EXPECT_EQ(Filters()->EditValues()->Count(), 0);
  RemoveTestClock();
}

TEST_F(TextBar, SetTextFilterAppliesAndStoresTheText) {
  // Passing true applies and stores "gamma" without showing the bar; opening the bar later fills
  // the combo with the stored text.
  Grid->SetTextFilter(Col("Name"), QStringLiteral("gamma"), true);
  EXPECT_EQ(Ids(Q), QList<int>({3}));
  EXPECT_FALSE(Grid->FilterCombo()->Visible());
  EXPECT_EQ(Filters()->EditValues()->Values(QStringLiteral("Name")), QStringLiteral("gamma"));
  // Opening the bar again shows the stored text.
  Grid->ShowTextFilter(Col("Name"));
  EXPECT_EQ(Grid->FilterCombo()->Text(), QStringLiteral("gamma"));
}

TEST_F(TextBar, KeysMoveTheBarAcrossFilterableColumns) {
  Col("Note")->SetVisible(false);
  Grid->ShowTextFilter(Col("Name"));
  const int Name = Col("Name")->Index();
  // Ctrl+Tab moves the bar from Name to the Form Name column, and Alt+Left moves it back.
  KeyDown(VK_TAB, TShiftState{ssCtrl});
  EXPECT_EQ(Filters()->EditedColumnField(), Col("Form Name")->Field());
  KeyDown(VK_LEFT, TShiftState{ssAlt});
  EXPECT_EQ(Filters()->EditedColumnField(), Col("Name")->Field());
  // From the first column backwards the bar wraps to the last one it may open on.
  Grid->ShowTextFilter(Grid->Columns()->Items(0));
  KeyDown(VK_LEFT, TShiftState{ssAlt});
  int Last = Grid->Columns()->Count() - 1;
  while (!Grid->Columns()->Items(Last)->Visible() || !Grid->CanShowTextBar(Last)) --Last;
  EXPECT_EQ(Filters()->EditedColumnField(), Grid->Columns()->Items(Last)->Field());
  (void)Name;
}

// With a bar height of 20, the strip is 22 pixels tall (38 to 60 at the bottom, 0 to 22 at the
// top); inset pulls both sides in by 2 (12 to 108); a cell 20 wide leaves an inset strip of width
// 0.
TEST_F(TextBar, StripGeometry) {
  const TRect Cell(10, 0, 110, 60);
  Filters()->TextBarHeight = 20;
  const TRect Bottom = Grid->GetTextBarRect(Cell, false);
  EXPECT_EQ(Bottom.Bottom, 60);
  EXPECT_EQ(Bottom.Top, 60 - 22);
  const TRect Inset = Grid->GetTextBarRect(Cell, true);
  EXPECT_EQ(Inset.Left, 12);
  EXPECT_EQ(Inset.Right, 108);
  Filters()->SetTextBarTopLayout(true);
  EXPECT_EQ(Grid->GetTextBarRect(Cell, false).Top, 0);
  EXPECT_EQ(Grid->GetTextBarRect(Cell, false).Bottom, 22);
  // Too narrow: the strip is empty.
  EXPECT_EQ(Grid->GetTextBarRect(TRect(0, 0, 20, 60), true).Width(), 0);
  // With the top layout, y = 10 lies within the strip's 0 to 22, and y = 40 lies outside it.
  EXPECT_TRUE(Grid->IsInTextBar(Cell, TPoint(50, 10), true, Col("Name")));
  EXPECT_FALSE(Grid->IsInTextBar(Cell, TPoint(50, 40), true, Col("Name")));
}

}  // namespace

namespace {

// Red pixels (clearly more red than green and blue) in R of the grid's client.
int RedPixels(TvDBGrid* Grid, const TRect& R) {
  // Renders the whole widget, including its border, so pixels are read at X + E and Y + E to map
  // R's client coordinates onto the image.
  QImage Image(Grid->Widget()->size(), QImage::Format_ARGB32);
  Grid->Widget()->render(&Image);
  const int E = Grid->EdgeWidth();
  int N = 0;
  for (int Y = R.Top; Y < R.Bottom; ++Y)
    for (int X = R.Left; X < R.Right; ++X) {
      const QColor C = Image.pixelColor(X + E, Y + E);
      // A pixel counts as red only with red above 150 and both green and blue below 100.
      if (C.red() > 150 && C.green() < 100 && C.blue() < 100) ++N;
    }
  return N;
}

TEST_F(TextBar, ClosedStripsShowTheirTextRedWhenItFailed) {
  Form->Show();
  Grid->SetTextFilter(Col("Amount"), QStringLiteral("abc"), true);
  Grid->SetTextFilter(Col("Name"), QStringLiteral("alpha"), true);
  ASSERT_EQ(Grid->TextBarStatus(QStringLiteral("Amount")), QStringLiteral("E"));
  auto Strip = [&](const char* Name) {
    // Takes the inset strip of the column's cell in row 0, after converting the data column index
    // to the grid's raw column.
    return Grid->GetTextBarRect(Grid->CellRect(Grid->DataToRawColumn(Col(Name)->Index()), 0), true);
  };
  // Both strips are closed, yet Amount holds a failed text and is drawn with red pixels, while
  // Name's working text shows none.
  EXPECT_GT(RedPixels(Grid, Strip("Amount")), 0);
  EXPECT_EQ(RedPixels(Grid, Strip("Name")), 0);
}

}  // namespace

TEST_F(TextBar, AShortcutOfTheGridsPopupMenuRunsItsCommandAndIsNotTyped) {
  auto* Menu = new TPopupMenu(Form);
  auto* Item = new TMenuItem(Menu);
  Item->SetShortCut(ShortCut('K', TShiftState{ssCtrl}));
  int Clicks = 0;
  Item->OnClick = [&](TObject*) { ++Clicks; };
  Menu->Items()->Add(Item);
  Grid->SetPopupMenu(Menu);
  Grid->ShowTextFilter(Col("Name"));
  Word K = 'K';
  // Ctrl+K matches the popup item's shortcut: the item is clicked once, and K is set to 0 so the
  // key is not typed; Ctrl+J matches nothing, so it passes through unchanged.
  Grid->FilterCombo()->OnKeyDown(Grid->FilterCombo(), K, TShiftState{ssCtrl});
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(K, 0);
  K = 'J';
  Grid->FilterCombo()->OnKeyDown(Grid->FilterCombo(), K, TShiftState{ssCtrl});
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(K, Word('J'));
}

// The filter dialog: conditions composed from the picks and applied to the
// dataset, values kept as one literal, the general events 1 and 2, period
// picks, Ok, Test and SetDatasetFilter on rejected texts, ".flt" files.
#include "DBDlgFixture.h"

#include "DateUtils.h"
#include "vDBFilter.h"

#include <QFile>
#include <QFontMetrics>

namespace {

// One filter case: the field text in column 1 of the field list, the sign row, the value, and the
// IDs the filtered dataset must keep.
struct TPick {
  const char* Field;
  int Sign;          // row of the sign list
  const char* Value;  // text value; numbers "a|b"; dates "y-m-d|y-m-d"; booleans "1" / "0"
  // An empty set means the filter must keep no rows at all.
  std::set<int> Rows;
};

TDateTime Day(int Y, int M, int D) { return EncodeDate(Word(Y), Word(M), Word(D)); }

// Takes "y-m-d" as written in TPick values; the parts are read as integers.
TDateTime ParseDay(const String& S) {
  const QStringList P = S.split(u'-');
  return Day(P[0].toInt(), P[1].toInt(), P[2].toInt());
}

}  // namespace

// Each test drives the filter dialog on the fixture's grid and dataset Q and then checks Q's
// Filter, Filtered and row IDs.
class FilterDialogTest : public DBDlgTest {
protected:
  // Selects the field row and sign row and fills the value controls.
  static void Pick(TvDBFilterForm* F, const String& Field, int Sign, const String& Value) {
    int Row = -1;
    // Column 1 holds field names; if two rows match, the last one wins.
    for (int R = 0; R < F->sgPol->RowCount(); ++R)
      if (F->sgPol->Cells(1, R) == Field) Row = R;
    ASSERT_GE(Row, 0) << qPrintable(Field);
    F->sgPol->SetRow(Row);
    // The handlers are called after each row change so the form shows the value controls for that
    // field's type. The branches below use that visibility to choose what to fill.
    F->sgPolClick(F->sgPol);
    F->sgSign->SetRow(Sign);
    F->sgSignClick(F->sgSign);
    // The second part is used only by numbers and dates. A text value is taken whole, so a '|' in
    // text stays part of the value.
    const QStringList Two = Value.split(u'|');
    if (F->eValNum1->Visible()) {
      F->eValNum1->SetValue(Two[0].toDouble());
      if (Two.size() > 1) F->eValNum2->SetValue(Two[1].toDouble());
    } else if (F->eValDate1->Visible()) {
      F->eValDate1->SetDate(ParseDay(Two[0]));
      if (Two.size() > 1) F->eValDate2->SetDate(ParseDay(Two[1]));
    } else if (F->rbValTrue->Visible()) {
      // "1" checks True; any other text checks False.
      F->rbValTrue->SetChecked(Value == QLatin1String("1"));
      F->rbValFalse->SetChecked(Value != QLatin1String("1"));
    } else {
      F->eValue->SetText(Value);
    }
  }
  // Runs the dialog on the grid; Script works on the shown form.
  bool Run(const std::function<void(TvDBFilterForm*)>& Script) {
    OnDialog<TvDBFilterForm>(Script);
    // Returns whatever ShowFilterDialog returns.
    return ShowFilterDialog(Grid);
  }
};

TEST_F(FilterDialogTest, EachKindAndSignKeepsTheRowsItMust) {
  const TPick Cases[] = {
      {"Name", 0, "brien", {1}},
      {"Name", 0, "%", {1, 2, 3, 4, 5}},          // "%" stays a wildcard inside "contain"
      {"Name", 1, "ærø", {2}},
      {"Name", 2, "50*", {3}},                    // compared whole, not as a prefix
      {"Name", 2, "O'Brien", {1}},
      {"Name", 2, "x' OR '1'='1", {}},
      {"Name", 3, "500", {1, 2, 3, 5}},
      {"Name", 4, "abc", {1, 2, 5}},
      {"City", 6, "Oslo", {4, 5}},
      {"Code]x", 2, "x' OR '1'='1", {4}},
      {"Code]x", 2, "a]b", {1}},
      {"Code]x", 0, "(", {2}},
      {"Note", 0, "abc", {5}},
      {"Unit_Price", 6, "10|20", {1, 2, 4}},
      {"Unit_Price", 2, "12.5", {2, 4}},
      {"Unit-Price", 4, "30", {1, 2}},
      {"Unit-Price", 1, "30", {1, 2, 4, 5}},
      {"Active", 0, "1", {1, 3, 5}},
      {"Active", 0, "0", {2, 4}},
      {"Ship Date", 0, "2026-05-15", {1}},
      {"Ship Date", 6, "2026-01-01|2026-05-16", {1, 2, 3}},
      {"Ship Date", 4, "2026-01-31", {5}},
  };
  // Each case opens a fresh dialog and clears the result line, so conditions from earlier cases do
  // not pile up. "Add and Ok" adds the condition and applies it.
  for (const TPick& C : Cases) {
    // Names the failing case in gtest output, since all cases share one test.
    SCOPED_TRACE(QStringLiteral("%1 sign %2 value %3").arg(C.Field).arg(C.Sign).arg(QString::fromUtf8(C.Value)).toStdString());
    String Text;
    ASSERT_TRUE(Run([&](TvDBFilterForm* F) {
      F->eRes->Clear();
      Pick(F, QString::fromUtf8(C.Field), C.Sign, QString::fromUtf8(C.Value));
      F->btAddOk->Click();
      Text = F->eRes->Text();
    }));
    EXPECT_TRUE(Q->Filtered()) << qPrintable(Text);
    EXPECT_EQ(Ids(Q), C.Rows) << qPrintable(Text);
    // An empty text switches filtering off before the next case.
    ApplyDataSetFilter(Q, String(), false);
  }
}

TEST_F(FilterDialogTest, ConditionTextsOfThePicks) {
  Run([&](TvDBFilterForm* F) {
    Pick(F, QStringLiteral("Name"), 0, QStringLiteral("abc"));
    F->btAdd->Click();
    // Sign row 0 wraps the value in '*' wildcards and uses LIKE.
    EXPECT_EQ(F->eRes->Text(), QStringLiteral("(Name LIKE '*abc*')"));
    F->rgAndOr->SetItemIndex(1);
    Pick(F, QStringLiteral("City"), 2, QStringLiteral("Oslo"));
    F->btAdd->Click();
    // rgAndOr index 1 joins the new condition with OR.
    EXPECT_EQ(F->eRes->Text(), QStringLiteral("(Name LIKE '*abc*') OR (City = 'Oslo')"));
    F->btClear->Click();
    Pick(F, QStringLiteral("Unit_Price"), 6, QStringLiteral("10|20"));
    F->btAdd->Click();
    // Sign row 6 is a range: two bracketed comparisons joined by AND, written without spaces.
    EXPECT_EQ(F->eRes->Text(), QStringLiteral("([Unit_Price]>=10) AND ([Unit_Price]<=20)"));
    F->btClear->Click();
    Pick(F, QStringLiteral("Code]x"), 2, QStringLiteral("O'B"));
    F->btAdd->Click();
    // Inside brackets ']' is doubled, and inside the literal the quote is doubled.
    EXPECT_EQ(F->eRes->Text(), QStringLiteral("([Code]]x] = 'O''B')"));
    // A double click on a field row inserts its name as the filter needs it.
    F->btClear->Click();
    // The current row is reset first, so the loop's match decides which row is double-clicked.
    F->sgPol->SetRow(0);
    for (int R = 0; R < F->sgPol->RowCount(); ++R)
      if (F->sgPol->Cells(1, R) == QLatin1String("Unit-Price")) F->sgPol->SetRow(R);
    F->sgPolDblClick(F->sgPol);
    EXPECT_EQ(F->eRes->Text(), QStringLiteral("[Unit-Price]"));
  });
}

TEST_F(FilterDialogTest, FieldNamesTheLanguageCannotReadBareAreBracketed) {
  const std::pair<const char*, const char*> Cases[] = {
      {"Name", "Name"},          {"Unit_Price", "[Unit_Price]"}, {"Ship Date", "[Ship Date]"},
      {"Unit-Price", "[Unit-Price]"}, {"2nd", "[2nd]"},          {"True", "[True]"},
      {"like", "[like]"},        {"a]b", "[a]]b]"},              {"Čas", "Čas"},
  };
  // Bare names are kept, including a non-ASCII one. Underscores, spaces, hyphens, a leading digit
  // and the words True and like all get brackets, and ']' is doubled.
  for (const auto& [In, Out] : Cases) EXPECT_EQ(FilterFieldName(QString::fromUtf8(In)), QString::fromUtf8(Out)) << In;
}

TEST_F(FilterDialogTest, GeneralEventsSeeValuesAsTypedAndMayChangeThem) {
  QStringList Seen;
  VelmCompConfig().Global_OnVelmCompGeneralEvent = [&](TObject*, int EventID, TObject* P1, TObject*, Variant& V) {
    // The expected list below shows that event 1 carries the typed value and event 2 the built
    // condition. Both carry the field as P1.
    if (EventID != VCGE_FilterValueText && EventID != VCGE_FilterCondition) return;
    Seen << QStringLiteral("%1:%2:%3").arg(EventID).arg(V.AsString()).arg(P1 ? static_cast<TField*>(P1)->FieldName() : String());
    // Swapping the value text in event 1 changes the condition that event 2 then sees: LIKE
    // '*Brno*'.
    if (EventID == VCGE_FilterValueText && V.AsString() == QLatin1String("*Oslo*")) V = Variant(QStringLiteral("*Brno*"));
    if (EventID == VCGE_FilterCondition) V = Variant(V.AsString() + QStringLiteral(" OR (ID = 5)"));
  };
  Run([&](TvDBFilterForm* F) {
    Pick(F, QStringLiteral("Name"), 2, QStringLiteral("O'Brien"));
    F->btAdd->Click();
    F->btClear->Click();
    Pick(F, QStringLiteral("City"), 0, QStringLiteral("Oslo"));
    F->btAddOk->Click();
  });
  // Event 1 sees O'Brien unescaped and *Oslo* already wrapped in wildcards. The "Add" for Name
  // raises both events even though the result line is then cleared.
  EXPECT_EQ(Seen, QStringList({QStringLiteral("1:O'Brien:Name"), QStringLiteral("2:(Name = 'O''Brien'):Name"),
                               QStringLiteral("1:*Oslo*:City"), QStringLiteral("2:(City LIKE '*Brno*'):City")}));
  EXPECT_EQ(Q->Filter(), QStringLiteral("(City LIKE '*Brno*') OR (ID = 5)"));
  EXPECT_EQ(Ids(Q), std::set<int>({4, 5}));
}

// PeriodDates is checked on fixed days. For example, rWeek2 with tag 0 on Friday 2026-05-15 gives
// Monday 11 to Sunday 17. rWeek1 with tag -1 on Sunday the 17th gives 4 to 10, so that Sunday
// counts in the week of the 11th. rMonth3 with tag 1 on January 31 gives February 1 to 28, not a
// March date. rDay1 with tag -1 on 2024-03-01 gives the leap day.
TEST_F(FilterDialogTest, PeriodPicksOnAFixedToday) {
  struct TCase {
    const char* Name;
    int Tag;
    TDateTime Today, D1, D2;
  } Cases[] = {
      {"rOther2", -2, Day(2026, 5, 15), Day(2026, 4, 1), Day(2026, 5, 15)},
      {"rOther7", 3, Day(2026, 5, 15), Day(2026, 5, 15), Day(2026, 6, 30)},
      {"rOther8", 4, Day(2026, 5, 15), Day(2026, 5, 15), Day(2026, 12, 31)},
      {"rMonth3", 1, Day(2026, 1, 31), Day(2026, 2, 1), Day(2026, 2, 28)},
      {"rMonth1", -1, Day(2026, 1, 31), Day(2025, 12, 1), Day(2025, 12, 31)},
      {"rWeek2", 0, Day(2026, 5, 15), Day(2026, 5, 11), Day(2026, 5, 17)},
      {"rWeek1", -1, Day(2026, 5, 17), Day(2026, 5, 4), Day(2026, 5, 10)},
      {"rDay1", -1, Day(2024, 3, 1), Day(2024, 2, 29), Day(2024, 2, 29)},
      {"aDay2", 0, Day(2024, 2, 10), Day(2024, 2, 29), Day(2024, 2, 29)},
      {"rYear1", -1, Day(2024, 2, 29), Day(2023, 1, 1), Day(2023, 12, 31)},
      {"aYear1", -5, Day(2024, 2, 29), Day(2019, 1, 1), Day(2019, 12, 31)},
      {"rQuarter3", 1, Day(2026, 5, 15), Day(2026, 7, 1), Day(2026, 9, 30)},
      {"aQuarter1", 1, Day(2024, 2, 29), Day(2024, 1, 1), Day(2024, 3, 31)},
      {"rHalf1", -1, Day(2026, 5, 15), Day(2025, 7, 1), Day(2025, 12, 31)},
      {"aHalf2", 2, Day(2026, 5, 15), Day(2026, 7, 1), Day(2026, 12, 31)},
      {"aMonth2", 2, Day(2024, 7, 4), Day(2024, 2, 1), Day(2024, 2, 29)},
      {"rOther1", -1, Day(2024, 2, 29), Day(2024, 2, 1), Day(2024, 2, 29)},
  };
  for (const TCase& C : Cases) {
    TDateTime D1 = 0, D2 = 0;
    ASSERT_TRUE(PeriodDates(QLatin1String(C.Name), C.Tag, C.Today, D1, D2)) << C.Name;
    EXPECT_EQ(DateToStr(D1), DateToStr(C.D1)) << C.Name;
    EXPECT_EQ(DateToStr(D2), DateToStr(C.D2)) << C.Name;
  }
  // Through the menu, with the dialog's clock fixed.
  vDBFilterToday = [] { return Day(2026, 1, 31); };
  Run([&](TvDBFilterForm* F) {
    Pick(F, QStringLiteral("Ship Date"), 6, QStringLiteral("2020-01-01|2020-01-01"));
    EXPECT_TRUE(F->ToolBarPeriod->Visible());
    // With today at 2026-01-31 this menu item reads 2031.
    EXPECT_EQ(F->aYear11->Caption(), QStringLiteral("2031"));
    F->rMonth3->Click();
    EXPECT_EQ(DateToStr(F->eValDate1->Date()), DateToStr(Day(2026, 2, 1)));
    EXPECT_EQ(DateToStr(F->eValDate2->Date()), DateToStr(Day(2026, 2, 28)));
  });
  vDBFilterToday = nullptr;
}

TEST_F(FilterDialogTest, EmptyOkSwitchesFilteringOff) {
  // The dialog opens with the dataset's current filter in its result line.
  ASSERT_TRUE(ApplyDataSetFilter(Q, QStringLiteral("City = 'Oslo'"), false));
  ASSERT_TRUE(Run([&](TvDBFilterForm* F) {
    EXPECT_EQ(F->eRes->Text(), QStringLiteral("City = 'Oslo'"));
    F->eRes->Clear();
    F->btOk->Click();
  }));
  EXPECT_FALSE(Q->Filtered());
  EXPECT_EQ(Q->Filter(), String());
  // All five rows are visible again.
  EXPECT_EQ(Ids(Q).size(), 5u);
}

TEST_F(FilterDialogTest, RejectedTextLeavesTheDatasetAsItWas) {
  ASSERT_TRUE(ApplyDataSetFilter(Q, QStringLiteral("City = 'Oslo'"), false));
  Q->Last();
  const int Rec = Id(Q);
  const TFilterOptions Options = Q->FilterOptions();
  auto Unchanged = [&]() {
    EXPECT_EQ(Q->Filter(), QStringLiteral("City = 'Oslo'"));
    EXPECT_TRUE(Q->Filtered());
    EXPECT_EQ(Q->FilterOptions(), Options);
    EXPECT_EQ(Id(Q), Rec);
  };
  // Ok: one error, the dialog stays open; Test: one error, the result line empty.
  Run([&](TvDBFilterForm* F) {
    // Flipping the case option checks that a rejected text does not change FilterOptions either.
    F->chCase->SetChecked(!F->chCase->Checked());
    F->eRes->SetText(QStringLiteral("(Name = ) AND"));
    // One answer for Ok's error box; the next is for Test's.
    DialogRunner().Answer(int(mrOk));
    F->btOk->Click();
    EXPECT_EQ(F->ModalResult(), mrNone);
    Unchanged();
    DialogRunner().Answer(int(mrOk));
    F->btTest->Click();
    EXPECT_EQ(F->lTest->Caption(), String());
    Unchanged();
  });
  // Both answers were used, so Ok and Test each showed their error.
  EXPECT_EQ(DialogRunner().PendingAnswers(), 0);
  Unchanged();
  // The answer is queued before SetDatasetFilter, whose last argument is true. ApplyDataSetFilter
  // is called with false and gets none.
  DialogRunner().Answer(int(mrOk));
  EXPECT_FALSE(SetDatasetFilter(Q, QStringLiteral("Nope = 1"), true));
  Unchanged();
  EXPECT_FALSE(ApplyDataSetFilter(Q, QStringLiteral("Name LIKE"), false));
  Unchanged();
}

TEST_F(FilterDialogTest, TestCountsAndRestoresExactly) {
  // A text left over unfiltered that no longer parses comes back as it was.
  Q->SetFilter(QStringLiteral("Gone = 1"));
  ASSERT_FALSE(Q->Filtered());
  // Puts the current record on ID 4 so the test can check it comes back.
  Q->Locate(QStringLiteral("ID"), Variant(4), {});
  Run([&](TvDBFilterForm* F) {
    F->eRes->SetText(QStringLiteral("City = 'Oslo'"));
    F->btTest->Click();
    // Test counts the two Oslo rows, then puts back the old text, the unfiltered state and record
    // 4.
    EXPECT_EQ(F->lTest->Caption(), QStringLiteral("All OK. Selected 2 records."));
    EXPECT_FALSE(F->btTest->Enabled());
    EXPECT_EQ(Q->Filter(), QStringLiteral("Gone = 1"));
    EXPECT_FALSE(Q->Filtered());
    EXPECT_EQ(Id(Q), 4);
    F->eRes->SetText(QStringLiteral("City = 'Brno'"));
    // Test is disabled after a run until the text changes.
    EXPECT_TRUE(F->btTest->Enabled());
  });
}

TEST_F(FilterDialogTest, RecordCountAfterOkAndClosedDatasetShowsNothing) {
  int Counted = -1;
  Run([&](TvDBFilterForm* F) {
    F->chShowRecCount->SetChecked(true);
    F->eRes->SetText(QStringLiteral("City = 'Oslo'"));
    // An empty script for the box that shows the count after Ok.
    OnDialog<TForm>([](TForm*) {});
    F->btOk->Click();
    Counted = F->RecCount;
  });
  EXPECT_EQ(Counted, 2);
  EXPECT_EQ(DialogRunner().PendingAnswers(), 0);
  Q->Close();
  // With Q closed, both forms of ShowFilterDialog return false.
  EXPECT_FALSE(ShowFilterDialog(Grid));
  EXPECT_FALSE(ShowFilterDialog(Q));
}

TEST_F(FilterDialogTest, FltFilesRoundTrip) {
  const String File = Dir.filePath(QStringLiteral("cond.flt"));
  // Non-ASCII letters and an escaped ']' check that the file keeps the text as written.
  const String Text = QStringLiteral("(Name = 'Ærø Čech')\nOR ([Code]]x] = 'a]b')");
  // Scripted file dialogs: the answer sets the name and confirms.
  Run([&](TvDBFilterForm* F) {
    F->eRes->SetText(Text);
    // The answer callback sets the file name and returns 1 to confirm the file dialog.
    DialogRunner().Answer([&](TComponent* D) {
      static_cast<TSaveDialog*>(D)->SetFileName(File);
      return 1;
    });
    F->btSave->Click();
  });
  QFile Saved(File);
  ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
  // The file is read as UTF-8. Line ends are changed to "\n" and the text trimmed before
  // comparing.
  EXPECT_EQ(QString::fromUtf8(Saved.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed(), Text);
  Run([&](TvDBFilterForm* F) {
    F->eRes->Clear();
    DialogRunner().Answer([&](TComponent* D) {
      static_cast<TOpenDialog*>(D)->SetFileName(File);
      return 1;
    });
    F->btLoad->Click();
    EXPECT_EQ(F->eRes->Lines()->Text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed(), Text);
    F->btOk->Click();
  });
  // Loading the saved text and pressing Ok filters Q to rows 1 and 2.
  EXPECT_EQ(Ids(Q), std::set<int>({1, 2}));
}

// Long captions and field names (those of a translation list) are shown whole:
// the list's columns hold their texts without a horizontal scroll bar, and the
// sign list and the value controls stand right of the list. Bounds saved by a
// dialog over short names do not cut the longer ones of the next.
TEST_F(FilterDialogTest, FieldCaptionsAndNamesAreShownWhole) {
  auto* Long = new TADOQuery(Form);
  Long->SetName(QStringLiteral("qLong"));
  Long->SetConnection(Con);
  // Long aliases and long display labels are used so both columns need to grow.
  Long->SQL()->SetText(QStringLiteral("SELECT ID AS ComponentType, Name AS ValueTranslated, City AS LengthRatioProc, "
                                      "Note AS ComponentNameOfForm FROM Goods"));
  Long->Open();
  Long->FieldByName(QStringLiteral("ValueTranslated"))->SetDisplayLabel(QStringLiteral("Translation of the text"));
  Long->FieldByName(QStringLiteral("LengthRatioProc"))->SetDisplayLabel(QStringLiteral("Length %"));

  int ShortWidth = 0;
  // A first run on the grid's short names saves its bounds and records its width.
  Run([&](TvDBFilterForm* F) { ShortWidth = F->Width(); });  // the goods: short names, its bounds saved
  for (bool Hidden : {false, true}) {
    SCOPED_TRACE(Hidden ? "names hidden" : "names shown");
    // Hidden names give column 1 a width of 0, so only the captions must fit.
    VelmCompConfig().vDBFilterCfg.HideFieldNames = Hidden;
    OnDialog<TvDBFilterForm>([&](TvDBFilterForm* F) {
      TvStringGridEd* L = F->sgPol;
      const QFontMetrics M(L->Font()->ToQFont());
      ASSERT_EQ(L->RowCount(), 4);
      int Columns = 0;
      for (int C = 0; C < 2; ++C) {
        if (C == 1 && Hidden) {
          EXPECT_EQ(L->ColWidths(1), 0);
          continue;
        }
        for (int R = 0; R < L->RowCount(); ++R)
          EXPECT_GT(L->ColWidths(C), M.horizontalAdvance(L->Cells(C, R))) << L->Cells(C, R).toStdString();
        // Grid line widths count toward the total, which must fit in the client width.
        Columns += L->ColWidths(C) + L->GridLineWidth();
      }
      EXPECT_LE(Columns, L->ClientWidth()) << "no horizontal scrolling";
      if (!Hidden) {
        EXPECT_GT(F->Width(), ShortWidth);
        EXPECT_EQ(F->lFName->Left(), L->Left() + L->ColWidths(0) + 2) << "the heading over its column";
      }
      EXPECT_GE(F->sgSign->Left(), L->Left() + L->Width() + 8);
      EXPECT_EQ(F->lOper->Left(), F->sgSign->Left());
      EXPECT_GE(F->eValue->Left(), F->sgSign->Left() + F->sgSign->Width() + 8);
      EXPECT_LE(F->eValue->Left() + F->eValue->Width(), F->GroupBox1->ClientWidth());
      EXPECT_LE(F->btAdd->Left() + F->btAdd->Width(), F->GroupBox1->ClientWidth());
    });
    ShowFilterDialog(static_cast<TDataSet*>(Long));
  }
  // Puts the option back for the tests that follow.
  VelmCompConfig().vDBFilterCfg.HideFieldNames = false;
}

// Per-column summaries in one scan, and the macros that show them.
#include "GridFixture.h"

#include "SysUtils.h"

namespace {
TField* Fld(TDataSet* D, const char* Name) { return D->FieldByName(QString::fromLatin1(Name)); }

// Text with its macros expanded from the summaries of Field.
String Expand(TvDBGrid* G, TField* Field, const char* Text, String* Values = nullptr) {
  // ParseSummaryMacro rewrites T in place from the stored results of Field and puts the values it
  // used into V.
  String T = QString::fromLatin1(Text), V;
  G->ParseSummaryMacro(T, Field, G->SummaryResults(Field, false), true, V);
  if (Values) *Values = V;
  return T;
}
}  // namespace

// Three records remain, with Amount 1.5, NULL and 4, so values and nulls are counted apart.
TEST_F(GridTest, SummariesOfNumbersBooleansAndDates) {
  Con->Execute(QStringLiteral("DELETE FROM Texts WHERE TextID = 4"));
  Con->Execute(QStringLiteral("UPDATE Texts SET Amount = NULL WHERE TextID = 2"));
  Con->Execute(QStringLiteral("UPDATE Texts SET Amount = 4 WHERE TextID = 3"));
  Con->Execute(QStringLiteral("UPDATE Texts SET Created = '2024-03-05', TimeFrom = '2024-01-09' WHERE TextID = 1"));
  Con->Execute(QStringLiteral("UPDATE Texts SET Created = '2023-12-24' WHERE TextID = 3"));
  Open();
  Grid->RecalculateSummaryResults(false);
  TField* Amount = Fld(Q, "Amount");
  struct Case {
    const char* Field;
    const char* Text;
    const char* Expected;
  };
  // Macros ignore case. Worked: the sum is 1.5 + 4 = 5.5 over two values, giving an average of
  // 2.75, with counts of 2 values, 1 null and 3 in all. Active sums its true values, 2 of 3. Dates
  // and text give no sum, and the date minimum is shown in the field's display format.
  const Case Cases[] = {
      {"Amount", "%SUM|%min|%Max|%AVG", "5.5|1.5|4|2.75"},
      {"Amount", "%CountVal %CountNull %CountAll", "2 1 3"},
      {"Active", "%SUM %AVG %MIN", "2 0.667 0"},
      {"Created", "[%SUM] %MIN", "[] 24.12.2023"},
      {"Name", "[%SUM] %COUNTALL", "[] 3"},
  };
  // The date format is set before the cases run, since the Created minimum is formatted through
  // it.
  FormatSettings.DateSeparator = u'.';
  FormatSettings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
  static_cast<TDateTimeField*>(Fld(Q, "Created"))->SetDisplayFormat(QStringLiteral("dd.mm.yyyy"));
  for (const Case& C : Cases) EXPECT_EQ(Expand(Grid, Fld(Q, C.Field), C.Text), QString::fromLatin1(C.Expected)) << C.Text;

  // A formatted number: the values replaced, joined.
  static_cast<TNumericField*>(Amount)->SetDisplayFormat(QStringLiteral("#,##0.00"));
  // Record 3 becomes 1234.5, so the sum is 1.5 + 1234.5 = 1236, shown as "1,236.00" through the
  // display format set again after the reopen.
  Con->Execute(QStringLiteral("UPDATE Texts SET Amount = 1234.5 WHERE TextID = 3"));
  Q->Close();
  Q->Open();
  Amount = Fld(Q, "Amount");
  static_cast<TNumericField*>(Amount)->SetDisplayFormat(QStringLiteral("#,##0.00"));
  Grid->RecalculateSummaryResults(false);
  String Values;
  EXPECT_EQ(Expand(Grid, Amount, "Sum %sum of %COUNTALL", &Values), QStringLiteral("Sum 1,236.00 of 3"));
  // Values holds each replaced value in order, joined by "; ".
  EXPECT_EQ(Values, QStringLiteral("1,236.00; 3"));
  // The footer text of a definition expands its macros; the tokens only draw.
  Grid->FooterRow()->FieldFooterDefs()->SetText(QStringLiteral("Amount=Sum: %SUM;B"));
  EXPECT_EQ(Grid->FooterRow()->GetFooterText(Amount), QStringLiteral("Sum: 1,236.00"));
}

TEST_F(GridTest, AveragesNegativeMaximaAndSelectedRecords) {
  // Amounts become 1, 1, 2 and -3; records 1 and 4 are selected, holding 1 and -3.
  Con->Execute(QStringLiteral("UPDATE Texts SET Amount = CASE TextID WHEN 1 THEN 1 WHEN 2 THEN 1 WHEN 3 THEN 2 ELSE -3 END"));
  Con->Execute(QStringLiteral("UPDATE Texts SET TimeFrom = NULL"));
  Grid->SetOptions(Grid->Options() + dgMultiSelect);
  Open();
  Q->SetRecNo(1);
  Grid->SelectedRows()->SetCurrentRowSelected(true);
  Q->SetRecNo(4);
  Grid->SelectedRows()->SetCurrentRowSelected(true);
  Grid->RecalculateSummaryResults(false);
  TSummaryResults R = Grid->SummaryResults(Fld(Q, "Amount"), false);
  // Worked: (1 + 1 + 2 - 3) / 4 = 0.25. The selection gives a sum of -2, an average of -1, a
  // minimum of -3 and a maximum of 1.
  EXPECT_EQ(R.Avg, 0.25);
  EXPECT_EQ(R.SelSum, -2);
  EXPECT_EQ(R.SelMin, -3);
  EXPECT_EQ(R.SelMax, 1);
  EXPECT_EQ(R.SelCountValues, 2);
  EXPECT_EQ(Expand(Grid, Fld(Q, "Amount"), "%SELSUM %SELAVG %SELCOUNTALL"), QStringLiteral("-2 -1 2"));
  Con->Execute(QStringLiteral("DELETE FROM Texts WHERE TextID = 4"));
  Q->Close();
  Q->Open();
  // With true the results are built afresh after the reopen, without a call to
  // RecalculateSummaryResults; the remaining 1, 1 and 2 average 4 / 3.
  R = Grid->SummaryResults(Fld(Q, "Amount"), true);
  EXPECT_EQ(R.Avg, 1.33333) << "about six significant digits";
  // An all-negative column's maximum.
  Con->Execute(QStringLiteral("UPDATE Texts SET Amount = -TextID - 4"));
  Q->Close();
  Q->Open();
  R = Grid->SummaryResults(Fld(Q, "Amount"), true);
  EXPECT_EQ(R.Max, -5);
  EXPECT_EQ(R.Min, -7);
  // A null field gives empty results.
  EXPECT_EQ(Grid->SummaryResults(static_cast<TField*>(nullptr), false).CountValues, 0) << "a cleared record";
}

TEST_F(GridTest, DistinctValuesAndTheSummaryEvents) {
  Con->Execute(QStringLiteral("DELETE FROM Texts"));
  // 30 texts, the k-th k times, half of them in capitals: counted together.
  for (int K = 1; K <= 30; ++K)
    for (int I = 0; I < K; ++I)
      Con->Execute(QStringLiteral("INSERT INTO Texts(Name) VALUES ('%1')")
                       .arg(I % 2 ? QStringLiteral("T%1").arg(K) : QStringLiteral("t%1").arg(K)));
  Grid->OptionsEx2()->FixedCell()->SetTitlePopupDistinctValues(true);
  Grid->TitlePopupItems()->SetText(QStringLiteral("Distinct = %DistinctValues"));
  Open();
  Grid->RecalculateSummaryResults(false);
  TSummaryResults R = Grid->SummaryResults(Fld(Q, "Name"), false);
  // Capitals and lower case count as one text, giving 30 distinct texts. Only 25 are listed,
  // largest counts first, running from 30 down to 6.
  EXPECT_EQ(R.DistinctValueCount, 30);
  ASSERT_EQ(R.DistinctValues.size(), 25u);
  // The lower-case spelling is kept because each text's first record has I = 0.
  EXPECT_EQ(R.DistinctValues.front(), std::make_pair(String(QStringLiteral("t30")), 30)) << "the first text seen";
  EXPECT_EQ(R.DistinctValues.back().second, 6);
  EXPECT_EQ(Expand(Grid, Fld(Q, "Name"), "%DISTINCTVALUES"), QStringLiteral("30"));

  // The texts counted are those shown: through the field's OnGetText when it has one.
  Fld(Q, "Name")->OnGetText = [](TField* F, String& Text, bool) { Text = F->AsString().left(2); };
  Grid->RecalculateSummaryResults(false);
  R = Grid->SummaryResults(Fld(Q, "Name"), false);
  EXPECT_EQ(R.DistinctValueCount, 9);
  ASSERT_FALSE(R.DistinctValues.empty());
  EXPECT_EQ(R.DistinctValues.front(), std::make_pair(String(QStringLiteral("t2")), 247));
  Fld(Q, "Name")->OnGetText = nullptr;

  // Without the popup's distinct line nothing is collected.
  Grid->TitlePopupItems()->SetText(QStringLiteral("Sum = %sum"));
  Grid->RecalculateSummaryResults(false);
  EXPECT_EQ(Grid->SummaryResults(Fld(Q, "Name"), false).DistinctValueCount, 0);

  // The application may compute the results and reword them.
  int Computed = 0;
  // The handler runs once per column when asked to, and it sets Amount's sum to 42.
  Grid->OnRecalculateSummaryResult = [&](TObject*, TField* F, TSummaryResults& S) {
    ++Computed;
    S.Sum = F && F->FieldName() == QStringLiteral("Amount") ? 42 : 0;
  };
  Grid->OnGetSummaryResult = [](TObject*, TField*, const TSummaryResults&, const String& Tag, bool ForFooter,
                                String& Text) {
    // Only the footer form of SUM is reworded; Expand passes true, and the "<42>" below shows that
    // value arrives as ForFooter.
    if (Tag == QStringLiteral("SUM") && ForFooter) Text = QStringLiteral("<%1>").arg(Text);
  };
  Grid->RecalculateSummaryResults(true);
  EXPECT_EQ(Computed, Grid->Columns()->Count());
  EXPECT_EQ(Expand(Grid, Fld(Q, "Amount"), "%SUM"), QStringLiteral("<42>"));
}

TEST_F(GridTest, AVisibleFooterRecalculatesOnOpeningWhenAsked) {
  TFooterRow* F = Grid->FooterRow();
  F->FieldFooterDefs()->SetText(QStringLiteral("Amount=%SUM"));
  F->SetFooterVisible(true);
  Open();
  // Without RecalculateAfterOpen, a visible footer shows nothing after opening.
  EXPECT_EQ(F->GetFooterText(Fld(Q, "Amount")), QString()) << "not asked to";
  Q->Close();
  F->SetRecalculateAfterOpen(true);
  Q->Open();
  // After the reopen the footer holds the Amount sum, 10.5.
  EXPECT_EQ(F->GetFooterText(Fld(Q, "Amount")), QStringLiteral("10.5"));
  F->SetFooterVisible(false);
  Con->Execute(QStringLiteral("UPDATE Texts SET Amount = 1"));
  Q->Close();
  Q->Open();
  // A hidden footer is not recalculated, so its text stays empty after the update.
  EXPECT_EQ(F->GetFooterText(Fld(Q, "Amount")), QString()) << "a hidden footer is left alone";
}

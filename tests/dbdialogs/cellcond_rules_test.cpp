// The cell-condition rules dialog: rules of every kind shown and written back
// unchanged (also through the grid's layout store); editing the rows (a new
// rule in the last row, format cells only on ">>>" rows, an action switch
// clearing the formats, up, down, delete, delete all); unreadable texts made
// safe on "Use"; a rule of a removed field; the value dialog opened from a
// row; Cancel changing nothing; the entry refusing a closed dataset; the grid
// properties dialog's link; column widths kept in the store, no cells.
#include "DBDlgFixture.h"

#include "vDBGridCellParamsDlg.h"
#include "vDBGridCellParamsValues.h"
#include "vDBGridOptions.h"
#include "vDBGridProps.h"

#include <QFile>
#include <QStringList>

namespace {

using CPF = TvDBGridCellParamsForm;

TCellParamsCond* Rule(const char* Field, TCellParamsCondOperators Op, const char* Value,
                      TCellParamsCondActions Action = cpaSet) {
  auto* R = new TCellParamsCond;
  R->FieldName = QString::fromUtf8(Field);
  R->CondOperator = Op;
  R->Value = QString::fromUtf8(Value);
  R->Action = Action;
  return R;
}

// Every field the dialog edits.
QString Describe(const TCellParamsCond* R) {
  return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12|%13|%14")
      .arg(R->FieldName)
      .arg(int(R->CondOperator))
      .arg(R->Value)
      .arg(int(R->Action))
      .arg(qint64(R->FontColor))
      .arg(qint64(R->BkColor))
      .arg(int(R->Bold))
      .arg(int(R->WholeRow))
      .arg(int(R->ImageDef.UseDataImage))
      .arg(R->ImageDef.ImageIndex)
      .arg(R->ImageDef.ShowText)
      .arg(R->ImageDef.ImageAlignment)
      .arg(int(R->StopIfTrue))
      .arg(int(R->Deactive));
}

QStringList Describe(const TCellParamsCondList* L) {
  QStringList R;
  for (int I = 0; I < L->Count(); ++I) R << Describe(L->Items(I));
  return R;
}

}  // namespace

class CellCondRulesTest : public DBDlgTest {
protected:
  TCellParamsCondList* Rules() const { return Grid->CellParamsCondList(); }
  bool CondActive() const { return Grid->OptionsEx2()->CellCondition()->Active(); }
  // Shows the dialog; Script acts on it, then Ok (Press true) or Cancel is pressed.
  bool Show(std::function<void(CPF*)> Script, bool Press = true) {
    OnDialog<CPF>([Script, Press](CPF* F) {
      if (Script) Script(F);
      if (Press) F->btOk->Click();
    });
    return ShowCellParamsDialog(Grid);
  }
  static QStringList Row(CPF* F, int R) {
    QStringList L;
    for (int C = CPF::colField; C < CPF::colCount; ++C) L << F->grCond->Cells(C, R);
    return L;
  }
  static QStringList Column(CPF* F, int C) {
    QStringList L;
    for (int R = 1; R < F->grCond->RowCount(); ++R) L << F->grCond->Cells(C, R);
    return L;
  }
  // Three plain rules on Name, City and Unit_Price.
  void ThreeRules() {
    Rules()->Add(Rule("Name", cpoEqual, "a"));
    Rules()->Add(Rule("City", cpoEqual, "b"));
    Rules()->Add(Rule("Unit_Price", cpoEqual, "c"));
  }
};

TEST_F(CellCondRulesTest, RulesOfEveryKindAreShownAndWrittenBackUnchanged) {
  // Every sign and action, colours by name and by number, the icon kinds and
  // texts with the characters of the store's syntax.
  const TCellParamsCondOperators Ops[] = {cpoEqual, cpoLess,     cpoLessOrEq, cpoGreater,    cpoGreaterOrEq, cpoNotEqual,
                                          cpoStart, cpoNotStart, cpoContain,  cpoNotContain, cpoAllways};
  const char* Fields[] = {"Name", "City", "Unit_Price", "Ship Date", "Code]x", "Active", "Note"};
  for (int I = 0; I < 11; ++I) {
    TCellParamsCond* R = Rule(Fields[I % 7], Ops[I], I == 0 ? "a=b; \"c\" & d, 'e'" : I == 4 ? "=SUM(Unit_Price)" : "7",
                              TCellParamsCondActions(I % 3));
    if (R->Action == cpaSet) {
      R->FontColor = I % 2 ? clRed : TColor(0x00123456);
      R->BkColor = I == 3 ? clNone : clYellow;
      R->Bold = I % 2 == 0;
      R->WholeRow = I == 3;
      R->StopIfTrue = I == 6;
    }
    R->Deactive = I == 5;
    if (I == 1 || I == 2 || I == 4) {
      R->ImageDef.UseDataImage = true;
      R->ImageDef.ImageIndex = I == 1 ? -3 : I == 2 ? 2 : -1;
      if (I != 2) {
        R->ImageDef.ShowText = QStringLiteral("+");
        R->ImageDef.ImageAlignment = QStringLiteral("A");
      }
    }
    Rules()->Add(R);
  }
  const QStringList Before = Describe(Rules());
  ASSERT_FALSE(CondActive());
  EXPECT_TRUE(Show([&](CPF* F) {
    EXPECT_EQ(F->grCond->RowCount(), 13);
    EXPECT_EQ(Row(F, 1), QStringList({"Name", "=", "a=b; \"c\" & d, 'e'", ">>>", "$00123456", "Yellow", "1", "0", "",
                                      "", "0", "0"}));
    EXPECT_EQ(Row(F, 2), QStringList({"City", "<", "7", "AND", "", "", "0", "0", "#", "+", "0", "0"}));
    EXPECT_EQ(Row(F, 4), QStringList({"Ship Date", ">", "7", ">>>", "Red", "", "0", "1", "", "", "0", "0"}));
    EXPECT_EQ(Column(F, CPF::colSign).mid(5, 6),
              QStringList({"<>", "start by", "not start by", "contain", "not contain", "always"}));
    EXPECT_EQ(Row(F, 12), QStringList(12, QString()));
  }));
  EXPECT_EQ(Describe(Rules()), Before);
  EXPECT_TRUE(CondActive());
  // The rules stay the same through the grid's layout store.
  TStringList Ini;
  Rules()->StoreToIniContent(&Ini, String());
  TCellParamsCondList Read;
  Read.LoadFromIniContent(&Ini, QStringLiteral("GoodsForm.gGoods"));
  EXPECT_EQ(Describe(&Read), Before);
}

TEST_F(CellCondRulesTest, EditingRows) {
  Rules()->Add(Rule("Name", cpoEqual, "x"));
  EXPECT_TRUE(Show([&](CPF* F) {
    TvStringGridEd* G = F->grCond;
    // A field picked in the last row fills the sign and action and opens a new last row.
    G->SetStringCells(CPF::colField, 2, QStringLiteral("City"));
    EXPECT_EQ(G->RowCount(), 4);
    EXPECT_EQ(Row(F, 2).mid(0, 4), QStringList({"City", "=", "", ">>>"}));
    EXPECT_EQ(Row(F, 3), QStringList(12, QString()));
    // A ">>>" row takes formats; the empty last row does not.
    EXPECT_TRUE(G->CanEditCell(CPF::colFontColor, 2));
    EXPECT_FALSE(G->CanEditCell(CPF::colBkColor, 3));
    for (auto [C, V] : {std::pair{CPF::colFontColor, "Red"}, {CPF::colBkColor, "Yellow"}, {CPF::colBold, "1"},
                        {CPF::colWholeRow, "1"}, {CPF::colIcon, "#"}, {CPF::colShowText, "+"},
                        {CPF::colStop, "1"}, {CPF::colSkip, "1"}})
      G->SetStringCells(C, 2, QString::fromUtf8(V));
    // Switching to "OR" clears colours, bold, whole row and stop, keeps icon, text and skip.
    G->SetStringCells(CPF::colAction, 2, QStringLiteral("OR"));
    EXPECT_EQ(Row(F, 2), QStringList({"City", "=", "", "OR", "", "", "", "", "#", "+", "", "1"}));
    for (int C = CPF::colFontColor; C <= CPF::colSkip; ++C) {
      EXPECT_FALSE(G->CanEditCell(C, 2)) << C;
      TColor Bk = clWindow;
      bool Hl = false;
      F->grCondGetCellParams(G, C, 2, nullptr, Bk, Hl);
      EXPECT_EQ(Bk, clBtnFace) << C;
    }
    EXPECT_TRUE(G->CanEditCell(CPF::colValue, 2));
  }));
  ASSERT_EQ(Rules()->Count(), 2);
  const TCellParamsCond* R = Rules()->Items(1);
  EXPECT_EQ(R->FieldName, QStringLiteral("City"));
  EXPECT_EQ(R->Action, cpaOR);
  EXPECT_EQ(R->FontColor, clNone);
  EXPECT_FALSE(R->Bold || R->WholeRow || R->StopIfTrue);
  EXPECT_TRUE(R->Deactive);
  EXPECT_TRUE(R->ImageDef.UseDataImage);
  EXPECT_EQ(R->ImageDef.ImageIndex, -3);
  EXPECT_EQ(R->ImageDef.ShowText, QStringLiteral("+"));
  EXPECT_EQ(R->ImageDef.ImageAlignment, QStringLiteral("A"));
}

TEST_F(CellCondRulesTest, MovingAndDeletingRows) {
  ThreeRules();
  EXPECT_TRUE(Show([&](CPF* F) {
    TvStringGridEd* G = F->grCond;
    struct TStep {
      TvButton* CPF::*Button;
      int From;
      int To;
      const char* Fields;  // column 1 after the click, rows joined by ","
    };
    const TStep Steps[] = {
        {&CPF::btUp, 2, 1, "City,Name,Unit_Price,"},
        {&CPF::btUp, 1, 1, "City,Name,Unit_Price,"},          // the first rule stays
        {&CPF::btUp, 4, 3, "City,Name,Unit_Price,"},          // from the last row only the selection moves
        {&CPF::btDown, 3, 3, "City,Name,Unit_Price,"},        // the last rule stays
        {&CPF::btDown, 1, 2, "Name,City,Unit_Price,"},
        {&CPF::btDel, 4, 4, "Name,City,Unit_Price,"},         // the empty row stays
        {&CPF::btDel, 2, 2, "Name,Unit_Price,"},
        {&CPF::btDel, 1, 1, "Unit_Price,"},
        {&CPF::btDel, 1, 1, ""},
        {&CPF::btDel, 1, 1, ""},
    };
    for (const TStep& S : Steps) {
      G->SetRow(S.From);
      (F->*S.Button)->Click();
      EXPECT_EQ(Column(F, CPF::colField).join(u','), QString::fromUtf8(S.Fields)) << S.Fields;
      EXPECT_EQ(G->Row(), S.To) << S.Fields;
    }
    EXPECT_EQ(G->RowCount(), 2);
    // "Use" writes the rows back and the dialog stays.
    G->SetStringCells(CPF::colField, 1, QStringLiteral("Name"));
    F->btUse->Click();
    EXPECT_EQ(Rules()->Count(), 1);
    EXPECT_EQ(F->ModalResult(), mrNone);
    F->btDelAll->Click();
    EXPECT_EQ(G->RowCount(), 2);
    EXPECT_EQ(Row(F, 1), QStringList(12, QString()));
  }));
  // An emptied grid leaves no rules and the conditions on.
  EXPECT_EQ(Rules()->Count(), 0);
  EXPECT_TRUE(CondActive());
}

TEST_F(CellCondRulesTest, UnreadableTextsAndRemovedFieldsAreWrittenSafely) {
  ThreeRules();
  Rules()->Add(Rule("Gone", cpoLess, "5"));
  EXPECT_TRUE(Show([&](CPF* F) {
    TvStringGridEd* G = F->grCond;
    // The rule of a field the grid does not have: an empty field cell.
    EXPECT_EQ(Row(F, 4).mid(0, 4), QStringList({"", "<", "5", ">>>"}));
    // Texts no list offers: typed through paste or an old store.
    G->SetCells(CPF::colSign, 1, QStringLiteral("~~"));
    G->SetCells(CPF::colAction, 1, QStringLiteral("XOR"));
    G->SetCells(CPF::colField, 2, QStringLiteral("No such caption"));
    G->SetCells(CPF::colFontColor, 3, QStringLiteral("not a colour"));
    G->SetCells(CPF::colBkColor, 3, QStringLiteral("lime"));
    G->SetCells(CPF::colIcon, 3, QStringLiteral("x1"));
    G->SetCells(CPF::colSign, 3, QStringLiteral("CONTAIN"));
    F->btUse->Click();
    const TCellParamsCond* R = Rules()->Items(2);
    EXPECT_EQ(R->FontColor, clNone);
    EXPECT_EQ(R->BkColor, clLime);
    EXPECT_TRUE(R->ImageDef.UseDataImage);
    EXPECT_EQ(R->ImageDef.ImageIndex, -1);
    EXPECT_EQ(Row(F, 1).mid(0, 4), QStringList({"Name", "=", "a", ">>>"}));
    EXPECT_EQ(Row(F, 2).mid(0, 1), QStringList({""}));
    EXPECT_EQ(Row(F, 3), QStringList({"Unit_Price", "contain", "c", ">>>", "", "Lime", "0", "0", "", "", "0", "0"}));
  }));
  ASSERT_EQ(Rules()->Count(), 4);
  EXPECT_EQ(Rules()->Items(1)->FieldName, String());
  EXPECT_EQ(Rules()->Items(3)->FieldName, String());  // written back with an empty field name
}

TEST_F(CellCondRulesTest, TheValueCellOpensTheValueDialog) {
  Rules()->Add(Rule("Unit_Price", cpoGreater, "=SUM(Unit_Price)"));
  Rules()->Add(Rule("Active", cpoEqual, "Yes"));
  Rules()->Add(Rule("Gone", cpoEqual, "1"));
  EXPECT_TRUE(Show([&](CPF* F) {
    // =SUM(...) comes up as the field option with its summary; Ok composes anew.
    OnDialog<TvDBGridCellParamsValuesForm>([](TvDBGridCellParamsValuesForm* V) {
      EXPECT_EQ(V->Cond, QStringLiteral("Unit_Price >"));
      EXPECT_TRUE(V->rbField->Checked());
      EXPECT_EQ(V->cbField->Text(), QStringLiteral("Unit_Price"));
      EXPECT_EQ(V->cbSumType->ItemIndex(), 0);
      V->cbSumType->SetItemIndex(2);
      V->btOk->Click();
    });
    F->grCondEllipsisClicked(F->grCond, CPF::colValue, 1);
    EXPECT_EQ(F->grCond->Cells(CPF::colValue, 1), QStringLiteral("=MAX(Unit_Price)"));
    // A boolean field offers Yes and No; Cancel leaves the cell.
    OnDialog<TvDBGridCellParamsValuesForm>([](TvDBGridCellParamsValuesForm* V) {
      EXPECT_EQ(V->cbFix->Items()->Count(), 2);
      EXPECT_EQ(V->cbFix->Text(), QStringLiteral("Yes"));
      V->cbFix->SetText(QStringLiteral("No"));
    });
    F->grCondEllipsisClicked(F->grCond, CPF::colValue, 2);
    EXPECT_EQ(F->grCond->Cells(CPF::colValue, 2), QStringLiteral("Yes"));
    // No dialog for an unknown or empty field (the strict script would raise).
    EXPECT_FALSE(F->EditRowValue(3));
    EXPECT_FALSE(F->EditRowValue(4));
    EXPECT_EQ(DialogRunner().PendingAnswers(), 0);
  }));
  EXPECT_EQ(Rules()->Items(0)->Value, QStringLiteral("=MAX(Unit_Price)"));
}

TEST_F(CellCondRulesTest, CancelChangesNothingAndAClosedDatasetShowsNoDialog) {
  ThreeRules();
  Rules()->Items(0)->FontColor = clRed;
  const QStringList Before = Describe(Rules());
  EXPECT_FALSE(Show(
      [](CPF* F) {
        F->btDelAll->Click();
        F->grCond->SetStringCells(CPF::colField, 1, QStringLiteral("Note"));
      },
      false));
  EXPECT_EQ(Describe(Rules()), Before);
  EXPECT_FALSE(CondActive());
  Q->Close();
  EXPECT_FALSE(ShowCellParamsDialog(Grid));
  EXPECT_FALSE(ShowCellParamsDialog(nullptr));
}

TEST_F(CellCondRulesTest, GridPropertiesLinkOpensTheRulesDialog) {
  ASSERT_FALSE(CondActive());
  OnDialog<TvDBGridPropsForm>([this](TvDBGridPropsForm* P) {
    EXPECT_FALSE(P->chColorRec->Checked());
    OnDialog<CPF>([](CPF* F) {
      F->grCond->SetStringCells(CPF::colField, 1, QStringLiteral("City"));
      F->btOk->Click();
    });
    P->btColorRecAnchorClick(nullptr, QStringLiteral("Cond"));
    EXPECT_TRUE(P->chColorRec->Checked());
    EXPECT_EQ(Rules()->Count(), 1);
  });
  ShowGridPropsDialog(Grid, true, true, true, true);
  EXPECT_TRUE(CondActive());
}

TEST_F(CellCondRulesTest, ColumnWidthsAreKeptButNoCells) {
  ThreeRules();
  EXPECT_FALSE(Show([](CPF* F) { F->grCond->SetColWidths(CPF::colValue, 217); }, false));
  ASSERT_TRUE(ReloadStore());
  EXPECT_TRUE(Show([](CPF* F) {
    EXPECT_EQ(F->grCond->ColWidths(CPF::colValue), 217);
    // The rows come from the grid, not from the store.
    EXPECT_EQ(F->grCond->RowCount(), 5);
    F->btDelAll->Click();
  }));
  ASSERT_TRUE(ReloadStore());
  EXPECT_FALSE(Show([](CPF* F) { EXPECT_EQ(F->grCond->RowCount(), 2); }, false));
  // Only widths in the store: no cells, no counts.
  ASSERT_TRUE(PS->SaveFile());
  QFile File(Dir.filePath(QStringLiteral("state.ini")));
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  const QString Text = QString::fromUtf8(File.readAll());
  EXPECT_TRUE(Text.contains(QStringLiteral("Width=217"))) << Text.toStdString();
  EXPECT_FALSE(Text.contains(QStringLiteral("ItemsCount"))) << Text.toStdString();
  EXPECT_FALSE(Text.contains(QStringLiteral("RowCount"))) << Text.toStdString();
}

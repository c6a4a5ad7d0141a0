// The value dialog of a cell-condition rule: reading and composing "=SUM(Price)",
// "=$Date", "=City", a fixed text and a date; distinct values sorted as numbers
// and as dates, "Yes"/"No" for a boolean field; the field option without a
// field refused; Cancel leaving the value.
#include "DBDlgFixture.h"

#include "vDBGridCellParamsValues.h"

#include <QStringList>

class CellCondValueTest : public DBDlgTest {
protected:
  static QStringList Items(TStrings* L) {
    QStringList R;
    for (int I = 0; I < L->Count(); ++I) R << L->Strings(I);
    return R;
  }
  TField* Fld(const char* Name) const { return Q->FieldByName(QString::fromUtf8(Name)); }
  // Opens the dialog on Value for Field; Script acts, then Ok is pressed.
  bool Edit(const char* Field, String& Value, std::function<void(TvDBGridCellParamsValuesForm*)> Script) {
    TStringList Names;
    for (int I = 0; I < Q->FieldCount(); ++I) Names.Add(Q->Fields()->Fields(I)->FieldName());
    OnDialog<TvDBGridCellParamsValuesForm>([Script](TvDBGridCellParamsValuesForm* F) {
      if (Script) Script(F);
    });
    return EditCellCondValue(Fld(Field), QString::fromUtf8(Field), QStringLiteral(">="), &Names, Value);
  }
};

TEST_F(CellCondValueTest, ValuesAreReadAndComposedAgain) {
  struct TCase {
    const char* Field;
    const char* Value;
    char Option;  // f fixed, d date, o other field
    const char* FieldText;
    int SumIndex;
  };
  const TCase Cases[] = {
      {"Unit_Price", "=SUM(Unit-Price)", 'o', "Unit-Price", 0},
      {"Unit_Price", "=avg(Unit_Price)", 'o', "Unit_Price", 3},
      {"Ship Date", "=$Date", 'd', "", -1},
      {"Name", "=City", 'o', "City", -1},
      {"Name", "a=b; \"c\" & d", 'f', "", -1},
      {"Name", "", 'f', "", -1},
  };
  for (const TCase& C : Cases) {
    String V = QString::fromUtf8(C.Value);
    bool Seen = false;
    EXPECT_TRUE(Edit(C.Field, V, [&](TvDBGridCellParamsValuesForm* F) {
      Seen = true;
      EXPECT_EQ(F->rbFix->Checked(), C.Option == 'f') << C.Value;
      EXPECT_EQ(F->rbDate->Checked(), C.Option == 'd') << C.Value;
      EXPECT_EQ(F->rbField->Checked(), C.Option == 'o') << C.Value;
      if (C.Option == 'o') {
        EXPECT_EQ(F->cbField->Text(), QString::fromUtf8(C.FieldText)) << C.Value;
        EXPECT_EQ(F->cbSumType->ItemIndex(), C.SumIndex) << C.Value;
      }
      F->btOk->Click();
    }));
    ASSERT_TRUE(Seen);
    const String Expected = QString::fromUtf8(C.Value).startsWith(QStringLiteral("=avg"))
                                ? QStringLiteral("=AVG(Unit_Price)")
                                : QString::fromUtf8(C.Value);
    EXPECT_EQ(V, Expected) << C.Value;
  }
}

TEST_F(CellCondValueTest, DatesFieldsAndRefusals) {
  // A picked date in the short date format.
  String V = QStringLiteral("x");
  EXPECT_TRUE(Edit("Ship Date", V, [](TvDBGridCellParamsValuesForm* F) {
    EXPECT_TRUE(F->rbDate->Enabled());
    F->eDate->SetDate(EncodeDate(2026, 2, 3));
    if (F->eDate->OnChange) F->eDate->OnChange(F->eDate);
    EXPECT_TRUE(F->rbDate->Checked());
    F->btOk->Click();
  }));
  EXPECT_EQ(V, DateToStr(EncodeDate(2026, 2, 3)));
  // The date option is not offered for a text field.
  EXPECT_TRUE(Edit("Name", V, [](TvDBGridCellParamsValuesForm* F) {
    EXPECT_FALSE(F->rbDate->Enabled());
    // Picking a field selects the field option; without a field Ok is refused.
    F->cbField->SetText(QStringLiteral("City"));
    if (F->cbField->OnChange) F->cbField->OnChange(F->cbField);
    EXPECT_TRUE(F->rbField->Checked());
    F->cbField->SetText(String());
    F->btOk->Click();
    EXPECT_EQ(F->ModalResult(), mrNone);
    F->cbSumType->SetItemIndex(6);
    F->cbField->SetText(QStringLiteral("Code]x"));
    F->btOk->Click();
  }));
  EXPECT_EQ(V, QStringLiteral("=COUNTALL(Code]x)"));
  // Cancel leaves the value.
  OnDialog<TvDBGridCellParamsValuesForm>([](TvDBGridCellParamsValuesForm* F) { F->cbFix->SetText(QStringLiteral("new")); });
  EXPECT_FALSE(EditCellCondValue(Fld("Name"), QStringLiteral("Name"), QStringLiteral("="), nullptr, V));
  EXPECT_EQ(V, QStringLiteral("=COUNTALL(Code]x)"));
}

TEST_F(CellCondValueTest, DistinctValuesSortedByType) {
  TStringList L;
  Q->Last();
  CondFieldValues(Fld("Unit_Price"), &L);
  EXPECT_EQ(Items(&L), QStringList({"0.5", "7", "12.5", "15", "20"}));
  EXPECT_EQ(Id(Q), 5);  // the position stays
  CondFieldValues(Fld("City"), &L);
  EXPECT_EQ(Items(&L), QStringList({"Berlin", "Brno", "Oslo", "Praha"}));
  CondFieldValues(Fld("Active"), &L);
  EXPECT_EQ(Items(&L), QStringList({"Yes", "No"}));
  CondFieldValues(Fld("Ship Date"), &L);
  ASSERT_EQ(L.Count(), 5);  // four dates and the empty text
  QStringList Dates = Items(&L);
  Dates.removeAll(QString());
  ASSERT_EQ(Dates.size(), 4);
  EXPECT_EQ(Dates.first(), Fld("Ship Date")->DataSet() ? DateToStr(EncodeDate(2024, 2, 29)) : QString());
  // Letter case is ignored, the first spelling kept.
  Con->Execute(QStringLiteral("UPDATE Goods SET City = 'OSLO' WHERE ID = 3"));
  Q->Close();
  Q->Open();
  CondFieldValues(Fld("City"), &L);
  EXPECT_EQ(Items(&L), QStringList({"Berlin", "Brno", "Oslo", "Praha"}));
}

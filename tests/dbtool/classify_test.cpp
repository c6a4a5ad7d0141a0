// Field and dataset classification, names in quotes, and finding the dataset
// behind a component (also through the hook of the later controls).
#include "vdbtool.h"

#include "DBGrids.h"
#include "DbToolFixture.h"
#include "StdCtrls.h"

namespace {

using Classify = ToolTest;

// Each MakeKinds field is run through every classifier and compared with a row of the table below.
// Every field is a data field, while memo, blob and graphic fields are not filterable.
TEST_F(Classify, FieldKinds) {
  auto DS = MakeKinds();
  struct Case {
    const char* Field;
    bool Filterable, Quoted, Memo, Graphic, DateTime, Date, Time;
  };
  const Case Cases[] = {
      //               filt   quot   memo   graph  dt     date   time
      {"Name", true, true, false, false, false, false, false},
      {"Id", true, false, false, false, false, false, false},
      {"Amount", true, false, false, false, false, false, false},
      {"Flag", true, false, false, false, false, false, false},
      {"Born", true, true, false, false, true, true, false},
      {"At", true, true, false, false, true, false, true},
      {"Stamp", true, true, false, false, true, true, false},
      {"Note", false, true, true, false, false, false, false},
      {"Data", false, true, true, false, false, false, false},  // a plain blob counts as memo by default
      {"Pic", false, false, false, true, false, false, false},
      {"Big", true, false, false, false, false, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Field);
    TField* F = DS->FieldByName(QString::fromUtf8(C.Field));
    EXPECT_EQ(IsFilterableField(F), C.Filterable);
    EXPECT_EQ(IsQuotedField(F), C.Quoted);
    EXPECT_EQ(IsMemoField(F), C.Memo);
    EXPECT_EQ(IsGraphicField(F), C.Graphic);
    EXPECT_EQ(IsDateTimeField(F), C.DateTime);
    EXPECT_EQ(IsDateField(F), C.Date);
    EXPECT_EQ(IsTimeField(F), C.Time);
    EXPECT_TRUE(IsDataField(F));
  }
  // A plain blob is no memo when the configuration says so.
  VelmCompConfig().vDBToolCfg.BlobField_ftBlobAsMemo = false;
  // With BlobField_ftBlobAsMemo false, a plain ftBlob stops counting as memo. ToolTest's TearDown
  // restores the saved setting.
  EXPECT_FALSE(IsMemoField(DS->FieldByName("Data")));
  // Every classifier answers false for a null field instead of failing.
  for (auto* Fn : {IsDataField, IsFilterableField, IsQuotedField, IsMemoField, IsGraphicField, IsDateTimeField,
                   IsDateField, IsTimeField})
    EXPECT_FALSE(Fn(nullptr));
}

// A field with fkCalculated kind is not a data field, even though it has the same type as Id. The
// stack dataset owns both fields and frees them.
TEST_F(Classify, CalculatedFieldIsNoDataField) {
  TMemDataSet DS(nullptr);
  auto* Id = new TIntegerField(&DS);
  Id->SetFieldName(QStringLiteral("Id"));
  Id->SetDataSet(&DS);
  auto* Calc = new TIntegerField(&DS);
  Calc->SetFieldName(QStringLiteral("Twice"));
  Calc->SetFieldKind(fkCalculated);
  Calc->SetDataSet(&DS);
  EXPECT_TRUE(IsDataField(Id));
  EXPECT_FALSE(IsDataField(Calc));
}

// Display values split at the first ';' only. "A;B;C" gives "A" and "B;C", a value without ';'
// leaves the false text empty, and an empty setting falls back to "True"/"False".
TEST_F(Classify, BooleanTexts) {
  auto DS = MakeKinds();
  auto* Flag = static_cast<TBooleanField*>(DS->FieldByName("Flag"));
  struct Case { const char* Display; const char* True; const char* False; };
  const Case Cases[] = {{"Yes;No", "Yes", "No"}, {"Yes", "Yes", ""}, {"", "True", "False"}, {"A;B;C", "A", "B;C"}};
  for (const Case& C : Cases) {
    Flag->SetDisplayValues(QString::fromUtf8(C.Display));
    EXPECT_EQ(GetBooleanText(Flag, true), QString::fromUtf8(C.True)) << C.Display;
    EXPECT_EQ(GetBooleanText(Flag, false), QString::fromUtf8(C.False)) << C.Display;
  }
  Flag->SetDisplayValues(QStringLiteral("Ano;Ne"));
  // The true text is compared without regard to case, so "ANO" matches "Ano".
  EXPECT_TRUE(IsBooleanTrueText(Flag, QStringLiteral("ANO")));
  EXPECT_FALSE(IsBooleanTrueText(Flag, QStringLiteral("Ne")));
  // A field that is not boolean yields an empty text, and a null field is never true.
  EXPECT_EQ(GetBooleanText(DS->FieldByName("Name"), true), String());
  EXPECT_FALSE(IsBooleanTrueText(nullptr, QStringLiteral("True")));
}

// Plain identifiers stay bare. Underscores, spaces, reserved words in any case and ']' force
// brackets, and ']' is doubled. So "[x] OR 1=1 OR [y" stays one bracketed name, and an empty name
// stays empty. Fields and tables quote alike.
TEST_F(Classify, QuotedNames) {
  struct Case { const char* Name; const char* Want; };
  const Case Cases[] = {
      {"LastName", "LastName"},
      {"Last_Name", "[Last_Name]"},
      {"ORDER", "[ORDER]"},
      {"select", "[select]"},
      {"First name", "[First name]"},
      {"a]b", "[a]]b]"},
      {"[x] OR 1=1 OR [y", "[[x]] OR 1=1 OR [y]"},
      {"", ""},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(QuoteFieldName(QString::fromUtf8(C.Name)), QString::fromUtf8(C.Want)) << C.Name;
    EXPECT_EQ(QuoteTableName(QString::fromUtf8(C.Name)), QString::fromUtf8(C.Want)) << C.Name;
  }
}

// For a memory dataset the wildcard depends on the flag: '*' for false, '%' for true. Equality
// uses "=" and "<>", and the dataset counts as neither a client nor an ADS dataset.
TEST_F(Classify, OperatorsAndWildcards) {
  auto DS = MakeKinds();
  EXPECT_EQ(GetWildCardChar(DS.get(), false), QLatin1Char('*'));
  EXPECT_EQ(GetWildCardChar(DS.get(), true), QLatin1Char('%'));
  EXPECT_EQ(GetLikeOperator(DS.get(), false), QStringLiteral("LIKE"));
  EXPECT_EQ(GetIsOperator(DS.get()), QStringLiteral("="));
  EXPECT_EQ(GetIsNotOperator(DS.get()), QStringLiteral("<>"));
  EXPECT_FALSE(IsClientDataSet(DS.get()));
  EXPECT_FALSE(IsAdsDataSet(DS.get()));
  EXPECT_FALSE(IsClientDataSet(nullptr));
}

// Stands in for the record view: a component that names its dataset.
class FakeRecView : public TComponent, public IvDBToolSource {
public:
  explicit FakeRecView(TComponent* AOwner) : TComponent(AOwner) {}
  TDataSource* Source = nullptr;
  // Reports the dataset of the assigned source, or nullptr when no source is set.
  TDataSet* DBToolDataSet() const override { return Source ? Source->DataSet() : nullptr; }
  // Adds no field entries, since only the dataset lookup is exercised here.
  void DBToolFieldEntries(std::vector<TvFieldListEntry>& Entries) const override { (void)Entries; }
};

// GetDataSetOf reaches the dataset directly, through a data source, through a grid's source, or
// through IvDBToolSource. A source or grid without a dataset, a plain button, and nullptr all give
// nullptr.
TEST_F(Classify, DataSetBehindComponents) {
  TComponent Owner(nullptr);
  auto DS = MakeKinds();  // freed first: the components drop their references
  auto* Src = new TDataSource(&Owner);
  Src->SetDataSet(DS.get());
  auto* Empty = new TDataSource(&Owner);
  auto* Grid = new TDBGrid(&Owner);
  Grid->SetDataSource(Src);
  auto* Bare = new TDBGrid(&Owner);
  auto* View = new FakeRecView(&Owner);
  View->Source = Src;
  auto* NoView = new FakeRecView(&Owner);
  auto* Button = new TButton(&Owner);

  struct Case { const char* Name; TComponent* C; TDataSet* Want; };
  const Case Cases[] = {
      {"dataset", DS.get(), DS.get()}, {"data source", Src, DS.get()}, {"empty source", Empty, nullptr},
      {"grid", Grid, DS.get()},        {"grid without source", Bare, nullptr}, {"record view", View, DS.get()},
      {"view without source", NoView, nullptr}, {"button", Button, nullptr}, {"nothing", nullptr, nullptr},
  };
  for (const Case& C : Cases) EXPECT_EQ(GetDataSetOf(C.C), C.Want) << C.Name;

  // IsDataSetEditing follows the dataset's state through any of these components. Both Edit and
  // Append count as editing, and a component without a dataset never does.
  EXPECT_FALSE(IsDataSetEditing(Grid));
  DS->Edit();
  EXPECT_TRUE(IsDataSetEditing(Grid));
  EXPECT_TRUE(IsDataSetEditing(View));
  DS->Cancel();
  DS->Append();
  EXPECT_TRUE(IsDataSetEditing(Src));
  DS->Cancel();
  EXPECT_FALSE(IsDataSetEditing(Button));
}

}  // namespace

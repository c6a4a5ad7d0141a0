// A data module from its form file: persistent fields stored inside their
// dataset belong to it, data sources find their dataset, and the dataset's
// Before and After events bind the module's handlers like its On events.
#include "Forms.h"
#include "MemDataSet.h"

#include <gtest/gtest.h>

namespace {

class TProbeDataModule : public TDataModule {
  POLY_FORM_COMPONENTS()

public:
  explicit TProbeDataModule(TComponent* AOwner) : TDataModule(AOwner) { InitComponents(); }
  TMemDataSet* Table1 = nullptr;
  TIntegerField* Table1ID = nullptr;
  TWideStringField* Table1Name = nullptr;
  TDataSource* Source1 = nullptr;
  QStringList Events;

  void Table1BeforeOpen(TDataSet* DataSet) { Events << QStringLiteral("before ") + DataSet->Name(); }
  void Table1AfterOpen(TDataSet* DataSet) { Events << QStringLiteral("after ") + DataSet->Name(); }
  void Table1NewRecord(TDataSet* DataSet) { Table1ID->SetAsInteger(7); }
  void NameGetText(TField* Sender, String& Text, bool DisplayText) { Text = QStringLiteral("<%1>").arg(Sender->AsString()); }
};

}  // namespace

#include "TPROBEDATAMODULE_dfm.inc"

TEST(DataModuleFormc, FieldsSourcesAndDataSetEvents) {
  TProbeDataModule* M = new TProbeDataModule(nullptr);
  EXPECT_EQ(M->Table1ID->DataSet(), M->Table1);
  EXPECT_EQ(M->Table1Name->DataSet(), M->Table1);
  EXPECT_EQ(M->Table1->FieldCount(), 2);
  EXPECT_EQ(M->Table1Name->Size(), 40);
  EXPECT_EQ(M->Source1->DataSet(), M->Table1);
  EXPECT_EQ(M->Table1ID->Owner(), M);

  M->Table1->Open();
  EXPECT_EQ(M->Events, (QStringList{"before Table1", "after Table1"}));
  M->Table1->Append();
  M->Table1Name->SetAsString(QStringLiteral("x"));
  M->Table1->Post();
  EXPECT_EQ(M->Table1ID->AsInteger(), 7);
  EXPECT_EQ(M->Table1Name->DisplayText(), QStringLiteral("<x>"));
  M->Free();
}

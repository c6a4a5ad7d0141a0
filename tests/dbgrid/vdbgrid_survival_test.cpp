// Per-field texts holding what the lists' line formats read as structure come
// back as they went in: through a copy of the grid, through the ini store as
// the grid's state is saved, and through a stored form.
#include "GridFixture.h"

#include "OddTexts.h"
#include "PropSaveFile.h"

namespace vdbgrid_survival_test {
using namespace oddtexts;

namespace {
void InsertOddKeyRecords(TConnectionUDB* Con) {
  Con->Execute(QStringLiteral("INSERT INTO Texts(Name) VALUES ('[new]'), (';x'), ('a=b'), (' x ')"));
}

}  // namespace

TEST_F(GridTest, OddTextsSurviveSettersAndACopy) {
  InsertOddKeyRecords(Con);
  Open();
  SetOddTexts(Grid);
  for (auto [Name, List] : TextLists(Grid))
    for (int I = 0; I < List->Count(); ++I)
      EXPECT_FALSE(List->Strings(I).contains(u'\n') || List->Strings(I).contains(u'\r')) << Name << " line " << I;
  {
    SCOPED_TRACE("setters");
    ExpectOddTexts(Grid, Q);
  }
  auto* Copy = new TvDBGrid(Form);
  Copy->SetParent(Form);
  Copy->Assign(Grid);
  SCOPED_TRACE("copy");
  ExpectOddTexts(Copy, Q);
}

TEST_F(GridTest, OddTextsSurviveTheIniStore) {
  InsertOddKeyRecords(Con);
  Open();
  SetOddTexts(Grid);
  const String File = Dir.filePath(QStringLiteral("state.ini"));
  {
    TPropSaveFile Out(nullptr);
    Out.LoadFile(File);
    for (auto [Name, List] : TextLists(Grid)) Out.WriteStrings(QStringLiteral("Form.grMain") + QString::fromLatin1(Name), List);
    ASSERT_TRUE(Out.SaveFile());
    Out.SetDisableAll(true);
  }
  TPropSaveFile In(nullptr);
  In.LoadFile(File);
  In.SetDisableAll(true);
  auto* Restored = new TvDBGrid(Form);
  Restored->SetParent(Form);
  Restored->SetDataSource(Src);
  for (auto [Name, List] : TextLists(Restored)) {
    In.ReadStrings(QStringLiteral("Form.grMain") + QString::fromLatin1(Name), List);
    EXPECT_GT(List->Count(), 0) << Name;
  }
  ExpectOddTexts(Restored, Q);
}

}  // namespace vdbgrid_survival_test

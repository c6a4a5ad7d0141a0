// A grid read from a form file by the form compiler: nested option values, the
// look given while loading, the created and loaded notifications.
#include "OddTexts.h"
#include "vDBGrid.h"

#include "Forms.h"

#include <gtest/gtest.h>

// A form whose components InitComponents creates from the included form file. Every test reads
// grMain after construction.
class TGridForm : public TForm {
  POLY_FORM_COMPONENTS()

public:
  explicit TGridForm(TComponent* AOwner) : TForm(AOwner) { InitComponents(); }
  TvDBGrid* grMain = nullptr;
};

#include "TGRIDFORM_dfm.inc"

namespace {

// One general event a grid sent: its sender and its event id.
struct Notice {
  TObject* Sender;
  int Id;
};

class GridForm : public ::testing::Test {
protected:
  void SetUp() override {
    // The hook is installed before the form is built so that the creation and loading notices are
    // caught. Only notices from grids are kept.
    VelmCompConfig().Global_OnVelmCompGeneralEvent = [this](TObject* S, int Id, TObject*, TObject*, Variant&) {
      if (dynamic_cast<TvDBGrid*>(S)) Notices.push_back({S, Id});
    };
    Form = new TGridForm(nullptr);
  }
  void TearDown() override {
    // The form is freed while the hook is still installed; the hook is cleared afterwards.
    Form->Free();
    VelmCompConfig().Global_OnVelmCompGeneralEvent = nullptr;
  }
  TGridForm* Form = nullptr;
  std::vector<Notice> Notices;
};

TEST_F(GridForm, NestedOptionsLoadThroughTheirSetters) {
  TvDBGrid* G = Form->grMain;
  TOptionsEx2* O = G->OptionsEx2();
  EXPECT_EQ(O->FixedCell()->TitleImageSpace(), 100);
  EXPECT_FALSE(O->FixedCell()->TitleBtn());
  // The title button option is off, yet dgTitleClick is still expected among the options.
  EXPECT_TRUE(G->Options().Contains(dgTitleClick)) << "the corner button still clicks";
  EXPECT_EQ(O->Filters()->TextMarginX(), 7);
  EXPECT_EQ(O->Filters()->TextComboStyle(), csDropDownList);
  EXPECT_EQ(O->Groups()->GroupLineWidth(), 1);
  EXPECT_EQ(G->TitleLines(), 2);
  EXPECT_EQ(G->FieldsAsLink()->Text().trimmed(), QStringLiteral("Name"));
}

TEST_F(GridForm, TheLookIsIgnoredWhileLoadingAndNoticesComeInOrder) {
  TvDBGrid* G = Form->grMain;
  // Exactly two notices arrive from the grid, created before loaded.
  ASSERT_EQ(Notices.size(), 2u);
  EXPECT_EQ(Notices[0].Sender, G);
  EXPECT_EQ(Notices[0].Id, VCGE_Created);
  EXPECT_EQ(Notices[1].Sender, G);
  EXPECT_EQ(Notices[1].Id, VCGE_Loaded);
  // The stored colours stand; the look kept is the configured default.
  EXPECT_EQ(G->GridLookStyle(), grs_Default);
  EXPECT_EQ(G->ColorOddRow(), clRed);
  EXPECT_TRUE(G->OptionsEx2()->Appearance()->DrawColoredRow());
  // Loaded captured the columns as stored.
  ASSERT_EQ(G->ColumnStoredProps().size(), 2u);
  EXPECT_EQ(G->ColumnStoredProps()[0].FieldName, QStringLiteral("Name"));
  EXPECT_EQ(G->ColumnStoredProps()[0].Width, 120);
  EXPECT_TRUE(G->ColumnStoredProps()[0].Visible);
  EXPECT_EQ(G->ColumnStoredProps()[1].Width, 70);
  EXPECT_FALSE(G->ColumnStoredProps()[1].Visible);
}

// The per-field lists stored in the form as the setters write them read back as
// the texts that went in.
TEST_F(GridForm, StoredListsReadBackTheirTexts) {
  TvDBGrid* G = Form->grMain;
  // The loaded grid must hold the expected texts. A fresh grid, owned and freed by the form, gets
  // the same texts through its setters, and each pair of lists, matched by index, must read back
  // the same text.
  oddtexts::ExpectOddTexts(G, nullptr);
  auto* Fresh = new TvDBGrid(Form);
  oddtexts::SetOddTexts(Fresh);
  const auto Stored = oddtexts::TextLists(G), Written = oddtexts::TextLists(Fresh);
  for (size_t I = 0; I < Stored.size(); ++I)
    EXPECT_EQ(Stored[I].second->Text(), Written[I].second->Text()) << Stored[I].first;
}

TEST_F(GridForm, NamedLooksGiveTheirColours) {
  TvDBGrid* G = Form->grMain;
  // A named look sets gradients, font, background and row colours and turns coloured rows on.
  // Going back to grs_Default turns them off and restores the default colours.
  G->SetGridLookStyle(grsBlueNavy);
  EXPECT_EQ(G->GradientStartColor(), TColor(0xE5CBA0));
  EXPECT_EQ(G->GradientEndColor(), TColor(0xBE8D47));
  EXPECT_EQ(G->Font()->Color(), TColor(0xAF6900));
  EXPECT_EQ(G->Color(), TColor(0xF7F3ED));
  EXPECT_EQ(G->ColorActiveRow(), TColor(0xE4D5BE));
  EXPECT_EQ(G->ColorOddRow(), TColor(0xF4EEE5));
  EXPECT_TRUE(G->OptionsEx2()->Appearance()->DrawColoredRow());
  EXPECT_EQ(G->TitleLineText()->Color(), TColor(0xE5CBA0));
  G->SetGridLookStyle(grs_Default);
  EXPECT_EQ(G->ColorOddRow(), TColor(0xC0DCC0));
  EXPECT_FALSE(G->OptionsEx2()->Appearance()->DrawColoredRow());
  EXPECT_EQ(G->ColorActiveRow(), clInfoBk);
  EXPECT_EQ(G->Color(), clWindow);
  EXPECT_EQ(G->GradientStartColor(), TColor(0xFFFFFF));
}

}  // namespace

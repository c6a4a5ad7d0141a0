// The fields dialog: a dataset source (no row header, colour or font), the
// row-header item (fixed in first place, the indicator column, its text
// object, widening by its caption), moves by buttons and by a drop (also
// below the last item) keeping list and columns in step, pending changes
// answered Yes, No and Cancel on switching and on closing, "All" twice, and
// "Set default properties" erasing the grid's saved section at the next save.
#include "DBDlgFixture.h"

#include "PropSaveMain.h"
#include "vDBFields.h"
#include "vDBFieldsGroup.h"
#include "../CheckListClick.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>

namespace {

// Writes one value per component into its section; a disabled component's
// section is erased instead.
class TMarkSaver : public TCustomPropSave {
public:
  using TCustomPropSave::TCustomPropSave;
  void ProcProperties(TPropSaveAction Mode, TPropSaveFile* PS, TComponent*, const String& Key) override {
    if (Mode == psaSave) PS->WriteInteger(Key, QStringLiteral("Mark"), 1);
  }
  bool CanSave(TComponent*) override { return true; }
};

}  // namespace

class FieldsDialogTest : public DBDlgTest {
protected:
  // Shows the dialog for Component; Script acts on it, then it is closed.
  bool Show(TComponent* Component, int UseFixedCol, std::function<void(TvDBFieldsForm*)> Script) {
    OnDialog<TvDBFieldsForm>([Script](TvDBFieldsForm* F) {
      if (Script) Script(F);
    });
    return ShowFieldsDialog(Component, UseFixedCol);
  }
  static QStringList Items(TvDBFieldsForm* F) {
    QStringList R;
    for (int I = 0; I < F->lbLabels->Items()->Count(); ++I) R << F->lbLabels->Items()->Strings(I);
    return R;
  }
  QStringList ColumnCaptions() const {
    QStringList R;
    for (int I = 0; I < Grid->Columns()->Count(); ++I) R << Grid->Columns()->Items(I)->Title()->Caption();
    return R;
  }
  int VisibleColumns() const {
    int N = 0;
    for (int I = 0; I < Grid->Columns()->Count(); ++I) N += Grid->Columns()->Items(I)->Visible();
    return N;
  }
  static void Select(TvDBFieldsForm* F, int Index) {
    F->lbLabels->SetItemIndex(Index);
    F->lbLabelsClick(nullptr);
  }
};

TEST_F(FieldsDialogTest, DatasetSourceActsOnTheFields) {
  bool Shown = false;
  EXPECT_FALSE(Show(Q, 1, [&](TvDBFieldsForm* F) {
    Shown = true;
    EXPECT_EQ(F->FixedNum, 0);
    EXPECT_EQ(Items(F).first(), QStringLiteral("ID"));
    EXPECT_FALSE(F->btDefault->Enabled());
    EXPECT_FALSE(F->btFont->Enabled());
    EXPECT_FALSE(F->cbColor->Enabled());
    Select(F, 2);  // City
    EXPECT_EQ(F->gb->Caption(), QStringLiteral(" City: "));
    EXPECT_FALSE(F->cbFormat->Enabled());  // a text field has no display format
    F->eCaption->SetText(QStringLiteral("Town, \"big\" & ;="));
    F->rgAlign->SetItemIndex(2);
    EXPECT_TRUE(F->btApply->Enabled());
    F->btApply->Click();
    EXPECT_FALSE(F->btApply->Enabled());
    F->lbLabels->SetItemIndex(2);
    F->lbLabels->SetChecked(2, false);
    F->lbLabelsClickCheck(nullptr);
    Select(F, 3);  // Unit_Price: a number takes a format
    EXPECT_TRUE(F->cbFormat->Enabled());
    F->cbFormat->SetText(QStringLiteral("#,##0.00"));
    F->btApply->Click();
  }));
  ASSERT_TRUE(Shown);
  TField* City = Q->FieldByName(QStringLiteral("City"));
  EXPECT_EQ(City->DisplayLabel(), QStringLiteral("Town, \"big\" & ;="));
  EXPECT_EQ(City->Alignment(), taCenter);
  EXPECT_FALSE(City->Visible());
  EXPECT_EQ(static_cast<TNumericField*>(Q->FieldByName(QStringLiteral("Unit_Price")))->DisplayFormat(),
            QStringLiteral("#,##0.00"));
}

TEST_F(FieldsDialogTest, RowHeaderItemStaysFirstAndDropsKeepListAndColumnsInStep) {
  Show(Grid, 1, [&](TvDBFieldsForm* F) {
    ASSERT_EQ(F->FixedNum, 1);
    const QStringList Start = Items(F);
    EXPECT_EQ(Start.first(), QStringLiteral("- Row header -"));
    EXPECT_TRUE(F->lbLabels->Checked(0));
    EXPECT_EQ(F->mFldList->Strings()->Strings(0), QStringLiteral("<<#>>"));
    // The row header cannot move, nothing moves above it.
    EXPECT_FALSE(F->MoveItem(0, 1));
    EXPECT_FALSE(F->MoveItem(1, 0));
    EXPECT_EQ(Items(F), Start);
    // Buttons.
    Select(F, 1);
    F->btUp->Click();
    EXPECT_EQ(Items(F), Start);
    F->btDown->Click();
    EXPECT_EQ(Items(F).mid(1, 2), QStringList({"Name", "ID"}));
    EXPECT_EQ(ColumnCaptions(), Items(F).mid(1));
    // A drop below the last item moves to the last place.
    const int Last = F->lbLabels->Items()->Count() - 1;
    EXPECT_EQ(F->DropIndex(F->lbLabels->ItemHeight() * (Last + 30)), Last);
    Select(F, 1);
    F->lbLabelsDragDrop(nullptr, F->lbLabels, 4, F->lbLabels->ItemHeight() * (Last + 30));
    EXPECT_EQ(Items(F).last(), QStringLiteral("Name"));
    EXPECT_EQ(ColumnCaptions(), Items(F).mid(1));
    EXPECT_EQ(F->lbLabels->ItemIndex(), Last);
    // The row-header item hides the indicator column.
    F->SetItemVisible(0, false);
    EXPECT_FALSE(Grid->Options().Contains(dgIndicator));
    // Its caption widens its width when wider, not when narrower.
    Select(F, 0);
    F->enWidth->SetAsInteger(20);
    F->eCaption->SetText(QStringLiteral("A rather long row header title"));
    F->eCaptionExit(nullptr);
    const int Wide = F->enWidth->AsInteger();
    EXPECT_GT(Wide, 60);
    F->eCaption->SetText(QStringLiteral("x"));
    F->eCaptionExit(nullptr);
    EXPECT_EQ(F->enWidth->AsInteger(), Wide);
    F->cbFormat->SetText(QStringLiteral("<<#>>: <<Name>>"));
    F->btApply->Click();
  });
  EXPECT_EQ(Grid->FixedColText()->TitleText(), QStringLiteral("x"));
  EXPECT_EQ(Grid->FixedColText()->TextMask(), QStringLiteral("<<#>>: <<Name>>"));
}

TEST_F(FieldsDialogTest, PendingChangesOnSwitchingAndClosing) {
  struct TCase {
    int Answer;
    int ItemAfter;
    const char* CaptionAfter;
  };
  const TCase Cases[] = {{mrYes, 2, "Edited"}, {mrNo, 2, "Name"}, {mrCancel, 1, "Name"}};
  for (const TCase& C : Cases) {
    Grid->Columns()->Items(1)->Title()->SetCaption(QStringLiteral("Name"));
    Show(Grid, -1, [&](TvDBFieldsForm* F) {
      Select(F, 1);
      F->eCaption->SetText(QStringLiteral("Edited"));
      DialogRunner().Answer(C.Answer);
      Select(F, 2);
      EXPECT_EQ(F->act, C.ItemAfter) << C.Answer;
      EXPECT_EQ(F->lbLabels->ItemIndex(), C.ItemAfter) << C.Answer;
      if (C.Answer == mrCancel) {
        EXPECT_EQ(F->eCaption->Text(), QStringLiteral("Edited"));
      }
      // Closing with pending edits: Cancel keeps the dialog, No closes.
      F->eCaption->SetText(QStringLiteral("Again"));
      bool CanClose = true;
      DialogRunner().Answer(int(mrCancel));
      F->FormCloseQuery(nullptr, CanClose);
      EXPECT_FALSE(CanClose);
      DialogRunner().Answer(int(mrNo));
      F->FormCloseQuery(nullptr, CanClose);
      EXPECT_TRUE(CanClose);
    });
    EXPECT_EQ(Grid->Columns()->Items(1)->Title()->Caption(), QString::fromUtf8(C.CaptionAfter)) << C.Answer;
    EXPECT_EQ(DialogRunner().PendingAnswers(), 0);
  }
}

TEST_F(FieldsDialogTest, AllTwiceShowsThenHidesEveryColumn) {
  Grid->Columns()->Items(2)->SetVisible(false);
  Show(Grid, -1, [&](TvDBFieldsForm* F) {
    F->btAll->Click();
    EXPECT_EQ(VisibleColumns(), Grid->Columns()->Count());
    F->btAll->Click();
    EXPECT_EQ(VisibleColumns(), 0);
    for (int I = 0; I < F->lbLabels->Items()->Count(); ++I) EXPECT_FALSE(F->lbLabels->Checked(I));
  });
  // The grid without a visible column still paints and scrolls.
  Form->Show();
  Grid->Repaint();
  const QPixmap P = Grid->Widget()->grab();
  EXPECT_FALSE(P.isNull());
  Q->First();
  Q->MoveBy(3);
  EXPECT_EQ(Id(Q), 4);
  Grid->Repaint();
}

TEST_F(FieldsDialogTest, DefaultPropertiesEraseTheGridsSectionAtTheNextSave) {
  auto* Main = new TPropSaveMain(Form);
  Main->SetPropSaveFile(PS);
  Main->SetFormSavePos(false);
  auto* Saver = new TMarkSaver(Form);
  Saver->Components()->Add(QStringLiteral("gGoods"));
  Saver->SetPropSaveMain(Main);
  Main->SaveProperties();
  const String Key = QStringLiteral("GoodsForm.gGoods");
  ASSERT_EQ(PS->ReadInteger(Key, QStringLiteral("Mark"), 0), 1);
  // The layout the grid was loaded with comes back: widths, visibility, places.
  Grid->Loaded();
  const int NameWidth = Grid->Columns()->Items(1)->Width();
  Grid->Columns()->Items(1)->SetWidth(NameWidth + 40);
  Grid->Columns()->Items(2)->SetVisible(false);
  Grid->Columns()->Items(3)->SetIndex(0);
  TObject* Notified = nullptr;
  VelmCompConfig().vDBFieldsCfg.OnSetDefaultGridColumns = [&](TObject* S) { Notified = S; };
  Show(Grid, -1, [&](TvDBFieldsForm* F) {
    DialogRunner().Answer(int(mrNo));
    F->btDefaultAnchorClick(nullptr, QStringLiteral("Default"));
    EXPECT_EQ(Notified, nullptr);
    DialogRunner().Answer(int(mrYes));
    F->btDefaultAnchorClick(nullptr, QStringLiteral("Default"));
  });
  VelmCompConfig().vDBFieldsCfg.OnSetDefaultGridColumns = nullptr;
  EXPECT_EQ(Notified, Grid);
  EXPECT_EQ(ColumnCaptions().mid(0, 4), QStringList({"ID", "Name", "City", "Unit_Price"}));
  EXPECT_EQ(Grid->Columns()->Items(1)->Width(), NameWidth);
  EXPECT_TRUE(Grid->Columns()->Items(2)->Visible());
  EXPECT_GE(Saver->DisableComponents()->IndexOf(Grid), 0);
  Main->SaveProperties();
  EXPECT_FALSE(PS->SectionExists(Key));
}

TEST_F(FieldsDialogTest, ClosedDatasetShowsNothing) {
  Q->Close();
  EXPECT_FALSE(ShowFieldsDialog(Grid));
  EXPECT_EQ(DialogRunner().PendingAnswers(), 0);
}

TEST_F(FieldsDialogTest, HidingAGroupMasterCollapsesItsGroupAndDisablesItsMembers) {
  TStringList L;
  L.Add(QStringLiteral("Name"));
  L.Add(QStringLiteral("City"));
  Grid->Fields_SetGroupSettingsEx(1, String(), QStringLiteral("Who"), String(), clNone, clNone, false, &L);
  Grid->OptionsEx2()->Groups()->SetActive(true);
  Show(Grid, -1, [&](TvDBFieldsForm* F) {
    const int Name = Items(F).indexOf(QStringLiteral("Name")), City = Items(F).indexOf(QStringLiteral("City"));
    ASSERT_GE(Name, 0);
    ASSERT_GE(City, 0);
    EXPECT_TRUE(F->chGroupFields->Visible());
    EXPECT_TRUE(F->btGroupSettings->Visible());
    EXPECT_TRUE(F->lbLabels->ItemEnabled(City));
    F->lbLabels->SetItemIndex(Name);
    F->lbLabels->SetChecked(Name, false);
    F->lbLabelsClickCheck(nullptr);
    EXPECT_FALSE(Grid->IsFieldGroupMasterExpanded(Q->FieldByName(QStringLiteral("Name"))));
    EXPECT_FALSE(F->lbLabels->ItemEnabled(City));
    EXPECT_FALSE(F->lbLabels->Checked(City));
    // The disabled member ignores a double click.
    F->lbLabels->SetItemIndex(City);
    F->lbLabelsDblClick(nullptr);
    EXPECT_FALSE(F->lbLabels->Checked(City));
    F->lbLabels->SetItemIndex(Name);
    F->lbLabels->SetChecked(Name, true);
    F->lbLabelsClickCheck(nullptr);
    EXPECT_TRUE(F->lbLabels->ItemEnabled(City));
    // Switching the groups off enables every item.
    F->lbLabels->SetItemIndex(Name);
    F->lbLabels->SetChecked(Name, false);
    F->lbLabelsClickCheck(nullptr);
    F->chGroupFields->SetChecked(false);
    F->chGroupFieldsClick(nullptr);
    EXPECT_TRUE(F->lbLabels->ItemEnabled(City));
  });
}

TEST_F(FieldsDialogTest, GroupSettingsOpensTheGroupingDialogAndRefillsTheList) {
  TStringList L;
  L.Add(QStringLiteral("City"));
  Grid->Fields_SetGroupSettingsEx(2, String(), QStringLiteral("Place"), String(), clNone, clNone, false, &L);
  Show(Grid, -1, [&](TvDBFieldsForm* F) {
    EXPECT_FALSE(F->chGroupFields->Checked());
    OnDialog<TvDBFieldsGroupForm>([&](TvDBFieldsGroupForm* G) {
      G->lbGroups->SetItemIndex(0);
      G->lbGroupsClick(nullptr);
      G->btOk->Click();
    });
    F->btGroupSettingsAnchorClick(nullptr, QStringLiteral("Group"));
    // "Ok" switched the groups on.
    EXPECT_TRUE(F->chGroupFields->Checked());
    EXPECT_EQ(Items(F).size(), Grid->Columns()->Count());
  });
}

// A click on the check box of an item other than the current one selects it,
// as a click on its text does (the dialog then shows its properties), and
// hides that item's column, not the current one's. The same in the
// fields-grouping dialog: the member whose box is clicked joins the group.
TEST_F(FieldsDialogTest, AClickOnAnItemsCheckBoxSelectsAndHidesThatItem) {
  const int Before = VisibleColumns();
  String Hidden;
  Show(Grid, -1, [&](TvDBFieldsForm* F) {
    Select(F, 1);
    Hidden = F->lbLabels->Items()->Strings(3);
    ASSERT_TRUE(F->lbLabels->Checked(3));
    ClickCheckListItem(F->lbLabels, 3, true);
    EXPECT_EQ(F->act, 3);
    EXPECT_EQ(F->lbLabels->ItemIndex(), 3);
    EXPECT_FALSE(F->lbLabels->Checked(3));
    EXPECT_TRUE(F->lbLabels->Checked(1));
    EXPECT_EQ(F->eCaption->Text(), F->lbLabels->Items()->Strings(3));
  });
  EXPECT_EQ(VisibleColumns(), Before - 1);
  for (int I = 0; I < Grid->Columns()->Count(); ++I)
    EXPECT_EQ(Grid->Columns()->Items(I)->Visible(), Grid->Columns()->Items(I)->Title()->Caption() != Hidden) << I;
}

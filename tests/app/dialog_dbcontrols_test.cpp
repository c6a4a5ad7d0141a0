// The data-aware controls of the dictionary editor and the translation
// dialog: move buttons that follow their rows, the memo and the check boxes
// writing their fields.
#include "DialogFixture.h"

#include <QCheckBox>

namespace {

class DialogDBControlsTest : public DialogFixture {
protected:
  void SetUp() override {
    DialogFixture::SetUp();
    if (HasFatalFailure()) return;
    AddPair(1, QStringLiteral("Open"), QStringLiteral("Otevřít"));
    DM->qDicTbl->Close();
    DM->qDicTbl->Open();
  }
  // Which of the editor's row buttons are enabled, as "1"/"0" in the order
  // Previous, Next, Save, Cancel, Duplicate, Delete, Close.
  static String Enabled() {
    String S;
    for (TvDBMoveButton* B : {DicEdit->btPrev, DicEdit->btNext, DicEdit->btPost, DicEdit->btCancel, DicEdit->btDuplic,
                              DicEdit->btDelete, DicEdit->btClose})
      S += B->Enabled() ? u'1' : u'0';
    return S;
  }
};

}  // namespace

TEST_F(DialogDBControlsTest, DictionaryEditorButtonsAndMemoFollowTheRows) {
  TField* TextID = DM->qDicTbl->FieldByName(QStringLiteral("TextID"));
  DialogRunner().Answer([&](TComponent*) -> int {
    TQueryUDB* Q = DicEdit->qDic;
    EXPECT_TRUE(Q->Locate(QStringLiteral("Lang"), Variant(QStringLiteral("cs"))));
    EXPECT_EQ(DicEdit->mTextValue->Text(), QStringLiteral("Otevřít"));
    EXPECT_EQ(Enabled(), QStringLiteral("0100111")) << "the first text of the list";
    // Editing the memo edits the row: only Save and Cancel stay.
    DicEdit->mTextValue->SetText(QStringLiteral("Otevři"));
    EXPECT_TRUE(Q->IsEditing());
    EXPECT_EQ(Enabled(), QStringLiteral("0011000"));
    DicEdit->btCancel->Click();
    EXPECT_EQ(DicEdit->mTextValue->Text(), QStringLiteral("Otevřít"));
    EXPECT_EQ(Enabled(), QStringLiteral("0100111"));
    // The memo's text reaches the field when Save posts the row.
    DicEdit->mTextValue->SetText(QStringLiteral("Otevři"));
    DicEdit->btPost->Click();
    EXPECT_FALSE(Q->IsEditing());
    // The grid moving to the other row shows its text.
    EXPECT_TRUE(Q->Locate(QStringLiteral("Lang"), Variant(QStringLiteral("en"))));
    EXPECT_EQ(DicEdit->mTextValue->Text(), QStringLiteral("Open"));
    return int(mrCancel);
  });
  DicEdit->ShowDicEdit(TextID);
  EXPECT_EQ(DicTexts(QStringLiteral("cs")), QStringList{QStringLiteral("1:Otevři")});
}

TEST_F(DialogDBControlsTest, TranslationCheckBoxesWriteTheRowOnlyWhileItIsEdited) {
  const int ID = AddRow(QStringLiteral("Alpha"));
  AddRow(QStringLiteral("Beta"));
  OpenList(ID);
  ShowTranslation([&] {
    EXPECT_TRUE(Translation->btPrev->Enabled());
    EXPECT_TRUE(Translation->btSaveOnly->Enabled());
    EXPECT_FALSE(Translation->chException->Checked());
    // The row is not in edit state (no automatic edit): a click is refused.
    Translation->chException->CheckBox()->click();
    EXPECT_FALSE(Translation->chException->Checked());
    EXPECT_FALSE(Translation->eqData->IsEditing());
    Translation->eqData->Edit();
    Translation->chException->CheckBox()->click();
    EXPECT_TRUE(Translation->chException->Checked());
    Translation->eqData->Post();
  });
  EXPECT_TRUE(RowValue(ID, "Exception").AsBoolean());
  EXPECT_FALSE(RowValue(ID, "Ignore").AsBoolean());
}

TEST_F(DialogDBControlsTest, TranslationButtonsFollowTheCandidates) {
  const int ID = AddRow(QStringLiteral("Open"));
  const int Other = AddRow(QStringLiteral("Nothing like it"));
  OpenList(ID);
  ShowTranslation([&] {
    EXPECT_TRUE(Translation->btUseSelected->Enabled()) << "a candidate from the dictionary";
    EXPECT_TRUE(Translation->btShowDic->Enabled());
    EXPECT_TRUE(Translation->btUseOrig->Enabled());
    Translation->actNextExecute(nullptr);
    EXPECT_EQ(DM->qListID->AsInteger(), Other);
    EXPECT_FALSE(Translation->btUseSelected->Enabled()) << "no candidates";
    EXPECT_TRUE(Translation->btUseOrig->Enabled()) << "the candidates' query is open";
  });
}

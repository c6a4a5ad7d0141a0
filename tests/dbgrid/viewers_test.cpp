// The grid's memo and picture viewers opened from a grid's cells, answered by
// the dialog runner.
#include "GridFixture.h"

#include "PropSaveFile.h"
#include "vDBGridViewers.h"

namespace {

class Viewers : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    // The Pic BLOB column is added before Open() so that the opened query already has the Pic
    // field used by the picture viewer test.
    Con->Execute(QStringLiteral("ALTER TABLE Texts ADD COLUMN Pic BLOB"));
    // The viewer forms take their names from these two names. The memo form becomes
    // "Panel1_Grid1_MemoForm", and the stored font section is derived from that same name.
    Form->SetName(QStringLiteral("Panel1"));
    Grid->SetName(QStringLiteral("Grid1"));
    Open();
    // From here until TearDown, every modal dialog is answered by the handlers queued with
    // Answer() instead of waiting for a user.
    DialogRunner().BeginScript();
  }
  void TearDown() override {
    DialogRunner().EndScript();
    GridTest::TearDown();
  }
  // Linear search of the grid's columns by field name. It returns nullptr when nothing matches, so
  // callers pass only names that exist in the fixture query.
  TColumn* ColumnOf(const char* Field) {
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QLatin1String(Field)) return Grid->Columns()->Items(I);
    return nullptr;
  }
  TField* Note() { return Q->FieldByName(QStringLiteral("Note")); }
  // Opens the memo viewer on Note; Inside acts on the shown form and gives its answer.
  void ViewMemo(const std::function<TModalResult(TvDBGridMemoForm*)>& Inside) {
    // The handler gets the shown dialog as a plain component. The dynamic_cast checks that it
    // really is the memo form and answers mrCancel otherwise, so a wrong dialog fails the test
    // without hanging.
    DialogRunner().Answer([&](TComponent* D) -> int {
      auto* F = dynamic_cast<TvDBGridMemoForm*>(D);
      EXPECT_NE(F, nullptr);
      return F ? Inside(F) : mrCancel;
    });
    // ShowMemo blocks until the queued handler returns. Its int result is used as the dialog's
    // modal result.
    Grid->ShowMemo(Note());
  }
};

}  // namespace

// On a read-only column the viewer disables OK and makes the memo read-only. Escape sets mrCancel,
// so text typed into the memo never reaches the field, which keeps "long a".
TEST_F(Viewers, ReadOnlyMemoOpensDisabledAndEscapeLeavesTheField) {
  ColumnOf("Note")->SetReadOnly(true);
  String Name;
  ViewMemo([&](TvDBGridMemoForm* F) {
    Name = F->Name();
    EXPECT_FALSE(F->btOk->Enabled());
    EXPECT_TRUE(F->Memo->ReadOnly());
    EXPECT_EQ(F->Memo->Text(), QStringLiteral("long a"));
    EXPECT_EQ(F->Caption(), Note()->DisplayLabel());
    F->Memo->SetText(QStringLiteral("changed"));
    // 27 is the ASCII Escape code, passed straight to the form's key handler as if typed.
    QChar Esc(27);
    F->FormKeyPress(F, Esc);
    EXPECT_EQ(F->ModalResult(), mrCancel);
    // mrNone leaves the close to the ModalResult that Escape already set on the form.
    return mrNone;
  });
  EXPECT_EQ(Name, QStringLiteral("Panel1_Grid1_MemoForm"));
  EXPECT_EQ(Note()->AsString(), QStringLiteral("long a"));
}

TEST_F(Viewers, EditedMemoTextGoesIntoTheFieldOnOk) {
  ViewMemo([&](TvDBGridMemoForm* F) {
    EXPECT_TRUE(F->btOk->Enabled());
    EXPECT_FALSE(F->Memo->ReadOnly());
    F->Memo->SetText(QStringLiteral("line 1\r\nline 2"));
    F->btOk->Click();
    return mrNone;
  });
  // Line breaks are normalised to "\n" so the check holds whether the field stores "\r\n" or "\n".
  EXPECT_EQ(Note()->AsString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), QStringLiteral("line 1\nline 2"));
}

// Word wrap on goes with vertical scroll bars only, and off goes with both. Clicking mnWrap twice
// returns to the start, and mnTab turns WantTabs on.
TEST_F(Viewers, WrapOptionSwitchesTheScrollBars) {
  ViewMemo([&](TvDBGridMemoForm* F) {
    EXPECT_TRUE(F->mnOptions->Visible());
    EXPECT_TRUE(F->Memo->WordWrap());
    EXPECT_EQ(F->Memo->ScrollBars(), ssVertical);
    F->mnWrap->Click();
    EXPECT_FALSE(F->Memo->WordWrap());
    EXPECT_EQ(F->Memo->ScrollBars(), ssBoth);
    F->mnWrap->Click();
    EXPECT_EQ(F->Memo->ScrollBars(), ssVertical);
    F->mnTab->Click();
    EXPECT_TRUE(F->Memo->WantTabs());
    return mrCancel;
  });
}

TEST_F(Viewers, RichTextHidesTheMenusAndReturnsRtf) {
  // Listing the field name in FieldsAsRichText makes the viewer use the rich edit instead of the
  // plain memo for Note.
  Grid->FieldsAsRichText()->Add(QStringLiteral("Note"));
  Q->Edit();
  Note()->SetAsString(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello \\b bold\\b0\\par}"));
  Q->Post();
  ViewMemo([&](TvDBGridMemoForm* F) {
    EXPECT_TRUE(F->vRichEdit->Visible());
    EXPECT_FALSE(F->Memo->Visible());
    EXPECT_FALSE(F->mnOptions->Visible());
    EXPECT_FALSE(F->mnWindows->Visible());
    EXPECT_TRUE(F->vRichEdit->Text().contains(QStringLiteral("Hello bold")));
    F->btOk->Click();
    return mrNone;
  });
  // After OK the field still holds RTF source, not the plain text "Hello bold" that the rich edit
  // displays.
  EXPECT_TRUE(Note()->AsString().startsWith(QStringLiteral("{\\rtf")));
  EXPECT_TRUE(Note()->AsString().contains(QStringLiteral("bold")));
}

TEST_F(Viewers, MemoFontComesBackPerGridAfterTheStoreIsReloaded) {
  const String File = Dir.filePath(QStringLiteral("grid.ini"));
  auto* Store = new TPropSaveFile(nullptr);
  Store->LoadFile(File);
  Grid->SetPropSaveFile(Store);
  ViewMemo([&](TvDBGridMemoForm* F) {
    // This answer is queued from inside the memo handler, so it serves the font dialog that mnFont
    // opens while the memo form is still shown.
    DialogRunner().Answer([](TComponent* D) {
      auto* FD = static_cast<TFontDialog*>(D);
      FD->Font()->SetName(QStringLiteral("DejaVu Serif"));
      FD->Font()->SetHeight(-17);
      return int(mrOk);
    });
    F->mnFont->Click();
    EXPECT_EQ(F->Memo->Font()->Name(), QStringLiteral("DejaVu Serif"));
    F->mnWrap->Click();
    return mrCancel;
  });
  delete Store;  // written to the file
  // A fresh store reads the file that the deleted store wrote. The section named after panel, grid
  // and memo proves the viewer state was saved.
  Store = new TPropSaveFile(nullptr);
  Store->LoadFile(File);
  EXPECT_TRUE(Store->SectionExists(QStringLiteral("Panel1_Grid1_MemoForm.Memo")));
  Grid->SetPropSaveFile(Store);
  ViewMemo([&](TvDBGridMemoForm* F) {
    EXPECT_EQ(F->Memo->Font()->Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(F->Memo->Font()->Height(), -17);
    EXPECT_FALSE(F->mnWrap->Checked());
    EXPECT_EQ(F->Memo->ScrollBars(), ssBoth);
    return mrCancel;
  });
  // Another grid keeps its own viewer state.
  Grid->SetName(QStringLiteral("Grid2"));
  ViewMemo([&](TvDBGridMemoForm* F) {
    EXPECT_NE(F->Memo->Font()->Name(), QStringLiteral("DejaVu Serif"));
    return mrCancel;
  });
  delete Store;
}

// Both cases run the same handler. Load, paste and clear follow the column's read-only flag, while
// save and copy stay enabled. The viewer has no OK button, and its cancel button reads "Close".
TEST_F(Viewers, PictureViewerFollowsTheCellsEditPermission) {
  TField* Pic = Q->FieldByName(QStringLiteral("Pic"));
  struct TCase {
    bool ReadOnly;
  } Cases[] = {{true}, {false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.ReadOnly);
    ColumnOf("Pic")->SetReadOnly(C.ReadOnly);
    String Name;
    DialogRunner().Answer([&](TComponent* D) -> int {
      auto* F = dynamic_cast<TvDBGridGraphicForm*>(D);
      EXPECT_NE(F, nullptr);
      if (!F) return mrCancel;
      Name = F->Name();
      EXPECT_EQ(F->DBImg->DataField(), QStringLiteral("Pic"));
      EXPECT_EQ(F->DBImg->DataSource(), Src);
      EXPECT_FALSE(F->btOk->Visible());
      EXPECT_EQ(F->btCancel->Caption(), QStringLiteral("Close"));
      EXPECT_EQ(F->tbLoad->Enabled(), !C.ReadOnly);
      EXPECT_EQ(F->tbPaste->Enabled(), !C.ReadOnly);
      EXPECT_EQ(F->tbClear->Enabled(), !C.ReadOnly);
      EXPECT_TRUE(F->tbSave->Enabled());
      EXPECT_TRUE(F->tbCopy->Enabled());
      EXPECT_EQ(F->DBImg->ReadOnly(), C.ReadOnly);
      return mrCancel;
    });
    Grid->ShowGraphic(Pic);
    EXPECT_EQ(Name, QStringLiteral("Panel1_Grid1_GraphicForm"));
  }
}

TEST_F(Viewers, GeneralEventCanStopTheViewer) {
  // Clearing Continue for geShowMemoDialog stops ShowMemo before any dialog is created. An empty
  // runner log shows that nothing was shown.
  Grid->OnGeneralEvent = [](TObject*, vdbgrid::TGeneralEventType T, vdbgrid::TGeneralEventRec&, bool& Continue) {
    if (T == vdbgrid::geShowMemoDialog) Continue = false;
  };
  Grid->ShowMemo(Note());
  EXPECT_EQ(DialogRunner().Log().size(), 0u);
}

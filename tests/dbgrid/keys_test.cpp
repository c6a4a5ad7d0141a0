// Keys of the data grid and its type-ahead search, by key events handed to the
// grid, on the dictionary table (alpha, beta, gamma, O'Brien).
#include <QApplication>
#include "GridFixture.h"

#include "Clipbrd.h"
#include "ExtCtrls.h"
#include "Keyboard.h"
#include "StdCtrls.h"
#include "vDBGridOptions.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include "../PrintQString.h"

namespace {

class TKeyGrid : public TvDBGrid {
public:
  using TvDBGrid::TvDBGrid;
  TTimer* ResetTimer() const { return FTimer; }
  // The viewers a key opened, recorded instead of shown.
  void ShowMemo(TField* F) override { Viewers << QStringLiteral("memo ") + F->FieldName(); }
  void ShowGraphic(TField* F) override { Viewers << QStringLiteral("picture ") + F->FieldName(); }
  QStringList Viewers;
};

class Keys : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    Grid->Free();
    KGrid = new TKeyGrid(Form);
    Grid = KGrid;
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 480, 250);
    // Typing searches in a grid that does not edit (the default condition).
    Grid->SetOptions(Grid->Options() - dgEditing);
    Edit = new TEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(0, 260, 100, 24);
    Form->Show();
  }
  void Down(Word Key, TShiftState Shift = {}) { Grid->KeyDown(Key, Shift); }
  void Type(const char* Text) {
    for (const char* P = Text; *P; ++P) {
      QChar C = QLatin1Char(*P);
      Grid->KeyPress(C);
    }
  }
  void Select(const char* Field, int RecNo) {
    Q->SetRecNo(RecNo);
    Grid->SetSelectedField(Q->FieldByName(QString::fromLatin1(Field)));
  }
  String Name() { return Q->FieldByName(QStringLiteral("Name"))->AsString(); }
  String HintText() { return Grid->SearchHintWindow()->Visible() ? Grid->SearchHintWindow()->Text() : String(); }
  TKeyGrid* KGrid = nullptr;
  TEdit* Edit = nullptr;
};

}  // namespace

TEST_F(Keys, TypeAheadFindsAndKeepsWhatItFound) {
  Open();
  Select("Name", 1);
  Type("m");  // gamma holds an "m"
  EXPECT_EQ(Name(), QStringLiteral("gamma"));
  EXPECT_EQ(Grid->SearchText(), QStringLiteral("m"));
  EXPECT_TRUE(Grid->SearchHintWindow()->Visible());
  EXPECT_EQ(HintText(), QStringLiteral("m"));
  if (!qgetenv("GRID_SHOT_DIR").isEmpty()) {
    // The grid with the search window where it stands over it.
    Type("x");
    QImage Shot(Grid->Widget()->size(), QImage::Format_RGB32);
    Grid->Widget()->render(&Shot);
    QWidget* W = Grid->SearchHintWindow()->Widget();
    QPainter P(&Shot);
    P.drawPixmap(Grid->Widget()->mapFromGlobal(W->pos()), W->grab());
    P.end();
    Shot.save(QString::fromLocal8Bit(qgetenv("GRID_SHOT_DIR")) + QStringLiteral("/search_hint.png"));
    Grid->ClearSearch();
    Q->First();
    Type("m");
  }
  Type("x");  // no value holds "mx": the position and the text stay
  EXPECT_EQ(Name(), QStringLiteral("gamma"));
  EXPECT_EQ(Grid->SearchText(), QStringLiteral("m"));
  EXPECT_TRUE(HintText().startsWith(QStringLiteral("m ("))) << HintText().toStdString();
  EXPECT_TRUE(HintText().contains(QStringLiteral("mx"))) << HintText().toStdString();
  // Backspace with one character left ends the search.
  QChar Back(8);
  Grid->KeyPress(Back);
  EXPECT_FALSE(Grid->IsTypeAheadActive());
  EXPECT_FALSE(Grid->SearchHintWindow()->Visible());
}

TEST_F(Keys, ResetTimerForgetsTheText) {
  Open();
  Select("Name", 1);
  Type("br");
  EXPECT_EQ(Name(), QStringLiteral("O'Brien"));
  ASSERT_TRUE(KGrid->ResetTimer()->Enabled());
  EXPECT_EQ(KGrid->ResetTimer()->Interval(), 2500u);
  KGrid->ResetTimer()->OnTimer(KGrid->ResetTimer());
  EXPECT_FALSE(KGrid->ResetTimer()->Enabled());
  EXPECT_FALSE(Grid->IsTypeAheadActive());
  EXPECT_FALSE(Grid->SearchHintWindow()->Visible());
  Type("b");  // a new search, not "brb"
  EXPECT_EQ(Name(), QStringLiteral("beta"));
  EXPECT_EQ(Grid->SearchText(), QStringLiteral("b"));
}

TEST_F(Keys, UpAndDownFindThePreviousAndNextMatch) {
  Open();
  Select("Name", 1);
  Type("a");
  EXPECT_EQ(Name(), QStringLiteral("alpha"));
  Down(VK_DOWN);
  EXPECT_EQ(Name(), QStringLiteral("beta"));
  EXPECT_TRUE(HintText().endsWith(QStringLiteral(">>"))) << HintText().toStdString();
  Down(VK_DOWN);
  EXPECT_EQ(Name(), QStringLiteral("gamma"));
  Down(VK_DOWN);  // O'Brien holds no "a": the position stays
  EXPECT_EQ(Name(), QStringLiteral("gamma"));
  Down(VK_UP);
  EXPECT_EQ(Name(), QStringLiteral("beta"));
  EXPECT_TRUE(HintText().startsWith(QStringLiteral("<<"))) << HintText().toStdString();
  EXPECT_TRUE(Grid->RepeatTypeAheadSearch(true));
  EXPECT_EQ(Name(), QStringLiteral("alpha"));
  Grid->EndTypeAheadSearch();
  EXPECT_FALSE(Grid->RepeatTypeAheadSearch(false));
}

TEST_F(Keys, BooleanColumnTakesYAndN) {
  Open();
  struct Case {
    const char* Key;
    int From;
    int Found;
  };
  for (const Case C : {Case{"y", 4, 1}, Case{"N", 3, 2}, Case{"t", 2, 1}, Case{"0", 1, 2}}) {
    SCOPED_TRACE(C.Key);
    Grid->ClearSearch();
    Select("Active", C.From);
    Type(C.Key);
    EXPECT_EQ(Q->RecNo(), C.Found);
  }
}

// Ctrl+Right filters by the typed text (an apostrophe quoted), Ctrl+Left drops the filter.
TEST_F(Keys, SearchFilterWithApostrophe) {
  Open();
  Grid->SetLookupCondition(lcBrowseFilter);
  int Changes = 0;
  Grid->OnFilterChanged = [&](TObject*) { ++Changes; };
  Select("Name", 1);
  Type("'");
  EXPECT_EQ(Name(), QStringLiteral("O'Brien"));
  Down(VK_RIGHT, TShiftState{ssCtrl});
  EXPECT_TRUE(Q->Filtered());
  EXPECT_EQ(Q->RecordCount(), 1);
  EXPECT_TRUE(Q->Filter().contains(QStringLiteral("''"))) << Q->Filter().toStdString();
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Grid->IsTypeAheadActive());
  Down(VK_LEFT, TShiftState{ssCtrl});
  EXPECT_FALSE(Q->Filtered());
  EXPECT_EQ(Q->RecordCount(), 4);
  EXPECT_EQ(Name(), QStringLiteral("O'Brien"));
  EXPECT_EQ(Changes, 2);
  // Without the filter condition the keys move between columns as before.
  Grid->SetLookupCondition(lcBrowse);
  Q->SetFiltered(false);
  Down(VK_RIGHT, TShiftState{ssCtrl});
  EXPECT_FALSE(Q->Filtered());
}

TEST_F(Keys, TabLeavesTheGridUnlessStandard) {
  Open();
  Grid->SetOptions(Grid->Options() + dgTabs);
  Grid->SetFocus();
  Select("Name", 1);
  const int Index = Grid->SelectedIndex();
  Grid->OptionsEx2()->Appearance()->SetStandardTabKey(true);
  Down(VK_TAB);
  EXPECT_EQ(Grid->SelectedIndex(), Index + 1);
  Grid->OptionsEx2()->Appearance()->SetStandardTabKey(false);
  Down(VK_TAB);
  EXPECT_EQ(Grid->SelectedIndex(), Index + 1);
  EXPECT_EQ(Form->ActiveControl(), Edit);
}

TEST_F(Keys, BlockInsertByKeyOnTheLastRow) {
  Grid->SetOptions(Grid->Options() + dgEditing);
  Open();
  for (bool Block : {false, true}) {
    SCOPED_TRACE(Block);
    Q->Cancel();
    Grid->OptionsEx2()->Editors()->SetBlockInsertByKey(Block);
    Select("Name", 4);
    Down(VK_DOWN);
    EXPECT_EQ(Q->State(), Block ? dsBrowse : dsInsert);
    Q->Cancel();
    Down(VK_INSERT);
    EXPECT_EQ(Q->State(), Block ? dsBrowse : dsInsert);
  }
  Q->Cancel();
  EXPECT_EQ(Q->RecordCount(), 4);
}

TEST_F(Keys, CopyCutAndDeleteOnBooleanAndLookupCells) {
  AddFormTitleLookup();
  Grid->SetOptions(Grid->Options() + dgEditing);
  Open();

  Select("Active", 1);
  Down('C', TShiftState{ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("True"));
  Down('X', TShiftState{ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("True"));
  EXPECT_FALSE(Q->FieldByName(QStringLiteral("Active"))->AsBoolean());
  Q->Cancel();
  Grid->OptionsEx2()->Editors()->SetBoolAllowsNull(true);
  Select("Active", 1);
  Down(VK_DELETE);
  EXPECT_TRUE(Q->FieldByName(QStringLiteral("Active"))->IsNull());
  Q->Cancel();

  Select("FormTitle", 2);
  Down(VK_INSERT, TShiftState{ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("About box"));
  Down(VK_DELETE);
  EXPECT_TRUE(Q->FieldByName(QStringLiteral("Form Name"))->IsNull());
  EXPECT_EQ(Q->FieldByName(QStringLiteral("FormTitle"))->AsString(), String());
  Q->Cancel();

  // Typing in the lookup cell looks the text up in the lookup list and takes its key.
  Select("FormTitle", 1);
  Type("set");
  EXPECT_EQ(Q->FieldByName(QStringLiteral("Form Name"))->AsString(), QStringLiteral("Setup"));
  EXPECT_EQ(Grid->SearchText(), QStringLiteral("set"));
  Q->Cancel();
}

TEST_F(Keys, PasteIntoOneAndIntoSeveralCells) {
  FormatSettings.ThousandSeparator = u' ';
  FormatSettings.DecimalSeparator = u',';
  Grid->SetOptions(Grid->Options() + dgEditing);
  Open();
  Select("Amount", 2);
  Clipboard()->SetAsText(QStringLiteral("1 234,5\r\n"));
  Down('V', TShiftState{ssCtrl});
  EXPECT_EQ(Q->State(), dsEdit);
  EXPECT_DOUBLE_EQ(Q->FieldByName(QStringLiteral("Amount"))->AsFloat(), 1234.5);
  Q->Cancel();
  // A date with its time, as the grid shows it: the blank between them stays.
  UseDottedDates();
  Select("Created", 2);
  Clipboard()->SetAsText(QStringLiteral("15.6.1970 08:30:00"));
  Down('V', TShiftState{ssCtrl});
  EXPECT_EQ(Q->FieldByName(QStringLiteral("Created"))->AsDateTime(), EncodeDate(1970, 6, 15) + EncodeTime(8, 30, 0, 0));
  Q->Cancel();

  // Several cells only with AllowPasteMultipleCells; else the text goes into the one cell.
  Select("Name", 2);
  Clipboard()->SetAsText(QStringLiteral("one\tTwo\n"));
  Down(VK_INSERT, TShiftState{ssShift});
  EXPECT_EQ(Name(), QStringLiteral("one\tTwo"));
  Q->Cancel();
  Grid->OptionsEx2()->Editors()->SetAllowPasteMultipleCells(true);
  Select("Name", 2);
  Down('V', TShiftState{ssCtrl});
  EXPECT_EQ(Name(), QStringLiteral("one"));
  EXPECT_EQ(Q->FieldByName(QStringLiteral("Form Name"))->AsString(), QStringLiteral("Two"));
  Q->Cancel();
  Clipboard()->SetAsText(QStringLiteral("x\ny\n"));
  Select("Name", 2);
  Down('V', TShiftState{ssCtrl});
  EXPECT_EQ(Q->State(), dsBrowse);
  Q->SetRecNo(2);
  EXPECT_EQ(Name(), QStringLiteral("x"));
  Q->SetRecNo(3);
  EXPECT_EQ(Name(), QStringLiteral("y"));
}

TEST_F(Keys, EnterOpensTheMemoViewerAndF4TheColumnsDropDown) {
  Grid->SetOptions(Grid->Options() + dgEditing);
  Open();
  QApplication::setActiveWindow(Form->Widget());
  Grid->SetFocus();
  // Enter on a memo cell opens its viewer; on a text cell it does not.
  Select("Note", 1);
  QChar Enter(u'\r');
  Grid->KeyPress(Enter);
  EXPECT_TRUE(Enter.isNull());
  Select("Name", 1);
  Enter = u'\r';
  Grid->KeyPress(Enter);
  EXPECT_EQ(KGrid->Viewers, QStringList{QStringLiteral("memo Note")});
  // F4 on a column with a pick list drops the list down in the editor.
  Grid->Columns()->Items(Grid->SelectedIndex())->PickList()->SetText(QStringLiteral("alpha\nbeta"));
  ASSERT_TRUE(Grid->Columns()->Items(Grid->SelectedIndex())->HasPickList());
  EXPECT_TRUE(Grid->CanEditCurrentCell());
  Grid->SetEditorMode(false);
  Word Key = VK_F4;
  Grid->KeyDown(Key, {});
  EXPECT_EQ(Key, 0);
  EXPECT_TRUE(Grid->EditorMode());
  auto* Ed = dynamic_cast<TInplaceEditList*>(Grid->InplaceEditor());
  ASSERT_NE(Ed, nullptr);
  EXPECT_TRUE(Ed->ListVisible());
}

// A letter typed into a cell, and F2, as the keyboard sends them: the search
// runs where the condition asks for it (lcBrowse only in a grid that does not
// edit, lcNotEdit while no record is being edited); in an editing grid the
// letter starts the cell's editor with it, and F2 opens the editor.
TEST_F(Keys, TypingEditsOrSearchesAsTheConditionAndTheEditingOptionSay) {
  struct Case {
    TLookupCondition Condition;
    bool Editing;
    bool Searches;
  };
  const Case Cases[] = {
      {lcBrowse, false, true},   {lcBrowse, true, false},  {lcBrowseFilter, true, false},
      {lcNotEdit, true, true},   {lcNotEdit, false, true}, {lcNever, true, false},
  };
  Open();
  QApplication::setActiveWindow(Form->Widget());
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "condition " << C.Condition << ", editing " << C.Editing);
    Grid->SetLookupCondition(C.Condition);
    Grid->SetOptions(C.Editing ? Grid->Options() + dgEditing : Grid->Options() - dgEditing);
    Select("Name", 1);
    Grid->SetFocus();
    QTest::keyClick(Grid->Widget(), 'g');
    EXPECT_EQ(Grid->SearchText(), C.Searches ? QStringLiteral("g") : String());
    EXPECT_EQ(Name(), C.Searches ? QStringLiteral("gamma") : QStringLiteral("alpha"));
    const bool Edits = C.Editing && !C.Searches;
    EXPECT_EQ(Grid->EditorMode(), Edits);
    if (Edits) { EXPECT_EQ(Grid->InplaceEditor()->Text(), QStringLiteral("g")); }
    // Esc ends the search, or drops the typed text and a second Esc the record's
    // edit; the record keeps its text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(Grid->IsTypeAheadActive());
    if (Edits) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(Q->State(), dsBrowse);
    Select("Name", 1);
    EXPECT_EQ(Name(), QStringLiteral("alpha"));

    Grid->SetFocus();
    QTest::keyClick(Grid->Widget(), Qt::Key_F2);
    EXPECT_EQ(Grid->EditorMode(), C.Editing);
    Grid->SetEditorMode(false);
  }
}

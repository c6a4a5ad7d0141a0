// The exception rules are edited in their grid on the Exceptions page, by the
// keys a person uses: a typed letter starts the cell's editor (the grid does not
// search), F2 opens it, and a duplicated rule is changed before it is saved.
#include "MainFixture.h"
#include "../FullDisk.h"
#include "../ShownErrors.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// The stored rules, "FieldName|Value" in the order they were added.
QStringList ExceptionRules() {
  return QueryRows(DMData->ConDic, QStringLiteral("SELECT FieldName, Value FROM Exceptions ORDER BY ID"));
}

// Types Text into the cell editor that has the focus, over what it holds, and
// leaves the editor with Enter.
void TypeIntoEditor(const char* Text, bool Replace) {
  auto* Edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(Edit, nullptr);
  if (Replace) Edit->selectAll();
  QTest::keyClicks(Edit, QString::fromLatin1(Text));
  QTest::keyClick(Edit, Qt::Key_Return);
}

// Adds the rule ComponentType = TButton and shows it, current, on the
// Exceptions page of the window W; the page's grid (nullptr when the rule is
// not found).
TvDBGrid* ShowTButtonRule(TMain* W) {
  DMData->ConDic->Execute("INSERT INTO Exceptions (FieldName, Value, Anywhere) VALUES ('ComponentType', 'TButton', 0)");
  DMData->eqExc->RequeryEx(true);
  if (!DMData->eqExc->Locate("Value", Variant(String("TButton")), {})) return nullptr;
  W->Show();
  QApplication::setActiveWindow(W->Widget());
  W->pc->SetActivePage(W->tsExceptions);
  W->pcChange(W->pc);
  return W->grExceptions;
}

}  // namespace

TEST_F(MainFixture, ExceptionRulesAreEditedInTheirGridByTypingAndF2) {
  StartWindow();
  TvDBGrid* G = ShowTButtonRule(W);
  ASSERT_NE(G, nullptr);
  const QStringList Before = ExceptionRules();  // the dictionary's own rules, and this one last
  ASSERT_EQ(Before.last(), "ComponentType|TButton");
  G->SetSelectedField(DMData->eqExcValue);
  G->SetFocus();

  // A letter typed into the cell is the first letter of its new text.
  QTest::keyClick(G->Widget(), 'T');
  EXPECT_FALSE(G->IsTypeAheadActive());
  ASSERT_TRUE(G->EditorMode());
  TypeIntoEditor("Label", false);
  W->btExcPost->Click();
  QStringList Want = Before;
  Want.last() = "ComponentType|TLabel";
  EXPECT_EQ(ExceptionRules(), Want);

  // A duplicate is changed with F2 before it is saved: two different rules.
  W->btExcDuplic->Click();
  ASSERT_EQ(DMData->eqExc->State(), dsInsert);
  G->SetSelectedField(DMData->eqExcValue);
  G->SetFocus();
  QTest::keyClick(G->Widget(), Qt::Key_F2);
  ASSERT_TRUE(G->EditorMode());
  TypeIntoEditor("TButton", true);
  W->btExcPost->Click();
  Want << "ComponentType|TButton";
  EXPECT_EQ(ExceptionRules(), Want);
}

// A rule changed in its grid and saved on a full disk is not saved: the
// application says so at the next turn of the event loop, naming the
// dictionary, and the grid shows the rule as the file holds it. Typed and
// saved again once there is space, it is saved.
// A rule saved on a full disk is not: the save says so at once, naming the
// dictionary, and the grid keeps the rule as typed, still to be saved (Save
// stays on). Save again stores it; closing the window asks about it: Yes
// stores it (and, failing again, keeps the window open with the rule typed),
// No drops it, Cancel keeps the window open. Only No loses what was typed.
TEST_F(MainFixture, ARuleSavedOnAFullDiskIsKeptUntilSavedAgainOrDropped) {
  enum TThen { SaveAgain, CloseYes, CloseNo, CloseCancelThenYes, CloseYesOnAFullDiskThenYes };
  const struct {
    const char* Name;
    TThen Then;
  } Cases[] = {
      {"saved again", SaveAgain},
      {"closed, saved", CloseYes},
      {"closed, dropped", CloseNo},
      {"close cancelled, then saved", CloseCancelThenYes},
      {"saved on closing on a full disk, then saved", CloseYesOnAFullDiskThenYes},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    StartWindow();
    DMData->ConDic->Execute("DELETE FROM Exceptions");
    TvDBGrid* G = ShowTButtonRule(W);
    ASSERT_NE(G, nullptr);
    const String Dic = DMData->ConDic->FileName();
    const QStringList Before = ExceptionRules();
    QStringList Typed = Before;
    Typed.last() = "ComponentType|TLabel";
    const String NotSaved = QStringLiteral("could not be saved in \"%1\": database or disk is full").arg(Dic);
    TShownErrors Shown;
    String Error;
    {
      TFullDisk Full(Dic);
      G->SetSelectedField(DMData->eqExcValue);
      G->SetFocus();
      QTest::keyClick(G->Widget(), 'T');
      ASSERT_TRUE(G->EditorMode());
      TypeIntoEditor("Label", false);
      AnswerReading(Error, mrOk);
      W->btExcPost->Click();
      QCoreApplication::processEvents();
    }
    EXPECT_TRUE(Error.contains(NotSaved)) << Error.toStdString();
    EXPECT_EQ(ExceptionRules(), Before);
    EXPECT_EQ(DMData->eqExc->State(), dsEdit);
    EXPECT_EQ(DMData->eqExcValue->AsString(), "TLabel");
    EXPECT_TRUE(W->btExcPost->Enabled());

    String Question;
    auto CloseAnswering = [&](int Answer) {
      Question.clear();
      AnswerReading(Question, Answer);
      W->Widget()->close();  // the window's close button
      EXPECT_EQ(Question, "Save changes?");
    };
    switch (C.Then) {
      case SaveAgain:
        W->btExcPost->Click();
        QCoreApplication::processEvents();
        break;
      case CloseYes: CloseAnswering(mrYes); break;
      case CloseNo: CloseAnswering(mrNo); break;
      case CloseCancelThenYes:
        CloseAnswering(mrCancel);
        EXPECT_TRUE(W->Visible());
        EXPECT_EQ(DMData->eqExcValue->AsString(), "TLabel") << "Cancel kept the rule";
        CloseAnswering(mrYes);
        break;
      case CloseYesOnAFullDiskThenYes: {
        Error.clear();
        {
          TFullDisk Full(Dic);
          AnswerReading(Question, mrYes);
          AnswerReading(Error, mrOk);
          W->Widget()->close();
        }
        EXPECT_TRUE(Error.contains(NotSaved)) << Error.toStdString();
        EXPECT_TRUE(W->Visible());
        EXPECT_EQ(DMData->eqExc->State(), dsEdit);
        EXPECT_EQ(DMData->eqExcValue->AsString(), "TLabel") << "kept after the save on closing failed";
        EXPECT_EQ(ExceptionRules(), Before);
        CloseAnswering(mrYes);
        break;
      }
    }
    EXPECT_EQ(W->Visible(), C.Then == SaveAgain);
    EXPECT_EQ(ExceptionRules(), C.Then == CloseNo ? Before : Typed);
    EXPECT_TRUE(Shown.Messages.isEmpty()) << Shown.Messages.join('\n').toStdString();
    CloseWindow();
  }
}

// Closing the window while a duplicated rule is being typed asks whether to save
// it: Cancel keeps the window open with the row as it is, No drops the row, Yes
// saves it with the text still in the cell's editor. With nothing being edited
// the window closes without a question.
TEST_F(MainFixture, ClosingWithAnUnsavedRuleAsksToSaveIt) {
  StartWindow();
  DMData->ConDic->Execute("INSERT INTO Exceptions (FieldName, Value, Anywhere) VALUES ('ComponentType', 'TButton', 0)");
  DMData->eqExc->RequeryEx(true);
  const QStringList Before = ExceptionRules();
  TvDBGrid* G = W->grExceptions;
  // Shows the window and types Text over a duplicate of the TButton rule, leaving
  // the text in the cell's editor.
  auto DuplicateAndType = [&](const char* Text) {
    W->Show();
    QApplication::setActiveWindow(W->Widget());
    W->pc->SetActivePage(W->tsExceptions);
    W->pcChange(W->pc);
    G->SetFocus();
    G->SetEditorMode(false);  // the editor left open when the window closed
    ASSERT_TRUE(DMData->eqExc->Locate("Value", Variant(String("TButton")), {}));
    W->btExcDuplic->Click();
    G->SetSelectedField(DMData->eqExcValue);
    QTest::keyClick(G->Widget(), Qt::Key_F2);
    ASSERT_TRUE(G->EditorMode());
    auto* Edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(Edit, nullptr);
    Edit->selectAll();
    QTest::keyClicks(Edit, QString::fromLatin1(Text));
  };
  auto CloseAnswering = [&](int Answer) {
    String Question;
    AnswerReading(Question, Answer);
    W->Widget()->close();  // the window's close button
    EXPECT_EQ(Question, "Save changes?");
  };

  DuplicateAndType("TLabel");
  CloseAnswering(mrCancel);
  EXPECT_TRUE(W->Visible());
  EXPECT_EQ(DMData->eqExc->State(), dsInsert);
  EXPECT_EQ(ExceptionRules(), Before);

  CloseAnswering(mrNo);
  EXPECT_FALSE(W->Visible());
  EXPECT_EQ(DMData->eqExc->State(), dsBrowse);
  EXPECT_EQ(ExceptionRules(), Before);

  DuplicateAndType("TEdit");
  CloseAnswering(mrYes);
  EXPECT_FALSE(W->Visible());
  EXPECT_EQ(ExceptionRules(), Before + QStringList{"ComponentType|TEdit"});

  DialogRunner().ClearLog();
  W->Show();
  W->Widget()->close();
  EXPECT_FALSE(W->Visible());
  EXPECT_TRUE(Dialogs().isEmpty()) << Dialogs().join('\n').toStdString();
}

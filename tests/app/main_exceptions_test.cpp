// The exception rules are edited in their grid on the Exceptions page, by the
// keys a person uses: a typed letter starts the cell's editor (the grid does not
// search), F2 opens it, and a duplicated rule is changed before it is saved.
#include "MainFixture.h"

#include <QApplication>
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

}  // namespace

TEST_F(MainFixture, ExceptionRulesAreEditedInTheirGridByTypingAndF2) {
  StartWindow();
  DMData->ConDic->Execute("INSERT INTO Exceptions (FieldName, Value, Anywhere) VALUES ('ComponentType', 'TButton', 0)");
  DMData->eqExc->RequeryEx(true);
  const QStringList Before = ExceptionRules();  // the dictionary's own rules, and this one last
  ASSERT_EQ(Before.last(), "ComponentType|TButton");
  ASSERT_TRUE(DMData->eqExc->Locate("Value", Variant(String("TButton")), {}));
  W->Show();
  QApplication::setActiveWindow(W->Widget());
  W->pc->SetActivePage(W->tsExceptions);
  W->pcChange(W->pc);
  TvDBGrid* G = W->grExceptions;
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

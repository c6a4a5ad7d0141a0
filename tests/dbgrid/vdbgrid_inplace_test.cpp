// The grid's cell editor: date and time keys, the calendar of date cells, the
// edit-button keys and cleaned pasting.
#include "GridFixture.h"

#include "Keyboard.h"
#include "vDBGridOptions.h"
#include "vImprovedComps_Edits.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <cmath>

namespace {

// The fixture turns on editing, opens the data, shows the form and focuses the grid so that the
// QTest key clicks in the tests reach its widgets.
class InplaceEdit : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    UseDottedDates();
    Grid->SetAlign(alClient);
    // Adds dgEditing to the options the grid already has, so the other options stay as they are.
    Grid->SetOptions(Grid->Options() + dgEditing);
    Open();
    Form->Show();
    // The form must be the active window and the grid must have focus, or the key clicks sent by
    // QTest are not delivered to the grid and its editor.
    QApplication::setActiveWindow(Form->Widget());
    Grid->SetFocus();
  }
  TField* Fld(const char* Name) { return Q->FieldByName(QString::fromLatin1(Name)); }
  // The editor over Field's cell of the first record.
  TvDBGridInplaceEditEx* Editor(const char* Field) {
    // Goes to the first record, selects the column of Field and presses F2 to open the editor
    // there. The dynamic_cast gives nullptr when the editor is not of the extended type, so each
    // test asserts against that first.
    Q->First();
    Grid->SetSelectedField(Fld(Field));
    QTest::keyClick(Grid->Widget(), Qt::Key_F2);
    return dynamic_cast<TvDBGridInplaceEditEx*>(Grid->InplaceEditor());
  }
  // A linear search for the first column that shows Field. It gives nullptr when no column shows
  // that field.
  TColumn* ColumnOf(const char* Field) {
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QString::fromLatin1(Field)) return Grid->Columns()->Items(I);
    return nullptr;
  }
};

// Builds a shift set from a brace list. Shift({}) is the empty set, used for plain keys.
TShiftState Shift(std::initializer_list<TShiftStateFlag> Flags) { return TShiftState(Flags); }

}  // namespace

TEST_F(InplaceEdit, DateKeys) {
  // Today is read once, before any key is pressed, and is then compared with what 'T' and ';'
  // store.
  const TDateTime Today = Date();
  struct Case {
    const char* Name;
    TDateTime Start;  // 0: null
    Word Key;
    TShiftState Shift;
    bool Result;
    TDateTime Stored;  // 0: unchanged
  };
  // The month step clamps to the last day of the month: Ctrl+Shift+Up on 31 January 2025 gives 28
  // February, since 2025 is no leap year. Day steps cross month ends, so 31 January goes to 1
  // February and 1 March goes back to 28 February.
  const Case Cases[] = {
      {"Ctrl+Up a day on", EncodeDate(2025, 1, 31), VK_UP, Shift({ssCtrl}), true, EncodeDate(2025, 2, 1)},
      {"Ctrl+Down a day back", EncodeDate(2025, 3, 1), VK_DOWN, Shift({ssCtrl}), true, EncodeDate(2025, 2, 28)},
      {"Ctrl+Shift+Up a month on", EncodeDate(2025, 1, 31), VK_UP, Shift({ssCtrl, ssShift}), true,
       EncodeDate(2025, 2, 28)},
      {"e: end of month", EncodeDate(2025, 3, 10), 'e', Shift({}), true, EncodeDate(2025, 3, 31)},
      {"S: start of month", EncodeDate(2025, 3, 10), 'S', Shift({}), true, EncodeDate(2025, 3, 1)},
      {"T on empty: today", 0, 'T', Shift({}), true, Today},
      {"; : today", EncodeDate(2025, 3, 10), ';', Shift({}), true, Today},
      {"Ctrl+Up on empty passes", 0, VK_UP, Shift({ssCtrl}), false, 0},
  };
  TvDBGridInplaceEditEx* E = Editor("Created");
  ASSERT_NE(E, nullptr);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Q->Edit();
    // Adding 0.25 day puts the start at 06:00. Because the expected values are midnight dates
    // compared exactly, every case also checks that the keys drop the time of day.
    if (C.Start > 0) Fld("Created")->SetAsDateTime(C.Start + 0.25);
    else Fld("Created")->Clear();
    // A true result means the editor handled the key. The last case returns false, which leaves
    // Ctrl+Up to the grid, and the field stays null.
    EXPECT_EQ(E->ProcessDateTimeKey(C.Key, C.Shift), C.Result);
    if (C.Stored > 0) {
      EXPECT_DOUBLE_EQ(Fld("Created")->AsDateTime(), C.Stored);
    } else {
      EXPECT_TRUE(Fld("Created")->IsNull());
    }
    // The edit is cancelled so that each case starts again from the stored record.
    Q->Cancel();
  }
  // A read-only column ignores them.
  ColumnOf("Created")->SetReadOnly(true);
  EXPECT_FALSE(E->ProcessDateTimeKey('e', Shift({})));
  EXPECT_EQ(Q->State(), dsBrowse);
}

TEST_F(InplaceEdit, TimeKeys) {
  struct Case {
    const char* Name;
    const char* Setting;  // FieldsAsTime line
    Word Key;
    TShiftState Shift;
    const char* Stored;
  };
  // The step after '=' is in minutes. It falls back to one minute when it is missing or is not a
  // number, so "x" with Ctrl+Down turns 10:00 into 09:59. Ctrl+Shift+Up and 't' move a whole hour
  // whatever the step.
  const Case Cases[] = {
      {"Ctrl+Up by the field's step", "Form Name=15", VK_UP, Shift({ssCtrl}), "10:15:00"},
      {"Ctrl+Up without a step", "Form Name", VK_UP, Shift({ssCtrl}), "10:01:00"},
      {"Ctrl+Down with a step that is no number", "Form Name=x", VK_DOWN, Shift({ssCtrl}), "09:59:00"},
      {"Ctrl+Shift+Up an hour", "Form Name=15", VK_UP, Shift({ssCtrl, ssShift}), "11:00:00"},
      {"t an hour back", "Form Name", 't', Shift({}), "09:00:00"},
  };
  TvDBGridInplaceEditEx* E = Editor("Form Name");
  ASSERT_NE(E, nullptr);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The setting changes before each case, so each key is shown to read the step that is current
    // at that moment.
    Grid->FieldsAsTime()->SetText(QString::fromLatin1(C.Setting));
    Q->Edit();
    Fld("Form Name")->SetAsString(QStringLiteral("10:00:00"));
    EXPECT_TRUE(E->ProcessDateTimeKey(C.Key, C.Shift));
    EXPECT_EQ(Fld("Form Name")->AsString(), QString::fromLatin1(C.Stored));
    Q->Cancel();
  }
  // "*" stores the current time.
  Q->Edit();
  Fld("Form Name")->SetAsString(QStringLiteral("10:00:00"));
  EXPECT_TRUE(E->ProcessDateTimeKey('*', Shift({})));
  const TDateTime Now0 = Now();
  // Now0 - floor(Now0) is the time of day as a fraction of a day. The five seconds allowed,
  // 5/86400 of a day, cover the time between the key and Now().
  const double Diff = std::fabs(StrToTime(Fld("Form Name")->AsString()) - (Now0 - std::floor(Now0)));
  EXPECT_LT(Diff, 5.0 / 86400);
  Q->Cancel();
  // Other cells take the keys as typed characters.
  TvDBGridInplaceEditEx* N = Editor("Name");
  ASSERT_NE(N, nullptr);
  EXPECT_FALSE(N->ProcessDateTimeKey('e', Shift({})));
}

TEST_F(InplaceEdit, KeysReachTheEditor) {
  TvDBGridInplaceEditEx* E = Editor("Created");
  ASSERT_NE(E, nullptr);
  // Real key clicks go to the QLineEdit under the editor, so these checks cover the route from the
  // widget's key events to the date handling.
  auto* LE = qobject_cast<QLineEdit*>(E->Widget());
  ASSERT_NE(LE, nullptr);
  Q->Edit();
  Fld("Created")->SetAsDateTime(EncodeDate(2025, 3, 10));
  // 10 March goes to 31 March with E, and then to 1 April with Ctrl+Up.
  QTest::keyClick(LE, Qt::Key_E);
  EXPECT_DOUBLE_EQ(Fld("Created")->AsDateTime(), EncodeDate(2025, 3, 31));
  QTest::keyClick(LE, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(Fld("Created")->AsDateTime(), EncodeDate(2025, 4, 1));
  // F4 opens the calendar at the cell's date; Enter takes the calendar's date.
  QTest::keyClick(LE, Qt::Key_F4);
  ASSERT_TRUE(E->CalendarShown());
  EXPECT_DOUBLE_EQ(E->PopupCalendar()->Date(), EncodeDate(2025, 4, 1));
  // While the calendar is open, the arrows on the line edit move the calendar's date instead.
  // Right moves one day and Down one week, so 1 April goes to 2 April and then to 9 April.
  QTest::keyClick(LE, Qt::Key_Right);
  QTest::keyClick(LE, Qt::Key_Down);
  EXPECT_DOUBLE_EQ(E->PopupCalendar()->Date(), EncodeDate(2025, 4, 9));
  QTest::keyClick(LE, Qt::Key_Return);
  EXPECT_FALSE(E->CalendarShown());
  EXPECT_DOUBLE_EQ(Fld("Created")->AsDateTime(), EncodeDate(2025, 4, 9));
  // Esc closes the calendar only.
  QTest::keyClick(LE, Qt::Key_F4);
  ASSERT_TRUE(E->CalendarShown());
  QTest::keyClick(LE, Qt::Key_Escape);
  EXPECT_FALSE(E->CalendarShown());
  // The record stays in edit mode, so Esc did not cancel the edit.
  EXPECT_EQ(Q->State(), dsEdit);
  Q->Cancel();
}

TEST_F(InplaceEdit, PastingIsCleanedByTheFieldType) {
  TvDBGridInplaceEditEx* E = Editor("Amount");
  ASSERT_NE(E, nullptr);
  // a blank that groups nothing stays, for the field to refuse the text
  E->SelectAll();
  // The trailing CR LF is dropped. The blank in "12 50" has only two digits after it, so it is
  // kept.
  E->PasteText(QStringLiteral("12 50\r\n"));
  EXPECT_EQ(E->Text(), QStringLiteral("12 50"));
  E->SelectAll();
  E->PasteText(QStringLiteral("1 234\r\n"));
  // With three digits after it, the blank in "1 234" is removed, and the caret ends after the
  // cleaned text at 4, not at the pasted length.
  EXPECT_EQ(E->Text(), QStringLiteral("1234"));
  EXPECT_EQ(E->SelStart(), 4);
  TvDBGridInplaceEditEx* N = Editor("Name");
  ASSERT_NE(N, nullptr);
  N->SelectAll();
  // A text cell only loses the line break.
  N->PasteText(QStringLiteral("word\r\n"));
  EXPECT_EQ(N->Text(), QStringLiteral("word"));
}

// Cell actions of the data grid: check-box cells, dates kept as text or
// numbers, and the hints of cells, on the dictionary table.
#include "GridFixture.h"

#include "vDBGridOptions.h"

namespace {

// Each test starts with dotted dates, a comma as the decimal separator and dgEditing added to the
// grid's options, all set before Open().
class CellActions : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    UseDottedDates();
    FormatSettings.DecimalSeparator = u',';
    Grid->SetOptions(Grid->Options() + dgEditing);
    Open();
  }
  void TearDown() override {
    // The hook is cleared before the base teardown because tests point it at lambdas that capture
    // their own local vectors by reference, which no longer exist once the test body returns.
    ShowExceptionHook = nullptr;
    GridTest::TearDown();
  }
  TField* Fld(const char* Name) { return Q->FieldByName(QString::fromLatin1(Name)); }
  void Select(int RecNo, const char* Field) {
    // The record is moved first and the field selected after, so the selected cell is the one on
    // RecNo.
    Q->SetRecNo(RecNo);
    Grid->SetSelectedField(Fld(Field));
  }
  // The value as stored in the table (the query opened anew).
  String Stored(int Id, const char* Field) {
    // A separate query reads the row again, so the result shows what was written to the table and
    // not the grid query's buffered record; a NULL comes back as "<null>".
    auto* Other = NewQuery("qCheck", {QStringLiteral("SELECT * FROM Texts WHERE TextID=%1").arg(Id)});
    Other->Open();
    const String S = Other->FieldByName(QString::fromLatin1(Field))->IsNull()
                         ? QStringLiteral("<null>")
                         : Other->FieldByName(QString::fromLatin1(Field))->AsString();
    Other->Free();
    return S;
  }
};

}  // namespace

TEST_F(CellActions, ToggleBoolCellCases) {
  struct Case {
    const char* Name;
    int RecNo;
    const char* Field;
    bool ReadOnlyColumn, AutoSave, AllowsNull, SetFalse, SetNull;
    bool Result;
    const char* Text;  // the field's text afterwards
    TDataSetState State;
  };
  // Record 1 holds true in Active and "Main" in Form Name, and record 2 holds false and "About".
  // So "flips a Boolean" reads "False" in dsEdit, the read-only column returns false and keeps
  // "True" in dsBrowse, and auto save posts back to dsBrowse.
  const Case Cases[] = {
      {"flips a Boolean", 1, "Active", false, false, false, false, false, true, "False", dsEdit},
      {"flips false to true", 2, "Active", false, false, false, false, false, true, "True", dsEdit},
      {"read-only column changes nothing", 1, "Active", true, false, false, false, false, false, "True", dsBrowse},
      {"auto save posts", 1, "Active", false, true, false, false, false, true, "False", dsBrowse},
      {"clearing key writes false", 1, "Active", false, false, false, true, false, true, "False", dsEdit},
      {"clearing key on false stays false", 2, "Active", false, false, false, true, false, true, "False", dsEdit},
      {"as-boolean text flips to the false text", 1, "Form Name", false, false, false, false, false, true, "About",
       dsEdit},
      {"as-boolean false text flips to the true text", 2, "Form Name", false, false, false, false, false, true, "Main",
       dsEdit},
      {"as-boolean clearing key writes the false text", 1, "Form Name", false, false, false, true, false, true,
       "About", dsEdit},
      {"clearing with nulls allowed", 1, "Form Name", false, false, true, true, true, true, "", dsEdit},
  };
  // Form Name is treated as a Boolean whose true text is "Main" and false text is "About", which
  // is what the Form Name cases expect after the toggle.
  Grid->Fields_SetBoolValues(QStringLiteral("Form Name"), QStringLiteral("Main;About"));
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Cancel drops the previous case's unposted toggle, so each case starts from the stored
    // values; auto-save cases have already posted.
    Q->Cancel();
    // Col starts as the last column and is replaced by the column bound to C.Field when one
    // exists.
    TColumn* Col = Grid->Columns()->Items(Grid->Columns()->Count() - 1);
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QString::fromLatin1(C.Field)) Col = Grid->Columns()->Items(I);
    Col->SetReadOnly(C.ReadOnlyColumn);
    Grid->OptionsEx2()->Editors()->SetBoolAutoSave(C.AutoSave);
    Select(C.RecNo, C.Field);
    int Clicks = 0;
    // A fresh counter is captured for each case; the handler must fire exactly once when
    // ToggleBoolCell returns true and never when it returns false.
    Grid->OnBoolClick = [&](TObject*, TDataSet*, TColumn*, TField*, const Variant&) { ++Clicks; };
    EXPECT_EQ(Grid->ToggleBoolCell(C.SetFalse, C.SetNull), C.Result);
    EXPECT_EQ(Fld(C.Field)->AsString(), QString::fromLatin1(C.Text));
    EXPECT_EQ(Q->State(), C.State);
    EXPECT_EQ(Clicks, C.Result ? 1 : 0);
    if (C.AutoSave) {
      EXPECT_EQ(Stored(C.RecNo, C.Field), QString::fromLatin1(C.Text));
    }
    // The read-only flag is reset so the next case, which may use the same column, starts
    // editable.
    Col->SetReadOnly(false);
  }
}

TEST_F(CellActions, AFailedAutoSaveIsShownAndTheRecordStaysInEdit) {
  std::vector<String> Shown;
  ShowExceptionHook = [&](const String&, const String& Msg) { Shown.push_back(Msg); };
  Grid->OptionsEx2()->Editors()->SetBoolAutoSave(true);
  // The throwing BeforePost makes the auto-save post fail. The toggle still reports true, the
  // message reaches the hook once, and the record is left in dsEdit.
  Q->BeforePost = [](TDataSet*) { throw Exception(QStringLiteral("Post refused")); };
  Select(1, "Active");
  EXPECT_TRUE(Grid->ToggleBoolCell(false, false));
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_TRUE(Shown[0].contains(QStringLiteral("Post refused")));
  EXPECT_EQ(Q->State(), dsEdit);
  // The handler is removed before Cancel so later posts in this fixture are not refused.
  Q->BeforePost = nullptr;
  Q->Cancel();
}

TEST_F(CellActions, DatesAndTimesAsTextAndNumbers) {
  // The newline-separated text lists two fields read as dates: Name, a text field, and Amount, a
  // number.
  Grid->FieldsAsDate()->SetText(QStringLiteral("Name\nAmount"));
  Grid->FieldsAsTime()->Add(QStringLiteral("Form Name=15"));
  Select(1, "Name");
  Q->Edit();
  Fld("Name")->SetAsString(String());
  // An empty text reads as date 0.0 and raises no error.
  EXPECT_EQ(Grid->GetFieldDateValue(Fld("Name")), 0.0);
  // The half day is dropped: the text stores only the date, written with the dotted short date
  // format.
  Grid->SetFieldDateValue(Fld("Name"), EncodeDate(2025, 3, 7) + 0.5);
  EXPECT_EQ(Fld("Name")->AsString(), QStringLiteral("7.3.2025"));
  // Reading back gives the whole day count, without the 0.5 that was passed in.
  EXPECT_DOUBLE_EQ(Grid->GetFieldDateValue(Fld("Name")), EncodeDate(2025, 3, 7));
  // A number holds the date as its day count.
  Grid->SetFieldDateValue(Fld("Amount"), EncodeDate(2024, 2, 29));
  EXPECT_DOUBLE_EQ(Fld("Amount")->AsFloat(), EncodeDate(2024, 2, 29));
  EXPECT_DOUBLE_EQ(Grid->GetFieldDateValue(Fld("Amount")), EncodeDate(2024, 2, 29));
  // Times as text: only the first eight characters count.
  Fld("Form Name")->SetAsString(QStringLiteral("07:45:10 and more"));
  // Only "07:45:10" is read as the time; the trailing words are ignored.
  EXPECT_DOUBLE_EQ(Grid->GetFieldTimeValue(Fld("Form Name")), EncodeTime(7, 45, 10, 0));
  Grid->SetFieldTimeValue(Fld("Form Name"), EncodeTime(9, 5, 0, 0));
  EXPECT_EQ(Fld("Form Name")->AsString(), QStringLiteral("09:05:00"));
  // A real date-time field goes through its own value.
  Grid->SetFieldDateValue(Fld("Created"), EncodeDate(2020, 1, 2));
  EXPECT_DOUBLE_EQ(Grid->GetFieldDateValue(Fld("Created")), EncodeDate(2020, 1, 2));
  // Unreadable text is an error, not a silent date.
  Fld("Name")->SetAsString(QStringLiteral("nonsense"));
  EXPECT_THROW(Grid->GetFieldDateValue(Fld("Name")), Exception);
  Q->Cancel();
}

TEST_F(CellActions, HintsOfCells) {
  // Maps a field name to the grid's raw column index, giving -1 when no column shows that field.
  auto ColOf = [&](const char* Field) {
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QString::fromLatin1(Field)) return Grid->DataToRawColumn(I);
    return -1;
  };
  TColumn* Col = nullptr;
  String Hint;
  bool Rich = false;
  // A long memo is cut at the maximum length.
  Q->Edit();
  // 5000 characters against a maximum of 2000 gives a hint of 2000 'x' followed by "...", flagged
  // as rich text.
  Fld("Note")->SetAsString(String(5000, u'x'));
  Q->Post();
  Q->First();
  Grid->OptionsEx2()->Appearance()->SetHintMaxLength(2000);
  Grid->SetMouseMoveCoord({ColOf("Note"), Grid->TitleOffset()});
  ASSERT_TRUE(Grid->GetCellHintText(Col, Hint, Rich));
  EXPECT_EQ(Hint, String(2000, u'x') + QStringLiteral("..."));
  EXPECT_TRUE(Rich);
  ASSERT_NE(Col, nullptr);
  EXPECT_EQ(Col->FieldName(), QStringLiteral("Note"));

  // The footer's "|" separators become lines.
  Grid->FooterRow()->FieldFooterDefs()->Add(QStringLiteral("Name=first|second"));
  Grid->SetMouseMoveCoord({ColOf("Name"), -2});
  ASSERT_TRUE(Grid->GetCellHintText(Col, Hint, Rich));
  EXPECT_EQ(Hint, QStringLiteral("first\nsecond"));

  // A password cell shows its mask, also in the values handed to the application.
  Grid->FieldsAsPassword()->Add(QStringLiteral("Name"));
  // With this handler set, the hint also fills HintFieldValues with the hovered record's field
  // texts, which are checked below.
  Grid->OnGetHintStringEx = [](TObject*, TColumn*, bool, bool, TStrings*, const String&, String&) {};
  // The hovered row lies three rows below the title. Reading its values must leave the data link's
  // active record and the query's current record (id 1) where they were.
  const int ActiveBefore = Grid->DataLink()->ActiveRecord();
  Grid->SetMouseMoveCoord({ColOf("Name"), Grid->TitleOffset() + 3});
  ASSERT_TRUE(Grid->GetCellHintText(Col, Hint, Rich));
  EXPECT_EQ(Hint, QStringLiteral("*******"));  // O'Brien
  EXPECT_EQ(Grid->HintFieldValues()->Values(QStringLiteral("Name")), QStringLiteral("*******"));
  EXPECT_EQ(Grid->HintFieldValues()->Values(QStringLiteral("Form Name")), QStringLiteral("Setup"));
  EXPECT_EQ(Grid->DataLink()->ActiveRecord(), ActiveBefore);
  EXPECT_EQ(CurrentId(Q), 1);
}

TEST_F(CellActions, ACorruptPictureHint) {
  Q->Edit();
  Fld("Note")->SetAsString(QStringLiteral("not a picture at all"));
  String Hint;
  // A note that is no picture gives "(corrupted)"; after Clear the same call gives "(empty)".
  Grid->GetGraphicHint(Fld("Note"), Hint);
  EXPECT_EQ(Hint, QStringLiteral("(corrupted)"));
  Fld("Note")->Clear();
  Grid->GetGraphicHint(Fld("Note"), Hint);
  EXPECT_EQ(Hint, QStringLiteral("(empty)"));
  Q->Cancel();
  EXPECT_EQ(CurrentId(Q), 1);
}

// A dataset that cannot be modified (one open for reading only) is not asked
// to edit by the cell actions: none starts an edit or shows the dataset's
// refusal, which would come at each key and at each paint that asks. A
// dataset that can be modified is put in edit, as before.
TEST_F(CellActions, ADatasetThatCannotBeModifiedIsNotAskedToEdit) {
  std::vector<String> Shown;
  ShowExceptionHook = [&](const String&, const String& Msg) { Shown.push_back(Msg); };
  // Any refusal from an edit attempt is recorded and aborted, so an empty Shown at the end proves
  // no edit was attempted on the read-only dataset.
  Q->OnEditError = [&](TDataSet*, EDatabaseError& E, TDataAction& Action) {
    Shown.push_back(E.Message());
    Action = daAbort;
  };
  // The form is shown so that Repaint below really paints the grid.
  Form->Show();
  for (const bool Modifiable : {true, false}) {
    SCOPED_TRACE(Modifiable ? "can be modified" : "cannot be modified");
    Q->Close();
    // The lock type is changed while the query is closed and takes effect when it is reopened.
    Q->SetLockType(Modifiable ? ltOptimistic : ltReadOnly);
    Q->Open();
    ASSERT_EQ(Q->CanModify(), Modifiable);
    Select(1, "Active");
    // CanEditCurrentCell itself puts a modifiable dataset into dsEdit, which the next check
    // confirms.
    EXPECT_EQ(Grid->CanEditCurrentCell(), Modifiable);
    EXPECT_EQ(Q->State(), Modifiable ? dsEdit : dsBrowse);
    Q->Cancel();
    EXPECT_EQ(Grid->ToggleBoolCell(false, false), Modifiable);
    Q->Cancel();
    Select(1, "Form Name");
    Grid->SetFocus();
    // Each key is followed by a repaint, because both typing and painting may ask the dataset to
    // edit.
    for (const int Key : {int(Qt::Key_X), int(Qt::Key_V)}) {  // cut (clears the cell), paste
      QTest::keyClick(Grid->Widget(), Qt::Key(Key), Qt::ControlModifier);
      Grid->Repaint();
      if (!Modifiable) {
        // Only the read-only run is checked for state; a modifiable dataset may be in dsEdit after
        // the cut or paste.
        EXPECT_EQ(Q->State(), dsBrowse) << Key;
      }
      Q->Cancel();
    }
  }
  // On failure, the output shows the number of messages and the first one.
  EXPECT_TRUE(Shown.empty()) << Shown.size() << (Shown.empty() ? std::string() : Shown[0].toStdString());
}

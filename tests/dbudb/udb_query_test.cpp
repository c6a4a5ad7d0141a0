// The library's query component: requerying in place, kept sorts, read-only
// mode, delete confirmation, listeners, the last edit action, default field
// formats, linked controls and the SQL log.
#include "UdbFixture.h"

#include "Dialogs.h"
#include "StdCtrls.h"
#include "VelmCompGlobalCfg.h"
#include "vdlg.h"

#include <QRegularExpression>

namespace {

using Events = std::vector<TDatasetEventType>;

// Records each call as "name:event number", so the log shows which object and which method ran, in
// order.
class Listener {
public:
  explicit Listener(QStringList* Log, const char* Name) : FLog(Log), FName(QString::fromUtf8(Name)) {}
  void Heard(TDataSet*, TDatasetEventType E) { *FLog << QStringLiteral("%1:%2").arg(FName).arg(int(E)); }
  // A second method on the same object, to show that a listener is told apart by object and method
  // together.
  void Other(TDataSet*, TDatasetEventType E) { *FLog << QStringLiteral("%1.other:%2").arg(FName).arg(int(E)); }

private:
  // Points at a list owned by the test, which must outlive the listener.
  QStringList* FLog;
  String FName;
};

// Puts the configuration's SQL log on a list for the test's duration.
class SqlLog {
public:
  // The destructor clears the pointer before Lines itself is destroyed, so the configuration never
  // holds a dangling list.
  SqlLog() { VelmCompConfig().vDBFieldDefaultsCfg.InternalSQLLog = &Lines; }
  ~SqlLog() { VelmCompConfig().vDBFieldDefaultsCfg.InternalSQLLog = nullptr; }
  TStringList Lines;
};

}  // namespace

// ---- RequeryEx ------------------------------------------------------------------------

TEST_F(UdbTest, RequeryExKeepsTheRowWhileOthersChangeTheTable) {
  // On a closed query RequeryEx opens it.
  Q->RequeryEx(true);  // opens
  ASSERT_TRUE(Q->Active());
  Q->SetSortEx(QStringLiteral("Name DESC"));
  ASSERT_TRUE(Q->Locate(QStringLiteral("TextID"), 2));
  // The new rows get TextID 5 and 6 after the four seeded rows, so the count becomes 6 and 'zeta'
  // (5) comes first under Name DESC.
  ExecElsewhere(QStringLiteral("INSERT INTO Texts(Name) VALUES ('zeta'), ('aaa')"));
  Q->RequeryEx(true);
  EXPECT_EQ(CurrentId(Q), 2);
  EXPECT_EQ(Q->RecordCount(), 6);
  EXPECT_EQ(Q->Sort(), QStringLiteral("Name DESC"));  // the user's sort survives
  EXPECT_EQ(Ids(Q).first(), 5);                       // zeta first
}

// Here Name, not the key, is the first field of the query.
TEST_F(UdbTest, RequeryExFindsTheFirstFieldsValueWhenTheRowIsReplaced) {
  // The first field is not the key: a row deleted and added again elsewhere
  // under the same name is found by that name.
  TQueryUDB* N = NewQuery("qNames", {"SELECT Name, TextID FROM Texts", "ORDER BY TextID"});
  N->Open();
  ASSERT_TRUE(N->Locate(QStringLiteral("Name"), QStringLiteral("beta")));
  // The replaced 'beta' gets TextID 5; RequeryEx looks for the first field's old value 'beta' and
  // so lands on 5, not on the vanished 2.
  ExecElsewhere(QStringLiteral("DELETE FROM Texts WHERE TextID = 2; INSERT INTO Texts(Name) VALUES ('beta')"));
  N->RequeryEx(false);
  EXPECT_EQ(N->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("beta"));
  EXPECT_EQ(CurrentId(N), 5);
}

TEST_F(UdbTest, RequeryExAfterTheRowWasDeletedElsewhereStaysWhereTheRequeryLeftIt) {
  Q->Open();
  ASSERT_TRUE(Q->Locate(QStringLiteral("TextID"), 3));
  // The current row vanishes: RequeryEx must not throw, ends on the first record (TextID 1) and
  // enables the controls again.
  ExecElsewhere(QStringLiteral("DELETE FROM Texts WHERE TextID = 3"));
  EXPECT_NO_THROW(Q->RequeryEx(true));
  EXPECT_EQ(Q->RecordCount(), 3);
  EXPECT_EQ(CurrentId(Q), 1);
  EXPECT_FALSE(Q->ControlsDisabled());
}

TEST_F(UdbTest, RequeryExLogsOpeningsAndFailuresAndRestoresTheCursor) {
  SqlLog Log;
  // Set first so the later check proves the cursor is put back even after a failing open.
  Screen->SetCursor(crDefault);
  Q->RequeryEx(true);
  Q->RequeryEx(false);
  TQueryUDB* Bad = NewQuery("qBad", {"SELECT * FROM Missing", "WHERE 1=1"});
  // The failed open throws, yet still restores the cursor and writes an error line.
  EXPECT_THROW(Bad->RequeryEx(true), EDatabaseError);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // Two openings and one error.
  ASSERT_EQ(Log.Lines.Count(), 3);
  // The opening line ends with a semicolon, so it splits into seven pieces, the last one empty;
  // the seconds carry four decimals and the records piece is the row count.
  const QStringList Open = Log.Lines.Strings(0).split(QLatin1Char(';'));
  // time;path;text;seconds;records;bytes;
  ASSERT_EQ(Open.size(), 7) << Log.Lines.Strings(0).toStdString();
  EXPECT_EQ(Open[1], QStringLiteral("DMData.qTexts"));
  // The call with true is logged as "opening (W)", the call with false as plain "opening".
  EXPECT_EQ(Open[2], QStringLiteral("opening (W)"));
  EXPECT_TRUE(Open[3].contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d{4}$")))) << Open[3].toStdString();
  EXPECT_EQ(Open[4], QStringLiteral("4"));
  EXPECT_EQ(Log.Lines.Strings(1).split(QLatin1Char(';'))[2], QStringLiteral("opening"));
  const QStringList Err = Log.Lines.Strings(2).split(QLatin1Char(';'));
  // The error text is the SQL with its lines joined by a space.
  ASSERT_EQ(Err.size(), 5);
  EXPECT_EQ(Err[1], QStringLiteral("DMData.qBad"));
  EXPECT_EQ(Err[2].trimmed(), QStringLiteral("ERROR opening SELECT * FROM Missing WHERE 1=1"));
}

TEST_F(UdbTest, TheSortIsKeptAcrossCloseAndOpen) {
  Q->Open();
  Q->SetSortEx(QStringLiteral("Amount DESC"));
  ASSERT_TRUE(Q->Locate(QStringLiteral("TextID"), 2));
  // Sorting again keeps the current record, TextID 2.
  Q->SetSortEx(QStringLiteral("Name"));
  EXPECT_EQ(CurrentId(Q), 2);  // stays on its record
  Q->Close();
  // The sort last in force is remembered after Close.
  EXPECT_EQ(Q->LastSort(), QStringLiteral("Name"));
  Q->Open();
  // The kept Name sort gives alpha, beta, gamma, O'Brien.
  EXPECT_EQ(Ids(Q), (QList<int>{1, 2, 3, 4}));
  Q->SetSortEx(QStringLiteral("Name DESC"));
  Q->Close();
  // New SQL while closed; the kept Name DESC still applies on open: O'Brien (4), gamma (3), beta
  // (2).
  Q->SQL()->SetText(QStringLiteral("SELECT * FROM Texts\nWHERE TextID > 1"));
  Q->Open();
  EXPECT_EQ(Ids(Q), (QList<int>{4, 3, 2}));
  // A kept sort that no longer fits the fields does not stop the open.
  Q->SQL()->SetText(QStringLiteral("SELECT TextID FROM Texts"));
  EXPECT_NO_THROW(Q->Open());
  EXPECT_EQ(Q->RecordCount(), 4);
}

// ---- the WHERE line ----------------------------------------------------------------------

TEST_F(UdbTest, SetSQLWhereFormsNarrowTheQueryAndKeepValuesOneLiteral) {
  // Filled in the loop after each requery; the lambdas capture it by reference and so see the
  // current field.
  TField* Name = nullptr;
  struct Case {
    const char* What;
    std::function<bool()> Set;
    QList<int> Want;
  };
  // Each case rewrites only the WHERE line. Quotes in a value are doubled, so O'Brien matches one
  // row and the injected text matches none. The OR and AND cases build on the condition left by
  // the case before: O'Brien or TextID 1 gives {1, 4}, then Active=1 leaves {1}.
  const Case Cases[] = {
      {"condition", [&] { return Q->SetSQLWhere(QStringLiteral("TextID=3")); }, {3}},
      {"format %d", [&] { return Q->SetSQLWhere(QStringLiteral("TextID=%d"), QStringLiteral("2")); }, {2}},
      {"format in quotes", [&] { return Q->SetSQLWhere(QStringLiteral("Name='%s'"), QStringLiteral("O'Brien")); },
       {4}},
      {"hostile value", [&] { return Q->SetSQLWhere(Name, QStringLiteral("x' OR '1'='1")); }, {}},
      {"hostile format value",
       [&] { return Q->SetSQLWhere(QStringLiteral("Name='%s'"), QStringLiteral("x' OR '1'='1")); }, {}},
      {"field and value", [&] { return Q->SetSQLWhere(Name, QStringLiteral("O'Brien")); }, {4}},
      {"field's own value", [&] { return Q->SetSQLWhere(Q->FieldByName(QStringLiteral("Name"))); }, {4}},
      {"or", [&] { return Q->AddSQLWhereOR(QStringLiteral("TextID=1")); }, {1, 4}},
      {"and", [&] { return Q->AddSQLWhereAND(QStringLiteral("Active=1")); }, {1}},
  };
  // The first requery opens with the previous case's WHERE; so for "field's own value" the current
  // row is O'Brien, left by the case before, and that value becomes the condition.
  for (const Case& C : Cases) {
    Q->RequeryEx(false);
    Name = Q->FieldByName(QStringLiteral("Name"));
    EXPECT_TRUE(C.Set()) << C.What;
    EXPECT_EQ(Q->SQL()->Strings(0), QStringLiteral("SELECT * FROM Texts")) << C.What;
    EXPECT_EQ(Q->SQL()->Strings(2), QStringLiteral("ORDER BY TextID")) << C.What;
    // The second requery applies the condition just set.
    Q->RequeryEx(false);
    EXPECT_EQ(Ids(Q), C.Want) << C.What << ": " << Q->SQL()->Strings(1).toStdString();
  }
  // Each OR and AND wraps the existing condition and the new one in further parentheses.
  EXPECT_EQ(Q->SQL()->Strings(1).toStdString(), "WHERE ((((Name='O''Brien') OR (TextID=1))) AND (Active=1))");
}

// Without a line starting with WHERE, SetSQLWhere returns false and adds no line.
TEST_F(UdbTest, SQLWithoutAWhereLineStaysAsItIs) {
  TQueryUDB* All = NewQuery("qAll", {"SELECT * FROM Texts", "ORDER BY TextID"});
  EXPECT_FALSE(All->SetSQLWhere(QStringLiteral("TextID=1")));
  EXPECT_EQ(All->SQL()->Count(), 2);
  // The table name is read from the FROM clause until SetTableName overrides it.
  EXPECT_EQ(All->GetTableName(), QStringLiteral("Texts"));
  All->SetTableName(QStringLiteral("Other"));
  EXPECT_EQ(All->GetTableName(), QStringLiteral("Other"));
  // Returns the rows changed: the two active rows, alpha and gamma; the query stays closed.
  EXPECT_EQ(All->SetExecSQL(QStringLiteral("UPDATE Texts SET Amount = 0 WHERE Active = 1")), 2);
  EXPECT_FALSE(All->Active());
}

// ---- read-only mode and delete confirmation ------------------------------------------------

TEST_F(UdbTest, AQueryOnAReadOnlyConnectionRefusesEdits) {
  auto* RO = new TConnectionUDB(DM);
  RO->SetConnectionString(ConnectionString());
  RO->SetReadOnly(true);
  // The connection's mode follows its ReadOnly.
  EXPECT_EQ(RO->Mode(), cmRead);
  TQueryUDB* R = NewQuery("qRO", {"SELECT * FROM Texts"}, RO);
  R->Open();
  // On open the query takes ReadOnly over from its connection.
  EXPECT_TRUE(R->ReadOnly());
  EXPECT_FALSE(R->CanModify());
  EXPECT_THROW(R->Edit(), EDatabaseError);
  EXPECT_THROW(R->Append(), EDatabaseError);
  RO->Close();
  RO->SetReadOnly(false);
  EXPECT_EQ(RO->Mode(), cmReadWrite);
  R->Open();
  // The taken-over ReadOnly outlives the connection turning writable; only the query's own setter
  // clears it.
  EXPECT_TRUE(R->ReadOnly());  // taken over once, it stays
  R->SetReadOnly(false);
  EXPECT_TRUE(R->CanModify());
}

TEST_F(UdbTest, ReadOnlyQueryOnAWritableConnection) {
  auto* DS = new TDataSource(DM);
  DS->SetDataSet(Q);
  int Changes = 0;
  Q->Open();
  // Set after Open, so only the change of ReadOnly is counted; a null field means the whole record
  // changed.
  DS->OnDataChange = [&](TObject*, TField* F) { Changes += F == nullptr; };
  Q->SetReadOnly(true);
  EXPECT_EQ(Changes, 1);  // the linked controls are told to look again
  EXPECT_FALSE(Q->CanModify());
  EXPECT_THROW(Q->Edit(), EDatabaseError);
  Q->SetReadOnly(false);
  Q->Edit();
  EXPECT_TRUE(Q->IsEditing());
}

TEST_F(UdbTest, ConfirmDeleteAsksAndNoKeepsTheRowSilently) {
  DialogRunner().BeginScript();
  Q->Open();
  // With ConfirmDelete off, the current row goes at once: 4 rows become 3.
  Q->Delete();  // ConfirmDelete off: no question
  EXPECT_EQ(Q->RecordCount(), 3);

  Q->SetConfirmDelete(true);
  const int Id = CurrentId(Q);
  String Asked;
  // Collects the dialog's label texts and answers No.
  DialogRunner().Answer([&](TComponent* C) -> int {
    if (auto* F = dynamic_cast<TvDlgForm*>(C))
      for (TvHTMLLabel* L : F->DlgLabels) Asked += L->Caption();
    return mrNo;
  });
  // No raises EAbort, keeping the row and the cursor on it.
  EXPECT_THROW(Q->Delete(), EAbort);  // silent: the application shows nothing for EAbort
  EXPECT_EQ(Q->RecordCount(), 3);
  EXPECT_EQ(CurrentId(Q), Id);
  EXPECT_TRUE(Asked.contains(QStringLiteral("Delete selected record?"))) << Asked.toStdString();

  // Yes lets the delete go through: 3 rows become 2.
  DialogRunner().Answer(mrYes);
  Q->Delete();
  EXPECT_EQ(Q->RecordCount(), 2);
  EXPECT_EQ(DialogRunner().EndScript(), 0);
  // The requery shows both deletes reached the database.
  Q->RequeryEx(false);
  EXPECT_EQ(Q->RecordCount(), 2);
}

// ---- listeners and the last edit action ---------------------------------------------------------

TEST_F(UdbTest, ListenersAreCalledInOrderBeforeTheEventAndRemovedOneByOne) {
  QStringList Log;
  Listener A(&Log, "A"), B(&Log, "B");
  // Listeners run in the order added, A.Heard, the lambda, B.Heard, A.Other, all before
  // OnDataSetEvent.
  Q->AddEventNotify(&A, &Listener::Heard);
  const TEventNotifyHandle H = Q->AddEventNotify([&](TDataSet* DS, TDatasetEventType E) {
    EXPECT_EQ(DS, Q);
    Log << QStringLiteral("fn:%1").arg(int(E));
  });
  Q->AddEventNotify(&B, &Listener::Heard);
  Q->AddEventNotify(&A, &Listener::Other);
  Q->OnDataSetEvent = [&](TDataSet*, TDatasetEventType E) { Log << QStringLiteral("event:%1").arg(int(E)); };

  Q->Open();
  Log.clear();
  // Edit raises events 13 and 14, each passed to every listener and then to the handler.
  Q->Edit();
  EXPECT_EQ(Log, (QStringList{"A:13", "fn:13", "B:13", "A.other:13", "event:13",  //
                              "A:14", "fn:14", "B:14", "A.other:14", "event:14"}));

  // A's Heard goes; B's Heard (same method, other object) and A's Other stay.
  EXPECT_TRUE(Q->RemoveEventNotify(&A, &Listener::Heard));
  // Nothing matches any more, so false.
  EXPECT_FALSE(Q->RemoveEventNotify(&A, &Listener::Heard));
  EXPECT_TRUE(Q->RemoveEventNotify(H));
  EXPECT_FALSE(Q->RemoveEventNotify(H));
  // B.Heard and A.Other are left.
  EXPECT_EQ(Q->EventNotifyCount(), 2);
  Log.clear();
  // Post raises events 5, 6 and 19.
  Q->Post();
  EXPECT_EQ(Log, (QStringList{"B:5", "A.other:5", "event:5", "B:6", "A.other:6", "event:6", "B:19", "A.other:19",
                              "event:19"}));

  // A new listener takes the first free slot.
  Q->AddEventNotify(&A, &Listener::Heard);
  Log.clear();
  // A.Heard took its old first slot, so it is called before B again.
  Q->NotifyDataSetEvent(deNone);
  EXPECT_EQ(Log, (QStringList{"A:0", "B:0", "A.other:0", "event:0"}));
}

TEST_F(UdbTest, AListenerMayRemoveItselfWhileBeingCalled) {
  int Calls = 0;
  TEventNotifyHandle H = 0;
  H = Q->AddEventNotify([&](TDataSet*, TDatasetEventType) {
    ++Calls;
    // H is captured by reference, so the lambda sees the handle assigned after AddEventNotify
    // returned.
    Q->RemoveEventNotify(H);
  });
  Q->Open();
  Q->Close();
  // Open and Close both raise events, yet the listener ran only once: removing itself mid-call
  // takes effect without breaking the dispatch.
  EXPECT_EQ(Calls, 1);
}

TEST_F(UdbTest, LastEditActionFollowsTheDataset) {
  // Name gets tag 1 below, so DuplicateRecord has a field to copy.
  Q->SetFieldTagToDuplic(1);
  Q->Open();
  Q->FieldByName(QStringLiteral("Name"))->SetTag(1);
  struct Step {
    const char* What;
    std::function<void()> Do;
    TDatasetLastEditAction Want;
  };
  auto SetName = [&](const char* V) { Q->FieldByName(QStringLiteral("Name"))->SetAsString(QString::fromUtf8(V)); };
  // Steps run in turn on one dataset: Post keeps the action of the edit it ends, Cancel gives
  // leCancel, Append after a copy goes back to leInsert and Close clears to leNone.
  const Step Steps[] = {
      {"open", [] {}, leNone},
      {"edit", [&] { Q->Edit(); }, leEdit},
      {"post", [&] { SetName("x"); Q->Post(); }, leEdit},
      {"insert", [&] { Q->Insert(); }, leInsert},
      {"cancel", [&] { Q->Cancel(); }, leCancel},
      {"duplicate", [&] { EXPECT_TRUE(Q->DuplicateRecord()); }, leDuplic},
      {"post copy", [&] { Q->Post(); }, leDuplic},
      {"insert after a copy", [&] { Q->Append(); }, leInsert},
      {"post", [&] { SetName("new"); Q->Post(); }, leInsert},
      {"delete", [&] { Q->Delete(); }, leDelete},
      {"close", [&] { Q->Close(); }, leNone},
  };
  for (const Step& S : Steps) {
    S.Do();
    EXPECT_EQ(Q->LastEditAction(), S.Want) << S.What;
  }
}

TEST_F(UdbTest, DuplicateRecordCopiesTheTaggedFields) {
  Q->Open();
  Q->FieldByName(QStringLiteral("Name"))->SetTag(1);
  // Tags act as bit sets: bit 1 of the duplicate mask is in Name (1) and Amount (3), not in Form
  // Name (2).
  Q->FieldByName(QStringLiteral("Amount"))->SetTag(3);
  Q->FieldByName(QStringLiteral("Form Name"))->SetTag(2);
  EXPECT_TRUE(Q->HasFieldToDuplic());
  ASSERT_TRUE(Q->Locate(QStringLiteral("TextID"), 1));
  ASSERT_TRUE(Q->DuplicateRecord());
  EXPECT_EQ(Q->State(), dsInsert);
  EXPECT_EQ(Q->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("alpha"));
  EXPECT_EQ(Q->FieldByName(QStringLiteral("Amount"))->AsFloat(), 1.5);
  EXPECT_TRUE(Q->FieldByName(QStringLiteral("Form Name"))->IsNull());
  Q->Cancel();

  // Mask 0 matches no field, so DuplicateRecord returns false and the dataset stays browsing.
  Q->SetFieldTagToDuplic(0);
  EXPECT_FALSE(Q->HasFieldToDuplic());
  EXPECT_FALSE(Q->DuplicateRecord());
  EXPECT_EQ(Q->State(), dsBrowse);

  // The read-only mask matches tags with bit 2, Amount (3) and Form Name (2), and returns their
  // count.
  EXPECT_EQ(Q->SetFieldsReadOnly(), 2);  // mask 2: Amount (3) and Form Name (2)
  EXPECT_TRUE(Q->FieldByName(QStringLiteral("Amount"))->ReadOnly());
  EXPECT_FALSE(Q->FieldByName(QStringLiteral("Name"))->ReadOnly());
  // Mask 0 matches nothing, returns 0 and leaves earlier read-only flags as they were.
  Q->SetFieldTagToReadOnly(0);
  EXPECT_EQ(Q->SetFieldsReadOnly(), 0);
  EXPECT_TRUE(Q->FieldByName(QStringLiteral("Amount"))->ReadOnly());  // unchanged
}

TEST_F(UdbTest, DuplicBeforeAfterInsertCallsTheAfterInsertHandlerOnceTheValuesAreIn) {
  Q->Open();
  Q->FieldByName(QStringLiteral("Name"))->SetTag(1);
  QStringList Seen;
  Q->AfterInsert = [&](TDataSet* DS) { Seen << DS->FieldByName(QStringLiteral("Name"))->AsString(); };
  ASSERT_TRUE(Q->Locate(QStringLiteral("TextID"), 2));
  // By default AfterInsert runs inside the insert, before the copy, and sees an empty Name.
  Q->DuplicateRecord();  // the handler runs inside the insert, before the copy
  Q->Cancel();
  // Now the handler runs after the copied values are in, and sees "beta".
  Q->SetDuplicBeforeAfterInsert(true);
  ASSERT_TRUE(Q->Locate(QStringLiteral("TextID"), 2));
  Q->DuplicateRecord();
  EXPECT_EQ(Seen, (QStringList{"", "beta"}));
  EXPECT_EQ(Q->LastEditAction(), leDuplic);
  Q->Cancel();
}

// Name is TEXT(10); the check takes effect at Post, cutting the 12 characters to the first 10.
TEST_F(UdbTest, CheckFieldSizeBeforePostCutsLongTexts) {
  Q->Open();
  Q->Edit();
  Q->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("abcdefghijkl"));
  Q->SetCheckFieldSizeBeforePost(true);
  Q->Post();
  Q->RequeryEx(false);
  EXPECT_EQ(Q->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("abcdefghij"));
}

// ---- default field formats -------------------------------------------------------------------

TEST_F(UdbTest, PersistentFieldsGetTheDefaultFormatsWhenLoaded) {
  SqlLog Log;
  auto* L = new TQueryUDB(DM);
  // Puts the query in the loading state, so the fields below are persistent and Loaded applies the
  // defaults.
  L->SetLoading();
  L->SetName(QStringLiteral("qFmt"));
  L->SetConnection(Con);
  L->SQL()->SetText(QStringLiteral("SELECT * FROM Texts"));
  auto* Amount = new TFloatField(DM);
  Amount->SetFieldName(QStringLiteral("Amount"));
  Amount->SetDataSet(L);
  auto* Active = new TBooleanField(DM);
  Active->SetFieldName(QStringLiteral("Active"));
  Active->SetDataSet(L);
  auto* TimeFrom = new TDateTimeField(DM);
  TimeFrom->SetFieldName(QStringLiteral("TimeFrom"));
  TimeFrom->SetDataSet(L);
  auto* Created = new TDateTimeField(DM);
  Created->SetFieldName(QStringLiteral("Created"));
  Created->SetDataSet(L);
  // A field with its own DisplayFormat keeps it; only its empty EditFormat gets the default.
  auto* Kept = new TFloatField(DM);
  Kept->SetFieldName(QStringLiteral("TextID"));
  Kept->SetDisplayFormat(QStringLiteral("0"));
  Kept->SetDataSet(L);
  int ProcCalls = 0;
  // Called once, with the query, during Loaded.
  VelmCompConfig().vDBFieldDefaultsCfg.LoadFieldsPropsProc = [&](TDataSet* DS) {
    EXPECT_EQ(DS, L);
    ++ProcCalls;
  };
  L->Loaded();
  VelmCompConfig().vDBFieldDefaultsCfg.LoadFieldsPropsProc = nullptr;

  // Both DateTime fields get different results, so the default is not chosen by field type alone.
  EXPECT_EQ(Amount->DisplayFormat(), QStringLiteral("#,##0.00"));
  EXPECT_EQ(Amount->EditFormat(), QStringLiteral("0.00"));
  EXPECT_EQ(Active->DisplayValues(), QStringLiteral("Yes;No"));
  EXPECT_EQ(TimeFrom->DisplayFormat(), QStringLiteral("h:nn"));
  EXPECT_EQ(Created->DisplayFormat(), String());
  EXPECT_EQ(Kept->DisplayFormat(), QStringLiteral("0"));
  EXPECT_EQ(Kept->EditFormat(), QStringLiteral("0.00"));
  EXPECT_EQ(ProcCalls, 1);
  ASSERT_EQ(Log.Lines.Count(), 1);
  // Loaded writes a single log line.
  EXPECT_EQ(Log.Lines.Strings(0).split(QLatin1Char(';'))[2], QStringLiteral("init (loading field props)"));

  L->Open();
  ASSERT_TRUE(L->Locate(QStringLiteral("TextID"), 1));
  // 1.5 under "#,##0.00" shows as "1.50".
  EXPECT_EQ(Amount->DisplayText(), QStringLiteral("1.50"));
  EXPECT_EQ(Active->DisplayText(), QStringLiteral("Yes"));
}

TEST_F(UdbTest, NoDefaultFormatsWhenSwitchedOff) {
  auto* L = new TQueryUDB(DM);
  L->SetLoading();
  L->SetFieldDefFormatAutoSet(false);
  auto* Amount = new TFloatField(DM);
  Amount->SetFieldName(QStringLiteral("Amount"));
  Amount->SetDataSet(L);
  L->Loaded();
  EXPECT_EQ(Amount->DisplayFormat(), String());
}

// ---- linked controls ---------------------------------------------------------------------------

TEST_F(UdbTest, LinkedControlsFollowTheEditingState) {
  auto* Form = new TForm(nullptr);
  auto* Q2 = new TQueryUDB(Form);
  Q2->SetConnection(Con);
  Q2->SQL()->SetText(QStringLiteral("SELECT * FROM Texts"));
  auto* eName = new TEdit(Form);
  eName->SetName(QStringLiteral("eName"));
  eName->SetParent(Form);
  auto* eNote = new TEdit(Form);
  eNote->SetName(QStringLiteral("eNote"));
  eNote->SetParent(Form);
  auto* chFlag = new TCheckBox(Form);
  chFlag->SetName(QStringLiteral("chFlag"));
  chFlag->SetParent(Form);
  auto* eOther = new TEdit(Form);
  eOther->SetName(QStringLiteral("eOther"));
  eOther->SetParent(Form);
  eOther->SetColor(clRed);
  // One line per control, "name=flags" with flags in any case: EN enables only while editing, Col
  // gives the read-only colour outside editing and clWindow within, RO makes it read-only outside
  // editing, EDIT starts an edit on a change, RESET clears the text outside editing; no flags
  // leaves it alone.
  Q2->ControlsToUpdate()->SetText(QStringLiteral("eName=en,Col,RO\neNote=EDIT,RESET\nchFlag=EDIT\neOther="));
  Q2->SetControlsReadOnlyColor(clYellow);

  // Typed before Open, cleared by RESET when the query opens.
  eNote->SetText(QStringLiteral("typed before"));
  Q2->Open();
  EXPECT_FALSE(eName->Enabled());
  EXPECT_TRUE(eName->ReadOnly());
  EXPECT_EQ(eName->Color(), clYellow);
  EXPECT_EQ(eNote->Text(), String());      // reset, without starting an edit
  EXPECT_EQ(Q2->State(), dsBrowse);
  EXPECT_EQ(eOther->Color(), clRed);       // listed without flags: left alone
  EXPECT_TRUE(eNote->Enabled());           // no EN flag

  // A change in an EDIT control starts editing.
  eNote->SetText(QStringLiteral("x"));     // EDIT: a change starts editing
  EXPECT_EQ(Q2->State(), dsEdit);
  EXPECT_TRUE(eName->Enabled());
  EXPECT_FALSE(eName->ReadOnly());
  EXPECT_EQ(eName->Color(), clWindow);
  EXPECT_EQ(eNote->Text(), QStringLiteral("x"));  // no reset while editing

  // Leaving the edit disables eName and resets eNote again.
  Q2->Cancel();
  EXPECT_FALSE(eName->Enabled());
  EXPECT_EQ(eNote->Text(), String());
  EXPECT_EQ(Q2->State(), dsBrowse);

  chFlag->Click();
  EXPECT_EQ(Q2->State(), dsEdit);
  Q2->Cancel();
  Q2->SetReadOnly(true);
  // The query cannot modify, so the click starts no edit.
  chFlag->Click();  // cannot modify: stays browsing
  EXPECT_EQ(Q2->State(), dsBrowse);
  // The form has no owner and so is freed here; it owns Q2 and the controls.
  Form->Free();
}

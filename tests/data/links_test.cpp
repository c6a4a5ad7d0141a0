/*
 * Tests how a dataset's moves, edits and state changes reach data sources and data links, using
 * the people fixture from MakePeople. A TDataSource sits between the dataset and each link or
 * event handler. TRecordingLink logs the name of every notification it gets, so a test can check
 * which ones arrive and in what order. The DataLink tests also check the link's window of buffered
 * rows around the current record: how it scrolls, shrinks under a filter and empties on close.
 */
#include "DataTestFixture.h"

#include <gtest/gtest.h>

namespace {

// A link that records what it hears, as a grid would.
class TRecordingLink : public TDataLink {
public:
  // One entry per notification, in arrival order; tests clear it before the step whose
  // notifications they check.
  std::vector<std::string> Log;
  // Distance passed to the most recent DataSetScrolled call.
  int LastScroll = 0;

protected:
  void ActiveChanged() override { Log.push_back(Active() ? "active" : "inactive"); }
  void DataSetChanged() override { Log.push_back("changed"); }
  void DataSetScrolled(int Distance) override {
    LastScroll = Distance;
    Log.push_back("scrolled");
  }
  void EditingChanged() override { Log.push_back(Editing() ? "editing" : "browsing"); }
  // A null Field means the whole record changed, logged as "record" rather than a field name.
  void RecordChanged(TField* Field) override { Log.push_back(Field ? "field " + Field->FieldName().toStdString() : "record"); }
  void UpdateData() override { Log.push_back("update"); }
};

TEST(DisableControls, NestedCallsHoldEventsUntilTheLastEnable) {
  auto DS = MakePeople();
  TDataSource Src(nullptr);
  Src.SetDataSet(DS.get());
  int Changes = 0;
  Src.OnDataChange = [&](TObject*, TField*) { ++Changes; };
  DS->DisableControls();
  DS->DisableControls();
  EXPECT_TRUE(DS->ControlsDisabled());
  DS->Next();
  DS->Last();
  DS->EnableControls();
  EXPECT_TRUE(DS->ControlsDisabled());
  DS->Prior();
  EXPECT_EQ(Changes, 0);
  DS->EnableControls();
  EXPECT_FALSE(DS->ControlsDisabled());
  // Next, Last and Prior made under the two nested disables collapse into a single data change,
  // sent at the EnableControls that brings the count back to zero.
  EXPECT_EQ(Changes, 1);  // one change for the whole batch
  DS->EnableControls();  // unbalanced: no effect
  EXPECT_FALSE(DS->ControlsDisabled());
  DS->Next();
  EXPECT_EQ(Changes, 2);
}

TEST(DisableControls, StateChangeWhileDisabledIsAnnouncedAfterwards) {
  auto DS = MakePeople();
  TDataSource Src(nullptr);
  Src.SetDataSet(DS.get());
  int StateChanges = 0;
  Src.OnStateChange = [&](TObject*) { ++StateChanges; };
  DS->DisableControls();
  DS->Edit();
  // While controls are disabled the source still reports browse; the switch to edit reaches it
  // only when controls are enabled again.
  EXPECT_EQ(Src.State(), dsBrowse);
  DS->EnableControls();
  EXPECT_EQ(Src.State(), dsEdit);
  EXPECT_EQ(StateChanges, 1);
  DS->Cancel();
}

TEST(DataSource, StateAutoEditEnabledAndEvents) {
  auto DS = MakePeople();
  TDataSource Src(nullptr);
  EXPECT_EQ(Src.State(), dsInactive);
  std::vector<std::string> Log;
  Src.OnStateChange = [&](TObject*) { Log.push_back("state"); };
  Src.OnDataChange = [&](TObject*, TField* F) { Log.push_back(F ? "data " + F->FieldName().toStdString() : "data"); };
  Src.OnUpdateData = [&](TObject*) { Log.push_back("update"); };
  Src.SetDataSet(DS.get());
  EXPECT_EQ(Src.State(), dsBrowse);
  // Attaching to an open dataset announces the state first, then the data.
  EXPECT_EQ(Log, (std::vector<std::string>{"state", "data"}));
  Log.clear();
  Src.Edit();  // AutoEdit
  EXPECT_EQ(DS->State(), dsEdit);
  DS->FieldByName("City")->SetAsString("Kladno");
  DS->Post();
  // Traced: Edit gives "state" and "data"; setting City gives "data City"; Post first gives
  // "update" so the controls can write back, then "state" for browse and a final "data".
  EXPECT_EQ(Log, (std::vector<std::string>{"state", "data", "data City", "update", "state", "data"}));
  Src.SetAutoEdit(false);
  Src.Edit();
  EXPECT_EQ(DS->State(), dsBrowse);
  Src.SetEnabled(false);
  EXPECT_EQ(Src.State(), dsInactive);
  Src.SetEnabled(true);
  EXPECT_TRUE(Src.IsLinkedTo(DS.get()));
  // Freeing the dataset clears the source's pointer, so the source turns inactive instead of
  // keeping a dangling link.
  DS.reset();  // the source forgets a freed dataset
  EXPECT_EQ(Src.DataSet(), nullptr);
  EXPECT_EQ(Src.State(), dsInactive);
}

TEST(DataLink, WindowOfRowsAroundTheCurrentOne) {
  auto DS = MakePeople();
  TDataSource Src(nullptr);
  Src.SetDataSet(DS.get());
  TRecordingLink Link;
  // The buffer count is set before attaching, giving a window of three rows; on the first row the
  // current record is slot 0.
  Link.SetBufferCount(3);
  Link.SetDataSource(&Src);
  ASSERT_TRUE(Link.Active());
  EXPECT_EQ(Link.RecordCount(), 3);
  EXPECT_EQ(Link.ActiveRecord(), 0);

  // a grid paints the window by moving ActiveRecord and reading the fields
  auto Window = [&] {
    std::vector<int> Ids;
    const int Saved = Link.ActiveRecord();
    const int CurrentRecNo = DS->RecNo();
    for (int I = 0; I < Link.RecordCount(); ++I) {
      Link.SetActiveRecord(I);
      Ids.push_back(DS->FieldByName("ID")->AsInteger());
      // the record number of the painted row
      EXPECT_EQ(DS->RecNo(), CurrentRecNo - Saved + I);
    }
    Link.SetActiveRecord(Saved);
    EXPECT_EQ(DS->RecNo(), CurrentRecNo);
    return Ids;
  };
  EXPECT_EQ(Window(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 1);  // back on the current row

  // Row 4 lies just past the window of rows 1–3, so the window scrolls by one and the current row
  // takes the last slot.
  DS->MoveBy(3);  // the window follows
  EXPECT_EQ(Link.LastScroll, 1);
  EXPECT_EQ(Link.ActiveRecord(), 2);
  EXPECT_EQ(Window(), (std::vector<int>{2, 3, 4}));
  DS->Last();
  EXPECT_EQ(Window(), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(Link.ActiveRecord(), 2);
  // Going from row 6 to row 5 stays inside the window, so only the slot changes, from 2 to 1.
  DS->Prior();
  EXPECT_EQ(Window(), (std::vector<int>{4, 5, 6}));  // still inside: no move
  EXPECT_EQ(Link.ActiveRecord(), 1);
  // Link.MoveBy returns the distance actually moved: from row 5 to row 2, which lands in slot 0.
  EXPECT_EQ(Link.MoveBy(-3), -3);
  EXPECT_EQ(Window(), (std::vector<int>{2, 3, 4}));

  // the inserted row takes its place in the window
  DS->Insert();
  EXPECT_TRUE(Link.Editing());
  EXPECT_EQ(Link.RecordCount(), 3);
  DS->Cancel();
  EXPECT_FALSE(Link.Editing());

  // a filter shrinks the window
  DS->SetFilter("City = 'Brno'");
  DS->SetFiltered(true);
  // Only two rows pass the filter, so the window holds two rows although it has room for three.
  EXPECT_EQ(Link.RecordCount(), 2);
  EXPECT_EQ(Window(), (std::vector<int>{2, 5}));

  DS->Close();
  EXPECT_FALSE(Link.Active());
  EXPECT_EQ(Link.RecordCount(), 0);
}

TEST(DataLink, ReadOnlyLinkDoesNotEditAndUpdateDataReachesTheLink) {
  auto DS = MakePeople();
  TDataSource Src(nullptr);
  Src.SetDataSet(DS.get());
  TRecordingLink Link;
  Link.SetDataSource(&Src);
  Link.SetReadOnly(true);
  EXPECT_FALSE(Link.Edit());
  EXPECT_EQ(DS->State(), dsBrowse);
  Link.SetReadOnly(false);
  EXPECT_TRUE(Link.Edit());
  Link.Log.clear();
  DS->Post();
  // Post asks each link for its data before anything else, so "update" comes first.
  EXPECT_EQ(Link.Log.front(), "update");
}

TEST(FieldDataLink, FollowsOneFieldAndHandsBackTheControlsValue) {
  auto DS = MakePeople();
  TDataSource Src(nullptr);
  Src.SetDataSet(DS.get());
  TFieldDataLink Link;
  String Shown;       // the control's text
  int Changes = 0, Editings = 0;
  Link.OnDataChange = [&](TObject*) {
    ++Changes;
    Shown = Link.Field() ? Link.Field()->DisplayText() : String();
  };
  Link.OnEditingChange = [&](TObject*) { ++Editings; };
  Link.OnUpdateData = [&](TObject*) { Link.Field()->SetText(Shown); };
  Link.SetDataSource(&Src);
  Link.SetFieldName("Name");
  ASSERT_EQ(Link.Field(), DS->FieldByName("Name"));
  EXPECT_EQ(Shown, "Adam");
  DS->Next();
  EXPECT_EQ(Shown, "barbara");

  // the user types: the control edits, marks the change, the post takes it
  ASSERT_TRUE(Link.Edit());
  EXPECT_TRUE(Link.Editing());
  Shown = "Barbara";
  // Modified marks the control's text as changed; the Post then takes it into the field through
  // OnUpdateData.
  Link.Modified();
  DS->Post();
  EXPECT_EQ(DS->FieldByName("Name")->AsString(), "Barbara");
  // At least two editing changes: entering edit, and returning to browse after the post.
  EXPECT_GE(Editings, 2);

  // a change of another field does not reach this link
  DS->Edit();
  const int Before = Changes;
  DS->FieldByName("City")->SetAsString("Zlín");
  // A field link reacts only to changes of its own field.
  EXPECT_EQ(Changes, Before);
  DS->FieldByName("Name")->SetAsString("B.");
  EXPECT_EQ(Changes, Before + 1);
  EXPECT_EQ(Shown, "B.");
  DS->Cancel();

  // a read-only field cannot be edited through the link
  DS->FieldByName("Name")->SetReadOnly(true);
  EXPECT_FALSE(Link.CanModify());
  EXPECT_FALSE(Link.Edit());
  EXPECT_THROW(Link.SetFieldName("Nope"), EDatabaseError);
}

}  // namespace

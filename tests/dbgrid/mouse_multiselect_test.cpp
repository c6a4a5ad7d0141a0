// Mouse input of the data grid (title-click sorting, link cells, double
// clicks, the wheel) and the multi-select grid's selection, on 30 records with
// link, boolean, memo and picture columns.
#include "../dbudb/UdbFixture.h"
#include "vDBGrid.h"
#include "vDBGridOptions.h"

#include "Dialogs.h"
#include "ShellSvc.h"
#include "vdlg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace {

// The grid with the memo and picture dialogs recorded instead of shown.
class TRecordingGrid : public TvDBGrid_MS {
public:
  using TvDBGrid_MS::TvDBGrid_MS;
  // Each override appends a "kind:field" entry, so a test can compare the whole list against the
  // dialogs a click asked for, in order.
  void ShowMemo(TField* F) override { Dialogs << QStringLiteral("memo:") + F->FieldName(); }
  void ShowGraphic(TField* F) override { Dialogs << QStringLiteral("picture:") + F->FieldName(); }
  QStringList Dialogs;
};

// Creates two tables, Items with 30 rows and Uses pointing at Items, opens a query over Items
// sorted by ID, and shows a multi-select grid over it. The shell-open handler is swapped for one
// that records URLs, and TearDown restores the old one.
class GridMouse : public UdbTest {
protected:
  void SetUp() override {
    UdbTest::SetUp();
    // Pic is never filled, so it stays null in every row; Flag cannot be null and defaults to 0.
    Con->Execute(QStringLiteral(
        "CREATE TABLE Items(ID INTEGER PRIMARY KEY, Name TEXT(20), Web TEXT(80), Mail TEXT(80), Flag YESNO NOT NULL "
        "DEFAULT 0, Note LONGTEXT, Pic LONGTEXT)"));
    // The reference from Uses to Items(ID) lets AFailedDeleteStopsThere make one Items row fail to
    // delete by adding a Uses row for it.
    Con->Execute(QStringLiteral("CREATE TABLE Uses(UseID INTEGER PRIMARY KEY, ItemID LONG REFERENCES Items (ID))"));
    for (int I = 1; I <= 30; ++I)
      Con->Execute(QStringLiteral("INSERT INTO Items(ID, Name, Web, Mail, Flag, Note) VALUES (%1, 'n%2', 'site%1.org', "
                                  "'a%1@b.org', %3, 'note %1')")
                       .arg(I)
                       .arg(I, 2, 10, QLatin1Char('0'))
                       .arg(I % 2));
    Items = NewQuery("qItems", {"SELECT ID, Name, Web, Mail, Flag, Note, Pic FROM Items ORDER BY ID"});
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 760, 420);
    Src = new TDataSource(Form);
    Src->SetDataSet(Items);
    Grid = new TRecordingGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 740, 400);
    Grid->SetUseMultiSelect(true);
    Grid->SetDataSource(Src);
    Items->Open();
    // Every column gets the same 90-pixel width, which the in-cell offsets used by the tests (DX
    // 80, 85, 30) depend on.
    for (int I = 0; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetWidth(90);
    Form->Show();
    // Lets the shown form lay itself out before any test reads cell rects or sends input.
    QApplication::processEvents();
    // The previous handler is kept so TearDown can put it back; the new one returns true after
    // noting the URL, so no test reaches the platform's real opener.
    OldOpen = SetShellOpenHandler([this](const QUrl& U) {
      Opened << U.toString();
      return true;
    });
  }
  void TearDown() override {
    // The steps run in reverse order of SetUp; freeing Form also frees Src and Grid, which were
    // created with Form as their owner.
    SetShellOpenHandler(OldOpen);
    DialogRunner().EndScript();
    Form->Free();
    UdbTest::TearDown();
  }

  // Gives the grid column, indicator included, of the column showing this field, or -1 if no
  // column shows it.
  int ColOf(const char* Field) const {
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QLatin1String(Field)) return Grid->DataToRawColumn(I);
    return -1;
  }
  // A point of the cell, in the widget's coordinates (the frame counts).
  QPoint At(int Col, int Row, int DX = 5, int DY = 5) const {
    // CellRect is in client coordinates and the frame lies outside the client area, so EdgeWidth
    // is added; a cell at (12, 20) with a 2-pixel edge gives the default point (19, 27).
    const TRect R = Grid->CellRect(Col, Row);
    const int E = Grid->EdgeWidth();
    return QPoint(R.Left + DX + E, R.Top + DY + E);
  }
  // The move comes first so that hover state, such as the hot title, matches the point that is
  // then pressed.
  void Click(const QPoint& P, Qt::KeyboardModifiers Mods = {}) {
    QTest::mouseMove(Grid->Widget(), P);
    QTest::mousePress(Grid->Widget(), Qt::LeftButton, Mods, P);
    QTest::mouseRelease(Grid->Widget(), Qt::LeftButton, Mods, P);
  }
  // A release carries NoButton as its button state because the button is already up; a press or
  // double click carries LeftButton.
  void Send(QEvent::Type T, const QPoint& P, Qt::KeyboardModifiers Mods = {}) {
    QMouseEvent E(T, QPointF(P), QPointF(Grid->Widget()->mapToGlobal(P)), Qt::LeftButton,
                  T == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Mods);
    QApplication::sendEvent(Grid->Widget(), &E);
  }
  // Sends press, release, double click and release, the order in which Qt delivers a real double
  // click, straight to the grid widget.
  void DoubleClick(const QPoint& P) {
    QTest::mouseMove(Grid->Widget(), P);
    Send(QEvent::MouseButtonPress, P);
    Send(QEvent::MouseButtonRelease, P);
    Send(QEvent::MouseButtonDblClick, P);
    Send(QEvent::MouseButtonRelease, P);
  }
  // Clicks the indicator cell of the record with this ID (on screen).
  void ClickIndicator(int Id, Qt::KeyboardModifiers Mods = {}) {
    // RowOfId gives the record's row within the data link's buffer, and TitleOffset adds the title
    // rows above it; with one title row, ID 3 in buffer row 2 is grid row 3.
    const int Row = Grid->TitleOffset() + RowOfId(Id);
    Click(At(0, Row), Mods);
  }
  // Each buffer row is made active only to read its ID, and the old active row is put back before
  // the comparison, so the current record does not move; an ID not in the buffer records a test
  // failure and gives 0.
  int RowOfId(int Id) {
    for (int R = 0; R < Grid->DataLink()->RecordCount(); ++R) {
      const int Old = Grid->DataLink()->ActiveRecord();
      Grid->DataLink()->SetActiveRecord(R);
      const int Now = Items->FieldByName(QStringLiteral("ID"))->AsInteger();
      Grid->DataLink()->SetActiveRecord(Old);
      if (Now == Id) return R;
    }
    ADD_FAILURE() << "record " << Id << " is not on screen";
    return 0;
  }
  QList<int> SelectedIds() {
    // The walk keeps the rows on screen where they were.
    QList<int> R;
    const TBookmark B = Items->GetBookmark();
    Grid->SaveRowPos(false);
    // Disabling controls keeps the grid from following each Next; the bookmark and RestoreRowPos
    // then return the dataset and the grid to where they were.
    Items->DisableControls();
    for (Items->First(); !Items->Eof(); Items->Next())
      if (Grid->IsActiveSelected()) R << Items->FieldByName(QStringLiteral("ID"))->AsInteger();
    Items->GotoBookmark(B);
    Items->EnableControls();
    Grid->RestoreRowPos();
    // Sorted because the walk follows the dataset's current order, which is by Name descending in
    // one test.
    std::sort(R.begin(), R.end());
    return R;
  }
  // Queues an answer that notes the message's text.
  void Answer(int Result) {
    // Each call queues one answer, consumed in order by the next dialog; it notes the first
    // label's caption, or an empty string when the dialog is not a TvDlgForm or has no labels.
    DialogRunner().Answer([this, Result](TComponent* D) -> int {
      auto* F = dynamic_cast<TvDlgForm*>(D);
      Asked << (F && !F->DlgLabels.empty() ? F->DlgLabels[0]->Caption() : String());
      return Result;
    });
  }
  // Both ends are included: Range(3, 7) is 3, 4, 5, 6, 7.
  static QList<int> Range(int From, int To) {
    QList<int> R;
    for (int I = From; I <= To; ++I) R << I;
    return R;
  }

  TQueryUDB* Items = nullptr;
  TForm* Form = nullptr;
  TDataSource* Src = nullptr;
  TRecordingGrid* Grid = nullptr;
  QStringList Opened, Asked;
  TShellOpenHandler OldOpen;
};

}  // namespace

// ---- title clicks ------------------------------------------------------------------------

TEST_F(GridMouse, TitleClicksAskForTheSortOfTheirColumns) {
  struct Step {
    const char* Field;
    Qt::KeyboardModifiers Mods;
    // Names are the upper-case field names, joined by commas; Dirs has one letter per field, A
    // ascending or D descending.
    const char *Names, *Dirs;  // asked for; "-" = no request
  };
  struct Case {
    const char* Name;
    bool Ex, TitleBtn, ReleaseElsewhere;
    std::vector<Step> Steps;
  };
  // The steps within a case build on one another, because the sort is only reset at the start of
  // each case.
  const Case Cases[] = {
      {"plain click sorts by the column", true, true, false, {{"Name", {}, "NAME", "A"}}},
      {"the same title again flips it", true, true, false, {{"Name", {}, "NAME", "A"}, {"Name", {}, "NAME", "D"}}},
      {"Shift adds a field", true, true, false,
       {{"Name", Qt::ShiftModifier, "NAME", "A"}, {"Web", Qt::ShiftModifier, "NAME,WEB", "AA"}}},
      {"Shift on a sorted field flips its direction", true, true, false,
       {{"Name", Qt::ShiftModifier, "NAME", "A"},
        {"Web", Qt::ShiftModifier, "NAME,WEB", "AA"},
        {"Name", Qt::ShiftModifier, "NAME,WEB", "DA"}}},
      {"Ctrl+Shift removes a field", true, true, false,
       {{"Name", Qt::ShiftModifier, "NAME", "A"},
        {"Web", Qt::ShiftModifier, "NAME,WEB", "AA"},
        {"Name", Qt::ShiftModifier | Qt::ControlModifier, "WEB", "A"}}},
      {"Ctrl on the sorted field empties the sort", true, true, false,
       {{"Name", {}, "NAME", "A"}, {"Name", Qt::ControlModifier, "", ""}}},
      {"without title buttons nothing is asked", true, false, false, {{"Name", {}, "-", "-"}}},
      {"a release on another title asks nothing", true, true, true, {{"Name", {}, "-", "-"}}},
      {"OnChangeSort: a new column keeps the direction", false, true, false,
       {{"Name", {}, "NAME", "A"}, {"Name", {}, "NAME", "D"}, {"Web", {}, "WEB", "D"}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Clears the sort from the previous case so that its first step sees an unsorted grid.
    Grid->SetSortFieldName(String());
    Grid->SetSortDirections(String());
    Grid->SetSortDesc(false);
    Grid->OptionsEx2()->FixedCell()->SetTitleBtn(C.TitleBtn);
    QString Asked;
    int TitleClicks = 0;
    Grid->OnTitleClick = [&](TColumn*) { ++TitleClicks; };
    // Both sort events are cleared first, so each case has exactly one of them set.
    Grid->OnChangeSortEx = nullptr;
    Grid->OnChangeSort = nullptr;
    if (C.Ex)
      Grid->OnChangeSortEx = [&](TObject*, TDataSet*, const TSortFieldNames& N, const TSortDirections& D, bool& Ok) {
        QStringList L;
        QString Dirs;
        for (size_t I = 0; I < N.size(); ++I) {
          L << N[I];
          // A field with no direction at its index counts as ascending.
          Dirs += I < D.size() && D[I] ? u'D' : u'A';
        }
        Asked = L.join(u',') + u'|' + Dirs;
        Ok = true;
      };
    else
      Grid->OnChangeSort = [&](TObject*, TDataSet*, const String& N, bool Desc, bool& Ok) {
        Asked = N + u'|' + (Desc ? u'D' : u'A');
        Ok = true;
      };
    for (const Step& S : C.Steps) {
      // A step that asks for no sort leaves "-|-" in place, which matches the "-" entries in the
      // table.
      Asked = QStringLiteral("-|-");
      const QPoint P = At(ColOf(S.Field), 0, 30);
      QTest::mouseMove(Grid->Widget(), P);
      QTest::mousePress(Grid->Widget(), Qt::LeftButton, S.Mods, P);
      // In the release-elsewhere case the button goes up over the Mail title, not the pressed one.
      const QPoint Up = C.ReleaseElsewhere ? At(ColOf("Mail"), 0, 30) : P;
      QTest::mouseRelease(Grid->Widget(), Qt::LeftButton, S.Mods, Up);
      EXPECT_EQ(Asked, QString::fromLatin1(S.Names) + u'|' + QString::fromLatin1(S.Dirs)) << S.Field;
    }
    // Title clicks are only counted when press and release fall on the same title.
    if (!C.ReleaseElsewhere) {
      EXPECT_EQ(TitleClicks, int(C.Steps.size()));
    }
  }
}

// ---- links -------------------------------------------------------------------------------

TEST_F(GridMouse, LinkCellsOpenOnlyWebAndMailAddresses) {
  struct Case {
    const char* Field;
    const char* Value;
    const char* Opened;  // empty: nothing reaches the shell
  };
  const Case Cases[] = {
      {"Web", "site.org", "http://site.org"},
      {"Web", "http://site.org/a", "http://site.org/a"},
      {"Web", " HTTPS://site.org/b ", "https://site.org/b"},
      {"Web", "file:///x.desktop#http://", "http://file:///x.desktop#http://"},
      {"Mail", "a@b.org", "mailto:a@b.org"},
      {"Mail", "MailTo:c@d.org", "mailto:c@d.org"},
      {"Web", "", ""},
  };
  // Read-only, so that a second click on a cell shows no editor over it.
  Grid->SetOptions(Grid->Options() - dgEditing);
  // Each line names a field and the prefix that marks its cells as links.
  Grid->FieldsAsLink()->SetText(QStringLiteral("Web=http://\nMail=mailto:"));
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Value);
    Items->First();
    Items->Edit();
    Items->FieldByName(QString::fromLatin1(C.Field))->SetAsString(QString::fromLatin1(C.Value));
    Items->Post();
    Opened.clear();
    // The text of the first data row's link cell (a point on it).
    Click(At(ColOf(C.Field), 1, 4));
    // The expected text goes through QUrl as well, so it is compared in the same normal form that
    // the recording handler stores.
    const QStringList Expected =
        *C.Opened ? QStringList{QUrl(QString::fromLatin1(C.Opened)).toString()} : QStringList();
    EXPECT_EQ(Opened, Expected);
  }
  // A user-defined link fires OnLinkClick with the value instead.
  Grid->FieldsAsLink()->SetText(QStringLiteral("Name=show"));
  Variant Got;
  Grid->OnLinkClick = [&](TObject*, TDataSet*, TColumn*, TField*, const Variant& V) { Got = V; };
  Opened.clear();
  // "show" is neither a web nor a mail prefix, so the click reaches OnLinkClick with the first
  // record's Name, n01, and not the shell.
  Click(At(ColOf("Name"), 1, 4));
  EXPECT_EQ(Got.AsString(), QStringLiteral("n01"));
  EXPECT_TRUE(Opened.isEmpty());
  // Beside the text (far right of a wide cell) is no link.
  Got = Variant();
  // 85 pixels into the 90-pixel cell lies past the short text "n01".
  Click(At(ColOf("Name"), 1, 85));
  EXPECT_TRUE(Got.IsEmpty());
}

// ---- double clicks and the wheel ----------------------------------------------------------

TEST_F(GridMouse, DoubleClicksToggleOpenDialogsOrFireTheEvent) {
  // Marks Pic as a picture column and sets TextAsMemoSize to 5.
  Grid->FieldsAsGraphics()->SetText(QStringLiteral("Pic"));
  Grid->SetTextAsMemoSize(5);
  int DblClicks = 0;
  Grid->OnDblClick = [&](TObject*) { ++DblClicks; };
  Items->First();
  const bool Before = Items->FieldByName(QStringLiteral("Flag"))->AsBoolean();
  // The double click flips the flag and leaves the record in edit; Cancel below restores the
  // stored value.
  DoubleClick(At(ColOf("Flag"), 1));
  EXPECT_EQ(Items->FieldByName(QStringLiteral("Flag"))->AsBoolean(), !Before);
  EXPECT_EQ(DblClicks, 0);
  Items->Cancel();
  DoubleClick(At(ColOf("Note"), 2));
  DoubleClick(At(ColOf("Pic"), 2));
  EXPECT_EQ(Grid->Dialogs, QStringList({QStringLiteral("memo:Note"), QStringLiteral("picture:Pic")}));
  EXPECT_EQ(DblClicks, 0);
  // A text within TextAsMemoSize fires the event; on the title row it never does.
  DoubleClick(At(ColOf("Name"), 2));
  EXPECT_EQ(DblClicks, 1);
  DoubleClick(At(ColOf("Name"), 0, 30));
  EXPECT_EQ(DblClicks, 1);
  // With NotProcMemoDblClick set, a memo cell opens no viewer, and OnDblClick fires instead.
  Grid->OptionsEx2()->Editors()->SetNotProcMemoDblClick(true);
  Grid->Dialogs.clear();
  DoubleClick(At(ColOf("Note"), 2));
  EXPECT_TRUE(Grid->Dialogs.isEmpty());
  EXPECT_EQ(DblClicks, 2);
}

TEST_F(GridMouse, ADoubleClickOnATitleEdgeFitsTheColumnLeftOfIt) {
  const int Col = ColOf("Name");
  Grid->Columns()->Items(Grid->RawToDataColumn(Col))->SetWidth(200);
  const TRect R = Grid->CellRect(Col, 0);
  // R.Width() - 1 is the last pixel of the Name title, on its right edge; the fitted width must
  // come out between 16 and 200.
  DoubleClick(At(Col, 0, R.Width() - 1, 8));
  const int W = Grid->Columns()->Items(Grid->RawToDataColumn(Col))->Width();
  EXPECT_LT(W, 200);
  EXPECT_GT(W, 16);
  // Away from the edges nothing changes.
  Grid->Columns()->Items(Grid->RawToDataColumn(Col))->SetWidth(200);
  DoubleClick(At(Col, 0, 100, 8));
  EXPECT_EQ(Grid->Columns()->Items(Grid->RawToDataColumn(Col))->Width(), 200);
}

TEST_F(GridMouse, TheWheelOverAnInactiveFormDoesNothing) {
  Items->First();
  // An angle delta of (0, -120) is one wheel notch downward, which moves one record when the form
  // is active.
  QWheelEvent Wheel(QPointF(At(ColOf("Name"), 2)), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  Form->Deactivate();
  QApplication::sendEvent(Grid->Widget(), &Wheel);
  EXPECT_EQ(Items->RecNo(), 1);
  Form->Activate();
  QWheelEvent Again(QPointF(At(ColOf("Name"), 2)), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Grid->Widget(), &Again);
  EXPECT_EQ(Items->RecNo(), 2);
}

// ---- the multi-select grid ------------------------------------------------------------------

TEST_F(GridMouse, IndicatorClicksSelectRecordsAndShiftRanges) {
  ClickIndicator(3);
  ClickIndicator(7, Qt::ShiftModifier);
  EXPECT_EQ(SelectedIds(), Range(3, 7));
  // The anchor stays at 3.
  ClickIndicator(1, Qt::ShiftModifier);
  EXPECT_EQ(SelectedIds(), Range(1, 7));
  // A plain click toggles one record.
  ClickIndicator(5);
  EXPECT_EQ(SelectedIds(), QList<int>({1, 2, 3, 4, 6, 7}));
  // The range run leaves the clicked record current.
  ClickIndicator(10, Qt::ShiftModifier);
  EXPECT_EQ(Items->FieldByName(QStringLiteral("ID"))->AsInteger(), 10);
  // The Shift run to 10 also selects 5 again, which the plain click above had cleared, because 5
  // lies inside the run.
  EXPECT_EQ(SelectedIds(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(GridMouse, SingleSelectAndRowClicks) {
  Grid->SetSingleSelect(true);
  ClickIndicator(3);
  // With SingleSelect, Shift selects only the clicked record and not the range: the result is 3
  // and 7.
  ClickIndicator(7, Qt::ShiftModifier);
  EXPECT_EQ(SelectedIds(), QList<int>({3, 7}));
  // A plain click on a data row clears the selection.
  Click(At(ColOf("Name"), 1));
  EXPECT_TRUE(SelectedIds().isEmpty());
  // ... unless it is told to toggle the row; Ctrl toggles it anyway.
  Grid->SetSelectByClickOnRow(true);
  // The grid still shows the table from ID 1, so data rows 2 and 4 hold IDs 2 and 4; a second
  // click on row 2 clears it again.
  Click(At(ColOf("Name"), 2));
  Click(At(ColOf("Name"), 4));
  EXPECT_EQ(SelectedIds(), QList<int>({2, 4}));
  Click(At(ColOf("Name"), 2));
  EXPECT_EQ(SelectedIds(), QList<int>({4}));
  Grid->SetSelectByClickOnRow(false);
  Click(At(ColOf("Name"), 5), Qt::ControlModifier);
  EXPECT_EQ(SelectedIds(), QList<int>({4, 5}));
}

TEST_F(GridMouse, TheSelectionIsTheGridsSelectedRowsAndSurvivesSorting) {
  ClickIndicator(2);
  ClickIndicator(5);
  ClickIndicator(9);
  // The multi-select bookmark list is the very object that SelectedRows returns.
  EXPECT_EQ(static_cast<TBookmarkList*>(Grid->vBookmarks()), Grid->SelectedRows());
  EXPECT_EQ(Grid->SelectedRows()->Count(), 3);
  // The bookmarks keep naming the same three records after the sort, so the selected IDs are
  // unchanged.
  Items->SetSort(QStringLiteral("Name DESC"));
  EXPECT_EQ(SelectedIds(), QList<int>({2, 5, 9}));
  // Every selected bookmark is found in the list after the sort.
  for (int I = 0; I < Grid->SelectedRows()->Count(); ++I) {
    int Index = -1;
    // Find reports each bookmark at its own position, so the list is in its lookup order after the
    // sort.
    EXPECT_TRUE(Grid->vBookmarks()->Find(Grid->vBookmarks()->GetItem(I), Index));
    EXPECT_EQ(Index, I);
  }
  // With three bookmarks, deleting at 3 or inserting at 4 lies outside the list and raises
  // EListError.
  EXPECT_THROW(Grid->vBookmarks()->DeleteItem(3), EListError);
  EXPECT_THROW(Grid->vBookmarks()->InsertItem(4, TBookmark()), EListError);
}

TEST_F(GridMouse, RunsAskAtEveryThousandRecordsAndComeBackToTheirRecord) {
  // The recursive query adds IDs 31 to 2500, so Items holds 2500 rows; the query is reopened to
  // see them.
  Con->Execute(QStringLiteral("WITH RECURSIVE C(N) AS (SELECT 31 UNION ALL SELECT N + 1 FROM C WHERE N < 2500) "
                              "INSERT INTO Items(ID, Name) SELECT N, 'x' FROM C"));
  Items->Close();
  Items->Open();
  Items->SetRecNo(12);
  DialogRunner().BeginScript();
  // Two Yes answers cover the questions asked at 1000 and at 2000 selected records; PendingAnswers
  // of 0 shows that both were used.
  Answer(mrYes);
  Answer(mrYes);
  Grid->SelectAll();
  EXPECT_EQ(DialogRunner().PendingAnswers(), 0);
  EXPECT_EQ(Asked, QStringList({QStringLiteral("There was already selected 1000 records, continue?"),
                                QStringLiteral("There was already selected 2000 records, continue?")}));
  EXPECT_EQ(Grid->GetSelectedRecCount(), 2500);
  // After the run the current record is back at 12 and controls are enabled again.
  EXPECT_EQ(Items->RecNo(), 12);
  EXPECT_FALSE(Items->ControlsDisabled());
  // Stopped at the first question: the first 1000 records become unselected, the rest stay.
  Answer(mrNo);
  // All 2500 are selected, and No stops the reverse at its first question, so only the 1000
  // records already done become unselected, leaving 1500.
  Grid->ReverseSelection();
  EXPECT_EQ(Grid->GetSelectedRecCount(), 1500);
  EXPECT_EQ(Items->RecNo(), 12);
  EXPECT_FALSE(Items->ControlsDisabled());
  DialogRunner().EndScript();
  // Without confirmation the reverse is complete.
  Grid->SetSelectingConfirmRecCount(0);
  Grid->ReverseSelection();
  // With no questions the reverse runs through all records: the 1000 unselected become selected
  // and the 1500 selected become unselected.
  EXPECT_EQ(Grid->GetSelectedRecCount(), 1000);
  Grid->DeSelectAll();
  EXPECT_EQ(Grid->GetSelectedRecCount(), 0);
}

TEST_F(GridMouse, DeletingAsksAndDeletesTheSelection) {
  struct Case {
    const char* Name;
    std::vector<int> Select;
    bool OnlySelected;
    int Answer;  // 0: no question expected
    const char* Asked;
    bool Result;
    int CountAfter;
  };
  // The cases share one table, so counts carry over: 30 to 29 to 27; No keeps 27; one current
  // record takes it to 26; then nothing is deleted.
  const Case Cases[] = {
      {"one selected", {4}, false, mrYes, "Delete selected record?", true, 29},
      {"two selected", {5, 6}, false, mrYes, "Delete all selected records?", true, 27},
      {"answered No", {7, 8}, false, mrNo, "Delete all selected records?", false, 27},
      {"none selected deletes the current", {}, false, mrYes, "Delete selected record?", true, 26},
      {"none selected, only selected", {}, true, mrOk, "No record selected.", false, 26},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Clears any selection left by the previous case, such as 7 and 8 after the No answer.
    Grid->DeSelectAll();
    Grid->SetDeleteOnlySelected(C.OnlySelected);
    for (int Id : C.Select) {
      Items->Locate(QStringLiteral("ID"), Id, {});
      Grid->SelectActive();
    }
    DialogRunner().BeginScript();
    Asked.clear();
    // Each case expects exactly one question, answered with the listed result.
    Answer(C.Answer);
    EXPECT_EQ(Grid->DeleteSelected(), C.Result);
    EXPECT_EQ(Asked, QStringList({QString::fromLatin1(C.Asked)}));
    DialogRunner().EndScript();
    EXPECT_EQ(Items->RecordCount(), C.CountAfter);
  }
}

TEST_F(GridMouse, AFailedDeleteStopsThereWithTheRestStillSelected) {
  // The Uses row makes ID 12 undeletable; turning off dgConfirmDelete means no question comes
  // before the run.
  Con->Execute(QStringLiteral("INSERT INTO Uses(UseID, ItemID) VALUES (1, 12)"));
  Grid->SetOptions(Grid->Options() - dgConfirmDelete);
  for (int Id : {11, 12, 13, 14}) {
    Items->Locate(QStringLiteral("ID"), Id, {});
    Grid->SelectActive();
  }
  QStringList Errors;
  // The hook collects exception messages instead of showing them; exactly one comes from the run.
  ShowExceptionHook = [&](const String&, const String& M) { Errors << M; };
  EXPECT_FALSE(Grid->DeleteSelected());
  ShowExceptionHook = nullptr;
  EXPECT_EQ(Errors.size(), 1);
  EXPECT_FALSE(Items->ControlsDisabled());
  // The run went from 14 downward: 14 and 13 are gone, 12 fails and stops it, and 11 is never
  // reached, so 11 and 12 stay selected and 28 rows remain.
  EXPECT_EQ(SelectedIds(), QList<int>({11, 12}));
  EXPECT_FALSE(Items->Locate(QStringLiteral("ID"), 13, {}));
  EXPECT_FALSE(Items->Locate(QStringLiteral("ID"), 14, {}));
  EXPECT_EQ(Items->RecordCount(), 28);
}

TEST_F(GridMouse, AFilterDropsHiddenRecordsFromTheSelection) {
  for (int Id : {2, 3, 4}) {
    Items->Locate(QStringLiteral("ID"), Id, {});
    Grid->SelectActive();
  }
  int Changed = 0;
  Grid->OnSelectionChanged = [&](TObject*) { ++Changed; };
  Items->SetFilter(QStringLiteral("ID <> 3"));
  Items->SetFiltered(true);
  // The notification drops the now-hidden ID 3 from the selection, leaving 2, and fires
  // OnSelectionChanged once.
  Grid->FilterChangedNotification();
  EXPECT_EQ(Grid->GetSelectedRecCount(), 2);
  EXPECT_EQ(Changed, 1);
  struct Scope {
    TRecordScope S;
    int Count;
  };
  // rsAllRec counts the 29 rows the filter shows; rsActiveRecOnly always counts 1; the three
  // selected scopes count the 2 selected rows.
  for (const Scope& S : {Scope{rsSelectedRecOnly, 2}, Scope{rsSelectedOrActiveRec, 2}, Scope{rsSelectedOrAllRec, 2},
                         Scope{rsActiveRecOnly, 1}, Scope{rsAllRec, 29}}) {
    EXPECT_EQ(Grid->GetScopeRecCount(S.S), S.Count) << S.S;
    int Calls = 0;
    // The callback runs once per record in the scope, matching each count above.
    Grid->ProcScopeRecords(S.S, [&](TObject*) { ++Calls; });
    EXPECT_EQ(Calls, S.Count) << S.S;
  }
  // With nothing selected, rsSelectedOrAllRec falls back to all 29 shown rows, and
  // rsSelectedOrActiveRec to the current record alone.
  Grid->DeSelectAll();
  EXPECT_EQ(Grid->GetScopeRecCount(rsSelectedOrAllRec), 29);
  EXPECT_EQ(Grid->GetScopeRecCount(rsSelectedOrActiveRec), 1);
}

TEST_F(GridMouse, TheIndicatorPopupShowsTheCountAndRunsItsItems) {
  // The right click goes to the indicator cell of row 3, and the popup is closed at once so that
  // the test can go on.
  auto RightClick = [&] {
    const QPoint P = At(0, 3);
    QContextMenuEvent Ev(QContextMenuEvent::Mouse, P, Grid->Widget()->mapToGlobal(P));
    QApplication::sendEvent(Grid->Widget(), &Ev);
    Grid->FixColPopup()->CloseMenu();
  };
  // Tag 4 confirms that the fifth item is the delete item.
  TMenuItem* Delete = Grid->FixColPopup()->Items()->Items(4);
  ASSERT_EQ(Delete->Tag(), 4);
  RightClick();
  EXPECT_FALSE(Delete->Enabled());
  for (int Id : {1, 2, 3}) {
    Items->Locate(QStringLiteral("ID"), Id, {});
    Grid->SelectActive();
  }
  RightClick();
  EXPECT_TRUE(Delete->Enabled());
  EXPECT_EQ(Delete->Caption(), QStringLiteral("Delete selected records (3)"));
  Grid->OnCanDeleteSelected = [](TObject*, bool& Can) { Can = false; };
  RightClick();
  EXPECT_FALSE(Delete->Enabled());
  // The items: reverse, then none.
  Grid->SetSelectingConfirmRecCount(0);
  // Items 2, 1 and 0 reverse, clear and select all, as the counts show: 3 selected reverse to 27,
  // then 0, then all 30.
  Grid->FixColPopup()->Items()->Items(2)->Click();
  EXPECT_EQ(Grid->GetSelectedRecCount(), 27);
  Grid->FixColPopup()->Items()->Items(1)->Click();
  EXPECT_EQ(Grid->GetSelectedRecCount(), 0);
  Grid->FixColPopup()->Items()->Items(0)->Click();
  EXPECT_EQ(Grid->GetSelectedRecCount(), 30);
}

TEST_F(GridMouse, CellColoursWithAndWithoutTheSelection) {
  Items->Locate(QStringLiteral("ID"), 2, {});
  Grid->SelectActive();
  Grid->SetSelectedRowsBkColor(clRed);
  Grid->SetSelectedRowsFontColor(clYellow);
  // The handler runs after the selection colours are applied, so its lime beats the red for Web
  // cells.
  Grid->OnGetCellParams = [](TObject*, TField* F, TFont*, TColor& Bk, bool, bool) {
    if (F && F->FieldName() == QLatin1String("Web")) Bk = clLime;
  };
  TFont Font;
  Font.SetColor(clBlack);
  vdbgrid::TDataImageDef Def;
  TColor Bk = clWindow;
  Grid->GetCellParams(Items->FieldByName(QStringLiteral("Name")), &Font, Bk, Def, false, false);
  EXPECT_EQ(Bk, clRed);
  EXPECT_EQ(Font.Color(), clYellow);
  // A handler still has the last word over the selection colours.
  Bk = clWindow;
  Grid->GetCellParams(Items->FieldByName(QStringLiteral("Web")), &Font, Bk, Def, false, false);
  EXPECT_EQ(Bk, clLime);
  Font.SetColor(clBlack);
  Bk = clWindow;
  // For this one call the selection is ignored, so the colours passed in stay as they are.
  Grid->GetCellParamsAsNotSelected(Items->FieldByName(QStringLiteral("Name")), &Font, Bk, Def, false, false);
  EXPECT_EQ(Bk, clWindow);
  EXPECT_EQ(Font.Color(), clBlack);
  // ... and the next call sees the selection again.
  Grid->GetCellParams(Items->FieldByName(QStringLiteral("Name")), &Font, Bk, Def, false, false);
  EXPECT_EQ(Bk, clRed);
}

// ---- what is painted ------------------------------------------------------------------------

TEST_F(GridMouse, SelectedRowsAndAHotTitleButtonArePainted) {
  // The selection's own colours (highlighting selected rows would cover them).
  Grid->OptionsEx2()->Appearance()->SetHighlightMultiselect(false);
  Grid->SetSelectedRowsBkColor(TColor(0x0000C0));  // dark red (BGR)
  Items->Locate(QStringLiteral("ID"), 3, {});
  Grid->SelectActive();
  // From the first record, rows 1 to 3 on screen hold IDs 1 to 3.
  Items->First();
  QTest::mouseMove(Grid->Widget(), At(ColOf("Name"), 0, 30));
  const QImage Img = Grid->Widget()->grab().toImage();
  // Reads a pixel DX pixels in and 3 pixels below the top of a cell.
  auto Probe = [&](int Col, int Row, int DX) { return Img.pixelColor(At(Col, Row, DX, 3)); };
  // Record 3 (row 3) in the selection colour, record 2 not.
  EXPECT_EQ(Probe(ColOf("Web"), 3, 80), QColor(0xC0, 0, 0));
  EXPECT_NE(Probe(ColOf("Web"), 2, 80), QColor(0xC0, 0, 0));
  // The title under the mouse is hot; another title is not painted the same.
  EXPECT_EQ(Grid->HotTrackCell().Coord, (TGridCoord{ColOf("Name"), 0}));
  EXPECT_NE(Probe(ColOf("Name"), 0, 80), Probe(ColOf("Mail"), 0, 80));
}

// ---- fixed cells, footer, keys -------------------------------------------------------------

TEST_F(GridMouse, CornerFooterAndOneClickBooleans) {
  // The corner selects all records (no question below 1000), or fires its event instead.
  Click(At(0, 0));
  EXPECT_EQ(Grid->GetSelectedRecCount(), 30);
  int Corner = 0;
  Grid->OnTitleExClick = [&](TObject*) { ++Corner; };
  Grid->DeSelectAll();
  Click(At(0, 0));
  // The corner's event fires once, and the count is 30 again after the DeSelectAll above.
  EXPECT_EQ(Corner, 1);
  EXPECT_EQ(Grid->GetSelectedRecCount(), 30);
  // A press on the corner released elsewhere does nothing.
  QTest::mousePress(Grid->Widget(), Qt::LeftButton, {}, At(0, 0));
  QTest::mouseRelease(Grid->Widget(), Qt::LeftButton, {}, At(ColOf("Name"), 0, 20));
  EXPECT_EQ(Corner, 1);

  // The footer row below the rows reports its cell and column.
  Grid->FooterRow()->SetFooterVisible(true);
  QApplication::processEvents();
  TRect Footer;
  // The footer rect supplies the row's vertical position; the Name cell supplies the horizontal
  // one.
  Grid->FooterRow()->FooterRect(Footer);
  int FooterCol = -1;
  TColumn* FooterColumn = nullptr;
  Grid->OnFooterCellClick = [&](TObject*, int ACol, TColumn* C) {
    FooterCol = ACol;
    FooterColumn = C;
  };
  const TRect NameCell = Grid->CellRect(ColOf("Name"), 1);
  const int E = Grid->EdgeWidth();
  Click(QPoint(NameCell.Left + 5 + E, Footer.Top + 3 + E));
  EXPECT_EQ(FooterCol, ColOf("Name"));
  ASSERT_NE(FooterColumn, nullptr);
  EXPECT_EQ(FooterColumn->FieldName(), QStringLiteral("Name"));

  // One click toggles a boolean cell when asked to.
  Grid->OptionsEx2()->Editors()->SetBoolOneClickChange(true);
  Items->First();
  const bool Before = Items->FieldByName(QStringLiteral("Flag"))->AsBoolean();
  Click(At(ColOf("Flag"), 1));
  EXPECT_EQ(Items->FieldByName(QStringLiteral("Flag"))->AsBoolean(), !Before);
}

TEST_F(GridMouse, ShiftArrowsGrowTheSelectionAndCtrlDeleteAsks) {
  Items->First();
  Grid->SetFocus();
  // Record 2 becomes the anchor; each Shift+Down adds the next record, giving 2, 3 and 4.
  ClickIndicator(2);
  QTest::keyClick(Grid->Widget(), Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(Grid->Widget(), Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(SelectedIds(), QList<int>({2, 3, 4}));
  bool Asked = false;
  Grid->OnCanDeleteSelected = [&](TObject*, bool& Can) {
    Asked = true;
    Can = false;
  };
  QTest::keyClick(Grid->Widget(), Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_TRUE(Asked);
  EXPECT_EQ(Items->RecordCount(), 30);
  Grid->OnCanDeleteSelected = nullptr;
  Grid->SetOptions(Grid->Options() - dgConfirmDelete);
  // With no handler and no confirmation, Ctrl+Delete deletes the three selected records, leaving
  // 27 and an empty selection.
  QTest::keyClick(Grid->Widget(), Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Items->RecordCount(), 27);
  EXPECT_EQ(Grid->GetSelectedRecCount(), 0);
}

TEST_F(GridMouse, SizingAFirstColumnWiderThanTheGridFollowsTheMouse) {
  // Only the first column is shown, wider than the client area.
  for (int I = 1; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetVisible(false);
  Grid->SetWidth(500);
  QApplication::processEvents();
  // Ind is the width of the indicator column to the left of the first data column.
  const int Ind = Grid->ColWidths(0);
  // Its edge one pixel past the client area, still within reach of the mouse.
  Grid->Columns()->Items(0)->SetWidth(Grid->ClientWidth() - Ind + 1);
  QApplication::processEvents();
  ASSERT_GT(Grid->Columns()->Items(0)->Width() + Ind, Grid->ClientWidth());
  const int E = Grid->EdgeWidth();
  const QPoint From(Grid->ClientWidth() - 1 + E, 5 + E), To(300 + E, 5 + E);
  QTest::mousePress(Grid->Widget(), Qt::LeftButton, {}, From);
  QTest::mouseMove(Grid->Widget(), To);
  QTest::mouseRelease(Grid->Widget(), Qt::LeftButton, {}, To);
  // Dragging to x = 300 makes the column end there; with a 12-pixel indicator the width would be
  // 288.
  EXPECT_EQ(Grid->Columns()->Items(0)->Width(), 300 - Ind);
}

TEST_F(GridMouse, ADoubleClickRunsTheColumnsEllipsisOrDropsItsList) {
  TColumn* Name = Grid->Columns()->Items(Grid->RawToDataColumn(ColOf("Name")));
  TColumn* Mail = Grid->Columns()->Items(Grid->RawToDataColumn(ColOf("Mail")));
  Name->SetButtonStyle(cbsEllipsis);
  Mail->PickList()->SetText(QStringLiteral("x@y.org\nz@y.org"));
  int Ellipsis = 0;
  Grid->OnEditButtonClick = [&](TObject*) { ++Ellipsis; };
  DoubleClick(At(ColOf("Name"), 2));
  EXPECT_EQ(Ellipsis, 1);
  DoubleClick(At(ColOf("Mail"), 3));
  auto* Ed = dynamic_cast<TInplaceEditList*>(Grid->InplaceEditor());
  ASSERT_NE(Ed, nullptr);
  EXPECT_TRUE(Ed->ListVisible());
  EXPECT_EQ(Items->State(), dsEdit);
  // The wheel steps through the dropped-down list instead of the records.
  const int RecNo = Items->RecNo();
  // One notch down while the pick list is open selects its first entry, index 0, and leaves the
  // current record unchanged.
  QWheelEvent Wheel(QPointF(At(ColOf("Name"), 5)), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Grid->Widget(), &Wheel);
  EXPECT_EQ(Items->RecNo(), RecNo);
  EXPECT_EQ(Ed->ActiveList()->ItemIndex(), 0);
  // A read-only column runs neither.
  Ed->CloseUp(false);
  Items->Cancel();
  // With Name read-only, a double click no longer runs its ellipsis, so the count stays at 1.
  Name->SetReadOnly(true);
  DoubleClick(At(ColOf("Name"), 4));
  EXPECT_EQ(Ellipsis, 1);
}

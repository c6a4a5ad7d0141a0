// Move buttons, bound labels, the unit routines, the data-aware check box and
// the lookup list, over a real SQLite table through the ADO-like layer.
#include "vDBComponents.h"

#include "../dbudb/UdbFixture.h"
#include "Dialogs.h"
#include "VelmCompGlobalCfg.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QTest>

#include <map>
#include <set>

namespace {

// No designer runs here: a test marks a component as being designed.
struct Designer : TComponent {
  // Taking &Designer::SetComponentStateFlag is allowed inside the derived struct, and the
  // resulting pointer to a TComponent member can then be applied to any component, setting the
  // protected csDesigning flag from outside.
  static void Mark(TComponent* C) { (C->*(&Designer::SetComponentStateFlag))(csDesigning, true); }
};
void MarkDesigning(TComponent* C) { Designer::Mark(C); }

// Q comes from UdbTest; the form owns the data source and every control the tests create, so
// freeing it in TearDown releases them before the database side is torn down.
class DBCompTest : public UdbTest {
protected:
  void SetUp() override {
    UdbTest::SetUp();
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 600, 400);
    Src = new TDataSource(Form);
    Src->SetDataSet(Q);
  }
  void TearDown() override {
    Form->Free();
    UdbTest::TearDown();
  }
  TvDBMoveButton* Button(TvDBButtonType Kind, TDataSource* Source) {
    auto* B = new TvDBMoveButton(Form);
    B->SetParent(Form);
    B->SetButtonType(Kind);
    B->SetDataSource(Source);
    return B;
  }
  // Reopens the query on Texts with a new WHERE clause, always ordered by TextID: "1=0" gives an
  // empty set and "1=1" gives every row.
  void Reopen(const String& Where) {
    Q->Close();
    Q->SQL()->SetText(QStringLiteral("SELECT * FROM Texts\nWHERE %1\nORDER BY TextID").arg(Where));
    Q->Open();
  }
  TForm* Form = nullptr;
  TDataSource* Src = nullptr;
};

}  // namespace

// One row per state; one character per kind in the order of TvDBButtonType.
TEST_F(DBCompTest, MoveButtonsEnableByKindAndState) {
  // Each Expected string holds one character per kind from btFirst through btEnaIfBrowseNotEmpty,
  // '1' meaning enabled.
  struct Case {
    const char* State;
    std::function<void()> Prepare;
    bool WithSource;
    const char* Expected;
  } Cases[] = {
    {"no source", [] {}, false, "000000000000000000"},
    {"inactive", [] {}, true, "000000000000000000"},
    {"empty", [&] { Reopen(QStringLiteral("1=0")); }, true, "000011000000010110"},
    {"first record", [&] { Reopen(QStringLiteral("1=1")); }, true, "001111111000011111"},
    {"last record", [&] { Reopen(QStringLiteral("1=1")); Q->Last(); }, true, "110011111000011111"},
    {"edit", [&] { Reopen(QStringLiteral("1=1")); Q->Edit(); }, true, "000000000111001100"},
    {"insert", [&] { Reopen(QStringLiteral("1=1")); Q->Insert(); }, true, "000000000111101100"},
    {"not modifiable", [&] { Q->SetLockType(ltReadOnly); Reopen(QStringLiteral("1=1")); }, true, "001100000000011001"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.State);
    std::vector<TvDBMoveButton*> Buttons;
    for (int K = btFirst; K <= btEnaIfBrowseNotEmpty; ++K)
      Buttons.push_back(Button(TvDBButtonType(K), C.WithSource ? Src : nullptr));
    // Prepare runs after the buttons are attached, so they must follow dataset changes, not only
    // the state they saw when attached.
    C.Prepare();
    String Got;
    for (TvDBMoveButton* B : Buttons) Got += B->Enabled() ? u'1' : u'0';
    EXPECT_EQ(Got, QString::fromLatin1(C.Expected));
    for (TvDBMoveButton* B : Buttons) B->Free();
    // Cancels any open edit or insert, closes the query and restores optimistic locking, so every
    // case starts from the same closed query.
    if (Q->Active() && Q->State() != dsBrowse) Q->Cancel();
    Q->Close();
    Q->SetLockType(ltOptimistic);
  }
}

// On an empty set, inserting enables Post and btEnaIfNew but never Edit.
TEST_F(DBCompTest, MoveButtonsOnAnEmptyTableDuringAnInsert) {
  Reopen(QStringLiteral("1=0"));
  TvDBMoveButton* Edit = Button(btEdit, Src);
  TvDBMoveButton* Post = Button(btPost, Src);
  TvDBMoveButton* New = Button(btEnaIfNew, Src);
  EXPECT_FALSE(Edit->Enabled());
  EXPECT_FALSE(Post->Enabled());
  Q->Insert();
  EXPECT_FALSE(Edit->Enabled());
  EXPECT_TRUE(Post->Enabled());
  EXPECT_TRUE(New->Enabled());
  Q->Cancel();
  Reopen(QStringLiteral("1=1"));
  Q->Edit();
  EXPECT_FALSE(New->Enabled()) << "an edit is no new record";
  EXPECT_TRUE(Post->Enabled());
}

TEST_F(DBCompTest, MoveButtonActionsRunBeforeOnClick) {
  Reopen(QStringLiteral("1=1"));
  TvDBMoveButton* Next = Button(btNext, Src);
  int SeenId = 0;
  Next->OnClick = [&](TObject*) { SeenId = CurrentId(Q); };
  Next->Click();
  // The handler already sees record 2, so the move happens before OnClick.
  EXPECT_EQ(SeenId, 2);
  EXPECT_EQ(CurrentId(Q), 2);

  // Skipping the action: a delete button only fires its handler.
  TvDBMoveButton* Del = Button(btDelete, Src);
  Del->SetSkipDBAction(true);
  bool Clicked = false;
  Del->OnClick = [&](TObject*) { Clicked = true; };
  Del->Click();
  EXPECT_TRUE(Clicked);
  // With the action skipped, all four rows remain.
  EXPECT_EQ(Q->RecordCount(), 4);

  // Post and cancel act on the record; a kind without an action only clicks.
  TvDBMoveButton* Post = Button(btPost, Src);
  Q->Edit();
  Q->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("BETA"));
  Post->Click();
  EXPECT_EQ(Q->State(), dsBrowse);
  Reopen(QStringLiteral("TextID=2"));
  EXPECT_EQ(Q->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("BETA"));
  TvDBMoveButton* Dup = Button(btDuplic, Src);
  Dup->Click();
  EXPECT_EQ(Q->State(), dsBrowse);

  // A delete its handler abandons ends the click quietly, without OnClick.
  Q->BeforeDelete = [](TDataSet*) { Abort(); };
  Clicked = false;
  Del->SetSkipDBAction(false);
  EXPECT_NO_THROW(Del->Click());
  EXPECT_FALSE(Clicked);
  EXPECT_EQ(Q->RecordCount(), 1);
  Q->BeforeDelete = nullptr;
  Del->Click();
  EXPECT_TRUE(Clicked);
  EXPECT_EQ(Q->RecordCount(), 0);
}

TEST_F(DBCompTest, EnabledAllSwitchesAButtonOff) {
  Reopen(QStringLiteral("1=1"));
  TvDBMoveButton* B = Button(btEnaIfBrowse, Src);
  EXPECT_TRUE(B->Enabled());
  // SetEnabledAll(false) overrides every state the dataset goes through afterwards.
  B->SetEnabledAll(false);
  EXPECT_FALSE(B->Enabled());
  Q->Next();
  Q->Edit();
  Q->Cancel();
  EXPECT_FALSE(B->Enabled()) << "stays off whatever the dataset does";
  B->SetEnabledAll(true);
  EXPECT_TRUE(B->Enabled());
  // The data source going away disables the button.
  Src->Free();
  Src = nullptr;
  EXPECT_EQ(B->DataSource(), nullptr);
  B->SetEnabledAll(false);
  B->SetEnabledAll(true);
  EXPECT_FALSE(B->Enabled());
}

TEST_F(DBCompTest, DataLinkEventsAndEditing) {
  QStringList Log;
  // The three handlers log under the names checked below; only presence is tested, not order or
  // count.
  TvDataLink Link([&](TObject*) { Log << QStringLiteral("active"); }, [&](TObject*) { Log << QStringLiteral("editing"); },
                  [&](TObject*) { Log << QStringLiteral("dataset"); });
  EXPECT_TRUE(Link.VisualControl());
  // Without a data source, the link reports itself as editing.
  EXPECT_TRUE(Link.Editing()) << "no data source counts as editing";
  Link.SetDataSource(Src);
  EXPECT_FALSE(Link.Editing());
  Reopen(QStringLiteral("1=1"));
  Q->Edit();
  EXPECT_TRUE(Link.Editing());
  Q->Cancel();
  EXPECT_TRUE(Log.contains(QStringLiteral("active")));
  EXPECT_TRUE(Log.contains(QStringLiteral("editing")));
  EXPECT_TRUE(Log.contains(QStringLiteral("dataset")));
  // Detaches the link on the stack from Src while both still exist.
  Link.SetDataSource(nullptr);
}

// ---------------------------------------------------------------- bound labels

TEST_F(DBCompTest, BoundLabelPlacement) {
  auto* Owner = new TEdit(Form);
  Owner->SetParent(Form);
  Owner->SetBounds(200, 100, 150, 21);
  auto* L = new TDBBoundLabel(Owner);
  L->SetParent(Form);
  L->SetAutoSize(false);
  L->SetBounds(0, 0, 40, 13);
  // Without margins, the top positions sit 1 pixel above the owner (100 - 13 - 1 = 86) and the
  // left ones 3 pixels left of it (200 - 40 - 3 = 157); the centre offsets are (150 - 40) / 2 = 55
  // and (21 - 13) / 2 = 4.
  struct Case {
    TLabelPos Pos;
    bool Margins;
    int Left, Top;
  } Cases[] = {
      {lpTopLeft, false, 200, 86},     {lpTopCenter, false, 255, 86},  {lpTopRight, false, 310, 86},
      {lpLeftTop, false, 157, 100},    {lpLeftCenter, false, 157, 104}, {lpLeftBottom, false, 157, 108},
      {lpTopLeft, true, 205, 80},      {lpTopCenter, true, 254, 80},   {lpTopRight, true, 303, 80},
      {lpLeftTop, true, 152, 106},     {lpLeftCenter, true, 152, 104}, {lpLeftBottom, true, 152, 100},
  };
  for (const Case& C : Cases) {
    // Position times 10 plus the margin flag identifies the failing case.
    SCOPED_TRACE(int(C.Pos) * 10 + C.Margins);
    L->SetAlignWithMargins(C.Margins);
    L->Margins()->SetLeft(5);
    L->Margins()->SetTop(6);
    L->Margins()->SetRight(7);
    L->Margins()->SetBottom(8);
    // Margins are set before SetPosition on every pass, so the placement is recomputed with them.
    L->SetPosition(C.Pos);
    EXPECT_EQ(L->Left(), C.Left);
    EXPECT_EQ(L->Top(), C.Top);
    EXPECT_EQ(L->Width(), 40);
    EXPECT_EQ(L->Height(), 13);
  }
}

TEST_F(DBCompTest, BoundLabelCaptionPrecedence) {
  Reopen(QStringLiteral("1=1"));
  auto* Owner = new TEdit(Form);
  Owner->SetParent(Form);
  Owner->SetBounds(100, 100, 150, 21);
  auto* L = new TDBBoundLabel(Owner);
  L->SetParent(Form);
  // A label created on an owner gets the fixed name SubDBLabel and focuses that owner.
  EXPECT_EQ(L->Name(), QStringLiteral("SubDBLabel"));
  EXPECT_EQ(L->FocusControl(), Owner);
  EXPECT_EQ(L->Caption(), String());
  Q->FieldByName(QStringLiteral("Name"))->SetDisplayLabel(QStringLiteral("Text name"));
  Q->FieldByName(QStringLiteral("Amount"))->SetDisplayLabel(QStringLiteral("How much"));
  L->SetField(Src, QStringLiteral("Name"));
  // By default, the field's display label gets a ":" suffix.
  EXPECT_EQ(L->Caption(), QStringLiteral("Text name:"));
  L->SetFieldCaptionSuffix(QStringLiteral(" ="));
  EXPECT_EQ(L->Caption(), QStringLiteral("Text name ="));
  // A label field takes precedence over the field, and the suffix still applies.
  L->SetLabelField(Src, QStringLiteral("Amount"));
  EXPECT_EQ(L->Caption(), QStringLiteral("How much ="));
  // An own caption beats both fields; clearing it falls back to the fields, and missing fields
  // give an empty caption.
  L->SetOwnCaption(QStringLiteral("Fixed"));
  EXPECT_EQ(L->Caption(), QStringLiteral("Fixed"));
  L->SetOwnCaption(String());
  L->SetLabelField(Src, QStringLiteral("NoSuchField"));
  L->SetField(Src, QStringLiteral("NoSuchField"));
  EXPECT_EQ(L->Caption(), String());
  // Being designed, a label without a field says so.
  MarkDesigning(L);
  // While designing, a label without a usable field shows "FieldLabel".
  L->RefreshCaption(true);
  EXPECT_EQ(L->Caption(), QStringLiteral("FieldLabel"));
}

TEST_F(DBCompTest, RequiredMarkAtTheRightEdge) {
  Reopen(QStringLiteral("1=1"));
  auto* Owner = new TEdit(Form);
  Owner->SetParent(Form);
  Owner->SetBounds(100, 100, 150, 21);
  auto* L = new TDBBoundLabel(Owner);
  L->SetParent(Form);
  // An opaque white background gives the grab below a known backdrop for the colour test.
  L->SetTransparent(false);
  L->SetColor(clWhite);
  TField* F = Q->FieldByName(QStringLiteral("Name"));
  L->SetField(Src, QStringLiteral("Name"));
  const int Plain = L->Width();
  F->SetRequired(true);
  L->SetRequiredMarkSpace(2);
  QFont Bold = L->Font()->ToQFont();
  Bold.setBold(true);
  const int Caption = QFontMetrics(L->Font()->ToQFont()).horizontalAdvance(QStringLiteral("Name:"));
  EXPECT_EQ(Plain, Caption);
  // A required field widens the label by the mark space (2) plus the width of a bold "*".
  EXPECT_EQ(L->Width(), Caption + 2 + QFontMetrics(Bold).horizontalAdvance(QStringLiteral("*")));

  // The form must be shown and its events processed before the grab paints anything.
  Form->Show();
  QApplication::processEvents();
  const QImage Img = L->Widget()->grab().toImage();
  // Counts pixel columns in [From, To) that hold at least one clearly red pixel.
  auto RedColumns = [&](int From, int To) {
    int N = 0;
    for (int X = From; X < To; ++X)
      for (int Y = 0; Y < Img.height(); ++Y) {
        const QColor C = Img.pixelColor(X, Y);
        if (C.red() > 180 && C.green() < 90 && C.blue() < 90) {
          ++N;
          break;
        }
      }
    return N;
  };
  EXPECT_GT(RedColumns(Caption + 2, Img.width()), 0) << "the mark stands at the right edge";
  EXPECT_EQ(RedColumns(0, Caption), 0) << "the caption is not red";

  // Without the mark the label is as wide as its caption again.
  L->SetShowRequiredMark(false);
  EXPECT_EQ(L->Width(), Caption);
  // Bold caption of a required field.
  L->SetShowRequiredBold(true);
  EXPECT_EQ(L->Width(), QFontMetrics(Bold).horizontalAdvance(QStringLiteral("Name:")));
}

TEST_F(DBCompTest, BoundLabelFollowsItsOwnersVisibility) {
  auto* Owner = new TEdit(Form);
  auto* L = new TDBBoundLabel(Owner);
  L->SetParent(Form);
  // StoreVisible records the label's own visibility; ChangeVisible(true) shows the label again
  // only when the stored value was visible.
  L->StoreVisible();
  L->ChangeVisible(false);
  EXPECT_FALSE(L->Visible());
  L->ChangeVisible(true);
  EXPECT_TRUE(L->Visible());
  // A label the user hid stays hidden when its owner shows again.
  L->SetVisible(false);
  L->StoreVisible();
  L->ChangeVisible(false);
  L->ChangeVisible(true);
  EXPECT_FALSE(L->Visible());
}

TEST_F(DBCompTest, BoundButtonsRefreshOnEveryChange) {
  auto* Owner = new TEdit(Form);
  auto* B = new TBoundButtons(Owner);
  EXPECT_EQ(B->Name(), QStringLiteral("SubBoundButtons"));
  EXPECT_EQ(B->Captions(), QStringLiteral("Fit;+;-;Edit"));
  EXPECT_EQ(B->Size(), 23);
  int Refreshes = 0, Resized = 0;
  B->RefreshEvent = [&](TObject*) { ++Refreshes; };
  B->ResizeEvent = [&](int Size) { Resized = Size; };
  B->SetVisible(true);
  B->SetPosition(bpRightTop);
  B->SetSize(30);
  // Setting the same size again triggers neither a refresh nor a resize, so three setters give
  // three refreshes.
  B->SetSize(30);
  EXPECT_EQ(Resized, 30);
  EXPECT_EQ(Refreshes, 3);
  auto* Images = new TImageList(Form);
  B->SetImages(Images);
  EXPECT_EQ(Refreshes, 4);
  TBitmap Bmp;
  Bmp.SetSize(16, 16);
  Images->Add(&Bmp, nullptr);
  // The buttons also refresh when the image list they use changes its contents.
  EXPECT_EQ(Refreshes, 5) << "a change inside the image list";
  Images->Free();
  // Freeing the image list clears the reference and refreshes once more.
  EXPECT_EQ(B->Images(), nullptr);
  EXPECT_EQ(Refreshes, 6);
}

// ---------------------------------------------------------------- unit routines

TEST_F(DBCompTest, DefaultNamesOnlyWhileDesigning) {
  auto* Memo = new TvDBMemo(Form);
  Memo->SetName(QStringLiteral("Memo1"));
  Memo->SetDefaultPrefix(QStringLiteral("m"));
  // At run time, SetDefaultPrefix does not rename.
  EXPECT_EQ(Memo->Name(), QStringLiteral("Memo1")) << "not at run time";
  MarkDesigning(Memo);
  Memo->SetDataField(QStringLiteral("Note"));
  // While designing, the name becomes prefix plus field name.
  EXPECT_EQ(Memo->Name(), QStringLiteral("mNote"));
  auto* Other = new TvDBMemo(Form);
  MarkDesigning(Other);
  Other->SetDefaultPrefix(QStringLiteral("m"));
  // Without a data field, the name is prefix plus "NoDataField".
  EXPECT_EQ(Other->Name(), QStringLiteral("mNoDataField"));
  Other->SetDataField(QStringLiteral("Note"));
  // "mNote" is already taken by Memo, so a counter is appended.
  EXPECT_EQ(Other->Name(), QStringLiteral("mNote1")) << "a taken name gets a counter";
  // A field name that makes no valid name leaves the old one, after a bounded try.
  Other->SetDataField(QStringLiteral("Form Name"));
  EXPECT_EQ(Other->Name(), QStringLiteral("mNote1"));
  SetComponentDefaultName(Other, String(), QStringLiteral("Note"));
  EXPECT_EQ(Other->Name(), QStringLiteral("mNote1")) << "no prefix, no name";
}

TEST_F(DBCompTest, VisibilityFromTheField) {
  Reopen(QStringLiteral("1=1"));
  // The configuration is shared by all tests; it is copied here and restored at the end, and only
  // EXPECTs come between, so the restore always runs.
  TvDBComponentsCfg& Cfg = VelmCompConfig().vDBComponentsCfg;
  const TvDBComponentsCfg Saved = Cfg;
  auto* C = new TEdit(Form);
  TField* F = Q->FieldByName(QStringLiteral("Note"));
  F->SetVisible(false);
  SetVisibleFromField(C, Src, QStringLiteral("Note"));
  EXPECT_TRUE(C->Visible()) << "off by default";
  Cfg.VisibilityFromField_AutoHide = true;
  SetVisibleFromField(C, Src, QStringLiteral("Note"));
  EXPECT_FALSE(C->Visible());
  F->SetVisible(true);
  SetVisibleFromField(C, Src, QStringLiteral("Note"));
  EXPECT_FALSE(C->Visible()) << "showing needs AutoShow";
  Cfg.VisibilityFromField_AutoShow = true;
  SetVisibleFromField(C, Src, QStringLiteral("Note"));
  EXPECT_TRUE(C->Visible());
  // An unknown field leaves the control's visibility unchanged.
  SetVisibleFromField(C, Src, QStringLiteral("Missing"));
  EXPECT_TRUE(C->Visible());
  Cfg = Saved;
}

// ---------------------------------------------------------------- check box

TEST_F(DBCompTest, CheckBoxCaptionFromTheField) {
  auto* B = new TvDBCheckBox(Form);
  B->SetParent(Form);
  B->SetBounds(10, 10, 30, 17);
  B->SetShowFieldCaption(true);
  B->SetDataSource(Src);
  B->SetDataField(QStringLiteral("Active"));
  // With the dataset closed and no persistent fields, the box falls back to "FieldLabel".
  EXPECT_EQ(B->Caption(), QStringLiteral("FieldLabel")) << "closed, no persistent fields";
  Reopen(QStringLiteral("1=1"));
  Q->FieldByName(QStringLiteral("Active"))->SetDisplayLabel(QStringLiteral("Is active"));
  // UpdateState is called by hand to pick up the new display label.
  B->UpdateState(B);
  EXPECT_EQ(B->Caption(), QStringLiteral("Is active"));
  // The width covers the caption plus at least 20 pixels for the box.
  EXPECT_GE(B->Width(), QFontMetrics(B->Font()->ToQFont()).horizontalAdvance(QStringLiteral("Is active")) + 20);
}

TEST_F(DBCompTest, CheckBoxWritesAfterAClickWithoutPosting) {
  Reopen(QStringLiteral("1=1"));
  auto* B = new TvDBCheckBox(Form);
  B->SetParent(Form);
  B->SetDataSource(Src);
  B->SetDataField(QStringLiteral("Active"));
  // The first record's Active is true.
  EXPECT_TRUE(B->Checked());
  B->SetUpdateAfterClick(true);
  int Clicks = 0;
  B->OnClick = [&](TObject*) { ++Clicks; };
  // The click toggles the box and puts the dataset in edit at once, but the field is written only
  // after events are processed.
  B->CheckBox()->click();
  EXPECT_FALSE(B->Checked());
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Q->State(), dsEdit);
  EXPECT_TRUE(Q->FieldByName(QStringLiteral("Active"))->AsBoolean()) << "written only when the box is left";
  QApplication::processEvents();
  EXPECT_FALSE(Q->FieldByName(QStringLiteral("Active"))->AsBoolean());
  EXPECT_EQ(Q->State(), dsEdit) << "not posted";
  Q->Cancel();
  // Cancel puts back the record's value, and the box follows it.
  EXPECT_TRUE(B->Checked()) << "the record's value again";

  // Without automatic editing in browse state the click is refused.
  Src->SetAutoEdit(false);
  B->CheckBox()->click();
  EXPECT_TRUE(B->Checked());
  EXPECT_TRUE(B->CheckBox()->isChecked());
  EXPECT_EQ(Q->State(), dsBrowse);
  // Moving writes nothing and shows the next record.
  Q->Next();
  EXPECT_FALSE(B->Checked());
}

TEST_F(DBCompTest, CheckBoxGreyCaptionWhenReadOnly) {
  Q->SetLockType(ltReadOnly);
  Reopen(QStringLiteral("1=1"));
  auto* B = new TvDBCheckBox(Form);
  B->SetParent(Form);
  B->SetBounds(10, 10, 200, 20);
  B->SetCaption(QStringLiteral("MMMMMMMM"));
  B->Font()->SetColor(clBlack);
  B->SetDataSource(Src);
  B->SetDataField(QStringLiteral("Active"));
  Form->Show();
  auto DarkPixels = [&] {
    QApplication::processEvents();
    const QImage Img = B->Widget()->grab().toImage();
    int N = 0;
    // Starts at x = 20 to skip the box indicator and count only caption pixels.
    for (int X = 20; X < Img.width(); ++X)
      for (int Y = 0; Y < Img.height(); ++Y)
        if (QColor(Img.pixel(X, Y)).lightness() < 60) ++N;
    return N;
  };
  EXPECT_GT(DarkPixels(), 20) << "black caption";
  B->SetShowDisabledIfReadOnly(true);
  EXPECT_TRUE(B->IsReadOnlyNow());
  // With ShowDisabledIfReadOnly on a read-only query, no caption pixel stays dark.
  EXPECT_EQ(DarkPixels(), 0) << "grey caption";
}

// ---------------------------------------------------------------- lookup list

namespace {

class LookupListTest : public DBCompTest {
protected:
  void SetUp() override {
    DBCompTest::SetUp();
    Reopen(QStringLiteral("1=1"));
    List = new TvPopupDataList(Form);
    List->SetParent(Form);
    List->SetBounds(0, 0, 560, 120);
    List->SetListSource(Src);
    List->SetKeyField(QStringLiteral("TextID"));
    // Fields are separated by semicolons; "Form Name" contains a space.
    List->SetListField(QStringLiteral("Name;Form Name;Amount"));
    Form->Show();
  }
  // The list's client area, inside its border.
  QImage Shot() {
    QApplication::processEvents();
    const int B = TPopupDataList::BorderWidthPx;
    QWidget* W = List->Widget();
    return W->grab(QRect(B, B, W->width() - 2 * B, W->height() - 2 * B)).toImage();
  }
  TvPopupDataList* List = nullptr;
};

}  // namespace

TEST_F(LookupListTest, RowHeights) {
  const int Text = QFontMetrics(List->Font()->ToQFont()).height();
  // The default row height is the font height plus 2; ItemIncreaseHeight replaces the 2, and a
  // fixed ItemHeight overrides both.
  EXPECT_EQ(List->GetTextHeight(), Text + 2);
  List->ItemIncreaseHeight = 5;
  EXPECT_EQ(List->GetTextHeight(), Text + 5);
  List->ItemHeight = 20;
  EXPECT_EQ(List->GetTextHeight(), 20);
}

TEST_F(LookupListTest, ColumnsAndSeparators) {
  List->ItemHeight = 20;
  TField* Name = Q->FieldByName(QStringLiteral("Name"));
  TField* Form = Q->FieldByName(QStringLiteral("Form Name"));
  std::map<int, int> Cells;  // column, width as given to the handler
  List->GetListItemProps = [&](TObject*, TCanvas*, int Row, int Col, bool, TField*, TField*, int& Width, int,
                               String&, TBitmap*, bool&, bool&) {
    if (Row == 0) Cells[Col] = Width;
  };
  Shot();
  const int Zero = QFontMetrics(List->Font()->ToQFont()).horizontalAdvance(QStringLiteral("0"));
  ASSERT_EQ(Cells.size(), 3u);
  // Without measured widths, a column is the field's DisplayWidth times the width of "0", plus 8;
  // the last column takes whatever client width is left.
  EXPECT_EQ(Cells[0], Name->DisplayWidth() * Zero + 8);
  EXPECT_EQ(Cells[1], Form->DisplayWidth() * Zero + 8);
  EXPECT_EQ(Cells[2], List->ClientWidth() - Cells[0] - Cells[1]);
  // Measured widths take their place.
  List->ColWidth() = {40, 50, 0};
  Cells.clear();
  Shot();
  EXPECT_EQ(Cells[0], 40);
  EXPECT_EQ(Cells[1], 50);
  EXPECT_EQ(Cells[2], List->ClientWidth() - 90);
  // A grey line at the right edge of every column but the last.
  const QImage Img = Shot();
  // Each separator is on the last pixel of its column: x = 39 and x = 40 + 50 - 1 = 89.
  EXPECT_EQ(QColor(Img.pixel(39, 10)), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(QColor(Img.pixel(89, 10)), QColor(0x80, 0x80, 0x80));
  EXPECT_NE(QColor(Img.pixel(List->ClientWidth() - 1, 10)), QColor(0x80, 0x80, 0x80));
}

TEST_F(LookupListTest, PictureWithoutText) {
  List->ItemHeight = 20;
  List->GetListItemProps = [&](TObject*, TCanvas*, int, int Col, bool, TField*, TField*, int& Width, int,
                               String& Text, TBitmap* Bmp, bool&, bool&) {
    if (Col != 0) return;
    Width = 40;
    Text.clear();
    Bmp->SetSize(16, 16);
    Bmp->Canvas()->Brush()->SetColor(clRed);
    Bmp->Canvas()->FillRect(TRect(0, 0, 16, 16));
  };
  const QImage Img = Shot();
  // Centred in a 16-pixel box from x = 2, as high as the row.
  EXPECT_EQ(QColor(Img.pixel(2, 10)), QColor(Qt::red));
  EXPECT_EQ(QColor(Img.pixel(17, 10)), QColor(Qt::red));
  EXPECT_NE(QColor(Img.pixel(19, 10)), QColor(Qt::red));
  EXPECT_EQ(QColor(Img.pixel(10, 2)), QColor(Qt::red));
  EXPECT_NE(QColor(Img.pixel(10, 1)), QColor(Qt::red));
  int Dark = 0;
  for (int X = 20; X < 38; ++X)
    for (int Y = 0; Y < 20; ++Y)
      if (QColor(Img.pixel(X, Y)).lightness() < 80) ++Dark;
  // With the text cleared, nothing dark may appear right of the picture within the 40-pixel
  // column.
  EXPECT_EQ(Dark, 0) << "no text beside the picture";
}

TEST_F(LookupListTest, SelectedRow) {
  List->ItemHeight = 20;
  std::set<int> Selected;
  List->GetListItemProps = [&](TObject*, TCanvas*, int Row, int Col, bool Sel, TField*, TField*, int&, int, String&,
                               TBitmap*, bool&, bool&) {
    if (Col == 0 && Sel) Selected.insert(Row);
  };
  List->SetKeyValue(Variant(3));
  Shot();
  // Key 3 is the third row in TextID order, so row 2 counted from 0 is painted as selected.
  EXPECT_EQ(Selected, std::set<int>{2});
  EXPECT_EQ(CurrentId(Q), 1) << "painting leaves the current record";
  Selected.clear();
  List->SetKeyValue(Variant(QStringLiteral("3")));
  Shot();
  EXPECT_EQ(Selected, std::set<int>{2}) << "a text of the number compares as the number";
  // A comparison that raises (a text that is no number) selects no row.
  Selected.clear();
  List->SetKeyValue(Variant(QStringLiteral("three")));
  Shot();
  EXPECT_TRUE(Selected.empty());
  // VarEqualNoRaise gives false where the comparison itself would raise.
  EXPECT_FALSE(VarEqualNoRaise(Variant(QStringLiteral("three")), Variant(3)));
}

TEST_F(LookupListTest, TypeAheadAndItsHook) {
  std::vector<QChar> Seen;
  List->OnProcessSearchKey = [&](TObject*, QChar& Key) {
    Seen.push_back(Key);
    if (Key == u'x') Key = QChar();
  };
  QChar K = u'g';
  List->ProcessSearchKey(K);
  // "g" finds record 3, and the list takes that record's key.
  EXPECT_EQ(CurrentId(Q), 3);
  EXPECT_EQ(List->KeyValue().AsInteger(), 3);
  K = u'x';
  List->ProcessSearchKey(K);
  // A hook that blanks the key drops it from the search, yet the hook still saw it, as the three
  // entries in Seen show.
  EXPECT_EQ(List->SearchText(), QStringLiteral("g")) << "#0 stops the type-ahead";
  EXPECT_EQ(CurrentId(Q), 3);
  K = u'a';
  List->ProcessSearchKey(K);
  EXPECT_EQ(List->SearchText(), QStringLiteral("ga"));
  EXPECT_EQ(Seen.size(), 3u);
}

TEST_F(LookupListTest, MaxItemWidth) {
  Q->Next();
  const QFontMetrics FM(List->Font()->ToQFont());
  const std::vector<std::vector<const char*>> Texts = {
      {"alpha", "beta", "gamma", "O'Brien"}, {"Main", "About", "Main", "Setup"}, {"1.5", "2", "3", "4"}};
  int Expected = 0;
  for (const auto& Col : Texts) {
    int W = 0;
    // Each column is the widest text plus ItemIncreaseWidth (3) plus 8, and 4 more between
    // columns; the total then gets the vertical scroll bar width.
    for (const char* T : Col) W = std::max(W, FM.horizontalAdvance(QString::fromUtf8(T)) + 3 + 8);
    Expected += W + 4;
  }
  List->ItemIncreaseWidth = 3;
  EXPECT_EQ(List->GetMaxItemWidth(), Expected + VScrollBarWidth());
  // Measuring walks all records but makes record 2, current before the call, current again.
  EXPECT_EQ(CurrentId(Q), 2) << "the record is made current again";
  ASSERT_EQ(List->ColWidth().size(), 3u);

  // A failure while measuring keeps the widths measured so far and gives 0.
  int Calls = 0;
  Q->FieldByName(QStringLiteral("Amount"))->OnGetText = [&](TField*, String& Text, bool) {
    // The third OnGetText call throws, so measuring stops midway.
    if (++Calls == 3) throw EDatabaseError(QStringLiteral("broken row"));
    Text = QStringLiteral("W");
  };
  List->ItemIncreaseWidth = 100;
  EXPECT_EQ(List->GetMaxItemWidth(), 0);
  EXPECT_EQ(CurrentId(Q), 2);
  EXPECT_GE(List->ColWidth()[0], 100 + 8) << "measured before the failure";
  // The widths measured before the throw stay: column 2 is the width of "W" plus 100 + 8.
  EXPECT_EQ(List->ColWidth()[2], FM.horizontalAdvance(QStringLiteral("W")) + 108);

  // Without an open dataset: 0, widths as they were.
  const std::vector<int> Before = List->ColWidth();
  // With the query closed, nothing is measured: 0 is returned and the widths stay as before.
  Q->Close();
  EXPECT_EQ(List->GetMaxItemWidth(), 0);
  EXPECT_EQ(List->ColWidth(), Before);
}

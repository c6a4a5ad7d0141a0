// The per-form state saver: a form's bounds, window state and controls saved
// into a real store file and restored from it, windows left off the desktop
// brought back, the component lists of the savers and their sections.
#include "PropSaveMain.h"

#include "CheckLst.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "PropSaveFile.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "VelmCompGlobalCfg.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// The store file the next form built from TPROPSAVEFORM.dfm uses.
String StoreFileForForms;

class TTestStore : public TPropSaveFile {
public:
  // StoreFileForForms is read at construction, so the test must set it before it builds the form.
  explicit TTestStore(TComponent* AOwner) : TPropSaveFile(AOwner) { SetFileName(StoreFileForForms); }
};

// A form built by the form compiler with one control of every kind the
// standard saver keeps.
class TPropSaveForm : public TForm {
  POLY_FORM_COMPONENTS()

public:
  // InitComponents builds the fields below from the form file, and the first test expects stored
  // state to be in place before FormCreate runs.
  explicit TPropSaveForm(TComponent* AOwner) : TForm(AOwner) { InitComponents(); }
  TEdit* eName = nullptr;
  TMemo* mNotes = nullptr;
  TListBox* lbFiles = nullptr;
  TCheckListBox* lbChecks = nullptr;
  TComboBox* cbWord = nullptr;
  // The _nostore suffix makes the standard saver keep this combo's ItemIndex but not its items.
  TComboBox* cbLang_nostore = nullptr;
  TCheckBox* chBold = nullptr;
  TRadioGroup* rgMode = nullptr;
  TRadioButton* rbOther = nullptr;
  TPageControl* pcPages = nullptr;
  TTabSheet* tsFirst = nullptr;
  TTabSheet* tsSecond = nullptr;
  TTabSheet* tsThird = nullptr;
  TTabControl* tcTabs = nullptr;
  TColorBox* cbColour = nullptr;
  TDateTimePicker* dtWhen = nullptr;
  TPanel* Panel1 = nullptr;
  TEdit* eInner = nullptr;
  TCheckBox* chInner = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* miShowAll = nullptr;
  TTestStore* PropSaveFile1 = nullptr;
  TPropSaveMain* PropSaveMain1 = nullptr;

  // What the form's own create handler saw.
  String NameAtCreate;
  TRect BoundsAtCreate;
  // The text and bounds are recorded here to show what was restored before the create handler ran.
  void FormCreate(TObject*) {
    NameAtCreate = eName->Text();
    BoundsAtCreate = BoundsRect();
  }
};

}  // namespace

#include "TPROPSAVEFORM_dfm.inc"

namespace {

void WriteText(const String& File, const char* Text) {
  QFile F(File);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(Text);
}

// The store file as it is on disk now (the reader leaves the file alone).
std::unique_ptr<TPropSaveFile> Reopen(const String& File) {
  auto S = std::make_unique<TPropSaveFile>(nullptr);
  S->LoadFile(File);
  // Disabled so that freeing the reader never writes the file back.
  S->SetDisableAll(true);
  return S;
}

// ---- a form built from its form file ------------------------------------------------

struct TControlCase {
  const char* What;
  // Change runs on the first form before it is freed, and Expect runs on the form rebuilt from the
  // same file.
  std::function<void(TPropSaveForm*)> Change;
  std::function<void(TPropSaveForm*)> Expect;
};

// The value has a date part only, so the picker's Date() can compare exactly.
const TDateTime When = EncodeDate(2024, 2, 29);

const std::vector<TControlCase>& ControlCases() {
  static const std::vector<TControlCase> Cases = {
      {"edit text with odd characters",
       [](TPropSaveForm* F) { F->eName->SetText(QString::fromUtf8("Žluťoučký\tkůň = [x]; 東京")); },
       [](TPropSaveForm* F) { EXPECT_EQ(F->eName->Text(), QString::fromUtf8("Žluťoučký\tkůň = [x]; 東京")); }},
      {"memo lines, an empty one among them",
       [](TPropSaveForm* F) { F->mNotes->Lines()->SetText("first\n\nthird\twith tab\n"); },
       [](TPropSaveForm* F) {
         ASSERT_EQ(F->mNotes->Lines()->Count(), 3);
         EXPECT_EQ(F->mNotes->Lines()->Strings(1), "");
         EXPECT_EQ(F->mNotes->Lines()->Strings(2), "third\twith tab");
       }},
      {"multi-select list: new items and the selection in them",
       [](TPropSaveForm* F) {
         F->lbFiles->Items()->Add("d.dfm");
         F->lbFiles->SetSelected(0, true);
         F->lbFiles->SetSelected(3, true);
       },
       [](TPropSaveForm* F) {
         ASSERT_EQ(F->lbFiles->Count(), 4);
         EXPECT_EQ(F->lbFiles->Items()->Strings(3), "d.dfm");
         EXPECT_TRUE(F->lbFiles->Selected(0));
         EXPECT_FALSE(F->lbFiles->Selected(1));
         EXPECT_TRUE(F->lbFiles->Selected(3));
       }},
      {"check list: checks and item index",
       [](TPropSaveForm* F) {
         F->lbChecks->SetChecked(1, true);
         F->lbChecks->SetItemIndex(1);
       },
       [](TPropSaveForm* F) {
         EXPECT_FALSE(F->lbChecks->Checked(0));
         EXPECT_TRUE(F->lbChecks->Checked(1));
         EXPECT_EQ(F->lbChecks->ItemIndex(), 1);
       }},
      {"editable combo: items and a text that is not one of them",
       [](TPropSaveForm* F) {
         F->cbWord->Items()->Add("gamma");
         F->cbWord->SetText("typed by hand");
       },
       [](TPropSaveForm* F) {
         EXPECT_EQ(F->cbWord->Items()->Count(), 3);
         EXPECT_EQ(F->cbWord->Text(), "typed by hand");
       }},
      {"_nostore combo: its index, not its items",
       [](TPropSaveForm* F) {
         F->cbLang_nostore->Items()->Add("fr");
         F->cbLang_nostore->SetItemIndex(2);
       },
       [](TPropSaveForm* F) {
         EXPECT_EQ(F->cbLang_nostore->Items()->Count(), 3);  // as designed
         EXPECT_EQ(F->cbLang_nostore->ItemIndex(), 2);
       }},
      {"greyed check box", [](TPropSaveForm* F) { F->chBold->SetState(cbGrayed); },
       [](TPropSaveForm* F) { EXPECT_EQ(F->chBold->State(), cbGrayed); }},
      {"radio group", [](TPropSaveForm* F) { F->rgMode->SetItemIndex(2); },
       [](TPropSaveForm* F) { EXPECT_EQ(F->rgMode->ItemIndex(), 2); }},
      {"radio button", [](TPropSaveForm* F) { F->rbOther->SetChecked(true); },
       [](TPropSaveForm* F) { EXPECT_TRUE(F->rbOther->Checked()); }},
      {"page control", [](TPropSaveForm* F) { F->pcPages->SetActivePage(F->tsThird); },
       [](TPropSaveForm* F) { EXPECT_EQ(F->pcPages->ActivePage(), F->tsThird); }},
      {"tab control", [](TPropSaveForm* F) { F->tcTabs->SetTabIndex(1); },
       [](TPropSaveForm* F) { EXPECT_EQ(F->tcTabs->TabIndex(), 1); }},
      {"colour box", [](TPropSaveForm* F) { F->cbColour->SetSelected(clRed); },
       [](TPropSaveForm* F) { EXPECT_EQ(F->cbColour->Selected(), clRed); }},
      {"date-time picker: the date and its check box",
       [](TPropSaveForm* F) {
         F->dtWhen->SetDate(When);
         F->dtWhen->SetChecked(false);
       },
       [](TPropSaveForm* F) {
         EXPECT_EQ(F->dtWhen->Date(), When);
         EXPECT_FALSE(F->dtWhen->Checked());
       }},
      {"controls on a panel listed with .*",
       [](TPropSaveForm* F) {
         F->eInner->SetText("inner");
         F->chInner->SetChecked(true);
       },
       [](TPropSaveForm* F) {
         EXPECT_EQ(F->eInner->Text(), "inner");
         EXPECT_TRUE(F->chInner->Checked());
       }},
      {"menu item", [](TPropSaveForm* F) { F->miShowAll->SetChecked(true); },
       [](TPropSaveForm* F) { EXPECT_TRUE(F->miShowAll->Checked()); }},
      {"panel bounds (position saver)", [](TPropSaveForm* F) { F->Panel1->SetBounds(12, 200, 250, 44); },
       [](TPropSaveForm* F) { EXPECT_EQ(F->Panel1->BoundsRect(), Bounds(12, 200, 250, 44)); }},
  };
  return Cases;
}

TEST(PropSaveMain, FormAndControlsComeBackFromTheStoreFile) {
  QTemporaryDir Dir;
  StoreFileForForms = Dir.filePath("state.ini");
  // The temporary file is new, so nothing is read and the form opens as designed.
  auto* F = new TPropSaveForm(nullptr);
  // Nothing stored yet: the form is as designed.
  EXPECT_EQ(F->NameAtCreate, "designed");
  EXPECT_EQ(F->BoundsRect(), Bounds(40, 30, 400, 300));
  for (const TControlCase& C : ControlCases()) C.Change(F);
  // The form is shown before it is moved, because a form never shown stores no place.
  F->Show();
  F->SetBounds(70, 60, 420, 310);
  F->Free();  // saves the state, then the store writes its file

  {
    auto S = Reopen(StoreFileForForms);
    // WinMinMax 0 marks a normal window, and edges are stored rather than sizes: 70 + 420 = 490
    // and 60 + 310 = 370.
    EXPECT_EQ(S->ReadInteger("PropSaveForm_XY", "WinMinMax", -1), 0);
    EXPECT_EQ(S->ReadInteger("PropSaveForm_XY", "Right", -1), 490);
    EXPECT_EQ(S->ReadInteger("PropSaveForm_XY", "Bottom", -1), 370);
    EXPECT_TRUE(S->ValueExists("PropSaveForm.cbLang_nostore", "ItemIndex"));
    // For a _nostore combo only ItemIndex is written, with no ItemsCount list.
    EXPECT_FALSE(S->ValueExists("PropSaveForm.cbLang_nostore", "ItemsCount"));
    // Panel1 is handled by the position saver, which writes a section ending in _XY.
    EXPECT_TRUE(S->SectionExists("PropSaveForm.Panel1_XY"));
  }

  // The form reads the same file, so it gets what the first form wrote.
  F = new TPropSaveForm(nullptr);
  // Restored before the form's own create handler runs.
  EXPECT_EQ(F->NameAtCreate, F->eName->Text());
  EXPECT_EQ(F->BoundsAtCreate, Bounds(70, 60, 420, 310));
  for (const TControlCase& C : ControlCases()) {
    SCOPED_TRACE(C.What);
    C.Expect(F);
  }
  // Shown: the restored place stays (the designed screen centring does not apply).
  F->Show();
  EXPECT_EQ(F->BoundsRect(), Bounds(70, 60, 420, 310));
  F->Free();
}

// ---- a form built in code -----------------------------------------------------------

struct TTestForm {
  TForm* Form = nullptr;
  TPropSaveFile* Store = nullptr;
  TPropSaveMain* Saver = nullptr;
};

// A form "Main" (designed at 50,40 400x300, centred on the screen) with a
// store on File and a state saver, read as the form compiler reads a form:
// everything loading, Loaded in creation order, then the create event.
TTestForm BuildForm(const String& File, const std::function<void(TTestForm&)>& Setup = {}) {
  TTestForm T;
  T.Form = new TForm(nullptr);
  TFormReader Reader(T.Form);
  Reader.Add(T.Form, "Main");
  T.Form->SetBounds(50, 40, 400, 300);
  T.Form->SetPosition(poScreenCenter);
  T.Store = new TPropSaveFile(T.Form);
  Reader.Add(T.Store, "Store");
  T.Store->SetFileName(File);
  T.Saver = new TPropSaveMain(T.Form);
  Reader.Add(T.Saver, "Saver");
  T.Saver->SetPropSaveFile(T.Store);
  // Setup runs while everything is still loading, so settings such as a disabled store, extra
  // savers or pseNone are in place before the state is read.
  if (Setup) Setup(T);
  Reader.Finish();
  T.Form->DoCreate();
  return T;
}

// Builds the [Main_XY] text as a store writes it: WinMinMax and the four edges, Right and Bottom
// rather than width and height.
String XYSection(const TRect& R, int WinMinMax = 0) {
  return QStringLiteral("[Main_XY]\nWinMinMax=%1\nLeft=%2\nRight=%3\nTop=%4\nBottom=%5\n")
      .arg(WinMinMax)
      .arg(R.Left)
      .arg(R.Right)
      .arg(R.Top)
      .arg(R.Bottom);
}

// A missing edge reads as -1.
TRect StoredBounds(const String& File) {
  auto S = Reopen(File);
  return TRect(S->ReadInteger("Main_XY", "Left", -1), S->ReadInteger("Main_XY", "Top", -1),
               S->ReadInteger("Main_XY", "Right", -1), S->ReadInteger("Main_XY", "Bottom", -1));
}

class PropSaveForm : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  // Dir is declared first, so it exists when File is built from it.
  String File = Dir.filePath("main.ini");
  void Store(const String& Text) { WriteText(File, Text.toUtf8().constData()); }
};

TEST_F(PropSaveForm, WithoutStoredStateTheFormKeepsItsDesignAndIsSavedWhenFreed) {
  TTestForm T = BuildForm(File);
  EXPECT_EQ(T.Form->BoundsRect(), Bounds(50, 40, 400, 300));
  T.Form->Show();
  T.Form->SetBounds(60, 45, 400, 300);
  T.Form->Free();
  auto S = Reopen(File);
  TStringList Keys;
  S->ReadSection("Main_XY", &Keys);
  // The keys come in this order, with Right = 60 + 400 = 460 and Bottom = 45 + 300 = 345.
  EXPECT_EQ(Keys.ToStringList(), (QStringList{"WinMinMax=0", "Left=60", "Right=460", "Top=45", "Bottom=345"}));
}

// A form never shown in the run is not where it would open: its designed place
// is not stored (it would pin the form there, at the screen's corner for a
// form designed at 0,0), and a place stored before stays.
TEST_F(PropSaveForm, AFormNeverShownKeepsTheStoredPlace) {
  TTestForm T = BuildForm(File);
  T.Form->Free();
  // The form was never shown, so no _XY section is written at all.
  EXPECT_FALSE(Reopen(File)->SectionExists("Main_XY"));

  Store(XYSection(Bounds(120, 80, 400, 300)));
  T = BuildForm(File);
  T.Form->Free();
  // A place stored earlier survives a run in which the form stays hidden.
  EXPECT_EQ(StoredBounds(File), Bounds(120, 80, 400, 300));
}

// Stored bounds (relative to the desktop) and where the form must open.
struct TPlaceCase {
  const char* What;
  std::function<TRect(const TRect& Desk)> Stored;
  std::function<TRect(const TRect& Desk)> Opens;
};

class PropSaveFormPlace : public PropSaveForm, public ::testing::WithParamInterface<TPlaceCase> {};

TEST_P(PropSaveFormPlace, RestoredBoundsLieOnTheDesktop) {
  const TRect Desk = Screen->DesktopRect();
  Store(XYSection(GetParam().Stored(Desk)));
  TTestForm T = BuildForm(File);
  const TRect Expected = GetParam().Opens(Desk);
  EXPECT_EQ(T.Form->BoundsRect(), Expected);
  T.Form->Show();
  // Showing the form must not move it a second time.
  EXPECT_EQ(T.Form->BoundsRect(), Expected);
  T.Form->Free();
  // The corrected place, not the stored one, is what gets saved.
  EXPECT_EQ(StoredBounds(File), Expected);
}

// Bounds off the desktop are pulled inside and keep their size, so a 300-wide form at Right - 100
// opens at Right - 300. A form beyond the left or top edge moves to that edge. A size under
// 120x120 grows to 120x120, and a form larger than the desktop is cut down to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropSaveFormPlace,
    ::testing::Values(
        TPlaceCase{"on the desktop", [](const TRect& D) { return Bounds(D.Left + 20, D.Top + 30, 300, 200); },
                   [](const TRect& D) { return Bounds(D.Left + 20, D.Top + 30, 300, 200); }},
        TPlaceCase{"partly beyond the right edge",
                   [](const TRect& D) { return Bounds(D.Right - 100, D.Top + 10, 300, 200); },
                   [](const TRect& D) { return Bounds(D.Right - 300, D.Top + 10, 300, 200); }},
        TPlaceCase{"on a larger screen, beyond the right and bottom edges",
                   [](const TRect& D) { return Bounds(D.Right + 900, D.Bottom + 400, 300, 200); },
                   [](const TRect& D) { return Bounds(D.Right - 300, D.Bottom - 200, 300, 200); }},
        TPlaceCase{"on a screen left of and above the desktop that is gone",
                   [](const TRect& D) { return Bounds(D.Left - 1900, D.Top - 1000, 300, 200); },
                   [](const TRect& D) { return Bounds(D.Left, D.Top, 300, 200); }},
        TPlaceCase{"partly before the left edge",
                   [](const TRect& D) { return Bounds(D.Left - 40, D.Top + 10, 300, 200); },
                   [](const TRect& D) { return Bounds(D.Left, D.Top + 10, 300, 200); }},
        TPlaceCase{"too small", [](const TRect& D) { return Bounds(D.Left + 10, D.Top + 10, 50, 30); },
                   [](const TRect& D) { return Bounds(D.Left + 10, D.Top + 10, 120, 120); }},
        TPlaceCase{"larger than the desktop",
                   [](const TRect& D) { return Bounds(D.Left - 10, D.Top - 10, D.Width() + 300, D.Height() + 200); },
                   [](const TRect& D) { return D; }}),
    [](const ::testing::TestParamInfo<TPlaceCase>& I) { return std::to_string(I.index); });

TEST_F(PropSaveForm, WithoutLimitToScreenTheStoredPlaceIsTakenAsItIs) {
  const TRect Desk = Screen->DesktopRect();
  const TRect Far = Bounds(Desk.Right + 900, Desk.Top + 10, 300, 200);
  Store(XYSection(Far));
  // The limit is turned off in Setup, so it holds before the read.
  TTestForm T = BuildForm(File, [](TTestForm& T) { T.Saver->SetFormLimitToScreen(false); });
  EXPECT_EQ(T.Form->BoundsRect(), Far);
  T.Form->Free();
}

TEST_F(PropSaveForm, DialogTakesOnlyItsPlaceFromTheStore) {
  const TRect Desk = Screen->DesktopRect();
  Store(XYSection(Bounds(Desk.Left + 20, Desk.Top + 30, 500, 400)));
  TTestForm T = BuildForm(File, [](TTestForm& T) { T.Form->SetBorderStyle(bsDialog); });
  // A dialog keeps its designed 400x300, and only its Left and Top come from the store.
  EXPECT_EQ(T.Form->BoundsRect(), Bounds(Desk.Left + 20, Desk.Top + 30, 400, 300));
  T.Form->Free();
}

TEST_F(PropSaveForm, MaximizedFormKeepsItsNormalBoundsAndOpensMaximized) {
  const TRect Desk = Screen->DesktopRect();
  const TRect Normal = Bounds(Desk.Left + 20, Desk.Top + 30, 300, 200);
  Store(XYSection(Normal));
  TTestForm T = BuildForm(File);
  T.Form->Show();
  T.Form->SetWindowState(wsMaximized);
  T.Form->Free();
  {
    auto S = Reopen(File);
    // 2 marks a maximized window, while the stored edges stay the normal bounds.
    EXPECT_EQ(S->ReadInteger("Main_XY", "WinMinMax", -1), 2);
  }
  EXPECT_EQ(StoredBounds(File), Normal);

  T = BuildForm(File);
  // Normal (with the normal bounds) until the first activation, then maximized.
  EXPECT_EQ(T.Form->WindowState(), wsNormal);
  EXPECT_EQ(T.Form->BoundsRect(), Normal);
  T.Form->Show();
  EXPECT_EQ(T.Form->WindowState(), wsMaximized);
  T.Form->Free();
  EXPECT_EQ(StoredBounds(File), Normal);
}

TEST_F(PropSaveForm, ShowHideModeSavesOnHideAndReadsOnEveryShow) {
  TEdit* E = nullptr;
  std::vector<String> Seen;
  TTestForm T = BuildForm(File, [&](TTestForm& T) {
    E = new TEdit(T.Form);
    E->SetName("eFind");
    E->SetParent(T.Form);
    T.Saver->StdCtrl()->Components()->Add("eFind");
    // With pseFormShowHide the state is written on hide and read on each show. The log shows that
    // the read comes before OnShow, because the second show logs "typed".
    T.Saver->SetPropSaveEvents(pseFormShowHide);
    T.Form->OnShow = [&](TObject*) { Seen.push_back("show " + E->Text()); };
    T.Form->OnHide = [&](TObject*) { Seen.push_back("hide " + E->Text()); };
  });
  E->SetText("typed");
  T.Form->Show();
  T.Form->Hide();
  // This reads the store's memory directly, since no file is needed to see the hide pass.
  EXPECT_EQ(T.Store->ReadString("Main.eFind", "Text", "?"), "typed");
  E->SetText("changed while hidden");
  T.Form->Show();
  EXPECT_EQ(E->Text(), "typed");
  EXPECT_EQ(Seen, (std::vector<String>{"show typed", "hide typed", "show typed"}));
  T.Form->Free();
}

TEST_F(PropSaveForm, DisabledComponentLosesItsStateAtEveryPass) {
  Store("[Main.eOld]\nText=stale\n[Main.eKept]\nText=kept\n");
  TEdit* Old = nullptr;
  TEdit* Kept = nullptr;
  TTestForm T = BuildForm(File, [&](TTestForm& T) {
    Old = new TEdit(T.Form);
    Old->SetName("eOld");
    Kept = new TEdit(T.Form);
    Kept->SetName("eKept");
    T.Saver->StdCtrl()->Components()->Add("eOld");
    T.Saver->StdCtrl()->Components()->Add("eKept");
    // A disabled component has its stored section removed when state is read and is not restored,
    // so eOld stays empty. Its section is still gone from the file after the save on free.
    T.Saver->StdCtrl()->DisableComponents()->Add(Old);
  });
  EXPECT_EQ(Old->Text(), "");
  EXPECT_FALSE(T.Store->SectionExists("Main.eOld"));
  EXPECT_EQ(Kept->Text(), "kept");
  Old->SetText("new");
  T.Form->Free();
  EXPECT_FALSE(Reopen(File)->SectionExists("Main.eOld"));
}

// ---- component lists and sections ---------------------------------------------------

// A form with a driver that the owner runs itself, and a few controls.
struct TListForm {
  TTestForm T;
  TEdit* Edit1 = nullptr;
  TLabel* lblCaption = nullptr;
  TPanel* Panel1 = nullptr;
  TFrame* Frame1 = nullptr;
  TEdit* FrameEdit = nullptr;
};

// Owner and parent are separate, so the frame's edit can belong to the frame and share the name
// Edit1 with the form's edit.
template <class C> C* Place(TComponent* Owner, TWinControl* Parent, const char* Name) {
  auto* X = new C(Owner);
  X->SetName(Name);
  X->SetParent(Parent);
  return X;
}

TListForm BuildListForm(const String& File) {
  TListForm L;
  L.T = BuildForm(File, [&](TTestForm& T) {
    // pseNone leaves the passes to the test, which calls SaveProperties itself.
    T.Saver->SetPropSaveEvents(pseNone);
    TForm* F = T.Form;
    L.Edit1 = Place<TEdit>(F, F, "Edit1");
    L.lblCaption = Place<TLabel>(F, F, "lblCaption");
    L.Panel1 = Place<TPanel>(F, F, "Panel1");
    Place<TEdit>(F, L.Panel1, "ePanelEdit");
    Place<TCheckBox>(F, L.Panel1, "chPanelCheck");
    L.Frame1 = Place<TFrame>(F, F, "Frame1");
    L.FrameEdit = Place<TEdit>(L.Frame1, L.Frame1, "Edit1");
  });
  // Shown, so that a save keeps the form's place as well.
  L.T.Form->Show();
  return L;
}

struct TListCase {
  const char* Line;
  const char* Error;                   // nullptr: no error
  std::vector<const char*> Sections;  // the sections a save writes
};

class PropSaveLists : public PropSaveForm, public ::testing::WithParamInterface<TListCase> {};

TEST_P(PropSaveLists, ALineNamesItsComponentsAndTheirSections) {
  TListForm L = BuildListForm(File);
  L.T.Saver->StdCtrl()->Components()->Add(GetParam().Line);
  if (GetParam().Error) {
    try {
      // A named component that is missing or cannot be saved makes SaveProperties throw
      // EPropSaveError with the case's message.
      L.T.Saver->SaveProperties();
      ADD_FAILURE() << "no error for " << GetParam().Line;
    } catch (const EPropSaveError& E) {
      EXPECT_EQ(E.Message(), GetParam().Error);
    }
  } else {
    L.T.Saver->SaveProperties();
    TStringList All;
    L.T.Store->GetStrings(&All);
    for (const char* Section : GetParam().Sections)
      EXPECT_TRUE(L.T.Store->SectionExists(Section)) << Section << " in\n" << All.Text().toStdString();
  }
  // Disabled so that freeing the form leaves the fixture's file unwritten.
  L.T.Store->SetDisableAll(true);
  L.T.Form->Free();
}

// A plain name gives Main.<name>, and "Frame1.Edit1" keeps its path inside the frame. "Panel1.*"
// lists the panel's children under their own names. "Main.*" takes the form's components, frame
// ones included, and raises no error for the label, unlike naming lblCaption directly. An unknown
// parent with .* lists nothing and raises no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropSaveLists,
    ::testing::Values(
        TListCase{"Edit1", nullptr, {"Main_XY", "Main.Edit1"}},
        TListCase{"Frame1.Edit1", nullptr, {"Main.Frame1.Edit1"}},
        TListCase{"Panel1.*", nullptr, {"Main.ePanelEdit", "Main.chPanelCheck"}},
        TListCase{"Main.*", nullptr, {"Main.Edit1", "Main.ePanelEdit", "Main.Frame1.Edit1"}},
        TListCase{"Nowhere.*", nullptr, {}},
        TListCase{"eMissing", "CustomPropSave: component \"eMissing\" not found.", {}},
        TListCase{"lblCaption", "CustomPropSave: cannot save component \"lblCaption\".", {}}),
    [](const ::testing::TestParamInfo<TListCase>& I) { return std::to_string(I.index); });

TEST_F(PropSaveForm, FormKeyAndKeyHandlerNameTheSections) {
  TListForm L = BuildListForm(File);
  TCustomPropSave* Std = L.T.Saver->StdCtrl();
  // FormKey replaces the form's name as the first part of each key and of the _XY section.
  L.T.Saver->SetFormKey("Finder");
  EXPECT_EQ(Std->GetKey(L.FrameEdit), "Finder.Frame1.Edit1");
  // The result "Finder/Edit1" shows that the handler receives the key without the component part
  // and returns the whole key.
  Std->OnGetKeyString = [](TComponent* Comp, String& Key) { Key += "/" + Comp->Name(); };
  EXPECT_EQ(Std->GetKey(L.Edit1), "Finder/Edit1");
  Std->Components()->Add("Edit1");
  L.T.Saver->SaveProperties();
  EXPECT_TRUE(L.T.Store->SectionExists("Finder_XY"));
  EXPECT_TRUE(L.T.Store->SectionExists("Finder/Edit1"));
  EXPECT_TRUE(Std->PropsIsStored(L.Edit1));
  L.T.Store->SetDisableAll(true);
  L.T.Form->Free();
}

// A saver of the form's own that records its passes.
class TRecordingSaver : public TCustomPropSave {
public:
  using TCustomPropSave::TCustomPropSave;
  std::vector<String>* Log = nullptr;
  // Logs the saver's name, the numeric mode and the key instead of touching the store.
  void ProcProperties(TPropSaveAction Mode, TPropSaveFile*, TComponent* Comp, const String& Key) override {
    Log->push_back(QStringLiteral("%1 %2 %3").arg(Name()).arg(int(Mode)).arg(Key));
  }
  // Accepts any component, so this saver never raises the cannot-save error.
  bool CanSave(TComponent*) override { return true; }
};

TEST_F(PropSaveForm, SaversBoundToTheDriverRunAfterTheBuiltInOnes) {
  std::vector<String> Log;
  TTestForm T = BuildForm(File, [&](TTestForm& T) {
    auto* E = Place<TEdit>(T.Form, T.Form, "Edit1");
    T.Saver->StdCtrl()->Components()->Add("Edit1");
    T.Saver->StdCtrl()->OnProcComponents = [&](TCustomPropSave*, TPropSaveAction A) {
      Log.push_back(QStringLiteral("std done %1").arg(int(A)));
    };
    for (const char* Name : {"Grids", "Other"}) {
      auto* S = new TRecordingSaver(T.Form);
      S->SetName(Name);
      S->Log = &Log;
      S->Components()->Add("Edit1");
      if (String(Name) == "Grids") S->SetPropSaveMain(T.Saver);  // "Other" belongs to no driver
    }
    T.Saver->OnReadProperties = [&Log, E, Store = T.Store](TPropSaveFile* PS, const String& Key) {
      Log.push_back(QStringLiteral("read %1 %2 %3").arg(Key).arg(PS == Store).arg(E->Text()));
    };
  });
  // At creation the read pass (mode 0) runs the standard saver and its OnProcComponents, then
  // bound savers such as Grids with key Main.Edit1. OnReadProperties runs last, with key "Main"
  // and the driver's store. Other is bound to no driver and does not run, and the edit is still
  // empty.
  EXPECT_EQ(Log, (std::vector<String>{"std done 0", "Grids 0 Main.Edit1", "read Main 1 "}));
  T.Form->Free();
}

// A bounds saver of its own, running after the standard one on the same edit,
// keeps the edit's text: it writes only the "_XY" section.
TEST_F(PropSaveForm, ExtraBoundsSaverKeepsTheStandardValuesOfItsComponent) {
  auto Setup = [](TTestForm& T) {
    auto* E = Place<TEdit>(T.Form, T.Form, "Edit1");
    E->SetBounds(5, 6, 100, 20);
    T.Saver->StdCtrl()->Components()->Add("Edit1");
    auto* P = new TPositionPropSave(T.Form);
    P->SetName("Bounds");
    P->Components()->Add("Edit1");
    // Binding the saver to the driver makes it run after the standard saver on the same Edit1.
    P->SetPropSaveMain(T.Saver);
  };
  TTestForm T = BuildForm(File, Setup);
  auto* E = static_cast<TEdit*>(T.Form->FindComponent("Edit1"));
  E->SetText("kept");
  // Both the text and the bounds change, and the rebuilt form must get both back.
  E->SetBounds(7, 8, 110, 22);
  T.Form->Free();

  T = BuildForm(File, Setup);
  E = static_cast<TEdit*>(T.Form->FindComponent("Edit1"));
  EXPECT_EQ(E->Text(), "kept");
  EXPECT_EQ(E->BoundsRect(), Bounds(7, 8, 110, 22));
  T.Form->Free();
}

TEST(PropSaveMain, DriverAndSaversReportCreationAndLoading) {
  std::vector<std::pair<TObject*, int>> Heard;
  VelmCompConfig().Global_OnVelmCompGeneralEvent = [&](TObject* Sender, int Id, TObject*, TObject*, Variant&) {
    Heard.emplace_back(Sender, Id);
  };
  TComponent Owner(nullptr);
  auto* Driver = new TPropSaveMain(&Owner);
  auto* Grids = new TRecordingSaver(&Owner);
  for (TComponent* C : {static_cast<TComponent*>(Driver), static_cast<TComponent*>(Grids)}) {
    C->SetLoading();
    C->Loaded();
  }
  VelmCompConfig().Global_OnVelmCompGeneralEvent = nullptr;
  // The built-in savers are made (and report) inside the driver's constructor.
  const std::vector<std::pair<TObject*, int>> Want = {{Driver->CtrlPosition(), 1101}, {Driver->StdCtrl(), 1101},
                                                      {Driver, 1101},                 {Grids, 1101},
                                                      {Driver, 1102},                 {Grids, 1102}};
  EXPECT_EQ(Heard, Want);
}

// ---- the driver, its store and its form going separate ways -------------------------

TEST_F(PropSaveForm, DisabledStoreIsLeftAloneByTheFormsEvents) {
  Store(XYSection(Bounds(20, 30, 300, 200)));
  const QByteArray Before = [&] {
    QFile F(File);
    F.open(QIODevice::ReadOnly);
    return F.readAll();
  }();
  TTestForm T = BuildForm(File, [](TTestForm& T) { T.Store->SetDisableAll(true); });
  // Not read at creation ...
  EXPECT_EQ(T.Form->BoundsRect(), Bounds(50, 40, 400, 300));
  // ... but an explicit pass still runs.
  T.Saver->ReadProperties();
  EXPECT_EQ(T.Form->BoundsRect(), Bounds(20, 30, 300, 200));
  T.Form->SetBounds(60, 70, 300, 200);
  T.Form->Free();
  QFile F(File);
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  // Neither the form's events nor freeing it wrote to the disabled store's file.
  EXPECT_EQ(F.readAll(), Before);
}

TEST_F(PropSaveForm, FormOutlivingItsSaverStillRunsItsOwnHandlers) {
  std::vector<String> Seen;
  TTestForm T = BuildForm(File, [&](TTestForm& T) {
    T.Form->OnActivate = [&](TObject*) { Seen.push_back("activate"); };
    T.Form->OnDestroy = [&](TObject*) { Seen.push_back("destroy"); };
  });
  // The saver is freed first, yet the form's own OnActivate and OnDestroy still run once each.
  T.Saver->Free();
  T.Form->Show();
  T.Form->Free();
  EXPECT_EQ(Seen, (std::vector<String>{"activate", "destroy"}));
}

TEST_F(PropSaveForm, StoreOnAnotherFormFreedFirstIsNoLongerUsed) {
  auto* Other = new TForm(nullptr);
  auto* Shared = new TPropSaveFile(Other);
  Shared->LoadFile(File);
  TTestForm T = BuildForm(File, [&](TTestForm& T) { T.Saver->SetPropSaveFile(Shared); });
  EXPECT_EQ(T.Saver->PropSaveFile(), Shared);
  // Freeing Other also frees Shared, which it owns, and the driver's reference becomes nullptr.
  Other->Free();
  EXPECT_EQ(T.Saver->PropSaveFile(), nullptr);
  T.Store->SetDisableAll(true);
  T.Form->Free();  // the save on destruction finds no store
}

}  // namespace

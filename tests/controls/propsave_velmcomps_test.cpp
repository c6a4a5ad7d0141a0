// The saver of the library's controls: group boxes, picture views and memos
// saved into a store file, the store freed and read into fresh controls.
#include "PropSaveVelmComps.h"

#include "Forms.h"
#include "PropSaveFile.h"
#include "vDBComponents.h"
#include "vImageZoom.h"
#include "vImprovedComps_GroupBox.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A form "Main" with a store on File, a driver and the saver of the library's
// controls over gb, zoom, memo and dbmemo, read as the form compiler reads a form.
struct TSavedForm {
  // Form owns every component built here, so freeing Form frees the store, driver, saver and
  // controls together. The tests free it to end a session, and the values they read back
  // afterwards show that the saver writes its state during that teardown.
  TForm* Form = nullptr;
  TVelmCompsPropSave* Saver = nullptr;
  TvGroupBox* Box = nullptr;
  TvImageZoom* Zoom = nullptr;
  TvMemoEx* Memo = nullptr;
  TvDBMemoEx* DBMemo = nullptr;
  TvDBMemo* Plain = nullptr;

  // StoreVisibility goes straight to the saver. The tests pass false to check that a group box's
  // visibility is then neither restored nor written.
  TSavedForm(const String& File, bool StoreVisibility = true) {
    Form = new TForm(nullptr);
    TFormReader Reader(Form);
    // Each component is registered under the name that the saver's list and the store's section
    // keys use. For example, the control "gb" of form "Main" is read back from section "Main.gb".
    Reader.Add(Form, "Main");
    Form->SetBounds(0, 0, 500, 400);
    auto* Store = new TPropSaveFile(Form);
    Reader.Add(Store, "Store");
    Store->SetFileName(File);
    auto* Main = new TPropSaveMain(Form);
    Reader.Add(Main, "Driver");
    Main->SetPropSaveFile(Store);
    Saver = new TVelmCompsPropSave(Form);
    Reader.Add(Saver, "Saver");
    Saver->SetPropSaveMain(Main);
    Saver->SetStoreVisibility(StoreVisibility);
    // The list names the five controls one per line. "plain" is the plain data-aware memo, whose
    // section the first test expects to stay empty.
    Saver->Components()->SetText(QStringLiteral("gb\nzoom\nmemo\ndbmemo\nplain"));
    Box = new TvGroupBox(Form);
    Reader.Add(Box, "gb");
    Box->SetParent(Form);
    Box->SetBounds(0, 0, 300, 120);
    Zoom = new TvImageZoom(Form);
    Reader.Add(Zoom, "zoom");
    Zoom->SetParent(Form);
    Zoom->SetBounds(0, 130, 200, 100);
    Memo = new TvMemoEx(Form);
    Reader.Add(Memo, "memo");
    Memo->SetParent(Form);
    DBMemo = new TvDBMemoEx(Form);
    Reader.Add(DBMemo, "dbmemo");
    DBMemo->SetParent(Form);
    Plain = new TvDBMemo(Form);
    Reader.Add(Plain, "plain");
    Plain->SetParent(Form);
    // Finish and DoCreate run only after every component and the saver's list exist. The restored
    // values the tests check are in place as soon as the constructor returns.
    Reader.Finish();
    Form->DoCreate();
  }
};

// The store has no owner, so the returned unique_ptr is its only owner. The tests use it to
// inspect what a freed form wrote.
std::unique_ptr<TPropSaveFile> Reopen(const String& File) {
  auto S = std::make_unique<TPropSaveFile>(nullptr);
  S->LoadFile(File);
  return S;
}

// Each test gets its own temporary folder, so File does not exist yet and the first form of a test
// finds nothing to restore.
class VelmCompsSaverTest : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  // Declared after Dir, so Dir is constructed before filePath is called on it.
  String File = Dir.filePath(QStringLiteral("state.ini"));
};

}  // namespace

TEST_F(VelmCompsSaverTest, StateComesBackInFreshControls) {
  {
    // The first session runs in an inner scope and ends with Free, so its state is in the file
    // before Reopen reads it.
    TSavedForm T(File);
    T.Box->SetMinimized(true);
    T.Box->SetOriginSize(150);
    T.Zoom->SetAutoFit(false);
    T.Zoom->SetZoom(250);
    T.Memo->SetParentFont(false);
    T.Memo->Font()->SetName(QStringLiteral("DejaVu Sans Mono"));
    T.Memo->Font()->SetSize(12);
    T.DBMemo->SetParentFont(false);
    T.DBMemo->Font()->SetStyle({fsBold});
    // Separators, a tab, quotes and a non-ASCII letter check that these characters survive the
    // round trip through the store.
    T.DBMemo->StoredLines()->SetText(QStringLiteral("a=1; b|c\n\tindented\nÄ \"quoted\""));
    T.Form->Free();
  }
  auto S = Reopen(File);
  EXPECT_TRUE(S->ReadBool(QStringLiteral("Main.gb"), QStringLiteral("Minimized"), false));
  EXPECT_EQ(S->ReadInteger(QStringLiteral("Main.gb"), QStringLiteral("OriginSize"), 0), 150);
  // Visible is found although the test never changed it, because StoreVisibility defaults to true.
  EXPECT_TRUE(S->ReadBool(QStringLiteral("Main.gb"), QStringLiteral("Visible"), false));
  EXPECT_EQ(S->ReadInteger(QStringLiteral("Main.zoom"), QStringLiteral("Zoom"), 0), 250);
  TStringList Keys;
  S->ReadSection(QStringLiteral("Main.plain"), &Keys);
  EXPECT_EQ(Keys.Count(), 0) << "a plain data-aware memo keeps nothing";

  // A second form on the same file reads the saved state into new controls.
  TSavedForm T(File);
  EXPECT_TRUE(T.Box->Minimized());
  // The height while minimized is not checked. Expanding must use the stored OriginSize of 150.
  T.Box->SetMinimized(false);
  EXPECT_EQ(T.Box->Height(), 150) << "expanding restores the stored size";
  EXPECT_EQ(T.Zoom->Zoom(), 250);
  EXPECT_FALSE(T.Zoom->AutoFit());
  EXPECT_EQ(T.Memo->Font()->Name(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_EQ(T.Memo->Font()->Size(), 12);
  EXPECT_TRUE(T.DBMemo->Font()->Style().Contains(fsBold));
  // The lines come back joined by CRLF and ending with CRLF, so the expected text differs from the
  // text that was set.
  EXPECT_EQ(T.DBMemo->StoredLines()->Text(), QStringLiteral("a=1; b|c\r\n\tindented\r\nÄ \"quoted\"\r\n"));
  T.Form->Free();
}

TEST_F(VelmCompsSaverTest, VisibilityOnlyWithStoreVisibility) {
  {
    TSavedForm T(File);
    T.Box->SetVisible(false);
    T.Form->Free();
  }
  {
    // With StoreVisibility off, the stored false is ignored and the box keeps its designed
    // visibility.
    TSavedForm T(File, false);
    EXPECT_TRUE(T.Box->Visible()) << "the designed visibility";
    T.Form->Free();
  }
  // Back with StoreVisibility on, the box is still visible. The false written by the first session
  // is no longer there after the second session's save.
  TSavedForm T(File);
  EXPECT_TRUE(T.Box->Visible()) << "the last save wrote no visibility";
  T.Form->Free();
}

TEST_F(VelmCompsSaverTest, AMemoWithItsParentsFontStoresNoFont) {
  {
    TSavedForm T(File);
    T.Memo->SetParentFont(false);
    T.Memo->Font()->SetSize(14);
    T.Form->Free();
  }
  {
    TSavedForm T(File);
    EXPECT_EQ(T.Memo->Font()->Size(), 14);
    // Going back to the parent font must make this session's save drop the font written by the
    // first session.
    T.Memo->SetParentFont(true);
    T.Form->Free();
  }
  auto S = Reopen(File);
  TStringList Keys;
  S->ReadSection(QStringLiteral("Main.memo"), &Keys);
  EXPECT_EQ(Keys.Count(), 0) << "the section was erased before saving";
  TSavedForm T(File);
  // With no stored font, the memo no longer gets size 14.
  EXPECT_NE(T.Memo->Font()->Size(), 14);
  T.Form->Free();
}

TEST_F(VelmCompsSaverTest, DamagedValuesKeepTheCurrentState) {
  {
    // Raw strings go into an empty store before any form reads it: a negative size, a value that
    // is not a boolean, a negative zoom and an item count far above the one item present.
    auto S = std::make_unique<TPropSaveFile>(nullptr);
    S->LoadFile(File);
    S->WriteString(QStringLiteral("Main.gb"), QStringLiteral("OriginSize"), QStringLiteral("-40"));
    S->WriteString(QStringLiteral("Main.gb"), QStringLiteral("Minimized"), QStringLiteral("maybe"));
    S->WriteString(QStringLiteral("Main.zoom"), QStringLiteral("Zoom"), QStringLiteral("-3"));
    S->WriteString(QStringLiteral("Main.dbmemo"), QStringLiteral("ItemsCount"), QStringLiteral("1000000"));
    S->WriteString(QStringLiteral("Main.dbmemo"), QStringLiteral("Item0"), QStringLiteral("only"));
    S->SaveFile(File);
  }
  TSavedForm T(File);
  // The unreadable Minimized value leaves the box in its default, unminimized state.
  EXPECT_FALSE(T.Box->Minimized());
  EXPECT_GT(T.Zoom->Zoom(), 0);
  // Loading must stop at the entries that exist rather than follow ItemsCount.
  EXPECT_LE(T.DBMemo->StoredLines()->Count(), 1) << "no more lines than the entries that exist";
  T.Form->Free();
}

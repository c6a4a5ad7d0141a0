/*
 * Drives the file, message, font and colour dialogs through the scripted DialogRunner instead of
 * showing them. Each test queues answers with Answer, either a bare result code or a function that
 * edits the dialog and returns one, and each Execute or MessageDlg takes the next answer in order.
 * SetUp begins the script and makes a temporary folder holding a.txt and b.txt, which the
 * existence checks and overwrite questions rely on. TearDown ends the script. Other tests check
 * how filter strings become Qt name filters and how PrepareQtDialog sets up a real QFileDialog.
 */
#include "Dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QAbstractItemModel>
#include <QFileDialog>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Result codes the scripted answers return. Execute counts only Ok as a confirmed choice, and
// MessageDlg hands the code back as given.
constexpr int Ok = 1, Cancel = 2, Yes = 6, No = 7;

struct DialogFixture : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    // Scripted mode is begun before any dialog runs. It is ended in TearDown.
    DialogRunner().BeginScript();
    Touch("a.txt");
    Touch("b.txt");
  }
  void TearDown() override { DialogRunner().EndScript(); }
  // Opening the file for writing is enough to create it empty.
  void Touch(const char* Name) {
    QFile F(Dir.filePath(QString::fromLatin1(Name)));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  }
  QTemporaryDir Dir;
  // Owns the dialogs the tests create with new; the tests never delete them themselves.
  TComponent Owner{nullptr};
};

TEST_F(DialogFixture, ScriptedOpenDialogReturnsTheChosenFile) {
  auto* D = new TOpenDialog(&Owner);
  D->SetFilter("Text|*.txt;*.log|All|*.*");
  D->SetInitialDir(Dir.path());
  D->SetOptions({ofFileMustExist, ofNoChangeDir});
  int Shown = 0;
  D->OnShow = [&](TObject*) { ++Shown; };
  // The answer function receives the dialog itself, sets a bare name and filter 2, and returns Ok.
  // Execute then resolves "a.txt" against InitialDir to the full path.
  DialogRunner().Answer([&](TComponent* Dlg) {
    auto* Open = dynamic_cast<TOpenDialog*>(Dlg);
    EXPECT_EQ(Open, D);
    EXPECT_EQ(Open->InitialDir(), Dir.path());
    Open->SetFileName("a.txt");
    Open->SetFilterIndex(2);
    return Ok;
  });
  const QString Cwd = QDir::currentPath();
  ASSERT_TRUE(D->Execute());
  EXPECT_EQ(D->FileName(), Dir.filePath("a.txt"));
  EXPECT_EQ(D->Files()->ToStringList(), QStringList{Dir.filePath("a.txt")});
  EXPECT_EQ(D->FilterIndex(), 2);
  EXPECT_EQ(Shown, 1);
  EXPECT_EQ(QDir::currentPath(), Cwd) << "ofNoChangeDir keeps the current folder";
  // One log entry per dialog: the class name, a colon and the dialog's text, which is empty here.
  EXPECT_EQ(DialogRunner().Log(), std::vector<String>{"TOpenDialog: "});
}

TEST_F(DialogFixture, CancelledAndRefusedAnswers) {
  auto* D = new TOpenDialog(&Owner);
  D->SetOptions({ofFileMustExist});
  // A bare Cancel code makes Execute return false.
  DialogRunner().Answer(Cancel);
  EXPECT_FALSE(D->Execute());

  DialogRunner().Answer([&](TComponent*) {
    D->SetFileName(Dir.filePath("missing.txt"));
    return Ok;
  });
  // With ofFileMustExist, a name of no file is not accepted as a choice. The refusal comes out as
  // EDialogScriptError rather than a false result.
  EXPECT_THROW(D->Execute(), EDialogScriptError) << "the dialog refuses a file that does not exist";

  bool Asked = false;
  // OnCanClose runs after a valid choice and can veto it, in which case Execute returns false.
  D->OnCanClose = [&](TObject*, bool& CanClose) {
    Asked = true;
    CanClose = false;
  };
  DialogRunner().Answer([&](TComponent*) {
    D->SetFileName(Dir.filePath("a.txt"));
    return Ok;
  });
  EXPECT_FALSE(D->Execute());
  EXPECT_TRUE(Asked);
}

TEST_F(DialogFixture, MultiSelectKeepsEveryFile) {
  auto* D = new TOpenDialog(&Owner);
  D->SetOptions({ofAllowMultiSelect, ofFileMustExist, ofNoChangeDir});
  DialogRunner().Answer([&](TComponent*) {
    // With ofAllowMultiSelect, Files keeps every chosen file and FileName is the first of them.
    D->SetFiles({Dir.filePath("a.txt"), Dir.filePath("b.txt")});
    return Ok;
  });
  ASSERT_TRUE(D->Execute());
  EXPECT_EQ(D->Files()->Count(), 2);
  EXPECT_EQ(D->FileName(), Dir.filePath("a.txt"));
}

TEST_F(DialogFixture, SaveDialogAsksBeforeReplacing) {
  auto* D = new TSaveDialog(&Owner);
  // ofOverwritePrompt makes an existing target raise a message box through the same runner. Such
  // an Execute needs two answers: the file choice, then the reply to the question.
  D->SetOptions({ofOverwritePrompt, ofNoChangeDir});
  D->SetDefaultExt("txt");
  D->SetInitialDir(Dir.path());
  // Queues a file-name answer. Name is captured by value, so the queued function still has it
  // after Pick returns.
  auto Pick = [&](const char* Name) {
    DialogRunner().Answer([&, Name](TComponent*) {
      D->SetFileName(QString::fromLatin1(Name));
      return Ok;
    });
  };
  // An existing file: the replace question comes through the runner too.
  Pick("a");
  // "a" plus DefaultExt gives a.txt, which exists, so this second answer goes to the replace
  // question. Answering No cancels the whole Execute.
  DialogRunner().Answer([](TComponent* Box) {
    auto* M = dynamic_cast<TMessageBox*>(Box);
    EXPECT_NE(M, nullptr);
    if (M) {
      EXPECT_TRUE(M->Text.contains("a.txt"));
    }
    return No;
  });
  EXPECT_FALSE(D->Execute());
  Pick("a");
  // Yes accepts the replace, and FileName becomes the full path.
  DialogRunner().Answer(Yes);
  EXPECT_TRUE(D->Execute());
  EXPECT_EQ(D->FileName(), Dir.filePath("a.txt"));
  // A new file needs no question.
  Pick("new.txt");
  EXPECT_TRUE(D->Execute());
  // new.txt does not exist, so no question is asked and no queued answer is left over.
  EXPECT_EQ(DialogRunner().PendingAnswers(), 0);
}

TEST_F(DialogFixture, SaveDialogTakesNewNamesWhateverFileMustExist) {
  auto* D = new TSaveDialog(&Owner);
  // For a save dialog ofFileMustExist has no effect here. "fresh" plus DefaultExt becomes
  // fresh.txt in InitialDir, though no such file exists.
  D->SetOptions({ofFileMustExist, ofNoChangeDir});
  D->SetInitialDir(Dir.path());
  D->SetDefaultExt("txt");
  DialogRunner().Answer([&](TComponent*) {
    D->SetFileName("fresh");
    return Ok;
  });
  ASSERT_TRUE(D->Execute());
  EXPECT_EQ(D->FileName(), Dir.filePath("fresh.txt"));
}

TEST_F(DialogFixture, StartFolderFollowsInitialDirThenTheLastDialog) {
  ASSERT_TRUE(QDir(Dir.path()).mkpath("Sub/Deeper"));
  auto* D = new TOpenDialog(&Owner);
  D->SetOptions({ofNoChangeDir});
  // "\\" and another letter case resolve as every other path does.
  D->SetInitialDir(Dir.path() + "\\sub\\DEEPER");
  EXPECT_EQ(D->StartFolder(), Dir.filePath("Sub/Deeper"));
  DialogRunner().Answer([&](TComponent*) {
    D->SetFileName("x.txt");
    return Ok;
  });
  const QString Cwd = QDir::currentPath();
  ASSERT_TRUE(D->Execute());
  EXPECT_EQ(D->FileName(), Dir.filePath("Sub/Deeper/x.txt"));
  // A dialog without a folder opens where the last one ended; the current folder stays.
  auto* Next = new TOpenDialog(&Owner);
  // A dialog with no InitialDir starts in the folder of the last confirmed choice, Sub/Deeper.
  EXPECT_EQ(Next->StartFolder(), Dir.filePath("Sub/Deeper"));
  EXPECT_EQ(QDir::currentPath(), Cwd);
  // Without ofNoChangeDir the current folder follows the choice.
  Next->SetInitialDir(Dir.path());
  DialogRunner().Answer([&](TComponent*) {
    Next->SetFileName("a.txt");
    return Ok;
  });
  ASSERT_TRUE(Next->Execute());
  // The comparison is canonical, since the current path comes back with links resolved while the
  // temporary path may not be.
  EXPECT_EQ(QDir::currentPath(), QDir(Dir.path()).canonicalPath());
  // Restores the process's current folder so later tests start from it.
  QDir::setCurrent(Cwd);
}

// Qt's dialog as Execute shows it: filters, the preselected entry, and patterns that
// match names in any letter case.
TEST_F(DialogFixture, QtDialogSetUp) {
  Touch("PHOTO.JPG");
  Touch("notes.txt");
  struct Case { int FilterIndex; const char* Selected; };
  // FilterIndex counts from 1. Both 0 and the out-of-range 7 fall back to the first filter, and 2
  // selects the second.
  const Case Cases[] = {{0, "Pictures (*.jpg *.jpeg)"}, {1, "Pictures (*.jpg *.jpeg)"}, {2, "Text (*.txt)"}, {7, "Pictures (*.jpg *.jpeg)"}};
  for (const Case& C : Cases) {
    TOpenDialog D(nullptr);
    // A description that already shows its patterns, with ";" between them, gets spaces there
    // instead of a second pattern list, as the expected name filters show.
    D.SetFilter("Pictures (*.jpg;*.jpeg)|*.jpg;*.jpeg|Text|*.txt");
    D.SetFilterIndex(C.FilterIndex);
    D.SetInitialDir(Dir.path());
    D.SetDefaultExt("jpg");
    QFileDialog Q;
    D.PrepareQtDialog(Q);
    EXPECT_EQ(Q.nameFilters(), (QStringList{"Pictures (*.jpg *.jpeg)", "Text (*.txt)"}));
    EXPECT_EQ(Q.selectedNameFilter(), QString::fromLatin1(C.Selected)) << C.FilterIndex;
    EXPECT_EQ(Q.defaultSuffix(), "jpg");
    EXPECT_EQ(Q.directory().path(), Dir.path());
  }
  TOpenDialog D(nullptr);
  D.SetFilter("Pictures|*.jpg");
  D.SetInitialDir(Dir.path());
  QFileDialog Q;
  D.PrepareQtDialog(Q);
  Q.show();
  // The file list inside Qt's dialog, read to see which names the pattern lets through.
  auto* View = Q.findChild<QListView*>("listView");
  ASSERT_NE(View, nullptr);
  auto Names = [&] {
    QStringList N;
    for (int R = 0; R < View->model()->rowCount(View->rootIndex()); ++R)
      N << View->model()->index(R, 0, View->rootIndex()).data().toString();
    return N;
  };
  // The list fills asynchronously, so the test waits up to 3 seconds. "*.jpg" must match
  // PHOTO.JPG, while notes.txt stays out.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Names().contains("PHOTO.JPG"); }, 3000)) << Names().join(",").toStdString();
  EXPECT_FALSE(Names().contains("notes.txt"));
  Q.hide();
}

TEST_F(DialogFixture, UnansweredDialogFailsInsteadOfBlocking) {
  auto* D = new TOpenDialog(&Owner);
  D->SetTitle("Pick a project");
  // With no queued answer, Execute throws instead of waiting, and the message names the dialog's
  // title.
  try {
    D->Execute();
    FAIL() << "no exception";
  } catch (const EDialogScriptError& E) {
    EXPECT_TRUE(E.Message().contains("Pick a project")) << E.Message().toStdString();
  }
  EXPECT_THROW(MessageDlg("Really?", mtConfirmation, {mbYes, mbNo}), EDialogScriptError);
}

TEST_F(DialogFixture, MessageDialogAnswers) {
  DialogRunner().Answer([](TComponent* Box) {
    auto* M = dynamic_cast<TMessageBox*>(Box);
    // With Yes and No buttons, the box's default button is Yes.
    EXPECT_EQ(M->Text, "Delete it?");
    EXPECT_EQ(M->DlgType, mtConfirmation);
    EXPECT_TRUE(M->Buttons.Contains(mbNo));
    EXPECT_EQ(M->DefaultButton, mbYes);
    return No;
  });
  EXPECT_EQ(MessageDlg("Delete it?", mtConfirmation, {mbYes, mbNo}), No);
  DialogRunner().Answer(Ok);
  ShowMessage("Done");
  // ShowMessage logs "TMessageBox: " followed by its text.
  EXPECT_EQ(DialogRunner().Log().back(), "TMessageBox: Done");
}

TEST(CtlDialogs, FilterConversion) {
  // Each description|patterns pair becomes "description (patterns)", with ";" turned into spaces.
  // An empty string gives no filters, a trailing "|" is ignored, and a description without its
  // pattern part throws EConvertError.
  EXPECT_EQ(FilterToQtNameFilters("Text|*.a;*.b|All|*.*"), (QStringList{"Text (*.a *.b)", "All (*.*)"}));
  EXPECT_EQ(FilterToQtNameFilters(""), QStringList{});
  EXPECT_EQ(FilterToQtNameFilters("Forms (*.dfm)|*.dfm|"), QStringList{"Forms (*.dfm)"});
  EXPECT_EQ(FilterToQtNameFilters("Jpeg files (*.jpg;*.jpeg)|*.jpg;*.jpeg"), QStringList{"Jpeg files (*.jpg *.jpeg)"});
  EXPECT_THROW(FilterToQtNameFilters("Text|*.a|Broken"), EConvertError);
  // The index counts from 1. Index 3 is past the two pairs and gives an empty list.
  EXPECT_EQ(FilterPatterns("Text|*.a;*.b|All|*.*", 1), (QStringList{"*.a", "*.b"}));
  EXPECT_EQ(FilterPatterns("Text|*.a;*.b|All|*.*", 3), QStringList{});
}

}  // namespace

namespace {

// Font changes made while the dialog is open are undone on Cancel (size back to 10, no style) and
// kept on Ok.
TEST_F(DialogFixture, FontDialogChangesFontOnlyWhenConfirmed) {
  auto* D = new TFontDialog(&Owner);
  D->Font()->SetName("DejaVu Sans");
  D->Font()->SetSize(10);
  DialogRunner().Answer([](TComponent* Dlg) {
    auto* F = dynamic_cast<TFontDialog*>(Dlg);
    F->Font()->SetSize(20);
    F->Font()->SetStyle({fsBold});
    return Cancel;
  });
  EXPECT_FALSE(D->Execute());
  EXPECT_EQ(D->Font()->Size(), 10);
  EXPECT_TRUE(D->Font()->Style().Empty());
  DialogRunner().Answer([](TComponent* Dlg) {
    dynamic_cast<TFontDialog*>(Dlg)->Font()->SetSize(14);
    return Ok;
  });
  EXPECT_TRUE(D->Execute());
  EXPECT_EQ(D->Font()->Size(), 14);
}

// Cancel restores clRed, and Ok keeps clLime.
TEST_F(DialogFixture, ColorDialogKeepsColourWhenCancelled) {
  auto* D = new TColorDialog(&Owner);
  D->SetColor(clRed);
  DialogRunner().Answer([](TComponent* Dlg) {
    dynamic_cast<TColorDialog*>(Dlg)->SetColor(clBlue);
    return Cancel;
  });
  EXPECT_FALSE(D->Execute());
  EXPECT_EQ(D->Color(), clRed);
  DialogRunner().Answer([](TComponent* Dlg) {
    dynamic_cast<TColorDialog*>(Dlg)->SetColor(clLime);
    return Ok;
  });
  EXPECT_TRUE(D->Execute());
  EXPECT_EQ(D->Color(), clLime);
}

}  // namespace

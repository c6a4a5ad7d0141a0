// The export dialog over the goods grid on SQLite: each target written through
// the dialog and read back, the choices that steer the writers, the copy grid
// and what the dialog keeps between runs.
#include "../dbdialogs/DBDlgFixture.h"
#include "../dbdialogs/ExportFixture.h"
#include "../dbdialogs/OpenpyxlReader.h"

#include "ReportDialogEntries.h"
#include "ComCtrls.h"
#include "ShellSvc.h"
#include "TreeNodes.h"
#include "vDBExport.h"
#include "RecViewSource.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

namespace {

// Fixture for the export dialog over the goods grid. Multi-select lets tests pick rows. The
// shell-open handler is swapped for one that records the file instead of opening it, and the
// previous handler is put back in TearDown.
class ExportDialogTest : public DBDlgTest {
protected:
  void SetUp() override {
    DBDlgTest::SetUp();
    Grid->SetOptions(Grid->Options() + dgMultiSelect);
    // SetShellOpenHandler hands back the previous handler, which is kept in OldOpen for TearDown.
    OldOpen = SetShellOpenHandler([this](const QUrl& U) {
      Opened << U.toLocalFile();
      return true;
    });
  }
  void TearDown() override {
    SetShellOpenHandler(OldOpen);
    DBDlgTest::TearDown();
  }
  // Opens the dialog for the grid; Script runs while it is shown, then it closes.
  void Run(const std::function<void(TvDBExportForm*)>& Script, bool NoTemplate = false) {
    // The script is registered before ExportGridDialog shows the form. Cancel closes the dialog
    // after the script, so each Run leaves the dialog closed.
    OnDialog<TvDBExportForm>([&](TvDBExportForm* F) {
      Script(F);
      F->btCancel->Click();
    });
    // NoTemplate goes in as the fourth argument. When it is true, the template target is absent
    // (see the end of TemplateTargetNeedsATemplateAndPicksTheEngine).
    ExportGridDialog(Grid, true, true, NoTemplate, false);
  }
  // The next save dialog: Check sees it, then it confirms File (or cancels).
  void AnswerSave(const String& File, const std::function<void(TSaveDialog*)>& Check = nullptr) {
    // Returning 1 confirms the dialog and 0 cancels it, so an empty File acts as a cancelled save.
    // A dialog of another type fails the test and is cancelled.
    DialogRunner().Answer([File, Check](TComponent* D) {
      auto* S = dynamic_cast<TSaveDialog*>(D);
      EXPECT_NE(S, nullptr);
      if (!S) return 0;
      if (Check) Check(S);
      S->SetFileName(File);
      return File.isEmpty() ? 0 : 1;
    });
  }
  // Chooses the template target and the template File.
  static void ChooseTemplate(TvDBExportForm* F, const String& File) {
    // Index 3 is the template target. rgClick runs the handler that setting the index alone does
    // not.
    F->rg->SetItemIndex(3);
    F->rgClick(F->rg);
    // The answer is queued before btRepFileClick opens the file dialog it is meant for.
    DialogRunner().Answer([File](TComponent* D) {
      static_cast<TOpenDialog*>(D)->SetFileName(File);
      return 1;
    });
    F->btRepFileClick(F->btRepFile);
  }
  // Chooses target T, "Save only", and runs Ok into File.
  void ExportTo(TvDBExportForm* F, int T, const String& File) {
    F->rg->SetItemIndex(T);
    F->rgClick(F->rg);
    F->cbAction_nostore->SetItemIndex(0);
    AnswerSave(File);
    F->btOkClick(F->btOk);
  }
  // CRLF is turned into LF and empty lines are dropped. A file that cannot be opened gives an
  // empty list.
  static QStringList Lines(const String& File) {
    QFile Fl(File);
    if (!Fl.open(QIODevice::ReadOnly)) return {};
    QString S = QString::fromUtf8(Fl.readAll());
    S.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return S.split(u'\n', Qt::SkipEmptyParts);
  }
  // Locate makes each ID the current record, which SetCurrentRowSelected then adds to the
  // selection. A failed ASSERT returns from this helper only.
  static void SelectIds(TCustomDBGrid* G, std::initializer_list<int> Ids) {
    TDataSet* D = G->DataSource()->DataSet();
    for (int I : Ids) {
      ASSERT_TRUE(D->Locate(QStringLiteral("ID"), Variant(I), {}));
      G->SelectedRows()->SetCurrentRowSelected(true);
    }
  }
  TShellOpenHandler OldOpen;
  QStringList Opened;
};

// The dialog's copy grid is hidden. The column order, visibility and separator set there steer the
// export, while the grid on screen keeps all its columns with ID first. "#124" yields '|'. Text
// values come out quoted and IDs unquoted.
TEST_F(ExportDialogTest, TextExportOfTheCopyGridKeepsTheSourceAndItsLayout) {
  const String File = Dir.filePath(QStringLiteral("goods.txt"));
  const int SourceCols = Grid->Columns()->Count();
  Run([&](TvDBExportForm* F) {
    ASSERT_NE(F->DBGrid, nullptr);
    EXPECT_FALSE(F->DBGrid->Visible());
    EXPECT_FALSE(F->chSelRecOnly->Visible());
    // Only ID and Name in the export, Name first.
    for (int C = 0; C < F->DBGrid->Columns()->Count(); ++C) {
      TColumn* Col = F->DBGrid->Columns()->Items(C);
      Col->SetVisible(Col->FieldName() == QLatin1String("ID") || Col->FieldName() == QLatin1String("Name"));
    }
    // Moves the second column to the front, so Name comes before ID in the file.
    F->DBGrid->Columns()->Items(1)->SetIndex(0);
    F->chCol1->SetChecked(false);
    F->cbSeparator_nostore->SetText(QStringLiteral("#124"));
    ExportTo(F, 0, File);
  });
  EXPECT_EQ(Lines(File), (QStringList{"Name|ID", "\"O'Brien\"|1", "\"Ærø Čech\"|2", "\"50*\"|3",
                                      "\"500\"|4", "\"abc 50% off\"|5"}));
  // The grid on screen is untouched.
  EXPECT_EQ(Grid->Columns()->Count(), SourceCols);
  for (int C = 0; C < SourceCols; ++C) EXPECT_TRUE(Grid->Columns()->Items(C)->Visible());
  EXPECT_EQ(Grid->Columns()->Items(0)->FieldName(), QStringLiteral("ID"));
  // The copy's layout returns on the next opening; the link copies the grid again.
  Run([&](TvDBExportForm* F) {
    EXPECT_EQ(F->DBGrid->Columns()->Items(0)->FieldName(), QStringLiteral("Name"));
    EXPECT_FALSE(F->DBGrid->Columns()->Items(2)->Visible());
    EXPECT_EQ(F->cbSeparator_nostore->Text(), QStringLiteral("#124"));
    EXPECT_FALSE(F->chCol1->Checked());
    F->lblSetDefaultColAnchorClick(F->lblSetDefaultCol, QStringLiteral("Default"));
    EXPECT_EQ(F->DBGrid->Columns()->Items(0)->FieldName(), QStringLiteral("ID"));
    EXPECT_TRUE(F->DBGrid->Columns()->Items(2)->Visible());
  });
}

// The first opening shows the designed choices. Unchecking chFName1 through its click handler
// disables chFRealName1. The choices made before Cancel closes the dialog, including target 2 and
// action 2, are what the second opening shows.
TEST_F(ExportDialogTest, FirstOpeningShowsTheDesignedChoicesThenTheSavedOnes) {
  Run([&](TvDBExportForm* F) {
    EXPECT_EQ(F->rg->ItemIndex(), 0);
    EXPECT_EQ(F->pg->ActivePageIndex(), 0);
    EXPECT_TRUE(F->pg->Visible());
    EXPECT_EQ(F->cbAction_nostore->Text(), QStringLiteral("Show"));
    EXPECT_EQ(F->cbSeparator_nostore->Text(), QStringLiteral("; (semicolon)"));
    EXPECT_EQ(F->eCharSet->AsInteger(), 238);
    EXPECT_TRUE(F->btOk->Enabled());
    EXPECT_TRUE(F->lblSetDefaultCol->Visible());
    F->chFName1->SetChecked(false);
    F->chFName1Click(F->chFName1);
    EXPECT_FALSE(F->chFRealName1->Enabled());
    F->rg->SetItemIndex(2);
    F->cbAction_nostore->SetItemIndex(2);
  });
  Run([&](TvDBExportForm* F) {
    EXPECT_EQ(F->rg->ItemIndex(), 2);
    // Target 2 brings up page 1 of pg on the next opening.
    EXPECT_EQ(F->pg->ActivePageIndex(), 1);
    EXPECT_EQ(F->cbAction_nostore->ItemIndex(), 2);
    EXPECT_EQ(F->cbAction_nostore->Items()->Count(), 3);
    EXPECT_FALSE(F->chFName1->Checked());
    EXPECT_FALSE(F->chFRealName1->Enabled());
  });
}

// Esc closes the dialog from its controls, as its Cancel button does.
TEST_F(ExportDialogTest, EscapeClosesTheDialog) {
  // Each entry picks one control for a fresh opening of the dialog. That control gets the focus
  // and then the Esc key.
  const std::function<TWinControl*(TvDBExportForm*)> Controls[] = {
      [](TvDBExportForm* F) { return F->ActiveControl(); },
      [](TvDBExportForm* F) { return F->cbSeparator_nostore; },
      [](TvDBExportForm* F) { return F->chFName1; },
      [](TvDBExportForm* F) { return F->btOk; },
  };
  for (const auto& Control : Controls) {
    int Result = -1;
    String Focused;
    OnDialog<TvDBExportForm>([&](TvDBExportForm* F) {
      TWinControl* C = Control(F);
      ASSERT_NE(C, nullptr);
      Focused = C->Name();
      C->SetFocus();
      QTest::keyClick(C->Widget(), Qt::Key_Escape);
      // ModalResult is read inside the script, while the form still exists.
      Result = F->ModalResult();
    });
    ExportGridDialog(Grid, true, true, false, false);
    EXPECT_EQ(Result, mrCancel) << Focused.toStdString();
  }
}

// "#" followed by a number gives that character code, and "#x" gives the character 0. An entry
// with a blank gives only its first character, or its code, so "fourteen chars" gives "f". An
// entry without a blank, such as "12345678", comes back whole, and an empty entry gives an empty
// separator.
TEST_F(ExportDialogTest, SeparatorEntries) {
  const struct {
    const char* Entry;
    String Want;
  } Cases[] = {{", (comma)", ","},           {"; (semicolon)", ";"}, {"#9   (tab)", "\t"},
               {"#32  (space)", " "},        {"#124", "|"},          {"abc", "abc"},
               {"fourteen chars", "f"},      {"12345678", "12345678"}, {"#x", String(QChar(0))},
               {"", ""}};
  for (const auto& C : Cases)
    EXPECT_EQ(TvDBExportForm::SeparatorFromText(QString::fromUtf8(C.Entry)), C.Want) << C.Entry;
}

// With rows 2 and 4 selected and "selected rows only" checked, the file holds a header line and
// those two rows.
TEST_F(ExportDialogTest, SelectedRowsOnlyFollowsTheGridSelection) {
  const String File = Dir.filePath(QStringLiteral("sel.txt"));
  SelectIds(Grid, {2, 4});
  Run([&](TvDBExportForm* F) {
    EXPECT_TRUE(F->chSelRecOnly->Visible());
    F->chSelRecOnly->SetChecked(true);
    F->cbSeparator_nostore->SetText(QStringLiteral(";"));
    F->chCol1->SetChecked(false);
    F->rbAllCol->SetChecked(false);
    F->rbSelCol->SetChecked(true);
    ExportTo(F, 0, File);
  });
  const QStringList L = Lines(File);
  ASSERT_EQ(L.size(), 3);
  EXPECT_TRUE(L[1].startsWith(QStringLiteral("2;\"Ærø Čech\""))) << L[1].toStdString();
  EXPECT_TRUE(L[2].startsWith(QStringLiteral("4;\"500\""))) << L[2].toStdString();
  // Without a selection the box is hidden and its saved check has no effect.
  Grid->SelectedRows()->Clear();
  Run([&](TvDBExportForm* F) {
    EXPECT_FALSE(F->chSelRecOnly->Visible());
    EXPECT_TRUE(F->chSelRecOnly->Checked());
    ExportTo(F, 0, File);
  });
  EXPECT_EQ(Lines(File).size(), 6);
}

TEST_F(ExportDialogTest, WorkbookAndSylkTargets) {
  const String Xlsx = Dir.filePath(QStringLiteral("goods.xlsx"));
  const String Slk = Dir.filePath(QStringLiteral("goods.slk"));
  Run([&](TvDBExportForm* F) {
    // Target 1 is the workbook. It shows the freeze-panes option and the first picture, while
    // target 2 (SYLK) hides freeze panes and shows the second.
    F->rg->SetItemIndex(1);
    F->rgClick(F->rg);
    EXPECT_TRUE(F->chFreezePanes2->Visible());
    EXPECT_TRUE(F->Image2a->Visible());
    EXPECT_FALSE(F->Image2b->Visible());
    F->chFreezePanes2->SetChecked(true);
    F->chSum2->SetChecked(false);
    F->cbAction_nostore->SetItemIndex(0);
    // The check runs while the save dialog is shown, before its file name is set.
    AnswerSave(Xlsx, [](TSaveDialog* S) {
      EXPECT_EQ(S->Filter(), QStringLiteral("Excel file (*.xls*)|*.xls*|All files (*.*)|*.*"));
      EXPECT_EQ(S->DefaultExt(), QStringLiteral("xlsx"));
    });
    F->btOkClick(F->btOk);
    F->rg->SetItemIndex(2);
    F->rgClick(F->rg);
    EXPECT_FALSE(F->chFreezePanes2->Visible());
    EXPECT_TRUE(F->Image2b->Visible());
    // The SYLK code page cannot store "Ærø Čech": the writer says so, the
    // file there stays as it was and the wait window is gone.
    QFile Old(Slk);
    // A file with known content already at the SYLK path shows whether the failed export replaced
    // it.
    ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
    Old.write("old");
    Old.close();
    AnswerSave(Slk, [](TSaveDialog* S) { EXPECT_EQ(S->DefaultExt(), QStringLiteral("slk")); });
    QStringList Texts;
    // The message dialog's labels are collected so that the refused name can be looked for in
    // them.
    DialogRunner().Answer([&Texts](TComponent* C) {
      if (auto* D = dynamic_cast<TvDlgForm*>(C))
        for (TvHTMLLabel* L : D->DlgLabels) Texts << L->Caption();
      return 1;
    });
    F->btOkClick(F->btOk);
    EXPECT_TRUE(Texts.join(u' ').contains(QStringLiteral("Ærø Čech"))) << Texts.join(u' ').toStdString();
    EXPECT_EQ(WaitWindow(), nullptr);
    ASSERT_TRUE(Old.open(QIODevice::ReadOnly));
    EXPECT_EQ(Old.readAll(), QByteArray("old"));
    Old.close();
    // Without the Name column it goes through.
    for (int C = 0; C < F->DBGrid->Columns()->Count(); ++C)
      if (F->DBGrid->Columns()->Items(C)->FieldName() == QLatin1String("Name"))
        F->DBGrid->Columns()->Items(C)->SetVisible(false);
    // A second save to the same path, now without the Name column.
    AnswerSave(Slk);
    F->btOkClick(F->btOk);
  });
  const QJsonObject Book = ReadWithOpenpyxl(Xlsx);
  const QJsonObject Sheet = Sheet0(Book);
  const QJsonObject Cells = Sheet[QStringLiteral("cells")].toObject();
  // B3 is the Name of the second data row, ID 2. A6 holds the last ID. With the sum unchecked
  // there is no row 7, and panes frozen at A2 keep the header row in view.
  EXPECT_EQ(Cells[QStringLiteral("B3")].toObject()[QStringLiteral("v")].toString(), QStringLiteral("Ærø Čech"));
  EXPECT_EQ(Cells[QStringLiteral("A6")].toObject()[QStringLiteral("v")].toInt(), 5);
  EXPECT_FALSE(Cells.contains(QStringLiteral("A7")));  // no sum row
  EXPECT_EQ(Sheet[QStringLiteral("panes")].toString(), QStringLiteral("A2"));
  // Reads the SYLK file, or gives an empty array if it is missing.
  const QByteArray S = [&] {
    QFile Fl(Slk);
    return Fl.open(QIODevice::ReadOnly) ? Fl.readAll() : QByteArray();
  }();
  // A SYLK file opens with an ID record and ends with an E record. "O'Brien" is absent because the
  // Name column was hidden.
  EXPECT_TRUE(S.startsWith("ID;")) << S.left(40).toStdString();
  EXPECT_TRUE(S.contains("\"Praha\"")) << S.toStdString();
  EXPECT_FALSE(S.contains("O'Brien")) << S.toStdString();
  EXPECT_TRUE(S.trimmed().endsWith("E")) << S.right(20).toStdString();
}

TEST_F(ExportDialogTest, TemplateTargetNeedsATemplateAndPicksTheEngine) {
  const String Docx = Dir.filePath(QStringLiteral("T.DOCX"));
  const String Txt = Dir.filePath(QStringLiteral("t<1>.txt"));
  Run([&](TvDBExportForm* F) {
    ASSERT_EQ(F->rg->Items()->Count(), 4);
    F->rg->SetItemIndex(3);
    F->rgClick(F->rg);
    EXPECT_FALSE(F->btOk->Enabled());
    EXPECT_FALSE(F->btFields->Enabled());
    EXPECT_FALSE(F->rbSelCol->Enabled());
    const struct {
      String Template, Filter, Ext;
      bool Charset;
    } Cases[] = {{Docx, "MSWord document (*.docx)|*.docx|All files (*.*)|*.*", "DOCX", false},
                 {Dir.filePath(QStringLiteral("t.Rtf")), "Rich text format (*.rtf)|*.rtf|All files (*.*)|*.*", "Rtf", true},
                 {Txt, "All files (*.*)|*.*", "txt", false}};
    for (const auto& C : Cases) {
      // The reference capture of C is fine, because the answer is used within the same iteration.
      DialogRunner().Answer([&](TComponent* D) {
        static_cast<TOpenDialog*>(D)->SetFileName(C.Template);
        return 1;
      });
      F->btRepFileClick(F->btRepFile);
      EXPECT_TRUE(F->btOk->Enabled());
      EXPECT_EQ(F->eCharSet->Enabled(), C.Charset);
      EXPECT_TRUE(F->lRepFile->Visible());
      // A cancelled save dialog writes nothing.
      AnswerSave(String(), [&](TSaveDialog* S) {
        EXPECT_EQ(S->Filter(), C.Filter);
        EXPECT_EQ(S->DefaultExt(), C.Ext);
      });
      F->btOkClick(F->btOk);
    }
    // The name is shown as text, not as markup.
    EXPECT_TRUE(F->lRepFile->Caption().contains(QStringLiteral("t&lt;1&gt;.txt")));
  });
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).filter(QStringLiteral(".txt")).size(), 0);
  Run([&](TvDBExportForm* F) { EXPECT_EQ(F->rg->Items()->Count(), 3); }, true);
}

// The template's text holds the placeholder A.Name between backslashes, and the output must show
// the current record's Name in its place. Action 1 also passes the written file to the shell-open
// handler, which records it in Opened.
TEST_F(ExportDialogTest, RtfTemplateFilledWithTheGridsDataset) {
  const String Tpl = Dir.filePath(QStringLiteral("list.rtf"));
  const String Out = Dir.filePath(QStringLiteral("out.rtf"));
  {
    QFile T(Tpl);
    ASSERT_TRUE(T.open(QIODevice::WriteOnly));
    T.write("{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Arial;}}\\f0 Goods: \\\\A.Name\\\\\\par }");
  }
  Run([&](TvDBExportForm* F) {
    ChooseTemplate(F, Tpl);
    F->cbAction_nostore->SetItemIndex(1);
    AnswerSave(Out);
    F->btOkClick(F->btOk);
    EXPECT_EQ(WaitWindow(), nullptr);
  });
  QFile O(Out);
  ASSERT_TRUE(O.open(QIODevice::ReadOnly));
  EXPECT_TRUE(O.readAll().contains("Goods: O'Brien"));
  ASSERT_EQ(Opened.size(), 1);
  EXPECT_EQ(QFileInfo(Opened[0]).fileName(), QStringLiteral("out.rtf"));
}

// The output path goes through "./", yet it still names the template file. The export is refused
// with an error, the template keeps its bytes and nothing is opened.
TEST_F(ExportDialogTest, TheTemplateItselfIsRefusedAsOutput) {
  const String Tpl = Dir.filePath(QStringLiteral("same.rtf"));
  const QByteArray Body = "{\\rtf1\\ansi \\\\A.Name\\\\\\par }";
  {
    QFile T(Tpl);
    ASSERT_TRUE(T.open(QIODevice::WriteOnly));
    T.write(Body);
  }
  QStringList Texts;
  Run([&](TvDBExportForm* F) {
    ChooseTemplate(F, Tpl);
    F->cbAction_nostore->SetItemIndex(0);
    AnswerSave(Dir.filePath(QStringLiteral("./same.rtf")));
    AnswerErrorDialog(&Texts);
    F->btOkClick(F->btOk);
  });
  EXPECT_TRUE(Texts.join(u' ').contains(QStringLiteral("cannot be the template file"))) << Texts.join(u' ').toStdString();
  QFile T(Tpl);
  ASSERT_TRUE(T.open(QIODevice::ReadOnly));
  EXPECT_EQ(T.readAll(), Body);
  EXPECT_TRUE(Opened.isEmpty());
}

// A tree view has no dataset, no default-columns link and no sum option. The template's reference
// to dataset A then comes out as "unknown dataset" text in the output.
TEST_F(ExportDialogTest, TreeSourceWithATemplateHasNoDataset) {
  const String Tpl = Dir.filePath(QStringLiteral("tree.rtf"));
  {
    QFile T(Tpl);
    ASSERT_TRUE(T.open(QIODevice::WriteOnly));
    T.write("{\\rtf1\\ansi \\\\A.Name\\\\\\par }");
  }
  auto* Tree = new TTreeView(Form);
  Tree->SetParent(Form);
  Tree->Items()->Add(nullptr, QStringLiteral("Root"));
  OnDialog<TvDBExportForm>([&](TvDBExportForm* F) {
    EXPECT_FALSE(F->lblSetDefaultCol->Visible());
    EXPECT_FALSE(F->chSum2->Visible());
    EXPECT_EQ(F->DataSet, nullptr);
    ChooseTemplate(F, Tpl);
    F->cbAction_nostore->SetItemIndex(0);
    AnswerSave(Dir.filePath(QStringLiteral("tree-out.rtf")));
    F->btOkClick(F->btOk);
    EXPECT_EQ(WaitWindow(), nullptr);
    F->btCancel->Click();
  });
  ExportDataDialog(stTreeView, Tree, true, true, false, false, false);
  QFile Out(Dir.filePath(QStringLiteral("tree-out.rtf")));
  ASSERT_TRUE(Out.open(QIODevice::ReadOnly));
  EXPECT_TRUE(Out.readAll().contains("unknown dataset"));
}

// With ExportExcelNoFileName set, action 1 and both add options off, Ok exports with no file
// dialog and no file name. The flag is cleared at the end, because the configuration outlives the
// test.
TEST_F(ExportDialogTest, WorkbookWithoutAFileNameAsksForNone) {
  VelmCompConfig().RTFRepDlgCfg.ExportExcelNoFileName = true;
  Run([&](TvDBExportForm* F) {
    F->rg->SetItemIndex(1);
    F->rgClick(F->rg);
    F->cbAction_nostore->SetItemIndex(1);
    F->chAdd2->SetChecked(false);
    F->chAddSheet2->SetChecked(false);
    F->btOkClick(F->btOk);  // the strict script raises on any dialog
    EXPECT_EQ(F->XLSExp->ExportFile(), String());
  });
  VelmCompConfig().RTFRepDlgCfg.ExportExcelNoFileName = false;
}

// A dataset source has no copy grid, no default-columns link and no filter, but does have the
// Fields button. With these choices and the last argument true, the file holds a single line of
// field names.
TEST_F(ExportDialogTest, DatasetSourceStructureOnly) {
  const String File = Dir.filePath(QStringLiteral("struct.txt"));
  OnDialog<TvDBExportForm>([&](TvDBExportForm* F) {
    EXPECT_EQ(F->DataSet, Q);
    EXPECT_EQ(F->DBGrid, nullptr);
    EXPECT_FALSE(F->lblSetDefaultCol->Visible());
    EXPECT_FALSE(F->btFilter->Enabled());
    EXPECT_TRUE(F->btFields->Enabled());
    F->chFName1->SetChecked(true);
    F->chFRealName1->SetChecked(true);
    F->chCol1->SetChecked(false);
    F->cbSeparator_nostore->SetText(QStringLiteral(", (comma)"));
    ExportTo(F, 0, File);
    F->btCancel->Click();
  });
  ExportDataDialog(stDataset, Q, false, true, false, false, true);
  EXPECT_EQ(Lines(File).join(u'\n').toStdString(), "ID,Name,City,Unit_Price,Ship Date,Code]x,Unit-Price,Active");  // memos are left out by the text writer
}

// The record view exports its current record: ID 2, found by Locate, lands in cell A2 under the
// header row.
TEST_F(ExportDialogTest, RecordViewSourceReachesTheWorkbook) {
  const String Xlsx = Dir.filePath(QStringLiteral("record.xlsx"));
  TvDBRecView* View = NewRecView(Form, Src, {"ID", "City"});
  ASSERT_TRUE(Q->Locate(QStringLiteral("ID"), Variant(2), {}));
  OnDialog<TvDBExportForm>([&](TvDBExportForm* F) {
    EXPECT_EQ(F->RecView, View);
    ExportTo(F, 1, Xlsx);
    F->btCancel->Click();
  });
  ExportDataDialog(stRecView, View, false, false, false, false, false);
  ASSERT_TRUE(QFileInfo::exists(Xlsx));
  const QJsonObject Cells =
      Sheet0(ReadWithOpenpyxl(Xlsx))[QStringLiteral("cells")].toObject();
  EXPECT_EQ(Cells[QStringLiteral("A2")].toObject()[QStringLiteral("v")].toInt(), 2);
}

// After registration the grid entry is set. A closed dataset, or a null source, opens no dialog,
// so the strict script never raises and no answer is queued.
TEST_F(ExportDialogTest, EntryPointsAndMissingSources) {
  RegisterReportDialogs();
  ASSERT_TRUE(bool(ReportDialogEntries().ExportGridDialog));
  // A closed dataset or no source: no dialog (the strict script would raise).
  Q->Close();
  ReportDialogEntries().ExportGridDialog(Grid, true, true, false, false);
  ReportDialogEntries().ExportDataDialog(stGrid, nullptr, true, true, false, false, false);
  EXPECT_EQ(DialogRunner().PendingAnswers(), 0);
}

}  // namespace

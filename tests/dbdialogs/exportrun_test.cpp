// The run both export components share: progress and the wait window, the
// abort link, selected rows of a grid, missing data, and the action after the
// file. Each case runs with the text and the SYLK export.

#include "DBGrids.h"
#include "ExportFixture.h"
#include "SLKExport.h"
#include "TXTExport.h"
#include "WaitWindowClick.h"
#include "vDBGrid.h"

#include <QTest>

namespace {

// These overloads adapt a callback with no arguments to each exporter's event signature; the SYLK
// events carry two extra ints, which are ignored here.
void OnAfter(TTXTExport* E, std::function<void()> F) {
  E->OnAfterExport = [F](TObject*) { F(); };
}
void OnAfter(TSLKExport* E, std::function<void()> F) {
  E->OnAfterExport = [F](TObject*, int, int) { F(); };
}
void OnBefore(TTXTExport* E, std::function<void()> F) {
  E->OnBeforeExport = [F](TObject*) { F(); };
}
void OnBefore(TSLKExport* E, std::function<void()> F) {
  E->OnBeforeExport = [F](TObject*, int, int) { F(); };
}

// Builds a table of Count rows with IDs 1 to Count named r1, r2 and so on, positioned on the first
// record.
std::unique_ptr<TMemDataSet> MakeRows(int Count) {
  auto D = MakeTable({{"ID", ftInteger}, {"Name", ftWideString, 10}}, {});
  for (int I = 1; I <= Count; ++I) D->AppendRecord({I, QStringLiteral("r%1").arg(I)});
  D->First();
  return D;
}

}  // namespace

template <class T>
class ExportRun : public ExportTest {
protected:
  void SetUp() override {
    ExportTest::SetUp();
    // Each test gets a fresh exporter that takes no action after the file is written and writes to
    // a path inside the fixture's directory.
    Exp = new T(nullptr);
    Exp->SetActionAfter(aaNone);
    Exp->SetExportFile(Path("out.dat"));
  }
  void TearDown() override {
    Exp->Free();
    ExportTest::TearDown();
  }
  // The exported lines that hold a row name ("r" and digits).
  QStringList RowNames() const {
    // The first match of r and digits is taken from each result line, so the rows that were
    // exported can be compared by name and in order.
    QStringList R;
    const QRegularExpression Re(QStringLiteral("r\\d+"));
    for (int I = 0; I < Exp->ExportResult()->Count(); ++I) {
      const auto M = Re.match(Exp->ExportResult()->Strings(I));
      if (M.hasMatch()) R << M.captured();
    }
    return R;
  }
  T* Exp = nullptr;
};

using Exporters = ::testing::Types<TTXTExport, TSLKExport>;
TYPED_TEST_SUITE(ExportRun, Exporters);

TYPED_TEST(ExportRun, ProgressUpdatesTheWaitWindowEveryHundredRows) {
  auto D = MakeRows(250);
  auto* E = this->Exp;
  E->SetShowProgressBar(true);
  int Starting = 0, Running = 0, Ending = 0;
  std::vector<int> Updates;  // events at which the wait window's bar moved
  int LastPos = -1;
  E->OnProgressEvent = [&](TObject* Sender, TProgressStage Stage, Byte Percent, bool, const TRect&, const String& Msg) {
    EXPECT_EQ(Sender, E);
    if (Stage == psStarting) {
      ++Starting;
      EXPECT_EQ(Msg, QStringLiteral("Exporting of data..."));
      return;
    }
    if (Stage == psEnding) {
      ++Ending;
      EXPECT_EQ(Percent, 100);
      return;
    }
    ++Running;
    // With 250 rows, the Running-th event reports Running × 100 / 250 rounded; for example, the
    // 100th event reports 40 and the 200th reports 80.
    EXPECT_EQ(Percent, int(Round(Running * 100.0 / 250)));
    TForm* W = WaitWindow();
    ASSERT_NE(W, nullptr);
    auto* Bar = static_cast<TProgressBar*>(W->FindComponent(QStringLiteral("Progress")));
    // A change is recorded only when the visible bar's position differs from the last one seen, so
    // the expected list {100, 200} means the bar moved to 40 and then 80 during the run.
    if (Bar->Visible() && Bar->Position() != LastPos) {
      Updates.push_back(Running);
      LastPos = Bar->Position();
      EXPECT_EQ(LastPos, Percent);
    }
  };
  EXPECT_TRUE(E->Execute(D.get()));
  EXPECT_EQ(Starting, 1);
  EXPECT_EQ(Running, 250);
  EXPECT_EQ(Ending, 1);
  EXPECT_EQ(Updates, (std::vector<int>{100, 200}));
  EXPECT_EQ(WaitWindow(), nullptr);
}

TYPED_TEST(ExportRun, AbortAtTheFirstUpdateLeavesTheFileAsItWas) {
  auto D = MakeRows(250);
  auto* E = this->Exp;
  E->SetShowProgressBar(true);
  // The old contents must survive an aborted run byte for byte.
  this->WriteBytes(E->ExportFile(), "old contents\r\n");
  int Running = 0, Ending = 0, After = 0;
  OnAfter(E, [&] { ++After; });
  E->OnProgressEvent = [&](TObject*, TProgressStage Stage, Byte, bool, const TRect&, const String&) {
    if (Stage == psEnding) ++Ending;
    if (Stage == psRunning && ++Running == 100) ClickWaitWindowAbort();
  };
  // aaShow is set so the test also shows that an aborted run opens no file.
  E->SetActionAfter(aaShow);
  // Moving 7 from the first record lands on ID 8, the record that must be current again after the
  // abort.
  D->MoveBy(7);
  EXPECT_FALSE(E->Execute(D.get()));
  EXPECT_EQ(Running, 100);  // stopped after the current record
  EXPECT_EQ(After, 0);
  EXPECT_EQ(Ending, 1);
  EXPECT_EQ(D->FieldByName("ID")->AsInteger(), 8);  // the record is restored
  EXPECT_EQ(this->Bytes(E->ExportFile()), QByteArray("old contents\r\n"));
  EXPECT_TRUE(this->Opened.isEmpty());
  EXPECT_EQ(WaitWindow(), nullptr);

  // A string grid stops with the silent abort.
  std::unique_ptr<TvStringGridEd, void (*)(TvStringGridEd*)> G(new TvStringGridEd(nullptr),
                                                               [](TvStringGridEd* P) { P->Free(); });
  G->SetColCount(1);
  G->SetRowCount(251);
  // Row 0 stays empty; rows 1 to 250 hold r1 to r250, so the abort again falls at the 100th
  // running event.
  for (int R = 1; R <= 250; ++R) G->SetCells(0, R, QStringLiteral("r%1").arg(R));
  Running = 0;
  Ending = 0;
  // For a grid, the same abort leaves Execute as an EAbort exception instead of a false result.
  EXPECT_THROW(E->Execute(G.get()), EAbort);
  EXPECT_EQ(Running, 100);
  EXPECT_EQ(Ending, 1);
  EXPECT_EQ(this->Bytes(E->ExportFile()), QByteArray("old contents\r\n"));
  EXPECT_EQ(WaitWindow(), nullptr);
}

TYPED_TEST(ExportRun, OnlySelectedRowsOfAGrid) {
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 400, 300);
  auto D = MakeRows(5);
  auto* Src = new TDataSource(&Form);
  Src->SetDataSet(D.get());
  // Both grid classes are run through the same selection checks.
  TCustomDBGrid* Grids[] = {new TvDBGrid_MS(&Form), new TDBGrid(&Form)};
  for (TCustomDBGrid* G : Grids) {
    SCOPED_TRACE(G->ClassName().toStdString());
    G->SetParent(&Form);
    G->SetOptions(G->Options() + dgMultiSelect);
    G->SetDataSource(Src);
    for (int Id : {2, 4}) {
          // First and then MoveBy(Id - 1) land on the record with that ID, so rows 2 and 4 are
          // marked as selected.
          D->First();
      D->MoveBy(Id - 1);
      G->SelectedRows()->SetCurrentRowSelected(true);
    }
    this->Exp->SetExportOnlySelectedRows(true);
    EXPECT_TRUE(this->Exp->Execute(G));
    EXPECT_EQ(this->RowNames(), (QStringList{"r2", "r4"}));
    // Without the option every row; a dataset source has no selection.
    this->Exp->SetExportOnlySelectedRows(false);
    EXPECT_TRUE(this->Exp->Execute(G));
    EXPECT_EQ(this->RowNames().size(), 5);
    this->Exp->SetExportOnlySelectedRows(true);
    EXPECT_TRUE(this->Exp->Execute(D.get()));
    EXPECT_EQ(this->RowNames().size(), 5);
    // The grid is detached so that only one grid is bound to the shared source while the next one
    // is checked.
    G->SetDataSource(nullptr);
  }
}

TYPED_TEST(ExportRun, MissingOrClosedDataExportsNothing) {
  TForm Form(nullptr);
  auto* E = this->Exp;
  int Events = 0;
  OnBefore(E, [&] { ++Events; });
  E->OnProgressEvent = [&](TObject*, TProgressStage, Byte, bool, const TRect&, const String&) { ++Events; };
  // A line already in the result must stay there after every failed call, which the check for
  // "kept" with its line break confirms.
  E->ExportResult()->Add(QStringLiteral("kept"));
  auto D = MakeRows(3);
  auto* Grid = new TDBGrid(&Form);
  auto* Src = new TDataSource(&Form);
  // The cast chooses the dataset overload of Execute for the null argument.
  EXPECT_FALSE(E->Execute(static_cast<TDataSet*>(nullptr)));
  EXPECT_FALSE(E->Execute(Grid));  // no data source
  Grid->SetDataSource(Src);
  EXPECT_FALSE(E->Execute(Grid));  // no dataset
  Src->SetDataSet(D.get());
  D->Close();
  EXPECT_FALSE(E->Execute(Grid));  // closed
  EXPECT_FALSE(E->Execute(D.get()));
  // None of the failing calls fired a before-export or progress event.
  EXPECT_EQ(Events, 0);
  EXPECT_EQ(E->ExportResult()->Text(), QStringLiteral("kept\r\n"));
  EXPECT_FALSE(QFile::exists(E->ExportFile()));
}

TYPED_TEST(ExportRun, TheFileIsOpenedOrPrintedAfterwards) {
  auto D = MakeRows(2);
  auto* E = this->Exp;
  E->SetActionAfter(aaShow);
  EXPECT_TRUE(E->Execute(D.get()));
  // aaShow records the file in the fixture's Opened list; aaPrint starts a command line that ends
  // with the file path.
  EXPECT_EQ(this->Opened, QStringList{E->ExportFile()});
  EXPECT_TRUE(this->Started.isEmpty());

  this->Opened.clear();
  E->SetActionAfter(aaPrint);
  EXPECT_TRUE(E->Execute(D.get()));
  EXPECT_TRUE(this->Opened.isEmpty());
  ASSERT_EQ(this->Started.size(), 1);
  EXPECT_TRUE(this->Started[0].endsWith(E->ExportFile())) << this->Started[0].toStdString();

  this->Started.clear();
  E->SetActionAfter(aaNone);
  EXPECT_TRUE(E->Execute(D.get()));
  EXPECT_TRUE(this->Opened.isEmpty() && this->Started.isEmpty());
}

TYPED_TEST(ExportRun, CreatedAndLoadedAreAnnounced) {
  std::vector<int> Ids;
  // Every general event id sent by an exporter of the type under test is recorded.
  VelmCompConfig().Global_OnVelmCompGeneralEvent = [&](TObject* Sender, int Id, TObject*, TObject*, Variant&) {
    if (dynamic_cast<TypeParam*>(Sender)) Ids.push_back(Id);
  };
  auto* Other = new TypeParam(nullptr);
  Other->Loaded();
  Other->Free();
  // The handler is cleared before the check, so later events are not recorded.
  VelmCompConfig().Global_OnVelmCompGeneralEvent = nullptr;
  // Exactly two ids arrive, in the order the exporter was created and then loaded; freeing it adds
  // none that pass the filter.
  EXPECT_EQ(Ids, (std::vector<int>{1101, 1102}));
}

// The lines of an export kept in one block behave as a string list's: lines
// added, inserted, changed and deleted anywhere, the text with its breaks; a
// line opened and not closed (a failed record) leaves nothing behind.
TEST(ExportLines, ActAsAStringList) {
  TExportLines L;
  struct Step { std::function<void()> Do; const char* Lines; };
  // Each step acts on the list and then gives the expected lines joined by '|'. The line opened
  // with "half" never appears, and the Add that follows it puts "after" at index 4.
  const Step Steps[] = {
      {[&] { L.Add(QStringLiteral("a")); L.Add(QStringLiteral("bb")); L.Add(String()); }, "a|bb|"},
      {[&] { L.Insert(1, QStringLiteral("x")); }, "a|x|bb|"},
      {[&] { L.Insert(0, QStringLiteral("first")); }, "first|a|x|bb|"},
      {[&] { L.Delete(2); }, "first|a|bb|"},
      {[&] { L.SetStrings(1, QStringLiteral("longer a")); }, "first|longer a|bb|"},
      {[&] { L.OpenLine() += QStringLiteral("half"); }, "first|longer a|bb|"},
      {[&] { L.Add(QStringLiteral("after")); }, "first|longer a|bb||after"},
      {[&] { L.OpenLine() += QStringLiteral("c;d"); L.CloseLine(); }, "first|longer a|bb||after|c;d"},
      {[&] { L.Delete(5); L.Delete(0); }, "longer a|bb||after"},
      {[&] { L.SetText(QStringLiteral("p\r\nq\nr")); }, "p|q|r"},
  };
  for (const Step& S : Steps) {
    S.Do();
    EXPECT_EQ(L.ToStringList().join(u'|'), QString::fromLatin1(S.Lines));
  }
  EXPECT_EQ(L.Text(), QStringLiteral("p\r\nq\r\nr\r\n"));
  // The search ignores case: "Q" finds "q" at index 1.
  EXPECT_EQ(L.IndexOf(QStringLiteral("Q")), 1);
  EXPECT_THROW(L.Strings(3), EStringListError);
  // With three lines, both reading index 3 and inserting at 4 throw.
  EXPECT_THROW(L.Insert(4, QStringLiteral("x")), EStringListError);
  L.Clear();
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.Text(), String());
}

// Every line break becomes the replacement once: CR LF as one, a lone CR or LF each.
TEST(ExportLines, LineBreaksReplacedInOnePass) {
  // "a\n\rb" is LF followed by a separate CR, which gives two breaks. "a\r\r\nb" is a lone CR
  // followed by CR LF, which also gives two.
  const std::pair<const char*, const char*> Cases[] = {
      {"ab", "ab"},     {"a\r\nb", "a|b"}, {"a\n\rb", "a||b"}, {"a\r\r\nb", "a||b"},
      {"\r\n", "|"},    {"a\n", "a|"},     {"\r\ra", "||a"},   {"a\r\n\r\nb\nc", "a||b|c"},
  };
  for (const auto& [In, Want] : Cases)
    EXPECT_EQ(ReplaceLineBreaks(QString::fromLatin1(In), QStringLiteral("|")), QString::fromLatin1(Want)) << In;
}

// Print to RTF over the goods grid on SQLite and over small in-memory
// sources: the built-in page templates, the measuring and the automatic
// format, the column widths, the cells and lines of each kind of source, the
// files of the print folder, and the printouts read back by the platform's RTF
// reader and by unrtf.
#include "../dbdialogs/DBDlgFixture.h"
#include "../dbdialogs/ExportFixture.h"
#include "RecViewSource.h"
#include "RtfReaders.h"

#include "ComCtrls.h"
#include "PrintDialogs.h"
#include "Printers.h"
#include "ReportDialogEntries.h"
#include "ShellSvc.h"
#include "TreeNodes.h"
#include "vDBAction.h"
#include "vDBExport.h"
#include "vDBPrint.h"
#include "vDBRecView.h"
#include "vStringGridEd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <limits>

namespace {

// Builds on DBDlgTest: it adds a sixth goods record of awkward text, points the print folder into
// the test directory and catches every request to open a file. Tests can then read the printout's
// file name instead of a viewer being started.
class PrintRTFTest : public DBDlgTest {
protected:
  void SetUp() override {
    DBDlgTest::SetUp();
    // A record of hostile text: Czech and Cyrillic letters, braces,
    // backslashes, quotes and a line break.
    Con->Execute(QString::fromUtf8("INSERT INTO Goods VALUES (6, 'Жук {x} \\y \"q\"' || char(13) || char(10) || 'Čáp', "
                                   "'Brno', 1.25, NULL, '}{\\\\', 60, 1, NULL);"));
    // Q is reopened so the grid shows the new record.
    Q->Close();
    Q->Open();
    Folder = Dir.filePath(QStringLiteral("print"));
    VelmCompConfig().vDBPrintCfg.PrintData_Dir = Folder;
    // The previous handler is kept for TearDown to restore. This one records the local file and
    // reports success, so nothing is actually opened.
    OldOpen = SetShellOpenHandler([this](const QUrl& U) {
      Opened << U.toLocalFile();
      return true;
    });
  }
  void TearDown() override {
    SetShellOpenHandler(OldOpen);
    // The print folder setting is cleared before the base fixture tears down, the reverse of the
    // order in SetUp.
    VelmCompConfig().vDBPrintCfg.PrintData_Dir = String();
    DBDlgTest::TearDown();
  }
  // Opens the dialog on Source; Script runs on it once it is active.
  void Run(TSourceType Kind, TObject* Source, const std::function<void(TvDBPrintForm*)>& Script,
           const String& Caption = String()) {
    bool Ran = false;
    // OnDialog runs the lambda once the modal dialog is up. FormActivate is called only when the
    // form has not done its first activation itself, so that setup runs once.
    OnDialog<TvDBPrintForm>([&](TvDBPrintForm* F) {
      if (!F->FirstActivationDone) F->FormActivate(F);
      Script(F);
      Ran = true;
    });
    // ShowDBPrintForm returns only after the dialog closes; Ran shows the script ran while it was
    // open.
    ShowDBPrintForm(Kind, Source, true, Caption, true);
    EXPECT_TRUE(Ran);
  }
  // "Show": the printout made, its file name (empty when it failed).
  String Show(TvDBPrintForm* F) {
    // Only a new entry in Opened counts, so a Show that failed and opened nothing yields an empty
    // name.
    const int Before = int(Opened.size());
    F->btShowClick(F->btShow);
    return Opened.size() > Before ? Opened.last() : String();
  }
  static QByteArray Bytes(const String& File) {
    QFile F(File);
    // A file that cannot be opened reads as empty bytes.
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
  }
  // The printout's lines as the platform's reader reads them, empty ones left out.
  static QStringList Lines(const String& File) {
    // Paragraph and line separators (U+2029, U+2028) are treated as line ends along with \n.
    return PlatformText(Bytes(File)).split(QRegularExpression(QStringLiteral("[\\n\\x{2029}\\x{2028}]")),
                                             Qt::SkipEmptyParts);
  }
  static String RTrim(const String& S) {
    // Only trailing spaces are removed, so lines padded with spaces compare exactly with the
    // expected columns.
    int N = int(S.size());
    while (N > 0 && S[N - 1] == u' ') --N;
    return S.left(N);
  }
  // The page header's lines, by the platform's reader.
  static QStringList HeaderLines(const String& File) {
    // RtfDestinationDocument takes the "header" group out of the RTF, so the page header is read
    // on its own, apart from the body.
    return PlatformText(RtfDestinationDocument(Bytes(File), "header"))
        .split(QRegularExpression(QStringLiteral("[\\n\\x{2029}\\x{2028}]")), Qt::SkipEmptyParts);
  }
  // A dataset of two text fields and a number, Rows records; the texts of the
  // first record are Wide characters long.
  static std::unique_ptr<TMemDataSet> WideTable(int Wide1, int Wide2, int Rows = 3) {
    // Both text fields allow 300 characters, so the field size does not cut the wide values.
    auto DS = MakeTable({{"T1", ftWideString, 300}, {"T2", ftWideString, 300}, {"N", ftFloat}}, {});
    for (int R = 0; R < Rows; ++R)
      DS->AppendRecord({String(R == 0 ? Wide1 : 3, u'a'), String(R == 0 ? Wide2 : 3, u'b'), R == 0 ? 12345678.5 : 1.0});
    DS->First();
    return DS;
  }
  // Folder is where printouts and template copies are written; Opened lists, in order, the files
  // the dialog asked to open.
  String Folder;
  QStringList Opened;
  TShellOpenHandler OldOpen;
};

}  // namespace

TEST_F(PrintRTFTest, TemplatesCarryThePageOfTheirPaper) {
  struct TCase {
    int N;
    const char* Page;
    const char* Tabs;
    bool Landscape;
  };
  // The paper, margin and tab control words are compared as raw text. In this table the
  // even-numbered templates are the landscape ones.
  const TCase Cases[] = {
      {1, "\\paperw11906\\paperh16838\\margl900\\margr926\\margt1438\\margb1079", "\\tqc\\tx5040\\tqr\\tx10080", false},
      {2, "\\paperw16838\\paperh11906\\margl900\\margr1178\\margt1438\\margb924\\psz9", "\\tx7380\\tqr\\tx14760", true},
      {3, "\\paperw12242\\paperh15842\\margl902\\margr1082\\margt1417\\margb1077\\psz1", "\\tx5040\\tqr\\tx10260", false},
      {4, "\\paperw15842\\paperh12242\\margl902\\margr1179\\margt1417\\margb924\\psz1", "\\tx6840\\tqr\\tx13680", true},
      {5, "\\paperw12242\\paperh20163\\margl902\\margr1083\\margt1417\\margb1077\\psz5", "\\tx5040\\tqr\\tx10260", false},
      {6, "\\paperw20163\\paperh12242\\margl1080\\margr1179\\margt1417\\margb924\\psz5", "\\tx9000\\tqr\\tx17820", true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.N);
    const QByteArray T = PrintTemplate(C.N);
    EXPECT_TRUE(T.contains(C.Page));
    EXPECT_TRUE(T.contains(C.Tabs));
    EXPECT_EQ(T.contains("\\landscape") && T.contains("\\lndscpsxn"), C.Landscape);
    EXPECT_TRUE(T.contains("\\fcharset238 Courier New;"));
    // Each template carries field instructions for the current page and for the page count.
    EXPECT_TRUE(T.contains("\\fldinst PAGE ") && T.contains("\\fldinst NUMPAGES "));
    EXPECT_EQ(T.count("\\\\ENDIIF\\\\"), 18);  // three chains of six
    // The tags in their order: the sums exist only after the lines.
    const QList<qsizetype> At = {T.indexOf("\\\\ReportName\\\\"), T.indexOf("\\\\Header\\\\"),
                                 T.indexOf("\\\\Date\\\\"),       T.indexOf("\\\\Line\\\\"),
                                 T.indexOf("\\\\Footer\\\\"),     T.indexOf("\\\\Info(SetPrinter)\\\\")};
    // Each tag must come after the one before it: report name, header, date, lines, footer, then
    // printer info.
    for (int I = 1; I < At.size(); ++I) EXPECT_LT(At[I - 1], At[I]) << I;
    EXPECT_TRUE(PlatformText(T).contains(QStringLiteral("\\Line\\")));
  }
  EXPECT_TRUE(PrintTemplate(0).isEmpty());
  EXPECT_TRUE(PrintTemplate(7).isEmpty());
}

// Column widths against the capacity of A4 portrait, size 8 (103 characters).
TEST_F(PrintRTFTest, TextColumnsShrinkByTheRatioOfTheRoomLeft) {
  auto DS = WideTable(60, 50);
  // A 60-character label makes T2 as wide as its title rather than its 50-character value.
  DS->FieldByName(QStringLiteral("T2"))->SetDisplayLabel(String(60, u'B'));
  DS->FieldByName(QStringLiteral("N"))->SetDisplayLabel(QStringLiteral("Amount"));
  Run(stDataset, DS.get(), [&](TvDBPrintForm* F) {
    F->chAutoformat->SetChecked(false);
    F->cbPaperOrient_nostore->SetItemIndex(0);
    F->cbFont_nostore->SetItemIndex(2);
    F->UpdateInfo();
    // Each column counts its width plus a two-character gap: 60 + 2 for each text and 10 + 2 for
    // the number "12345678.5". LineWidth(true, false) counts the number column alone.
    EXPECT_EQ(F->LineWidth(false, false), 62 + 62 + 12);
    EXPECT_EQ(F->LineWidth(true, false), 12);
    EXPECT_TRUE(F->chCut->Checked());
    // The number column keeps its full 12 of the 103 characters. The 91 left are shared by text
    // columns needing 124: each 62 becomes about 62 × 91 / 124 ≈ 45, less its gap, 43.
    F->ComputeColumnWidths();
    ASSERT_EQ(F->Cols.size(), 3u);
    EXPECT_EQ(F->Cols[0].wCol, 43);
    EXPECT_EQ(F->Cols[1].wCol, 43);
    EXPECT_EQ(F->Cols[2].wCol, 10);
    const String Out = Show(F);
    // The titles head every page.
    const QStringList Head = HeaderLines(Out);
    const int At = int(Head.indexOf(QRegularExpression(QStringLiteral("T1 .*"))));
    ASSERT_GE(At, 0) << Head.join(u'\n').toStdString();
    // The third column starts after 43 + 2 + 43 + 2 characters, and the six-letter title,
    // right-aligned over a 10-character column, starts four characters in.
    EXPECT_EQ(Head[At].indexOf(QStringLiteral("Amount")), 43 + 2 + 43 + 2 + 4);
    const QStringList L = Lines(Out);
    ASSERT_GE(L.size(), 3) << L.join(u'\n').toStdString();
    // Title is −1 because the titles live only in the page header, so the body's first line is the
    // first record.
    const int Title = -1;
    // A 60-character text in a column of 43: 42 characters and "~"; the
    // number right-aligned in its column; every column at the same offset.
    EXPECT_EQ(RTrim(L[Title + 1]),
              String(42, u'a') + u'~' + QStringLiteral("  ") + String(42, u'b') + u'~' + QStringLiteral("  12345678.5"));
    EXPECT_EQ(RTrim(L[Title + 2]), QStringLiteral("aaa") + String(40, u' ') + QStringLiteral("  bbb") +
                                       String(40, u' ') + QStringLiteral("  ") + String(9, u' ') + u'1');
  });
}

// The sum line: exact sums in the columns' display forms (a currency column's sum
// as currency), and a sum wider than the column's values widens the column
// instead of being cut.
TEST_F(PrintRTFTest, SumsAreExactAndWidenTheirColumn) {
  // One thousand records: 1000 cents, one 18-digit count plus 999 ones, and 99999999 every time.
  auto DS = MakeTable({{"Cents", ftCurrency}, {"Count", ftLargeint}, {"Wide", ftInteger}}, {});
  static_cast<TNumericField*>(DS->FieldByName(QStringLiteral("Count")))->SetDisplayFormat(QStringLiteral("#,##0"));
  for (int R = 0; R < 1000; ++R)
    DS->AppendRecord({Variant::FromCurrency(0.01), Variant(R == 0 ? 123456789012345678LL : 1LL), 99999999});
  DS->First();
  Run(stDataset, DS.get(), [&](TvDBPrintForm* F) {
    F->chSum->SetChecked(true);
    F->rbSelColClick(F->chSum);
    const String Out = Show(F);
    ASSERT_FALSE(Out.isEmpty());
    const QStringList U = UnrtfText(Out).split(u'\n');
    // 123456789012345678 + 999 = 123456789012346677, written with the #,##0 display format.
    const int At = int(U.indexOf(QRegularExpression(QStringLiteral(".*123,456,789,012,346,677.*"))));
    ASSERT_GE(At, 0) << U.join(u'\n').toStdString();
    // 1000 cents: a double gives 9.99999999999983; 1000 x 99999999 has 11 digits.
    EXPECT_TRUE(U[At].contains(QRegularExpression(QStringLiteral("(^| )\\$10\\.00 .*123,456,789,012,346,677 +99999999000"))))
        << U[At].toStdString();
    // No "~" on the line: the 11-digit sum widened its column instead of being cut.
    EXPECT_FALSE(U[At].contains(u'~')) << U[At].toStdString();
  });
}

// A value that is no number is printed as what it is, never as an infinity.
TEST_F(PrintRTFTest, NotANumberIsPrintedAsNan) {
  auto DS = MakeTable({{"Name", ftWideString, 10}, {"Value", ftFloat}}, {});
  // One record holds NaN and the other −infinity, so the printout must tell the two apart.
  DS->AppendRecord({QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN()});
  DS->AppendRecord({QStringLiteral("minf"), -std::numeric_limits<double>::infinity()});
  DS->First();
  Run(stDataset, DS.get(), [&](TvDBPrintForm* F) {
    const String Out = Show(F);
    ASSERT_FALSE(Out.isEmpty());
    const String U = UnrtfText(Out);
    // unrtf squeezes blanks, so any run of spaces separates the name from its value.
    EXPECT_TRUE(U.contains(QRegularExpression(QStringLiteral("nan +NAN")))) << U.toStdString();
    EXPECT_TRUE(U.contains(QRegularExpression(QStringLiteral("minf +-INF")))) << U.toStdString();
  });
}

TEST_F(PrintRTFTest, AutoformatPicksTheLargestFontThatFits) {
  struct TCase {
    int Wide;        // the first text's width; the line is Wide + 2 + 5 + 12
    int Paper;       // starting paper
    int WantOrient;
    int WantFont;    // index: 6..12 as 0..6
    bool Cut;
  };
  const TCase Cases[] = {
      {40, 0, 0, 6, false},   // 59 characters: size 12 fits A4 portrait
      {84, 0, 0, 2, false},   // 103: size 8
      {161, 0, 1, 0, false},  // 180: landscape, size 6 (203)
      {231, 2, 1, 0, true},   // 250 on Legal: landscape, size 6 (245), the text cut
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Wide);
    auto DS = WideTable(C.Wide, 3);
    // The paper is set and the orientation reset to portrait before the automatic format runs, so
    // each case starts from the same layout.
    Run(stDataset, DS.get(), [&](TvDBPrintForm* F) {
      F->cbPaperType_nostore->SetItemIndex(C.Paper);
      F->cbPaperOrient_nostore->SetItemIndex(0);
      F->chAutoformat->SetChecked(true);
      // rbSelColClick runs the automatic format, which may turn the paper and change the font.
      F->rbSelColClick(F->rbSelCol);
      EXPECT_EQ(F->cbPaperOrient_nostore->ItemIndex(), C.WantOrient);
      EXPECT_EQ(F->cbFont_nostore->ItemIndex(), C.WantFont);
      EXPECT_EQ(F->chCut->Checked(), C.Cut);
      const String Out = Show(F);
      ASSERT_FALSE(Out.isEmpty());
      // The chosen size reaches the document: 2 x size half-points.
      const int Size = 6 + C.WantFont;
      // RTF font sizes are in half-points, so size 8 shows as \fs16 before the first text.
      EXPECT_TRUE(Bytes(Out).contains("{\\fs" + QByteArray::number(Size * 2) + " aaa"));
      // In the cut case, the 231-character text keeps 225 characters followed by "~".
      if (C.Cut) { EXPECT_TRUE(PlatformText(Bytes(Out)).contains(String(225, u'a') + u'~')); }
    });
    EXPECT_TRUE(Errors.isEmpty());
  }
}

TEST_F(PrintRTFTest, NumbersWiderThanThePageAreRefused) {
  auto DS = std::make_unique<TMemDataSet>(nullptr);
  std::vector<Variant> Row;
  // Twenty-five number columns of 10 characters plus a gap need 300 characters, more than the 245
  // of Legal landscape at size 6.
  for (int I = 0; I < 25; ++I) {
    DS->FieldDefs()->Add(QStringLiteral("N%1").arg(I), ftFloat, 0);
    Row.push_back(12345678.5);
  }
  DS->CreateDataSet();
  DS->AppendRecord(Row);
  DS->First();
  QStringList Texts;
  Run(stDataset, DS.get(), [&](TvDBPrintForm* F) {
    // The automatic format has already gone to landscape and the smallest font before refusing.
    EXPECT_EQ(F->cbPaperOrient_nostore->ItemIndex(), 1);
    EXPECT_EQ(F->cbFont_nostore->ItemIndex(), 0);
    // The error dialog's texts are collected, and Show must then open nothing.
    AnswerErrorDialog(&Texts);
    EXPECT_TRUE(Show(F).isEmpty());
    EXPECT_EQ(F->pc->ActivePageIndex(), 0);
  });
  const String All = Texts.join(u'\n');
  EXPECT_TRUE(All.contains(QStringLiteral("Error during creating of report."))) << All.toStdString();
  EXPECT_TRUE(All.contains(
      QStringLiteral("Data to print is too wide, unselect some columns or select smaller font size.")))
      << All.toStdString();
  // The refused run leaves no printout file in the folder.
  EXPECT_FALSE(QFileInfo::exists(Folder + QStringLiteral("/printdata1.rtf")));
}

TEST_F(PrintRTFTest, FontChoiceEndsTheAutomaticFormat) {
  auto DS = WideTable(40, 3);
  Run(stDataset, DS.get(), [&](TvDBPrintForm* F) {
    EXPECT_TRUE(F->chAutoformat->Checked());
    F->cbFont_nostore->SetItemIndex(0);
    // Picking a font by hand turns the automatic format off, so the relayout that follows keeps
    // the chosen size.
    F->cbFont_nostoreClick(F->cbFont_nostore);
    EXPECT_FALSE(F->chAutoformat->Checked());
    F->rbSelColClick(F->rbSelCol);
    EXPECT_EQ(F->cbFont_nostore->ItemIndex(), 0);
    EXPECT_EQ(F->lRec->Caption(), QStringLiteral("3"));
    EXPECT_EQ(F->lPages->Caption(), QStringLiteral("1"));
    // "Setup..." runs the printer setup dialog.
    bool Asked = false;
    // The setup dialog is answered with 2 whatever it is; Asked records whether it was a
    // TPrinterSetupDialog.
    DialogRunner().Answer([&Asked](TComponent* D) {
      Asked = dynamic_cast<TPrinterSetupDialog*>(D) != nullptr;
      return 2;
    });
    F->btPrintSetupClick(F->btPrintSetup);
    EXPECT_TRUE(Asked);
  });
}

TEST_F(PrintRTFTest, PrintFolderFilesAndCleanUp) {
  Run(stGrid, Grid, [&](TvDBPrintForm* F) {
    // The first printout is printdata1.rtf in the print folder, and a copy of template 1 is
    // written beside it.
    const String First = Show(F);
    EXPECT_EQ(QFileInfo(First).fileName(), QStringLiteral("printdata1.rtf"));
    EXPECT_EQ(QFileInfo(First).absolutePath(), Folder);
    EXPECT_TRUE(QFileInfo::exists(Folder + QStringLiteral("/printdata_template1c.rtf")));
    EXPECT_EQ(Bytes(Folder + QStringLiteral("/printdata_template1c.rtf")), PrintTemplate(1));
    // Each further Show takes the next number.
    EXPECT_EQ(QFileInfo(Show(F)).fileName(), QStringLiteral("printdata2.rtf"));
    // An edited template stays in force.
    QFile T(Folder + QStringLiteral("/printdata_template1c.rtf"));
    ASSERT_TRUE(T.open(QIODevice::WriteOnly));
    // A template copy already in the folder is used as found, so the edited text has its
    // ReportName tag filled in.
    T.write("{\\rtf1\\ansi Edited: \\\\ReportName\\\\\\par }");
    T.close();
    F->eCaption->SetText(QStringLiteral("Mine"));
    const String Third = Show(F);
    EXPECT_TRUE(PlatformText(Bytes(Third)).contains(QStringLiteral("Edited: Mine")));
    // Landscape Letter writes its own template copy.
    F->chAutoformat->SetChecked(false);
    // With the automatic format off, the chosen Letter landscape is kept; that pairing uses
    // template 4.
    F->cbPaperType_nostore->SetItemIndex(1);
    F->cbPaperOrient_nostore->SetItemIndex(1);
    Show(F);
    EXPECT_EQ(Bytes(Folder + QStringLiteral("/printdata_template4c.rtf")), PrintTemplate(4));
  });
  // A copy with a three-digit number checks that clean-up is not limited to the numbers made in
  // this run.
  QFile::copy(Folder + QStringLiteral("/printdata1.rtf"), Folder + QStringLiteral("/printdata100.rtf"));
  // DeletePrintOutputs removes the numbered printouts and leaves only the template copies.
  DeletePrintOutputs();
  const QStringList Left = QDir(Folder).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(Left, QStringList({QStringLiteral("printdata_template1c.rtf"), QStringLiteral("printdata_template4c.rtf")}));
}

TEST_F(PrintRTFTest, GridPrintoutReadBackByTwoReaders) {
  Run(
      stGrid, Grid,
      [&](TvDBPrintForm* F) {
        EXPECT_TRUE(F->lblSetDefaultCol->Visible());
        // The caption passed to Run fills eCaption, braces and backslash included.
        EXPECT_EQ(F->eCaption->Text(), QStringLiteral("Goods {list} \\ all"));
        // Six records: the base fixture's five plus the one added in SetUp.
        EXPECT_EQ(F->lRec->Caption(), QStringLiteral("6"));
        F->chSum->SetChecked(true);
        const String Out = Show(F);
        ASSERT_FALSE(Out.isEmpty());
        const QByteArray Rtf = Bytes(Out);
        EXPECT_FALSE(Rtf.contains("\\\\")) << "no tag or doubled backslash is left";
        // The page header: the report name and the titles.
        const QStringList Head = HeaderLines(Out);
        EXPECT_TRUE(Head.contains(QStringLiteral("Goods {list} \\ all"))) << Head.join(u'\n').toStdString();
        const int Title = int(Head.indexOf(QRegularExpression(QStringLiteral(" *ID +Name .*"))));
        ASSERT_GE(Title, 0) << Head.join(u'\n').toStdString();
        // Offsets are taken from the titles: City's left edge, and the end of the 10-character
        // "Unit_Price", where right-aligned prices end.
        const int CityAt = int(Head[Title].indexOf(QStringLiteral("City")));
        const int PriceAt = int(Head[Title].indexOf(QStringLiteral("Unit_Price")) + 10);
        // Each record's line has its columns under the titles.
        const QStringList L = Lines(Out);
        const String All = L.join(u'\n');
        int Records = 0;
        {
          for (const String& Line : L) {
            // A record line starts with its ID from 1 to 6, two spaces, then a value.
            if (!Line.contains(QRegularExpression(QStringLiteral("^ *[1-6]  [^ ]")))) continue;
            ++Records;
            EXPECT_TRUE(Line.mid(CityAt).contains(QRegularExpression(QStringLiteral("^(Oslo|Praha|Brno|Berlin) "))))
                << Line.toStdString();
            EXPECT_TRUE(Line.left(PriceAt).contains(QRegularExpression(QStringLiteral("[0-9] *$"))))
                << Line.toStdString();
          }
        }
        EXPECT_EQ(Records, 6);
        // The hostile values as typed; the line break in a value goes on in a
        // line of its own under its column. unrtf squeezes blanks and shows
        // letters beyond ASCII as "?".
        const int HostileLine = int(L.indexOf(QRegularExpression(QStringLiteral(" *6  .*"))));
        ASSERT_GE(HostileLine, 0) << All.toStdString();
        const String Name = QString::fromUtf8("Жук {x} \\y \"q\"");
        EXPECT_TRUE(L[HostileLine].contains(Name)) << All.toStdString();
        const int NameAt = int(L[HostileLine].indexOf(Name));
        // The continuation "Čáp" is indented to exactly where the name starts on the line above.
        EXPECT_EQ(RTrim(L[HostileLine + 1]), String(NameAt, u' ') + QString::fromUtf8("Čáp")) << All.toStdString();
        EXPECT_TRUE(All.contains(QStringLiteral("}{\\\\"))) << All.toStdString();
        // The sum line: 12.5 + 20 + 7 + 15 + 0.5 + 1.25.
        EXPECT_TRUE(All.contains(QStringLiteral("56.25"))) << All.toStdString();
        const int SumAt = int(Rtf.indexOf("56.25"));
        // The sum is bold: the last \b before it comes later than the last \b0.
        EXPECT_GT(Rtf.lastIndexOf("\\b ", SumAt), Rtf.lastIndexOf("\\b0 ", SumAt));
        const String U = UnrtfText(Out);
        EXPECT_TRUE(U.contains(QStringLiteral("}{\\\\"))) << U.toStdString();
        EXPECT_TRUE(U.contains(QStringLiteral("{x} \\y \"q\""))) << U.toStdString();
        const QStringList UL = U.split(u'\n');
        const int UAt = int(UL.indexOf(QRegularExpression(QStringLiteral(".*\\{x\\} \\\\y.*"))));
        ASSERT_GE(UAt, 0) << U.toStdString();
        EXPECT_TRUE(UL[UAt].contains(QStringLiteral("Brno"))) << U.toStdString();
        // In unrtf's text, the name's second line ends in "p" and does not repeat the city.
        EXPECT_TRUE(UL.value(UAt + 1).trimmed().endsWith(u'p') && !UL.value(UAt + 1).contains(QStringLiteral("Brno")))
            << U.toStdString();
        EXPECT_TRUE(U.contains(QStringLiteral("56.25"))) << U.toStdString();
        EXPECT_FALSE(U.contains(QStringLiteral("Line"))) << U.toStdString();
      },
      QStringLiteral("Goods {list} \\ all"));
}

// The first run changes the choices and hides column 2 in the working copy; the second run on the
// same grid must find them as they were left.
TEST_F(PrintRTFTest, ChoicesAndTheWorkingColumnsAreKeptPerGrid) {
  Run(stGrid, Grid, [&](TvDBPrintForm* F) {
    F->chAutoformat->SetChecked(false);
    F->cbPaperType_nostore->SetItemIndex(2);
    F->cbFont_nostore->SetItemIndex(4);
    F->eCaption->SetText(QStringLiteral("Kept"));
    F->chSum->SetChecked(true);
    // The working copy loses a column; the grid on screen keeps it.
    F->DBGrid->Columns()->Items(2)->SetVisible(false);
  });
  EXPECT_TRUE(Grid->Columns()->Items(2)->Visible());
  Run(stGrid, Grid, [&](TvDBPrintForm* F) {
    EXPECT_FALSE(F->chAutoformat->Checked());
    EXPECT_EQ(F->cbPaperType_nostore->ItemIndex(), 2);
    EXPECT_EQ(F->cbFont_nostore->ItemIndex(), 4);
    EXPECT_EQ(F->eCaption->Text(), QStringLiteral("Kept"));
    EXPECT_TRUE(F->chSum->Checked());
    ASSERT_GT(F->DBGrid->Columns()->Count(), 2);
    EXPECT_FALSE(F->DBGrid->Columns()->Items(2)->Visible());
    // Narrow is the line width without column 2.
    const int Narrow = F->LineWidth(false, false);
    // "Set columns according grid" takes the grid's columns again.
    F->lblSetDefaultColAnchorClick(F->lblSetDefaultCol, QStringLiteral("Default"));
    EXPECT_TRUE(F->DBGrid->Columns()->Items(2)->Visible());
    EXPECT_GT(F->LineWidth(false, false), Narrow);
  });
}

TEST_F(PrintRTFTest, EmptyFooterLeavesAnEmptyParagraph) {
  Run(stGrid, Grid, [&](TvDBPrintForm* F) {
    F->chSum->SetChecked(false);
    const String Out = Show(F);
    const QByteArray Rtf = Bytes(Out);
    EXPECT_FALSE(Rtf.contains("56.25"));
    // With the sum off, the Footer tag is still replaced, here by nothing.
    EXPECT_FALSE(Rtf.contains("Footer"));
    // The rule above the sums is still there.
    EXPECT_TRUE(Rtf.contains("\\brdrt"));
  });
}

TEST_F(PrintRTFTest, StringGridRowsAndSums) {
  auto* G = new TvStringGridEd(Form);
  G->SetParent(Form);
  G->SetColCount(2);
  // Twelve rows: a title row, ten items and one empty row, which must not count as a record.
  G->SetRowCount(12);
  G->SetFixedRows(1);
  G->Columns()->GetColumn(0)->SetTitleCaption(QStringLiteral("Item"));
  G->Columns()->GetColumn(1)->SetTitleCaption(QStringLiteral("Qty"));
  G->Columns()->GetColumn(1)->SetDataType(sgdNumber);
  G->Columns()->GetColumn(1)->SetNumFormat(QStringLiteral("0.00"));
  for (int R = 1; R <= 10; ++R) {
    G->SetCells(0, R, QStringLiteral("item {%1}").arg(R));
    G->SetCells(1, R, IntToStr(R));
  }
  G->SetAutoAddNewRow(true);
  ASSERT_EQ(G->RowCount(), 12);
  Run(stStringGrid, G, [&](TvDBPrintForm* F) {
    // A string grid has no field list, so column selection and the fields button are hidden.
    EXPECT_FALSE(F->rbSelCol->Visible());
    EXPECT_FALSE(F->btFields->Visible());
    EXPECT_TRUE(F->chSum->Visible());
    // Ten, not twelve: the fixed title row and the empty last row are left out.
    EXPECT_EQ(F->lRec->Caption(), QStringLiteral("10"));
    F->chSum->SetChecked(true);
    const QStringList L = Lines(Show(F));
    const String All = L.join(u'\n');
    EXPECT_TRUE(All.contains(QStringLiteral("item {10}"))) << All.toStdString();
    // 1 + 2 + … + 10 = 55, shown with the column's 0.00 format.
    EXPECT_TRUE(All.contains(QStringLiteral("55.00"))) << All.toStdString();
    EXPECT_EQ(L.filter(QRegularExpression(QStringLiteral("^item "))).size(), 10);
  });
}

TEST_F(PrintRTFTest, RecordViewBreaksValuesAtEveryLineBreak) {
  // Note gets a CRLF, an LF and a CR, and each must start a new line in the printout.
  Con->Execute(QStringLiteral("UPDATE Goods SET Note = 'one' || char(13) || char(10) || 'two' || char(10) || 'three' "
                              "|| char(13) || 'four' WHERE ID = 1"));
  Q->Close();
  Q->Open();
  TvDBRecView* View = NewRecView(Form, Src, {"Name", "Note"});
  Run(stRecView, View, [&](TvDBPrintForm* F) {
    EXPECT_FALSE(F->chSum->Visible());
    EXPECT_TRUE(F->lblWrap->Visible());
    EXPECT_EQ(F->lRec->Caption(), QStringLiteral("2"));
    const QStringList L = Lines(Show(F));
    const int At = int(L.indexOf(QRegularExpression(QStringLiteral("Note:.*"))));
    ASSERT_GE(At, 0) << L.join(u'\n').toStdString();
    // Each label is followed by a colon and two spaces before its value.
    EXPECT_EQ(L[At], QStringLiteral("Note:  one"));
    for (const char* Next : {"two", "three", "four"})
      EXPECT_TRUE(L.contains(String(2 + 4 + 1, u' ') + QLatin1String(Next))) << Next;
    EXPECT_TRUE(L.contains(QStringLiteral("Name:  O'Brien")));
  });
  Src->SetDataSet(nullptr);
  ShowDBPrintForm(stRecView, View, true, String(), true);  // no dataset: no dialog, no answer used
}

TEST_F(PrintRTFTest, TreeViewPrintsLevelsAndNodeStyles) {
  auto* Tree = new TTreeView(Form);
  Tree->SetParent(Form);
  TPrintNodeStyle Bold;
  // A TPrintNodeStyle passed as the node's data makes that node bold.
  Bold.Style = TFontStyles{fsBold};
  TTreeNode* Root = Tree->Items()->AddChildObject(nullptr, QStringLiteral("Root {r}"), &Bold);
  TTreeNode* Child = Tree->Items()->AddChild(Root, QStringLiteral("Child"));
  Tree->Items()->AddChild(Child, QStringLiteral("Grandchild"));
  Root->SetExpanded(true);
  Run(stTreeView, Tree, [&](TvDBPrintForm* F) {
    // Two nodes are counted at first: Root and its child; Grandchild hangs under a node that is
    // not expanded.
    EXPECT_EQ(F->lRec->Caption(), QStringLiteral("2"));
    // After rbAllCol is checked, the count takes in Grandchild as well.
    F->rbAllCol->SetChecked(true);
    EXPECT_EQ(F->lRec->Caption(), QStringLiteral("3"));
    const String Out = Show(F);
    const QStringList L = Lines(Out);
    EXPECT_TRUE(L.contains(QStringLiteral("Root {r}")));
    // Each tree level is indented by two spaces.
    EXPECT_TRUE(L.contains(QStringLiteral("  Child")));
    EXPECT_TRUE(L.contains(QStringLiteral("    Grandchild")));
    // Braces are written as the hex escapes \'7b and \'7d, and the bold run closes right after the
    // text.
    EXPECT_TRUE(Bytes(Out).contains("\\b Root \\'7br\\'7d\\b0 "));
  });
}

TEST_F(PrintRTFTest, AbortWhileMeasuringAndWhileBuilding) {
  // 250 records of 5-character texts; the last one is widened to 30 to show whether the walk
  // reached the end.
  auto DS = WideTable(5, 5, 250);
  DS->Last();
  DS->Edit();
  DS->FieldByName(QStringLiteral("T1"))->SetAsString(String(30, u'z'));
  DS->Post();
  DS->First();
  Run(stDataset, DS.get(), [&](TvDBPrintForm* F) {
    EXPECT_EQ(F->Cols[0].wMax, 30);
    // The abort button is pressed as soon as the walk lets messages through.
    QTimer::singleShot(0, [F] { F->btAbortClick(F->btAbort); });
    F->MeasureWidths();
    EXPECT_EQ(F->Cols[0].wMax, 5) << "the last record was not measured";
    EXPECT_EQ(F->pc->ActivePageIndex(), 0);
    QTimer::singleShot(0, [F] { F->btAbortClick(F->btAbort); });
    const String Out = Show(F);
    ASSERT_FALSE(Out.isEmpty()) << "the report is made of the lines built so far";
    // Records built before the abort: at least one and fewer than all 250.
    const qsizetype Built = Lines(Out).filter(QRegularExpression(QStringLiteral("^aaa"))).size();
    EXPECT_GE(Built, 1);
    EXPECT_LT(Built, 250);
    EXPECT_EQ(F->pc->ActivePageIndex(), 0);
  });
}

TEST_F(PrintRTFTest, PrintActionOpensTheDialogWithTheGridsRights) {
  RegisterReportDialogs();
  auto* M = new TvDBAction(nullptr);
  vDBAction = M;
  M->SetActiveGrid(Grid);
  Form->Show();
  struct TCase {
    int Tag;
    bool Fields, Filter;
  };
  // In these cases, Tag 8 leaves btFields disabled and Tag 4 leaves btFilter disabled, while Tag 0
  // enables both.
  for (const TCase& C : {TCase{0, true, true}, TCase{8, false, true}, TCase{4, true, false}}) {
    SCOPED_TRACE(C.Tag);
    Grid->SetTag(C.Tag);
    // RefreshAction reads the grid's Tag again before the action runs.
    M->RefreshAction();
    ASSERT_TRUE(M->acoPrint->Enabled());
    bool Ran = false;
    OnDialog<TvDBPrintForm>([&](TvDBPrintForm* F) {
      EXPECT_EQ(F->btFields->Enabled(), C.Fields);
      EXPECT_EQ(F->btFilter->Enabled(), C.Filter);
      Ran = true;
    });
    M->acoPrint->Execute();
    EXPECT_TRUE(Ran);
  }
  // With rights taken away, the print action becomes disabled.
  M->SetUserRights(false, 0);
  M->RefreshAction();
  EXPECT_FALSE(M->acoPrint->Enabled());
  M->Free();
}

// "Print" on the program's printer, here a PDF file: the template's paper and
// orientation, and the header and footer on every page.
TEST_F(PrintRTFTest, PrintLaysOutTheTemplatesPageWithHeaderAndFooter) {
  // WideTable(150, 3, 120) gives a line of 150 + 2 + 3 + 2 + 12 = 169 characters over 120 records.
  auto DS = WideTable(150, 3, 120);
  const String Pdf = Dir.filePath(QStringLiteral("print.pdf"));
  Printer()->SetOutputFileName(Pdf);
  Run(
      stDataset, DS.get(),
      [&](TvDBPrintForm* F) {
        // 169 characters: A4 landscape, size 7, 60 lines a page.
        EXPECT_EQ(F->cbPaperOrient_nostore->ItemIndex(), 1);
        EXPECT_EQ(F->cbFont_nostore->ItemIndex(), 1);
        // The estimate is 120 div 59 + 1 = 3 pages.
        EXPECT_EQ(F->lPages->Caption(), QStringLiteral("3"));
        F->btPrintClick(F->btPrint);
      },
      QStringLiteral("Stock list"));
  Printer()->SetOutputFileName(String());
  QProcess Info;
  Info.start(QStringLiteral("pdfinfo"), {Pdf});
  Info.waitForFinished(20000);
  const String I = QString::fromUtf8(Info.readAllStandardOutput());
  // 842 × 595 points is A4 in landscape.
  EXPECT_TRUE(I.contains(QRegularExpression(QStringLiteral("Page size: +842 x 595 pts")))) << I.toStdString();
  QProcess Text;
  Text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf, QStringLiteral("-")});
  Text.waitForFinished(20000);
  const QStringList Pages = QString::fromUtf8(Text.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
  ASSERT_GE(Pages.size(), 2);
  // Every record once: none lost or repeated at a page break.
  int Records = 0;
  // Only record lines hold "bbb": each record's T2 has three b's, and the title "T2" has none.
  for (const String& P : Pages) Records += int(P.count(QStringLiteral("bbb")));
  EXPECT_EQ(Records, 120);
  for (int P = 0; P < Pages.size(); ++P) {
    SCOPED_TRACE(P + 1);
    // Pages holding only whitespace after the form-feed split are skipped.
    if (Pages[P].trimmed().isEmpty()) continue;
    EXPECT_TRUE(Pages[P].contains(QStringLiteral("Stock list"))) << Pages[P].toStdString();
    EXPECT_TRUE(Pages[P].contains(QRegularExpression(QStringLiteral("T1 +T2 +N")))) << Pages[P].toStdString();
    // Each page shows its number over the page count, as "page / pages".
    EXPECT_TRUE(Pages[P].contains(QStringLiteral("%1 / %2").arg(P + 1).arg(Pages.size()))) << Pages[P].toStdString();
  }
}

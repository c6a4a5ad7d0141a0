// The grid's cell look: cell-condition rules evaluated over a SQLite table
// (text, numbers, dates, Booleans, nulls), their storage, and the colours of
// painted data cells probed row by row in an offscreen rendering.
#include "ADODB.h"
#include "Dialogs.h"
#include "Forms.h"
#include "SysUtils.h"
#include "vDBGrid.h"

#include <QCoreApplication>
#include <QDate>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Makes SelectCell callable from the tests; the constructors are inherited unchanged, so it is
// built exactly like the grid it derives from.
class TProbeGrid : public TvDBGrid {
public:
  using TvDBGrid::TvDBGrid;
  using TvDBGrid::SelectCell;
};

// The ISO date of today shifted by FromToday days, read at call time, so the table's due dates
// stay yesterday, today and tomorrow on whatever day the tests run; Day(-1) is yesterday.
QString Day(int FromToday) { return QDate::currentDate().addDays(FromToday).toString(Qt::ISODate); }

// ID  Name   Amount  Due        Done  Status
//  1  alpha      50  yesterday     1  Open
//  2  Beta      150  tomorrow      0  open
//  3  gamma     200  null          1  Closed
//  4  null     null  yesterday     0  null
//  5  abc       120  today         0  Open
//  6  ABC        10  tomorrow      1  null
class CellParams : public ::testing::Test {
public:
  void SetUp() override {
    // Resets the format settings to their defaults, so separators or date formats set by another
    // test cannot change how rule values such as DateToStr(Date()) are written and read.
    FormatSettings = TFormatSettings();
    ASSERT_TRUE(Dir.isValid());
    Con = new TADOConnection(nullptr);
    Con->SetConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(Dir.filePath(QStringLiteral("c.mdb"))));
    // The temporary directory starts empty, so the database file must be created on open.
    Con->SetCreateIfMissing(true);
    Con->Open();
    // %1 is yesterday (records 1 and 4), %2 tomorrow (records 2 and 6) and %3 today (record 5),
    // which matches the table above; record 3 has no date and record 4 has nulls everywhere except
    // Done.
    Con->Execute(QStringLiteral(
        "CREATE TABLE Items(ID INTEGER PRIMARY KEY, Name TEXT(20), Amount DOUBLE, Due DATETIME, "
        "Done YESNO NOT NULL DEFAULT 0, Status TEXT(20));"
        "INSERT INTO Items VALUES (1, 'alpha', 50, '%1', 1, 'Open'), (2, 'Beta', 150, '%2', 0, 'open'),"
        "(3, 'gamma', 200, NULL, 1, 'Closed'), (4, NULL, NULL, '%1', 0, NULL), (5, 'abc', 120, '%3', 0, 'Open'),"
        "(6, 'ABC', 10, '%2', 1, NULL);")
                     .arg(Day(-1), Day(1), Day(0)));
    // The query is created with the connection as its owner and is also bound to it explicitly.
    Q = new TADOQuery(Con);
    Q->SetConnection(Con);
    // Ordering by ID makes record number N the record with ID N, which is what the six-letter
    // result strings index.
    Q->SQL()->SetText(QStringLiteral("SELECT * FROM Items ORDER BY ID"));
    // Src and Grid are created with the form as owner; TearDown frees only the form and the
    // connection.
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 640, 300);
    Src = new TDataSource(Form);
    Src->SetDataSet(Q);
    Grid = new TProbeGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 620, 280);
    Grid->SetDataSource(Src);
    // The query opens after the grid is bound, so the grid builds its columns from the open
    // dataset.
    Q->Open();
    // Rules are evaluated only while this option is on; the "off" case of the parameters test
    // shows a rule doing nothing without it.
    Grid->OptionsEx2()->CellCondition()->SetActive(true);
  }
  void TearDown() override {
    Form->Free();
    Con->Free();
    // Delivers events still queued after the frees, so none of them reaches the next test's
    // objects.
    QCoreApplication::sendPostedEvents();
  }

  // Defaults give a plain rule that paints its cells' font red, which Marks reads as "x"; the rule
  // is appended, so it is evaluated after every rule added before it.
  TCellParamsCond* AddRule(const char* Field, TCellParamsCondOperators Op, const String& Value,
                           TCellParamsCondActions Action = cpaSet, TColor Font = clRed) {
    auto* R = new TCellParamsCond;
    R->FieldName = QString::fromLatin1(Field);
    R->CondOperator = Op;
    R->Value = Value;
    R->Action = Action;
    R->FontColor = Font;
    Grid->CellParamsCondList()->Add(R);
    return R;
  }
  // One letter per record for the cell of Field: "x" red font, "b" blue font, "." neither.
  String Marks(const char* Field) {
    // Walks every record from the first, asking the grid for the cell parameters of Field, one
    // letter per record.
    String Out;
    TFont Font;
    for (Q->First(); !Q->Eof(); Q->Next()) {
      // Font and background are reset for each record so that a colour set for one record cannot
      // show up as the next record's result.
      Font.SetColor(clBlack);
      TColor Bg = clWhite;
      vdbgrid::TDataImageDef Def;
      Grid->GetCellParams(Q->FieldByName(QString::fromLatin1(Field)), &Font, Bg, Def, false, false);
      // For example, a rule that matches records 2 and 5 only gives ".x..x.".
      Out += Font.Color() == clRed ? u'x' : Font.Color() == clBlue ? u'b' : u'.';
    }
    return Out;
  }

  QImage Render() {
    // Showing the form lays the grid out at its real size before it is drawn offscreen.
    Form->Show();
    QImage Img(Grid->Widget()->size(), QImage::Format_ARGB32);
    // Magenta marks any pixel the grid leaves unpainted, so it never matches a colour a test looks
    // for.
    Img.fill(Qt::magenta);
    Grid->Widget()->render(&Img);
    return Img;
  }
  // A pixel of data row Row (0-based) in the column of field Field, at the
  // given share of the cell's width and height.
  QColor At(const QImage& Img, int Row, const char* Field, double X = 0.9, double Y = 0.5) {
    // If several columns show Field, the last one wins; if none does, Col stays -1.
    // IndicatorOffset skips the indicator column.
    int Col = -1;
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QLatin1String(Field)) Col = I + Grid->IndicatorOffset();
    // TitleOffset skips the title rows, so Row 0 is the first data row.
    const TRect R = Grid->CellRect(Col, Row + Grid->TitleOffset());
    // Cell rectangles are in the grid's inner coordinates; the widget image starts EdgeWidth
    // pixels further in on both axes.
    const int E = Grid->EdgeWidth();
    // 1.0 is the line right of (below) the cell.
    const int PX = X >= 1.0 ? R.Right : R.Left + int((R.Width() - 1) * X);
    const int PY = Y >= 1.0 ? R.Bottom : R.Top + int((R.Height() - 1) * Y);
    return Img.pixelColor(E + PX, E + PY);
  }
  // Resolves a TColor, including system colours such as clWindow or clHighlight, to the RGB that
  // appears in rendered pixels.
  static QColor Q_(TColor C) { return ColorToQColor(ColorToRGB(C)); }
  // Per row: the letter of the listed colour that fills most of the cell, else ".".
  String RowColours(const QImage& Img, const char* Field, const std::vector<std::pair<TColor, QChar>>& Colours) {
    String Out;
    // Always six rows, one per record of the fixture's table, so the grid must show all of them.
    for (int Row = 0; Row < 6; ++Row) {
      QChar C = u'.';
      for (const auto& [Colour, Letter] : Colours) {
        int N = 0, All = 0;
        // Samples a 10 by 10 lattice at 0.05, 0.15 ... 0.95 of the cell, 100 points in all, which
        // keeps clear of the lines on the cell's edges.
        for (double Y = 0.05; Y < 1.0; Y += 0.1)
          for (double X = 0.05; X < 1.0; X += 0.1, ++All) N += At(Img, Row, Field, X, Y) == Q_(Colour);
        // A strict majority, e.g. 51 of 100 samples; text over the fill is allowed to disagree,
        // and at most one colour can reach a majority.
        if (2 * N > All) {
          C = Letter;
          break;
        }
      }
      Out += C;
    }
    return Out;
  }

  // Holds the database file and is deleted with the fixture.
  QTemporaryDir Dir;
  TADOConnection* Con = nullptr;
  TADOQuery* Q = nullptr;
  TForm* Form = nullptr;
  TDataSource* Src = nullptr;
  TProbeGrid* Grid = nullptr;
};

TEST_F(CellParams, RulesOverTextNumbersDatesBooleansAndNulls) {
  struct Case {
    const char* Name;
    std::function<void(CellParams&)> Rules;
    const char* Cell;
    const char* Expected;
  };
  // Expected strings, traced: AND needs Amount > 100 (records 2, 3, 5) and Status "Open" in any
  // case (1, 2, 5), so 2 and 5; text order by code puts "Beta" and "ABC" below "b" but not
  // "gamma"; dates before today are records 1 and 4, a null date never matches; Done true is
  // records 1, 3 and 6; Amount > ID holds for each record that has an Amount; the sum, 530,
  // exceeds every amount, and the maximum, 200, is record 3's.
  const Case Cases[] = {
      {"an AND chain formats in its last rule's colours",
       [](CellParams& T) {
         // The blue of this first rule never shows; only the last rule of the chain decides the
         // colours of the Status cells.
         T.AddRule("Amount", cpoGreater, "100", cpaAND, clBlue);
         T.AddRule("Status", cpoEqual, "Open");
       },
       "Status", ".x..x."},
      {"an OR chain",
       [](CellParams& T) {
         // Record 6 (Amount 10) passes the first rule and record 3 (Closed) the second; record 4's
         // null Amount passes neither.
         T.AddRule("Amount", cpoLess, "20", cpaOR, clBlue);
         T.AddRule("Status", cpoEqual, "Closed");
       },
       "Status", "..x..x"},
      {"a rule formats only its own field's cells", [](CellParams& T) { T.AddRule("Status", cpoEqual, "Closed"); },
       "Name", "......"},
      {"a whole-row rule formats every cell of the record",
       [](CellParams& T) { T.AddRule("Status", cpoEqual, "Closed")->WholeRow = true; }, "Name", "..x..."},
      {"a matching rule that stops hides later rules, also for other fields' cells",
       [](CellParams& T) {
         // Records 2, 3 and 5 match and stop, so the Name rule cannot reach them even though
         // "Beta", "gamma" and "abc" all contain an "a"; "alpha" and "ABC" remain.
         T.AddRule("Amount", cpoGreater, "100", cpaSet, clBlue)->StopIfTrue = true;
         // Containing ignores case as well, since "alpha" matches "A".
         T.AddRule("Name", cpoContain, "A");
       },
       "Name", "x....x"},
      {"later matching rules overwrite earlier ones",
       [](CellParams& T) {
         // Starting with "A" ignoring case matches "alpha", "abc" and "ABC"; the blue rule then
         // repaints "abc" and "ABC".
         T.AddRule("Name", cpoStart, "A");
         T.AddRule("Name", cpoEqual, "abc", cpaSet, clBlue);
       },
       "Name", "x...bb"},
      {"text equality ignores case", [](CellParams& T) { T.AddRule("Name", cpoEqual, "abc"); }, "Name", "....xx"},
      {"text order is by character code", [](CellParams& T) { T.AddRule("Name", cpoLess, "b"); }, "Name", "xx..xx"},
      {"not starting with", [](CellParams& T) { T.AddRule("Name", cpoNotStart, "a"); }, "Name", ".xx..."},
      {"not containing", [](CellParams& T) { T.AddRule("Name", cpoNotContain, "MM"); }, "Name", "xx..xx"},
      {"an empty value equals exactly the nulls", [](CellParams& T) { T.AddRule("Name", cpoEqual, ""); }, "Name",
       "...x.."},
      {"an empty value differs from every non-null", [](CellParams& T) { T.AddRule("Name", cpoNotEqual, ""); },
       "Name", "xxx.xx"},
      {"numbers", [](CellParams& T) { T.AddRule("Amount", cpoGreaterOrEq, "150"); }, "Amount", ".xx..."},
      {"a number compared with a text never starts it",
       [](CellParams& T) { T.AddRule("Amount", cpoStart, "1"); }, "Amount", "......"},
      {"Boolean y", [](CellParams& T) { T.AddRule("Done", cpoEqual, "y"); }, "Done", "x.x..x"},
      {"Boolean 1", [](CellParams& T) { T.AddRule("Done", cpoEqual, "1"); }, "Done", "x.x..x"},
      {"Boolean no", [](CellParams& T) { T.AddRule("Done", cpoEqual, "no"); }, "Done", ".x.xx."},
      {"dates before today", [](CellParams& T) { T.AddRule("Due", cpoLess, "=$Date"); }, "Due", "x..x.."},
      {"a date constant", [](CellParams& T) { T.AddRule("Due", cpoGreater, DateToStr(Date())); }, "Due", ".x...x"},
      {"=SUM of positive values is more than each of them",
       [](CellParams& T) { T.AddRule("Amount", cpoGreater, "=SUM(Amount)"); }, "Amount", "......"},
      {"=MAX", [](CellParams& T) { T.AddRule("Amount", cpoGreaterOrEq, "=max(Amount)"); }, "Amount", "..x..."},
      {"=COUNTALL", [](CellParams& T) { T.AddRule("Amount", cpoLess, "=COUNTALL(Amount)"); }, "Amount", "......"},
      {"another field of the record", [](CellParams& T) { T.AddRule("Amount", cpoGreater, "=ID"); }, "Amount",
       "xxx.xx"},
      {"always", [](CellParams& T) { T.AddRule("Name", cpoAllways, ""); }, "Name", "xxxxxx"},
      {"a switched-off rule is skipped",
       [](CellParams& T) { T.AddRule("Name", cpoAllways, "")->Deactive = true; }, "Name", "......"},
  };
  // Clearing and invalidating before each case drops the rules and the per-record answers kept
  // from the previous case.
  for (const Case& C : Cases) {
    Grid->CellParamsCondList()->Clear();
    Grid->Invalidate();
    C.Rules(*this);
    // Streaming the case name makes a failing comparison name its case.
    EXPECT_EQ(Marks(C.Cell), QString::fromLatin1(C.Expected)) << C.Name;
  }
}

TEST_F(CellParams, RulesRunOnlyWithTheOptionAndAnswerTheCellsParameters) {
  // A rule that matches every record and sets all kinds of cell parameters, so each case shows
  // which of them reach the caller.
  TCellParamsCond* R = AddRule("Name", cpoAllways, "");
  R->BkColor = clYellow;
  R->Bold = true;
  R->ImageDef.UseDataImage = true;
  R->ImageDef.ImageIndex = 4;
  TFont Font;
  TField* Name = Q->FieldByName(QStringLiteral("Name"));
  struct Case {
    const char* What;
    bool Active, Highlight;
    TColor Font, Bg;
    bool Bold, Image;
  };
  const Case Cases[] = {
      {"off", false, false, clBlack, clWhite, false, false},
      {"on", true, false, clRed, clYellow, true, true},
      {"on a highlighted cell only bold and the image", true, true, clBlack, clWhite, true, true},
  };
  for (const Case& C : Cases) {
    Grid->OptionsEx2()->CellCondition()->SetActive(C.Active);
    // Font style, font colour and background are reset per case, so a value left by the "on" case
    // cannot satisfy the highlighted case.
    Font.SetColor(clBlack);
    Font.SetStyle(TFontStyles());
    TColor Bg = clWhite;
    vdbgrid::TDataImageDef Def;
    // Unlike Marks, the fifth argument is true here and the sixth comes from the case.
    Grid->GetCellParams(Name, &Font, Bg, Def, true, C.Highlight);
    EXPECT_EQ(Font.Color(), C.Font) << C.What;
    EXPECT_EQ(Bg, C.Bg) << C.What;
    EXPECT_EQ(Font.Style().Contains(fsBold), C.Bold) << C.What;
    EXPECT_EQ(Def.UseDataImage, C.Image) << C.What;
    if (C.Image) { EXPECT_EQ(Def.ImageIndex, 4) << C.What; }
  }
}

TEST_F(CellParams, AnExportersCallAppliesRulesAndEventsOnly) {
  // The active row with every row colour set: none of them reaches the caller.
  Grid->SetColorActiveRow(clLime);
  // Row colours, the required-field colour and the active-row colour are all switched on, so any
  // of them leaking into the result would give a "?".
  Grid->SetColorRequiredField(clAqua);
  Grid->OptionsEx2()->Appearance()->SetDrawColoredRow(true);
  Grid->OnGetCellParams = [](TObject*, TField* F, TFont*, TColor& Bg, bool, bool) {
    // The event sees the record being asked about through the field's dataset, so only record 2
    // gets fuchsia.
    if (F->DataSet()->FieldByName(QStringLiteral("ID"))->AsInteger() == 2) Bg = clFuchsia;
  };
  TFont Font;
  String Seen;
  for (Q->First(); !Q->Eof(); Q->Next()) {
    // Starting from clWindow, an untouched background stays "." and anything other than the
    // event's fuchsia shows as "?".
    TColor Bg = clWindow;
    vdbgrid::TDataImageDef Def;
    Grid->GetCellParams(Q->FieldByName(QStringLiteral("Name")), &Font, Bg, Def, true, false);
    Seen += Bg == clWindow ? u'.' : Bg == clFuchsia ? u'f' : u'?';
  }
  EXPECT_EQ(Seen, QStringLiteral(".f...."));
}

TEST_F(CellParams, TheCacheServesTheOtherCellsOfARecordUntilTheGridRepaints) {
  TCellParamsCond* R = AddRule("Amount", cpoGreater, "100");
  R->WholeRow = true;
  Q->First();
  // Amount > 100 holds for records 2, 3 and 5, and as a whole-row rule it colours their Name cells
  // too.
  EXPECT_EQ(Marks("Name"), QStringLiteral(".xx.x."));
  // After walking all six records, the answer kept belongs to the last one asked about, record 6.
  EXPECT_EQ(R->LastRecNo, 6);
  // The stored answer of a record is used as long as the grid does not repaint.
  Q->SetRecNo(1);
  // Record 1 (Amount 50) does not match, so a red font can only come from the forged stored
  // answer.
  R->LastRecNo = 1;
  R->LastResult = true;
  TFont Font;
  TColor Bg = clWhite;
  vdbgrid::TDataImageDef Def;
  Grid->GetCellParams(Q->FieldByName(QStringLiteral("ID")), &Font, Bg, Def, false, false);
  EXPECT_EQ(Font.Color(), clRed) << "cached";
  // Invalidating clears the stored record number to -1, which forces the next call to evaluate the
  // rule again.
  Grid->Invalidate();
  EXPECT_EQ(R->LastRecNo, -1);
  Font.SetColor(clBlack);
  Grid->GetCellParams(Q->FieldByName(QStringLiteral("ID")), &Font, Bg, Def, false, false);
  EXPECT_EQ(Font.Color(), clBlack) << "computed anew";
}

TEST_F(CellParams, ARuleOnAMissingFieldIsSwitchedOffWithOneMessageAfterThePaint) {
  // The first rule names a field the table lacks, the second a formula over an unknown name; the
  // third is valid.
  TCellParamsCond* Bad = AddRule("NoSuchField", cpoEqual, "1");
  TCellParamsCond* BadFormula = AddRule("Name", cpoEqual, "=NoSuchEither");
  TCellParamsCond* Good = AddRule("Name", cpoEqual, "abc");
  // Two scripted answers, one for each broken rule's message.
  DialogRunner().BeginScript();
  DialogRunner().Answer(mrOk);
  DialogRunner().Answer(mrOk);
  Render();
  // Painting twice must not give a second message for the same rule.
  Grid->Invalidate();
  Render();
  EXPECT_TRUE(DialogRunner().Log().empty()) << "nothing modal inside the paint";
  // The messages are queued during the paint and appear only once queued events are delivered and
  // the event loop runs.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(DialogRunner().EndScript(), 0);
  EXPECT_EQ(DialogRunner().Log().size(), 2u) << "one message per rule, not per cell or paint";
  EXPECT_TRUE(Bad->Deactive);
  EXPECT_TRUE(Bad->ErrorDesc.contains(QStringLiteral("NoSuchField"))) << Bad->ErrorDesc.toStdString();
  EXPECT_TRUE(BadFormula->Deactive);
  EXPECT_FALSE(Good->Deactive);
  // "abc" matches records 5 and 6 ignoring case, so the valid rule keeps working after the others
  // are switched off.
  EXPECT_EQ(Marks("Name"), QStringLiteral("....xx")) << "the good rule goes on";
  DialogRunner().ClearLog();
}

TEST_F(CellParams, StorageRoundTripClampsAndKeepsDesignedRulesForCountZero) {
  // The value holds a semicolon, an equals sign, a bar, quotes, a tab and a trailing blank,
  // characters a line-based stored form could split or trim, and every flag of the rule is set so
  // each must survive.
  TCellParamsCond* A = AddRule("Name", cpoNotContain, "a;b=c|\"d\"\t ", cpaOR, clBlue);
  A->BkColor = TColor(0x123456);
  A->Bold = A->WholeRow = A->StopIfTrue = A->Deactive = true;
  A->ImageDef = vdbgrid::TDataImageDef{true, 7, QStringLiteral("R"), QStringLiteral("'text")};
  AddRule("Amount", cpoAllways, "");
  auto* Ini = new TStringList;
  // The guard frees the list even when an ASSERT leaves the test early.
  std::unique_ptr<TStringList> Guard(Ini);
  Grid->CellParamsCondList()->StoreToIniContent(Ini, QStringLiteral("F.G"));
  // Stored sections are named after the prefix and numbered from 1 for the first rule.
  EXPECT_TRUE(Ini->Text().contains(QStringLiteral("[F.G.CellParamsCond1]")));

  // A fresh grid, freed with the form, so loading cannot rely on rules already in memory.
  auto* Other = new TvDBGrid(Form);
  TCellParamsCondList* L = Other->CellParamsCondList();
  L->LoadFromIniContent(Ini, QStringLiteral("F.G"));
  ASSERT_EQ(L->Count(), 2);
  const TCellParamsCond& B = *L->Items(0);
  EXPECT_EQ(B.FieldName, A->FieldName);
  EXPECT_EQ(B.CondOperator, A->CondOperator);
  EXPECT_EQ(B.Value, A->Value);
  EXPECT_EQ(B.Action, A->Action);
  EXPECT_EQ(B.FontColor, A->FontColor);
  EXPECT_EQ(B.BkColor, A->BkColor);
  EXPECT_TRUE(B.Bold && B.WholeRow && B.StopIfTrue && B.Deactive);
  EXPECT_TRUE(B.ImageDef.UseDataImage);
  EXPECT_EQ(B.ImageDef.ImageIndex, 7);
  EXPECT_EQ(B.ImageDef.ImageAlignment, QStringLiteral("R"));
  EXPECT_EQ(B.ImageDef.ShowText, QStringLiteral("'text"));
  // The second rule never set a background, and clNone comes back for it.
  EXPECT_EQ(L->Items(1)->BkColor, clNone);
  EXPECT_TRUE(Other->OptionsEx2()->CellCondition()->Active()) << "rules read switch the conditions on";

  // Out-of-range ordinals are clamped; a count beyond the sections reads what exists.
  TStringList Bad;
  Bad.SetText(QStringLiteral("[K]\nCellParamsCondCount=1000000\n[K.CellParamsCond0]\nField=Name\nOperator=99\n"
                             "Action=-4\nFontColor=x\n"));
  // The count asks for a million rules but one section exists, so one rule is read.
  L->LoadFromIniContent(&Bad, QStringLiteral("K"));
  ASSERT_EQ(L->Count(), 1);
  EXPECT_EQ(L->Items(0)->CondOperator, cpoAllways);
  EXPECT_EQ(L->Items(0)->Action, cpaSet);
  EXPECT_EQ(L->Items(0)->FontColor, clNone);
  // No image index was stored, so the rule reads -1.
  EXPECT_EQ(L->Items(0)->ImageDef.ImageIndex, -1);

  TStringList None;
  None.SetText(QStringLiteral("[K]\nCellParamsCondCount=0\n"));
  L->LoadFromIniContent(&None, QStringLiteral("K"));
  // The list still holds the rule loaded from the previous section, because a count of 0 loads
  // nothing.
  EXPECT_EQ(L->Count(), 1) << "a count of 0 keeps the designed rules";
}

TEST_F(CellParams, ASummaryScanLeavesRecordRowsAndEventsAsTheyWere) {
  AddRule("Amount", cpoGreaterOrEq, "=MAX(Amount)")->BkColor = clYellow;
  // Without an active-row colour, record 5's row shows only what the rules give it.
  Grid->SetColorActiveRow(clNone);
  int Scrolls = 0, Scans = 0;
  Q->AfterScroll = [&](TDataSet*) { ++Scrolls; };
  Grid->BeforeScanDataset = [&](TObject*, TDataSet*, int) { ++Scans; };
  Q->SetRecNo(5);
  // Moving to record 5 fires AfterScroll itself, so counting starts only after the move.
  Scrolls = 0;
  const int Active = Grid->DataLink()->ActiveRecord();
  // No summary exists before the grid has painted.
  ASSERT_EQ(Grid->SummaryResults(Q->FieldByName(QStringLiteral("Amount")), false).Field, nullptr);
  const QImage Img = Render();  // the first paint computes the summaries
  EXPECT_NE(Grid->SummaryResults(Q->FieldByName(QStringLiteral("Amount")), false).Field, nullptr);
  EXPECT_EQ(Q->RecNo(), 5);
  EXPECT_EQ(Grid->DataLink()->ActiveRecord(), Active);
  EXPECT_EQ(Scrolls, 0);
  // The scroll handler must still be assigned after the scan.
  EXPECT_TRUE(Q->AfterScroll);
  EXPECT_EQ(Scans, 1) << "one scan for the whole repaint";
  // MAX(Amount) is 200, record 3's, the only amount at least that large.
  EXPECT_EQ(RowColours(Img, "Amount", {{clYellow, u'y'}}), QStringLiteral("..y..."));
  Render();
  // A second paint finds the summaries already held and does not scan again.
  EXPECT_EQ(Scans, 1) << "the summaries held are used";
}

// ---- painted cells ----------------------------------------------------------------------

TEST_F(CellParams, ARuleColoursExactlyItsRowsOnScreen) {
  // Clearing the active-row colour keeps the active record's row from covering the rule's colour.
  Grid->SetColorActiveRow(clNone);
  TCellParamsCond* R = AddRule("Amount", cpoGreater, "100");
  R->BkColor = clYellow;
  const QImage Img = Render();
  // Amount > 100 holds for records 2, 3 and 5; without WholeRow the Name cells keep their own
  // colour.
  EXPECT_EQ(RowColours(Img, "Amount", {{clYellow, u'y'}}), QStringLiteral(".yy.y."));
  EXPECT_EQ(RowColours(Img, "Name", {{clYellow, u'y'}}), QStringLiteral("......"));
}

TEST_F(CellParams, RowColoursOnScreen) {
  TOptionsAppearance* A = Grid->OptionsEx2()->Appearance();
  A->SetDrawColoredRow(true);
  Grid->SetColorOddRow(clSilver);
  Grid->SetColorActiveRow(clLime);
  // Record 3 is active, so row 3 shows lime; rows 2, 4 and 6 are the odd ones counted from 1.
  Q->SetRecNo(3);
  const std::vector<std::pair<TColor, QChar>> Colours = {
      {clSilver, u'o'}, {clLime, u'a'}, {clWindow, u'.'}, {clHighlight, u'h'}, {clAqua, u'q'}};
  EXPECT_EQ(RowColours(Render(), "Name", Colours), QStringLiteral(".oao.o")) << "odd rows 2, 4, 6; the active row";

  // A cell coloured clHighlight is highlighted: no row colour for it.
  Grid->OnGetCellParams = [](TObject*, TField* F, TFont*, TColor& Bg, bool, bool) {
    // Record 4 reports clHighlight, and the screen then shows the highlight colour instead of
    // silver.
    if (F->DataSet()->FieldByName(QStringLiteral("ID"))->AsInteger() == 4) Bg = clHighlight;
  };
  EXPECT_EQ(RowColours(Render(), "Name", Colours), QStringLiteral(".oah.o"));
  Grid->OnGetCellParams = nullptr;

  // A hot-tracked row takes its colour over all others.
  Grid->SetColorHotTrackRow(clAqua);
  // TitleOffset + 1 is the grid row of the second record, which shows aqua instead of silver.
  Grid->HotTrackRow(2 + Grid->TitleOffset() - 1);
  EXPECT_EQ(RowColours(Render(), "Name", Colours), QStringLiteral(".qao.o"));
  Grid->SetColorHotTrackRow(clNone);

  // A column colour of its own wins over the odd-row colour.
  Grid->Columns()->Items(1)->SetColor(clYellow);
  // Column item 1 is Name, because item 0 is ID; yellow covers every row but the active one, which
  // stays lime.
  EXPECT_EQ(RowColours(Render(), "Name", {{clYellow, u'y'}, {clSilver, u'o'}}), QStringLiteral("yy.yyy"));
  // With the column colour no longer preferred, odd rows 2, 4 and 6 go back to silver.
  A->SetPreferColumnColor(false);
  EXPECT_EQ(RowColours(Render(), "Name", {{clYellow, u'y'}, {clSilver, u'o'}}), QStringLiteral("yo.oyo"));
}

TEST_F(CellParams, ARuleColourOnTheActiveRowBecomesAGradient) {
  Grid->SetColorActiveRow(clLime);
  TCellParamsCond* R = AddRule("Name", cpoAllways, "");
  R->BkColor = clBlue;
  R->WholeRow = true;
  // Record 2 is active, so its row is the one drawn with a gradient; every other row is plain
  // blue.
  Q->SetRecNo(2);
  const QImage Img = Render();
  EXPECT_EQ(At(Img, 0, "Name"), Q_(clBlue)) << "other rows keep the rule's colour";
  // Samples near the top and the bottom of the active row's Name cell, where the gradient's two
  // ends lie.
  const QColor Top = At(Img, 1, "Name", 0.5, 0.05), Bottom = At(Img, 1, "Name", 0.5, 0.95);
  EXPECT_GT(Top.blue(), Top.green()) << "from a shade of the rule's colour";
  EXPECT_GT(Bottom.green(), Bottom.blue()) << "to the active-row colour";
  // Painted by the application: neither the fill nor the gradient.
  Grid->OnDrawCellBackground = [this](TObject*, int, int, const TRect& R, TGridDrawState) {
    Grid->Canvas()->Brush()->SetColor(clMaroon);
    Grid->Canvas()->FillRect(R);
  };
  const QImage Own = Render();
  // The application's fill covers both the active row and ordinary rows.
  EXPECT_EQ(At(Own, 1, "Name", 0.5, 0.05), Q_(clMaroon));
  EXPECT_EQ(At(Own, 3, "Name"), Q_(clMaroon));
}

TEST_F(CellParams, FieldColoursOnScreen) {
  Grid->SetColorActiveRow(clNone);
  Grid->FieldsAsLink()->Add(QStringLiteral("Name=http://"));
  Grid->SetFontColorLink(clRed);
  Grid->SetColorRequiredField(clAqua);
  Q->FieldByName(QStringLiteral("Status"))->SetRequired(true);
  Q->SetRecNo(1);
  // Counts strongly red pixels, i.e. red above 150 with green and blue under 90, inside an
  // inclusive area.
  auto Reds = [](const QImage& Img, const QRect& Area) {
    int N = 0;
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
      for (int X = Area.left(); X <= Area.right(); ++X) {
        const QColor C = Img.pixelColor(X, Y);
        N += C.red() > 150 && C.green() < 90 && C.blue() < 90;
      }
    return N;
  };
  // Unlike At, a field without a column falls back to column 0; width and height minus one give
  // QRect's inclusive bounds within the cell.
  auto CellArea = [this](int Row, const char* Field) {
    int Col = 0;
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QLatin1String(Field)) Col = I + Grid->IndicatorOffset();
    const TRect R = Grid->CellRect(Col, Row + Grid->TitleOffset());
    return QRect(R.Left + Grid->EdgeWidth(), R.Top + Grid->EdgeWidth(), R.Width() - 1, R.Height() - 1);
  };
  QImage Img = Render();
  // Row 2 is record 3, "gamma", which is not the active record.
  EXPECT_GT(Reds(Img, CellArea(2, "Name")), 5) << "a link's text";
  EXPECT_EQ(At(Img, 0, "Status"), Q_(clWindow)) << "required colour only while editing";
  Q->Edit();
  Img = Render();
  // Editing record 1 turns its required Status cell aqua.
  EXPECT_EQ(At(Img, 0, "Status"), Q_(clAqua));
  EXPECT_EQ(At(Img, 1, "Status"), Q_(clWindow)) << "only on the active row";
  Q->Cancel();

  // A read-only column's text on the active row, only while editing.
  Grid->Columns()->Items(5)->SetReadOnly(true);
  // Item 5 is the Status column, the sixth field of the table.
  Grid->SetFontColorReadOnly(clRed);
  EXPECT_EQ(Reds(Render(), CellArea(0, "Status")), 0);
  Q->Edit();
  Img = Render();
  EXPECT_GT(Reds(Img, CellArea(0, "Status")), 5);
  EXPECT_EQ(Reds(Img, CellArea(1, "Status")), 0);
  Q->Cancel();
  Grid->Columns()->Items(5)->SetReadOnly(false);

  // A filtered dataset's texts.
  Grid->SetFontColorFiltered(clRed);
  // Every ID is above 0, so the filter keeps all records and only the filtered state changes the
  // text colour.
  Q->SetFilter(QStringLiteral("ID > 0"));
  Q->SetFiltered(true);
  Img = Render();
  EXPECT_GT(Reds(Img, CellArea(2, "Status")), 5);
  Q->SetFiltered(false);
  Img = Render();
  EXPECT_EQ(Reds(Img, CellArea(2, "Status")), 0);
}

TEST_F(CellParams, FrozenColumnsAndLineColours) {
  Grid->SetColorActiveRow(clNone);
  TOptionsFixedCell* F = Grid->OptionsEx2()->FixedCell();
  F->SetFixedCols(1);
  F->SetFixedColColor(clAqua);
  TOptionsAppearance* A = Grid->OptionsEx2()->Appearance();
  A->SetDataRowLineColor(clRed);
  A->SetDataColLineColor(clBlue);
  QImage Img = Render();
  // With one frozen column, the ID cell is filled with the frozen-column colour.
  EXPECT_EQ(At(Img, 2, "ID", 0.5, 0.5), Q_(clAqua));
  // Y of 1.0 reads the line below the cell, X of 1.0 the line to its right.
  EXPECT_EQ(At(Img, 2, "Name", 0.5, 1.0), Q_(clRed)) << "the row line";
  EXPECT_EQ(At(Img, 2, "Name", 1.0, 0.5), Q_(clBlue)) << "the column line";
  A->SetDataRowInFixedColsAsTitle(true);
  A->SetTitleRowLineColor(clLime);
  Img = Render();
  // Once frozen columns draw their data rows like titles, the line under an ID cell takes the
  // title's row-line colour.
  EXPECT_EQ(At(Img, 2, "ID", 0.5, 1.0), Q_(clLime)) << "frozen columns take the title's lines";
  // The frozen ID cell in the first data row cannot be selected.
  EXPECT_FALSE(Grid->SelectCell(Grid->IndicatorOffset(), Grid->TitleOffset()));
}

// One screen with rules, odd and active rows and line colours against its
// reference (POLY_WRITE_GRID_REFS=1 writes it). Differences of a few text
// pixels pass; a wrong colour of a row or a cell does not.
TEST_F(CellParams, OneScreenMatchesItsReference) {
  // Four fixed columns and a fixed size keep the image's layout the same as the stored reference.
  Grid->Columns()->Clear();
  for (const char* F : {"ID", "Name", "Amount", "Status"}) Grid->Columns()->Add()->SetFieldName(QString::fromLatin1(F));
  Grid->SetBounds(0, 0, 360, 160);
  Grid->OptionsEx2()->Appearance()->SetDrawColoredRow(true);
  Grid->OptionsEx2()->Appearance()->SetDataRowLineColor(clSilver);
  AddRule("Amount", cpoGreater, "100")->Bold = true;
  // A clNone font colour leaves the text colour as it is; only the background turns yellow.
  AddRule("Status", cpoEqual, "closed", cpaSet, clNone)->BkColor = clYellow;
  // An empty value matches only nulls, so the whole of record 4's row turns grey.
  TCellParamsCond* Null = AddRule("Name", cpoEqual, "", cpaSet, clGrayText);
  Null->WholeRow = true;
  Q->SetRecNo(2);
  // Converting to RGB32 drops the alpha channel, so only the visible colours are compared.
  const QImage Img = Render().convertToFormat(QImage::Format_RGB32);
  const String Ref = qEnvironmentVariable("POLY_FIXTURES") + QStringLiteral("/dbgrid/cellparams_screen.png");
  // In writing mode the picture is saved as the new reference and nothing is compared.
  if (qEnvironmentVariableIntValue("POLY_WRITE_GRID_REFS") == 1) {
    ASSERT_TRUE(Img.save(Ref));
    return;
  }
  const QImage Want = QImage(Ref).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(Want.size(), Img.size()) << Ref.toStdString();
  int Differ = 0;
  for (int Y = 0; Y < Img.height(); ++Y)
    for (int X = 0; X < Img.width(); ++X) {
      const QColor A = Img.pixelColor(X, Y), B = Want.pixelColor(X, Y);
      // A pixel counts as different when its red, green and blue differences add up to more than
      // 60.
      Differ += std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) + std::abs(A.blue() - B.blue()) > 60;
    }
  // Fewer than one pixel in 200 may differ; a 360 by 160 image allows up to 287.
  EXPECT_LT(Differ, Img.width() * Img.height() / 200) << "pixels unlike the reference";
}

}  // namespace

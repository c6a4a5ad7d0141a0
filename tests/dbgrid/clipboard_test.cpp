// Copying grid data to the clipboard as tab-separated text, pasting such text
// into records, filling a cell from its neighbour, on small SQLite tables.
#include "GridFixture.h"

#include "Clipbrd.h"
#include "Dialogs.h"
#include "vDBGridOptions.h"
#include "vHTMLLabel.h"
#include "vStringGridEd.h"
#include "vdlg.h"
#include "../PrintQString.h"
#include "../RandomInput.h"
#include "../UserLocale.h"

#include <charconv>

namespace {

const char* const kValsSchema = R"(
CREATE TABLE Vals(ID INTEGER PRIMARY KEY AUTOINCREMENT, Txt TEXT(100) CHECK(Txt IS NULL OR Txt <> 'bad'),
  Num DOUBLE, Memo LONGTEXT);
CREATE TABLE Vals2(ID INTEGER PRIMARY KEY AUTOINCREMENT, Txt TEXT(100), Num DOUBLE, Memo LONGTEXT);
)";

String Crlf(String S) {
  S.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  S.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  S.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return S;
}

class Clip : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    Con->Execute(QString::fromUtf8(kValsSchema));
    V = NewQuery("qVals", {"SELECT * FROM Vals ORDER BY ID"});
    Src->SetDataSet(V);
    Grid->SetOptions(Grid->Options() + dgEditing);
    DialogRunner().BeginScript();
  }
  void TearDown() override {
    DialogRunner().EndScript();
    GridTest::TearDown();
  }
  void Seed(int Count) {
    for (int I = 1; I <= Count; ++I)
      Con->Execute(QStringLiteral("INSERT INTO Vals(Txt, Num) VALUES('r%1', %1)").arg(I));
  }
  void OpenVals() {
    Grid->SetDataSource(Src);
    V->Open();
    Grid->Columns()->Items(0)->SetVisible(false);
    Grid->SetSelectedField(V->FieldByName(QStringLiteral("Txt")));
  }
  // Txt and Num of every record, "|"-joined, as the table holds them.
  QStringList Rows() {
    QStringList R;
    auto* Check = NewQuery("qCheck", {"SELECT Txt, Num FROM Vals ORDER BY ID"});
    Check->Open();
    for (; !Check->Eof(); Check->Next())
      R << Check->Fields()->Fields(0)->AsString() + u'|' + Check->Fields()->Fields(1)->AsString();
    Check->Free();
    return R;
  }
  // Answers the next dialog with Result, keeping its texts.
  void Answer(int Result) {
    DialogRunner().Answer([this, Result](TComponent* C) -> int {
      String All;
      if (auto* F = dynamic_cast<TvDlgForm*>(C))
        for (TvHTMLLabel* L : F->DlgLabels) All += L->Caption() + u'\n';
      Messages << All;
      return Result;
    });
  }
  QStringList Messages;
  void Paste(const String& Text, int RecNo, bool AddAsNew) {
    Clipboard()->SetAsText(Text);
    if (RecNo > 0) V->SetRecNo(RecNo);
    Grid->PasteData(AddAsNew);
  }
  TQueryUDB* V = nullptr;
};

}  // namespace

TEST(ClipboardText, SplitsLinesAndCellsOutsideQuotes) {
  struct Case {
    const char* Name;
    const char* Text;
    std::vector<std::vector<const char*>> Lines;
  };
  const Case Cases[] = {
      {"CR LF lines, trailing break dropped", "a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}},
      {"LF lines as written on this platform", "a\tb\nc\n", {{"a", "b"}, {"c"}}},
      {"CR alone separates lines", "a\rb\rc", {{"a"}, {"b"}, {"c"}}},
      {"quoted TAB and line break stay in the cell", "\"x\ty\"\t\"l1\nl2\"\r\nz", {{"x\ty", "l1\r\nl2"}, {"z"}}},
      {"doubled quotes become one", "\"say \"\"hi\"\"\"\tq", {{"say \"hi\"", "q"}}},
      {"a quote inside an unquoted cell is text", "5\" disk\tx", {{"5\" disk", "x"}}},
      {"an unclosed quote is text", "\"open\tx\ny", {{"\"open", "x"}, {"y"}}},
      {"a quote closing before other text is text", "\"a\"b\tc", {{"\"a\"b", "c"}}},
      {"empty cells and an empty last cell", "\t\ta\t", {{"", "", "a", ""}}},
      {"an empty line inside is kept", "a\r\n\r\nb", {{"a"}, {""}, {"b"}}},
      {"only a line break is nothing", "\r\n", {}},
      {"CR LF inside a quoted cell of LF lines", "\"a\r\nb\"\nc", {{"a\r\nb"}, {"c"}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto Got = SplitClipboardText(QString::fromUtf8(C.Text));
    ASSERT_EQ(Got.size(), C.Lines.size());
    for (size_t L = 0; L < Got.size(); ++L) {
      ASSERT_EQ(Got[L].size(), C.Lines[L].size()) << "line " << L;
      for (size_t K = 0; K < Got[L].size(); ++K) EXPECT_EQ(Got[L][K], QString::fromUtf8(C.Lines[L][K]));
    }
  }
}

// Every kind of value comes back from a copy pasted into an empty table.
TEST_F(Clip, CopyAndPasteRoundTrip) {
  struct Row {
    const char *Txt, *Num, *Memo;
  };
  const Row Values[] = {
      {"plain", "1", "m"},
      {"a\tb", "2.5", "x\ty"},
      {"line1\nline2", "3", "m1\r\nm2\r\n"},
      {"lone\rCR", "-4", "\r"},
      {"say \"hi\"", "5", "\""},
      {"  leading", "0", "  "},
      {"", nullptr, ""},
      {"Žluťoučký kůň", "1234567.5", "ünï\ncode"},
  };
  for (const Row& R : Values)
    Con->Execute(QStringLiteral("INSERT INTO Vals(Txt, Num, Memo) VALUES('%1', %2, '%3')")
                     .arg(QString::fromUtf8(R.Txt).replace(u'\'', QStringLiteral("''")),
                          R.Num ? QString::fromLatin1(R.Num) : QStringLiteral("NULL"),
                          QString::fromUtf8(R.Memo)));
  struct Settings {
    QChar Thousand, Decimal;
  };
  for (const Settings S : {Settings{u' ', u','}, Settings{u'.', u','}, Settings{QChar(0xA0), u'.'}}) {
    SCOPED_TRACE(QString(S.Thousand).toUtf8().toHex().constData());
    FormatSettings.ThousandSeparator = S.Thousand;
    FormatSettings.DecimalSeparator = S.Decimal;
    Con->Execute(QStringLiteral("DELETE FROM Vals2"));
    V->Close();
    OpenVals();
    static_cast<TNumericField*>(V->FieldByName(QStringLiteral("Num")))->SetDisplayFormat(QStringLiteral("#,##0.00"));
    Grid->CopyAllData(true, false);
    const String Text = Clipboard()->AsText();
    ASSERT_TRUE(Text.startsWith(QStringLiteral("Txt\tNum\tMemo\r\n"))) << Text.toStdString();
    EXPECT_TRUE(Text.contains(QStringLiteral("\"a\tb\"\t2") + S.Decimal + QStringLiteral("50\t\"x\ty\"\r\n")));
    EXPECT_TRUE(Text.endsWith(QStringLiteral("\r\n")));

    auto* T2 = NewQuery("qVals2", {"SELECT * FROM Vals2 ORDER BY ID"});
    auto* Src2 = new TDataSource(Form);
    Src2->SetDataSet(T2);
    auto* Grid2 = new TvDBGrid(Form);
    Grid2->SetParent(Form);
    Grid2->SetDataSource(Src2);
    T2->Open();
    Grid2->Columns()->Items(0)->SetVisible(false);
    Grid2->SetSelectedField(T2->FieldByName(QStringLiteral("Txt")));
    Clipboard()->SetAsText(Text.mid(Text.indexOf(u'\n') + 1));
    Grid2->PasteData(true);
    EXPECT_EQ(T2->State(), dsBrowse);
    ASSERT_EQ(T2->RecordCount(), int(std::size(Values)));
    T2->First();
    for (const Row& R : Values) {
      SCOPED_TRACE(R.Txt);
      EXPECT_EQ(T2->FieldByName(QStringLiteral("Txt"))->AsString(), Crlf(QString::fromUtf8(R.Txt)));
      if (R.Num) { EXPECT_DOUBLE_EQ(T2->FieldByName(QStringLiteral("Num"))->AsFloat(), QString::fromLatin1(R.Num).toDouble()); }
      else EXPECT_TRUE(T2->FieldByName(QStringLiteral("Num"))->IsNull());
      EXPECT_EQ(T2->FieldByName(QStringLiteral("Memo"))->AsString(), Crlf(QString::fromUtf8(R.Memo)));
      T2->Next();
    }
    Grid2->Free();
    Src2->Free();
    T2->Free();
  }
}

TEST_F(Clip, CopyScopes) {
  Seed(2);
  OpenVals();
  V->SetRecNo(2);
  EXPECT_EQ(Grid->CopyCellData(true), QStringLiteral("r2"));
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("r2"));
  Grid->CopyActiveRecordData(false, true);
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("2\tr2\t2\t\r\n"));
  Grid->CopyActiveFieldData(true);
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("Txt\r\nr1\r\nr2\r\n"));
  TStringList Names;
  Names.Add(QStringLiteral("num"));
  Names.Add(QStringLiteral("ID"));  // hidden, still copied when named
  Grid->CopyFieldsData(&Names, false);
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("1\t1\r\n2\t2\r\n"));
  EXPECT_EQ(V->RecNo(), 2);
}

// Text as a spreadsheet program on this platform writes it: LF rows, a quoted
// two-line cell and doubled quotes, pasted over records 1 to 3.
TEST_F(Clip, PasteSpreadsheetTextOverRecords) {
  Seed(4);
  OpenVals();
  Paste(QStringLiteral("A1\t10\n\"two\nlines\"\t20\n\"say \"\"hi\"\"\"\t30\n"), 1, false);
  EXPECT_EQ(V->State(), dsBrowse);
  EXPECT_EQ(Rows(), (QStringList{"A1|10", "two\r\nlines|20", "say \"hi\"|30", "r4|4"}));
}

TEST_F(Clip, PasteCellsAndColumns) {
  Seed(3);
  OpenVals();
  // More cells than columns to the right: the rest is dropped; a hidden column is skipped.
  Grid->Columns()->Items(2)->SetVisible(false);  // Num
  Paste(QStringLiteral("x\ty\tz\tw\r\nx2\ty2\r\n"), 2, false);
  EXPECT_EQ(V->State(), dsBrowse);
  auto* Check = NewQuery("qCheck", {"SELECT Txt, Num, Memo FROM Vals WHERE ID=2"});
  Check->Open();
  EXPECT_EQ(Check->Fields()->Fields(0)->AsString(), QStringLiteral("x"));
  EXPECT_EQ(Check->Fields()->Fields(1)->AsString(), QStringLiteral("2"));
  EXPECT_EQ(Check->Fields()->Fields(2)->AsString(), QStringLiteral("y"));
  Check->Free();
  // One line stays unposted in edit state.
  Paste(QStringLiteral("single\r\n"), 1, false);
  EXPECT_EQ(V->State(), dsEdit);
  EXPECT_EQ(V->FieldByName(QStringLiteral("Txt"))->AsString(), QStringLiteral("single"));
  V->Cancel();
  // New records.
  Grid->Columns()->Items(2)->SetVisible(true);
  Paste(QStringLiteral("n1\t1 000\nn2\t2\n"), 1, true);
  EXPECT_EQ(V->State(), dsBrowse);
  EXPECT_EQ(Rows(), (QStringList{"r1|1", "x|2", "x2|3", "n1|1000", "n2|2"}));
}

TEST_F(Clip, FailedPostAskedAndReported) {
  struct Case {
    int Answer;
    QStringList Rows;
    const char* Report;
  };
  const Case Cases[] = {
      {mrYes, {"a|1", "r2|2", "c|3", "d|4"}, "3 of 4 records written"},
      {mrNo, {"a|1", "r2|2", "r3|3", "r4|4"}, "1 of 4 records written"},
  };
  Seed(4);
  OpenVals();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Answer);
    Con->Execute(QStringLiteral("UPDATE Vals SET Txt='r' || ID, Num=ID"));
    V->Close();
    OpenVals();
    Messages.clear();
    Answer(C.Answer);
    Answer(mrOk);
    Paste(QStringLiteral("a\r\nbad\r\nc\r\nd\r\n"), 1, false);
    EXPECT_EQ(V->State(), dsBrowse);
    EXPECT_EQ(Rows(), C.Rows);
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("Error: Cannot save record."))) << Messages[0].toStdString();
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("Error description:"))) << Messages[0].toStdString();
    const String Report = Messages[1];
    EXPECT_TRUE(Report.contains(QString::fromLatin1(C.Report))) << Report.toStdString();
    EXPECT_TRUE(Report.contains(QStringLiteral("line 2: record not saved"))) << Report.toStdString();
    EXPECT_EQ(Report.contains(QStringLiteral("lines 3 to 4")), C.Answer == mrNo) << Report.toStdString();
  }
}

// Consecutive records end at the last one; the lines left are reported, never
// written over the last record.
TEST_F(Clip, MoreLinesThanRecords) {
  Seed(4);
  OpenVals();
  Answer(mrOk);
  Paste(QStringLiteral("c\nd\ne\nf\n"), 3, false);
  EXPECT_EQ(Rows(), (QStringList{"r1|1", "r2|2", "c|3", "d|4"}));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("2 of 4 records written"))) << Messages[0].toStdString();
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("lines 3 to 4: not pasted"))) << Messages[0].toStdString();
  EXPECT_EQ(V->RecordCount(), 4);
}

TEST_F(Clip, RefusedValueReportedAndRestWritten) {
  Seed(2);
  OpenVals();
  Answer(mrOk);
  Paste(QStringLiteral("a\tnot a number\nb\t7\n"), 1, false);
  EXPECT_EQ(Rows(), (QStringList{"a|1", "b|7"}));
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].contains(QStringLiteral("line 1, column \"Num\": value refused"))) << Messages[0].toStdString();
}

TEST_F(Clip, FillCellDataAtBothEnds) {
  struct Case {
    const char* Name;
    int RecNo;
    bool Up;
    QStringList Rows;  // after posting
  };
  const Case Cases[] = {
      {"down into the next record", 1, false, {"r1|1", "r1|2", "r3|3"}},
      {"up into the previous record", 2, true, {"r2|1", "r2|2", "r3|3"}},
      {"down from the last appends", 3, false, {"r1|1", "r2|2", "r3|3", "r3|"}},
      {"up from the first inserts", 1, true, {"r1|1", "r2|2", "r3|3", "r1|"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Con->Execute(QStringLiteral("DELETE FROM Vals"));
    Con->Execute(QStringLiteral("DELETE FROM sqlite_sequence"));
    Seed(3);
    V->Close();
    OpenVals();
    V->SetRecNo(C.RecNo);
    const int Index = Grid->SelectedIndex();
    EXPECT_TRUE(Grid->FillCellData(C.Up, String()));
    EXPECT_EQ(Grid->SelectedIndex(), Index);
    EXPECT_TRUE(V->State() == dsEdit || V->State() == dsInsert);
    V->Post();
    EXPECT_EQ(Rows(), C.Rows);
  }
  // Named fields, a missing name skipped.
  V->Close();
  OpenVals();
  V->SetRecNo(1);
  EXPECT_TRUE(Grid->FillCellData(false, QStringLiteral(" Num , Nothing,Txt")));
  V->Post();
  EXPECT_EQ(Rows().at(1), QStringLiteral("r1|1"));
}

TEST_F(Clip, CollapsedGroupMasterCopiedAsCollapsedText) {
  Seed(2);
  OpenVals();
  Grid->FieldsGroups()->SetText(QStringLiteral("[1::Both::::::<<Txt>>/<<Num>>::0::]\nTxt=M\nNum=0\n"));
  Grid->OptionsEx2()->Groups()->SetActive(true);
  Grid->Columns()->Items(2)->SetVisible(false);  // collapsed: only the master shows
  Grid->CopyAllData(true, false);
  EXPECT_EQ(Clipboard()->AsText(), QStringLiteral("Both\tMemo\r\nr1/1\t\r\nr2/2\t\r\n"));
  EXPECT_EQ(Grid->GetTitleText(Grid->Columns()->Items(1)), QStringLiteral("Both"));
  Grid->Columns()->Items(2)->SetVisible(true);  // expanded
  EXPECT_EQ(Grid->GetCellValue(V->FieldByName(QStringLiteral("Txt")), true), QStringLiteral("r1"));
  EXPECT_EQ(Grid->GetTitleText(Grid->Columns()->Items(1)), QStringLiteral("Txt"));
}

namespace {

// A table of every kind of value a grid shows as numbers and dates.
class ClipLocales : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    for (const char* Table : {"Kinds", "Kinds2"})
      Con->Execute(QStringLiteral("CREATE TABLE %1(ID INTEGER PRIMARY KEY AUTOINCREMENT, Stamp DATETIME, "
                                  "Price CURRENCY, Amount DOUBLE, Qty INTEGER, Ratio DOUBLE, Day DATETIME, Pct DOUBLE, "
                                  "Weight DOUBLE, Area DOUBLE, Pieces INTEGER, Cost CURRENCY)")
                       .arg(QLatin1String(Table)));
    DialogRunner().BeginScript();
  }
  void TearDown() override {
    DialogRunner().EndScript();
    GridTest::TearDown();
  }
  // A grid over a query of Table, with its ID column hidden.
  TvDBGrid* GridOver(const char* Name, const String& Table, TDataSet*& DS) {
    auto* Query = NewQuery(Name, {QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(Table)});
    auto* Source = new TDataSource(Form);
    Source->SetDataSet(Query);
    auto* G = new TvDBGrid(Form);
    G->SetParent(Form);
    G->SetDataSource(Source);
    G->SetOptions(G->Options() + dgEditing);
    Query->Open();
    static_cast<TNumericField*>(Query->FieldByName(QStringLiteral("Amount")))->SetDisplayFormat(QStringLiteral("#,##0.00"));
    static_cast<TDateTimeField*>(Query->FieldByName(QStringLiteral("Day")))->SetDisplayFormat(QStringLiteral("dd mmm yyyy"));
    // numbers shown with literal texts around them
    const struct {
      const char* Field;
      const char* Format;
    } Shown[] = {{"Pct", "0.00%"},
                 {"Weight", "0.00 'kg'"},
                 {"Area", "#,##0.0 \"m\u00b2\""},
                 {"Pieces", "0 'pcs';'minus '0' pcs';'none'"},
                 {"Cost", "'EUR '#,##0.00"}};
    for (const auto& S : Shown)
      static_cast<TNumericField*>(Query->FieldByName(QString::fromLatin1(S.Field)))
          ->SetDisplayFormat(QString::fromUtf8(S.Format));
    G->Columns()->Items(0)->SetVisible(false);
    G->SetSelectedField(Query->FieldByName(QStringLiteral("Stamp")));
    DS = Query;
    return G;
  }
};

}  // namespace

// What the grid shows, copied and pasted into an empty table of the same fields,
// is the same value in every locale: dates with their times and in a display
// format of month names, amounts with the currency before or after them and
// either sign, grouped numbers, exponents, numbers in a display format with
// literal texts (a percent sign, units, a negative and a zero section).
TEST_F(ClipLocales, OwnCopyPastesBackAsTheSameValues) {
  struct Row {
    TDateTime Stamp;
    double Price, Amount;
    int Qty;
    double Ratio;
    double Pct, Weight, Area;
    int Pieces;
    double Cost;
  };
  const Row Rows[] = {
      {EncodeDate(1970, 6, 15) + EncodeTime(8, 30, 0, 0), 1234.58, 12345678.75, 1234567, 0.125, 12.5, 1234.5,
       1234567.5, 12, 1234.58},
      {EncodeDate(2020, 1, 1), -1234.58, -0.5, -42, -1.5e-7, -0.25, -3, -0.5, -7, -0.01},
      {EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59, 0), 0, 0, 0, 1e20, 0, 0, 0, 0, 0},
      {EncodeDate(2001, 2, 3) + EncodeTime(0, 0, 1, 0), 0.01, 1000, 1000, 2.5, 100, 0.05, 1000, 1000, 1000000},
  };
  const char* const Locales[] = {"C",     "en_US", "de_DE", "cs_CZ", "fr_FR", "nl_NL",
                                 "sv_SE", "hu_HU", "pt_BR", "ja_JP", "bg_BG", "ar_EG"};
  const char* const Fields[] = {"Stamp", "Price", "Amount", "Qty", "Ratio", "Day",
                                "Pct", "Weight", "Area", "Pieces", "Cost"};
  for (const char* Locale : Locales) {
    SCOPED_TRACE(Locale);
    const TUserLocale User(Locale);
    Con->Execute(QStringLiteral("DELETE FROM Kinds"));
    Con->Execute(QStringLiteral("DELETE FROM Kinds2"));
    TDataSet* From = nullptr;
    TDataSet* To = nullptr;
    TvDBGrid* Source = GridOver("qFrom", QStringLiteral("Kinds"), From);
    for (const Row& R : Rows) {
      From->Append();
      From->FieldByName(QStringLiteral("Stamp"))->SetAsDateTime(R.Stamp);
      From->FieldByName(QStringLiteral("Day"))->SetAsDateTime(std::trunc(R.Stamp));
      From->FieldByName(QStringLiteral("Price"))->SetAsCurrency(R.Price);
      From->FieldByName(QStringLiteral("Amount"))->SetAsFloat(R.Amount);
      From->FieldByName(QStringLiteral("Qty"))->SetAsInteger(R.Qty);
      From->FieldByName(QStringLiteral("Ratio"))->SetAsFloat(R.Ratio);
      From->FieldByName(QStringLiteral("Pct"))->SetAsFloat(R.Pct);
      From->FieldByName(QStringLiteral("Weight"))->SetAsFloat(R.Weight);
      From->FieldByName(QStringLiteral("Area"))->SetAsFloat(R.Area);
      From->FieldByName(QStringLiteral("Pieces"))->SetAsInteger(R.Pieces);
      From->FieldByName(QStringLiteral("Cost"))->SetAsCurrency(R.Cost);
      From->Post();
    }
    From->Append();  // a record of empty fields
    From->Post();
    Source->CopyAllData(false, false);
    const String Copied = Clipboard()->AsText();
    TvDBGrid* Target = GridOver("qTo", QStringLiteral("Kinds2"), To);
    String Report;  // the paste's report of values it refused
    DialogRunner().BeginScript();
    DialogRunner().Answer([&Report](TComponent* C) -> int {
      if (auto* F = dynamic_cast<TvDlgForm*>(C))
        for (TvHTMLLabel* L : F->DlgLabels) Report += L->Caption() + u'\n';
      return mrOk;
    });
    Target->PasteData(true);
    EXPECT_EQ(Report, String()) << Copied.toStdString();
    ASSERT_EQ(To->RecordCount(), From->RecordCount()) << Copied.toStdString();
    From->First();
    To->First();
    for (; !From->Eof(); From->Next(), To->Next())
      for (const char* Name : Fields) {
        TField* Was = From->FieldByName(QString::fromLatin1(Name));
        TField* Got = To->FieldByName(QString::fromLatin1(Name));
        EXPECT_EQ(Got->IsNull(), Was->IsNull()) << Name << " " << Was->DisplayText().toStdString();
        EXPECT_EQ(Got->DisplayText(), Was->DisplayText()) << Name;
        // the value itself, where the text shows all of it (ja_JP shows whole yen)
        if (std::strcmp(Name, "Price") != 0 || FormatSettings.CurrencyDecimals >= 2) {
          EXPECT_EQ(Got->AsString(), Was->AsString()) << Name << " shown as " << Was->DisplayText().toStdString();
        }
      }
    Source->Free();
    Target->Free();
    From->Free();
    To->Free();
  }
}

// Numbers pasted from elsewhere: a text the locale reads as it is, or once its
// blanks are gone, is that number; a point or comma out of its place where the
// locale groups thousands with it ("1.5" under de_DE), or a blank that groups
// nothing ("12 50"), is refused and named,
// never read as another number (15). A number as the field shows its values,
// in its display format with the format's literal texts, is taken whatever
// its decimals or grouping: a zero section's text is 0; a section of literal
// text alone other than the zero section, or a text holding no number the
// locale reads, is refused and named.
TEST_F(ClipLocales, PastedNumbersAreReadOrRefusedNeverAnotherNumber) {
  struct Case {
    const char* Locale;
    const char* Text;
    const char* Value;             // nullptr: refused
    const char* Format = nullptr;  // the field's display format, when not the grid's "#,##0.00"
  };
  const char* const Kg = "0.00 'kg';(0.00) 'kg';'none'";
  const Case Cases[] = {
      {"de_DE", "1.234,5", "1234.5"},   {"de_DE", "1 234,5", "1234.5"}, {"de_DE", "-2,50", "-2.5"},
      {"de_DE", "1.5", nullptr},        {"de_DE", "2.50", nullptr},     {"de_DE", "1234.5", nullptr},
      {"en_US", "1,234.5", "1234.5"},   {"en_US", "1,5", nullptr},      {"en_US", " 7 ", "7"},
      {"cs_CZ", "1 234,5", "1234.5"},   {"cs_CZ", "1\u00a0234,5", "1234.5"},
      {"fr_FR", "1\u202f234,5", "1234.5"}, {"fr_FR", "1\u00a0234,5", "1234.5"}, {"fr_FR", "1 234,5", "1234.5"},
      {"nl_NL", "12.345", "12345"},     {"nl_NL", "12.34", nullptr},
      // blanks group in threes of the whole part in every locale, and nowhere else
      {"cs_CZ", "-1 234 567,25", "-1234567.25"}, {"sv_SE", "1 234,5", "1234.5"}, {"en_US", "1 234.5", "1234.5"},
      {"cs_CZ", "12 50", nullptr},      {"cs_CZ", "1 23,5", nullptr},   {"cs_CZ", "1\u00a05", nullptr},
      {"fr_FR", "1 2345,5", nullptr},   {"sv_SE", "12 50", nullptr},    {"de_DE", "12 50", nullptr},
      {"en_US", "12 5", nullptr},
      // amounts with the user's currency symbol; a decimal point against it is
      // no closing point of the symbol ("$.50" is no fifty dollars)
      {"en_US", "$0.50", "0.5"},        {"en_US", "-$1.25", "-1.25"},   {"de_DE", "2,50 €", "2.5"},
      {"ja_JP", "\uffe51,235", "1235"}, {"bg_BG", "2,50 лв.", "2.5"},
      {"en_US", "$.50", nullptr},       {"de_DE", "€.50", nullptr},     {"ja_JP", "\uffe5.5", nullptr},
      {"en_US", "none", "0", Kg},       {"en_US", "(1.25) kg", "-1.25", Kg},
      {"fr_FR", "1\u00a0234,50 kg", "1234.5", "#,##0.00 'kg'"},
      {"en_US", "neg", nullptr, "0.00;'neg'"}, {"en_US", "pos", nullptr, "'pos';0.00"},
      {"en_US", "12.5 kg", "12.5", "0.00 'kg'"}, {"de_DE", "1234,555kg", "1234.555", "#,##0.00 'kg'"},
      {"de_DE", "(0,00)", "0", "0.00;(0.00)"},    {"de_DE", "12.5 kg", nullptr, "0.00 'kg'"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Locale) + " " + C.Text + " " + (C.Format ? C.Format : ""));
    const TUserLocale User(C.Locale);
    Con->Execute(QStringLiteral("DELETE FROM Kinds"));
    TDataSet* To = nullptr;
    TvDBGrid* Target = GridOver("qTo", QStringLiteral("Kinds"), To);
    Target->SetSelectedField(To->FieldByName(QStringLiteral("Amount")));
    if (C.Format)
      static_cast<TNumericField*>(To->FieldByName(QStringLiteral("Amount")))->SetDisplayFormat(QString::fromUtf8(C.Format));
    String Report;
    DialogRunner().BeginScript();
    DialogRunner().Answer([&Report](TComponent* D) -> int {
      if (auto* F = dynamic_cast<TvDlgForm*>(D))
        for (TvHTMLLabel* L : F->DlgLabels) Report += L->Caption() + u'\n';
      return mrOk;
    });
    // two lines, each a record written; a line whose one cell is refused
    // writes none
    Clipboard()->SetAsText(QString::fromUtf8(C.Text) + QStringLiteral("\r\n3\r\n"));
    Target->PasteData(true);
    ASSERT_EQ(To->RecordCount(), C.Value ? 2 : 1) << Report.toStdString();
    To->First();
    TField* Amount = To->FieldByName(QStringLiteral("Amount"));
    if (C.Value) {
      EXPECT_EQ(Report, String());
      EXPECT_EQ(Amount->AsFloat(), QString::fromLatin1(C.Value).toDouble());
    } else {
      EXPECT_TRUE(Report.contains(QLatin1String("1 of 2 records written"))) << Report.toStdString();
      EXPECT_TRUE(Report.contains(QLatin1String("line 1, column \"Amount\": value refused"))) << Report.toStdString();
      EXPECT_EQ(Amount->AsFloat(), 3);
    }
    Target->Free();
    To->Free();
  }
}

namespace {

// A number written with its whole part grouped, or mis-grouped, by blanks.
struct TBlankNumber {
  String Text;
  QByteArray Plain;  // the number in the C notation, from its digits
  bool Groups;       // every blank between digits groups the whole part in threes
  bool Breaks;       // a tab or a line break stands in it (a cell of its own when pasted)
};

// A typed string grid whose current cell the test moves.
class TTypedGrid : public TvStringGridEd {
public:
  using TvStringGridEd::TvStringGridEd;
  using TvStringGridEd::FocusCell;
};

TBlankNumber RandomBlankNumber(std::mt19937& Rng) {
  using randominput::Below;
  auto Digits = [&](int N, bool Lead) {
    QByteArray D;
    for (int I = 0; I < N; ++I) D += char('0' + (I == 0 && Lead ? 1 + Below(Rng, 9) : Below(Rng, 10)));
    return D;
  };
  // at most 15 digits, which the grid's general format writes back exactly
  const int WholeDigits = 1 + Below(Rng, 11);
  const QByteArray Whole = WholeDigits == 1 ? Digits(1, false) : Digits(WholeDigits, true);
  const QByteArray Fraction = Digits(Below(Rng, 5), false);
  const bool Minus = Below(Rng, 3) == 0;
  TBlankNumber N{String(), (Minus ? "-" : "") + Whole + (Fraction.isEmpty() ? "" : "." + Fraction), true, false};
  const QChar Blanks[] = {u' ', QChar(0x00A0), QChar(0x202F)};
  auto Blank = [&] { return String(Blanks[Below(Rng, 3)]); };
  // where a separator goes in the whole part: before digit At, counted from 0
  auto Boundary = [&](int At) { return At > 0 && (WholeDigits - At) % 3 == 0; };
  enum { None, InThrees, WithLocale, OffThree, InFraction, TwoBlanks, Break };
  int How = Below(Rng, 7);
  if ((How == OffThree && WholeDigits < 2) || (How == InFraction && Fraction.size() < 2) ||
      ((How == TwoBlanks || How == Break) && WholeDigits < 4))
    How = InThrees;
  // the digit before which the wrong blank goes: off the boundaries, or on one
  int Wrong = -1;
  if (How == OffThree || How == TwoBlanks || How == Break)
    do Wrong = 1 + Below(Rng, WholeDigits - 1);
    while (Boundary(Wrong) == (How == OffThree));
  String W;
  for (int I = 0; I < WholeDigits; ++I) {
    if (Boundary(I) && I != Wrong) {
      if (How == InThrees || How == OffThree || How == TwoBlanks || How == Break) W += Blank();
      else if (How == WithLocale) W += Below(Rng, 2) ? Blank() : String(FormatSettings.ThousandSeparator);
    }
    if (I == Wrong && How == OffThree) W += Blank();
    if (I == Wrong && How == TwoBlanks) W += Blank() + Blank();
    if (I == Wrong && How == Break) W += QStringList{"\t", "\n", "\r\n"}[Below(Rng, 3)];
    W += QChar(Whole[I]);
  }
  if (!Fraction.isEmpty()) {
    W += FormatSettings.DecimalSeparator;
    const int In = How == InFraction ? 1 + Below(Rng, int(Fraction.size()) - 1) : -1;
    for (int I = 0; I < Fraction.size(); ++I) W += (I == In ? Blank() : String()) + QChar(Fraction[I]);
  }
  N.Groups = How == None || How == InThrees || How == WithLocale;
  N.Breaks = How == Break;
  // blanks around the number and between its sign and its digits group nothing
  auto Around = [&] { return QStringList{"", "", " ", "  ", String(QChar(0x00A0))}[Below(Rng, 5)]; };
  N.Text = Around() + (Minus ? "-" + Around() : String()) + W + Around();
  return N;
}

}  // namespace

// Random numbers, written with blanks grouping their whole part in threes
// (with the locale's separator, too) or out of their place, in the locales
// that group with a blank, either no-break blank, a point or a comma: pasted
// into a grid's number field, and typed or pasted into a typed string grid's
// number cell, each is the number its digits write, or refused where a blank
// groups nothing, never another number.
TEST_F(ClipLocales, RandomNumbersGroupedByBlanksAreTheirDigitsOrRefused) {
  TDataSet* To = nullptr;
  TvDBGrid* Target = GridOver("qTo", QStringLiteral("Kinds"), To);
  Target->SetSelectedField(To->FieldByName(QStringLiteral("Amount")));
  TField* Amount = To->FieldByName(QStringLiteral("Amount"));
  auto* Typed = new TTypedGrid(Form);
  Typed->SetColCount(2);
  Typed->SetRowCount(3);
  Typed->SetOptions(Typed->Options() + goEditing);
  Typed->Columns()->GetColumn(1)->SetDataType(sgdNumber);
  const char* const Locales[] = {"cs_CZ", "fr_FR", "sv_SE", "de_DE", "en_US"};
  std::mt19937 Rng(randominput::Seed(20240611));
  const int Runs = randominput::Iterations(400);
  for (int Run = 0; Run < Runs; ++Run) {
    const TUserLocale User(Locales[randominput::Below(Rng, 5)]);
    const TBlankNumber N = RandomBlankNumber(Rng);
    double Value = 0;
    ASSERT_EQ(std::from_chars(N.Plain.begin(), N.Plain.end(), Value).ec, std::errc());
    SCOPED_TRACE(QStringLiteral("%1 [%2] %3").arg(FormatSettings.ThousandSeparator).arg(N.Text, QString::fromLatin1(N.Plain)).toStdString());
    // typed into the typed string grid's cell
    Typed->SetStringCells(1, 1, N.Text);
    if (N.Groups) {
      ASSERT_EQ(Typed->IsValidData(1, 1), sdsOk);
      EXPECT_EQ(Typed->GetNumCells(1, 1), Value);
    } else {
      ASSERT_EQ(Typed->IsValidData(1, 1), sdsInvalid);
      EXPECT_EQ(Typed->Cells(1, 1), N.Text);
    }
    if (N.Breaks) continue;
    // pasted into a cell of it
    Typed->FocusCell(1, 2, true);
    Typed->PasteSelRange(false, N.Text);
    EXPECT_EQ(Typed->IsValidData(1, 2), N.Groups ? sdsOk : sdsInvalid) << Typed->Cells(1, 2).toStdString();
    if (N.Groups) {
      EXPECT_EQ(Typed->GetNumCells(1, 2), Value);
    }
    // pasted into the grid's number field of a new record
    DialogRunner().BeginScript();
    String Report;
    DialogRunner().Answer([&Report](TComponent* D) -> int {
      if (auto* F = dynamic_cast<TvDlgForm*>(D))
        for (TvHTMLLabel* L : F->DlgLabels) Report += L->Caption() + u'\n';
      return mrOk;
    });
    Clipboard()->SetAsText(N.Text);
    const int Records = To->RecordCount();
    Target->PasteData(true);
    if (N.Groups) {
      ASSERT_EQ(To->State(), dsInsert);
      EXPECT_EQ(Report, String());
      EXPECT_EQ(Amount->AsFloat(), Value);
      To->Cancel();
    } else {
      // the record appended for the refused number is dropped
      EXPECT_EQ(To->State(), dsBrowse);
      EXPECT_EQ(To->RecordCount(), Records);
      EXPECT_TRUE(Report.contains(QLatin1String("line 1, column \"Amount\": value refused"))) << Report.toStdString();
    }
  }
  Target->Free();
  To->Free();
}

/*
 * Tests a template language that fills "<<...>>" tags from datasets addressed by letter, where the
 * first dataset handed to SetDataSets is A and the second is B. The fixture builds three datasets:
 * A with three people, B empty and C closed. Its report object prints each picture as a short
 * text. Run imitates an engine by resolving "if" blocks before the tag pass. Error turns a thrown
 * report exception into "code: detail". Most tests are tables of template and expected output,
 * each run after rewinding A, resetting the datasets and often clearing variables, because
 * templates move records and define names. Further tests feed mutated templates to a fuzz target,
 * run the language over database tables through an ADO-style layer, and check mask formatting.
 */
#include "vReportLang.h"

#include "MaskUtils.h"
#include "ADODB.h"
#include "MemDataSet.h"
#include "SysUtils.h"
#include "ReportTestImages.h"
#include "reports_fuzz_targets.h"
#include "../RandomInput.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <random>
#include <gtest/gtest.h>

namespace {

// The plain form with pictures written as "[pic WIDTHxHEIGHT FORMAT]".
class TTestReport : public TvReportLang {
public:
  using TvReportLang::TvReportLang;

protected:
  // Pictures become comparable text: width, height and the chosen storage format. Any format but
  // JPG or PNG shows as "other". For example, the 4x3 PNG in Anna's Photo gives "[pic 4x3 png]".
  String PictureValue(TPicture* P, TvGraphicType StoreAs, const TPictureOptions& O) override {
    return QStringLiteral("[pic %1x%2 %3]")
        .arg(P->Width())
        .arg(P->Height())
        .arg(StoreAs == TvGraphicType::gtJPG ? "jpg" : StoreAs == TvGraphicType::gtPNG ? "png" : "other");
  }
};

QByteArray ImageBytes(const char* Format, int W, int H) { return ReportImageBytes(Format, W, H); }

// ASSERT_TRUE inside a void helper returns only from this helper, so a file that cannot be opened
// fails the test but the caller keeps running.
void WriteFile(const String& Name, const QByteArray& Bytes) {
  QFile F(Name);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(Bytes);
}

// Datasets A (three people), B (empty), C (closed) and the language over them, in
// the plain form '<<...>>'.
class ReportLangTest : public ::testing::Test {
protected:
  // The datasets are created with Owner as owner and are not deleted here. The member order puts L
  // last, so L is destroyed before the datasets it refers to.
  void SetUp() override {
    A = new TMemDataSet(&Owner);
    // The name shows in listallfields as "A (People)". B and C have no name, hence "B ()".
    A->SetName("People");
    A->FieldDefs()->Add("Name", ftWideString, 40);
    A->FieldDefs()->Add("Qty", ftInteger);
    A->FieldDefs()->Add("Price", ftFloat);
    A->FieldDefs()->Add("Paid", ftBoolean);
    A->FieldDefs()->Add("Born", ftDate);
    A->FieldDefs()->Add("Code", ftWideString, 20);
    A->FieldDefs()->Add("Note", ftMemo);
    A->FieldDefs()->Add("Street", ftWideString, 40);
    A->FieldDefs()->Add("Status", ftInteger);
    A->FieldDefs()->Add("Photo", ftGraphic);
    // Record values below follow the FieldDefs order above. Bob's null Street and Cyril's null
    // Born and Note feed the empty-value and seplist cases.
    A->CreateDataSet();
    A->AppendRecord({"Anna", 2, 10.5, true, EncodeDate(1990, 5, 17), "x1", "plain note", "Main St", 1,
                     Variant(ImageBytes("PNG", 4, 3))});
    A->AppendRecord({"Bob", 3, 20.0, false, EncodeDate(1985, 1, 2), "X1", "{\\rtf1\\ansi line1\\par line2}",
                     Variant::Null(), 2, Variant(ImageBytes("JPG", 5, 2))});
    A->AppendRecord({"Cyril", 1, 5.25, true, Variant::Null(), "1234567890", Variant::Null(), "Elm St", 3,
                     Variant(ImageBytes("BMP", 2, 2))});
    // Rewinds after appending so the first tag of a test sees Anna.
    A->First();
    B = new TMemDataSet(&Owner);
    B->FieldDefs()->Add("Name", ftWideString, 20);
    B->CreateDataSet();
    // C gets a field definition but CreateDataSet is never called on it, so it stays closed and
    // produces "closed dataset" and an empty field list.
    C = new TMemDataSet(&Owner);
    C->FieldDefs()->Add("Name", ftWideString, 20);
    L.SetDataSets({A, B, C});
  }

  // As an engine runs a part: the "if" blocks first, then the main pass.
  String Run(const String& Template) {
    // Works on a copy because ProcessIfBlocks rewrites its string argument in place. The tag pass
    // then runs on the already reduced text.
    String T = Template;
    L.ProcessIfBlocks(false, true, T);
    return L.ProcessTagsPass(T);
  }

  // The error of a template: "code: detail" (the header left out).
  String Error(const String& Template, int* Position = nullptr) {
    // Only TReportException is caught; any other exception leaves the test. The message's first
    // line, the common header checked at the end of the errors test, is cut off by section. A
    // template that runs cleanly yields "no error".
    try {
      Run(Template);
    } catch (const TReportException& E) {
      if (Position) *Position = E.Position();
      return IntToStr(E.Code()) + ": " + E.Message().section("\r\n", 1);
    }
    return "no error";
  }

  TComponent Owner{nullptr};
  TMemDataSet* A = nullptr;
  TMemDataSet* B = nullptr;
  TMemDataSet* C = nullptr;
  TTestReport L{nullptr};
};

// One table row: a UTF-8 template and the UTF-8 text it must produce.
struct Case {
  const char* Template;
  const char* Expected;
};

TEST_F(ReportLangTest, FieldValuesFormatsAndWidths) {
  // A global setting, so "10.50" does not depend on the machine's locale. It is not restored
  // afterwards.
  FormatSettings.DecimalSeparator = '.';
  // "#" is the record number, "##" the record count and "#0" the field at index 0, so at Anna
  // "1/3/Anna". Width ">8" pads on the left and also cuts: Cyril's "1234567890" becomes
  // "12345678". Bob's RTF note comes out as plain lines.
  const Case Cases[] = {
      {"<<A.Name>>", "Anna"},
      {"<<D.Name>>", "unknown dataset"},
      {"<<C.Name>>", "closed dataset"},
      {"<<a.Name>>", "<<a.Name>>"},  // not a field reference, nothing resolves it
      {"<<A.#>>/<<A.##>>/<<A.#0>>", "1/3/Anna"},
      {"<<A.Name:label>>", "Name"},
      {"<<A.Price:0.00>>", "10.50"},
      {"<<A.Qty:000>>", "002"},
      {"<<A.Born:dd.mm.yyyy>>", "17.05.1990"},
      {"<<A.Paid:Yes;No>>", "Yes"},
      {"<<A.Paid:Yes>>", "True"},
      {"<<A.Code:>8>>", "      x1"},
      {"<<A.Code:<5>>|", "x1   |"},
      {"<<A.Price:>8:0.00>>", "   10.50"},
      {"<<A.Note>>", "plain note"},
      {"<<next(A)>><<A.Note>>", "line1\r\nline2"},
      {"<<next(A)>><<next(A)>><<A.Code:>8>>", "12345678"},
      {"<<next(A)>><<next(A)>><<A.Code:000-000>>", "123-456"},
      {"<<next(A)>><<next(A)>><<A.Born>>|<<A.Note>>|", "||"},
      {"<<last(A)>><<A.Name>><<prev(A)>><<A.Name>><<first(A)>><<A.Name>>", "CyrilBobAnna"},
      {"<<next(A)>><<getbookmark(A)>><<last(A)>><<gotobookmark(A)>><<A.Name>>", "Bob"},
  };
  for (const auto& C : Cases) {
    A->First();
    // In this loop the row variable C hides the fixture's dataset C, so the dataset is reached
    // through this->C.
    L.SetDataSets({A, B, C.Template[0] ? this->C : nullptr});
    EXPECT_EQ(Run(String::fromUtf8(C.Template)), String::fromUtf8(C.Expected)) << C.Template;
  }
  // With no FieldNotFoundValue set, an unknown field prints as "?A.Nope? (" followed by more text.
  // Once the value is set, that value replaces it.
  EXPECT_TRUE(Run("<<A.Nope>>").startsWith("?A.Nope? ("));
  L.FieldNotFoundValue = "n/a";
  EXPECT_EQ(Run("<<A.Nope>>"), "n/a");
}

// A currency field is formatted from the amount it holds, every digit of it.
TEST_F(ReportLangTest, CurrencyFieldsFormatTheirExactAmount) {
  // Resets the global settings so the grouping comma and decimal point in the expected texts hold.
  // They are restored at the end. EXPECT failures do not return early, so the restore always runs.
  const TFormatSettings Saved = FormatSettings;
  FormatSettings = TFormatSettings();
  auto* M = new TMemDataSet(&Owner);
  M->FieldDefs()->Add("Amount", ftCurrency);
  M->CreateDataSet();
  // The amounts are given as text. Both carry more significant digits than a double keeps, so the
  // expected outputs show the exact stored amount is formatted.
  M->AppendRecord({"-99999999999999.99"});
  M->AppendRecord({"922337203685477.5807"});
  // M is the only dataset, so the templates address it as A.
  L.SetDataSets({M});
  const Case Cases[] = {
      {"<<first(A)>><<A.Amount:#,##0.00>>", "-99,999,999,999,999.99"},
      {"<<first(A)>><<A.Amount:0.0000>>", "-99999999999999.9900"},
      {"<<last(A)>><<A.Amount:#,##0.0000>>", "922,337,203,685,477.5807"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Run(String::fromUtf8(C.Template)), String::fromUtf8(C.Expected)) << C.Template;
  FormatSettings = Saved;
}

TEST_F(ReportLangTest, NamesThroughVariablesAndEvents) {
  // A variable's value is itself a template: "who" expands to "Anna and 2". A name that is neither
  // a variable nor handled stays as written, like "<<nothing>>".
  L.Variables()->Add("who=<<A.Name>> and <<A.Qty>>");
  L.Variables()->Add("plain=text");
  EXPECT_EQ(Run("<<who>>, <<plain>>, <<nothing>>"), "Anna and 2, text, <<nothing>>");
  // The handler sets S for every name, but Replace is true only for "today", so "<<other>>" is
  // left untouched.
  L.OnUserCalc = [](TObject*, String& S, bool& Replace) {
    Replace = S == "today";
    S = "Monday";
  };
  EXPECT_EQ(Run("<<today>> <<other>>"), "Monday <<other>>");
  std::vector<Variant> Seen;
  // Parameters are split on ";". A quoted string arrives unquoted, A.Qty arrives resolved to 2,
  // "2,5" arrives as the number 2.5, and a bare word arrives as a string.
  L.OnUserCalcParams = [&](TObject*, const String& Name, const std::vector<Variant>& P, Variant& R, bool& Replace) {
    Seen = P;
    Replace = Name == "f";
    R = Variant(String("called"));
  };
  EXPECT_EQ(Run("<<f(\"q\";A.Qty;2,5;word)>>"), "called");
  ASSERT_EQ(Seen.size(), 4u);
  EXPECT_EQ(Seen[0].AsString(), "q");
  EXPECT_EQ(Seen[1].AsInteger(), 2);
  EXPECT_DOUBLE_EQ(Seen[2].AsDouble(), 2.5);
  EXPECT_EQ(Seen[3].AsString(), "word");
}

TEST_F(ReportLangTest, Calculations) {
  FormatSettings.DecimalSeparator = '.';
  // At Anna, Qty*Price = 2*10.5 = 21, shown as "21" without a format. Division by zero yields 0,
  // not an error. True counts as 1, so Paid+Paid = 2. strpos ignores case ("N" at 2 in "Anna")
  // while strposcs finds none (0). "#"+"##" = 1+3.
  const Case Cases[] = {
      {"<<=A.Qty*A.Price:0.00>>", "21.00"},
      {"<<=A.Qty*A.Price>>", "21"},
      {"<<=2*(3+4)>>", "14"},
      {"<<=2*(3-8)>>", "-10"},  // a "-" after "(" is a sign
      {"<<=10-2-3>>", "5"},     // left to right
      {"<<=100/10/5>>", "2"},
      {"<<=-5+1>>", "-4"},
      {"<<=7/0>>", "0"},
      {"<<=abs[-5]>>", "5"},
      {"<<=A.Paid+A.Paid>>", "2"},
      {"<<=strlen[A.Name]>>", "4"},
      {"<<=strpos[A.Name,\"N\"]>>/<<=strposcs[A.Name,\"N\"]>>", "2/0"},
      {"<<=A.#+A.##>>", "4"},
      {"<<=1.5E-1*10>>", "1.5"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Run(String::fromUtf8(C.Template)), String::fromUtf8(C.Expected)) << C.Template;
  // Today[] takes a date format between "#" signs. The expectation reads the clock again, so the
  // test assumes the date does not change while it runs.
  EXPECT_EQ(Run("<<=Today[]+30:#dd.mm.yyyy#>>"), FormatDateTime("dd.mm.yyyy", Date() + 30));
}

TEST_F(ReportLangTest, CalculatedVariablesOverTwoScans) {
  FormatSettings.DecimalSeparator = '.';
  // calc gathers values over the scan. Price sums to 10.5+20+5.25 = 35.75 with an average of
  // 11.92. Total per row is 21, 60 and 5.25, giving a maximum of 60 and a count of 3. Field names
  // match regardless of case.
  EXPECT_EQ(Run("<<scan(A); calc(Price, Total=A.Qty*A.Price)>><<endscan(A)>>"
                "<<=Sum[A.PRICE]:0.00>> <<=Avg[a.price]:0.00>> <<=Max[Total]>> <<=Count[Total]>>"),
            "35.75 11.92 60 3");
  // A second scan restarts the scan's aggregates and keeps the grand ones.
  EXPECT_EQ(Run("<<scan(A); maxrows(1); calc(Total=A.Qty*A.Price)>><<endscan(A)>>"
                "<<=Sum[Total]>> <<=GrandSum[Total]>> <<=GrandCount[Total]>> <<=GrandAvg[Total]>>"),
            "21 107.25 4 26.8125");
  // resetcalc drops the calculated variables, so Total is unknown and fails with code 1.
  EXPECT_EQ(Error("<<resetcalc>><<=Sum[Total]>>"), "1: Calculation error in database field \"Total\".");
}

TEST_F(ReportLangTest, Scans) {
  // The header runs once at Anna, the entry per record (Qty 2,3,1), and the footer after the last
  // record, where A.Name is empty. noifempty drops the whole block on an empty B. Without it, B
  // still gets header and footer. After a scan, "if(A.@)" is false because if blocks were decided
  // before the pass, while "iif" is evaluated in the pass and sees the end. nofirst starts from
  // the current record.
  const Case Cases[] = {
      {"<<scan(A); sep(, )>><<A.Name>><<endscan(A)>>", "Anna, Bob, Cyril"},
      {"<<scan(A); maxrows(2)>>[<<A.Name>>]<<endscan(A)>>", "[Anna][Bob]"},
      // Filler rows after the last record show empty field values.
      {"<<scan(A); minrows(5)>>[<<A.Name>>]<<endscan(A)>>", "[Anna][Bob][Cyril][][]"},
      {"<<scan(A); newline>><<A.Name>><<endscan(A)>>", "Anna\r\nBob\r\nCyril"},
      {"<<scan(A); skipif(A.Qty=3)>><<A.Name>><<endscan(A)>>", "AnnaCyril"},
      {"<<scan(A); while(A.Qty<>3)>><<A.Name>><<endscan(A)>>", "Anna"},
      {"<<scan(A)>>H<<A.Name>>:<<scanentry(A)>><<A.Qty>><<scanfooter(A)>>:F<<A.Name>><<endscan(A)>>",
       "HAnna:231:F"},
      {"x<<scan(B); noifempty>>H<<scanentry(B)>>row<<scanfooter(B)>>F<<endscan(B)>>y", "xy"},
      {"<<scan(B)>>H<<scanentry(B)>>row<<scanfooter(B)>>F<<endscan(B)>>", "HF"},
      {"<<scan(A)>><<endscan(A)>><<A.Name>>|<<if(A.@)>>end<<endif>>", "|"},
      {"<<scan(A)>><<A.Name>><<endscan(A)>><<iif(A.@)>>end<<endiif>>", "AnnaBobCyrilend"},
      {"<<next(A)>><<scan(A); nofirst>><<A.Name>><<endscan(A)>>", "BobCyril"},
      {"<<defvar(n, \"0\")>><<scan(); maxrows(3)>>.<<endscan()>>", "..."},
  };
  for (const auto& C : Cases) {
    // Scans leave A at its end, so every case restores the datasets and rewinds.
    L.SetDataSets({A, B, this->C});
    A->First();
    EXPECT_EQ(Run(String::fromUtf8(C.Template)), String::fromUtf8(C.Expected)) << C.Template;
  }
}

TEST_F(ReportLangTest, BlocksAndConditions) {
  // "if" is decided once at Anna (Qty 2), giving "-" on every row, while "iif" prints "3" for Bob.
  // "=" ignores case and "==" does not: Code "x1" matches "=X1" and "==x1" only. A.0 is true for
  // an empty dataset. Born 1990-05-17 lies after #19900101# and before #19900517120000#.
  const Case Cases[] = {
      {"<<if(A.Qty>1)>>big<<elseif>>small<<endif>>", "big"},
      {"<<if(A.Qty>5)>>big<<elseif>>small<<endif>>", "small"},
      {"<<if(A.Qty>5)>>big<<endif>>.", "."},
      {"<<if(A.Qty>1)>>a<<if(A.Qty>5)>>b<<elseif>>c<<endif>>d<<elseif>>e<<if(1=1)>>f<<endif>><<endif>>", "acd"},
      {"<<if(A.Qty>5)>>a<<if(1=1)>>b<<elseif>>c<<endif>>d<<elseif>>e<<if(1=1)>>f<<elseif>>g<<endif>><<endif>>", "ef"},
      // "if" is decided once for the part, "iif" per record.
      {"<<scan(A)>><<if(A.Qty=3)>>3<<elseif>>-<<endif>><<iif(A.Qty=3)>>3<<elseiif>>-<<endiif>><<endscan(A)>>",
       "---3--"},
      {"<<if(A.Code=\"X1\")>>ci<<endif>><<if(A.Code==\"X1\")>>cs<<endif>><<if(A.Code==\"x1\")>>CS<<endif>>", "ciCS"},
      {"<<if(not A.Paid)>>unpaid<<elseif>>paid<<endif>>", "paid"},
      {"<<if(A.0)>>empty<<endif>><<if(B.0)>>B empty<<endif>>", "B empty"},
      {"<<if(A.Qty=2 and A.Name=\"anna\")>>y<<endif>>", "y"},
      {"<<if(A.Qty=9 or A.Qty=2)>>y<<endif>>", "y"},
      {"<<if((A.Qty=9 or A.Qty=2) and not A.Qty=2)>>y<<elseif>>n<<endif>>", "n"},
      {"<<if(A.Born>#19900101#)>>y<<endif>><<if(A.Born<#19900517120000#)>>z<<endif>>", "yz"},
      {"<<if(A.Name>\"Al\")>>y<<endif>>", "y"},
      {"<<if(A.Paid)>>p<<endif>>", "p"},
  };
  for (const auto& C : Cases) {
    L.SetDataSets({A, B, this->C});
    A->First();
    EXPECT_EQ(Run(String::fromUtf8(C.Template)), String::fromUtf8(C.Expected)) << C.Template;
  }
}

TEST_F(ReportLangTest, Functions) {
  FormatSettings.DecimalSeparator = '.';
  // seplist skips empty values, so Bob's null Street leaves just "Bob", and "*|" separates with a
  // line break. With Status 3, Cyril falls to #ELSE# and shows Qty 1; without #ELSE# nothing
  // prints. str_part("Main St","a"," ") keeps the start text: "ain". str_replace takes old/new
  // pairs and ignores case, so "M" becomes "b" and "St" becomes "Road". The cs variant finds no
  // lowercase "m".
  const Case Cases[] = {
      {"<<seplist(\", \", A.Street, A.Name)>>", "Main St, Anna"},
      {"<<next(A)>><<seplist(\", \", A.Street, A.Name)>>", "Bob"},
      {"<<seplist(\"*|\", A.Name, A.Code)>>", "Anna\r\nx1"},
      {"<<next(A)>><<firstvalue(A.Street, A.Name)>>", "Bob"},
      {"<<case(A.Status;=1,A.Name;=2,A.Code;#ELSE#,A.Qty)>>", "Anna"},
      {"<<next(A)>><<next(A)>><<case(A.Status;=1,A.Name;=2,A.Code;#ELSE#,A.Qty)>>", "1"},
      {"<<next(A)>><<next(A)>><<case(A.Status;=1,A.Name;=2,A.Code)>>|", "|"},
      {"<<numtotext(A.Qty):;;EN>>", "Two"},
      {"<<numtotext(A.Qty)>>", "dvě"},
      {"<<numtotext(\"21.5\"):short;;EN>>", "Twenty One Dollars Fifty Cents"},
      {"<<numtotext(\"abc\")>>", "?abc?"},
      {"<<numtotext(\"1e16\")>>", "?1e16?"},
      {"<<str_part(A.Street,\"a\",\" \")>>", "ain"},
      {"<<str_part(A.Name,2,2)>>", "nn"},
      {"<<str_replace(A.Street,\"m\",\"b\",\"st\",\"Road\")>>", "bain Road"},
      {"<<str_replacecs(A.Street,\"m\",\"b\")>>", "Main St"},
      {"<<str_proper(\"jOHN smith\")>>", "John Smith"},
      {"<<str_upper(A.Name)>> <<str_lower(A.Name)>> [<<str_trim(\"  x \")>>]", "ANNA anna [x]"},
      {"<<str_upper(str_lower(A.Name))>>", "ANNA"},
      {"<<defvar(xy, \"1\")>><<xy>><<defvar(xy, A.Name)>><<xy>>", "1Anna"},
      {"<<listallfields>>", "\r\nA (People)\r\nName; Qty; Price; Paid; Born; Code; Note; Street; Status; Photo; \r\n"
                            "B ()\r\nName; \r\nC ()\r\n\r\n"},
  };
  for (const auto& C : Cases) {
    L.SetDataSets({A, B, this->C});
    A->First();
    // defvar adds variables, which would otherwise leak into later cases.
    L.Variables()->Clear();
    EXPECT_EQ(Run(String::fromUtf8(C.Template)), String::fromUtf8(C.Expected)) << C.Template;
  }
}

TEST_F(ReportLangTest, ErrorsWithCodeDetailAndPosition) {
  // The codes seen here are: 0 bracket error, 1 unknown database field, 2 bad dataset letter, 3
  // missing closing tag, 4 calculation error and 5 incorrect tag. Function-call errors append the
  // inner "Incorrect tag" detail to code 4.
  const Case Cases[] = {
      {"<<A.Name(>>", "0: Bracket error in function: \"A.Name(\"."},
      {"<<scan(AB)>><<endscan(AB)>>", "2: Incorrect dataset \"scan(AB)\", (A..Z allowed)"},
      {"<<next(1)>>", "2: Incorrect dataset \"next(1)\", (A..Z allowed)"},
      {"<<scan(A)>>x", "3: \"<<endscan(A)>>\" not found."},
      {"<<scanner>>x", "3: \"<<endscan()>>\" not found."},
      {"<<if(1=1)>>x", "3: \"<<endif>>\" not found."},
      {"<<=abs[A.X-1]>>", "4: Calculation error in function \"abs[A.X-1]\"."},
      {"<<=nothing>>", "4: Calculation error in function \"nothing\"."},
      {"<<if(nothing)>>x<<endif>>", "4: Calculation error in function \"nothing\"."},
      {"<<=Sum[Nope]>>", "1: Calculation error in database field \"Nope\"."},
      {"<<scan(A); bogus>><<endscan(A)>>", "5: Incorrect tag \"scan(A); bogus\"."},
      {"<<scan(A); tblrow0(1)>><<endscan(A)>>", "5: Incorrect tag \"scan(A); tblrow0(1)\"."},
      {"<<str_part(\"abc>>", "0: Bracket error in function: \"str_part(\"abc\"."},
      {"<<str_upper(A.Name, 2)>>", "4: Calculation error in function \"str_upper(A.Name, 2); Incorrect tag \"2\".\"."},
      {"<<str_nope(A.Name)>>", "4: Calculation error in function \"str_nope(A.Name); Incorrect tag \"str_nope\".\"."},
      {"<<str_part(A.Name,x,2)>>", "4: Calculation error in function \"str_part(A.Name,x,2); Incorrect tag \"x\".\"."},
      {"<<str_lower(A.Name)x>>", "4: Calculation error in function \"str_lower(A.Name)x; Incorrect tag \"x\".\"."},
  };
  for (const auto& C : Cases) {
    L.SetDataSets({A, B, this->C});
    EXPECT_EQ(Error(String::fromUtf8(C.Template)), String::fromUtf8(C.Expected)) << C.Template;
  }
  int Pos = -1;
  Error("abc <<=nothing>>", &Pos);
  // Four characters "abc " precede the tag, and the reported position is 5.
  EXPECT_EQ(Pos, 5);
  try {
    Run("<<=nothing>>");
  } catch (const TReportException& E) {
    // Error strips this common first line; here the full message is checked for it.
    EXPECT_TRUE(E.Message().startsWith("Bad format of template file.\r\n"));
  }
}

// Hostile templates end with their error: the run's own bounds stop them, no hang, no crash.
TEST_F(ReportLangTest, HostileTemplatesEndWithAnError) {
  // Self-reference, a two-variable cycle, a scan without a dataset, two million filler rows, a
  // width of 9999999 and an endless while all end in error 5.
  L.Variables()->Add("self=<<self>>");
  L.Variables()->Add("ping=<<pong>>");
  L.Variables()->Add("pong=<<ping>>");
  const String Deep = String("<<if(1=1)>>").repeated(200) + "x" + String("<<endif>>").repeated(200);
  const char* const Templates[] = {"<<self>>", "<<ping>>", "<<scan()>>x<<endscan()>>",
                                   "<<scan(A); minrows(2000000)>>x<<endscan(A)>>", "<<A.Name:<9999999>>",
                                   "<<scan(); while(1=1)>>x<<endscan()>>"};
  for (const char* Tpl : Templates)
    EXPECT_TRUE(Error(Tpl).startsWith("5: Incorrect tag")) << Tpl << " " << Error(Tpl).toStdString();
  // Hundreds of signs or parentheses nest deeply enough to hit the bound (error 5). A 20000-term
  // sum is a flat chain and computes 20001.
  EXPECT_EQ(Error("<<=" + String("-").repeated(500) + "1>>").left(2), "5:");
  EXPECT_EQ(Error("<<=" + String("(").repeated(500) + "1" + String(")").repeated(500) + ">>").left(2), "5:");
  EXPECT_EQ(Run("<<=" + String("1+").repeated(20000) + "1>>"), "20001");  // a long chain is no nesting
  EXPECT_EQ(Run(String("<<if(1=1)>>").repeated(30) + "x" + String("<<endif>>").repeated(30)), "x");
  EXPECT_EQ(Run(Deep), "x");  // sibling levels resolved one by one: no bound involved
}

// A scan without a dataset whose pass changes nothing the next pass reads (no
// record moved, no variable or calculated variable changed, no row counted
// towards "maxrows") can never end: error 5 after its first pass, not after
// the row bound. Scans whose passes change what their condition reads go on.
TEST_F(ReportLangTest, ScanWithoutDatasetThatCannotEndStopsAtOnce) {
  int Passes = 0;
  // Counts process events so the check below proves error 5 comes after a few passes, not at a row
  // bound.
  L.OnReportProcess = [&](TObject*, int, bool&) { ++Passes; };
  const char* const Runaway[] = {
      "<<scan(); while(1=1)>>x<<endscan()>>",
      "<<scan(); while(A.Qty<3)>><<A.Name>><<endscan()>>",
      "<<scan(); while(not A.@); skipif(1=1); maxrows(5)>>x<<endscan()>>",
      "<<defvar(n, \"1\")>><<scan(); while(n=1)>><<defvar(n, \"1\")>><<endscan()>>",
      // The inner scan moves A, but every pass leaves it where the last one did.
      "<<scan(); while(1=1)>><<scan(A)>><<A.Name>><<endscan(A)>><<endscan()>>",
  };
  for (const char* T : Runaway) {
    L.SetDataSets({A, B, this->C});
    A->First();
    L.Variables()->Clear();
    Passes = 0;
    const String Text = String::fromUtf8(T);
    // Skips the "<<" of the first "<<scan()" and cuts up to the following ">>". This gives the tag
    // text the error quotes, such as "scan(); while(1=1)", even when a defvar tag comes first.
    const int From = int(Text.indexOf("<<scan()")) + 2;
    const String Tag = Text.mid(From, Text.indexOf(">>", From) - From);
    EXPECT_EQ(Error(T), "5: Incorrect tag \"" + Tag + "\".") << T;
    EXPECT_LT(Passes, 10) << T;
  }
  // The counter lives in the stored lambda, so successive "k" lookups give 1, 2, 3 and
  // "while(k<3)" runs twice.
  L.OnUserCalc = [Calls = 0](TObject*, String& S, bool& Replace) mutable {
    Replace = S == "k";
    if (Replace) S = IntToStr(++Calls);
  };
  const Case Going[] = {
      {"<<scan(); while(not A.@)>><<A.Name>>,<<next(A)>><<endscan()>>", "Anna,Bob,Cyril,"},
      {"<<defvar(n, \"0\")>><<scan(); while(n<3)>>x<<defvar(n, =n+1)>><<endscan()>>", "xxx"},
      {"<<scan(); maxrows(3)>>.<<endscan()>>", "..."},
      {"<<scan(); while(k<3)>>.<<endscan()>>", ".."},  // an event's answer may change
  };
  for (const auto& C : Going) {
    L.SetDataSets({A, B, this->C});
    A->First();
    L.Variables()->Clear();
    EXPECT_EQ(Run(String::fromUtf8(C.Template)), String::fromUtf8(C.Expected)) << C.Template;
  }
}

TEST_F(ReportLangTest, PicturesAndBarcodes) {
  QTemporaryDir Dir;
  WriteFile(Dir.filePath("logo.png"), ImageBytes("PNG", 7, 5));
  // Relative picture names resolve next to this report file, which is never created. The "logo"
  // variable names the file written above.
  L.ReportFile = Dir.filePath("report.docx");
  L.Variables()->Add("logo=logo.png");
  L.Variables()->Add("gone=missing.png");
  const Case Cases[] = {
      // Picture fields: a BMP is stored as PNG, "saveasjpg" chooses JPEG.
      {"<<A.Photo>>", "[pic 4x3 png]"},
      {"<<A.Photo:saveasjpg>>", "[pic 4x3 jpg]"},
      {"<<A.Photo:rotate=90>>", "[pic 3x4 png]"},
      {"<<next(A)>><<A.Photo>>", "[pic 5x2 jpg]"},
      {"<<next(A)>><<next(A)>><<A.Photo>>", "[pic 2x2 png]"},
      {"<<picture(logo):w=10>>", "[pic 7x5 png]"},
      {"<<picture(logo:saveasjpg)>>", "[pic 7x5 jpg]"},
      {"<<picture(nothing)>>|", "|"},
      {"<<barcode(\"4006381333931\"):type=CodeEANAuto>>", "[pic 490x125 png]"},
      {"<<barcode(\"1234567890\"):type=CodeEANAuto>>", "Invalid text length (CodeEANAuto): 1234567890"},
      {"<<barcode(A.Code):type=Nope>>", "?Nope?"},
      {"<<barcode(A.Code)>>", "?undefined barcode type?"},
      {"<<barcode(nothing):type=Code39>>", "?nothing?"},
      {"<<barcode(\"12a\"):type=CodeEAN13>>", "Barcode must be numeric"},
      {"<<barcode(\"\"):type=CodeEAN13>>|", "|"},
  };
  for (const auto& C : Cases) {
    L.SetDataSets({A, B, this->C});
    A->First();
    EXPECT_EQ(Run(String::fromUtf8(C.Template)), String::fromUtf8(C.Expected)) << C.Template;
  }
  // A missing file is reported with its full path under the report's folder.
  EXPECT_EQ(Run("<<picture(gone)>>"), QStringLiteral("File \"%1\" not found.").arg(Dir.filePath("missing.png")));
  // The handler fills the bitmap for "logo.png" itself, giving 9x9 instead of the file's 7x5. It
  // is cleared afterwards so later cases read the file again.
  L.OnGetPictureContent = [](TObject*, const String& Name, TBitmap* Bmp) {
    if (Name == "logo.png") Bmp->SetSize(9, 9);
  };
  EXPECT_EQ(Run("<<picture(logo)>>"), "[pic 9x9 png]");
  L.OnGetPictureContent = nullptr;
  L.Variables()->Add("upper=LOGO.PNG");  // a name that differs in letter case finds the file
  EXPECT_EQ(Run("<<picture(upper)>>"), "[pic 7x5 png]");
  // A code wider than the rectangle at module 1 is drawn whole, on a wider bitmap.
  const String Long = Run("<<barcode(\"" + String("ABCDEFGHIJ").repeated(6) + "\"):type=Code128B>>");
  EXPECT_TRUE(Long.startsWith("[pic ")) << Long.toStdString();
  EXPECT_GT(Long.mid(5).section('x', 0, 0).toInt(), 60 * 11 + 35);
}

TEST_F(ReportLangTest, InfoSettings) {
  FormatSettings.DecimalSeparator = '.';
  // The format set by the first info tag applies to the calculation after it: 1/4 shows as
  // "0.250". Info tags print nothing, and each is kept in ExtendedInfo, hence the count of 2.
  EXPECT_EQ(L.ProcessPart("<<info(DefaultCalcFormat=0.000)>>a<<=1/4>><<info(SetPrinterName=PDF)>>"), "a0.250");
  EXPECT_EQ(L.PrinterName, "PDF");
  EXPECT_EQ(L.ExtendedInfo()->Count(), 2);
  // The later setting wins; an empty printer name clears the printer.
  EXPECT_EQ(L.ProcessPart("<<info(DefaultCalcFormat=0.0)>><<info(SetPrinterName=)>><<=1/3>>"
                          "<<info(InlineFormatting=a#9b)>><<info(JoinTouchingTables=1)>>"),
            "0.3");
  EXPECT_EQ(L.PrinterName, "");
  EXPECT_TRUE(L.JoinTouchingTables);
  // The "#9" in the value becomes the character with code 9, a tab.
  EXPECT_EQ(L.InlineFormatting()->Strings(0), "a\tb");
  bool Read = false;
  // The read-info event fires even for a part with no info tag.
  L.OnReadInfo = [&](TObject*) { Read = true; };
  L.ProcessPart("x");
  EXPECT_TRUE(Read);
}

TEST_F(ReportLangTest, FileInsertion) {
  QTemporaryDir Dir;
  QDir(Dir.path()).mkdir("tpl");
  QDir(Dir.path()).mkdir("shared");
  const String Tpl = Dir.filePath("tpl");
  // Inserted text has its line ends turned into CRLF and ends with one. That is why a.txt yields
  // "A:Anna\r\n" and b.txt, which nests a.txt, yields "A:Anna\r\n!\r\n".
  WriteFile(Tpl + "/a.txt", "A:<<A.Name>>");
  WriteFile(Tpl + "/b.txt", "<<insertfile(a.txt)>>!\n");
  WriteFile(Tpl + "/self.txt", "x<<insertfile(self.txt)>>");
  // A UTF-16 little-endian byte order mark followed by one character, whereas ansi.txt is a single
  // byte without any mark.
  WriteFile(Tpl + "/u16.txt", QByteArray("\xff\xfe", 2) + QByteArray("\x0d\x01", 2));  // UTF-16 "č"
  WriteFile(Tpl + "/ansi.txt", "\xe9");
  WriteFile(Dir.filePath("secret.txt"), "secret");
  WriteFile(Dir.filePath("shared/common.txt"), "common");
  // A link inside the template folder that points outside it is refused like the "../" paths.
  QFile::link(Dir.filePath("secret.txt"), Tpl + "/link.txt");
  L.ReportFile = Tpl + "/report.docx";
  const Case Cases[] = {
      {"<<insertfile(b.txt)>>.", "A:Anna\r\n!\r\n."},
      {"<<insertxmlfile(a.txt)>>", "A:Anna\r\n"},
      {"<<insertfile(u16.txt)>>", "č\r\n"},
      {"<<insertfile(ansi.txt)>>", "é\r\n"},
      {"<<insertfile(nope.txt)>>", "File \"nope.txt\" not found."},
      {"<<insertfile(../secret.txt)>>", "File \"../secret.txt\" is outside the folders a template may insert from."},
      {"<<insertfile(link.txt)>>", "File \"link.txt\" is outside the folders a template may insert from."},
      {"<<insertfile(../shared/common.txt)>>",
       "File \"../shared/common.txt\" is outside the folders a template may insert from."},
      {"<<insertfile(common.txt)>>", "File \"common.txt\" not found."},
  };
  for (const auto& C : Cases) {
    A->First();
    EXPECT_EQ(L.ProcessPart(String::fromUtf8(C.Template)), String::fromUtf8(C.Expected)) << C.Template;
  }
  // An absolute path to a file outside the template folder is refused as well.
  EXPECT_EQ(L.ProcessPart("<<insertfile(" + Dir.filePath("secret.txt") + ")>>"),
            "File \"" + Dir.filePath("secret.txt") + "\" is outside the folders a template may insert from.");
  // A file that inserts itself ends with error 5.
  EXPECT_THROW(L.ProcessPart("<<insertfile(self.txt)>>"), TReportException);
  // Configured folders count too, and alone without a template file.
  Global_ReportInsertFolders = Dir.filePath("shared");
  EXPECT_EQ(L.ProcessPart("<<insertfile(common.txt)>>"), "common\r\n");
  L.ReportFile.clear();
  EXPECT_EQ(L.ProcessPart("<<insertfile(common.txt)>>|<<insertfile(a.txt)>>"),
            "common\r\n|File \"a.txt\" not found.");
  Global_ReportInsertFolders.clear();
}

TEST_F(ReportLangTest, AbortFromTheProcessEvent) {
  int Calls = 0;
  // Asks to abort on the third event, so the call below must throw before the part completes.
  L.OnReportProcess = [&](TObject*, int, bool& Aborted) { Aborted = ++Calls == 3; };
  try {
    L.ProcessPart("<<scan(A)>><<A.Name>><<endscan(A)>>");
    ADD_FAILURE() << "not aborted";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Action aborted.");
  }
  EXPECT_EQ(Calls, 3);
}

TEST_F(ReportLangTest, PartEndsCalculatedVariablesAndBookmarks) {
  // Calculated variables do not outlive the part that defined them.
  L.ProcessPart("<<scan(A); calc(Qty)>><<endscan(A)>>");
  EXPECT_EQ(L.CalcFieldCount(), 0);
  // getbookmark prints nothing, and its bookmark does not outlive the part: the next part's
  // gotobookmark leaves A at the last record.
  EXPECT_EQ(L.ProcessPart("<<next(A)>><<getbookmark(A)>>"), "");
  EXPECT_EQ(L.ProcessPart("<<last(A)>><<gotobookmark(A)>><<A.Name>>"), "Cyril");  // the bookmark went with its part
}

// Templates of the tables above, mutated: a result or a template error, never a
// crash or a hang.
TEST(ReportLangRandom, MutatedTemplates) {
  const char* const Seeds[] = {
      "<<scan(A); sep(, ); calc(Qty)>><<A.Name:>8>><<iif(A.Qty>2)>>big<<elseiif>>small<<endiif>><<endscan(A)>>",
      "<<if(A.Qty=2 and not A.Paid)>>a<<elseif>><<=Sum[A.QTY]*(2-3)/4:0.00>><<endif>>",
      "<<seplist(\", \", A.Name, v)>><<case(A.Qty;=2,A.Name;#ELSE#,x)>><<str_part(A.Name,\"n\",2)>>",
      "<<defvar(xy, A.Name)>><<xy>><<numtotext(A.Qty):short;;EN>><<=abs[-5]+strlen[A.Name]>>",
      "<<scan(); maxrows(3)>>.<<next(A)>><<endscan()>><<info(DefaultCalcFormat=0.0)>><<=1/3>>",
      "<<scan(); while(not A.@); skipif(A.Qty=3)>><<A.Name>><<next(A)>><<endscan()>><<scan(); while(1=1)>>x<<endscan()>>",
  };
  const char* const Pieces[] = {"<<", ">>", "(", ")", "[", "]", "\"", ";", ",", ":", "-", "=", "scan(A)",
                                "endscan(A)", "<<iif(", "<<endif>>", "A.", "self", "#", ">9", " and ", "not "};
  // The seed and run count come from randominput, with 99 and 3000 as the values passed in.
  std::mt19937 Rng(randominput::Seed(99));
  const int Runs = randominput::Iterations(3000);
  for (int I = 0; I < Runs; ++I) {
    // Cycles through the seed templates in turn.
    std::string T = Seeds[I % 6];
    // Applies one to six mutations, stopping early if the text becomes empty, since At needs a
    // non-empty string.
    for (int M = int(Rng() % 6); M >= 0 && !T.empty(); --M) {
      const size_t At = Rng() % T.size();
      switch (Rng() % 3) {
        // Erases one to four characters (erase stops at the end), inserts a syntax piece, or
        // overwrites one character with a printable ASCII character from 32 to 126.
        case 0: T.erase(At, 1 + Rng() % 4); break;
        case 1: T.insert(At, Pieces[Rng() % (sizeof Pieces / sizeof *Pieces)]); break;
        default: T[At] = char(32 + Rng() % 95); break;
      }
    }
    // Called before the run, so it happens even if the run never returns.
    randominput::Dump(QByteArray::fromStdString(T));
    FuzzTemplate(reinterpret_cast<const uint8_t*>(T.data()), T.size());
  }
}

// The same language over SQLite tables through the ADO-like layer: every kind of
// field the engines meet, nulls, an empty table and pictures in blobs.
TEST(ReportLangSqlite, FieldKindsNullsAndBlobs) {
  QTemporaryDir Dir;
  TADOConnection Con(nullptr);
  // CreateIfMissing lets Open make the file inside the temporary folder.
  Con.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Dir.filePath("r.mdb"));
  Con.SetCreateIfMissing(true);
  Con.Open();
  Con.Execute("CREATE TABLE People(ID INTEGER PRIMARY KEY, Name TEXT(40), Qty INTEGER, Price DOUBLE, Paid YESNO, "
              "Born DATETIME, Note MEMO, Photo LONGBINARY)");
  Con.Execute("CREATE TABLE Nobody(ID INTEGER PRIMARY KEY, Name TEXT(40))");
  const char* Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 Line \\b one\\b0\\par two}";
  // Bob's nulls in Qty, Price, Born and Note must come out as empty values.
  Con.Execute("INSERT INTO People VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
              {1, "Anna", 2, 10.5, true, Variant::FromDateTime(EncodeDate(1990, 5, 17)), Rtf,
               Variant::FromBytes(ImageBytes("PNG", 4, 3))});
  Con.Execute("INSERT INTO People VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
              {2, "Bob", Variant::Null(), Variant::Null(), false, Variant::Null(), Variant::Null(),
               Variant::FromBytes(ImageBytes("JPG", 5, 2))});
  Con.Execute("INSERT INTO People VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
              {3, "Cyril", 1, 5.25, true, Variant::FromDateTime(EncodeDate(2001, 12, 31)), "plain",
               Variant::FromBytes(ImageBytes("BMP", 2, 2))});
  TADOQuery People(&Con), Nobody(&Con);
  People.SetConnection(&Con);
  // ORDER BY fixes the record order the expectation relies on.
  People.SQL()->SetText("SELECT * FROM People ORDER BY ID");
  People.Open();
  Nobody.SetConnection(&Con);
  Nobody.SQL()->SetText("SELECT * FROM Nobody");
  Nobody.Open();

  TTestReport L(nullptr);
  L.SetDataSets({&People, &Nobody});
  // A variable named like a field does not change what "<<A.Photo>>" prints.
  L.Variables()->Add("Photo=image");
  FormatSettings.DecimalSeparator = '.';
  // The RTF note loses its font table and bold codes and keeps its two lines. The blob pictures
  // are sized like the in-memory ones.
  EXPECT_EQ(L.ProcessPart("<<scan(A); sep(|)>><<A.Name>>;<<A.Qty>>;<<A.Price:0.00>>;<<A.Paid:y;n>>;"
                          "<<A.Born:yyyy-mm-dd>>;<<A.Note>>;<<A.Photo>><<endscan(A)>>"),
            "Anna;2;10.50;y;1990-05-17;Line one\r\ntwo;[pic 4x3 png]|"
            "Bob;;;n;;;[pic 5x2 jpg]|"
            "Cyril;1;5.25;y;2001-12-31;plain;[pic 2x2 png]");
  // Nobody is empty, so B.0 holds and the noifempty scan prints nothing. Sum skips Bob's null Qty:
  // 2+1 = 3.
  EXPECT_EQ(L.ProcessPart("<<if(B.0)>>none<<endif>><<scan(B); noifempty>>x<<endscan(B)>>|"
                          "<<scan(A); calc(Qty)>><<endscan(A)>><<=Sum[A.QTY]>>"),
            "none|3");
}

TEST(MaskUtils, FormatMaskText) {
  // The mask's second section chooses whether the value already contains the literals, and the
  // third sets the blank character. In "000-000;0;" a short "12" is padded with spaces; with
  // ";1;_" the input "123-4" fills with "_". ">" upper-cases letters, and "\\A" is a literal A.
  EXPECT_EQ(FormatMaskText("(000) 000-0000;0;", "5551234567"), "(555) 123-4567");
  EXPECT_EQ(FormatMaskText(">LL-0;0;", "ab7"), "AB-7");
  EXPECT_EQ(FormatMaskText("000-000;0;", "12"), "12 -   ");
  EXPECT_EQ(FormatMaskText("000-000;1;_", "123-4"), "123-4__");
  EXPECT_EQ(FormatMaskText("\\A00;0;", "12"), "A12");
}

}  // namespace

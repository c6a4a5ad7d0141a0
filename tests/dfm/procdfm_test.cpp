#include "dfm_test_util.h"
#include "Encoding.h"

#include <gtest/gtest.h>

using namespace dfmtest;

namespace {

QString X(int N, char C = 'x') { return QString(N, QChar(C)); }

// One case: the lines of a property (or more) inside an object, the nodes made of
// them below the object's node, and the lines written when every text is
// translated to its upper-case form. Written without translation, the lines
// come back byte for byte.
struct TCase {
  const char* Name;
  QStringList Source;
  QStringList Nodes;
  QStringList Output;
  bool Wrap = true;  // inside "object Form1: TForm1" at an indent of two blanks
};

QStringList Indented(const QStringList& Lines) {
  QStringList R;
  for (const QString& L : Lines) R << (L.isEmpty() ? L : "  " + L);
  return R;
}

QStringList InObject(const QStringList& Lines) {
  return QStringList{"object Form1: TForm1"} + Indented(Lines) + QStringList{"end"};
}

std::vector<TCase> Cases() {
  return {
      {"empty literal is echoed and makes no node", {"Caption = ''"}, {}, {"Caption = ''"}},
      {"apostrophe as a code", {"Caption = 'Don'#39't'"}, {"Caption = Don't"}, {"Caption = 'DON'#39'T'"}},
      {"doubled apostrophe is one apostrophe", {"Caption = 'Don''t'"}, {"Caption = Don't"}, {"Caption = 'DON'#39'T'"}},
      {"line break codes", {"Hint = 'a'#13#10'b'"}, {"Hint = a\r\nb"}, {"Hint = 'A'#13#10'B'"}},
      {"non-ASCII codes", {"Caption = #1055#1088#1080'-'#233"}, {"Caption = \u041f\u0440\u0438-\u00e9"},
       {"Caption = #1055#1056#1048'-'#201"}},
      {"raw non-ASCII in a literal is written as codes", {"Caption = '\u00e9t\u00e9'"}, {"Caption = \u00e9t\u00e9"},
       {"Caption = #201'T'#201"}},
      {"the highest code; a text that stays is echoed", {"Caption = #65535#65"}, {"Caption = \uffffA"},
       {"Caption = #65535#65"}},
      {"80 characters stay on one line", {"Caption = '" + X(80) + "'"}, {"Caption = " + X(80)},
       {"Caption = '" + X(80, 'X') + "'"}},
      {"81 characters are wrapped",
       {"Caption = '" + X(81) + "'"},
       {"Caption = " + X(81)},
       {"Caption = ", "  '" + X(80, 'X') + "' +", "  'X' "}},
      {"a line is not cut inside a character of two units",
       {"Caption = '" + X(79) + "'#55357#56832'y'"},
       {"Caption = " + X(79) + "\U0001F600y"},
       {"Caption = ", "  '" + X(79, 'X') + "' +", "  #55357#56832'Y' "}},
      {"continued text joins, rewrapped at the property's indent",
       {"Caption = ", "'" + X(40, 'a') + "' +", "        '" + X(40, 'b') + "' +", " '" + X(10, 'c') + "'"},
       {"Caption = " + X(40, 'a') + X(40, 'b') + X(10, 'c')},
       {"Caption = ", "  '" + X(40, 'A') + X(40, 'B') + "' +", "  '" + X(10, 'C') + "' "}},
      {"name line that lost its trailing blank", {"Caption =", "  'abc'"}, {"Caption = abc"}, {"Caption = 'ABC'"}},
      {"text that decodes to nothing is echoed", {"Caption = '' +", "    ''"}, {}, {"Caption = '' +", "    ''"}},
      {"string list",
       {"Items.Strings = (", "  'a'", "  'b')"},
       {"Items.Strings[0] = a <list>", "Items.Strings[1] = b <list>"},
       {"Items.Strings = (", "  'A'", "  'B')"}},
      {"a blank before the closing parenthesis stays",
       {"Items.Strings = (", "  'a'", "  'b' )"},
       {"Items.Strings[0] = a <list>", "Items.Strings[1] = b <list>"},
       {"Items.Strings = (", "  'A'", "  'B' )"}},
      // A list as an earlier writer left it: a blank after every item.
      {"blanks after the items stay",
       {"Items.Strings = (", "  'a' ", "  'b')"},
       {"Items.Strings[0] = a <list>", "Items.Strings[1] = b <list>"},
       {"Items.Strings = (", "  'A' ", "  'B')"}},
      // An item's own line breaks keep it one item, whatever the break.
      {"list items holding line breaks",
       {"Items.Strings = (", "  'first'#13#10'second'", "  'a'#10'b'#13'c'", "  'third')"},
       {"Items.Strings[0] = first\r\nsecond <list>", "Items.Strings[1] = a\nb\rc <list>",
        "Items.Strings[2] = third <list>"},
       {"Items.Strings = (", "  'FIRST'#13#10'SECOND'", "  'A'#10'B'#13'C'", "  'THIRD')"}},
      {"list item ending in a line break",
       {"Items.Strings = (", "  'a'#13#10", "  'b'#13#10)"},
       {"Items.Strings[0] = a\r\n <list>", "Items.Strings[1] = b\r\n <list>"},
       {"Items.Strings = (", "  'A'#13#10", "  'B'#13#10)"}},
      {"empty line inside a translated string list disappears",
       {"Lines.Strings = (", "  'a'", "", "  'b')"},
       {"Lines.Strings[0] = a <list>", "Lines.Strings[1] = b <list>"},
       {"Lines.Strings = (", "  'A'", "  'B')"}},
      {"list item of 80 characters", {"Lines.Strings = (", "  '" + X(80) + "')"}, {"Lines.Strings[0] = " + X(80) + " <list>"},
       {"Lines.Strings = (", "  ", "  '" + X(80, 'X') + "')"}},
      {"list item of 81 characters",
       {"Lines.Strings = (", "  '" + X(81) + "'", "  'z')"},
       {"Lines.Strings[0] = " + X(81) + " <list>", "Lines.Strings[1] = z <list>"},
       {"Lines.Strings = (", "  ", "  '" + X(80, 'X') + "' +", "  'X'", "  'Z')"}},
      {"continued list item",
       {"Lines.Strings = (", "  'ab' +", "  'cd'", "  'e')"},
       {"Lines.Strings[0] = abcd <list>", "Lines.Strings[1] = e <list>"},
       {"Lines.Strings = (", "  'ABCD'", "  'E')"}},
      {"list of numbers passes unchanged", {"DesignSize = (", "      185", "  41)"}, {},
       {"DesignSize = (", "      185", "  41)"}},
      {"mixed list passes whole, no node", {"Data = (", "  'a'", "  12)"}, {}, {"Data = (", "  'a'", "  12)"}},
      {"other values pass",
       {"Left = 10", "Anchors = [akLeft, akTop]", "Width = 1.500000000000000000", "Glyph.Data = {", "  0A0B",
        "  0C}", "OnClick = Button1Click", "Tag=1"},
       {},
       {"Left = 10", "Anchors = [akLeft, akTop]", "Width = 1.500000000000000000", "Glyph.Data = {", "  0A0B",
        "  0C}", "OnClick = Button1Click", "Tag=1"}},
      {"a line with = but no text after it is not a string",
       {"Tag=1", "object Button1: TButton", "  Caption = 'Go'", "end"},
       {"Button1 : TButton", ".Caption = Go"},
       {"Tag=1", "object Button1: TButton", "  Caption = 'GO'", "end"}},
      {"tabs are kept", {"\tCaption = 'a'"}, {"\tCaption = a"}, {"\tCaption = 'A'"}},
      // Blanks and tabs at the end of a line mean nothing.
      {"blanks after the ( of a string list",
       {"Lines.Strings = (  ", "  'Person'  ", "  'Company')\t", "Caption = 'x'"},
       {"Lines.Strings[0] = Person <list>", "Lines.Strings[1] = Company <list>", "Caption = x"},
       {"Lines.Strings = (", "  'PERSON' ", "  'COMPANY')", "Caption = 'X'"}},
      {"blanks after the = of a long text", {"Caption = \t ", "  'ab' + ", "  'cd' "}, {"Caption = abcd"},
       {"Caption = 'ABCD'"}},
      {"blanks after the ) of a list of numbers", {"DesignSize = ( ", "  185", "  41) ", "Hint = 'h' "},
       {"Hint = h"}, {"DesignSize = ( ", "  185", "  41) ", "Hint = 'H'"}},
      {"blanks after <, item, end> and end",
       {"object Grid: TDBGrid ", "  Columns = <  ", "    item  ", "      Title.Caption = 'a'", "    end>  ", "end  ",
        "Caption = 'b'"},
       {"Grid : TDBGrid", ".item (Column) : ", "..Title.Caption = a", "Caption = b"},
       {"object Grid: TDBGrid ", "  Columns = <  ", "    item  ", "      Title.Caption = 'A'", "    end>  ", "end  ",
        "Caption = 'B'"}},
      {"inline, inherited, collection items",
       {"inherited Form2: TForm2", "  inline Frame1: TFrame1", "    Hint = 'h'", "  end",
        "  object Grid: TDBGrid", "    Columns = <", "      item", "        Title.Caption = 'a'",
        "      end", "      item [3]", "        Title.Caption = 'B'", "      end>", "  end",
        "  Caption = 'Main'", "end"},
       {"Form2 : TForm2 {inherited}", ".Frame1 : TFrame1 {inline}", "..Hint = h", ".Grid : TDBGrid",
        "..item (Column) : ", "...Title.Caption = a", "..item (Column) : ", "...Title.Caption = B",
        ".Caption = Main"},
       {"inherited Form2: TForm2", "  inline Frame1: TFrame1", "    Hint = 'H'", "  end",
        "  object Grid: TDBGrid", "    Columns = <", "      item", "        Title.Caption = 'A'",
        "      end", "      item [3]", "        Title.Caption = 'B'", "      end>", "  end",
        "  Caption = 'MAIN'", "end"},
       false},
      {"heads ignore case, empty lines outside lists are echoed",
       {"OBJECT Form1: TForm1", "", "  CAPTION = 'x'", "END"},
       {"Form1 : TForm1", ".CAPTION = x"},
       {"OBJECT Form1: TForm1", "", "  CAPTION = 'X'", "END"},
       false},
  };
}

// The dump with every value in upper case.
QStringList UpperValues(const QStringList& Dump) {
  QStringList R;
  for (const QString& N : Dump) {
    const int Eq = N.indexOf(" = ");
    R << (Eq < 0 ? N : N.left(Eq + 3) + N.mid(Eq + 3).replace(" <list>", "\x01").toUpper().replace("\x01", " <list>"));
  }
  return R;
}

TEST(ProcessDFM, EdgeCases) {
  for (const TCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    const QStringList Source = C.Wrap ? InObject(C.Source) : C.Source;
    QStringList Nodes = C.Nodes;
    if (C.Wrap) {
      for (QString& N : Nodes) N.prepend('.');
      Nodes.prepend("Form1 : TForm1");
    }
    const QStringList Output = C.Wrap ? InObject(C.Output) : C.Output;

    TTreeNodes Tree;
    Tree.Add(nullptr, "left over from an earlier call");
    ProcessDFM("Form1", &Tree, Source, nullptr);
    EXPECT_EQ(DumpTree(Tree), Nodes);

    // The writer with the rows the loader makes consumes them all; untranslated
    // texts keep their lines byte for byte, translated ones are written anew.
    for (const bool Translated : {false, true}) {
      TListRows Rows;
      Rows.Rows = RowsOfTree(Tree);
      if (Translated)
        for (TRow& R : Rows.Rows) R.Translated = R.Original.toUpper();
      int Mismatches = 0;
      QStringList Log;
      QStringList Written{"kept"};
      ProcessDFM("Form1", &Tree, Source, &Written,
                 {&Rows, [&](const String& S) { Log << S; }, &Mismatches, {}});
      EXPECT_EQ(Written, QStringList{"kept"} + (Translated ? Output : Source)) << "translated: " << Translated;
      EXPECT_EQ(DumpTree(Tree), Nodes);
      EXPECT_EQ(Mismatches, 0) << Log.join('\n').toStdString();
      EXPECT_TRUE(Rows.Eof());
    }

    // What was written reads back to the translated texts.
    ProcessDFM("Form1", &Tree, Output, nullptr);
    EXPECT_EQ(DumpTree(Tree), UpperValues(Nodes));
  }
}

TEST(ProcessDFM, ParseModeWritesNothingAndConsumesNoRow) {
  TListRows Rows;
  Rows.Rows = {{"Form1", "Other", "", "t"}};
  int Mismatches = 0;
  bool Logged = false;
  TTreeNodes Tree;
  ProcessDFM("Form1", &Tree, InObject({"Caption = 'a'"}), nullptr,
             {&Rows, [&](const String&) { Logged = true; }, &Mismatches, {}});
  EXPECT_EQ(Rows.Pos, 0);
  EXPECT_EQ(Mismatches, 0);
  EXPECT_FALSE(Logged);
  EXPECT_EQ(Tree.Count(), 2);
}

// Translations and mismatches: the rows of Form1 with one Caption and one list.
// A row's translation goes only over the property it was loaded from, and only
// while the file holds the text the row was loaded with (CR LF and LF alike).
// Rows that meet no text because the file lost texts since it was loaded are
// named after the mismatches when they hold a translation, unless ignored.
TEST(ProcessDFM, WriterTakesTranslationsAndLogsMismatches) {
  const QStringList Source = {
      "object Form1: TForm1",
      "  Caption = 'Main'",
      "  object Button1: TButton",
      "    Caption = 'Go'",
      "    Hint = 'Go on'",
      "  end",
      "  object Memo1: TMemo",
      "    Lines.Strings = (",
      "      'one'",
      "      'two')",
      "  end",
      "end",
  };
  const String Lines = "one\r\ntwo\r\n";
  struct TRowCase {
    const char* Name;
    std::vector<TRow> Rows;
    QStringList Changed;  // the written lines that differ from Source: "index:line"
    QStringList Log;
    QStringList LeftOver = {};  // logged after the mismatches, counted apart
  };
  const std::vector<TRowCase> RowCases = {
      {"all translated, case differences written",
       {{"Form1", "Caption", "Main", "MAIN"}, {"Button1", "Caption", "Go", "Los"}, {"Button1", "Hint", "Go on", ""},
        {"Memo1", "Lines.Strings", Lines, "eins\r\nzwei\r\ndrei"}},
       {"1:  Caption = 'MAIN'", "3:    Caption = 'Los'", "8:      'eins'", "9:      'zwei'", "10:      'drei')", "11:  end", "12:end"},
       {}},
      {"property name differing in case is a mismatch",
       {{"Form1", "caption", "Main", "x"}, {"Button1", "Caption", "Go", "Los"}, {"Button1", "Hint", "Go on", "Weiter"},
        {"Memo1", "Lines.Strings", Lines, ""}},
       {"3:    Caption = 'Los'", "4:    Hint = 'Weiter'"},
       {"F - Property mismatch: Caption <> caption = 'Main' -> 'x'"}},
      {"a row of another component is a mismatch",
       {{"Form1", "Caption", "Main", "Haupt"}, {"Button2", "Caption", "Go", "Los"}, {"Button1", "Hint", "Go on", "Weiter"},
        {"Memo1", "Lines.Strings", Lines, ""}},
       {"1:  Caption = 'Haupt'", "4:    Hint = 'Weiter'"},
       {"F - Property mismatch: Button1.Caption <> Button2.Caption = 'Go' -> 'Los'"}},
      {"rows running out are mismatches, the last row is not used again",
       {{"Form1", "Caption", "Main", "Haupt"}, {"Button1", "Caption", "Go", "Los"}},
       {"1:  Caption = 'Haupt'", "3:    Caption = 'Los'"},
       {"F - Property mismatch: Hint <> (no more rows)", "F - Property mismatch: Lines.Strings <> (no more rows)"}},
      // A form whose file gained a text since it was loaded: its rows are one
      // behind, and no translation goes into a property of another name.
      {"rows shifted by one write no text into another property",
       {{"Button1", "Caption", "Go", "Los"}, {"Button1", "Hint", "Go on", "Weiter"}, {"Memo1", "Lines.Strings", Lines, "eins"}},
       {},
       {"F - Property mismatch: Form1.Caption <> Button1.Caption = 'Go' -> 'Los'",
        "F - Property mismatch: Caption <> Hint = 'Go on' -> 'Weiter'",
        "F - Property mismatch: Button1.Hint <> Memo1.Lines.Strings = 'one'#13#10'two'#13#10 -> 'eins'",
        "F - Property mismatch: Lines.Strings <> (no more rows)"}},
      {"swapped rows of one component",
       {{"Form1", "Caption", "Main", "Haupt"}, {"Button1", "Hint", "Go on", "Weiter"}, {"Button1", "Caption", "Go", "Los"},
        {"Memo1", "Lines.Strings", Lines, "eins"}},
       {"1:  Caption = 'Haupt'", "8:      'eins')", "9:  end", "10:end"},
       {"F - Property mismatch: Caption <> Hint = 'Go on' -> 'Weiter'",
        "F - Property mismatch: Hint <> Caption = 'Go' -> 'Los'"}},
      // Texts edited in the file since they were loaded: each keeps the file's
      // own text, translated or not, and is named with both texts.
      {"texts changed in the file keep their own text",
       {{"Form1", "Caption", "Main menu", "Hauptmen\u00fc"}, {"Button1", "Caption", "Go", "Los"},
        {"Button1", "Hint", "Go\r\non", ""}, {"Memo1", "Lines.Strings", "one\r\n", "eins\r\n"}},
       {"3:    Caption = 'Los'"},
       {"F - Text mismatch: Form1.Caption = 'Main' <> 'Main menu'",
        "F - Text mismatch: Button1.Hint = 'Go on' <> 'Go'#13#10'on'",
        "F - Text mismatch: Memo1.Lines.Strings = 'one'#13#10'two'#13#10 <> 'one'#13#10"}},
      {"letter case counts, line breaks CR LF and LF are one",
       {{"Form1", "Caption", "main", "Haupt"}, {"Button1", "Caption", "Go", "Los"}, {"Button1", "Hint", "Go on", ""},
        {"Memo1", "Lines.Strings", "one\ntwo\n", "eins\r\nzwei\r\n"}},
       {"3:    Caption = 'Los'", "8:      'eins'", "9:      'zwei')"},
       {"F - Text mismatch: Form1.Caption = 'Main' <> 'main'"}},
      // The file lost its last texts: the rows after those of its texts are
      // left over; a translated one is named with both texts.
      {"texts removed at the end leave their rows over",
       {{"Form1", "Caption", "Main", "Haupt"}, {"Button1", "Caption", "Go", ""}, {"Button1", "Hint", "Go on", ""},
        {"Memo1", "Lines.Strings", Lines, ""}, {"Label1", "Caption", "Don't", "Nicht"},
        {"Label1", "Hint", "Name:\r\nfirst", "Jm\u00e9no:\r\nk\u0159estn\u00ed"}, {"Label2", "Caption", "Untranslated", ""},
        {"Label3", "Caption", "Ignored", "Ignoriert", true}},
       {"1:  Caption = 'Haupt'"},
       {},
       {"F - Translation left over: Label1.Caption = 'Don'#39't' -> 'Nicht'",
        "F - Translation left over: Label1.Hint = 'Name:'#13#10'first' -> 'Jm\u00e9no:'#13#10'k\u0159estn\u00ed'"}},
      // A text gone between two kept ones: the texts after it meet the row
      // before theirs, and the last row is left over. Every translation
      // written nowhere is named: the removed text's and those of the rows
      // the texts after it met.
      {"a text removed in the middle",
       {{"Form1", "Caption", "Main", "Haupt"}, {"Button1", "Caption", "Go", "Los"}, {"Label1", "Caption", "Name", "Jm\u00e9no"},
        {"Button1", "Hint", "Go on", "Weiter"}, {"Memo1", "Lines.Strings", Lines, "eins\r\nzwei\r\n"}},
       {"1:  Caption = 'Haupt'", "3:    Caption = 'Los'"},
       {"F - Property mismatch: Button1.Hint <> Label1.Caption = 'Name' -> 'Jm\u00e9no'",
        "F - Property mismatch: Memo1.Lines.Strings <> Button1.Hint = 'Go on' -> 'Weiter'"},
       {"F - Translation left over: Memo1.Lines.Strings = 'one'#13#10'two'#13#10 -> 'eins'#13#10'zwei'#13#10"}},
      {"a text removed in the middle: rows without translation or ignored name none",
       {{"Form1", "Caption", "Main", ""}, {"Button1", "Caption", "Go", ""}, {"Label1", "Caption", "Name", "Jm\u00e9no", true},
        {"Button1", "Hint", "Go on", ""}, {"Memo1", "Lines.Strings", Lines, ""}},
       {},
       {"F - Property mismatch: Button1.Hint <> Label1.Caption", "F - Property mismatch: Memo1.Lines.Strings <> Button1.Hint"}},
      {"untranslated and ignored rows left over are not named",
       {{"Form1", "Caption", "Main", ""}, {"Button1", "Caption", "Go", ""}, {"Button1", "Hint", "Go on", ""},
        {"Memo1", "Lines.Strings", Lines, ""}, {"Label1", "Caption", "Name", ""}, {"Label1", "Hint", "Hint", "Tipp", true}},
       {},
       {}},
  };
  for (const TRowCase& C : RowCases) {
    SCOPED_TRACE(C.Name);
    TListRows Rows;
    Rows.Rows = C.Rows;
    int Mismatches = 0, LeftOver = 0;
    QStringList Log, Out;
    TTreeNodes Tree;
    TDFMContext Context{&Rows, [&](const String& S) { Log << S; }, &Mismatches, {}};
    Context.LeftOverNum = &LeftOver;
    ProcessDFM("F", &Tree, Source, &Out, Context);
    EXPECT_EQ(ChangedLines(Out, Source), C.Changed);
    EXPECT_EQ(Log, C.Log + C.LeftOver);
    EXPECT_EQ(Mismatches, C.Log.size());
    EXPECT_EQ(LeftOver, C.LeftOver.size());
  }
}

// A file in a code page whose translated bytes would read as UTF-8 is written
// a second time with #codes: the rows left over are named once.
TEST(ProcessDFM, RowsLeftOverAreNamedOnceWhenTheFileIsWrittenAgain) {
  SetLegacyCodePage("windows-1252");
  TListRows Rows;
  // "Z" and the characters whose Windows-1252 bytes are C3 A9, an e acute in UTF-8.
  const String Ambiguous = "Z" + TEncoding::ANSI()->GetString("\xC3\xA9");
  Rows.Rows = {{"Form1", "Caption", "Main", Ambiguous}, {"Label1", "Caption", "Name", "Jm\u00e9no"}};
  int Mismatches = 0, LeftOver = 0;
  QStringList Log, Out;
  TTreeNodes Tree;
  TDFMContext Context{&Rows, [&](const String& S) { Log << S; }, &Mismatches, {}};
  Context.LeftOverNum = &LeftOver;
  Context.TextEncoding = TEncoding::ANSI();
  ProcessDFM("F", &Tree, InObject({"Caption = 'Main'"}), &Out, Context);
  EXPECT_EQ(Out, InObject({"Caption = 'Z'#195#169"}));  // written again, with #codes
  EXPECT_EQ(Log, QStringList{"F - Translation left over: Label1.Caption = 'Name' -> 'Jm\u00e9no'"});
  EXPECT_EQ(Mismatches, 0);
  EXPECT_EQ(LeftOver, 1);
}

// A list whose first item holds a line break: its row is the items joined, each
// followed by CR LF. A text the row leaves as it was is echoed; a translation
// of the source's number of lines keeps the first two lines in one item; any
// other is written one item per line.
TEST(ProcessDFM, ListItemsHoldingLineBreaks) {
  const QStringList Source = {
      "object Form1: TForm1",
      "  object rgKind: TRadioGroup",
      "    Items.Strings = (",
      "      'first'#13#10'second'",
      "      'third')",
      "  end",
      "end",
  };
  struct TListCase {
    const char* Name;
    String Translated;
    QStringList Items;  // the list's written lines; empty: the source lines
  };
  const std::vector<TListCase> ListCases = {
      {"not translated", "", {}},
      {"translated to its own text", "first\r\nsecond\r\nthird\r\n", {}},
      {"its own text without the last line break", "first\r\nsecond\r\nthird", {}},
      {"same number of lines", "erste\r\nzweite\r\ndritte\r\n",
       {"    Items.Strings = (", "      'erste'#13#10'zweite'", "      'dritte')"}},
      {"fewer lines", "eins\r\nzwei\r\n", {"    Items.Strings = (", "      'eins'", "      'zwei')"}},
      {"more lines", "a\r\nb\r\nc\r\nd",
       {"    Items.Strings = (", "      'a'", "      'b'", "      'c'", "      'd')"}},
  };
  for (const TListCase& C : ListCases) {
    SCOPED_TRACE(C.Name);
    TTreeNodes Tree;
    ProcessDFM("F", &Tree, Source, nullptr);
    TListRows Rows;
    Rows.Rows = RowsOfTree(Tree);
    ASSERT_EQ(Rows.Rows.size(), 1u);
    EXPECT_EQ(Rows.Rows[0].Original, "first\r\nsecond\r\nthird\r\n");
    Rows.Rows[0].Translated = C.Translated;
    int Mismatches = 0;
    QStringList Out;
    ProcessDFM("F", &Tree, Source, &Out, {&Rows, {}, &Mismatches, {}});
    QStringList Expected = Source;
    if (!C.Items.isEmpty()) Expected = Source.mid(0, 2) + C.Items + Source.mid(5);
    EXPECT_EQ(Out, Expected);
    EXPECT_EQ(Mismatches, 0);
  }
}

// A whole form file written: every line ends as it was read (CR LF, LF or a
// lone CR, the last one with no line break when it had none); the lines of a
// translated text end as the source line that ends the text did.
TEST(ProcessDFM, LocalizedTextEndsEveryLineAsItWasRead) {
  const QString Long = X(81, 'y');
  struct TTextCase {
    const char* Name;
    QString Source;
    QString Caption;  // the Caption's translation (empty: none)
    QString Written;
  };
  const std::vector<TTextCase> TextCases = {
      {"mixed line breaks, a lone CR last, untranslated", "object Form1: TForm1\r\n  Caption = 'Open'\n  Hint = 'x'\rend\r",
       "", "object Form1: TForm1\r\n  Caption = 'Open'\n  Hint = 'x'\rend\r"},
      {"no final line break, untranslated", "object Form1: TForm1\n  Caption = 'Open'\nend", "",
       "object Form1: TForm1\n  Caption = 'Open'\nend"},
      {"a translated line keeps its own line break", "object Form1: TForm1\r\n  Caption = 'Open'\n  Hint = 'x'\rend\r",
       "Zavrit", "object Form1: TForm1\r\n  Caption = 'Zavrit'\n  Hint = 'x'\rend\r"},
      {"a text continued over lines ends as its last line", "object Form1: TForm1\r\n  Caption = 'Op' +\r\n    'en'\rend\r\n",
       Long, "object Form1: TForm1\r\n  Caption = \r    '" + X(80, 'y') + "' +\r    'y' \rend\r\n"},
      {"a wrapped text on a last line without a line break", "object Form1: TForm1\n  Caption = 'Open'", Long,
       "object Form1: TForm1\n  Caption = \n    '" + X(80, 'y') + "' +\n    'y' "},
      {"an empty text", "", "", ""},
  };
  for (const TTextCase& C : TextCases) {
    SCOPED_TRACE(C.Name);
    TTreeNodes Tree;
    TListRows Rows;
    ProcessDFM("Form1", &Tree, SplitTextLines(C.Source), nullptr);
    Rows.Rows = RowsOfTree(Tree);
    for (TRow& R : Rows.Rows)
      if (R.Property == "Caption") R.Translated = C.Caption;
    int Mismatches = 0;
    EXPECT_EQ(LocalizedFormText("Form1", &Tree, C.Source, {&Rows, {}, &Mismatches, {}}), C.Written);
    EXPECT_EQ(Mismatches, 0);
  }
}

TEST(ProcessDFM, RowsAreTakenOnlyWhereTheLoaderMadeThem) {
  // Properties outside the first top-level object have no rows: a row given
  // all the same is taken by no text, and named as left over.
  const QStringList Source = {"Caption = 'stray'", "object Form1: TForm1", "  Caption = 'a'", "end",
                              "object Form2: TForm2", "  Caption = 'b'", "end"};
  TTreeNodes Tree;
  ProcessDFM("F", &Tree, Source, nullptr);
  const auto Loaded = RowsOfTree(Tree);
  EXPECT_TRUE(Loaded.empty());  // the first top-level node is the stray property
  TListRows Rows;
  Rows.Rows = {{"Form1", "Caption", "a", "A"}};
  int Mismatches = 0, LeftOver = 0;
  QStringList Out, Log;
  TDFMContext Context{&Rows, [&](const String& S) { Log << S; }, &Mismatches, {}};
  Context.LeftOverNum = &LeftOver;
  ProcessDFM("F", &Tree, Source, &Out, Context);
  EXPECT_EQ(Out, Source);
  EXPECT_EQ(Mismatches, 0);
  EXPECT_EQ(Log, QStringList{"F - Translation left over: Form1.Caption = 'a' -> 'A'"});
  EXPECT_EQ(LeftOver, 1);
}

TEST(ProcessDFM, BadFilesRaiseNamingFileAndLineAndWriteNothing) {
  struct TBad {
    QStringList Source;
    QString Message;
  };
  const std::vector<TBad> Bad = {
      {{"object Form1: TForm1", "  Items.Strings = (", "    'a'", "    'b'"}, "Unit1.dfm, line 2:"},
      {{"object Form1: TForm1", "  Caption = 'a' +"}, "Unit1.dfm, line 2:"},
      {{"object Form1: TForm1", "  Caption = ", "    'a' +", "    'b' +"}, "Unit1.dfm, line 2:"},
      {{"object Form1: TForm1", "  Caption = "}, "Unit1.dfm, line 2:"},
      {{"object Form1: TForm1", "  Left = 1", "  Caption = 'a'#99999999999"}, "Unit1.dfm, line 3:"},
      {{"object Form1: TForm1", "  L.Strings = (", "    'a' +", "    #2147483648)"}, "Unit1.dfm, line 4:"},
      // A code is one UTF-16 code unit: a larger one is not read modulo 65536.
      {{"object Form1: TForm1", "  Caption = #200130#65"}, "Unit1.dfm, line 2: character code #200130 too large"},
      {{"object Form1: TForm1", "  Caption = 'a' +", "    #65536"}, "Unit1.dfm, line 3:"},
  };
  for (const TBad& B : Bad) {
    SCOPED_TRACE(B.Source.join(" | ").toStdString());
    QStringList Out{"kept"};
    TTreeNodes Tree;
    try {
      ProcessDFM("Form1", &Tree, B.Source, &Out, {nullptr, {}, nullptr, "Unit1.dfm"});
      ADD_FAILURE() << "no error";
    } catch (const EDFMError& E) {
      EXPECT_TRUE(E.Message().startsWith(B.Message)) << E.Message().toStdString();
    }
    EXPECT_EQ(Out, QStringList{"kept"});
  }
}

TEST(ProcessDFM, StringHelpers) {
  EXPECT_EQ(SplitAt(" = ", "a = b = c", false), "a");
  EXPECT_EQ(SplitAt(" = ", "a = b = c", true), "b = c");
  EXPECT_EQ(SplitAt(" = ", "abc", false), "abc");
  EXPECT_EQ(SplitAt(" = ", "abc", true), "");

  struct TExpr {
    QString Source, Value, Rest;
  };
  for (const TExpr& E : std::vector<TExpr>{{"'abc' +", "abc", "+"},
                                           {"'a'#13#10'b')", "a\r\nb", ")"},
                                           {"#39'x'#39", "'x'", ""},
                                           {"'#13'", "#13", ""},
                                           {"'it''s'", "it's", ""},
                                           {"''''", "'", ""},
                                           {"#", "", ""}}) {
    QString Rest = "old", Value = "old";
    ParseStringExpr(E.Source, Rest, Value);
    EXPECT_EQ(Value, E.Value) << E.Source.toStdString();
    EXPECT_EQ(Rest, E.Rest) << E.Source.toStdString();
  }

  EXPECT_EQ(QuoteString(""), "''");
  EXPECT_EQ(QuoteString("Don't"), "'Don'#39't'");
  EXPECT_EQ(QuoteString("a\r\nb"), "'a'#13#10'b'");
  EXPECT_EQ(QuoteString("\u00e9"), "#233");
  EXPECT_EQ(QuoteString("~\x7f"), "'~\x7f'");

  // Kept bytes (U+10FF00 plus the byte) go into a file in a code page as their
  // bytes, ending their literal; the character after them is a #code. A file
  // without a code page has no byte for them.
  const QString A9 = QString::fromUtf8("\U0010FFA9"), B0 = QString::fromUtf8("\U0010FFB0");
  struct TQuote {
    QString Text;
    TLiteralForm Form;
    QString Literal;
  };
  for (const TQuote& Q : std::vector<TQuote>{
           {"Copyright " + A9 + " 1997", TLiteralForm::Codes, "'Copyright ? 1997'"},
           {"Copyright " + A9 + " 1997", TLiteralForm::CodesKeepingBytes, "'Copyright " + A9 + "'#32'1997'"},
           {A9 + B0 + "'" + A9, TLiteralForm::CodesKeepingBytes, "'" + A9 + B0 + "'#39'" + A9 + "'"},
           {"\u00e9" + A9 + "\u00e9", TLiteralForm::CodesKeepingBytes, "#233'" + A9 + "'#233"},
           {"\u4e2d" + A9 + "\u4e2d\u6587", TLiteralForm::Raw, "'\u4e2d" + A9 + "'#20013'\u6587'"},
           {"\u4e2d\u6587", TLiteralForm::Raw, "'\u4e2d\u6587'"},
       }) {
    EXPECT_EQ(QuoteString(Q.Text, Q.Form), Q.Literal) << Q.Literal.toStdString();
    // The literal reads back as the text, but for the byte without a code page.
    QString Rest, Value;
    ParseStringExpr(Q.Literal, Rest, Value);
    EXPECT_EQ(Value, Q.Form == TLiteralForm::Codes ? QString(Q.Text).replace(A9, "?") : Q.Text);
  }
}

}  // namespace

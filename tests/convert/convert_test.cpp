/*
 * Tests the converter that turns binary form streams into text forms. TFormEncoder builds the
 * streams value by value, FormBinaryToText writes them as CR LF lines, and ProcessDFM parses that
 * text so the tests check both the lines and the parsed tree. Damaged input must raise
 * EBinaryFormError, with a message ending in the byte offset. The command layer (RunConvert,
 * ConvertFormFile, the dfmconvert program and RunFormConverter) is checked for in-place
 * conversion, exit codes, files left untouched on failure, resource headers and code pages. Tests
 * that choose a code page set the legacy page back to windows-1252 at their end.
 */
#include "ConvertCmd.h"
#include "formenc.h"
#include "u_procdfm.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QDir>
#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <gtest/gtest.h>
#include "../PrintQString.h"
#include "../FileBytes.h"

namespace {

// Splitting on CR LF leaves an empty element after the final line ending, which is checked and
// then dropped: "a\r\nb\r\n" splits into "a", "b", "" and returns "a", "b".
QStringList Lines(const QByteArray& Text) {
  QStringList L = QString::fromUtf8(Text).split(QStringLiteral("\r\n"));
  EXPECT_EQ(L.last(), "");  // every line ends in CR LF
  L.removeLast();
  return L;
}

// Texts of the tree the localizer's parser makes of the converter's output.
QStringList ParsedTree(const QByteArray& Text) {
  // Nodes are visited in GetNext order. Each becomes one dot per level, then its text, then "
  // <list>" when its data carries DFMListLineMark, so nesting and list origin can be compared as
  // plain strings.
  TTreeNodes Tree;
  ProcessDFM("F", &Tree, Lines(Text), nullptr);
  QStringList R;
  for (TTreeNode* N = Tree.GetFirstNode(); N; N = N->GetNext())
    R << QString(N->Level(), u'.') + N->Text() + (N->Data() == DFMListLineMark ? " <list>" : "");
  return R;
}

// Builds one value of every kind. Each object takes one End after its properties and one after its
// children. Each collection item takes an End after its properties, and the collection one more.
TEST(FormBinaryToText, EveryValueKind) {
  TFormEncoder E;
  E.Obj("TForm1", "Form1");
  E.Prop("I8").Int8(-5).Prop("I16").Int16(1000).Prop("I32").Int32(-100000).Prop("I64").Int64(5000000000LL);
  E.Prop("Ext").Extended(1.5L).Prop("ExtBig").Extended(1e20L).Prop("ExtTiny").Extended(-1e-25L);
  E.Prop("Dbl").Double(1.0 / 3).Prop("Dbl2").Double(718.1107).Prop("Sgl").Single(-2.5f);
  E.Prop("Cur").Currency(125000).Prop("Dat").Date(45000.5);
  E.Prop("S").Str("Don't caf\xE9").Prop("LS").LStr("abc").Prop("Empty").Str("");
  E.Prop("WS").WStr(QString::fromUtf16(u"\u041f\u0440\u0438!")).Prop("U8").UTF8(QString::fromUtf16(u"Stra\u00dfe\t"));
  E.Prop("Id").Ident("alClient").Prop("F").Byte(vaFalse).Prop("T").Byte(vaTrue);
  E.Prop("N").Byte(vaNil).Prop("Nul").Byte(vaNull);
  E.Prop("Set").Set({"akLeft", "akTop"}).Prop("EmptySet").Set({});
  E.Prop("Bin").Binary(QByteArray("\x00\x01\xFF", 3)).Prop("NoBin").Binary({});
  // A list is written as "(" with each value indented on its own line, and the closing ")" follows
  // the last value.
  E.Prop("Lst").List().Int8(1).UTF8("two").End();
  E.Prop("Coll").Collection();
  E.Item().Prop("Caption").Str("a").End();
  // The Int8 written before Item becomes the item's index, shown as "item [3]". The first item has
  // no index and prints as a bare "item".
  E.Int8(3).Item().Prop("Width").Int8(5).End();
  E.End();
  E.Prop("NoItems").Collection().End();
  E.End();                               // properties
  E.Obj("TButton", "Child").End().End();  // a child without properties or children
  E.End();                               // children

  // The lines below fix the formats. Extended values and doubles get 18 decimals, and very large
  // or small ones use exponent form (1E20, -1E-25). Single, currency and date values take the
  // suffixes s, c and d. An apostrophe becomes #39 and a non-ASCII character becomes #code. An
  // empty binary still opens "{" and closes "}" on its own line.
  const QStringList Expected = {
      "object Form1: TForm1",
      "  I8 = -5",
      "  I16 = 1000",
      "  I32 = -100000",
      "  I64 = 5000000000",
      "  Ext = 1.500000000000000000",
      "  ExtBig = 1E20",
      "  ExtTiny = -1E-25",
      "  Dbl = 0.333333333333333300",
      "  Dbl2 = 718.110700000000000000",
      "  Sgl = -2.5s",
      "  Cur = 125000c",
      "  Dat = 45000.5d",
      "  S = 'Don'#39't caf'#233",
      "  LS = 'abc'",
      "  Empty = ''",
      "  WS = #1055#1088#1080'!'",
      "  U8 = 'Stra'#223'e'#9",
      "  Id = alClient",
      "  F = False",
      "  T = True",
      "  N = nil",
      "  Nul = Null",
      "  Set = [akLeft, akTop]",
      "  EmptySet = []",
      "  Bin = {",
      "    0001FF}",
      "  NoBin = {",
      "    }",
      "  Lst = (",
      "    1",
      "    'two')",
      "  Coll = <",
      "    item",
      "      Caption = 'a'",
      "    end",
      "    item [3]",
      "      Width = 5",
      "    end>",
      "  NoItems = <>",
      "  object Child: TButton",
      "  end",
      "end",
  };
  const QByteArray Text = FormBinaryToText(E.B);
  EXPECT_EQ(Lines(Text), Expected);
  // The parsed tree keeps only objects, collection items and string values, so numbers,
  // identifiers, sets and binaries are absent. Items read as "item (Column) : ".
  EXPECT_EQ(ParsedTree(Text), (QStringList{"Form1 : TForm1", ".S = Don't caf\u00e9", ".LS = abc",
                                           ".WS = \u041f\u0440\u0438!", ".U8 = Stra\u00dfe\t",
                                           ".item (Column) : ", "..Caption = a", ".item (Column) : ",
                                           ".Child : TButton"}));
}

// Long is 70 x, é, 70 y and an apostrophe, 142 characters. A long value starts on the line after
// "Caption =" and is split into literals of 64 characters joined by "+". The first literal is 64
// x. The second is 6 x, #233 and 57 y, again 64 characters, which shows that an escaped character
// counts as one.
TEST(FormBinaryToText, HeadersLongStringsAndListsReadBackByTheParser) {
  const QString Long = QString(70, u'x') + QChar(0xE9) + QString(70, u'y') + u'\'';
  TFormEncoder E;
  E.Obj("TForm2", "Form2", ffInherited);
  E.Prop("Caption").WStr(Long);
  E.Prop("Lines.Strings").List().UTF8("short").UTF8(Long).UTF8("").End();
  E.End();
  // Frame1 holds Panel1, which holds the label with no name. The flags give "inline" and
  // "inherited", and ffChildPos adds the position as " [2]". A nameless object is written as
  // "object TLabel".
  E.Obj("TFrame1", "Frame1", ffInline).End();
  E.Obj("TPanel", "Panel1", ffInherited | ffChildPos, 2).End();
  E.Obj("TLabel", "", 0).End().End();
  E.End().End();
  E.Obj("TEdit", "Edit1", ffChildPos, 0).End().End();
  E.End();

  const QByteArray Text = FormBinaryToText(E.B);
  const QStringList L = Lines(Text);
  EXPECT_EQ(L[0], "inherited Form2: TForm2");
  EXPECT_EQ(L[1], "  Caption = ");  // a long text starts on the next line
  EXPECT_EQ(L[2], "    '" + QString(64, u'x') + "' +");
  EXPECT_EQ(L[3], "    '" + QString(6, u'x') + "'#233'" + QString(57, u'y') + "' +");
  EXPECT_TRUE(L.contains("  inline Frame1: TFrame1"));
  EXPECT_TRUE(L.contains("    inherited Panel1: TPanel [2]"));
  EXPECT_TRUE(L.contains("      object TLabel"));
  EXPECT_TRUE(L.contains("  object Edit1: TEdit [0]"));
  // The parser joins the split literals back into the full string, numbers list lines as
  // Lines.Strings[i] (keeping the empty one), and shows the flags as {inherited} and {inline}.
  EXPECT_EQ(ParsedTree(Text),
            (QStringList{"Form2 : TForm2 {inherited}", ".Caption = " + Long, ".Lines.Strings[0] = short <list>",
                         ".Lines.Strings[1] = " + Long + " <list>", ".Lines.Strings[2] =  <list>",
                         ".Frame1 : TFrame1 {inline}", "..Panel1 : TPanel [2] {inherited}", "...TLabel : ",
                         ".Edit1 : TEdit [0]"}));
}

// The binary form of tests/fixtures/dfm/Customers.dfm, the localizer's realistic form.
QByteArray CustomersBinary() {
  // Must stay in step with the Customers.dfm fixture, because the realistic-form test compares the
  // whole text output with that file line by line. The resource header tests reuse this stream as
  // well.
  auto U = [](const char16_t* S) { return QString::fromUtf16(S); };
  TFormEncoder E;
  E.Obj("TCustomersForm", "CustomersForm", ffInherited);
  E.Prop("Left").Int16(192).Prop("Top").Int8(114).Prop("Caption").Str("Customers");
  E.Prop("ClientHeight").Int16(453).Prop("ClientWidth").Int16(688);
  E.Prop("Font.Charset").Ident("DEFAULT_CHARSET").Prop("Font.Name").Str("Tahoma").Prop("Font.Style").Set({});
  E.Prop("OldCreateOrder").Byte(vaFalse).Prop("OnCreate").Ident("FormCreate");
  E.Prop("PixelsPerInch").Int8(96).Prop("TextHeight").Int8(13).End();
  {
    E.Obj("TPanel", "pnTop").Prop("Left").Int8(0).Prop("Top").Int8(0).Prop("Width").Int16(688);
    E.Prop("Height").Int8(41).Prop("Align").Ident("alTop").Prop("Caption").Str("").Prop("TabOrder").Int8(0).End();
    E.Obj("TLabel", "lblTitle").Prop("Left").Int8(8).Prop("Top").Int8(12);
    E.Prop("Caption").WStr(U(u"\u0421\u043f\u0438\u0441\u043e\u043a \u043a\u043b\u0438\u0435\u043d\u0442\u043e\u0432"));
    E.Prop("Font.Style").Set({"fsBold"}).End().End();
    E.Obj("TButton", "btSave").Prop("Left").Int16(600).Prop("Top").Int8(8);
    E.Prop("Hint").Str("Save the changes\r\n(Ctrl+S)").Prop("Caption").Str("&Save");
    E.Prop("ParentShowHint").Byte(vaFalse).Prop("ShowHint").Byte(vaTrue).Prop("OnClick").Ident("btSaveClick");
    E.End().End();
    E.End();
  }
  {
    E.Obj("TFilterFrame", "frFilter", ffInline).Prop("Left").Int8(0).Prop("Top").Int8(41);
    E.Prop("TabOrder").Int8(1).End();
    E.Obj("TLabel", "lblFilter", ffInherited).Prop("Caption").Str("Filter:").End().End();
    E.Obj("TComboBox", "cbField", ffInherited).Prop("Items.Strings").List();
    E.Str("Name").Str("City").Str("Customer's number").End().End().End();
    E.End();
  }
  {
    E.Obj("TDBGrid", "grCustomers").Prop("Left").Int8(0).Prop("Top").Int8(82).Prop("Width").Int16(688);
    E.Prop("Height").Int16(330).Prop("Align").Ident("alClient");
    E.Prop("Options").Set({"dgTitles", "dgIndicator", "dgColumnResize", "dgColLines", "dgRowLines", "dgTabs"});
    E.Prop("Columns").Collection();
    E.Item().Prop("Expanded").Byte(vaFalse).Prop("FieldName").Str("NAME").Prop("Title.Caption").Str("Name");
    E.Prop("Width").Int16(200).Prop("Visible").Byte(vaTrue).End();
    E.Item().Prop("Expanded").Byte(vaFalse).Prop("FieldName").Str("CITY");
    E.Prop("Title.Caption").UTF8(U(u"Stra\u00dfe / Ort")).Prop("Visible").Byte(vaTrue).End();
    E.End().End().End();
  }
  {
    E.Obj("TMemo", "mNotes").Prop("Left").Int8(0).Prop("Top").Int16(412).Prop("Width").Int16(688);
    E.Prop("Height").Int8(41).Prop("Lines.Strings").List();
    E.Str("Notes about the customer go here; they are kept with the record and printed on the invoice.");
    E.Str("").Str("Second paragraph.").End();
    E.Prop("ScrollBars").Ident("ssVertical").Prop("TabOrder").Int8(3).End().End();
  }
  {
    E.Obj("TImage", "imLogo").Prop("Left").Int16(640).Prop("Top").Int8(2).Prop("Width").Int8(16);
    E.Prop("Height").Int8(16).Prop("Picture.Data").Binary(QByteArray::fromHex(
        "07544269746D6170F6000000424DF60000000000000076000000280000001000"
        "0000100000000100040000000000800000000000000000000000000000000000"
        "00000000"));
    E.End().End();
  }
  {
    E.Obj("TLabel", "lblLong").Prop("Left").Int8(8).Prop("Top").Int8(60).Prop("Caption");
    E.LStr("This text is long enough that the converter split it into several literals, and the writer wraps it "
           "again at eighty characters each.");
    E.Prop("WordWrap").Byte(vaTrue).End().End();
  }
  {
    E.Obj("TPopupMenu", "pmGrid").Prop("Left").Int16(320).Prop("Top").Int16(200).End();
    E.Obj("TMenuItem", "miCopy").Prop("Caption");
    E.WStr(U(u"\u041a\u043e\u043f\u0438\u0440\u043e\u0432\u0430\u0442\u044c")).Prop("ShortCut").Int16(16451);
    E.End().End();
    E.Obj("TMenuItem", "miSep").Prop("Caption").Str("-").End().End();
    E.End();
  }
  {
    E.Obj("TADOQuery", "qCustomers").Prop("SQL.Strings").List();
    E.Str("SELECT * FROM Customers").Str("WHERE 1=1").Str("ORDER BY Name").End();
    E.Prop("Parameters").Collection().End().Prop("Left").Int16(400).Prop("Top").Int16(200).End().End();
  }
  E.End();
  return E.B;
}

// The fixture's folder comes from the POLY_FIXTURES environment variable. The fixture is split on
// LF and its empty last element dropped, while the converter's CR LF output goes through Lines, so
// only the line contents are compared.
TEST(FormBinaryToText, RealisticFormGivesTheLocalizersTextForm) {
  QFile Fixture(qEnvironmentVariable("POLY_FIXTURES") + "/dfm/Customers.dfm");
  ASSERT_TRUE(Fixture.open(QIODevice::ReadOnly));
  QStringList Expected = QString::fromUtf8(Fixture.readAll()).split(u'\n');
  Expected.removeLast();
  EXPECT_EQ(Lines(FormBinaryToText(CustomersBinary())), Expected);
}

// A form with a little of everything, for the damage and file tests.
QByteArray SampleForm() {
  TFormEncoder E;
  E.Obj("TForm1", "Form1").Prop("Caption").Str("Main").Prop("Left").Int16(300);
  E.Prop("Items.Strings").List().Str("a").Str("b").End();
  E.Prop("Columns").Collection().Item().Prop("Title.Caption").UTF8("T").End().End();
  E.Prop("Glyph.Data").Binary(QByteArray(40, '\x7f'));
  E.End().Obj("TButton", "Button1").Prop("Caption").Str("Go").End().End().End();
  return E.B;
}

// FormBinaryToText refuses Data with an error at Offset (-1: anywhere) whose
// message holds Message and names the offset.
void ExpectRefused(const QByteArray& Data, qint64 Offset, const QString& Message = QString()) {
  try {
    FormBinaryToText(Data);
    ADD_FAILURE() << "no error";
  } catch (const EBinaryFormError& E) {
    if (Offset >= 0) { EXPECT_EQ(E.Offset(), Offset) << E.Message().toStdString(); }
    EXPECT_TRUE(E.Message().contains(Message)) << E.Message().toStdString();
    EXPECT_TRUE(E.Message().endsWith(QStringLiteral("at byte offset %1").arg(E.Offset()))) << E.Message().toStdString();
  }
}

// Cuts start at 4, past the four-byte signature, and every shorter prefix must throw. The reported
// offset may not lie beyond the bytes actually given.
TEST(FormBinaryToText, DamagedDataNamesTheByteOffset) {
  const QByteArray Good = SampleForm();
  ASSERT_NO_THROW(FormBinaryToText(Good));
  // Every cut of the data is reported at the end of what is there.
  for (int Cut = 4; Cut < Good.size(); ++Cut) {
    try {
      FormBinaryToText(Good.left(Cut));
      ADD_FAILURE() << "cut at " << Cut;
    } catch (const EBinaryFormError& E) {
      EXPECT_LE(E.Offset(), Cut);
      EXPECT_TRUE(E.Message().contains(QStringLiteral("byte offset %1").arg(E.Offset())));
    }
  }
  struct TBad {
    const char* Name;
    QByteArray Data;
    qint64 Offset;
  };
  QByteArray UnknownType = Good;
  // The byte after the seven letters of "Caption" is that property's value type. Overwriting it
  // with 42 gives a type the converter does not know, reported at that byte.
  UnknownType[int(Good.indexOf("Caption") + 7)] = char(42);
  // Offset 10 is the value type byte: four signature bytes, then two each for the short strings T,
  // N and P. The lengths that follow are far larger than the data, so the converter must refuse
  // rather than read or allocate that much.
  QByteArray HugeString = TFormEncoder().Obj("T", "N").Prop("P").Byte(vaLString).LE(quint32(0xFFFFFFF0)).B;
  QByteArray HugeBinary = TFormEncoder().Obj("T", "N").Prop("P").Byte(vaBinary).LE(quint32(0x7FFFFFF0)).B;
  // Five thousand lists opened with no End. The converter must end with an error instead of
  // nesting without bound, and the offset is not fixed (-1).
  TFormEncoder Deep;
  Deep.Obj("T", "N").Prop("P");
  for (int I = 0; I < 5000; ++I) Deep.List();
  const std::vector<TBad> Bad = {
      {"unknown value type", UnknownType, Good.indexOf("Caption") + 7},
      {"string longer than the data", HugeString, 10},
      {"binary longer than the data", HugeBinary, 10},
      {"nesting without end", Deep.B, -1},
      {"no class name", TFormEncoder().Short("").Short("X").B, 4},
  };
  for (const TBad& B : Bad) {
    SCOPED_TRACE(B.Name);
    ExpectRefused(B.Data, B.Offset);
  }
}

// With -i and -t a binary file is rewritten as exactly the text FormBinaryToText gives, and a file
// already in text is left byte for byte. The second run on the converted file must still return
// ceOk. "-it" is accepted as the two options together.
TEST(ConvertCommand, ConvertsInPlaceLeavesTextAndDamagedFilesAlone) {
  QTemporaryDir Dir;
  const QString Binary = Dir.filePath("Unit1.dfm"), Text = Dir.filePath("Unit2.dfm"),
                Damaged = Dir.filePath("Unit3.dfm");
  const QByteArray Form = SampleForm();
  const QByteArray TextForm = "object Form2: TForm2\r\nend\r\n";
  WriteAll(Binary, Form);
  WriteAll(Text, TextForm);
  WriteAll(Damaged, Form.left(30));

  String Out, Err;
  EXPECT_EQ(RunConvert({"-i", "-t", Binary, Text}, Out, Err), ceOk);
  EXPECT_EQ(ReadAll(Binary), FormBinaryToText(Form));
  EXPECT_EQ(ReadAll(Text), TextForm);
  EXPECT_TRUE(Err.isEmpty()) << Err.toStdString();
  EXPECT_TRUE(Out.contains(Binary + ": converted to text"));
  // A second run finds text only.
  EXPECT_EQ(RunConvert({"-i", "-t", Binary}, Out, Err), ceOk);

  Out.clear();
  // A 30-byte cut fails the whole run with ceFailed. The damaged file keeps its bytes, and exactly
  // 3 files remain in the folder, so no temporary file is left beside it.
  EXPECT_EQ(RunConvert({"-it", Damaged, Text}, Out, Err), ceFailed);
  EXPECT_EQ(ReadAll(Damaged), Form.left(30));
  EXPECT_TRUE(Err.contains(Damaged)) << Err.toStdString();
  EXPECT_TRUE(Err.contains("damaged binary form file: value runs past the end of the data at byte offset 25")) << Err.toStdString();
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 3);  // no temporary file left

  String Missing;
  EXPECT_EQ(ConvertFormFile(Dir.filePath("none.dfm"), Missing), coFailed);
  EXPECT_TRUE(Missing.contains("none.dfm"));

  // Each of these is a usage error: no arguments, only -i, only -t, no file after -i -t, and -b
  // added to -i -t.
  for (const QStringList& Args : {QStringList{}, QStringList{"-i", Binary}, QStringList{"-t", Binary},
                                  QStringList{"-i", "-t"}, QStringList{"-i", "-t", "-b", Binary}}) {
    Err.clear();
    EXPECT_EQ(RunConvert(Args, Out, Err), ceUsage) << Args.join(' ').toStdString();
    EXPECT_TRUE(Err.contains("usage: dfmconvert [--codepage=NAME] -i -t FILE"));
  }
}

// The program itself, as the application starts it: beside the application, with
// an argument list, waited for.
TEST(ConvertCommand, ProgramExitCodes) {
  // The converter is looked for at ../bin relative to the test program's directory.
  const QString Program = QCoreApplication::applicationDirPath() + "/../bin/dfmconvert";
  ASSERT_TRUE(QFile::exists(Program)) << "no converter program at " << Program.toStdString();
  QTemporaryDir Dir;
  // A name with a blank and apostrophes checks that arguments reach the program intact. QProcess
  // passes the list directly, without a shell.
  const QString File = Dir.filePath("with blank 'quote'.dfm");
  WriteAll(File, SampleForm());
  auto Run = [&](const QStringList& Args) {
    QProcess P;
    P.start(Program, Args);
    EXPECT_TRUE(P.waitForFinished(30000));
    return P.exitCode();
  };
  EXPECT_EQ(Run({"-i", "-t", File}), ceOk);
  EXPECT_TRUE(ReadAll(File).startsWith("object Form1: TForm1\r\n"));
  WriteAll(File, SampleForm().left(20));
  EXPECT_EQ(Run({"-i", "-t", File}), ceFailed);
  EXPECT_EQ(Run({"-x"}), ceUsage);
  QProcess Help;
  Help.start(Program, {"--help"});
  ASSERT_TRUE(Help.waitForFinished(30000));
  EXPECT_EQ(Help.exitCode(), ceOk);
  EXPECT_TRUE(Help.readAllStandardOutput().startsWith("usage: dfmconvert"));

  // The application's way of running it.
  String Error;
  WriteAll(File, SampleForm());
  // RunFormConverter reports through its bool and the Error text. A damaged file gives a message
  // naming the file and the byte offset, and an unknown program gives "Cannot run the form
  // converter".
  EXPECT_TRUE(RunFormConverter(File, Error, 30000, Program)) << Error.toStdString();
  EXPECT_TRUE(ReadAll(File).startsWith("object Form1: TForm1\r\n"));
  WriteAll(File, SampleForm().left(20));
  EXPECT_FALSE(RunFormConverter(File, Error, 30000, Program));
  EXPECT_TRUE(Error.contains(File) && Error.contains("byte offset")) << Error.toStdString();
  EXPECT_FALSE(RunFormConverter(File, Error, 30000, Dir.filePath("no-such-converter")));
  EXPECT_TRUE(Error.startsWith("Cannot run the form converter")) << Error.toStdString();
}

// The program started under a limit of the file size (ulimit -f, from a shell
// that leaves the signal of a write beyond it at its default): it says which
// file it could not write and why, leaves the file as it was and no temporary
// file beside it, instead of ending on the signal.
TEST(ConvertCommand, ProgramUnderAFileSizeLimit) {
  const QString Program = QCoreApplication::applicationDirPath() + "/../bin/dfmconvert";
  QTemporaryDir Dir;
  const QString File = Dir.filePath("form.dfm");
  WriteAll(File, SampleForm());
  QProcess P;
  // Runs in the child before the program starts. SIGXFSZ is set back to its default, which would
  // end the process on an oversized write, and the soft file size limit drops to 10 bytes with the
  // hard limit unchanged. The test then requires a normal exit with ceFailed.
  P.setChildProcessModifier([] {
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit L;
    ::getrlimit(RLIMIT_FSIZE, &L);
    L.rlim_cur = 10;
    ::setrlimit(RLIMIT_FSIZE, &L);
  });
  P.start(Program, {"-i", "-t", File});
  ASSERT_TRUE(P.waitForFinished(30000));
  EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(P.exitCode(), ceFailed);
  const QString Err = QString::fromLocal8Bit(P.readAllStandardError());
  // "File too large" is the C library's text for a write past the file size limit in the C locale
  // the program runs in.
  EXPECT_TRUE(Err.contains(File) && Err.contains("File too large")) << Err.toStdString();  // the program's C locale
  EXPECT_EQ(ReadAll(File), SampleForm());
  // QDir::Hidden is included so that a dot-named temporary file would also be caught.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"form.dfm"});
}

// ---- forms as the IDE saves them -----------------------------------------------

TEST(FormBinaryToText, FormsInAResourceHeaderReadAsTheBareForm) {
  // The bare form is wrapped in two resource headers, one built with a name and one with an empty
  // name and 1. FormStreamOffset must equal the header length, and the text must match the bare
  // form's. Only the cuts that HasResourceHeader still accepts are tried, because the size in the
  // header no longer matches them.
  const QByteArray Bare = CustomersBinary();
  const QByteArray Text = FormBinaryToText(Bare);
  for (const QByteArray& Saved : {InResource(Bare, "TCUSTOMERSFORM"), InResource(Bare, "", 1)}) {
    EXPECT_TRUE(IsBinaryForm(Saved));
    EXPECT_EQ(FormStreamOffset(Saved), Saved.size() - Bare.size());
    EXPECT_EQ(FormBinaryToText(Saved), Text);
    // Cut anywhere, it is refused (the size no longer matches).
    for (int Cut = 0; Cut < Saved.size(); Cut += 7)
      if (HasResourceHeader(Saved.left(Cut))) ExpectRefused(Saved.left(Cut), -1);
  }
  // A fault in the form data names its offset in the file.
  QByteArray Damaged = SampleForm();
  // The expected offset in the wrapped file is the header length plus the type byte's offset in
  // the bare form.
  const int At = int(Damaged.indexOf("Caption") + 7);
  Damaged[At] = char(42);
  const QByteArray Saved = InResource(Damaged, "TFORM1");
  ExpectRefused(Saved, Saved.size() - Damaged.size() + At, "unknown value type");
}

TEST(FormBinaryToText, DamagedResourceHeadersAreNamed) {
  const QByteArray Form = SampleForm();
  // The header takes 16 bytes: 3 marker bytes, the name TFORM1 with its NUL from offset 3, flags
  // at 10 and 11, the size at 12 to 15, and the form data from 16.
  const QByteArray Good = InResource(Form, "TFORM1");  // FF 0A 00, 7 bytes of name, 2 of flags, 4 of size
  QByteArray NoEnd = Good.left(3) + QByteArray(300, 'A');
  QByteArray Larger = Good, NotAForm = InResource(QByteArray("XPF0") + Form.mid(4), "TFORM1");
  // Adding 1 to the first byte of the size field makes the size one larger than the form, as the
  // expected message shows.
  Larger[12] = char(Larger[12] + 1);
  struct TBad {
    const char* Name;
    QByteArray Data;
    QString Message;
    qint64 Offset;
  };
  // Every size mismatch, larger or smaller, is reported at offset 12 where the size field starts.
  // A missing TPF0 signature after the header is reported at 16, where the form data should begin.
  const std::vector<TBad> Bad = {
      {"name without its end", NoEnd, "resource name without an end at byte offset 3", 3},
      {"cut in the flags", Good.left(11), "resource header cut short at byte offset 11", 11},
      {"cut in the size", Good.left(14), "resource header cut short at byte offset 14", 14},
      {"size larger than the data", Larger,
       QStringLiteral("the resource header gives %1 bytes of form data, the file holds %2 at byte offset 12")
           .arg(Form.size() + 1)
           .arg(Form.size()),
       12},
      {"data cut short", Good.left(Good.size() - 1), "the file holds", 12},
      {"data longer than the size", Good + '\0', "the file holds", 12},
      {"no form data", NotAForm, "no form data (TPF0) after the resource header at byte offset 16", 16},
  };
  QTemporaryDir Dir;
  const QString File = Dir.filePath("Unit1.dfm");
  for (const TBad& B : Bad) {
    SCOPED_TRACE(B.Name);
    ExpectRefused(B.Data, B.Offset, B.Message);
    // The command names the file and leaves it as it was.
    WriteAll(File, B.Data);
    String Message;
    EXPECT_EQ(ConvertFormFile(File, Message), coFailed);
    EXPECT_TRUE(Message.startsWith(File + ": damaged binary form file: ")) << Message.toStdString();
    EXPECT_EQ(ReadAll(File), B.Data);
  }
}

TEST(ConvertCommand, ConvertsTheSampleProjectsFormSavedByTheIDE) {
  // The sample form comes from the source tree found through POLY_SOURCE_DIR. Its header name sits
  // right after the three marker bytes, NUL included.
  const QByteArray Saved = ReadAll(qEnvironmentVariable("POLY_SOURCE_DIR") + "/resources/samples/Sample/forms/Unit3.dfm");
  ASSERT_TRUE(HasResourceHeader(Saved));
  EXPECT_TRUE(Saved.mid(3).startsWith(QByteArray("TFORM3\0", 7)));
  QTemporaryDir Dir;
  const QString File = Dir.filePath("Unit3.dfm");
  WriteAll(File, Saved);
  String Out, Err;
  EXPECT_EQ(RunConvert({"-i", "-t", File}, Out, Err), ceOk) << Err.toStdString();
  EXPECT_EQ(ParsedTree(ReadAll(File)), (QStringList{"Form3 : TForm3", ".Caption = About", ".lblVersion : TLabel",
                                                    "..Caption = Version 1.0", ".btOK : TButton", "..Caption = OK",
                                                    "..Hint = Close the window"}));
}

// Forms of a Japanese or Western project converted with the Korean code page:
// the bytes that page reads as no character go into the text form as those
// bytes (the text is then in that code page), so the text form holds every byte
// of each string, and what the localizer reads from it writes back as them.
TEST(ConvertCommand, AWrongDoubleBytePageKeepsEveryByteOfTheStrings) {
  // The comments give what each string tests under the CP949 code page. The last string repeats
  // the first case 40 times, so it is long enough that the output splits it into several literals.
  const std::vector<QByteArray> Strings = {
      "A\x91}B",                 // a lead byte before a character that is no second byte
      "x\xA2\xE8",               // a pair the page consumes without a character, at the end
      "\xC7\xD1\xA2\xE8'\xA2",  // a character of the page, an apostrophe, a lead byte at the end
      QByteArray("\x91}").repeated(40),
  };
  TFormEncoder E;
  E.Obj("TForm1", "Form1").Prop("Caption").Str(Strings[0]).Prop("Hint").LStr(Strings[1]);
  E.Prop("Items.Strings").List().Str(Strings[2]).LStr(Strings[3]).End().End().End();
  QTemporaryDir Dir;
  const QString File = Dir.filePath("Unit1.dfm");
  WriteAll(File, InResource(E.B, "TFORM1"));
  String Out, Err;
  EXPECT_EQ(RunConvert({"--codepage=CP949", "-i", "-t", File}, Out, Err), ceOk) << Err.toStdString();
  const QByteArray Text = ReadAll(File);
  // The byte 0x91 stays raw inside the quotes, and the following "}" is escaped as #125 so it can
  // still be read back as a separate byte.
  EXPECT_TRUE(Text.contains("  Caption = 'A\x91'#125'B'\r\n")) << Text.constData();
  EXPECT_TRUE(Text.contains("  Hint = 'x\xA2\xE8'\r\n")) << Text.constData();
  EXPECT_FALSE(Text.contains("#56319"));

  // Reading the converted file back as a TStringList must give the ANSI encoding. The value of
  // each node below the form, taken with SplitAt on " = " and turned back into ANSI bytes, must
  // equal the original strings in order.
  TStringList Form;
  Form.LoadFromFile(File);
  EXPECT_EQ(Form.Encoding(), TEncoding::ANSI());
  TTreeNodes Tree;
  ProcessDFM("Form1", &Tree, &Form, nullptr);
  QList<QByteArray> Read;
  for (TTreeNode* N = Tree.GetFirstNode(); N; N = N->GetNext())
    if (N->Level() > 0) Read << TEncoding::ANSI()->GetBytes(SplitAt(" = ", N->Text(), true));
  EXPECT_EQ(Read, QList<QByteArray>(Strings.begin(), Strings.end()));
  // Sets the legacy code page back to windows-1252 for the tests that follow.
  SetLegacyCodePage("windows-1252");
}

TEST(ConvertCommand, StringsOfSingleBytesAreReadInTheChosenCodePage) {
  TFormEncoder E;
  E.Obj("TForm1", "Form1").Prop("Caption").Str("\xCF\xF0\xE8\xE2\xE5\xF2").End().End();  // "Привет" in Windows-1251
  QTemporaryDir Dir;
  const QString File = Dir.filePath("Unit1.dfm");
  struct TCase {
    QStringList Options;
    const char* Caption;
  };
  // Without --codepage the bytes come out as their own values, #207 to #242. With windows-1251
  // they become the Cyrillic code points #1055 to #1090.
  for (const TCase& C : {TCase{{}, "  Caption = #207#240#232#226#229#242"},
                         TCase{{"--codepage=windows-1251"}, "  Caption = #1055#1088#1080#1074#1077#1090"}}) {
    WriteAll(File, InResource(E.B, "TFORM1"));
    String Out, Err;
    EXPECT_EQ(RunConvert(C.Options + QStringList{"-i", "-t", File}, Out, Err), ceOk) << Err.toStdString();
    // value(1) gives the caption line, or an empty string if the output has fewer lines, so a
    // short file fails the comparison instead of going out of range.
    EXPECT_EQ(Lines(ReadAll(File)).value(1), C.Caption);
  }
  SetLegacyCodePage("windows-1252");
  String Out, Err;
  // An unknown code page is a usage error whose message names the page. --help succeeds, writes
  // the usage text to Out and leaves Err empty.
  EXPECT_EQ(RunConvert({"--codepage=no-such-page", "-i", "-t", File}, Out, Err), ceUsage);
  EXPECT_TRUE(Err.contains("no-such-page")) << Err.toStdString();
  Err.clear();
  EXPECT_EQ(RunConvert({"--help"}, Out, Err), ceOk);
  EXPECT_TRUE(Out.contains("usage: dfmconvert")) << Out.toStdString();
  EXPECT_TRUE(Err.isEmpty());
}

}  // namespace

// The form-file reader on damaged and extreme files: random damage to real
// forms, and nesting far deeper than any form has.
#include "../RandomInput.h"
#include "dfm_test_util.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace dfmtest;

// Runs both modes on Lines: either the file is read, or EDFMError names the
// file and leaves the output alone.
void ReadBothWays(const QStringList& Lines, const std::string& Trace) {
  for (bool Write : {false, true}) {
    TTreeNodes Tree;
    QStringList Out{"kept"};
    TListRows Rows;
    Rows.Rows = {{"Form1", "Caption", "a", "b"}, {"lbl", "Caption", "x", "y"}};
    try {
      ProcessDFM("Form1", &Tree, Lines, Write ? &Out : nullptr, {&Rows, {}, nullptr, "Unit1.dfm"});
    } catch (const EDFMError& E) {
      ASSERT_TRUE(E.Message().startsWith("Unit1.dfm, line ")) << E.Message().toStdString() << "\n" << Trace;
      ASSERT_EQ(Out, QStringList{"kept"}) << Trace;
    }
  }
}

TEST(ProcessDFMRandom, DamagedFormsAreReadOrRefusedWithTheLine) {
  QFile F(FixturePath("dfm", "Customers.dfm"));
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  const QByteArray Customers = F.readAll();
  const QByteArray Small =
      "object Form1: TForm1\n"
      "  Caption = 'Hello '#39'world'#39 +\n"
      "    ' and more'\n"
      "  Hint = \n"
      "    'long' +\n"
      "    'er'\n"
      "  Items.Strings = (\n"
      "    'one'\n"
      "    #1090#1074 +\n"
      "    'o')\n"
      "  Sizes = (\n"
      "    1\n"
      "    2)\n"
      "  Columns = <\n"
      "    item\n"
      "      Title.Caption = 'Col'\n"
      "    end\n"
      "    item [1]\n"
      "    end>\n"
      "  Glyph.Data = {\n"
      "    0A000000}\n"
      "  inline fr: TFrame1\n"
      "    object lbl: TLabel\n"
      "      Caption = ''\n"
      "    end\n"
      "  end\n"
      "end\n";
  const QByteArray Seeds[] = {Customers, Small};
  std::mt19937 Rng(randominput::Seed(1403));
  const int Runs = randominput::Iterations(1500);
  for (int Run = 0; Run < Runs; ++Run) {
    const QByteArray Input = randominput::Mutate(Rng, Seeds[randominput::Below(Rng, 2)]);
    randominput::Dump(Input);
    ReadBothWays(QString::fromUtf8(Input).split('\n'), Input.toStdString());
  }
}

TEST(ProcessDFMRandom, ExtremeShapesEndQuickly) {
  // Objects nested far deeper than a form can be, with and without their ends;
  // long string lists; a text continued over very many lines.
  const int N = 100000;
  QStringList Deep, Open, List, Continued;
  for (int I = 0; I < N; ++I) Deep << QString(I % 200, ' ') + "object o" + QString::number(I) + ": TPanel";
  Open = Deep;
  for (int I = 0; I < N; ++I) Deep << "end";
  List << "object Form1: TForm1" << "  Items.Strings = (";
  for (int I = 0; I < N; ++I) List << "    'item'";
  List << "    'last')" << "end";
  Continued << "object Form1: TForm1" << "  Caption = ";
  for (int I = 0; I < N; ++I) Continued << "    'part' +";
  Continued << "    'end'" << "end";
  for (const QStringList* Lines : {&Deep, &Open, &List, &Continued}) ReadBothWays(*Lines, Lines->first().toStdString());
  for (const QStringList* Lines : {&Deep, &Open}) {
    try {
      ProcessDFM("Form1", nullptr, *Lines, nullptr, {nullptr, {}, nullptr, "Unit1.dfm"});
      ADD_FAILURE() << "deep nesting accepted";
    } catch (const EDFMError& E) {
      EXPECT_EQ(E.Message(), "Unit1.dfm, line 1001: objects nested more than 1000 levels deep");
    }
  }
  // A thousand levels are still read.
  QStringList Thousand = Deep.mid(0, 1000);
  for (int I = 0; I < 1000; ++I) Thousand << "end";
  TTreeNodes Tree;
  QStringList Out;
  ProcessDFM("Form1", &Tree, Thousand, &Out);
  EXPECT_EQ(Tree.Count(), 1000);
  EXPECT_EQ(Out, Thousand);
}

}  // namespace

#include "dfm_test_util.h"

#include <gtest/gtest.h>

using namespace dfmtest;

namespace {

// A translation that touches every line and adds non-ASCII characters.
QString Translate(const QString& Text) {
  QStringList Lines = Text.split("\r\n");
  for (QString& L : Lines)
    if (!L.isEmpty()) L = "\u00dc:" + L.toUpper();
  return Lines.join("\r\n");
}

// The tree dump with every property and list-line value translated.
QStringList Translated(const QStringList& Dump) {
  QStringList R;
  for (const QString& N : Dump) {
    const int Eq = N.indexOf(" = ");
    if (Eq < 0) {
      R << N;
      continue;
    }
    QString Value = N.mid(Eq + 3);
    const bool List = Value.endsWith(" <list>");
    if (List) Value.chop(7);
    R << N.left(Eq + 3) + Translate(Value) + (List ? " <list>" : "");
  }
  return R;
}

class RealisticForm : public ::testing::Test {
protected:
  void SetUp() override {
    TStringList File;
    File.LoadFromFile(FixturePath("dfm", "Customers.dfm"));
    Source = File.ToStringList();
    ASSERT_GT(Source.size(), 100);
    ProcessDFM("CustomersForm", &Tree, &File, nullptr);
    Dump = DumpTree(Tree);
    Loaded = RowsOfTree(Tree);
  }
  // Writes the form with the rows; checks that every row was consumed without mismatch.
  QStringList Write(const std::vector<TRow>& Rows) {
    TListRows Cursor;
    Cursor.Rows = Rows;
    int Mismatches = 0;
    QStringList Log;
    TStringList In, Out;
    In.AddStrings(Source);
    Out.Add("kept");
    TTreeNodes T;
    ProcessDFM("CustomersForm", &T, &In, &Out, {&Cursor, [&](const String& S) { Log << S; }, &Mismatches, {}});
    EXPECT_EQ(Out[0], "kept");
    Out.Delete(0);
    EXPECT_EQ(Mismatches, 0) << Log.join("\n").toStdString();
    EXPECT_TRUE(Cursor.Eof());
    return Out.ToStringList();
  }

  QStringList Source, Dump;
  TTreeNodes Tree;
  std::vector<TRow> Loaded;
};

TEST_F(RealisticForm, TreeHoldsEveryText) {
  const QStringList Expected = {
      "CustomersForm : TCustomersForm {inherited}",
      ".Caption = Customers",
      ".Font.Name = Tahoma",
      ".pnTop : TPanel",
      "..lblTitle : TLabel",
      "...Caption = \u0421\u043f\u0438\u0441\u043e\u043a \u043a\u043b\u0438\u0435\u043d\u0442\u043e\u0432",
      "..btSave : TButton",
      "...Hint = Save the changes\r\n(Ctrl+S)",
      "...Caption = &Save",
      ".frFilter : TFilterFrame {inline}",
      "..lblFilter : TLabel {inherited}",
      "...Caption = Filter:",
      "..cbField : TComboBox {inherited}",
      "...Items.Strings[0] = Name <list>",
      "...Items.Strings[1] = City <list>",
      "...Items.Strings[2] = Customer's number <list>",
      ".grCustomers : TDBGrid",
      "..item (Column) : ",
      "...FieldName = NAME",
      "...Title.Caption = Name",
      "..item (Column) : ",
      "...FieldName = CITY",
      "...Title.Caption = Stra\u00dfe / Ort",
      ".mNotes : TMemo",
      "..Lines.Strings[0] = Notes about the customer go here; they are kept with the record and printed on the "
      "invoice. <list>",
      "..Lines.Strings[1] =  <list>",
      "..Lines.Strings[2] = Second paragraph. <list>",
      ".imLogo : TImage",
      ".lblLong : TLabel",
      "..Caption = This text is long enough that the converter split it into several literals, and the writer "
      "wraps it again at eighty characters each.",
      ".pmGrid : TPopupMenu",
      "..miCopy : TMenuItem",
      "...Caption = \u041a\u043e\u043f\u0438\u0440\u043e\u0432\u0430\u0442\u044c",
      "..miSep : TMenuItem",
      "...Caption = -",
      ".qCustomers : TADOQuery",
      "..SQL.Strings[0] = SELECT * FROM Customers <list>",
      "..SQL.Strings[1] = WHERE 1=1 <list>",
      "..SQL.Strings[2] = ORDER BY Name <list>",
  };
  EXPECT_EQ(Dump, Expected);
  ASSERT_EQ(Loaded.size(), 16u);
  EXPECT_EQ(Loaded[10].Component, "item (Column)");
  EXPECT_EQ(Loaded[10].Property, "Title.Caption");
  EXPECT_EQ(Loaded[11].Property, "Lines.Strings");
}

TEST_F(RealisticForm, RoundTripWithoutTranslation) {
  const QStringList Out = Write(Loaded);
  // Everything but the string properties passes unchanged.
  for (const char* Line : {"  Font.Style = []", "      0000100000000100040000000000800000000000000000000000000000000000",
                           "      00000000}", "      end>", "    Parameters = <>", "      Font.Style = [fsBold]"})
    EXPECT_TRUE(Out.contains(Line)) << Line;
  EXPECT_EQ(Out.size(), Source.size() - 1);  // the three-literal text is now two lines
  // Read back, it gives the same tree; written again, the same lines.
  TTreeNodes Again;
  ProcessDFM("CustomersForm", &Again, Out, nullptr);
  EXPECT_EQ(DumpTree(Again), Dump);
  Source = Out;
  EXPECT_EQ(Write(Loaded), Out);
}

TEST_F(RealisticForm, RoundTripWithTranslations) {
  std::vector<TRow> Rows = Loaded;
  for (TRow& R : Rows) R.Translated = Translate(R.Original);
  const QStringList Out = Write(Rows);
  for (const QString& Line : Out)
    for (const QChar C : Line) ASSERT_LT(C.unicode(), 128) << Line.toStdString();  // literals are 7-bit
  TTreeNodes Again;
  ProcessDFM("CustomersForm", &Again, Out, nullptr);
  EXPECT_EQ(DumpTree(Again), Translated(Dump));
}

}  // namespace

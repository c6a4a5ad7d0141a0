/*
 * Tests of an in-memory dataset (TMemDataSet) and its fields: cursor moves, editing states, how
 * number and date fields read and show text in several locales, bookmarks, sorting, filters,
 * Locate and its indexes, calculated and lookup fields, error events, event order, refresh and
 * blob saving. Most tests start from the six-row people dataset that MakePeople returns; the rest
 * define columns with FieldDefs and then call CreateDataSet or Open. The global FormatSettings is
 * shared state: tests that change it, directly or through a scoped TUserLocale, reset or restore
 * it so later tests read and write texts in the default US form. A subclass overrides the
 * row-store hooks to refuse posts, deletes and edits on demand, which drives the OnPostError,
 * OnDeleteError and OnEditError paths.
 */
#include "DataTestFixture.h"
#include "../FailingFileCalls.h"
#include "../FileBytes.h"
#include "../RandomInput.h"
#include "../UserLocale.h"

#include <QDir>
#include <QTemporaryDir>
#include <charconv>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace {

// The people dataset opens on its first row, so Bof is already true; it has six rows with IDs 1 to
// 6 in view order.
TEST(DataSetNavigation, FirstNextLastPriorBofEofRecNo) {
  auto DS = MakePeople();
  EXPECT_TRUE(DS->Bof());
  EXPECT_FALSE(DS->Eof());
  EXPECT_EQ(DS->RecNo(), 1);
  // From row 1, three steps land on row 4, whose ID is 4; MoveBy returns how many rows it actually
  // moved.
  EXPECT_EQ(DS->MoveBy(3), 3);
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 4);
  // From row 4 of 6 only two steps remain, so the return is 2, not 10, and Eof becomes true.
  EXPECT_EQ(DS->MoveBy(10), 2);  // stops on the last row
  EXPECT_TRUE(DS->Eof());
  EXPECT_EQ(DS->RecNo(), 6);
  DS->Prior();
  EXPECT_FALSE(DS->Eof());
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 5);
  DS->Last();
  EXPECT_TRUE(DS->Eof());
  DS->First();
  // Prior on the first row moves nowhere but sets Bof, and the current row stays ID 1.
  DS->Prior();
  EXPECT_TRUE(DS->Bof());
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 1);
  DS->SetRecNo(3);
  EXPECT_EQ(DS->FieldByName("Name")->AsString(), "Cyril");
  EXPECT_FALSE(DS->IsEmpty());
  EXPECT_EQ(DS->FieldCount(), 7);
  // FieldValues takes a semicolon list and returns one value per named field, in that order; index
  // 1 is Name.
  EXPECT_EQ(DS->FieldValues("ID;Name")[1].AsString(), "Cyril");
}

TEST(DataSetNavigation, EmptyDataSetIsBofAndEof) {
  // The global format settings are reset so field texts come out in the default form whatever an
  // earlier test left behind.
  FormatSettings = TFormatSettings();
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("A", ftInteger);
  DS.CreateDataSet();
  EXPECT_TRUE(DS.IsEmpty());
  EXPECT_TRUE(DS.Bof());
  EXPECT_TRUE(DS.Eof());
  // RecNo is 0 when there is no row, and a field with no row reads as null with empty text.
  EXPECT_EQ(DS.RecNo(), 0);
  EXPECT_TRUE(DS.FieldByName("A")->IsNull());
  EXPECT_EQ(DS.FieldByName("A")->AsString(), "");
  // Delete on an empty dataset is refused with a database error rather than doing nothing.
  EXPECT_THROW(DS.Delete(), EDatabaseError);
}

TEST(DataSetNavigation, ClosedDataSetRefusesFieldAccess) {
  auto DS = MakePeople();
  TField* F = DS->FieldByName("Name");
  EXPECT_EQ(F->AsString(), "Adam");
  DS->Close();
  // Once closed, cursor moves are refused, and the fields created automatically on open are freed,
  // so any TField pointer taken before Close must not be used afterwards.
  EXPECT_THROW(DS->First(), EDatabaseError);
  // dynamic fields go with the close
  EXPECT_EQ(DS->FieldCount(), 0);
}

TEST(DataSetNavigation, ActiveSetWhileLoadingOpensAtLoaded) {
  FormatSettings = TFormatSettings();
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("A", ftInteger);
  // While loading, SetActive(true) only records the wish; the dataset opens when Loaded is called.
  DS.SetLoading();
  DS.SetActive(true);
  EXPECT_FALSE(DS.Active());
  DS.Loaded();
  EXPECT_TRUE(DS.Active());
  DS.AppendRecord({1});
  DS.Close();
  // Close then Open rebuilds the fields from FieldDefs but starts with no rows.
  DS.Open();  // the definitions stay, the rows go
  EXPECT_EQ(DS.FieldCount(), 1);
  EXPECT_TRUE(DS.IsEmpty());
}

TEST(DataSetEditing, EditPostCancelInsertAppend) {
  auto DS = MakePeople();
  DS->SetRecNo(2);
  DS->Edit();
  // Edit moves to dsEdit; Modified turns true only after a field is set.
  EXPECT_EQ(DS->State(), dsEdit);
  DS->FieldByName("Name")->SetAsString("Barbora");
  EXPECT_TRUE(DS->Modified());
  // OldValue holds the row as posted, the lowercase "barbara", while the edit is pending.
  EXPECT_EQ(DS->FieldByName("Name")->OldValue().AsString(), "barbara");
  DS->Cancel();
  EXPECT_EQ(DS->State(), dsBrowse);
  // Cancel drops the pending change and restores the posted value.
  EXPECT_EQ(DS->FieldByName("Name")->AsString(), "barbara");

  DS->Edit();
  DS->FieldByName("Name")->SetAsString("Barbora");
  DS->Post();
  EXPECT_EQ(DS->FieldByName("Name")->AsString(), "Barbora");

  // Insert goes before the current row, Append at the end.
  DS->SetRecNo(2);
  // Row 2 is ID 2, so the new row with ID 7 takes its place and pushes ID 2 to position 3.
  DS->Insert();
  EXPECT_EQ(DS->State(), dsInsert);
  EXPECT_TRUE(DS->FieldByName("ID")->IsNull());
  DS->FieldByName("ID")->SetAsInteger(7);
  DS->Post();
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{1, 7, 2, 3, 4, 5, 6}));
  DS->Append();
  DS->FieldByName("ID")->SetAsInteger(8);
  DS->Post();
  // Append adds after the seven rows, so the new row is number 8.
  EXPECT_EQ(DS->RecNo(), 8);
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{1, 7, 2, 3, 4, 5, 6, 8}));

  // A cancelled insert leaves no row and the cursor where it was.
  DS->SetRecNo(3);
  // With the order 1, 7, 2, ..., row 3 is ID 2; the insert buffer does not count as a row, so
  // RecordCount stays 8 before and after Cancel.
  DS->Insert();
  EXPECT_EQ(DS->RecordCount(), 8);
  DS->Cancel();
  EXPECT_EQ(DS->RecordCount(), 8);
  // After the cancel the cursor is back on ID 2, the row it was on before Insert.
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 2);
}

TEST(DataSetEditing, ScrollingPostsAChangedRowAndDropsAnUntouchedNewOne) {
  auto DS = MakePeople();
  DS->Edit();
  DS->FieldByName("City")->SetAsString("Kolín");
  // Moving off a row in dsEdit posts it implicitly and returns to dsBrowse, so the new city is
  // kept.
  DS->Next();  // posts
  EXPECT_EQ(DS->State(), dsBrowse);
  DS->First();
  EXPECT_EQ(DS->FieldByName("City")->AsString(), u"Kolín");

  // a new row with only the defaults of OnNewRecord is not Modified: dropped
  DS->OnNewRecord = [](TDataSet* D) { D->FieldByName("City")->SetAsString("Default"); };
  DS->Append();
  EXPECT_EQ(DS->FieldByName("City")->AsString(), "Default");
  // Values set by OnNewRecord do not make the row Modified, so the scroll that follows discards
  // the appended row instead of posting it, and the count stays 6.
  EXPECT_FALSE(DS->Modified());
  DS->First();
  EXPECT_EQ(DS->RecordCount(), 6);
}

TEST(DataSetEditing, FieldValuesAndConversions) {
  auto DS = MakePeople();
  TField* Amount = DS->FieldByName("Amount");
  TField* Active = DS->FieldByName("Active");
  TField* ID = DS->FieldByName("ID");
  TField* Born = DS->FieldByName("Born");
  EXPECT_DOUBLE_EQ(Amount->AsFloat(), 10.5);
  // AsString writes the float in its shortest form, so 10.5 shows as "10.5", not with fixed
  // decimals.
  EXPECT_EQ(Amount->AsString(), "10.5");
  EXPECT_TRUE(Active->AsBoolean());
  EXPECT_EQ(Active->AsString(), "True");
  // Under the default settings dates read and write as month/day/year.
  EXPECT_EQ(Born->AsString(), "1/15/1980");
  DS->Edit();
  // Surrounding blanks are trimmed before the integer is read.
  ID->SetAsString(" 42 ");
  EXPECT_EQ(ID->AsInteger(), 42);
  EXPECT_THROW(ID->SetAsString("4x"), EDatabaseError);
  // Neither a non-digit text nor a fractional float is taken into an integer field, and the value
  // from before each refused call stays.
  EXPECT_THROW(ID->SetAsFloat(1.5), EDatabaseError);
  EXPECT_EQ(ID->AsInteger(), 42);
  Amount->SetAsString("2.25");
  EXPECT_DOUBLE_EQ(Amount->AsFloat(), 2.25);
  // Setting empty text makes the field null, and a null reads as 0 through AsFloat.
  Amount->SetText("");
  EXPECT_TRUE(Amount->IsNull());
  EXPECT_EQ(Amount->AsFloat(), 0);
  Active->SetAsString("false");
  EXPECT_FALSE(Active->AsBoolean());
  Born->SetAsString("2/3/2001");
  EXPECT_EQ(Born->AsDateTime(), TestDate(2001, 2, 3));
  // A text that is no date is refused with a database error.
  EXPECT_THROW(Born->SetAsString("someday"), EDatabaseError);
  DS->Cancel();
}

// Currency and BCD fields show the exact decimals they keep, in the grid's
// display text and the edit text alike; digits go into integer fields exactly,
// and digits beyond the field's range are an error naming value and field.
TEST(DataSetEditing, CurrencyBcdAndIntegerTextsAreExact) {
  // Default settings give the US currency form: a dollar sign, comma grouping and parentheses for
  // negatives.
  FormatSettings = TFormatSettings();
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("Price", ftCurrency);
  // The BCD field is defined with a size of 6.
  DS.FieldDefs()->Add("Rate", ftBCD, 6);
  DS.FieldDefs()->Add("Qty", ftInteger);
  DS.FieldDefs()->Add("Big", ftLargeint);
  // The dataset's fields come from these FieldDefs.
  DS.CreateDataSet();
  DS.Append();
  TField* Price = DS.FieldByName("Price");
  TField* Rate = DS.FieldByName("Rate");
  struct Case { double V; const char* Display; const char* Edit; const char* Format; const char* Formatted; };
  // Each case is a value, its currency display and edit texts, a display format and the text that
  // format gives.
  const Case Cases[] = {
      {12345678901234.56, "$12,345,678,901,234.56", "12345678901234.56", "#,##0.00", "12,345,678,901,234.56"},
      {-12345678901234.56, "($12,345,678,901,234.56)", "-12345678901234.56", "0.0", "-12345678901234.6"},
      {-0.01, "($0.01)", "-0.01", "0.00;(0.00)", "(0.01)"},
      {1.005, "$1.01", "1.01", "0.000", "1.005"},
  };
  for (const Case& C : Cases) {
    // The currency keeps four decimals, so 1.005 is held as 1.0050 and the two-decimal texts round
    // it up to 1.01, while the three-decimal format shows 1.005.
    Price->SetAsFloat(C.V);
    EXPECT_EQ(Price->DisplayText(), C.Display) << C.V;
    EXPECT_EQ(Price->Text(), C.Edit) << C.V;
    static_cast<TFloatField*>(Price)->SetDisplayFormat(QString::fromLatin1(C.Format));
    EXPECT_EQ(Price->DisplayText(), C.Formatted) << C.V;
    // Clearing the display format goes back to the currency form for the next case.
    static_cast<TFloatField*>(Price)->SetDisplayFormat(String());
  }
  // A BCD field of six places keeps them; as currency it shows the currency form.
  Rate->SetAsFloat(123456789.123456);
  // Six places are kept, so all of .123456 shows.
  EXPECT_EQ(Rate->DisplayText(), "123456789.123456");
  static_cast<TBCDField*>(Rate)->SetCurrency(true);
  // As currency the BCD field switches to two decimals and the dollar form, rounding .123456 to
  // .12.
  EXPECT_EQ(Rate->DisplayText(), "$123,456,789.12");
  EXPECT_EQ(Rate->Text(), "123456789.12");
  // Integer texts.
  DS.FieldByName("Big")->SetAsString(QStringLiteral(" -9007199254740993 "));
  // -9007199254740993 is 2^53 + 1 below zero, a value no double holds, so the exact result shows
  // the text is read as digits and not through a double.
  EXPECT_EQ(DS.FieldByName("Big")->AsLargeInt(), -9007199254740993LL);
  DS.FieldByName("Big")->SetAsString(QStringLiteral("9223372036854775807"));
  // The largest int64 is taken; one more digit is out of range.
  EXPECT_EQ(DS.FieldByName("Big")->AsLargeInt(), INT64_MAX);
  struct Bad { const char* Field; const char* Text; const char* Message; };
  // Each bad text and the exact message it must raise; range errors quote the text bare, format
  // errors quote it in apostrophes.
  const Bad Errors[] = {
      {"Big", "99999999999999999999",
       "99999999999999999999 is not a valid value for field 'Big'. The allowed range is -9223372036854775808 to "
       "9223372036854775807"},
      {"Qty", "2147483648",
       "2147483648 is not a valid value for field 'Qty'. The allowed range is -2147483648 to 2147483647"},
      {"Qty", "12x", "'12x' is not a valid integer value for field 'Qty'"},
  };
  for (const Bad& B : Errors) {
    try {
      // The test fails if SetAsString returns normally for any of these texts.
      DS.FieldByName(QString::fromLatin1(B.Field))->SetAsString(QString::fromLatin1(B.Text));
      ADD_FAILURE() << B.Text << " was taken";
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.Message(), QString::fromLatin1(B.Message));
    }
  }
  // Cancel drops the appended row so nothing of the test is posted.
  DS.Cancel();
}

// A currency field, and a BCD field of four decimals, hold every amount of the
// currency's range exactly: text goes in by its digits and comes out of them
// in the grid's display text, the edit text and the value's text, in the US
// and the Czech forms; an amount beyond the range is an error naming value and
// field, and the field keeps what it held.
TEST(DataSetEditing, CurrencyTextsGoInAndComeOutExactly) {
  // Saved is restored at the end so later tests see the same global settings.
  const TFormatSettings Saved = FormatSettings;
  const TFormatSettings US;
  // Czech settings use a comma decimal, a no-break space for grouping and the symbol after the
  // amount.
  const TFormatSettings CZ = TFormatSettings::Create(QStringLiteral("cs_CZ"));
  FormatSettings = US;
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("Price", ftCurrency);
  DS.FieldDefs()->Add("Cost", ftBCD);
  DS.CreateDataSet();
  // The BCD field with Currency set must behave like the currency field in every text below.
  static_cast<TBCDField*>(DS.FieldByName("Cost"))->SetCurrency(true);
  DS.Append();
  struct Case { const char* Text; const char* UsDisplay; const char* UsEdit; const char* CzDisplay; const char* CzEdit; };
  // The extremes are the int64 range in units of 1/10000: 922337203685477.5807 and
  // -922337203685477.5808.
  const Case Cases[] = {
      {"12345678901234.56", "$12,345,678,901,234.56", "12345678901234.56",
       "12\u00a0345\u00a0678\u00a0901\u00a0234,56 Kč", "12345678901234,56"},
      {"-99999999999999.99", "($99,999,999,999,999.99)", "-99999999999999.99",
       "-99\u00a0999\u00a0999\u00a0999\u00a0999,99 Kč", "-99999999999999,99"},
      {"922337203685477.5807", "$922,337,203,685,477.58", "922337203685477.58",
       "922\u00a0337\u00a0203\u00a0685\u00a0477,58 Kč", "922337203685477,58"},
      {"-922337203685477.5808", "($922,337,203,685,477.58)", "-922337203685477.58",
       "-922\u00a0337\u00a0203\u00a0685\u00a0477,58 Kč", "-922337203685477,58"},
      {"0.0001", "$0.00", "0.00", "0,00 Kč", "0,00"},
      {"-0.02", "($0.02)", "-0.02", "-0,02 Kč", "-0,02"},
  };
  for (TField* F : {DS.FieldByName("Price"), DS.FieldByName("Cost")}) {
    for (const Case& C : Cases) {
      const String Text = QString::fromLatin1(C.Text);
      FormatSettings = US;
      F->SetAsString(Text);
      // A text set into either field is stored as a currency variant, not as a double.
      EXPECT_EQ(VarType(F->Value()), varCurrency);
      // AsString keeps all four decimals, so "0.0001" comes back as typed while the display shows
      // $0.00.
      EXPECT_EQ(F->AsString(), Text) << F->FieldName().toStdString();
      EXPECT_EQ(F->DisplayText(), C.UsDisplay);
      EXPECT_EQ(F->Text(), C.UsEdit);
      // The display text goes back in as the same amount, to the cent it shows.
      const Variant Held = F->Value();
      // The display text is read back; for 0.0001 this gives 0, which still shows as $0.00.
      F->SetText(F->DisplayText());
      EXPECT_EQ(F->DisplayText(), C.UsDisplay);
      // The exact value is put back so the Czech checks start from all the digits and not from the
      // rounded display.
      F->SetValue(Held);
      FormatSettings = CZ;
      EXPECT_EQ(F->DisplayText(), QString::fromUtf8(C.CzDisplay));
      EXPECT_EQ(F->Text(), C.CzEdit);
      F->SetText(F->AsString());  // the Czech text of every digit
      // The comparison is in currency units, so a lost fourth decimal would be caught.
      EXPECT_EQ(F->Value().AsCurrencyUnits(), Held.AsCurrencyUnits()) << C.Text;
    }
    FormatSettings = US;
    // The field is set to the smallest amount so the refused texts below can be checked against a
    // known value.
    F->SetAsString(QStringLiteral("-922337203685477.5808"));
    // a display format shows the four decimals the field holds
    static_cast<TNumericField*>(F)->SetDisplayFormat(QStringLiteral("#,##0.0000;(#,##0.0000)"));
    // With four decimals in the format the last digit of -922337203685477.5808 shows, and the
    // second section writes the negative in parentheses.
    EXPECT_EQ(F->DisplayText(), "(922,337,203,685,477.5808)");
    static_cast<TNumericField*>(F)->SetDisplayFormat(String());
    struct Bad { const char* Text; const char* Message; };
    // Positive 922337203685477.5808 is one unit above the maximum; -1E15 is below the minimum; the
    // message quotes the text without its blanks.
    const Bad Errors[] = {
        {"922337203685477.5808", "922337203685477.5808 is not a valid value for field '%1'. The allowed range is "
                                 "-922337203685477.5808 to 922337203685477.5807"},
        {" -1E15 ", "-1E15 is not a valid value for field '%1'. The allowed range is -922337203685477.5808 to "
                    "922337203685477.5807"},
        {"12x", "'12x' is not a valid floating point value for field '%1'"},
    };
    for (const Bad& B : Errors) {
      try {
        F->SetAsString(QString::fromLatin1(B.Text));
        ADD_FAILURE() << B.Text << " was taken";
      } catch (const EDatabaseError& E) {
        EXPECT_EQ(E.Message(), QString::fromLatin1(B.Message).arg(F->FieldName()));
      }
      // A refused text leaves the field at the value it held before.
      EXPECT_EQ(F->AsString(), "-922337203685477.5808");
    }
    try {
      // A double beyond the range is refused too; only the start of its message is checked.
      F->SetAsFloat(1e16);
      ADD_FAILURE() << "1E16 was taken";
    } catch (const EDatabaseError& E) {
      EXPECT_TRUE(E.Message().startsWith(QStringLiteral("1E16 is not a valid value for field"))) << E.Message().toStdString();
    }
  }
  DS.Cancel();
  // The globals go back to what they were before the test.
  FormatSettings = Saved;
}

// Number fields read text as the user's locale writes numbers, through the
// runtime's one reader: floats as exactly as currency, grouped digits exactly
// into integers, no second notation; a refused text is an error naming it as
// it was written, and a double beyond a currency's range is named with every
// digit it holds.
TEST(DataSetEditing, NumberTextsInTheUserLocale) {
  const TFormatSettings Saved = FormatSettings;
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("Rate", ftFloat);
  DS.FieldDefs()->Add("Price", ftCurrency);
  DS.FieldDefs()->Add("Qty", ftInteger);
  DS.FieldDefs()->Add("Big", ftLargeint);
  DS.FieldDefs()->Add("Cost", ftBCD);
  DS.CreateDataSet();
  DS.Append();
  struct Case { const char* Locale; const char* Field; const char* Text; const char* Value; const char* Error; };
  // Message templates: %1 is the text as typed and %2 the field name.
  const char* const NoFloat = "'%1' is not a valid floating point value for field '%2'";
  const char* const NoInteger = "'%1' is not a valid integer value for field '%2'";
  // Each case names a locale, a field, the typed text and either the value expected in default
  // AsString form or the error template.
  const Case Cases[] = {
      {"cs_CZ", "Rate", "0,1", "0.1", nullptr},
      {"cs_CZ", "Rate", "-2,5", "-2.5", nullptr},
      {"cs_CZ", "Rate", "1234,5678", "1234.5678", nullptr},
      {"cs_CZ", "Price", "1\u00a0234,50 Kč", "1234.5", nullptr},
      {"cs_CZ", "Qty", "1,5", nullptr, "'%1' is not a valid integer value for field '%2'"},
      {"de_DE", "Rate", "0,025", "0.025", nullptr},
      {"de_DE", "Rate", "0.025", nullptr, NoFloat},
      {"de_DE", "Price", "0.025", nullptr, NoFloat},
      {"de_DE", "Rate", "1.5", nullptr, NoFloat},
      {"de_DE", "Price", "25,00 €", "25", nullptr},
      {"de_DE", "Big", "9.007.199.254.740.993", "9007199254740993", nullptr},
      {"C", "Rate", "0,025", nullptr, NoFloat},
      {"C", "Price", "0,025", nullptr, NoFloat},
      {"en_US", "Big", "9,007,199,254,740,993", "9007199254740993", nullptr},
      {"en_US", "Big", "9,223,372,036,854,775,808", nullptr,
       "%1 is not a valid value for field '%2'. The allowed range is -9223372036854775808 to 9223372036854775807"},
      {"en_US", "Qty", "2,147,483,648", nullptr,
       "%1 is not a valid value for field '%2'. The allowed range is -2147483648 to 2147483647"},
      // amounts with the currency symbol, typed into each kind of number field
      {"en_US", "Price", "$0.50", "0.5", nullptr},
      {"en_US", "Cost", "-$1.25", "-1.25", nullptr},
      {"en_US", "Rate", "($0.50)", "-0.5", nullptr},
      {"en_US", "Qty", "$1,000.00", "1000", nullptr},
      {"de_DE", "Cost", "2,50 €", "2.5", nullptr},
      {"fr_FR", "Rate", "-2,50\u00a0€", "-2.5", nullptr},
      {"ja_JP", "Price", "\uffe51,235", "1235", nullptr},
      {"bg_BG", "Price", "1\u00a0234,50 лв.", "1234.5", nullptr},
      {"bg_BG", "Cost", "-2,50 лв", "-2.5", nullptr},
      // a decimal point against the symbol is no closing point of it: no fifty
      {"C", "Price", "$.50", nullptr, NoFloat},
      {"en_US", "Cost", "-$.50", nullptr, NoFloat},
      {"en_US", "Rate", "($.50)", nullptr, NoFloat},
      {"en_US", "Qty", "$.50", nullptr, NoInteger},
      {"ja_JP", "Price", "\uffe5.5", nullptr, NoFloat},
      {"de_DE", "Price", "€.50", nullptr, NoFloat},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Locale) + " " + C.Field + " " + C.Text);
    const TUserLocale User(C.Locale);  // its format settings and the C library's locale
    if (!User.Set()) {
      ADD_FAILURE() << "the locale " << C.Locale << ".UTF-8 is not installed";
      continue;
    }
    TField* F = DS.FieldByName(QString::fromLatin1(C.Field));
    // The field is cleared first, so after a refused text it must read empty.
    F->Clear();
    const String Text = QString::fromUtf8(C.Text);
    try {
      F->SetAsString(Text);
      // Reaching this line means the text was taken, which only cases with a value allow.
      EXPECT_TRUE(C.Value) << "taken";
    } catch (const EDatabaseError& E) {
      // A case with no error template expects no exception, so an exception here compares against
      // an empty text and fails.
      EXPECT_EQ(E.Message(), C.Error ? QString::fromLatin1(C.Error).arg(Text, F->FieldName()) : String());
    }
    // Default settings are put back before AsString so the expected values can be written with a
    // point, as "1234.5".
    FormatSettings = TFormatSettings();
    EXPECT_EQ(F->AsString(), C.Value ? QString::fromLatin1(C.Value) : String());
  }
  FormatSettings = TFormatSettings();
  try {
    // 922337203685477.6 lies past the currency maximum of 922337203685477.5807, so it is refused,
    // and the message starts with the double's own digits.
    DS.FieldByName("Price")->SetAsFloat(922337203685477.6);
    ADD_FAILURE() << "taken";
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message().startsWith(QStringLiteral("922337203685477.6 is not a valid value for field 'Price'")))
        << E.Message().toStdString();
  }
  DS.Cancel();
  FormatSettings = Saved;
}

// A number typed as its field shows it, in the field's display format with the
// format's literal texts, is taken in a field of every number kind, also
// with other decimals or grouping than the format writes ("12.5 kg" where
// the format writes "12.50 kg"; a fraction only where the field holds one):
// a zero section's text is 0; a first or negative section of literal text
// alone writes every value of its sign alike and is no number.
TEST(DataSetEditing, ShownTextsAreTakenWhereTheFormatWritesThem) {
  const TFormatSettings Saved = FormatSettings;
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("Rate", ftFloat);
  DS.FieldDefs()->Add("Price", ftCurrency);
  DS.FieldDefs()->Add("Cost", ftBCD);
  DS.FieldDefs()->Add("Qty", ftInteger);
  DS.CreateDataSet();
  DS.Append();
  // Three sections: positive, negative and zero; the zero section is the literal "none" alone.
  const char* const Kg = "0.00 'kg';(0.00) 'kg';'none'";
  for (const char* Locale : {"en_US", "de_DE"}) {
    // The scoped locale sets FormatSettings, which Local reads below.
    const TUserLocale User(Locale);
    // a text written with the point and the comma of en_US, in the locale's own
    auto Local = [](const char* Text) {
      String R = QString::fromUtf8(Text);
      for (QChar& C : R)
        C = C == u'.' ? FormatSettings.DecimalSeparator : C == u',' ? FormatSettings.ThousandSeparator : C;
      return R;
    };
    struct Case {
      const char* Format;
      String Text;
      // Value is the number expected in en_US digits.
      const char* Value;  // nullptr: refused
    };
    // FormatFloat builds the exact text the format shows, so those cases check that what is shown
    // is taken back.
    const Case Cases[] = {
        {Kg, QStringLiteral("none"), "0"},
        {Kg, FormatFloat(QString::fromLatin1(Kg), -3), "-3"},
        {Kg, FormatFloat(QString::fromLatin1(Kg), 12), "12"},
        {"#,##0 'pcs'", FormatFloat(QStringLiteral("#,##0 'pcs'"), 1234), "1234"},
        {"#,##0.00 'kg'", FormatFloat(QStringLiteral("#,##0.00 'kg'"), 1234), "1234"},
        {"0.00 %", FormatFloat(QStringLiteral("0.00 %"), 19), "19"},
        {"0.00;'neg'", QStringLiteral("neg"), nullptr},
        {"0.00;'neg';'zero'", QStringLiteral("neg"), nullptr},
        {"'pos';0.00", QStringLiteral("pos"), nullptr},
        {"'pos';0.00;'zero'", QStringLiteral("pos"), nullptr},
        {"0.00;(0.00)", u'(' + FormatFloat(QStringLiteral("0.00"), 0) + u')', "0"},
        {"0.00 'kg'", Local("12.5 kg"), "12.5"},
        {"0.00 'kg'", Local("12.555 kg"), "12.555"},
        {"0.00 'kg'", Local("13 kg"), "13"},
        {"0.00 'kg'", Local("-1,234.5 kg"), "-1234.5"},
        {Kg, Local("(1.5) kg"), "-1.5"},
        {"0.00 %", Local("19.5 %"), "19.5"},
        {"#,##0.00 'kg'", Local("12.5 kg"), "12.5"},
        {"#,##0.00 'kg'", Local("12.50kg"), "12.5"},
        {"#,##0.00 'kg'", Local("1234.50 kg"), "1234.5"},
        {"#,##0.00 'kg'", Local("12.50 lb"), nullptr},
        {"0.00 'kg'", Local("kg"), nullptr},
    };
    for (const char* Name : {"Rate", "Price", "Cost", "Qty"}) {
      // As returns the field as TNumericField so the display format can be set for every number
      // kind.
      auto* F = DS.FieldByName(QString::fromLatin1(Name))->As<TNumericField>();
      for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(Locale) + " " + Name + " " + C.Format + " " + C.Text.toStdString());
        // The display format is set before the text so SetText reads the text by that format.
        F->SetDisplayFormat(QString::fromLatin1(C.Format));
        F->Clear();
        // Want is the number the case expects, or 0 when the case has no value.
        const double Want = C.Value ? QString::fromLatin1(C.Value).toDouble() : 0;
        // An integer field takes only whole numbers, so "12.5 kg" is expected to be refused in Qty
        // and taken in the others.
        const bool Taken = C.Value && (std::floor(Want) == Want || F->DataType() != ftInteger);
        try {
          F->SetText(C.Text);
          EXPECT_TRUE(Taken) << "taken as " << F->AsString().toStdString();
        } catch (const EDatabaseError& E) {
          EXPECT_FALSE(Taken) << E.what();
          // The message must begin with the text quoted exactly as typed.
          EXPECT_TRUE(E.Message().startsWith(u'\'' + C.Text + QStringLiteral("' is not a valid"))) << E.what();
        }
        // A refused text must leave the cleared field null.
        if (Taken) EXPECT_EQ(F->AsFloat(), Want);
        else EXPECT_TRUE(F->IsNull());
      }
      // The format is cleared so the next field starts without it.
      F->SetDisplayFormat(String());
    }
  }
  DS.Cancel();
  FormatSettings = Saved;
}

// A number typed back in the text its field shows, with random decimals,
// grouped or not, its sign or its negative section, the unit against it or
// apart, is the number written, in a float, a currency and an integer field;
// the zero section's text is 0; a negative section of literal text alone is
// refused. The number expected is read from the digits by the C library
// (std::from_chars), the text built here, not by the program's formats.
TEST(DataSetEditing, ShownTextsWithAnyDecimalsAreTheNumberWritten) {
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("Rate", ftFloat);
  DS.FieldDefs()->Add("Price", ftCurrency);
  DS.FieldDefs()->Add("Qty", ftInteger);
  DS.CreateDataSet();
  DS.Append();
  // A fixed seed, through randominput::Seed, makes the random cases repeat from run to run.
  std::mt19937 Rng(randominput::Seed(118));
  // Pick returns one entry of the list at random, read as UTF-8.
  auto Pick = [&Rng](std::initializer_list<const char*> L) {
    return QString::fromUtf8(L.begin()[randominput::Below(Rng, int(L.size()))]);
  };
  // A literal goes in apostrophes in the format; an empty one adds nothing.
  auto Quoted = [](const String& Literal) { return Literal.isEmpty() ? Literal : u'\'' + Literal + u'\''; };
  const int Runs = randominput::Iterations(300);
  for (const char* Locale : {"en_US", "de_DE", "fr_FR", "cs_CZ"}) {
    const TUserLocale User(Locale);
    for (int Run = 0; Run < Runs; ++Run) {
      // the format: literal texts around the digits of each section
      const String Before = Pick({"", "", "$", "No. ", "\u2248"}), After = Pick({"", " kg", "kg", " %", "%", " m\u00b2"});
      const int Decimals = randominput::Below(Rng, 4);
      // The body is "0" or "#,##0" with zero to three decimals, such as "#,##0.00".
      const String Body = (randominput::Below(Rng, 2) ? QStringLiteral("#,##0") : QStringLiteral("0")) +
                          (Decimals ? u'.' + String(Decimals, u'0') : String());
      struct TSection {
        String Before, After;
        bool Digits = true;
      };
      const TSection First{Before, After};
      TSection Negative;  // none: a minus in the first section
      bool HasNegative = true;
      // The negative section is one of: none, parentheses around the first section, a trailing
      // minus, or the literal "neg" with no digits.
      switch (randominput::Below(Rng, 4)) {
        case 0: HasNegative = false; break;
        case 1: Negative = {u'(' + Before, u')' + After}; break;
        case 2: Negative = {Before, u'-' + After}; break;
        default: Negative = {QStringLiteral("neg"), String(), false}; break;
      }
      const bool HasZero = randominput::Below(Rng, 3) == 0;
      // With prefix "$", body "#,##0.00" and unit " kg", choice 1 gives "'$'#,##0.00'
      // kg';'($'#,##0.00') kg'".
      String Format = Quoted(First.Before) + Body + Quoted(First.After);
      if (HasNegative || HasZero)
        Format += u';' + (HasNegative ? Quoted(Negative.Before) + (Negative.Digits ? Body : String()) + Quoted(Negative.After)
                                      : String());
      if (HasZero) Format += QStringLiteral(";'none'");
      // the number: up to 7 digits, up to 5 decimals, a sign
      String Whole = QString::number(randominput::Below(Rng, 2) ? randominput::Below(Rng, 10) : int(Rng() % 10000000u));
      String Fraction;
      for (int I = randominput::Below(Rng, 6); I > 0; --I) Fraction += QChar(u'0' + randominput::Below(Rng, 10));
      const bool Minus = randominput::Below(Rng, 3) == 0;
      // C is the number in plain C syntax, such as "-1234.56", which from_chars turns into the
      // double expected.
      const QByteArray C = (Minus ? "-" : "") + Whole.toLatin1() + (Fraction.isEmpty() ? "" : "." + Fraction.toLatin1());
      double Want = 0;
      std::from_chars(C.constData(), C.constData() + C.size(), Want);
      // the text typed: the locale's separators, grouped or not, the unit apart or against it
      String Digits = Whole;
      // Grouping from the right: "1234567" gets separators at 4 and then 1, giving "1,234,567" in
      // en_US.
      if (randominput::Below(Rng, 2))
        for (qsizetype At = Digits.size() - 3; At > 0; At -= 3) Digits.insert(At, FormatSettings.ThousandSeparator);
      if (!Fraction.isEmpty()) Digits += FormatSettings.DecimalSeparator + Fraction;
      const String Gap = randominput::Below(Rng, 2) ? QStringLiteral(" ") : String();
      // A minus with all-zero digits also counts as zero, since -0.0 == 0.
      const bool Zero = Want == 0;
      // A negative number is written with the negative section, without a minus; with no negative
      // section the first section gets a minus.
      const TSection& Shown = Minus && HasNegative ? Negative : First;
      String Text = Shown.Digits ? Shown.Before + (Minus && !HasNegative ? QStringLiteral("-") : String()) + Digits +
                                       Gap + Shown.After.trimmed()
                                 : Shown.Before;
      // A zero may be typed as the zero section's text instead of its digits.
      if (Zero && HasZero && randominput::Below(Rng, 2)) Text = QStringLiteral("none");
      // Typing the literal of a negative section with no digits is expected to be refused, since
      // it names no value.
      const bool Refused = !Shown.Digits && Text != QStringLiteral("none");
      for (const char* Name : {"Rate", "Price", "Qty"}) {
        auto* F = DS.FieldByName(QString::fromLatin1(Name))->As<TNumericField>();
        SCOPED_TRACE(std::string(Locale) + " " + Name + " [" + Format.toStdString() + "] " + Text.toStdString());
        F->SetDisplayFormat(Format);
        F->Clear();
        // Whole numbers are expected to be taken in Qty; fractions only in Rate and Price.
        const bool Taken = !Refused && (F->DataType() != ftInteger || std::floor(Want) == Want);
        try {
          F->SetText(Text);
          EXPECT_TRUE(Taken) << "taken as " << F->AsString().toStdString();
        } catch (const EDatabaseError& E) {
          EXPECT_FALSE(Taken) << E.what();
          // A refused text is checked only by the expectation above; the field's value is not
          // compared.
          continue;
        }
        if (F->DataType() == ftCurrency) {
          // exactly, from the digits, where a currency holds them all
          if (Fraction.size() <= 4) {
            EXPECT_EQ(F->AsVariant().AsCurrencyUnits(),
                      (Whole + Fraction.leftJustified(4, u'0')).toLongLong() * (Minus ? -1 : 1));
          }
        } else {
          // Rate and Qty must hold exactly the double from_chars reads.
          EXPECT_EQ(F->AsFloat(), Want);
        }
      }
    }
  }
  DS.Cancel();
}

// A float field holding one of the largest doubles shows a text that, typed
// into it again, gives the same double, in the user's locale: shown in general
// form, as an amount, and in a display format of fixed decimals.
TEST(DataSetEditing, TheLargestDoublesShowTextsTheyTakeBack) {
  const TFormatSettings Saved = FormatSettings;
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("Rate", ftFloat);
  DS.CreateDataSet();
  DS.Append();
  auto* F = DS.FieldByName("Rate")->As<TFloatField>();
  ASSERT_TRUE(F);
  // The largest finite double, about 1.797E308; any rounding in its text could overflow or land on
  // a neighbour.
  const double Max = std::numeric_limits<double>::max();
  const struct {
    bool Currency;
    const char* DisplayFormat;
  } Shows[] = {{false, ""}, {true, ""}, {false, "#,##0.00"}};
  for (const auto& How : Shows) {
    F->SetCurrency(How.Currency);
    F->SetDisplayFormat(QLatin1String(How.DisplayFormat));
    for (const char* Locale : {"C", "de_DE"}) {
      const TUserLocale User(Locale);
      // 1.7976931348623151E308 is just below the maximum, so its text must not round up to it.
      for (const double V : {Max, -Max, 1.7976931348623151E308}) {
        F->SetAsFloat(V);
        // Both the display text and the edit text are taken before the field is cleared.
        const String Shown = F->DisplayText(), Edited = F->Text();
        SCOPED_TRACE(std::string(Locale) + " " + Shown.toStdString() + " / " + Edited.toStdString());
        F->Clear();
        F->SetText(Edited);
        // The edit text must give back the very same double.
        EXPECT_EQ(F->AsFloat(), V);
        F->Clear();
        F->SetText(Shown);
        // The display text, grouped or with a currency sign, must also give back the same double.
        EXPECT_EQ(F->AsFloat(), V);
      }
    }
  }
  DS.Cancel();
  FormatSettings = Saved;
}

TEST(DataSetEditing, DisplayTextAndTextFollowFormatsAndDisplayValues) {
  auto DS = MakePeople();
  auto* Amount = DS->FieldByName("Amount")->As<TFloatField>();
  auto* Active = DS->FieldByName("Active")->As<TBooleanField>();
  auto* Born = DS->FieldByName("Born")->As<TDateTimeField>();
  ASSERT_TRUE(Amount && Active && Born);
  // Row ID 6 has Amount 100 and Active false.
  DS->Locate("ID", 6, {});
  Amount->SetDisplayFormat("#,##0.00");
  Amount->SetEditFormat("0.0");
  // The display format governs DisplayText and the edit format governs Text, while AsString
  // ignores both and gives "100".
  EXPECT_EQ(Amount->DisplayText(), "100.00");
  EXPECT_EQ(Amount->Text(), "100.0");
  EXPECT_EQ(Amount->AsString(), "100");
  EXPECT_EQ(Active->DisplayText(), "False");
  // DisplayValues is "true text;false text", so false shows as "No".
  Active->SetDisplayValues("Yes;No");
  EXPECT_EQ(Active->DisplayText(), "No");
  DS->Edit();
  // SetText reads the same DisplayValues texts back.
  Active->SetText("Yes");
  EXPECT_TRUE(Active->AsBoolean());
  EXPECT_EQ(Active->Text(), "Yes");
  DS->Cancel();
  Active->SetDisplayValues("Yes");  // no False text
  EXPECT_EQ(Active->DisplayText(), "");
  Born->SetDisplayFormat("yyyy-mm-dd");
  EXPECT_EQ(Born->DisplayText(), "1980-01-15");
  // The display format changes DisplayText only; Text keeps the short date form.
  EXPECT_EQ(Born->Text(), "1/15/1980");
  DS->Locate("ID", 4, {});
  // Row ID 4 has a null Born and the note "O'Brien".
  EXPECT_EQ(Born->DisplayText(), "");  // null shows nothing
  EXPECT_EQ(DS->FieldByName("Note")->AsString(), "O'Brien");
  DS->FieldByName("Name")->OnGetText = [](TField* F, String& Text, bool Display) {
    // The Display flag tells whether the call is for DisplayText or for Text, so the two can
    // differ.
    Text = Display ? F->AsString().toUpper() : F->AsString();
  };
  EXPECT_EQ(DS->FieldByName("Name")->DisplayText(), "DANA");
  EXPECT_EQ(DS->FieldByName("Name")->Text(), "Dana");
}

TEST(DataSetEditing, OnSetTextOnValidateOnChangeAndRequired) {
  auto DS = MakePeople();
  TField* Name = DS->FieldByName("Name");
  std::vector<String> Log;
  // OnSetText replaces the default text handling, so the trimmed text is what gets set.
  Name->OnSetText = [&](TField* F, const String& T) { F->SetAsString(T.trimmed()); };
  // OnValidate runs before the value is stored; throwing refuses the value.
  Name->OnValidate = [&](TField* F) {
    if (F->AsString().isEmpty()) throw EDatabaseError("Name must not be empty");
    Log.push_back("validate " + F->AsString());
  };
  Name->OnChange = [&](TField* F) { Log.push_back("change " + F->AsString()); };
  DS->Edit();
  Name->SetText("  Zoe ");
  // The log shows validation before the change event, both for "Zoe".
  EXPECT_EQ(Log, (std::vector<String>{"validate Zoe", "change Zoe"}));
  // Only blanks trim to empty, which the validator refuses.
  EXPECT_THROW(Name->SetText("   "), EDatabaseError);
  EXPECT_EQ(Name->AsString(), "Zoe");  // the refused value is not kept
  DS->Cancel();

  // Required: the post fails with a message naming the field
  DS->Append();
  DS->FieldByName("Name")->SetAsString("Nobody");
  try {
    DS->Post();
    FAIL();
  } catch (const EDatabaseError& E) {
    // ID is left null on the new row, and the post fails with a message naming it.
    EXPECT_TRUE(E.Message().contains("ID")) << E.what();
  }
  // The failed post keeps the row in insert mode so it can be fixed or cancelled.
  EXPECT_EQ(DS->State(), dsInsert);
  DS->Cancel();
}

TEST(DataSetEditing, ReadOnlyFieldsAndBrowseMode) {
  auto DS = MakePeople();
  // Outside edit or insert mode setting a field is refused.
  EXPECT_THROW(DS->FieldByName("Name")->SetAsString("x"), EDatabaseError);  // not editing
  DS->FieldByName("Name")->SetReadOnly(true);
  DS->Edit();
  // A read-only field is refused even during an edit.
  EXPECT_THROW(DS->FieldByName("Name")->SetAsString("x"), EDatabaseError);
  DS->Cancel();
}

TEST(DataSetEditing, DeleteKeepsTheCursorOnTheNextRow) {
  auto DS = MakePeople();
  DS->SetRecNo(2);
  DS->Delete();
  // Deleting row 2 makes the next row, ID 3, current without reaching Eof.
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 3);
  EXPECT_FALSE(DS->Eof());
  DS->Last();
  DS->Delete();
  // Deleting the last row moves back to the new last row, ID 5, and sets Eof.
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 5);
  EXPECT_TRUE(DS->Eof());
  // the usual delete loop empties the dataset
  DS->First();
  while (!DS->Eof()) DS->Delete();
  // Each delete moves to the following row; after the last one, Eof ends the loop with all rows
  // gone.
  EXPECT_TRUE(DS->IsEmpty());
  EXPECT_EQ(DS->RecordCount(), 0);
}

// ---- Bookmarks --------------------------------------------------------------------

TEST(Bookmarks, NameARowAcrossSortFilterAndDelete) {
  auto DS = MakePeople();
  // ID 3 is Cyril, ID 5 is Emile.
  DS->Locate("ID", 3, {});
  const TBookmark Cyril = DS->GetBookmark();
  DS->Locate("ID", 5, {});
  const TBookmark Emile = DS->GetBookmark();
  // Bookmarks compare by position in the current view: Cyril comes first before any sort.
  EXPECT_LT(DS->CompareBookmarks(Cyril, Emile), 0);

  DS->SetSort("Name DESC");
  // Descending by name ignoring case: Emile, Dana, Cyril, barbara, then Adam before adam, keeping
  // their earlier order.
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{5, 4, 3, 2, 1, 6}));
  EXPECT_GT(DS->CompareBookmarks(Cyril, Emile), 0);  // by position in the view
  ASSERT_TRUE(DS->BookmarkValid(Cyril));
  DS->GotoBookmark(Cyril);
  EXPECT_EQ(DS->FieldByName("Name")->AsString(), "Cyril");
  // In the sorted view Cyril is third, so GotoBookmark puts RecNo at 3.
  EXPECT_EQ(DS->RecNo(), 3);

  // Only IDs 2 and 5 are in Brno, so Cyril is filtered out while Emile stays.
  DS->SetFilter("City = 'Brno'");
  DS->SetFiltered(true);
  EXPECT_FALSE(DS->BookmarkValid(Cyril));  // hidden by the filter
  EXPECT_THROW(DS->GotoBookmark(Cyril), EDatabaseError);
  DS->GotoBookmark(Emile);
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 5);
  DS->SetFiltered(false);
  // A hidden row's bookmark is valid again once the filter is off.
  EXPECT_TRUE(DS->BookmarkValid(Cyril));  // visible again

  DS->GotoBookmark(Cyril);
  DS->Delete();
  // A deleted row's bookmark no longer names a row; other bookmarks stay valid.
  EXPECT_FALSE(DS->BookmarkValid(Cyril));
  EXPECT_TRUE(DS->BookmarkValid(Emile));
  DS->SetSort("");
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{1, 2, 4, 5, 6}));
  DS->GotoBookmark(Emile);
  // Without the sort and with Cyril gone, Emile is fourth of 1, 2, 4, 5, 6.
  EXPECT_EQ(DS->RecNo(), 4);

  TBookmark B = DS->GetBookmark();
  // FreeBookmark empties the bookmark it is given.
  DS->FreeBookmark(B);
  EXPECT_TRUE(B.IsEmpty());
  EXPECT_FALSE(DS->BookmarkValid(B));

  // a bookmark of an earlier opening names nothing
  DS->Close();
  DS->Open();
  // Reopening makes bookmarks taken before invalid, even for rows with the same data.
  EXPECT_FALSE(DS->BookmarkValid(Emile));
}

TEST(Sorting, StableWithTiesNullsFirstAndTextIgnoringCase) {
  auto DS = MakePeople();
  DS->SetSort("Name");
  // Names compare ignoring case, so Adam (1) and adam (6) tie and keep their row order.
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{1, 6, 2, 3, 4, 5}));  // Adam/adam keep their order
  DS->SetSort("[City] ASC, ID DESC");
  // Several keys are separated by commas, and names may be in brackets, with a direction per key.
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{5, 2, 4, 6, 3, 1}));
  DS->SetSort("Amount");
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{4, 5, 1, 2, 3, 6}));
  DS->SetSort("Amount DESC");
  // Here the descending order is the exact reverse of the ascending one.
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{6, 3, 2, 1, 5, 4}));
  EXPECT_THROW(DS->SetSort("Nope"), EDatabaseError);
  EXPECT_THROW(DS->SetSort("Name UP"), EDatabaseError);
  // A refused sort text leaves the previous sort in place.
  EXPECT_EQ(DS->Sort(), "Amount DESC");
  DS->SetSort("");
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// ---- The post-leaves-filter rule --------------------------------------------------------

TEST(FilterCursor, PostedRowThatLeavesTheFilterMovesTheCursorToTheNextRow) {
  auto DS = MakePeople();
  DS->SetFilter("Active = false");
  DS->SetFiltered(true);
  // The filter keeps only IDs 2, 4 and 6.
  ASSERT_EQ(ViewIds(DS.get()), (std::vector<int>{2, 4, 6}));
  DS->First();
  DS->Edit();
  DS->FieldByName("Active")->SetAsBoolean(true);
  // ID 2 now fails the filter; after the post it leaves the view and the next row, ID 4, becomes
  // current.
  DS->Post();
  EXPECT_EQ(DS->RecordCount(), 2);
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 4);
  EXPECT_FALSE(DS->Eof());
  // a row that still passes stays current
  DS->Edit();
  DS->FieldByName("Name")->SetAsString("Dana K.");
  DS->Post();
  // ID 4 still passes the filter, so it stays current after the post.
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 4);
  // the last row leaving the filter ends the walk
  DS->Last();
  DS->Edit();
  DS->FieldByName("Active")->SetAsBoolean(true);
  DS->Post();
  // ID 6 was the last in view; once it leaves there is no next row, so Eof is set and one row
  // remains.
  EXPECT_TRUE(DS->Eof());
  EXPECT_EQ(DS->RecordCount(), 1);
}

TEST(FilterCursor, TheTranslationLoopVisitsEveryRowOnce) {
  // The loop of the application: process, post, and step on only when the
  // posted row is still current.
  auto DS = MakePeople();
  DS->SetFilter("Active = false");
  DS->SetFiltered(true);
  std::vector<int> Visited;
  DS->First();
  while (!DS->Eof()) {
    const int Id = DS->FieldByName("ID")->AsInteger();
    Visited.push_back(Id);
    if (Id != 4) {  // row 4 is left alone and stays in the filter
      DS->Edit();
      DS->FieldByName("Active")->SetAsBoolean(true);
      DS->Post();
    }
    // Next is called only when the posted row is still current; after a row left the view the
    // cursor is already on the next one, so stepping again would skip it.
    if (!DS->Eof() && DS->FieldByName("ID")->AsInteger() == Id) DS->Next();
  }
  EXPECT_EQ(Visited, (std::vector<int>{2, 4, 6}));
  // IDs 2 and 6 were changed and left the view; ID 4 was left alone and stays.
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{4}));
  DS->SetFiltered(false);
  EXPECT_EQ(DS->RecordCount(), 6);
}

TEST(FilterCursor, InsertedRowOutsideTheFilterLeavesTheView) {
  auto DS = MakePeople();
  DS->SetFilter("City = 'Brno'");
  DS->SetFiltered(true);
  DS->Append();
  DS->FieldByName("ID")->SetAsInteger(9);
  DS->FieldByName("City")->SetAsString("Tábor");
  DS->Post();
  // The new row is posted but not shown: Brno still has only IDs 2 and 5.
  EXPECT_EQ(DS->RecordCount(), 2);
  DS->SetFiltered(false);
  EXPECT_EQ(DS->RecordCount(), 7);
}

// ---- Locate and Lookup ---------------------------------------------------------------------

TEST(Locate, OptionsSeveralFieldsAndTheFilter) {
  auto DS = MakePeople();
  // Matching is case-sensitive by default, so "ADAM" finds nothing and "adam" finds ID 6.
  EXPECT_FALSE(DS->Locate("Name", "ADAM", {}));
  EXPECT_TRUE(DS->Locate("Name", "adam", {}));
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 6);
  EXPECT_TRUE(DS->Locate("Name", "ADAM", {loCaseInsensitive}));
  // With loCaseInsensitive both Adam and adam match; the first in view order, ID 1, wins.
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 1);  // the first in view order
  EXPECT_TRUE(DS->Locate("Name", "bar", {loPartialKey}));
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 2);
  // loPartialKey matches a prefix but is still case-sensitive.
  EXPECT_FALSE(DS->Locate("Name", "BAR", {loPartialKey}));
  // Several fields take a semicolon list and an array of values, one per field.
  EXPECT_TRUE(DS->Locate("Name;City", VarArrayOf({"adam", u"plzeň"}), {loCaseInsensitive}));
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 6);
  // A null key matches a null field; ID 1 has a null Note.
  EXPECT_TRUE(DS->Locate("Note", Variant::Null(), {}));
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 1);
  // The text of a date or number key is read as that field's type: "1975-06-30" finds ID 2 and
  // "30.25" finds ID 3.
  EXPECT_TRUE(DS->Locate("Born", "1975-06-30", {}));
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 2);
  EXPECT_TRUE(DS->Locate("Amount", "30.25", {}));
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 3);
  // An unknown field name is refused with a database error.
  EXPECT_THROW(DS->Locate("Missing", 1, {}), EDatabaseError);

  DS->SetSort("ID DESC");
  // In descending ID order adam (6) comes before Adam (1) and is found first.
  EXPECT_TRUE(DS->Locate("Name", "ADAM", {loCaseInsensitive}));
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 6);
  DS->SetFilter("ID < 6");
  DS->SetFiltered(true);
  EXPECT_TRUE(DS->Locate("Name", "ADAM", {loCaseInsensitive}));
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 1);
  // ID 6 is filtered out, so neither Locate nor Lookup sees it.
  EXPECT_FALSE(DS->Locate("ID", 6, {}));
  // Lookup returns null when no row matches.
  EXPECT_EQ(DS->Lookup("ID", 6, "Name"), Variant::Null());
  // Several result fields come back as an array in the order named.
  const Variant R = DS->Lookup("ID", 2, "Name;City");
  EXPECT_EQ(R[0].AsString(), "barbara");
  EXPECT_EQ(R[1].AsString(), "Brno");
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 1);  // Lookup does not move
}

TEST(Locate, HashIndexFollowsChangedRows) {
  auto DS = MakePeople();
  // The first Brno row in view is ID 2.
  EXPECT_TRUE(DS->Locate("City", "brno", {loCaseInsensitive}));
  DS->Edit();
  DS->FieldByName("City")->SetAsString("Jihlava");
  DS->Post();
  EXPECT_TRUE(DS->Locate("City", "Jihlava", {}));
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 2);
  // After ID 2 moves to Jihlava, the only Brno row left is ID 5.
  EXPECT_TRUE(DS->Locate("City", "brno", {loCaseInsensitive}));
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 5);
  DS->Delete();
  EXPECT_FALSE(DS->Locate("City", "brno", {loCaseInsensitive}));
  // AppendRecord fills the fields in order: ID, Name, City.
  DS->AppendRecord({10, "New", "Brno"});
  EXPECT_TRUE(DS->Locate("City", "BRNO", {loCaseInsensitive}));
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 10);
}

// Random edits, appends, inserts, deletes and cancels, under a sort and a
// filter that come and go: after each step Locate on one and on two fields
// finds the row a scan of the view finds (the indexes and view positions of a
// view beyond 64 rows follow the changes instead of being rebuilt).
TEST(Locate, IndexesAgreeWithAScanAfterEveryChange) {
  // A separate dataset with 120 rows is built so the view is larger than 64 rows.
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("ID", ftInteger);
  DS.FieldDefs()->Add("Name", ftWideString, 10);
  DS.FieldDefs()->Add("City", ftWideString, 10);
  DS.CreateDataSet();
  // Each name appears in lower and upper case so case-insensitive matches find more rows than
  // case-sensitive ones.
  QStringList NameList;  // n0..n29 and N0..N29: a few rows per name
  for (int I = 0; I < 30; ++I) NameList << QStringLiteral("n%1").arg(I) << QStringLiteral("N%1").arg(I);
  const char* Cities[] = {"x", "X", "y"};
  quint32 Seed = 12345;
  // A fixed linear congruential generator makes the run repeat; Rand(N) returns 0 to N-1 from the
  // higher bits.
  auto Rand = [&Seed](int N) {
    Seed = Seed * 1103515245u + 12345u;
    return int((Seed >> 16) % quint32(N));
  };
  int NextId = 1;
  for (; NextId <= 120; ++NextId) DS.AppendRecord({NextId, NameList[Rand(60)], Cities[Rand(3)]});
  // ScanFirst walks the view with First and Next and returns the first matching ID, or -1; it
  // moves the cursor, which Locate then sets again.
  auto ScanFirst = [&DS](const String& Name, const String* City, bool CI) {
    const Qt::CaseSensitivity Cs = CI ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (DS.First(); !DS.Eof(); DS.Next())
      if (DS.FieldByName("Name")->AsString().compare(Name, Cs) == 0 &&
          (!City || DS.FieldByName("City")->AsString().compare(*City, Cs) == 0))
        return DS.FieldByName("ID")->AsInteger();
    return -1;
  };
  for (int Step = 0; Step < 400; ++Step) {
    // Cases 0 and 1 edit, 2 appends, 3 inserts, 4 deletes, 5 cancels an append, 6 changes the
    // sort, 7 toggles the filter, 8 changes nothing.
    switch (Rand(9)) {
      case 0:
      case 1:
        if (!DS.IsEmpty()) {
          // RecNo counts from 1, so 1 + Rand(count) picks any row in view.
          DS.SetRecNo(1 + Rand(DS.RecordCount()));
          DS.Edit();
          DS.FieldByName(Rand(2) ? "Name" : "City")->SetAsString(Rand(2) ? NameList[Rand(60)] : Cities[Rand(3)]);
          DS.Post();
        }
        break;
      case 2: DS.AppendRecord({NextId++, NameList[Rand(60)], Cities[Rand(3)]}); break;
      case 3:
        // On an empty dataset the insert goes without first placing the cursor.
        if (!DS.IsEmpty()) DS.SetRecNo(1 + Rand(DS.RecordCount()));
        DS.InsertRecord({NextId++, NameList[Rand(60)], Cities[Rand(3)]});
        break;
      case 4:
        if (!DS.IsEmpty()) {
          DS.SetRecNo(1 + Rand(DS.RecordCount()));
          DS.Delete();
        }
        break;
      case 5:
        DS.Append();
        DS.FieldByName("Name")->SetAsString("a");
        DS.Cancel();
        break;
      case 6: DS.SetSort(Rand(2) ? String() : String("City DESC, Name")); break;
      case 7:
        // Toggling the filter hides or shows the "y" rows.
        DS.SetFilter("City <> 'y'");
        DS.SetFiltered(!DS.Filtered());
        break;
      default: break;
    }
    // Random keys, some present in the view and some not, so misses are checked as well as hits.
    const String Name = NameList[Rand(60)], City = Cities[Rand(3)];
    const bool CI = Rand(2);
    const TLocateOptions Options = CI ? TLocateOptions{loCaseInsensitive} : TLocateOptions{};
    const int Expected1 = ScanFirst(Name, nullptr, CI);
    const bool Found1 = DS.Locate("Name", Name, Options);
    // ASSERT stops at the first step where Locate and the scan disagree, with the step number in
    // the message.
    ASSERT_EQ(Found1 ? DS.FieldByName("ID")->AsInteger() : -1, Expected1) << "step " << Step;
    const int Expected2 = ScanFirst(Name, &City, CI);
    const bool Found2 = DS.Locate("Name;City", VarArrayOf({Name, City}), Options);
    // Locate on two fields must agree with the two-field scan.
    ASSERT_EQ(Found2 ? DS.FieldByName("ID")->AsInteger() : -1, Expected2) << "step " << Step;
  }
}

// ---- Calculated and lookup fields ---------------------------------------------------------

TEST(CalcFields, CalculatedAndLookupFieldsFollowTheRow) {
  FormatSettings = TFormatSettings();
  // The owner frees both datasets and all the fields when the test ends.
  TComponent Owner(nullptr);
  auto* Cities = new TMemDataSet(&Owner);
  Cities->FieldDefs()->Add("CityID", ftInteger);
  Cities->FieldDefs()->Add("CityName", ftWideString, 20);
  Cities->CreateDataSet();
  Cities->AppendRecord({1, "Prague"});
  Cities->AppendRecord({2, "Brno"});

  auto* DS = new TMemDataSet(&Owner);
  // Fields made before opening are persistent: they decide which columns the dataset has and stay
  // after Close.
  auto* Id = new TIntegerField(&Owner);
  Id->SetFieldName("ID");
  Id->SetDataSet(DS);
  auto* CityId = new TIntegerField(&Owner);
  CityId->SetFieldName("CityID");
  CityId->SetDataSet(DS);
  auto* Price = new TFloatField(&Owner);
  Price->SetFieldName("Price");
  Price->SetDataSet(DS);
  auto* Total = new TFloatField(&Owner);
  Total->SetFieldName("Total");
  // A calculated field gets its value only from OnCalcFields.
  Total->SetFieldKind(fkCalculated);
  Total->SetDataSet(DS);
  auto* City = new TWideStringField(&Owner);
  City->SetFieldName("City");
  // A lookup field finds the row in Cities whose CityID equals this row's CityID and shows its
  // CityName.
  City->SetFieldKind(fkLookup);
  City->SetLookupDataSet(Cities);
  City->SetKeyFields("CityID");
  City->SetLookupKeyFields("CityID");
  City->SetLookupResultField("CityName");
  City->SetDataSet(DS);
  int Calls = 0;
  // OnCalcFields runs in dsCalcFields state, where a calculated field may be set.
  DS->OnCalcFields = [&](TDataSet* D) {
    ++Calls;
    EXPECT_EQ(D->State(), dsCalcFields);
    D->FieldByName("Total")->SetAsFloat(D->FieldByName("Price")->AsFloat() * 2);
  };
  DS->CreateDataSet();  // the persistent data fields define the columns
  // Only the three data fields become FieldDefs; the calculated and the lookup field do not.
  EXPECT_EQ(DS->FieldDefs()->Count(), 3);
  EXPECT_FALSE(DS->DefaultFields());
  DS->AppendRecord({1, 2, 10.0});
  DS->AppendRecord({2, 1, 1.5});
  DS->AppendRecord({3, 9, 4.0});
  DS->First();
  EXPECT_DOUBLE_EQ(Total->AsFloat(), 20);
  // Row 1 has CityID 2, which is Brno, and Total 10 * 2 = 20.
  EXPECT_EQ(City->AsString(), "Brno");
  DS->Next();
  EXPECT_DOUBLE_EQ(Total->AsFloat(), 3);
  EXPECT_EQ(City->AsString(), "Prague");
  DS->Next();
  // CityID 9 has no row in Cities, so the lookup is null.
  EXPECT_TRUE(City->IsNull());  // no such city
  // an edit recalculates
  DS->Edit();
  Price->SetAsFloat(7);
  CityId->SetAsInteger(1);
  // Changing a field during the edit recalculates at once: 7 * 2 = 14, and CityID 1 is Prague.
  EXPECT_DOUBLE_EQ(Total->AsFloat(), 14);
  EXPECT_EQ(City->AsString(), "Prague");
  DS->Post();
  // A lookup field cannot be set.
  EXPECT_THROW(City->SetAsString("x"), EDatabaseError);
  // calculated and lookup fields take part in the filter
  DS->SetFilter("Total > 5 AND City = 'prague'");
  DS->SetFiltered(true);
  // Only row 3 matches: its Total is 14 and its city Prague; row 1 has Total 20 but is Brno, and
  // the 'prague' in the filter matches Prague.
  EXPECT_EQ(ViewIds(DS), (std::vector<int>{3}));
  EXPECT_GT(Calls, 0);
  // the lookup follows the lookup dataset's own filter
  DS->SetFiltered(false);
  Cities->SetFilter("CityID <> 2");
  Cities->SetFiltered(true);
  DS->First();
  // Row 1 looks up CityID 2, which the Cities filter now hides, so the lookup is null.
  EXPECT_TRUE(City->IsNull());
  // persistent fields stay after close
  DS->Close();
  // The five persistent fields stay after Close, and FindField matches names ignoring case.
  EXPECT_EQ(DS->FieldCount(), 5);
  EXPECT_EQ(DS->FindField("city"), City);
}

TEST(CalcFields, MissingPersistentFieldFailsTheOpen) {
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("A", ftInteger);
  // A persistent field named "B" has no matching FieldDef.
  auto* F = new TIntegerField(&DS);
  F->SetFieldName("B");
  F->SetDataSet(&DS);
  try {
    DS.Open();
    FAIL();
  } catch (const EDatabaseError& E) {
    // The open fails with a message naming the field, and the dataset stays closed.
    EXPECT_TRUE(E.Message().contains("'B'")) << E.what();
  }
  EXPECT_FALSE(DS.Active());
}

// ---- Error events -------------------------------------------------------------------------

// A row store that refuses what its test tells it to.
class TRefusingDataSet : public TMemDataSet {
public:
  using TMemDataSet::TMemDataSet;
  // Count of next posts to refuse; each refusal uses up one.
  int RefusePosts = 0;
  // Count of next deletes to refuse.
  int RefuseDeletes = 0;
  // Count of next edits to refuse.
  int RefuseEdits = 0;
  // Count of posts that got through, used to make the inserted ID.
  int Posts = 0;

protected:
  // Throws while refusals remain; else counts the post and, for an insert with a null first
  // column, writes 100 + Posts into it as the key a store would hand out.
  void InternalPostRow(bool Inserting, Variant* Values, const Variant* OldValues) override {
    if (RefusePosts > 0) {
      --RefusePosts;
      throw EDatabaseError("constraint failed");
    }
    ++Posts;
    if (Inserting && Values[0].IsNull()) Values[0] = 100 + Posts;  // an autoincrement read back
  }
  // Throws while refusals remain; else deletes nothing itself and lets the delete go on.
  void InternalDeleteRow(const Variant*) override {
    if (RefuseDeletes > 0) {
      --RefuseDeletes;
      throw EDatabaseError("row is referenced");
    }
  }
  // Throws while refusals remain, before the dataset enters dsEdit.
  void InternalEdit() override {
    if (RefuseEdits > 0) {
      --RefuseEdits;
      throw EDatabaseError("row is locked");
    }
  }
};

// Two rows with null IDs are posted and get 101 and 102; the cursor is on "one".
std::unique_ptr<TRefusingDataSet> MakeRefusing() {
  FormatSettings = TFormatSettings();
  auto DS = std::make_unique<TRefusingDataSet>(nullptr);
  DS->FieldDefs()->Add("ID", ftAutoInc);
  DS->FieldDefs()->Add("Name", ftWideString, 20);
  DS->CreateDataSet();
  DS->AppendRecord({Variant(), "one"});
  DS->AppendRecord({Variant(), "two"});
  DS->First();
  return DS;
}

TEST(ErrorEvents, PostErrorAnswers) {
  struct Case {
    TDataAction Action;
    int Refusals;
    bool Throws;
    bool Abort;
    TDataSetState StateAfter;
  };
  // Each case: the handler's answer, how many posts are refused, and whether Post throws, as
  // EAbort or not, and the state after.
  const Case Cases[] = {
      {daFail, 1, true, false, dsEdit},
      {daAbort, 1, true, true, dsEdit},
      {daRetry, 2, false, false, dsBrowse},
  };
  // Each case gets its own dataset so refusals and counts start fresh.
  for (const Case& C : Cases) {
    auto DS = MakeRefusing();
    int Calls = 0;
    String Seen;
    // The handler records each call and the message and answers with the case's action.
    DS->OnPostError = [&](TDataSet*, EDatabaseError& E, TDataAction& Action) {
      ++Calls;
      Seen = E.Message();
      Action = C.Action;
    };
    DS->Edit();
    DS->FieldByName("Name")->SetAsString("changed");
    DS->RefusePosts = C.Refusals;
    bool Threw = false, WasAbort = false;
    try {
      // With daRetry and two refusals there are three tries: two refused, each calling the
      // handler, and one that succeeds.
      DS->Post();
    } catch (const EAbort&) {
      // EAbort is caught first because a database error handler would also take it otherwise.
      Threw = WasAbort = true;
    } catch (const EDatabaseError&) {
      Threw = true;
    }
    EXPECT_EQ(Threw, C.Throws) << int(C.Action);
    EXPECT_EQ(WasAbort, C.Abort) << int(C.Action);
    EXPECT_EQ(DS->State(), C.StateAfter) << int(C.Action);
    EXPECT_EQ(Seen, "constraint failed");
    // Fail and abort call the handler once; retry calls it once per refusal.
    EXPECT_EQ(Calls, C.Action == daRetry ? 2 : 1);
    // the edit is kept when the post failed
    EXPECT_EQ(DS->FieldByName("Name")->AsString(), "changed");
    if (DS->State() == dsEdit) DS->Cancel();
    // After a failed post Cancel restores "one"; after the retried post "changed" was posted and
    // stays.
    EXPECT_EQ(DS->FieldByName("Name")->AsString(), C.Action == daRetry ? "changed" : "one");
  }
}

TEST(ErrorEvents, DeleteAndEditErrors) {
  auto DS = MakeRefusing();
  DS->OnDeleteError = [](TDataSet*, EDatabaseError&, TDataAction& A) { A = daAbort; };
  DS->RefuseDeletes = 1;
  // daAbort turns the refusal into EAbort, and the row stays.
  EXPECT_THROW(DS->Delete(), EAbort);
  EXPECT_EQ(DS->RecordCount(), 2);  // nothing deleted
  DS->RefuseDeletes = 1;
  DS->OnDeleteError = [](TDataSet*, EDatabaseError&, TDataAction& A) { A = daRetry; };
  // daRetry calls InternalDeleteRow again, which now lets it through.
  DS->Delete();
  EXPECT_EQ(DS->RecordCount(), 1);

  DS->RefuseEdits = 1;
  // Without a handler the store's own error reaches the caller, and the dataset stays in dsBrowse.
  EXPECT_THROW(DS->Edit(), EDatabaseError);  // no handler: fails
  EXPECT_EQ(DS->State(), dsBrowse);
  DS->RefuseEdits = 1;
  DS->OnEditError = [](TDataSet*, EDatabaseError&, TDataAction& A) { A = daAbort; };
  // With daAbort the edit fails with EAbort instead, still in dsBrowse.
  EXPECT_THROW(DS->Edit(), EAbort);
  EXPECT_EQ(DS->State(), dsBrowse);
}

TEST(ErrorEvents, RequiredFieldErrorReachesOnPostError) {
  auto DS = MakePeople();
  bool Called = false;
  DS->OnPostError = [&](TDataSet*, EDatabaseError& E, TDataAction& A) {
    Called = true;
    A = daAbort;
  };
  DS->Append();
  DS->FieldByName("Name")->SetAsString("no id");
  // The missing ID is reported through OnPostError too, so the handler's abort decides the
  // exception.
  EXPECT_THROW(DS->Post(), EAbort);
  EXPECT_TRUE(Called);
  DS->Cancel();
}

TEST(ErrorEvents, AutoincrementValueIsReadBack) {
  auto DS = MakeRefusing();
  DS->Append();
  DS->FieldByName("Name")->SetAsString("three");
  DS->Post();
  // Two posts came before, so this third one gets 100 + 3 = 103, written back into the field.
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 103);
}

// ---- Events order -----------------------------------------------------------------------------

TEST(Events, OrderOfDataSetEvents) {
  auto DS = MakePeople();
  std::vector<std::string> Log;
  // Rec makes a handler that logs its label; Name is copied into the handler because the parameter
  // is gone once Rec returns.
  auto Rec = [&](const char* Name) { return [&, Name](TDataSet*) { Log.push_back(Name); }; };
  DS->BeforeEdit = Rec("BeforeEdit");
  DS->AfterEdit = Rec("AfterEdit");
  DS->BeforePost = Rec("BeforePost");
  DS->AfterPost = Rec("AfterPost");
  DS->BeforeScroll = Rec("BeforeScroll");
  DS->AfterScroll = Rec("AfterScroll");
  DS->BeforeInsert = Rec("BeforeInsert");
  DS->AfterInsert = Rec("AfterInsert");
  DS->OnNewRecord = Rec("OnNewRecord");
  DS->BeforeCancel = Rec("BeforeCancel");
  DS->AfterCancel = Rec("AfterCancel");
  DS->BeforeDelete = Rec("BeforeDelete");
  DS->AfterDelete = Rec("AfterDelete");
  DS->BeforeClose = Rec("BeforeClose");
  DS->AfterClose = Rec("AfterClose");
  DS->BeforeOpen = Rec("BeforeOpen");
  DS->AfterOpen = Rec("AfterOpen");
  // Edit, a change, then Next, which posts before it scrolls.
  DS->Edit();
  DS->FieldByName("Name")->SetAsString("x");
  DS->Next();
  DS->Insert();
  DS->Cancel();
  DS->Delete();
  DS->Close();
  DS->Open();
  // Insert scrolls around OnNewRecord; Cancel of an untouched insert logs no scroll; Delete
  // scrolls between BeforeDelete and AfterDelete; Close and Open log no scroll.
  const std::vector<std::string> Expected{
      "BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll",
      "BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll",
      "BeforeCancel", "AfterCancel", "BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll",
      "BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen"};
  EXPECT_EQ(Log, Expected);
}

TEST(Refresh, KeepsTheCurrentRowAndReappliesTheFilter) {
  auto DS = MakePeople();
  DS->SetFilter("Active = true");
  DS->SetFiltered(true);
  // ID 3 is active, so it is in the filtered view.
  DS->Locate("ID", 3, {});
  int Before = 0, After = 0;
  DS->BeforeRefresh = [&](TDataSet*) { ++Before; };
  DS->AfterRefresh = [&](TDataSet*) { ++After; };
  DS->Refresh();
  // Refresh keeps ID 3 current and fires each refresh event once.
  EXPECT_EQ(DS->FieldByName("ID")->AsInteger(), 3);
  EXPECT_EQ(Before, 1);
  EXPECT_EQ(After, 1);
}

TEST(Blobs, BytesFilesAndStreams) {
  FormatSettings = TFormatSettings();
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("Pic", ftGraphic);
  DS.FieldDefs()->Add("Memo", ftMemo);
  DS.CreateDataSet();
  DS.Append();
  // Six bytes with a zero byte inside, so the length comes from the size and not from a
  // terminator.
  const QByteArray Bytes("\x89PNG\0\x01", 6);
  auto* Pic = DS.FieldByName("Pic")->As<TBlobField>();
  ASSERT_TRUE(Pic && Pic->IsBlob());
  Pic->SetAsBytes(Bytes);
  {
    // A blob stream in write mode fills the field when it is freed at the end of the block.
    std::unique_ptr<TStream> S(DS.CreateBlobStream(DS.FieldByName("Memo"), bmWrite));
    S->WriteBuffer("hello", 5);
  }
  DS.Post();
  EXPECT_EQ(Pic->AsBytes(), Bytes);
  EXPECT_EQ(Pic->BlobSize(), 6);
  EXPECT_EQ(DS.FieldByName("Memo")->AsString(), "hello");
  // A memo field displays a fixed marker; the text is only in AsString.
  EXPECT_EQ(DS.FieldByName("Memo")->DisplayText(), "(MEMO)");
  std::unique_ptr<TStream> R(DS.CreateBlobStream(Pic, bmRead));
  EXPECT_EQ(R->Size(), 6);
  TMemoryStream Out;
  Pic->SaveToStream(&Out);
  EXPECT_EQ(Out.Size(), 6);
  // A write stream is refused outside edit or insert mode.
  EXPECT_THROW(DS.CreateBlobStream(Pic, bmWrite), EDatabaseError);  // not editing
}

// A blob saved over a file gives it the file's permission bits but not its
// set-user-ID or set-group-ID bit; a file system that keeps no modes takes
// the file all the same.
TEST(Blobs, SavedOverAFileTakesOnlyItsPermissionBits) {
  FormatSettings = TFormatSettings();
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("Pic", ftBlob);
  DS.CreateDataSet();
  DS.Append();
  DS.FieldByName("Pic")->SetAsBytes(QByteArray("new"));
  DS.Post();
  auto* Pic = DS.FieldByName("Pic")->As<TBlobField>();
  QTemporaryDir Dir;
  const String File = Dir.filePath(QStringLiteral("tool"));
  WriteAll(File, "old");
  // The target gets set-user-ID, set-group-ID and 0755 so the test can show which bits the save
  // keeps.
  ASSERT_EQ(::chmod(QFile::encodeName(File).constData(), 06755), 0);
  Pic->SaveToFile(File);
  EXPECT_EQ(ReadAll(File), QByteArray("new"));
  struct stat St;
  ASSERT_EQ(::stat(QFile::encodeName(File).constData(), &St), 0);
  // Only the 0755 permission bits carry over.
  EXPECT_EQ(St.st_mode & 07777, 0755u);

  WriteAll(File, "old");
  // TFailingFileCalls makes chmod calls in the directory fail, as on a file system that keeps no
  // modes.
  TFailingFileCalls Refuse(Dir.path(), fcChmod);
  Pic->SaveToFile(File);
  // The chmod was tried once and refused, yet the bytes were still written.
  EXPECT_EQ(Refuse.Refused(), 1);
  EXPECT_EQ(ReadAll(File), QByteArray("new"));
  // No temporary file is left beside the target after the save.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("tool")});
}

// The temporary file of a blob save has a name of its own: a file of the
// user's named after the target with ".tmp" keeps its bytes.
TEST(Blobs, SaveLeavesTheUsersTmpFileAlone) {
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("Doc", ftBlob);
  DS.CreateDataSet();
  DS.Append();
  DS.FieldByName("Doc")->SetAsBytes(QByteArray("saved"));
  DS.Post();
  QTemporaryDir Dir;
  const String File = Dir.filePath(QStringLiteral("doc.bin"));
  // A file named like a temporary file of the target is placed first; its bytes must come through
  // the save unchanged.
  WriteAll(File + QStringLiteral(".tmp"), "the user's own");
  DS.FieldByName("Doc")->As<TBlobField>()->SaveToFile(File);
  EXPECT_EQ(ReadAll(File), QByteArray("saved"));
  EXPECT_EQ(ReadAll(File + QStringLiteral(".tmp")), QByteArray("the user's own"));
  // Exactly the two files remain: the saved target and the untouched .tmp file.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"doc.bin", "doc.bin.tmp"}));
}

}  // namespace

namespace {

// A number is a count of days only within the calendar's years 1 to 9999;
// beyond them it is refused naming it. A text reads in the user's format, the
// field's display format or the ISO form, and else is refused naming it.
TEST(DataSetEditing, DateFieldsTakeCalendarDaysAndTheirDisplayFormat) {
  auto DS = MakePeople();
  // The German locale gives a dd.mm.yyyy short date and German month names.
  const TUserLocale User("de_DE");
  ASSERT_TRUE(User.Set());
  auto* Born = DS->FieldByName("Born")->As<TDateTimeField>();
  struct Case {
    Variant Value;
    const char* Format;
    TDateTime Date;     // when taken
    const char* Error;  // when refused: the start of the message
  };
  // 2958465 is 9999-12-31 and -693593 is 0001-01-01; one day past either end is refused, and NaN
  // as well.
  const Case Cases[] = {
      {2958465.0, "", TestDate(9999, 12, 31), nullptr},
      {-693593.0, "", TestDate(1, 1, 1), nullptr},
      {43831, "", TestDate(2020, 1, 1), nullptr},
      {2958466.0, "", 0, "2958466 is not a valid value for field 'Born'"},
      {-700000.0, "", 0, "-700000 is not a valid value for field 'Born'"},
      {1e10, "", 0, "10000000000 is not a valid value for field 'Born'"},
      {Variant(std::nan("")), "", 0, "NAN is not a valid value for field 'Born'"},
      {Variant(static_cast<long long>(20200105)), "yyyymmdd", 0, "20200105 is not a valid value for field 'Born'"},
      {"20200105", "yyyymmdd", TestDate(2020, 1, 5), nullptr},
      {"20200105", "", 0, "'20200105' is not a valid date and time for field 'Born'"},
      {"20201305", "yyyymmdd", 0, "'20201305' is not a valid date and time for field 'Born'"},
      {"05.01.2020", "yyyymmdd", TestDate(2020, 1, 5), nullptr},
      {"2020-01-05", "dd.mm.yyyy", TestDate(2020, 1, 5), nullptr},
      {"5. Januar 2020", "d. mmmm yyyy", TestDate(2020, 1, 5), nullptr},
  };
  DS->Edit();
  for (const Case& C : Cases) {
    // The trace shows the value as text together with the format.
    SCOPED_TRACE(VarToStr(C.Value).toStdString() + " " + C.Format);
    // A display format is a second form for reading text, beside the locale's and ISO.
    Born->SetDisplayFormat(QString::fromLatin1(C.Format));
    // Clearing first lets the refused cases check that nothing was stored.
    Born->Clear();
    try {
      // A number as a variant is a day count, even with yyyymmdd set, so 20200105 as an integer is
      // out of range.
      Born->SetValue(C.Value);
      EXPECT_FALSE(C.Error);
      EXPECT_EQ(Born->AsDateTime(), C.Date);
    } catch (const EDatabaseError& E) {
      // A case with no error text must not reach here; ASSERT stops the test at once.
      ASSERT_TRUE(C.Error) << E.Message().toStdString();
      EXPECT_TRUE(E.Message().startsWith(QString::fromLatin1(C.Error))) << E.Message().toStdString();
      EXPECT_TRUE(Born->IsNull());
    }
  }
  DS->Cancel();
}

TEST(DataSetEditing, DateTextFollowsTheUsersFormat) {
  auto DS = MakePeople();
  // With d/M/yyyy the day comes first, so "3/2/2001" is read day first.
  FormatSettings.ShortDateFormat = "d/M/yyyy";
  TField* Born = DS->FieldByName("Born");
  DS->Edit();
  Born->SetAsString("3/2/2001");  // 3 February
  EXPECT_EQ(Born->AsDateTime(), TestDate(2001, 2, 3));
  Born->SetAsString("2001-02-04");  // ISO is always understood
  EXPECT_EQ(Born->AsDateTime(), TestDate(2001, 2, 4));
  DS->Cancel();
  // a quoted date in a filter is read the same way
  DS->SetFilter("Born = '30/6/1975'");
  DS->SetFiltered(true);
  // The filter's quoted date is read in d/M/yyyy, so '30/6/1975' matches ID 2, born 30 June 1975.
  EXPECT_EQ(ViewIds(DS.get()), (std::vector<int>{2}));
  // The default settings are put back for later tests.
  FormatSettings = TFormatSettings();
}

// What a date or date-time field shows in a locale is what it takes back when
// the text is typed into it again (a grid's cell, an imported text), in locales
// whose dates carry words, marks of the writing direction or a blank between
// their fields.
TEST(DataSetEditing, ShownDatesAreTakenBackInEveryLocale) {
  const TFormatSettings Saved = FormatSettings;
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("Day", ftDate);
  DS.FieldDefs()->Add("At", ftDateTime);
  DS.CreateDataSet();
  DS.Append();
  const TDateTime Day = EncodeDate(2026, 12, 14), At = EncodeDate(2026, 1, 5) + EncodeTime(13, 45, 10, 0);
  // Locales whose dates carry words, direction marks or a blank inside them.
  for (const char* Locale : {"bg_BG", "ar_EG", "ar_SA", "kkj_CM", "nn_NO", "zh_TW", "ee_GH", "de_DE"}) {
    SCOPED_TRACE(Locale);
    // The locale's format settings are set directly, without changing the C library's locale.
    FormatSettings = TFormatSettings::Create(QString::fromLatin1(Locale));
    TField* DayF = DS.FieldByName("Day");
    TField* AtF = DS.FieldByName("At");
    DayF->SetAsDateTime(Day);
    AtF->SetAsDateTime(At);
    // The display texts are taken before the fields are cleared and typed back.
    const String DayText = DayF->DisplayText(), AtText = AtF->DisplayText();
    DayF->Clear();
    AtF->Clear();
    DayF->SetText(DayText);
    AtF->SetText(AtText);
    EXPECT_EQ(DayF->AsDateTime(), Day) << DayText.toStdString();
    // The time is compared to within 1e-9 of a day, well below one second.
    EXPECT_NEAR(AtF->AsDateTime(), At, 1e-9) << AtText.toStdString();
  }
  DS.Cancel();
  // The saved settings are restored for later tests.
  FormatSettings = Saved;
}

}  // namespace

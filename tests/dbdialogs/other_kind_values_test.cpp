// A column holds whatever value a statement stored in it: a text or bytes in a
// number column, a text that is no date or bytes in a date column. Each
// reader gives such a value as the engine holds it, or refuses naming it: the
// grid's texts, filter by selection and the column's value list, and the
// text, SYLK and workbook exports (the files read back by LibreOffice and
// openpyxl). Beside them, an ordinary value of the column goes through the
// same readers as before.

#include "ADODB.h"
#include "ADOSupport.h"
#include "ExportFixture.h"
#include "LibreOfficeLook.h"
#include "OpenpyxlReader.h"
#include "SLKExport.h"
#include "TXTExport.h"
#include "vDBGridFilter.h"
#include "vdbtool.h"

#include <QJsonArray>
#include <QTextStream>
#include <sqlite3.h>

namespace {

// A column declaration and the values stored in it, as SQL literals; the
// first is one of the column's own kind. The query reads the column V, or
// the expression Expr of it, which has no declared type.
struct TColumnCase {
  const char* Decl;
  std::vector<const char*> Values;
  const char* Expr = "V";
};

const TColumnCase kColumns[] = {
    {"INTEGER", {"12", "'abc'", "'ab*'", "x'3132'", "x'616263'", "'1 2'"}},
    {"REAL", {"2.5", "'abc'", "'ab*'", "x'3132'", "x'616263'", "12"}},
    {"CURRENCY", {"7.25", "'abc'", "'ab*'", "x'3132'", "'1 2'"}},
    // numbers as counts of days: dates from the first day of year 1 to the
    // last millisecond of 9999 (before 1899-12-30 too), and numbers beyond
    {"DATETIME",
     {"'2024-05-06 07:08:09'", "'no date'", "'ab*'", "x'3132'", "'10000-01-01 00:00:00'", "'abc'", "45000.5",
      "-693593", "-5.25", "2958465.999999988", "9007199254740993", "-9223372036854775808", "1e300",
      "123456789.12345678", "2958466", "-693594"}},
    // numbers alone, no text among them
    {"DATETIME", {"45000.5", "9007199254740993", "1e300", "-693594", "2958465.999999988", "-9223372036854775808"}},
    // bytes beside the texts of their UTF-8, in columns read as texts
    {"TEXT", {"'12'", "x'3132'", "''", "x''", "'abc'", "x'616263'"}},
    {"", {"'12'", "x'3132'", "''", "x''", "x'616263'"}},
    {"", {"'12'", "x'3132'", "''", "x''"}, "CASE WHEN V IS NULL THEN NULL ELSE V END"},
    {"TEXT", {"'12'", "x'3132'", "''", "x''"}, "coalesce(V, NULL)"},
};

// The engine's own view of row Id: its kind, its text, and the rows whose
// value equals it.
struct TEngineValue {
  String Kind;
  String Text;
  double Real = 0;
  QStringList Equal;
};

TEngineValue EngineValue(const String& File, const TColumnCase& C, int Id) {
  TEngineValue R;
  sqlite3* Db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(File.toUtf8().constData(), &Db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* St = nullptr;
  const QByteArray E = C.Expr;
  sqlite3_prepare_v2(Db, "SELECT typeof(" + E + "), CAST(" + E + " AS TEXT), " + E + " FROM T WHERE ID = ?", -1, &St,
                     nullptr);
  sqlite3_bind_int(St, 1, Id);
  if (sqlite3_step(St) == SQLITE_ROW) {
    R.Kind = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(St, 0)));
    R.Text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(St, 1)));
    R.Real = sqlite3_column_double(St, 2);
  }
  sqlite3_finalize(St);
  sqlite3_prepare_v2(Db, "SELECT ID FROM T WHERE " + E + " IS (SELECT " + E + " FROM T WHERE ID = ?) ORDER BY ID", -1,
                     &St, nullptr);
  sqlite3_bind_int(St, 1, Id);
  while (sqlite3_step(St) == SQLITE_ROW) R.Equal << QString::number(sqlite3_column_int(St, 0));
  sqlite3_finalize(St);
  sqlite3_close(Db);
  return R;
}

// The value list's item is one no filter names, for the reason Why.
bool ItemRefuses(const vdbgridfilter::TFilterValueList::TItem& It, const String& Why) { return It.Refusal == Why; }

// Whether the engine holds a value of another kind than field F reads: bytes,
// a text where a number or a date is due, but for a date column's text of a
// date (the form it stores dates in), or in a date column a number no day of
// the years 1 to 9999 counts.
bool OfAnotherKind(const TEngineValue& E, const TField* F, const char* Decl) {
  if (E.Kind == QLatin1String("blob")) return true;
  if (E.Kind == QLatin1String("integer") || E.Kind == QLatin1String("real"))
    return QLatin1String(Decl) == QLatin1String("DATETIME") && !(E.Real >= -693593 && E.Real < 2958466);
  if (E.Kind != QLatin1String("text") || dynamic_cast<const TStringField*>(F)) return false;
  bool Date = false;
  DateTimeFromIso(E.Text, &Date);
  return !(Date && QLatin1String(Decl) == QLatin1String("DATETIME"));
}

// The IDs the dataset shows, in order.
QStringList Ids(TDataSet* DS) {
  QStringList L;
  for (DS->First(); !DS->Eof(); DS->Next()) L << DS->FieldByName(QStringLiteral("ID"))->AsString();
  return L;
}

// Each SYLK file (by its base name) as LibreOffice shows its cells: soffice
// converts them to CSV in Dir, and Python's csv module reads the rows.
QJsonObject SylkAsLibreOfficeReadsIt(const QStringList& Files, const String& Dir) {
  const QStringList Csv = ConvertWithLibreOffice(Files, Dir, {QStringLiteral("--infilter=SYLK")},
                                                 QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                                                 QStringLiteral("csv"));
  if (Csv.isEmpty()) return {};
  const TPythonRun Py = RunPython(QStringLiteral(R"PY(
import csv, json, os, sys
out = {}
for p in sys.argv[1:]:
    with open(p, newline="", encoding="utf-8") as f:
        out[os.path.splitext(os.path.basename(p))[0]] = list(csv.reader(f))
print(json.dumps(out))
)PY"),
                                  Csv);
  EXPECT_EQ(Py.ExitCode, 0) << Py.Err.toStdString();
  return QJsonDocument::fromJson(Py.Out).object();
}

// The rows a filter keeps, or "refused: " and its message.
String Filtered(TDataSet* DS, const std::function<String()>& Condition) {
  String Result;
  try {
    const String Cond = Condition();
    DS->SetFilter(Cond);
    DS->SetFiltered(true);
    Result = Ids(DS).join(u',');
  } catch (const Exception& E) {
    Result = QStringLiteral("refused: ") + E.Message();
  }
  DS->SetFiltered(false);
  DS->SetFilter(String());
  return Result;
}

// The value cell of each row of a workbook's first sheet (column B from row
// 2) as "value:type".
QStringList BookCells(const QJsonObject& Book, int Rows) {
  const QJsonObject Cells =
      Book[QStringLiteral("sheets")].toArray().at(0).toObject()[QStringLiteral("cells")].toObject();
  QStringList L;
  for (int R = 2; R < Rows + 2; ++R) {
    const QJsonObject Cell = Cells[QStringLiteral("B%1").arg(R)].toObject();
    const QJsonValue V = Cell[QStringLiteral("v")];
    L << (Cell.isEmpty() || V.isNull() ? QStringLiteral("-")
                                       : (V.isString() ? V.toString() : QString::number(V.toDouble(), 'g', 17)) +
                                             u':' + Cell[QStringLiteral("t")].toString());
  }
  return L;
}

}  // namespace

class OtherKindValues : public ExportTest {
protected:
  void SetUp() override {
    ExportTest::SetUp();
    File = Path(QStringLiteral("values.mdb"));
    Con = new TADOConnection(nullptr);
    Con->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(File));
    Con->SetCreateIfMissing(true);
    Con->Open();
  }
  void TearDown() override {
    Con->Free();
    ExportTest::TearDown();
  }
  // A table T(ID, V) of the column's values, in order, and a query of it.
  std::unique_ptr<TADOQuery> Open(const TColumnCase& C) {
    Con->Execute(QStringLiteral("DROP TABLE IF EXISTS T"));
    Con->Execute(QStringLiteral("CREATE TABLE T(ID INTEGER PRIMARY KEY, V %1)").arg(QString::fromLatin1(C.Decl)));
    for (size_t I = 0; I < C.Values.size(); ++I)
      Con->Execute(QStringLiteral("INSERT INTO T VALUES (%1, %2)").arg(I + 1).arg(QString::fromLatin1(C.Values[I])));
    auto Q = std::make_unique<TADOQuery>(nullptr);
    Q->SetConnection(Con);
    Q->SQL()->SetText(QStringLiteral("SELECT ID, %1 AS V FROM T ORDER BY ID").arg(QString::fromLatin1(C.Expr)));
    Q->Open();
    return Q;
  }
  String File;
  TADOConnection* Con = nullptr;
};

// Each reader over each value, one line per value; written to
// $POLY_OTHER_KIND_TABLE when set, to set one version's answers beside another's.
TEST_F(OtherKindValues, EveryReaderGivesTheValueAsHeldOrRefusesNamingIt) {
  QStringList Table;
  const bool Python = QFile::exists(QStringLiteral("/usr/bin/python3"));
  QStringList SylkFiles;
  QList<QStringList> SylkTexts;
  for (const TColumnCase& C : kColumns) {
    const std::string Decl = std::string(C.Decl) + " read as " + C.Expr;
    SCOPED_TRACE(Decl);
    auto Q = Open(C);
    TField* F = Q->FieldByName(QStringLiteral("V"));
    const int Rows = int(C.Values.size());

    // the exports of the whole table
    TTXTExport Text(nullptr);
    Text.SetActionAfter(aaNone);
    Text.SetFillChar(QChar());
    Text.SetFieldSeparator(QStringLiteral(";"));
    Text.SetExportFile(Path(QStringLiteral("values.txt")));
    QFile::remove(Text.ExportFile());
    String TextError;
    try {
      Text.Execute(Q.get());
    } catch (const Exception& E) {
      TextError = E.Message();
    }
    const QStringList Lines = String::fromUtf8(Bytes(Text.ExportFile())).split(QStringLiteral("\r\n"));

    TSLKExport Sylk(nullptr);
    Sylk.SetActionAfter(aaNone);
    Sylk.SetExportFile(Path(QStringLiteral("values-%1.slk").arg(SylkFiles.size() + 1)));
    QStringList SylkValues;
    try {
      Sylk.Execute(Q.get());
      for (int I = 0; I < Sylk.ExportResult()->Count(); ++I)
        if (const String L = Sylk.ExportResult()->Strings(I); L.startsWith(QLatin1String("C;K"))) SylkValues << L.mid(3);
    } catch (const Exception& E) {
      SylkValues << QStringLiteral("failed: ") + E.Message();
    }
    SylkFiles << Sylk.ExportFile();

    QStringList Cells;
    if (Python) {
      TvXLSExport Book(nullptr);
      Book.SetActionAfter(aaNone);
      Book.SetOptions({xleExportTitles});
      Book.SetExportFile(Path(QStringLiteral("values.xlsx")));
      QFile::remove(Book.ExportFile());
      try {
        Book.ExportDBTable(Q.get());
        Cells = BookCells(ReadWithOpenpyxl(Book.ExportFile()), Rows);
      } catch (const Exception& E) {
        Cells << QStringLiteral("failed: ") + E.Message();
      }
    }

    vdbgridfilter::TFilterValueList List;
    String ListError;
    try {
      List.Scan(Q.get(), F, F);
    } catch (const Exception& E) {
      ListError = E.Message();
    }

    QStringList Texts;
    for (int Id = 1; Id <= Rows; ++Id) {
      const TEngineValue E = EngineValue(File, C, Id);
      const std::string Trace = (C.Values[size_t(Id - 1)] + (" held as " + E.Kind)).toStdString();
      SCOPED_TRACE(Trace);
      ASSERT_TRUE(Q->Locate(QStringLiteral("ID"), Id, {}));
      auto Read = [](const std::function<String()>& R) {
        try {
          return R();
        } catch (const Exception& X) {
          return QStringLiteral("failed: ") + X.Message();
        }
      };
      const String Shown = Read([F] { return F->DisplayText(); });
      const String AsText = Read([F] { return F->AsString(); });
      const String BySelection = Filtered(Q.get(), [F] { return FieldValueFilter(F, FieldValueFilterText(F), F->IsNull()); });
      ASSERT_TRUE(Q->Locate(QStringLiteral("ID"), Id, {}));
      String ByList = ListError.isEmpty() ? String() : QStringLiteral("refused: ") + ListError;
      if (ByList.isEmpty()) {
        // the item of this row's value, checked alone
        String Value;
        int Item = -1;
        try {
          Value = FieldValueFilterText(F);
          Item = List.IndexOfValue(Value);
        } catch (const EDatabaseError& X) {
          Value = X.Message();
          for (int I = 0; I < List.Count(); ++I)
            if (ItemRefuses(List.Item(I), Value)) Item = I;
        }
        ByList = Item < 0 ? QStringLiteral("not listed: ") + Value
                          : Filtered(Q.get(), [&] { return vdbgridfilter::BuildCheckedFilter(F, List, {Item}); });
        ASSERT_TRUE(Q->Locate(QStringLiteral("ID"), Id, {}));
      }
      const String TextField = TextError.isEmpty() && Id < Lines.size() ? Lines[Id].section(u';', 1) : TextError;
      const String SylkField = SylkValues.value(Id * 2 - 1, SylkValues.value(0));
      const String Cell = Cells.value(Id - 1, Cells.value(0));
      Table << QStringLiteral("%1 %2 [%3]: shown=%4 text=%5 selection=%6 list=%7 txt=%8 slk=%9 xlsx=%10")
                   .arg(QString::fromStdString(Decl), QString::fromLatin1(C.Values[size_t(Id - 1)]), E.Kind, Shown,
                        AsText, BySelection, ByList, TextField, SylkField)
                   .arg(Cell);
      // The exact text of the value: the engine's own, but for a real, whose
      // engine text has 15 digits, digits that read back to the real it holds.
      String Want = E.Text;
      if (E.Kind == QLatin1String("real") && OfAnotherKind(E, F, C.Decl)) {
        bool Ok = false;
        const double X = Shown.toDouble(&Ok);
        EXPECT_TRUE(Ok && X == E.Real) << Shown.toStdString() << " is not the engine's " << E.Text.toStdString();
        EXPECT_LE(Shown.size(), 24) << Shown.toStdString();
        Want = Shown;
      }
      const String Equal = E.Equal.join(u',');
      auto KeepsOrRefuses = [&](const String& Got) {
        EXPECT_TRUE(Got == Equal || (Got.startsWith(QLatin1String("refused: ")) && Got.contains(Want)))
            << Got.toStdString() << " against the engine's " << Equal.toStdString();
      };
      KeepsOrRefuses(BySelection);
      KeepsOrRefuses(ByList);
      Texts << (OfAnotherKind(E, F, C.Decl) ? Want : String());
      if (!OfAnotherKind(E, F, C.Decl)) {
        EXPECT_FALSE(Shown.startsWith(QLatin1String("failed"))) << Shown.toStdString();
        continue;
      }
      // a value of another kind: its text in every reader
      EXPECT_EQ(Shown.toStdString(), Want.toStdString());
      EXPECT_EQ(AsText.toStdString(), Want.toStdString());
      EXPECT_EQ(TextField.toStdString(), Want.toStdString());
      EXPECT_EQ(SylkField.toStdString(), (u'"' + Want + u'"').toStdString());
      // an empty text writes no cell, as the text '' does
      if (Python) {
        EXPECT_EQ(Cell.toStdString(), (Want.isEmpty() ? QStringLiteral("-") : Want + QStringLiteral(":s")).toStdString());
      }
    }
    SylkTexts << Texts;
  }

  // LibreOffice reads each held text of a SYLK file as that text
  const QJsonObject Office = SylkAsLibreOfficeReadsIt(SylkFiles, Dir.path());
  for (int K = 0; K < SylkFiles.size(); ++K) {
    const QJsonArray Rows = Office[QFileInfo(SylkFiles[K]).completeBaseName()].toArray();
    for (int R = 0; R < SylkTexts[K].size(); ++R) {
      const String Want = SylkTexts[K][R];
      if (Want.isEmpty()) continue;
      const String Got = Rows.at(R + 1).toArray().at(1).toString();
      EXPECT_EQ(Got.toStdString(), Want.toStdString()) << SylkFiles[K].toStdString() << " row " << R + 2;
      Table << QStringLiteral("%1 row %2: LibreOffice reads %3").arg(QFileInfo(SylkFiles[K]).fileName()).arg(R + 2).arg(Got);
    }
  }
  if (const String Out = qEnvironmentVariable("POLY_OTHER_KIND_TABLE"); !Out.isEmpty()) {
    QFile OutFile(Out);
    ASSERT_TRUE(OutFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QTextStream(&OutFile) << Table.join(u'\n') << u'\n';
  }
}

// A filter typed on a column read as texts holding bytes beside the texts of
// their UTF-8 keeps the rows the engine keeps: bytes equal no text and order
// after every text.
TEST_F(OtherKindValues, TypedFiltersSetBytesApartFromTexts) {
  const TColumnCase Columns[] = {
      {"TEXT", {"'12'", "x'3132'", "''", "x''", "'abc'", "x'616263'"}},
      {"", {"'12'", "x'3132'", "''", "x''", "'abc'", "x'616263'"}},
      {"", {"'12'", "x'3132'", "''", "x''", "'abc'", "x'616263'"}, "CASE WHEN V IS NULL THEN NULL ELSE V END"},
  };
  const char* Conditions[] = {"= '12'", "<> '12'", "= ''", "> 'zzz'", "<= 'zzz'", ">= 'abc'", "< '2'", "= '0'", "> '12'", "< '13'", "<> ''"};
  for (const TColumnCase& C : Columns) {
    auto Q = Open(C);
    ASSERT_TRUE(dynamic_cast<TStringField*>(Q->FieldByName(QStringLiteral("V"))));
    for (const char* Cond : Conditions) {
      const std::string Trace = std::string(C.Decl) + " read as " + C.Expr + " " + Cond;
      SCOPED_TRACE(Trace);
      QStringList Engine;
      sqlite3* Db = nullptr;
      ASSERT_EQ(sqlite3_open_v2(File.toUtf8().constData(), &Db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
      sqlite3_stmt* St = nullptr;
      const QByteArray Sql = QByteArray("SELECT ID FROM T WHERE ") + C.Expr + ' ' + Cond + " ORDER BY ID";
      ASSERT_EQ(sqlite3_prepare_v2(Db, Sql.constData(), -1, &St, nullptr), SQLITE_OK);
      while (sqlite3_step(St) == SQLITE_ROW) Engine << QString::number(sqlite3_column_int(St, 0));
      sqlite3_finalize(St);
      sqlite3_close(Db);
      EXPECT_EQ(Filtered(Q.get(), [&] { return QStringLiteral("V ") + QString::fromLatin1(Cond); }).toStdString(),
                Engine.join(u',').toStdString());
    }
  }
}

// A date-time posted into a DATETIME column is stored to the millisecond, the
// calendar's last moment on its last day; read back, shown and filtered by
// selection, it is the moment posted, also before 1899-12-30.
TEST_F(OtherKindValues, DateTimesKeepTheirMomentThroughStoreAndFilter) {
  const double LastMs = 1.0 / 86400000;
  const struct {
    double Posted;
    const char* Stored;
  } Cases[] = {
      {45000.5, "2023-03-15 12:00:00"},
      {-1.25, "1899-12-29 06:00:00"},
      {-0.00893, "1899-12-30 00:12:51.552"},
      {0.00893, "1899-12-30 00:12:51.552"},
      {MaxDateTime + 1 - 0.3 * LastMs, "9999-12-31 23:59:59.999"},
      {MaxDateTime + 1 - LastMs, "9999-12-31 23:59:59.999"},
      {MinDateTime - 1 + 0.3 * LastMs, "0001-01-02 00:00:00"},
      {-2 + 0.3 * LastMs, "1899-12-30 00:00:00"},
      {45000 + 1 - 0.3 * LastMs, "2023-03-16 00:00:00"},
  };
  Con->Execute(QStringLiteral("CREATE TABLE T(ID INTEGER PRIMARY KEY, V DATETIME)"));
  auto Q = std::make_unique<TADOQuery>(nullptr);
  Q->SetConnection(Con);
  Q->SQL()->SetText(QStringLiteral("SELECT ID, V FROM T ORDER BY ID"));
  Q->Open();
  int Id = 0;
  for (const auto& C : Cases) {
    Q->Append();
    Q->FieldByName(QStringLiteral("ID"))->SetAsInteger(++Id);
    Q->FieldByName(QStringLiteral("V"))->SetAsDateTime(C.Posted);
    Q->Post();
  }
  // Posted, each row is kept by the filter of its own value; read back, each
  // shows the moment stored, and the filter keeps the rows the engine finds
  // equal to it.
  auto Check = [&](bool ReadBack) {
    Id = 0;
    for (const auto& C : Cases) {
      ++Id;
      SCOPED_TRACE(std::string(ReadBack ? "read back " : "posted ") + C.Stored);
      ASSERT_TRUE(Q->Locate(QStringLiteral("ID"), Id, {}));
      TField* F = Q->FieldByName(QStringLiteral("V"));
      const String Kept = Filtered(Q.get(), [F] { return FieldValueFilter(F, FieldValueFilterText(F), F->IsNull()); });
      ASSERT_TRUE(Q->Locate(QStringLiteral("ID"), Id, {}));
      if (!ReadBack) {
        EXPECT_TRUE(Kept.split(u',').contains(QString::number(Id))) << Kept.toStdString();
        continue;
      }
      const TEngineValue E = EngineValue(File, {"DATETIME", {}}, Id);
      EXPECT_EQ(E.Text.toStdString(), C.Stored);
      EXPECT_EQ(Kept.toStdString(), E.Equal.join(u',').toStdString());
      bool Ok = false;
      EXPECT_EQ(F->DisplayText().toStdString(),
                DateTimeToStr(DateTimeFromIso(QString::fromLatin1(C.Stored), &Ok)).toStdString());
    }
  };
  Check(false);
  Q->Close();
  Con->Close();  // the posts reach the file
  Con->Open();
  Q->Open();
  Check(true);
}

// A filter of a date column of numbers names a number no date-time can be by
// the text the field gives it, and keeps the rows the engine holds equal to
// that number (2^53 + 1 is not 2^53); any other writing of such a number is
// refused naming it, as before.
TEST_F(OtherKindValues, FilterNamesANumberBeyondTheCalendarByItsOwnText) {
  auto Q = Open({"DATETIME", {"9007199254740992", "9007199254740993", "1e300", "-693594", "45000.5"}});
  const struct {
    const char* Condition;
    const char* Engine;  // the same comparison in SQL, or null where the filter refuses
  } Cases[] = {
      {"V = '9007199254740993'", "V = 9007199254740993"},
      {"V = 9007199254740993", "V = 9007199254740993"},
      {"V = '9007199254740992'", "V = 9007199254740992"},
      {"V = '1E+300'", "V = 1e300"},
      {"V = '-693594'", "V = -693594"},
      {"V <> '9007199254740993'", "V <> 9007199254740993"},
      {"V = '1e300'", nullptr},
      {"V = '9007199254740993.0'", nullptr},
      {"V = '00009007199254740993'", nullptr},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Condition);
    const String Got = Filtered(Q.get(), [&] { return QString::fromLatin1(C.Condition); });
    if (!C.Engine) {
      const String Named = QString::fromLatin1(C.Condition).section(u'\'', 1, 1);
      EXPECT_TRUE(Got.startsWith(QLatin1String("refused: ")) && Got.contains(u'\'' + Named + u'\'')) << Got.toStdString();
      continue;
    }
    QStringList Want;
    sqlite3* Db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(File.toUtf8().constData(), &Db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* St = nullptr;
    sqlite3_prepare_v2(Db, ("SELECT ID FROM T WHERE " + std::string(C.Engine) + " ORDER BY ID").c_str(), -1, &St, nullptr);
    while (sqlite3_step(St) == SQLITE_ROW) Want << QString::number(sqlite3_column_int(St, 0));
    sqlite3_finalize(St);
    sqlite3_close(Db);
    EXPECT_EQ(Got.toStdString(), Want.join(u',').toStdString());
  }
}

// A column of no declared kind holding numbers and texts is read as texts: the
// number 12 and the text '12' both show "12", and a filter of the shown text
// keeps both records, typed, by selection or from the value list (with every
// item but one checked, each left out in turn), also for a text posted or a
// number read again after the opening and in a compound SELECT of a number
// column and a text column. A dataset filtered by such a text opens again
// after another program stored the number beside the text.
TEST_F(OtherKindValues, ATextAColumnHoldsAsANumberAndAsATextFiltersBothRecords) {
  const TColumnCase Mixed[] = {
      {"", {"12", "'12'", "5", "'abc'", "0.1", "'0.1'", "'7'"}},
      {"", {"12", "'12'", "5", "'abc'", "0.1", "'0.1'", "'7'"}, "CASE WHEN V IS NULL THEN NULL ELSE V END"},
  };
  const struct {
    const char* Condition;
    const char* Kept;
  } Conditions[] = {
      {"= '12'", "1,2"}, {"= 12", "1,2"}, {"<> '12'", "3,4,5,6,7"}, {"= '0.1'", "5,6"},
      {"= 0.1", "5,6"},  {"= 'abc'", "4"}, {"= 5", "3"},              {"= '7'", "7"},
  };
  for (const TColumnCase& C : Mixed) {
    auto Q = Open(C);
    TField* F = Q->FieldByName(QStringLiteral("V"));
    ASSERT_TRUE(dynamic_cast<TStringField*>(F));
    for (const auto& T : Conditions) {
      SCOPED_TRACE(std::string(C.Expr) + " " + T.Condition);
      EXPECT_EQ(Filtered(Q.get(), [&] { return QStringLiteral("V ") + QString::fromLatin1(T.Condition); }).toStdString(),
                T.Kept);
    }
    // by selection and from the value list: every record showing the text
    vdbgridfilter::TFilterValueList List;
    List.Scan(Q.get(), F, F);
    for (Q->First(); !Q->Eof(); Q->Next()) {
      const String Text = F->AsString();
      SCOPED_TRACE(QStringLiteral("record %1 (%2)").arg(Q->FieldByName(QStringLiteral("ID"))->AsString(), Text).toStdString());
      QStringList Same, Others;
      TBookmark B = Q->GetBookmark();
      for (Q->First(); !Q->Eof(); Q->Next())
        (F->AsString() == Text ? Same : Others) << Q->FieldByName(QStringLiteral("ID"))->AsString();
      Q->GotoBookmark(B);
      const String Cond = FieldValueFilter(F, FieldValueFilterText(F), F->IsNull());
      const int Item = List.IndexOfValue(FieldValueFilterText(F));
      ASSERT_GE(Item, 0);
      EXPECT_EQ(Filtered(Q.get(), [&] { return Cond; }), Same.join(u','));
      std::vector<int> AllBut;
      for (int I = 0; I < List.Count(); ++I)
        if (I != Item) AllBut.push_back(I);
      EXPECT_EQ(Filtered(Q.get(), [&] { return vdbgridfilter::BuildCheckedFilter(F, List, AllBut); }), Others.join(u','));
      Q->GotoBookmark(B);
      Q->FreeBookmark(B);
    }
  }

  // A text posted beside a number of its digits, and a number read again
  // beside a text of its digits, after the opening.
  auto Q = Open({"", {"12", "'abc'", "'7'", "'x'"}});
  TField* F = Q->FieldByName(QStringLiteral("V"));
  Q->Append();
  Q->FieldByName(QStringLiteral("ID"))->SetAsInteger(5);
  F->SetAsString(QStringLiteral("12"));
  Q->Post();
  EXPECT_EQ(Filtered(Q.get(), [] { return QStringLiteral("V = '12'"); }), "1,5");
  Con->Execute(QStringLiteral("UPDATE T SET V = 7 WHERE ID = 4"));
  ASSERT_TRUE(Q->Locate(QStringLiteral("ID"), 4));
  ASSERT_TRUE(Q->RefreshRecord(QStringLiteral("ID")));
  EXPECT_EQ(Filtered(Q.get(), [] { return QStringLiteral("V = '7'"); }), "3,4");

  // A dataset filtered by the text opens again once another program stored
  // the number beside it.
  Q = Open({"", {"'12'", "'abc'", "'x'"}});
  Q->SetFilter(QStringLiteral("V = '12' OR V = 'abc'"));
  Q->SetFiltered(true);
  EXPECT_EQ(Ids(Q.get()).join(u','), "1,2");
  Con->Execute(QStringLiteral("INSERT INTO T VALUES (4, 12)"));
  Q->Close();
  Q->Open();
  EXPECT_EQ(Ids(Q.get()).join(u','), "1,2,4");

  // A compound SELECT of a number column and a text column.
  Con->Execute(QStringLiteral("CREATE TABLE N(ID INTEGER PRIMARY KEY, V INTEGER)"));
  Con->Execute(QStringLiteral("CREATE TABLE S(ID INTEGER PRIMARY KEY, V TEXT)"));
  Con->Execute(QStringLiteral("INSERT INTO N VALUES (1, 12), (2, 5)"));
  Con->Execute(QStringLiteral("INSERT INTO S VALUES (3, '12'), (4, 'abc')"));
  auto U = std::make_unique<TADOQuery>(nullptr);
  U->SetConnection(Con);
  U->SQL()->SetText(QStringLiteral("SELECT ID, V FROM N UNION ALL SELECT ID, V FROM S ORDER BY ID"));
  U->Open();
  ASSERT_TRUE(dynamic_cast<TStringField*>(U->FieldByName(QStringLiteral("V"))));
  EXPECT_EQ(Filtered(U.get(), [] { return QStringLiteral("V = '12'"); }), "1,3");
  EXPECT_EQ(Filtered(U.get(), [] { return QStringLiteral("V = 5"); }), "2");
  EXPECT_EQ(Filtered(U.get(), [] { return QStringLiteral("V = 'abc'"); }), "4");
}

// Ordinary values beside the others, in the same kinds of columns: a value
// list with all its items checked but one keeps exactly the checked records,
// and filter by selection each record; a workbook writes 1 and 2.5 as number
// cells under a sum; a REAL column's 2.5, posted or typed, and a typed 2.5 in
// a NUMBER column and one of no declared type, are stored and shown as 2.5; a
// DECIMAL field takes a typed 12345; a memo column's text '12' filtered by
// selection keeps its record.
TEST_F(OtherKindValues, OrdinaryValuesGoThroughEveryReader) {
  // the value list and filter by selection
  for (const TColumnCase& C : {TColumnCase{"", {"1", "2", "'x'", "'y'"}}, TColumnCase{"LONGTEXT", {"'12'", "'abc'"}}}) {
    SCOPED_TRACE(C.Decl);
    auto Q = Open(C);
    TField* F = Q->FieldByName(QStringLiteral("V"));
    vdbgridfilter::TFilterValueList List;
    List.Scan(Q.get(), F, F);
    ASSERT_EQ(List.Count(), int(C.Values.size()));
    for (int Left = 0; Left < List.Count(); ++Left) {
      std::vector<int> Checked;
      QStringList Kept;
      for (int I = 0; I < List.Count(); ++I)
        if (I != Left) Checked.push_back(I);
      for (Q->First(); !Q->Eof(); Q->Next())
        if (F->AsString() != List.Item(Left).Value) Kept << Q->FieldByName(QStringLiteral("ID"))->AsString();
      EXPECT_EQ(Filtered(Q.get(), [&] { return vdbgridfilter::BuildCheckedFilter(F, List, Checked); }),
                Kept.join(u','))
          << List.Item(Left).Value.toStdString();
    }
    for (int Id = 1; Id <= int(C.Values.size()); ++Id) {
      ASSERT_TRUE(Q->Locate(QStringLiteral("ID"), Id, {}));
      EXPECT_EQ(Filtered(Q.get(), [F] { return FieldValueFilter(F, FieldValueFilterText(F), F->IsNull()); }),
                QString::number(Id));
    }
  }

  // a workbook's numbers under their sum
  if (QFile::exists(QStringLiteral("/usr/bin/python3"))) {
    auto Q = Open({"REAL", {"1", "2.5"}});
    TvXLSExport Book(nullptr);
    Book.SetActionAfter(aaNone);
    Book.SetExportFile(Path(QStringLiteral("sum.xlsx")));
    ASSERT_TRUE(Book.Options().count(xleAddSumRow));
    Book.ExportDBTable(Q.get());
    const QJsonObject Book1 = ReadWithOpenpyxl(Book.ExportFile());
    EXPECT_EQ(BookCells(Book1, 2), QStringList({"1:n", "2.5:n"}));
    const QJsonObject Sum =
        Book1[QStringLiteral("sheets")].toArray().at(0).toObject()[QStringLiteral("cells")].toObject()[QStringLiteral("B4")].toObject();
    EXPECT_EQ(Sum[QStringLiteral("v")].toString(), "=SUM(B2:B3)");
  }

  // posted and typed into number columns of each declaration
  const String Typed = QStringLiteral("2") + FormatSettings.DecimalSeparator + QStringLiteral("5");
  for (const char* Decl : {"REAL", "NUMBER", ""}) {
    SCOPED_TRACE(Decl);
    for (const bool Post : {true, false}) {
      auto Q = Open({Decl, {"0.5"}});
      TField* F = Q->FieldByName(QStringLiteral("V"));
      ASSERT_TRUE(dynamic_cast<TFloatField*>(F));
      Q->Edit();
      if (Post)
        F->SetAsFloat(2.5);
      else
        F->SetText(Typed);
      Q->Post();
      Con->CommitPostGroup();
      EXPECT_EQ(F->DisplayText(), Typed);
      EXPECT_EQ(EngineValue(File, {Decl, {}}, 1).Kind, "real");
      EXPECT_EQ(EngineValue(File, {Decl, {}}, 1).Real, 2.5);
      Q->Close();
      Q->Open();
      EXPECT_EQ(Q->FieldByName(QStringLiteral("V"))->DisplayText(), Typed);
    }
  }
  auto Q = Open({"DECIMAL(20,0)", {"7"}});
  Q->Edit();
  Q->FieldByName(QStringLiteral("V"))->SetText(QStringLiteral("12345"));
  Q->Post();
  Con->CommitPostGroup();
  EXPECT_EQ(EngineValue(File, {"DECIMAL(20,0)", {}}, 1).Text, "12345");
  EXPECT_EQ(Q->FieldByName(QStringLiteral("V"))->AsString(), "12345");
}

// A whole number a double cannot hold (2^53 + 1), posted as a 64-bit integer
// or typed (its digits grouped or not), into a number field: a column whose
// kind is a number's (NUMBER, no declared type) stores it as given and the
// field shows it so, also after the dataset is opened again; a column of
// reals would store the nearest real, so the post is refused naming the
// number and the real, and the file keeps what it held.
TEST_F(OtherKindValues, AWholeNumberADoubleCannotHoldIsStoredAsGivenOrRefusedNamingIt) {
  const String Big = QStringLiteral("9007199254740993");
  const String Grouped = QStringList({"9", "007", "199", "254", "740", "993"}).join(FormatSettings.ThousandSeparator);
  const struct {
    const char* Decl;
    bool Stored;
  } Columns[] = {{"NUMBER", true}, {"", true}, {"REAL", false}, {"DOUBLE", false}};
  for (const auto& C : Columns) {
    for (const int Way : {0, 1, 2}) {
      SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(C.Decl), Way == 0 ? "posted" : Way == 1 ? "typed" : "typed grouped")
                       .toStdString());
      auto Q = Open({C.Decl, {"0.5"}});
      TField* F = Q->FieldByName(QStringLiteral("V"));
      ASSERT_TRUE(dynamic_cast<TFloatField*>(F));
      Q->Edit();
      if (Way == 0)
        F->SetAsLargeInt(9007199254740993LL);
      else
        F->SetText(Way == 1 ? Big : Grouped);
      String Error;
      try {
        Q->Post();
        Con->CommitPostGroup();
      } catch (const EDatabaseError& E) {
        Error = E.Message();
        Q->Cancel();
      }
      const TEngineValue E = EngineValue(File, {C.Decl, {}}, 1);
      if (C.Stored) {
        EXPECT_EQ(Error, String());
        EXPECT_EQ(E.Kind, "integer");
        EXPECT_EQ(E.Text, Big);
        EXPECT_EQ(F->AsString(), Big);
        Q->Close();
        Q->Open();
        EXPECT_EQ(Q->FieldByName(QStringLiteral("V"))->AsString(), Big);
      } else {
        EXPECT_EQ(Error, "The number 9007199254740993 cannot be stored exactly in column 'V', which holds reals: the "
                         "file would hold 9007199254740992");
        EXPECT_EQ(E.Kind, "real");
        EXPECT_EQ(E.Real, 0.5);
      }
    }
  }
}

// Bytes a memo column holds beside the text of their UTF-8 (x'3132' and '12'
// in a LONGTEXT column, shown as a memo): filter by selection and the value
// list refuse the bytes naming them, as for a text field, and keep the text's
// record for the text.
TEST_F(OtherKindValues, BytesAMemoColumnHoldsAreRefusedNamingThem) {
  auto Q = Open({"LONGTEXT", {"'12'", "x'3132'", "'abc'"}});
  TField* F = Q->FieldByName(QStringLiteral("V"));
  ASSERT_TRUE(dynamic_cast<TMemoField*>(F));
  vdbgridfilter::TFilterValueList List;
  List.Scan(Q.get(), F, F);
  const String Refusal = QStringLiteral("The value '12' of field 'V' is bytes (x'3132'), which a filter cannot name");
  ASSERT_TRUE(Q->Locate(QStringLiteral("ID"), 2, {}));
  EXPECT_EQ(Filtered(Q.get(), [F] { return FieldValueFilter(F, FieldValueFilterText(F), F->IsNull()); }),
            "refused: " + Refusal);
  int Refused = 0;
  for (int I = 0; I < List.Count(); ++I) Refused += ItemRefuses(List.Item(I), Refusal);
  EXPECT_EQ(Refused, 1);
  ASSERT_TRUE(Q->Locate(QStringLiteral("ID"), 1, {}));
  EXPECT_EQ(Filtered(Q.get(), [F] { return FieldValueFilter(F, FieldValueFilterText(F), F->IsNull()); }), "1");
  const int Item = List.IndexOfValue(QStringLiteral("12"));
  ASSERT_GE(Item, 0);
  EXPECT_EQ(Filtered(Q.get(), [&] { return vdbgridfilter::BuildCheckedFilter(F, List, {Item}); }), "1");
}

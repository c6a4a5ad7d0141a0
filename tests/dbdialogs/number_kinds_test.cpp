// Numbers as the engine holds them, through every reader: a field's value and
// text, filter by selection, the value list, and the text, SYLK and workbook
// exports read back by Python. Each column declaration is crossed with whole
// numbers (the 64-bit ends, beyond a double's 53 bits), reals (the shortest
// digits of a double, very large, a negative zero) and seeded random values;
// the answer is the engine's own (Python's sqlite3 module, or sqlite3 in the
// filter's case), never one this program computed.

#include "ADODB.h"
#include "ExportFixture.h"
#include "SLKExport.h"
#include "SysUtilsDecimal.h"
#include "TXTExport.h"
#include "vDBGridFilter.h"
#include "vdbtool.h"
#include "../PythonRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <random>
#include <set>
#include <sqlite3.h>

namespace {

// Literals every column declaration gets, one row each.
const char* const kLiterals[] = {
    "0", "1", "-1", "9007199254740991", "9007199254740992", "9007199254740993", "-9007199254740993",
    "9223372036854775807", "-9223372036854775808", "123456789.12345678", "0.1", "1e300", "-0.0", "1e15",
    "1234567890123456.0", "1e17", "2.5", "NULL",
};

// Seeded random values: whole numbers of every size and doubles of random bits.
QStringList RandomLiterals() {
  std::mt19937_64 Rng(108);
  QStringList L;
  for (int I = 0; I < 12; ++I) L << QString::number(qint64(Rng()) >> (Rng() % 64));
  for (int I = 0; I < 12;) {
    const quint64 Bits = Rng();
    double D;
    std::memcpy(&D, &Bits, sizeof D);
    if (!std::isfinite(D)) continue;
    L << QString::number(D, 'g', 17);
    ++I;
  }
  return L;
}

// The columns of the query: every declaration, and expressions mixing whole
// numbers and reals.
const char* const kQuery =
    "SELECT ID, I, R, NB, NU, D, X, CASE WHEN ID = 1 THEN 0.5 ELSE NB END AS K, coalesce(X, 2.5) AS Y "
    "FROM Nums ORDER BY ID";

// Compares, in Python, each file with the engine's values (its sqlite3
// module reading the same query): whole numbers digit for digit, reals as the
// same double. The text export writes a real as its field shows it (15
// digits), so there a real is compared with its 15-digit rounding.
const char* const kCheck = R"PY(
import csv, json, sqlite3, sys
import openpyxl
db, query, txt, slk, xlsx, skiptext = sys.argv[1:7]
skiptext = set(skiptext.split(','))
con = sqlite3.connect(db)
cur = con.execute(query)
names = [d[0] for d in cur.description]
rows = cur.fetchall()
bad = []
def same(kind, col, row, engine, got):
    if engine is None:
        ok = got in (None, '')
    elif isinstance(engine, int):
        if isinstance(got, str):
            ok = got.strip() == str(engine)
        elif kind == 'xlsx' and float(engine) != engine:
            # a workbook's numbers are doubles: the nearest one, a number cell
            ok = isinstance(got, (int, float)) and float(got) == float(engine)
        else:
            ok = got == engine and (isinstance(got, int) or float(engine) == engine)
    else:
        if isinstance(got, str):
            try:
                g = float(got)
            except ValueError:
                g = None
            ok = g == (float('%.15g' % engine) if kind == 'text' else engine)
        else:
            ok = got == engine
    if not ok:
        bad.append('%s %s row %d: engine %r, file %r' % (kind, col, row, engine, got))
with open(txt, newline='') as f:
    lines = list(csv.reader(f, delimiter=';'))[1:]
for r, (e, t) in enumerate(zip(rows, lines)):
    for c, name in enumerate(names):
        if name in skiptext and isinstance(e[c], float):
            continue
        same('text', name, r, e[c], t[c] if t[c] != '' else None)
cells, x, y = {}, 0, 0
for line in open(slk, encoding='latin-1').read().splitlines():
    parts = line.split(';')
    if parts[0] not in ('C', 'F'):
        continue
    for p in parts[1:]:
        if p[:1] == 'X': x = int(p[1:])
        elif p[:1] == 'Y': y = int(p[1:])
        elif p[:1] == 'K' and parts[0] == 'C':
            k = p[1:]
            if k.startswith('"'):
                cells[(y, x)] = k.strip('"')
            else:
                cells[(y, x)] = int(k) if k.lstrip('-').isdigit() else float(k)
for r, e in enumerate(rows):
    for c, name in enumerate(names):
        same('sylk', name, r, e[c], cells.get((r + 2, c + 1)))
ws = openpyxl.load_workbook(xlsx).active
for r, e in enumerate(rows):
    for c, name in enumerate(names):
        same('xlsx', name, r, e[c], ws.cell(row=r + 2, column=c + 1).value)
print(json.dumps(bad))
)PY";

class NumberKinds : public ExportTest {
protected:
  void SetUp() override {
    ExportTest::SetUp();
    Con = new TADOConnection(nullptr);
    Con->SetConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(Path(QStringLiteral("nums.mdb"))));
    Con->SetCreateIfMissing(true);
    Con->Open();
  }
  void TearDown() override {
    Con->Free();
    ExportTest::TearDown();
  }

  // The IDs of the rows the engine finds equal to row Id in column Col.
  std::set<int> EngineEqual(const String& Col, int Id) {
    sqlite3* Db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(Path(QStringLiteral("nums.mdb")).toUtf8().constData(), &Db, SQLITE_OPEN_READONLY,
                              nullptr),
              SQLITE_OK);
    const QByteArray Sql = QStringLiteral("WITH Q AS (%1) SELECT a.ID FROM Q a, Q b WHERE b.ID = ?1 AND "
                                          "(a.%2 = b.%2 OR (a.%2 IS NULL AND b.%2 IS NULL))")
                               .arg(QString::fromLatin1(kQuery), Col)
                               .toUtf8();
    sqlite3_stmt* S = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(Db, Sql.constData(), -1, &S, nullptr), SQLITE_OK) << sqlite3_errmsg(Db);
    sqlite3_bind_int(S, 1, Id);
    std::set<int> Ids;
    while (sqlite3_step(S) == SQLITE_ROW) Ids.insert(sqlite3_column_int(S, 0));
    sqlite3_finalize(S);
    sqlite3_close(Db);
    return Ids;
  }

  static std::set<int> KeptIds(TDataSet* DS) {
    std::set<int> Ids;
    for (DS->First(); !DS->Eof(); DS->Next()) Ids.insert(DS->FieldByName(QStringLiteral("ID"))->AsInteger());
    return Ids;
  }

  TADOConnection* Con = nullptr;
};

}  // namespace

TEST_F(NumberKinds, EveryReaderGivesTheEnginesValue) {
  Con->Execute(QStringLiteral("CREATE TABLE Nums(ID INTEGER PRIMARY KEY, I INTEGER, R REAL, NB NUMBER, "
                              "NU NUMERIC, D DECIMAL(18,4), X)"));
  QStringList Literals;
  for (const char* L : kLiterals) Literals << QString::fromLatin1(L);
  Literals << RandomLiterals();
  for (const String& L : Literals)
    Con->Execute(QStringLiteral("INSERT INTO Nums(I, R, NB, NU, D, X) VALUES (%1, %1, %1, %1, %1, %1)").arg(L));

  TADOQuery Q(nullptr);
  Q.SetConnection(Con);
  Q.SQL()->SetText(QString::fromLatin1(kQuery));
  Q.Open();

  // The value each field holds: a whole number the engine holds is a whole
  // number with every digit, in its text too; a real is the same double.
  sqlite3* Db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(Path(QStringLiteral("nums.mdb")).toUtf8().constData(), &Db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* S = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(Db, kQuery, -1, &S, nullptr), SQLITE_OK);
  for (Q.First(); !Q.Eof(); Q.Next()) {
    ASSERT_EQ(sqlite3_step(S), SQLITE_ROW);
    for (int C = 1; C < Q.FieldCount(); ++C) {
      TField* F = Q.Fields()->Fields(C);
      SCOPED_TRACE(QStringLiteral("%1 row %2").arg(F->FieldName()).arg(Q.RecNo()).toStdString());
      const Variant V = F->Value();
      switch (sqlite3_column_type(S, C)) {
        case SQLITE_NULL: EXPECT_TRUE(F->IsNull()); break;
        case SQLITE_INTEGER: {
          const qint64 E = sqlite3_column_int64(S, C);
          EXPECT_TRUE(V.IsOrdinal() ? V.AsInt64() == E : double(E) == V.AsDouble() && qint64(V.AsDouble()) == E)
              << V.AsString().toStdString() << " for " << E;
          EXPECT_EQ(F->AsString().toStdString(), QString::number(E).toStdString());
          EXPECT_EQ(F->DisplayText().toStdString(), QString::number(E).toStdString());
          break;
        }
        case SQLITE_FLOAT:
          EXPECT_TRUE(V.IsFloat()) << V.AsString().toStdString();
          EXPECT_EQ(V.AsDouble(), sqlite3_column_double(S, C));
          break;
      }
    }
  }
  sqlite3_finalize(S);
  sqlite3_close(Db);

  // Filter by selection keeps exactly the rows the engine finds equal, and so
  // does the value list's item of the value.
  const int Rows = Q.RecordCount();
  for (const char* Col : {"I", "R", "NB", "NU", "D", "X", "K", "Y"}) {
    TField* F = Q.FieldByName(QString::fromLatin1(Col));
    for (int Row = 1; Row <= Rows; ++Row) {
      Q.SetFiltered(false);
      Q.SetRecNo(Row);
      const int Id = Q.FieldByName(QStringLiteral("ID"))->AsInteger();
      SCOPED_TRACE(QStringLiteral("%1 of ID %2 (%3)").arg(Col).arg(Id).arg(F->AsString()).toStdString());
      const std::set<int> Engine = EngineEqual(QString::fromLatin1(Col), Id);
      // as filter by selection builds its condition, applied without its error dialog
      const String Cond = FieldValueFilter(F, FieldValueFilterText(F), F->IsNull());
      const bool Filtered = ApplyDataSetFilter(&Q, Cond, false);
      EXPECT_TRUE(Filtered) << Cond.toStdString();
      if (Filtered) {
        EXPECT_EQ(KeptIds(&Q), Engine) << Cond.toStdString();
      }
    }
    Q.SetFiltered(false);
    vdbgridfilter::TFilterValueList List;
    List.Scan(&Q, F, F);
    sqlite3* Db2 = nullptr;
    sqlite3_open_v2(Path(QStringLiteral("nums.mdb")).toUtf8().constData(), &Db2, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* Count = nullptr;
    sqlite3_prepare_v2(Db2,
                       QStringLiteral("SELECT count(DISTINCT %1) + max(%1 IS NULL) FROM (%2)")
                           .arg(QString::fromLatin1(Col), QString::fromLatin1(kQuery))
                           .toUtf8()
                           .constData(),
                       -1, &Count, nullptr);
    ASSERT_EQ(sqlite3_step(Count), SQLITE_ROW);
    EXPECT_EQ(List.Count(), sqlite3_column_int(Count, 0)) << Col;
    sqlite3_finalize(Count);
    sqlite3_close(Db2);
    for (int I = 0; I < List.Count(); ++I) {
      const String Cond = vdbgridfilter::BuildCheckedFilter(F, List, {I});
      if (!ApplyDataSetFilter(&Q, Cond, false)) {
        ADD_FAILURE() << "refused: " << Cond.toStdString();
        continue;
      }
      const std::set<int> Kept = KeptIds(&Q);
      EXPECT_FALSE(Kept.empty()) << Cond.toStdString();
      if (!Kept.empty()) {
        EXPECT_EQ(Kept, EngineEqual(QString::fromLatin1(Col), *Kept.begin())) << Cond.toStdString();
      }
    }
    Q.SetFiltered(false);
  }

  // The exports, read back by Python against the engine's values.
  TTXTExport Text(nullptr);
  Text.SetActionAfter(aaNone);
  Text.SetFillChar(QChar());
  Text.SetFieldSeparator(QStringLiteral(";"));
  Text.SetExportFile(Path(QStringLiteral("nums.txt")));
  ASSERT_TRUE(Text.Execute(&Q));
  TSLKExport Sylk(nullptr);
  Sylk.SetActionAfter(aaNone);
  Sylk.SetExportFile(Path(QStringLiteral("nums.slk")));
  ASSERT_TRUE(Sylk.Execute(&Q));
  TvXLSExport Book(nullptr);
  Book.SetActionAfter(aaNone);
  Book.SetOptions({xleExportTitles});
  Book.SetExportFile(Path(QStringLiteral("nums.xlsx")));
  ASSERT_TRUE(Book.ExportDBTable(&Q));
  // A NUMERIC or DECIMAL column shows its reals at its four decimals.
  const TPythonRun Py = RunPython(QString::fromLatin1(kCheck),
                                  {Path(QStringLiteral("nums.mdb")), QString::fromLatin1(kQuery), Text.ExportFile(),
                                   Sylk.ExportFile(), Book.ExportFile(), QStringLiteral("NU,D")});
  ASSERT_EQ(Py.ExitCode, 0) << Py.Err.toStdString();
  const QJsonArray Bad = QJsonDocument::fromJson(Py.Out).array();
  for (const QJsonValue& B : Bad) ADD_FAILURE() << B.toString().toStdString();
}

// A currency column holds reals: an amount posted reads back as itself or is
// refused at its post, naming it; what the file holds reads back within the
// currency's range (its ends where the file holds the real nearest to them),
// and filter by selection keeps exactly the rows the engine finds equal.
TEST_F(NumberKinds, CurrencyAmountsReadBackAsPostedOrAreRefused) {
  Con->Execute(QStringLiteral("CREATE TABLE Nums(ID INTEGER PRIMARY KEY, C CURRENCY)"));
  struct TPost {
    Int64 Units;
    bool Stored;
  };
  const TPost Posts[] = {
      {123456, true},                 // 12.3456
      {-5, true},                     // -0.0005
      {1000, true},                   // 0.1
      {INT64_MAX, true},              // the real nearest to it reads back as the end
      {INT64_MIN, true},
      {9223372036854775000, true},    // 922337203685477.5
      {9223372036854775500, false},   // 922337203685477.55: the nearest real reads .5
      {1234567890123456789, false},   // 123456789012345.6789: a real keeps 17 digits
      {-1234567890123456789, false},
  };
  TADOQuery Q(nullptr);
  Q.SetConnection(Con);
  Q.SQL()->SetText(QStringLiteral("SELECT ID, C FROM Nums ORDER BY ID"));
  Q.Open();
  std::vector<Int64> Stored;
  for (const TPost& P : Posts) {
    const String Amount = UnitsDecimalText(P.Units, CurrencyScale);
    SCOPED_TRACE(Amount.toStdString());
    Q.Append();
    Q.FieldByName(QStringLiteral("C"))->SetValue(Variant::FromCurrencyUnits(P.Units));
    if (P.Stored) {
      EXPECT_NO_THROW(Q.Post());
      Stored.push_back(P.Units);
      continue;
    }
    try {
      Q.Post();
      ADD_FAILURE() << "posted";
    } catch (const EDatabaseError& E) {
      EXPECT_TRUE(E.Message().contains(Amount)) << E.Message().toStdString();
    }
    Q.Cancel();
  }
  // Reals another program wrote: beyond the range, but nearest to its ends;
  // and beyond it by more, which stays the number it is.
  Con->Execute(QStringLiteral("INSERT INTO Nums(C) VALUES (922337203685477.625), (-922337203685477.625), "
                              "(922337203685478.0), (1e20), (922337203685477.625)"));
  Q.Close();
  Q.Open();
  EXPECT_EQ(Q.RecordCount(), int(Stored.size()) + 5);
  Stored.insert(Stored.end(), {INT64_MAX, INT64_MIN});
  TField* F = Q.FieldByName(QStringLiteral("C"));
  for (Q.First(); !Q.Eof(); Q.Next()) {
    const int Row = Q.RecNo() - 1;
    SCOPED_TRACE(Row);
    const Variant V = F->Value();
    if (Row < int(Stored.size())) {
      ASSERT_EQ(V.Type(), varCurrency) << V.AsString().toStdString();
      EXPECT_EQ(V.AsCurrencyUnits(), Stored[size_t(Row)]);
      EXPECT_EQ(F->AsString().toStdString(), CurrUnitsToStr(Stored[size_t(Row)], FormatSettings).toStdString());
    } else if (Row < int(Stored.size()) + 2) {
      EXPECT_EQ(V.AsDouble(), Row == int(Stored.size()) ? 922337203685478.0 : 1e20);
    }
  }
  const int Rows = Q.RecordCount();
  for (int Row = 1; Row <= Rows; ++Row) {
    Q.SetFiltered(false);
    Q.SetRecNo(Row);
    const int Id = Q.FieldByName(QStringLiteral("ID"))->AsInteger();
    SCOPED_TRACE(QStringLiteral("ID %1 (%2)").arg(Id).arg(F->AsString()).toStdString());
    const String Cond = FieldValueFilter(F, FieldValueFilterText(F), F->IsNull());
    if (!ApplyDataSetFilter(&Q, Cond, false)) {
      ADD_FAILURE() << "refused: " << Cond.toStdString();
      continue;
    }
    sqlite3* Db = nullptr;
    sqlite3_open_v2(Path(QStringLiteral("nums.mdb")).toUtf8().constData(), &Db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* S = nullptr;
    sqlite3_prepare_v2(Db, "SELECT a.ID FROM Nums a, Nums b WHERE b.ID = ?1 AND a.C = b.C", -1, &S, nullptr);
    sqlite3_bind_int(S, 1, Id);
    std::set<int> Engine;
    while (sqlite3_step(S) == SQLITE_ROW) Engine.insert(sqlite3_column_int(S, 0));
    sqlite3_finalize(S);
    sqlite3_close(Db);
    EXPECT_EQ(KeptIds(&Q), Engine) << Cond.toStdString();
  }
}

// The query an import source's table starts with: every table name, however
// odd, is read as one name.
#include "DbToolFixture.h"
#include "vdbtool.h"

namespace {

TEST(SelectCommand, EveryTableNameIsOneName) {
  struct Case {
    const char* Table;
    const char* Command;
  };
  const Case Cases[] = {
      {"Orders", "SELECT * FROM Orders WHERE 1=1"},
      {"Sheet1$", "SELECT * FROM [Sheet1$] WHERE 1=1"},
      {"Last_Names", "SELECT * FROM [Last_Names] WHERE 1=1"},
      {"Order Details", "SELECT * FROM [Order Details] WHERE 1=1"},
      {"prices.csv", "SELECT * FROM [prices.csv] WHERE 1=1"},
      {"q-1 2024.dbf", "SELECT * FROM [q-1 2024.dbf] WHERE 1=1"},
      {"a$b$", "SELECT * FROM [a$b$] WHERE 1=1"},
      {"x]; DROP TABLE t; --", "SELECT * FROM \"x]; DROP TABLE t; --\" WHERE 1=1"},
      {"say \"hi\"]", "SELECT * FROM \"say \"\"hi\"\"]\" WHERE 1=1"},
  };
  SqliteDb Db;
  for (const Case& C : Cases) {
    const String Table = QString::fromUtf8(C.Table);
    EXPECT_EQ(SelectCommandForTable(Table), QString::fromUtf8(C.Command)) << C.Table;
    // The engine reads it as that table and nothing else.
    String Quoted = Table;
    Quoted.replace(u'"', QLatin1String("\"\""));
    Db.Con->Execute(QStringLiteral("CREATE TABLE \"%1\"(v TEXT)").arg(Quoted));
    Db.Con->Execute(QStringLiteral("INSERT INTO \"%1\" VALUES (?)").arg(Quoted), {Table});
    TADOQuery* Q = Db.Query({SelectCommandForTable(Table)});
    Q->Open();
    EXPECT_EQ(Q->RecordCount(), 1) << C.Table;
    EXPECT_EQ(Q->FieldByName(QStringLiteral("v"))->AsString(), Table);
    Q->Free();
  }
  EXPECT_EQ(Db.Count(), 0);  // Texts is still there
}

}  // namespace

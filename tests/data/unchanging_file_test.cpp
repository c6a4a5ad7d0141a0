// A database file read as unchanging (a WAL file opened in a folder that
// cannot be written, without its shared-memory file): every read path gives
// what the file holds, as a writable copy reads it, and a change another
// program makes before or during a read is refused naming the file, no row
// of the changed file shown.
#include "ADODB.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include "../FailingFileCalls.h"
#include "../PrintQString.h"

namespace {

// The read paths a file's rows take.
enum TReadPath { OpenTable, OpenJoin, Refresh, Requery, RefreshRecord, RollbackReread, Execute };
const char* const PathNames[] = {"open of a table", "open of a join", "Refresh", "Requery",
                                 "RefreshRecord", "rows read again after a rollback", "Execute"};
enum TChange { Unchanged, ChangedBefore, ChangedDuring };

class UnchangingFile : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    File = Dir.filePath(QStringLiteral("dictionary.mdb"));
    Make();
  }
  // The file with its 2,000 old rows, made anew.
  void Make() {
    for (const char* Suffix : {"", "-wal", "-shm"}) QFile::remove(File + QLatin1String(Suffix));
    sqlite3* Db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(File).constData(), &Db), SQLITE_OK);
    // Rows over many pages, so that a change during a read reaches pages not read yet.
    ASSERT_EQ(sqlite3_exec(Db,
                           "PRAGMA journal_mode=WAL; CREATE TABLE T(ID INTEGER PRIMARY KEY, V TEXT);"
                           "CREATE TABLE U(ID INTEGER PRIMARY KEY, TID INTEGER, W TEXT);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                           "INSERT INTO T(V) SELECT 'old' || printf('%0200d', i) FROM n;"
                           "INSERT INTO U(TID, W) SELECT ID, 'old' FROM T;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(Db);
  }

  // Another program changes every row and puts the change into the file itself.
  static void Change(const QString& Path) {
    sqlite3* Other = nullptr;
    sqlite3_open(QFile::encodeName(Path).constData(), &Other);
    EXPECT_EQ(sqlite3_exec(Other,
                           "UPDATE T SET V = 'new' || substr(V, 4); UPDATE U SET W = 'new'; "
                           "PRAGMA wal_checkpoint(TRUNCATE)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(Other);
  }

  // The statements' poke(x) gives x; armed, its first call changes the file:
  // a change made while the rows are read.
  struct TPoke {
    QString Path;
    bool Armed = false;
  };
  static void PokeFn(sqlite3_context* Ctx, int, sqlite3_value** Args) {
    auto* P = static_cast<TPoke*>(sqlite3_user_data(Ctx));
    if (P->Armed) {
      P->Armed = false;
      Change(P->Path);
    }
    sqlite3_result_value(Ctx, Args[0]);
  }

  struct TOutcome {
    String Error;  // empty: read
    String Rows;   // what the dataset shows afterwards
  };
  // Runs Path on a connection to the file, read as unchanging unless Writable.
  TOutcome Read(TReadPath Path, TChange When, bool Writable = false) {
    TADOConnection Con(nullptr);
    Con.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + File);
    {
      std::optional<TFailingFileCalls> ReadOnly;
      if (!Writable) ReadOnly.emplace(Dir.path(), fcFolderWrite);
      Con.Open();
    }
    EXPECT_EQ(Con.CanWrite(), Writable);
    TPoke Poke{File};
    sqlite3_create_function(Con.Handle(), "poke", 1, SQLITE_UTF8, &Poke, PokeFn, nullptr, nullptr);
    TADOQuery Q(nullptr);
    Q.SetConnection(&Con);
    Q.SQL()->SetText(Path == OpenJoin
                         ? QStringLiteral("SELECT T.ID, T.V, U.W, poke(T.ID) AS P FROM T JOIN U ON U.TID = T.ID ORDER BY T.ID")
                         : QStringLiteral("SELECT ID, V, poke(ID) AS P FROM T ORDER BY ID"));
    TOutcome R;
    try {
      if (Path != OpenTable && Path != OpenJoin && Path != Execute) {
        if (Path == RollbackReread) Con.BeginTrans();
        Q.Open();
        Q.MoveBy(5);
      }
      if (When == ChangedBefore) Change(File);
      Poke.Armed = When == ChangedDuring;
      switch (Path) {
        case OpenTable:
        case OpenJoin: Q.Open(); break;
        case Refresh: Q.Refresh(); break;
        case Requery: Q.Requery(); break;
        case RefreshRecord: Q.RefreshRecord(QStringLiteral("ID")); break;
        case RollbackReread: Con.RollbackTrans(); break;
        case Execute: Con.Execute(QStringLiteral("SELECT poke(ID) FROM T")); break;
      }
    } catch (const EDatabaseError& E) {
      R.Error = E.Message();
    }
    if (Con.TransactionLevel() > 0) Con.RollbackTrans();
    R.Rows = Shown(Q);
    return R;
  }
  // The rows a dataset shows, as "old" and "new" counts and its current row.
  static String Shown(TADOQuery& Q) {
    if (!Q.Active()) return QStringLiteral("closed");
    const int Cur = Q.RecNo();
    int Old = 0, New = 0;
    for (Q.First(); !Q.Eof(); Q.Next()) (Q.FieldByName(QStringLiteral("V"))->AsString().startsWith(u"new") ? New : Old)++;
    String Current;
    if (Cur > 0) {
      Q.SetRecNo(Cur);
      Current = QStringLiteral(", row %1: %2").arg(Cur).arg(Q.FieldByName(QStringLiteral("V"))->AsString().left(3));
    }
    return QStringLiteral("%1 old, %2 new%3").arg(Old).arg(New).arg(Current);
  }
  String Refused() const {
    return QStringLiteral("\"%1\" was changed by another program since it was opened for reading; nothing more is "
                          "read from it until it is opened again.")
        .arg(File);
  }

  QTemporaryDir Dir;
  String File;
};

}  // namespace

// Unchanged, the file reads on every path as a copy that can be written
// reads it; changed before a table is read, the read is refused naming it.
TEST_F(UnchangingFile, AnUnchangedFileReadsAsAWritableCopyAndAChangeBeforeATableReadIsRefused) {
  for (int P = OpenTable; P <= Execute; ++P) {
    SCOPED_TRACE(PathNames[P]);
    const TOutcome Copy = Read(TReadPath(P), Unchanged, true);
    const TOutcome Unchanging = Read(TReadPath(P), Unchanged);
    EXPECT_EQ(Unchanging.Error, String());
    EXPECT_EQ(Copy.Error, String());
    EXPECT_EQ(Unchanging.Rows, Copy.Rows);
  }
  const TOutcome Changed = Read(OpenTable, ChangedBefore);
  EXPECT_EQ(Changed.Error, Refused());
  EXPECT_EQ(Changed.Rows, "closed");
}

// Changed by another program before or during a read, on any path, the read
// is refused naming the file, and no row of the changed file is shown: an
// open leaves the dataset closed, Refresh and Requery leave it without rows
// (as any read again that fails), RefreshRecord keeps the row as it was, the
// rows read again after a rollback close it, saying why. Opened again, the
// file reads as it now is.
TEST_F(UnchangingFile, AChangeBeforeOrDuringAnyReadIsRefusedNamingTheFile) {
  const String NotReadAgain = QStringLiteral("The rows of the query \"SELECT ID, V, poke(ID) AS P FROM T ORDER BY ID\" "
                                             "could not be read again (%1); it was closed.")
                                  .arg(Refused());
  const struct {
    TReadPath Path;
    const char* Shown;
  } Cases[] = {
      {OpenTable, "closed"},
      {OpenJoin, "closed"},
      {Refresh, "0 old, 0 new"},
      {Requery, "0 old, 0 new"},
      {RefreshRecord, "2000 old, 0 new, row 6: old"},
      {RollbackReread, "closed"},
      {Execute, "closed"},
  };
  for (const auto& C : Cases) {
    for (const TChange When : {ChangedBefore, ChangedDuring}) {
      SCOPED_TRACE(QStringLiteral("%1, changed %2").arg(PathNames[C.Path], When == ChangedBefore ? "before" : "during")
                       .toStdString());
      Make();
      const TOutcome R = Read(C.Path, When);
      EXPECT_EQ(R.Error, C.Path == RollbackReread ? NotReadAgain : Refused());
      EXPECT_EQ(R.Rows, C.Shown);
      if (C.Path == OpenTable) {
        const TOutcome Again = Read(OpenTable, Unchanged);
        EXPECT_EQ(Again.Error, String());
        EXPECT_EQ(Again.Rows, "0 old, 2000 new, row 1: new");
      }
    }
  }
}

// Another program that opens the file and reads it, making its "-wal" and
// "-shm" files beside it, changes nothing: every read answers while it reads
// and after it closed. A change it writes is refused, whether it still stands
// in the "-wal" file or was moved into the file when the program closed.
TEST_F(UnchangingFile, AnotherProgramThatOnlyReadsChangesNothing) {
  const struct {
    const char* Name;
    const char* Sql;
    bool KeepOpen;
    bool Changed;
  } Cases[] = {
      {"opened and reading", "SELECT count(*) FROM T", true, false},
      {"read and closed", "SELECT count(*) FROM T", false, false},
      {"a change in its -wal file", "UPDATE T SET V = 'new' || substr(V, 4)", true, true},
      {"a change moved into the file", "UPDATE T SET V = 'new' || substr(V, 4)", false, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Make();
    TADOConnection Con(nullptr);
    Con.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + File);
    {
      const TFailingFileCalls ReadOnly(Dir.path(), fcFolderWrite);
      Con.Open();
    }
    ASSERT_FALSE(Con.CanWrite());
    TADOQuery Q(nullptr);
    Q.SetConnection(&Con);
    Q.SQL()->SetText(QStringLiteral("SELECT ID, V FROM T ORDER BY ID"));
    Q.Open();
    sqlite3* Other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(File).constData(), &Other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(Other, C.Sql, nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(QFile::exists(File + "-wal") || !C.KeepOpen);
    if (!C.KeepOpen) sqlite3_close(Other);
    String Error;
    try {
      Q.Requery();
    } catch (const EDatabaseError& E) {
      Error = E.Message();
    }
    if (C.KeepOpen) sqlite3_close(Other);
    EXPECT_EQ(Error, C.Changed ? Refused() : String());
    EXPECT_EQ(Shown(Q), C.Changed ? QStringLiteral("0 old, 0 new") : QStringLiteral("2000 old, 0 new, row 1: old"));
  }
}

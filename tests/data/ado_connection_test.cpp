// The ADO-like connection over SQLite: connection strings, opening rules,
// Access-like text comparison, bound values, transactions and foreign keys.
#include "ADODB.h"
#include "ADOSupport.h"

#include <QDir>
#include <cerrno>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <QVariant>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include "../FailingFileCalls.h"
#include "../JournalMode.h"
#include "../FileSizeLimit.h"
#include "../FullDisk.h"

namespace {

String JetString(const String& Path) {
  return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False").arg(Path);
}

// Runs a one-value query on the connection.
QVariant QueryValue(TADOConnection& Con, const char* Sql) {
  TSqliteStatement S = Con.Prepare(Sql);
  if (sqlite3_step(S.Get()) != SQLITE_ROW) return QVariant();
  switch (sqlite3_column_type(S.Get(), 0)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(S.Get(), 0)));
    case SQLITE_NULL: return QVariant();
    default: return QVariant(String::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(S.Get(), 0))));
  }
}

class AdoConnection : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Path = Dir.filePath(QStringLiteral("dictionary.mdb"));
    Con = new TADOConnection(nullptr);
    Con->SetConnectionString(JetString(Path));
    Con->SetCreateIfMissing(true);
    Con->Open();
    Con->SetCreateIfMissing(false);
  }
  void TearDown() override { Con->Free(); }

  QTemporaryDir Dir;
  String Path;
  TADOConnection* Con = nullptr;
};

}  // namespace

TEST(ConnectionString, ItemsKeysAndQuotes) {
  const auto Items = ParseConnectionString(
      QStringLiteral(" Provider = Microsoft.ACE.OLEDB.12.0 ;Data Source=\"C:\\a;b\\x \"\"y\"\".mdb\";;"
                     "Jet OLEDB:Database Password='it''s';mode=Read"));
  ASSERT_EQ(Items.size(), 4u);
  EXPECT_EQ(ConnectionStringValue(Items, QStringLiteral("PROVIDER")), QStringLiteral("Microsoft.ACE.OLEDB.12.0"));
  EXPECT_EQ(ConnectionStringValue(Items, QStringLiteral("data source")), QStringLiteral("C:\\a;b\\x \"y\".mdb"));
  EXPECT_EQ(ConnectionStringValue(Items, QStringLiteral("Jet OLEDB:Database Password")), QStringLiteral("it's"));
  bool Found = true;
  EXPECT_TRUE(ConnectionStringValue(Items, QStringLiteral("User ID"), &Found).isEmpty());
  EXPECT_FALSE(Found);
}

TEST(ConnectionString, MalformedItemsNameThemselves) {
  const struct {
    const char* Text;
    const char* Expect;
  } Cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source", "Data Source"},
      {"Data Source=\"x.mdb;Provider=Microsoft.Jet.OLEDB.4.0", "Data Source"},
      {"=x", "position 1"},
  };
  for (const auto& C : Cases) {
    try {
      ParseConnectionString(QString::fromUtf8(C.Text));
      ADD_FAILURE() << C.Text;
    } catch (const EDatabaseError& E) {
      EXPECT_TRUE(E.Message().contains(QString::fromUtf8(C.Expect))) << C.Text << " -> " << E.what();
    }
  }
}

TEST(Connection, OpeningRules) {
  QTemporaryDir Dir;
  const String Good = Dir.filePath(QStringLiteral("good.mdb"));
  {
    sqlite3* Db = nullptr;
    sqlite3_open(QFile::encodeName(Good).constData(), &Db);
    sqlite3_exec(Db, "CREATE TABLE T(A INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_close(Db);
  }
  const String Access = Dir.filePath(QStringLiteral("real.mdb"));
  {
    QFile F(Access);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    QByteArray Head(2048, '\0');
    Head.replace(4, 16, QByteArray("Standard Jet DB\0", 16));
    F.write(Head);
  }
  const String Ace = Dir.filePath(QStringLiteral("real.accdb"));
  {
    QFile F(Ace);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    QByteArray Head(2048, '\0');
    Head.replace(4, 16, QByteArray("Standard ACE DB\0", 16));
    F.write(Head);
  }
  const String Missing = Dir.filePath(QStringLiteral("missing.mdb"));
  const String Text = Dir.filePath(QStringLiteral("notes.mdb"));
  {
    QFile F(Text);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("Texts to translate\n");
  }
  const String Folder = Dir.filePath(QStringLiteral("folder.mdb"));
  ASSERT_TRUE(QDir().mkdir(Folder));

  // The system's words, in the user's language.
  const QByteArray IsADirectory = ("\": " + qt_error_string(EISDIR)).toUtf8();
  const struct {
    String ConStr;
    const char* Error;  // nullptr: opens
  } Cases[] = {
      {JetString(Good), nullptr},
      {QStringLiteral("provider=microsoft.ace.oledb.12.0;data source=\"%1\"").arg(Good), nullptr},
      {QStringLiteral("Provider=SQLOLEDB;Data Source=%1").arg(Good), "SQLOLEDB"},
      {QStringLiteral("Data Source=%1").arg(Good), "no provider"},
      {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0"), "Data Source"},
      {JetString(Access), "Microsoft Access"},
      {JetString(Ace), "Microsoft Access"},
      {JetString(Missing), "does not exist"},
      {JetString(Text), "is not a database file"},
      {JetString(Folder), IsADirectory.constData()},
  };
  for (const auto& C : Cases) {
    TADOConnection Con(nullptr);
    Con.SetConnectionString(C.ConStr);
    try {
      Con.Open();
      EXPECT_EQ(C.Error, nullptr) << qPrintable(C.ConStr);
      EXPECT_TRUE(Con.Connected());
      EXPECT_EQ(Con.TableNames(), QStringList{QStringLiteral("T")});
    } catch (const EDatabaseError& E) {
      ASSERT_NE(C.Error, nullptr) << qPrintable(C.ConStr) << ": " << E.what();
      EXPECT_TRUE(E.Message().contains(QString::fromUtf8(C.Error), Qt::CaseInsensitive)) << E.what();
      EXPECT_FALSE(Con.Connected());
    }
  }
  EXPECT_FALSE(QFile::exists(Missing));  // never created behind the caller's back
  // An empty file becomes a new database.
  const String Empty = Dir.filePath(QStringLiteral("empty.mdb"));
  {
    QFile F(Empty);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  }
  TADOConnection Con(nullptr);
  Con.SetConnectionString(JetString(Empty));
  Con.Open();
  Con.Execute(QStringLiteral("CREATE TABLE N(A INTEGER)"));
  EXPECT_EQ(Con.TableNames(), QStringList{QStringLiteral("N")});
}

TEST_F(AdoConnection, CreatedWithSharingSettings) {
  EXPECT_TRUE(QFile::exists(Path));
  EXPECT_EQ(QueryValue(*Con, "PRAGMA journal_mode").toString(), QStringLiteral("wal"));
  EXPECT_EQ(QueryValue(*Con, "PRAGMA foreign_keys").toInt(), 1);
  EXPECT_EQ(QueryValue(*Con, "SELECT true + true").toInt(), 2);
  EXPECT_THROW(Con->SetConnectionString(JetString(QStringLiteral("other.mdb"))), EDatabaseError);
}

TEST_F(AdoConnection, ReadOnlyModeRefusesWrites) {
  Con->Execute(QStringLiteral("CREATE TABLE T(A INTEGER)"));
  Con->Close();
  Con->SetMode(cmRead);
  Con->Open();
  EXPECT_THROW(Con->Execute(QStringLiteral("INSERT INTO T VALUES(1)")), EDatabaseError);
  Con->Close();
  Con->SetMode(cmShareDenyNone);
  Con->Open();
  EXPECT_EQ(Con->Execute(QStringLiteral("INSERT INTO T VALUES(1)")), 1);
}

// Whether the open connection can write, as a write finds it: not when it is
// opened for reading by its mode or its connection string, or where no write
// could succeed: a file the user may only read, a folder the user may not
// write (no journal can be made beside the file), or both (a read-only
// share); nor when closed. In either journal mode, every such file reads, and
// keeps its journal mode. Its datasets may be modified exactly when it can write.
TEST_F(AdoConnection, CanWriteSaysWhetherAWriteIsTaken) {
  Con->Execute(QStringLiteral("CREATE TABLE T(A INTEGER)"));
  Con->Execute(QStringLiteral("INSERT INTO T VALUES(0)"));
  EXPECT_TRUE(Con->CanWrite());
  Con->Close();
  EXPECT_FALSE(Con->CanWrite());
  struct TCase {
    const char* What;
    TConnectMode Mode;
    const char* Extra;
    bool FileReadOnly;
    bool FolderReadOnly;
    bool Writes;
  };
  const TCase Cases[] = {
      {"shared", cmShareDenyNone, "", false, false, true},
      {"the mode Read", cmRead, "", false, false, false},
      {"Mode=Read in the connection string", cmShareDenyNone, ";Mode=Read", false, false, false},
      {"a file that opens for reading only", cmShareDenyNone, "", true, false, false},
      {"a folder that cannot be written", cmShareDenyNone, "", false, true, false},
      {"a read-only share", cmShareDenyNone, "", true, true, false},
  };
  for (const char* Journal : {"wal", "delete"}) {
    for (const TCase& C : Cases) {
      SCOPED_TRACE(QStringLiteral("%1, journal mode %2").arg(C.What, Journal).toStdString());
      SetJournalMode(Path, Journal);
      std::optional<TFailingFileCalls> ReadOnly;
      if (C.FolderReadOnly)
        ReadOnly.emplace(Dir.path(), fcFolderWrite | (C.FileReadOnly ? unsigned(fcOpenWrite) : 0u));
      else if (C.FileReadOnly)
        ReadOnly.emplace(Path, fcOpenWrite);
      Con->SetMode(C.Mode);
      Con->SetConnectionString(JetString(Path) + QString::fromLatin1(C.Extra));
      Con->Open();
      EXPECT_EQ(Con->CanWrite(), C.Writes);
      EXPECT_EQ(QueryValue(*Con, "SELECT count(*) FROM T").toInt(), 1);
      if (!C.Writes) {
        EXPECT_EQ(FileIsWal(Path), Journal == std::string("wal"));
      }
      {
        TADOQuery Q(nullptr);
        Q.SetConnection(Con);
        Q.SQL()->SetText(QStringLiteral("SELECT * FROM T"));
        Q.Open();
        EXPECT_EQ(Q.CanModify(), C.Writes);
      }
      bool Wrote = true;
      try {
        Con->Execute(QStringLiteral("INSERT INTO T VALUES(1)"));
        Con->Execute(QStringLiteral("DELETE FROM T WHERE A = 1"));
      } catch (const EDatabaseError&) {
        Wrote = false;
      }
      EXPECT_EQ(Wrote, C.Writes);
      Con->Close();
    }
  }
}

// A WAL file in a folder that cannot be written, without its shared-memory
// file, is read as the file holds it; a change another program makes
// afterwards stops the next statement, naming the file, and a new opening
// reads it. With changes in its WAL file that only the shared-memory file
// could read, it is refused, naming both files: reading it would give what
// the file held before them.
TEST_F(AdoConnection, AWalFileInAFolderThatCannotBeWrittenIsReadAsItIs) {
  Con->Execute(QStringLiteral("CREATE TABLE T(A INTEGER)"));
  Con->Execute(QStringLiteral("INSERT INTO T VALUES(1)"));
  Con->Close();
  ASSERT_FALSE(QFile::exists(Path + "-shm"));
  {
    TFailingFileCalls ReadOnly(Dir.path(), fcFolderWrite);
    Con->Open();
    EXPECT_FALSE(Con->CanWrite());
    EXPECT_EQ(QueryValue(*Con, "SELECT count(*) FROM T").toInt(), 1);
  }
  // Another program, which may write the folder.
  sqlite3* Other = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(Path).constData(), &Other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(Other, "PRAGMA wal_autocheckpoint=0; INSERT INTO T VALUES(2)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  try {
    QueryValue(*Con, "SELECT count(*) FROM T");
    ADD_FAILURE() << "read what the file no longer holds";
  } catch (const EDatabaseError& E) {
    EXPECT_EQ(E.Message(), "\"" + Path +
                               "\" was changed by another program since it was opened for reading; nothing more is "
                               "read from it until it is opened again.");
  }
  Con->Close();

  // The other program still open: its WAL file holds the change. A copy
  // without the shared-memory file, in a folder that cannot be written.
  QTemporaryDir Share;
  const String Copy = Share.filePath("dictionary.mdb");
  ASSERT_TRUE(QFile::copy(Path, Copy));
  ASSERT_TRUE(QFile::copy(Path + "-wal", Copy + "-wal"));
  ASSERT_GT(QFileInfo(Copy + "-wal").size(), 0);
  sqlite3_close(Other);
  TADOConnection Reader(nullptr);
  Reader.SetConnectionString(JetString(Copy));
  {
    TFailingFileCalls ReadOnly(Share.path(), fcFolderWrite | fcOpenWrite);
    try {
      Reader.Open();
      ADD_FAILURE() << "read without the changes in its WAL file";
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.Message(), "Cannot open database file \"" + Copy + "\" for reading: its write-ahead journal \"" +
                                 Copy + "-wal\" holds changes that can only be read with its shared-memory file \"" +
                                 Copy + "-shm\", which cannot be made in a folder that cannot be written.");
    }
    EXPECT_FALSE(Reader.Connected());
  }
  // Where it can be written, the changes are read.
  Reader.Open();
  EXPECT_EQ(QueryValue(Reader, "SELECT count(*) FROM T").toInt(), 2);
  Reader.Close();  // the last one: the changes go into the file, the journal files away
  ASSERT_FALSE(QFile::exists(Copy + "-wal"));

  // A name with characters that mean something in an address.
  const String Odd = Share.filePath(QStringLiteral("dic #1 ?%20 \u00fc.mdb"));
  ASSERT_TRUE(QFile::rename(Copy, Odd));
  TFailingFileCalls ReadOnly(Share.path(), fcFolderWrite | fcOpenWrite);
  Reader.SetConnectionString(JetString(Odd));
  Reader.Open();
  EXPECT_FALSE(Reader.CanWrite());
  EXPECT_EQ(Reader.FileName(), Odd);
  EXPECT_EQ(QueryValue(Reader, "SELECT count(*) FROM T").toInt(), 2);
}

// A connection holds a WAL file while this program opens it again (a second
// connection, or the file named as a workbook, which is refused) and another
// program writes it and closes, twice: the opening took nothing of the first
// connection's hold on the file (the other program does not take itself for
// the file's last user and remove its journal files), so the connections read
// the file as it is, see that it changed, and a write after that leaves it
// whole with every change.
TEST_F(AdoConnection, AConnectionKeepsItsHoldWhileTheFileIsOpenedAgainAndAnotherProgramWrites) {
  Con->Execute(QStringLiteral("CREATE TABLE T(A INTEGER)"));
  Con->Close();
  const struct {
    const char* Name;
    const char* Extended;  // the Extended Properties of the second opening
    const char* Refused;   // its refusal; null: it opens
  } Cases[] = {
      {"a second connection", nullptr, nullptr},
      {"named as a workbook", "Excel 8.0", "is not a workbook"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Con->Open();
    Con->Execute(QStringLiteral("DELETE FROM T"));
    Con->Execute(QStringLiteral("INSERT INTO T VALUES(1)"));
    ASSERT_EQ(QueryValue(*Con, "PRAGMA journal_mode").toString(), "wal");
    TADOQuery Rows(nullptr);
    Rows.SetConnection(Con);
    Rows.SQL()->SetText(QStringLiteral("SELECT A FROM T"));
    Rows.Open();
    TADOConnection Second(nullptr);
    Second.SetConnectionString(
        C.Extended ? JetString(Path) + QStringLiteral(";Extended Properties=\"%1\"").arg(C.Extended) : JetString(Path));
    try {
      Second.Open();
      EXPECT_EQ(C.Refused, nullptr);
    } catch (const EDatabaseError& E) {
      ASSERT_NE(C.Refused, nullptr) << E.what();
      EXPECT_TRUE(E.Message().contains(C.Refused)) << E.what();
    }
    // What the connections of this program read.
    const auto Read = [&] {
      QStringList R{QueryValue(*Con, "SELECT group_concat(A) FROM T").toString()};
      if (Second.Connected()) R << QueryValue(Second, "SELECT group_concat(A) FROM T").toString();
      return R.join(u'/');
    };
    const String Both = Second.Connected() ? QStringLiteral("%1/%1") : QStringLiteral("%1");
    // Another program inserts a row, closes, and gives the rows it read.
    const auto OtherProgram = [this](int Value) -> String {
      QProcess P;
      P.start(QStringLiteral("python3"),
              {QStringLiteral("-c"),
               QStringLiteral("import sqlite3, sys\n"
                              "c = sqlite3.connect(sys.argv[1])\n"
                              "c.execute('INSERT INTO T VALUES(%1)')\n"
                              "c.commit()\n"
                              "print(c.execute('SELECT group_concat(A) FROM T').fetchone()[0], end='')\n"
                              "c.close()\n")
                   .arg(Value),
               Path});
      EXPECT_TRUE(P.waitForFinished(30000));
      EXPECT_EQ(P.exitCode(), 0) << P.readAllStandardError().toStdString();
      return String::fromUtf8(P.readAllStandardOutput());
    };
    EXPECT_EQ(OtherProgram(2), "1,2");
    EXPECT_TRUE(Rows.FileChangedSinceRead());
    EXPECT_EQ(Read(), Both.arg("1,2"));
    Con->Execute(QStringLiteral("INSERT INTO T VALUES(3)"));
    EXPECT_EQ(Read(), Both.arg("1,2,3"));
    EXPECT_EQ(OtherProgram(4), "1,2,3,4");
    EXPECT_EQ(Read(), Both.arg("1,2,3,4"));
    Rows.Close();
    Second.Close();
    Con->Close();
    TADOConnection After(nullptr);
    After.SetConnectionString(JetString(Path));
    After.Open();
    EXPECT_EQ(QueryValue(After, "PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(QueryValue(After, "SELECT group_concat(A) FROM T").toString(), "1,2,3,4");
  }
}

// Another program writing the file: the opening neither waits for it nor
// changes the file's journal mode (a rollback journal stays), reading goes
// on, the file can still be written, and a transaction that the other
// program holds up past the busy timeout says so, naming the file.
TEST_F(AdoConnection, AnotherProgramWritingHoldsUpOnlyWrites) {
  const int Saved = TADOConnection::BusyTimeoutMs();
  TADOConnection::BusyTimeoutMs() = 100;
  Con->Execute(QStringLiteral("CREATE TABLE T(A INTEGER)"));
  Con->Close();
  for (const char* Journal : {"wal", "delete"}) {
    SCOPED_TRACE(Journal);
    SetJournalMode(Path, Journal);
    sqlite3* Other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(Path).constData(), &Other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(Other, "BEGIN IMMEDIATE; INSERT INTO T VALUES(9)", nullptr, nullptr, nullptr), SQLITE_OK);
    Con->Open();
    EXPECT_TRUE(Con->CanWrite());
    EXPECT_EQ(FileIsWal(Path), Journal == std::string("wal"));
    EXPECT_EQ(QueryValue(*Con, "SELECT count(*) FROM T").toInt(), 0);
    try {
      Con->BeginTrans();
      ADD_FAILURE() << "began a write while another program writes";
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.Message(), "Another program is writing \"" + Path + "\"; try again once it is done (database is locked).");
    }
    EXPECT_FALSE(Con->InTransaction());
    sqlite3_exec(Other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(Other);
    EXPECT_EQ(Con->Execute(QStringLiteral("INSERT INTO T VALUES(1)")), 1);
    Con->Execute(QStringLiteral("DELETE FROM T"));
    Con->Close();
  }
  TADOConnection::BusyTimeoutMs() = Saved;
}

TEST_F(AdoConnection, BoundValuesAreStoredLiterally) {
  Con->Execute(QStringLiteral("CREATE TABLE T(Id INTEGER PRIMARY KEY, Name TEXT(100) COLLATE NOCASE, N LONG)"));
  const String Nasty = QStringLiteral("O'Brien'); DROP TABLE T; -- :Name ?");
  EXPECT_EQ(Con->Execute(QStringLiteral("INSERT INTO T(Name, N) VALUES (:Name, :N)"), {Nasty, 7}), 1);
  // The same name used twice binds one value; "::" is a literal colon.
  EXPECT_EQ(Con->Execute(QStringLiteral("UPDATE T SET N = N + 1 WHERE Name = :x OR Name = :X || '::'"), {Nasty}), 1);
  EXPECT_EQ(QueryValue(*Con, "SELECT Name FROM T").toString(), Nasty);
  EXPECT_EQ(QueryValue(*Con, "SELECT N FROM T").toInt(), 8);
  EXPECT_THROW(Con->Execute(QStringLiteral("DELETE FROM T WHERE Id = :Id")), EDatabaseError);  // value missing
  EXPECT_EQ(Con->Execute(QStringLiteral("DELETE FROM T WHERE Id = ?"), {1}), 1);
}

TEST_F(AdoConnection, LastInsertIDIsTheNewRowsKeyInFull) {
  Con->Execute(QStringLiteral("CREATE TABLE T(Id INTEGER PRIMARY KEY, Name TEXT(10))"));
  EXPECT_EQ(Con->LastInsertID(), 0);
  Con->Execute(QStringLiteral("INSERT INTO T(Id, Name) VALUES (5000000000, 'a')"));
  EXPECT_EQ(Con->LastInsertID(), Q_INT64_C(5000000000));
  Con->Execute(QStringLiteral("INSERT INTO T(Name) VALUES ('b')"));
  EXPECT_EQ(Con->LastInsertID(), Q_INT64_C(5000000001));
  Con->Close();
  EXPECT_EQ(Con->LastInsertID(), 0);
}

TEST_F(AdoConnection, TextComparesIgnoringCaseForAllOfUnicode) {
  Con->Execute(QStringLiteral("CREATE TABLE W(Id INTEGER PRIMARY KEY, Word TEXT(50) COLLATE NOCASE)"));
  for (const char* W : {"Élan", "zebra", "МОСКВА", "apple", "ΣΟΦΙΑ", "Banana"})
    Con->Execute(QStringLiteral("INSERT INTO W(Word) VALUES(?)"), {QString::fromUtf8(W)});

  const struct {
    const char* Where;
    const char* Arg;
    int Count;
  } Cases[] = {
      {"Word = ?", "élan", 1},       {"Word = ?", "москва", 1},   {"Word = ?", "σοφια", 1},
      {"Word = ?", "elan", 0},       {"Word LIKE ?", "МОС*", 1},  {"Word LIKE ?", "мос%", 1},
      {"Word LIKE ?", "?LAN", 1},    {"Word LIKE ?", "_lan", 1},  {"Word LIKE ?", "*A*", 4},
      {"Word LIKE ?", "b?n?n?", 1},  {"Word LIKE ?", "z", 0},     {"Word LIKE ? ESCAPE '!'", "!*%", 0},
      {"Word <> ?", "APPLE", 5},     {"Word > ?", "ZEBRA", 3},
  };
  for (const auto& C : Cases) {
    const String Sql = QStringLiteral("SELECT count(*) FROM W WHERE %1").arg(QString::fromUtf8(C.Where));
    TSqliteStatement S = Con->Prepare(Sql.toUtf8());
    const QByteArray Arg = QByteArray(C.Arg);
    sqlite3_bind_text(S.Get(), 1, Arg.constData(), int(Arg.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(S.Get()), SQLITE_ROW) << C.Where;
    EXPECT_EQ(sqlite3_column_int(S.Get(), 0), C.Count) << C.Where << " " << C.Arg;
  }
  QStringList Order;
  TSqliteStatement S = Con->Prepare("SELECT Word FROM W ORDER BY Word");
  while (sqlite3_step(S.Get()) == SQLITE_ROW)
    Order << String::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(S.Get(), 0)));
  EXPECT_EQ(Order.join(QLatin1Char(',')), QStringLiteral("apple,Banana,zebra,Élan,ΣΟΦΙΑ,МОСКВА"));
}

TEST(LikePattern, Wildcards) {
  const struct {
    const char* Pattern;
    const char* Text;
    bool Match;
  } Cases[] = {
      {"", "", true},          {"*", "", true},           {"a*c", "ABBBC", true},  {"a*c", "abcd", false},
      {"%b%", "abc", true},    {"a_c", "aXc", true},      {"a?c", "ac", false},    {"*.dfm", "Main.DFM", true},
      {"ä*", "Ärger", true},   {"?rger", "Ärger", true},  {"a**b", "ab", true},    {"*a", "bab", false},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(MatchLikePattern(C.Pattern, int(strlen(C.Pattern)), C.Text, int(strlen(C.Text))), C.Match)
        << C.Pattern << " ~ " << C.Text;
}

TEST_F(AdoConnection, NestedTransactions) {
  Con->Execute(QStringLiteral("CREATE TABLE T(A INTEGER)"));
  EXPECT_EQ(Con->BeginTrans(), 1);
  Con->Execute(QStringLiteral("INSERT INTO T VALUES(1)"));
  EXPECT_EQ(Con->BeginTrans(), 2);
  Con->Execute(QStringLiteral("INSERT INTO T VALUES(2)"));
  Con->RollbackTrans();
  Con->CommitTrans();
  EXPECT_FALSE(Con->InTransaction());
  EXPECT_EQ(QueryValue(*Con, "SELECT group_concat(A) FROM T").toString(), QStringLiteral("1"));
  EXPECT_THROW(Con->CommitTrans(), EDatabaseError);

  // Savepoints one after another at the same level (a run's records): each
  // rolled back alone.
  Con->BeginTrans();
  for (int I = 10; I < 16; ++I) {
    EXPECT_EQ(Con->BeginTrans(), 2);
    Con->Execute(QStringLiteral("INSERT INTO T VALUES(?)"), {I});
    if (I % 2) Con->RollbackTrans();
    else Con->CommitTrans();
    EXPECT_EQ(Con->TransactionLevel(), 1);
  }
  Con->CommitTrans();
  EXPECT_EQ(QueryValue(*Con, "SELECT group_concat(A) FROM T").toString(), QStringLiteral("1,10,12,14"));

  // A transaction the engine gave up (a trigger's ROLLBACK) is lost at every
  // level; one rollback ends it, and nothing of it stays.
  Con->Execute(QStringLiteral("CREATE TRIGGER tGiveUp BEFORE INSERT ON T WHEN NEW.A = 99 "
                              "BEGIN SELECT RAISE(ROLLBACK, 'given up'); END"));
  Con->BeginTrans();
  Con->Execute(QStringLiteral("INSERT INTO T VALUES(20)"));
  Con->BeginTrans();
  EXPECT_FALSE(Con->TransactionLost());
  EXPECT_THROW(Con->Execute(QStringLiteral("INSERT INTO T VALUES(99)")), EDatabaseError);
  EXPECT_TRUE(Con->TransactionLost());
  Con->RollbackTrans();
  EXPECT_FALSE(Con->InTransaction());
  EXPECT_FALSE(Con->TransactionLost());
  EXPECT_EQ(QueryValue(*Con, "SELECT group_concat(A) FROM T").toString(), QStringLiteral("1,10,12,14"));
}

// A commit that cannot be stored (a full disk, a file grown to the size limit
// of the process) ends the transaction in the connection as the engine ended
// it: nothing of it stays, the error names the cause and the file, and once the
// cause is gone transactions, statements and posts are saved again, outside any
// transaction that no longer exists. A commit that succeeds keeps everything.
TEST_F(AdoConnection, AFailedCommitEndsTheTransactionAndNamesItsCause) {
  Con->Execute(QStringLiteral("CREATE TABLE T(A INTEGER PRIMARY KEY, B LONGTEXT)"));
  Con->BeginTrans();
  Con->Execute(QStringLiteral("INSERT INTO T VALUES(1, 'kept')"));
  Con->CommitTrans();
  EXPECT_FALSE(Con->InTransaction());
  EXPECT_EQ(QueryValue(*Con, "SELECT group_concat(A) FROM T").toString(), QStringLiteral("1"));

  struct TCase {
    const char* What;
    std::function<std::shared_ptr<void>()> Cause;
    String Said;
  };
  const TCase Cases[] = {
      {"a full disk", [this] { return std::make_shared<TFullDisk>(Path); }, QStringLiteral("disk is full")},
      {"a file size limit",
       [this] {
         // The log of the changes starts empty; the commit writes past the limit.
         QueryValue(*Con, "PRAGMA wal_checkpoint(TRUNCATE)");
         return std::make_shared<TFileSizeLimit>(QFileInfo(Path + QStringLiteral("-wal")).size() + 1024);
       },
       QStringLiteral("disk I/O error")},
  };
  int Next = 10;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    const String Before = QueryValue(*Con, "SELECT group_concat(A) FROM T").toString();
    for (const int Levels : {1, 2}) {
      for (int L = 1; L <= Levels; ++L) Con->BeginTrans();
      Con->Execute(QStringLiteral("INSERT INTO T VALUES(?, zeroblob(20000))"), {++Next});
      if (Levels == 2) Con->CommitTrans();
      String Error;
      {
        const std::shared_ptr<void> Cause = C.Cause();
        try {
          Con->CommitTrans();
          ADD_FAILURE() << "committed";
        } catch (const EDatabaseError& E) {
          Error = E.Message();
        }
      }
      EXPECT_TRUE(Error.contains(Path)) << Error.toStdString();
      EXPECT_TRUE(Error.contains(C.Said)) << Error.toStdString();
      EXPECT_FALSE(Error.contains(QStringLiteral("not an error"))) << Error.toStdString();
      EXPECT_FALSE(Con->InTransaction());
      EXPECT_FALSE(Con->TransactionLost());
      EXPECT_EQ(QueryValue(*Con, "SELECT group_concat(A) FROM T").toString(), Before);
    }
    // The cause gone: a transaction, a statement and a post are saved.
    Con->BeginTrans();
    Con->Execute(QStringLiteral("INSERT INTO T VALUES(?, 'transaction')"), {++Next});
    Con->CommitTrans();
    Con->Execute(QStringLiteral("INSERT INTO T VALUES(?, 'statement')"), {++Next});
    TADOQuery Q(nullptr);
    Q.SetConnection(Con);
    Q.SQL()->SetText(QStringLiteral("SELECT * FROM T"));
    Q.Open();
    Q.AppendRecord({++Next, QStringLiteral("post")});
    Q.Close();
    EXPECT_EQ(QueryValue(*Con, "SELECT group_concat(B, '/') FROM (SELECT B FROM T ORDER BY A DESC LIMIT 3)").toString(),
              QStringLiteral("post/statement/transaction"));
  }
}

TEST_F(AdoConnection, CascadingDeletes) {
  Con->Execute(QStringLiteral(
      "CREATE TABLE Forms(FormID LONG PRIMARY KEY, FormName TEXT(100) COLLATE NOCASE);"
      "CREATE TABLE Data(ID INTEGER PRIMARY KEY AUTOINCREMENT,"
      " FormID LONG REFERENCES Forms(FormID) ON DELETE CASCADE, ValueOriginal MEMO);"
      "INSERT INTO Forms VALUES (0, 'Main'), (1, 'About');"
      "INSERT INTO Data(FormID, ValueOriginal) VALUES (0, 'a'), (0, 'b'), (1, 'c');"));
  EXPECT_EQ(Con->Execute(QStringLiteral("DELETE FROM Forms WHERE FormName = ?"), {QStringLiteral("MAIN")}), 1);
  EXPECT_EQ(QueryValue(*Con, "SELECT group_concat(ValueOriginal) FROM Data").toString(), QStringLiteral("c"));
  EXPECT_THROW(Con->Execute(QStringLiteral("INSERT INTO Data(FormID) VALUES (5)")), EDatabaseError);
  TStringList Names;
  Con->GetFieldNames(QStringLiteral("data"), &Names);
  EXPECT_EQ(Names.CommaText(), QStringLiteral("ID,FormID,ValueOriginal"));
  Con->Execute(QStringLiteral("CREATE VIEW qData AS SELECT * FROM Data; CREATE TABLE _ColumnTypes(x)"));
  Con->GetTableNames(&Names);
  EXPECT_EQ(Names.CommaText(), QStringLiteral("Data,Forms,qData"));
  EXPECT_THROW(Con->GetFieldNames(QStringLiteral("Nowhere"), &Names), EDatabaseError);
}

TEST(SqlText, ParametersAndSingleSource) {
  const TParsedSQL P = ParseSQLParameters(
      QStringLiteral("SELECT ':a', [x:y], \"q:r\" FROM T -- :c\nWHERE A = :a AND B = :B AND C=:A AND D = ?"));
  EXPECT_EQ(P.Names, (QStringList{QStringLiteral("a"), QStringLiteral("B"), QString()}));
  EXPECT_EQ(P.Sql, QByteArray("SELECT ':a', [x:y], \"q:r\" FROM T -- :c\nWHERE A = ?1 AND B = ?2 AND C=?1 AND D = ?3"));

  const struct {
    const char* Sql;
    const char* Source;
  } Cases[] = {
      {"SELECT * FROM Texts\nWHERE 1=0\nORDER BY TextID", "Texts"},
      {"select t.* from [Data] t where ID > 3", "Data"},
      {"SELECT * FROM Forms", "Forms"},
      {"SELECT * FROM qData", "qData"},
      {"SELECT * FROM A, B", ""},
      {"SELECT * FROM A JOIN B ON A.x = B.x", ""},
      {"SELECT * FROM A UNION SELECT * FROM B", ""},
      {"SELECT * FROM (SELECT * FROM A)", ""},
      {"SELECT (SELECT max(x) FROM B) FROM A WHERE y IN (SELECT y FROM C)", "A"},
      {"PRAGMA table_info(A)", ""},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(SingleSourceOfSelect(QString::fromUtf8(C.Sql)), QString::fromUtf8(C.Source)) << C.Sql;
}

// A SELECT of one source without its condition: the text up to the end of
// its FROM clause; nothing for a statement whose row values depend on other
// rows, or that reads more than one source.
TEST(SqlText, SelectWithoutCondition) {
  const struct {
    const char* Sql;
    const char* Select;
  } Cases[] = {
      {"SELECT * FROM qData\nWHERE Translated=false\nORDER BY ID", "SELECT * FROM qData\n"},
      {"SELECT g.Name, g.Qty * 2 AS X FROM Goods g WHERE g.Qty < :Limit LIMIT 5", "SELECT g.Name, g.Qty * 2 AS X FROM Goods g "},
      {"SELECT Name FROM [Goods] AS g -- all\nORDER BY 1;", "SELECT Name FROM [Goods] AS g -- all\n"},
      {"SELECT Name FROM Goods;", "SELECT Name FROM Goods"},
      {"SELECT Name FROM Goods", "SELECT Name FROM Goods"},
      {"SELECT Name, (SELECT count(*) FROM P GROUP BY Q HAVING 1) AS N FROM Goods WHERE 1",
       "SELECT Name, (SELECT count(*) FROM P GROUP BY Q HAVING 1) AS N FROM Goods "},
      {"SELECT Qty, count(*) FROM Goods WHERE 1 GROUP BY Qty", ""},
      {"SELECT count(*) FROM Goods HAVING count(*) > 1", ""},
      {"SELECT Name, rank() OVER (ORDER BY Qty) FROM Goods WHERE Qty > 1", ""},
      {"SELECT g.Name FROM Goods g JOIN P ON P.ID = g.ID WHERE 1", ""},
      {"SELECT Name FROM A UNION SELECT Name FROM B", ""},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(SelectWithoutCondition(QString::fromUtf8(C.Sql)), QString::fromUtf8(C.Select)) << C.Sql;
}

TEST(IsoDateTime, RoundTrip) {
  const struct {
    double Value;
    const char* Text;
  } Cases[] = {
      {0.0, "1899-12-30 00:00:00"},
      {45000.5, "2023-03-15 12:00:00"},
      {45000.25 + 1.5 / 86400, "2023-03-15 06:00:01.500"},
      {-1.25, "1899-12-29 06:00:00"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(IsoFromDateTime(C.Value), QString::fromUtf8(C.Text));
    bool Ok = false;
    EXPECT_NEAR(DateTimeFromIso(QString::fromUtf8(C.Text), &Ok), C.Value, 1e-9);
    EXPECT_TRUE(Ok);
  }
  bool Ok = true;
  DateTimeFromIso(QStringLiteral("2023-02-30"), &Ok);
  EXPECT_FALSE(Ok);
  EXPECT_NEAR(DateTimeFromIso(QStringLiteral("2023-03-15T12:00"), &Ok), 45000.5, 1e-9);
}

TEST(ColumnTypes, AccessNamesMapToKinds) {
  using K = TAccessColumnKind;
  const struct {
    const char* Decl;
    K Kind;
    int Size;
  } Cases[] = {
      {"TEXT(100)", K::WideString, 100}, {"text (10)", K::WideString, 10}, {"VARCHAR(50)", K::WideString, 50},
      {"TEXT", K::WideString, 0},        {"MEMO", K::WideMemo, 0},          {"LongText", K::WideMemo, 0},
      {"YESNO", K::Boolean, 0},          {"Yes/No", K::Boolean, 0},         {"BIT", K::Boolean, 0},
      {"COUNTER", K::AutoInc, 0},        {"AUTOINCREMENT", K::AutoInc, 0},  {"LONG", K::Integer, 0},
      {"INTEGER", K::Integer, 0},        {"DOUBLE", K::Float, 0},           {"CURRENCY", K::Currency, 0},
      {"DATETIME", K::DateTime, 0},      {"OLE Object", K::Blob, 0},        {"LONGBINARY", K::Blob, 0},
      {"SHORT", K::Smallint, 0},         {"DECIMAL(10,2)", K::BCD, 0},      {"UNSIGNED BIG INT", K::Largeint, 0},
      {"", K::Unknown, 0},
  };
  for (const auto& C : Cases) {
    const TAccessColumnType T = AccessColumnType(QString::fromUtf8(C.Decl));
    EXPECT_EQ(int(T.Kind), int(C.Kind)) << C.Decl;
    EXPECT_EQ(T.Size, C.Size) << C.Decl;
  }
}

// The ADO-like query over SQLite: column kinds, posting keyed by the primary
// key, parameters, sort, requery, cascades and engine errors reaching the
// dataset's error events.
#include "ADODB.h"
#include "MemDataSet.h"
#include "DataTestFixture.h"
#include "EventGuard.h"
#include "SysUtils.h"
#include "../FullDisk.h"
#include "../PrintQString.h"
#include "../RandomInput.h"
#include "../UserLocale.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <bit>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

// A project database as the application keeps it.
const char* const kSchema = R"(
CREATE TABLE Forms(FormID LONG PRIMARY KEY, FormName TEXT(100) NOT NULL UNIQUE COLLATE NOCASE);
CREATE TABLE Data(
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  FormID LONG NOT NULL REFERENCES Forms(FormID) ON DELETE CASCADE,
  ComponentName TEXT(100) COLLATE NOCASE,
  ValueOriginal LONGTEXT COLLATE NOCASE,
  AsMemo YESNO NOT NULL DEFAULT 0,
  Ratio DOUBLE,
  Price CURRENCY,
  CreatedDate DATETIME,
  Picture OLEOBJECT);
CREATE TABLE Usage(TextID LONG, Lang TEXT(10));
CREATE VIEW qData AS
  SELECT d.ID, d.FormID, f.FormName, d.ComponentName, substr(d.ValueOriginal, 1, 255) AS ValueOriginal,
         length(d.ValueOriginal) AS Len
  FROM Data d JOIN Forms f ON f.FormID = d.FormID;
CREATE TABLE _ColumnTypes(ObjectName TEXT NOT NULL, ColumnName TEXT NOT NULL, TypeName TEXT NOT NULL,
  PRIMARY KEY(ObjectName, ColumnName));
INSERT INTO _ColumnTypes VALUES ('qData', 'ValueOriginal', 'TEXT(255)');
INSERT INTO Forms VALUES (0, 'Main'), (1, 'About');
)";

// Keeps the messages of the errors that reach the application's exception
// handler while it lives.
struct THeard {
  TUiExceptionHook Saved = UiExceptionHook();
  explicit THeard(QStringList& Into) {
    UiExceptionHook() = [&Into](std::exception_ptr E) {
      try {
        std::rethrow_exception(E);
      } catch (const Exception& X) {
        Into << X.Message();
      } catch (...) {
        Into << QStringLiteral("an unknown error");
      }
    };
  }
  ~THeard() { UiExceptionHook() = Saved; }
};

// The rows Sql gives, read by a connection of its own from the file at Path,
// each row's values joined by "|".
QStringList FileRows(const String& Path, const char* Sql) {
  sqlite3* Db = nullptr;
  QStringList Rows;
  if (sqlite3_open_v2(Path.toUtf8().constData(), &Db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* S = nullptr;
    sqlite3_prepare_v2(Db, Sql, -1, &S, nullptr);
    while (S && sqlite3_step(S) == SQLITE_ROW) {
      QStringList Values;
      for (int I = 0; I < sqlite3_column_count(S); ++I)
        Values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(S, I)));
      Rows << Values.join(u'|');
    }
    sqlite3_finalize(S);
  }
  sqlite3_close(Db);
  return Rows;
}

// The rows Sql gives on the connection's own handle (inside its transaction)
// whose column Key holds KeyText (all of them when Key is empty), as RowTexts
// writes them.
QStringList EngineRowsWithKey(sqlite3* Db, const String& Sql, const String& Key, const String& KeyText) {
  QStringList Rows;
  sqlite3_stmt* S = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(Db, Sql.toUtf8().constData(), -1, &S, nullptr), SQLITE_OK) << Sql.toStdString();
  while (S && sqlite3_step(S) == SQLITE_ROW) {
    QStringList Cells;
    bool Match = false;
    for (int C = 0; C < sqlite3_column_count(S); ++C) {
      const auto* Text = reinterpret_cast<const char*>(sqlite3_column_text(S, C));
      Cells << (Text ? QString::fromUtf8(Text) : QStringLiteral("<null>"));
      if (Key.compare(QString::fromUtf8(sqlite3_column_name(S, C)), Qt::CaseInsensitive) == 0)
        Match = Cells.back() == KeyText;
    }
    if (Match || Key.isEmpty()) Rows << Cells.join(u'|');
  }
  sqlite3_finalize(S);
  return Rows;
}

// The current row of D, as RowTexts writes it.
String CurrentRowText(TDataSet* D) {
  QStringList Cells;
  for (int I = 0; I < D->FieldCount(); ++I)
    Cells << (D->Fields()->Fields(I)->IsNull() ? QStringLiteral("<null>") : D->Fields()->Fields(I)->AsString());
  return Cells.join(u'|');
}

class AdoQuery : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Con = new TADOConnection(nullptr);
    Con->SetConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(Dir.filePath(QStringLiteral("p.mdb"))));
    Con->SetCreateIfMissing(true);
    Con->Open();
    Con->Execute(QString::fromUtf8(kSchema));
    Q = NewQuery("SELECT * FROM Data ORDER BY ID");
  }
  void TearDown() override { Con->Free(); }  // frees the queries it owns

  TADOQuery* NewQuery(const char* Sql) {
    auto* Query = new TADOQuery(Con);
    Query->SetConnection(Con);
    Query->SQL()->SetText(QString::fromUtf8(Sql));
    return Query;
  }
  void AddData(int FormID, const char* Component, const char* Value) {
    Con->Execute(QStringLiteral("INSERT INTO Data(FormID, ComponentName, ValueOriginal) VALUES (?, ?, ?)"),
                 {FormID, Component, Value});
  }
  // The table holds the rows 1 x and 2 y alone; Q is open on them.
  void OpenOnRowsXY() {
    Con->Execute(QStringLiteral("DELETE FROM Data; DELETE FROM sqlite_sequence;"
                                "INSERT INTO Data(ID, FormID, ComponentName) VALUES (1, 0, 'x'), (2, 0, 'y')"));
    Q->Close();
    Q->Open();
  }
  String Column(TDataSet* D, const char* Field) {
    QStringList Values;
    for (D->First(); !D->Eof(); D->Next()) Values << D->FieldByName(QString::fromUtf8(Field))->AsString();
    return Values.join(QLatin1Char(','));
  }

  QTemporaryDir Dir;
  TADOConnection* Con = nullptr;
  TADOQuery* Q = nullptr;
};

}  // namespace

TEST_F(AdoQuery, ColumnKindsFollowTheDeclaredTypes) {
  Q->Open();
  const struct {
    const char* Name;
    TFieldType Type;
    int Size;
  } Cases[] = {
      {"ID", ftAutoInc, 0},          {"FormID", ftInteger, 0}, {"ComponentName", ftWideString, 100},
      {"ValueOriginal", ftWideMemo, 0}, {"AsMemo", ftBoolean, 0}, {"Ratio", ftFloat, 0},
      {"Price", ftCurrency, 0},      {"CreatedDate", ftDateTime, 0}, {"Picture", ftBlob, 0},
  };
  for (const auto& C : Cases) {
    TField* F = Q->FieldByName(QString::fromUtf8(C.Name));
    EXPECT_EQ(F->DataType(), C.Type) << C.Name;
    EXPECT_EQ(F->Size(), C.Size) << C.Name;
  }
  EXPECT_TRUE(Q->FieldByName(QStringLiteral("FormID"))->Required());
  EXPECT_FALSE(Q->FieldByName(QStringLiteral("AsMemo"))->Required());  // has a default
  EXPECT_TRUE(Q->CanModify());

  // A view: columns through it keep their table's kinds, expressions get the
  // kind declared for them or the kind of their values; the view is read-only.
  AddData(0, "btnOK", "OK");
  TADOQuery* V = NewQuery("SELECT * FROM qData\nWHERE 1=1\nORDER BY ID");
  V->Open();
  EXPECT_EQ(V->FieldByName(QStringLiteral("FormName"))->DataType(), ftWideString);
  EXPECT_EQ(V->FieldByName(QStringLiteral("FormName"))->Size(), 100);
  EXPECT_EQ(V->FieldByName(QStringLiteral("ValueOriginal"))->DataType(), ftWideString);
  EXPECT_EQ(V->FieldByName(QStringLiteral("ValueOriginal"))->Size(), 255);
  EXPECT_EQ(V->FieldByName(QStringLiteral("Len"))->DataType(), ftInteger);
  EXPECT_FALSE(V->CanModify());
  EXPECT_THROW(V->Edit(), EDatabaseError);

  // A join of tables is read-only too, and so is a query with the read-only lock.
  TADOQuery* J = NewQuery("SELECT d.* FROM Data d JOIN Forms f ON f.FormID = d.FormID");
  J->Open();
  EXPECT_FALSE(J->CanModify());
  Q->Close();
  Q->SetLockType(ltReadOnly);
  Q->Open();
  EXPECT_FALSE(Q->CanModify());
  EXPECT_THROW(Q->Append(), EDatabaseError);
}

// Only a declared size limits a text field (TextLimit): a column declaring
// none (TEXT, a column of no declared kind holding numbers and texts, a
// compound column one of whose SELECTs declares none) holds its texts whole,
// shown as wide as before. What the file holds is read whole in every case,
// also a text longer than its column declares.
TEST_F(AdoQuery, ATextFieldsLimitIsItsDeclaredSizeAndItsTextsAreReadWhole) {
  Con->Execute(QStringLiteral("CREATE TABLE Sized(ID INTEGER PRIMARY KEY, Free, Plain TEXT, Var VARCHAR(10), "
                              "Fix CHAR(10), Wide TEXT(20), Memo LONGTEXT)"));
  const String Long(300, u'x');
  Con->Execute(QStringLiteral("INSERT INTO Sized VALUES (1, 12, ?, ?, ?, ?, ?), (2, ?, 'a', 'b', 'c', 'd', 'e')"),
               {Long, Long, Long, Long, Long, Long});
  const struct {
    const char* Sql;  // its first column
    TFieldType Type;
    int Size, Limit;
    int Longest;  // characters of the longest text read
  } Cases[] = {
      {"SELECT Free FROM Sized ORDER BY ID", ftWideString, 255, 0, 300},
      {"SELECT Plain FROM Sized ORDER BY ID", ftWideString, 255, 0, 300},
      {"SELECT Var FROM Sized ORDER BY ID", ftWideString, 10, 10, 300},
      {"SELECT Fix FROM Sized ORDER BY ID", ftWideString, 10, 10, 300},
      {"SELECT Wide FROM Sized ORDER BY ID", ftWideString, 20, 20, 300},
      {"SELECT Memo FROM Sized ORDER BY ID", ftWideMemo, 0, 0, 300},
      {"SELECT ID FROM Sized ORDER BY ID", ftInteger, 0, 0, 1},
      {"SELECT Var FROM Sized UNION ALL SELECT Wide FROM Sized", ftWideString, 20, 20, 300},
      {"SELECT Var FROM Sized UNION ALL SELECT Plain FROM Sized", ftWideString, 255, 0, 300},
      {"SELECT Var FROM Sized UNION ALL SELECT ID FROM Sized", ftWideString, 255, 0, 300},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Sql);
    TADOQuery* D = NewQuery(C.Sql);
    D->Open();
    TField* F = D->Fields()->Fields(0);
    EXPECT_EQ(F->DataType(), C.Type);
    EXPECT_EQ(F->Size(), C.Size);
    EXPECT_EQ(F->TextLimit(), C.Limit);
    // The longest text the column holds, as the engine holds it.
    qsizetype Longest = 0;
    for (D->First(); !D->Eof(); D->Next()) Longest = std::max(Longest, F->AsString().size());
    EXPECT_EQ(Longest, C.Longest);
  }
  // A field made from a definition given a size is limited by it; given none
  // it is shown 20 wide and holds its texts whole.
  TMemDataSet M(nullptr);
  M.FieldDefs()->Add("Sized", ftWideString, 5);
  M.FieldDefs()->Add("Unsized", ftWideString);
  M.CreateDataSet();
  EXPECT_EQ(M.FieldByName("Sized")->TextLimit(), 5);
  EXPECT_EQ(M.FieldByName("Unsized")->Size(), 20);
  EXPECT_EQ(M.FieldByName("Unsized")->TextLimit(), 0);
}

TEST_F(AdoQuery, PostsStoreValuesLiterallyAndReadBackGeneratedOnes) {
  Q->Open();
  const String Nasty = QStringLiteral("It's '); DELETE FROM Data; --");
  Q->Append();
  Q->FieldByName(QStringLiteral("FormID"))->SetAsInteger(1);
  Q->FieldByName(QStringLiteral("ComponentName"))->SetAsString(Nasty);
  Q->FieldByName(QStringLiteral("ValueOriginal"))->SetAsString(QStringLiteral("007"));
  Q->FieldByName(QStringLiteral("Price"))->SetAsFloat(12.5);
  Q->FieldByName(QStringLiteral("CreatedDate"))->SetAsDateTime(45000.5);
  Q->FieldByName(QStringLiteral("Picture"))->SetAsBytes(QByteArray("\0\1\2", 3));
  Q->Post();
  EXPECT_EQ(Q->FieldByName(QStringLiteral("ID"))->AsInteger(), 1);             // autoincrement
  EXPECT_FALSE(Q->FieldByName(QStringLiteral("AsMemo"))->IsNull());            // the column's default
  Q->Append();
  Q->FieldByName(QStringLiteral("FormID"))->SetAsInteger(0);
  Q->Post();
  EXPECT_EQ(Q->FieldByName(QStringLiteral("ID"))->AsInteger(), 2);

  // Edit: only the changed column is written, keyed by ID.
  Q->First();
  Q->Edit();
  Q->FieldByName(QStringLiteral("AsMemo"))->SetAsBoolean(true);
  Q->Post();

  TADOQuery* Check = NewQuery("SELECT * FROM Data WHERE ComponentName = :Name");
  Check->Parameters()->ParamByName(QStringLiteral("name"))->SetValue(Nasty.toUpper());
  Check->Open();
  ASSERT_EQ(Check->RecordCount(), 1);
  EXPECT_EQ(Check->FieldByName(QStringLiteral("ComponentName"))->AsString(), Nasty);
  EXPECT_EQ(Check->FieldByName(QStringLiteral("ValueOriginal"))->AsString(), QStringLiteral("007"));
  EXPECT_TRUE(Check->FieldByName(QStringLiteral("AsMemo"))->AsBoolean());
  EXPECT_DOUBLE_EQ(Check->FieldByName(QStringLiteral("Price"))->AsFloat(), 12.5);
  EXPECT_DOUBLE_EQ(Check->FieldByName(QStringLiteral("CreatedDate"))->AsDateTime(), 45000.5);
  EXPECT_EQ(Check->FieldByName(QStringLiteral("Picture"))->AsBytes(), QByteArray("\0\1\2", 3));

  TADOQuery* Raw = NewQuery("SELECT CreatedDate || '|' || typeof(AsMemo) || AsMemo AS T FROM Data WHERE ID = 1");
  Raw->Open();
  EXPECT_EQ(Raw->Fields()->Fields(0)->AsString(), QStringLiteral("2023-03-15 12:00:00|integer1"));

  // Delete: one row, by key.
  Q->Last();
  Q->Delete();
  Check->Close();
  Check->SQL()->SetText(QStringLiteral("SELECT count(*) AS N FROM Data"));
  Check->Open();
  EXPECT_EQ(Check->Fields()->Fields(0)->AsInteger(), 1);
}

TEST_F(AdoQuery, ALoneSurrogateTakesNothingAfterItIntoTheDatabase) {
  // A form text may hold a lone surrogate (#55357 in a form file); what follows it stays.
  const QChar High(char16_t(0xD83D)), Low(char16_t(0xDE00));
  const struct {
    String Stored, Read;
  } Cases[] = {
      {QStringLiteral("x") + High + QStringLiteral("AB"), QStringLiteral("x\uFFFDAB")},
      {QStringLiteral("AB") + Low + QStringLiteral("C"), QStringLiteral("AB\uFFFDC")},
      {QStringLiteral("end") + High, QStringLiteral("end\uFFFD")},
      {QStringLiteral("a") + Low + High + QStringLiteral("b"), QStringLiteral("a\uFFFD\uFFFDb")},
      {QStringLiteral("pair ") + High + Low, QStringLiteral("pair ") + High + Low},
  };
  int Form = 0;
  for (const auto& C : Cases) {
    Con->Execute(QStringLiteral("INSERT INTO Data(FormID, ComponentName, ValueOriginal) VALUES (0, ?, ?)"),
                 {Variant(String::number(++Form)), Variant(C.Stored)});
  }
  Q->Open();
  Q->First();
  for (const auto& C : Cases) {
    ASSERT_FALSE(Q->Eof());
    EXPECT_EQ(Q->FieldByName(QStringLiteral("ValueOriginal"))->AsString(), C.Read);
    Q->Next();
  }
  // Through a posted row too.
  Q->Append();
  Q->FieldByName(QStringLiteral("FormID"))->SetAsInteger(1);
  Q->FieldByName(QStringLiteral("ValueOriginal"))->SetAsString(Cases[0].Stored);
  Q->Post();
  TADOQuery* Check = NewQuery("SELECT ValueOriginal FROM Data WHERE FormID = 1");
  Check->Open();
  EXPECT_EQ(Check->Fields()->Fields(0)->AsString(), Cases[0].Read);
}

// A text reaches the database and comes back as it is: a U+FEFF or U+FFFE at
// its start is no byte-order mark. Bound as a parameter or posted, read from a
// table, a view and an expression, and found by a parameter with "=" and LIKE.
TEST_F(AdoQuery, TextsWithByteOrderMarksAreStoredAsTheyAre) {
  const String Texts[] = {QStringLiteral("\uFEFFb"), QStringLiteral("a\uFEFFb"), QStringLiteral("\uFFFEbc"),
                          QStringLiteral("a\uFFFEb"), QStringLiteral("\uFEFF"), QStringLiteral("\uFFFE\uFEFF")};
  int Form = 0;
  for (const String& T : Texts) {
    SCOPED_TRACE(T.toUtf8().toHex(' ').toStdString());
    Con->Execute(QStringLiteral("INSERT INTO Data(FormID, ComponentName, ValueOriginal) VALUES (0, ?, ?)"),
                 {Variant(T), Variant(T)});
    if (!Q->Active()) Q->Open();
    Q->Append();
    Q->FieldByName(QStringLiteral("FormID"))->SetAsInteger(1);
    Q->FieldByName(QStringLiteral("ComponentName"))->SetAsString(T);
    Q->FieldByName(QStringLiteral("ValueOriginal"))->SetAsString(T);
    Q->Post();
    const QByteArray Hex = T.toUtf8().toHex().toUpper();
    const String Id = String::number(++Form);
    TADOQuery* Read = NewQuery(
        "SELECT d.ComponentName, d.ValueOriginal, q.ValueOriginal AS Viewed, d.ValueOriginal || '' AS Joined, "
        "hex(d.ValueOriginal) AS Bytes FROM Data d JOIN qData q ON q.ID = d.ID "
        "WHERE d.ValueOriginal = :Text AND d.ComponentName LIKE :Same ORDER BY d.ValueOriginal");
    Read->Parameters()->ParamByName(QStringLiteral("Text"))->SetValue(T);
    Read->Parameters()->ParamByName(QStringLiteral("Same"))->SetValue(T);
    Read->Open();
    ASSERT_EQ(Read->RecordCount(), 2);  // the bound row and the posted one
    for (Read->First(); !Read->Eof(); Read->Next()) {
      for (const char* F : {"ComponentName", "ValueOriginal", "Viewed", "Joined"})
        EXPECT_EQ(Read->FieldByName(QString::fromLatin1(F))->AsString(), T) << F;
      EXPECT_EQ(Read->FieldByName(QStringLiteral("Bytes"))->AsString(), QString::fromLatin1(Hex));
    }
    Read->Free();
    Con->Execute(QStringLiteral("DELETE FROM Data"));
    Q->Close();
  }
}

TEST_F(AdoQuery, ParametersAndRequery) {
  AddData(0, "a", "x");
  AddData(1, "b", "y");
  TADOQuery* P = NewQuery("SELECT * FROM Data WHERE FormID = :FormID ORDER BY ID");
  ASSERT_EQ(P->Parameters()->Count(), 1);
  P->Parameters()->ParamByName(QStringLiteral("FORMID"))->SetValue(1);
  P->Open();
  EXPECT_EQ(Column(P, "ComponentName"), QStringLiteral("b"));
  P->Parameters()->ParamByName(QStringLiteral("FormID"))->SetValue(0);
  P->Requery();
  EXPECT_EQ(Column(P, "ComponentName"), QStringLiteral("a"));
  EXPECT_THROW(P->Parameters()->ParamByName(QStringLiteral("Nope")), EDatabaseError);

  // Changing the SQL closes the query and keeps the values of kept names.
  P->SQL()->SetText(QStringLiteral("SELECT * FROM Data WHERE FormID = :FormID AND ComponentName LIKE :Pat"));
  EXPECT_FALSE(P->Active());
  EXPECT_EQ(P->Parameters()->ParamByName(QStringLiteral("FormID"))->Value().AsInteger(), 0);
  P->Parameters()->ParamByName(QStringLiteral("Pat"))->SetValue(QStringLiteral("A*"));
  P->Open();
  EXPECT_EQ(P->RecordCount(), 1);
}

TEST_F(AdoQuery, RequeryKeepsSortAndFilterAndDropsOldBookmarks) {
  for (const char* C : {"b", "a", "c", "d"}) AddData(0, C, "v");
  Q->Open();
  Q->SetSort(QStringLiteral("ComponentName DESC"));
  Q->SetFilter(QStringLiteral("ComponentName <> 'c'"));
  Q->SetFiltered(true);
  EXPECT_EQ(Column(Q, "ComponentName"), QStringLiteral("d,b,a"));
  Q->Last();
  const TBookmark Old = Q->GetBookmark();

  AddData(0, "e", "v");                                   // a row added behind the query's back
  Con->Execute(QStringLiteral("DELETE FROM Data WHERE ComponentName = 'd'"));
  Q->Requery();
  EXPECT_EQ(Q->RecNo(), 1);
  EXPECT_EQ(Column(Q, "ComponentName"), QStringLiteral("e,b,a"));
  EXPECT_FALSE(Q->BookmarkValid(Old));                    // never lands on another row
  EXPECT_TRUE(Q->Locate(QStringLiteral("ComponentName"), QStringLiteral("A"), {loCaseInsensitive}));
}

// Whether the file may hold other rows than a dataset's last read gave: a
// committed write, of another connection or of this one, says so; reading, a
// write not committed yet or taken back, and a read again say the rows are the
// file's.
TEST_F(AdoQuery, ADatasetKnowsWhetherItsFileWasWrittenSinceItsRead) {
  TADOConnection Other(nullptr);
  Other.SetConnectionString(Con->ConnectionString());
  Other.Open();
  const struct {
    const char* Step;
    std::function<void()> Do;
    bool Changed;
  } Steps[] = {
      {"opened", [&] { Q->Open(); }, false},
      {"another connection reads", [&] {
         TADOQuery R(nullptr);
         R.SetConnection(&Other);
         R.SQL()->SetText(QStringLiteral("SELECT * FROM Data"));
         R.Open();
       }, false},
      {"another connection writes, not committed yet", [&] {
         Other.BeginTrans();
         Other.Execute(QStringLiteral("INSERT INTO Data(FormID, ComponentName) VALUES (0, 'o')"));
       }, false},
      {"the write committed", [&] { Other.CommitTrans(); }, true},
      {"read again", [&] { Q->Refresh(); }, false},
      {"another connection's write taken back", [&] {
         Other.BeginTrans();
         Other.Execute(QStringLiteral("DELETE FROM Data"));
         Other.RollbackTrans();
       }, false},
      {"this connection stores a row", [&] { AddData(1, "c", "v"); }, true},
      {"requeried", [&] { Q->Requery(); }, false},
      {"a row posted through the dataset", [&] { Q->AppendRecord({Variant(), 0, QStringLiteral("p")}); }, true},
      {"closed", [&] { Q->Close(); }, true},
  };
  for (const auto& S : Steps) {
    SCOPED_TRACE(S.Step);
    S.Do();
    EXPECT_EQ(Q->FileChangedSinceRead(), S.Changed);
  }
}

TEST_F(AdoQuery, EqualityFilterTakesAStarLiterally) {
  for (const char* C : {"Note", "Notebook", "Note*"}) AddData(0, C, "v");
  Q->Open();
  Q->SetFilter(QStringLiteral("ComponentName = 'Note*'"));
  Q->SetFiltered(true);
  EXPECT_EQ(Column(Q, "ComponentName"), QStringLiteral("Note*"));
  Q->SetFilter(QStringLiteral("ComponentName LIKE 'Note*'"));
  EXPECT_EQ(Q->RecordCount(), 3);
}

TEST_F(AdoQuery, SortIsStableAndIgnoresLetterCase) {
  const char* Rows[][2] = {{"1", "élan"}, {"0", "Zeta"}, {"1", "alpha"}, {"0", "Élan"}, {"1", "Beta"}, {"0", "beta"}};
  for (const auto& R : Rows) AddData(QString::fromUtf8(R[0]).toInt(), R[1], "v");
  Q->Open();
  Q->SetSort(QStringLiteral("FormID DESC"));  // ties keep the natural (ID) order
  EXPECT_EQ(Column(Q, "ComponentName"), QString::fromUtf8("élan,alpha,Beta,Zeta,Élan,beta"));
  Q->SetSort(QStringLiteral("[ComponentName] ASC, ID DESC"));
  EXPECT_EQ(Column(Q, "ComponentName"), QString::fromUtf8("alpha,beta,Beta,Zeta,Élan,élan"));
  Q->SetSort(QString());
  EXPECT_EQ(Column(Q, "ComponentName"), QString::fromUtf8("élan,Zeta,alpha,Élan,Beta,beta"));

  // The engine's ORDER BY agrees on the text order.
  TADOQuery* O = NewQuery("SELECT ComponentName FROM Data ORDER BY ComponentName, ID");
  O->Open();
  EXPECT_EQ(Column(O, "ComponentName"), QString::fromUtf8("alpha,Beta,beta,Zeta,élan,Élan"));
}

TEST_F(AdoQuery, DeletingAFormCascadesToItsRows) {
  AddData(0, "a", "x");
  AddData(1, "b", "y");
  AddData(0, "c", "z");
  TADOQuery* Forms = NewQuery("SELECT * FROM Forms ORDER BY FormID");
  Forms->Open();
  ASSERT_TRUE(Forms->Locate(QStringLiteral("FormName"), QStringLiteral("MAIN"), {loCaseInsensitive}));
  Forms->Delete();
  Q->Open();
  EXPECT_EQ(Column(Q, "ComponentName"), QStringLiteral("b"));
}

TEST_F(AdoQuery, EngineRefusalsReachTheErrorEvents) {
  AddData(0, "a", "x");
  Q->Open();
  String Seen;
  int Calls = 0;
  Q->OnPostError = [&](TDataSet*, EDatabaseError& E, TDataAction& Action) {
    Seen = E.Message();
    ++Calls;
    Action = daAbort;
  };
  // A row whose form does not exist: the foreign key refuses it.
  Q->Append();
  Q->FieldByName(QStringLiteral("FormID"))->SetAsInteger(42);
  EXPECT_THROW(Q->Post(), EAbort);
  EXPECT_EQ(Calls, 1);
  EXPECT_TRUE(Seen.contains(QStringLiteral("FOREIGN KEY"))) << qPrintable(Seen);
  EXPECT_EQ(Q->State(), dsInsert);
  Q->Cancel();

  // A stale row: deleted behind the query's back, its update finds nothing.
  Con->Execute(QStringLiteral("DELETE FROM Data"));
  Q->First();
  Q->Edit();
  Q->FieldByName(QStringLiteral("ComponentName"))->SetAsString(QStringLiteral("z"));
  EXPECT_THROW(Q->Post(), EAbort);
  EXPECT_TRUE(Seen.contains(QStringLiteral("cannot be located"))) << qPrintable(Seen);
  Q->Cancel();

  // Without a handler the error goes to the caller; a duplicate name breaks UNIQUE.
  TADOQuery* Forms = NewQuery("SELECT * FROM Forms");
  Forms->Open();
  Forms->Append();
  Forms->FieldByName(QStringLiteral("FormID"))->SetAsInteger(7);
  Forms->FieldByName(QStringLiteral("FormName"))->SetAsString(QStringLiteral("ABOUT"));
  try {
    Forms->Post();
    ADD_FAILURE() << "posted a duplicate";
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message().contains(QStringLiteral("UNIQUE"))) << E.what();
  }
  Forms->Cancel();

  // A table without rowid takes rows (its defaults stay unread) and edits by key.
  Con->Execute(QStringLiteral("CREATE TABLE Lang(Code TEXT(10) PRIMARY KEY, Name TEXT(50) DEFAULT 'x') WITHOUT ROWID"));
  TADOQuery* L = NewQuery("SELECT * FROM Lang");
  L->Open();
  L->AppendRecord({QStringLiteral("de")});
  L->Edit();
  L->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Deutsch"));
  L->Post();
  L->Requery();
  EXPECT_EQ(L->FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("Deutsch"));

  // Deleting from a table without a primary key cannot name its row.
  TADOQuery* U = NewQuery("SELECT * FROM Usage");
  U->Open();
  U->AppendRecord({1, QStringLiteral("de")});
  EXPECT_THROW(U->Delete(), EDatabaseError);
}

TEST_F(AdoQuery, ManyPostsAreSavedWhenTheConnectionCloses) {
  Q->Open();
  for (int I = 0; I < 500; ++I) Q->AppendRecord({Variant(), 0, QStringLiteral("c%1").arg(I)});
  const String Path = Con->FileName();
  Con->Close();
  EXPECT_FALSE(Q->Active());
  sqlite3* Db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(Path.toUtf8().constData(), &Db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* S = nullptr;
  sqlite3_prepare_v2(Db, "SELECT count(*) FROM Data", -1, &S, nullptr);
  ASSERT_EQ(sqlite3_step(S), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(S, 0), 500);
  sqlite3_finalize(S);
  sqlite3_close(Db);
}

TEST_F(AdoQuery, PostsReachOtherConnectionsAtTheNextTurnOfTheEventLoop) {
  Q->Open();
  Q->AppendRecord({Variant(), 0, QStringLiteral("a")});
  TADOConnection Other(nullptr);
  Other.SetConnectionString(Con->ConnectionString());
  Other.Open();
  TADOQuery Count(nullptr);
  Count.SetConnection(&Other);
  Count.SQL()->SetText(QStringLiteral("SELECT count(*) AS N FROM Data"));
  QCoreApplication::processEvents();
  Count.Open();
  EXPECT_EQ(Count.FieldByName(QStringLiteral("N"))->AsInteger(), 1);
  Count.Close();
}

// A post outside a transaction is committed later, where no caller hears a
// failure: at the next turn of the event loop, or when the connection goes
// before that. A commit that fails there (a full disk) reaches the
// application's exception handler, naming the cause and the file; nothing of
// the post is saved. Once there is space, a post is saved, and the file is
// let go when the connection closes.
TEST_F(AdoQuery, AGroupedPostWhoseCommitFailsReachesTheExceptionHandler) {
  QStringList Heard;
  const THeard Handler(Heard);
  const String Path = Con->FileName();
  const String ConnectionString = Con->ConnectionString();
  // The values of ComponentName stored, read by a connection of their own.
  auto Stored = [&Path] { return FileRows(Path, "SELECT ComponentName FROM Data ORDER BY ID"); };

  const struct {
    const char* When;
    std::function<void()> Commit;
  } Cases[] = {
      {"at the next turn of the event loop", [] { QCoreApplication::processEvents(); }},
      {"when the connection goes",
       [&] {
         Con->Free();  // with its queries
         Con = new TADOConnection(nullptr);
         Con->SetConnectionString(ConnectionString);
         Con->Open();
         Q = NewQuery("SELECT * FROM Data ORDER BY ID");
       }},
  };
  QStringList Kept;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.When);
    Heard.clear();
    Q->Open();
    {
      TFullDisk Full(Path);
      Q->AppendRecord({Variant(), 0, QStringLiteral("lost")});
      C.Commit();
      EXPECT_GT(TFullDisk::Refused(), 0);
    }
    EXPECT_EQ(Heard, QStringList{QStringLiteral("The posted changes could not be saved in \"%1\": database or disk is "
                                                "full. Nothing of them was saved.")
                                     .arg(Path)});
    EXPECT_FALSE(Con->InTransaction());
    EXPECT_EQ(Stored(), Kept);
    Q->Close();
    Q->Open();
    Q->AppendRecord({Variant(), 0, QStringLiteral("kept")});
    QCoreApplication::processEvents();
    Kept << QStringLiteral("kept");
    EXPECT_EQ(Stored(), Kept);
    Q->Close();
  }
  Heard.clear();
  Con->Close();
  EXPECT_TRUE(Heard.isEmpty()) << Heard.join(u'\n').toStdString();
  // No handle of the failed connection keeps the file: the last one to close
  // takes the changes' log into the file.
  EXPECT_FALSE(QFile::exists(Path + QStringLiteral("-wal")));
}

// Datasets of every kind that posts (a sorted query, a table, a query of a
// table without rowid, a table without a key, which only takes new rows) over
// the rows Reset stores; Change makes the same changes in each, and
// ExpectShowsTheFile compares each with a dataset opened now on the file.
class AdoChanges : public AdoQuery {
protected:
  void SetUp() override {
    AdoQuery::SetUp();
    Con->Execute(QStringLiteral(
        "CREATE TABLE Lang(Code TEXT(10) PRIMARY KEY, Name TEXT(50)) WITHOUT ROWID;"
        "CREATE TRIGGER NoBad BEFORE INSERT ON Usage WHEN NEW.Lang = 'bad' BEGIN SELECT RAISE(ROLLBACK, 'bad row'); END"));
    Path = Con->FileName();
    Forms = new TADOTable(Con);
    Forms->SetConnection(Con);
    Forms->SetTableName(QStringLiteral("Forms"));
    Langs = NewQuery("SELECT * FROM Lang ORDER BY Code");
    Usage = new TADOTable(Con);
    Usage->SetConnection(Con);
    Usage->SetTableName(QStringLiteral("Usage"));
    Q->SetSort(QStringLiteral("ComponentName DESC"));
    DataSets = {{Q, "SELECT * FROM Data ORDER BY ID"},
                {Forms, "SELECT * FROM Forms"},
                {Langs, "SELECT * FROM Lang ORDER BY Code"},
                {Usage, "SELECT * FROM Usage"}};
  }
  // Rows a, b, c of Data, the forms Main and About, the language cs and one
  // use, every dataset opened on them.
  void Reset() {
    Con->Execute(QStringLiteral(
        "DELETE FROM Data; DELETE FROM Usage; DELETE FROM Lang; DELETE FROM sqlite_sequence;"
        "INSERT INTO Data(ID, FormID, ComponentName) VALUES (1, 0, 'a'), (2, 0, 'b'), (3, 1, 'c');"
        "INSERT INTO Lang VALUES ('cs', 'Czech'); INSERT INTO Usage VALUES (1, 'cs');"
        "UPDATE Forms SET FormName = CASE FormID WHEN 0 THEN 'Main' ELSE 'About' END"));
    for (const auto& D : DataSets) {
      D.first->Close();
      D.first->Open();
    }
  }
  // What each dataset shows against what a dataset opened now on the file
  // shows; in its order, or (rows posted keep their places) as a set.
  void ExpectShowsTheFile(const std::string& Trace, bool InOrder) {
    for (const auto& [D, Sql] : DataSets) {
      TADOQuery* Fresh = NewQuery(Sql);
      Fresh->SetSort(D->Sort());
      Fresh->Open();
      QStringList Shown = RowTexts(D), Want = RowTexts(Fresh);
      if (!InOrder) {
        Shown.sort();
        Want.sort();
      }
      EXPECT_EQ(Shown.join(u'\n').toStdString(), Want.join(u'\n').toStdString()) << Trace << ": " << Sql;
      Fresh->Free();
    }
  }
  // The rows of the four tables as a connection of its own reads them.
  String FileText() const {
    return QStringList{FileRows(Path, "SELECT ID, ComponentName FROM Data ORDER BY ID").join(u','),
                       FileRows(Path, "SELECT FormName FROM Forms ORDER BY FormID").join(u','),
                       FileRows(Path, "SELECT * FROM Lang ORDER BY Code").join(u','),
                       FileRows(Path, "SELECT * FROM Usage ORDER BY TextID").join(u',')}
        .join(u' ');
  }
  static void Locate(TDataSet* D, const char* Field, const Variant& V) {
    ASSERT_TRUE(D->Locate(QString::fromLatin1(Field), V, {})) << Field;
  }
  // Sets Field of the row whose Field is From to To, and posts.
  static void Rename(TDataSet* D, const char* Field, const char* From, const char* To) {
    Locate(D, Field, QString::fromLatin1(From));
    D->Edit();
    D->FieldByName(QString::fromLatin1(Field))->SetAsString(QString::fromLatin1(To));
    D->Post();
  }
  // The changes of every case; the current row of Q is "c" afterwards.
  void Change() {
    Rename(Q, "ComponentName", "a", "a2");
    Locate(Q, "ComponentName", QStringLiteral("b"));
    Q->Delete();
    Q->AppendRecord({Variant(), 1, QStringLiteral("d")});
    Rename(Forms, "FormName", "About", "About2");
    Langs->AppendRecord({QStringLiteral("de"), QStringLiteral("German")});
    Usage->AppendRecord({2, QStringLiteral("de")});
    Locate(Q, "ComponentName", QStringLiteral("c"));
  }
  // The file after Reset, and after Change saved.
  const String Stored = QStringLiteral("1|a,2|b,3|c Main,About cs|Czech 1|cs");
  const String Saved = QStringLiteral("1|a2,3|c,4|d Main,About2 cs|Czech,de|German 1|cs,2|de");

  String Path;
  TADOTable* Forms = nullptr;
  TADOQuery* Langs = nullptr;
  TADOTable* Usage = nullptr;
  std::vector<std::pair<TCustomADODataSet*, const char*>> DataSets;
};

// A commit that fails saves nothing, wherever it runs (at the next turn of the
// event loop, before another use of the connection, at a post a while after
// the group began, at the commit of a transaction), and so does a group or
// transaction the engine gave up. Every dataset that posted into it then
// holds what the file holds, whatever its kind (a query, a table, a table
// without rowid, one without a key): a row added is gone, a deleted one is
// back, a changed one holds its stored values, in the dataset's sort and on
// its current row. Posting the same changes again saves them.
TEST_F(AdoChanges, AFailedCommitGivesTheDatasetsThatPostedIntoItBackWhatTheFileHolds) {
  enum TWhere { LoopTurn, Statement, Requery, LaterPost, Transaction, GroupGivenUp, TransactionGivenUp };
  const struct {
    const char* Name;
    TWhere Where;
    const char* Said;  // in the error
  } Cases[] = {
      {"at the next turn of the event loop", LoopTurn, "The posted changes could not be saved in"},
      {"before a statement", Statement, "The posted changes could not be saved in"},
      {"before a requery of a dataset that posted", Requery, "The posted changes could not be saved in"},
      {"at a post a while after the group began", LaterPost, "The posted changes could not be saved in"},
      {"at the commit of a transaction", Transaction, "The changes of the transaction could not be saved in"},
      {"a group the engine gave up", GroupGivenUp, "were not saved"},
      {"a transaction the engine gave up", TransactionGivenUp, "nothing of it was saved"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Reset();
    const String Before = FileText();
    const bool InTransaction = C.Where == Transaction || C.Where == TransactionGivenUp;
    QStringList Heard;
    String Error;
    {
      const THeard Handler(Heard);
      std::unique_ptr<TFullDisk> Full;
      if (C.Where != GroupGivenUp && C.Where != TransactionGivenUp) Full = std::make_unique<TFullDisk>(Path);
      if (InTransaction) Con->BeginTrans();
      Change();
      try {
        switch (C.Where) {
          case LoopTurn: QCoreApplication::processEvents(); break;
          case Statement: Con->Execute(QStringLiteral("UPDATE Forms SET FormName = FormName WHERE 0")); break;
          case Requery: Q->Requery(); break;
          case LaterPost:
            QThread::msleep(TADOConnection::PostGroupMs + 10);
            Q->Edit();
            Q->FieldByName(QStringLiteral("ComponentName"))->SetAsString(QStringLiteral("c2"));
            Q->Post();
            break;
          case GroupGivenUp:
          case TransactionGivenUp:
            try {
              Usage->AppendRecord({3, QStringLiteral("bad")});
            } catch (const EDatabaseError& E) {
              Error = E.Message();
            }
            Usage->Cancel();
            if (C.Where == TransactionGivenUp) Con->CommitTrans();
            break;
          case Transaction: Con->CommitTrans(); break;
        }
      } catch (const EDatabaseError& E) {
        Error = E.Message();
      }
    }
    if (C.Where == LoopTurn) {
      ASSERT_EQ(Heard.size(), 1);
      Error = Heard[0];
    }
    EXPECT_TRUE(Error.contains(QString::fromLatin1(C.Said))) << Error.toStdString();
    EXPECT_FALSE(Con->InTransaction());
    EXPECT_EQ(FileText().toStdString(), Before.toStdString());
    if (C.Where == LaterPost) {
      // The post that failed is still being edited, over the row as stored.
      EXPECT_EQ(Q->State(), dsEdit);
      EXPECT_EQ(Q->FieldByName(QStringLiteral("ComponentName"))->AsString(), QStringLiteral("c2"));
      Q->Cancel();
    }
    EXPECT_EQ(Q->FieldByName(QStringLiteral("ComponentName"))->AsString(), QStringLiteral("c")) << "the current row";
    ExpectShowsTheFile(C.Name, true);

    // The same changes once there is space.
    if (InTransaction) Con->BeginTrans();
    Change();
    if (InTransaction) Con->CommitTrans();
    QCoreApplication::processEvents();
    EXPECT_EQ(FileText().toStdString(), Saved.toStdString());
    ExpectShowsTheFile(C.Name, false);
  }
}

// A file that may grow no further (a limit on the size of the user's files,
// as "ulimit -f" sets; the engine says "disk I/O error", not a full disk):
// the commit fails as on a full disk, at the end of a group of posts and of a
// transaction alike. Nothing is saved, every dataset holds what the file
// holds, and the same changes are saved once the file may grow.
TEST_F(AdoChanges, ACommitThatAFileSizeLimitStopsEndsAsOnAFullDisk) {
  const struct {
    const char* Name;
    bool InTransaction;
  } Cases[] = {{"a group of posts", false}, {"a transaction", true}};
  const auto OldSignal = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Reset();
    const String Before = FileText();
    rlimit Old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
    // The files may keep their sizes: the log beside the database only grows
    // while no other connection reads it.
    rlimit Limit = Old;
    Limit.rlim_cur = rlim_t(std::max(QFileInfo(Path).size(), QFileInfo(Path + "-wal").size()));
    String Error;
    if (C.InTransaction) Con->BeginTrans();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Limit), 0);
    try {
      Change();
      if (C.InTransaction)
        Con->CommitTrans();
      else
        Con->Execute(QStringLiteral("UPDATE Forms SET FormName = FormName WHERE 0"));
    } catch (const EDatabaseError& E) {
      Error = E.Message();
    }
    setrlimit(RLIMIT_FSIZE, &Old);
    EXPECT_TRUE(Error.contains("could not be saved in \"" + Path + "\"")) << Error.toStdString();
    EXPECT_TRUE(Error.endsWith("Nothing of them was saved.")) << Error.toStdString();
    EXPECT_FALSE(Con->InTransaction());
    EXPECT_EQ(FileText().toStdString(), Before.toStdString());
    ExpectShowsTheFile(C.Name, true);

    if (C.InTransaction) Con->BeginTrans();
    Change();
    if (C.InTransaction) Con->CommitTrans();
    QCoreApplication::processEvents();
    EXPECT_EQ(FileText().toStdString(), Saved.toStdString());
    ExpectShowsTheFile(C.Name, false);
  }
  std::signal(SIGXFSZ, OldSignal);
}

// A committed transaction keeps what its datasets posted, at every level it
// was posted in. A rollback, of the whole transaction or of one level of it,
// gives every dataset that changed rows in what was rolled back what the file
// holds, in its order and on its current row; what the outer levels changed
// stays. So does a rollback of a transaction the engine gave up (every level
// at once). Posts made before the transaction stay. A dataset that read its
// rows in what was rolled back (opened or read again after a statement
// changed them) reads them again; one closed in it stays closed.
TEST_F(AdoChanges, ARollbackGivesTheDatasetsBackWhatTheFileHolds) {
  const struct {
    const char* Name;
    std::function<void()> Run;  // ends with no transaction open
    const char* File;           // after it; nullptr: as stored
    bool Kept = false;          // rows posted are kept in their places
  } Cases[] = {
      {"a transaction committed",
       [&] {
         Con->BeginTrans();
         Change();
         Con->CommitTrans();
       },
       "1|a2,3|c,4|d Main,About2 cs|Czech,de|German 1|cs,2|de", true},
      {"levels committed",
       [&] {
         Con->BeginTrans();
         Q->AppendRecord({Variant(), 0, QStringLiteral("e")});
         Con->BeginTrans();
         Change();
         Con->CommitTrans();
         Con->CommitTrans();
       },
       "1|a2,3|c,4|e,5|d Main,About2 cs|Czech,de|German 1|cs,2|de", true},
      {"a transaction rolled back",
       [&] {
         Con->BeginTrans();
         Change();
         Con->RollbackTrans();
       },
       nullptr},
      {"a level rolled back, what the outer level did kept",
       [&] {
         Con->BeginTrans();
         Rename(Forms, "FormName", "Main", "Main1");
         Q->AppendRecord({Variant(), 0, QStringLiteral("e")});
         Con->BeginTrans();
         Change();
         Con->RollbackTrans();
         ExpectShowsTheFile("before the commit", true);
         Locate(Q, "ComponentName", QStringLiteral("c"));
         Con->CommitTrans();
       },
       "1|a,2|b,3|c,4|e Main1,About cs|Czech 1|cs"},
      {"a level committed, then the transaction rolled back",
       [&] {
         Con->BeginTrans();
         Con->BeginTrans();
         Change();
         Con->CommitTrans();
         Con->RollbackTrans();
       },
       nullptr},
      {"the middle of three levels rolled back",
       [&] {
         Con->BeginTrans();
         Q->AppendRecord({Variant(), 0, QStringLiteral("e")});
         Con->BeginTrans();
         Change();
         Con->BeginTrans();
         Rename(Forms, "FormName", "Main", "Main3");
         Rename(Q, "ComponentName", "e", "e3");
         Q->AppendRecord({Variant(), 0, QStringLiteral("f")});
         Locate(Q, "ComponentName", QStringLiteral("c"));
         Con->CommitTrans();
         Con->RollbackTrans();
         Con->CommitTrans();
       },
       "1|a,2|b,3|c,4|e Main,About cs|Czech 1|cs"},
      {"a transaction the engine gave up",
       [&] {
         Con->BeginTrans();
         Con->BeginTrans();
         Change();
         EXPECT_THROW(Usage->AppendRecord({3, QStringLiteral("bad")}), EDatabaseError);
         Usage->Cancel();
         Con->RollbackTrans();
       },
       nullptr},
      {"posts made before the transaction",
       [&] {
         Q->AppendRecord({Variant(), 0, QStringLiteral("e")});
         Con->BeginTrans();
         Change();
         Con->RollbackTrans();
         Locate(Q, "ComponentName", QStringLiteral("c"));
       },
       "1|a,2|b,3|c,4|e Main,About cs|Czech 1|cs"},
      {"rows read in the transaction",
       [&] {
         Langs->Close();
         Con->BeginTrans();
         Con->Execute(QStringLiteral("UPDATE Data SET ValueOriginal = 'changed'; INSERT INTO Lang VALUES ('sk', 'Slovak')"));
         Q->Requery();
         Langs->Open();
         Change();
         Con->BeginTrans();
         Forms->Refresh();
         Con->RollbackTrans();
         Con->RollbackTrans();
       },
       nullptr},
      {"a dataset closed in the transaction",
       [&] {
         Con->BeginTrans();
         Change();
         Langs->Close();
         Con->RollbackTrans();
         EXPECT_FALSE(Langs->Active());
         Langs->Open();
       },
       nullptr},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Reset();
    C.Run();
    EXPECT_FALSE(Con->InTransaction());
    EXPECT_EQ(FileText().toStdString(), (C.File ? QString::fromLatin1(C.File) : Stored).toStdString());
    EXPECT_EQ(Q->FieldByName(QStringLiteral("ComponentName"))->AsString(), QStringLiteral("c")) << "the current row";
    ExpectShowsTheFile(C.Name, !C.Kept);
  }
}

// A dataset opened on a table that a rolled-back transaction made cannot read
// its rows again: it is closed, and the rollback says so naming it, or the
// failed commit after its own error. The other datasets show what the file
// holds, and no transaction is left open.
TEST_F(AdoChanges, ADatasetThatCannotBeReadAgainIsClosedAndTheEndSaysSo) {
  for (const bool CommitFails : {false, true}) {
    SCOPED_TRACE(CommitFails ? "a commit that fails" : "a rollback");
    Reset();
    Con->BeginTrans();
    Con->Execute(QStringLiteral("CREATE TABLE Made(ID INTEGER PRIMARY KEY, Name TEXT(10)); INSERT INTO Made VALUES (1, 'm')"));
    TADOQuery* Made = NewQuery("SELECT * FROM Made");
    Made->SetName(QStringLiteral("qMade"));
    Made->Open();
    Change();
    String Error;
    try {
      if (CommitFails) {
        const TFullDisk Full(Path);
        Con->CommitTrans();
      } else {
        Con->RollbackTrans();
      }
    } catch (const EDatabaseError& E) {
      Error = E.Message();
    }
    EXPECT_TRUE(Error.contains(QStringLiteral("The rows of qMade could not be read again (")) &&
                Error.contains(QStringLiteral("no such table: Made")) && Error.endsWith(QStringLiteral("it was closed.")))
        << Error.toStdString();
    EXPECT_EQ(Error.startsWith(QStringLiteral("The changes of the transaction could not be saved")), CommitFails)
        << Error.toStdString();
    EXPECT_FALSE(Made->Active());
    EXPECT_FALSE(Con->InTransaction());
    EXPECT_EQ(FileText().toStdString(), Stored.toStdString());
    ExpectShowsTheFile("after", true);
    Made->Free();
  }
}

// An edit in progress when a commit fails keeps what was typed: over the row
// as the file holds it, so that posting saves it; the edit of a row that the
// failed commit took away becomes the insert of that row; a row being
// inserted stays so.
TEST_F(AdoQuery, AnEditInProgressWhenACommitFailsKeepsItsValuesToSave) {
  const String Path = Con->FileName();
  const struct {
    const char* Name;
    bool AddFirst;       // the row edited was added in the failed group
    bool Inserting;      // a new row is being inserted instead
    TDataSetState State;  // after the failure
    const char* Saved;   // the file's names after posting
  } Cases[] = {
      {"a row changed in the group", false, false, dsEdit, "x2,y"},
      {"a row added in the group", true, false, dsInsert, "x,y,z2"},
      {"a row being inserted", false, true, dsInsert, "x,y,n"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    OpenOnRowsXY();
    QStringList Heard;
    {
      const THeard Handler(Heard);
      const TFullDisk Full(Path);
      if (C.AddFirst) {
        Q->AppendRecord({Variant(), 0, QStringLiteral("z")});
      } else {
        Q->Edit();
        Q->FieldByName(QStringLiteral("ComponentName"))->SetAsString(QStringLiteral("x1"));
        Q->Post();
      }
      if (C.Inserting) {
        Q->Append();
        Q->FieldByName(QStringLiteral("FormID"))->SetAsInteger(0);
        Q->FieldByName(QStringLiteral("ComponentName"))->SetAsString(QStringLiteral("n"));
      } else {
        Q->Edit();
        Q->FieldByName(QStringLiteral("ComponentName"))->SetAsString(C.AddFirst ? QStringLiteral("z2") : QStringLiteral("x2"));
      }
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(Heard.size(), 1);
    EXPECT_EQ(Q->State(), C.State);
    EXPECT_EQ(Q->RecordCount(), 2);
    Q->Post();
    QCoreApplication::processEvents();
    EXPECT_EQ(FileRows(Path, "SELECT ComponentName FROM Data ORDER BY ID").join(u',').toStdString(), C.Saved);
    EXPECT_EQ(RowTexts(Q).size(), QString::fromLatin1(C.Saved).count(u',') + 1);
  }
}

// A dataset that commits each post hears its commit fail at the post itself
// (its error event, then the exception), not at a later turn of the event
// loop: nothing of the row is stored, the row stays in edit or insert with the
// values given (a deleted one stays), and posting again stores it. A post of
// another dataset made before, in the same group, is committed (or lost) with
// it. In an explicit transaction the post waits for the transaction's commit.
TEST_F(AdoQuery, ACommitEachPostFailureIsThePostsOwnAndKeepsTheRowToPostAgain) {
  const String Path = Con->FileName();
  auto Stored = [&Path] { return FileRows(Path, "SELECT ComponentName FROM Data ORDER BY ID").join(u','); };
  enum TChange { Change, Insert, Delete };
  const struct {
    const char* Name;
    TChange What;
    TDataSetState State;  // after the failed commit
    const char* Shown;    // then the name being edited, else the dataset's names
    const char* Saved;    // the file's names once done again
  } Cases[] = {
      {"a row changed", Change, dsEdit, "x2", "x2,y"},
      {"a row inserted", Insert, dsInsert, "n", "x,y,n"},
      {"a row deleted", Delete, dsBrowse, "x,y", "y"},
  };
  TADOQuery* Other = NewQuery("SELECT * FROM Data ORDER BY ID");
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    OpenOnRowsXY();
    Q->SetCommitEachPost(true);
    auto Make = [&] {
      if (Q->State() == dsBrowse) Q->First();
      switch (C.What) {
        case Change:
          if (Q->State() != dsEdit) Q->Edit();
          Q->FieldByName(QStringLiteral("ComponentName"))->SetAsString(QStringLiteral("x2"));
          Q->Post();
          break;
        case Insert:
          if (Q->State() != dsInsert) {
            Q->Append();
            Q->FieldByName(QStringLiteral("FormID"))->SetAsInteger(0);
            Q->FieldByName(QStringLiteral("ComponentName"))->SetAsString(QStringLiteral("n"));
          }
          Q->Post();
          break;
        case Delete: Q->Delete(); break;
      }
    };
    QStringList Heard, ErrorEvents;
    const TDataSetErrorEvent Note = [&](TDataSet*, EDatabaseError& E, TDataAction& Action) {
      ErrorEvents << E.Message();
      Action = daFail;
    };
    Q->OnPostError = Note;
    Q->OnDeleteError = Note;
    {
      const THeard Handler(Heard);
      const TFullDisk Full(Path);
      // A post of another dataset, grouped, before.
      Other->Close();
      Other->Open();
      Other->AppendRecord({Variant(), 0, QStringLiteral("other")});
      EXPECT_THROW(Make(), EDatabaseError);
      QCoreApplication::processEvents();
    }
    ASSERT_EQ(ErrorEvents.size(), 1);
    EXPECT_TRUE(ErrorEvents[0].contains(Path) && ErrorEvents[0].contains(QStringLiteral("disk is full")))
        << ErrorEvents[0].toStdString();
    EXPECT_TRUE(Heard.isEmpty()) << Heard.join(u'\n').toStdString();
    EXPECT_EQ(Stored().toStdString(), "x,y") << "nothing of the group";
    EXPECT_EQ(Q->State(), C.State);
    // The row being edited (reading every row would post it), else the rows.
    EXPECT_EQ((Q->State() == dsBrowse ? Column(Q, "ComponentName")
                                      : Q->FieldByName(QStringLiteral("ComponentName"))->AsString())
                  .toStdString(),
              C.Shown);
    EXPECT_EQ(Q->RecordCount(), 2);
    EXPECT_EQ(Column(Other, "ComponentName").toStdString(), "x,y") << "what the file holds";
    Make();
    EXPECT_EQ(Stored().toStdString(), C.Saved) << "stored before the post returned";
    EXPECT_EQ(Q->State(), dsBrowse);
    EXPECT_EQ(Column(Q, "ComponentName").toStdString(), C.Saved);
  }

  // Inside a transaction the post is the transaction's: rolled back with it.
  const String Before = Stored();
  Con->BeginTrans();
  Q->AppendRecord({Variant(), 0, QStringLiteral("t")});
  Con->RollbackTrans();
  EXPECT_EQ(Stored(), Before);
}

// An edit in progress when changes are rolled back keeps what was typed, as
// when a commit fails: over the row as the file holds it, so that posting
// saves it; the edit of a row that is gone becomes its insert; a row being
// inserted stays so. Also when the rows were read again in what was rolled
// back, the row edited found again by its key. The same for a level rolled
// back inside a transaction that is then committed.
TEST_F(AdoQuery, AnEditInProgressWhenChangesAreRolledBackKeepsItsValuesToSave) {
  const String Path = Con->FileName();
  auto Set = [this](const char* Name) {
    Q->FieldByName(QStringLiteral("FormID"))->SetAsInteger(0);
    Q->FieldByName(QStringLiteral("ComponentName"))->SetAsString(QString::fromLatin1(Name));
  };
  auto EditRow = [&](const char* From, const char* To) {
    ASSERT_TRUE(Q->Locate(QStringLiteral("ComponentName"), QString::fromLatin1(From), {})) << From;
    Q->Edit();
    Set(To);
  };
  const struct {
    const char* Name;
    std::function<void()> Begin;  // in the transaction, up to the edit left in progress
    TDataSetState State;          // after the rollback
    const char* Saved;            // the file's names after posting
  } Cases[] = {
      {"a row changed",
       [&] {
         EditRow("x", "x1");
         Q->Post();
         EditRow("x1", "x2");
       },
       dsEdit, "x2,y"},
      {"a row added",
       [&] {
         Q->AppendRecord({Variant(), 0, QStringLiteral("z")});
         EditRow("z", "z2");
       },
       dsInsert, "x,y,z2"},
      {"a row being inserted",
       [&] {
         EditRow("x", "x1");
         Q->Post();
         Q->Append();
         Set("n");
       },
       dsInsert, "x,y,n"},
      {"a row read again",
       [&] {
         Con->Execute(QStringLiteral("UPDATE Data SET ComponentName = 'y1' WHERE ComponentName = 'y'"));
         Q->Requery();
         EditRow("y1", "y2");
       },
       dsEdit, "x,y2"},
      {"a row only the rolled-back changes held, read again",
       [&] {
         Con->Execute(QStringLiteral("INSERT INTO Data(ID, FormID, ComponentName) VALUES (3, 0, 'w')"));
         Q->Requery();
         EditRow("w", "w2");
       },
       dsInsert, "x,y,w2"},
  };
  for (const bool Level : {false, true}) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(C.Name) + (Level ? ", a level rolled back" : ", the transaction rolled back"));
      OpenOnRowsXY();
      if (Level) Con->BeginTrans();
      Con->BeginTrans();
      C.Begin();
      Con->RollbackTrans();
      EXPECT_EQ(Q->State(), C.State);
      EXPECT_EQ(Q->RecordCount(), 2);
      Q->Post();
      if (Level) Con->CommitTrans();
      QCoreApplication::processEvents();
      EXPECT_EQ(FileRows(Path, "SELECT ComponentName FROM Data ORDER BY ID").join(u',').toStdString(), C.Saved);
      EXPECT_EQ(RowTexts(Q).size(), QString::fromLatin1(C.Saved).count(u',') + 1);
    }
  }
}

// Random changes of a sorted and filtered query in a transaction whose commit
// fails: the query then shows what a query opened on the file shows, on the
// same current row when that is still shown; the same changes made again are
// saved.
TEST_F(AdoQuery, RandomChangesGivenBackMatchAQueryOpenedOnTheFile) {
  const String Path = Con->FileName();
  std::mt19937 Rng(randominput::Seed(20240611));
  const char* const Sorts[] = {"", "ComponentName", "FormID DESC, ComponentName"};
  const char* const Filters[] = {"", "FormID = 1", "ComponentName <> 'b'"};
  const char* const Names[] = {"a", "b", "c", "d"};
  const int Runs = randominput::Iterations(40);
  for (int Run = 0; Run < Runs; ++Run) {
    Con->Execute(QStringLiteral("DELETE FROM Data; DELETE FROM sqlite_sequence"));
    for (int I = 0; I < 8; ++I)
      AddData(randominput::Below(Rng, 2), Names[randominput::Below(Rng, 4)], "v");
    const QStringList Stored = FileRows(Path, "SELECT ID, FormID, ComponentName FROM Data ORDER BY ID");
    const String Sort = QString::fromLatin1(Sorts[randominput::Below(Rng, 3)]);
    const String Filter = QString::fromLatin1(Filters[randominput::Below(Rng, 3)]);
    Q->Close();
    Q->SetSort(Sort);
    Q->SetFilter(Filter);
    Q->SetFiltered(!Filter.isEmpty());
    Q->Open();
    // The changes by key, to make them again: what, ID (0: a new row), FormID, name.
    struct TChange {
      char What;
      int ID, FormID;
      const char* Name;
    };
    std::vector<TChange> Changes;
    std::map<int, QString> Model;  // the rows as the changes leave them
    for (const String& Row : Stored) Model[Row.section(u'|', 0, 0).toInt()] = Row;
    Con->BeginTrans();
    for (int Step = randominput::Below(Rng, 12); Step >= 0; --Step) {
      Q->MoveBy(randominput::Below(Rng, 5) - 2);
      const int Kind = Q->IsEmpty() ? 2 : randominput::Below(Rng, 3);
      const int FormID = randominput::Below(Rng, 2);
      const char* Name = Names[randominput::Below(Rng, 4)];
      if (Kind == 0) {
        Changes.push_back({'E', Q->FieldByName(QStringLiteral("ID"))->AsInteger(), FormID, Name});
        Q->Edit();
        Q->FieldByName(QStringLiteral("FormID"))->SetAsInteger(FormID);
        Q->FieldByName(QStringLiteral("ComponentName"))->SetAsString(QString::fromLatin1(Name));
        Q->Post();
      } else if (Kind == 1) {
        Changes.push_back({'D', Q->FieldByName(QStringLiteral("ID"))->AsInteger(), 0, ""});
        Model.erase(Changes.back().ID);
        Q->Delete();
        continue;
      } else {
        Changes.push_back({'A', 0, FormID, Name});
        if (randominput::Below(Rng, 2)) Q->Insert();
        else Q->Append();
        Q->FieldByName(QStringLiteral("FormID"))->SetAsInteger(FormID);
        Q->FieldByName(QStringLiteral("ComponentName"))->SetAsString(QString::fromLatin1(Name));
        Q->Post();
      }
      const int ID = Changes.back().ID ? Changes.back().ID : int(Con->LastInsertID());
      Model[ID] = QStringLiteral("%1|%2|%3").arg(ID).arg(FormID).arg(QLatin1String(Name));
    }
    const int Current = Q->IsEmpty() ? 0 : Q->FieldByName(QStringLiteral("ID"))->AsInteger();
    const std::string Trace = QStringLiteral("run %1, sort \"%2\", filter \"%3\"").arg(Run).arg(Sort, Filter).toStdString();
    QStringList Want;
    for (const auto& Row : Model) Want << Row.second;
    bool Failed = false;
    {
      const TFullDisk Full(Path);
      try {
        Con->CommitTrans();
      } catch (const EDatabaseError&) {
        Failed = true;
      }
    }
    if (!Failed) {
      // Nothing to write (edits that changed no value): committed.
      EXPECT_EQ(Want, Stored) << Trace;
      continue;
    }
    ASSERT_EQ(FileRows(Path, "SELECT ID, FormID, ComponentName FROM Data ORDER BY ID").join(u',').toStdString(), Stored.join(u',').toStdString())
        << Trace;
    TADOQuery* Fresh = NewQuery("SELECT * FROM Data ORDER BY ID");
    Fresh->SetSort(Sort);
    Fresh->SetFilter(Filter);
    Fresh->SetFiltered(!Filter.isEmpty());
    Fresh->Open();
    if (Current && Fresh->Locate(QStringLiteral("ID"), Current, {})) {
      EXPECT_EQ(Q->FieldByName(QStringLiteral("ID"))->AsInteger(), Current) << Trace;
    }
    EXPECT_EQ(RowTexts(Q).join(u'\n').toStdString(), RowTexts(Fresh).join(u'\n').toStdString()) << Trace;
    Fresh->Free();

    // The same changes again, the new rows taking the same keys.
    Con->BeginTrans();
    Q->SetFiltered(false);
    for (const TChange& Ch : Changes) {
      if (Ch.What != 'A') {
        ASSERT_TRUE(Q->Locate(QStringLiteral("ID"), Ch.ID, {})) << Trace;
      }
      if (Ch.What == 'D') {
        Q->Delete();
        continue;
      }
      if (Ch.What == 'E') Q->Edit();
      else Q->Append();
      Q->FieldByName(QStringLiteral("FormID"))->SetAsInteger(Ch.FormID);
      Q->FieldByName(QStringLiteral("ComponentName"))->SetAsString(QString::fromLatin1(Ch.Name));
      Q->Post();
    }
    Con->CommitTrans();
    EXPECT_EQ(FileRows(Path, "SELECT ID, FormID, ComponentName FROM Data ORDER BY ID").join(u',').toStdString(), Want.join(u',').toStdString())
        << Trace;
  }
}

// Random edits, inserts and deletes of three datasets (a sorted and filtered
// query, a query of a table without rowid, a table without a key, which only
// takes new rows), statements that change rows under a dataset which then
// reads them again, and datasets closed and opened, at random levels of nested
// transactions that are committed, rolled back, or fail to commit (a full
// disk), with posts outside them too: after each step every dataset shows the
// rows a query opened then shows, and after a rollback or a failed commit the
// row that was current stays current while it is shown.
TEST_F(AdoQuery, RandomChangesAtRandomLevelsShowWhatTheFileHolds) {
  Con->Execute(QStringLiteral("CREATE TABLE Lang(Code TEXT(10) PRIMARY KEY, Name TEXT(50)) WITHOUT ROWID"));
  const String Path = Con->FileName();
  std::mt19937 Rng(randominput::Seed(20250314));
  const char* const Sorts[] = {"", "ComponentName", "FormID DESC, ComponentName"};
  const char* const Filters[] = {"", "FormID = 1", "ComponentName <> 'b'"};
  const char* const Names[] = {"a", "b", "c", "d"};
  TADOQuery* Langs = NewQuery("SELECT * FROM Lang ORDER BY Code");
  auto* Usage = new TADOTable(Con);
  Usage->SetConnection(Con);
  Usage->SetTableName(QStringLiteral("Usage"));
  struct TShown {
    TCustomADODataSet* D;
    const char* Table;
    const char* Sql;
    const char* Key;  // the field that names a row; nullptr: none
  };
  const std::vector<TShown> DataSets = {{Q, "Data", "SELECT * FROM Data ORDER BY ID", "ID"},
                                        {Langs, "Lang", "SELECT * FROM Lang ORDER BY Code", "Code"},
                                        {Usage, "Usage", "SELECT * FROM Usage", nullptr}};
  auto Pick = [&Rng](const char* const* Items, int N) { return QString::fromLatin1(Items[randominput::Below(Rng, N)]); };
  // Values for the fields of the current row of D (a new one: also its key).
  int NextCode = 0;
  auto SetValues = [&](TCustomADODataSet* D, bool New) {
    if (D == Q) {
      Q->FieldByName(QStringLiteral("FormID"))->SetAsInteger(randominput::Below(Rng, 2));
      Q->FieldByName(QStringLiteral("ComponentName"))->SetAsString(Pick(Names, 4));
    } else if (D == Langs) {
      if (New) Langs->FieldByName(QStringLiteral("Code"))->SetAsString(QStringLiteral("k%1").arg(++NextCode));
      Langs->FieldByName(QStringLiteral("Name"))->SetAsString(Pick(Names, 4));
    } else {
      Usage->FieldByName(QStringLiteral("TextID"))->SetAsInteger(randominput::Below(Rng, 3));
      Usage->FieldByName(QStringLiteral("Lang"))->SetAsString(Pick(Names, 4));
    }
  };
  const int Runs = randominput::Iterations(40);
  for (int Run = 0; Run < Runs; ++Run) {
    Con->Execute(QStringLiteral("DELETE FROM Data; DELETE FROM Lang; DELETE FROM Usage; DELETE FROM sqlite_sequence"));
    for (int I = 0; I < 6; ++I) AddData(randominput::Below(Rng, 2), Names[randominput::Below(Rng, 4)], "v");
    Con->Execute(QStringLiteral("INSERT INTO Lang VALUES ('cs', 'Czech'), ('en', 'English'); INSERT INTO Usage VALUES (1, 'cs')"));
    Q->Close();
    Q->SetSort(Pick(Sorts, 3));
    Q->SetFilter(Pick(Filters, 3));
    Q->SetFiltered(!Q->Filter().isEmpty());
    for (const TShown& S : DataSets) {
      S.D->Close();
      S.D->Open();
    }
    QStringList Steps;  // what was done, for the message
    for (int Step = 0; Step < 60; ++Step) {
      const TShown& S = DataSets[size_t(randominput::Below(Rng, 3))];
      TCustomADODataSet* D = S.D;
      D->MoveBy(randominput::Below(Rng, 5) - 2);
      // The row current in each dataset before changes end, by its key.
      std::vector<Variant> Current;
      for (const TShown& T : DataSets)
        Current.push_back(T.Key && !T.D->IsEmpty() ? T.D->FieldByName(QString::fromLatin1(T.Key))->AsVariant() : Variant());
      const int Level = Con->TransactionLevel();
      bool Ended = false;  // changes were undone
      String Did;
      switch (randominput::Below(Rng, 11)) {
        case 0:
        case 1:
        case 2:
          if (D == Usage || D->IsEmpty() || randominput::Below(Rng, 3) == 0) {
            Did = QStringLiteral("insert");
            if (randominput::Below(Rng, 2)) D->Insert();
            else D->Append();
            SetValues(D, true);
          } else if (randominput::Below(Rng, 2)) {
            Did = QStringLiteral("edit");
            D->Edit();
            SetValues(D, false);
          } else {
            Did = QStringLiteral("delete");
            D->Delete();
            break;
          }
          D->Post();
          break;
        case 3:
          if (Level >= 4) break;
          Did = QStringLiteral("begin");
          Con->BeginTrans();
          break;
        case 4:
          if (Level == 0) break;
          if (Level == 1 && randominput::Below(Rng, 3) == 0) {
            Did = QStringLiteral("commit on a full disk");
            const TFullDisk Full(Path);
            try {
              Con->CommitTrans();
            } catch (const EDatabaseError&) {
              Ended = true;
            }
          } else {
            Did = QStringLiteral("commit");
            Con->CommitTrans();
          }
          break;
        case 5:
        case 6:
          if (Level == 0) break;
          Did = QStringLiteral("rollback");
          Con->RollbackTrans();
          Ended = true;
          break;
        case 7:
          if (D == Usage) break;
          Did = QStringLiteral("statement and requery");
          if (D == Q)
            Con->Execute(QStringLiteral("UPDATE Data SET ComponentName = ? WHERE ID % 3 = ?;"
                                        "INSERT INTO Data(FormID, ComponentName) VALUES (1, ?)"),
                         {Pick(Names, 4), randominput::Below(Rng, 3), Pick(Names, 4)});
          else
            Con->Execute(QStringLiteral("UPDATE Lang SET Name = Name || 'x' WHERE Code = (SELECT min(Code) FROM Lang);"
                                        "INSERT INTO Lang VALUES (?, 'new')"),
                         {QStringLiteral("k%1").arg(++NextCode)});
          D->Requery();
          break;
        case 8:
          Did = QStringLiteral("requery");
          D->Requery();
          break;
        case 9:
          Did = QStringLiteral("close and open");
          D->Close();
          D->Open();
          break;
        default: break;
      }
      if (Did.isEmpty()) continue;
      Steps << QStringLiteral("%1 %2 at level %3").arg(Did, QLatin1String(S.Table)).arg(Level);
      const std::string Trace = QStringLiteral("run %1, sort \"%2\", filter \"%3\": %4")
                                    .arg(Run)
                                    .arg(Q->Sort(), Q->Filter(), Steps.join(QStringLiteral("; ")))
                                    .toStdString();
      for (size_t I = 0; I < DataSets.size(); ++I) {
        const TShown& T = DataSets[I];
        ASSERT_EQ(T.D->State(), dsBrowse) << Trace;
        TADOQuery* Fresh = NewQuery(T.Sql);
        Fresh->SetSort(T.D->Sort());
        Fresh->SetFilter(T.D->Filter());
        Fresh->SetFiltered(T.D->Filtered());
        Fresh->Open();
        if (Ended && !Current[I].IsClear() && Fresh->Locate(QString::fromLatin1(T.Key), Current[I], {})) {
          EXPECT_TRUE(VarSameValue(T.D->FieldByName(QString::fromLatin1(T.Key))->AsVariant(), Current[I]))
              << Trace << ": the current row of " << T.Table;
        }
        // As sets: rows posted keep their places until they are read again.
        QStringList Shown = RowTexts(T.D), Want = RowTexts(Fresh);
        Shown.sort();
        Want.sort();
        EXPECT_EQ(Shown.join(u'\n').toStdString(), Want.join(u'\n').toStdString()) << Trace << ": " << T.Table;
        Fresh->Free();
      }
      if (HasFailure()) return;
    }
    while (Con->InTransaction()) Con->RollbackTrans();
  }
}

// Rows appended, inserted between others, edited, deleted and read again in
// random order at random levels of nested transactions, some levels
// committed, some rolled back: a rollback gives the dataset back exactly the
// rows it showed when the level began, in the same order (sorted: the same
// rows), and they are the rows the engine holds then; where a row was read again in
// what was rolled back, the rows are read again and are the engine's, in the
// query's order.
TEST_F(AdoQuery, ARollbackGivesBackExactlyTheRowsOfItsLevelBegun) {
  std::mt19937 Rng(randominput::Seed(20261215));
  const char* const Names[] = {"a", "b", "c", "d", "e"};
  const char* const Sorts[] = {"", "ComponentName DESC"};
  const char* const Sql = "SELECT ID, FormID, ComponentName FROM Data ORDER BY ID";
  auto EngineRows = [&] { return EngineRowsWithKey(Con->Handle(), QString::fromLatin1(Sql), QString(), QString()); };
  TADOQuery* Q = NewQuery(Sql);
  const int Runs = randominput::Iterations(30);
  for (int Run = 0; Run < Runs; ++Run) {
    Con->Execute(QStringLiteral("DELETE FROM Data; DELETE FROM sqlite_sequence"));
    for (int I = randominput::Below(Rng, 7); I > 0; --I) AddData(randominput::Below(Rng, 2), Names[randominput::Below(Rng, 5)], "v");
    Q->Close();
    Q->SetSort(QString::fromLatin1(Sorts[randominput::Below(Rng, 2)]));
    Q->Open();
    // Per level begun: the rows shown then, and whether a row was read again in it.
    struct TLevel {
      QStringList Shown;
      bool Read = false;
    };
    std::vector<TLevel> Levels;
    QStringList Steps;
    for (int Step = 0; Step < 80; ++Step) {
      Q->MoveBy(randominput::Below(Rng, 7) - 3);
      String Did;
      switch (randominput::Below(Rng, 10)) {
        case 0:
        case 1:
          Did = QStringLiteral("append");
          if (randominput::Below(Rng, 2)) Q->Insert();
          else Q->Append();
          Q->FieldByName(QStringLiteral("FormID"))->SetAsInteger(randominput::Below(Rng, 2));
          Q->FieldByName(QStringLiteral("ComponentName"))->SetAsString(QString::fromLatin1(Names[randominput::Below(Rng, 5)]));
          Q->Post();
          break;
        case 2:
          if (Q->IsEmpty()) break;
          Did = QStringLiteral("edit");
          Q->Edit();
          Q->FieldByName(QStringLiteral("ComponentName"))->SetAsString(QString::fromLatin1(Names[randominput::Below(Rng, 5)]));
          Q->Post();
          break;
        case 3:
        case 4:
          if (Q->IsEmpty()) break;
          Did = QStringLiteral("delete");
          Q->Delete();
          break;
        case 5:
          if (Q->IsEmpty() || randominput::Below(Rng, 3)) break;
          Did = QStringLiteral("read again");
          ASSERT_TRUE(Q->RefreshRecord());
          if (!Levels.empty()) Levels.back().Read = true;
          break;
        case 6:
          if (Levels.size() >= 4) break;
          Did = QStringLiteral("begin");
          Con->BeginTrans();
          Levels.push_back({RowTexts(Q)});
          break;
        case 7:
          if (Levels.empty()) break;
          Did = QStringLiteral("commit");
          Con->CommitTrans();
          if (Levels.size() > 1 && Levels.back().Read) Levels[Levels.size() - 2].Read = true;
          Levels.pop_back();
          break;
        default: {
          if (Levels.empty()) break;
          Did = QStringLiteral("rollback");
          const TLevel Level = Levels.back();
          Levels.pop_back();
          Con->RollbackTrans();
          Steps << Did;
          const std::string Trace = QStringLiteral("run %1, sort \"%2\": %3").arg(Run).arg(Q->Sort(), Steps.join(u',')).toStdString();
          QStringList Shown = RowTexts(Q), Engine = EngineRows();
          if (Level.Read) {
            // Read again: the outer levels' rollbacks read them again too.
            for (TLevel& L : Levels) L.Read = true;
            if (Q->Sort().isEmpty()) {
              EXPECT_EQ(Shown.join(u'\n').toStdString(), Engine.join(u'\n').toStdString()) << Trace;
            }
          } else if (Q->Sort().isEmpty()) {
            EXPECT_EQ(Shown.join(u'\n').toStdString(), Level.Shown.join(u'\n').toStdString()) << Trace;
          } else {
            // Sorted: a row posted kept its place, and now takes its sorted one.
            QStringList Was = Level.Shown;
            Was.sort();
            QStringList Now = Shown;
            Now.sort();
            EXPECT_EQ(Now.join(u'\n').toStdString(), Was.join(u'\n').toStdString()) << Trace;
          }
          Shown.sort();
          Engine.sort();
          EXPECT_EQ(Shown.join(u'\n').toStdString(), Engine.join(u'\n').toStdString()) << Trace;
          if (HasFailure()) return;
          continue;
        }
      }
      if (!Did.isEmpty()) Steps << Did;
    }
    while (Con->InTransaction()) Con->RollbackTrans();
  }
}

TEST_F(AdoQuery, CommandsReportTheRowsTheyChanged) {
  for (const char* C : {"a", "b", "c"}) AddData(0, C, "v");
  TADOCommand Cmd(nullptr);
  Cmd.SetConnection(Con);
  Cmd.SetCommandText(QStringLiteral("UPDATE Data SET ValueOriginal = :V WHERE ComponentName IN (:A, :B)"));
  ASSERT_EQ(Cmd.Parameters()->Count(), 3);
  Cmd.Parameters()->ParamByName(QStringLiteral("v"))->SetValue(QStringLiteral("x'y"));
  Cmd.Parameters()->ParamByName(QStringLiteral("a"))->SetValue(QStringLiteral("A"));
  Cmd.Parameters()->ParamByName(QStringLiteral("b"))->SetValue(QStringLiteral("C"));
  EXPECT_EQ(Cmd.Execute(), 2);
  TADOQuery* Del = NewQuery("DELETE FROM Data WHERE ValueOriginal = :V");
  Del->Parameters()->ParamByName(QStringLiteral("V"))->SetValue(QStringLiteral("X'Y"));
  EXPECT_EQ(Del->ExecSQL(), 2);
  Q->Open();
  EXPECT_EQ(Column(Q, "ComponentName"), QStringLiteral("b"));
}

TEST_F(AdoQuery, LinksAndDataSourcesHearOfAnOpenOnceTheRowsAreThere) {
  AddData(0, "a", "x");
  AddData(0, "b", "y");
  AddData(1, "c", "z");
  TDataSource Src(nullptr);
  Src.SetDataSet(Q);
  // What a grid sees when it is told: the rows in its window.
  struct TSeeingLink : TDataLink {
    std::vector<int> Seen;
    void ActiveChanged() override { Seen.push_back(Active() ? RecordCount() : -1); }
  } Link;
  Link.SetBufferCount(10);
  Link.SetDataSource(&Src);
  std::vector<TDataSetState> States;
  Src.OnStateChange = [&](TObject*) { States.push_back(Src.State()); };
  int RowsAtDataChange = -1;
  Src.OnDataChange = [&](TObject*, TField*) { RowsAtDataChange = Q->RecordCount(); };
  Q->Open();
  EXPECT_EQ(Link.Seen, std::vector<int>{3});
  EXPECT_EQ(States, std::vector<TDataSetState>{dsBrowse});
  EXPECT_EQ(RowsAtDataChange, 3);
  Link.SetDataSource(nullptr);
}

TEST_F(AdoQuery, PostsInATransactionTheEngineGaveUpRaiseAndWriteNothing) {
  // A trigger that makes the engine roll the whole transaction back.
  Con->Execute(QStringLiteral("CREATE TRIGGER NoBad BEFORE INSERT ON Data WHEN NEW.ComponentName = 'bad' "
                              "BEGIN SELECT RAISE(ROLLBACK, 'bad row'); END"));
  Q->Open();
  Con->BeginTrans();
  Q->AppendRecord({Variant(), 0, QStringLiteral("first")});
  EXPECT_THROW(Q->AppendRecord({Variant(), 0, QStringLiteral("bad")}), EDatabaseError);
  Q->Cancel();
  // Reading goes on; without the check this row would be saved on its own,
  // outside any transaction. The error names the cause and the file.
  auto* Read = NewQuery("SELECT count(*) AS N FROM Forms");
  Read->Open();
  try {
    Q->AppendRecord({Variant(), 0, QStringLiteral("after")});
    ADD_FAILURE() << "posted after the transaction was given up";
  } catch (const EDatabaseError& E) {
    EXPECT_TRUE(E.Message().contains(QStringLiteral("gave up the transaction"))) << E.Message().toStdString();
    EXPECT_TRUE(E.Message().contains(QStringLiteral("bad row"))) << E.Message().toStdString();
    EXPECT_TRUE(E.Message().contains(Con->FileName())) << E.Message().toStdString();
    EXPECT_FALSE(E.Message().contains(QStringLiteral("not an error"))) << E.Message().toStdString();
  }
  Q->Cancel();
  EXPECT_NO_THROW(Con->RollbackTrans());
  EXPECT_FALSE(Con->InTransaction());
  auto* Count = NewQuery("SELECT count(*) AS N FROM Data");
  Count->Open();
  EXPECT_EQ(Count->FieldByName(QStringLiteral("N"))->AsInteger(), 0);

  // The same at the commit: it raises rather than reporting success.
  Con->BeginTrans();
  EXPECT_THROW(Q->AppendRecord({Variant(), 0, QStringLiteral("bad")}), EDatabaseError);
  Q->Cancel();
  EXPECT_THROW(Con->CommitTrans(), EDatabaseError);
  EXPECT_FALSE(Con->InTransaction());
  // Posts outside a transaction work again.
  Q->AppendRecord({Variant(), 0, QStringLiteral("later")});
  Count->Close();
  Count->Open();
  EXPECT_EQ(Count->FieldByName(QStringLiteral("N"))->AsInteger(), 1);
}

// A row changed in the database by other means is read again in place: the
// view's row by the key named, or a table's row by its primary key; the row
// keeps its place also when the command's condition no longer holds for it.
// A row the command no longer gives at all stays as it was.
TEST_F(AdoQuery, RefreshRecordReadsTheCurrentRowAgainInPlace) {
  AddData(0, "a", "x");
  AddData(0, "b", "y");
  AddData(1, "c", "z");
  TADOQuery* View = NewQuery("SELECT * FROM qData\nWHERE ValueOriginal <> 'changed'\nORDER BY ID");
  View->Open();
  ASSERT_TRUE(View->Locate(QStringLiteral("ComponentName"), QStringLiteral("b"), {}));
  TDataSource Src(nullptr);
  Src.SetDataSet(View);
  int Changes = 0;
  Src.OnDataChange = [&](TObject*, TField*) { ++Changes; };
  Con->Execute(QStringLiteral("UPDATE Data SET ValueOriginal = 'changed', FormID = 1 WHERE ComponentName = 'b'"));
  EXPECT_TRUE(View->RefreshRecord(QStringLiteral("ID")));
  EXPECT_EQ(View->FieldByName(QStringLiteral("ValueOriginal"))->AsString(), QStringLiteral("changed"));
  EXPECT_EQ(View->FieldByName(QStringLiteral("FormName"))->AsString(), QStringLiteral("About"));
  EXPECT_EQ(View->FieldByName(QStringLiteral("Len"))->AsInteger(), 7);
  EXPECT_EQ(View->RecNo(), 2);
  EXPECT_GT(Changes, 0) << "the controls are told";
  EXPECT_EQ(Column(View, "ComponentName"), QStringLiteral("a,b,c"));
  // A filter on the changed value finds it.
  EXPECT_TRUE(View->Locate(QStringLiteral("ValueOriginal"), QStringLiteral("changed"), {}));
  EXPECT_EQ(View->FieldByName(QStringLiteral("ComponentName"))->AsString(), QStringLiteral("b"));

  // Gone from the database: the row stays as it was.
  Con->Execute(QStringLiteral("DELETE FROM Data WHERE ComponentName = 'b'"));
  EXPECT_FALSE(View->RefreshRecord(QStringLiteral("ID")));
  EXPECT_EQ(View->FieldByName(QStringLiteral("ComponentName"))->AsString(), QStringLiteral("b"));

  // A table's own primary key serves without naming it.
  Q->Open();
  Q->First();
  Con->Execute(QStringLiteral("UPDATE Data SET ComponentName = 'A' WHERE ComponentName = 'a'"));
  EXPECT_TRUE(Q->RefreshRecord());
  EXPECT_EQ(Q->FieldByName(QStringLiteral("ComponentName"))->AsString(), QStringLiteral("A"));

  // No key or an unknown field: refused.
  TADOQuery* Usage = NewQuery("SELECT * FROM Usage");
  Con->Execute(QStringLiteral("INSERT INTO Usage VALUES (1, 'en')"));
  Usage->Open();
  EXPECT_THROW(Usage->RefreshRecord(), EDatabaseError);
  EXPECT_THROW(View->RefreshRecord(QStringLiteral("NoSuchField")), EDatabaseError);

  // A join's row that its condition no longer keeps: the join gives no such
  // row, so it stays as it was.
  TADOQuery* Join = NewQuery("SELECT d.ID, f.FormName FROM Data d JOIN Forms f ON f.FormID = d.FormID\n"
                             "WHERE d.FormID = 0");
  Join->Open();
  ASSERT_EQ(Join->RecordCount(), 1);
  Con->Execute(QStringLiteral("UPDATE Data SET FormID = 1 WHERE ComponentName = 'A'"));
  EXPECT_FALSE(Join->RefreshRecord(QStringLiteral("ID")));
  EXPECT_EQ(Join->FieldByName(QStringLiteral("FormName"))->AsString(), QStringLiteral("Main"));
}

// A row read again is the one row of its key that the query gives, as the
// engine holds it after another connection changed it, outside a
// transaction, in one committed or rolled back, and at a savepoint: what a
// rollback leaves is what the file holds, never the values the row showed
// before it was read. Where other rows of the query hold the key too (a join
// repeating a row of one table, in either order, a UNION ALL, a view over a
// join), the read is refused, saying why, and the row stays as it was.
TEST_F(AdoQuery, ARowReadAgainIsTheOneRowOfItsKeyOrRefused) {
  Con->Execute(QStringLiteral(
      "CREATE VIEW vForms AS SELECT * FROM Forms;"
      "CREATE VIEW vFormRows AS SELECT f.FormID, f.FormName, d.ComponentName, d.ValueOriginal "
      "FROM Forms f JOIN Data d ON d.FormID = f.FormID"));
  const String Path = Con->FileName();
  const char* const FormRows = "SELECT f.FormID, f.FormName, d.ComponentName, d.ValueOriginal "
                               "FROM Forms f JOIN Data d ON d.FormID = f.FormID ";
  const struct {
    std::string Sql;
    const char* Key;    // the key fields named, the first one compared with the engine's rows
    const char* Field;  // the field and value that find the current row
    const char* Value;
    bool Read;  // false: refused, the key being held by other rows too
  } Cases[] = {
      {"SELECT * FROM Forms ORDER BY FormID", "FormID", "FormName", "Main", true},
      {"SELECT * FROM vForms ORDER BY FormID", "FormID", "FormName", "Main", true},
      {"SELECT * FROM qData ORDER BY ID", "ID", "ComponentName", "b", true},
      {std::string(FormRows) + "ORDER BY d.ID", "ComponentName", "ComponentName", "b", true},
      {"SELECT * FROM vFormRows ORDER BY ComponentName", "ComponentName;FormID", "ComponentName", "b", true},
      {"SELECT FormID, FormName FROM Forms WHERE FormID = 0 UNION ALL SELECT FormID, FormName FROM Forms "
       "WHERE FormID = 1",
       "FormID", "FormName", "Main", true},
      // the key repeats
      {std::string(FormRows) + "ORDER BY d.ComponentName", "FormID", "ComponentName", "b", false},
      {std::string(FormRows) + "ORDER BY d.ComponentName DESC", "FormID", "ComponentName", "a", false},
      {"SELECT * FROM vFormRows ORDER BY ComponentName", "FormID", "ComponentName", "b", false},
      {"SELECT FormID, FormName FROM Forms UNION ALL SELECT FormID, ComponentName FROM Data", "FormID", "FormName",
       "b", false},
  };
  enum TMode { Outside, Committed, RolledBack, AtSavepoint };
  for (const auto& C : Cases) {
    for (TMode Mode : {Outside, Committed, RolledBack, AtSavepoint}) {
      SCOPED_TRACE(C.Sql + ", mode " + std::to_string(int(Mode)));
      Con->Execute(QStringLiteral(
          "DELETE FROM Data; UPDATE Forms SET FormName = CASE FormID WHEN 0 THEN 'Main' ELSE 'About' END;"
          "INSERT INTO Data(ID, FormID, ComponentName, ValueOriginal) VALUES (1, 0, 'a', 'x'), (2, 0, 'b', 'y'), "
          "(3, 1, 'c', 'z')"));
      TADOQuery* D = NewQuery(C.Sql.c_str());
      D->Open();
      ASSERT_TRUE(D->Locate(QString::fromLatin1(C.Field), QString::fromLatin1(C.Value), {}));
      const String Key = QString::fromLatin1(C.Key).section(u';', 0, 0);
      const String KeyText = D->FieldByName(Key)->AsString();
      const String Before = CurrentRowText(D);
      // Another connection changes the row's values before it is read again.
      {
        sqlite3* Other = nullptr;
        ASSERT_EQ(sqlite3_open(Path.toUtf8().constData(), &Other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(Other,
                               "UPDATE Forms SET FormName = FormName || '2';"
                               "UPDATE Data SET ValueOriginal = ValueOriginal || ID",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(Other);
      }
      const QStringList Given = EngineRowsWithKey(Con->Handle(), D->SQL()->Text(), Key, KeyText);
      ASSERT_EQ(Given.size() == 1, C.Read) << Given.join(u' ').toStdString();
      if (Mode != Outside) Con->BeginTrans();
      if (Mode == AtSavepoint) Con->BeginTrans();
      if (C.Read) {
        EXPECT_TRUE(D->RefreshRecord(QString::fromLatin1(C.Key)));
        EXPECT_EQ(CurrentRowText(D).toStdString(), Given[0].toStdString());
      } else {
        try {
          D->RefreshRecord(QString::fromLatin1(C.Key));
          ADD_FAILURE() << "read";
        } catch (const EDatabaseError& E) {
          EXPECT_TRUE(E.Message().contains(QStringLiteral("other rows of the query hold its key too (FormID = ") +
                                           KeyText + QLatin1Char(')')))
              << E.Message().toStdString();
        }
        EXPECT_EQ(CurrentRowText(D).toStdString(), Before.toStdString());
      }
      if (Mode == Committed) Con->CommitTrans();
      if (Mode == RolledBack || Mode == AtSavepoint) Con->RollbackTrans();
      // The read changed nothing: what stays is what the engine holds.
      EXPECT_EQ(CurrentRowText(D).toStdString(), (C.Read ? Given[0] : Before).toStdString());
      EXPECT_EQ(D->FieldByName(Key)->AsString(), KeyText);
      if (Mode == AtSavepoint) {
        Con->RollbackTrans();
        EXPECT_EQ(CurrentRowText(D).toStdString(), (C.Read ? Given[0] : Before).toStdString());
      }
      if (C.Read && Mode != Outside && Mode != Committed) {
        QStringList Shown = RowTexts(D), Want = EngineRowsWithKey(Con->Handle(), D->SQL()->Text(), QString(), QString());
        Shown.sort();
        Want.sort();
        EXPECT_EQ(Shown.join(u'\n').toStdString(), Want.join(u'\n').toStdString());
      }
      D->Free();
    }
  }
}

// A currency column keeps its REAL. Read into the currency field it is the amount
// rounded to four decimals (what a double cannot hold, such as
// -99999999999999.99, comes back as the double's nearest amount); a number beyond
// the currency's range stays the double it is.
TEST_F(AdoQuery, CurrencyColumnsReadTheirRealToFourDecimals) {
  const TFormatSettings Saved = FormatSettings;
  FormatSettings = TFormatSettings();
  Con->Execute(QStringLiteral("INSERT INTO Data(FormID, Price) VALUES (0, 0.1 + 0.2), (0, 1.23456), "
                              "(0, 12345678901234.56), (0, -99999999999999.99), (0, 1e20)"));
  Q->Open();
  EXPECT_EQ(Column(Q, "Price"), QStringLiteral("0.3,1.2346,12345678901234.56,-99999999999999.98,1E20"));
  Q->First();
  EXPECT_EQ(VarType(Q->FieldByName(QStringLiteral("Price"))->Value()), varCurrency);
  EXPECT_EQ(Q->FieldByName(QStringLiteral("Price"))->DisplayText(), QStringLiteral("$0.30"));
  Q->Last();
  EXPECT_EQ(VarType(Q->FieldByName(QStringLiteral("Price"))->Value()), varDouble);
  EXPECT_EQ(Q->FieldByName(QStringLiteral("Price"))->DisplayText(), QStringLiteral("$100,000,000,000,000,000,000.00"));
  FormatSettings = Saved;
}

// What the user types into a yes/no field: the words for yes and no of every
// locale, and those of the user's own (as the C library and the user's
// spreadsheets write them); any other word is refused, naming it.
TEST_F(AdoQuery, TypedYesNoWordsAreThoseOfEveryLocaleAndOfTheUsers) {
  struct Case {
    const char* Locale;
    const char* Text;
    int Value;  // 1 true, 0 false, -1 refused
  };
  const Case Cases[] = {
      {"C", "yes", 1},      {"C", "T", 1},        {"C", "ano", 1},      {"C", "0", 0},       {"C", "No", 0},
      {"C", "ja", -1},      {"C", "wahr", -1},    {"en_US", "ja", -1},  {"en_US", "oui", -1},
      {"de_DE", "ja", 1},   {"de_DE", "WAHR", 1}, {"de_DE", "nein", 0}, {"de_DE", "falsch", 0}, {"de_DE", "oui", -1},
      {"fr_FR", "oui", 1},  {"fr_FR", "vrai", 1}, {"fr_FR", "non", 0},  {"fr_FR", "faux", 0},   {"fr_FR", "ja", -1},
      {"de_DE", "yes", 1},  {"fr_FR", "f", 0},
  };
  AddData(0, "Button1", "x");
  Q->Open();
  TField* F = Q->FieldByName(QStringLiteral("AsMemo"));
  for (const Case& K : Cases) {
    SCOPED_TRACE(std::string(K.Locale) + " " + K.Text);
    const TUserLocale User(K.Locale);
    ASSERT_TRUE(User.Set());
    Q->Edit();
    F->SetAsBoolean(K.Value != 1);
    if (K.Value < 0) {
      try {
        F->SetText(QString::fromUtf8(K.Text));
        ADD_FAILURE() << "taken";
      } catch (const EDatabaseError& E) {
        EXPECT_EQ(E.Message(), QStringLiteral("'%1' is not a valid boolean value for field 'AsMemo'").arg(K.Text));
      }
      Q->Cancel();
      continue;
    }
    F->SetText(QString::fromUtf8(K.Text));
    Q->Post();
    EXPECT_EQ(F->AsBoolean(), K.Value == 1);
  }
}

// A yes/no column holding texts another program wrote reads the same for every
// user: the words for yes and no of every locale are what they say, a word of
// one locale ("ja", "oui", "wahr") is no yes, whoever reads it.
TEST_F(AdoQuery, StoredYesNoTextsReadTheSameForEveryUser) {
  const std::pair<const char*, bool> Stored[] = {
      {"ja", false},   {"oui", false},  {"wahr", false}, {"vrai", false}, {"Ja", false}, {"nein", false},
      {"a", true},     {"t", true},     {"YES", true},   {"true", true},  {"-1", true},  {"ano", true},
      {"no", false},   {"0", false},    {"x", false},    {" yes", false}};
  for (const auto& [Text, Value] : Stored) AddData(0, Text, "x");
  Con->Execute(QStringLiteral("UPDATE Data SET AsMemo = ComponentName"));
  for (const char* Locale : {"C", "en_US", "de_DE", "fr_FR"}) {
    SCOPED_TRACE(Locale);
    const TUserLocale User(Locale);
    ASSERT_TRUE(User.Set());
    Q->Close();
    Q->Open();
    for (const auto& [Text, Value] : Stored) {
      ASSERT_TRUE(Q->Locate(QStringLiteral("ComponentName"), QString::fromUtf8(Text), {})) << Text;
      EXPECT_EQ(Q->FieldByName(QStringLiteral("AsMemo"))->AsBoolean(), Value) << Text;
    }
  }
}

namespace {

// Goods whose amount is the price where one is known, else the quantity: a
// whole number on one row, a real on the next. Parts with a quantity or a
// picture.
const char* const kGoods = R"(
CREATE TABLE Goods(Name TEXT(10) PRIMARY KEY, Qty LONG, Price DOUBLE);
INSERT INTO Goods VALUES ('A', 10, NULL), ('B', 9, 10.25), ('C', 100, 3), ('D', NULL, NULL);
CREATE VIEW qGoods AS SELECT Name, Qty, Price, coalesce(Price, Qty) AS Amount FROM Goods;
CREATE TABLE Parts(ID INTEGER PRIMARY KEY, Qty LONG, Picture OLEOBJECT);
INSERT INTO Parts VALUES (1, 7, NULL), (2, NULL, x'3132'), (3, NULL, x'00ff'), (4, NULL, x'37');
)";

// Every row of the open query, its fields' texts in the C notation.
QStringList RowsOf(TDataSet* D) {
  const TFormatSettings Saved = FormatSettings;
  FormatSettings = TFormatSettings();
  const QStringList L = RowTexts(D);
  FormatSettings = Saved;
  return L;
}

// The current record, each value as a literal writes it: NULL, a number in
// the C notation, a text in quotes, bytes as x'..'. A number and its text,
// or bytes and their text, so tell apart.
String ValuesOfRecord(TDataSet* D) {
  const TFormatSettings Saved = FormatSettings;
  FormatSettings = TFormatSettings();
  QStringList Cells;
  for (TField* F : *D->Fields()) {
    const Variant V = F->Value();
    Cells << (V.IsClear()    ? QStringLiteral("NULL")
              : V.IsString() ? u'\'' + V.AsString() + u'\''
              : V.IsBytes()  ? QStringLiteral("x'%1'").arg(QString::fromLatin1(V.AsBytes().toHex()))
                             : F->AsString());
  }
  FormatSettings = Saved;
  return Cells.join(QLatin1Char('|'));
}

// Every row of the open query, as ValuesOfRecord writes it.
QStringList ValuesOf(TDataSet* D) {
  QStringList L;
  for (D->First(); !D->Eof(); D->Next()) L << ValuesOfRecord(D);
  return L;
}

}  // namespace

// A column the statement computes, declaring no kind, is of a kind that holds
// every value the engine gives in it, whatever its order, a null deciding
// nothing: a real anywhere makes it a real column, a whole number beyond 32
// bits a large one; whole numbers alone stay an integer column, texts alone a
// long text, blobs alone a blob column; a text or a blob among other values
// makes it a text column of each value as the engine gives it (a number as
// the engine writes it, a blob its bytes). Every value shows. Declared
// columns keep their declared kinds.
TEST_F(AdoQuery, ComputedColumnsHoldEveryValueTheEngineGives) {
  Con->Execute(QString::fromUtf8(kGoods));
  const struct {
    const char* Sql;
    QStringList Rows;
    std::vector<TFieldType> Kinds;  // of the fields after the first
  } Cases[] = {
      {"SELECT Name, Qty / 3 FROM Goods WHERE Qty IS NOT NULL ORDER BY Name", {"'A'|3", "'B'|3", "'C'|33"}, {ftInteger}},
      {"SELECT Name, Qty, Price FROM Goods WHERE Qty > 9 ORDER BY Name", {"'A'|10|NULL", "'C'|100|3"},
       {ftInteger, ftFloat}},
      // a null after the numbers, and before them
      {"SELECT Name, Qty * 2 AS X FROM Goods ORDER BY Name", {"'A'|20", "'B'|18", "'C'|200", "'D'|NULL"}, {ftInteger}},
      {"SELECT Name, Qty * 2 AS X FROM Goods ORDER BY Name DESC", {"'D'|NULL", "'C'|200", "'B'|18", "'A'|20"},
       {ftInteger}},
      {"SELECT Name, Price / 2 FROM Goods ORDER BY Price DESC", {"'B'|5.125", "'C'|1.5", "'A'|NULL", "'D'|NULL"},
       {ftFloat}},
      {"SELECT Name, Price * 2 FROM Goods ORDER BY Name", {"'A'|NULL", "'B'|20.5", "'C'|6", "'D'|NULL"}, {ftFloat}},
      // texts among numbers, before them or after
      {"SELECT Name, CASE WHEN Qty < 50 THEN 'few' ELSE Qty END FROM Goods WHERE Qty IS NOT NULL ORDER BY Name",
       {"'A'|'few'", "'B'|'few'", "'C'|'100'"}, {ftWideString}},
      {"SELECT Name, coalesce(Price, 'none') FROM Goods ORDER BY Price DESC, Name",
       {"'B'|'10.25'", "'C'|'3.0'", "'A'|'none'", "'D'|'none'"}, {ftWideString}},
      {"SELECT Name, CASE WHEN Price IS NULL THEN 'n/a' ELSE Price END FROM Goods ORDER BY Name",
       {"'A'|'n/a'", "'B'|'10.25'", "'C'|'3.0'", "'D'|'n/a'"}, {ftWideString}},
      // blobs among numbers or texts: each keeps its bytes, a number is no bytes
      {"SELECT ID, coalesce(Qty, Picture) FROM Parts ORDER BY ID", {"1|'7'", "2|x'3132'", "3|x'00ff'", "4|x'37'"},
       {ftWideString}},
      {"SELECT ID, coalesce(Qty, Picture) FROM Parts ORDER BY ID DESC", {"4|x'37'", "3|x'00ff'", "2|x'3132'", "1|'7'"},
       {ftWideString}},
      {"SELECT ID, coalesce(Picture, 'none') FROM Parts ORDER BY ID",
       {"1|'none'", "2|x'3132'", "3|x'00ff'", "4|x'37'"}, {ftWideString}},
      // the first value whole, a real after it; and the same rows the other way round
      {"SELECT Name, coalesce(Price, Qty) FROM Goods WHERE Qty IS NOT NULL ORDER BY Name",
       {"'A'|10", "'B'|10.25", "'C'|3"}, {ftFloat}},
      {"SELECT Name, coalesce(Price, Qty) FROM Goods WHERE Qty IS NOT NULL ORDER BY Name DESC",
       {"'C'|3", "'B'|10.25", "'A'|10"}, {ftFloat}},
      {"SELECT Name, Amount / 4 FROM qGoods WHERE Qty IS NOT NULL ORDER BY Qty DESC",
       {"'C'|0.75", "'A'|2", "'B'|2.5625"}, {ftFloat}},
      {"SELECT Name, Qty * Qty * Qty * 10000 FROM Goods WHERE Qty IS NOT NULL ORDER BY Qty",
       {"'B'|7290000", "'A'|10000000", "'C'|10000000000"}, {ftLargeint}},
      // a real column's whole number beyond a double's digits keeps them
      {"SELECT Name, CASE Name WHEN 'A' THEN 1 WHEN 'B' THEN Price ELSE 9007199254740993 END FROM Goods "
       "WHERE Qty IS NOT NULL ORDER BY Name",
       {"'A'|1", "'B'|10.25", "'C'|9007199254740993"}, {ftFloat}},
      // texts alone, blobs alone
      {"SELECT Name, Name || '!' FROM Goods WHERE Qty > 9 ORDER BY Name", {"'A'|'A!'", "'C'|'C!'"}, {ftWideMemo}},
      {"SELECT ID, +Picture FROM Parts WHERE Picture IS NOT NULL ORDER BY ID", {"2|x'3132'", "3|x'00ff'", "4|x'37'"},
       {ftBlob}},
  };
  for (const char* Locale : {"C", "de_DE"}) {
    const TUserLocale User(Locale);
    ASSERT_TRUE(User.Set());
    for (const auto& K : Cases) {
      SCOPED_TRACE(std::string(Locale) + " " + K.Sql);
      TADOQuery* G = NewQuery(K.Sql);
      G->Open();
      EXPECT_EQ(ValuesOf(G), K.Rows);
      for (size_t I = 0; I < K.Kinds.size(); ++I) EXPECT_EQ(G->Fields()->Fields(int(I) + 1)->DataType(), K.Kinds[I]);
      for (G->First(); !G->Eof(); G->Next())
        for (TField* F : *G->Fields()) EXPECT_NO_THROW(F->DisplayText()) << F->FieldName().toStdString() << " " << G->RecNo();
      G->Free();
    }
  }
}

// The rows that decide a computed column's kind are read once: the statement
// runs once per open, also when the fields were asked for before; a requery
// and a row read again keep the kind, and a value it cannot hold stays the
// value it is.
TEST_F(AdoQuery, ComputedColumnsKeepTheirKindAndValuesWhenReadAgain) {
  Con->Execute(QString::fromUtf8(kGoods));
  int Calls = 0;
  ASSERT_EQ(sqlite3_create_function(
                Con->Handle(), "counted", 1, SQLITE_UTF8, &Calls,
                [](sqlite3_context* Ctx, int, sqlite3_value** Argv) {
                  ++*static_cast<int*>(sqlite3_user_data(Ctx));
                  sqlite3_result_value(Ctx, Argv[0]);
                },
                nullptr, nullptr),
            SQLITE_OK);
  TADOQuery* G = NewQuery("SELECT Name, counted(coalesce(Price, Qty)) AS Amount FROM Goods\n"
                          "WHERE Qty IS NOT NULL ORDER BY Name");
  G->FieldDefs()->Update();
  EXPECT_EQ(Calls, 3);
  G->Open();
  EXPECT_EQ(Calls, 3);
  EXPECT_EQ(RowsOf(G), QStringList({"A|10", "B|10.25", "C|3"}));
  EXPECT_EQ(G->FieldByName(QStringLiteral("Amount"))->DataType(), ftFloat);
  G->Close();
  G->Open();
  EXPECT_EQ(Calls, 6);
  EXPECT_EQ(RowsOf(G), QStringList({"A|10", "B|10.25", "C|3"}));

  // Many rows, the real last: each in its place.
  TADOQuery* Many = NewQuery("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)\n"
                             "SELECT i AS N, 'row ' || i AS Name, counted(CASE WHEN i < 5000 THEN i * 2 ELSE 0.5 END)"
                             " AS Twice FROM n");
  Calls = 0;
  Many->Open();
  EXPECT_EQ(Calls, 5000);
  ASSERT_EQ(Many->FieldByName(QStringLiteral("Twice"))->DataType(), ftFloat);
  QStringList Expected;
  for (int I = 1; I < 5000; ++I) Expected << QStringLiteral("%1|row %1|%2").arg(I).arg(I * 2);
  Expected << QStringLiteral("5000|row 5000|0.5");
  EXPECT_EQ(RowsOf(Many), Expected);

  // Whole numbers at the open: an integer column, whose later real is not cut.
  TADOQuery* V = NewQuery("SELECT Name, Amount FROM qGoods WHERE Name = 'A' OR Price IS NULL ORDER BY Name");
  V->Open();
  EXPECT_EQ(RowsOf(V), QStringList({"A|10", "D|<null>"}));
  TField* Amount = V->FieldByName(QStringLiteral("Amount"));
  ASSERT_EQ(Amount->DataType(), ftInteger);
  Con->Execute(QStringLiteral("UPDATE Goods SET Price = 2.5 WHERE Name = 'A'"));
  V->First();
  EXPECT_TRUE(V->RefreshRecord(QStringLiteral("Name")));
  EXPECT_EQ(Amount->AsFloat(), 2.5);
  V->Requery();
  EXPECT_EQ(Amount->DataType(), ftInteger);
  EXPECT_EQ(RowsOf(V), QStringList({"A|2.5", "D|<null>"}));

  // A real column read again: a whole number in it is that number.
  TADOQuery* R = NewQuery("SELECT Name, Amount FROM qGoods WHERE Qty IS NOT NULL ORDER BY Name");
  R->Open();
  ASSERT_EQ(R->FieldByName(QStringLiteral("Amount"))->DataType(), ftFloat);
  Con->Execute(QStringLiteral("UPDATE Goods SET Price = NULL, Qty = 7 WHERE Name = 'B'"));
  ASSERT_TRUE(R->Locate(QStringLiteral("Name"), QStringLiteral("B"), {}));
  EXPECT_TRUE(R->RefreshRecord(QStringLiteral("Name")));
  EXPECT_EQ(RowsOf(R), QStringList({"A|2.5", "B|7", "C|3"}));
}

// What the engine fills in for a posted row (the autonumber, the defaults) is
// read back whole, beyond 32 bits too.
TEST_F(AdoQuery, GeneratedValuesBeyond32BitsAreReadBackWhole) {
  Con->Execute(QStringLiteral("CREATE TABLE Big(ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(10), "
                              "Amount LONG DEFAULT 5000000000, Ratio DOUBLE DEFAULT 0.5);"
                              "INSERT INTO Big(ID, Name) VALUES (4294967296, 'first')"));
  TADOQuery* B = NewQuery("SELECT * FROM Big ORDER BY ID");
  B->Open();
  B->Append();
  B->FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("second"));
  B->Post();
  EXPECT_EQ(B->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 4294967297LL);
  EXPECT_EQ(B->FieldByName(QStringLiteral("Amount"))->AsLargeInt(), 5000000000LL);
  EXPECT_EQ(B->FieldByName(QStringLiteral("Ratio"))->AsFloat(), 0.5);
}

// A kind decided at the open holds what later reads bring: a requery, a row
// read again and a row read back after a post keep the field's kind, and a
// value it cannot hold (a text in a real column, a blob in a whole-number
// column) stays what the engine gives, shown as its text.
TEST_F(AdoQuery, ComputedColumnsReadAgainKeepEachValueTheEngineGives) {
  Con->Execute(QString::fromUtf8(kGoods));
  auto Shown = [](TDataSet* D) {
    QStringList L;
    for (D->First(); !D->Eof(); D->Next()) L << D->Fields()->Fields(1)->DisplayText();
    return L;
  };

  // whole numbers at the open, a blob at the requery
  TADOQuery* P = NewQuery("SELECT ID, coalesce(Qty, Picture) AS X FROM Parts WHERE ID = 1");
  P->Open();
  ASSERT_EQ(P->FieldByName(QStringLiteral("X"))->DataType(), ftInteger);
  Con->Execute(QStringLiteral("UPDATE Parts SET Qty = NULL, Picture = x'00ff' WHERE ID = 1"));
  P->Requery();
  EXPECT_EQ(P->FieldByName(QStringLiteral("X"))->DataType(), ftInteger);
  EXPECT_EQ(ValuesOf(P), QStringList({"1|x'00ff'"}));
  EXPECT_NO_THROW(Shown(P));

  // reals at the open, a text when the row is read again and at the requery
  Con->Execute(QStringLiteral("CREATE VIEW qPrices AS SELECT Name, CASE WHEN Price IS NULL THEN 'n/a' ELSE Price END "
                              "AS P FROM Goods"));
  TADOQuery* G = NewQuery("SELECT Name, P FROM qPrices WHERE Name = 'B'");
  G->Open();
  ASSERT_EQ(G->FieldByName(QStringLiteral("P"))->DataType(), ftFloat);
  Con->Execute(QStringLiteral("UPDATE Goods SET Price = NULL WHERE Name = 'B'"));
  EXPECT_TRUE(G->RefreshRecord(QStringLiteral("Name")));
  EXPECT_EQ(ValuesOf(G), QStringList({"'B'|'n/a'"}));
  EXPECT_EQ(Shown(G), QStringList({"n/a"}));
  G->Requery();
  EXPECT_EQ(Shown(G), QStringList({"n/a"}));

  // a column of no declared kind holding whole numbers: the default a post
  // leaves to the engine, a blob, is read back as its bytes
  Con->Execute(QStringLiteral("CREATE TABLE Counts(ID INTEGER PRIMARY KEY, N DEFAULT x'00ff');"
                              "INSERT INTO Counts VALUES (1, 5)"));
  TADOQuery* C = NewQuery("SELECT ID, N FROM Counts ORDER BY ID");
  C->Open();
  ASSERT_EQ(C->FieldByName(QStringLiteral("N"))->DataType(), ftInteger);
  C->Append();
  C->FieldByName(QStringLiteral("ID"))->SetAsInteger(2);
  C->Post();
  EXPECT_EQ(ValuesOf(C), QStringList({"1|5", "2|x'00ff'"}));
  EXPECT_NO_THROW(Shown(C));
}

// A row read again holds, column by column, what the statement itself gives
// for it now: a column of the table, a view or a join, by its own name or
// another (also the name of another column), and what the statement
// computes; for a row its condition no longer keeps, the statement's columns
// over that row of its one table or view.
TEST_F(AdoQuery, RefreshRecordGivesEachColumnWhatTheStatementGives) {
  const struct {
    const char* Sql;
    const char* Key;  // the key field, and its value in the row read again
    const char* At;
    const char* Change;  // made to the row's source after the open
    const char* Row;     // the row then, as ValuesOfRecord writes it
    bool Read = true;    // the statement, or its columns over its one source, give the row
  } Cases[] = {
      {"SELECT Name, Qty FROM Goods ORDER BY Name", "Name", "B", "UPDATE Goods SET Qty = 11 WHERE Name = 'B'", "'B'|11"},
      {"SELECT * FROM qGoods ORDER BY Name", "Name", "B", "UPDATE Goods SET Price = NULL WHERE Name = 'B'",
       "'B'|9|NULL|9"},
      {"SELECT * FROM Parts ORDER BY ID", "ID", "2", "UPDATE Parts SET Qty = 5, Picture = x'00' WHERE ID = 2",
       "2|5|x'00'"},
      // the condition no longer holds for the row
      {"SELECT Name, Qty FROM Goods WHERE Qty < 50 ORDER BY Name", "Name", "B",
       "UPDATE Goods SET Qty = 60 WHERE Name = 'B'", "'B'|60"},
      // aliases: the key's own, and one naming another column of the table or view
      {"SELECT Name AS N, Qty AS Q FROM Goods", "N", "B", "UPDATE Goods SET Qty = 11 WHERE Name = 'B'", "'B'|11"},
      {"SELECT Name, Qty AS Price FROM Goods", "Name", "B", "UPDATE Goods SET Qty = 11 WHERE Name = 'B'", "'B'|11"},
      {"SELECT Name, Amount AS Qty FROM qGoods", "Name", "B", "UPDATE Goods SET Price = 2.5 WHERE Name = 'B'",
       "'B'|2.5"},
      {"SELECT Name, Qty, Qty + 1 AS Qty FROM Goods", "Name", "B", "UPDATE Goods SET Qty = 11 WHERE Name = 'B'",
       "'B'|11|12"},
      // values the statement computes
      {"SELECT Name, Qty * 2 AS X FROM Goods", "Name", "B", "UPDATE Goods SET Qty = 11 WHERE Name = 'B'", "'B'|22"},
      {"SELECT Name, coalesce(Price, Qty) AS A FROM Goods", "Name", "B",
       "UPDATE Goods SET Price = NULL WHERE Name = 'B'", "'B'|9"},
      {"SELECT Name, CASE WHEN Qty > 10 THEN 'many' ELSE 'few' END AS Size FROM Goods", "Name", "B",
       "UPDATE Goods SET Qty = 11 WHERE Name = 'B'", "'B'|'many'"},
      {"SELECT Name, 7 AS Seven, 'k' AS K, lower(Name) FROM Goods", "Name", "B",
       "UPDATE Goods SET Qty = 11 WHERE Name = 'B'", "'B'|7|'k'|'b'"},
      {"SELECT g.Name, (SELECT count(*) FROM Parts p WHERE p.Qty = g.Qty) AS Same FROM Goods g", "Name", "B",
       "UPDATE Goods SET Qty = 7 WHERE Name = 'B'", "'B'|1"},
      {"SELECT Name, Qty * :Factor AS X FROM Goods WHERE Name <> :Not", "Name", "B",
       "UPDATE Goods SET Qty = 11 WHERE Name = 'B'", "'B'|33"},
      {"SELECT Name, rank() OVER (ORDER BY Qty DESC) AS R FROM Goods", "Name", "B",
       "UPDATE Goods SET Qty = 1000 WHERE Name = 'B'", "'B'|1"},
      {"SELECT Price IS NULL AS NoPrice, count(*) AS N FROM Goods GROUP BY 1", "NoPrice", "1",
       "UPDATE Goods SET Price = NULL WHERE Name = 'B'", "1|3"},
      // computed, the condition no longer holding for the row
      {"SELECT Name, Qty * 2 AS X FROM Goods WHERE Qty < 10 ORDER BY Name", "Name", "B",
       "UPDATE Goods SET Qty = 11 WHERE Name = 'B'", "'B'|22"},
      {"SELECT Name, Amount * 2 AS X FROM qGoods WHERE Amount < 10.5;", "Name", "B",
       "UPDATE Goods SET Price = 20 WHERE Name = 'B'", "'B'|40"},
      // a join
      {"SELECT g.Name, g.Qty * 2 AS X, p.ID AS Part FROM Goods g LEFT JOIN Parts p ON p.Qty = g.Qty ORDER BY g.Name",
       "Name", "B", "UPDATE Goods SET Qty = 7 WHERE Name = 'B'", "'B'|14|1"},
      // a row the statement no longer gives, whose values its one source
      // cannot give without the statement's other rows (a group, a window),
      // or which is gone: it stays as it was
      {"SELECT Price IS NULL AS NoPrice, count(*) AS N FROM Goods WHERE Qty < 50 GROUP BY 1", "NoPrice", "1",
       "UPDATE Goods SET Qty = 60 WHERE Price IS NULL", "1|1", false},
      {"SELECT Name, rank() OVER (ORDER BY Qty DESC) AS R FROM Goods WHERE Qty < 50", "Name", "B",
       "UPDATE Goods SET Qty = 60 WHERE Name = 'B'", "'B'|2", false},
      {"SELECT Name, Qty * 2 AS X FROM Goods", "Name", "B", "DELETE FROM Goods WHERE Name = 'B'", "'B'|18", false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Sql);
    Con->Execute(QStringLiteral("DROP TABLE IF EXISTS Goods; DROP TABLE IF EXISTS Parts; DROP VIEW IF EXISTS qGoods;"));
    Con->Execute(QString::fromUtf8(kGoods));
    TADOQuery* G = NewQuery(C.Sql);
    if (TParameter* P = G->Parameters()->FindParam(QStringLiteral("Factor"))) {
      P->SetValue(3);
      G->Parameters()->ParamByName(QStringLiteral("Not"))->SetValue(QStringLiteral("C"));
    }
    G->Open();
    ASSERT_TRUE(G->Locate(QString::fromUtf8(C.Key), QString::fromUtf8(C.At), {}));
    const int At = G->RecNo();
    Con->Execute(QString::fromUtf8(C.Change));
    EXPECT_EQ(G->RefreshRecord(QString::fromUtf8(C.Key)), C.Read);
    EXPECT_EQ(ValuesOfRecord(G), QString::fromUtf8(C.Row));
    EXPECT_EQ(G->RecNo(), At);
  }

  // A source whose columns changed since the open, or that is gone: the
  // error says so, the row stays as it was.
  TADOQuery* All = NewQuery("SELECT * FROM Goods ORDER BY Name");
  All->Open();
  for (const char* Change : {"ALTER TABLE Goods ADD COLUMN Extra LONG", "DROP VIEW qGoods; DROP TABLE Goods"}) {
    Con->Execute(QString::fromUtf8(Change));
    try {
      All->RefreshRecord();
      ADD_FAILURE() << Change;
    } catch (const EDatabaseError& E) {
      EXPECT_TRUE(E.Message().contains(Change[0] == 'A' ? QStringLiteral("columns changed")
                                                        : QStringLiteral("no such table: Goods")))
          << E.Message().toStdString();
    }
    EXPECT_EQ(ValuesOfRecord(All), QStringLiteral("'A'|10|NULL"));
  }
}

// What the engine fills in for a posted row (the autonumber, a default) is
// read back into the column the statement shows it in, whatever name the
// statement gives it, also when the row does not meet the condition.
TEST_F(AdoQuery, PostReadsBackWhatTheEngineFillsInUnderEveryName) {
  Con->Execute(QStringLiteral("CREATE TABLE Items(ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(10), "
                              "Qty LONG DEFAULT 3, Made DATETIME DEFAULT '2024-01-02 03:04:05');"
                              "INSERT INTO Items(ID, Name) VALUES (41, 'first')"));
  const struct {
    const char* Sql;
    const char* Name;  // the field of the table's column Name, the one posted
    const char* Row;   // the posted row, as ValuesOfRecord writes it (%1 the new ID)
  } Cases[] = {
      {"SELECT * FROM Items ORDER BY ID", "Name", "%1|'new'|3|1/2/2024 3:04:05 AM"},
      {"SELECT ID AS K, Name AS N, Qty AS Q FROM Items ORDER BY ID", "N", "%1|'new'|3"},
      {"SELECT Name AS Qty, Qty AS Name, ID AS Made FROM Items ORDER BY ID", "Qty", "'new'|3|%1"},
      {"SELECT ID, Name, Qty FROM Items WHERE Qty > 5", "Name", "%1|'new'|3"},
  };
  int Id = 41;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Sql);
    TADOQuery* I = NewQuery(C.Sql);
    I->Open();
    I->Append();
    I->FieldByName(QString::fromUtf8(C.Name))->SetAsString(QStringLiteral("new"));
    I->Post();
    EXPECT_EQ(ValuesOfRecord(I), QString::fromUtf8(C.Row).arg(++Id));
  }
}

// A generated column holds what the engine computes for the row posted:
// after an insert, also from a default, and after each change.
TEST_F(AdoQuery, GeneratedColumnsFollowEveryPost) {
  Con->Execute(QStringLiteral("CREATE TABLE T(ID INTEGER PRIMARY KEY, Qty LONG NOT NULL DEFAULT 1, "
                              "Twice LONG NOT NULL GENERATED ALWAYS AS (Qty * 2) STORED, "
                              "Label TEXT(10) GENERATED ALWAYS AS ('n' || Qty) VIRTUAL)"));
  const struct {
    const char* Sql;
    const char* Qty;      // the field of the table's column Qty
    const char* Rows[3];  // after inserting 4, changing it to 5, inserting a row without a value
  } Cases[] = {
      {"SELECT * FROM T ORDER BY ID", "Qty", {"1|4|8|'n4'", "1|5|10|'n5'", "2|1|2|'n1'"}},
      {"SELECT Label AS Qty, Qty AS Twice, ID FROM T WHERE Qty > 4", "Twice", {"'n4'|4|1", "'n5'|5|1", "'n1'|1|2"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Sql);
    Con->Execute(QStringLiteral("DELETE FROM T"));
    TADOQuery* G = NewQuery(C.Sql);
    G->Open();
    TField* Qty = G->FieldByName(QString::fromUtf8(C.Qty));
    G->Append();
    G->FieldByName(QStringLiteral("ID"))->SetAsInteger(1);
    Qty->SetAsInteger(4);
    G->Post();
    EXPECT_EQ(ValuesOfRecord(G), QString::fromUtf8(C.Rows[0]));
    G->Edit();
    Qty->SetAsInteger(5);
    G->Post();
    EXPECT_EQ(ValuesOfRecord(G), QString::fromUtf8(C.Rows[1]));
    G->Append();
    G->FieldByName(QStringLiteral("ID"))->SetAsInteger(2);
    G->Post();
    EXPECT_EQ(ValuesOfRecord(G), QString::fromUtf8(C.Rows[2]));
  }
}

namespace {

// A random value of every kind the engine holds, as its literal: null; whole
// numbers of every size (the 32- and 64-bit edges, one beyond a double's
// digits); reals (whole ones, fractions, the very large and small, a negative
// zero, random ones); texts (a number's text, an empty one, letters beyond
// ASCII); blobs (the bytes of a number's text, bytes that are no UTF-8, an
// empty one).
String RandomLiteral(std::mt19937& Rng) {
  static const char* const Whole[] = {"0",          "1",          "-1",          "7",
                                      "2147483647", "-2147483648", "2147483648", "-2147483649",
                                      "9007199254740993", "9223372036854775807", "-9223372036854775808"};
  static const char* const Real[] = {"0.5", "3.0", "-2.25", "1e15", "1.0e-5", "0.30000000000000004", "1e300",
                                     "-0.0", "123456789.125"};
  static const char* const Text[] = {"'none'", "''", "'12'", "'3.0'", "'Žluť'", "' 7'", "'x''y'"};
  static const char* const Blob[] = {"x''", "x'3132'", "x'00ff'", "x'37'", "x'c5bd'"};
  auto Pick = [&Rng](const auto& Table) {
    return String::fromUtf8(Table[randominput::Below(Rng, int(std::size(Table)))]);
  };
  switch (randominput::Below(Rng, 9)) {
    case 0:
    case 1: return QStringLiteral("NULL");
    case 2: return Pick(Whole);
    case 3: return String::number(qint64((quint64(Rng()) << 32) | Rng()) >> randominput::Below(Rng, 64));
    case 4: return Pick(Real);
    case 5: return String::number(std::ldexp(double(Rng()) - 2147483648.0, randominput::Below(Rng, 80) - 60), 'g', 17);
    case 6: return Pick(Text);
    default: return Pick(Blob);
  }
}

// A value as the engine gives it in a result's column.
struct TEngineValue {
  int Type = SQLITE_NULL;
  qint64 Whole = 0;
  double Real = 0;
  QByteArray Bytes;  // a blob's bytes, else the engine's text of the value
};

TEngineValue EngineValue(sqlite3_stmt* S, int Column) {
  TEngineValue V;
  V.Type = sqlite3_column_type(S, Column);
  if (V.Type == SQLITE_INTEGER) V.Whole = sqlite3_column_int64(S, Column);
  if (V.Type == SQLITE_FLOAT) V.Real = sqlite3_column_double(S, Column);
  const void* B = V.Type == SQLITE_BLOB ? sqlite3_column_blob(S, Column) : sqlite3_column_text(S, Column);
  V.Bytes = QByteArray(static_cast<const char*>(B), sqlite3_column_bytes(S, Column));
  return V;
}

// The rows of Sql as the engine gives them: the first column (a whole
// number) and the second.
std::vector<std::pair<qint64, TEngineValue>> EngineRows(sqlite3* Db, const String& Sql) {
  std::vector<std::pair<qint64, TEngineValue>> Rows;
  sqlite3_stmt* S = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(Db, Sql.toUtf8().constData(), -1, &S, nullptr), SQLITE_OK) << Sql.toStdString();
  while (sqlite3_step(S) == SQLITE_ROW) Rows.emplace_back(sqlite3_column_int64(S, 0), EngineValue(S, 1));
  sqlite3_finalize(S);
  return Rows;
}

// Whether two held values are the same: of one type, with the same value
// (a real with the same bits).
bool SameValue(const Variant& A, const Variant& B) {
  if (A.Type() != B.Type()) return false;
  if (A.IsClear()) return true;
  if (A.IsBytes()) return A.AsBytes() == B.AsBytes();
  if (A.IsString()) return A.AsString() == B.AsString();
  if (A.IsFloat()) return std::bit_cast<quint64>(A.AsDouble()) == std::bit_cast<quint64>(B.AsDouble());
  return A.AsInt64() == B.AsInt64();
}

// Whether Field holds the engine's value E: the same text, the same bytes,
// the same number (a whole one also as a real of a real column), in a text
// field the engine's text of the number, in a blob field the engine's bytes
// of the value.
::testing::AssertionResult HoldsEngineValue(TField* Field, const TEngineValue& E) {
  const Variant V = Field->Value();
  const String Text = String::fromUtf8(E.Bytes);
  const bool TextField = Field->DataType() == ftWideString || Field->DataType() == ftWideMemo;
  bool Same = false;
  switch (E.Type) {
    case SQLITE_NULL: Same = V.IsClear(); break;
    case SQLITE_BLOB: Same = V.IsBytes() && V.AsBytes() == E.Bytes; break;
    case SQLITE_TEXT:
      Same = V.IsString() ? V.AsString() == Text : Field->DataType() == ftBlob && V.IsBytes() && V.AsBytes() == E.Bytes;
      break;
    default:
      if (V.IsString()) Same = TextField && V.AsString() == Text;
      else if (V.IsBytes()) Same = Field->DataType() == ftBlob && V.AsBytes() == E.Bytes;
      else if (E.Type == SQLITE_FLOAT) Same = V.IsFloat() && SameValue(V, Variant(E.Real));
      else if (V.IsFloat()) Same = V.AsDouble() == double(E.Whole) && qint64(V.AsDouble()) == E.Whole;
      else Same = V.IsOrdinal() && V.Type() != varBoolean && V.AsInt64() == E.Whole;
  }
  if (Same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Field->FieldName().toStdString() << " holds "
                                       << (V.IsClear() ? std::string("NULL") : VarToStr(V).toStdString())
                                       << ", the engine gives " << E.Bytes.toStdString() << " of type " << E.Type;
}

}  // namespace

// Random statements over rows of mixed values, each column computed without
// a declared kind, against the engine itself: every value the dataset holds
// is the engine's (a number the same number, or, in a column that also
// holds texts or blobs, the engine's text of it, which the column shows; a
// text the same text; a blob the same bytes), shows without an error, and is
// held the same after a requery; the rows' order decides no kind.
TEST_F(AdoQuery, ComputedColumnsHoldWhatTheEngineGivesForRandomStatements) {
  Con->Execute(QStringLiteral("CREATE TABLE Mixed(ID INTEGER PRIMARY KEY, K INTEGER, A, B)"));
  static const char* const Values[] = {"A", "+A", "coalesce(A, B)", "CASE WHEN K < 2 THEN A ELSE B END",
                                       "nullif(A, B)", "CASE K WHEN 0 THEN NULL WHEN 1 THEN A ELSE B END"};
  static const char* const Wheres[] = {"", " WHERE K > 0", " WHERE K = 3"};
  static const char* const Orders[] = {"ID", "ID DESC", "K, ID", "K DESC, ID DESC", "X, ID", "X DESC, ID"};
  std::mt19937 Rng(randominput::Seed(150));
  const int Runs = randominput::Iterations(400);
  for (int Run = 0; Run < Runs; ++Run) {
    Con->Execute(QStringLiteral("DELETE FROM Mixed"));
    QStringList Rows;
    for (int R = randominput::Below(Rng, 9); R > 0; --R)
      Rows << QStringLiteral("(%1, %2, %3, %4)")
                  .arg(Rows.size() + 1)
                  .arg(randominput::Below(Rng, 4))
                  .arg(RandomLiteral(Rng), RandomLiteral(Rng));
    if (!Rows.isEmpty()) Con->Execute(QStringLiteral("INSERT INTO Mixed VALUES ") + Rows.join(QLatin1Char(',')));
    const String Head = QStringLiteral("SELECT ID, %1 AS X FROM Mixed%2 ORDER BY ")
                            .arg(QString::fromLatin1(Values[randominput::Below(Rng, int(std::size(Values)))]),
                                 QString::fromLatin1(Wheres[randominput::Below(Rng, int(std::size(Wheres)))]));
    const String Sql = Head + QString::fromLatin1(Orders[randominput::Below(Rng, int(std::size(Orders)))]);
    const String Other = Head + QString::fromLatin1(Orders[randominput::Below(Rng, int(std::size(Orders)))]);
    SCOPED_TRACE(Sql.toStdString() + "\n  over " + Rows.join(QLatin1Char(',')).toStdString());

    const auto Engine = EngineRows(Con->Handle(), Sql);
    bool Numbers = false, Texts = false, Blobs = false;
    for (const auto& [Id, V] : Engine) {
      Numbers = Numbers || V.Type == SQLITE_INTEGER || V.Type == SQLITE_FLOAT;
      Texts = Texts || V.Type == SQLITE_TEXT;
      Blobs = Blobs || V.Type == SQLITE_BLOB;
    }
    const bool Mixed = int(Numbers) + int(Texts) + int(Blobs) > 1;

    TADOQuery* Q = NewQuery("");
    Q->SQL()->SetText(Sql);
    Q->Open();
    TField* X = Q->FieldByName(QStringLiteral("X"));
    if (Numbers && !Mixed) {
      EXPECT_NE(dynamic_cast<TNumericField*>(X), nullptr);
    }
    if (Mixed) {
      EXPECT_EQ(X->DataType(), ftWideString);
    }
    ASSERT_EQ(Q->RecordCount(), int(Engine.size()));
    std::vector<Variant> Held;
    Q->First();
    for (const auto& [Id, E] : Engine) {
      SCOPED_TRACE(Id);
      EXPECT_EQ(Q->FieldByName(QStringLiteral("ID"))->AsLargeInt(), Id);
      const Variant V = X->Value();
      Held.push_back(V);
      String Shown;
      EXPECT_NO_THROW(Shown = X->DisplayText());
      EXPECT_TRUE(HoldsEngineValue(X, E));
      if (Mixed && E.Type != SQLITE_NULL) {
        EXPECT_FALSE(V.IsNumeric()) << "a number among texts is held as the engine's text of it";
      }
      // a column of texts with numbers or blobs shows each as the engine writes it
      if (Mixed && E.Type != SQLITE_NULL) {
        EXPECT_EQ(Shown, String::fromUtf8(E.Bytes));
      }
      Q->Next();
    }

    TADOQuery* O = NewQuery("");
    O->SQL()->SetText(Other);
    O->Open();
    EXPECT_EQ(O->FieldByName(QStringLiteral("X"))->DataType(), X->DataType()) << Other.toStdString();

    Q->Requery();
    EXPECT_EQ(X->DataType(), Q->FieldByName(QStringLiteral("X"))->DataType());
    Q->First();
    for (const Variant& V : Held) {
      EXPECT_TRUE(SameValue(Q->FieldByName(QStringLiteral("X"))->Value(), V));
      Q->Next();
    }
    O->Free();
    Q->Free();
  }
}

// Random rows, random statements (columns of a table, a view or a join, by
// their names, aliases and other columns' names, computed values, a
// parameter, a condition the changed rows may leave) and random changes to
// the rows, against the engine itself: each row read again holds what the
// engine gives for the statement's row of its key, or, for a row the
// condition no longer keeps, for the statement's columns over that row of its
// one table or view; a row that neither gives stays as it was, and so does a
// row whose key the statement gives on more than one row (a join on lines, a
// UNION ALL), the read being refused.
TEST_F(AdoQuery, RefreshRecordHoldsWhatTheEngineGivesForRandomStatements) {
  Con->Execute(QStringLiteral("CREATE TABLE Goods(ID INTEGER PRIMARY KEY, Name TEXT(10) COLLATE NOCASE, Qty LONG, "
                              "Price DOUBLE, Note);"
                              "CREATE TABLE Tags(GoodsID INTEGER PRIMARY KEY, Tag TEXT(10));"
                              "CREATE TABLE Lines(GoodsID LONG, Line LONG);"
                              "CREATE VIEW vGoods AS SELECT ID, Name, Qty, Price, Note, Qty * Price AS Total FROM Goods"));
  struct TSource {
    const char* From;
    bool Single;  // one table or view
    std::vector<const char*> Own;  // columns only this source has
  };
  const TSource Sources[] = {
      {"Goods g", true, {}},
      {"vGoods g", true, {"g.Total", "g.Total AS Price", "g.Total * 2 AS Twice"}},
      {"Goods g LEFT JOIN Tags t ON t.GoodsID = g.ID", false, {"t.Tag", "coalesce(t.Tag, g.Name) AS TagOrName"}},
      // a row of Goods on as many rows as it has lines, or twice
      {"Goods g LEFT JOIN Lines l ON l.GoodsID = g.ID", false, {"l.Line", "g.Qty * l.Line AS LineQty"}},
      {"(SELECT * FROM Goods UNION ALL SELECT * FROM Goods WHERE Qty > 5) g", false, {}},
  };
  static const char* const Columns[] = {
      "g.Name", "g.Qty", "g.Price", "g.Note", "g.Name AS N", "g.Qty AS Price", "g.Price AS Qty", "g.Note AS Name",
      "g.Qty * 2 AS X", "coalesce(g.Price, g.Qty) AS A", "CASE WHEN g.Qty > 5 THEN 'big' ELSE g.Name END AS Size",
      "7 AS Seven", "'k' AS K", "(SELECT count(*) FROM Goods o WHERE o.Qty < g.Qty) AS Below",
      "g.Name || '!' AS Shout", "g.Qty + g.Price AS Total", "nullif(g.Note, 1) AS NN", "g.Qty * :P AS Scaled",
      "upper(g.Name)"};
  static const char* const Keys[] = {"g.ID", "g.ID AS Code"};
  static const char* const Wheres[] = {"", " WHERE g.Qty > 3", " WHERE g.Price IS NOT NULL", " WHERE g.Name <> 'c'",
                                       " WHERE g.Qty < :Limit"};
  static const char* const Orders[] = {"", " ORDER BY g.ID DESC", " ORDER BY g.Name, g.ID"};
  static const char* const Names[] = {"NULL", "'a'", "'B'", "'c'", "'Žluť'"};
  std::mt19937 Rng(randominput::Seed(151));
  auto Pick = [&Rng](const auto& Table) { return Table[randominput::Below(Rng, int(std::size(Table)))]; };
  auto Whole = [&Rng] {
    return randominput::Below(Rng, 5) ? String::number(randominput::Below(Rng, 12)) : QStringLiteral("NULL");
  };
  auto Real = [&Rng] {
    return randominput::Below(Rng, 4) ? String::number(randominput::Below(Rng, 40) / 4.0) : QStringLiteral("NULL");
  };
  const int Runs = randominput::Iterations(300);
  for (int Run = 0; Run < Runs; ++Run) {
    Con->Execute(QStringLiteral("DELETE FROM Goods; DELETE FROM Tags; DELETE FROM Lines"));
    const int Count = 1 + randominput::Below(Rng, 8);
    for (int Id = 1; Id <= Count; ++Id) {
      Con->Execute(QStringLiteral("INSERT INTO Goods VALUES (%1, %2, %3, %4, %5)")
                       .arg(Id)
                       .arg(QString::fromUtf8(Pick(Names)), Whole(), Real(), RandomLiteral(Rng)));
      if (randominput::Below(Rng, 2)) Con->Execute(QStringLiteral("INSERT INTO Tags VALUES (%1, 't%1')").arg(Id));
      for (int Line = randominput::Below(Rng, 3); Line > 0; --Line)
        Con->Execute(QStringLiteral("INSERT INTO Lines VALUES (%1, %2)").arg(Id).arg(Line));
    }
    const TSource& Source = Sources[randominput::Below(Rng, int(std::size(Sources)))];
    QStringList Select{QString::fromUtf8(Pick(Keys))};
    for (int N = 1 + randominput::Below(Rng, 6); N > 0; --N) {
      const int Own = int(Source.Own.size());
      const int I = randominput::Below(Rng, int(std::size(Columns)) + Own);
      Select << QString::fromUtf8(I < Own ? Source.Own[size_t(I)] : Columns[I - Own]);
    }
    const String List = QStringLiteral("SELECT ") + Select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                        QString::fromUtf8(Source.From);
    const String Sql = List + QString::fromUtf8(Pick(Wheres)) + QString::fromUtf8(Pick(Orders));
    const int Factor = randominput::Below(Rng, 4), Limit = randominput::Below(Rng, 12);
    const String Key = Select.front().endsWith(QLatin1String("Code")) ? QStringLiteral("Code") : QStringLiteral("ID");

    TADOQuery* R = NewQuery("");
    R->SQL()->SetText(Sql);
    if (TParameter* P = R->Parameters()->FindParam(QStringLiteral("P"))) P->SetValue(Factor);
    if (TParameter* P = R->Parameters()->FindParam(QStringLiteral("Limit"))) P->SetValue(Limit);
    R->Open();

    // The rows change: some values, some rows gone, some tags.
    QStringList Changes;
    for (int Id = 1; Id <= Count; ++Id) {
      switch (randominput::Below(Rng, 6)) {
        case 0: Changes << QStringLiteral("DELETE FROM Goods WHERE ID = %1").arg(Id); break;
        case 1:
        case 2:
          Changes << QStringLiteral("UPDATE Goods SET Name = %2, Qty = %3, Price = %4, Note = %5 WHERE ID = %1")
                         .arg(Id)
                         .arg(QString::fromUtf8(Pick(Names)), Whole(), Real(), RandomLiteral(Rng));
          break;
        case 3: Changes << QStringLiteral("DELETE FROM Tags WHERE GoodsID = %1").arg(Id); break;
        default: break;
      }
    }
    for (const String& C : Changes) Con->Execute(C);
    SCOPED_TRACE(Sql.toStdString() + "\n  P = " + std::to_string(Factor) + ", Limit = " + std::to_string(Limit) +
                 "\n  changed: " + Changes.join(QStringLiteral("; ")).toStdString());

    // The engine's row of the key ID: the statement's (1), else the
    // statement's columns over its one source (2); 0 when neither gives it,
    // -1 when the first that gives it gives more than one row with it.
    auto EngineRow = [&](qint64 Id, std::vector<TEngineValue>& Row) {
      int Pass = 0;
      for (const String& Text : {Sql, Source.Single ? List : String()}) {
        ++Pass;
        if (Text.isEmpty()) continue;
        sqlite3_stmt* S = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(Con->Handle(), Text.toUtf8().constData(), -1, &S, nullptr), SQLITE_OK);
        sqlite3_bind_int(S, sqlite3_bind_parameter_index(S, ":P"), Factor);
        sqlite3_bind_int(S, sqlite3_bind_parameter_index(S, ":Limit"), Limit);
        int Found = 0;
        while (sqlite3_step(S) == SQLITE_ROW) {
          if (sqlite3_column_int64(S, 0) != Id || ++Found > 1) continue;
          Row.clear();
          for (int C = 0; C < sqlite3_column_count(S); ++C) Row.push_back(EngineValue(S, C));
        }
        sqlite3_finalize(S);
        if (Found) return Found > 1 ? -1 : Pass;
      }
      return 0;
    };

    // The rows the statement itself gives, as read again: a requery reads
    // them the same.
    std::map<qint64, std::vector<Variant>> Read;
    for (R->First(); !R->Eof(); R->Next()) {
      const qint64 Id = R->FieldByName(Key)->AsLargeInt();
      SCOPED_TRACE(Id);
      std::vector<Variant> Before;
      for (TField* F : *R->Fields()) Before.push_back(F->Value());
      std::vector<TEngineValue> Expected;
      const int Given = EngineRow(Id, Expected);
      if (Given < 0) {
        EXPECT_THROW(R->RefreshRecord(Key), EDatabaseError);
      } else {
        ASSERT_EQ(R->RefreshRecord(Key), Given != 0);
      }
      ASSERT_EQ(R->FieldCount(), Given > 0 ? int(Expected.size()) : int(Before.size()));
      for (int C = 0; C < R->FieldCount(); ++C) {
        if (Given > 0) EXPECT_TRUE(HoldsEngineValue(R->Fields()->Fields(C), Expected[size_t(C)]));
        else EXPECT_TRUE(SameValue(R->Fields()->Fields(C)->Value(), Before[size_t(C)]));
      }
      if (Given == 1)
        for (TField* F : *R->Fields()) Read[Id].push_back(F->Value());
    }
    R->Requery();
    size_t Found = 0;
    for (R->First(); !R->Eof(); R->Next()) {
      const auto It = Read.find(R->FieldByName(Key)->AsLargeInt());
      if (It == Read.end()) continue;
      ++Found;
      for (int C = 0; C < R->FieldCount(); ++C)
        EXPECT_TRUE(SameValue(R->Fields()->Fields(C)->Value(), It->second[size_t(C)])) << It->first << " " << C;
    }
    EXPECT_EQ(Found, Read.size());
    R->Free();
  }
}

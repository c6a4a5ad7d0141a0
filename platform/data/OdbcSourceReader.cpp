// Databases reached through unixODBC and an installed driver (the MDB Tools
// driver for Access files, the SQLite one for SQLite files). The driver is
// asked for table names and for whole tables only; nothing else is sent.
#include "SourceReaders.h"

#include "CNumberLocale.h"
#include "Encoding.h"

#include <QFileInfo>
#include <sql.h>
#include <sqlext.h>

namespace {

// Keys that would make a driver load a library, or read or write a file other
// than the database: refused.
bool IsUnsafeKey(const String& Key) {
  static const char* const Keys[] = {"FILEDSN", "SAVEFILE", "LOADEXT", "TRACEFILE", "TRACE", "SETUP", "DRIVERPATH"};
  // The comparison ignores case, so "FileDsn" or "savefile" are refused as well.
  for (const char* K : Keys)
    if (Key.compare(QLatin1String(K), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A value as written in an ODBC connection string: braced when it holds a
// character the syntax gives a meaning.
String OdbcValue(const String& V) {
  // Example: "/data/a.mdb" goes through unchanged, "a;b" becomes "{a;b}" and "x}y" becomes
  // "{x}}y}"; leading or trailing blanks also force braces so the driver keeps them.
  if (!V.contains(QLatin1Char(';')) && !V.contains(QLatin1Char('{')) && !V.contains(QLatin1Char('}')) &&
      V.trimmed() == V)
    return V;
  String E = V;
  E.replace(QLatin1Char('}'), QStringLiteral("}}"));
  return QLatin1Char('{') + E + QLatin1Char('}');
}

class TOdbcSourceReader : public TDataSourceReader {
public:
  // Turns Items, in their order, into one connection string, then connects read-only with a
  // 15-second login timeout and asks the driver for its identifier quote; the handles are freed
  // before the throw when the connect fails.
  explicit TOdbcSourceReader(const std::vector<TConnectionStringItem>& Items) {
    QStringList Parts;
    String Driver, Dsn;
    for (const TConnectionStringItem& I : Items) {
      // Provider is not passed on to the driver.
      if (I.Key.compare(QLatin1String("Provider"), Qt::CaseInsensitive) == 0) continue;
      if (IsUnsafeKey(I.Key))
        throw EDatabaseError(QStringLiteral("The ODBC connection string item \"%1\" is not accepted: it can make "
                                            "the driver load or write files.")
                                 .arg(I.Key));
      if (I.Key.compare(QLatin1String("Driver"), Qt::CaseInsensitive) == 0) {
        Driver = I.Value;
        String Name = Driver;
        // A braced name such as {SQLite3} is unwrapped so the checks see the bare name; it is
        // braced again, with any "}" doubled, when added.
        if (Name.startsWith(QLatin1Char('{')) && Name.endsWith(QLatin1Char('}'))) Name = Name.mid(1, Name.size() - 2);
        // A path separator, ".so" anywhere in the name, or a trailing ".dll" marks a library file
        // rather than a registered driver name.
        if (Name.contains(QLatin1Char('/')) || Name.contains(QLatin1Char('\\')) ||
            Name.contains(QLatin1String(".so"), Qt::CaseInsensitive) ||
            Name.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
          throw EDatabaseError(QStringLiteral("The ODBC driver \"%1\" names a library file; name an installed "
                                              "driver (as odbcinst lists them) instead.")
                                   .arg(Name));
        Parts << QStringLiteral("DRIVER={%1}").arg(String(Name).replace(QLatin1Char('}'), QStringLiteral("}}")));
        continue;
      }
      // A DSN item is recorded and then written below under its own key; a Data Source after it is
      // then passed on as "Data Source" rather than as DSN.
      if (I.Key.compare(QLatin1String("DSN"), Qt::CaseInsensitive) == 0) Dsn = I.Value;
      if (I.Key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0 && Dsn.isEmpty()) {
        Dsn = I.Value;  // the OLE DB spelling of DSN
        Parts << QStringLiteral("DSN=") + OdbcValue(I.Value);
        continue;
      }
      // A database file must exist: drivers would create a missing one.
      if ((I.Key.compare(QLatin1String("DBQ"), Qt::CaseInsensitive) == 0 ||
           I.Key.compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0) &&
          !Driver.isEmpty() && !QFileInfo(I.Value).isFile())
        throw EDatabaseError(QStringLiteral("Database file \"%1\" does not exist.").arg(I.Value));
      Parts << I.Key + QLatin1Char('=') + OdbcValue(I.Value);
      if (I.Key.compare(QLatin1String("DBQ"), Qt::CaseInsensitive) == 0 ||
          I.Key.compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0)
        FName = I.Value;
    }
    if (Driver.isEmpty() && Dsn.isEmpty())
      throw EDatabaseError(QStringLiteral("The ODBC connection string names neither a Driver nor a DSN."));
    // Example: Driver={MDB Tools} with DBQ=/data/a.mdb names the source "/data/a.mdb"; DSN=sales
    // alone names it "sales".
    if (FName.isEmpty()) FName = Dsn.isEmpty() ? Driver : Dsn;

    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnv);
    // ODBC 3 behaviour must be set on the environment before a connection handle is allocated from
    // it.
    SQLSetEnvAttr(FEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, FEnv, &FDbc);
    // Access mode and login timeout are set before SQLDriverConnect, which is when the driver
    // reads them.
    SQLSetConnectAttr(FDbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    SQLSetConnectAttr(FDbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
    // Example: DRIVER={SQLite3};Database=/tmp/a.db, sent as UTF-8 bytes with its length.
    QByteArray Conn = Parts.join(QLatin1Char(';')).toUtf8();
    // With no window handle and NOPROMPT, missing information fails the connect instead of opening
    // a dialog.
    const SQLRETURN Rc = SQLDriverConnect(FDbc, nullptr, reinterpret_cast<SQLCHAR*>(Conn.data()), SQLSMALLINT(Conn.size()),
                                          nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(Rc)) {
      // Diagnostics are read before Free, because freeing the connection handle discards its
      // records.
      const String Msg = Diagnostics(SQL_HANDLE_DBC, FDbc);
      Free();
      throw EDatabaseError(QStringLiteral("Cannot connect through ODBC to \"%1\": %2").arg(FName, Msg));
    }
    // Tells Free that SQLDisconnect is needed before the handles are freed.
    FConnected = true;
    SQLCHAR Quote[8] = {0};
    SQLSMALLINT Len = 0;
    // A failed call or a blank reply keeps the double-quote default that ReadTable uses to quote
    // table names.
    if (SQL_SUCCEEDED(SQLGetInfo(FDbc, SQL_IDENTIFIER_QUOTE_CHAR, Quote, sizeof Quote, &Len)) && Quote[0] != ' ')
      FQuote = String::fromUtf8(reinterpret_cast<const char*>(Quote));
  }
  ~TOdbcSourceReader() override { Free(); }

  String SourceName() const override { return FName; }

  // SQLTables with only the type filter lists tables and views of every catalog and schema; column
  // 3 of its result holds the name, null names are skipped and the list is sorted ignoring case.
  QStringList TableNames() override {
    Statement S(this);
    SQLCHAR Types[] = "TABLE,VIEW";
    Check(SQLTables(S.H, nullptr, 0, nullptr, 0, nullptr, 0, Types, SQL_NTS), S.H, QStringLiteral("listing tables"));
    QStringList L;
    while (SQL_SUCCEEDED(SQLFetch(S.H))) {
      const Variant V = Text(S.H, 3);
      if (!V.IsNull()) L << V.AsString();
    }
    L.sort(Qt::CaseInsensitive);
    return L;
  }

  TSourceTable ReadTable(const String& Name) override {
    // a driver may print a number into the text it hands over with printf
    const TCNumberLocale CNumbers;
    Statement S(this);
    String Q = Name;
    // Example: with the quote character ", the name my"tab becomes "my""tab"; an empty FQuote
    // leaves the name bare.
    if (!FQuote.isEmpty()) Q = FQuote + String(Name).replace(FQuote, FQuote + FQuote) + FQuote;
    QByteArray Sql = ("SELECT * FROM " + Q).toUtf8();
    Check(SQLExecDirect(S.H, reinterpret_cast<SQLCHAR*>(Sql.data()), SQLINTEGER(Sql.size())), S.H,
          QStringLiteral("reading table \"%1\"").arg(Name));
    SQLSMALLINT Cols = 0;
    // Cols stays 0 if this call fails, which yields no columns and rows of no values.
    SQLNumResultCols(S.H, &Cols);
    using K = TAccessColumnKind;
    TSourceTable T;
    std::vector<SQLSMALLINT> Types;
    // A name longer than the buffer comes back cut, ending in a zero.
    for (SQLSMALLINT C = 1; C <= Cols; ++C) {
      SQLCHAR ColName[512];
      SQLSMALLINT NameLen = 0, Type = 0, Digits = 0, Nullable = 0;
      SQLULEN Size = 0;
      SQLDescribeCol(S.H, C, ColName, sizeof ColName, &NameLen, &Type, &Size, &Digits, &Nullable);
      TSourceColumn Col;
      Col.Name = String::fromUtf8(reinterpret_cast<const char*>(ColName));
      // Text of 1 to 255 characters keeps its size; longer text, or a size of 0, becomes a memo.
      // Types not listed here also become memos, read as text.
      switch (Type) {
        case SQL_CHAR: case SQL_VARCHAR: case SQL_WCHAR: case SQL_WVARCHAR:
          Col.Kind = Size > 0 && Size <= 255 ? K::WideString : K::WideMemo;
          Col.Size = Col.Kind == K::WideString ? int(Size) : 0;
          break;
        case SQL_LONGVARCHAR: case SQL_WLONGVARCHAR: Col.Kind = K::WideMemo; Col.Size = 0; break;
        case SQL_BIT: Col.Kind = K::Boolean; break;
        case SQL_TINYINT: case SQL_SMALLINT: case SQL_INTEGER: Col.Kind = K::Integer; break;
        case SQL_BIGINT: Col.Kind = K::Largeint; break;
        case SQL_REAL: case SQL_FLOAT: case SQL_DOUBLE: case SQL_NUMERIC: case SQL_DECIMAL: Col.Kind = K::Float; break;
        case SQL_TYPE_DATE: case SQL_TYPE_TIME: case SQL_TYPE_TIMESTAMP: case SQL_DATE: case SQL_TIMESTAMP:
          Col.Kind = K::DateTime;
          break;
        case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY: Col.Kind = K::Blob; break;
        default: Col.Kind = K::WideMemo; Col.Size = 0; break;
      }
      T.Columns.push_back(Col);
    }
    SQLRETURN Rc;
    while (SQL_SUCCEEDED(Rc = SQLFetch(S.H))) {
      // The count includes the row about to be read, so the limit is checked before that row's
      // values are held.
      CheckSourceCells(qint64(T.Rows.size()) + 1, Cols, QStringLiteral("Table \"%1\" of \"%2\"").arg(Name, FName));
      std::vector<Variant> Row(size_t(Cols), Variant::Null());
      for (SQLSMALLINT C = 0; C < Cols; ++C) {
        const K Kind = T.Columns[size_t(C)].Kind;
        // Blobs are read as raw bytes; every other kind is fetched as text and converted here.
        if (Kind == K::Blob) {
          Row[size_t(C)] = Bytes(S.H, C + 1);
          continue;
        }
        const Variant V = Text(S.H, C + 1);
        if (V.IsNull()) continue;
        const String Tx = V.AsString();
        bool Ok = true;
        switch (Kind) {
          // Anything but "0" or "false" in any case counts as true, such as "1", "-1" or "yes".
          case K::Boolean: Row[size_t(C)] = Variant(Tx != QLatin1String("0") && Tx.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0); break;
          case K::Integer: Row[size_t(C)] = Variant(Tx.toInt(&Ok)); break;
          case K::Largeint: Row[size_t(C)] = Variant(qint64(Tx.toLongLong(&Ok))); break;
          // QString number parsing uses the C locale, so "1.5" reads as 1.5 whatever the user's
          // settings.
          case K::Float: Row[size_t(C)] = Variant(Tx.toDouble(&Ok)); break;
          case K::DateTime: {
            const TDateTime D = DateTimeFromIso(Tx, &Ok);
            // A date the ISO reader rejects is kept as its text, and Ok is reset so that text is
            // not replaced below.
            Row[size_t(C)] = Ok ? Variant::FromDateTime(D) : Variant(Tx);
            Ok = true;
            break;
          }
          default: Row[size_t(C)] = V; break;
        }
        if (!Ok) Row[size_t(C)] = V;  // kept as the driver gave it
      }
      T.Rows.push_back(std::move(Row));
    }
    // The loop stops at the first fetch that does not succeed; only SQL_NO_DATA is a normal end,
    // anything else throws with the driver's diagnostics.
    if (Rc != SQL_NO_DATA) Check(Rc, S.H, QStringLiteral("reading table \"%1\"").arg(Name));
    return T;
  }

private:
  // Allocates a statement on the connection for one call and frees it when that call leaves its
  // scope, including by a throw.
  struct Statement {
    explicit Statement(TOdbcSourceReader* R) { SQLAllocHandle(SQL_HANDLE_STMT, R->FDbc, &H); }
    ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, H); }
    SQLHSTMT H = SQL_NULL_HSTMT;
  };

  static String Diagnostics(SQLSMALLINT Type, SQLHANDLE H) {
    QStringList Msgs;
    // At most five diagnostic records are read; SQLGetDiagRec fails past the last one, which ends
    // the loop.
    for (SQLSMALLINT I = 1; I <= 5; ++I) {
      SQLCHAR State[8] = {0}, Msg[1024] = {0};
      SQLINTEGER Native = 0;
      SQLSMALLINT Len = 0;
      if (!SQL_SUCCEEDED(SQLGetDiagRec(Type, H, I, State, &Native, Msg, sizeof Msg, &Len))) break;
      Msgs << String::fromUtf8(reinterpret_cast<const char*>(Msg)).trimmed();
    }
    return Msgs.isEmpty() ? QStringLiteral("the driver gave no reason") : Msgs.join(QLatin1Char(' '));
  }

  // Also called with SQL_ERROR for a failure found here, when the reason given is whatever records
  // the statement holds, possibly none.
  void Check(SQLRETURN Rc, SQLHSTMT H, const String& What) const {
    if (!SQL_SUCCEEDED(Rc))
      throw EDatabaseError(
          QStringLiteral("ODBC source \"%1\", %2: %3").arg(FName, What, Diagnostics(SQL_HANDLE_STMT, H)));
  }

  // A column's value read in pieces as CType (SQL_C_CHAR gives UTF-8 text,
  // SQL_C_BINARY bytes); false when it has no value.
  bool ReadColumn(SQLHSTMT H, SQLUSMALLINT Col, SQLSMALLINT CType, QByteArray& Out) const {
    Out.clear();
    char Buf[4096];
    // Example: a 10000-byte text arrives as 4095, 4095 and 1810 bytes; binary data fills all 4096
    // bytes of each piece.
    const qsizetype Room = qsizetype(sizeof Buf) - (CType == SQL_C_CHAR ? 1 : 0);  // text ends in a zero
    SQLLEN Ind = 0;
    while (true) {
      const SQLRETURN Rc = SQLGetData(H, Col, CType, Buf, sizeof Buf, &Ind);
      // SQL_NO_DATA here means a later call found nothing left of the value.
      if (Rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(Rc)) Check(Rc, H, QStringLiteral("reading a value"));
      if (Ind == SQL_NULL_DATA) return false;
      // Ind gives the bytes still to come; SQL_NO_TOTAL, or more than Room, means the buffer was
      // filled.
      Out.append(Buf, Ind == SQL_NO_TOTAL || Ind > Room ? Room : qsizetype(Ind));
      if (Out.size() > MaxSourceBytes) Check(SQL_ERROR, H, QStringLiteral("a value is too large"));
      // SQL_SUCCESS_WITH_INFO means the value was cut, and the next call continues it.
      if (Rc == SQL_SUCCESS) break;
    }
    return true;
  }

  Variant Text(SQLHSTMT H, SQLUSMALLINT Col) const {
    QByteArray B;
    return ReadColumn(H, Col, SQL_C_CHAR, B) ? Variant(TextOfUtf8(B)) : Variant::Null();
  }

  Variant Bytes(SQLHSTMT H, SQLUSMALLINT Col) const {
    QByteArray B;
    return ReadColumn(H, Col, SQL_C_BINARY, B) ? Variant::FromBytes(B) : Variant::Null();
  }

  // Releases the handles child first: disconnect, then the connection, then its environment;
  // nulling them makes a second call do nothing.
  void Free() {
    if (FConnected) SQLDisconnect(FDbc);
    FConnected = false;
    if (FDbc) SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
    if (FEnv) SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
    FDbc = nullptr;
    FEnv = nullptr;
  }

  SQLHENV FEnv = nullptr;
  SQLHDBC FDbc = nullptr;
  bool FConnected = false;
  String FName;
  // Replaced only by the driver's reply to SQL_IDENTIFIER_QUOTE_CHAR.
  String FQuote = QStringLiteral("\"");
};

}  // namespace

std::unique_ptr<TDataSourceReader> CreateOdbcSourceReader(const std::vector<TConnectionStringItem>& Items) {
  // Connects at once, so a failing connection string throws EDatabaseError from here.
  return std::make_unique<TOdbcSourceReader>(Items);
}

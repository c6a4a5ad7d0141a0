// Helpers of the ADO-like components over SQLite: connection strings, the
// Access-like text comparison registered on every connection, and the scanner
// that finds `:Name` parameters in SQL text.
#pragma once

#include "SysExcept.h"
#include "System.h"

#include <QByteArrayView>
#include <QStringList>
#include <utility>
#include <vector>

struct sqlite3;

// ---- Connection strings ----------------------------------------------------

// One `key=value` item of a connection string.
struct TConnectionStringItem {
  String Key;    // as written, blanks around it removed
  String Value;  // quotes removed, doubled quotes made single
};

// Splits a connection string into its `key=value;` items. Keys are trimmed;
// a value may be quoted with " or ' (the quote doubled inside stands for
// itself) and may then hold ";". Empty items are skipped. An item without "="
// or an unclosed quote raises EDatabaseError naming it.
std::vector<TConnectionStringItem> ParseConnectionString(const String& ConnectionString);

// The value of Key (letter case ignored) in the items; the last one wins.
// Found tells whether the key occurs at all.
String ConnectionStringValue(const std::vector<TConnectionStringItem>& Items, const String& Key,
                             bool* Found = nullptr);

// ---- Text comparison as the Access engine does it --------------------------

// Compares two UTF-8 texts ignoring letter case for all of Unicode (simple
// case folding, then code point order). Returns <0, 0 or >0.
int CompareTextNoCase(const char* A, int LenA, const char* B, int LenB);

// Matches Text against a LIKE pattern: `*` and `%` stand for any run of
// characters, `?` and `_` for one character; letter case is ignored for all of
// Unicode. Escape (0 for none) makes the next pattern character literal.
bool MatchLikePattern(const char* Pattern, int PatternLen, const char* Text, int TextLen, char32_t Escape = 0);

// The first bytes of the file Path, at most Max (fewer of a shorter file),
// read through the database engine's own handle of the file; on failure none,
// with *Error saying why (the system's words). The file may be a database that
// a connection of this program holds: a descriptor of it opened and closed
// beside the engine would drop every lock the program holds on it (such locks
// belong to the process and go with the close of any of its descriptors of
// the file), and another program could then take itself for the file's last
// user and remove its journal files while they are in use. The engine keeps
// the descriptors of a file it shares open until its locks are released.
QByteArray ReadFileHead(const String& Path, int Max, String* Error);

// Registers on Db the collation NOCASE (replacing SQLite's ASCII-only one) and
// the functions like(pattern, text[, escape]) with the rules above. With
// SourceReals (an outside source's tables), like() reads a real as the source
// wrote it (SourceTextOfEngineReal).
void RegisterAccessTextRules(sqlite3* Db, bool SourceReals = false);

// A real of an outside source's table as text, from the text the engine gives
// it (CAST(x AS TEXT): "3.0", "2.5", "1.0e+15"): a whole number without the
// ".0" the engine writes after it ("3", as a file writes it); any other as the
// engine writes it.
QByteArrayView SourceTextOfEngineReal(QByteArrayView EngineText);

// The text the database engine gives a double of a column as (CAST(x AS TEXT),
// "||", LIKE, substr, the text a query reads): 15 significant digits, an
// exponent for the very large and small ("0.3" for 0.30000000000000004,
// "1.0e-22"), a whole number with ".0". Asked of the engine itself, so that it
// agrees with every path a statement has to the text.
String EngineTextOfReal(double X);

// ---- Parameters in SQL text --------------------------------------------------

// SQL text with its `:Name` parameters found: Sql holds "?N" in their place
// (N = 1-based index into Names); Names lists each parameter once, in order of
// first appearance, letter case ignored. Quoted strings, [names], "names" and
// comments are left alone; "::" stands for a literal ":".
struct TParsedSQL {
  QByteArray Sql;  // UTF-8
  QStringList Names;
};
TParsedSQL ParseSQLParameters(const String& Sql);

// The single table or view an SQL SELECT reads from: the name after its first
// top-level FROM when nothing but WHERE / ORDER BY / GROUP BY / HAVING / LIMIT
// follows it (no join, no comma, no subquery as source). Empty otherwise.
String SingleSourceOfSelect(const String& Sql);
// Such a SELECT up to the end of its FROM clause, its WHERE, ORDER BY and
// LIMIT left out: each row of its source with the statement's own columns,
// whatever its condition says of the row. Empty for any other statement, and
// for one whose values of a row depend on other rows (GROUP BY, HAVING, a
// window's OVER).
String SelectWithoutCondition(const String& Sql);
// The SELECTs of a compound statement joined by UNION [ALL], INTERSECT or
// EXCEPT at its top level, each as a statement of its own (the ORDER BY and
// LIMIT of the whole left out); empty for any other statement (one SELECT, a
// WITH before it).
QStringList CompoundSelectArms(const String& Sql);

// ---- Column types ------------------------------------------------------------

// SQLite's affinity of a column of the declared type, by its rules in their
// order ("INT", then "CHAR", "CLOB" or "TEXT", then "BLOB" or no type, then
// "REAL", "FLOA" or "DOUB"; else numeric).
enum class TSqliteAffinity { Integer, Text, Blob, Real, Numeric };
TSqliteAffinity SqliteAffinity(const String& DeclaredType);

// What a declared column type holds. The Access type names map as that engine
// defines them: TEXT(n) / VARCHAR(n) / CHAR(n) a text of at most n characters
// (TEXT alone declares no size: the file holds its texts whole, and its field
// shows them 255 wide), MEMO / LONGTEXT a long text, YESNO / BIT a boolean,
// COUNTER / AUTOINCREMENT / AUTONUMBER an autoincrement, LONG / INTEGER a 32-bit
// integer, SHORT / SMALLINT / BYTE a small one, DOUBLE / FLOAT / SINGLE a float,
// CURRENCY / MONEY, DECIMAL / NUMERIC, DATETIME / DATE / TIME (stored as
// ISO-8601 text), OLEOBJECT / LONGBINARY / BLOB binary data. Other names follow
// SQLite's affinity rules.
enum class TAccessColumnKind {
  Unknown, WideString, WideMemo, Boolean, AutoInc, Integer, Smallint, Largeint, Float, Currency, BCD, DateTime, Blob
};
struct TAccessColumnType {
  TAccessColumnKind Kind = TAccessColumnKind::Unknown;
  int Size = 0;  // characters a text's declaration gives (TEXT(50): 50); 0 for none, and for other kinds
};
TAccessColumnType AccessColumnType(const String& DeclaredType);

// ---- Date-time values ------------------------------------------------------

// TDateTime (days since 1899-12-30) as ISO-8601 text "yyyy-MM-dd hh:mm:ss[.zzz]"
// to the nearest millisecond, never past the calendar's last or first day
// (9999-12-31 23:59:59.9997 is "9999-12-31 23:59:59.999"), and back. ParseIsoDateTime accepts "yyyy-MM-dd", "yyyy-MM-dd hh:mm[:ss[.zzz]]"
// with " " or "T", and "hh:mm[:ss]" alone (a time on day 0); Ok tells success.
String IsoFromDateTime(TDateTime Value);
TDateTime DateTimeFromIso(const String& Text, bool* Ok);

// A value an outside source holds that its table shows as empty (a workbook's
// error cell): the column it is in and a sentence naming it, for whoever
// imports it.
struct TSourceNote {
  String Column;
  String Text;
  int Row = -1;  // the table's row it is in, from 0; -1 when not known
  String Table;  // the table, as the connection names it
};

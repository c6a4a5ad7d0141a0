/*
 * Provides the SQLite-side helpers: a connection-string parser, case-folding text comparison and
 * LIKE matching, a file-head reader, the engine's text form of a real, SQL scanners, column-type
 * mapping and TDateTime/ISO text conversion. DecodeUtf8 and Fold sit under both CompareTextNoCase
 * and MatchLikePattern, so the NOCASE collation and like() that RegisterAccessTextRules installs
 * fold case the same way. ParseSQLParameters and TokenizeSql both step over literals, quoted names
 * and comments through SkipQuoted. FindSingleSource, SelectWithoutCondition and CompoundSelectArms
 * work on TokenizeSql's top-level tokens. MatchLikePattern and EngineTextOfReal keep thread_local
 * state, so each thread reuses its own buffers and statement.
 */
#include "ADOSupport.h"

#include "SysUtils.h"

#include <QChar>
#include <QDate>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>
#include <string>

// ---- Connection strings ----------------------------------------------------

std::vector<TConnectionStringItem> ParseConnectionString(const String& S) {
  // One pass over the text, item by item. For example `Data Source = "a;b" ; Mode=Read` gives
  // {"Data Source", "a;b"} and {"Mode", "Read"}.
  std::vector<TConnectionStringItem> Items;
  const int N = int(S.size());
  int I = 0;
  while (I < N) {
    // Key: up to "=" or ";".
    const int KeyStart = I;
    while (I < N && S[I] != QLatin1Char('=') && S[I] != QLatin1Char(';')) ++I;
    const String Key = S.mid(KeyStart, I - KeyStart).trimmed();
    if (I >= N || S[I] == QLatin1Char(';')) {
      if (!Key.isEmpty())
        throw EDatabaseError(QStringLiteral("Connection string item \"%1\" has no \"=\" and no value.").arg(Key));
      ++I;  // empty item
      continue;
    }
    if (Key.isEmpty())
      throw EDatabaseError(QStringLiteral("Connection string item at position %1 has no key.").arg(KeyStart + 1));
    ++I;  // "="
    while (I < N && S[I].isSpace()) ++I;
    String Value;
    if (I < N && (S[I] == QLatin1Char('"') || S[I] == QLatin1Char('\''))) {
      const QChar Quote = S[I++];
      bool Closed = false;
      while (I < N) {
        if (S[I] == Quote) {
          // A doubled quote inside the value stands for one quote, so 'it''s' reads as it's.
          if (I + 1 < N && S[I + 1] == Quote) {
            Value += Quote;
            I += 2;
            continue;
          }
          ++I;
          Closed = true;
          break;
        }
        Value += S[I++];
      }
      if (!Closed)
        throw EDatabaseError(QStringLiteral("Connection string item \"%1\": the quoted value is not closed.").arg(Key));
      while (I < N && S[I].isSpace()) ++I;
      // After the closing quote only blanks may come before the ";" or the end of the text.
      if (I < N && S[I] != QLatin1Char(';'))
        throw EDatabaseError(
            QStringLiteral("Connection string item \"%1\": text follows the closing quote of its value.").arg(Key));
    } else {
      const int ValueStart = I;
      while (I < N && S[I] != QLatin1Char(';')) ++I;
      // An unquoted value runs to the next ";" and may itself hold "=": "K=a=b" gives the value
      // "a=b".
      Value = S.mid(ValueStart, I - ValueStart).trimmed();
    }
    // This skips the ";", or steps past the end, which ends the loop.
    ++I;  // ";"
    Items.push_back({Key, Value});
  }
  return Items;
}

String ConnectionStringValue(const std::vector<TConnectionStringItem>& Items, const String& Key, bool* Found) {
  // Every item is scanned, so a repeated key yields its last value. The result is empty both for
  // an absent key and for an empty value, and only Found tells those two apart.
  String Result;
  bool Any = false;
  for (const auto& Item : Items)
    if (Item.Key.compare(Key, Qt::CaseInsensitive) == 0) {
      Result = Item.Value;
      Any = true;
    }
  if (Found) *Found = Any;
  return Result;
}

// ---- Text comparison -------------------------------------------------------

namespace {

// Decodes one UTF-8 sequence at P (P < End); a malformed byte stands for itself.
inline char32_t DecodeUtf8(const unsigned char*& P, const unsigned char* End) {
  const unsigned char C = *P++;
  if (C < 0x80) return C;
  int More = 0;
  char32_t Cp = 0;
  if ((C & 0xE0) == 0xC0) { More = 1; Cp = C & 0x1F; }
  else if ((C & 0xF0) == 0xE0) { More = 2; Cp = C & 0x0F; }
  else if ((C & 0xF8) == 0xF0) { More = 3; Cp = C & 0x07; }
  else return C;
  // A sequence cut short by End decodes as its lead byte alone. P has then moved on by that one
  // byte only.
  if (End - P < More) return C;
  // All continuation bytes are checked before any is consumed. A bad sequence therefore costs just
  // its first byte, and the next call starts at the following byte.
  for (int K = 0; K < More; ++K)
    if ((P[K] & 0xC0) != 0x80) return C;
  for (int K = 0; K < More; ++K) Cp = (Cp << 6) | (*P++ & 0x3F);
  return Cp;
}

inline char32_t Fold(char32_t C) {
  // ASCII is folded inline by mapping 'A'..'Z' to lower case. Every other code point goes to Qt's
  // simple case folding.
  if (C < 0x80) return (C >= 'A' && C <= 'Z') ? C + 32 : C;
  return QChar::toCaseFolded(C);
}

// The folded code points of a UTF-8 text.
void FoldedCodePoints(const char* Text, int Len, std::u32string& Out) {
  // Out is cleared rather than rebuilt, so the caller's buffer keeps its capacity across calls.
  Out.clear();
  auto* P = reinterpret_cast<const unsigned char*>(Text);
  const auto* End = P + Len;
  while (P < End) Out.push_back(Fold(DecodeUtf8(P, End)));
}

}  // namespace

int CompareTextNoCase(const char* A, int LenA, const char* B, int LenB) {
  auto* Pa = reinterpret_cast<const unsigned char*>(A);
  auto* Pb = reinterpret_cast<const unsigned char*>(B);
  const auto* Ea = Pa + LenA;
  const auto* Eb = Pb + LenB;
  // ASCII runs compare byte by byte; past the first other byte, code points.
  while (Pa < Ea && Pb < Eb && *Pa < 0x80 && *Pb < 0x80) {
    const char32_t Ca = Fold(*Pa), Cb = Fold(*Pb);
    if (Ca != Cb) return Ca < Cb ? -1 : 1;
    ++Pa;
    ++Pb;
  }
  // From the first non-ASCII byte on, whole code points are compared. For example "É" (0xC9) and
  // "é" (0xE9) both fold to 0xE9 and compare equal.
  while (Pa < Ea && Pb < Eb) {
    const char32_t Ca = Fold(DecodeUtf8(Pa, Ea)), Cb = Fold(DecodeUtf8(Pb, Eb));
    if (Ca != Cb) return Ca < Cb ? -1 : 1;
  }
  // When one text is a prefix of the other, the shorter one sorts first: "ab" < "abc".
  if (Pa < Ea) return 1;
  if (Pb < Eb) return -1;
  return 0;
}

namespace {

// Wildcard matching with backtracking to the latest star only. StarP is that star's pattern index
// (size_t(-1) while none is seen) and StarT is the last text index it absorbs. Trace of "a*c" on
// "abc": 'a' matches, the star is recorded, 'c' fails on 'b', the star takes 'b', then 'c'
// matches.
template <class Seq>
bool MatchFolded(const Seq& P, const Seq& T, char32_t Escape) {
  const size_t Np = P.size(), Nt = T.size();
  size_t Ip = 0, It = 0;
  size_t StarP = size_t(-1), StarT = 0;
  while (It < Nt) {
    if (Ip < Np) {
      const char32_t C = P[Ip];
      // An escape followed by another pattern character makes that character match only itself, so
      // an escaped '%' matches a literal '%'. An escape as the last pattern character is compared
      // as an ordinary character.
      if (Escape && C == Escape && Ip + 1 < Np) {
        if (P[Ip + 1] == T[It]) {
          Ip += 2;
          ++It;
          continue;
        }
      } else if (C == '*' || C == '%') {
        StarP = Ip++;
        StarT = It;
        continue;
      } else if (C == '?' || C == '_' || C == T[It]) {
        ++Ip;
        ++It;
        continue;
      }
    }
    // With no star to widen, the first mismatch is final.
    if (StarP == size_t(-1)) return false;
    Ip = StarP + 1;
    // The star absorbs one more text character, and matching resumes right after the star.
    It = ++StarT;
  }
  while (Ip < Np && (P[Ip] == '*' || P[Ip] == '%')) ++Ip;
  return Ip == Np;
}

}  // namespace

bool MatchLikePattern(const char* Pattern, int PatternLen, const char* Text, int TextLen, char32_t Escape) {
  // The buffers are per thread, so repeated calls from the same thread reuse their allocations
  // instead of allocating anew.
  thread_local std::u32string P, T;
  FoldedCodePoints(Pattern, PatternLen, P);
  FoldedCodePoints(Text, TextLen, T);
  // The escape is folded so it compares against the folded pattern. As a result, either letter
  // case of an escape letter acts as the escape.
  return MatchFolded(P, T, Escape ? Fold(Escape) : 0);
}

namespace {

// Adapts CompareTextNoCase to SQLite's collation callback. The texts arrive with byte lengths and
// are not NUL-terminated, and the user-data argument is unused.
int NoCaseCollation(void*, int LenA, const void* A, int LenB, const void* B) {
  return CompareTextNoCase(static_cast<const char*>(A), LenA, static_cast<const char*>(B), LenB);
}

// SQLite evaluates `X LIKE Y [ESCAPE Z]` as like(Y, X[, Z]), so Argv[0] is the pattern and Argv[1]
// the text.
void LikeFunction(sqlite3_context* Ctx, int Argc, sqlite3_value** Argv) {
  // Returning without setting a result makes SQLite take the result as NULL.
  for (int K = 0; K < Argc; ++K)
    if (sqlite3_value_type(Argv[K]) == SQLITE_NULL) return;  // NULL result
  char32_t Escape = 0;
  if (Argc == 3) {
    auto* E = sqlite3_value_text(Argv[2]);
    const int Len = sqlite3_value_bytes(Argv[2]);
    const auto* End = E + Len;
    const auto* P = E;
    // The escape must decode to exactly one code point. An empty text, or bytes left over as in
    // ESCAPE 'ab', raises the error.
    if (Len > 0) Escape = DecodeUtf8(P, End);
    if (Len == 0 || P != End) {
      sqlite3_result_error(Ctx, "ESCAPE expression must be a single character", -1);
      return;
    }
  }
  // the text of an argument; an outside source's real as its source wrote it
  auto TextOf = [Ctx](sqlite3_value* V) {
    // sqlite3_value_text is called before sqlite3_value_bytes, so the length counts the UTF-8 text
    // of a converted number.
    const QByteArrayView T(reinterpret_cast<const char*>(sqlite3_value_text(V)), sqlite3_value_bytes(V));
    // Only a REAL gets its trailing ".0" removed, and only on a connection registered with
    // SourceReals (non-null user data). There, 3.0 LIKE '3' matches.
    return sqlite3_user_data(Ctx) && sqlite3_value_type(V) == SQLITE_FLOAT ? SourceTextOfEngineReal(T) : T;
  };
  const QByteArrayView Pattern = TextOf(Argv[0]), Text = TextOf(Argv[1]);
  sqlite3_result_int(Ctx, MatchLikePattern(Pattern.data(), int(Pattern.size()), Text.data(), int(Text.size()), Escape)
                              ? 1
                              : 0);
}

}  // namespace

// Error is dereferenced unconditionally and is cleared on success.
QByteArray ReadFileHead(const String& Path, int Max, String* Error) {
  Error->clear();
  sqlite3* Db = nullptr;
  // Opened for reading only; the engine reads nothing of the file by itself
  // until a statement needs it, so any file opens.
  int Rc = sqlite3_open_v2(QFile::encodeName(Path).constData(), &Db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  sqlite3_file* File = nullptr;
  sqlite3_int64 Size = 0;
  QByteArray Head;
  // Asks the engine for its own file object of the main database, so the read goes through its
  // descriptor.
  if (Rc == SQLITE_OK) Rc = sqlite3_file_control(Db, "main", SQLITE_FCNTL_FILE_POINTER, &File);
  // A missing file object, or one without methods, counts as a file that could not be opened.
  if (Rc == SQLITE_OK && (!File || !File->pMethods)) Rc = SQLITE_CANTOPEN;
  if (Rc == SQLITE_OK) Rc = File->pMethods->xFileSize(File, &Size);
  if (Rc == SQLITE_OK) {
    // The length is clamped to [0, Size]. A negative Max reads nothing, and Max 100 on a 40-byte
    // file reads 40 bytes.
    Head.resize(int(std::min<sqlite3_int64>(Size, std::max(Max, 0))));
    if (!Head.isEmpty()) Rc = File->pMethods->xRead(File, Head.data(), int(Head.size()), 0);
  }
  if (Rc != SQLITE_OK) {
    // The file's own last error where the file was opened, else the opening's.
    int Errno = 0;
    // LAST_ERRNO is asked for only when the file object was obtained. Otherwise the error comes
    // from the opening.
    if (!File || sqlite3_file_control(Db, "main", SQLITE_FCNTL_LAST_ERRNO, &Errno) != SQLITE_OK) Errno = 0;
    if (!Errno && Db) Errno = sqlite3_system_errno(Db);
    *Error = Errno ? qt_error_string(Errno) : String::fromUtf8(Db ? sqlite3_errstr(Rc) : "out of memory");
    Head.clear();
  }
  // This runs on every path. SQLite returns a handle even from a failed open, and closing a null
  // handle does nothing.
  sqlite3_close(Db);
  return Head;
}

void RegisterAccessTextRules(sqlite3* Db, bool SourceReals) {
  // Replaces the built-in NOCASE on this connection for UTF-8 texts only.
  sqlite3_create_collation_v2(Db, "NOCASE", SQLITE_UTF8, nullptr, NoCaseCollation, nullptr);
  const int Flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  // Only the address of this variable is used, as a non-null marker that LikeFunction tests. Its
  // value is never read.
  static char SourceRealsMark;  // like()'s data: reals read as their source wrote them
  void* Reals = SourceReals ? &SourceRealsMark : nullptr;
  // Defining like() also changes the LIKE operator, which SQLite evaluates through this function.
  // Both the two-argument and the ESCAPE form are registered.
  sqlite3_create_function_v2(Db, "like", 2, Flags, Reals, LikeFunction, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(Db, "like", 3, Flags, Reals, LikeFunction, nullptr, nullptr, nullptr);
}

QByteArrayView SourceTextOfEngineReal(QByteArrayView EngineText) {
  // The result is a view into the same bytes: "3.0" gives "3", while "2.5" and "1.0e+15" stay as
  // they are.
  return EngineText.endsWith(".0") ? EngineText.chopped(2) : EngineText;
}

String EngineTextOfReal(double X) {
  // Each thread opens an in-memory database with one prepared CAST statement and keeps both until
  // the thread ends.
  struct TEngine {
    sqlite3* Db = nullptr;
    sqlite3_stmt* Stmt = nullptr;
    TEngine() {
      if (sqlite3_open_v2(":memory:", &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK)
        sqlite3_prepare_v2(Db, "SELECT CAST(?1 AS TEXT)", -1, &Stmt, nullptr);
    }
    ~TEngine() {
      sqlite3_finalize(Stmt);
      sqlite3_close(Db);
    }
  };
  thread_local TEngine Engine;
  // When opening or preparing failed, the result is an empty string.
  if (!Engine.Stmt) return String();
  sqlite3_reset(Engine.Stmt);
  sqlite3_bind_double(Engine.Stmt, 1, X);
  String Text;
  if (sqlite3_step(Engine.Stmt) == SQLITE_ROW)
    Text = String::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(Engine.Stmt, 0)),
                            sqlite3_column_bytes(Engine.Stmt, 0));
  // The text has already been copied into Text, since the column pointer stops being valid once
  // the statement is reset.
  sqlite3_reset(Engine.Stmt);
  return Text;
}

// ---- SQL scanning ----------------------------------------------------------

namespace {

inline bool IsNameStart(QChar C) { return C.isLetter() || C == QLatin1Char('_'); }
inline bool IsNameChar(QChar C) { return C.isLetterOrNumber() || C == QLatin1Char('_'); }

// Length of the quoted part, comment or bracketed name starting at I, or 0 when
// none starts there.
int SkipQuoted(const String& S, int I) {
  const int N = int(S.size());
  const QChar C = S[I];
  if (C == QLatin1Char('\'') || C == QLatin1Char('"') || C == QLatin1Char('`') || C == QLatin1Char('[')) {
    const QChar Close = C == QLatin1Char('[') ? QLatin1Char(']') : C;
    int J = I + 1;
    while (J < N) {
      if (S[J] == Close) {
        if (Close != QLatin1Char(']') && J + 1 < N && S[J + 1] == Close) {
          J += 2;
          continue;
        }
        return J + 1 - I;
      }
      ++J;
    }
    return N - I;
  }
  if (C == QLatin1Char('-') && I + 1 < N && S[I + 1] == QLatin1Char('-')) {
    int J = I + 2;
    while (J < N && S[J] != QLatin1Char('\n')) ++J;
    // A line comment stops before its newline, so the newline is copied or scanned as ordinary
    // text.
    return J - I;
  }
  if (C == QLatin1Char('/') && I + 1 < N && S[I + 1] == QLatin1Char('*')) {
    const int End = S.indexOf(QLatin1String("*/"), I + 2);
    return (End < 0 ? N : End + 2) - I;
  }
  return 0;
}

}  // namespace

TParsedSQL ParseSQLParameters(const String& S) {
  TParsedSQL Result;
  String Out;
  Out.reserve(S.size());
  const int N = int(S.size());
  int I = 0;
  while (I < N) {
    // Literals, quoted names and comments are copied verbatim, so a ':x' inside them is never
    // taken as a parameter.
    if (const int Skip = SkipQuoted(S, I)) {
      Out += QStringView(S).mid(I, Skip);
      I += Skip;
      continue;
    }
    const QChar C = S[I];
    if (C == QLatin1Char(':')) {
      if (I + 1 < N && S[I + 1] == QLatin1Char(':')) {
        Out += QLatin1Char(':');
        I += 2;
        continue;
      }
      // A name must start with a letter or '_', so ":1" or ": x" is copied unchanged.
      if (I + 1 < N && IsNameStart(S[I + 1])) {
        int J = I + 2;
        while (J < N && IsNameChar(S[J])) ++J;
        const String Name = S.mid(I + 1, J - I - 1);
        int Index = -1;
        // Names are matched without regard to letter case, and the first spelling is kept. "a=:Id
        // OR b=:id AND c=:Other" becomes "a=?1 OR b=?1 AND c=?2" with Names ["Id", "Other"].
        for (int K = 0; K < Result.Names.size(); ++K)
          if (Result.Names[K].compare(Name, Qt::CaseInsensitive) == 0) {
            Index = K;
            break;
          }
        if (Index < 0) {
          Result.Names << Name;
          Index = int(Result.Names.size()) - 1;
        }
        Out += QLatin1Char('?') + String::number(Index + 1);
        I = J;
        continue;
      }
    } else if (C == QLatin1Char('?') && !(I + 1 < N && S[I + 1].isDigit())) {
      // A positional marker: a parameter of its own, without a name.
      Result.Names << String();
      Out += QLatin1Char('?') + String::number(Result.Names.size());
      ++I;
      continue;
    }
    Out += C;
    ++I;
  }
  // The text is returned as UTF-8, ready for sqlite3_prepare.
  Result.Sql = Out.toUtf8();
  return Result;
}

namespace {

// Top-level tokens of SQL text: names (with their quotes removed), punctuation
// and parentheses depth.
struct TSqlToken {
  // Holds the unquoted name, "'" standing for a whole string literal, or a single punctuation or
  // digit character.
  String Text;
  // Set for quoted names and string literals, so that IsWord never takes them for keywords.
  bool Quoted = false;
  // The parenthesis depth the token is at. A '(' and its ')' both carry the depth outside them.
  int Depth = 0;
  int Pos = 0;  // where it starts in the text
};

std::vector<TSqlToken> TokenizeSql(const String& S) {
  std::vector<TSqlToken> Tokens;
  const int N = int(S.size());
  int Depth = 0;
  int I = 0;
  while (I < N) {
    const QChar C = S[I];
    if (C.isSpace()) {
      ++I;
      continue;
    }
    if (const int Skip = SkipQuoted(S, I)) {
      if (C == QLatin1Char('[') || C == QLatin1Char('"') || C == QLatin1Char('`')) {
        // Strips the enclosing quotes and, except for brackets, turns doubled quotes back into
        // single ones.
        String Name = S.mid(I + 1, Skip - 2);
        if (C != QLatin1Char('[')) Name.replace(String(C) + C, String(C));
        Tokens.push_back({Name, true, Depth, I});
      } else if (C == QLatin1Char('\'')) {
        // The literal's content is dropped, leaving one "'" token. Comments yield no token at all.
        Tokens.push_back({QStringLiteral("'"), true, Depth, I});
      }
      I += Skip;
      continue;
    }
    if (IsNameStart(C)) {
      int J = I + 1;
      while (J < N && IsNameChar(S[J])) ++J;
      Tokens.push_back({S.mid(I, J - I), false, Depth, I});
      I = J;
      continue;
    }
    if (C == QLatin1Char('(')) {
      Tokens.push_back({QStringLiteral("("), false, Depth, I});
      ++Depth;
    } else if (C == QLatin1Char(')')) {
      // Decrementing before the push gives ')' the depth of its '('. In "f(a)", f, ( and ) are at
      // depth 0 and a is at depth 1.
      --Depth;
      Tokens.push_back({QStringLiteral(")"), false, Depth, I});
    } else {
      // Any other character is a token of its own, so "12" gives two tokens.
      Tokens.push_back({String(C), false, Depth, I});
    }
    ++I;
  }
  return Tokens;
}

bool IsWord(const TSqlToken& T, const char* Word) {
  return !T.Quoted && T.Text.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0;
}

// The single source of a SELECT (SingleSourceOfSelect) and where its FROM
// clause ends: the index of the token after the source and its alias, or
// the count of tokens when nothing follows them.
struct TSingleSource {
  // Empty when the statement has no single source.
  String Name;
  size_t End = 0;
};

TSingleSource FindSingleSource(const std::vector<TSqlToken>& T) {
  // The statement must start with SELECT, so a statement opening with WITH has no single source.
  if (T.empty() || !IsWord(T[0], "SELECT")) return {};
  size_t From = 0;
  for (size_t K = 1; K < T.size(); ++K) {
    // Only top-level tokens count, so a FROM or UNION inside a subquery is ignored.
    if (T[K].Depth != 0) continue;
    if (IsWord(T[K], "UNION") || IsWord(T[K], "INTERSECT") || IsWord(T[K], "EXCEPT")) return {};
    if (!From && IsWord(T[K], "FROM")) From = K;
  }
  if (!From || From + 1 >= T.size()) return {};
  size_t K = From + 1;
  // A parenthesised subquery as the source gives no single source.
  if (T[K].Text == QLatin1String("(") && !T[K].Quoted) return {};
  String Name = T[K].Text;
  ++K;
  // A schema-qualified source keeps only the name after the dot.
  if (K + 1 < T.size() && T[K].Text == QLatin1String(".") && !T[K].Quoted) {  // schema.name
    Name = T[K + 1].Text;
    K += 2;
  }
  // An alias may follow.
  if (K < T.size() && IsWord(T[K], "AS")) K += 2;
  else if (K < T.size() && (T[K].Quoted || IsNameStart(T[K].Text[0])) && !IsWord(T[K], "WHERE") &&
           !IsWord(T[K], "ORDER") && !IsWord(T[K], "GROUP") && !IsWord(T[K], "HAVING") && !IsWord(T[K], "LIMIT") &&
           !IsWord(T[K], "JOIN") && !IsWord(T[K], "INNER") && !IsWord(T[K], "LEFT") && !IsWord(T[K], "RIGHT") &&
           !IsWord(T[K], "CROSS") && !IsWord(T[K], "NATURAL") && !IsWord(T[K], "FULL") && !IsWord(T[K], "OUTER"))
    ++K;
  if (K >= T.size()) return {Name, T.size()};
  const TSqlToken& Next = T[K];
  // What follows must open a clause or end the statement. A comma, JOIN or ON gives no single
  // source. Trace: "SELECT * FROM main.T x WHERE a=1" yields T, with End at the WHERE token.
  if (IsWord(Next, "WHERE") || IsWord(Next, "ORDER") || IsWord(Next, "GROUP") || IsWord(Next, "HAVING") ||
      IsWord(Next, "LIMIT") || (Next.Text == QLatin1String(";") && !Next.Quoted))
    return {Name, K};
  return {};
}

}  // namespace

String SingleSourceOfSelect(const String& Sql) { return FindSingleSource(TokenizeSql(Sql)).Name; }

String SelectWithoutCondition(const String& Sql) {
  const std::vector<TSqlToken> T = TokenizeSql(Sql);
  const TSingleSource S = FindSingleSource(T);
  if (S.Name.isEmpty()) return String();
  for (size_t K = 1; K < T.size(); ++K) {
    if (T[K].Depth != 0) continue;
    // A window's OVER in the select list, or a top-level GROUP or HAVING after the source, makes a
    // row's values depend on other rows.
    if (K < S.End ? IsWord(T[K], "OVER") : (IsWord(T[K], "GROUP") || IsWord(T[K], "HAVING"))) return String();
  }
  // The text is cut where the End token starts: "SELECT a FROM T WHERE a>1" gives "SELECT a FROM T
  // " with its trailing blank.
  return S.End < T.size() ? Sql.left(T[S.End].Pos) : Sql;
}

QStringList CompoundSelectArms(const String& Sql) {
  const std::vector<TSqlToken> T = TokenizeSql(Sql);
  if (T.empty() || !IsWord(T[0], "SELECT")) return {};
  QStringList Arms;
  int Start = 0;
  size_t K = 1;
  for (; K < T.size(); ++K) {
    if (T[K].Depth != 0) continue;
    // At each top-level set operator, the text since the last arm's start becomes an arm. ALL or
    // DISTINCT is skipped, and an operator ending the text gives no arms.
    if (IsWord(T[K], "UNION") || IsWord(T[K], "INTERSECT") || IsWord(T[K], "EXCEPT")) {
      Arms << Sql.mid(Start, T[K].Pos - Start).trimmed();
      size_t Next = K + 1;
      if (Next < T.size() && (IsWord(T[Next], "ALL") || IsWord(T[Next], "DISTINCT"))) ++Next;
      if (Next >= T.size()) return {};
      Start = T[Next].Pos;
      K = Next;
    }
  }
  // A lone SELECT has no set operator and yields no arms.
  if (Arms.isEmpty()) return {};
  // The ORDER BY and LIMIT after the last arm are the whole statement's.
  int End = int(Sql.size());
  // Only the last arm is searched, from its start, for the first top-level ORDER BY, LIMIT or ";".
  // So "SELECT a FROM x UNION ALL SELECT a FROM y ORDER BY 1" gives ["SELECT a FROM x", "SELECT a
  // FROM y"].
  for (size_t J = 0; J < T.size(); ++J)
    if (T[J].Pos >= Start && T[J].Depth == 0 &&
        ((IsWord(T[J], "ORDER") && J + 1 < T.size() && IsWord(T[J + 1], "BY")) || IsWord(T[J], "LIMIT") ||
         (T[J].Text == QLatin1String(";") && !T[J].Quoted))) {
      End = T[J].Pos;
      break;
    }
  Arms << Sql.mid(Start, End - Start).trimmed();
  for (const String& A : Arms)
    if (A.isEmpty()) return {};
  return Arms;
}

// ---- Column types ------------------------------------------------------------

TSqliteAffinity SqliteAffinity(const String& DeclaredType) {
  // The checks run in SQLite's order, so the first rule that fits wins: "FLOATING POINT" contains
  // "INT" and is Integer.
  const String D = DeclaredType.toUpper();
  const auto Has = [&](const char* Part) { return D.contains(QLatin1String(Part)); };
  if (Has("INT")) return TSqliteAffinity::Integer;
  if (Has("CHAR") || Has("CLOB") || Has("TEXT")) return TSqliteAffinity::Text;
  if (Has("BLOB") || D.trimmed().isEmpty()) return TSqliteAffinity::Blob;
  if (Has("REAL") || Has("FLOA") || Has("DOUB")) return TSqliteAffinity::Real;
  return TSqliteAffinity::Numeric;
}

TAccessColumnType AccessColumnType(const String& DeclaredType) {
  using K = TAccessColumnKind;
  String Base = DeclaredType.trimmed().toUpper();
  int Size = 0;
  const int Paren = Base.indexOf(QLatin1Char('('));
  if (Paren >= 0) {
    const int Close = Base.indexOf(QLatin1Char(')'), Paren);
    const String Inside = Base.mid(Paren + 1, Close < 0 ? -1 : Close - Paren - 1);
    // Only the first number in the parentheses counts: "TEXT(50)" gives 50, and "DECIMAL(10,2)"
    // gives 10, which is then dropped for that kind. A non-number gives 0.
    Size = Inside.section(QLatin1Char(','), 0, 0).trimmed().toInt();
    Base = Base.left(Paren);
  }
  // Removing these separators lets spelled-out names match the table: "Yes/No" becomes YESNO, and
  // "Long Integer" becomes LONGINTEGER.
  Base.remove(QLatin1Char(' ')).remove(QLatin1Char('/')).remove(QLatin1Char('_')).remove(QLatin1Char('-'));
  if (Base.isEmpty()) return {K::Unknown, 0};
  struct TName {
    const char* Name;
    K Kind;
  };
  static const TName Names[] = {
      {"TEXT", K::WideString},      {"VARCHAR", K::WideString},   {"CHAR", K::WideString},
      {"NVARCHAR", K::WideString},  {"NCHAR", K::WideString},     {"CHARACTER", K::WideString},
      {"STRING", K::WideString},    {"ALPHANUMERIC", K::WideString},
      {"MEMO", K::WideMemo},        {"LONGTEXT", K::WideMemo},    {"LONGCHAR", K::WideMemo},
      {"NOTE", K::WideMemo},        {"NTEXT", K::WideMemo},       {"CLOB", K::WideMemo},
      {"YESNO", K::Boolean},        {"BIT", K::Boolean},          {"BOOLEAN", K::Boolean},
      {"LOGICAL", K::Boolean},      {"LOGICAL1", K::Boolean},     {"BOOL", K::Boolean},
      {"COUNTER", K::AutoInc},      {"AUTOINCREMENT", K::AutoInc},{"AUTONUMBER", K::AutoInc},
      {"IDENTITY", K::AutoInc},
      {"LONG", K::Integer},         {"INTEGER", K::Integer},      {"INT", K::Integer},
      {"INTEGER4", K::Integer},     {"INT4", K::Integer},         {"LONGINTEGER", K::Integer},
      {"SHORT", K::Smallint},       {"SMALLINT", K::Smallint},    {"INTEGER2", K::Smallint},
      {"BYTE", K::Smallint},        {"TINYINT", K::Smallint},     {"INTEGER1", K::Smallint},
      {"BIGINT", K::Largeint},      {"INT8", K::Largeint},
      {"DOUBLE", K::Float},         {"DOUBLEPRECISION", K::Float},{"FLOAT", K::Float},
      {"FLOAT8", K::Float},         {"REAL", K::Float},           {"SINGLE", K::Float},
      {"FLOAT4", K::Float},         {"IEEEDOUBLE", K::Float},     {"IEEESINGLE", K::Float},
      {"NUMBER", K::Float},
      {"CURRENCY", K::Currency},    {"MONEY", K::Currency},
      {"DECIMAL", K::BCD},          {"NUMERIC", K::BCD},          {"DEC", K::BCD},
      {"DATETIME", K::DateTime},    {"DATE", K::DateTime},        {"TIME", K::DateTime},
      {"TIMESTAMP", K::DateTime},
      {"OLEOBJECT", K::Blob},       {"LONGBINARY", K::Blob},      {"BLOB", K::Blob},
      {"IMAGE", K::Blob},           {"GENERAL", K::Blob},         {"BINARY", K::Blob},
      {"VARBINARY", K::Blob},
  };
  for (const TName& N : Names)
    if (Base == QLatin1String(N.Name)) {
      // Only text kinds keep the declared size, and a size of zero or below becomes 0.
      if (N.Kind == K::WideString) return {K::WideString, Size > 0 ? Size : 0};
      return {N.Kind, 0};
    }
  // SQLite's affinity rules for every other name.
  switch (SqliteAffinity(Base)) {
    case TSqliteAffinity::Integer: return {K::Largeint, 0};
    case TSqliteAffinity::Text: return Size > 0 ? TAccessColumnType{K::WideString, Size} : TAccessColumnType{K::WideMemo, 0};
    case TSqliteAffinity::Blob: return {K::Blob, 0};
    case TSqliteAffinity::Real:
    case TSqliteAffinity::Numeric: break;
  }
  // Real and numeric affinities, such as an unlisted "SMALLMONEY", become Float.
  return {K::Float, 0};
}

// ---- Date-time values ------------------------------------------------------

namespace {
const QDate& BaseDate() {
  // Day 0 of TDateTime.
  static const QDate D(1899, 12, 30);
  return D;
}

bool ReadDigits(const String& S, int& I, int Count, int& Value) {
  Value = 0;
  for (int K = 0; K < Count; ++K, ++I) {
    if (I >= S.size() || !S[I].isDigit()) return false;
    Value = Value * 10 + S[I].digitValue();
  }
  return true;
}
}  // namespace

String IsoFromDateTime(TDateTime Value) {
  // Whole days are truncated toward zero and the fraction is taken as absolute. So -1.25 is
  // 1899-12-29 06:00, since its day is -1 and 0.25 of a day is 21600000 ms.
  double DayPart = std::trunc(Value);
  qint64 Ms = qRound64(std::fabs(Value - DayPart) * 86400000.0);
  if (Ms >= 86400000) {
    // To the nearest millisecond it is the next day's midnight: the calendar's
    // next day, also before 1899-12-30 (-1.9999999999 is 1899-12-29 at the
    // day's end, so 1899-12-30 00:00), but on the calendar's last day the
    // day's last millisecond, as no year 10000 reads back as a date.
    if (DayPart + 1 > MaxDateTime) {
      Ms = 86399999;
    } else {
      Ms -= 86400000;
      DayPart += 1;
    }
  }
  const QDate Date = BaseDate().addDays(qint64(DayPart));
  // For example 0.5 gives 43200000 ms, which is 12:00:00.000.
  const int H = int(Ms / 3600000), M = int(Ms / 60000 % 60), Sec = int(Ms / 1000 % 60), Z = int(Ms % 1000);
  String Result = QStringLiteral("%1-%2-%3 %4:%5:%6")
                      .arg(Date.year(), 4, 10, QLatin1Char('0'))
                      .arg(Date.month(), 2, 10, QLatin1Char('0'))
                      .arg(Date.day(), 2, 10, QLatin1Char('0'))
                      .arg(H, 2, 10, QLatin1Char('0'))
                      .arg(M, 2, 10, QLatin1Char('0'))
                      .arg(Sec, 2, 10, QLatin1Char('0'));
  // Milliseconds are written only when nonzero, always as three digits.
  if (Z) Result += QStringLiteral(".%1").arg(Z, 3, 10, QLatin1Char('0'));
  return Result;
}

TDateTime DateTimeFromIso(const String& Text, bool* Ok) {
  const String S = Text.trimmed();
  int I = 0;
  int Y = 0, Mo = 0, D = 0, H = 0, Mi = 0, Sec = 0, Ms = 0;
  bool HasDate = false;
  auto Fail = [&] {
    if (Ok) *Ok = false;
    return 0.0;
  };
  // A date part is recognised only when the text has at least 10 characters with '-' at index 4.
  // Otherwise the whole text is read as a time.
  if (S.size() >= 10 && S[4] == QLatin1Char('-')) {
    if (!ReadDigits(S, I, 4, Y) || S[I++] != QLatin1Char('-') || !ReadDigits(S, I, 2, Mo) ||
        S[I++] != QLatin1Char('-') || !ReadDigits(S, I, 2, D))
      return Fail();
    HasDate = true;
    if (I < S.size()) {
      if (S[I] != QLatin1Char(' ') && S[I] != QLatin1Char('T')) return Fail();
      ++I;
    }
  }
  if (I < S.size()) {
    // Hours and minutes each need exactly two digits, so "9:05" fails.
    if (!ReadDigits(S, I, 2, H) || I >= S.size() || S[I++] != QLatin1Char(':') || !ReadDigits(S, I, 2, Mi))
      return Fail();
    if (I < S.size() && S[I] == QLatin1Char(':')) {
      ++I;
      if (!ReadDigits(S, I, 2, Sec)) return Fail();
      if (I < S.size() && S[I] == QLatin1Char('.')) {
        ++I;
        int Digits = 0;
        double Frac = 0, Scale = 100;
        // Only the first three fraction digits count, and they are truncated: ".5" gives 500 ms
        // and ".12345" gives 123 ms.
        while (I < S.size() && S[I].isDigit()) {
          if (Digits < 3) Frac += S[I].digitValue() * Scale;
          Scale /= 10;
          ++Digits;
          ++I;
        }
        if (!Digits) return Fail();
        Ms = int(Frac);
      }
    }
    // The whole text must be consumed, and the time fields must be in range.
    if (I != S.size() || H > 23 || Mi > 59 || Sec > 59) return Fail();
  } else if (!HasDate) {
    return Fail();
  }
  double Days = 0;
  if (HasDate) {
    const QDate Date(Y, Mo, D);
    // QDate rejects impossible dates such as 2023-02-30.
    if (!Date.isValid()) return Fail();
    Days = double(BaseDate().daysTo(Date));
  }
  const double Frac = (H * 3600000.0 + Mi * 60000.0 + Sec * 1000.0 + Ms) / 86400000.0;
  if (Ok) *Ok = true;
  // For days before the base, the time is subtracted, mirroring IsoFromDateTime's absolute
  // fraction: "1899-12-29 06:00" gives -1 - 0.25 = -1.25. A time alone lands on day 0, so "12:00"
  // gives 0.5.
  return Days < 0 ? Days - Frac : Days + Frac;
}

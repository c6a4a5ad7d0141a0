// The filter language of datasets, parsed and evaluated on the dataset's rows.
//
//   condition  := term { OR term }
//   term       := factor { AND factor }
//   factor     := NOT factor | ( condition ) | test
//   test       := operand op operand | operand [NOT] LIKE pattern
//               | operand IS [NOT] NULL | boolean field
//   op         := = <> != < > <= >=
//   operand    := field | [field name] ("]]" for a "]") | 'text' | number | #date# | TRUE | FALSE | NULL
//
// A text compared with a field of another kind is read as the field reads
// what is typed (numbers in the user's locale); compared with a text file's
// number column, a text that writes a number as the file writes its numbers
// ("2.5") is that number in every locale, and LIKE matches such a column's
// numbers as the file wrote them.
//
// Text compares ignore letter case (the Access engine's way). LIKE patterns take
// * or % for any run of characters and ? or _ for one. A text constant ending in
// * compared with = matches by prefix unless foNoPartialCompare is set.
//
// A chain of ANDs or ORs is one node holding its operands, read and evaluated in
// a loop, so a column filter of thousands of values joined by OR costs no stack.
// Parentheses and NOT nest by recursion and are refused beyond MaxFilterDepth.
// A chain of ORs whose every operand tests one data column for equality with a
// constant (or for NULL) is also indexed by value, so a row costs one hash
// look-up; a hit is confirmed by evaluating the operand it found. A column
// both at least and at most one constant ("F >= 'a*' AND F <= 'a*'", which
// compares a text ending in * whole) is equal to it, for the index as for
// the rows.
#include "DB.h"

#include "DBImpl.h"
#include "SourceReaders.h"
#include "SysUtilsDecimal.h"

#include <cmath>
#include <functional>

namespace {

enum TTokKind { tkEnd, tkLParen, tkRParen, tkOp, tkString, tkNumber, tkDate, tkName, tkWord };

struct TToken {
  TTokKind Kind = tkEnd;
  String Text;  // operator, string value, number text, name, or upper-case word
  int Pos = 0;  // 1-based position in the filter text
};

// Levels of parentheses and NOT a filter text may nest.
constexpr int MaxFilterDepth = 256;

// Longer filter texts are cut in error messages.
constexpr int MaxQuotedText = 200;

}  // namespace

struct TFilterExpr::Node {
  enum Kind { nAnd, nOr, nNot, nCmp, nLike, nIsNull, nTruth, nConst, nSet } K = nConst;
  std::unique_ptr<Node> A;                   // nNot
  std::vector<std::unique_ptr<Node>> Items;  // nAnd, nOr, nSet: the operands in order
  // Operands: a field (Col >= 0 for a data column) or a constant.
  TField* LF = nullptr;
  int LCol = -1;
  Variant LV;
  TField* RF = nullptr;
  int RCol = -1;
  Variant RV;
  enum TCmpOp { opEq, opNe, opLt, opGt, opLe, opGe };
  TCmpOp Op = opEq;
  bool Partial = false;  // = 'abc*'
  bool Negate = false;   // NOT LIKE, IS NOT NULL
  String Pattern;        // case-folded LIKE pattern
  bool WrittenText = false;  // LIKE on a text file's number column: its number as the file wrote it
  bool Value = false;    // nConst
  // nSet: an nOr of tests of the column LCol (field LF) against constants.
  enum ValueClass { vcText, vcNumber, vcOther };
  ValueClass SetClass = vcOther;        // the kind of every constant
  bool SetHasNull = false;              // one operand is "IS NULL"
  std::unordered_multimap<std::size_t, int> SetIndex;  // value key -> operand
};

namespace {

using TCmpOp = TFilterExpr::Node::TCmpOp;
using enum TFilterExpr::Node::TCmpOp;

class TParser {
public:
  // ColumnHoldsText tells whether a data column holds a text in some row.
  TParser(TDataSet* DS, const String& Text, TFilterOptions Options, std::function<bool(int Col)> ColumnHoldsText)
      : FDataSet(DS), FText(Text), FOptions(Options), FColumnHoldsText(std::move(ColumnHoldsText)) {
    Tokenize();
  }

  std::unique_ptr<TFilterExpr::Node> Parse() {
    try {
      auto N = ParseOr();
      if (Cur().Kind != tkEnd) SyntaxError(Cur());
      return N;
    } catch (const EDatabaseError&) {
      throw;
    } catch (const Exception& E) {
      Error(E.Message());  // a conversion the rules above did not foresee
    }
  }

private:
  using Node = TFilterExpr::Node;

  struct Operand {
    TField* F = nullptr;
    int Col = -1;
    Variant V;
    String RawNumber;  // the number as written
    bool IsNull = false;
  };

  [[noreturn]] void Error(const String& Msg) {
    const String Shown = FText.size() > MaxQuotedText ? FText.left(MaxQuotedText) + QStringLiteral("...") : FText;
    DatabaseError(QStringLiteral("Filter \"%1\": %2").arg(Shown, Msg), FDataSet);
  }
  [[noreturn]] void SyntaxError(const TToken& T) {
    if (T.Kind == tkEnd) Error(QStringLiteral("unexpected end of the text"));
    Error(QStringLiteral("syntax error at position %1 near '%2'").arg(T.Pos).arg(FText.mid(T.Pos - 1, 12)));
  }

  // Reads the text after the opening character at I up to Close, a doubled
  // Close standing for one; I ends after Close. False when Close never comes.
  bool ReadEnclosed(QChar Close, int& I, String& Out) const {
    const int N = FText.size();
    for (++I; I < N; ++I) {
      if (FText[I] != Close) {
        Out += FText[I];
      } else if (I + 1 < N && FText[I + 1] == Close) {
        Out += Close;
        ++I;
      } else {
        ++I;
        return true;
      }
    }
    return false;
  }

  void Tokenize() {
    const int N = FText.size();
    int I = 0;
    while (true) {
      while (I < N && FText[I].isSpace()) ++I;
      TToken T;
      T.Pos = I + 1;
      if (I >= N) {
        T.Kind = tkEnd;
        FTokens.push_back(T);
        return;
      }
      const QChar C = FText[I];
      if (C == QLatin1Char('(')) {
        T.Kind = tkLParen;
        ++I;
      } else if (C == QLatin1Char(')')) {
        T.Kind = tkRParen;
        ++I;
      } else if (C == QLatin1Char('=')) {
        T.Kind = tkOp;
        T.Text = QStringLiteral("=");
        ++I;
      } else if (C == QLatin1Char('<') || C == QLatin1Char('>') || C == QLatin1Char('!')) {
        T.Kind = tkOp;
        T.Text = C;
        ++I;
        if (I < N && (FText[I] == QLatin1Char('=') || (C == QLatin1Char('<') && FText[I] == QLatin1Char('>')))) {
          T.Text += FText[I];
          ++I;
        }
        if (T.Text == QLatin1String("!")) SyntaxError(T);
        if (T.Text == QLatin1String("!=")) T.Text = QStringLiteral("<>");
      } else if (C == QLatin1Char('\'')) {
        T.Kind = tkString;
        if (!ReadEnclosed(QLatin1Char('\''), I, T.Text))
          Error(QStringLiteral("text starting at position %1 has no closing quote").arg(T.Pos));
      } else if (C == QLatin1Char('#')) {
        T.Kind = tkDate;
        const int Close = FText.indexOf(QLatin1Char('#'), I + 1);
        if (Close < 0) Error(QStringLiteral("date starting at position %1 has no closing #").arg(T.Pos));
        T.Text = FText.mid(I + 1, Close - I - 1);
        I = Close + 1;
      } else if (C == QLatin1Char('[')) {
        // "]]" inside the brackets stands for one "]".
        T.Kind = tkName;
        if (!ReadEnclosed(QLatin1Char(']'), I, T.Text))
          Error(QStringLiteral("field name starting at position %1 has no closing ]").arg(T.Pos));
      } else if (C.isDigit() || ((C == QLatin1Char('-') || C == QLatin1Char('+') || C == QLatin1Char('.')) &&
                                 I + 1 < N && (FText[I + 1].isDigit() || FText[I + 1] == QLatin1Char('.')))) {
        T.Kind = tkNumber;
        const int Start = I;
        ++I;
        while (I < N && (FText[I].isDigit() || FText[I] == QLatin1Char('.'))) ++I;
        if (I < N && (FText[I] == QLatin1Char('e') || FText[I] == QLatin1Char('E')) && I + 1 < N &&
            (FText[I + 1].isDigit() || FText[I + 1] == QLatin1Char('-') || FText[I + 1] == QLatin1Char('+'))) {
          I += 2;
          while (I < N && FText[I].isDigit()) ++I;
        }
        T.Text = FText.mid(Start, I - Start);
        if (I < N && (FText[I].isLetter() || FText[I] == QLatin1Char('_'))) SyntaxError(T);
      } else if (C.isLetter() || C == QLatin1Char('_')) {
        const int Start = I;
        while (I < N && (FText[I].isLetterOrNumber() || FText[I] == QLatin1Char('_') || FText[I] == QLatin1Char('.')))
          ++I;
        T.Text = FText.mid(Start, I - Start);
        static const QStringList Words = {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"),
                                          QStringLiteral("LIKE"), QStringLiteral("IS"), QStringLiteral("NULL"),
                                          QStringLiteral("TRUE"), QStringLiteral("FALSE")};
        const String Up = T.Text.toUpper();
        if (Words.contains(Up)) {
          T.Kind = tkWord;
          T.Text = Up;
        } else {
          T.Kind = tkName;
        }
      } else {
        Error(QStringLiteral("unexpected character '%1' at position %2").arg(C).arg(T.Pos));
      }
      FTokens.push_back(T);
    }
  }

  const TToken& Cur() const { return FTokens[size_t(FPos)]; }
  bool IsWord(const char* W) const { return Cur().Kind == tkWord && Cur().Text == QLatin1String(W); }
  void Next() {
    if (FPos + 1 < int(FTokens.size())) ++FPos;
  }

  // Adds Operand to the chain Into; a parenthesized chain of the same kind
  // joins it, so (a AND b) AND c is one chain of three.
  static void AddOperand(Node& Into, std::unique_ptr<Node> Operand) {
    if (Operand->K == Into.K) {
      for (auto& I : Operand->Items) Into.Items.push_back(std::move(I));
    } else {
      Into.Items.push_back(std::move(Operand));
    }
  }

  // One operand, or a chain node when Word joins more than one.
  template <typename ReadOperand>
  std::unique_ptr<Node> ParseChain(const char* Word, Node::Kind K, ReadOperand Read) {
    auto First = Read();
    if (!IsWord(Word)) return First;
    auto Chain = std::make_unique<Node>();
    Chain->K = K;
    AddOperand(*Chain, std::move(First));
    while (IsWord(Word)) {
      Next();
      AddOperand(*Chain, Read());
    }
    return Chain;
  }

  std::unique_ptr<Node> ParseOr() {
    return ParseChain("OR", Node::nOr, [this] { return ParseAnd(); });
  }

  std::unique_ptr<Node> ParseAnd() {
    return ParseChain("AND", Node::nAnd, [this] { return ParseNot(); });
  }

  // Enters one more level of NOT or parentheses at the current token.
  void Enter() {
    if (++FDepth > MaxFilterDepth)
      Error(QStringLiteral("nested more than %1 levels deep at position %2").arg(MaxFilterDepth).arg(Cur().Pos));
  }

  std::unique_ptr<Node> ParseNot() {
    if (IsWord("NOT")) {
      Enter();
      Next();
      auto N = std::make_unique<Node>();
      N->K = Node::nNot;
      N->A = ParseNot();
      --FDepth;
      return N;
    }
    if (Cur().Kind == tkLParen) {
      Enter();
      Next();
      auto N = ParseOr();
      if (Cur().Kind != tkRParen) {
        if (Cur().Kind == tkEnd) Error(QStringLiteral("missing closing parenthesis"));
        SyntaxError(Cur());
      }
      Next();
      --FDepth;
      return N;
    }
    return ParseTest();
  }

  Operand ParseOperand() {
    const TToken T = Cur();
    Operand O;
    switch (T.Kind) {
      case tkName: {
        O.F = FDataSet->FindField(T.Text);
        if (!O.F) Error(QStringLiteral("unknown field '%1'").arg(T.Text));
        if (O.F->FieldKind() == fkData) O.Col = O.F->FieldNo() - 1;
        break;
      }
      case tkString:
        O.V = Variant(T.Text);
        break;
      case tkNumber: {
        double D = 0;
        if (!VarTryStrToFloat(T.Text, D)) SyntaxError(T);
        bool IsInt = false;
        const Int64 I = T.Text.toLongLong(&IsInt);
        O.V = IsInt ? Variant(I) : Variant(D);
        O.RawNumber = T.Text;
        break;
      }
      case tkDate: {
        TDateTime D = 0;
        if (!VarTryStrToDateTime(T.Text, D)) Error(QStringLiteral("'%1' is not a valid date").arg(T.Text));
        O.V = Variant::FromDateTime(D);
        break;
      }
      case tkWord:
        if (T.Text == QLatin1String("TRUE")) O.V = Variant(true);
        else if (T.Text == QLatin1String("FALSE")) O.V = Variant(false);
        else if (T.Text == QLatin1String("NULL")) O.IsNull = true;
        else SyntaxError(T);
        break;
      default:
        SyntaxError(T);
    }
    Next();
    return O;
  }

  // A constant compared with a field takes the field's kind.
  void Adapt(const Operand& FieldSide, Operand& ConstSide) {
    if (!FieldSide.F || ConstSide.F || ConstSide.IsNull) return;
    TField* F = FieldSide.F;
    const TFieldType T = F->DataType();
    const bool Text = T == ftString || T == ftWideString || T == ftFixedChar || T == ftFixedWideChar ||
                      T == ftMemo || T == ftWideMemo || T == ftFmtMemo || T == ftGuid;
    if (Text) {
      if (!ConstSide.RawNumber.isEmpty()) ConstSide.V = Variant(ConstSide.RawNumber);
      else if (!ConstSide.V.IsString()) ConstSide.V = Variant(ConstSide.V.AsString());
      return;
    }
    if (T == ftBlob || T == ftGraphic || T == ftTypedBinary) return;
    // A field of currency amounts reads a number from its digits, as it reads
    // an amount typed: exactly, never through a double (which holds no more
    // than 15 or 16 digits of it).
    if (!ConstSide.RawNumber.isEmpty() && HoldsCurrencyUnits(F)) {
      // one with more decimals than the field keeps is compared as the number
      // it is, not as the amount it rounds to
      if (!HasAtMostDecimals(ConstSide.RawNumber, CurrencyScale)) return;
      try {
        ConstSide.V = CoerceFor(F, Variant(ConstSide.RawNumber), TTextNotation::C);
        return;
      } catch (const EDatabaseError&) {
        // no amount of the field: refused below, as the number it reads as
      }
    }
    // A text that writes a number as a text file writes its numbers ("2.5")
    // is, compared with such a file's number column, the number the file
    // means by it in every locale, as the column's own texts are; any other
    // text is read as the field reads what is typed (the user's locale).
    const TTextNotation Notation = ConstSide.V.IsString() && IsOwnNumberText(ConstSide.V.AsString()) &&
                                           FDataSet->FieldHoldsWrittenNumbers(F)
                                       ? TTextNotation::C
                                       : TTextNotation::Any;
    try {
      // Coerce through the field's own rules (booleans, numbers, dates).
      ConstSide.V = CoerceFor(F, ConstSide.V, Notation);
    } catch (const EDatabaseError&) {
      // A number a number field cannot hold (2.5, 4000000000 in 32 bits,
      // -1E20; an amount beyond the currency's range) is still compared with
      // it as a number.
      if (NumberConstant(F, ConstSide.V, Notation)) return;
      if (NumberBeyondDates(F, ConstSide)) return;
      // A text that is no value of the field's kind, where the column holds
      // texts of another kind than the field's (a text in a number or a date
      // column): compared as the text it is, as the engine compares it.
      if (ConstSide.V.IsString() && ConstSide.RawNumber.isEmpty() && FieldSide.Col >= 0 &&
          HoldsOtherKind(F, ConstSide.V) && FColumnHoldsText(FieldSide.Col))
        return;
      Error(QStringLiteral("'%1' is not a valid value for field '%2'").arg(VarToStr(ConstSide.V), F->FieldName()));
    }
  }

  // For a number field, V (a number, or a text read as the field reads
  // numbers typed, in Notation) as a double, or the whole number it is; false
  // when V is no number.
  static bool NumberConstant(TField* F, Variant& V, TTextNotation Notation) {
    if (!dynamic_cast<TNumericField*>(F)) return false;
    if (V.IsString()) {
      Extended X = 0;
      if (!TryTextToNumber(V.AsString(), Notation, X) || !std::isfinite(double(X))) return false;
      V = Variant(double(X));
      return true;
    }
    if (!V.IsNumeric() || V.Type() == varBoolean) return false;
    if (!V.IsOrdinal()) V = Variant(V.AsDouble());
    return true;
  }

  static Variant CoerceFor(TField* F, const Variant& V, TTextNotation Notation);

  // For a date field, a number no date-time can be (a count of days beyond
  // the years 1 to 9999), written as the field gives such a number
  // (OtherKindText: "9007199254740993", "1E+300"), as that number: compared
  // with the number the column holds, every digit kept; false for any other.
  static bool NumberBeyondDates(TField* F, Operand& Side) {
    if (!dynamic_cast<TDateTimeField*>(F)) return false;
    const String S = !Side.RawNumber.isEmpty() ? Side.RawNumber : Side.V.IsString() ? Side.V.AsString() : String();
    bool Whole = false, Real = false;
    const qlonglong N = S.toLongLong(&Whole);
    const double D = Whole ? 0 : S.toDouble(&Real);
    if (!Whole && !Real) return false;
    const Variant X = Whole ? Variant(N) : Variant(D);
    if (!HoldsOtherKind(F, X) || OtherKindText(X) != S) return false;
    Side.V = X;
    return true;
  }

  // Whether the number literal Raw ("-12.3400") writes at most Decimals
  // decimals other than trailing zeros, without an exponent.
  static bool HasAtMostDecimals(const String& Raw, int Decimals) {
    if (Raw.contains(u'e', Qt::CaseInsensitive)) return false;
    const qsizetype Dot = Raw.indexOf(u'.');
    if (Dot < 0) return true;
    qsizetype End = Raw.size();
    while (End > Dot + 1 && Raw[End - 1] == u'0') --End;
    return End - Dot - 1 <= Decimals;
  }

  std::unique_ptr<Node> MakeConst(bool V) {
    auto N = std::make_unique<Node>();
    N->K = Node::nConst;
    N->Value = V;
    return N;
  }

  std::unique_ptr<Node> ParseTest() {
    const TToken Start = Cur();
    Operand L = ParseOperand();
    auto N = std::make_unique<Node>();
    if (IsWord("IS")) {
      Next();
      bool Neg = false;
      if (IsWord("NOT")) {
        Neg = true;
        Next();
      }
      if (!IsWord("NULL")) SyntaxError(Cur());
      Next();
      if (!L.F) return MakeConst(L.IsNull != Neg);
      N->K = Node::nIsNull;
      N->Negate = Neg;
      SetLeft(*N, L);
      return N;
    }
    bool NotLike = false;
    if (IsWord("NOT")) {
      Next();
      if (!IsWord("LIKE")) SyntaxError(Cur());
      NotLike = true;
    }
    if (IsWord("LIKE")) {
      Next();
      const TToken PT = Cur();
      Operand P = ParseOperand();
      if (P.F) Error(QStringLiteral("LIKE at position %1 needs a text pattern").arg(PT.Pos));
      if (P.IsNull || L.IsNull) return MakeConst(false);
      N->K = Node::nLike;
      N->Negate = NotLike;
      N->Pattern = (P.RawNumber.isEmpty() ? P.V.AsString() : P.RawNumber).toCaseFolded();
      N->WrittenText = L.F && FDataSet->FieldHoldsWrittenNumbers(L.F);
      SetLeft(*N, L);
      return N;
    }
    if (Cur().Kind != tkOp) {
      // A boolean field alone is a test of itself.
      if (L.F && L.F->DataType() == ftBoolean) {
        N->K = Node::nTruth;
        SetLeft(*N, L);
        return N;
      }
      if (Cur().Kind == tkEnd) Error(QStringLiteral("incomplete condition at position %1").arg(Start.Pos));
      SyntaxError(Cur());
    }
    const String OpText = Cur().Text;
    Next();
    Operand R = ParseOperand();
    TCmpOp Op = opEq;
    if (OpText == QLatin1String("=")) Op = opEq;
    else if (OpText == QLatin1String("<>")) Op = opNe;
    else if (OpText == QLatin1String("<")) Op = opLt;
    else if (OpText == QLatin1String(">")) Op = opGt;
    else if (OpText == QLatin1String("<=")) Op = opLe;
    else Op = opGe;
    if (L.IsNull || R.IsNull) {
      // NULL is tested with = and <> only
      if (Op != opEq && Op != opNe) return MakeConst(false);
      if (L.IsNull && R.IsNull) return MakeConst(Op == opEq);
      N->K = Node::nIsNull;
      N->Negate = Op == opNe;
      SetLeft(*N, L.IsNull ? R : L);
      if (!N->LF) return MakeConst((N->Negate) != false);  // constant against NULL
      return N;
    }
    Adapt(L, R);
    Adapt(R, L);
    N->K = Node::nCmp;
    N->Op = Op;
    // A text constant ending in * compared by = or <> matches by prefix.
    if ((Op == opEq || Op == opNe) && !FOptions.Contains(foNoPartialCompare)) {
      Operand& C = R.F ? L : R;
      const Operand& Fld = R.F ? R : L;
      if (!C.F && Fld.F && C.V.IsString() && C.V.StringView().endsWith(QLatin1Char('*'))) {
        N->Partial = true;
        C.V = Variant(C.V.StringView().chopped(1));
      }
    }
    SetLeft(*N, L);
    N->RF = R.F;
    N->RCol = R.Col;
    N->RV = R.V;
    if (!N->LF && !N->RF) {
      // constant against constant
      const int C = VarCompare(N->LV, N->RV, true);
      bool V = false;
      switch (Op) {
        case opEq: V = C == 0; break;
        case opNe: V = C != 0; break;
        case opLt: V = C < 0; break;
        case opGt: V = C > 0; break;
        case opLe: V = C <= 0; break;
        case opGe: V = C >= 0; break;
      }
      return MakeConst(V);
    }
    return N;
  }

  static void SetLeft(Node& N, const Operand& O) {
    N.LF = O.F;
    N.LCol = O.Col;
    N.LV = O.V;
  }

  TDataSet* FDataSet;
  String FText;
  TFilterOptions FOptions;
  std::function<bool(int Col)> FColumnHoldsText;
  std::vector<TToken> FTokens;
  int FPos = 0;
  int FDepth = 0;  // levels of NOT and parentheses around the current token
};

// The field's Coerce is protected; a helper class derived from TField reaches it.
struct TFieldCoerceAccess : TField {
  static Variant Call(const TField* F, const Variant& V, TTextNotation Notation) {
    return (F->*(&TFieldCoerceAccess::Coerce))(V, Notation);
  }
};

Variant TParser::CoerceFor(TField* F, const Variant& V, TTextNotation Notation) {
  return TFieldCoerceAccess::Call(F, V, Notation);
}

// LIKE: * and % any run, ? and _ one character; Text and Pattern are case-folded.
bool LikeMatch(QStringView Text, QStringView Pattern) {
  qsizetype T = 0, P = 0, StarP = -1, StarT = 0;
  const qsizetype TN = Text.size(), PN = Pattern.size();
  while (T < TN) {
    if (P < PN && (Pattern[P] == QLatin1Char('*') || Pattern[P] == QLatin1Char('%'))) {
      StarP = P++;
      StarT = T;
    } else if (P < PN && (Pattern[P] == QLatin1Char('?') || Pattern[P] == QLatin1Char('_') || Pattern[P] == Text[T])) {
      ++P;
      ++T;
    } else if (StarP >= 0) {
      P = StarP + 1;
      T = ++StarT;
    } else {
      return false;
    }
  }
  while (P < PN && (Pattern[P] == QLatin1Char('*') || Pattern[P] == QLatin1Char('%'))) ++P;
  return P == PN;
}

}  // namespace

namespace {

using TNode = TFilterExpr::Node;

// A comparison of one column (a data column, or another field when Col is
// not needed) with a constant that is no NULL: the field, its column, the
// constant, and the operator as read with the field first ('x' < F is F > 'x').
bool ColumnBound(const TNode* N, TField*& Field, int& Col, Variant& Value, TCmpOp& Op) {
  if (N->K != TNode::nCmp || N->Partial || (N->LF != nullptr) == (N->RF != nullptr)) return false;
  const bool FieldFirst = N->LF != nullptr;
  Value = FieldFirst ? N->RV : N->LV;
  if (Value.IsClear()) return false;
  Field = FieldFirst ? N->LF : N->RF;
  Col = FieldFirst ? N->LCol : N->RCol;
  Op = N->Op;
  if (!FieldFirst) {
    switch (Op) {
      case opLt: Op = opGt; break;
      case opGt: Op = opLt; break;
      case opLe: Op = opGe; break;
      case opGe: Op = opLe; break;
      default: break;
    }
  }
  return true;
}

// A and B hold one column at least and at most one constant (in either order):
// together they keep the rows whose value the constant equals, as = does.
bool RangeOfOneValue(const TNode* A, const TNode* B, TField*& Field, int& Col, Variant& Value) {
  TField *FA = nullptr, *FB = nullptr;
  int CA = -1, CB = -1;
  Variant VA, VB;
  TCmpOp OA = opEq, OB = opEq;
  if (!ColumnBound(A, FA, CA, VA, OA) || !ColumnBound(B, FB, CB, VB, OB)) return false;
  if (FA != FB || CA != CB || !((OA == opGe && OB == opLe) || (OA == opLe && OB == opGe))) return false;
  // one constant: the same kind and, texts too, the same value exactly
  if (VA.Type() != VB.Type() || VarCompare(VA, VB, false) != 0) return false;
  Field = FA;
  Col = CA;
  Value = VA;
  return true;
}

// N tests one column for equality with a constant: "F = c" (no prefix match),
// or an AND of exactly "F >= c" and "F <= c".
bool EqualityTest(const TNode* N, TField*& Field, int& Col, Variant& Value) {
  TCmpOp Op = opEq;
  if (ColumnBound(N, Field, Col, Value, Op)) return Op == opEq;
  return N->K == TNode::nAnd && N->Items.size() == 2 &&
         RangeOfOneValue(N->Items[0].get(), N->Items[1].get(), Field, Col, Value);
}

TNode::ValueClass ClassOf(const Variant& V) {
  if (V.IsString()) return TNode::vcText;
  if (V.IsNumeric() || V.IsDate()) return TNode::vcNumber;
  return TNode::vcOther;
}

// A key equal for any two values of class C that VarCompare finds equal (text
// ignoring case); false when V has no such key and the row is tested operand
// by operand. Text folds case code point by code point, as VarCompare does.
bool ValueKey(const Variant& V, TNode::ValueClass C, std::size_t& Key) {
  if (ClassOf(V) != C) return false;
  if (C == TNode::vcText) {
    const QStringView S = V.StringView();
    std::uint64_t H = 1469598103934665603ull;
    const qsizetype N = S.size();
    for (qsizetype I = 0; I < N; ++I) {
      char32_t Ch = S[I].unicode();
      if (QChar::isHighSurrogate(Ch) && I + 1 < N && S[I + 1].isLowSurrogate()) {
        Ch = QChar::surrogateToUcs4(S[I], S[I + 1]);
        ++I;
      }
      H = (H ^ std::uint64_t(QChar::toCaseFolded(Ch))) * 1099511628211ull;
    }
    Key = std::size_t(H);
    return true;
  }
  if (C == TNode::vcNumber) {
    double D = V.Type() == varBoolean ? (V.AsBoolean() ? 1.0 : 0.0) : V.AsDouble();
    if (std::isnan(D)) return false;  // a NaN compares equal to every number
    if (D == 0) D = 0;                // -0 and 0 alike
    Key = std::hash<double>()(D);
    return true;
  }
  return false;
}

// Turns N into an nSet when it is an nOr of "Field = constant" and "Field IS
// NULL" tests of one data column, the constants all text or all numbers.
void IndexOrChain(TNode& N) {
  if (N.K != TNode::nOr || N.Items.size() < 2) return;
  TField* Field = nullptr;
  int Col = -1;
  TNode::ValueClass Class = TNode::vcOther;
  bool HasNull = false, HasValue = false;
  for (const auto& I : N.Items) {
    TField* F = nullptr;
    int C = -1;
    Variant V;
    if (I->K == TNode::nIsNull && !I->Negate && I->LF) {
      F = I->LF;
      C = I->LCol;
      HasNull = true;
    } else if (EqualityTest(I.get(), F, C, V)) {
      const TNode::ValueClass VC = ClassOf(V);
      std::size_t Key = 0;
      if (VC == TNode::vcOther || (HasValue && VC != Class) || !ValueKey(V, VC, Key)) return;
      Class = VC;
      HasValue = true;
    } else {
      return;
    }
    if (C < 0 || (Field && (F != Field || C != Col))) return;
    Field = F;
    Col = C;
  }
  N.K = TNode::nSet;
  N.LF = Field;
  N.LCol = Col;
  N.SetClass = Class;
  N.SetHasNull = HasNull;
  N.SetIndex.reserve(N.Items.size());
  for (int I = 0; I < int(N.Items.size()); ++I) {
    TField* F = nullptr;
    int C = -1;
    Variant V;
    if (!EqualityTest(N.Items[size_t(I)].get(), F, C, V)) continue;
    std::size_t Key = 0;
    ValueKey(V, Class, Key);
    N.SetIndex.emplace(Key, I);
  }
}

void IndexOrChains(TNode* N) {
  if (!N) return;
  IndexOrChains(N->A.get());
  for (auto& I : N->Items) IndexOrChains(I.get());
  IndexOrChain(*N);
}

}  // namespace

TFilterExpr::TFilterExpr(TDataSet* DataSet, const String& Text, TFilterOptions Options) : FDataSet(DataSet) {
  const auto ColumnHoldsText = [DataSet](int Col) {
    for (const Variant* Row : DataSet->FImpl->Rows)
      if (Row && Row[Col].IsString()) return true;
    return false;
  };
  TParser P(DataSet, Text, Options, ColumnHoldsText);
  FRoot = P.Parse();
  IndexOrChains(FRoot.get());
}

TFilterExpr::~TFilterExpr() = default;

namespace {

// True when N tests a data column for equality with a constant.
bool IsEquality(const TNode* N, TField*& Field, Variant& Value) {
  int Col = -1;
  return EqualityTest(N, Field, Col, Value) && Col >= 0;
}

// The first equality test of a data column in N's chain of ANDs (N itself
// when it is one), also one made of two operands side by side, "F >= c" and
// "F <= c" (a chain holding such a pair in parentheses holds them so).
bool FindEquality(const TNode* N, TField*& Field, Variant& Value) {
  if (!N) return false;
  if (N->K != TNode::nAnd) return IsEquality(N, Field, Value);
  for (const auto& I : N->Items)
    if (IsEquality(I.get(), Field, Value)) return true;
  int Col = -1;
  for (size_t A = 0; A + 1 < N->Items.size(); ++A)
    if (RangeOfOneValue(N->Items[A].get(), N->Items[A + 1].get(), Field, Col, Value) && Col >= 0) return true;
  return false;
}

}  // namespace

bool TFilterExpr::IsSimpleEquality(TField*& Field, Variant& Value) const {
  return FindEquality(FRoot.get(), Field, Value);
}

namespace {

// A value of field F's column against another, as VarCompare orders them,
// but bytes a number or a date field holds (HoldsOtherKind) as the engine
// orders them: after every other kind, equal to bytes alone (x'3132' is
// neither 12 nor '12').
int CompareKinds(const TField* F, const Variant& L, const Variant& R) {
  if (L.IsBytes() != R.IsBytes() && HoldsOtherKind(F, L.IsBytes() ? L : R)) return L.IsBytes() ? 1 : -1;
  return VarCompare(L, R, true);
}

struct TEval {
  const std::vector<Variant*>* Rows;
  int Row;

  Variant Get(TField* F, int Col, const Variant& Const) const {
    if (!F) return Const;
    if (Col >= 0) return (*Rows)[size_t(Row)][Col];
    return F->AsVariant();  // calculated or lookup: the dataset is in dsFilter on Row
  }

  bool Eval(const TFilterExpr::Node* N) const {
    using Node = TFilterExpr::Node;
    switch (N->K) {
      case Node::nConst: return N->Value;
      case Node::nAnd:
        for (const auto& I : N->Items)
          if (!Eval(I.get())) return false;
        return true;
      case Node::nOr:
        for (const auto& I : N->Items)
          if (Eval(I.get())) return true;
        return false;
      case Node::nSet: {
        const Variant& V = (*Rows)[size_t(Row)][N->LCol];
        if (V.IsClear()) return N->SetHasNull;
        std::size_t Key = 0;
        if (!ValueKey(V, N->SetClass, Key)) {
          // text against numbers and the like: compared the slow way
          for (const auto& I : N->Items)
            if (Eval(I.get())) return true;
          return false;
        }
        const auto Hits = N->SetIndex.equal_range(Key);
        for (auto It = Hits.first; It != Hits.second; ++It)
          if (Eval(N->Items[size_t(It->second)].get())) return true;
        return false;
      }
      case Node::nNot: return !Eval(N->A.get());
      case Node::nIsNull: return Get(N->LF, N->LCol, N->LV).IsClear() != N->Negate;
      case Node::nTruth: {
        const Variant V = Get(N->LF, N->LCol, N->LV);
        return !V.IsClear() && V.AsBoolean();
      }
      case Node::nLike: {
        const Variant V = Get(N->LF, N->LCol, N->LV);
        if (V.IsClear()) return false;
        const String S = (N->WrittenText ? OwnNumberText(V)
                          : V.IsBytes()    ? String::fromUtf8(V.AsBytes())
                                           : V.AsString())
                             .toCaseFolded();
        return LikeMatch(S, N->Pattern) != N->Negate;
      }
      case Node::nCmp: {
        const Variant L = Get(N->LF, N->LCol, N->LV);
        const Variant R = Get(N->RF, N->RCol, N->RV);
        if (L.IsClear() || R.IsClear()) return false;
        if (N->Partial) {
          const bool IsPrefix = N->RF ? R.AsString().startsWith(L.AsString(), Qt::CaseInsensitive)
                                      : L.AsString().startsWith(R.AsString(), Qt::CaseInsensitive);
          return N->Op == opEq ? IsPrefix : !IsPrefix;
        }
        const int C = CompareKinds(N->LF ? N->LF : N->RF, L, R);
        switch (N->Op) {
          case opEq: return C == 0;
          case opNe: return C != 0;
          case opLt: return C < 0;
          case opGt: return C > 0;
          case opLe: return C <= 0;
          case opGe: return C >= 0;
        }
        return false;
      }
    }
    return false;
  }
};

}  // namespace

bool TFilterExpr::Evaluate(int Row) const {
  TEval E{&FDataSet->FImpl->Rows, Row};
  return E.Eval(FRoot.get());
}

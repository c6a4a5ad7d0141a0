// The template language: calculations, calculated variables, conditions, conditional
// blocks, scans and the navigation functions.
#include "vReportLang.h"

#include "DateUtils.h"
#include "SysUtils.h"
#include "vtool.h"

#include <cmath>

namespace {


// The index of each word is the aggregate code GetAggregate switches on: 0 "Sum" through 4 "Avg",
// then 5 "GrandSum" through 9 "GrandAvg".
const char* const AggregateWords[10] = {"Sum",      "Max",      "Min",      "Count",      "Avg",
                                        "GrandSum", "GrandMax", "GrandMin", "GrandCount", "GrandAvg"};

// The text is trimmed and passed through NormalizeFloatStr before TryStrToFloat; on failure false
// is returned and Value keeps whatever it held before.
bool ReadNumber(const String& S, double& Value) {
  Extended E;
  if (!TryStrToFloat(NormalizeFloatStr(S.trimmed()), E)) return false;
  Value = E;
  return true;
}

// "word[X]" at the start of Term (any letter case): X, or false.
bool BracketArg(const String& Term, const char* Word, String& Arg) {
  // Example: Term "abs[A.X]" with Word "abs" gives N 3, Term[3] is '[', and Arg is mid(4, 8 - 3 -
  // 2), that is "A.X". The size test comes before Term[N] is read, so the index is valid; "abs[]"
  // passes with an empty Arg, which the callers reject.
  const int N = int(qstrlen(Word));
  if (!Term.startsWith(QLatin1String(Word), Qt::CaseInsensitive) || Term.size() < N + 2 || Term[N] != '[' ||
      !Term.endsWith(']'))
    return false;
  Arg = Term.mid(N + 1, Term.size() - N - 2);
  return true;
}

}  // namespace

// ---- calculations ---------------------------------------------------------------------

double TvReportLang::CalcValue(const String& Expr, bool IgnoreFieldErrors) {
  // The flag is saved and restored so that a nested calculation (UpdateCalcFields runs inside
  // scans whose tags also calculate) does not leave its own setting behind; the catch path
  // restores it before rethrowing for the same reason.
  const bool Saved = FIgnoreFieldErrors;
  FIgnoreFieldErrors = IgnoreFieldErrors;
  double V;
  try {
    V = Evaluate(Expr);
  } catch (...) {
    FIgnoreFieldErrors = Saved;
    throw;
  }
  FIgnoreFieldErrors = Saved;
  return V;
}

String TvReportLang::CalcExpression(const String& Expr, const String& Format, bool IgnoreFieldErrors) {
  // A format enclosed in '#' treats the number as a TDateTime: "#hh:nn#" formats V with "hh:nn".
  // Any other format goes through FormatFloat and then the dialect's NumberValue hook.
  const double V = CalcValue(Expr, IgnoreFieldErrors);
  if (Format.size() >= 2 && Format.startsWith('#') && Format.endsWith('#'))
    return FormatDateTime(Format.mid(1, Format.size() - 2), V);
  return NumberValue(FormatFloat(Format, V));
}

// Sums and differences of products of factors, left to right; a "-" at the start or
// after another operator is a sign; operators inside "[...]" and quotes belong to a
// function's argument.
double TvReportLang::Evaluate(const String& Expr) {
  const String S = Expr.trimmed();
  if (S.isEmpty()) return 0;
  String Name, Args, Rest;
  SplitFunctionCall(S, Name, Args, Rest);  // unbalanced brackets: error 0
  int Pos = 0;
  const double V = ParseSum(S, Pos);
  // Anything the parser did not consume is an error. Example: "1+2)" reads 1, then 2, and stops at
  // the ')' with Pos 3 of 4, so error 4 is raised with the whole text.
  if (Pos < S.size()) ReportErrorRaise(4, S);
  return V;
}

// Operators are applied left to right, so "10-3-2" is (10-3)-2 = 5, not 10-(3-2).
double TvReportLang::ParseSum(const String& S, int& Pos) {
  double V = ParseProduct(S, Pos);
  while (Pos < S.size() && (S[Pos] == '+' || S[Pos] == '-')) {
    const bool Minus = S[Pos++] == '-';
    const double R = ParseProduct(S, Pos);
    V = Minus ? V - R : V + R;
  }
  return V;
}

double TvReportLang::ParseProduct(const String& S, int& Pos) {
  double V = ParseFactor(S, Pos);
  while (Pos < S.size() && (S[Pos] == '*' || S[Pos] == '/')) {
    const bool Divide = S[Pos++] == '/';
    const double R = ParseFactor(S, Pos);
    // Division by zero yields 0 rather than infinity or an exception, so "6/0*2" is 0*2 = 0;
    // "8/2*2" is 8 because evaluation runs left to right.
    V = Divide ? (R == 0 ? 0 : V / R) : V * R;
  }
  return V;
}

double TvReportLang::ParseFactor(const String& S, int& Pos) {
  while (Pos < S.size() && S[Pos].isSpace()) ++Pos;
  // Each nested sign passes through TDepth, so a long chain such as "----1" ends with error 5 once
  // it exceeds ReportMaxDepth instead of recursing without limit.
  if (Pos < S.size() && (S[Pos] == '-' || S[Pos] == '+')) {
    TDepth Level(this, S);
    const bool Minus = S[Pos++] == '-';
    const double V = ParseFactor(S, Pos);
    return Minus ? -V : V;
  }
  String Term;
  bool Grouped = false;
  double GroupValue = 0;
  int Bracket = 0;
  bool Quoted = false;
  while (Pos < S.size()) {
    const QChar C = S[Pos];
    // Quote and bracket state decide whether an operator ends the term: inside "..." or [...] the
    // characters +, -, *, / and ( ) are copied into the term, so "strlen[a-b]" stays one term.
    if (C == '"') Quoted = !Quoted;
    if (!Quoted && C == '[') ++Bracket;
    if (!Quoted && C == ']' && Bracket > 0) --Bracket;
    if (!Quoted && Bracket == 0) {
      // A closing parenthesis at level 0 ends the factor and stays unconsumed, so the enclosing
      // group (or Evaluate's leftover check) sees it at Pos.
      if (C == ')') break;
      if (C == '(') {
        // A group; a name written before it stays around the group's value.
        TDepth Level(this, S);
        ++Pos;
        GroupValue = ParseSum(S, Pos);
        // A group opened by '(' must be closed at this level, otherwise error 0.
        if (Pos >= S.size() || S[Pos] != ')') ReportErrorRaise(0, S);
        ++Pos;
        if (Term.trimmed().isEmpty()) {
          Grouped = true;
          Term.clear();
        } else {
          // The value is written with 18 significant digits so that little precision is lost;
          // example: Term "X" followed by "(2+3)" becomes "X5", which EvaluateTerm then resolves
          // as a whole.
          Term += FloatToStrF(GroupValue, ffGeneral, 18, 0);
        }
        continue;
      }
      if (C == '+' || C == '-' || C == '*' || C == '/') {
        // The sign of an exponent ("1.5E-3") belongs to the number.
        double Dummy;
        // Example: Term "1.5E" followed by '-' gives chopped(1) "1.5", which reads as a number, so
        // the '-' is kept and "1.5E-3" stays one number. Term "NAME" followed by '-' gives "NAM",
        // which is not a number, so the term ends there.
        const bool Exponent = (C == '+' || C == '-') && Term.size() >= 2 &&
                              (Term.endsWith('e') || Term.endsWith('E')) && ReadNumber(Term.chopped(1), Dummy);
        if (!Exponent) break;
      }
    }
    Term += C;
    ++Pos;
  }
  if (Grouped && Term.trimmed().isEmpty()) return GroupValue;
  // Text after a group is kept with the group's value written in front of it, and the whole is
  // evaluated as one term.
  if (Grouped) Term = FloatToStrF(GroupValue, ffGeneral, 18, 0) + Term;
  Term = Term.trimmed();
  // An empty factor counts as 0, so "5+" evaluates to 5 and "()" to 0.
  return Term.isEmpty() ? 0 : EvaluateTerm(Term);
}

String TvReportLang::TagValueOf(const String& Text) {
  bool Found = false;
  String Value;
  EvaluateTag(Text.trimmed(), Found, Value);
  // When no tag meaning exists, the trimmed text itself is the value, so plain words and numbers
  // pass through unchanged.
  return Found ? Value : Text.trimmed();
}

double TvReportLang::EvaluateTerm(const String& Term) {
  // The steps are tried in order, and the first that applies gives the result; a term that matches
  // none of them ends with error 4.
  TDepth Level(this, Term);
  double V;
  // 1. A number.
  if (ReadNumber(Term, V)) return V;
  // 2. A field.
  if (ReportLangText::IsFieldRef(Term)) {
    try {
      const int Index = Term[0].unicode() - 'A';
      if (!IsActive(Index)) throw Exception("no dataset");
      TDataSet* DS = FSlots[Index].DataSet;
      const String Ref = Term.mid(2);
      // "#" and "##" give the dataset's record number and record count rather than a field.
      if (Ref == "#") return DS->RecNo();
      if (Ref == "##") return DS->RecordCount();
      TField* F = DS->FieldByName(Ref);
      if (dynamic_cast<TBooleanField*>(F)) return F->AsBoolean() ? 1 : 0;
      try {
        return F->AsFloat();
      } catch (const Exception&) {
        // A value that cannot be read as a number becomes 0 only while FIgnoreFieldErrors is set,
        // as it is for calculated variables.
        if (FIgnoreFieldErrors) return 0;
        throw;
      }
    } catch (const TReportException&) {
      throw;
    } catch (const Exception&) {
    }
  }
  // 3. Aggregates of calculated variables.
  String Arg;
  for (int Code = 9; Code >= 0; --Code)  // "GrandSum" before "Sum"
    if (BracketArg(Term, AggregateWords[Code], Arg) && !Arg.isEmpty()) return GetAggregate(Code, Arg);
  // 4, 5. Today and the time of day.
  if (SameText(Term, "Today[]")) return ++FOpaqueReads, std::floor(Date());
  // Only the fraction of the day is returned; 18:00 gives 0.75.
  if (SameText(Term, "Now[]")) return ++FOpaqueReads, Now() - std::floor(Now());
  // 6. abs[X].
  if (BracketArg(Term, "abs", Arg) && !Arg.isEmpty()) {
    if (AbsTakesExpression()) return std::fabs(Evaluate(Arg));
    // A single-character argument is read directly as a number; a longer one goes through
    // TagValueOf first. Example: "abs[-5]" resolves "-5" (no tag) to itself and gives 5. An
    // argument that is not numeric falls through to the later steps.
    if (ReadNumber(Arg.size() >= 2 ? TagValueOf(Arg) : Arg, V)) return std::fabs(V);
  }
  // 7. strlen[X].
  if (BracketArg(Term, "strlen", Arg) && Arg.size() >= 2) return TagValueOf(Arg).size();
  // 8. strpos[x, y] and strposcs[x, y].
  const bool CaseSens = BracketArg(Term, "strposcs", Arg);
  // The result is 1-based, with 0 meaning not found. Example: X whose value is "abcd" and Y
  // "\"cd\"" gives indexOf 2, so 3.
  if ((CaseSens || BracketArg(Term, "strpos", Arg)) && Arg.size() >= 2) {
    String Rest = Arg;
    const String X = NextParam(Rest, ',');
    const String Y = NextParam(Rest, ',');
    const String XV = TagValueOf(X);
    // A quoted Y is literal text, while X is always resolved as a tag.
    const String YV = Y.startsWith('"') ? UnquoteParam(Y) : TagValueOf(Y);
    return XV.indexOf(YV, 0, CaseSens ? Qt::CaseSensitive : Qt::CaseInsensitive) + 1;
  }
  // 9. A name whose value is a number.
  bool Found = false;
  // A variable or other name is tried last, and only a numeric value counts; anything else is
  // error 4.
  const String Named = LookupName(Term, Found);
  if (Found && ReadNumber(Named, V)) return V;
  ReportErrorRaise(4, Term);
}

// ---- calculated variables -------------------------------------------------------------

void TvReportLang::ParseCalcOption(int DSindex, const String& Text) {
  // The whole text is upper-cased, expressions included; an empty item stops the reading, so items
  // after ",," are ignored.
  for (String Item : Text.split(',')) {
    Item = Item.trimmed().toUpper();
    if (Item.isEmpty()) break;
    // A bare name is given its dataset's letter and is then its own expression: with DSindex 1,
    // "price" becomes name and expression "B.PRICE".
    if (!Item.contains('.') && !Item.contains('=') && DSindex >= 0) Item = String(QChar('A' + DSindex)) + "." + Item;
    // "TOTAL=A.X*2" gives Name "TOTAL" and Expression "A.X*2".
    const int Eq = int(Item.indexOf('='));
    const String Name = Eq < 0 ? Item : Item.left(Eq).trimmed();
    const String Expression = Eq < 0 ? Item : Item.mid(Eq + 1).trimmed();
    TCalcField* Found = nullptr;
    for (auto& C : FCalcFields)
      if (C->DSindex == DSindex && C->Name == Name) Found = C.get();
    // A variable defined again for the same dataset takes the new expression and resets its
    // per-scan Max, Min, Sum and Count; Init and the Grand values are left as they were.
    if (Found) {
      Found->Expression = Expression;
      Found->Max = Found->Min = Found->Sum = 0;
      Found->Count = 0;
    } else {
      auto C = std::make_unique<TCalcField>();
      C->DSindex = DSindex;
      C->Name = Name;
      C->Expression = Expression;
      FCalcFields.push_back(std::move(C));
    }
  }
}

// Called once for each record a scan outputs (for DSindex -1 in scans without a dataset). Only
// variables of that dataset are updated.
void TvReportLang::UpdateCalcFields(int DSindex) {
  for (auto& C : FCalcFields) {
    if (C->DSindex != DSindex) continue;
    // The value itself, not its text: a text read back would depend on the
    // locale's decimal separator and lose a value shown in exponent notation.
    double V;
    try {
      V = CalcValue(C->Expression, true);
      if (!std::isfinite(V)) throw Exception("not a number");
    } catch (const Exception&) {
      // A failed or non-finite value (for example the result of an overflow) ends the template
      // with error 1.
      ReportErrorRaise(1, C->Expression);
    }
    if (!C->Init) {
      // The first value seeds both the per-scan and the grand figures. Example: values 3 then 5
      // give Sum 8, Max 5, Min 3, Count 2.
      C->Max = C->Min = C->Sum = C->GrandMax = C->GrandMin = C->GrandSum = V;
      C->Count = C->GrandCount = 1;
      C->Init = true;
      continue;
    }
    C->Max = qMax(C->Max, V);
    C->Min = qMin(C->Min, V);
    C->Sum += V;
    C->Count += 1;
    C->GrandMax = qMax(C->GrandMax, V);
    C->GrandMin = qMin(C->GrandMin, V);
    C->GrandSum += V;
    C->GrandCount += 1;
  }
}

double TvReportLang::GetAggregate(int Code, const String& Name) {
  // Names are compared upper-cased, including their dataset prefix ("Sum[b.price]" finds
  // "B.PRICE"). When several datasets define the same name, the last one in the list wins; an
  // unknown name is error 1.
  const String U = Name.trimmed().toUpper();
  TCalcField* C = nullptr;
  for (auto& F : FCalcFields)
    if (F->Name == U) C = F.get();
  if (!C) ReportErrorRaise(1, Name);
  switch (Code) {
    case 0: return C->Sum;
    case 1: return C->Max;
    case 2: return C->Min;
    case 3: return C->Count;
    // Averages of zero records are 0 rather than a division by zero.
    case 4: return C->Count < 1 ? 0 : C->Sum / C->Count;
    case 5: return C->GrandSum;
    case 6: return C->GrandMax;
    case 7: return C->GrandMin;
    case 8: return C->GrandCount;
    default: return C->GrandCount < 1 ? 0 : C->GrandSum / C->GrandCount;
  }
}

void TvReportLang::ClearCalcFields() { FCalcFields.clear(); }

// ---- conditions -----------------------------------------------------------------------

String TvReportLang::ConditionOperand(const String& Operand, bool& IsNumber, double& Number) {
  IsNumber = false;
  const String Op = Operand.trimmed();
  // A quoted operand is text only: every quote character is removed and IsNumber stays false.
  if (Op.size() >= 2 && Op.startsWith('"') && Op.endsWith('"')) return String(Op).remove('"');
  try {
    if (Op.size() >= 2 && Op.startsWith('#') && Op.endsWith('#')) {
      const String D = Op.mid(1, Op.size() - 2);
      // A date literal has 8 digits (yyyymmdd) or 14 (yyyymmddhhnnss). Any other form, or an
      // invalid calendar date, leaves IsNumber false and falls through to the field and name steps
      // below.
      bool Ok = (D.size() == 8 || D.size() == 14);
      for (QChar C : D) Ok = Ok && C.isDigit();
      TDateTime DT = 0;
      if (Ok)
        Ok = TryEncodeDateTime(Word(D.mid(0, 4).toInt()), Word(D.mid(4, 2).toInt()), Word(D.mid(6, 2).toInt()),
                               Word(D.size() == 14 ? D.mid(8, 2).toInt() : 0),
                               Word(D.size() == 14 ? D.mid(10, 2).toInt() : 0),
                               Word(D.size() == 14 ? D.mid(12, 2).toInt() : 0), 0, DT);
      if (Ok) {
        IsNumber = true;
        Number = DT;
        return FloatToStr(DT);
      }
    } else {
      // Everything else is first tried as a calculation. A failure other than the nesting bound is
      // swallowed, so the operand can still be read as a field's text or a name.
      Number = Evaluate(Op);
      IsNumber = true;
      return FloatToStr(Number);
    }
  } catch (const Exception& E) {
    // A bound that was hit is not a failed operand.
    if (auto* R = dynamic_cast<const TReportException*>(&E); R && R->Code() == 5) throw;
  }
  // A field reference that does not calculate (for example a text field) is compared by its
  // formatted value.
  if (ReportLangText::IsFieldRef(Op)) return FieldTagValue(Op[0].unicode() - 'A', Op.mid(2), String());
  bool Found = false;
  const String V = LookupName(Op, Found);
  // An operand that is neither a number, a field nor a known name is error 4.
  if (!Found) ReportErrorRaise(4, Op);
  return V;
}

bool TvReportLang::EvalCondition(const String& Condition) {
  TDepth Level(this, Condition);
  const String C = Condition.trimmed();
  // 1. Parentheses hold a sub-condition.
  bool HasCall = false, Quoted = false;
  for (QChar Ch : C) {
    if (Ch == '"') Quoted = !Quoted;
    if (!Quoted && Ch == '(') HasCall = true;
  }
  if (HasCall) {
    String Name, Args, Rest;
    SplitFunctionCall(C, Name, Args, Rest);
    // The parenthesised part is evaluated first and replaced by a quoted TRUE or FALSE, which the
    // single-word step reads back. Example: "(A.X>1) and B.Y" becomes "\"TRUE\" and B.Y" when A.X
    // is above 1.
    return EvalCondition(Name + (EvalCondition(Args) ? "\"TRUE\"" : "\"FALSE\"") + Rest);
  }
  // 2. not.
  if (C.startsWith(QLatin1String("not "), Qt::CaseInsensitive)) {
    String Inner = C.mid(4);
    const int Next = int(Inner.indexOf(QLatin1String("not "), 0, Qt::CaseInsensitive));
    // The negated condition extends only up to the next "not "; text from that point on does not
    // take part.
    if (Next >= 0) Inner = Inner.left(Next);
    return !EvalCondition(Inner);
  }
  // 3, 4. and, or.
  const int And = int(C.indexOf(QLatin1String(" and "), 0, Qt::CaseInsensitive));
  // "and" is split before "or", at its first occurrence, so "a or b and c" reads as (a or b) and
  // c; both splits short-circuit.
  if (And >= 0) return EvalCondition(C.left(And)) && EvalCondition(C.mid(And + 5));
  const int Or = int(C.indexOf(QLatin1String(" or "), 0, Qt::CaseInsensitive));
  if (Or >= 0) return EvalCondition(C.left(Or)) || EvalCondition(C.mid(Or + 4));
  // 5. Comparison.
  QStringList Ops = {"==", ">=", "<=", "<>", "=", ">", "<"};
  Ops += ExtraOperators();
  for (const String& Op : Ops) {
    const int At = int(C.indexOf(Op));
    if (At < 0) continue;
    bool LNum, RNum;
    double L = 0, R = 0;
    const String LT = ConditionOperand(C.left(At), LNum, L);
    const String RT = ConditionOperand(C.mid(At + Op.size()), RNum, R);
    // Numbers compare as numbers, so "1.0 = 1" holds. Otherwise "==" is case-sensitive and the
    // other operators compare text without case: "abc" = "ABC" is true, "abc" == "ABC" is false.
    if (LNum && RNum && !ExtraOperators().contains(Op)) {
      if (Op == "==" || Op == "=") return L == R;
      if (Op == ">=") return L >= R;
      if (Op == "<=") return L <= R;
      if (Op == "<>") return L != R;
      if (Op == ">") return L > R;
      if (Op == "<") return L < R;
      return false;
    }
    if (Op == "==") return LT == RT;
    const int Cmp = LT.compare(RT, Qt::CaseInsensitive);
    if (Op == "=") return Cmp == 0;
    if (Op == "<>") return Cmp != 0;
    if (Op == ">") return Cmp > 0;
    if (Op == "<") return Cmp < 0;
    if (Op == ">=") return Cmp >= 0;
    if (Op == "<=") return Cmp <= 0;
    return ExtraCompare(Op, LT, RT);
  }
  // 6. A single word.
  if (C == "\"FALSE\"") return false;
  if (C == "\"TRUE\"") return true;
  // A bare field reference: "A.0" is true when the dataset is empty, "A.@" gives the scan's end
  // flag, and any other name reads the field as a boolean. A failure here falls through to error
  // 4.
  if (C.size() >= 3 && C[1] == '.' && ReportLangText::IsUpperLetter(C[0])) {
    const int Index = C[0].unicode() - 'A';
    try {
      if (!IsActive(Index)) throw Exception("no dataset");
      if (C[2] == '0') return FSlots[Index].DataSet->IsEmpty();
      if (C[2] == '@') return FSlots[Index].EndFlag;
      return FSlots[Index].DataSet->FieldByName(C.mid(2))->AsBoolean();
    } catch (const TReportException&) {
      throw;
    } catch (const Exception&) {
    }
  }
  ReportErrorRaise(4, C);
}

// ---- conditional blocks -----------------------------------------------------------------

void TvReportLang::ProcessIfBlocks(bool IifKind, bool All, String& Text) {
  // This is a cheap test that avoids building the tags when Text holds no block of this kind.
  if (FindTag(Text, IifKind ? QStringView(u"iif") : QStringView(u"if")) < 0) return;
  const String Open = TagOpen(), Close = TagClose();
  const String OpenTag = Open + (IifKind ? "iif" : "if");
  const String ElseTag = Open + (IifKind ? "elseiif" : "elseif") + Close;
  const String EndTag = Open + (IifKind ? "endiif" : "endif") + Close;
  auto Find = [&](const String& What, int From) { return int(Text.indexOf(What, From, Qt::CaseInsensitive)); };
  auto FindOpen = [&](int From) { return Find(OpenTag, From); };
  for (int Guard = 0;; ++Guard) {
    // Each round resolves one block, so the number of blocks a text may hold is bounded by
    // ReportMaxRows.
    if (Guard > ReportMaxRows) ReportErrorRaise(5, OpenTag);
    const int Start = FindOpen(0);
    if (Start < 0) return;
    const int OpenEnd = Find(Close, Start + OpenTag.size());
    if (OpenEnd < 0) ReportErrorRaise(3, EndTag);
    // The matching end tag, and the else tag of this level.
    int Depth = 1, Pos = OpenEnd + Close.size(), End = -1, Else = -1;
    while (End < 0) {
      const int NextOpen = FindOpen(Pos);
      const int NextEnd = Find(EndTag, Pos);
      const int NextElse = Find(ElseTag, Pos);
      if (NextEnd < 0) ReportErrorRaise(3, EndTag);
      // An else tag counts only when it comes before both the next end tag and the next open tag.
      if (NextElse >= 0 && NextElse < NextEnd && (NextOpen < 0 || NextElse < NextOpen)) {
        if (Depth == 1 && Else < 0) Else = NextElse;
        Pos = NextElse + ElseTag.size();
      } else if (NextOpen >= 0 && NextOpen < NextEnd) {
        ++Depth;
        Pos = NextOpen + OpenTag.size();
      } else {
        if (--Depth == 0) End = NextEnd;
        Pos = NextEnd + EndTag.size();
      }
    }
    // Example: the tag "if(A.X>1)" splits into Name "if" and Args "A.X>1", which is the condition.
    const String Tag = UnescapeTag(Text.mid(Start + Open.size(), OpenEnd - Start - Open.size()));
    String Name, Args, Rest;
    SplitFunctionCall(Tag, Name, Args, Rest);
    const int BodyStart = OpenEnd + Close.size();
    const String Then = Text.mid(BodyStart, (Else >= 0 ? Else : End) - BodyStart);
    const String ElsePart = Else >= 0 ? Text.mid(Else + ElseTag.size(), End - Else - ElseTag.size()) : String();
    const String Chosen = ChosenBranch(EvalCondition(Args) ? Then : ElsePart);
    // The whole block, including its tags, is replaced by the chosen branch, and the next round
    // searches again from the start. Blocks nested in that branch are therefore resolved in later
    // rounds when All is set.
    Text = Text.left(Start) + Chosen + Text.mid(End + EndTag.size());
    if (!All) return;
  }
}

// ---- navigation -------------------------------------------------------------------------

String TvReportLang::Navigate(const String& Tag) {
  // A slot that is not active ignores navigation; every navigation tag produces empty text.
  const int Index = ParseDatasetArg(Tag);
  if (!IsActive(Index)) return String();
  TSlot& S = FSlots[Index];
  TDataSet* DS = S.DataSet;
  // Only a move that succeeded advances FRecNbr; FRecNbrDS0 advances only on "next" of slot A.
  auto Counted = [&](bool Moved, bool IsNext) {
    if (!Moved) return;
    ++FRecNbr;
    if (IsNext && Index == 0) ++FRecNbrDS0;
  };
  if (Tag.startsWith(QLatin1String("next("), Qt::CaseInsensitive)) {
    DS->Next();
    S.EndFlag = DS->Eof();
    Counted(!DS->Eof(), true);
  } else if (Tag.startsWith(QLatin1String("prev("), Qt::CaseInsensitive)) {
    DS->Prior();
    S.EndFlag = DS->Bof();
    Counted(!DS->Bof(), false);
  } else if (Tag.startsWith(QLatin1String("first("), Qt::CaseInsensitive)) {
    DS->First();
    S.EndFlag = DS->Eof();
  } else if (Tag.startsWith(QLatin1String("last("), Qt::CaseInsensitive)) {
    DS->Last();
    S.EndFlag = DS->Bof();
  } else if (Tag.startsWith(QLatin1String("getbookmark("), Qt::CaseInsensitive)) {
    S.Bookmark = DS->GetBookmark();
    S.HasBookmark = true;
  } else if (S.HasBookmark) {  // gotobookmark
    DS->GotoBookmark(S.Bookmark);
    S.EndFlag = DS->Eof();
  }
  return String();
}

// ---- scans ------------------------------------------------------------------------------

TvReportLang::TLangState TvReportLang::LangState() const {
  TLangState S;
  // Each slot adds three numbers: RecNo, Bof + 2*Eof, and EndFlag + 2*HasBookmark, with -1 for the
  // first two when the slot is inactive. Example: an active slot on record 3, at neither end, with
  // no flags, gives 3, 0, 0.
  for (const TSlot& Slot : FSlots) {
    const bool Active = Slot.DataSet && Slot.DataSet->Active();
    S.Places.push_back(Active ? Slot.DataSet->RecNo() : -1);
    S.Places.push_back(Active ? int(Slot.DataSet->Bof()) + 2 * int(Slot.DataSet->Eof()) : -1);
    S.Places.push_back(int(Slot.EndFlag) + 2 * int(Slot.HasBookmark));
    if (Slot.HasBookmark) S.Bookmarks.push_back(Slot.Bookmark);
  }
  S.Variables = FVariables->Text();
  for (const auto& C : FCalcFields) {
    // The names and expressions join the ten figures, so redefining a variable also counts as a
    // change.
    S.CalcNames += C->Name + u'=' + C->Expression + u'\n';
    S.Calc.insert(S.Calc.end(), {double(C->DSindex), double(C->Init), C->Max, C->Min, C->Sum, double(C->Count),
                                 C->GrandMax, C->GrandMin, C->GrandSum, double(C->GrandCount)});
  }
  return S;
}

void TvReportLang::ParseScanTag(const String& Tag, TScanInfo& Info) {
  const QStringList Items = Tag.split(';');
  for (int I = 0; I < Items.size(); ++I) {
    const String Item = Items[I].trimmed();
    // An empty item ends the reading; options after it are ignored.
    if (Item.isEmpty()) break;
    if (I == 0) {
      // The first item names the dataset; DS is empty when it names none.
      Info.DSindex = ParseDatasetArg(Item);
      Info.DS = Info.DSindex >= 0 ? String(QChar('A' + Info.DSindex)) : String();
      continue;
    }
    String Name, Args, Rest;
    SplitFunctionCall(Item, Name, Args, Rest);
    Name = Name.trimmed();
    // Text after the closing parenthesis, or an item without a name, is error 5.
    if (!Rest.trimmed().isEmpty() || Name.isEmpty()) ReportErrorRaise(5, Tag);
    auto Number = [&] {
      bool Ok = false;
      const int N = Args.trimmed().toInt(&Ok);
      // A number outside 0..ReportMaxRows is error 5; text that is not a number counts as 0.
      if (Ok && (N < 0 || N > ReportMaxRows)) ReportErrorRaise(5, Tag);
      return Ok ? N : 0;
    };
    if (SameText(Name, "while")) Info.WhileCond = Args.trimmed();
    else if (SameText(Name, "skipif")) Info.SkipCond = Args.trimmed();
    else if (SameText(Name, "sep")) Info.Sep = Args;
    else if (SameText(Name, "newline")) Info.NewLine = true;
    else if (SameText(Name, "newpar")) Info.NewPar = true;
    else if (SameText(Name, "newcol")) Info.NewCol = true;
    else if (SameText(Name, "newpage")) Info.NewPage = true;
    else if (SameText(Name, "noifempty")) Info.NoIfEmpty = true;
    else if (SameText(Name, "nofirst")) Info.NoFirst = true;
    else if (SameText(Name, "minrows")) Info.MinRows = Number();
    else if (SameText(Name, "maxrows")) Info.MaxRows = Number();
    else if (SameText(Name, "calc")) ParseCalcOption(Info.DSindex, Args);
    else if (Name.startsWith(QLatin1String("tblrow"), Qt::CaseInsensitive)) {
      bool Ok = false;
      // Example: "tblrow2(A.X>0)" gives N 2, so the list is resized to 2 entries and entry 1 holds
      // "A.X>0".
      const int N = Name.mid(6).toInt(&Ok);
      if (!Ok || N < 1 || N > 1000) ReportErrorRaise(5, Tag);
      Info.TblScan = true;
      Info.TblRowCond.resize(size_t(N));
      Info.TblRowCond[size_t(N - 1)] = Args.trimmed();
    } else {
      ReportErrorRaise(5, Tag);
    }
  }
}

void TvReportLang::ScanTableRows(const String& Body, const TScanInfo& Info, String& Prefix, std::vector<String>& Rows,
                                 String& Suffix) {
  String RowStart, RowEnd, TableEnd;
  // Table-row scans need a dialect with table markup; error 5 otherwise.
  if (!TableMarkup(RowStart, RowEnd, TableEnd)) ReportErrorRaise(5, "tblrow");
  const int First = int(FindTableMarkup(Body, RowStart, 0));
  const int TEnd = int(FindTableMarkup(Body, TableEnd, 0));
  if (TEnd < 0) ReportErrorRaise(5, TableEnd);
  if (First < 0 || First > TEnd) ReportErrorRaise(5, RowStart);
  // Prefix runs up to the first row start and Suffix from the table end onward. Each row runs from
  // its row start through its row end, and every row must end before the table end or the result
  // is error 5.
  Prefix = Body.left(First);
  Suffix = Body.mid(TEnd);
  int Pos = First;
  while (Pos >= 0 && Pos < TEnd) {
    const int E = int(FindTableMarkup(Body, RowEnd, Pos));
    if (E < 0 || E > TEnd) ReportErrorRaise(5, RowEnd);
    Rows.push_back(Body.mid(Pos, E + RowEnd.size() - Pos));
    // The next row start is searched from the row end, so text between two rows is not part of any
    // row.
    Pos = int(FindTableMarkup(Body, RowStart, E));
  }
}

// Kind: 0 header, 1 data, 2 footer.
String TvReportLang::TableRows(const std::vector<String>& Rows, const TScanInfo& Info, int Kind) {
  String Out;
  for (size_t I = 0; I < Rows.size(); ++I) {
    // Rows beyond the tblrow options have no condition and are plain data rows.
    const String Cond = I < Info.TblRowCond.size() ? Info.TblRowCond[I].trimmed() : String();
    const bool Header = SameText(Cond, "h") || SameText(Cond, "header");
    const bool Footer = SameText(Cond, "f") || SameText(Cond, "footer");
    bool Take;
    if (Kind == 0) Take = Header;
    else if (Kind == 2) Take = Footer;
    else if (Header || Footer || Cond == "0" || SameText(Cond, "hide")) Take = false;
    else Take = Cond.isEmpty() || Cond == "1" || EvalCondition(Cond);
    if (Take) Out += ProcessTagsPass(Rows[I]);
  }
  return Out;
}

void TvReportLang::RunScan(String& Text, String& Output) {
  if (Text.isEmpty()) return;
  TDepth Level(this, QStringView(Text).left(80));
  const String Open = TagOpen(), Close = TagClose();
  // Text starts with the scan tag itself, so the closing delimiter is searched after its opening
  // one.
  const int TagEnd = int(Text.indexOf(Close, Open.size()));
  if (TagEnd < 0) ReportErrorRaise(5, Text.left(80));
  const String Tag = UnescapeTag(Text.mid(Open.size(), TagEnd - Open.size()));
  Text = Text.mid(TagEnd + Close.size());
  AfterScanMarker(Text);
  TScanInfo Info;
  ParseScanTag(Tag, Info);

  // The first matching end tag closes the scan; when the first item names no dataset, this is
  // "endscan()".
  const String EndTag = Open + "endscan(" + Info.DS + ")" + Close;
  const int EndAt = int(Text.indexOf(EndTag, 0, Qt::CaseInsensitive));
  if (EndAt < 0) ReportErrorRaise(3, EndTag);
  String Body = Text.left(EndAt);
  Text = Text.mid(EndAt + EndTag.size());
  AfterScanMarker(Text);
  // Without a dataset only a while condition or a row limit ends the scan.
  if (Info.DSindex < 0 && Info.WhileCond.isEmpty() && Info.MaxRows <= 0) ReportErrorRaise(5, Tag);

  TSlot* Slot = Info.DSindex >= 0 ? &FSlots[Info.DSindex] : nullptr;
  // Without "nofirst" the scan starts at the first record; with it, the scan continues from the
  // current one.
  if (Slot && IsActive(Info.DSindex) && !Info.NoFirst) {
    Slot->DataSet->First();
    Slot->EndFlag = Slot->DataSet->Eof();
  }
  // An empty dataset with "noifempty" outputs nothing at all: no entry text, no rows and no
  // footer.
  if (Info.NoIfEmpty && !HasData(Info.DSindex)) return;

  // The scan's text goes straight onto Output: no copy of a long scan is made.
  String Footer;
  const String EntryTag = Open + "scanentry(" + Info.DS + ")" + Close;
  const int Entry = int(Body.indexOf(EntryTag, 0, Qt::CaseInsensitive));
  if (Entry >= 0) {
    // The text before "scanentry" is output once, before any record.
    Output += ProcessTagsPass(Body.left(Entry));
    Body = Body.mid(Entry + EntryTag.size());
    AfterScanMarker(Body);
  }
  const String FooterTag = Open + "scanfooter(" + Info.DS + ")" + Close;
  const int FooterAt = int(Body.indexOf(FooterTag, 0, Qt::CaseInsensitive));
  if (FooterAt >= 0) {
    // The text after "scanfooter" is kept out of the record body and output once at the end.
    Footer = Body.mid(FooterAt + FooterTag.size());
    AfterScanMarker(Footer);
    Body = Body.left(FooterAt);
  }

  String Prefix, Suffix;
  std::vector<String> Rows;
  if (Info.TblScan) {
    ScanTableRows(Body, Info, Prefix, Rows, Suffix);
    Output += Prefix;
    // A table scan writes the prefix and the header rows first, then data rows per record, then
    // footer rows and the suffix.
    Output += TableRows(Rows, Info, 0);
  }
  String Separator;
  int Count = 0, Steps = 0;
  while (HasData(Info.DSindex)) {
    // The step bound applies only without a dataset; a dataset scan ends at Eof.
    if (++Steps > ReportMaxRows && Info.DSindex < 0) ReportErrorRaise(5, Tag);
    // Without a dataset, a pass that changes nothing the next one reads, and
    // brings the row limit no nearer, repeats forever: a runaway loop at once.
    TLangState Before;
    const int OpaqueBefore = FOpaqueReads;
    if (Info.DSindex < 0) Before = LangState();
    // The while condition is tested before each record. A skipped record is neither output nor
    // counted toward maxrows or minrows, yet the dataset still moves on.
    if (!Info.WhileCond.isEmpty() && !EvalCondition(Info.WhileCond)) break;
    const bool Skip = !Info.SkipCond.isEmpty() && EvalCondition(Info.SkipCond);
    if (!Skip) {
      if (Info.MaxRows > 0 && Count >= Info.MaxRows) break;
      ++Count;
      UpdateCalcFields(Info.DSindex);
      // Once the text is long, the records to come at the size of those so far tell
      // its final size.
      const qsizetype Expected = Slot && Output.size() >= (qsizetype(2) << 20) && Slot->DataSet->RecordCount() > Count
                                     ? Output.size() / Count * (Slot->DataSet->RecordCount() + 1)
                                     : 0;
      if (Info.TblScan) {
        AppendLong(Output, TableRows(Rows, Info, 1), Expected);
      } else {
        // The separator is written before each record but the first, so none trails the last
        // record.
        Output += Separator;
        AppendLong(Output, ProcessTagsPass(Body), Expected);
        // When several break options are set, only one applies: page before column, line and
        // paragraph.
        Separator = SeparatorText(Info.Sep) + (Info.NewPage  ? BreakMarkup(0)
                                : Info.NewCol ? BreakMarkup(1)
                                : Info.NewLine ? BreakMarkup(2)
                                : Info.NewPar  ? BreakMarkup(3)
                                               : String());
      }
      ScanRecordDone(Output);
    }
    // A pass without a dataset that changed no state and read no events or clock would repeat
    // exactly. When it was skipped, or no maxrows limit counts it, it ends the template with error
    // 5 instead of looping.
    if (Info.DSindex < 0 && (Skip || Info.MaxRows <= 0) && FOpaqueReads == OpaqueBefore && LangState() == Before)
      ReportErrorRaise(5, Tag);
    if (Info.DSindex >= 0) {
      TDataSet* DS = Slot->DataSet;
      DS->Next();
      Slot->EndFlag = DS->Eof();
      // Eof ends the scan without counting a record; FRecNbr counts each record moved to.
      if (DS->Eof()) break;
      ++FRecNbr;
      if (Info.DSindex == 0) ++FRecNbrDS0;
    }
  }
  // Missing rows are filled by repeating the body with the state as the loop left it. Example:
  // minrows 5 after 2 records adds 3; when no record was output, the first filler has no
  // separator.
  while (Count < Info.MinRows) {
    ++Count;
    AppendLong(Output, Info.TblScan ? TableRows(Rows, Info, 1) : Separator + ProcessTagsPass(Body));
  }
  if (Info.TblScan) {
    Output += TableRows(Rows, Info, 2);
    Output += Suffix;
  }
  // The footer is processed after the last record, so its tags see the final aggregates and
  // dataset position.
  Output += ProcessTagsPass(Footer);
}

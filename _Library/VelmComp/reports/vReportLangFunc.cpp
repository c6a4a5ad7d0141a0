// The template language: functions, parameters and variables.
#include "vReportLang.h"

#include "NumToText.h"
#include "SysUtils.h"
#include "vtool.h"

// Cuts the first parameter off S and returns it, leaving in S what follows the separator Sep. A
// parameter starting with a quote is read up to its closing quote, with a doubled quote as one
// literal quote. A str_ call is taken whole. Anything else runs to the first Sep outside quotes
// and brackets. Example: S = `"a""b", x` returns `"a"b"` and leaves S as " x".
String TvReportLang::NextParam(String& S, QChar Sep) {
  S = S.trimmed();
  String P;
  if (S.startsWith('"')) {
    int I = 1;
    String Inner;
    for (;;) {
      // Running out of text before the closing quote raises error 5 with the remaining text.
      if (I >= S.size()) ReportErrorRaise(5, S);
      if (S[I] == '"') {
        if (I + 1 < S.size() && S[I + 1] == '"') {
          Inner += '"';
          I += 2;
          continue;
        }
        break;
      }
      Inner += S[I++];
    }
    // The outer quotes are put back so callers can tell a literal from a tag name by its first
    // character; inner quotes are no longer doubled.
    P = '"' + Inner + '"';
    S = S.mid(I + 1);
  } else if (ReportLangText::StartsText(S, "str_")) {
    String Name, Args, Rest;
    SplitFunctionCall(S, Name, Args, Rest);
    P = (Name + "(" + Args + ")").trimmed();
    S = Rest;
  } else {
    int Depth = 0;
    bool Quoted = false;
    int I = 0;
    for (; I < S.size(); ++I) {
      const QChar C = S[I];
      // Separators and brackets inside quotes are ignored, so `"a,b"` stays one parameter.
      if (C == '"') Quoted = !Quoted;
      if (Quoted) continue;
      if (C == '(' || C == '[') ++Depth;
      // A closing bracket with no opener is ignored rather than driving Depth below zero, which
      // would hide every later separator.
      if ((C == ')' || C == ']') && Depth > 0) --Depth;
      if (C == Sep && Depth == 0) break;
    }
    P = S.left(I).trimmed();
    S = S.mid(I);
  }
  S = S.trimmed();
  // Whatever follows the parameter must begin with Sep, which is dropped; an empty rest marks the
  // last parameter, any other text raises error 5.
  if (!S.isEmpty()) {
    if (S[0] != Sep) ReportErrorRaise(5, S);
    S = S.mid(1);
  }
  return P;
}

// Drops the first and last character, so P is expected to be quoted. An inner text starting with
// an apostrophe also loses its outer apostrophes and is kept verbatim; otherwise `<TAB>` in any
// case becomes a tab character. Example: `"'a<TAB>'"` gives "a<TAB>", while `"a<tab>b"` gives a,
// tab, b.
String TvReportLang::UnquoteParam(const String& P) {
  String R = P.mid(1, P.size() - 2);
  if (R.startsWith('\'')) return R.mid(1, R.size() - 2);
  return R.replace("<TAB>", "\t", Qt::CaseInsensitive);
}

String TvReportLang::FunctionValue(const String& Tag, const String& Format, bool& Handled) {
  using namespace ReportLangText;
  TDepth Level(this, Tag);
  // Handled stays true for every recognised prefix and is reset only when no function matches, so
  // callers can tell an empty result from an unknown tag.
  Handled = true;
  String Name, Args, Rest;
  if (StartsText(Tag, "seplist")) {
    SplitFunctionCall(Tag, Name, Args, Rest);
    return SepList(Args);
  }
  if (StartsText(Tag, "firstvalue")) {
    SplitFunctionCall(Tag, Name, Args, Rest);
    return FirstValue(Args);
  }
  if (StartsText(Tag, "case(")) {
    SplitFunctionCall(Tag, Name, Args, Rest);
    return CaseValue(Args);
  }
  if (StartsText(Tag, "numtotext")) {
    SplitFunctionCall(Tag, Name, Args, Rest);
    return NumToTextValue(Args, Format);
  }
  if (StartsText(Tag, "str_")) return StrFunction(Tag);
  Handled = false;
  return String();
}

// The first quoted text anywhere in Args is the separator, capped at 255 characters, with `*|`
// turned into SepListBreak(). It is cut out of the list, and the remaining comma items are joined
// by it. Example: `"; ", A.x, B.y` leaves items "", "A.x", "B.y" and yields "1; 2", or just "2"
// when A.x is empty.
String TvReportLang::SepList(const String& Args) {
  String A = Args;
  String Sep;
  const int Q1 = int(A.indexOf('"'));
  const int Q2 = Q1 >= 0 ? int(A.indexOf('"', Q1 + 1)) : -1;
  if (Q2 > Q1) {
    Sep = A.mid(Q1 + 1, Q2 - Q1 - 1).left(255);
    Sep.replace("*|", SepListBreak());
    A.remove(Q1, Q2 - Q1 + 1);
  }
  const QStringList Items = A.split(',');
  String Out;
  bool First = true;
  for (int I = 0; I < Items.size(); ++I) {
    const String Item = Items[I].trimmed();
    if (Item.isEmpty()) {
      // An empty first item is the gap the cut separator left; any later empty item ends the list.
      if (I == 0) continue;
      break;
    }
    const String V = TagValueOf(Item);
    if (V.isEmpty()) continue;
    if (!First) Out += Sep;
    Out += V;
    First = false;
  }
  return Out;
}

String TvReportLang::FirstValue(const String& Args) {
  // Items are split at every comma with no quote handling, and the first non-empty tag value wins.
  for (const String& Item : Args.split(',')) {
    const String V = TagValueOf(Item.trimmed());
    if (!V.isEmpty()) return V;
  }
  return String();
}

// The first ';' item is the subject; each later item reads "condition, value". The condition is
// appended to the untrimmed subject and evaluated, so `A.x ; =1, B.y` tests "A.x =1". `#ELSE#`
// always matches.
String TvReportLang::CaseValue(const String& Args) {
  const QStringList Items = Args.split(';');
  if (Items.isEmpty()) return String();
  const String Subject = Items[0];
  for (int I = 1; I < Items.size(); ++I) {
    const String Item = Items[I];
    // An empty item stops the search with an empty result, even if later items would match.
    if (Item.trimmed().isEmpty()) return String();
    const int Comma = int(Item.indexOf(','));
    const String Cond = (Comma < 0 ? Item : Item.left(Comma)).trimmed();
    String Value = Comma < 0 ? String() : Item.mid(Comma + 1);
    const int Second = int(Value.indexOf(','));
    // Text after a second comma is dropped, so a value cannot itself contain commas.
    if (Second >= 0) Value = Value.left(Second);
    if (SameText(Cond, "#ELSE#") || EvalCondition(Subject + Cond)) return TagValueOf(Value.trimmed());
  }
  return String();
}

bool TvReportLang::ArgumentValue(const String& Arg, String& Value) {
  const String A = Arg.trimmed();
  // A quoted argument is returned without its quotes as a literal; doubled quotes are left as they
  // are.
  if (A.size() >= 2 && A.startsWith('"') && A.endsWith('"')) {
    Value = A.mid(1, A.size() - 2);
    return true;
  }
  bool Found = false;
  EvaluateTag(A, Found, Value);
  // An unknown tag yields "?tag?" with false, and NumToTextValue returns that text unchanged.
  if (!Found) Value = "?" + A + "?";
  return Found;
}

namespace {

// The amount a number text writes, read as the locale's programs write
// numbers (TryDisplayTextToFloat: the decimal separator, the thousand
// separator between every three digits of the whole part, the currency
// symbol), and with a blank between two digits grouping as the locale's
// thousand separator does ("1 234,50" typed with plain blanks). A text in
// another notation is no number ("12.50" under de_DE, "1,5" under en_US, "12 50"):
// a separator is never dropped to read another amount.
bool ReadAmountText(const String& Text, Extended& Value) {
  return TryDisplayTextToFloat(BlanksAsThousandSeparators(Text.trimmed(), FormatSettings), Value, FormatSettings);
}

}  // namespace

String TvReportLang::NumToTextValue(const String& Args, const String& Format) {
  String Value;
  if (!ArgumentValue(Args, Value)) return Value;
  // blanks alone are no amount, as an empty text
  if (Value.trimmed().isEmpty()) return String();
  // Format reads "currency;subcurrency;language"; missing parts are empty.
  const QStringList Parts = Format.split(';');
  const String Currency = Parts.value(0).trimmed();
  const String SubCurrency = Parts.value(1).trimmed();
  const String Lang = Parts.value(2).trimmed();
  Extended D;
  // An amount the locale cannot read, or an exception from the converter, is shown as "?value?".
  if (!ReadAmountText(Value, D)) return "?" + Value + "?";
  try {
    return Lang.isEmpty() || SameText(Lang, "CZ") ? NumToWordsCZ(" ", Currency, SubCurrency, D)
                                                  : NumToWordsEN(" ", Currency, SubCurrency, D);
  } catch (const Exception&) {
    return "?" + Value + "?";
  }
}

// Every branch first evaluates the leading parameter as the subject text.
String TvReportLang::StrFunction(const String& Tag) {
  // Every failure is error 4 with the tag and the failure's own message.
  auto Fail = [&](const String& Msg) {
    ReportErrorRaise(4, Tag + "; " + QStringLiteral("Incorrect tag \"%1\".").arg(Msg));
  };
  try {
    String Name, Args, Rest;
    SplitFunctionCall(Tag, Name, Args, Rest);
    if (!Rest.trimmed().isEmpty()) Fail(Rest.trimmed());
    Name = Name.trimmed().toLower();
    String S = Args;
    // A parameter: a quoted text without its quotes, else the value of the tag.
    auto ParamValue = [&](const String& P) { return P.startsWith('"') ? UnquoteParam(P) : TagValueOf(P); };
    auto Position = [&](const String& P) {
      bool Ok = false;
      const int N = P.toInt(&Ok);
      if (!Ok) Fail(P);
      return N;
    };
    auto NoMore = [&] {
      if (!S.trimmed().isEmpty()) Fail(S.trimmed());
    };
    const String V = ParamValue(NextParam(S, ','));
    if (Name == "str_part" || Name == "str_partcs") {
      const Qt::CaseSensitivity CS = Name == "str_partcs" ? Qt::CaseSensitive : Qt::CaseInsensitive;
      const String FromP = NextParam(S, ',');
      const String ToP = NextParam(S, ',');
      NoMore();
      // Positions are 1-based. A quoted From is the found position plus one, giving 0 when the
      // text is missing. A quoted To is searched from From and is excluded from the result; a
      // numeric To is a length. Example: subject "Hello world", From "o", To 3 gives From 5, To 8
      // and the result "o w".
      const int From = FromP.startsWith('"') ? int(V.indexOf(UnquoteParam(FromP), 0, CS)) + 1 : Position(FromP);
      int To;
      if (ToP.startsWith('"'))
        To = From >= 1 ? int(V.indexOf(UnquoteParam(ToP), From - 1, CS)) + 1 : 0;
      else
        To = From + Position(ToP);
      if (From < 1 || To < 1) return String();
      return V.mid(From - 1, qMax(0, To - From));
    }
    if (Name == "str_replace" || Name == "str_replacecs") {
      const Qt::CaseSensitivity CS = Name == "str_replacecs" ? Qt::CaseSensitive : Qt::CaseInsensitive;
      String R = V;
      // Old/new pairs are taken until the parameters run out, each applied to the result of the
      // previous one; an empty old text is skipped.
      while (!S.trimmed().isEmpty()) {
        const String Old = ParamValue(NextParam(S, ','));
        const String New = ParamValue(NextParam(S, ','));
        if (!Old.isEmpty()) R.replace(Old, New, CS);
      }
      return R;
    }
    // The remaining functions accept only the subject, so any extra parameter fails.
    NoMore();
    if (Name == "str_upper") return V.toUpper();
    if (Name == "str_lower") return V.toLower();
    if (Name == "str_trim") return V.trimmed();
    if (Name == "str_proper") {
      String R = V.toLower();
      // Only a letter after a plain space is capitalised, so words after tabs or hyphens stay
      // lower case.
      for (int I = 0; I < R.size(); ++I)
        if (I == 0 || R[I - 1] == ' ') R[I] = R[I].toUpper();
      return R;
    }
    Fail(Name);
  } catch (const TReportException& E) {
    // An error 4 or a bound hit passes through unchanged, so a nested str_ failure is not wrapped
    // twice; other report errors are rewrapped with their message from the second line on.
    if (E.Code() == 4 || FBoundHit) throw;
    Fail(E.Message().section("\r\n", 1));
  } catch (const Exception& E) {
    Fail(E.Message());
  }
  return String();
}

void TvReportLang::DefVar(const String& Args) {
  String S = Args;
  const String Name = NextParam(S, ',');
  if (Name.isEmpty()) return;
  const String Raw = NextParam(S, ',');
  // An empty or quoted value loses every quote character; anything else is read as a tag.
  const String Value = Raw.isEmpty() || Raw.startsWith('"') ? String(Raw).remove('"') : TagValueOf(Raw);
  // Walking backwards lets entries be deleted without skipping any, so only one entry per name
  // survives.
  for (int I = FVariables->Count() - 1; I >= 0; --I)
    if (SameText(FVariables->Names(I), Name)) FVariables->Delete(I);
  FVariables->Add(Name + "=" + Value);
}

String TvReportLang::ListAllFields() {
  String Out;
  // The 26 slots are labelled A to Z; each assigned dataset adds a heading with its letter and
  // name, then its field names, each followed by "; ".
  for (int I = 0; I < 26; ++I) {
    TDataSet* DS = FSlots[I].DataSet;
    if (!DS) continue;
    Out += ListBreak() + String(QChar('A' + I)) + " (" + DS->Name() + ")" + ListBreak();
    for (int F = 0; F < DS->FieldCount(); ++F) Out += DS->Fields()->Fields(F)->FieldName() + "; ";
  }
  return Out + ListBreak();
}

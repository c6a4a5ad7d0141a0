// formc: the form compiler. Turns a text form file (object/end, Name = value,
// strings with # codes, string lists, collections, binary data) into the C++
// that builds the form: the members InitComponents and ReadForm of the form's
// class. Properties become setter calls, events bind member functions, so a
// wrong property, value or handler stops the C++ build at the form file's line.
//
//   formc FORM.dfm OUT.inc
//
// Errors go to stderr as "FILE:LINE: error: message"; the output is written
// only when the whole file was read (through a temporary file).
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <set>
#include <vector>

namespace {

struct TFormError {
  int Line;
  QString Message;
};

// ---- tokens ----------------------------------------------------------------

enum class TTok { End, Ident, String, Number, Symbol, Binary };

struct TToken {
  TTok Kind = TTok::End;
  QString Text;   // identifier (dotted), symbol, number text, binary hex
  QString Value;  // decoded string
  int Line = 0;
};

class TLexer {
public:
  explicit TLexer(const QString& Src) : S(Src) {}

  TToken Next() {
    SkipBlanks();
    TToken T;
    T.Line = Line;
    if (P >= S.size()) return T;
    const QChar C = S[P];
    if (C.isLetter() || C == u'_') {
      T.Kind = TTok::Ident;
      while (P < S.size() && (S[P].isLetterOrNumber() || S[P] == u'_' || S[P] == u'.')) T.Text += S[P++];
      if (T.Text.endsWith(u'.') || T.Text.contains(QLatin1String("..")))
        throw TFormError{T.Line, QStringLiteral("bad name '%1'").arg(T.Text)};
      return T;
    }
    if (C == u'\'' || C == u'#') {
      T.Kind = TTok::String;
      T.Value = ReadString(T.Line);
      return T;
    }
    if (C.isDigit() || C == u'$' || ((C == u'-' || C == u'+') && P + 1 < S.size() && (S[P + 1].isDigit() || S[P + 1] == u'$'))) {
      T.Kind = TTok::Number;
      T.Text = ReadNumber(T.Line);
      return T;
    }
    if (C == u'{') {
      T.Kind = TTok::Binary;
      ++P;
      while (true) {
        if (P >= S.size()) throw TFormError{T.Line, QStringLiteral("binary data not closed with '}'")};
        const QChar D = S[P++];
        if (D == u'}') break;
        if (D == u'\n') ++Line;
        if (D.isSpace()) continue;
        if (!IsHex(D)) throw TFormError{Line, QStringLiteral("'%1' in binary data").arg(D)};
        T.Text += D;
      }
      if (T.Text.size() % 2) throw TFormError{T.Line, QStringLiteral("binary data with an odd number of digits")};
      return T;
    }
    static const QString Symbols = QStringLiteral("=:[](),<>+");
    if (Symbols.contains(C)) {
      T.Kind = TTok::Symbol;
      T.Text = C;
      ++P;
      return T;
    }
    throw TFormError{Line, QStringLiteral("unexpected character '%1'").arg(C)};
  }

private:
  static bool IsHex(QChar C) { return C.isDigit() || (C.toLower() >= u'a' && C.toLower() <= u'f'); }

  void SkipBlanks() {
    while (P < S.size()) {
      if (S[P] == u'\n') {
        ++Line;
        ++P;
      } else if (S[P].isSpace()) {
        ++P;
      } else {
        break;
      }
    }
  }

  // Quoted parts and #codes written next to each other make one string.
  QString ReadString(int StartLine) {
    QString V;
    while (P < S.size()) {
      if (S[P] == u'\'') {
        ++P;
        while (true) {
          if (P >= S.size() || S[P] == u'\n' || S[P] == u'\r')
            throw TFormError{StartLine, QStringLiteral("string not closed on its line")};
          if (S[P] == u'\'') {
            if (P + 1 < S.size() && S[P + 1] == u'\'') {
              V += u'\'';
              P += 2;
              continue;
            }
            ++P;
            break;
          }
          V += S[P++];
        }
      } else if (S[P] == u'#') {
        ++P;
        QString Digits;
        bool Hex = false;
        if (P < S.size() && S[P] == u'$') {
          Hex = true;
          ++P;
        }
        while (P < S.size() && (Hex ? IsHex(S[P]) : S[P].isDigit())) Digits += S[P++];
        bool Ok = false;
        const uint Code = Digits.toUInt(&Ok, Hex ? 16 : 10);
        if (Digits.isEmpty() || !Ok || Code > 0xFFFF)
          throw TFormError{StartLine, QStringLiteral("bad character code '#%1%2'").arg(Hex ? QStringLiteral("$") : QString(), Digits)};
        V += QChar(char16_t(Code));
      } else {
        break;
      }
    }
    return V;
  }

  QString ReadNumber(int StartLine) {
    QString N;
    if (S[P] == u'-' || S[P] == u'+') N += S[P++];
    if (P < S.size() && S[P] == u'$') {
      ++P;
      QString H;
      while (P < S.size() && IsHex(S[P])) H += S[P++];
      if (H.isEmpty()) throw TFormError{StartLine, QStringLiteral("bad hexadecimal number")};
      return N + QStringLiteral("0x") + H;
    }
    while (P < S.size() && (S[P].isDigit() || S[P] == u'.' || S[P] == u'e' || S[P] == u'E' ||
                            ((S[P] == u'-' || S[P] == u'+') && (S[P - 1] == u'e' || S[P - 1] == u'E'))))
      N += S[P++];
    bool Ok = false;
    N.toDouble(&Ok);
    if (!Ok) throw TFormError{StartLine, QStringLiteral("bad number '%1'").arg(N)};
    return N;
  }

  const QString& S;
  qsizetype P = 0;
  int Line = 1;
};

// ---- the tree of a form file -------------------------------------------------

struct TValue;
struct TItem;

struct TProperty {
  QString Name;  // dotted
  int Line = 0;
  std::shared_ptr<TValue> Value;
};

struct TValue {
  enum TKind { String, Number, Ident, Set, List, Collection, Binary } Kind = String;
  QString Text;                      // string value, number, identifier, hex
  std::vector<TValue> Items;         // set members (Ident), list items
  std::vector<TItem> CollectionItems;
  int Line = 0;
};

struct TItem {
  int Line = 0;
  std::vector<TProperty> Props;
};

struct TObjectDef {
  enum TKind { Object, Inherited, Inline } Kind = Object;
  QString Name;
  QString Class;
  int Line = 0;
  std::vector<TProperty> Props;
  std::vector<std::unique_ptr<TObjectDef>> Children;
};

class TParser {
public:
  explicit TParser(const QString& Src) : Lex(Src) { Advance(); }

  std::unique_ptr<TObjectDef> ParseForm() {
    auto Root = ParseObject();
    if (Tok.Kind != TTok::End) throw TFormError{Tok.Line, QStringLiteral("text after the end of the form")};
    return Root;
  }

private:
  void Advance() { Tok = Lex.Next(); }
  bool IsIdent(const char* Word) const {
    return Tok.Kind == TTok::Ident && Tok.Text.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0;
  }
  bool IsSymbol(char C) const { return Tok.Kind == TTok::Symbol && Tok.Text == QChar::fromLatin1(C); }
  void Expect(char C, const char* What) {
    if (!IsSymbol(C)) throw TFormError{Tok.Line, QStringLiteral("%1 expected, found %2").arg(QLatin1String(What), Describe(Tok))};
    Advance();
  }
  static QString Describe(const TToken& T) {
    switch (T.Kind) {
      case TTok::End: return QStringLiteral("the end of the file");
      case TTok::String: return QStringLiteral("a string");
      case TTok::Binary: return QStringLiteral("binary data");
      default: return QStringLiteral("'%1'").arg(T.Text);
    }
  }

  std::unique_ptr<TObjectDef> ParseObject() {
    auto O = std::make_unique<TObjectDef>();
    O->Line = Tok.Line;
    if (IsIdent("object"))
      O->Kind = TObjectDef::Object;
    else if (IsIdent("inherited"))
      O->Kind = TObjectDef::Inherited;
    else if (IsIdent("inline"))
      O->Kind = TObjectDef::Inline;
    else
      throw TFormError{Tok.Line, QStringLiteral("'object', 'inherited' or 'inline' expected, found %1").arg(Describe(Tok))};
    Advance();
    if (Tok.Kind != TTok::Ident || Tok.Text.contains(u'.'))
      throw TFormError{Tok.Line, QStringLiteral("component name expected, found %1").arg(Describe(Tok))};
    const QString First = Tok.Text;
    Advance();
    if (IsSymbol(':')) {
      Advance();
      if (Tok.Kind != TTok::Ident || Tok.Text.contains(u'.'))
        throw TFormError{Tok.Line, QStringLiteral("class name expected, found %1").arg(Describe(Tok))};
      O->Name = First;
      O->Class = Tok.Text;
      Advance();
    } else {
      O->Class = First;  // an unnamed component
    }
    if (IsSymbol('[')) {  // creation order index of inherited components: not needed here
      Advance();
      if (Tok.Kind != TTok::Number) throw TFormError{Tok.Line, QStringLiteral("index expected")};
      Advance();
      Expect(']', "']'");
    }
    while (!IsIdent("end")) {
      if (Tok.Kind == TTok::End)
        throw TFormError{O->Line, QStringLiteral("'end' of '%1' missing").arg(O->Name.isEmpty() ? O->Class : O->Name)};
      if (IsIdent("object") || IsIdent("inherited") || IsIdent("inline"))
        O->Children.push_back(ParseObject());
      else
        O->Props.push_back(ParseProperty());
    }
    Advance();
    return O;
  }

  TProperty ParseProperty() {
    TProperty P;
    P.Line = Tok.Line;
    if (Tok.Kind != TTok::Ident) throw TFormError{Tok.Line, QStringLiteral("property name expected, found %1").arg(Describe(Tok))};
    P.Name = Tok.Text;
    Advance();
    Expect('=', "'='");
    P.Value = std::make_shared<TValue>(ParseValue());
    return P;
  }

  TValue ParseValue() {
    TValue V;
    V.Line = Tok.Line;
    switch (Tok.Kind) {
      case TTok::String: {
        V.Kind = TValue::String;
        V.Text = Tok.Value;
        Advance();
        while (IsSymbol('+')) {
          Advance();
          if (Tok.Kind != TTok::String) throw TFormError{Tok.Line, QStringLiteral("string expected after '+'")};
          V.Text += Tok.Value;
          Advance();
        }
        return V;
      }
      case TTok::Number:
        V.Kind = TValue::Number;
        V.Text = Tok.Text;
        Advance();
        return V;
      case TTok::Ident:
        V.Kind = TValue::Ident;
        V.Text = Tok.Text;
        Advance();
        return V;
      case TTok::Binary:
        V.Kind = TValue::Binary;
        V.Text = Tok.Text;
        Advance();
        return V;
      case TTok::Symbol:
        break;
      case TTok::End:
        throw TFormError{Tok.Line, QStringLiteral("value expected, found the end of the file")};
    }
    if (IsSymbol('[')) {
      V.Kind = TValue::Set;
      Advance();
      while (!IsSymbol(']')) {
        if (Tok.Kind != TTok::Ident || Tok.Text.contains(u'.'))
          throw TFormError{Tok.Line, QStringLiteral("set member expected, found %1").arg(Describe(Tok))};
        TValue M;
        M.Kind = TValue::Ident;
        M.Text = Tok.Text;
        V.Items.push_back(M);
        Advance();
        if (IsSymbol(',')) {
          Advance();
          continue;
        }
        if (!IsSymbol(']')) throw TFormError{Tok.Line, QStringLiteral("',' or ']' expected, found %1").arg(Describe(Tok))};
      }
      Advance();
      return V;
    }
    if (IsSymbol('(')) {
      V.Kind = TValue::List;
      Advance();
      while (!IsSymbol(')')) {
        if (Tok.Kind == TTok::End) throw TFormError{V.Line, QStringLiteral("list not closed with ')'")};
        TValue Item = ParseValue();
        if (Item.Kind != TValue::String && Item.Kind != TValue::Number && Item.Kind != TValue::Ident)
          throw TFormError{Item.Line, QStringLiteral("a list holds strings, numbers or names")};
        V.Items.push_back(std::move(Item));
        if (IsSymbol(',')) Advance();
      }
      Advance();
      return V;
    }
    if (IsSymbol('<')) {
      V.Kind = TValue::Collection;
      Advance();
      while (!IsSymbol('>')) {
        if (!IsIdent("item")) throw TFormError{Tok.Line, QStringLiteral("'item' or '>' expected, found %1").arg(Describe(Tok))};
        TItem It;
        It.Line = Tok.Line;
        Advance();
        if (IsSymbol('[')) {
          Advance();
          if (Tok.Kind != TTok::Number) throw TFormError{Tok.Line, QStringLiteral("item index expected")};
          Advance();
          Expect(']', "']'");
        }
        while (!IsIdent("end")) {
          if (Tok.Kind == TTok::End) throw TFormError{It.Line, QStringLiteral("'end' of the collection item missing")};
          It.Props.push_back(ParseProperty());
        }
        Advance();
        V.CollectionItems.push_back(std::move(It));
      }
      Advance();
      return V;
    }
    throw TFormError{Tok.Line, QStringLiteral("value expected, found %1").arg(Describe(Tok))};
  }

  TLexer Lex;
  TToken Tok;
};

// ---- C++ output ----------------------------------------------------------------

bool IsCppIdent(const QString& S) {
  if (S.isEmpty() || !(S[0].isLetter() || S[0] == u'_')) return false;
  for (QChar C : S)
    if (!(C.isLetterOrNumber() || C == u'_') || C.unicode() > 127) return false;
  return true;
}

// A C++ string expression of S (UTF-16, any character).
QString CppString(const QString& S) {
  QString Lit = QStringLiteral("u\"");
  bool LastHex = false;
  for (QChar C : S) {
    const ushort U = C.unicode();
    const bool Plain = U >= 32 && U < 127 && C != u'"' && C != u'\\' && C != u'?';
    if (Plain) {
      if (LastHex && ((C >= u'0' && C <= u'9') || (C.toLower() >= u'a' && C.toLower() <= u'f'))) Lit += QStringLiteral("\" u\"");
      Lit += C;
      LastHex = false;
    } else {
      Lit += QStringLiteral("\\x%1").arg(U, 4, 16, QLatin1Char('0'));
      LastHex = true;
    }
  }
  Lit += u'"';
  return QStringLiteral("QString::fromUtf16(%1, %2)").arg(Lit).arg(S.size());
}

// Events are named OnX, or BeforeX and AfterX (datasets, connections).
bool IsEventName(const QString& Name) {
  for (const char* Head : {"On", "Before", "After"}) {
    const QLatin1String H(Head);
    if (Name.size() > H.size() && Name.startsWith(H) && Name[H.size()].isUpper()) return true;
  }
  return false;
}

// Properties only the designer uses.
bool IsDesignOnly(const QString& Name) {
  static const QStringList Names = {
      QStringLiteral("DesignSize"),     QStringLiteral("ExplicitLeft"),   QStringLiteral("ExplicitTop"),
      QStringLiteral("ExplicitWidth"),  QStringLiteral("ExplicitHeight"), QStringLiteral("OldCreateOrder"),
      QStringLiteral("HorizontalOffset"), QStringLiteral("VerticalOffset"), QStringLiteral("DesignActivate"),
      QStringLiteral("DesignerMasterStyle")};
  return Names.contains(Name, Qt::CaseInsensitive);
}

class TGenerator {
public:
  TGenerator(const QString& FileName, const QString& LinePath) : FFile(FileName), FLinePath(LinePath) {}

  QString Generate(const TObjectDef& Root) {
    if (Root.Name.isEmpty()) throw TFormError{Root.Line, QStringLiteral("the form needs a name")};
    if (Root.Kind == TObjectDef::Inline) throw TFormError{Root.Line, QStringLiteral("a form file starts with 'object' or 'inherited'")};
    CollectNames(Root, true);
    FClass = Root.Class;
    CheckIdent(Root.Class, Root.Line, "class name");

    Out += QStringLiteral("// Generated by formc from %1. Do not edit.\n").arg(QFileInfo(FFile).fileName());
    Out += QStringLiteral("\nvoid %1::ReadForm(TFormReader& Reader) {\n").arg(FClass);
    if (Root.Kind == TObjectDef::Inherited) Out += QStringLiteral("  inherited::ReadForm(Reader);\n");
    LineMark(Root.Line);
    Out += QStringLiteral("  Reader.Add(this, %1);\n").arg(CppString(Root.Name));
    EmitBody(Root, QStringLiteral("this"), QStringLiteral("this"), false);
    if (!Deferred.isEmpty()) {
      Out += QStringLiteral("  // references between components, once all exist\n");
      Out += Deferred;
    }
    Out += QStringLiteral("#line %1 \"%2\"\n").arg(EndLine()).arg(FOutName);
    Out += QStringLiteral("}\n\nvoid %1::InitComponents() {\n  TFormReader Reader(this);\n  ReadForm(Reader);\n  Reader.Finish();\n  dfmDoCreate(this);\n}\n").arg(FClass);
    return Out;
  }

  void SetOutName(const QString& N) { FOutName = N; }

private:
  void CollectNames(const TObjectDef& O, bool IsRoot) {
    if (!IsRoot && !O.Name.isEmpty()) {
      if (Names.count(O.Name.toLower()) && O.Kind == TObjectDef::Object)
        throw TFormError{O.Line, QStringLiteral("a component named '%1' exists already").arg(O.Name)};
      Names.insert(O.Name.toLower());
      CaseNames.push_back(O.Name);
    }
    for (const auto& C : O.Children) CollectNames(*C, false);
  }

  // The name as written where the component was declared (letter case of the file is kept).
  QString ComponentName(const QString& N) const {
    for (const QString& C : CaseNames)
      if (C.compare(N, Qt::CaseInsensitive) == 0) return C;
    return QString();
  }

  int EndLine() const { return int(Out.count(u'\n')) + 2; }

  void CheckIdent(const QString& S, int Line, const char* What) const {
    if (!IsCppIdent(S)) throw TFormError{Line, QStringLiteral("'%1' is not a valid %2").arg(S, QLatin1String(What))};
  }

  void LineMark(int Line) { Out += QStringLiteral("#line %1 \"%2\"\n").arg(Line).arg(FLinePath); }
  void DeferredLineMark(int Line) { Deferred += QStringLiteral("#line %1 \"%2\"\n").arg(Line).arg(FLinePath); }

  // Object: its properties, then its children. Self is the expression of the
  // object; OwnerExpr the owner new components get (the form, or an inline frame
  // for its inherited parts).
  void EmitBody(const TObjectDef& O, const QString& Self, const QString& FrameExpr, bool InFrame) {
    const QString Prefix = Self == QLatin1String("this") ? QString() : Self + QStringLiteral("->");
    for (const TProperty& P : O.Props) EmitProperty(P, Prefix, Self, false);
    for (const auto& C : O.Children) EmitChild(*C, Self, InFrame ? FrameExpr : QStringLiteral("this"), InFrame);
  }

  void EmitChild(const TObjectDef& C, const QString& ParentExpr, const QString& FrameExpr, bool InFrame) {
    LineMark(C.Line);
    if (C.Name.isEmpty()) throw TFormError{C.Line, QStringLiteral("a component of a form needs a name")};
    CheckIdent(C.Name, C.Line, "component name");
    CheckIdent(C.Class, C.Line, "class name");
    QString Self;
    if (C.Kind == TObjectDef::Inherited) {
      // Made by the ancestor form (or by the frame it belongs to).
      Self = InFrame ? QStringLiteral("%1->%2").arg(FrameExpr, C.Name) : C.Name;
      Out += QStringLiteral("  Reader.Add(%1, %2);\n").arg(Self, CppString(C.Name));
      EmitBody(C, Self, FrameExpr, InFrame);
      return;
    }
    Self = C.Name;
    Out += QStringLiteral("  %1 = new %2(this);\n").arg(C.Name, C.Class);
    Out += QStringLiteral("  Reader.Add(%1, %2);\n").arg(C.Name, CppString(C.Name));
    Out += QStringLiteral("  dfmSetParent(%1, %2);\n").arg(C.Name, ParentExpr);
    if (C.Kind == TObjectDef::Inline)
      EmitBody(C, Self, Self, true);  // its own parts are the frame's fields
    else
      EmitBody(C, Self, FrameExpr, false);
  }

  // A component reference (a name declared in this file, or Form.Component).
  bool ReferenceExpr(const QString& Ident, QString& Expr) const {
    const QStringList Parts = Ident.split(u'.');
    const QString First = ComponentName(Parts[0]);
    if (Parts.size() == 1) {
      if (First.isEmpty()) return false;
      Expr = First;
      return true;
    }
    // Dotted: a component of this form (a frame's part), or of another form or data module.
    Expr = First.isEmpty() ? Parts[0] : First;
    for (int I = 1; I < Parts.size(); ++I) Expr += QStringLiteral("->") + Parts[I];
    return true;
  }

  QString ScalarExpr(const TValue& V, bool& IsReference) const {
    IsReference = false;
    switch (V.Kind) {
      case TValue::String: return CppString(V.Text);
      case TValue::Number: return V.Text;
      case TValue::Ident: {
        if (V.Text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return QStringLiteral("true");
        if (V.Text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return QStringLiteral("false");
        if (V.Text.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0) return QStringLiteral("nullptr");
        QString Ref;
        if (ReferenceExpr(V.Text, Ref)) {
          IsReference = true;
          return Ref;
        }
        if (!IsCppIdent(V.Text)) throw TFormError{V.Line, QStringLiteral("'%1' is not a valid name").arg(V.Text)};
        return V.Text;
      }
      default: throw TFormError{V.Line, QStringLiteral("a single value is needed here")};
    }
  }

  // "A.B.C" on Prefix -> "Prefix A()->B()->" and the last name "C".
  QString PathTo(const QString& Prefix, const QStringList& Parts, int Count, int Line) const {
    QString E = Prefix;
    for (int I = 0; I < Count; ++I) {
      CheckIdent(Parts[I], Line, "property name");
      E += Parts[I] + QStringLiteral("()->");
    }
    return E;
  }

  void EmitProperty(const TProperty& P, const QString& Prefix, const QString& Self, bool InItem) {
    if (IsDesignOnly(P.Name)) return;
    QStringList Parts = P.Name.split(u'.');
    const TValue& V = *P.Value;
    QString& Dest = Out;
    LineMark(P.Line);
    const QString Last = Parts.last();
    CheckIdent(Last, P.Line, "property name");

    // X.Strings = ( ... ): fill the string list X.
    if (Last.compare(QLatin1String("Strings"), Qt::CaseInsensitive) == 0 && Parts.size() > 1 && V.Kind == TValue::List) {
      const QString List = PathTo(Prefix, Parts, int(Parts.size()) - 2, P.Line) + Parts[Parts.size() - 2] + QStringLiteral("()");
      Dest += QStringLiteral("  %1->BeginUpdate();\n  %1->Clear();\n").arg(List);
      for (const TValue& Item : V.Items) {
        if (Item.Kind != TValue::String) throw TFormError{Item.Line, QStringLiteral("a string list holds strings only")};
        Dest += QStringLiteral("  %1->Add(%2);\n").arg(List, CppString(Item.Text));
      }
      Dest += QStringLiteral("  %1->EndUpdate();\n").arg(List);
      return;
    }
    const QString Target = PathTo(Prefix, Parts, int(Parts.size()) - 1, P.Line);

    // OnX, BeforeX, AfterX = Handler: binds the form's member function.
    if (IsEventName(Last)) {
      if (V.Kind != TValue::Ident || V.Text.contains(u'.'))
        throw TFormError{V.Line, QStringLiteral("the event %1 needs the name of a handler of the form").arg(Last)};
      if (V.Text.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0) {
        Dest += QStringLiteral("  %1%2 = nullptr;\n").arg(Target, Last);
        return;
      }
      CheckIdent(V.Text, V.Line, "event handler name");
      Dest += QStringLiteral("  dfmBind(%1%2, this, &%3::%4);\n").arg(Target, Last, FClass, V.Text);
      return;
    }

    switch (V.Kind) {
      case TValue::Set: {
        QStringList Members;
        for (const TValue& M : V.Items) {
          CheckIdent(M.Text, M.Line, "set member");
          Members << M.Text;
        }
        Dest += QStringLiteral("  %1Set%2({%3});\n").arg(Target, Last, Members.join(QStringLiteral(", ")));
        return;
      }
      case TValue::List: {
        QStringList Items;
        bool Ref = false;
        for (const TValue& I : V.Items) Items << ScalarExpr(I, Ref);
        Dest += QStringLiteral("  %1Set%2({%3});\n").arg(Target, Last, Items.join(QStringLiteral(", ")));
        return;
      }
      case TValue::Binary:
        Dest += QStringLiteral("  %1Set%2(QByteArray::fromHex(\"%3\"));\n").arg(Target, Last, V.Text);
        return;
      case TValue::Collection: {
        const QString Coll = Target + Last + QStringLiteral("()");
        Dest += QStringLiteral("  %1->BeginUpdate();\n  %1->Clear();\n").arg(Coll);
        for (const TItem& It : V.CollectionItems) {
          const QString Var = QStringLiteral("Item%1").arg(++FItemCount);
          LineMark(It.Line);
          Dest += QStringLiteral("  auto* %1 = %2->Add();\n").arg(Var, Coll);
          for (const TProperty& IP : It.Props) EmitProperty(IP, Var + QStringLiteral("->"), Var, true);
        }
        LineMark(P.Line);
        Dest += QStringLiteral("  %1->EndUpdate();\n").arg(Coll);
        return;
      }
      default: break;
    }
    bool IsRef = false;
    const QString Value = ScalarExpr(V, IsRef);
    // Left and Top of components without a place of their own are the designer's.
    const bool Design = !InItem && Parts.size() == 1 &&
                        (Last.compare(QLatin1String("Left"), Qt::CaseInsensitive) == 0 ||
                         Last.compare(QLatin1String("Top"), Qt::CaseInsensitive) == 0);
    QString Call = Design ? QStringLiteral("  dfmSet%1(%2, %3);\n").arg(Last, Self, Value)
                          : QStringLiteral("  %1Set%2(%3);\n").arg(Target, Last, Value);
    if (IsRef) {
      DeferredLineMark(P.Line);
      Deferred += Call;
      return;
    }
    Dest += Call;
  }

  QString FFile;
  QString FLinePath;
  QString FOutName;
  QString FClass;
  QString Out;
  QString Deferred;
  std::set<QString> Names;
  QStringList CaseNames;
  int FItemCount = 0;
};

int Fail(const QString& File, int Line, const QString& Msg) {
  std::fprintf(stderr, "%s:%d: error: %s\n", qPrintable(File), Line, qPrintable(Msg));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication App(argc, argv);
  const QStringList Args = App.arguments();
  if (Args.size() != 3) {
    std::fprintf(stderr, "usage: formc FORM.dfm OUTPUT.inc\n");
    return 2;
  }
  const QString In = Args[1], OutName = Args[2];
  QFile F(In);
  if (!F.open(QIODevice::ReadOnly)) return Fail(In, 0, QStringLiteral("cannot read the file: %1").arg(F.errorString()));
  const QByteArray Bytes = F.readAll();
  // Form files are UTF-8 (with or without a byte-order mark).
  QString Text = QString::fromUtf8(Bytes.startsWith("\xEF\xBB\xBF") ? Bytes.mid(3) : Bytes);
  if (Text.contains(QChar::ReplacementCharacter) && !Bytes.contains("\xEF\xBF\xBD"))
    return Fail(In, 0, QStringLiteral("the file is not UTF-8 text"));
  QString Code;
  try {
    TParser Parser(Text);
    auto Root = Parser.ParseForm();
    TGenerator Gen(In, QFileInfo(In).absoluteFilePath());
    Gen.SetOutName(QFileInfo(OutName).absoluteFilePath());
    Code = Gen.Generate(*Root);
  } catch (const TFormError& E) {
    return Fail(In, E.Line, E.Message);
  }
  QSaveFile Out(OutName);
  if (!Out.open(QIODevice::WriteOnly)) return Fail(OutName, 0, QStringLiteral("cannot write: %1").arg(Out.errorString()));
  Out.write(Code.toUtf8());
  if (!Out.commit()) return Fail(OutName, 0, QStringLiteral("cannot write: %1").arg(Out.errorString()));
  return 0;
}

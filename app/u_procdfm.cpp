#include "u_procdfm.h"

#include "Encoding.h"
#include "dm_schema.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Texts longer than this are written as several literals joined by " +".
constexpr int ChunkLength = 80;

// Objects nested deeper than this are refused: no form has them, and the tree
// and the row bookkeeping walk the levels.
constexpr int MaxObjectDepth = 1000;

inline bool IsQuoteStart(QChar C) { return C == u'\'' || C == u'#'; }
inline bool IsDigit(QChar C) { return C >= u'0' && C <= u'9'; }

// Number of leading blanks (code 32 only; tabs stay).
inline int LeadingBlanks(const QString& S) {
  const int N = int(S.size());
  const QChar* P = S.constData();
  int I = 0;
  while (I < N && P[I] == u' ') ++I;
  return I;
}

// S without its trailing blanks and tabs: they mean nothing after "(", "<", "="
// or a literal, and a line ending in them reads as the line without them.
inline QStringView RightTrimmed(QStringView S) {
  qsizetype N = S.size();
  while (N > 0 && (S[N - 1] == u' ' || S[N - 1] == u'\t')) --N;
  return S.left(N);
}

// A line without its leading blanks and its trailing blanks and tabs.
inline QStringView Stripped(const QString& S) { return RightTrimmed(QStringView(S).mid(LeadingBlanks(S))); }

// The line breaks inside a text (CR LF, LF or CR), in order.
QStringList LineBreaksOf(QStringView S) {
  QStringList Breaks;
  const qsizetype N = S.size();
  for (qsizetype I = 0; I < N; ++I) {
    if (S[I] == u'\n') {
      Breaks << QStringLiteral("\n");
    } else if (S[I] == u'\r') {
      const bool CrLf = I + 1 < N && S[I + 1] == u'\n';
      Breaks << (CrLf ? QStringLiteral("\r\n") : QStringLiteral("\r"));
      if (CrLf) ++I;
    }
  }
  return Breaks;
}

// The items a list's row text is written as. The row holds the list's items
// each followed by CR LF, an item's own line breaks inside it. A text of as
// many lines as the source list has keeps each source item's lines together
// in one item, joined by that item's own breaks; a text of another number of
// lines is written one item per line.
QStringList ListItems(const QString& Text, const QStringList& SourceItems) {
  const QStringList Lines = SplitTextLines(Text);
  std::vector<QStringList> Breaks;
  Breaks.reserve(size_t(SourceItems.size()));
  qsizetype SourceLines = 0;
  for (const QString& Item : SourceItems) {
    Breaks.push_back(LineBreaksOf(Item));
    SourceLines += Breaks.back().size() + 1;
  }
  if (SourceLines == SourceItems.size() || SourceLines != Lines.size()) return Lines;
  QStringList Items;
  Items.reserve(SourceItems.size());
  qsizetype Next = 0;
  for (const QStringList& ItemBreaks : Breaks) {
    QString Item = Lines[Next++];
    for (const QString& Break : ItemBreaks) Item += Break + Lines[Next++];
    Items << Item;
  }
  return Items;
}

// Appends the decimal digits of a non-negative number.
inline void AppendNumber(QString& Out, unsigned Value) {
  char16_t Buf[12];
  int N = 0;
  do {
    Buf[N++] = char16_t(u'0' + Value % 10);
    Value /= 10;
  } while (Value);
  while (N) Out += QChar(Buf[--N]);
}

// Decodes one line of a string expression; appends the decoded characters to Value.
void ParseExpr(QStringView S, QString& Rest, QString& Value) {
  bool InQuote = false;
  bool InCode = false;
  long long Code = 0;
  int Digits = 0;
  int DigitsAt = 0;
  Rest.clear();
  auto FlushCharCode = [&] {
    if (!InCode || Digits == 0) return;
    // A code is one UTF-16 code unit.
    if (Code > 0xFFFF)
      throw EConvertError(QStringLiteral("character code #%1 too large (above 65535)").arg(S.mid(DigitsAt, Digits)));
    Value += QChar(char16_t(Code));
    Code = 0;
    Digits = 0;
    InCode = false;
  };
  const int N = int(S.size());
  for (int I = 0; I < N; ++I) {
    const QChar C = S[I];
    if (C == u'#' && !InQuote) {
      FlushCharCode();
      InCode = true;
    } else if (C == u'\'') {
      FlushCharCode();
      if (InQuote && I + 1 < N && S[I + 1] == u'\'') {
        Value += C;  // a doubled apostrophe inside a literal stands for one
        ++I;
      } else {
        InQuote = !InQuote;
      }
    } else if (InCode && IsDigit(C)) {
      if (Digits == 0) DigitsAt = I;
      if (Code <= 0xFFFF) Code = Code * 10 + (C.unicode() - u'0');
      ++Digits;
    } else if (!InQuote) {
      Rest += C;
    } else {
      Value += C;
    }
  }
  FlushCharCode();
  Rest = Rest.trimmed();
}

// True when Lines, written in Encoding, would be read back as UTF-8.
bool TakenForUtf8(const QStringList& Lines, TEncoding* Encoding) {
  TUtf8Look Look;
  QByteArray Bytes;
  for (const QString& Line : Lines) {
    bool Ascii = true;
    for (const QChar C : Line) Ascii = Ascii && C.unicode() < 128;
    if (Ascii) continue;
    Bytes = Encoding->GetBytes(Line);
    Look.Add(Bytes);
    if (Look.Decided()) break;
  }
  return Look.TakenForUtf8();
}

// How far a file written in a code page is kept from reading as UTF-8 (a file
// whose bytes are valid UTF-8 is read as UTF-8): not at all; translated texts
// written with #codes for their characters above 7 bits and kept bytes parted
// where they would read as UTF-8; the same for every text above 7 bits.
enum TUnmistakable { umNone, umTranslated, umAllTexts };

// The state of one ProcessDFM call.
class TDFMProcessor {
public:
  // Taken: the texts the rows gave, one per property the rows are asked for;
  // filled when Replay is false, else read in place of the rows.
  // From (optional): receives, for each written line, the source line it
  // stands for (the line echoed, or the last line of the text written anew).
  TDFMProcessor(const String& FormName, TTreeNodes* Tree, const QStringList& Source, QStringList* Output,
                const TDFMContext& Context, TUnmistakable Unmistakable, std::vector<QString>& Taken, bool Replay,
                std::vector<int>* From)
      : FFormName(FormName), FTree(Tree), FSrc(Source), FOut(Output), FCtx(Context),
        FFileName(Context.FileName.isEmpty() ? FormName : Context.FileName), FUnmistakable(Unmistakable),
        FTaken(Taken), FReplay(Replay), FFrom(Output ? From : nullptr) {}

  void Run();

private:
  [[noreturn]] void Fail(int Line, const String& Msg) const {
    throw EDFMError(QStringLiteral("%1, line %2: %3").arg(FFileName).arg(Line + 1).arg(Msg));
  }
  void ReadStringValue(QStringView S, int StartLine, QString& Rest, QString& Value);
  void AddObjectNode(const QString& Header);
  void CloseObject();
  void SetCurrent(TTreeNode* Node);
  void AddPropertyNode(const QString& Name, const QString& Value, bool IsListLine);
  void Echo(int Line) {
    if (!FOut) return;
    FOut->append(FSrc.at(Line));
    if (FFrom) FFrom->push_back(Line);
  }
  void EchoLines(int From, int To) {
    for (int L = From; L <= To; ++L) Echo(L);
  }
  void EmitLine(const QString& S);
  // How Text goes into the literals of the written file: in its code page when
  // the file has one that holds every character of Text, and the file is not to
  // be made unmistakable.
  TLiteralForm LiteralForm(const QString& Text) const {
    if (!FCtx.TextEncoding) return TLiteralForm::Codes;
    return FUnmistakable == umNone && FCtx.TextEncoding->CanEncode(Text) ? TLiteralForm::Raw
                                                                         : TLiteralForm::CodesKeepingBytes;
  }
  // Where the piece of Text from Pos that goes on one line ends.
  qsizetype PieceEnd(const QString& Text, qsizetype Pos) const {
    return TextPieceEnd(Text, Pos, ChunkLength, FCtx.TextEncoding, FUnmistakable != umNone);
  }
  // True when a text that stays as it was keeps its source lines: always, but
  // for a text above 7 bits in a file to be made wholly unmistakable.
  bool KeepsLines(const QString& Text) const {
    if (FUnmistakable != umAllTexts) return true;
    for (const QChar C : Text)
      if (C.unicode() > 127) return false;
    return true;
  }
  void TakeRow(const QString& Prop, QString& Text);
  // Names the translated rows that no text took (writer mode, once per call).
  void NameLeftOverRows();
  // " = <text> -> <translation>" of the current row, whose translation no
  // text of the written file takes (a row of another property met, or a row
  // left over); empty for a row without translation or marked as ignored.
  String LostTranslation() const;
  // One line to the message log, counted by Counter.
  void Report(const String& Msg, int* Counter) const {
    if (FCtx.AddRes) FCtx.AddRes(Msg);
    if (Counter) ++*Counter;
  }
  // Emits Text a line per piece, the first piece ending at End: each line the
  // literals after two blanks, " +" after all but the last, Tail after that.
  void EmitPieces(const QString& Text, qsizetype End, TLiteralForm Form, const QString& Tail);
  void WriteValue(const QString& Prop, const QString& Text, const QString& Rest);
  // Writes one item of a string list; Tail ends its last line.
  void WriteItem(const QString& Item, TLiteralForm Form, const QString& Tail);
  void StringProperty(const QString& Name, QStringView Expr, int StartLine);
  void ReadList(QString Name);

  const String& FFormName;
  TTreeNodes* FTree;
  const QStringList& FSrc;
  QStringList* FOut;  // the result lines (writer mode)
  const TDFMContext& FCtx;
  String FFileName;
  TUnmistakable FUnmistakable;
  std::vector<QString>& FTaken;
  bool FReplay;
  std::vector<int>* FFrom;
  size_t FTakenAt = 0;
  int FIndex = 0;
  int FIndent = 0;
  TTreeNode* FCurrent = nullptr;
  int FDepth = 0;             // levels of objects around the current line
  String FComponent;          // name of the current object, as the rows carry it
  bool FTakesRows = false;    // properties of the current object have rows
  QStringList FItems;
  std::vector<std::pair<int, int>> FItemLines;  // the source lines of each item, first and last
};

void TDFMProcessor::SetCurrent(TTreeNode* Node) {
  FCurrent = Node;
  if (!FOut) return;
  // Rows are made for the properties of the first top-level object and the
  // objects inside it, under the name its node text starts with.
  FComponent = Node ? SplitAt(QStringLiteral(" : "), Node->Text(), false) : String();
  TTreeNode* Top = Node;
  while (Top && Top->Parent()) Top = Top->Parent();
  FTakesRows = Top && Top == FTree->GetFirstNode();
}

void TDFMProcessor::AddObjectNode(const QString& Header) {
  if (++FDepth > MaxObjectDepth) Fail(FIndex, QStringLiteral("objects nested more than %1 levels deep").arg(MaxObjectDepth));
  const QString Name = SplitAt(QStringLiteral(": "), Header, false);
  const QString Type = SplitAt(QStringLiteral(": "), Header, true);
  SetCurrent(FTree->AddChild(FCurrent, Name + QStringLiteral(" : ") + Type));
}

void TDFMProcessor::CloseObject() {
  if (!FCurrent) return;
  --FDepth;
  SetCurrent(FCurrent->Parent());
}

void TDFMProcessor::AddPropertyNode(const QString& Name, const QString& Value, bool IsListLine) {
  FTree->AddChildObject(FCurrent, Name + QStringLiteral(" = ") + Value, IsListLine ? DFMListLineMark : nullptr);
}

void TDFMProcessor::EmitLine(const QString& S) {
  QString Line;
  Line.reserve(FIndent + S.size());
  Line.fill(u' ', FIndent);
  Line += S;
  FOut->append(std::move(Line));
  if (FFrom) FFrom->push_back(FIndex);
}

void TDFMProcessor::ReadStringValue(QStringView S, int StartLine, QString& Rest, QString& Value) {
  Value.clear();
  for (;;) {
    try {
      ParseExpr(S, Rest, Value);
    } catch (const EConvertError& E) {
      Fail(FIndex, E.Message());
    }
    if (Rest != u"+") return;
    if (++FIndex >= FSrc.size()) Fail(StartLine, QStringLiteral("the text continues past the end of the file"));
    S = Stripped(FSrc.at(FIndex));
  }
}

void TDFMProcessor::TakeRow(const QString& Prop, QString& Text) {
  TDFMRowCursor* Rows = FCtx.Rows;
  if (!Rows || !FTakesRows) return;
  if (FReplay) {
    Text = FTaken.at(FTakenAt++);
    return;
  }
  String Msg;
  if (Rows->Eof()) {
    Msg = QStringLiteral("%1 - Property mismatch: %2 <> (no more rows)").arg(FFormName, Prop);
  } else {
    const String RowProp = Rows->PropertyName();
    const String RowComp = Rows->ComponentName();
    if (RowComp != FComponent)
      Msg = QStringLiteral("%1 - Property mismatch: %2.%3 <> %4.%5").arg(FFormName, FComponent, Prop, RowComp, RowProp) +
            LostTranslation();
    else if (RowProp != Prop)
      Msg = QStringLiteral("%1 - Property mismatch: %2 <> %3").arg(FFormName, Prop, RowProp) + LostTranslation();
    else if (const String Original = Rows->ValueOriginal(); !SameDictionaryText(Original, Text))
      // The file's text changed since the row was loaded: the row's translation is not its.
      Msg = QStringLiteral("%1 - Text mismatch: %2.%3 = %4 <> %5")
                .arg(FFormName, FComponent, Prop, QuoteString(Text, TLiteralForm::Raw),
                     QuoteString(Original, TLiteralForm::Raw));
    else {
      const String Translated = Rows->ValueTranslated();
      if (!Translated.isEmpty()) Text = Translated;
    }
    Rows->Next();
  }
  FTaken.push_back(Text);
  if (!Msg.isEmpty()) Report(Msg, FCtx.MismatchNum);
}

String TDFMProcessor::LostTranslation() const {
  TDFMRowCursor* Rows = FCtx.Rows;
  const String Translated = Rows->ValueTranslated();
  if (Translated.isEmpty() || Rows->Ignore()) return String();
  return QStringLiteral(" = %1 -> %2")
      .arg(QuoteString(Rows->ValueOriginal(), TLiteralForm::Raw), QuoteString(Translated, TLiteralForm::Raw));
}

void TDFMProcessor::NameLeftOverRows() {
  TDFMRowCursor* Rows = FCtx.Rows;
  if (!Rows || FReplay) return;
  // Every text took a row, but rows are left: the file holds fewer texts than
  // were loaded. Their translations go into no text of the written file.
  for (; !Rows->Eof(); Rows->Next()) {
    const String Lost = LostTranslation();
    if (Lost.isEmpty()) continue;
    Report(QStringLiteral("%1 - Translation left over: %2.%3").arg(FFormName, Rows->ComponentName(), Rows->PropertyName()) +
               Lost,
           FCtx.LeftOverNum);
  }
}

void TDFMProcessor::EmitPieces(const QString& Text, qsizetype End, TLiteralForm Form, const QString& Tail) {
  qsizetype Pos = 0;
  for (; End < Text.size(); Pos = End, End = PieceEnd(Text, End))
    EmitLine(QStringLiteral("  ") + QuoteString(Text.mid(Pos, End - Pos), Form) + QStringLiteral(" +"));
  EmitLine(QStringLiteral("  ") + QuoteString(Text.mid(Pos), Form) + Tail);
}

void TDFMProcessor::WriteValue(const QString& Prop, const QString& Text, const QString& Rest) {
  const TLiteralForm Form = LiteralForm(Text);
  const qsizetype First = PieceEnd(Text, 0);
  if (First >= Text.size()) {
    EmitLine(Prop + QStringLiteral(" = ") + QuoteString(Text, Form) + Rest);
    return;
  }
  EmitLine(Prop + QStringLiteral(" = "));
  EmitPieces(Text, First, Form, u' ' + Rest);
}

void TDFMProcessor::WriteItem(const QString& Item, TLiteralForm Form, const QString& Tail) {
  // A long item starts on a line of its own, after a line of the indent.
  const qsizetype First = PieceEnd(Item, 0);
  if (Item.size() >= ChunkLength || First < Item.size()) EmitLine(QStringLiteral("  "));
  EmitPieces(Item, First, Form, Tail);
}

void TDFMProcessor::StringProperty(const QString& Name, QStringView Expr, int StartLine) {
  QString Rest, Text;
  ReadStringValue(Expr, StartLine, Rest, Text);
  if (Text.isEmpty()) {
    // Nothing to translate: no node, no row, the lines stay as they are.
    EchoLines(StartLine, FIndex);
    return;
  }
  AddPropertyNode(Name, Text, false);
  if (!FOut) return;
  QString Value = Text;
  TakeRow(Name, Value);
  // A text that stays as it was keeps its lines byte for byte.
  if (Value == Text && KeepsLines(Text))
    EchoLines(StartLine, FIndex);
  else
    WriteValue(Name, Value, Rest);
}

void TDFMProcessor::ReadList(QString Name) {
  const int StartLine = FIndex;
  FItems.clear();
  FItemLines.clear();
  QString LastRest, Item;
  bool HasOther = false;  // an item that is not a string (numbers of a size list and the like)
  for (++FIndex;; ++FIndex) {
    if (FIndex >= FSrc.size()) Fail(StartLine, QStringLiteral("the list continues past the end of the file"));
    const int ItemLine = FIndex;
    const QStringView Line = Stripped(FSrc.at(FIndex));
    if (Line.isEmpty()) continue;
    if (IsQuoteStart(Line[0])) {
      ReadStringValue(Line, ItemLine, LastRest, Item);
      FItems << Item;
      FItemLines.emplace_back(ItemLine, FIndex);
      if (LastRest == u")") break;
    } else {
      HasOther = true;
      if (Line.endsWith(u')')) break;
    }
  }
  if (HasOther) {
    // Not a list of texts: it passes through as it is.
    EchoLines(StartLine, FIndex);
    return;
  }
  for (int I = 0; I < FItems.size(); ++I)
    AddPropertyNode(Name + u'[' + QString::number(I) + QStringLiteral("]"), FItems[I], true);
  if (!FOut) return;
  if (FItems.isEmpty()) {
    EchoLines(StartLine, FIndex);
    return;
  }
  QString Source;
  for (const QString& S : FItems) Source += S + QStringLiteral("\r\n");
  QString Text = Source;
  TakeRow(Name, Text);
  // A list whose text stays as it was keeps its lines byte for byte, and so
  // does each item that stays while the list keeps its number of items.
  const QStringList Items = Text == Source ? FItems : ListItems(Text, FItems);
  const bool SameItems = Items.size() == FItems.size();
  if (Items == FItems && KeepsLines(Source)) {
    EchoLines(StartLine, FIndex);
    return;
  }
  // Each item's last line ends as in the source: the last with the closing
  // parenthesis after a blank or right after the literal, the others with a
  // blank or without one. Items the source does not have end as its first.
  auto EndsInBlank = [this](int Line) {
    const QString& S = FSrc.at(Line);
    return !S.isEmpty() && (S.back() == u' ' || S.back() == u'\t');
  };
  const QStringView Last = Stripped(FSrc.at(FIndex));
  const bool BlankBeforeClose = Last.size() >= 2 && (Last[Last.size() - 2] == u' ' || Last[Last.size() - 2] == u'\t');
  const bool BlankAfterItems = FItems.size() > 1 ? EndsInBlank(FItemLines.front().second) : BlankBeforeClose;
  const TLiteralForm Form = LiteralForm(Items.join(QString()));
  EmitLine(Name + QStringLiteral(" = ("));
  for (int I = 0; I < Items.size(); ++I) {
    const bool IsLast = I == Items.size() - 1;
    if (SameItems && Items[I] == FItems[I] && KeepsLines(Items[I])) {
      EchoLines(FItemLines[size_t(I)].first, FItemLines[size_t(I)].second);
      continue;
    }
    const bool Blank = IsLast ? BlankBeforeClose : SameItems ? EndsInBlank(FItemLines[size_t(I)].second) : BlankAfterItems;
    WriteItem(Items[I], Form, QString(Blank ? QStringLiteral(" ") : QString()) + (IsLast ? QStringLiteral(")") : QString()));
  }
}

// True when S starts with the lower-case ASCII Head, letter case ignored.
inline bool StartsWithNoCase(QStringView S, const char* Head) {
  int I = 0;
  for (; Head[I]; ++I) {
    if (I >= S.size()) return false;
    char16_t C = S[I].unicode();
    if (C >= u'A' && C <= u'Z') C = char16_t(C + 32);
    if (C != char16_t(Head[I])) return false;
  }
  return true;
}

inline bool EqualsNoCase(QStringView S, const char* Word) {
  return S.size() == qsizetype(std::strlen(Word)) && StartsWithNoCase(S, Word);
}

// A collection item line: "item", or "item [n]" with its order value.
inline bool IsItemHead(QStringView Line) {
  if (EqualsNoCase(Line, "item")) return true;
  return StartsWithNoCase(Line, "item [") && Line.endsWith(u']');
}

void TDFMProcessor::Run() {
  const int Count = int(FSrc.size());
  for (FIndex = 0; FIndex < Count; ++FIndex) {
    const QString& Raw = FSrc.at(FIndex);
    FIndent = LeadingBlanks(Raw);
    const QStringView Line = RightTrimmed(QStringView(Raw).mid(FIndent));
    if (Line.isEmpty()) {
      Echo(FIndex);
      continue;
    }

    // Object heads and ends start with one of these letters.
    const char16_t First = Line[0].unicode() | 0x20;
    if (First == u'o' || First == u'i' || First == u'e') {
      QString Header;
      if (StartsWithNoCase(Line, "object "))
        Header = Line.mid(7, 255).toString();
      else if (StartsWithNoCase(Line, "inline "))
        Header = Line.mid(7, 255).toString() + QStringLiteral(" {inline}");
      else if (StartsWithNoCase(Line, "inherited "))
        Header = Line.mid(10, 255).toString() + QStringLiteral(" {inherited}");
      else if (IsItemHead(Line))
        Header = QStringLiteral("item (Column)");
      if (!Header.isEmpty()) {
        AddObjectNode(Header);
        Echo(FIndex);
        continue;
      }
      if (EqualsNoCase(Line, "end") || EqualsNoCase(Line, "end>")) {
        CloseObject();
        Echo(FIndex);
        continue;
      }
    }

    // A property line: Name = Value. Lines without "=" pass.
    const int Eq = int(Line.indexOf(u" = "));
    QStringView Name, Value;
    if (Eq >= 0) {
      Name = Line.left(Eq);
      Value = Line.mid(Eq + 3);
    } else if (!Line.contains(u'=')) {
      Echo(FIndex);
      continue;
    } else if (Line.endsWith(u" =")) {
      Name = Line.chopped(2).trimmed();  // "Name =" whose trailing blank was lost
    } else {
      Name = Line;
    }

    if (Value.isEmpty()) {
      // A long text whose literals all follow on the next lines.
      const int StartLine = FIndex;
      if (FIndex + 1 >= Count) Fail(StartLine, QStringLiteral("the text continues past the end of the file"));
      const QStringView Next = Stripped(FSrc.at(FIndex + 1));
      if (Next.isEmpty() || !IsQuoteStart(Next[0])) {
        Echo(FIndex);  // no text follows: not a string property
      } else {
        ++FIndex;
        StringProperty(Name.toString(), Next, StartLine);
      }
    } else if (!IsQuoteStart(Value[0])) {
      if (Value.size() == 1 && Value[0] == u'(')
        ReadList(Name.toString());
      else
        Echo(FIndex);
    } else if (Value == u"''") {
      Echo(FIndex);
    } else {
      StringProperty(Name.toString(), Value, FIndex);
    }
  }
  if (FOut) NameLeftOverRows();
}

}  // namespace

String SplitAt(const String& Sep, const String& S, bool After) {
  const int P = int(S.indexOf(Sep));
  if (P < 0) return After ? String() : S;
  return After ? S.mid(P + Sep.size()) : S.left(P);
}

void ParseStringExpr(const String& S, String& Rest, String& Value) {
  Value.clear();
  ParseExpr(S, Rest, Value);
}

String QuoteString(const String& S, TLiteralForm Form) {
  if (S.isEmpty()) return QStringLiteral("''");
  QString R;
  R.reserve(S.size() + 8);
  bool InLiteral = false;
  // A literal was closed after kept bytes: the character that follows is a
  // #code, since a literal opened right there would read as an apostrophe.
  bool AfterKept = false;
  auto Open = [&] {
    if (!InLiteral) R += u'\'';
    InLiteral = true;
  };
  auto Close = [&] {
    if (InLiteral) R += u'\'';
    InLiteral = false;
  };
  const qsizetype N = S.size();
  for (qsizetype I = 0; I < N; ++I) {
    const char16_t U = S[I].unicode();
    if (KeptByteAt(S, I) >= 0) {
      const bool RunEnds = EndsKeptRun(S, I);
      ++I;
      if (Form == TLiteralForm::Codes) {
        // No #code stands for a byte, and the file has no code page to hold it.
        Open();
        R += u'?';
        continue;
      }
      // The byte itself, in the file's code page.
      Open();
      R += S[I - 1];
      R += S[I];
      if (RunEnds) {
        Close();
        AfterKept = true;
      }
      continue;
    }
    const bool InText = (U >= 32 && U <= 38) || (U >= 40 && U <= 127) || (Form == TLiteralForm::Raw && U > 127);
    if (InText && !AfterKept) {
      Open();
      R += S[I];
    } else {
      Close();
      R += u'#';
      AppendNumber(R, U);
    }
    AfterKept = false;
  }
  Close();
  return R;
}

namespace {

// ProcessDFM on lines; From (writer mode) receives, for each line appended to
// Output, the source line it stands for.
void ProcessLines(const String& FormName, TTreeNodes* Tree, const QStringList& Source, QStringList* Output,
                  const TDFMContext& Context, std::vector<int>* From) {
  std::unique_ptr<TTreeNodes> OwnTree;
  if (!Tree) {
    OwnTree = std::make_unique<TTreeNodes>();
    Tree = OwnTree.get();
  }
  Tree->Clear();
  QStringList Result;
  std::vector<int> ResultFrom;
  if (Output) Result.reserve(Source.size() + Source.size() / 8);
  std::vector<QString> Taken;
  TDFMProcessor(FormName, Tree, Source, Output ? &Result : nullptr, Context, umNone, Taken, false, &ResultFrom).Run();
  if (!Output) return;
  // A file written in a code page whose bytes would read as UTF-8 is written
  // again with fewer bytes above 7 bits, the texts taken from the first run.
  for (const TUnmistakable Level : {umTranslated, umAllTexts}) {
    if (!Context.TextEncoding || !TakenForUtf8(Result, Context.TextEncoding)) break;
    Result.clear();
    ResultFrom.clear();
    Tree->Clear();
    TDFMProcessor(FormName, Tree, Source, &Result, Context, Level, Taken, true, &ResultFrom).Run();
  }
  if (From) From->insert(From->end(), ResultFrom.begin(), ResultFrom.end());
  if (Output->isEmpty())
    *Output = std::move(Result);
  else
    *Output += Result;
}

}  // namespace

void ProcessDFM(const String& FormName, TTreeNodes* Tree, const QStringList& Source, QStringList* Output,
                const TDFMContext& Context) {
  ProcessLines(FormName, Tree, Source, Output, Context, nullptr);
}

String LocalizedFormText(const String& FormName, TTreeNodes* Tree, const String& Source, const TDFMContext& Context) {
  QStringList Breaks;
  const QStringList Lines = SplitTextLines(Source, &Breaks);
  QStringList Written;
  std::vector<int> From;
  ProcessLines(FormName, Tree, Lines, &Written, Context, &From);
  // A line written anew after the last source line, which has no break of its
  // own there, ends with the file's first line break.
  String FileBreak = QStringLiteral("\r\n");
  for (const String& B : Breaks)
    if (!B.isEmpty()) {
      FileBreak = B;
      break;
    }
  String Text;
  qsizetype Size = 0;
  for (const String& Line : Written) Size += Line.size() + 2;
  Text.reserve(Size);
  for (qsizetype I = 0; I < Written.size(); ++I) {
    Text += Written[I];
    const String& Break = Breaks.at(From[size_t(I)]);
    Text += Break.isEmpty() && I + 1 < Written.size() ? FileBreak : Break;
  }
  return Text;
}

void ProcessDFM(const String& FormName, TTreeNodes* Tree, TStrings* Source, TStrings* Output,
                const TDFMContext& Context) {
  const QStringList Lines = Source ? Source->ToStringList() : QStringList();
  if (!Output) {
    ProcessDFM(FormName, Tree, Lines, nullptr, Context);
    return;
  }
  QStringList Result;
  ProcessDFM(FormName, Tree, Lines, &Result, Context);
  Output->BeginUpdate();
  Output->AddStrings(Result);
  Output->EndUpdate();
}

bool HasFormTexts(TTreeNodes* Tree) {
  TTreeNode* Root = Tree ? Tree->GetFirstNode() : nullptr;
  if (!Root) return false;
  for (TTreeNode* N = Root->GetNext(); N && N->Level() > 0; N = N->GetNext()) {
    if (N->Data() == DFMListLineMark) return true;
    if (!N->HasChildren() && !SplitAt(QStringLiteral(" = "), N->Text(), true).isEmpty()) return true;
  }
  return false;
}

String FormConverterPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/dfmconvert"); }

bool RunFormConverter(const String& FileName, String& ErrorText, int TimeoutMs, const String& Program) {
  const String Converter = Program.isEmpty() ? FormConverterPath() : Program;
  QProcess P;
  P.setProgram(Converter);
  // Strings the binary form stores in single bytes are in the legacy code page.
  P.setArguments({QStringLiteral("--codepage=") + LegacyCodePage(), QStringLiteral("-i"), QStringLiteral("-t"), FileName});
  P.start();
  if (!P.waitForStarted(TimeoutMs)) {
    ErrorText = QStringLiteral("Cannot run the form converter %1: %2").arg(Converter, P.errorString());
    return false;
  }
  if (!P.waitForFinished(TimeoutMs)) {
    P.kill();
    P.waitForFinished(1000);
    ErrorText = QStringLiteral("The form converter did not finish within %1 s: %2").arg(TimeoutMs / 1000).arg(FileName);
    return false;
  }
  if (P.exitStatus() != QProcess::NormalExit || P.exitCode() != 0) {
    ErrorText = QString::fromLocal8Bit(P.readAllStandardError()).trimmed();
    if (ErrorText.isEmpty())
      ErrorText = QStringLiteral("The form converter failed (exit code %1): %2").arg(P.exitCode()).arg(FileName);
    return false;
  }
  ErrorText.clear();
  return true;
}

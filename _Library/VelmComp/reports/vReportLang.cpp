/*
 * Expands report templates. Tags between the TagOpen and TagClose delimiters are replaced by
 * values from up to 26 datasets addressed by the letters A..Z, by variables, by functions and by
 * user callbacks. ProcessTagsPass walks a text, hands scan blocks to RunScan and iif blocks to
 * ProcessIfBlocks, and replaces the remaining tags through ReplaceTagsIn. ReplaceTagsIn caches a
 * parsed TTagPlan per distinct tag text and sends field references straight to FieldTagValue. Each
 * nested expansion holds a TDepth guard, so a value that contains tags cannot recurse past
 * ReportMaxDepth. SetDataSets resets the slots, caches, record counters, abort flag and depth for
 * a new run; errors leave as TReportException with a code that ErrorText turns into a header and a
 * detail.
 */
#include "vReportLang.h"

#include "Forms.h"
#include "HugePages.h"
#include "MaskUtils.h"
#include "SysUtils.h"
#include "SysUtilsDecimal.h"
#include "u_rtfparser.h"
#include "vdbtool.h"
#include "vdlg.h"
#include "vtool.h"

#include <QDateTime>

#include <algorithm>
#include <cstdint>
#include <iterator>

TvReportLang::TDepth::TDepth(TvReportLang* Owner, QStringView What) : FOwner(Owner) {
  // A constructor that throws runs no destructor, so the count is taken back before raising,
  // keeping FDepth balanced; FBoundHit records that the bound was met, and code 5 shows at most
  // 200 characters of the text.
  if (++FOwner->FDepth > ReportMaxDepth) {
    --FOwner->FDepth;
    FOwner->FBoundHit = true;
    FOwner->ReportErrorRaise(5, What.left(200).toString());
  }
}

void AppendLong(String& Text, const String& More, qsizetype Expected) {
  const qsizetype Need = Text.size() + More.size();
  constexpr qsizetype Long = qsizetype(4) << 20;  // characters
  // Only a text that must grow and needs at least 4M characters gets a larger reservation; shorter
  // texts grow as QString normally does. Need 5,000,000 with Expected 4,000,000 reserves
  // max(7,500,000, 4,250,000) = 7,500,000.
  if (Need > Text.capacity() && Need >= Long) {
    // Room for the expected size (or half as much again) at once, so the text is not
    // moved again and again; where the system offers huge pages for it, the new room
    // is asked to use them: the first touch of every 4 KB page can cost more than
    // writing it, and a long document touches tens of thousands.
    ReserveHugePages(Text, std::max(Need + Need / 2, Expected + Expected / 16));
  }
  Text += More;
}

TvReportLang::TvReportLang(TComponent* AOwner)
    : TComponent(AOwner),
      FVariables(std::make_unique<TStringList>()),
      FMemoReplaces(std::make_unique<TStringList>()),
      FInlineFormatting(std::make_unique<TStringList>()),
      FExtendedInfo(std::make_unique<TStringList>()) {}

TvReportLang::~TvReportLang() = default;

// ---- datasets -------------------------------------------------------------------------

void TvReportLang::SetDataSets(const std::vector<TDataSet*>& DataSets) {
  // All 26 slots are reset, so per-slot state such as EndFlag from an earlier run is gone; slots
  // past the end of the list get no dataset.
  for (int I = 0; I < 26; ++I) {
    FSlots[I] = TSlot();
    FSlots[I].DataSet = I < int(DataSets.size()) ? DataSets[I] : nullptr;
  }
  ClearCalcFields();
  FTagPlans.clear();
  FPlainTexts.clear();
  FRecNbr = 1;
  FRecNbrDS0 = -1;
  // Record numbering restarts at 1; FRecCountDS0 is dataset A's record count when it is open, else
  // -1, which StepProgress shows as no percentage.
  FRecCountDS0 = IsActive(0) ? FSlots[0].DataSet->RecordCount() : -1;
  FAborted = false;
  FDepth = 0;
  FBoundHit = false;
}

TDataSet* TvReportLang::DataSetOf(int Index) const { return Index >= 0 && Index < 26 ? FSlots[Index].DataSet : nullptr; }

bool TvReportLang::IsActive(int Index) const {
  return Index >= 0 && Index < 26 && FSlots[Index].DataSet && FSlots[Index].DataSet->Active();
}

bool TvReportLang::HasData(int Index) const {
  // A negative index (empty parentheses, as ParseDatasetArg returns -1) counts as having data.
  if (Index < 0) return true;
  return IsActive(Index) && !FSlots[Index].DataSet->Eof();
}

// ---- errors ---------------------------------------------------------------------------

void TvReportLang::ErrorText(int Code, const String& Text, String& Header, String& Detail) const {
  Header = "Bad format of template file.";
  switch (Code) {
    case 0: Detail = QStringLiteral("Bracket error in function: \"%1\".").arg(Text); break;
    case 1: Detail = QStringLiteral("Calculation error in database field \"%1\".").arg(Text); break;
    case 2: Detail = QStringLiteral("Incorrect dataset \"%1\", (A..Z allowed)").arg(Text); break;
    case 3: Detail = QStringLiteral("\"%1\" not found.").arg(Text); break;
    case 4: Detail = QStringLiteral("Calculation error in function \"%1\".").arg(Text); break;
    case 5: Detail = QStringLiteral("Incorrect tag \"%1\".").arg(Text); break;
    case 6: Detail = QStringLiteral("Printer \"%1\" not found.").arg(Text); break;
    case 7: Detail = QStringLiteral("Tag \"%1\" can be used only inside table with one row.").arg(Text); break;
    case -3: Detail = "Invalid table structure."; break;
    case -2:
      Header = "Error during creating of report.";
      Detail = "Unknown template type.";
      break;
    // Codes 0 to 7 and -3 share the template-format header; -2 and every other code are
    // report-creation errors, any other code using Text itself as the detail.
    default:
      Header = "Error during creating of report.";
      Detail = Text;
      break;
  }
}

void TvReportLang::ReportErrorRaise(int Code, const String& Text) {
  String Header, Detail;
  ErrorText(Code, Text, Header, Detail);
  throw TReportException(Header + "\r\n" + Detail, Code);
}

// ---- calls and dataset arguments ------------------------------------------------------

void TvReportLang::SplitFunctionCall(const String& Text, String& Name, String& Args, String& Rest) {
  int Depth = 0, Open = -1;
  bool Quoted = false;
  // The first pass checks the whole text: parentheses outside double quotes must balance and
  // quotes must close, else code 0 is raised; Open keeps the first opening parenthesis.
  for (int I = 0; I < Text.size(); ++I) {
    const QChar C = Text[I];
    if (C == '"') {
      Quoted = !Quoted;
    } else if (!Quoted && C == '(') {
      if (Open < 0) Open = I;
      ++Depth;
    } else if (!Quoted && C == ')') {
      --Depth;
    }
  }
  if (Depth != 0 || Quoted) ReportErrorRaise(0, Text);
  // Without a parenthesis the whole text is the name, for example "resetcalc", with no arguments
  // and no rest.
  if (Open < 0) {
    Name = Text;
    Args.clear();
    Rest.clear();
    return;
  }
  Depth = 0;
  Quoted = false;
  int Close = -1;
  // The second pass from Open finds its matching close: "seplist(A;x):0.00" gives the name
  // "seplist", the arguments "A;x" and the rest ":0.00".
  for (int I = Open; I < Text.size() && Close < 0; ++I) {
    const QChar C = Text[I];
    if (C == '"')
      Quoted = !Quoted;
    else if (!Quoted && C == '(')
      ++Depth;
    else if (!Quoted && C == ')' && --Depth == 0)
      Close = I;
  }
  if (Close < 0) ReportErrorRaise(0, Text);
  Name = Text.left(Open);
  Args = Text.mid(Open + 1, Close - Open - 1);
  Rest = Text.mid(Close + 1);
}

int TvReportLang::ParseDatasetArg(const String& Tag) {
  String Name, Args, Rest;
  SplitFunctionCall(Tag, Name, Args, Rest);
  // The argument is one letter, upper-cased first: "next(b)" gives 1 and "next()" gives -1;
  // anything else raises code 2.
  Args = Args.trimmed().toUpper();
  if (Args.isEmpty()) return -1;
  if (Args.size() == 1 && ReportLangText::IsUpperLetter(Args[0])) return Args[0].unicode() - 'A';
  ReportErrorRaise(2, Tag);
}

// ---- tags -----------------------------------------------------------------------------

void TvReportLang::EvaluateTag(const String& Tag, bool& Found, String& Value) {
  using namespace ReportLangText;
  Found = true;
  Value.clear();
  // A tag shorter than two characters is not found and goes through the not-found path of
  // ReplaceTagsIn.
  if (Tag.size() < 2) {
    Found = false;
    return;
  }
  // Dialect tags are tried first, then navigation, picture, barcode and the commands, and the rest
  // are value tags; navigation, resetcalc and defvar leave the value empty but count as found.
  if (DialectTag(Tag, Found, Value)) return;
  static const char* const Navigation[] = {"next(", "prev(", "first(", "last(", "getbookmark(", "gotobookmark("};
  for (const char* N : Navigation)
    if (StartsText(Tag, N)) {
      Navigate(Tag);
      return;
    }
  if (StartsText(Tag, "picture")) {
    Value = PictureFunction(Tag);
    return;
  }
  if (StartsText(Tag, "barcode")) {
    Value = BarcodeFunction(Tag);
    return;
  }
  if (SameText(Tag, "resetcalc")) {
    ClearCalcFields();
    return;
  }
  if (StartsText(Tag, "defvar")) {
    String Name, Args, Rest;
    SplitFunctionCall(Tag, Name, Args, Rest);
    DefVar(Args);
    return;
  }
  if (SameText(Tag, "listallfields")) {
    Value = ListAllFields();
    return;
  }
  Value = ValueTag(Tag, Found);
}

void TvReportLang::SplitFormat(String& Tag, String& Format, int& LeftWidth, int& RightWidth) {
  String Name, Args, Rest;
  SplitFunctionCall(Tag, Name, Args, Rest);
  // The format is taken from after the call's closing parenthesis, or from a name without
  // parentheses; a call whose arguments are not empty and that has no rest gets no format, so
  // colons inside arguments are not read as one.
  const String Candidate = !Rest.isEmpty() ? Rest : !Args.isEmpty() ? String() : Name;
  Format.clear();
  LeftWidth = RightWidth = 0;
  const int Colon = int(Candidate.indexOf(':'));
  if (Colon < 0) return;
  Format = Candidate.mid(Colon + 1);
  Tag.chop(Candidate.size() - Colon);
  // Example: "A.Price:>10:0.00" has no parentheses, so Format is ">10:0.00" and Tag becomes
  // "A.Price"; the piece ">10" sets RightWidth 10 and leaves Format "0.00".
  if (Format.startsWith('<') || Format.startsWith('>')) {
    const int End = int(Format.indexOf(':'));
    const String Piece = End < 0 ? Format : Format.left(End);
    bool Ok = false;
    int N = Piece.mid(1).trimmed().toInt(&Ok);
    if (!Ok) N = 0;
    // A width over ReportMaxWidth raises code 5; a width that is not a number counts as 0.
    if (N > ReportMaxWidth) ReportErrorRaise(5, Tag + ":" + Format);
    (Piece[0] == '<' ? LeftWidth : RightWidth) = N;
    Format = End < 0 ? String() : Format.mid(End + 1);
  }
}

String TvReportLang::ValueTag(String Tag, bool& Found) {
  using namespace ReportLangText;
  Found = true;
  String Format;
  int LeftWidth, RightWidth;
  SplitFormat(Tag, Format, LeftWidth, RightWidth);
  String Value;
  bool Handled = false;
  // Formatted functions, "=" expressions (DefaultCalcFormat when there is no format), field
  // references and names are told apart in this order; a name's value is itself expanded under a
  // depth guard.
  if (StartsText(Tag, "seplist") || StartsText(Tag, "firstvalue") || StartsText(Tag, "case(") ||
      StartsText(Tag, "numtotext") || StartsText(Tag, "str_")) {
    Value = FunctionValue(Tag, Format, Handled);
  } else if (Tag.startsWith('=')) {
    Value = CalcExpression(Tag.mid(1), Format.isEmpty() ? DefaultCalcFormat : Format, false);
  } else if (IsFieldRef(Tag)) {
    Value = FieldTagValue(Tag[0].unicode() - 'A', Tag.mid(2), Format);
  } else {
    Value = LookupName(Tag, Found);
    // An unknown name returns at once, so no widths are applied to it.
    if (!Found) return Value;
    TDepth Level(this, Tag);
    Value = ReplaceTags(Value);
  }
  return Widened(Value, LeftWidth, RightWidth);
}

// LeftWidth pads on the right, RightWidth pads on the left, and the larger of the two also cuts
// longer values: "abc" with RightWidth 5 gives "  abc", and "abcdefg" with LeftWidth 4 gives
// "abcd".
String TvReportLang::Widened(String Value, int LeftWidth, int RightWidth) {
  Value = Value.leftJustified(LeftWidth, ' ');
  Value = Value.rightJustified(RightWidth, ' ');
  const int Width = RightWidth > LeftWidth ? RightWidth : LeftWidth;
  if (Width > 0 && Value.size() > Width) Value = Value.left(Width);
  return Value;
}

const TvReportLang::TTagPlan* TvReportLang::TagPlan(QStringView Raw, TTagPlan& Spare) {
  // The lookup uses the view itself; a key string is built only on a miss.
  const auto It = FTagPlans.find(Raw);
  if (It != FTagPlans.end()) return &It->second;
  const String Key = Raw.toString();
  // Tags from data (memo texts) can be of any number: past a bound they are read
  // every time.
  if (FTagPlans.size() >= 10000) {
    Spare = MakeTagPlan(Key);
    return &Spare;
  }
  return &FTagPlans.emplace(Key, MakeTagPlan(Key)).first->second;
}

TvReportLang::TTagPlan TvReportLang::MakeTagPlan(const String& Raw) {
  TTagPlan P;
  // A text that is no tag gets a plan with IsTag false and nothing else filled in.
  P.IsTag = IsTagText(Raw);
  if (P.IsTag) {
    P.Raw = Raw;
    // P.Raw is passed by reference to TakeTagMarkup; the Markup it returns is written before the
    // value when the tag is found.
    P.Markup = TakeTagMarkup(P.Raw);
    P.Tag = UnescapeTag(P.Raw);
    // A field reference ("A.Name:format") goes straight to its field: no function,
    // navigation or dialect tag starts with a capital and a dot.
    if (ReportLangText::IsFieldRef(P.Tag)) {
      String T = P.Tag;
      try {
        // The format and widths are split off once here; the tag keeps the shortcut only if what
        // is left still has the letter-dot form.
        SplitFormat(T, P.Format, P.LeftWidth, P.RightWidth);
        P.Field = ReportLangText::IsFieldRef(T);
      } catch (const TReportException&) {
        P.Field = false;  // the tag raises its error when it is evaluated
      }
      if (P.Field) {
        P.Index = T[0].unicode() - 'A';
        P.FieldRef = T.mid(2);
      }
    }
  }
  return P;
}

String TvReportLang::FieldTagValue(int Index, const String& FieldRef, const String& Format) {
  FFieldTagField = nullptr;
  const TSlot& Slot = FSlots[Index];
  // An unknown or closed slot gives marker text and a slot with EndFlag set gives empty text, none
  // of them raising.
  if (!Slot.DataSet) return "unknown dataset";
  if (!Slot.DataSet->Active()) return "closed dataset";
  if (Slot.EndFlag) return String();
  TDataSet* DS = Slot.DataSet;
  // The field read is told once the value is made (memo texts evaluate tags of their own).
  TField* Read = nullptr;
  // The guard's destructor copies Read into FFieldTagField on every exit, returns and exceptions
  // alike; Read is still null for the "#" and "##" counters and for errors raised before a field
  // is found.
  struct TTell {
    TField*& To;
    TField*& From;
    ~TTell() { To = From; }
  } Tell{FFieldTagField, Read};
  try {
    if (FieldRef == "#") return IntToStr(DS->RecNo());
    if (FieldRef == "##") return IntToStr(DS->RecordCount());
    TField* F;
    bool IsIndex = false;
    // "A.#3" is the field at index 3; a "#" text that is not a number is looked up by name.
    const int N = FieldRef.startsWith('#') ? FieldRef.mid(1).toInt(&IsIndex) : 0;
    if (IsIndex) {
      // This exception is caught below and becomes inline error text.
      if (N < 0 || N >= DS->FieldCount()) throw Exception(QStringLiteral("Field index out of range"));
      F = DS->Fields()->Fields(N);
    } else {
      F = DS->FieldByName(FieldRef);
    }
    Read = F;
    // The "label" format gives the display label, even for a null value.
    if (ReportLangText::IsWord(Format, "label")) return F->DisplayLabel();
    if (F->IsNull()) return String();
    auto First = [](std::initializer_list<String> L) {
      for (const String& S : L)
        if (!S.isEmpty()) return S;
      return String();
    };
    switch (F->DataType()) {
      case ftString:
      case ftWideString:
        return Format.isEmpty() ? F->Text() : FormatMaskText(Format + ";0;", F->AsString());
      case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftAutoInc: {
        auto* NF = dynamic_cast<TNumericField*>(F);
        // The first non-empty of the tag's format, the field's display format and
        // DefaultNumericFormat is used; a currency variant is formatted from its exact units, and
        // any other value through AsFloat.
        const String Fmt = First({Format, NF ? NF->DisplayFormat() : String(), DefaultNumericFormat});
        const Variant V = F->Value();
        if (V.Type() == varCurrency) return NumberValue(FormatCurrUnits(Fmt, V.AsCurrencyUnits(), FormatSettings));
        return NumberValue(FormatFloat(Fmt, F->AsFloat()));
      }
      case ftBoolean: {
        auto* BF = dynamic_cast<TBooleanField*>(F);
        const String Fmt = First({Format, BF ? BF->DisplayValues() : String(), DefaultBooleanFormat});
        const int Semi = int(Fmt.indexOf(';'));
        if (Semi < 0) return F->Text();
        // A format such as "Yes;No" gives the text before or after its first semicolon; a format
        // without a semicolon falls back to the field's Text.
        return F->AsBoolean() ? Fmt.left(Semi) : Fmt.mid(Semi + 1);
      }
      case ftDate:
      case ftTime:
      case ftDateTime:
      case ftTimeStamp: {
        auto* DF = dynamic_cast<TDateTimeField*>(F);
        const String Default = F->DataType() == ftTime ? DefaultTimeFormat : DefaultDateFormat;
        const String Fmt = First({Format, DF ? DF->DisplayFormat() : String(), Default});
        // Only date and time fields with no format at all use DateToStr and TimeToStr; the other
        // date-time types go to FormatDateTime even with an empty format.
        if (Fmt.isEmpty() && F->DataType() == ftDate) return DateToStr(F->AsDateTime());
        if (Fmt.isEmpty() && F->DataType() == ftTime) return TimeToStr(F->AsDateTime());
        return FormatDateTime(Fmt, F->AsDateTime());
      }
      case ftMemo:
      case ftFmtMemo:
      case ftWideMemo:
        return MemoFieldValue(F);
      case ftBlob:
      case ftGraphic: {
        const int V = FVariables->IndexOfName(F->FieldName());
        // A blob prints as a picture when it holds graphic data, or when a variable named like the
        // field has the value "image" in any case; otherwise it prints as memo text.
        if (IsGraphicField(F) || (V >= 0 && SameText(FVariables->ValueFromIndex(V), "image")))
          return PictureFieldValue(F, Format);
        return MemoFieldValue(F);
      }
      default:
        return F->Text();
    }
  } catch (const TReportException&) {
    // Report errors pass through with their code; any other exception raised while reading the
    // field becomes inline error text.
    throw;
  } catch (const Exception& E) {
    return FieldErrorText(Index, FieldRef, E.Message());
  }
}

String TvReportLang::FieldErrorText(int Index, const String& FieldRef, const String& Message) {
  if (!FieldNotFoundValue.isEmpty()) return FieldNotFoundValue;
  // A set FieldNotFoundValue replaces every such message; otherwise index 1 and "Price" give
  // "?B.Price? (...)" with the exception's message inside the parentheses.
  return QStringLiteral("?%1.%2? (%3)").arg(QChar('A' + Index), FieldRef, Message);
}

String TvReportLang::PictureFieldValue(TField* Field, const String& Options) {
  try {
    return InsertPicture(Field, String(), nullptr, Options);
  } catch (const TReportException&) {
    throw;
  } catch (const Exception& E) {
    return E.Message();
  }
}

String TvReportLang::RtfMemoToText(const String& Rtf, const QStringList& Codes) {
  // The parser splits the RTF into text and control words, with \par, \line and Codes passed to
  // ParseRtfContent; line breaks become CRLF, and each group of other codes is written between the
  // format_begin and format_end markers before the text that follows it.
  TvRTFParser P(nullptr);
  P.SetRtfContent(Rtf);
  TStringList Tags;
  Tags.Add("\\par");
  Tags.Add("\\line");
  Tags.AddStrings(Codes);
  P.ParseRtfContent(&Tags);
  String Out, Pending, CodeList;
  auto Flush = [&] {
    if (!CodeList.isEmpty())
      Out += "\\*format_begin*\\" + CodeList + "\\*format_end*\\" + Pending;
    else
      Out += Pending;
    Pending.clear();
    CodeList.clear();
  };
  TStrings* E = P.RtfElements();
  for (int I = 0; I < E->Count(); ++I) {
    const String El = E->Strings(I);
    if (!El.startsWith('\\')) {
      Pending += El;
    } else if (SameText(El, "\\par") || SameText(El, "\\line")) {
      Pending += "\r\n";
    } else {
      String Code = El;
      if (El.startsWith("\\f", Qt::CaseInsensitive)) {
        // A font code such as "\f1" is replaced by "\font*" plus the font table's value stored
        // under that name.
        for (int K = 0; K < P.FontTable()->Count(); ++K)
          if (SameText(El, "\\" + P.FontTable()->Names(K))) Code = "\\font*" + P.FontTable()->ValueFromIndex(K);
      }
      // A code that comes after text first writes the pending text out, so each text run carries
      // the codes that came just before it: the elements \b, Hello, \par give the list "\b;" with
      // the text "Hello" plus CRLF.
      if (!Pending.isEmpty()) Flush();
      CodeList += Code + ";";
    }
  }
  if (!Pending.isEmpty()) Flush();
  return Out;
}

String TvReportLang::MemoFieldValue(TField* Field) {
  String Text = Field->AsString();
  if (Text.startsWith("{\\rtf1")) Text = RtfMemoToText(Text, MemoFormatCodes());
  while (Text.endsWith(QChar(0))) Text.chop(1);
  // Each replacement line is "old=new"; a line without "=" deletes the old text, "<TAB>" stands
  // for a tab on either side, and matching ignores case. Lines apply in list order, so later lines
  // see the results of earlier ones.
  for (int I = 0; I < FMemoReplaces->Count(); ++I) {
    const String Line = FMemoReplaces->Strings(I);
    const int Eq = int(Line.indexOf('='));
    String Old = Eq < 0 ? Line : Line.left(Eq);
    String New = Eq < 0 ? String() : Line.mid(Eq + 1);
    Old.replace("<TAB>", "\t", Qt::CaseInsensitive);
    New.replace("<TAB>", "\t", Qt::CaseInsensitive);
    if (!Old.isEmpty()) Text.replace(Old, New, Qt::CaseInsensitive);
  }
  return Text;
}

String TvReportLang::LookupName(const String& Name, bool& Found) {
  Found = true;
  // Variables come first; then OnUserCalcParams is tried, else OnUserCalc, and with neither the
  // name is not found and comes back unchanged.
  const int V = FVariables->IndexOfName(Name);
  if (V >= 0) return FVariables->ValueFromIndex(V);
  if (OnUserCalcParams) {
    String FName, Args, Rest;
    SplitFunctionCall(Name, FName, Args, Rest);
    if (!Rest.isEmpty()) ReportErrorRaise(5, Name);
    std::vector<Variant> Params;
    if (!Args.isEmpty()) {
      // Arguments are split on ';'. A quoted argument passes without its quotes, a field reference
      // of an open dataset passes the field's value, text that reads as a float passes as a
      // double, and anything else passes as its raw text.
      for (const String& A : Args.split(';')) {
        if (A.size() >= 2 && A.startsWith('"') && A.endsWith('"')) {
          Params.push_back(Variant(A.mid(1, A.size() - 2)));
          continue;
        }
        if (ReportLangText::IsFieldRef(A) && IsActive(A[0].unicode() - 'A')) {
          if (TField* F = FSlots[A[0].unicode() - 'A'].DataSet->FindField(A.mid(2))) {
            Params.push_back(F->AsVariant());
            continue;
          }
        }
        Extended D;
        if (TryStrToFloat(NormalizeFloatStr(A), D))
          Params.push_back(Variant(double(D)));
        else
          Params.push_back(Variant(A));
      }
    }
    Variant Result(String{});
    bool Replace = false;
    ++FOpaqueReads;
    OnUserCalcParams(this, FName, Params, Result, Replace);
    // The callback's Replace flag decides Found; when it is false the original name is returned.
    Found = Replace;
    if (Found) return Result.AsString();
  } else if (OnUserCalc) {
    String CalcStr = Name;
    bool Replace = false;
    ++FOpaqueReads;
    OnUserCalc(this, CalcStr, Replace);
    Found = Replace;
    if (Found) return CalcStr;
  } else {
    Found = false;
  }
  return Name;
}

// ---- the tag replacement and the main pass ------------------------------------------

int TvReportLang::FindTag(const String& Text, QStringView Name, int From) const {
  // The opening delimiter and the name, put together on the stack.
  const String Open = TagOpen();
  // The needle is built in a 64-unit stack buffer, so no heap string is made on each search; a
  // longer delimiter plus name falls back to concatenation. Matching ignores case, so "Scan" and
  // "scan" both match.
  char16_t Needle[64];
  const qsizetype N = Open.size() + Name.size();
  if (N > qsizetype(std::size(Needle))) return int(Text.indexOf(Open + Name.toString(), From, Qt::CaseInsensitive));
  std::copy_n(reinterpret_cast<const char16_t*>(Open.constData()), Open.size(), Needle);
  std::copy_n(Name.utf16(), Name.size(), Needle + Open.size());
  return int(Text.indexOf(QStringView(Needle, N), From, Qt::CaseInsensitive));
}

String TvReportLang::ReplaceTags(const String& Text) { return ReplaceTagsIn(Text, true); }

String TvReportLang::ReplaceTagsIn(const String& Text, bool MayHoldIif) {
  TDepth Level(this, QStringView(Text).left(80));
  String S = Text;
  // Iif blocks are resolved first only when the text may hold them; callers that have already
  // handled them pass false.
  if (MayHoldIif) ProcessIfBlocks(true, true, S);
  const String Open = TagOpen(), Close = TagClose();
  String Out;
  Out.reserve(S.size() + S.size() / 2);
  int Pos = 0;
  for (;;) {
    const int Start = int(S.indexOf(Open, Pos));
    if (Start < 0) break;
    const int End = int(S.indexOf(Close, Start + Open.size()));
    // An opening delimiter with no closing one after it ends the loop, and the rest is copied
    // unchanged.
    if (End < 0) break;
    Out += QStringView(S).mid(Pos, Start - Pos);
    // A tag is read once (its markup, its unescaped text, a field reference parsed);
    // every further record only evaluates it.
    TTagPlan Spare;
    // The plan points either into the cache or into Spare, which lives for this iteration.
    const TTagPlan& Plan = *TagPlan(QStringView(S).mid(Start + Open.size(), End - Start - Open.size()), Spare);
    bool Found = false;
    String Value;
    if (Plan.IsTag) {
      try {
        NoteTag(Plan.Raw);
        if (Plan.Field) {
          Found = true;
          Value = Widened(FieldTagValue(Plan.Index, Plan.FieldRef, Plan.Format), Plan.LeftWidth, Plan.RightWidth);
        } else {
          EvaluateTag(Plan.Tag, Found, Value);
        }
      } catch (TReportException& E) {
        // An error without a position gets one: the start of the tag, counted from 1, within this
        // text.
        if (E.Position() < 0) E.SetPosition(Start + 1);
        throw;
      }
    }
    // When ResumeAfterOpen is true, an unknown tag keeps only its opening delimiter and scanning
    // resumes right after it, so a delimiter inside it can still start a real tag; otherwise the
    // whole unknown tag is copied and scanning goes on past its close.
    if (!Found && ResumeAfterOpen()) {
      Out += Open;
      Pos = Start + Open.size();
      continue;
    }
    if (Found) {
      Out += Plan.Markup;
      // A found value is passed through EscapeValue and written after the tag's markup.
      Out += EscapeValue(Value);
    } else {
      Out += QStringView(S).mid(Start, End + Close.size() - Start);
    }
    Pos = End + Close.size();
  }
  Out += QStringView(S).mid(Pos);
  return Out;
}

void TvReportLang::StepProgress() {
  // Pending messages go through every few tens of milliseconds.
  const qint64 Now = QDateTime::currentMSecsSinceEpoch();
  // ProcessMessages runs at most once every 30 ms, so pending messages are handled without costing
  // time on every record.
  if (Now - FLastMessages >= 30) {
    FLastMessages = Now;
    if (Application) Application->ProcessMessages();
  }
  if (OnReportProcess) OnReportProcess(this, FRecNbr, FAborted);
  // The abort flag can come from the OnReportProcess handler or from the wait window's cancel
  // callback; either way a plain Exception is raised at the next step.
  if (FAborted) throw Exception("Action aborted.");
  if (ShowProgressBar && FRecNbr % 10 == 0) {
    // The wait window is updated every tenth record; its percentage is dataset A's position over
    // its record count, so 250 of 1000 gives 25, and it is -1 when the count is unknown.
    const int Progress = FRecCountDS0 > 0 ? int(Round(FRecNbrDS0 * 100.0 / FRecCountDS0)) : -1;
    ShowWaitWindow("Creating of report...\r\nrecord " + IntToStr(FRecNbr), nullptr, Progress,
                   [this](TObject*) { FAborted = true; });
  }
}

bool TvReportLang::IsPlainText(const String& Text) const {
  // The data pointer and the length are compared, not the characters, so an equal text held in
  // other storage does not match.
  for (const String& P : FPlainTexts)
    if (P.constData() == Text.constData() && P.size() == Text.size()) return true;
  return false;
}

String TvReportLang::ProcessTagsPass(const String& Text) {
  TDepth Level(this, QStringView(Text).left(80));
  // A scan's body comes again for every record: one without scans and "iif" blocks
  // is known by its (shared, so unchanged) data and only has its tags replaced.
  if (!Text.isEmpty() && IsPlainText(Text)) {
    StepProgress();
    return ReplaceTagsIn(Text, false);
  }
  String S = Text, Out;
  while (!S.isEmpty()) {
    StepProgress();
    const int Scan = FindTag(S, u"scan");
    const int Iif = FindTag(S, u"iif");
    // Whichever of scan and iif comes first is handled first; the text before it gets ordinary tag
    // replacement.
    if (Iif < 0 || (Scan >= 0 && Scan < Iif)) {
      if (Scan < 0) {
        // Only a text that has neither scans nor iif blocks and is taken whole is remembered as
        // plain; at most 8 are kept, and the oldest is dropped first.
        if (Out.isEmpty() && S.constData() == Text.constData()) {
          if (FPlainTexts.size() >= 8) FPlainTexts.erase(FPlainTexts.begin());
          FPlainTexts.push_back(Text);
        }
        Out += ReplaceTagsIn(S, false);
        break;
      }
      Out += ReplaceTags(S.left(Scan));
      S = S.mid(Scan);
      // RunScan gets the text from the scan tag onward, together with Out to write into.
      RunScan(S, Out);
    } else {
      Out += ReplaceTags(S.left(Iif));
      S = S.mid(Iif);
      const String Before = S;
      ProcessIfBlocks(true, false, S);
      if (S == Before) ReportErrorRaise(5, S.left(80));  // no progress: never loop
    }
  }
  return Out;
}

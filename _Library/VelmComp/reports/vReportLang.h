// The template language both report engines speak: tags with field values, names,
// calculations, scans, conditional blocks, conditions and functions. The engines
// derive from TvReportLang and fill the hooks where their dialects differ (tag form,
// value escaping, break markup, pictures, memo formats, error details).
#pragma once

#include "Classes.h"
#include "DB.h"
#include "Variants.h"
#include "Graphics.h"
#include "VelmCompGlobalCfg.h"

#include <QHash>

#include <memory>
#include <unordered_map>
#include <vector>

using TUserCalc = std::function<void(TObject* Sender, String& CalcStr, bool& Replace)>;
using TUserCalcParams = std::function<void(TObject* Sender, const String& FuncName, const std::vector<Variant>& Params,
                                           Variant& FuncResult, bool& Replace)>;
using TReportProcess = std::function<void(TObject* Sender, int RecNbr, bool& Aborted)>;

// Bounds that keep a hostile or broken template from running away: the depth of
// every recursive path (variables naming themselves, nested scans, blocks, calls,
// operator chains), the widths of values, and the rows of a scan without a
// dataset or filled up by "minrows". Past them the template ends with error 5.
constexpr int ReportMaxDepth = 64;
constexpr int ReportMaxWidth = 100000;
constexpr int ReportMaxRows = 100000;
constexpr int ReportMaxInsertions = 1000;

// Folders besides the template's own from which "insertfile" and "insertxmlfile"
// may read, separated by ";" (empty: the template's folder only).
extern String Global_ReportInsertFolders;

// The picture options of a picture or barcode tag.
struct TPictureOptions {
  double Width = 0;   // pixels at 96 per inch; 0: not given
  double Height = 0;
  int Rotate = 0;
  bool Enlarge = false;
  String NameField;
  int Quality = 100;  // 10..100 percent of the picture's own size
  bool AutoQuality = false;
  TvGraphicType SaveAs = TvGraphicType::gtNone;  // gtJPG or gtPNG when asked
  String Raw;  // the option text as written, for dialects with options of their own
};

// The options of one scan tag.
struct TScanInfo {
  String DS = "_";
  int DSindex = -1;
  String WhileCond;
  String SkipCond;
  String Sep;
  bool NewLine = false;
  bool NewPar = false;
  bool NewCol = false;
  bool NewPage = false;
  bool NoIfEmpty = false;
  bool NoFirst = false;
  bool TblScan = false;
  std::vector<String> TblRowCond;
  int MinRows = 0;
  int MaxRows = 0;
};

// Appends More to Text, a document's text that may grow long (hundreds of MB), of
// about Expected characters in the end when that is known.
void AppendLong(String& Text, const String& More, qsizetype Expected = 0);

// Small text tests the language's units share.
namespace ReportLangText {
inline bool StartsText(const String& S, const char* Prefix) {
  return S.startsWith(QLatin1String(Prefix), Qt::CaseInsensitive);
}
inline bool IsUpperLetter(QChar C) { return C >= 'A' && C <= 'Z'; }
// S is Word in any letter case (no text is made for the comparison).
inline bool IsWord(const String& S, const char* Word) {
  return S.compare(QLatin1StringView(Word), Qt::CaseInsensitive) == 0;
}
// "A.Field": an upper-case letter, a dot and at least one more character.
inline bool IsFieldRef(const String& S) { return S.size() >= 3 && S[1] == '.' && IsUpperLetter(S[0]); }
}  // namespace ReportLangText

// One calculated variable of a scan ("calc(...)").
class TCalcField : public TObject {
public:
  bool Init = false;
  int DSindex = -1;
  String Name;
  String Expression;
  double Max = 0, Min = 0, Sum = 0;
  int Count = 0;
  double GrandMax = 0, GrandMin = 0, GrandSum = 0;
  int GrandCount = 0;
};

class TvReportLang : public TComponent {
public:
  explicit TvReportLang(TComponent* AOwner);
  ~TvReportLang() override;

  // ---- settings ---------------------------------------------------------------
  String DefaultCalcFormat, DefaultNumericFormat, DefaultBooleanFormat, DefaultDateFormat, DefaultTimeFormat;
  String FieldNotFoundValue;
  TStrings* Variables() const { return FVariables.get(); }
  TStrings* MemoReplaces() const { return FMemoReplaces.get(); }
  bool ShowProgressBar = false;

  // The template file; inserted files are looked up beside it.
  String ReportFile;
  String PrinterName;
  bool JoinTouchingTables = false, ConvertScientificFormat = false, ConvertInlineFormatting = false;
  TStrings* InlineFormatting() const { return FInlineFormatting.get(); }
  TStrings* ExtendedInfo() const { return FExtendedInfo.get(); }

  TNotifyEvent OnReadInfo;
  std::function<void(TObject* Sender, const String& FuncName, TBitmap* Bmp)> OnGetPictureContent;
  TUserCalc OnUserCalc;
  TUserCalcParams OnUserCalcParams;
  TReportProcess OnReportProcess;

  // ---- datasets -----------------------------------------------------------------
  // Fills the slots A, B, ... from DataSets (nullptr leaves a slot empty) and resets
  // the end flags, bookmarks, counters and calculated variables.
  void SetDataSets(const std::vector<TDataSet*>& DataSets);
  TDataSet* DataSetOf(int Index) const;

  // ---- the language ---------------------------------------------------------------
  // One document part: its settings, inserted files, "if" blocks and the main pass;
  // bookmarks and calculated variables end with it.
  String ProcessPart(const String& Text);
  // Removes the info tags of Text into ExtendedInfo and applies every line.
  void ReadInfoTags(String& Text);
  // Replaces the "insertfile" and "insertxmlfile" tags of Text by the files' texts.
  void InsertFiles(String& Text);
  static TPictureOptions ParsePictureOptions(const String& Options);
  // Loads the picture from the field, else the file, else the bitmap, and hands it
  // to the dialect; raises with the library's messages.
  String InsertPicture(TField* Field, const String& FileName, TBitmap* Bitmap, const String& Options);

  // The main pass over a text: scans, "iif" blocks and tags.
  String ProcessTagsPass(const String& Text);
  // Every "iif" block, then every tag replaced by its value.
  String ReplaceTags(const String& Text);
  // Resolves the "if" blocks (IifKind False) or "iif" blocks of Text: the first one,
  // or all with All.
  void ProcessIfBlocks(bool IifKind, bool All, String& Text);
  bool EvalCondition(const String& Condition);
  void EvaluateTag(const String& Tag, bool& Found, String& Value);
  virtual String FieldTagValue(int Index, const String& FieldRef, const String& Format);
  // The field the last FieldTagValue read (nullptr for "#", "##" and when none was found).
  TField* FieldTagField() const { return FFieldTagField; }
  String LookupName(const String& Name, bool& Found);
  int ParseDatasetArg(const String& Tag);
  // Name "(" Args ")" Rest; error 0 for unbalanced brackets or quotes.
  void SplitFunctionCall(const String& Text, String& Name, String& Args, String& Rest);
  [[noreturn]] void ReportErrorRaise(int Code, const String& Text);

  // Calculations.
  String CalcExpression(const String& Expr, const String& Format, bool IgnoreFieldErrors);
  // The number CalcExpression formats.
  double CalcValue(const String& Expr, bool IgnoreFieldErrors);
  double Evaluate(const String& Expr);
  void ParseCalcOption(int DSindex, const String& Text);
  void UpdateCalcFields(int DSindex);
  double GetAggregate(int Code, const String& Name);
  void ClearCalcFields();
  int CalcFieldCount() const { return int(FCalcFields.size()); }

  // Reading function parameters.
  String NextParam(String& S, QChar Sep);
  static String UnquoteParam(const String& P);

  int RecNbr() const { return FRecNbr; }
  bool Aborted() const { return FAborted; }

protected:
  // ---- hooks of the dialects (defaults: '<<' and '>>' on plain text) --------------
  virtual String TagOpen() const { return QStringLiteral("<<"); }
  virtual String TagClose() const { return QStringLiteral(">>"); }
  // The tag text from its stored form.
  virtual String UnescapeTag(const String& Raw) const { return Raw.trimmed(); }
  // A value in the form the document stores.
  virtual String EscapeValue(const String& Value) const { return Value; }
  // Markup after a scan record: 0 page, 1 column, 2 line, 3 paragraph.
  virtual String BreakMarkup(int Kind) const { return Kind >= 2 ? String("\r\n") : String(); }
  // Table markup of table-row scans: false when the dialect has no tables.
  virtual bool TableMarkup(String& RowStart, String& RowEnd, String& TableEnd) const { return false; }
  // A picture field's value; the default is its memo text.
  virtual String PictureFieldValue(TField* Field, const String& Options);
  // The text of a memo field.
  virtual String MemoFieldValue(TField* Field);
  // A number value, for dialects that rewrite scientific notation.
  virtual String NumberValue(const String& Text) const { return Text; }
  // The header and detail of an error.
  virtual void ErrorText(int Code, const String& Text, String& Header, String& Detail) const;
  // A loaded picture in the form the document stores it (StoreAs gtPNG or gtJPG);
  // the plain form has none.
  virtual String PictureValue(TPicture* Picture, TvGraphicType StoreAs, const TPictureOptions& Options) {
    return String();
  }
  // An inserted file's text as "insertfile" places it into the part.
  virtual String EscapeInsertedText(const String& Text) const { return Text; }
  // Extra comparison operators of a dialect, tried after the common ones.
  virtual QStringList ExtraOperators() const { return {}; }
  // The result of a dialect's own operator on the operands' texts.
  virtual bool ExtraCompare(const String& Op, const String& Left, const String& Right) const { return false; }
  // Whether the text between two delimiters can be a tag at all.
  virtual bool IsTagText(const String& Raw) const { return true; }
  // Takes markup that is no part of the tag out of Raw; it goes in front of the value.
  virtual String TakeTagMarkup(String& Raw) const { return String(); }
  // A tag left in place: the search goes on after its opening delimiter (true) or
  // after its closing one.
  virtual bool ResumeAfterOpen() const { return false; }
  // The value of a field that failed.
  virtual String FieldErrorText(int Index, const String& FieldRef, const String& Message);
  // The file-insertion tag whose file goes in unchanged.
  virtual String RawInsertTag() const { return "insertxmlfile("; }
  // A tag's text (without markup) is about to be evaluated.
  virtual void NoteTag(const String& Raw) const {}
  // The text after a scan marker that was cut out.
  virtual void AfterScanMarker(String& Text) const {}
  // The main pass of a document part (after its settings, files and "if" blocks).
  virtual String MainPass(const String& Text) { return ProcessTagsPass(Text); }
  // Output has grown by a record of a scan; a dialect may take the text so far.
  virtual void ScanRecordDone(String& Output) {}
  // The nesting level of the language's recursive steps (1 in the main pass).
  int Depth() const { return FDepth; }
  // The branch an "if" or "iif" block chose.
  virtual String ChosenBranch(const String& Branch) { return Branch; }
  // "*|" in a seplist separator.
  virtual String SepListBreak() const { return "\r\n"; }
  // The line break of "listallfields".
  virtual String ListBreak() const { return "\r\n"; }
  // "abs[X]": X is a calculation (true) or a tag.
  virtual bool AbsTakesExpression() const { return false; }
  // A tag the dialect handles itself, asked before any other meaning: true when handled.
  virtual bool DialectTag(const String& Tag, bool& Found, String& Value) { return false; }
  // Where the table markup What (a row start, a row end, a table end) next occurs in
  // Text from From; -1 when it does not.
  virtual qsizetype FindTableMarkup(const String& Text, const String& What, qsizetype From) const {
    return Text.indexOf(What, From);
  }
  // The RTF codes a memo's conversion keeps as inline format codes (none by default).
  virtual QStringList MemoFormatCodes() const { return {}; }
  // A scan's "sep" text in the form the document stores.
  virtual String SeparatorText(const String& Sep) const { return Sep; }
  // The text of an inserted file from its bytes ("insertxmlfile" when Xml): by its
  // byte-order mark, else in the legacy code page.
  virtual String DecodeInsertedFile(const QByteArray& Bytes, bool Xml) const;

  // The RTF tokenizer's conversion of an RTF memo into text with inline format codes
  // ("\*format_begin*\" codes "\*format_end*\" text), keeping "\par" and "\line" as
  // line breaks and the codes of Codes (tokenizer patterns).
  static String RtfMemoToText(const String& Rtf, const QStringList& Codes);

private:
  struct TSlot {
    TDataSet* DataSet = nullptr;
    bool EndFlag = false;
    bool HasBookmark = false;
    TBookmark Bookmark;
  };
  // One level of the nesting bound; past the bound the template ends with error 5.
  class TDepth {
  public:
    // What names the place in the error (only read when the bound is passed).
    TDepth(TvReportLang* Owner, QStringView What);
    ~TDepth() { --FOwner->FDepth; }

  private:
    TvReportLang* FOwner;
  };

  // What a pass of a scan may change and a later pass may read: the datasets'
  // places, the variables and the calculated variables. A scan without a
  // dataset whose pass leaves it as it was, having asked nothing that answers
  // otherwise next time (events, the clock), would repeat that pass forever.
  struct TLangState {
    std::vector<qint64> Places;
    std::vector<TBookmark> Bookmarks;
    String Variables;
    std::vector<double> Calc;
    String CalcNames;
    bool operator==(const TLangState&) const = default;
  };
  TLangState LangState() const;
  // How a stored tag is read: found once, kept for the run.
  struct TTagPlan {
    bool IsTag = false;
    String Markup;  // taken out of the tag, in front of its value
    String Raw;     // the tag without its markup
    String Tag;     // unescaped
    bool Field = false;  // a field reference, parsed:
    int Index = 0;
    String FieldRef, Format;
    int LeftWidth = 0, RightWidth = 0;
  };
  // The plan of the tag Raw: kept for the run (the pointer stays valid), or made in
  // Spare once the run keeps many.
  const TTagPlan* TagPlan(QStringView Raw, TTagPlan& Spare);
  TTagPlan MakeTagPlan(const String& Raw);
  // ReplaceTags, resolving "iif" blocks first only when the text may hold one.
  String ReplaceTagsIn(const String& Text, bool MayHoldIif);
  // Text is one that holds no scan and no "iif" block (seen before).
  bool IsPlainText(const String& Text) const;
  static String Widened(String Value, int LeftWidth, int RightWidth);

  bool IsActive(int Index) const;
  bool HasData(int Index) const;
  String ValueTag(String Tag, bool& Found);
  void SplitFormat(String& Tag, String& Format, int& LeftWidth, int& RightWidth);
  String Navigate(const String& Tag);
  // Consumes the scan at the start of Text and appends its text to Output.
  void RunScan(String& Text, String& Output);
  void ParseScanTag(const String& Tag, TScanInfo& Info);
  void ScanTableRows(const String& Body, const TScanInfo& Info, String& Prefix, std::vector<String>& Rows,
                     String& Suffix);
  String TableRows(const std::vector<String>& Rows, const TScanInfo& Info, int Kind);
  String ConditionOperand(const String& Operand, bool& IsNumber, double& Number);
  double EvaluateTerm(const String& Term);
  double ParseSum(const String& S, int& Pos);
  double ParseProduct(const String& S, int& Pos);
  double ParseFactor(const String& S, int& Pos);
  void StepProgress();
  String FunctionValue(const String& Tag, const String& Format, bool& Handled);
  String SepList(const String& Args);
  String FirstValue(const String& Args);
  String CaseValue(const String& Args);
  String NumToTextValue(const String& Args, const String& Format);
  String StrFunction(const String& Tag);
  void DefVar(const String& Args);
  String ListAllFields();
  String TagValueOf(const String& Text);
  // A function's value argument: a quoted text without its quotes, else the tag's
  // value; false (Value "?" + Arg + "?") when nothing resolves the tag.
  bool ArgumentValue(const String& Arg, String& Value);
  String PictureFunction(const String& Tag);
  String BarcodeFunction(const String& Tag);
  void ApplyInfo();
  String ReadInsertedFile(const String& Name, bool& Ok, bool Xml = false);
  int FindTag(const String& Text, QStringView Name, int From = 0) const;

  TSlot FSlots[26];
  std::unique_ptr<TStringList> FVariables;
  std::unique_ptr<TStringList> FMemoReplaces;
  std::unique_ptr<TStringList> FInlineFormatting;
  std::unique_ptr<TStringList> FExtendedInfo;
  std::vector<std::unique_ptr<TCalcField>> FCalcFields;
  struct TViewHash {
    using is_transparent = void;
    size_t operator()(QStringView S) const noexcept { return qHash(S); }
  };
  struct TViewEqual {
    using is_transparent = void;
    bool operator()(QStringView A, QStringView B) const noexcept { return A == B; }
  };
  std::unordered_map<String, TTagPlan, TViewHash, TViewEqual> FTagPlans;
  std::vector<String> FPlainTexts;
  bool FIgnoreFieldErrors = false;
  TField* FFieldTagField = nullptr;
  int FDepth = 0;
  bool FBoundHit = false;  // the nesting bound ended the template
  int FRecNbr = 1;
  int FRecNbrDS0 = -1;
  int FRecCountDS0 = -1;
  bool FAborted = false;
  qint64 FLastMessages = 0;
  int FOpaqueReads = 0;  // answers of events and the clock, which may differ each time
};

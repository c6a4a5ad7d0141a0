// The RTF and plain-text template report engine: fills an RTF document or a text
// file with the data of up to 26 datasets in the template language (tags between
// doubled backslashes), writes the output file and opens or prints it.
//
// Bytes: an RTF template is held one character per byte from reading to writing,
// so every template byte reaches the output unchanged; "\'hh" and bytes above 127
// in tags are read in the legacy code page. A text template is held as text decoded
// in its own encoding (UTF-8 with a mark or when valid, else the legacy code page),
// bytes that do not decode kept as place holders, and written back the same way.
#pragma once

#include "Sets.h"
#include "vReportLang.h"

#include <QByteArray>

class TReplacingFile;
class TField;

namespace RTFReport2 {

enum TTemplateFormat { tfAutoDetect, tfRTF, tfText };
enum TMemoFormat { mfText, mfRTF, mfAutoDetect, mfRTFLine, mfPlain };
enum TRTFTextFormat { frmBold, frmItalic, frmUnderline };
using TRTFTextFormats = TSet<TRTFTextFormat>;

using TReportProcessEvent = TReportProcess;
using TModifyContent = std::function<void(TObject* Sender, String& FileContent)>;
using TOnGetTemplateStr = std::function<void(TObject* Sender, String& TemplateStr)>;
using TOnGetPictureContent = std::function<void(TObject* Sender, const String& FuncName, TBitmap* Bmp)>;

// A byte that is no character of the text (one that did not decode, or a value in
// TxtCodePage) is held as U+DC80..U+DCFF and written as that byte.
constexpr ushort RawByteBase = 0xDC00;
inline bool IsRawByte(QChar C) { return C.unicode() >= RawByteBase + 0x80 && C.unicode() <= RawByteBase + 0xFF; }

// An RTF text without its line breaks; one that ended a control word before a
// letter or digit becomes a blank, so the control word keeps its end.
String RemoveRtfLineBreaks(const String& S);
// True when S ends with a control word that nothing has ended yet.
bool EndsWithControlWord(const String& S);
// The position of the last "\par" control word of S (not "\pard"), -1 without one;
// Length receives its length with the blank that ends it.
int LastParMark(const String& S, int& Length);

// The last format request.
struct TSeekInfo {
  quint8 Action = 0;  // 1 format, 2 replace
  String OldText;
  String NewText;
  String SeekFrom;
  String SeekTo;
  String SetFrmStart;
  String SetFrmStop;
  bool WholeWord = false;
};

class TRTFReport2 : public TvReportLang {
public:
  explicit TRTFReport2(TComponent* AOwner);
  ~TRTFReport2() override;
  void Loaded() override;

  // ---- properties ------------------------------------------------------------------
  String OutputFile;
  int DefaultCharset = 0;
  TMemoFormat DefaultMemoFormat = mfAutoDetect;
  TActionAfter ActionAfter = aaShow;
  bool ShowMaximized = false;
  TTemplateFormat TemplateFormat = tfAutoDetect;
  int TxtCodePage = 0;
  bool AppendToFile = false;
  bool ShowSaveErrorDialog = false;
  bool ExtractEOLAfterIf = false;
  int PrintCopies = 1;
  TModifyContent OnModifyBeforeSave;
  TOnGetTemplateStr OnGetTemplateStr;
  void SetVariables(TStrings* Value) { Variables()->Assign(Value); }
  void SetMemoReplaces(TStrings* Value) { MemoReplaces()->Assign(Value); }

  // ---- the run ---------------------------------------------------------------------
  void Execute(const std::vector<TDataSet*>& DataSets);
  void ExtractCheckTags(TStrings* AllTags, TStrings* SuspiciousTags, bool UseExtractInnerTags);
  // The value of 'A.Name' against the running report's datasets; other texts give "".
  String GetFieldTagValue(const String& FieldTag);
  void FormatText(const String& TextToFormat, TRTFTextFormats FormatTypes, bool WholeWordOnly,
                  const String& SeekFrom, const String& SeekTo);
  void ReplaceText(const String& OldText, const String& NewText, bool WholeWordOnly, const String& SeekFrom,
                   const String& SeekTo);
  const TSeekInfo& SeekInfo() const { return FSeekInfo; }
  // The text being produced (during a run).
  const String& RepStr() const { return FRepStr; }
  bool IsTextTemplate() const { return FTxtTemplate; }

  // ---- output of values ----------------------------------------------------------------
  // Characters above 127 as "\uN?" (N signed); text templates: unchanged.
  String EscapeRTF(const String& S) const;
  // A data value as RTF text: "\", "{" and "}" escaped, every line break as "\par ".
  String EscapeRTFText(const String& S) const;
  String DecodeRTFHexEscapes(const String& S) const;
  String ConvertScientific(const String& S) const;
  String MemoToText(const String& Text, const String& Format);
  // Applies Step to S outside "{\pict" groups; error 5 for a group without its end.
  void ProcessOutsidePict(String& S, const std::function<String(const String&)>& Step);
  // The tag cleaning: control words out of every tag, in front of it.
  String CleanTags(const String& Text, bool StripControls);
  // Removes the control words of Tag (and a single brace) and returns them.
  String ExtractRTFControlWords(String& Tag) const;
  void RemoveLeadingParMark(String& Text, bool AllowBlanks) const;
  String ParMark() const { return FTxtTemplate ? String("\r\n") : String("\\par "); }

protected:
  String TagOpen() const override { return QStringLiteral("\\\\"); }
  String TagClose() const override { return QStringLiteral("\\\\"); }
  String UnescapeTag(const String& Raw) const override;
  void NoteTag(const String& Raw) const override { FLastTag = Raw; }
  String EscapeValue(const String& Value) const override;
  String BreakMarkup(int Kind) const override;
  String PictureFieldValue(TField* Field, const String& Options) override;
  String MemoFieldValue(TField* Field) override;
  String NumberValue(const String& Text) const override;
  void ErrorText(int Code, const String& Text, String& Header, String& Detail) const override;
  String PictureValue(TPicture* Picture, TvGraphicType StoreAs, const TPictureOptions& Options) override;
  String EscapeInsertedText(const String& Text) const override;
  // An inserted or memo text as RTF text (see EscapeInsertedText), line breaks as
  // paragraphs with Breaks.
  String EscapeTextOfRtf(const String& Text, bool Breaks) const;
  QStringList ExtraOperators() const override { return {"%%", "%"}; }
  bool ExtraCompare(const String& Op, const String& Left, const String& Right) const override;
  bool IsTagText(const String& Raw) const override;
  String TakeTagMarkup(String& Raw) const override;
  bool ResumeAfterOpen() const override { return true; }
  String FieldTagValue(int Index, const String& FieldRef, const String& Format) override;
  String FieldErrorText(int Index, const String& FieldRef, const String& Message) override;
  String RawInsertTag() const override { return "insertrtffile("; }
  String DecodeInsertedFile(const QByteArray& Bytes, bool Raw) const override;
  void AfterScanMarker(String& Text) const override { RemoveLeadingParMark(Text, true); }
  String ChosenBranch(const String& Branch) override;
  String SepListBreak() const override { return "\\"; }
  String ListBreak() const override { return ParMark(); }
  bool AbsTakesExpression() const override { return true; }
  String MainPass(const String& Text) override;
  void ScanRecordDone(String& Output) override;

private:
  void DecideKind();
  String ReadTemplate(bool FromEvent);
  void Run();
  void WriteOutput();
  String SaveErrorText() const;
  // Writes Text to the output being streamed and empties it (keeping its room).
  void FlushStream(String& Text);
  QByteArray OutputBytes(const String& Text, bool Appending) const;
  void ApplySeekInfo();
  String ApplySeekStretch(const String& S) const;
  String LinkedPictureName(TPicture* Picture, const String& NameField, const String& Ext);
  [[noreturn]] void RaiseAtTag(const TReportException& E);
  String ToTxtCodePage(const String& Value) const;

  bool FTxtTemplate = false;
  bool FTextUtf8 = false;     // text template in UTF-8
  bool FTextWithBOM = false;
  bool FRunning = false;
  TReplacingFile* FStream = nullptr;  // the output written while it is made
  bool FStreamFailed = false;
  bool FInMainPass = false;
  int FPicCount = 0;
  String FRepStr;
  String FTemplate;           // as read, for the place of an error
  TSeekInfo FSeekInfo;
  TStrings* FTagList = nullptr;
  String FMemoFormat;         // the format of the memo field being read
  TField* FPictureField = nullptr;
  bool FFieldFailed = false;
  mutable String FLastTag;    // the last tag read, for the place of an error
};

}  // namespace RTFReport2

using RTFReport2::TRTFReport2;

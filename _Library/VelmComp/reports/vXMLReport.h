// The report engine for DOCX, ODT and flat OpenDocument XML templates: the template
// is filled with the template language part by part and the document is shown or
// printed. The names it shares with the RTF engine live in the namespace vXMLReport.
#pragma once

#include "Sets.h"
#include "vReportLang.h"
#include "vXMLReportText.h"

#include <map>
#include <memory>
#include <vector>

class TvZipArchive;

namespace vXMLReport {

enum TRtfSupportedFormat {
  rtfFontName, rtfFontSize, rtfBold, rtfItalic, rtfUnderline, rtfUnderlineDouble, rtfStrike, rtfStrikeDouble
};
using TRtfSupportedFormats = TSet<TRtfSupportedFormat>;
enum TXMLTextFormat { frmBold, frmItalic, frmUnderline };
using TXMLTextFormats = TSet<TXMLTextFormat>;

// The format of one cell written by "inserttable".
struct TTableCellFormatRec {
  String HAlign, VAlign;
  bool RotateText = false;
  TColor BkColor = clNone;
  TFont* Font = nullptr;
};

// The options of one "inserttable" tag.
struct TDefineFormat {
  int TitleHeight = 0, RowHeight = 0, MinRows = 0, MaxRows = 0, AddSumRows = 0;
  bool NoIfEmpty = false, NoFirst = false, TitleRotate = false, DataWidth = false, SizeWidth = false;
  String ID, TitleHAlign, TitleVAlign, DataHAlign, DataVAlign, WhileCond, SkipCond;
};

// A format or replace request of FormatText and ReplaceText (Action 1 format, 2 replace).
struct TSeekInfo {
  Byte Action = 0;
  String OldText, NewText, SeekFrom, SeekTo, SetFrmStart, SetFrmStop;
  bool WholeWord = false;
};

// The run around a place of a DOCX part: its first and last position (0-based; -1
// when there is none), its markup and the font name and size of its properties.
struct TRunInfo {
  int RunBeginPos = -1, RunEndPos = -1;
  String RunXML, RunPrFormatFontSize, RunPrFormatFontName;
};

// One named table: its caption, its whole markup, the inner markup of its first cell
// and that cell's text.
struct TTableContentRec {
  String TableName, TableXMLContent, CellXMLContent, PlainText;
};

using TModifyContent = std::function<void(TObject* Sender, const String& FileName, String& Content)>;
using TGetRowHeight = std::function<void(TObject* Sender, const String& ID, int RowIndex, int& RowHeightMM)>;
using TGetColumnWidth = std::function<void(TObject* Sender, const String& ID, TField* Field, int ColIndex,
                                           int& ColWidthMM, bool& AbsoluteWidth)>;
using TGetCellParams = std::function<void(TObject* Sender, const String& ID, TField* Field, int RowIndex, int ColIndex,
                                          String& Text, TTableCellFormatRec& TableCellFormatRec)>;

class TvXMLReport : public TvReportLang {
public:
  explicit TvXMLReport(TComponent* AOwner);
  ~TvXMLReport() override;
  void Loaded() override;

  // ---- properties (the language's settings are those of TvReportLang) -------------
  String OutputFile;
  TTemplateFormat TemplateFormat = tfAutoDetect;
  TActionAfter ActionAfter = aaShow;
  bool ShowMaximized = false;
  bool ShowSaveErrorDialog = false;
  TRtfSupportedFormats RtfSupportedFormats;
  TStrings* RtfCustomFormats() const { return FRtfCustomFormats.get(); }

  TModifyContent OnGetTemplateStr;
  TModifyContent OnModifyBeforeSave;
  TGetRowHeight OnGetRowHeight;
  TGetColumnWidth OnGetColumnWidth;
  TGetCellParams OnGetCellParams;

  // Fills ReportFile into OutputFile from up to 26 datasets (A, B, ...), then shows
  // or prints the output as ActionAfter says. The output is written whole or not at
  // all: the template is processed in a temporary file beside the output, which
  // replaces the output only when everything succeeded.
  void Execute(const std::vector<TDataSet*>& DataSets);
  bool Running() const { return FRunning; }

  // The format of the run in progress (or of the last one).
  TTemplateFormat XMLFormat() const { return FXMLFormat; }
  // The text of the part being processed.
  String& RepStr() { return FRepStr; }

  // One part's text in RepStr (the part pipeline).
  void ProcessContent();
  void ProcessReportPart();

  // ---- run formatting (DOCX parts) -----------------------------------------------------
  // Step 11 of the part pipeline: the inline format codes of RTF memos, then the
  // marker pairs of InlineFormatting, become runs with their properties.
  virtual void ApplyInlineFormatting(String& Text);
  // Formats or replaces plain text (as it reads in the document) in the part being
  // processed, between the first SeekFrom and the SeekTo after it.
  void FormatText(const String& TextToFormat, TXMLTextFormats FormatTypes, bool WholeWordOnly,
                  const String& SeekFrom = String(), const String& SeekTo = String());
  void ReplaceText(const String& OldText, const String& NewText, bool WholeWordOnly,
                   const String& SeekFrom = String(), const String& SeekTo = String());
  // Carries out SeekInfo on Text.
  virtual void ApplyFormatRequest(String& Text);
  static TRunInfo GetRunInfo(int Pos, const String& Text);
  // Start (and Stop) inside runs become run starts with Props; the number applied.
  int ApplyFormatToText(String& Text, const String& Start, const String& Stop, const String& Props, bool All);
  TSeekInfo SeekInfo;

  // ---- named tables ----------------------------------------------------------------------
  // Reads the tables of the DOCX file FileName whose captions start with
  // TableNamePrefix (empty: every captioned table) into NamedTables_Content; the file
  // is only read. The number of tables read (0 when the file could not be read).
  int NamedTables_LoadContent(const String& FileName, const String& TableNamePrefix);
  // Sets the content of the table captioned TableNameID: CellXMLContent, or when that
  // is empty a paragraph of PlainText; it goes into the first cell of the first row.
  void NamedTables_DefineContent(const String& TableNameID, const String& CellXMLContent, const String& PlainText);
  void NamedTables_ClearContent() { NamedTables_Content.clear(); }
  std::vector<TTableContentRec> NamedTables_Content;

protected:
  String UnescapeTag(const String& Raw) const override;
  String EscapeValue(const String& Value) const override;
  String BreakMarkup(int Kind) const override;
  bool TableMarkup(String& RowStart, String& RowEnd, String& TableEnd) const override;
  qsizetype FindTableMarkup(const String& Text, const String& What, qsizetype From) const override;
  String SeparatorText(const String& Sep) const override;
  String EscapeInsertedText(const String& Text) const override;
  String DecodeInsertedFile(const QByteArray& Bytes, bool Xml) const override;
  String TagOpen() const override { return QStringLiteral("&lt;&lt;"); }
  String TagClose() const override { return QStringLiteral("&gt;&gt;"); }
  void ErrorText(int Code, const String& Text, String& Header, String& Detail) const override;
  String PictureValue(TPicture* Picture, TvGraphicType StoreAs, const TPictureOptions& Options) override;
  bool DialectTag(const String& Tag, bool& Found, String& Value) override;
  String NumberValue(const String& Text) const override;
  QStringList MemoFormatCodes() const override;

  // ---- pictures ----------------------------------------------------------------------
  // Sizes the picture, stores it in the package and answers its drawing markup.
  String BuildPictureMarkup(TPicture* Picture, TvGraphicType StoreAs, const TPictureOptions& Options);
  // Stores the picture as a new entry of the package (PNG, or JPEG when asked) and
  // collects its relationship or manifest entry; Ref receives the reference.
  void AddPictureToPackage(TPicture* Picture, TvGraphicType StoreAs, String& Ref);
  // Writes the entries collected for the part just written into its relationship
  // list (DOCX, with the content types) or the manifest (ODT).
  void WritePackageRelations();

  // ---- tables ------------------------------------------------------------------------
  // "inserttable": the rows of dataset L for the table around the tag, placed by
  // InsertTables after the main pass.
  String InsertTableValue(const String& Tag);
  void InsertTables(String& Text);

private:
  // One table built by "inserttable", waiting for its place.
  struct TBuiltTable {
    String Tag;                 // "inserttable(L)" for the errors
    int Mode = 0;               // 0 rows, 1 message row, 2 remove the table
    String Rows;
    std::vector<std::pair<int, bool>> Columns;  // width, absolute (millimetres)
  };
  void LoadNamedTables(const String& Text);
  void ApplyNamedTables(String& Text);
  String FLoadTableNamePrefix;
  String TableCell(const TDefineFormat& Def, String Text, int Row, int Col, TField* Field, const String& HAlign,
                   const String& VAlign);
  String TableRow(const TDefineFormat& Def, const String& Cells, int Row);
  std::map<String, TBuiltTable> FBuiltTables;

  void Run();
  void ProcessFlatFile();
  void ProcessPackage(const String& PackageFile, bool ReadOnly);
  // Aborts when the user or OnReportProcess asked for it.
  void CheckAborted();
  // Runs Attempt until it succeeds; on failure asks to try again (ShowSaveErrorDialog),
  // where No ends the run silently, or raises error -1. Why receives the reason.
  void SaveWithRetry(const std::function<bool(String& Why)>& Attempt);
  String SaveErrorText() const;
  void DoAfterAction();

  std::unique_ptr<TStringList> FRtfCustomFormats;
  std::unique_ptr<TStringList> FFileList;
  String FRelItemStr;
  String FXMLFileName;
  TTemplateFormat FXMLFormat = tfAutoDetect;
  int FPicCount = 0;
  String FRepStr;
  bool FRunning = false;
  // The package being processed (each run or load has its own).
  TvZipArchive* FZip = nullptr;
  // Extensions of the pictures stored for the current part ("png", "jpg").
  QStringList FPartPictureKinds;
  // Picture markup by the token a picture's value carries: only values that are one
  // of these tokens go into the part as markup; every other value is escaped.
  mutable std::map<String, String> FPictureMarkups;
  mutable String FPictureToken;
  // A token standing for Markup in a value (ended by U+FDD1).
  String MarkupToken(const String& Markup) const;
};

}  // namespace vXMLReport

using vXMLReport::TvXMLReport;

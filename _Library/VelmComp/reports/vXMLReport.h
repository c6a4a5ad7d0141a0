// The report engine for DOCX, ODT and flat OpenDocument XML templates: the template
// is filled with the template language part by part and the document is shown or
// printed. The names it shares with the RTF engine live in the namespace vXMLReport.
#pragma once

#include "Sets.h"
#include "vReportLang.h"
#include "vXMLReportText.h"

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

  // Step 11 of the part pipeline: run formatting of DOCX parts.
  virtual void ApplyInlineFormatting(String& Text) {}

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

private:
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
};

}  // namespace vXMLReport

using vXMLReport::TvXMLReport;

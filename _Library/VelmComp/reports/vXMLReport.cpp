#include "vXMLReport.h"

#include "Encoding.h"
#include "Forms.h"
#include "SysUtils.h"
#include "vdlg.h"
#include "vtool.h"
#include "vzip_interface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace vXMLReport {

namespace {

constexpr int SW_SHOWMAXIMIZED = 3;

// Paths from templates and settings may use "\" as well as "/".
String LocalPath(const String& Path) { return String(Path).replace(QLatin1Char('\\'), QLatin1Char('/')); }

// A file-name mask ("word/header*.xml"): "*" any text, "?" one character, ASCII
// letters of either case.
bool MatchesMask(QStringView Name, QStringView Mask) {
  qsizetype N = 0, M = 0, StarM = -1, StarN = 0;
  auto Fold = [](QChar C) { return C >= QLatin1Char('A') && C <= QLatin1Char('Z') ? QChar(C.unicode() + 32) : C; };
  while (N < Name.size()) {
    if (M < Mask.size() && Mask[M] == QLatin1Char('*')) {
      StarM = M++;
      StarN = N;
    } else if (M < Mask.size() && (Mask[M] == QLatin1Char('?') || Fold(Mask[M]) == Fold(Name[N]))) {
      ++M;
      ++N;
    } else if (StarM >= 0) {
      M = StarM + 1;
      N = ++StarN;
    } else {
      return false;
    }
  }
  while (M < Mask.size() && Mask[M] == QLatin1Char('*')) ++M;
  return M == Mask.size();
}

bool IsPart(const String& Name, TTemplateFormat Format) {
  for (const QString& Mask : QString::fromLatin1(MarkupOf(Format).PartMasks).split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (MatchesMask(Name, Mask)) return true;
  return false;
}

// A temporary file beside Target that replaces Target on Commit; removed otherwise.
class TTempBeside {
public:
  explicit TTempBeside(const String& Target) : FTarget(Target) {}
  ~TTempBeside() { Discard(); }

  // (Re)creates the temporary file with Bytes, or with the content of SourceFile.
  bool Write(const QByteArray& Bytes, String& Why) { return Create(Why) && Fill(nullptr, &Bytes, Why); }
  bool CopyFrom(const String& SourceFile, String& Why) { return Create(Why) && Fill(&SourceFile, nullptr, Why); }
  String Name() const { return FName; }

  // Renames the temporary file over Target.
  bool Commit(String& Why) {
    const QFileInfo Old(FTarget);
    QFile::setPermissions(FName, Old.exists() && Old.isFile()
                                     ? Old.permissions()
                                     : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(FName).constData(), QFile::encodeName(FTarget).constData()) != 0) {
      Why = QString::fromLocal8Bit(std::strerror(errno));
      return false;
    }
    FName.clear();
    return true;
  }

  void Discard() {
    if (!FName.isEmpty()) QFile::remove(FName);
    FName.clear();
  }

private:
  bool Create(String& Why) {
    Discard();
    const QFileInfo T(FTarget);
    QTemporaryFile F(T.absolutePath() + QStringLiteral("/.") + T.fileName() + QStringLiteral(".XXXXXX"));
    F.setAutoRemove(false);
    if (!F.open()) {
      Why = F.errorString();
      return false;
    }
    FName = F.fileName();
    return true;
  }

  bool Fill(const String* Source, const QByteArray* Bytes, String& Why) {
    QFile Out(FName);
    if (!Out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      Why = Out.errorString();
      return false;
    }
    bool Ok = true;
    if (Bytes) {
      Ok = Out.write(*Bytes) == Bytes->size();
    } else {
      QFile In(*Source);
      if (!In.open(QIODevice::ReadOnly)) {
        Why = In.errorString();
        return false;
      }
      char Chunk[65536];
      for (qint64 Got; Ok && (Got = In.read(Chunk, sizeof Chunk)) != 0;) Ok = Got > 0 && Out.write(Chunk, Got) == Got;
    }
    if (!Ok || !Out.flush()) {
      Why = Out.errorString();
      return false;
    }
    return true;
  }

  String FTarget;
  String FName;
};

// The bytes of a part text, one per character; -1 in Bad when every character is one.
QByteArray PartBytes(const String& Text, qsizetype& Bad) {
  QByteArray Out(Text.size(), Qt::Uninitialized);
  Bad = -1;
  for (qsizetype I = 0; I < Text.size(); ++I) {
    const char16_t C = Text[I].unicode();
    if (C > 0xFF) {
      Bad = I;
      return QByteArray();
    }
    Out[I] = char(C);
  }
  return Out;
}

}  // namespace

TvXMLReport::TvXMLReport(TComponent* AOwner)
    : TvReportLang(AOwner),
      FRtfCustomFormats(std::make_unique<TStringList>()),
      FFileList(std::make_unique<TStringList>()) {
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}

TvXMLReport::~TvXMLReport() = default;

void TvXMLReport::Loaded() {
  TvReportLang::Loaded();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Loaded);
}

// ---- the dialect ------------------------------------------------------------------------

String TvXMLReport::UnescapeTag(const String& Raw) const { return XmlUnescape(Raw).trimmed(); }

String TvXMLReport::EscapeValue(const String& Value) const { return XmlEscapeText(Value, FXMLFormat); }

String TvXMLReport::BreakMarkup(int Kind) const {
  const TXmlMarkup& Mk = MarkupOf(FXMLFormat);
  switch (Kind) {
    case 0: return QLatin1String(Mk.PageBreak);
    case 1: return QLatin1String(Mk.ColumnBreak);
    default: return QLatin1String(Mk.LineBreak);  // "newpar" breaks the line as well
  }
}

bool TvXMLReport::TableMarkup(String& RowStart, String& RowEnd, String& TableEnd) const {
  const TXmlMarkup& Mk = MarkupOf(FXMLFormat);
  if (!*Mk.RowStart) return false;
  RowStart = QLatin1String(Mk.RowStart);
  RowEnd = QLatin1String(Mk.RowEnd);
  TableEnd = QLatin1String(Mk.TableEnd);
  return true;
}

qsizetype TvXMLReport::FindTableMarkup(const String& Text, const String& What, qsizetype From) const {
  // End tags are found as they are; element starts by their whole name, so that
  // "<w:tr>" finds '<w:tr w:rsidR="..">' and never "<w:trPr>".
  if (What.startsWith(QLatin1String("</"))) return Text.indexOf(What, From);
  return FindElementStart(Text, What, From);
}

String TvXMLReport::SeparatorText(const String& Sep) const { return XmlEscapeText(Sep, FXMLFormat); }

String TvXMLReport::EscapeInsertedText(const String& Text) const { return XmlEscapeText(Text, FXMLFormat); }

String TvXMLReport::DecodeInsertedFile(const QByteArray& Bytes, bool Xml) const {
  if (!Xml) return TvReportLang::DecodeInsertedFile(Bytes, Xml);
  // An XML file arrives byte for byte; one with a byte-order mark as its UTF-8 bytes.
  TEncoding* Enc = nullptr;
  const int Mark = TEncoding::Detect(Bytes, Enc);
  if (Mark > 0) return QString::fromLatin1(Enc->GetString(Bytes.mid(Mark)).toUtf8());
  return QString::fromLatin1(Bytes);
}

void TvXMLReport::ErrorText(int Code, const String& Text, String& Header, String& Detail) const {
  if (Code == -3 && !Text.isEmpty()) {
    Header = "Bad format of template file.";
    Detail = QStringLiteral("Tag \"%1\" is not supproted in this template format.").arg(Text);
    return;
  }
  TvReportLang::ErrorText(Code, Text, Header, Detail);
}

String TvXMLReport::PictureValue(TPicture* Picture, TvGraphicType StoreAs, const TPictureOptions& Options) {
  (void)Picture;
  (void)StoreAs;
  (void)Options;
  // No package to store the picture in: the picture insertion shows this message.
  String Header, Detail;
  ErrorText(-2, String(), Header, Detail);
  throw Exception(Header + "\r\n" + Detail);
}

bool TvXMLReport::DialectTag(const String& Tag, bool& Found, String& Value) {
  if (!ReportLangText::StartsText(Tag, "inserttable(")) return false;
  String Name, Args, Rest;
  SplitFunctionCall(Tag, Name, Args, Rest);
  ReportErrorRaise(-3, Name.trimmed() + "(" + Args.section(';', 0, 0).trimmed() + ")");
}

// ---- the part pipeline ------------------------------------------------------------------

void TvXMLReport::ProcessContent() { ProcessReportPart(); }

void TvXMLReport::ProcessReportPart() {
  String Joined;
  for (int I = 0; I < InlineFormatting()->Count(); ++I) Joined += InlineFormatting()->Strings(I);
  if (Joined == "###convert###") return;
  if (FXMLFormat != tfXML) FRepStr.remove(QLatin1String("\r\n"));
  RepairSplitTags(FRepStr);
  RemoveBookmarks(FRepStr);
  // Settings, file insertion, "if" blocks and the main pass; the calculated variables
  // and the stored bookmarks end with the part.
  FRepStr = ProcessPart(FRepStr);
  RemoveEmptyParagraphs(FRepStr, FXMLFormat);
  if (JoinTouchingTables) vXMLReport::JoinTouchingTables(FRepStr, FXMLFormat);
  ApplyInlineFormatting(FRepStr);
}

// ---- the run ----------------------------------------------------------------------------

void TvXMLReport::Execute(const std::vector<TDataSet*>& DataSets) {
  if (FRunning) ReportErrorRaise(-1, "The report is already being created.");
  if (DataSets.size() > 26) throw TReportException("Too many datasets.", -1);
  SetDataSets(DataSets);
  FPicCount = 0;
  if (TemplateFormat != tfAutoDetect) {
    FXMLFormat = TemplateFormat;
  } else {
    const String Ext = QFileInfo(LocalPath(ReportFile)).suffix();
    if (Ext.compare(QLatin1String("docx"), Qt::CaseInsensitive) == 0) FXMLFormat = tfDOCX;
    else if (Ext.compare(QLatin1String("odt"), Qt::CaseInsensitive) == 0) FXMLFormat = tfODT;
    else if (Ext.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) FXMLFormat = tfXML;
  }
  struct TRunState {
    TvXMLReport* Self;
    bool Wait;
    TCursor Cursor = crDefault;
    TRunState(TvXMLReport* S) : Self(S), Wait(S->ShowProgressBar) {
      Self->FRunning = true;
      if (Wait) ShowWaitMessage("Creating of report...", nullptr);
      else Cursor = CursorHourGlass();
    }
    ~TRunState() {
      if (Wait) ShowWaitMessage(String(), nullptr);
      else SetScreenCursor(Cursor);
      Self->FRunning = false;
      Self->FRepStr.clear();
    }
  } State(this);
  Run();
}

void TvXMLReport::CheckAborted() {
  if (Application) Application->ProcessMessages();
  if (Aborted()) throw Exception("Action aborted.");
}

String TvXMLReport::SaveErrorText() const {
  return QStringLiteral("Error during saving file \"%1\".").arg(OutputFile) + "\r\n" +
         "You do not have access rights, target directory does not exist or target file is already opened in "
         "other application.";
}

void TvXMLReport::SaveWithRetry(const std::function<bool(String& Why)>& Attempt) {
  for (;;) {
    String Why;
    if (Attempt(Why)) return;
    const String Msg = SaveErrorText();
    if (!ShowSaveErrorDialog) ReportErrorRaise(-1, Msg);
    if (DlgYesNo(Msg + "\r\n\r\nTry again?") != mrYes) Abort();
  }
}

void TvXMLReport::Run() {
  ExtendedInfo()->Clear();
  PrinterName.clear();
  if (OnReportProcess) {
    bool Abort = false;
    OnReportProcess(this, 0, Abort);
    if (Abort) throw Exception("Action aborted.");
  }
  if (Application) Application->ProcessMessages();
  FRepStr.clear();

  const String Template = LocalPath(ReportFile), Output = LocalPath(OutputFile);
  const String MissingTemplate =
      QStringLiteral("Cannot open file \"%1\".").arg(ReportFile) + "\r\n" + "File not exist (probably).";
  // Writing over the template would lose it when the run fails.
  const QFileInfo TI(Template), OI(Output);
  if (Output.isEmpty() ||
      (TI.exists() && OI.exists() ? TI.canonicalFilePath() == OI.canonicalFilePath()
                                  : TI.absoluteFilePath() == OI.absoluteFilePath()))
    ReportErrorRaise(-1, QStringLiteral("The output file \"%1\" cannot be the template file.").arg(OutputFile));

  if (FXMLFormat == tfXML) {
    String Text;
    if (OnGetTemplateStr) {
      OnGetTemplateStr(this, ReportFile, Text);
    } else {
      QFile F(Template);
      if (!TI.isFile() || !F.open(QIODevice::ReadOnly)) throw Exception(MissingTemplate);
      if (F.size() > VZipMaxTextSize)
        ReportErrorRaise(-1, QStringLiteral("File \"%1\" is too large: %2 bytes (at most %3).")
                                 .arg(ReportFile)
                                 .arg(F.size())
                                 .arg(VZipMaxTextSize));
      Text = QString::fromLatin1(F.readAll());
    }
    Text.replace(QLatin1String("<<"), QLatin1String("&lt;&lt;"));
    Text.replace(QLatin1String(">>"), QLatin1String("&gt;&gt;"));
    FRepStr = Text;
    FXMLFileName = ReportFile;
    ProcessContent();
    CheckAborted();
    if (OnModifyBeforeSave) OnModifyBeforeSave(this, OutputFile, FRepStr);
    if (FRepStr.isEmpty()) return;
    qsizetype Bad;
    const QByteArray Bytes = PartBytes(FRepStr, Bad);
    if (Bad >= 0)
      ReportErrorRaise(-1, QStringLiteral("File \"%1\": character U+%2 at position %3 is not one byte.")
                               .arg(OutputFile)
                               .arg(uint(FRepStr[Bad].unicode()), 4, 16, QLatin1Char('0'))
                               .arg(Bad + 1));
    TTempBeside Temp(Output);
    SaveWithRetry([&](String& Why) { return Temp.Write(Bytes, Why) && Temp.Commit(Why); });
  } else {
    if (!TI.isFile()) throw Exception(MissingTemplate);
    TTempBeside Temp(Output);
    SaveWithRetry([&](String& Why) { return Temp.CopyFrom(Template, Why); });
    ProcessPackage(Temp.Name(), false);
    SaveWithRetry([&](String& Why) { return Temp.Commit(Why); });
  }

  if (OnReportProcess) {
    bool Abort = false;
    OnReportProcess(this, -1, Abort);
  }
  DoAfterAction();
}

void TvXMLReport::ProcessPackage(const String& PackageFile, bool ReadOnly) {
  bool Loaded = false;
  LoadZipLibrary(Loaded);
  struct TUnload {
    ~TUnload() { UnloadZipLibrary(); }
  } Unload;
  if (!Loaded) Abort();
  TvZipArchive Zip;
  String List;
  // A damaged package (not a zip, truncated, a CRC error) fails before anything changes.
  if (Zip.OpenArchive(PackageFile) != 0 || Zip.CheckArchive() != 0 || Zip.GetFileList(List) != 0)
    ReportErrorRaise(-1, String(Zip.LastError()).replace(PackageFile, ReportFile));
  FFileList->SetText(List);
  for (int I = 0; I < FFileList->Count(); ++I) {
    const String Name = FFileList->Strings(I);
    FXMLFileName = Name;
    FRelItemStr.clear();
    if (!IsPart(Name, FXMLFormat)) continue;
    String Text;
    if (OnGetTemplateStr) OnGetTemplateStr(this, Name, Text);
    else if (Zip.ExtractContent(Name, Text) != 0)
      ReportErrorRaise(-1, String(Zip.LastError()).replace(PackageFile, ReportFile));
    FRepStr = Text;
    try {
      ProcessContent();
    } catch (TReportException& E) {
      // Name the part the error comes from.
      E.SetMessage(E.Message() + "\r\n" + QStringLiteral("Part \"%1\" of \"%2\".").arg(Name, ReportFile));
      throw;
    }
    CheckAborted();
    if (ReadOnly) continue;
    if (OnModifyBeforeSave) OnModifyBeforeSave(this, Name, FRepStr);
    if (FRepStr.isEmpty()) continue;
    if (Zip.AddContent(Name, FRepStr) != 0)
      ReportErrorRaise(-1, String(Zip.LastError()).replace(PackageFile, OutputFile));
  }
  if (Zip.CloseArchive(!ReadOnly) != 0) ReportErrorRaise(-1, String(Zip.LastError()).replace(PackageFile, OutputFile));
}

void TvXMLReport::DoAfterAction() {
  const int ShowCmd = ShowMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  if (ActionAfter == aaShow) {
    ShellExec(LocalPath(OutputFile), QStringList(), String(), ShowCmd, true);
  } else if (ActionAfter == aaPrint) {
    const bool ChangePrinter = !PrinterName.isEmpty();
    const String OldPrinter = ChangePrinter ? GetDefaultPrinterName() : String();
    if (ChangePrinter && !SetDefaultPrinterName(PrinterName)) ReportErrorRaise(6, PrinterName);
    try {
      bool Abort = false;
      if (OnReportProcess) OnReportProcess(this, -1, Abort);
      if (Application) Application->ProcessMessages();
      if (Abort || Aborted()) throw Exception("Action aborted.");
      ShellPrintFileDefault(LocalPath(OutputFile));
    } catch (...) {
      if (ChangePrinter) SetDefaultPrinterName(OldPrinter);
      throw;
    }
    if (ChangePrinter) SetDefaultPrinterName(OldPrinter);
  }
}

}  // namespace vXMLReport

#include "ShellSvc.h"

#include "Printers.h"
#include "RichText.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocument>
#include <QStandardPaths>

namespace {

TShellOpenHandler& OpenHandler() {
  static TShellOpenHandler H;
  return H;
}

TShellStartHandler& StartHandler() {
  static TShellStartHandler H;
  return H;
}

[[noreturn]] void Refuse(const String& Target, const String& Why) {
  throw EShellError(QStringLiteral("Cannot open \"%1\": %2").arg(Target, Why));
}

// A scheme of two or more letters before ":" ("https:", "mailto:"); a single
// letter is a drive of a path written on another system ("C:\x").
String SchemeOf(const String& Target) {
  qsizetype Colon = Target.indexOf(u':');
  if (Colon < 2) return String();
  for (qsizetype I = 0; I < Colon; ++I) {
    QChar C = Target[I];
    bool Ok = (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') ||
              (I > 0 && ((C >= u'0' && C <= u'9') || C == u'+' || C == u'-' || C == u'.'));
    if (!Ok) return String();
  }
  return Target.left(Colon).toLower();
}

String FindProgram(const String& Program) {
  if (Program.isEmpty()) throw EShellError(QStringLiteral("No program given"));
  if (Program.contains(u'/')) {
    QFileInfo Info(Program);
    if (!Info.isFile() || !Info.isExecutable())
      throw EShellError(QStringLiteral("The program \"%1\" does not exist or cannot be run").arg(Program));
    return Info.absoluteFilePath();
  }
  String Found = QStandardPaths::findExecutable(Program);
  if (Found.isEmpty()) throw EShellError(QStringLiteral("The program \"%1\" was not found").arg(Program));
  return Found;
}

}  // namespace

TShellOpenHandler SetShellOpenHandler(TShellOpenHandler Handler) {
  TShellOpenHandler Old = std::move(OpenHandler());
  OpenHandler() = std::move(Handler);
  return Old;
}

TShellStartHandler SetShellStartHandler(TShellStartHandler Handler) {
  TShellStartHandler Old = std::move(StartHandler());
  StartHandler() = std::move(Handler);
  return Old;
}

TShellTarget ShellResolveTarget(const String& Target) {
  const String T = Target.trimmed();
  if (T.isEmpty()) Refuse(Target, QStringLiteral("nothing to open"));
  for (QChar C : T)
    if (C.unicode() < 0x20 || C.unicode() == 0x7F) Refuse(Target, QStringLiteral("it contains control characters"));
  TShellTarget R;
  const String Scheme = SchemeOf(T);
  if (Scheme == QLatin1String("http") || Scheme == QLatin1String("https")) {
    QUrl U(T, QUrl::StrictMode);
    if (!U.isValid() || U.host().isEmpty()) Refuse(Target, QStringLiteral("not a valid address"));
    R.Url = U;
    return R;
  }
  if (Scheme == QLatin1String("mailto")) {
    QUrl U(T, QUrl::StrictMode);
    if (!U.isValid() || U.path().isEmpty()) Refuse(Target, QStringLiteral("not a valid mail address"));
    R.Url = U;
    return R;
  }
  String Path;
  if (Scheme == QLatin1String("file")) {
    QUrl U(T);
    if (!U.isValid() || !U.isLocalFile()) Refuse(Target, QStringLiteral("not a local file address"));
    Path = U.toLocalFile();
  } else if (!Scheme.isEmpty()) {
    Refuse(Target, QStringLiteral("only http, https and mailto addresses and existing files can be opened"));
  } else {
    Path = QDir::fromNativeSeparators(T);
  }
  QFileInfo Info(Path);
  if (!Info.exists())
    Refuse(Target, QStringLiteral("the file does not exist (only http, https and mailto addresses and "
                                  "existing files can be opened)"));
  R.LocalFile = Info.absoluteFilePath();
  R.Url = QUrl::fromLocalFile(R.LocalFile);
  return R;
}

void ShellOpen(const String& Target) {
  TShellTarget T = ShellResolveTarget(Target);
  bool Ok = OpenHandler() ? OpenHandler()(T.Url) : QDesktopServices::openUrl(T.Url);
  if (!Ok) Refuse(Target, QStringLiteral("the desktop has no program for it"));
}

// Document kinds the print spooler cannot render: it would print their raw bytes.
static bool SpoolerCannotRender(const String& File) {
  static const char* const Kinds[] = {"docx", "odt", "xml"};
  const String Ext = QFileInfo(File).suffix();
  for (const char* K : Kinds)
    if (Ext.compare(QLatin1String(K), Qt::CaseInsensitive) == 0) return true;
  return false;
}

void ShellPrint(const String& FileName) {
  TShellTarget T = ShellResolveTarget(FileName);
  if (T.LocalFile.isEmpty() || !QFileInfo(T.LocalFile).isFile())
    throw EShellError(QStringLiteral("Cannot print \"%1\": only existing files can be printed").arg(FileName));
  if (SpoolerCannotRender(T.LocalFile))
    throw EShellError(QStringLiteral("Cannot print \"%1\": the print spooler cannot render this kind of document")
                          .arg(FileName));
  // "--" ends the options, so a file name starting with "-" stays a file name.
  ShellStart(QStringLiteral("lp"), {QStringLiteral("--"), T.LocalFile});
}

void ShellPrint(const String& FileName, const String& PrinterName) {
  TShellTarget T = ShellResolveTarget(FileName);
  if (T.LocalFile.isEmpty() || !QFileInfo(T.LocalFile).isFile())
    throw EShellError(QStringLiteral("Cannot print \"%1\": only existing files can be printed").arg(FileName));
  QFile F(T.LocalFile);
  const QByteArray Data = F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
  if (!IsRtfText(Data)) {
    if (SpoolerCannotRender(T.LocalFile))
      throw EShellError(QStringLiteral("Cannot print \"%1\": the print spooler cannot render this kind of document")
                            .arg(FileName));
    QStringList Args;
    if (!PrinterName.isEmpty()) Args << QStringLiteral("-d") << PrinterName;
    ShellStart(QStringLiteral("lp"), Args << QStringLiteral("--") << T.LocalFile);
    return;
  }
  QTextDocument Doc;
  const TRtfReadResult R = RtfToDocument(Data, &Doc);
  if (!R.Ok) throw EShellError(QStringLiteral("Cannot print \"%1\": %2").arg(FileName, R.Error));
  TPrinter* P = Printer();
  const int OldIndex = P->PrinterIndex();
  if (!PrinterName.isEmpty()) {
    const int Index = int(P->Printers().indexOf(QRegularExpression(
        "^" + QRegularExpression::escape(PrinterName) + "$", QRegularExpression::CaseInsensitiveOption)));
    if (Index < 0) throw EShellError(QStringLiteral("Cannot print \"%1\": no printer \"%2\"").arg(FileName, PrinterName));
    P->SetPrinterIndex(Index);
  }
  try {
    P->SetTitle(QFileInfo(T.LocalFile).fileName());
    P->BeginDoc();
    // The document is laid out at 96 dots per inch and drawn scaled to the printer.
    const double Scale = P->Resolution() / 96.0;
    const QSizeF Page(P->PageWidth() / Scale, P->PageHeight() / Scale);
    Doc.setPageSize(Page);
    const int Pages = qMax(1, Doc.pageCount());
    for (int I = 0; I < Pages; ++I) {
      if (I > 0) P->NewPage();
      QPainter* Painter = P->Canvas()->Painter();
      Painter->save();
      Painter->scale(Scale, Scale);
      Painter->translate(0, -I * Page.height());
      Doc.drawContents(Painter, QRectF(0, I * Page.height(), Page.width(), Page.height()));
      Painter->restore();
    }
    P->EndDoc();
  } catch (...) {
    if (P->Printing()) P->Abort();
    P->SetPrinterIndex(OldIndex);
    throw;
  }
  P->SetPrinterIndex(OldIndex);
}

TShellRunResult ShellRun(const String& Program, const QStringList& Args, int TimeoutMs, const String& WorkDir) {
  const String Path = FindProgram(Program);
  QProcess P;
  P.setProgram(Path);
  P.setArguments(Args);
  P.setProcessChannelMode(QProcess::MergedChannels);
  if (!WorkDir.isEmpty()) P.setWorkingDirectory(WorkDir);
  P.start();
  if (!P.waitForStarted())
    throw EShellError(QStringLiteral("The program \"%1\" could not be started: %2").arg(Program, P.errorString()));
  TShellRunResult R;
  if (!P.waitForFinished(TimeoutMs < 0 ? -1 : TimeoutMs)) {
    R.TimedOut = true;
    P.kill();
    P.waitForFinished(5000);
    R.Output = P.readAll();
    return R;
  }
  R.Output = P.readAll();
  R.ExitCode = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
  return R;
}

void ShellStart(const String& Program, const QStringList& Args, const String& WorkDir) {
  if (StartHandler()) {
    if (!StartHandler()(Program, Args))
      throw EShellError(QStringLiteral("The program \"%1\" could not be started").arg(Program));
    return;
  }
  const String Path = FindProgram(Program);
  if (!QProcess::startDetached(Path, Args, WorkDir))
    throw EShellError(QStringLiteral("The program \"%1\" could not be started").arg(Program));
}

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
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QStandardPaths>

#include <vector>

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

namespace {

// The page of an RTF document in twips: its size and margins, the distance of
// the header and footer from the page edge, landscape or not. Missing values
// take the format's defaults (Letter, 1 inch top and bottom, 1.25 inch left
// and right, header and footer half an inch from the edge).
struct TRtfPage {
  int W = 12240, H = 15840, L = 1800, R = 1800, T = 1440, B = 1440, HeaderY = 720, FooterY = 720;
  bool Landscape = false;
};

TRtfPage ReadRtfPage(const QByteArray& Data) {
  TRtfPage P;
  const QString Text = QString::fromLatin1(Data);
  auto Value = [&Text](const char* Word, int& Into) {
    QRegularExpression Re(QStringLiteral("\\\\%1(-?\\d+)").arg(QLatin1String(Word)));
    const QRegularExpressionMatch M = Re.match(Text);
    if (M.hasMatch()) Into = qBound(0, M.captured(1).toInt(), 31680 * 2);
  };
  Value("paperw", P.W);
  Value("paperh", P.H);
  Value("margl", P.L);
  Value("margr", P.R);
  Value("margt", P.T);
  Value("margb", P.B);
  Value("headery", P.HeaderY);
  Value("footery", P.FooterY);
  P.Landscape = QRegularExpression(QStringLiteral("\\\\landscape(?![a-z])")).match(Text).hasMatch();
  if (P.W < 1440) P.W = 12240;
  if (P.H < 1440) P.H = 15840;
  return P;
}

// The page number fields of a header or footer replaced by their values.
QByteArray WithPageFields(QByteArray Rtf, int Page, int Pages) {
  static const QRegularExpression Field(
      QStringLiteral("\\{\\\\field\\{\\\\\\*\\\\fldinst\\s*(PAGE|NUMPAGES)\\s*\\}\\{\\\\fldrslt[^{}]*\\}\\}"));
  QString S = QString::fromLatin1(Rtf);
  QString Out;
  qsizetype From = 0;
  for (QRegularExpressionMatchIterator It = Field.globalMatch(S); It.hasNext();) {
    const QRegularExpressionMatch M = It.next();
    Out += S.mid(From, M.capturedStart() - From);
    Out += QString::number(M.captured(1) == QLatin1String("PAGE") ? Page : Pages);
    From = M.capturedEnd();
  }
  Out += S.mid(From);
  return Out.toLatin1();
}

// Prints an RTF document on the program's printer: its paper, margins and
// orientation, its header and footer on every page with the page fields.
void PrintRtfDocument(const QByteArray& Data, const String& Title, const String& PrinterName, const String& FileName) {
  QTextDocument Doc;
  const TRtfReadResult R = RtfToDocument(Data, &Doc);
  if (!R.Ok) throw EShellError(QStringLiteral("Cannot print \"%1\": %2").arg(FileName, R.Error));
  const TRtfPage Page = ReadRtfPage(Data);
  const QByteArray Header = RtfDestinationDocument(Data, "header");
  const QByteArray Footer = RtfDestinationDocument(Data, "footer");
  TPrinter* P = Printer();
  const int OldIndex = P->PrinterIndex();
  const QPageSize OldSize = P->PageSize();
  const TPrinterOrientation OldOrientation = P->Orientation();
  auto Restore = [&] {
    P->SetPrinterIndex(OldIndex);
    P->SetPageSize(OldSize);
    P->SetOrientation(OldOrientation);
  };
  if (!PrinterName.isEmpty()) {
    const int Index = int(P->Printers().indexOf(QRegularExpression(
        "^" + QRegularExpression::escape(PrinterName) + "$", QRegularExpression::CaseInsensitiveOption)));
    if (Index < 0) throw EShellError(QStringLiteral("Cannot print \"%1\": no printer \"%2\"").arg(FileName, PrinterName));
    P->SetPrinterIndex(Index);
  }
  // Twips to document pixels (96 per inch): 15 twips a pixel.
  const double Px = 1.0 / 15.0;
  const bool Wide = Page.W > Page.H;
  P->SetPageSize(QPageSize(QSizeF(qMin(Page.W, Page.H) / 20.0, qMax(Page.W, Page.H) / 20.0), QPageSize::Point));
  P->SetOrientation(Wide || Page.Landscape ? poLandscape : poPortrait);
  try {
    P->SetTitle(Title);
    P->BeginDoc();
    const double Scale = P->Resolution() / 96.0;
    const double PageW = P->PageWidth() / Scale, PageH = P->PageHeight() / Scale;
    const double Left = Page.L * Px, Top = Page.T * Px;
    const QSizeF Body(qMax(96.0, PageW - Left - Page.R * Px), qMax(96.0, PageH - Top - Page.B * Px));
    Doc.setDocumentMargin(0);
    Doc.setTextWidth(Body.width());
    // The pages as spans of the laid-out text, broken between lines so that
    // no line is cut at the foot of a page.
    std::vector<std::pair<double, double>> Spans;
    double SpanTop = 0;
    auto Place = [&](const QRectF& R) {
      if (R.bottom() - SpanTop > Body.height() && R.top() > SpanTop) {
        Spans.emplace_back(SpanTop, R.top());
        SpanTop = R.top();
      }
    };
    for (QTextBlock B = Doc.begin(); B.isValid(); B = B.next()) {
      const QTextLayout* L = B.layout();
      const QRectF Block = Doc.documentLayout()->blockBoundingRect(B);
      // A paragraph of one line moves as a whole (its spacing with it); a
      // longer one may break between its lines.
      if (!L || L->lineCount() <= 1) {
        Place(Block);
        continue;
      }
      for (int I = 0; I < L->lineCount(); ++I) Place(L->lineAt(I).rect().translated(Block.topLeft()));
    }
    Spans.emplace_back(SpanTop, qMax(Doc.size().height(), SpanTop));
    const int Pages = int(Spans.size());
    // A header or footer of one page, laid out to the body's width.
    auto Part = [&](const QByteArray& Rtf, int Number, QTextDocument& Into) {
      if (Rtf.isEmpty()) return false;
      RtfToDocument(WithPageFields(Rtf, Number, Pages), &Into);
      Into.setDocumentMargin(0);
      // Header and footer lines do not wrap: text at a right tab stop on the
      // very margin stays on its line.
      QTextOption Option = Into.defaultTextOption();
      Option.setWrapMode(QTextOption::NoWrap);
      Into.setDefaultTextOption(Option);
      Into.setTextWidth(Body.width());
      return true;
    };
    for (int I = 0; I < Pages; ++I) {
      if (I > 0) P->NewPage();
      QPainter* Painter = P->Canvas()->Painter();
      Painter->save();
      Painter->scale(Scale, Scale);
      Painter->save();
      const auto& [From, To] = Spans[size_t(I)];
      Painter->translate(Left, Top - From);
      // Inside the span by a fraction of a pixel: a line touching its edge
      // belongs to the neighbouring page and is not drawn (clipped) here too.
      DrawRtfDocument(Painter, &Doc, QRectF(0, From + 0.5, Body.width(), qMax(1.0, To - From - 1)));
      Painter->restore();
      QTextDocument Head, Foot;
      if (Part(Header, I + 1, Head)) {
        Painter->save();
        Painter->translate(Left, Page.HeaderY * Px);
        DrawRtfDocument(Painter, &Head);
        Painter->restore();
      }
      if (Part(Footer, I + 1, Foot)) {
        Painter->save();
        Painter->translate(Left, PageH - Page.FooterY * Px - Foot.size().height());
        DrawRtfDocument(Painter, &Foot);
        Painter->restore();
      }
      Painter->restore();
    }
    P->EndDoc();
  } catch (...) {
    if (P->Printing()) P->Abort();
    Restore();
    throw;
  }
  Restore();
}

}  // namespace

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
  PrintRtfDocument(Data, QFileInfo(T.LocalFile).fileName(), PrinterName, FileName);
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

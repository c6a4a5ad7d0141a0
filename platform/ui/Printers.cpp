/*
 * Keeps one process-wide TPrinter, created on first use, and implements its settings and its
 * document cycle: BeginDoc, then NewPage for each further page, then EndDoc or Abort. The settings
 * are plain fields, and CheckPrinting refuses changes while a document runs. BeginDoc turns the
 * settings into either a QPdfWriter over a TReplacingFile or a QPrinter, and wraps that device in
 * a TCanvas. Page size and pixel density come from that device while printing; otherwise they are
 * computed from the settings.
 */
#include "Printers.h"

#include "SysUtils.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
// A function-local static, so the holder exists before any caller uses it; it starts empty.
std::unique_ptr<TPrinter>& GlobalPrinter() {
  static std::unique_ptr<TPrinter> P;
  return P;
}
}  // namespace

TPrinter* Printer() {
  // Created lazily, so SetPrinter(nullptr) makes the next call build a fresh default printer.
  if (!GlobalPrinter()) GlobalPrinter() = std::make_unique<TPrinter>();
  return GlobalPrinter().get();
}

// reset deletes the previous printer, including one still printing, whose destructor aborts it.
void SetPrinter(TPrinter* Value) { GlobalPrinter().reset(Value); }

TPrinter::TPrinter() = default;

TPrinter::~TPrinter() {
  // A running document is aborted, so no half-written PDF file is committed.
  if (FPrinting) Abort();
}

const QStringList& TPrinter::Printers() {
  // The installed printers are read only once, on first use; Refresh reads them again.
  if (!FPrintersRead) Refresh();
  return FPrinters;
}

void TPrinter::Refresh() {
  FPrinters = QPrinterInfo::availablePrinterNames();
  FPrintersRead = true;
  // An index past the end of the new list falls back to -1, the default printer.
  if (FPrinterIndex >= FPrinters.size()) FPrinterIndex = -1;
}

void TPrinter::SetPrinterIndex(int Value) {
  CheckPrinting("change the printer");
  if (Value < -1 || Value >= Printers().size())
    throw EPrinter(QStringLiteral("Printer index %1 out of range (%2 printers)").arg(Value).arg(Printers().size()));
  FPrinterIndex = Value;
}

String TPrinter::DefaultPrinterName() { return QPrinterInfo::defaultPrinterName(); }

String TPrinter::PrinterName() {
  if (FPrinterIndex >= 0 && FPrinterIndex < Printers().size()) return Printers()[FPrinterIndex];
  return DefaultPrinterName();
}

void TPrinter::CheckPrinting(const char* What) const {
  if (FPrinting) throw EPrinter(QStringLiteral("Cannot %1 while printing").arg(QLatin1String(What)));
}

void TPrinter::SetOutputFileName(const String& Value) {
  CheckPrinting("change the output file");
  FOutputFileName = Value;
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  CheckPrinting("change the orientation");
  FOrientation = Value;
}

void TPrinter::SetPageSize(const QPageSize& Value) {
  CheckPrinting("change the page size");
  if (!Value.isValid()) throw EPrinter(QStringLiteral("Invalid page size"));
  FPageSize = Value;
}

void TPrinter::SetResolution(int Value) {
  CheckPrinting("change the resolution");
  // Accepts 36 to 2400 dpi. FResolutionSet records that the value was chosen, which decides
  // whether a QPrinter gets it.
  if (Value < 36 || Value > 2400) throw EPrinter(QStringLiteral("Invalid resolution %1 dpi").arg(Value));
  FResolution = Value;
  FResolutionSet = true;
}

void TPrinter::SetCopies(int Value) {
  CheckPrinting("change the number of copies");
  if (Value < 1) throw EPrinter(QStringLiteral("Invalid number of copies %1").arg(Value));
  FCopies = Value;
}

void TPrinter::SetTitle(const String& Value) { FTitle = Value; }

QRectF TPrinter::PageRectInches() const {
  QPageLayout L(FPageSize, FOrientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                QMarginsF());
  return L.fullRect(QPageLayout::Inch);
}

int TPrinter::PixelsPerInchX() const {
  // While printing, the device's own logical dpi is used, which may differ from FResolution on a
  // QPrinter.
  if (FPrinting && FCanvas && FCanvas->Device()) return FCanvas->Device()->logicalDpiX();
  return FResolution;
}

int TPrinter::PixelsPerInchY() const {
  if (FPrinting && FCanvas && FCanvas->Device()) return FCanvas->Device()->logicalDpiY();
  return FResolution;
}

int TPrinter::PageWidth() const {
  if (FPrinting && FCanvas && FCanvas->Device()) return FCanvas->Device()->width();
  // Computed from the settings without margins. For example, A4 portrait is 8.27 in wide; at 300
  // dpi that gives qRound(2480.3) = 2480.
  return qRound(PageRectInches().width() * FResolution);
}

int TPrinter::PageHeight() const {
  if (FPrinting && FCanvas && FCanvas->Device()) return FCanvas->Device()->height();
  return qRound(PageRectInches().height() * FResolution);
}

TCanvas* TPrinter::Canvas() {
  if (!FPrinting || !FCanvas) throw EPrinter(QStringLiteral("Printing not in progress"));
  return FCanvas.get();
}

void TPrinter::BeginDoc() {
  if (FPrinting) throw EPrinter(QStringLiteral("Printing in progress"));
  FAborted = false;
  const QPageLayout::Orientation O = FOrientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  QPaintDevice* Device = nullptr;
  if (!FOutputFileName.isEmpty()) {
    try {
      // The PDF is written through a replacing file, so an existing file is replaced only when
      // EndDoc commits it.
      FFile = std::make_unique<TReplacingFile>(FOutputFileName);
    } catch (const EFCreateError& E) {
      throw EPrinter(E.Message());
    }
    FPdf = std::make_unique<QPdfWriter>(FFile->Device());
    FPdf->setTitle(FTitle);
    FPdf->setCreator(QStringLiteral("DFM Polyglade"));
    FPdf->setResolution(FResolution);
    FPdf->setPageLayout(QPageLayout(FPageSize, O, QMarginsF()));
    Device = FPdf.get();
  } else {
    const String Name = PrinterName();
    if (Name.isEmpty()) throw EPrinter(QStringLiteral("There is no default printer currently selected"));
    FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    FPrinter->setPrinterName(Name);
    // When the printer reads back a different name than the one requested, the requested printer
    // is taken as unavailable.
    if (FPrinter->printerName() != Name) {
      FPrinter.reset();
      throw EPrinter(QStringLiteral("The printer \"%1\" is not available").arg(Name));
    }
    FPrinter->setDocName(FTitle);
    FPrinter->setCopyCount(FCopies);
    FPrinter->setPageLayout(QPageLayout(FPageSize, O, QMarginsF()));
    // Without an explicit resolution the QPrinter keeps its own HighResolution density.
    if (FResolutionSet) FPrinter->setResolution(FResolution);
    Device = FPrinter.get();
  }
  FCanvas = std::make_unique<TCanvas>();
  try {
    FCanvas->BeginPaint(Device);
  } catch (...) {
    ReleaseDevice();
    FFile.reset();
    throw;
  }
  if (!FCanvas->HandleAllocated()) {
    ReleaseDevice();
    FFile.reset();
    throw EPrinter(QStringLiteral("Printing could not be started"));
  }
  // The font's pixels per inch follow the device, so point sizes map to device pixels.
  FCanvas->Font()->SetPixelsPerInch(Device->logicalDpiY());
  FPrinting = true;
  FPageNumber = 1;
}

void TPrinter::NewPage() {
  if (!FPrinting) throw EPrinter(QStringLiteral("Printing not in progress"));
  // The page number grows only once the device has started the new page.
  bool Ok = FPdf ? FPdf->newPage() : FPrinter->newPage();
  if (!Ok) throw EPrinter(QStringLiteral("A new page could not be started"));
  ++FPageNumber;
}

void TPrinter::ReleaseDevice() {
  if (FCanvas) FCanvas->EndPaint();
  FCanvas.reset();
  FPdf.reset();
  FPrinter.reset();
}

void TPrinter::EndDoc() {
  if (!FPrinting) throw EPrinter(QStringLiteral("Printing not in progress"));
  // FPrinting is cleared first, so a failing commit does not leave the printer marked as printing.
  FPrinting = false;
  ReleaseDevice();
  if (FFile) {
    // The file is moved out first, so FFile is already empty even when Commit raises.
    const std::unique_ptr<TReplacingFile> File = std::move(FFile);
    try {
      File->Commit();
    } catch (const EFCreateError& E) {
      throw EPrinter(E.Message());
    }
  }
  FPageNumber = 0;
}

void TPrinter::Abort() {
  if (!FPrinting) return;
  FPrinting = false;
  FAborted = true;
  // A QPrinter job is cancelled. For a PDF, dropping the file without Commit leaves the target
  // untouched.
  if (FPrinter) FPrinter->abort();
  ReleaseDevice();
  FFile.reset();
  FPageNumber = 0;
}


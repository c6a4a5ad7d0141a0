// The printer: the list of printers, the chosen one, page set-up, and a canvas
// that prints page by page. With an output file name it prints into a PDF file
// instead (written under a temporary name and renamed when the document ends).
#pragma once

#include "Classes.h"
#include "Graphics.h"

#include <QPageSize>
#include <QStringList>
#include <memory>

class QPagedPaintDevice;
class QPrinter;
class QPdfWriter;
class TReplacingFile;

POLY_DECLARE_EXCEPTION(EPrinter, Exception)

enum TPrinterOrientation { poPortrait, poLandscape };

class TPrinter : public TObject {
public:
  TPrinter();
  ~TPrinter() override;

  // Names of the installed printers.
  const QStringList& Printers();
  // Reads the installed printers again.
  void Refresh();
  // Index into Printers of the printer in use; -1 for the default printer.
  int PrinterIndex() const { return FPrinterIndex; }
  void SetPrinterIndex(int Value);
  // The printer in use: the one at PrinterIndex, else the default printer.
  String PrinterName();
  static String DefaultPrinterName();

  // Prints into this PDF file instead of a printer (empty: print on the printer).
  const String& OutputFileName() const { return FOutputFileName; }
  void SetOutputFileName(const String& Value);

  TPrinterOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TPrinterOrientation Value);
  const QPageSize& PageSize() const { return FPageSize; }
  void SetPageSize(const QPageSize& Value);
  // Dots per inch of the canvas (300 for PDF output unless set; the printer's own otherwise).
  int Resolution() const { return FResolution; }
  void SetResolution(int Value);
  int Copies() const { return FCopies; }
  void SetCopies(int Value);
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value);

  // Pixels per inch of the canvas: the running document's device, else Resolution.
  int PixelsPerInchX() const;
  int PixelsPerInchY() const;
  // Printable area of a page in canvas pixels.
  int PageWidth() const;
  int PageHeight() const;
  // 1 on the first page, counting the pages of the running document.
  int PageNumber() const { return FPageNumber; }
  bool Printing() const { return FPrinting; }
  bool Aborted() const { return FAborted; }

  // The canvas of the running document (raises EPrinter when none is running).
  TCanvas* Canvas();

  void BeginDoc();
  void NewPage();
  void EndDoc();
  // Ends the document without printing it (no PDF file is left behind).
  void Abort();

private:
  void CheckPrinting(const char* What) const;
  void ReleaseDevice();
  QRectF PageRectInches() const;

  QStringList FPrinters;
  bool FPrintersRead = false;
  int FPrinterIndex = -1;
  String FOutputFileName;
  TPrinterOrientation FOrientation = poPortrait;
  QPageSize FPageSize{QPageSize::A4};
  int FResolution = 300;
  bool FResolutionSet = false;
  int FCopies = 1;
  String FTitle;
  int FPageNumber = 0;
  bool FPrinting = false;
  bool FAborted = false;
  std::unique_ptr<TCanvas> FCanvas;
  std::unique_ptr<TReplacingFile> FFile;
  std::unique_ptr<QPdfWriter> FPdf;
  std::unique_ptr<QPrinter> FPrinter;
};

// The program's printer.
TPrinter* Printer();
// Replaces the program's printer (takes ownership); returns nothing, the old one is freed.
void SetPrinter(TPrinter* Value);


/*
 * Shows the system print dialog on a QPrinter set up from Printer()'s printer, paper, orientation
 * and output file, and copies the confirmed choices back to Printer().
 */
#include "PrintDialogs.h"

#include "Printers.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

int TPrinterSetupDialog::RunInteractive() {
  TPrinter* P = Printer();
  QPrinter Q(QPrinterInfo::printerInfo(P->PrinterName()));
  Q.setPageSize(P->PageSize());
  Q.setPageOrientation(P->Orientation() == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (!P->OutputFileName().isEmpty()) Q.setOutputFileName(P->OutputFileName());
  QPrintDialog D(&Q, DialogParent());
  // Printing into a PDF file is offered too: the only output of a machine
  // without printers.
  D.setOptions(QAbstractPrintDialog::PrintToFile);
  // On cancel the function returns 2 and Printer() is not touched.
  if (D.exec() != QDialog::Accepted) return 2;  // cancelled
  // A PDF choice keeps its file name. Choosing a real printer empties the file name, so the next
  // document goes to that printer.
  P->SetOutputFileName(Q.outputFormat() == QPrinter::PdfFormat ? Q.outputFileName() : String());
  // A printer name that is not in Printers() leaves the printer index as it was.
  const int Index = int(P->Printers().indexOf(Q.printerName()));
  if (Index >= 0) P->SetPrinterIndex(Index);
  P->SetPageSize(Q.pageLayout().pageSize());
  P->SetOrientation(Q.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait);
  return 1;  // confirmed
}

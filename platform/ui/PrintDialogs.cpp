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
  QPrintDialog D(&Q, DialogParent());
  D.setOptions(QAbstractPrintDialog::PrintDialogOptions());
  if (D.exec() != QDialog::Accepted) return 2;  // cancelled
  const int Index = int(P->Printers().indexOf(Q.printerName()));
  if (Index >= 0) P->SetPrinterIndex(Index);
  P->SetPageSize(Q.pageLayout().pageSize());
  P->SetOrientation(Q.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait);
  return 1;  // confirmed
}

#include "ReportDialogEntries.h"

TReportDialogEntries& ReportDialogEntries() {
  static TReportDialogEntries Entries;
  return Entries;
}

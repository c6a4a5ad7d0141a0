// The dialogs that need the report engines live in the reports library, above
// this one; the actions and the import wizard here reach them through these
// entry points, which the reports library fills (RegisterReportDialogs, called
// by the program block). An entry not registered does nothing.
#pragma once

#include "Classes.h"
#include "VelmCompGlobalCfg.h"

#include <functional>

class TCustomDBGrid;

struct TReportDialogEntries {
  std::function<void(TCustomDBGrid* Grid, bool SetFlt, bool SetCol, bool NoTemplate, bool StructOnly)>
      ExportGridDialog;
  std::function<void(TSourceType SourceType, TComponent* Source, bool SetFlt, bool SetCol, bool NoTemplate,
                     bool ShowSelected, bool StructOnly)>
      ExportDataDialog;
  std::function<void(TCustomDBGrid* Grid, bool ShowFields, bool ShowFilter, const String& Caption)> PrintGridDirect;
  std::function<void(TCustomDBGrid* Grid, bool ShowFields, bool ShowFilter, const String& Caption)> PrintDBGridToRTF;
};

TReportDialogEntries& ReportDialogEntries();

#pragma once

#include "ComCtrls.h"
#include "Forms.h"

// The toolbar above a grid: buttons bound to vDBAction's actions, the
// drop-downs opening its menus (form file TVDBTOOLBAR).
class TvDBToolBar : public TFrame {
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBToolBar(TComponent* AOwner);

  TToolBar* vDBtbTool = nullptr;
  TToolButton* tbFind = nullptr;
  TToolButton* tbSep1 = nullptr;
  TToolButton* tbSort1 = nullptr;
  TToolButton* tbSort2 = nullptr;
  TToolButton* tbSortDlg = nullptr;
  TToolButton* tbSep2 = nullptr;
  TToolButton* tbFilterSel = nullptr;
  TToolButton* tbFilterForm = nullptr;
  TToolButton* tbFilter = nullptr;
  TToolButton* tbSep3 = nullptr;
  TToolButton* tbColumns = nullptr;
  TToolButton* tbProperties = nullptr;
  TToolButton* tbSep4 = nullptr;
  TToolButton* tbCopyCell = nullptr;
  TToolButton* tbExport = nullptr;
  TToolButton* tbPrint = nullptr;
  TToolButton* tbPrintDirect = nullptr;
  TToolButton* tbSep5 = nullptr;
  TToolButton* tbRefresh = nullptr;
};

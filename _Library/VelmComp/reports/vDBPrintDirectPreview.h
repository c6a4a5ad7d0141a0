// The print preview: the page bitmaps of a direct print, one at a time in the
// zoomable picture view, with page navigation and zoom; "Print" closes it with
// mrOk so that the caller prints. The bitmaps stay the caller's. Defined by
// resources/forms/TVDBPRINTDIRECTPREVIEWFORM.dfm.
#pragma once

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "vDBDlgBaseForm.h"
#include "vImageZoom.h"
#include "vImprovedComps_Edits.h"

#include <vector>

class TBitmap;

class TvDBPrintDirectPreviewForm : public TvDBDlgBaseForm {
  typedef TvDBDlgBaseForm inherited;
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBPrintDirectPreviewForm(TComponent* AOwner);

  TvImageZoom* Img = nullptr;
  TPanel* pBottom = nullptr;
  TvButton* btFit = nullptr;
  TvButton* btZoomIn = nullptr;
  TvButton* btZoomOut = nullptr;
  TLabel* lPageTitle = nullptr;
  TvEditNum* ePage = nullptr;
  TLabel* lPage = nullptr;
  TvButton* btPrev = nullptr;
  TvButton* btNext = nullptr;
  TvButton* btPrint = nullptr;
  TvButton* btCancel = nullptr;

  // The pages to show (not owned); shows the first one.
  void SetBmpList(const std::vector<TBitmap*>* List);
  // Shows page Index (from 0); any other index is ignored.
  void ShowBmp(int Index);
  int PageIndex() const { return aIdx; }

  void FormCreate(TObject* Sender);
  void btPrevClick(TObject* Sender);
  void btNextClick(TObject* Sender);
  void ePageChange(TObject* Sender);
  void btFitClick(TObject* Sender);
  void btZoomInClick(TObject* Sender);
  void btZoomOutClick(TObject* Sender);
  void vDlgPropSaveReadProperties(TPropSaveFile* PS, const String& Key);
  void vDlgPropSaveSaveProperties(TPropSaveFile* PS, const String& Key);

private:
  int aIdx = 0;
  const std::vector<TBitmap*>* BmpList = nullptr;
  bool IsLoaded = false;
  bool FShowing = false;
  bool FZoomRestored = false;
};

extern TvDBPrintDirectPreviewForm* vDBPrintDirectPreviewForm;

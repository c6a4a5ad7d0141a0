#include "vDBPrintDirectPreview.h"

#include "PropSaveFile.h"
#include "SysUtils.h"

#include "TVDBPRINTDIRECTPREVIEWFORM_dfm.inc"

TvDBPrintDirectPreviewForm* vDBPrintDirectPreviewForm = nullptr;

namespace {
// The picture view shows at most this many pages of one list.
constexpr int MaxShownPages = 256;
}  // namespace

TvDBPrintDirectPreviewForm::TvDBPrintDirectPreviewForm(TComponent* AOwner) : TvDBDlgBaseForm(AOwner, false) {
  InitComponents();
}

void TvDBPrintDirectPreviewForm::FormCreate(TObject* Sender) {
  inherited::FormCreate(Sender);
  IsLoaded = false;
  btFit->SetHint(QStringLiteral("Zoom - to window"));
  btZoomIn->SetHint(QStringLiteral("Zoom in"));
  btZoomOut->SetHint(QStringLiteral("Zoom out"));
  // The pages come before the window shows; the window takes its stored size
  // when it shows, so the page is fitted again to the window as shown.
  OnShow = [this, Shown = OnShow](TObject* S) {
    if (Shown) Shown(S);
    if (IsLoaded && !FZoomRestored) Img->Fit();
  };
}

void TvDBPrintDirectPreviewForm::SetBmpList(const std::vector<TBitmap*>* List) {
  BmpList = List;
  const int Count = List ? int(List->size()) : 0;
  lPage->SetCaption(QStringLiteral("/ ") + IntToStr(Count));
  ePage->SetMaxValue(std::max(1, Count));
  ShowBmp(0);
  // A zoom the user chose last time wins over fitting the page to the window.
  if (!FZoomRestored) Img->Fit();
  IsLoaded = true;
}

void TvDBPrintDirectPreviewForm::ShowBmp(int Index) {
  if (!BmpList || FShowing) return;
  const int Count = int(BmpList->size());
  if (Index < 0 || Index >= Count || Index >= MaxShownPages) return;
  FShowing = true;
  Img->Picture()->Assign((*BmpList)[size_t(Index)]);
  aIdx = Index;
  ePage->SetValue(Index + 1);
  btPrev->SetEnabled(aIdx >= 1);
  btNext->SetEnabled(aIdx < Count - 1);
  FShowing = false;
}

void TvDBPrintDirectPreviewForm::btPrevClick(TObject*) { ShowBmp(aIdx - 1); }

void TvDBPrintDirectPreviewForm::btNextClick(TObject*) { ShowBmp(aIdx + 1); }

void TvDBPrintDirectPreviewForm::ePageChange(TObject*) {
  if (!IsLoaded) return;
  bool Ok = false;
  const int Page = ePage->Text().trimmed().toInt(&Ok);
  if (Ok) ShowBmp(Page - 1);
}

void TvDBPrintDirectPreviewForm::btFitClick(TObject*) { Img->Fit(); }

void TvDBPrintDirectPreviewForm::btZoomInClick(TObject*) { Img->ZoomIn(25, true); }

void TvDBPrintDirectPreviewForm::btZoomOutClick(TObject*) { Img->ZoomOut(25, true); }

void TvDBPrintDirectPreviewForm::vDlgPropSaveReadProperties(TPropSaveFile* PS, const String& Key) {
  const int Zoom = PS->ReadInteger(Key, QStringLiteral("Zoom"), 0);
  if (Zoom > 0) {
    Img->SetZoom(Zoom);
    FZoomRestored = true;
  }
}

void TvDBPrintDirectPreviewForm::vDlgPropSaveSaveProperties(TPropSaveFile* PS, const String& Key) {
  PS->WriteInteger(Key, QStringLiteral("Zoom"), Img->Zoom());
}

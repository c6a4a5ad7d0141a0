// The image editor: a dialog showing a picture in a picture view with zoom
// commands, changing its brightness, contrast and red, green and blue balance
// with track bars, always starting from the picture as it came in. Defined by
// resources/forms/TVIMAGEEDITFORM.dfm (inheriting the base dialog).
#pragma once

#include "Buttons.h"
#include "ComCtrls.h"
#include "Menus.h"
#include "vHTMLLabel.h"
#include "vImageZoom.h"
#include "vImprovedComps_Small.h"
#include "vdlg_baseform.h"

class TPropSaveFile;

class TvImageEditForm : public TvDlgBaseForm {
  typedef TvDlgBaseForm inherited;
  POLY_FORM_COMPONENTS()

public:
  explicit TvImageEditForm(TComponent* AOwner);
  ~TvImageEditForm() override;

  TvImageZoom* Img = nullptr;
  TPopupMenu* pmImg = nullptr;
  TMenuItem* pmZoomIn = nullptr;
  TMenuItem* pmZoomOut = nullptr;
  TMenuItem* pmZoomFit = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* pmReload = nullptr;
  TPanel* Panel5 = nullptr;
  TLabel* Label6 = nullptr;
  TSpeedButton* bt1 = nullptr;
  TSpeedButton* bt2 = nullptr;
  TvURLLabel* btReload = nullptr;
  TvButton* btZoomIn = nullptr;
  TvButton* btZoomOut = nullptr;
  TvButton* btZoomFit = nullptr;
  TPageControl* pcEdit = nullptr;
  TTabSheet* ts1 = nullptr;
  TTabSheet* ts2 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label9 = nullptr;
  TLabel* Label3 = nullptr;
  TLabel* Label4 = nullptr;
  TLabel* Label5 = nullptr;
  TTrackBar* trBrAll = nullptr;
  TTrackBar* trContr = nullptr;
  TTrackBar* trBrR = nullptr;
  TTrackBar* trBrG = nullptr;
  TTrackBar* trBrB = nullptr;
  TvButton* btClose = nullptr;
  TPanel* pSwitch = nullptr;

  // The picture as it came in (24 bits per pixel once shown).
  TBitmap* OrigBmp = nullptr;
  // True while the track bars are set by code.
  bool Changing = false;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void FormResize(TObject* Sender);
  void btReloadClick(TObject* Sender);
  void btZoomInClick(TObject* Sender);
  void btZoomOutClick(TObject* Sender);
  void btZoomFitClick(TObject* Sender);
  void bt1Click(TObject* Sender);
  void bt2Click(TObject* Sender);
  void btCloseClick(TObject* Sender);
  void trBrAllChange(TObject* Sender);
  void ResetPicture();
};

// Dest becomes Source (24 bits per pixel) with each channel value v turned into
// Round(e^(Contrast/50) * (v + offset - 127) + 127), clamped to 0..255.
void AdjustBitmapColors(TBitmap* Source, TBitmap* Dest, int Red, int Contrast, int Blue, int Green);

// Shows the editor on Bitmap, else on Picture's graphic. Editing counts only
// when Modal; then a confirmed edit is copied back and the result is True.
bool ShowImageEditor(TBitmap* Bitmap, TPicture* Picture, TPropSaveFile* PSFile, bool CanEdit, bool Modal);

// The bounds the last editor closed in this run had (empty before the first).
TRect& ImageEditorBounds();

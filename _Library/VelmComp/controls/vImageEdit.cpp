/*
 * Runs the brightness and contrast editor. ShowImageEditor creates the form, copies the incoming
 * bitmap or picture into OrigBmp, and chooses between modal editing with OK and Cancel and a plain
 * Close button. Every track bar change recomputes the shown bitmap from OrigBmp with
 * AdjustBitmapColors, so adjustments never accumulate, and Reload restores the original. On a
 * confirmed modal edit the result is copied back to the caller's bitmap or picture, and the form's
 * last bounds are kept for the next editor in the same run.
 */
#include "vImageEdit.h"

#include "Dialogs.h"
#include "PropSaveFile.h"
#include "vdlg.h"
#include "vtool.h"

#include <algorithm>
#include <cmath>

#include "TVIMAGEEDITFORM_dfm.inc"

TRect& ImageEditorBounds() {
  // A function-local static that is all zero until an editor has been destroyed; ShowImageEditor
  // treats that state as no kept bounds.
  static TRect Bounds(0, 0, 0, 0);
  return Bounds;
}

TvImageEditForm::TvImageEditForm(TComponent* AOwner) : TvDlgBaseForm(AOwner, false) { InitComponents(); }

TvImageEditForm::~TvImageEditForm() { delete OrigBmp; }

void TvImageEditForm::FormCreate(TObject* Sender) {
  inherited::FormCreate(Sender);
  OrigBmp = new TBitmap();
  Img->SetShowEditor(ieNone);
}

void TvImageEditForm::FormShow(TObject* Sender) {
  inherited::FormShow(Sender);
  OrigBmp->SetPixelFormat(pf24bit);
  ResetPicture();
  Img->Fit();
}

void TvImageEditForm::FormClose(TObject* Sender, TCloseAction& Action) {
  Action = caFree;
  inherited::FormClose(Sender, Action);
}

void TvImageEditForm::FormDestroy(TObject*) {
  delete OrigBmp;
  OrigBmp = nullptr;
  ImageEditorBounds() = BoundsRect();
}

void TvImageEditForm::FormResize(TObject*) {}

void TvImageEditForm::btReloadClick(TObject*) {
  ResetPicture();
  Img->SetZoom(100);
}

void TvImageEditForm::btZoomInClick(TObject*) { Img->ZoomIn(25, true); }
void TvImageEditForm::btZoomOutClick(TObject*) { Img->ZoomOut(25, true); }
void TvImageEditForm::btZoomFitClick(TObject*) { Img->Fit(); }
void TvImageEditForm::bt1Click(TObject*) { pcEdit->SetActivePage(ts1); }
void TvImageEditForm::bt2Click(TObject*) { pcEdit->SetActivePage(ts2); }
void TvImageEditForm::btCloseClick(TObject*) { Close(); }

void TvImageEditForm::ResetPicture() {
  // The view gets a fresh copy of the original, and the bars return to 0 with Changing set, so
  // their change handler does not recompute along the way.
  Img->Picture()->Bitmap()->Assign(OrigBmp);
  Changing = true;
  for (TTrackBar* T : {trBrAll, trContr, trBrR, trBrG, trBrB}) T->SetPosition(0);
  Changing = false;
}

void TvImageEditForm::trBrAllChange(TObject* Sender) {
  if (Changing) return;
  // Moving the overall brightness bar drags the red, green and blue bars to its position; Changing
  // suppresses the change events those moves raise.
  if (Sender == trBrAll) {
    Changing = true;
    trBrR->SetPosition(trBrAll->Position());
    trBrG->SetPosition(trBrAll->Position());
    trBrB->SetPosition(trBrAll->Position());
  }
  TBitmap* Bmp = Img->Picture()->Bitmap();
  // The result is always computed from OrigBmp, so moving every bar back to 0 restores the
  // original; the arguments follow the parameter order red, contrast, blue, green.
  AdjustBitmapColors(OrigBmp, Bmp, trBrR->Position(), trContr->Position(), trBrB->Position(), trBrG->Position());
  Img->Picture()->Assign(Img->Picture());
  Changing = false;
}

void AdjustBitmapColors(TBitmap* Source, TBitmap* Dest, int Red, int Contrast, int Blue, int Green) {
  SetScreenCursor(crHourGlass);
  struct TRestore {
    ~TRestore() { SetScreenCursor(crDefault); }
  } Restore;
  QImage Img = Source->Image().convertToFormat(QImage::Format_RGB888);
  const double Factor = std::exp(Contrast / 50.0);
  // One table per channel: 256 values, the same arithmetic for every pixel.
  Byte Table[3][256];
  const int Offsets[3] = {Red, Green, Blue};  // QImage's RGB888 order
  for (int C = 0; C < 3; ++C)
    for (int V = 0; V < 256; ++V) {
      // Example with Contrast 0 and offset 20: value 100 becomes 120. With Contrast 50 and offset
      // 0: value 200 becomes about 2.718 x 73 + 127, roughly 325, clamped to 255.
      const double X = std::round(Factor * (V + Offsets[C] - 127) + 127);
      Table[C][V] = Byte(std::clamp(X, 0.0, 255.0));
    }
  const int W = Img.width();
  for (int Y = 0; Y < Img.height(); ++Y) {
    uchar* Line = Img.scanLine(Y);
    for (int X = 0; X < W; ++X) {
      Line[3 * X] = Table[0][Line[3 * X]];
      Line[3 * X + 1] = Table[1][Line[3 * X + 1]];
      Line[3 * X + 2] = Table[2][Line[3 * X + 2]];
    }
  }
  Dest->SetImage(Img);
  Dest->SetPixelFormat(pf24bit);
}

bool ShowImageEditor(TBitmap* Bitmap, TPicture* Picture, TPropSaveFile* PSFile, bool CanEdit, bool Modal) {
  auto* F = new TvImageEditForm(GetOwnerForm());
  F->DlgPropSave->SetPropSaveFile(PSFile);
  const TRect& Kept = ImageEditorBounds();
  if (Kept.Right > 0 && Kept.Bottom > 0) {
    F->SetPosition(poDesigned);  // the kept place, not centred again
    F->SetBoundsRect(Kept);
  }
  // Bitmap takes precedence over Picture; with neither, or with a picture that has no graphic,
  // OrigBmp stays an empty bitmap.
  if (Bitmap)
    F->OrigBmp->Assign(Bitmap);
  else if (Picture && Picture->Graphic())
    F->OrigBmp->Assign(Picture->Graphic());
  // Editing needs both CanEdit and a modal editor: a non-modal one shows only Close and never
  // copies anything back.
  const bool Edit = CanEdit && Modal;
  F->btOk->SetVisible(Edit);
  F->btCancel->SetVisible(Edit);
  F->btClose->SetVisible(!Edit);
  if (!Modal) {
    F->Show();
    return false;
  }
  bool Result = false;
  try {
    if (F->ShowModal() == mrOk && Edit) {
      try {
        if (Bitmap) {
          TBitmap* Edited = F->Img->Picture()->Bitmap();
          Bitmap->Assign(Edited);
        } else if (Picture) {
          TGraphic* G = Picture->Graphic();
          if (G)
            G->Assign(F->Img->Picture()->Graphic());
          else
            Picture->SetGraphic(F->Img->Picture()->Graphic());
        }
        Result = true;
      } catch (const Exception& E) {
        // The edit could not be taken over: say so instead of losing it silently.
        ShowExceptionMsg(F->Caption(), E);
        Result = false;
      }
    }
  } catch (...) {
    // The form is freed on any exception and the exception passed on, so no failure leaves the
    // form behind.
    F->Free();
    throw;
  }
  F->Free();
  return Result;
}

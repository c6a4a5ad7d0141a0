#include "vTip.h"

#include "vtool.h"

#include <cmath>

TvTipForm* vTipForm = nullptr;

#include "TVTIPFORM_dfm.inc"

TvTipForm::TvTipForm(TComponent* AOwner) : TvDlgBaseForm(AOwner, false) { InitComponents(); }

void TvTipForm::DlgPropSaveReadProperties(TPropSaveFile* PSFile, const String& Key) {
  const bool Suppressed = PSFile->ReadBool(Key, FId, false);
  cbSuppresNextTime1->SetChecked(Suppressed);
  cbSuppresNextTime2->SetChecked(Suppressed);
}

void TvTipForm::DlgPropSaveSaveProperties(TPropSaveFile* PSFile, const String& Key) {
  PSFile->WriteBool(Key, FId, cbSuppresNextTime1->Checked());
}

namespace {

// Fits the form around the text: wider for a tall text (never beyond the
// screen), never smaller than designed.
void LayoutTip(TvTipForm* F, const String& Text) {
  TvHTMLLabel* L = F->lTip;
  L->SetWidth(F->ClientWidth() - L->Left() - 20);
  L->SetCaption(Text);
  if (L->Height() > L->Width() - 10) L->SetWidth(int(Round(L->Width() * 1.5)));
  const int ScreenWidth = Screen ? Screen->Width() : 1 << 16;
  if (ScreenWidth < L->Width()) L->SetWidth(ScreenWidth - 65);
  if (F->ClientWidth() < L->Left() + L->Width()) F->SetClientWidth(L->Left() + L->Width() + 20);
  if (F->ClientHeight() - F->pBottom->Height() < L->Top() + L->Height())
    F->SetClientHeight(L->Top() + L->Height() + F->pBottom->Height() + 5);
}

// Frees the tip form and clears the reference on every way out.
struct TTipFormGuard {
  ~TTipFormGuard() {
    TvTipForm* F = vTipForm;
    vTipForm = nullptr;
    if (F) F->Free();
  }
};

// The screen cursor is the arrow while a dialog is shown.
struct TArrowCursor {
  TCursor Old = Screen ? Screen->Cursor() : crDefault;
  TArrowCursor() {
    if (Screen) Screen->SetCursor(crDefault);
  }
  ~TArrowCursor() {
    if (Screen) Screen->SetCursor(Old);
  }
};

}  // namespace

int ShowConfirmDlg(const String& Text, const String& Id, TPropSaveFile* PSFile) {
  return ShowTipDlg(Text, Id, PSFile, false, true, nullptr);
}

int ShowTipDlg(const String& Text, const String& Id, TPropSaveFile* PSFile, bool ShowAlways, bool AsConfirmation,
               TAnchorClickEvent OnAnchorClick) {
  TTipFormGuard Guard;
  vTipForm = new TvTipForm(GetOwnerForm());
  TvTipForm* F = vTipForm;
  F->FId = Id;
  F->DlgPropSave->SetPropSaveFile(PSFile);
  F->pBottom->SetVisible(AsConfirmation);
  F->pQuest->SetVisible(!AsConfirmation);
  if (F->pQuest->Visible()) F->SetActiveControl(F->btOk2);
  F->cbSuppresNextTime1->SetEnabled(PSFile != nullptr);
  F->cbSuppresNextTime2->SetEnabled(PSFile != nullptr);
  if (PSFile) F->DlgPropSave->ReadProperties();
  if (!ShowAlways && F->cbSuppresNextTime1->Checked()) return mrOk;

  LayoutTip(F, Text);
  F->lTip->OnAnchorClick = OnAnchorClick;
  int Result = mrCancel;
  {
    TArrowCursor Arrow;
    Result = F->ShowModal();
  }
  if (AsConfirmation) {
    // "No confirmation next time" stands for Ok: it is kept only when the
    // confirmation was given; a cancelled one writes nothing and asks again.
    if (Result != mrOk) return Result;
    F->cbSuppresNextTime1->SetChecked(F->cbSuppresNextTime2->Checked());
  }
  if (PSFile) F->DlgPropSave->SaveProperties();
  return Result;
}

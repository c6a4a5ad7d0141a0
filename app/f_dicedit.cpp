#include "f_dicedit.h"

#include "SysUtils.h"
#include "dm_data.h"
#include "u_dlgforms.h"
#include "vdlg.h"

#include <algorithm>

#include "TDICEDIT_dfm.inc"

TDicEdit* DicEdit = nullptr;

TDicEdit::TDicEdit(TComponent* AOwner) : TForm(AOwner) {
  InitComponents();
  // Kinds named like the buttons themselves are given here.
  btPost->SetButtonType(::btPost);
  btCancel->SetButtonType(::btCancel);
  btDuplic->SetButtonType(::btDuplic);
  btDelete->SetButtonType(::btDelete);
  // A save that fails keeps the row as typed, to be saved again.
  qDic->SetCommitEachPost(true);
}

TDicEdit::~TDicEdit() {
  if (DicEdit == this) DicEdit = nullptr;
}

void TDicEdit::Loaded() {
  TForm::Loaded();
  FCaption = Caption();
  UseMainIniStore(PropSaveMain1);
  // The grid's viewers keep their state in the same store.
  if (!grDic->PropSaveFile()) grDic->SetPropSaveFile(PropSaveMain1->PropSaveFile());
  FFitDic.Init(grDic, vDBGridsPropSave1);
}

void TDicEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == F) F = nullptr;
}

void TDicEdit::ShowDicEdit(TField* AField) {
  for (int I = 0; I < grDic->Columns()->Count(); ++I) {
    TColumn* Column = grDic->Columns()->Items(I);
    if (SameText(Column->FieldName(), QStringLiteral("LANG"))) {
      if (FLangItems)
        Column->PickList()->Assign(FLangItems);
      else
        Column->PickList()->Clear();
    }
  }
  if (F != AField) {
    if (F) F->RemoveFreeNotification(this);
    F = AField;
    if (F) F->FreeNotification(this);
  }
  SetCaption(DMData->DicWritable() ? FCaption
                                    : QStringLiteral("%1 - %2 (open for reading only)").arg(FCaption, DMData->DicFile()));
  RequeryDic();
  // A layout stored before the columns were first fitted (by a run that never
  // showed the editor) keeps the designed widths: no title is cut.
  for (int I = 0; I < grDic->Columns()->Count(); ++I) {
    TColumn* Column = grDic->Columns()->Items(I);
    if (Column->Visible()) Column->SetWidth(std::max(Column->Width(), grDic->GetTitleWidth(Column)));
  }
  ShowModal();
}

void TDicEdit::RequeryDic() {
  if (!F) return;
  qDic->SetSQLWhere(F);
  TDataSet* List = F->DataSet();
  btPrev->SetEnabledAll(!List->Bof());
  btNext->SetEnabledAll(!List->Eof());
  qDic->RequeryEx(true);
  FFitDic.Fit();
}

void TDicEdit::btNextClick(TObject* Sender) {
  if (!F) return;
  F->DataSet()->Next();
  RequeryDic();
}

void TDicEdit::btPrevClick(TObject* Sender) {
  if (!F) return;
  F->DataSet()->Prior();
  RequeryDic();
}

void TDicEdit::btDuplicClick(TObject* Sender) { qDic->DuplicateRecord(); }

void TDicEdit::qDicAfterInsert(TDataSet* DataSet) {
  if (F) qDicTextID->SetAsInteger(F->AsInteger());
}

void TDicEdit::qDicBeforeDelete(TDataSet* DataSet) {
  if (DlgYesNo(QStringLiteral("Delete selected record?")) != mrYes) Abort();
}

void TDicEdit::qDicPostError(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action) {
  DlgErrorTitle(QStringLiteral("Error: Cannot save record."), HTMLLabelEscape(E.Message()));
  Action = daAbort;
}

void TDicEdit::mTextValueKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  if (Key != VK_ESCAPE || !Shift.Empty() || !qDic->IsEditing()) return;
  Key = 0;
  qDic->Cancel();
}

void TDicEdit::FormCloseQuery(TObject* Sender, bool& CanClose) { CanClose = AskToSaveEdit(qDic); }

#include "ADOConWizard_Form.h"

#include "ADOConStr.h"
#include "ADOConWizard.h"
#include "vdlg.h"
#include "vtool.h"

TADOConForm* ADOConForm = nullptr;

#include "TADOCONFORM_dfm.inc"

TADOConForm::TADOConForm(TComponent* AOwner) : TForm(AOwner) { InitComponents(); }

void TADOConForm::FormShow(TObject*) {
  // Lines a caller added to the log by hand are masked here as well.
  if (ConWiz) Memo->Lines()->SetText(MaskConnectionStringPasswords(ConWiz->LogText->Text()));
  const int Below = btYes->Top() + btYes->Height() + 10;
  pUDL->SetTop(Below);
  pDetail->SetTop(pUDL->Visible() ? pUDL->Top() + pUDL->Height() : Below);
  // A whole-window height: the frame's part is not ours.
  SetHeight(btYes->Top() + 70 - WindowFrame().Y + (pUDL->Visible() ? pUDL->Height() : 0));
}

void TADOConForm::btDetailClick(TObject*) {
  SetHeight(Height() + pDetail->Height());
  pDetail->SetVisible(true);
  btDetail->SetEnabled(false);
  Memo->SetSelStart(int(Memo->Lines()->Text().size()));
}

void TADOConForm::btSaveLogClick(TObject*) {
  if (!ConWiz) return;
  String FileName;
  if (ConWiz->SaveLog(FileName))
    DlgInfo(QStringLiteral("File \"%1\" was saved.").arg(HTMLLabelEscape(FileName)));
}

void TADOConForm::FormatLabel1AnchorClick(TObject*, const String& LinkName) {
  if (LinkName.compare(QLatin1String("newudl"), Qt::CaseInsensitive) == 0) {
    if (ConWiz) ConWiz->CreateUDLFile();
  } else if (LinkName.compare(QLatin1String("helpudl"), Qt::CaseInsensitive) == 0) {
    // The help folder's page; the copy beside the data link files when the
    // help folder has none.
    const String Local = AddBackslash(ConWiz ? ConWiz->UDLFilePath() : String()) + HelpFile();
    if (!FileExists(AddBackslash(VelmCompConfig().Global_HelpDirectory) + HelpFile()) && ConWiz &&
        !ConWiz->UDLFilePath().isEmpty() && FileExists(Local)) {
      ShellOpenFile(Local);
      return;
    }
    bool CallHelp = false;
    ShowFormHelp(this, HELP_CONTEXTPOPUP, 0, CallHelp);
  }
}

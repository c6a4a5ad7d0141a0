#include "ADOConWizard_Form.h"

#include "ADOConWizard.h"

TADOConForm* ADOConForm = nullptr;

#include "TADOCONFORM_dfm.inc"

TADOConForm::TADOConForm(TComponent* AOwner) : TForm(AOwner) { InitComponents(); }

void TADOConForm::FormShow(TObject*) {}
void TADOConForm::btDetailClick(TObject*) {}
void TADOConForm::btSaveLogClick(TObject*) {}
void TADOConForm::FormatLabel1AnchorClick(TObject*, const String&) {}

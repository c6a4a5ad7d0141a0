/*
 * Shared behaviour of the dataset dialogs. FormCreate sets the dialog font and ties the position
 * saver to the global save file. When the configuration asks for it, FormCreate also routes help
 * requests to the configured procedure. The show, activate and close handlers raise the general
 * component event. Free helpers build per-grid state keys, keep combo box history, check whether a
 * component's dataset is open and pick what a dialog lists.
 */
#include "vDBDlgBaseForm.h"

#include "PropSaveFile.h"
#include "StdCtrls.h"
#include "VelmCompGlobalCfg.h"
#include "vdbtool.h"
#include "vdlg.h"

#include "TVDBDLGBASEFORM_dfm.inc"

// Init false leaves InitComponents to the descendant's constructor, so the form is read once, from
// the descendant's own file.
TvDBDlgBaseForm::TvDBDlgBaseForm(TComponent* AOwner, bool Init) : TForm(AOwner) {
  if (Init) InitComponents();
}

void TvDBDlgBaseForm::FormCreate(TObject*) {
  // The configured font, at 8 points whatever the screen's scale.
  ConfigureDlgFont(Font());
  // The saver is given the global file before it is asked whether this form has a saved state.
  vDlgPropSave->SetPropSaveFile(GetGlobalPropSaveFile());
  // A saved position stands; the first time the dialog is centred on its owner.
  if (vDlgPropSave->FormIsSaved()) SetPosition(poDesigned);
  if (VelmCompConfig().Global_ProcOnHelp) {
    // OnHelp forwards to FormHelp2; the border gains the help icon and the form gets help context
    // 1.
    OnHelp = [this](Word Command, NativeInt Data, bool& CallHelp) { return FormHelp2(Command, Data, CallHelp); };
    SetBorderIcons(BorderIcons() + biHelp);
    SetHelpContext(1);
  }
}

void TvDBDlgBaseForm::FormShow(TObject*) { VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_FormShow); }

void TvDBDlgBaseForm::FormActivate(TObject*) {
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_FormActivate);
}

void TvDBDlgBaseForm::FormClose(TObject*, TCloseAction&) {
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_FormClose);
}

bool TvDBDlgBaseForm::FormHelp1(Word Command, int Data, bool& CallHelp) {
  return FormHelp2(Command, NativeInt(Data), CallHelp);
}

bool TvDBDlgBaseForm::FormHelp2(Word Command, NativeInt Data, bool& CallHelp) {
  // Clearing CallHelp and returning true keep the platform's own help from running for every
  // command, not only the popup one.
  CallHelp = false;
  if (Command == HELP_CONTEXTPOPUP) VelmCompConfig().DoProcOnHelp(this, int(Data));
  return true;
}

String TvDBDlgBaseForm::ComponentKey(TComponent* Component) const {
  // Example: form key "Find", owner "Main" and component "Grid1" give "Find.Main.Grid1"; a null
  // component or owner leaves its part empty, as in "Find..".
  String Key = vDlgPropSave->GetFormKey() + u'.';
  if (Component && Component->Owner()) Key += Component->Owner()->Name();
  Key += u'.';
  if (Component) Key += Component->Name();
  return Key;
}

bool IsDatasetActive(TComponent* Component) {
  TDataSet* DS = GetDataSetOf(Component);
  return DS && DS->Active();
}

void AddToDlgHistory(TComboBox* Box, const String& Text) {
  if (Box->Items()->IndexOf(Text) >= 0) return;
  TStringList L;
  L.Assign(Box->Items());
  L.Add(Text);
  L.SetCaseSensitive(false);
  L.Sort();
  // The text is saved before the items are replaced and set again after, so the entry the user
  // typed stays in the box.
  const String Keep = Box->Text();
  Box->Items()->Assign(&L);
  Box->SetText(Keep);
}

TObject* DlgFieldListSource(TComponent* Component) {
  if (auto* Src = dynamic_cast<TDataSource*>(Component)) return Src->DataSet();
  return Component;
}

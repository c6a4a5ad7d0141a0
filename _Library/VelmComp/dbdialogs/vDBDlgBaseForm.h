// The base form of every dataset dialog (find, filter, stored filters and the
// others): the library's dialog font at the screen's scale, the saved window
// position, the shared button glyphs (enabled and disabled looks at the same
// indexes), context help when the configuration names a help procedure, and
// the general component event at show (1001), activation (1002) and close
// (1009). Defined by resources/forms/TVDBDLGBASEFORM.dfm; descendant forms
// inherit that file.
//
// Each dialog unit opens its form through an entry routine of one pattern
// (RunDBDlgForm): the component's dataset must be open, the form is created
// with the active form as owner into the unit's one global reference, shown
// modally and freed again, also when an exception leaves the dialog.
#pragma once

#include "Forms.h"
#include "PropSaveMain.h"
#include "vImprovedComps_Small.h"
#include "vtool.h"

#include <functional>

class TvDBDlgBaseForm : public TForm {
  POLY_FORM_COMPONENTS()

public:
  // Init false: a descendant reads the form (its own file extends this one).
  explicit TvDBDlgBaseForm(TComponent* AOwner, bool Init = true);

  TvImageListEx* vDlgImgEna = nullptr;
  TPropSaveMain* vDlgPropSave = nullptr;
  TvImageListEx* vDlgImgDis = nullptr;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // Help requests: only the context-popup command (8) calls the configured
  // help procedure, with the form and Data; the platform's own help is never
  // called. FormHelp2 is the one bound to OnHelp.
  bool FormHelp1(Word Command, int Data, bool& CallHelp);
  bool FormHelp2(Word Command, NativeInt Data, bool& CallHelp);

  // The section prefix of a dialog's per-grid state: the form key, the
  // component's owner's name and the component's name, joined by ".".
  String ComponentKey(TComponent* Component) const;
};

class TComboBox;

// Adds Text to a combo box's history unless it is there: the items plus the
// text, sorted without regard to case; the box's text stays.
void AddToDlgHistory(TComboBox* Box, const String& Text);

// What a dialog lists the fields of: the dataset of a data source, else the
// component itself (a grid lists its columns).
TObject* DlgFieldListSource(TComponent* Component);

// The component's dataset (a grid's or record view's, a data source's, or the
// component itself) exists and is open.
bool IsDatasetActive(TComponent* Component);

// The entry pattern of the dataset dialogs: creates T (owner: GetOwnerForm)
// into Ref, lets Setup prepare it, shows it modally and frees it (Ref is nil
// again afterwards, also after an exception). True when the modal result is mrOk.
template <class T>
bool RunDBDlgForm(T*& Ref, const std::function<void(T*)>& Setup) {
  Ref = new T(GetOwnerForm());
  bool Ok = false;
  try {
    if (Setup) Setup(Ref);
    Ok = Ref->ShowModal() == mrOk;
  } catch (...) {
    FreeFormOnce(Ref);
    throw;
  }
  FreeFormOnce(Ref);
  return Ok;
}

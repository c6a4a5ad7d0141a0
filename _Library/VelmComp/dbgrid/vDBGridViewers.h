// The data grid's viewers of one cell: the memo viewer (plain text in a memo
// with its options for Enter, Tab and wrapping and a kept font, or rich text in
// a rich edit) and the picture viewer with its file and clipboard bar. Defined
// by resources/forms/TVDBGRIDMEMOFORM.dfm and TVDBGRIDGRAPHICFORM.dfm, both
// inheriting the base dialog; the grid opens them (ShowMemo, ShowGraphic).
#pragma once

#include "ComCtrls.h"
#include "Dialogs.h"
#include "Menus.h"
#include "PropSaveVelmComps.h"
#include "vDBImage.h"
#include "vImprovedComps_Memo.h"
#include "vImprovedComps_RichEdit.h"
#include "vdlg_baseform.h"

class TvDBGridMemoForm : public TvDlgBaseForm {
  typedef TvDlgBaseForm inherited;
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBGridMemoForm(TComponent* AOwner);

  TMainMenu* MainMenu = nullptr;
  TMenuItem *mnOptions = nullptr, *mnEnter = nullptr, *mnTab = nullptr, *mnWrap = nullptr;
  TMenuItem *mnWindows = nullptr, *mnFont = nullptr;
  TFontDialog* FontDlg = nullptr;
  TvMemoEx* Memo = nullptr;
  TvRichEdit* vRichEdit = nullptr;

  // Set by the opener: the text may be changed, the field holds rich text.
  bool IsEdit = false;
  bool IsRichEdit = false;
  // The text in, and out after Ok (RTF for rich text).
  String Text;

  void FormShow(TObject* Sender);
  // The options menu's click handler: Ok, read-only state, Enter, Tab and wrapping.
  void ApplyOptions(TObject* Sender);
  void mnFontClick(TObject* Sender);
  void btOkClick(TObject* Sender);
  void DlgPropSaveReadProperties(TPropSaveFile* PSFile, const String& Key);
  void DlgPropSaveSaveProperties(TPropSaveFile* PSFile, const String& Key);
  void FormKeyPress(TObject* Sender, QChar& Key);
};

class TvDBGridGraphicForm : public TvDlgBaseForm {
  typedef TvDlgBaseForm inherited;
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBGridGraphicForm(TComponent* AOwner);

  TToolBar* ToolBar1 = nullptr;
  TToolButton *tbLoad = nullptr, *tbSave = nullptr, *tbCopy = nullptr, *tbPaste = nullptr, *tbClear = nullptr;
  TToolButton *ToolButton1 = nullptr, *ToolButton3 = nullptr, *ToolButton5 = nullptr;
  TvDBImage* DBImg = nullptr;
  TVelmCompsPropSave* VelmCompsPropSave1 = nullptr;

  // Set by the opener: the picture may be changed.
  bool IsEdit = false;
  TvGraphicType GrType = TvGraphicType::gtNone;

  void FormShow(TObject* Sender);
  // Ok, "Load from file", "Insert" and "Cut" only when IsEdit; the view read-only otherwise.
  void UpdateButtons();
  void tbLoadClick(TObject* Sender);
  void tbSaveClick(TObject* Sender);
  void tbCopyClick(TObject* Sender);
  void tbPasteClick(TObject* Sender);
  void tbClearClick(TObject* Sender);
  void FormKeyPress(TObject* Sender, QChar& Key);
};

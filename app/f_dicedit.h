// The dictionary record editor: every language row of one dictionary text
// (one TextID), with stepping through the caller's list.
#pragma once

#include "vDBComponents.h"
#include "DBGrids.h"
#include "vDBGrid.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "PropSaveGrids.h"
#include "PropSaveMain.h"
#include "StdCtrls.h"
#include "vImprovedComps_GroupBox.h"
#include "vDBComponents_UDB.h"
#include "vDBGridColumnFit.h"

class TDicEdit : public TForm {
  POLY_FORM_COMPONENTS()

public:
  explicit TDicEdit(TComponent* AOwner);
  ~TDicEdit() override;

  TvGroupBox* gbBottom = nullptr;
  TvDBMoveButton* btPrev = nullptr;
  TvDBMoveButton* btNext = nullptr;
  TvDBMoveButton* btPost = nullptr;
  TvDBMoveButton* btCancel = nullptr;
  TvDBMoveButton* btDuplic = nullptr;
  TvDBMoveButton* btDelete = nullptr;
  TvDBMoveButton* btClose = nullptr;
  TvDBMemoEx* mTextValue = nullptr;
  TSplitter* Splitter1 = nullptr;
  TvDBGrid_MS* grDic = nullptr;
  TQueryUDB* qDic = nullptr;
  TAutoIncField* qDicID = nullptr;
  TIntegerField* qDicFormID = nullptr;
  TIntegerField* qDicTextID = nullptr;
  TWideStringField* qDicLang = nullptr;
  TWideMemoField* qDicTextValue = nullptr;
  TWideStringField* qDicComponentName = nullptr;
  TWideStringField* qDicPropertyName = nullptr;
  TBooleanField* qDicAlwaysUse = nullptr;
  TBooleanField* qDicNotUse = nullptr;
  TDataSource* dsDic = nullptr;
  TPropSaveMain* PropSaveMain1 = nullptr;
  TvDBGridsPropSave* vDBGridsPropSave1 = nullptr;

  // The caller's TextID field: the editor shows the rows of its value.
  TField* F = nullptr;

  // The language codes offered for a row's Lang: the main window's list of the
  // dictionary's languages (its original-language items), set by the main window.
  TStrings* LangItems() const { return FLangItems; }
  void SetLangItems(TStrings* Value) { FLangItems = Value; }

  // Shows the editor modally for the rows of AField's current value. A
  // dictionary that cannot be written is shown for reading (its rows cannot be
  // modified), as the caption says, naming it.
  void ShowDicEdit(TField* AField);
  // Loads the rows of F's current value.
  void RequeryDic();

  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  void btPrevClick(TObject* Sender);
  void btNextClick(TObject* Sender);
  void btDuplicClick(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  // Esc in the text box cancels the pending edit of the row; with none, it
  // closes the editor as the Close button does.
  void mTextValueKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void qDicAfterInsert(TDataSet* DataSet);
  void qDicBeforeDelete(TDataSet* DataSet);
  void qDicPostError(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action);

private:
  TStrings* FLangItems = nullptr;
  // The caption of the stored form.
  String FCaption;
  // The first fitting of the grid's columns.
  TvDBGridColumnFit FFitDic;
};

extern TDicEdit* DicEdit;

// The translation dialog: translates one row of the translation list at a
// time with the dictionary's candidates, saves the translation into the
// project row and optionally into the dictionary, and moves through the list.
#pragma once

#include <optional>

#include "vDBComponents.h"
#include "ActnList.h"
#include "DBGrids.h"
#include "vDBGrid.h"
#include "vDBRecView.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "PropSaveGrids.h"
#include "PropSaveMain.h"
#include "StdCtrls.h"
#include "vImprovedComps_GroupBox.h"
#include "vDBComponents_UDB.h"
#include "vHTMLLabel.h"
#include "vImprovedComps_Memo.h"
#include "vDBGridColumnFit.h"

class TTranslation : public TForm {
  POLY_FORM_COMPONENTS()

public:
  explicit TTranslation(TComponent* AOwner);
  ~TTranslation() override;

  TvGroupBox* gbTop = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TvDBRecView* vDBRecView1 = nullptr;
  TvDBRecView* vDBRecView2 = nullptr;
  TvDBGrid* grDic = nullptr;
  TvDBMoveButton* btShowDic = nullptr;
  TvDBMoveButton* btUseSelected = nullptr;
  TvGroupBox* gbBottom = nullptr;
  TLabel* Label3 = nullptr;
  TLabel* Label4 = nullptr;
  TvDBMoveButton* btPostAllNext = nullptr;
  TvDBMoveButton* btPostAll = nullptr;
  TvDBMoveButton* btSaveOnly = nullptr;
  TvDBMoveButton* btIgnore = nullptr;
  TvDBCheckBox* chException = nullptr;
  TvDBCheckBox* chIgnore = nullptr;
  TvDBCheckBox* chTranslated = nullptr;
  TvDBMoveButton* btPrev = nullptr;
  TvDBMoveButton* btNext = nullptr;
  TvDBMoveButton* btClose = nullptr;
  TvGroupBox* gbTrans = nullptr;
  TLabel* lblOrig = nullptr;
  TLabel* lblTrans = nullptr;
  TvURLLabel* lblSetup = nullptr;
  TvMemoEx* mOrig = nullptr;
  TvMemoEx* mTrans = nullptr;
  TvDBMoveButton* btUseOrig = nullptr;
  TvDBMoveButton* btOnlineTrans = nullptr;
  TvDBMoveButton* btPaste = nullptr;
  // The one project row being translated, read in full from the Data table.
  TQueryUDB* eqData = nullptr;
  TAutoIncField* eqDataID = nullptr;
  TIntegerField* eqDataFormID = nullptr;
  TWideStringField* eqDataComponentName = nullptr;
  TWideStringField* eqDataComponentType = nullptr;
  TWideStringField* eqDataPropertyName = nullptr;
  TWideMemoField* eqDataValueOriginal = nullptr;
  TBooleanField* eqDataAsMemo = nullptr;
  TWideMemoField* eqDataValueTranslated = nullptr;
  TIntegerField* eqDataLengthRatioProc = nullptr;
  TBooleanField* eqDataTranslated = nullptr;
  TBooleanField* eqDataException = nullptr;
  TBooleanField* eqDataIgnore = nullptr;
  TDataSource* dsData = nullptr;
  TPropSaveMain* PropSaveMain1 = nullptr;
  TvDBGridsPropSave* vDBGridsPropSave1 = nullptr;
  TActionList* ActionList1 = nullptr;
  TAction* actSaveAllNext = nullptr;
  TAction* actSaveAll = nullptr;
  TAction* actSave = nullptr;
  TAction* actIgnore = nullptr;
  TAction* avtPrev = nullptr;
  TAction* actNext = nullptr;
  TAction* actOnlineTrans = nullptr;
  TAction* actPaste = nullptr;

  // What the dictionary look-up took off the row's original to find it
  // (TDMData::FilterOrigText), which a translation carries over: the original
  // box shows the text without them, the translation box holds the part
  // between them.
  String sp1;  // prefix
  String sp2;  // suffix
  // The row's stored translation is one of the candidates (the current one).
  bool TransExist = false;

  // Loads the translation list's current row.
  void LoadRecord();

  void Loaded() override;

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void btCloseClick(TObject* Sender);
  void avtPrevExecute(TObject* Sender);
  void actNextExecute(TObject* Sender);
  void actSaveAllNextExecute(TObject* Sender);
  void actSaveAllExecute(TObject* Sender);
  void actSaveExecute(TObject* Sender);
  void actIgnoreExecute(TObject* Sender);
  void btUseOrigClick(TObject* Sender);
  void btUseSelectedClick(TObject* Sender);
  void btShowDicClick(TObject* Sender);
  void actOnlineTransExecute(TObject* Sender);
  void actPasteExecute(TObject* Sender);
  void lblSetupClick(TObject* Sender);

  // True when the translation box holds what LoadRecord put there (or what
  // was saved since).
  bool TranslationKept() const;

private:
  // Save and Save to dictionary; false when the translation is missing (the
  // steps after them do not run). Save to dictionary saves nothing when the
  // dictionary cannot be written, and gives false also when the dictionary
  // did not take the translation (the project row has it).
  bool SaveTranslation();
  bool SaveToDictionary();
  // Before the row is left (Next, Previous, closing): a typed translation is
  // saved, dropped or kept on the user's answer (AskToSaveChange); false to
  // stay on the row, also when the save fails (the box keeps the translation).
  // On a project that cannot be written the row is left, a typed change said
  // once not to be stored.
  bool LeaveRecord();
  // Puts Text into the translation box as one edit the box can undo.
  void ReplaceTranslation(const String& Text);
  // Shows the list's current row as the database holds it now.
  void RefreshListRow();

  // The translation box's text as LoadRecord put it there or as last saved.
  String FLoadedTrans;
  // The box's text that Save was refused on a project that cannot be written
  // (said once: leaving the row says nothing more of it).
  std::optional<String> FRefusedTrans;
  // The current candidate as translating the project writes it: the carried
  // parts put back, the form's line breaks.
  String CandidateTranslation() const;
  // The project row's translation of the box's text: its lines broken as the
  // original's, the carried parts put back, each once (TDMData::JoinCarried).
  String SavedTranslation() const;

  // The first fitting of the candidates' columns.
  TvDBGridColumnFit FFitDic;
};

// The address of the online translation of Text: Template with "%orig%",
// "%dest%" (the codes through Mapping's Name=Value lines, in lower case) and
// "%text%" filled in, each value percent-encoded. Raises EShellError when the
// template is not an http or https address.
String OnlineTransURL(const String& Template, TStrings* Mapping, const String& Orig, const String& Dest,
                      const String& Text);

extern TTranslation* Translation;

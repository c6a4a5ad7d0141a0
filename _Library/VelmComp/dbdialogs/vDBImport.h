// The import wizard: copies records from an outside source (a file opened
// through the settings folder's data link files, a connection string, or a
// dataset handed in) into a target dataset. Page 0 loads the source, page 1
// maps source fields onto target fields (with fixed values, text
// calculations and auxiliary lookups), page 2 checks and runs the import,
// pages 3 and 4 show the error list and the update log. Settings files and a
// caller's settings text carry the choices; mode 2 runs an import unattended.
// Defined by resources/forms/TVDBIMPORTFORM.dfm.
#pragma once

#include "ADODB.h"
#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Menus.h"
#include "PropSaveFile.h"
#include "ScrollBox.h"
#include "StdCtrls.h"
#include "vDBDlgBaseForm.h"
#include "vDBGrid.h"
#include "ADOConWizard.h"
#include "vHTMLLabel.h"
#include "vImprovedComps_GroupBox.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TDataSource;
class TField;

using TvDBImport_BackupCallBack = std::function<void(bool& Continue)>;
using TvDBImport_LogCallBack = std::function<void(const String& LogStr, int Level, bool& Aborted)>;

struct TvDBImport_Setting {
  bool AutoRun_ShowForm = false;
  bool AutoRun_ShowProgress = false;
  bool AutoRun_DoCheck = false;
  TWinControl* AutoRun_OwnerForm = nullptr;
  String StandardChars = QStringLiteral(" 0123456789abcdefghchijklmnopqrstuvwxyz");
  String LocalChars = QStringLiteral("áčďéěíľňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ");
  String SpecialChars = QStringLiteral(".,;:+-*/()?!#&@{}\\%=<>$");
  bool CopyNumericFieldAsFloat = true;
  bool ResultInTableForm = false;
  String ResultValueSeparator = QStringLiteral("; ");
};

extern TvDBImport_Setting ImportSetting;

// What a target dataset may tell the wizard beyond the dataset protocol, when
// a record of it is stored in rows of its own making (a view over several
// tables): the fields it offers for a source's columns, and whether a record
// changes anything stored. The wizard looks for it on its target dataset.
class IvDBImportTarget {
public:
  virtual ~IvDBImportTarget() = default;
  // Source is open and its mapping rows are about to be built: the target may
  // reopen itself with fields for the source's columns.
  virtual void PrepareImportSource(TDataSet* Source) = 0;
  // Whether posting the record being appended or edited would change what is
  // stored; when not, the wizard cancels it and counts it as identical. May
  // raise the error the post would raise.
  virtual bool ImportRecordChangesData() = 0;
  // A run is about to start: its type of import (0 to 3) and the target
  // fields the user chose to compare records by (none for type 0).
  virtual void PrepareImportRun(int ImportType, const QStringList& CompareFields) {
    (void)ImportType;
    (void)CompareFields;
  }
  // Whether the run sets Field of a record it appends (IsNew) or updates,
  // from its source field or fixed value. A field it does not set keeps its
  // value and has no line in the update log.
  virtual bool ImportSetsField(const TField* Field, bool IsNew) {
    (void)Field;
    (void)IsNew;
    return true;
  }
  // The source's value for Field of the record when the run does not set
  // Field (ImportSetsField false): the target may note it.
  virtual void ImportSourceValue(const TField* Field, const Variant& Value) {
    (void)Field;
    (void)Value;
  }
  // Whether Field of the record being updated holds Text already as far as
  // the target tells values apart: the run then neither sets nor logs it.
  // An empty Text is a value that a calculation left empty.
  virtual bool ImportHoldsValue(const TField* Field, const String& Text) {
    (void)Field;
    (void)Text;
    return false;
  }
  // Whether an empty value leaves Field of the record (appended or updated)
  // as it is: the run clears the field for an empty source value, and for
  // the fixed value "null" the user chose (Fixed), unless the target keeps it.
  virtual bool ImportKeepsEmptyValue(const TField* Field, bool Fixed) {
    (void)Field;
    (void)Fixed;
    return false;
  }
  // Before a check or a run (after PrepareImportRun): each target field the
  // run sets from a source field, with that field. The target may read the
  // source's values; the run moves the source to its first record after.
  virtual void ImportSourceField(const TField* Target, TField* Source) {
    (void)Target;
    (void)Source;
  }
  // Positions the target on the record that the compare fields KeyFields
  // (";" between names) with the source's values Keys find, letter case
  // ignored, as the target tells its values apart; Found tells whether one
  // was found. False: the target leaves the search to its Locate.
  virtual bool ImportLocate(const String& KeyFields, const std::vector<Variant>& Keys, bool& Found) {
    (void)KeyFields;
    (void)Keys;
    (void)Found;
    return false;
  }
  // After a record was posted, or tried by ImportRecordChangesData (the
  // check): true when storing an appended record replaced (would replace)
  // values stored before (it was filed with a record already there), which
  // makes it an edited record, not an added one; or when storing an updated
  // record wrote other rows than the one found. Key names that record
  // ("Name = value") and Changes the values replaced ("Name: old => new"),
  // which the update log holds in place of the found record's fields.
  virtual bool ImportRecordReplaced(String& Key, QStringList& Changes) {
    (void)Key;
    (void)Changes;
    return false;
  }
};

// One parsed calculation line.
class TCalc : public TObject {
public:
  String FieldName;
  TField* Field = nullptr;
  int CalcType = 0;  // 1 Trim, 2 Clean, 3 RemoveChar, 11 Left, 12 Right, 13 Middle, 15 Part, 16 FromTo, 21 Replace
  String Params, Param1, Param2;
  String AllowedChars, ExcludedChars;
};

// Applies the calculation to Value (the rules of one calculation type).
void ApplyCalc(const TCalc& C, String& Value);
// Parses one trimmed, non-empty line; the field is not looked up.
void ParseCalcLine(const String& Line, TCalc& C, String& CalcName);

class TvDBImportForm : public TvDBDlgBaseForm {
  typedef TvDBDlgBaseForm inherited;
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBImportForm(TComponent* AOwner);
  ~TvDBImportForm() override;

  // ---- components of the form file
  TPanel *pBottom = nullptr, *pTop = nullptr, *pLower = nullptr, *pInfoBefore = nullptr, *pInfoPost = nullptr;
  TScrollBox *sb1 = nullptr, *sb2 = nullptr;
  TvHTMLLabel *btSettings = nullptr, *lblOpen1 = nullptr, *lblOpen2 = nullptr, *lblLoadData = nullptr,
              *lblExpStructure = nullptr, *lblTarget = nullptr, *lblFilter = nullptr, *lInfo1 = nullptr,
              *btMoveItems = nullptr, *lInfo2 = nullptr, *lblCalc = nullptr, *lbl6 = nullptr, *lbl7 = nullptr,
              *lInfoBefore = nullptr, *lblShowErr1 = nullptr, *lInfoPost = nullptr, *lblShowErr2 = nullptr,
              *lblShowLog = nullptr, *lblErr = nullptr, *lblLog = nullptr;
  TvButton *btPrev = nullptr, *btNext = nullptr, *btClose = nullptr, *btSelFile = nullptr, *btNewCon = nullptr,
           *btConExp = nullptr, *btRun = nullptr, *btSaveAutoDesign = nullptr, *btSaveErr = nullptr,
           *mSaveLog = nullptr;
  TPageControl *pc = nullptr, *pcCon = nullptr, *pcFields = nullptr;
  TTabSheet *ts0 = nullptr, *ts1 = nullptr, *ts2 = nullptr, *ts3 = nullptr, *ts4 = nullptr, *tsCon = nullptr,
            *tsData = nullptr, *tsField1 = nullptr, *tsField2 = nullptr, *tsValues = nullptr, *tsCalc = nullptr;
  TvGroupBox* gbPage1 = nullptr;
  TLabel *lblFile = nullptr, *lFile = nullptr, *lblTable = nullptr, *lblSelectCmd = nullptr, *lblVal = nullptr;
  TComboBox* cbTable = nullptr;
  TEdit* eSelectCmd = nullptr;
  TMemo *mConInfo = nullptr, *mVal = nullptr, *mCalc = nullptr, *mErr = nullptr, *mLog = nullptr;
  TvDBGrid *grImpData1 = nullptr, *grData = nullptr, *grImpData2 = nullptr;
  TRadioGroup* rgTyp = nullptr;
  TCheckBox *chUseValAddOnly = nullptr, *chBackup = nullptr;
  TADOConnection* ImpCon = nullptr;
  TADOQuery* qImp = nullptr;
  TDataSource *dsImp = nullptr, *dsData = nullptr;
  TPopupMenu* pm = nullptr;
  TMenuItem *mnFind = nullptr, *mnFields = nullptr, *mnGrid = nullptr, *N1 = nullptr, *mnFilterSel = nullptr,
            *mnFilterMan = nullptr, *mnFilterOnOff = nullptr;
  TOpenDialog *OpenDlg = nullptr, *OpenDlgSet = nullptr;
  TSaveDialog* SaveDlgSet = nullptr;
  TPropSaveFile* PSFile = nullptr;
  TPropSaveMain* PSMain = nullptr;

  // ---- run-time state
  TADOConWizard* ImpConWiz = nullptr;
  TDataSet* ImpDS = nullptr;
  int AutoMode = 0;
  int FldCount = 0;
  int sum = 0, add = 0, edit = 0, skip = 0, same = 0, err = 0;
  int sum2 = 0, add2 = 0, edit2 = 0, same2 = 0, skip2 = 0, err2 = 0, war2 = 0;
  TvDBGrid* actGrid = nullptr;
  bool DoInit = false;
  bool WasAborted = false;
  std::vector<TADOQuery*> LookupDSList;  // owned by the form
  TDataSet* LookupDS = nullptr;
  TStrings* AutoSetting = nullptr;
  String lastLogBlock;
  int lastLogBlockLevel = 0;
  TvDBImport_BackupCallBack BackupCallBack;
  TvDBImport_LogCallBack LogCallBack;
  std::vector<std::unique_ptr<TCalc>> CalcList;
  bool Imported = false;
  TStringList LookupSQLStr;
  TStringList mFields;
  TStringList mWarn, mUpdLog;
  // The run ended by an error: everything it wrote was rolled back.
  bool RunFailed = false;

  // ---- handlers
  void FormCreate(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormResize(TObject* Sender);
  void ImpConWizInfo(TObject* Sender, const String& Info);
  void btSelFileClick(TObject* Sender);
  void btNewConClick(TObject* Sender);
  void lFileSel1AnchorClick(TObject* Sender, const String& LinkName);
  void lFileSel2AnchorClick(TObject* Sender, const String& LinkName);
  void gbPage1DropFiles(TObject* Sender, int X, int Y);
  void cbTableChange(TObject* Sender);
  void eSelectCmdChange(TObject* Sender);
  void lblLoadDataClick(TObject* Sender);
  void btConExpClick(TObject* Sender);
  void btPrevClick(TObject* Sender);
  void btNextClick(TObject* Sender);
  void btCloseClick(TObject* Sender);
  void lblExpStructureAnchorClick(TObject* Sender, const String& LinkName);
  void grImpData1ChangeSort(TObject* Sender, TDataSet* DataSet, const String& SortFieldName, bool SortDesc,
                            bool& Accept);
  void grImpData1RefreshData(TObject* Sender);
  void grImpData1Enter(TObject* Sender);
  void grImpData1TitleExClick(TObject* Sender);
  void mnFindClick(TObject* Sender);
  void mnFieldsClick(TObject* Sender);
  void mnGridClick(TObject* Sender);
  void mnFilterSelClick(TObject* Sender);
  void mnFilterManClick(TObject* Sender);
  void mnFilterOnOffClick(TObject* Sender);
  void lblFilterAnchorClick(TObject* Sender, const String& LinkName);
  void OnAbort(TObject* Sender);
  void btMoveItemsAnchorClick(TObject* Sender, const String& LinkName);
  void lblCalcAnchorClick(TObject* Sender, const String& LinkName);
  void rgTypClick(TObject* Sender);
  void btRunClick(TObject* Sender);
  void lInfoBeforeGetParameter(TObject* Sender, String& Param);
  void lInfoPostGetParameter(TObject* Sender, String& Param);
  void lblShowErr1Click(TObject* Sender);
  void lblShowLogClick(TObject* Sender);
  void btSaveErrClick(TObject* Sender);
  void mSaveLogClick(TObject* Sender);
  void btSettingsAnchorClick(TObject* Sender, const String& LinkName);
  void btSaveAutoDesignClick(TObject* Sender);
  void PSMainSaveProperties(TPropSaveFile* PropSaveFile, const String& Section);
  void PSMainReadProperties(TPropSaveFile* PropSaveFile, const String& Section);

  // ---- page 0
  void DisconnectSource();
  bool ConnectToSourceFile(const String& FileName);
  bool ConnectToConnectionString(const String& ConStr);
  void FillTableList(const String& FileName, bool SelectNow);
  String BuildSelectCommand() const;
  void OpenSourceData();
  void SelectSourceFile(const String& FileName);
  // Uses a dataset of the caller as the source.
  void SetSourceDataSet(TDataSet* DataSet);
  void ShowPage(int Index);

  // ---- mapping
  static String MappingComboName(int Scroll, int Row);
  TComboBox* MappingCombo(int Scroll, int Row) const;
  void OpenLookupQueries();
  void BuildFieldRows();
  void SelectLookupDataSet(int Index);
  bool ParseCalculations(bool ShowResult);
  bool ApplyCalculations(TField* Field, String& Value);
  // The row naming something that is not a source field, -1 when all are sound.
  int CheckMappingRows(String& Message) const;
  // Whether a mapping row names a source field for its target field.
  bool MapsAnyField() const;

  // ---- check and run
  // Decides, for each text column of the source that a mapping or compare row
  // takes into a number, currency or date field, the one notation its values
  // are read in (TextNotation); raises naming the column and two values when
  // no one notation reads them all.
  void DecideTextNotations();
  // The notation decided for the values of Source going into Target (Any when
  // none was).
  TTextNotation TextNotation(const TField* Target, const TField* Source) const;
  // The source's values that it shows as empty (a workbook's error cells) in
  // the mapped columns: counted as warnings and named.
  void WarnSourceNotes();
  bool LocateTargetRecord();
  // Reads the target dataset and the auxiliary lookup tables again, so that a
  // check or a run compares with what the database holds when it starts, not
  // with rows read before an earlier run of this wizard (or another program)
  // wrote. The run calls it inside its transaction. A dataset whose file
  // nothing has written since its last read (TCustomADODataSet::
  // FileChangedSinceRead) holds those rows already and is not read again.
  void PrepareTargetPass();
  void CheckImportData();
  // Imports the current source record; with DryRun only tells whether it
  // would change the target, storing nothing (an error the run would count
  // for the record is raised).
  bool ImportCurrentRecord(bool IsNew, bool DryRun = false);
  // The target fields the user chose to compare records by (none for type 0).
  QStringList CompareFields() const;
  bool CopyFieldValue(TField* Target, TField* Source);
  bool ClearFieldLogged(TField* Field);
  bool SetFieldValueLogged(TField* Field, const Variant& Value);
  bool SetFieldTextLogged(TField* Field, const String& Text);
  // Raises the record's error when Field holds a text longer than its
  // declared size (TField::TextLimit) after the import set it: such a text
  // is refused, never cut.
  void CheckTextFits(TField* Field) const;
  void NoteChangedValue(TField* Field, const String& NewValue);
  void LogRecordUpdate();
  void SetLogBlock(const String& Text, int Level);
  // Hands Text to the caller's log callback, which may ask to abort.
  void NotifyLog(const String& Text, int Level);
  void AddLogLine(const String& Text, int Level);
  void AddLogLineTimed(const String& Text, int Level);
  void AddWarning(const String& Text);
  // The source record as "name = value ; " pieces.
  String SourceRecordText() const;
  // Saves Lines as FileName in the settings folder and says so.
  void SaveLinesToSettingsFolder(TStrings* Lines, const String& FileName);
  // A value not found in an auxiliary table: counted, with two warning lines.
  void WarnNotFound(TField* Src, const String& SourceName);
  static String FieldLogText(TField* Field);
  static String FieldNameValueText(TField* Field);
  void ImportProgress(const String& Text, double Percent);
  void RunImport();

  // ---- settings
  void StoreAutoSetting();
  void ApplyAutoSetting();
  void RunAutoImport(TDataSet* SourceDataSet);
  // Checks a settings text before it is used; Origin names it in the message.
  bool ValidateSettings(TStrings* Text, const String& Origin, String& Error) const;
  // Loads a settings text into the controls after checking it; false (with
  // the error shown or logged) leaves everything as it was.
  bool LoadSettingsText(TStrings* Text, const String& Origin);

  TDataSet* TargetDataSet() const;
  String SettingsFolder() const;
  // Shows Text as an information box, or only logs it in an automatic run.
  void Inform(const String& Text);
  void ReportError(const String& Text);

private:
  std::vector<TComboBox*> FRows1, FRows2;  // the mapping combo boxes of sb1 and sb2 by row
  String FChange;  // the change list of the current record
  std::vector<String> CompareFieldNames;
  std::vector<Variant> CompareValues;
  struct TTextColumn {
    const TField* Target;
    const TField* Source;
    TTextNotation Notation;
  };
  std::vector<TTextColumn> FTextColumns;
  String FLastSetFile;
  bool FFirstErrorLogged = false;
};

extern TvDBImportForm* vDBImportForm;

bool ImportDataEx(int AutoMode, TDataSet* DataSet, TDataSet* SourceDataSet, TStrings* LookupSQL,
                  TStrings* AutoSetting, const String& SettingsPath, TPropSaveFile* PropSaveFile,
                  TvDBImport_BackupCallBack BackupCallBack, TvDBImport_LogCallBack LogCallBack);
bool ImportDataDialog(TDataSet* DataSet, TStrings* LookupSQL, const String& SettingsPath, TPropSaveFile* PropSaveFile,
                      TvDBImport_BackupCallBack BackupCallBack);

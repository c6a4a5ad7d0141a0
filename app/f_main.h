// The main window of the localizer: start-up and shutdown, the status line and
// the message log, the list of recent projects, opening a project (its
// database, its units and form files), the language lists, the dictionary and
// the pages of the translation list, the dictionary, the exception rules and
// the usage counts. It is the host of the data module (TDMDataHost).
#pragma once

#include "vDBComponents.h"
#include "vDBAction.h"
#include "vDBtbTool.h"
#include "AppDirCfg.h"
#include "CheckLst.h"
#include "ComCtrls.h"
#include "DBGrids.h"
#include "vDBGrid.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "ImgList.h"
#include "PropSaveFile.h"
#include "PropSaveGrids.h"
#include "PropSaveMain.h"
#include "StdCtrls.h"
#include "dm_data.h"
#include "vDBGridColumnFit.h"
#include "vHTMLLabel.h"
#include "vImprovedComps_GroupBox.h"
#include "vImprovedComps_Lists.h"
#include "vImprovedComps_Memo.h"
#include "vImprovedComps_Tabs.h"
#include "vXLSExport.h"

#include <QStringList>

#include <memory>
#include <vector>

struct THintInfo;

// The unit entries of a project file's text: for ".dpr" the "uses" clause, for
// ".dpk" the "contains" clause (letter case of the extension and the keyword
// ignored), cut at the keyword's first occurrence as a whole word outside
// comments and string literals up to the next ";" outside them. Comments of the
// three kinds are left out; the entries (split at commas outside literals,
// blanks folded) come sorted alphabetically. Any other extension: none.
QStringList ProjectUnitEntries(const String& ProjectText, const String& Extension);
// The unit source path of an entry ("Unit1 in 'sub\Unit1.pas' {Form1}"): the
// text between its first two apostrophes when that names a ".pas" file, else empty.
String UnitEntrySourcePath(const String& Entry);
// Whether a project file's text reads as a project: for ".dpr" a program or
// library heading, for ".dpk" a package heading ("program P;"), comments left
// out, letter case ignored. Any other extension: no.
bool ReadsAsProject(const String& ProjectText, const String& Extension);
// The form name of a text form file's first line: between "object " (else
// "inherited ") and the following ":", letter case ignored; empty when none.
String TextFormName(const String& FirstLine);

class TMain : public TForm, public TDMDataHost {
  POLY_FORM_COMPONENTS()

public:
  explicit TMain(TComponent* AOwner);
  ~TMain() override;

  // ---- components ----
  TvGroupBox* gbBottom = nullptr;
  TvGroupBox* gbStatus = nullptr;
  TvGroupBox* gbStatus2 = nullptr;
  TvURLLabel* lblHelp = nullptr;
  TvGroupBox* gbMsg = nullptr;
  TvMemoEx* mRes = nullptr;
  TvPageControlEx* pc = nullptr;
  TTabSheet* tsPrj = nullptr;
  TvGroupBox* vGroupBox3 = nullptr;
  TvHTMLLabel* lblCheckDFM = nullptr;
  TvHTMLLabel* lblShowDFM = nullptr;
  TvCheckListBox* lbDFMFiles = nullptr;
  TListBox* lbPASFiles = nullptr;
  TvGroupBox* vGroupBox1 = nullptr;
  TLabel* Label1 = nullptr;
  TEdit* ePrj = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TComboBox* cbLangOrig_nostore = nullptr;
  TLabel* Label4 = nullptr;
  TComboBox* cbLangDest_nostore = nullptr;
  TLabel* lblCodePage = nullptr;
  TComboBox* cbCodePage = nullptr;
  TButton* btAddPrj = nullptr;
  TButton* btOpenPrj = nullptr;
  TButton* btLoadTrans = nullptr;
  TvGroupBox* gbProjects = nullptr;
  TvHTMLLabel* vHTMLLabel3 = nullptr;
  TListBox* lbProjects = nullptr;
  TTabSheet* tsDFM = nullptr;
  TLabel* lDFM = nullptr;
  TTreeView* tv = nullptr;
  TTabSheet* tsPAS = nullptr;
  TTabSheet* tsTranslation = nullptr;
  TvTabControlEx* tcList = nullptr;
  TLabel* lblFormList = nullptr;
  TComboBox* cbFormList = nullptr;
  TPanel* pnTransTop = nullptr;
  TvDBToolBar* vDBToolBar3 = nullptr;
  TLabel* lblRecCount = nullptr;
  TvGroupBox* gbTransBottom = nullptr;
  TButton* btRetranslate = nullptr;
  TButton* btTranslateItem = nullptr;
  TButton* btRetranslateAll = nullptr;
  TButton* btAddToExceptions = nullptr;
  TvHTMLLabel* lblAddToDic = nullptr;
  TvDBGrid_MS* grTranslation = nullptr;
  TTabSheet* TabSheet4 = nullptr;
  TvGroupBox* gbFinal = nullptr;
  TvHTMLLabel* lInfo1 = nullptr;
  TLabel* Label5 = nullptr;
  TEdit* eDFMSubDir = nullptr;
  TButton* btSaveDFM = nullptr;
  TMemo* mSaveInfo = nullptr;
  TTabSheet* tsDictionary = nullptr;
  TvDBToolBar* vDBToolBar1 = nullptr;
  TvGroupBox* gbDicBottom = nullptr;
  TvDBMoveButton* btEditDic = nullptr;
  TvDBMoveButton* btDelDicFiltered = nullptr;
  TButton* btExport = nullptr;
  TButton* btImport = nullptr;
  TButton* btClearDic = nullptr;
  TvDBGrid_MS* grDictionary = nullptr;
  // The dictionary's spreadsheet export (made when the window is created).
  TvXLSExport* XLSExp = nullptr;
  TTabSheet* tsExceptions = nullptr;
  TvDBToolBar* vDBToolBar2 = nullptr;
  TvGroupBox* gbExcBottom = nullptr;
  TvDBMoveButton* btExcPost = nullptr;
  TvDBMoveButton* btExcCancel = nullptr;
  TvDBMoveButton* btExcDuplic = nullptr;
  TvDBMoveButton* btExcDel = nullptr;
  TButton* btResetExc = nullptr;
  TvDBGrid_MS* grExceptions = nullptr;
  TTabSheet* tsUsage = nullptr;
  TvDBToolBar* vDBToolBar4 = nullptr;
  TvGroupBox* gbUsageBottom = nullptr;
  TvDBMoveButton* btUsageDelete = nullptr;
  TvDBMoveButton* btUsageFilter = nullptr;
  TCheckBox* chResetUsage = nullptr;
  TCheckBox* chUsageProc = nullptr;
  TvDBGrid_MS* grUsage = nullptr;
  TOpenDialog* OpenDlg = nullptr;
  TPropSaveFile* PSFile = nullptr;
  TAppDirCfg* AppDir = nullptr;
  TPropSaveMain* PSMain = nullptr;
  TPropSaveMain* PSDic = nullptr;
  TvDBGridsPropSave* PSGrid = nullptr;
  TvDBGridsPropSave* PSGridDic = nullptr;
  TImageList* Img = nullptr;

  // ---- state ----
  // 0 after create; 1 after the first activation's work.
  int LoadState = 0;
  // The grid of the shown page, or nil.
  TCustomDBGrid* ActiveGr = nullptr;
  // Binary form files may be converted without asking (the first Yes).
  bool CanConvert = false;
  // Full paths of the project's unit sources, without duplicates.
  TStrings* PASFile = nullptr;
  // Form names of the project's text form files, parallel to FormFile and to
  // the items of lbDFMFiles.
  TStrings* FormName = nullptr;
  TStrings* FormFile = nullptr;
  // Lines of the form file being read.
  TStrings* tempS = nullptr;
  // Mismatches (rows of another property or of another text) counted by the
  // writer during one save.
  int MismatchNum = 0;
  // Translated rows left over by the writer during one save: their form files
  // hold fewer texts than were loaded, and no text took their translations.
  int LeftOverNum = 0;
  // The form converter run on binary form files (empty: the one beside the program).
  String ConverterProgram;

  // ---- status line and message log ----
  void AddRes(const String& Text, bool NewLine = true) override;
  void Info(const String& Text) override;

  // ---- projects ----
  void OpenProject(const String& FileName);
  void OpenProjectDB(const String& Path);
  void ClearProject();
  // Closes the open project: its lists, pages and database; nothing is loaded
  // until a project is opened, also at the next start.
  void CloseProject();
  // The open project's file as it was opened (its entry in lbProjects); empty
  // when none is open.
  const String& ProjectFile() const { return FProjectFile; }
  void AddPASFile(const String& Path);
  // What the listed form Index is known by in the project database: its form
  // file's path relative to the project file's folder ("sub/Unit1.dfm"), the
  // same whatever place the form takes in the list.
  String FormKey(int Index) const;
  QStringList FormKeys() const;
  void AddDFMFile(const String& Path);
  // The folder of the project databases: the directory file's ProjectDir,
  // else the folder of the program's data; made when missing.
  String ProjectDBDir() const;
  // The database of the project file ProjectFile (its full path) in
  // ProjectDBDir: named after the project file, with "_2", "_3"... added for
  // projects of the same file name. The one that records ProjectFile; else
  // the first that records no project (made before databases recorded
  // theirs, or unreadable); else the first name not taken.
  String ProjectDBFile(const String& ProjectFile);

  // ---- the code page of ANSI text ----
  // The chosen code page (its iconv name): the one that form files and other
  // text without a byte-order mark that is not UTF-8 are read and written in.
  String CodePage() const;
  // Chooses an offered code page (the default one when Name is not offered):
  // selects it, makes it the runtime's legacy code page and stores it.
  void SetCodePage(const String& Name);

  // ---- lists ----
  void LoadLangList();
  void RefreshDictionary(bool KeepPos);
  void ReloadDataList() override;

  // ---- the data module's host ----
  TAppDirCfg* DirCfg() const override { return AppDir; }
  String LangOrig() const override;
  String LangDest() const override;
  String ProjectName() const override;
  bool UsageProc() const override;
  bool ResetUsage() const override;
  TCanvas* TextCanvas() const override;

  // ---- event handlers ----
  void FormCreate(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void pcChange(TObject* Sender);
  void vHTMLLabel3AnchorClick(TObject* Sender, const String& LinkName);
  void lbProjectsDblClick(TObject* Sender);
  void lbProjectsDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  void btAddPrjClick(TObject* Sender);
  void btOpenPrjClick(TObject* Sender);
  void gbProjectsDropFiles(TObject* Sender, int X, int Y);
  void lblCheckDFMAnchorClick(TObject* Sender, const String& LinkName);
  void lblHelpClick(TObject* Sender);
  void lblShowDFMAnchorClick(TObject* Sender, const String& LinkName);
  void lbDFMFilesDblClick(TObject* Sender);
  // An entry of the form list: its form name, and its form file beside it
  // when another entry has the same name, so that the two can be told apart.
  void lbDFMFilesDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
  // The hint of the entry under the mouse: its form file.
  void lbDFMFilesShowHint(THintInfo& Info, bool& CanShow);
  void chUsageProcClick(TObject* Sender);
  void cbCodePageChange(TObject* Sender);
  // A language whose code page is known makes it the chosen one.
  void cbLangOrig_nostoreChange(TObject* Sender);

  // ---- loading, translating and saving form files ----
  // The one way a listed form is loaded into the project: Tree, the parsed
  // form file Index (ParseFormFile), replaces the stored texts certainly its
  // own (TDMData::StoredFormsOf), stored under the FormID that gives. Files
  // is FormKeys(), which a caller loading many forms reads once. The caller
  // asks first and runs it in a transaction on the project database. Returns
  // what the log says of it once that is committed: the older forms
  // replaced, and those of its name left because they cannot be told to be
  // its own.
  QStringList LoadDFMIntoProject(int Index, TTreeNodes* Tree, const QStringList& Files);
  // Deletes the selected form's rows and loads and translates it again.
  void LoadAndTranslateSelected();
  // True while a long operation runs (a second one does not start).
  bool Busy() const { return FBusy; }
  // Why the localized files cannot be saved under the two language texts and
  // the subfolder (eDFMSubDir): a language that is not a plain code, or a
  // subfolder that leaves the form file's folder. Empty when they can.
  String SaveNamesProblem() const;
  // True while a project is open; otherwise false with a message.
  bool CheckProjectOpen();
  // True while a project is open and its database can be written; otherwise
  // false with a message.
  bool CheckProjectWritable();
  void btLoadTransClick(TObject* Sender);
  void tcListChange(TObject* Sender);
  void tcListResize(TObject* Sender);
  void btRetranslateClick(TObject* Sender);
  void btAddToExceptionsClick(TObject* Sender);
  void lblAddToDicAnchorClick(TObject* Sender, const String& LinkName);
  void btSaveDFMClick(TObject* Sender);
  void btTranslateItemClick(TObject* Sender);
  void btEditDicClick(TObject* Sender);
  void btClearDicClick(TObject* Sender);
  void btDelDicFilteredClick(TObject* Sender);
  void btExportClick(TObject* Sender);
  void btImportClick(TObject* Sender);
  void btExcDuplicClick(TObject* Sender);
  void btResetExcClick(TObject* Sender);
  void btUsageDeleteClick(TObject* Sender);
  void btUsageFilterClick(TObject* Sender);
  // The grids' events: sorting on the client, refreshing, greying unused rows.
  void grDictionaryChangeSortEx(TObject* Sender, TDataSet* DataSet, const TSortFieldNames& SortFieldNames,
                                const TSortDirections& SortDirections, bool& Accept);
  void grTranslationRefreshData(TObject* Sender);
  void grDictionaryRefreshData(TObject* Sender);
  void grUsageGetCellParams(TObject* Sender, TField* Field, TFont* AFont, TColor& Background, bool ActiveRow,
                            bool Highlight);

  // The online help page opened when the program's folder holds no help file.
  static const char* const OnlineHelpURL;

  // Logs how many of the project's texts are translated and how many are left.
  void ReportTranslationState();

private:
  // How a form file was read by ReadTextForm.
  enum class TFormRead { Text, NotConverted, NotText };
  // Reads the form file Path into tempS as a text form file, its form name
  // into Name. One that is not (a binary form file, as the IDE may save a form
  // at any time) is converted to text in place by the form converter, after
  // the question "Convert DFM files to text format?" unless it was answered Yes
  // before in this run, and read again. NotConverted: the question was answered
  // No; NotText: the file stays no text form file, Why the converter's error
  // (empty when the converter ran and left it as it was). The opening and every
  // later reading of a listed form decide so.
  TFormRead ReadTextForm(const String& Path, String& Name, String& Why);
  // What keeps a form file from being read as a text form file, for a result
  // of ReadTextForm other than Text and its Why.
  static String NotTextDetail(TFormRead Result, const String& Why);
  // Shows a page and fires the page change.
  void ShowPage(TTabSheet* Page);

  // Reads form file Index into tempS as ReadTextForm does and parses it into
  // Tree. Raises EDFMError naming the file (and the line of a fault), also
  // for a file that is no text form file and is not converted.
  void ParseFormFile(int Index, TTreeNodes* Tree);
  // True when form file Index holds no text the loader stores (a file that
  // cannot be read is logged and gives false).
  bool HoldsNoText(int Index);
  // Copies a form file byte for byte, replacing Dest; raises EFOpenError or
  // EFCreateError naming the file and the cause on failure.
  void CopyFormFile(const String& Source, const String& Dest);
  // Runs the move buttons' dataset actions on the exceptions page.
  void BindMoveButtons();
  // Deletes, in one transaction on the dictionary, the texts whose Field (in
  // the rows of DataSet as filtered) matches Sql's parameter.
  void DeleteDicRows(TDataSet* DataSet, TField* Field, const String& Sql);

  // Widens the dictionary's Project column to the widest project file name
  // (a width stored narrower, or the grid's widest column width, would cut it).
  void FitProjectColumn();
  // Shows the translation list's record count (lblRecCount) as the list changes.
  void UpdateRecCount();

  // Checks the listed forms that have stored texts, and only those.
  void ShowLoadedForms();
  // Leaves no project open: its lists and database closed, the caption and
  // the project box without it.
  void ForgetProject();
  // OpenProject's work after the entry is selected and the status line set.
  void LoadProject(const String& FileName);
  // A line of Save's report, on the page "Final" and in the message log.
  void AddSaveInfo(const String& Line);

  String FProjectFile;
  // The open project file's folder, which form files are known relative to.
  String FProjectFolder;
  bool FBusy = false;
  friend class TBusyGuard;
  // The first fitting of the grids' columns.
  TvDBGridColumnFit FFitTranslation, FFitExceptions, FFitUsage;
  // Tells UpdateRecCount of every change of the translation list.
  std::unique_ptr<TvDataLink> FRecCountLink;
  // The workbook the dictionary was last exported to in this run.
  String FLastExportFile;
};

extern TMain* Main;

// The data module of the localizer: the dictionary and project databases and
// everything the application does with their rows. Its components (two
// connections, the queries with their persistent fields, the data sources)
// come from its form definition TDMDATA.
#pragma once

#include "DB.h"
#include "Forms.h"
#include "vDBComponents_UDB.h"

#include <QSet>

#include <functional>
#include <optional>
#include <vector>

class TAppDirCfg;
class TCanvas;
class TTreeNode;
class TTreeNodes;
class TTreeView;

// What the data module reads from the main window and reports to it. The main
// window implements it; the module works without one (defaults, no reports).
class TDMDataHost {
public:
  virtual ~TDMDataHost() = default;
  // The directory file (DictionaryFile, ConnectionString); nil: the defaults.
  virtual TAppDirCfg* DirCfg() const = 0;
  // The original and destination language codes (cbLangOrig_nostore, cbLangDest_nostore).
  virtual String LangOrig() const = 0;
  virtual String LangDest() const = 0;
  // The project file's name (ePrj): the dictionary's project name.
  virtual String ProjectName() const = 0;
  // "Use dictionary usage counter" (chUsageProc), "Reset usage counter after start" (chResetUsage).
  virtual bool UsageProc() const = 0;
  virtual bool ResetUsage() const = 0;
  // The canvas, with the window's font, on which text widths are measured.
  virtual TCanvas* TextCanvas() const = 0;
  // The status line and the message log.
  virtual void Info(const String& Text) = 0;
  virtual void AddRes(const String& Text, bool NewLine = true) = 0;
  // Reloads the translation list.
  virtual void ReloadDataList() = 0;
};

// Puts a dataset back as it was when a row loop ends, however it ends: its
// filter text and state, and its data controls enabled again when the loop
// disabled them.
class TRowLoopGuard {
public:
  explicit TRowLoopGuard(TDataSet* DataSet, bool DisableControls = true);
  ~TRowLoopGuard();
  TRowLoopGuard(const TRowLoopGuard&) = delete;
  TRowLoopGuard& operator=(const TRowLoopGuard&) = delete;

private:
  TDataSet* FDataSet;
  String FFilter;
  bool FFiltered;
  bool FControlsDisabled;
};

class TDMData : public TDataModule {
  POLY_FORM_COMPONENTS()

public:
  explicit TDMData(TComponent* AOwner);
  ~TDMData() override;

  TConnectionUDB* ConDic = nullptr;
  TConnectionUDB* ConPrj = nullptr;
  TQueryUDB* qDicTbl = nullptr;
  TQueryUDB* eqDicTexts = nullptr;
  TAutoIncField* eqDicTextsID = nullptr;
  TIntegerField* eqDicTextsFormID = nullptr;
  TIntegerField* eqDicTextsTextID = nullptr;
  TWideStringField* eqDicTextsLang = nullptr;
  TWideMemoField* eqDicTextsTextValue = nullptr;
  TWideStringField* eqDicTextsComponentName = nullptr;
  TWideStringField* eqDicTextsPropertyName = nullptr;
  TBooleanField* eqDicTextsAlwaysUse = nullptr;
  TBooleanField* eqDicTextsNotUse = nullptr;
  TQueryUDB* eqExc = nullptr;
  TAutoIncField* eqExcId = nullptr;
  TWideStringField* eqExcFieldName = nullptr;
  TWideStringField* eqExcValue = nullptr;
  TBooleanField* eqExcAnywhere = nullptr;
  TQueryUDB* qLangList = nullptr;
  TWideStringField* qLangListLang = nullptr;
  TQueryUDB* qMaxId = nullptr;
  TIntegerField* qMaxIdMaxId = nullptr;
  TQueryUDB* eqPrjForms = nullptr;
  TIntegerField* eqPrjFormsFormID = nullptr;
  TWideStringField* eqPrjFormsFormName = nullptr;
  TWideStringField* eqPrjFormsFormFile = nullptr;
  TQueryUDB* eqPrjData = nullptr;
  TAutoIncField* eqPrjDataID = nullptr;
  TIntegerField* eqPrjDataFormID = nullptr;
  TWideStringField* eqPrjDataComponentName = nullptr;
  TWideStringField* eqPrjDataComponentType = nullptr;
  TWideStringField* eqPrjDataPropertyName = nullptr;
  TWideMemoField* eqPrjDataValueOriginal = nullptr;
  TBooleanField* eqPrjDataAsMemo = nullptr;
  TWideMemoField* eqPrjDataValueTranslated = nullptr;
  TIntegerField* eqPrjDataLengthRatioProc = nullptr;
  TBooleanField* eqPrjDataTranslated = nullptr;
  TBooleanField* eqPrjDataException = nullptr;
  TBooleanField* eqPrjDataIgnore = nullptr;
  TQueryUDB* qDicOrig = nullptr;
  TIntegerField* qDicOrigProjectID = nullptr;
  TWideStringField* qDicOrigProjectName = nullptr;
  TIntegerField* qDicOrigFormID = nullptr;
  TWideStringField* qDicOrigFormName = nullptr;
  TIntegerField* qDicOrigTextID = nullptr;
  TWideStringField* qDicOrigLang = nullptr;
  TWideMemoField* qDicOrigTextValue = nullptr;
  TWideStringField* qDicOrigComponentName = nullptr;
  TWideStringField* qDicOrigPropertyName = nullptr;
  TBooleanField* qDicOrigAlwaysUse = nullptr;
  TBooleanField* qDicOrigNotUse = nullptr;
  TIntegerField* qDicOrigID = nullptr;
  TWideMemoField* qDicOrigTextKey = nullptr;
  TQueryUDB* qDicTrans = nullptr;
  TIntegerField* qDicTransProjectID = nullptr;
  TWideStringField* qDicTransProjectName = nullptr;
  TIntegerField* qDicTransFormID = nullptr;
  TWideStringField* qDicTransFormName = nullptr;
  TIntegerField* qDicTransTextID = nullptr;
  TWideStringField* qDicTransLang = nullptr;
  TWideMemoField* qDicTransTextValue = nullptr;
  TWideStringField* qDicTransComponentName = nullptr;
  TWideStringField* qDicTransPropertyName = nullptr;
  TBooleanField* qDicTransAlwaysUse = nullptr;
  TBooleanField* qDicTransNotUse = nullptr;
  TIntegerField* qDicTransID = nullptr;
  TQueryUDB* qList = nullptr;
  TIntegerField* qListID = nullptr;
  TIntegerField* qListFormID = nullptr;
  TWideStringField* qListFormName = nullptr;
  TWideStringField* qListComponentName = nullptr;
  TWideStringField* qListComponentType = nullptr;
  TWideStringField* qListPropertyName = nullptr;
  TBooleanField* qListAsMemo = nullptr;
  TWideStringField* qListValueOriginal = nullptr;
  TWideStringField* qListValueTranslated = nullptr;
  TIntegerField* qListLengthRatioProc = nullptr;
  TBooleanField* qListTranslated = nullptr;
  TBooleanField* qListException = nullptr;
  TBooleanField* qListIgnore = nullptr;
  TQueryUDB* eqDicForms = nullptr;
  TAutoIncField* eqDicFormsFormID = nullptr;
  TIntegerField* eqDicFormsProjectID = nullptr;
  TWideStringField* eqDicFormsFormName = nullptr;
  TWideMemoField* eqDicFormsNote = nullptr;
  TDateTimeField* eqDicFormsCreatedDate = nullptr;
  TQueryUDB* eqDicProjects = nullptr;
  TAutoIncField* eqDicProjectsProjectID = nullptr;
  TWideStringField* eqDicProjectsProjectName = nullptr;
  TWideMemoField* eqDicProjectsNote = nullptr;
  TDateTimeField* eqDicProjectsCreatedDate = nullptr;
  TQueryUDB* qUsage = nullptr;
  TIntegerField* qUsageID = nullptr;
  TWideStringField* qUsageProjectName = nullptr;
  TWideStringField* qUsageFormName = nullptr;
  TWideStringField* qUsageComponentName = nullptr;
  TWideStringField* qUsagePropertyName = nullptr;
  TIntegerField* qUsageTextID = nullptr;
  TWideStringField* qUsageLang = nullptr;
  TWideMemoField* qUsageTextValue = nullptr;
  TIntegerField* qUsageUsageCount = nullptr;
  TDataSource* dsDicTbl = nullptr;
  TDataSource* dsExc = nullptr;
  TDataSource* dsTrans = nullptr;
  TDataSource* dsList = nullptr;
  TDataSource* dsUsage = nullptr;

  TDMDataHost* Host() const;
  void SetHost(TDMDataHost* Value) { FHost = Value; }

  // ---- databases, project rows, dictionary rows ----
  // The directory file's ConnectionString, by default the Jet provider with
  // "%DBFILE%" for the database file.
  void GetConnectionTemplate(String& Template) const;
  String GetConnectionTemplate() const;
  // The directory file's DictionaryFile, by default Dic/dictionary.mdb in the
  // folder of the program's data (GetAppDataDir).
  String DictionaryFileName() const;
  // The project template _empty.mdb in the folder of the program's data.
  static String ProjectTemplateFileName();
  // Makes the project template from its script when it is missing; a failure is
  // logged and gives false.
  bool EnsureProjectTemplate();
  // Opens the dictionary (made from its script when missing) and its lists.
  // One of an older version that cannot be upgraded (it cannot be written, or
  // the upgrade fails) is used as it is, as the log says. A failure is shown,
  // leaves the dictionary closed and ends the application; false. The
  // dictionary is connected only here: any other use of it while it is closed
  // raises EDatabaseError saying it is not open.
  bool OpenDic();
  // Opens the project database Path and its rows. One of an older version that
  // cannot be written opens for reading, its forms matched to their form files
  // for this opening only (PrjFormsInSession); one whose upgrade fails
  // otherwise is not opened. A failure is shown and leaves it closed; false.
  bool OpenPrj(const String& Path);
  // The project file the project database DatabaseFile records as its own;
  // empty when it records none. Raises when the file cannot be read.
  String RecordedProjectFile(const String& DatabaseFile) const;
  // Records ProjectFile as the owner of the open project database, unless it
  // records one already.
  void RecordProjectFile(const String& ProjectFile);
  // The dictionary's file as messages name it: the open one, else the one it
  // opens.
  String DicFile() const;
  // Whether the dictionary can be written: its connection's CanWrite, which
  // its datasets ask as well. Every writer of the dictionary asks it first.
  bool DicWritable() const;
  // "The dictionary <file> is open for reading only: " followed by Refused
  // (what cannot be done, "nothing can be added to it.").
  String DicReadOnlyText(const String& Refused) const;
  // DicWritable; when the dictionary cannot be written, the warning
  // DicReadOnlyText(Refused) says so and the result is false.
  bool CheckDicWritable(const String& Refused);
  // Runs Write, a change of the dictionary, in one transaction: stored whole
  // or not at all. Its first failure ends it (the error handler of the
  // dictionary's rows leaves the error to it): everything it wrote is taken
  // back and one error says NotStored, which names the dictionary file ("No
  // text was added to the dictionary <DicFile>."), with the cause; the
  // result is false. Inside another such write Write just runs, its failure
  // ending the outer one. Without Retried (a change the same command does not
  // make again), a write held up by another program says only that, without
  // the advice to try again.
  bool WriteDic(const String& NotStored, const std::function<void()>& Write, bool Retried = true);
  // Cleans every dictionary text: outer blanks, one final ":", "..." and "."
  // go; "\u2026" becomes "...". Stored whole or not at all (WriteDic); refused
  // for a dictionary that cannot be written.
  void ClearDic();
  // Makes ProjectName (letter case ignored) the project the dictionary files
  // texts under from now on: it is filed, added when missing, and made the
  // current row of the dictionary projects, the dictionary forms narrowed to
  // it. A dictionary that cannot be written gets no project: the log says
  // when it is missing there. Where the filing fails (a full disk), or the
  // project is missing from a dictionary that cannot be written, no project
  // row is current and no form is read (both closed) until a text is filed.
  void FindDicProject(const String& ProjectName);
  // Makes FormName (letter case ignored) the form of that project the
  // dictionary files texts under from now on, filed as DicFormID files it.
  // A failure is a row error of the dictionary (eqExcPostError).
  void FindDicForm(const String& FormName);
  // Reads the dictionary's projects and forms again (after an import), keeping
  // the current project, the forms' filter and the current form.
  void ReloadDicProjects();
  // Stores a dictionary text in the original (IsOrig) or destination language
  // under TextID (0: a new TextID) and the form DicFormID gives. Returns the
  // TextID, or 0 when the row could not be stored. Raises ELangCodeError for a
  // language code that is not a plain code.
  int AddDicRecord(bool IsOrig, int TextID, const String& Text, const String& ComponentName,
                   const String& PropertyName);
  // Stores a form (FormID, FormName and its form file FormFile, relative to the
  // project file's folder; empty: none) and one project row per string
  // property and string list of its parsed tree.
  void AddToData(const String& FormName, int FormID, TTreeNodes* Tree, const String& FormFile = String());
  void AddToData(const String& FormName, int FormID, TTreeView* Tree, const String& FormFile = String());

  // ---- the project's forms, known by their form files ----
  // A form is known by its form file (relative to the project file's folder,
  // as TMain::FormKey gives it), never by its place in the unit list, which
  // changes as units are added, removed or sorted differently. FormID only
  // joins a form's rows to it.
  // The stored form (its FormID) of each of Files; -1 for a file that has none.
  std::vector<int> StoredFormIDs(const QStringList& Files) const;
  // Gives the stored forms that no listed form file takes the file they
  // belong to, where that is certain, and logs the others. A form stored
  // before forms were known by their files takes the one form of its name the
  // project lists, when no other stored form has its file, or, for several
  // forms of one name, the forms listed at their FormIDs (list places) when
  // each of them is listed there under its name and every such place that no
  // stored form takes holds one of them (a place whose file was loaded again
  // since leaves its older form unreported). A form whose file is no longer
  // listed follows its file to another folder when that file is gone from the
  // disk as written (Folder: the project file's folder) and the project lists
  // exactly one file of that form name without stored texts whose file name
  // is the gone file's, compared as the file system compares names (letter
  // case counts), and no other gone form of the name has that file name. Files and Names are
  // the listed form files and form names, in list order. Nothing is deleted;
  // in a database that cannot be written nothing is matched (a failing write
  // is logged).
  void MatchStoredForms(const QStringList& Files, const QStringList& Names, const String& Folder);
  // A stored form that no listed form file takes: its FormID, name, form file
  // (empty: stored by the version that knew forms by their list places) and
  // its first text, which tell it from other forms of its name.
  struct TUnlistedForm {
    int ID = 0;
    String Name;
    String File;
    String FirstText;
  };
  std::vector<TUnlistedForm> UnlistedForms(const QStringList& Files) const;
  // How the log names an unlisted form: its name with its former form file,
  // or its former place in the list, and its first text.
  static String DescribeForm(const TUnlistedForm& Form);
  // Whose stored texts are those of the listed form file Files[Index], for a
  // load of that file alone (Files, Names and Folder as MatchStoredForms takes
  // them). It decides as the opening's matching does, through the same rule.
  struct TFormsOfFile {
    // The stored forms the load replaces: the one stored under the file, and
    // those the matching gives the file (an older form, also one whose file
    // was loaded again since, or a form whose file moved there).
    std::vector<int> Own;
    // Forms of its name stored before forms were known by their files that
    // the matching gives no file: they may be this form's or another's, so
    // they stay.
    std::vector<int> Undecided;
    // The FormID the file is loaded under: that of the form stored under it,
    // else Index when no stored form has that FormID, else one past the
    // largest.
    int FormID = 0;
  };
  TFormsOfFile StoredFormsOf(const QStringList& Files, const QStringList& Names, const String& Folder, int Index) const;
  // The hand work held by the rows of the stored forms IDs: rows with a
  // translation, and rows marked as ignored.
  struct THandWork {
    int Translated = 0;
    int Ignored = 0;
  };
  THandWork HandWork(const std::vector<int>& IDs) const;
  // Whether the open project database can be written.
  bool PrjWritable() const;
  // "The project database <file> is open for reading only: " followed by
  // Refused (what cannot be done).
  String PrjReadOnlyText(const String& Refused) const;
  // PrjWritable; when the project database cannot be written, the warning
  // PrjReadOnlyText("nothing can be loaded, translated or marked in it.") says
  // so and the result is false.
  bool CheckPrjWritable();
  // Whether the open project database is an older one that cannot be written,
  // whose forms are matched to their form files for this opening only.
  bool PrjFormsInSession() const { return FPrjFormsInSession; }

  // ---- exceptions and translation (dm_data_trans.cpp) ----
  // The open rows: neither excepted, translated nor ignored.
  static const char* const OpenRowsFilter;
  // The rows of the translation list's tabs over the whole project: "Translated
  // texts", "Excepted texts", "Texts to translate" (the open rows) and "All
  // texts". All zero when no project is open.
  struct TListCounts {
    int Translated = 0, Excepted = 0, Open = 0, All = 0;
  };
  TListCounts ListCounts() const;
  // Marks the rows (the open rows unless All) that must not be translated, and
  // reports the number of excepted rows the project then has.
  void ProcExceptions(bool All);
  // The one comparison of an exception rule with a text: with Anywhere,
  // RuleValue occurs in Text, letter case counting (an empty value nowhere);
  // without, Text equals RuleValue ignoring letter case (SameText).
  static bool ExceptionRuleMatches(const String& RuleValue, bool Anywhere, const String& Text);
  // Whether the dictionary file holds a rule that marks what the rule
  // FieldName = Value (not Anywhere) would mark: one of that column (named
  // ignoring letter case), not Anywhere, whose value ExceptionRuleMatches
  // takes for Value. Only reads. Raises when the dictionary is not open.
  bool ExceptionRuleHeld(const String& FieldName, const String& Value) const;
  // Translates the rows (the open rows unless All) from the dictionary, and
  // reports the project's translated, all and open rows as they then are.
  // With the usage counter the uses are stored once the rows are translated
  // (WriteDic); a dictionary that cannot be written counts none, as the log
  // says.
  void Translate(bool All);
  // Adds the open rows' texts missing from the dictionary to it, all or none
  // (WriteDic); refused for a dictionary that cannot be written
  // (CheckDicWritable(AddToDicRefused)). False when refused or when the write
  // failed (a message said why).
  bool AddToDic();
  static const char* const AddToDicRefused;
  // Loads the dictionary rows of the original and destination languages and
  // clears their filters. Rows of a language loaded already are read again
  // only when the dictionary file was written since they were read (by this
  // program or another).
  void PrepareTrans();
  // Narrows qDicOrig to Text, taking outer blanks, line breaks and a final
  // ":", "..." or "." off while it finds nothing; they go to Prefix and Suffix.
  // The text is found by its dictionary key (DictionaryTextKey: CR LF and LF
  // alike) ignoring letter case; rows holding it in exactly its letter case are
  // preferred to the others.
  void FilterOrigText(const String& Text, String& Prefix, String& Core, String& Suffix);
  // Translation with the Prefix and Suffix that FilterOrigText took off its
  // original put back, each once: a translation that already begins with
  // Prefix, or ends in Suffix (typed as the list shows the original,
  // "Firmenname:"), does not get it again, nor one that ends in the suffix's
  // final ":" or "." (the dictionary's "Začít:" for the "Start" of "Start :"):
  // the suffix then stands in place of that mark.
  static String JoinCarried(const String& Prefix, const String& Translation, const String& Suffix);
  // Text without Prefix and Suffix, when it begins with the one and ends in
  // the other and JoinCarried gives Text back from what is left; otherwise
  // Text as it is (which JoinCarried gives back as it is).
  static String TakeOffCarried(const String& Prefix, const String& Text, const String& Suffix);
  // Narrows a dictionary query filtered to one text to the best row for the
  // current project row (eqPrjData).
  void FilterDetail(TQueryUDB* DataSet);
  // The same for the project row of FormID, ComponentName and PropertyName.
  void FilterDetail(TQueryUDB* DataSet, int FormID, const String& ComponentName, const String& PropertyName);
  // The width of Trans in percent of the width of Orig.
  int GetLenRatio(const String& Orig, const String& Trans);

  // ---- event handlers ----
  void qDicTblBeforeOpen(TDataSet* DataSet);
  void qDicTblAfterOpen(TDataSet* DataSet);
  void eqExcBeforeDelete(TDataSet* DataSet);
  void eqExcPostError(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action);
  void qDicLangGetText(TField* Sender, String& Text, bool DisplayText);

private:
  // AddToData's walk of the tree: the pending lines of a string list.
  struct TTreeWalk {
    int FormID = 0;
    TTreeNode* ListNode = nullptr;
    String ListText;
  };
  void WalkNode(TTreeWalk& Walk, TTreeNode* Node);
  void FlushListLines(TTreeWalk& Walk);
  void AddDataRecord(TTreeWalk& Walk, TTreeNode* ObjectNode, TTreeNode* PropNode, const String* ListText);

  // FilterOrigText's text and what was taken off it.
  struct TOrigTextFilter {
    String T;  // the text looked up
    String Prefix;
    String Suffix;
  };
  // qDicOrig narrowed to the text T (by its dictionary key).
  void SetTextFilter(const String& T);
  // Moves F.T's leading blanks to the end of F.Prefix, its trailing blanks,
  // then LF, then CR characters to the front of F.Suffix, and narrows qDicOrig
  // to what is left.
  void StripOuterChars(TOrigTextFilter& F);
  // Narrows qDicOrig, filtered to Text ignoring letter case, to the rows
  // holding Text in exactly its letter case when it has such rows and others.
  void PreferExactCase(const String& Text);
  // qDicOrig holds T, or AddToDic added it in this run.
  bool OrigTextFound(const String& T) const;
  // eqPrjData limited to the open rows (Filtered) or only given their filter text.
  void SetOpenRowsFilter(bool Filtered);
  // Edits the current row of DataSet, sets its values and posts; false when
  // the row's error handler abandoned the edit or the post.
  static bool EditRow(TDataSet* DataSet, const std::function<void()>& SetValues);

  // Makes the row whose Key is ID current in DataSet, reading DataSet again
  // when the row was added since (nothing for an empty ID).
  static void ShowDicRow(TQueryUDB* DataSet, TField* Key, const Variant& ID);
  // The dictionary project ID current, the dictionary forms narrowed to its
  // forms; for an empty ID both are closed: no row is the project.
  void ShowDicProject(const Variant& ID);
  // The one answer to which dictionary form a text is filed under: the form
  // last given to FindDicForm, of the project last given to FindDicProject,
  // each looked up as the dictionary holds it (DictionaryProjectID and
  // DictionaryFormID where the rows read last lack it, so that one an import
  // added is found, never added twice) and filed first where it is missing,
  // in the write that asks: a write that fails takes them back with it.
  // Made the current rows of the projects and forms; the FormID. A failure,
  // also when no project or no form was given, is a row error of the
  // dictionary (eqExcPostError): 0 when that abandons it.
  int DicFormID();

  // Whether DataSet reads the dictionary.
  bool IsDicDataSet(TDataSet* DataSet) const;
  // The module's datasets of the dictionary's rows.
  std::vector<TQueryUDB*> DicRowQueries() const;
  // After a failed WriteDic, whose datasets show what the file holds again:
  // the rows the write left being edited are dropped; those of EditedBefore,
  // edited before it began, stay as the user left them.
  void AfterFailedDicWrite(const std::vector<TQueryUDB*>& EditedBefore);

  // Posts the row of DataSet; when its error handler abandons the row (EAbort),
  // the row is cancelled and the result is false.
  static bool PostRow(TDataSet* DataSet);

  TDMDataHost* FHost = nullptr;
  // The languages last reported as left out of the dictionary list.
  QStringList FSkippedLangs;
  bool FPrjFormsInSession = false;
  // Set while OpenDic connects the dictionary.
  bool FOpeningDic = false;
  // Set while WriteDic runs.
  bool FWritingDic = false;
  // The original texts AddToDic has added in its run (letter case folded):
  // they count as found.
  QSet<QString> FAddedTexts;
  // The names of the project and the form the dictionary files texts under
  // (none: not given yet, the form not since the project). Only the names
  // are kept: their rows are looked up when a text is filed (DicFormID), so
  // a row that a failed write took back is never taken for them.
  std::optional<String> FDicProject;
  std::optional<String> FDicForm;
};

extern TDMData* DMData;

#include "dm_data.h"

#include "AppDirCfg.h"
#include "ComCtrls.h"
#include "Controls.h"
#include "SysUtils.h"
#include "TreeNodes.h"
#include "dm_schema.h"
#include "u_procdfm.h"
#include "vdbtool.h"
#include "vHTMLLabel.h"
#include "vdlg.h"
#include "vtool.h"

#include <QFileInfo>
#include <QHash>
#include <QScopedValueRollback>

#include <algorithm>

#include "TDMDATA_dfm.inc"

TDMData* DMData = nullptr;

namespace {

// Stands in for the main window while there is none: defaults, no reports.
class TNoHost : public TDMDataHost {
public:
  TAppDirCfg* DirCfg() const override { return nullptr; }
  String LangOrig() const override { return String(); }
  String LangDest() const override { return String(); }
  String ProjectName() const override { return String(); }
  bool UsageProc() const override { return false; }
  bool ResetUsage() const override { return false; }
  TCanvas* TextCanvas() const override { return nullptr; }
  void Info(const String&) override {}
  void AddRes(const String&, bool) override {}
  void ReloadDataList() override {}
};

const String CRLF = QStringLiteral("\r\n");

// S without one final Tail (after trimming).
String DropFinal(const String& S, const String& Tail) {
  String T = Trim(S);
  if (T.endsWith(Tail)) T.chop(Tail.size());
  return T;
}

}  // namespace

// ---- TRowLoopGuard ------------------------------------------------------------

TRowLoopGuard::TRowLoopGuard(TDataSet* DataSet, bool DisableControls)
    : FDataSet(DataSet), FFilter(DataSet->Filter()), FFiltered(DataSet->Filtered()),
      FControlsDisabled(DisableControls) {
  if (FControlsDisabled) FDataSet->DisableControls();
}

TRowLoopGuard::~TRowLoopGuard() {
  try {
    if (FDataSet->Active() && FDataSet->State() != dsBrowse) FDataSet->Cancel();
    if (FDataSet->Filtered() != FFiltered || FDataSet->Filter() != FFilter) {
      FDataSet->SetFiltered(false);
      FDataSet->SetFilter(FFilter);
      FDataSet->SetFiltered(FFiltered);
    }
  } catch (...) {
    // Nothing may leave a destructor; the controls still come back below.
  }
  if (FControlsDisabled) FDataSet->EnableControls();
}

// ---- TDMData ---------------------------------------------------------------------

const char* const TDMData::OpenRowsFilter = "(Exception=false) AND (Translated=false) AND (Ignore=false)";

TDMData::TDMData(TComponent* AOwner) : TDataModule(AOwner) {
  InitComponents();
  // A query or statement on the closed dictionary would connect it as it is,
  // without the upgrade or this connection's view of its texts' keys that its
  // opening gives it.
  ConDic->BeforeConnect = [this](TObject*) {
    if (!FOpeningDic)
      throw EDatabaseError(QStringLiteral("The dictionary %1 is not open: it opens when the program starts. Nothing "
                                          "was read from it or written to it.")
                               .arg(DictionaryFileName()));
  };
  // The exception rules are typed and saved row by row in their grid: a save
  // that fails keeps the rule typed, to be saved again.
  eqExc->SetCommitEachPost(true);
}

TDMData::~TDMData() {
  if (DMData == this) DMData = nullptr;
}

TDMDataHost* TDMData::Host() const {
  static TNoHost NoHost;
  return FHost ? FHost : &NoHost;
}

bool TDMData::PostRow(TDataSet* DataSet) {
  try {
    DataSet->Post();
    return true;
  } catch (const EAbort&) {
    // The error handler showed the error and abandoned the row.
    if (DataSet->State() == dsEdit || DataSet->State() == dsInsert) DataSet->Cancel();
    return false;
  }
}

void TDMData::GetConnectionTemplate(String& Template) const {
  TAppDirCfg* Dir = Host()->DirCfg();
  Template = Dir ? Dir->GetCfgDef(QStringLiteral("ConnectionString"), DefaultConnectionTemplate())
                 : DefaultConnectionTemplate();
}

String TDMData::GetConnectionTemplate() const {
  String T;
  GetConnectionTemplate(T);
  return T;
}

String TDMData::DictionaryFileName() const {
  const String Default = GetAppDataDir() + QStringLiteral("Dic/dictionary.mdb");
  TAppDirCfg* Dir = Host()->DirCfg();
  return Dir ? Dir->GetCfgDef(QStringLiteral("DictionaryFile"), Default) : Default;
}

String TDMData::ProjectTemplateFileName() { return GetAppDataDir() + QStringLiteral("_empty.mdb"); }

bool TDMData::EnsureProjectTemplate() {
  try {
    if (EnsureDatabaseFile(ProjectTemplateFileName(), ProjectTemplateScript()))
      Host()->AddRes(QStringLiteral("Project template created: %1").arg(ProjectTemplateFileName()));
    return true;
  } catch (const Exception& E) {
    Host()->AddRes(E.Message());
    return false;
  }
}

namespace {

// Closes a connection whose opening failed, so that nothing is written into
// what the error calls not opened.
void CloseAfterFailure(TADOConnection* Con) {
  try {
    Con->Close();
  } catch (const Exception&) {
    // The error being reported is the one that counts.
  }
}

}  // namespace

bool TDMData::OpenDic() {
  String File;
  try {
    ConDic->Close();
    File = DictionaryFileName();
    if (EnsureDatabaseFile(File, DictionaryScript()))
      Host()->AddRes(QStringLiteral("New dictionary created: %1").arg(File));
    ConDic->SetConnectionString(ConnectionStringFor(GetConnectionTemplate(), File));
    // The dictionary is opened at the start alone.
    ConDic->SetReopenHint(QStringLiteral("Start the program again to read the dictionary as it is now."));
    {
      const QScopedValueRollback<bool> Opening(FOpeningDic, true);
      ConDic->Open();
    }
    // Said once the dictionary is open.
    String NotUpgraded;
    try {
      if (UpgradeDictionaryDatabase(ConDic))
        Host()->AddRes(QStringLiteral("Dictionary upgraded: its texts are looked up through an index from now on."));
    } catch (const EDatabaseError& E) {
      // The upgrade changed nothing (one transaction). The dictionary is used
      // as it is, its texts' keys given by this connection's own view.
      ProvideDictionaryTextKeys(ConDic);
      NotUpgraded = DicWritable()
                        ? QStringLiteral("The dictionary %1 cannot be upgraded now; nothing in it was changed. It is "
                                         "open as it is: its texts are looked up without an index until it is "
                                         "upgraded when the program is started again. The cause: %2")
                              .arg(File, E.Message())
                        : QStringLiteral("The dictionary %1 cannot be upgraded: it cannot be written. It is open as it "
                                         "is; its texts are looked up without an index until it is opened where it "
                                         "can be written.")
                              .arg(File);
    }
    // Only counts there are get reset: opening writes nothing else.
    if (Host()->UsageProc() && Host()->ResetUsage() &&
        !FirstValue(ConDic, QStringLiteral("SELECT 1 FROM Texts_UsageCount LIMIT 1")).IsClear()) {
      // A reset that fails leaves the counts and the start goes on.
      if (DicWritable())
        WriteDic(QStringLiteral("The usage counts were not reset in the dictionary %1.").arg(DicFile()),
                 [this] { ConDic->Execute(QStringLiteral("DELETE FROM Texts_UsageCount")); });
      else
        Host()->AddRes(QStringLiteral("The usage counts are not reset: the dictionary %1 cannot be written.").arg(File));
    }
    qDicTbl->Close();
    qDicTbl->Open();
    eqExc->RequeryEx(true);
    eqDicProjects->RequeryEx(true);
    eqDicForms->RequeryEx(true);
    if (!NotUpgraded.isEmpty()) Host()->AddRes(NotUpgraded);
  } catch (const Exception& E) {
    CloseAfterFailure(ConDic);
    // The program does not run without its dictionary: the user learns which
    // file stopped it, and that it closes.
    ShowExceptionMsg(QStringLiteral("Error"),
                     Exception(QStringLiteral("The dictionary %1 cannot be opened, so the program closes. The cause: %2")
                                   .arg(File, E.Message())),
                     true);
    return false;
  }
  EnsureProjectTemplate();
  return true;
}

bool TDMData::OpenPrj(const String& Path) {
  FPrjFormsInSession = false;
  try {
    ConPrj->Close();
    ConPrj->SetConnectionString(ConnectionStringFor(GetConnectionTemplate(), Path));
    ConPrj->SetReopenHint(QStringLiteral("Open the project again to read it as it is now."));
    ConPrj->Open();
    if (!ConPrj->CanWrite() && !ProjectDatabaseHasFormFiles(ConPrj)) {
      // An older database that cannot be written keeps its forms as they are:
      // they are matched to their form files in this connection's own copy.
      ProvideProjectFormFiles(ConPrj);
      FPrjFormsInSession = true;
    } else {
      try {
        if (UpgradeProjectDatabase(ConPrj))
          Host()->AddRes(
              QStringLiteral("Project database upgraded: its forms are known by their form files from now on."));
      } catch (const EDatabaseError& E) {
        throw EDatabaseError(QStringLiteral("The project database %1 cannot be upgraded now, so it is not opened; "
                                            "nothing in it was changed. %2")
                                 .arg(Path, E.Message()));
      }
    }
    eqPrjForms->RequeryEx(true);
    eqPrjData->RequeryEx(true);
    Host()->ReloadDataList();
  } catch (const Exception& E) {
    FPrjFormsInSession = false;
    CloseAfterFailure(ConPrj);
    ShowExceptionMsg(QStringLiteral("Error"), E, false);
    return false;
  }
  return true;
}

String TDMData::RecordedProjectFile(const String& DatabaseFile) const {
  TADOConnection Con(nullptr);
  Con.SetConnectionString(ConnectionStringFor(GetConnectionTemplate(), DatabaseFile));
  Con.SetLoginPrompt(false);
  Con.Open();
  if (!Con.TableNames().contains(QStringLiteral("Project"), Qt::CaseInsensitive)) return String();
  TADOQuery Q(nullptr);
  Q.SetConnection(&Con);
  Q.SQL()->SetText(QStringLiteral("SELECT ProjectFile FROM Project"));
  Q.Open();
  return Q.Eof() ? String() : Q.Fields()->Fields(0)->AsString();
}

void TDMData::RecordProjectFile(const String& ProjectFile) {
  // Databases made before projects were recorded get the table on their first opening.
  ConPrj->Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS Project (ProjectFile LONGTEXT)"));
  ConPrj->Execute(QStringLiteral("INSERT INTO Project (ProjectFile) SELECT ? WHERE NOT EXISTS (SELECT * FROM Project)"),
                  {Variant(ProjectFile)});
}

// ---- writing the dictionary ---------------------------------------------------------

bool TDMData::DicWritable() const { return ConDic->CanWrite(); }

String TDMData::DicFile() const { return ConDic->Connected() ? ConDic->FileName() : DictionaryFileName(); }

String TDMData::DicReadOnlyText(const String& Refused) const {
  return QStringLiteral("The dictionary %1 is open for reading only: %2").arg(DicFile(), Refused);
}

bool TDMData::CheckDicWritable(const String& Refused) {
  if (DicWritable()) return true;
  DlgWarning(HTMLLabelEscape(DicReadOnlyText(Refused)));
  return false;
}

bool TDMData::IsDicDataSet(TDataSet* DataSet) const {
  const auto* Q = dynamic_cast<TCustomADODataSet*>(DataSet);
  return Q && Q->Connection() == ConDic;
}

bool TDMData::WriteDic(const String& NotStored, const std::function<void()>& Write, bool Retried) {
  if (FWritingDic) {
    Write();
    return true;
  }
  // The rows being edited before the write (a rule typed in the Exceptions
  // grid) are the user's: a failed write leaves them as they are.
  std::vector<TQueryUDB*> EditedBefore;
  for (TQueryUDB* Q : DicRowQueries())
    if (Q->Active() && (Q->State() == dsEdit || Q->State() == dsInsert)) EditedBefore.push_back(Q);
  try {
    const QScopedValueRollback<bool> Writing(FWritingDic, true);
    InTransaction(ConDic, Write);
    return true;
  } catch (const EAbort&) {
    AfterFailedDicWrite(EditedBefore);
    throw;
  } catch (const Exception& E) {
    AfterFailedDicWrite(EditedBefore);
    const String Cause = !Retried && dynamic_cast<const EDatabaseBusy*>(&E)
                             ? QStringLiteral("Another program is writing \"%1\".").arg(DicFile())
                             : E.Message();
    DlgErrorTitle(HTMLLabelEscape(NotStored), HTMLLabelEscape(Cause));
    return false;
  }
}

std::vector<TQueryUDB*> TDMData::DicRowQueries() const { return {eqDicTexts, eqExc, eqDicForms, eqDicProjects}; }

void TDMData::AfterFailedDicWrite(const std::vector<TQueryUDB*>& EditedBefore) {
  // The rows show what the file holds already (the connection saw to it when
  // the write's changes were undone); a row the write left half-made goes.
  for (TQueryUDB* Q : DicRowQueries())
    if (Q->Active() && (Q->State() == dsEdit || Q->State() == dsInsert) &&
        std::find(EditedBefore.begin(), EditedBefore.end(), Q) == EditedBefore.end())
      Q->Cancel();
}

void TDMData::ClearDic() {
  if (!CheckDicWritable(QStringLiteral("its texts cannot be cleaned."))) return;
  WriteDic(QStringLiteral("No text of the dictionary %1 was cleaned.").arg(DicFile()), [this] {
    eqDicTexts->SetSQLWhere(QStringLiteral("1=1"));
    eqDicTexts->RequeryEx(true);
    TRowLoopGuard Guard(eqDicTexts);
    eqDicTexts->First();
    while (!eqDicTexts->Eof()) {
      const String Stored = eqDicTextsTextValue->AsString();
      String S = DropFinal(Stored, QStringLiteral(":"));
      S = DropFinal(S, QStringLiteral("..."));
      S = DropFinal(S, QStringLiteral("."));
      S = Trim(S);
      S.replace(QChar(0x2026), QStringLiteral("..."));
      if (S != Stored) {
        eqDicTexts->Edit();
        eqDicTextsTextValue->SetAsString(S);
        PostRow(eqDicTexts);
      }
      eqDicTexts->Next();
    }
  });
}

void TDMData::FindDicProject(const String& ProjectName) {
  FDicProject = ProjectName;
  FDicForm.reset();
  // Found where it is filed already, which only reads: another program
  // writing the dictionary is no reason to wait. Filed only when missing.
  Variant ID = DictionaryProjectID(ConDic, ProjectName, false);
  if (ID.IsClear()) {
    if (DicWritable()) {
      if (!WriteDic(QStringLiteral("The project %1 was not filed in the dictionary %2.").arg(ProjectName, DicFile()),
                    [&] { ID = DictionaryProjectID(ConDic, ProjectName, true); }))
        ID = Variant();  // taken back
    } else {
      Host()->AddRes(DicReadOnlyText(QStringLiteral("the project %1 is not filed in it.").arg(ProjectName)));
    }
  }
  ShowDicProject(ID);
}

void TDMData::ShowDicProject(const Variant& ID) {
  if (ID.IsClear()) {
    // No row is the project: the one before is no longer current, nor its forms.
    eqDicForms->Close();
    eqDicProjects->Close();
    return;
  }
  ShowDicRow(eqDicProjects, eqDicProjectsProjectID, ID);
  const String Filter = QStringLiteral("%1=%2").arg(QStringLiteral("ProjectID")).arg(ID.AsInteger());
  if (!eqDicForms->Active()) eqDicForms->RequeryEx(true);
  if (eqDicForms->Filtered() && eqDicForms->Filter() == Filter) return;
  eqDicForms->SetFiltered(false);
  eqDicForms->SetFilter(Filter);
  eqDicForms->SetFiltered(true);
}

int TDMData::DicFormID() {
  try {
    if (!FDicProject)
      throw EDatabaseError(
          QStringLiteral("No project is open: the dictionary %1 files each text under its project.").arg(DicFile()));
    if (!FDicForm)
      throw EDatabaseError(QStringLiteral("No form of the project %1 was given: the dictionary %2 files each text "
                                          "under its form.")
                               .arg(*FDicProject, DicFile()));
    // The rows read last hold what the file holds (a write that failed, and
    // an import, read them again): the current project row is the project
    // when it has its name, and a form of the project's rows is the form;
    // else the dictionary is asked, which also finds one an import added.
    const auto Named = [](TField* Field, const String& Name) {
      return !Field->DataSet()->IsEmpty() && Field->AsString().compare(Name, Qt::CaseInsensitive) == 0;
    };
    const Variant Project = eqDicProjects->Active() && Named(eqDicProjectsProjectName, *FDicProject)
                                ? eqDicProjectsProjectID->Value()
                                : DictionaryProjectID(ConDic, *FDicProject, true);
    ShowDicProject(Project);
    if (Named(eqDicFormsFormName, *FDicForm) || LocateFieldValue(eqDicFormsFormName, Variant(*FDicForm), false))
      return eqDicFormsFormID->AsInteger();
    const Variant Form = DictionaryFormID(ConDic, Project, *FDicForm, true);
    ShowDicRow(eqDicForms, eqDicFormsFormID, Form);
    return Form.AsInteger();
  } catch (EDatabaseError& E) {
    TDataAction Action = daFail;
    eqExcPostError(eqDicForms, E, Action);
    if (Action == daFail) throw;
    return 0;
  }
}

void TDMData::FindDicForm(const String& FormName) {
  FDicForm = FormName;
  DicFormID();
}

void TDMData::ShowDicRow(TQueryUDB* DataSet, TField* Key, const Variant& ID) {
  if (ID.IsClear()) return;
  if (!DataSet->Active()) DataSet->RequeryEx(true);
  // A row added since the dataset was read (here or by an import) is read in.
  if (!LocateFieldValue(Key, ID, false)) {
    DataSet->RequeryEx(false);
    LocateFieldValue(Key, ID, false);
  }
}

void TDMData::ReloadDicProjects() {
  for (TQueryUDB* DataSet : {eqDicProjects, eqDicForms})
    if (DataSet->Active()) DataSet->RequeryEx(false);
}

int TDMData::AddDicRecord(bool IsOrig, int TextID, const String& Text, const String& ComponentName,
                          const String& PropertyName) {
  const String Lang = IsOrig ? Host()->LangOrig() : Host()->LangDest();
  CheckLangCode(Lang);
  const int FormID = DicFormID();
  if (FormID == 0) return 0;
  if (TextID == 0) TextID = NewTextID(ConDic);
  eqDicTexts->SetSQLWhere(QStringLiteral("1=0"));
  eqDicTexts->RequeryEx(false);
  eqDicTexts->Append();
  eqDicTextsFormID->SetAsInteger(FormID);
  eqDicTextsTextID->SetAsInteger(TextID);
  eqDicTextsLang->SetAsString(Lang);
  eqDicTextsTextValue->SetAsString(Text);
  eqDicTextsComponentName->SetAsString(ComponentName);
  eqDicTextsPropertyName->SetAsString(PropertyName);
  eqDicTextsAlwaysUse->SetAsBoolean(false);
  eqDicTextsNotUse->SetAsBoolean(false);
  return PostRow(eqDicTexts) ? TextID : 0;
}

// ---- AddToData -----------------------------------------------------------------

void TDMData::AddToData(const String& FormName, int FormID, TTreeView* Tree, const String& FormFile) {
  AddToData(FormName, FormID, Tree->Items(), FormFile);
}

void TDMData::AddToData(const String& FormName, int FormID, TTreeNodes* Tree, const String& FormFile) {
  if (!eqPrjForms->Active()) eqPrjForms->RequeryEx(true);
  if (!eqPrjData->Active()) eqPrjData->RequeryEx(true);
  eqPrjForms->Append();
  eqPrjFormsFormID->SetAsInteger(FormID);
  eqPrjFormsFormName->SetAsString(FormName);
  if (!FormFile.isEmpty()) eqPrjFormsFormFile->SetAsString(FormFile);
  // Rows need their form: without it nothing more is stored.
  if (!PostRow(eqPrjForms)) return;
  TTreeWalk Walk;
  Walk.FormID = FormID;
  if (TTreeNode* Root = Tree->GetFirstNode()) WalkNode(Walk, Root);
}

void TDMData::WalkNode(TTreeWalk& Walk, TTreeNode* Node) {
  for (TTreeNode* Child = Node->getFirstChild(); Child; Child = Child->getNextSibling()) {
    if (Child->HasChildren()) {
      FlushListLines(Walk);
      WalkNode(Walk, Child);
    } else if (Child->Data() != DFMListLineMark) {
      FlushListLines(Walk);
      AddDataRecord(Walk, Node, Child, nullptr);
    } else {
      if (Walk.ListNode && SplitAt(QStringLiteral("["), Walk.ListNode->Text(), false) !=
                               SplitAt(QStringLiteral("["), Child->Text(), false))
        FlushListLines(Walk);
      Walk.ListNode = Child;
      Walk.ListText += SplitAt(QStringLiteral(" = "), Child->Text(), true) + CRLF;
    }
  }
  FlushListLines(Walk);
}

void TDMData::FlushListLines(TTreeWalk& Walk) {
  if (!Walk.ListNode) return;
  TTreeNode* Node = Walk.ListNode;
  const String Text = Walk.ListText;
  Walk.ListNode = nullptr;
  Walk.ListText.clear();
  AddDataRecord(Walk, Node->Parent(), Node, &Text);
}

void TDMData::AddDataRecord(TTreeWalk& Walk, TTreeNode* ObjectNode, TTreeNode* PropNode, const String* ListText) {
  const String ObjectText = ObjectNode ? ObjectNode->Text() : String();
  const String ComponentName = SplitAt(QStringLiteral(" : "), ObjectText, false);
  String ComponentType = SplitAt(QStringLiteral(" : "), ObjectText, true);
  String PropertyName = SplitAt(QStringLiteral(" = "), PropNode->Text(), false);
  String Value = SplitAt(QStringLiteral(" = "), PropNode->Text(), true);
  if (ListText) {
    Value = *ListText;
    PropertyName = SplitAt(QStringLiteral("["), PropertyName, false);
  } else if (Value.isEmpty()) {
    return;
  }
  // A collection item takes the type of the component that owns it.
  if (ComponentType.isEmpty() && ObjectNode && ObjectNode->Parent())
    ComponentType = SplitAt(QStringLiteral(" : "), ObjectNode->Parent()->Text(), true);
  eqPrjData->Append();
  eqPrjDataFormID->SetAsInteger(Walk.FormID);
  eqPrjDataComponentName->SetAsString(ComponentName);
  eqPrjDataComponentType->SetAsString(ComponentType);
  eqPrjDataPropertyName->SetAsString(PropertyName);
  eqPrjDataValueOriginal->SetAsString(Value);
  eqPrjDataAsMemo->SetAsBoolean(ListText != nullptr);
  eqPrjDataTranslated->SetAsBoolean(false);
  eqPrjDataException->SetAsBoolean(false);
  eqPrjDataIgnore->SetAsBoolean(false);
  PostRow(eqPrjData);
}

// ---- the project's forms ----------------------------------------------------------

namespace {

struct TStoredForm {
  int ID = 0;
  String Name;
  String File;  // empty: stored before forms were known by their files
};

std::vector<TStoredForm> ReadStoredForms(TADOConnection* Con) {
  std::vector<TStoredForm> Forms;
  TADOQuery Q(nullptr);
  Q.SetConnection(Con);
  Q.SQL()->SetText(QStringLiteral("SELECT FormID, FormName, FormFile FROM Forms ORDER BY FormID"));
  Q.Open();
  for (; !Q.Eof(); Q.Next())
    Forms.push_back({Q.Fields()->Fields(0)->AsInteger(), Q.Fields()->Fields(1)->AsString(),
                     Q.Fields()->Fields(2)->AsString()});
  return Forms;
}

}  // namespace

std::vector<int> TDMData::StoredFormIDs(const QStringList& Files) const {
  QHash<QString, int> ByFile;
  for (const TStoredForm& F : ReadStoredForms(ConPrj))
    if (!F.File.isEmpty()) ByFile.insert(F.File, F.ID);
  std::vector<int> IDs;
  IDs.reserve(size_t(Files.size()));
  for (const String& File : Files) IDs.push_back(ByFile.value(File, -1));
  return IDs;
}

namespace {

// The texts of the stored form FormID, in their order.
QStringList StoredTexts(TADOConnection* Con, int FormID) {
  TADOQuery Q(nullptr);
  Q.SetConnection(Con);
  Q.SQL()->SetText(QStringLiteral("SELECT ValueOriginal FROM Data WHERE FormID = :FormID ORDER BY ID"));
  Q.Parameters()->ParamByName(QStringLiteral("FormID"))->SetValue(Variant(FormID));
  Q.Open();
  QStringList Texts;
  for (; !Q.Eof(); Q.Next()) Texts << Q.Fields()->Fields(0)->AsString();
  return Texts;
}

bool Holds(const std::vector<int>& List, int Value) { return std::find(List.begin(), List.end(), Value) != List.end(); }

}  // namespace

bool TDMData::PrjWritable() const { return ConPrj->CanWrite(); }

String TDMData::PrjReadOnlyText(const String& Refused) const {
  return QStringLiteral("The project database %1 is open for reading only: %2").arg(ConPrj->FileName(), Refused);
}

bool TDMData::CheckPrjWritable() {
  if (PrjWritable()) return true;
  DlgWarning(HTMLLabelEscape(PrjReadOnlyText(QStringLiteral("nothing can be loaded, translated or marked in it."))));
  return false;
}

std::vector<TDMData::TUnlistedForm> TDMData::UnlistedForms(const QStringList& Files) const {
  const QSet<QString> Listed(Files.begin(), Files.end());
  std::vector<TUnlistedForm> Forms;
  for (const TStoredForm& F : ReadStoredForms(ConPrj)) {
    if (!F.File.isEmpty() && Listed.contains(F.File)) continue;
    const QStringList Texts = StoredTexts(ConPrj, F.ID);
    Forms.push_back({F.ID, F.Name, F.File, Texts.value(0)});
  }
  return Forms;
}

String TDMData::DescribeForm(const TUnlistedForm& Form) {
  const String Where = Form.File.isEmpty()
                           ? QStringLiteral("form file %1 of the list when its texts were loaded").arg(Form.ID + 1)
                           : QStringLiteral("form file %1").arg(Form.File);
  String Text = String(Form.FirstText).replace(CRLF, QStringLiteral(" | "));
  if (Text.size() > 40) Text = Text.left(37) + QStringLiteral("...");
  return Text.isEmpty() ? QStringLiteral("%1 (%2)").arg(Form.Name, Where)
                        : QStringLiteral("%1 (%2; its first text \"%3\")").arg(Form.Name, Where, Text);
}

namespace {

// How a stored form that no listed form file takes belongs to a listed file.
enum class TOwnerKind {
  AtPlace,      // stored before forms were known by their files; the file has no stored texts
  LoadedAgain,  // the same, but the file was loaded again since: its older texts
  Moved,        // its form file moved there
};

struct TFormOwner {
  const TStoredForm* Form;
  int Listed;  // the index of its file in the list
  TOwnerKind Kind;
};

// The listed form file each stored form that no listed file takes belongs to,
// where that is certain (TDMData::MatchStoredForms tells the rule). Undecided
// gets the older forms that may belong to several listed files.
std::vector<TFormOwner> StoredFormOwners(const std::vector<TStoredForm>& Stored, const QStringList& Files,
                                         const QStringList& Names, const String& Folder,
                                         std::vector<const TStoredForm*>* Undecided = nullptr) {
  const QSet<QString> ListedFiles(Files.begin(), Files.end());
  QSet<QString> Taken;
  for (const TStoredForm& F : Stored)
    if (!F.File.isEmpty()) Taken.insert(F.File);
  // The stored forms no listed file takes, by their names (letter case
  // ignored), in the order of their first FormID: those stored before forms
  // were known by their files, and those whose file is no longer listed.
  QStringList Order;
  QHash<QString, std::vector<const TStoredForm*>> Older, Gone;
  for (const TStoredForm& F : Stored) {
    if (!F.File.isEmpty() && ListedFiles.contains(F.File)) continue;
    const QString Key = F.Name.toCaseFolded();
    if (!Older.contains(Key) && !Gone.contains(Key)) Order << Key;
    (F.File.isEmpty() ? Older : Gone)[Key].push_back(&F);
  }
  std::vector<TFormOwner> Owners;
  for (const QString& Key : Order) {
    const std::vector<const TStoredForm*> Old = Older.value(Key);
    std::vector<int> Places;  // list places of the name
    std::vector<int> Free;    // those whose files no stored form takes
    for (int I = 0; I < Names.size() && I < Files.size(); ++I) {
      if (Names[I].toCaseFolded() != Key) continue;
      Places.push_back(I);
      if (!Taken.contains(Files[I])) Free.push_back(I);
    }
    bool OldLeft = false;
    // The one form of the name the project lists; not when another form of
    // the name is stored with its file: the stored one may be that form's.
    if (Old.size() == 1 && Places.size() == 1 && Free.size() == 1) {
      Owners.push_back({Old[0], Free[0], TOwnerKind::AtPlace});
      Free.clear();
    } else if (!Old.empty()) {
      // Each older form listed at its place under its name, and each place of
      // the name without stored texts one of theirs.
      std::vector<int> OldPlaces;
      for (const TStoredForm* F : Old) OldPlaces.push_back(F->ID);
      const bool AtTheirPlaces =
          std::all_of(OldPlaces.begin(), OldPlaces.end(), [&Places](int I) { return Holds(Places, I); }) &&
          std::all_of(Free.begin(), Free.end(), [&OldPlaces](int I) { return Holds(OldPlaces, I); });
      for (const TStoredForm* F : Old) {
        if (!AtTheirPlaces) {
          OldLeft = true;
          if (Undecided) Undecided->push_back(F);
        } else {
          Owners.push_back({F, F->ID, Holds(Free, F->ID) ? TOwnerKind::AtPlace : TOwnerKind::LoadedAgain});
        }
      }
      if (AtTheirPlaces) Free.clear();
    }
    // A form file moved to another folder: a stored form of the name whose
    // file is gone from the disk, and the one listed file of the name without
    // texts that has the gone file's name, as the file system compares names
    // (in a file of another name the form of the name is another form: a unit
    // replaced, or a form renamed in it). A former file still there holds a
    // form of its own (the project now lists another file of the name, which
    // may differ from it only in letter case); two gone files of one name
    // cannot be told apart. Each stays, named by the opening. A stored file is
    // the name the disk gave when it was listed, so it is looked for as
    // written: a folder renamed only in letter case is a move, a file
    // differing from it only in letter case is another file.
    if (!OldLeft) {
      std::vector<const TStoredForm*> Left;
      for (const TStoredForm* F : Gone.value(Key))
        if (!QFileInfo::exists(Folder + F->File)) Left.push_back(F);
      for (const TStoredForm* F : Left) {
        const String Name = ExtractFileName(F->File);
        std::vector<int> Same;
        for (const int I : Free)
          if (ExtractFileName(Files[I]) == Name) Same.push_back(I);
        const auto Namesakes = std::count_if(Left.begin(), Left.end(),
                                             [&](const TStoredForm* G) { return ExtractFileName(G->File) == Name; });
        if (Same.size() == 1 && Namesakes == 1) Owners.push_back({F, Same[0], TOwnerKind::Moved});
      }
    }
  }
  return Owners;
}

}  // namespace

TDMData::TFormsOfFile TDMData::StoredFormsOf(const QStringList& Files, const QStringList& Names, const String& Folder,
                                             int Index) const {
  const std::vector<TStoredForm> Stored = ReadStoredForms(ConPrj);
  TFormsOfFile Result;
  int Largest = -1;
  bool PlaceTaken = false;
  for (const TStoredForm& F : Stored) {
    if (!F.File.isEmpty() && F.File == Files.value(Index)) Result.Own.push_back(F.ID);
    Largest = std::max(Largest, F.ID);
    PlaceTaken = PlaceTaken || F.ID == Index;
  }
  Result.FormID = !Result.Own.empty() ? Result.Own.front() : !PlaceTaken ? Index : Largest + 1;
  std::vector<const TStoredForm*> Undecided;
  for (const TFormOwner& O : StoredFormOwners(Stored, Files, Names, Folder, &Undecided))
    if (O.Listed == Index) Result.Own.push_back(O.Form->ID);
  for (const TStoredForm* F : Undecided)
    if (F->Name.toCaseFolded() == Names.value(Index).toCaseFolded()) Result.Undecided.push_back(F->ID);
  return Result;
}

TDMData::THandWork TDMData::HandWork(const std::vector<int>& IDs) const {
  THandWork Work;
  for (const int ID : IDs) {
    TADOQuery Q(nullptr);
    Q.SetConnection(ConPrj);
    Q.SQL()->SetText(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN Translated <> 0 OR COALESCE(ValueTranslated, '') <> '' "
                                    "THEN 1 ELSE 0 END), 0), COALESCE(SUM(CASE WHEN [Ignore] <> 0 THEN 1 ELSE 0 END), 0) "
                                    "FROM Data WHERE FormID = :FormID"));
    Q.Parameters()->ParamByName(QStringLiteral("FormID"))->SetValue(Variant(ID));
    Q.Open();
    Work.Translated += Q.Fields()->Fields(0)->AsInteger();
    Work.Ignored += Q.Fields()->Fields(1)->AsInteger();
  }
  return Work;
}

void TDMData::MatchStoredForms(const QStringList& Files, const QStringList& Names, const String& Folder) {
  const std::vector<TStoredForm> Stored = ReadStoredForms(ConPrj);
  const std::vector<TFormOwner> Owners = StoredFormOwners(Stored, Files, Names, Folder);
  // Older forms whose place's file was loaded again since: kept, not named.
  QSet<int> LoadedAgain;
  bool ToWrite = false;
  for (const TFormOwner& O : Owners) {
    if (O.Kind == TOwnerKind::LoadedAgain)
      LoadedAgain.insert(O.Form->ID);
    else
      ToWrite = true;
  }
  // A database that cannot be written keeps its forms as they are (the
  // opening says so); an older one is matched in the session's copy.
  if (ToWrite && (PrjWritable() || FPrjFormsInSession)) {
    try {
      InTransaction(ConPrj, [&] {
        for (const TFormOwner& O : Owners)
          if (O.Kind != TOwnerKind::LoadedAgain)
            ConPrj->Execute(QStringLiteral("UPDATE Forms SET FormFile = ? WHERE FormID = ?"),
                            {Variant(Files[O.Listed]), Variant(O.Form->ID)});
      });
      for (const TFormOwner& O : Owners)
        if (O.Kind == TOwnerKind::Moved)
          Host()->AddRes(QStringLiteral("The form file of the form %1 moved from %2 to %3: its stored texts follow it.")
                             .arg(O.Form->Name, O.Form->File, Files[O.Listed]));
    } catch (const EDatabaseError& E) {
      Host()->AddRes(QStringLiteral("The stored forms cannot be matched to the form files: %1").arg(E.Message()));
    }
    eqPrjForms->RequeryEx(true);
  }
  for (const TUnlistedForm& F : UnlistedForms(Files)) {
    if (LoadedAgain.contains(F.ID)) continue;
    Host()->AddRes(
        QStringLiteral("Stored texts of the form %1 match no form file of the project. They are kept; %2 they come "
                       "back at the next opening.")
            .arg(DescribeForm(F), F.File.isEmpty() ? QStringLiteral("with the units listed as when they were loaded,")
                                                   : QStringLiteral("with that form file listed again,")));
  }
}

// ---- event handlers --------------------------------------------------------------

void TDMData::qDicTblBeforeOpen(TDataSet* DataSet) {
  // The view has one column per language: made again when they changed.
  QStringList Skipped;
  if (UpdateDictionaryView(ConDic, &Skipped) && !DicWritable())
    Host()->AddRes(QStringLiteral("The dictionary %1 cannot be written: it is open for reading. Its list, with a column "
                                  "for each language of its texts, is made for this run only; the file is not changed.")
                       .arg(DictionaryFileName()));
  if (Skipped != FSkippedLangs && !Skipped.isEmpty())
    Host()->AddRes(QStringLiteral("Language codes left out of the dictionary list (not plain codes): %1")
                       .arg(Skipped.join(QStringLiteral(", "))));
  FSkippedLangs = Skipped;
}

void TDMData::qDicTblAfterOpen(TDataSet* DataSet) {
  for (int I = 0; I < DictionaryViewFixedColumns.size(); ++I)
    if (TField* F = qDicTbl->FindField(DictionaryViewFixedColumns[I])) F->SetDisplayLabel(DictionaryViewFixedLabels[I]);
  for (TField* F : *qDicTbl->Fields()) {
    if (DictionaryViewFixedColumns.contains(F->FieldName(), Qt::CaseInsensitive)) continue;
    F->OnGetText = [this](TField* Sender, String& Text, bool DisplayText) { qDicLangGetText(Sender, Text, DisplayText); };
  }
}

void TDMData::eqExcBeforeDelete(TDataSet* DataSet) {
  if (DlgYesNo(QStringLiteral("Delete selected record?")) != mrYes) Abort();
}

void TDMData::eqExcPostError(TDataSet* DataSet, EDatabaseError& E, TDataAction& Action) {
  // A write of the dictionary ends at its first failure and says it once.
  if (FWritingDic && IsDicDataSet(DataSet)) {
    Action = daFail;
    return;
  }
  ShowExceptionMsg(QStringLiteral("Error: Cannot save record."), E, false);
  Action = daAbort;
}

void TDMData::qDicLangGetText(TField* Sender, String& Text, bool DisplayText) {
  Text = Sender->AsString();
  Text.replace(CRLF, QStringLiteral(" | "));
}

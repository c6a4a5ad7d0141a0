#include "f_main.h"

#include "ShellSvc.h"
#include "dm_dicimport.h"
#include "dm_schema.h"
#include "f_dicedit.h"
#include "f_trans.h"
#include "Hints.h"
#include "SysUtils.h"
#include "TreeNodes.h"
#include "VelmCompGlobalCfg.h"
#include "u_codepages.h"
#include "u_dlgforms.h"
#include "u_procdfm.h"
#include "vdbtool.h"
#include "vdbtool_ADO.h"
#include "vDBImport.h"
#include "vTip.h"
#include "vdlg.h"
#include "vtool.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "TMAIN_dfm.inc"

TMain* Main = nullptr;

const char* const TMain::OnlineHelpURL = "https://dfm-polyglade.github.io/help/";

// ---- project files -------------------------------------------------------------

namespace {

// The project text with comments ("//" to the end of the line, "{ }", "(* *)")
// replaced by blanks (line breaks kept); string literals stay. InLiteral marks
// every character that belongs to a literal.
String StripComments(const String& S, std::vector<bool>& InLiteral) {
  String R;
  R.reserve(S.size());
  InLiteral.assign(size_t(S.size()), false);
  qsizetype I = 0;
  const qsizetype N = S.size();
  auto Blank = [&R](QChar C) { R += (C == u'\n' || C == u'\r') ? C : QChar(u' '); };
  while (I < N) {
    const QChar C = S[I];
    if (C == u'\'') {
      // A literal runs to the closing apostrophe ('' is one apostrophe) or the line's end.
      InLiteral[size_t(R.size())] = true;
      R += C;
      ++I;
      while (I < N && S[I] != u'\n' && S[I] != u'\r') {
        InLiteral[size_t(R.size())] = true;
        R += S[I];
        if (S[I] == u'\'') {
          if (I + 1 < N && S[I + 1] == u'\'') {
            ++I;
            InLiteral[size_t(R.size())] = true;
            R += S[I];
          } else {
            ++I;
            break;
          }
        }
        ++I;
      }
    } else if (C == u'/' && I + 1 < N && S[I + 1] == u'/') {
      while (I < N && S[I] != u'\n' && S[I] != u'\r') Blank(S[I++]);
    } else if (C == u'{') {
      while (I < N && S[I] != u'}') Blank(S[I++]);
      if (I < N) Blank(S[I++]);
    } else if (C == u'(' && I + 1 < N && S[I + 1] == u'*') {
      Blank(S[I++]);
      Blank(S[I++]);
      while (I < N && !(S[I] == u'*' && I + 1 < N && S[I + 1] == u')')) Blank(S[I++]);
      for (int K = 0; K < 2 && I < N; ++K) Blank(S[I++]);
    } else {
      R += C;
      ++I;
    }
  }
  return R;
}

bool IsIdentChar(QChar C) { return C.isLetterOrNumber() || C == u'_'; }

}  // namespace

QStringList ProjectUnitEntries(const String& ProjectText, const String& Extension) {
  String Keyword;
  if (Extension.compare(QLatin1String(".dpr"), Qt::CaseInsensitive) == 0)
    Keyword = QStringLiteral("uses");
  else if (Extension.compare(QLatin1String(".dpk"), Qt::CaseInsensitive) == 0)
    Keyword = QStringLiteral("contains");
  else
    return {};
  std::vector<bool> InLiteral;
  const String Text = StripComments(ProjectText, InLiteral);
  auto Literal = [&InLiteral](qsizetype I) { return InLiteral[size_t(I)]; };
  // The keyword as a whole word outside literals.
  qsizetype Start = -1;
  for (qsizetype P = Text.indexOf(Keyword, 0, Qt::CaseInsensitive); P >= 0;
       P = Text.indexOf(Keyword, P + 1, Qt::CaseInsensitive)) {
    const qsizetype End = P + Keyword.size();
    if (Literal(P) || (P > 0 && IsIdentChar(Text[P - 1])) || (End < Text.size() && IsIdentChar(Text[End]))) continue;
    Start = End;
    break;
  }
  if (Start < 0) return {};
  QStringList Entries;
  String Entry;
  bool Closed = false;
  for (qsizetype I = Start; I < Text.size(); ++I) {
    const QChar C = Text[I];
    if (!Literal(I) && (C == u',' || C == u';')) {
      Entries << Entry.simplified();
      Entry.clear();
      if (C == u';') {
        Closed = true;
        break;
      }
    } else {
      Entry += C;
    }
  }
  if (!Closed) return {};
  Entries.removeAll(String());
  QCollator Order;
  Order.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(Entries.begin(), Entries.end(),
                   [&Order](const String& A, const String& B) { return Order.compare(A, B) < 0; });
  return Entries;
}

bool ReadsAsProject(const String& ProjectText, const String& Extension) {
  QStringList Heads;
  if (Extension.compare(QLatin1String(".dpr"), Qt::CaseInsensitive) == 0)
    Heads << QStringLiteral("program") << QStringLiteral("library");
  else if (Extension.compare(QLatin1String(".dpk"), Qt::CaseInsensitive) == 0)
    Heads << QStringLiteral("package");
  std::vector<bool> InLiteral;
  const String Text = StripComments(ProjectText, InLiteral).trimmed();
  qsizetype End = 0;
  while (End < Text.size() && IsIdentChar(Text[End])) ++End;
  if (!Heads.contains(Text.left(End), Qt::CaseInsensitive)) return false;
  // The heading's name (dotted names too) and its ";".
  const qsizetype Semicolon = Text.indexOf(u';', End);
  const String Name = Text.mid(End, Semicolon - End).trimmed();
  return Semicolon > End && !Name.isEmpty() &&
         std::all_of(Name.begin(), Name.end(), [](QChar C) { return IsIdentChar(C) || C == u'.'; });
}

String UnitEntrySourcePath(const String& Entry) {
  const qsizetype Open = Entry.indexOf(u'\'');
  if (Open < 0) return String();
  qsizetype Close = Open + 1;
  String Path;
  while (Close < Entry.size()) {
    if (Entry[Close] == u'\'') {
      if (Close + 1 < Entry.size() && Entry[Close + 1] == u'\'') {
        Path += u'\'';
        Close += 2;
        continue;
      }
      break;
    }
    Path += Entry[Close++];
  }
  if (Close >= Entry.size()) return String();
  Path = Path.trimmed();
  return Path.endsWith(QLatin1String(".pas"), Qt::CaseInsensitive) ? Path : String();
}

String TextFormName(const String& FirstLine) {
  for (const char* Word : {"object ", "inherited "}) {
    const String W = QLatin1String(Word);
    const qsizetype P = FirstLine.indexOf(W, 0, Qt::CaseInsensitive);
    if (P < 0) continue;
    const qsizetype Colon = FirstLine.indexOf(u':', P + W.size());
    if (Colon < 0) continue;
    const String Name = FirstLine.mid(P + W.size(), Colon - P - W.size()).trimmed();
    if (!Name.isEmpty()) return Name;
  }
  return String();
}

// ---- TMain --------------------------------------------------------------------

namespace {

// An operation that reports its steps in the status line: when it ends by an
// error, or after a failure it reported itself (Failed), the status line says
// Failed in place of the step it stopped at or of its "Done.".
class TFailureStatus {
public:
  TFailureStatus(TMain* Main, String Failed)
      : FMain(Main), FFailed(std::move(Failed)), FUncaught(std::uncaught_exceptions()) {}
  ~TFailureStatus() {
    if (!FReported && std::uncaught_exceptions() <= FUncaught) return;
    try {
      FMain->Info(FFailed);
    } catch (...) {
      // The error under way is the one to report.
    }
  }
  TFailureStatus(const TFailureStatus&) = delete;
  TFailureStatus& operator=(const TFailureStatus&) = delete;
  // The operation failed and said so in a message of its own, without an error.
  void Failed() { FReported = true; }

private:
  TMain* FMain;
  String FFailed;
  int FUncaught;
  bool FReported = false;
};

const String CodePageSection = QStringLiteral("Main");
const String CodePageKey = QStringLiteral("CodePage");

// The code page stored in the ini store's file, set before the window's store
// reads that file: a file of the older program may be in that code page.
void ApplyStoredCodePage() {
  TPropSaveFile Probe(nullptr);
  Probe.SetDisableAll(true);  // only read, never written
  try {
    Probe.LoadFile();
  } catch (const Exception&) {
    return;  // the window's own store reports an unreadable file
  }
  const int I = CodePageIndex(Probe.ReadString(CodePageSection, CodePageKey, String()));
  if (I >= 0) SetLegacyCodePage(QLatin1String(WindowsCodePages()[size_t(I)].Name));
}

}  // namespace

TMain::TMain(TComponent* AOwner) : TForm(AOwner) {
  // The data module reports to the window from its first opening on.
  if (DMData) DMData->SetHost(this);
  ApplyStoredCodePage();
  InitComponents();
}

TMain::~TMain() {
  if (DMData && DMData->Host() == this) DMData->SetHost(nullptr);
  if (Main == this) Main = nullptr;
}

void TMain::FormCreate(TObject*) {
  PASFile = new TStringList();
  FormName = new TStringList();
  FormFile = new TStringList();
  tempS = new TStringList();
  OpenDlg->SetInitialDir(GetAppDir());
  LoadState = 0;
  CanConvert = false;
  VelmCompConfig().Global_PropSaveFile = PSFile;
  XLSExp = new TvXLSExport(this);
  XLSExp->SetName(QStringLiteral("XLSExp"));
  // The workbook's titles are the field names, so that it imports back by name.
  XLSExp->SetOptions({xleExportTitles, xleRealFieldNamesAsTitle, xleBoldTitles, xleSetCellFormat, xleSetColumnWidth});
  XLSExp->SetShowProgressBar(true);
  XLSExp->SetActionAfter(aaNone);
  // A first start opens at a size that shows the lists; later the stored one comes back.
  if (!PSMain->FormIsSaved()) {
    const TRect Area = Screen->WorkAreaRect();
    SetBounds(Left(), Top(), std::max(Width(), std::min(1280, Area.Width() * 9 / 10)),
              std::max(Height(), std::min(860, Area.Height() * 9 / 10)));
  }
  FFitTranslation.Init(grTranslation, PSGrid);
  FFitExceptions.Init(grExceptions, PSGrid);
  FFitUsage.Init(grUsage, PSGrid);
  // Forms of one name in the form list are told apart by their form files.
  if (lbDFMFiles->Style() == lbStandard) lbDFMFiles->SetStyle(lbOwnerDrawFixed);
  lbDFMFiles->OnDrawItem = [this](TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State) {
    lbDFMFilesDrawItem(Control, Index, Rect, State);
  };
  lbDFMFiles->SetShowHint(true);
  SetHintShowHook(lbDFMFiles, [this](THintInfo& Info, bool& CanShow) { lbDFMFilesShowHint(Info, CanShow); });
  for (const TCodePageInfo& Page : WindowsCodePages()) cbCodePage->Items()->Add(QLatin1String(Page.Caption));
  // The stored code page, else the one of the original language.
  String Page = PSFile->ReadString(CodePageSection, CodePageKey, String());
  if (CodePageIndex(Page) < 0) Page = LanguageCodePage(LangOrig());
  SetCodePage(Page);
  if (DMData) {
    grTranslation->SetDataSource(DMData->dsList);
    grDictionary->SetDataSource(DMData->dsDicTbl);
    grExceptions->SetDataSource(DMData->dsExc);
    grUsage->SetDataSource(DMData->dsUsage);
    BindMoveButtons();
    // The list opens, closes, moves or changes its rows (a layout change comes as a change too).
    const TNotifyEvent Update = [this](TObject*) { UpdateRecCount(); };
    FRecCountLink = std::make_unique<TvDataLink>(Update, nullptr, Update);
    FRecCountLink->SetDataSource(DMData->dsList);
  }
}

void TMain::FormActivate(TObject*) {
  if (LoadState >= 1) return;
  ShowPage(tsPrj);
  Repaint();
  LoadState = 1;
  AddRes(QStringLiteral("Application started. Version 1.3"));
  if (!DMData || !DMData->OpenDic()) return;
  RefreshDictionary(false);
  AddRes(QStringLiteral("Dictionary opened: ") + DMData->ConDic->HostName());
  if (!DMData->DicWritable())
    AddRes(DMData->DicReadOnlyText(QStringLiteral("nothing can be added to it or changed in it.")));
  LoadLangList();
  const String Last = PSFile->ReadString(QStringLiteral("Main"), QStringLiteral("LastFile"), String());
  if (Last.isEmpty()) return;
  try {
    OpenProject(Last);
  } catch (const Exception& E) {
    // The window stays usable; the next start tries again.
    Application->ShowException(E);
  }
}

void TMain::FormDestroy(TObject*) {
  FRecCountLink.reset();
  if (DMData && DMData->qDicTbl->Active()) PSDic->SaveProperties();
  for (TStrings** List : {&PASFile, &FormName, &FormFile, &tempS}) {
    delete *List;
    *List = nullptr;
  }
}

// A row being edited in one of the editable grids (a rule duplicated or typed
// and not saved) is saved, dropped or keeps the window open, as the user says.
void TMain::FormCloseQuery(TObject*, bool& CanClose) {
  for (TCustomDBGrid* Grid : std::initializer_list<TCustomDBGrid*>{grTranslation, grDictionary, grExceptions, grUsage}) {
    TDataSet* Rows = Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    if (Grid->ReadOnly() || !Rows) continue;
    if (!AskToSaveEdit(Rows)) {
      CanClose = false;
      return;
    }
  }
}

// ---- status line and message log -------------------------------------------------

void TMain::AddRes(const String& Text, bool NewLine) {
  TStrings* Lines = mRes->Lines();
  if (NewLine || Lines->Count() == 0)
    Lines->Add(Text);
  else
    Lines->SetStrings(Lines->Count() - 1, Lines->Strings(Lines->Count() - 1) + Text);
  mRes->SetSelStart(int(mRes->Text().size()));
}

void TMain::Info(const String& Text) {
  gbStatus->SetCaption(Text);
  gbStatus->Repaint();
}

// ---- pages ----------------------------------------------------------------------

void TMain::ShowPage(TTabSheet* Page) {
  Page->SetTabVisible(true);
  pc->SetActivePageEx(Page);
}

void TMain::pcChange(TObject*) {
  ActiveGr = nullptr;
  TTabSheet* Page = pc->ActivePage();
  if (Page == tsDictionary) {
    ActiveGr = grDictionary;
  } else if (Page == tsExceptions) {
    ActiveGr = grExceptions;
  } else if (Page == tsTranslation) {
    ActiveGr = grTranslation;
  } else if (Page == tsUsage) {
    if (DMData && DMData->ConDic->Connected()) DMData->qUsage->RequeryEx(true);
    ActiveGr = grUsage;
    chUsageProcClick(chUsageProc);
  }
  if (vDBAction) vDBAction->SetActiveGrid(dynamic_cast<TvDBGrid*>(ActiveGr));
  for (TvDBGridColumnFit* Fit : {&FFitTranslation, &FFitExceptions, &FFitUsage}) Fit->Fit();
}

// ---- the code page of ANSI text ------------------------------------------------------

String TMain::CodePage() const {
  const int I = cbCodePage->ItemIndex();
  return I >= 0 ? QLatin1String(WindowsCodePages()[size_t(I)].Name) : QLatin1String(DefaultCodePage);
}

void TMain::SetCodePage(const String& Name) {
  int I = CodePageIndex(Name);
  if (I < 0) I = CodePageIndex(QLatin1String(DefaultCodePage));
  cbCodePage->SetItemIndex(I);
  const String Page = QLatin1String(WindowsCodePages()[size_t(I)].Name);
  SetLegacyCodePage(Page);
  PSFile->WriteString(CodePageSection, CodePageKey, Page);
}

void TMain::cbCodePageChange(TObject*) { SetCodePage(CodePage()); }

void TMain::cbLangOrig_nostoreChange(TObject*) {
  // A language with a code page of its own brings it along; the user may choose another.
  const String Page = LanguageCodePage(LangOrig());
  if (!Page.isEmpty()) SetCodePage(Page);
}

void TMain::chUsageProcClick(TObject*) {
  const bool On = chUsageProc->Checked();
  btUsageFilter->SetEnabledAll(On);
  btUsageDelete->SetEnabledAll(On);
}

// ---- lists ----------------------------------------------------------------------

void TMain::LoadLangList() {
  RequeryADODataSet(DMData->qLangList, nullptr);
  // The texts come from the ini store; filling the items keeps them.
  const String Orig = cbLangOrig_nostore->Text(), Dest = cbLangDest_nostore->Text();
  FillListFromDataSet(DMData->qLangListLang, nullptr, cbLangOrig_nostore->Items());
  cbLangDest_nostore->Items()->Assign(cbLangOrig_nostore->Items());
  cbLangOrig_nostore->SetText(Orig);
  cbLangDest_nostore->SetText(Dest);
}

void TMain::RefreshDictionary(bool KeepPos) {
  TQueryUDB* Q = DMData->qDicTbl;
  int ID = 0;
  if (KeepPos) {
    if (Q->Active()) {
      PSDic->SaveProperties();
      ID = Q->FieldByName(QStringLiteral("TextID"))->AsInteger();
    }
    // A changed set of languages gives a new set of columns.
    Q->Close();
  }
  if (!Q->Active()) Q->Open();
  // Columns fit their titles and data (a new language column is seen at once);
  // saved settings go over it.
  grDictionary->SetColumnWidth(cwDataLabelWidth, 0);
  PSDic->ReadProperties();
  FitProjectColumn();
  grDictionary->ReSort();
  if (ID > 0) LocateFieldValue(Q->FieldByName(QStringLiteral("TextID")), Variant(ID), false);
}

void TMain::FitProjectColumn() {
  TColumn* Column = nullptr;
  for (int I = 0; I < grDictionary->Columns()->Count(); ++I)
    if (SameText(grDictionary->Columns()->Items(I)->FieldName(), QStringLiteral("ProjectName")))
      Column = grDictionary->Columns()->Items(I);
  if (!Column || !Column->Visible()) return;
  // The project names are few; the grid's own fitting stops at its widest
  // column width and at its first rows.
  int Need = grDictionary->GetTitleWidth(Column);
  TADOQuery Q(nullptr);
  Q.SetConnection(DMData->ConDic);
  Q.SQL()->SetText(QStringLiteral("SELECT DISTINCT ProjectName FROM Projects"));
  Q.Open();
  for (; !Q.Eof(); Q.Next())
    Need = std::max(Need, grDictionary->CellTextWidth(Q.Fields()->Fields(0)->AsString(), Column->Font()) + 8);
  if (Column->Width() < Need) Column->SetWidth(Need);
}

void TMain::ReloadDataList() {
  lblAddToDic->SetVisible(tcList->TabIndex() == 0);
  static const char* const Conds[] = {"Translated=false AND [Exception]=false AND Ignore=false", "Translated=true",
                                      "Ignore=true", "[Exception]=true"};
  const int Tab = tcList->TabIndex();
  QStringList Parts{(Tab >= 0 && Tab < 4) ? QLatin1String(Conds[Tab]) : QStringLiteral("1=1")};
  // The filter's entries after "- All -" are the listed forms; the rows of
  // one are those stored for its form file (none when it is not loaded).
  const int Form = cbFormList->ItemIndex();
  if (Form > 0) Parts << QStringLiteral("FormID = :FormID");
  TQueryUDB* Q = DMData->qList;
  if (!DMData->ConPrj->Connected()) return;
  Q->Close();
  Q->SetSQLWhere(JoinConditionsAnd(Parts));
  if (Form > 0)
    Q->Parameters()->ParamByName(QStringLiteral("FormID"))->SetValue(Variant(DMData->StoredFormIDs({FormKey(Form - 1)}).front()));
  Q->Open();
  UpdateRecCount();
  if (pc->ActivePage() == tsTranslation) FFitTranslation.Fit();
}

void TMain::UpdateRecCount() {
  TQueryUDB* Q = DMData ? DMData->qList : nullptr;
  lblRecCount->SetCaption(QStringLiteral("%1 records").arg(Q && Q->Active() ? Q->RecordCount() : 0));
}

void TMain::ReportTranslationState() {
  if (!DMData || !DMData->ConPrj->Connected()) return;
  const TDMData::TListCounts N = DMData->ListCounts();
  AddRes(QStringLiteral("Translation state (translated / all): %1 / %2;  records to translate: %3")
             .arg(N.Translated)
             .arg(N.All)
             .arg(N.Open));
}

// ---- projects ---------------------------------------------------------------------

void TMain::btAddPrjClick(TObject*) {
  if (OpenDlg->Execute()) OpenProject(OpenDlg->FileName());
}

void TMain::btOpenPrjClick(TObject*) {
  const int I = lbProjects->ItemIndex();
  if (I >= 0) OpenProject(lbProjects->Items()->Strings(I));
}

void TMain::lbProjectsDblClick(TObject*) { btOpenPrj->Click(); }

void TMain::gbProjectsDropFiles(TObject*, int, int) {
  if (gbProjects->DropFilesCount() > 0) OpenProject(gbProjects->GetDropFileNames(0));
}

void TMain::lbProjectsDragOver(TObject*, TObject*, int, int Y, TDragState, bool& Accept) {
  Accept = true;
  const int Target = Y / std::max(1, lbProjects->ItemHeight()) + lbProjects->TopIndex();
  const int From = lbProjects->ItemIndex();
  if (From >= 0 && Target != From && Target < lbProjects->Count()) MoveListBoxItem(lbProjects, From, Target);
}

void TMain::vHTMLLabel3AnchorClick(TObject*, const String& LinkName) {
  if (LinkName.compare(QLatin1String("Del"), Qt::CaseInsensitive) == 0) {
    const int I = lbProjects->ItemIndex();
    if (I < 0) return;
    lbProjects->Items()->Delete(I);
    // The open project goes with its entry: nothing acts on it any more.
    if (!FProjectFile.isEmpty() && lbProjects->Items()->IndexOf(FProjectFile) < 0) CloseProject();
  } else if (LinkName.compare(QLatin1String("Sort"), Qt::CaseInsensitive) == 0) {
    // Sorted once: later additions are appended again.
    lbProjects->SetSorted(true);
    lbProjects->SetSorted(false);
  }
}

void TMain::lblCheckDFMAnchorClick(TObject*, const String& LinkName) {
  if (LinkName.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0)
    lbDFMFiles->CheckAll(cbChecked, true, true);
  else if (LinkName.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
    lbDFMFiles->CheckAll(cbUnchecked, true, true);
}

void TMain::lblHelpClick(TObject*) {
  for (const char* Name : {"help.pdf", "help.html"}) {
    const String File = GetAppDir() + QLatin1String(Name);
    if (FileExists(File)) {
      ShellExec(File, {}, String(), SW_SHOWNORMAL, true);
      return;
    }
  }
  ShellExec(QLatin1String(OnlineHelpURL), {}, String(), SW_SHOWNORMAL, true);
}

String TMain::ProjectDBDir() const { return AppDir->GetDirDef(QStringLiteral("ProjectDir"), GetAppDataDir(), true); }

namespace {

// A project file as its database records it: its full path, symbolic links resolved.
String ProjectFileIdentity(const String& FileName) {
  const QFileInfo Info(ResolvePathCase(ExpandFileName(String(FileName).replace(u'\\', u'/'))));
  return Info.exists() ? Info.canonicalFilePath() : QDir::cleanPath(Info.absoluteFilePath());
}

}  // namespace

String TMain::ProjectDBFile(const String& ProjectFile) {
  const String Base = ProjectDBDir() + ChangeFileExt(ExtractFileName(ProjectFile), String());
  String Unclaimed;
  for (int N = 1;; ++N) {
    const String Path = Base + (N == 1 ? String() : QStringLiteral("_%1").arg(N)) + QStringLiteral(".mdb");
    if (!FileExists(Path)) return Unclaimed.isEmpty() ? Path : Unclaimed;
    String Owner;
    try {
      if (DMData) Owner = DMData->RecordedProjectFile(Path);
    } catch (const Exception&) {
      // Opening it shows what is wrong with it.
    }
    if (Owner.isEmpty()) {
      if (Unclaimed.isEmpty()) Unclaimed = Path;
    } else if (Owner == ProjectFile) {
      return Path;
    }
  }
}

void TMain::ClearProject() {
  cbFormList->Items()->Clear();
  ePrj->SetText(String());
  lbDFMFiles->Items()->Clear();
  lbPASFiles->Items()->Clear();
  PASFile->Clear();
  FormName->Clear();
  FormFile->Clear();
  FProjectFolder.clear();
  // The last save's report belongs to the project it saved.
  mSaveInfo->Lines()->Clear();
  if (DMData) DMData->ConPrj->Close();
}

void TMain::ShowLoadedForms() {
  const std::vector<int> Stored = DMData->StoredFormIDs(FormKeys());
  for (int I = 0; I < lbDFMFiles->Count(); ++I) lbDFMFiles->SetChecked(I, Stored[size_t(I)] >= 0);
}

void TMain::ForgetProject() {
  ClearProject();
  FProjectFile.clear();
  ePrj->SetHint(String());
  SetCaption(Application->Title());
}

void TMain::CloseProject() {
  const String File = FProjectFile;
  ForgetProject();
  // Not opened again at the next start.
  PSFile->WriteString(QStringLiteral("Main"), QStringLiteral("LastFile"), String());
  // The pages that showed the project's files.
  tv->Items()->Clear();
  lDFM->SetCaption(String());
  tsDFM->SetTabVisible(false);
  UpdateRecCount();
  if (!File.isEmpty()) AddRes(QStringLiteral("Project closed: %1").arg(File));
  Info(String());
}

void TMain::OpenProject(const String& FileName) {
  int Index = lbProjects->Items()->IndexOf(FileName);
  if (Index < 0) Index = lbProjects->Items()->Add(FileName);
  lbProjects->SetItemIndex(Index);

  Info(QStringLiteral("Loading project..."));
  TFailureStatus Failure(this, QStringLiteral("Loading project failed."));
  try {
    LoadProject(FileName);
  } catch (...) {
    // Without its form list the project's rows are not worked on: the file
    // is not left as the open project.
    ForgetProject();
    throw;
  }
  Info(QStringLiteral("Done."));
}

void TMain::LoadProject(const String& FileName) {
  ClearProject();
  FProjectFile = FileName;

  const String Name = ExtractFileName(String(FileName).replace(u'\\', u'/'));
  const String Own = ProjectFileIdentity(FileName);
  OpenProjectDB(ProjectDBFile(Own));
  if (DMData && DMData->ConPrj->Connected() && !DMData->PrjWritable()) {
    // Read only: what it holds is listed and saved, nothing is written into it.
    AddRes((DMData->PrjFormsInSession()
                ? QStringLiteral("The project database %1 was made by an older version and cannot be written, so it "
                                 "is not upgraded: its forms are matched to their form files for this opening only, "
                                 "and nothing can be loaded, translated or marked in it. It is open for reading; the "
                                 "localized DFM files can be saved from it.")
                : QStringLiteral("The project database %1 cannot be written: its forms cannot be matched to moved form "
                                 "files, and nothing can be loaded, translated or marked in it. It is open for "
                                 "reading; the localized DFM files can be saved from it."))
               .arg(DMData->ConPrj->FileName()));
  } else if (DMData && DMData->ConPrj->Connected()) {
    try {
      DMData->RecordProjectFile(Own);
    } catch (const Exception& E) {
      // A database that cannot be written still serves; the next opening tries again.
      AddRes(QStringLiteral("The project file cannot be recorded in its database: %1").arg(E.Message()));
    }
  }
  PSFile->WriteString(QStringLiteral("Main"), QStringLiteral("LastFile"), FileName);
  ePrj->SetText(Name);
  ePrj->SetHint(FileName);
  SetCaption(Application->Title() + QStringLiteral(" - %1").arg(Name));
  if (DMData && DMData->ConDic->Connected()) DMData->FindDicProject(Name);

  // Unit paths are relative to the project file's folder.
  const String Project = ResolvePathCase(ExpandFileName(FileName));
  TStringList Text;
  Text.LoadFromFile(Project);
  const String Folder = ExtractFilePath(Project);
  FProjectFolder = Folder;
  const QStringList Entries = ProjectUnitEntries(Text.Text(), ExtractFileExt(Project));

  lbDFMFiles->Items()->BeginUpdate();
  try {
    for (const String& Entry : Entries) {
      String Source = UnitEntrySourcePath(Entry);
      if (Source.isEmpty()) continue;
      Source.replace(u'\\', u'/');
      if (!Source.startsWith(u'/')) Source = Folder + Source;
      Source = ResolvePathCase(ExpandFileName(Source));
      AddPASFile(Source);
      const String Form = ChangeFileExt(Source, QStringLiteral(".dfm"));
      if (FileExists(Form)) AddDFMFile(ResolvePathCase(Form));
    }
  } catch (...) {
    lbDFMFiles->Items()->EndUpdate();
    throw;
  }
  lbDFMFiles->Items()->EndUpdate();

  bool Loaded = false;
  if (DMData && DMData->ConPrj->Connected()) {
    DMData->eqPrjForms->RequeryEx(true);
    Loaded = !DMData->eqPrjForms->IsEmpty();
  }
  // A file that lists no unit source and does not read as a program, library
  // or package (empty, or no project file at all) is not opened over the forms
  // loaded before. A project that names no form unit is one without forms: its
  // stored forms are kept and named below.
  if (Loaded && PASFile->Count() == 0 && !ReadsAsProject(Text.Text(), ExtractFileExt(Project))) {
    // It will not become one by itself: not opened again at the next start.
    PSFile->WriteString(QStringLiteral("Main"), QStringLiteral("LastFile"), String());
    const String Refusal =
        QStringLiteral("The project file \"%1\" does not read as a program, library or package: it is empty or not a "
                       "project file. The project is not opened, and the texts stored for it stay as they are.")
            .arg(Project);
    AddRes(Refusal);
    throw EInOutError(Refusal);
  }

  cbFormList->Items()->Assign(FormName);
  cbFormList->Items()->Insert(0, QStringLiteral("- All -"));
  cbFormList->SetItemIndex(0);

  // Check marks: the forms loaded last time, or every form of a new project.
  if (Loaded) {
    DMData->MatchStoredForms(FormKeys(), FormName->ToStringList(), FProjectFolder);
    ShowLoadedForms();
  } else {
    lbDFMFiles->CheckAll(cbChecked, true, true);
  }
  AddRes(QStringLiteral("Project loaded, count of PAS files: %1, count of DFM files: %2")
             .arg(lbPASFiles->Count())
             .arg(lbDFMFiles->Count()));
}

void TMain::OpenProjectDB(const String& Path) {
  if (!FileExists(Path)) {
    // The template is made from its script when it is missing; a copy that
    // fails is reported with its cause.
    const String Template = TDMData::ProjectTemplateFileName();
    String Why = QStringLiteral("the project template is missing");
    if (!DMData->EnsureProjectTemplate() || !CopyFile(Template, Path, true, &Why)) {
      AddRes(QStringLiteral("Cannot copy the project template %1 to %2").arg(Template, Path));
      AddRes(QStringLiteral("New project database NOT created: %1 (%2)").arg(Path, Why));
      AddRes(QStringLiteral("Project database NOT opened, functions is limited."));
      return;
    }
    AddRes(QStringLiteral("New project database created: %1").arg(Path));
  }
  if (DMData->OpenPrj(Path))
    AddRes(QStringLiteral("Project database opened: %1").arg(Path));
  else
    AddRes(QStringLiteral("Project database NOT opened, functions is limited."));
}

String TMain::FormKey(int Index) const { return QDir(FProjectFolder).relativeFilePath(FormFile->Strings(Index)); }

QStringList TMain::FormKeys() const {
  QStringList Keys;
  for (int I = 0; I < FormFile->Count(); ++I) Keys << FormKey(I);
  return Keys;
}

void TMain::AddPASFile(const String& Path) {
  if (PASFile->IndexOf(Path) >= 0) return;
  PASFile->Add(Path);
  lbPASFiles->Items()->Add(ExtractFileName(Path));
}

TMain::TFormRead TMain::ReadTextForm(const String& Path, String& Name, String& Why) {
  auto Read = [&] {
    tempS->LoadFromFile(Path);
    Name = tempS->Count() > 0 ? TextFormName(tempS->Strings(0)) : String();
    return !Name.isEmpty();
  };
  Why.clear();
  if (Read()) return TFormRead::Text;
  if (!CanConvert &&
      DlgYesNo(QStringLiteral("The DFM file %1 is not a text file.<BR>Convert DFM files to text format?")
                   .arg(HTMLLabelEscape(Path))) != mrYes)
    return TFormRead::NotConverted;
  CanConvert = true;
  if (RunFormConverter(Path, Why, 30000, ConverterProgram) && Read()) return TFormRead::Text;
  return TFormRead::NotText;
}

String TMain::NotTextDetail(TFormRead Result, const String& Why) {
  if (Result == TFormRead::NotConverted) return QStringLiteral("it was not converted to text");
  return Why.isEmpty() ? QStringLiteral("the form converter cannot read it either") : Why;
}

void TMain::AddDFMFile(const String& Path) {
  if (FormFile->IndexOf(Path) >= 0) return;
  String Name, Error;
  const TFormRead Read = ReadTextForm(Path, Name, Error);
  if (Read == TFormRead::NotConverted) return;
  if (Read == TFormRead::NotText) {
    if (!Error.isEmpty()) AddRes(Error);
    DlgWarning(QStringLiteral("Invalid format of file: %1").arg(HTMLLabelEscape(Path)) +
               (Error.isEmpty() ? String() : QStringLiteral("<BR>") + HTMLLabelEscape(Error)));
    return;
  }
  FormName->Add(Name);
  FormFile->Add(Path);
  lbDFMFiles->Items()->Assign(FormName);
}

void TMain::lbDFMFilesDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
  TCanvas* C = lbDFMFiles->Canvas();
  C->FillRect(Rect);
  if (Index < 0 || Index >= lbDFMFiles->Count()) return;
  const String Name = lbDFMFiles->Items()->Strings(Index);
  C->TextOut(Rect.Left + 2, Rect.Top, Name);
  if (Index >= FormFile->Count() || lbDFMFiles->Items()->ToStringList().count(Name) < 2) return;
  if (!State.Contains(odSelected)) C->Font()->SetColor(clGrayText);
  C->TextOut(Rect.Left + 2 + C->TextWidth(Name + QStringLiteral("  ")), Rect.Top, FormKey(Index));
}

void TMain::lbDFMFilesShowHint(THintInfo& Info, bool& CanShow) {
  const int I = lbDFMFiles->ItemAtPos(Info.CursorPos, true);
  CanShow = I >= 0 && I < FormFile->Count();
  if (!CanShow) return;
  Info.HintStr = FormKey(I);
  // Another entry under the mouse asks again.
  Info.CursorRect = lbDFMFiles->ItemRect(I);
}

// ---- the form-content page ------------------------------------------------------------

void TMain::lbDFMFilesDblClick(TObject*) {
  const int I = lbDFMFiles->ItemIndex();
  if (I < 0) return;
  tv->Items()->BeginUpdate();
  try {
    lDFM->SetCaption(FormFile->Strings(I));
    ParseFormFile(I, tv->Items());
    tv->FullExpand();
    if (tv->Items()->Count() > 0) tv->SetSelected(tv->Items()->GetFirstNode());
  } catch (...) {
    tv->Items()->EndUpdate();
    throw;
  }
  tv->Items()->EndUpdate();
  ShowPage(tsDFM);
}

void TMain::lblShowDFMAnchorClick(TObject*, const String& LinkName) {
  const int I = lbDFMFiles->ItemIndex();
  if (I < 0) return;
  if (LinkName.compare(QLatin1String("Tree"), Qt::CaseInsensitive) == 0) {
    lbDFMFilesDblClick(lbDFMFiles);
  } else if (LinkName.compare(QLatin1String("Trans"), Qt::CaseInsensitive) == 0) {
    cbFormList->SetItemIndex(I + 1);
    ShowPage(tsTranslation);
    ReloadDataList();
  } else if (LinkName.compare(QLatin1String("Load"), Qt::CaseInsensitive) == 0) {
    LoadAndTranslateSelected();
  }
}

// ---- the data module's host ---------------------------------------------------------

String TMain::LangOrig() const { return cbLangOrig_nostore->Text(); }
String TMain::LangDest() const { return cbLangDest_nostore->Text(); }
String TMain::ProjectName() const { return ePrj->Text(); }
bool TMain::UsageProc() const { return chUsageProc->Checked(); }
bool TMain::ResetUsage() const { return chResetUsage->Checked(); }
TCanvas* TMain::TextCanvas() const { return const_cast<TMain*>(this)->Canvas(); }

// ---- loading, translating and saving form files ----------------------------------------

// One long operation at a time: a second one (started from a dialog the first
// one shows) does not run.
class TBusyGuard {
public:
  explicit TBusyGuard(TMain* Main) : FMain(Main), FEntered(!Main->FBusy) { FMain->FBusy = true; }
  ~TBusyGuard() {
    if (FEntered) FMain->FBusy = false;
  }
  TBusyGuard(const TBusyGuard&) = delete;
  TBusyGuard& operator=(const TBusyGuard&) = delete;
  // False when another operation runs.
  bool Entered() const { return FEntered; }

private:
  TMain* FMain;
  bool FEntered;
};

namespace {

// The rows of one form as the localized writer consumes them.
class TDataSetRows : public TDFMRowCursor {
public:
  explicit TDataSetRows(TDMData* DM) : FDM(DM) {}
  bool Eof() const override { return FDM->eqPrjData->Eof(); }
  String ComponentName() const override { return FDM->eqPrjDataComponentName->AsString(); }
  String PropertyName() const override { return FDM->eqPrjDataPropertyName->AsString(); }
  String ValueOriginal() const override { return FDM->eqPrjDataValueOriginal->AsString(); }
  String ValueTranslated() const override { return FDM->eqPrjDataValueTranslated->AsString(); }
  bool Ignore() const override { return FDM->eqPrjDataIgnore->AsBoolean(); }
  void Next() override { FDM->eqPrjData->Next(); }

private:
  TDMData* FDM;
};

const char* const NoProjectText = "Open a project first.";

// A folder name part from the user: a plain name (no delimiter, not "." or "..").
bool IsPlainFolderName(const String& Name) {
  return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..") &&
         !Name.contains(u'/') && !Name.contains(u'\\');
}

}  // namespace

void TMain::ParseFormFile(int Index, TTreeNodes* Tree) {
  const String File = FormFile->Strings(Index);
  // The file may have been saved as binary since the project was opened.
  String Name, Why;
  const TFormRead Read = ReadTextForm(File, Name, Why);
  if (Read != TFormRead::Text)
    throw EDFMError(QStringLiteral("%1 is not a text DFM file: %2").arg(File, NotTextDetail(Read, Why)));
  TDFMContext Context;
  Context.FileName = File;
  ProcessDFM(lbDFMFiles->Items()->Strings(Index), Tree, tempS, nullptr, Context);
}

QStringList TMain::LoadDFMIntoProject(int Index, TTreeNodes* Tree, const QStringList& Files) {
  const String File = Files[Index];
  const TDMData::TFormsOfFile Stored = DMData->StoredFormsOf(Files, FormName->ToStringList(), FProjectFolder, Index);
  QStringList Said;
  // Older forms replaced or left are named as the opening names them.
  const bool Replaces = !Stored.Own.empty() || !Stored.Undecided.empty();
  for (const TDMData::TUnlistedForm& F : Replaces ? DMData->UnlistedForms(Files) : std::vector<TDMData::TUnlistedForm>()) {
    if (std::ranges::find(Stored.Own, F.ID) != Stored.Own.end())
      Said << QStringLiteral("The stored texts of the form %1 are replaced by those loaded from %2.")
                  .arg(TDMData::DescribeForm(F), File);
    else if (std::ranges::find(Stored.Undecided, F.ID) != Stored.Undecided.end())
      Said << QStringLiteral("The stored texts of the form %1 stay: it cannot be told whether they are those of %2 or "
                             "of another form of its name.")
                  .arg(TDMData::DescribeForm(F), File);
  }
  for (const int Gone : Stored.Own) DMData->ConPrj->Execute(QStringLiteral("DELETE From Forms WHERE FormID=?"), {Variant(Gone)});
  DMData->AddToData(lbDFMFiles->Items()->Strings(Index), Stored.FormID, Tree, File);
  return Said;
}

// A project is open when its database is: a database that could not be made or
// opened, or a project file that could not be read, leaves none.
bool TMain::CheckProjectOpen() {
  if (DMData && DMData->ConPrj->Connected()) return true;
  DlgWarning(QLatin1String(NoProjectText));
  return false;
}

bool TMain::CheckProjectWritable() {
  return CheckProjectOpen() && DMData->CheckPrjWritable();
}

void TMain::btLoadTransClick(TObject*) {
  TBusyGuard Busy(this);
  if (!Busy.Entered()) return;
  if (!CheckProjectWritable()) return;
  if (LangOrig().isEmpty() || LangDest().isEmpty()) {
    DlgWarning(QStringLiteral("Select or enter original and destination language."));
    return;
  }
  TQueryUDB* Data = DMData->eqPrjData;
  Data->RequeryEx(true);
  // Texts stored for forms that no listed file takes go too: that is asked
  // every time, naming them; the first ten, and how many more, so that the
  // question and its buttons stay on the screen.
  constexpr size_t Named = 10;
  const std::vector<TDMData::TUnlistedForm> Forms = DMData->UnlistedForms(FormKeys());
  QStringList Unlisted;
  for (size_t I = 0; I < Forms.size() && I < Named; ++I) Unlisted << HTMLLabelEscape(TDMData::DescribeForm(Forms[I]));
  if (Forms.size() == Named + 1)
    Unlisted << QStringLiteral("and 1 more form");
  else if (Forms.size() > Named)
    Unlisted << QStringLiteral("and %1 more forms").arg(Forms.size() - Named);
  if (!Unlisted.isEmpty()) {
    if (DlgYesNoTitle(QStringLiteral("This action delete all resources in project and reload original text from DFM "
                                     "files."),
                      QStringLiteral("It deletes too the texts stored for forms that no DFM file of the project "
                                     "takes:<BR>%1<BR><BR>Continue?")
                          .arg(Unlisted.join(QStringLiteral("<BR>")))) != mrYes)
      return;
  } else if (!Data->IsEmpty() &&
             ShowConfirmDlg(QStringLiteral("This action delete all resources in project and reload original text from "
                                           "DFM files.<BR><BR>Continue?"),
                            QStringLiteral("ReloadProject"), PSFile) != mrOk) {
    return;
  }
  TFailureStatus Failure(this, QStringLiteral("Load and Translate all failed."));
  // Every checked form file is read before a row goes: one that cannot be read
  // leaves the project as it was.
  std::vector<int> Checked;
  std::vector<std::unique_ptr<TTreeNodes>> Trees;
  for (int I = 0; I < lbDFMFiles->Count(); ++I) {
    if (!lbDFMFiles->Checked(I)) continue;
    Info(QStringLiteral("Reading DFM files...%1 of %2").arg(I + 1).arg(lbDFMFiles->Count()));
    Trees.push_back(std::make_unique<TTreeNodes>());
    ParseFormFile(I, Trees.back().get());
    Checked.push_back(I);
  }
  int Loaded = 0;
  {
    TRowLoopGuard Guard(Data);
    InTransaction(DMData->ConPrj, [&] {
      DMData->ConPrj->Execute(QStringLiteral("DELETE From Forms"));
      DMData->eqPrjForms->RequeryEx(true);
      Data->RequeryEx(true);
      const QStringList Files = FormKeys();
      for (size_t K = 0; K < Checked.size(); ++K) {
        const int I = Checked[K];
        Info(QStringLiteral("Loading objects from DFM...%1 of %2").arg(I + 1).arg(lbDFMFiles->Count()));
        lbDFMFiles->SetItemIndex(I);
        // Nothing is stored any more but the forms loaded before it here.
        LoadDFMIntoProject(I, Trees[K].get(), Files);
        ++Loaded;
      }
    });
  }
  Info(QStringLiteral("Done."));
  ShowLoadedForms();
  AddRes(QStringLiteral("Resources loaded. Forms: %1; Resources: %2 ").arg(Loaded).arg(Data->RecordCount()));
  DMData->ProcExceptions(true);
  DMData->Translate(true);
  ReloadDataList();
  ShowPage(tsTranslation);
}

void TMain::LoadAndTranslateSelected() {
  TBusyGuard Busy(this);
  if (!Busy.Entered()) return;
  const int I = lbDFMFiles->ItemIndex();
  if (I < 0 || !CheckProjectWritable()) return;
  TFailureStatus Failure(this, QStringLiteral("Load and translate failed."));
  DMData->eqPrjForms->RequeryEx(true);
  DMData->eqPrjData->RequeryEx(true);
  // The file is read before its rows go.
  TTreeNodes Tree;
  ParseFormFile(I, &Tree);
  const String Name = lbDFMFiles->Items()->Strings(I);
  // Only the rows certainly this form's own go: those stored under its file,
  // or by an older version where the opening's matching gives them its file.
  // Rows of another form of its name stay, whatever their texts.
  const QStringList Files = FormKeys();
  const TDMData::THandWork Work =
      DMData->HandWork(DMData->StoredFormsOf(Files, FormName->ToStringList(), FProjectFolder, I).Own);
  // Translations and ignore marks made by hand are not in the dictionary:
  // their loss is confirmed as "Load and Translate all" confirms it, with the
  // same "No confirmation next time".
  if (Work.Translated > 0 || Work.Ignored > 0) {
    String Held, Lost;
    if (Work.Translated > 0 && Work.Ignored > 0) {
      Held = QStringLiteral("%1 of them translated and %2 marked as ignored").arg(Work.Translated).arg(Work.Ignored);
      Lost = QStringLiteral("translations that the dictionary does not hold and the marks are lost");
    } else if (Work.Translated > 0) {
      Held = QStringLiteral("%1 of them translated").arg(Work.Translated);
      Lost = QStringLiteral("translations that the dictionary does not hold are lost");
    } else {
      Held = QStringLiteral("%1 of them marked as ignored").arg(Work.Ignored);
      Lost = QStringLiteral("the marks are lost");
    }
    if (ShowConfirmDlg(QStringLiteral("Loading %1 again deletes the texts stored for the form %2, %3: %4.<BR><BR>"
                                      "Continue?")
                           .arg(HTMLLabelEscape(Files[I]), HTMLLabelEscape(Name), Held, Lost),
                       QStringLiteral("ReloadProject"), PSFile) != mrOk)
      return;
  }
  Info(QStringLiteral("Loading objects from DFM...%1 of %2").arg(1).arg(1));
  {
    TRowLoopGuard Guard(DMData->eqPrjData);
    QStringList Said;
    InTransaction(DMData->ConPrj, [&] { Said = LoadDFMIntoProject(I, &Tree, Files); });
    for (const String& Line : Said) AddRes(Line);
  }
  Info(QStringLiteral("Done."));
  ShowLoadedForms();
  DMData->ProcExceptions(false);
  DMData->Translate(false);
  ReloadDataList();
}

void TMain::tcListChange(TObject*) { ReloadDataList(); }

void TMain::tcListResize(TObject*) {
  TRect R = tcList->ClientRect();
  cbFormList->SetLeft(R.Right - 8 - cbFormList->Width());
  lblFormList->SetLeft(cbFormList->Left() - 6 - lblFormList->Width());
}

void TMain::btRetranslateClick(TObject* Sender) {
  TBusyGuard Busy(this);
  if (!Busy.Entered()) return;
  if (!CheckProjectWritable()) return;
  const bool All = Sender == btRetranslateAll;
  TFailureStatus Failure(this,
                         All ? QStringLiteral("Retranslate all failed.") : QStringLiteral("Translate missing failed."));
  DMData->ProcExceptions(All);
  DMData->Translate(All);
  ReloadDataList();
}

void TMain::btAddToExceptionsClick(TObject*) {
  if (!CheckProjectWritable()) return;
  TField* Field = grTranslation->SelectedField();
  if (!Field) return;
  const String FieldName = Field->FieldName();
  const String Value = Field->AsString();
  if (DMData->ExceptionRuleHeld(FieldName, Value)) {
    // Not added again (also when this is the retry of a marking that failed):
    // the texts it matches are marked below.
    AddRes(QStringLiteral("Exception rule already in the dictionary: %1 = %2").arg(FieldName, Value));
  } else {
    // The rules are kept in the dictionary.
    if (!DMData->CheckDicWritable(QStringLiteral("no exception rule can be added to it."))) return;
    TQueryUDB* Exc = DMData->eqExc;
    // A write that fails says so in the status line, as the other writers'.
    TFailureStatus Failure(this, QStringLiteral("Add selection to Exceptions failed."));
    if (!DMData->WriteDic(
            QStringLiteral("The exception rule was not added to the dictionary %1.").arg(DMData->DicFile()), [&] {
              Exc->Append();
              DMData->eqExcFieldName->SetAsString(FieldName);
              DMData->eqExcValue->SetAsString(Value);
              DMData->eqExcAnywhere->SetAsBoolean(false);
              Exc->Post();
            })) {
      Failure.Failed();
      return;
    }
    Exc->RequeryEx(true);
    AddRes(QStringLiteral("Exception rule added: %1 = %2").arg(FieldName, Value));
  }
  // The texts the rule matches leave the texts to translate at once.
  TBusyGuard Busy(this);
  if (!Busy.Entered()) return;
  TFailureStatus Failure(this, QStringLiteral("Marking exceptions failed."));
  DMData->ProcExceptions(false);
  ReloadDataList();
  ReportTranslationState();
}

void TMain::lblAddToDicAnchorClick(TObject*, const String&) {
  TBusyGuard Busy(this);
  if (!Busy.Entered()) return;
  if (!CheckProjectOpen()) return;
  // Refused before the command starts, as the other writers of the dictionary
  // are: the status line keeps what it said.
  if (!DMData->CheckDicWritable(QString::fromLatin1(TDMData::AddToDicRefused))) return;
  TFailureStatus Failure(this, QStringLiteral("Add to dictionary failed."));
  if (!DMData->AddToDic()) Failure.Failed();
  RefreshDictionary(true);
}

String TMain::SaveNamesProblem() const {
  for (const String& Lang : {LangOrig(), LangDest()})
    if (!IsPlainLangCode(Lang))
      return QStringLiteral("The language \"%1\" cannot name a folder: use 1 to 10 letters, digits, \"-\" or \"_\".")
          .arg(Lang);
  const String Sub = String(eDFMSubDir->Text()).replace(u'\\', u'/');
  const QStringList Parts = Sub.split(u'/', Qt::SkipEmptyParts);
  if (Sub.startsWith(u'/') || !std::all_of(Parts.begin(), Parts.end(), IsPlainFolderName))
    return QStringLiteral("The subdirectory \"%1\" must lie inside the folder of the DFM files.").arg(Sub);
  return String();
}

void TMain::AddSaveInfo(const String& Line) {
  mSaveInfo->Lines()->Add(Line);
  AddRes(Line);
}

void TMain::btSaveDFMClick(TObject*) {
  TBusyGuard Busy(this);
  if (!Busy.Entered()) return;
  // The page "Final" shows what this save writes, and nothing of an earlier one.
  mSaveInfo->Lines()->Clear();
  String Refusal = DMData && DMData->ConPrj->Connected() ? SaveNamesProblem() : String(QLatin1String(NoProjectText));
  // Each form's rows are those stored for its form file.
  std::vector<int> StoredID;
  if (Refusal.isEmpty()) {
    StoredID = DMData->StoredFormIDs(FormKeys());
    if (StoredID.empty())
      Refusal = QStringLiteral("The project lists no DFM files.");
    else if (std::none_of(StoredID.begin(), StoredID.end(), [](int ID) { return ID >= 0; }))
      Refusal = QStringLiteral("No DFM file of the project is loaded: \"Load and Translate all\" loads them.");
  }
  if (!Refusal.isEmpty()) {
    AddSaveInfo(QStringLiteral("Nothing saved: %1").arg(Refusal));
    DlgWarning(HTMLLabelEscape(Refusal));
    return;
  }
  TQueryUDB* Data = DMData->eqPrjData;
  Data->RequeryEx(true);
  MismatchNum = 0;
  LeftOverNum = 0;
  const int Selected = lbDFMFiles->ItemIndex();
  const String Sub = String(eDFMSubDir->Text()).replace(u'\\', u'/');
  // The report, on the page "Final" and in the log: the folders written,
  // then the forms not saved, then per form its mismatches and the
  // translations its file left over, each naming its form file.
  QStringList Folders, NotSaved, NotText, Mismatches;
  auto Report = [&] {
    AddSaveInfo(QStringLiteral("Localized DFM files is saved to: "));
    for (const QStringList* Lines : {&Folders, &NotSaved, &NotText, &Mismatches})
      for (const String& Line : *Lines) AddSaveInfo(Line);
  };
  try {
    TRowLoopGuard Guard(Data);
    TDataSetRows Rows(DMData);
    for (int I = 0; I < lbDFMFiles->Count(); ++I) {
      lbDFMFiles->SetItemIndex(I);
      const String Source = FormFile->Strings(I);
      // A form saved as binary since the project was opened is converted as
      // the opening converts it; one that stays binary is not written.
      String Name, Why;
      const TFormRead Read = ReadTextForm(Source, Name, Why);
      if (Read != TFormRead::Text) {
        NotText << QStringLiteral("Not saved, it is not a text DFM file: %1 (%2)").arg(Source, NotTextDetail(Read, Why));
        continue;
      }
      TTextFormat Format;
      const String SourceText = ReadTextFile(Source, nullptr, &Format);
      const String FileName = ExtractFileName(Source);
      Data->SetFiltered(false);
      Data->SetFilter(QStringLiteral("FormID=%1").arg(StoredID[size_t(I)]));
      Data->SetFiltered(true);
      Data->First();
      // A form without rows is written only when its file holds no text: a
      // build needs it in the folder as it is. One whose texts are not loaded
      // is reported.
      const bool Copy = Data->Eof();
      if (Copy && !HoldsNoText(I)) {
        NotSaved << QStringLiteral("Not saved, its texts are not loaded: %1").arg(Source);
        continue;
      }
      const String Base = AddBackslash(ExtractFilePath(Source) + Sub);
      const String OrigDir = Base + QStringLiteral("DFM_") + LangOrig() + u'/';
      if (!ForceDirectories(OrigDir)) throw EInOutError(QStringLiteral("Cannot create the folder \"%1\"").arg(OrigDir));
      // The source copy is written once and never refreshed.
      if (!FileExists(OrigDir + FileName)) CopyFormFile(Source, OrigDir + FileName);
      const String DestDir = Base + QStringLiteral("DFM_") + LangDest() + u'/';
      if (!ForceDirectories(DestDir)) throw EInOutError(QStringLiteral("Cannot create the folder \"%1\"").arg(DestDir));
      if (Copy) {
        CopyFormFile(Source, DestDir + FileName);
      } else {
        TDFMContext Context;
        Context.Rows = &Rows;
        Context.MismatchNum = &MismatchNum;
        Context.LeftOverNum = &LeftOverNum;
        Context.AddRes = [&Mismatches, &Source](const String& Line) {
          Mismatches << QStringLiteral("%1: %2").arg(Source, Line);
        };
        Context.FileName = Source;
        // A file read in the legacy code page takes translations in it where they fit.
        if (Format.Encoding == TEncoding::ANSI()) Context.TextEncoding = TEncoding::ANSI();
        // Written in the source's encoding and byte-order mark, each line
        // ending as it did in the source.
        const String Text = LocalizedFormText(lbDFMFiles->Items()->Strings(I), tv->Items(), SourceText, Context);
        TEncoding* Encoding = nullptr;
        bool WithBOM = false;
        ChooseSaveEncoding(Text, Format, Encoding, WithBOM);
        WriteTextFile(DestDir + FileName, Text, Encoding, WithBOM);
      }
      if (!Folders.contains(DestDir)) Folders << DestDir;
    }
  } catch (const Exception& E) {
    // The folders listed hold what was written before.
    lbDFMFiles->SetItemIndex(Selected);
    Report();
    AddSaveInfo(QStringLiteral("Saving stopped: %1").arg(E.Message()));
    throw;
  }
  lbDFMFiles->SetItemIndex(Selected);
  Report();
  QStringList Warnings;
  if (MismatchNum > 0) Warnings << QStringLiteral("There were some mismatch in properties, see result.");
  if (LeftOverNum > 0)
    Warnings << QStringLiteral("Some translations were not saved because their DFM files hold fewer texts than were "
                               "loaded, see result.");
  if (!NotSaved.isEmpty())
    Warnings << QStringLiteral("Some DFM files were not saved because their texts are not loaded, see result.");
  if (!NotText.isEmpty())
    Warnings << QStringLiteral("Some DFM files were not saved because they are not text DFM files, see result.");
  if (!Warnings.isEmpty()) {
    DlgWarning(Warnings.join(QStringLiteral("<BR>")));
    ShowPage(TabSheet4);
  }
}

bool TMain::HoldsNoText(int Index) {
  TTreeNodes Tree;
  try {
    ParseFormFile(Index, &Tree);
  } catch (const EDFMError& E) {
    AddRes(E.Message());
    return false;
  }
  return !HasFormTexts(&Tree);
}

void TMain::CopyFormFile(const String& Source, const String& Dest) {
  // Byte for byte; a failure names the file and its cause (a full disk, a size limit).
  WriteFileAtomic(Dest, ReadFileBytes(Source));
}

void TMain::btTranslateItemClick(TObject*) {
  if (!Translation || !DMData->qList->Active() || DMData->qList->IsEmpty()) return;
  Translation->ShowModal();
  DMData->qList->RequeryEx(false);
  RefreshDictionary(true);
  ReportTranslationState();
}

void TMain::btEditDicClick(TObject*) {
  if (!DicEdit || !DMData->qDicTbl->Active() || DMData->qDicTbl->IsEmpty()) return;
  DicEdit->SetLangItems(cbLangOrig_nostore->Items());
  DicEdit->ShowDicEdit(DMData->qDicTbl->FieldByName(QStringLiteral("TextID")));
  RefreshDictionary(true);
}

void TMain::btClearDicClick(TObject*) {
  TBusyGuard Busy(this);
  if (!Busy.Entered()) return;
  DMData->ClearDic();
  RefreshDictionary(true);
}

void TMain::DeleteDicRows(TDataSet* DataSet, TField* Field, const String& Sql) {
  if (!DMData->CheckDicWritable(QStringLiteral("nothing can be deleted from it."))) return;
  if (DlgYesNoTitle(QStringLiteral("This action delete currently filtered records from dictionary."),
                    QStringLiteral("Continue?")) != mrYes)
    return;
  TFailureStatus Failure(this, QStringLiteral("Delete filtered failed."));
  std::vector<Variant> Keys;
  {
    TRowLoopGuard Guard(DataSet);
    DataSet->First();
    while (!DataSet->Eof()) {
      Keys.push_back(Field->AsVariant());
      DataSet->Next();
    }
  }
  const bool Deleted =
      DMData->WriteDic(QStringLiteral("No text was deleted from the dictionary %1.").arg(DMData->DicFile()), [&] {
        for (size_t K = 0; K < Keys.size(); ++K) {
          if (K % 100 == 0) Info(QStringLiteral("Deleting...%1 of %2").arg(K + 1).arg(Keys.size()));
          DMData->ConDic->Execute(Sql, {Keys[K]});
        }
      });
  RefreshDictionary(true);
  if (Deleted)
    Info(QStringLiteral("Done."));
  else
    Failure.Failed();
}

void TMain::btExportClick(TObject*) {
  if (!DMData->qDicTbl->Active()) return;
  TSaveDialog Dlg(nullptr);
  Dlg.SetTitle(QStringLiteral("Export dictionary"));
  Dlg.SetFilter(QStringLiteral("Excel workbook (*.xlsx)|*.xlsx"));
  Dlg.SetDefaultExt(QStringLiteral("xlsx"));
  // The last export's file, else one in the user's documents.
  const String Docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  Dlg.SetInitialDir(!FLastExportFile.isEmpty() ? ExtractFilePath(FLastExportFile) : QDir(Docs).exists() ? Docs : String());
  Dlg.SetFileName(!FLastExportFile.isEmpty() ? ExtractFileName(FLastExportFile) : QStringLiteral("dictionary.xlsx"));
  Dlg.SetOptions({ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing});
  if (!Dlg.Execute()) return;
  String File = Dlg.FileName();
  if (!File.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) File += QStringLiteral(".xlsx");
  // A new workbook, which replaces the chosen file only once it is written.
  XLSExp->SetExportFile(String());
  if (!XLSExp->ExportDBTable(grDictionary, false, String())) return;
  if (!XLSExp->SaveCloseFile(true, true, File, 0)) return;
  FLastExportFile = File;
  AddRes(QStringLiteral("Dictionary exported to: %1").arg(File));
  try {
    ShellOpen(File);
  } catch (const EShellError& E) {
    // The file is there all the same: the user learns where.
    DlgInfo(QStringLiteral("The dictionary was saved to \"%1\".<BR><BR>%2")
                .arg(HTMLLabelEscape(File), HTMLLabelEscape(E.Message())));
  }
}

void TMain::btImportClick(TObject*) {
  if (!DMData->CheckDicWritable(QStringLiteral("nothing can be imported into it."))) return;
  TDicImportQuery Q(this);
  Q.SetConnection(DMData->ConDic);
  // The dictionary's texts with a column per language, so that an exported
  // dictionary comes back with its columns mapped by name.
  QStringList Langs = DictionaryLanguages(DMData->ConDic);
  for (const String& L : {LangOrig(), LangDest()})
    if (!L.isEmpty() && !Langs.contains(L, Qt::CaseInsensitive)) Langs << L;
  Q.SetLanguages(Langs);
  Q.Open();
  const String Folder = GetAppDataDir() + QStringLiteral("udl_import");
  InstallUDLFiles(Folder);
  ImportDataDialog(&Q, nullptr, Folder, PSFile, nullptr);
  // Every list of texts, projects and forms is read again: what the import
  // added is seen, and found rather than added twice.
  DMData->ReloadDicProjects();
  if (DMData->qUsage->Active()) DMData->qUsage->RequeryEx(true);
  RefreshDictionary(true);
  LoadLangList();
}

void TMain::btDelDicFilteredClick(TObject*) {
  TBusyGuard Busy(this);
  if (!Busy.Entered()) return;
  DeleteDicRows(DMData->qDicTbl, DMData->qDicTbl->FieldByName(QStringLiteral("TextID")),
                QStringLiteral("DELETE FROM Texts WHERE TextID=?"));
}

void TMain::btUsageDeleteClick(TObject*) {
  TBusyGuard Busy(this);
  if (!Busy.Entered()) return;
  DeleteDicRows(DMData->qUsage, DMData->qUsageID, QStringLiteral("DELETE FROM Texts WHERE ID=?"));
}

void TMain::btUsageFilterClick(TObject*) {
  DMData->qUsage->SetFilter(QStringLiteral("UsageCount=0"));
  DMData->qUsage->SetFiltered(true);
}

void TMain::btExcDuplicClick(TObject*) { DMData->eqExc->DuplicateRecord(); }

void TMain::btResetExcClick(TObject*) {
  TBusyGuard Busy(this);
  if (!Busy.Entered()) return;
  if (!CheckProjectWritable()) return;
  TFailureStatus Failure(this, QStringLiteral("Reset all exceptions failed."));
  DMData->ProcExceptions(true);
}

void TMain::BindMoveButtons() {
  btEditDic->SetDataSource(DMData->dsDicTbl);
  btDelDicFiltered->SetDataSource(DMData->dsDicTbl);
  for (TvDBMoveButton* B : {btExcPost, btExcCancel, btExcDuplic, btExcDel}) B->SetDataSource(DMData->dsExc);
  btUsageDelete->SetDataSource(DMData->dsUsage);
  btUsageFilter->SetDataSource(DMData->dsUsage);
}

// ---------------------------------------------------------------- grid events

void TMain::grDictionaryChangeSortEx(TObject* Sender, TDataSet* DataSet, const TSortFieldNames& SortFieldNames,
                                     const TSortDirections& SortDirections, bool& Accept) {
  bool OK = false;
  SortADODataSetEx(DataSet, SortFieldNames, SortDirections, OK);
  Accept = OK;
}

void TMain::grTranslationRefreshData(TObject* Sender) {
  auto* Grid = dynamic_cast<TvDBGrid*>(Sender);
  TDataSet* DS = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
  if (!DS) return;
  if (auto* Q = dynamic_cast<TCustomQueryUDB*>(DS))
    Q->RequeryEx();
  else
    RequeryADODataSet(DS, nullptr);
}

void TMain::grDictionaryRefreshData(TObject* Sender) { RefreshDictionary(true); }

void TMain::grUsageGetCellParams(TObject* Sender, TField* Field, TFont* AFont, TColor& Background, bool ActiveRow,
                                 bool Highlight) {
  TDataSet* DS = Field ? Field->DataSet() : nullptr;
  TField* Count = DS ? DS->FindField(QStringLiteral("UsageCount")) : nullptr;
  if (Count && !Count->IsNull() && Count->AsInteger() == 0) AFont->SetColor(clGrayText);
}

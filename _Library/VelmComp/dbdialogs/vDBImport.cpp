/*
 * Copies the records of a source dataset into the target dataset behind dsData. The source is the
 * form's own query on a file or connection, or a dataset the caller supplies. Page 0 chooses and
 * opens the source. Page 1 builds one row of combo boxes per target field: sb1 maps the values and
 * sb2 picks the compare keys, while mCalc and mVal add per-field calculations and fixed values.
 * Page 2 dry-runs every record (CheckImportData) and then runs the import (RunImport): it decides
 * the text notations, locates each target record, writes it through ImportCurrentRecord and counts
 * the outcome in the sum2/add2/edit2/same2/skip2/err2/war2 counters. AutoMode 0 is the plain
 * dialog, mode 1 can store the design into the caller's AutoSetting, and mode 2 replays that
 * setting without a dialog, sending every message to the log. ImportSetting holds process-wide
 * options shared by all of these steps.
 */
#include "vDBImport.h"

#include "ADOConEd.h"
#include "ADOConStr.h"
#include "DB.h"
#include "Encoding.h"
#include "PropSaveMain.h"
#include "ReportDialogEntries.h"
#include "SourceReaders.h"
#include "SysUtils.h"
#include "SysUtilsDecimal.h"
#include "vDBFields.h"
#include "vDBFilter.h"
#include "vDBFind.h"
#include "vDBGridProps.h"
#include "vdbtool.h"
#include "vdbtool_ADO.h"
#include "vdlg.h"
#include "vtool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <bit>
#include <cmath>

#include "TVDBIMPORTFORM_dfm.inc"

// ImportDataEx creates this form for one call and passes it to FreeFormOnce on both of its exits,
// the normal one and the thrown one.
TvDBImportForm* vDBImportForm = nullptr;
// Process-wide options: the character sets Clean uses, the numeric copy rule, the separator and
// table form of the logs, and the AutoRun_* flags that the unattended mode consults.
TvDBImport_Setting ImportSetting;

namespace {

// The help page is written to Import_calc_help.html only when that file is not there yet, so a
// copy someone edited in the settings folder is kept and opened as it is.
const char* const kCalcHelp =
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Import calculations</title></head><body>\n"
    "<h2>Calculations of the import</h2>\n"
    "<p>One calculation per line: <code>FieldName = CalculationName(Parameter1, Parameter2, ...)</code>. "
    "The calculations of one field apply in line order to the text read from the source.</p>\n"
    "<table border=\"1\" cellpadding=\"4\">\n"
    "<tr><td>Trim()</td><td>removes blanks at both ends</td><td>Title=Trim()</td></tr>\n"
    "<tr><td>Clean(Mode)</td><td>keeps only blanks, digits, letters, local letters and special characters; "
    "Spec drops special characters, Local drops local letters, All keeps only blanks, digits and a-z</td>"
    "<td>Note=Clean(All)</td></tr>\n"
    "<tr><td>RemoveChar(c1,c2,...)</td><td>removes the listed characters; #9 stands for the character with "
    "code 9</td><td>Phone=RemoveChar( ,-,#9)</td></tr>\n"
    "<tr><td>Left(n)</td><td>the first n characters</td><td>Name=Left(20)</td></tr>\n"
    "<tr><td>Right(n)</td><td>the last n characters</td><td>Code=Right(4)</td></tr>\n"
    "<tr><td>Middle(from,count)</td><td>count characters from position from</td><td>Code=Middle(3,2)</td></tr>\n"
    "<tr><td>Part(separator,n)</td><td>the n-th piece of the text split at separator</td>"
    "<td>City=Part(;,2)</td></tr>\n"
    "<tr><td>FromTo(start,stop)</td><td>the text between start and stop</td><td>Zip=FromTo([,])</td></tr>\n"
    "<tr><td>Replace(old,new)</td><td>replaces every old by new</td><td>Note=Replace(;,|)</td></tr>\n"
    "</table></body></html>\n";

// A number parameter of a calculation; Default when it is not a number
// (leading blanks allowed).
int CalcParamInt(const String& P, int Default) {
  // The text is trimmed before toInt, so leading blanks are accepted. A trailing blank is still
  // refused by the endsWith test: " 12" gives 12, but "12 " and "" give Default.
  bool Ok = false;
  const int V = P.trimmed().toInt(&Ok);
  return Ok && !P.endsWith(u' ') ? V : Default;
}

// Covers both the 32-bit and the 64-bit integer field classes. CopyFieldValue moves such values
// through AsLargeInt, so no double is involved.
bool IsIntegerField(TField* F) { return dynamic_cast<TIntegerField*>(F) || dynamic_cast<TLargeintField*>(F); }

// A field that reads a number or a date from a text.
bool ReadsNumbersOrDates(const TField* F) {
  // Target fields of these kinds turn a text into a value by way of TextValue, which is where the
  // notation of the text matters.
  return dynamic_cast<const TNumericField*>(F) || dynamic_cast<const TDateTimeField*>(F);
}

// Memo fields count as text fields too. CopyFieldValue therefore decodes a blob's bytes into a
// text only for string and memo targets.
bool IsTextField(const TField* F) { return dynamic_cast<const TStringField*>(F) || dynamic_cast<const TMemoField*>(F); }

// At most 200 characters of a value for the logs.
String ShortLogText(const String& T) { return T.size() > 200 ? T.left(200) + QStringLiteral("...") : T; }

String NotSourceFieldMessage(const TComboBox* CB) {
  // CB->Hint holds the target field name (BuildFieldRows sets it), and CB->Text holds the typed or
  // chosen source name. Because a csDropDown combo accepts free text, that name may not exist in
  // the source.
  return QStringLiteral("Field \"%1\" chosen for \"%2\" is not a field of the data to import.").arg(CB->Text(), CB->Hint());
}

// A value of the [SourceData] section of a settings text.
String SourceDataValue(TStrings* Setting, const char* Ident) {
  TPropSaveFile Tmp(nullptr);
  // Saving is disabled, so this temporary object only parses Setting. When Setting is null the
  // object stays empty and every lookup returns the empty default.
  Tmp.SetDisableAll(true);
  if (Setting) Tmp.SetStrings(Setting);
  return Tmp.ReadString(QStringLiteral("SourceData"), QString::fromLatin1(Ident), String());
}

// The current record as "Name = value ; " pieces.
String RecordText(TDataSet* D) {
  String All;
  // FieldNameValueText returns an empty text for a null value, so null fields leave no "Name = ; "
  // piece.
  for (int I = 0; I < D->FieldCount(); ++I) All += TvDBImportForm::FieldNameValueText(D->Fields()->Fields(I));
  return All;
}

// One row of the table-form log: the field names, or the current record's values, each followed by Sep.
String TableRowText(TDataSet* D, bool Names, const String& Sep) {
  String Row;
  for (int I = 0; I < D->FieldCount(); ++I) {
    TField* F = D->Fields()->Fields(I);
    // Every field, empty ones included, adds Sep. The header row and each value row therefore have
    // the same number of columns.
    Row += (Names ? F->FieldName() : TvDBImportForm::FieldLogText(F)) + Sep;
  }
  return Row;
}

String SettingsPathOf(const String& Folder, const String& Name) {
  String F = Folder;
  // Backslashes are turned into slashes so that QDir joins Windows folders correctly: "C:\imp"
  // with "x.txt" gives "C:/imp/x.txt". An empty folder falls back to the application folder.
  F.replace(u'\\', u'/');
  if (F.isEmpty()) F = GetApplicationFolder();
  return QDir(F).filePath(Name);
}

}  // namespace

// ---- calculations ------------------------------------------------------------------

void ParseCalcLine(const String& Line, TCalc& C, String& CalcName) {
  // Example: "Code = Middle(3,2)" gives FieldName "Code", CalcName "Middle", Params "3,2", Param1
  // "3", Param2 "2" and CalcType 13. The name is taken exactly as it stands before the
  // parenthesis. A line without "=" uses the whole line as the field name and an empty name, which
  // makes CalcType 0.
  const qsizetype Eq = Line.indexOf(u'=');
  C.FieldName = (Eq < 0 ? Line : Line.left(Eq)).trimmed();
  String Rest = Eq < 0 ? String() : Line.mid(Eq + 1).trimmed();
  const qsizetype Par = Rest.indexOf(u'(');
  CalcName = Par < 0 ? Rest : Rest.left(Par);
  Rest = Par < 0 ? String() : Rest.mid(Par + 1);
  if (Rest.endsWith(u')')) Rest.chop(1);
  C.Params = Rest;
  // Param1 and Param2 are the first two comma-separated pieces, untrimmed. Params keeps the full
  // list, which RemoveChar needs. For "RemoveChar( ,-,#9)" Param1 is " " and Param2 is "-".
  const qsizetype Comma = Rest.indexOf(u',');
  C.Param1 = Comma < 0 ? Rest : Rest.left(Comma);
  if (Comma >= 0) {
    const String After = Rest.mid(Comma + 1);
    const qsizetype C2 = After.indexOf(u',');
    C.Param2 = C2 < 0 ? After : After.left(C2);
  }
  // These codes are the cases of ApplyCalc's switch. A name not in the table leaves CalcType 0,
  // which ParseCalculations reports as an unknown command.
  static const std::pair<const char*, int> Names[] = {{"Trim", 1},  {"Clean", 2},   {"RemoveChar", 3},
                                                       {"Left", 11}, {"Right", 12},  {"Middle", 13},
                                                       {"Part", 15}, {"FromTo", 16}, {"Replace", 21}};
  C.CalcType = 0;
  // The match ignores case, so "trim()" and "TRIM()" both give 1.
  for (const auto& [N, T] : Names)
    if (CalcName.compare(QLatin1String(N), Qt::CaseInsensitive) == 0) C.CalcType = T;
  const TvDBImport_Setting& S = ImportSetting;
  // Clean starts from the standard characters. It adds the local characters unless the mode is All
  // or Local, and the special characters unless the mode is All or Spec. Any other mode, including
  // an empty one, keeps all three sets. The set is upper-cased because ApplyCalc upper-cases each
  // character before looking it up.
  if (C.CalcType == 2) {
    const String P = C.Param1;
    auto Is = [&P](const char* W) { return P.compare(QLatin1String(W), Qt::CaseInsensitive) == 0; };
    String A = S.StandardChars;
    if (!Is("All") && !Is("Local")) A += S.LocalChars;
    if (!Is("All") && !Is("Spec")) A += S.SpecialChars;
    C.AllowedChars = UpperAsciiLetters(A);
  } else if (C.CalcType == 3) {
    C.ExcludedChars.clear();
    for (const String& Piece : C.Params.split(u',')) {
      // "#9" adds the character with code 9. A "#" piece that is not a number from 1 to 65535 adds
      // nothing. Any other piece adds each of its characters as written, blanks included, so "(
      // ,-)" removes blanks and hyphens.
      if (Piece.startsWith(u'#')) {
        bool Ok = false;
        const int Code = Piece.mid(1).toInt(&Ok);
        if (Ok && Code >= 1 && Code <= 0xFFFF) C.ExcludedChars += QChar(Code);
      } else {
        C.ExcludedChars += Piece;
      }
    }
    // Compared in upper case, as Clean compares: RemoveChar(x) removes x.
    C.ExcludedChars = UpperAsciiLetters(C.ExcludedChars);
  }
}

void ApplyCalc(const TCalc& C, String& Value) {
  const int L = int(Value.size());
  // A missing or invalid number falls back to the value's length, so a parameter left out means
  // "all of it". Left() and Right() therefore keep the whole text.
  const int N1 = CalcParamInt(C.Param1, L), N2 = CalcParamInt(C.Param2, L);
  switch (C.CalcType) {
    case 1: Value = Value.trimmed(); break;
    case 2:
    case 3: {
      String R;
      for (QChar Ch : Value) {
        // The character is upper-cased before the lookup, to match the upper-cased sets. Clean
        // keeps the characters that are in its set; RemoveChar keeps those that are not.
        const bool In = (C.CalcType == 2 ? C.AllowedChars : C.ExcludedChars).contains(UpperAsciiLetters(String(Ch)).at(0));
        if (In == (C.CalcType == 2)) R += Ch;
      }
      Value = R;
      break;
    }
    case 11: Value = Value.left(std::max(0, N1)); break;
    case 12: Value = Value.right(std::max(0, N1)); break;
    // Example with "ABCDEFG": Middle(3,2) is mid(2,2) = "CD", and Middle(3) takes the rest,
    // "CDEFG". A start below 1 eats into the count: Middle(0,3) keeps left(3+0-1) = "AB".
    case 13: Value = N1 < 1 ? Value.left(std::max(0, N2 + N1 - 1)) : Value.mid(N1 - 1, std::max(0, N2)); break;
    // The separator is Param1 and the piece number comes from Param2; when that number is missing,
    // the text's length is used instead. An empty separator empties the value.
    case 15: Value = C.Param1.isEmpty() ? String() : GetToken(Value, C.Param1, N2, false); break;
    case 16: Value = GetBetween(C.Param1, C.Param2, Value, false, true); break;
    // An empty text to search for leaves the value as it is, so Replace(,x) does nothing.
    case 21: Value = C.Param1.isEmpty() ? Value : StrReplace(C.Param1, C.Param2, Value, true, false); break;
    default: break;
  }
}

// ---- entry routines -----------------------------------------------------------------

bool ImportDataEx(int AutoMode, TDataSet* DataSet, TDataSet* SourceDataSet, TStrings* LookupSQL,
                  TStrings* AutoSetting, const String& SettingsPath, TPropSaveFile* PropSaveFile,
                  TvDBImport_BackupCallBack BackupCallBack, TvDBImport_LogCallBack LogCallBack) {
  // An inactive or missing target returns false before any form exists. AutoMode 0 shows the
  // wizard, mode 1 also offers to store the design into AutoSetting, and mode 2 runs from
  // AutoSetting without a modal dialog.
  if (!DataSet || !DataSet->Active()) return false;
  vDBImportForm = new TvDBImportForm(GetOwnerForm());
  bool Result = false;
  try {
    TvDBImportForm* F = vDBImportForm;
    F->AutoMode = AutoMode;
    F->vDlgPropSave->SetPropSaveFile(PropSaveFile);
    if (LookupSQL) F->LookupSQLStr.Assign(LookupSQL);
    F->AutoSetting = AutoSetting;
    // The settings path becomes the folder for UDL files. SettingsFolder reads it back for logs,
    // help and settings files, and FormCreate set the application folder here before this call
    // replaces it.
    F->ImpConWiz->SetUDLFilePath(AddBackslash(SettingsPath));
    F->dsData->SetDataSet(DataSet);
    F->BackupCallBack = BackupCallBack;
    // The backup check box is enabled, and checked, only when a backup callback was given.
    F->chBackup->SetEnabled(bool(BackupCallBack));
    F->chBackup->SetChecked(bool(BackupCallBack));
    F->LogCallBack = LogCallBack;
    F->btSaveAutoDesign->SetVisible(AutoMode == 1);
    // In mode 1, FormActivate restores the source from AutoSetting on the first activation only.
    F->DoInit = AutoMode == 1;
    if (AutoMode == 2) {
      F->RunAutoImport(SourceDataSet);
    } else {
      if (SourceDataSet) F->SetSourceDataSet(SourceDataSet);
      F->ShowModal();
    }
    // True only when a run finished with no run-level error. A dialog closed without running
    // leaves Imported false.
    Result = F->Imported && !F->RunFailed;
  } catch (...) {
    FreeFormOnce(vDBImportForm);
    throw;
  }
  FreeFormOnce(vDBImportForm);
  return Result;
}

bool ImportDataDialog(TDataSet* DataSet, TStrings* LookupSQL, const String& SettingsPath, TPropSaveFile* PropSaveFile,
                      TvDBImport_BackupCallBack BackupCallBack) {
  return ImportDataEx(0, DataSet, nullptr, LookupSQL, nullptr, SettingsPath, PropSaveFile, BackupCallBack, nullptr);
}

// ---- form -----------------------------------------------------------------------------

TvDBImportForm::TvDBImportForm(TComponent* AOwner) : TvDBDlgBaseForm(AOwner, false) { InitComponents(); }

TvDBImportForm::~TvDBImportForm() = default;

TDataSet* TvDBImportForm::TargetDataSet() const { return dsData->DataSet(); }

String TvDBImportForm::SettingsFolder() const { return ImpConWiz->UDLFilePath(); }

void TvDBImportForm::FormCreate(TObject* Sender) {
  inherited::FormCreate(Sender);
  // The wizard connects and opens the form's own connection ImpCon and reports its progress
  // through ImpConWizInfo into mConInfo.
  ImpConWiz = new TADOConWizard(this);
  ImpConWiz->SetADOConnection(ImpCon);
  ImpConWiz->OnInfo = [this](TObject* S, const String& I) { ImpConWizInfo(S, I); };
  ImpConWiz->SetLogDetails(true);
  ImpConWiz->SetErrDialogShow({AfterConnecting, AfterLogin, AfterOpening});
  ImpCon->SetMode(cmRead);
  qImp->SetLockType(ltReadOnly);
  // The form's own read-only query is the default source. SetSourceDataSet may later point ImpDS
  // at a dataset the caller supplies.
  ImpDS = qImp;
  AutoMode = 0;
  // The tabs are hidden, so the pages change only through ShowPage, driven by Prev, Next and the
  // log links.
  for (TTabSheet* T : {ts0, ts1, ts2, ts3, ts4}) T->SetTabVisible(false);
  pcCon->SetActivePageIndex(0);
  pcFields->SetActivePageIndex(0);
  ImpConWiz->SetUDLFilePath(GetApplicationFolder());
  OpenDlg->SetInitialDir(GetApplicationFolder());
  OpenDlg->SetFilter(QStringLiteral("All files (*.*)|*.*|Database MS Access (*.mdb)|*.mdb|"
                                    "Excel file (*.xls*)|*.xls*|dBase file (*.dbf)|*.dbf"));
  Imported = false;
  WasAborted = false;
  pInfoPost->SetVisible(false);
  SetLogBlock(String(), 0);
  PSMain->OnSaveProperties = [this](TPropSaveFile* F, const String& K) { PSMainSaveProperties(F, K); };
  PSMain->OnReadProperties = [this](TPropSaveFile* F, const String& K) { PSMainReadProperties(F, K); };
  // All three grids share the refresh and title handlers, which act on the Sender grid. Only the
  // two source grids get the sort handler.
  for (TvDBGrid* G : {grImpData1, grImpData2, grData}) {
    G->SetDrawingStyle(gdsGradient);
    G->OnRefreshData = [this](TObject* S) { grImpData1RefreshData(S); };
    G->OnTitleExClick = [this](TObject* S) { grImpData1TitleExClick(S); };
  }
  for (TvDBGrid* G : {grImpData1, grImpData2})
    G->OnChangeSort = [this](TObject* S, TDataSet* D, const String& F, bool Desc, bool& Acc) {
      grImpData1ChangeSort(S, D, F, Desc, Acc);
    };
  ShowPage(0);
}

void TvDBImportForm::FormActivate(TObject* Sender) {
  inherited::FormActivate(Sender);
  // DoInit is cleared before the work is done, so a later activation never reconnects. Errors
  // while opening are reported, not thrown, so the wizard stays open on page 0.
  if (!DoInit) return;
  DoInit = false;
  if (!AutoSetting) return;
  eSelectCmd->SetText(SourceDataValue(AutoSetting, "SelectCmd"));
  const String Con = SourceDataValue(AutoSetting, "ConnectionString");
  if (!Con.isEmpty() && ConnectToConnectionString(Con)) {
    FillTableList(String(), false);
    try {
      OpenSourceData();
    } catch (const Exception& E) {
      ReportError(E.Message());
    }
  }
}

void TvDBImportForm::FormDestroy(TObject*) {
  // Saving through PSFile is disabled before the lists that own the calculations and lookup
  // queries are released.
  PSFile->SetDisableAll(true);
  CalcList.clear();
  LookupDSList.clear();
}

void TvDBImportForm::FormResize(TObject*) {
  // The upper panel takes half the height of page 1.
  if (pTop && ts1) pTop->SetHeight(ts1->ClientHeight() / 2);
}

// Next is enabled only on pages 0 and 1, because page 2 runs and pages 3 and 4 show logs. The
// settings link appears only after page 0 and only in the plain dialog mode.
void TvDBImportForm::ShowPage(int Index) {
  pc->SetActivePageIndex(Index);
  btPrev->SetEnabled(Index > 0);
  btNext->SetEnabled(Index < 2);
  btSettings->SetVisible(Index > 0 && AutoMode == 0);
}

void TvDBImportForm::Inform(const String& Text) {
  // In the unattended mode every message becomes an error-level log line instead of a dialog.
  if (AutoMode == 2) AddLogLine(Text, 10);
  else DlgInfo(Text);
}

void TvDBImportForm::ReportError(const String& Text) {
  if (AutoMode == 2) {
    // Passwords in connection strings are masked on both paths, because engine messages may quote
    // the connection string.
    AddLogLine(MaskConnectionStringPasswords(Text), 10);
  } else {
    Exception E(MaskConnectionStringPasswords(Text));
    ShowExceptionMsg(String(), E);  // which says "Error description:" before the message
  }
}

// ---- page 0 -----------------------------------------------------------------------------

void TvDBImportForm::DisconnectSource() {
  // The source goes back to qImp before the wizard disconnects, so a caller's dataset is unbound
  // from the grids. Clearing the table list avoids offering tables of the old connection.
  pcCon->SetActivePageIndex(0);
  mConInfo->Lines()->Clear();
  if (ImpDS != qImp) SetSourceDataSet(qImp);
  ImpConWiz->Disconnect();
  ImpCon->SetConnectionString(String());
  cbTable->Items()->Clear();
}

void TvDBImportForm::SetSourceDataSet(TDataSet* DataSet) {
  ImpDS = DataSet;
  dsImp->SetDataSet(DataSet);
  if (DataSet != qImp && DataSet && DataSet->Active()) {
    pcCon->SetActivePage(tsData);
    // Only a foreign dataset that is already open switches to the data tab and shows its name.
    lFile->SetCaption(DataSet->Name());
  }
}

bool TvDBImportForm::ConnectToSourceFile(const String& FileName) {
  DisconnectSource();
  lFile->SetCaption(FileName);
  Repaint();
  // The UDL mask is built from the file's extension: "orders.xlsx" gives "*_xlsx.udl".
  ImpConWiz->SetUDLFileMask(QStringLiteral("*_") + QFileInfo(FileName).suffix().left(255) + QStringLiteral(".udl"));
  return ImpConWiz->ConnectToFile(FileName, true);
}

bool TvDBImportForm::ConnectToConnectionString(const String& ConStr) {
  DisconnectSource();
  String S = ConStr;
  if (S.isEmpty()) {
    // An empty string opens the connection editor. Cancelling it, or getting an empty result,
    // fails with the source already disconnected.
    if (!EditConnectionString(S) || S.isEmpty()) return false;
  }
  try {
    ImpCon->SetMode(cmRead);
    ImpCon->SetConnectionString(S);
    // The string is logged before Open (masked by ImpConWizInfo), so a failed open still shows
    // which connection was tried.
    ImpConWizInfo(ImpConWiz, S);
    ImpCon->Open();
    return true;
  } catch (const Exception& E) {
    ImpConWizInfo(ImpConWiz, E.Message());
    ReportError(E.Message());
    return false;
  }
}

void TvDBImportForm::FillTableList(const String& FileName, bool SelectNow) {
  const String Ext = QFileInfo(FileName).suffix().toLower();
  TStringList L;
  // A dbf, txt or csv file is itself the table, so the list holds just its file name. Otherwise
  // the connection's tables are listed, with system tables included only for an .xls file.
  if (!FileName.isEmpty() && (Ext == u"dbf" || Ext == u"txt" || Ext == u"csv")) {
    L.Add(QFileInfo(FileName).fileName());
  } else if (ImpCon->Connected()) {
    const bool Sys = QFileInfo(ImpConWiz->ConnectedFile()).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0;
    ImpCon->GetTableNames(&L, Sys);
  }
  cbTable->Items()->Assign(&L);
  if (L.Count() == 0) return;
  pcCon->SetActivePage(tsData);
  // The table named like the file's base name is preselected, or else the first one; a TableName
  // saved in AutoSetting wins when it is listed. For "orders.dbf" the only entry is "orders.dbf",
  // the lookup for "orders" misses, and entry 0 is taken.
  int Sel = L.IndexOf(QFileInfo(FileName).completeBaseName());
  if (FileName.isEmpty() || Sel < 0) Sel = 0;
  if (AutoSetting) {
    const int I = L.IndexOf(SourceDataValue(AutoSetting, "TableName"));
    if (I >= 0) Sel = I;
  }
  cbTable->SetItemIndex(Sel);
  // SelectNow opens the chosen table at once, whereas FormActivate opens its own saved command
  // afterwards.
  if (SelectNow) cbTableChange(cbTable);
}

String TvDBImportForm::BuildSelectCommand() const { return SelectCommandForTable(cbTable->Text()); }

void TvDBImportForm::OpenSourceData() {
  if (ImpDS != qImp) SetSourceDataSet(qImp);
  // The filter is cleared before opening, so a filter left from earlier settings does not hide
  // rows of the new command.
  qImp->Close();
  qImp->SetFilter(String());
  qImp->SetFiltered(false);
  qImp->SQL()->SetText(eSelectCmd->Text());
  qImp->Open();
  grImpData1->SetColumnWidth(cwDefaultWidth);
  // When the source came from a connection string there is no connected file, and the caption is
  // kept.
  lFile->SetCaption(ImpConWiz->ConnectedFile().isEmpty() ? lFile->Caption() : ImpConWiz->ConnectedFile());
}

void TvDBImportForm::SelectSourceFile(const String& FileName) {
  if (ConnectToSourceFile(FileName)) FillTableList(FileName, true);
}

void TvDBImportForm::btSelFileClick(TObject*) {
  if (!OpenDlg->Execute()) return;
  try {
    SelectSourceFile(OpenDlg->FileName());
  } catch (const Exception& E) {
    ReportError(E.Message());
  }
}

void TvDBImportForm::lFileSel1AnchorClick(TObject* Sender, const String&) { btSelFileClick(Sender); }

void TvDBImportForm::gbPage1DropFiles(TObject*, int, int) {
  const String F = gbPage1->GetDropFileNames(0);
  if (F.isEmpty()) return;
  try {
    SelectSourceFile(F);
  } catch (const Exception& E) {
    ReportError(E.Message());
  }
}

void TvDBImportForm::btNewConClick(TObject*) {
  if (ConnectToConnectionString(String())) FillTableList(String(), true);
}

void TvDBImportForm::lFileSel2AnchorClick(TObject* Sender, const String&) { btNewConClick(Sender); }

void TvDBImportForm::cbTableChange(TObject*) {
  eSelectCmd->SetText(BuildSelectCommand());
  try {
    OpenSourceData();
  } catch (const Exception& E) {
    ReportError(E.Message());
  }
}

void TvDBImportForm::eSelectCmdChange(TObject*) {
  // A changed command closes the query, so the grid never shows rows of a command other than the
  // one in the edit. lblLoadData opens it again.
  if (ImpDS == qImp) qImp->Close();
}

void TvDBImportForm::lblLoadDataClick(TObject*) {
  if (!ImpCon->Connected()) return;
  try {
    OpenSourceData();
  } catch (const Exception& E) {
    ReportError(E.Message());
  }
}

void TvDBImportForm::ImpConWizInfo(TObject*, const String& Info) { mConInfo->Lines()->Add(MaskConnectionStringPasswords(Info)); }

void TvDBImportForm::SaveLinesToSettingsFolder(TStrings* Lines, const String& FileName) {
  const String FN = SettingsPathOf(SettingsFolder(), FileName);
  Lines->SaveToFile(FN);
  Inform(QStringLiteral("File \"%1\" was saved.").arg(FN));
}

void TvDBImportForm::btConExpClick(TObject*) { SaveLinesToSettingsFolder(mConInfo->Lines(), QStringLiteral("Connection_log.txt")); }

void TvDBImportForm::lblExpStructureAnchorClick(TObject*, const String& LinkName) {
  // The link name "ExpStruct" asks for the structure; any other link exports the data. The export
  // entry may be unset, in which case nothing happens.
  if (ReportDialogEntries().ExportGridDialog)
    ReportDialogEntries().ExportGridDialog(grData, true, true, true,
                                           LinkName.compare(QLatin1String("ExpStruct"), Qt::CaseInsensitive) == 0);
}

void TvDBImportForm::grImpData1ChangeSort(TObject*, TDataSet* DataSet, const String& SortFieldName, bool SortDesc,
                                          bool& Accept) {
  SortADODataSet(DataSet, SortFieldName, SortDesc, Accept);
}

void TvDBImportForm::grImpData1RefreshData(TObject* Sender) {
  if (auto* G = dynamic_cast<TvDBGrid*>(Sender)) RequeryGridDataSetFirst(G);
}

void TvDBImportForm::grImpData1Enter(TObject* Sender) {
  if (auto* G = dynamic_cast<TvDBGrid*>(Sender)) actGrid = G;
}

void TvDBImportForm::grImpData1TitleExClick(TObject* Sender) { ShowSelectedCount(static_cast<TComponent*>(Sender)); }

void TvDBImportForm::mnFindClick(TObject*) {
  if (actGrid) ShowFindDialog(actGrid, false);
}
void TvDBImportForm::mnFieldsClick(TObject*) {
  if (actGrid) ShowFieldsDialog(static_cast<TCustomDBGrid*>(actGrid), 0);
}
void TvDBImportForm::mnGridClick(TObject* Sender) {
  // A grid as Sender becomes the active one. A menu click keeps the grid entered last.
  if (auto* G = dynamic_cast<TvDBGrid*>(Sender)) actGrid = G;
  if (actGrid) ShowGridPropsDialog(actGrid, true, true, true, true);
}
void TvDBImportForm::mnFilterSelClick(TObject*) {
  if (actGrid) FilterBySelectedField(actGrid, 0);
}
void TvDBImportForm::mnFilterManClick(TObject*) {
  if (actGrid) ShowFilterDialog(static_cast<TCustomDBGrid*>(actGrid));
}
void TvDBImportForm::mnFilterOnOffClick(TObject*) {
  TDataSet* D = actGrid ? GetDataSetOf(actGrid) : nullptr;
  if (!D) return;
  if (D->Filtered()) D->SetFiltered(false);
  else SetDatasetFilter(D, D->Filter(), true);
}

void TvDBImportForm::lblFilterAnchorClick(TObject*, const String& LinkName) {
  // The two links act only on the second source grid.
  if (LinkName == u"Set") ShowFilterDialog(static_cast<TCustomDBGrid*>(grImpData2));
  else if (LinkName == u"Reset" && GetDataSetOf(grImpData2)) GetDataSetOf(grImpData2)->SetFiltered(false);
}

void TvDBImportForm::btCloseClick(TObject*) { Close(); }

void TvDBImportForm::btPrevClick(TObject*) {
  const int P = pc->ActivePageIndex();
  if (P > 0) ShowPage(P - 1);
}

bool TvDBImportForm::MapsAnyField() const {
  // Only enabled value rows count; compare rows alone do not make a mapping.
  for (int R = 0; R < FldCount; ++R)
    if (TComboBox* CB = MappingCombo(1, R); CB && CB->Enabled() && !CB->Text().isEmpty()) return true;
  return false;
}

// Returns the index of the first row whose source name is not a source field, with Message set, or
// -1 when every row is valid. Compare rows are checked only when the import type is not 0, since
// type 0 never compares.
int TvDBImportForm::CheckMappingRows(String& Message) const {
  for (int Scroll = 1; Scroll <= 2; ++Scroll) {
    if (Scroll == 2 && rgTyp->ItemIndex() == 0) break;
    for (int R = 0; R < FldCount; ++R) {
      TComboBox* CB = MappingCombo(Scroll, R);
      if (!CB || !CB->Enabled() || CB->Text().isEmpty()) continue;
      if (!ImpDS->FindField(CB->Text())) {
        Message = NotSourceFieldMessage(CB);
        return R;
      }
    }
  }
  return -1;
}

void TvDBImportForm::btNextClick(TObject*) {
  const int P = pc->ActivePageIndex();
  try {
    // Page 0 needs an open source. The lookup queries must be open before BuildFieldRows, because
    // it adds their fields as rows, and the rows must exist before ApplyAutoSetting restores the
    // combo texts.
    if (P == 0) {
      if (!ImpDS || !ImpDS->Active()) throw Exception(QStringLiteral("Select and open table with data to import."));
      OpenLookupQueries();
      if (auto* IT = dynamic_cast<IvDBImportTarget*>(TargetDataSet())) IT->PrepareImportSource(ImpDS);
      BuildFieldRows();
      ApplyAutoSetting();
    } else if (P == 1) {
      if (!MapsAnyField()) throw Exception(QStringLiteral("Select fields to import."));
      String Msg;
      if (CheckMappingRows(Msg) >= 0) throw Exception(Msg);
      // Page 1 validates the rows and parses the calculations, then dry-runs unless the unattended
      // mode turned the check off. Any exception is reported and the page stays.
      ParseCalculations(false);
      if (!(AutoMode == 2 && !ImportSetting.AutoRun_DoCheck)) CheckImportData();
      pInfoPost->SetVisible(false);
      btSaveAutoDesign->SetEnabled(AutoSetting != nullptr);
    } else {
      return;
    }
    ShowPage(P + 1);
  } catch (const Exception& E) {
    ReportError(E.Message());
  }
}

void TvDBImportForm::OnAbort(TObject*) { WasAborted = true; }

// ---- mapping rows -----------------------------------------------------------------------

String TvDBImportForm::MappingComboName(int Scroll, int Row) {
  // Row 3 of sb1 is named "sb1cb3" plus the configured suffix. btMoveItemsAnchorClick reads the
  // row back from the digits after "sb1cb", up to the first underscore.
  return QStringLiteral("sb%1cb%2").arg(Scroll).arg(Row) + VelmCompConfig().PropSaveCfg.Suffix_BlockSaveItems;
}

TComboBox* TvDBImportForm::MappingCombo(int Scroll, int Row) const {
  const std::vector<TComboBox*>& L = Scroll == 1 ? FRows1 : FRows2;
  // An index outside the list gives nullptr, which every caller tests.
  return Row >= 0 && size_t(Row) < L.size() ? L[size_t(Row)] : nullptr;
}

void TvDBImportForm::OpenLookupQueries() {
  // Only queries not yet opened are added, so calling this again after a return to page 0 opens
  // nothing twice.
  if (LookupSQLStr.Count() <= int(LookupDSList.size())) return;
  auto* T = dynamic_cast<TCustomADODataSet*>(TargetDataSet());
  ImportProgress(QStringLiteral("Loading of data..."), -1);
  for (int I = int(LookupDSList.size()); I < LookupSQLStr.Count(); ++I) {
    auto* Q = new TADOQuery(this);
    LookupDS = Q;
    // A query that fails to open stays in the list, inactive. Index J therefore keeps matching
    // LookupSQLStr line J and the combo tags 1000+J.
    LookupDSList.push_back(Q);
    try {
      // The lookups use the target's ADO connection. A target that is not an ADO dataset leaves
      // them without a connection.
      Q->SetConnection(T ? T->Connection() : nullptr);
      Q->SetLockType(ltReadOnly);
      Q->SQL()->SetText(LookupSQLStr.Strings(I));
      Q->Open();
    } catch (const Exception& E) {
      ReportError(QStringLiteral("Error: Cannot open data.\n") + E.Message());
    }
  }
  ImportProgress(String(), -1);
}

void TvDBImportForm::SelectLookupDataSet(int Index) {
  LookupDS = Index >= 0 && Index < int(LookupDSList.size()) ? LookupDSList[size_t(Index)] : nullptr;
}

void TvDBImportForm::BuildFieldRows() {
  FRows1.clear();
  FRows2.clear();
  for (TScrollBox* SB : {sb1, sb2})
    for (int I = SB->ControlCount() - 1; I >= 0; --I) SB->Controls(I)->Free();
  // The saved component list is reset to the fixed controls, and AddRow appends each new combo.
  // Settings therefore hold exactly the current rows.
  PSMain->StdCtrl()->Components()->SetText(QStringLiteral("rgTyp\nmVal\nchUseValAddOnly\nmCalc"));
  mFields.Clear();
  // The empty first entry lets a combo be cleared by picking it.
  mFields.Add(String());
  for (int I = 0; I < ImpDS->FieldCount(); ++I) mFields.Add(ImpDS->Fields()->Fields(I)->FieldName());

  const int Pitch = cbTable->Height() + 4;
  const int Margin = ScaleToDPI(6);
  const int ColW = std::max(40, (sb1->Width() - 3 * Margin - 17) / 2);
  // SetTabGridWidth takes a Byte, so the width is capped at 255.
  for (TvHTMLLabel* L : {lInfo1, lInfo2}) L->SetTabGridWidth(Byte(std::min(255, ColW + 2 * Margin)));
  FldCount = 0;
  auto AddRow = [&](const String& Name, bool Italic, int Tag, bool Enabled, const String& Preselect) {
    const int Row = FldCount;
    for (int S = 1; S <= 2; ++S) {
      TScrollBox* SB = S == 1 ? sb1 : sb2;
      const int Top = 2 + Row * Pitch;
      auto* E = new TEdit(this);
      E->SetName(QStringLiteral("sb%1e%2").arg(S).arg(Row));
      E->SetParent(SB);
      E->SetBounds(Margin, Top, ColW, cbTable->Height());
      E->SetReadOnly(true);
      E->SetColor(clBtnFace);
      E->SetText(Name);
      if (Italic) E->Font()->SetStyle(TFontStyles{fsItalic});
      auto* CB = new TComboBox(this);
      CB->SetName(MappingComboName(S, Row));
      CB->SetParent(SB);
      CB->SetBounds(2 * Margin + ColW, Top, ColW, cbTable->Height());
      CB->SetStyle(csDropDown);
      CB->SetDropDownCount(15);
      CB->Items()->Assign(&mFields);
      CB->SetHint(Name);
      CB->SetTag(Tag);
      CB->SetText(String());
      if (S == 1) {
        CB->SetEnabled(Enabled);
        // Only sb1 combos are preselected and possibly disabled. The compare combos in sb2 start
        // empty and enabled.
        if (Enabled && !Preselect.isEmpty()) CB->SetText(Preselect);
      }
      PSMain->StdCtrl()->Components()->Add(CB->Name());
      (S == 1 ? FRows1 : FRows2).push_back(CB);
    }
    ++FldCount;
  };
  // A source field found by FindField gives the name as the source spells it. A missing one gives
  // no preselection.
  auto SourceName = [this](const String& Name) {
    TField* F = ImpDS->FindField(Name);
    return F ? F->FieldName() : String();
  };
  TDataSet* T = TargetDataSet();
  for (int I = 0; I < T->FieldCount(); ++I) {
    TField* F = T->Fields()->Fields(I);
    // An autoincrement value is the engine's: never mapped.
    const bool AutoInc = F->DataType() == ftAutoInc || F->AutoGenerateValue() == arAutoInc;
    // Read-only, autoincrement and calculated fields get a disabled value row; data and lookup
    // fields stay enabled.
    const bool Enabled = !F->ReadOnly() && !AutoInc && (F->FieldKind() == fkData || F->FieldKind() == fkLookup);
    AddRow(F->FieldName(), false, 0, Enabled, SourceName(F->FieldName()));
  }
  for (size_t J = 0; J < LookupDSList.size(); ++J) {
    TDataSet* L = LookupDSList[J];
    if (!L->Active()) continue;
    // Field 0 of a lookup query is its key, so its rows start at field 1. They are tagged 1000+J
    // and shown in italics.
    for (int I = 1; I < L->FieldCount(); ++I) {
      const String N = L->Fields()->Fields(I)->FieldName();
      AddRow(N, true, 1000 + int(J), true, SourceName(N));
    }
  }
  sb1->UpdateScrollRange();
  sb2->UpdateScrollRange();
  grData->SetColumnWidth(cwDefaultWidth);
  grImpData2->SetColumnWidth(cwDefaultWidth);
  // Called to show or hide sb2 for the current import type.
  rgTypClick(rgTyp);
}

void TvDBImportForm::rgTypClick(TObject*) {
  sb2->SetVisible(rgTyp->ItemIndex() != 0);
  lInfo2->SetVisible(rgTyp->ItemIndex() != 0);
}

void TvDBImportForm::btMoveItemsAnchorClick(TObject*, const String& LinkName) {
  if (LinkName.compare(QLatin1String("DelAll"), Qt::CaseInsensitive) == 0) {
    for (int R = 0; R < FldCount; ++R)
      if (TComboBox* CB = MappingCombo(1, R)) CB->SetText(String());
    return;
  }
  const bool Down = LinkName.compare(QLatin1String("Down"), Qt::CaseInsensitive) == 0;
  // Link names other than DelAll, Up and Down are ignored.
  if (!Down && LinkName.compare(QLatin1String("Up"), Qt::CaseInsensitive) != 0) return;
  TWinControl* A = ActiveControl();
  const String N = A ? A->Name() : String();
  if (!N.startsWith(QLatin1String("sb1cb"))) {
    Inform(QStringLiteral("Place cursor to combobox witch should me moved as first."));
    return;
  }
  bool Ok = false;
  const int R = N.mid(5).section(u'_', 0, 0).toInt(&Ok);
  if (!Ok || R < 0 || R >= FldCount) return;
  auto Text = [this](int Row) { return MappingCombo(1, Row)->Text(); };
  auto Set = [this](int Row, const String& V) { MappingCombo(1, Row)->SetText(V); };
  // Example with the rows A B C D and the focus on C (row 2): Down gives A B "" C and drops D,
  // while Up gives A C D "" and drops B.
  if (Down) {
    for (int I = FldCount - 1; I > R; --I) Set(I, Text(I - 1));
    Set(R, String());
  } else {
    if (R == 0) return;  // nothing above the first row
    for (int I = R; I < FldCount; ++I) Set(I - 1, Text(I));
    Set(FldCount - 1, String());
  }
  Inform(QStringLiteral("Ok"));
}

bool TvDBImportForm::ParseCalculations(bool ShowResult) {
  // Lines with an unknown command or field are still stored, with CalcType 0 or a null Field.
  // ApplyCalculations never matches them, so they are ignored.
  CalcList.clear();
  String Err;
  for (int I = 0; I < mCalc->Lines()->Count(); ++I) {
    const String Line = mCalc->Lines()->Strings(I).trimmed();
    if (Line.isEmpty()) continue;
    auto C = std::make_unique<TCalc>();
    String Name;
    ParseCalcLine(Line, *C, Name);
    if (C->CalcType != 0) {
      C->Field = TargetDataSet()->FindField(C->FieldName);
      if (!C->Field) Err += QStringLiteral("Unknown field \"%1\" in row no. %2").arg(C->FieldName).arg(I + 1) + u'\n';
    } else {
      Err += QStringLiteral("Unknown command \"%1\" in row no. %2").arg(Name).arg(I + 1) + u'\n';
    }
    CalcList.push_back(std::move(C));
  }
  if (ShowResult) {
    if (!Err.isEmpty()) {
      if (AutoMode == 2) AddLogLine(Err, 10);
      else DlgWarningTitle(QStringLiteral("Calculation definition contains errors. Invalid rows will be ignored."), Err);
    } else if (mCalc->Lines()->Count() > 0) {
      Inform(QStringLiteral("Ok"));
    }
  }
  // True when any nonblank line was stored, valid or not.
  return !CalcList.empty();
}

bool TvDBImportForm::ApplyCalculations(TField* Field, String& Value) {
  bool R = false;
  // Every calculation for the field runs in line order, each on the previous result. "Trim()" then
  // "Left(3)" on "  abcdef" gives "abc".
  for (const auto& C : CalcList)
    if (C->Field == Field && C->CalcType != 0) {
      ApplyCalc(*C, Value);
      R = true;
    }
  // A text longer than its field holds is not cut here: the record refuses
  // it when it is set (CheckTextFits).
  return R;
}

void TvDBImportForm::lblCalcAnchorClick(TObject*, const String& LinkName) {
  if (LinkName.compare(QLatin1String("Check"), Qt::CaseInsensitive) == 0) {
    ParseCalculations(true);
  } else if (LinkName.compare(QLatin1String("Help"), Qt::CaseInsensitive) == 0) {
    // The help page is written only when the file is missing, then opened.
    const String FN = SettingsPathOf(SettingsFolder(), QStringLiteral("Import_calc_help.html"));
    if (!QFileInfo::exists(FN)) {
      TStringList L;
      L.SetText(QString::fromUtf8(kCalcHelp));
      L.SaveToFile(FN, TEncoding::UTF8());
    }
    ShellOpenFile(FN);
  }
}

// ---- logs ---------------------------------------------------------------------------------

void TvDBImportForm::SetLogBlock(const String& Text, int Level) {
  // The block is a heading held back until the first line of a level other than 10. It is then
  // printed once with a blank line. Errors (level 10) never release it, so the heading of
  // not-found records appears only when such a record is listed.
  lastLogBlock = Text;
  lastLogBlockLevel = Level;
}

void TvDBImportForm::NotifyLog(const String& Text, int Level) {
  if (!LogCallBack) return;
  // The callback can set the abort flag through its reference argument, which the check and run
  // loops test after each record.
  bool Ab = WasAborted;
  LogCallBack(Text, Level, Ab);
  WasAborted = Ab;
}

void TvDBImportForm::AddLogLine(const String& Text, int Level) {
  // The pending heading is released before the line it belongs to.
  if (!lastLogBlock.isEmpty() && Level != 10) {
    mErr->Lines()->Add(lastLogBlock);
    mErr->Lines()->Add(String());
    NotifyLog(lastLogBlock, lastLogBlockLevel);
    lastLogBlock.clear();
  }
  const String T = MaskConnectionStringPasswords(Text);
  mErr->Lines()->Add(T);
  NotifyLog(T, Level);
}

void TvDBImportForm::AddLogLineTimed(const String& Text, int Level) {
  AddLogLine(FormatDateTime(FormatSettings.ShortDateFormat + u' ' + FormatSettings.LongTimeFormat, Now()) +
                 QStringLiteral(": ") + Text,
             Level);
}

void TvDBImportForm::AddWarning(const String& Text) { mWarn.Add(Text); }

String TvDBImportForm::FieldLogText(TField* Field) {
  if (!Field || Field->IsNull()) return String();
  String T;
  if (Field->IsBlob()) {
    // A memo with more than 20 control characters is logged as (BLOB), like a binary blob.
    if (!IsMemoField(Field)) return QStringLiteral("(BLOB)");
    T = Field->AsString();
    int Ctl = 0;
    for (QChar C : T)
      if (C.unicode() < 32) ++Ctl;
    if (Ctl > 20) return QStringLiteral("(BLOB)");
  } else {
    T = Field->Text();
  }
  // The text is cut to 200 characters before the line breaks are replaced, so each value stays on
  // one log line: "a\r\nb" becomes "a | b".
  T = ShortLogText(T);
  T.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
  T.replace(u'\r', QStringLiteral(" | "));
  T.replace(u'\n', QStringLiteral(" | "));
  T.replace(QChar(0), QStringLiteral(" | "));
  return T;
}

String TvDBImportForm::FieldNameValueText(TField* Field) {
  const String V = FieldLogText(Field);
  return V.isEmpty() ? String() : QStringLiteral("%1 = %2 ; ").arg(Field->FieldName(), V);
}

void TvDBImportForm::ImportProgress(const String& Text, double Percent) {
  // The wait window is skipped only when the unattended mode turns progress off. An empty Text
  // closes the window; a negative Percent shows a message with an abort button and no bar.
  if (!(AutoMode == 2 && !ImportSetting.AutoRun_ShowProgress)) {
    TControl* Owner = Visible() ? static_cast<TControl*>(this) : ImportSetting.AutoRun_OwnerForm;
    TNotifyEvent Ab = [this](TObject* S) { OnAbort(S); };
    if (Text.isEmpty()) ShowWaitWindow(String(), Owner, -1, nullptr);
    else if (Percent >= 0) ShowWaitWindow(Text, Owner, int(Round(Percent)), Ab);
    else ShowWaitMessageAbort(Text, Owner, Ab);
  }
  // Closing the window reports too: a caller's progress display ends with it.
  NotifyLog(IntToStr(Percent < 0 ? 0 : int(Round(Percent))), 2);
  // Processing messages lets the abort button's click set WasAborted before the loop's next test.
  Application->ProcessMessages();
}

void TvDBImportForm::lInfoBeforeGetParameter(TObject*, String& Param) {
  const String P = Param.toLower();
  // Supplies the check counters to the info label by parameter name; an unknown name shows 0.
  Param = IntToStr(P == u"sum"    ? sum
                   : P == u"add"  ? add
                   : P == u"edit" ? edit
                   : P == u"skip" ? skip
                   : P == u"same" ? same
                   : P == u"err"  ? err
                                  : 0);
}

void TvDBImportForm::lInfoPostGetParameter(TObject*, String& Param) {
  const String P = Param.toLower();
  // Supplies the run counters, including warnings, to the label shown after the run.
  Param = IntToStr(P == u"sum"    ? sum2
                   : P == u"add"  ? add2
                   : P == u"edit" ? edit2
                   : P == u"same" ? same2
                   : P == u"skip" ? skip2
                   : P == u"err"  ? err2
                   : P == u"war"  ? war2
                                  : 0);
}

void TvDBImportForm::lblShowErr1Click(TObject*) { ShowPage(3); }
void TvDBImportForm::lblShowLogClick(TObject*) { ShowPage(4); }

void TvDBImportForm::btSaveErrClick(TObject*) { SaveLinesToSettingsFolder(mErr->Lines(), QStringLiteral("Import_err.txt")); }

void TvDBImportForm::mSaveLogClick(TObject*) {
  SaveLinesToSettingsFolder(mLog->Lines(), QStringLiteral("Import_UpdateLog.txt"));
}

// ---- check and run ----------------------------------------------------------------------

namespace {

// While it lives: the wizard takes no input, the target's controls and its
// post and edit error events are set aside; all comes back on every exit.
class TRunGuard {
public:
  TRunGuard(TvDBImportForm* F, TDataSet* T) : FForm(F), FTarget(T) {
    FPcEnabled = F->pc->Enabled();
    FBottomEnabled = F->pBottom->Enabled();
    F->pc->SetEnabled(false);
    F->pBottom->SetEnabled(false);
    FPostError = T->OnPostError;
    FEditError = T->OnEditError;
    T->OnPostError = nullptr;
    T->OnEditError = nullptr;
    T->DisableControls();
  }
  // Restores the saved enabled states rather than enabling, so controls that were disabled before
  // stay disabled.
  ~TRunGuard() {
    FTarget->EnableControls();
    FTarget->OnPostError = FPostError;
    FTarget->OnEditError = FEditError;
    FForm->pc->SetEnabled(FPcEnabled);
    FForm->pBottom->SetEnabled(FBottomEnabled);
  }

private:
  TvDBImportForm* FForm;
  TDataSet* FTarget;
  bool FPcEnabled, FBottomEnabled;
  TDataSetErrorEvent FPostError, FEditError;
};

}  // namespace

namespace {

// The query DS is when it reads an outside source (a workbook, a text or
// dBase file...), else nullptr.
TADOQuery* OutsideSourceQuery(TDataSet* DS) {
  auto* Q = dynamic_cast<TADOQuery*>(DS);
  return Q && Q->Connection() && Q->Connection()->IsOutsideSource() ? Q : nullptr;
}

// Whether Field's values come from a column of an outside table that has
// Mark, whatever name the statement gave the column.
bool SourceColumnHas(const TField* Field, TADOConnection::TSourceMark Mark) {
  TADOQuery* Q = OutsideSourceQuery(Field->DataSet());
  String Table, Column;
  // FieldOrigin gives the table and column behind the field. The connection then decides whether
  // that column carries Mark.
  return Q && Q->FieldOrigin(Field, Table, Column) && Q->Connection()->SourceColumnHas(Table, Column, Mark);
}

// Whether the source gives Field's values as texts: a text field, or a text
// file's column of numbers, each given as the text it was written as.
bool GivesTexts(const TField* Field) {
  return IsTextField(Field) || Field->DataSet()->FieldHoldsWrittenNumbers(Field);
}

// A source field's value as the source holds it: a text file's number is the
// text the file wrote ("2.5" under every locale), which the target field
// reads as it reads every text of its column.
Variant SourceValue(const TField* Field) {
  const Variant V = Field->Value();
  // Empty values, and fields that hold no written numbers, come back unchanged.
  if (V.IsClear() || !Field->DataSet()->FieldHoldsWrittenNumbers(Field)) return V;
  return Variant(OwnNumberText(V));
}

// A source field's value as a text: a blob's bytes read as a text file's are
// (DecodeText: UTF-8 where they are valid UTF-8, else the legacy code page),
// any other value as SourceValue gives it.
String SourceText(const TField* Field) {
  const Variant V = SourceValue(Field);
  return V.IsBytes() ? DecodeText(V.AsBytes()) : VarToStr(V);
}

// The source value as the target field holds such values: a number or date
// read as text (a text file's column) is searched as the value it is, read in
// the notation of its column, so "1.50" finds 1.5 and "7" finds 7; a whole
// number by all its digits.
Variant CompareValueFor(TField* Target, TField* Source, TTextNotation Notation) {
  const Variant V = SourceValue(Source);
  if (!Target || !V.IsString() || !ReadsNumbersOrDates(Target)) return V;
  try {
    // A text the field cannot read falls back to the source value, so the locate compares that
    // text instead of aborting the record.
    return Target->TextValue(V.AsString(), Notation);
  } catch (const EDatabaseError&) {
    return V;
  }
}

}  // namespace

// Collects each distinct pair of a target number or date field and a source field that gives
// texts, from value rows and compare rows. It skips lookup rows, disabled value rows and value
// rows with a calculation. It then scans every source record and keeps, per pair, the notations
// that read all of its values, throwing when none does. Each pair gets the first survivor in the
// order Format, Locale, C. A pair with no readable value keeps Any, and TextNotation returns Any
// for pairs never collected.
void TvDBImportForm::DecideTextNotations() {
  FTextColumns.clear();
  TDataSet* T = TargetDataSet();
  struct TVote {
    // The notations that read every value so far (bit K for Notations[K]), and
    // for each notation the first value it does not read.
    unsigned Reads = 0b111;
    String Refused[3];
    bool Voted = false;
    bool CNotation = false;  // the source wrote the column's numbers and dates in the C notation
  };
  // The order sets the preference when several notations read a whole column.
  static const TTextNotation Notations[3] = {TTextNotation::Format, TTextNotation::Locale, TTextNotation::C};
  constexpr unsigned CBit = 1u << 2;
  std::vector<TVote> Votes;
  for (int Scroll : {1, 2})
    for (int R = 0; R < FldCount; ++R) {
      TComboBox* CB = MappingCombo(Scroll, R);
      if (!CB || CB->Text().isEmpty() || CB->Tag() >= 1000 || (Scroll == 1 && !CB->Enabled())) continue;
      TField* S = ImpDS->FindField(CB->Text());
      TField* TF = T->FindField(CB->Hint());
      if (!S || !TF || !GivesTexts(S) || !ReadsNumbersOrDates(TF)) continue;
      // a calculated text is read as a typed one
      if (Scroll == 1 && std::any_of(CalcList.begin(), CalcList.end(),
                                     [TF](const auto& C) { return C->CalcType != 0 && C->Field == TF; }))
        continue;
      if (std::any_of(FTextColumns.begin(), FTextColumns.end(),
                      [&](const TTextColumn& C) { return C.Target == TF && C.Source == S; }))
        continue;
      FTextColumns.push_back({TF, S, TTextNotation::Any});
      Votes.emplace_back();
      // Whether the connection marks the column as written in the C notation.
      Votes.back().CNotation = SourceColumnHas(S, TADOConnection::TSourceMark::CNotation);
    }
  if (FTextColumns.empty()) return;
  // Every value of the column in the notations it reads in: a value the field
  // reads in no notation is its record's error, and votes for none.
  ImpDS->DisableControls();
  try {
    for (ImpDS->First(); !ImpDS->Eof(); ImpDS->Next())
      for (size_t I = 0; I < FTextColumns.size(); ++I) {
        const TTextColumn& C = FTextColumns[I];
        TVote& V = Votes[I];
        const Variant Value = SourceValue(C.Source);
        if (!Value.IsString()) continue;
        const String Text = Value.AsString();
        unsigned Mask = 0;
        for (unsigned K = 0; K < 3; ++K)
          if (FieldReadsText(C.Target, Text, Notations[K])) Mask |= 1u << K;
        // A value no notation reads is left to fail as its own record's error.
        if (Mask == 0) continue;
        // what the C notation reads of such a column is read in it, never
        // as the locale reads the same text ("1.125" as grouped thousands)
        if (V.CNotation && (Mask & CBit)) Mask = CBit;
        // Example: the first value reads in Format and Locale (0b011), so Reads becomes 0b011 and
        // Refused[2] keeps that value. A second value reads only in C (0b100); the intersection is
        // empty, K is 2, and the message names both values.
        if ((V.Reads & Mask) == 0) {
          // Each notation that reads it refused a value before: name one.
          const unsigned K = unsigned(std::countr_zero(Mask));
          throw Exception(QStringLiteral("The values of column \"%1\" for field \"%2\" are not written in one "
                                         "way: \"%3\" and \"%4\" cannot be read alike (as this locale writes "
                                         "them, as the field shows them, or in the C notation). Nothing was "
                                         "imported.")
                              .arg(C.Source->FieldName(), C.Target->FieldName(), V.Refused[K], Text));
        }
        for (unsigned K = 0; K < 3; ++K)
          if ((V.Reads >> K & 1) && !(Mask >> K & 1)) V.Refused[K] = Text;
        V.Reads &= Mask;
        V.Voted = true;
      }
  } catch (...) {
    // The source's controls are enabled again before the error leaves.
    ImpDS->EnableControls();
    throw;
  }
  ImpDS->EnableControls();
  for (size_t I = 0; I < FTextColumns.size(); ++I)
    for (unsigned K = 0; K < 3; ++K)
      if (Votes[I].Voted && (Votes[I].Reads >> K & 1)) {
        FTextColumns[I].Notation = Notations[K];
        break;
      }
}

TTextNotation TvDBImportForm::TextNotation(const TField* Target, const TField* Source) const {
  for (const TTextColumn& C : FTextColumns)
    if (C.Target == Target && C.Source == Source) return C.Notation;
  return TTextNotation::Any;
}

void TvDBImportForm::WarnSourceNotes() {
  // Notes exist only for outside sources such as workbooks and text files.
  TADOQuery* Src = OutsideSourceQuery(ImpDS);
  if (!Src) return;
  // The source fields a mapping row takes, by the table column they show.
  struct TShown {
    TField* Field;
    String Table, Column;
  };
  std::vector<TShown> Shown, Mapped;
  for (TField* F : *ImpDS->Fields())
    if (String Table, Column; Src->FieldOrigin(F, Table, Column)) Shown.push_back({F, Table, Column});
  for (int R = 0; R < FldCount; ++R)
    if (TComboBox* CB = MappingCombo(1, R); CB && CB->Enabled() && CB->Tag() < 1000 && !CB->Text().isEmpty())
      for (const TShown& S : Shown)
        if (S.Field->FieldName().compare(CB->Text(), Qt::CaseInsensitive) == 0) Mapped.push_back(S);
  auto Same = [](const String& A, const String& B) { return A.compare(B, Qt::CaseInsensitive) == 0; };
  // The notes of mapped columns; one whose row the statement leaves out holds
  // nothing to import: it counts when a source record shows the row's values
  // in every column of its table (the noted one empty).
  struct TNote {
    TSourceNote Note;
    std::vector<std::pair<String, Variant>> Row;
    bool Shown;
  };
  std::vector<TNote> Notes;
  for (TSourceNote& N : Src->Connection()->SourceNotes(Src->SQL()->Text()))
    if (std::any_of(Mapped.begin(), Mapped.end(),
                    [&](const TShown& M) { return Same(M.Table, N.Table) && Same(M.Column, N.Column); })) {
      auto Row = Src->Connection()->SourceRow(N.Table, N.Row);
      // A note without a known row counts at once. One with a row counts only if a source record
      // shows that row.
      const bool Known = N.Row >= 0;
      Notes.push_back({std::move(N), std::move(Row), !Known});
    }
  auto RecordIsRow = [&](const TNote& N) {
    for (const TShown& S : Shown) {
      if (!Same(S.Table, N.Note.Table)) continue;
      for (const auto& [Column, Value] : N.Row)
        if (Same(Column, S.Column) && !VarSameValue(S.Field->Value(), Value)) return false;
    }
    return true;
  };
  auto Pending = [&] { return std::any_of(Notes.begin(), Notes.end(), [](const TNote& N) { return !N.Shown; }); };
  // The scan stops as soon as every note is settled, and it is skipped entirely when none is
  // pending.
  if (Pending()) {
    ImpDS->DisableControls();
    for (ImpDS->First(); !ImpDS->Eof() && Pending(); ImpDS->Next())
      for (TNote& N : Notes)
        if (!N.Shown) N.Shown = RecordIsRow(N);
    ImpDS->EnableControls();
  }
  for (const TNote& N : Notes) {
    if (!N.Shown) continue;
    ++war2;
    AddWarning(QStringLiteral("Warning: %1").arg(N.Note.Text));
  }
}

// Builds CompareFieldNames and CompareValues from the compare rows in row order. For a value row
// it takes the target field name and the source value, converted as the field reads its column.
// For a lookup row it takes the lookup query's key (field 0) found through the source value. A
// null source value or a missed lookup returns false without searching, so the record counts as
// not found. With no compare row it throws.
bool TvDBImportForm::LocateTargetRecord() {
  TDataSet* T = TargetDataSet();
  bool Found = true;
  int N = 0;
  bool HasLookup = false;
  CompareFieldNames.assign(size_t(T->FieldCount()), String());
  CompareValues.assign(size_t(T->FieldCount()), Variant());
  String FieldList;
  for (int R = 0; R < FldCount; ++R) {
    TComboBox* CB = MappingCombo(2, R);
    if (!CB || CB->Text().isEmpty()) continue;
    TField* S = ImpDS->FindField(CB->Text());
    if (!S) throw Exception(NotSourceFieldMessage(CB));
    // There are at most as many keys as the target has fields.
    if (size_t(N) >= CompareFieldNames.size()) break;
    if (S->IsNull()) Found = false;
    if (CB->Tag() < 1000) {
      CompareFieldNames[size_t(N)] = CB->Hint();
      TField* TF = T->FindField(CB->Hint());
      CompareValues[size_t(N)] = TF ? CompareValueFor(TF, S, TextNotation(TF, S)) : SourceValue(S);
      if (TF && TF->FieldKind() == fkLookup) HasLookup = true;
    } else {
      SelectLookupDataSet(CB->Tag() - 1000);
      TField* LF = LookupDS ? LookupDS->FindField(CB->Hint()) : nullptr;
      if (LF && !S->IsNull() && LocateFieldValue(LF, SourceValue(S), false) && !LookupDS->Fields()->Fields(0)->IsNull() &&
          !LookupDS->Fields()->Fields(0)->AsString().trimmed().isEmpty()) {
        CompareFieldNames[size_t(N)] = LookupDS->Fields()->Fields(0)->FieldName();
        CompareValues[size_t(N)] = LookupDS->Fields()->Fields(0)->Value();
      } else {
        Found = false;
        CompareFieldNames[size_t(N)] = LF ? LookupDS->Fields()->Fields(0)->FieldName() : CB->Hint();
      }
    }
    if (!FieldList.isEmpty()) FieldList += u';';
    FieldList += CompareFieldNames[size_t(N)];
    ++N;
  }
  if (N == 0) throw Exception(QStringLiteral("Select fields to compare for update records."));
  if (!Found) return false;
  std::vector<Variant> Keys(CompareValues.begin(), CompareValues.begin() + N);
  // A target that implements ImportLocate may search by itself, but not when a lookup field is
  // among the keys.
  if (auto* IT = dynamic_cast<IvDBImportTarget*>(T); IT && !HasLookup && IT->ImportLocate(FieldList, Keys, Found))
    return Found;
  const Variant Search = N == 1 ? Keys[0] : VarArrayOf(Keys);
  // A lookup field's value cannot go to Locate, so the target is scanned record by record and
  // compared by value.
  if (HasLookup) {
    for (T->First(); !T->Eof(); T->Next()) {
      bool Match = true;
      for (int I = 0; I < N && Match; ++I) {
        TField* F = T->FindField(CompareFieldNames[size_t(I)]);
        Match = F && VarSameValue(F->Value(), Keys[size_t(I)]);
      }
      if (Match) return true;
    }
    return false;
  }
  // Locate gets one value for a single key and an array for several, ignoring case.
  return T->Locate(FieldList, Search, {loCaseInsensitive});
}

namespace {

// Whether the record just tried as an appended one would be filed with a
// record stored before, which the run counts as edited.
bool RecordWouldReplace(IvDBImportTarget* Target) {
  String Key;
  QStringList Changes;
  return Target->ImportRecordReplaced(Key, Changes);
}

// Prepares Target for a check or a run of type Typ of the wizard F.
void PrepareTargetRun(TvDBImportForm* F, IvDBImportTarget* Target, int Typ) {
  // The target learns the compare fields and, for each enabled value row, which source field fills
  // which target field. Lookup rows are left out.
  Target->PrepareImportRun(Typ, F->CompareFields());
  for (int R = 0; R < F->FldCount; ++R) {
    TComboBox* CB = F->MappingCombo(1, R);
    if (!CB || !CB->Enabled() || CB->Text().isEmpty() || CB->Tag() >= 1000) continue;
    TField* S = F->ImpDS->FindField(CB->Text());
    TField* TF = F->TargetDataSet()->FindField(CB->Hint());
    if (S && TF) Target->ImportSourceField(TF, S);
  }
}

// Logs E as the error of the current source record, naming it: the check
// lists a record the run would refuse as the run lists it.
void LogSourceRecordError(TvDBImportForm* F, const Exception& E) {
  F->AddLogLine(QStringLiteral("Error: Cannot import data."), 10);
  F->AddLogLine(F->SourceRecordText(), 10);
  F->AddLogLine(E.Message(), 10);
}

}  // namespace

namespace {
// Reads D again unless its file holds what its last read gave.
void RefreshIfChanged(TDataSet* D) {
  auto* A = dynamic_cast<TCustomADODataSet*>(D);
  // A dataset that is not ADO, and so cannot tell, is always refreshed.
  if (!A || A->FileChangedSinceRead()) D->Refresh();
}
}  // namespace

void TvDBImportForm::PrepareTargetPass() {
  // The target and the open lookup queries are read again, so locating and comparing see what is
  // stored now.
  TDataSet* T = TargetDataSet();
  if (T && T->Active()) RefreshIfChanged(T);
  for (TADOQuery* Q : LookupDSList)
    if (Q->Active()) RefreshIfChanged(Q);
}

// Tries each source record without storing it and counts the outcomes. Type 0 adds everything.
// Type 1 edits records it finds and skips the rest. Type 2 edits found records and adds new ones.
// Type 3 skips found records and adds new ones.
void TvDBImportForm::CheckImportData() {
  TDataSet* T = TargetDataSet();
  WasAborted = false;
  const String Sep = ImportSetting.ResultValueSeparator;
  ImportProgress(QStringLiteral("Checking of data..."), -1);
  mErr->Lines()->Clear();
  {
    // The guard's scope ends before the result lines are written, so the wizard takes input again
    // by then.
    TRunGuard Guard(this, T);
    try {
      AddLogLineTimed(QStringLiteral("Checking of data"), 1);
      SetLogBlock(QStringLiteral("Not found records (will be skipped or added during import)"), 9);
      if (ImportSetting.ResultInTableForm) {
        AddLogLine(QStringLiteral("RecNo") + Sep + TableRowText(ImpDS, true, Sep), 9);
      }
      add = edit = skip = same = err = 0;
      sum = ImpDS->RecordCount();
      PrepareTargetPass();
      DecideTextNotations();
      const int Typ = rgTyp->ItemIndex();
      // Each record is tried without storing it: one that would change
      // nothing is expected as identical.
      auto* IT = dynamic_cast<IvDBImportTarget*>(T);
      if (IT) PrepareTargetRun(this, IT, Typ);
      {
        int Done = 0;
        // Each record's values are tried into their fields as the run sets
        // them (and tried by the target, when it tells): a record the run
        // would refuse is counted and listed as an error, naming it.
        auto TryRecord = [&](bool IsNew) {
          try {
            // A dry run returns whether anything would change, so false counts as identical. A new
            // record the target would file over a stored one counts as edited.
            if (!ImportCurrentRecord(IsNew, true)) ++same;
            else if (!IsNew || (IT && RecordWouldReplace(IT))) ++edit;
            else ++add;
          } catch (const Exception& E) {
            ++err;
            LogSourceRecordError(this, E);
          }
        };
        ImpDS->DisableControls();
        try {
          for (ImpDS->First(); !ImpDS->Eof(); ImpDS->Next()) {
            if (Typ != 0 && LocateTargetRecord()) {
              if (Typ == 3) ++skip;
              else TryRecord(false);
            } else {
              String L;
              if (ImportSetting.ResultInTableForm) {
                L = IntToStr(ImpDS->RecNo()) + Sep + TableRowText(ImpDS, false, Sep);
              } else {
                L = QStringLiteral("Record %1:").arg(ImpDS->RecNo()) + SourceRecordText();
              }
              // Records that are not found are listed only for types that compare; type 0 has no
              // such list.
              if (Typ != 0) AddLogLine(L, 9);
              if (Typ == 1) ++skip;
              else TryRecord(true);
            }
            ++Done;
            // Progress is reported every 10 records.
            if (Done % 10 == 0 && sum > 0) ImportProgress(QStringLiteral("Checking of data..."), Done * 100.0 / sum);
            if (WasAborted) break;
          }
        } catch (...) {
          ImpDS->EnableControls();
          throw;
        }
        // Evaluated before the controls are enabled again. An abort on the last record is not
        // reported as an early end.
        const bool Early = WasAborted && Done < sum;
        ImpDS->EnableControls();
        if (Early) {
          AddLogLineTimed(QStringLiteral("Action aborted."), 10);
          if (AutoMode != 2) DlgInfo(QStringLiteral("Action aborted."));
        }
      }
    } catch (...) {
      SetLogBlock(String(), 0);
      ImportProgress(String(), -1);
      throw;
    }
    SetLogBlock(String(), 0);
    ImportProgress(String(), -1);
  }
  AddLogLine(String(), 0);
  AddLogLineTimed(QStringLiteral("Checking result: "), 5);
  String Counts = QStringLiteral("To import in total: %1, to add: %2, to edit: %3, to skip: %4").arg(sum).arg(add).arg(edit).arg(skip);
  if (same > 0) Counts += QStringLiteral(", identical: %1").arg(same);
  if (err > 0) Counts += QStringLiteral(", errors: %1").arg(err);
  AddLogLine(Counts, 5);
}

QStringList TvDBImportForm::CompareFields() const {
  QStringList R;
  // The type test in the loop condition yields an empty list for type 0.
  for (int Row = 0; rgTyp->ItemIndex() != 0 && Row < FldCount; ++Row)
    if (TComboBox* CB = MappingCombo(2, Row); CB && !CB->Text().isEmpty()) R << CB->Hint();
  return R;
}

void TvDBImportForm::NoteChangedValue(TField* Field, const String& NewValue) {
  // Each change appends "Name: old => new" and the separator to FChange; with ";" this gives
  // "Price: 10 => 12;". A blob shows (BLOB) on both sides.
  const String Old = FieldLogText(Field);
  String New = NewValue;
  if (Old.compare(QLatin1String("(BLOB)"), Qt::CaseInsensitive) == 0) New = QStringLiteral("(BLOB)");
  else New = ShortLogText(New);
  FChange += QStringLiteral("%1: %2 => %3").arg(Field->FieldName(), Old, New) + ImportSetting.ResultValueSeparator;
}

bool TvDBImportForm::ClearFieldLogged(TField* Field) {
  // A field that is already null counts as unchanged and is not logged.
  if (Field->IsNull()) return false;
  NoteChangedValue(Field, QStringLiteral("(null)"));
  Field->Clear();
  return true;
}

void TvDBImportForm::CheckTextFits(TField* Field) const {
  const int Limit = Field->TextLimit();
  // A limit of 0 or less, or a null value, means there is nothing to check. With a limit of 10, a
  // 12-character text throws an error naming the source record number.
  if (Limit <= 0 || Field->IsNull()) return;
  const qsizetype Length = Field->AsString().size();
  if (Length <= Limit) return;
  throw EDatabaseError(QStringLiteral("Record %1: the text for field '%2' has %3 characters, more than the %4 the "
                                      "field holds.")
                           .arg(ImpDS ? ImpDS->RecNo() : 0)
                           .arg(Field->DisplayName())
                           .arg(Length)
                           .arg(Limit));
}

bool TvDBImportForm::SetFieldValueLogged(TField* Field, const Variant& Value) {
  // The value is compared before it is set, so an equal value is neither logged nor counted as a
  // change.
  if (VarSameValue(Field->Value(), Value)) return false;
  NoteChangedValue(Field, Value.IsNull() ? QStringLiteral("(null)") : VarToStr(Value));
  Field->SetValue(Value);
  CheckTextFits(Field);
  return true;
}

bool TvDBImportForm::SetFieldTextLogged(TField* Field, const String& Text) {
  // The comparison uses the field's displayed text, which is also what SetText parses.
  if (Field->Text() == Text) return false;
  NoteChangedValue(Field, Text);
  Field->SetText(Text);
  CheckTextFits(Field);
  return true;
}

// The first matching case wins: a boolean target; a text into a number or date field; then, only
// with CopyNumericFieldAsFloat, integer to integer, a number into a currency field, and number to
// number as a double; finally a plain value set. Each returns whether the target changed.
bool TvDBImportForm::CopyFieldValue(TField* Target, TField* Source) {
  if (dynamic_cast<TBooleanField*>(Target)) {
    // A word for yes or no; any other text is the record's error, naming it.
    bool B = false;
    if (dynamic_cast<TBooleanField*>(Source)) {
      B = Source->AsBoolean();
    } else if (!Source->IsNull()) {
      const String Text = SourceText(Source);
      if (!TryYesNoText(Text, B))
        throw EDatabaseError(QStringLiteral("'%1' is not a valid boolean value for field '%2'")
                                 .arg(Text, Target->DisplayName()));
    }
    // A null target is always set.
    if (!Target->IsNull() && Target->AsBoolean() == B) return false;
    NoteChangedValue(Target, B ? QStringLiteral("1") : QStringLiteral("0"));
    Target->SetAsBoolean(B);
    return true;
  }
  Variant Value = SourceValue(Source);
  // a blob's bytes go into a text field as the text they write
  if (Value.IsBytes() && IsTextField(Target)) Value = Variant(SourceText(Source));
  if (Value.IsString() && ReadsNumbersOrDates(Target)) {
    // A text (a text file's value) is read by the field in the notation of its
    // whole column: a whole number exactly, a currency amount exactly, a date
    // as written. 1.50 leaves 1.5 unchanged; a text the field cannot read is
    // its error, which names it as written.
    const Variant V = Target->TextValue(Value.AsString(), TextNotation(Target, Source));
    // The read value is compared, not the text, so "1.50" over 1.5 is no change.
    if (!Target->IsNull() && VarSameValue(Target->Value(), V)) return false;
    NoteChangedValue(Target, Value.AsString());
    Target->SetValue(V);
    return true;
  }
  if (ImportSetting.CopyNumericFieldAsFloat && IsIntegerField(Target) && IsIntegerField(Source)) {
    // A whole number goes into an integer field exactly, never through a double.
    const Int64 I = Source->AsLargeInt();
    if (!Target->IsNull() && Target->AsLargeInt() == I) return false;
    NoteChangedValue(Target, Source->AsString());
    Target->SetAsLargeInt(I);
    return true;
  }
  if (ImportSetting.CopyNumericFieldAsFloat && HoldsCurrencyUnits(Target) && dynamic_cast<TNumericField*>(Source)) {
    // A currency amount goes in exactly, never through a double; one beyond the
    // range is the field's error, which names the value.
    Int64 Units = 0;
    bool Overflow = false;
    // When the amount does not fit, this branch falls through to the plain set below, whose error
    // names the value.
    if (Value.TryAsCurrencyUnits(Units, &Overflow)) {
      const Variant Amount = Variant::FromCurrencyUnits(Units);
      if (!Target->IsNull() && Target->Value() == Amount) return false;
      NoteChangedValue(Target, Source->AsString());
      Target->SetValue(Amount);
      return true;
    }
  } else if (ImportSetting.CopyNumericFieldAsFloat && dynamic_cast<TNumericField*>(Target) &&
             dynamic_cast<TNumericField*>(Source)) {
    const double V = Source->AsFloat();
    if (!Target->IsNull() && Target->AsFloat() == V) return false;
    NoteChangedValue(Target, Source->AsString());
    Target->SetAsFloat(V);
    return true;
  }
  return SetFieldValueLogged(Target, Value);
}

void TvDBImportForm::LogRecordUpdate() {
  String Keys;
  const String Sep = ImportSetting.ResultValueSeparator;
  // Keys are listed until the first unused slot.
  for (size_t I = 0; I < CompareFieldNames.size() && !CompareFieldNames[I].isEmpty(); ++I) {
    if (I > 0) Keys += Sep;
    Keys += QStringLiteral("%1 = %2").arg(CompareFieldNames[I], VarToStr(CompareValues[I]));
  }
  mUpdLog.Add(QStringLiteral("Record: %1").arg(Keys));
  mUpdLog.Add(QStringLiteral("Updated values: %1").arg(FChange));
}

String TvDBImportForm::SourceRecordText() const { return RecordText(ImpDS); }

void TvDBImportForm::WarnNotFound(TField* Src, const String& SourceName) {
  ++war2;
  AddWarning(SourceRecordText());
  AddWarning(QStringLiteral("Warning: Value \"%1\" not found in auxilary table for field \"%2\".")
                 .arg(FieldLogText(Src), SourceName));
}

// Appends or edits the target record and fills it row by row. An empty combo applies the fixed
// value from mVal. A value row copies or calculates. A lookup field copies the key found in its
// lookup dataset. An auxiliary row copies the key of the matching lookup record. A dry run
// cancels, returns whether anything changed and rethrows errors. A real run posts or cancels,
// counts the result, logs errors itself and returns true.
bool TvDBImportForm::ImportCurrentRecord(bool IsNew, bool DryRun) {
  TDataSet* T = TargetDataSet();
  auto* IT = dynamic_cast<IvDBImportTarget*>(T);
  // An empty value (the fixed value "null": Fixed) clears a field unless the
  // target keeps what it holds.
  auto ClearUnlessKept = [&](TField* F, bool Fixed) {
    return !(IT && IT->ImportKeepsEmptyValue(F, Fixed)) && ClearFieldLogged(F);
  };
  FChange.clear();
  try {
    if (IsNew) T->Append();
    else T->Edit();
    bool Changed = false;
    for (int R = 0; R < FldCount; ++R) {
      TComboBox* CB = MappingCombo(1, R);
      if (!CB || !CB->Enabled()) continue;  // a disabled row is never imported
      const String S = CB->Text(), H = CB->Hint();
      bool RowChanged = false;
      if (S.isEmpty()) {
        const String V = mVal->Lines()->Values(H);
        TField* F = T->FindField(H);
        // A fixed value is skipped when its field is missing, its text is empty, or the record is
        // edited while the add-only box is checked.
        if (!F || V.isEmpty() || (!IsNew && chUseValAddOnly->Checked())) continue;
        if (IT && !IT->ImportSetsField(F, IsNew)) continue;
        RowChanged = V.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? ClearUnlessKept(F, true)
                                                                                  : SetFieldTextLogged(F, V);
      } else if (CB->Tag() < 1000) {
        TField* Src = ImpDS->FieldByName(S);
        TField* TF = T->FieldByName(H);
        if (IT && !IT->ImportSetsField(TF, IsNew)) {
          // A field the target sets by itself still receives the source value for its own use.
          IT->ImportSourceValue(TF, SourceValue(Src));
          continue;
        }
        String Text = SourceText(Src);
        if (TF->FieldKind() == fkData) {
          // An empty text clears the field just as a null does, unless the target keeps it.
          if (Src->IsNull() || Text.isEmpty()) RowChanged = ClearUnlessKept(TF, false);
          else if (ApplyCalculations(TF, Text)) RowChanged = !(IT && IT->ImportHoldsValue(TF, Text)) && SetFieldTextLogged(TF, Text);
          else RowChanged = !(IT && IT->ImportHoldsValue(TF, Text)) && CopyFieldValue(TF, Src);
        } else if (TF->FieldKind() == fkLookup) {
          try {
            TDataSet* LD = TF->LookupDataSet();
            if (LD && LD->Active()) {
              if (LocateFieldValue(LD->FieldByName(TF->LookupResultField()), SourceValue(Src), false)) {
                RowChanged = CopyFieldValue(T->FieldByName(TF->KeyFields()), LD->FieldByName(TF->LookupKeyFields()));
              } else {
                WarnNotFound(Src, S);
              }
            }
          } catch (const Exception&) {
            // An error while looking up leaves this row unchanged; the record goes on.
            RowChanged = false;
          }
        }
      } else {
        TField* Src = ImpDS->FieldByName(S);
        // An empty source leaves the target field as it is.
        if (Src->AsString().isEmpty()) continue;
        SelectLookupDataSet(CB->Tag() - 1000);
        if (!LookupDS) continue;
        TField* K = LookupDS->Fields()->Fields(0);
        TField* TF = T->FindField(K->FieldName());
        if (!TF) continue;
        if (LocateFieldValue(LookupDS->FieldByName(H), SourceValue(Src), false)) {
          RowChanged = CopyFieldValue(TF, K);
        } else {
          // A lookup miss clears the target field and adds a warning.
          RowChanged = ClearFieldLogged(TF);
          WarnNotFound(Src, S);
        }
      }
      if (RowChanged) Changed = true;
    }
    // A record whose values are stored already changes nothing: identical.
    if (Changed && IT && !IT->ImportRecordChangesData()) Changed = false;
    if (DryRun) {
      T->Cancel();
      return Changed;
    }
    if (!Changed) {
      T->Cancel();
      ++same2;
    } else {
      T->Post();
      String Key;
      QStringList Replaced;
      // The target can report that the record replaced a stored one. It is then counted and logged
      // as edited, even when it was appended.
      if (IT && IT->ImportRecordReplaced(Key, Replaced)) {
        // Filed with a record stored before, whose values it replaced, or
        // stored in other rows than the one found: edited, as it says.
        ++edit2;
        const String Sep = ImportSetting.ResultValueSeparator;
        mUpdLog.Add(QStringLiteral("Record: %1").arg(Key));
        mUpdLog.Add(QStringLiteral("Updated values: %1").arg(Replaced.join(Sep) + Sep));
      } else if (IsNew) {
        ++add2;
      } else {
        ++edit2;
        LogRecordUpdate();
      }
    }
  } catch (const Exception& E) {
    if (DryRun) {
      // The check counts the record as the run's error.
      if (T->State() == dsInsert || T->State() == dsEdit) T->Cancel();
      throw;
    }
    ++err2;
    const String Sep = ImportSetting.ResultValueSeparator;
    if (ImportSetting.ResultInTableForm) {
      // The header and error title are printed once per run; RunImport resets the flag.
      if (!FFirstErrorLogged) {
        AddLogLine(String(), 0);
        AddLogLine(QStringLiteral("Error: Cannot import data."), 10);
        AddLogLine(TableRowText(T, true, Sep), 10);
      }
      AddLogLine(TableRowText(T, false, Sep) + E.Message(), 10);
    } else {
      AddLogLine(QStringLiteral("Error: Cannot import data."), 10);
      AddLogLine(SourceRecordText(), 10);
      AddLogLine(QStringLiteral("Imported values caused error:"), 10);
      AddLogLine(RecordText(T), 10);
      AddLogLine(E.Message(), 10);
    }
    FFirstErrorLogged = true;
    // Cancelling returns the target to browse state, so the next record's Append or Edit starts
    // cleanly.
    if (T->State() == dsInsert || T->State() == dsEdit) T->Cancel();
  }
  return true;
}

void TvDBImportForm::btRunClick(TObject*) {
  bool Continue = true;
  // The callback can veto the run by clearing Continue.
  if (chBackup->Checked() && BackupCallBack) BackupCallBack(Continue);
  if (!Continue) return;
  RunImport();
}

// On an ADO target the whole run is one transaction, and each record gets a nested one. A record
// that adds errors is rolled back and any other is committed. After the loop the outer transaction
// commits. Any thrown error rolls back every level opened since the start. A target that is not
// ADO gets no transactions.
void TvDBImportForm::RunImport() {
  TDataSet* T = TargetDataSet();
  pInfoPost->SetVisible(false);
  WasAborted = false;
  RunFailed = false;
  FFirstErrorLogged = false;
  ImportProgress(QStringLiteral("Importing of data..."), -1);
  auto* AdoT = dynamic_cast<TCustomADODataSet*>(T);
  TADOConnection* TCon = AdoT ? AdoT->Connection() : nullptr;
  // The caller's own transaction level; the rollback below stops there.
  const int BaseLevel = TCon ? TCon->TransactionLevel() : 0;
  String RunError;
  {
    TRunGuard Guard(this, T);
    try {
      mErr->Lines()->Clear();
      mWarn.Clear();
      mUpdLog.Clear();
      AddLogLineTimed(QStringLiteral("Import of data"), 1);
      SetLogBlock(QStringLiteral("Not found records (will be skipped or added during import)"), 9);
      add2 = edit2 = same2 = skip2 = err2 = war2 = 0;
      sum2 = ImpDS->RecordCount();
      const int Typ = rgTyp->ItemIndex();
      // The mapping and the compare fields are checked before the first
      // record is written: a run that imports no field imports nothing.
      if (!MapsAnyField()) throw Exception(QStringLiteral("Select fields to import."));
      if (Typ != 0) {
        bool Any = false;
        for (int R = 0; R < FldCount; ++R)
          if (TComboBox* CB = MappingCombo(2, R); CB && !CB->Text().isEmpty()) Any = true;
        if (!Any) throw Exception(QStringLiteral("Select fields to compare for update records."));
      }
      DecideTextNotations();
      WarnSourceNotes();
      if (auto* IT = dynamic_cast<IvDBImportTarget*>(T)) PrepareTargetRun(this, IT, Typ);
      if (TCon) TCon->BeginTrans();
      PrepareTargetPass();
      int Done = 0;
      ImpDS->DisableControls();
      try {
        for (ImpDS->First(); !ImpDS->Eof(); ImpDS->Next()) {
          // Each record in a savepoint of its own: one that fails stores
          // nothing of what its statements wrote before the failing one.
          if (TCon) TCon->BeginTrans();
          // Errors counted from here on, whether logged by ImportCurrentRecord or by a failed
          // locate, decide this record's rollback.
          const int ErrorsBefore = err2;
          if (Typ == 0) {
            ImportCurrentRecord(true);
          } else {
            bool Found = false;
            bool Located = true;
            try {
              Found = LocateTargetRecord();
            } catch (const Exception& E) {
              // This record's error; the run goes on.
              Located = false;
              ++err2;
              LogSourceRecordError(this, E);
            }
            if (Located) {
              if (Found && Typ == 3) ++skip2;
              else if (Found) ImportCurrentRecord(false);
              else if (Typ == 1) ++skip2;
              else ImportCurrentRecord(true);
            }
          }
          if (TCon) {
            // The engine gave the transaction up (a trigger's ROLLBACK): the run ends.
            if (TCon->TransactionLost())
              throw EDatabaseError(QStringLiteral("The database cancelled the import's transaction."));
            if (err2 > ErrorsBefore) TCon->RollbackTrans();
            else TCon->CommitTrans();
          }
          ++Done;
          if (Done % 10 == 0 && sum2 > 0)
            ImportProgress(QStringLiteral("Importing of data...\r") + QStringLiteral("Record %1 of %2 (%3 errors; %4 warnings)")
                                                                           .arg(Done)
                                                                           .arg(sum2)
                                                                           .arg(err2)
                                                                           .arg(war2),
                           Done * 100.0 / sum2);
          if (WasAborted) break;
        }
      } catch (...) {
        ImpDS->EnableControls();
        throw;
      }
      ImpDS->EnableControls();
      if (TCon) TCon->CommitTrans();
      if (WasAborted && Done < sum2) {
        AddLogLineTimed(QStringLiteral("Action aborted."), 10);
        if (AutoMode != 2) DlgInfo(QStringLiteral("Action aborted."));
      }
    } catch (const Exception& E) {
      RunError = E.Message().isEmpty() ? QStringLiteral("Error") : E.Message();
      // The run's transaction and the record's savepoint: one that the engine
      // gave up already ends at every level with the first rollback. A level
      // that ended all the same (a dataset that could not be read again) is
      // said, and the next one is rolled back.
      while (TCon && TCon->TransactionLevel() > BaseLevel) {
        const int Level = TCon->TransactionLevel();
        try {
          TCon->RollbackTrans();
        } catch (const Exception& Failed) {
          RunError += u' ' + Failed.Message();
          if (TCon->TransactionLevel() >= Level) break;
        }
      }
      // A record left in insert or edit state is cancelled.
      if (T->State() == dsInsert || T->State() == dsEdit) T->Cancel();
    }
    // The target is read again: a target may store a record otherwise than as
    // the row posted (the dictionary in a row per language), and its grid
    // shows what the file holds. A failed run's rollback gave it back already.
    if (RunError.isEmpty() && T->Active()) {
      try {
        RefreshIfChanged(T);
      } catch (const Exception& E) {
        AddWarning(E.Message());
      }
    }
    SetLogBlock(String(), 0);
    ImportProgress(String(), -1);
  }
  if (!RunError.isEmpty()) {
    // Nothing the run wrote stays (the rollback gave the target back what the
    // file holds), and the results say so.
    RunFailed = true;
    add2 = edit2 = 0;
    ++err2;  // the run's own error
    AddLogLineTimed(QStringLiteral("Error: Cannot import data."), 10);
    AddLogLine(RunError, 10);
  } else {
    Imported = true;
  }
  if (mWarn.Count() > 0) {
    AddLogLine(String(), 0);
    AddLogLine(QStringLiteral("Warning:"), 0);
    mErr->Lines()->AddStrings(&mWarn);
  }
  mLog->Lines()->Assign(&mUpdLog);
  AddLogLine(String(), 0);
  AddLogLineTimed(QStringLiteral("Results of import: "), 5);
  auto Counts = [this](const String& Fmt) {
    return Fmt.arg(sum2).arg(add2).arg(edit2).arg(same2).arg(skip2).arg(err2).arg(war2);
  };
  AddLogLine(Counts(QStringLiteral("To import in total: %1, added: %2, edited: %3, kept unchanged: %4, skipped: %5, "
                                   "errors: %6, warnings: %7")),
             5);
  // The callback gets a machine-readable line at level 6, for example "#RESULT#:
  // Total=5;Add=2;Edit=1;Same=1;Skip=0;Error=1;Warning=0;". It then gets the update log at level 7
  // without its final line break.
  if (LogCallBack) {
    NotifyLog(Counts(QStringLiteral("#RESULT#: Total=%1;Add=%2;Edit=%3;Same=%4;Skip=%5;Error=%6;Warning=%7;")), 6);
    String Txt = mUpdLog.Text();
    if (Txt.endsWith(QStringLiteral("\r\n"))) Txt.chop(2);
    NotifyLog(Txt, 7);
  }
  pInfoPost->SetVisible(true);
  // The box's text is markup: its line break is a tag, and the message (a
  // file name, the engine's words) is shown as it is.
  if (RunFailed && AutoMode != 2) DlgError(QStringLiteral("Error: Cannot import data.<BR>") + HTMLLabelEscape(RunError));
}

// ---- settings ------------------------------------------------------------------------------

void TvDBImportForm::PSMainSaveProperties(TPropSaveFile* F, const String& Section) {
  // Only the source filter is stored here; the controls are saved through PSMain's component list.
  if (!ImpDS) return;
  F->WriteString(Section, QStringLiteral("Filter"), ImpDS->Filter());
  F->WriteBool(Section, QStringLiteral("Filtered"), ImpDS->Filtered());
}

void TvDBImportForm::PSMainReadProperties(TPropSaveFile* F, const String& Section) {
  if (!ImpDS) return;
  ImpDS->SetFilter(F->ReadString(Section, QStringLiteral("Filter"), ImpDS->Filter()));
  ImpDS->SetFiltered(F->ReadBool(Section, QStringLiteral("Filtered"), ImpDS->Filtered()));
}

// Checks a settings text before anything is loaded. The text needs a section named after the form
// or starting with its name and a dot. The import type must be 0 to 3 and the add-only box state 0
// to 2. Every list must hold all of its counted items, and the Filtered flag must be a flag. The
// filter must parse against the open source. An error reads like "<Origin>, section
// [<form>.rgTyp], key "ItemIndex": type 5 is not 0 to 3".
bool TvDBImportForm::ValidateSettings(TStrings* Text, const String& Origin, String& Error) const {
  TPropSaveFile S(nullptr);
  S.SetDisableAll(true);
  S.SetStrings(Text);
  const String Key = Name();
  auto Fail = [&](const String& Section, const String& Ident, const String& What) {
    Error = QStringLiteral("%1, section [%2], key \"%3\": %4").arg(Origin, Section, Ident, What);
    return false;
  };
  TStringList Sections;
  S.IniFile()->ReadSections(&Sections);
  bool Any = false;
  for (int I = 0; I < Sections.Count(); ++I)
    if (Sections.Strings(I).compare(Key, Qt::CaseInsensitive) == 0 ||
        Sections.Strings(I).startsWith(Key + u'.', Qt::CaseInsensitive))
      Any = true;
  if (!Any) {
    Error = QStringLiteral("%1: no section of the import form \"%2\".").arg(Origin, Key);
    return false;
  }
  auto IsInt = [](const String& V, int& Out) {
    bool Ok = false;
    Out = V.trimmed().toInt(&Ok);
    return Ok;
  };
  auto CheckFlag = [&](const String& Sec, const String& Id) {
    if (!S.ValueExists(Sec, Id)) return true;
    const String V = S.ReadString(Sec, Id, String()).trimmed();
    if (V == u"0" || V == u"1" || V.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        V.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
      return true;
    return Fail(Sec, Id, QStringLiteral("\"%1\" is not a flag").arg(V));
  };
  // Type of import.
  {
    const String Sec = Key + QStringLiteral(".rgTyp");
    if (S.ValueExists(Sec, QStringLiteral("ItemIndex"))) {
      int V = 0;
      const String T = S.ReadString(Sec, QStringLiteral("ItemIndex"), String());
      if (!IsInt(T, V)) return Fail(Sec, QStringLiteral("ItemIndex"), QStringLiteral("\"%1\" is not a number").arg(T));
      if (V < 0 || V > 3) return Fail(Sec, QStringLiteral("ItemIndex"), QStringLiteral("type %1 is not 0 to 3").arg(V));
    }
  }
  {
    const String Sec = Key + QStringLiteral(".chUseValAddOnly");
    if (S.ValueExists(Sec, QStringLiteral("State"))) {
      int V = 0;
      const String T = S.ReadString(Sec, QStringLiteral("State"), String());
      if (!IsInt(T, V) || V < 0 || V > 2)
        return Fail(Sec, QStringLiteral("State"), QStringLiteral("\"%1\" is not a check box state").arg(T));
    }
  }
  // Lists: the count must be a number and every item present.
  for (int I = 0; I < Sections.Count(); ++I) {
    const String Sec = Sections.Strings(I);
    if (!S.ValueExists(Sec, QStringLiteral("ItemsCount"))) continue;
    int N = 0;
    const String T = S.ReadString(Sec, QStringLiteral("ItemsCount"), String());
    if (!IsInt(T, N) || N < 0) return Fail(Sec, QStringLiteral("ItemsCount"), QStringLiteral("\"%1\" is not a count").arg(T));
    for (int J = 0; J < N; ++J)
      if (!S.ValueExists(Sec, QStringLiteral("Item%1").arg(J)))
        return Fail(Sec, QStringLiteral("ItemsCount"), QStringLiteral("%1 items named, item %2 is missing").arg(N).arg(J));
  }
  // The source filter.
  if (!CheckFlag(Key, QStringLiteral("Filtered"))) return false;
  const String Flt = S.ReadString(Key, QStringLiteral("Filter"), String());
  if (!Flt.trimmed().isEmpty() && ImpDS && ImpDS->Active()) {
    try {
      // The filter expression is built only to parse it; an exception marks it invalid.
      TFilterExpr Probe(ImpDS, Flt, ImpDS->FilterOptions());
    } catch (const Exception& E) {
      return Fail(Key, QStringLiteral("Filter"), E.Message());
    }
  }
  return true;
}

bool TvDBImportForm::LoadSettingsText(TStrings* Text, const String& Origin) {
  String Err;
  // Validation comes first, so a bad file changes none of the controls.
  if (!ValidateSettings(Text, Origin, Err)) {
    ReportError(Err);
    return false;
  }
  PSFile->SetStrings(Text);
  PSMain->ReadProperties();
  // Called to show or hide the compare rows for the loaded import type.
  rgTypClick(rgTyp);
  return true;
}

void TvDBImportForm::btSettingsAnchorClick(TObject*, const String& LinkName) {
  String Folder = SettingsFolder();
  Folder.replace(u'\\', u'/');
  if (LinkName.compare(QLatin1String("Load"), Qt::CaseInsensitive) == 0) {
    OpenDlgSet->SetInitialDir(Folder);
    if (!OpenDlgSet->Execute()) return;
    FLastSetFile = OpenDlgSet->FileName();
    TStringList L;
    try {
      L.LoadFromFile(FLastSetFile);
    } catch (const Exception& E) {
      ReportError(E.Message());
      return;
    }
    LoadSettingsText(&L, FLastSetFile);
  } else if (LinkName.compare(QLatin1String("Save"), Qt::CaseInsensitive) == 0) {
    SaveDlgSet->SetInitialDir(Folder);
    SaveDlgSet->SetFileName(FLastSetFile);
    if (!SaveDlgSet->Execute()) return;
    PSMain->SaveProperties();
    PSFile->SaveFile(SaveDlgSet->FileName());
  }
}

void TvDBImportForm::StoreAutoSetting() {
  if (!AutoSetting) return;
  PSMain->SaveProperties();
  const String Sec = QStringLiteral("SourceData");
  // The SourceData keys are the three that FormActivate and RunAutoImport read back.
  PSFile->WriteString(Sec, QStringLiteral("ConnectionString"), ImpCon->ConnectionString());
  PSFile->WriteString(Sec, QStringLiteral("TableName"), cbTable->Text());
  PSFile->WriteString(Sec, QStringLiteral("SelectCmd"), eSelectCmd->Text());
  // The caller's text is replaced only by a complete one.
  TStringList L;
  PSFile->GetStrings(&L);
  AutoSetting->Assign(&L);
}

void TvDBImportForm::btSaveAutoDesignClick(TObject*) {
  StoreAutoSetting();
  btSaveAutoDesign->SetEnabled(false);
}

void TvDBImportForm::ApplyAutoSetting() {
  if (!AutoSetting) return;
  String Err;
  // Throwing lets btNextClick report the error and stay on the page.
  if (!ValidateSettings(AutoSetting, QStringLiteral("settings text"), Err)) throw Exception(Err);
  PSFile->SetStrings(AutoSetting);
  PSMain->ReadProperties();
  rgTypClick(rgTyp);
}

void TvDBImportForm::RunAutoImport(TDataSet* SourceDataSet) {
  String Context;
  // The controls stay disabled for the whole unattended run.
  pc->SetEnabled(false);
  pBottom->SetEnabled(false);
  if (ImportSetting.AutoRun_ShowForm) Show();
  try {
    if (SourceDataSet) {
      SetSourceDataSet(SourceDataSet);
    } else {
      const String ConStr = SourceDataValue(AutoSetting, "ConnectionString");
      Context = QStringLiteral("Source connection error. Connection string: ") + ConStr;
      ImpCon->SetMode(cmRead);
      ImpCon->SetConnectionString(ConStr);
      ImpCon->Open();
      Context = QStringLiteral("Source data error. Table name: ") + SourceDataValue(AutoSetting, "TableName");
      eSelectCmd->SetText(SourceDataValue(AutoSetting, "SelectCmd"));
      OpenSourceData();
    }
    // Each step runs only if the previous one reached its page. btNextClick reports its own errors
    // and stays on the page, so a failed step stops the rest.
    Context = QStringLiteral("Error: Cannot import data.");
    if (pc->ActivePageIndex() == 0) btNextClick(btNext);
    if (pc->ActivePageIndex() == 1) {
      ApplyAutoSetting();
      btNextClick(btNext);
    }
    if (pc->ActivePageIndex() == 2) btRunClick(btRun);
  } catch (const Exception& E) {
    // Context names the phase that failed: connecting, opening the source, or importing.
    AddLogLineTimed(Context, 10);
    AddLogLine(E.Message(), 10);
  }
}

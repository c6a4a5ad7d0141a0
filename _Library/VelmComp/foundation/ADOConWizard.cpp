/*
 * Connects an ADO connection, first with its own connection string, then by writing a database
 * file into the connection strings of the UDL files in a folder until one opens. Every attempt is
 * logged with passwords masked, and the log is handed to OnInfo and can be saved. The provider
 * tables built in the constructor give, for each provider type, the keys that hold the file, the
 * default folder and the password. OpenAll chooses the file, runs the login and table-opening
 * events and, when the failed stage is listed in FErrDialogShow, offers a dialog that can retry.
 * Helpers parse an ODBC string's "Extended Properties" as a nested item list so its file keys are
 * found too.
 */
#include "ADOConWizard.h"

#include "ADOConEd.h"
#include "ADOConStr.h"
#include "ADOConWizard_Form.h"
#include "Dialogs.h"
#include "Encoding.h"
#include "Masks.h"
#include "vdlg.h"
#include "vtool.h"

#include <QDir>

namespace {

using TItems = std::vector<TConnectionStringItem>;

const char* const ExtendedPropertiesKey = "Extended Properties";

// Only A is trimmed. The key compare ignores case, so "provider" matches "Provider".
bool SameKey(const String& A, const String& B) { return A.trimmed().compare(B, Qt::CaseInsensitive) == 0; }

// The items of the string; an ODBC string may hold its driver's items inside
// "Extended Properties", which are looked at as well (Nested: its items, when
// it parses).
struct TParsed {
  TItems Items;
  // Index of the "Extended Properties" item whose value parsed. It stays -1 when there is none,
  // and BuildParsed then leaves the items alone.
  int ExtIndex = -1;
  TItems Nested;
};

TParsed ParseWithNested(const String& ConStr, bool WithNested) {
  TParsed P;
  P.Items = ParseConnectionString(ConStr);
  // Only ODBC strings are searched for nested items. Other providers keep Nested empty.
  if (!WithNested) return P;
  for (int I = 0; I < int(P.Items.size()); ++I)
    if (SameKey(P.Items[size_t(I)].Key, QLatin1String(ExtendedPropertiesKey))) {
      try {
        TItems N = ParseConnectionString(P.Items[size_t(I)].Value);
        // If several items parse, the last one wins. ExtIndex is set only after parsing succeeds,
        // so a failed parse keeps the earlier index.
        P.ExtIndex = I;
        P.Nested = std::move(N);
      } catch (const Exception&) {
        // Extended properties that are no item list ("Excel 8.0") hold no file.
      }
    }
  return P;
}

String BuildParsed(TParsed& P) {
  // Edits made to Nested reach the result only through this line, which rewrites the extended
  // properties value before the outer string is built.
  if (P.ExtIndex >= 0) P.Items[size_t(P.ExtIndex)].Value = BuildConnectionString(P.Nested);
  return BuildConnectionString(P.Items);
}

// Index of the first item with Key, -1 when none.
int FindItem(const TItems& Items, const String& Key) {
  for (int I = 0; I < int(Items.size()); ++I)
    if (SameKey(Items[size_t(I)].Key, Key)) return I;
  return -1;
}

void RemoveItems(TItems& Items, const String& Key) {
  Items.erase(std::remove_if(Items.begin(), Items.end(),
                             [&](const TConnectionStringItem& It) { return SameKey(It.Key, Key); }),
              Items.end());
}

// "DBQ|SOURCEDB" gives two keys. An empty table entry gives none, so loops over it do nothing.
QStringList Alternatives(const String& Keys) { return Keys.split(QLatin1Char('|'), Qt::SkipEmptyParts); }

// Shows the hourglass for its scope and restores the old cursor even when an exception leaves the
// scope.
class TCursorGuard {
public:
  TCursorGuard() {
    if (Screen) {
      FOld = Screen->Cursor();
      Screen->SetCursor(crHourGlass);
    }
  }
  ~TCursorGuard() {
    if (Screen) Screen->SetCursor(FOld);
  }

private:
  TCursor FOld = crDefault;
};

}  // namespace

// ---------------------------------------------------------------- TADOConWizard

TADOConWizard::TADOConWizard(TComponent* AOwner) : TComponent(AOwner) {
  OpenDlg = new TOpenDialog(this);
  OpenDlg->SetFilter(QStringLiteral("Database MS Access (*.mdb)|*.mdb|All files (*.*)|*.*"));
  OpenDlg->SetInitialDir(GetAppDir());
  LogText = new TStringList();

  // The tables are indexed by TProviderType, with one entry per type. Key entries may list
  // alternatives separated by '|'.
  idProvider = {String(), QStringLiteral("MSDASQL"), QStringLiteral("Microsoft.Jet.OLEDB"),
                QStringLiteral("Microsoft.ACE.OLEDB"), QStringLiteral("SQLOLEDB")};
  idDBFile = {String(), QStringLiteral("DBQ|SOURCEDB"), QStringLiteral("Data Source"), QStringLiteral("Data Source"),
              QStringLiteral("Initial Catalog")};
  idDefaultDir = {String(), QStringLiteral("DefaultDir"), String(), String(), String()};
  idPsw = {String(), QStringLiteral("Password"), QStringLiteral("Jet OLEDB:Database Password"),
           QStringLiteral("Jet OLEDB:Database Password"), QStringLiteral("Password")};
}

TADOConWizard::~TADOConWizard() {
  // Detaching the connection removes the free notification, so a connection that outlives the
  // wizard no longer calls back into it.
  SetADOConnection(nullptr);
  delete LogText;
}

void TADOConWizard::SetADOConnection(TADOConnection* Value) {
  if (Value == FADOConnection) return;
  if (FADOConnection) FADOConnection->RemoveFreeNotification(this);
  FADOConnection = Value;
  if (Value) Value->FreeNotification(this);
}

void TADOConWizard::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Keeps the pointer from dangling when the connection is freed first.
  if (Operation == opRemove && AComponent == FADOConnection) FADOConnection = nullptr;
}

void TADOConWizard::Loaded() {
  TComponent::Loaded();
  // At run time an empty UDL path becomes the application folder. UDLFolder has the same fallback
  // for design time.
  if (!IsDesigning() && FUDLFilePath.isEmpty()) FUDLFilePath = GetAppDir();
}

void TADOConWizard::Log(const String& Line) {
  // Masked once, so the stored line and the event see the same text.
  const String Masked = MaskConnectionStringPasswords(Line);
  LogText->Add(Masked);
  if (OnInfo) OnInfo(this, Masked);
}

String TADOConWizard::UDLFolder() const {
  return AddBackslash(FUDLFilePath.isEmpty() ? GetAppDir() : FUDLFilePath);
}

TProviderType TADOConWizard::ProviderOf(const String& ConStr) const {
  TItems Items;
  try {
    Items = ParseConnectionString(ConStr);
  } catch (const Exception&) {
    return ptNone;
  }
  const int I = FindItem(Items, QStringLiteral("Provider"));
  if (I < 0) return ptNone;
  const String Name = Items[size_t(I)].Value.trimmed();
  // A prefix match, so a provider name followed by a version suffix still maps to its type.
  for (int T = ptMSDA; T <= ptSQLOLEDB; ++T)
    if (Name.startsWith(idProvider[size_t(T)], Qt::CaseInsensitive)) return TProviderType(T);
  return ptNone;
}

TProviderType TADOConWizard::DetectProviderType(const String& ConStr) {
  ProviderType = ProviderOf(ConStr);
  return ProviderType;
}

String TADOConWizard::FileOf(const String& ConStr, TProviderType Provider) const {
  String Result;
  bool Found = false;
  try {
    const TParsed P = ParseWithNested(ConStr, Provider == ptMSDA);
    // The last match wins. A later key overrides an earlier one, and a nested item overrides an
    // outer one with the same key. With both DBQ and SOURCEDB present, SOURCEDB's value is
    // returned.
    for (const String& Key : Alternatives(idDBFile[size_t(Provider)])) {
      for (const TItems* Items : {&P.Items, &P.Nested}) {
        bool Has = false;
        const String V = ConnectionStringValue(*Items, Key, &Has);
        if (Has) {
          Result = V;
          Found = true;
        }
      }
    }
  } catch (const Exception&) {
    Found = false;
  }
  // When no key is found or parsing throws, the connection's FileName is used.
  if (!Found && FADOConnection) Result = FADOConnection->FileName();
  return Result;
}

String TADOConWizard::GetDBFileFromConStr(const String& ConStr) {
  // Also updates ProviderType, which ConnectToStr reads for the password key.
  return FileOf(ConStr, DetectProviderType(ConStr));
}

bool TADOConWizard::SetDBFileInConStr(const String& ConStr, const String& DBFile, String& Result) {
  const TProviderType Provider = DetectProviderType(ConStr);
  TParsed P = ParseWithNested(ConStr, Provider == ptMSDA);
  bool Any = false;
  for (const String& Key : Alternatives(idDBFile[size_t(Provider)])) {
    for (TItems* Items : {&P.Items, &P.Nested}) {
      const int I = FindItem(*Items, Key);
      if (I < 0) continue;
      String& Value = (*Items)[size_t(I)].Value;
      // A value with an extension names a file and is replaced by DBFile. Otherwise it names a
      // folder and gets DBFile's folder. For example, DBQ "C:\data" and DBFile "D:\x\a.mdb" give
      // "D:\x". SQL Server catalogs are always replaced whole.
      if (Provider == ptSQLOLEDB || !ExtractFileExt(Value).isEmpty())
        Value = DBFile;
      else
        Value = ExtractFileDir(DBFile);
      Any = true;
    }
  }
  // Result is written only on success. A string without any file key leaves it untouched.
  if (!Any) return false;
  // The default-folder item would compete with the new file's folder, so it is dropped from both
  // levels.
  for (const String& Key : Alternatives(idDefaultDir[size_t(Provider)])) {
    RemoveItems(P.Items, Key);
    RemoveItems(P.Nested, Key);
  }
  Result = BuildParsed(P);
  return true;
}

bool TADOConWizard::ConnectToStr(const String& ConStr) {
  if (!FADOConnection || ConStr.isEmpty()) return false;
  TCursorGuard Cursor;
  if (FLogDetails) {
    Log(QStringLiteral("Try connection string: "));
    Log(ConStr);
  }
  // This call must come before the password key lookup below, because it sets ProviderType for
  // this string.
  Log(QStringLiteral("DB FILE: ") + GetDBFileFromConStr(ConStr));
  bool Result = false;
  try {
    // The connection is closed first because its connection string is replaced below.
    FADOConnection->Close();
    String Str = ConStr;
    const String PswKey = idPsw[size_t(ProviderType)];
    // Any existing password item is removed and the event's password is appended at the end.
    // Providers without a password key leave the string unchanged.
    if (OnGetDBFilePassword && !PswKey.isEmpty()) {
      String UserID, Password;
      OnGetDBFilePassword(this, UserID, Password);
      TItems Items = ParseConnectionString(Str);
      const int I = FindItem(Items, PswKey);
      if (I >= 0) Items.erase(Items.begin() + I);
      Items.push_back({PswKey, Password});
      Str = BuildConnectionString(Items);
    }
    FADOConnection->SetConnectionString(Str);
    FADOConnection->Open();
    Log(QStringLiteral("CONNECTED. "));
    Result = true;
  } catch (const Exception& E) {
    Log(QStringLiteral("ADO ERROR: ") + E.Message());
  } catch (const std::exception& E) {
    Log(QStringLiteral("ADO ERROR: ") + String::fromUtf8(E.what()));
  }
  // Written after every attempt, successful or not, to separate attempts in the log.
  Log(QStringLiteral("***"));
  return Result;
}

bool TADOConWizard::TryStrWithFile(const String& ConStr, const String& DBFileName) {
  String Str;
  try {
    if (!SetDBFileInConStr(ConStr, DBFileName, Str)) return false;
  } catch (const Exception& E) {
    Log(QStringLiteral("ADO ERROR: ") + E.Message());
    return false;
  }
  return ConnectToStr(Str);
}

bool TADOConWizard::ConnectToFile(const String& DBFileName, bool UseUDLFiles) {
  if (!FADOConnection || DBFileName.isEmpty()) return false;
  bool Result = false;
  const String Own = FADOConnection->ConnectionString();
  // The connection's own string is tried first. The UDL files are tried only after it fails, in
  // name order, and the first success stops the search.
  if (!Own.isEmpty()) Result = TryStrWithFile(Own, DBFileName);
  if (!Result && UseUDLFiles) {
    for (const String& UDL : ListUDLFiles()) {
      if (FLogDetails) Log(QStringLiteral("Open UDL File: ") + UDL);
      const String Str = ReadUDLConnectionString(UDL);
      if (Str.isEmpty()) continue;
      if (TryStrWithFile(Str, DBFileName)) {
        Result = true;
        break;
      }
    }
  }
  return Result;
}

QStringList TADOConWizard::ListUDLFiles() {
  const String Folder = UDLFolder();
  const String Mask = FUDLFileMask.isEmpty() ? QStringLiteral("*.udl") : FUDLFileMask;
  QStringList Result;
  const QDir Dir(Folder);
  // Hidden files are included and the names are sorted without regard to case. That sort sets the
  // order in which ConnectToFile tries the files.
  for (const String& Name : Dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase))
    if (MatchesMask(Name, Mask)) Result << Folder + Name;
  if (Result.isEmpty()) Log(QStringLiteral("No UDL File in directory ") + Folder);
  return Result;
}

String TADOConWizard::ReadUDLConnectionString(const String& FileName) {
  try {
    return ReadDataLinkFile(FileName);
  } catch (const Exception& E) {
    Log(QStringLiteral("UDL READ ERROR: ") + E.Message());
    return String();
  }
}

bool TADOConWizard::Connect() {
  if (!FADOConnection) return false;
  const String Own = FADOConnection->ConnectionString();
  // If the own string fails, the file it names (or the connection's FileName) is tried with the
  // UDL files.
  if (!ConnectToStr(Own)) ConnectToFile(GetDBFileFromConStr(Own), true);
  return FADOConnection && FADOConnection->Connected();
}

void TADOConWizard::Disconnect() {
  if (FADOConnection) FADOConnection->Close();
  if (FLogDetails) Log(QStringLiteral("DISCONNECTED. "));
}

String TADOConWizard::ConnectedFile() const {
  if (!FADOConnection || !FADOConnection->Connected()) return String();
  const String Str = FADOConnection->ConnectionString();
  // ProviderOf is used rather than DetectProviderType, so asking for the file does not change
  // ProviderType.
  return FileOf(Str, ProviderOf(Str));
}

bool TADOConWizard::OpenAll(const String& FileName) {
  if (!FADOConnection) return false;
  bool Ok = false;
  // "*" asks for a file with the dialog, and a cancel returns false. Any other non-empty name is
  // preset in the dialog, so the dialog's FileName holds the file in both cases.
  if (FileName == QLatin1String("*")) {
    if (!OpenDlg->Execute()) return false;
  } else if (!FileName.isEmpty()) {
    OpenDlg->SetFileName(FileName);
  }
  if (!FileName.isEmpty()) {
    Disconnect();
    Ok = ConnectToFile(OpenDlg->FileName(), true);
  } else {
    // An empty name reconnects. Without a connection string the default file is tried with the UDL
    // files.
    Disconnect();
    if (FADOConnection->ConnectionString().isEmpty())
      Ok = ConnectToFile(FDefaultDBFile, true);
    else
      Ok = Connect();
  }

  // Records the stage that failed: connecting, login or opening tables. Only stages in
  // FErrDialogShow get the dialog.
  TConnectionEvent Failed = AfterConnecting;
  if (Ok) {
    WasCon = true;
    bool Logon = true;
    if (OnLoginUser) OnLoginUser(this, Logon);
    if (!Logon) {
      Log(QStringLiteral("User Logon NOT accepted."));
      Disconnect();
      Failed = AfterLogin;
      Ok = false;
    } else {
      Log(QStringLiteral("User Logon accepted."));
      bool Opened = true;
      if (OnOpenTables) OnOpenTables(this, Opened);
      if (!Opened) {
        Log(QStringLiteral("Tables NOT opened."));
        Disconnect();
        Failed = AfterOpening;
        Ok = false;
      } else {
        Log(QStringLiteral("Tables opened."));
        // A full success clears the log, so a saved log holds only failed attempts.
        LogText->Clear();
        return true;
      }
    }
  }

  if (!FErrDialogShow.Contains(Failed) || !FADOConnection) return false;
  const String DBFile = ExtractFileName(GetDBFileFromConStr(FADOConnection->ConnectionString()));
  const bool Sql = ProviderType == ptSQLOLEDB;
  const String Text = QStringLiteral("Connection to database \"%1\" failed.").arg(DBFile) + QLatin1Char('\n') +
                      (Sql ? QStringLiteral("Continue?") : QStringLiteral("Open another file?"));
  // The UDL panel is offered only before any successful connection and only for a named file. On
  // Yes, SQL Server retries its last string, and other providers ask for a new file.
  if (ShowADOConForm(this, Text, !WasCon && !FileName.isEmpty()))
    return OpenAll(Sql ? String() : QStringLiteral("*"));
  return false;
}

bool TADOConWizard::WrapOpenAll(const String& FileName) {
  if (!FADOConnection) return false;
  const String OldStr = FADOConnection->ConnectionString();
  const bool WasOpen = FADOConnection->Connected();
  // If a connection that was open fails to reopen, its old string is put back and the user may
  // reopen it.
  if (!OpenAll(FileName) && FADOConnection && !FADOConnection->Connected() && !OldStr.isEmpty() && WasOpen) {
    FADOConnection->SetConnectionString(OldStr);
    if (DlgYesNo(QStringLiteral("Open original file?")) == mrYes) OpenAll(String());
  }
  return FADOConnection && FADOConnection->Connected();
}

bool TADOConWizard::OpenAll_LastFile() { return OpenAll(String()); }

bool TADOConWizard::OpenAll_SelectFile() { return WrapOpenAll(QStringLiteral("*")); }

bool TADOConWizard::OpenAll_ToFile(const String& FileName) { return WrapOpenAll(FileName); }

bool TADOConWizard::CreateUDLFile() {
  const String Folder = UDLFolder();
  String Name;
  // Picks the first free name: New1.udl, then New2.udl, and so on.
  for (int N = 1;; ++N) {
    Name = Folder + QStringLiteral("New%1.udl").arg(N);
    if (!FileExists(Name)) break;
  }
  if (FLogDetails) Log(QStringLiteral("Make UDL File: ") + Name);
  try {
    WriteDataLinkFile(Name, String());
  } catch (const Exception& E) {
    ShowExceptionMsg(QStringLiteral("Error during saving file \"%1\".").arg(Name), E);
    return false;
  }
  try {
    // An editing failure is reported, but the call still returns true because the empty file
    // already exists.
    EditDataLinkFile(Name);
  } catch (const Exception& E) {
    ShowExceptionMsg(QStringLiteral("Error during saving file \"%1\".").arg(Name), E);
  }
  return true;
}

bool TADOConWizard::SaveLog(String& FileName) {
  // FileName is both in and out. When empty, it becomes the executable's name with ".log" in the
  // UDL folder.
  if (FileName.isEmpty())
    FileName = UDLFolder() + ChangeFileExt(ExtractFileName(Application->ExeName()), QStringLiteral(".log"));
  try {
    WriteTextFile(FileName, MaskConnectionStringPasswords(LogText->Text()), TEncoding::UTF8(), true);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// ---------------------------------------------------------------- the dialog

bool ShowADOConForm(TADOConWizard* Wizard, const String& Text, bool ShowUDLPanel) {
  // The form lives only for this call and is freed on every path, including a rethrown exception.
  // Only mrYes counts as agreement.
  CreateFormOnce(ADOConForm);
  TModalResult R = mrNone;
  try {
    ADOConForm->ConWiz = Wizard;
    ADOConForm->lInfo->SetCaption(Text);
    ADOConForm->pUDL->SetVisible(ShowUDLPanel);
    R = ADOConForm->ShowModal();
  } catch (...) {
    FreeFormOnce(ADOConForm);
    throw;
  }
  FreeFormOnce(ADOConForm);
  return R == mrYes;
}

// ---------------------------------------------------------------- shipped files

QStringList InstallUDLFiles(const String& Folder) {
  QStringList Copied;
  const String Dest = AddBackslash(Folder);
  if (!ForceDirectories(Dest)) throw EFCreateError(QStringLiteral("Cannot create folder \"%1\".").arg(Folder));
  const QDir Src(QStringLiteral(":/velmcomp/udl_import"));
  // Copies the shipped UDL files from the resource folder. Existing files are never overwritten
  // and unreadable ones are skipped. The returned list names only the files written.
  for (const String& Name : Src.entryList(QDir::Files, QDir::Name)) {
    if (FileExists(Dest + Name)) continue;
    QFile F(Src.filePath(Name));
    if (!F.open(QIODevice::ReadOnly)) continue;
    WriteFileAtomic(Dest + Name, F.readAll());
    Copied << Name;
  }
  return Copied;
}

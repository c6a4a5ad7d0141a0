// The connection wizard: brings an ADO connection to an open state by trying,
// in order, its own connection string, that string pointed at a chosen
// database file, and the connection strings of the data link files (".udl")
// of a folder pointed at that file. Every attempt goes to a text log (with
// passwords masked); failures can be shown in the connection error dialog
// (TADOConForm), from which the user retries with another file, makes a new
// data link file or reads the help page.
#pragma once

#include "ADODB.h"
#include "Classes.h"
#include "Sets.h"

#include <QStringList>
#include <array>
#include <functional>

class TOpenDialog;
class TStringList;

enum TProviderType { ptNone, ptMSDA, ptJET, ptACE, ptSQLOLEDB };
enum TConnectionEvent { AfterConnecting, AfterLogin, AfterOpening };
using TConnectionEvents = TSet<TConnectionEvent>;

using TOnInfo = std::function<void(TObject* Sender, const String& Info)>;
using TOnGetDBFilePassword = std::function<void(TObject* Sender, String& UserID, String& Password)>;
using TOnLoginUser = std::function<void(TObject* Sender, bool& Logon)>;
using TOnOpenTables = std::function<void(TObject* Sender, bool& Opened)>;

class TADOConWizard : public TComponent {
public:
  explicit TADOConWizard(TComponent* AOwner);
  ~TADOConWizard() override;

  // Owned file dialog for choosing a database file.
  TOpenDialog* OpenDlg = nullptr;
  // A connection has succeeded at least once.
  bool WasCon = false;
  // Provider of the connection string last examined.
  TProviderType ProviderType = ptNone;
  // The log (owned); passwords are masked in every line.
  TStringList* LogText = nullptr;

  // The provider table: the provider names that identify a provider, the keys
  // that hold its database file (alternatives separated by "|"), the keys of a
  // default folder and the key of the database password. Keys without "=".
  std::array<String, 5> idProvider;
  std::array<String, 5> idDBFile;
  std::array<String, 5> idDefaultDir;
  std::array<String, 5> idPsw;

  // ---- properties
  TADOConnection* ADOConnection() const { return FADOConnection; }
  void SetADOConnection(TADOConnection* Value);
  const String& DefaultDBFile() const { return FDefaultDBFile; }
  void SetDefaultDBFile(const String& Value) { FDefaultDBFile = Value; }
  const String& UDLFilePath() const { return FUDLFilePath; }
  void SetUDLFilePath(const String& Value) { FUDLFilePath = Value; }
  // Empty means "*.udl".
  const String& UDLFileMask() const { return FUDLFileMask; }
  void SetUDLFileMask(const String& Value) { FUDLFileMask = Value; }
  TConnectionEvents ErrDialogShow() const { return FErrDialogShow; }
  void SetErrDialogShow(TConnectionEvents Value) { FErrDialogShow = Value; }
  bool LogDetails() const { return FLogDetails; }
  void SetLogDetails(bool Value) { FLogDetails = Value; }

  TOnInfo OnInfo;
  TOnGetDBFilePassword OnGetDBFilePassword;
  TOnLoginUser OnLoginUser;
  TOnOpenTables OnOpenTables;

  // ---- operations
  // One connection attempt with ConStr.
  bool ConnectToStr(const String& ConStr);
  // Tries the connection's string pointed at DBFileName, then (with
  // UseUDLFiles) each data link file's string pointed at it.
  bool ConnectToFile(const String& DBFileName, bool UseUDLFiles);
  // The connection's own string, then the data link files for its file.
  bool Connect();
  void Disconnect();
  bool OpenAll_LastFile();
  bool OpenAll_SelectFile();
  bool OpenAll_ToFile(const String& FileName);
  // Makes the first free "New%d.udl" in UDLFilePath and opens it in the
  // connection string editor.
  bool CreateUDLFile();
  // Saves the log; an empty FileName becomes UDLFilePath + the program's name + ".log".
  bool SaveLog(String& FileName);
  // The database file named in the connection string while the connection is
  // open (letter case as written), else empty.
  String ConnectedFile() const;

  // ---- the steps, open for callers and tests
  // The provider the string's Provider item names; stored in ProviderType.
  TProviderType DetectProviderType(const String& ConStr);
  // The database file the string names for its provider (the last file key found).
  String GetDBFileFromConStr(const String& ConStr);
  // ConStr with its database file (or folder) pointed at DBFile and its
  // default-folder items removed; false (Result untouched) when the string has
  // no file key for its provider. Raises EDatabaseError for a string that
  // cannot be parsed.
  bool SetDBFileInConStr(const String& ConStr, const String& DBFile, String& Result);
  // The data link files of UDLFilePath matching the mask, full paths, sorted.
  QStringList ListUDLFiles();
  // The connection string of a data link file; empty (and logged) when unreadable.
  String ReadUDLConnectionString(const String& FileName);
  // Appends one line to the log (passwords masked) and passes it to OnInfo.
  void Log(const String& Line);

protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool OpenAll(const String& FileName);

private:
  bool WrapOpenAll(const String& FileName);
  bool TryStrWithFile(const String& ConStr, const String& DBFileName);
  String UDLFolder() const;
  TProviderType ProviderOf(const String& ConStr) const;
  String FileOf(const String& ConStr, TProviderType Provider) const;

  TADOConnection* FADOConnection = nullptr;
  String FDefaultDBFile;
  String FUDLFilePath;
  String FUDLFileMask;
  TConnectionEvents FErrDialogShow{AfterConnecting, AfterLogin, AfterOpening};
  bool FLogDetails = false;
};

// Shows the connection error dialog for Wizard with Text; the data link panel
// when ShowUDLPanel. True when the user answered Yes.
bool ShowADOConForm(TADOConWizard* Wizard, const String& Text, bool ShowUDLPanel);

// Copies the data link files and the help page shipped with the library into
// Folder (created when missing), each only when Folder does not hold it yet.
// Returns the names copied. Raises EFCreateError naming the folder or file
// that cannot be made.
QStringList InstallUDLFiles(const String& Folder);

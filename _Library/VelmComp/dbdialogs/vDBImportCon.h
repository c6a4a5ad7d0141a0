// The import wizard's link to its source connection: opens a data file
// through the data link files (*.udl) of the settings folder, or a
// connection string, and reports each step to OnInfo with passwords masked.
// The members follow the connection wizard component's, so the wizard can use
// either.
#pragma once

#include "ADODB.h"
#include "Classes.h"

#include <functional>

enum TConWizErrStep { AfterConnecting, AfterLogin, AfterOpening };
using TConWizErrSteps = TSet<TConWizErrStep>;
using TConWizInfoEvent = std::function<void(TObject* Sender, const String& Info)>;

// The connection string with the values of its password items replaced by
// "***" (Password, PWD, Jet OLEDB:Database Password; names ignore case).
String MaskConnectionPasswords(const String& ConStr);

class TImportConLink : public TComponent {
public:
  explicit TImportConLink(TComponent* AOwner) : TComponent(AOwner) {}

  TADOConnection* ADOConnection() const { return FConnection; }
  void SetADOConnection(TADOConnection* Value) { FConnection = Value; }
  const String& UDLFilePath() const { return FUDLFilePath; }
  void SetUDLFilePath(const String& Value) { FUDLFilePath = Value; }
  const String& UDLFileMask() const { return FUDLFileMask; }
  void SetUDLFileMask(const String& Value) { FUDLFileMask = Value; }
  const String& ConnectedFile() const { return FConnectedFile; }
  bool LogDetails() const { return FLogDetails; }
  void SetLogDetails(bool Value) { FLogDetails = Value; }
  TConWizErrSteps ErrDialogShow() const { return FErrDialogShow; }
  void SetErrDialogShow(TConWizErrSteps Value) { FErrDialogShow = Value; }

  void Disconnect();
  // Opens the file: into the connection's own string first, then through
  // each matching data link file in name order; true when open.
  bool ConnectToFile(const String& DBFileName, bool UseUDLFiles);
  // One line to OnInfo, passwords masked.
  void Info(const String& Text);

  TConWizInfoEvent OnInfo;

private:
  bool TryOpen(const String& ConStr, const String& FileName);

  TADOConnection* FConnection = nullptr;
  String FUDLFilePath;
  String FUDLFileMask = QStringLiteral("*.udl");
  String FConnectedFile;
  bool FLogDetails = false;
  TConWizErrSteps FErrDialogShow;
};

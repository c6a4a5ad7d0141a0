// The connection string editor: provider, data source (with a file button),
// extended properties, user name, masked password, "Allow saving password"
// and Test. It runs through the dialog runner, so tests can script it.
#pragma once

#include "Forms.h"

class TComboBox;
class TEdit;
class TLabel;
class TButton;
class TCheckBox;
class TOpenDialog;

class TConnEditForm : public TForm {
public:
  explicit TConnEditForm(TComponent* AOwner);

  TComboBox* cbProvider = nullptr;
  TEdit* eDataSource = nullptr;
  TButton* btFile = nullptr;
  TEdit* eExtended = nullptr;
  TEdit* eUser = nullptr;
  TEdit* ePassword = nullptr;
  TCheckBox* cbSavePassword = nullptr;
  TButton* btTest = nullptr;
  TLabel* lTest = nullptr;
  TButton* btOK = nullptr;
  TButton* btCancel = nullptr;
  TOpenDialog* OpenDlg = nullptr;

  // Fills the fields from a connection string; items the fields do not show
  // are kept and written back. Raises EDatabaseError for a string that cannot
  // be parsed.
  void SetConnectionString(const String& Value);
  // The string of the fields; the password only when WithPassword.
  String ConnectionString(bool WithPassword) const;
  // Opens a connection with the fields' string (read only) and shows the
  // outcome in lTest; true when it opened.
  bool TestConnection();

private:
  void btFileClick(TObject* Sender);
  void btTestClick(TObject* Sender);
  std::vector<std::pair<String, String>> FOtherItems;
};

// Edits ConnectionString; true (and the string replaced) when the user
// pressed OK. The password stays in the result only when the user ticked
// "Allow saving password". Raises EDatabaseError naming the item when the
// string cannot be parsed.
bool EditConnectionString(String& ConnectionString);
// Edits the data link file FileName (an empty or missing file starts with an
// empty string); on OK writes it back, UTF-16, through a temporary file.
// Returns whether it was written. Raises EFOpenError or EDatabaseError for a
// file that cannot be read or parsed, EFCreateError when it cannot be written.
bool EditDataLinkFile(const String& FileName);

#include "ADOConEd.h"

#include "ADOConStr.h"
#include "ADODB.h"
#include "Dialogs.h"
#include "StdCtrls.h"
#include "SysUtils.h"

namespace {

const char* const ProviderKey = "Provider";
const char* const ExtendedKey = "Extended Properties";
const char* const UserKey = "User ID";

bool IsOdbc(const String& Provider) { return Provider.trimmed().startsWith(QLatin1String("MSDASQL"), Qt::CaseInsensitive); }
bool IsJet(const String& Provider) {
  const String P = Provider.trimmed();
  return P.startsWith(QLatin1String("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive) ||
         P.startsWith(QLatin1String("Microsoft.ACE.OLEDB"), Qt::CaseInsensitive);
}
// The item that holds the file (or folder) for the provider.
String DataSourceKey(const String& Provider) {
  return IsOdbc(Provider) ? QStringLiteral("DBQ") : QStringLiteral("Data Source");
}
String PasswordKey(const String& Provider) {
  return IsJet(Provider) ? QStringLiteral("Jet OLEDB:Database Password") : QStringLiteral("Password");
}
bool Same(const String& A, const char* B) { return A.trimmed().compare(QLatin1String(B), Qt::CaseInsensitive) == 0; }

template <class T> T* Place(TConnEditForm* F, int L, int Top, int W, int H) {
  T* C = new T(F);
  C->SetParent(F);
  C->SetBounds(L, Top, W, H);
  return C;
}

TLabel* AddCaption(TConnEditForm* F, const char* Text, int Top) {
  TLabel* L = Place<TLabel>(F, 12, Top + 3, 120, 17);
  L->SetCaption(QLatin1String(Text));
  return L;
}

struct TFreeGuard {
  TConnEditForm* F;
  ~TFreeGuard() { F->Free(); }
};

}  // namespace

TConnEditForm::TConnEditForm(TComponent* AOwner) : TForm(AOwner) {
  SetCaption(QStringLiteral("Connection string"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(470);

  const int X = 140, W = 318;
  int Y = 12;
  AddCaption(this, "Provider:", Y);
  cbProvider = Place<TComboBox>(this, X, Y, W, 23);
  cbProvider->Items()->Add(QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
  cbProvider->Items()->Add(QStringLiteral("Microsoft.ACE.OLEDB.12.0"));
  cbProvider->Items()->Add(QStringLiteral("MSDASQL"));
  Y += 32;
  AddCaption(this, "Data source:", Y);
  eDataSource = Place<TEdit>(this, X, Y, W - 34, 23);
  btFile = Place<TButton>(this, X + W - 28, Y, 28, 23);
  btFile->SetCaption(QStringLiteral("..."));
  btFile->OnClick = [this](TObject* S) { btFileClick(S); };
  Y += 32;
  AddCaption(this, "Extended properties:", Y);
  eExtended = Place<TEdit>(this, X, Y, W, 23);
  Y += 32;
  AddCaption(this, "User name:", Y);
  eUser = Place<TEdit>(this, X, Y, W, 23);
  Y += 32;
  AddCaption(this, "Password:", Y);
  ePassword = Place<TEdit>(this, X, Y, W, 23);
  ePassword->SetPasswordChar(QLatin1Char('*'));
  Y += 30;
  cbSavePassword = Place<TCheckBox>(this, X, Y, W, 21);
  cbSavePassword->SetCaption(QStringLiteral("Allow saving password"));
  Y += 30;
  btTest = Place<TButton>(this, 12, Y, 110, 25);
  btTest->SetCaption(QStringLiteral("Test connection"));
  btTest->OnClick = [this](TObject* S) { btTestClick(S); };
  lTest = Place<TLabel>(this, X, Y + 4, W, 17);
  lTest->SetCaption(String());
  Y += 40;
  btOK = Place<TButton>(this, 470 - 12 - 2 * 90 - 8, Y, 90, 25);
  btOK->SetCaption(QStringLiteral("OK"));
  btOK->SetDefault(true);
  btOK->SetModalResult(mrOk);
  btCancel = Place<TButton>(this, 470 - 12 - 90, Y, 90, 25);
  SetClientHeight(Y + 25 + 12);  // the buttons keep the margin of the sides
  btCancel->SetCaption(QStringLiteral("Cancel"));
  btCancel->SetCancel(true);
  btCancel->SetModalResult(mrCancel);

  OpenDlg = new TOpenDialog(this);
  OpenDlg->SetOptions(OpenDlg->Options() + ofNoChangeDir);
  OpenDlg->SetFilter(QStringLiteral(
      "Data files (*.mdb;*.xls;*.xlsx;*.xlsm;*.csv;*.txt;*.dbf)|*.mdb;*.xls;*.xlsx;*.xlsm;*.csv;*.txt;*.dbf|"
      "All files (*.*)|*.*"));
}

void TConnEditForm::SetConnectionString(const String& Value) {
  const std::vector<TConnectionStringItem> Items = ParseConnectionString(Value);
  const String Provider = ConnectionStringValue(Items, QLatin1String(ProviderKey));
  const String SourceKey = DataSourceKey(Provider);
  cbProvider->SetText(Provider);
  eDataSource->SetText(String());
  eExtended->SetText(String());
  eUser->SetText(String());
  ePassword->SetText(String());
  cbSavePassword->SetChecked(false);
  FOtherItems.clear();
  for (const auto& It : Items) {
    if (Same(It.Key, ProviderKey)) continue;
    if (It.Key.trimmed().compare(SourceKey, Qt::CaseInsensitive) == 0)
      eDataSource->SetText(It.Value);
    else if (Same(It.Key, ExtendedKey))
      eExtended->SetText(It.Value);
    else if (Same(It.Key, UserKey))
      eUser->SetText(It.Value);
    else if (IsPasswordKey(It.Key)) {
      ePassword->SetText(It.Value);
      cbSavePassword->SetChecked(true);
    } else
      FOtherItems.emplace_back(It.Key, It.Value);
  }
}

String TConnEditForm::ConnectionString(bool WithPassword) const {
  std::vector<TConnectionStringItem> Items;
  const String Provider = cbProvider->Text().trimmed();
  if (!Provider.isEmpty()) Items.push_back({QLatin1String(ProviderKey), Provider});
  if (!eDataSource->Text().isEmpty()) Items.push_back({DataSourceKey(Provider), eDataSource->Text()});
  for (const auto& [K, V] : FOtherItems) Items.push_back({K, V});
  if (!eExtended->Text().isEmpty()) Items.push_back({QLatin1String(ExtendedKey), eExtended->Text()});
  if (!eUser->Text().isEmpty()) Items.push_back({QLatin1String(UserKey), eUser->Text()});
  if (WithPassword && !ePassword->Text().isEmpty()) Items.push_back({PasswordKey(Provider), ePassword->Text()});
  return BuildConnectionString(Items);
}

bool TConnEditForm::TestConnection() {
  TADOConnection Con(nullptr);
  try {
    Con.SetMode(cmRead);
    Con.SetConnectionString(ConnectionString(true));
    Con.Open();
    Con.Close();
    lTest->SetCaption(QStringLiteral("Test connection succeeded."));
    return true;
  } catch (const Exception& E) {
    lTest->SetCaption(QStringLiteral("Test connection failed: ") + MaskConnectionStringPasswords(E.Message()));
    return false;
  }
}

void TConnEditForm::btFileClick(TObject*) {
  OpenDlg->SetFileName(eDataSource->Text());
  if (OpenDlg->Execute()) eDataSource->SetText(OpenDlg->FileName());
}

void TConnEditForm::btTestClick(TObject*) { TestConnection(); }

namespace {

bool RunEditor(String& ConnectionString, const String& Caption) {
  TConnEditForm* F = new TConnEditForm(nullptr);
  TFreeGuard G{F};
  if (!Caption.isEmpty()) F->SetCaption(Caption);
  F->SetConnectionString(ConnectionString);
  if (F->ShowModal() != mrOk) return false;
  ConnectionString = F->ConnectionString(F->cbSavePassword->Checked());
  return true;
}

}  // namespace

bool EditConnectionString(String& ConnectionString) { return RunEditor(ConnectionString, String()); }

bool EditDataLinkFile(const String& FileName) {
  String Str = FileExists(FileName) ? ReadDataLinkFile(FileName) : String();
  if (!RunEditor(Str, QStringLiteral("Data link file - ") + ExtractFileName(FileName))) return false;
  WriteDataLinkFile(FileName, Str);
  return true;
}

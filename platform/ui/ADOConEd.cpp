#include "ADOConEd.h"

#include "ADOConStr.h"

TConnEditForm::TConnEditForm(TComponent* AOwner) : TForm(AOwner) {}

void TConnEditForm::SetConnectionString(const String&) {}

String TConnEditForm::ConnectionString(bool) const { return String(); }

bool TConnEditForm::TestConnection() { return false; }

void TConnEditForm::btFileClick(TObject*) {}

void TConnEditForm::btTestClick(TObject*) {}

bool EditConnectionString(String&) { return false; }

bool EditDataLinkFile(const String&) { return false; }

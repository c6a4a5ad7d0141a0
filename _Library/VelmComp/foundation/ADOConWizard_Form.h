// The connection error dialog of the connection wizard, read from its stored
// form (resources/forms/TADOCONFORM.dfm): the message, Yes / No / Details, the
// panel about data link files and the connection log with its Save button.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "vHTMLLabel.h"

class TADOConWizard;

class TADOConForm : public TForm {
  POLY_FORM_COMPONENTS()

public:
  explicit TADOConForm(TComponent* AOwner);

  TImage* Image1 = nullptr;
  TLabel* lInfo = nullptr;
  TButton* btYes = nullptr;
  TButton* btNo = nullptr;
  TButton* btDetail = nullptr;
  TPanel* pUDL = nullptr;
  TvHTMLLabel* FormatLabel1 = nullptr;
  TPanel* pDetail = nullptr;
  TLabel* Label3 = nullptr;
  TMemo* Memo = nullptr;
  TButton* btSaveLog = nullptr;

  // The wizard whose log the dialog shows.
  TADOConWizard* ConWiz = nullptr;

  void FormShow(TObject* Sender);
  void btDetailClick(TObject* Sender);
  void btSaveLogClick(TObject* Sender);
  void FormatLabel1AnchorClick(TObject* Sender, const String& LinkName);
};

// The dialog while it is shown (registered form reference), else null.
extern TADOConForm* ADOConForm;

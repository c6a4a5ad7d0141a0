// Message dialogs, input queries, the wait window and the report of a caught
// exception. Every dialog runs modally through the platform's dialog runner,
// so a scripted answer (tests) can read and answer it.
//
// Dialog texts are markup of TvHTMLLabel. A value from outside (file name,
// exception message, database value) put into a text must be passed through
// HTMLLabelEscape first.
#pragma once

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "ImgList.h"
#include "StdCtrls.h"
#include "Variants.h"
#include "vHTMLLabel.h"

#include <vector>

using TDlgKind = Byte;
constexpr TDlgKind dkNone = 0;
constexpr TDlgKind dkInformation = 1;
constexpr TDlgKind dkQuestion = 2;
constexpr TDlgKind dkWarning = 3;
constexpr TDlgKind dkError = 4;

using TDlgButtons = Byte;
constexpr TDlgButtons dbOk = 0;
constexpr TDlgButtons dbOkCancel = 1;
constexpr TDlgButtons dbYesNo = 2;
constexpr TDlgButtons dbYesNoCancel = 3;
constexpr TDlgButtons dbTwoCustom = 4;
constexpr TDlgButtons dbThreeCustom = 5;

// The form every message dialog and input query is laid out on, read from its
// stored form (resources/forms/TVDLGFORM.dfm): the four 48 x 48 kind pictures
// (hidden) and the button images (0 tick, 1 cancel, 2 no).
class TvDlgForm : public TForm {
  POLY_FORM_COMPONENTS()

public:
  explicit TvDlgForm(TComponent* AOwner);

  TImage* imgI = nullptr;
  TImage* imgW = nullptr;
  TImage* imgQ = nullptr;
  TImage* imgE = nullptr;
  TImageList* ImgDlgBtn = nullptr;

  // What the dialog routines put on the form, in order (for answers and tests).
  std::vector<TButton*> DlgButtons;
  std::vector<TvHTMLLabel*> DlgLabels;
  TEdit* InputEdit = nullptr;
  TComboBox* InputCombo = nullptr;
};

// The configured dialog font ("Tahoma" and its size unless the program changed
// them), then the height of 11 pixels at the screen's scale.
void ConfigureDlgFont(TFont* Font);

// Builds and shows a message dialog; returns the modal result. An integer part
// sets the help context; a string part is a caption mark ("^C"), a button
// caption ("@1".."@3") or a paragraph, each after the style marks "^B", "^I",
// "^U", "^L", "^X".
int DlgMessage(TDlgKind DlgType, TDlgButtons ButtonSet, const std::vector<Variant>& Parts, bool WordWrap = true);

int DlgInfo(const String& Text, bool WordWrap = true);
int DlgYesNo(const String& Text, bool WordWrap = true);
int DlgYesNoCancel(const String& Text, bool WordWrap = true);
int DlgWarning(const String& Text, bool WordWrap = true);
int DlgError(const String& Text, bool WordWrap = true);
int DlgYesNoTitle(const String& Title, const String& Text, bool WordWrap = true);
int DlgWarningTitle(const String& Title, const String& Text, bool WordWrap = true);
int DlgErrorTitle(const String& Title, const String& Text, bool WordWrap = true);

// Asks for a text (an edit, or a combo box over Items); true when confirmed,
// Value then holds the text. The prompt is markup, shown without text marks.
bool DlgInputQueryEx(const String& Caption, const String& Prompt, String& Value, int Width, QChar PasswordChar,
                     TStrings* Items, bool DropDownList);
bool DlgInputQueryPwd(const String& Caption, const String& Prompt, String& Value, QChar PasswordChar, int Width);
bool DlgInputQuery(const String& Caption, const String& Prompt, String& Value);
// Asks for an integer until the text is one or the user cancels.
bool DlgInputInteger(const String& Caption, const String& Prompt, int& Value);

// Shows, updates or (empty Text) removes the modeless wait window. Progress 0..100
// shows the progress bar; OnAbort shows the "Abort" link, whose click calls it.
void ShowWaitWindow(const String& Text, TControl* Owner, int Progress, TNotifyEvent OnAbort);
void ShowWaitMessage(const String& Text, TControl* Owner);
void ShowWaitMessageAbort(const String& Text, TControl* Owner, TNotifyEvent OnAbort);
// The wait window while it exists, else nullptr.
TForm* WaitWindow();

// Reports a caught exception with the error dialog (its message escaped);
// nothing while the application terminates.
void ShowExceptionMsg(const String& Title, const Exception& E, bool Terminate = false);

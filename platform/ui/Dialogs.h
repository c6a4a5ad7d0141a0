// Dialogs: the dialog runner every modal form and dialog goes through, the
// message box, and the common dialogs (open, save, font, colour).
#pragma once

#include "Classes.h"
#include "Graphics.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QWidget;
class QFileDialog;

POLY_DECLARE_EXCEPTION(EDialogScriptError, Exception)

// ---------------------------------------------------------------- the runner

// One place through which every modal dialog and modal form runs. A test
// queues answers; each modal run takes the next one instead of waiting for a
// person. An answer receives the dialog (the form, the common dialog, the
// message box) and may change it (pick a file name, fill an edit) before it
// returns the modal result.
//
// While a script is active, or when no person can answer (offscreen and
// minimal platforms), a modal run with no answer queued raises
// EDialogScriptError instead of blocking.
class TDialogRunner {
public:
  using TAnswer = std::function<int(TComponent* Dialog)>;

  // Runs Dialog modally: the next scripted answer, else Interactive().
  int Run(TComponent* Dialog, const std::function<int()>& Interactive);

  // Queues an answer for the next modal run.
  void Answer(TAnswer A);
  // Queues a plain modal result.
  void Answer(int ModalResult);
  // Starts a strict script (unexpected dialogs raise) and clears the queue and log.
  void BeginScript();
  // Ends the script; returns how many queued answers were not used and drops them.
  int EndScript();
  bool Scripted() const { return FScripted; }
  int PendingAnswers() const { return int(FAnswers.size()); }
  // True when the last modal run took a scripted answer.
  bool LastRunScripted() const { return FLastScripted; }

  // One line per modal run: the dialog's class name, then its caption or text.
  const std::vector<String>& Log() const { return FLog; }
  void ClearLog() { FLog.clear(); }

  // True when dialogs cannot be shown to a person (offscreen, minimal platforms).
  static bool Headless();

private:
  std::deque<TAnswer> FAnswers;
  std::vector<String> FLog;
  bool FScripted = false;
  bool FLastScripted = false;
};

TDialogRunner& DialogRunner();

// Describes a dialog for the runner's log; forms and dialogs register how they
// describe themselves (a form gives "TForm1: Caption").
using TDialogDescriber = std::function<String(TComponent* Dialog)>;
void RegisterDialogDescriber(TDialogDescriber Describer);

// ---------------------------------------------------------------- message box

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// The modal result a message box button returns.
int ModalResultOfButton(TMsgDlgBtn Button);

// A message box while it runs; scripted answers can read it.
class TMessageBox : public TComponent {
public:
  explicit TMessageBox(TComponent* AOwner) : TComponent(AOwner) {}
  String Caption;
  String Text;
  TMsgDlgType DlgType = mtInformation;
  TMsgDlgButtons Buttons;
  TMsgDlgBtn DefaultButton = mbOK;
  int HelpContext = 0;
};

int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);
int MessageDlgCaption(const String& Caption, const String& Msg, TMsgDlgType DlgType,
                      TMsgDlgButtons Buttons, int HelpCtx = 0);
void ShowMessage(const String& Msg);

// ---------------------------------------------------------------- common dialogs

class TCommonDialog : public TComponent {
public:
  explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

  // Runs the dialog through the runner; true when the user confirmed.
  virtual bool Execute();
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }

  TNotifyEvent OnShow;
  TNotifyEvent OnClose;

protected:
  // Shows the real dialog; returns the modal result.
  virtual int RunInteractive() = 0;
  // Checks a confirmed answer (scripted or real); false to treat it as cancelled.
  virtual bool AcceptAnswer(bool Scripted) { return true; }
  // Parent window for the real dialog: the active window.
  static QWidget* DialogParent();

private:
  int FHelpContext = 0;
};

enum TOpenOption {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
  ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
  ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
  ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent,
  ofForceShowHidden
};
using TOpenOptions = TSet<TOpenOption>;

// "Text|*.a;*.b|All|*.*" as Qt name filters: "Text (*.a *.b)", "All (*.*)".
// Raises EConvertError when a name has no pattern.
QStringList FilterToQtNameFilters(const String& Filter);
// The patterns of the filter at a 1-based index ("*.a", "*.b"); empty when out of range.
QStringList FilterPatterns(const String& Filter, int Index);

class TOpenDialog : public TCommonDialog {
public:
  explicit TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

  const String& FileName() const { return FFileName; }
  void SetFileName(const String& Value) { FFileName = Value; }
  // Every chosen file (one entry unless ofAllowMultiSelect).
  TStrings* Files() { return &FFilesList; }
  // Used by scripted answers to pick several files.
  void SetFiles(const QStringList& Value) { FFiles = Value; }
  const String& Filter() const { return FFilter; }
  void SetFilter(const String& Value) { FFilter = Value; }
  // 1-based index of the chosen filter.
  int FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int Value) { FFilterIndex = Value; }
  const String& InitialDir() const { return FInitialDir; }
  void SetInitialDir(const String& Value) { FInitialDir = Value; }
  const String& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const String& Value) { FDefaultExt = Value; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  TOpenOptions Options() const { return FOptions; }
  void SetOptions(TOpenOptions Value) { FOptions = Value; }

  bool Execute() override;
  // The folder the dialog opens in: InitialDir (with "\" and letter case resolved),
  // else the folder the last file dialog of the run ended in, else the current one.
  String StartFolder() const;
  // Sets up Qt's dialog as Execute shows it.
  void PrepareQtDialog(QFileDialog& D);

  // May refuse the chosen names (CanClose false keeps the dialog from accepting).
  std::function<void(TObject* Sender, bool& CanClose)> OnCanClose;

protected:
  int RunInteractive() override;
  bool AcceptAnswer(bool Scripted) override;
  virtual bool IsSaveDialog() const { return false; }

private:
  String FFileName;
  QStringList FFiles;
  TStringList FFilesList;
  String FFilter;
  int FFilterIndex = 1;
  String FInitialDir;
  String FDefaultExt;
  String FTitle;
  TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
};

class TSaveDialog : public TOpenDialog {
public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

protected:
  bool IsSaveDialog() const override { return true; }
};

enum TFontDialogOption {
  fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly, fdForceFontExist, fdNoFaceSel, fdNoOEMFonts,
  fdNoSimulations, fdNoSizeSel, fdNoStyleSel, fdNoVectorFonts, fdShowHelp, fdWysiwyg, fdLimitSize,
  fdScalableOnly, fdApplyButton
};
using TFontDialogOptions = TSet<TFontDialogOption>;

// Lets the user choose a font; Font holds the choice (only changed when confirmed).
class TFontDialog : public TCommonDialog {
public:
  explicit TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

  TFont* Font() { return &FFont; }
  void SetFont(TFont* Value) { FFont.Assign(Value); }
  TFontDialogOptions Options() const { return FOptions; }
  void SetOptions(TFontDialogOptions Value) { FOptions = Value; }
  int MinFontSize() const { return FMinFontSize; }
  void SetMinFontSize(int Value) { FMinFontSize = Value; }
  int MaxFontSize() const { return FMaxFontSize; }
  void SetMaxFontSize(int Value) { FMaxFontSize = Value; }

  bool Execute() override;

protected:
  int RunInteractive() override;
  bool AcceptAnswer(bool Scripted) override;

private:
  TFont FFont;
  TFont FBefore;
  TFontDialogOptions FOptions{fdEffects};
  int FMinFontSize = 0;
  int FMaxFontSize = 0;
};

enum TColorDialogOption { cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor, cdAnyColor };
using TColorDialogOptions = TSet<TColorDialogOption>;

// Lets the user choose a colour; Color holds the choice.
class TColorDialog : public TCommonDialog {
public:
  explicit TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TColorDialogOptions Options() const { return FOptions; }
  void SetOptions(TColorDialogOptions Value) { FOptions = Value; }

  bool Execute() override;

protected:
  int RunInteractive() override;

private:
  TColor FColor = clBlack;
  TColor FBefore = clBlack;
  TColorDialogOptions FOptions;
};

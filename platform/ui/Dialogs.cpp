/*
 * Sends every modal message box and common dialog through one shared runner, which either hands
 * out the next queued scripted answer or runs the real Qt dialog through a closure. MessageDlg and
 * ShowMessage fill a stack TMessageBox, choose its default button and pass a closure that builds a
 * QMessageBox. TCommonDialog::Execute passes the subclass's RunInteractive instead, then lets
 * AcceptAnswer check a confirmed result. For file dialogs that check also resolves names, tests
 * that files exist, and records the folder the next dialog starts in. The font and colour dialogs
 * keep a copy of their value and put it back when the run does not end confirmed.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>

#include "SysUtils.h"

namespace {

// Modal results (the values every form and dialog uses).
constexpr int ResultNone = 0, ResultOk = 1, ResultCancel = 2, ResultAbort = 3, ResultRetry = 4,
              ResultIgnore = 5, ResultYes = 6, ResultNo = 7, ResultClose = 8, ResultHelp = 9,
              ResultAll = 12, ResultNoToAll = 13, ResultYesToAll = 14;

// A function-local static, so the list exists on first use whatever order other files'
// registrations run in.
std::vector<TDialogDescriber>& Describers() {
  static std::vector<TDialogDescriber> D;
  return D;
}

// Registered describers are tried newest first, so a later registration overrides an earlier one,
// and the first non-empty string wins. Without one, message boxes and file dialogs get a built-in
// text and anything else its class name.
String Describe(TComponent* Dialog) {
  if (!Dialog) return QStringLiteral("(none)");
  for (auto It = Describers().rbegin(); It != Describers().rend(); ++It) {
    String S = (*It)(Dialog);
    if (!S.isEmpty()) return S;
  }
  if (auto* M = dynamic_cast<TMessageBox*>(Dialog)) return QStringLiteral("TMessageBox: %1").arg(M->Text);
  if (auto* O = dynamic_cast<TOpenDialog*>(Dialog)) return QStringLiteral("%1: %2").arg(O->ClassName(), O->Title());
  return Dialog->ClassName();
}

}  // namespace

// ---------------------------------------------------------------- TDialogRunner

TDialogRunner& DialogRunner() {
  static TDialogRunner R;
  return R;
}

void RegisterDialogDescriber(TDialogDescriber Describer) { Describers().push_back(std::move(Describer)); }

bool TDialogRunner::Headless() {
  const String P = QGuiApplication::platformName();
  return P.isEmpty() || P == QLatin1String("offscreen") || P == QLatin1String("minimal");
}

// The description is logged before the answer is chosen, so the log also records runs that end in
// EDialogScriptError.
int TDialogRunner::Run(TComponent* Dialog, const std::function<int()>& Interactive) {
  const String What = Describe(Dialog);
  FLog.push_back(What);
  // Set before the pop, while the queue still shows whether this run takes a scripted answer;
  // Execute reads it afterwards.
  FLastScripted = !FAnswers.empty();
  if (!FAnswers.empty()) {
    TAnswer A = std::move(FAnswers.front());
    FAnswers.pop_front();
    // An empty TAnswer in the queue counts as Cancel.
    return A ? A(Dialog) : ResultCancel;
  }
  // For example, after BeginScript with nothing queued, a MessageDlg raises, naming "TMessageBox:
  // " plus its text, instead of blocking.
  if (FScripted || Headless())
    throw EDialogScriptError(QStringLiteral("No answer for the modal dialog \"%1\"").arg(What));
  return Interactive();
}

void TDialogRunner::Answer(TAnswer A) { FAnswers.push_back(std::move(A)); }

// Wraps the number in an answer that ignores the dialog it receives.
void TDialogRunner::Answer(int ModalResult) {
  FAnswers.push_back([ModalResult](TComponent*) { return ModalResult; });
}

// Clearing the queue and the log keeps leftovers from earlier runs out of the new script.
void TDialogRunner::BeginScript() {
  FScripted = true;
  FAnswers.clear();
  FLog.clear();
}

// The count is taken before the queue is dropped, so a test can check that every queued answer was
// used.
int TDialogRunner::EndScript() {
  FScripted = false;
  int Left = int(FAnswers.size());
  FAnswers.clear();
  return Left;
}

// ---------------------------------------------------------------- message box

int ModalResultOfButton(TMsgDlgBtn Button) {
  switch (Button) {
    case mbYes: return ResultYes;
    case mbNo: return ResultNo;
    case mbOK: return ResultOk;
    case mbCancel: return ResultCancel;
    case mbAbort: return ResultAbort;
    case mbRetry: return ResultRetry;
    case mbIgnore: return ResultIgnore;
    case mbAll: return ResultAll;
    case mbNoToAll: return ResultNoToAll;
    case mbYesToAll: return ResultYesToAll;
    case mbHelp: return ResultHelp;
    case mbClose: return ResultClose;
  }
  // Reached only for a value outside the enumeration.
  return ResultNone;
}

namespace {

// Buttons are added in the table's order, each only if the box's set contains it.
int RunMessageBox(TMessageBox& Box) {
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  switch (Box.DlgType) {
    case mtWarning: Icon = QMessageBox::Warning; break;
    case mtError: Icon = QMessageBox::Critical; break;
    case mtInformation: Icon = QMessageBox::Information; break;
    case mtConfirmation: Icon = QMessageBox::Question; break;
    case mtCustom: break;
  }
  QMessageBox M(Icon, Box.Caption, Box.Text, QMessageBox::NoButton, QApplication::activeWindow());
  struct TBtn {
    TMsgDlgBtn B;
    const char* Text;
    QMessageBox::ButtonRole Role;
  } const Buttons[] = {
      {mbYes, "&Yes", QMessageBox::YesRole},       {mbNo, "&No", QMessageBox::NoRole},
      {mbOK, "OK", QMessageBox::AcceptRole},       {mbCancel, "Cancel", QMessageBox::RejectRole},
      {mbAbort, "&Abort", QMessageBox::RejectRole}, {mbRetry, "&Retry", QMessageBox::AcceptRole},
      {mbIgnore, "&Ignore", QMessageBox::AcceptRole}, {mbAll, "&All", QMessageBox::YesRole},
      {mbNoToAll, "N&o to All", QMessageBox::NoRole}, {mbYesToAll, "Yes to &All", QMessageBox::YesRole},
      {mbHelp, "&Help", QMessageBox::HelpRole},    {mbClose, "&Close", QMessageBox::RejectRole},
  };
  // QMessageBox reports only the clicked QAbstractButton, so this pairs each added button with the
  // TMsgDlgBtn it stands for.
  std::vector<std::pair<QAbstractButton*, TMsgDlgBtn>> Map;
  for (const TBtn& B : Buttons) {
    if (!Box.Buttons.Contains(B.B)) continue;
    QPushButton* P = M.addButton(QString::fromLatin1(B.Text), B.Role);
    Map.push_back({P, B.B});
    if (B.B == Box.DefaultButton) M.setDefaultButton(P);
    // Escape goes to Cancel, or to OK when there is no Cancel; for {mbYes, mbNo} no escape button
    // is set here.
    if (B.B == mbCancel || (B.B == mbOK && !Box.Buttons.Contains(mbCancel))) M.setEscapeButton(P);
  }
  M.exec();
  for (auto& [Btn, B] : Map)
    if (M.clickedButton() == Btn) return ModalResultOfButton(B);
  // Reached when the box closed without a mapped button being clicked: Cancel if it was offered,
  // else ResultNone.
  return Box.Buttons.Contains(mbCancel) ? ResultCancel : ResultNone;
}

}  // namespace

int MessageDlgCaption(const String& Caption, const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                      int HelpCtx) {
  TMessageBox Box(nullptr);
  Box.Caption = Caption;
  Box.Text = Msg;
  Box.DlgType = DlgType;
  // An empty button set becomes a single OK.
  Box.Buttons = Buttons.Empty() ? TMsgDlgButtons{mbOK} : Buttons;
  Box.HelpContext = HelpCtx;
  // The first button of this list that the box has becomes the default: {mbNo, mbCancel} gives
  // mbNo, {mbYes, mbNo} gives mbYes. With none of them, DefaultButton keeps its member default.
  for (TMsgDlgBtn B : {mbYes, mbOK, mbYesToAll, mbRetry, mbAll, mbIgnore, mbNo, mbCancel, mbClose, mbAbort}) {
    if (Box.Buttons.Contains(B)) {
      Box.DefaultButton = B;
      break;
    }
  }
  // The closure captures the stack box by reference, and scripted answers receive &Box, so both
  // see the same caption, text and buttons.
  return DialogRunner().Run(&Box, [&] { return RunMessageBox(Box); });
}

int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) {
  // Indexed by TMsgDlgType in enumeration order; mtCustom takes the application display name
  // instead, so its empty entry is never read.
  static const char* const Captions[] = {"Warning", "Error", "Information", "Confirm", ""};
  String Caption = DlgType == mtCustom ? QGuiApplication::applicationDisplayName()
                                       : QString::fromLatin1(Captions[DlgType]);
  return MessageDlgCaption(Caption, Msg, DlgType, Buttons, HelpCtx);
}

// The modal result is discarded, since only OK is offered.
void ShowMessage(const String& Msg) {
  MessageDlgCaption(QGuiApplication::applicationDisplayName(), Msg, mtCustom, {mbOK});
}

// ---------------------------------------------------------------- TCommonDialog

QWidget* TCommonDialog::DialogParent() { return QApplication::activeWindow(); }

// OnShow fires before the run and OnClose after it, whether the answer was scripted or real. Only
// ResultOk reaches AcceptAnswer; any other result returns false without checks.
bool TCommonDialog::Execute() {
  if (OnShow) OnShow(this);
  int Result = DialogRunner().Run(this, [&] { return RunInteractive(); });
  // Read right after Run, because AcceptAnswer can run its own MessageDlg, which would overwrite
  // the flag.
  bool Scripted = DialogRunner().LastRunScripted();
  bool Ok = Result == ResultOk && AcceptAnswer(Scripted);
  if (OnClose) OnClose(this);
  return Ok;
}

// ---------------------------------------------------------------- file dialogs

namespace {

// A trailing bar leaves an empty last part, which is dropped only when the count is odd:
// "Text|*.txt|" splits into 3 parts and keeps 2.
QStringList SplitFilter(const String& Filter) {
  QStringList Parts = Filter.split(u'|');
  if (!Parts.isEmpty() && Parts.last().isEmpty() && Parts.size() % 2 == 1) Parts.removeLast();
  return Parts;
}

}  // namespace

QStringList FilterToQtNameFilters(const String& Filter) {
  QStringList Result;
  // A blank filter gives no name filters, and PrepareQtDialog then leaves Qt's default.
  if (Filter.trimmed().isEmpty()) return Result;
  QStringList Parts = SplitFilter(Filter);
  // An odd part count means the last name has no pattern after it.
  if (Parts.size() % 2 != 0)
    throw EConvertError(QStringLiteral("Filter \"%1\": the name \"%2\" has no pattern").arg(Filter, Parts.last()));
  for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
    QStringList Patterns;
    // Patterns are split on ';', with empty ones skipped and each trimmed. For example, "Text
    // (*.txt)|*.txt;*.log" becomes "Text (*.txt *.log)".
    for (const String& P : Parts[I + 1].split(u';', Qt::SkipEmptyParts)) Patterns << P.trimmed();
    String Name = Parts[I].trimmed();
    // A name that shows its patterns ("Bitmaps (*.bmp)") keeps them in place of a
    // second list; Qt reads the patterns from that last bracket.
    if (Name.endsWith(u')') && Name.lastIndexOf(u'(') > 0) Name = Name.left(Name.lastIndexOf(u'(')).trimmed();
    Result << QStringLiteral("%1 (%2)").arg(Name, Patterns.join(u' '));
  }
  return Result;
}

QStringList FilterPatterns(const String& Filter, int Index) {
  QStringList Parts = SplitFilter(Filter);
  // Index 1 maps to part 1 and index 2 to part 3. Index 0, a negative index or one past the end
  // gives an empty list.
  qsizetype At = qsizetype(Index - 1) * 2 + 1;
  if (Index < 1 || At >= Parts.size()) return {};
  QStringList Result;
  for (const String& P : Parts[At].split(u';', Qt::SkipEmptyParts)) Result << P.trimmed();
  return Result;
}

// Clearing the results makes a cancelled run leave Files empty. FileName is kept because it
// preselects the file in the next dialog.
bool TOpenDialog::Execute() {
  FFiles.clear();
  FFilesList.Clear();
  return TCommonDialog::Execute();
}

namespace {
// The folder the last confirmed file dialog of the run ended in.
String LastFileDialogDir;
}  // namespace

// A remembered folder counts only while it still exists; otherwise the process's current folder is
// used.
String TOpenDialog::StartFolder() const {
  if (!FInitialDir.isEmpty()) return ResolvePathCase(FInitialDir);
  if (!LastFileDialogDir.isEmpty() && QDir(LastFileDialogDir).exists()) return LastFileDialogDir;
  return QDir::currentPath();
}

// The file mode is AnyFile for save, ExistingFiles for multi-select open, and ExistingFile only
// when ofFileMustExist is set.
void TOpenDialog::PrepareQtDialog(QFileDialog& D) {
  D.setWindowTitle(FTitle);
  D.setDirectory(StartFolder());
  D.setAcceptMode(IsSaveDialog() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (IsSaveDialog())
    D.setFileMode(QFileDialog::AnyFile);
  else if (FOptions.Contains(ofAllowMultiSelect))
    D.setFileMode(QFileDialog::ExistingFiles);
  else
    D.setFileMode(FOptions.Contains(ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // Qt's own dialog on every desktop: its patterns match names in any letter case.
  QFileDialog::Options O = QFileDialog::DontUseNativeDialog;
  // Qt asks before overwriting by default, so the question is switched off unless
  // ofOverwritePrompt is set.
  if (IsSaveDialog() && !FOptions.Contains(ofOverwritePrompt)) O |= QFileDialog::DontConfirmOverwrite;
  if (FOptions.Contains(ofNoDereferenceLinks)) O |= QFileDialog::DontResolveSymlinks;
  // The read-only mode is used only when ofReadOnly is set and the read-only box is not hidden.
  if (FOptions.Contains(ofReadOnly) && !FOptions.Contains(ofHideReadOnly)) O |= QFileDialog::ReadOnly;
  D.setOptions(O);
  // Taking CaseSensitive out of the dialog's current filter makes its patterns match regardless of
  // letter case; ofForceShowHidden adds hidden entries.
  QDir::Filters F = D.filter() & ~QDir::CaseSensitive;
  if (FOptions.Contains(ofForceShowHidden)) F |= QDir::Hidden;
  D.setFilter(F);
  const QStringList Filters = FilterToQtNameFilters(FFilter);
  if (!Filters.isEmpty()) {
    D.setNameFilters(Filters);
    // 1-based; 0 (or out of range) picks the first entry.
    D.selectNameFilter(Filters[FFilterIndex >= 1 && FFilterIndex <= Filters.size() ? FFilterIndex - 1 : 0]);
  }
  // Qt appends this suffix when the chosen name has none.
  if (!FDefaultExt.isEmpty()) D.setDefaultSuffix(FDefaultExt);
  if (!FFileName.isEmpty()) D.selectFile(FFileName);
}

namespace {

// Qt's dialog opens small, with its detail columns squeezed to a few letters
// ("32....KiB"): a roomier window, the name column taking the free width and
// the size, type and date columns as wide as their texts.
void SizeFileDialog(QFileDialog& D) {
  // The window only grows, never shrinks below the sizes it already has.
  D.resize(std::max(D.width(), 780), std::max(D.height(), 480));
  // These lookups use the object names inside Qt's own dialog; if a child is not found, that part
  // is skipped.
  if (auto* View = D.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* H = View->header();
    H->setStretchLastSection(false);
    H->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int C = 1; C < H->count(); ++C) H->setSectionResizeMode(C, QHeaderView::ResizeToContents);
  }
  // The places on the left wide enough for their names.
  if (auto* S = D.findChild<QSplitter*>(QStringLiteral("splitter")); S && S->count() == 2)
    S->setSizes({160, std::max(200, D.width() - 160)});
}

}  // namespace

int TOpenDialog::RunInteractive() {
  QFileDialog D(DialogParent());
  PrepareQtDialog(D);
  SizeFileDialog(D);
  if (D.exec() != QDialog::Accepted) return ResultCancel;
  FFiles = D.selectedFiles();
  FFileName = FFiles.isEmpty() ? String() : FFiles.first();
  // Maps Qt's chosen filter back to a 1-based index by rebuilding the same list. If the filter is
  // not found, FilterIndex stays as it was.
  int Index = int(FilterToQtNameFilters(FFilter).indexOf(D.selectedNameFilter()));
  if (Index >= 0) FFilterIndex = Index + 1;
  return ResultOk;
}

bool TOpenDialog::AcceptAnswer(bool Scripted) {
  if (Scripted) {
    // A scripted answer is checked as the real dialog would check the user's choice.
    if (!FOptions.Contains(ofAllowMultiSelect) || FFiles.isEmpty()) FFiles = QStringList{FFileName};
    for (String& F : FFiles) {
      if (F.isEmpty()) throw EDialogScriptError(QStringLiteral("%1: no file name was chosen").arg(ClassName()));
      QFileInfo Info(F);
      // Relative names resolve against the folder the dialog would open in.
      if (Info.isRelative()) Info.setFile(QDir(StartFolder()), F);
      // For example, "report" with DefaultExt "txt" and start folder /home/u becomes
      // /home/u/report.txt; a folder gets no suffix.
      if (!FDefaultExt.isEmpty() && Info.suffix().isEmpty() && !Info.isDir())
        Info.setFile(Info.filePath() + u'.' + FDefaultExt);
      F = Info.filePath();
      // A save dialog asks for a new name: it ignores ofFileMustExist, as the real one does.
      const bool FileMustExist = FOptions.Contains(ofFileMustExist) && !IsSaveDialog();
      if ((FOptions.Contains(ofPathMustExist) || FileMustExist) && !Info.dir().exists())
        throw EDialogScriptError(QStringLiteral("The folder \"%1\" does not exist").arg(Info.path()));
      if (FileMustExist && !Info.exists())
        throw EDialogScriptError(QStringLiteral("The file \"%1\" does not exist").arg(F));
      if (IsSaveDialog() && FOptions.Contains(ofOverwritePrompt) && Info.exists()) {
        // The overwrite question itself runs through the runner, so in a strict script it needs
        // its own queued answer; anything but Yes refuses the choice.
        int R = MessageDlg(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(F), mtConfirmation,
                           {mbYes, mbNo});
        if (R != ResultYes) return false;
      }
    }
    // FileName follows the first entry after the names are resolved.
    FFileName = FFiles.first();
  }
  // Runs for both scripted and real answers, after the scripted checks.
  if (OnCanClose) {
    bool CanClose = true;
    OnCanClose(this, CanClose);
    if (!CanClose) return false;
  }
  // Files is filled only once the choice is accepted.
  FFilesList.Clear();
  FFilesList.AddStrings(FFiles);
  // Remembered so the next dialog without an InitialDir starts in this folder.
  if (!FFileName.isEmpty()) LastFileDialogDir = QFileInfo(FFileName).absolutePath();
  // Without ofNoChangeDir the process's current folder follows the choice.
  if (!FOptions.Contains(ofNoChangeDir) && !FFileName.isEmpty()) {
    QFileInfo Info(FFileName);
    if (Info.dir().exists()) QDir::setCurrent(Info.absolutePath());
  }
  return true;
}

// ---------------------------------------------------------------- font and colour

bool TFontDialog::Execute() {
  // The copy is taken before the run, because a scripted answer may change FFont directly.
  FBefore.Assign(&FFont);
  bool Ok = TCommonDialog::Execute();
  // A cancelled dialog leaves the font as it was, whatever a script changed.
  if (!Ok) FFont.Assign(&FBefore);
  return Ok;
}

int TFontDialog::RunInteractive() {
  QFontDialog D(FFont.ToQFont(), DialogParent());
  QFontDialog::FontDialogOptions O;
  if (FOptions.Contains(fdFixedPitchOnly)) O |= QFontDialog::MonospacedFonts;
  // Both options map to Qt's scalable-font filter.
  if (FOptions.Contains(fdScalableOnly) || FOptions.Contains(fdTrueTypeOnly)) O |= QFontDialog::ScalableFonts;
  D.setOptions(O);
  if (D.exec() != QDialog::Accepted) return ResultCancel;
  // The colour is saved and put back around AssignQFont, so the font's colour survives the choice.
  TColor Color = FFont.Color();
  FFont.AssignQFont(D.selectedFont());
  FFont.SetColor(Color);
  return ResultOk;
}

bool TFontDialog::AcceptAnswer(bool Scripted) {
  // A bound of 0 means that side is open. For example, with Min 8, Max 0 and size 6, the choice is
  // refused: a script raises, while a real run returns false, and Execute then restores the font.
  if (FOptions.Contains(fdLimitSize) && (FMinFontSize > 0 || FMaxFontSize > 0)) {
    const int Size = FFont.Size();
    if ((FMinFontSize > 0 && Size < FMinFontSize) || (FMaxFontSize > 0 && Size > FMaxFontSize)) {
      if (Scripted)
        throw EDialogScriptError(QStringLiteral("Font size %1 is outside %2..%3").arg(Size).arg(FMinFontSize).arg(FMaxFontSize));
      return false;
    }
  }
  return true;
}

bool TColorDialog::Execute() {
  // The copy is taken before the run, because a scripted answer may set FColor directly.
  FBefore = FColor;
  bool Ok = TCommonDialog::Execute();
  // A cancelled dialog leaves the colour as it was, whatever a script set.
  if (!Ok) FColor = FBefore;
  return Ok;
}

int TColorDialog::RunInteractive() {
  // FColor goes through ColorToRGB before it is turned into a QColor.
  QColorDialog D(ColorToQColor(ColorToRGB(FColor)), DialogParent());
  if (D.exec() != QDialog::Accepted) return ResultCancel;
  FColor = QColorToColor(D.selectedColor());
  return ResultOk;
}

// The library's string toolkit, number and date cleaning, and the small
// services the controls and dialogs share with the desktop.
#pragma once

#include "System.h"
#include "Sets.h"

#include <QByteArray>
#include <bitset>

// ---- separators of the current locale ---------------------------------------
QChar GetDecimalSeparator();
QChar GetThousandSeparator();
QChar GetDateSeparator();
QChar GetTimeSeparator();

// ---- string toolkit (positions are 1-based) ---------------------------------
int PosCaseOpt(const String& SubStr, const String& S, int Offset = 1, bool CaseSensitive = false);
String GetToken(const String& S, const String& Sep, int N, bool CaseSensitive = false);
String CutToken(String& S, const String& Sep, bool CaseSensitive = false);
String GetBetween(const String& Start, const String& Stop, const String& S, bool CaseSensitive = false,
                  bool ExcludeStart = false);
String RemoveAll(const String& SubStr, const String& S, bool CaseSensitive = false);
String StrReplace(const String& Old, const String& New, const String& S, bool ReplaceAll = true,
                  bool CaseSensitive = false);
String ReplaceBetween(const String& Start, const String& Stop, const String& New, const String& S,
                      bool IncludeStop, bool ReplaceAll, bool CaseSensitive = false);
void AddWithSeparator(String& List, const String& Item, const String& Sep);

// A set of 8-bit characters, as the delimiter sets of the whole-word search.
using TCharSet8 = std::bitset<256>;
TCharSet8 CharSet8(const char* Chars);
// True when Word stands in S as a whole word (letter case ignored); see the .cpp.
bool ContainsWholeWord(const String& Word, const String& S, const TCharSet8& Delims, int Position = 0);

String PadLeftChar(const String& S, QChar Ch, int Len);
String PadRightChar(const String& S, QChar Ch, int Len);
String IntToStrZeroPad(int Value, int Len);
String RemoveChars(const String& S, const String& Chars);
String ReplaceCharsWith(const String& S, const String& Replacement, const String& Chars);
String RemoveTrailingLineBreaks(const String& S);

// ---- cleaning typed numbers and dates ---------------------------------------
String CleanNumberText(const String& S);
String CleanDateText(const String& S);
String RemoveThousandSeparators(const String& S);
// A number text typed or pasted, its blanks and line breaks sorted out: those
// that do not stand between two digits go (at the ends, beside a sign, a
// currency symbol or a separator); the blanks between digits go where they
// group the whole part in threes as the locale's thousand separator does
// ("1 234,5", "1 234 567"), and the locale's separator with them where the
// text groups with it too ("1.234 567,5" under de_DE gives "1234567,5"); any
// other run between digits stays ("12 50", "1 2", "1 23,5", "12" LF "50"), so
// that the text reads as no number rather than as another one.
String CleanNumberBlanks(const String& S);
// A number text typed, or pasted from elsewhere, as the locale's number reader
// takes it: CleanNumberBlanks, and without the locale's thousand separator
// where it groups the whole part in threes as the locale writes it ("1.234,5"
// under de_DE gives "1234,5"). A point or comma out of its place stays ("1.5",
// "2.50", "0.025" under de_DE; "1,5" under en_US), so the reader refuses the
// text rather than read another number.
String CleanTypedNumberText(const String& S);
String NormalizeFloatStr(const String& S);
String NormalizeDateSeparators(const String& S);
String NormalizeTimeSeparators(const String& S);
String RemoveDiacritics(const String& S);
// Upper case of the letters a to z only; every other character stays.
String UpperAsciiLetters(const String& S);
// S in the 8-bit code page CodePage (Windows code page number), best fit.
QByteArray UnicodeToAnsi(const String& S, Word CodePage);

// ---- dates and times ----------------------------------------------------------
TDateTime TextToDateTime(const String& Text, const String& Format, bool DigitsOnly, TDateTime Default);
String DateTimeToText(TDateTime Value, const String& Format, bool TimeOnly);
bool TryParseDateTime(const String& Text, const String& Format, TDateTime& Value);
bool TryDigitsDate(const String& Text, TDateTime& Value, TDateTime Default = 0, TDateTime MinDate = 0,
                   TDateTime MaxDate = 0);

// ==== desktop services shared by the library's controls and dialogs ==========

#include "Controls.h"
#include "Forms.h"
#include "Graphics.h"
#include "Menus.h"

class TStrings;
class TStringList;
class TBasicAction;

// ---- visual style ----------------------------------------------------------
// This platform draws with the desktop's own style; there is no custom style,
// so every Styled* routine answers its default.
bool StyleServicesEnabled();
bool IsCustomStyleActive();
TColor StyledSysColor(TColor Color);
TColor StyledLabelTextColor(TColor Default);
TColor StyledButtonTextColor(TColor Default, bool Disabled);
TColor StyledComboItemTextColor(TColor Default);
TColor StyledListItemTextColor(TColor Default, bool Selected);
TColor StyledGridItemTextColor(TColor Default, bool Fixed, bool Hot, bool Pressed);
TColor StyledGradientBaseColor(TColor Default);
TColor StyledComboBoxColor(TColor Default);
TColor StyledListBoxColor(TColor Default);
TColor StyledGridColor(TColor Default);
TColor StyledGridLineColor(TColor Default);

// ---- screen scaling (designs are made at 96 DPI) ---------------------------
int ScaleToDPI(int Value);
int ScaleToDPI(int Value, int PixelsPerInch);
void SetDefaultFontHeight(TFont* Font);
void ScaleFontHeight(TFont* Font, int M, int D);

// ---- forms kept in reference variables ---------------------------------------
namespace vtool_detail {
void RegisterFormRef(void* RefAddress);
bool UnregisterFormRef(void* RefAddress);
bool IsFormRefRegistered(void* RefAddress);
}  // namespace vtool_detail

// Creates the form into Ref when Ref is empty (hourglass while it is built) and
// registers Ref when asked; false when Ref already holds a form.
template <class T> bool CreateFormOnce(T*& Ref, bool Register = true) {
  if (Ref) return false;
  const TCursor Old = Screen ? Screen->Cursor() : crDefault;
  if (Screen) Screen->SetCursor(crHourGlass);
  try {
    Application->CreateForm(Ref);
  } catch (...) {
    if (Screen) Screen->SetCursor(Old);
    throw;
  }
  if (Register) vtool_detail::RegisterFormRef(static_cast<void*>(&Ref));
  if (Screen) Screen->SetCursor(Old);
  return true;
}

// Frees the form Ref holds and empties Ref; false when Ref is empty.
template <class T> bool FreeFormOnce(T*& Ref) {
  if (!Ref) return false;
  vtool_detail::UnregisterFormRef(static_cast<void*>(&Ref));
  T* Form = Ref;
  Ref = nullptr;
  Form->Free();
  return true;
}

// The owner of library dialogs: the active form (normal or stay-on-top), else
// the application.
TComponent* GetOwnerForm();

// ---- menu items ---------------------------------------------------------------
TMenuItem* NewMenuItemEx(TComponent* Owner, const String& Caption, const String& Hint, TShortCut ShortCut,
                         int Tag, int ImageIndex, TNotifyEvent OnClick, TBasicAction* Action = nullptr);
TMenuItem* NewMenuItem(TComponent* Owner, const String& Caption, int Tag, TNotifyEvent OnClick);
TMenuItem* NewMenuItemShortCut(TComponent* Owner, const String& Caption, TShortCut ShortCut, TNotifyEvent OnClick,
                               int Tag);
// Appends the standard editor items (undo, clipboard, select all, find, font,
// word wrap, load and save) to Menu, all with the one OnClick, told apart by Tag.
void AddEditPopupItems(TPopupMenu* Menu, TNotifyEvent OnClick);

// ---- cursors --------------------------------------------------------------------
TCursor SetScreenCursor(TCursor Cursor);
TCursor CursorHourGlass();
TCursor CursorDefault();
TCursor CursorSQLWait();
// Cursor as the screen cursor while it lives; the previous cursor afterwards.
class TScreenCursorKeep {
public:
  explicit TScreenCursorKeep(TCursor Cursor) : FOld(SetScreenCursor(Cursor)) {}
  ~TScreenCursorKeep() { SetScreenCursor(FOld); }
  TScreenCursorKeep(const TScreenCursorKeep&) = delete;
  TScreenCursorKeep& operator=(const TScreenCursorKeep&) = delete;

private:
  TCursor FOld;
};

// ---- lists and input ---------------------------------------------------------------
class TCustomListBox;
class TCheckListBox;
class TProgressBar;
// Moves one item and selects it, keeping it in view; false for a move that
// cannot be made (same index, an index out of range).
bool MoveListBoxItem(TCustomListBox* ListBox, int FromIndex, int ToIndex);
// The same for a check list, carrying the item's check state along.
bool MoveCheckListBoxItem(TCheckListBox* CheckListBox, int FromIndex, int ToIndex);
// Shows Position of Max at once, without the bar's animation.
void SetProgress(TProgressBar* Bar, int Position, int Max);
// Custom-sort comparers of a string list's items as numbers and as dates.
int CompareItemsAsNumbers(TStringList* List, int Index1, int Index2);
int CompareItemsAsDates(TStringList* List, int Index1, int Index2);
// One arrow key per wheel notch: true while WheelDelta was not 0.
bool WheelDeltaToArrowKey(int& WheelDelta, Word& Key);

// ---- printers ---------------------------------------------------------------------
void GetPrinterList(TStrings* Strings);
// The user's default printer, or the one this program chose with SetDefaultPrinterName.
String GetDefaultPrinterName();
// Makes Name the default printer of this program's own jobs (the desktop's
// default is left alone); false when no printer of that name exists.
bool SetDefaultPrinterName(const String& Name, bool Notify = false);

// ---- folders -------------------------------------------------------------------------
// Shell special folder numbers the library uses, mapped to the user's folders.
constexpr int CSIDL_PERSONAL = 5;        // documents
constexpr int CSIDL_APPDATA = 26;        // application data
constexpr int CSIDL_LOCAL_APPDATA = 28;  // local application data
constexpr int CSIDL_COMMON_APPDATA = 35;
constexpr int CSIDL_WINDOWS = 36;
constexpr int CSIDL_SYSTEM = 37;
constexpr int CSIDL_DESKTOPDIRECTORY = 16;
// The folder's path with a trailing delimiter; raises Exception for an unknown number.
String GetSpecialFolderPath(int CSIDL);
// The executable's folder with a trailing delimiter (letter case kept: Linux
// paths are case-sensitive).
String GetAppDir();
// Where the program keeps its own files: the directory file and the ini store
// (GetAppConfigDir), the dictionary and the project template (GetAppDataDir).
// Both are the executable's folder when it is writable, else the user's XDG
// configuration and data folders, each with a subfolder named after the
// program (made when missing). The choice is made once, at the first call;
// both end with a delimiter.
String GetAppConfigDir();
String GetAppDataDir();
// From now on both are Folder (tests, a portable set-up); empty: decide again.
void SetAppFilesDir(const String& Folder);
// Path with a trailing delimiter; an empty path stays empty.
String AddBackslash(const String& Path);

// ---- fonts --------------------------------------------------------------------------
void ApplyFontTokenEx(TFont* Font, const String& Token, bool& WasReset);
void ApplyFontToken(TFont* Font, const String& Token);

// ---- shell ------------------------------------------------------------------------
// Window show commands of the shell routines (kept for callers; the desktop
// decides how a started program shows itself).
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

// Opens FileName (an address or an existing local file) with the desktop's
// handler, or, when Params is not empty, starts FileName as a program with that
// argument list in Dir. Everything goes through the shell service, which
// refuses what it does not allow. Returns a value above 32 on success; on
// failure shows the error dialog (ShowErrorDialog) or raises EShellError.
int ShellExec(const String& FileName, const QStringList& Params, const String& Dir, int ShowCmd,
              bool ShowErrorDialog);
int ShellOpenFile(const String& FileName);
// A form's help handler: for the context pop-up command (8) opens the form's
// help file from the configured help folder through the shell and answers
// whether that worked; every other command answers true. CallHelp is always
// set false, so the platform's own help never runs.
constexpr Word HELP_CONTEXTPOPUP = 8;
bool ShowFormHelp(TCustomForm* Form, Word Command, NativeInt Data, bool& CallHelp);
// Prints FileName on the default printer; on failure offers to open it instead.
// Returns the result of the print attempt (above 32 on success).
int ShellPrintFile(const String& FileName, const QStringList& Params, const String& Dir, int ShowCmd);
int ShellPrintFileDefault(const String& FileName);

// ==== alignment defaults and the grid's hot-tracked cell =======================

#include "GridTypes.h"
#include "VelmCompGlobalCfg.h"

// tadLeft, tadCenter and tadRight set Alignment; tadDefault leaves it as it is.
void ApplyAlignmentDefault(TAlignment& Alignment, TAlignmentDefault Value);

// The cell the grid tracks under the mouse; (-1, -1) is no cell.
void GetHotTrackCoord(const THotTrackCellInfo& Info, TGridCoord& Coord);
void SetHotTrackCoord(THotTrackCellInfo& Info, int Col, int Row);
void AssignHotTrackCoord(THotTrackCellInfo& Info, const TGridCoord& Coord);
bool IsHotTrackCell(const THotTrackCellInfo& Info, int Col, int Row);
bool IsHotTrackCoord(const THotTrackCellInfo& Info, const TGridCoord& Coord);

// TvRichEdit: the library's rich-text editor. A popup menu with shortcuts for
// character and paragraph formats, colours, numbering and the edit commands;
// links for web and mail addresses; search; and rendering of the content into
// any rectangle of any canvas (the grids draw and measure rich-text cells with it).
#pragma once

#include "Menus.h"
#include "RichEdit.h"

class TvRichEdit : public TRichEdit {
public:
  explicit TvRichEdit(TComponent* AOwner);

  // http, https and mailto addresses become links opened through the shell.
  bool SupportURLLink() const { return FSupportURLLink; }
  void SetSupportURLLink(bool Value);

  // The content as RTF text (no NUL characters), and back.
  String GetRTFText() const;
  void SetRTFText(const String& AText);

  // R.Bottom := R.Top + the content's height laid out R's width + 4; an empty
  // control leaves R as it is.
  void CalculateTextHeight(TRect& R) const;
  // Draws the content into R of ACanvas on the control's colour, shifted by
  // OffsetX and OffsetY; with ShowEllipsis three dots mark a cut-off text.
  void DrawToCanvas(const TRect& R, int OffsetX, int OffsetY, TCanvas* ACanvas, bool ShowEllipsis) const;

  // Appends AText at the end and selects it.
  void AddSelectText(const String& AText);
  // Inserts AText in place of the selection, or before or after it, and selects it.
  void InsertSelectText(const String& AText, bool ReplaceSelected, bool BeforeSelected);

  // Finds Search (asked for when empty) from the start or right after the
  // selection; letter case counts unless IgnoreCase.
  bool SearchText(const String& Search, bool FromStart, bool IgnoreCase);
  bool SearchNext();
  const String& LastSearchText() const { return FSearchText; }

  void SwitchFontStyle(TFontStyle AStyle);
  bool IncreaseFontSize(int Step);
  bool DecreaseFontSize(int Step);
  bool SelectFont();
  bool IncreaseIndent(int Step);
  bool DecreaseIndent(int Step);
  bool SwitchBulletPoints();
  bool SwitchBulletNumbers();
  bool SwitchBulletLetters();

  TPopupMenu* RichPopupMenu() const { return FPopupMenu; }
  void PopupMenuPopup(TObject* Sender);
  void ExecuteMenuTag(int Tag);

  // The colours of the "Font color" items (tags 201 to 209) and their names.
  static TColor MenuColor(int Index);
  static String MenuColorName(int Index);

private:
  bool SwitchNumbering(TNumberingStyle N);
  void SetNumbering(TNumberingStyle N);
  void OpenLink(const String& URL);

  TPopupMenu* FPopupMenu = nullptr;
  bool FSupportURLLink = false;
  String FSearchText;
  bool FSearchIgnoreCase = false;
};

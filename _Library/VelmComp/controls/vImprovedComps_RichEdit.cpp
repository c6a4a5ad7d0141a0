/*
 * A rich-text editor on TRichEdit that builds its own popup menu and carries the operations behind
 * it. The constructor builds the Font, Font color and Paragraph submenus, then the shared edit
 * items. Each item carries a numeric tag, and one Click handler sends every tag to ExecuteMenuTag.
 * That method offers the tag to RunEditMenuTag first and then maps the format tags onto the
 * selection or the paragraph. SearchText stores the text and case mode, which SearchNext and the
 * popup's enabling read back. CalculateTextHeight and DrawToCanvas measure and paint the content
 * outside the control through ContentHeight and PaintContent.
 */
#include "vImprovedComps_RichEdit.h"

#include "ShellSvc.h"
#include "VelmCompGlobalCfg.h"
#include "vImprovedComps_EditMenu.h"
#include "vdlg.h"
#include "vpictool.h"
#include "vtool.h"

#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>

namespace {

// Rows of the library's colour table for the "Font color" items: black, red,
// maroon, purple, green, blue, aqua, gray and olive.
const int MenuColorRows[9] = {0, 9, 1, 5, 2, 12, 14, 7, 3};

}  // namespace

// Index 0 to 8 goes through the row table, so Index 1 reads row 9; any other index gives clNone.
TColor TvRichEdit::MenuColor(int Index) { return Index >= 0 && Index < 9 ? ColorTableColor(MenuColorRows[Index]) : clNone; }
String TvRichEdit::MenuColorName(int Index) {
  // Out of range gives an empty name, matching MenuColor's clNone.
  return Index >= 0 && Index < 9 ? ColorTableName(MenuColorRows[Index], true) : String();
}

TvRichEdit::TvRichEdit(TComponent* AOwner) : TRichEdit(AOwner) {
  FPopupMenu = new TPopupMenu(this);
  // Every item with a nonzero tag gets this handler. A sender that is not a TMenuItem is ignored.
  const TNotifyEvent Click = [this](TObject* Sender) {
    if (auto* Item = dynamic_cast<TMenuItem*>(Sender)) ExecuteMenuTag(int(Item->Tag()));
  };
  // Creates a top-level item and appends it to the popup, so submenus appear in the order of the
  // Sub calls.
  auto Sub = [&](const char* Caption) {
    TMenuItem* M = NewMenuItem(FPopupMenu, String::fromLatin1(Caption), 0, nullptr);
    FPopupMenu->Items()->Add(M);
    return M;
  };
  auto Add = [&](TMenuItem* Parent, const String& Caption, const char* Keys, int Tag) {
    // An empty Keys string gives no shortcut, and a zero tag (the separators) gives no click
    // handler.
    Parent->Add(NewMenuItemShortCut(FPopupMenu, Caption, *Keys ? TextToShortCut(String::fromLatin1(Keys)) : 0,
                                    Tag ? Click : TNotifyEvent(), Tag));
  };
  // The three submenus; a caption of "-" is a separator.
  struct TItemDef {
    const char* Caption;
    const char* Keys;
    int Tag;
  };
  // The tags are grouped by hundreds: 1xx character format, 2xx colours, 3xx paragraph.
  // ExecuteMenuTag's switch depends on these exact values.
  static const TItemDef FontItems[] = {
    {"Bold", "Ctrl+B", 101},          {"Italic", "Ctrl+I", 102},       {"Underline", "Ctrl+U", 103},
    {"Strike out", "Ctrl+Shift+S", 104}, {"-", "", 0},                 {"Smaller", "Ctrl+Shift+,", 111},
    {"Bigger", "Ctrl+Shift+.", 112},  {"Change font...", "Ctrl+Shift+F", 113},
  };
  static const TItemDef ParaItems[] = {
    {"Decrease indent", "Ctrl+Shift+U", 301},   {"Increase indent", "Ctrl+Shift+I", 302}, {"-", "", 0},
    {"Align text to left", "Ctrl+L", 311},      {"Align text center", "Ctrl+E", 312},
    {"Align text to right", "Ctrl+R", 313},     {"-", "", 0},
    {"Bullet points . . .", "Ctrl+Shift+B", 321}, {"Bullets 1, 2, 3", "Ctrl+Shift+N", 322},
    {"Bullets a, b, c", "Ctrl+Shift+L", 323},
  };
  TMenuItem* Font = Sub("Font");
  for (const TItemDef& D : FontItems) Add(Font, String::fromLatin1(D.Caption), D.Keys, D.Tag);
  TMenuItem* Colors = Sub("Font color");
  for (int I = 0; I < 9; ++I)
    Add(Colors, MenuColorName(I), QStringLiteral("Ctrl+Shift+%1").arg(I + 1).toLatin1().constData(), 201 + I);
  TMenuItem* Para = Sub("Paragraph");
  for (const TItemDef& D : ParaItems) Add(Para, String::fromLatin1(D.Caption), D.Keys, D.Tag);
  // A separator between the format submenus and the edit items.
  FPopupMenu->Items()->Add(NewMenuItem(FPopupMenu, QStringLiteral("-"), 0, nullptr));
  // The edit items receive the same Click handler, so their tags also reach ExecuteMenuTag.
  AddEditPopupItems(FPopupMenu, Click);
  // Before each showing, PopupMenuPopup refreshes which items are enabled or visible.
  FPopupMenu->OnPopup = [this](TObject* Sender) { PopupMenuPopup(Sender); };
  SetPopupMenu(FPopupMenu);
  // Link clicks go through OpenLink's scheme filter rather than straight to the shell.
  OnURLClick = [this](TObject*, const String& URL) { OpenLink(URL); };
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}

void TvRichEdit::SetSupportURLLink(bool Value) {
  // Setting the same value again does not touch auto URL detection.
  if (Value == FSupportURLLink) return;
  FSupportURLLink = Value;
  SetAutoURLDetect(Value);
}

void TvRichEdit::OpenLink(const String& URL) {
  // Only web and mail addresses are opened, whatever a link field points at.
  const String Scheme = QUrl(URL).scheme().toLower();
  // The scheme is compared in lower case, so "HTTPS:" passes. A link without a scheme, or with any
  // other scheme such as "file", does nothing.
  if (Scheme != QLatin1String("http") && Scheme != QLatin1String("https") && Scheme != QLatin1String("mailto"))
    return;
  ShellOpen(URL);
}

// RtfText bytes are read as Latin-1, one character per byte, and any NUL characters are dropped.
String TvRichEdit::GetRTFText() const { return RemoveChars(String::fromLatin1(RtfText()), QString(QChar(0))); }

void TvRichEdit::SetRTFText(const String& AText) {
  // RTF is 8-bit text; a character beyond that (RTF kept in a Unicode string)
  // is given to the reader as \uN.
  QByteArray Bytes;
  Bytes.reserve(AText.size());
  for (QChar C : AText) {
    if (C.unicode() < 256)
      Bytes.append(char(C.unicode()));
    else
      Bytes += "\\u" + QByteArray::number(short(C.unicode())) + '?';
  }
  SetRtfText(Bytes);
}

void TvRichEdit::CalculateTextHeight(TRect& R) const {
  // An empty control leaves R untouched, so callers keep their own default height.
  if (GetTextLen() == 0) return;
  // For example, Top 10, width 200 and content height 50 give Bottom 64.
  R.Bottom = R.Top + ContentHeight(R.Width()) + 4;
}

void TvRichEdit::DrawToCanvas(const TRect& R, int OffsetX, int OffsetY, TCanvas* ACanvas, bool ShowEllipsis) const {
  if (R.Width() <= 0 || R.Height() <= 0 || !ACanvas) return;
  // Only a positive OffsetX narrows the layout width: width 200 with OffsetX 30 lays out at 170,
  // while OffsetX -5 keeps 200.
  const int H = ContentHeight(R.Width() - std::max(0, OffsetX));
  // The off-screen image has R's size and no alpha, so the copy at the end covers all of R.
  QImage Bmp(R.Width(), R.Height(), QImage::Format_RGB32);
  {
    // The inner block ends the painter before Bmp is copied onto ACanvas.
    QPainter P(&Bmp);
    PaintContent(&P, TRect(0, 0, R.Width(), R.Height()), OffsetX, OffsetY);
    // The dots appear only when the laid-out content is taller than R. They are three 3×3 squares
    // in the font colour, 20, 15 and 10 px from the right edge and 8 px above the bottom.
    if (ShowEllipsis && H > Bmp.height() && GetTextLen() > 0) {
      const QColor Dot = ColorToQColor(ColorToRGB(Font()->Color()));
      for (int Left : {20, 15, 10}) P.fillRect(Bmp.width() - Left, Bmp.height() - 8, 3, 3, Dot);
    }
  }
  ACanvas->Painter()->drawImage(R.Left, R.Top, Bmp);
}

namespace {

// Inserts AText (CR LF as one break) at C, replacing its selection, and selects it in Edit.
void InsertAndSelect(QTextEdit* Edit, QTextCursor C, const String& AText) {
  // insertText replaces the selection, so the new text starts at the old selection start.
  const int Start = C.selectionStart();
  String T = AText;
  // Converting CR LF first makes the length used for reselection match the inserted text: "a\r\nb"
  // is 4 characters and is inserted as 3.
  T.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  C.insertText(T);
  C.setPosition(Start);
  // The anchor sits at Start and the position at the end of the inserted text, so exactly that
  // text is selected.
  C.setPosition(Start + int(T.size()), QTextCursor::KeepAnchor);
  Edit->setTextCursor(C);
}

}  // namespace

void TvRichEdit::AddSelectText(const String& AText) {
  QTextCursor C = Editor()->textCursor();
  // Moving without KeepAnchor drops the selection, so nothing is replaced.
  C.movePosition(QTextCursor::End);
  InsertAndSelect(Editor(), C, AText);
}

void TvRichEdit::InsertSelectText(const String& AText, bool ReplaceSelected, bool BeforeSelected) {
  QTextCursor C = Editor()->textCursor();
  // Without ReplaceSelected, the cursor collapses to the start or the end of the selection. With
  // it, the selection stays and is overwritten.
  if (!ReplaceSelected) C.setPosition(BeforeSelected ? C.selectionStart() : C.selectionEnd());
  InsertAndSelect(Editor(), C, AText);
}

bool TvRichEdit::SearchText(const String& Search, bool FromStart, bool IgnoreCase) {
  // When TakeSearchText fails, the search ends with false before anything else is stored.
  if (!TakeSearchText(Search, FSearchText)) return false;
  FSearchIgnoreCase = IgnoreCase;
  // The text is stored upper-cased in case-insensitive mode, and SearchNext passes it back in
  // unchanged.
  if (IgnoreCase) FSearchText = FSearchText.toUpper();
  // Right after the selection, so that a match next to the last one is found.
  const int Start = FromStart ? 0 : SelStart() + SelLength();
  const int Found =
    FindText(FSearchText, Start, GetTextLen() - Start, IgnoreCase ? TSearchTypes() : TSearchTypes() + stMatchCase);
  // When nothing is found, the user is told and the selection stays as it was.
  if (Found < 0) {
    DlgInfo(QStringLiteral("Not found"));
    return false;
  }
  SetSelStart(Found);
  SetSelLength(int(FSearchText.size()));
  // A failure to focus is swallowed; the new selection stays either way.
  try {
    if (CanFocus()) SetFocus();
  } catch (...) {
  }
  return true;
}

bool TvRichEdit::SearchNext() {
  // Before any search, SearchNext returns false without a dialog.
  if (FSearchText.isEmpty()) return false;
  return SearchText(FSearchText, false, FSearchIgnoreCase);
}

void TvRichEdit::SwitchFontStyle(TFontStyle AStyle) {
  // Toggles one style on the selection's attributes and leaves the other styles as they are.
  TFontStyles S = SelAttributes()->Style();
  if (S.Contains(AStyle))
    S -= AStyle;
  else
    S += AStyle;
  SelAttributes()->SetStyle(S);
}

bool TvRichEdit::IncreaseFontSize(int Step) {
  const int Size = SelAttributes()->Size();
  if (Size >= 120) return false;
  // A zero Step grows by about a twelfth: size 10 becomes 11, and 24 becomes 27. Sizes of 120 or
  // more are refused.
  SelAttributes()->SetSize(Size + (Step == 0 ? Size / 12 + 1 : Step));
  return true;
}

bool TvRichEdit::DecreaseFontSize(int Step) {
  const int Size = SelAttributes()->Size();
  if (Size <= 5) return false;
  // A zero Step shrinks by Size/12 + 1, so size 12 becomes 10. Sizes of 5 or less are refused.
  SelAttributes()->SetSize(Size - (Step == 0 ? Size / 12 + 1 : Step));
  return true;
}

bool TvRichEdit::SelectFont() {
  TFont F;
  // The dialog starts from the selection's attributes. A cancelled dialog leaves them unchanged
  // and returns false.
  SelAttributes()->AssignTo(&F);
  if (!EditMenuFontDialog(&F)) return false;
  SelAttributes()->Assign(&F);
  return true;
}

bool TvRichEdit::IncreaseIndent(int Step) {
  TParaAttributes* P = Paragraph();
  if (P->LeftIndent() >= 1200) return false;
  // Left and first indent are set equal, so a hanging or first-line indent becomes flat. Indents
  // of 1200 or more are refused.
  const int Left = P->LeftIndent() + Step;
  P->SetLeftIndent(Left);
  P->SetFirstIndent(Left);
  return true;
}

bool TvRichEdit::DecreaseIndent(int Step) {
  TParaAttributes* P = Paragraph();
  // When both indents are already below 1, nothing is done. Otherwise the indent is clamped at 0:
  // left 5 with step 10 becomes 0.
  if (std::max(P->LeftIndent(), P->FirstIndent()) < 1) return false;
  const int Left = std::max(0, P->LeftIndent() - Step);
  P->SetLeftIndent(Left);
  P->SetFirstIndent(Left);
  return true;
}

void TvRichEdit::SetNumbering(TNumberingStyle N) {
  TParaAttributes* P = Paragraph();
  if (N != nsNone) {
    // A list needs an indent of at least 10. A paragraph at 0 moves to 10 on both indents, while
    // one at 30 keeps its indent.
    if (std::min(P->LeftIndent(), P->FirstIndent()) < 10) {
      P->SetLeftIndent(10);
      P->SetFirstIndent(10);
    }
  } else {
    // Removing numbering puts both indents back to 0, whatever they were.
    P->SetLeftIndent(0);
    P->SetFirstIndent(0);
  }
  P->SetNumbering(N);
  if (N != nsNone) {
    P->SetNumberingStart(1);
    P->SetNumberingTab(360);
    // Arabic numbers get npPeriod, and bullets and letters get npParen. Each list starts at 1 with
    // a tab of 360.
    P->SetNumberingStyle(N == nsArabic ? npPeriod : npParen);
  }
}

bool TvRichEdit::SwitchNumbering(TNumberingStyle N) {
  // Choosing the style already in use removes it and returns false. Any other style, including a
  // switch from bullets to numbers, is applied and returns true.
  if (Paragraph()->Numbering() == N) {
    SetNumbering(nsNone);
    return false;
  }
  SetNumbering(N);
  return true;
}

bool TvRichEdit::SwitchBulletPoints() { return SwitchNumbering(nsBullet); }
bool TvRichEdit::SwitchBulletNumbers() { return SwitchNumbering(nsArabic); }
bool TvRichEdit::SwitchBulletLetters() { return SwitchNumbering(nsLowerLetter); }

void TvRichEdit::PopupMenuPopup(TObject*) {
  // The third argument tells the edit items whether a search has been made, since SearchNext needs
  // one.
  EnableEditMenuItems(FPopupMenu, this, !FSearchText.isEmpty());
  TMenuItem* Items = FPopupMenu->Items();
  for (int I = 0; I < Items->Count(); ++I)
    if (Items->Items(I)->Tag() == EditTag::ChangeFont) Items->Items(I)->SetVisible(false);
}

void TvRichEdit::ExecuteMenuTag(int Tag) {
  // RunEditMenuTag gets callbacks for find, find next, open and save. A true result means it
  // handled the tag.
  if (RunEditMenuTag(
        this, Tag, [this] { SearchText(String(), true, true); }, [this] { SearchNext(); },
        [this](const String& F) {
          // A read error leaves the control with whatever LoadFromFile could read; the warning
          // escapes both the file name and the error text for the HTML dialog.
          LoadFromFile(F);
          // A damaged file shows what could be read, and says so.
          if (!LastReadError().isEmpty())
            DlgWarning(QStringLiteral("The file %1 is damaged; only its beginning was read.<BR>%2")
                         .arg(HTMLLabelEscape(F), HTMLLabelEscape(LastReadError())));
        },
        [this](const String& F) { SaveToFile(F); }))
    return;
  switch (Tag) {
    case 101: SwitchFontStyle(fsBold); break;
    case 102: SwitchFontStyle(fsItalic); break;
    case 103: SwitchFontStyle(fsUnderline); break;
    case 104: SwitchFontStyle(fsStrikeOut); break;
    case 111: DecreaseFontSize(0); break;
    case 112: IncreaseFontSize(0); break;
    case 113: SelectFont(); break;
    case 301: DecreaseIndent(10); break;
    case 302: IncreaseIndent(10); break;
    case 311: Paragraph()->SetAlignment(taLeftJustify); break;
    case 312: Paragraph()->SetAlignment(taCenter); break;
    case 313: Paragraph()->SetAlignment(taRightJustify); break;
    case 321: SwitchBulletPoints(); break;
    case 322: SwitchBulletNumbers(); break;
    case 323: SwitchBulletLetters(); break;
    default:
      // Tags 201 to 209 map to colour index 0 to 8, so 203 applies MenuColor(2). Any other unknown
      // tag does nothing.
      if (Tag >= 201 && Tag <= 209) SelAttributes()->SetColor(MenuColor(Tag - 201));
      break;
  }
}

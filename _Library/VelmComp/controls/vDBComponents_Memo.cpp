// The data-aware memos.
#include "vDBComponents.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "VelmCompGlobalCfg.h"
#include "vImprovedComps_EditMenu.h"
#include "vdlg.h"
#include "vpictool.h"
#include "vtool.h"

#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>

// ---------------------------------------------------------------- TvDBMemo

TvDBMemo::TvDBMemo(TComponent* AOwner) : TDBMemo(AOwner) {
  // UpdateState switches the memo between this colour and FOldColor.
  FReadOnlyColor = StyledSysColor(clBtnFace);
  SetScrollBars(ssVertical);
  const TNotifyEvent Update = [this](TObject* Sender) { UpdateState(Sender); };
  FDataLink = new TvDataLink(Update, Update, nullptr);
  // FreeNotification lets Notification null FDBEditLabel when the label is freed, which is why
  // every use checks it.
  FDBEditLabel = new TDBBoundLabel(this);
  FDBEditLabel->FreeNotification(this);
  FPopupMenu = new TPopupMenu(this);
  FPopupMenu->SetName(QStringLiteral("pmSearch"));
  // Each edit menu item's Tag selects the command that ExecuteMenuTag runs.
  AddEditPopupItems(FPopupMenu, [this](TObject* Sender) {
    if (auto* Item = dynamic_cast<TMenuItem*>(Sender)) ExecuteMenuTag(int(Item->Tag()));
  });
  // Enables and disables the items each time, just before the menu shows.
  FPopupMenu->OnPopup = [this](TObject* Sender) { PopupMenuPopup(Sender); };
  SetPopupMenu(FPopupMenu);
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}

TvDBMemo::~TvDBMemo() { delete FDataLink; }

void TvDBMemo::SetDataSource(TDataSource* ADataSource, const String& ADataField) {
  // While the form is read only the property is taken; Loaded binds the rest.
  if (IsLoading()) {
    TDBMemo::SetDataSource(ADataSource);
    return;
  }
  // Bound again while showing the read-only colour, the memo keeps the colour
  // it had when it was first bound.
  if (!FOldColorTaken || Color() != FReadOnlyColor) FOldColor = Color();
  FOldColorTaken = true;
  // The setters run only on a real change, so the label and default-name work in SetDataField is
  // not repeated.
  if (ADataSource != DataSource()) TDBMemo::SetDataSource(ADataSource);
  if (ADataField != DataField()) SetDataField(ADataField);
  // The extra link watches the same source, so data and state changes call UpdateState.
  FDataLink->SetDataSource(ADataSource);
  UpdateState(this);
}

void TvDBMemo::Loaded() {
  TDBMemo::Loaded();
  // Binds with the properties read during loading, which the loading branch of SetDataSource only
  // stored.
  SetDataSource(DataSource(), DataField());
  if (FDBEditLabel) FDBEditLabel->StoreVisible();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Loaded);
}

void TvDBMemo::SetDataField(const String& Value) {
  TDBMemo::SetDataField(Value);
  if (FDBEditLabel) FDBEditLabel->SetField(DataSource(), Value);
  SetComponentDefaultName(this, FDefaultPrefix, Value);
}

void TvDBMemo::SetDefaultPrefix(const String& Value) {
  FDefaultPrefix = Value;
  SetComponentDefaultName(this, FDefaultPrefix, DataField());
}

void TvDBMemo::UpdateState(TObject*) {
  // The label is updated even when designing, before the early return.
  if (FDBEditLabel) FDBEditLabel->SetField(DataSource(), DataField());
  if (IsDesigning() || IsDestroying()) return;
  const bool RO = TCustomEdit::ReadOnly() || (Field() && !Field()->CanModify());
  // The memo shows its own colour only while the link is editing and the field can change.
  // Browsing an editable record still shows FReadOnlyColor.
  SetColor(FDataLink->Editing() && !RO ? FOldColor : FReadOnlyColor);
  SetVisibleFromField(this, DataSource(), DataField());
}

void TvDBMemo::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TDBMemo::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FDBEditLabel) FDBEditLabel->RecalcBounds(false);
}

void TvDBMemo::SetParent(TWinControl* AParent) {
  TDBMemo::SetParent(AParent);
  if (FDBEditLabel) {
    FDBEditLabel->SetParent(AParent);
    FDBEditLabel->RecalcBounds(false);
  }
}

void TvDBMemo::CMEnabledChanged() {
  TDBMemo::CMEnabledChanged();
  if (FDBEditLabel) FDBEditLabel->SetEnabled(Enabled());
}

void TvDBMemo::CMVisibleChanged() {
  TDBMemo::CMVisibleChanged();
  if (FDBEditLabel) FDBEditLabel->ChangeVisible(Visible());
}

void TvDBMemo::Notification(TComponent* AComponent, TOperation Operation) {
  TDBMemo::Notification(AComponent, Operation);
  // Nulls the pointer when the label is freed elsewhere.
  if (Operation == opRemove && AComponent == FDBEditLabel) FDBEditLabel = nullptr;
}

void TvDBMemo::ChangeScale(int M, int D) {
  TDBMemo::ChangeScale(M, D);
  // The ratio accumulates each scaling: it is multiplied by M and divided by D. A zero D is
  // skipped.
  if (D != 0) FScaleRatio = FScaleRatio * M / D;
}

void TvDBMemo::KeyDown(Word& Key, TShiftState Shift) { TDBMemo::KeyDown(Key, Shift); }

void TvDBMemo::DoExit() {
  // The configured exit hook runs before the inherited exit.
  VelmCompConfig().vDBComponentsCfg.DoExitControl(this, Field());
  TDBMemo::DoExit();
}

bool TvDBMemo::SearchText(const String& Search, bool FromStart, bool IgnoreCase) {
  // A false result from TakeSearchText ends the search with false.
  if (!TakeSearchText(Search, FSearchText)) return false;
  FSearchIgnoreCase = IgnoreCase;
  // Compared letter by letter without case, on the text as it stands, so the
  // match found is exactly the text selected.
  const String Text = this->Text();
  // Continuing starts after the current selection, so repeating finds the next match. A selection
  // at 10 of length 4 searches from 14.
  const int Start = FromStart ? 0 : SelStart() + SelLength();
  const int Found =
      int(Text.indexOf(FSearchText, Start, IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive));
  if (Found < 0) {
    // The selection is left unchanged when nothing is found.
    DlgInfo(QStringLiteral("Not found"));
    return false;
  }
  SetSelStart(Found);
  SetSelLength(int(FSearchText.size()));
  if (CanFocus()) SetFocus();
  return true;
}

bool TvDBMemo::SearchNext() {
  // With no earlier search this returns false and shows no dialog. It reuses the last case
  // setting.
  if (FSearchText.isEmpty()) return false;
  return SearchText(FSearchText, false, FSearchIgnoreCase);
}

void TvDBMemo::PopupMenuPopup(TObject*) {
  EnableEditMenuItems(FPopupMenu, this, !FSearchText.isEmpty());
  // Commands that change the text need a record that can be changed.
  const bool CanChange = !TCustomEdit::ReadOnly() && DataLink()->CanModify();
  TMenuItem* Items = FPopupMenu->Items();
  for (int I = 0; I < Items->Count(); ++I) {
    TMenuItem* M = Items->Items(I);
    switch (M->Tag()) {
      case EditTag::Cut:
      // Cut and Delete need a selection and a changeable record. Paste keeps the state
      // EnableEditMenuItems gave and also needs a changeable record. Font and word wrap depend
      // only on options; loading needs both an option and a changeable record.
      case EditTag::Delete: M->SetEnabled(SelLength() > 0 && CanChange); break;
      case EditTag::Paste: M->SetEnabled(M->Enabled() && CanChange); break;
      case EditTag::ChangeFont: M->SetEnabled(FOptionsEx.Contains(moAllowSetFont)); break;
      case EditTag::WordWrap: M->SetEnabled(FOptionsEx.Contains(moAllowWordWrap)); break;
      case EditTag::LoadFromFile: M->SetEnabled(FOptionsEx.Contains(moAllowLoadSaveFile) && CanChange); break;
      case EditTag::SaveToFile: M->SetEnabled(FOptionsEx.Contains(moAllowLoadSaveFile)); break;
      default: break;
    }
  }
}

void TvDBMemo::ExecuteMenuTag(int Tag) {
  // The callbacks run, in order: a fresh search from the start ignoring case, a search for the
  // next match, loading a file into the memo, and saving the lines to a file.
  RunEditMenuTag(
      this, Tag, [this] { SearchText(String(), true, true); }, [this] { SearchNext(); },
      [this](const String& F) { LoadFromFile(F); }, [this](const String& F) { Lines()->SaveToFile(F); });
}

// ---------------------------------------------------------------- TvDBMemoEx

namespace {

String StripCodes(String Text, const QStringList& Codes) {
  // Every occurrence of each code is removed, ignoring case, so "<b>Hi</B>" with the HTML codes
  // becomes "Hi".
  for (const String& C : Codes) Text.replace(C, String(), Qt::CaseInsensitive);
  return Text;
}

}  // namespace

TvDBMemoEx::TvDBMemoEx(TComponent* AOwner) : TvDBMemo(AOwner) {
  FHighlightWords = new TStringList;
  FHighlightFromToEx = new TStringList;
  // Any change to either word list repaints the highlights.
  FHighlightWords->OnChange = [this](TObject*) { Repaint(); };
  FHighlightFromToEx->OnChange = [this](TObject*) { Repaint(); };
  FStoredLines = new TStringList;
  FHighlightedFontColor = Font()->Color();
  FHighlightedBrushColor = TColor(0xC0DCC0);
  // Builds an 18 by 15 speed button. At run time it gets a glyph and a hint; when designing it
  // gets a one-letter caption instead, which Loaded clears.
  auto MakeButton = [this](const char* Name, const char* GlyphName, const char* Hint, const char* Caption) {
    auto* B = new TBoundSpeedButton(this);
    B->SetName(QLatin1String(Name));
    B->SetBounds(0, 0, 18, 15);
    B->OnClick = [this](TObject* Sender) { SubButtonClick(Sender); };
    B->FreeNotification(this);
    if (!IsDesigning()) {
      // A negative index leaves the button without a glyph.
      const int Index = TvGlyphsRec::ButtonIndex(QLatin1String(GlyphName));
      if (Index >= 0)
        if (TBitmap* G = GlobalGlyphs().BmpFromIndex(Index, FScaleRatioEx)) B->SetGlyph(G);
      B->SetHint(QLatin1String(Hint));
      B->SetShowHint(true);
    } else {
      B->SetCaption(QLatin1String(Caption));
    }
    return B;
  };
  FButtonFrm = MakeButton("SubBtnFrm", "FORMAT", "Format selected text", "f");
  FButtonEdit = MakeButton("SubBtnEdit", "EDITWIN", "Show in window", "e");
  FBoundLabel = new TBoundLabel(this);
  FBoundLabel->SetName(QStringLiteral("SubLabel"));
  FBoundLabel->SetCaption(String());
  FBoundLabel->Margins()->SetLeft(0);
  FBoundLabel->Margins()->SetTop(0);
  FBoundLabel->Margins()->SetRight(40);
  FBoundLabel->Margins()->SetBottom(0);
  FBoundLabel->SetAlignWithMargins(true);
  FBoundLabel->SetPosition(lpTopRight);
  FBoundLabel->FreeNotification(this);
  QPlainTextEdit* E = Editor();
  // The overlay sits on the editor's viewport and calls PaintHighlights on each paint. Its first
  // callback always returns true.
  FPainter = new TMemoOverlay(
      E->viewport(), [] { return true; }, [this](QWidget* W) { PaintHighlights(W); });
}

TvDBMemoEx::~TvDBMemoEx() {
  delete FHighlightWords;
  delete FHighlightFromToEx;
  delete FStoredLines;
}

void TvDBMemoEx::Loaded() {
  TvDBMemo::Loaded();
  if (FButtonFrm) FButtonFrm->SetCaption(String());
  if (FButtonEdit) FButtonEdit->SetCaption(String());
  BuildFormatMenu();
  PlaceSubControls();
}

void TvDBMemoEx::Notification(TComponent* AComponent, TOperation Operation) {
  TvDBMemo::Notification(AComponent, Operation);
  // Only removals matter. Each freed button, label or menu has its pointer nulled, and every use
  // checks for null.
  if (Operation != opRemove) return;
  if (AComponent == FButtonFrm) FButtonFrm = nullptr;
  if (AComponent == FButtonEdit) FButtonEdit = nullptr;
  if (AComponent == FBoundLabel) FBoundLabel = nullptr;
  if (AComponent == FFormatPopupMenu) FFormatPopupMenu = nullptr;
}

void TvDBMemoEx::Repaint() {
  // Updating the viewport repaints the overlay with the highlights, without repainting the whole
  // control.
  if (Editor()) Editor()->viewport()->update();
}

void TvDBMemoEx::SetHighlightWholeWords(bool Value) {
  FHighlightWholeWords = Value;
  Repaint();
}

void TvDBMemoEx::SetHighlightFromStr(const String& Value) {
  FHighlightFromStr = Value;
  Repaint();
}

void TvDBMemoEx::SetHighlightToStr(const String& Value) {
  FHighlightToStr = Value;
  Repaint();
}

void TvDBMemoEx::SetHighlightedFontColor(TColor Value) {
  FHighlightedFontColor = Value;
  Repaint();
}

void TvDBMemoEx::SetHighlightedBrushColor(TColor Value) {
  FHighlightedBrushColor = Value;
  Repaint();
}

void TvDBMemoEx::SetPageBreaksCharNumber(const String& Value) {
  FPageBreaksCharNumber = Value;
  Repaint();
}

void TvDBMemoEx::SetShowButtonFrm(bool Value) {
  FShowButtonFrm = Value;
  PlaceSubControls();
}

void TvDBMemoEx::SetShowButtonEdit(bool Value) {
  FShowButtonEdit = Value;
  PlaceSubControls();
}

void TvDBMemoEx::UpdateState(TObject* Sender) {
  TvDBMemo::UpdateState(Sender);
  if (IsDesigning() || IsDestroying()) return;
  // The Format button needs an editable field. The Edit button only needs the control enabled.
  const bool RO = TCustomEdit::ReadOnly() || (Field() && !Field()->CanModify());
  if (FButtonFrm) FButtonFrm->SetEnabled(Enabled() && !RO);
  if (FButtonEdit) FButtonEdit->SetEnabled(Enabled());
}

// Buttons sit just above the memo's top-right corner, Edit rightmost and Format 2 pixels to its
// left. With Left 100, Width 200, Top 50 and 18 by 15 buttons, Edit goes to (282, 35) and Format
// to (262, 35). Hidden buttons are parked at Top.
void TvDBMemoEx::PlaceSubControls() {
  const bool Vis = Visible();
  const int Right = Left() + Width();
  int EditLeft = Right;
  if (FButtonEdit) {
    const bool Show = Vis && FShowButtonEdit;
    const int W = FButtonEdit->Width(), H = FButtonEdit->Height();
    FButtonEdit->SetBounds(Right - W, Show ? Top() - H : Top(), W, H);
    FButtonEdit->SetVisible(Show);
    // EditLeft follows the ShowButtonEdit option, even while the memo itself is hidden.
    if (FShowButtonEdit) EditLeft = Right - W;
  }
  if (FButtonFrm) {
    const bool Show = Vis && FShowButtonFrm;
    const int W = FButtonFrm->Width(), H = FButtonFrm->Height();
    const int L = (FButtonEdit && FShowButtonEdit) ? EditLeft - 2 - W : Right - W;
    FButtonFrm->SetBounds(L, Show ? Top() - H : Top(), W, H);
    FButtonFrm->SetVisible(Show);
  }
  if (FBoundLabel) FBoundLabel->RecalcBounds();
}

void TvDBMemoEx::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TvDBMemo::SetBounds(ALeft, ATop, AWidth, AHeight);
  PlaceSubControls();
}

void TvDBMemoEx::SetParent(TWinControl* AParent) {
  TvDBMemo::SetParent(AParent);
  if (FButtonFrm) FButtonFrm->SetParent(AParent);
  if (FButtonEdit) FButtonEdit->SetParent(AParent);
  if (FBoundLabel) FBoundLabel->SetParent(AParent);
  PlaceSubControls();
}

void TvDBMemoEx::CMEnabledChanged() {
  TvDBMemo::CMEnabledChanged();
  if (FButtonFrm) FButtonFrm->SetEnabled(Enabled());
  if (FButtonEdit) FButtonEdit->SetEnabled(Enabled());
  if (FBoundLabel) FBoundLabel->SetEnabled(Enabled());
}

void TvDBMemoEx::CMVisibleChanged() {
  TvDBMemo::CMVisibleChanged();
  if (FButtonFrm) FButtonFrm->SetVisible(Visible() && FShowButtonFrm);
  if (FButtonEdit) FButtonEdit->SetVisible(Visible() && FShowButtonEdit);
  if (FBoundLabel) FBoundLabel->SetVisible(Visible());
}

void TvDBMemoEx::ChangeScale(int M, int D) {
  TvDBMemo::ChangeScale(M, D);
  if (D != 0) FScaleRatioEx = FScaleRatioEx * M / D;
}

void TvDBMemoEx::Change() {
  TvDBMemo::Change();
  Repaint();
}

void TvDBMemoEx::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TvDBMemo::MouseDown(Button, Shift, X, Y);
  Repaint();
}

void TvDBMemoEx::KeyDown(Word& Key, TShiftState Shift) {
  // With CloseOnCancel set, Escape closes the owner when it is a form. The key is zeroed so
  // nothing else handles it.
  if (CloseOnCancel && Key == VK_ESCAPE) {
    if (auto* F = dynamic_cast<TCustomForm*>(Owner())) {
      Key = 0;
      F->Close();
      return;
    }
  }
  // F2 acts like a click on the Edit button, but only while that button is visible.
  if (Key == VK_F2 && FButtonEdit && FButtonEdit->Visible()) {
    Key = 0;
    FButtonEdit->Click();
    return;
  }
  if (FButtonFrm && FButtonFrm->Visible() && Shift == TShiftState{ssCtrl}) {
    switch (Key) {
      case 'B': Key = 0; FormatBold(); return;
      case 'I': Key = 0; FormatItalic(); return;
      case 'U': Key = 0; FormatUnderline(); return;
      default: break;
    }
  }
  TvDBMemo::KeyDown(Key, Shift);
}

void TvDBMemoEx::BuildFormatMenu() {
  // Rebuilt from scratch each time, since the items depend on FFormatType. The header and
  // separators have tag 0 and get no click handler.
  if (!FFormatPopupMenu) {
    FFormatPopupMenu = new TPopupMenu(this);
    FFormatPopupMenu->FreeNotification(this);
  }
  const String MenuName = Name() + QStringLiteral("_Popup");
  // The menu is named after the control, e.g. "Memo1_Popup", only when that is a valid identifier.
  if (IsValidIdent(MenuName)) FFormatPopupMenu->SetName(MenuName);
  FFormatPopupMenu->SetAutoHotkeys(maManual);
  TMenuItem* Items = FFormatPopupMenu->Items();
  Items->Clear();
  auto Add = [&](const String& Caption, int Tag) {
    auto* M = new TMenuItem(FFormatPopupMenu);
    M->SetCaption(Caption);
    M->SetTag(Tag);
    if (Caption != QLatin1String("-") && Tag > 0)
      M->OnClick = [this](TObject* Sender) {
        if (auto* Item = dynamic_cast<TMenuItem*>(Sender)) ApplyFormat(int(Item->Tag()));
      };
    Items->Add(M);
    return M;
  };
  Add(QStringLiteral("Format selected text"), 0)->SetEnabled(false);
  Add(QStringLiteral("-"), 0);
  Add(QStringLiteral("Bold"), 1);
  Add(QStringLiteral("Italic"), 2);
  Add(QStringLiteral("Underline"), 3);
  if (FFormatType == ftHTML) {
    Add(QStringLiteral("Unnumbered list"), 11);
    Add(QStringLiteral("Numbered list"), 12);
  }
  Add(QStringLiteral("-"), 0);
  if (FFormatType == ftRTF) Add(QStringLiteral("Insert end of page"), 21);
  if (FFormatType == ftHTML) {
    Add(QStringLiteral("Insert end of line"), 22);
    Add(QStringLiteral("Insert end of all lines"), 23);
    Add(QStringLiteral("Insert horizontal line"), 24);
    Add(QStringLiteral("Insert HTML link"), 31);
  }
  Add(QStringLiteral("-"), 0);
  Add(QStringLiteral("Clear all formats"), 99);
}

void TvDBMemoEx::SubButtonClick(TObject* Sender) {
  if (Sender == FButtonFrm && FButtonFrm) {
    if (!FFormatPopupMenu) BuildFormatMenu();
    // The menu opens just under the button's bottom-left corner.
    const TPoint P = FButtonFrm->ClientToScreen(TPoint(0, FButtonFrm->Height()));
    FFormatPopupMenu->Popup(P.X, P.Y);
  } else if (Sender == FButtonEdit) {
    ShowEditWin();
  }
}

void TvDBMemoEx::ApplyFormat(int Tag) {
  // Nothing happens when EditField returns false.
  if (!EditField()) return;
  const bool Html = FFormatType == ftHTML;
  const String Text = this->Text();
  int S = SelStart(), L = SelLength();
  auto Replace = [&](int From, int Length, const String& With) {
    SetSelStart(From);
    SetSelLength(Length);
    SetSelText(With);
  };
  switch (Tag) {
    case 1:
    case 2:
    case 3: {
      static const char* HtmlCodes[3][2] = {{"<B>", "</B>"}, {"<I>", "</I>"}, {"<U>", "</U>"}};
      static const char* RtfCodes[3][2] = {{"\\b ", "\\b0 "}, {"\\i ", "\\i0 "}, {"\\ul ", "\\ul0 "}};
      // Tags 1 to 3 select the row of opening and closing codes.
      const auto& Codes = Html ? HtmlCodes[Tag - 1] : RtfCodes[Tag - 1];
      // A trailing space is kept outside the codes: "word " made bold becomes "<B>word</B> ". With
      // no selection, an empty pair is inserted at the caret.
      if (L > 0 && Text.at(S + L - 1) == u' ') --L;
      Replace(S, L, QLatin1String(Codes[0]) + Text.mid(S, L) + QLatin1String(Codes[1]));
      break;
    }
    case 11:
    case 12: {
      const String Sel = Text.mid(S, L);
      const String List = Tag == 11 ? QStringLiteral("UL") : QStringLiteral("OL");
      String New;
      // A selection of several lines becomes a whole list. "a\r\nb" as a numbered list gives
      // "<OL>", "<LI>a</LI>", "<LI>b</LI>", "</OL>" joined by line breaks. A single line gets only
      // an LI item.
      if (Sel.contains(QLatin1String("\r\n"))) {
        QStringList Out{QStringLiteral("<%1>").arg(List)};
        for (const String& Line : Sel.split(QLatin1String("\r\n")))
          Out << QStringLiteral("<LI>") + Line + QStringLiteral("</LI>");
        Out << QStringLiteral("</%1>").arg(List);
        New = Out.join(QLatin1String("\r\n"));
      } else {
        New = QStringLiteral("<LI>") + Sel + QStringLiteral("</LI>");
      }
      Replace(S, L, New);
      break;
    }
    // These insert at the caret with length 0, so the selected text is kept.
    case 21: Replace(S, 0, QStringLiteral("\\page ")); break;
    case 22: Replace(S, 0, QStringLiteral("<br>")); break;
    case 24: Replace(S, 0, QStringLiteral("<hr>")); break;
    case 31: Replace(S, 0, QStringLiteral("<A href=...>text</A>")); break;
    case 23: {
      // Adds "<br>" to each line not already ending in it, ignoring case and trailing spaces. It
      // then replaces the whole text and puts the caret back, clamped to the new length.
      QStringList Lines = Text.split(QLatin1String("\r\n"));
      for (String& Line : Lines)
        if (!Line.trimmed().endsWith(QLatin1String("<br>"), Qt::CaseInsensitive)) Line += QStringLiteral("<br>");
      const int Caret = S;
      Replace(0, int(Text.size()), Lines.join(QLatin1String("\r\n")));
      SetSelStart(std::min(Caret, int(this->Text().size())));
      break;
    }
    case 99: {
      static const QStringList HtmlCodes{
          QStringLiteral("<B>"),  QStringLiteral("</B>"), QStringLiteral("<I>"),  QStringLiteral("</I>"),
          QStringLiteral("<U>"),  QStringLiteral("</U>"), QStringLiteral("<UL>"), QStringLiteral("</UL>"),
          QStringLiteral("<OL>"), QStringLiteral("</OL>"), QStringLiteral("<LI>"), QStringLiteral("</LI>"),
          QStringLiteral("<br>"), QStringLiteral("<hr>"), QStringLiteral("<A href=...>text</A>")};
      static const QStringList RtfCodes{QStringLiteral("\\b0 "),  QStringLiteral("\\i0 "), QStringLiteral("\\ul0 "),
                                        QStringLiteral("\\b "),   QStringLiteral("\\i "),  QStringLiteral("\\ul "),
                                        QStringLiteral("\\page ")};
      const String New = StripCodes(Text, Html ? HtmlCodes : RtfCodes);
      // The text is replaced only when something was stripped, and the caret is clamped to the
      // shorter text.
      if (New != Text) {
        const int Caret = S;
        Replace(0, int(Text.size()), New);
        SetSelStart(std::min(Caret, int(New.size())));
      }
      break;
    }
    default: return;
  }
  // Reached only for handled tags; an unknown tag returned above.
  if (CanFocus()) SetFocus();
  SetSelLength(0);
  Repaint();
}

std::vector<TvDBMemoHighlight> TvDBMemoEx::VisibleHighlights() const {
  int FirstLine = 0;
  // Highlights are computed only for the visible lines, with FirstLine giving their offset in the
  // document.
  const std::vector<String> Lines = VisibleMemoLines(Editor(), FirstLine);
  return MemoHighlights(Lines, FirstLine, HighlightRulesOf(this));
}

std::vector<int> TvDBMemoEx::ColumnMarks() const { return MemoGuideLines(Editor(), FPageBreaksCharNumber); }

void TvDBMemoEx::PaintHighlights(QWidget* Viewport) {
  QPlainTextEdit* E = Editor();
  const std::vector<TvDBMemoHighlight> Pieces = VisibleHighlights();
  if (!Pieces.empty()) {
    QPainter P(Viewport);
    const QFont F = E->font();
    P.setFont(F);
    const QFontMetrics FM(F);
    const int LineHeight = FM.height();
    const int ClientHeight = Viewport->height();
    QTextDocument* D = E->document();
    for (const TvDBMemoHighlight& H : Pieces) {
      const QTextBlock B = D->findBlockByNumber(H.Line);
      // The piece's own letters, cut at a line break.
      String Piece = B.text().mid(H.Column - 1, H.Length);
      const int Cr = int(Piece.indexOf(u'\r'));
      if (Cr >= 0) Piece.truncate(Cr);
      if (Piece.isEmpty()) continue;
      const TPoint At = PosFromChar(LineIndex(H.Line) + H.Column - 1);
      // Pieces outside the viewport are skipped: left of it, above it, or on a line that does not
      // fit fully at the bottom.
      if (At.X < 0 || At.Y < 0 || At.Y > ClientHeight - LineHeight) continue;
      const QRect R(At.X, At.Y, FM.horizontalAdvance(Piece), LineHeight);
      // clNone as the brush keeps the background. clNone as the font colour uses the memo's font
      // colour.
      if (H.BrushColor != clNone) P.fillRect(R, ColorToQColor(ColorToRGB(H.BrushColor)));
      P.setPen(ColorToQColor(ColorToRGB(H.FontColor == clNone ? Font()->Color() : H.FontColor)));
      P.drawText(R, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Piece);
    }
  }
  // Guide lines are drawn even when there are no highlights.
  PaintMemoGuideLines(Viewport, ColumnMarks());
}

void TvDBMemoEx::ShowEditWin() {
  // The pending text reaches the field first.
  CMExit();
  Application->ProcessMessages();
  TForm* W = new TForm(Application);
  // FEditWin holds the window only while it is open. It is cleared before the window is freed, on
  // the normal path and when an exception is raised.
  FEditWin = W;
  try {
    W->SetBorderIcons(TBorderIcons{biSystemMenu, biMaximize});
    W->SetPosition(poScreenCenter);
    QScreen* Scr = Widget() && Widget()->screen() ? Widget()->screen() : QApplication::primaryScreen();
    const QRect G = Scr ? Scr->geometry() : QRect(0, 0, 1024, 768);
    // The window is the screen less 80 pixels wide and 160 high, but at least 200 by 150. A 1920
    // by 1080 screen gives 1840 by 920; with no screen, 1024 by 768 gives 944 by 608.
    W->SetBounds(0, 0, std::max(200, G.width() - 80), std::max(150, G.height() - 160));
    W->SetCaption(DBEditLabel() ? DBEditLabel()->Caption() : String());
    auto* Panel = new TPanel(W);
    Panel->SetParent(W);
    Panel->SetCaption(String());
    Panel->SetHeight(32);
    Panel->SetAlign(alBottom);
    auto* Ok = new TButton(W);
    Ok->SetParent(Panel);
    Ok->SetCaption(QStringLiteral("Ok"));
    Ok->SetDefault(true);
    // Ok is both default and cancel, so Enter and Escape both close with mrOk.
    Ok->SetCancel(true);
    Ok->SetModalResult(mrOk);
    Ok->SetBounds(Panel->Width() - Ok->Width() - 8, 4, Ok->Width(), Ok->Height());
    Ok->SetAnchors(TAnchors{akTop, akRight});
    // A copy of this memo with the same highlighting, format, font and read-only settings. Its
    // Edit button is off and CloseOnCancel is set, so Escape in it closes the window.
    auto* M = new TvDBMemoEx(W);
    M->SetName(QStringLiteral("EditWinMemo"));
    M->SetParent(W);
    M->Margins()->SetTop(22);
    M->Margins()->SetLeft(0);
    M->Margins()->SetRight(0);
    M->Margins()->SetBottom(0);
    M->SetAlignWithMargins(true);
    M->SetAlign(alClient);
    M->SetScrollBars(ssVertical);
    M->SetHighlightFromStr(FHighlightFromStr);
    M->SetHighlightToStr(FHighlightToStr);
    M->SetHighlightedFontColor(FHighlightedFontColor);
    M->SetHighlightedBrushColor(FHighlightedBrushColor);
    M->SetHighlightFromToEx(FHighlightFromToEx);
    M->SetHighlightWholeWords(FHighlightWholeWords);
    M->SetHighlightWords(FHighlightWords);
    M->SetReadOnly(TCustomEdit::ReadOnly());
    M->SetReadOnlyColor(ReadOnlyColor());
    M->Font()->Assign(Font());
    M->SetPageBreaksCharNumber(FPageBreaksCharNumber);
    M->SetFormatType(FFormatType);
    M->SetWantReturns(WantReturns());
    M->SetWantTabs(WantTabs());
    M->SetShowButtonEdit(false);
    M->SetShowButtonFrm(FShowButtonFrm);
    if (M->ButtonFrm()) M->ButtonFrm()->SetBounds(0, 0, 30, 18);
    M->CloseOnCancel = true;
    // Takes the colour the memo had before the read-only colour.
    M->SetColor(FOldColor);
    M->SetDataSource(DataSource(), DataField());
    // Without a data source, the window memo starts with this memo's text.
    if (!DataSource()) M->SetText(this->Text());
    M->BuildFormatMenu();
    M->PlaceSubControls();
    W->SetActiveControl(M);
    W->ShowModal();
  } catch (...) {
    FEditWin = nullptr;
    W->Free();
    throw;
  }
  FEditWin = nullptr;
  W->Free();
  try {
    // Focus returns to this memo; any exception here is ignored.
    if (CanFocus()) SetFocus();
  } catch (...) {
  }
}

/*
 * Implements the markup label and the link label. TvHTMLLabel takes its text from its caption
 * strings, or from Caption when they are empty, replaces the <VAR> parameters, prepares the lines
 * and draws either as a plain platform label or through the shared layout engine, which also fills
 * FAnchors when it draws. MouseMove hit-tests those anchors to choose the hot one, which the next
 * paint colours, and Click opens an HREF through the shell service or passes other anchors to
 * OnAnchorClick. TvURLLabel draws its caption underlined, changes colour on hover and opens its
 * URL command on click.
 */
#include "vHTMLLabel.h"

#include "VelmCompGlobalCfg.h"

#include "Forms.h"
#include "ShellSvc.h"
#include "SysUtils.h"
#include "vtool.h"

#include <QImage>
#include <QRegularExpression>
#include <algorithm>

namespace {

// U+2060 has no width; placed after '<' it stops any tag from matching while the text looks the
// same.
const QChar WordJoiner(0x2060);

// Replaces every occurrence, ignoring case, on a copy.
String ReplaceAllCI(const String& S, const String& Old, const String& New) {
  String R = S;
  return R.replace(Old, New, Qt::CaseInsensitive);
}

}  // namespace

String HTMLLabelEscape(const String& S) {
  String R;
  R.reserve(S.size() + 8);
  // A text starting with '^' or '@' gets a joiner in front, so it no longer starts with that
  // character. Example: "<B>x" becomes "<", a joiner, then "B>x", which is drawn as plain text.
  if (!S.isEmpty() && (S[0] == QChar('^') || S[0] == QChar('@'))) R += WordJoiner;
  for (QChar C : S) {
    R += C;
    if (C == QChar('<')) R += WordJoiner;
  }
  return R;
}

bool HTMLColorValue(const String& Value, TColor& Color) {
  const String V = Value.trimmed();
  if (V.startsWith(QChar('#'))) {
    // Up to six digits after '#' are read; any further characters are ignored.
    const String Hex = V.mid(1, 6);
    bool Ok = false;
    const unsigned N = Hex.toUInt(&Ok, 16);
    if (!Ok) throw EConvertError(QStringLiteral("'%1' is not a valid colour: expected #RRGGBB").arg(V));
    // Red first in the text; the colour value keeps blue in the high byte.
    Color = TColor(((N & 0xFF) << 16) | (N & 0xFF00) | ((N >> 16) & 0xFF));
    return true;
  }
  // Names go through the colour identifiers with "cl" in front, for example "Red" becomes "clRed";
  // false when the name is unknown.
  return IdentToColor(QStringLiteral("cl") + V, Color);
}

// ---------------------------------------------------------------- TvHTMLLabel

TvHTMLLabel::TvHTMLLabel(TComponent* AOwner) : TLabel(AOwner) {
  // The label owns the strings, which are deleted in the destructor; each change re-measures and
  // repaints.
  FCaptionStrings = new TStringList();
  FCaptionStrings->OnChange = [this](TObject*) { LinesChanged(); };
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, 1101);
}

TvHTMLLabel::~TvHTMLLabel() {
  // The anchors are freed before the strings they were laid out from.
  FAnchors.clear();
  delete FCaptionStrings;
}

void TvHTMLLabel::LinesChanged() {
  AdjustBounds();
  Invalidate();
}

void TvHTMLLabel::SetCaptionStrings(TStrings* Value) {
  FCaptionStrings->Assign(Value);
  // Caption is cleared, so the strings are the only source of the text.
  SetCaption(String());
  LinesChanged();
}

// Adjust is true for the properties that change the measured size, so only those re-run
// AdjustBounds.
#define POLY_HTML_SETTER(Name, Type, Field, Adjust) \
  void TvHTMLLabel::Set##Name(Type Value) {         \
    Field = Value;                                  \
    if (Adjust) AdjustBounds();                     \
    Invalidate();                                   \
  }
POLY_HTML_SETTER(CaptionSkipEnter, bool, FCaptionSkipEnter, true)
POLY_HTML_SETTER(CaptionSimpleText, bool, FCaptionSimpleText, true)
POLY_HTML_SETTER(FontColor, TColor, FFontColor, false)
POLY_HTML_SETTER(AnchorColor, TColor, FAnchorColor, false)
POLY_HTML_SETTER(ShowText3D, bool, FShowText3D, false)
POLY_HTML_SETTER(ShadowColor, TColor, FShadowColor, false)
POLY_HTML_SETTER(ShadowSize, int, FShadowSize, false)
POLY_HTML_SETTER(ShowBeveled, bool, FShowBeveled, false)
POLY_HTML_SETTER(InnerSpace, Byte, FInnerSpace, true)
#undef POLY_HTML_SETTER

void TvHTMLLabel::SetTabGridWidth(Byte Value) {
  // At least 1, since tab stops divide by the grid width.
  FTabGridWidth = std::max<Byte>(1, Value);
  AdjustBounds();
  Invalidate();
}

String TvHTMLLabel::GetLabelText() {
  String T = FCaptionStrings->Text();
  while (!T.isEmpty() && T.back().isSpace()) T.chop(1);
  if (T.isEmpty()) T = Caption();
  // Parameters; every pass removes one "<VAR>" from the text, so the loop ends
  // even when a value brings its own markers (they are taken out of it).
  for (;;) {
    const int B = int(T.indexOf(QLatin1String("<VAR>"), 0, Qt::CaseInsensitive));
    if (B < 0) break;
    const int E = int(T.indexOf(QLatin1String("</VAR>"), B + 5, Qt::CaseInsensitive));
    // A <VAR> without a closing tag ends the substitution and stays as text.
    if (E < 0) break;
    const String Name = T.mid(B + 5, E - B - 5);
    String Value;
    // At design time the name is shown in brackets. At run time OnGetParameter may rewrite the
    // name into its value, and without a handler the parameter disappears.
    if (IsDesigning())
      Value = QStringLiteral("[") + Name + QStringLiteral("]");
    else if (OnGetParameter) {
      Value = Name;
      OnGetParameter(this, Value);
    }
    Value = ReplaceAllCI(ReplaceAllCI(Value, QStringLiteral("<VAR>"), String()), QStringLiteral("</VAR>"), String());
    // E + 6 - B covers the span from <VAR> through </VAR>. Example: B 3 and a four-character name
    // give E 12, so 15 characters are replaced.
    T.replace(B, E + 6 - B, Value);
  }
  if (T.contains(QLatin1String("<NOWORDWRAP>"), Qt::CaseInsensitive)) {
    T = ReplaceAllCI(T, QStringLiteral("<NOWORDWRAP>"), String());
    // Turns the label's own WordWrap off, so later texts already find it off.
    if (WordWrap()) {
      TLabel::SetWordWrap(false);
      T += QStringLiteral("<B>");
    }
  }
  T = PrepareHTMLLines(T, FCaptionSkipEnter);
  return T;
}

void TvHTMLLabel::DoDrawText(TRect& Rect, unsigned Flags) {
  const String Text = GetLabelText();
  if (Text.isEmpty()) {
    FAnchors.clear();
    // An empty text measures as twice the inner space wide and one blank's height plus twice the
    // inner space high.
    if (Flags & DT_CALCRECT) {
      Rect.Right = Rect.Left + 2 * FInnerSpace;
      Rect.Bottom = Rect.Top + Canvas()->TextHeight(QStringLiteral(" ")) + 2 * FInnerSpace;
    }
    return;
  }
  const bool CalcOnly = (Flags & DT_CALCRECT) != 0;
  TCanvas* C = Canvas();
  if (FShowBeveled && !CalcOnly) {
    TPen Saved;
    Saved.Assign(C->Pen());
    C->Pen()->SetColor(clBtnShadow);
    C->Polyline({TPoint(0, Height() - 1), TPoint(0, 0), TPoint(Width() - 1, 0)});
    C->Pen()->SetColor(clBtnHighlight);
    C->Polyline({TPoint(Width() - 1, 0), TPoint(Width() - 1, Height() - 1), TPoint(0, Height() - 1)});
    C->Pen()->Assign(&Saved);
  }
  const bool HasTag = !FCaptionSimpleText && HasHTMLTag(Text);
  C->Font()->Assign(Font());
  // A word wider than the line (an address, a path) would be cut at the edge by
  // the platform's word breaking: the label's own layout breaks it instead.
  bool OverlongWord = false;
  if (WordWrap()) {
    // Room inside the inner space with a margin of 4. Any word wider than that sends the text to
    // the label's own layout.
    const int Room = Rect.Right - Rect.Left - 2 * FInnerSpace - 4;
    for (const String& Word : Text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
      if (C->TextWidth(Word) > Room) {
        OverlongWord = true;
        break;
      }
  }
  // Plain text uses the platform's drawing only when there is no 3D effect, no tag, no custom
  // colour and no overlong word.
  if (!FShowText3D && !HasTag && FFontColor == clNone && !OverlongWord) {
    // Plain text: drawn as the platform's label draws it.
    TRect R(Rect.Left + FInnerSpace, Rect.Top + FInnerSpace, Rect.Right - FInnerSpace, Rect.Bottom - FInnerSpace);
    C->Font()->Assign(Font());
    if (!IsEnabledUpToTop()) C->Font()->SetColor(clGrayText);
    C->DrawText(Text, R, Flags | DT_NOPREFIX);
    // Rect is grown by the inner space again, so a measure includes it.
    Rect = TRect(R.Left - FInnerSpace, R.Top - FInnerSpace, R.Right + FInnerSpace, R.Bottom + FInnerSpace);
    // The full text becomes the hint only while it is wider than the label plus 3.
    if (!IsDesigning() && FCaptionAsHint && !AutoSize())
      SetHint(C->TextWidth(Text) > Width() + 3 ? Text : String());
    return;
  }
  THTMLLayoutParams P;
  P.SimpleText = FCaptionSimpleText;
  P.WordWrap = WordWrap();
  P.Alignment = Alignment();
  P.InnerSpace = FInnerSpace;
  P.TabGridWidth = FTabGridWidth;
  P.FontSize = Font()->Size();
  // The custom font colour wins over the styled label colour of the font.
  P.BaseColor = FFontColor != clNone ? FFontColor : StyledLabelTextColor(Font()->Color());
  P.AnchorColor = FAnchorColor;
  P.HotAnchor = FActAnchorItem;
  P.Anchors = &FAnchors;
  P.Enabled = IsEnabledUpToTop();
  P.Text3D = FShowText3D;
  P.ShadowColor = FShadowColor;
  P.ShadowSize = FShadowSize;
  // Laid out in client coordinates, with the room up to the label's width.
  P.OriginX = 0;
  P.TabOriginX = 0;
  // The room ends at the label's width, not at Rect's right.
  P.RoomRight = Width();
  P.LineStartX = FInnerSpace + 1;
  C->Font()->Assign(Font());
  C->Font()->SetColor(P.BaseColor);
  // Also rebuilds FAnchors: a measuring call leaves the list empty and a drawing call fills it.
  HTMLLayoutText(C, Text, Rect, Flags, P);
}

void TvHTMLLabel::AdjustBounds() {
  // FAdjusting blocks re-entry, since SetBounds and the measure can lead back here.
  if (!AutoSize() || IsLoading() || FAdjusting) return;
  FAdjusting = true;
  QImage Img(1, 1, QImage::Format_ARGB32);
  {
    // Measured at the current width with a height of 1 << 20, so the height never limits the text.
    TRect R(0, 0, std::max(1, Width()), 1 << 20);
    // Measuring uses the paint canvas's font state; give it a real device.
    TCanvas* C = Canvas();
    // Without a handle, the canvas is attached to a 1x1 image for the measure and detached on
    // every path.
    const bool Borrowed = !C->HandleAllocated();
    if (Borrowed) C->BeginPaint(&Img);
    try {
      DoDrawText(R, DrawTextFlags() | DT_CALCRECT);
    } catch (...) {
      if (Borrowed) C->EndPaint();
      FAdjusting = false;
      throw;
    }
    if (Borrowed) C->EndPaint();
    // With word wrap the width stays and only the height follows the text; without it both follow.
    const int W = WordWrap() ? Width() : R.Right;
    SetBounds(Left(), Top(), W, R.Bottom);
  }
  FAdjusting = false;
}

void TvHTMLLabel::Paint() {
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  PaintBackground(C, R);
  // Example: a height of 60 and text 20 high move centred text down 20 and bottom text 40. The
  // measuring call empties FAnchors, and the final draw fills it again.
  if (Layout() != tlTop) {
    TRect M = R;
    DoDrawText(M, DrawTextFlags() | DT_CALCRECT);
    const int Free = R.Height() - M.Height();
    if (Free > 0) R.Top += Layout() == tlCenter ? Free / 2 : Free;
  }
  DoDrawText(R, DrawTextFlags());
}

void TvHTMLLabel::Loaded() {
  TLabel::Loaded();
  // The caption serves as the hint only when no hint was set at load.
  FCaptionAsHint = Hint().isEmpty();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, 1102);
}

void TvHTMLLabel::MouseMove(TShiftState Shift, int X, int Y) {
  const int Old = FActAnchorItem;
  FActAnchorItem = -1;
  for (int I = 0; I < AnchorCount(); ++I) {
    const TRect& R = FAnchors[size_t(I)]->Rect;
    // The test is strict, so the rectangle's border lies outside the anchor.
    if (R.Left < X && X < R.Right && R.Top < Y && Y < R.Bottom) {
      FActAnchorItem = I;
      break;
    }
  }
  if (Screen) Screen->SetCursor(FActAnchorItem >= 0 ? crHandPoint : Cursor());
  // A repaint is needed only when the hot anchor changes, because the hot colour is applied during
  // layout.
  if (Old != FActAnchorItem) Invalidate();
  TLabel::MouseMove(Shift, X, Y);
}

void TvHTMLLabel::CMMouseLeave() {
  if (Screen) Screen->SetCursor(Cursor());
  if (FActAnchorItem >= 0) {
    FActAnchorItem = -1;
    Invalidate();
  }
}

void TvHTMLLabel::Click() {
  // The index is checked again because the anchors are rebuilt on each paint.
  if (FActAnchorItem >= 0 && FActAnchorItem < AnchorCount()) {
    if (Screen) Screen->SetCursor(Cursor());
    const TAnchorInfo* A = FAnchors[size_t(FActAnchorItem)].get();
    if (A->LinkType == QLatin1String("HREF")) {
      // Only what the shell service allows is opened; a refusal is not reported.
      try {
        // Shell errors are swallowed, so a refused link does nothing.
        ShellOpen(A->LinkName);
      } catch (const EShellError&) {
      }
    } else if (OnAnchorClick) {
      // The handler receives a copy, so the anchor entry keeps its name.
      const String Name = A->LinkName;
      OnAnchorClick(this, Name);
    }
  }
  TLabel::Click();
}

// ---------------------------------------------------------------- TvURLLabel

TvURLLabel::TvURLLabel(TComponent* AOwner) : TLabel(AOwner) {
  SetCursor(crHandPoint);
  SetShowAccelChar(false);
}

void TvURLLabel::SetFontColor(TColor Value) {
  FFontColor = Value;
  Invalidate();
}

void TvURLLabel::SetHotColor(TColor Value) {
  FHotColor = Value;
  Invalidate();
}

void TvURLLabel::SetURLCommand(const String& Value) {
  // The hint follows the command only while it still equals the old command.
  if (Hint() == FURLCommand) SetHint(Value);
  FURLCommand = Value;
}

void TvURLLabel::Loaded() {
  TLabel::Loaded();
  // At run time an empty hint becomes the command.
  if (!IsDesigning() && Hint().isEmpty()) SetHint(FURLCommand);
  SetParentFont(true);
}

void TvURLLabel::Paint() {
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  PaintBackground(C, R);
  C->Font()->Assign(Font());
  C->Font()->SetStyle(C->Font()->Style() + fsUnderline);
  C->Font()->SetColor(FMouseOver ? FHotColor : FFontColor);
  unsigned Flags = DrawTextFlags();
  if (!ShowAccelChar()) Flags |= DT_NOPREFIX;
  if (IsEnabledUpToTop()) {
    C->DrawText(Caption(), R, Flags);
  } else {
    TRect S = R;
    S.Left += 1;
    S.Top += 1;
    C->Font()->SetColor(clBtnHighlight);
    C->DrawText(Caption(), S, Flags);
    C->Font()->SetColor(clBtnShadow);
    C->DrawText(Caption(), R, Flags);
  }
}

void TvURLLabel::Click() {
  // The base click runs first, and then the command is opened if it is not empty.
  TLabel::Click();
  if (FURLCommand.isEmpty()) return;
  try {
    ShellOpen(FURLCommand);
  } catch (const EShellError&) {
  }
}

void TvURLLabel::CMMouseEnter() {
  TLabel::CMMouseEnter();
  FMouseOver = true;
  Invalidate();
}

void TvURLLabel::CMMouseLeave() {
  TLabel::CMMouseLeave();
  FMouseOver = false;
  Invalidate();
}

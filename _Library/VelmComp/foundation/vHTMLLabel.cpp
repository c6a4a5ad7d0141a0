#include "vHTMLLabel.h"

#include "VelmCompGlobalCfg.h"

#include "Forms.h"
#include "ShellSvc.h"
#include "SysUtils.h"
#include "vtool.h"

#include <QImage>
#include <algorithm>

namespace {

const QChar WordJoiner(0x2060);

// The tags of the markup, in the order that decides which one applies.
const char* const Tags[20] = {"<B>",  "</B>",     "<I>",     "</I>",      "<U>",           "</U>",    "<BIG>",
                              "</BIG>", "<SMALL>", "</SMALL>", "<A",        "</A>",          "<COLOR=", "</COLOR>",
                              "<FONT COLOR=", "</FONT>", "<BGCOLOR=", "</BGCOLOR>", "<TAB>", "<INDENT>"};
enum {
  tgB = 1, tgBEnd, tgI, tgIEnd, tgU, tgUEnd, tgBig, tgBigEnd, tgSmall, tgSmallEnd, tgA, tgAEnd, tgColor,
  tgColorEnd, tgFont, tgFontEnd, tgBgColor, tgBgColorEnd, tgTab, tgIndent
};

bool HasParam(int Tag) { return Tag == tgA || Tag == tgColor || Tag == tgFont || Tag == tgBgColor; }

const QString BreakChars = QStringLiteral(" ._-/\\@#$&|");

String ReplaceAllCI(const String& S, const String& Old, const String& New) {
  String R = S;
  return R.replace(Old, New, Qt::CaseInsensitive);
}

String TrimControls(const String& S) {
  int B = 0, E = int(S.size());
  while (B < E && S[B] <= QChar(' ')) ++B;
  while (E > B && S[E - 1] <= QChar(' ')) --E;
  return S.mid(B, E - B);
}

}  // namespace

String HTMLLabelEscape(const String& S) {
  String R;
  R.reserve(S.size() + 8);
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
    const String Hex = V.mid(1, 6);
    bool Ok = false;
    const unsigned N = Hex.toUInt(&Ok, 16);
    if (!Ok) throw EConvertError(QStringLiteral("'%1' is not a valid colour: expected #RRGGBB").arg(V));
    // Red first in the text; the colour value keeps blue in the high byte.
    Color = TColor(((N & 0xFF) << 16) | (N & 0xFF00) | ((N >> 16) & 0xFF));
    return true;
  }
  return IdentToColor(QStringLiteral("cl") + V, Color);
}

// ---------------------------------------------------------------- layout engine

// One paint (or measuring) of a label's prepared text.
class THTMLLayout {
public:
  THTMLLayout(TvHTMLLabel* L, TCanvas* C) : FL(L), FC(C) {}

  void Run(const String& Text, TRect& Rect, unsigned Flags);

private:
  int FindTag(const String& S) const;
  void ApplyTag(String& S, TRect& R, bool Measuring);
  void EndAnchor(bool Measuring);
  String LinePass(String& Line, TRect& R, bool Measuring, bool Wrapping);
  // Returns the left-over of the piece.
  String OutputPiece(TRect& R, bool Wrapping, String Piece, bool Measuring);
  TColor BaseColor() const;

  TvHTMLLabel* FL;
  TCanvas* FC;
  unsigned FFlags = 0;
  bool FColorEnabled = true;
  bool FAnchorDraw = false;
  bool FAnchorHasPiece = false;
  String FLastAnchorText;
  std::unique_ptr<TFont> FBeforeAnchorFont;
  TBrush FOriginalBrush;
  TAnchorInfo* FActAnchor = nullptr;
  int FIndent = 0;
  int FContIndent = 0;
  int FX = 0;
  int FLastHeight = 0;
};

TColor THTMLLayout::BaseColor() const {
  TColor C = StyledLabelTextColor(FL->Font()->Color());
  if (FL->FontColor() != clNone) C = FL->FontColor();
  return C;
}

int THTMLLayout::FindTag(const String& S) const {
  if (FL->CaptionSimpleText()) return -1;
  int Best = -1;
  for (const char* T : Tags) {
    const int P = int(S.indexOf(QLatin1String(T), 0, Qt::CaseInsensitive));
    if (P >= 0 && (Best < 0 || P < Best)) Best = P;
  }
  return Best;
}

void THTMLLayout::EndAnchor(bool Measuring) {
  FLastAnchorText.clear();
  if (FBeforeAnchorFont) {
    FC->Font()->Assign(FBeforeAnchorFont.get());
    FBeforeAnchorFont.reset();
  }
  if (!Measuring) {
    // An anchor tag whose text all went to the next line leaves no piece here.
    if (FAnchorDraw && FActAnchor && !FAnchorHasPiece && !FL->FAnchors.empty() &&
        FL->FAnchors.back().get() == FActAnchor)
      FL->FAnchors.pop_back();
    FActAnchor = nullptr;
    FAnchorDraw = false;
  }
}

void THTMLLayout::ApplyTag(String& S, TRect& R, bool Measuring) {
  int Tag = 0;
  for (int I = 0; I < 20; ++I)
    if (S.startsWith(QLatin1String(Tags[I]), Qt::CaseInsensitive)) {
      Tag = I + 1;
      break;
    }
  if (Tag == 0) return;
  const int TagLen = int(qstrlen(Tags[Tag - 1]));
  String Param;
  bool Closed = false;
  if (HasParam(Tag)) {
    const int Gt = int(S.indexOf(QChar('>'), TagLen));
    if (Gt >= 0) {
      Param = S.mid(TagLen, Gt - TagLen);
      Closed = true;
      S.remove(0, Gt + 1);
    } else {
      S.remove(0, TagLen);
    }
  } else {
    S.remove(0, TagLen);
  }
  TFont* F = FC->Font();
  switch (Tag) {
    case tgB: F->SetStyle(F->Style() + fsBold); break;
    case tgBEnd: F->SetStyle(F->Style() - fsBold); break;
    case tgI: F->SetStyle(F->Style() + fsItalic); break;
    case tgIEnd: F->SetStyle(F->Style() - fsItalic); break;
    case tgU: F->SetStyle(F->Style() + fsUnderline); break;
    case tgUEnd: F->SetStyle(F->Style() - fsUnderline); break;
    case tgBig: F->SetSize(F->Size() + 2); break;
    case tgSmall: F->SetSize(F->Size() - 2); break;
    case tgBigEnd:
    case tgSmallEnd: F->SetSize(FL->Font()->Size()); break;
    case tgA: {
      if (!FLastAnchorText.isEmpty()) EndAnchor(Measuring);
      if (!Closed) break;
      FLastAnchorText = QStringLiteral("<A") + Param + QStringLiteral(">");
      FBeforeAnchorFont = std::make_unique<TFont>();
      FBeforeAnchorFont->Assign(F);
      F->SetStyle(F->Style() + fsUnderline);
      if (FColorEnabled) {
        F->SetColor(FL->AnchorCount() == FL->FActAnchorItem ? clHotLight : clHighlight);
        if (FL->AnchorColor() != clNone) F->SetColor(FL->AnchorColor());
      }
      if (!Measuring) {
        FAnchorDraw = true;
        auto A = std::make_unique<TAnchorInfo>();
        const int Eq = int(Param.indexOf(QChar('=')));
        if (Eq >= 0) {
          A->LinkType = Param.left(Eq).trimmed().toUpper();
          A->LinkName = Param.mid(Eq + 1).trimmed();
        } else {
          A->LinkName = Param.trimmed();
        }
        FActAnchor = A.get();
        FAnchorHasPiece = false;
        FL->FAnchors.push_back(std::move(A));
      }
      break;
    }
    case tgAEnd: EndAnchor(Measuring); break;
    case tgColor:
    case tgFont:
      if (FColorEnabled) {
        TColor C;
        if (HTMLColorValue(Param, C)) F->SetColor(C);
      }
      break;
    case tgColorEnd:
    case tgFontEnd: F->SetColor(BaseColor()); break;
    case tgBgColor:
      if (FColorEnabled) {
        TColor C;
        if (HTMLColorValue(Param, C)) {
          FC->Brush()->SetStyle(bsSolid);
          FC->Brush()->SetColor(C);
        }
      }
      break;
    case tgBgColorEnd: FC->Brush()->Assign(&FOriginalBrush); break;
    case tgTab: {
      const int G = std::max<int>(1, FL->TabGridWidth());
      R.Left = (R.Left / G + 1) * G;
      FX = R.Left;
      break;
    }
    case tgIndent:
      if (Measuring) FContIndent = R.Left - 1;
      break;
    default: break;
  }
}

String THTMLLayout::OutputPiece(TRect& R, bool Wrapping, String Piece, bool Measuring) {
  String Left;
  if (Piece.isEmpty()) Piece = QStringLiteral(" ");
  const int Inner = FL->InnerSpace();
  const int Room = FL->Width() - R.Left - 2 - 2 * Inner;
  const bool LineStart = R.Left <= Inner + 1 + FIndent;
  if (Wrapping && FC->TextWidth(Piece) > Room) {
    int I = 1, LastBreak = 0;
    for (; I <= int(Piece.size()); ++I) {
      if (BreakChars.contains(Piece[I - 1])) LastBreak = I;
      if (FC->TextWidth(Piece.left(I)) > Room) break;
    }
    if (!(I == 1 && LineStart)) {
      const int Cut = LastBreak > 0 ? LastBreak : (!LineStart ? 0 : I - 1);
      Left = Piece.mid(Cut);
      Piece = TrimControls(Piece.left(Cut));
    }
  }
  if (FAnchorDraw && FActAnchor) {
    FActAnchor->Rect = R;
    FAnchorHasPiece = true;
  }
  int W = 0;
  if (!Piece.isEmpty()) {
    TRect D = R;
    FC->DrawText(Piece, D, FFlags | (Measuring ? DT_CALCRECT : 0));
    W = FC->TextWidth(Piece);
    FLastHeight = FC->TextHeight(Piece);
    if (FAnchorDraw && FActAnchor) {
      FActAnchor->Rect.Right = FActAnchor->Rect.Left + W;
      FActAnchor->Rect.Bottom = FActAnchor->Rect.Top + FLastHeight;
    }
  }
  FX += W;
  R.Left += W;
  return Left;
}

String THTMLLayout::LinePass(String& Line, TRect& R, bool Measuring, bool Wrapping) {
  String Left;
  String S = Line;
  for (;;) {
    const int P = FindTag(S);
    if (P < 0) {
      Left = OutputPiece(R, Wrapping, S, Measuring);
      break;
    }
    if (P > 0) {
      Left = OutputPiece(R, Wrapping, S.left(P), Measuring);
      S.remove(0, P);
      if (!Left.isEmpty()) {
        Left += S;
        break;
      }
    }
    ApplyTag(S, R, Measuring);
    if (S.isEmpty()) break;
  }
  Line.chop(std::min<qsizetype>(Left.size(), Line.size()));
  if (!FLastAnchorText.isEmpty()) {
    if (!Left.isEmpty()) Left = FLastAnchorText + Left;
    EndAnchor(Measuring);
  }
  return Left;
}

void THTMLLayout::Run(const String& Text, TRect& Rect, unsigned Flags) {
  const bool CalcOnly = (Flags & DT_CALCRECT) != 0;
  const int Inner = FL->InnerSpace();
  FFlags = (Flags & ~(DT_CENTER | DT_RIGHT | DT_WORDBREAK | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS |
                      DT_CALCRECT)) |
           DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE;
  Rect = TRect(Rect.Left + Inner, Rect.Top + Inner, Rect.Right - Inner, Rect.Bottom - Inner);
  FC->Font()->Assign(FL->Font());
  FC->Font()->SetColor(BaseColor());
  FOriginalBrush.Assign(FC->Brush());
  FL->FAnchors.clear();
  FAnchorDraw = false;
  FLastAnchorText.clear();
  int Widest = 0, Total = 0;
  TRect DrawR = Rect;
  const bool Enabled = FL->IsEnabledUpToTop();
  try {
    const QStringList Lines = Text.split(QChar('\r'));
    for (String Line : Lines) {
      if (Line.isEmpty()) break;
      FIndent = 0;
      FContIndent = 0;
      while (!Line.isEmpty()) {
        TRect R = Rect;
        R.Left = FIndent;
        FX = FIndent;
        FColorEnabled = true;
        String Left;
        {
          TFont Saved;
          if (!CalcOnly) Saved.Assign(FC->Font());
          Left = LinePass(Line, R, true, FL->WordWrap());
          if (!CalcOnly) FC->Font()->Assign(&Saved);
        }
        Widest = std::max(Widest, FX);
        Total += FLastHeight;
        if (!CalcOnly) {
          int StartX = Rect.Left + 1 + FIndent;
          const int LineW = FX;
          if (FL->Alignment() == taRightJustify)
            StartX = Rect.Right - LineW - 1;
          else if (FL->Alignment() == taCenter)
            StartX = std::max(Rect.Left + (Rect.Right - Rect.Left - LineW) / 2, Rect.Left + 1 + FIndent);
          DrawR.Left = StartX;
          if (!Enabled || FL->ShowText3D()) {
            FColorEnabled = false;
            TFont Saved;
            Saved.Assign(FC->Font());
            String Copy = Line;
            TRect SR = DrawR;
            SR.Left += FL->ShadowSize();
            SR.Top += FL->ShadowSize();
            FC->Font()->SetColor(!Enabled ? clBtnHighlight : FL->ShadowColor());
            LinePass(Copy, SR, false, false);
            FC->Font()->Assign(&Saved);
            if (!Enabled) FC->Font()->SetColor(clBtnShadow);
          }
          FColorEnabled = Enabled;
          String Copy = Line;
          TRect MR = DrawR;
          LinePass(Copy, MR, false, false);
          DrawR.Top = Rect.Top + Total;
        }
        Line = Left;
        if (FL->Alignment() == taLeftJustify) FIndent = FContIndent;
      }
    }
  } catch (...) {
    FC->Brush()->Assign(&FOriginalBrush);
    throw;
  }
  FC->Brush()->Assign(&FOriginalBrush);
  if (!FL->WordWrap()) Rect.Right = Rect.Left + Widest + 2 + Inner;
  Rect.Bottom = Rect.Top + Total + 2 + Inner;
}

// ---------------------------------------------------------------- TvHTMLLabel

TvHTMLLabel::TvHTMLLabel(TComponent* AOwner) : TLabel(AOwner) {
  FCaptionStrings = new TStringList();
  FCaptionStrings->OnChange = [this](TObject*) { LinesChanged(); };
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, 1101);
}

TvHTMLLabel::~TvHTMLLabel() {
  FAnchors.clear();
  delete FCaptionStrings;
}

void TvHTMLLabel::LinesChanged() {
  AdjustBounds();
  Invalidate();
}

void TvHTMLLabel::SetCaptionStrings(TStrings* Value) {
  FCaptionStrings->Assign(Value);
  SetCaption(String());
  LinesChanged();
}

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
    if (E < 0) break;
    const String Name = T.mid(B + 5, E - B - 5);
    String Value;
    if (IsDesigning())
      Value = QStringLiteral("[") + Name + QStringLiteral("]");
    else if (OnGetParameter) {
      Value = Name;
      OnGetParameter(this, Value);
    }
    Value = ReplaceAllCI(ReplaceAllCI(Value, QStringLiteral("<VAR>"), String()), QStringLiteral("</VAR>"), String());
    T.replace(B, E + 6 - B, Value);
  }
  if (T.contains(QLatin1String("<NOWORDWRAP>"), Qt::CaseInsensitive)) {
    T = ReplaceAllCI(T, QStringLiteral("<NOWORDWRAP>"), String());
    if (WordWrap()) {
      TLabel::SetWordWrap(false);
      T += QStringLiteral("<B>");
    }
  }
  T.replace(QChar('\t'), QStringLiteral("<TAB>"));
  T.remove(QChar('\n'));
  if (FCaptionSkipEnter) {
    T = ReplaceAllCI(T, QStringLiteral("<BR>\r"), QStringLiteral("<BR>"));
    T.replace(QChar('\r'), QChar(' '));
  }
  T = ReplaceAllCI(T, QStringLiteral("<BR>"), QStringLiteral("\r"));
  if (T.startsWith(QChar('\r'))) T.prepend(QChar(' '));
  while (T.contains(QLatin1String("\r\r"))) T.replace(QLatin1String("\r\r"), QLatin1String("\r \r"));
  return T;
}

void TvHTMLLabel::DoDrawText(TRect& Rect, unsigned Flags) {
  const String Text = GetLabelText();
  if (Text.isEmpty()) {
    FAnchors.clear();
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
  bool HasTag = false;
  if (!FCaptionSimpleText)
    for (const char* T : Tags)
      if (Text.contains(QLatin1String(T), Qt::CaseInsensitive)) HasTag = true;
  if (!FShowText3D && !HasTag && FFontColor == clNone) {
    // Plain text: drawn as the platform's label draws it.
    TRect R(Rect.Left + FInnerSpace, Rect.Top + FInnerSpace, Rect.Right - FInnerSpace, Rect.Bottom - FInnerSpace);
    C->Font()->Assign(Font());
    if (!IsEnabledUpToTop()) C->Font()->SetColor(clGrayText);
    C->DrawText(Text, R, Flags | DT_NOPREFIX);
    Rect = TRect(R.Left - FInnerSpace, R.Top - FInnerSpace, R.Right + FInnerSpace, R.Bottom + FInnerSpace);
    if (!IsDesigning() && FCaptionAsHint && !AutoSize())
      SetHint(C->TextWidth(Text) > Width() + 3 ? Text : String());
    return;
  }
  THTMLLayout L(this, C);
  L.Run(Text, Rect, Flags);
}

void TvHTMLLabel::AdjustBounds() {
  if (!AutoSize() || IsLoading() || FAdjusting) return;
  FAdjusting = true;
  QImage Img(1, 1, QImage::Format_ARGB32);
  {
    TRect R(0, 0, std::max(1, Width()), 1 << 20);
    // Measuring uses the paint canvas's font state; give it a real device.
    TCanvas* C = Canvas();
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
    const int W = WordWrap() ? Width() : R.Right;
    SetBounds(Left(), Top(), W, R.Bottom);
  }
  FAdjusting = false;
}

void TvHTMLLabel::Paint() {
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  if (!Transparent()) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color());
    C->FillRect(R);
  }
  C->Brush()->SetStyle(bsClear);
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
  FCaptionAsHint = Hint().isEmpty();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, 1102);
}

void TvHTMLLabel::MouseMove(TShiftState Shift, int X, int Y) {
  const int Old = FActAnchorItem;
  FActAnchorItem = -1;
  for (int I = 0; I < AnchorCount(); ++I) {
    const TRect& R = FAnchors[size_t(I)]->Rect;
    if (R.Left < X && X < R.Right && R.Top < Y && Y < R.Bottom) {
      FActAnchorItem = I;
      break;
    }
  }
  if (Screen) Screen->SetCursor(FActAnchorItem >= 0 ? crHandPoint : Cursor());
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
  if (FActAnchorItem >= 0 && FActAnchorItem < AnchorCount()) {
    if (Screen) Screen->SetCursor(Cursor());
    const TAnchorInfo* A = FAnchors[size_t(FActAnchorItem)].get();
    if (A->LinkType == QLatin1String("HREF")) {
      // Only what the shell service allows is opened; a refusal is not reported.
      try {
        ShellOpen(A->LinkName);
      } catch (const EShellError&) {
      }
    } else if (OnAnchorClick) {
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
  if (Hint() == FURLCommand) SetHint(Value);
  FURLCommand = Value;
}

void TvURLLabel::Loaded() {
  TLabel::Loaded();
  if (!IsDesigning() && Hint().isEmpty()) SetHint(FURLCommand);
  SetParentFont(true);
}

void TvURLLabel::Paint() {
  TCanvas* C = Canvas();
  TRect R = ClientRect();
  if (!Transparent()) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color());
    C->FillRect(R);
  }
  C->Brush()->SetStyle(bsClear);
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

/*
 * Lays out and paints the markup text on a canvas, one visual line at a time. PrepareHTMLLines
 * turns the text into lines separated by line ends. THTMLLayout::Run then makes a measuring
 * LinePass for each visual line, which applies the tags to the canvas font and brush and decides
 * how much fits, followed by one or two drawing passes over the part that fits. LinePass cuts the
 * text at the earliest tag, hands the text before it to OutputPiece, which wraps and draws it, and
 * lets ApplyTag consume the tag. Anchor entries are collected only in drawing passes, and
 * DrawHTMLText wraps all this for any canvas with bevel, vertical layout and a fit result.
 */
#include "vHTMLDrawText.h"

#include "SysUtils.h"
#include "vHTMLLabel.h"

#include <algorithm>

namespace {

// The tags of the markup, in the order that decides which one applies.
const char* const Tags[20] = {"<B>",  "</B>",     "<I>",     "</I>",      "<U>",           "</U>",    "<BIG>",
                              "</BIG>", "<SMALL>", "</SMALL>", "<A",        "</A>",          "<COLOR=", "</COLOR>",
                              "<FONT COLOR=", "</FONT>", "<BGCOLOR=", "</BGCOLOR>", "<TAB>", "<INDENT>"};
// Each value is its tag's index in Tags plus one, which is how ApplyTag computes it (I + 1); 0
// means no tag.
enum {
  tgB = 1, tgBEnd, tgI, tgIEnd, tgU, tgUEnd, tgBig, tgBigEnd, tgSmall, tgSmallEnd, tgA, tgAEnd, tgColor,
  tgColorEnd, tgFont, tgFontEnd, tgBgColor, tgBgColorEnd, tgTab, tgIndent
};

// Only these tags read a parameter, which runs up to the next '>'.
bool HasParam(int Tag) { return Tag == tgA || Tag == tgColor || Tag == tgFont || Tag == tgBgColor; }

// A piece too wide for the room is preferably cut just after one of these characters.
const QString BreakChars = QStringLiteral(" ._-/\\@#$&|");

// Strips characters at or below the blank from both ends; used on the part of a cut piece that
// stays on the line.
String TrimControls(const String& S) {
  int B = 0, E = int(S.size());
  while (B < E && S[B] <= QChar(' ')) ++B;
  while (E > B && S[E - 1] <= QChar(' ')) --E;
  return S.mid(B, E - B);
}

// One paint (or measuring) of a prepared text.
class THTMLLayout {
public:
  THTMLLayout(TCanvas* C, const THTMLLayoutParams& P) : FC(C), FP(P) {}

  void Run(const String& Text, TRect& Rect, unsigned Flags);
  // Results of the last Run: the largest FX of any visual line, and the sum of each visual line's
  // last piece height.
  int Widest = 0;
  int Total = 0;

private:
  int FindTag(const String& S) const;
  void ApplyTag(String& S, TRect& R, bool Measuring);
  void EndAnchor(bool Measuring);
  String LinePass(String& Line, TRect& R, bool Measuring, bool Wrapping);
  // Returns the left-over of the piece.
  String OutputPiece(TRect& R, bool Wrapping, String Piece, bool Measuring);

  TCanvas* FC;
  const THTMLLayoutParams& FP;
  unsigned FFlags = 0;
  // False in shadow passes and in the passes of disabled text, so colour tags leave that pass's
  // colour alone.
  bool FColorEnabled = true;
  bool FAnchorDraw = false;
  // Set once a piece is output inside the current anchor; without it EndAnchor drops the anchor's
  // entry.
  bool FAnchorHasPiece = false;
  // The whole opening anchor tag, kept so that a wrapped remainder can reopen the anchor on the
  // next visual line.
  String FLastAnchorText;
  // Font in effect before the anchor's underline and colour, put back when the anchor ends.
  std::unique_ptr<TFont> FBeforeAnchorFont;
  // Canvas brush at the start of Run; </BGCOLOR> and the end of Run return to it.
  TBrush FOriginalBrush;
  // Entry of the current anchor inside P.Anchors, which owns it.
  TAnchorInfo* FActAnchor = nullptr;
  int FIndent = 0;
  // Indent for the following visual lines of the same line, set by <INDENT> while measuring.
  int FContIndent = 0;
  // Width of the current visual line so far, counting its indent.
  int FX = 0;
  int FLastHeight = 0;
};

// Gives the position of the earliest tag of any kind in S, or -1 when there is none or tags are
// off; each tag is searched over the whole string.
int THTMLLayout::FindTag(const String& S) const {
  if (FP.SimpleText) return -1;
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
    if (FAnchorDraw && FActAnchor && !FAnchorHasPiece && FP.Anchors && !FP.Anchors->empty() &&
        FP.Anchors->back().get() == FActAnchor)
      FP.Anchors->pop_back();
    FActAnchor = nullptr;
    FAnchorDraw = false;
  }
}

// S must start with a tag, as LinePass cuts it there. The first matching entry of Tags decides
// which tag it is, the tag (and for parameter tags everything up to '>') is removed from S, and
// its effect goes to the canvas font, the brush, R or the anchor state.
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
    // Without a closing '>' only the tag's own text goes and the parameter stays empty, so an
    // unclosed <A starts no anchor.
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
    // BIG and SMALL step the size by 2, while either end tag sets FP.FontSize outright instead of
    // undoing one step.
    case tgBig: F->SetSize(F->Size() + 2); break;
    case tgSmall: F->SetSize(F->Size() - 2); break;
    case tgBigEnd:
    case tgSmallEnd: F->SetSize(FP.FontSize); break;
    case tgA: {
      // A new anchor ends any open one first.
      if (!FLastAnchorText.isEmpty()) EndAnchor(Measuring);
      if (!Closed) break;
      FLastAnchorText = QStringLiteral("<A") + Param + QStringLiteral(">");
      FBeforeAnchorFont = std::make_unique<TFont>();
      FBeforeAnchorFont->Assign(F);
      if (FP.AnchorLook) F->SetStyle(F->Style() + fsUnderline);
      if (FColorEnabled) {
        if (FP.AnchorLook)
          F->SetColor(FP.Anchors && int(FP.Anchors->size()) == FP.HotAnchor ? clHotLight : clHighlight);
        // An explicit anchor colour overrides the look colours.
        if (FP.AnchorColor != clNone) F->SetColor(FP.AnchorColor);
      }
      if (!Measuring) {
        FAnchorDraw = true;
        FAnchorHasPiece = false;
        FActAnchor = nullptr;
        if (FP.Anchors) {
          auto A = std::make_unique<TAnchorInfo>();
          // For <A HREF=page> the parameter is " HREF=page": LinkType becomes "HREF" and LinkName
          // "page"; without '=' the whole parameter is the name.
          const int Eq = int(Param.indexOf(QChar('=')));
          if (Eq >= 0) {
            A->LinkType = Param.left(Eq).trimmed().toUpper();
            A->LinkName = Param.mid(Eq + 1).trimmed();
          } else {
            A->LinkName = Param.trimmed();
          }
          FActAnchor = A.get();
          FP.Anchors->push_back(std::move(A));
        }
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
    case tgFontEnd: F->SetColor(FP.BaseColor); break;
    case tgBgColor:
      // Background colours are skipped while measuring unless the parameters ask for them.
      if (FColorEnabled && (FP.BackgroundWhileMeasuring || !Measuring)) {
        TColor C;
        if (HTMLColorValue(Param, C)) {
          FC->Brush()->SetStyle(bsSolid);
          FC->Brush()->SetColor(C);
        }
      }
      break;
    case tgBgColorEnd:
      if (FP.BackgroundWhileMeasuring || !Measuring) FC->Brush()->Assign(&FOriginalBrush);
      break;
    case tgTab: {
      const int G = std::max(1, FP.TabGridWidth);
      const int Old = R.Left;
      // Moves to the next tab stop strictly to the right. Example: origin 0, grid 30, left 45
      // gives 45/30 = 1, plus 1, times 30 = 60, and FX grows by 15; a left of exactly 60 goes on
      // to 90.
      R.Left = FP.TabOriginX + ((R.Left - FP.TabOriginX) / G + 1) * G;
      FX += R.Left - Old;
      break;
    }
    case tgIndent:
      // Records the current x relative to the line origin; only the measuring pass sets it.
      if (Measuring) FContIndent = R.Left - FP.OriginX - 1;
      break;
    default: break;
  }
}

// Outputs one tag-free piece at R.Left and advances R.Left and FX by its width. While wrapping it
// keeps only what fits before RoomRight and returns the rest; otherwise it returns nothing and the
// piece may run past the edge.
String THTMLLayout::OutputPiece(TRect& R, bool Wrapping, String Piece, bool Measuring) {
  String Left;
  if (Piece.isEmpty()) {
    if (FP.EmptyPieceOnlyWrapping && !Wrapping) return Left;
    Piece = QStringLiteral(" ");
  }
  const int Inner = FP.InnerSpace;
  // Example: RoomRight 200, R.Left 150, InnerSpace 2 gives a room of 200 - 150 - 2 - 4 = 44.
  const int Room = FP.RoomRight - R.Left - 2 - 2 * Inner;
  // A piece no further right than the line start plus the indent counts as the start of its visual
  // line.
  const bool LineStart = R.Left <= FP.LineStartX + FIndent;
  if (Wrapping && FC->TextWidth(Piece) > Room) {
    int I = 1, LastBreak = 0;
    for (; I <= int(Piece.size()); ++I) {
      if (BreakChars.contains(Piece[I - 1])) LastBreak = I;
      if (FC->TextWidth(Piece.left(I)) > Room) break;
    }
    // When even the first character does not fit at the start of a line, the piece is drawn whole
    // rather than cut to nothing, so the line still advances.
    if (!(I == 1 && LineStart)) {
      // Cut after the last break. With none, the whole piece moves to the next line, unless the
      // line is just starting, where it breaks hard before the overflowing character. Example: in
      // "path/tofile", if "path/tof" is too wide, LastBreak is 5, so "path/" stays and "tofile"
      // goes on.
      const int Cut = LastBreak > 0 ? LastBreak : (!LineStart ? 0 : I - 1);
      Left = Piece.mid(Cut);
      Piece = TrimControls(Piece.left(Cut));
    }
  }
  if (FAnchorDraw) {
    FAnchorHasPiece = true;
    // The anchor's hit rectangle starts where the piece starts; its right and bottom come from the
    // drawn width and height.
    if (FActAnchor) FActAnchor->Rect = R;
  }
  int W = 0;
  if (!Piece.isEmpty()) {
    TRect D = R;
    // With DT_CALCRECT this only measures; D is a copy, so R moves only by W.
    FC->DrawText(Piece, D, FFlags | (Measuring ? DT_CALCRECT : 0));
    W = FC->TextWidth(Piece);
    FLastHeight = FC->TextHeight(Piece);
    if (FActAnchor) {
      FActAnchor->Rect.Right = FActAnchor->Rect.Left + W;
      FActAnchor->Rect.Bottom = FActAnchor->Rect.Top + FLastHeight;
    }
  }
  FX += W;
  R.Left += W;
  return Left;
}

// Makes one pass over Line, alternating pieces and tags until the text ends or a piece leaves a
// remainder. It returns that remainder plus the text not yet processed and removes the same number
// of characters from the end of Line, which then holds only what fits.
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
      // A piece that did not fit ends the pass before the following tag, so that tag is applied on
      // the next visual line.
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
    // An anchor still open at the cut is closed here and reopened on the next visual line by
    // prefixing its tag; the prefix is added after the chop, so Line does not change.
    if (!Left.isEmpty()) Left = FLastAnchorText + Left;
    EndAnchor(Measuring);
  }
  return Left;
}

// Splits the prepared text at line ends and lays out each line as one or more visual lines stacked
// down from Rect.Top. Each visual line is measured first and then drawn, and Rect comes back as
// the text's extent.
void THTMLLayout::Run(const String& Text, TRect& Rect, unsigned Flags) {
  const bool CalcOnly = (Flags & DT_CALCRECT) != 0;
  const int Inner = FP.InnerSpace;
  // Alignment, wrapping, ellipsis and measuring are removed because the engine places every piece
  // itself on a single line.
  FFlags = (Flags & ~(DT_CENTER | DT_RIGHT | DT_WORDBREAK | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS |
                      DT_CALCRECT)) |
           DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE;
  Rect = TRect(Rect.Left + Inner, Rect.Top + Inner, Rect.Right - Inner, Rect.Bottom - Inner);
  FOriginalBrush.Assign(FC->Brush());
  // The anchor list is rebuilt on every run, and a measuring run never adds entries, so it leaves
  // the list empty.
  if (FP.Anchors) FP.Anchors->clear();
  FAnchorDraw = false;
  FLastAnchorText.clear();
  Widest = 0;
  Total = 0;
  FLastHeight = 0;
  TRect DrawR = Rect;
  try {
    const QStringList Lines = Text.split(QChar('\r'));
    for (String Line : Lines) {
      // Prepared text has no empty line except a trailing one, which the split yields after a
      // final line end; it ends the text.
      if (Line.isEmpty()) break;
      FIndent = 0;
      FContIndent = 0;
      while (!Line.isEmpty()) {
        TRect R = Rect;
        R.Left = FP.OriginX + FIndent;
        FX = FIndent;
        FColorEnabled = true;
        String Left;
        {
          // In a drawing run the measuring pass's font and brush changes are undone, so the
          // drawing passes apply the same tags from the same state; in a measuring run they carry
          // over to the next visual line.
          TFont Saved;
          TBrush SavedBrush;
          if (!CalcOnly) {
            Saved.Assign(FC->Font());
            SavedBrush.Assign(FC->Brush());
          }
          Left = LinePass(Line, R, true, FP.WordWrap);
          if (!CalcOnly) {
            FC->Font()->Assign(&Saved);
            FC->Brush()->Assign(&SavedBrush);
          }
        }
        Widest = std::max(Widest, FX);
        Total += FLastHeight;
        if (!CalcOnly) {
          int StartX = Rect.Left + 1 + FIndent;
          const int LineW = FX;
          if (FP.Alignment == taRightJustify)
            StartX = Rect.Right - LineW - 1;
          else if (FP.Alignment == taCenter)
            StartX = std::max(Rect.Left + (Rect.Right - Rect.Left - LineW) / 2, Rect.Left + 1 + FIndent);
          DrawR.Left = StartX;
          // Disabled or 3D text first gets a copy offset by ShadowSize, in the highlight colour or
          // ShadowColor, with colour tags ignored.
          if (!FP.Enabled || FP.Text3D) {
            FColorEnabled = false;
            TFont Saved;
            Saved.Assign(FC->Font());
            String Copy = Line;
            TRect SR = DrawR;
            SR.Left += FP.ShadowSize;
            SR.Top += FP.ShadowSize;
            FC->Font()->SetColor(!FP.Enabled ? clBtnHighlight : FP.ShadowColor);
            LinePass(Copy, SR, false, false);
            FC->Font()->Assign(&Saved);
            if (!FP.Enabled) FC->Font()->SetColor(clBtnShadow);
          }
          FColorEnabled = FP.Enabled;
          String Copy = Line;
          TRect MR = DrawR;
          LinePass(Copy, MR, false, false);
          // The next visual line starts below the heights summed so far.
          DrawR.Top = Rect.Top + Total;
        }
        Line = Left;
        // Only left-aligned text uses the <INDENT> position for continuation lines.
        if (FP.Alignment == taLeftJustify) FIndent = FContIndent;
      }
    }
  } catch (...) {
    // The layout may throw, for example on a bad "#" colour, so the brush is restored before
    // rethrowing.
    FC->Brush()->Assign(&FOriginalBrush);
    throw;
  }
  FC->Brush()->Assign(&FOriginalBrush);
  // Without word wrap the right edge shrinks to the widest line; the bottom always follows the
  // total height.
  if (!FP.WordWrap) Rect.Right = Rect.Left + Widest + 2 + Inner;
  Rect.Bottom = Rect.Top + Total + FP.BottomExtra + Inner;
}

}  // namespace

// Tabs become <TAB> and line feeds are dropped, so a CR LF pair leaves only the CR as the line
// end.
String PrepareHTMLLines(String T, bool SkipEnter) {
  T.replace(QChar('\t'), QStringLiteral("<TAB>"));
  T.remove(QChar('\n'));
  if (SkipEnter) {
    // Joined first so that a <BR> followed by a line end yields a single break.
    T = StringReplace(T, QStringLiteral("<BR>\r"), QStringLiteral("<BR>"), {rfReplaceAll, rfIgnoreCase});
    T.replace(QChar('\r'), QChar(' '));
  }
  T = StringReplace(T, QStringLiteral("<BR>"), QStringLiteral("\r"), {rfReplaceAll, rfIgnoreCase});
  // A leading line end would make the first line empty, which would end the text at once.
  if (T.startsWith(QChar('\r'))) T.prepend(QChar(' '));
  while (T.contains(QLatin1String("\r\r"))) T.replace(QLatin1String("\r\r"), QLatin1String("\r \r"));
  return T;
}

// Checks only the Tags list, which does not hold <BR> or <NOWORDWRAP>.
bool HasHTMLTag(const String& Text) {
  for (const char* T : Tags)
    if (Text.contains(QLatin1String(T), Qt::CaseInsensitive)) return true;
  return false;
}

// The results are written only to the pointers that are given.
void HTMLLayoutText(TCanvas* Canvas, const String& Prepared, TRect& Rect, unsigned Flags, const THTMLLayoutParams& P,
                    int* Widest, int* Height) {
  THTMLLayout L(Canvas, P);
  L.Run(Prepared, Rect, Flags);
  if (Widest) *Widest = L.Widest;
  if (Height) *Height = L.Total;
}

int DrawHTMLText(TControl* Control, TCanvas* Canvas, const String& Text, TRect& Rect, bool CalcOnly, bool Enabled,
                 bool WordWrap, bool ShowBeveled, Byte Alignment, Byte Layout, int InnerSpace, int TabGridWidth,
                 Byte Mode, TColor AnchorColor, TAnchorList* Anchors, int HotAnchor) {
  if (Anchors) Anchors->clear();
  String T = Text;
  // The tag switches word wrap off for this call and is removed from the text.
  if (T.contains(QLatin1String("<NOWORDWRAP>"), Qt::CaseInsensitive)) {
    T = StringReplace(T, QStringLiteral("<NOWORDWRAP>"), String(), {rfReplaceAll, rfIgnoreCase});
    WordWrap = false;
  }
  // Modes 1 and 3 treat line ends as blanks.
  T = PrepareHTMLLines(T, Mode == 1 || Mode == 3);
  if (T.isEmpty()) return 0;

  TFont EntryFont;
  EntryFont.Assign(Canvas->Font());
  TBrush EntryBrush;
  EntryBrush.Assign(Canvas->Brush());
  // Restores the entry font and brush on every exit, exceptions included, because the layout
  // leaves tag effects on the canvas.
  struct TRestore {
    TCanvas* C;
    TFont& F;
    TBrush& B;
    ~TRestore() {
      C->Font()->Assign(&F);
      C->Brush()->Assign(&B);
    }
  } Restore{Canvas, EntryFont, EntryBrush};

  // Shadow colour on the left and top edges and highlight colour on the right and bottom,
  // restoring the pen afterwards.
  if (ShowBeveled && !CalcOnly) {
    TPen Saved;
    Saved.Assign(Canvas->Pen());
    Canvas->Pen()->SetColor(clBtnShadow);
    Canvas->Polyline({TPoint(Rect.Left, Rect.Bottom - 1), TPoint(Rect.Left, Rect.Top), TPoint(Rect.Right - 1, Rect.Top)});
    Canvas->Pen()->SetColor(clBtnHighlight);
    Canvas->Polyline(
        {TPoint(Rect.Right - 1, Rect.Top), TPoint(Rect.Right - 1, Rect.Bottom - 1), TPoint(Rect.Left, Rect.Bottom - 1)});
    Canvas->Pen()->Assign(&Saved);
  }

  TRect Box = Rect;
  // Vertical layout measures through a recursive call without bevel or anchors. Example: a height
  // of 100 and a measure of 40 leave 60 free, so centring moves the top down 30 and bottom
  // alignment moves it 60.
  if (!CalcOnly && Layout != 0) {
    TRect M = Rect;
    DrawHTMLText(Control, Canvas, Text, M, true, Enabled, WordWrap, false, Alignment, 0, InnerSpace, TabGridWidth, Mode,
                 AnchorColor, nullptr, -1);
    const int Free = Rect.Height() - M.Height();
    if (Free > 0) Box.Top += Layout == 2 ? Free : Free / 2;
  }

  THTMLLayoutParams P;
  P.SimpleText = Mode == 4;
  P.WordWrap = WordWrap;
  P.Alignment = Alignment == 1 ? taRightJustify : Alignment == 2 ? taCenter : taLeftJustify;
  P.InnerSpace = InnerSpace;
  P.TabGridWidth = TabGridWidth;
  // End tags return to the entry font's size, and to its colour when enabled; disabled text uses
  // clBtnShadow as the base colour.
  P.FontSize = EntryFont.Size();
  P.BaseColor = Enabled ? EntryFont.Color() : clBtnShadow;
  P.AnchorColor = AnchorColor;
  P.AnchorLook = Mode != 2 && Mode != 3;
  P.HotAnchor = Anchors ? HotAnchor : -1;
  P.Anchors = Anchors;
  P.Enabled = Enabled;
  // Positions are canvas coordinates taken from the possibly shifted box.
  P.OriginX = Box.Left + InnerSpace;
  P.TabOriginX = Box.Left;
  P.RoomRight = Box.Right;
  P.LineStartX = Box.Left + InnerSpace + 1;
  P.EmptyPieceOnlyWrapping = true;
  P.BackgroundWhileMeasuring = false;
  P.BottomExtra = 0;

  unsigned Flags = DT_NOPREFIX | DT_EXPANDTABS;
  // The right-to-left flag is all that the control contributes.
  if (Control && Control->BiDiMode() != bdLeftToRight) Flags |= DT_RTLREADING;
  int Widest = 0, Height = 0;
  TRect R = Box;
  HTMLLayoutText(Canvas, T, R, Flags | (CalcOnly ? DT_CALCRECT : 0), P, &Widest, &Height);
  if (CalcOnly) {
    Rect = R;
    return 0;
  }
  // The text counts as not fitting when its width or height plus twice the inner space exceeds
  // Rect.
  return Rect.Width() < Widest + 2 * InnerSpace || Rect.Height() < Height + 2 * InnerSpace ? 1 : 0;
}

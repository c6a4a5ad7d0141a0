// Text on the canvas: output, measuring and formatted drawing (DrawText).
#include "Graphics.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPaintDevice>

namespace {

// With a device, the metrics follow that device's resolution; without one, Qt's default metrics
// are used.
QFontMetrics Metrics(const QFont& Font, QPaintDevice* Device) {
  return Device ? QFontMetrics(Font, Device) : QFontMetrics(Font);
}

const QString Ellipsis = QStringLiteral("...");

// One line of formatted text: a span of the display text.
struct TTextLine {
  // Start is the offset of the line's first character in the display text after the & marks are
  // removed. It maps underline positions onto lines.
  int Start = 0;
  QString Text;
  // Filled in only after eliding, so it is the width of the text as it is drawn.
  int Width = 0;
};

// Measures and draws single lines, expanding tabs when asked. It keeps a reference to the metrics,
// so it must not outlive them.
class TLineMeasure {
public:
  // A tab stop is at least 8 pixels wide, even if the average character width is reported as 0.
  TLineMeasure(const QFontMetrics& FM, bool ExpandTabs) : FM(FM), Expand(ExpandTabs), TabWidth(8 * std::max(1, FM.averageCharWidth())) {}

  // Advance of Text, tabs going to the next multiple of eight average characters.
  int Width(const QString& Text) const {
    if (!Expand || !Text.contains(QLatin1Char('\t'))) return FM.horizontalAdvance(Text);
    int X = 0;
    const QStringList Parts = Text.split(QLatin1Char('\t'));
    for (int I = 0; I < Parts.size(); ++I) {
      X += FM.horizontalAdvance(Parts[I]);
      // Each tab moves to the next multiple of TabWidth, always by at least one pixel. Example:
      // TabWidth 56 and "ab" 14 wide give 56; text ending exactly at 56 jumps to 112.
      if (I + 1 < Parts.size()) X = (X / TabWidth + 1) * TabWidth;
    }
    return X;
  }

  // Draws Text with its left at X and its top at Y.
  void Draw(QPainter* P, int X, int Y, const QString& Text, bool RightToLeft) const {
    const int Flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | (RightToLeft ? Qt::TextForceRightToLeft : 0);
    if (!Expand || !Text.contains(QLatin1Char('\t'))) {
      // The rectangle is made wider by the widest glyph, so that the last glyph's overhang is not
      // cut off.
      P->drawText(QRect(X, Y, FM.horizontalAdvance(Text) + FM.maxWidth(), FM.height()), Flags, Text);
      return;
    }
    int CX = 0;
    const QStringList Parts = Text.split(QLatin1Char('\t'));
    for (int I = 0; I < Parts.size(); ++I) {
      P->drawText(QRect(X + CX, Y, FM.horizontalAdvance(Parts[I]) + FM.maxWidth(), FM.height()), Flags, Parts[I]);
      CX += FM.horizontalAdvance(Parts[I]);
      // Uses the same stop arithmetic as Width, so drawn positions match measured ones.
      if (I + 1 < Parts.size()) CX = (CX / TabWidth + 1) * TabWidth;
    }
  }

  // The longest start of Text that fits in MaxWidth with "..." after it.
  QString Elide(const QString& Text, int MaxWidth) const {
    // Binary search on prefix length. Lo is a length known to fit (0 assumed), and Mid rounds up
    // so the loop ends. When even "..." alone is too wide, the result is "...".
    if (Width(Text) <= MaxWidth) return Text;
    int Lo = 0, Hi = Text.size();
    while (Lo < Hi) {
      const int Mid = (Lo + Hi + 1) / 2;
      if (Width(Text.left(Mid) + Ellipsis) <= MaxWidth)
        Lo = Mid;
      else
        Hi = Mid - 1;
    }
    return Text.left(Lo) + Ellipsis;
  }

  const QFontMetrics& FM;
  bool Expand;
  int TabWidth;
};

// Removes the & marks: "&&" stands for "&", "&x" underlines x.
QString StripPrefix(const QString& Text, std::vector<int>& Underlined) {
  QString Out;
  Out.reserve(Text.size());
  for (int I = 0; I < Text.size(); ++I) {
    if (Text[I] == QLatin1Char('&') && I + 1 < Text.size()) {
      ++I;
      if (Text[I] != QLatin1Char('&')) Underlined.push_back(int(Out.size()));
    } else if (Text[I] == QLatin1Char('&')) {
      continue;  // a lone & at the end shows nothing
    }
    Out += Text[I];
  }
  return Out;
}

bool IsBreakSpace(QChar C) { return C == QLatin1Char(' ') || C == QLatin1Char('\t'); }

// Breaks one paragraph (starting at Offset in the display text) into lines no wider
// than MaxWidth, at blanks; a word wider than the line keeps a line of its own.
void WrapParagraph(const TLineMeasure& L, const QString& Para, int Offset, int MaxWidth, std::vector<TTextLine>& Lines) {
  int Pos = 0;
  const int N = int(Para.size());
  // An empty paragraph still yields one empty line, so blank lines keep their height.
  if (N == 0) {
    Lines.push_back({Offset, QString(), 0});
    return;
  }
  while (Pos < N) {
    int LineEnd = Pos;   // end of the last word that fitted
    int Scan = Pos;
    while (Scan < N) {
      // Each step reaches the end of the next word, with the blanks before it included.
      int WordEnd = Scan;
      while (WordEnd < N && IsBreakSpace(Para[WordEnd])) ++WordEnd;
      while (WordEnd < N && !IsBreakSpace(Para[WordEnd])) ++WordEnd;
      // Stops before a word that would overflow, but only once the line already holds a word.
      // Every line therefore takes at least one word and the loop always advances.
      if (LineEnd > Pos && L.Width(Para.mid(Pos, WordEnd - Pos)) > MaxWidth) break;
      LineEnd = WordEnd;
      Scan = WordEnd;
      // A first word wider than the line closes the line at once, and that line overflows
      // MaxWidth.
      if (L.Width(Para.mid(Pos, LineEnd - Pos)) > MaxWidth) break;  // a single long word
    }
    QString Text = Para.mid(Pos, LineEnd - Pos);
    while (!Text.isEmpty() && IsBreakSpace(Text.back())) Text.chop(1);
    // Trailing blanks are trimmed from the text shown, but Start still points at the line's first
    // character.
    Lines.push_back({Offset + Pos, Text, 0});
    Pos = LineEnd;
    while (Pos < N && Para[Pos] == QLatin1Char(' ')) ++Pos;  // blanks at a break vanish
  }
}

}  // namespace

// X,Y is the text's top-left corner and the baseline sits at the ascent. The text turns about that
// point by the font's Orientation in tenths of a degree, negated for Qt's clockwise rotate. Opaque
// fills the rotated W×H box with the brush.
void TCanvas::DrawTextLine(int X, int Y, const String& Text, bool Opaque) {
  PrepareFont();
  const QFont QF = FPainter->font();
  const QFontMetrics FM = Metrics(QF, FDevice);
  const int W = FM.horizontalAdvance(Text), H = FM.height();
  const int Angle = FFont.Orientation();
  FPainter->save();
  FPainter->translate(X, Y);
  if (Angle != 0) FPainter->rotate(-Angle / 10.0);
  if (Opaque) FPainter->fillRect(QRect(0, 0, W, H), FBrush.ToQBrush());
  FPainter->drawText(QPoint(0, FM.ascent()), Text);
  FPainter->restore();
}

void TCanvas::TextOut(int X, int Y, const String& Text) {
  Changing();
  // The background is filled unless the brush is clear or clNone. Afterwards the pen position sits
  // at the end of the text.
  DrawTextLine(X, Y, Text, FBrush.Style() != bsClear && FBrush.Color() != clNone);
  FPenPos = TPoint(X + TextWidth(Text), Y);
  Changed();
}

// Clips to R and, when the canvas has a fill, paints all of R with the brush first. For that
// reason the text is then drawn without a box of its own.
void TCanvas::TextRect(const TRect& R, int X, int Y, const String& Text) {
  Changing();
  QPainter* P = Painter();
  P->save();
  P->setClipRect(R.ToQRect(), Qt::IntersectClip);
  if (HasFill()) {
    P->setCompositionMode(QPainter::CompositionMode_SourceOver);
    P->fillRect(R.ToQRect(), FBrush.ToQBrush());
  }
  DrawTextLine(X, Y, Text, false);
  P->restore();
  Changed();
}

// Measures with FFont as set, not with the painter's prepared font.
int TCanvas::TextWidth(const String& Text) { return Metrics(FFont.ToQFont(), FDevice).horizontalAdvance(Text); }

// The height comes from the font alone; Text does not change it.
int TCanvas::TextHeight(const String& Text) { return Metrics(FFont.ToQFont(), FDevice).height(); }

TSize TCanvas::TextExtent(const String& Text) {
  const QFontMetrics FM = Metrics(FFont.ToQFont(), FDevice);
  return TSize(FM.horizontalAdvance(Text), FM.height());
}

// Strips & marks, splits on CR, LF or CRLF, then wraps, elides and measures the lines before
// aligning and drawing them. Prefix characters are underlined. The return value is the text
// height, and R changes only under DT_CALCRECT.
int TCanvas::DrawText(const String& Source, TRect& R, unsigned Flags) {
  const QFont QF = FFont.ToQFont();
  const QFontMetrics FM = Metrics(QF, FDevice);
  const TLineMeasure L(FM, Flags & DT_EXPANDTABS);
  const bool Single = Flags & DT_SINGLELINE;

  std::vector<int> Underlined;
  QString Text = (Flags & DT_NOPREFIX) ? Source : StripPrefix(Source, Underlined);
  if (Flags & DT_HIDEPREFIX) Underlined.clear();
  // Without DT_EXPANDTABS each tab becomes one space, which keeps character offsets unchanged for
  // underlining.
  if (!(Flags & DT_EXPANDTABS)) Text.replace(QLatin1Char('\t'), QLatin1Char(' '));

  std::vector<TTextLine> Lines;
  if (Single) {
    // Line ends show as blanks; the offsets of the characters stay the same.
    QString One = Text;
    for (QChar& C : One)
      if (C == QLatin1Char('\r') || C == QLatin1Char('\n')) C = QLatin1Char(' ');
    Lines.push_back({0, One, 0});
  } else {
    int Start = 0;
    const int N = int(Text.size());
    // The pass at I == N flushes the last paragraph, so text ending in a line break gets an empty
    // last line.
    for (int I = 0; I <= N; ++I) {
      if (I < N && Text[I] != QLatin1Char('\r') && Text[I] != QLatin1Char('\n')) continue;
      const QString Para = Text.mid(Start, I - Start);
      if (Flags & DT_WORDBREAK)
        WrapParagraph(L, Para, Start, R.Width(), Lines);
      else
        Lines.push_back({Start, Para, 0});
      // CR followed by LF counts as one break, not two.
      if (I < N && Text[I] == QLatin1Char('\r') && I + 1 < N && Text[I + 1] == QLatin1Char('\n')) ++I;
      Start = I + 1;
    }
  }

  // All three ellipsis flags cut at the end of the line the same way.
  const bool Elide = Flags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
  int MaxWidth = 0;
  for (TTextLine& Line : Lines) {
    // Eliding shortens Line.Text but leaves Line.Start alone. Underlines that fall inside the cut
    // are skipped further down.
    if (Elide) Line.Text = L.Elide(Line.Text, std::max(0, R.Width()));
    Line.Width = L.Width(Line.Text);
    MaxWidth = std::max(MaxWidth, Line.Width);
  }
  const int LineHeight = FM.height();
  const int TextHeight = LineHeight * int(Lines.size());

  int Top = R.Top;
  if (Single && (Flags & DT_VCENTER))
    Top = R.Top + (R.Height() - LineHeight) / 2;
  else if (Single && (Flags & DT_BOTTOM))
    Top = R.Bottom - LineHeight;
  // With centring or bottom alignment the result runs from R.Top to the text's bottom. Example: R
  // 40 high, LineHeight 16, DT_VCENTER gives Top = R.Top+12 and a result of 28.
  const int Result = (Single && (Flags & (DT_VCENTER | DT_BOTTOM))) ? Top - R.Top + TextHeight : TextHeight;

  // DT_CALCRECT sizes R to the text at R's top-left and returns without painting. Its value is the
  // plain text height, with no alignment offset.
  if (Flags & DT_CALCRECT) {
    R.Right = R.Left + MaxWidth;
    R.Bottom = R.Top + TextHeight;
    return TextHeight;
  }

  Changing();
  QPainter* P = Painter();
  P->save();
  PrepareFont();
  // With DT_NOCLIP the text may spill past R.
  if (!(Flags & DT_NOCLIP)) P->setClipRect(R.ToQRect(), Qt::IntersectClip);
  const bool Opaque = HasFill();
  const bool RightToLeft = Flags & DT_RTLREADING;
  int Y = Top;
  for (const TTextLine& Line : Lines) {
    int X = R.Left;
    if (Flags & DT_CENTER)
      X = R.Left + (R.Width() - Line.Width) / 2;
    else if (Flags & DT_RIGHT)
      X = R.Right - Line.Width;
    // Fills only behind each line's own width, not the whole of R.
    if (Opaque) P->fillRect(QRect(X, Y, Line.Width, LineHeight), FBrush.ToQBrush());
    L.Draw(P, X, Y, Line.Text, RightToLeft);
    for (int U : Underlined) {
      // Underline positions are display-text offsets; subtracting Start turns them into indexes
      // within this line.
      const int Index = U - Line.Start;
      // Skips characters past the line's end and those covered by an added ellipsis.
      if (Index < 0 || Index >= int(Line.Text.size()) || (Line.Text.endsWith(Ellipsis) && Index >= int(Line.Text.size()) - 3))
        continue;
      const int UX = X + L.Width(Line.Text.left(Index));
      const int UW = FM.horizontalAdvance(Line.Text[Index]);
      // The underline is a filled strip in the pen colour, at least 1 pixel below the baseline and
      // at least 1 pixel thick.
      const int UY = Y + FM.ascent() + std::max(1, FM.underlinePos());
      P->fillRect(QRect(UX, UY, UW, std::max(1, FM.lineWidth())), P->pen().color());
    }
    Y += LineHeight;
  }
  P->restore();
  Changed();
  return Result;
}

// Each set member maps to its DT flag. Members missing from the table add no flag.
unsigned TextFormatFlags(TTextFormatSet Format) {
  static const struct { TTextFormats Format; unsigned Flag; } Map[] = {
      {tfBottom, DT_BOTTOM}, {tfCalcRect, DT_CALCRECT}, {tfCenter, DT_CENTER}, {tfEditControl, DT_EDITCONTROL},
      {tfEndEllipsis, DT_END_ELLIPSIS}, {tfPathEllipsis, DT_PATH_ELLIPSIS}, {tfExpandTabs, DT_EXPANDTABS},
      {tfExternalLeading, DT_EXTERNALLEADING}, {tfLeft, DT_LEFT}, {tfModifyString, DT_MODIFYSTRING},
      {tfNoClip, DT_NOCLIP}, {tfNoPrefix, DT_NOPREFIX}, {tfRight, DT_RIGHT}, {tfRtlReading, DT_RTLREADING},
      {tfSingleLine, DT_SINGLELINE}, {tfTop, DT_TOP}, {tfVerticalCenter, DT_VCENTER}, {tfWordBreak, DT_WORDBREAK},
      {tfHidePrefix, DT_HIDEPREFIX}, {tfWordEllipsis, DT_WORD_ELLIPSIS},
  };
  unsigned Flags = 0;
  for (const auto& M : Map)
    if (Format.Contains(M.Format)) Flags |= M.Flag;
  return Flags;
}

void TCanvas::TextRect(TRect& R, const String& Text, TTextFormatSet Format) { DrawText(Text, R, TextFormatFlags(Format)); }

// A negative Len means the whole string.
int DrawText(TCanvas* Canvas, const String& Text, int Len, TRect& R, unsigned Flags) {
  return Canvas->DrawText(Len < 0 ? Text : Text.left(Len), R, Flags);
}

// ---- Pictures on the canvas ------------------------------------------------

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  // Draws at the graphic's own size. A null or empty graphic draws nothing and fires no change
  // events.
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
  Changed();
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  Graphic->Draw(this, R);
  Changed();
}

namespace {
// These raster operations work only on the raster engine, and the caller checks that. Every other
// mode replaces the destination pixels.
QPainter::CompositionMode CopyComposition(TCopyMode Mode) {
  switch (Mode) {
    case cmSrcAnd: return QPainter::RasterOp_SourceAndDestination;
    case cmSrcPaint: return QPainter::RasterOp_SourceOrDestination;
    case cmSrcInvert: return QPainter::RasterOp_SourceXorDestination;
    case cmNotSrcCopy: return QPainter::RasterOp_NotSource;
    case cmMergePaint: return QPainter::RasterOp_NotSourceOrDestination;
    default: return QPainter::CompositionMode_Source;
  }
}
}  // namespace

// Copies Source of Canvas, which may be this canvas, into Dest, scaling it. Only a canvas that has
// a pixel image can serve as a source; otherwise the copy modes draw nothing. cmDstInvert acts
// only on the raster engine.
void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  if (!Canvas || Dest.IsEmpty()) return;
  Changing();
  QPainter* P = Painter();
  P->save();
  const bool Raster = P->paintEngine() && P->paintEngine()->type() == QPaintEngine::Raster;
  switch (FCopyMode) {
    case cmBlackness: P->fillRect(Dest.ToQRect(), Qt::black); break;
    case cmWhiteness: P->fillRect(Dest.ToQRect(), Qt::white); break;
    case cmDstInvert:
      if (Raster) {
        P->setCompositionMode(QPainter::RasterOp_NotDestination);
        P->fillRect(Dest.ToQRect(), Qt::black);
      }
      break;
    default: {
      QImage Copy;
      // Copying first means that drawing onto this canvas's own image reads its pixels as they
      // were before the draw.
      if (Canvas == this) {
        if (QImage* Own = PixelImage()) Copy = Own->copy(Source.ToQRect());
      } else if (QImage* Img = Canvas->PixelImage()) {
        Copy = Img->copy(Source.ToQRect());
      }
      if (Copy.isNull()) break;
      if (Raster) P->setCompositionMode(CopyComposition(FCopyMode));
      P->drawImage(Dest.ToQRect(), Copy);
      break;
    }
  }
  P->restore();
  Changed();
}

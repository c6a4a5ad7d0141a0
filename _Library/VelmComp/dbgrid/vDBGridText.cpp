// The grid's text writer (plain, several lines, search highlight and markup
// fields), text widths, colours as markup hex and the line colour.
#include "vDBGrid.h"

#include "vHTMLDrawText.h"
#include "vpictool.h"

#include <QFontMetrics>
#include <QRegularExpression>

namespace {

// Data shown through the markup drawer stays text: a zero-width space after
// every "<" keeps any tag in it from being read.
String NoTags(const String& S) {
  String R = S;
  // A "<" in the data becomes "<" plus an invisible zero-width space, so "a<b" still reads the
  // same on screen.
  R.replace(u'<', QStringLiteral("<\u200B"));
  return R;
}

// A colour tag whose "#" value is no hexadecimal number is dropped, so the rest
// of the text is drawn.
String WithoutBadColors(const String& S) {
  static const QRegularExpression Tag(QStringLiteral("<(?:FONT\\s+COLOR|BGCOLOR|COLOR)\\s*=\\s*#([^>]*)>"),
                                      QRegularExpression::CaseInsensitiveOption);
  String R = S;
  qsizetype From = 0;
  for (;;) {
    const QRegularExpressionMatch M = Tag.match(R, From);
    if (!M.hasMatch()) break;
    // A capture that is empty or holds no hexadecimal number fails the base-16 conversion, so
    // "<COLOR=#>x" and "<COLOR=#zz>x" both become "x".
    bool Ok = false;
    M.captured(1).trimmed().toUInt(&Ok, 16);
    if (Ok) {
      From = M.capturedEnd();
    } else {
      R.remove(M.capturedStart(), M.capturedLength());
      // After a removal the search resumes at the same position, because the following text has
      // moved into it; after a valid tag it resumes past the tag.
      From = M.capturedStart();
    }
  }
  return R;
}

}  // namespace

String TvDBGrid::ColorToHTMLHex(TColor Color) {
  const unsigned V = unsigned(ColorToRGB(Color));
  // The low byte of the RGB value is written first, so a value 0x123456 gives "563412".
  return QStringLiteral("%1%2%3")
      .arg(V & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((V >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((V >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
      .toUpper();
}

int TvDBGrid::CellTextWidth(const String& Text, TFont* Font) const {
  TFont* Fn = Font ? Font : const_cast<TvDBGrid*>(this)->Canvas()->Font();
  // Measures with the given font, or with the canvas font when none is given; right-to-left mode
  // adds 2 pixels.
  return QFontMetrics(Fn->ToQFont()).horizontalAdvance(Text) + (BiDiMode() == bdRightToLeft ? 2 : 0);
}

void TvDBGrid::DrawGridCellText(const TRect& Rect, const String& Text, Cardinal Flags, TVerticalAlignment VAlign,
                                const String& AltText, bool MultiLine, TColumn* Column) {
  TCanvas* C = Canvas();
  TRect R = Rect;
  NormalizeRectOrientation(C, R);
  if (BiDiMode() == bdRightToLeft) Flags |= DT_RTLREADING;
  TField* F = Column ? Column->Field() : nullptr;
  const TOptionsHighlightText* HT = FOptionsEx2->HighlightText();
  const String Search = HT->HighlightText();
  // Highlighting needs a column, an active option, a search text, a field list that is empty or
  // names this column, and a case-insensitive match in the text.
  const bool Highlight = Column && HT->Active() && !Search.isEmpty() &&
                         (HT->HighlightInFields()->Count() == 0 ||
                          HT->HighlightInFields()->IndexOf(Column->FieldName()) >= 0) &&
                         Text.contains(Search, Qt::CaseInsensitive);
  const bool Html = F && IsHTMLText(F);

  // Markup text: the field's own, or the data with every find of the search text marked.
  auto Markup = [&](const String& Line) {
    if (Html) return WithoutBadColors(Line);
    String Open, Close;
    // Close is built by prepending, so tags close in reverse order of opening, as in "<B><FONT
    // ...>" and "</FONT></B>".
    if (HT->Bold()) Open += QStringLiteral("<B>"), Close.prepend(QStringLiteral("</B>"));
    if (HT->FontColor() != clNone)
      Open += QStringLiteral("<FONT COLOR=#%1>").arg(ColorToHTMLHex(HT->FontColor())),
          Close.prepend(QStringLiteral("</FONT>"));
    if (HT->BkColor() != clNone)
      Open += QStringLiteral("<BGCOLOR=#%1>").arg(ColorToHTMLHex(HT->BkColor())),
          Close.prepend(QStringLiteral("</BGCOLOR>"));
    String Out;
    qsizetype From = 0;
    for (;;) {
      const qsizetype P = Line.indexOf(Search, From, Qt::CaseInsensitive);
      if (P < 0) break;
      // Each find keeps the case of the data: with bold on and search "ab", "abcAB" becomes
      // "<B>ab</B>c<B>AB</B>".
      Out += NoTags(Line.mid(From, P - From)) + Open + NoTags(Line.mid(P, Search.size())) + Close;
      From = P + Search.size();
    }
    return Out + NoTags(Line.mid(From));
  };
  auto DrawMarkup = [&](const String& Line, TRect Box, bool WordWrap, TVerticalAlignment V) {
    // The drawer's codes: alignment 0 left, 1 right, 2 centre; layout 0 top, 1 centre, 2 bottom.
    const Byte Align = (Flags & DT_RIGHT) ? 1 : (Flags & DT_CENTER) ? 2 : 0;
    const Byte Layout = V == taVerticalCenter ? 1 : V == taAlignBottom ? 2 : 0;
    try {
      DrawHTMLText(this, C, Markup(Line), Box, false, true, WordWrap, false, Align, Layout, 0, 30, 0, clNone, nullptr,
                   -1);
    } catch (const Exception&) {
      // Markup the drawer cannot read leaves this text out, not the rest of the paint.
    }
  };

  if (MultiLine && (Flags & DT_WORDBREAK) && Text.contains(QLatin1String("\r\n"))) {
    const QStringList Lines = Text.split(QStringLiteral("\r\n"));
    const int H = C->TextHeight(QStringLiteral("Wq"));
    // The block of lines is placed as a whole, and a block taller than the cell starts at the top:
    // a height of 40 with 3 lines of 16 gives -8, clipped to 0; centring 2 lines gives (40-32)/2 =
    // 4.
    int Offset = R.Height() - int(Lines.size()) * H;
    Offset = VAlign == taAlignBottom ? Offset : VAlign == taVerticalCenter ? Offset / 2 : 0;
    if (Offset < 0) Offset = 0;
    int Top = R.Top + Offset;
    for (const String& Line : Lines) {
      TRect Band(R.Left, Top, R.Right, Top + H);
      if (Highlight || Html) DrawMarkup(Line, Band, false, taAlignTop);
      else ::DrawText(C, Line, -1, Band, (Flags & ~DT_WORDBREAK) | DT_SINGLELINE | DT_END_ELLIPSIS);
      Top += H;
    }
    return;
  }
  if (Highlight || Html) {
    DrawMarkup(Text, R, (Flags & DT_WORDBREAK) != 0, VAlign);
    return;
  }
  TRect Calc = R;
  ::DrawText(C, Text, -1, Calc, Flags | DT_CALCRECT);
  // The size is measured for Text, not for AltText; AltText is shown only when Text overflows and
  // AltText is not empty.
  const bool TooBig = Calc.Width() > R.Width() || Calc.Height() > R.Height();
  const String& Shown = TooBig && !AltText.isEmpty() ? AltText : Text;
  const int Spare = R.Height() - Calc.Height();
  if (Spare > 0) {
    if (VAlign == taAlignBottom) R.Top += Spare;
    else if (VAlign == taVerticalCenter) R.Top += Spare / 2;
  }
  ::DrawText(C, Shown, -1, R, Flags);
}

TColor TvDBGrid::DefaultLineColor(TColor Color) const {
  // clNone asks for the drawing style's default line colour.
  if (Color != clNone) return Color;
  return DrawingStyle() == gdsClassic ? TColor(0xC0C0C0) : TColor(0xF0F0F0);
}

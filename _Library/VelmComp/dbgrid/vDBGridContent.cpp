// What a data cell shows: a data image, a check box, a memo or picture glyph,
// the picture, rich text, memo text, a collapsed group's text, a password mask,
// a colour swatch, a data bar, a status indicator or the display text.
#include "vDBGrid.h"

#include "vImprovedComps_RichEdit.h"
#include "vdbtool.h"
#include "vpictool.h"

#include <QFontMetrics>
#include <QImage>

namespace {

bool IsRightToLeft(const TControl* C) { return C->BiDiMode() == bdRightToLeft; }

// The longest start of Text that, with "..." appended, is at most Width wide;
// Text itself when it fits. Only as many characters are measured as could fit.
String CutToWidth(const QFontMetrics& FM, const String& Text, int Width) {
  // A zero or negative width gives an empty string, without even the dots.
  if (Width <= 0) return String();
  // No character is narrower than one pixel: more than Width + 1 cannot fit.
  const qsizetype Reach = std::min<qsizetype>(Text.size(), qsizetype(Width) + 1);
  // The whole text is measured only when it lies within Reach characters, so a 10,000-character
  // memo in a 200-pixel cell is never measured in full.
  if (Reach == Text.size() && FM.horizontalAdvance(Text) <= Width) return Text;
  const String Dots = QStringLiteral("...");
  // This is a binary search over prefix lengths 0..Reach. Lo always holds a length taken as
  // fitting with the dots, and 0 counts as fitting, so the dots alone come back even when they
  // overflow. Rounding Mid up stops the loop from stalling when Hi = Lo + 1.
  qsizetype Lo = 0, Hi = Reach;
  while (Lo < Hi) {
    const qsizetype Mid = (Lo + Hi + 1) / 2;
    if (FM.horizontalAdvance(Text.left(Mid) + Dots) <= Width) Lo = Mid;
    else Hi = Mid - 1;
  }
  return Text.left(Lo) + Dots;
}

// A number from a value the application or the field gives; false when it is none.
bool NumberOf(const Variant& Answer, TField* F, double& Value) {
  try {
    // An empty Answer falls back to the field's own float. A conversion that throws, such as from
    // non-numeric text, becomes false, and each caller then keeps its default drawing.
    Value = !Answer.IsEmpty() ? Answer.AsDouble() : F->AsFloat();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

void TvDBGrid::DrawCellBitmap(const TRect& Rect, TBitmap* Bmp, const String& Align) {
  // An empty bitmap draws nothing.
  if (!Bmp || Bmp->Width() <= 0 || Bmp->Height() <= 0) return;
  TRect R = Rect;
  // "L" or "R" narrows the rect to the bitmap's width at that edge. Any other value, empty
  // included, keeps the full cell width.
  if (Align == u"L") R.Right = R.Left + Bmp->Width();
  else if (Align == u"R") R.Left = R.Right - Bmp->Width();
  // Vertical narrowing applies only to multi-line or fixed-height rows aligned top or bottom, and
  // only when the cell is more than 4 pixels taller than the bitmap. For example, a 16-pixel glyph
  // in a 40-pixel top-aligned row gets a 20-pixel rect at the top.
  if ((FRowLines > 1 || FRowFixHeight > 0) && FRowVerticalAlign != taVerticalCenter && Bmp->Height() + 4 < R.Height()) {
    if (FRowVerticalAlign == taAlignTop) R.Bottom = R.Top + Bmp->Height() + 4;
    else R.Top = R.Bottom - Bmp->Height() - 4;
  }
  DrawBitmapInRect(Canvas(), R, Bmp, false);
}

// Content is chosen by priority: data image, then glyph, then rich text, then memo text. Last come
// group text, password, swatch, data bar and status indicator, which can combine, with the display
// text as the fallback.
void TvDBGrid::DrawColumnCellContent(const TRect& Rect, TColumn* Column, TGridDrawState State,
                                     vdbgrid::TDataImageDef& DataImageDef) {
  TField* F = Column ? Column->Field() : nullptr;
  // With no field or an inactive grid, this method paints nothing.
  if (!F || !IsActive()) return;
  TCanvas* C = Canvas();
  TDataSet* DS = DataSource()->DataSet();
  TOptionsEditors* Ed = FOptionsEx2->Editors();
  TRect R = Rect;
  // An empty dataset turns the data image off. A def that is already in use is not resolved again
  // here.
  if (DS->IsEmpty()) DataImageDef.UseDataImage = false;
  else if (!DataImageDef.UseDataImage && FDataImagesIni->SectionExists(F->FieldName())) GetDataImageDef(F, DataImageDef);

  if (DataImageDef.UseDataImage) {
    String Text = DataImageDef.ShowText;
    // ShowText "+" means the field's display text. A leading apostrophe quotes literal text, so
    // "'+" shows a plus sign.
    if (Text == u"+") Text = F->DisplayText();
    else if (Text.startsWith(u'\'')) Text.remove(0, 1);
    if (!Text.isEmpty()) WriteCellText(R, Column, Text, false, Column->Alignment());
    String Align = DataImageDef.ImageAlignment;
    // Alignment "A" puts the image on the side opposite the text: right for left-justified
    // columns, left for the others.
    if (Align == u"A") Align = Column->Alignment() == taLeftJustify ? QStringLiteral("R") : QStringLiteral("L");
    int Index = DataImageDef.ImageIndex;
    // -3, which comes from a "#" definition, takes the image index from the field's own value.
    // Text that is not an integer gives -1, which draws no image.
    if (Index == -3) {
      bool Ok = false;
      Index = F->AsString().trimmed().toInt(&Ok);
      if (!Ok) Index = -1;
    }
    // -2 (text only) and indexes outside the list draw no image. A valid image is drawn on a
    // clBtnFace background and then scaled to the cell.
    if (FDataImageList && Index >= 0 && Index < FDataImageList->Count()) {
      TBitmap Bmp(FDataImageList->Width(), FDataImageList->Height());
      Bmp.Canvas()->Brush()->SetColor(clBtnFace);
      Bmp.Canvas()->FillRect(TRect(0, 0, Bmp.Width(), Bmp.Height()));
      FDataImageList->Draw(Bmp.Canvas(), 0, 0, Index);
      ResizeBitmap(&Bmp, R.Width(), R.Height(), false);
      DrawCellBitmap(R, &Bmp, Align);
    }
    return;
  }

  // A glyph: check box, memo or picture.
  int Glyph = -1;
  bool BoolGlyph = false;
  if (Ed->BoolGlyphs() && IsBool(F)) {
    // A null boolean draws nothing when the editor allows null, so the cell stays blank rather
    // than showing a check box.
    if (Ed->BoolAllowsNull() && F->IsNull()) return;
    Glyph = TvGlyphsRec::CheckIndex(FieldAsBooleanValue(F));
    BoolGlyph = true;
  } else if (IsGraphic(F)) {
    // In graphic content mode the picture itself is drawn, scaled to the cell, instead of a glyph.
    if (Ed->Graphic() == obtContent) {
      try {
        TBitmap Bmp;
        if (IsPictureGraphicType(LoadBitmapFromField(F, &Bmp))) {
          ResizeBitmap(&Bmp, R.Width(), R.Height(), false);
          DrawCellBitmap(R, &Bmp, String());
        }
      } catch (const Exception&) {
        // An unreadable picture leaves the cell empty.
      }
      return;
    }
    bool Null = false;
    try {
      // If IsNull throws, Null stays false and the glyph for a non-null picture is chosen.
      Null = F->IsNull();
    } catch (const Exception&) {
    }
    Glyph = TvGlyphsRec::PictureIndex(Null, int(FGlyphLookStyle));
  } else if (IsMemoGlyph(F)) {
    Glyph = TvGlyphsRec::MemoIndex(F->AsString().isEmpty(), int(FGlyphLookStyle));
  }
  if (Glyph >= 0) {
    TBitmap* Src = GlobalGlyphs().BmpFromIndex(Glyph, FScaleRatio, FCustomGlyphs);
    if (!Src) return;
    TBitmap Work;
    Work.Assign(Src);
    const TColor Text = ColorToRGB(C->Font()->Color());
    // The glyph is recoloured to the font colour only in unselected cells, only without
    // multi-select, and only when that colour is neither black, white nor similar to white by
    // ColorsSimilar.
    if (!State.Contains(gdSelected) && !Options().Contains(dgMultiSelect) && Text != clBlack && Text != clWhite &&
        !ColorsSimilar(Text, clWhite, 85))
      RecolorBitmap(Src, &Work, Text, clBlack);
    // Only check boxes are mirrored in right-to-left grids; memo and picture glyphs are not.
    if (BoolGlyph && IsRightToLeft(this)) Work.SetImage(Work.Image().mirrored(true, false));
    DrawCellBitmap(R, &Work, String());
    return;
  }

  // Text kinds.
  if (IsRichEdit(F)) {
    // The hidden rich-edit is created on first need and parented to the grid. It is never created
    // at design time, so there, and for non-memo fields, rich text falls through to the memo text
    // branch.
    if (!FRichText && !IsDesigning()) {
      FRichText = new TvRichEdit(this);
      FRichText->SetVisible(false);
      FRichText->SetParent(this);
    }
    if (FRichText && IsMemoField(F)) {
      DrawRichText(R, F->AsString(), clNone);
      return;
    }
  }
  if (IsMemoText(F)) {
    String Text = F->AsString();
    const QFontMetrics FM(C->Font()->ToQFont());
    // One-line rows join the lines with " | " and cut the result to the cell width less 4 pixels,
    // ending it with "..." when cut.
    if (FRowLines == 1) {
      Text.replace(QLatin1String("\r\n"), QLatin1String(" | "));
      Text = CutToWidth(FM, Text, R.Width() - 4);
    } else {
      // Word wrap lays out only what the cell can show: every visible line holds
      // at most a character per pixel, one line's worth more settles the last
      // visible line's wrap, and a centred or bottom text keeps a line beyond the
      // cell so that it still overflows as the whole text does.
      const int LineH = std::max(1, FM.height());
      // Example: a 50-pixel cell with 16-pixel lines gives Visible = 4, because a partly shown
      // line counts. Centred text adds Extra = 1, so at most 6 × (width + 3) characters are kept,
      // and the loop also cuts at the fifth line break.
      const qsizetype Visible = std::max(1, (R.Height() + LineH - 1) / LineH);
      const qsizetype Extra = FRowVerticalAlign == taAlignTop ? 0 : 1;
      qsizetype Cut = std::min<qsizetype>(Text.size(), (Visible + 1 + Extra) * (R.Width() + 3));
      const qsizetype Lines = Visible + Extra;
      for (qsizetype I = 0, At = -1; I < Lines && At < Cut; ++I) {
        At = Text.indexOf(u'\n', At + 1);
        if (At < 0) break;
        // A "\r" just before that break is cut as well, so no lone carriage return is left at the
        // end.
        if (I == Lines - 1) Cut = std::min(Cut, At > 0 && Text[At - 1] == u'\r' ? At - 1 : At);
      }
      Text.truncate(Cut);
    }
    WriteCellText(R, Column, Text, FRowLines >= 2, Column->Alignment());
    return;
  }
  // Each of the kinds below that draws clears DrawDefault, so the display text appears only when
  // none of them did. A colour swatch only moves the left edge, so text drawn later follows it.
  bool DrawDefault = true;
  String Text;
  if (GetCollapsedGroupText(F, Text)) {
    WriteCellText(R, Column, Text, false, Column->Alignment());
    DrawDefault = false;
  }
  if (IsPassword(F)) {
    // A "name=mask" line gives the mask; a bare name or an empty mask shows "***".
    const int I = FFieldsAsPassword->IndexOfName(F->FieldName());
    const String Mask = I >= 0 ? FFieldsAsPassword->ValueFromIndex(I) : String();
    WriteCellText(R, Column, Mask.isEmpty() ? QStringLiteral("***") : Mask, false, Column->Alignment());
    DrawDefault = false;
  }
  if (IsColor(F)) {
    const TColor Swatch = TextToColor(F->AsString().trimmed());
    if (Swatch != clNone) {
      // The swatch is a square set 2 pixels inside the cell, with a side of the cell height less
      // 4. The brush colour is restored afterwards for later fills and text.
      const TRect Sq(R.Left + 2, R.Top + 2, R.Left + R.Height() - 2, R.Bottom - 2);
      const TColor Saved = C->Brush()->Color();
      C->Brush()->SetColor(Swatch);
      C->FillRect(Sq);
      C->Brush()->SetColor(Saved);
      R.Left = Sq.Right;
    }
  }
  double Min = 0, Max = 0;
  TvDataBarText ValueType = dbtValue;
  TColor From = clNone, To = clNone;
  if (IsDataBar(F) && !F->IsNull() && Fields_GetDataBarSettings(F->FieldName(), Min, Max, ValueType, From, To)) {
    // The event may supply the value through ParamValue; an empty answer means the field's own
    // value is used.
    FireGeneralEvent(vdbgrid::geGetDataBarParam, Column, nullptr, Variant(), F);
    double V = 0;
    if (NumberOf(FGeneralEventRec.ParamValue, F, V)) {
      // DrawDataBar returns the fill ratio. The clear brush lets text drawn afterwards keep the
      // bar visible. dbtValue keeps DrawDefault, so the display text goes over the bar, while
      // dbtPercent writes the ratio, for example 0.42 as "42%".
      const double Ratio = DrawDataBar(C, R, V, Min, Max, From, To);
      C->Brush()->SetStyle(bsClear);
      if (ValueType == dbtPercent)
        WriteCellText(R, Column, FormatFloat(QStringLiteral("0"), Ratio * 100) + u'%', false, Column->Alignment());
      if (ValueType != dbtValue) DrawDefault = false;
    }
  }
  int Steps = 0;
  TvStatusBarType BarType{};
  TColor All = clNone, Done = clNone;
  if (IsStatusBar(F) && !F->IsNull() && Fields_GetStatusBarSettings(F->FieldName(), Steps, BarType, All, Done)) {
    FireGeneralEvent(vdbgrid::geGetStatusBarParam, Column, nullptr, Variant(), F);
    double V = 0;
    if (NumberOf(FGeneralEventRec.ParamValue, F, V)) {
      // The value is truncated to a whole number before it is drawn as steps.
      DrawStatusIndicator(C, R, int(V), Steps, BarType, All, Done);
      DrawDefault = false;
    }
  }
  if (DrawDefault) {
    String Text = F->DisplayText();
    // A number too wide for its cell is never shown cut (a clipped
    // "12345678,75" reads as another number): "#" marks say it does not fit.
    if (dynamic_cast<TNumericField*>(F)) {
      // Room takes off the 2-pixel left and 3-pixel right margins that WriteCellText applies.
      const int Room = R.Width() - 5;  // the cell writer's margins
      Text = FitNumberText(Text, 0, false, [&](const String& T) { return CellTextWidth(T) <= Room; });
    }
    WriteCellText(R, Column, Text, false, Column->Alignment());
  }
}

void TvDBGrid::WriteCellText(const TRect& Rect, TColumn* Column, const String& Text, bool ForceNoSplit,
                             TAlignment Alignment) {
  TCanvas* C = Canvas();
  TRect R = Rect;
  // Right-to-left text is placed by hand. X and Y come from the alignments with 2- or 3-pixel
  // margins, the height is measured on "Wg", and TextRect clips the text to R.
  if (IsRightToLeft(this)) {
    const int W = C->TextWidth(Text), H = C->TextHeight(QStringLiteral("Wg"));
    int X = R.Left + 2;
    if (Alignment == taRightJustify) X = R.Right - W - 3;
    else if (Alignment == taCenter) X = (R.Left + R.Right) / 2 - W / 2;
    int Y = R.Top + 2;
    if (FRowVerticalAlign == taAlignBottom) Y = R.Bottom - H - 2;
    else if (FRowVerticalAlign == taVerticalCenter) Y = (R.Top + R.Bottom) / 2 - H / 2;
    C->TextRect(R, X, Y, Text);
    return;
  }
  // These are the same margins as in the right-to-left branch: 2 pixels left, top and bottom, and
  // 3 pixels right.
  R.Left += 2, R.Top += 2, R.Right -= 3, R.Bottom -= 2;
  String T = Text;
  // One-line rows show each CRLF as the configured separator unless the caller sets ForceNoSplit.
  if (FRowLines == 1 && !ForceNoSplit)
    T.replace(QLatin1String("\r\n"), VelmCompConfig().vDBGridCfg.CellSingleLineEOLSeparator);
  if (FRowLines != 1) {
    DrawGridCellText(R, T, GridDrawTextFlags(Alignment, FRowVerticalAlign, false), FRowVerticalAlign, String(),
                     !ForceNoSplit, Column);
    return;
  }
  TField* F = Column ? Column->Field() : nullptr;
  // A date wider than its one-line cell is left-justified so that it is laid out from its start.
  if (F && IsDateField(F) && CellTextWidth(T) > R.Width()) Alignment = taLeftJustify;
  DrawGridCellText(R, T, GridDrawTextFlags(Alignment, FRowVerticalAlign, true), taAlignTop, String(), false, Column);
}

void TvDBGrid::DrawRichText(const TRect& Rect, const String& RTF, TColor BkColor) {
  if (!FRichText) return;
  TCanvas* C = Canvas();
  // A BkColor of clNone takes the canvas brush colour.
  FRichText->SetColor(BkColor == clNone ? C->Brush()->Color() : BkColor);
  FRichText->SetRTFText(RTF);
  TRect R(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1);
  int OffsetY = 0;
  // For centre or bottom alignment the RTF height is measured, and only spare room shifts the
  // text; taller content stays at the top. Example: a 40-pixel rect with 24-pixel text gives an
  // offset of 8 when centred and 16 at the bottom.
  if (FRowVerticalAlign != taAlignTop) {
    TRect M = R;
    FRichText->CalculateTextHeight(M);
    const int Spare = R.Height() - M.Height();
    if (Spare > 0) OffsetY = FRowVerticalAlign == taAlignBottom ? Spare : Spare / 2;
  }
  FRichText->DrawToCanvas(R, 0, OffsetY, C, false);
}

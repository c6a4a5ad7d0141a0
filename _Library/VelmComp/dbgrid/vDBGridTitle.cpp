// The grid's fixed cells: the corner, the indicator column with its glyph, check
// box and text, and the title cells with buttons, image, wrapped or turned text,
// sort mark, funnel and filter strip.
#include "vDBGrid.h"

#include "vpictool.h"
#include "vtool.h"

#include <QFontMetrics>

#include <memory>

namespace {
// Draws Glyph centred in R, recoloured to Color when given.
void DrawGlyphCentered(TCanvas* C, const TRect& R, TBitmap* Glyph, TColor Color) {
  // Draws nothing when Glyph is null; otherwise centres the image in R, with integer division
  // rounding the offset down.
  if (!Glyph) return;
  std::unique_ptr<TBitmap> Recolored;
  // A copy is only recoloured for a real colour; clNone and clBlack draw the glyph as it is, and
  // clBlack is also the colour passed to RecolorBitmap as the one to replace. The unique_ptr owns
  // the temporary copy and frees it on return, while Glyph is redirected to it for the drawing
  // below.
  if (Color != clNone && Color != clBlack) {
    Recolored = std::make_unique<TBitmap>();
    RecolorBitmap(Glyph, Recolored.get(), Color, clBlack);
    Glyph = Recolored.get();
  }
  // Transparency is set on whichever bitmap is drawn, so without a recolour it is set on the
  // caller's shared glyph itself.
  Glyph->SetTransparent(true);
  // Example: R 20 wide and a glyph 11 wide give a left offset of (20 - 11) / 2 = 4.
  C->Draw(R.Left + (R.Width() - Glyph->Width()) / 2, R.Top + (R.Height() - Glyph->Height()) / 2, Glyph);
}
}  // namespace

// ---- title lines --------------------------------------------------------------------------
void TvDBGrid::SplitTitleLine(String& S, int MaxWidth, bool ForceOnly, String& Head) {
  // S is in/out: on return Head holds the line cut off and S the rest. Head starts as the whole
  // text, so the early returns that clear S hand back all of it as the last line.
  Head = S;
  // Empty text, or a width under 3 outside ForceOnly mode, is not split at all.
  if (S.isEmpty() || (MaxWidth < 3 && !ForceOnly)) {
    S.clear();
    return;
  }
  const TOptionsFixedCell* O = FOptionsEx2->FixedCell();
  // A forced-wrap separator wins over any width: the text is cut at its first occurrence and the
  // separator is dropped. For example, if ';' were one, "Net;Sum" gives Head "Net" and S "Sum".
  if (!O->TitleForceWrapSeparators().isEmpty())
    for (qsizetype I = 0; I < S.size(); ++I)
      if (O->TitleForceWrapSeparators().contains(S[I])) {
        Head = S.left(I);
        S = S.mid(I + 1);
        return;
      }
  // Cut points: after a separator, or before a capital letter that follows a small one.
  TFont* Font = Canvas() ? Canvas()->Font() : TitleFont();
  const QFontMetrics FM(Font->ToQFont());
  qsizetype Cut = -1, I = 0;
  // The loop stops at the first prefix wider than MaxWidth and keeps the last cut point seen
  // before it. A text separator cuts after itself, so it stays in Head. A capital after a small
  // letter cuts before the capital: "OrderDate" gives Cut 5, so Head is "Order" and S is "Date".
  // If the whole text fits, a found cut point still splits it.
  for (; I < S.size(); ++I) {
    if (!ForceOnly && FM.horizontalAdvance(S.left(I + 1)) > MaxWidth) break;
    if (O->TitleTextSeparators().contains(S[I])) Cut = I + 1;
    else if (O->TitleTextCaseSeparator() && I > 0 && S[I] >= u'A' && S[I] <= u'Z' && S[I - 1] >= u'a' &&
             S[I - 1] <= u'z')
      Cut = I;
    // ForceOnly ignores width and takes the first cut point found.
    if (ForceOnly && Cut > 0) break;
  }
  // With no cut point, text that fitted entirely becomes the last line. Otherwise it is hard-cut
  // at the character that overflowed, and at least one character is taken so callers looping on S
  // always progress. For example, I = 0 gives Cut 1.
  if (Cut <= 0) {
    if (I >= S.size()) {
      S.clear();
      return;
    }
    Cut = std::max<qsizetype>(I, 1);
  }
  Head = S.left(Cut);
  S = S.mid(Cut);
}

// Avail is the cell width for flat text, or the cell height for turned text.
QStringList TvDBGrid::TitleLinesOf(const String& Caption, int Avail, bool Rotate) {
  QStringList Lines;
  String Rest = Caption, Head;
  if (!Rotate) {
    // Flat titles get at most FTitleLines - 1 splits. The last line takes whatever remains,
    // however wide, and is clipped when drawn. With FTitleLines 1 the caption stays one line.
    for (int K = 1; K < FTitleLines && !Rest.isEmpty(); ++K) {
      SplitTitleLine(Rest, Avail, false, Head);
      Lines << Head.trimmed();
    }
    if (!Rest.isEmpty()) Lines << Rest.trimmed();
  } else {
    // Turned text is split until used up, capped at 9 lines; heads that are blank after trimming
    // are skipped.
    while (!Rest.isEmpty() && Lines.size() < 9) {
      SplitTitleLine(Rest, Avail, false, Head);
      if (!Head.trimmed().isEmpty()) Lines << Head.trimmed();
    }
  }
  // Removes lines that came out empty, e.g. from a separator at the end of the caption.
  Lines.removeAll(String());
  return Lines;
}

// Returns the smallest x at which a line starts, or R.Left when there is nothing to draw.
// DrawTitleContent places the title image just left of that x.
int TvDBGrid::DrawTitleText(TColumn* Column, String Caption, const TRect& R, TAlignment Alignment) {
  TCanvas* C = Canvas();
  bool Rotate = FOptionsEx2->FixedCell()->RotateTitleText();
  // The handler runs before layout and may change the font, the caption and the rotation for this
  // cell.
  if (OnGetFixedRowState) OnGetFixedRowState(this, Column->Index(), Column, C->Font(), Caption, Rotate);
  const QStringList Lines = TitleLinesOf(Caption, Rotate ? R.Height() : R.Width(), Rotate);
  if (Lines.isEmpty()) return R.Left;
  C->Brush()->SetStyle(bsClear);
  // A line's height is measured on a string with both a tall letter and a descender.
  const int LineH = C->TextHeight(QStringLiteral("Wg"));
  const int Block = LineH * int(Lines.size());
  int Leftmost = R.Right;
  if (!Rotate) {
    // The block of lines is centred vertically. For example, a height of 40 with two lines of 14
    // gives Y = Top + 6.
    int Y = R.Top + (R.Height() - Block) / 2;
    for (const String& L : Lines) {
      const int W = C->TextWidth(L);
      // Right, centre or left alignment, with left text starting at R.Left + 1. The clamp keeps a
      // line wider than R starting at the left edge, so it is cut off on the right.
      int X = Alignment == taRightJustify ? R.Right - W : Alignment == taCenter ? R.Left + (R.Width() - W) / 2 : R.Left + 1;
      X = std::max(X, R.Left + 1);
      // Each line is clipped to its own band, intersected with R.
      TRect Clip(R.Left, std::max(Y, R.Top), R.Right, std::min(Y + LineH, R.Bottom));
      C->TextRect(Clip, X, Y, L);
      Leftmost = std::min(Leftmost, X);
      Y += LineH;
    }
  } else {
    const int OldOrientation = C->Font()->Orientation();
    // Orientation is in tenths of a degree, so 900 is a quarter turn. Lines are stacked left to
    // right, and the block is centred across the cell width.
    C->Font()->SetOrientation(900);
    int X = R.Left + (R.Width() - Block) / 2;
    for (const String& L : Lines) {
      const int W = C->TextWidth(L);
      // Left-justified text starts near the bottom. Right-justified text starts W below the top,
      // so it ends at the top. Centred text is placed by (H + W) / 2; for example, H 60 and W 40
      // give Top + 50.
      const int Y = Alignment == taRightJustify ? R.Top + W : Alignment == taCenter ? R.Top + (R.Height() + W) / 2 : R.Bottom - 2;
      C->TextOut(X, Y, L);
      Leftmost = std::min(Leftmost, X);
      X += LineH;
    }
    // The old orientation is restored so that later cells are not drawn turned.
    C->Font()->SetOrientation(OldOrientation);
  }
  // The brush is back to solid after the clear-brush text so that later fills paint their
  // background.
  C->Brush()->SetStyle(bsSolid);
  return Leftmost;
}

// ---- room in a title ----------------------------------------------------------------------
bool TvDBGrid::HasRoomForFunnel(int Width) const {
  // True only if the title keeps more than its scaled minimum text width after the funnel glyph
  // plus 2 px. For example, width 40, funnel 16 and minimum 20 give 40 - 18 = 22 > 20.
  return Width - (GlobalGlyphs().FilterWidth(FScaleRatio) + 2) > ScaleValue(FOptionsEx2->FixedCell()->TitleTextMinWidth());
}
bool TvDBGrid::HasRoomForTitleImage(int Width) const {
  // Without an image list the image counts as zero width, and only the spacing is reserved.
  const int ImageW = FTitleImageList ? FTitleImageList->Width() : 0;
  return Width - (ScaleValue(FOptionsEx2->FixedCell()->TitleImageSpace()) + ImageW) >
         ScaleValue(FOptionsEx2->FixedCell()->TitleTextMinWidth());
}

bool TvDBGrid::IsInFunnelButton(const TRect& Cell, const TPoint& P, TColumn* Column) {
  if (!Column) return false;
  // Hit area: the data area inset 1 px, checked for room, then inset 2 px more, with a glyph-wide
  // strip at the right edge, or at the left edge in right-to-left mode.
  TRect R = GetDataAreaRect(Cell);
  R = TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  if (!CanShowFunnel(Column->Index()) || !HasRoomForFunnel(R.Width())) return false;
  R = TRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
  const int W = GlobalGlyphs().FilterWidth(FScaleRatio);
  if (BiDiMode() == bdRightToLeft) R.Right = R.Left + W;
  else R.Left = R.Right - W;
  // Half-open test: the right and bottom edges are outside.
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// ---- the cells --------------------------------------------------------------------------------
void TvDBGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  // While the update lock is set, no fixed cell is painted.
  if (ExUpdateLock) return;
  // TitleOff is the number of rows above the data, so data row = ARow - TitleOff.
  const int TitleOff = TitleRowIndex() + 1;
  // These flags are reset for every cell, so with a closed dataset both stay false.
  isActiveRow = isHotTrackRow = false;
  if (IsActive()) {
    isActiveRow = DataLink()->ActiveRecord() == ARow - TitleOff;
    isHotTrackRow = ARow == FMouseOverRow;
  }
  const bool Title = ARow < TitleOff, Indicator = ACol <= IndicatorColIndex();
  // Data cells go to the inherited drawing; only the corner, indicator and title cells are drawn
  // here.
  if (!Title && !Indicator) {
    TDBGrid::DrawCell(ACol, ARow, ARect, AState);
    return;
  }
  TCanvas* C = Canvas();
  TColumn* Column = nullptr;
  if (!Indicator) {
    // A raw column with no data column behind it, or a hidden column, is left unpainted.
    const int DataCol = RawToDataColumn(ACol);
    if (DataCol < 0 || DataCol >= Columns()->Count()) return;
    Column = Columns()->Items(DataCol);
    if (!Column->Showing()) return;
  }
  TColor Back, TextColor;
  if (Column) {
    Back = Column->Title()->Color();
    TextColor = Column->Title()->Font()->Color();
    // The column's own title font colour is used only when the option is off and that column has
    // its own title font assigned; otherwise the grid's title font colour is used.
    if (FOptionsEx2->Appearance()->TitleFontStyleColor() || !Column->AssignedValues().Contains(cvTitleFont))
      TextColor = TitleFont()->Color();
  } else {
    Back = FixedColor();
    TextColor = TitleFont()->Color();
  }
  const bool ColLines = Options().Contains(dgColLines), RowLines = Options().Contains(dgRowLines);
  TRect R = ARect;
  // Without grid lines, cells are shifted 1 px so that neighbouring fixed cells do not merge.
  if (!ColLines && !RowLines && Indicator && !Title) R.Top += 1;
  if (!ColLines) R.Left += 1;
  // The hot-track state is added for the cell under the mouse so that the background and the
  // funnel react to it.
  if (MMoveCoord.X == ACol && MMoveCoord.Y == ARow) AState += gdHotTrack;
  TRect Back_R = R;
  // The title background starts below the title-line strip, which DrawTitleLine paints.
  if (Title) Back_R.Top += FTitleLineText->SumHeight;
  C->Brush()->SetColor(Back);
  DrawCellBackground(Back_R, Back, AState, ACol, ARow);
  // The corner cell gets the title row and indicator column; the indicator is drawn only with an
  // open dataset; every other fixed cell is a column title.
  if (Title && Indicator) {
    DrawCornerCell(R, AState, TextColor);
  } else if (Indicator) {
    if (IsActive()) DrawIndicatorCell(R, ARow - TitleOff, AState, TextColor);
  } else {
    if (FTitleLineText->SumHeight > 0) DrawTitleLine(ACol, R, Back, TextColor);
    DrawTitleContent(R, ACol, Column, AState, TextColor);
  }
  C->Brush()->SetColor(Back);
  // Borders use the unshifted ARect. The trims below change only the rectangle passed to the end
  // event.
  DrawFixedCellBorders(ARect, AState);
  if (!ColLines) R.Right -= 1;
  if (!RowLines) R.Bottom -= 1;
  if (OnDrawTitleCellEnd) OnDrawTitleCellEnd(this, ACol, ARow, R, AState);
}

void TvDBGrid::DrawFixedCellBorders(const TRect& R, TGridDrawState AState) {
  TCanvas* C = Canvas();
  const TOptionsAppearance* A = FOptionsEx2->Appearance();
  const bool ColLines = Options().Contains(dgColLines), RowLines = Options().Contains(dgRowLines);
  // A title inside its field group closes it with the group's own line colour.
  const bool InGroup = std::exchange(FTitleCellInGroup, false);
  // The raised 3D edge is drawn only in the classic style with both grid lines, no custom title
  // line colours, and an unpressed cell.
  if (Ctl3D() && ColLines && RowLines && A->TitleRowLineColor() == clNone && A->TitleColLineColor() == clNone &&
      DrawingStyle() == gdsClassic && !AState.Contains(gdPressed)) {
    TRect E = R;
    DrawEdge(C, E, BDR_RAISEDINNER, BF_BOTTOMRIGHT);
    DrawEdge(C, E, BDR_RAISEDINNER, BF_TOPLEFT);
  }
  // Bottom is exclusive, so the row line goes on the last pixel row, Bottom - 1.
  if (RowLines && A->TitleRowLineColor() != clNone) {
    C->Pen()->SetColor(A->TitleRowLineColor());
    C->Pen()->SetStyle(A->TitleRowLineStyle());
    C->MoveTo(R.Left, R.Bottom - 1);
    C->LineTo(R.Right, R.Bottom - 1);
  }
  // The in-group colour replaces the normal column line colour only when it is set.
  const TColor ColLine =
      InGroup && A->TitleColInGroupLineColor() != clNone ? A->TitleColInGroupLineColor() : A->TitleColLineColor();
  if (ColLines && ColLine != clNone) {
    C->Pen()->SetColor(ColLine);
    C->Pen()->SetStyle(A->TitleColLineStyle());
    C->MoveTo(R.Right - 1, R.Top);
    C->LineTo(R.Right - 1, R.Bottom);
  }
  // The pen style is reset for later drawing; the pen colour is left as set.
  C->Pen()->SetStyle(psSolid);
}

void TvDBGrid::DrawCornerCell(const TRect& ARect, TGridDrawState AState, TColor TextColor) {
  TCanvas* C = Canvas();
  TRect R = GetDataAreaRect(ARect);
  R = TRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  if (AState.Contains(gdPressed)) {
    // When pressed, the content moves down and its right edge out by 1 px.
    R.Top += 1;
    R.Right += 1;
  }
  const String& Text = FFixedColText->TitleText();
  if (!Text.isEmpty()) {
    C->Font()->Assign(TitleFont());
    C->Font()->SetColor(TextColor);
    C->Brush()->SetStyle(bsClear);
    // The text starts 11 px in, leaving the 11 px slot at the left for the title button glyph.
    DrawGridCellText(TRect(R.Left + 11, R.Top, R.Right, R.Bottom), Text,
                     GridDrawTextFlags(FFixedColText->TextAlign(), taVerticalCenter, true), taVerticalCenter, String(),
                     false, nullptr);
    C->Brush()->SetStyle(bsSolid);
  }
  if (FOptionsEx2->FixedCell()->TitleExBtn()) {
    // The button glyph fills the whole cell when there is no text, else the 11 px slot. Its index
    // depends on whether a filter is on.
    const TRect G = Text.isEmpty() ? R : TRect(R.Left, R.Top, R.Left + 11, R.Bottom);
    DrawGlyphCentered(C, G, GlobalGlyphs().BmpFromIndex(TvGlyphsRec::TitleExIndex(IsFiltered()), FScaleRatio, FCustomGlyphs),
                      TextColor);
  }
  if (FOptionsEx2->Filters()->TextBar()) {
    const TRect S = GetTextBarRect(ARect, true);
    TBitmap* G = GlobalGlyphs().BmpFromIndex(TvGlyphsRec::FilterBarIndex(IsFiltered()), FScaleRatio, FCustomGlyphs);
    // The filter bar's glyph is drawn when one exists and the fixed column is wider than 10 px;
    // otherwise the letter "X" is drawn in the bar.
    if (G && FFixedColText->FixedColWidth() > 10) {
      DrawGlyphCentered(C, GetTextBarRect(ARect, false), G, TextColor);
    } else {
      C->Font()->SetColor(TextColor);
      C->Brush()->SetStyle(bsClear);
      DrawGridCellText(S, QStringLiteral("X"), GridDrawTextFlags(taCenter, taVerticalCenter, true), taVerticalCenter,
                       String(), false, nullptr);
      C->Brush()->SetStyle(bsSolid);
    }
  }
}

void TvDBGrid::DrawIndicatorCell(const TRect& ARect, int DataRow, TGridDrawState AState, TColor TextColor) {
  TCanvas* C = Canvas();
  TDataSet* DS = DataSource()->DataSet();
  const bool Defined = FFixedColText->HasText();
  const bool ShowIndicator = FFixedColText->ShowIndicator();
  TGridDataLink* L = DataLink();
  // Rows outside the buffered records are skipped.
  if (DataRow < 0 || DataRow >= L->RecordCount()) return;
  if (Defined && !DS->IsEmpty()) {
    // The active record is moved to DataRow so that RowText and IsRecordSelected read this row's
    // fields. It is put back on both the normal and the exception path.
    const int OldActive = L->ActiveRecord();
    L->SetActiveRecord(DataRow);
    try {
      TRect R(ARect.Left + 1, ARect.Top + 1, ARect.Right - 1, ARect.Bottom - 1);
      if (AState.Contains(gdPressed)) R.Left += 1;
      // The 11 px slot at the left is left for the indicator glyph.
      if (ShowIndicator) R.Left += 11;
      String Text = FFixedColText->RowText();
      C->Font()->Assign(FFixedColText->ParentFont() ? Font() : FFixedColText->Font());
      C->Font()->SetColor(TextColor);
      bool Checked = IsRecordSelected(DataRow == OldActive, DataRow);
      // The handler may change the font, the text and the check state for this row.
      if (OnGetFixedColState) OnGetFixedColState(this, DataRow == OldActive, C->Font(), Text, Checked);
      if (FFixedColText->ShowCheckbox()) {
        TBitmap* G = GlobalGlyphs().BmpFromIndex(TvGlyphsRec::CheckIndex(Checked), FScaleRatio, FCustomGlyphs);
        // The check box is drawn only if it fits. Without a text mask it is centred in the whole
        // area; with one it sits at the left, and the text starts 3 px after it.
        if (G && G->Width() <= R.Width()) {
          const TRect Box = FFixedColText->TextMask().isEmpty() ? R : TRect(R.Left, R.Top, R.Left + G->Width(), R.Bottom);
          DrawGlyphCentered(C, Box, G, clNone);
          if (!FFixedColText->TextMask().isEmpty()) R.Left += G->Width() + 3;
        }
      }
      if (!FFixedColText->TextMask().isEmpty() && R.Width() > 2) {
        R.Right = ARect.Right - 1;
        // Text wraps only when several row lines are allowed and it does not fit on one line.
        const bool Multi = FRowLines > 1 && C->TextWidth(Text) >= R.Width();
        C->Brush()->SetStyle(bsClear);
        DrawGridCellText(R, Text, GridDrawTextFlags(FFixedColText->TextAlign(), FRowVerticalAlign, !Multi),
                         FRowVerticalAlign, String(), Multi, nullptr);
        C->Brush()->SetStyle(bsSolid);
      }
    } catch (...) {
      L->SetActiveRecord(OldActive);
      throw;
    }
    L->SetActiveRecord(OldActive);
  }
  if (ShowIndicator) {
    // The indicator uses the 11 px slot when text is defined, else the whole cell. Current
    // compares with the restored active record.
    const TRect G = Defined ? TRect(ARect.Left, ARect.Top, ARect.Left + 11, ARect.Bottom) : ARect;
    const bool Current = DataRow == L->ActiveRecord();
    // The grid counts as read-only when editing is off, the grid is read-only, or the dataset
    // cannot be modified.
    const bool ReadOnlyGrid = !Options().Contains(dgEditing) || ReadOnly() || !DS->CanModify();
    bool Selected = false;
    // Selection shows in the indicator only without check boxes; with them, the box shows it.
    if (!FFixedColText->ShowCheckbox()) Selected = IsRecordSelected(false, DataRow);
    const int Index = TvGlyphsRec::RecordIndicatorIndex(Current, Selected, ReadOnlyGrid, DS->State());
    // The chosen index is kept in ActBmp; a negative index draws nothing.
    ActBmp = Index;
    if (Index >= 0) DrawGlyphCentered(C, G, GlobalGlyphs().BmpFromIndex(Index, FScaleRatio, FCustomGlyphs), TextColor);
  }
}

void TvDBGrid::DrawTitleContent(const TRect& ARect, int ACol, TColumn* Column, TGridDrawState AState, TColor TextColor) {
  TCanvas* C = Canvas();
  C->Font()->Assign(Column->Title()->Font());
  C->Font()->SetColor(TextColor);
  C->Brush()->SetColor(Column->Title()->Color());
  const TRect Content = GetDataAreaRect(ARect);
  TRect R = Content;
  if (AState.Contains(gdPressed)) {
    R.Top += 1;
    R.Right += 1;
  }
  TField* F = Column->Field();
  const int DataCol = Column->Index();
  // Funnel, then sort mark, at the right.
  TRect Funnel, Sort;
  // Space is taken from the right: the funnel (glyph + 2) with a 2 px gap, then the sort mark with
  // a 4 px gap. The sort mark is used only if the minimum text width still remains. Example: width
  // 100 and funnel 16 leave R.Right at 80; a sort width of 10 and minimum 20 pass (80 > 32), so R
  // ends 66 wide.
  const bool ShowFunnel = CanShowFunnel(DataCol) && HasRoomForFunnel(R.Width());
  if (ShowFunnel) {
    const int W = GlobalGlyphs().FilterWidth(FScaleRatio) + 2;
    Funnel = TRect(R.Right - W, R.Top, R.Right, R.Bottom);
    R.Right = Funnel.Left - 2;
  }
  // P is the column's 1-based place among the sort fields, and 0 when the column is not sorted.
  const int P = PosInSortField(Column->FieldName());
  const int SortW = GlobalGlyphs().SortWidth(FScaleRatio);
  const bool ShowSort = P >= 1 && R.Width() > SortW + 2 + ScaleValue(FOptionsEx2->FixedCell()->TitleTextMinWidth());
  if (ShowSort) {
    Sort = TRect(R.Right - SortW, R.Top, R.Right, R.Bottom);
    R.Right = Sort.Left - 4;
  }
  const int ButtonsW = TitleButtonsWidth(F, false);
  const int ButtonsLeft = R.Left;
  R.Left += ButtonsW;
  int ImageIndex = -1;
  const bool HasImage = F && FTitleImageList && GetTitleImageIndex(F, ImageIndex) && HasRoomForTitleImage(R.Width());
  if (HasImage) R.Left += FTitleImageList->Width() + ScaleValue(FOptionsEx2->FixedCell()->TitleImageSpace());
  const int M = ScaleValue(2);
  // Margins are added only where the text would touch the cell's edge.
  if (R.Left <= ARect.Left) R.Left += M;
  if (R.Right >= ARect.Right) R.Right -= M;
  // The text is drawn first because the title image is placed from its leftmost x.
  const int TextLeft = DrawTitleText(Column, Column->Title()->Caption(), R, Column->Title()->Alignment());
  // Buttons need the image list; GetTitleButtonList fills FTitleButtonIndexes, which are drawn
  // left to right with the image spacing between them.
  if (ButtonsW > 0 && FTitleImageList) {
    GetTitleButtonList(F);
    int X = ButtonsLeft + ScaleValue(FOptionsEx2->FixedCell()->TitleImageSpace());
    const int Y = R.Top + (R.Height() - FTitleImageList->Height()) / 2;
    for (int Index : FTitleButtonIndexes) {
      FTitleImageList->Draw(C, X, Y, Index);
      X += FTitleImageList->Width() + ScaleValue(FOptionsEx2->FixedCell()->TitleImageSpace());
    }
  }
  if (HasImage) {
    // The image ends one spacing before the text's left edge, or before R.Right if that is further
    // left.
    const int X = std::min(TextLeft, R.Right) - ScaleValue(FOptionsEx2->FixedCell()->TitleImageSpace()) -
                  FTitleImageList->Width();
    FTitleImageList->Draw(C, X, R.Top + (R.Height() - FTitleImageList->Height()) / 2, ImageIndex);
  }
  if (ShowSort) {
    // The grid-wide FSortDesc is used when there is no sorter and no OnChangeSortEx handler;
    // otherwise the direction is asked per field.
    const bool Desc = !FSorter && !OnChangeSortEx ? FSortDesc : GetSortDirection(Column->FieldName());
    TBitmap* G = GlobalGlyphs().BmpFromIndex(TvGlyphsRec::SortIndex(Desc), FScaleRatio, FCustomGlyphs);
    DrawGlyphCentered(C, Sort, G, C->Font()->Color());
    // A secondary sort level shows P - 1 dots of 2×2 px, 3 px apart, leftward from the right edge,
    // just above the glyph. For example, P = 3 gives dots ending at Sort.Right - 2 and Sort.Right
    // - 5.
    if (P > 1) {
      const int GlyphH = G ? G->Height() : SortW;
      const int Top = Sort.Top + (Sort.Height() - GlyphH) / 2 - 1;
      C->Brush()->SetColor(C->Font()->Color());
      for (int K = 0; K < P - 1; ++K) {
        const int Right = Sort.Right - 2 - 3 * K;
        C->FillRect(TRect(Right - 2, Top, Right, Top + 2));
      }
      // The brush is put back to the title colour after the dots.
      C->Brush()->SetColor(Column->Title()->Color());
    }
  }
  if (ShowFunnel && F) {
    const bool Active = IsFieldFiltered(F->FieldName());
    const bool Hot = MMoveCoord.X == ACol && MMoveCoord.Y == TitleRowIndex();
    // The funnel is drawn when its filter is on, when the option does not limit it to active
    // filters, or when the mouse is over the title. Its space stays reserved either way.
    if (Active || !FOptionsEx2->Filters()->FunnelBtnActiveOnly() || Hot)
      DrawGlyphCentered(C, Funnel, GlobalGlyphs().BmpFromIndex(TvGlyphsRec::FilterIndex(Active), FScaleRatio, FCustomGlyphs),
                        clNone);
  }
  // The filter text strip is skipped on the column whose filter is being edited.
  if (CanShowTextBar(DataCol) && FOptionsEx2->Filters()->FEditColumnIndex != DataCol) DrawTextStrip(ARect, F);
  // Whether the title lies in a field group is kept for DrawFixedCellBorders, which DrawCell calls
  // next.
  if (FOptionsEx2->Groups()->Active()) FTitleCellInGroup = DrawGroupBand(ACol, ARect, AState);
}

void TvDBGrid::DrawTextStrip(const TRect& Cell, TField* Field) {
  if (!Field) return;
  TCanvas* C = Canvas();
  const TOptionsFilters* O = FOptionsEx2->Filters();
  TRect R = GetTextBarRect(Cell, true);
  // A strip with no width draws nothing, not even its frame.
  if (R.Width() <= 0) return;
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(O->TextBkColor());
  C->FillRect(R);
  C->Brush()->SetColor(clWindowFrame);
  C->FrameRect(R);
  const String Text = O->EditValues()->Values(Field->FieldName());
  // Square is the clear-button box at the right; the text runs between a 3 px margin and that box.
  const int Square = std::max(0, R.Height() - 4);
  TRect T(R.Left + 3, R.Top, R.Right - 3 - Square, R.Bottom - 1);
  // A status of "E" draws the value in red.
  C->Font()->SetColor(TextBarStatus(Field->FieldName()) == QLatin1String("E") ? clRed : clWindowText);
  C->Brush()->SetStyle(bsClear);
  DrawGridCellText(T, Text, GridDrawTextFlags(taLeftJustify, taVerticalCenter, true) | DT_END_ELLIPSIS,
                   taVerticalCenter, String(), false, nullptr);
  // The separator line and the "x" clear mark appear only when a value is set.
  if (!Text.isEmpty()) {
    const TRect X(R.Right - 2 - Square, R.Top + 2, R.Right - 2, R.Bottom - 2);
    C->Pen()->SetColor(clGrayText);
    C->MoveTo(X.Left - 1, X.Top);
    C->LineTo(X.Left - 1, X.Bottom);
    C->Font()->SetColor(clGrayText);
    DrawGridCellText(X, QStringLiteral("x"), GridDrawTextFlags(taCenter, taVerticalCenter, true), taVerticalCenter,
                     String(), false, nullptr);
  }
  C->Brush()->SetStyle(bsSolid);
}

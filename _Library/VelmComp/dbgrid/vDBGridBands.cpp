// The two bands across the data grid's title cells: the title line (lines of
// text over the whole title row, a record count for instance) and the
// field-group band (bracket lines with a collapse button, or one merged cell
// with the group's title). Title cells' painting calls them piece by piece.
#include "vDBGrid.h"
#include "vDBGridOptions.h"

#include "GraphUtil.h"
#include "SysUtils.h"
#include "vdbtool.h"

// ---- title line ----------------------------------------------------------------------------

void TvDBGrid::DrawTitleLine(int ACol, const TRect& ARect, TColor Background, TColor TextColor) {
  TTitleLineText* L = FTitleLineText;
  if (L->SumHeight <= 0) return;
  try {
    // Only the indicator column's cell resets PosLeft, so each paint pass starts the band at the
    // first title cell. PosRight only grows to the rightmost cell edge painted so far and is
    // clipped to the client width. Example: cells ending at 120 and 240 with a client width of 200
    // give PosRight 120, then 200.
    if (ACol == IndicatorOffset()) L->PosLeft = ARect.Left;
    L->PosRight = std::min(std::max(L->PosRight, ARect.Right), ClientWidth());
    // Each title cell refills the whole band painted so far, from one pixel left of PosLeft to
    // PosRight. The band ends one pixel above SumHeight, which is where the separator line goes.
    const TRect Band(L->PosLeft - 1, 0, L->PosRight, L->SumHeight - 1);
    TCanvas* C = Canvas();
    TColor Fill = L->Color();
    // clNone means the band has no colour of its own and takes the cell's background.
    if (Fill == clNone) Fill = Background;
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Fill);
    C->FillRect(Band);
    C->Font()->Assign(L->Font());
    // With ParentFont the band keeps its own font face and size but uses the cell's text colour.
    if (L->ParentFont()) C->Font()->SetColor(TextColor);
    String Text = L->Text();
    // The handler gets the band rectangle and may change Text through the reference, including
    // clearing it to skip the text.
    if (OnDrawTitleLine) OnDrawTitleLine(this, Band, Text);
    if (Text.isEmpty()) return;
    // '|' splits the text into lines, and the first empty part ends the list. So "A||B" draws only
    // "A", and a trailing '|' adds nothing.
    const QStringList All = Text.split(u'|');
    QStringList Parts;
    for (const String& P : All) {
      if (P.isEmpty()) break;
      Parts << P;
    }
    const int N = int(Parts.size());
    const int H = L->LineHeight;
    // G is the even gap above, between and below the lines: the height left over after N lines,
    // split into N+1 parts (Top is 0). Example: Bottom 49, H 15, N 2 gives (49-30)/3 = 6, so the
    // lines start at y 6 and y 27.
    const int G = N ? (Band.Bottom - H * N) / (N + 1) : 0;
    C->Brush()->SetStyle(bsClear);
    for (int I = 1; I <= N; ++I) {
      String Part = Parts[I - 1];
      // "%d" becomes the record count only while the grid is active. Otherwise the part is drawn
      // with "%d" as written.
      if (IsActive() && Part.contains(QStringLiteral("%d"))) {
        // A part the formatter refuses (a stray "%") is drawn as it stands.
        try {
          Part = Format(Part, {DataSource()->DataSet()->RecordCount()});
        } catch (...) {
        }
      }
      const int W = C->TextWidth(Part);
      int X = Band.Left + 2;
      // Left alignment is the default. Each alignment keeps a 2-pixel margin from the band edges,
      // except centring.
      if (L->TextAlign() == taRightJustify) X = Band.Right - W - 2;
      else if (L->TextAlign() == taCenter) X = Band.Left + (Band.Width() - W) / 2;
      // TextRect clips every line to the band, so a long part cannot spill into the grid.
      C->TextRect(Band, X, G * I + H * (I - 1), Part);
    }
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetWidth(1);
    C->Pen()->SetColor(TColor(0x808080));
    // Draws a grey rule on the band's last pixel row, which separates it from the title cells
    // below.
    C->MoveTo(Band.Left, L->SumHeight - 1);
    C->LineTo(Band.Right, L->SumHeight - 1);
  } catch (...) {
    // Painting never raises.
  }
}

// ---- field-group band ----------------------------------------------------------------------

namespace {

// The next shown column after data column DataCol, or -1.
int NextVisibleColumn(TDBGridColumns* Cols, int DataCol) {
  // Both scanners work in data-column indices and return -1 when no visible column lies in that
  // direction.
  for (int I = DataCol + 1; I < Cols->Count(); ++I)
    if (Cols->Items(I)->Visible()) return I;
  return -1;
}
int PriorVisibleColumn(TDBGridColumns* Cols, int DataCol) {
  for (int I = DataCol - 1; I >= 0; --I)
    if (Cols->Items(I)->Visible()) return I;
  return -1;
}

}  // namespace

// Returns true only in the bracket style, and only when the next visible column belongs to the
// same group, so the caller knows the line runs on. The merged-cell style always returns false.
bool TvDBGrid::DrawGroupBand(int ACol, const TRect& ARect, TGridDrawState) {
  TOptionsGroups* Opt = FOptionsEx2->Groups();
  if (!Opt->Active()) return false;
  const int DataCol = RawToDataColumn(ACol);
  // Raw columns that map to no data column draw no band.
  if (DataCol < 0 || DataCol >= Columns()->Count()) return false;
  bool InGroup = false;
  try {
    const TGroupInfo Info = GetColumnGroupInfo(ACol, false);
    if (!Info.IsGrouped) return false;
    TDBGridColumns* Cols = Columns();
    // SameGroup rejects -1, so a column with no visible neighbour is never treated as part of the
    // group.
    auto SameGroup = [&](int Col) {
      return Col >= 0 && GetColumnGroupInfo(DataToRawColumn(Col), false).GroupID == Info.GroupID;
    };
    const bool NextSame = SameGroup(NextVisibleColumn(Cols, DataCol));
    // Expanded while a column of the group follows its master's.
    bool Expanded = NextSame;
    // When the group has a master field, Expanded instead follows whether the column after the
    // master's column is in the group. If several columns are bound to the master field, the last
    // one wins.
    for (int I = 0; I < Cols->Count(); ++I)
      if (Info.MasterField && Cols->Items(I)->Field() == Info.MasterField) Expanded = SameGroup(NextVisibleColumn(Cols, I));
    // The band sits below the title line and the filter text bar, so all three stack in the title
    // cell.
    const int Top = ARect.Top + FTitleLineText->SumHeight + FOptionsEx2->Filters()->TextBarTopHeight();
    TCanvas* C = Canvas();
    const int P = std::max(1, ScaleValue(Opt->GroupLineWidth()));
    // m and e inset the button's sign from its edges so thick pens stay inside. Example: P=1 gives
    // m=2, e=2; P=3 gives m=3, e=5.
    const int m = (P - 1) / 2 + 2, e = P > 1 ? 2 + P : 2;
    auto SetPen = [&] {
      C->Pen()->SetStyle(psSolid);
      C->Pen()->SetWidth(P);
      // Uses the group's line colour, or the current font colour when none is set.
      C->Pen()->SetColor(Info.GroupLineColor != clNone ? Info.GroupLineColor : C->Font()->Color());
      C->Brush()->SetStyle(bsClear);
    };
    // The button: outlined; with CanExpand a minus, a plus while the group is collapsed.
    auto Button = [&](const TRect& B, bool Bars) {
      SetPen();
      const int cx = (B.Left + B.Right) / 2, cy = (B.Top + B.Bottom) / 2;
      C->Rectangle(B.Left, B.Top, B.Right, B.Bottom);
      if (!Bars || !Opt->CanExpand()) return;
      C->MoveTo(B.Left + m, cy);
      C->LineTo(B.Right - e, cy);
      // The vertical stroke is drawn only while collapsed, which turns the minus into a plus.
      if (!Expanded) {
        C->MoveTo(cx, B.Top + m);
        C->LineTo(cx, B.Bottom - e);
      }
    };
    if (!Opt->ShowMergedCell()) {
      const TRect Band(ARect.Left, Top, ARect.Right, Top + ScaleValue(Opt->GroupHeightPixels()));
      const TRect B = CollapseButtonRectInBand(Band);
      const int cx = (B.Left + B.Right) / 2, cy = (B.Top + B.Bottom) / 2;
      // The master column opens the bracket: it draws the button, and a line from the button to
      // the cell's right edge when the group continues.
      if (Info.IsMaster) {
        Button(B, true);
        if (NextSame) {
          SetPen();
          C->MoveTo(B.Right, cy);
          C->LineTo(ARect.Right, cy);
          InGroup = true;
        }
      } else {
        // Other group columns carry the line across the cell. The last column of the group stops
        // the line at the centre and turns it down to the button's bottom, closing the bracket.
        SetPen();
        C->MoveTo(ARect.Left, cy);
        C->LineTo(NextSame ? ARect.Right : cx, cy);
        C->MoveTo(cx, cy);
        C->LineTo(cx, B.Bottom);
        InGroup = NextSame;
      }
      return InGroup;
    }

    // Merged cell over the shown columns of the group.
    TRect M(ARect.Left, Top, ARect.Right, Top + ScaleValue(Opt->MergeCellHeightPixels()));
    // Spanned counts the columns the merged cell covers, this one included.
    int Spanned = 1;
    // The master column starts the group, so only other columns look left. That scan stops at the
    // first column scrolled out of view (left of LeftCol), outside the group, or with an empty
    // cell rectangle.
    if (!Info.IsMaster) {
      for (int Col = PriorVisibleColumn(Cols, DataCol); Col >= 0 && DataToRawColumn(Col) >= LeftCol() && SameGroup(Col);
           Col = PriorVisibleColumn(Cols, Col)) {
        const TRect R = CellRect(DataToRawColumn(Col), 0);
        if (R.IsEmpty()) break;
        M.Left = R.Left;
        ++Spanned;
      }
    }
    // Extends to the right over following group columns until one is outside the group or has an
    // empty cell rectangle. Each cell of the group repaints the same merged rectangle.
    for (int Col = NextVisibleColumn(Cols, DataCol); Col >= 0 && SameGroup(Col); Col = NextVisibleColumn(Cols, Col)) {
      const TRect R = CellRect(DataToRawColumn(Col), 0);
      if (R.IsEmpty()) break;
      M.Right = R.Right;
      ++Spanned;
    }
    M.Right = std::min(M.Right, ClientWidth());
    TColor Line1 = clNone, Line2 = clNone;
    // Gradient and themed styles fill the cell and then draw two bottom rules, a light one and one
    // darkened by 45 luma. Other styles fill with FixedColor under a raised edge and draw no
    // rules.
    switch (DrawingStyle()) {
      case gdsGradient:
        GradientFillCanvas(C, GradientStartColor(), GradientEndColor(), M, gdVertical);
        Line1 = TColor(0xF0F0F0);
        Line2 = ColorAdjustLuma(TColor(0xF0F0F0), -45, false);
        break;
      case gdsThemed:
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(TColor(0xF0F0F0));
        C->FillRect(M);
        Line1 = TColor(0xF0F0F0);
        Line2 = ColorAdjustLuma(TColor(0xF0F0F0), -45, false);
        break;
      default: {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(FixedColor());
        C->FillRect(M);
        TRect E = M;
        DrawEdge(C, E, BDR_RAISEDINNER, BF_RECT);
        break;
      }
    }
    C->Pen()->SetWidth(1);
    if (Line1 != clNone) {
      C->Pen()->SetColor(Line1);
      C->MoveTo(M.Left, M.Bottom - 1);
      C->LineTo(M.Right, M.Bottom - 1);
    }
    if (Line2 != clNone) {
      C->Pen()->SetColor(Line2);
      C->MoveTo(M.Left, M.Bottom);
      C->LineTo(M.Right, M.Bottom);
    }
    const TRect B = CollapseButtonRectInBand(M);
    String Title = Info.MergedCellTitle;
    // Text is drawn when the cell spans several columns or has its own title; an empty title falls
    // back to the collapsed title. Example: a lone column with no merged title shows only the
    // button.
    if (Spanned > 1 || !Title.isEmpty()) {
      if (Info.TitleFontColor != clNone) C->Font()->SetColor(Info.TitleFontColor);
      if (Title.isEmpty()) Title = Info.GroupCollapsedTitle;
      TRect T = M;
      // When the button is shown, the text area starts 2 pixels right of it.
      if (Opt->CanExpand()) T.Left = B.Right + 2;
      C->Brush()->SetStyle(bsClear);
      DrawGridCellText(T, Title, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX,
                       taVerticalCenter, String(), false, nullptr);
    }
    // The button is drawn after the fill and the text, so it stays on top of both.
    if (Opt->CanExpand()) Button(B, true);
  } catch (...) {
    // Painting never raises.
  }
  return InGroup;
}


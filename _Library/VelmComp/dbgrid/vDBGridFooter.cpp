// The bands below the grid's rows: the footer row with its summary texts and the
// filter panel with its combo, filter history and buttons; the companion footer
// grid that follows the columns and the horizontal scrolling; top-left changes and
// two column queries.
#include "vDBGrid.h"

#include "vdbtool.h"
#include "vpictool.h"
#include "vtool.h"

#include <QWidget>

namespace {
// The panel combo's height before there is a combo.
constexpr int NoComboHeight = 21;

// Asks for R (client coordinates) of Grid to be painted again.
void RequestRepaint(TvDBGrid* Grid, const TRect& R) {
  // The band is shifted by the edge width before it reaches the widget. With E = 2, a band at (10,
  // 5) sized 100 by 20 becomes the widget rectangle at (12, 7) with the same size.
  const int E = Grid->EdgeWidth();
  if (QWidget* W = Grid->Widget()) W->update(QRect(R.Left + E, R.Top + E, R.Width(), R.Height()));
}

// Outside painting asks for the band R to be painted again and answers false;
// while painting, clips to R and fills it (the caller restores the canvas).
bool BeginBand(TvDBGrid* Grid, const TRect& R, TColor Fill) {
  TCanvas* C = Grid->Canvas();
  // Without a canvas handle nothing can be drawn now, so the band is queued for the next paint.
  // Callers return at once on false and must not call RestoreState, because SaveState was never
  // reached.
  if (!C->HandleAllocated()) {
    RequestRepaint(Grid, R);
    return false;
  }
  // SaveState pairs with the caller's RestoreState. The clip keeps the fill and all later text of
  // the caller inside the band.
  C->SaveState();
  C->IntersectClipRect(R);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Fill);
  C->FillRect(R);
  return true;
}

TAlignment AlignmentOf(TAlignmentDefault A, TAlignment Default) {
  // Default is taken by value and handed to ApplyAlignmentDefault together with A; whatever
  // Default holds afterwards is the answer.
  ApplyAlignmentDefault(Default, A);
  return Default;
}
}  // namespace

// ---- footer row ----
TColor TvDBGrid::FooterBackground() const {
  // clNone on the footer row means the grid's own styled color is used.
  return FFooterRow->Color() == clNone ? StyledGridColor(Color()) : FFooterRow->Color();
}

void TvDBGrid::PaintFooterRow() {
  if (IsDestroying() || !FFooterRow || !FFooterRow->FooterVisible() || !Visible()) return;
  TRect Row;
  FFooterRow->FooterRect(Row);
  const TColor Back = FooterBackground();
  // On false a repaint has been requested and no canvas state was saved, so returning without
  // RestoreState is correct.
  if (!BeginBand(this, Row, Back)) return;
  TCanvas* C = Canvas();
  String Simple = FFooterRow->SimpleText();
  bool DefaultDrawing = true;
  // The handler gets a copy of the row rectangle and may change Simple or clear DefaultDrawing.
  // When it clears DefaultDrawing, neither the cells nor the simple text are drawn and only the
  // canvas state is restored.
  if (OnDrawFooterRow) {
    TRect R = Row;
    OnDrawFooterRow(this, R, Simple, DefaultDrawing);
  }
  if (DefaultDrawing) {
    // The cells are painted first so that the simple text lies over them.
    PaintFooterCells(Row, Back);
    if (!Simple.isEmpty()) {
      // Over the row, from the indicator's edge to the far edge of the last shown column.
      int Left = Row.Left, Right = Row.Right;
      if (IndicatorOffset() > 0) Left = CellRect(0, 1).Right;
      // Cells 2 pixels wide or less are treated as not shown throughout this file, so the scan
      // from the last column stops at the first wider one. When no column qualifies, Right stays
      // at the row's edge.
      for (int ACol = ColCount() - 1; ACol >= IndicatorOffset(); --ACol) {
        TRect Cell;
        FFooterRow->FooterCellRect(ACol, Cell);
        if (Cell.Width() > 2) {
          Right = Cell.Right;
          break;
        }
      }
      C->Font()->Assign(FFooterRow->Font());
      // Only the default window text color is swapped for the styled one, so an explicit footer
      // font color is kept.
      if (C->Font()->Color() == clWindowText) C->Font()->SetColor(StyledGridItemTextColor(clWindowText, false, false, false));
      if (FFooterRow->BoldText()) C->Font()->SetStyle(C->Font()->Style() + fsBold);
      C->Brush()->SetStyle(bsClear);
      // The text is inset 2 pixels at the sides and 1 at top and bottom; the end ellipsis trims
      // text wider than the span.
      DrawGridCellText(TRect(Left + 2, Row.Top + 1, Right - 2, Row.Bottom - 1), Simple,
                       GridDrawTextFlags(FFooterRow->SimpleTextAlign(), taVerticalCenter, true) | DT_END_ELLIPSIS,
                       taVerticalCenter, String(), false, nullptr);
    }
  }
  // Pairs with the SaveState in BeginBand.
  C->RestoreState();
}

void TvDBGrid::PaintFooterCells(const TRect& /*Row*/, TColor Background) {
  TCanvas* C = Canvas();
  TFooterRow* Footer = FFooterRow;
  const int Indicator = IndicatorOffset();
  auto CellOf = [Footer](int ACol) {
    TRect R;
    Footer->FooterCellRect(ACol, R);
    return R;
  };
  auto FillBackground = [&](const TRect& R) {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Background);
    C->FillRect(R);
  };
  // The cells: the indicator's as a fixed cell, with their frames.
  for (int ACol = 0; ACol < ColCount(); ++ACol) {
    const TRect Cell = CellOf(ACol);
    if (Cell.Width() <= 2) continue;
    if (ACol < Indicator) DrawCellBackground(Cell, FixedColor(), TGridDrawState{gdFixed}, ACol, -2);
    else FillBackground(Cell);
    if (Footer->ShowCellLines()) {
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(DefaultLineColor(Footer->CellLinesColor()));
      // FrameRect draws with the brush color, so the line color is set on the brush.
      C->FrameRect(Cell);
    }
  }
  // The texts, left to right; E is the right edge the previous text reached, + 3.
  int E = 0;
  for (int ACol = 0; ACol < ColCount(); ++ACol) {
    const TRect Cell = CellOf(ACol);
    if (Cell.Width() <= 2) continue;
    TColumn* Column = nullptr;
    TField* Field = nullptr;
    String Text;
    TAlignment Align = taLeftJustify;
    TFont* F = C->Font();
    if (ACol < Indicator) {
      Text = Footer->FixedColText();
      Align = FFixedColText->TextAlign();
      // E is set here as well, so it holds the indicator's edge even when the indicator text is
      // empty and the loop continues early.
      E = Cell.Right + 3;
      F->Assign(Footer->Font());
    } else {
      // Data columns are indexed after the indicator columns; with one indicator column, ACol 3 is
      // Columns item 2.
      Column = Columns()->Items(ACol - Indicator);
      Field = Column->Field();
      Text = Footer->GetFooterText(Field);
      Align = Column->Alignment();
      // A footer following the grid's font takes its column's.
      F->Assign(Footer->ParentFont() ? Column->Font() : Footer->Font());
    }
    if (F->Color() == clWindowText) F->SetColor(StyledGridItemTextColor(clWindowText, false, false, false));
    if (Footer->BoldText()) F->SetStyle(F->Style() + fsBold);
    if (Field) {
      String Mask;
      TAlignmentDefault FieldAlign = tadDefault;
      TFontStylesDefault Styles;
      TColor FontColor = clNone;
      int FontSize = 0;
      // When the field has footer settings, only the alignment from them is applied here, merged
      // through AlignmentOf; the other outputs are not read.
      if (FooterRow_GetSettings(Field->FieldName(), Mask, FieldAlign, Styles, FontColor, FontSize, F))
        Align = AlignmentOf(FieldAlign, Align);
    }
    bool DefaultDrawing = true;
    if (OnDrawFooterCell) {
      TRect R = Cell;
      OnDrawFooterCell(this, R, ACol, Field, Text, DefaultDrawing);
    }
    // A cell is skipped when the handler cleared its text or took over the drawing; its background
    // is already painted.
    if (Text.isEmpty() || !DefaultDrawing) continue;
    TRect R(Cell.Left + 3, Cell.Top + 1, Cell.Right - 3, Cell.Bottom - 1);
    C->Brush()->SetStyle(bsClear);
    // If two lines of text need more than the inner height, only one line fits. For example, with
    // a text height of 14 and an inner height of 24, 28 is greater than 24, so the text is drawn
    // as a single line.
    if (2 * C->TextHeight(QStringLiteral("Wg")) > R.Height()) {
      // One line; a column's text too wide for its cell may overflow.
      const int W = C->TextWidth(Text);
      // Only data columns overflow; the indicator text is clipped with an ellipsis instead.
      if (Column && W > R.Width()) {
        TRect Wide = R;
        if (Align == taRightJustify) {
          // A right-justified text grows leftwards only if more than 3 pixels are free after the
          // previous text. With E = 100, R from 150 to 200 and W = 80, Left becomes max(100, 118)
          // = 118.
          if (R.Left - E > 3) Wide.Left = std::max(E, R.Right - W - 2);
        } else {
          // Other alignments grow rightwards over the following cells. Growth stops at the first
          // column that has its own footer text defined; cells too narrow to show are passed over
          // without stopping.
          for (int J = ACol + 1; J < ColCount(); ++J) {
            if (Footer->IsFooterDefined(Columns()->Items(J - Indicator)->Field())) break;
            const TRect Next = CellOf(J);
            if (Next.Width() > 2) Wide.Right = Next.Right - 3;
          }
          // The widened rectangle is never narrower than the cell and never wider than the text
          // plus 2. With R from 10 to 60, W = 120 and the next cells reaching 197, Right becomes
          // max(60, min(197, 132)) = 132.
          Wide.Right = std::max(R.Right, std::min(Wide.Right, R.Left + W + 2));
        }
        if (Wide != R) {
          // With cell lines on, the wider area is refilled so the crossed frame lines do not run
          // through the text.
          if (Footer->ShowCellLines()) FillBackground(Wide);
          R = Wide;
          // FillBackground left the brush solid, and text needs a clear brush.
          C->Brush()->SetStyle(bsClear);
        }
      }
      DrawGridCellText(R, Text, GridDrawTextFlags(Align, taVerticalCenter, true) | DT_END_ELLIPSIS, taVerticalCenter,
                       String(), false, nullptr);
    } else {
      // Two lines fit: "|" breaks the line; a text that does not fit shows "###".
      String Lines = Text;
      // A "|" in the footer text becomes a line break, so "Sum|Avg" shows as two lines.
      Lines.replace(QLatin1Char('|'), QLatin1Char('\n'));
      DrawGridCellText(R, Lines, GridDrawTextFlags(Align, taVerticalCenter, false), taVerticalCenter,
                       QStringLiteral("###"), true, nullptr);
    }
    // E is taken from the final rectangle, so an overflowing text also counts as reached.
    E = R.Right + 3;
  }
}

// ---- filter panel ----
TRect TvDBGrid::GetFilterPanelComboRect() {
  // The combo starts 8 pixels after the indicator column and is centred vertically. Room is left
  // on the right for a gap of half the height plus N buttons of the combo's height, each followed
  // by a quarter-height spacing. With a panel from 0 to 500, H = 21 and N = 2, Right is 500 - (10
  // + 42 + 10) = 438.
  TOptionsFilters* F = FOptionsEx2->Filters();
  TRect Panel;
  F->FilterPanelRect(Panel);
  const int H = FFilterPanelCombo ? FFilterPanelCombo->Height() : NoComboHeight;
  const int N = int(F->FilterPanelButtonIndexes().size());
  const int Left = Panel.Left + (IndicatorOffset() > 0 ? ColWidths(0) : 0) + 8;
  const int Top = Panel.Top + (Panel.Height() - H) / 2;
  int Right = Panel.Right - (H / 2 + N * H + N * H / 4);
  // A positive maximum width caps the combo only when the space available is wider.
  if (F->FilterPanelComboMaxWidth > 0 && Right - Left > F->FilterPanelComboMaxWidth)
    Right = Left + F->FilterPanelComboMaxWidth;
  return TRect(Left, Top, Right, Top + H);
}

TRect TvDBGrid::GetFilterPanelButtonRect(int Index) {
  const TRect Combo = GetFilterPanelComboRect();
  const int H = Combo.Height();
  // The button layout uses the same integer arithmetic that reserved the space. With H = 21,
  // button 0 starts 10 pixels after the combo and button 1 starts 10 + 21 + 5 = 36 pixels after
  // it.
  const int Left = Combo.Right + H / 2 + Index * H + (Index * H) / 4;
  return TRect(Left, Combo.Top, Left + H, Combo.Top + H);
}

void TvDBGrid::PaintFilterPanel() {
  // The panel is painted only when the extended options exist, the filter panel option is on and
  // the grid is visible.
  if (IsDestroying() || !FOptionsEx2 || !FOptionsEx2->Filters()->FilterPanel() || !Visible()) return;
  TOptionsFilters* F = FOptionsEx2->Filters();
  TRect Panel;
  F->FilterPanelRect(Panel);
  if (!BeginBand(this, Panel, F->FilterPanelColor() == clNone ? StyledGridColor(Color()) : F->FilterPanelColor()))
    return;
  TCanvas* C = Canvas();
  const bool Filtered = IsFiltered();
  if (IndicatorOffset() > 0) {
    const TRect Fixed(Panel.Left, Panel.Top, Panel.Left + ColWidths(0), Panel.Bottom);
    // The indicator part is drawn as a fixed cell, with a glyph chosen by whether the dataset is
    // filtered.
    DrawCellBackground(Fixed, FixedColor(), TGridDrawState{gdFixed}, 0, -3);
    if (TBitmap* Glyph = GlobalGlyphs().BmpFromIndex(TvGlyphsRec::FilterBarIndex(Filtered), FScaleRatio, FCustomGlyphs))
      DrawBitmapCentered(C, Fixed, Glyph);
  }
  // The text box with the dataset's filter.
  const TRect Box = GetFilterPanelComboRect();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(F->TextBkColor());
  C->FillRect(Box);
  C->Brush()->SetColor(clWindowFrame);
  C->FrameRect(Box);
  C->Font()->Assign(Font());
  C->Font()->SetColor(clWindowText);
  C->Brush()->SetStyle(bsClear);
  DrawGridCellText(TRect(Box.Left + 3, Box.Top, Box.Right - 3, Box.Bottom + 1),
                   Filtered ? DataSource()->DataSet()->Filter() : String(),
                   GridDrawTextFlags(taLeftJustify, taVerticalCenter, true), taVerticalCenter, String(), false, nullptr);
  // The buttons with their pictures from the title image list.
  const std::vector<int>& Images = F->FilterPanelButtonIndexes();
  for (int I = 0; I < int(Images.size()); ++I) {
    const TRect B = GetFilterPanelButtonRect(I);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(clBtnFace);
    C->FillRect(B);
    // Without an image list, or with an image index outside its range, a button stays as a plain
    // button face.
    if (!FTitleImageList || Images[size_t(I)] < 0 || Images[size_t(I)] >= FTitleImageList->Count()) continue;
    FTitleImageList->Draw(C, B.Left + (B.Width() - FTitleImageList->Width()) / 2,
                          B.Top + (B.Height() - FTitleImageList->Height()) / 2, Images[size_t(I)]);
  }
  C->RestoreState();
}

void TvDBGrid::ShowFilterPanelCombo(const TRect& R) {
  TvComboBoxExFilter* Combo = FFilterPanelCombo;
  if (!Combo) return;
  TOptionsFilters* F = FOptionsEx2->Filters();
  // The grid takes focus before the combo is shown, and the combo is focused last, so its exit
  // handler fires when focus later leaves it.
  if (CanFocus()) SetFocus();
  Combo->OnExit = [this](TObject* Sender) { FilterPanelComboExit(Sender); };
  Combo->OnChange = [this](TObject* Sender) { FilterPanelComboChange(Sender); };
  Combo->OnKeyPress = [this](TObject* Sender, QChar& Key) { FilterPanelComboKeyPress(Sender, Key); };
  // A pick from the list selects before it changes the text.
  Combo->OnSelect = [this](TObject*) { FFilterPanelComboPicked = true; };
  // R is in client coordinates, and the combo's bounds are set from its screen position.
  const TRect P = ClientToScreenRect(R);
  Combo->SetBounds(P.Left, P.Top, P.Width(), P.Height());
  Combo->SetColor(F->TextBkColor());
  Combo->SetText(IsFiltered() ? DataSource()->DataSet()->Filter() : String());
  Combo->SetBiDiMode(BiDiMode());
  Combo->SetVisible(true);
  Combo->BringToFront();
  if (Combo->CanFocus()) Combo->SetFocus();
  // The panel height follows the combo's real height plus padding above and below; a 23-pixel
  // combo with padding 4 makes the panel 31 pixels high.
  F->SetFilterPanelHeightPx(Combo->Height() + 2 * F->FilterPanelPaddingHeight());
}

void TvDBGrid::EndFilterPanelEdit() {
  // Hides the combo and clears the pick flag so a later typed change is not taken for a pick, then
  // repaints the drawn text box in its place.
  if (FFilterPanelCombo) FFilterPanelCombo->SetVisible(false);
  FFilterPanelComboPicked = false;
  PaintFilterPanel();
}

void TvDBGrid::FilterPanelComboExit(TObject*) { EndFilterPanelEdit(); }

void TvDBGrid::FilterPanelComboChange(TObject* Sender) {
  // Only a change that follows a list pick applies the filter here; the flag is cleared first so
  // each pick applies once.
  if (!FFilterPanelComboPicked) return;
  FFilterPanelComboPicked = false;
  QChar Enter(u'\r');
  FilterPanelComboKeyPress(Sender, Enter);
}

void TvDBGrid::FilterPanelComboKeyPress(TObject*, QChar& Key) {
  // Enter is consumed and the combo text is applied as the dataset filter. DoFilterChanged runs
  // only when a dataset is linked and ApplyFilterText reports success.
  if (Key == u'\r') {
    Key = QChar();
    if (IsDatasetLinked() && ApplyFilterText(DataSource()->DataSet(), FFilterPanelCombo->Text(), true))
      DoFilterChanged();
  } else if (Key == QChar(27)) {
    Key = QChar();
    if (CanFocus()) SetFocus();
  }
}

// The history is kept most recent first without repeats: with items a, b, c and filter b, the list
// becomes b, a, c with b selected.
void TvDBGrid::UpdateFilterPanelList() {
  if (!FFilterPanelCombo || !IsFiltered()) return;
  const String Filter = DataSource()->DataSet()->Filter();
  TStrings* Items = FFilterPanelCombo->Items();
  const int I = Items->IndexOf(Filter);
  if (I >= 0) Items->Delete(I);
  Items->Insert(0, Filter);
  FFilterPanelCombo->SetItemIndex(0);
}

void TvDBGrid::DoFilterPanelButtonClick(int Index) {
  // The dataset is passed only when one is linked; the two middle arguments are always null here.
  if (OnFilterPanelButtonClick)
    OnFilterPanelButtonClick(this, IsDatasetLinked() ? DataSource()->DataSet() : nullptr, nullptr, nullptr, Index);
}

// ---- footer grid ----
void TvDBGrid::SetFooterDBGrid(TvDBGrid* FooterDBGrid, const String& FooterFieldPrefix, bool ShowHSBarMaster,
                               bool ShowHSBarFooter) {
  // A different footer grid replaced here first loses the callback and master link set on it.
  if (FFooterGrid && FFooterGrid != FooterDBGrid) UnbindFooterGrid();
  // Both grids know of each other's freeing: neither keeps a freed one.
  SetReference(FFooterGrid, FooterDBGrid);
  FFooterGridFieldPrefix = FooterFieldPrefix;
  // A null footer grid leaves this grid unbound, with the prefix still stored.
  if (!FFooterGrid) return;
  FFooterGrid->FFooterGridMaster = this;
  // Scrolling the footer grid scrolls this grid. FooterGridUpdating stops the echo while this grid
  // is itself moving the footer.
  FFooterGrid->NotifyTopLeftChanged = [this](TObject*) {
    if (!FooterGridUpdating && FFooterGrid) SetLeftCol(FFooterGrid->GetLeftCol());
  };
  FOptionsEx2->Appearance()->SetHideHScrollBar(!ShowHSBarMaster);
  FFooterGrid->OptionsEx2()->Appearance()->SetHideHScrollBar(!ShowHSBarFooter);
  // Column resizing is turned off on the footer because its widths are copied from this grid by
  // SyncFooterGrid.
  FFooterGrid->SetOptions(FFooterGrid->Options() - dgColumnResize);
  SyncFooterGrid();
}

void TvDBGrid::UnbindFooterGrid() {
  // Expects FFooterGrid to be set; it is called only when it is.
  FFooterGrid->NotifyTopLeftChanged = nullptr;
  FFooterGrid->FFooterGridMaster = nullptr;
}

// Clears whichever side is being freed. On the footer side the callback is dropped too, since it
// captured the freed master.
void TvDBGrid::FooterGridNotification(TComponent* AComponent) {
  if (AComponent == FFooterGrid) FFooterGrid = nullptr;
  if (AComponent == FFooterGridMaster) {
    FFooterGridMaster = nullptr;
    NotifyTopLeftChanged = nullptr;
  }
}

void TvDBGrid::SyncFooterGrid() {
  if (!FFooterGrid || FooterGridUpdating || IsDestroying() || FFooterGrid->IsDestroying()) return;
  FooterGridUpdating = true;
  // TDone clears the flag on every way out, exceptions included, so later syncs are not blocked.
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } Done{FooterGridUpdating};
  TDBGridColumns* Footer = FFooterGrid->Columns();
  Footer->BeginUpdate();
  // The catch keeps BeginUpdate and EndUpdate paired when an exception passes through.
  try {
    for (int I = 0; I < Columns()->Count(); ++I) {
      TColumn* Master = Columns()->Items(I);
      const String Name = FFooterGridFieldPrefix + Master->FieldName();
      int Found = -1, LastUnnamed = -1;
      for (int J = I; J < Footer->Count(); ++J) {
        const String FooterName = Footer->Items(J)->FieldName();
        if (FooterName.compare(Name, Qt::CaseInsensitive) == 0) {
          Found = J;
          break;
        }
        if (FooterName.isEmpty()) LastUnnamed = J;
      }
      if (Found < 0) Found = LastUnnamed;
      TColumn* C = Found >= 0 ? Footer->Items(Found) : Footer->Add();
      C->SetIndex(I);
      C->SetVisible(Master->Visible());
      C->SetWidth(Master->Width());
    }
  } catch (...) {
    Footer->EndUpdate();
    throw;
  }
  Footer->EndUpdate();
  // The left column is copied after the update, so the footer scrolls to the same place as this
  // grid.
  FFooterGrid->SetLeftCol(GetLeftCol());
}

// ---- scrolling ----
void TvDBGrid::TopLeftChanged() {
  // The base class runs first. The text bar, footer row and filter panel depend on the horizontal
  // position, so they are redrawn afterwards.
  TDBGrid::TopLeftChanged();
  UpdateTextBarPos();
  PaintFooterRow();
  PaintFilterPanel();
  if (FTitleLineText) FTitleLineText->PosRight = 0;
  if (OnTopLeftChanged) OnTopLeftChanged(this);
  // The guard keeps the footer's callback from setting this grid's left column again while it is
  // being synced.
  if (FFooterGrid && !FooterGridUpdating) {
    // The footer grid's answer to its own scrolling does not come back here.
    FooterGridUpdating = true;
    struct TDone {
      bool& Flag;
      ~TDone() { Flag = false; }
    } Done{FooterGridUpdating};
    FFooterGrid->SetLeftCol(GetLeftCol());
  }
  // When this grid is itself a footer grid, its master is told last, after all local updates.
  if (NotifyTopLeftChanged) NotifyTopLeftChanged(this);
}

// ---- column queries ----
int TvDBGrid::GetFieldNameColumnIndex(const String& FieldName) const {
  // Answers the first column whose field name matches in any case, or -1 when none does.
  for (int I = 0; I < Columns()->Count(); ++I)
    if (Columns()->Items(I)->FieldName().compare(FieldName, Qt::CaseInsensitive) == 0) return I;
  return -1;
}

// Tooltips of the data grid: the full text of a cut-off cell or title, the
// configured hints of titles, title buttons, merged group cells and filter
// panel buttons, the record count over the corner, and "Clear current filter"
// over the filter buttons; the application may change each one.
#include "vDBGrid.h"
#include "vDBGridOptions.h"

#include "SysUtils.h"

#include <QFontMetrics>

namespace {

// Returns the pixel width of the widest line, since the text is split at '\n' and each line is
// measured in the font's metrics; for "ab\nabcd" it is the width of "abcd".
int TextWidthIn(TFont* Font, const String& Text) {
  const QFontMetrics FM(Font->ToQFont());
  int W = 0;
  for (const String& Line : Text.split(u'\n')) W = std::max(W, int(FM.horizontalAdvance(Line)));
  return W;
}

}  // namespace

// Works out what lies under the cursor, records it in the MMove* fields, picks one hint by a fixed
// precedence and lets OnGetHintStringEx have the last word; any exception on the way leaves an
// empty hint.
void TvDBGrid::CMHintShow(THintInfo& Info) {
  String Hint;
  try {
    // What lies under the mouse: the footer, a title (its buttons, its merged
    // group cell) or a data cell.
    const TPoint P = Info.CursorPos;
    TRect Footer;
    FFooterRow->FooterRect(Footer);
    TGridCoord Coord = MouseCoord(P.X, P.Y);
    // A footer hit gets row -2; its column is taken from the row just above the footer's top, or
    // from row 1 when that row gives no column.
    if (FFooterRow->FooterVisible() && Footer.Contains(P)) {
      Coord.X = MouseCoord(P.X, std::max(0, Footer.Top - 1)).X;
      Coord.Y = -2;
      if (Coord.X < 0) Coord.X = MouseCoord(P.X, 1).X;
    }
    MMoveCoord = Coord;
    const bool TitleRow = Coord.Y == TitleRowIndex() && Coord.Y >= 0;
    const bool FooterRowHit = Coord.Y == -2;
    // Reset on every call, so a stale button index or merged-cell field never outlives the cursor
    // position that set it.
    MMoveTitleBtnIndex = -1;
    MMoveTitleMergeCellField = nullptr;
    TColumn* TitleColumn = nullptr;
    const int DataCol = RawToDataColumn(Coord.X);
    if (TitleRow && DataCol >= 0 && DataCol < Columns()->Count()) {
      TitleColumn = Columns()->Items(DataCol);
      const TRect Cell = CellRect(Coord.X, Coord.Y);
      int Index = -1;
      if (TitleButtonAtPos(Coord.X, Cell, Index, P)) MMoveTitleBtnIndex = Index;
      TOptionsGroups* G = FOptionsEx2->Groups();
      if (G->Active() && G->ShowMergedCell()) {
        // The group band starts below the title's text lines and the filter text bar, inset 2 px
        // at the sides and 1 px at top and bottom.
        const int Top = Cell.Top + FTitleLineText->SumHeight + FOptionsEx2->Filters()->TextBarTopHeight();
        const TRect Band(Cell.Left + 2, Top + 1, Cell.Right - 2, Top + G->GroupBandHeight() - 1);
        const TGroupInfo Info2 = GetColumnGroupInfo(Coord.X, false);
        // A grouped column's merged cell is keyed by its master field when it has one, else by the
        // column's own field.
        if (Info2.IsGrouped && Band.Contains(P))
          MMoveTitleMergeCellField = Info2.MasterField ? Info2.MasterField : TitleColumn->Field();
      }
    }
    // Limits the hint to the cell, so moving into another cell asks for a hint again.
    if (Coord.X >= 0 && Coord.Y >= 0) Info.CursorRect = CellRect(Coord.X, Coord.Y);

    TColumn* Column = nullptr;
    String CellText;
    bool Cut = false;
    GetCellHintText(Column, CellText, Cut);

    const bool Corner = Coord.Y == TitleRowIndex() && Coord.Y >= 0 && Coord.X == IndicatorColIndex() && Coord.X >= 0;
    // The filter-button flags and MMoveFilterPanelBtnIndex are read as they stand, not worked out
    // here; they win over every other case, and give a hint only while the grid is filtered.
    if (MMoveTitleExFilterBtn || MMoveFilterPanelFixBtn) {
      if (IsFiltered()) Hint = QStringLiteral("Clear current filter");
    } else if (MMoveTitleMergeCellField) {
      Hint = FTitleHints->Values(MMoveTitleMergeCellField->FieldName() + QStringLiteral("_MergedCell"));
    } else if (MMoveTitleBtnIndex >= 0 && TitleColumn) {
      // Title hint keys are 1-based: button index 0 of field NAME reads the value "NAME_Button1".
      Hint = FTitleHints->Values(TitleColumn->FieldName() + QStringLiteral("_Button%1").arg(MMoveTitleBtnIndex + 1));
    } else if (MMoveFilterPanelBtnIndex >= 0) {
      Hint = FTitleHints->Values(QStringLiteral("#FilterPanel#_Button%1").arg(MMoveFilterPanelBtnIndex + 1));
    } else if (Corner) {
      if ((FOptionsEx2->FixedCell()->TitleExBtnHintRecCount() || ShowHintRecCount) && IsActive()) {
        TDataSet* DS = DataSource()->DataSet();
        Hint = QStringLiteral("Total count of records: %1").arg(DS->RecordCount());
        if (DS->Filtered() && !DS->Filter().trimmed().isEmpty())
          Hint += QStringLiteral("\r\nFilter condition:\r\n") + DS->Filter().trimmed();
      }
      // One-shot: a record-count hint asked for through ShowHintRecCount is cleared after this
      // corner hint, whether or not a hint was built.
      ShowHintRecCount = false;
    } else if (TitleRow && TitleColumn) {
      const String Key = TitleColumn->FieldName();
      // A configured title hint wins; otherwise the title's own text is shown only when it does
      // not fit beside the title's buttons and image.
      if (FTitleHints->IndexOfName(Key) >= 0) {
        Hint = FTitleHints->Values(Key);
      } else {
        TField* F = TitleColumn->Field();
        int Room = TitleButtonsWidth(F, true) + TitleImageWidth(F, true);
        if (Room <= 0) Room = 2 * ScaleValue(FOptionsEx2->FixedCell()->TitleImageSpace());
        // Example: text 100 px plus room 8 gives 108, which exceeds a 105 px column minus 2 (103),
        // so the full title becomes the hint.
        if (TextWidthIn(TitleColumn->Title()->Font(), CellText) + Room > TitleColumn->Width() - 2) Hint = CellText;
      }
    } else if (Coord.Y >= TitleOffset() || FooterRowHit) {
      TFont* CellFont = Column ? (FooterRowHit ? FFooterRow->Font() : Column->Font()) : TvDBGrid::Font();
      // Cut comes from GetCellHintText; otherwise the text is measured against the column width,
      // in the footer font for footer cells.
      if (Cut || (Column && TextWidthIn(CellFont, CellText) > Column->Width() - 2)) Hint = CellText;
    }
    // Each '|' in a configured or built hint becomes a line break before the application's event
    // sees it.
    Hint.replace(QLatin1Char('|'), QStringLiteral("\r\n"));
    if (OnGetHintStringEx)
      OnGetHintStringEx(this, Column ? Column : TitleColumn, TitleRow, FooterRowHit, FHintFieldValues, CellText, Hint);
  } catch (...) {
    Hint.clear();
  }
  Info.HintStr = Hint;
}

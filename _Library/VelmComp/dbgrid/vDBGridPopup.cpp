// The popup menu a right click on a column title opens: the column's summaries
// through the macros of TitlePopupItems; the corner's own menu.
#include "vDBGrid.h"

#include "Clipbrd.h"

namespace {
// The texts of the title popup when TitlePopupItems is empty.
const char* const DefaultTitlePopupItems[] = {
    "Sum = %sum",          "Min = %min", "Max = %max", "Avg = %avg", "-", "Count of values = %CountVal",
    "Count of empty = %CountNull", "Count of all = %CountAll", "Distinct values = %DistinctValues"};

// A menu caption showing Text as it is ("&" is no accelerator mark).
String ShownCaption(String Text) { return Text.replace(u'&', QStringLiteral("&&")); }
}  // namespace

// The whole title handling runs only when the context-popup event allows it. The event gets the
// point as "X;Y". The base DoContextPopup always runs afterwards, with Handled as set here.
void TvDBGrid::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (FireGeneralEvent(vdbgrid::geContextPopup, nullptr, nullptr,
                       String(QStringLiteral("%1;%2").arg(MousePos.X).arg(MousePos.Y)), nullptr)) {
    const TGridCoord Cell = MouseCoord(MousePos.X, MousePos.Y);
    // Only the title row (row 0, with titles shown) is handled. A negative column is ignored.
    if (TitleOffset() > 0 && Cell.Y == 0 && Cell.X >= 0) {
      const TPoint At = ClientToScreen(MousePos);
      if (Cell.X < IndicatorOffset()) {
        // The corner menu shows only if the event allows it and the menu exists. Handled is set
        // even when nothing shows.
        if (FireGeneralEvent(vdbgrid::geContextTitleExPopup, nullptr, FTitleExPopupMenu, Variant(), nullptr) &&
            FTitleExPopupMenu)
          FTitleExPopupMenu->Popup(At.X, At.Y);
        Handled = true;
      } else if (RawToDataColumn(Cell.X) < Columns()->Count()) {
        TColumn* Column = Columns()->Items(RawToDataColumn(Cell.X));
        if (IsInMergedCell(CellRect(Cell.X, Cell.Y), MousePos, Cell.X)) {
          if (FireGeneralEvent(vdbgrid::geContextTitleMergedCellPopup, Column, FTitleMergedCellPopupMenu, Variant(),
                               Column->Field()) &&
              FTitleMergedCellPopupMenu)
            FTitleMergedCellPopupMenu->Popup(At.X, At.Y);
        } else {
          ShowTitlePopup(Column, At);
        }
        Handled = true;
      }
    }
  }
  TDBGrid::DoContextPopup(MousePos, Handled);
}

void TvDBGrid::ShowTitlePopup(TColumn* Column, const TPoint& At) {
  // The menu is cleared and rebuilt on each call. When all lines are blank it stays empty and is
  // not shown.
  if (!FTitlePopup) return;
  FTitlePopup->Items()->Clear();
  const bool TitlePopup = FOptionsEx2->FixedCell()->TitlePopup();
  const bool Distinct = FOptionsEx2->FixedCell()->TitlePopupDistinctValues();
  TStringList Lines;
  Lines.Assign(FTitlePopupItems);
  // The default texts are used only with the TitlePopup option and no TitlePopupItems of their
  // own.
  if (TitlePopup && Lines.Count() == 0)
    for (const char* Text : DefaultTitlePopupItems) Lines.Add(QString::fromLatin1(Text));
  if (Lines.Text().trimmed().isEmpty()) return;
  TField* F = Column->Field();
  // Without TitlePopup the macros are filled from empty results.
  const TSummaryResults Results = TitlePopup ? SummaryResults(F, !FUseCalculatedSummaryForPopup) : TSummaryResults();
  auto Click = [this](TObject* Sender) { TitlePopupItemClick(Sender); };
  auto Add = [&](TMenuItem* Parent, const String& Caption, const String& Hint, int Tag) {
    auto* Item = new TMenuItem(FTitlePopup);
    Item->SetCaption(Caption);
    Item->SetHint(Hint);
    Item->SetTag(Tag);
    Item->OnClick = Click;
    Parent->Add(Item);
    return Item;
  };
  // The tags steer TitlePopupItemClick: 0 marks separators, 1 the distinct-values parent, 2 value
  // items, and 9 this header. Every tag above 1 copies its hint, so the header copies the field
  // name.
  Add(FTitlePopup->Items(), ShownCaption(GetTitleText(Column)) + u':', F ? F->FieldName() : Column->FieldName(), 9);
  Add(FTitlePopup->Items(), QStringLiteral("-"), String(), 0);
  for (int I = 0; I < Lines.Count(); ++I) {
    String Text = Lines.Strings(I).trimmed();
    const bool IsDistinct = Text.contains(QLatin1String("%DISTINCTVALUES"), Qt::CaseInsensitive);
    // Lines with %DISTINCTVALUES are dropped unless TitlePopupDistinctValues is on.
    if (IsDistinct && !Distinct) continue;
    if (Text == QLatin1String("-")) {
      Add(FTitlePopup->Items(), Text, String(), 0);
      continue;
    }
    String Values;
    // The item's caption is Text after ParseSummaryMacro, and its hint, which a click copies, is
    // Values.
    ParseSummaryMacro(Text, F, Results, false, Values);
    TMenuItem* Item = Add(FTitlePopup->Items(), ShownCaption(Text), Values, IsDistinct ? 1 : 2);
    // Each distinct value becomes a subitem such as "Red (3)", whose hint is just "Red".
    if (IsDistinct)
      for (const auto& [Value, Count] : Results.DistinctValues)
        Add(Item, ShownCaption(QStringLiteral("%1 (%2)").arg(Value).arg(Count)), Value, 2);
  }
  if (FireGeneralEvent(vdbgrid::geContextTitlePopup, Column, FTitlePopup, Variant(), F)) FTitlePopup->Popup(At.X, At.Y);
}

void TvDBGrid::TitlePopupItemClick(TObject* Sender) {
  // An application handler replaces the default click, which copies the hint to the clipboard.
  if (OnTitlePopupItemClick) {
    OnTitlePopupItemClick(Sender);
    return;
  }
  auto* Item = dynamic_cast<TMenuItem*>(Sender);
  if (Item && Item->Tag() > 1) Clipboard()->SetAsText(Item->Hint());
}

// The cell editor's drop-down lists: the data-aware lookup list of lookup
// columns, the owner-drawn pick list of colour columns (and of drop-downs the
// application draws), their sizing inside the work area and the colour dialog
// behind the colour table's custom entry.
#include "vDBGrid.h"
#include "vDBGridOptions.h"

#include "DB.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Keyboard.h"
#include "SysUtils.h"
#include "vDBComponents.h"
#include "vpictool.h"
#include "vtool.h"

#include <QBitmap>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>

namespace {

TColumn* SelectedColumn(TvDBGrid* G) {
  const int I = G ? G->SelectedIndex() : -1;
  return I >= 0 && I < G->Columns()->Count() ? G->Columns()->Items(I) : nullptr;
}

// The record's key field of lookup field F (one key field only).
TField* LookupKeyField(TField* F) {
  // A key list holding ';' names several fields, so multi-key lookups get no key field and
  // therefore no data list.
  if (!F || !F->DataSet() || F->KeyFields().contains(u';')) return nullptr;
  return F->DataSet()->FindField(F->KeyFields().trimmed());
}

// The ellipsis button's glyph, width and frame: the library's ellipsis glyph
// in a framed button as wide as the editor's original button, unless
// OnGetEllipsisButtonFormat decides (a width of 0: no frame, as wide as the
// glyph + 4, or the original width without a glyph). Without a glyph the
// button shows its three dots.
void UpdateEllipsisButton(TvDBGridInplaceEditEx* E, QToolButton* B, TvDBGrid* G, int OrigWidth) {
  if (!B) return;
  int Width = OrigWidth;
  bool Frame = true;
  TBitmap* Glyph = nullptr;
  if (G && E->EditStyle() == esEllipsis) {
    // The default glyph comes from the shared glyph set at the grid's scale, honouring the grid's
    // custom glyphs.
    Glyph = GlobalGlyphs().BmpFromIndex(TvGlyphsRec::EllipsisIndex(), G->ScaleRatio(), G->CustomGlyphs());
    if (G->OnGetEllipsisButtonFormat) {
      G->OnGetEllipsisButtonFormat(G, G->SelectedIndex(), G->SelectedField(), Width, Glyph);
      Frame = Width > 0;
      // Without a frame the button is the glyph width plus 4 (a 12 px glyph gives 16), or the
      // original width when no glyph is left.
      if (!Frame) Width = Glyph && Glyph->Width() > 0 ? Glyph->Width() + 4 : OrigWidth;
    }
  }
  if (Glyph && Glyph->Width() > 0 && E->EditStyle() == esEllipsis) {
    const QImage I = Glyph->ToImage();
    QPixmap P = QPixmap::fromImage(I);
    // The colour of the image's bottom-left pixel becomes transparent.
    if (!I.isNull()) P.setMask(P.createMaskFromColor(QColor(I.pixel(0, I.height() - 1))));
    B->setIcon(QIcon(P));
    B->setIconSize(P.size());
    // Clearing the text makes the glyph replace the three dots.
    B->setText(QString());
  } else {
    B->setIcon(QIcon());
  }
  B->setAutoRaise(!Frame);
  if (Width != E->ButtonWidth()) E->SetButtonWidth(Width);
}

}  // namespace

void TvDBGridInplaceEditEx::UpdateContents() {
  // Captured once, on the first call, before UpdateEllipsisButton can change the width, so every
  // later call starts from the original width.
  if (FOrigButtonWidth == 0) FOrigButtonWidth = ButtonWidth();
  TDBGridInplaceEdit::UpdateContents();
  TvDBGrid* G = DBGrid();
  TColumn* Col = SelectedColumn(G);
  TField* F = Col ? Col->Field() : nullptr;
  TField* Key = F && F->FieldKind() == fkLookup ? LookupKeyField(F) : nullptr;
  // The data list is used only for a lookup whose single key field can be modified, on a writable
  // column with a lookup dataset.
  FUseDataList = Key && Key->CanModify() && !Col->ReadOnly() && F->LookupDataSet();
  // The list and its data source are created once and reused for later cells.
  if (FUseDataList && !FDataList) {
    if (!FLookupSource) FLookupSource = new TDataSource(this);
    FDataList = new TvPopupDataList(this);
    FDataList->SetVisible(false);
    FDataList->SetParent(this);
    SetWidgetFloating(FDataList->Widget(), true);
    FDataList->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int, int) {
      // A left click in the list accepts the entry under the mouse.
      if (Button == mbLeft) CloseUp(true);
    };
    FDataList->OnKeyDown = [this](TObject* S, Word& K, TShiftState Sh) { DataListKeyDown(S, K, Sh); };
    FDataList->OnProcessSearchKey = [this](TObject*, QChar& K) {
      if (TvDBGrid* Gr = DBGrid()) Gr->SearchLookupColumn(K);
      // Search keys go to the grid's lookup search and are swallowed, so the list does not search
      // on its own.
      K = QChar(0);
    };
  }
  // Only a pick-list editor uses the data list; otherwise the control is null and the inherited
  // pick list is used.
  SetListControl(FUseDataList && EditStyle() == esPickList ? FDataList : nullptr);
  UpdateEllipsisButton(this, static_cast<QToolButton*>(FButton), G, FOrigButtonWidth);
  if (!G || !F) return;
  SetPasswordChar(G->IsPassword(F) ? G->PasswordChar() : QChar(0));
  // Password character and read-only state follow the column on every refresh, since one editor
  // serves all cells.
  SetReadOnly(Col->ReadOnly());
  // The column's font; its input-method settings are kept, not applied.
  Font()->Assign(Col->Font());
}

void TvDBGridInplaceEditEx::DblClick() {
  if (EditStyle() == esPickList) DropDown();
  else TDBGridInplaceEdit::DblClick();
}

void TvDBGridInplaceEditEx::DropDown() {
  TvDBGrid* G = DBGrid();
  TColumn* Col = SelectedColumn(G);
  TField* F = Col ? Col->Field() : nullptr;
  if (!G || !F || EditStyle() != esPickList) {
    TDBGridInplaceEdit::DropDown();
    return;
  }
  // geDropDownShowing fires even when the list is already open, and the call then returns without
  // changes.
  G->FireGeneralEvent(vdbgrid::geDropDownShowing, F);
  const bool WasShown = ListVisible();
  if (WasShown) return;
  if (ListControl() && FDataList && ListControl() == FDataList) {
    TDataSet* LDS = F->LookupDataSet();
    // A lookup-filter column drops its lookup filter, so the list opens on all entries.
    if (G->IsLookupFilterColumn(Col)) LDS->SetFiltered(false);
    FDataList->Font()->Assign(Font());
    FDataList->SetColor(StyledListBoxColor(Color()));
    FDataList->Font()->SetColor(StyledListItemTextColor(Font()->Color(), false));
    FLookupSource->SetDataSet(LDS);
    FDataList->SetKeyField(F->LookupKeyFields());
    FDataList->SetListField(F->LookupResultField());
    FDataList->SetListSource(FLookupSource);
    if (TField* Key = LookupKeyField(F)) FDataList->SetKeyValue(Key->Value());
    int H = G->LookupListItemHeight();
    if (G->OnGetLookupListItemHeight)
      G->OnGetLookupListItemHeight(G, FDataList->Canvas(), FDataList->KeyFieldObj(), F->LookupResultField(), H);
    FDataList->ItemHeight = H;
    FDataList->ItemIncreaseHeight = G->LookupListItemIncreaseHeight();
    FDataList->ItemIncreaseWidth = G->LookupListItemIncreaseWidth();
    FDataList->GetListItemProps = G->OnGetLookupListItemProps;
    int Rows = Col->DropDownRows();
    // Rows are capped by the lookup record count but kept at least 1: 7 drop-down rows over 3
    // records give 3 rows, 0 records give 1.
    if (LDS && LDS->Active() && LDS->RecordCount() < Rows) Rows = LDS->RecordCount();
    FDataList->SetRowCount(std::max(1, Rows));
    // Under the editor, as wide as it; AdjustDropDownSize places it for good.
    const TPoint P = ClientToScreen(TPoint(0, Height()));
    FDataList->SetBounds(P.X, P.Y, Width(), std::max(1, Rows) * FDataList->GetTextHeight() + 4);
    FDataList->SetVisible(true);
    FDataList->Widget()->raise();
    // Marks the button as held while the data list is open; CloseUp clears it.
    FPressed = true;
  } else {
    TGridPopupList* L = ActiveList();
    // Handlers are cleared first, so a column that is not drawn keeps none from an earlier colour
    // or drawn column.
    L->OnDrawItem = nullptr;
    L->OnMeasureItem = nullptr;
    const bool Drawn = G->IsColor(F) || G->IsDrawDropDown(F);
    if (Drawn) {
      L->OnMeasureItem = [this](int I, int& Height) { PickListMeasureItem(I, Height); };
      L->OnDrawItem = [this](int I, const TRect& R, TOwnerDrawState S) { PickListDrawItem(I, R, S); };
      L->Canvas()->Font()->Assign(Font());
      // Keeps the colour before the list opens, which the custom colour dialog starts from and
      // restores on cancel.
      if (G->IsColor(F)) oldFieldColorString = F->AsString();
    }
    L->SetOwnerDraw(Drawn);
    TDBGridInplaceEdit::DropDown();
  }
  // Sizing runs only when this call opened the list.
  if (!WasShown && ListVisible()) AdjustDropDownSize();
}

// Widens the open list when AutoPickListWidth is set, lets OnPickListSetSize change the size, then
// keeps it inside the work area; nothing moves unless the width or the event marks a change.
void TvDBGridInplaceEditEx::AdjustDropDownSize() {
  TvDBGrid* G = DBGrid();
  TField* F = G ? G->SelectedField() : nullptr;
  if (!G || !ListVisible()) return;
  const bool Data = ListControl() && ListControl() == FDataList;
  TRect R = Data ? FDataList->BoundsRect() : ActiveList()->BoundsRect();
  int W = R.Width(), H = R.Height();
  bool Changed = false;
  if (G->OptionsEx2()->Editors()->AutoPickListWidth()) {
    if (Data) {
      const int MW = FDataList->GetMaxItemWidth();
      if (MW > W) W = MW, Changed = true;
    } else if (F && G->IsColor(F)) {
      TCanvas* C = ActiveList()->Canvas();
      C->Font()->Assign(Font());
      int Widest = 0;
      for (int I = 0; I < PickList()->Count(); ++I) Widest = std::max(Widest, C->TextWidth(PickList()->Strings(I)));
      // Room for the colour square (about the editor's height), a scroll bar and 12 px: widest
      // text 80, scroll bar 17, height 21 give 130.
      const int Need = Widest + VScrollBarWidth() + Height() + 12;
      if (Need > W) W = Need, Changed = true;
    } else if (W != Width()) {
      W += 12;
      Changed = true;
    }
  }
  if (G->OnPickListSetSize) {
    TObject* Sender = Data ? static_cast<TObject*>(FDataList) : static_cast<TObject*>(this);
    G->OnPickListSetSize(Sender, W, H, Changed);
  }
  if (!Changed) return;
  const TRect Work = Screen->WorkAreaRect();
  TPoint P = ClientToScreen(TPoint(0, 0));
  const int EditorTop = P.Y;
  P.Y += Height();
  // The right edge is cut at the work area; a list that would run past the bottom opens above the
  // editor instead (editor top 1000, height 100 gives top 900).
  if (P.X + W > Work.Right) W = Work.Right - P.X;
  if (P.Y + H > Work.Bottom) P.Y = EditorTop - H;
  if (Data) {
    FDataList->SetBounds(P.X, P.Y, W, H);
    FDataList->SetVisible(true);
  } else {
    ActiveList()->SetBounds(TRect(P.X, P.Y, P.X + W, P.Y + H));
  }
}

// Two paths: the inherited pick list, with the custom colour dialog and closing events, and the
// data list, which writes the chosen key into the record's key field.
void TvDBGridInplaceEditEx::CloseUp(bool Accept) {
  TvDBGrid* G = DBGrid();
  const bool Data = ListControl() && ListControl() == FDataList;
  if (!Data || !ListVisible() || !G) {
    TField* F = G ? G->SelectedField() : nullptr;
    const bool WasShown = ListVisible();
    String Chosen;
    const int I = ActiveList()->ItemIndex();
    // The chosen entry's text is read before the inherited CloseUp, which hides the list.
    if (WasShown && I >= 0 && I < PickList()->Count()) Chosen = PickList()->Strings(I);
    TDBGridInplaceEdit::CloseUp(Accept);
    if (!WasShown || !G || !F) return;
    // The dialog runs only when the accepted entry is what the editor now shows;
    // RunCustomColorDialog then checks that it is the custom entry.
    if (Accept && !Chosen.isEmpty() && G->IsColor(F) && Text() == Chosen) {
      // The editor's text reaches the field; the colour dialog follows for the custom entry.
      G->DataLink()->UpdateRecord();
      RunCustomColorDialog();
    }
    if (G->IsLookupFilterColumn(SelectedColumn(G)) && F->LookupDataSet()) F->LookupDataSet()->SetFiltered(false);
    G->FireGeneralEvent(vdbgrid::geDropDownClosed, F);
    return;
  }
  TField* F = G->SelectedField();
  // The key is read before the list is hidden and detached from the lookup data.
  const Variant Value = FDataList->KeyValue();
  FDataList->SetVisible(false);
  FDataList->SetListSource(nullptr);
  FLookupSource->SetDataSet(nullptr);
  FPressed = false;
  Invalidate();
  if (Accept && F) {
    TField* Key = LookupKeyField(F);
    // The key is written only when the record could be put into edit; a failing Edit leaves the
    // record untouched.
    if (Key && Key->CanModify() && G->DataLink()->Edit()) {
      Key->SetValue(Value);
      G->InvalidateEditor();
      UpdateContents();
      SelectAll();
    }
  }
  if (F) {
    if (G->IsLookupFilterColumn(SelectedColumn(G)) && F->LookupDataSet()) F->LookupDataSet()->SetFiltered(false);
    G->FireGeneralEvent(vdbgrid::geDropDownClosed, F);
  }
}

void TvDBGridInplaceEditEx::DataListKeyDown(TObject*, Word& Key, TShiftState Shift) {
  TvDBGrid* G = DBGrid();
  if (!G) return;
  // Return and Escape end the type-ahead search but stay unconsumed, so the caller still acts on
  // them.
  if (Key == VK_RETURN || Key == VK_ESCAPE) {
    G->EndTypeAheadSearch();
    return;
  }
  if (Key != VK_LEFT && Key != VK_RIGHT) return;
  // Ctrl+Left/Right on a lookup-filter column turns the lookup filter off or on; plain Left/Right
  // repeat the search backwards or forwards.
  if (Shift.Contains(ssCtrl) && G->IsLookupFilterColumn(SelectedColumn(G)))
    G->SwitchLookupFilter(Key == VK_LEFT);
  else
    G->RepeatTypeAheadSearch(Key == VK_LEFT);
  // The list then shows the lookup dataset's current record.
  if (FDataList && FDataList->Visible()) FDataList->SelectCurrent();
  Key = 0;
}

void TvDBGridInplaceEditEx::PickListMeasureItem(int Index, int& Height) {
  TvDBGrid* G = DBGrid();
  TField* F = G ? G->SelectedField() : nullptr;
  if (!F) return;
  // Colour rows are as high as "Wg" (tall letter and descender) plus 2; OnPickListMeasureItem may
  // still change the height.
  if (G->IsColor(F)) Height = ActiveList()->Canvas()->TextHeight(QStringLiteral("Wg")) + 2;
  if (G->IsDrawDropDown(F) && G->OnPickListMeasureItem) G->OnPickListMeasureItem(this, Index, Height);
}

void TvDBGridInplaceEditEx::PickListDrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  TvDBGrid* G = DBGrid();
  TField* F = G ? G->SelectedField() : nullptr;
  if (!F) return;
  TCanvas* C = ActiveList()->Canvas();
  if (G->IsColor(F)) {
    oldFieldColorString = F->AsString();
    // Each pick-list entry holds its colour-table row in its object slot, read back as a number.
    const int Row = int(reinterpret_cast<intptr_t>(PickList()->Objects(Index)));
    TColor Color = ColorTableColor(Row);
    // The custom row shows the field's own colour when the stored text starts with '$'.
    if (Row == ColorTableCustomRow && oldFieldColorString.startsWith(u'$')) Color = TextToColor(oldFieldColorString);
    const TColor SavedBrush = C->Brush()->Color();
    // The square is as wide as the row is high; it gets a black frame and is filled 1 px inside
    // it, unless the colour is clNone.
    TRect Sq(Rect.Left, Rect.Top, Rect.Left + Rect.Height(), Rect.Bottom);
    FrameRectColor(C, Sq, clBlack);
    Sq = TRect(Sq.Left + 1, Sq.Top + 1, Sq.Right - 1, Sq.Bottom - 1);
    if (Color != clNone) {
      C->Brush()->SetColor(Color);
      C->FillRect(Sq);
    }
    C->Brush()->SetColor(SavedBrush);
    // A clear brush keeps the text from painting over the row's background; the solid style is set
    // back afterwards.
    C->Brush()->SetStyle(bsClear);
    C->TextOut(Rect.Left + Rect.Height() + 2, Rect.Top + 1, PickList()->Strings(Index));
    C->Brush()->SetStyle(bsSolid);
  }
  if (G->IsDrawDropDown(F) && G->OnPickListDrawItem) G->OnPickListDrawItem(this, Index, Rect, State);
}

void TvDBGridInplaceEditEx::RunCustomColorDialog() {
  TvDBGrid* G = DBGrid();
  TField* F = G ? G->SelectedField() : nullptr;
  // Acts only when the field's text names the custom row of the colour table.
  if (!F || ColorTableIndexOfName(F->AsString()) != ColorTableCustomRow) return;
  TColorDialog Dlg(nullptr);
  Dlg.SetOptions(TColorDialogOptions{cdFullOpen, cdAnyColor});
  Dlg.SetColor(TextToColor(oldFieldColorString));
  // The record goes into edit before the dialog opens; if that fails, no dialog is shown.
  if (!G->DataLink()->Edit()) return;
  if (Dlg.Execute())
    F->SetAsString(QStringLiteral("$") + QStringLiteral("%1").arg(uint(ColorToRGB(Dlg.Color())), 8, 16, QChar(u'0')).toUpper());
  else
    F->SetAsString(oldFieldColorString);
  UpdateContents();
}

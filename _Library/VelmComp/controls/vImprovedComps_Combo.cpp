/*
 * Shows combo box lists in several columns: TDisplayedItems keeps one display string per item,
 * splits it into columns at a separator, measures the columns once and caches the widths until the
 * strings, separator or first-column setting change, then paints each row column by column.
 * TvComboBoxEx makes its list owner-drawn whenever there are display strings or an item-props
 * handler, widens the drop-down to fit the columns, and reloads its items through a timer after
 * typing. An event filter on the popup window calls PlacePopup each time the list is shown.
 */
#include "vImprovedComps_Combo.h"

#include "VelmCompGlobalCfg.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>

#include <cmath>

// ---------------------------------------------------------------- TDisplayedItems

TDisplayedItems::TDisplayedItems(TCustomComboBox* Combo, TNotifyEvent OnListDefined)
    : AComboBox(Combo), FOnListDefined(std::move(OnListDefined)) {
  FListItems = new TStringList;
  // Any edit of the display strings drops the cached widths and calls the owner's callback, which
  // switches owner-draw and lays out the view again.
  FListItems->OnChange = [this](TObject*) {
    ColumnsWidthCalculated = false;
    if (FOnListDefined) FOnListDefined(this);
  };
}

TDisplayedItems::~TDisplayedItems() { delete FListItems; }

void TDisplayedItems::SetListItems(TStrings* Value) { FListItems->Assign(Value); }

void TDisplayedItems::SetAddItemAsFirstColumn(bool Value) {
  FAddItemAsFirstColumn = Value;
  ColumnsWidthCalculated = false;
}

void TDisplayedItems::SetColumnSeparator(const String& Value) {
  FColumnSeparator = Value;
  ColumnsWidthCalculated = false;
}

void TDisplayedItems::Assign(TPersistent* Source) {
  if (auto* D = dynamic_cast<TDisplayedItems*>(Source)) {
    SetListItems(D->ListItems());
    SetAddItemAsFirstColumn(D->AddItemAsFirstColumn());
    SetColumnSeparator(D->ColumnSeparator());
    SetDrawColumnLine(D->DrawColumnLine());
  } else {
    TPersistent::Assign(Source);
  }
}

String TDisplayedItems::Separator() const {
  // An empty separator and the text #9 both mean a tab; any other separator is used as given.
  return FColumnSeparator.isEmpty() || FColumnSeparator == QLatin1String("#9") ? QStringLiteral("\t")
                                                                                : FColumnSeparator;
}

// Items with no display string fall back to the combo's own text; with AddItemAsFirstColumn the
// item text becomes column 0, e.g. item "A" with "x\ty" gives "A\tx\ty".
String TDisplayedItems::DisplayText(int Index) const {
  TStrings* Items = AComboBox->Items();
  if (Index < 0 || Index >= Items->Count()) return String();
  if (Index >= FListItems->Count()) return Items->Strings(Index);
  if (FAddItemAsFirstColumn) return Items->Strings(Index) + Separator() + FListItems->Strings(Index);
  return FListItems->Strings(Index);
}

QStringList TDisplayedItems::Fields(int Index) const {
  // The separator is found without regard to letter case.
  return DisplayText(Index).split(Separator(), Qt::KeepEmptyParts, Qt::CaseInsensitive);
}

const std::vector<int>& TDisplayedItems::ColumnsWidth() {
  if (ColumnsWidthCalculated) return FColumnsWidth;
  // This rewrites the stored separator, so after the first measuring it reads as a tab.
  if (FColumnSeparator.isEmpty() || FColumnSeparator == QLatin1String("#9")) FColumnSeparator = QStringLiteral("\t");
  // The 1x1 image only gives the canvas a device to measure text in the combo's font.
  QImage Img(1, 1, QImage::Format_RGB32);
  TCanvas C(&Img);
  C.Font()->Assign(AComboBox->Font());
  // Each column is its widest field plus AItemSpace: fields 12 and 24 pixels wide with AItemSpace
  // 4 give 28.
  FColumnsWidth.assign(1, AItemSpace);
  for (int I = 0; I < AComboBox->Items()->Count(); ++I) {
    const QStringList F = Fields(I);
    // A row with more fields adds columns, each starting at AItemSpace.
    if (int(FColumnsWidth.size()) < F.size()) FColumnsWidth.resize(F.size(), AItemSpace);
    for (int K = 0; K < F.size(); ++K) FColumnsWidth[K] = std::max(FColumnsWidth[K], C.TextWidth(F[K]) + AItemSpace);
  }
  C.EndPaint();
  ColumnsWidthCalculated = true;
  return FColumnsWidth;
}

int TDisplayedItems::GetMaxItemWidth(int DropDownCount) {
  int W = 0;
  // Each column is counted with one more AItemSpace gap, the same step DrawListItem takes; a
  // scroll bar is added when the items outnumber DropDownCount, and the result is never narrower
  // than the combo.
  for (int Cw : ColumnsWidth()) W += Cw + AItemSpace;
  if (AComboBox->Items()->Count() > DropDownCount) W += VScrollBarWidth();
  return std::max(W, AComboBox->Width());
}

void TDisplayedItems::DrawListItem(TCanvas* Canvas, int Index, TOwnerDrawState State, const TRect& Rect,
                                   bool UseHandler) {
  String Text = DisplayText(Index);
  Canvas->Pen()->SetColor(TColor(0x808080));
  TRect R = Rect;
  TBitmap Bmp;
  bool SepTop = false, SepBottom = false;
  auto* Combo = dynamic_cast<TvComboBoxEx*>(AComboBox);
  // The handler may change the rect, text, bitmap and separator flags before anything is drawn.
  const bool Handler = UseHandler && Combo && Combo->OnGetListItemProps;
  if (Handler) Combo->OnGetListItemProps(AComboBox, Canvas, Index, State, R, Text, &Bmp, SepTop, SepBottom);
  // When a handler leaves the text empty, no fill and no columns are drawn, only the bitmap and
  // separator lines.
  if (!Text.isEmpty() || !Handler) {
    Canvas->FillRect(Rect);
    const std::vector<int>& Widths = ColumnsWidth();
    // Text starts 2 pixels in, then past the bitmap plus 2, or 2 more without one: left 0 and a
    // 16-pixel bitmap give X = 20, no bitmap gives 4.
    int X = R.Left + 2 + (Bmp.Width() > 0 ? Bmp.Width() + 2 : 2);
    const QStringList F = Text.split(Separator(), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    const TBrushStyle OldBrush = Canvas->Brush()->Style();
    Canvas->Brush()->SetStyle(bsClear);
    for (int K = 0; K < F.size(); ++K) {
      Canvas->TextOut(X, R.Top, F[K]);
      // A field beyond the cached columns, possible when the handler changed the text, is measured
      // on the spot.
      X += K < int(Widths.size()) ? Widths[K] : Canvas->TextWidth(F[K]) + AItemSpace;
      // Column lines go only between columns, never after the last.
      if (FDrawColumnLine && K < F.size() - 1) {
        Canvas->MoveTo(X, R.Top);
        Canvas->LineTo(X, R.Bottom);
      }
      X += AItemSpace;
    }
    Canvas->Brush()->SetStyle(OldBrush);
  }
  // The bitmap is stretched to its own width and the height of R, left of the text.
  if (Bmp.Width() > 0) Canvas->StretchDraw(TRect(Rect.Left + 2, R.Top, Rect.Left + 2 + Bmp.Width(), R.Bottom), &Bmp);
  if (SepTop) {
    Canvas->MoveTo(Rect.Left, Rect.Top);
    Canvas->LineTo(Rect.Right, Rect.Top);
  }
  if (SepBottom) {
    Canvas->MoveTo(Rect.Left, Rect.Bottom - 2);
    Canvas->LineTo(Rect.Right, Rect.Bottom - 2);
  }
}

// Moves the open list left when it would reach past the work area's right edge.
class TvComboPopupFilter : public QObject {
public:
  explicit TvComboPopupFilter(TvComboBoxEx* Combo) : FCombo(Combo) {}
  bool eventFilter(QObject* Watched, QEvent* E) override {
    // Returning false lets the popup show as usual after being placed.
    if (E->type() == QEvent::Show) FCombo->PlacePopup(static_cast<QWidget*>(Watched));
    return false;
  }

private:
  TvComboBoxEx* FCombo;
};

// ---------------------------------------------------------------- TvComboBoxEx

TvComboBoxEx::TvComboBoxEx(TComponent* AOwner) : TComboBox(AOwner) {
  FDisplayedItems = new TDisplayedItems(this, [this](TObject*) {
    SetOwnerDrawList(MultiColumn());
    if (ComboBox()) ComboBox()->view()->doItemsLayout();
  });
  IntTimer = new TTimer(this);
  IntTimer->SetEnabled(false);
  QComboBox* W = ComboBox();
  auto* Filter = new TvComboPopupFilter(this);
  // Parented to the QComboBox, the filter is deleted with it; it watches the window holding the
  // list view.
  Filter->setParent(W);
  W->view()->window()->installEventFilter(Filter);
  SetItemHeight(FItemHeightEx);
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}

TvComboBoxEx::~TvComboBoxEx() { delete FDisplayedItems; }

void TvComboBoxEx::Loaded() {
  TComboBox::Loaded();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Loaded);
}

bool TvComboBoxEx::MultiColumn() const {
  return bool(OnGetListItemProps) || FDisplayedItems->ListItems()->Count() >= 1;
}

void TvComboBoxEx::SetItemHeightEx(int Value) {
  if (Value == FItemHeightEx) return;
  FItemHeightEx = Value;
  // The stored height is unscaled: 20 at a ratio of 1.5 gives 30, fractions dropped.
  SetItemHeight(int(std::trunc(FItemHeightEx * FScaleRatio)));
}

void TvComboBoxEx::ChangeScale(int M, int D) {
  TComboBox::ChangeScale(M, D);
  if (D == 0) return;
  // The ratio builds up over successive calls; a zero divisor leaves ratio and height unchanged.
  FScaleRatio = FScaleRatio * M / D;
  SetItemHeight(int(std::trunc(FItemHeightEx * FScaleRatio)));
}

// Each call stops the timer first, so typing keeps pushing the reload back until FUpdateTimerDelay
// passes without change; a delay of zero or less never starts it.
void TvComboBoxEx::ResetTimer(bool SetActive, bool CallEventNow) {
  IntTimer->SetEnabled(false);
  IntTimer->SetInterval(FUpdateTimerDelay);
  IntTimer->OnTimer = [this](TObject*) { ReloadItems(); };
  if (SetActive && FUpdateTimerDelay > 0) IntTimer->SetEnabled(true);
  if (CallEventNow) ReloadItems();
}

void TvComboBoxEx::ReloadItems() {
  IntTimer->SetEnabled(false);
  if (OnUpdateTimer) OnUpdateTimer(this);
  if (OnUpdateLoadItems) {
    QComboBox* W = ComboBox();
    const String Old = Text();
    const int Caret = SelStart();
    // Only the text before the caret is passed: "abcdef" with the caret at 3 gives "abc"; a caret
    // at 0 passes the whole text.
    const String CurText = Caret > 0 ? Old.left(Caret) : Old;
    String NewText;
    Items()->BeginUpdate();
    // EndUpdate also runs when the handler throws, so the items are not left in update mode.
    try {
      OnUpdateLoadItems(this, CurText, NewText);
    } catch (...) {
      Items()->EndUpdate();
      throw;
    }
    Items()->EndUpdate();
    // Qt puts an item's text into an editable combo when items change: the
    // text typed so far stays (or the handler's new text takes its place).
    if (W->isEditable()) {
      W->setEditText(NewText.isEmpty() ? Old : NewText);
      if (QLineEdit* E = W->lineEdit()) {
        const int Len = int(E->text().size());
        // For "abcdef" with CurText "abc", setSelection(6, -3) puts the caret at 3 with "def"
        // selected.
        E->setSelection(Len, int(CurText.size()) - Len);  // caret after CurText, the rest selected
      }
    }
    IntTimer->SetEnabled(false);
  }
  // Cleared so the next Change is not taken as following Enter.
  FLastKeyDown = 0;
}

String TvComboBoxEx::GetSelectedText() const {
  // A drop-down list has no free text: the selected item's text, empty when nothing is selected.
  if (Style() == csDropDownList) {
    const int I = ItemIndex();
    return I >= 0 ? Items()->Strings(I) : String();
  }
  return Text();
}

void TvComboBoxEx::AddTextToItems(const String& AText) {
  const String T = (AText.isEmpty() ? Text() : AText).trimmed();
  // Only trimmed text longer than one character and not already listed is added; an empty argument
  // uses the current text.
  if (T.size() > 1 && Items()->IndexOf(T) < 0) Items()->Add(T);
}

void TvComboBoxEx::RemoveTextFromItems(const String& AText) {
  const String T = (AText.isEmpty() ? Text() : AText).trimmed();
  const int I = Items()->IndexOf(T);
  if (I >= 0) Items()->Delete(I);
}

void TvComboBoxEx::KeyDown(Word& Key, TShiftState Shift) {
  FLastKeyDown = Key;
  FJustClosed = false;
  TComboBox::KeyDown(Key, Shift);
}

void TvComboBoxEx::Change() {
  TComboBox::Change();
  // A change made with Enter pending starts no reload; right after the list closed, the reload
  // also runs at once.
  if (FLastKeyDown != VK_RETURN) ResetTimer(true, FJustClosed);
  FJustClosed = false;
}

void TvComboBoxEx::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  if (!MultiColumn()) {
    TComboBox::DrawItem(Index, Rect, State);
    return;
  }
  FDisplayedItems->DrawListItem(Canvas(), Index, State, Rect, true);
}

void TvComboBoxEx::DropDown() {
  // The handler may have been set since the list was defined.
  SetOwnerDrawList(MultiColumn());
  if (FDropDownAutoWidth)
    SetDropDownWidth(std::max(Width(), std::min(FDropDownMaxWidth, FDisplayedItems->GetMaxItemWidth(DropDownCount()))));
  TComboBox::DropDown();
}

void TvComboBoxEx::CloseUp() {
  FJustClosed = true;
  TComboBox::CloseUp();
}

void TvComboBoxEx::PlacePopup(QWidget* Popup) {
  QWidget* W = ComboBox();
  QScreen* S = W->screen();
  if (!S) return;
  const QRect Work = S->availableGeometry();
  QRect G = Popup->geometry();
  // Opened at the combo's left edge, would the list reach past the work area?
  // (Qt would only push it back inside.) Then its right edge goes on the combo's.
  const int ComboLeft = W->mapToGlobal(QPoint(0, 0)).x();
  // Work area right edge 1919, combo left 1800, list 300 wide: 2099 passes it, so the list moves
  // to 1800 + combo width 150 - 300 = 1650, right edges aligned.
  if (ComboLeft + G.width() - 1 > Work.right()) {
    G.moveLeft(ComboLeft + W->width() - G.width());
    Popup->setGeometry(G);
  }
}

// The lookup drop-down list drawn as a table, and the data-aware check box.
#include "vDBComponents.h"

#include "Controls.h"
#include "VelmCompGlobalCfg.h"
#include "vpictool.h"
#include "vtool.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

// Compares two variants for equality without letting an exception escape: any Exception raised
// while comparing makes the result false instead.
bool VarEqualNoRaise(const Variant& A, const Variant& B) {
  try {
    // When either side is null or clear, the two are equal only if their null and clear flags
    // match. So null equals null, but null never equals a value: null against 0 gives false.
    if (A.IsNull() || B.IsNull() || A.IsClear() || B.IsClear()) return A.IsNull() == B.IsNull() && A.IsClear() == B.IsClear();
    // A text against a number compares as a number: a text that is none raises.
    if (A.IsString() != B.IsString()) {
      const Variant& Text = A.IsString() ? A : B;
      const Variant& Other = A.IsString() ? B : A;
      // The text side is converted to a number, never the number to text. For example, "3.50"
      // against 3.5 compares 3.5 == 3.5 and gives true.
      return StrToFloat(Text.AsString()) == Other.AsDouble();
    }
    // Both sides are strings, or neither is, so VarSameValue decides.
    return VarSameValue(A, B);
  } catch (const Exception&) {
    return false;
  }
}

// ---------------------------------------------------------------- TvPopupDataList

TvPopupDataList::TvPopupDataList(TComponent* AOwner) : TPopupDataList(AOwner) {
  FCellBmp = new TBitmap;
  FShowBmp = new TBitmap;
}

TvPopupDataList::~TvPopupDataList() {
  delete FCellBmp;
  delete FShowBmp;
}

int TvPopupDataList::GetTextHeight() {
  // A positive ItemHeight overrides the measured height. Otherwise the row is the inherited text
  // height plus ItemIncreaseHeight, e.g. 15 + 4 = 19.
  if (ItemHeight > 0) return ItemHeight;
  return TPopupDataList::GetTextHeight() + ItemIncreaseHeight;
}

void TvPopupDataList::ProcessSearchKey(QChar& Key) {
  // The handler may change the key. Setting it to a null character swallows it, so the inherited
  // incremental search never sees it.
  if (OnProcessSearchKey) OnProcessSearchKey(this, Key);
  if (!Key.isNull()) TPopupDataList::ProcessSearchKey(Key);
}

// Walks every record of the list dataset to find the widest display text of each list column. It
// stores these in FColWidth, which Paint uses as the column widths.
int TvPopupDataList::GetMaxItemWidth() {
  TDataSet* DS = ListLink()->DataSet();
  if (!DS || !DS->Active()) return 0;
  const int Cols = ListFieldCount();
  FColWidth.assign(size_t(Cols), 0);
  // Measured in the list's font (one set of metrics for all rows).
  const QFontMetrics FM(Font()->ToQFont());
  // The bookmark is saved and controls are disabled so the scan neither leaves the dataset on
  // another record nor repaints bound controls. Both are undone below.
  const TBookmark Mark = DS->GetBookmark();
  int Result = 0;
  DS->DisableControls();
  std::vector<TField*> Fields;
  for (int I = 0; I < Cols; ++I) Fields.push_back(ListFieldObj(I));
  try {
    DS->First();
    while (!DS->Eof()) {
      for (int I = 0; I < Cols; ++I)
        if (TField* F = Fields[size_t(I)]) {
          // A cell's width is the text advance plus ItemIncreaseWidth plus 8 pixels. A 50-pixel
          // text with ItemIncreaseWidth 4 gives 62.
          const int W = FM.horizontalAdvance(F->DisplayText()) + ItemIncreaseWidth + 8;
          if (W > FColWidth[size_t(I)]) FColWidth[size_t(I)] = W;
        }
      DS->Next();
    }
    // Each column adds 4 pixels, plus the scroll bar. Columns of 62 and 40 with a 17-pixel bar
    // give 66 + 44 + 17 = 127.
    for (int W : FColWidth) Result += W + 4;
    Result += VScrollBarWidth();
  } catch (const Exception&) {
    // The widths measured so far stay; the caller gets no width.
    Result = 0;
  }
  try {
    // This runs outside the first try, so the record is restored even after a failed scan. A
    // failure here is ignored so that EnableControls still runs.
    if (DS->BookmarkValid(Mark)) DS->GotoBookmark(Mark);
  } catch (const Exception&) {
  }
  DS->EnableControls();
  return Result;
}

// Draws each visible row cell by cell into FCellBmp and then copies that onto the canvas.
// GetListItemProps may change each cell's text, width, bitmap and separators.
void TvPopupDataList::Paint() {
  TCanvas* C = PaintCanvas();
  BeginClientPaint(C);
  const int MinLeft = 2;
  C->Font()->Assign(Font());
  const int CharWidth = C->TextWidth(QStringLiteral("0"));
  const int TextHeight = C->TextHeight(QStringLiteral("0"));
  const int RowHeight = std::max(1, GetTextHeight());
  TDataLink* Link = ListLink();
  const int Records = Link->RecordCount();
  const int Cols = ListFieldCount();
  const int Saved = Records > 0 ? Link->ActiveRecord() : 0;
  TField* Key = KeyFieldObj();
  const int ClientW = ClientWidth();
  // Rows fill the whole client height, even past RowCount, rounding up. ClientHeight 100 with
  // RowHeight 19 gives (100 + 18) / 19 = 6.
  const int Rows = std::max(RowCount(), (ClientHeight() + RowHeight - 1) / RowHeight);
  TColor FontColor = clWindowText, Background = clWindow;
  bool SepTop = false, SepBottom = false;
  // Resets font, brush, pen, FShowBmp and the separator flags for every cell, so settings made by
  // GetListItemProps for one cell never carry into the next.
  auto SetColors = [&](TCanvas* Cv, bool Selected) {
    Cv->Font()->Assign(Font());
    FontColor = IsEnabledUpToTop() ? StyledListItemTextColor(Font()->Color(), false) : StyledSysColor(clGrayText);
    Background = StyledListBoxColor(Color());
    if (Selected) {
      FontColor = StyledSysColor(clHighlightText);
      Background = StyledSysColor(clHighlight);
    }
    Cv->Font()->SetColor(FontColor);
    Cv->Brush()->SetStyle(bsSolid);
    Cv->Brush()->SetColor(Background);
    Cv->Pen()->SetColor(TColor(0x808080));
    FShowBmp->SetSize(0, 0);
    SepTop = SepBottom = false;
  };
  for (int R = 0; R < Rows; ++R) {
    bool Selected = false;
    if (R < Records) {
      Link->SetActiveRecord(R);
      // A row is selected when its key field equals the list's KeyValue. A null KeyValue selects
      // no row.
      Selected = Key && !KeyValue().IsNull() && VarEqualNoRaise(KeyValue(), Key->Value());
    }
    SetColors(C, Selected);
    const int Y = R * RowHeight;
    if (R >= Records) {
      C->FillRect(TRect(0, Y, ClientW, Y + RowHeight));
      continue;
    }
    int X = 0;
    // Columns starting at or past the right edge are not drawn.
    for (int Col = 0; Col < Cols && X < ClientW; ++Col) {
      TField* F = ListFieldObj(Col);
      String Text = F ? F->DisplayText() : String();
      int W;
      // The last column takes the rest of the width. Others use the width measured by
      // GetMaxItemWidth, or else DisplayWidth times the width of "0" plus 8: DisplayWidth 10 with
      // CharWidth 7 gives 78.
      if (Col == Cols - 1)
        W = ClientW - X;
      else if (Col < int(FColWidth.size()) && FColWidth[size_t(Col)] > 0)
        W = FColWidth[size_t(Col)];
      else
        W = (F ? F->DisplayWidth() : 10) * CharWidth + 8;
      FCellBmp->SetSize(std::max(1, W), RowHeight);
      TCanvas* BC = FCellBmp->Canvas();
      SetColors(BC, Selected);
      BC->FillRect(TRect(0, 0, FCellBmp->Width(), RowHeight));
      if (GetListItemProps) {
        GetListItemProps(Parent() ? static_cast<TObject*>(Parent()) : this, BC, R, Col, Selected, Key, F, W,
                         RowHeight, Text, FShowBmp, SepTop, SepBottom);
        // The handler changed the width. Resizing the bitmap drops the earlier fill, so it is
        // filled again.
        if (W != FCellBmp->Width()) {
          FCellBmp->SetSize(std::max(1, W), RowHeight);
          BC = FCellBmp->Canvas();
          BC->Brush()->SetStyle(bsSolid);
          BC->Brush()->SetColor(Background);
          BC->FillRect(TRect(0, 0, FCellBmp->Width(), RowHeight));
        }
      }
      BC->Font()->SetColor(FontColor);
      BC->Brush()->SetStyle(bsClear);
      // An empty text is drawn only when no GetListItemProps handler is set.
      if (!Text.isEmpty() || !GetListItemProps) {
        const int TW = BC->TextWidth(Text);
        TAlignment A = F ? F->Alignment() : taLeftJustify;
        if (BiDiMode() == bdRightToLeft) A = A == taLeftJustify ? taRightJustify : A == taRightJustify ? taLeftJustify : A;
        // Right alignment leaves 4 pixels at the right, and centre splits the spare space. The
        // text never starts left of MinLeft, nor over the bitmap: with a 16-pixel bitmap it starts
        // at 20 or later.
        int L = A == taRightJustify ? W - TW - 4 : A == taCenter ? (W - TW) / 2 : MinLeft;
        L = std::max(L, MinLeft);
        if (!FShowBmp->Empty()) L = std::max(L, FShowBmp->Width() + 4);
        BC->TextRect(TRect(0, 0, W, RowHeight), L, (RowHeight - TextHeight) / 2, Text);
      }
      if (!FShowBmp->Empty()) DrawBitmapCentered(BC, TRect(2, 0, FShowBmp->Width() + 2, RowHeight), FShowBmp);
      BC->Pen()->SetColor(TColor(0x808080));
      BC->Pen()->SetStyle(psSolid);
      if (SepTop) {
        BC->MoveTo(0, 0);
        BC->LineTo(W, 0);
      }
      if (SepBottom) {
        BC->MoveTo(0, RowHeight - 1);
        BC->LineTo(W, RowHeight - 1);
      }
      // Each column except the last gets a divider at its right edge.
      if (Col < Cols - 1) {
        BC->MoveTo(W - 1, 0);
        BC->LineTo(W - 1, RowHeight);
      }
      C->Draw(X, Y, FCellBmp);
      X += W;
    }
    if (Selected) DrawFocusFrame(C, TRect(0, Y, ClientW, Y + RowHeight));
  }
  // Puts the link back on the record it was on before painting.
  if (Records > 0) Link->SetActiveRecord(Saved);
  PaintBorder(C);
}

// ---------------------------------------------------------------- TvDBCheckBox

TvDBCheckBox::TvDBCheckBox(TComponent* AOwner) : TDBCheckBox(AOwner) {
  FReadOnlyColor = StyledSysColor(clBtnFace);
  // The same handler is passed to the data link twice.
  const TNotifyEvent Update = [this](TObject* Sender) { UpdateState(Sender); };
  FDataLink = new TvDataLink(Update, Update, nullptr);
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}

TvDBCheckBox::~TvDBCheckBox() { delete FDataLink; }

void TvDBCheckBox::SetDataSource(TDataSource* ADataSource) {
  TDBCheckBox::SetDataSource(ADataSource);
  // While loading, only the inherited property is set. Loaded calls this again to bind the link.
  if (IsLoading()) return;
  FDataLink->SetDataSource(ADataSource);
  UpdateState(this);
  RefreshCaption();
}

void TvDBCheckBox::Loaded() {
  TDBCheckBox::Loaded();
  SetDataSource(DataSource());
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Loaded);
}

void TvDBCheckBox::SetShowFieldCaption(bool Value) {
  FShowFieldCaption = Value;
  RefreshCaption();
}

void TvDBCheckBox::SetDataField(const String& Value) {
  TDBCheckBox::SetDataField(Value);
  RefreshCaption();
  SetComponentDefaultName(this, FDefaultPrefix, Value);
}

void TvDBCheckBox::SetDefaultPrefix(const String& Value) {
  FDefaultPrefix = Value;
  SetComponentDefaultName(this, FDefaultPrefix, DataField());
}

void TvDBCheckBox::SetShowDisabledIfReadOnly(bool Value) {
  FShowDisabledIfReadOnly = Value;
  Invalidate();
}

// Read only when the control is, or when the bound field cannot be modified.
bool TvDBCheckBox::IsReadOnlyNow() const { return ReadOnly() || (Field() && !Field()->CanModify()); }

void TvDBCheckBox::RefreshCaption() {
  // The caption follows the field's DisplayLabel. With no field found it shows "FieldLabel". The
  // control widens to fit the text plus 20 pixels, but never shrinks.
  if (!FShowFieldCaption || IsLoading()) return;
  TDataSet* DS = DataSource() ? DataSource()->DataSet() : nullptr;
  TField* F = DS && !DataField().isEmpty() ? DS->FindField(DataField()) : nullptr;
  if (!F) {
    SetCaption(QStringLiteral("FieldLabel"));
    return;
  }
  if (Caption() == F->DisplayLabel()) return;
  SetCaption(F->DisplayLabel());
  const int W = QFontMetrics(Font()->ToQFont()).horizontalAdvance(Caption()) + 20;
  if (Width() < W) SetWidth(W);
}

void TvDBCheckBox::UpdateState(TObject*) {
  // Skipped while designing, loading or destroying.
  if (IsDesigning() || IsDestroying() || IsLoading()) return;
  RefreshCaption();
  Invalidate();
  SetVisibleFromField(this, DataSource(), DataField());
}

void TvDBCheckBox::Click() {
  TDBCheckBox::Click();
  Invalidate();
  if (FUpdateAfterClick) PostExit();
}

bool TvDBCheckBox::WidgetEvent(QEvent* Event) {
  // Only paint events of an enabled, read-only control with ShowDisabledIfReadOnly set are
  // changed. All other events go to the inherited handler.
  if (Event->type() != QEvent::Paint || !Enabled() || !FShowDisabledIfReadOnly || !IsReadOnlyNow())
    return TDBCheckBox::WidgetEvent(Event);
  // The box paints itself first; the caption is written again in grey.
  QWidget* W = Widget();
  const bool Handled = TDBCheckBox::WidgetEvent(Event);
  // When the inherited handler leaves the event, Qt's own widget paint draws the box.
  if (!Handled) static_cast<QObject*>(W)->event(Event);
  QPainter P(W);
  const QRect R = W->rect();
  // The caption area is the widget less 16 pixels for the box: taken from the left with
  // taRightJustify, from the right otherwise.
  const QRect Caption = Alignment() == taRightJustify ? R.adjusted(16, 0, 0, 0) : R.adjusted(0, 0, -16, 0);
  // The area is cleared to the background first, so the caption drawn already is hidden under the
  // grey one.
  P.fillRect(Caption, W->palette().color(W->backgroundRole()));
  P.setFont(Font()->ToQFont());
  P.setPen(ColorToQColor(ColorToRGB(StyledSysColor(clGrayText))));
  P.drawText(Caption, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, StripHotkey(this->Caption()));
  return true;
}

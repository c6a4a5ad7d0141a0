// The data grid's cell editor: date and time keys, the popup calendar of date
// cells, the edit-button keys and pasting cleaned by the field's type.
#include "vDBGrid.h"
#include "vDBGridOptions.h"

#include "EventGuard.h"
#include "Keyboard.h"
#include "SysUtils.h"
#include "vDBComponents.h"
#include "vImprovedComps_Edits.h"
#include "vtool.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <cmath>

namespace {

TDateTime StartOfMonth(TDateTime D) {
  Word Y, M, Dd;
  DecodeDate(D, Y, M, Dd);
  return EncodeDate(Y, M, 1);
}
TDateTime EndOfMonth(TDateTime D) {
  Word Y, M, Dd;
  DecodeDate(D, Y, M, Dd);
  return EncodeDate(Y, M, DaysInAMonth(Y, M));
}
bool ShiftIs(TShiftState Shift, TShiftState Want) { return Shift * TShiftState{ssShift, ssAlt, ssCtrl} == Want; }

}  // namespace

TvDBGridInplaceEditEx::TvDBGridInplaceEditEx(TComponent* AOwner) : TDBGridInplaceEdit(AOwner) {
  // Text the user changes without a typed key (the edit's own menu, a
  // middle-click paste, a drop) changes the cell as typing does.
  if (QLineEdit* E = LineEdit())
    QObject::connect(E, &QLineEdit::textEdited, E, [this](const QString&) {
      if (TvDBGrid* G = DBGrid(); G && !FUpdatingContents) RunGuardedEvent([G] { G->CanEditModify(); });
    });
}

TvDBGridInplaceEditEx::~TvDBGridInplaceEditEx() = default;

TvDBGrid* TvDBGridInplaceEditEx::DBGrid() const { return dynamic_cast<TvDBGrid*>(Grid()); }

TvPopupMonthCalendar* TvDBGridInplaceEditEx::PopupCalendar() {
  if (!FPopupCalendar)
    FPopupCalendar = TvPopupMonthCalendar::CreateEx(this, [this](TObject* S) { CalendarDateSelected(S); });
  return FPopupCalendar;
}

bool TvDBGridInplaceEditEx::CalendarShown() const { return FPopupCalendar && FPopupCalendar->IsShown(); }

void TvDBGridInplaceEditEx::CalendarDateSelected(TObject*) {
  TvDBGrid* G = DBGrid();
  if (!G || !FPopupCalendar || !G->SelectedField()) return;
  if (!G->CanEditCurrentCell()) return;
  G->SetFieldDateValue(G->SelectedField(), std::floor(FPopupCalendar->Date()));
  UpdateContents();
}

bool TvDBGridInplaceEditEx::ProcessDateTimeKey(Word Key, TShiftState Shift) {
  TvDBGrid* G = DBGrid();
  TField* F = G ? G->SelectedField() : nullptr;
  if (!F) return false;
  const int Dir = Key == VK_UP ? 1 : -1;
  const QChar C = QChar(Key);
  const bool Ctrl = ShiftIs(Shift, {ssCtrl});
  if (G->IsDate(F)) {
    if (!G->CanEditCurrentCell()) return false;
    TDateTime D = F->IsNull() ? Date() : G->GetFieldDateValue(F);
    if (C == u'E' || C == u'e') D = EndOfMonth(D);
    else if (C == u'S' || C == u's') D = StartOfMonth(D);
    else if (C == u'T' || C == u't' || C == u'*' || C == u';') D = Date();
    else if (F->IsNull()) return false;
    else if (Ctrl) D += Dir;
    else D = IncMonth(D, Dir);
    G->SetFieldDateValue(F, std::floor(D));
  } else if (G->IsTime(F)) {
    if (!G->CanEditCurrentCell()) return false;
    TDateTime T;
    if (C == u'*') {
      T = Now();
      T -= std::floor(T);
    } else {
      if (F->IsNull()) return false;
      T = G->GetFieldTimeValue(F);
      int Step = 60;
      if (Ctrl) {
        bool Ok = false;
        Step = G->FieldsAsTime()->Values(F->FieldName()).trimmed().toInt(&Ok);
        if (!Ok || Step == 0) Step = 1;
      }
      T += Dir * Step / double(MinsPerDay);
    }
    G->SetFieldTimeValue(F, T);
  } else {
    return false;
  }
  UpdateContents();
  SelectAll();
  return true;
}

void TvDBGridInplaceEditEx::KeyDown(Word& Key, TShiftState Shift) {
  if (CalendarShown()) {
    int Days = 0;
    switch (Key) {
      case VK_LEFT: Days = -1; break;
      case VK_RIGHT: Days = 1; break;
      case VK_UP: Days = -7; break;
      case VK_DOWN: Days = 7; break;
      default: break;
    }
    if (Days != 0) {
      FPopupCalendar->SetDate(FPopupCalendar->Date() + Days);
      Key = 0;
    } else if (Key == VK_ESCAPE) {
      FPopupCalendar->HideCalendar();
      Key = 0;
    }
  }
  // The open lookup list takes the keys that move in it and the search keys.
  if (Key != 0 && FDataList && ListControl() == FDataList && FDataList->Visible()) {
    if (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT) {
      if (!Shift.Contains(ssAlt)) FDataList->KeyDown(Key, Shift);
    } else if (Key == VK_LEFT || Key == VK_RIGHT) {
      DataListKeyDown(FDataList, Key, Shift);
    } else if (Key == VK_RETURN || Key == VK_ESCAPE) {
      Word K = Key;
      DataListKeyDown(FDataList, K, Shift);
    }
  }
  if (Key != 0 && FUseDataList && !ListVisible()) {
    TvDBGrid* G = DBGrid();
    if (G && (((Key == VK_LEFT || Key == VK_RIGHT) && G->IsTypeAheadActive()) || Key == VK_DELETE)) {
      G->KeyDown(Key, Shift);
      Key = 0;
    }
  }
  if (Key == VK_RETURN && ShiftIs(Shift, {ssCtrl}) && EditStyle() == esEllipsis) {
    ButtonClick();
    Key = 0;
  }
  if (Key == VK_F4 && ShiftIs(Shift, TShiftState())) {
    if (EditStyle() == esEllipsis) {
      ButtonClick();
      Key = 0;
    } else if (EditStyle() == esPickList) {
      DropDown();
      Key = 0;
    }
  }
  if ((Key == VK_UP || Key == VK_DOWN) && (ShiftIs(Shift, {ssCtrl}) || ShiftIs(Shift, {ssCtrl, ssShift})))
    if (ProcessDateTimeKey(Key, Shift)) Key = 0;
  // Pasting goes through the field's cleaning.
  if ((Key == Word('V') && ShiftIs(Shift, {ssCtrl})) || (Key == VK_INSERT && ShiftIs(Shift, {ssShift}))) {
    if (!ReadOnly()) PasteText(QApplication::clipboard()->text());
    Key = 0;
  }
  if (Key != 0) TDBGridInplaceEdit::KeyDown(Key, Shift);
}

void TvDBGridInplaceEditEx::KeyUp(Word& Key, TShiftState Shift) {
  if (CalendarShown() && (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN)) {
    Key = 0;
    return;
  }
  TDBGridInplaceEdit::KeyUp(Key, Shift);
}

void TvDBGridInplaceEditEx::KeyPress(QChar& Key) {
  if (CalendarShown()) {
    if (Key == QChar(u'\r')) {
      CalendarDateSelected(FPopupCalendar);
      FPopupCalendar->HideCalendar();
      Key = QChar(0);
      return;
    }
    FPopupCalendar->HideCalendar();
  }
  if (TvDBGrid* G = DBGrid(); G && G->OptionsEx2()->Editors()->AutoDropDown() && Key.unicode() >= 32 && FUseDataList &&
                               !ListVisible())
    DropDown();
  static const QString DateKeys = QStringLiteral("*;ESTest");
  if (DateKeys.contains(Key) && ProcessDateTimeKey(Key.unicode(), TShiftState())) {
    Key = QChar(0);
    return;
  }
  TDBGridInplaceEdit::KeyPress(Key);
}

void TvDBGridInplaceEditEx::DoExit() {
  if (FPopupCalendar) FPopupCalendar->HideCalendar();
  TDBGridInplaceEdit::DoExit();
}

void TvDBGridInplaceEditEx::CMCancelMode(TControl* Sender) {
  TDBGridInplaceEdit::CMCancelMode(Sender);
  if (CalendarShown() && Sender != this && Sender != FPopupCalendar) FPopupCalendar->HideCalendar();
}

void TvDBGridInplaceEditEx::PasteText(const String& Text) {
  TvDBGrid* G = DBGrid();
  // A paste changes the cell as typing does: the record goes into edit and
  // the grid writes the editor's text back when it closes; a cell that cannot
  // be changed takes no paste.
  if (!G || ReadOnly() || !G->CanEditModify()) return;
  SetSelText(Text);
  TField* F = G->SelectedField();
  if (!F) return;
  const String Old = this->Text();
  // A number or a date as the field reads it stays as it is (the blank
  // between a date and its time); else it is cleaned as a pasted cell is,
  // where the field then reads it ("1 234"), and a text the field reads in no
  // way stays as pasted, for the field to refuse naming it.
  String Clean = RemoveTrailingLineBreaks(Old);
  if (dynamic_cast<TNumericField*>(F) || dynamic_cast<TDateTimeField*>(F)) {
    const String Cleaned = PastedCellText(F, Clean);
    if (FieldReadsText(F, Cleaned, TTextNotation::Any)) Clean = Cleaned;
  }
  if (Clean != Old) {
    SetText(Clean);
    SetSelStart(int(Clean.length()));
    SetSelLength(0);
  }
  G->UpdateText();
}

TvComboBoxExFilter::TvComboBoxExFilter(TComponent* AOwner) : TvComboBoxEx(AOwner) {
  Gr = dynamic_cast<TvDBGrid*>(AOwner);
  SetSubComponent(true);
  SetVisible(false);
  SetItemHeight(18);
  SetHeight(21);
}

void TvComboBoxExFilter::CMCancelMode(TControl* Sender) {
  TvComboBoxEx::CMCancelMode(Sender);
  if (Sender == this || !Gr || !Visible()) return;
  ResetTimer(false, false);  // a typed text waiting for the delay is not applied either
  if (FilterPanel) Gr->EndFilterPanelEdit();
  else Gr->HideTextBar(false, false);
}

// ---- the grid's side -----------------------------------------------------------------------

TInplaceEdit* TvDBGrid::CreateEditor() { return new TvDBGridInplaceEditEx(this); }

void TvDBGrid::EditButtonClick() {
  TField* F = SelectedField();
  // The text typed so far reaches the field first.
  if (DataLink()->Editing()) DataLink()->UpdateRecord();
  auto* E = dynamic_cast<TvDBGridInplaceEditEx*>(InplaceEditor());
  if (E && F && IsDate(F) && CanEditCurrentCell()) {
    TvPopupMonthCalendar* Cal = E->PopupCalendar();
    if (Cal->IsShown()) {
      Cal->HideCalendar();
      return;
    }
    TDateTime D = Date();
    try {
      if (!F->IsNull()) D = GetFieldDateValue(F);
    } catch (...) {
    }
    Cal->ShowCalendar(std::floor(D));
    return;
  }
  TDBGrid::EditButtonClick();
}

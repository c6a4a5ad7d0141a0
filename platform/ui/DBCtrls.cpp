#include "DBCtrls.h"

#include "EventGuard.h"
#include "Keyboard.h"
#include "SysUtils.h"

#include <QCheckBox>
#include <QPainter>
#include <QMetaObject>
#include <QPlainTextEdit>

namespace {

// Runs Fn from the event loop, while Control still exists.
void PostToControl(TWinControl* Control, std::function<void()> Fn) {
  QWidget* W = Control->Widget();
  if (!W) return;
  QMetaObject::invokeMethod(W, [Fn = std::move(Fn)] { RunGuardedEvent(Fn); }, Qt::QueuedConnection);
}

bool IsEditingKey(Word Key, TShiftState Shift) {
  if (Key == VK_DELETE || Key == VK_BACK) return true;
  if (Shift.Contains(ssCtrl) && (Key == 'V' || Key == 'X')) return true;
  if (Shift.Contains(ssShift) && (Key == VK_INSERT || Key == VK_DELETE)) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- TDBMemo

TDBMemo::TDBMemo(TComponent* AOwner) : TCustomMemo(AOwner) {
  FDataLink = new TFieldDataLink;
  FDataLink->SetControl(this);
  FDataLink->SetVisualControl(true);
  FDataLink->OnDataChange = [this](TObject* S) { DataChange(S); };
  FDataLink->OnUpdateData = [this](TObject* S) { UpdateData(S); };
  FDataLink->OnEditingChange = [this](TObject*) {
    // The user may type only while the record can be changed or put into edit state.
    if (Editor()) Editor()->setReadOnly(TCustomEdit::ReadOnly() || !FDataLink->Field());
  };
  FDataLink->OnActiveChange = FDataLink->OnEditingChange;
  Editor()->setReadOnly(true);
}

TDBMemo::~TDBMemo() {
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  FDataLink->OnEditingChange = nullptr;
  FDataLink->OnActiveChange = nullptr;
  delete FDataLink;
}

void TDBMemo::SetDataSource(TDataSource* Value) {
  if (Value == FDataLink->DataSource()) return;
  if (FDataLink->DataSource()) FDataLink->DataSource()->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  LoadMemo();
}

void TDBMemo::SetDataField(const String& Value) {
  FDataLink->SetFieldName(Value);
  LoadMemo();
}

void TDBMemo::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMemo::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) FDataLink->SetDataSource(nullptr);
}

void TDBMemo::SetReadOnly(bool Value) {
  TCustomMemo::SetReadOnly(Value);
  FDataLink->SetReadOnly(Value);
  if (Editor()) Editor()->setReadOnly(Value || !FDataLink->Field());
}

bool TDBMemo::EditField() { return !TCustomEdit::ReadOnly() && FDataLink->Edit(); }

void TDBMemo::LoadMemo() {
  TField* F = FDataLink->Field();
  FLoading = true;
  try {
    SetText(F ? F->AsString() : String());
  } catch (...) {
    FLoading = false;
    throw;
  }
  FLoading = false;
  SetModified(false);
}

void TDBMemo::DataChange(TObject*) { LoadMemo(); }

void TDBMemo::UpdateData(TObject*) {
  if (TField* F = FDataLink->Field()) F->SetAsString(Text());
}

void TDBMemo::Change() {
  // Without a field the text is the memo's own.
  if (!FLoading && FDataLink->Field()) {
    // A change that did not go through a command (dropped text, input
    // methods) still needs the record in edit state; refused, it is undone.
    if (!FDataLink->Editing()) {
      const String Changed = Text();
      if (!EditField()) {
        LoadMemo();
        return;
      }
      // Going into edit state showed the record again: the change comes back.
      if (Text() != Changed) {
        FLoading = true;
        SetText(Changed);
        FLoading = false;
      }
    }
    FDataLink->Modified();
  }
  TCustomMemo::Change();
}

void TDBMemo::CutToClipboard() {
  if (SelLength() > 0 && !EditField()) {
    CopyToClipboard();
    return;
  }
  TCustomMemo::CutToClipboard();
}

void TDBMemo::PasteFromClipboard() {
  if (EditField()) TCustomMemo::PasteFromClipboard();
}

void TDBMemo::ClearSelection() {
  if (EditField()) TCustomMemo::ClearSelection();
}

void TDBMemo::Clear() {
  if (EditField()) TCustomMemo::Clear();
}

void TDBMemo::Undo() {
  if (EditField()) TCustomMemo::Undo();
}

void TDBMemo::LoadFromFile(const String& FileName) {
  if (!EditField()) return;
  Lines()->LoadFromFile(FileName);
}

void TDBMemo::KeyDown(Word& Key, TShiftState Shift) {
  TCustomMemo::KeyDown(Key, Shift);
  if (Key != 0 && IsEditingKey(Key, Shift) && !EditField()) Key = 0;
}

void TDBMemo::KeyPress(QChar& Key) {
  TCustomMemo::KeyPress(Key);
  if (Key.isNull()) return;
  if ((Key.unicode() >= 32 || Key == u'\r' || Key == u'\n' || Key == u'\t') && !EditField()) Key = QChar();
}

void TDBMemo::CMExit() {
  try {
    FDataLink->UpdateRecord();
  } catch (...) {
    if (CanFocus()) SetFocus();
    throw;
  }
}

void TDBMemo::DoExit() {
  CMExit();
  TCustomMemo::DoExit();
}

void TDBMemo::PostExit() {
  PostToControl(this, [this] { CMExit(); });
}

// ---------------------------------------------------------------- TDBCheckBox

TDBCheckBox::TDBCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) {
  FDataLink = new TFieldDataLink;
  FDataLink->SetControl(this);
  FDataLink->SetVisualControl(true);
  FDataLink->OnDataChange = [this](TObject* S) { DataChange(S); };
  FDataLink->OnUpdateData = [this](TObject* S) { UpdateData(S); };
  SetState(cbUnchecked);
}

TDBCheckBox::~TDBCheckBox() {
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  delete FDataLink;
}

void TDBCheckBox::SetDataSource(TDataSource* Value) {
  if (Value == FDataLink->DataSource()) return;
  if (FDataLink->DataSource()) FDataLink->DataSource()->RemoveFreeNotification(this);
  FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  DataChange(nullptr);
}

void TDBCheckBox::SetDataField(const String& Value) {
  FDataLink->SetFieldName(Value);
  DataChange(nullptr);
}

void TDBCheckBox::SetValueChecked(const String& Value) {
  FValueChecked = Value;
  DataChange(nullptr);
}

void TDBCheckBox::SetValueUnchecked(const String& Value) {
  FValueUnchecked = Value;
  DataChange(nullptr);
}

void TDBCheckBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomCheckBox::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) FDataLink->SetDataSource(nullptr);
}

TCheckBoxState TDBCheckBox::FieldState() const {
  TField* F = FDataLink->Field();
  if (!F || F->IsNull()) return cbUnchecked;
  if (F->DataType() == ftBoolean) return F->AsBoolean() ? cbChecked : cbUnchecked;
  const String Text = F->AsString();
  auto Matches = [&](const String& List) {
    for (const String& S : List.split(u';'))
      if (SameText(S, Text)) return true;
    return false;
  };
  if (Matches(FValueChecked)) return cbChecked;
  if (Matches(FValueUnchecked)) return cbUnchecked;
  return cbGrayed;
}

void TDBCheckBox::DataChange(TObject*) {
  FLoading = true;
  try {
    SetState(FieldState());
  } catch (...) {
    FLoading = false;
    throw;
  }
  FLoading = false;
}

void TDBCheckBox::UpdateData(TObject*) {
  TField* F = FDataLink->Field();
  if (!F || State() == cbGrayed) {
    if (F) F->Clear();
    return;
  }
  if (F->DataType() == ftBoolean) {
    F->SetAsBoolean(Checked());
    return;
  }
  const String List = Checked() ? FValueChecked : FValueUnchecked;
  F->SetAsString(List.section(u';', 0, 0));
}

bool TDBCheckBox::CanChangeState(TCheckBoxState) { return FLoading || FDataLink->Edit(); }

void TDBCheckBox::StateClick() {
  if (!FLoading) FDataLink->Modified();
  // The box's own click handling (descendants extend it).
  if (OnClick || !Action()) Click();
}

void TDBCheckBox::CMExit() {
  try {
    FDataLink->UpdateRecord();
  } catch (...) {
    if (CanFocus()) SetFocus();
    throw;
  }
}

void TDBCheckBox::DoExit() {
  CMExit();
  TCustomCheckBox::DoExit();
}

void TDBCheckBox::PostExit() {
  PostToControl(this, [this] { CMExit(); });
}

// ---------------------------------------------------------------- TPopupDataList

class TPopupDataList::TListLink : public TDataLink {
public:
  explicit TListLink(TPopupDataList* List) : FList(List) {}

protected:
  void ActiveChanged() override { FList->ListChanged(); }
  void DataSetChanged() override { FList->ListChanged(); }
  void LayoutChanged() override { FList->ListChanged(); }

private:
  TPopupDataList* FList;
};

TPopupDataList::TPopupDataList(TComponent* AOwner) : TCustomControl(AOwner) {
  FListLink = new TListLink(this);
  FListLink->SetVisualControl(true);
  FListLink->SetBufferCount(FRowCount);
  SetTabStop(true);
  SetColor(clWindow);
  SetBounds(0, 0, 121, 97);
}

TPopupDataList::~TPopupDataList() { delete FListLink; }

void TPopupDataList::SetListSource(TDataSource* Value) {
  FListLink->SetDataSource(Value);
  ListChanged();
}

void TPopupDataList::SetKeyField(const String& Value) {
  FKeyFieldName = Value;
  ListChanged();
}

void TPopupDataList::SetListField(const String& Value) {
  FListFieldName = Value;
  FListFieldNames.clear();
  for (const String& S : Value.split(u';'))
    if (!S.trimmed().isEmpty()) FListFieldNames << S.trimmed();
  ListChanged();
}

void TPopupDataList::SetKeyValue(const Variant& Value) {
  FKeyValue = Value;
  Invalidate();
}

void TPopupDataList::SetRowCount(int Value) {
  FRowCount = std::max(1, Value);
  FListLink->SetBufferCount(FRowCount);
  Invalidate();
}

TField* TPopupDataList::KeyFieldObj() const {
  TDataSet* DS = FListLink->DataSet();
  return DS && DS->Active() ? DS->FindField(FKeyFieldName) : nullptr;
}

TField* TPopupDataList::ListFieldObj(int Index) const {
  TDataSet* DS = FListLink->DataSet();
  if (!DS || !DS->Active() || Index < 0 || Index >= FListFieldNames.size()) return nullptr;
  return DS->FindField(FListFieldNames[Index]);
}

TCanvas* TPopupDataList::Canvas() {
  if (!PaintCanvas()->HandleAllocated()) PaintCanvas()->Font()->Assign(Font());
  return PaintCanvas();
}

void TPopupDataList::ListChanged() { Invalidate(); }

int TPopupDataList::GetTextHeight() {
  TCanvas* C = Canvas();
  C->Font()->Assign(Font());
  return C->TextHeight(QStringLiteral("0"));
}

void TPopupDataList::SelectCurrent() {
  if (TField* K = KeyFieldObj()) {
    FKeyValue = K->Value();
    Invalidate();
    if (OnChange) OnChange(this);
  }
}

void TPopupDataList::ProcessSearchKey(QChar& Key) {
  if (Key.isNull()) return;
  TDataSet* DS = FListLink->DataSet();
  if (!DS || !DS->Active() || FListFieldNames.isEmpty()) return;
  if (Key == QChar(VK_ESCAPE)) {
    FSearchText.clear();
    return;
  }
  String S = FSearchText;
  if (Key == QChar(VK_BACK))
    S.chop(1);
  else if (Key.unicode() >= 32)
    S += Key;
  else
    return;
  if (!S.isEmpty() && DS->Locate(FListFieldNames[0], Variant(S), {loCaseInsensitive, loPartialKey})) {
    FSearchText = S;
    SelectCurrent();
  } else if (S.isEmpty()) {
    FSearchText.clear();
  }
}

void TPopupDataList::KeyPress(QChar& Key) {
  TCustomControl::KeyPress(Key);
  ProcessSearchKey(Key);
}

void TPopupDataList::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  TDataSet* DS = FListLink->DataSet();
  if (!DS || !DS->Active()) return;
  int Move = 0;
  switch (Key) {
    case VK_UP: Move = -1; break;
    case VK_DOWN: Move = 1; break;
    case VK_PRIOR: Move = -FRowCount; break;
    case VK_NEXT: Move = FRowCount; break;
    default: return;
  }
  FSearchText.clear();
  DS->MoveBy(Move);
  SelectCurrent();
  Key = 0;
}

void TPopupDataList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  TDataSet* DS = FListLink->DataSet();
  const int H = std::max(1, GetTextHeight());
  if (Button != mbLeft || !DS || !DS->Active()) return;
  const int ClientY = Y - BorderWidthPx;
  if (ClientY < 0) return;
  const int Row = ClientY / H;
  if (Row >= FListLink->RecordCount()) return;
  FSearchText.clear();
  DS->MoveBy(Row - FListLink->ActiveRecord());
  SelectCurrent();
}

void TPopupDataList::BeginClientPaint(TCanvas* C) {
  QPainter* P = C->Painter();
  P->save();
  // The window as painted (the platform may have fitted it into the screen).
  const QPaintDevice* D = P->device();
  P->translate(BorderWidthPx, BorderWidthPx);
  P->setClipRect(QRect(0, 0, D->width() - 2 * BorderWidthPx, D->height() - 2 * BorderWidthPx));
}

void TPopupDataList::PaintBorder(TCanvas* C) {
  C->Painter()->restore();
  C->Painter()->setClipping(false);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clWindowFrame);
  const QPaintDevice* D = C->Painter()->device();
  C->FrameRect(TRect(0, 0, D->width(), D->height()));
}

void TPopupDataList::Paint() {
  // The list's own look: the list fields side by side, the selected row marked.
  TCanvas* C = PaintCanvas();
  BeginClientPaint(C);
  C->Font()->Assign(Font());
  C->Brush()->SetColor(Color());
  C->FillRect(ClientRect());
  const int H = std::max(1, GetTextHeight());
  const int Rows = FListLink->RecordCount();
  if (Rows == 0) {
    PaintBorder(C);
    return;
  }
  const int Saved = FListLink->ActiveRecord();
  TField* Key = KeyFieldObj();
  for (int R = 0; R < Rows; ++R) {
    FListLink->SetActiveRecord(R);
    const bool Selected = Key && !FKeyValue.IsNull() && VarSameValue(FKeyValue, Key->Value());
    const TRect Row(0, R * H, ClientWidth(), (R + 1) * H);
    C->Brush()->SetColor(Selected ? clHighlight : Color());
    C->Font()->SetColor(Selected ? clHighlightText : Font()->Color());
    C->FillRect(Row);
    int X = 2;
    for (int I = 0; I < ListFieldCount(); ++I) {
      TField* F = ListFieldObj(I);
      if (!F) continue;
      const int W = I == ListFieldCount() - 1 ? ClientWidth() - X : F->DisplayWidth() * C->TextWidth(QStringLiteral("0")) + 8;
      C->TextRect(TRect(X, Row.Top, X + W, Row.Bottom), X, Row.Top, F->DisplayText());
      X += W;
    }
  }
  FListLink->SetActiveRecord(Saved);
  PaintBorder(C);
}

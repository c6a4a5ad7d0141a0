// Data-aware standard controls: a memo and a check box bound to one field,
// and the drop-down list of lookup values.
#pragma once

#include "DB.h"
#include "StdCtrls.h"

// A memo that shows and edits one field. Every change (typed, cut, pasted,
// deleted or loaded) first asks the link to edit the record; a change the
// dataset refuses is dropped. The text reaches the field when the memo is left
// and before the record is posted.
class TDBMemo : public TCustomMemo {
public:
  explicit TDBMemo(TComponent* AOwner);
  ~TDBMemo() override;

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  virtual void SetDataSource(TDataSource* Value);
  const String& DataField() const { return FDataLink->FieldName(); }
  virtual void SetDataField(const String& Value);
  TField* Field() const { return FDataLink->Field(); }
  TFieldDataLink* DataLink() const { return FDataLink; }
  // Read-only for the user; the link does not edit either.
  void SetReadOnly(bool Value) override;

  // Puts the record in edit state for a change; false when it cannot be changed.
  bool EditField();
  // Replaces the text by the lines of a file, as a change of the user.
  void LoadFromFile(const String& FileName);
  // Shows the field's value again.
  void LoadMemo();

  void Change() override;
  void CutToClipboard() override;
  void PasteFromClipboard() override;
  void ClearSelection() override;
  void Clear() override;
  void Undo() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void DoExit() override;
  // What leaving the memo does to the data: the changed text goes to the field.
  void CMExit();
  // Leaves the memo later, from the event loop (as if the focus had gone).
  void PostExit();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  void DataChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  TFieldDataLink* FDataLink;
  bool FLoading = false;
};

// A check box that shows and edits a Boolean (or a field compared with
// ValueChecked and ValueUnchecked). A click first asks the link to edit.
class TDBCheckBox : public TCustomCheckBox {
public:
  explicit TDBCheckBox(TComponent* AOwner);
  ~TDBCheckBox() override;

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  virtual void SetDataSource(TDataSource* Value);
  const String& DataField() const { return FDataLink->FieldName(); }
  virtual void SetDataField(const String& Value);
  TField* Field() const { return FDataLink->Field(); }
  TFieldDataLink* DataLink() const { return FDataLink; }
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  // ";"-separated texts of a non-Boolean field that mean checked and unchecked.
  const String& ValueChecked() const { return FValueChecked; }
  void SetValueChecked(const String& Value);
  const String& ValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const String& Value);

  void DoExit() override;
  // What leaving the box does to the data: the changed state goes to the field.
  void CMExit();
  // Leaves the box later, from the event loop (as if the focus had gone).
  void PostExit();

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool CanChangeState(TCheckBoxState Value) override;
  void StateClick() override;

private:
  void DataChange(TObject* Sender);
  void UpdateData(TObject* Sender);
  TCheckBoxState FieldState() const;
  TFieldDataLink* FDataLink;
  String FValueChecked = QStringLiteral("True");
  String FValueUnchecked = QStringLiteral("False");
  bool FLoading = false;
};

// The drop-down list of a lookup: the rows of the list source, the list
// fields side by side, the row whose key field equals KeyValue selected.
// Typing moves to the first row whose first list field starts with the typed
// text.
class TPopupDataList : public TCustomControl {
public:
  explicit TPopupDataList(TComponent* AOwner);
  ~TPopupDataList() override;

  TDataSource* ListSource() const { return FListLink->DataSource(); }
  void SetListSource(TDataSource* Value);
  const String& KeyField() const { return FKeyFieldName; }
  void SetKeyField(const String& Value);
  // ";"-separated names of the fields shown.
  const String& ListField() const { return FListFieldName; }
  void SetListField(const String& Value);
  const Variant& KeyValue() const { return FKeyValue; }
  void SetKeyValue(const Variant& Value);
  // Rows shown (the list link's window).
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Value);

  TDataLink* ListLink() const { return FListLink; }
  // The fields of the list source, found by name (nil when not open).
  TField* KeyFieldObj() const;
  int ListFieldCount() const { return int(FListFieldNames.size()); }
  TField* ListFieldObj(int Index) const;
  // The list's canvas, usable outside painting for measuring.
  TCanvas* Canvas();

  // The row height the list lays out with.
  virtual int GetTextHeight();
  // A typed character: moves to the row it leads to. #0 does nothing.
  virtual void ProcessSearchKey(QChar& Key);
  // Makes the list's current row the selected one (KeyValue).
  void SelectCurrent();
  // The text typed so far.
  const String& SearchText() const { return FSearchText; }

  void Paint() override;
  void KeyPress(QChar& Key) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The list floats in a thin black border; the client area lies inside it.
  int ClientWidth() const override { return std::max(0, Width() - 2 * BorderWidthPx); }
  int ClientHeight() const override { return std::max(0, Height() - 2 * BorderWidthPx); }
  static constexpr int BorderWidthPx = 1;

  TNotifyEvent OnChange;

protected:
  // Paint's first step moves the canvas origin into the client area, clipped
  // to it; its last step goes back and draws the border over the edge.
  void BeginClientPaint(TCanvas* C);
  void PaintBorder(TCanvas* C);

private:
  class TListLink;
  void ListChanged();
  TDataLink* FListLink;
  String FKeyFieldName;
  String FListFieldName;
  QStringList FListFieldNames;
  Variant FKeyValue;
  int FRowCount = 7;
  String FSearchText;
};

// A combo box and a list box bound to one field by DataSource and DataField;
// their item lists are the program's (the state savers keep them).
template <class TBase> class TDBItemsControl : public TBase {
public:
  explicit TDBItemsControl(TComponent* AOwner) : TBase(AOwner), FDataLink(new TFieldDataLink) {
    FDataLink->SetControl(this);
  }
  ~TDBItemsControl() override { delete FDataLink; }
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value) {
    if (Value == FDataLink->DataSource()) return;
    if (FDataLink->DataSource()) FDataLink->DataSource()->RemoveFreeNotification(this);
    FDataLink->SetDataSource(Value);
    if (Value) Value->FreeNotification(this);
  }
  const String& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
  TField* Field() const { return FDataLink->Field(); }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TBase::Notification(AComponent, Operation);
    if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) FDataLink->SetDataSource(nullptr);
  }

private:
  TFieldDataLink* FDataLink;
};

class TDBComboBox : public TDBItemsControl<TCustomComboBox> {
public:
  using TDBItemsControl::TDBItemsControl;
};

class TDBListBox : public TDBItemsControl<TCustomListBox> {
public:
  using TDBItemsControl::TDBItemsControl;
};

// The library's small data-aware controls: a data link with events, buttons
// that move and edit their dataset, caption labels beside data controls, the
// data-aware memos, the drop-down list of lookup values and a data-aware
// check box.
#pragma once

#include "Buttons.h"
#include "DBCtrls.h"
#include "ImgList.h"
#include "Menus.h"
#include "vHTMLLabel.h"
#include "vImprovedComps_Memo.h"
#include "vImprovedComps_Small.h"

#include <vector>

class TForm;

// ---------------------------------------------------------------- data link

// A data link that reports its changes through three events.
class TvDataLink : public TDataLink {
public:
  TvDataLink(TNotifyEvent ActiveChEvent, TNotifyEvent EditingChEvent, TNotifyEvent DataSetChEvent);
  // True without a data source, or while the dataset is in edit or insert state.
  bool Editing() const;

protected:
  void ActiveChanged() override;
  void DataSetChanged() override;
  void EditingChanged() override;

private:
  TNotifyEvent FActiveChEvent;
  TNotifyEvent FEditingChEvent;
  TNotifyEvent FDataSetChEvent;
};

// ---------------------------------------------------------------- move button

enum TvDBButtonType {
  btFirst, btPrior, btNext, btLast, btAdd, btInsert, btDuplic, btEdit, btDelete, btPost, btCancel,
  btEnaIfEdit, btEnaIfNew, btEnaIfBrowse, btEnaIfNotEmpty, btEnaIfCanModify, btEnaIfBrowseCanEdit,
  btEnaIfBrowseNotEmpty
};

// Whether a button of kind ButtonType may be pressed now (false without an active link).
bool IsDBButtonEnabled(TvDataLink* DataLink, TvDBButtonType ButtonType);
// The dataset action of a kind (none for btDuplic and the btEnaIf... kinds).
void DoDBButtonAction(TvDataLink* DataLink, TvDBButtonType ButtonType);

// A button bound to a data source: it enables itself by the rule of its kind
// as the dataset moves and changes state, and a click runs the kind's dataset
// action before OnClick.
class TvDBMoveButton : public TvButton {
public:
  explicit TvDBMoveButton(TComponent* AOwner);
  ~TvDBMoveButton() override;

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  TvDBButtonType ButtonType() const { return FButtonType; }
  void SetButtonType(TvDBButtonType Value);
  // Off: the button stays disabled whatever its rule says.
  bool EnabledAll() const { return FEnabledAll; }
  void SetEnabledAll(bool Value);
  // On: a click only fires OnClick.
  bool SkipDBAction() const { return FSkipDBAction; }
  void SetSkipDBAction(bool Value) { FSkipDBAction = Value; }
  TvDataLink* DataLink() const { return FDataLink; }

  void UpdateEnabled();
  void Loaded() override;
  void Click() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TvDBButtonType FButtonType = btEnaIfEdit;
  bool FEnabledAll = true;
  bool FSkipDBAction = false;
  TvDataLink* FDataLink;
};

// ---------------------------------------------------------------- bound labels

enum TLabelPos { lpTopLeft, lpTopCenter, lpTopRight, lpLeftTop, lpLeftCenter, lpLeftBottom };

// Where a label of Size stands beside a control with bounds Owner.
TPoint BoundLabelPlace(TLabelPos Position, const TRect& Owner, const TSize& Size, const TRect& Margins);

// The caption label of a data control: the field's caption, a caption of
// another field or a fixed one, with a mark for a required field.
class TDBBoundLabel : public TCustomLabel {
public:
  explicit TDBBoundLabel(TComponent* AOwner);

  const String& OwnCaption() const { return FOwnCaption; }
  void SetOwnCaption(const String& Value);
  bool ShowRequiredBold() const { return FShowRequiredBold; }
  void SetShowRequiredBold(bool Value);
  bool ShowRequiredMark() const { return FShowRequiredMark; }
  void SetShowRequiredMark(bool Value);
  TColor RequiredMarkColor() const { return FRequiredMarkColor; }
  void SetRequiredMarkColor(TColor Value);
  int RequiredMarkSpace() const { return FRequiredMarkSpace; }
  void SetRequiredMarkSpace(int Value);
  TLabelPos Position() const { return FPosition; }
  void SetPosition(TLabelPos Value);
  const String& FieldCaptionSuffix() const { return FFieldCaptionSuffix; }
  void SetFieldCaptionSuffix(const String& Value);
  TField* Field() const { return FField; }

  void SetField(TDataSource* DataSource, const String& FieldName);
  void SetLabelField(TDataSource* DataSource, const String& FieldName);
  void RefreshCaption(bool Remeasure);
  void RecalcBounds(bool Remeasure);
  // The owner shows or hides the label with itself.
  void ChangeVisible(bool Value);
  void StoreVisible() { FOldVisible = Visible(); }

  // Draws the caption into Rect, or with DT_CALCRECT in Flags measures it.
  void DoDrawText(TRect& Rect, unsigned Flags);
  void AdjustBounds() override;
  void Paint() override;
  void CMVisibleChanged() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool IsRequired() const;
  TField* FField = nullptr;
  String FOwnCaption;
  String FLabelFieldCaption;
  String FFieldCaptionSuffix = QStringLiteral(":");
  TLabelPos FPosition = lpTopLeft;
  bool FOldVisible = true;
  bool FShowRequiredBold = false;
  bool FShowRequiredMark = true;
  TColor FRequiredMarkColor = TColor(255);
  int FRequiredMarkSpace = 2;
};

// The HTML caption label of TvDBMemoEx.
class TBoundLabel : public TvHTMLLabel {
public:
  explicit TBoundLabel(TComponent* AOwner);
  TLabelPos Position() const { return FPosition; }
  void SetPosition(TLabelPos Value);
  // Places the label beside its owner control by Position.
  void RecalcBounds();

private:
  TLabelPos FPosition = lpTopLeft;
};

enum TBtnPos { bpTopLeft, bpTopRight, bpBottomLeft, bpBottomRight, bpLeftTop, bpLeftBottom, bpRightTop, bpRightBottom };

// The settings of a button bar bound to a control; a change fires RefreshEvent.
class TBoundButtons : public TComponent {
public:
  explicit TBoundButtons(TComponent* AOwner);
  ~TBoundButtons() override;

  const String& Captions() const { return FCaptions; }
  void SetCaptions(const String& Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TBtnPos Position() const { return FPosition; }
  void SetPosition(TBtnPos Value);
  int Size() const { return FSize; }
  void SetSize(int Value);
  bool ShowGlyphs() const { return FShowGlyphs; }
  void SetShowGlyphs(bool Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);

  TNotifyEvent RefreshEvent;
  // Sets the bar's buttons to a new size before RefreshEvent.
  std::function<void(int Size)> ResizeEvent;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  template <class T> void Change(T& Field, const T& Value);
  void Refresh();
  String FCaptions = QStringLiteral("Fit;+;-;Edit");
  bool FVisible = false;
  bool FFlat = true;
  bool FTransparent = true;
  TBtnPos FPosition = bpBottomLeft;
  int FSize = 23;
  bool FShowGlyphs = false;
  TCustomImageList* FImages = nullptr;
  TChangeLink FImageChangeLink;
};

// A speed button that is a sub-component of its control.
class TBoundSpeedButton : public TSpeedButton {
public:
  explicit TBoundSpeedButton(TComponent* AOwner);
};

// ---------------------------------------------------------------- unit routines

// Only while Component is designed and with a prefix: names it prefix + field
// name ("NoDataField" for none), adding 1, 2, ... while the name is refused.
// A name still refused after a bound of tries leaves the old name.
void SetComponentDefaultName(TComponent* Component, const String& Prefix, const String& DataFieldName);
// Shows or hides Control by the field's Visible flag, as the configuration asks.
void SetVisibleFromField(TControl* Control, TDataSource* DataSource, const String& FieldName);

// ---------------------------------------------------------------- memos

// The memo options are those of the library's memo.
using TDBMemoOption = TvMemoOption;
using TDBMemoOptions = TvMemoOptions;
enum TFormatType { ftRTF, ftHTML };

// The library's data-aware memo: a caption label, a colour that shows whether
// the field can be edited now, its own menu with search, font, word wrap and
// files, and the check on leaving a required empty field.
class TvDBMemo : public TDBMemo {
public:
  explicit TvDBMemo(TComponent* AOwner);
  ~TvDBMemo() override;

  void SetDataField(const String& Value) override;
  void SetDataSource(TDataSource* Value) override { SetDataSource(Value, DataField()); }
  void SetDataSource(TDataSource* ADataSource, const String& ADataField);
  TColor ReadOnlyColor() const { return FReadOnlyColor; }
  void SetReadOnlyColor(TColor Value) { FReadOnlyColor = Value; }
  TDBBoundLabel* DBEditLabel() const { return FDBEditLabel; }
  const String& DefaultPrefix() const { return FDefaultPrefix; }
  void SetDefaultPrefix(const String& Value);
  TDBMemoOptions OptionsEx() const { return FOptionsEx; }
  void SetOptionsEx(TDBMemoOptions Value) { FOptionsEx = Value; }
  double ScaleRatio() const { return FScaleRatio; }
  TPopupMenu* SearchPopupMenu() const { return FPopupMenu; }
  TvDataLink* StateLink() const { return FDataLink; }

  virtual void UpdateState(TObject* Sender);
  // Finds Search (asked for when empty) from the start or after the selection.
  bool SearchText(const String& Search, bool FromStart, bool IgnoreCase);
  bool SearchNext();
  void PopupMenuPopup(TObject* Sender);
  void ExecuteMenuTag(int Tag);

  void Loaded() override;
  void SetParent(TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void ChangeScale(int M, int D) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoExit() override;
  void CMEnabledChanged() override;
  void CMVisibleChanged() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The colour shown while the field can be edited.
  TColor FOldColor = clWindow;

private:
  TColor FReadOnlyColor;
  bool FOldColorTaken = false;
  TDBBoundLabel* FDBEditLabel = nullptr;
  String FDefaultPrefix;
  TPopupMenu* FPopupMenu = nullptr;
  TDBMemoOptions FOptionsEx{moAllowSetFont, moAllowLoadSaveFile};
  double FScaleRatio = 1.0;
  String FSearchText;
  bool FSearchIgnoreCase = false;
  TvDataLink* FDataLink = nullptr;
};

using TvDBMemoHighlight = TvMemoHighlight;

// A memo of formatted text: highlighted words and ranges painted over the
// text, column marks, buttons for a formatting menu and an edit window, an
// HTML caption label and commands that insert RTF or HTML codes.
class TvDBMemoEx : public TvDBMemo {
public:
  explicit TvDBMemoEx(TComponent* AOwner);
  ~TvDBMemoEx() override;

  TStringList* HighlightWords() const { return FHighlightWords; }
  void SetHighlightWords(TStrings* Value) { FHighlightWords->Assign(Value); }
  bool HighlightWholeWords() const { return FHighlightWholeWords; }
  void SetHighlightWholeWords(bool Value);
  const String& HighlightFromStr() const { return FHighlightFromStr; }
  void SetHighlightFromStr(const String& Value);
  const String& HighlightToStr() const { return FHighlightToStr; }
  void SetHighlightToStr(const String& Value);
  TColor HighlightedFontColor() const { return FHighlightedFontColor; }
  void SetHighlightedFontColor(TColor Value);
  TColor HighlightedBrushColor() const { return FHighlightedBrushColor; }
  void SetHighlightedBrushColor(TColor Value);
  TStringList* HighlightFromToEx() const { return FHighlightFromToEx; }
  void SetHighlightFromToEx(TStrings* Value) { FHighlightFromToEx->Assign(Value); }
  const String& PageBreaksCharNumber() const { return FPageBreaksCharNumber; }
  void SetPageBreaksCharNumber(const String& Value);
  TBoundSpeedButton* ButtonFrm() const { return FButtonFrm; }
  TBoundSpeedButton* ButtonEdit() const { return FButtonEdit; }
  bool ShowButtonFrm() const { return FShowButtonFrm; }
  void SetShowButtonFrm(bool Value);
  bool ShowButtonEdit() const { return FShowButtonEdit; }
  void SetShowButtonEdit(bool Value);
  TBoundLabel* BoundLabel() const { return FBoundLabel; }
  TStrings* StoredLines() const { return FStoredLines; }
  void SetStoredLines(TStrings* Value) { FStoredLines->Assign(Value); }
  TFormatType FormatType() const { return FFormatType; }
  void SetFormatType(TFormatType Value) { FFormatType = Value; }
  double ScaleRatio() const { return FScaleRatioEx; }
  TPopupMenu* FormatPopupMenu() const { return FFormatPopupMenu; }
  bool CloseOnCancel = false;

  void FormatBold() { ApplyFormat(1); }
  void FormatItalic() { ApplyFormat(2); }
  void FormatUnderline() { ApplyFormat(3); }
  void FormatHTMLUnnumberedList() { ApplyFormat(11); }
  void FormatHTMLNumberedList() { ApplyFormat(12); }
  void FormatNewPage() { ApplyFormat(21); }
  void FormatHTMLNewLine() { ApplyFormat(22); }
  void FormatHTMLNewLinesAuto() { ApplyFormat(23); }
  void FormatHTMLHorLine() { ApplyFormat(24); }
  void FormatHTMLLink() { ApplyFormat(31); }
  void FormatClear() { ApplyFormat(99); }
  void ShowEditWin();
  // The edit window while it is shown (nil otherwise).
  TForm* EditWin() const { return FEditWin; }

  // (Re)builds the formatting menu for the FormatType.
  void BuildFormatMenu();
  virtual void SubButtonClick(TObject* Sender);
  virtual void ApplyFormat(int Tag);

  // The highlighted pieces of the visible lines in painting order (a later
  // piece paints over an earlier one).
  std::vector<TvDBMemoHighlight> VisibleHighlights() const;
  // The x positions (client pixels) of the column marks.
  std::vector<int> ColumnMarks() const;
  // Places the buttons and the HTML label beside the memo.
  void PlaceSubControls();

  void UpdateState(TObject* Sender) override;
  void Loaded() override;
  void SetParent(TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void ChangeScale(int M, int D) override;
  void Change() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void CMEnabledChanged() override;
  void CMVisibleChanged() override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TvDBMemoExPainter;
  void PaintHighlights(QWidget* Viewport);
  void Repaint();

  TStringList* FHighlightWords;
  bool FHighlightWholeWords = false;
  String FHighlightFromStr;
  String FHighlightToStr;
  TColor FHighlightedFontColor = clWindowText;
  TColor FHighlightedBrushColor = TColor(0xC0DCC0);
  TStringList* FHighlightFromToEx;
  String FPageBreaksCharNumber;
  TBoundSpeedButton* FButtonFrm = nullptr;
  TBoundSpeedButton* FButtonEdit = nullptr;
  TBoundLabel* FBoundLabel = nullptr;
  bool FShowButtonFrm = false;
  bool FShowButtonEdit = true;
  TPopupMenu* FFormatPopupMenu = nullptr;
  TStrings* FStoredLines;
  TFormatType FFormatType = ftRTF;
  double FScaleRatioEx = 1.0;
  QObject* FPainter = nullptr;
  TForm* FEditWin = nullptr;
};

// ---------------------------------------------------------------- lookup list, check box

using TGetLookupListItemPropsEvent = std::function<void(
    TObject* Sender, TCanvas* Canvas, int RowIndex, int ColIndex, bool Selected, TField* KeyField, TField* ListField,
    int& Width, int Height, String& Text, TBitmap* ShowBmp, bool& DrawSeparatorTop, bool& DrawSeparatorBottom)>;
using TvKeyPressEvent = std::function<void(TObject* Sender, QChar& Key)>;

// Two variants are equal when comparing them says so; a comparison that
// raises (a text that is no number against a number) counts as not equal.
bool VarEqualNoRaise(const Variant& A, const Variant& B);

// The drop-down list of a lookup drawn as a table: measured column widths, a
// row height of its own, a per-cell event and a hook on type-ahead keys.
class TvPopupDataList : public TPopupDataList {
public:
  explicit TvPopupDataList(TComponent* AOwner);
  ~TvPopupDataList() override;

  int ItemHeight = 0;
  int ItemIncreaseHeight = 2;
  int ItemIncreaseWidth = 0;
  TGetLookupListItemPropsEvent GetListItemProps;
  TvKeyPressEvent OnProcessSearchKey;
  // Column widths measured by GetMaxItemWidth (one per list field).
  std::vector<int>& ColWidth() { return FColWidth; }

  int GetTextHeight() override;
  void ProcessSearchKey(QChar& Key) override;
  void Paint() override;
  // Measures every record's list fields; the width the list needs (0 without data).
  int GetMaxItemWidth();

private:
  std::vector<int> FColWidth;
  TBitmap* FCellBmp;
  TBitmap* FShowBmp;
};

// The platform's data-aware check box with the library's habits.
class TvDBCheckBox : public TDBCheckBox {
public:
  explicit TvDBCheckBox(TComponent* AOwner);
  ~TvDBCheckBox() override;

  void SetDataSource(TDataSource* ADataSource) override;
  void SetDataField(const String& Value) override;
  TColor ReadOnlyColor() const { return FReadOnlyColor; }
  void SetReadOnlyColor(TColor Value) { FReadOnlyColor = Value; }
  bool ShowFieldCaption() const { return FShowFieldCaption; }
  void SetShowFieldCaption(bool Value);
  const String& DefaultPrefix() const { return FDefaultPrefix; }
  void SetDefaultPrefix(const String& Value);
  bool ShowDisabledIfReadOnly() const { return FShowDisabledIfReadOnly; }
  void SetShowDisabledIfReadOnly(bool Value);
  bool UpdateAfterClick() const { return FUpdateAfterClick; }
  void SetUpdateAfterClick(bool Value) { FUpdateAfterClick = Value; }
  // Read-only now: ReadOnly on, or the field cannot be modified.
  bool IsReadOnlyNow() const;

  virtual void UpdateState(TObject* Sender);
  void Loaded() override;
  void Click() override;

protected:
  bool WidgetEvent(QEvent* Event) override;

private:
  void RefreshCaption();
  TColor FReadOnlyColor;
  bool FShowFieldCaption = false;
  String FDefaultPrefix;
  bool FShowDisabledIfReadOnly = false;
  bool FUpdateAfterClick = false;
  TvDataLink* FDataLink;
};

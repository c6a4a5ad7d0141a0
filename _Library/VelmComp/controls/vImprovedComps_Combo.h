// TvComboBoxEx: a combo box whose drop-down list shows several columns per item
// (from a parallel list of display texts), a picture and separator lines per
// item supplied by an event, widens itself to its content, and reloads its
// items while the user types. TDisplayedItems holds the column data and does
// the column layout and drawing.
#pragma once

#include "ExtCtrls.h"
#include "Graphics.h"
#include "StdCtrls.h"

#include <vector>

class TvComboBoxEx;

class TDisplayedItems : public TPersistent {
public:
  explicit TDisplayedItems(TCustomComboBox* AComboBox, TNotifyEvent OnListDefined);
  ~TDisplayedItems() override;

  // Display text per item, same index as the combo's Items.
  TStrings* ListItems() const { return FListItems; }
  void SetListItems(TStrings* Value);
  bool AddItemAsFirstColumn() const { return FAddItemAsFirstColumn; }
  void SetAddItemAsFirstColumn(bool Value);
  // Empty or "#9" means a tab.
  const String& ColumnSeparator() const { return FColumnSeparator; }
  void SetColumnSeparator(const String& Value);
  bool DrawColumnLine() const { return FDrawColumnLine; }
  void SetDrawColumnLine(bool Value) { FDrawColumnLine = Value; }

  TCustomComboBox* AComboBox;
  int AItemSpace = 4;
  bool ColumnsWidthCalculated = false;

  // The display text of item Index.
  String DisplayText(int Index) const;
  // Width per column, computed on demand.
  const std::vector<int>& ColumnsWidth();
  // The widths of the columns plus the item spaces, with a scroll bar when the
  // combo has more items than DropDownCount; at least the combo's width.
  int GetMaxItemWidth(int DropDownCount);
  // Draws list row Index into Rect of Canvas.
  void DrawListItem(TCanvas* Canvas, int Index, TOwnerDrawState State, const TRect& Rect, bool UseHandler);

  void Assign(TPersistent* Source) override;

private:
  String Separator() const;
  QStringList Fields(int Index) const;
  TStringList* FListItems;
  bool FAddItemAsFirstColumn = false;
  String FColumnSeparator;
  bool FDrawColumnLine = true;
  std::vector<int> FColumnsWidth;
  TNotifyEvent FOnListDefined;
};

using TGetListItemProps =
  std::function<void(TObject* Sender, TCanvas* Canvas, int Index, TOwnerDrawState State, TRect& Rect,
                     String& Text, TBitmap* ShowBmp, bool& DrawSeparatorTop, bool& DrawSeparatorBottom)>;
using TComboLoadItemsEvent = std::function<void(TObject* Sender, const String& CurText, String& NewText)>;

class TvComboBoxEx : public TComboBox {
public:
  explicit TvComboBoxEx(TComponent* AOwner);
  ~TvComboBoxEx() override;
  void Loaded() override;

  bool DropDownAutoWidth() const { return FDropDownAutoWidth; }
  void SetDropDownAutoWidth(bool Value) { FDropDownAutoWidth = Value; }
  int DropDownMaxWidth() const { return FDropDownMaxWidth; }
  void SetDropDownMaxWidth(int Value) { FDropDownMaxWidth = Value; }
  TDisplayedItems* DisplayedItems() const { return FDisplayedItems; }
  int ItemHeightEx() const { return FItemHeightEx; }
  void SetItemHeightEx(int Value);
  Cardinal UpdateTimerDelay() const { return FUpdateTimerDelay; }
  void SetUpdateTimerDelay(Cardinal Value) { FUpdateTimerDelay = Value; }
  Word LastKeyDown() const { return FLastKeyDown; }

  TGetListItemProps OnGetListItemProps;
  TNotifyEvent OnUpdateTimer;
  TComboLoadItemsEvent OnUpdateLoadItems;

  // Columns are drawn when OnGetListItemProps is set or ListItems has a line.
  bool MultiColumn() const;
  void ResetTimer(bool SetActive, bool CallEventNow);
  String GetSelectedText() const;
  void AddTextToItems(const String& AText = String());
  void RemoveTextFromItems(const String& AText = String());

  void ChangeScale(int M, int D) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Change() override;
  void DropDown() override;
  // Multi-column mode draws the list rows in columns.
  void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
  void CloseUp() override;

private:
  friend class TvComboPopupFilter;
  void ReloadItems();
  void PlacePopup(QWidget* Popup);

  bool FDropDownAutoWidth = true;
  int FDropDownMaxWidth = 600;
  TDisplayedItems* FDisplayedItems;
  int FItemHeightEx = 16;
  Cardinal FUpdateTimerDelay = 0;
  Word FLastKeyDown = 0;
  TTimer* IntTimer;
  bool FJustClosed = false;
  double FScaleRatio = 1.0;
};

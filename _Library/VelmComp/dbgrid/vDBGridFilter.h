// The column filter of the data grid without its windows: the distinct values of
// a column with the ones visible under the current filter, the filter text of
// the checked values, the condition texts of the condition dialog and the date
// periods of its period menu.
#pragma once

#include "DB.h"
#include "SysUtils.h"

#include <QHash>
#include <functional>
#include <vector>

class TvDBGrid;

class TPopupMenu;

namespace vdbgridfilter {

// The value lists' entry of the empty (Null) values.
inline const String EmptyText = QStringLiteral("(empty)");

// A field name as the filter language reads it: the configured quoting, and
// brackets (a "]" doubled) for any name that is not one plain word of letters,
// digits, "_" and "." beginning with no digit.
String FilterFieldName(const String& Name);

// Text between apostrophes with its apostrophes doubled.
String QuotedFilterValue(const String& Value);

// The condition dialog's pages and their comparison types, in list order.
enum class TCondPage { Num, Text, Date };
enum TNumSign { nsEqual, nsNotEqual, nsGreater, nsGreaterEqual, nsSmaller, nsSmallerEqual, nsBetween };
enum TTextSign { tsEqual, tsNotEqual, tsBegin, tsContain };
enum TDateSign { dsEqual, dsBefore, dsAfter, dsPeriod };

struct TCondInput {
  TCondPage Page = TCondPage::Text;
  int Sign = 0;
  double Num1 = 0, Num2 = 0;
  String Text;
  TDateTime Date1 = 0, Date2 = 0;
};

// The filter text of one condition on Field. LikeChar and LikeOperator are the
// grid's text-filter settings; for a client dataset's memo "LIKE" is used.
String BuildCondFilter(TField* Field, const TCondInput& In, QChar LikeChar, const String& LikeOperator);

// The period of a period-menu item (its name's prefix picks the rule, Tag its
// step) relative to Today (a date without time). The ends of months and years
// carry the last moment of their day.
bool PeriodOfMenuItem(const String& ItemName, int Tag, TDateTime Today, TDateTime& D1, TDateTime& D2);

// Readies a period menu (sub-menus of items named as PeriodOfMenuItem reads
// them): each item runs OnClick, year items show Today's year moved by their
// tag, month items the month's name.
void PreparePeriodMenu(TPopupMenu* Menu, TDateTime Today, const TNotifyEvent& OnClick);

// The distinct values of a column: each value text once (found by a hash), its
// display text, and whether it was seen under the current filter.
class TFilterValueList {
public:
  struct TItem {
    String Display;
    String Value;
    bool Null = false;
    bool Visible = false;  // seen under the current filter
    String Refusal;        // why no filter names the value (bytes in a number column); empty when one does
  };
  void Clear();
  // Adds a value not yet listed; true when it was added.
  bool Add(const String& Display, const String& Value, bool Null, bool Visible);
  // Adds a value no filter names, with the reason (TItem::Refusal), unless listed.
  bool AddRefused(const String& Display, const String& Refusal, bool Visible);
  int IndexOfValue(const String& Value) const;
  int Count() const { return int(FItems.size()); }
  const TItem& Item(int I) const { return FItems[size_t(I)]; }
  // The items' order for display: dates and numbers by their value, else text.
  std::vector<int> SortedOrder(bool AsDates, bool AsNumbers) const;

  // Scans DS (filtered as it is; when filtered, the rest unfiltered afterwards)
  // for the values of ValueField shown by DisplayField. The bookmark, the filter,
  // the controls and the dataset's events are put back also on failure; an abort
  // (Progress, called after each record, returning false) keeps what was found. Returns whether every value
  // is visible under the current filter.
  bool Scan(TDataSet* DS, TField* DisplayField, TField* ValueField,
            const std::function<bool(int Done, int Total)>& Progress = nullptr);

private:
  std::vector<TItem> FItems;
  QHash<String, int> FIndex;
};

// The filter text of the checked items ("" when all are checked or none is
// given): each value's condition on ValueField, joined by OR. The values are
// filter texts (FieldValueFilterText, as Scan lists them, or as the grid's
// OnLoadFunnelFilter gives them). An item no filter names is refused: an
// EDatabaseError with its Refusal.
String BuildCheckedFilter(TField* ValueField, const TFilterValueList& Values, const std::vector<int>& Checked);

}  // namespace vdbgridfilter

// The grid's sorter: sort requests turned into the sort texts a dataset-specific
// descendant applies, refreshing with the record kept, and the case sensitivity
// of the grid's filters.
#include "vDBGrid.h"

#include "vdbtool.h"
#include "vdbtool_ADO.h"
#include "vdlg.h"
#include "vtool.h"

void TvDBGridCustomSorter::QuoteSortFieldName(String& Name) {
  // "]" is doubled inside the brackets, so that the texts read back as the names.
  if (!Name.contains(u' ') && !Name.contains(u']')) return;
  String Inner = Name;
  Inner.replace(QLatin1String("]"), QLatin1String("]]"));
  Name = u'[' + Inner + u']';
}

void TvDBGridCustomSorter::ReopenDataSet(TDataSet* DataSet) {
  DataSet->Close();
  DataSet->Open();
}

bool TvDBGridCustomSorter::DoSort(TvDBGrid*, TDataSet* DataSet, const TSortFieldNames& SortFieldNames,
                                  const TSortDirections& SortDirections) {
  if (!DataSet || !DataSet->Active() || IsDataSetEditing(DataSet)) return false;
  TSQLWaitCursor Cursor;
  bool Result = false;
  TBookmark Bookmark;
  try {
    String SortText, FieldList, DescendingList;
    for (size_t I = 0; I < SortFieldNames.size(); ++I) {
      String Name = SortFieldNames[I];
      TField* Field = DataSet->FindField(Name);
      if (!Field || !IsFilterableField(Field) || Field->FieldKind() == fkCalculated) return false;
      // A lookup field sorts by the key field or fields behind it.
      if (Field->FieldKind() == fkLookup) Name = Field->KeyFields();
      QuoteSortFieldName(Name);
      AddWithSeparator(SortText, Name, SortStringSeparator);
      AddWithSeparator(FieldList, Name, SortFieldSeparator);
      if (I < SortDirections.size() && SortDirections[I]) {
        SortText += u' ' + DescendingString;
        AddWithSeparator(DescendingList, Name, SortFieldSeparator);
      }
    }
    Bookmark = DataSet->GetBookmark();
    Result = ApplySort(DataSet, SortText, FieldList, DescendingList);
    // A sort that reopened the dataset leaves no record to return to: it stays
    // where the sort left it.
    if (FGoToFirstAfterSort) DataSet->First();
    else if (Bookmark && DataSet->BookmarkValid(Bookmark)) DataSet->GotoBookmark(Bookmark);
  } catch (const Exception& E) {
    Result = false;
    ShowExceptionMsg(String(), E);
  } catch (const std::exception& E) {
    Result = false;
    ShowExceptionMsg(String(), Exception(QString::fromLocal8Bit(E.what())));
  }
  DataSet->FreeBookmark(Bookmark);
  return Result;
}

void TvDBGridCustomSorter::DoRefresh(TvDBGrid*, TDataSet* DataSet) {
  if (!DataSet || !DataSet->Active()) return;
  TSQLWaitCursor Cursor;
  TBookmark Bookmark = DataSet->GetBookmark();
  struct TFree {
    TDataSet* DS;
    TBookmark& B;
    ~TFree() { DS->FreeBookmark(B); }
  } Free{DataSet, Bookmark};
  ReopenDataSet(DataSet);
  if (!Bookmark || !DataSet->BookmarkValid(Bookmark)) return;
  try {
    if (FGoToFirstAfterRefresh) DataSet->First();
    else DataSet->GotoBookmark(Bookmark);
  } catch (const std::exception&) {
    DataSet->Last();
  }
}

bool TvDBGridCustomSorter::SetFilterCaseSensitivity(TDataSet* DataSet, TOptionFilterCaseSensitivityType) {
  if (FFilterCaseSensitivity == fcsDoNotChange || !DataSet) return false;
  try {
    TFilterOptions Options = DataSet->FilterOptions();
    if (FFilterCaseSensitivity == fcsCaseInsensitive) Options.Include(foCaseInsensitive);
    else Options.Exclude(foCaseInsensitive);
    DataSet->SetFilterOptions(Options);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

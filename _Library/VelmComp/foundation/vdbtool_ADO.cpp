#include "vdbtool_ADO.h"

#include "vdbtool.h"
#include "vtool.h"

namespace {

// Appends the sort terms of the field named Name (as written) to Terms; false
// when the dataset has no such field or it cannot be sorted by.
bool AddSortTerms(TDataSet* DataSet, const String& Name, bool Descending, QStringList& Terms) {
  TField* F = DataSet->FindField(Name);
  if (!F || !IsFilterableField(F)) return false;
  QStringList Names;
  if (F->FieldKind() == fkLookup) {
    for (const String& K : F->KeyFields().split(QLatin1Char(';'), Qt::SkipEmptyParts)) Names << K.trimmed();
    if (Names.isEmpty()) return false;
  } else {
    Names << Name;
  }
  for (String N : Names) {
    // A name of anything but letters, digits and "_" is bracketed (a "]" doubled),
    // so that it is never read as two names or as a direction.
    bool Plain = !N.isEmpty();
    for (QChar C : N)
      if (!C.isLetterOrNumber() && C != u'_') Plain = false;
    if (!Plain) N = QLatin1Char('[') + N.replace(QLatin1Char(']'), QLatin1String("]]")) + QLatin1Char(']');
    if (Descending) N += QStringLiteral(" DESC");
    Terms << N;
  }
  return true;
}

// The dataset an ADO sort can be set on, when it is active and browsing.
TCustomADODataSet* SortableDataSet(TDataSet* DataSet) {
  auto* ADO = dynamic_cast<TCustomADODataSet*>(DataSet);
  if (!ADO || !ADO->Active() || IsDataSetEditing(ADO)) return nullptr;
  return ADO;
}

// Sets the sort text and returns to the record that was current.
void ApplySortKeepingRecord(TCustomADODataSet* DataSet, const String& SortText) {
  TBookmark B = DataSet->GetBookmark();
  DataSet->SetSort(SortText);
  if (!B.IsEmpty() && DataSet->BookmarkValid(B)) DataSet->GotoBookmark(B);
  DataSet->FreeBookmark(B);
}

}  // namespace

void SortADODataSetEx(TDataSet* DataSet, const std::vector<String>& Fields, const std::vector<bool>& Descending,
                      bool& OK) {
  TSQLWaitCursor Cursor;
  OK = false;
  try {
    TCustomADODataSet* ADO = SortableDataSet(DataSet);
    if (!ADO) return;
    QStringList Terms;
    for (size_t I = 0; I < Fields.size(); ++I) {
      const bool Desc = I < Descending.size() && Descending[I];
      if (!AddSortTerms(ADO, Fields[I], Desc, Terms)) return;
    }
    ApplySortKeepingRecord(ADO, Terms.join(QLatin1Char(',')));
    OK = true;
  } catch (const Exception&) {
    OK = false;
  }
}

void SortADODataSet(TDataSet* DataSet, const String& FieldList, bool Descending, bool& OK) {
  std::vector<String> Fields;
  for (int N = 1;; ++N) {
    const String Name = GetToken(FieldList, QStringLiteral(","), N);
    if (Name.isEmpty()) break;
    Fields.push_back(Name);
  }
  SortADODataSetEx(DataSet, Fields, std::vector<bool>(Fields.size(), Descending), OK);
}

bool RequeryADODataSet(TDataSet* DataSet, TField* KeyField) {
  auto* ADO = dynamic_cast<TCustomADODataSet*>(DataSet);
  if (!ADO) return false;
  TSQLWaitCursor Cursor;
  if (!ADO->Active()) ADO->Open();

  if (KeyField) {
    const Variant Value = KeyField->Value();
    const String Name = KeyField->FieldName();
    ADO->Requery();
    if (ADO->Locate(Name, Value)) return true;
    ADO->First();
    return false;
  }

  // A requery replaces the rows, so the record is found again by the table's
  // primary key when its bookmark no longer names it.
  TBookmark B = ADO->GetBookmark();
  const String KeyNames = ADO->KeyFieldNames();
  const Variant KeyValues = !KeyNames.isEmpty() && !ADO->IsEmpty() ? ADO->FieldValues(KeyNames) : Variant();
  ADO->Requery();
  if (!B.IsEmpty() && ADO->BookmarkValid(B)) {
    ADO->GotoBookmark(B);
    ADO->FreeBookmark(B);
    return true;
  }
  ADO->FreeBookmark(B);
  if (!KeyValues.IsEmpty() && ADO->Locate(KeyNames, KeyValues)) return true;

  // The record is gone: the newest row of the table.
  const String Sort = ADO->Sort();
  ADO->SetSort(String());
  ADO->Last();
  TBookmark Newest = ADO->GetBookmark();
  ADO->SetSort(Sort);
  if (!Newest.IsEmpty() && ADO->BookmarkValid(Newest)) ADO->GotoBookmark(Newest);
  ADO->FreeBookmark(Newest);
  return false;
}

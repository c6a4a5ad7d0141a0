// The grid's sorting requests: the sort state kept as text, handed as arrays to a
// sorter or to the application, which sorts; the grid stores what was accepted.
#include "vDBGrid.h"

#include "vdbtool_ADO.h"

namespace {
// The ","-separated items of S, trimmed, empty ones dropped.
QStringList SortItems(const String& S) {
  // For example, " a, ,b " gives ["a", "b"].
  QStringList R;
  for (const QString& P : S.split(QLatin1Char(','))) {
    const QString T = P.trimmed();
    if (!T.isEmpty()) R << T;
  }
  return R;
}
// One "A" or "D" per name, D where Directions says descending.
String DirectionsText(qsizetype Count, const TSortDirections& Directions) {
  // Count 3 with Directions {true} gives "D,A,A". A missing direction counts as ascending.
  QStringList R;
  for (qsizetype I = 0; I < Count; ++I)
    R << (I < qsizetype(Directions.size()) && Directions[size_t(I)] ? QStringLiteral("D") : QStringLiteral("A"));
  return R.join(QLatin1Char(','));
}
// Hands a request to the sorter, else to Handler; a receiver that raises refused it.
bool AskToSort(TvDBGridCustomSorter* Sorter, TvDBGrid* Grid, const TSortFieldNames& Names,
               const TSortDirections& Directions, const std::function<void(bool& Accept)>& Handler) {
  // A sorter takes precedence, and Handler is then not called. A handler that leaves Accept
  // unchanged accepts the request.
  try {
    if (Sorter) return Sorter->DoSort(Grid, Grid->DataSource()->DataSet(), Names, Directions);
    bool Accept = true;
    Handler(Accept);
    return Accept;
  } catch (...) {
    return false;
  }
}
}  // namespace

String TvDBGrid::NormalizeSortFieldName(const String& Value) { return SortItems(Value).join(QLatin1Char(',')); }

String TvDBGrid::NormalizeSortDirections(const String& Value) {
  QStringList R = SortItems(Value);
  // Only an exact "D" stays. "d" and any other text become "A", so "D, x,,d" gives "D,A,A".
  for (QString& D : R)
    if (D != QLatin1String("D")) D = QStringLiteral("A");
  return R.join(QLatin1Char(','));
}

void TvDBGrid::SetSortFieldName(const String& Value) {
  FSortFieldName = NormalizeSortFieldName(Value);
  Invalidate();
}
void TvDBGrid::SetSortDirections(const String& Value) {
  FSortDirections = NormalizeSortDirections(Value);
  Invalidate();
}

// Returns a 1-based position, or 0 when absent. The search runs from the end, so a repeated name
// reports its last position.
int TvDBGrid::PosInSortField(const String& FieldName) const {
  const String Name = FieldName.trimmed();
  const QStringList Items = FSortFieldName.split(QLatin1Char(','));
  for (qsizetype I = Items.size() - 1; I >= 0; --I)
    if (Items[I].trimmed().compare(Name, Qt::CaseInsensitive) == 0) return int(I) + 1;
  return 0;
}

bool TvDBGrid::GetSortDirection(const String& FieldName) const {
  const int P = PosInSortField(FieldName);
  // A field outside the sort reports FSortDesc. A position past the stored directions reports
  // ascending.
  if (P == 0) return FSortDesc;
  const QStringList Items = FSortDirections.split(QLatin1Char(','));
  return P <= Items.size() && Items[P - 1] == QLatin1String("D");
}

TSortFieldNames TvDBGrid::SortFieldNamesArr(const String& Names) {
  TSortFieldNames R;
  for (const QString& N : SortItems(Names)) R.push_back(N);
  return R;
}
TSortDirections TvDBGrid::SortDirectionsArr(const String& Directions) {
  TSortDirections R;
  for (const QString& D : SortItems(Directions)) R.push_back(D.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0);
  return R;
}

bool TvDBGrid::ChangeSort(const String& NewSortFieldName, bool NewSortDesc) {
  const String Direction = NewSortDesc ? QStringLiteral("D") : QStringLiteral("A");
  const TSortFieldNames Names = SortFieldNamesArr(NewSortFieldName);
  // The direction goes to every field named.
  const TSortDirections Directions(Names.size(), NewSortDesc);
  // Without a sorter or OnChangeSort, the request goes to ChangeSortEx, which then needs
  // OnChangeSortEx to succeed.
  if (!IsDatasetLinked() || (!FSorter && !OnChangeSort))
    return ChangeSortEx(NewSortFieldName, DirectionsText(qsizetype(Names.size()), Directions));
  const bool Result = AskToSort(FSorter, this, Names, Directions, [&](bool& Accept) {
    OnChangeSort(this, DataSource()->DataSet(), NewSortFieldName, NewSortDesc, Accept);
  });
  // The sort state is stored only after the request was accepted.
  if (Result) {
    FSortDesc = NewSortDesc;
    FSortFieldName = NormalizeSortFieldName(NewSortFieldName);
    FSortDirections = DirectionsText(qsizetype(Names.size()), Directions);
    Invalidate();
  }
  return Result;
}

bool TvDBGrid::ChangeSortEx(const String& NewSortFieldNames, const String& NewSortDirections) {
  if (!IsDatasetLinked() || (!FSorter && !OnChangeSortEx)) return false;
  const TSortFieldNames Names = SortFieldNamesArr(NewSortFieldNames);
  const TSortDirections Directions = SortDirectionsArr(NewSortDirections);
  const bool Result = AskToSort(FSorter, this, Names, Directions, [&](bool& Accept) {
    OnChangeSortEx(this, DataSource()->DataSet(), Names, Directions, Accept);
  });
  if (Result) {
    // The directions as the receiver got them, one per stored name.
    FSortDirections = DirectionsText(qsizetype(Names.size()), Directions);
    FSortFieldName = NormalizeSortFieldName(NewSortFieldNames);
    Invalidate();
  }
  return Result;
}

bool TvDBGrid::ReSort() {
  // With a sorter, the stored sort is re-sent to it directly and fails when no dataset is linked.
  // Otherwise OnChangeSortEx is preferred over ChangeSort.
  if (FSorter)
    return IsDatasetLinked() && AskToSort(FSorter, this, SortFieldNamesArr(), SortDirectionsArr(), nullptr);
  if (OnChangeSortEx) return ChangeSortEx(FSortFieldName, FSortDirections);
  return ChangeSort(FSortFieldName, FSortDesc);
}

// Every name equal to FieldName, ignoring case, is removed, and the directions are realigned. For
// example, "a,b,c" with "A,d,D" minus b gives "a,c" with "A,D".
void TvDBGrid::RemoveFromSort(String& Names, String& Directions, const String& FieldName) {
  if (Names.isEmpty()) return;
  const QStringList N = SortItems(Names);
  const QStringList D = SortItems(Directions.toUpper());
  QStringList NewNames, NewDirections;
  for (qsizetype I = 0; I < N.size(); ++I) {
    if (N[I].compare(FieldName.trimmed(), Qt::CaseInsensitive) == 0) continue;
    NewNames << N[I];
    NewDirections << (I < D.size() && D[I] == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("A"));
  }
  Names = NewNames.join(QLatin1Char(','));
  Directions = NewDirections.join(QLatin1Char(','));
}

String TvDBGrid::ToggledSortDirections(const String& FieldName) const {
  const int P = PosInSortField(FieldName);
  if (P == 0) return String();
  QStringList Items = FSortDirections.isEmpty() ? QStringList() : FSortDirections.split(QLatin1Char(','));
  while (Items.size() < P) Items << QStringLiteral("A");
  Items[P - 1] = GetSortDirection(FieldName) ? QStringLiteral("A") : QStringLiteral("D");
  return Items.join(QLatin1Char(','));
}

bool RequeryGridDataSet(TvDBGrid* Grid, bool GoFirst) {
  if (!Grid || !Grid->IsDatasetLinked()) return false;
  TDataSet* DS = Grid->DataSource()->DataSet();
  // Only ADO datasets are requeried. ReSort runs in every linked case, and the result reports only
  // the requery.
  const bool Result = dynamic_cast<TCustomADODataSet*>(DS) && RequeryADODataSet(DS, nullptr);
  Grid->ReSort();
  if (GoFirst) DS->First();
  return Result;
}

/*
 * Collects export lines and writes them to files, and runs the shared steps of every export
 * component. TExportLines keeps all lines in one string, FText, and FEnds holds the offset where
 * each line ends, so an edit shifts offsets instead of moving separate strings. WriteExportLines
 * fills WriteFileAtomic's pieces, about a megabyte each, from those lines. It leaves by exception
 * on a line the encoding cannot store, or on a legacy page that would read as Unicode.
 * TvExportComponent holds one run's state: TakeSource sets the source pointers, the Build methods
 * name the columns, the Walk methods call the writer per row and report progress, and GuardedRun
 * frames the whole run.
 */
#include "ExportRun.h"

#include "ComCtrls.h"
#include "DBGrids.h"
#include "Encoding.h"
#include "HugePages.h"
#include "SysUtils.h"
#include "TreeNodes.h"
#include "vDBGrid.h"
#include "vDBRecView.h"
#include "vStringGridEd.h"
#include "vdbtool.h"
#include "vdlg.h"
#include "vtool.h"

const char* const SExporting = "Exporting";
const char* const SOfData = " of data...";
const char* const SCannotExport = "Error: Cannot export data.";

// Example: "a\r\nb\rc" with Replacement " | " gives "a | b | c". A string without a break is
// returned as it is, before any copy is made.
String ReplaceLineBreaks(const String& S, const String& Replacement) {
  if (!HasLineBreak(S)) return S;
  // One pass: CR LF, then a lone CR or LF, each becomes Replacement.
  String R;
  R.reserve(S.size() + Replacement.size() * 4);
  const qsizetype N = S.size();
  qsizetype From = 0;
  for (qsizetype I = 0; I < N; ++I) {
    const QChar C = S[I];
    if (C != u'\r' && C != u'\n') continue;
    R.append(S.constData() + From, I - From);
    R += Replacement;
    // A CR directly followed by an LF is one break, so the LF is skipped and does not add a second
    // Replacement.
    if (C == u'\r' && I + 1 < N && S[I + 1] == u'\n') ++I;
    From = I + 1;
  }
  R.append(S.constData() + From, N - From);
  return R;
}

bool HasLineBreak(QStringView S) {
  for (QChar C : S)
    if (C == u'\r' || C == u'\n') return true;
  return false;
}

bool IsAsciiText(QStringView S) {
  for (QChar C : S)
    if (C.unicode() >= 0x80) return false;
  return true;
}

// Walks S by code point. A valid surrogate pair is taken as one character and tested as its two
// code units together; a lone surrogate is tested alone.
String CharactersNotEncodable(const String& S, TEncoding* Encoding) {
  QStringList Names;
  QList<uint> Seen;
  for (qsizetype I = 0; I < S.size(); ++I) {
    uint Code = S.at(I).unicode();
    qsizetype Len = 1;
    if (S.at(I).isHighSurrogate() && I + 1 < S.size() && S.at(I + 1).isLowSurrogate()) {
      Code = QChar::surrogateToUcs4(S.at(I), S.at(I + 1));
      Len = 2;
    }
    const String Char = S.mid(I, Len);
    I += Len - 1;
    // ASCII is skipped because every legacy code page holds it. Seen limits each code point to one
    // test and one name, so "ččx" names č only once.
    if (Code < 0x80 || Seen.contains(Code)) continue;
    Seen << Code;
    // The code point is printed as at least four uppercase hex digits, for example U+010D, or
    // U+1F600 for a pair.
    if (!CanEncodeText(Char, Encoding))
      Names << QStringLiteral("%1 (U+%2)").arg(Char, QStringLiteral("%1").arg(Code, 4, 16, QLatin1Char('0')).toUpper());
  }
  return Names.join(QStringLiteral(", "));
}

bool CanEncodeText(const String& S, TEncoding* Encoding) { return IsAsciiText(S) || Encoding->CanEncode(S); }

namespace {

// Appends the lines from First on, each followed by the line break, to Out in
// Encoding until Out holds Limit bytes or the lines end; First moves past the
// lines appended. False when line First holds a character Encoding cannot store.
bool EncodeLinesInto(const TExportLines& Lines, TEncoding* Encoding, int& First, qsizetype Limit, QByteArray& Out) {
  const String& Break = Lines.LineBreak();
  // Out's size is checked before each line, so a piece can run past Limit by its last line and
  // break. First stays on a failing line, so the caller can report its index.
  for (const int Count = Lines.Count(); First < Count && Out.size() < Limit; ++First)
    if (!Encoding->AppendBytes(Lines.Line(First), Out) || !Encoding->AppendBytes(Break, Out)) return false;
  return true;
}

}  // namespace

// Each WriteFileAtomic callback fills one Piece and returns whether more pieces follow. The two
// local exception types leave the callback and the write early, and the handlers below turn them
// into return codes.
int WriteExportLines(const String& FileName, const TExportLines& Lines, TEncoding* Encoding, bool WithBOM,
                     bool KeepPage) {
  // A megabyte at a time: a large export needs no second copy of its text.
  constexpr qsizetype PieceSize = qsizetype(1) << 20;
  struct TUnfit {};
  struct TTakenForUnicode {};
  // Pieces end at line breaks, between characters.
  const bool Look = KeepPage && !WithBOM && Encoding->IsLegacyCodePage();
  TUtf8Look Read;
  int First = 0;
  bool Mark = WithBOM;
  try {
    WriteFileAtomic(FileName, [&](QByteArray& Piece) {
      // Mark lets the preamble go only at the head of the first piece.
      if (Mark) Piece += Encoding->GetPreamble();
      Mark = false;
      if (!EncodeLinesInto(Lines, Encoding, First, PieceSize, Piece)) throw TUnfit();
      if (Look) Read.Add(Piece);
      const bool More = First < Lines.Count();
      // The verdict is asked only after the last piece, once every byte has been seen. Throwing at
      // that point keeps the file from being written.
      if (!More && Read.TakenForUnicode()) throw TTakenForUnicode();
      return More;
    });
  } catch (const TUnfit&) {
    // EncodeLinesInto stopped without moving First past the failing line, so First is that line's
    // index.
    return First;
  } catch (const TTakenForUnicode&) {
    return ExportTakenForUnicode;
  }
  return -1;
}

// ---- TExportLines ----

void TExportLines::CheckIndex(int Index, int Last) const {
  // Last is inclusive. Insert passes Count() so that it can append; the other callers pass Count()
  // - 1.
  if (Index < 0 || Index > Last) Error(QStringLiteral("List index out of bounds (%1)"), Index);
}

void TExportLines::Reserve(qsizetype Chars) { ReserveHugePages(FText, FText.size() + Chars); }

// Example: with size 100 and capacity 120, 50 more characters need 150, so room for max(150, 240,
// 4096) = 4096 is reserved. With capacity 8000, nothing is reserved.
void TExportLines::Grow(qsizetype Chars) {
  const qsizetype Need = FText.size() + Chars;
  // Doubling: the lines move a few times only.
  if (Need > FText.capacity()) ReserveHugePages(FText, std::max({Need, FText.capacity() * 2, qsizetype(4096)}));
}

String& TExportLines::OpenLine() {
  // Text left by an earlier line that was never closed is cut first, so the new open line starts
  // at the end of the last closed line.
  DropOpenLine();
  return FText;
}

int TExportLines::Add(const String& S) {
  DropOpenLine();
  Grow(S.size());
  FText += S;
  FEnds.push_back(FText.size());
  return Count() - 1;
}

// Example: lines "ab" and "cd" give FText "abcd" and FEnds [2, 4]. Insert(1, "X") makes FText
// "abXcd", inserts the old start 2 at position 1, then adds 1 from there on: [2, 3, 5].
void TExportLines::Insert(int Index, const String& S) {
  DropOpenLine();
  CheckIndex(Index, Count());
  if (Index == Count()) {
    Add(S);
    return;
  }
  Grow(S.size());
  FText.insert(Start(Index), S);
  // Start(Index) still reads the unshifted FEnds here, so the new entry begins at the line's start
  // and the loop below adds S's length to it.
  FEnds.insert(FEnds.begin() + Index, Start(Index));
  for (size_t I = size_t(Index); I < FEnds.size(); ++I) FEnds[I] += S.size();
}

// Example: FEnds [2, 3, 5] and Delete(1) remove one character at offset 2, giving [2, 4].
void TExportLines::Delete(int Index) {
  DropOpenLine();
  CheckIndex(Index, Count() - 1);
  const qsizetype From = Start(Index), Length = FEnds[size_t(Index)] - From;
  FText.remove(From, Length);
  FEnds.erase(FEnds.begin() + Index);
  for (size_t I = size_t(Index); I < FEnds.size(); ++I) FEnds[I] -= Length;
}

void TExportLines::Put(int Index, const String& S) {
  DropOpenLine();
  CheckIndex(Index, Count() - 1);
  const qsizetype From = Start(Index), Length = FEnds[size_t(Index)] - From;
  Grow(S.size());
  FText.replace(From, Length, S);
  // The difference is negative when S is shorter than the old line, and then it moves the later
  // ends back.
  for (size_t I = size_t(Index); I < FEnds.size(); ++I) FEnds[I] += S.size() - Length;
}

void TExportLines::Clear() {
  FText = String();
  FEnds.clear();
}

QStringView TExportLines::Line(int Index) const {
  CheckIndex(Index, Count() - 1);
  // The view points into FText, so any change that reallocates FText invalidates it.
  return QStringView(FText).mid(Start(Index), FEnds[size_t(Index)] - Start(Index));
}

String TExportLines::Get(int Index) const { return Line(Index).toString(); }

String TExportLines::Text() const {
  const String& Break = LineBreak();
  String R;
  // Every line, including the last, is followed by the break, so the reserve counts one break per
  // line.
  R.reserve(FText.size() + qsizetype(FEnds.size()) * Break.size());
  for (int I = 0; I < Count(); ++I) {
    R += Line(I);
    R += Break;
  }
  return R;
}

TvExportComponent::TvExportComponent(TComponent* AOwner) : TComponent(AOwner), FExportResult(new TExportLines()) {}

TvExportComponent::~TvExportComponent() {
  FreeColumnList();
  delete FExportResult;
}

void TvExportComponent::Loaded() {
  TComponent::Loaded();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Loaded);
}

bool TvExportComponent::Execute(TCustomDBGrid* DBGrid) { return Run(stGrid, DBGrid); }
bool TvExportComponent::Execute(TDataSet* Dataset) { return Run(stDataset, Dataset); }
bool TvExportComponent::Execute(TvDBRecView* vDBRecView) { return Run(stRecView, vDBRecView); }
bool TvExportComponent::Execute(TTreeView* TreeView) { return Run(stTreeView, TreeView); }
bool TvExportComponent::Execute(TvStringGridEd* vStringGridEd) { return Run(stStringGrid, vStringGridEd); }

// Every field of the previous run is reset before the checks, so a false result leaves no stale
// source pointers or counts behind.
bool TvExportComponent::TakeSource(TSourceType AType, TObject* ASource) {
  SourceType = AType;
  SourceObject = ASource;
  Dataset = nullptr;
  DBGrid = nullptr;
  TreeView = nullptr;
  StringGrid = nullptr;
  RecIdx = 0;
  RecCount = 0;
  Aborted = false;
  if (!ASource) return false;
  switch (AType) {
    case stGrid: {
      DBGrid = dynamic_cast<TCustomDBGrid*>(ASource);
      if (!DBGrid || !DBGrid->DataSource()) return false;
      Dataset = DBGrid->DataSource()->DataSet();
      return Dataset && Dataset->Active();
    }
    case stDataset:
    case stRecView:
      Dataset = dynamic_cast<TDataSet*>(ASource);
      // A record view is not a dataset, so GetDataSetOf looks up the dataset of the component.
      if (!Dataset) Dataset = GetDataSetOf(dynamic_cast<TComponent*>(ASource));
      return Dataset && Dataset->Active();
    case stTreeView:
      TreeView = dynamic_cast<TTreeView*>(ASource);
      return TreeView != nullptr;
    case stStringGrid:
      StringGrid = dynamic_cast<TvStringGridEd*>(ASource);
      return StringGrid != nullptr;
  }
  return false;
}

TvDBGrid* TvExportComponent::LibraryGrid() const { return dynamic_cast<TvDBGrid*>(DBGrid); }

// ---- progress ----

String TvExportComponent::ProgressText() const {
  return QString::fromLatin1(SExporting) + QString::fromLatin1(SOfData);
}

void TvExportComponent::StartProgress() {
  if (FShowProgressBar) ShowWaitMessage(ProgressText(), dynamic_cast<TControl*>(SourceObject));
  if (OnProgressEvent) OnProgressEvent(this, psStarting, 0, false, TRect(), ProgressText());
}

void TvExportComponent::ProgressStep() {
  // With no rows known, no percent is computed, which also avoids a division by zero.
  if (RecCount == 0) return;
  // Example: RecIdx 250 of 1000 gives 25.
  const int Percent = int(Round(double(RecIdx) * 100.0 / double(RecCount)));
  // The wait window updates only at multiples of 100 rows. Its abort link only sets Aborted, which
  // the walks test after each row.
  if (FShowProgressBar && RecIdx % 100 == 0)
    ShowWaitWindow(ProgressText(), dynamic_cast<TControl*>(SourceObject), Percent,
                   [this](TObject*) { Aborted = true; });
  if (OnProgressEvent) OnProgressEvent(this, psRunning, Byte(std::clamp(Percent, 0, 255)), false, TRect(), ProgressText());
}

void TvExportComponent::EndProgress() {
  if (FShowProgressBar) ShowWaitWindow(String(), nullptr, -1, nullptr);
  if (OnProgressEvent) OnProgressEvent(this, psEnding, 100, false, TRect(), String());
}

// ---- column and title lists ----

TObject* TvExportComponent::ListSource() const {
  if (DBGrid) return DBGrid;
  if (StringGrid) return StringGrid;
  if (SourceType == stRecView) return SourceObject;
  return Dataset;
}

void TvExportComponent::BuildColumnList(bool WithMemo, bool WithGraphic) {
  if (!FN) FN = new TStringList();
  FN->Clear();
  if (SourceType == stTreeView) return;
  GetFieldList(ListSource(), FN,
               MakeFieldListFlags(false, FExportOnlyVisibleFields, true, WithMemo, WithGraphic, false, false));
  FNFields.clear();
  // FNFields runs parallel to FN only for dataset sources. For a string grid it stays empty, so
  // ColumnField gives nullptr.
  if (Dataset)
    for (int I = 0; I < FN->Count(); ++I) FNFields.push_back(Dataset->FindField(FN->Strings(I)));
}

void TvExportComponent::BuildTitleList(TStrings* List, bool WithMemo, bool WithGraphic) const {
  List->Clear();
  if (SourceType == stTreeView) return;
  // Unlike the column list, the first flag asks for captions, unless real field names are wanted
  // as titles.
  const Byte Flags = MakeFieldListFlags(!FRealFieldNamesAsTitle, FExportOnlyVisibleFields, true, WithMemo,
                                        WithGraphic, false, false);
  if (TvDBGrid* G = LibraryGrid()) {
    ListGridColumns(G, List, Flags);
    return;
  }
  GetFieldList(ListSource(), List, Flags);
}

void TvExportComponent::FreeColumnList() {
  FNFields.clear();
  delete FN;
  FN = nullptr;
}

TField* TvExportComponent::ColumnField(int I) const {
  return I >= 0 && I < int(FNFields.size()) ? FNFields[size_t(I)] : nullptr;
}

int TvExportComponent::ColumnIndex(int I) const {
  if (!FN || I < 0 || I >= FN->Count()) return -1;
  bool Ok = false;
  // Example: "3" gives 3, while a field name such as "Name" does not parse and gives -1.
  const int C = FN->Strings(I).toInt(&Ok);
  return Ok ? C : -1;
}

// ---- walks ----

bool TvExportComponent::IsRecordSelected() const {
  // The multi-select grid keeps its selection in the platform's bookmark list.
  return DBGrid && DBGrid->SelectedRows()->CurrentRowSelected();
}

String TvExportComponent::FieldText(TField* Field, bool UseDisplayText) const {
  // A missing field gives empty text. The checks below run in order, and the first that applies
  // decides.
  if (!Field) return String();
  // The library grid gives its cells' texts as its copies do (collapsed groups too).
  if (TvDBGrid* G = LibraryGrid(); G && G->DataSource() && Field->DataSet() == G->DataSource()->DataSet())
    return G->GetCellValue(Field, UseDisplayText);
  // A memo gives its text, never the "(MEMO)" its display text stands for; the
  // data grid shows a picture by its display text.
  if (IsMemoField(Field)) return Field->AsString();
  // A graphic field falls to DisplayText only with the library grid; elsewhere the general choice
  // below applies.
  if (LibraryGrid() && IsGraphicField(Field)) return Field->DisplayText();
  return UseDisplayText ? Field->DisplayText() : Field->AsString();
}

bool TvExportComponent::WalkRecords(const std::function<void()>& Row) {
  if (!Dataset) return true;
  RecCount = Dataset->RecordCount();
  // The selection applies only to a grid source that has a grid; a dataset source exports every
  // record.
  const bool SelectedOnly = FExportOnlySelectedRows && SourceType == stGrid && DBGrid;
  return ScanDataSet(
      Dataset, FUseDisableControl, FUseDisableControl,
      [&](TDataSet*, int RecIndex, bool& Stop) {
        RecIdx = RecIndex;
        // RecIdx is already set, but a skipped record neither writes, steps the progress nor
        // checks Aborted.
        if (SelectedOnly && !IsRecordSelected()) return;
        Row();
        ProgressStep();
        if (Aborted) Stop = true;
      },
      true);
}

void TvExportComponent::WalkTree(const std::function<void(TTreeNode* Node, int Level)>& Row) {
  if (!TreeView) return;
  RecCount = TreeView->Items()->Count();
  RecIdx = 0;
  for (TTreeNode* N = TreeView->Items()->GetFirstNode(); N; N = N->GetNext()) {
    Row(N, N->Level());
    ++RecIdx;
    ProgressStep();
  }
}

void TvExportComponent::WalkStringGrid(const std::function<void(int Row)>& Row) {
  if (!StringGrid) return;
  // Example: 11 rows with 1 fixed row give RecCount 10. R runs from 1 to 10, so the last row
  // reaches 100 percent.
  RecCount = StringGrid->RowCount() - StringGrid->FixedRows();
  for (int R = StringGrid->FixedRows(); R < StringGrid->RowCount(); ++R) {
    RecIdx = R;
    Row(R);
    ProgressStep();
    // The record walk stops quietly, but the string-grid walk raises EAbort, which GuardedRun
    // passes on.
    if (Aborted) Abort();
  }
}

bool TvExportComponent::WalkSource(const std::function<void()>& Record,
                                   const std::function<void(TTreeNode*, int)>& Node,
                                   const std::function<void(int)>& GridRow, int RecViewCount) {
  switch (SourceType) {
    case stGrid:
    case stDataset: return WalkRecords(Record);
    case stRecView:
      RecIdx = 0;
      // The single record is written once. RecViewCount only sets RecCount for the progress event,
      // and RecIdx 0 reports 0 percent.
      RecCount = RecViewCount;
      Record();
      ProgressStep();
      return true;
    case stTreeView: WalkTree(Node); return true;
    case stStringGrid: WalkStringGrid(GridRow); return true;
  }
  return true;
}

// ---- the run ----

bool TvExportComponent::GuardedRun(const std::function<bool()>& Body) {
  StartProgress();
  auto Finish = [this] {
    FreeColumnList();
    EndProgress();
  };
  bool Result = false;
  try {
    Result = Body();
  } catch (EAbort&) {
    Finish();
    throw;
  } catch (Exception& E) {
    Finish();
    ShowExceptionMsg(QString::fromLatin1(SCannotExport), E);
    return false;
  }
  Finish();
  return Result;
}

void TvExportComponent::DoActionAfter() {
  // Only aaShow and aaPrint act; any other value leaves the written file alone.
  switch (FActionAfter) {
    case aaShow: ShellOpenFile(FExportFile); break;
    case aaPrint: ShellPrintFileDefault(FExportFile); break;
    default: break;
  }
}

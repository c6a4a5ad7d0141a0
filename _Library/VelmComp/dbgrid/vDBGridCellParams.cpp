// Cell-condition rules: the list, its evaluation for a cell, its ini storage,
// and the grid's cell parameters that start from it.
#include "vDBGrid.h"

#include "PropSaveFile.h"
#include "QueuedCalls.h"
#include "SysUtils.h"
#include "vdbtool.h"
#include "vdlg.h"

#include <cmath>

namespace {
// %1 receives the failing rule's field name.
const char* const kCondTitle = "Invalid condition for field %1. Condition will be deactivated.";

// An integer key read as written, else Default (a damaged value changes nothing).
int ReadInt(TPropSaveFile* PS, const String& Section, const String& Ident, int Default) {
  int V = Default;
  // A missing or unparsable key gives Default. ReadFlag reads any nonzero integer as true.
  return TryStrToInt(PS->ReadString(Section, Ident, String::number(Default)).trimmed(), V) ? V : Default;
}
bool ReadFlag(TPropSaveFile* PS, const String& Section, const String& Ident) {
  return ReadInt(PS, Section, Ident, 0) != 0;
}
}  // namespace

// ---- the list --------------------------------------------------------------------------

TCellParamsCondList::TCellParamsCondList() = default;
// FAlive is shared with queued error calls, which hold it weakly. Setting it to false makes a call
// that runs after destruction do nothing.
TCellParamsCondList::~TCellParamsCondList() { *FAlive = false; }

// Throws EListError when the index is out of range. Delete, Move and Exchange call it only for
// this check.
TCellParamsCond* TCellParamsCondList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FItems[size_t(Index)].get();
}
int TCellParamsCondList::Add(TCellParamsCond* Rule) {
  // The list takes ownership of Rule. The returned value is the new rule's index.
  FItems.emplace_back(Rule);
  return Count() - 1;
}
void TCellParamsCondList::Insert(int Index, TCellParamsCond* Rule) {
  // Index == Count is allowed and appends.
  if (Index < 0 || Index > Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  FItems.emplace(FItems.begin() + Index, Rule);
}
void TCellParamsCondList::Delete(int Index) {
  Items(Index);
  FItems.erase(FItems.begin() + Index);
}
// ToIndex must be an existing index. Removing and reinserting leaves the rule at ToIndex. Example:
// [A,B,C] with Move(0,2) gives [B,C,A].
void TCellParamsCondList::Move(int FromIndex, int ToIndex) {
  if (FromIndex == ToIndex) return;
  Items(FromIndex);
  Items(ToIndex);
  std::unique_ptr<TCellParamsCond> R = std::move(FItems[size_t(FromIndex)]);
  FItems.erase(FItems.begin() + FromIndex);
  FItems.insert(FItems.begin() + ToIndex, std::move(R));
}
void TCellParamsCondList::Exchange(int Index1, int Index2) {
  Items(Index1);
  Items(Index2);
  std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
}
void TCellParamsCondList::Clear() { FItems.clear(); }

void TCellParamsCondList::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TCellParamsCondList*>(Source);
  if (!S || S == this) return;
  FItems.clear();
  // Each rule is copied deeply. A source that is not a list, or this list itself, is ignored, and
  // the grid and dataset links are not copied.
  for (const auto& R : S->FItems) FItems.push_back(std::make_unique<TCellParamsCond>(*R));
}

// The grid link and the dataset link exclude each other. Setting one clears the other.
void TCellParamsCondList::LinkGrid(TvDBGrid* Grid) {
  FGrid = Grid;
  FDataSet = nullptr;
}
void TCellParamsCondList::LinkDataset(TDataSet* DataSet) {
  FGrid = nullptr;
  FDataSet = DataSet;
}

void TCellParamsCondList::ResetCond() {
  // A summary scan parks and restores the dataset, which repaints the grid:
  // that changes nothing the cached answers depend on.
  if (FSummaryScanning) return;
  // LastRecNo -1 forces every rule to be evaluated again. Clearing FSummaryScanned allows one more
  // summary scan.
  for (const auto& R : FItems) R->LastRecNo = -1;
  FSummaryScanned = false;
}

// ---- evaluation ------------------------------------------------------------------------

struct TCellParamsCondList::TCompared {
  // Holds the rule's comparison value as a number, a flag and text, so each field type can compare
  // against the form it needs.
  double Num = 0;
  bool Bool = false;
  String Str;
};

void TCellParamsCondList::GetFieldCond(TField* Field, TFont* AFont, TColor& Background,
                                       vdbgrid::TDataImageDef& DataImageDef, bool /*ActiveRow*/, bool Highlight,
                                       bool RefreshCond) {
  TDataSet* D = FDataSet;
  // With a grid, nothing applies unless the grid's condition option is active. The dataset then
  // comes from the grid's data source instead of FDataSet.
  if (FGrid) {
    if (!FGrid->OptionsEx2()->CellCondition()->Active()) return;
    D = FGrid->IsDatasetLinked() ? FGrid->DataSource()->DataSet() : nullptr;
  }
  if (!D || !D->Active() || FItems.empty()) return;
  // Answers are cached per record number; a dataset without record numbers
  // (below 1) gives every record the same number, so it is never cached.
  const int RecNo = FGrid ? D->RecNo() : -1;
  // RefreshCond bypasses the cache for this call. A list linked only to a dataset never uses the
  // cache.
  const bool UseCache = FGrid && !RefreshCond && RecNo >= 1;
  // Starting at cpaSet keeps the first rule from being combined with anything.
  TCellParamsCondActions PrevAction = cpaSet;
  bool PrevResult = true;
  for (const auto& Item : FItems) {
    TCellParamsCond& R = *Item;
    if (R.Deactive) continue;
    TField* F = nullptr;
    bool M = false;
    try {
      F = D->FieldByName(R.FieldName);
      // An always-true rule needs no evaluation and is never cached.
      if (R.CondOperator == cpoAllways) {
        M = true;
      } else if (UseCache && R.LastRecNo == RecNo) {
        M = R.LastResult;
      } else {
        M = Evaluate(R, F, D);
        R.LastRecNo = FGrid ? RecNo : -1;
        R.LastResult = M;
      }
    } catch (const Exception& E) {
      // A rule that raises, an unknown field name for instance, is deactivated and skipped. The
      // AND/OR chain continues from the rule before it.
      RuleFailed(R, E.Message());
      continue;
    }
    // An AND or OR rule folds its result into the next rule. Example: R1 (AND) matches and R2
    // (Set) does not, so R2 gets true && false = false and nothing is applied.
    if (PrevAction == cpaAND) M = PrevResult && M;
    else if (PrevAction == cpaOR) M = PrevResult || M;
    PrevAction = R.Action;
    PrevResult = M;
    // Only Set rules change the cell; AND and OR rules only feed the chain.
    if (R.Action != cpaSet || !M) continue;
    // The rule reaches this cell when it is a whole-row rule or its field is this very field.
    if (R.WholeRow || F == Field) {
      // A highlighted cell keeps its colours, but bold and the data image still apply.
      if (!Highlight) {
        if (R.FontColor != clNone) AFont->SetColor(R.FontColor);
        if (R.BkColor != clNone) Background = R.BkColor;
      }
      // Bold adds to the font. Later matching rules overwrite the colours and the image.
      if (R.Bold) AFont->SetStyle(AFont->Style() + fsBold);
      DataImageDef = R.ImageDef;
    }
    // StopIfTrue ends the walk only at a Set rule that matched.
    if (R.StopIfTrue) break;
  }
}

bool TCellParamsCondList::Evaluate(TCellParamsCond& R, TField* F, TDataSet* D) {
  TCompared V;
  ComparedValue(R, F, D, V);
  const TCellParamsCondOperators Op = R.CondOperator;
  // When either side is null or empty, only Equal and NotEqual can match. "Empty" needs both sides
  // empty. Example: a null field against "" is Equal; a null field against "5" is NotEqual.
  if (F->IsNull() || V.Str.isEmpty()) {
    const bool Empty = V.Str.isEmpty() && F->IsNull();
    return Op == cpoEqual ? Empty : Op == cpoNotEqual ? !Empty : false;
  }
  if (dynamic_cast<TNumericField*>(F) || IsDateTimeField(F)) {
    const double A = IsDateTimeField(F) ? F->AsDateTime() : F->AsFloat();
    // Numbers within 1e-15 of each other count as equal, so Less and Greater exclude them and the
    // OrEq forms include them.
    const bool Eq = std::fabs(A - V.Num) <= 1e-15;
    switch (Op) {
      case cpoEqual: return Eq;
      case cpoLess: return !Eq && A < V.Num;
      case cpoLessOrEq: return Eq || A < V.Num;
      case cpoGreater: return !Eq && A > V.Num;
      case cpoGreaterOrEq: return Eq || A > V.Num;
      case cpoNotEqual: return !Eq;
      default: return false;
    }
  }
  // For boolean fields, any operator other than Equal acts as not-equal.
  if (dynamic_cast<TBooleanField*>(F)) return Op == cpoEqual ? F->AsBoolean() == V.Bool : F->AsBoolean() != V.Bool;
  const String T = F->AsString();
  switch (Op) {
    // Equal, NotEqual, Start and Contain ignore case. The ordering operators compare
    // case-sensitively.
    case cpoEqual: return T.compare(V.Str, Qt::CaseInsensitive) == 0;
    case cpoNotEqual: return T.compare(V.Str, Qt::CaseInsensitive) != 0;
    case cpoLess: return T.compare(V.Str) < 0;
    case cpoLessOrEq: return T.compare(V.Str) <= 0;
    case cpoGreater: return T.compare(V.Str) > 0;
    case cpoGreaterOrEq: return T.compare(V.Str) >= 0;
    case cpoStart: return T.startsWith(V.Str, Qt::CaseInsensitive);
    case cpoNotStart: return !T.startsWith(V.Str, Qt::CaseInsensitive);
    case cpoContain: return T.toUpper().contains(V.Str.toUpper());
    case cpoNotContain: return !T.toUpper().contains(V.Str.toUpper());
    default: return false;
  }
}

void TCellParamsCondList::ComparedValue(const TCellParamsCond& R, TField* F, TDataSet* D, TCompared& V) {
  // A leading '=' makes the value an expression. The rest, cut to 255 characters, is $Date, a
  // summary function, or another field's name.
  if (R.Value.startsWith(u'=')) {
    const String X = R.Value.mid(1, 255);
    if (X.compare(QLatin1String("$Date"), Qt::CaseInsensitive) == 0) {
      V.Num = Date();
      V.Str = DateToStr(V.Num);
    } else if (SummaryValue(X, D, !FPainting, V.Num)) {
      V.Str = FloatToStr(V.Num);
    } else {
      // An unknown field name raises here, outside the local try. GetFieldCond's handler then
      // deactivates the rule.
      TField* G = D->FieldByName(X);
      try {
        if (IsDateTimeField(G)) V.Num = G->AsDateTime();
        else if (dynamic_cast<TNumericField*>(G)) V.Num = G->AsFloat();
        if (dynamic_cast<TBooleanField*>(G)) V.Bool = G->AsBoolean();
      } catch (const Exception&) {
      }
      V.Str = G->AsString();
    }
    return;
  }
  // A plain value keeps its text and is also parsed as a date or a number to suit the field.
  // Unparsable text gives 0.
  V.Str = R.Value;
  if (IsDateTimeField(F)) {
    TDateTime T = 0;
    V.Num = TryStrToDate(R.Value.trimmed(), T) ? T : 0;
  } else {
    Extended N = 0;
    V.Num = TryStrToFloat(R.Value.trimmed(), N) ? double(N) : 0;
  }
  // "1", or any prefix of "Yes" in any case ("y", "YE"), is true. Anything else is false.
  if (dynamic_cast<TBooleanField*>(F))
    V.Bool = R.Value == QLatin1String("1") ||
             (!R.Value.isEmpty() && QStringLiteral("Yes").startsWith(R.Value, Qt::CaseInsensitive));
}

bool TCellParamsCondList::SummaryValue(const String& X, TDataSet* D, bool MayScan, double& Value) {
  if (!FGrid) return false;
  const qsizetype Open = X.indexOf(u'(');
  // The closing bracket is searched for only after the opening one. Example: "avg( Price )" yields
  // name AVG and field Price.
  const qsizetype Close = X.indexOf(u')', Open + 1);
  if (Open < 0 || Close < 0) return false;
  const String Name = X.left(Open).trimmed().toUpper();
  const String FieldName = X.mid(Open + 1, Close - Open - 1).trimmed();
  static const char* const Names[] = {"SUM", "MIN", "MAX", "AVG", "COUNTVAL", "COUNTNULL", "COUNTALL"};
  int Kind = -1;
  for (int I = 0; I < 7; ++I)
    if (Name == QLatin1String(Names[I])) Kind = I;
  TField* F = FieldName.isEmpty() ? nullptr : D->FindField(FieldName);
  // An unknown function or field returns false, so ComparedValue falls back to treating the text
  // as a field name.
  if (Kind < 0 || !F) return false;
  TSummaryResults S = FGrid->SummaryResults(F, false);
  // With no result cached yet, one full recalculation is allowed per cache reset. FSummaryScanning
  // stops the repaints it causes from resetting the caches.
  if (!S.Field && MayScan && !FSummaryScanned) {
    // Once per repaint, and never while a row is being painted (the scan
    // needs the dataset's own current record).
    FSummaryScanned = true;
    FSummaryScanning = true;
    try {
      FGrid->RecalculateSummaryResults(false);
    } catch (...) {
      // The scanning flag is cleared before the error is passed on, so later resets are not
      // blocked.
      FSummaryScanning = false;
      throw;
    }
    FSummaryScanning = false;
    S = FGrid->SummaryResults(F, false);
  }
  if (!S.Field) return false;
  // The order matches Names, so Kind indexes straight into this array.
  const double Values[] = {S.Sum, S.Min, S.Max, S.Avg, double(S.CountValues), double(S.CountEmpty),
                           double(S.CountValues + S.CountEmpty)};
  Value = Values[Kind];
  return true;
}

void TCellParamsCondList::PrepareSummaries() {
  // Runs the summary scan before rows are painted, since painting itself may not start one.
  if (!FGrid || FSummaryScanned || !FGrid->OptionsEx2()->CellCondition()->Active() || !FGrid->IsActive()) return;
  TDataSet* D = FGrid->DataSource()->DataSet();
  for (const auto& R : FItems) {
    if (R->Deactive || R->CondOperator == cpoAllways || !R->Value.startsWith(u'=')) continue;
    double Unused = 0;
    try {
      SummaryValue(R->Value.mid(1, 255), D, true, Unused);
    } catch (const Exception& E) {
      RuleFailed(*R, E.Message());
    }
    // One scan recalculates every summary, so the remaining rules need no further scan.
    if (FSummaryScanned) return;
  }
}

void TCellParamsCondList::RuleFailed(TCellParamsCond& R, const String& Message) {
  // The rule stays deactivated until it is edited or reloaded. ErrorDesc keeps the reason.
  R.Deactive = true;
  R.ErrorDesc = Message;
  // Shown once the current event (a paint, perhaps) is done: no modal box inside it.
  const bool First = FPendingErrors.empty();
  FPendingErrors.emplace_back(QString::fromLatin1(kCondTitle).arg(R.FieldName), Message);
  // Only the first error of a batch queues the display call. Later errors join the batch it will
  // show.
  if (!First) return;
  // A weak reference keeps the queued call from touching a destroyed list.
  std::weak_ptr<bool> Alive = FAlive;
  ForceQueue([this, Alive] {
    if (auto A = Alive.lock(); A && *A) ShowPendingErrors();
  });
}

void TCellParamsCondList::ShowPendingErrors() {
  // Moving the batch out empties the list. An error raised while these are shown then starts a new
  // batch with its own queued call.
  const auto Errors = std::move(FPendingErrors);
  FPendingErrors.clear();
  for (const auto& [Title, Message] : Errors) ShowExceptionMsg(Title, Exception(Message));
}

// ---- storage ---------------------------------------------------------------------------

String GetCellParamKey(const String& Key, int Idx) { return Key + QStringLiteral(".CellParamsCond") + String::number(Idx); }

void SaveCellParamsCondList(TPropSaveFile* PSFile, const String& Key, TCellParamsCondList* CondList) {
  // The count is written under Key, and each rule gets its own section named Key.CellParamsCondN.
  PSFile->WriteInteger(Key, QStringLiteral("CellParamsCondCount"), CondList->Count());
  for (int I = 0; I < CondList->Count(); ++I) {
    const TCellParamsCond& R = *CondList->Items(I);
    const String S = GetCellParamKey(Key, I);
    PSFile->WriteString(S, QStringLiteral("Field"), R.FieldName);
    PSFile->WriteInteger(S, QStringLiteral("Operator"), int(R.CondOperator));
    PSFile->WriteString(S, QStringLiteral("Value"), R.Value);
    PSFile->WriteInteger(S, QStringLiteral("Action"), int(R.Action));
    PSFile->WriteInteger(S, QStringLiteral("FontColor"), int(R.FontColor));
    PSFile->WriteInteger(S, QStringLiteral("BkColor"), int(R.BkColor));
    PSFile->WriteBool(S, QStringLiteral("Bold"), R.Bold);
    PSFile->WriteBool(S, QStringLiteral("WholeRow"), R.WholeRow);
    PSFile->WriteBool(S, QStringLiteral("UseDataImage"), R.ImageDef.UseDataImage);
    PSFile->WriteInteger(S, QStringLiteral("ImageIndex"), R.ImageDef.ImageIndex);
    PSFile->WriteString(S, QStringLiteral("ImageAlignment"), R.ImageDef.ImageAlignment);
    PSFile->WriteString(S, QStringLiteral("ShowText"), R.ImageDef.ShowText);
    PSFile->WriteBool(S, QStringLiteral("StopIfTrue"), R.StopIfTrue);
    PSFile->WriteBool(S, QStringLiteral("Deactive"), R.Deactive);
  }
}

void ReadCellParamsCondList(TPropSaveFile* PSFile, const String& Key, TCellParamsCondList* CondList) {
  // A missing, zero or unparsable count leaves the current list untouched.
  const int N = ReadInt(PSFile, Key, QStringLiteral("CellParamsCondCount"), 0);
  if (N <= 0) return;
  CondList->Clear();
  // A count larger than the sections written reads the rules that exist.
  for (int I = 0; I < N && PSFile->SectionExists(GetCellParamKey(Key, I)); ++I) {
    const String S = GetCellParamKey(Key, I);
    auto R = std::make_unique<TCellParamsCond>();
    R->FieldName = PSFile->ReadString(S, QStringLiteral("Field"), String());
    // Stored operator and action numbers are clamped to their ranges (0-10 and 0-2), so a bad
    // value cannot produce an invalid enum.
    R->CondOperator = TCellParamsCondOperators(std::clamp(ReadInt(PSFile, S, QStringLiteral("Operator"), 0), 0, 10));
    R->Value = PSFile->ReadString(S, QStringLiteral("Value"), String());
    R->Action = TCellParamsCondActions(std::clamp(ReadInt(PSFile, S, QStringLiteral("Action"), 0), 0, 2));
    // Missing colours read as clNone, meaning the rule leaves the colour alone.
    R->FontColor = TColor(ReadInt(PSFile, S, QStringLiteral("FontColor"), int(clNone)));
    R->BkColor = TColor(ReadInt(PSFile, S, QStringLiteral("BkColor"), int(clNone)));
    R->Bold = ReadFlag(PSFile, S, QStringLiteral("Bold"));
    R->WholeRow = ReadFlag(PSFile, S, QStringLiteral("WholeRow"));
    R->ImageDef.UseDataImage = ReadFlag(PSFile, S, QStringLiteral("UseDataImage"));
    R->ImageDef.ImageIndex = ReadInt(PSFile, S, QStringLiteral("ImageIndex"), -1);
    R->ImageDef.ImageAlignment = PSFile->ReadString(S, QStringLiteral("ImageAlignment"), String());
    R->ImageDef.ShowText = PSFile->ReadString(S, QStringLiteral("ShowText"), String());
    R->StopIfTrue = ReadFlag(PSFile, S, QStringLiteral("StopIfTrue"));
    R->Deactive = ReadFlag(PSFile, S, QStringLiteral("Deactive"));
    CondList->Add(R.release());
  }
}

String TCellParamsCondList::KeyOf(const String& GridKey) const {
  // An explicit key takes precedence. Without one, the key is the owner's name, a dot and the
  // grid's name; a grid without an owner gives ".Name".
  if (!GridKey.isEmpty() || !FGrid) return GridKey;
  return (FGrid->Owner() ? FGrid->Owner()->Name() : String()) + u'.' + FGrid->Name();
}

void TCellParamsCondList::StoreToIniContent(TStrings* IniContent, const String& GridKey) {
  TPropSaveFile PS(nullptr);
  PS.SetDisableAll(true);
  TStringList Empty;
  // Starting from an empty list means the output holds only this list's entries.
  PS.SetStrings(&Empty);
  SaveCellParamsCondList(&PS, KeyOf(GridKey), this);
  PS.GetStrings(IniContent);
  if (FGrid) FGrid->Invalidate();
}

void TCellParamsCondList::LoadFromIniContent(TStrings* IniContent, const String& GridKey) {
  TPropSaveFile PS(nullptr);
  PS.SetDisableAll(true);
  PS.SetStrings(IniContent);
  ReadCellParamsCondList(&PS, KeyOf(GridKey), this);
  // Loading at least one rule switches the grid's condition option on, so loaded rules take effect
  // at once.
  if (FGrid && Count() > 0) FGrid->OptionsEx2()->CellCondition()->SetActive(true);
  if (FGrid) FGrid->Invalidate();
}

// ---- the grid's cell parameters --------------------------------------------------------

void TvDBGrid::GetCellParams(TField* Field, TFont* AFont, TColor& Background, vdbgrid::TDataImageDef& DataImageDef,
                             bool ActiveRow, bool Highlight) {
  // The rules run first and the handlers after, so OnGetCellParams and then OnGetCellParamsEx can
  // override what a rule set.
  FCellParamsCondList->GetFieldCond(Field, AFont, Background, DataImageDef, ActiveRow, Highlight, false);
  if (OnGetCellParams) OnGetCellParams(this, Field, AFont, Background, ActiveRow, Highlight);
  if (OnGetCellParamsEx) OnGetCellParamsEx(this, Field, AFont, Background, DataImageDef, ActiveRow, Highlight);
}

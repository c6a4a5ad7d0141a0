// Per-column summaries of the grid's records, in one scan, and the macros that
// fill footer and title-popup texts with them.
#include "vDBGrid.h"

#include "SysUtils.h"
#include "vdbtool.h"

#include <QHash>
#include <typeinfo>
#include <cmath>

namespace {
// About six significant digits: rounded to a multiple of 10^E, E the largest of
// 0 .. -15 for which |V| >= 10^(E+5).
double RoundAverage(double V) {
  int E = 0;
  while (E > -15 && std::fabs(V) < std::pow(10.0, E + 5)) --E;
  const double Scale = std::pow(10.0, -E);
  return std::round(V * Scale) / Scale;
}

// A text as a key of the distinct values: letter case does not count (hashed
// and compared case-folded, without building the folded text).
struct TFoldedKey {
  String Text;
  bool operator==(const TFoldedKey& Other) const { return Text.compare(Other.Text, Qt::CaseInsensitive) == 0; }
};
size_t qHash(const TFoldedKey& Key, size_t Seed = 0) {
  size_t H = Seed;
  for (QChar C : Key.Text) {
    const char16_t U = C.unicode();  // ASCII folded inline, the rest by Qt's tables
    H = H * 31 + (U < 0x80 ? (U >= u'A' && U <= u'Z' ? U + 32 : U) : C.toCaseFolded().unicode());
  }
  return H;
}

// A value into the running sum, minimum and maximum (First: the first value).
void AddValue(double V, double& Sum, double& Min, double& Max, bool First) {
  if (First || V < Min) Min = V;
  if (First || V > Max) Max = V;
  Sum += V;
}
}  // namespace

void TvDBGrid::RecalculateSummaryResults(bool UseCalculatedSummaryForPopup) {
  FUseCalculatedSummaryForPopup = UseCalculatedSummaryForPopup;
  FCalculateDistinctValues = FOptionsEx2->FixedCell()->TitlePopupDistinctValues() &&
                             FTitlePopupItems->Text().contains(QLatin1String("%DISTINCTVALUES"), Qt::CaseInsensitive);
  const int Count = Columns()->Count();
  FSummaryResultsArr.assign(size_t(Count), TSummaryResults());
  for (int I = 0; I < Count; ++I) FSummaryResultsArr[size_t(I)].Field = Columns()->Items(I)->Field();
  if (OnRecalculateSummaryResult) {
    for (TSummaryResults& R : FSummaryResultsArr) OnRecalculateSummaryResult(this, R.Field, R);
  } else if (IsActive()) {
    // Distinct texts counted regardless of case, the first text seen kept.
    std::vector<QHash<TFoldedKey, int>> Distinct(static_cast<size_t>(Count));
    const bool AnySelected = SelectedRows()->Count() > 0;
    // What each column's values add up to, and how its values are read, decided
    // once for the scan. The library's own field classes take their numbers and
    // texts straight from the stored value (as AsFloat and DisplayText would),
    // one value read per field and record; other fields go through the field.
    enum TKind { kNumber, kBoolean, kOther };
    struct TColumnScan {
      TKind Kind = kOther;
      bool Plain = false;      // a library field class: the stored value is read once
      bool PlainText = false;  // its display text is the stored text itself
    };
    std::vector<TColumnScan> Scans;
    Scans.reserve(FSummaryResultsArr.size());
    for (const TSummaryResults& R : FSummaryResultsArr) {
      TColumnScan S;
      S.Kind = dynamic_cast<TNumericField*>(R.Field) || IsDateTimeField(R.Field) ? kNumber
               : dynamic_cast<TBooleanField*>(R.Field)                          ? kBoolean
                                                                                 : kOther;
      if (R.Field) {
        const std::type_info& T = typeid(*R.Field);
        const bool Text = T == typeid(TStringField) || T == typeid(TWideStringField);
        S.Plain = Text || T == typeid(TIntegerField) || T == typeid(TSmallintField) || T == typeid(TWordField) ||
                  T == typeid(TAutoIncField) || T == typeid(TLargeintField) || T == typeid(TFloatField) ||
                  T == typeid(TCurrencyField) || T == typeid(TBCDField) || T == typeid(TBooleanField) ||
                  T == typeid(TDateTimeField) || T == typeid(TDateField) || T == typeid(TTimeField);
        S.PlainText = Text && !R.Field->OnGetText;
      }
      Scans.push_back(S);
    }
    ScanAllRecords(nullptr, 2, [&](TObject*, TDataSet*, int) {
      const bool Selected = AnySelected && IsRecordSelected(true, 0);
      for (size_t I = 0; I < FSummaryResultsArr.size(); ++I) {
        TSummaryResults& R = FSummaryResultsArr[I];
        TField* F = R.Field;
        if (!F) continue;
        const TColumnScan& S = Scans[I];
        const Variant V = S.Plain ? F->AsVariant() : Variant();
        if (S.Plain ? V.IsClear() : F->IsNull()) {
          ++R.CountEmpty;
          if (Selected) ++R.SelCountEmpty;
          continue;
        }
        if (S.Kind == kNumber) {
          // A number or date as stored converts without fail; anything else is
          // left to the field, which reports a value it cannot read.
          const double D = S.Plain && (V.IsFloat() || V.IsDate() || V.IsOrdinal()) ? V.AsDouble() : F->AsFloat();
          AddValue(D, R.Sum, R.Min, R.Max, R.CountValues == 0);
          if (Selected) AddValue(D, R.SelSum, R.SelMin, R.SelMax, R.SelCountValues == 0);
        } else if (S.Kind == kBoolean && F->AsBoolean()) {
          R.Sum += 1;
          if (Selected) R.SelSum += 1;
        }
        ++R.CountValues;
        if (Selected) ++R.SelCountValues;
        if (FCalculateDistinctValues) {
          QHash<TFoldedKey, int>& Counts = Distinct[I];
          if (S.PlainText && V.IsString()) {
            // Looked up over the stored text; copied only when first seen.
            const QStringView Stored = V.StringView();
            const auto Found = Counts.find(TFoldedKey{String::fromRawData(Stored.data(), Stored.size())});
            if (Found != Counts.end()) ++Found.value();
            else Counts.insert(TFoldedKey{Stored.toString()}, 1);
          } else {
            ++Counts[TFoldedKey{F->DisplayText()}];
          }
        }
      }
    }, false, true, 0);
    for (size_t I = 0; I < FSummaryResultsArr.size(); ++I) {
      TSummaryResults& R = FSummaryResultsArr[I];
      if (R.CountValues > 0) R.Avg = RoundAverage(R.Sum / R.CountValues);
      if (R.SelCountValues > 0) R.SelAvg = RoundAverage(R.SelSum / R.SelCountValues);
      R.DistinctValueCount = int(Distinct[I].size());
      std::vector<std::pair<String, int>> All;
      All.reserve(Distinct[I].size());
      for (auto D = Distinct[I].cbegin(); D != Distinct[I].cend(); ++D) All.emplace_back(D.key().Text, D.value());
      const size_t Top = std::min<size_t>(25, All.size());
      std::partial_sort(All.begin(), All.begin() + qsizetype(Top), All.end(), [](const auto& A, const auto& B) {
        if (A.second != B.second) return A.second > B.second;
        return A.first.compare(B.first, Qt::CaseInsensitive) < 0;
      });
      R.DistinctValues.assign(All.begin(), All.begin() + qsizetype(Top));
    }
  }
  FFooterRow->Refresh();
}

TSummaryResults TvDBGrid::SummaryResults(TField* Fld, bool Recalculate) {
  if (Recalculate) RecalculateSummaryResults(FUseCalculatedSummaryForPopup);
  for (const TSummaryResults& R : FSummaryResultsArr)
    if (Fld && R.Field == Fld) return R;
  return TSummaryResults();
}

void TvDBGrid::ParseSummaryMacro(String& Text, TField* F, const TSummaryResults& Results, bool ForFooter,
                                 String& Values) {
  Values.clear();
  struct TMacro {
    const char* Name;
    bool Integer, IsSum;
    double Value;
  };
  const TDataSet* DS = IsActive() ? DataSource()->DataSet() : nullptr;
  const TMacro Macros[] = {
      {"RECNO", true, false, DS ? double(const_cast<TDataSet*>(DS)->RecNo()) : 0},
      {"SUM", false, true, Results.Sum},
      {"MIN", false, false, Results.Min},
      {"MAX", false, false, Results.Max},
      {"AVG", false, false, Results.Avg},
      {"COUNTVAL", true, false, double(Results.CountValues)},
      {"COUNTNULL", true, false, double(Results.CountEmpty)},
      {"COUNTALL", true, false, double(Results.CountValues + Results.CountEmpty)},
      {"SELSUM", false, true, Results.SelSum},
      {"SELMIN", false, false, Results.SelMin},
      {"SELMAX", false, false, Results.SelMax},
      {"SELAVG", false, false, Results.SelAvg},
      {"SELCOUNTVAL", true, false, double(Results.SelCountValues)},
      {"SELCOUNTNULL", true, false, double(Results.SelCountEmpty)},
      {"SELCOUNTALL", true, false, double(Results.SelCountValues + Results.SelCountEmpty)},
      {"DISTINCTVALUES", true, false, double(Results.DistinctValueCount)},
  };
  TField* RF = Results.Field;
  for (const TMacro& M : Macros) {
    const String Macro = u'%' + QString::fromLatin1(M.Name);
    if (!Text.contains(Macro, Qt::CaseInsensitive)) continue;
    String Shown;
    if (M.Integer) Shown = String::number(std::llround(M.Value));
    else if (auto* N = dynamic_cast<TNumericField*>(RF))
      Shown = N->DisplayFormat().isEmpty() ? FloatToStr(M.Value) : FormatFloat(N->DisplayFormat(), M.Value);
    else if (auto* D = dynamic_cast<TDateTimeField*>(RF); D && !M.IsSum) {
      const String Format = D->DisplayFormat();
      Shown = Format.isEmpty() ? DateTimeToStr(M.Value) : FormatDateTime(Format, M.Value);
    } else if (dynamic_cast<TBooleanField*>(RF))
      Shown = M.IsSum ? String::number(std::llround(M.Value))
                      : M.Value == 0 ? QStringLiteral("0") : FormatFloat(QStringLiteral("0.000"), M.Value);
    if (OnGetSummaryResult) OnGetSummaryResult(this, F, Results, QString::fromLatin1(M.Name), ForFooter, Shown);
    Text.replace(Macro, Shown, Qt::CaseInsensitive);
    if (!Values.isEmpty()) Values += QStringLiteral("; ");
    Values += Shown;
  }
}

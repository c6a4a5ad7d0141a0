// The column filter of the data grid without its windows.
#include "vDBGridFilter.h"

#include "VelmCompGlobalCfg.h"
#include "vdbtool.h"

#include <algorithm>
#include <cmath>

namespace vdbgridfilter {

namespace {

TDateTime EndOfDay(TDateTime D) { return std::floor(D) + EncodeTime(23, 59, 59, 999); }
TDateTime FirstOfMonth(int Y, int M) {
  while (M < 1) { M += 12; --Y; }
  while (M > 12) { M -= 12; ++Y; }
  return EncodeDate(Word(Y), Word(M), 1);
}
TDateTime LastOfMonth(TDateTime D) {
  Word Y, M, Dd;
  DecodeDate(D, Y, M, Dd);
  return EndOfDay(EncodeDate(Y, M, DaysInAMonth(Y, M)));
}
// The last moment of the month Months after D's month.
TDateTime LastOfMonthAfter(TDateTime D, int Months) {
  Word Y, M, Dd;
  DecodeDate(D, Y, M, Dd);
  return LastOfMonth(FirstOfMonth(Y, M + Months));
}

}  // namespace

String FilterFieldName(const String& Name) { return QuoteFieldName(Name); }

String QuotedFilterValue(const String& Value) {
  String V = Value;
  V.replace(QLatin1Char('\''), QStringLiteral("''"));
  return V;
}

String BuildCondFilter(TField* Field, const TCondInput& In, QChar LikeChar, const String& LikeOperator) {
  if (!Field) return String();
  const String N = FilterFieldName(Field->FieldName());
  const String Q = QStringLiteral("'");
  switch (In.Page) {
    case TCondPage::Num: {
      static const char* const Ops[] = {"=", "<>", ">", ">=", "<", "<="};
      if (In.Sign == nsBetween)
        return BuildBetweenCondition(N, FloatToFilterText(In.Num1), FloatToFilterText(In.Num2), String());
      if (In.Sign < 0 || In.Sign > nsSmallerEqual) return String();
      return BuildCondition(N, QString::fromLatin1(Ops[In.Sign]), FloatToFilterText(In.Num1), String());
    }
    case TCondPage::Text: {
      const bool ClientMemo = IsMemoField(Field) && IsClientDataSet(Field->DataSet());
      const String Like = ClientMemo ? QStringLiteral("LIKE") : LikeOperator;
      String Name = N, Op;
      switch (In.Sign) {
        case tsEqual: Op = ClientMemo ? Like : QStringLiteral("="); break;
        case tsNotEqual:
          if (ClientMemo) {
            Name = QStringLiteral("NOT ") + N;
            Op = Like;
          } else {
            Op = QStringLiteral("<>");
          }
          break;
        case tsBegin:
        case tsContain: Op = Like; break;
        default: return String();
      }
      // The value's own apostrophes are doubled; the like characters stay.
      String Lit = QuotedFilterValue(In.Text);
      if (In.Sign == tsBegin) Lit += LikeChar;
      if (In.Sign == tsContain) Lit = LikeChar + Lit + LikeChar;
      return BuildCondition(Name, Op, Lit, Q);
    }
    case TCondPage::Date: {
      static const char* const Ops[] = {"=", "<", ">"};
      const bool WithTime = !IsDateField(Field) || !dynamic_cast<TDateField*>(Field);
      if (In.Sign == dsPeriod) {
        // The whole last day belongs to the period.
        if (WithTime)
          return u'(' + N + QStringLiteral(">=") + Q + DateToFilterText(std::floor(In.Date1)) + Q +
                 QStringLiteral(") AND (") + N + QStringLiteral("<") + Q +
                 DateToFilterText(std::floor(In.Date2) + 1) + Q + u')';
        return BuildBetweenCondition(N, DateToFilterText(In.Date1), DateToFilterText(In.Date2), Q);
      }
      if (In.Sign < 0 || In.Sign > dsAfter) return String();
      if (WithTime && In.Sign == dsEqual)
        return u'(' + N + QStringLiteral(">=") + Q + DateToFilterText(std::floor(In.Date1)) + Q +
               QStringLiteral(") AND (") + N + QStringLiteral("<") + Q +
               DateToFilterText(std::floor(In.Date1) + 1) + Q + u')';
      if (WithTime && In.Sign == dsAfter)
        return BuildCondition(N, QStringLiteral(">="), DateToFilterText(std::floor(In.Date1) + 1), Q);
      return BuildCondition(N, QString::fromLatin1(Ops[In.Sign]), DateToFilterText(In.Date1), Q);
    }
  }
  return String();
}

bool PeriodOfMenuItem(const String& ItemName, int K, TDateTime Today, TDateTime& D1, TDateTime& D2) {
  const TDateTime T = std::floor(Today);
  Word Y, M, D;
  DecodeDate(T, Y, M, D);
  const auto Is = [&](const char* Prefix) { return ItemName.startsWith(QLatin1String(Prefix)); };
  const int QuarterStart = (M - 1) / 3 * 3 + 1, HalfStart = M <= 6 ? 1 : 7;
  if (Is("rDay")) {
    D1 = T + K;
    D2 = D1;
  } else if (Is("aDay")) {
    D1 = K == 1 ? FirstOfMonth(Y, M) : std::floor(LastOfMonth(T));
    D2 = D1;
  } else if (Is("rWeek")) {
    // Weeks start on Monday (DayOfWeek: Sunday 1).
    const int Dow = (DayOfWeek(T) + 5) % 7;
    D1 = T - Dow + 7 * K;
    D2 = D1 + 6;
  } else if (Is("rMonth")) {
    D1 = FirstOfMonth(Y, M + K);
    D2 = LastOfMonth(D1);
  } else if (Is("aMonth")) {
    D1 = FirstOfMonth(Y, K);
    D2 = LastOfMonth(D1);
  } else if (Is("rQuarter")) {
    D1 = FirstOfMonth(Y, QuarterStart + 3 * K);
    D2 = LastOfMonthAfter(D1, 2);
  } else if (Is("aQuarter")) {
    D1 = FirstOfMonth(Y, 3 * (K - 1) + 1);
    D2 = LastOfMonthAfter(D1, 2);
  } else if (Is("rHalf")) {
    D1 = FirstOfMonth(Y, HalfStart + 6 * K);
    D2 = LastOfMonthAfter(D1, 5);
  } else if (Is("aHalf")) {
    D1 = FirstOfMonth(Y, 6 * (K - 1) + 1);
    D2 = LastOfMonthAfter(D1, 5);
  } else if (Is("rYear")) {
    D1 = FirstOfMonth(Y + K, 1);
    D2 = LastOfMonthAfter(D1, 11);
  } else if (Is("aYear")) {
    D1 = FirstOfMonth(Y + K, 1);
    D2 = LastOfMonthAfter(D1, 11);
  } else if (Is("rOther")) {
    switch (K) {
      case -4: D1 = FirstOfMonth(Y, 1); D2 = T; break;
      case -3: D1 = FirstOfMonth(Y, HalfStart); D2 = T; break;
      case -2: D1 = FirstOfMonth(Y, QuarterStart); D2 = T; break;
      case -1: D1 = FirstOfMonth(Y, M); D2 = T; break;
      case 1: D1 = T; D2 = LastOfMonth(T); break;
      case 2: D1 = T; D2 = LastOfMonthAfter(FirstOfMonth(Y, QuarterStart), 2); break;
      case 3: D1 = T; D2 = LastOfMonthAfter(FirstOfMonth(Y, HalfStart), 5); break;
      case 4: D1 = T; D2 = LastOfMonthAfter(FirstOfMonth(Y, 1), 11); break;
      default: return false;
    }
  } else {
    return false;
  }
  return true;
}

// ---- the column's values ----------------------------------------------------------------

void TFilterValueList::Clear() {
  FItems.clear();
  FIndex.clear();
}

bool TFilterValueList::Add(const String& Display, const String& Value, bool Null, bool Visible) {
  const String Key = Null ? QStringLiteral("\x01null") : Value;
  if (FIndex.contains(Key)) return false;
  FIndex.insert(Key, int(FItems.size()));
  FItems.push_back({Display, Value, Null, Visible, String()});
  return true;
}

bool TFilterValueList::AddRefused(const String& Display, const String& Refusal, bool Visible) {
  const String Key = QStringLiteral("\x02") + Refusal;
  if (FIndex.contains(Key)) return false;
  FIndex.insert(Key, int(FItems.size()));
  FItems.push_back({Display, String(), false, Visible, Refusal});
  return true;
}

int TFilterValueList::IndexOfValue(const String& Value) const { return FIndex.value(Value, -1); }

std::vector<int> TFilterValueList::SortedOrder(bool AsDates, bool AsNumbers) const {
  std::vector<int> Order(FItems.size());
  for (size_t I = 0; I < Order.size(); ++I) Order[I] = int(I);
  std::vector<double> Keys(FItems.size(), 0);
  std::vector<bool> HasKey(FItems.size(), false);
  if (AsDates || AsNumbers)
    for (size_t I = 0; I < FItems.size(); ++I) {
      if (FItems[I].Null) continue;
      if (AsDates) {
        TDateTime D = 0;
        HasKey[I] = TryStrToDateTime(FItems[I].Display, D);
        Keys[I] = D;
      } else {
        bool Ok = false;
        String S = FItems[I].Value;
        S.replace(FormatSettings.DecimalSeparator, QLatin1Char('.'));
        Keys[I] = S.toDouble(&Ok);
        HasKey[I] = Ok;
      }
    }
  std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) {
    if (FItems[size_t(A)].Null != FItems[size_t(B)].Null) return FItems[size_t(A)].Null;
    if (HasKey[size_t(A)] && HasKey[size_t(B)]) return Keys[size_t(A)] < Keys[size_t(B)];
    if (HasKey[size_t(A)] != HasKey[size_t(B)]) return bool(HasKey[size_t(A)]);
    return FItems[size_t(A)].Display.compare(FItems[size_t(B)].Display, Qt::CaseInsensitive) < 0;
  });
  return Order;
}

bool TFilterValueList::Scan(TDataSet* DS, TField* DisplayField, TField* ValueField,
                         const std::function<bool(int, int)>& Progress) {
  Clear();
  if (!DS || !DisplayField || !ValueField || !DS->Active()) return true;
  const bool Memo = IsMemoField(DisplayField);
  bool Aborted = false, CheckAll = true;
  const auto Pass = [&](bool Visible) {
    bool Added = false;
    const int Total = DS->RecordCount();
    int Done = 0;
    for (DS->First(); !DS->Eof() && !Aborted; DS->Next()) {
      const bool Null = DisplayField->IsNull();
      const String Display = Null ? EmptyText : Memo ? DisplayField->AsString().left(200) : DisplayField->DisplayText();
      String Value = EmptyText, Refusal;
      if (!Null) {
        try {
          Value = FieldValueFilterText(ValueField);
        } catch (const EDatabaseError& E) {
          // listed as shown, refused when it is chosen
          Refusal = E.Message();
        }
      }
      if (!Refusal.isEmpty()) {
        if (AddRefused(Display, Refusal, Visible)) Added = true;
      } else if (Add(Display, Value, Null, Visible)) {
        Added = true;
      }
      ++Done;
      if (Progress && !Progress(Done, Total)) Aborted = true;
    }
    return Added;
  };
  TBookmark B = DS->GetBookmark();
  const bool WasFiltered = DS->Filtered();
  DS->DisableControls();
  const TDataSetNotifyEvent OldBefore = DS->BeforeScroll, OldAfter = DS->AfterScroll;
  DS->BeforeScroll = nullptr;
  DS->AfterScroll = nullptr;
  struct TRestore {
    TDataSet* DS;
    TBookmark& B;
    bool Filtered;
    TDataSetNotifyEvent Before, After;
    ~TRestore() {
      try {
        if (DS->Filtered() != Filtered) DS->SetFiltered(Filtered);
        if (B && DS->BookmarkValid(B)) DS->GotoBookmark(B);
      } catch (...) {
      }
      DS->BeforeScroll = Before;
      DS->AfterScroll = After;
      DS->EnableControls();
    }
  } Restore{DS, B, WasFiltered, OldBefore, OldAfter};
  Pass(true);
  if (WasFiltered && !Aborted) {
    DS->SetFiltered(false);
    if (Pass(false)) CheckAll = false;
    DS->SetFiltered(true);
  }
  return CheckAll;
}

String BuildCheckedFilter(TField* ValueField, const TFilterValueList& Values, const std::vector<int>& Checked) {
  if (!ValueField) return String();
  QStringList Conds;
  for (int I : Checked) {
    if (I < 0 || I >= Values.Count()) continue;
    const TFilterValueList::TItem& It = Values.Item(I);
    if (!It.Refusal.isEmpty()) DatabaseError(It.Refusal);
    const String Cond = FieldValueFilter(ValueField, It.Null ? String() : It.Value, It.Null);
    if (!Cond.isEmpty()) Conds << Cond;
  }
  return Conds.join(QStringLiteral(" OR "));
}

}  // namespace vdbgridfilter

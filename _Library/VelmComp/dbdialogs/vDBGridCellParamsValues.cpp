/*
 * Builds the offers of the rule-value dialog and turns its three options (fixed value, date, other
 * field) into one value text and back. EditCellCondValue runs the form: Setup fills the
 * fixed-value list from CondFieldValues, the field list and the date controls, and ShowValue then
 * parses the current value into the options. On Ok, btOkClick composes the text with ComposeValue
 * and stores it through Result into a local copy, which replaces the caller's Value only when the
 * run returns true. The Loading flag keeps the change handlers from switching options while Setup
 * and ShowValue fill the controls.
 */
#include "vDBGridCellParamsValues.h"

#include "DB.h"
#include "SysUtils.h"
#include "vtool.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <vector>

#include "TVDBGRIDCELLPARAMSVALUESFORM_dfm.inc"

TvDBGridCellParamsValuesForm* vDBGridCellParamsValuesForm = nullptr;

namespace {

// The value text for today's date; ShowValue matches it ignoring letter case.
const String kToday = QStringLiteral("=$Date");

}  // namespace

void CondFieldValues(TField* Field, TStrings* List) {
  // List is emptied even when Field is null.
  List->Clear();
  if (!Field) return;
  // A boolean field gets just Yes and No, and the dataset is not read.
  if (dynamic_cast<TBooleanField*>(Field)) {
    List->Add(QStringLiteral("Yes"));
    List->Add(QStringLiteral("No"));
    return;
  }
  TDataSet* DS = Field->DataSet();
  const bool IsDate = dynamic_cast<TDateTimeField*>(Field) != nullptr;
  // Dates and numbers are deduplicated while reading and sorted by value; other fields are sorted
  // by text and deduplicated afterwards.
  const bool ByValue = IsDate || dynamic_cast<TNumericField*>(Field);
  std::vector<String> Values;
  // With no dataset, or an inactive one, Values stays empty and List ends empty.
  if (DS && DS->Active()) {
    // Texts are made distinct after sorting (equal ones are then neighbours);
    // numbers and dates here, as equal values need not sort next to each other.
    QSet<String> Seen;
    // max keeps a negative record count away from reserve.
    if (ByValue) Seen.reserve(std::max(0, DS->RecordCount()));
    // The current record is bookmarked and controls are disabled while every record is visited.
    // Restore returns to that record and enables the controls again, both after the loop and,
    // through the catch, before the exception is rethrown.
    TBookmark B = DS->GetBookmark();
    DS->DisableControls();
    auto Restore = [&] {
      // Goes back only when the bookmark is still valid; it is freed either way.
      if (B && DS->BookmarkValid(B)) DS->GotoBookmark(B);
      DS->FreeBookmark(B);
      DS->EnableControls();
    };
    try {
      for (DS->First(); !DS->Eof(); DS->Next()) {
        String Text = Field->DisplayText();
        if (ByValue) {
          const qsizetype Before = Seen.size();
          Seen.insert(Text.toLower());
          // An unchanged set size means a text already seen (case ignored), so it is skipped and
          // the first spelling stays.
          if (Seen.size() == Before) continue;
        }
        Values.push_back(std::move(Text));
      }
    } catch (...) {
      Restore();
      throw;
    }
    Restore();
  }
  if (ByValue) {
    // Empty texts first, then by value (as the list comparers of numbers and dates order them).
    struct TKeyed {
      double Key;
      String Text;
    };
    std::vector<TKeyed> Keyed;
    Keyed.reserve(Values.size());
    for (String& T : Values) {
      double K = 0;
      if (IsDate) {
        TDateTime V = 0;
        // A date that does not parse keys as 0. For numbers, blanks are removed first, so "1 000"
        // keys as 1000, and unparsable text keys as 0.
        K = TryStrToDateTime(T, V) ? V : 0.0;
      } else {
        K = StrToFloatDef(String(T).remove(u' '), 0);
      }
      // Empty texts key as minus infinity, so they sort first.
      Keyed.push_back({T.isEmpty() ? -std::numeric_limits<double>::infinity() : K, std::move(T)});
    }
    // Stable, so texts with equal keys, such as two unparsable ones both keyed 0, keep their
    // reading order.
    std::stable_sort(Keyed.begin(), Keyed.end(), [](const TKeyed& A, const TKeyed& B) { return A.Key < B.Key; });
    // Keyed has exactly one entry for each text in Values, so the sorted texts are moved back in
    // place.
    for (size_t I = 0; I < Keyed.size(); ++I) Values[I] = std::move(Keyed[I].Text);
  } else {
    // Stable: of texts equal but for letter case the first spelling comes first and stays.
    std::stable_sort(Values.begin(), Values.end(),
                     [](const String& A, const String& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    Values.erase(std::unique(Values.begin(), Values.end(),
                             [](const String& A, const String& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }),
                 Values.end());
  }
  TStringList Sorted;
  for (const String& T : Values) Sorted.Add(T);
  // Assembled in a local list, so List gets its new contents in one Assign.
  List->Assign(&Sorted);
}

bool EditCellCondValue(TField* Field, const String& Caption, const String& Sign, const TStrings* FieldNames,
                       String& Value) {
  // Returns false for a null field without showing the dialog.
  if (!Field) return false;
  // The dialog writes into this copy, so Value changes only when RunDBDlgForm returns true.
  String Result = Value;
  const bool Ok = RunDBDlgForm<TvDBGridCellParamsValuesForm>(vDBGridCellParamsValuesForm,
                                                             [&](TvDBGridCellParamsValuesForm* F) {
                                                               // Example: caption "Price" and sign ">" give "Price
                                                               // >", which the label shows for its Cond parameter.
                                                               F->Cond = Caption + u' ' + Sign;
                                                               F->Result = &Result;
                                                               F->Setup(Field, FieldNames);
                                                               F->ShowValue(Value);
                                                             });
  if (Ok) Value = Result;
  return Ok;
}

// ---- the form -------------------------------------------------------------------------------

TvDBGridCellParamsValuesForm::TvDBGridCellParamsValuesForm(TComponent* AOwner) : TvDBDlgBaseForm(AOwner, false) {
  InitComponents();
  vHTMLLabel1->OnGetParameter = [this](TObject*, String& Param) {
    // The label asks for parameters by name; "Cond" (case ignored) is answered with Cond, and any
    // other name is left as it is.
    if (Param.compare(QLatin1String("Cond"), Qt::CaseInsensitive) == 0) Param = Cond;
  };
}

void TvDBGridCellParamsValuesForm::Setup(TField* Field, const TStrings* FieldNames) {
  Loading = true;
  CondFieldValues(Field, cbFix->Items());
  cbField->Items()->Clear();
  if (FieldNames) cbField->Items()->Assign(const_cast<TStrings*>(FieldNames));
  // The date option is enabled only for a date-time field; the picker starts at today either way.
  const bool IsDate = dynamic_cast<TDateTimeField*>(Field) != nullptr;
  rbDate->SetEnabled(IsDate);
  eDate->SetEnabled(IsDate);
  chDate->SetEnabled(IsDate);
  eDate->SetDate(Date());
  vHTMLLabel1->Invalidate();
  Loading = false;
}

void TvDBGridCellParamsValuesForm::ShowValue(const String& Value) {
  Loading = true;
  // Every option is reset to fixed with empty texts before Value is parsed, so nothing from an
  // earlier value stays.
  rbFix->SetChecked(true);
  chDate->SetChecked(false);
  cbField->SetText(String());
  cbSumType->SetItemIndex(-1);
  cbFix->SetText(String());
  // A value not starting with "=" is a fixed text, the empty value included.
  if (!Value.startsWith(u'=')) {
    cbFix->SetText(Value);
  } else if (Value.compare(kToday, Qt::CaseInsensitive) == 0) {
    chDate->SetChecked(true);
    rbDate->SetChecked(true);
  } else {
    // Any other "=" value names a field. Example: "=SUM(Price)" gives field "Price", and the
    // upper-cased text before "(", "SUM", selects the summary; a summary not among cbSumType's
    // items leaves nothing selected.
    const String Rest = Value.mid(1);
    rbField->SetChecked(true);
    const int Open = int(Rest.indexOf(u'('));
    const int Close = int(Rest.lastIndexOf(u')'));
    // Without a "(" before the last ")", the whole rest is the field name: "=Qty" gives "Qty".
    if (Open >= 0 && Close > Open) {
      cbField->SetText(Rest.mid(Open + 1, Close - Open - 1));
      cbSumType->SetItemIndex(cbSumType->Items()->IndexOf(Rest.left(Open).trimmed().toUpper()));
    } else {
      cbField->SetText(Rest);
    }
  }
  Loading = false;
}

// Field option: "=Name", or "=SUM(Name)" with a summary chosen. It returns false only for an empty
// field name, and btOkClick then keeps the dialog open.
bool TvDBGridCellParamsValuesForm::ComposeValue(String& Value) const {
  if (rbField->Checked()) {
    const String Name = cbField->Text();
    if (Name.isEmpty()) return false;
    const String Sum = cbSumType->ItemIndex() >= 0 ? cbSumType->Items()->Strings(cbSumType->ItemIndex()) : String();
    Value = Sum.isEmpty() ? u'=' + Name : u'=' + Sum + u'(' + Name + u')';
  } else if (rbDate->Checked()) {
    // Today is stored as "=$Date"; a picked date as its DateToStr text.
    Value = chDate->Checked() ? kToday : DateToStr(eDate->Date());
  } else {
    // The fixed text may be empty.
    Value = cbFix->Text();
  }
  return true;
}

void TvDBGridCellParamsValuesForm::btOkClick(TObject*) {
  String V;
  // An incomplete field option leaves the dialog open and Result untouched.
  if (!ComposeValue(V)) return;
  if (Result) *Result = V;
  SetModalResult(mrOk);
}

void TvDBGridCellParamsValuesForm::cbFixChange(TObject*) {
  // Editing a control picks its option, but not while Loading is set.
  if (!Loading) rbFix->SetChecked(true);
}

void TvDBGridCellParamsValuesForm::DateChange(TObject*) {
  if (!Loading) rbDate->SetChecked(true);
}

void TvDBGridCellParamsValuesForm::FieldChange(TObject*) {
  if (!Loading) rbField->SetChecked(true);
}

// Clipboard of the data grid: cells, columns, records or the whole table copied
// as tab-separated text with a line per record, such text pasted back into
// records, a cell filled from its neighbour, and the cell and title texts that
// copies, exports and printing share.
#include "vDBGrid.h"
#include "vDBGridOptions.h"

#include "Clipbrd.h"
#include "SysUtils.h"
#include "vdbtool.h"
#include "vdlg.h"
#include "vtool.h"

namespace {

// A value as it goes on the clipboard: one holding a line break, a quote or a
// TAB is quoted, its line breaks as LF and its quotes doubled.
void AppendClipValue(String& Out, const String& V) {
  bool Quote = false;
  for (QChar C : V)
    if (C == u'\n' || C == u'\r' || C == u'"' || C == u'\t') {
      Quote = true;
      break;
    }
  if (!Quote) {
    Out += V;
    return;
  }
  String Q = V;
  Q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  Q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  Out += u'"';
  Out += Q;
  Out += u'"';
}

// Line breaks of a pasted multi-line value in the form stored by the grid: CR LF.
String StoredLineBreaks(const String& S) {
  if (!S.contains(u'\n') && !S.contains(u'\r')) return S;
  String R;
  R.reserve(S.size() + 8);
  for (qsizetype I = 0; I < S.size(); ++I) {
    const QChar C = S[I];
    if (C == u'\r') {
      if (I + 1 < S.size() && S[I + 1] == u'\n') ++I;
      R += QStringLiteral("\r\n");
    } else if (C == u'\n') {
      R += QStringLiteral("\r\n");
    } else {
      R += C;
    }
  }
  return R;
}

}  // namespace

// The clipboard text cut into lines of cells. Lines end at the separator (CR LF,
// else CR, else LF) and cells at TAB, both only outside a quoted cell: a cell
// that opens with a quote which closes right before a TAB, a separator or the
// end keeps its TABs and line breaks, its doubled quotes becoming one. A quote
// that never closes that way is plain text. One trailing line break is dropped.
std::vector<std::vector<String>> SplitClipboardText(String T) {
  std::vector<std::vector<String>> Lines;
  if (T.endsWith(QStringLiteral("\r\n"))) T.chop(2);
  else if (T.endsWith(u'\r') || T.endsWith(u'\n')) T.chop(1);
  if (T.isEmpty()) return Lines;
  const qsizetype N = T.size();
  // The separator from the line breaks outside quoted cells.
  bool HasCrLf = false, HasCr = false;
  for (qsizetype I = 0; I < N; ++I) {
    if (T[I] == u'"' && (I == 0 || T[I - 1] == u'\t' || T[I - 1] == u'\r' || T[I - 1] == u'\n')) {
      qsizetype J = I + 1;
      while (J < N && !(T[J] == u'"' && !(J + 1 < N && T[J + 1] == u'"'))) J += T[J] == u'"' ? 2 : 1;
      if (J < N && (J + 1 == N || T[J + 1] == u'\t' || T[J + 1] == u'\r' || T[J + 1] == u'\n')) {
        I = J;
        continue;
      }
    }
    if (T[I] == u'\r') {
      if (I + 1 < N && T[I + 1] == u'\n') HasCrLf = true;
      else HasCr = true;
    }
  }
  const String Sep = HasCrLf ? QStringLiteral("\r\n") : HasCr ? QStringLiteral("\r") : QStringLiteral("\n");
  auto AtSep = [&](qsizetype I) { return T.mid(I, Sep.size()) == Sep; };
  Lines.emplace_back();
  qsizetype I = 0;
  while (true) {
    String Cell;
    bool Quoted = false;
    if (I < N && T[I] == u'"') {
      // Look for the closing quote.
      qsizetype J = I + 1;
      String Inner;
      while (J < N) {
        if (T[J] == u'"') {
          if (J + 1 < N && T[J + 1] == u'"') {
            Inner += u'"';
            J += 2;
            continue;
          }
          break;
        }
        Inner += T[J++];
      }
      if (J < N && (J + 1 == N || T[J + 1] == u'\t' || AtSep(J + 1))) {
        Cell = StoredLineBreaks(Inner);
        I = J + 1;
        Quoted = true;
      }
    }
    if (!Quoted) {
      const qsizetype Start = I;
      while (I < N && T[I] != u'\t' && !AtSep(I)) ++I;
      Cell = T.mid(Start, I - Start);
    }
    Lines.back().push_back(Cell);
    if (I >= N) break;
    if (T[I] == u'\t') {
      ++I;
      continue;
    }
    I += Sep.size();  // a separator: a new line
    Lines.emplace_back();
    if (I >= N) {
      Lines.back().push_back(String());
      break;
    }
  }
  return Lines;
}

// ---- cell and title texts ----------------------------------------------------------------

String TvDBGrid::GetCellValue(TField* Fld, bool UseDisplayText) {
  if (!Fld) return String();
  if (FOptionsEx2->Groups()->Active()) {
    String Text;
    if (GetCollapsedGroupText(Fld, Text)) return Text;
  }
  if (IsGraphic(Fld)) return Fld->DisplayText();
  if (IsMemoField(Fld) || IsMemo(Fld, false)) return Fld->AsString();
  return UseDisplayText ? Fld->DisplayText() : Fld->AsString();
}

String TvDBGrid::GetTitleText(TColumn* Column) const {
  if (!Column) return String();
  if (FOptionsEx2->Groups()->Active()) {
    String Title;
    if (GetCollapsedGroupTitle(Column->Field(), Title)) return Title;
  }
  return Column->Title()->Caption();
}

// ---- copying ----------------------------------------------------------------------------

String TvDBGrid::CopyCellData(bool CopyToClipboard) {
  const String R = GetCellValue(SelectedField(), true);
  if (CopyToClipboard) Clipboard()->SetAsText(R);
  return R;
}

void TvDBGrid::CopyFieldsData(TStrings* FieldNames, bool IncludeTitles) {
  String R;
  DoCopyData(true, true, R, FieldNames, false, IncludeTitles, false);
}

void TvDBGrid::CopyActiveFieldData(bool IncludeTitles) {
  TStringList Names;
  if (TField* F = SelectedField()) Names.Add(F->FieldName());
  String R;
  DoCopyData(true, true, R, &Names, false, IncludeTitles, false);
}

void TvDBGrid::CopyActiveRecordData(bool IncludeTitles, bool IncludeHidden) {
  String R;
  DoCopyData(true, false, R, nullptr, IncludeHidden, IncludeTitles, true);
}

void TvDBGrid::CopyAllData(bool IncludeTitles, bool IncludeHidden) {
  String R;
  DoCopyData(true, true, R, nullptr, IncludeHidden, IncludeTitles, true);
}

void TvDBGrid::DoCopyData(bool CopyToClipboard, bool AllRecords, String& Result, TStrings* FieldNames,
                          bool IncludeHidden, bool IncludeTitles, bool AllColumns) {
  CBScan_IntArr.clear();
  CBScan_Str.clear();
  for (int I = 0; I < Columns()->Count(); ++I) {
    TColumn* C = Columns()->Items(I);
    bool Take = AllColumns && (C->Visible() || IncludeHidden);
    if (!Take && FieldNames) {
      for (int K = 0; K < FieldNames->Count() && !Take; ++K)
        Take = FieldNames->Strings(K).compare(C->FieldName(), Qt::CaseInsensitive) == 0;
    }
    if (Take) CBScan_IntArr.push_back(I);
  }
  if (IncludeTitles) {
    for (size_t K = 0; K < CBScan_IntArr.size(); ++K) {
      if (K) CBScan_Str += u'\t';
      AppendClipValue(CBScan_Str, GetTitleText(Columns()->Items(CBScan_IntArr[K])));
    }
    CBScan_Str += QStringLiteral("\r\n");
  }
  std::vector<TField*> Fields;
  for (int I : CBScan_IntArr) Fields.push_back(Columns()->Items(I)->Field());
  ScanAllRecords(
      this, 5,
      [&](TObject*, TDataSet*, int) {
        for (size_t K = 0; K < Fields.size(); ++K) {
          if (K) CBScan_Str += u'\t';
          AppendClipValue(CBScan_Str, GetCellValue(Fields[K], true));
        }
        CBScan_Str += QStringLiteral("\r\n");
      },
      false, AllRecords, 0);
  Result = CBScan_Str;
  CBScan_Str.clear();
  CBScan_IntArr.clear();
  if (CopyToClipboard) Clipboard()->SetAsText(Result);
}

// ---- pasting ----------------------------------------------------------------------------

void TvDBGrid::PasteData(bool AddAsNewRecs) {
  // Pasting writes records: the user's rights for new or changed records hold.
  if (!UserMay(AddAsNewRecs ? groNew : groEdit)) return;
  DoPasteData(SelectedIndex(), AddAsNewRecs);
}

String PastedCellText(const TField* F, const String& Text) {
  const bool Number = dynamic_cast<const TNumericField*>(F) != nullptr;
  if ((!Number && !dynamic_cast<const TDateTimeField*>(F)) || FieldReadsText(F, Text, TTextNotation::Any)) return Text;
  // A blank, point or comma out of its place stays ("12 50", "1.5" under
  // de_DE), and the field refuses the text rather than read another number.
  return Number ? CleanTypedNumberText(Text) : CleanDateText(Text);
}

String TvDBGrid::PastedText(TField* F, const String& Text, bool ByText) {
  const TDateTimeCellKind Kind = DateTimeCellKind(F);
  if (Kind == TDateTimeCellKind::None) return PastedCellText(F, Text);
  return DateTimeCellTextOrError(F, Kind, Text, DateTimeCellWays(F, true, ByText));
}

bool TvDBGrid::PasteCellText(TField* F, const String& Pasted) {
  if (!F) return false;
  try {
    const String Text = PastedText(F, Pasted, false);
    // An empty cell empties a number or a date as it empties a text.
    if (Text.isEmpty() && !dynamic_cast<TStringField*>(F) && !IsMemoField(F)) F->Clear();
    else F->SetAsString(Text);
    return true;
  } catch (...) {
    return false;
  }
}

void TvDBGrid::DoPasteData(int Col, bool AddAsNewRecs) {
  String T;
  try {
    T = Clipboard()->AsText();
  } catch (...) {
    return;
  }
  if (!IsActive() || Col < 0 || Col >= Columns()->Count() || T.isEmpty()) return;
  const std::vector<std::vector<String>> Lines = SplitClipboardText(T);
  if (Lines.empty()) return;
  TDataSet* DS = DataSource()->DataSet();
  const bool MultiLine = Lines.size() > 1;
  int Written = 0;
  String NotWritten;  // one line per line or cell not written
  size_t Line = 0;
  for (; Line < Lines.size(); ++Line) {
    // A record begun before the paste, or changed and not yet posted, is the
    // user's own: the paste never drops it.
    const bool UsersOwn =
        !AddAsNewRecs && (DS->State() == dsInsert || (DS->State() == dsEdit && DS->Modified()));
    try {
      if (AddAsNewRecs) DS->Append();
      else DS->Edit();
    } catch (...) {
    }
    if (DS->State() != dsEdit && DS->State() != dsInsert) break;
    int C = Col;
    bool Stored = false;  // a cell of the line was taken
    for (size_t K = 0; K < Lines[Line].size(); ++K) {
      if (K) {
        ++C;
        while (C < Columns()->Count() && !Columns()->Items(C)->Visible()) ++C;
      }
      if (C >= Columns()->Count()) break;
      TColumn* Column = Columns()->Items(C);
      if (PasteCellText(Column->Field(), Lines[Line][K])) Stored = true;
      else
        NotWritten += QStringLiteral("line %1, column \"%2\": value refused\r\n")
                          .arg(Line + 1)
                          .arg(Column->Title()->Caption());
    }
    if (!Stored && !UsersOwn) {
      // Every cell of the line was refused: its record stays as it was, and
      // a record appended for it is dropped.
      try {
        DS->Cancel();
      } catch (...) {
      }
      if (!MultiLine) {
        ++Line;
        break;
      }
    } else if (!MultiLine) {
      if (Stored) ++Written;
      ++Line;
      break;
    } else {
      try {
        DS->Post();
        if (Stored) ++Written;
      } catch (const Exception& E) {
        // The record keeps nothing of this line, whatever the answer.
        const int Answer = DlgYesNoTitle(QStringLiteral("Error: Cannot save record.\r\nContinue?"),
                                         QStringLiteral("Error description:\r\n") + E.Message());
        try {
          DS->Cancel();
        } catch (...) {
        }
        NotWritten += QStringLiteral("line %1: record not saved (%2)\r\n").arg(Line + 1).arg(E.Message());
        if (Answer != mrYes) {
          ++Line;
          break;
        }
      }
    }
    if (!AddAsNewRecs && Line + 1 < Lines.size()) {
      DS->Next();
      if (DS->Eof()) {
        ++Line;
        break;
      }
    }
  }
  if (Line < Lines.size())
    NotWritten += Line + 1 == Lines.size()
                      ? QStringLiteral("line %1: not pasted\r\n").arg(Line + 1)
                      : QStringLiteral("lines %1 to %2: not pasted\r\n").arg(Line + 1).arg(Lines.size());
  if (!NotWritten.isEmpty())
    DlgWarning(QStringLiteral("%1 of %2 records written.\r\nNot written:\r\n%3")
                   .arg(Written)
                   .arg(Lines.size())
                   .arg(NotWritten.trimmed()));
}

// ---- filling from the neighbour ---------------------------------------------------------------

bool TvDBGrid::FillCellData(bool FillUp, const String& SpecificFieldNames) {
  if (!IsActive()) return false;
  TDataSet* DS = DataSource()->DataSet();
  const int OldIndex = SelectedIndex();
  if (DS->State() == dsEdit || DS->State() == dsInsert) DS->Post();
  std::vector<TField*> Fields;
  if (SpecificFieldNames.trimmed().isEmpty()) {
    if (TField* F = SelectedField()) Fields.push_back(F);
  } else {
    for (const String& Name : SpecificFieldNames.split(u','))
      if (TField* F = DS->FindField(Name.trimmed())) Fields.push_back(F);
  }
  std::vector<Variant> Values;
  for (TField* F : Fields) Values.push_back(F->Value());
  if (FillUp) DS->Prior();
  else DS->Next();
  if (FillUp ? DS->Bof() : DS->Eof()) {
    if (FillUp) DS->Insert();
    else DS->Append();
  } else {
    DS->Edit();
  }
  SetSelectedIndex(OldIndex);
  if (DS->State() != dsEdit && DS->State() != dsInsert) return false;
  for (size_t I = 0; I < Fields.size(); ++I) Fields[I]->SetValue(Values[I]);
  return true;
}

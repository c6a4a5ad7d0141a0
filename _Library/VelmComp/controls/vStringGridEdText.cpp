// The typed string grid's delimited text (clipboard and files), its INI view
// and sorting.
#include "vStringGridEd.h"

#include "Clipbrd.h"
#include "Encoding.h"
#include "SysUtils.h"
#include "LocaleCompare.h"
#include "vdlg.h"
#include "vtool.h"

#include <QFile>
#include <algorithm>
#include <functional>

namespace {

// Each written row ends with this break, and ReadDelimitedText prefers it as the row break when
// the text holds one.
const String CRLF = QStringLiteral("\r\n");

// A cell as written: unchanged when it is not empty and holds no line break,
// quote character or separator; otherwise quoted, with CR LF as LF and the
// quote characters doubled.
String WriteCell(const String& S, const String& Sep, QChar Quote) {
  // Fast path: "abc" with a tab separator comes back unchanged. An empty cell does not take it, so
  // it is written as two quote characters.
  if (!S.isEmpty() && !S.contains(u'\n') && !S.contains(u'\r') && !S.contains(Quote) && !S.contains(Sep)) return S;
  String T = S;
  // CR LF becomes LF before the quotes are doubled, and a lone CR is kept. With quote " the text
  // a"b is written as "a""b".
  T.replace(CRLF, QStringLiteral("\n"));
  T.replace(Quote, String(2, Quote));
  return Quote + T + Quote;
}

}  // namespace

// Splits text into rows of cells. An empty text gives no rows. A quote opens a quoted cell only as
// a cell's first character. A quote that is never closed throws EConvertError naming the line
// where that quote began.
std::vector<QStringList> TvStringGridEd::ReadDelimitedText(const String& Text, const String& Sep, QChar Quote) {
  // Rows end at the text's line break (CR LF when it holds one, else CR, else
  // LF) outside quotes; a break inside a quoted cell belongs to the cell.
  const String Break = Text.contains(CRLF) ? CRLF : Text.contains(u'\r') ? QStringLiteral("\r") : QStringLiteral("\n");
  std::vector<QStringList> Rows;
  const int N = Text.size();
  // Line counts the breaks passed so far, starting at 1, so error messages can name a line.
  int I = 0, Line = 1;
  // Breaks inside a quoted part are counted too, so a later error still names the right line.
  auto CountLines = [&](const String& S) { Line += int(S.count(Break)); };
  while (I < N) {
    QStringList Cells;
    // Reads the cells of one row until a break or the end of the text sets LineEnd.
    for (bool LineEnd = false; !LineEnd;) {
      String Cell;
      if (Text.at(I) == Quote) {
        // Kept so that an unclosed quote is reported at its opening line, not at the end of the
        // text.
        const int StartLine = Line;
        ++I;
        for (;;) {
          const int Q = Text.indexOf(Quote, I);
          if (Q < 0)
            throw EConvertError(QStringLiteral("Line %1: the quoted cell is not closed").arg(StartLine));
          const String Part = Text.mid(I, Q - I);
          CountLines(Part);
          Cell += Part;
          I = Q + 1;
          if (I < N && Text.at(I) == Quote) {
            Cell += Quote;
            ++I;
            continue;
          }
          break;
        }
        // These two replaces turn every LF or CR LF inside a quoted cell into CR LF ("a\nb"
        // becomes "a\r\nb"). A lone CR is left as it is.
        Cell.replace(CRLF, QStringLiteral("\n"));
        Cell.replace(u'\n', CRLF);
      }
      // With an empty separator there is none to find, so each line becomes a single cell.
      const int S = Sep.isEmpty() ? -1 : Text.indexOf(Sep, I);
      const int B = Text.indexOf(Break, I);
      int End = N;
      if (S >= 0) End = S;
      // The cell ends at whichever comes first: the separator or the row break.
      if (B >= 0 && B < End) End = B;
      // Text after a closing quote, up to the end of the cell, is appended without unquoting.
      Cell += Text.mid(I, End - I);
      Cells << Cell;
      I = End;
      if (I >= N) {
        LineEnd = true;
      } else if (I == B) {
        I += Break.size();
        ++Line;
        LineEnd = true;
      } else {
        // Skips the separator. Because of the checks below, "a,\r\nb" gives the rows [a] and [b],
        // not [a, ""].
        I += Sep.size();
        // A separator at the end of a line gives no empty cell.
        if (I >= N) LineEnd = true;
        else if (Text.mid(I, Break.size()) == Break) {
          I += Break.size();
          ++Line;
          LineEnd = true;
        }
      }
    }
    // A blank line still gives a row, holding one empty cell.
    Rows.push_back(Cells);
  }
  return Rows;
}

// Builds the text of the rectangle, cell by cell. Rows are joined by CR LF with no trailing break.
// The result is also kept in SelRangeText.
String TvStringGridEd::WriteRange(const TGridRect& R, const String& Separator) {
  const TCursor Saved = CursorHourGlass();
  SelRangeText.clear();
  QStringList Lines;
  for (int Row = R.Top; Row <= R.Bottom; ++Row) {
    String Line;
    bool First = true;
    for (int C = R.Left; C <= R.Right; ++C) {
      const TvStringGridEdColumn* Column = ColumnOf(C);
      // Hidden columns are left out unless dgCopyPasteHiddenColumns is set. A column with no
      // column object is always written.
      if (Column && !Column->Visible() && !FOptionsEx.Contains(dgCopyPasteHiddenColumns)) continue;
      if (!First) Line += Separator;
      First = false;
      String Text = Cells(C, Row);
      // An empty cell in row 0 is written as its column's title caption.
      if (Row == 0 && Text.isEmpty() && Column) Text = Column->TitleCaption();
      // FTextApostrophe is the quote character for writing, and for reading back in PasteTextAt.
      Line += WriteCell(Text, Separator, FTextApostrophe);
    }
    Lines << Line;
  }
  SelRangeText = Lines.join(CRLF);
  SetScreenCursor(Saved);
  return SelRangeText;
}

String TvStringGridEd::CopyEntireTable(bool IncludingFixedRows, bool IncludingFixedColumns, const String& Separator) {
  // Example: with 5 columns and 1 fixed column, leaving out fixed columns writes columns 1 to 4.
  const TGridRect R{IncludingFixedColumns ? 0 : FixedCols(), IncludingFixedRows ? 0 : FixedRows(), ColCount() - 1,
                    RowCount() - 1};
  const String Text = WriteRange(R, Separator);
  Clipboard()->SetAsText(Text);
  return Text;
}

TGridRect TvStringGridEd::RangeOrCurrentCell() const {
  // If either corner of the range is unset (negative), only the current cell is used.
  if (SelRangeStart.X < 0 || SelRangeStart.Y < 0 || SelRangeStop.X < 0 || SelRangeStop.Y < 0)
    return TGridRect{Col(), Row(), Col(), Row()};
  return SelectedRange();
}

String TvStringGridEd::CopySelRange() {
  // Clipboard copies always use a tab separator, whatever separator the files use.
  const String Text = WriteRange(RangeOrCurrentCell(), QStringLiteral("\t"));
  Clipboard()->SetAsText(Text);
  return Text;
}

// Empties only the cells CanEditCell allows, and reports each one through DoFinishCellEditing as a
// finished edit.
void TvStringGridEd::ClearRange(const TGridRect& R) {
  const TCursor Saved = CursorHourGlass();
  SelRangeText.clear();
  for (int Row = R.Top; Row <= R.Bottom; ++Row)
    for (int C = R.Left; C <= R.Right; ++C)
      if (CanEditCell(C, Row)) {
        TStringGrid::SetCells(C, Row, String());
        DoFinishCellEditing(C, Row, true);
      }
  CheckAutoAddNewRow();
  SetScreenCursor(Saved);
}

void TvStringGridEd::ClearSelRange() {
  ClearRange(RangeOrCurrentCell());
  // Called until it returns false.
  while (CheckAutoAddNewRow()) {
  }
  InvalidateGrid();
}

void TvStringGridEd::ClearEntireTable(bool IncludingFixedCells) {
  // Closes the editor and moves focus to the first data cell before any cell is emptied.
  SelectFirstCell(0, 0);
  SelRangeText.clear();
  const int C0 = IncludingFixedCells ? 0 : FixedCols(), R0 = IncludingFixedCells ? 0 : FixedRows();
  for (int Row = R0; Row < RowCount(); ++Row)
    for (int C = C0; C < ColCount(); ++C) {
      // Unlike ClearRange, this skips CanEditCell and DoFinishCellEditing, and it also drops the
      // cell objects.
      TStringGrid::SetCells(C, Row, String());
      SetObjects(C, Row, nullptr);
    }
  while (CheckAutoAddNewRow()) {
  }
  InvalidateGrid();
}

// Writes delimited text into the grid with its top-left corner at (ACol, ARow). SkipAllChecks
// bypasses the edit options, CanEditCell and the finish-edit events.
void TvStringGridEd::PasteTextAt(int ACol, int ARow, bool CanExpandGrid, bool SkipAllChecks, bool SelectPasted,
                                 const String& Text, const String& Separator) {
  String Data = Text;
  // An empty Text means the clipboard is read instead. If reading it fails, the call returns
  // without changing anything.
  if (Data.isEmpty()) {
    try {
      Data = Clipboard()->AsText();
    } catch (const Exception&) {
      return;
    }
  }
  // SelRangeText takes the data even when the checks below refuse the paste.
  SelRangeText = Data;
  if (Data.isEmpty()) return;
  // A normal paste needs goEditing and must not be in row-select mode.
  if (!SkipAllChecks && (!Options().Contains(goEditing) || Options().Contains(goRowSelect))) return;
  // Read first: a fault in the text changes nothing.
  const std::vector<QStringList> Rows = ReadDelimitedText(Data, Separator, FTextApostrophe);
  // Returning false from the before event cancels the paste before any cell changes.
  if (!DoGeneralEvent(gePasteDataBefore)) return;
  const TCursor Saved = CursorHourGlass();
  // MaxCol tracks the rightmost column written, for the selection made afterwards.
  int MaxCol = ACol, Row = ARow;
  try {
    for (const QStringList& Cells_ : Rows) {
      int C = ACol;
      for (const String& Raw : Cells_) {
        if (!FOptionsEx.Contains(dgCopyPasteHiddenColumns))
          while (C < ColCount() && ColumnOf(C) && !ColumnOf(C)->Visible()) ++C;
        if (CanExpandGrid) {
          if (Row >= RowCount()) SetRowCount(Row + 1);
          // After the column count grows, CheckColumns keeps column objects in step with the new
          // columns.
          if (C >= ColCount()) {
            SetColCount(C + 1);
            CheckColumns();
          }
        }
        // Without expansion, values that fall outside the grid are dropped.
        if (C < ColCount() && Row < RowCount()) {
          // Number and date texts are cleaned for the target cell's type. Line breaks in text
          // cells are kept.
          const String Value = CleanByDataType(GetDataType(C, Row), Raw, false);
          if (SkipAllChecks) {
            TStringGrid::SetCells(C, Row, Value);
          } else if (CanEditCell(C, Row)) {
            TStringGrid::SetCells(C, Row, Value);
            if (IsDataCell(C, Row)) DoFinishCellEditing(C, Row, true);
          }
          MaxCol = std::max(MaxCol, C);
        }
        ++C;
      }
      ++Row;
    }
    CheckAutoAddNewRow();
    // Example: three rows pasted at row 2 leave Row at 5, so the selection covers rows 2 to 4,
    // limited to the last grid row.
    if (SelectPasted) SetSelectedRange(TGridRect{ACol, ARow, MaxCol, std::min(Row - 1, RowCount() - 1)});
  } catch (...) {
    SetScreenCursor(Saved);
    throw;
  }
  InvalidateGrid();
  SetScreenCursor(Saved);
  DoGeneralEvent(gePasteDataAfter);
}

void TvStringGridEd::PasteSelRange(bool CanExpandGrid, const String& PasteData) {
  // Pastes at the current cell and selects what was pasted.
  PasteTextAt(Col(), Row(), CanExpandGrid, false, true, PasteData, QStringLiteral("\t"));
}

void TvStringGridEd::PasteEntireTable(bool CanExpandGrid, const String& PasteData) {
  PasteTextAt(0, 0, CanExpandGrid, false, false, PasteData, QStringLiteral("\t"));
}

void TvStringGridEd::SaveToFile(const String& FileName, TEncoding* Encoding, const String& Separator) {
  // The user's clipboard stays as it was.
  const String Text = WriteRange(TGridRect{0, 0, ColCount() - 1, RowCount() - 1}, Separator);
  // Writes the whole grid, fixed cells included, ending in CR LF. On reading back, that final
  // break ends the last row without adding an empty one.
  WriteTextFile(FileName, Text + CRLF, Encoding);
}

void TvStringGridEd::LoadFromFile(const String& FileName, bool SkipAllChecks, TEncoding* Encoding,
                                  const String& Separator) {
  const String Text = ReadTextFile(FileName, Encoding);
  // An empty file leaves a grid with fixed rows as it was.
  if (Text.isEmpty() && FixedRows() > 0) return;
  // Loads at (0, 0) and lets the grid grow to fit the file.
  PasteTextAt(0, 0, true, SkipAllChecks, false, Text, Separator);
}

// ---- INI view -------------------------------------------------------------------------

String TvStringGridEd::SaveToIniFile(const String& IniFileName, TEncoding* Encoding) {
  // Builds INI text from the data rows: a group row is written as [Key] and any other row as
  // Key=Value, each line ending in CR LF.
  String Text;
  for (int R = FixedRows(); R < RowCount(); ++R) {
    const String Key = Cells(FIniKeyColumn, R);
    // Rows with an empty key are not written.
    if (Key.isEmpty()) continue;
    // A key or value the INI text cannot hold is refused, naming the row.
    auto Refuse = [&](const String& What) {
      // The row number reported is the grid row index, fixed rows included.
      throw EConvertError(QStringLiteral("Row %1: %2 cannot be written as INI text").arg(R).arg(What));
    };
    if (Key.contains(u'\r') || Key.contains(u'\n')) Refuse(QStringLiteral("a key holding a line break"));
    // Group rows write only their key, so their value cell is not checked.
    if (IsIniGroupRow(R)) {
      Text += u'[' + Key + u']' + CRLF;
      continue;
    }
    const String Value = Cells(FIniValueColumn, R);
    // Refused because reading splits a line at its first "=", so such a key could not come back
    // whole.
    if (Key.contains(u'=')) Refuse(QStringLiteral("the key \"%1\" holding \"=\"").arg(Key));
    if (Value.contains(u'\r') || Value.contains(u'\n')) Refuse(QStringLiteral("a value holding a line break"));
    Text += Key + u'=' + Value + CRLF;
  }
  // With no file name, the text is only returned.
  if (!IniFileName.isEmpty()) WriteTextFile(IniFileName, Text, Encoding);
  return Text;
}

namespace {

// The lines of an INI text from the file (when named) or the content.
QStringList IniLines(const String& IniFileName, const String& IniFileContent, TEncoding* Encoding) {
  // A file name, when given, wins over the content passed in.
  String Text = IniFileName.isEmpty() ? IniFileContent : ReadTextFile(IniFileName, Encoding);
  Text.replace(CRLF, QStringLiteral("\n"));
  // Every CR LF, CR or LF becomes LF, so all three kinds of line break split the same way.
  Text.replace(u'\r', u'\n');
  QStringList Lines = Text.split(u'\n');
  // A final line break gives no empty last line.
  if (!Lines.isEmpty() && Lines.last().isEmpty()) Lines.removeLast();
  return Lines;
}

}  // namespace

// Replaces the key and value columns with the INI text, one grid row per line. Lines are checked
// before anything changes.
void TvStringGridEd::LoadFromIniFile(const String& IniFileName, const String& IniFileContent, TEncoding* Encoding) {
  const QStringList Lines = IniLines(IniFileName, IniFileContent, Encoding);
  // Read first: a line that is neither blank, nor a group, nor holds "=" is an
  // error, and the grid stays as it was.
  struct TIniLine {
    bool Group = false;
    String Key, Value;
  };
  std::vector<TIniLine> Read;
  for (int I = 0; I < Lines.size(); ++I) {
    const String Line = Lines[I];
    const String T = Line.trimmed();
    TIniLine L;
    // "  [Main] " becomes the group Main, since the trimmed line is used.
    if (T.startsWith(u'[') && T.endsWith(u']') && T.size() >= 2) {
      L.Group = true;
      L.Key = T.mid(1, T.size() - 2);
    } else if (const int Eq = Line.indexOf(u'='); Eq >= 0) {
      L.Key = Line.left(Eq);
      L.Value = Line.mid(Eq + 1);
    } else if (!T.isEmpty()) {
      throw EConvertError(QStringLiteral("%1line %2: \"%3\" is neither a group, nor a key with a value")
                              .arg(IniFileName.isEmpty() ? String() : IniFileName + QStringLiteral(", "))
                              .arg(I + 1)
                              .arg(Line));
    }
    // Blank lines also give a row (empty key and value), so grid rows follow the text's lines one
    // to one.
    Read.push_back(L);
  }
  FIniGroupRows->Clear();
  // The grid only grows here, and never loses rows.
  if (int(Read.size()) > RowCount() - FixedRows()) SetRowCount(FixedRows() + int(Read.size()));
  // The view shows the text: rows below its last line are emptied.
  for (int R = FixedRows(); R < RowCount(); ++R) {
    const int I = R - FixedRows();
    // Rows past the last line of the text get an empty key and value.
    const TIniLine L = I < int(Read.size()) ? Read[I] : TIniLine();
    TStringGrid::SetCells(FIniKeyColumn, R, L.Key);
    TStringGrid::SetCells(FIniValueColumn, R, L.Value);
    if (L.Group) FIniGroupRows->Add(L.Key);
  }
  InvalidateGrid();
}

void TvStringGridEd::LoadValuesFromIniFile(const String& IniFileName, const String& IniFileContent,
                                           TEncoding* Encoding) {
  // Fills only the value column, matching by key. Groups are ignored, and rows whose key is not
  // found keep their value.
  TStringList Values;
  for (const String& Line : IniLines(IniFileName, IniFileContent, Encoding))
    if (Line.contains(u'=')) Values.Add(Line);
  for (int R = FixedRows(); R < RowCount(); ++R) {
    const int I = Values.IndexOfName(Cells(FIniKeyColumn, R));
    if (I >= 0) TStringGrid::SetCells(FIniValueColumn, R, Values.ValueFromIndex(I));
  }
  InvalidateGrid();
}

int TvStringGridEd::FindIniRow(const String& IniKey) const {
  // Searches every row, fixed rows included, without regard to case, and returns the first match.
  for (int R = 0; R < RowCount(); ++R)
    if (SameText(Cells(FIniKeyColumn, R), IniKey)) return R;
  return -1;
}

String TvStringGridEd::GetIniValue(const String& IniKey) const {
  const int R = FindIniRow(IniKey);
  // A key that is not found (-1) or that lies in a fixed row gives an empty value.
  return R < FixedRows() ? String() : Cells(FIniValueColumn, R);
}

void TvStringGridEd::SetIniValue(const String& IniKey, const String& Value) {
  const int R = FindIniRow(IniKey);
  // An unknown key writes nothing and adds no row.
  if (R >= FixedRows()) TStringGrid::SetCells(FIniValueColumn, R, Value);
}

// ---- edit permission and the first cell ---------------------------------------------

bool TvStringGridEd::CanEditCell(int ACol, int ARow) {
  // Column objects are brought in step before ColumnOf is used.
  CheckColumns();
  const TvStringGridEdColumn* C = ColumnOf(ACol);
  // A read-only column or a checkbox cell refuses editing. OnCanEdit is asked only when editing is
  // still allowed, and it may veto.
  bool Result = !(C && C->ReadOnly()) && GetEditStyleEx(ACol, ARow) != sgbCheckbox;
  if (Result && OnCanEdit) OnCanEdit(this, ACol, ARow, Result);
  return Result;
}

void TvStringGridEd::SelectFirstCell(int MinCol, int MinRow) {
  FinishEditing();
  // The upper bound is never below the lower one, which std::clamp needs. With 1 fixed column and
  // 5 columns, 0 becomes 1 and 9 becomes 4.
  const int C = std::clamp(MinCol, FixedCols(), std::max(FixedCols(), ColCount() - 1));
  const int R = std::clamp(MinRow, FixedRows(), std::max(FixedRows(), RowCount() - 1));
  // Focus moves only if a data cell exists. Either way, the range below collapses to the current
  // cell.
  if (C < ColCount() && R < RowCount()) FocusCell(C, R, true);
  SelRangeStart = SelRangeStop = TGridCoord{Col(), Row()};
  InvalidateGrid();
}

// ---- sorting -------------------------------------------------------------------------

Shortint TvStringGridEd::CompareValues(const String& A, const String& B, Shortint EmptyOrder,
                                       TvStringGridEdColumn* Column) {
  // SortRowsQuick passes Dir as EmptyOrder and multiplies by Dir, which always gives 1 for an
  // empty A. So empty cells sort after filled ones in both directions.
  if (A == B) return 0;
  if (A.isEmpty()) return EmptyOrder;
  if (B.isEmpty()) return Shortint(-EmptyOrder);
  auto Sign = [](double D) { return Shortint(D < 0 ? -1 : D > 0 ? 1 : 0); };
  try {
    // With no column object, cells compare as text.
    switch (Column ? Column->DataType() : sgdText) {
      case sgdText:
        return Shortint(LocaleCompareStr(A, B));
      case sgdNumber: case sgdInteger: case sgdDataBar: case sgdStatusBar:
        return Sign(ReadNumber(A, false) - ReadNumber(B, false));
      case sgdDate:
        return Sign(TextToDateTime(A, Column->NumFormat(), true, 0) - TextToDateTime(B, Column->NumFormat(), true, 0));
      case sgdTime:
        return Sign(StrToTime(A) - StrToTime(B));
      case sgdDateTime:
        return Sign(TextToDateTime(A, Column->NumFormat(), false, 0) - TextToDateTime(B, Column->NumFormat(), false, 0));
    }
  } catch (const Exception&) {
    // A text the data type cannot read compares equal: the sort never fails on cells.
  }
  return 0;
}

// Percent is swaps times 50 over the row count, so 4000 swaps in 2000 rows give 100. Int64 keeps
// the product from overflowing.
void TvStringGridEd::SortProgressStep() {
  if (!FSortProgress) return;
  const int Percent = int(Int64(FSortSwaps) * 50 / std::max(1, RowCount()));
  // The wait window is refreshed only at every 1000th swap, the first included. Its abort sets
  // FAborted, which ends the sort loops.
  if (FSortSwaps % 1000 == 0)
    ShowWaitWindow(QStringLiteral("Loading") + QStringLiteral(" of data..."), this, Percent,
                   [this](TObject*) { FAborted = true; });
  if (OnProgress) OnProgress(this, QStringLiteral("sort"), Percent, FAborted);
  ++FSortSwaps;
}

// A quicksort of L over the rows Lo to Hi. Each swap in L is repeated on the grid rows, so the
// grid follows the list.
void TvStringGridEd::SortRowsQuick(QStringList& L, int Lo, int Hi, int Direction, TvStringGridEdColumn* Column) {
  const Shortint Dir = Shortint(Direction);
  while (Lo < Hi && !FAborted) {
    // The pivot is held by index, so it has to be followed when a swap moves it.
    int I = Lo, J = Hi, P = (Lo + Hi) / 2;
    do {
      while (Dir * CompareValues(L[I], L[P], Dir, Column) < 0) ++I;
      while (Dir * CompareValues(L[J], L[P], Dir, Column) > 0) --J;
      if (I <= J) {
        if (I != J) {
          L.swapItemsAt(I, J);
          // FSortOrigin records which original row now stands at each index.
          ExchangeRows(I, J);
          std::swap(FSortOrigin[I], FSortOrigin[J]);
          SortProgressStep();
          // The pivot value has moved with the swap, so P follows it and later compares still use
          // the same value.
          if (P == I) P = J;
          else if (P == J) P = I;
        }
        ++I;
        --J;
      }
    } while (!FAborted && I <= J);
    if (FAborted) break;
    // The smaller part by recursion, the larger in this loop: the depth stays logarithmic.
    if (J - Lo < Hi - I) {
      if (Lo < J) SortRowsQuick(L, Lo, J, Direction, Column);
      Lo = I;
    } else {
      if (I < Hi) SortRowsQuick(L, I, Hi, Direction, Column);
      Hi = J;
    }
  }
}

void TvStringGridEd::SortData(int ColIndex, bool Desc, bool ResetSelection) {
  FinishEditing();
  if (ColIndex >= 0 && ColIndex < ColCount()) {
    CheckColumns();
    // An auto-added new row at the bottom is left out of the sort, so it stays last.
    const int Last = RowCount() - 1 - (FAutoAddNewRow ? 1 : 0);
    // Progress is shown only with dgSortShowProgress and more than 1000 rows.
    FSortProgress = FOptionsEx.Contains(dgSortShowProgress) && Last > 1000;
    FSortSwaps = 0;
    FAborted = false;
    QStringList L;
    L.reserve(RowCount());
    // L holds the whole column, fixed rows included, so list indices match grid rows. The sort
    // itself starts at the first data row.
    for (int R = 0; R < RowCount(); ++R) L << Cells(ColIndex, R);
    FSortOrigin.resize(RowCount());
    for (int R = 0; R < RowCount(); ++R) FSortOrigin[R] = R;
    BeginUpdate(false);
    // While it runs (the wait window lets messages through) the grid takes no
    // keys or clicks.
    FSorting = true;
    // Runs on both the normal and the failing path. It ends the update, closes the wait window and
    // remaps the change log.
    auto Finish = [&] {
      FSorting = false;
      EndUpdate();
      if (FSortProgress) ShowWaitMessage(String(), nullptr);
      FSortProgress = false;
      // Changed rows and cells stay marked on the rows that now hold them.
      std::vector<int> NewIndex(FSortOrigin.size());
      // Inverts the permutation. For an origin of [0,1,3,2], NewIndex[3] is 2 and NewIndex[2] is
      // 3.
      for (size_t R = 0; R < FSortOrigin.size(); ++R) NewIndex[size_t(FSortOrigin[R])] = int(R);
      // Indices outside the sorted rows are left unchanged.
      RemapChangeLog(true, [&](int N) { return N >= 0 && size_t(N) < NewIndex.size() ? NewIndex[size_t(N)] : N; });
      FSortOrigin.clear();
      if (OnProgress) OnProgress(this, QStringLiteral("end"), 100, FAborted);
    };
    try {
      SortRowsQuick(L, FixedRows(), Last, Desc ? -1 : 1, ColumnOf(ColIndex));
    } catch (...) {
      Finish();
      throw;
    }
    Finish();
    // Focus goes to the first data row of the sorted column, but only when that column is not
    // fixed.
    if (ColIndex >= FixedCols() && FixedRows() < RowCount()) FocusCell(ColIndex, FixedRows(), true);
  }
  if (ResetSelection) SelRangeStart = SelRangeStop = TGridCoord{Col(), Row()};
  InvalidateGrid();
}

// ---- rows and columns ----------------------------------------------------------------

void TvStringGridEd::InsertRowEx(int RowIndex, int NumberOfRows, bool Activate) {
  if (NumberOfRows < 1) return;
  FinishEditing();
  // Rows are never inserted above the fixed rows.
  RowIndex = std::max(RowIndex, FixedRows());
  int OldRow = Row();
  SetRowCount(RowCount() + NumberOfRows);
  // The new (empty) last rows move to the index.
  for (int I = 0; I < NumberOfRows; ++I) MoveRow(RowCount() - 1, RowIndex);
  // The current row moves down when it was at or below the insertion point.
  if (RowIndex <= OldRow) OldRow += NumberOfRows;
  FocusCell(Col(), std::min(RowIndex, RowCount() - 1), true);
  // Without Activate, focus goes back to the row that was current before the insert.
  if (!Activate) FocusCell(Col(), std::min(OldRow, RowCount() - 1), true);
  ShiftChangeLog(true, RowIndex, NumberOfRows);
  InvalidateGrid();
}

void TvStringGridEd::MoveRowEx(int FromIndex, int ToIndex) { MoveLineEx(true, FromIndex, ToIndex); }

void TvStringGridEd::MoveColumnEx(int FromIndex, int ToIndex) { MoveLineEx(false, FromIndex, ToIndex); }

void TvStringGridEd::MoveLineEx(bool Rows, int FromIndex, int ToIndex) {
  FinishEditing();
  // The range is collapsed both before and after the move, because a row or column move can carry
  // the current cell.
  CollapseRange();
  if (Rows) MoveRow(FromIndex, ToIndex);
  else MoveColumn(FromIndex, ToIndex);
  MoveChangeLog(Rows, FromIndex, ToIndex);
  // The current cell may have moved with its row or column.
  CollapseRange();
}

void TvStringGridEd::DeleteRowEx(int RowIndex, int NumberOfRows) {
  if (NumberOfRows < 1 || RowIndex < FixedRows() || RowIndex >= RowCount()) return;
  FinishEditing();
  // Example: deleting 5 rows from row 8 of 10 deletes only 2.
  NumberOfRows = std::min(NumberOfRows, RowCount() - RowIndex);
  const int OldRow = Row();
  for (int I = 0; I < NumberOfRows; ++I) {
    // Each deleted row is moved to the bottom and emptied, and SetRowCount then cuts the emptied
    // rows off.
    MoveRow(RowIndex, RowCount() - 1);
    for (int C = 0; C < ColCount(); ++C) {
      TStringGrid::SetCells(C, RowCount() - 1, String());
      SetObjects(C, RowCount() - 1, nullptr);
    }
  }
  // At least one data row always remains; if every data row is deleted, one empty row is kept.
  SetRowCount(std::max(FixedRows() + 1, RowCount() - NumberOfRows));
  FocusCell(Col(), std::min(OldRow, RowCount() - 1), true);
  while (CheckAutoAddNewRow()) {
  }
  // A negative count shifts the change log up over the removed rows.
  ShiftChangeLog(true, RowIndex, -NumberOfRows);
  InvalidateGrid();
}

void TvStringGridEd::InsertColumnEx(int ColIndex, int NumberOfCols, bool Activate) {
  if (NumberOfCols < 1) return;
  FinishEditing();
  ColIndex = std::max(ColIndex, FixedCols());
  int OldCol = Col();
  SetColCount(ColCount() + NumberOfCols);
  CheckColumns();
  for (int I = 0; I < NumberOfCols; ++I) MoveColumn(ColCount() - 1, ColIndex);
  // The current column moves right when it was at or right of the insertion point.
  if (OldCol >= ColIndex) OldCol += NumberOfCols;
  FocusCell(std::min(ColIndex, ColCount() - 1), Row(), true);
  if (!Activate) FocusCell(std::min(OldCol, ColCount() - 1), Row(), true);
  ShiftChangeLog(false, ColIndex, NumberOfCols);
  InvalidateGrid();
}

void TvStringGridEd::DeleteColumnEx(int ColIndex, int NumberOfCols) {
  if (NumberOfCols < 1 || ColIndex < FixedCols() || ColIndex >= ColCount()) return;
  FinishEditing();
  NumberOfCols = std::min(NumberOfCols, ColCount() - ColIndex);
  const int OldCol = Col();
  for (int I = 0; I < NumberOfCols; ++I) {
    MoveColumn(ColIndex, ColCount() - 1);
    for (int R = 0; R < RowCount(); ++R) {
      TStringGrid::SetCells(ColCount() - 1, R, String());
      SetObjects(ColCount() - 1, R, nullptr);
    }
  }
  // At least one data column always remains.
  SetColCount(std::max(FixedCols() + 1, ColCount() - NumberOfCols));
  CheckColumns();
  FocusCell(std::min(OldCol, ColCount() - 1), Row(), true);
  ShiftChangeLog(false, ColIndex, -NumberOfCols);
  InvalidateGrid();
}

void TvStringGridEd::FixedCellClick(int ACol, int ARow) {
  // A range from the clicked fixed cell: the corner takes all data cells, a
  // title its column, a fixed-column cell its row.
  if (FOptionsEx.Contains(dgSelectRange) && !FBlockClick && FixedCols() < ColCount() && FixedRows() < RowCount()) {
    const bool InFixedCol = ACol < FixedCols(), InFixedRow = ARow < FixedRows();
    if (InFixedCol || InFixedRow) {
      // Clicking the title of column 3 with 1 fixed row selects column 3 from row 1 to the last
      // row.
      const int C = InFixedCol ? FixedCols() : ACol, R = InFixedRow ? FixedRows() : ARow;
      SelectFirstCell(C, R);
      SetSelectedRange(TGridRect{C, R, InFixedCol ? ColCount() - 1 : C, InFixedRow ? RowCount() - 1 : R});
    }
  }
  // A title click sorts by that column. A fixed column's title sorts only with dgSortFixedCol.
  if (FOptionsEx.Contains(dgSortAfterTitleClick) && ARow < FixedRows() &&
      !(ACol < FixedCols() && !FOptionsEx.Contains(dgSortFixedCol))) {
    // A new column sorts ascending; clicking the same column again flips the direction.
    if (ACol != LastSortColIndex) {
      LastSortColIndex = ACol;
      LastSortDescend = false;
    } else {
      LastSortDescend = !LastSortDescend;
    }
    // The selection is not reset, so the range set above stays.
    SortData(ACol, LastSortDescend, false);
  }
  TStringGrid::FixedCellClick(ACol, ARow);
}

// Number and date texts are cleaned. Other texts lose trailing line breaks only when
// TrimTextBreaks is set.
String TvStringGridEd::CleanByDataType(TvStringGridEdDataType DataType, const String& Text, bool TrimTextBreaks) {
  switch (DataType) {
    case sgdNumber: case sgdInteger: case sgdDataBar: case sgdStatusBar:
      return CleanNumberBlanks(Text);
    case sgdDate: case sgdTime: case sgdDateTime:
      return CleanDateText(Text);
    default:
      return TrimTextBreaks ? RemoveTrailingLineBreaks(Text) : Text;
  }
}

// ---- mouse ---------------------------------------------------------------------------

void TvStringGridEd::DoEllipsisClick() {
  // One shot, 120 ms later: the click that started it has ended by then.
  if (!FEllipsisTimer) {
    // The timer is created on first use and owned by the grid.
    FEllipsisTimer = new TTimer(this);
    FEllipsisTimer->SetInterval(120);
    // Fires once and disables itself. It reports the cell that is current when it fires.
    FEllipsisTimer->OnTimer = [this](TObject*) {
      FEllipsisTimer->SetEnabled(false);
      if (OnEllipsisClicked) OnEllipsisClicked(this, Col(), Row());
    };
  }
  FEllipsisTimer->SetEnabled(false);
  // Disabling and then enabling restarts the interval, so several calls within 120 ms give one
  // event.
  FEllipsisTimer->SetEnabled(true);
}

TRect TvStringGridEd::CheckBoxRect(int ACol, int ARow) const {
  TRect R = CellRect(ACol, ARow);
  // The box is FCheckBoxWidth plus 4 pixels on a side, taken from the left, the right or the
  // middle of the cell.
  const int W = FCheckBoxWidth + 4;
  const TvStringGridEdColumn* Column = ColumnOf(ACol);
  switch (Column ? Column->CheckboxAlignment() : taCenter) {
    case taLeftJustify: R.Right = std::min(R.Right, R.Left + W); break;
    case taRightJustify: R.Left = std::max(R.Left, R.Right - W); break;
    default:
      while (R.Width() > W) R.Left += 1, R.Right -= 1;
      break;
  }
  while (R.Height() > W) R.Top += 1, R.Bottom -= 1;
  return R;
}

void TvStringGridEd::CellMouseAction(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const TGridCoord Cell = MouseCoord(X, Y);
  // Only a left click on the current data cell acts.
  if (Button != mbLeft || !IsDataCell(Cell.X, Cell.Y) || Cell.X != Col() || Cell.Y != Row()) return;
  // The click event comes before the edit check, so read-only cells still report clicks.
  DoCellClick(Cell.X, Cell.Y);
  if (!CanEditCurrentCell(true)) return;
  const TvStringGridEdEditStyle Style = GetEditStyleEx(Cell.X, Cell.Y);
  const bool Double = Shift.Contains(ssDouble);
  if (Style == sgbCheckbox) {
    const TvStringGridEdColumn* Column = ColumnOf(Cell.X);
    const bool WantDouble = Column && Column->CheckBoxDblClick();
    // The box toggles only when the kind of click (single or double) matches the column's
    // CheckBoxDblClick and the point lies in the box.
    if (Double == WantDouble && PtInRect(CheckBoxRect(Cell.X, Cell.Y), TPoint(X, Y))) ToggleCheckBox();
  } else if (Double && (Style == sgbEllipsis || Style == sgbEllipsisOnly)) {
    DoEllipsisClick();
  } else if (Double && TvStringGridEdInplaceEdit::IsListStyle(Style)) {
    ShowEditor();
    if (TvStringGridEdInplaceEdit* E = InplaceEditorEx(); E && !E->ListVisible()) E->DropDown();
  }
}

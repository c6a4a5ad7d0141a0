// Keys of the data grid: Tab and Enter, copy, cut and paste, clearing a cell,
// check-box toggling, blocked inserts, and the type-ahead search that moves to
// the first record holding the typed text, shows it in a small window under the
// cell and can turn it into a dataset filter.
#include "vDBGrid.h"
#include "vDBComponents.h"
#include "vDBGridOptions.h"

#include "Clipbrd.h"
#include "Forms.h"
#include "Keyboard.h"
#include "SysUtils.h"
#include "vdbtool.h"
#include "vtool.h"

namespace {

// The two lookup conditions in which a type-ahead search may be turned into a dataset filter.
bool IsFilterCondition(TLookupCondition C) { return C == lcBrowseFilter || C == lcNotEditFilter; }

// Mode passed to BuildSearchHint: 1 for next, 2 for previous, 0 for a first search.
Byte HintMode(TSearchingType How) { return How == stFindNext ? 1 : How == stFindPrev ? 2 : 0; }

// Does F's value in the current record match the typed text?
bool SearchMatch(TField* F, const String& T) {
  // A one-character search on a boolean field matches 1, A, Y or T when true and 0, N or F when
  // false, in any case; a null value never matches.
  if (dynamic_cast<TBooleanField*>(F) && T.size() == 1) {
    if (F->IsNull()) return false;
    return (F->AsBoolean() ? QStringLiteral("1AYT") : QStringLiteral("0NF")).contains(T, Qt::CaseInsensitive);
  }
  // Any other value matches when it contains the text anywhere, ignoring case.
  return F->AsString().contains(T, Qt::CaseInsensitive);
}

// The lookup list the selected field takes its text from, when it is a lookup field.
TDataSet* LookupListOf(TField* F) { return F && F->Lookup() ? F->LookupDataSet() : nullptr; }

}  // namespace

// ---- KeyDown ------------------------------------------------------------------------------

void TvDBGrid::KeyDown(Word& Key, TShiftState Shift) {
  const bool Ctrl = Shift.Contains(ssCtrl), ShiftKey = Shift.Contains(ssShift), Alt = Shift.Contains(ssAlt);
  const bool NoShift = !Ctrl && !ShiftKey && !Alt;
  TOptionsEditors* Ed = FOptionsEx2->Editors();
  TOptionsAppearance* Ap = FOptionsEx2->Appearance();
  // Return, Escape and Delete end a running search; only Escape is consumed here, so Return and
  // Delete still act below.
  if ((Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_DELETE) && !FSearchText.isEmpty()) {
    ClearSearch();
    // Esc ends the search only: it is not the form's (its Cancel button) as well.
    if (Key == VK_ESCAPE) {
      Key = 0;
      return;
    }
  }

  // Ctrl+Right turns the search into a grid filter and Ctrl+Left removes the dataset filter; a
  // filter that cannot be built falls through to the normal key handling.
  if (Ctrl && (Key == VK_LEFT || Key == VK_RIGHT) && IsFilterCondition(FLookupCondition) && !FSearchText.isEmpty() &&
      IsActive()) {
    TDataSet* DS = DataSource()->DataSet();
    bool Acted = true;
    if (Key == VK_RIGHT) Acted = ApplySearchFilter(DS, SelectedField(), true);
    else DS->SetFiltered(false);
    if (Acted) {
      FSearchingPrevNext = stFindFirst;
      QChar K(0);
      // A search with a null key runs the current text again from the first record, so the
      // position and hint follow the new filter.
      SearchTextColumn(K);
      FilterChangedNotification();
      Key = 0;
      return;
    }
  }

  if ((Key == VK_UP || Key == VK_DOWN) && !FSearchText.isEmpty()) {
    FSearchingPrevNext = Key == VK_UP ? stFindPrev : stFindNext;
    QChar K(0);
    // In the editor only lookup fields search; an editor on any other field still swallows the
    // key.
    if (EditorMode() && LookupListOf(SelectedField())) SearchLookupColumn(K);
    else if (!EditorMode()) SearchTextColumn(K);
    FSearchingPrevNext = stFindFirst;
    Key = 0;
    return;
  }

  if (Key == VK_TAB && !Ap->StandardTabKey()) {
    if (!(DataLink() && DataLink()->Editing())) {
      // Outside editing, Tab leaves the grid for the next control; Shift+Tab without Ctrl or Alt
      // goes backwards.
      if (TCustomForm* Form = GetParentForm(this)) Form->SelectNext(this, !(ShiftKey && !Ctrl && !Alt), true);
      Key = 0;
      return;
    }
  }

  if (Key == VK_RETURN && NoShift && Ap->ReturnAsTabKey() && !EditorMode()) {
    // KeyPress turns the matching '\r' into '\t' while this flag is set.
    isReturnAsTabKeyActive = true;
    Key = VK_TAB;
  }

  // Clears the selected cell: a check box through its toggle, any other field when it may be edited.
  auto ClearCell = [&]() {
    TField* F = SelectedField();
    if (!F) return false;
    if (IsBool(F)) {
      ToggleBoolCell(true, Ed->BoolAllowsNull());
      return true;
    }
    if (!CanEditCurrentCell()) return false;
    if (F->Lookup()) {
      // A lookup shows what its key fields point at: they are what is cleared.
      if (F->DataSet())
        for (const String& Name : F->KeyFields().split(u';', Qt::SkipEmptyParts))
          if (TField* K = F->DataSet()->FindField(Name.trimmed())) K->Clear();
    } else {
      F->Clear();
    }
    InvalidateEditor();
    Invalidate();
    return false;
  };

  // Ctrl+C or Ctrl+Insert copies; Ctrl+X copies and then clears the cell, whatever ClearCell
  // returns.
  if ((Ctrl && Key == 'C') || (Ctrl && !ShiftKey && Key == VK_INSERT)) {
    CopyCellData(true);
    Key = 0;
    return;
  }
  if (Ctrl && Key == 'X') {
    CopyCellData(true);
    ClearCell();
    Key = 0;
    return;
  }
  // A cell that cannot be edited lets the key through to the inherited grid.
  if ((Ctrl && Key == 'V') || (ShiftKey && !Ctrl && Key == VK_INSERT)) {
    if (SelectedField() && CanEditCurrentCell()) {
      // Trailing line breaks are removed first, so one copied cell such as "abc\r\n" is still
      // pasted into one cell.
      String T = RemoveTrailingLineBreaks(Clipboard()->AsText());
      // Row or column separators in the text start a multi-cell paste from the selected column
      // when it is allowed.
      if (Ed->AllowPasteMultipleCells() &&
          (T.contains(u'\r') || T.contains(u'\n') || T.contains(u'\t'))) {
        DoPasteData(SelectedIndex(), false);
      } else {
        TField* F = SelectedField();
        // Numbers and dates are taken as the multi-cell paste takes them.
        F->SetText(PastedText(F, T, true));
        ShowEditor();
        InvalidateEditor();
      }
      Key = 0;
      return;
    }
  }
  if (Key == VK_DELETE && NoShift) {
    if (ClearCell()) {
      Key = 0;
      return;
    }
  }
  // F4 in the grid (the editor handles its own): the column's drop-down or ellipsis.
  if (Key == VK_F4 && NoShift && !EditorMode() && DoDropDownOrEllipsis()) {
    Key = 0;
    return;
  }

  bool CancelAppend = false;
  // With BlockInsertByKey, Insert is swallowed, and an insert that Down in browse state starts is
  // cancelled right after the inherited grid handles the key.
  if (IsActive() && Ed->BlockInsertByKey()) {
    if (Key == VK_INSERT) {
      Key = 0;
      return;
    }
    if (Key == VK_DOWN && !Ctrl && DataSource()->DataSet()->State() == dsBrowse) CancelAppend = true;
  }
  TDBGrid::KeyDown(Key, Shift);
  if (CancelAppend && IsActive() && DataSource()->DataSet()->State() == dsInsert) DataSource()->DataSet()->Cancel();
}

// ---- KeyPress -----------------------------------------------------------------------------

void TvDBGrid::KeyPress(QChar& Key) {
  TOptionsEditors* Ed = FOptionsEx2->Editors();
  // One-shot: the flag from KeyDown is cleared once the character has been turned into Tab.
  if (Key == u'\r' && isReturnAsTabKeyActive && FOptionsEx2->Appearance()->ReturnAsTabKey() && !EditorMode()) {
    Key = u'\t';
    isReturnAsTabKeyActive = false;
  }
  TField* F = SelectedField();
  if (Key == u' ' && F && IsBool(F)) {
    // Space is consumed only when the toggle reports that it acted.
    if (ToggleBoolCell(false, false)) Key = QChar(0);
  }
  // Enter ends a running search, or opens the viewer of a picture or memo cell.
  if (Key == u'\r' && !FSearchText.isEmpty()) {
    ClearSearch();
    Key = QChar(0);
  } else if (Key == u'\r' && F && !EditorMode() && (IsGraphic(F) || IsMemoGlyph(F))) {
    if (IsGraphic(F)) ShowGraphic(F);
    else ShowMemo(F);
    Key = QChar(0);
  }
  const bool Printable = Key >= QChar(u' ');
  // Printable characters, and Backspace or Escape while a search runs, are candidates for
  // searching.
  if (F && !Key.isNull() && (Printable || ((Key == QChar(8) || Key == QChar(27)) && !FSearchText.isEmpty()))) {
    const bool LinkEditing = DataLink() && DataLink()->Editing();
    TColumn* Column = Columns()->Items(SelectedIndex());
    // The grid searches the column when its lookup condition allows no editing and the record is
    // not being edited, or when browsing with grid editing switched off.
    if (((FLookupCondition == lcNotEdit || FLookupCondition == lcNotEditFilter) && !LinkEditing) ||
        ((FLookupCondition == lcBrowse || FLookupCondition == lcBrowseFilter) && !Options().Contains(dgEditing))) {
      SearchTextColumn(Key);
    } else if (F->ReadOnly() || IsReadOnlyColumn(Column)) {
      // no search in read-only cells
    } else if (F->Lookup()) {
      if (CanEditCurrentCell()) SearchLookupColumn(Key);
    } else if (Column->PickList()->Count() > 0) {
      // With OnlyPickListValues the typed character is dropped rather than searched.
      if (Ed->OnlyPickListValues()) Key = QChar(0);
      else if (CanEditCurrentCell()) SearchPickListColumn(Key);
    }
  }
  if (!Key.isNull()) TDBGrid::KeyPress(Key);
}

// ---- searching ------------------------------------------------------------------------------

bool TvDBGrid::LocateSearchText(TDataSet* DS, TField* F, const String& Text, QChar Key) {
  // Only an unfiltered dataset and a string field that is data or calculated use Locate, a
  // case-insensitive prefix match; any other case returns false so the caller scans.
  if (DS->Filtered() || !(dynamic_cast<TStringField*>(F) && (F->FieldKind() == fkData || F->Calculated())))
    return false;
  const TLocateOptions Opts{loCaseInsensitive, loPartialKey};
  if (DS->Locate(F->FieldName(), Text, Opts)) return true;
  // "ch" sorts as one letter: a typed "c" may stand for it.
  return (Key == u'C' || Key == u'c') && DS->Locate(F->FieldName(), Text + u'h', Opts);
}

// Walks the dataset with its controls disabled and returns to the starting record when nothing
// matches or an exception is raised.
bool TvDBGrid::ScanForSearchText(TDataSet* DS, TField* F, const String& Text, TSearchingType How, bool SaveEvents) {
  DS->DisableControls();
  TBookmark Mark = DS->GetBookmark();
  TDataSetNotifyEvent Before, After;
  if (SaveEvents) {
    // With SaveEvents, the handlers kept in oldBeforeScroll and oldAfterScroll are called once,
    // before and after the walk, between SaveResetDatasetEvents and RestoreDatasetEvents.
    SaveResetDatasetEvents(3);
    Before = oldBeforeScroll;
    After = oldAfterScroll;
    if (Before) Before(DS);
  }
  bool Found = false;
  try {
    if (How == stFindPrev) {
      // Previous and next start one record away from the current one, so a repeated search never
      // matches the current record again; a first search starts at the top.
      DS->Prior();
      while (!DS->Bof() && !(Found = SearchMatch(F, Text))) DS->Prior();
      if (!Found && DS->Bof()) Found = false;
    } else {
      if (How == stFindFirst) DS->First();
      else DS->Next();
      while (!DS->Eof() && !(Found = SearchMatch(F, Text))) DS->Next();
    }
    if (!Found && DS->BookmarkValid(Mark)) DS->GotoBookmark(Mark);
  } catch (...) {
    if (DS->BookmarkValid(Mark)) DS->GotoBookmark(Mark);
  }
  // The bookmark is freed on every path, including after an exception.
  DS->FreeBookmark(Mark);
  if (SaveEvents) {
    if (After) After(DS);
    RestoreDatasetEvents(3);
  }
  DS->EnableControls();
  return Found;
}

void TvDBGrid::ShowSearchHint(const String& Hint, const TPoint* Pos, bool RestartTimer) {
  if (Hint.isEmpty()) return;
  TPoint At;
  if (Pos) {
    At = *Pos;
  } else {
    const TRect R = CellRect(Col(), Row());
    // Without a position, the hint opens 8 px right of the cell's left edge and one default row
    // height plus 8 px below its top.
    At = ClientToScreen(TPoint(R.Left + 8, R.Top + DefaultRowHeight() + 8));
  }
  TRect HR = OwnHintWin->CalcHintRect(0, Hint);
  HR.Offset(At.X, At.Y);
  OwnHintWin->ActivateHint(HR, Hint, clInfoBk);
  // Each hint restarts the timer at LookupResetDelay.
  if (RestartTimer && FTimer) {
    FTimer->SetEnabled(false);
    FTimer->SetInterval(FOptionsEx2->Appearance()->LookupResetDelay());
    FTimer->SetEnabled(true);
  }
}

void TvDBGrid::SearchTextColumn(QChar& Key) {
  TField* F = SelectedField();
  if (!F || !IsActive()) return;
  TDataSet* DS = DataSource()->DataSet();
  const bool FilterMode = IsFilterCondition(FLookupCondition);
  // Every hint also stores T as the search text, even when it is empty.
  auto Hint = [&](const String& T, const String& KeyText, bool Found) {
    FSearchText = T;
    if (!T.isEmpty())
      ShowSearchHint(BuildSearchHint(T, KeyText, HintMode(FSearchingPrevNext), Found, FilterMode, IsFiltered()), nullptr,
                     true);
  };
  // Next and previous search the stored text and reset the direction to a first search.
  if (FSearchingPrevNext != stFindFirst) {
    const bool Found = ScanForSearchText(DS, F, FSearchText, FSearchingPrevNext, true);
    Hint(FSearchText, String(), Found);
    FSearchingPrevNext = stFindFirst;
    Key = QChar(0);
    return;
  }
  if (Key == QChar(8)) {
    // Backspace drops the last character without searching again; removing the last one ends the
    // search.
    if (FSearchText.size() <= 1) ClearSearch();
    else Hint(FSearchText.left(FSearchText.size() - 1), String(), true);
    Key = QChar(0);
    return;
  }
  if (Key == QChar(27)) {
    ClearSearch();
    Key = QChar(0);
    return;
  }
  // A null key runs the stored text again, for callers that changed a filter.
  if (Key.isNull()) {
    const bool Found = LocateSearchText(DS, F, FSearchText, Key) ||
                       ScanForSearchText(DS, F, FSearchText, stFindFirst, true);
    Hint(FSearchText, String(), Found);
    return;
  }
  const String T = FSearchText + Key;
  const bool Found = LocateSearchText(DS, F, T, Key) || ScanForSearchText(DS, F, T, stFindFirst, true);
  if (Found) Hint(T, String(Key), true);
  else Hint(FSearchText, String(Key), false);
  Key = QChar(0);
}

// Searches the lookup dataset's result field, then either moves an open list to the match or
// copies the match's key into the record, and shows the result in the editor.
void TvDBGrid::SearchLookupColumn(QChar& Key) {
  TField* F = SelectedField();
  TDataSet* LDS = LookupListOf(F);
  if (!LDS || !LDS->Active()) return;
  TField* RF = LDS->FindField(F->LookupResultField());
  if (!RF) return;
  const bool FilterMode = FOptionsEx2->Editors()->AllowLookupFilter();
  String T = FSearchText;
  bool Found = true, Searched = false;
  if (FSearchingPrevNext != stFindFirst) {
    Found = ScanForSearchText(LDS, RF, T, FSearchingPrevNext, false);
    Searched = true;
    FSearchingPrevNext = stFindFirst;
  } else if (Key == QChar(8)) {
    if (FSearchText.size() <= 1) {
      // Removing the last character also turns the lookup list's filter off.
      LDS->SetFiltered(false);
      ClearSearch();
      Key = QChar(0);
      return;
    }
    // A shorter text is not searched again; Searched stays false, so neither the list nor the
    // record changes.
    T.chop(1);
  } else if (Key == QChar(27)) {
    ClearSearch();
    Key = QChar(0);
    return;
  } else {
    if (!Key.isNull()) T += Key;
    Found = LocateSearchText(LDS, RF, T, Key) || ScanForSearchText(LDS, RF, T, stFindFirst, false);
    Searched = true;
    if (!Found) T = FSearchText;
  }
  const String KeyText = Key.isNull() ? String() : String(Key);
  Key = QChar(0);
  FSearchText = T;
  auto* List = dynamic_cast<TInplaceEditList*>(InplaceEditor());
  const bool Dropped = List && EditorMode() && List->ListVisible();
  if (Searched && Found && Dropped) {
    // The dropped list points at the found entry.
    auto* Ex = dynamic_cast<TvDBGridInplaceEditEx*>(List);
    if (Ex && Ex->DataList() && List->ListControl() == Ex->DataList()) {
      Ex->DataList()->SelectCurrent();
    } else {
      const int Index = List->PickList()->IndexOf(RF->DisplayText());
      if (Index >= 0) List->ActiveList()->SetItemIndex(Index);
    }
  } else if (Searched && Found) {
    // The record's key fields take the found entry's key.
    const QStringList Keys = F->KeyFields().split(u';', Qt::SkipEmptyParts);
    const QStringList LKeys = F->LookupKeyFields().split(u';', Qt::SkipEmptyParts);
    // Key fields are paired by position: the record's first key field gets the first lookup key
    // field's value, and so on.
    for (int I = 0; I < Keys.size() && I < LKeys.size(); ++I) {
      TField* K = F->DataSet()->FindField(Keys[I].trimmed());
      TField* LK = LDS->FindField(LKeys[I].trimmed());
      if (K && LK) K->SetValue(LK->Value());
    }
  }
  // In lookup filter mode the lookup dataset is filtered by the text after positioning.
  if (Searched && Found && FilterMode) ApplySearchFilter(LDS, RF, false);
  if (TInplaceEdit* E = InplaceEditor(); E && EditorMode() && !Dropped) {
    E->SetText(RF->AsString());
    // The editor shows the found text with the typed part left unselected and the rest selected to
    // the end.
    E->SetSelStart(Found ? int(T.size()) : 0);
    E->SetSelLength(1000);
  }
  if (T.isEmpty()) return;
  const String Hint = VelmCompConfig().vDBComponentsCfg.ShowSimpleLookupHint
                          ? T
                          : BuildSearchHint(T, KeyText, 0, Found, FilterMode, LDS->Filtered());
  ShowSearchHint(Hint, nullptr, false);
}

// Completes the editor text from the column's pick list while the editor still holds the last
// completion: the selection must start after the typed prefix and run to the text's end.
void TvDBGrid::SearchPickListColumn(QChar& Key) {
  TInplaceEdit* E = InplaceEditor();
  if (!E || !EditorMode() || !CanEditModify()) return;
  const String Text = E->Text();
  // If the user moved the caret or changed the selection, the stored prefix no longer applies and
  // is dropped.
  if (FSearchText.size() != E->SelStart() || E->SelStart() + E->SelLength() != Text.size()) {
    FSearchText.clear();
    return;
  }
  TStrings* Items = Columns()->Items(SelectedIndex())->PickList();
  if (Key == QChar(8)) {
    FSearchText.chop(1);
    E->SetText(FSearchText);
    E->SetSelStart(int(FSearchText.size()));
    Key = QChar(0);
    return;
  }
  if (Key < QChar(u' ')) return;
  const String T = FSearchText + Key;
  // The first entry starting with the prefix, in any case, fills the editor and the grid's edit
  // text, and the completed part is selected.
  for (int I = 0; I < Items->Count(); ++I)
    if (Items->Strings(I).startsWith(T, Qt::CaseInsensitive)) {
      FSearchText = T;
      E->SetText(Items->Strings(I));
      SetEditText(Col(), Row(), Items->Strings(I));
      E->SetSelStart(int(T.size()));
      E->SetSelLength(int(Items->Strings(I).size() - T.size()));
      Key = QChar(0);
      return;
    }
  // Without a match the prefix still grows and the character goes on to the editor.
  FSearchText = T;
}

void TvDBGrid::ClearSearch() {
  if (FTimer) FTimer->SetEnabled(false);
  FSearchText.clear();
  FSearchingPrevNext = stFindFirst;
  if (OwnHintWin) OwnHintWin->ReleaseHint();
  // Brings back the application's hint pause kept in oldHintPause.
  if (Application) Application->SetHintPause(oldHintPause);
  HintWindow()->ReleaseHint();
  SetCursor(crDefault);
  if (TInplaceEdit* E = InplaceEditor(); E && E->Visible()) {
    E->SetSelStart(0);
    E->SetSelLength(1000);
  }
}

bool TvDBGrid::RepeatTypeAheadSearch(bool Backward) {
  // Does nothing and returns false unless a type-ahead search is running.
  if (!IsTypeAheadActive()) return false;
  FSearchingPrevNext = Backward ? stFindPrev : stFindNext;
  QChar K(0);
  if (EditorMode() && LookupListOf(SelectedField())) SearchLookupColumn(K);
  else SearchTextColumn(K);
  FSearchingPrevNext = stFindFirst;
  return true;
}

bool TvDBGrid::SwitchLookupFilter(bool Off) {
  TField* F = SelectedField();
  TDataSet* LDS = LookupListOf(F);
  if (!LDS) return false;
  // Turning the filter on needs a running search and a filter that could be built; otherwise false
  // is returned and nothing is searched.
  if (Off) LDS->SetFiltered(false);
  else if (!IsTypeAheadActive() || !ApplySearchFilter(LDS, LDS->FindField(F->LookupResultField()), false))
    return false;
  QChar K(0);
  // A null-key search refreshes the position and hint under the changed filter.
  SearchLookupColumn(K);
  return true;
}

bool TvDBGrid::ApplySearchFilter(TDataSet* DS, TField* F, bool ForGrid) {
  if (!DS || !F) return false;
  String Cond;
  if (dynamic_cast<TBooleanField*>(F) || dynamic_cast<TNumericField*>(F) || dynamic_cast<TDateTimeField*>(F)) {
    // Booleans, numbers and dates filter on the field's value in the current record, which is the
    // record the search found.
    Cond = FieldValueFilter(F, FieldValueFilterText(F), F->IsNull());
  } else if (dynamic_cast<TStringField*>(F) || IsMemoField(F)) {
    const QChar Like = FOptionsEx2->Filters()->GetTextFilterLikeChar();
    // Text and memo fields put the configured like character on both sides of the search text, so
    // the text matches anywhere in the value.
    Cond = BuildFieldFilterBasic(F, String(Like) + FSearchText + Like, false,
                                 FOptionsEx2->Filters()->GetTextFilterLikeOperator());
  } else {
    return false;
  }
  if (Cond.isEmpty()) return false;
  // The grid's filter goes through ApplyFilterText; a lookup list's filter goes through
  // ApplyDataSetFilter.
  return ForGrid ? ApplyFilterText(DS, Cond, true) : ApplyDataSetFilter(DS, Cond, false);
}

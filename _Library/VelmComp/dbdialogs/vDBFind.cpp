/*
 * Runs the find dialog over the dataset behind a component. ShowFindDialogEx fills the form
 * through RunDBDlgForm. FormShow builds FN and lbLabels in parallel, tagging each field with 0 for
 * the searched dataset or a detail index + 1, then applies the saved order and choice. btFindClick
 * steps the cursor once and calls Search, which scans records and, per record, filtered detail
 * records, leaving FoundIndex, FoundFieldText and the Seek/Detail/Lookup fields as shared state.
 * FormClose, when btFindClick lifted the master link, places the master on the found record,
 * restores the link, finds that record again and saves state.
 */
#include "vDBFind.h"

#include "DB.h"
#include "PropSaveFile.h"
#include "SysUtils.h"
#include "VelmCompGlobalCfg.h"
#include "vdbtool.h"
#include "vdlg.h"
#include "vtool.h"

#include "TVDBFINDFORM_dfm.inc"

TvDBFindForm* vDBFindForm = nullptr;

namespace {

// Stores a small integer in a TStringList object slot. 0 marks a field of the searched dataset,
// and D + 1 marks detail definition D.
TObject* DefTag(int Index) { return reinterpret_cast<TObject*>(NativeInt(Index)); }

}  // namespace

bool ShowFindDialog(TComponent* Component, bool Sorted) {
  return ShowFindDialogEx(Component, nullptr, String(), String(), nullptr, {}, Sorted);
}

bool ShowFindDialogEx(TComponent* Component, TDataSource* MDMasterDataset, const String& MDMasterField,
                      const String& MDDetailField, TChangeMasterDetailProc MDChangeProc,
                      const TFindDefDetailArr& DefDetailArr, bool Sorted) {
  // An inactive or missing dataset returns false without creating the form.
  if (!IsDatasetActive(Component)) return false;
  return RunDBDlgForm<TvDBFindForm>(vDBFindForm, [&](TvDBFindForm* F) {
    F->GDS = Component;
    F->MDMasterDataset = MDMasterDataset;
    F->MDMasterField = MDMasterField;
    F->MDDetailField = MDDetailField;
    F->MDChangeProc = MDChangeProc;
    F->DefDetailArr = DefDetailArr;
    F->Sorted = Sorted;
    const TvDBFindCfg& Cfg = VelmCompConfig().vDBFindCfg;
    F->cbDelQuotes->SetVisible(Cfg.ShowDelQuotes);
    // Hidden options are unchecked so they cannot affect the search unseen.
    if (!Cfg.ShowDelQuotes) F->cbDelQuotes->SetChecked(false);
    F->chIgnoreDiacritics->SetVisible(Cfg.ShowIgnoreDiacritics);
    if (!Cfg.ShowIgnoreDiacritics) F->chIgnoreDiacritics->SetChecked(false);
  });
}

TvDBFindForm::TvDBFindForm(TComponent* AOwner) : TvDBDlgBaseForm(AOwner, false) { InitComponents(); }

TvDBFindForm::~TvDBFindForm() = default;

TDataSet* TvDBFindForm::DataSet() const { return GetDataSetOf(GDS); }

String TvDBFindForm::GridKey() const { return ComponentKey(GDS); }

void TvDBFindForm::FormCreate(TObject* Sender) {
  inherited::FormCreate(Sender);
  FN = std::make_unique<TStringList>();
  const TvDBFindCfg& Cfg = VelmCompConfig().vDBFindCfg;
  rgOpt->SetItemIndex(Cfg.LastOptIndex);
  cbCase->SetChecked(Cfg.LastCaseSens);
  eText->SetText(Cfg.LastFindStr);
  btFindNext->SetEnabled(!eText->Text().isEmpty());
  MDShowAllDetail = false;
  // The search text and compare mode are kept per grid, the other boxes for all grids.
  vDlgPropSave->StdCtrl()->OnGetKeyString = [this](TComponent* Comp, String& Key) {
    // The search text and compare mode are keyed by the grid, while other controls keep the
    // incoming key. For example, a grid key "K" gives "K.eText".
    Key = (Comp == eText || Comp == rgOpt ? GridKey() : Key) + u'.' + Comp->Name();
  };
}

void TvDBFindForm::FormDestroy(TObject*) {
  TvDBFindCfg& Cfg = VelmCompConfig().vDBFindCfg;
  Cfg.LastOptIndex = rgOpt->ItemIndex();
  Cfg.LastCaseSens = cbCase->Checked();
  Cfg.LastFindStr = eText->Text();
}

void TvDBFindForm::FormShow(TObject* Sender) {
  inherited::FormShow(Sender);
  lblResult->Font()->SetStyle(TFontStyles{fsBold});
  lblResult->SetCaption(String());
  mInfo->Lines()->Clear();

  const Byte Flags = MakeFieldListFlags(false, true, true, true, false, false, false);
  TStringList Caps;
  // Same source and flags, once for names and once with flfCaptions for labels, so FN and lbLabels
  // line up by index.
  GetFieldList(DlgFieldListSource(GDS), FN.get(), Flags);
  GetFieldList(DlgFieldListSource(GDS), &Caps, Byte(Flags | flfCaptions));
  lbLabels->Items()->Assign(&Caps);
  for (int I = 0; I < FN->Count(); ++I) FN->SetObjects(I, DefTag(0));

  for (size_t D = 0; D < DefDetailArr.size(); ++D) {
    const TFindDefDetailRec& Def = DefDetailArr[D];
    if (!Def.DetailDataset || !Def.DetailDataset->Active()) continue;
    for (const String& Part : Def.DetailListFieldNames.split(u';')) {
      const String Name = Part.trimmed();
      if (Name.isEmpty()) continue;
      TField* F = Def.DetailDataset->FindField(Name);
      // Detail names are checked in the detail first and then in its lookup dataset; names found
      // in neither are left out of both lists.
      if (!F && Def.LookupDataset && Def.LookupDataset->Active()) F = Def.LookupDataset->FindField(Name);
      if (!F) continue;
      FN->AddObject(Name, DefTag(int(D) + 1));
      lbLabels->Items()->Add(F->DisplayLabel());
    }
  }
  lbLabels->SetItemIndex(0);
  for (int I = 0; I < lbLabels->Items()->Count(); ++I) lbLabels->SetSelected(I, true);
  // Sorting comes before ReadFieldOrder, so a saved order overrides it.
  if (Sorted) SortList();

  vDlgPropSave->ReadProperties();
  ReadFieldOrder();
  if (lbLabels->Items()->Count() > 0) lbLabels->SetItemIndex(0);
  if (eText->CanFocus()) eText->SetFocus();
}

void TvDBFindForm::ReadFieldOrder() {
  TPropSaveFile* PS = vDlgPropSave->PropSaveFile();
  if (!PS || VelmCompConfig().vDBToolCfg.vDlg_BlockStoringGridFields) return;
  const String P = GridKey();
  TStringList Order;
  PS->ReadStrings(P + QStringLiteral(".Order"), &Order);
  int Pos = 0;
  for (int I = 0; I < Order.Count(); ++I) {
    const int Idx = FN->IndexOf(Order.Strings(I));
    // Moves each saved name to the next free slot Pos. For example, FN [A,B,C] with Order [C,A]
    // gives [C,A,B]. Names no longer in FN are ignored, and a repeated name is already before Pos.
    if (Idx >= Pos) MoveItem(Idx, Pos++);
    else if (Idx >= 0 && Idx < Pos) continue;  // named twice
  }
  TStringList Sel;
  PS->ReadStrings(P + QStringLiteral(".Selected"), &Sel);
  // With no saved choice the default of every field selected stays.
  if (Sel.Count() == 0) return;
  for (int I = 0; I < lbLabels->Items()->Count(); ++I) lbLabels->SetSelected(I, false);
  for (int I = 0; I < Sel.Count(); ++I) {
    const int Idx = FN->IndexOf(Sel.Strings(I));
    // Indexes lbLabels by FN position, which relies on the two lists staying parallel.
    if (Idx >= 0) lbLabels->SetSelected(Idx, true);
  }
}

void TvDBFindForm::SaveFieldOrder() {
  TPropSaveFile* PS = vDlgPropSave->PropSaveFile();
  if (!PS || VelmCompConfig().vDBToolCfg.vDlg_BlockStoringGridFields) return;
  const String P = GridKey();
  PS->WriteStrings(P + QStringLiteral(".Order"), FN.get());
  TStringList Sel;
  for (int I = 0; I < FN->Count(); ++I)
    if (lbLabels->Selected(I)) Sel.Add(FN->Strings(I));
  // The Selected section is erased before the current choice is written.
  PS->EraseSection(P + QStringLiteral(".Selected"));
  PS->WriteStrings(P + QStringLiteral(".Selected"), &Sel);
}

void TvDBFindForm::MoveItem(int From, int To) {
  const int N = lbLabels->Items()->Count();
  if (From < 0 || To < 0 || From >= N || To >= N || From == To) return;
  // Selection flags are captured and moved with the item, so FN, the labels and the selection stay
  // in step.
  std::vector<bool> Sel(static_cast<size_t>(N), false);
  for (int I = 0; I < N; ++I) Sel[size_t(I)] = lbLabels->Selected(I);
  const bool Moved = Sel[size_t(From)];
  Sel.erase(Sel.begin() + From);
  Sel.insert(Sel.begin() + To, Moved);
  FN->Move(From, To);
  lbLabels->Items()->Move(From, To);
  for (int I = 0; I < N; ++I) lbLabels->SetSelected(I, Sel[size_t(I)]);
}

void TvDBFindForm::SortList() {
  const int N = lbLabels->Items()->Count();
  // Selection sort by label, ignoring case, done through MoveItem so FN follows the labels.
  for (int I = 0; I < N; ++I) {
    int Min = I;
    for (int J = I + 1; J < N; ++J)
      if (AnsiCompareText(lbLabels->Items()->Strings(J), lbLabels->Items()->Strings(Min)) < 0) Min = J;
    MoveItem(Min, I);
  }
  if (N > 0) lbLabels->SetItemIndex(0);
}

void TvDBFindForm::btUpClick(TObject*) {
  const int I = lbLabels->ItemIndex();
  if (I <= 0) return;
  MoveItem(I, I - 1);
  lbLabels->SetItemIndex(I - 1);
}

void TvDBFindForm::btDownClick(TObject*) {
  const int I = lbLabels->ItemIndex();
  if (I < 0 || I + 1 >= lbLabels->Items()->Count()) return;
  MoveItem(I, I + 1);
  lbLabels->SetItemIndex(I + 1);
}

void TvDBFindForm::btSortAnchorClick(TObject*, const String&) { SortList(); }

void TvDBFindForm::btSelAllAnchorClick(TObject*, const String&) {
  for (int I = 0; I < lbLabels->Items()->Count(); ++I) lbLabels->SetSelected(I, true);
  if (lbLabels->Items()->Count() > 0) lbLabels->SetItemIndex(0);
}

void TvDBFindForm::btClearHistAnchorClick(TObject*, const String&) {
  const String Keep = eText->Text();
  eText->Items()->Clear();
  eText->SetText(Keep);
}

void TvDBFindForm::FormResize(TObject*) {
  btClearHist->SetLeft(eText->Left() + eText->Width() - btClearHist->Width());
  btSort->SetLeft(btUp->Left() - 8 - btSort->Width());
  btSelAll->SetLeft(lbLabels->Left() + lbLabels->Width() - btSelAll->Width() - btSort->Width() - 16);
}

bool TvDBFindForm::Search(bool Backward) {
  TDataSet* DS = DataSet();
  FoundIndex = -1;
  if (!DS) return false;
  const bool Case = cbCase->Checked(), Plain = chIgnoreDiacritics->Checked();
  // Ignoring case upper-cases both sides. Ignoring diacritics strips them from both, so the search
  // text and field text are folded the same way.
  auto Fold = [Case, Plain](String S) {
    if (!Case) S = S.toUpper();
    if (Plain) S = RemoveDiacritics(S);
    return S;
  };
  const String S = Fold(eText->Text());
  const int Mode = rgOpt->ItemIndex();
  auto Matches = [&](TField* F) {
    const String T = Fold(F->AsString());
    switch (Mode) {
      // Mode 0 needs equal text, so an empty search text matches empty fields. Prefix and contains
      // modes never match an empty text.
      case 0: return T == S;
      case 1: return !S.isEmpty() && T.startsWith(S);
      default: return !S.isEmpty() && T.contains(S);
    }
  };

  // Each detail's own filter comes back after the search.
  struct TSavedFilter {
    TDataSet* DS;
    String Text;
    bool Filtered;
    TFilterOptions Options;
  };
  // Each active detail's filter, filter flag and options are restored after the scan, whether it
  // ends normally or by an exception.
  std::vector<TSavedFilter> Saved;
  for (const TFindDefDetailRec& Def : DefDetailArr)
    if (Def.DetailDataset && Def.DetailDataset->Active())
      Saved.push_back({Def.DetailDataset, Def.DetailDataset->Filter(), Def.DetailDataset->Filtered(),
                       Def.DetailDataset->FilterOptions()});

  // The fields of the searched dataset, resolved once.
  const int Count = FN->Count();
  std::vector<TField*> Own(size_t(Count), nullptr);
  std::vector<int> Selected;
  for (int I = 0; I < Count; ++I) {
    if (!lbLabels->Selected(I)) continue;
    Selected.push_back(I);
    // Fields of the searched dataset are looked up once here. Detail fields are looked up per
    // record because the detail and lookup datasets differ per definition.
    if (ListObjectToInt(FN->Objects(I)) == 0) Own[size_t(I)] = DS->FindField(FN->Strings(I));
  }

  DS->DisableControls();
  // AfterScroll is detached during the scan and called once at the end, so handlers see only the
  // final record.
  TDataSetNotifyEvent OldAfterScroll = DS->AfterScroll;
  DS->AfterScroll = nullptr;
  const TCursor OldCursor = CursorSQLWait();
  bool Found = false;
  try {
    // The loop breaks before stepping, so a match leaves the dataset on the matching record.
    while (!Found && (Backward ? !DS->Bof() : !DS->Eof())) {
      for (const TFindDefDetailRec& Def : DefDetailArr) {
        if (!Def.DetailDataset || !Def.DetailDataset->Active()) continue;
        TField* DK = Def.DetailDataset->FindField(Def.DetailKeyFieldName);
        if (!DK) throw Exception(QStringLiteral("Detail KeyField \"%1\" not found.").arg(Def.DetailKeyFieldName));
        TField* MK = DS->FindField(Def.MasterKeyFieldName);
        if (!MK) throw Exception(QStringLiteral("Master KeyField \"%1\" not found.").arg(Def.MasterKeyFieldName));
        // Limits each detail to the records whose key equals the current master key; a missing key
        // field aborts the search with an exception.
        Def.DetailDataset->SetFilter(FieldValueFilter(DK, FieldValueFilterText(MK), MK->IsNull()));
        Def.DetailDataset->SetFiltered(true);
        Def.DetailDataset->First();
      }
      // Fields are tried in list order, and the first match wins.
      for (int I : Selected) {
        const int D = ListObjectToInt(FN->Objects(I));
        if (D == 0) {
          SeekField = Own[size_t(I)];
          if (SeekField && Matches(SeekField)) {
            FoundIndex = I;
            FoundFieldText = SeekField->AsString();
            Found = true;
            break;
          }
          continue;
        }
        const TFindDefDetailRec& Def = DefDetailArr[size_t(D - 1)];
        if (!Def.DetailDataset || !Def.DetailDataset->Active()) continue;
        DetailDataset = Def.DetailDataset;
        DetailDataset->First();
        DetailLookupField = nullptr;
        SeekField = DetailDataset->FindField(FN->Strings(I));
        if (!SeekField && Def.LookupDataset && Def.LookupDataset->Active()) {
          DetailLookupField = DetailDataset->FindField(Def.DetailLookupFieldName);
          DetailLookupDataset = Def.LookupDataset;
          LookupKeyField = DetailLookupDataset->FindField(Def.LookupKeyFieldName);
          SeekField = DetailLookupDataset->FindField(FN->Strings(I));
        }
        if (!SeekField) continue;
        for (; !DetailDataset->Eof(); DetailDataset->Next()) {
          // Through a lookup, each detail record must locate its lookup record. The first failure
          // ends the scan of this field for this master record.
          if (DetailLookupField &&
              !(LookupKeyField && LocateFieldValue(LookupKeyField, DetailLookupField->Value(), false)))
            break;
          if (Matches(SeekField)) {
            FoundIndex = I;
            FoundFieldText = SeekField->AsString();
            Found = true;
            break;
          }
        }
        if (Found) break;
      }
      if (Found) break;
      if (Backward) DS->Prior();
      else DS->Next();
    }
  } catch (...) {
    for (const TSavedFilter& F : Saved) RestoreDataSetFilter(F.DS, F.Text, F.Filtered, F.Options);
    DS->EnableControls();
    DS->AfterScroll = OldAfterScroll;
    if (OldAfterScroll) OldAfterScroll(DS);
    SetScreenCursor(OldCursor);
    throw;
  }
  for (const TSavedFilter& F : Saved) RestoreDataSetFilter(F.DS, F.Text, F.Filtered, F.Options);
  DS->EnableControls();
  DS->AfterScroll = OldAfterScroll;
  if (OldAfterScroll) OldAfterScroll(DS);
  SetScreenCursor(OldCursor);
  if (!Found) FoundIndex = -1;
  return Found;
}

void TvDBFindForm::btFindClick(TObject* Sender) {
  TDataSet* DS = DataSet();
  if (!DS) return;
  // Double quotes are removed from the text itself before it enters the history.
  if (cbDelQuotes->Checked()) eText->SetText(eText->Text().remove(QLatin1Char('"')));
  AddToDlgHistory(eText, eText->Text());
  // The master link is lifted once per dialog session and comes back in FormClose.
  if (MDMasterDataset && !MDShowAllDetail) {
    MDShowAllDetail = true;
    const TCursor Old = CursorHourGlass();
    if (MDChangeProc) MDChangeProc(DS, MDMasterDataset, true);
    SetScreenCursor(Old);
  }
  const bool Backward = Sender == btFindPrev;
  // Next and Prior first step off the current record, so a repeated search does not find it again;
  // plain Find restarts at First.
  if (Sender == btFindNext) DS->Next();
  else if (Backward) DS->Prior();
  else DS->First();

  const bool NextWas = btFindNext->Enabled(), PrevWas = btFindPrev->Enabled();
  btFind->SetEnabled(false);
  btFindNext->SetEnabled(false);
  btFindPrev->SetEnabled(false);
  lblResult->SetCaption(QStringLiteral("Searching..."));
  mInfo->Lines()->Clear();
  mInfo->HighlightWords()->Clear();
  Repaint();

  bool Found = false;
  try {
    Found = Search(Backward);
  } catch (...) {
    btFind->SetEnabled(true);
    // After an exception, the button opposite the search direction keeps its earlier state, and
    // the one in the search direction is disabled.
    btFindNext->SetEnabled(Backward && NextWas);
    btFindPrev->SetEnabled(!Backward && PrevWas);
    lblResult->SetCaption(String());
    throw;
  }
  if (Found) {
    lblResult->SetCaption(QStringLiteral("%1. %2:").arg(QStringLiteral("Found"), lbLabels->Items()->Strings(FoundIndex)));
    mInfo->SetText(FoundFieldText);
    if (FoundFieldText.compare(eText->Text(), Qt::CaseInsensitive) != 0 && !eText->Text().isEmpty()) {
      mInfo->HighlightWords()->Add(eText->Text());
      // For example, "apple" in "Big Apple" gives index 4, so P is 5. When the text is absent,
      // indexOf gives -1, so P is 0.
      const int P = int(FoundFieldText.indexOf(eText->Text(), 0, Qt::CaseInsensitive)) + 1;
      mInfo->SetSelStart(std::max(P, 0));
    }
  } else {
    lblResult->SetCaption(QStringLiteral("Not found"));
    if (chShowMsg->Checked()) DlgWarning(QStringLiteral("Not found"));
  }
  eText->SelectAll();
  btFind->SetEnabled(true);
  // A failed backward search disables Prev but keeps Next as it was, and a failed forward search
  // does the reverse.
  btFindNext->SetEnabled(Found || (Backward && NextWas));
  btFindPrev->SetEnabled(Found || (!Backward && PrevWas));
  if (eText->CanFocus()) eText->SetFocus();
  if (Found) {
    TvButton* Focus = Backward ? btFindPrev : btFindNext;
    if (Focus->CanFocus()) Focus->SetFocus();
    if (VelmCompConfig().vDBFindCfg.OnFoundEvent) VelmCompConfig().vDBFindCfg.OnFoundEvent(GDS);
    if (chCloseFound->Checked()) Close();
  }
}

void TvDBFindForm::FormClose(TObject* Sender, TCloseAction& Action) {
  TDataSet* DS = DataSet();
  if (MDShowAllDetail && DS) {
    // Only a found field of the searched dataset can place the master: a
    // detail or lookup field, or a field gone with the master link, skips it.
    TField* Found = FoundIndex >= 0 && FoundIndex < FN->Count() && ListObjectToInt(FN->Objects(FoundIndex)) == 0
                        ? DS->FindField(FN->Strings(FoundIndex))
                        : nullptr;
    const String FoundName = Found ? Found->FieldName() : String();
    Variant V;
    if (Found) {
      V = Found->Value();
      std::vector<Variant> Keys;
      bool AllThere = true;
      for (const String& Part : MDDetailField.split(u';')) {
        TField* F = DS->FindField(Part.trimmed());
        if (!F) AllThere = false;
        else Keys.push_back(F->Value());
      }
      TDataSet* Master = MDMasterDataset ? MDMasterDataset->DataSet() : nullptr;
      // One key field locates by its value; several ";"-separated fields locate with a variant
      // array.
      if (Master && AllThere && !Keys.empty())
        Master->Locate(MDMasterField, Keys.size() == 1 ? Keys[0] : VarArrayOf(Keys), {});
    }
    MDShowAllDetail = false;
    const TCursor Old = CursorHourGlass();
    if (MDChangeProc) MDChangeProc(DS, MDMasterDataset, false);
    SetScreenCursor(Old);
    // After the link returns, walks forward from the current record until the found field holds
    // the remembered value again, or reaches the end.
    if (TField* F = FoundName.isEmpty() ? nullptr : DS->FindField(FoundName)) {
      while (!DS->Eof() && !VarSameValue(F->Value(), V)) DS->Next();
    }
  }
  // State is saved on every close, whether the master link was lifted or not.
  vDlgPropSave->SaveProperties();
  SaveFieldOrder();
  inherited::FormClose(Sender, Action);
}

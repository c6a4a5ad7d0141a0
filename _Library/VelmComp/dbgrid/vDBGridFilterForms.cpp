// The column filter windows of the data grid.
#include "vDBGridFilterForms.h"

#include "PropSaveFile.h"
#include "PropSaveMain.h"
#include "VelmCompGlobalCfg.h"
#include "vDBGrid.h"
#include "vDBGridOptions.h"
#include "vdbtool.h"
#include "vdlg.h"
#include "vtool.h"

#include <QApplication>
#include <cmath>

#include "TVDBGRIDFILTERCONDFORM_dfm.inc"
#include "TVDBGRIDFILTERFORM_dfm.inc"

void vdbgridfilter::PreparePeriodMenu(TPopupMenu* Menu, TDateTime Today, const TNotifyEvent& OnClick) {
  Word Y, M, D;
  DecodeDate(Today, Y, M, D);
  for (int I = 0; I < Menu->Items()->Count(); ++I) {
    TMenuItem* Sub = Menu->Items()->Items(I);
    for (int J = 0; J < Sub->Count(); ++J) {
      TMenuItem* It = Sub->Items(J);
      if (It->Caption() == QLatin1String("-")) continue;
      It->OnClick = OnClick;
      if (It->Name().startsWith(QLatin1String("aYear"))) It->SetCaption(QString::number(int(Y) + int(It->Tag())));
      if (It->Name().startsWith(QLatin1String("aMonth")) && It->Tag() >= 1 && It->Tag() <= 12)
        It->SetCaption(FormatSettings.LongMonthNames[size_t(It->Tag() - 1)]);
    }
  }
}

namespace {

const String SelectAllText = QStringLiteral("(select all)");

TvDBGridFilterCondForm* FilterCondForm = nullptr;

}  // namespace

// ---- the condition dialog ---------------------------------------------------------------

TvDBGridFilterCondForm::TvDBGridFilterCondForm(TComponent* AOwner) : TvDlgBaseForm(AOwner, false) {
  InitComponents();
}

void TvDBGridFilterCondForm::FormCreate(TObject* Sender) {
  inherited::FormCreate(Sender);
  DlgPropSave->SetFormSavePos(false);
  DlgPropSave->SetPropSaveEvents(pseNone);
  DlgPropSave->StdCtrl()->Components()->SetText(
      QStringLiteral("cbValText1_nostore\neValDate1\neValDate2\neValNum1\neValNum2\nlbSignDate_nostore\n"
                     "lbSignNum_nostore\nlbSignText_nostore"));
  vdbgridfilter::PreparePeriodMenu(pmPeriod, Date(), [this](TObject* S) { mnPeriodClick(S); });
  eValDate1->SetDate(Date());
  eValDate2->SetDate(Date());
}

void TvDBGridFilterCondForm::InitCond(TDBGrid* DBGrid, TField* DisplayField) {
  Gr = DBGrid;
  Fld = DisplayField;
  if (Fld) SetCaption(Fld->DisplayLabel());
  if (Fld) DlgPropSave->SetFormKey(Fld->FieldName());
  FilterString.clear();
  for (TListBox* L : {lbSignNum_nostore, lbSignText_nostore, lbSignDate_nostore}) L->SetItemIndex(0);
  for (TTabSheet* T : {tsNum, tsText, tsDate}) T->SetTabVisible(false);
  if (Fld && dynamic_cast<TNumericField*>(Fld)) pc->SetActivePage(tsNum);
  else if (Fld && IsDateTimeField(Fld)) pc->SetActivePage(tsDate);
  else pc->SetActivePage(tsText);
}

void TvDBGridFilterCondForm::FormShow(TObject* Sender) {
  inherited::FormShow(Sender);
  lbSignNum_nostoreClick(nullptr);
  lbSignDate_nostoreClick(nullptr);
  if (pc->ActivePage() == tsNum) {
    eValNum1Change(nullptr);
    if (eValNum1->CanFocus()) eValNum1->SetFocus();
  } else if (pc->ActivePage() == tsText) {
    cbValText1_nostoreChange(nullptr);
    if (cbValText1_nostore->CanFocus()) cbValText1_nostore->SetFocus();
  } else if (eValDate1->CanFocus()) {
    eValDate1->SetFocus();
  }
}

void TvDBGridFilterCondForm::lbSignNum_nostoreClick(TObject*) {
  const bool Between = lbSignNum_nostore->ItemIndex() == vdbgridfilter::nsBetween;
  lblValNum2->SetVisible(Between);
  eValNum2->SetVisible(Between);
  eValNum1Change(nullptr);
}

void TvDBGridFilterCondForm::lbSignDate_nostoreClick(TObject*) {
  const bool Period = lbSignDate_nostore->ItemIndex() == vdbgridfilter::dsPeriod;
  lblValDate2->SetVisible(Period);
  eValDate2->SetVisible(Period);
  btPeriod->SetVisible(Period);
}

void TvDBGridFilterCondForm::cbValText1_nostoreChange(TObject*) {
  if (pc->ActivePage() != tsText) return;
  const int S = lbSignText_nostore->ItemIndex();
  btOk->SetEnabled(S == vdbgridfilter::tsEqual || S == vdbgridfilter::tsNotEqual ||
                   !cbValText1_nostore->Text().isEmpty());
}

void TvDBGridFilterCondForm::eValNum1Change(TObject*) {
  if (pc->ActivePage() != tsNum) return;
  btOk->SetEnabled(!eValNum1->Text().trimmed().isEmpty() &&
                   (!eValNum2->Visible() || !eValNum2->Text().trimmed().isEmpty()));
}

void TvDBGridFilterCondForm::mnPeriodClick(TObject* Sender) {
  auto* It = dynamic_cast<TMenuItem*>(Sender);
  if (!It) return;
  TDateTime D1 = 0, D2 = 0;
  const TDateTime Today = FixedToday > 0 ? FixedToday : Date();
  if (!vdbgridfilter::PeriodOfMenuItem(It->Name(), int(It->Tag()), Today, D1, D2)) return;
  eValDate1->SetDate(std::floor(D1));
  eValDate2->SetDate(std::floor(D2));
}

void TvDBGridFilterCondForm::btPeriodClick(TObject*) {
  const TPoint P = btPeriod->ClientToScreen(TPoint(0, btPeriod->Height()));
  pmPeriod->Popup(P.X, P.Y);
}

vdbgridfilter::TCondInput TvDBGridFilterCondForm::Input() const {
  vdbgridfilter::TCondInput In;
  if (pc->ActivePage() == tsNum) {
    In.Page = vdbgridfilter::TCondPage::Num;
    In.Sign = lbSignNum_nostore->ItemIndex();
    In.Num1 = eValNum1->Value();
    In.Num2 = eValNum2->Value();
  } else if (pc->ActivePage() == tsDate) {
    In.Page = vdbgridfilter::TCondPage::Date;
    In.Sign = lbSignDate_nostore->ItemIndex();
    In.Date1 = eValDate1->Date();
    In.Date2 = eValDate2->Date();
  } else {
    In.Page = vdbgridfilter::TCondPage::Text;
    In.Sign = lbSignText_nostore->ItemIndex();
    In.Text = cbValText1_nostore->Text();
  }
  return In;
}

void TvDBGridFilterCondForm::btOkClick(TObject*) {
  QChar LikeChar = u'*';
  String LikeOp = QStringLiteral("LIKE");
  if (auto* G = dynamic_cast<TvDBGrid*>(Gr)) {
    LikeChar = G->OptionsEx2()->Filters()->GetTextFilterLikeChar();
    LikeOp = G->OptionsEx2()->Filters()->GetTextFilterLikeOperator();
  }
  FilterString = BuildCondFilter(Fld, Input(), LikeChar, LikeOp);
}

// ---- the drop-down of values --------------------------------------------------------------

TvDBGridFilterForm::TvDBGridFilterForm(TComponent* AOwner) : TForm(AOwner) { InitComponents(); }

TvDBGridFilterForm::~TvDBGridFilterForm() = default;

void TvDBGridFilterForm::FormCreate(TObject*) {
  // The condition dialog's entries per field, kept for the run only.
  PropSaveFile1 = new TPropSaveFile(this);
  PropSaveFile1->SetDisableAll(true);
  PropSaveFile1->SetFileName(QStringLiteral("vDBGridFilterForm"));
}

void TvDBGridFilterForm::FormDestroy(TObject*) {}

void TvDBGridFilterForm::FormDeactivate(TObject*) {
  if (!Warning) Hide();
}

void TvDBGridFilterForm::LoadList(TDBGrid* DBGrid, TColumn* C) {
  Values.Clear();
  Order.clear();
  CheckBoxList->Items()->Clear();
  auto* G = dynamic_cast<TvDBGrid*>(DBGrid);
  TField* F = C ? C->Field() : nullptr;
  if (!G || !F || (!IsFilterableField(F) && !IsMemoField(F))) return;
  Gr = G;
  GridCol = C;
  DS = G->DataSource() ? G->DataSource()->DataSet() : nullptr;
  DisplayField = F;
  ValueField = F;
  if (F->FieldKind() == fkLookup && DS) ValueField = DS->FindField(F->KeyFields());
  if (!ValueField) ValueField = F;
  CheckAll = true;
  tbEnter->SetEnabled(IsDataField(F) && F->DataType() != ftBoolean);
  tbClear->SetEnabled(DS && DS->Filtered());
  maxw = 0;
  bool IsLoaded = false;
  const auto AddToList = [this](const String& Display, const String& Value, bool Checked) {
    if (Values.Add(Display, Value, Display == vdbgridfilter::EmptyText, Checked) && !Checked) CheckAll = false;
  };
  if (G->OnLoadFunnelFilter) G->OnLoadFunnelFilter(this, DS, F->FieldName(), AddToList, IsLoaded);
  if (!IsLoaded && DS) {
    Aborted = false;
    const int Count = DS->RecordCount();
    const bool Wait = Count < 0 || Count > 1000;
    if (Wait)
      ShowWaitMessageAbort(QStringLiteral("Loading") + QStringLiteral(" of data..."), G,
                           [this](TObject*) { Aborted = true; });
    struct TCloseWait {
      bool Shown;
      ~TCloseWait() {
        if (Shown) ShowWaitWindow(String(), nullptr, 0, nullptr);
      }
    } CloseWait{Wait};
    const bool All = Values.Scan(DS, DisplayField, ValueField, [&](int Done, int Total) {
      if (Wait && Done % 100 == 0 && Total > 0)
        ShowWaitWindow(QStringLiteral("Loading") + QStringLiteral(" of data..."), G,
                       int(std::lround(Done * 100.0 / Total)), [this](TObject*) { Aborted = true; });
      if (Wait) QApplication::processEvents();
      return !Aborted;
    });
    if (!All) CheckAll = false;
  }
  for (int I = 0; I < Values.Count(); ++I)
    if (Values.Item(I).Display != vdbgridfilter::EmptyText)
      maxw = std::max(maxw, CheckBoxList->Canvas()->TextWidth(Values.Item(I).Display));
  Order = Values.SortedOrder(IsDateTimeField(DisplayField), dynamic_cast<TNumericField*>(DisplayField) != nullptr);
  TStrings* Items = CheckBoxList->Items();
  Items->BeginUpdate();
  Items->Add(SelectAllText);
  for (int I : Order) Items->Add(Values.Item(I).Display);
  Items->EndUpdate();
  for (int I = 0; I < Items->Count(); ++I)
    CheckBoxList->SetChecked(I, CheckAll || (I > 0 && Values.Item(Order[size_t(I - 1)]).Visible));
}

void TvDBGridFilterForm::CheckBoxListClickCheck(TObject*) {
  const int I = CheckBoxList->ItemIndex();
  if (I == 0) {
    const bool On = CheckBoxList->Checked(0);
    for (int J = 1; J < CheckBoxList->Items()->Count(); ++J) CheckBoxList->SetChecked(J, On);
  } else if (I > 0 && !CheckBoxList->Checked(I)) {
    CheckBoxList->SetChecked(0, false);
  }
}

void TvDBGridFilterForm::CheckBoxListDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState) {
  TCanvas* C = CheckBoxList->Canvas();
  C->FillRect(Rect);
  const String Text = CheckBoxList->Items()->Strings(Index);
  const TvDBGridCfg& Cfg = VelmCompConfig().vDBGridCfg;
  TRect R = Rect;
  R.Left += 2;
  Cardinal Flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (Cfg.FilterListUseColumnAlignment && Index > 0 && Text != vdbgridfilter::EmptyText && GridCol &&
      GridCol->Alignment() != taLeftJustify) {
    if (R.Right - R.Left > maxw + 2) R.Right = R.Left + maxw + 2;
    Flags |= GridCol->Alignment() == taRightJustify ? DT_RIGHT : DT_CENTER;
  }
  const bool Bold = Index == 0 && Cfg.FilterListBoldSelectAll;
  if (Bold) C->Font()->SetStyle(C->Font()->Style() + fsBold);
  C->DrawText(Text, R, Flags);
  if (Bold) C->Font()->SetStyle(C->Font()->Style() - fsBold);
}

bool TvDBGridFilterForm::CheckedFilter(String& Filter) {
  Filter.clear();
  if (CheckBoxList->Items()->Count() == 0 || CheckBoxList->Checked(0)) return true;
  const int Max = VelmCompConfig().vDBGridCfg.FilterConditionMaxItems;
  std::vector<int> Checked;
  for (int I = 1; I < CheckBoxList->Items()->Count(); ++I)
    if (CheckBoxList->Checked(I)) Checked.push_back(Order[size_t(I - 1)]);
  if (Max > 0 && CheckBoxList->Items()->Count() > Max && int(Checked.size()) > Max) {
    Warning = true;
    struct TReset {
      bool& Flag;
      ~TReset() { Flag = false; }
    } Reset{Warning};
    DlgWarning(QStringLiteral("It generates too complex filter condition. Change filter setting or use text filter "
                              "instead."));
    return false;
  }
  try {
    Filter = BuildCheckedFilter(ValueField, Values, Checked);
  } catch (const EDatabaseError& E) {
    DlgWarning(E.Message());  // a value no filter names
    return false;
  }
  return true;
}

void TvDBGridFilterForm::Apply(const String& Filter) {
  if (!Gr) return;
  if (Gr->OnSetColumnFilter) {
    bool Result = true;
    Gr->OnSetColumnFilter(Gr, DS, ValueField, Filter, String(), this, Result);
    if (Result) {
      Hide();
      Gr->Invalidate();
      if (Gr->OnFilterChanged) Gr->OnFilterChanged(Gr);
    }
    return;
  }
  Gr->SetFilterForField(DisplayField, Filter, chAnd->Checked(), true, true);
  Hide();
}

void TvDBGridFilterForm::btOkClick(TObject*) {
  String Filter;
  if (CheckedFilter(Filter)) Apply(Filter);
}

void TvDBGridFilterForm::btCancelClick(TObject*) {
  Hide();
  if (Gr) Gr->SetFilteredFieldNames(Gr->FilteredFieldNames());
}

void TvDBGridFilterForm::tbClearClick(TObject*) { Apply(String()); }

void TvDBGridFilterForm::tbEnterClick(TObject*) {
  btCancelClick(nullptr);
  if (!Gr || !DisplayField) return;
  CreateFormOnce(FilterCondForm);
  struct TFree {
    ~TFree() { FreeFormOnce(FilterCondForm); }
  } Free;
  FilterCondForm->SetBiDiMode(BiDiMode());
  FilterCondForm->InitCond(Gr, DisplayField);
  FilterCondForm->DlgPropSave->SetPropSaveFile(PropSaveFile1);
  FilterCondForm->DlgPropSave->ReadProperties();
  TComboBox* Combo = FilterCondForm->cbValText1_nostore;
  const String Kept = Combo->Text();
  TStrings* Items = Combo->Items();
  Items->Clear();
  for (int I = 1; I < CheckBoxList->Items()->Count(); ++I) {
    const String S = CheckBoxList->Items()->Strings(I);
    if (I == 1 && S == vdbgridfilter::EmptyText) continue;
    Items->Add(S);
  }
  // The list selects no value of its own: the stored entry, or nothing.
  Combo->SetItemIndex(-1);
  if (!Kept.isEmpty()) Combo->SetText(Kept);
  if (FilterCondForm->ShowModal() == mrOk) {
    Apply(FilterCondForm->FilterString);
    FilterCondForm->DlgPropSave->SaveProperties();
  }
}

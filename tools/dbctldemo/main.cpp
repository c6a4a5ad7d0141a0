// The data-aware memo, check boxes, move buttons, bound labels and the lookup
// list over an in-memory table. "edit" starts with the record in edit state.
#include "Forms.h"
#include "MemDataSet.h"
#include "vDBComponents.h"

#include <QApplication>

namespace {

TMemDataSet* Table(TComponent* Owner) {
  auto* T = new TMemDataSet(Owner);
  T->FieldDefs()->Add("ID", ftInteger);
  T->FieldDefs()->Add("Name", ftWideString, 20, true);
  T->FieldDefs()->Add("Note", ftWideMemo);
  T->FieldDefs()->Add("Active", ftBoolean);
  T->CreateDataSet();
  const char* Names[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
  for (int I = 0; I < 5; ++I) {
    T->Append();
    T->FieldByName("ID")->SetAsInteger(I + 1);
    T->FieldByName("Name")->SetAsString(QString::fromLatin1(Names[I]));
    T->FieldByName("Note")->SetAsString(
        QStringLiteral("Caption = 'Open {file}'\r\nHint = \"Opens a <b>file</b>\"\r\n{ comment over\r\ntwo lines }\r\n"
                       "key\tvalue; the key word"));
    T->FieldByName("Active")->SetAsBoolean(I % 2 == 0);
    T->Post();
  }
  T->First();
  return T;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  Application->Initialize();
  Application->SetTitle(QStringLiteral("dbctldemo"));
  auto* F = new TForm(Application);
  F->SetColor(clBtnFace);
  F->Font()->SetName("Tahoma");
  F->Font()->SetHeight(-11);
  F->SetCaption(QStringLiteral("Data-aware controls"));
  F->SetClientWidth(720);
  F->SetClientHeight(470);
  TMemDataSet* T = Table(F);
  auto* Src = new TDataSource(F);
  Src->SetDataSet(T);

  auto* Name = new TEdit(F);
  Name->SetParent(F);
  Name->SetBounds(90, 24, 160, 21);
  auto* NameLabel = new TDBBoundLabel(Name);
  NameLabel->SetParent(F);
  NameLabel->SetPosition(lpLeftCenter);
  NameLabel->SetField(Src, QStringLiteral("Name"));
  Name->SetText(T->FieldByName("Name")->AsString());

  auto* Memo = new TvDBMemoEx(F);
  Memo->SetName(QStringLiteral("mNote"));
  Memo->SetParent(F);
  Memo->SetBounds(16, 80, 440, 200);
  Memo->SetWordWrap(false);
  Memo->SetShowButtonFrm(true);
  Memo->SetFormatType(ftHTML);
  Memo->SetHighlightFromStr(QStringLiteral("{"));
  Memo->SetHighlightToStr(QStringLiteral("}"));
  TStringList Words, Ranges;
  Words.Add(QStringLiteral("key\tWhite\tRed"));
  Ranges.Add(QStringLiteral("<\t>\tBlue\t-"));
  Ranges.Add(QStringLiteral("'\t'\t-\tYellow"));
  Memo->SetHighlightWords(&Words);
  Memo->SetHighlightWholeWords(true);
  Memo->SetHighlightFromToEx(&Ranges);
  Memo->SetPageBreaksCharNumber(QStringLiteral("40;60"));
  Memo->BoundLabel()->SetCaption(QStringLiteral("<b>HTML</b> codes"));
  Memo->BoundLabel()->SetAutoSize(true);
  Memo->SetDataSource(Src, QStringLiteral("Note"));
  Memo->BuildFormatMenu();
  Memo->PlaceSubControls();

  auto* Active = new TvDBCheckBox(F);
  Active->SetParent(F);
  Active->SetBounds(480, 80, 60, 17);
  Active->SetShowFieldCaption(true);
  Active->SetDataSource(Src);
  Active->SetDataField(QStringLiteral("Active"));
  auto* Locked = new TvDBCheckBox(F);
  Locked->SetParent(F);
  Locked->SetBounds(480, 104, 200, 17);
  Locked->SetCaption(QStringLiteral("Read-only, shown grey"));
  Locked->SetReadOnly(true);
  Locked->SetShowDisabledIfReadOnly(true);
  Locked->SetDataSource(Src);
  Locked->SetDataField(QStringLiteral("Active"));

  auto* List = new TvPopupDataList(F);
  List->SetParent(F);
  List->SetBounds(480, 140, 220, 140);
  List->SetListSource(Src);
  List->SetKeyField(QStringLiteral("ID"));
  List->SetListField(QStringLiteral("ID;Name"));
  List->ItemHeight = 20;
  List->ColWidth() = {40, 0};
  List->SetKeyValue(Variant(2));
  List->GetListItemProps = [](TObject*, TCanvas*, int Row, int Col, bool, TField*, TField*, int&, int, String& Text,
                              TBitmap* Bmp, bool& SepTop, bool&) {
    if (Col == 0 && Row % 2 == 0) {
      Text.clear();
      Bmp->SetSize(16, 16);
      Bmp->Canvas()->Brush()->SetColor(clGreen);
      Bmp->Canvas()->FillRect(TRect(2, 2, 14, 14));
    }
    SepTop = Row == 3;
  };

  const struct {
    TvDBButtonType Kind;
    const char* Caption;
  } Buttons[] = {{btFirst, "First"}, {btPrior, "Prior"}, {btNext, "Next"}, {btLast, "Last"}, {btInsert, "Insert"},
                 {btEdit, "Edit"},   {btPost, "Save"},   {btCancel, "Cancel"}, {btDelete, "Delete"}};
  int X = 16;
  for (const auto& B : Buttons) {
    auto* Btn = new TvDBMoveButton(F);
    Btn->SetParent(F);
    Btn->SetBounds(X, 300, 74, 25);
    Btn->SetCaption(QString::fromLatin1(B.Caption));
    Btn->SetButtonType(B.Kind);
    Btn->SetDataSource(Src);
    X += 78;
  }
  T->Next();
  if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("edit")) T->Edit();
  F->SetPosition(poScreenCenter);
  F->Show();
  QApplication::exec();
  return 0;
}

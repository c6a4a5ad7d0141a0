// The data-aware memo, check boxes, move buttons, bound labels and the lookup
// list over an in-memory table, and the picture view on a blob field. "edit"
// starts with the record in edit state.
#include "Forms.h"
#include "MemDataSet.h"
#include "vDBComponents.h"
#include "vDBImage.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

// Builds the table with five records, IDs 1 to 5. Active is true for IDs 1, 3 and 5. IDs 2 and 4
// (I 1 and 3) hold a drawn bitmap, and ID 5 holds bytes that are no picture.
TMemDataSet* Table(TComponent* Owner) {
  auto* T = new TMemDataSet(Owner);
  T->FieldDefs()->Add("ID", ftInteger);
  T->FieldDefs()->Add("Name", ftWideString, 20, true);
  T->FieldDefs()->Add("Note", ftWideMemo);
  T->FieldDefs()->Add("Active", ftBoolean);
  T->FieldDefs()->Add("Photo", ftBlob);
  // CreateDataSet comes only after every field definition has been added.
  T->CreateDataSet();
  const char* Names[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
  for (int I = 0; I < 5; ++I) {
    T->Append();
    T->FieldByName("ID")->SetAsInteger(I + 1);
    T->FieldByName("Name")->SetAsString(QString::fromLatin1(Names[I]));
    // The note contains what the memo's highlighting below looks for: braces across two lines, a
    // quoted string, an HTML tag, and "key" as a word.
    T->FieldByName("Note")->SetAsString(
        QStringLiteral("Caption = 'Open {file}'\r\nHint = \"Opens a <b>file</b>\"\r\n{ comment over\r\ntwo lines }\r\n"
                       "key\tvalue; the key word"));
    T->FieldByName("Active")->SetAsBoolean(I % 2 == 0);
    // A picture in every other record, a damaged one in the last.
    if (I % 2 == 1) {
      QImage Img(240, 160, QImage::Format_RGB32);
      Img.fill(QColor(250, 240, 200));
      QPainter P(&Img);
      P.setBrush(QColor(40, 90, 200));
      P.drawEllipse(30, 20, 120, 120);
      P.setBrush(QColor(220, 60, 40));
      P.drawRect(130, 60, 90, 80);
      P.end();
      TBitmap Bmp;
      Bmp.SetImage(Img);
      T->FieldByName("Photo")->SetAsBytes(Bmp.SaveToBytes());
    } else if (I == 4) {
      T->FieldByName("Photo")->SetAsBytes(QByteArray("not a picture"));
    }
    T->Post();
  }
  // The cursor goes back to the first record. main moves it on to the second before showing the
  // form.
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
  // The label is owned by the edit and bound to the Name field of Src.
  auto* NameLabel = new TDBBoundLabel(Name);
  NameLabel->SetParent(F);
  NameLabel->SetPosition(lpLeftCenter);
  NameLabel->SetField(Src, QStringLiteral("Name"));
  // The edit is a plain TEdit. It gets the first record's Name once and does not follow the cursor
  // when it moves later.
  Name->SetText(T->FieldByName("Name")->AsString());

  auto* Memo = new TvDBMemoEx(F);
  Memo->SetName(QStringLiteral("mNote"));
  Memo->SetParent(F);
  Memo->SetBounds(16, 80, 440, 200);
  Memo->SetWordWrap(false);
  Memo->SetShowButtonFrm(true);
  Memo->SetFormatType(ftHTML);
  // The brace pair matches the note's "{ comment over two lines }".
  Memo->SetHighlightFromStr(QStringLiteral("{"));
  Memo->SetHighlightToStr(QStringLiteral("}"));
  TStringList Words, Ranges;
  // Entries are tab-separated: a word or a pair of delimiters, then two colour names, with "-" in
  // place of one.
  Words.Add(QStringLiteral("key\tWhite\tRed"));
  Ranges.Add(QStringLiteral("<\t>\tBlue\t-"));
  Ranges.Add(QStringLiteral("'\t'\t-\tYellow"));
  Memo->SetHighlightWords(&Words);
  Memo->SetHighlightWholeWords(true);
  Memo->SetHighlightFromToEx(&Ranges);
  // Two page-break positions, separated by ';'.
  Memo->SetPageBreaksCharNumber(QStringLiteral("40;60"));
  Memo->BoundLabel()->SetCaption(QStringLiteral("<b>HTML</b> codes"));
  Memo->BoundLabel()->SetAutoSize(true);
  // The data source is attached after all display settings. The format menu and sub-controls are
  // built and placed last.
  Memo->SetDataSource(Src, QStringLiteral("Note"));
  Memo->BuildFormatMenu();
  Memo->PlaceSubControls();

  auto* Active = new TvDBCheckBox(F);
  Active->SetParent(F);
  Active->SetBounds(480, 80, 60, 17);
  Active->SetShowFieldCaption(true);
  Active->SetDataSource(Src);
  Active->SetDataField(QStringLiteral("Active"));
  // This second box shows the same Active field, read-only.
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
  // Key value 2 selects the record with ID 2 in the list.
  List->SetKeyValue(Variant(2));
  // For even rows the first column's text is cleared and a 16-by-16 bitmap with a green square
  // from 2 to 14 is drawn in its place. SepTop is set on every call but is true only for row 3.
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
  // Each button is 74 wide and X advances by 78, leaving 4-pixel gaps. The ninth button starts at
  // 16 + 8 * 78 = 640 and ends at 714, inside the 720 client width.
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
  // Both image views show the same blob field. They differ in size, fitting and where their bound
  // buttons sit.
  auto* Photo = new TvDBImage(F);
  Photo->SetParent(F);
  Photo->SetBounds(16, 350, 180, 110);
  Photo->SetAutoFit(true);
  Photo->BoundButtons()->SetPosition(bpRightBottom);
  Photo->BoundButtons()->SetVisible(true);
  Photo->SetDataSource(Src);
  Photo->SetDataField(QStringLiteral("Photo"));
  auto* Small = new TvDBImage(F);
  Small->SetParent(F);
  Small->SetBounds(260, 350, 120, 80);
  Small->SetDataSource(Src);
  Small->SetDataField(QStringLiteral("Photo"));
  Small->BoundButtons()->SetPosition(bpBottomLeft);
  Small->BoundButtons()->SetVisible(true);

  // The cursor moves to ID 2, a record with a picture. "edit" then puts that record in edit state
  // before the form is shown.
  T->Next();
  if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("edit")) T->Edit();
  F->SetPosition(poScreenCenter);
  F->Show();
  QApplication::exec();
  return 0;
}

// Shows the record view over a table in a temporary database with text,
// number, memo, Boolean, picture, link and date rows (tools/screenshot);
// "recviewdemo date" opens the date picker of the date row.
#include "../DemoData.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "vDBComponents_UDB.h"
#include "vDBRecView.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  Application->Initialize();
  QTemporaryDir Dir;
  auto* Form = new TForm(nullptr);
  Form->SetCaption("Record view");
  Form->SetClientSize(420, 330);
  // One record, with Pic left empty for now.
  auto* Q = CreateDemoQuery(Form, Dir, QStringLiteral(
      "CREATE TABLE Items(ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(40), Amount DOUBLE, Active YESNO, "
      "Note LONGTEXT, Born DATETIME, Url TEXT(100), Mail TEXT(100), Pic LONGBINARY);"
      "INSERT INTO Items(Name, Amount, Active, Note, Born, Url, Mail) VALUES ('Open project...', 1250.5, 1, "
      "'A memo value that runs over more than one line of the value column, wrapped at its words.', "
      "'2024-05-17 13:45:30', 'example.com', 'joe@example.com');"));
  // Persistent fields: the picture column is a graphic field.
  auto Add = [&](TField* F, const char* Name, int Size = 0) {
    F->SetFieldName(QString::fromUtf8(Name));
    if (Size) F->SetSize(Size);
    F->SetDataSet(Q);
  };
  Add(new TAutoIncField(Form), "ID");
  Add(new TWideStringField(Form), "Name", 40);
  Add(new TFloatField(Form), "Amount");
  Add(new TBooleanField(Form), "Active");
  Add(new TWideMemoField(Form), "Note");
  Add(new TDateTimeField(Form), "Born");
  Add(new TWideStringField(Form), "Url", 100);
  Add(new TWideStringField(Form), "Mail", 100);
  Add(new TGraphicField(Form), "Pic");
  Q->Open();
  // A 40x24 navy bitmap with a yellow rectangle from (8,6) to (32,18). It is saved as bytes into
  // Pic of the only record.
  TBitmap B(40, 24);
  B.Canvas()->Brush()->SetColor(clNavy);
  B.Canvas()->FillRect(TRect(0, 0, 40, 24));
  B.Canvas()->Brush()->SetColor(clYellow);
  B.Canvas()->FillRect(TRect(8, 6, 32, 18));
  Q->Edit();
  Q->FieldByName("Pic")->SetAsBytes(B.SaveToBytes());
  Q->Post();
  auto* Src = new TDataSource(Form);
  Src->SetDataSet(Q);
  auto* View = new TvDBRecView(Form);
  View->SetParent(Form);
  View->SetBounds(8, 8, 404, 314);
  View->SetOptions(View->Options() + goEditing);
  View->SetOptionsEx(TGridOptionsEx{goAddColon, goNumberRight});
  View->SetTitleAlignment(taRightJustify);
  View->FieldsAsLink()->Add("Url=http://");
  View->FieldsAsLink()->Add("Mail=mailto:");
  View->SpecFields()->Add("Name=B");
  // One row per line in the form Field=Caption. Amount and Note are given no caption.
  View->Fields()->SetText("Name=Caption\nAmount\nActive=Active\nNote\nBorn=Date\nUrl=Web\nMail=E-mail\nPic=Picture");
  View->SetDataSource(Src);
  Form->Show();
  View->SetFocus();
  View->SetRow(1);
  if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("date")) {
    // The date picker is anchored at the cell rectangle of column 1, row 4.
    View->SetRow(4);
    View->ShowDatePicker(View->FocusedField(), View->CellRect(1, 4));
  }
  return App.exec();
}

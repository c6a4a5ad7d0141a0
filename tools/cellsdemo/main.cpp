// A data grid over a memory table whose columns show each kind of cell content,
// filtered by one column, with a field group collapsed ("expanded" as the first
// argument leaves it open) (tools/screenshot).
#include "Forms.h"
#include "MemDataSet.h"
#include "vDBGrid.h"
#include "vDBGridOptions.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  Application->Initialize();
  // Only the exact word "expanded" as the first argument keeps the group open.
  const bool Expanded = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("expanded");
  auto* Form = new TForm(nullptr);
  Form->SetCaption("Cell content");
  Form->SetClientSize(760, 260);
  auto* DS = new TMemDataSet(Form);
  // Size is given for string fields only; the other types take 0.
  struct Def {
    const char* Name;
    TFieldType Type;
    int Size;
  } Defs[] = {{"Done", ftBoolean, 0},   {"Name", ftString, 30},   {"City", ftString, 30},  {"Street", ftString, 30},
              {"Colour", ftString, 20}, {"Progress", ftFloat, 0}, {"Stage", ftInteger, 0}, {"Pin", ftString, 10},
              {"Note", ftString, 60}};
  // Every field definition has to be added before CreateDataSet builds the table.
  for (const Def& D : Defs) DS->FieldDefs()->Add(QString::fromLatin1(D.Name), D.Type, D.Size);
  DS->CreateDataSet();
  // Pin is missing here because every row gets the same "1234", which is shown as a password
  // column. Colour mixes colour names, a hex value and text that is no colour; Note holds markup
  // and a CR LF.
  const struct {
    bool Done;
    const char *Name, *City, *Street, *Colour;
    double Progress;
    int Stage;
    const char* Note;
  } Rows[] = {
      {true, "Anna", "Prague", "Long Street 5", "Red", 80, 4, "<B>not bold</B> and a plan"},
      {false, "Bob", "Brno", "Main 12", "Lime", 25, 1, "Banana\r\nsecond line"},
      {true, "O'Brien", "Dublin", "Quay 1", "$00FF8000", 50, 3, "Canal"},
      {false, "Eva", "Prague", "Hill 3", "not a colour", 5, 0, "Manhattan"},
      {true, "Jan", "Hamburg", "Port 9", "Yellow", 100, 5, "Ananas"},
  };
  // Each row is appended, filled and posted before the next Append.
  for (const auto& R : Rows) {
    DS->Append();
    DS->FieldByName("Done")->SetAsBoolean(R.Done);
    DS->FieldByName("Name")->SetAsString(QString::fromUtf8(R.Name));
    DS->FieldByName("City")->SetAsString(QString::fromUtf8(R.City));
    DS->FieldByName("Street")->SetAsString(QString::fromUtf8(R.Street));
    DS->FieldByName("Colour")->SetAsString(QString::fromUtf8(R.Colour));
    DS->FieldByName("Progress")->SetAsFloat(R.Progress);
    DS->FieldByName("Stage")->SetAsInteger(R.Stage);
    DS->FieldByName("Pin")->SetAsString(QStringLiteral("1234"));
    DS->FieldByName("Note")->SetAsString(QString::fromUtf8(R.Note));
    DS->Post();
  }
  DS->First();
  auto* Src = new TDataSource(Form);
  Src->SetDataSet(DS);
  auto* Grid = new TvDBGrid(Form);
  Grid->SetParent(Form);
  Grid->SetAlign(alClient);
  Grid->SetDataSource(Src);
  Grid->FieldsAsColor()->SetText(QStringLiteral("Colour"));
  Grid->FieldsAsDataBar()->SetText(QStringLiteral("Progress"));
  // Progress is drawn as a bar from 0 to 100 in percent, which covers the values 5 to 100.
  Grid->Fields_SetDataBarSettings(QStringLiteral("Progress"), 0, 100, dbtPercent, TColor(0xF0CAA6), clWhite);
  Grid->FieldsAsStatusBar()->SetText(QStringLiteral("Stage"));
  // Stage values run from 0 to 5, matching the 5 passed here.
  Grid->Fields_SetStatusBarSettings(QStringLiteral("Stage"), 5, TvStatusBarType(0), clNone, clNone);
  Grid->FieldsAsPassword()->SetText(QStringLiteral("Pin"));
  TOptionsHighlightText* HT = Grid->OptionsEx2()->HighlightText();
  HT->SetActive(true);
  // "an" occurs in "and a plan", "Banana", "Manhattan" and "Ananas".
  HT->SetHighlightText(QStringLiteral("an"));
  HT->SetBold(true);
  // Name is the master of City and Street; collapsed it shows both.
  TStringList Members;
  Members.SetText(QStringLiteral("Name\nCity\nStreet"));
  // Group 1 uses the template "<<Name>>, <<City>>", so for Anna the collapsed group would read
  // "Anna, Prague".
  Grid->Fields_SetGroupSettingsEx(1, QStringLiteral("Person"), QStringLiteral("Person"),
                                  QStringLiteral("<<Name>>, <<City>>"), clNavy, clNavy, false, &Members);
  Grid->OptionsEx2()->Groups()->SetActive(true);
  // Groups are made active first, then group 1, the id given above, is collapsed.
  if (!Expanded) Grid->CollapseGroup(1);
  Grid->OptionsEx2()->Filters()->SetFunnelBtn(true);
  // The filter on City hides Bob's row, since his city is Brno.
  Grid->SetFilterForField(DS->FieldByName("City"), QStringLiteral("City <> 'Brno'"), true, true, false);
  // The cells' content drawn by the grid's content routine over a plain background.
  Grid->SetDefaultDrawing(false);
  // The background is filled with the selection colours or the window colours, and
  // DrawColumnCellContent then draws the cell's content over it with a default image definition.
  Grid->OnDrawColumnCell = [Grid](TObject*, const TRect& R, int, TColumn* Column, TGridDrawState State) {
    TCanvas* C = Grid->Canvas();
    C->Brush()->SetColor(State.Contains(gdSelected) ? clHighlight : clWindow);
    C->Font()->SetColor(State.Contains(gdSelected) ? clHighlightText : clWindowText);
    C->FillRect(R);
    vdbgrid::TDataImageDef Def;
    Grid->DrawColumnCellContent(R, Column, State, Def);
  };
  // All nine columns are 90 pixels wide, 810 in total, against a client width of 760.
  for (int I = 0; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetWidth(90);
  Form->Show();
  return App.exec();
}

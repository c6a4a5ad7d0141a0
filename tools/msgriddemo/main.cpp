// The multi-select data grid over a small table: records 2 to 4 and 7
// selected, sorted by Name on a title click, the mouse resting on the City
// title; with "popup" the indicator's popup is open (tools/screenshot).
#include "../DemoData.h"
#include "../WhenShown.h"
#include "Forms.h"
#include "vDBComponents_UDB.h"
#include "vDBGrid.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  Application->Initialize();
  // Only the exact argument "popup" opens the popup.
  const bool Popup = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("popup");
  QTemporaryDir Dir;
  auto* Form = new TForm(nullptr);
  Form->SetCaption("Multi-select grid");
  Form->SetClientSize(560, 300);
  // Nine rows with IDs 1 to 9 in insertion order.
  auto* Q = CreateDemoQuery(Form, Dir, QStringLiteral(
      "CREATE TABLE Items(ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(40), City TEXT(30), Amount DOUBLE);"
      "INSERT INTO Items(Name, City, Amount) VALUES ('Anna', 'Prague', 12.5), ('Bob', 'Brno', 3),"
      "('O''Brien', 'Dublin', 7.25), ('Eva', 'Prague', 1), ('Jan', NULL, 44), ('Karel', 'Ostrava', 5),"
      "('Lena', 'Plzen', 9), ('Milan', 'Brno', 2.5), ('Nora', 'Dublin', 16);"));
  Q->Open();
  auto* Src = new TDataSource(Form);
  Src->SetDataSet(Q);
  auto* Grid = new TvDBGrid_MS(Form);
  Grid->SetParent(Form);
  Grid->SetAlign(alClient);
  Grid->SetUseMultiSelect(true);
  Grid->SetDataSource(Src);
  // Joins the sort names with a " DESC" suffix where the direction is true; a name with no
  // direction sorts ascending. For example, N = {Name, City} and D = {true} give "Name DESC,City".
  // Ok is set to true.
  Grid->OnChangeSortEx = [Q](TObject*, TDataSet*, const TSortFieldNames& N, const TSortDirections& D, bool& Ok) {
    QStringList Parts;
    for (size_t I = 0; I < N.size(); ++I) Parts << N[I] + (I < D.size() && D[I] ? QStringLiteral(" DESC") : QString());
    Q->SetSort(Parts.join(u','));
    Ok = true;
  };
  Form->Show();
  WhenShown(Form, [&] {
    // Each Locate makes the record current and SelectActive adds it to the selection: Bob,
    // O'Brien, Eva and Lena.
    for (int Id : {2, 3, 4, 7}) {
      Q->Locate(QStringLiteral("ID"), Id, {});
      Grid->SelectActive();
    }
    Grid->ChangeSortEx(QStringLiteral("NAME"), QStringLiteral("A"));
    Q->First();
    // The title-row cell of column 3, where the mouse is moved to rest.
    const TRect Title = Grid->CellRect(3, 0);
    Grid->MouseMove(TShiftState(), Title.Left + 10, Title.Top + 5);
    if (Popup) {
      // The cell at column 0, row 3, where the context popup is raised.
      const TRect Ind = Grid->CellRect(0, 3);
      bool Handled = false;
      Grid->DoContextPopup(TPoint(Ind.Left + 3, Ind.Top + 3), Handled);
    }
  });
  return App.exec();
}

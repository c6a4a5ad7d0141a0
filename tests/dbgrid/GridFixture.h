// A library grid on a form over the dictionary query of the data-access tests.
#pragma once

#include "../dbudb/UdbFixture.h"
#include "vDBGrid.h"

using namespace vdbgrid;

class GridTest : public UdbTest {
protected:
  void SetUp() override {
    UdbTest::SetUp();
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 500, 300);
    Src = new TDataSource(Form);
    Src->SetDataSet(Q);
    Grid = new TvDBGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 480, 280);
  }
  // Dates written d.M.yyyy and times hh:mm:ss, whatever the machine's locale.
  static void UseDottedDates() {
    FormatSettings.DateSeparator = u'.';
    FormatSettings.ShortDateFormat = QStringLiteral("d.M.yyyy");
    FormatSettings.TimeSeparator = u':';
    FormatSettings.LongTimeFormat = QStringLiteral("hh:mm:ss");
  }
  void TearDown() override {
    Form->Free();
    UdbTest::TearDown();
  }
  void Open() {
    Grid->SetDataSource(Src);
    Q->Open();
  }
  TForm* Form = nullptr;
  TDataSource* Src = nullptr;
  TvDBGrid* Grid = nullptr;
};

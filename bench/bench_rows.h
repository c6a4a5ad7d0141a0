// The rows the benchmarks read.
#pragma once

#include "MemDataSet.h"

// Loads Rows rows of (ID integer, Name text of ~12 characters, Amount float,
// City text) at open, as a query fills its client-side copy.
class TLoadedDataSet : public TMemDataSet {
public:
  TLoadedDataSet(int Rows, int Cities) : TMemDataSet(nullptr), FRows(Rows), FCities(Cities) {
    FieldDefs()->Add("ID", ftInteger);
    FieldDefs()->Add("Name", ftWideString, 30);
    FieldDefs()->Add("Amount", ftFloat);
    FieldDefs()->Add("City", ftWideString, 20);
  }

protected:
  void InternalOpenRows() override {
    ReserveRows(FRows);
    Variant Row[4];
    for (int I = 0; I < FRows; ++I) {
      Row[0] = I;
      Row[1] = QStringLiteral("Name %1").arg(I, 8, 10, QLatin1Char('0'));
      Row[2] = I * 0.5;
      Row[3] = QStringLiteral("City %1").arg(I % FCities);
      AddLoadedRow(Row);
    }
  }

private:
  int FRows;
  int FCities;
};

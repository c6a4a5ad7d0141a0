// The rows the benchmarks read.
#pragma once

#include "MemDataSet.h"

#include <functional>
#include <initializer_list>
#include <vector>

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

// A column of TRowsDataSet.
struct TBenchField {
  const char* Name;
  TFieldType Type;
  int Size = 0;
};

// Loads Rows rows of the given columns at open; Fill(I, Row) sets the values
// of row I (one per column).
class TRowsDataSet : public TMemDataSet {
public:
  using TFill = std::function<void(int I, Variant* Row)>;
  TRowsDataSet(int Rows, std::initializer_list<TBenchField> Fields, TFill Fill)
      : TMemDataSet(nullptr), FRows(Rows), FColumns(int(Fields.size())), FFill(std::move(Fill)) {
    for (const TBenchField& F : Fields) FieldDefs()->Add(QString::fromLatin1(F.Name), F.Type, F.Size);
  }

protected:
  void InternalOpenRows() override {
    ReserveRows(FRows);
    std::vector<Variant> Row(static_cast<size_t>(FColumns));
    for (int I = 0; I < FRows; ++I) {
      FFill(I, Row.data());
      AddLoadedRow(Row.data());
    }
  }

private:
  int FRows;
  int FColumns;
  TFill FFill;
};

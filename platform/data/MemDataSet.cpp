/*
 * Builds the in-memory dataset's column definitions from its persistent data fields when none were
 * set in code, opens it fresh on CreateDataSet, and clears rows while open.
 */
#include "MemDataSet.h"

TMemDataSet::TMemDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

void TMemDataSet::InternalInitFieldDefs() {
  // Definitions already made in code are kept as they are.
  if (FieldDefs()->Count() > 0) return;
  // Without definitions the persistent data fields define the columns.
  for (TField* F : *Fields()) {
    if (F->FieldKind() != fkData) continue;
    TFieldDef* D = FieldDefs()->Add(F->FieldName(), F->DataType(), F->IsBlob() ? 0 : F->Size(), F->Required());
    Q_UNUSED(D);
  }
}

void TMemDataSet::CreateDataSet() {
  if (Active()) Close();
  Open();
}

void TMemDataSet::EmptyDataSet() {
  CheckActive();
  ClearRows();
}

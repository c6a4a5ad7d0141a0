#include "PropSaveGrids.h"

#include "Grids.h"
#include "PropSaveFile.h"
#include "VelmCompGlobalCfg.h"

namespace {

String ColumnKey(const String& Key, int Col) { return Key + QStringLiteral(".Column%1").arg(Col); }

}  // namespace

bool TGridsPropSave::CanSave(TComponent* Comp) { return dynamic_cast<TStringGrid*>(Comp) != nullptr; }

void TGridsPropSave::ProcProperties(TPropSaveAction Mode, TPropSaveFile* PS, TComponent* Comp, const String& K) {
  auto* G = dynamic_cast<TStringGrid*>(Comp);
  if (!G || !PS) return;
  const bool Look = !VelmCompConfig().PropSaveCfg.Grids_UseGlobalSetting;
  switch (Mode) {
    case psaDelete:
      for (int C = 0; C < G->ColCount(); ++C) PS->EraseSection(ColumnKey(K, C));
      break;
    case psaSave:
      for (int C = 0; C < G->ColCount(); ++C) PS->EraseSection(ColumnKey(K, C));
      if (Look) {
        PS->WriteInteger(K, QStringLiteral("ColorStartGradient"), int(G->GradientStartColor()));
        PS->WriteInteger(K, QStringLiteral("ColorEndGradient"), int(G->GradientEndColor()));
        PS->WriteInteger(K, QStringLiteral("DrawingStyle"), int(G->DrawingStyle()));
      }
      if (FStoreRowColCount) {
        PS->WriteInteger(K, QStringLiteral("ColCount"), G->ColCount());
        PS->WriteInteger(K, QStringLiteral("RowCount"), G->RowCount());
      }
      if (FStoreMetrix)
        for (int R = 0; R < G->RowCount(); ++R)
          PS->WriteInteger(K, QStringLiteral("RowHeight%1").arg(R), G->RowHeights(R));
      for (int C = 0; C < G->ColCount(); ++C) {
        if (FStoreMetrix) PS->WriteInteger(ColumnKey(K, C), QStringLiteral("Width"), G->ColWidths(C));
        if (FStoreStrings) PS->WriteStrings(ColumnKey(K, C), G->Cols(C));
      }
      break;
    case psaRead: {
      if (Look) {
        G->SetGradientStartColor(TColor(PS->ReadInteger(K, QStringLiteral("ColorStartGradient"), int(G->GradientStartColor()))));
        G->SetGradientEndColor(TColor(PS->ReadInteger(K, QStringLiteral("ColorEndGradient"), int(G->GradientEndColor()))));
        G->SetDrawingStyle(TGridDrawingStyle(PS->ReadInteger(K, QStringLiteral("DrawingStyle"), int(G->DrawingStyle()))));
      }
      if (FStoreRowColCount) {
        if (!FKeepColCount) G->SetColCount(std::max(1, PS->ReadInteger(K, QStringLiteral("ColCount"), G->ColCount())));
        G->SetRowCount(std::max(1, PS->ReadInteger(K, QStringLiteral("RowCount"), G->RowCount())));
      }
      if (FStoreMetrix)
        for (int R = 0; R < G->RowCount(); ++R)
          G->SetRowHeights(R, PS->ReadInteger(K, QStringLiteral("RowHeight%1").arg(R), G->RowHeights(R)));
      for (int C = 0; C < G->ColCount(); ++C) {
        if (FStoreMetrix) G->SetColWidths(C, PS->ReadInteger(ColumnKey(K, C), QStringLiteral("Width"), G->ColWidths(C)));
        if (!FStoreStrings) continue;
        TStringList L;
        L.Add(QStringLiteral("\x01"));  // tells "no stored list" from an empty one
        PS->ReadStrings(ColumnKey(K, C), &L);
        if (L.Count() == 1 && L.Strings(0) == QLatin1String("\x01")) continue;
        for (int R = 0; R < L.Count() && R < G->RowCount(); ++R) G->SetCells(C, R, L.Strings(R));
      }
      break;
    }
  }
}

#include "PropSaveGrids.h"

#include "DBGrids.h"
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

bool TDBGridsPropSave::CanSave(TComponent* Comp) { return dynamic_cast<TCustomDBGrid*>(Comp) != nullptr; }

void TDBGridsPropSave::ProcProperties(TPropSaveAction Mode, TPropSaveFile* PS, TComponent* Comp, const String& K) {
  auto* G = dynamic_cast<TCustomDBGrid*>(Comp);
  if (!G || !PS || !FStoreColumns) return;
  TDBGridColumns* Cols = G->Columns();
  const String kFieldName = QStringLiteral("FieldName");
  switch (Mode) {
    case psaDelete:
      for (int C = 0; C < Cols->Count(); ++C) PS->EraseSection(ColumnKey(K, C));
      break;
    case psaSave:
      PS->WriteInteger(K, QStringLiteral("ColCount"), Cols->Count());
      for (int C = 0; C < Cols->Count(); ++C) {
        TColumn* Col = Cols->Items(C);
        const String S = ColumnKey(K, C);
        PS->EraseSection(S);
        PS->WriteString(S, kFieldName, Col->FieldName());
        if (Col->Visible()) PS->WriteInteger(S, QStringLiteral("ColWidth"), Col->Width());
        PS->WriteBool(S, QStringLiteral("ColVisible"), Col->Visible());
        if (FStoreColumnsProp) {
          PS->WriteInteger(S, QStringLiteral("ColAlign"), int(Col->Alignment()));
          PS->WriteString(S, QStringLiteral("ColTitle"), Col->Title()->Caption());
        }
      }
      break;
    case psaRead: {
      const int Stored = PS->ReadInteger(K, QStringLiteral("ColCount"), -1);
      if (Stored < 0) break;
      QStringList Names;
      for (int I = 0; I < Stored; ++I) Names << PS->ReadString(ColumnKey(K, I), kFieldName, String());
      // Columns not in the store keep their places among the restored ones.
      std::vector<TColumn*> Fresh;
      for (int C = 0; C < Cols->Count(); ++C)
        if (!Names.contains(Cols->Items(C)->FieldName())) Fresh.push_back(Cols->Items(C));
      auto IsFresh = [&](int Pos) {
        return Pos < Cols->Count() && std::find(Fresh.begin(), Fresh.end(), Cols->Items(Pos)) != Fresh.end();
      };
      for (int I = 0; I < Stored; ++I) {
        const String S = ColumnKey(K, I);
        TColumn* Col = nullptr;
        for (int C = 0; C < Cols->Count(); ++C)
          if (Cols->Items(C)->FieldName() == Names[I]) Col = Cols->Items(C);
        if (!Col) {
          if (FEraseUnusedSection) PS->EraseSection(S);
          continue;
        }
        int Pos = I;
        for (int P = 0; P < I && P < Cols->Count(); ++P)
          if (IsFresh(P)) ++Pos;
        while (IsFresh(Pos)) ++Pos;
        Col->SetIndex(std::min(Pos, Cols->Count() - 1));
        Col->SetWidth(PS->ReadInteger(S, QStringLiteral("ColWidth"), Col->Width()));
        Col->SetVisible(PS->ReadBool(S, QStringLiteral("ColVisible"), Col->Visible()));
        if (FStoreColumnsProp) {
          const int A = PS->ReadInteger(S, QStringLiteral("ColAlign"), -1);
          if (A >= 0 && A <= 2) Col->SetAlignment(TAlignment(A));
          const String T = PS->ReadString(S, QStringLiteral("ColTitle"), String());
          if (!T.isEmpty()) Col->Title()->SetCaption(T);
        }
      }
      break;
    }
  }
}

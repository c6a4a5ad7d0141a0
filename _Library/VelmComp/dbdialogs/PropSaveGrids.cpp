/*
 * Saves, reads and erases the layout of string grids, database combo and list boxes, data grids,
 * datasets, and the library's data grid and record view in a TPropSaveFile. Each layout sits under
 * the component's key K and sub-sections built from it. Each ProcProperties dispatches on psaSave,
 * psaRead or psaDelete and on the component's type. TvDBGridsPropSave handles the library grid and
 * record view itself, and passes other components, as well as the library grid's common part, to
 * TDBGridsPropSave. Reading keeps the control's current value wherever a stored value is missing
 * or out of range, and follows stored counts only as far as their entries exist. Look values such
 * as gradient colors, drawing style and grid fonts are handled only when the global grid setting
 * is off.
 */
#include "PropSaveGrids.h"

#include "DBCtrls.h"
#include "DBGrids.h"
#include "Grids.h"
#include "PropSaveFile.h"
#include "VelmCompGlobalCfg.h"
#include "vDBGrid.h"
#include "vDBRecView.h"

#include <algorithm>
#include <vector>

namespace {

// The largest width, height or count a stored layout may give a control.
constexpr int MaxPixelSize = 32767;
// Sections of a stale dataset layout erased at most.
constexpr int MaxStaleFieldSections = 1001;
// Filter panel items kept.
constexpr int MaxFilterPanelItems = 21;

// Example: Sub("Grid", "Column", 3) gives "Grid.Column3". ColumnKey and FieldKey build the
// per-column and per-field sections this way.
String Sub(const String& Key, const char* Name, int Index) {
  return Key + QLatin1Char('.') + QLatin1String(Name) + String::number(Index);
}
String ColumnKey(const String& Key, int Col) { return Sub(Key, "Column", Col); }
String FieldKey(const String& Key, int Index) { return Sub(Key, "Field", Index); }
// Names of values inside a section: Ident("RowHeight", 5) gives "RowHeight5".
String Ident(const char* Name, int Index) { return QLatin1String(Name) + String::number(Index); }
String Ident(const char* Name) { return QLatin1String(Name); }

// When this is on, the per-grid look values are neither written nor read, and the controls keep
// what they have.
bool UseGlobalLook() { return VelmCompConfig().PropSaveCfg.Grids_UseGlobalSetting; }

// An integer from the store within [Min, Max], else Current.
int ReadInRange(TPropSaveFile* PS, const String& Sec, const String& Id, int Current, int Min, int Max) {
  // Example: for DrawingStyle, with Min gdsClassic and Max gdsGradient, a missing value or one
  // outside that range keeps Current.
  const int V = PS->ReadInteger(Sec, Id, Current);
  return V >= Min && V <= Max ? V : Current;
}

// How many of the Count entries exist, following them from 0 until one is missing.
int ExistingCount(int Count, const std::function<bool(int)>& Exists) {
  // Stops at the first gap: Count 5 with entries 0, 1 and 3 gives 2. A Count of zero or below
  // gives 0.
  int N = 0;
  while (N < Count && Exists(N)) ++N;
  return N;
}

bool InNewWidthList(const String& FieldName) {
  // The configured list is split at semicolons, and each name is trimmed and compared without
  // case, so "Name; price" matches "Price". Listed fields keep their own width and format when a
  // layout is read.
  const QStringList Names = VelmCompConfig().PropSaveCfg.FieldList_UseNewWidth.split(QLatin1Char(';'));
  for (const String& N : Names)
    if (N.trimmed().compare(FieldName, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The display format of a numeric, date-time or time-stamp field; false for other fields.
bool FieldFormat(TField* F, String& Format) {
  // Only these two field kinds carry a display format that the store keeps. SetFieldFormat writes
  // it back by the same two kinds.
  if (auto* N = dynamic_cast<TNumericField*>(F)) {
    Format = N->DisplayFormat();
    return true;
  }
  if (auto* D = dynamic_cast<TDateTimeField*>(F)) {
    Format = D->DisplayFormat();
    return true;
  }
  return false;
}
void SetFieldFormat(TField* F, const String& Format) {
  if (auto* N = dynamic_cast<TNumericField*>(F))
    N->SetDisplayFormat(Format);
  else if (auto* D = dynamic_cast<TDateTimeField*>(F))
    D->SetDisplayFormat(Format);
}

// A stored list replaces L only when it exists.
void ReadStoredStrings(TPropSaveFile* PS, const String& Sec, TStrings* L) {
  // The ItemsCount value marks a stored list. Without it L is left as it was, so a control with no
  // saved list keeps its designed items.
  if (PS->ValueExists(Sec, Ident("ItemsCount"))) PS->ReadStrings(Sec, L);
}

}  // namespace

// ==== TGridsPropSave =============================================================================

bool TGridsPropSave::CanSave(TComponent* Comp) { return dynamic_cast<TStringGrid*>(Comp) != nullptr; }

void TGridsPropSave::ProcProperties(TPropSaveAction Mode, TPropSaveFile* PS, TComponent* Comp, const String& K) {
  auto* G = dynamic_cast<TStringGrid*>(Comp);
  // Any other component, or a missing store, leaves this handler without effect.
  if (!G || !PS) return;
  const bool Look = !UseGlobalLook();
  switch (Mode) {
    case psaDelete:
      // Only the column sections are erased; the grid-wide values under K itself remain.
      for (int C = 0; C < G->ColCount(); ++C) PS->EraseSection(ColumnKey(K, C));
      break;
    case psaSave:
      // Each column section is cleared before it is written again, so it holds only this save's
      // width and cells.
      for (int C = 0; C < G->ColCount(); ++C) PS->EraseSection(ColumnKey(K, C));
      if (Look) {
        PS->WriteInteger(K, Ident("ColorStartGradient"), int(G->GradientStartColor()));
        PS->WriteInteger(K, Ident("ColorEndGradient"), int(G->GradientEndColor()));
        PS->WriteInteger(K, Ident("DrawingStyle"), int(G->DrawingStyle()));
      }
      if (FStoreRowColCount) {
        PS->WriteInteger(K, Ident("ColCount"), G->ColCount());
        PS->WriteInteger(K, Ident("RowCount"), G->RowCount());
      }
      // Row heights are stored under K, one value per row; column widths and cells go into the
      // columns' own sections.
      if (FStoreMetrix)
        for (int R = 0; R < G->RowCount(); ++R) PS->WriteInteger(K, Ident("RowHeight", R), G->RowHeights(R));
      for (int C = 0; C < G->ColCount(); ++C) {
        if (FStoreMetrix) PS->WriteInteger(ColumnKey(K, C), Ident("Width"), G->ColWidths(C));
        if (FStoreStrings) PS->WriteStrings(ColumnKey(K, C), G->Cols(C));
      }
      break;
    case psaRead: {
      if (Look) {
        G->SetGradientStartColor(TColor(PS->ReadInteger(K, Ident("ColorStartGradient"), int(G->GradientStartColor()))));
        G->SetGradientEndColor(TColor(PS->ReadInteger(K, Ident("ColorEndGradient"), int(G->GradientEndColor()))));
        G->SetDrawingStyle(TGridDrawingStyle(
            ReadInRange(PS, K, Ident("DrawingStyle"), int(G->DrawingStyle()), gdsClassic, gdsGradient)));
      }
      if (FStoreRowColCount) {
        // Counts above the current ones are followed only as far as the
        // columns' sections and the rows' heights or cells exist.
        const bool Entries = FStoreMetrix || FStoreStrings;
        // Example: 50 stored columns, 10 current ones and sections for columns 0 to 19 give
        // max(10, 20) = 20. Stored 5 gives 5. Stored 0, or above MaxPixelSize, keeps Current. When
        // neither metrics nor strings are stored, any in-range count is taken as it is.
        auto Limit = [&](int Stored, int Current, const std::function<bool(int)>& Exists) {
          if (Stored < 1 || Stored > MaxPixelSize) return Current;
          if (Stored <= Current || !Entries) return Stored;
          return std::max(Current, ExistingCount(Stored, Exists));
        };
        // With FKeepColCount the grid keeps its column count, but the row count is still read.
        if (!FKeepColCount)
          G->SetColCount(Limit(PS->ReadInteger(K, Ident("ColCount"), G->ColCount()), G->ColCount(),
                               [&](int C) { return PS->SectionExists(ColumnKey(K, C)); }));
        G->SetRowCount(Limit(PS->ReadInteger(K, Ident("RowCount"), G->RowCount()), G->RowCount(), [&](int R) {
          // A row counts as stored when its height or its cell in column 0 exists.
          return PS->ValueExists(K, Ident("RowHeight", R)) || PS->ValueExists(ColumnKey(K, 0), Ident("Item", R));
        }));
      }
      // Heights and cells are read after the counts change, so rows and columns added above also
      // get their stored values.
      if (FStoreMetrix)
        for (int R = 0; R < G->RowCount(); ++R)
          G->SetRowHeights(R, ReadInRange(PS, K, Ident("RowHeight", R), G->RowHeights(R), 0, MaxPixelSize));
      for (int C = 0; C < G->ColCount(); ++C) {
        if (FStoreMetrix)
          G->SetColWidths(C, ReadInRange(PS, ColumnKey(K, C), Ident("Width"), G->ColWidths(C), 0, MaxPixelSize));
        // A column without a stored list keeps its cells. Stored items beyond RowCount are
        // dropped.
        if (!FStoreStrings || !PS->ValueExists(ColumnKey(K, C), Ident("ItemsCount"))) continue;
        TStringList L;
        PS->ReadStrings(ColumnKey(K, C), &L);
        for (int R = 0; R < L.Count() && R < G->RowCount(); ++R) G->SetCells(C, R, L.Strings(R));
      }
      break;
    }
  }
}

// ==== TDBGridsPropSave ===========================================================================

TDBGridsPropSave::TDBGridsPropSave(TComponent* AOwner)
    : TCustomPropSave(AOwner), FSavedDBColumnFieldList(std::make_unique<TStringList>()) {}

TDBGridsPropSave::~TDBGridsPropSave() = default;

bool TDBGridsPropSave::CanSave(TComponent* Comp) {
  // The kinds are tested below in this order, so a data grid is taken before a dataset.
  return dynamic_cast<TDBComboBox*>(Comp) || dynamic_cast<TDBListBox*>(Comp) || dynamic_cast<TCustomDBGrid*>(Comp) ||
         dynamic_cast<TDataSet*>(Comp);
}

void TDBGridsPropSave::ProcProperties(TPropSaveAction Mode, TPropSaveFile* PS, TComponent* Comp, const String& K) {
  if (!PS) return;
  if (auto* CB = dynamic_cast<TDBComboBox*>(Comp)) {
    if (Mode == psaRead) {
      ReadStoredStrings(PS, K, CB->Items());
      // A drop-down list cannot show free text, so the item matching the field's current value is
      // selected. A value not in the list gives index -1.
      if (CB->Style() == csDropDownList && CB->Field()) CB->SetItemIndex(CB->Items()->IndexOf(CB->Field()->AsString()));
    } else if (Mode == psaSave) {
      PS->WriteStrings(K, CB->Items());
    } else {
      PS->EraseSection(K);
    }
  } else if (auto* LB = dynamic_cast<TDBListBox*>(Comp)) {
    if (Mode == psaRead)
      ReadStoredStrings(PS, K, LB->Items());
    else if (Mode == psaSave)
      PS->WriteStrings(K, LB->Items());
    else
      PS->EraseSection(K);
  } else if (auto* G = dynamic_cast<TCustomDBGrid*>(Comp)) {
    // The grid lays itself out once, after all its columns are read.
    G->BeginLayout();
    // EndLayout also runs on the error path before the rethrow, so BeginLayout and EndLayout stay
    // paired.
    try {
      ProcDBGrid(Mode, PS, G, K);
    } catch (...) {
      G->EndLayout();
      throw;
    }
    G->EndLayout();
  } else if (auto* DS = dynamic_cast<TDataSet*>(Comp)) {
    ProcDataSet(Mode, PS, DS, K);
  }
}

void TDBGridsPropSave::ProcDBGrid(TPropSaveAction Mode, TPropSaveFile* PS, TCustomDBGrid* G, const String& K) {
  const bool Look = !UseGlobalLook();
  // The title font lives in its own section beside the grid's section.
  const String TitleKey = K + QStringLiteral(".Title");
  TDBGridColumns* Cols = G->Columns();
  switch (Mode) {
    case psaDelete:
      PS->DeleteFont(K);
      PS->DeleteFont(TitleKey);
      // Deletion covers as many column sections as the grid has now.
      for (int I = 0; I < Cols->Count(); ++I) PS->EraseSection(ColumnKey(K, I));
      break;

    case psaSave:
      if (Look) {
        PS->WriteBool(K, Ident("RowLines"), G->Options().Contains(dgRowLines));
        PS->WriteBool(K, Ident("ColLines"), G->Options().Contains(dgColLines));
        PS->WriteInteger(K, Ident("ColorStartGradient"), int(G->GradientStartColor()));
        PS->WriteInteger(K, Ident("ColorEndGradient"), int(G->GradientEndColor()));
        PS->WriteInteger(K, Ident("DrawingStyle"), int(G->DrawingStyle()));
        // A grid using its parent's font deletes the stored fonts. A later read takes a font only
        // when FontName exists, so the grid goes on inheriting.
        if (G->ParentFont()) {
          PS->DeleteFont(K);
          PS->DeleteFont(TitleKey);
        } else {
          PS->WriteFont(K, G->Font(), ScaleRatio);
          PS->WriteFont(TitleKey, G->TitleFont(), ScaleRatio);
        }
      }
      // ColCount records how many column sections follow, numbered from 0 in the grid's current
      // column order.
      if (FStoreColumns) {
        PS->WriteInteger(K, Ident("ColCount"), Cols->Count());
        for (int I = 0; I < Cols->Count(); ++I) SaveColumn(PS, G, Cols->Items(I), ColumnKey(K, I));
      }
      break;

    case psaRead: {
      if (Look) {
        TDBGridOptions O = G->Options();
        // Each option is set or cleared by its stored flag, which defaults to the option's current
        // state; the options are then assigned back once.
        auto Flag = [&](const char* Id, TDBGridOption Opt) {
          if (PS->ReadBool(K, Ident(Id), O.Contains(Opt)))
            O.Include(Opt);
          else
            O.Exclude(Opt);
        };
        Flag("RowLines", dgRowLines);
        Flag("ColLines", dgColLines);
        G->SetOptions(O);
        G->SetGradientStartColor(TColor(PS->ReadInteger(K, Ident("ColorStartGradient"), int(G->GradientStartColor()))));
        G->SetGradientEndColor(TColor(PS->ReadInteger(K, Ident("ColorEndGradient"), int(G->GradientEndColor()))));
        G->SetDrawingStyle(TGridDrawingStyle(
            ReadInRange(PS, K, Ident("DrawingStyle"), int(G->DrawingStyle()), gdsClassic, gdsGradient)));
        if (PS->ValueExists(K, Ident("FontName"))) PS->ReadFont(K, G->Font(), ScaleRatio);
        if (PS->ValueExists(TitleKey, Ident("FontName"))) PS->ReadFont(TitleKey, G->TitleFont(), ScaleRatio);
      }
      if (!FStoreColumns) break;
      // The stored columns, as far as their sections exist.
      const int Stored = ExistingCount(std::min(PS->ReadInteger(K, Ident("ColCount"), -1), MaxPixelSize),
                                       [&](int I) { return PS->SectionExists(ColumnKey(K, I)); });
      // A missing ColCount reads as -1, so ExistingCount gives 0 and the loops below do nothing.
      // The names read here stay in FSavedDBColumnFieldList after the call.
      TStrings* Names = FSavedDBColumnFieldList.get();
      Names->Clear();
      for (int I = 0; I < Stored; ++I) Names->Add(PS->ReadString(ColumnKey(K, I), Ident("FieldName"), String()));
      // Columns whose fields were not stored came after the save: they keep their places.
      auto WasStored = [&](const String& Name) {
        for (int I = 0; I < Names->Count(); ++I)
          if (Names->Strings(I) == Name) return true;
        return false;
      };
      // Collected once, before any column moves; IsNew then asks by column identity at a position,
      // so it follows the current order as columns move.
      std::vector<TColumn*> NewCols;
      for (int I = 0; I < Cols->Count(); ++I)
        if (!WasStored(Cols->Items(I)->FieldName())) NewCols.push_back(Cols->Items(I));
      auto IsNew = [&](int Pos) {
        return std::find(NewCols.begin(), NewCols.end(), Cols->Items(Pos)) != NewCols.end();
      };
      // Example: stored A, B, C and grid A, N, B, C, with N new. A goes to 0. B goes to 1, plus N
      // at position 1, so 2. C goes to 2, plus N before it, so 3. N keeps its place between A and
      // B.
      for (int I = 0; I < Stored; ++I) {
        const String& Name = Names->Strings(I);
        TColumn* Found = nullptr;
        for (int J = 0; J < Cols->Count(); ++J)
          if (Cols->Items(J)->FieldName() == Name) Found = Cols->Items(J);
        if (Found) {
          int Pos = I;
          for (int J = 0; J < I && J < Cols->Count(); ++J)
            if (IsNew(J)) ++Pos;
          for (int J = I; J < Cols->Count() && IsNew(J); ++J) ++Pos;
          // Clamped to the last column, since new columns can push Pos past the end.
          Found->SetIndex(std::min(Pos, Cols->Count() - 1));
          ReadColumn(PS, Found, ColumnKey(K, I));
          // A stored column whose index is at or past the grid's column count has its section
          // erased after it is read.
          if (FEraseUnusedSection && Cols->Count() <= I) PS->EraseSection(ColumnKey(K, I));
        } else if (FEraseUnusedSection) {
          // A stored field that no column shows any more loses its section when erasing is on.
          PS->EraseSection(ColumnKey(K, I));
        }
      }
      break;
    }
  }
}

void TDBGridsPropSave::SaveColumn(TPropSaveFile* PS, TCustomDBGrid* G, TColumn* C, const String& CK) {
  PS->WriteString(CK, Ident("FieldName"), C->FieldName());
  // A hidden column writes no width, so the width stored while it was shown stays in its section.
  if (C->Visible()) PS->WriteInteger(CK, Ident("ColWidth"), C->Width());
  PS->WriteBool(CK, Ident("ColVisible"), C->Visible());
  if (!FStoreColumnsProp) return;
  // Designed columns keep only what was set on them; automatic ones keep everything.
  const bool Customized = G->Columns()->State() == csCustomized;
  const TColumnValues AV = C->AssignedValues();
  auto Has = [&](TColumnValue V) { return !Customized || AV.Contains(V); };
  // In a designed column, a color that was assigned but equals the default is deleted, so the
  // column follows the default later.
  if (Has(cvColor) && !(Customized && C->Color() == C->DefaultColor()))
    PS->WriteInteger(CK, Ident("ColColor"), int(C->Color()));
  else
    PS->DeleteKey(CK, Ident("ColColor"));
  // Values that are not stored are deleted, so a value from an earlier save cannot be read back
  // over a default.
  if (Has(cvFont))
    PS->WriteFont(CK, C->Font(), ScaleRatio);
  else
    PS->DeleteFont(CK);
  if (Has(cvAlignment))
    PS->WriteInteger(CK, Ident("ColAlign"), int(C->Alignment()));
  else
    PS->DeleteKey(CK, Ident("ColAlign"));
  if (Has(cvTitleColor) && !(Customized && C->Title()->Color() == C->Title()->DefaultColor()))
    PS->WriteInteger(CK, Ident("ColTitleColor"), int(C->Title()->Color()));
  else
    PS->DeleteKey(CK, Ident("ColTitleColor"));
  if (Has(cvTitleAlignment))
    PS->WriteInteger(CK, Ident("ColTitleAlign"), int(C->Title()->Alignment()));
  else
    PS->DeleteKey(CK, Ident("ColTitleAlign"));
  if (Has(cvTitleCaption))
    PS->WriteString(CK, Ident("ColTitle"), C->Title()->Caption());
  else
    PS->DeleteKey(CK, Ident("ColTitle"));
  // A column bound to a field also stores the field's display width and, for numeric and date-time
  // fields, its format.
  if (TField* F = C->Field()) {
    PS->WriteInteger(CK, Ident("FieldWidth"), F->DisplayWidth());
    String Fmt;
    if (FieldFormat(F, Fmt)) PS->WriteString(CK, Ident("FieldFormat"), Fmt);
  }
}

void TDBGridsPropSave::ReadColumn(TPropSaveFile* PS, TColumn* C, const String& CK) {
  C->SetWidth(ReadInRange(PS, CK, Ident("ColWidth"), C->Width(), 0, MaxPixelSize));
  C->SetVisible(PS->ReadBool(CK, Ident("ColVisible"), C->Visible()));
  if (!FStoreColumnsProp) return;
  // A missing color reads as -1 and leaves the column's color as it is; any other value is applied
  // as stored.
  const int Color = PS->ReadInteger(CK, Ident("ColColor"), -1);
  if (Color != -1) C->SetColor(TColor(Color));
  if (PS->ValueExists(CK, Ident("FontName"))) PS->ReadFont(CK, C->Font(), ScaleRatio);
  const int Align = PS->ReadInteger(CK, Ident("ColAlign"), -1);
  // Only the alignment values 0 to 2 are accepted; anything else keeps the column's alignment.
  if (Align >= 0 && Align <= 2) C->SetAlignment(TAlignment(Align));
  const int TitleColor = PS->ReadInteger(CK, Ident("ColTitleColor"), -1);
  if (TitleColor != -1) C->Title()->SetColor(TColor(TitleColor));
  const int TitleAlign = PS->ReadInteger(CK, Ident("ColTitleAlign"), -1);
  if (TitleAlign >= 0 && TitleAlign <= 2) C->Title()->SetAlignment(TAlignment(TitleAlign));
  const String Title = PS->ReadString(CK, Ident("ColTitle"), String());
  // An empty stored title keeps the current caption.
  if (!Title.isEmpty()) C->Title()->SetCaption(Title);
  TField* F = C->Field();
  if (!F) return;
  // The field takes the column's alignment and caption, so other views of the field follow the
  // grid.
  F->SetAlignment(C->Alignment());
  F->SetDisplayLabel(C->Title()->Caption());
  // Fields in the new-width list keep their own display width and format.
  if (InNewWidthList(F->FieldName())) return;
  F->SetDisplayWidth(ReadInRange(PS, CK, Ident("FieldWidth"), F->DisplayWidth(), 0, MaxPixelSize));
  String Fmt;
  if (FieldFormat(F, Fmt)) SetFieldFormat(F, PS->ReadString(CK, Ident("FieldFormat"), Fmt));
}

void TDBGridsPropSave::ProcDataSet(TPropSaveAction Mode, TPropSaveFile* PS, TDataSet* DS, const String& K) {
  switch (Mode) {
    case psaDelete:
      // Deletion erases as many field sections as the dataset has now.
      for (int I = 0; I < DS->FieldCount(); ++I) PS->EraseSection(FieldKey(K, I));
      break;

    case psaSave:
      // FieldCount lets a later read detect that the dataset's fields have changed.
      PS->WriteInteger(K, Ident("FieldCount"), DS->FieldCount());
      for (int I = 0; I < DS->FieldCount(); ++I) {
        TField* F = DS->Fields()->Fields(I);
        const String FK = FieldKey(K, I);
        PS->WriteString(FK, Ident("FieldName"), F->FieldName());
        PS->WriteInteger(FK, Ident("FieldWidth"), F->DisplayWidth());
        PS->WriteBool(FK, Ident("FieldVisible"), F->Visible());
        if (FStoreColumnsProp) {
          PS->WriteInteger(FK, Ident("ColAlign"), int(F->Alignment()));
          PS->WriteString(FK, Ident("ColTitle"), F->DisplayLabel());
        }
        String Fmt;
        if (FieldFormat(F, Fmt)) PS->WriteString(FK, Ident("FieldFormat"), Fmt);
      }
      break;

    case psaRead: {
      // A missing count reads as -1 and never equals a field count, so it also takes this path. At
      // most MaxStaleFieldSections consecutive sections from 0 are erased.
      if (PS->ReadInteger(K, Ident("FieldCount"), -1) != DS->FieldCount()) {
        // The fields changed since the save: the stored settings are stale.
        for (int I = 0; I < MaxStaleFieldSections && PS->SectionExists(FieldKey(K, I)); ++I)
          PS->EraseSection(FieldKey(K, I));
        break;
      }
      // The loop stops at the first missing field section.
      for (int I = 0; I < DS->FieldCount() && PS->SectionExists(FieldKey(K, I)); ++I) {
        const String FK = FieldKey(K, I);
        const String Name = PS->ReadString(FK, Ident("FieldName"), String());
        for (int J = 0; J < DS->FieldCount(); ++J)
          if (DS->Fields()->Fields(J)->FieldName() == Name) {
            DS->Fields()->Fields(J)->SetIndex(I);
            break;
          }
        TField* F = DS->Fields()->Fields(I);
        const bool NewWidth = InNewWidthList(Name);
        if (!NewWidth) F->SetDisplayWidth(ReadInRange(PS, FK, Ident("FieldWidth"), F->DisplayWidth(), 0, MaxPixelSize));
        F->SetVisible(PS->ReadBool(FK, Ident("FieldVisible"), F->Visible()));
        if (!FStoreColumnsProp) continue;
        // Alignment is limited to 0 to 2; other values keep the field's own.
        F->SetAlignment(TAlignment(ReadInRange(PS, FK, Ident("ColAlign"), int(F->Alignment()), 0, 2)));
        F->SetDisplayLabel(PS->ReadString(FK, Ident("ColTitle"), F->DisplayLabel()));
        String Fmt;
        // Fields with a new width skip both width and format, as ReadColumn does.
        if (!NewWidth && FieldFormat(F, Fmt)) SetFieldFormat(F, PS->ReadString(FK, Ident("FieldFormat"), Fmt));
      }
      break;
    }
  }
}

// ==== TvDBGridsPropSave ==========================================================================

namespace {

// The per-field lists of the data grid, by their section suffixes.
struct TDesignList {
  // Member pointer to the grid's getter for the list; nullptr marks the entry that is reached
  // through DataImagesList.
  const char* Suffix;
  TStrings* (TvDBGrid::*List)() const;
};
TStrings* DataImagesList(const TvDBGrid* G) { return G->DataImages(); }
// The suffixes name the stored sections, so renaming one leaves lists saved earlier unread. Save,
// read and delete all walk this same table.
const TDesignList DesignLists[] = {
    {"FieldsAsBoolean", &TvDBGrid::FieldsAsBoolean},
    {"FieldsAsColor", &TvDBGrid::FieldsAsColor},
    {"FieldsFieldsAsDataBar", &TvDBGrid::FieldsAsDataBar},
    {"FieldsAsDate", &TvDBGrid::FieldsAsDate},
    {"FieldsAsGraphics", &TvDBGrid::FieldsAsGraphics},
    {"FieldsFieldsAsHTMLText", &TvDBGrid::FieldsAsHTMLText},
    {"FieldsFieldsAsLink", &TvDBGrid::FieldsAsLink},
    {"FieldsAsPassword", &TvDBGrid::FieldsAsPassword},
    {"FieldsFieldsAsRichText", &TvDBGrid::FieldsAsRichText},
    {"FieldsFieldsAsStatusBar", &TvDBGrid::FieldsAsStatusBar},
    {"FieldsFieldsAsTime", &TvDBGrid::FieldsAsTime},
    {"FieldsAutoPickList", &TvDBGrid::FieldsAutoPickList},
    {"FieldsDrawDropDown", &TvDBGrid::FieldsDrawDropDown},
    {"FieldsFilterButton", &TvDBGrid::FieldsFilterButton},
    {"FieldsFieldsFilterMapping", &TvDBGrid::FieldsFilterMapping},
    {"FieldsFieldsFixedColumnWidth", &TvDBGrid::FieldsFixedColumnWidth},
    {"TitleButtons", &TvDBGrid::TitleButtons},
    {"TitleHints", &TvDBGrid::TitleHints},
    {"TitleImages", &TvDBGrid::TitleImages},
    {"TitlePopupItems", &TvDBGrid::TitlePopupItems},
    {"DataImages", nullptr},
};
TStrings* DesignList(const TDesignList& D, TvDBGrid* G) { return D.List ? (G->*D.List)() : DataImagesList(G); }

// Fixed-column settings are written and read only when the width differs from this value.
constexpr int DefaultFixedColWidth = 11;

}  // namespace

bool TvDBGridsPropSave::CanSave(TComponent* Comp) {
  return TDBGridsPropSave::CanSave(Comp) || dynamic_cast<TvDBGrid*>(Comp) || dynamic_cast<TvDBRecView*>(Comp);
}

// Example: key "Grid" and index 2 give "Grid.CellParamsCond2", one section per rule.
String TvDBGridsPropSave::GetCellParamKey(const String& Key, int Idx) { return Sub(Key, "CellParamsCond", Idx); }

void TvDBGridsPropSave::ProcProperties(TPropSaveAction Mode, TPropSaveFile* PS, TComponent* Comp, const String& K) {
  if (!PS) return;
  if (auto* G = dynamic_cast<TvDBGrid*>(Comp)) {
    // Set first, so the fonts the base handler reads and writes use the grid's scale.
    ScaleRatio = G->ScaleRatio();
    // The look style is read before the base grid handling; on save it is written in ProcGrid.
    if (Mode == psaRead && !UseGlobalLook())
      G->SetGridLookStyle(TGridLookStyles(
          ReadInRange(PS, K, Ident("LookStyle"), int(G->GridLookStyle()), 0, GridLookStyleCount - 1)));
    TDBGridsPropSave::ProcProperties(Mode, PS, Comp, K);
    ProcGrid(Mode, PS, G, K);
    // The event fires after all stored values of this grid are handled, in every mode.
    if (OnReadSaveProps) OnReadSaveProps(G, Mode, PS);
  } else if (auto* V = dynamic_cast<TvDBRecView*>(Comp)) {
    ProcRecView(Mode, PS, V, K);
  } else {
    // Combo and list boxes, other data grids and datasets go to the base handler.
    TDBGridsPropSave::ProcProperties(Mode, PS, Comp, K);
  }
}

void TvDBGridsPropSave::ProcGrid(TPropSaveAction Mode, TPropSaveFile* PS, TvDBGrid* G, const String& K) {
  TOptionsEx2* O = G->OptionsEx2();
  TFixedColText* FC = G->FixedColText();
  TFooterRow* FR = G->FooterRow();
  const bool Look = !UseGlobalLook();
  const String FixedColKey = K + QStringLiteral(".FixedCol");
  const String GroupsKey = K + QStringLiteral(".FieldsGroup");
  const String FooterDefsKey = K + QStringLiteral("FooterFieldFooterDefs");
  const String FooterFontKey = K + QStringLiteral("FooterFont");
  const String FilterKey = K + QStringLiteral(".Filter");

  if (Mode == psaDelete) {
    const int Rules = G->CellParamsCondList()->Count();
    // Deletion covers as many rule sections as the grid holds now.
    for (int I = 0; I < Rules; ++I) PS->EraseSection(GetCellParamKey(K, I));
    for (const String& S : {FixedColKey, GroupsKey, FooterDefsKey, FooterFontKey, FilterKey + QStringLiteral("TextValues"),
                            FilterKey, FilterKey + QStringLiteral(".FilterPanelItems")})
      PS->EraseSection(S);
    for (const TDesignList& D : DesignLists) PS->EraseSection(K + QLatin1String(D.Suffix));
    return;
  }

  if (Mode == psaSave) {
    if (Look) PS->WriteInteger(K, Ident("LookStyle"), int(G->GridLookStyle()));
    PS->WriteString(K, Ident("SortField"), G->SortFieldName());
    PS->WriteBool(K, Ident("SortDesc"), G->SortDesc());
    PS->WriteString(K, Ident("SortDirections"), G->SortDirections());
    PS->WriteInteger(K, Ident("ColumnWidth"), int(G->ColumnWidth()));
    PS->WriteInteger(K, Ident("RowDataLines"), G->RowLines());
    PS->WriteInteger(K, Ident("TitleLines"), G->TitleLines());
    PS->WriteBool(K, Ident("FilterButtons"), O->Filters()->FunnelBtn());
    PS->WriteBool(K, Ident("FilterBar"), O->Filters()->TextBar());
    PS->WriteBool(K, Ident("FilterPanel"), O->Filters()->FilterPanel());
    PS->WriteInteger(K, Ident("RowDataLineColor"), int(O->Appearance()->DataRowLineColor()));
    PS->WriteInteger(K, Ident("RowDataDotLine"), int(O->Appearance()->DataRowLineStyle()));
    PS->WriteInteger(K, Ident("FixedColumnsCount"), O->FixedCell()->FixedCols());
    PS->WriteInteger(K, Ident("FixedColumnsColor"), int(O->FixedCell()->FixedColColor()));
    PS->WriteBool(K, Ident("EditorMemoContent"), O->Editors()->Memo() == obtContent);
    // At the default width nothing of the fixed column is written. A read then finds the default
    // width and reads none of it either.
    if (FC->FixedColWidth() != DefaultFixedColWidth) {
      PS->WriteBool(K, Ident("FixedColParentFont"), FC->ParentFont());
      if (!FC->ParentFont()) PS->WriteFont(FixedColKey, FC->Font(), G->ScaleRatio());
      PS->WriteInteger(K, Ident("FixedColWidth"), FC->FixedColWidth());
      PS->WriteString(K, Ident("FixedColTitleText"), FC->TitleText());
      PS->WriteString(K, Ident("FixedColTextMask"), FC->TextMask());
      PS->WriteInteger(K, Ident("FixedColTextAlign"), int(FC->TextAlign()));
    }
    SaveCellParamsCondList(PS, K, G->CellParamsCondList());
    PS->WriteBool(K, Ident("UseCellParamsConditions"), O->CellCondition()->Active());
    if (FStoreFieldsGroup) {
      PS->WriteBool(K, Ident("FieldGroups"), O->Groups()->Active());
      PS->WriteBool(K, Ident("FieldGroupMergedCell"), O->Groups()->ShowMergedCell());
      PS->WriteBool(K, Ident("FieldGroupCanExpand"), O->Groups()->CanExpand());
      // The group definitions go into their own section, while the group flags stay under K.
      PS->WriteStrings(GroupsKey, G->FieldsGroups());
    }
    if (FStoreFooterRow) {
      PS->WriteBool(K, Ident("FooterBoldText"), FR->BoldText());
      PS->WriteInteger(K, Ident("FooterCellLinesColor"), int(FR->CellLinesColor()));
      PS->WriteInteger(K, Ident("FooterColor"), int(FR->Color()));
      PS->WriteStrings(FooterDefsKey, FR->FieldFooterDefs());
      PS->WriteString(K, Ident("FooterFixedColText"), FR->FixedColText());
      PS->WriteFont(FooterFontKey, FR->Font(), G->ScaleRatio());
      PS->WriteInteger(K, Ident("FooterFooterHeight"), FR->FooterHeight());
      PS->WriteBool(K, Ident("FooterFooterVisible"), FR->FooterVisible());
      PS->WriteBool(K, Ident("FooterParentFont"), FR->ParentFont());
      PS->WriteBool(K, Ident("FooterShowCellLines"), FR->ShowCellLines());
      PS->WriteString(K, Ident("FooterSimpleText"), FR->SimpleText());
      PS->WriteInteger(K, Ident("FooterSimpleTextAlign"), int(FR->SimpleTextAlign()));
    }
    if (FStoreFilterSetting) SaveFilter(PS, G, FilterKey);
    if (FStoreDesignSetting)
      for (const TDesignList& D : DesignLists) PS->WriteStrings(K + QLatin1String(D.Suffix), DesignList(D, G));
    if (Look) {
      PS->WriteInteger(K, Ident("BkColor"), int(G->Color()));
      PS->WriteBool(K, Ident("DrawColored"), O->Appearance()->DrawColoredRow());
      PS->WriteInteger(K, Ident("ColorOddRow"), int(G->ColorOddRow()));
      PS->WriteInteger(K, Ident("ColorActiveRow"), int(G->ColorActiveRow()));
      PS->WriteBool(K, Ident("ActiveRowGradient"), O->Appearance()->ActiveRowGradient());
      PS->WriteInteger(K, Ident("FontColorFiltered"), int(G->FontColorFiltered()));
    }
    return;
  }

  // ---- read
  auto Int = [&](const char* Id, int Current) { return PS->ReadInteger(K, Ident(Id), Current); };
  auto Bool = [&](const char* Id, bool Current) { return PS->ReadBool(K, Ident(Id), Current); };
  auto Str = [&](const char* Id, const String& Current) { return PS->ReadString(K, Ident(Id), Current); };
  auto Range = [&](const char* Id, int Current, int Min, int Max) { return ReadInRange(PS, K, Ident(Id), Current, Min, Max); };
  G->SetSortFieldName(Str("SortField", G->SortFieldName()));
  G->SetSortDesc(Bool("SortDesc", G->SortDesc()));
  G->SetSortDirections(Str("SortDirections", G->SortDirections()));
  G->SetColumnWidth(TColumnWidth(Range("ColumnWidth", int(G->ColumnWidth()), cwNone, cwHideEmptyCol)));
  // Row and title lines are limited to 1 to 100.
  G->SetRowLines(Range("RowDataLines", G->RowLines(), 1, 100));
  G->SetTitleLines(Range("TitleLines", G->TitleLines(), 1, 100));
  O->Filters()->SetFunnelBtn(Bool("FilterButtons", O->Filters()->FunnelBtn()));
  O->Filters()->SetTextBar(Bool("FilterBar", O->Filters()->TextBar()));
  O->Filters()->SetFilterPanel(Bool("FilterPanel", O->Filters()->FilterPanel()));
  O->Appearance()->SetDataRowLineColor(TColor(Int("RowDataLineColor", int(O->Appearance()->DataRowLineColor()))));
  O->Appearance()->SetDataRowLineStyle(
      TPenStyle(Range("RowDataDotLine", int(O->Appearance()->DataRowLineStyle()), psSolid, psAlternate)));
  O->FixedCell()->SetFixedCols(Range("FixedColumnsCount", O->FixedCell()->FixedCols(), 0, MaxPixelSize));
  O->FixedCell()->SetFixedColColor(TColor(Int("FixedColumnsColor", int(O->FixedCell()->FixedColColor()))));
  // The memo flag is applied only when it is stored; a stored false selects glyphs.
  if (PS->ValueExists(K, Ident("EditorMemoContent")))
    O->Editors()->SetMemo(Bool("EditorMemoContent", false) ? obtContent : obtGlyph);
  // The width is read first and decides, as on save, whether the other fixed-column values are
  // read.
  const int FixedWidth = Range("FixedColWidth", FC->FixedColWidth(), 0, MaxPixelSize);
  if (FixedWidth != DefaultFixedColWidth) {
    FC->SetFixedColWidth(FixedWidth);
    FC->SetParentFont(Bool("FixedColParentFont", FC->ParentFont()));
    // The fixed column's font is read only when the column does not inherit its font and a stored
    // font exists.
    if (!FC->ParentFont() && PS->ValueExists(FixedColKey, Ident("FontName")))
      PS->ReadFont(FixedColKey, FC->Font(), G->ScaleRatio());
    FC->SetTitleText(Str("FixedColTitleText", FC->TitleText()));
    FC->SetTextMask(Str("FixedColTextMask", FC->TextMask()));
    FC->SetTextAlign(TAlignment(Range("FixedColTextAlign", int(FC->TextAlign()), 0, 2)));
  }
  ReadCellParamsCondList(PS, K, G->CellParamsCondList());
  O->CellCondition()->SetActive(Bool("UseCellParamsConditions", O->CellCondition()->Active()));
  if (FStoreFieldsGroup) {
    // The group list is in place before Active is set.
    ReadStoredStrings(PS, GroupsKey, G->FieldsGroups());
    O->Groups()->SetActive(Bool("FieldGroups", O->Groups()->Active()));
    O->Groups()->SetShowMergedCell(Bool("FieldGroupMergedCell", O->Groups()->ShowMergedCell()));
    O->Groups()->SetCanExpand(Bool("FieldGroupCanExpand", O->Groups()->CanExpand()));
  }
  if (FStoreFooterRow) {
    FR->SetBoldText(Bool("FooterBoldText", FR->BoldText()));
    FR->SetCellLinesColor(TColor(Int("FooterCellLinesColor", int(FR->CellLinesColor()))));
    FR->SetColor(TColor(Int("FooterColor", int(FR->Color()))));
    ReadStoredStrings(PS, FooterDefsKey, FR->FieldFooterDefs());
    FR->SetFixedColText(Str("FooterFixedColText", FR->FixedColText()));
    if (PS->ValueExists(FooterFontKey, Ident("FontName"))) PS->ReadFont(FooterFontKey, FR->Font(), G->ScaleRatio());
    FR->SetFooterHeight(Range("FooterFooterHeight", FR->FooterHeight(), 0, MaxPixelSize));
    FR->SetFooterVisible(Bool("FooterFooterVisible", FR->FooterVisible()));
    FR->SetParentFont(Bool("FooterParentFont", FR->ParentFont()));
    FR->SetShowCellLines(Bool("FooterShowCellLines", FR->ShowCellLines()));
    FR->SetSimpleText(Str("FooterSimpleText", FR->SimpleText()));
    FR->SetSimpleTextAlign(TAlignment(Range("FooterSimpleTextAlign", int(FR->SimpleTextAlign()), 0, 2)));
  }
  // Filters are read after groups and before the design lists, as on save.
  if (FStoreFilterSetting) ReadFilter(PS, G, FilterKey);
  if (FStoreDesignSetting)
    for (const TDesignList& D : DesignLists) ReadStoredStrings(PS, K + QLatin1String(D.Suffix), DesignList(D, G));
  if (Look) {
    G->SetColor(TColor(Int("BkColor", int(G->Color()))));
    O->Appearance()->SetDrawColoredRow(Bool("DrawColored", O->Appearance()->DrawColoredRow()));
    G->SetColorOddRow(TColor(Int("ColorOddRow", int(G->ColorOddRow()))));
    G->SetColorActiveRow(TColor(Int("ColorActiveRow", int(G->ColorActiveRow()))));
    O->Appearance()->SetActiveRowGradient(Bool("ActiveRowGradient", O->Appearance()->ActiveRowGradient()));
    G->SetFontColorFiltered(TColor(Int("FontColorFiltered", int(G->FontColorFiltered()))));
  }
  // The grouped columns stand together behind their masters again.
  G->FixedGroupedCol(false, false);
}

// ---- rule lists

// The rule list's own storage routines, on this store.
void TvDBGridsPropSave::SaveCellParamsCondList(TPropSaveFile* PS, const String& Key, TCellParamsCondList* CondList) {
  // A null store or list writes nothing.
  if (PS && CondList) ::SaveCellParamsCondList(PS, Key, CondList);
}

void TvDBGridsPropSave::ReadCellParamsCondList(TPropSaveFile* PS, const String& Key, TCellParamsCondList* CondList) {
  if (PS && CondList) ::ReadCellParamsCondList(PS, Key, CondList);
}

// ---- filter settings

void TvDBGridsPropSave::SaveFilterSetting(TvDBGrid* SG, const String& KeySuffix) {
  // Store and GetKey supply the store and the grid's key. KeySuffix keeps separate filter sets
  // beside the one the layout saves.
  if (TPropSaveFile* PS = Store()) SaveFilter(PS, SG, GetKey(SG) + QStringLiteral(".Filter") + KeySuffix);
}

void TvDBGridsPropSave::ReadFilterSetting(TvDBGrid* SG, const String& KeySuffix) {
  if (TPropSaveFile* PS = Store()) ReadFilter(PS, SG, GetKey(SG) + QStringLiteral(".Filter") + KeySuffix);
}

void TvDBGridsPropSave::SaveFilter(TPropSaveFile* PS, TvDBGrid* G, const String& F) {
  TOptionsFilters* O = G->OptionsEx2()->Filters();
  // The filter bar's remembered values are kept only when the grid adds them to its list.
  if (O->TextListAddFilter()) {
    // The remembered filter-bar values, as the lines of their store.
    TStringList Lines;
    O->TextValueList()->GetStrings(&Lines);
    PS->WriteStrings(F + QStringLiteral("TextValues"), &Lines);
  }
  const TColumnStoredProps& Filters = G->ColumnFilters();
  // CondCount comes before the numbered Field, Cond and Text values; a read follows them only
  // while FieldN exists.
  PS->WriteInteger(F, Ident("CondCount"), int(Filters.size()));
  for (int I = 0; I < int(Filters.size()); ++I) {
    const TColumnStoredProp& P = Filters[size_t(I)];
    PS->WriteString(F, Ident("Field", I), P.FieldName);
    PS->WriteString(F, Ident("Cond", I), P.FilterString);
    // Text is the edit value held for the field, looked up by field name.
    PS->WriteString(F, Ident("Text", I), O->EditValues()->Values(P.FieldName));
  }
  TStrings* Items = G->FilterPanelCombo()->Items();
  while (Items->Count() > MaxFilterPanelItems) Items->Delete(Items->Count() - 1);
  PS->WriteStrings(F + QStringLiteral(".FilterPanelItems"), Items);
  // Without a dataset, only the column filters and the panel items are saved.
  if (TDataSet* DS = G->DataSource() ? G->DataSource()->DataSet() : nullptr) {
    PS->WriteString(F, Ident("FilterText"), DS->Filter());
    PS->WriteBool(F, Ident("Filtered"), DS->Filtered());
  }
}

void TvDBGridsPropSave::ReadFilter(TPropSaveFile* PS, TvDBGrid* G, const String& F) {
  TDataSet* DS = G->DataSource() ? G->DataSource()->DataSet() : nullptr;
  TOptionsFilters* O = G->OptionsEx2()->Filters();
  if (O->TextListAddFilter()) {
    TStringList Lines;
    // A missing stored list leaves Lines empty, and that empty list still replaces the remembered
    // values.
    ReadStoredStrings(PS, F + QStringLiteral("TextValues"), &Lines);
    O->TextValueList()->SetStrings(&Lines);
  }
  // A negative count becomes 0, and the count stops at the first missing FieldN.
  const int Count = ExistingCount(std::max(0, PS->ReadInteger(F, Ident("CondCount"), 0)),
                                  [&](int I) { return PS->ValueExists(F, Ident("Field", I)); });
  // Each column filter is defined, not applied: the dataset's own filter follows.
  // A field the dataset lacks defines nothing.
  for (int I = 0; I < Count; ++I)
    G->DefineColumnFilter(PS->ReadString(F, Ident("Field", I), String()), PS->ReadString(F, Ident("Cond", I), String()),
                          PS->ReadString(F, Ident("Text", I), String()), false);
  ReadStoredStrings(PS, F + QStringLiteral(".FilterPanelItems"), G->FilterPanelCombo()->Items());
  if (!DS) return;
  try {
    // The filter text is set before Filtered, so filtering is switched on with the stored text.
    DS->SetFilter(PS->ReadString(F, Ident("FilterText"), String()));
    DS->SetFiltered(PS->ReadBool(F, Ident("Filtered"), false));
  } catch (const Exception&) {
    // A stored filter the filter language refuses leaves the dataset unfiltered.
    try {
      // A failure here is ignored as well, leaving the dataset as it is.
      DS->SetFiltered(false);
    } catch (const Exception&) {
    }
  }
  // The grid is notified after every read that gets this far, whether or not the filter was
  // accepted.
  G->FilterChangedNotification();
}

// ---- record view

void TvDBGridsPropSave::ProcRecView(TPropSaveAction Mode, TPropSaveFile* PS, TvDBRecView* V, const String& K) {
  // The view's two fonts and three lists each have their own sub-section of K.
  const String ColFont = K + QStringLiteral(".ColFont"), SpecFont = K + QStringLiteral(".SpecFont"),
               Fields = K + QStringLiteral(".Fields"), SpecFields = K + QStringLiteral(".SpecFields"),
               PickList = K + QStringLiteral(".PickList");
  switch (Mode) {
    case psaSave:
      PS->WriteFont(ColFont, V->Font(), V->ScaleRatio());
      PS->WriteFont(SpecFont, V->SpecFont(), V->ScaleRatio());
      PS->WriteStrings(Fields, V->Fields());
      PS->WriteStrings(SpecFields, V->SpecFields());
      PS->WriteStrings(PickList, V->PickLists());
      break;
    case psaRead:
      // Fonts are read only when stored, and lists only when their ItemsCount exists.
      if (PS->ValueExists(ColFont, Ident("FontName"))) PS->ReadFont(ColFont, V->Font(), V->ScaleRatio());
      if (PS->ValueExists(SpecFont, Ident("FontName"))) PS->ReadFont(SpecFont, V->SpecFont(), V->ScaleRatio());
      ReadStoredStrings(PS, Fields, V->Fields());
      ReadStoredStrings(PS, SpecFields, V->SpecFields());
      ReadStoredStrings(PS, PickList, V->PickLists());
      // The view reloads its data and repaints once the lists have changed.
      V->RefreshData();
      V->Invalidate();
      break;
    case psaDelete:
      // The view's sub-sections go with its own.
      for (const String& S : {ColFont, SpecFont, Fields, SpecFields, PickList}) PS->EraseSection(S);
      break;
  }
}

// The sort dialog: an ordered list of sort criteria (field caption and
// direction) for a library grid, handed to the grid's ChangeSortEx. Criteria
// lists can be saved under a name, up to twenty per grid, in the global
// property-save file; a saved sorting is picked again in the dialog or applied
// from a menu without showing it (GetSavedSortings, ApplySavedSorting).
//
// Saved sorting n (0..19) of a grid lives in the section
// "SortDlg2.<grid owner>.<grid>.<n>" (SortName, the grid saver's counts and
// look) and its ".Column0".."Column2" sections (the criteria grid's cells,
// title row first). Criteria are stored by field caption.
// Defined by resources/forms/TVDBSORTFORM2.dfm.
#pragma once

#include "PropSaveGrids.h"
#include "StdCtrls.h"
#include "vDBDlgBaseForm.h"
#include "vStringGridEd.h"

#include <memory>

class TvDBGrid;

class TvDBSortForm2 : public TvDBDlgBaseForm {
  typedef TvDBDlgBaseForm inherited;
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBSortForm2(TComponent* AOwner);
  ~TvDBSortForm2() override;

  static constexpr int MaxSavedSortings = 20;

  TLabel* Label1 = nullptr;
  TvStringGridEd* grSort = nullptr;
  TvStringsHolder* str = nullptr;
  TvButton* btOk = nullptr;
  TvButton* btCancel = nullptr;
  TGridsPropSave* GridsPropSave1 = nullptr;
  TvButton* btSave = nullptr;
  TListBox* lbSavedSort = nullptr;
  TvButton* btUp = nullptr;
  TvButton* btDown = nullptr;
  TvButton* btDel = nullptr;
  TvButton* btDelAll = nullptr;
  TPropSaveMain* PSSaveSort = nullptr;
  TLabel* Label2 = nullptr;
  TvButton* btDelSort = nullptr;

  TvDBGrid* vDBGrid = nullptr;
  int SaveIdx = 0;        // the saved-sorting slot read or written next
  String SaveSortName;    // the name written with the slot
  std::unique_ptr<TStringList> FN;  // field names of the sortable columns
  std::unique_ptr<TStringList> FL;  // their captions, parallel to FN

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void btOkClick(TObject* Sender);
  void btSaveClick(TObject* Sender);
  void btUpClick(TObject* Sender);
  void btDownClick(TObject* Sender);
  void btDelClick(TObject* Sender);
  void btDelAllClick(TObject* Sender);
  void btDelSortClick(TObject* Sender);
  void lbSavedSortClick(TObject* Sender);
  void lbSavedSortDblClick(TObject* Sender);
  void grSortSetEditText(TObject* Sender, int ACol, int ARow, const String& Value);
  void GridsPropSave1GetKeyString(TComponent* Comp, String& Key);
  void PSSaveSortSaveProperties(TPropSaveFile* PSFile, const String& Key);

  // FN and FL from the grid's visible simple and memo columns, sorted by
  // caption when the configuration asks for it; FL becomes the pick list.
  void FillFieldLists();
  // The grid's current sorting into the criteria rows.
  void ShowGridSorting();
  // "1", "2", ... in column 0 and "*" on the last (new-criterion) row.
  void Renumber();
  // After a cell of column 1 changed: a caption typed into the last row opens a new last row.
  void CriterionEdited(int ARow);
  // The criteria rows as the grid's field and direction lists (unknown captions skipped).
  void CriteriaLists(String& Names, String& Directions) const;
  // Hands the criteria to the grid; its answer.
  bool ApplySorting();
  // The saved names into lbSavedSort (object: slot).
  void FillSavedList();
  // Reads slot N into grSort.
  void ReadSlot(int N);
  // Saves the criteria under Name: an existing name (any letter case) keeps
  // its slot, a new one takes the lowest free slot; false (a message shown)
  // when all slots are taken.
  bool SaveSortingAs(const String& Name);
  // Erases the sections of slot N.
  void DeleteSlot(int N);
  // The section key of slot N of the grid.
  String SlotKey(int N) const;
};

extern TvDBSortForm2* vDBSortForm2;

bool ShowSortDialog(TvDBGrid* Grid);
bool GetSavedSortings(TvDBGrid* Grid, TStrings* List);
bool ApplySavedSorting(TvDBGrid* Grid, int N);
// "SortDlg2.<owner>.<grid>.<N>".
String SavedSortingKey(TvDBGrid* Grid, int N);

// The find dialog: searches the records of the dataset behind a grid or
// dataset component for a text in chosen fields, forward or backward, also in
// detail datasets belonging to each record (optionally through a lookup
// dataset), and can lift a detail grid's master link for the search. It keeps
// the search history, the compare mode and the field order and choice per grid.
// Defined by resources/forms/TVDBFINDFORM.dfm.
#pragma once

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "vDBDlgBaseForm.h"
#include "vHTMLLabel.h"
#include "vImprovedComps_Memo.h"

#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TDataSource;
class TField;

// One detail definition: the detail records of the searched record are those
// whose DetailKeyFieldName equals its MasterKeyFieldName; DetailListFieldNames
// (";"-separated) are offered for searching; a name the detail lacks is read
// from LookupDataset through DetailLookupFieldName = LookupKeyFieldName.
struct TFindDefDetailRec {
  String MasterKeyFieldName;
  TDataSet* DetailDataset = nullptr;
  String DetailKeyFieldName;
  String DetailListFieldNames;
  String DetailLookupFieldName;
  TDataSet* LookupDataset = nullptr;
  String LookupKeyFieldName;
};
using TFindDefDetailArr = std::vector<TFindDefDetailRec>;

// ShowAll true: the detail dataset shows all its records whatever the master;
// false: the master link comes back.
using TChangeMasterDetailProc = std::function<void(TDataSet* DataSet, TDataSource* MasterSource, bool ShowAll)>;

class TvDBFindForm : public TvDBDlgBaseForm {
  typedef TvDBDlgBaseForm inherited;
  POLY_FORM_COMPONENTS()

public:
  explicit TvDBFindForm(TComponent* AOwner);
  ~TvDBFindForm() override;

  TLabel *lText = nullptr, *lLabels = nullptr;
  TComboBox* eText = nullptr;
  TvHTMLLabel *btClearHist = nullptr, *btSort = nullptr, *btSelAll = nullptr, *lblResult = nullptr;
  TRadioGroup* rgOpt = nullptr;
  TCheckBox *cbCase = nullptr, *chIgnoreDiacritics = nullptr, *cbDelQuotes = nullptr, *chCloseFound = nullptr,
            *chShowMsg = nullptr;
  TListBox* lbLabels = nullptr;
  TvButton *btUp = nullptr, *btDown = nullptr, *btFind = nullptr, *btFindNext = nullptr, *btFindPrev = nullptr,
           *btClose = nullptr;
  TvMemoEx* mInfo = nullptr;

  // The searched component; field names parallel to lbLabels (object: the
  // detail definition's index + 1, 0 for a field of the searched dataset).
  TComponent* GDS = nullptr;
  std::unique_ptr<TStringList> FN;
  int FoundIndex = -1;
  String FoundFieldText;
  TField* SeekField = nullptr;
  TFindDefDetailArr DefDetailArr;
  TDataSet* DetailDataset = nullptr;
  TDataSet* DetailLookupDataset = nullptr;
  TField* DetailLookupField = nullptr;
  TField* LookupKeyField = nullptr;
  TDataSource* MDMasterDataset = nullptr;
  String MDMasterField, MDDetailField;
  TChangeMasterDetailProc MDChangeProc;
  bool MDShowAllDetail = false;
  bool Sorted = false;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroy(TObject* Sender);
  void FormResize(TObject* Sender);
  void btFindClick(TObject* Sender);
  void btUpClick(TObject* Sender);
  void btDownClick(TObject* Sender);
  void btSortAnchorClick(TObject* Sender, const String& LinkName);
  void btSelAllAnchorClick(TObject* Sender, const String& LinkName);
  void btClearHistAnchorClick(TObject* Sender, const String& LinkName);

  TDataSet* DataSet() const;
  // Searches from the current record, forward or backward; the dataset stays on
  // the matching record, else at its end or beginning.
  bool Search(bool Backward);
  // The per-grid key prefix P of the saved state.
  String GridKey() const;

private:
  void MoveItem(int From, int To);
  void SortList();
  void ReadFieldOrder();
  void SaveFieldOrder();
};

extern TvDBFindForm* vDBFindForm;

bool ShowFindDialog(TComponent* Component, bool Sorted = false);
bool ShowFindDialogEx(TComponent* Component, TDataSource* MDMasterDataset, const String& MDMasterField,
                      const String& MDDetailField, TChangeMasterDetailProc MDChangeProc,
                      const TFindDefDetailArr& DefDetailArr, bool Sorted);

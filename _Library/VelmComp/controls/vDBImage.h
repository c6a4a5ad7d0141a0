// The data-aware picture view: the picture view bound to a blob field. It shows
// the field's picture ("(empty)" or "(corrupted)" when there is none it can
// read), stores every change made through the view back into the field at once
// (shrunk to MaxImageSize when asked), converts the stored format of one or all
// records between JPEG and BMP, and carries a caption label and a bar of zoom
// and edit buttons beside itself.
#pragma once

#include "ComCtrls.h"
#include "vDBComponents.h"
#include "vImageZoom.h"

class TFieldDataLink;

class TvDBImage : public TvImageZoom {
public:
  explicit TvDBImage(TComponent* AOwner);
  ~TvDBImage() override;

  String DataField() const;
  void SetDataField(const String& Value);
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  TDBBoundLabel* DBEditLabel() const { return FDBEditLabel; }
  TBoundButtons* BoundButtons() const { return FBoundButtons; }
  TToolBar* BoundToolBar() const { return FBoundToolBar; }
  // The bar's buttons by their Tag, 1 to 4 (nullptr once freed).
  TToolButton* BarButton(int Tag) const { return Tag >= 1 && Tag <= 4 ? FBtnArr[Tag - 1] : nullptr; }
  bool ShowConvertMenu() const { return FShowConvertMenu; }
  void SetShowConvertMenu(bool Value);
  TPicture* PictureIfEmpty() const { return FPictureIfEmpty; }
  void SetPictureIfEmpty(TPicture* Value) { FPictureIfEmpty->Assign(Value); }
  const String& DefaultPrefix() const { return FDefaultPrefix; }
  void SetDefaultPrefix(const String& Value);
  // Largest width and height stored; 0: no limit.
  int MaxImageSize() const { return FMaxImageSize; }
  void SetMaxImageSize(int Value) { FMaxImageSize = Value < 0 ? 0 : Value; }
  TFieldDataLink* DataLink() const { return FDataLink; }
  // Set by the abort link of the conversion's wait window.
  bool Aborted = false;

  // Stores the picture in the field as GraphicType (gtNone: the default kind).
  void StorePicture(TvGraphicType GraphicType);
  // Converts the current record, or every record, to JPEG or BMP (the popup's
  // "Convert..." commands).
  void ConvertRecords(TvGraphicType Target, bool AllRecords);
  // Places the button bar beside the view by BoundButtons.
  void RefreshToolBar(TObject* Sender = nullptr);

  bool CanModify() override;
  void UpdatePopupMenu(TObject* Sender) override;
  void PopupMenuClick(TObject* Sender) override;
  bool CutImageToClipboard() override;
  bool PasteImageFromClipboard() override;
  bool LoadFromFile(const String& FileName) override;
  bool ResizePic(double Ratio) override;
  bool ShowEditorWindow() override;

  void Loaded() override;
  void SetParent(TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void CMEnabledChanged() override;
  void CMVisibleChanged() override;

protected:
  void DoChangeZoom() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool MayEdit();
  void DataChange(TObject* Sender);
  void ActiveChange(TObject* Sender);
  void ButtonClick(TObject* Sender);
  // The picture shrunk so that its longer side is MaxImageSize.
  void ShrinkToMax();
  bool ConvertCurrent(TvGraphicType Target);

  TDBBoundLabel* FDBEditLabel = nullptr;
  TBoundButtons* FBoundButtons = nullptr;
  TToolBar* FBoundToolBar = nullptr;
  TToolButton* FBtnArr[4] = {nullptr, nullptr, nullptr, nullptr};
  bool FShowConvertMenu = true;
  TPicture* FPictureIfEmpty = nullptr;
  String FDefaultPrefix;
  int FMaxImageSize = 0;
  TFieldDataLink* FDataLink = nullptr;
  TMenuItem* FConvertItem = nullptr;
};

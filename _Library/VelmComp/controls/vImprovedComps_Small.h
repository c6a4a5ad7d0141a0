// Small components of the library: a holder of a string list, an image list
// that can keep its images in an external compressed file and resample them for
// the screen's scale, and a button with images for its disabled state and a
// drop-down menu.
#pragma once

#include "ImgList.h"
#include "StdCtrls.h"

// A string list kept in a form definition.
class TvStringsHolder : public TComponent {
public:
  explicit TvStringsHolder(TComponent* AOwner);
  ~TvStringsHolder() override;
  TStrings* Strings() const { return FStrings; }
  void SetStrings(TStrings* Value) { FStrings->Assign(Value); }

private:
  TStrings* FStrings;
};

// An image list whose images may live in an external ".rsc" file (the image
// list's stream, zlib-compressed) instead of the form definition, and that
// resizes its images for a scale ratio from a copy of them at designed size.
class TvImageListEx : public TImageList {
public:
  explicit TvImageListEx(TComponent* AOwner);

  // The images are written into the form definition as usual.
  bool StoreToDFM() const { return FStoreToDFM; }
  void SetStoreToDFM(bool Value) { FStoreToDFM = Value; }
  // The images are written to and read from the external file.
  bool StoreToExternalFile() const { return FStoreToExternalFile; }
  void SetStoreToExternalFile(bool Value) { FStoreToExternalFile = Value; }
  // Empty: the owner's name, "_", the list's name and ".rsc".
  const String& ExternalFileName() const { return FExternalFileName; }
  void SetExternalFileName(const String& Value) { FExternalFileName = Value; }
  // Folder of the external file at design time (default: the documents folder).
  const String& ExternalFileDesignTimeDir() const { return FExternalFileDesignTimeDir; }
  void SetExternalFileDesignTimeDir(const String& Value) { FExternalFileDesignTimeDir = Value; }
  // From this scale ratio on, ResizeImages resamples; below it centres.
  double MinScaleToResize() const { return FMinScaleToResize; }
  void SetMinScaleToResize(double Value) { FMinScaleToResize = Value; }

  // The form file's "ExternalFile" property: the stored path is informational;
  // the images are read from the computed path.
  void SetExternalFile(const String& Stored);
  // Whether a form writer writes the "ExternalFile" property (an external list
  // with images).
  bool HasExternalFileData() const { return FStoreToExternalFile && Count() > 0; }
  // The form writer's "ExternalFile" property: writes the file, returns its path.
  String WriteExternalFile();
  // Reads the images from the external file when it exists (a missing file
  // leaves the list as it is); raises EReadError naming a damaged file.
  void ReadExternalFile();
  // Where the external file is (its folder is made when missing; failing that
  // while writing raises EWriteError).
  String ExternalFilePath(bool ForWriting) const;

  // Takes the images as they are now as the designed ones.
  void StoreAsOriginalImages();
  // The designed images at Ratio times their size: resampled from
  // MinScaleToResize on, else centred unscaled in the larger cell.
  void ResizeImages(double Ratio);
  TCustomImageList* OriginalImages() const { return FOriginalImages; }

  void Loaded() override;

private:
  bool FStoreToDFM = true;
  bool FStoreToExternalFile = false;
  String FExternalFileName;
  String FExternalFileDesignTimeDir;
  TCustomImageList* FOriginalImages;
  double FMinScaleToResize = 1.75;
};

// A push button that shows ImagesDisabled while disabled, and drops down its
// DropDownMenu under itself on a left click (unless it is a split button).
class TvButton : public TButton {
public:
  explicit TvButton(TComponent* AOwner) : TButton(AOwner) {}

  TCustomImageList* ImagesDisabled() const { return FImagesDisabled; }
  void SetImagesDisabled(TCustomImageList* Value);

  void Loaded() override;
  void CMEnabledChanged() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool WidgetEvent(QEvent* Event) override;

private:
  bool DropsDown(TMouseButton Button) const;
  void ShowImages();
  TCustomImageList* FImagesEnabled = nullptr;
  TCustomImageList* FImagesDisabled = nullptr;
};

/*
 * Three separate components. TvStringsHolder owns a string list. TvImageListEx can load its images
 * from a zlib-compressed external file and keeps a copy of them at designed size. ResizeImages
 * rebuilds the list from that copy for a scale ratio. Loaded must run before ResizeImages, since
 * it reads the external file and then takes the designed copy. TvButton swaps between its designed
 * and disabled image lists as it is enabled or disabled. It also drops its DropDownMenu down on a
 * left press.
 */
#include "vImprovedComps_Small.h"

#include "VelmCompGlobalCfg.h"
#include "vpictool.h"
#include "vtool.h"
#include "zlib_interface.h"

#include "Forms.h"
#include "Menus.h"
#include "SysUtils.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

// ---- TvStringsHolder ----------------------------------------------------------

TvStringsHolder::TvStringsHolder(TComponent* AOwner) : TComponent(AOwner), FStrings(new TStringList) {}

// The list is owned here; SetStrings copies into it rather than taking the caller's list.
TvStringsHolder::~TvStringsHolder() { delete FStrings; }

// ---- TvImageListEx --------------------------------------------------------------

namespace {
// The same message is used for a folder that cannot be made and for a failed serialization.
const char* const ImageListStreamError = "Failed to write ImageList data to stream";
}

TvImageListEx::TvImageListEx(TComponent* AOwner)
    : TImageList(AOwner), FOriginalImages(new TImageList(this)) {
  try {
    // A failure leaves the folder empty, and ExternalFilePath asks for the documents folder again
    // each time.
    FExternalFileDesignTimeDir = GetSpecialFolderPath(CSIDL_PERSONAL);
  } catch (const Exception&) {
    // No documents folder: the design-time folder stays empty (documents again when used).
  }
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}

void TvImageListEx::Loaded() {
  TImageList::Loaded();
  // The external images are read after the inherited load, and only then is the designed copy
  // taken, so the copy includes them.
  if (FStoreToExternalFile) ReadExternalFile();
  StoreAsOriginalImages();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Loaded);
}

String TvImageListEx::ExternalFilePath(bool ForWriting) const {
  String Dir;
  // At design time the file lives in the design-time folder, or else the documents folder; at run
  // time it sits next to the application.
  if (IsDesigning()) {
    Dir = FExternalFileDesignTimeDir;
    if (Dir.isEmpty()) Dir = GetSpecialFolderPath(CSIDL_PERSONAL);
  } else {
    Dir = GetAppDir();
  }
  String FileName = FExternalFileName;
  // An owner "MainForm" and a list "Icons" give "MainForm_Icons.rsc"; without an owner the name is
  // "_Icons.rsc".
  if (FileName.isEmpty()) FileName = (Owner() ? Owner()->Name() : String()) + u'_' + Name() + QStringLiteral(".rsc");
  const String Path = AddBackslash(Dir) + FileName;
  // The folder comes from the full path, so a file name that contains subfolders gets those
  // folders too.
  const String Folder = ExtractFilePath(Path);
  // A folder that cannot be made raises only when writing. When reading, the FileExists check that
  // follows then finds no file.
  if (!Folder.isEmpty() && !DirectoryExists(Folder) && !ForceDirectories(Folder) && ForWriting)
    throw EWriteError(QString::fromLatin1(ImageListStreamError));
  return Path;
}

void TvImageListEx::SetExternalFile(const String&) { ReadExternalFile(); }

String TvImageListEx::WriteExternalFile() {
  const String Path = ExternalFilePath(true);
  TBytesStream Source;
  try {
    const QByteArray Data = WriteData();
    Source.Write(Data.constData(), Data.size());
  } catch (const Exception&) {
    // Serialization failures become EWriteError with the fixed message. Compression and saving
    // errors below pass through unchanged.
    throw EWriteError(QString::fromLatin1(ImageListStreamError));
  }
  TMemoryStream Packed;
  CompressStream(&Source, &Packed);
  Packed.SaveToFile(Path);
  return Path;
}

void TvImageListEx::ReadExternalFile() {
  const String Path = ExternalFilePath(false);
  // A missing file leaves the list as it is, with no error.
  if (!FileExists(Path)) return;
  TBytesStream Data;
  try {
    TFileStream File(Path, fmOpenRead | fmShareDenyWrite);
    DecompressStream(&File, &Data);
    // Data that decompresses to nothing also leaves the list unchanged.
    if (Data.Size() == 0) return;
    ReadData(QByteArray(Data.Memory(), qsizetype(Data.Size())));
  } catch (const Exception& E) {
    throw EReadError(QStringLiteral("Failed to read ImageList data from \"%1\": %2").arg(Path, E.Message()));
  }
}

void TvImageListEx::StoreAsOriginalImages() {
  // The copy takes this list's size and format before the images are added, so it keeps them at
  // designed size.
  FOriginalImages->Clear();
  FOriginalImages->SetSize(Width(), Height());
  FOriginalImages->SetColorDepth(ColorDepth());
  FOriginalImages->SetBkColor(BkColor());
  FOriginalImages->SetBlendColor(BlendColor());
  FOriginalImages->SetMasked(Masked());
  FOriginalImages->AddImages(this);
}

void TvImageListEx::ResizeImages(double Ratio) {
  const int W0 = FOriginalImages->Width(), H0 = FOriginalImages->Height();
  // A 16×16 design with Ratio 1.5 becomes 24×24.
  const int NewW = int(Round(W0 * Ratio)), NewH = int(Round(H0 * Ratio));
  // If the size already matches, nothing happens, so repeated calls with the same ratio are cheap.
  if (NewW == Width() && NewH == Height()) return;
  // With the default 1.75, Ratio 1.5 centres the images and Ratio 2.0 resamples them.
  const bool Smooth = Ratio >= FMinScaleToResize;
  const TCursor OldCursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  BeginUpdate();
  try {
    // After the resize, the loop adds every designed image back at the new size.
    SetSize(NewW, NewH);
    // Each image drawn normally and as its mask (white where transparent) at
    // its designed size, then resampled or centred into the new size.
    TBitmap Source(W0, H0), SourceMask(W0, H0), Dest(NewW, NewH), DestMask(NewW, NewH);
    for (TBitmap* B : {&Source, &SourceMask, &Dest, &DestMask}) B->SetPixelFormat(pf24bit);
    // The white fill is the background the mask drawing relies on: white marks transparent pixels.
    auto Clear = [](TBitmap* B) {
      B->Canvas()->Brush()->SetStyle(bsSolid);
      B->Canvas()->Brush()->SetColor(clWhite);
      B->Canvas()->FillRect(TRect(0, 0, B->Width(), B->Height()));
    };
    const TRect Cell(0, 0, NewW, NewH);
    for (int I = 0; I < FOriginalImages->Count(); ++I) {
      // All four bitmaps are cleared for each image so nothing from the previous image shows
      // through.
      for (TBitmap* B : {&Source, &SourceMask, &Dest, &DestMask}) Clear(B);
      FOriginalImages->Draw(Source.Canvas(), 0, 0, I, dsNormal, itImage);
      FOriginalImages->Draw(SourceMask.Canvas(), 0, 0, I, dsNormal, itMask);
      if (Smooth) {
        ResampleBitmap(&Source, &Dest);
        ResampleBitmap(&SourceMask, &DestMask);
      } else {
        // Without resampling, a 16 px image sits in a 24 px cell with a 4 px margin on each side.
        DrawBitmapCentered(Dest.Canvas(), Cell, &Source);
        DrawBitmapCentered(DestMask.Canvas(), Cell, &SourceMask);
      }
      Add(&Dest, &DestMask);
    }
  } catch (...) {
    EndUpdate();
    Screen->SetCursor(OldCursor);
    throw;
  }
  EndUpdate();
  Screen->SetCursor(OldCursor);
}

// ---- TvButton ---------------------------------------------------------------------

void TvButton::SetImagesDisabled(TCustomImageList* Value) {
  // Free notification moves from the old list to the new one, so a destroyed list is reported
  // through Notification.
  if (Value == FImagesDisabled) return;
  if (FImagesDisabled) FImagesDisabled->RemoveFreeNotification(this);
  FImagesDisabled = Value;
  if (FImagesDisabled) FImagesDisabled->FreeNotification(this);
}

void TvButton::Notification(TComponent* AComponent, TOperation Operation) {
  TButton::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Whichever list is being destroyed is forgotten, so ShowImages never uses a freed list.
  if (AComponent == FImagesDisabled) FImagesDisabled = nullptr;
  if (AComponent == FImagesEnabled) FImagesEnabled = nullptr;
}

void TvButton::Loaded() {
  TButton::Loaded();
  // At design time the Images property is left alone, so the designed list is what gets stored.
  if (IsDesigning()) return;
  // The designed list is remembered here because ShowImages later replaces Images with the
  // disabled list.
  FImagesEnabled = Images();
  if (FImagesEnabled) FImagesEnabled->FreeNotification(this);
  ShowImages();
}

void TvButton::CMEnabledChanged() {
  TButton::CMEnabledChanged();
  // Before Loaded has stored the designed list there is nothing to swap.
  if (IsDesigning() || !FImagesEnabled) return;
  ShowImages();
  Invalidate();
}

// The designed list while enabled, the disabled one (shown as it is, not
// greyed again) while disabled.
void TvButton::ShowImages() {
  const bool UseDisabled = !Enabled() && FImagesDisabled;
  SetImages(UseDisabled ? FImagesDisabled : FImagesEnabled);
  // The icon is set only when ImageIndex is valid in the disabled list; otherwise that list is
  // simply assigned.
  if (!UseDisabled || ImageIndex() < 0 || ImageIndex() >= FImagesDisabled->Count()) return;
  const QPixmap P = QPixmap::fromImage(FImagesDisabled->Image(ImageIndex()));
  QIcon Icon;
  Icon.addPixmap(P, QIcon::Normal);
  // The same pixmap is used for both modes, so the widget does not grey the disabled image a
  // second time.
  Icon.addPixmap(P, QIcon::Disabled);
  Button()->setIcon(Icon);
}

bool TvButton::DropsDown(TMouseButton Button) const {
  return Button == mbLeft && Style() != bsSplitButton && DropDownMenu();
}

void TvButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (DropsDown(Button)) {
    // Under the lower-left corner.
    const TPoint P = ClientToScreen(TPoint(-1, Height()));
    DropDownMenu()->SetPopupComponent(this);
    DropDownMenu()->Popup(P.X, P.Y);
  }
  // The base MouseDown runs whether or not the menu dropped.
  TButton::MouseDown(Button, Shift, X, Y);
}

// A press that drops the menu down does not reach the push button: the menu
// takes the release, and the button would stay pressed after it closed.
bool TvButton::WidgetEvent(QEvent* Event) {
  const bool Press = Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick;
  const bool Left = Press && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton;
  const bool DropDown = Left && DropsDown(mbLeft);
  const bool Eaten = TButton::WidgetEvent(Event);
  // The base handler runs for every event. A left press or double click that drops the menu is
  // reported as eaten even if the base did not eat it.
  return Eaten || DropDown;
}

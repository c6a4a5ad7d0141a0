// The image list's external file and resizing, and the button's disabled
// images and drop-down menu.
#include "vImprovedComps_Small.h"

#include "vtool.h"
#include "zlib_interface.h"

#include "Forms.h"
#include "Menus.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A 16 x 16 image of one colour with a transparent top-left quarter.
TBitmap* Square(QRgb Color) {
  // ARGB32 is used so that the cleared quarter keeps alpha 0.
  QImage Img(16, 16, QImage::Format_ARGB32);
  Img.fill(Color);
  for (int Y = 0; Y < 8; ++Y)
    for (int X = 0; X < 8; ++X) Img.setPixel(X, Y, qRgba(0, 0, 0, 0));
  // The caller owns the returned bitmap. AddSquare frees it right after Add.
  auto* B = new TBitmap;
  B->SetImage(Img);
  return B;
}

void AddSquare(TCustomImageList* L, QRgb Color) {
  std::unique_ptr<TBitmap> B(Square(Color));
  L->Add(B.get(), nullptr);
}

class ImageListFile : public ::testing::Test {
protected:
  void SetUp() override {
    // Each test starts with form "FrmMain" and list "ImgA", whose default file "FrmMain_ImgA.rsc"
    // in the program folder is removed before and after the test.
    Form = NewForm();
    List = NewList(Form);
    Path = GetAppDir() + "FrmMain_ImgA.rsc";
    QFile::remove(Path);
  }
  void TearDown() override {
    QFile::remove(Path);
    // Every form made by NewForm is freed here, and with it the lists it owns.
    for (TForm* F : Forms) F->Free();
  }
  TForm* NewForm() {
    auto* F = new TForm(nullptr);
    F->SetName("FrmMain");
    Forms.push_back(F);
    return F;
  }
  static TvImageListEx* NewList(TForm* Owner) {
    auto* L = new TvImageListEx(Owner);
    L->SetName("ImgA");
    // Every list made here keeps its images in the external file.
    L->SetStoreToExternalFile(true);
    return L;
  }
  // A list as the form reader makes it: loading, then Loaded.
  static void Load(TvImageListEx* L) {
    // SetLoading followed by Loaded imitates a form being read. The tests show Loaded taking the
    // images from the external file when it exists.
    L->SetLoading();
    L->Loaded();
  }
  static bool SameImages(TCustomImageList* A, TCustomImageList* B) {
    if (A->Count() != B->Count()) return false;
    // Compares the images one by one with QImage equality.
    for (int I = 0; I < A->Count(); ++I)
      if (A->Image(I) != B->Image(I)) return false;
    return true;
  }

  std::vector<TForm*> Forms;
  TForm* Form = nullptr;
  TvImageListEx* List = nullptr;
  String Path;
};

TEST_F(ImageListFile, TheDefaultNameIsOwnerUnderscoreListInTheProgramFolder) {
  EXPECT_EQ(List->ExternalFilePath(false), Path);
  List->SetExternalFileName("buttons.rsc");
  // A file name without a folder is placed in the program folder.
  EXPECT_EQ(List->ExternalFilePath(false), GetAppDir() + "buttons.rsc");
}

TEST_F(ImageListFile, WrittenAndReadBack) {
  // An empty list reports no external data.
  EXPECT_FALSE(List->HasExternalFileData()) << "no images: no property, no file";
  AddSquare(List, qRgb(255, 0, 0));
  AddSquare(List, qRgb(0, 0, 255));
  ASSERT_TRUE(List->HasExternalFileData());
  // WriteExternalFile returns the path it wrote to.
  EXPECT_EQ(List->WriteExternalFile(), Path);

  // The file is the list's stream, deflated.
  TFileStream File(Path, fmOpenRead);
  TBytesStream Inflated;
  // Inflating the file must give exactly the bytes of WriteData.
  DecompressStream(&File, &Inflated);
  const QByteArray Stream = List->WriteData();
  EXPECT_EQ(QByteArray(Inflated.Memory(), qsizetype(Inflated.Size())), Stream);

  TvImageListEx* Copy = NewList(NewForm());
  // A new list with the same form and list names finds the same file at Loaded and takes its
  // images.
  Load(Copy);
  EXPECT_TRUE(SameImages(Copy, List));
  // The images read from the file also become the original images that resizing starts from.
  EXPECT_TRUE(SameImages(Copy->OriginalImages(), List)) << "taken as the designed images";

  // The form file's ExternalFile property reads the computed path, whatever it holds.
  TvImageListEx* ByProperty = NewList(NewForm());
  // The value set is not used to find the file. Reading goes to the computed path.
  ByProperty->SetExternalFile("C:\\elsewhere\\x.rsc");
  EXPECT_TRUE(SameImages(ByProperty, List));
}

TEST_F(ImageListFile, AMissingFileKeepsTheImagesOfTheFormDefinition) {
  AddSquare(List, qRgb(0, 255, 0));
  // Without a file, Loaded keeps the single image and records it as the original.
  Load(List);
  EXPECT_EQ(List->Count(), 1);
  EXPECT_EQ(List->OriginalImages()->Count(), 1);
}

TEST_F(ImageListFile, ADamagedFileRaisesAReadErrorNamingIt) {
  AddSquare(List, qRgb(0, 255, 0));
  // Two bad contents are tried: bytes that are not zlib, and valid zlib holding text that is not
  // an image-list stream.
  for (const QByteArray& Bytes : {QByteArray("not a zlib stream"), [] {
         // Good zlib data that holds no image list.
         TBytesStream In(TBytes("just text"));
         TMemoryStream Out;
         CompressStream(&In, &Out);
         return QByteArray(Out.Memory(), qsizetype(Out.Size()));
       }()}) {
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
    F.close();
    try {
      // Each must raise EReadError with the path and the word "read" in its message, and must
      // leave the list's images untouched.
      List->ReadExternalFile();
      ADD_FAILURE() << "no error";
    } catch (const EReadError& E) {
      EXPECT_TRUE(E.Message().contains(Path)) << E.Message().toStdString();
      EXPECT_TRUE(E.Message().contains("read", Qt::CaseInsensitive)) << E.Message().toStdString();
    }
    EXPECT_EQ(List->Count(), 1) << "the list keeps its images";
  }
}

// ---- ResizeImages ------------------------------------------------------------------

class ImageListResize : public ImageListFile {
protected:
  void SetUp() override {
    ImageListFile::SetUp();
    // Every resize test starts from one loaded 16 x 16 image, so that image is also the original.
    AddSquare(List, qRgb(0, 160, 0));
    Load(List);
  }
};

TEST_F(ImageListResize, BelowTheMinimumScaleImagesAreCentredUnscaled) {
  // 1.5 gives a size of 24. At this scale the 16-pixel image is copied unscaled and centred, with
  // a margin of (24 - 16) / 2 = 4.
  List->ResizeImages(1.5);
  ASSERT_EQ(List->Width(), 24);
  ASSERT_EQ(List->Height(), 24);
  ASSERT_EQ(List->Count(), 1);
  const QImage Img = List->Image(0);
  EXPECT_EQ(qAlpha(Img.pixel(1, 1)), 0) << "around the image";
  EXPECT_EQ(qAlpha(Img.pixel(22, 22)), 0);
  EXPECT_EQ(qAlpha(Img.pixel(4 + 3, 4 + 3)), 0) << "the image's own transparent quarter";
  EXPECT_EQ(Img.pixel(4 + 12, 4 + 12), qRgb(0, 160, 0));
  // Column 4 + 8 is the first opaque one, because the 8-pixel transparent quarter is not scaled.
  EXPECT_EQ(Img.pixel(4 + 8, 4 + 0), qRgb(0, 160, 0)) << "unscaled: the first opaque column starts at 4 + 8";
  EXPECT_EQ(qAlpha(Img.pixel(4 + 7, 4 + 0)), 0);
}

TEST_F(ImageListResize, FromTheMinimumScaleImagesAreResampled) {
  // At 2.0 the size is 32 and the image is resampled, so the transparent quarter now covers 0 to
  // 15.
  List->ResizeImages(2.0);
  ASSERT_EQ(List->Width(), 32);
  ASSERT_EQ(List->Count(), 1);
  const QImage Img = List->Image(0);
  EXPECT_EQ(Img.pixel(24, 24), qRgb(0, 160, 0));
  EXPECT_EQ(Img.pixel(30, 2), qRgb(0, 160, 0)) << "the opaque part fills its scaled place";
  EXPECT_EQ(qAlpha(Img.pixel(4, 4)), 0) << "the transparent quarter is scaled too";

  // Back to the designed size from the kept originals.
  List->ResizeImages(1.0);
  EXPECT_EQ(List->Width(), 16);
  EXPECT_TRUE(SameImages(List, List->OriginalImages()));
}

// ---- TvButton ----------------------------------------------------------------------

class ButtonFixture : public ::testing::Test {
protected:
  void SetUp() override {
    Form = new TForm(nullptr);
    Form->SetBounds(100, 100, 300, 200);
    // Enabled images are red and disabled ones blue, so the shown colour tells which list is in
    // use.
    Enabled = new TImageList(Form);
    AddSquare(Enabled, qRgb(255, 0, 0));
    Disabled = new TImageList(Form);
    AddSquare(Disabled, qRgb(0, 0, 255));
    Button = new TvButton(Form);
    Button->SetParent(Form);
    Button->SetBounds(20, 30, 80, 25);
  }
  void TearDown() override { Form->Free(); }
  void Load() {
    // The tests show Loaded taking the Images set by then as the designed list. A button with none
    // at that point never swaps.
    Button->SetLoading();
    Button->Loaded();
  }
  TForm* Form = nullptr;
  TImageList* Enabled = nullptr;
  TImageList* Disabled = nullptr;
  TvButton* Button = nullptr;
};

TEST_F(ButtonFixture, ADisabledButtonShowsItsDisabledImages) {
  Button->SetImages(Enabled);
  Button->SetImagesDisabled(Disabled);
  Button->SetImageIndex(0);
  Load();
  EXPECT_EQ(Button->Images(), Enabled);
  Button->SetEnabled(false);
  // Disabling the button replaces Images with the disabled list.
  EXPECT_EQ(Button->Images(), Disabled);
  const QImage Shown = Button->Button()->icon().pixmap(16, 16, QIcon::Disabled).toImage();
  // Pixel (12, 12) lies in the opaque part. Blue in the disabled icon mode shows the image is used
  // as it is.
  EXPECT_EQ(Shown.pixel(12, 12), qRgb(0, 0, 255)) << "as it is, not greyed";
  Button->SetEnabled(true);
  EXPECT_EQ(Button->Images(), Enabled);

  // The disabled list going away leaves the designed one.
  Disabled->Free();
  Disabled = nullptr;
  Button->SetEnabled(false);
  EXPECT_EQ(Button->Images(), Enabled);
}

TEST_F(ButtonFixture, AButtonWithoutImagesAtLoadingNeverSwaps) {
  Button->SetImagesDisabled(Disabled);
  Load();
  Button->SetEnabled(false);
  EXPECT_EQ(Button->Images(), nullptr);
}

TEST_F(ButtonFixture, ALeftPressDropsTheMenuDownUnderTheButtonAndLeavesItUnpressed) {
  // The form is shown so the menu can pop up at screen coordinates.
  Form->Show();
  auto* Menu = new TPopupMenu(Form);
  auto* Item = new TMenuItem(Form);
  Item->SetCaption("First");
  Menu->Items()->Add(Item);
  Button->SetDropDownMenu(Menu);
  bool MenuShownFirst = false;
  // The mouse-down handler records whether the menu already exists, which shows the menu comes
  // before the button's own handling.
  Button->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
    MenuShownFirst = Menu->PopupWidget() != nullptr;
  };
  auto Press = [&](Qt::MouseButton B) {
    // The press goes straight to the button's widget at local point (5, 5).
    QMouseEvent E(QEvent::MouseButtonPress, QPointF(5, 5), Button->Widget()->mapToGlobal(QPointF(5, 5)), B, B,
                  Qt::NoModifier);
    QApplication::sendEvent(Button->Widget(), &E);
  };
  Press(Qt::RightButton);
  EXPECT_EQ(Menu->PopupWidget(), nullptr) << "only the left button";
  Press(Qt::LeftButton);
  QMenu* M = Menu->PopupWidget();
  ASSERT_NE(M, nullptr);
  EXPECT_TRUE(MenuShownFirst) << "the menu before the button's own handling";
  // The menu's top-left must be one pixel left of the button and 25 pixels down, the button's
  // height.
  const TPoint Want = Button->ClientToScreen(TPoint(-1, 25));
  EXPECT_EQ(M->pos(), Want.ToQPoint());
  // The button is not shown pressed while the menu is open, nor after it closes.
  EXPECT_FALSE(Button->Button()->isDown());
  Menu->CloseMenu();
  QApplication::processEvents();
  EXPECT_FALSE(Button->Button()->isDown()) << "not left pressed when the menu closes";

  // A split button keeps its menu for the arrow.
  Button->SetStyle(bsSplitButton);
  Press(Qt::LeftButton);
  EXPECT_EQ(Menu->PopupWidget(), nullptr);
}

}  // namespace

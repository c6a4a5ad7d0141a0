// Image lists: adding with masks, drawing by index, taking images out.
#include "GraphicsDib.h"
#include "ImgList.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// A 3-image strip (8 x 8 each): red, green and blue squares on a fuchsia background.
std::unique_ptr<TBitmap> Strip() {
  // Each 8 x 8 tile has its coloured square at 2..5 on both axes, with fuchsia around it.
  auto B = std::make_unique<TBitmap>(24, 8);
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(clFuchsia);
  C->FillRect(Rect(0, 0, 24, 8));
  const TColor Colours[] = {clRed, clLime, clBlue};
  for (int I = 0; I < 3; ++I) {
    C->Brush()->SetColor(Colours[I]);
    C->FillRect(Rect(I * 8 + 2, 2, I * 8 + 6, 6));
  }
  return B;
}

struct Sheet {
  QImage Image{40, 10, QImage::Format_RGB32};
  TCanvas Canvas;
  Sheet() {
    Image.fill(Qt::white);
    // Painting stays open until At() ends it to read a pixel.
    Canvas.BeginPaint(&Image);
  }
  TColor At(int X, int Y) {
    Canvas.EndPaint();
    return QColorToColor(Image.pixelColor(X, Y));
  }
};

TEST(GfxImageList, AddMaskedSplitsAStripAndDrawsByIndex) {
  TImageList List(nullptr, 8, 8);
  auto B = Strip();
  // AddMasked returns the index of the first image added, and the 24-pixel strip splits into three
  // 8-pixel images.
  EXPECT_EQ(List.AddMasked(B.get(), clDefault), 0);  // bottom-left pixel: fuchsia
  EXPECT_EQ(List.Count(), 3);
  EXPECT_EQ(List.AddMasked(B.get(), clFuchsia), 3);
  EXPECT_EQ(List.Count(), 6);

  Sheet S;
  List.Draw(&S.Canvas, 0, 0, 0);
  List.Draw(&S.Canvas, 10, 0, 2);
  // false draws the image disabled.
  List.Draw(&S.Canvas, 20, 0, 1, false);
  List.Draw(&S.Canvas, 30, 0, 99);  // no such image: nothing
  struct Probe { int X, Y; TColor C; } Probes[] = {
      {0, 0, clWhite}, {3, 3, clRed}, {10, 0, clWhite}, {13, 3, clBlue}, {35, 5, clWhite},
  };
  for (const Probe& P : Probes) EXPECT_EQ(S.At(P.X, P.Y), P.C) << P.X << "," << P.Y;
  const TColor Disabled = S.At(23, 3);
  // Equal red and green parts are taken as grey.
  EXPECT_EQ(GetRValue(Disabled), GetGValue(Disabled)) << "disabled images are grey";
  EXPECT_EQ(S.At(20, 0), clWhite) << "and keep their transparency";
}

TEST(GfxImageList, MaskBitmapsIconsAndTakingImagesOut) {
  TImageList List(nullptr, 8, 8);
  auto B = Strip();
  TBitmap Mask(8, 8);  // white = transparent: everything but the middle
  Mask.Canvas()->Brush()->SetColor(clBlack);
  // Black marks the opaque part, here only the 2 x 2 centre at 3..4.
  Mask.Canvas()->FillRect(Rect(3, 3, 5, 5));
  TBitmap First(8, 8);
  First.Canvas()->Draw(0, 0, B.get());
  EXPECT_EQ(List.Add(&First, &Mask), 0);
  const QImage I0 = List.Image(0);
  // (2,2) is red in the bitmap but white in the mask, so its alpha is 0.
  EXPECT_EQ(qAlpha(I0.pixel(2, 2)), 0);
  EXPECT_EQ(I0.pixel(3, 3), qRgb(255, 0, 0));

  TIcon Icon;
  List.GetIcon(0, &Icon);
  EXPECT_EQ(Icon.Width(), 8);
  // The icon taken out adds back as an identical image at index 1.
  EXPECT_EQ(List.AddIcon(&Icon), 1);
  EXPECT_EQ(List.Image(1), I0);

  TBitmap Out;
  EXPECT_TRUE(List.GetBitmap(1, &Out));
  // GetBitmap gives a 32-bit bitmap with defined alpha, and returns false for an index past the
  // end.
  EXPECT_EQ(Out.PixelFormat(), pf32bit);
  EXPECT_EQ(Out.AlphaFormat(), afDefined);
  EXPECT_EQ(Out.Canvas()->Pixels(3, 3), clRed);
  EXPECT_FALSE(List.GetBitmap(5, &Out));

  // A transparent bitmap added without mask uses its transparent colour.
  B->SetTransparent(true);
  // Without a mask, the strip adds three images from index 2, and its fuchsia corner pixel comes
  // out transparent.
  EXPECT_EQ(List.Add(B.get(), nullptr), 2);
  EXPECT_EQ(qAlpha(List.Image(2).pixel(0, 0)), 0);
}

TEST(GfxImageList, EditingKeepsOrderAndChecksIndexes) {
  TImageList List(nullptr, 8, 8);
  int Changes = 0;
  List.OnChange = [&](TObject*) { ++Changes; };
  auto B = Strip();
  // Between BeginUpdate and EndUpdate, the two adds announce a single change in total.
  List.BeginUpdate();
  List.AddMasked(B.get(), clFuchsia);
  List.AddMasked(B.get(), clFuchsia);
  List.EndUpdate();
  EXPECT_EQ(Changes, 1);
  const QImage Blue = List.Image(2);
  List.Move(2, 0);
  EXPECT_EQ(List.Image(0), Blue);
  List.Delete(0);
  EXPECT_EQ(List.Count(), 5);
  // Inserting at the count, 5, appends the strip's three images, giving 8.
  List.InsertMasked(5, B.get(), clFuchsia);
  EXPECT_EQ(List.Count(), 8);
  // Index 8 equals the count and is past the end for Delete; inserting at 10 and moving from -1
  // are out of range too.
  EXPECT_THROW(List.Delete(8), EInvalidOperation);
  EXPECT_THROW(List.Insert(10, B.get(), nullptr), EInvalidOperation);
  EXPECT_THROW(List.Move(-1, 0), EInvalidOperation);

  TImageList Copy(nullptr);
  // Assign copies the images and the image size.
  Copy.Assign(&List);
  EXPECT_EQ(Copy.Count(), 8);
  EXPECT_EQ(Copy.Width(), 8);
  List.SetSize(16, 16);
  EXPECT_EQ(List.Count(), 0) << "a new size drops the images";
  EXPECT_THROW(List.SetSize(0, 16), EInvalidOperation);
}

TEST(GfxImageList, OwnedByItsComponent) {
  TComponent Owner(nullptr);
  auto* List = new TImageList(&Owner);
  EXPECT_EQ(Owner.ComponentCount(), 1);
  EXPECT_EQ(Owner.Components(0), List);
  // Without sizes, the list is 16 x 16.
  EXPECT_EQ(List->Width(), 16);
}

}  // namespace

// The image-list stream of form files ("Bitmap = {...}"): 32-bit images with
// alpha survive a round trip; 24-bit colours take their transparency from the
// mask; five images lie four to a row.
TEST(GfxImageList, StreamOfFormFilesRoundTripsAndReadsMaskedColours) {
  TImageList List(nullptr, 8, 8);
  auto B = Strip();
  List.AddMasked(B.get(), clFuchsia);
  List.AddMasked(B.get(), clFuchsia);
  List.Delete(5);  // five images: two rows of tiles
  ASSERT_EQ(List.Count(), 5);
  const QByteArray Data = List.WriteData();
  ASSERT_TRUE(Data.startsWith(QByteArray("IL\x01\x01", 4)));

  TImageList Back(nullptr);
  // Reading the stream takes the tile size from the data, replacing the default 16.
  Back.SetBitmap(Data);
  EXPECT_EQ(Back.Width(), 8);
  EXPECT_EQ(Back.Height(), 8);
  ASSERT_EQ(Back.Count(), 5);
  for (int I = 0; I < 5; ++I) EXPECT_EQ(Back.Image(I), List.Image(I)) << I;

  // A 24-bit stream with its mask, as older form files hold it.
  QImage Colours = List.Image(0).convertToFormat(QImage::Format_RGB32);
  Colours = Colours.copy(0, 0, 32, 8);  // one row of four tiles, only the first used
  QImage Mask(32, 8, QImage::Format_Mono);
  // Index 1 is white, so fill(1) makes the whole mask transparent, and the zeros at 2..5 then mark
  // the opaque square.
  Mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  Mask.fill(1);
  for (int Y = 2; Y < 6; ++Y)
    for (int X = 2; X < 6; ++X) Mask.setPixel(X, Y, 0);
  QByteArray Old("IL\x01\x01\x01\x00\x04\x00\x04\x00\x08\x00\x08\x00\xFF\xFF\xFF\xFF\x19\x00", 20);
  // Eight 0xFF bytes follow the header, then the colour bitmap and the mask, each as a BMP file.
  Old.append(QByteArray(8, char(0xFF)));
  Old.append(EncodeBmpFile(Colours, pf24bit, afIgnored));
  Old.append(EncodeBmpFile(Mask, pf1bit, afIgnored));
  Back.SetBitmap(Old);
  ASSERT_EQ(Back.Count(), 1);
  // (0,0) is white in the mask, so it reads back with alpha 0.
  EXPECT_EQ(qAlpha(Back.Image(0).pixel(0, 0)), 0) << "masked out";
  EXPECT_EQ(Back.Image(0).pixel(3, 3), qRgb(255, 0, 0)) << "opaque colour";
}

TEST(GfxImageList, BadStreamDataIsRefusedAndLeavesTheImages) {
  TImageList List(nullptr, 8, 8);
  auto B = Strip();
  List.AddMasked(B.get(), clFuchsia);
  const QByteArray Good = List.WriteData();
  // Says holds text that the error message must contain.
  struct Case {
    const char* Name;
    QByteArray Data;
    const char* Says;
  } Cases[] = {
      {"short header", Good.left(10), "header is cut short"},
      {"no signature", QByteArray("XX") + Good.mid(2), "no image list signature"},
      {"other version", Good.left(2) + QByteArray("\x00\x06", 2) + Good.mid(4), "version 600"},
      {"bitmap cut", Good.left(Good.size() / 2), "cut short"},
      {"no bitmap", Good.left(28), "image bitmap is missing"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      List.SetBitmap(C.Data);
      ADD_FAILURE() << "accepted";
    } catch (const EInvalidGraphic& E) {
      EXPECT_TRUE(E.Message().contains(QLatin1String(C.Says))) << E.Message().toStdString();
    }
    // A refused stream must leave the three images already held.
    EXPECT_EQ(List.Count(), 3);
  }
}

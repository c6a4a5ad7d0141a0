// Image lists: adding with masks, drawing by index, taking images out.
#include "ImgList.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// A 3-image strip (8 x 8 each): red, green and blue squares on a fuchsia background.
std::unique_ptr<TBitmap> Strip() {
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
  EXPECT_EQ(List.AddMasked(B.get(), clDefault), 0);  // bottom-left pixel: fuchsia
  EXPECT_EQ(List.Count(), 3);
  EXPECT_EQ(List.AddMasked(B.get(), clFuchsia), 3);
  EXPECT_EQ(List.Count(), 6);

  Sheet S;
  List.Draw(&S.Canvas, 0, 0, 0);
  List.Draw(&S.Canvas, 10, 0, 2);
  List.Draw(&S.Canvas, 20, 0, 1, false);
  List.Draw(&S.Canvas, 30, 0, 99);  // no such image: nothing
  struct Probe { int X, Y; TColor C; } Probes[] = {
      {0, 0, clWhite}, {3, 3, clRed}, {10, 0, clWhite}, {13, 3, clBlue}, {35, 5, clWhite},
  };
  for (const Probe& P : Probes) EXPECT_EQ(S.At(P.X, P.Y), P.C) << P.X << "," << P.Y;
  const TColor Disabled = S.At(23, 3);
  EXPECT_EQ(GetRValue(Disabled), GetGValue(Disabled)) << "disabled images are grey";
  EXPECT_EQ(S.At(20, 0), clWhite) << "and keep their transparency";
}

TEST(GfxImageList, MaskBitmapsIconsAndTakingImagesOut) {
  TImageList List(nullptr, 8, 8);
  auto B = Strip();
  TBitmap Mask(8, 8);  // white = transparent: everything but the middle
  Mask.Canvas()->Brush()->SetColor(clBlack);
  Mask.Canvas()->FillRect(Rect(3, 3, 5, 5));
  TBitmap First(8, 8);
  First.Canvas()->Draw(0, 0, B.get());
  EXPECT_EQ(List.Add(&First, &Mask), 0);
  const QImage I0 = List.Image(0);
  EXPECT_EQ(qAlpha(I0.pixel(2, 2)), 0);
  EXPECT_EQ(I0.pixel(3, 3), qRgb(255, 0, 0));

  TIcon Icon;
  List.GetIcon(0, &Icon);
  EXPECT_EQ(Icon.Width(), 8);
  EXPECT_EQ(List.AddIcon(&Icon), 1);
  EXPECT_EQ(List.Image(1), I0);

  TBitmap Out;
  EXPECT_TRUE(List.GetBitmap(1, &Out));
  EXPECT_EQ(Out.PixelFormat(), pf32bit);
  EXPECT_EQ(Out.AlphaFormat(), afDefined);
  EXPECT_EQ(Out.Canvas()->Pixels(3, 3), clRed);
  EXPECT_FALSE(List.GetBitmap(5, &Out));

  // A transparent bitmap added without mask uses its transparent colour.
  B->SetTransparent(true);
  EXPECT_EQ(List.Add(B.get(), nullptr), 2);
  EXPECT_EQ(qAlpha(List.Image(2).pixel(0, 0)), 0);
}

TEST(GfxImageList, EditingKeepsOrderAndChecksIndexes) {
  TImageList List(nullptr, 8, 8);
  int Changes = 0;
  List.OnChange = [&](TObject*) { ++Changes; };
  auto B = Strip();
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
  List.InsertMasked(5, B.get(), clFuchsia);
  EXPECT_EQ(List.Count(), 8);
  EXPECT_THROW(List.Delete(8), EInvalidOperation);
  EXPECT_THROW(List.Insert(10, B.get(), nullptr), EInvalidOperation);
  EXPECT_THROW(List.Move(-1, 0), EInvalidOperation);

  TImageList Copy(nullptr);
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
  EXPECT_EQ(List->Width(), 16);
}

}  // namespace

/*
 * Exercises the shared Clipboard() object with text, QImage and TBitmap data: each step writes one
 * format, checks what HasFormat reports, then reads the data back and compares its size and one
 * sample pixel. All steps use the single Clipboard() instance, so each check depends on what the
 * step before it stored. Clear and a new SetAsText are what remove an earlier picture.
 */
#include "Clipbrd.h"
#include "Graphics.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {

TEST(CtlClipboard, TextAndPictures) {
  Clipboard()->SetAsText("Hello, clipboard");
  EXPECT_EQ(Clipboard()->AsText(), "Hello, clipboard");
  EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));

  QImage Red(8, 5, QImage::Format_RGB32);
  Red.fill(Qt::red);
  Clipboard()->SetImage(Red);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  QImage Img = Clipboard()->Image();
  ASSERT_EQ(Img.size(), QSize(8, 5));
  EXPECT_EQ(QColor(Img.pixel(4, 2)), QColor(Qt::red));

  Clipboard()->Clear();
  EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
  EXPECT_EQ(Clipboard()->AsText(), "");
}

}  // namespace

namespace {

TEST(CtlClipboard, PicturesGoBothWays) {
  TBitmap Red;
  Red.SetSize(8, 5);
  Red.Canvas()->Brush()->SetColor(clRed);
  Red.Canvas()->FillRect(TRect(0, 0, 8, 5));
  Clipboard()->Assign(&Red);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  ASSERT_EQ(Clipboard()->Image().size(), QSize(8, 5));
  EXPECT_EQ(QColor(Clipboard()->Image().pixel(3, 3)), QColor(Qt::red));

  TPicture Pic;
  Clipboard()->AssignToPicture(&Pic);
  ASSERT_NE(Pic.Graphic(), nullptr);
  EXPECT_EQ(Pic.Width(), 8);
  EXPECT_EQ(Pic.Height(), 5);

  Clipboard()->SetAsText("no picture");
  // After text replaces the bitmap, converting to a picture is expected to throw EConvertError;
  // assigning a bitmap whose size was never set is refused the same way.
  EXPECT_THROW(Clipboard()->AssignToPicture(&Pic), EConvertError);
  TBitmap Empty;
  EXPECT_THROW(Clipboard()->Assign(&Empty), EConvertError);
}

}  // namespace

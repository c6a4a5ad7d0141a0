#include "Clipbrd.h"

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

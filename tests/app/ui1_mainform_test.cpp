// The application's main form, built from resources/forms/TMAIN.dfm.
#include "f_main.h"

#include <QWidget>
#include <gtest/gtest.h>

TEST(Ui1MainForm, CaptionedDfmPolyglade) {
  auto* F = new TMain(nullptr);
  EXPECT_EQ(F->Name(), QStringLiteral("Main"));
  EXPECT_EQ(F->Caption(), QStringLiteral("DFM Polyglade"));
  // The caption is expected to reach the underlying Qt widget's window title as well, not only the
  // Caption property.
  EXPECT_EQ(F->Widget()->windowTitle(), QStringLiteral("DFM Polyglade"));
  EXPECT_EQ(F->Position(), poScreenCenter);
  EXPECT_GT(F->ClientWidth(), 0);
  // Created without an owner, so the test frees it itself.
  F->Free();
}

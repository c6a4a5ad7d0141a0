#pragma once
// A form that the controls of a test sit on, freed at the end of the test.
#include "Forms.h"

#include <QColor>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

class ShownFormTest : public ::testing::Test {
protected:
  ShownFormTest(int Width, int Height) : FWidth(Width), FHeight(Height) {}
  void SetUp() override {
    F = new TForm(Application);
    F->SetBounds(10, 10, FWidth, FHeight);
  }
  void TearDown() override { F->Free(); }
  template <class T> T* Add(TWinControl* Parent, int L, int T0, int W, int H) {
    auto* C = new T(F);
    C->SetParent(Parent);
    C->SetBounds(L, T0, W, H);
    return C;
  }
  // The pixel at a client point of a control, as painted now.
  static QColor PixelAt(TControl* C, int X, int Y) { return QColor(C->Widget()->grab().toImage().pixel(X, Y)); }

  TForm* F = nullptr;

private:
  int FWidth, FHeight;
};

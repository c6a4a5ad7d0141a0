// A shown form that the controls of a test sit on, freed at the end of the test.
#pragma once

#include "Forms.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

struct ControlsForm : ::testing::Test {
  TForm* F = nullptr;
  void SetUp() override {
    F = new TForm(Application);
    F->SetBounds(10, 10, 500, 350);
  }
  void TearDown() override { F->Free(); }
  template <class T> T* Add(TWinControl* Parent, int L, int T0, int W, int H) {
    auto* C = new T(F);
    C->SetParent(Parent);
    C->SetBounds(L, T0, W, H);
    return C;
  }
};

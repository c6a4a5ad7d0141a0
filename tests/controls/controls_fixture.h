// A shown form that the controls of a test sit on, freed at the end of the test.
#pragma once

#include "../ShownForm.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

struct ControlsForm : ShownFormTest {
  ControlsForm() : ShownFormTest(500, 350) {}
};

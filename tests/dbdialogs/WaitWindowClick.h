// Clicks the wait window's abort link as the user would.
#pragma once

#include "Forms.h"
#include "vdlg.h"

#include <QTest>
#include <gtest/gtest.h>

inline void ClickWaitWindowAbort() {
  TForm* W = WaitWindow();
  ASSERT_NE(W, nullptr);
  auto* Link = dynamic_cast<TControl*>(W->FindComponent(QStringLiteral("Abort")));
  ASSERT_NE(Link, nullptr);
  ASSERT_TRUE(Link->Visible());
  QTest::mouseClick(Link->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
}

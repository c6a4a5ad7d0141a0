/*
 * Plays the beep through the installed handler when one is set, otherwise through the desktop's
 * own beep.
 */
#include "Beep.h"

#include <QApplication>

namespace {
TBeepHandler& Handler() {
  static TBeepHandler H;
  return H;
}
}  // namespace

void Beep() {
  if (Handler())
    Handler()();
  else
    QApplication::beep();
}

TBeepHandler SetBeepHandler(TBeepHandler Value) {
  TBeepHandler Old = std::move(Handler());
  Handler() = std::move(Value);
  return Old;
}

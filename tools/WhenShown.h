// Runs a demo's step once its window is on the screen.
#pragma once

#include "Forms.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>

namespace whenshown_detail {
inline bool Shown(TCustomForm* Form) {
  QWidget* W = Form->Widget();
  QWindow* H = W ? W->windowHandle() : nullptr;
  return H && H->isExposed() && W->isActiveWindow();
}
}  // namespace whenshown_detail

// Runs Action once Form's window is mapped and active. A window manager maps,
// places and focuses a new window some time after it is shown; a popup opened
// before that closes again when the focus arrives, and a dialog centred on the
// form would be centred on where the form was not yet. Without a window that
// ever becomes active (no screen) Action runs after a few seconds all the same.
inline void WhenShown(TCustomForm* Form, std::function<void()> Action) {
  auto* Poll = new QTimer(qApp);
  auto Since = std::make_shared<QElapsedTimer>();
  Since->start();
  QObject::connect(Poll, &QTimer::timeout, qApp, [Form, Action, Poll, Since] {
    if (!whenshown_detail::Shown(Form) && Since->elapsed() < 4000) return;
    Poll->stop();
    Poll->deleteLater();
    // Once more through the event loop: the first paint is done.
    QTimer::singleShot(100, qApp, Action);
  });
  Poll->start(50);
}

// The same for a demo that goes on in a straight line: runs the event loop
// until Form's window is mapped and active (or a few seconds passed).
inline void WaitUntilShown(TCustomForm* Form) {
  QElapsedTimer Since;
  Since.start();
  while (!whenshown_detail::Shown(Form) && Since.elapsed() < 4000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  QApplication::processEvents();
}

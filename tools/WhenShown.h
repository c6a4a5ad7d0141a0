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

// Runs Action once Form's window is mapped and active. A window manager maps
// and focuses a new window some time after it is shown; a popup opened before
// that closes again when the focus arrives. Without a window that ever becomes
// active (no window manager taking its time, no screen) Action runs after a
// few seconds all the same.
inline void WhenShown(TCustomForm* Form, std::function<void()> Action) {
  auto* Poll = new QTimer(qApp);
  auto Since = std::make_shared<QElapsedTimer>();
  Since->start();
  QObject::connect(Poll, &QTimer::timeout, qApp, [Form, Action, Poll, Since] {
    QWidget* W = Form->Widget();
    QWindow* H = W ? W->windowHandle() : nullptr;
    const bool Ready = H && H->isExposed() && W->isActiveWindow();
    if (!Ready && Since->elapsed() < 4000) return;
    Poll->stop();
    Poll->deleteLater();
    // Once more through the event loop: the first paint is done.
    QTimer::singleShot(100, qApp, Action);
  });
  Poll->start(50);
}

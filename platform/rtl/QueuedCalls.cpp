/*
 * Posts Proc to the application object's event queue; without an application or with an empty
 * function nothing is queued.
 */
#include "QueuedCalls.h"

#include <QCoreApplication>

void ForceQueue(std::function<void()> Proc) {
  QCoreApplication* App = QCoreApplication::instance();
  if (!App || !Proc) return;
  QMetaObject::invokeMethod(App, std::move(Proc), Qt::QueuedConnection);
}

/*
 * Calls Fn and keeps every exception inside: EAbort ends silently, any other goes to the hook when
 * one is set, else only to a qWarning line.
 */
#include "EventGuard.h"

#include "SysExcept.h"

#include <QtGlobal>

TUiExceptionHook& UiExceptionHook() {
  static TUiExceptionHook Hook;
  return Hook;
}

void RunGuardedEvent(const std::function<void()>& Fn) {
  try {
    Fn();
  } catch (const EAbort&) {
  } catch (...) {
    std::exception_ptr E = std::current_exception();
    if (UiExceptionHook()) {
      UiExceptionHook()(E);
      return;
    }
    try {
      // Rethrown only to reach what() when it is a std::exception.
      std::rethrow_exception(E);
    } catch (const std::exception& X) {
      qWarning("Unhandled exception in an event handler: %s", X.what());
    } catch (...) {
      qWarning("Unhandled exception in an event handler");
    }
  }
}

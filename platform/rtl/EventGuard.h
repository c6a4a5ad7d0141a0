// Runs code that the event loop calls (event handlers called from Qt signal
// handlers, work deferred to a later turn of the loop): an exception must not
// unwind through Qt, and no caller is there to hear it, so it is caught here
// and handed to the application's exception handler (the silent EAbort ends
// quietly).
#pragma once

#include "System.h"

#include <exception>
#include <functional>

// Set by the application object; receives every exception such code raised.
using TUiExceptionHook = std::function<void(std::exception_ptr)>;
TUiExceptionHook& UiExceptionHook();

// Calls Fn; an exception is passed to UiExceptionHook (or logged when none is set).
void RunGuardedEvent(const std::function<void()>& Fn);

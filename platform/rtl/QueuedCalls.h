// Calls run later, from the event loop.
#pragma once

#include <functional>

// Runs Proc once the event being handled now is done (from the event loop),
// as the platform's queued calls do; nothing runs without an application.
void ForceQueue(std::function<void()> Proc);

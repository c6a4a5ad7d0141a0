// The desktop's default beep, the one short signal controls give for a rejected
// key or value. Tests install a handler to count beeps instead of hearing them.
#pragma once

#include <functional>

void Beep();
using TBeepHandler = std::function<void()>;
// Replaces the sound while set (an empty handler restores it); returns the old one.
TBeepHandler SetBeepHandler(TBeepHandler Handler);

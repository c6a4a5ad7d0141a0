// Edit masks: "mask;save-literals;blank", with the placeholders L l A a C c 0 9 #,
// ">" and "<" (upper and lower case from here, "<>" neither), "\" (next character
// literal), "!" (accepted), ":" and "/" (the time and date separators), "_" (a blank).
#pragma once

#include "System.h"

// Value laid into EditMask. With save-literals 0 the value holds the placeholder
// characters only and the mask's literals are inserted; with 1 the value holds the
// literals too. Places the value does not fill show the mask's blank character.
String FormatMaskText(const String& EditMask, const String& Value);

// Robustness targets of the report helpers: each takes any bytes, runs the helper on
// them and stops the program (a trap) when the helper answers outside its contract.
// The test program drives them from a fixed seed; the fuzz programs (fuzz/) drive
// them from libFuzzer.
#pragma once

#include <cstddef>
#include <cstdint>

// RTF content after "{\rtf1", with and without kept control words.
void FuzzRtfTokenizer(const uint8_t* Data, size_t Size);
// Byte 0: symbology, byte 1: switches (check sum, text, drawing, automatic font
// size, ratio), byte 2: target width and height; the rest: the text (UTF-8).
void FuzzBarcode(const uint8_t* Data, size_t Size);
// Eight bytes: a double of any bit pattern; byte 8: language and currency.
void FuzzAmountInWords(const uint8_t* Data, size_t Size);
// A template (UTF-8) run as one document part over a small dataset A.
void FuzzTemplate(const uint8_t* Data, size_t Size);
// Byte 0: the template kind (even: RTF, odd: plain text); the rest: the template's
// bytes, run by the RTF engine over a small dataset A into a file.
void FuzzRtfReport(const uint8_t* Data, size_t Size);
// Byte 0: the document format; the rest: a part's text, one character per byte, run
// through the XML engine's repair and tidy steps and its whole part pipeline.
void FuzzXmlPart(const uint8_t* Data, size_t Size);

// The value rules of a spreadsheet cell, followed by both ways a workbook is
// written (the workbook model of vXLSModel and the row-by-row stream of
// vXLSSheetStream):
//
// - a string set into a cell that begins with "'" is the rest of it as text;
//   one that begins with "=" (and holds more) is a formula; any other string
//   is text; other values stay as they are;
// - a formula's R[-n]C references (rows relative to its cell, its own column)
//   are stored in the A1 notation; a SUM over a range stores the total of the
//   numbers and date-times in it, so that every reader shows it;
// - a cell holds at most XLSMaxTextLength characters of text (a leading "'",
//   which the rules drop, not counted);
// - a text is stored with its control characters as the file's escapes
//   ("_x0003_"), and with a "_" that would begin an escape with what follows
//   it escaped ("_x005F_"), so that readers give the text as it was;
// - a number no cell holds (NaN, an infinity) is stored as the error value
//   "#NUM!", as a spreadsheet shows a calculation out of range.
#pragma once

#include "SysExcept.h"
#include "System.h"
#include "Variants.h"

POLY_DECLARE_EXCEPTION(EXLSModelError, Exception)

// The longest text a cell holds, and the sheet's last row and column.
constexpr int XLSMaxTextLength = 32767;
constexpr int XLSMaxRows = 1048576;
constexpr int XLSMaxCols = 16384;

enum class TXLSValueKind { Text, Formula, Value };
// Which rule a value set into a cell falls under; for a string, Text receives
// the cell's text (without the leading "'") or the formula text.
TXLSValueKind XLSValueKind(const Variant& Value, QStringView& Text);

// The length of a text set into a cell that counts against XLSMaxTextLength
// (a leading "'", which the rules drop, not counted).
qsizetype XLSCellTextSize(QStringView Text);
// Why a text of that length does not fit the cell ("The text for cell B2 has
// 40000 characters; a cell holds at most 32767.").
String XLSTextTooLong(int Row, int Col, qsizetype Length);
// Raises EXLSModelError naming the cell when it lies outside the sheet.
void XLSCheckCellPlace(int Row, int Col);
// Raises EXLSModelError naming the cell when it lies outside the sheet, or
// the value is a text longer than a cell holds.
void XLSCheckCellValue(int Row, int Col, const Variant& Value);
// Cuts a text longer than a cell holds to XLSMaxTextLength characters (a
// leading "'" not counted), never inside a surrogate pair; true when it was cut.
bool XLSCutText(String& Text);

// The formula stored for a formula text set into the cell at Row, Col.
String XLSFormulaOfText(QStringView Text, int Row, int Col);
// The range a formula "=SUM(B2:B5)" adds up, first row and column before the
// last; false for any other formula.
bool XLSSumRange(const String& Formula, int& R1, int& C1, int& R2, int& C2);
// Numbers and date-times add up in a SUM; texts and Booleans do not.
bool XLSCountsInSum(const Variant& Value);

// The number format of a date-time value without one of its own: a date, or a
// time when it has no day part.
String XLSDefaultDateTimeFormat(TDateTime Value);
// The length of the text a cell's value shows in the default format (a
// date-time counts as 10 characters, NaN and infinities as XLSNumberError).
int XLSCellTextLength(const Variant& Value);
// The length of the text a cell's value shows in its number format (empty:
// the default), which a fitted column width makes room for: a date-time is
// formatted by its format, any other value counts as XLSCellTextLength.
int XLSShownTextLength(const Variant& Value, const String& NumberFormat);

// The error value a cell shows for a number it cannot hold (NaN, infinities).
constexpr char XLSNumberError[] = "#NUM!";

// The character is stored as the file's escape "_xHHHH_": the control
// characters but tab and line feed (the markup holds no others, and a
// carriage return would be read as a line feed). libxlsxwriter escapes the
// same ones but U+0000, which ends its C strings.
constexpr bool XLSIsEscapedChar(char16_t C) { return C < 0x20 && C != u'\t' && C != u'\n'; }
// The "_" at Text[I] is stored as "_x005F_": "_x" and four hexadecimal digits
// begin there and are followed by a "_", or by a character stored as an
// escape (which begins with one), so that a reader would take them for an
// escape ("_x0040" and U+0003 would be stored "_x0040_x0003_", read "@x0003_").
bool XLSEscapesUnderscore(QStringView Text, qsizetype I);
// The text handed to libxlsxwriter for a cell: U+0000 as its escape, and
// each "_" that XLSEscapesUnderscore names as "_x005F_"; the library escapes
// the other control characters itself. Readers then give the text as it is.
String XLSStoredText(QStringView Text);

// "B12" (or "$B$12") to row 12, column 2; false when the text is no cell reference.
bool XLSParseCellRef(const String& Ref, int& Row, int& Col);
// Column letters of a column number from 1 ("A", "Z", "AA"...).
String XLSColumnName(int Col);

/*
 * Implements the cell value rules declared beside it. It sorts a value set into a cell into text,
 * formula or plain value, checks where a cell lies and how long its text is, and cuts text that is
 * too long. It also turns R[n]C references into A1 form, recognises a plain SUM over one range,
 * measures the text a value shows for column fitting, and escapes underscores and U+0000 for
 * storage. The functions keep no state. XLSCellTextSize is the one measure that XLSCheckCellValue
 * and XLSCutText share, so a leading "'" is left out of the count the same way in both.
 */
#include "vXLSValues.h"

#include "SysUtils.h"
#include "XlsxReader.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

TXLSValueKind XLSValueKind(const Variant& Value, QStringView& Text) {
  if (!Value.IsString()) return TXLSValueKind::Value;
  Text = Value.StringView();
  if (Text.startsWith(u'\'')) {
    Text = Text.mid(1);
    return TXLSValueKind::Text;
  }
  // A lone "=" is text, because a formula needs more than its sign. The "'" test runs first, so
  // "'=A1" is the text "=A1".
  return Text.startsWith(u'=') && Text.size() > 1 ? TXLSValueKind::Formula : TXLSValueKind::Text;
}

qsizetype XLSCellTextSize(QStringView Text) { return Text.size() - (Text.startsWith(u'\'') ? 1 : 0); }

String XLSTextTooLong(int Row, int Col, qsizetype Length) {
  return QStringLiteral("The text for cell %1%2 has %3 characters; a cell holds at most %4.")
      .arg(XLSColumnName(Col))
      .arg(Row)
      .arg(Length)
      .arg(XLSMaxTextLength);
}

void XLSCheckCellPlace(int Row, int Col) {
  if (Row < 1 || Col < 1 || Row > XLSMaxRows || Col > XLSMaxCols)
    throw EXLSModelError(QStringLiteral("The cell at row %1, column %2 lies outside the sheet.").arg(Row).arg(Col));
}

void XLSCheckCellValue(int Row, int Col, const Variant& Value) {
  XLSCheckCellPlace(Row, Col);
  if (Value.IsString() && XLSCellTextSize(Value.StringView()) > XLSMaxTextLength)
    throw EXLSModelError(XLSTextTooLong(Row, Col, XLSCellTextSize(Value.StringView())));
}

bool XLSCutText(String& Text) {
  if (XLSCellTextSize(Text) <= XLSMaxTextLength) return false;
  // N keeps whatever prefix the size does not count: for "'" plus 40000 characters, N = 40001 -
  // 40000 + 32767 = 32768, which leaves the quote and 32767 characters.
  qsizetype N = Text.size() - XLSCellTextSize(Text) + XLSMaxTextLength;
  // Cutting right after a high surrogate would split a pair, so the cut moves back one place and
  // the text ends one character short.
  if (Text.at(N - 1).isHighSurrogate()) --N;
  Text.truncate(N);
  return true;
}

String XLSFormulaOfText(QStringView Text, int Row, int Col) {
  // Matches R[n]C only when no digit or "[" follows the C, so R[1]C2 and R[1]C[1], which name a
  // column of their own, are copied unchanged.
  static const QRegularExpression Re(QStringLiteral("R\\[(-?[0-9]+)\\]C(?![0-9\\[])"));
  const String Formula = Text.toString();
  String R;
  qsizetype Last = 0;
  auto It = Re.globalMatch(Formula);
  while (It.hasNext()) {
    const auto M = It.next();
    R += Formula.mid(Last, M.capturedStart() - Last);
    // Example: "=R[-1]C" in row 5, column 2 becomes "=B4"; "=R[-5]C" there targets row 0 and
    // raises the error.
    const int Target = Row + M.captured(1).toInt();
    if (Target < 1) throw EXLSModelError(QStringLiteral("The formula %1 refers above the sheet.").arg(Formula));
    R += XLSColumnName(Col) + QString::number(Target);
    Last = M.capturedEnd();
  }
  return R + Formula.mid(Last);
}

bool XLSParseCellRef(const String& Ref, int& Row, int& Col) {
  static const QRegularExpression Re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})$"));
  const auto M = Re.match(Ref.trimmed());
  if (!M.hasMatch()) return false;
  Col = 0;
  // The letters fold as base-26 digits that count from 1: "AB" is 1*26 + 2 = 28.
  for (QChar C : M.captured(1).toUpper()) Col = Col * 26 + (C.unicode() - u'A' + 1);
  Row = M.captured(2).toInt();
  // "A0" matches the pattern but is refused here, because rows start at 1.
  return Row > 0;
}

bool XLSSumRange(const String& Formula, int& R1, int& C1, int& R2, int& C2) {
  static const QRegularExpression Sum(QStringLiteral("^=\\s*SUM\\(\\s*([A-Za-z$0-9]+)\\s*:\\s*([A-Za-z$0-9]+)\\s*\\)\\s*$"),
                                      QRegularExpression::CaseInsensitiveOption);
  const auto M = Sum.match(Formula);
  if (!M.hasMatch() || !XLSParseCellRef(M.captured(1), R1, C1) || !XLSParseCellRef(M.captured(2), R2, C2)) return false;
  // The corners are ordered, so "=SUM(B5:A2)" yields rows 2 to 5 and columns 1 to 2.
  if (R1 > R2) std::swap(R1, R2);
  if (C1 > C2) std::swap(C1, C2);
  return true;
}

// Booleans pass IsNumeric but are left out by their type.
bool XLSCountsInSum(const Variant& Value) { return Value.IsDate() || (Value.IsNumeric() && Value.Type() != varBoolean); }

String XLSDefaultDateTimeFormat(TDateTime Value) {
  // Only the whole-day part decides: 0.5 (noon, day zero) gets the time format, and 45000.25 gets
  // the date format.
  return std::floor(Value) == 0 ? QStringLiteral("h:mm:ss") : QStringLiteral("d.m.yyyy");
}

int XLSCellTextLength(const Variant& Value) {
  if (Value.IsClear()) return 0;
  if (Value.IsDate()) return 10;
  if (Value.IsString()) return int(Value.StringView().size());
  char Buf[40];
  // NaN and infinities are measured as the "#NUM!" they are stored as, which is 5 characters once
  // the terminator is dropped.
  if (Value.IsFloat() && !std::isfinite(Value.AsDouble())) return int(sizeof XLSNumberError - 1);
  if (Value.IsFloat())
    return int(std::to_chars(Buf, Buf + sizeof Buf, Value.AsDouble(), std::chars_format::general, 15).ptr - Buf);
  return int(std::to_chars(Buf, Buf + sizeof Buf, Value.AsInt64()).ptr - Buf);
}

int XLSShownTextLength(const Variant& Value, const String& NumberFormat) {
  // Non-dates, and dates with no format or "General", are measured in the default way.
  if (!Value.IsDate() || NumberFormat.isEmpty() || NumberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
    return XLSCellTextLength(Value);
  // The file's date codes are the platform's, but for minutes ("m" after an
  // hour, which the platform reads so too).
  try {
    return int(FormatDateTime(NumberFormat, Value.AsDateTime()).size());
  } catch (Exception&) {
    // A format the platform's formatter rejects falls back to the default measure, not to an
    // error.
    return XLSCellTextLength(Value);
  }
}

bool XLSEscapesUnderscore(QStringView Text, qsizetype I) {
  char16_t Code;
  // I + 6 is the character after "_x" and the four hexadecimal digits; with no character there,
  // the "_" is stored as it is.
  return XlsxEscapeCodeAt(Text, I, Code) && I + 6 < Text.size() &&
         (Text[I + 6] == u'_' || XLSIsEscapedChar(Text[I + 6].unicode()));
}

String XLSStoredText(QStringView Text) {
  // Text with neither "_" nor U+0000 has nothing to escape and is returned as a copy.
  if (!Text.contains(u'_') && !Text.contains(QChar(0))) return Text.toString();
  String R;
  R.reserve(Text.size() + 14);
  for (qsizetype I = 0; I < Text.size(); ++I) {
    if (Text[I] == QChar(0)) R += QLatin1String("_x0000_");
    else if (Text[I] == u'_' && XLSEscapesUnderscore(Text, I)) R += QLatin1String("_x005F_");
    else R += Text[I];
  }
  return R;
}

String XLSColumnName(int Col) {
  String R;
  // The column number is first reduced by 1, which makes 26 give "Z" with no carry. For 28: 27 %
  // 26 = 1 gives "B", then C = 27 / 26 = 1 gives "A", so the result is "AB". A column of 0 or less
  // gives an empty name.
  for (int C = Col; C > 0; C = (C - 1) / 26) R.prepend(QChar(u'A' + (C - 1) % 26));
  return R;
}

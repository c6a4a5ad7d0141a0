/*
 * Writes a one-sheet workbook row by row without holding the rows in memory. The constructor opens
 * a libxlsxwriter workbook on a temporary file beside the target, and a temporary rows file.
 * BeginRow, AddCell and EndRow append row XML to FBuffer, which Flush moves into FRows. Commit
 * writes the layout, closes the workbook, splices the rows into its sheet part and replaces the
 * target; the destructor removes the temporary file when Commit did not finish. AddCell also
 * gathers per-column sums for the stored results of SUM formulas, and the longest shown text per
 * column.
 */
#include "vXLSSheetStream.h"

#include "DateUtils.h"
#include "SysUtils.h"
#include "vXLSWriting.h"

#include <QFile>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>

TXLSSheetStream::TXLSSheetStream(const String& FileName, const String& SheetName)
    : FFileName(FileName), FTempName(XLSTempFileBeside(FileName)), FLayout(SheetName) {
  // The library writes into the temporary file, so FileName stays untouched until Commit's
  // XLSReplaceWith.
  FWorkbook = workbook_new(QFile::encodeName(FTempName).constData());
  if (!FWorkbook) {
    QFile::remove(FTempName);
    throw EXLSModelError(QStringLiteral("Cannot write \"%1\": the workbook cannot be created.").arg(FileName));
  }
  FFormats = std::make_unique<TXLSFormatCache>(FWorkbook);
  // An empty sheet name passes nullptr, so the library picks its own default name.
  FSheet = workbook_add_worksheet(FWorkbook, SheetName.isEmpty() ? nullptr : SheetName.toUtf8().constData());
  if (!FSheet) Fail(QStringLiteral("bad sheet name \"%1\"").arg(SheetName));
  // errno is cleared so that after the call it holds only what this open set.
  errno = 0;
  if (!FRows.open()) Fail(QStringLiteral("the rows cannot be stored (%1)").arg(FileErrorMessage(FRows, errno)));
  // This is twice the 64 KiB at which EndRow flushes, so a batch plus its last row usually fits
  // without reallocating.
  FBuffer.reserve(1 << 17);
}

TXLSSheetStream::~TXLSSheetStream() {
  // A workbook never committed is closed into its temporary file, which goes.
  if (FWorkbook) XLSCloseWorkbook(FWorkbook);
  // FCommitted is set only as Commit's last step, so any failure in Commit leaves the temporary
  // file to be removed here.
  if (!FCommitted) QFile::remove(FTempName);
}

void TXLSSheetStream::Fail(const String& Step) const {
  throw EXLSModelError(QStringLiteral("Cannot write \"%1\": %2.").arg(FFileName, Step));
}

TXLSSheetStream::TFormats TXLSSheetStream::Formats(const TXLSCell& Style) {
  TFormats F;
  F.Plain = FFormats->Get(Style, Style.NumberFormat);
  F.NumberFormat = Style.NumberFormat;
  // With its own number format, date-time values show that format, so Date and Time share Plain;
  // AddCell picks Time when a value has no day part.
  if (!Style.NumberFormat.isEmpty()) {
    F.Date = F.Time = F.Plain;
  } else {
    F.Date = FFormats->Get(Style, XLSDefaultDateTimeFormat(1));
    F.Time = FFormats->Get(Style, XLSDefaultDateTimeFormat(0));
  }
  return F;
}

void TXLSSheetStream::Flush() {
  if (FBuffer.empty()) return;
  errno = 0;
  // A short write counts as a failure; the buffer is cleared only after a complete write.
  if (FRows.write(FBuffer.data(), qint64(FBuffer.size())) != qint64(FBuffer.size()))
    Fail(QStringLiteral("the rows cannot be stored (%1)").arg(FileErrorMessage(FRows, errno)));
  FBuffer.clear();
}

void TXLSSheetStream::BeginRow(int Row, double Height, TXLSVAlign VAlign) {
  // FRow starts at 0, so the first row must be at least 1, and each later row must exceed the one
  // before; BeginRow(5) after row 5 fails.
  if (Row <= FRow || Row > XLSMaxRows) Fail(QStringLiteral("row %1 comes after row %2 or lies outside the sheet").arg(Row).arg(FRow));
  FRow = Row;
  if (FFirstRow == 0) FFirstRow = Row;
  FLastRow = Row;
  char Buf[16];
  // The row number is kept as text because AppendRef puts it into every cell reference of the row.
  FRowNumber.assign(Buf, size_t(std::to_chars(Buf, Buf + sizeof Buf, Row).ptr - Buf));
  FBuffer += "<row r=\"";
  FBuffer += FRowNumber;
  FBuffer += '"';
  // A row format is written only when FFormats gives one for the alignment; customFormat="1" makes
  // the row apply it.
  if (lxw_format* F = FFormats->Row(VAlign)) {
    FBuffer += " s=\"";
    FBuffer += std::to_string(lxw_format_get_xf_index(F));
    FBuffer += "\" customFormat=\"1\"";
  }
  if (Height > 0) {
    // 409 points is the largest row height the file allows; 0 or less writes no height and leaves
    // the automatic one.
    if (Height > 409) Fail(QStringLiteral("the row height %1 is outside 0 to 409 points").arg(Height));
    FBuffer += " ht=\"";
    AppendNumber(Height);
    FBuffer += "\" customHeight=\"1\"";
  }
  FBuffer += '>';
}

void TXLSSheetStream::EndRow() {
  FBuffer += "</row>";
  // Flushing happens only at a row's end, so FRows always holds whole rows.
  if (FBuffer.size() > (1 << 16)) Flush();
}

void TXLSSheetStream::AppendRef(int Col) {
  if (Col < 1 || Col > XLSMaxCols) Fail(QStringLiteral("column %1 lies outside the sheet").arg(Col));
  char Letters[4];
  int N = 0;
  // Letters come out least significant first and are written reversed. For Col 28, (27 % 26) gives
  // 'B', then C becomes 1, giving 'A', so the reference is "AB".
  for (int C = Col; C > 0; C = (C - 1) / 26) Letters[N++] = char('A' + (C - 1) % 26);
  FBuffer += "<c r=\"";
  while (N > 0) FBuffer += Letters[--N];
  FBuffer += FRowNumber;
  FBuffer += '"';
  // This tracks the columns the cells reach, for the used range Commit writes.
  if (FFirstCol == 0 || Col < FFirstCol) FFirstCol = Col;
  if (Col > FLastCol) FLastCol = Col;
}

void TXLSSheetStream::AppendNumber(double Value) {
  if (!std::isfinite(Value)) {
    FBuffer += XLSNumberError;
    return;
  }
  char Buf[32];
  // FloatToShortestText fills Buf and returns the length written.
  FBuffer.append(Buf, size_t(FloatToShortestText(Value, Buf)));
}

void TXLSSheetStream::AppendValue(double Value) {
  // Non-finite values get type "e", so the XLSNumberError text that AppendNumber writes reads as
  // an error.
  FBuffer += std::isfinite(Value) ? "><v>" : " t=\"e\"><v>";
  AppendNumber(Value);
  FBuffer += "</v></c>";
}

void TXLSSheetStream::AppendText(QStringView Text, bool Stored) {
  // Control characters as the file's _xHHHH_.
  const char16_t* P = Text.utf16();
  const char16_t* End = P + Text.size();
  while (P < End) {
    char32_t C = *P++;
    if (C < 0x80) {
      switch (C) {
        case '_':
          // In cell text, an underscore that XLSEscapesUnderscore picks gets "_x005F" in front of
          // it, because the break goes on to write the '_' itself. The result "_x005F_" reads back
          // as a plain underscore. Formula text (Stored false) is never escaped this way.
          if (Stored && XLSEscapesUnderscore(Text, P - 1 - Text.utf16())) FBuffer += "_x005F";
          break;
        case '&': FBuffer += "&amp;"; continue;
        case '<': FBuffer += "&lt;"; continue;
        case '>': FBuffer += "&gt;"; continue;
        default: break;
      }
      // A character XLSIsEscapedChar picks is written as its escape; 0x01 becomes "_x0001_".
      if (XLSIsEscapedChar(char16_t(C))) {
        char Esc[8];
        std::snprintf(Esc, sizeof Esc, "_x%04X_", unsigned(C));
        FBuffer += Esc;
      } else {
        FBuffer += char(C);
      }
      continue;
    }
    // A surrogate pair is joined into one code point; a lone surrogate becomes U+FFFD. The bytes
    // below are UTF-8: U+00E9 gives 0xC3, then 0xA9 from the shared last byte.
    if (QChar::isHighSurrogate(C) && P < End && QChar::isLowSurrogate(*P)) C = QChar::surrogateToUcs4(char16_t(C), *P++);
    else if (QChar::isSurrogate(C)) C = 0xFFFD;
    if (C < 0x800) {
      FBuffer += char(0xC0 | (C >> 6));
    } else if (C < 0x10000) {
      FBuffer += char(0xE0 | (C >> 12));
      FBuffer += char(0x80 | ((C >> 6) & 0x3F));
    } else {
      FBuffer += char(0xF0 | (C >> 18));
      FBuffer += char(0x80 | ((C >> 12) & 0x3F));
      FBuffer += char(0x80 | ((C >> 6) & 0x3F));
    }
    FBuffer += char(0x80 | (C & 0x3F));
  }
}

void TXLSSheetStream::AddCell(int Col, const Variant& Value, const TFormats& Formats) {
  auto Style = [this](lxw_format* F) {
    if (!F) return;
    FBuffer += " s=\"";
    char Buf[16];
    FBuffer.append(Buf, size_t(std::to_chars(Buf, Buf + sizeof Buf, lxw_format_get_xf_index(F)).ptr - Buf));
    FBuffer += '"';
  };
  // An empty value writes a cell only when the style has a format; otherwise the cell is left out.
  auto Blank = [&] {
    if (!Formats.Plain) return;
    AppendRef(Col);
    Style(Formats.Plain);
    FBuffer += "/>";
  };
  // Lengths are indexed by column number, so index 0 stays unused.
  auto Track = [this, Col](int Length) {
    if (FTextLengths.size() <= size_t(Col)) FTextLengths.resize(size_t(Col) + 1, 0);
    FTextLengths[size_t(Col)] = std::max(FTextLengths[size_t(Col)], Length);
  };
  // Only values XLSCountsInSum accepts are added; the first row holding one is recorded for the
  // range check on SUM formulas.
  auto Count = [this, Col](const Variant& V) {
    if (!XLSCountsInSum(V)) return;
    if (FColumnSums.size() <= size_t(Col)) {
      FColumnSums.resize(size_t(Col) + 1, 0);
      FColumnFirstRow.resize(size_t(Col) + 1, 0);
    }
    FColumnSums[size_t(Col)] += V.AsDouble();
    if (FColumnFirstRow[size_t(Col)] == 0) FColumnFirstRow[size_t(Col)] = FRow;
  };
  QStringView S;
  switch (XLSValueKind(Value, S)) {
    case TXLSValueKind::Formula: {
      // A SUM over every number of its column above stores their total.
      const String Formula = XLSFormulaOfText(S, FRow, Col);
      double Result = 0;
      int R1, C1, R2, C2;
      // Only a SUM over this column gets the total, and its range must cover every counted row
      // above. With numbers in C2:C4 and "=SUM(C2:C4)" in row 5, R1 = 2 is at most the first row
      // 2, and R2 = 4 is at least 4, so the sum is stored. Any other formula stores 0.
      if (XLSSumRange(Formula, R1, C1, R2, C2) && C1 == Col && C2 == Col && size_t(Col) < FColumnSums.size() &&
          FColumnFirstRow[size_t(Col)] >= R1 && R2 >= FRow - 1)
        Result = FColumnSums[size_t(Col)];
      AppendRef(Col);
      Style(Formats.Plain);
      if (!std::isfinite(Result)) FBuffer += " t=\"e\"";
      FBuffer += "><f>";
      // The formula is written without its leading "=".
      AppendText(QStringView(Formula).mid(1), false);
      FBuffer += "</f><v>";
      AppendNumber(Result);
      FBuffer += "</v></c>";
      Track(XLSCellTextLength(Variant(Result)));
      return;
    }
    case TXLSValueKind::Text: {
      if (S.isEmpty()) return Blank();
      // Only non-empty text is checked; XLSCheckCellValue raises EXLSModelError for a value it
      // refuses.
      XLSCheckCellValue(FRow, Col, Value);
      AppendRef(Col);
      Style(Formats.Plain);
      // Blanks at either end are kept only when the text says so.
      const bool Keep = QChar(S.front()).isSpace() || QChar(S.back()).isSpace();
      FBuffer += Keep ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
      AppendText(S, true);
      FBuffer += "</t></is></c>";
      Track(int(S.size()));
      return;
    }
    case TXLSValueKind::Value: break;
  }
  if (Value.Type() == varBoolean) {
    AppendRef(Col);
    Style(Formats.Plain);
    FBuffer += Value.AsBoolean() ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
    Track(XLSCellTextLength(Value));
    return;
  }
  if (Value.IsDate()) {
    const TDateTime D = Value.AsDateTime();
    AppendRef(Col);
    // A value with no day part, such as 0.5 (noon), takes the time format; any other takes the
    // date format.
    Style(std::floor(D) == 0 ? Formats.Time : Formats.Date);
    AppendValue(DateTimeToSheetSerial(D));
    Count(Value);
    // The shown length uses the style's own number format, so a date's length follows how it is
    // displayed.
    Track(XLSShownTextLength(Value, Formats.NumberFormat));
    return;
  }
  if (Value.IsNumeric()) {
    AppendRef(Col);
    Style(Formats.Plain);
    AppendValue(Value.AsDouble());
    Count(Value);
    Track(XLSCellTextLength(Value));
    return;
  }
  Blank();
}

void TXLSSheetStream::Commit() {
  // After a first Commit FWorkbook is null, so a second Commit fails here.
  if (!FWorkbook) Fail(QStringLiteral("the workbook is closed"));
  Flush();
  errno = 0;
  if (!FRows.flush()) Fail(QStringLiteral("the rows cannot be stored (%1)").arg(FileErrorMessage(FRows, errno)));
  // The layout must be set before the close, because the library writes the package when it
  // closes.
  XLSWriteLayout(FSheet, FLayout, *FFormats, FFileName);
  lxw_workbook* W = FWorkbook;
  // FWorkbook is cleared first, so the destructor does not close it again if the checked close
  // raises.
  FWorkbook = nullptr;
  XLSCloseWorkbookChecked(W, FFileName);
  // Without any row the sheet part stays as the library wrote it.
  if (FFirstRow > 0) PutRowsIntoPackage();
  XLSReplaceWith(FTempName, FFileName);
  FCommitted = true;
}

void TXLSSheetStream::PutRowsIntoPackage() {
  const uchar* Rows = FRows.map(0, FRows.size());
  if (!Rows) Fail(QStringLiteral("the rows cannot be read again (%1)").arg(FRows.errorString()));
  std::string Before, After;
  // Deflated at zlib's default level, as the library deflates the other parts.
  XLSRewritePackageParts(FTempName, {"xl/worksheets/sheet1.xml"}, 6, [&](size_t, const std::string& Text) {
    // The library wrote the sheet without rows, as an empty element, and its
    // used range ("A1" for none) as far as the layout reaches.
    static const std::string RangeStart = "<dimension ref=\"", EmptyRows = "<sheetData/>";
    const size_t Range = Text.find(RangeStart);
    const size_t RangeEnd = Range == std::string::npos ? Range : Text.find("\"/>", Range);
    const size_t Data = RangeEnd == std::string::npos ? RangeEnd : Text.find(EmptyRows, RangeEnd);
    if (Data == std::string::npos) Fail(QStringLiteral("the sheet part has no place for the rows"));
    // The used range: the rows' cells, and what the layout reaches.
    int R1 = FFirstRow, C1 = std::max(1, FFirstCol), R2 = FLastRow, C2 = std::max(1, FLastCol);
    const String Library = QString::fromStdString(Text.substr(Range + RangeStart.size(), RangeEnd - Range - RangeStart.size()));
    // "A1" means the layout reaches no cell. Any other range widens the rows' range: rows 2 to 10
    // in columns B to D, with the layout at "A1:F1", give "A1:F10".
    if (Library != QLatin1String("A1")) {
      const QStringList Corners = Library.split(u':');
      for (const String& Corner : Corners) {
        int R, C;
        if (!XLSParseCellRef(Corner, R, C)) Fail(QStringLiteral("the sheet part names no used range"));
        R1 = std::min(R1, R), C1 = std::min(C1, C), R2 = std::max(R2, R), C2 = std::max(C2, C);
      }
    }
    String Used = XLSColumnName(C1) + QString::number(R1);
    if (R1 != R2 || C1 != C2) Used += u':' + XLSColumnName(C2) + QString::number(R2);
    Before = Text.substr(0, Range + RangeStart.size()) + Used.toStdString() +
             Text.substr(RangeEnd, Data - RangeEnd) + "<sheetData>";
    After = "</sheetData>" + Text.substr(Data + EmptyRows.size());
    // Before and After live outside the callback, so the three pieces stay valid while the part is
    // written; the middle piece is the mapped rows file.
    return TXLSPartPieces{{reinterpret_cast<zip_uint8_t*>(Before.data()), Before.size()},
                          {const_cast<zip_uint8_t*>(Rows), zip_uint64_t(FRows.size())},
                          {reinterpret_cast<zip_uint8_t*>(After.data()), After.size()}};
  }, FFileName);
}

/*
 * Exports a grid, dataset, record view, tree view or string grid into an .xlsx workbook, and
 * carries out the component's sheet, range and formatting calls. ExportTable sets the options and
 * source, and WriteTable classifies the columns. Then StreamTable writes rows straight to a file
 * through TXLSSheetStream, or WriteModelTable fills an in-memory TXLSWorkbook and saves it. Both
 * run WriteRows, whose Fill*Row methods fill a one-row data array for WriteDataRow. FStream is set
 * only during a streamed run and points Sheet() at the stream's layout. Afterwards FStreamedFile
 * names the written file, which ReloadStreamed reads back on the next use.
 */
#include "vXLSExport.h"

#include "SysUtils.h"
#include "VelmCompGlobalCfg.h"
#include "vdlg.h"
#include "ComCtrls.h"
#include "DBGrids.h"
#include "TreeNodes.h"
#include "vStringGridEd.h"
#include "vdbtool.h"
#include "vtool.h"
#include "vDBGrid.h"
#include "vDBGridMS.h"
#include "vDBRecView.h"
#include "vpictool.h"

#include "Printers.h"

#include <QBuffer>
#include <QImage>

#include <QDir>
#include <QTemporaryFile>

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

// Heading of the error messages shown by Guard and by the per-cell prompts.
const char* const SExcelError = "MSExcel application error.";

// The picture and font are scratch objects, reused for each picture and each coloured cell.
TvXLSExport::TvXLSExport(TComponent* AOwner)
    : TvSheetExportComponent(AOwner), FPic(std::make_unique<TPicture>()), FFont(std::make_unique<TFont>()) {
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}

TvXLSExport::~TvXLSExport() = default;

// EAbort is rethrown so a cancelled run unwinds completely. Any other Exception is shown and
// becomes false; exception types outside Exception are not caught.
bool TvXLSExport::Guard(const std::function<void()>& Op) {
  try {
    Op();
    return true;
  } catch (EAbort&) {
    throw;
  } catch (Exception& E) {
    ShowExceptionMsg(QString::fromLatin1(SExcelError), E);
    return false;
  }
}

TXLSWorksheet* TvXLSExport::Sheet() const {
  // While a table goes to the file row by row, its layout is set on the stream's sheet.
  if (FStream) return &FStream->Layout();
  // Outside a streamed run, a file written earlier by streaming is read back first. With no
  // workbook at all the call throws, which Guard turns into a message.
  ReloadStreamed();
  if (!FWorksheet) throw EXLSModelError(QStringLiteral("No workbook is open."));
  return FWorksheet;
}

void TvXLSExport::ReloadStreamed() const {
  // Nothing happens while a model is loaded or when nothing was streamed. The name is cleared
  // before Open, so a file is read back at most once, even when reading fails. Const methods call
  // this, hence the const_cast.
  if (FWorkbook || FStreamedFile.isEmpty()) return;
  // The workbook written row by row is read back when it is used again.
  auto* Self = const_cast<TvXLSExport*>(this);
  const String File = FStreamedFile;
  Self->FStreamedFile.clear();
  Self->FWorkbook = TXLSWorkbook::Open(File);
  Self->FWorksheet = Self->FOrigWorksheet = Self->FWorkbook->ActiveSheet();
}

TXLSWorkbook* TvXLSExport::Workbook() const {
  // Reloads only while the component counts as opened; after Disconnect these return null without
  // reading anything.
  if (FAppOpened) ReloadStreamed();
  return FWorkbook.get();
}

TXLSWorksheet* TvXLSExport::Worksheet() const {
  if (FAppOpened) ReloadStreamed();
  return FWorksheet;
}

// ---- connection and workbook ----

bool TvXLSExport::OpenFile(bool NewFile, const String& OpenFileName, bool /*CanReadOnly*/) {
  // Marked as opened before the attempt, so a failed open can still be closed through
  // SaveCloseFile. An existing file is read only when no new file is asked for; otherwise a new
  // workbook is made and OpenFileName is not kept.
  FAppOpened = true;
  FStreamedFile.clear();
  return Guard([&] {
    if (!NewFile && !OpenFileName.isEmpty() && FileExists(OpenFileName)) FWorkbook = TXLSWorkbook::Open(OpenFileName);
    else FWorkbook = std::make_unique<TXLSWorkbook>();
    FWorksheet = FWorkbook->ActiveSheet();
    RememberActiveSheet();
  });
}

String TvXLSExport::SaveName(const String& Name, int FileFormat, bool Macros) {
  const String Ext = QFileInfo(Name).suffix().toLower();
  // FileFormat 0 means the format is taken from the extension. Examples: book.xlsx stays;
  // book.xlsm stays only for a workbook with macros; book.xlsm without macros and book.xls both
  // become book.xlsx.
  if (FileFormat == 0) FileFormat = Ext == QLatin1String("xlsx") ? xlOpenXMLWorkbook
                                    : Ext == QLatin1String("xlsm") ? xlOpenXMLWorkbookMacroEnabled
                                                                   : xlWorkbookNormal;
  // Only .xlsx can be written, and .xlsm for a workbook read with macros:
  // any other name gets the .xlsx extension.
  if (Macros && FileFormat == xlOpenXMLWorkbookMacroEnabled && Ext == QLatin1String("xlsm")) return Name;
  if (FileFormat == xlOpenXMLWorkbook && Ext == QLatin1String("xlsx")) return Name;
  return ChangeFileExt(Name, QStringLiteral(".xlsx"));
}

bool TvXLSExport::SaveCloseFile(bool CloseApp, bool SaveFile, const String& SaveFileName, int FileFormat) {
  // Without an opened workbook nothing is saved or closed.
  if (!FAppOpened) return false;
  const bool Ok = Guard([&] {
    if (SaveFile) {
      ReloadStreamed();
      if (!FWorkbook) throw EXLSModelError(QStringLiteral("No workbook is open."));
      // An empty name falls back to the file the workbook was read from; a new workbook with no
      // name given throws.
      const String Name = SaveFileName.isEmpty() ? FWorkbook->FileName() : SaveFileName;
      if (Name.isEmpty()) throw EXLSModelError(QStringLiteral("The workbook has no file name to be saved under."));
      const String Target = SaveName(Name, FileFormat, FWorkbook->HasMacros());
      FWorkbook->SaveAs(Target);
      FSavedFileName = Target;
    }
  });
  // The workbook is closed only when saving worked or was not asked for; SaveFile false with
  // CloseApp true simply drops the workbook.
  if (Ok && CloseApp) Disconnect();
  return Ok;
}

void TvXLSExport::Disconnect() {
  // Drops the workbook and any pending streamed file without saving.
  FAppOpened = false;
  FStreamedFile.clear();
  FWorkbook.reset();
  FWorksheet = nullptr;
  FOrigWorksheet = nullptr;
}

int TvXLSExport::GetSheetsCount() const { return FAppOpened && Workbook() ? FWorkbook->Count() : 0; }

// The sheet SelectRememberSheet returns to; DeleteSheet forgets it when that sheet is deleted.
void TvXLSExport::RememberActiveSheet() { FOrigWorksheet = Workbook() ? FWorkbook->ActiveSheet() : nullptr; }

void TvXLSExport::SelectRememberSheet() {
  if (Workbook() && FOrigWorksheet) {
    FWorkbook->SetActiveSheet(FOrigWorksheet);
    FWorksheet = FOrigWorksheet;
  }
}

// With NewSheet, a sheet is added and named unless the name is empty; a name already in use throws
// and gives false. Otherwise sheets match by name (in any case) or by 1-based index, and index 0
// matches by name alone.
bool TvXLSExport::SelectSheet(bool NewSheet, const String& SheetName, int SheetIndex) {
  bool Found = false;
  const bool Ok = Guard([&] {
    if (!Workbook()) throw EXLSModelError(QStringLiteral("No workbook is open."));
    if (NewSheet) {
      FWorksheet = FWorkbook->Add();
      if (!SheetName.isEmpty()) {
        if (FWorkbook->SheetByName(SheetName))
          throw EXLSModelError(QStringLiteral("A sheet named \"%1\" exists already.").arg(SheetName));
        FWorksheet->SetName(SheetName);
      }
      Found = true;
      return;
    }
    // Every match is taken in turn: the last one stays.
    for (int K = 1; K <= FWorkbook->Count(); ++K) {
      TXLSWorksheet* S = FWorkbook->Sheet(K);
      if (S->Name().compare(SheetName, Qt::CaseInsensitive) == 0 || K == SheetIndex) {
        FWorksheet = S;
        FWorkbook->SetActiveSheet(S);
        Found = true;
      }
    }
  });
  return Ok && Found;
}

bool TvXLSExport::DeleteSheet(bool AllUnselected, const String& SheetName) {
  bool Deleted = false;
  const bool Ok = Guard([&] {
    if (!Workbook()) throw EXLSModelError(QStringLiteral("No workbook is open."));
    // Runs from the last sheet back, so deleting sheet K leaves the indexes of the sheets still to
    // visit unchanged. A deletion counts only when the sheet count drops.
    for (int K = FWorkbook->Count(); K >= 1; --K) {
      TXLSWorksheet* S = FWorkbook->Sheet(K);
      const bool Named = S->Name().compare(SheetName, Qt::CaseInsensitive) == 0;
      if (Named || (AllUnselected && S != FWorksheet)) {
        if (S == FOrigWorksheet) FOrigWorksheet = nullptr;
        const int Before = FWorkbook->Count();
        FWorkbook->Delete(K);
        Deleted = Deleted || FWorkbook->Count() < Before;
      }
    }
    // The current sheet becomes whichever sheet the workbook reports as active after the
    // deletions.
    FWorksheet = FWorkbook->ActiveSheet();
  });
  return Ok && Deleted;
}

bool TvXLSExport::ActivateRangeSheet(String& RangeName) {
  // Example: "Data!A1:C5" selects sheet Data and leaves "A1:C5". Without a '!' nothing changes and
  // true is returned.
  const int P = int(RangeName.indexOf(u'!'));
  if (P < 0) return true;
  const String Part = RangeName.left(P);
  RangeName = RangeName.mid(P + 1);
  return SelectSheet(false, Part, 0);
}

// ---- ranges, cells and the data array ----

void TvXLSExport::SetRange(int Row, int Col, int RowCount, int ColCount) {
  // Sheet() is called for its throw when no workbook is open. The limits are the xlsx sheet's
  // 1048576 rows and 16384 columns, so row 1048576 with two rows throws. An accepted range is
  // remembered in FRange.
  Sheet();
  if (Row < 1 || Col < 1 || RowCount < 1 || ColCount < 1 || Row + RowCount - 1 > 1048576 ||
      Col + ColCount - 1 > 16384)
    throw EXLSModelError(QStringLiteral("The range at row %1, column %2 of %3 x %4 cells lies outside the sheet.")
                             .arg(Row)
                             .arg(Col)
                             .arg(RowCount)
                             .arg(ColCount));
  FRange[0] = Row, FRange[1] = Col, FRange[2] = RowCount, FRange[3] = ColCount;
}

void TvXLSExport::SetCurrentRange(int Row, int Col, int RowCount, int ColCount) {
  Guard([&] { SetRange(Row, Col, RowCount, ColCount); });
}

// Unguarded, so callers wrap it. SetDataSize must have sized the array; cell (R, C) of the array
// comes from sheet cell (FStartRow+R-1, FStartCol+C-1).
void TvXLSExport::CopyToData() {
  TXLSWorksheet* S = Sheet();
  SetRange(FStartRow, FStartCol, FDataRowCount, FDataColCount);
  for (int R = 1; R <= FDataRowCount; ++R)
    for (int C = 1; C <= FDataColCount; ++C) Data(R, C) = S->Value(FStartRow + R - 1, FStartCol + C - 1);
}

void TvXLSExport::SetStartPos(bool ClearExistingRows, bool AddToExistingRows) {
  Guard([&] {
    TXLSWorksheet* S = Sheet();
    // Example: when adding, a used range that starts at row 3 with 5 rows puts the next row at 8;
    // when clearing, writing starts at row 1. FStartCol is left as it is.
    FStartRow = 1;
    int R, C, RC, CC;
    S->UsedRange(R, C, RC, CC);
    if (ClearExistingRows) {
      S->Clear();
    } else if (AddToExistingRows && RC > 0) {
      FStartRow = R + RC;
    }
  });
}

// On an error the message is shown and an empty Variant is returned.
Variant TvXLSExport::GetCellValue(int Row, int Col) {
  Variant V;
  Guard([&] { V = Sheet()->Value(Row, Col); });
  return V;
}

void TvXLSExport::SetCellValue(int Row, int Col, const Variant& Value, const String& NumberFormat) {
  Guard([&] {
    Sheet()->SetValue(Row, Col, Value);
    if (!NumberFormat.isEmpty()) Sheet()->Cell(Row, Col).NumberFormat = NumberFormat;
  });
}

void TvXLSExport::ParseRange(const String& RangeName, int Range[4]) const {
  // Takes A1 or A1:C5 with optional '$' signs, up to three letters and seven digits. Any sheet
  // part must already have been split off by ActivateRangeSheet.
  static const QRegularExpression Re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})(?::\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7}))?$"));
  const auto M = Re.match(RangeName.trimmed());
  if (!M.hasMatch()) throw EXLSModelError(QStringLiteral("\"%1\" names no range of cells.").arg(RangeName));
  auto ColOf = [](const String& Letters) {
    int C = 0;
    // Letters count in base 26 with A as 1: AB gives 1*26+2 = 28.
    for (QChar Ch : Letters.toUpper()) C = C * 26 + (Ch.unicode() - u'A' + 1);
    return C;
  };
  const int R1 = M.captured(2).toInt(), C1 = ColOf(M.captured(1));
  const int R2 = M.captured(4).isEmpty() ? R1 : M.captured(4).toInt();
  const int C2 = M.captured(3).isEmpty() ? C1 : ColOf(M.captured(3));
  // The corners may come in either order: C5:A1 gives row 1, column 1, 5 rows, 3 columns.
  Range[0] = std::min(R1, R2), Range[1] = std::min(C1, C2);
  Range[2] = std::abs(R2 - R1) + 1, Range[3] = std::abs(C2 - C1) + 1;
}

void TvXLSExport::SetRangeValue(const String& RangeName, const Variant& Value, const String& NumberFormat) {
  // Every cell of the range gets the same value and, when one is given, the same format; a name
  // that cannot be parsed throws inside Guard.
  Guard([&] {
    int R[4];
    ParseRange(RangeName, R);
    for (int Row = R[0]; Row < R[0] + R[2]; ++Row)
      for (int Col = R[1]; Col < R[1] + R[3]; ++Col) {
        Sheet()->SetValue(Row, Col, Value);
        if (!NumberFormat.isEmpty()) Sheet()->Cell(Row, Col).NumberFormat = NumberFormat;
      }
  });
}

void TvXLSExport::SetDataSize(int RowCount, int ColCount) {
  // Negative sizes become 0, and every element is reset to an empty Variant.
  FDataRowCount = std::max(0, RowCount);
  FDataColCount = std::max(0, ColCount);
  FData.assign(size_t(FDataRowCount) * size_t(FDataColCount), Variant());
}

Variant& TvXLSExport::Data(int Row, int Col) {
  if (Row < 1 || Row > FDataRowCount || Col < 1 || Col > FDataColCount)
    throw EXLSModelError(QStringLiteral("Data [%1, %2] lies outside %3 x %4.")
                             .arg(Row)
                             .arg(Col)
                             .arg(FDataRowCount)
                             .arg(FDataColCount));
  // Row-major and 1-based: with 3 columns, Data(2, 1) is element 3.
  return FData[size_t(Row - 1) * size_t(FDataColCount) + size_t(Col - 1)];
}

bool TvXLSExport::CopyCellsToData() {
  return Guard([&] { CopyToData(); });
}

bool TvXLSExport::PasteDataToCells(bool SetAutoFilter) {
  return Guard([&] {
    TXLSWorksheet* S = Sheet();
    // An empty array writes nothing and still counts as success.
    if (FDataRowCount < 1 || FDataColCount < 1) return;
    if (FStartRow + FDataRowCount - 1 > 1048576 || FStartCol + FDataColCount - 1 > 16384)
      throw EXLSModelError(QStringLiteral("%1 rows from row %2 do not fit on the sheet.").arg(FDataRowCount).arg(FStartRow));
    SetRange(FStartRow, FStartCol, FDataRowCount, FDataColCount);
    for (int R = 1; R <= FDataRowCount; ++R)
      for (int C = 1; C <= FDataColCount; ++C) {
        const Variant& V = Data(R, C);
        // Empty values are written only over existing cells. This clears old contents without
        // creating cells for blanks.
        if (!V.IsEmpty() || S->FindCell(FStartRow + R - 1, FStartCol + C - 1))
          S->SetValue(FStartRow + R - 1, FStartCol + C - 1, V);
      }
    if (SetAutoFilter) S->SetAutoFilter(FStartRow, FStartCol, FDataRowCount, FDataColCount);
  });
}

bool TvXLSExport::CopyUsedRangeToData() {
  return Guard([&] {
    int R, C, RC, CC;
    Sheet()->UsedRange(R, C, RC, CC);
    // An empty sheet gives a 0-row array and no copy.
    FStartRow = std::max(1, R);
    FStartCol = std::max(1, C);
    SetDataSize(RC, CC);
    if (RC > 0) CopyToData();
  });
}

// ---- layout and formatting ----

void TvXLSExport::FreezePanes(int Row, int Col) {
  Guard([&] { Sheet()->SetFreezePanes(std::max(0, Row), std::max(0, Col)); });
}

// Unlike most setters it is not guarded, so errors reach the caller.
void TvXLSExport::SetColumnWidth(int Col, int ColWidth) { Sheet()->SetColumnWidth(Col, ColWidth); }

// The border weight, colour and style arguments are ignored; every cell of the range gets thin
// borders.
void TvXLSExport::BorderCells(int Row, int Col, int RowCount, int ColCount, int, TColor, int, int) {
  TXLSWorksheet* S = Sheet();
  SetRange(Row, Col, RowCount, ColCount);
  for (int R = Row; R < Row + RowCount; ++R)
    for (int C = Col; C < Col + ColCount; ++C) S->Cell(R, C).SetBorders(xbsThin);
}

void TvXLSExport::WrapColumn(int Col, int FirstRow, int RowCount) {
  TXLSWorksheet* S = Sheet();
  for (int R = FirstRow; R < FirstRow + RowCount; ++R) S->Cell(R, Col).WrapText = true;
}

void TvXLSExport::FormatCells(int Row, int Col, int RowCount, int ColCount, const String& NumberFormat,
                              const String& FontName, int FontSize, const TXLSCellFormats& Frm) {
  Guard([&] {
    TXLSWorksheet* S = Sheet();
    SetRange(Row, Col, RowCount, ColCount);
    // With nothing to set and cfNone given, no cells are created or touched, though the range is
    // still checked.
    if (NumberFormat.isEmpty() && FontName.isEmpty() && FontSize == 0 && Frm.count(vxls::cfNone)) return;
    for (int R = Row; R < Row + RowCount; ++R)
      for (int C = Col; C < Col + ColCount; ++C) {
        TXLSCell& Cell = S->Cell(R, C);
        if (!NumberFormat.isEmpty()) Cell.NumberFormat = NumberFormat;
        if (!FontName.isEmpty()) Cell.FontName = FontName;
        if (FontSize != 0) Cell.FontSize = FontSize;
        // A set without cfNone decides all three styles: {cfBold} turns bold on and turns italic
        // and underline off.
        if (!Frm.count(vxls::cfNone)) {
          Cell.Bold = Frm.count(vxls::cfBold) > 0;
          Cell.Italic = Frm.count(vxls::cfItalic) > 0;
          Cell.Underline = Frm.count(vxls::cfUnderline) > 0;
        }
      }
  });
}

// ---- showing, widths, locale formats ----

String TvXLSExport::ShowFileName() const {
  if (!ExportFile().isEmpty()) return ExportFile();
  // A private file of the user's for the desktop's program to open.
  QTemporaryFile Temp(QDir::temp().filePath(QStringLiteral("export-XXXXXX.xlsx")));
  // Auto-removal is off because the file must outlive this object to be saved into and opened.
  Temp.setAutoRemove(false);
  if (!Temp.open()) throw EXLSModelError(QStringLiteral("No temporary file: %1").arg(Temp.errorString()));
  return Temp.fileName();
}

void TvXLSExport::SetVisibility(bool Visible) {
  // Hiding does nothing. Showing saves the workbook under ShowFileName and then opens the saved
  // file.
  if (!Visible || !FAppOpened || !Workbook()) return;
  if (SaveCloseFile(false, true, ShowFileName(), 0)) ShellOpenFile(FSavedFileName);
}

namespace {

// The text a printed cell shows.
String PrintedText(const TXLSCell& C) {
  if (C.Value.IsClear()) return String();
  // A date with no day part prints as a time, and a whole day prints as a date: 0.25 is a time,
  // 2.0 a date, 2.5 both.
  if (C.Value.IsDate()) {
    const TDateTime D = C.Value.AsDateTime();
    return std::floor(D) == 0 ? TimeToStr(D) : (D - std::floor(D) == 0 ? DateToStr(D) : DateTimeToStr(D));
  }
  if (C.Value.Type() == varBoolean) return C.Value.AsBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  // A number with its own format prints through FormatFloat; if that throws, the plain text is
  // used.
  if (C.Value.IsNumeric() && !C.NumberFormat.isEmpty() && C.NumberFormat != QLatin1String("General")) {
    try {
      return FormatFloat(C.NumberFormat, C.Value.AsDouble());
    } catch (...) {
    }
  }
  return C.Value.AsString();
}

}  // namespace

void TvXLSExport::PrintOut() {
  // Prints the used range in the set font, 9-point DejaVu Sans by default, with a margin of half
  // the printer's resolution in device units.
  TXLSWorksheet* S = Sheet();
  int Row0, Col0, Rows, Cols;
  S->UsedRange(Row0, Col0, Rows, Cols);
  TPrinter* P = Printer();
  P->SetTitle(S->Name());
  P->BeginDoc();
  try {
    TCanvas* Cv = P->Canvas();
    Cv->Font()->SetName(FSetFontName.isEmpty() ? QStringLiteral("DejaVu Sans") : FSetFontName);
    Cv->Font()->SetSize(FSetFontSize > 0 ? FSetFontSize : 9);
    const int Margin = P->Resolution() / 2;
    const int CharW = Cv->TextWidth(QStringLiteral("0"));
    // A line is 1.4 times the text height.
    const int LineH = Cv->TextHeight(QStringLiteral("Ag")) * 14 / 10;
    // Column edges from the widths (in characters), the sheet's default for a column without one.
    std::vector<int> X(size_t(std::max(0, Cols)) + 1, Margin);
    for (int C = 0; C < Cols; ++C) {
      const double W = S->ColumnWidth(Col0 + C);
      // Example: a width of 10 characters with a '0' 20 units wide gives a column of 10*20 + 20 =
      // 220 units; the last term is a one-character gap.
      X[size_t(C) + 1] = X[size_t(C)] + int((W > 0 ? W : S->DefaultColumnWidth()) * CharW) + CharW;
    }
    int Y = Margin;
    for (int R = 0; R < Rows; ++R) {
      // A new page starts when the next line would cross the bottom margin.
      if (Y + LineH > P->PageHeight() - Margin) {
        P->NewPage();
        Y = Margin;
      }
      for (int C = 0; C < Cols; ++C) {
        const TXLSCell* Cell = S->FindCell(Row0 + R, Col0 + C);
        if (!Cell) continue;
        TFontStyles Style;
        Style.Set(fsBold, Cell->Bold).Set(fsItalic, Cell->Italic).Set(fsUnderline, Cell->Underline);
        Cv->Font()->SetStyle(Style);
        const String Text = PrintedText(*Cell);
        // Formulas, numbers (but not booleans) and dates are right-aligned. Text too wide for its
        // box starts at the left edge and is clipped to the box.
        const bool Right = Cell->Formula.size() || (Cell->Value.IsNumeric() && Cell->Value.Type() != varBoolean) ||
                           Cell->Value.IsDate();
        const TRect Box(X[size_t(C)], Y, X[size_t(C) + 1] - CharW / 2, Y + LineH);
        const int TX = Right ? Box.Right - Cv->TextWidth(Text) : Box.Left;
        Cv->TextRect(Box, std::max(Box.Left, TX), Y, Text);
      }
      Y += LineH;
    }
  } catch (...) {
    // The print job is aborted before the error is passed on.
    P->Abort();
    throw;
  }
  P->EndDoc();
}

void TvXLSExport::ColumnAutoFit(int Col, int MaxColWidth) { ColumnsAutoFit(Col, 1, MaxColWidth); }

void TvXLSExport::ColumnsAutoFit(int Col, int ColCount, int MaxColWidth) {
  TXLSWorksheet* S = Sheet();
  std::vector<int> Widths(size_t(std::max(0, ColCount)), 0);
  // While streaming, the stream reports each column's longest text. Otherwise every non-empty
  // model cell in the columns is measured as it is shown.
  if (FStream) {
    for (int I = 0; I < ColCount; ++I) Widths[size_t(I)] = FStream->TextLength(Col + I);
  } else {
    for (const auto& [Key, C] : S->Cells()) {
      if (Key.second < Col || Key.second >= Col + ColCount || C.Value.IsClear()) continue;
      int& W = Widths[size_t(Key.second - Col)];
      W = std::max(W, XLSShownTextLength(C.Value, C.NumberFormat));
    }
  }
  for (int I = 0; I < ColCount; ++I) {
    // Two characters of padding are added, then the cap applies: a longest text of 18 with a cap
    // of 15 gives 15. A column with no text gets width 2.
    double W = Widths[size_t(I)] + 2;
    if (MaxColWidth > 0 && W > MaxColWidth) W = MaxColWidth;
    S->SetColumnWidth(Col + I, W);
  }
}

String TvXLSExport::GetShortDateFormat() const {
  // Only the length of each part is taken from the platform pattern, always in the order d, m, y.
  // With '.' as separator, "dd/MM/yyyy" gives dd.mm.yyyy and "M/d/yy" gives d.m.yy.
  const String F = FormatSettings.ShortDateFormat.toLower();
  const String Sep(FormatSettings.DateSeparator);
  return (F.contains(QLatin1String("dd")) ? QStringLiteral("dd") : QStringLiteral("d")) + Sep +
         (F.contains(QLatin1String("mm")) ? QStringLiteral("mm") : QStringLiteral("m")) + Sep +
         (F.contains(QLatin1String("yyyy")) ? QStringLiteral("yyyy") : QStringLiteral("yy"));
}

String TvXLSExport::GetShortDateTimeFormat() const {
  // The short time in the sheet's codes: the hour as the platform writes it, minutes, a 12-hour clock's AM/PM.
  const String T = FormatSettings.ShortTimeFormat.toLower();
  String Time = (T.contains(QLatin1String("hh")) ? QStringLiteral("hh") : QStringLiteral("h")) +
                String(FormatSettings.TimeSeparator) + QStringLiteral("mm");
  // Example: h:nn am/pm gives h:mm AM/PM after the date part.
  if (T.contains(QLatin1String("am"))) Time += QStringLiteral(" AM/PM");
  return GetShortDateFormat() + u' ' + Time;
}

String TvXLSExport::ConvertDateFormat(const String& FieldDateFormat) const {
  String R = FieldDateFormat;
  // The platform's '/' stands for the date separator, but the sheet needs the character itself.
  R.replace(u'/', FormatSettings.DateSeparator);
  return R;
}

String TvXLSExport::ConvertTimeFormat(const String& FieldTimeFormat) const {
  // The platform's minutes are "n", the sheet's "m".
  String R = FieldTimeFormat;
  R.replace(u'n', u'm').replace(u'N', u'm');
  // Likewise ':' becomes the platform's time separator.
  R.replace(u':', FormatSettings.TimeSeparator);
  return R;
}

// ---- export of a source ----

bool TvXLSExport::ExportDBTable(TCustomDBGrid* DBGrid, bool AutoCloseApp, const String& ExportToSheetName) {
  // Each overload only tags the source's kind for ExportTable.
  return ExportTable(stGrid, DBGrid, AutoCloseApp, ExportToSheetName);
}
bool TvXLSExport::ExportDBTable(TDataSet* Dataset, bool AutoCloseApp, const String& ExportToSheetName) {
  return ExportTable(stDataset, Dataset, AutoCloseApp, ExportToSheetName);
}
bool TvXLSExport::ExportDBTable(TvDBRecView* vDBRecView, bool AutoCloseApp, const String& ExportToSheetName) {
  return ExportTable(stRecView, vDBRecView, AutoCloseApp, ExportToSheetName);
}
bool TvXLSExport::ExportDBTable(TTreeView* TreeView, bool AutoCloseApp, const String& ExportToSheetName) {
  return ExportTable(stTreeView, TreeView, AutoCloseApp, ExportToSheetName);
}
bool TvXLSExport::ExportDBTable(TvStringGridEd* vStringGridEd, bool AutoCloseApp, const String& ExportToSheetName) {
  return ExportTable(stStringGrid, vStringGridEd, AutoCloseApp, ExportToSheetName);
}

String TvXLSExport::PrepareText(const String& S) const { return Has(xleTrimData) ? Trim(S) : S; }

namespace {

// A text the sheet would take for a formula, or whose leading apostrophe it
// would eat, is kept as text by an apostrophe of its own.
Variant TextCell(const String& S, bool AsText) {
  // Examples: =A1 becomes '=A1, and 'x becomes ''x; an empty text stays empty.
  if (!S.isEmpty() && (AsText || S.startsWith(u'=') || S.startsWith(u'\''))) return Variant(u'\'' + S);
  return Variant(S);
}

}  // namespace

bool TvXLSExport::CutLongTexts(int Row) {
  // Only the text cells of the single data row are checked. XLSCutText shortens the text and
  // reports whether it did; Length holds the size before the cut, for the question.
  for (int C = 1; C <= FDataColCount; ++C) {
    Variant& V = Data(1, C);
    if (!V.IsString()) continue;
    String Text = V.AsString();
    const qsizetype Length = XLSCellTextSize(Text);
    if (!XLSCutText(Text)) continue;
    if (!FCutAgreed) {
      // One question per run; the texts after it are cut without asking.
      const String Title = XLSTextTooLong(Row, FStartCol + C - 1, Length);
      const String Body = QStringLiteral("This and every longer text of the export are cut to %1 characters. Continue?")
                              .arg(XLSMaxTextLength);
      // Answering no sets Aborted and returns false. The row is then not written, though
      // WriteDataRow still counts it.
      if (DlgYesNoTitle(Title, Body) != mrYes) {
        Aborted = true;
        return false;
      }
      FCutAgreed = true;
    }
    V = Variant(Text);
  }
  return true;
}

void TvXLSExport::WriteDataRow(TRowKind Kind) {
  // The sheet row is the start row plus the rows handled so far, the title row included.
  const int Row = FStartRow + FRowIdx;
  if (CutLongTexts(Row)) {
    bool Refused = false;
    try {
      // The row goes in as a whole or not at all.
      SetRange(Row, FStartCol, 1, FDataColCount);
      for (int C = 1; C <= FDataColCount; ++C)
        if (!Data(1, C).IsClear()) XLSCheckCellValue(Row, FStartCol + C - 1, Data(1, C));
    } catch (EXLSModelError&) {
      Refused = true;
    }
    // An accepted row goes to the stream with its styles, or into the model, where empty values
    // create no cells.
    if (!Refused && FStream) {
      StreamRow(Row, Kind);
    } else if (!Refused) {
      TXLSWorksheet* S = Sheet();
      for (int C = 1; C <= FDataColCount; ++C) {
        const Variant& V = Data(1, C);
        if (!V.IsClear()) S->SetValue(Row, FStartCol + C - 1, V);
      }
    } else {
      // A refused row is written cell by cell; the user decides on each cell refused.
      const bool RowOpen = FStream && Row <= XLSMaxRows;
      // A row past the last sheet row is not opened in the stream; each of its cells then fails
      // SetRange and prompts.
      if (RowOpen) FStream->BeginRow(Row, FStreamRowHeight, FStreamVAlign);
      for (int C = 1; C <= FDataColCount; ++C)
        if (!WriteCellAlone(Row, C, Kind)) break;
      if (RowOpen) FStream->EndRow();
    }
  }
  // FTableCols keeps the widest row, which sets the width of the table-wide formatting. FRowIdx
  // advances even for a row that was not written.
  FTableCols = std::max(FTableCols, FDataColCount);
  ++FRowIdx;
}

// Answering yes skips only this cell, while no sets Aborted and stops the row. The message shows
// FRowIdx, the row's position in the table.
bool TvXLSExport::WriteCellAlone(int Row, int C, TRowKind Kind) {
  const Variant& V = Data(1, C);
  try {
    SetRange(Row, FStartCol + C - 1, 1, 1);
    if (!V.IsClear()) {
      XLSCheckCellValue(Row, FStartCol + C - 1, V);
      if (FStream) FStream->AddCell(FStartCol + C - 1, V, CellFormats(Kind, C - 1));
      else Sheet()->SetValue(Row, FStartCol + C - 1, V);
    }
    return true;
  } catch (Exception& E) {
    const String Title = QString::fromLatin1(SExcelError) + QStringLiteral("\r\n") + E.Message() +
                         QStringLiteral("\r\n") + QStringLiteral("Line %1: %2").arg(FRowIdx).arg(V.AsString());
    if (DlgYesNoTitle(Title, QStringLiteral("Continue?")) == mrYes) return true;
    Aborted = true;
    return false;
  }
}

void TvXLSExport::FillRecordRow() {
  // Builds the data row of the source's current record, one cell per export column, then colours
  // it and writes it.
  SetDataSize(1, std::max(1, FN->Count()));
  for (int I = 0; I < FN->Count(); ++I) {
    TField* F = ColumnField(I);
    Variant& Cell = Data(1, I + 1);
    if (!F) continue;
    // A picture column places its picture itself; the cell gets text only when PictureExport
    // reports a problem.
    if (FPictureCols[size_t(I)]) {
      const String Text = PictureExport(F, FStartRow + FRowIdx, FStartCol + I);
      if (!Text.isEmpty()) Cell = TextCell(Text, false);
      continue;
    }
    const Variant Value = F->AsVariant();
    if (Value.IsClear()) continue;
    // A text or bytes the column holds where a number or a date was due: a
    // text cell of it, as the field shows it.
    if (HoldsOtherKind(F, Value)) {
      Cell = TextCell(PrepareText(OtherKindText(Value)), false);
      continue;
    }
    // The text of the cell only where it is written or looked at: numbers
    // and date-times go as their values.
    switch (FColumnKinds[size_t(I)]) {
      case TColumnKind::Text: {
        const String Text = FieldText(F, false);
        // With xleStringFieldAsText a string field's text always gets the apostrophe, and so does
        // a leading '='. Other texts go through TextCell, so 'abc becomes ''abc.
        Cell = !Text.isEmpty() && ((Has(xleStringFieldAsText) && dynamic_cast<TStringField*>(F)) || Text.startsWith(u'='))
                   ? Variant(u'\'' + PrepareText(Text))
                   : TextCell(PrepareText(Text), false);
        break;
      }
      case TColumnKind::DateTime: {
        const TDateTime V = Value.AsDateTime();
        // The sheet has no days before 1 January 1900: those dates stay text.
        Cell = V >= 1.0 && V < 2.0 ? Variant(FieldText(F, false)) : Variant::FromDateTime(V);
        break;
      }
      // A number is a number cell, which every total counts: a whole number a
      // double cannot hold is the nearest double (the SYLK and text exports
      // keep its every digit).
      case TColumnKind::Float: Cell = Variant(Value.AsDouble()); break;
      case TColumnKind::Native:
        // A whole number too large for a double goes in as the nearest double. A string value is
        // kept as text, guarded against a leading '=' or apostrophe.
        Cell = VarIsWholeBeyondDouble(Value) ? Variant(Value.AsDouble()) : Value;
        if (Cell.IsString()) {
          const String Text = FieldText(F, false);
          Cell = !Text.isEmpty() && Text.startsWith(u'=') ? Variant(u'\'' + PrepareText(Text))
                                                           : TextCell(Value.AsString(), false);
        }
        break;
    }
  }
  // -1 means there is no string grid row, so cell colours come from the record.
  ApplyCellColors(-1);
  WriteDataRow();
  ++FRecExported;
}

void TvXLSExport::FillStringGridRow(int Row) {
  SetDataSize(1, std::max(1, FN->Count()));
  for (int I = 0; I < FN->Count(); ++I) {
    const int C = ColumnIndex(I);
    if (C < 0 || C >= StringGrid->ColCount()) continue;
    const String Text = StringGrid->Cells(C, Row);
    if (Text.isEmpty()) continue;
    // Numbers and date-times go in as values according to the cell's type; everything else goes in
    // as text.
    switch (StringGrid->GetDataType(C, Row)) {
      case sgdNumber:
      case sgdInteger: Data(1, I + 1) = Variant(StringGrid->GetNumCells(C, Row)); break;
      case sgdDate:
      case sgdTime: Data(1, I + 1) = Variant::FromDateTime(StringGrid->GetDateTimeCells(C, Row)); break;
      default: Data(1, I + 1) = TextCell(PrepareText(Text), false); break;
    }
  }
  ApplyCellColors(Row);
  WriteDataRow();
  ++FRecExported;
}

// Decides where the sum row puts its label and where it puts formulas.
bool TvXLSExport::IsTextColumn(int I) const {
  if (TreeView) return true;
  if (StringGrid) {
    const TvStringGridEdColumn* C = StringGrid->ColumnOf(ColumnIndex(I));
    return C && C->DataType() == sgdText;
  }
  return IsQuotedField(ColumnField(I));
}

void TvXLSExport::FillSumRow() {
  // A tree view's width is the deepest level written; other sources have one cell per column.
  const int N = TreeView ? std::max(1, FTableCols) : std::max(1, FN->Count());
  SetDataSize(1, N);
  bool Labelled = false;
  for (int I = 0; I < N; ++I) {
    if (I < int(FPictureCols.size()) && FPictureCols[size_t(I)]) continue;
    if (IsTextColumn(I)) {
      // Only the first text column gets the label. Later text columns stay empty, as do picture
      // columns.
      if (!Labelled) Data(1, I + 1) = Variant(QStringLiteral("Sum:"));
      Labelled = true;
    } else {
      // The formula, in R1C1 form, sums the rows straight above: after 50 records it reads
      // =SUM(R[-50]C:R[-1]C). The sum row must therefore follow the data rows directly.
      Data(1, I + 1) = Variant(QStringLiteral("=SUM(R[-%1]C:R[-1]C)").arg(FRecExported));
    }
  }
  WriteDataRow(TRowKind::Sum);
}

String TvXLSExport::ColumnNumberFormat(int I) const {
  // A string grid column's format follows its data type; a number column without a format of its
  // own takes the default.
  if (StringGrid) {
    const TvStringGridEdColumn* C = StringGrid->ColumnOf(ColumnIndex(I));
    if (!C) return String();
    switch (C->DataType()) {
      case sgdNumber:
      case sgdInteger: return C->NumFormat().isEmpty() ? FDefaultNumFormat : C->NumFormat();
      case sgdDate: return ConvertDateFormat(FDefaultDateFormat);
      case sgdTime: return FDefaultTimeFormat;
      default: return String();
    }
  }
  // A number field uses its display format. Only a float field without one takes the default
  // number format, so an integer field without one gets no format.
  TField* F = ColumnField(I);
  // Number formats stay in the file's invariant notation ("." decimal, ","
  // thousands), which is the platform's format syntax as well.
  if (auto* N = dynamic_cast<TNumericField*>(F))
    return N->DisplayFormat().isEmpty() && dynamic_cast<TFloatField*>(F) ? FDefaultNumFormat : N->DisplayFormat();
  // A time field uses its display format with the minutes converted, or else the default time
  // format. A date or date-time field uses its display format, then the default date format, then
  // the platform's short pattern.
  if (auto* D = dynamic_cast<TDateTimeField*>(F)) {
    if (dynamic_cast<TTimeField*>(F))
      return D->DisplayFormat().isEmpty() ? FDefaultTimeFormat : ConvertTimeFormat(D->DisplayFormat());
    if (!D->DisplayFormat().isEmpty()) return ConvertDateFormat(D->DisplayFormat());
    if (!FDefaultDateFormat.isEmpty()) return ConvertDateFormat(FDefaultDateFormat);
    // A field of dates with times shows both, a field of dates the date.
    return F->DataType() == ftDate ? GetShortDateFormat() : GetShortDateTimeFormat();
  }
  return String();
}

bool TvXLSExport::ExportTable(TSourceType AType, TObject* ASource, bool AutoCloseApp, const String& SheetName) {
  // The option flags are copied into the base component's settings before TakeSource picks up the
  // source.
  SetTrimData(Has(xleTrimData));
  SetRealFieldNamesAsTitle(Has(xleRealFieldNamesAsTitle));
  SetExportOnlyVisibleFields(Has(xleOnlyVisibleFields));
  SetExportOnlySelectedRows(Has(xleOnlySelectedRows));
  if (!TakeSource(AType, ASource)) return false;
  bool Result = false;
  try {
    Result = GuardedRun([&] { return WriteTable(AutoCloseApp, SheetName); });
  } catch (EAbort&) {
    // A string grid's abort: the workbook is closed unsaved all the same.
    if (FAppOpened) SaveCloseFile(true, false, String(), 0);
    throw;
  }
  // A failed run closes the workbook unsaved, so a half-written table is not kept open.
  if (!Result && FAppOpened) SaveCloseFile(true, false, String(), 0);
  return Result;
}

bool TvXLSExport::WriteTable(bool AutoCloseApp, const String& SheetName) {
  // The column lists come first: CanStream reads FPictureCols, so the lists are filled before the
  // choice at the end.
  BuildColumnList(true, Has(xleExportPictures));
  FPictureCols.assign(size_t(FN->Count()), false);
  FColumnKinds.assign(size_t(FN->Count()), TColumnKind::Native);
  FAsColor.Clear();
  for (int I = 0; I < FN->Count(); ++I) {
    TField* F = ColumnField(I);
    FPictureCols[size_t(I)] = Has(xleExportPictures) && IsFieldKind(F, xftPicture);
    if (HasColor(xleUseCellValueColor) && IsFieldKind(F, xftColor)) FAsColor.Add(F->FieldName());
    if (!F) continue;
    TColumnKind& K = FColumnKinds[size_t(I)];
    // Strings and memos become Text and date-times DateTime. BCD and FMTBcd fields become Float,
    // as do all numeric fields with xleNumericFieldAsFloat. Everything else is Native and keeps
    // its own value type.
    if (dynamic_cast<TStringField*>(F) || IsMemoField(F)) K = TColumnKind::Text;
    else if (IsDateTimeField(F)) K = TColumnKind::DateTime;
    else if (dynamic_cast<TBCDField*>(F) || F->DataType() == ftFMTBcd ||
             (Has(xleNumericFieldAsFloat) && dynamic_cast<TNumericField*>(F)))
      K = TColumnKind::Float;
  }
  // The counters and the answer about cutting texts start over for each table.
  FRowIdx = FRecExported = FTableCols = FFirstDataRow = FLastDataRow = FPicExported = 0;
  FCutAgreed = false;
  return CanStream() ? StreamTable(AutoCloseApp, SheetName) : WriteModelTable(AutoCloseApp, SheetName);
}

bool TvXLSExport::CanStream() const {
  // A workbook closed or kept open afterwards is read back when it is used again.
  if (TreeView || !FN) return false;
  // Into a workbook in use or an existing file: the model keeps what is there.
  if (FAppOpened && (FWorkbook || !FStreamedFile.isEmpty()) && Has(xleAddAsNewSheet) && ExportFile().isEmpty())
    return false;
  // Streaming only writes a new file: either a temporary one to show, or an export file that does
  // not exist yet.
  if (ExportFile().isEmpty() ? ActionAfter() != aaShow : FileExists(ExportFile())) return false;
  // What looks at or changes the sheet's cells during the run.
  if (ActionAfter() == aaPrint || OnBeforeExport || OnAfterExport) return false;
  // Pictures go through the model's sheet, so any picture column keeps the run in the model.
  if (std::find(FPictureCols.begin(), FPictureCols.end(), true) != FPictureCols.end()) return false;
  // Wrapped texts take the height of their rows from the widths fitted after the last row.
  if (Has(xleSetRowHeight))
    for (int I = 0; I < FN->Count(); ++I) {
      if (StringGrid) {
        const TvStringGridEdColumn* C = StringGrid->ColumnOf(ColumnIndex(I));
        if (C && C->WordWrap()) return false;
      } else if (Has(xleWrapMemoField) && IsMemoField(ColumnField(I))) {
        return false;
      }
    }
  return true;
}

bool TvXLSExport::WriteRows() {
  // One row of N cells is reused for every row written.
  SetDataSize(1, std::max(1, FN->Count()));
  if (Has(xleExportTitles) || ExportStructureOnly()) {
    TStringList Titles;
    BuildTitleList(&Titles, true, Has(xleExportPictures));
    for (int I = 0; I < Titles.Count() && I < FDataColCount; ++I)
      Data(1, I + 1) = TextCell(PrepareText(Titles.Strings(I)), false);
    WriteDataRow(TRowKind::Title);
    // The title row counts as a row of the table; a run aborted on it stops here.
    if (Aborted) return false;
  }
  // A structure-only export ends after the titles.
  if (ExportStructureOnly()) return true;
  TXLSWorksheet* S = Sheet();
  FFirstDataRow = FStartRow + FRowIdx;
  // The expected data rows come from the source's count, for the column colours applied before the
  // rows exist.
  FLastDataRow = FFirstDataRow + ExpectedRowCount() - 1;
  if (!FStream) ApplyColumnColors();  // a streamed table has them in its styles
  const size_t PicturesBefore = S->Pictures().size();
  // Records, tree nodes and string grid rows each have their own filler. A tree node goes into the
  // column of its level, so deeper nodes sit further right.
  const bool Done = WalkSource(
      [this] { FillRecordRow(); },
      [this](TTreeNode* Node, int Level) {
        SetDataSize(1, Level + 1);
        Data(1, Level + 1) = TextCell(PrepareText(Node->Text()), false);
        WriteDataRow();
        ++FRecExported;
      },
      [this](int Row) { FillStringGridRow(Row); }, 1);
  if (!Done || Aborted) return false;
  // The pictures placed stand off their cells' corners by the margin.
  for (size_t K = PicturesBefore; K < S->Pictures().size() && FPictureCellMargin > 0; ++K) {
    S->Pictures()[K].Left += XLSRowHeightOfPixels(FPictureCellMargin);
    S->Pictures()[K].Top += XLSRowHeightOfPixels(FPictureCellMargin);
  }
  // Recomputed from the rows actually written, capped at the sheet's last row.
  FLastDataRow = std::min(FStartRow + FRowIdx - 1, XLSMaxRows);
  // A sum row follows only when at least one record was written.
  if (Has(xleAddSumRow) && FRecExported > 0) FillSumRow();
  return !Aborted;
}

// The rows written that fit on the sheet; rows past XLSMaxRows are not counted.
int TvXLSExport::RowsOnSheet() const { return std::min(FRowIdx, XLSMaxRows - FStartRow + 1); }

void TvXLSExport::WriteSheetSettings(int Cols) {
  // Column widths and conditional formats come first, then zoom, frozen titles and the auto
  // filter, all over the rows on the sheet only. The last SetRange leaves FRange on the table.
  ApplyColumnSettings(Cols);
  if (Has(xleSetPageSetup)) {
    SetWindowZoom(FWindowZoom);
    if (FPageZoom > 0) SetPageZoom(FPageZoom, 1, 1, 0);
  }
  if (Has(xleExportTitles) && Has(xleFreezeTitles)) FreezePanes(FStartRow, 0);
  if (Has(xleSetAutoFilter) && RowsOnSheet() > 0) Sheet()->SetAutoFilter(FStartRow, FStartCol, RowsOnSheet(), Cols);
  if (RowsOnSheet() > 0) SetRange(FStartRow, FStartCol, RowsOnSheet(), Cols);
}

void TvXLSExport::ShowOrClose(bool AutoCloseApp) {
  if (ActionAfter() == aaShow) {
    // A workbook saved just now is opened as it is; another one is saved first.
    if (!ExportFile().isEmpty() || !FStreamedFile.isEmpty()) ShellOpenFile(FSavedFileName);
    else SetVisibility(true);
  } else if (AutoCloseApp) {
    // Closes without saving here, because a workbook with an export file has already been saved.
    SaveCloseFile(true, false, String(), 0);
  }
}

bool TvXLSExport::WriteModelTable(bool AutoCloseApp, const String& SheetName) {
  // The workbook: the one in use for a new sheet, else a new one (or the file's).
  if (!(Has(xleAddAsNewSheet) && ExportFile().isEmpty() && FAppOpened && Workbook())) {
    // An existing export file is read, so its other sheets stay; otherwise a new workbook is made.
    const bool NewBook = ExportFile().isEmpty() || !FileExists(ExportFile());
    if (!OpenFile(NewBook, ExportFile(), true)) return false;
    // A new workbook's one sheet takes the name; an existing workbook's sheet is looked for below.
    if (NewBook && !SheetName.isEmpty()) FWorksheet->SetName(SheetName);
    else if (!NewBook && SheetName.isEmpty() && Has(xleAddAsNewSheet) && !SelectSheet(true, String(), 0)) return false;
  } else if (SheetName.isEmpty()) {
    if (!SelectSheet(true, String(), 0)) return false;
  }
  // A named sheet is selected when it exists and created otherwise; a new workbook's renamed sheet
  // is found by the first call.
  if (!SheetName.isEmpty() && !SelectSheet(false, SheetName, 0) && !SelectSheet(true, SheetName, 0)) return false;

  TXLSWorksheet* S = Sheet();
  // When appending, rows go below the used range; otherwise the sheet is cleared.
  if (Has(xleAddToExistingRows)) SetStartPos(false, true);
  else S->Clear();
  if (OnBeforeExport) OnBeforeExport(this);
  if (!WriteRows()) return false;
  // Table-wide steps over the widest row written.
  // (The rows on the sheet: those past its last row were refused.)
  const int Cols = std::max(1, FTableCols);
  const int Rows = RowsOnSheet();
  if (Has(xleSetCellFormat) && Rows > 0) {
    for (int I = 0; I < Cols; ++I) {
      const String Fmt = TreeView ? String() : ColumnNumberFormat(I);
      // Number formats are set per column, then the table font over all cells; {cfNone} leaves
      // bold, italic and underline as they are.
      if (!Fmt.isEmpty()) FormatCells(FStartRow, FStartCol + I, Rows, 1, Fmt, String(), 0, {vxls::cfNone});
    }
    FormatCells(FStartRow, FStartCol, Rows, Cols, String(), FSetFontName, FSetFontSize, {vxls::cfNone});
  }
  if (Has(xleSetCellBorders) && Rows > 0) BorderCells(FStartRow, FStartCol, Rows, Cols, 0, clNone, 2, 1);
  if (Has(xleExportTitles) && Has(xleBoldTitles))
    FormatCells(FStartRow, FStartCol, 1, Cols, String(), String(), 0, {vxls::cfBold});
  // The sum row is made bold only when every row fit on the sheet, so that the last row written
  // really is the sum row.
  if (Has(xleAddSumRow) && FRecExported > 0 && Has(xleBoldTitles) && !ExportStructureOnly() && Rows == FRowIdx)
    FormatCells(FStartRow + FRowIdx - 1, FStartCol, 1, Cols, String(), String(), 0, {vxls::cfBold});
  WriteSheetSettings(Cols);
  ApplyRowSettings();
  if (OnAfterExport) OnAfterExport(this);
  if (ActionAfter() == aaPrint) PrintOut();
  // Saved before showing, so ShowOrClose opens the file just written.
  if (!ExportFile().isEmpty() && !SaveCloseFile(false, true, ExportFile(), 0)) return false;
  ShowOrClose(AutoCloseApp);
  return true;
}

void TvXLSExport::PrepareStreamStyles() {
  const int N = std::max(1, FN->Count());
  // vaNone gives no alignment, as in ApplyRowSettings.
  const TXLSVAlign A = FVerticalAlignment == vxls::vaTop      ? TXLSVAlign::Top
                       : FVerticalAlignment == vxls::vaCenter ? TXLSVAlign::Center
                       : FVerticalAlignment == vxls::vaBottom ? TXLSVAlign::Bottom
                                                              : TXLSVAlign::None;
  FStreamVAlign = A;
  // The styles the model's table-wide steps give: the number format of the
  // column and the table font, borders, wrapped memos, the rows' alignment.
  FDataStyles.assign(size_t(N), TXLSCell());
  for (int I = 0; I < N; ++I) {
    TXLSCell& C = FDataStyles[size_t(I)];
    if (Has(xleSetCellFormat)) {
      C.NumberFormat = ColumnNumberFormat(I);
      C.FontName = FSetFontName;
      C.FontSize = FSetFontSize;
    }
    if (Has(xleSetCellBorders)) C.SetBorders(xbsThin);
    if (StringGrid) {
      const TvStringGridEdColumn* G = StringGrid->ColumnOf(ColumnIndex(I));
      C.WrapText = G && G->WordWrap();
    } else {
      C.WrapText = Has(xleWrapMemoField) && IsMemoField(ColumnField(I));
    }
    C.VAlign = A;
  }
  auto FormatsOf = [this](const std::vector<TXLSCell>& Styles, bool Bold) {
    std::vector<TXLSSheetStream::TFormats> R;
    // Each style is copied, so making titles and sums bold leaves FDataStyles as it is.
    for (TXLSCell C : Styles) {
      if (Bold) C.Bold = true, C.Italic = false, C.Underline = false;
      R.push_back(FStream->Formats(C));
    }
    return R;
  };
  // Titles are bold only when exported with xleBoldTitles, and sums whenever xleBoldTitles is set,
  // as on the model path. Both are taken before any colour is painted.
  FTitleFormats = FormatsOf(FDataStyles, Has(xleExportTitles) && Has(xleBoldTitles));
  FSumFormats = FormatsOf(FDataStyles, Has(xleBoldTitles));
  // Column colours go onto the data rows' styles.
  ApplyColumnColors();
  FDataFormats = FormatsOf(FDataStyles, false);
  // The per-row cell colour styles start unset.
  FRowStyles.assign(size_t(N), TXLSCell());
  FRowStyled.assign(size_t(N), false);
  // Rows fitted to their texts: without wrapped texts, the height of the table's font.
  FStreamRowHeight = 0;
  if (Has(xleSetRowHeight)) {
    const int Size = Has(xleSetCellFormat) && FSetFontSize > 0 ? FSetFontSize : 11;
    // The height scales the default with the font size: 22 points gives twice the default, capped
    // at 409 and at FMaxRowHeight. A result equal to the default is stored as 0, meaning no height
    // of its own.
    double H = std::min(409.0, Size * XLSDefaultRowHeight / 11.0);
    if (FMaxRowHeight > 0 && H > FMaxRowHeight) H = FMaxRowHeight;
    FStreamRowHeight = H == XLSDefaultRowHeight ? 0 : H;
  }
}

TXLSSheetStream::TFormats TvXLSExport::CellFormats(TRowKind Kind, int I) {
  const size_t C = size_t(I);
  // A data cell painted in this row uses its own style. Other cells use the title, sum or data
  // formats of their column, and a column past the styles gets the default formats.
  if (Kind == TRowKind::Data && C < FRowStyled.size() && FRowStyled[C]) return FStream->Formats(FRowStyles[C]);
  const std::vector<TXLSSheetStream::TFormats>& Formats =
      Kind == TRowKind::Title ? FTitleFormats : Kind == TRowKind::Sum ? FSumFormats : FDataFormats;
  return C < Formats.size() ? Formats[C] : TXLSSheetStream::TFormats();
}

void TvXLSExport::StreamRow(int Row, TRowKind Kind) {
  FStream->BeginRow(Row, FStreamRowHeight, FStreamVAlign);
  for (int C = 0; C < FDataColCount; ++C) FStream->AddCell(FStartCol + C, Data(1, C + 1), CellFormats(Kind, C));
  FStream->EndRow();
  // The row's cell colours are forgotten, so the next row starts from the column styles.
  std::fill(FRowStyled.begin(), FRowStyled.end(), false);
}

bool TvXLSExport::StreamTable(bool AutoCloseApp, const String& SheetName) {
  // The file written is the export file or a new temporary one, forced to .xlsx.
  const String Target = SaveName(ShowFileName(), 0, false);
  // A new workbook takes the place of the one in use.
  FWorkbook.reset();
  FWorksheet = FOrigWorksheet = nullptr;
  FStreamedFile.clear();
  // Counts as opened, so Workbook() and SaveCloseFile later read the streamed file back.
  FAppOpened = true;
  // A file of our own to show is removed again when the run fails.
  struct TEnd {
    TvXLSExport* E;
    String Remove;
    // Runs on every exit, including the early return and exceptions. FStream is cleared so Sheet()
    // no longer points into the stream, and a temporary file is removed unless the commit cleared
    // Remove.
    ~TEnd() {
      E->FStream = nullptr;
      if (!Remove.isEmpty()) QFile::remove(Remove);
    }
  } End{this, ExportFile().isEmpty() ? Target : String()};
  TXLSSheetStream Stream(Target, SheetName.isEmpty() ? QStringLiteral("Sheet1") : SheetName);
  FStream = &Stream;
  if (Has(xleAddToExistingRows)) FStartRow = 1;  // a new sheet has no rows to add to
  // The data rows expected, which column colours cover (WriteRows sets them again).
  if (!ExportStructureOnly()) {
    // Titles take the first row. Example: start row 1 with titles and 100 records expected gives
    // data rows 2 to 101. With no records expected, the last row falls below the first and no
    // column colours are set.
    FFirstDataRow = FStartRow + (Has(xleExportTitles) ? 1 : 0);
    FLastDataRow = FFirstDataRow + ExpectedRowCount() - 1;
  }
  // Needs the data rows set above, since ApplyColumnColors checks them.
  PrepareStreamStyles();
  if (!WriteRows()) return false;
  WriteSheetSettings(std::max(1, FTableCols));
  // Only a committed file is kept. Afterwards FStreamedFile makes the next use of the workbook
  // read it back.
  Stream.Commit();
  End.Remove.clear();
  FStream = nullptr;
  FSavedFileName = FStreamedFile = Target;
  ShowOrClose(AutoCloseApp);
  return true;
}

// ---- rows, conditional formats, page ----

void TvXLSExport::SetRowHeight(int Row, int RowHeight) { Sheet()->SetRowHeight(Row, RowHeight); }

void TvXLSExport::RowAutoFit(int Row, int MaxRowHeight) {
  TXLSWorksheet* S = Sheet();
  double H = S->FitRowHeight(Row);
  if (MaxRowHeight > 0 && H > MaxRowHeight) H = MaxRowHeight;
  // A row of the sheet's own height keeps no height of its own (nothing to store for most rows).
  if (H != XLSDefaultRowHeight || S->Rows().count(Row)) S->SetRowHeight(Row, H == XLSDefaultRowHeight ? 0 : H);
}

void TvXLSExport::UsedRangeAutoFit(int MaxColWidth, int MaxRowHeight, bool SetColumnWidth, bool SetRowHeight) {
  int Row, Col, Rows, Cols;
  Sheet()->UsedRange(Row, Col, Rows, Cols);
  // An empty sheet is left alone.
  if (Rows == 0) return;
  SetRange(Row, Col, Rows, Cols);
  if (SetColumnWidth) ColumnsAutoFit(Col, Cols, MaxColWidth);
  if (SetRowHeight)
    for (int R = Row; R < Row + Rows; ++R) RowAutoFit(R, MaxRowHeight);
}

void TvXLSExport::AddCondFormat(int Row, int Col, int RowCount, int ColCount, TXLSCondFormat Format) {
  Guard([&] {
    SetRange(Row, Col, RowCount, ColCount);
    // The checked range is stored in the format itself.
    Format.Row = Row, Format.Col = Col, Format.RowCount = RowCount, Format.ColCount = ColCount;
    Sheet()->AddCondFormat(Format);
  });
}

void TvXLSExport::DatabarCells(int Row, int Col, int RowCount, int ColCount, const TDatabarSetting& DatabarSetting) {
  TXLSCondFormat F;
  F.Kind = TXLSCondFormat::DataBar;
  F.Bar = DatabarSetting;
  AddCondFormat(Row, Col, RowCount, ColCount, F);
}

void TvXLSExport::ColorScaleCells(int Row, int Col, int RowCount, int ColCount,
                                  const TColorScaleSetting& ColorScaleSetting) {
  TXLSCondFormat F;
  F.Kind = TXLSCondFormat::ColorScale;
  F.Scale = ColorScaleSetting;
  AddCondFormat(Row, Col, RowCount, ColCount, F);
}

void TvXLSExport::IconSetCells(int Row, int Col, int RowCount, int ColCount, const TIconSetSetting& IconSetSetting) {
  TXLSCondFormat F;
  F.Kind = TXLSCondFormat::IconSet;
  F.Icons = IconSetSetting;
  AddCondFormat(Row, Col, RowCount, ColCount, F);
}

void TvXLSExport::SetPageZoom(int Zoom, int FitToPagesTall, int FitToPagesWide, Byte Orientation) {
  Guard([&] {
    TXLSPageSetup& P = Sheet()->PageSetup();
    if (Zoom > 0) {
      // A zoom from 10 to 400 switches fit-to-pages off. Zero or less fits the sheet to the given
      // page counts instead, with negative counts taken as 0.
      if (Zoom < 10 || Zoom > 400)
        throw EXLSModelError(QStringLiteral("The print zoom %1 is outside 10 to 400 percent.").arg(Zoom));
      P.Zoom = Zoom;
      P.FitToPages = false;
    } else {
      P.Zoom = 0;
      P.FitToPages = true;
      P.FitTall = std::max(0, FitToPagesTall);
      P.FitWide = std::max(0, FitToPagesWide);
    }
    // Orientation 0 keeps the current one, 1 and 2 are taken, and larger values throw.
    if (Orientation > 0) {
      if (Orientation > 2) throw EXLSModelError(QStringLiteral("The page orientation %1 is unknown.").arg(Orientation));
      P.Orientation = Orientation;
    }
  });
}

void TvXLSExport::SetWindowZoom(int Zoom) {
  // Remembered even without a sheet. A zoom of 0 is never passed on, and with no stream or
  // worksheet nothing is applied.
  FWindowZoom = Zoom;
  if (Zoom != 0 && (FStream || FWorksheet)) Sheet()->SetWindowZoom(Zoom);
}

// ---- colours ----

bool TvXLSExport::IsFieldKind(TField* Field, int Kind) {
  // Only for dataset sources. The library grid's lists decide the default kind, and GetFieldType
  // may change it. xftColorScale has no list here, so only the event can select it.
  if (!Field || !IsDatasetSource()) return false;
  int FieldType = 0;
  TvDBGrid* G = LibraryGrid();
  const String N = Field->FieldName();
  // A list names the field alone or with its definition ("Name=...").
  auto Listed = [&](TStrings* L) { return L && (L->IndexOf(N) >= 0 || L->IndexOfName(N) >= 0); };
  switch (Kind) {
    case xftPicture:
      if (IsGraphicField(Field) || (G && Listed(G->FieldsAsGraphics()))) FieldType = Kind;
      break;
    case xftColor:
      if (G && Listed(G->FieldsAsColor())) FieldType = Kind;
      break;
    case xftDataBar:
      if (G && Listed(G->FieldsAsDataBar())) FieldType = Kind;
      break;
    case xftIconSet:
      if (G && Listed(G->FieldsAsStatusBar())) FieldType = Kind;
      break;
    default: break;
  }
  if (GetFieldType) GetFieldType(this, Field, FieldType);
  return FieldType == Kind;
}

void TvXLSExport::ResetColors() {
  // clWindow and clWindowText stand for no colour, and PaintStyle skips them.
  FBkColor = clWindow;
  FFont->SetStyle(TFontStyles());
  FFont->SetColor(clWindowText);
}

void TvXLSExport::PaintStyle(TXLSCell& C, bool ValueColor) const {
  // For a value colour, FBkColor holds the colour read from the cell's text. It becomes the fill
  // with xleSetBkColor, or else the font colour with xleSetFontColor.
  if (ValueColor) {
    if (HasColor(xleSetBkColor)) C.FillColor = FBkColor;
    else if (HasColor(xleSetFontColor)) C.FontColor = FBkColor;
    return;
  }
  // Otherwise only colours that differ from the defaults are set, and bold is set only with
  // xleSetFontColor.
  if (HasColor(xleSetBkColor) && FBkColor != clWindow) C.FillColor = FBkColor;
  if (HasColor(xleSetFontColor) && FFont->Color() != clWindowText) C.FontColor = FFont->Color();
  if (HasColor(xleSetFontColor) && FFont->Style().Contains(fsBold)) C.Bold = true;
}

void TvXLSExport::ApplyColors(int Row, int Col, int RowCount, int ColCount, bool ValueColor) {
  SetRange(Row, Col, RowCount, ColCount);
  // Nothing to paint: no cells are made.
  TXLSCell Probe;
  PaintStyle(Probe, ValueColor);
  // An untouched probe means there is nothing to paint, so no cells are created for the range.
  if (Probe.FillColor == clNone && Probe.FontColor == clNone && !Probe.Bold) return;
  TXLSWorksheet* S = Sheet();
  for (int R = Row; R < Row + RowCount; ++R)
    for (int C = Col; C < Col + ColCount; ++C) PaintStyle(S->Cell(R, C), ValueColor);
}

void TvXLSExport::ColorColumn(int I) {
  // Streaming paints the column's base style; the model paints the column's expected data rows.
  if (FStream) PaintStyle(FDataStyles[size_t(I)], false);
  else ApplyColors(FFirstDataRow, FStartCol + I, FLastDataRow - FFirstDataRow + 1, 1, false);
}

void TvXLSExport::ColorCell(int Row, int I, bool ValueColor) {
  if (!FStream) {
    ApplyColors(Row, FStartCol + I, 1, 1, ValueColor);
    return;
  }
  // A per-row copy of the column style is made on the first paint in this row. CellFormats then
  // uses it, and StreamRow clears the mark.
  TXLSCell& C = FRowStyles[size_t(I)];
  if (!FRowStyled[size_t(I)]) C = FDataStyles[size_t(I)];
  PaintStyle(C, ValueColor);
  FRowStyled[size_t(I)] = true;
}

void TvXLSExport::ApplyColumnColors() {
  // Needs expected data rows; an empty source paints nothing.
  if (!HasColor(xleUseColumnsColor) || FLastDataRow < FFirstDataRow) return;
  for (int I = 0; I < FN->Count(); ++I) {
    ResetColors();
    if (DBGrid) {
      TField* F = ColumnField(I);
      TDBGridColumns* Cols = DBGrid->Columns();
      for (int K = 0; F && K < Cols->Count(); ++K) {
        TColumn* Column = Cols->Items(K);
        // The DB grid column is found by field name in any letter case; a field without a column
        // keeps the reset colours.
        if (Column->FieldName().compare(F->FieldName(), Qt::CaseInsensitive) != 0) continue;
        FBkColor = Column->Color();
        FFont->Assign(Column->Font());
        break;
      }
    } else if (StringGrid) {
      const TvStringGridEdColumn* Column = StringGrid->ColumnOf(ColumnIndex(I));
      if (!Column) continue;
      FBkColor = Column->Color();
      FFont->Assign(Column->Font());
    }
    ColorColumn(I);
  }
}

void TvXLSExport::ApplyCellColors(int GridRow) {
  if (!HasColor(xleUseCellsColor) && !HasColor(xleUseCellValueColor)) return;
  // The sheet row that WriteDataRow is about to write.
  const int Row = FStartRow + FRowIdx;
  for (int I = 0; I < FN->Count(); ++I) {
    TField* F = ColumnField(I);
    const int GridCol = StringGrid ? ColumnIndex(I) : -1;
    const bool GridCell = StringGrid && GridCol >= 0 && GridCol < StringGrid->ColCount();
    if (HasColor(xleUseCellsColor)) {
      if (TvDBGrid* G = LibraryGrid(); G && F) {
        ResetColors();
        vdbgrid::TDataImageDef Image;
        // A multi-select grid gives the colours of the cell as not selected, so the selection
        // highlight is not exported.
        if (auto* MS = dynamic_cast<TvDBGrid_MS*>(G))
          MS->GetCellParamsAsNotSelected(F, FFont.get(), FBkColor, Image, false, false);
        else
          G->GetCellParams(F, FFont.get(), FBkColor, Image, false, false);
        ColorCell(Row, I, false);
      } else if (GridCell) {
        ResetColors();
        bool Highlight = false;
        TDataImageDef Image;
        StringGrid->GetCellParams(GridCol, GridRow, FFont.get(), FBkColor, Highlight, Image);
        ColorCell(Row, I, false);
      }
    }
    if (!HasColor(xleUseCellValueColor)) continue;
    String Text;
    // A value colour comes from fields listed in FAsColor or from a string grid's colour drop-down
    // column; text that names no colour is skipped.
    if (IsDatasetSource() && F && FAsColor.IndexOf(F->FieldName()) >= 0) {
      Text = F->AsString();
    } else if (GridCell && StringGrid->ColumnOf(GridCol) &&
               StringGrid->ColumnOf(GridCol)->ButtonStyle() == sgbDropDownColor) {
      Text = StringGrid->Cells(GridCol, GridRow);
    } else {
      continue;
    }
    FBkColor = TextToColor(Text);
    if (FBkColor == clNone) continue;
    ColorCell(Row, I, true);
    // With xleHideText the cell keeps its colour and loses its value.
    if (HasColor(xleHideText)) Data(1, I + 1) = Variant();
  }
}

// ---- pictures ----

String TvXLSExport::PictureExport(TField* Field, int Row, int Col) {
  String Text;
  // A field that holds no picture needs OnPreparePictureEvent to fill FPic; without the event the
  // cell gets a hint text.
  if (!IsGraphicField(Field)) {
    FPic->SetGraphic(nullptr);
    if (!OnPreparePictureEvent) Text = QStringLiteral("Use OnPreparePictureEvent to define picture");
  } else {
    const TvGraphicType T = LoadPictureFromField(Field, FPic.get());
    if (T == TvGraphicType::gtNone) FPic->SetGraphic(nullptr);
    else if (T == TvGraphicType::gtError) Text = QStringLiteral("Bad picture format.");
  }
  // A returned text goes into the cell in place of a picture. An empty picture returns empty text
  // and places nothing.
  if (!Text.isEmpty()) return Text;
  try {
    if (OnPreparePictureEvent) OnPreparePictureEvent(this, Row, Col, Field, FPic.get());
    if (FPic->Width() == 0 || !FPic->Graphic()) return Text;
    ResizePicture(FPic.get(), FPictureMaxWidth, FPictureMaxHeight, false);
    TXLSWorksheet* S = Sheet();
    // Width and height include the margin on both sides.
    const int W = FPic->Width() + 2 * FPictureCellMargin;
    const int H = FPic->Height() + 2 * FPictureCellMargin;
    // The column fits the run's first picture and widens for a wider one; the
    // row only grows. Both in the file's own units, so that the picture and its
    // margins lie within its cell (ColWidthPixelRatio and RowHeightPixelRatio
    // are another program's screen measures, smaller than the file's).
    const double ColW = S->ColumnWidth(Col) > 0 ? S->ColumnWidth(Col) : S->DefaultColumnWidth();
    if (FPicExported == 0 || ColW < XLSColumnWidthOfPixels(W)) S->SetColumnWidth(Col, XLSColumnWidthOfPixels(W));
    if (S->RowHeight(Row) < XLSRowHeightOfPixels(H)) S->SetRowHeight(Row, std::min(409.0, XLSRowHeightOfPixels(H)));
    QImage Image = FPic->Graphic()->ToImage();
    Image.setDotsPerMeterX(3780);  // 96 dots per inch: the picture keeps its pixel size
    Image.setDotsPerMeterY(3780);
    TXLSPicture P;
    P.Row = Row, P.Col = Col;
    P.Width = FPic->Width(), P.Height = FPic->Height();
    QBuffer Buffer(&P.Png);
    Buffer.open(QIODevice::WriteOnly);
    // The picture is stored as PNG bytes. A picture that cannot be encoded throws into the catch
    // below, which returns the message as the cell's text.
    if (Image.isNull() || !Image.save(&Buffer, "PNG"))
      throw EXLSModelError(QStringLiteral("The picture of row %1 cannot be stored.").arg(Row));
    S->AddPicture(P);
    ++FPicExported;
  } catch (Exception& E) {
    Text = QString::fromLatin1(SExcelError) + u' ' + E.Message();
  }
  return Text;
}

// ---- column and row settings ----

int TvXLSExport::ExpectedRowCount() const {
  // The source's expected row count, used for column colours and conditional formats before the
  // rows are written.
  switch (SourceType) {
    case stGrid:
      // With only selected rows: a multi-select grid's own count, otherwise the count of the
      // grid's selected bookmarks.
      if (Has(xleOnlySelectedRows) && DBGrid) {
        if (auto* MS = dynamic_cast<TvDBGrid_MS*>(DBGrid)) return MS->GetSelectedRecCount();
        return DBGrid->SelectedRows()->Count();
      }
      return Dataset ? Dataset->RecordCount() : 0;
    case stDataset: return Dataset ? Dataset->RecordCount() : 0;
    case stRecView: return 1;
    case stTreeView: return TreeView ? TreeView->Items()->Count() : 0;
    // A string grid's rows less its fixed rows.
    case stStringGrid: return StringGrid ? StringGrid->RowCount() - StringGrid->FixedRows() : 0;
  }
  return 0;
}

void TvXLSExport::ApplyColumnSettings(int Cols) {
  TXLSWorksheet* S = Sheet();
  if (Has(xleSetColumnWidth)) {
    // One pass fits every column; picture columns keep the widths their pictures set.
    std::vector<double> PictureWidths;
    for (size_t I = 0; I < FPictureCols.size(); ++I)
      PictureWidths.push_back(S->ColumnWidth(FStartCol + int(I)));
    ColumnsAutoFit(FStartCol, Cols, FMaxColWidth);
    // A picture column without a width of its own returns to the default width rather than keeping
    // the width fitted to its text.
    for (size_t I = 0; I < FPictureCols.size(); ++I)
      if (FPictureCols[I] && PictureWidths[I] > 0) S->SetColumnWidth(FStartCol + int(I), PictureWidths[I]);
      else if (FPictureCols[I]) S->ResetColumnWidth(FStartCol + int(I));
  }
  // Nothing was written, so there is nothing to wrap or format.
  if (FRowIdx == 0 || !FN) return;
  const bool DataRows = FFirstDataRow > 0 && FLastDataRow >= FFirstDataRow;
  for (int I = 0; I < FN->Count(); ++I) {
    const int X = FStartCol + I;
    // A streamed table's wrapped columns are in its cells' styles.
    if (StringGrid) {
      const TvStringGridEdColumn* C = StringGrid->ColumnOf(ColumnIndex(I));
      // Wrapping is set in the model only.
      if (C && C->WordWrap() && !FStream) WrapColumn(X, FStartRow, RowsOnSheet());
      continue;
    }
    if (!IsDatasetSource()) continue;
    TField* F = ColumnField(I);
    if (Has(xleWrapMemoField) && IsMemoField(F) && !FStream) WrapColumn(X, FStartRow, RowsOnSheet());
    if (!DataRows || !F) continue;
    const int Rows = FLastDataRow - FFirstDataRow + 1;
    TvDBGrid* G = LibraryGrid();
    if (IsFieldKind(F, xftDataBar)) {
      TDatabarSetting D;
      double Min = 0, Max = 0;
      TvDataBarText Mode = dbtValue;
      TColor From = clNone, To = clNone;
      // The grid's data bar settings fill in the minimum, maximum, colour and whether the value
      // shows. OnPrepareDatabarEvent can change them before the format covers the column's data
      // rows.
      if (G && G->Fields_GetDataBarSettings(F->FieldName(), Min, Max, Mode, From, To)) {
        D.MinValue = Min, D.MaxValue = Max, D.FillColor = From;
        D.ShowValue = Mode != dbtNothing;
      }
      if (OnPrepareDatabarEvent) OnPrepareDatabarEvent(this, F, D);
      DatabarCells(FFirstDataRow, X, Rows, 1, D);
    }
    if (IsFieldKind(F, xftColorScale)) {
      TColorScaleSetting D;
      if (OnPrepareColorScaleEvent) OnPrepareColorScaleEvent(this, F, D);
      ColorScaleCells(FFirstDataRow, X, Rows, 1, D);
    }
    if (IsFieldKind(F, xftIconSet)) {
      TIconSetSetting D;
      int Steps = 0;
      TvStatusBarType Bar = sbtProgressBar;
      TColor All = clNone, Done = clNone;
      // The icon set type is picked from the status bar's kind and step count, and
      // OnPrepareIconSetEvent may change it.
      if (G && G->Fields_GetStatusBarSettings(F->FieldName(), Steps, Bar, All, Done))
        D.IconSetType = Bar == sbtSignalStrength ? (Steps >= 5 ? 16 : 12) : 17;
      if (OnPrepareIconSetEvent) OnPrepareIconSetEvent(this, F, D);
      IconSetCells(FFirstDataRow, X, Rows, 1, D);
    }
  }
}

void TvXLSExport::ApplyRowSettings() {
  TXLSWorksheet* S = Sheet();
  // Rows are not fitted when pictures are exported, since the pictures set their rows' heights.
  const bool Fit = Has(xleSetRowHeight) && !Has(xleExportPictures);
  // With neither fitting nor alignment there is nothing to do.
  if (!Fit && FVerticalAlignment == vxls::vaNone) return;
  const TXLSVAlign A = FVerticalAlignment == vxls::vaTop      ? TXLSVAlign::Top
                       : FVerticalAlignment == vxls::vaCenter ? TXLSVAlign::Center
                       : FVerticalAlignment == vxls::vaBottom ? TXLSVAlign::Bottom
                                                              : TXLSVAlign::None;
  for (int R = FStartRow; R < FStartRow + RowsOnSheet(); ++R) {
    if (Fit) RowAutoFit(R, FMaxRowHeight);
    if (A != TXLSVAlign::None) S->SetRowVAlign(R, A);
  }
}

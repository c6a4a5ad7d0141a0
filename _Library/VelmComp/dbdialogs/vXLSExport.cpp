#include "vXLSExport.h"

#include "SysUtils.h"
#include "VelmCompGlobalCfg.h"
#include "vdlg.h"

#include <QFileInfo>
#include <QRegularExpression>

const char* const SExcelError = "MSExcel application error.";

TvXLSExport::TvXLSExport(TComponent* AOwner) : TComponent(AOwner) {
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Created);
}

TvXLSExport::~TvXLSExport() = default;

void TvXLSExport::Loaded() {
  TComponent::Loaded();
  VelmCompConfig().DoVelmCompGeneralEventSimple(this, VCGE_Loaded);
}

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
  if (!FWorksheet) throw EXLSModelError(QStringLiteral("No workbook is open."));
  return FWorksheet;
}

// ---- connection and workbook ----

bool TvXLSExport::OpenFile(bool NewFile, const String& OpenFileName, bool /*CanReadOnly*/) {
  FAppOpened = true;
  return Guard([&] {
    if (!NewFile && !OpenFileName.isEmpty() && FileExists(OpenFileName))
      throw EXLSModelError(QStringLiteral("Cannot open \"%1\": reading workbooks is not available yet.").arg(OpenFileName));
    FWorkbook = std::make_unique<TXLSWorkbook>();
    FWorksheet = FWorkbook->ActiveSheet();
    RememberActiveSheet();
  });
}

bool TvXLSExport::SaveCloseFile(bool CloseApp, bool SaveFile, const String& SaveFileName, int FileFormat) {
  if (!FAppOpened) return false;
  const bool Ok = Guard([&] {
    if (SaveFile) {
      if (!FWorkbook) throw EXLSModelError(QStringLiteral("No workbook is open."));
      String Name = SaveFileName.isEmpty() ? FWorkbook->FileName() : SaveFileName;
      if (Name.isEmpty()) throw EXLSModelError(QStringLiteral("The workbook has no file name to be saved under."));
      const String Ext = QFileInfo(Name).suffix().toLower();
      if (FileFormat == 0) FileFormat = Ext == QLatin1String("xlsx") ? xlOpenXMLWorkbook
                                        : Ext == QLatin1String("xlsm") ? xlOpenXMLWorkbookMacroEnabled
                                                                       : xlWorkbookNormal;
      // Only .xlsx can be written: any other name gets that extension.
      if (FileFormat != xlOpenXMLWorkbook || Ext != QLatin1String("xlsx"))
        Name = ChangeFileExt(Name, QStringLiteral(".xlsx"));
      FWorkbook->SaveAs(Name);
      FSavedFileName = Name;
    }
  });
  if (Ok && CloseApp) Disconnect();
  return Ok;
}

void TvXLSExport::Disconnect() {
  FAppOpened = false;
  FWorkbook.reset();
  FWorksheet = nullptr;
  FOrigWorksheet = nullptr;
}

int TvXLSExport::GetSheetsCount() const { return FAppOpened && FWorkbook ? FWorkbook->Count() : 0; }

void TvXLSExport::RememberActiveSheet() { FOrigWorksheet = FWorkbook ? FWorkbook->ActiveSheet() : nullptr; }

void TvXLSExport::SelectRememberSheet() {
  if (FWorkbook && FOrigWorksheet) {
    FWorkbook->SetActiveSheet(FOrigWorksheet);
    FWorksheet = FOrigWorksheet;
  }
}

bool TvXLSExport::SelectSheet(bool NewSheet, const String& SheetName, int SheetIndex) {
  bool Found = false;
  const bool Ok = Guard([&] {
    if (!FWorkbook) throw EXLSModelError(QStringLiteral("No workbook is open."));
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
    if (!FWorkbook) throw EXLSModelError(QStringLiteral("No workbook is open."));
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
    FWorksheet = FWorkbook->ActiveSheet();
  });
  return Ok && Deleted;
}

bool TvXLSExport::ActivateRangeSheet(String& RangeName) {
  const int P = int(RangeName.indexOf(u'!'));
  if (P < 0) return true;
  const String Part = RangeName.left(P);
  RangeName = RangeName.mid(P + 1);
  return SelectSheet(false, Part, 0);
}

// ---- ranges, cells and the data array ----

void TvXLSExport::SetRange(int Row, int Col, int RowCount, int ColCount) {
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

void TvXLSExport::CopyToData() {
  TXLSWorksheet* S = Sheet();
  SetRange(FStartRow, FStartCol, FDataRowCount, FDataColCount);
  for (int R = 1; R <= FDataRowCount; ++R)
    for (int C = 1; C <= FDataColCount; ++C) Data(R, C) = S->Value(FStartRow + R - 1, FStartCol + C - 1);
}

void TvXLSExport::SetStartPos(bool ClearExistingRows, bool AddToExistingRows) {
  Guard([&] {
    TXLSWorksheet* S = Sheet();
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
  static const QRegularExpression Re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})(?::\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7}))?$"));
  const auto M = Re.match(RangeName.trimmed());
  if (!M.hasMatch()) throw EXLSModelError(QStringLiteral("\"%1\" names no range of cells.").arg(RangeName));
  auto ColOf = [](const String& Letters) {
    int C = 0;
    for (QChar Ch : Letters.toUpper()) C = C * 26 + (Ch.unicode() - u'A' + 1);
    return C;
  };
  const int R1 = M.captured(2).toInt(), C1 = ColOf(M.captured(1));
  const int R2 = M.captured(4).isEmpty() ? R1 : M.captured(4).toInt();
  const int C2 = M.captured(3).isEmpty() ? C1 : ColOf(M.captured(3));
  Range[0] = std::min(R1, R2), Range[1] = std::min(C1, C2);
  Range[2] = std::abs(R2 - R1) + 1, Range[3] = std::abs(C2 - C1) + 1;
}

void TvXLSExport::SetRangeValue(const String& RangeName, const Variant& Value, const String& NumberFormat) {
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
  return FData[size_t(Row - 1) * size_t(FDataColCount) + size_t(Col - 1)];
}

bool TvXLSExport::CopyCellsToData() {
  return Guard([&] { CopyToData(); });
}

bool TvXLSExport::PasteDataToCells(bool SetAutoFilter) {
  return Guard([&] {
    TXLSWorksheet* S = Sheet();
    if (FDataRowCount < 1 || FDataColCount < 1) return;
    if (FStartRow + FDataRowCount - 1 > 1048576 || FStartCol + FDataColCount - 1 > 16384)
      throw EXLSModelError(QStringLiteral("%1 rows from row %2 do not fit on the sheet.").arg(FDataRowCount).arg(FStartRow));
    SetRange(FStartRow, FStartCol, FDataRowCount, FDataColCount);
    for (int R = 1; R <= FDataRowCount; ++R)
      for (int C = 1; C <= FDataColCount; ++C) {
        const Variant& V = Data(R, C);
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

void TvXLSExport::SetColumnWidth(int Col, int ColWidth) { Sheet()->SetColumnWidth(Col, ColWidth); }

void TvXLSExport::FormatCells(int Row, int Col, int RowCount, int ColCount, const String& NumberFormat,
                              const String& FontName, int FontSize, const TXLSCellFormats& Frm) {
  Guard([&] {
    TXLSWorksheet* S = Sheet();
    SetRange(Row, Col, RowCount, ColCount);
    for (int R = Row; R < Row + RowCount; ++R)
      for (int C = Col; C < Col + ColCount; ++C) {
        TXLSCell& Cell = S->Cell(R, C);
        if (!NumberFormat.isEmpty()) Cell.NumberFormat = NumberFormat;
        if (!FontName.isEmpty()) Cell.FontName = FontName;
        if (FontSize != 0) Cell.FontSize = FontSize;
        if (!Frm.count(vxls::cfNone)) {
          Cell.Bold = Frm.count(vxls::cfBold) > 0;
          Cell.Italic = Frm.count(vxls::cfItalic) > 0;
          Cell.Underline = Frm.count(vxls::cfUnderline) > 0;
        }
      }
  });
}

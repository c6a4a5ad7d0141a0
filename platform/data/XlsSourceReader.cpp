// Binary workbooks (.xls, BIFF) read through libfreexl.
#include "SourceReaders.h"

#include <QFile>
#include <freexl.h>

namespace {

String FreeXlError(int Rc) {
  switch (Rc) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("the file does not exist");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("not enough memory");
    default: return QStringLiteral("the file is damaged or not a workbook (code %1)").arg(Rc);
  }
}

class TXlsSourceReader : public TDataSourceReader {
public:
  TXlsSourceReader(const String& FileName, bool Header) : FFileName(FileName), FHeader(Header) {
    const int Rc = freexl_open(QFile::encodeName(FileName).constData(), &FHandle);
    if (Rc != FREEXL_OK) {
      freexl_close(FHandle);
      FHandle = nullptr;
      throw EDatabaseError(QStringLiteral("Cannot read workbook \"%1\": %2.").arg(FileName, FreeXlError(Rc)));
    }
    unsigned int Count = 0;
    freexl_get_info(FHandle, FREEXL_BIFF_SHEET_COUNT, &Count);
    for (unsigned int I = 0; I < Count && I < 65536; ++I) {
      const char* Name = nullptr;
      if (freexl_get_worksheet_name(FHandle, (unsigned short)I, &Name) == FREEXL_OK && Name)
        FSheets << String::fromUtf8(Name);
      else
        FSheets << QStringLiteral("Sheet%1").arg(I + 1);
    }
  }
  ~TXlsSourceReader() override {
    if (FHandle) freexl_close(FHandle);
  }
  String SourceName() const override { return FFileName; }
  QStringList TableNames() override { return SheetTableNames(FSheets); }
  TSourceTable ReadTable(const String& Name) override {
    return TableFromSheetCells(ReadCells(SheetOfTableName(FSheets, Name, FFileName)), FHeader);
  }
  const QStringList& Sheets() const { return FSheets; }
  // The sheet's cells from A1: Cells[r][c] is row r+1, column c+1; Null for none.
  std::vector<std::vector<Variant>> ReadCells(int Index) {
    const String Where = QStringLiteral("Workbook \"%1\", sheet \"%2\"").arg(FFileName, FSheets[Index]);
    unsigned int Rows = 0;
    unsigned short Cols = 0;
    if (freexl_select_active_worksheet(FHandle, (unsigned short)Index) != FREEXL_OK ||
        freexl_worksheet_dimensions(FHandle, &Rows, &Cols) != FREEXL_OK)
      throw EDatabaseError(Where + QStringLiteral(": the sheet cannot be read."));
    CheckSourceCells(Rows, Cols, Where);
    std::vector<std::vector<Variant>> Cells(Rows, std::vector<Variant>(Cols, Variant::Null()));
    for (unsigned int R = 0; R < Rows; ++R) {
      for (unsigned short C = 0; C < Cols; ++C) {
        FreeXL_CellValue V;
        if (freexl_get_cell_value(FHandle, R, C, &V) != FREEXL_OK)
          throw EDatabaseError(Where + QStringLiteral(": row %1, column %2 cannot be read.").arg(R + 1).arg(C + 1));
        Variant& Out = Cells[R][C];
        switch (V.type) {
          case FREEXL_CELL_INT: Out = Variant(double(V.value.int_value)); break;
          case FREEXL_CELL_DOUBLE: Out = Variant(V.value.double_value); break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
            if (V.value.text_value && *V.value.text_value) Out = Variant(String::fromUtf8(V.value.text_value));
            break;
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
          case FREEXL_CELL_TIME: {
            bool Ok = false;
            const String T = String::fromUtf8(V.value.text_value);
            const TDateTime D = DateTimeFromIso(T, &Ok);
            Out = Ok ? Variant::FromDateTime(D) : Variant(T);
            break;
          }
          default: break;
        }
      }
    }
    return Cells;
  }

private:
  String FFileName;
  bool FHeader;
  const void* FHandle = nullptr;
  QStringList FSheets;
};

}  // namespace

std::unique_ptr<TDataSourceReader> CreateXlsSourceReader(const String& FileName, bool Header) {
  return std::make_unique<TXlsSourceReader>(FileName, Header);
}

std::vector<TXlsSheetCells> ReadXlsWorkbookCells(const String& FileName) {
  TXlsSourceReader Reader(FileName, false);
  std::vector<TXlsSheetCells> Sheets;
  for (int I = 0; I < Reader.Sheets().size(); ++I) Sheets.push_back({Reader.Sheets()[I], Reader.ReadCells(I)});
  return Sheets;
}

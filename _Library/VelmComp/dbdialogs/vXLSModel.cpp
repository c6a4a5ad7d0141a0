#include "vXLSModel.h"

#include "DateUtils.h"
#include "SysUtils.h"
#include "SourceReaders.h"
#include "XlsxReader.h"
#include "vXLSWriting.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

// ---- helpers ----

double XLSRowHeightOfPixels(int Pixels) { return Pixels * 72.0 / 96.0; }

double XLSColumnWidthOfPixels(int Pixels) {
  // The file's unit is the width of a digit (7 pixels) plus 5 pixels of padding, from one unit on.
  return Pixels < 12 ? Pixels / 12.0 : (Pixels - 5) / 7.0;
}

namespace {

// The column width (in characters) whose stored width the file holds: the
// writer stores a width W as whole pixels (W * 7 + 5 from one character on,
// W * 12 below) over 7, so this is the width that writes the same again.
double ColumnWidthOfStored(double Stored) {
  const double Pixels = std::round(Stored * 7);
  return Pixels < 12 ? Pixels / 12 : (Pixels - 5) / 7;
}

}  // namespace

// ---- sheet ----

TXLSCell& TXLSWorksheet::Cell(int Row, int Col) {
  XLSCheckCellPlace(Row, Col);
  return FCells[{Row, Col}];
}

const TXLSCell* TXLSWorksheet::FindCell(int Row, int Col) const {
  const auto It = FCells.find({Row, Col});
  return It == FCells.end() ? nullptr : &It->second;
}

Variant TXLSWorksheet::Value(int Row, int Col) const {
  const TXLSCell* C = FindCell(Row, Col);
  return C ? C->Value : Variant();
}

void TXLSWorksheet::SetValue(int Row, int Col, const Variant& Value) {
  XLSCheckCellValue(Row, Col, Value);
  TXLSCell& C = Cell(Row, Col);
  C.Formula.clear();
  QStringView Text;
  switch (XLSValueKind(Value, Text)) {
    case TXLSValueKind::Formula:
      C.Formula = XLSFormulaOfText(Text, Row, Col);
      C.Value = Variant(FormulaResult(C.Formula));
      break;
    case TXLSValueKind::Text: C.Value = Text.size() == Value.StringView().size() ? Value : Variant(Text.toString()); break;
    case TXLSValueKind::Value: C.Value = Value; break;
  }
}

double TXLSWorksheet::FormulaResult(const String& Formula) const {
  int R1, C1, R2, C2;
  if (!XLSSumRange(Formula, R1, C1, R2, C2)) return 0;
  double Total = 0;
  for (const auto& [Key, Cell] : FCells)
    if (Key.first >= R1 && Key.first <= R2 && Key.second >= C1 && Key.second <= C2 && XLSCountsInSum(Cell.Value))
      Total += Cell.Value.AsDouble();
  return Total;
}

void TXLSWorksheet::Clear() {
  FCells.clear();
  FCondFormats.clear();
  for (auto It = FRows.begin(); It != FRows.end();) {
    if (It->second.Fitted) It->second.Height = 0, It->second.Fitted = false;
    It = It->second.Height == 0 && It->second.VAlign == TXLSVAlign::None ? FRows.erase(It) : std::next(It);
  }
}

void TXLSWorksheet::UsedRange(int& Row, int& Col, int& RowCount, int& ColCount) const {
  Row = Col = RowCount = ColCount = 0;
  if (FCells.empty()) return;
  int R1 = INT_MAX, C1 = INT_MAX, R2 = 0, C2 = 0;
  for (const auto& [Key, Cell] : FCells) {
    R1 = std::min(R1, Key.first);
    R2 = std::max(R2, Key.first);
    C1 = std::min(C1, Key.second);
    C2 = std::max(C2, Key.second);
  }
  Row = R1, Col = C1, RowCount = R2 - R1 + 1, ColCount = C2 - C1 + 1;
}

double TXLSWorksheet::ColumnWidth(int Col) const {
  const auto It = FColWidths.find(Col);
  return It == FColWidths.end() ? 0 : It->second;
}

double TXLSWorksheet::DefaultColumnWidth() const {
  if (FDefaults.ColumnWidth > 0) return ColumnWidthOfStored(FDefaults.ColumnWidth);
  if (FDefaults.BaseColumnWidth <= 0) return XLSDefaultColumnWidth;
  // The base width's digits (7 pixels each) and 5 pixels of padding, taken up
  // to whole 8 pixels (8 characters are the usual 8.43).
  return XLSColumnWidthOfPixels(int(std::ceil((FDefaults.BaseColumnWidth * 7 + 5) / 8) * 8));
}

void TXLSWorksheet::SetRowHeight(int Row, double Height, bool Fitted) {
  XLSCheckCellPlace(Row, 1);
  if (Height < 0 || Height > 409)
    throw EXLSModelError(QStringLiteral("The row height %1 is outside 0 to 409 points.").arg(Height));
  FRows[Row].Height = Height;
  FRows[Row].Fitted = Fitted && Height > 0;
}

double TXLSWorksheet::RowHeight(int Row) const {
  const auto It = FRows.find(Row);
  if (It != FRows.end() && It->second.Height > 0) return It->second.Height;
  return FDefaults.RowHeight > 0 ? FDefaults.RowHeight : XLSDefaultRowHeight;
}

double TXLSWorksheet::FitRowHeight(int Row) const {
  double Height = 0;
  for (auto It = FCells.lower_bound({Row, 1}); It != FCells.end() && It->first.first == Row; ++It) {
    const TXLSCell& C = It->second;
    int Lines = 1;
    if (C.WrapText && C.Value.IsString()) {
      // Each paragraph takes as many lines as the column's width in characters divides it into.
      const double W = ColumnWidth(It->first.second);
      const int PerLine = std::max(1, int((W > 0 ? W : DefaultColumnWidth()) - 1));
      Lines = 0;
      for (const QStringView P : QStringView(C.Value.StringView()).split(u'\n'))
        Lines += std::max<int>(1, int((P.size() + PerLine - 1) / PerLine));
    }
    const double Size = C.FontSize > 0 ? C.FontSize : 11;
    Height = std::max(Height, Lines * Size * XLSDefaultRowHeight / 11.0);
  }
  return Height > 0 ? std::min(409.0, Height) : XLSDefaultRowHeight;
}

void TXLSWorksheet::SetRowVAlign(int Row, TXLSVAlign Value) {
  XLSCheckCellPlace(Row, 1);
  FRows[Row].VAlign = Value;
}

TXLSVAlign TXLSWorksheet::RowVAlign(int Row) const {
  const auto It = FRows.find(Row);
  return It == FRows.end() ? TXLSVAlign::None : It->second.VAlign;
}

void TXLSWorksheet::SetWindowZoom(int Value) {
  if (Value < 10 || Value > 400) throw EXLSModelError(QStringLiteral("The zoom %1 is outside 10 to 400 percent.").arg(Value));
  FWindowZoom = Value;
}

void TXLSWorksheet::SetAutoFilter(int Row, int Col, int RowCount, int ColCount) {
  FFilterRow = Row, FFilterCol = Col, FFilterRows = RowCount, FFilterCols = ColCount;
}

// ---- workbook ----

TXLSWorkbook::TXLSWorkbook() { Add(); }

TXLSWorksheet* TXLSWorkbook::Sheet(int Index) const {
  return Index >= 1 && Index <= Count() ? FSheets[size_t(Index - 1)].get() : nullptr;
}

TXLSWorksheet* TXLSWorkbook::SheetByName(const String& Name) const {
  for (const auto& S : FSheets)
    if (S->Name().compare(Name, Qt::CaseInsensitive) == 0) return S.get();
  return nullptr;
}

void TXLSWorkbook::SetActiveSheet(TXLSWorksheet* Sheet) {
  for (int I = 0; I < Count(); ++I)
    if (FSheets[size_t(I)].get() == Sheet) FActive = I + 1;
}

TXLSWorksheet* TXLSWorkbook::Add(const String& Name) {
  String N = Name;
  for (int I = Count() + 1; N.isEmpty() || SheetByName(N); ++I) N = QStringLiteral("Sheet%1").arg(I);
  FSheets.push_back(std::make_unique<TXLSWorksheet>(N));
  FActive = Count();
  return FSheets.back().get();
}

void TXLSWorkbook::Delete(int Index) {
  if (Count() <= 1 || Index < 1 || Index > Count()) return;
  FSheets.erase(FSheets.begin() + (Index - 1));
  FActive = std::min(FActive, Count());
}

namespace {

// Row heights and row alignments (a row without a height of its own is
// given the library's default, which it writes as none).
void WriteRows(lxw_worksheet* WS, const TXLSWorksheet& S, TXLSFormatCache& Formats, const String& FileName) {
  for (const auto& [R, Info] : S.Rows())
    XLSCheckWrite(worksheet_set_row(WS, lxw_row_t(R - 1), Info.Height > 0 ? Info.Height : LXW_DEF_ROW_HEIGHT,
                                    Formats.Row(Info.VAlign)),
                  FileName, QStringLiteral("row %1").arg(R));
}

void WritePictures(lxw_worksheet* WS, const TXLSWorksheet& S, const String& FileName) {
  for (const TXLSPicture& P : S.Pictures()) {
    lxw_image_options O{};
    // Points to pixels at 96 dots per inch.
    O.x_offset = int32_t(std::lround(P.Left * 96.0 / 72.0));
    O.y_offset = int32_t(std::lround(P.Top * 96.0 / 72.0));
    // The picture shows Width x Height pixels: the writer sizes it by its
    // resolution (96 dots per inch when it names none), so scale to that.
    O.x_scale = O.y_scale = 1.0;
    const QImage Image = QImage::fromData(P.Png);
    if (!Image.isNull() && P.Width > 0 && P.Height > 0) {
      const double DpiX = Image.dotsPerMeterX() > 0 ? Image.dotsPerMeterX() * 0.0254 : 96;
      const double DpiY = Image.dotsPerMeterY() > 0 ? Image.dotsPerMeterY() * 0.0254 : 96;
      O.x_scale = P.Width / (Image.width() * 96 / DpiX);
      O.y_scale = P.Height / (Image.height() * 96 / DpiY);
    }
    XLSCheckWrite(worksheet_insert_image_buffer_opt(WS, lxw_row_t(P.Row - 1), lxw_col_t(P.Col - 1),
                                            reinterpret_cast<const unsigned char*>(P.Png.constData()),
                                            size_t(P.Png.size()), &O),
          FileName, QStringLiteral("picture at %1%2").arg(XLSColumnName(P.Col)).arg(P.Row));
  }
}

// A temporary file's name; the file is removed unless the name was cleared.
struct TTempName {
  String Name;
  ~TTempName() {
    if (!Name.isEmpty()) QFile::remove(Name);
  }
};

// The library writes numbers with 16 significant digits, which does not read
// back to every double, and NaN and infinities as texts no reader takes: the
// cells whose shortest exact text differs are noted while the sheet is
// written, and their texts put right in the saved package; a number no cell
// holds becomes the error value XLSNumberError.
struct TNumberText {
  int Row, Col;
  std::string Text;
  bool Error = false;
};
using TNumberTexts = std::vector<TNumberText>;

void NoteNumber(TNumberTexts& Texts, int Row, int Col, double Value) {
  if (!std::isfinite(Value)) {
    Texts.push_back({Row, Col, XLSNumberError, true});
    return;
  }
  // The library's "%.16G" in the C locale (XLSCloseWorkbook).
  char Library[48];
  char* L = std::to_chars(Library, Library + sizeof Library, Value, std::chars_format::general, 16).ptr;
  std::transform(Library, L, Library, [](char C) { return C == 'e' ? 'E' : C; });
  char Exact[32];
  const int N = FloatToShortestText(Value, Exact);
  if (L - Library != N || std::memcmp(Library, Exact, size_t(N)) != 0)
    Texts.push_back({Row, Col, std::string(Exact, size_t(N))});
}

// A cell's reference in the file's notation.
std::string CellRef(int Row, int Col) { return XLSColumnName(Col).toStdString() + std::to_string(Row); }

// The sheet part with the noted number texts in place of the library's.
std::string FixNumberTexts(const std::string& In, const TNumberTexts& Texts, const String& FileName) {
  std::string Out;
  Out.reserve(In.size() + Texts.size() * 2);
  size_t Pos = 0;
  for (const TNumberText& T : Texts) {
    const size_t Cell = In.find("<c r=\"" + CellRef(T.Row, T.Col) + "\"", Pos);
    const size_t Tag = Cell == std::string::npos ? Cell : In.find('>', Cell);
    const size_t End = Cell == std::string::npos ? Cell : In.find("</c>", Cell);
    const size_t Value = Cell == std::string::npos ? Cell : In.find("<v>", Cell);
    const size_t ValueEnd = Value == std::string::npos ? Value : In.find("</v>", Value);
    if (End == std::string::npos || Value > End || ValueEnd > End || Tag > Value)
      throw EXLSModelError(QStringLiteral("Cannot write \"%1\": the number of cell %2%3 is not where it was written.")
                               .arg(FileName, XLSColumnName(T.Col))
                               .arg(T.Row));
    if (T.Error) {
      // The cell's type: an error value.
      Out.append(In, Pos, Tag - Pos);
      Out += " t=\"e\"";
      Pos = Tag;
    }
    Out.append(In, Pos, Value + 3 - Pos);
    Out += T.Text;
    Pos = ValueEnd;
  }
  Out.append(In, Pos, std::string::npos);
  return Out;
}

// A number as the package's markup writes it.
std::string MarkupNumber(double Value) {
  char Text[32];
  return std::string(Text, size_t(FloatToShortestText(Value, Text)));
}

// Whether the sheet's defaults differ from the library's, which writes none
// but a row height of XLSDefaultRowHeight.
bool OwnDefaults(const TXLSSheetDefaults& D) {
  return D.ColumnWidth > 0 || D.BaseColumnWidth > 0 || (D.RowHeight > 0 && D.RowHeight != XLSDefaultRowHeight) ||
         D.RowHeightSet;
}

// What the library writes of a row's height that its sheet part has put
// right: a height of the library's default (which it writes as none) in a
// sheet of another default, and a fitted height (which it writes as the
// row's own).
bool RowToFix(const TXLSWorksheet& S, const TXLSRowInfo& Info) {
  return Info.Height > 0 && (Info.Height == LXW_DEF_ROW_HEIGHT ? S.Defaults().RowHeight > 0 &&
                                                                     S.Defaults().RowHeight != LXW_DEF_ROW_HEIGHT
                                                               : Info.Fitted);
}

bool LayoutToFix(const TXLSWorksheet& S) {
  return OwnDefaults(S.Defaults()) ||
         std::any_of(S.Rows().begin(), S.Rows().end(), [&S](const auto& R) { return RowToFix(S, R.second); });
}

// The sheet part with the sheet's defaults in place of the library's, and
// the heights of the rows RowToFix names put right.
std::string FixSheetLayout(const std::string& In, const TXLSWorksheet& S, const String& FileName) {
  auto Fail = [&FileName, &S] {
    throw EXLSModelError(QStringLiteral("Cannot write \"%1\": the row heights of sheet \"%2\" are not where they were written.")
                             .arg(FileName, S.Name()));
  };
  const TXLSSheetDefaults& D = S.Defaults();
  const size_t Start = In.find("<sheetFormatPr ");
  const size_t End = Start == std::string::npos ? Start : In.find("/>", Start);
  if (End == std::string::npos) Fail();
  std::string Out = In.substr(0, Start) + "<sheetFormatPr";
  if (D.BaseColumnWidth > 0) Out += " baseColWidth=\"" + MarkupNumber(D.BaseColumnWidth) + "\"";
  if (D.ColumnWidth > 0) Out += " defaultColWidth=\"" + MarkupNumber(D.ColumnWidth) + "\"";
  Out += " defaultRowHeight=\"" + MarkupNumber(D.RowHeight > 0 ? D.RowHeight : XLSDefaultRowHeight) + "\"";
  if (D.RowHeightSet) Out += " customHeight=\"1\"";
  Out += "/>";
  size_t Pos = End + 2;
  static const std::string Custom = " customHeight=\"1\"";
  for (const auto& [R, Info] : S.Rows()) {
    if (!RowToFix(S, Info)) continue;
    const std::string Tag = "<row r=\"" + std::to_string(R) + "\"";
    const size_t Row = In.find(Tag, Pos);
    const size_t TagEnd = Row == std::string::npos ? Row : In.find('>', Row);
    if (TagEnd == std::string::npos) Fail();
    if (Info.Height == LXW_DEF_ROW_HEIGHT) {
      Out.append(In, Pos, Row + Tag.size() - Pos);
      Out += " ht=\"" + MarkupNumber(LXW_DEF_ROW_HEIGHT) + "\"" + (Info.Fitted ? "" : Custom);
      Pos = Row + Tag.size();
    } else {
      const size_t C = In.find(Custom, Row);
      if (C > TagEnd) Fail();
      Out.append(In, Pos, C - Pos);
      Pos = C + Custom.size();
    }
  }
  Out.append(In, Pos, std::string::npos);
  return Out;
}

// Puts in the written package what the library cannot write: the noted
// number texts, the defaults and row heights of each sheet, the workbook's default font.
void FixPackage(const String& Package, const std::vector<TNumberTexts>& Numbers,
                const std::vector<std::unique_ptr<TXLSWorksheet>>& Sheets, const TXLSFont& DefaultFont,
                const String& FileName) {
  std::vector<std::string> Names;
  std::vector<size_t> SheetOf;  // by part; Sheets.size() for the style part
  for (size_t I = 0; I < Sheets.size(); ++I)
    if (!Numbers[I].empty() || LayoutToFix(*Sheets[I])) {
      Names.push_back("xl/worksheets/sheet" + std::to_string(I + 1) + ".xml");
      SheetOf.push_back(I);
    }
  if (XLSOwnDefaultFont(DefaultFont)) {
    Names.push_back("xl/styles.xml");
    SheetOf.push_back(Sheets.size());
  }
  if (Names.empty()) return;
  std::vector<std::string> Parts(Names.size());  // alive until the package is closed
  // Compressed a second time: quickly.
  XLSRewritePackageParts(Package, Names, 1, [&](size_t I, const std::string& Text) {
    const size_t K = SheetOf[I];
    if (K == Sheets.size()) {
      Parts[I] = XLSPutDefaultFont(Text, DefaultFont, FileName);
    } else {
      Parts[I] = Numbers[K].empty() ? Text : FixNumberTexts(Text, Numbers[K], FileName);
      if (LayoutToFix(*Sheets[K])) Parts[I] = FixSheetLayout(Parts[I], *Sheets[K], FileName);
    }
    return TXLSPartPieces{{reinterpret_cast<zip_uint8_t*>(Parts[I].data()), Parts[I].size()}};
  }, FileName);
}

}  // namespace

void TXLSWorkbook::SaveAs(const String& FileName) {
  const QFileInfo Target(FileName);
  if (!FLosses.isEmpty() && !FFileName.isEmpty() && Target.exists() &&
      Target.canonicalFilePath() == QFileInfo(FFileName).canonicalFilePath())
    throw EXLSModelError(QStringLiteral("Cannot save over \"%1\": it holds %2, which would be lost. Save the "
                                        "workbook under another name.")
                             .arg(FileName, FLosses.join(QStringLiteral(", "))));
  // A workbook read from a binary file goes to a file of its own: an existing
  // other file is not replaced by it.
  if (FFromBinary && Target.exists() && Target.canonicalFilePath() != QFileInfo(FFileName).canonicalFilePath())
    throw EXLSModelError(QStringLiteral("Cannot save \"%1\": the file exists, and the workbook was read from \"%2\". "
                                        "Add to \"%1\" itself, or save under a new name.")
                             .arg(FileName, FFileName));
  TTempName Temp{XLSTempFileBeside(FileName)};
  const QByteArray TempName = QFile::encodeName(Temp.Name);
  lxw_workbook* W = workbook_new(TempName.constData());
  if (!W) throw EXLSModelError(QStringLiteral("Cannot write \"%1\": the workbook cannot be created.").arg(FileName));
  // The macro project goes into an .xlsm only, through a file of its own.
  const bool Macros = HasMacros() && Target.suffix().compare(QLatin1String("xlsm"), Qt::CaseInsensitive) == 0;
  QTemporaryFile Project(Target.absoluteDir().filePath(QStringLiteral(".vba-XXXXXX")));
  std::vector<TNumberTexts> NumberTexts(FSheets.size());
  try {
    if (Macros) {
      errno = 0;
      if (!Project.open() || Project.write(FMacroProject) != FMacroProject.size() || !Project.flush())
        throw EXLSModelError(QStringLiteral("Cannot write \"%1\": %2.").arg(FileName, FileErrorMessage(Project, errno)));
      Project.close();
      XLSCheckWrite(workbook_add_vba_project(W, QFile::encodeName(Project.fileName()).constData()), FileName,
            QStringLiteral("macro project"));
      if (!FCodeName.isEmpty())
        XLSCheckWrite(workbook_set_vba_name(W, FCodeName.toUtf8().constData()), FileName, QStringLiteral("macro project"));
    }
    TXLSFormatCache Formats(W, FDefaultFont);
    for (size_t SheetNo = 0; SheetNo < FSheets.size(); ++SheetNo) {
      const TXLSWorksheet* S = FSheets[SheetNo].get();
      TNumberTexts& Numbers = NumberTexts[SheetNo];
      lxw_worksheet* WS = workbook_add_worksheet(W, S->Name().toUtf8().constData());
      if (!WS) throw EXLSModelError(QStringLiteral("Cannot write \"%1\": bad sheet name \"%2\".").arg(FileName, S->Name()));
      if (Macros && !S->CodeName().isEmpty())
        XLSCheckWrite(worksheet_set_vba_name(WS, S->CodeName().toUtf8().constData()), FileName, QStringLiteral("macro project"));
      WriteRows(WS, *S, Formats, FileName);
      for (const auto& [Key, Cell] : S->Cells()) {
        // A row's alignment holds for its cells without their own.
        TXLSCell C = Cell;
        if (C.VAlign == TXLSVAlign::None) C.VAlign = S->RowVAlign(Key.first);
        const lxw_row_t R = lxw_row_t(Key.first - 1);
        const lxw_col_t Cl = lxw_col_t(Key.second - 1);
        String NumFmt = C.NumberFormat;
        if (NumFmt.isEmpty() && C.Value.IsDate()) NumFmt = XLSDefaultDateTimeFormat(C.Value.AsDateTime());
        lxw_format* F = Formats.Get(C, NumFmt);
        // a cell without a format stays plain in a column that has one
        if (!F && S->ColumnFormats().count(Key.second)) F = Formats.Plain();
        const String Where = QStringLiteral("cell %1%2").arg(XLSColumnName(Key.second)).arg(Key.first);
        lxw_error E = LXW_NO_ERROR;
        if (!C.Formula.isEmpty()) {
          // A formula read with a text result is stored with 0; the spreadsheet computes it again on opening.
          const double Result = C.Value.IsDate() || C.Value.IsNumeric() ? C.Value.AsDouble() : 0;
          E = worksheet_write_formula_num(WS, R, Cl, C.Formula.toUtf8().constData(), F, Result);
          NoteNumber(Numbers, Key.first, Key.second, Result);
        } else if (C.Value.IsString()) {
          E = worksheet_write_string(WS, R, Cl, XLSStoredText(C.Value.StringView()).toUtf8().constData(), F);
        } else if (C.Value.Type() == varBoolean) {
          E = worksheet_write_boolean(WS, R, Cl, C.Value.AsBoolean(), F);
        } else if (C.Value.IsDate() || C.Value.IsNumeric()) {
          const double V = C.Value.IsDate() ? DateTimeToSheetSerial(C.Value.AsDateTime()) : C.Value.AsDouble();
          E = worksheet_write_number(WS, R, Cl, V, F);
          NoteNumber(Numbers, Key.first, Key.second, V);
        } else if (F) {
          E = worksheet_write_blank(WS, R, Cl, F);
        }
        XLSCheckWrite(E, FileName, Where);
      }
      XLSWriteLayout(WS, *S, Formats, FileName);
      WritePictures(WS, *S, FileName);
      if (S == ActiveSheet()) worksheet_activate(WS);
    }
  } catch (...) {
    XLSCloseWorkbook(W);
    throw;
  }
  XLSCloseWorkbookChecked(W, FileName);
  FixPackage(Temp.Name, NumberTexts, FSheets, FDefaultFont, FileName);
  XLSReplaceWith(Temp.Name, FileName);
  Temp.Name.clear();
  FFileName = FileName;
  FFromBinary = false;
  FLosses.clear();
}

// ---- reading ----

namespace {

TColor ColorOfRgb(qint64 Rgb) { return RGB(int(Rgb >> 16), int(Rgb >> 8), int(Rgb)); }

// The model's cell format of a format read (as far as the reader read it).
// Automatic: the model's colour of a font of the automatic colour (clNone, or
// clWindowText where the default font has a colour of its own).
void CellFormatOf(const TXlsxCellStyle& St, TXLSCell& C, TColor Automatic = clNone) {
  C.NumberFormat = St.NumberFormat;
  C.Bold = St.Bold, C.Italic = St.Italic, C.Underline = St.Underline;
  C.Strike = St.Strike, C.Script = St.Script;
  C.FontName = St.FontName;
  C.FontSize = St.FontSize;
  if (St.FontColor >= 0) C.FontColor = ColorOfRgb(St.FontColor);
  else if (St.FontColor == XlsxAutoColor) C.FontColor = Automatic;
  if (St.FillColor >= 0) C.FillColor = ColorOfRgb(St.FillColor);
  for (size_t K = 0; K < 4; ++K) {
    C.Borders[K].Style = St.Borders[K].Style;
    if (St.Borders[K].Color >= 0) C.Borders[K].Color = ColorOfRgb(St.Borders[K].Color);
  }
  C.WrapText = St.Wrap;
  C.ShrinkToFit = St.Shrink;
  C.HAlign = TXLSHAlign(St.HAlign);
  C.VAlign = TXLSVAlign(St.VAlign);
  C.Indent = St.Indent;
  C.ReadingOrder = St.ReadingOrder;
  // the file's 91 to 180 turn downwards
  C.Rotation = St.Rotation == 255 ? 270 : St.Rotation > 90 ? 90 - St.Rotation : St.Rotation;
}

// The model's conditional format for one read back; false when it holds
// more than the model writes (other bounds, custom icon thresholds...).
bool CondFormatOf(const TXlsxSheetLook::TCondFormat& F, TXLSCondFormat& M) {
  M.Row = F.Row, M.Col = F.Col, M.RowCount = F.RowCount, M.ColCount = F.ColCount;
  // Numbers for all points, or the spreadsheet's own bounds (0 each).
  auto Bounds = [&F](double* Out[], size_t N) {
    if (F.Points.size() != N) return false;
    bool Numbers = true, Own = true;
    for (size_t I = 0; I < N; ++I) {
      const String& T = F.Points[I].first;
      Numbers = Numbers && T == QLatin1String("num");
      const bool Mid = N == 3 && I == 1;
      Own = Own && (Mid ? T == QLatin1String("percentile") && F.Points[I].second == 50
                        : T == QLatin1String(I == 0 ? "min" : "max"));
    }
    for (size_t I = 0; I < N; ++I) *Out[I] = Numbers ? F.Points[I].second : 0;
    return Numbers || Own;
  };
  auto Color = [&F](size_t I, TColor& Out) {
    if (I < F.Colors.size() && F.Colors[I] >= 0) Out = ColorOfRgb(F.Colors[I]);
  };
  switch (F.Kind) {
    case 1: {
      M.Kind = TXLSCondFormat::DataBar;
      double* Out[] = {&M.Bar.MinValue, &M.Bar.MaxValue};
      if (!Bounds(Out, 2)) return false;
      Color(0, M.Bar.FillColor);
      if (F.BorderColor >= 0) M.Bar.BorderColor = ColorOfRgb(F.BorderColor);
      M.Bar.ShowValue = F.ShowValue;
      return true;
    }
    case 2: {
      M.Kind = TXLSCondFormat::ColorScale;
      TColorScaleSetting& C = M.Scale;
      C.UseMidValue = F.Points.size() == 3;
      double* Two[] = {&C.MinValue, &C.MaxValue};
      double* Three[] = {&C.MinValue, &C.MidValue, &C.MaxValue};
      if (!(C.UseMidValue ? Bounds(Three, 3) : Bounds(Two, 2))) return false;
      Color(0, C.MinColor);
      if (C.UseMidValue) Color(1, C.MidColor);
      Color(F.Points.size() - 1, C.MaxColor);
      return true;
    }
    case 3: {
      M.Kind = TXLSCondFormat::IconSet;
      // The icon sets in the spreadsheet's numbering from 1.
      static const char* const Names[] = {"3Arrows",      "3ArrowsGray", "3Flags",      "3TrafficLights1",
                                          "3TrafficLights2", "3Signs",   "3Symbols",    "3Symbols2",
                                          "4Arrows",      "4ArrowsGray", "4RedToBlack", "4Rating",
                                          "4TrafficLights", "5Arrows",   "5ArrowsGray", "5Rating",
                                          "5Quarters"};
      const String Name = F.IconSet.isEmpty() ? QStringLiteral("3TrafficLights1") : F.IconSet;
      for (int I = 0; I < 17; ++I)
        if (Name == QLatin1String(Names[I])) M.Icons.IconSetType = I + 1;
      const int Icons = Name.left(1).toInt();
      if (M.Icons.IconSetType == 0 || F.Reverse || int(F.Points.size()) != Icons) return false;
      // Only the even percentages the model writes.
      for (int K = 0; K < Icons; ++K)
        if (F.Points[size_t(K)].first != QLatin1String("percent") ||
            F.Points[size_t(K)].second != std::round(100.0 * K / Icons))
          return false;
      M.Icons.ShowIconOnly = !F.ShowValue;
      return true;
    }
    default: return false;
  }
}

}  // namespace

std::unique_ptr<TXLSWorkbook> TXLSWorkbook::Open(const String& FileName) {
  const String Ext = QFileInfo(FileName).suffix().toLower();
  if (Ext == QLatin1String("xls")) return OpenBinary(FileName);
  if (Ext != QLatin1String("xlsx") && Ext != QLatin1String("xlsm"))
    throw EXLSModelError(
        QStringLiteral("Cannot open \"%1\": only .xlsx, .xlsm and .xls workbooks can be read.").arg(FileName));
  std::unique_ptr<TXLSWorkbook> W(new TXLSWorkbook());
  // What would be lost, each kind once with the first place holding it: a
  // sheet's own (a place of it, or the sheet), then the workbook's.
  QStringList Named;
  auto Lose = [&W, &Named](const String& What, const String& Where = String()) {
    if (Named.contains(What)) return;
    Named << What;
    W->FLosses << (Where.isEmpty() ? What : QStringLiteral("%1 (%2)").arg(What, Where));
  };
  auto InSheet = [](const String& Place, const String& Sheet) {
    return Place.isEmpty() ? QStringLiteral("sheet \"%1\"").arg(Sheet) : QStringLiteral("%1 of sheet \"%2\"").arg(Place, Sheet);
  };
  try {
    const TXlsxWorkbook X(FileName);
    const std::vector<TXlsxCellStyle>& Styles = X.CellStyles();
    const TXlsxFont& Font = X.DefaultFont();
    W->FDefaultFont.Name = Font.Name;
    W->FDefaultFont.Size = Font.Size;
    W->FDefaultFont.Color = Font.Color >= 0                     ? ColorOfRgb(Font.Color)
                            : Font.Color == XlsxThemeTextColor ? clWindowText
                                                               : clNone;
    if (Font.Color == XlsxOtherColor) Lose(QStringLiteral("a default font colour of the theme or palette"));
    // A cell of the automatic colour keeps it beside a default font of a colour of its own.
    const TColor Automatic = W->FDefaultFont.OwnColor() ? clWindowText : clNone;
    const QStringList Names = X.SheetNames();
    QStringList FormatsNamed;
    W->FSheets.clear();
    for (int I = 0; I < Names.size(); ++I) {
      W->FSheets.push_back(std::make_unique<TXLSWorksheet>(Names[I]));
      TXLSWorksheet* S = W->FSheets.back().get();
      const TXlsxSheetLook L = X.ReadSheetLook(I, 20'000'000);
      S->SetCodeName(L.CodeName);
      for (const auto& [What, Where] : L.Other) Lose(What, InSheet(Where, Names[I]));
      // A format is named once, with the first place holding it.
      for (const auto& [What, Where] : L.FormatsOther)
        if (!FormatsNamed.contains(What)) {
          FormatsNamed << What;
          W->FLosses << QStringLiteral("cell formats (%1 in %2)").arg(What, InSheet(Where, Names[I]));
        }
      for (const TXlsxSheetLook::TCell& In : L.Cells) {
        TXLSCell& C = S->Cell(In.Row, In.Col);
        C.Value = In.Value;  // as read: no value rules
        C.Formula = In.Formula;
        if (size_t(In.Style) >= Styles.size()) continue;
        CellFormatOf(Styles[size_t(In.Style)], C, Automatic);
      }
      for (const auto& [Col, Stored] : L.ColumnWidths) S->SetColumnWidth(Col, ColumnWidthOfStored(Stored));
      S->Defaults() = {L.DefaultColWidth, L.BaseColWidth, L.DefaultRowHeight, L.CustomRowHeight};
      for (const auto& [Col, Style] : L.ColumnStyles) {
        TXLSCell Format;
        CellFormatOf(size_t(Style) < Styles.size() ? Styles[size_t(Style)] : TXlsxCellStyle(), Format, Automatic);
        S->SetColumnFormat(Col, Format);
      }
      for (const auto* Heights : {&L.RowHeights, &L.FittedRowHeights})
        for (const auto& [Row, Height] : *Heights) {
          if (Height < 0 || Height > 409) Lose(QStringLiteral("row heights"), InSheet(QStringLiteral("row %1").arg(Row), Names[I]));
          else S->SetRowHeight(Row, Height, Heights == &L.FittedRowHeights);
        }
      for (const auto& [Row, Style] : L.RowStyles) {
        // A row's own format: the model keeps its vertical alignment only.
        const TXlsxCellStyle St = size_t(Style) < Styles.size() ? Styles[size_t(Style)] : TXlsxCellStyle();
        TXLSCell Format;
        CellFormatOf(St, Format);
        S->SetRowVAlign(Row, Format.VAlign);
        Format.VAlign = TXLSVAlign::None;
        if (!Format.NumberFormat.isEmpty() || !Format.PlainStyle())
          Lose(QStringLiteral("row formats"), InSheet(QStringLiteral("row %1").arg(Row), Names[I]));
      }
      S->SetFreezePanes(L.FreezeRow, L.FreezeCol);
      if (L.FilterRows > 0) S->SetAutoFilter(L.FilterRow, L.FilterCol, L.FilterRows, L.FilterCols);
      if (L.Zoom >= 10 && L.Zoom <= 400 && L.Zoom != 100) S->SetWindowZoom(L.Zoom);
      TXLSPageSetup& P = S->PageSetup();
      if (L.FitToPage) {
        P.FitToPages = true;
        P.FitWide = L.FitWide, P.FitTall = L.FitTall;
      } else if (L.PageScale >= 10 && L.PageScale <= 400 && L.PageScale != 100) {
        P.Zoom = L.PageScale;
      }
      P.Orientation = L.Orientation;
      if (L.PaperSize > 0 && L.PaperSize <= 255) P.PaperSize = L.PaperSize;
      P.FirstPageNumber = L.FirstPageNumber;
      P.Margins = L.Margins;
      P.Header = L.Header, P.Footer = L.Footer;
      // a header or footer at the page's very edge is beyond what the writer sets
      if (L.Margins[4] == 0 || L.Margins[5] == 0) Lose(QStringLiteral("page settings"), InSheet(String(), Names[I]));
      for (const TXlsxSheetLook::TPicture& In : L.Pictures) {
        // Pictures the writer can place again: PNG, JPEG, BMP and GIF files.
        QBuffer Data;
        Data.setData(In.Data);
        Data.open(QIODevice::ReadOnly);
        const QByteArray Format = QImageReader::imageFormat(&Data);
        if (Format != "png" && Format != "jpeg" && Format != "bmp" && Format != "gif") {
          Lose(QStringLiteral("pictures and drawings"),
               InSheet(QStringLiteral("cell %1%2").arg(XLSColumnName(In.Col)).arg(In.Row), Names[I]));
          continue;
        }
        TXLSPicture P;
        P.Row = In.Row, P.Col = In.Col;
        P.Left = In.ColOff / 12700.0, P.Top = In.RowOff / 12700.0;  // EMU to points
        P.Width = int(std::lround(In.Cx / 9525.0)), P.Height = int(std::lround(In.Cy / 9525.0));  // to pixels
        P.Png = In.Data;
        S->AddPicture(P);
      }
      for (const TXlsxSheetLook::TCondFormat& F : L.CondFormats) {
        TXLSCondFormat M;
        if (!CondFormatOf(F, M))
          Lose(QStringLiteral("conditional formats"), InSheet(QStringLiteral("cells %1%2:%3%4")
                                                                 .arg(XLSColumnName(F.Col))
                                                                 .arg(F.Row)
                                                                 .arg(XLSColumnName(F.Col + F.ColCount - 1))
                                                                 .arg(F.Row + F.RowCount - 1),
                                                             Names[I]));
        else S->AddCondFormat(M);
      }
    }
    for (const auto& [What, Where] : X.WorkbookOther()) Lose(What, Where);
    if (W->FSheets.empty()) W->Add();
    W->FActive = X.ActiveSheet() + 1;
    W->FMacroProject = X.MacroProject();
    W->FCodeName = X.CodeName();
  } catch (EXlsxError& E) {
    throw EXLSModelError(E.Message());
  }
  W->FFileName = FileName;
  return W;
}

std::unique_ptr<TXLSWorkbook> TXLSWorkbook::OpenBinary(const String& FileName) {
  std::unique_ptr<TXLSWorkbook> W(new TXLSWorkbook());
  try {
    std::vector<TXlsSheetCells> Sheets = ReadXlsWorkbookCells(FileName);
    W->FSheets.clear();
    for (TXlsSheetCells& In : Sheets) {
      W->FSheets.push_back(std::make_unique<TXLSWorksheet>(In.Name));
      TXLSWorksheet* S = W->FSheets.back().get();
      // The file's date formats are not read: dates show in the model's own.
      for (TSheetCell& C : In.Cells) S->Cell(C.Row + 1, C.Col + 1).Value = std::move(C.Value);
    }
  } catch (EDatabaseError& E) {
    throw EXLSModelError(E.Message());
  }
  if (W->FSheets.empty()) W->Add();
  W->FActive = 1;
  W->FFileName = FileName;
  W->FFromBinary = true;
  // Only the values are read, and the model writes no binary workbook.
  W->FLosses << QStringLiteral("the binary workbook format with its formats and formulas");
  return W;
}

#include "vXLSModel.h"

#include "DateUtils.h"
#include "SysUtils.h"
#include "SourceReaders.h"
#include "XlsxReader.h"
#include "ZipDeflate.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <xlsxwriter.h>
#include <zip.h>

// ---- helpers ----

bool XLSCutText(String& Text) {
  const qsizetype Max = XLSMaxTextLength + (Text.startsWith(u'\'') ? 1 : 0);
  if (Text.size() <= Max) return false;
  qsizetype N = Max;
  if (Text.at(N - 1).isHighSurrogate()) --N;
  Text.truncate(N);
  return true;
}

int XLSCellTextLength(const Variant& Value) {
  if (Value.IsClear()) return 0;
  if (Value.IsDate()) return 10;
  if (Value.IsString()) return int(Value.StringView().size());
  char Buf[40];
  if (Value.IsFloat())
    return int(std::to_chars(Buf, Buf + sizeof Buf, Value.AsDouble(), std::chars_format::general, 15).ptr - Buf);
  return int(std::to_chars(Buf, Buf + sizeof Buf, Value.AsInt64()).ptr - Buf);
}

double XLSRowHeightOfPixels(int Pixels) { return Pixels * 72.0 / 96.0; }

double XLSColumnWidthOfPixels(int Pixels) {
  // The file's unit is the width of a digit (7 pixels) plus 5 pixels of padding, from one unit on.
  return Pixels < 12 ? Pixels / 12.0 : (Pixels - 5) / 7.0;
}

String XLSColumnName(int Col) {
  String R;
  for (int C = Col; C > 0; C = (C - 1) / 26) R.prepend(QChar(u'A' + (C - 1) % 26));
  return R;
}

namespace {

// "B12" -> (12, 2); false when the text is no cell reference.
bool ParseCellRef(const String& Ref, int& Row, int& Col) {
  static const QRegularExpression Re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})$"));
  const auto M = Re.match(Ref.trimmed());
  if (!M.hasMatch()) return false;
  Col = 0;
  for (QChar C : M.captured(1).toUpper()) Col = Col * 26 + (C.unicode() - u'A' + 1);
  Row = M.captured(2).toInt();
  return Row > 0;
}

// "=SUM(B2:B5)" -> its range; false for any other formula.
bool ParseSumRange(const String& Formula, int& R1, int& C1, int& R2, int& C2) {
  static const QRegularExpression Sum(QStringLiteral("^=\\s*SUM\\(\\s*([A-Za-z$0-9]+)\\s*:\\s*([A-Za-z$0-9]+)\\s*\\)\\s*$"),
                                      QRegularExpression::CaseInsensitiveOption);
  const auto M = Sum.match(Formula);
  if (!M.hasMatch() || !ParseCellRef(M.captured(1), R1, C1) || !ParseCellRef(M.captured(2), R2, C2)) return false;
  if (R1 > R2) std::swap(R1, R2);
  if (C1 > C2) std::swap(C1, C2);
  return true;
}

// The number format a date-time value without one of its own shows with.
String DefaultDateTimeFormat(TDateTime Value) {
  return std::floor(Value) == 0 ? QStringLiteral("h:mm:ss") : QStringLiteral("d.m.yyyy");
}

// Numbers and date-times add up in a SUM; texts and Booleans do not, as in the spreadsheet.
bool CountsInSum(const Variant& V) { return V.IsDate() || (V.IsNumeric() && V.Type() != varBoolean); }

// R[-n]C references (rows relative to the formula's cell, its own column)
// written in the A1 notation.
String RelativeToA1(const String& Formula, int Row, int Col) {
  static const QRegularExpression Re(QStringLiteral("R\\[(-?[0-9]+)\\]C(?![0-9\\[])"));
  String R;
  qsizetype Last = 0;
  auto It = Re.globalMatch(Formula);
  while (It.hasNext()) {
    const auto M = It.next();
    R += Formula.mid(Last, M.capturedStart() - Last);
    const int Target = Row + M.captured(1).toInt();
    if (Target < 1) throw EXLSModelError(QStringLiteral("The formula %1 refers above the sheet.").arg(Formula));
    R += XLSColumnName(Col) + QString::number(Target);
    Last = M.capturedEnd();
  }
  return R + Formula.mid(Last);
}

}  // namespace

// ---- sheet ----

namespace {

void CheckCellPlace(int Row, int Col) {
  if (Row < 1 || Col < 1 || Row > XLSMaxRows || Col > XLSMaxCols)
    throw EXLSModelError(QStringLiteral("The cell at row %1, column %2 lies outside the sheet.").arg(Row).arg(Col));
}

}  // namespace

TXLSCell& TXLSWorksheet::Cell(int Row, int Col) {
  CheckCellPlace(Row, Col);
  return FCells[{Row, Col}];
}

void TXLSWorksheet::CheckValue(int Row, int Col, const Variant& Value) {
  CheckCellPlace(Row, Col);
  if (!Value.IsString()) return;
  const qsizetype Len = Value.StringView().size();
  if (Len > XLSMaxTextLength + (Value.StringView().startsWith(u'\'') ? 1 : 0))
    throw EXLSModelError(QStringLiteral("The text for cell %1%2 has %3 characters; a cell holds at most %4.")
                             .arg(XLSColumnName(Col))
                             .arg(Row)
                             .arg(Len)
                             .arg(XLSMaxTextLength));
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
  CheckValue(Row, Col, Value);
  TXLSCell& C = Cell(Row, Col);
  C.Formula.clear();
  if (Value.IsString()) {
    const String S = Value.AsString();
    if (S.startsWith(u'\'')) {
      C.Value = Variant(S.mid(1));
    } else if (S.startsWith(u'=') && S.size() > 1) {
      C.Formula = RelativeToA1(S, Row, Col);
      C.Value = Variant(FormulaResult(C.Formula));
    } else {
      C.Value = Value;
    }
    return;
  }
  C.Value = Value;
}

double TXLSWorksheet::FormulaResult(const String& Formula) const {
  int R1, C1, R2, C2;
  if (!ParseSumRange(Formula, R1, C1, R2, C2)) return 0;
  double Total = 0;
  for (const auto& [Key, Cell] : FCells)
    if (Key.first >= R1 && Key.first <= R2 && Key.second >= C1 && Key.second <= C2 && CountsInSum(Cell.Value))
      Total += Cell.Value.AsDouble();
  return Total;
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

void TXLSWorksheet::SetRowHeight(int Row, double Height) {
  CheckCellPlace(Row, 1);
  if (Height < 0 || Height > 409)
    throw EXLSModelError(QStringLiteral("The row height %1 is outside 0 to 409 points.").arg(Height));
  FRows[Row].Height = Height;
}

double TXLSWorksheet::RowHeight(int Row) const {
  const auto It = FRows.find(Row);
  return It == FRows.end() || It->second.Height <= 0 ? XLSDefaultRowHeight : It->second.Height;
}

double TXLSWorksheet::FitRowHeight(int Row) const {
  double Height = 0;
  for (auto It = FCells.lower_bound({Row, 1}); It != FCells.end() && It->first.first == Row; ++It) {
    const TXLSCell& C = It->second;
    int Lines = 1;
    if (C.WrapText && C.Value.IsString()) {
      // Each paragraph takes as many lines as the column's width in characters divides it into.
      const double W = ColumnWidth(It->first.second);
      const int PerLine = std::max(1, int((W > 0 ? W : 8.43) - 1));
      Lines = 0;
      for (const QStringView P : QStringView(C.Value.StringView()).split(u'\n'))
        Lines += std::max<int>(1, int((P.size() + PerLine - 1) / PerLine));
    }
    const int Size = C.FontSize > 0 ? C.FontSize : 11;
    Height = std::max(Height, Lines * Size * XLSDefaultRowHeight / 11.0);
  }
  return Height > 0 ? std::min(409.0, Height) : XLSDefaultRowHeight;
}

void TXLSWorksheet::SetRowVAlign(int Row, TXLSVAlign Value) {
  CheckCellPlace(Row, 1);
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

lxw_color_t LxwColor(TColor C) {
  // TColor is $00BBGGRR (or a system colour); the file wants RRGGBB.
  const TColor V = ColorToRGB(C);
  return lxw_color_t((GetRValue(V) << 16) | (GetGValue(V) << 8) | GetBValue(V));
}

}  // namespace

// Formats are shared by equal cell styles.
class TXLSFormatCache {
public:
  explicit TXLSFormatCache(lxw_workbook* W) : FWorkbook(W) {}
  lxw_format* Get(const TXLSCell& C, const String& NumberFormat) {
    if (NumberFormat.isEmpty() && !C.Bold && !C.Italic && !C.Underline && C.FontName.isEmpty() && C.FontSize == 0 &&
        C.FontColor == clNone && C.FillColor == clNone && !C.Borders && !C.WrapText && C.VAlign == TXLSVAlign::None)
      return nullptr;
    const TKey Key{NumberFormat, C.Bold,           C.Italic,         C.Underline, C.FontName, C.FontSize,
                   int(C.FontColor), int(C.FillColor), C.Borders,   C.WrapText,  int(C.VAlign)};
    auto It = FFormats.find(Key);
    if (It != FFormats.end()) return It->second;
    lxw_format* F = workbook_add_format(FWorkbook);
    if (!F) throw EXLSModelError(QStringLiteral("No memory for a cell format."));
    // A built-in format goes by its number, which readers show in their own way (dates by the locale).
    const int BuiltIn = XlsxBuiltInNumberFormatId(NumberFormat);
    if (BuiltIn > 0) format_set_num_format_index(F, uint8_t(BuiltIn));
    else if (!NumberFormat.isEmpty()) format_set_num_format(F, NumberFormat.toUtf8().constData());
    if (C.Bold) format_set_bold(F);
    if (C.Italic) format_set_italic(F);
    if (C.Underline) format_set_underline(F, LXW_UNDERLINE_SINGLE);
    if (!C.FontName.isEmpty()) format_set_font_name(F, C.FontName.toUtf8().constData());
    if (C.FontSize > 0) format_set_font_size(F, C.FontSize);
    if (C.FontColor != clNone) format_set_font_color(F, LxwColor(C.FontColor));
    if (C.FillColor != clNone) {
      format_set_pattern(F, LXW_PATTERN_SOLID);
      format_set_bg_color(F, LxwColor(C.FillColor));
    }
    if (C.Borders) format_set_border(F, LXW_BORDER_THIN);
    if (C.WrapText) format_set_text_wrap(F);
    switch (C.VAlign) {
      case TXLSVAlign::Top: format_set_align(F, LXW_ALIGN_VERTICAL_TOP); break;
      case TXLSVAlign::Center: format_set_align(F, LXW_ALIGN_VERTICAL_CENTER); break;
      case TXLSVAlign::Bottom: format_set_align(F, LXW_ALIGN_VERTICAL_BOTTOM); break;
      case TXLSVAlign::None: break;
    }
    FFormats.emplace(Key, F);
    return F;
  }
  // The format of a row of the given alignment, nullptr for none.
  lxw_format* Row(TXLSVAlign VAlign) {
    TXLSCell Style;
    Style.VAlign = VAlign;
    return Get(Style, String());
  }

private:
  using TKey = std::tuple<String, bool, bool, bool, String, int, int, int, bool, bool, int>;
  lxw_workbook* FWorkbook;
  std::map<TKey, lxw_format*> FFormats;
};

namespace {

void Check(lxw_error E, const String& FileName, const String& Step) {
  if (E != LXW_NO_ERROR)
    throw EXLSModelError(QStringLiteral("Cannot write \"%1\": %2 (%3).")
                             .arg(FileName, Step, QString::fromUtf8(lxw_strerror(E))));
}

// Row heights and row alignments.
void WriteRows(lxw_worksheet* WS, const TXLSWorksheet& S, TXLSFormatCache& Formats, const String& FileName) {
  for (const auto& [R, Info] : S.Rows())
    Check(worksheet_set_row(WS, lxw_row_t(R - 1), S.RowHeight(R), Formats.Row(Info.VAlign)), FileName,
          QStringLiteral("row %1").arg(R));
}

// The conditional formats (custom icon thresholds are not written).
void WriteCondFormats(lxw_worksheet* WS, const TXLSWorksheet& S, const String& FileName) {
  for (const TXLSCondFormat& F : S.CondFormats()) {
    lxw_conditional_format CF{};
    switch (F.Kind) {
      case TXLSCondFormat::DataBar:
        CF.type = LXW_CONDITIONAL_DATA_BAR;
        if (F.Bar.MinValue != 0 || F.Bar.MaxValue != 0) {
          CF.min_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
          CF.min_value = F.Bar.MinValue;
          CF.max_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
          CF.max_value = F.Bar.MaxValue;
        }
        if (F.Bar.FillColor != clNone) CF.bar_color = LxwColor(F.Bar.FillColor);
        if (F.Bar.BorderColor != clNone) CF.bar_border_color = LxwColor(F.Bar.BorderColor);
        CF.bar_only = !F.Bar.ShowValue;
        break;
      case TXLSCondFormat::ColorScale: {
        const TColorScaleSetting& C = F.Scale;
        CF.type = C.UseMidValue ? LXW_CONDITIONAL_3_COLOR_SCALE : LXW_CONDITIONAL_2_COLOR_SCALE;
        if (C.MinValue != 0 || C.MaxValue != 0) {
          CF.min_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
          CF.min_value = C.MinValue;
          CF.max_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
          CF.max_value = C.MaxValue;
          if (C.UseMidValue) {
            CF.mid_rule_type = LXW_CONDITIONAL_RULE_TYPE_NUMBER;
            CF.mid_value = C.MidValue;
          }
        }
        if (C.MinColor != clNone) CF.min_color = LxwColor(C.MinColor);
        if (C.UseMidValue && C.MidColor != clNone) CF.mid_color = LxwColor(C.MidColor);
        if (C.MaxColor != clNone) CF.max_color = LxwColor(C.MaxColor);
        break;
      }
      case TXLSCondFormat::IconSet:
        CF.type = LXW_CONDITIONAL_TYPE_ICON_SETS;
        // The spreadsheet's icon set numbers 1 to 17 in their order; its default the three traffic lights.
        CF.icon_style = F.Icons.IconSetType >= 1 && F.Icons.IconSetType <= LXW_CONDITIONAL_ICONS_5_QUARTERS + 1
                            ? uint8_t(F.Icons.IconSetType - 1)
                            : uint8_t(LXW_CONDITIONAL_ICONS_3_TRAFFIC_LIGHTS_UNRIMMED);
        CF.icons_only = F.Icons.ShowIconOnly;
        break;
    }
    Check(worksheet_conditional_format_range(WS, lxw_row_t(F.Row - 1), lxw_col_t(F.Col - 1),
                                             lxw_row_t(F.Row + F.RowCount - 2), lxw_col_t(F.Col + F.ColCount - 2), &CF),
          FileName, QStringLiteral("conditional format at %1%2").arg(XLSColumnName(F.Col)).arg(F.Row));
  }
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
    Check(worksheet_insert_image_buffer_opt(WS, lxw_row_t(P.Row - 1), lxw_col_t(P.Col - 1),
                                            reinterpret_cast<const unsigned char*>(P.Png.constData()),
                                            size_t(P.Png.size()), &O),
          FileName, QStringLiteral("picture at %1%2").arg(XLSColumnName(P.Col)).arg(P.Row));
  }
}

// The sheet's layout around its cells: column widths, panes, the auto
// filter, conditional formats, page setup and zoom.
void WriteLayout(lxw_worksheet* WS, const TXLSWorksheet& S, const String& FileName) {
  for (const auto& [Col, Width] : S.ColumnWidths())
    Check(worksheet_set_column(WS, lxw_col_t(Col - 1), lxw_col_t(Col - 1), Width, nullptr), FileName,
          QStringLiteral("column width"));
  if (S.FreezeRow() > 0 || S.FreezeCol() > 0)
    worksheet_freeze_panes(WS, lxw_row_t(S.FreezeRow()), lxw_col_t(S.FreezeCol()));
  if (S.HasAutoFilter()) {
    int R, Cl, RC, CC;
    S.AutoFilter(R, Cl, RC, CC);
    Check(worksheet_autofilter(WS, lxw_row_t(R - 1), lxw_col_t(Cl - 1), lxw_row_t(R + RC - 2), lxw_col_t(Cl + CC - 2)),
          FileName, QStringLiteral("auto filter"));
  }
  WriteCondFormats(WS, S, FileName);
  const TXLSPageSetup& P = S.PageSetup();
  if (P.Zoom > 0) worksheet_set_print_scale(WS, uint16_t(P.Zoom));
  else if (P.FitToPages) worksheet_fit_to_pages(WS, uint16_t(P.FitWide), uint16_t(P.FitTall));
  if (P.Orientation == 2) worksheet_set_landscape(WS);
  else if (P.Orientation == 1) worksheet_set_portrait(WS);
  if (P.PaperSize > 0) worksheet_set_paper(WS, uint8_t(P.PaperSize));
  if (S.WindowZoom() > 0) worksheet_set_zoom(WS, uint16_t(S.WindowZoom()));
}

// A temporary file beside Target, to be written and then renamed over it.
String TempFileBeside(const String& Target, const char* Pattern) {
  QTemporaryFile Temp(QFileInfo(Target).absoluteDir().filePath(QString::fromLatin1(Pattern)));
  Temp.setAutoRemove(false);
  if (!Temp.open()) throw EXLSModelError(QStringLiteral("Cannot write \"%1\": %2.").arg(Target, Temp.errorString()));
  return Temp.fileName();
}

// A temporary file's name; the file is removed unless the name was cleared.
struct TTempName {
  String Name;
  ~TTempName() {
    if (!Name.isEmpty()) QFile::remove(Name);
  }
};

// Puts the written temporary file in place of Target, with the mode a new
// file gets, or the one Target had.
void ReplaceWith(const String& TempName, const String& Target) {
  SetReplacingFileMode(TempName, Target);
  if (std::rename(QFile::encodeName(TempName).constData(), QFile::encodeName(Target).constData()) != 0)
    throw EXLSModelError(QStringLiteral("Cannot write \"%1\": the file cannot be replaced (%2).")
                             .arg(Target, QString::fromLocal8Bit(std::strerror(errno))));
}

// The library writes numbers with 16 significant digits, which does not read
// back to every double: the cells whose shortest exact text differs are noted
// while the sheet is written, and their texts put right in the saved package.
struct TNumberText {
  int Row, Col;
  std::string Text;
};
using TNumberTexts = std::vector<TNumberText>;

void NoteNumber(TNumberTexts& Texts, int Row, int Col, double Value) {
  char Library[48];
  const int L = std::snprintf(Library, sizeof Library, "%.16G", Value);
  char Exact[32];
  const int N = FloatToShortestText(Value, Exact);
  if (L != N || std::memcmp(Library, Exact, size_t(N)) != 0) Texts.push_back({Row, Col, std::string(Exact, size_t(N))});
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
    const size_t End = Cell == std::string::npos ? Cell : In.find("</c>", Cell);
    const size_t Value = Cell == std::string::npos ? Cell : In.find("<v>", Cell);
    const size_t ValueEnd = Value == std::string::npos ? Value : In.find("</v>", Value);
    if (End == std::string::npos || Value > End || ValueEnd > End)
      throw EXLSModelError(QStringLiteral("Cannot write \"%1\": the number of cell %2%3 is not where it was written.")
                               .arg(FileName, XLSColumnName(T.Col))
                               .arg(T.Row));
    Out.append(In, Pos, Value + 3 - Pos);
    Out += T.Text;
    Pos = ValueEnd;
  }
  Out.append(In, Pos, std::string::npos);
  return Out;
}

void FixNumberTextsInPackage(const String& Package, const std::vector<TNumberTexts>& Sheets, const String& FileName) {
  if (std::all_of(Sheets.begin(), Sheets.end(), [](const TNumberTexts& T) { return T.empty(); })) return;
  auto Fail = [&FileName](const char* Why) {
    throw EXLSModelError(QStringLiteral("Cannot write \"%1\": %2.").arg(FileName, QString::fromUtf8(Why)));
  };
  int Err = 0;
  zip_t* Z = zip_open(QFile::encodeName(Package).constData(), 0, &Err);
  if (!Z) Fail("the written package cannot be opened again");
  std::vector<std::string> Parts;  // alive until the package is closed
  Parts.reserve(Sheets.size());
  try {
    for (size_t I = 0; I < Sheets.size(); ++I) {
      if (Sheets[I].empty()) continue;
      const std::string Name = "xl/worksheets/sheet" + std::to_string(I + 1) + ".xml";
      const zip_int64_t Index = zip_name_locate(Z, Name.c_str(), 0);
      zip_stat_t St;
      if (Index < 0 || zip_stat_index(Z, zip_uint64_t(Index), 0, &St) != 0) Fail(zip_strerror(Z));
      std::string In(size_t(St.size), '\0');
      zip_file_t* F = zip_fopen_index(Z, zip_uint64_t(Index), 0);
      const bool Read = F && zip_fread(F, In.data(), St.size) == zip_int64_t(St.size);
      if (F) zip_fclose(F);
      if (!Read) Fail(zip_strerror(Z));
      Parts.push_back(FixNumberTexts(In, Sheets[I], FileName));
      zip_source_t* Src = zip_source_buffer(Z, Parts.back().data(), Parts.back().size(), 0);
      if (!Src || zip_file_replace(Z, zip_uint64_t(Index), Src, 0) != 0) {
        if (Src) zip_source_free(Src);
        Fail(zip_strerror(Z));
      }
      // Compressed a second time: quickly.
      SetDeflateLevel(Z, zip_uint64_t(Index), 1);
    }
  } catch (...) {
    zip_discard(Z);
    throw;
  }
  if (zip_close(Z) != 0) {
    const std::string Why = zip_strerror(Z);
    zip_discard(Z);
    Fail(Why.c_str());
  }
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
  TTempName Temp{TempFileBeside(FileName, ".xlsx-XXXXXX")};
  const QByteArray TempName = QFile::encodeName(Temp.Name);
  lxw_workbook* W = workbook_new(TempName.constData());
  if (!W) throw EXLSModelError(QStringLiteral("Cannot write \"%1\": the workbook cannot be created.").arg(FileName));
  // The macro project goes into an .xlsm only, through a file of its own.
  const bool Macros = HasMacros() && Target.suffix().compare(QLatin1String("xlsm"), Qt::CaseInsensitive) == 0;
  QTemporaryFile Project(Target.absoluteDir().filePath(QStringLiteral(".vba-XXXXXX")));
  std::vector<TNumberTexts> NumberTexts(FSheets.size());
  try {
    if (Macros) {
      if (!Project.open() || Project.write(FMacroProject) != FMacroProject.size() || !Project.flush())
        throw EXLSModelError(QStringLiteral("Cannot write \"%1\": %2.").arg(FileName, Project.errorString()));
      Project.close();
      Check(workbook_add_vba_project(W, QFile::encodeName(Project.fileName()).constData()), FileName,
            QStringLiteral("macro project"));
      if (!FCodeName.isEmpty())
        Check(workbook_set_vba_name(W, FCodeName.toUtf8().constData()), FileName, QStringLiteral("macro project"));
    }
    TXLSFormatCache Formats(W);
    for (size_t SheetNo = 0; SheetNo < FSheets.size(); ++SheetNo) {
      const TXLSWorksheet* S = FSheets[SheetNo].get();
      TNumberTexts& Numbers = NumberTexts[SheetNo];
      lxw_worksheet* WS = workbook_add_worksheet(W, S->Name().toUtf8().constData());
      if (!WS) throw EXLSModelError(QStringLiteral("Cannot write \"%1\": bad sheet name \"%2\".").arg(FileName, S->Name()));
      if (Macros && !S->CodeName().isEmpty())
        Check(worksheet_set_vba_name(WS, S->CodeName().toUtf8().constData()), FileName, QStringLiteral("macro project"));
      WriteRows(WS, *S, Formats, FileName);
      for (const auto& [Key, Cell] : S->Cells()) {
        // A row's alignment holds for its cells without their own.
        TXLSCell C = Cell;
        if (C.VAlign == TXLSVAlign::None) C.VAlign = S->RowVAlign(Key.first);
        const lxw_row_t R = lxw_row_t(Key.first - 1);
        const lxw_col_t Cl = lxw_col_t(Key.second - 1);
        String NumFmt = C.NumberFormat;
        if (NumFmt.isEmpty() && C.Value.IsDate()) NumFmt = DefaultDateTimeFormat(C.Value.AsDateTime());
        lxw_format* F = Formats.Get(C, NumFmt);
        const String Where = QStringLiteral("cell %1%2").arg(XLSColumnName(Key.second)).arg(Key.first);
        lxw_error E = LXW_NO_ERROR;
        if (!C.Formula.isEmpty()) {
          // A formula read with a text result is stored with 0; the spreadsheet computes it again on opening.
          const double Result = C.Value.IsDate() || C.Value.IsNumeric() ? C.Value.AsDouble() : 0;
          E = worksheet_write_formula_num(WS, R, Cl, C.Formula.toUtf8().constData(), F, Result);
          NoteNumber(Numbers, Key.first, Key.second, Result);
        } else if (C.Value.IsString()) {
          E = worksheet_write_string(WS, R, Cl, C.Value.AsString().toUtf8().constData(), F);
        } else if (C.Value.Type() == varBoolean) {
          E = worksheet_write_boolean(WS, R, Cl, C.Value.AsBoolean(), F);
        } else if (C.Value.IsDate() || C.Value.IsNumeric()) {
          const double V = C.Value.IsDate() ? DateTimeToSheetSerial(C.Value.AsDateTime()) : C.Value.AsDouble();
          E = worksheet_write_number(WS, R, Cl, V, F);
          NoteNumber(Numbers, Key.first, Key.second, V);
        } else if (F) {
          E = worksheet_write_blank(WS, R, Cl, F);
        }
        Check(E, FileName, Where);
      }
      WriteLayout(WS, *S, FileName);
      WritePictures(WS, *S, FileName);
      if (S == ActiveSheet()) worksheet_activate(WS);
    }
  } catch (...) {
    workbook_close(W);
    throw;
  }
  Check(workbook_close(W), FileName, QStringLiteral("closing the workbook"));
  FixNumberTextsInPackage(Temp.Name, NumberTexts, FileName);
  ReplaceWith(Temp.Name, FileName);
  Temp.Name.clear();
  FFileName = FileName;
  FFromBinary = false;
  FLosses.clear();
}

// ---- writing row by row ----

TXLSSheetStream::TXLSSheetStream(const String& FileName, const String& SheetName)
    : FFileName(FileName), FTempName(TempFileBeside(FileName, ".xlsx-XXXXXX")), FLayout(SheetName) {
  lxw_workbook_options Options{};
  Options.constant_memory = LXW_TRUE;
  FWorkbook = workbook_new_opt(QFile::encodeName(FTempName).constData(), &Options);
  if (!FWorkbook) {
    QFile::remove(FTempName);
    throw EXLSModelError(QStringLiteral("Cannot write \"%1\": the workbook cannot be created.").arg(FileName));
  }
  FFormats = std::make_unique<TXLSFormatCache>(FWorkbook);
  FSheet = workbook_add_worksheet(FWorkbook, SheetName.isEmpty() ? nullptr : SheetName.toUtf8().constData());
  // The rows go straight into the file the library copies into the sheet
  // part when the workbook is closed, as its own rows do in this mode.
  if (!FSheet || !FSheet->optimize || !FSheet->optimize_tmpfile) {
    if (FSheet && FSheet->optimize_tmpfile) std::fclose(FSheet->optimize_tmpfile);
    lxw_workbook_free(FWorkbook);
    FWorkbook = nullptr;
    QFile::remove(FTempName);
    throw EXLSModelError(FSheet ? QStringLiteral("Cannot write \"%1\": the sheet cannot be written row by row.").arg(FileName)
                                : QStringLiteral("Cannot write \"%1\": bad sheet name \"%2\".").arg(FileName, SheetName));
  }
  FBuffer.reserve(1 << 17);
}

TXLSSheetStream::~TXLSSheetStream() {
  if (FWorkbook) {
    // A workbook never closed: the library frees it but leaves the rows' file open.
    if (FSheet && FSheet->optimize_tmpfile) {
      std::fclose(FSheet->optimize_tmpfile);
      FSheet->optimize_tmpfile = FSheet->file = nullptr;
    }
    lxw_workbook_free(FWorkbook);
  }
  if (!FCommitted) QFile::remove(FTempName);
}

void TXLSSheetStream::Fail(const String& Step) const {
  throw EXLSModelError(QStringLiteral("Cannot write \"%1\": %2.").arg(FFileName, Step));
}

TXLSSheetStream::TFormats TXLSSheetStream::Formats(const TXLSCell& Style) {
  TFormats F;
  F.Plain = FFormats->Get(Style, Style.NumberFormat);
  if (!Style.NumberFormat.isEmpty()) {
    F.Date = F.Time = F.Plain;
  } else {
    F.Date = FFormats->Get(Style, DefaultDateTimeFormat(1));
    F.Time = FFormats->Get(Style, DefaultDateTimeFormat(0));
  }
  return F;
}

void TXLSSheetStream::Flush() {
  if (FBuffer.empty()) return;
  if (std::fwrite(FBuffer.data(), 1, FBuffer.size(), FSheet->optimize_tmpfile) != FBuffer.size())
    Fail(QStringLiteral("the rows cannot be stored (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
  FBuffer.clear();
}

void TXLSSheetStream::BeginRow(int Row, double Height, TXLSVAlign VAlign) {
  if (Row <= FRow || Row > XLSMaxRows) Fail(QStringLiteral("row %1 comes after row %2 or lies outside the sheet").arg(Row).arg(FRow));
  FRow = Row;
  if (FFirstRow == 0) FFirstRow = Row;
  FLastRow = Row;
  char Buf[16];
  FRowNumber.assign(Buf, size_t(std::to_chars(Buf, Buf + sizeof Buf, Row).ptr - Buf));
  FBuffer += "<row r=\"";
  FBuffer += FRowNumber;
  FBuffer += '"';
  if (lxw_format* F = FFormats->Row(VAlign)) {
    FBuffer += " s=\"";
    FBuffer += std::to_string(lxw_format_get_xf_index(F));
    FBuffer += "\" customFormat=\"1\"";
  }
  if (Height > 0) {
    if (Height > 409) Fail(QStringLiteral("the row height %1 is outside 0 to 409 points").arg(Height));
    FBuffer += " ht=\"";
    AppendNumber(Height);
    FBuffer += "\" customHeight=\"1\"";
  }
  FBuffer += '>';
}

void TXLSSheetStream::EndRow() {
  FBuffer += "</row>";
  if (FBuffer.size() > (1 << 16)) Flush();
}

void TXLSSheetStream::AppendRef(int Col) {
  if (Col < 1 || Col > XLSMaxCols) Fail(QStringLiteral("column %1 lies outside the sheet").arg(Col));
  char Letters[4];
  int N = 0;
  for (int C = Col; C > 0; C = (C - 1) / 26) Letters[N++] = char('A' + (C - 1) % 26);
  FBuffer += "<c r=\"";
  while (N > 0) FBuffer += Letters[--N];
  FBuffer += FRowNumber;
  FBuffer += '"';
  if (FFirstCol == 0 || Col < FFirstCol) FFirstCol = Col;
  if (Col > FLastCol) FLastCol = Col;
}

void TXLSSheetStream::AppendNumber(double Value) {
  char Buf[32];
  FBuffer.append(Buf, size_t(FloatToShortestText(Value, Buf)));
}

void TXLSSheetStream::AppendText(QStringView Text) {
  // UTF-8 with the XML escapes, and control characters as the file's _xHHHH_.
  const char16_t* P = Text.utf16();
  const char16_t* End = P + Text.size();
  while (P < End) {
    char32_t C = *P++;
    if (C < 0x80) {
      switch (C) {
        case '&': FBuffer += "&amp;"; continue;
        case '<': FBuffer += "&lt;"; continue;
        case '>': FBuffer += "&gt;"; continue;
        default: break;
      }
      if (C < 0x20 && C != '\t' && C != '\n') {
        char Esc[8];
        std::snprintf(Esc, sizeof Esc, "_x%04X_", unsigned(C));
        FBuffer += Esc;
      } else {
        FBuffer += char(C);
      }
      continue;
    }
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
  auto Blank = [&] {
    if (!Formats.Plain) return;
    AppendRef(Col);
    Style(Formats.Plain);
    FBuffer += "/>";
  };
  auto Track = [this, Col](int Length) {
    if (FTextLengths.size() <= size_t(Col)) FTextLengths.resize(size_t(Col) + 1, 0);
    FTextLengths[size_t(Col)] = std::max(FTextLengths[size_t(Col)], Length);
  };
  auto Count = [this, Col](const Variant& V) {
    if (!CountsInSum(V)) return;
    if (FColumnSums.size() <= size_t(Col)) {
      FColumnSums.resize(size_t(Col) + 1, 0);
      FColumnFirstRow.resize(size_t(Col) + 1, 0);
    }
    FColumnSums[size_t(Col)] += V.AsDouble();
    if (FColumnFirstRow[size_t(Col)] == 0) FColumnFirstRow[size_t(Col)] = FRow;
  };
  if (Value.IsString()) {
    QStringView S = Value.StringView();
    if (S.startsWith(u'=') && S.size() > 1) {
      // A formula; a SUM over every number of its column above stores their total.
      const String Formula = RelativeToA1(S.toString(), FRow, Col);
      double Result = 0;
      int R1, C1, R2, C2;
      if (ParseSumRange(Formula, R1, C1, R2, C2) && C1 == Col && C2 == Col && size_t(Col) < FColumnSums.size() &&
          FColumnFirstRow[size_t(Col)] >= R1 && R2 >= FRow - 1)
        Result = FColumnSums[size_t(Col)];
      AppendRef(Col);
      Style(Formats.Plain);
      FBuffer += "><f>";
      AppendText(QStringView(Formula).mid(1));
      FBuffer += "</f><v>";
      AppendNumber(Result);
      FBuffer += "</v></c>";
      Track(XLSCellTextLength(Variant(Result)));
      return;
    }
    if (S.startsWith(u'\'')) S = S.mid(1);
    if (S.isEmpty()) return Blank();
    if (S.size() > XLSMaxTextLength)
      Fail(QStringLiteral("the text for cell %1%2 has %3 characters; a cell holds at most %4")
               .arg(XLSColumnName(Col))
               .arg(FRow)
               .arg(S.size())
               .arg(XLSMaxTextLength));
    AppendRef(Col);
    Style(Formats.Plain);
    // Blanks at either end are kept only when the text says so.
    const bool Keep = QChar(S.front()).isSpace() || QChar(S.back()).isSpace();
    FBuffer += Keep ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
    AppendText(S);
    FBuffer += "</t></is></c>";
    Track(int(S.size()));
    return;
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
    Style(std::floor(D) == 0 ? Formats.Time : Formats.Date);
    FBuffer += "><v>";
    AppendNumber(DateTimeToSheetSerial(D));
    FBuffer += "</v></c>";
    Count(Value);
    Track(10);
    return;
  }
  if (Value.IsNumeric()) {
    AppendRef(Col);
    Style(Formats.Plain);
    FBuffer += "><v>";
    AppendNumber(Value.AsDouble());
    FBuffer += "</v></c>";
    Count(Value);
    Track(XLSCellTextLength(Value));
    return;
  }
  Blank();
}

void TXLSSheetStream::Commit() {
  if (!FWorkbook) Fail(QStringLiteral("the workbook is closed"));
  Flush();
  if (std::fflush(FSheet->optimize_tmpfile) != 0)
    Fail(QStringLiteral("the rows cannot be stored (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
  // The used range, which the sheet names and without which it holds no rows.
  if (FFirstRow > 0) {
    FSheet->dim_rowmin = lxw_row_t(FFirstRow - 1);
    FSheet->dim_rowmax = lxw_row_t(FLastRow - 1);
    FSheet->dim_colmin = lxw_col_t(std::max(1, FFirstCol) - 1);
    FSheet->dim_colmax = lxw_col_t(std::max(1, FLastCol) - 1);
  }
  WriteLayout(FSheet, FLayout, FFileName);
  lxw_workbook* W = FWorkbook;
  FWorkbook = nullptr;
  Check(workbook_close(W), FFileName, QStringLiteral("closing the workbook"));
  ReplaceWith(FTempName, FFileName);
  FCommitted = true;
}

// ---- reading ----

namespace {

TColor ColorOfRgb(qint64 Rgb) { return RGB(int(Rgb >> 16), int(Rgb >> 8), int(Rgb)); }

// The column width (in characters) whose stored width the file holds: the
// writer stores a width W as whole pixels (W * 7 + 5 from one character on,
// W * 12 below) over 7, so this is the width that writes the same again.
double ColumnWidthOfStored(double Stored) {
  const double Pixels = std::round(Stored * 7);
  return Pixels < 12 ? Pixels / 12 : (Pixels - 5) / 7;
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
  auto Lose = [&W](const String& What) {
    if (!W->FLosses.contains(What)) W->FLosses << What;
  };
  try {
    const TXlsxWorkbook X(FileName);
    W->FLosses = X.WorkbookOther();
    const std::vector<TXlsxCellStyle>& Styles = X.CellStyles();
    const QStringList Names = X.SheetNames();
    W->FSheets.clear();
    for (int I = 0; I < Names.size(); ++I) {
      W->FSheets.push_back(std::make_unique<TXLSWorksheet>(Names[I]));
      TXLSWorksheet* S = W->FSheets.back().get();
      const TXlsxSheetLook L = X.ReadSheetLook(I, 20'000'000);
      S->SetCodeName(L.CodeName);
      for (const String& What : L.Other) Lose(What);
      for (const TXlsxSheetLook::TCell& In : L.Cells) {
        TXLSCell& C = S->Cell(In.Row, In.Col);
        C.Value = In.Value;  // as read: no value rules
        C.Formula = In.Formula;
        if (size_t(In.Style) >= Styles.size()) continue;
        const TXlsxCellStyle& St = Styles[size_t(In.Style)];
        C.NumberFormat = St.NumberFormat;
        C.Bold = St.Bold, C.Italic = St.Italic, C.Underline = St.Underline;
        C.FontName = St.FontName;
        C.FontSize = int(St.FontSize);
        if (St.FontSize != C.FontSize) Lose(QStringLiteral("cell formats"));
        if (St.FontColor >= 0) C.FontColor = ColorOfRgb(St.FontColor);
        if (St.FillColor >= 0) C.FillColor = ColorOfRgb(St.FillColor);
        C.Borders = St.ThinBorders;
        C.WrapText = St.Wrap;
        C.VAlign = TXLSVAlign(St.VAlign);
      }
      for (const auto& [Col, Stored] : L.ColumnWidths) S->SetColumnWidth(Col, ColumnWidthOfStored(Stored));
      for (const auto& [Row, Height] : L.RowHeights) {
        if (Height < 0 || Height > 409) Lose(QStringLiteral("row heights"));
        else S->SetRowHeight(Row, Height);
      }
      for (const auto& [Row, Style] : L.RowStyles) {
        // A row's own format: the model keeps its vertical alignment only.
        const TXlsxCellStyle St = size_t(Style) < Styles.size() ? Styles[size_t(Style)] : TXlsxCellStyle();
        S->SetRowVAlign(Row, TXLSVAlign(St.VAlign));
        if (!St.NumberFormat.isEmpty() || St.Bold || St.Italic || St.Underline || !St.FontName.isEmpty() ||
            St.FontSize != 0 || St.FontColor >= 0 || St.FillColor >= 0 || St.ThinBorders || St.Wrap)
          Lose(QStringLiteral("row formats"));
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
      for (const TXlsxSheetLook::TPicture& In : L.Pictures) {
        // Pictures the writer can place again: PNG, JPEG, BMP and GIF files.
        QBuffer Data;
        Data.setData(In.Data);
        Data.open(QIODevice::ReadOnly);
        const QByteArray Format = QImageReader::imageFormat(&Data);
        if (Format != "png" && Format != "jpeg" && Format != "bmp" && Format != "gif") {
          Lose(QStringLiteral("pictures and drawings"));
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
        if (!CondFormatOf(F, M)) Lose(QStringLiteral("conditional formats"));
        else S->AddCondFormat(M);
      }
    }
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

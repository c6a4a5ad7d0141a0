/*
 * Writing helpers shared on top of libxlsxwriter and libzip. TXLSFormatCache turns cell styles
 * into library formats keyed by the number format and every style field, so that equal styles
 * share one format. When the workbook's default font differs from the library's, SetFont writes
 * each format's font in full and marks automatic colours with a palette index; XLSPutDefaultFont
 * later rewrites the style part with the real default font and "auto" colours in place of the
 * marks. XLSWriteLayout writes a sheet's columns, panes, filter, conditional formats and page
 * setup. Closing runs under the C number locale and reports file failures with the system's
 * message, and XLSRewritePackageParts edits the closed package in place.
 */
#include "vXLSWriting.h"

#include "CNumberLocale.h"
#include "SysUtils.h"
#include "XlsxReader.h"
#include "ZipDeflate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

lxw_color_t LxwColor(TColor C) {
  // TColor is $00BBGGRR (or a system colour); the file wants RRGGBB.
  const TColor V = ColorToRGB(C);
  // Example: clRed, $000000FF, has R = FF and so becomes 0xFF0000.
  return lxw_color_t((GetRValue(V) << 16) | (GetGValue(V) << 8) | GetBValue(V));
}

// A colour of a cell format: the writer takes 0 for no colour, and black by a number of its own.
lxw_color_t LxwCellColor(TColor C) {
  const lxw_color_t V = LxwColor(C);
  // clBlack gives 0 here and leaves as LXW_COLOR_BLACK; every other colour passes through
  // unchanged.
  return V == LXW_COLOR_UNSET ? lxw_color_t(LXW_COLOR_BLACK) : V;
}

}  // namespace

lxw_format* TXLSFormatCache::Get(const TXLSCell& C, const String& NumberFormat) {
  // A plain style with no number format gets no format at all, so the library or the column's
  // format applies.
  if (NumberFormat.isEmpty() && C.PlainStyle()) return nullptr;
  // Every style field read below is part of the key, so two cells share a format only when all of
  // them agree; the colours enter as ints.
  const TKey Key{NumberFormat, C.Bold,        C.Italic,      C.Underline,       C.FontName,
                 C.FontSize,   int(C.FontColor), int(C.FillColor), C.Borders,   C.WrapText,
                 C.ShrinkToFit, int(C.HAlign), int(C.VAlign), C.Indent,         C.Rotation,
                 C.ReadingOrder, C.Strike,  C.Script};
  auto It = FFormats.find(Key);
  if (It != FFormats.end()) return It->second;
  lxw_format* F = workbook_add_format(FWorkbook);
  if (!F) throw EXLSModelError(QStringLiteral("No memory for a cell format."));
  // A built-in format goes by its number, which readers show in their own way (dates by the locale).
  const int BuiltIn = XlsxBuiltInNumberFormatId(NumberFormat);
  // A built-in id of 0 or less, with a non-empty code, is written as a custom format string; an
  // empty code sets no number format.
  if (BuiltIn > 0) format_set_num_format_index(F, uint8_t(BuiltIn));
  else if (!NumberFormat.isEmpty()) format_set_num_format(F, NumberFormat.toUtf8().constData());
  if (C.Bold) format_set_bold(F);
  if (C.Italic) format_set_italic(F);
  if (C.Underline) format_set_underline(F, LXW_UNDERLINE_SINGLE);
  if (C.Strike) format_set_font_strikeout(F);
  // Script 1 is superscript and 2 is subscript; any other value leaves the position normal.
  if (C.Script == 1) format_set_font_script(F, LXW_FONT_SUPERSCRIPT);
  else if (C.Script == 2) format_set_font_script(F, LXW_FONT_SUBSCRIPT);
  SetFont(F, C);
  if (C.FillColor != clNone) {
    format_set_pattern(F, LXW_PATTERN_SOLID);
    format_set_bg_color(F, LxwCellColor(C.FillColor));
  }
  // The model numbers line styles as the file and the writer do.
  static_assert(int(xbsSlantDashDot) == int(LXW_BORDER_SLANT_DASH_DOT) && int(xbsMedium) == int(LXW_BORDER_MEDIUM));
  using TSide = void (*)(lxw_format*, uint8_t);
  using TSideColor = void (*)(lxw_format*, lxw_color_t);
  static const TSide Sides[] = {format_set_left, format_set_right, format_set_top, format_set_bottom};
  static const TSideColor SideColors[] = {format_set_left_color, format_set_right_color, format_set_top_color,
                                          format_set_bottom_color};
  for (size_t K = 0; K < 4; ++K) {
    const TXLSBorder& B = C.Borders[K];
    // Styles at or below none, or beyond SlantDashDot, leave that side without a line. Valid
    // styles pass by their number, which the static_assert ties to the library's numbering.
    if (B.Style <= xbsNone || B.Style > xbsSlantDashDot) continue;
    Sides[K](F, uint8_t(B.Style));
    if (B.Color != clNone) SideColors[K](F, LxwCellColor(B.Color));
  }
  if (C.WrapText) format_set_text_wrap(F);
  if (C.ShrinkToFit) format_set_shrink(F);
  static_assert(LXW_ALIGN_DISTRIBUTED - LXW_ALIGN_NONE == int(TXLSHAlign::Distributed));
  // The alignment enum counts up from LXW_ALIGN_NONE, so adding its ordinal to that base gives the
  // library constant.
  if (C.HAlign != TXLSHAlign::None) format_set_align(F, uint8_t(LXW_ALIGN_NONE + int(C.HAlign)));
  switch (C.VAlign) {
    case TXLSVAlign::Top: format_set_align(F, LXW_ALIGN_VERTICAL_TOP); break;
    case TXLSVAlign::Center: format_set_align(F, LXW_ALIGN_VERTICAL_CENTER); break;
    case TXLSVAlign::Bottom: format_set_align(F, LXW_ALIGN_VERTICAL_BOTTOM); break;
    case TXLSVAlign::Justify: format_set_align(F, LXW_ALIGN_VERTICAL_JUSTIFY); break;
    case TXLSVAlign::Distributed: format_set_align(F, LXW_ALIGN_VERTICAL_DISTRIBUTED); break;
    case TXLSVAlign::None: break;
  }
  // The indent is capped at 250 to fit the byte the library takes.
  if (C.Indent > 0) format_set_indent(F, uint8_t(std::min(C.Indent, 250)));
  if (C.Rotation != 0) format_set_rotation(F, int16_t(C.Rotation));
  if (C.ReadingOrder == 1 || C.ReadingOrder == 2) format_set_reading_order(F, uint8_t(C.ReadingOrder));
  // The format is cached only once it is fully set up; the workbook frees it, so the cache only
  // keeps the pointer.
  FFormats.emplace(Key, F);
  return F;
}

// The colour the library writes for an automatic font colour that is to be
// the automatic colour in the package: the palette's system text colour, which
// no format of the model otherwise names (and some readers show as a fixed black).
constexpr uint8_t AutoColorMark = 64;

void TXLSFormatCache::SetFont(lxw_format* F, const TXLSCell& C) const {
  // Under the library's default font, only the fields the cell sets are written, and the rest fall
  // to that font.
  if (!XLSOwnDefaultFont(FDefault)) {
    // the library's default font stands for the workbook's
    if (!C.FontName.isEmpty()) format_set_font_name(F, C.FontName.toUtf8().constData());
    if (C.FontSize > 0) format_set_font_size(F, C.FontSize);
    if (C.FontColor != clNone) format_set_font_color(F, LxwCellColor(C.FontColor));
    return;
  }
  const String Name = C.FontName.isEmpty() ? FDefault.Name : C.FontName;
  const double Size = C.FontSize > 0 ? C.FontSize : FDefault.Size;
  format_set_font_name(F, Name.toUtf8().constData());
  format_set_font_size(F, Size);
  // clWindowText, or no colour under a default with no colour, gets index 64: the mark
  // XLSPutDefaultFont turns into auto="1".
  if (C.FontColor == clWindowText || (C.FontColor == clNone && FDefault.Color == clNone))
    format_set_color_indexed(F, AutoColorMark);
  else if (C.FontColor != clNone) format_set_font_color(F, LxwCellColor(C.FontColor));
  else if (FDefault.OwnColor()) format_set_font_color(F, LxwCellColor(FDefault.Color));
  // (else the theme's text colour, which the library writes)
  // The library's default font, which the package's default font replaces,
  // stands for every font equal to it: a font of its name and size is told
  // apart by the default character set, which the font shows the same with.
  if (Name == TXLSFont().Name && Size == TXLSFont().Size) format_set_font_charset(F, 1);
}

lxw_format* TXLSFormatCache::Plain() {
  if (!FPlain) {
    FPlain = workbook_add_format(FWorkbook);
    if (!FPlain) throw EXLSModelError(QStringLiteral("No memory for a cell format."));
    // With a font of the workbook's own, even the plain format names it in full, so it does not
    // fall back to the library's font.
    if (XLSOwnDefaultFont(FDefault)) SetFont(FPlain, TXLSCell());
  }
  return FPlain;
}

std::string XLSPutDefaultFont(const std::string& Styles, const TXLSFont& Default, const String& FileName) {
  const size_t Fonts = Styles.find("<fonts");
  // Each search starts where the previous one ended, so the first <font> must lie after <fonts. A
  // missing marker passes npos down the chain and fails at the single check.
  const size_t First = Fonts == std::string::npos ? Fonts : Styles.find("<font>", Fonts);
  const size_t FirstEnd = First == std::string::npos ? First : Styles.find("</font>", First);
  const size_t FontsEnd = FirstEnd == std::string::npos ? FirstEnd : Styles.find("</fonts>", FirstEnd);
  if (FontsEnd == std::string::npos)
    throw EXLSModelError(QStringLiteral("Cannot write \"%1\": the default font is not where it was written.").arg(FileName));
  char Size[32];
  char Rgb[16];
  std::snprintf(Rgb, sizeof Rgb, "FF%06X", unsigned(LxwColor(Default.Color)));
  // No colour becomes auto, clWindowText becomes theme 1, and any other colour an opaque RGB:
  // clRed gives "FFFF0000".
  const std::string Color = Default.Color == clNone         ? "auto=\"1\""
                            : Default.Color == clWindowText ? "theme=\"1\""
                                                            : "rgb=\"" + std::string(Rgb) + "\"";
  // The size text is the characters of the buffer up to the count that FloatToShortestText
  // returns.
  const std::string Font = "<font><sz val=\"" + std::string(Size, size_t(FloatToShortestText(Default.Size, Size))) +
                           "\"/><color " + Color + "/><name val=\"" + Default.Name.toHtmlEscaped().toStdString() +
                           "\"/></font>";
  std::string Out = Styles.substr(0, First) + Font;
  // the fonts after it, with the automatic colour in place of its mark
  const std::string Mark = "<color indexed=\"" + std::to_string(AutoColorMark) + "\"/>";
  // FirstEnd + 7 skips the 7 characters of "</font>". Marks found after </fonts> are left as they
  // are, so only font colours change.
  for (size_t Pos = FirstEnd + 7;;) {
    const size_t M = Styles.find(Mark, Pos);
    if (M == std::string::npos || M > FontsEnd) {
      Out.append(Styles, Pos, std::string::npos);
      break;
    }
    Out.append(Styles, Pos, M - Pos);
    Out += "<color auto=\"1\"/>";
    Pos = M + Mark.size();
  }
  return Out;
}

lxw_format* TXLSFormatCache::Row(TXLSVAlign VAlign) {
  TXLSCell Style;
  Style.VAlign = VAlign;
  // Row styles go through Get, so a row shares its format with any cell style equal to it.
  return Get(Style, String());
}

void XLSCheckWrite(lxw_error E, const String& FileName, const String& Step) {
  if (E != LXW_NO_ERROR)
    throw EXLSModelError(QStringLiteral("Cannot write \"%1\": %2 (%3).")
                             .arg(FileName, Step, QString::fromUtf8(lxw_strerror(E))));
}

lxw_error XLSCloseWorkbook(lxw_workbook* W) {
  // The C number locale is held only across workbook_close, which is where the numbers are
  // printed.
  const TCNumberLocale CNumbers;
  return workbook_close(W);
}

void XLSCloseWorkbookChecked(lxw_workbook* W, const String& FileName) {
  // errno is cleared first, so a non-zero value afterwards comes from the close and not from an
  // earlier call.
  errno = 0;
  const lxw_error E = XLSCloseWorkbook(W);
  const int Err = errno;
  switch (E) {
    case LXW_NO_ERROR: return;
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
      // a file the library wrote or read failed: the system says why
      if (Err != 0)
        throw EXLSModelError(QStringLiteral("Cannot write \"%1\": %2.").arg(FileName, SysErrorMessage(Err)));
      // With errno still 0 there is no system cause, and the library's own message is reported
      // below.
      break;
    default: break;
  }
  XLSCheckWrite(E, FileName, QStringLiteral("closing the workbook"));
}

namespace {

// The conditional formats (custom icon thresholds are not written).
void WriteCondFormats(lxw_worksheet* WS, const TXLSWorksheet& S, const String& FileName) {
  for (const TXLSCondFormat& F : S.CondFormats()) {
    // Zero-initialised, so fields not set here keep the library's defaults.
    lxw_conditional_format CF{};
    switch (F.Kind) {
      case TXLSCondFormat::DataBar:
        CF.type = LXW_CONDITIONAL_DATA_BAR;
        // Bounds of 0 and 0 leave the bar's minimum and maximum automatic; any other pair sets
        // both as fixed numbers.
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
    // The model counts rows and columns from 1 and the library from 0. The last row is Row +
    // RowCount - 2, so Row 2 with RowCount 3 spans library rows 1 to 3.
    XLSCheckWrite(worksheet_conditional_format_range(WS, lxw_row_t(F.Row - 1), lxw_col_t(F.Col - 1),
                                             lxw_row_t(F.Row + F.RowCount - 2), lxw_col_t(F.Col + F.ColCount - 2), &CF),
          FileName, QStringLiteral("conditional format at %1%2").arg(XLSColumnName(F.Col)).arg(F.Row));
  }
}

}  // namespace

void XLSWriteLayout(lxw_worksheet* WS, const TXLSWorksheet& S, TXLSFormatCache& Formats, const String& FileName) {
  std::set<int> Columns;  // of their own width or format
  for (const auto& [Col, Width] : S.ColumnWidths()) Columns.insert(Col);
  for (const auto& [Col, Format] : S.ColumnFormats()) Columns.insert(Col);
  for (const int Col : Columns) {
    const auto Own = S.ColumnWidths().find(Col);
    // A column with a format but no width of its own is written at the sheet's default width.
    const double Width = Own == S.ColumnWidths().end() ? S.DefaultColumnWidth() : Own->second;
    const auto Format = S.ColumnFormats().find(Col);
    lxw_format* F = Format == S.ColumnFormats().end() ? nullptr : Formats.Get(Format->second, Format->second.NumberFormat);
    XLSCheckWrite(worksheet_set_column(WS, lxw_col_t(Col - 1), lxw_col_t(Col - 1), Width, F),
                  FileName, QStringLiteral("column width"));
  }
  if (S.FreezeRow() > 0 || S.FreezeCol() > 0)
    worksheet_freeze_panes(WS, lxw_row_t(S.FreezeRow()), lxw_col_t(S.FreezeCol()));
  if (S.HasAutoFilter()) {
    int R, Cl, RC, CC;
    S.AutoFilter(R, Cl, RC, CC);
    XLSCheckWrite(worksheet_autofilter(WS, lxw_row_t(R - 1), lxw_col_t(Cl - 1), lxw_row_t(R + RC - 2), lxw_col_t(Cl + CC - 2)),
          FileName, QStringLiteral("auto filter"));
  }
  WriteCondFormats(WS, S, FileName);
  const TXLSPageSetup& P = S.PageSetup();
  // A print zoom wins over fitting to pages; both are never written.
  if (P.Zoom > 0) worksheet_set_print_scale(WS, uint16_t(P.Zoom));
  else if (P.FitToPages) worksheet_fit_to_pages(WS, uint16_t(P.FitWide), uint16_t(P.FitTall));
  if (P.Orientation == 2) worksheet_set_landscape(WS);
  else if (P.Orientation == 1) worksheet_set_portrait(WS);
  if (P.PaperSize > 0) worksheet_set_paper(WS, uint8_t(P.PaperSize));
  if (P.FirstPageNumber > 0) {
    worksheet_set_start_page(WS, uint16_t(P.FirstPageNumber));
    // the library writes the page settings, and the first page's number with
    // them, only once one of them is set
    if (P.Orientation == 0) worksheet_set_portrait(WS);
  }
  const std::array<double, 6>& M = P.Margins;  // -1 leaves the library's default
  // Once any of the four margins is set, all four are passed together, the unset ones as -1.
  if (M[0] >= 0 || M[1] >= 0 || M[2] >= 0 || M[3] >= 0) worksheet_set_margins(WS, M[0], M[1], M[2], M[3]);
  lxw_header_footer_options Header{}, Footer{};
  Header.margin = M[4], Footer.margin = M[5];
  // A header is written when it has text or a margin of its own above 0; the footer below follows
  // the same rule.
  if (!P.Header.isEmpty() || M[4] > 0)
    XLSCheckWrite(worksheet_set_header_opt(WS, P.Header.toUtf8().constData(), &Header), FileName, QStringLiteral("header"));
  if (!P.Footer.isEmpty() || M[5] > 0)
    XLSCheckWrite(worksheet_set_footer_opt(WS, P.Footer.toUtf8().constData(), &Footer), FileName, QStringLiteral("footer"));
  if (S.WindowZoom() > 0) worksheet_set_zoom(WS, uint16_t(S.WindowZoom()));
}

String XLSTempFileBeside(const String& Target) {
  try {
    return CreateFileBeside(Target);
  } catch (const EFCreateError& E) {
    throw EXLSModelError(E.Message());
  }
}

void XLSReplaceWith(const String& TempName, const String& Target) {
  try {
    ReplaceFileWith(TempName, Target);
  } catch (const EFCreateError& E) {
    throw EXLSModelError(E.Message());
  }
}

void XLSRewritePackageParts(const String& Package, const std::vector<std::string>& Parts, int Level,
                            const std::function<TXLSPartPieces(size_t Index, const std::string& Text)>& Rewrite,
                            const String& FileName) {
  auto Fail = [&FileName](const char* Why) {
    throw EXLSModelError(QStringLiteral("Cannot write \"%1\": %2.").arg(FileName, QString::fromUtf8(Why)));
  };
  int Err = 0;
  // The already closed package is opened again to be edited; each part replaced below takes effect
  // only at zip_close.
  zip_t* Z = zip_open(QFile::encodeName(Package).constData(), 0, &Err);
  if (!Z) Fail("the written package cannot be opened again");
  try {
    for (size_t I = 0; I < Parts.size(); ++I) {
      const zip_int64_t Index = zip_name_locate(Z, Parts[I].c_str(), 0);
      zip_stat_t St;
      if (Index < 0 || zip_stat_index(Z, zip_uint64_t(Index), 0, &St) != 0) Fail(zip_strerror(Z));
      // The part is read whole into a buffer of its stored size, and a short read counts as a
      // failure.
      std::string Text(size_t(St.size), '\0');
      zip_file_t* F = zip_fopen_index(Z, zip_uint64_t(Index), 0);
      const bool Read = F && zip_fread(F, Text.data(), St.size) == zip_int64_t(St.size);
      if (F) zip_fclose(F);
      if (!Read) Fail(zip_strerror(Z));
      const TXLSPartPieces Pieces = Rewrite(I, Text);
      // The fragments are referenced, not copied (no free flag), which is why the pieces must stay
      // valid until the package is closed.
      zip_source_t* Src = zip_source_buffer_fragment(Z, Pieces.data(), Pieces.size(), 0);
      if (!Src || zip_file_replace(Z, zip_uint64_t(Index), Src, 0) != 0) {
        if (Src) zip_source_free(Src);
        Fail(zip_strerror(Z));
      }
      // Each replaced part is compressed again at the caller's level.
      SetDeflateLevel(Z, zip_uint64_t(Index), Level);
    }
  } catch (...) {
    // Discarding drops every replacement made so far, leaving the file on disk as it was.
    zip_discard(Z);
    throw;
  }
  if (zip_close(Z) != 0) {
    // The message is copied before zip_discard frees the archive it belongs to.
    const std::string Why = zip_strerror(Z);
    zip_discard(Z);
    Fail(Why.c_str());
  }
}

// What both ways of writing a workbook (the model's SaveAs and the row-by-row
// stream) share on top of libxlsxwriter and libzip: cell formats shared by
// equal cell styles, the sheet's layout, the temporary file beside the target
// that replaces it at the end, and parts of the written package rewritten.
#pragma once

#include "vXLSModel.h"

#include <QFileDevice>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <xlsxwriter.h>
#include <zip.h>

// The file formats of cell styles, shared by equal styles. Cells take the
// name, size and colour of their font from the workbook's default font
// (Default) unless they have their own. The library writes its own default
// font, and the theme's text colour for the automatic one: a workbook of
// another default font is written with the fonts of its formats named in
// full, and then has its default font and automatic colours put in its
// package (XLSPutDefaultFont).
class TXLSFormatCache {
public:
  explicit TXLSFormatCache(lxw_workbook* W, const TXLSFont& Default = TXLSFont()) : FWorkbook(W), FDefault(Default) {}
  // The format of a cell's style with the number format given (the cell's
  // own is not looked at); nullptr for the plain style.
  lxw_format* Get(const TXLSCell& C, const String& NumberFormat);
  // The plain format given to a cell to keep it from its column's format.
  lxw_format* Plain();
  // The format of a row of the given alignment, nullptr for none.
  lxw_format* Row(TXLSVAlign VAlign);

private:
  // Sets the font of a format for the cell's style.
  void SetFont(lxw_format* F, const TXLSCell& C) const;
  using TKey = std::tuple<String, bool, bool, bool, String, double, int, int, std::array<TXLSBorder, 4>, bool, bool,
                          int, int, int, int, int, bool, int>;
  lxw_workbook* FWorkbook;
  TXLSFont FDefault;
  std::map<TKey, lxw_format*> FFormats;
  lxw_format* FPlain = nullptr;
};

// Whether a workbook of that default font needs it put in its written package.
inline bool XLSOwnDefaultFont(const TXLSFont& Default) { return Default != TXLSFont(); }
// The package's style part with the default font Default in place of the
// library's, and the automatic colour in place of the mark the formats gave it.
std::string XLSPutDefaultFont(const std::string& Styles, const TXLSFont& Default, const String& FileName);

// Raises EXLSModelError naming the file and the step when E is an error.
void XLSCheckWrite(lxw_error E, const String& FileName, const String& Step);
// Closes the workbook, which writes its package. libxlsxwriter prints the
// package's numbers (widths, heights, margins, font sizes, cell values) with
// the C library's printf, so they are printed in the C locale here: with a
// point, whatever the user's locale.
lxw_error XLSCloseWorkbook(lxw_workbook* W);
// The same for a workbook to be kept: raises EXLSModelError naming FileName
// when writing the package fails, with the system's cause when a file
// operation failed (a full disk, a size limit), which the library's own
// message ("Zip generic error ZIP_ERRNO...") does not name.
void XLSCloseWorkbookChecked(lxw_workbook* W, const String& FileName);
// The sheet's layout around its cells: column widths and formats, panes, the
// auto filter, conditional formats, page setup and zoom.
void XLSWriteLayout(lxw_worksheet* WS, const TXLSWorksheet& S, TXLSFormatCache& Formats, const String& FileName);

// A temporary file beside Target, to be written and then put in its place.
String XLSTempFileBeside(const String& Target);
// Puts the written temporary file in place of Target, with the mode a new
// file gets, or the one Target had.
void XLSReplaceWith(const String& TempName, const String& Target);

// The pieces of a part's new text; they stay valid until the package is closed.
using TXLSPartPieces = std::vector<zip_buffer_fragment_t>;
// Rewrites parts of a written package: Rewrite gets the text of each part
// named (in order) and gives the pieces of its new text, which is deflated at
// Level. Raises EXLSModelError naming FileName when the package cannot be
// rewritten; the package is then left as it was.
void XLSRewritePackageParts(const String& Package, const std::vector<std::string>& Parts, int Level,
                            const std::function<TXLSPartPieces(size_t Index, const std::string& Text)>& Rewrite,
                            const String& FileName);

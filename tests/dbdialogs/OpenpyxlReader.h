// Reads a workbook with openpyxl (Debian's /usr/bin/python3) into JSON.
#pragma once

#include "System.h"
#include "../PythonRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

// The workbook as openpyxl reads it: its default font (name, size and how
// its colour is given: "auto" (also when it names none), "theme" or the
// colour); per sheet its cells (value, type, number format, bold, font name,
// colour, how the colour is given and size, fill, alignments (None at the default),
// indent, text rotation, shrinking, the border of each side as style and
// colour), column widths, the defaults of columns and rows (base and default
// column width, default row height), the horizontal alignments of formatted columns, row
// heights, panes, auto filter, conditional formats, zoom and page setup
// (margins, headers and footers included; a value left out as its default);
// formulas as written and, read again with data_only, their stored results;
// and the anchors of the pictures of each drawing part.
inline QJsonObject ReadWithOpenpyxl(const String& FileName) {
  // The cells the file holds are read as stored (ws._cells): walking the rows
  // would make every cell up to the last one, seconds for a sheet reaching its
  // last row.
  const TPythonRun P = RunPython(QStringLiteral(R"PY(
import json, sys, datetime, zipfile, openpyxl
from openpyxl.xml.functions import fromstring
from openpyxl.drawing.spreadsheet_drawing import SpreadsheetDrawing
wb = openpyxl.load_workbook(sys.argv[1])
cached = openpyxl.load_workbook(sys.argv[1], data_only=True)
out = {"active": wb.active.title, "sheets": []}
def rgb(c):  # a colour given as such; None for the automatic one
    return None if c is None or c.type != "rgb" else c.rgb
def nondefault(v, d):  # None for a value at the default
    return None if v == d else v
def dflt(v, d):  # a value the file leaves out at its default
    return d if v is None else v
def kind(c):  # how a font's colour is given (none given: the automatic one)
    return "auto" if c is None else c.rgb if c.type == "rgb" else "theme" if c.type == "theme" else \
        "auto" if c.auto or (c.type == "indexed" and c.indexed == 64) else c.type
f0 = wb._fonts[0]
out["font"] = [f0.name, f0.sz, kind(f0.color)]
for ws in wb.worksheets:
    cells = {}
    for c in list(ws._cells.values()):
        if c.value is None and not c.font.b and c.fill.fill_type != "solid":
            continue
        v = c.value
        if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
            v = v.isoformat()
        cells[c.coordinate] = {"v": v, "t": c.data_type, "f": c.number_format, "b": bool(c.font.b),
                               "color": rgb(c.font.color), "font": c.font.name,
                               "colorkind": kind(c.font.color),
                               "fill": c.fill.fgColor.rgb if c.fill.fill_type == "solid" else None,
                               "border": c.border.left.style, "wrap": bool(c.alignment.wrap_text),
                               "valign": nondefault(c.alignment.vertical, "bottom"),
                               "halign": nondefault(c.alignment.horizontal, "general"),
                               "indent": c.alignment.indent, "rotation": c.alignment.textRotation,
                               "shrink": bool(c.alignment.shrink_to_fit), "size": c.font.sz,
                               "borders": [[s.style, rgb(s.color)]
                                           for s in (c.border.left, c.border.right, c.border.top, c.border.bottom)],
                               "cached": cached[ws.title][c.coordinate].value}
    cf = []
    for rng in ws.conditional_formatting:
        for r in rng.rules:
            e = {"range": str(rng.sqref), "type": r.type}
            if r.dataBar is not None:
                e.update(cfvo=[[v.type, v.val] for v in r.dataBar.cfvo], color=r.dataBar.color.rgb,
                         show=r.dataBar.showValue)
            if r.colorScale is not None:
                e.update(cfvo=[[v.type, v.val] for v in r.colorScale.cfvo],
                         colors=[c.rgb for c in r.colorScale.color])
            if r.iconSet is not None:
                e.update(icons=r.iconSet.iconSet, show=r.iconSet.showValue)
            cf.append(e)
    ps = ws.page_setup
    pm = ws.page_margins
    out["sheets"].append({"name": ws.title, "cells": cells, "widthA": ws.column_dimensions["A"].width,
                          "widths": {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth},
                          "defaults": [ws.sheet_format.baseColWidth, ws.sheet_format.defaultColWidth,
                                       ws.sheet_format.defaultRowHeight],
                          "colalign": {k: d.alignment.horizontal for k, d in ws.column_dimensions.items() if d.has_style},
                          "heights": {str(k): d.height for k, d in ws.row_dimensions.items() if d.height},
                          "panes": ws.freeze_panes, "filter": ws.auto_filter.ref, "cf": cf,
                          "zoom": ws.sheet_view.zoomScale,
                          "page": {"scale": dflt(ps.scale, 100), "fitTall": dflt(ps.fitToHeight, 1),
                                   "fitWide": dflt(ps.fitToWidth, 1),
                                   "fit": bool(ws.sheet_properties.pageSetUpPr and ws.sheet_properties.pageSetUpPr.fitToPage),
                                   "orientation": ps.orientation, "paper": ps.paperSize,
                                   "first": dflt(ps.firstPageNumber, 1) if ps.useFirstPageNumber else None,
                                   "margins": [pm.left, pm.right, pm.top, pm.bottom, pm.header, pm.footer],
                                   "headers": [[p.text, p.font, p.size, p.color] for hf in (ws.oddHeader, ws.oddFooter)
                                               for p in (hf.left, hf.center, hf.right)]}})
pictures = {}
with zipfile.ZipFile(sys.argv[1]) as z:
    for n in z.namelist():
        if n.startswith("xl/drawings/drawing") and n.endswith(".xml"):
            d = SpreadsheetDrawing.from_tree(fromstring(z.read(n)))
            pictures[n] = [{"col": a._from.col, "row": a._from.row, "colOff": a._from.colOff, "rowOff": a._from.rowOff,
                            "cx": a.pic.spPr.xfrm.ext.width, "cy": a.pic.spPr.xfrm.ext.height}
                           for a in d.twoCellAnchor + d.oneCellAnchor if a.pic is not None]
out["pictures"] = pictures
print(json.dumps(out, default=str))
)PY"),
                                 {FileName});
  EXPECT_TRUE(P.Finished) << FileName.toStdString() << ": " << P.Err.toStdString();
  EXPECT_EQ(P.ExitCode, 0) << P.Err.toStdString();
  return QJsonDocument::fromJson(P.Out).object();
}

// A part of a package as it is stored, read by Python's zip reader.
inline String PartText(const String& File, const char* Part) {
  return QString::fromUtf8(
      RunPython(QStringLiteral("import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
                {File, QString::fromLatin1(Part)})
          .Out);
}

// The first sheet of a workbook read.
inline QJsonObject Sheet0(const QJsonObject& Book) {
  const QJsonArray Sheets = Book[QStringLiteral("sheets")].toArray();
  return Sheets.isEmpty() ? QJsonObject() : Sheets[0].toObject();
}
// A cell's property; null for a cell the reader did not list (no value, not bold, not filled).
inline QJsonValue SheetV(const QJsonObject& Sheet, const char* Ref, const char* Key = "v") {
  const QJsonValue R =
      Sheet[QStringLiteral("cells")].toObject()[QString::fromLatin1(Ref)].toObject()[QString::fromLatin1(Key)];
  return R.isUndefined() ? QJsonValue() : R;
}

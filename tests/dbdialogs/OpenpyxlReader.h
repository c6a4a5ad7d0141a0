// Reads a workbook with openpyxl (Debian's /usr/bin/python3) into JSON.
#pragma once

#include "System.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

// The workbook as openpyxl reads it: per sheet its cells (value, type, number
// format, bold, font colour, fill), column A's width, panes and auto filter;
// formulas as written and, read again with data_only, their stored results.
inline QJsonObject ReadWithOpenpyxl(const String& FileName) {
  QProcess P;
  P.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"), QStringLiteral(R"PY(
import json, sys, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
cached = openpyxl.load_workbook(sys.argv[1], data_only=True)
out = {"active": wb.active.title, "sheets": []}
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not c.font.b:
                continue
            v = c.value
            if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
                v = v.isoformat()
            cells[c.coordinate] = {"v": v, "t": c.data_type, "f": c.number_format, "b": bool(c.font.b),
                                   "color": c.font.color.rgb if c.font.color is not None else None,
                                   "fill": c.fill.fgColor.rgb if c.fill.fill_type == "solid" else None,
                                   "border": c.border.left.style, "wrap": bool(c.alignment.wrap_text),
                                   "cached": cached[ws.title][c.coordinate].value}
    out["sheets"].append({"name": ws.title, "cells": cells, "widthA": ws.column_dimensions["A"].width,
                          "panes": ws.freeze_panes, "filter": ws.auto_filter.ref})
print(json.dumps(out, default=str))
)PY"),
           FileName});
  P.waitForFinished(30000);
  EXPECT_EQ(P.exitCode(), 0) << P.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(P.readAllStandardOutput()).object();
}


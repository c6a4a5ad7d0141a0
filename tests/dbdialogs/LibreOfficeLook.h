// Reads workbooks as LibreOffice shows them: soffice converts them to flat
// spreadsheet documents, and Debian's /usr/bin/python3 reads those into JSON.
#pragma once

#include "System.h"
#include "../PythonRunner.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

// Files converted by one run of soffice (Options before its --convert-to,
// such as an input filter) to the format To, into Dir: the converted files,
// named as their sources with the extension Ext; Said gets what soffice wrote
// to its standard error. A missing soffice fails the test (and gives no files).
inline QStringList ConvertWithLibreOffice(const QStringList& Files, const String& Dir, const QStringList& Options,
                                          const String& To, const String& Ext, QByteArray* Said = nullptr) {
  const String Soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (Soffice.isEmpty()) {
    ADD_FAILURE() << "soffice is missing: tools/setup installs it (libreoffice-calc-nogui)";
    return {};
  }
  QProcess P;
  // a profile of its own, so that runs side by side do not meet in one office
  P.start(Soffice, QStringList{QStringLiteral("-env:UserInstallation=") +
                                   QUrl::fromLocalFile(Dir + QStringLiteral("/lo-profile")).toString(),
                               QStringLiteral("--headless")} +
                       Options +
                       QStringList{QStringLiteral("--convert-to"), To, QStringLiteral("--outdir"), Dir} + Files);
  EXPECT_TRUE(P.waitForFinished(300000));
  if (Said) *Said = P.readAllStandardError();
  QStringList Out;
  for (const String& F : Files) Out << QDir(Dir).filePath(QFileInfo(F).completeBaseName() + u'.' + Ext);
  return Out;
}

// Each workbook (by its file's base name) as LibreOffice shows it: per sheet
// the widths of its first four columns, the heights of its first three rows
// and of its 20th (a row of the sheet's default height), in inches, and each cell
// holding a text with the look of its style: font, size, weight and colour
// ("auto" for the automatic one), background, horizontal alignment and
// indent, wrapping, shrinking, vertical alignment, borders and rotation (each
// also where the style leaves it at LibreOffice's default). The flat documents are written into Dir; one run of soffice reads
// all the workbooks. A missing soffice fails the test.
inline QJsonObject ReadWithLibreOffice(const QStringList& Files, const String& Dir) {
  QByteArray Said;
  const QStringList Flat = ConvertWithLibreOffice(Files, Dir, {}, QStringLiteral("fods"), QStringLiteral("fods"), &Said);
  if (Flat.isEmpty()) return {};
  const TPythonRun Py = RunPython(QStringLiteral(R"PY(
import json, os, sys
import xml.etree.ElementTree as ET
NS = {"office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
      "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
      "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
      "svg": "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"}
def q(p):
    a, b = p.split(":")
    return "{%s}%s" % (NS[a], b)
# what a cell shows, with the value a style shows without it
LOOK = {"style:font-name": None, "fo:font-size": None, "fo:font-weight": "normal", "fo:background-color": "transparent",
        "fo:text-align": None, "fo:margin-left": "0in", "fo:wrap-option": "no-wrap", "style:shrink-to-fit": "false",
        "style:vertical-align": "automatic", "fo:border": "none", "fo:border-left": "none", "fo:border-right": "none",
        "fo:border-top": "none", "fo:border-bottom": "none", "style:rotation-angle": "0"}
def read(path):
    doc = ET.parse(path).getroot()
    faces = {f.get(q("style:name")): f.get(q("svg:font-family")).strip("'")
             for f in doc.iter(q("style:font-face"))}
    styles = {}
    default = {}
    for sect in ("office:styles", "office:automatic-styles"):
        for s in doc.find(q(sect)):
            props = {}
            for child in s:
                props.update(child.attrib)
            if s.tag == q("style:default-style") and s.get(q("style:family")) == "table-cell":
                default = props
            elif s.tag == q("style:style"):
                styles[(s.get(q("style:family")), s.get(q("style:name")))] = (s.get(q("style:parent-style-name")), props)
    def look(name):  # a cell style's look, its parents' and the document's under it
        chain = []
        name = name or "Default"
        while name and ("table-cell", name) in styles:
            chain.append(styles[("table-cell", name)][1])
            name = styles[("table-cell", name)][0]
            if not name and chain[-1] is not styles.get(("table-cell", "Default"), (None, None))[1]:
                name = "Default"
        props = dict(default)
        for p in reversed(chain):
            props.update(p)
        out = {k: props.get(q(k), d) for k, d in LOOK.items() if q(k) in props or d is not None}
        if "style:font-name" in out:
            out["style:font-name"] = faces.get(out["style:font-name"], out["style:font-name"])
        auto = props.get(q("style:use-window-font-color")) == "true" or q("fo:color") not in props
        out["color"] = "auto" if auto else props[q("fo:color")]
        return out
    def size(family, name, prop):
        return styles.get((family, name), (None, {}))[1].get(q(prop))
    book = []
    for t in doc.iter(q("table:table")):
        sheet = {"name": t.get(q("table:name")), "cols": [], "rows": {}, "cells": {}}
        column_styles = []  # a cell without a style of its own takes its column's
        for c in t.iter(q("table:table-column")):
            for _ in range(min(26, int(c.get(q("table:number-columns-repeated"), "1")))):
                if len(sheet["cols"]) < 4:
                    sheet["cols"].append(size("table-column", c.get(q("table:style-name")), "style:column-width"))
                column_styles.append(c.get(q("table:default-cell-style-name")))
        r = 0
        for row in t.iter(q("table:table-row")):
            height = size("table-row", row.get(q("table:style-name")), "style:row-height")
            n = int(row.get(q("table:number-rows-repeated"), "1"))
            for k in range(r, r + n):
                if k < 3 or k == 19:
                    sheet["rows"][str(k + 1)] = height
            c = 0
            for cell in row:
                if cell.tag not in (q("table:table-cell"), q("table:covered-table-cell")):
                    continue
                text = "".join(cell.itertext()).strip()
                if text and c < 26:
                    name = cell.get(q("table:style-name")) or (column_styles[c] if c < len(column_styles) else None)
                    sheet["cells"][chr(ord("A") + c) + str(r + 1)] = dict(look(name), text=text)
                c += int(cell.get(q("table:number-columns-repeated"), "1"))
            r += n
        book.append(sheet)
    return book
print(json.dumps({os.path.splitext(os.path.basename(p))[0]: read(p) for p in sys.argv[1:]}))
)PY"),
                                  Flat);
  EXPECT_TRUE(Py.Finished) << Py.Err.toStdString();
  EXPECT_EQ(Py.ExitCode, 0) << "soffice: " << Said.toStdString()
                            << "\nreader: " << Py.Err.toStdString();
  return QJsonDocument::fromJson(Py.Out).object();
}

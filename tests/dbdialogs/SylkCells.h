// Reads SYLK files as LibreOffice reads them: one run of soffice converts them
// all to flat spreadsheet documents beside the first, and each first sheet's
// cells are read from those.
#pragma once

#include "System.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// A cell as LibreOffice reads it: its value type ("float", "string"...) and
// its value (a number in the C form) or text; a date's ISO form.
struct TLoCell {
  String Type, Value, Date;
};
using TLoRows = std::vector<std::vector<TLoCell>>;

// The cells of the first sheet of each SYLK file, row by row up to the last
// cell holding a value (no rows for a file LibreOffice could not read). A
// missing soffice fails the test.
inline std::vector<TLoRows> ReadSylkFiles(const QStringList& Files) {
  std::vector<TLoRows> Books(size_t(Files.size()));
  if (Files.isEmpty()) return Books;
  const String OutDir = QFileInfo(Files[0]).absolutePath();
  const String Soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (Soffice.isEmpty()) {
    ADD_FAILURE() << "soffice is missing: tools/setup installs it (libreoffice-calc-nogui)";
    return Books;
  }
  QStringList Args{QStringLiteral("-env:UserInstallation=") +
                       QUrl::fromLocalFile(OutDir + QStringLiteral("/lo-profile")).toString(),
                   // a profile of its own, so that runs side by side do not meet in one office
                   QStringLiteral("--headless"), QStringLiteral("--infilter=SYLK"), QStringLiteral("--convert-to"),
                   QStringLiteral("fods"), QStringLiteral("--outdir"), OutDir};
  for (const String& F : Files) Args << QFileInfo(F).absoluteFilePath();
  QProcess P;
  P.start(Soffice, Args);
  EXPECT_TRUE(P.waitForFinished(300000));
  for (int B = 0; B < Files.size(); ++B) {
    QFile Out(OutDir + u'/' + QFileInfo(Files[B]).completeBaseName() + QStringLiteral(".fods"));
    if (!Out.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << "soffice wrote nothing for " << Files[B].toStdString() << ": "
                    << P.readAllStandardError().toStdString();
      continue;
    }
    TLoRows& Rows = Books[size_t(B)];
    QXmlStreamReader X(&Out);
    while (!X.atEnd()) {
      X.readNext();
      if (X.isEndElement() && X.qualifiedName() == QLatin1String("table:table")) break;
      if (!X.isStartElement()) continue;
      if (X.qualifiedName() == QLatin1String("table:table-row")) {
        Rows.emplace_back();
      } else if (X.qualifiedName() == QLatin1String("table:table-cell") && !Rows.empty()) {
        const QXmlStreamAttributes A = X.attributes();
        TLoCell C{A.value(QLatin1String("office:value-type")).toString(),
                     A.value(QLatin1String("office:value")).toString(),
                     A.value(QLatin1String("office:date-value")).toString()};
        const int Repeated = std::max(1, A.value(QLatin1String("table:number-columns-repeated")).toInt());
        const String Text = X.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        if (C.Value.isEmpty()) C.Value = Text;
        if (!C.Type.isEmpty())
          for (int I = 0; I < Repeated; ++I) Rows.back().push_back(C);
        else if (!Text.isEmpty())
          ADD_FAILURE() << "a text without a type: " << Text.toStdString();
        else
          Rows.back().insert(Rows.back().end(), size_t(std::min(Repeated, 2)), C);  // gaps; the end's many are trimmed below
      }
    }
    for (auto& R : Rows)
      while (!R.empty() && R.back().Type.isEmpty()) R.pop_back();
    while (!Rows.empty() && Rows.back().empty()) Rows.pop_back();
  }
  return Books;
}

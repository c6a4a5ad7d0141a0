// The exports of a query whose columns the statement computes: each value is
// written as its field shows it, in the text, SYLK and workbook files alike.

#include "ADODB.h"
#include "ExportFixture.h"
#include "OpenpyxlReader.h"
#include "SLKExport.h"
#include "TXTExport.h"

#include <QJsonObject>

namespace {

const char* const kStock = R"(
CREATE TABLE Stock(ID INTEGER PRIMARY KEY, Qty LONG, Price DOUBLE, Picture OLEOBJECT);
INSERT INTO Stock VALUES (1, 5, 2.5, NULL), (2, 7, NULL, x'3132'), (3, NULL, 10, NULL);
)";

// A statement and its rows in each file: the text export's delimited lines,
// the SYLK file's values (its "C;K" records) and the workbook's cells below
// the titles (value and openpyxl's type, row by row). With Change, the
// statement runs on the database after the open, and the query is requeried.
struct TQueryCase {
  const char* Sql;
  QStringList Lines;
  QStringList SylkValues;
  QStringList Cells;
  const char* Change = nullptr;
};

// The cells of the first sheet from its second row, each as its value and
// type ("10:n", "none:s"), an empty one as "-"; Columns in each row.
QStringList SheetCells(const QJsonObject& Book, int Rows, int Columns) {
  const QJsonObject Cells =
      Book[QStringLiteral("sheets")].toArray().at(0).toObject()[QStringLiteral("cells")].toObject();
  QStringList L;
  for (int R = 2; R < Rows + 2; ++R) {
    QStringList Row;
    for (int C = 0; C < Columns; ++C) {
      const QJsonObject Cell = Cells[QStringLiteral("%1%2").arg(QChar(u'A' + C)).arg(R)].toObject();
      const QJsonValue V = Cell[QStringLiteral("v")];
      Row << (Cell.isEmpty() || V.isNull() ? QStringLiteral("-")
                                           : (V.isString() ? V.toString() : QString::number(V.toDouble(), 'g', 17)) +
                                                 u':' + Cell[QStringLiteral("t")].toString());
    }
    L << Row.join(u'|');
  }
  return L;
}

}  // namespace

class ComputedColumnsExport : public ExportTest {
protected:
  void SetUp() override {
    ExportTest::SetUp();
    Con = new TADOConnection(nullptr);
    Con->SetConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(Path(QStringLiteral("stock.mdb"))));
    Con->SetCreateIfMissing(true);
    Con->Open();
    Con->Execute(QString::fromUtf8(kStock));
  }
  void TearDown() override {
    Con->Free();
    ExportTest::TearDown();
  }
  TADOConnection* Con = nullptr;
};

TEST_F(ComputedColumnsExport, EveryFileHoldsEachValueAsItsFieldShowsIt) {
  const TQueryCase Cases[] = {
      // whole numbers with a null after them, reals, whole numbers beyond 32 bits
      {"SELECT ID, Qty * 2 AS Twice, Price / 2 AS Half, Qty * 1000000000 AS Big FROM Stock ORDER BY ID",
       {"ID;Twice;Half;Big", "1;10;1.25;5000000000", "2;14;;7000000000", "3;;5;"},
       {"1", "10", "1.25", "5000000000", "2", "14", "7000000000", "3", "5"},
       {"1:n|10:n|1.25:n|5000000000:n", "2:n|14:n|-|7000000000:n", "3:n|-|5:n|-"}},
      // whole numbers with a null before them; a real and a text, a blob and
      // a number: texts of each value as the engine writes it
      {"SELECT ID, Qty * 2 AS Twice, coalesce(Price, 'none') AS Priced, coalesce(Picture, Qty) AS Stuff FROM Stock "
       "ORDER BY ID DESC",
       {"ID;Twice;Priced;Stuff", "3;;10.0;", "2;14;none;12", "1;10;2.5;5"},
       {"3", "\"10.0\"", "2", "14", "\"none\"", "\"12\"", "1", "10", "\"2.5\"", "\"5\""},
       {"3:n|-|10.0:s|-", "2:n|14:n|none:s|12:s", "1:n|10:n|2.5:s|5:s"}},
      // a real column at the open, a text at the requery
      {"SELECT ID, CASE WHEN Price IS NULL THEN 'n/a' ELSE Price END AS P FROM Stock WHERE ID = 1",
       {"ID;P", "1;n/a"},
       {"1", "\"n/a\""},
       {"1:n|n/a:s"},
       "UPDATE Stock SET Price = NULL WHERE ID = 1"},
  };
  const bool Python = QFile::exists(QStringLiteral("/usr/bin/python3"));
  for (const TQueryCase& K : Cases) {
    SCOPED_TRACE(K.Sql);
    TADOQuery Q(nullptr);
    Q.SetConnection(Con);
    Q.SQL()->SetText(QString::fromUtf8(K.Sql));
    Q.Open();
    if (K.Change) {
      Con->Execute(QString::fromUtf8(K.Change));
      Q.Requery();
    }

    TTXTExport Text(nullptr);
    Text.SetActionAfter(aaNone);
    Text.SetFillChar(QChar());
    Text.SetFieldSeparator(QStringLiteral(";"));
    Text.SetExportFile(Path(QStringLiteral("stock.txt")));
    QFile::remove(Text.ExportFile());
    EXPECT_TRUE(Text.Execute(&Q));
    EXPECT_EQ(Bytes(Text.ExportFile()).toStdString(), (K.Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toStdString());

    TSLKExport Sylk(nullptr);
    Sylk.SetActionAfter(aaNone);
    Sylk.SetExportFile(Path(QStringLiteral("stock.slk")));
    EXPECT_TRUE(Sylk.Execute(&Q));
    QStringList Values;
    for (int I = 0; I < Sylk.ExportResult()->Count(); ++I)
      if (const String L = Sylk.ExportResult()->Strings(I); L.startsWith(QLatin1String("C;K"))) Values << L.mid(3);
    EXPECT_EQ(Values.join(u' ').toStdString(), K.SylkValues.join(u' ').toStdString());

    if (!Python) continue;
    TvXLSExport Book(nullptr);
    Book.SetActionAfter(aaNone);
    Book.SetOptions({xleExportTitles});
    Book.SetExportFile(Path(QStringLiteral("stock.xlsx")));
    QFile::remove(Book.ExportFile());
    EXPECT_TRUE(Book.ExportDBTable(&Q));
    EXPECT_EQ(SheetCells(ReadWithOpenpyxl(Book.ExportFile()), int(K.Cells.size()), Q.FieldCount()).join(u'\n').toStdString(),
              K.Cells.join(u'\n').toStdString());
  }
}

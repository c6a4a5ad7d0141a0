// The data-aware picture converting every record of a table of 2-megapixel
// JPEG pictures to BMP and back (time, and the peak memory beside the rows'
// blobs), and the data grid saver writing and reading a grid of 200 columns
// (the aim: within 50 ms).
#include "ADODB.h"
#include "DB.h"
#include "Dialogs.h"
#include "Forms.h"
#include "PropSaveFile.h"
#include "PropSaveGrids.h"
#include "vDBGrid.h"
#include "vDBImage.h"
#include "vpictool.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// ru_maxrss is the process's peak resident size in kilobytes on Linux. It never falls, so a later
// reading minus an earlier one is the growth of the peak.
long PeakRssKb() {
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return U.ru_maxrss;
}

// The connection is owned by Owner, so it is freed with the form. Without the login prompt no
// dialog opens, and the database file is created inside the temporary directory.
TADOConnection* OpenDb(TComponent* Owner, const QTemporaryDir& Dir) {
  auto* Con = new TADOConnection(Owner);
  Con->SetConnectionString(
      QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(Dir.filePath(QStringLiteral("p.mdb"))));
  Con->SetLoginPrompt(false);
  Con->SetCreateIfMissing(true);
  Con->Open();
  return Con;
}

// Runs with 50 and with 500 records. Every record stores the same picture as JPEG, and one
// iteration converts all records to BMP and then back to JPEG.
void BM_ConvertAll500JpegToBmpAndBack(benchmark::State& State) {
  const int Records = int(State.range(0));
  QTemporaryDir Dir;
  auto* Form = new TForm(nullptr);
  TADOConnection* Con = OpenDb(Form, Dir);
  Con->Execute(QStringLiteral("CREATE TABLE Pics(ID INTEGER PRIMARY KEY, Photo BLOB)"));
  auto* Q = new TADOQuery(Form);
  Q->SetConnection(Con);
  Q->SQL()->SetText(QStringLiteral("SELECT * FROM Pics ORDER BY ID"));
  Q->Open();
  // 1600 × 1250 = 2,000,000 pixels.
  QImage Img(1600, 1250, QImage::Format_RGB32);  // 2 megapixels
  Img.fill(Qt::white);
  {
    QPainter P(&Img);
    // Forty rectangles, each placed 40 px further right and 30 px further down, with hues from 0
    // to 351. This keeps the picture from being a flat colour.
    for (int I = 0; I < 40; ++I) P.fillRect(I * 40, I * 30, 200, 150, QColor::fromHsv(I * 9, 200, 220));
  }
  TPicture Pic;
  Pic.Bitmap()->SetImage(Img);
  for (int I = 0; I < Records; ++I) {
    Q->Append();
    Q->FieldByName(QStringLiteral("ID"))->SetAsInteger(I + 1);
    SavePictureToField(Q->FieldByName(QStringLiteral("Photo")), &Pic, TvGraphicType::gtJPG);
    Q->Post();
  }
  auto* Src = new TDataSource(Form);
  Src->SetDataSet(Q);
  auto* View = new TvDBImage(Form);
  View->SetParent(Form);
  View->SetDataSource(Src);
  View->SetDataField(QStringLiteral("Photo"));
  // Taken after the table is filled, so the growth covers only the conversions.
  const long Before = PeakRssKb();
  for (auto _ : State) {
    // One answer is queued before each of the two conversions, because each conversion asks once.
    DialogRunner().Answer(mrYes);  // "Continue?"
    View->ConvertRecords(TvGraphicType::gtBMP, true);
    DialogRunner().Answer(mrYes);
    View->ConvertRecords(TvGraphicType::gtJPG, true);
  }
  State.counters["records"] = Records;
  // Kilobytes divided by 1024 give megabytes.
  State.counters["peak_rss_growth_MB"] = double(PeakRssKb() - Before) / 1024.0;
  // The form owns the connection, query, source, view and everything else created with it as
  // owner.
  Form->Free();
}
BENCHMARK(BM_ConvertAll500JpegToBmpAndBack)->Arg(50)->Arg(500)->Iterations(1)->Unit(benchmark::kSecond);

// The table has ID plus 200 text columns. The saver stores the grid's column properties in an ini
// file, then reads them back.
void BM_SaveAndReadGrid200Columns(benchmark::State& State) {
  QTemporaryDir Dir;
  auto* Form = new TForm(nullptr);
  // The names "F", "q" and "g" are the keys the saver uses: the form key is "F", and the grid is
  // listed by its name "g".
  Form->SetName(QStringLiteral("F"));
  TADOConnection* Con = OpenDb(Form, Dir);
  String Create = QStringLiteral("CREATE TABLE Wide(ID INTEGER PRIMARY KEY");
  // Yields ", C0 TEXT(20)" through ", C199 TEXT(20)", and the closing parenthesis is appended in
  // Execute.
  for (int I = 0; I < 200; ++I) Create += QStringLiteral(", C%1 TEXT(20)").arg(I);
  Con->Execute(Create + QStringLiteral(")"));
  auto* Q = new TADOQuery(Form);
  Q->SetName(QStringLiteral("q"));
  Q->SetConnection(Con);
  Q->SQL()->SetText(QStringLiteral("SELECT * FROM Wide"));
  Q->Open();
  auto* Src = new TDataSource(Form);
  Src->SetDataSet(Q);
  auto* Grid = new TvDBGrid(Form);
  Grid->SetName(QStringLiteral("g"));
  Grid->SetParent(Form);
  Grid->SetDataSource(Src);
  auto* PS = new TPropSaveFile(Form);
  PS->SetFileName(Dir.filePath(QStringLiteral("s.ini")));
  // Loaded before any save, while the file in the new directory does not exist yet.
  PS->LoadFile();
  auto* Main = new TPropSaveMain(Form);
  Main->SetPropSaveFile(PS);
  Main->SetFormKey(QStringLiteral("F"));
  auto* Saver = new TvDBGridsPropSave(Form);
  Saver->SetPropSaveMain(Main);
  Saver->SetStoreColumnsProp(true);
  Saver->Components()->Add(QStringLiteral("g"));
  // Each iteration writes all properties and then reads them back.
  for (auto _ : State) {
    Main->SaveProperties();
    Main->ReadProperties();
  }
  Form->Free();
}
BENCHMARK(BM_SaveAndReadGrid200Columns)->Unit(benchmark::kMillisecond);

}  // namespace

// The data-aware picture view over a real SQLite table through the ADO-like
// layer: pictures shown by kind, the empty and unreadable cases, changes stored
// back at once, the size limit, the format conversion and the button bar.
#include "vDBImage.h"

#include "../dbudb/UdbFixture.h"
#include "Clipbrd.h"
#include "Dialogs.h"
#include "Jpeg.h"
#include "Menus.h"
#include "PngImage.h"
#include "vImageEdit.h"
#include "vdlg.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <sys/resource.h>

namespace {

// Paints a red block over the top-left quarter and a blue block over the bottom-right quarter of a
// white image, so any mirroring or swapping changes the pixels that are compared. For odd sizes
// the two blocks share the middle row and column. For example, with 5 x 5 red covers 0..2 and blue
// starts at 2, and blue wins because it is painted last. Even a 1-pixel-wide image such as 1 x
// 5000 gets both colours.
QImage Sample(int W, int H) {
  QImage Img(W, H, QImage::Format_RGB32);
  Img.fill(Qt::white);
  QPainter P(&Img);
  P.fillRect(0, 0, (W + 1) / 2, (H + 1) / 2, QColor(200, 30, 40));
  P.fillRect(W / 2, H / 2, W - W / 2, H - H / 2, QColor(20, 40, 210));
  return Img;
}

QByteArray BmpBytes(const QImage& Img) {
  // Encodes through TBitmap's own saving, which is the form that KindOf and Decoded recognise by
  // its "BM" prefix.
  TBitmap B;
  B.SetImage(Img);
  return B.SaveToBytes();
}

// The process's peak resident memory so far, in kilobytes.
long PeakKB() {
  // Zero-initialised, so a failing getrusage leaves 0 instead of garbage; only the difference
  // between two readings is used.
  rusage U{};
  getrusage(RUSAGE_SELF, &U);
  return U.ru_maxrss;
}

// Bitwise reflected CRC-32 without a table, starting from all ones and inverted at the end. This
// is the checksum PNG puts after each chunk.
quint32 Crc32(const QByteArray& Data) {
  quint32 C = 0xFFFFFFFFu;
  for (char Ch : Data) {
    C ^= quint8(Ch);
    // 0u - (C & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // XORed in only for set bits, with no branch.
    for (int K = 0; K < 8; ++K) C = (C >> 1) ^ (0xEDB88320u & (0u - (C & 1u)));
  }
  return ~C;
}

// Writes the low Bytes bytes of V most significant first, overwriting in place; for example, 60000
// in four bytes becomes 00 00 EA 60. Data must already reach At + Bytes.
void PutBE(QByteArray& Data, int At, int Bytes, quint32 V) {
  for (int I = Bytes - 1; I >= 0; --I, V >>= 8) Data[At + I] = char(V & 0xFF);
}

// A small PNG whose header claims W x H pixels (its checksum made right).
QByteArray PngClaiming(int W, int H) {
  // Starts from a genuine 4 x 4 PNG, so every byte after the header stays a valid image and only
  // the claimed size is false.
  QByteArray Data = EncodePng(Sample(4, 4));
  // Signature (8), chunk length (4), "IHDR" (4), then width and height.
  PutBE(Data, 16, 4, quint32(W));
  PutBE(Data, 20, 4, quint32(H));
  // The IHDR checksum covers the 4 type bytes and the 13 data bytes (17 bytes from offset 12) and
  // sits right after them at 29. Recomputing it keeps the file failing only because of its size,
  // not its checksum.
  PutBE(Data, 29, 4, Crc32(Data.mid(12, 17)));
  return Data;
}

// A small JPEG whose frame header claims W x H pixels.
QByteArray JpegClaiming(int W, int H) {
  QByteArray Data = EncodeJpeg(Sample(8, 8), 90);
  // Starts past the two-byte start marker and stops at the first frame header found, baseline (C0)
  // or progressive (C2). The bound keeps bytes up to I + 8 inside the data.
  for (int I = 2; I + 9 < Data.size(); ++I)
    if (quint8(Data[I]) == 0xFF && (quint8(Data[I + 1]) == 0xC0 || quint8(Data[I + 1]) == 0xC2)) {
      // After the marker come a 2-byte length and a 1-byte precision, then height and width, each
      // in 2 bytes, so they sit at I + 5 and I + 7.
      PutBE(Data, I + 5, 2, quint32(H));
      PutBE(Data, I + 7, 2, quint32(W));
      break;
    }
  return Data;
}

QImage Pixels(TPicture* P) {
  // A view with no graphic yields a null QImage. Converting to RGB32 makes the comparison with
  // Sample's images a comparison of pixels, not of formats.
  return P->Graphic() ? P->Graphic()->ToImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// Each test gets an empty Pics table, a query over it, and a 600 x 400 form owning a data source
// and the view. The view is placed at (100, 100), 200 x 150, and the bar test relies on this.
// Dialogs run from the script begun in SetUp, and TearDown fails the test if any queued answer was
// never used.
class DBImageTest : public UdbTest {
protected:
  void SetUp() override {
    UdbTest::SetUp();
    DialogRunner().BeginScript();
    Con->Execute(QStringLiteral("CREATE TABLE Pics(ID INTEGER PRIMARY KEY, Pic BLOB)"));
    // ORDER BY ID keeps dataset order equal to insertion order. Because SQLite numbers an INTEGER
    // PRIMARY KEY from 1 in an empty table, the n-th appended row has ID n, which is what the
    // GoTo(++Id) loops count on.
    P = NewQuery("qPics", {"SELECT * FROM Pics", "ORDER BY ID"});
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 600, 400);
    Src = new TDataSource(Form);
    Src->SetDataSet(P);
    // The view is left unbound here; Fill binds it only after the rows exist.
    Img = new TvDBImage(Form);
    Img->SetParent(Form);
    Img->SetBounds(100, 100, 200, 150);
  }
  void TearDown() override {
    // Src and Img were created with Form as owner, so freeing the form frees them too.
    Form->Free();
    EXPECT_EQ(DialogRunner().EndScript(), 0) << "answers left unused";
    UdbTest::TearDown();
  }
  // The rows (a null QByteArray stores NULL), then the view bound to the field.
  void Fill(const std::vector<QByteArray>& Rows) {
    P->Open();
    for (const QByteArray& B : Rows) {
      P->Append();
      // Leaving Pic unset on a row stores NULL, not an empty blob.
      if (!B.isNull()) P->FieldByName(QStringLiteral("Pic"))->SetAsBytes(B);
      P->Post();
    }
    // Going to the first row before binding means the view's first load is row 1.
    P->First();
    Img->SetDataSource(Src);
    Img->SetDataField(QStringLiteral("Pic"));
  }
  // The blob of a row as the file holds it, read through a fresh query.
  QByteArray Stored(int Id) {
    // A separate query reads what is committed to the table, not P's record buffer. That is why
    // the tests Post before calling Stored: an edit still pending in P would not show.
    TQueryUDB* R = NewQuery("qRead", {QStringLiteral("SELECT Pic FROM Pics WHERE ID=%1").arg(Id)});
    R->Open();
    TField* F = R->FieldByName(QStringLiteral("Pic"));
    const QByteArray B = F->IsNull() ? QByteArray() : F->AsBytes();
    R->Free();
    return B;
  }
  // Classifies by magic prefix alone, independently of the view's own detection. A null array (a
  // NULL field) counts as no picture.
  static TvGraphicType KindOf(const QByteArray& B) {
    if (B.isNull()) return TvGraphicType::gtNone;
    if (B.startsWith("BM")) return TvGraphicType::gtBMP;
    if (B.startsWith("\xFF\xD8")) return TvGraphicType::gtJPG;
    if (B.startsWith("\x89PNG")) return TvGraphicType::gtPNG;
    return TvGraphicType::gtOther;
  }
  static QImage Decoded(const QByteArray& B) {
    TPicture Pic;
    TBitmap Bmp;
    // Anything that is neither "BM" nor PNG is handed to the JPEG decoder.
    if (B.startsWith("BM")) Bmp.LoadFromBytes(B);
    else if (B.startsWith("\x89PNG")) Bmp.SetImage(DecodePng(B));
    else Bmp.SetImage(DecodeJpeg(B));
    return Bmp.ToImage().convertToFormat(QImage::Format_RGB32);
  }
  // Answers the next dialog with Result; Told gets the texts it showed.
  static void AnswerAndRead(int Result, String& Told) {
    // The lambda runs later, when the dialog opens, so Told is captured by reference and must
    // outlive that moment; every caller keeps it as a local of the test. Each label caption is
    // followed by '|'. Dialogs other than TvDlgForm get the answer without adding any text.
    DialogRunner().Answer([&Told, Result](TComponent* D) -> int {
      if (auto* F = dynamic_cast<TvDlgForm*>(D))
        for (TvHTMLLabel* L : F->DlgLabels) Told += L->Caption() + u'|';
      return Result;
    });
  }
  // An item of the "Convert..." sub-menu by its tag.
  TMenuItem* ConvertItem(int Tag) {
    // The Convert sub-menu has tag 40; a missing sub-menu or item gives nullptr.
    TMenuItem* Convert = Img->FindMenuItem(40);
    for (int I = 0; Convert && I < Convert->Count(); ++I)
      if (Convert->Items(I)->Tag() == Tag) return Convert->Items(I);
    return nullptr;
  }
  // Being a helper, a failed ASSERT here leaves only GoTo, not the calling test.
  void GoTo(int Id) { ASSERT_TRUE(P->Locate(QStringLiteral("ID"), Id, {})); }

  TQueryUDB* P = nullptr;
  TForm* Form = nullptr;
  TDataSource* Src = nullptr;
  TvDBImage* Img = nullptr;
};

}  // namespace

TEST_F(DBImageTest, ShowsTheFieldsPictureOrWhyNot) {
  const QImage Small = Sample(40, 30);
  QByteArray Random(3000, '\0');
  // A fixed seed gives the same "random" blob on every run, so failures can be repeated.
  QRandomGenerator Gen(7);
  for (char& C : Random) C = char(Gen.bounded(256));
  const QByteArray Png = EncodePng(Small);
  struct Case {
    const char* Name;
    QByteArray Data;
    TvGraphicType Kind;
    const char* Text;
  } Cases[] = {
      {"bitmap", BmpBytes(Small), TvGraphicType::gtBMP, ""},
      {"jpeg", EncodeJpeg(Small, 95), TvGraphicType::gtJPG, ""},
      {"png", Png, TvGraphicType::gtPNG, ""},
      {"null", QByteArray(), TvGraphicType::gtNone, "(empty)"},
      {"random bytes", Random, TvGraphicType::gtError, "(corrupted)"},
      {"cut-off png", Png.left(Png.size() / 2), TvGraphicType::gtError, "(corrupted)"},
      {"png claiming 60000 x 60000", PngClaiming(60000, 60000), TvGraphicType::gtError, "(corrupted)"},
      {"jpeg claiming 60000 x 60000", JpegClaiming(60000, 60000), TvGraphicType::gtError, "(corrupted)"},
  };
  std::vector<QByteArray> Rows;
  for (const Case& C : Cases) Rows.push_back(C.Data);
  Fill(Rows);
  // Measured after the rows are written, so only the loading of each record is counted.
  const long PeakBefore = PeakKB();
  int Id = 0;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    GoTo(++Id);
    EXPECT_EQ(Img->ImgGraphicType, C.Kind);
    EXPECT_EQ(Img->BackgroundText(), QString::fromLatin1(C.Text));
    // BMP and PNG are lossless and must match exactly; JPEG is lossy, so only its size is checked.
    if (C.Kind == TvGraphicType::gtBMP || C.Kind == TvGraphicType::gtPNG) { EXPECT_EQ(Pixels(Img->Picture()), Small); }
    if (C.Kind == TvGraphicType::gtJPG) { EXPECT_EQ(Pixels(Img->Picture()).size(), Small.size()); }
    if (*C.Text) { EXPECT_EQ(Img->Picture()->Graphic(), nullptr); }
    // Looking is not changing: the blob stays as it was.
    EXPECT_EQ(Stored(Id), C.Data);
  }
  // Headers that claim billions of pixels are refused before anything is allocated.
  EXPECT_LT(PeakKB() - PeakBefore, 64 * 1024);
}

TEST_F(DBImageTest, PictureIfEmptyStandsInForANullField) {
  TBitmap Stand;
  Stand.SetImage(Sample(10, 10));
  Img->PictureIfEmpty()->SetGraphic(&Stand);
  Img->BoundButtons()->SetVisible(true);
  Fill({QByteArray(), BmpBytes(Sample(20, 20))});
  EXPECT_EQ(Img->ImgGraphicType, TvGraphicType::gtNone);
  EXPECT_EQ(Pixels(Img->Picture()), Sample(10, 10));
  EXPECT_TRUE(Img->LockOriginalZoom());
  EXPECT_TRUE(Img->BackgroundText().isEmpty());
  for (int Tag = 1; Tag <= 4; ++Tag) EXPECT_FALSE(Img->BarButton(Tag)->Enabled()) << Tag;
  P->Next();
  EXPECT_FALSE(Img->LockOriginalZoom());
  for (int Tag = 1; Tag <= 4; ++Tag) EXPECT_TRUE(Img->BarButton(Tag)->Enabled()) << Tag;
  // The stand-in is never written into the field.
  P->First();
  Img->SetSaveInJPG(false);
  Img->PopupMenuClick(Img->FindMenuItem(31));
  EXPECT_TRUE(Stored(1).isNull());
  EXPECT_EQ(P->State(), dsBrowse);
}

// A pasted picture keeps the field's kind; into a null field it takes the
// default kind of "Store in JPG format".
TEST_F(DBImageTest, PasteStoresAtOnceInTheRightKind) {
  const QImage Pasted = Sample(30, 20);
  struct Case {
    const char* Name;
    QByteArray Before;
    bool SaveInJPG;
    TvGraphicType Stored;
  } Cases[] = {
      {"null, JPEG default", QByteArray(), true, TvGraphicType::gtJPG},
      {"null, BMP default", QByteArray(), false, TvGraphicType::gtBMP},
      {"over a PNG", EncodePng(Sample(5, 5)), true, TvGraphicType::gtPNG},
      {"over an unreadable blob", QByteArray("not a picture"), true, TvGraphicType::gtJPG},
  };
  std::vector<QByteArray> Rows;
  for (const Case& C : Cases) Rows.push_back(C.Before);
  Fill(Rows);
  int Id = 0;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    GoTo(++Id);
    Img->SetSaveInJPG(C.SaveInJPG);
    Clipboard()->SetImage(Pasted);
    ASSERT_TRUE(Img->PasteImageFromClipboard());
    // Pasting leaves the record in edit without posting it, so the Post is what makes Stored see
    // the change.
    EXPECT_EQ(P->State(), dsEdit);
    P->Post();
    const QByteArray B = Stored(Id);
    EXPECT_EQ(KindOf(B), C.Stored);
    EXPECT_EQ(Img->ImgGraphicType, C.Stored);
    if (C.Stored == TvGraphicType::gtJPG) {
      EXPECT_EQ(Decoded(B).size(), Pasted.size());
    } else {
      EXPECT_EQ(Decoded(B), Pasted);
    }
  }
}

TEST_F(DBImageTest, LoadedFileKeepsItsKindAndCutClearsTheField) {
  const String File = Dir.filePath(QStringLiteral("in.png"));
  {
    QFile F(File);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(EncodePng(Sample(12, 9)));
  }
  // JPEG is the default here, yet a loaded PNG file is stored as PNG even into a NULL field,
  // unlike a pasted image.
  Img->SetSaveInJPG(true);
  Fill({QByteArray()});
  ASSERT_TRUE(Img->LoadFromFile(File));
  P->Post();
  EXPECT_EQ(KindOf(Stored(1)), TvGraphicType::gtPNG);
  EXPECT_EQ(Decoded(Stored(1)), Sample(12, 9));
  // Cutting copies the picture out and clears the field within the open edit, and the next Post
  // writes NULL.
  ASSERT_TRUE(Img->CutImageToClipboard());
  EXPECT_EQ(Clipboard()->Image().convertToFormat(QImage::Format_RGB32), Sample(12, 9));
  P->Post();
  EXPECT_TRUE(Stored(1).isNull());
  EXPECT_EQ(Img->BackgroundText(), QStringLiteral("(empty)"));
}

// The longer side comes out at exactly the limit, the shorter in proportion
// and never below a pixel; smaller pictures are stored as they are.
TEST_F(DBImageTest, MaxImageSizeShrinksBeforeStoring) {
  struct Case {
    int W, H, OutW, OutH;
  } Cases[] = {{2000, 500, 1000, 250}, {3000, 900, 1000, 300}, {1, 5000, 1, 1000},
               {5000, 3, 1000, 1},     {1001, 1001, 1000, 1000}, {1000, 20, 1000, 20}};
  Img->SetMaxImageSize(1000);
  // The rows start NULL, so with the BMP default the sizes are read back without JPEG loss.
  Img->SetSaveInJPG(false);
  Fill(std::vector<QByteArray>(std::size(Cases)));
  int Id = 0;
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.W << " x " << C.H);
    GoTo(++Id);
    Clipboard()->SetImage(Sample(C.W, C.H));
    ASSERT_TRUE(Img->PasteImageFromClipboard());
    P->Post();
    const QImage Out = Decoded(Stored(Id));
    EXPECT_EQ(Out.width(), C.OutW);
    EXPECT_EQ(Out.height(), C.OutH);
  }
}

TEST_F(DBImageTest, NothingChangesAFieldThatCannotBeEdited) {
  const QByteArray Before = BmpBytes(Sample(8, 8));
  const String File = Dir.filePath(QStringLiteral("in.png"));
  {
    QFile F(File);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(EncodePng(Sample(3, 3)));
  }
  struct Case {
    const char* Name;
    std::function<void()> Prepare;
  } Cases[] = {
      {"view read-only", [&] { Img->SetReadOnly(true); }},
      {"field read-only", [&] { P->FieldByName(QStringLiteral("Pic"))->SetReadOnly(true); }},
      {"no auto-edit, browsing", [&] { Src->SetAutoEdit(false); }},
  };
  Fill({Before});
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // All three switches are reset before each case, so exactly one of them blocks editing at a
    // time.
    Img->SetReadOnly(false);
    P->FieldByName(QStringLiteral("Pic"))->SetReadOnly(false);
    Src->SetAutoEdit(true);
    C.Prepare();
    Clipboard()->SetImage(Sample(4, 4));
    EXPECT_FALSE(Img->PasteImageFromClipboard());
    EXPECT_FALSE(Img->CutImageToClipboard());
    EXPECT_FALSE(Img->LoadFromFile(File));
    EXPECT_FALSE(Img->ResizePic(50));
    EXPECT_EQ(P->State(), dsBrowse);
    EXPECT_EQ(Stored(1), Before);
    // The view still shows the original bitmap after every refused operation.
    EXPECT_EQ(Img->ImgGraphicType, TvGraphicType::gtBMP);
  }
  // Converting only the current record must report the read-only state through a dialog, answered
  // here with OK, for either flag.
  for (bool FieldReadOnly : {true, false}) {
    SCOPED_TRACE(FieldReadOnly ? "field read-only" : "view read-only");
    P->FieldByName(QStringLiteral("Pic"))->SetReadOnly(FieldReadOnly);
    Img->SetReadOnly(!FieldReadOnly);
    String Told;
    AnswerAndRead(mrOk, Told);
    Img->ConvertRecords(TvGraphicType::gtJPG, false);
    EXPECT_TRUE(Told.contains(QStringLiteral("Error: Cannot edit record."))) << Told.toStdString();
    EXPECT_EQ(P->State(), dsBrowse);
    EXPECT_EQ(Stored(1), Before);
  }
}

TEST_F(DBImageTest, StoreInJpgStoresAPictureReadFromTheFieldAgain) {
  const QByteArray Bmp = BmpBytes(Sample(16, 16));
  const QByteArray Junk("still not a picture");
  Img->SetSaveInJPG(false);
  // IDs 1 to 3 hold a bitmap, NULL and bytes that are not a picture.
  Fill({Bmp, QByteArray(), Junk});
  TMenuItem* Item = Img->FindMenuItem(31);
  ASSERT_NE(Item, nullptr);
  // Turning the option on rewrites the current field at once, as a JPEG made from the picture read
  // back from it.
  Item->Click();  // turned on: stored as JPEG at once
  EXPECT_TRUE(Img->SaveInJPG());
  P->Post();
  EXPECT_EQ(KindOf(Stored(1)), TvGraphicType::gtJPG);
  Item->Click();  // and back
  P->Post();
  EXPECT_EQ(KindOf(Stored(1)), TvGraphicType::gtBMP);
  // With no readable picture there is nothing to re-encode, so clicking must not even start an
  // edit.
  for (int Id : {2, 3}) {
    GoTo(Id);
    Item->Click();
    EXPECT_EQ(P->State(), dsBrowse) << Id;
  }
  EXPECT_TRUE(Stored(2).isNull());
  EXPECT_EQ(Stored(3), Junk);
}

TEST_F(DBImageTest, ConvertingAllRecordsSkipsWhatCannotOrNeedNotChange) {
  const QImage Pic = Sample(24, 18);
  const QByteArray Jpg = EncodeJpeg(Pic, 80), Junk("junk"), Png = EncodePng(Pic);
  // IDs 1 to 5 hold BMP, NULL, junk, JPEG and PNG; only 1 and 5 need converting to JPEG.
  Fill({BmpBytes(Pic), QByteArray(), Junk, Jpg, Png});
  // Declining the confirmation must leave the table untouched.
  DialogRunner().Answer(mrNo);
  Img->ConvertRecords(TvGraphicType::gtJPG, true);
  EXPECT_EQ(KindOf(Stored(1)), TvGraphicType::gtBMP) << "declined: nothing converted";

  String Told;
  AnswerAndRead(mrYes, Told);
  Img->ConvertRecords(TvGraphicType::gtJPG, true);
  EXPECT_TRUE(Told.contains(QStringLiteral("Continue?"))) << Told.toStdString();
  EXPECT_TRUE(Told.contains(QStringLiteral("for all records in table"))) << Told.toStdString();
  EXPECT_EQ(KindOf(Stored(1)), TvGraphicType::gtJPG);
  EXPECT_EQ(Decoded(Stored(1)).size(), Pic.size());
  EXPECT_TRUE(Stored(2).isNull());
  EXPECT_EQ(Stored(3), Junk);
  EXPECT_EQ(Stored(4), Jpg) << "already JPEG: left byte for byte";
  EXPECT_EQ(KindOf(Stored(5)), TvGraphicType::gtJPG);
  EXPECT_EQ(P->State(), dsBrowse);
  EXPECT_EQ(WaitWindow(), nullptr);

  // The current record alone, back to BMP.
  GoTo(5);
  Img->PopupMenuClick(ConvertItem(43));
  EXPECT_EQ(KindOf(Stored(5)), TvGraphicType::gtBMP);
  // Converting the current record alone does not touch row 1.
  EXPECT_EQ(KindOf(Stored(1)), TvGraphicType::gtJPG);
}

// Where the bar stands for each position, for a view at (100, 100) of 200 x 150.
TEST_F(DBImageTest, BarStandsBesideTheViewByPosition) {
  Fill({BmpBytes(Sample(4, 4))});
  Img->BoundButtons()->SetVisible(true);
  // Every button is taken to be the size of button 1. The horizontal bar is four buttons wide plus
  // one pixel, and the vertical bar is four buttons high plus one.
  const int BW = Img->BarButton(1)->Width(), BH = Img->BarButton(1)->Height();
  const int HW = 4 * BW + 1, HH = BH + 1, VW = BW + 1, VH = 4 * BH + 1;
  struct Case {
    TBtnPos Pos;
    int X, Y, W, H;
  } Cases[] = {
      {bpTopLeft, 100, 100 - HH, HW, HH},        {bpTopRight, 300 - HW, 100 - HH, HW, HH},
      {bpBottomLeft, 100, 250, HW, HH},          {bpBottomRight, 300 - HW, 250, HW, HH},
      {bpLeftTop, 100 - VW, 100, VW, VH},        {bpLeftBottom, 100 - VW, 250 - VH, VW, VH},
      {bpRightTop, 300, 100, VW, VH},            {bpRightBottom, 300, 250 - VH, VW, VH},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Pos));
    Img->BoundButtons()->SetPosition(C.Pos);
    TToolBar* Bar = Img->BoundToolBar();
    EXPECT_TRUE(Bar->Visible());
    // The actual position is one pixel right of and below each table value. For example, with 24 x
    // 22 buttons, bpTopRight expects a 97 x 23 bar at Left 204 and Top 78.
    EXPECT_EQ(Bar->Left(), C.X + 1);
    EXPECT_EQ(Bar->Top(), C.Y + 1);
    EXPECT_EQ(Bar->Width(), C.W);
    EXPECT_EQ(Bar->Height(), C.H);
    // The buttons stand in their order, all inside the bar.
    const bool Horizontal = C.Pos <= bpBottomRight;
    for (int Tag = 1; Tag <= 4; ++Tag) {
      TToolButton* B = Img->BarButton(Tag);
      EXPECT_LE(B->Left() + B->Width(), Bar->Width()) << Tag;
      EXPECT_LE(B->Top() + B->Height(), Bar->Height()) << Tag;
      if (Tag > 1) {
        TToolButton* Prev = Img->BarButton(Tag - 1);
        EXPECT_GT(Horizontal ? B->Left() : B->Top(), Horizontal ? Prev->Left() : Prev->Top()) << Tag;
      }
    }
  }
  Img->SetReduceToFit(true);
  // Button 1 shows the reduce-to-fit state; zooming out with button 3 turns that mode off and
  // releases the button.
  EXPECT_TRUE(Img->BarButton(1)->Down());
  Img->BarButton(3)->Click();  // zoom out
  EXPECT_FALSE(Img->ReduceToFit());
  EXPECT_FALSE(Img->BarButton(1)->Down());
  Img->BoundButtons()->SetVisible(false);
  EXPECT_FALSE(Img->BoundToolBar()->Visible());
}

// A record that cannot be posted stops the run: it goes back as it was and is
// named, the records before it stay converted, the wait window goes away.
TEST_F(DBImageTest, AFailedPostStopsConvertingAllRecords) {
  const QByteArray Bmp = BmpBytes(Sample(10, 10));
  Fill({Bmp, Bmp, Bmp});
  // The hook makes posting fail only for record 2.
  P->BeforePost = [](TDataSet* D) {
    if (D->FieldByName(QStringLiteral("ID"))->AsInteger() == 2) throw Exception(QStringLiteral("row is locked"));
  };
  // Answers are used in queue order: first the confirmation, then the error message whose text
  // lands in Told.
  String Asked, Told;
  AnswerAndRead(mrYes, Asked);
  AnswerAndRead(mrOk, Told);
  Img->ConvertRecords(TvGraphicType::gtJPG, true);
  P->BeforePost = nullptr;
  EXPECT_TRUE(Told.contains(QStringLiteral("Record 2"))) << Told.toStdString();
  EXPECT_TRUE(Told.contains(QStringLiteral("row is locked"))) << Told.toStdString();
  EXPECT_EQ(P->State(), dsBrowse);
  EXPECT_EQ(WaitWindow(), nullptr);
  EXPECT_EQ(KindOf(Stored(1)), TvGraphicType::gtJPG);
  // Record 2 is back to its bitmap and record 3 was never reached.
  EXPECT_EQ(Stored(2), Bmp);
  EXPECT_EQ(Stored(3), Bmp);
}

// What the editor window changes is written into the field in the field's kind.
TEST_F(DBImageTest, EditorChangesAreStored) {
  QImage Grey(6, 6, QImage::Format_RGB32);
  Grey.fill(QColor(0x40, 0x40, 0x40));
  // The PNG is decoded into a picture and must be stored back as PNG after editing.
  Fill({EncodePng(Grey)});
  Img->SetShowEditor(ieEditModal);
  // The editor gets trBrAll moved to 16 and is accepted; any other dialog is cancelled.
  DialogRunner().Answer([](TComponent* D) {
    auto* F = dynamic_cast<TvImageEditForm*>(D);
    if (!F) return int(mrCancel);
    F->trBrAll->SetPosition(16);
    return int(mrOk);
  });
  ASSERT_TRUE(Img->ShowEditorWindow());
  P->Post();
  const QByteArray B = Stored(1);
  ASSERT_EQ(KindOf(B), TvGraphicType::gtPNG);
  // 0x40 + 16 is 80; the test reads the red channel of one pixel.
  EXPECT_EQ(Decoded(B).pixelColor(1, 1).red(), 0x40 + 16);
  // Only shown: the record is not edited, the field keeps its bytes.
  Img->SetShowEditor(ieShowModal);
  DialogRunner().Answer(mrOk);
  Img->ShowEditorWindow();
  EXPECT_EQ(P->State(), dsBrowse);
  EXPECT_EQ(Stored(1), B);
}

// A data source freed under the view leaves it unbound, not dangling.
TEST_F(DBImageTest, FreedDataSourceUnbinds) {
  Fill({BmpBytes(Sample(4, 4))});
  // Freeing the source must clear the view's link. Src is set to nullptr so the test body and
  // TearDown never touch it again.
  Src->Free();
  Src = nullptr;
  EXPECT_EQ(Img->DataSource(), nullptr);
  // Moving the dataset after the source is gone must not reach the view through the freed source.
  P->Next();
  P->First();
  Clipboard()->SetImage(Sample(2, 2));
  EXPECT_FALSE(Img->PasteImageFromClipboard());
}

// Aborting through the wait window stops after the record at hand; what was
// converted stays converted.
TEST_F(DBImageTest, AbortedConversionKeepsWhatIsDone) {
  const QByteArray Bmp = BmpBytes(Sample(10, 10));
  Fill({Bmp, Bmp, Bmp});
  // The flag is set right after each post, so it is already true once record 1 has been written.
  P->AfterPost = [this](TDataSet*) { Img->Aborted = true; };
  // Only the confirmation is queued; stopping this way shows no other dialog.
  DialogRunner().Answer(mrYes);
  Img->ConvertRecords(TvGraphicType::gtJPG, true);
  P->AfterPost = nullptr;
  EXPECT_EQ(KindOf(Stored(1)), TvGraphicType::gtJPG);
  EXPECT_EQ(Stored(2), Bmp);
  EXPECT_EQ(Stored(3), Bmp);
  EXPECT_EQ(WaitWindow(), nullptr);
  EXPECT_EQ(P->State(), dsBrowse);
}

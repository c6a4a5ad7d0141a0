// Pictures read from files and blob fields, written to fields, streams and files,
// and the picture dialogs.
#include "vpictool.h"

#include "ADODB.h"
#include "Jpeg.h"
#include "Metafile.h"
#include "PngImage.h"
#include "SysUtils.h"
#include "vDialogsEx.h"
#include "vdlg.h"
#include "vHTMLLabel.h"

#include <QDir>
#include "Controls.h"
#include "../FileBytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Joins the fixture root from the POLY_FIXTURES environment variable with the picture folder and
// the Latin-1 file name.
String Fixture(const char* Name) {
  return qEnvironmentVariable("POLY_FIXTURES") + QStringLiteral("/foundation/pictures/") + QString::fromLatin1(Name);
}

// Every dialog is answered by the test; error dialogs are answered by recording their text.
class PictureIO : public ::testing::Test {
protected:
  // The temporary directory has to exist before any test writes into it. BeginScript opens the
  // queue that answers dialogs in order. The tool configuration is saved because loading and
  // saving files record the last file name in it.
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    DialogRunner().BeginScript();
    SavedCfg = VelmCompConfig().vDBToolCfg;
  }
  void TearDown() override {
    // EndScript reports how many queued answers were never used, so a dialog that was expected but
    // never shown fails the test. The configuration is restored so that one test's remembered file
    // name does not carry into the next.
    EXPECT_EQ(DialogRunner().EndScript(), 0) << "answers left unused";
    VelmCompConfig().vDBToolCfg = SavedCfg;
  }
  // Queues an answer to an error dialog that keeps its text in Errors.
  void ExpectError() {
    // The answer joins the caption of every label on a TvDlgForm, one per line. For any other
    // component the text stays empty but is still appended, so Errors counts every dialog.
    // Returning mrOk lets the code under test go on.
    DialogRunner().Answer([this](TComponent* C) {
      String Text;
      if (auto* F = dynamic_cast<TvDlgForm*>(C))
        for (TvHTMLLabel* L : F->DlgLabels) Text += L->Caption() + u'\n';
      Errors << Text;
      return mrOk;
    });
  }
  // A path inside the per-test temporary directory, so written files vanish with Dir.
  String Temp(const char* Name) { return Dir.filePath(QString::fromLatin1(Name)); }

  QTemporaryDir Dir;
  QStringList Errors;
  TvDBToolCfg SavedCfg;
};

// One fixture and what loading it should give: Width and Height are 0, and Message is set, only
// for gtError rows.
struct TFileCase {
  const char* Name;
  TvGraphicType Kind;
  int Width, Height;
  const char* Message;  // part of the error shown for gtError
};

// Readable files of each kind, a GIF that reports gtOther, and damaged files. Both the file test
// and the field test walk this table, so a new row is checked both ways.
const TFileCase FileCases[] = {
    {"rgb24.bmp", TvGraphicType::gtBMP, 16, 12, nullptr},
    {"pal8.bmp", TvGraphicType::gtBMP, 16, 12, nullptr},
    {"base.jpg", TvGraphicType::gtJPG, 16, 12, nullptr},
    {"progressive.jpg", TvGraphicType::gtJPG, 16, 12, nullptr},
    {"alpha.png", TvGraphicType::gtPNG, 16, 12, nullptr},
    {"picture.gif", TvGraphicType::gtOther, 16, 12, nullptr},
    {"drawing.emf", TvGraphicType::gtEMF, 100, 50, nullptr},
    {"libreoffice.emf", TvGraphicType::gtEMF, 189, 89, nullptr},
    {"trunc.bmp", TvGraphicType::gtError, 0, 0, "trunc.bmp"},
    {"trunc.jpg", TvGraphicType::gtError, 0, 0, "trunc.jpg"},
    {"garbled.png", TvGraphicType::gtError, 0, 0, "garbled.png"},
    {"garbled.gif", TvGraphicType::gtError, 0, 0, "garbled.gif"},
    {"trunc.emf", TvGraphicType::gtError, 0, 0, "trunc.emf"},
    {"huge.png", TvGraphicType::gtError, 0, 0, "huge.png"},
};

TEST_F(PictureIO, LoadPictureFileGivesTheKindOrShowsTheError) {
  for (const TFileCase& C : FileCases) {
    SCOPED_TRACE(C.Name);
    TPicture P;
    // Only error rows queue an answer, so a readable file that showed a dialog would leave the
    // queue unbalanced, and a damaged one that showed none would leave an answer unused.
    if (C.Kind == TvGraphicType::gtError) ExpectError();
    // Clearing after queueing is fine, because ExpectError only queues the answer; the text is
    // appended while LoadPictureFile runs.
    Errors.clear();
    EXPECT_EQ(LoadPictureFile(&P, Fixture(C.Name), true), C.Kind);
    if (C.Kind == TvGraphicType::gtError) {
      ASSERT_EQ(Errors.size(), 1);
      EXPECT_TRUE(Errors[0].contains(QString::fromLatin1(C.Message))) << Errors[0].toStdString();
      EXPECT_EQ(P.Graphic(), nullptr);
    } else {
      EXPECT_EQ(P.Width(), C.Width);
      EXPECT_EQ(P.Height(), C.Height);
      // A successful load remembers the full path in the tool configuration.
      EXPECT_EQ(VelmCompConfig().vDBToolCfg.vpictool_LastFileName, Fixture(C.Name));
    }
  }
  // Without ShowError nothing is shown; a missing file is an error without a message.
  TPicture P;
  // No answer is queued for either call, so neither is expected to show a dialog.
  EXPECT_EQ(LoadPictureFile(&P, Fixture("trunc.jpg"), false), TvGraphicType::gtError);
  EXPECT_EQ(LoadPictureFile(&P, Fixture("missing.png"), true), TvGraphicType::gtError);
}

TEST_F(PictureIO, ExtensionLetterCaseAndPaths) {
  // The copy is named in upper case, while the load below uses lower case and a backslash, so the
  // loader has to resolve both to find the file.
  QFile::copy(Fixture("base.jpg"), Temp("PHOTO.JPEG"));
  TPicture P;
  EXPECT_EQ(LoadPictureFile(&P, Dir.path() + "\\photo.jpeg", false), TvGraphicType::gtJPG);
  struct Case { const char* Name; TvGraphicType Kind; const char* Ext; };
  const Case Cases[] = {
      {"a.bmp", TvGraphicType::gtBMP, ".bmp"}, {"A.JPG", TvGraphicType::gtJPG, ".jpg"},
      {"b.Jpeg", TvGraphicType::gtJPG, ".jpg"}, {"c.PNG", TvGraphicType::gtPNG, ".png"},
      {"d.emf", TvGraphicType::gtEMF, ".emf"}, {"e.gif", TvGraphicType::gtOther, ""},
      {"noext", TvGraphicType::gtOther, ""}, {"dir.png/file", TvGraphicType::gtOther, ""},
  };
  // The kind comes from the extension of the last path element, ignoring case: "dir.png/file" has
  // none and gives gtOther, as does ".gif". GraphicTypeExt turns ".Jpeg" into ".jpg".
  for (const Case& C : Cases) {
    EXPECT_EQ(GraphicTypeFromExt(QString::fromLatin1(C.Name)), C.Kind) << C.Name;
    if (C.Kind != TvGraphicType::gtOther) { EXPECT_EQ(GraphicTypeExt(C.Kind), QString::fromLatin1(C.Ext)); }
  }
  EXPECT_EQ(GraphicTypeExt(TvGraphicType::gtOther), String());
  EXPECT_EQ(GraphicTypeExt(TvGraphicType::gtError), String());
  // Filters are description|pattern pairs; passing true puts one combined entry first. EMF is in
  // neither list, though it loads.
  EXPECT_EQ(GraphicFileFilter(false),
            "Bitmaps (*.bmp)|*.bmp|Jpeg files (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG files (*.png)|*.png");
  EXPECT_EQ(GraphicFileFilter(true),
            "Graphics formats (*.bmp;*.jpg;*.jpeg;*.png)|*.bmp;*.jpg;*.jpeg;*.png|"
            "Bitmaps (*.bmp)|*.bmp|Jpeg files (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG files (*.png)|*.png");
  // gtOther still counts as a picture kind; only gtError does not.
  EXPECT_TRUE(IsPictureGraphicType(TvGraphicType::gtOther));
  EXPECT_FALSE(IsPictureGraphicType(TvGraphicType::gtError));
}

TEST_F(PictureIO, MetafileIsDrawnAndWrittenBackUnchanged) {
  TPicture P;
  ASSERT_EQ(LoadPictureFile(&P, Fixture("drawing.emf"), false), TvGraphicType::gtEMF);
  auto* M = dynamic_cast<TMetafile*>(P.Graphic());
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->MMWidth(), 2646);
  // The loaded metafile keeps the file's bytes exactly.
  EXPECT_EQ(M->SaveToBytes(), ReadAll(Fixture("drawing.emf")));
  TBitmap B;
  GraphicToBitmap(&B, &P);
  // The bitmap gets the 100-pixel width listed for drawing.emf in FileCases.
  ASSERT_EQ(B.Width(), 100);
  EXPECT_EQ(B.Canvas()->Pixels(50, 25), clRed);   // the rectangle 10,10 - 90,40
  EXPECT_EQ(B.Canvas()->Pixels(3, 3), clWhite);
  // Saved as "other": the metafile's own bytes.
  ASSERT_EQ(SavePictureToFile(&P, Temp("copy.emf"), TvGraphicType::gtEMF), TvGraphicType::gtEMF);
  EXPECT_EQ(ReadAll(Temp("copy.emf")), ReadAll(Fixture("drawing.emf")));
  // A drawing exported by LibreOffice (EMF+ comments included): a red rectangle
  // (10,10)-(90,70) and a blue ellipse around (150,50) on a 200 x 100 page.
  TPicture Lo;
  ASSERT_EQ(LoadPictureFile(&Lo, Fixture("libreoffice.emf"), false), TvGraphicType::gtEMF);
  TBitmap LoBmp;
  GraphicToBitmap(&LoBmp, &Lo);
  // One point inside the rectangle, one inside the ellipse and one on the empty page.
  EXPECT_EQ(LoBmp.Canvas()->Pixels(47, 36), clRed);
  EXPECT_EQ(LoBmp.Canvas()->Pixels(142, 44), clBlue);
  EXPECT_EQ(LoBmp.Canvas()->Pixels(100, 20), clWhite);
  // Data without the signature never reaches the converter.
  TMetafile Other;
  // LoadFromBytes checks the signature first, so PNG bytes raise EInvalidGraphic.
  EXPECT_THROW(Other.LoadFromBytes(ReadAll(Fixture("alpha.png"))), EInvalidGraphic);
}

// A SQLite table with a blob column, reached through the ADO components.
class PictureField : public PictureIO {
protected:
  void SetUp() override {
    // Base SetUp runs first so the dialog script and the configuration are in place. The database
    // file lives in the temporary directory.
    PictureIO::SetUp();
    Con = new TADOConnection(nullptr);
    Con->SetConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(Dir.filePath(QStringLiteral("pics.mdb"))));
    Con->SetCreateIfMissing(true);
    Con->Open();
    Con->Execute(QStringLiteral("CREATE TABLE Pics(ID INTEGER PRIMARY KEY, Pic BLOB)"));
    Q = new TADOQuery(Con);
    Q->SetConnection(Con);
    Q->SQL()->SetText(QStringLiteral("SELECT * FROM Pics"));
  }
  void TearDown() override {
    // Q was created with Con as its owner and is not freed separately. The connection goes before
    // the base TearDown checks the dialog queue.
    Con->Free();
    PictureIO::TearDown();
  }
  // Stores Data (or null) as row Id and reads it back from the database.
  TField* Row(int Id, const Variant& Data) {
    // The row is inserted through the connection, not the query, so the query is reopened to see
    // it. Locate makes the row current. The returned field reads that row only until Q moves or
    // closes.
    Con->Execute(QStringLiteral("INSERT INTO Pics(ID, Pic) VALUES (?, ?)"), {Id, Data});
    Q->Close();
    Q->Open();
    EXPECT_TRUE(Q->Locate(QStringLiteral("ID"), Id, {}));
    return Q->FieldByName(QStringLiteral("Pic"));
  }
  // The stored bytes of row Id after writing through the field.
  QByteArray Stored(int Id) {
    // Reopening rereads what Post wrote. A null blob comes back as an empty array, so null and
    // zero-length are not told apart here.
    Q->Close();
    Q->Open();
    Q->Locate(QStringLiteral("ID"), Id, {});
    TField* F = Q->FieldByName(QStringLiteral("Pic"));
    return F->IsNull() ? QByteArray() : F->AsBytes();
  }
  TADOConnection* Con = nullptr;
  TADOQuery* Q = nullptr;
};

TEST_F(PictureField, LoadPictureFromFieldTriesEachKind) {
  int Id = 0;
  for (const TFileCase& C : FileCases) {
    SCOPED_TRACE(C.Name);
    TPicture P;
    TField* F = Row(++Id, Variant::FromBytes(ReadAll(Fixture(C.Name))));
    // GIF is none of the four kinds a field holds.
    const TvGraphicType Want = C.Kind == TvGraphicType::gtOther ? TvGraphicType::gtError : C.Kind;
    EXPECT_EQ(LoadPictureFromField(F, &P), Want);
    if (Want == TvGraphicType::gtError) {
      EXPECT_EQ(P.Graphic(), nullptr);
    } else {
      EXPECT_EQ(P.Width(), C.Width);
    }
    // The bitmap starts at 3 x 3, so a width of 0 after a failed load shows LoadBitmapFromField
    // cleared it instead of leaving it as it was.
    TBitmap B(3, 3);
    EXPECT_EQ(LoadBitmapFromField(F, &B), Want);
    EXPECT_EQ(B.Width(), Want == TvGraphicType::gtError ? 0 : C.Width);
  }
  TPicture P;
  // A null field is gtNone, kept apart from gtError.
  EXPECT_EQ(LoadPictureFromField(Row(++Id, Variant::Null()), &P), TvGraphicType::gtNone);
}

TEST_F(PictureField, SavePictureToFieldExPerKind) {
  TPicture Png;
  ASSERT_EQ(LoadPictureFile(&Png, Fixture("alpha.png"), false), TvGraphicType::gtPNG);
  struct Case { TvGraphicType Kind; int Quality; const char* Signature; };
  const Case Cases[] = {
      {TvGraphicType::gtBMP, 100, "BM"},
      {TvGraphicType::gtJPG, 100, "\xFF\xD8\xFF"},
      {TvGraphicType::gtJPG, 30, "\xFF\xD8\xFF"},
      {TvGraphicType::gtPNG, 100, "\x89PNG"},
      {TvGraphicType::gtEMF, 100, "BM"},   // a bitmap stands in
      {TvGraphicType::gtOther, 100, "BM"},
  };
  int Id = 0;
  // Each case starts from a fresh null row and writes inside Edit/Post. The leading bytes show
  // which format was really stored. Whatever the format, loading it back must give the 16-pixel
  // width of alpha.png.
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Kind));
    Row(++Id, Variant::Null());
    Q->Edit();
    SavePictureToFieldEx(Q->FieldByName(QStringLiteral("Pic")), &Png, C.Kind, C.Quality);
    Q->Post();
    const QByteArray Data = Stored(Id);
    EXPECT_TRUE(Data.startsWith(C.Signature));
    TPicture Back;
    EXPECT_NE(LoadPictureFromField(Q->FieldByName(QStringLiteral("Pic")), &Back), TvGraphicType::gtError);
    EXPECT_EQ(Back.Width(), 16);
  }
  // gtNone and an empty picture clear the field; gtError raises and changes nothing.
  TField* F = Row(++Id, Variant::FromBytes(ReadAll(Fixture("base.jpg"))));
  Q->Edit();
  // gtError raises before the field is touched, so the row still holds the JPEG.
  try {
    SavePictureToFieldEx(F, &Png, TvGraphicType::gtError, 100);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Bad picture format.");
  }
  EXPECT_FALSE(F->IsNull());
  TPicture Empty;
  // An empty picture nulls the field even though gtPNG is asked for. Cancel then drops that
  // change, so gtNone is tried on the stored JPEG.
  SavePictureToField(F, &Empty, TvGraphicType::gtPNG);
  EXPECT_TRUE(F->IsNull());
  Q->Cancel();
  Q->Edit();
  SavePictureToField(F, &Png, TvGraphicType::gtNone);
  Q->Post();
  // After Post the row is null, which Stored reports as empty.
  EXPECT_TRUE(Stored(Id).isEmpty());
}

TEST_F(PictureIO, SaveToStreamAndFile) {
  TPicture Jpg;
  ASSERT_EQ(LoadPictureFile(&Jpg, Fixture("base.jpg"), false), TvGraphicType::gtJPG);
  {  // gtNone writes a bitmap; a JPEG at quality 100 keeps its bytes.
    TBytesStream S;
    // gtNone writes a bitmap and reports gtBMP, not gtNone.
    EXPECT_EQ(SavePictureToStream(&Jpg, &S, TvGraphicType::gtNone), TvGraphicType::gtBMP);
    EXPECT_TRUE(S.Bytes().startsWith("BM"));
    TBytesStream J;
    EXPECT_EQ(SavePictureToStream(&Jpg, &J, TvGraphicType::gtJPG), TvGraphicType::gtJPG);
    EXPECT_EQ(J.Bytes(), ReadAll(Fixture("base.jpg")));
  }
  {  // gtError is shown and answered with gtNone
    TBytesStream S;
    ExpectError();
    // The Ex form shows the error through a dialog, returns gtNone and leaves the stream empty.
    EXPECT_EQ(SavePictureToStreamEx(&Jpg, &S, TvGraphicType::gtError, 80), TvGraphicType::gtNone);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains("Bad picture format."));
    EXPECT_EQ(S.Size(), 0);
  }
  {  // a picture that can't write itself as "other" writes a bitmap
    TPicture Png;
    LoadPictureFile(&Png, Fixture("alpha.png"), false);
    ResizePicture(&Png, 32, 0, true);  // now a bitmap: writes itself
    TBytesStream S;
    // The requested kind is reported although the bytes are a bitmap.
    EXPECT_EQ(SavePictureToStream(&Png, &S, TvGraphicType::gtOther), TvGraphicType::gtOther);
    EXPECT_TRUE(S.Bytes().startsWith("BM"));
  }
  // Files: written whole, the name remembered; a failed conversion keeps the old file.
  const String Target = Temp("out.png");
  ASSERT_EQ(SavePictureToFile(&Jpg, Target, TvGraphicType::gtPNG), TvGraphicType::gtPNG);
  EXPECT_EQ(VelmCompConfig().vDBToolCfg.vpictool_LastFileName, Target);
  const QByteArray Before = ReadAll(Target);
  EXPECT_TRUE(Before.startsWith("\x89PNG"));
  ExpectError();
  // With gtError, the error is answered, gtNone comes back, and the earlier PNG stays byte for
  // byte.
  EXPECT_EQ(SavePictureToFile(&Jpg, Target, TvGraphicType::gtError), TvGraphicType::gtNone);
  EXPECT_EQ(ReadAll(Target), Before);
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"out.png"}) << "no temporary file left";
  // A missing folder raises EFCreateError. No answer is queued, so no dialog is expected.
  EXPECT_THROW(SavePictureToFile(&Jpg, Temp("no/such/folder/x.png"), TvGraphicType::gtPNG), EFCreateError);
}

TEST_F(PictureIO, OpenPictureDialog) {
  QFile::copy(Fixture("alpha.png"), Temp("logo.png"));
  bool Checked = false;
  // The answer checks that the dialog uses the combined filter at index 0, the extension of the
  // default kind and the given folder, then types a bare name.
  DialogRunner().Answer([&](TComponent* C) {
    auto* D = dynamic_cast<TvOpenDialog*>(C);
    EXPECT_NE(D, nullptr);
    if (!D) return mrCancel;
    EXPECT_EQ(D->Filter(), GraphicFileFilter(true));
    EXPECT_EQ(D->FilterIndex(), 0);
    EXPECT_EQ(D->DefaultExt(), "png");
    EXPECT_EQ(D->InitialDir(), Dir.path());
    Checked = true;
    D->SetFileName("logo");  // the default extension is added
    return mrOk;
  });
  TPicture P;
  EXPECT_EQ(OpenPictureDlg(&P, Dir.path(), TvGraphicType::gtPNG), TvGraphicType::gtPNG);
  EXPECT_TRUE(Checked);
  EXPECT_EQ(P.Width(), 16);
  // Cancel gives gtNone.
  DialogRunner().Answer(mrCancel);
  EXPECT_EQ(OpenPictureDlg(&P, Dir.path(), TvGraphicType::gtPNG), TvGraphicType::gtNone);
  // A file that is no picture: its error comes through the runner.
  QFile Junk(Temp("junk.png"));
  ASSERT_TRUE(Junk.open(QIODevice::WriteOnly));
  Junk.write("not a picture");
  Junk.close();
  DialogRunner().Answer([&](TComponent* C) {
    dynamic_cast<TOpenDialog*>(C)->SetFileName("junk.png");
    return mrOk;
  });
  // Answers are taken in queue order: the file dialog's answer, queued above, is used first, then
  // this error answer for the failed load.
  ExpectError();
  EXPECT_EQ(OpenPictureDlg(&P, Dir.path(), TvGraphicType::gtPNG), TvGraphicType::gtError);
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors[0].contains("junk.png"));
}

TEST_F(PictureIO, SavePictureDialog) {
  TPicture P;
  ASSERT_EQ(LoadPictureFile(&P, Fixture("alpha.png"), false), TvGraphicType::gtPNG);
  struct Case { TvGraphicType Default; int FilterIndex; const char* Typed; const char* Written; TvGraphicType Kind; };
  // The default kind selects its 1-based position in GraphicFileFilter(false): BMP 1, JPG 2, PNG
  // 3. A bare name gets that kind's extension. A typed extension wins over the default:
  // "other.JPEG" under a PNG default is written as JPEG and keeps its name.
  const Case Cases[] = {
      {TvGraphicType::gtJPG, 2, "name", "name.jpg", TvGraphicType::gtJPG},
      {TvGraphicType::gtBMP, 1, "name", "name.bmp", TvGraphicType::gtBMP},
      {TvGraphicType::gtPNG, 3, "other.JPEG", "other.JPEG", TvGraphicType::gtJPG},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Typed);
    DialogRunner().Answer([&](TComponent* Dlg) {
      auto* D = dynamic_cast<TvSaveDialog*>(Dlg);
      EXPECT_NE(D, nullptr);
      if (!D) return mrCancel;
      EXPECT_EQ(D->Filter(), GraphicFileFilter(false));
      EXPECT_EQ(D->FilterIndex(), C.FilterIndex);
      EXPECT_TRUE(D->Options().Contains(ofOverwritePrompt));
      EXPECT_TRUE(D->Options().Contains(ofFileMustExist));  // the configuration's, ignored by a save dialog
      D->SetFileName(QString::fromLatin1(C.Typed));
      return mrOk;
    });
    // The result is the kind actually written, which the reload confirms from the file.
    EXPECT_EQ(SavePictureDlg(&P, Dir.path(), C.Default), C.Kind);
    TPicture Back;
    EXPECT_EQ(LoadPictureFile(&Back, Temp(C.Written), false), C.Kind);
  }
  // An existing file: the overwrite question answered No saves nothing.
  const QByteArray Before = ReadAll(Temp("name.jpg"));
  // name.jpg exists from the first case. Two answers are queued: the file dialog, then No to the
  // overwrite question.
  DialogRunner().Answer([&](TComponent* Dlg) {
    dynamic_cast<TOpenDialog*>(Dlg)->SetFileName("name.jpg");
    return mrOk;
  });
  DialogRunner().Answer(mrNo);
  TPicture Other;
  LoadPictureFile(&Other, Fixture("rgb24.bmp"), false);
  // Other holds a different picture, so the unchanged bytes show nothing was written.
  EXPECT_EQ(SavePictureDlg(&Other, Dir.path(), TvGraphicType::gtJPG), TvGraphicType::gtNone);
  EXPECT_EQ(ReadAll(Temp("name.jpg")), Before);
  // Cancelling the file dialog gives gtNone, with no overwrite question asked.
  DialogRunner().Answer(mrCancel);
  EXPECT_EQ(SavePictureDlg(&P, Dir.path(), TvGraphicType::gtJPG), TvGraphicType::gtNone);
}

}  // namespace

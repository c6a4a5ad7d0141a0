// The image editor: its modes, the colour filter, restoring and kept bounds.
#include "Dialogs.h"
#include "Jpeg.h"
#include "controls_fixture.h"
#include "vImageEdit.h"

#include <cmath>

namespace {

// A 3 x 1 bitmap with the given grey values.
void GreyBitmap(TBitmap* B, std::initializer_list<int> Values) {
  // The image's width follows the number of values, and each pixel gets equal red, green and blue.
  QImage Img(int(Values.size()), 1, QImage::Format_RGB888);
  int X = 0;
  for (int V : Values) Img.setPixel(X++, 0, qRgb(V, V, V));
  B->SetImage(Img);
}

// Both sides are converted to RGB32, so pixels and whole images compare equal whatever format the
// graphic keeps internally.
QImage Rgb(TGraphic* G) { return G->ToImage().convertToFormat(QImage::Format_RGB32); }

// Dialogs in every test are scripted. Each Answer queues a reply for the next dialog shown, and
// TearDown fails if a queued reply was never used.
struct ImageEdit : ::testing::Test {
  void SetUp() override { DialogRunner().BeginScript(); }
  void TearDown() override { EXPECT_EQ(DialogRunner().EndScript(), 0) << "answers left unused"; }
};

}  // namespace

// By the expectations, the arguments after the two bitmaps are four numbers, and the second one is
// the contrast. In the first call, red of the first pixel goes from 50 to 150.
TEST_F(ImageEdit, FilterArithmetic) {
  TBitmap Src, Dst;
  GreyBitmap(&Src, {50, 250, 227});
  AdjustBitmapColors(&Src, &Dst, 100, 0, 100, 100);
  QImage R = Rgb(&Dst);
  EXPECT_EQ(qRed(R.pixel(0, 0)), 150);
  EXPECT_EQ(qRed(R.pixel(1, 0)), 255) << "250 + 100 clamps";
  EXPECT_EQ(Dst.PixelFormat(), pf24bit);
  AdjustBitmapColors(&Src, &Dst, 0, -100, 0, 0);
  R = Rgb(&Dst);
  // Contrast −100 scales the distance from 127 by e^−2 ≈ 0.135. For green of 227 that gives 100 ×
  // 0.135 + 127 ≈ 140.5, and for blue of 50 it gives −77 × 0.135 + 127 ≈ 116.6.
  const double F = std::exp(-2.0);
  EXPECT_EQ(qGreen(R.pixel(2, 0)), int(std::lround(F * 100 + 127)));  // 141
  EXPECT_EQ(qBlue(R.pixel(0, 0)), int(std::lround(F * -77 + 127)));   // 117
  // Each channel takes its own offset.
  AdjustBitmapColors(&Src, &Dst, 10, 0, -20, 5);
  // Traced on the first pixel (50): red 60 = 50 + 10, green 55 = 50 + 5, blue 30 = 50 − 20. So the
  // first number moves red, the fourth moves green and the third moves blue.
  R = Rgb(&Dst);
  EXPECT_EQ(R.pixel(0, 0), qRgb(60, 55, 30));
}

TEST_F(ImageEdit, ModesAsTable) {
  struct Case {
    const char* Name;
    bool CanEdit, Modal, Jpeg;
    TModalResult Answer;
    bool OkShown, Result, Changed;
  };
  // The columns are: can edit, modal, JPEG source, the reply given, whether OK and Cancel are
  // shown, the expected result, and whether the image must differ afterwards.
  const Case Cases[] = {
      {"edit, confirmed into a bitmap", true, true, false, mrOk, true, true, true},
      {"edit, confirmed into a JPEG picture", true, true, true, mrOk, true, true, true},
      {"edit, cancelled", true, true, false, mrCancel, true, false, false},
      {"modal view only", false, true, false, mrOk, false, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TBitmap Bmp;
    TPicture Pic;
    if (C.Jpeg) {
      Pic.LoadFromFile(qEnvironmentVariable("POLY_FIXTURES") + "/foundation/pictures/base.jpg");
    } else {
      GreyBitmap(&Bmp, {10, 20, 30});
    }
    const QImage Before = C.Jpeg ? Rgb(Pic.Graphic()) : Rgb(&Bmp);
    bool Asked = false;
    // The reply runs while the editor is open. It raises the all-channel brightness to 100, checks
    // that the green slider follows it, and closes with the case's reply.
    DialogRunner().Answer([&](TComponent* D) {
      auto* F = dynamic_cast<TvImageEditForm*>(D);
      EXPECT_NE(F, nullptr);
      if (!F) return mrCancel;
      Asked = true;
      EXPECT_EQ(F->btOk->Visible(), C.OkShown);
      EXPECT_EQ(F->btCancel->Visible(), C.OkShown);
      EXPECT_EQ(F->btClose->Visible(), !C.OkShown);
      EXPECT_EQ(F->Img->ShowEditor(), ieNone);
      F->trBrAll->SetPosition(100);
      EXPECT_EQ(F->trBrG->Position(), 100);
      return int(C.Answer);
    });
    // ShowImageEditor is given either a bitmap or a picture; the other pointer is null.
    const bool Result = C.Jpeg ? ShowImageEditor(nullptr, &Pic, nullptr, C.CanEdit, C.Modal)
                               : ShowImageEditor(&Bmp, nullptr, nullptr, C.CanEdit, C.Modal);
    EXPECT_TRUE(Asked);
    EXPECT_EQ(Result, C.Result);
    const QImage After = C.Jpeg ? Rgb(Pic.Graphic()) : Rgb(&Bmp);
    EXPECT_EQ(After != Before, C.Changed);
    if (C.Jpeg) { EXPECT_NE(dynamic_cast<TJPEGImage*>(Pic.Graphic()), nullptr) << "a JPEG stays JPEG"; }
    // The confirmed edit adds 100 to the first pixel: 10 + 100 = 110.
    if (!C.Jpeg && C.Changed) { EXPECT_EQ(qRed(After.pixel(0, 0)), 110); }
  }
}

// A non-modal editor returns false at once and stays open. It is looked up among the screen's
// forms.
TEST_F(ImageEdit, NotModalNeverCopiesBack) {
  TBitmap Bmp;
  GreyBitmap(&Bmp, {10, 20, 30});
  EXPECT_FALSE(ShowImageEditor(&Bmp, nullptr, nullptr, true, false));
  TvImageEditForm* F = nullptr;
  for (int I = 0; I < Screen->FormCount(); ++I)
    if ((F = dynamic_cast<TvImageEditForm*>(Screen->Forms(I)))) break;
  ASSERT_NE(F, nullptr);
  EXPECT_FALSE(F->btOk->Visible());
  EXPECT_TRUE(F->btClose->Visible());
  F->Close();  // frees itself
  // The form's deletion is deferred, so posted events are delivered and the loop is spun before
  // checking that no editor form remains.
  QCoreApplication::sendPostedEvents();
  QTest::qWait(1);
  for (int I = 0; I < Screen->FormCount(); ++I) EXPECT_EQ(dynamic_cast<TvImageEditForm*>(Screen->Forms(I)), nullptr);
}

// Setting the sliders back to zero must reproduce the original exactly, and btReloadClick must
// reset both the sliders and the image. The bounds at closing are then kept and used for the next
// editor.
TEST_F(ImageEdit, BackToZeroRestoresAndBoundsKept) {
  TBitmap Bmp;
  GreyBitmap(&Bmp, {10, 128, 250});
  const QImage Before = Rgb(&Bmp);
  TRect Closed;
  DialogRunner().Answer([&](TComponent* D) {
    auto* F = static_cast<TvImageEditForm*>(D);
    F->trContr->SetPosition(60);
    F->trBrR->SetPosition(-200);
    EXPECT_NE(Rgb(F->Img->Picture()->Graphic()), Before);
    F->trContr->SetPosition(0);
    F->trBrR->SetPosition(0);
    EXPECT_EQ(Rgb(F->Img->Picture()->Graphic()), Before) << "the filter starts from the original";
    F->trBrAll->SetPosition(50);
    F->btReloadClick(nullptr);
    EXPECT_EQ(F->trBrR->Position(), 0);
    EXPECT_EQ(Rgb(F->Img->Picture()->Graphic()), Before);
    F->SetBounds(40, 50, 700, 400);
    Closed = F->BoundsRect();
    return mrOk;
  });
  EXPECT_TRUE(ShowImageEditor(&Bmp, nullptr, nullptr, true, true));
  EXPECT_EQ(ImageEditorBounds(), Closed);
  DialogRunner().Answer([&](TComponent* D) {
    EXPECT_EQ(static_cast<TvImageEditForm*>(D)->BoundsRect(), Closed);
    return mrCancel;
  });
  EXPECT_FALSE(ShowImageEditor(&Bmp, nullptr, nullptr, true, true));
}

// Two replies are queued: the first for the editor, the second for the error message. The second
// is told apart because it is not an editor form.
TEST_F(ImageEdit, FailedCopyBackIsShownAndFalse) {
  // A metafile cannot take the edited bitmap: the user hears of it.
  TPicture Pic;
  Pic.LoadFromFile(qEnvironmentVariable("POLY_FIXTURES") + "/foundation/pictures/drawing.emf");
  ASSERT_NE(Pic.Graphic(), nullptr);
  // The stored bytes are compared, so a failed write-back must leave the metafile untouched.
  const QByteArray Before = Pic.WriteData();
  DialogRunner().Answer([](TComponent* D) {
    static_cast<TvImageEditForm*>(D)->trBrAll->SetPosition(30);
    return mrOk;
  });
  bool ErrorShown = false;
  DialogRunner().Answer([&](TComponent* D) {
    ErrorShown = dynamic_cast<TvImageEditForm*>(D) == nullptr;
    return mrOk;
  });
  EXPECT_FALSE(ShowImageEditor(nullptr, &Pic, nullptr, true, true));
  EXPECT_TRUE(ErrorShown);
  EXPECT_EQ(Pic.WriteData(), Before);
}

// The picture view: zoom and fit, scale info, conversions, scrolling, drag,
// painting, picture information, popup, clipboard, files and resampling.
#include "Clipbrd.h"
#include "Dialogs.h"
#include "Jpeg.h"
#include "Menus.h"
#include "controls_fixture.h"
#include "vHTMLLabel.h"
#include "vImageEdit.h"
#include "vImageZoom.h"
#include "vdlg.h"
#include "vpictool.h"

#include <QDir>
#include <cmath>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

String PictureFixture(const char* Name) {
  return qEnvironmentVariable("POLY_FIXTURES") + QStringLiteral("/foundation/pictures/") + QString::fromLatin1(Name);
}

// Only the size of the blank bitmap matters to the layout cases.
void SetPictureSize(TvImageZoom* V, int W, int H) {
  TBitmap Bmp(W, H);
  V->Picture()->SetGraphic(&Bmp);
}

// The view is 200 × 100 with no border colour. Every size and offset expected below is worked out
// against that 200 × 100 area.
struct ImageZoom : ControlsForm {
  TvImageZoom* V = nullptr;
  void SetUp() override {
    ControlsForm::SetUp();
    DialogRunner().BeginScript();
    V = Add<TvImageZoom>(F, 0, 0, 200, 100);
    V->SetBorderColor(clNone);
  }
  void TearDown() override {
    EXPECT_EQ(DialogRunner().EndScript(), 0) << "answers left unused";
    ControlsForm::TearDown();
  }
};

}  // namespace

TEST_F(ImageZoom, ScaleInfoByState) {
  struct Case {
    const char* Name;
    int PW, PH, Zoom;
    bool Enlarge, Reduce, Lock, Stretch;
    TRotateType Rot;
    double Internal;
    TSize Dst;
    TPoint DstOff;
    TSize Src;
    bool CanDrag;
  };
  // Enlarge only, 50 × 50: the ratios are 4 and 2; the smaller one gives 200 %, a 100 × 100 image
  // at X offset (200 − 100) / 2 = 50. Reduce, 400 × 100: the ratios are 0.5 and 1, giving 50 %,
  // 200 × 50 at Y offset (100 − 50) / 2 = 25. Locked: 100 %, so 50 × 50 is centred at (75, 25).
  const Case Cases[] = {
      {"enlarge only: the smaller ratio", 50, 50, 100, true, false, false, false, rt0, 200, {100, 100}, {50, 0}, {50, 50}, false},
      {"reduce, exactly the view's size", 200, 100, 100, false, true, false, false, rt0, 100, {200, 100}, {0, 0}, {200, 100}, false},
      {"reduce a larger picture", 400, 100, 100, false, true, false, false, rt0, 50, {200, 50}, {0, 25}, {400, 100}, false},
      {"locked zoom ignores zoom and fit", 50, 50, 300, true, true, true, false, rt0, 100, {50, 50}, {75, 25}, {50, 50}, false},
      {"quarter turn swaps the sides", 100, 50, 100, true, false, false, false, rt090, 100, {50, 100}, {75, 0}, {50, 100}, false},
      {"half turn keeps them", 100, 50, 100, true, false, false, false, rt180, 200, {200, 100}, {0, 0}, {100, 50}, false},
      {"stretch fills the client", 50, 20, 100, false, false, false, true, rt0, 100, {200, 100}, {0, 0}, {50, 20}, false},
      {"larger than the view: part shown", 400, 300, 100, false, false, false, false, rt270, 100, {200, 100}, {0, 0}, {200, 100}, true},
      {"zoomed picture centred across", 40, 300, 200, false, false, false, false, rt0, 200, {80, 100}, {60, 0}, {40, 50}, true},
  };
  // Quarter turn: 100 × 50 is drawn as 50 × 100, and the enlarge ratio min(4, 1) stays 100 %. The
  // last case is 40 × 300 at 200 %: it draws 80 × 600, shows 80 × 100 at X (200 − 80) / 2 = 60,
  // and the source part is 40 × 50.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // AutoFit is turned off first, so only the enlarge, reduce, lock and stretch flags decide the
    // internal zoom.
    V->SetAutoFit(false);
    V->SetLockOriginalZoom(C.Lock);
    V->SetStretch(C.Stretch);
    V->SetRotateType(C.Rot);
    V->SetEnlargeToFit(C.Enlarge);
    V->SetReduceToFit(C.Reduce);
    V->SetZoom(C.Zoom);
    SetPictureSize(V, C.PW, C.PH);
    EXPECT_NEAR(V->InternalZoom(), C.Internal, 1e-9);
    EXPECT_EQ(V->Zoom(), C.Zoom) << "fitting never changes Zoom";
    const TScaleInfo SI = V->ScaleInfo();
    EXPECT_EQ(SI.DstSize, C.Dst);
    EXPECT_EQ(SI.DstOffset, C.DstOff);
    EXPECT_EQ(SI.SrcSize, C.Src);
    EXPECT_EQ(V->CanDrag(), C.CanDrag);
  }
}

// At 200 % a view point P maps to offset + P / 2, so (0, 0) gives (30, 40). Pict2Src((80, 90))
// gives ((80 − 30) × 2, (90 − 40) × 2) = (100, 100).
TEST_F(ImageZoom, CoordinatesRoundTrip) {
  SetPictureSize(V, 400, 300);
  V->SetZoom(200);
  V->SetZoomOffset(TPoint(30, 40));
  ASSERT_EQ(V->ZoomOffset(), TPoint(30, 40));
  for (TPoint P : {TPoint(0, 0), TPoint(10, 20), TPoint(150, 80)}) {
    const TPoint Pict = V->Src2Pict(P);
    // One picture pixel covers two view pixels, so the round trip is only exact after halving.
    EXPECT_EQ(V->Pict2Src(Pict).X / 2, P.X / 2);
    EXPECT_EQ(V->Pict2Src(Pict).Y / 2, P.Y / 2);
  }
  EXPECT_EQ(V->Src2Pict(TPoint(0, 0)), TPoint(30, 40));
  EXPECT_EQ(V->Pict2Src(TPoint(80, 90)), TPoint(100, 100));
}

TEST_F(ImageZoom, ZoomStepsAndFloor) {
  SetPictureSize(V, 300, 300);
  V->SetZoom(0);
  V->SetZoom(-5);
  EXPECT_EQ(V->Zoom(), 100) << "zero and negative zooms are ignored";
  V->SetZoom(1);
  // From 1 %, a 25 % step down (0.75) is kept at 1.
  V->ZoomOut(25, false);
  EXPECT_EQ(V->Zoom(), 1);
  V->SetZoom(100);
  // Wheel down enlarges by 5 %, from the zoom in use, rounded up.
  V->SetReduceToFit(true);  // 300 in 100: drawn at 33.33 %
  // A 300 × 300 picture in 200 × 100 gives min(200/300, 100/300) = 1/3, so reduce-to-fit draws it
  // at 33.33 %.
  EXPECT_NEAR(V->InternalZoom(), 100.0 / 3, 1e-9);
  V->SetReduceToFit(false);
  V->SetZoom(33);
  V->ZoomIn(5, false);
  EXPECT_EQ(V->Zoom(), 35);  // ceil(34.65)
  V->ZoomOut(25, false);
  EXPECT_EQ(V->Zoom(), 26);  // floor(26.25)
  bool Handled = false;
  // A negative wheel delta zooms in and a positive one zooms out. The handler's H flag, once set,
  // stops the zoom change.
  V->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& H) { H = Handled; };
  V->DoMouseWheel(TShiftState(), -120, TPoint(5, 5));
  EXPECT_EQ(V->Zoom(), 28);  // ceil(27.3)
  V->DoMouseWheel(TShiftState(), 120, TPoint(5, 5));
  EXPECT_EQ(V->Zoom(), 26);  // floor(26.6)
  Handled = true;
  V->DoMouseWheel(TShiftState(), -120, TPoint(5, 5));
  EXPECT_EQ(V->Zoom(), 26) << "a handled wheel leaves the zoom";
}

TEST_F(ImageZoom, FitAndCenterWithRotation) {
  SetPictureSize(V, 400, 200);
  V->SetRotateType(rt090);  // drawn 200 x 400
  V->Fit();
  EXPECT_EQ(V->Zoom(), 25);  // min(200*100/200, 100*100/400)
  V->SetZoom(100);
  V->MoveToCenter();
  // The unrotated size: X (400-200)/2 is dropped because the width fits; Y (200-100)/2.
  EXPECT_EQ(V->ZoomOffset(), TPoint(0, 50));
}

// Each bar's Max is the picture size minus one, and its page is the visible part. Line steps move
// 1 pixel, a page step moves half the view, thumb tracking sets the position, and the ends are
// clamped.
TEST_F(ImageZoom, ScrollBarsRangesAndMessages) {
  V->SetScrollBar(true);
  SetPictureSize(V, 400, 300);
  const TImageScrollInfo H = V->ScrollInfo(true), Vt = V->ScrollInfo(false);
  ASSERT_TRUE(H.Visible);
  ASSERT_TRUE(Vt.Visible);
  EXPECT_EQ(V->TypeScrollBar(), TTypeScrollbar::tsBoth);
  EXPECT_EQ(H.Max, 399);
  EXPECT_EQ(Vt.Max, 299);
  EXPECT_EQ(H.Page, V->ViewWidth()) << "the page is the visible part";
  EXPECT_LT(V->ViewWidth(), 200) << "the vertical bar takes its room";
  EXPECT_EQ(Vt.Page, V->ViewHeight());
  F->Show();
  int Shown = 0;
  // The bars are counted as visible widgets once the form is shown, not taken from ScrollInfo.
  for (QScrollBar* B : V->Widget()->findChildren<QScrollBar*>()) Shown += B->isVisible();
  EXPECT_EQ(Shown, 2) << "both bars on screen";
  V->WMHScroll(SB_LINEDOWN, 0);
  EXPECT_EQ(V->ZoomOffset().X, 1);
  V->WMVScroll(SB_PAGEDOWN, 0);
  EXPECT_EQ(V->ZoomOffset().Y, V->ViewHeight() / 2);
  V->WMHScroll(SB_THUMBTRACK, 57);
  EXPECT_EQ(V->ZoomOffset().X, 57);
  EXPECT_EQ(V->ScrollInfo(true).Pos, 57);
  V->WMHScroll(SB_BOTTOM, 0);
  EXPECT_EQ(V->ZoomOffset().X, 400 - V->ViewWidth()) << "kept so that the visible part stays inside";
  V->WMHScroll(SB_TOP, 0);
  EXPECT_EQ(V->ZoomOffset().X, 0);
  V->WMHScroll(SB_LINEUP, 0);
  EXPECT_EQ(V->ZoomOffset().X, 0);
  // A picture that fits hides the bars again.
  SetPictureSize(V, 50, 50);
  EXPECT_FALSE(V->ScrollInfo(true).Visible);
  EXPECT_EQ(V->ViewWidth(), V->Width());
  EXPECT_EQ(V->TypeScrollBar(), TTypeScrollbar::tsNone);
}

TEST_F(ImageZoom, DragMovesTheOffset) {
  SetPictureSize(V, 400, 300);
  V->SetZoom(200);
  V->SetZoomOffset(TPoint(10, 10));
  // The press at (100, 50) starts the drag, and moving to (60, 30) shifts the offset right and
  // down by half the screen distance.
  V->MouseDown(mbLeft, TShiftState(), 100, 50);
  EXPECT_TRUE(V->IsDraging());
  bool Accept = false;
  V->DragOver(V, 60, 30, dsDragMove, Accept);
  EXPECT_TRUE(Accept);
  EXPECT_EQ(V->ZoomOffset(), TPoint(30, 20));  // 40 and 20 screen pixels at 200 %
  V->EndDrag(false);
  V->MouseUp(mbLeft, TShiftState(), 60, 30);
  EXPECT_FALSE(V->IsDraging());
  // A 10 × 10 picture fits the view, so the drag is not accepted.
  SetPictureSize(V, 10, 10);
  V->DragOver(V, 60, 30, dsDragMove, Accept);
  EXPECT_FALSE(Accept) << "nothing to move when the picture fits";
}

TEST_F(ImageZoom, PaintsPictureAndBackgroundText) {
  F->Show();
  V->SetBackgroundColor(clWhite);
  V->SetBackgroundText("No picture here");
  V->Font()->SetColor(clBlack);
  QImage Shot = V->Widget()->grab().toImage();
  int DarkTop = 0, DarkMiddle = 0;
  // The dark pixels are split into rows outside 30..70 and rows inside, to show the text is
  // centred vertically.
  for (int Y = 0; Y < Shot.height(); ++Y)
    for (int X = 0; X < Shot.width(); ++X)
      if (qGray(Shot.pixel(X, Y)) < 128) (Y < 30 || Y > 70 ? DarkTop : DarkMiddle)++;
  EXPECT_EQ(DarkTop, 0) << "the text alone, centred";
  EXPECT_GT(DarkMiddle, 0);
  V->SetBackgroundText("");
  // A red picture turned a quarter: 20 x 60 drawn as 60 x 20, centred.
  TBitmap Bmp(60, 20);
  Bmp.Canvas()->Brush()->SetColor(clRed);
  Bmp.Canvas()->FillRect(TRect(0, 0, 60, 20));
  V->Picture()->SetGraphic(&Bmp);
  V->SetRotateType(rt090);
  Shot = V->Widget()->grab().toImage();
  // The 60 × 20 bitmap turned a quarter is drawn 20 wide and 60 high, centred at X 90..110 and Y
  // 20..80. The samples at (100, 50) and (91, 25) fall inside it; (100, 15) and (85, 50) fall
  // outside.
  EXPECT_EQ(QColor(Shot.pixel(100, 50)), QColor(Qt::red));
  EXPECT_EQ(QColor(Shot.pixel(100, 15)), QColor(Qt::white));
  EXPECT_EQ(QColor(Shot.pixel(85, 50)), QColor(Qt::white));
  EXPECT_EQ(QColor(Shot.pixel(91, 25)), QColor(Qt::red));
}

TEST_F(ImageZoom, PictureInfoAndPopupByState) {
  EXPECT_EQ(V->PictureInfo(), "(empty)");
  // ImgGraphicType is set directly, and PictureInfo reports from it.
  V->ImgGraphicType = TvGraphicType::gtError;
  EXPECT_EQ(V->PictureInfo(), "(corrupted)");
  V->ImgGraphicType = TvGraphicType::gtNone;
  // Popup items are found by their Tag, and the item tagged 32 carries the picture information as
  // its caption.
  auto Enabled = [&](int Tag) { return V->FindMenuItem(Tag)->Enabled(); };
  V->UpdatePopupMenu(nullptr);
  EXPECT_EQ(V->FindMenuItem(32)->Caption(), "(empty)");
  EXPECT_FALSE(Enabled(2));
  EXPECT_FALSE(Enabled(1));
  EXPECT_TRUE(Enabled(3));
  EXPECT_TRUE(Enabled(4));
  EXPECT_FALSE(Enabled(21));
  ASSERT_TRUE(V->LoadFromFile(PictureFixture("alpha.png")));
  EXPECT_EQ(V->ImgGraphicType, TvGraphicType::gtPNG);
  V->UpdatePopupMenu(nullptr);
  EXPECT_EQ(V->FindMenuItem(32)->Caption(), "PNG: 16 x 12; Zoom: 100%");
  // Once a PNG is loaded, every listed item is enabled.
  for (int Tag : {1, 2, 3, 4, 5, 12, 13, 21, 22}) EXPECT_TRUE(Enabled(Tag)) << Tag;
  EXPECT_TRUE(V->FindMenuItem(22)->Visible());
  // Read-only with no editor disables items 1, 3, 4 and 21 and hides 22. Loading and pasting are
  // then refused as well.
  V->SetReadOnly(true);
  V->SetShowEditor(ieNone);
  V->UpdatePopupMenu(nullptr);
  for (int Tag : {1, 3, 4, 21}) EXPECT_FALSE(Enabled(Tag)) << Tag;
  for (int Tag : {2, 5, 12}) EXPECT_TRUE(Enabled(Tag)) << Tag;
  EXPECT_FALSE(V->FindMenuItem(22)->Visible());
  EXPECT_FALSE(V->LoadFromFile(PictureFixture("base.jpg")));
  EXPECT_FALSE(V->PasteImageFromClipboard());
  EXPECT_EQ(V->FindMenuItem(99), nullptr);
  // The zoom items step by 25 % and leave the fit.
  V->SetAutoFit(true);
  const double Fitted = V->InternalZoom();  // 100 * 12.5: from the fitted zoom on
  // Item 12 zooms in 25 % from the fitted internal zoom and leaves AutoFit. Item 11 turns fitting
  // back on.
  V->PopupMenuClick(V->FindMenuItem(12));
  EXPECT_FALSE(V->AutoFit());
  EXPECT_EQ(V->Zoom(), int(std::ceil(Fitted * 1.25)));
  V->PopupMenuClick(V->FindMenuItem(11));
  EXPECT_TRUE(V->AutoFit());
  V->SetShowPopupMenu(false);
  EXPECT_EQ(V->PopupMenu(), nullptr);
}

// A copy pasted into a second view arrives as a BMP with the same pixels. A cut empties the source
// view. Once the clipboard is cleared, pasting fails.
TEST_F(ImageZoom, ClipboardCopyCutPaste) {
  ASSERT_TRUE(V->LoadFromFile(PictureFixture("rgb24.bmp")));
  const QImage Before = V->Picture()->Graphic()->ToImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_TRUE(V->CopyImageToClipboard());
  auto* Other = Add<TvImageZoom>(F, 0, 120, 100, 100);
  ASSERT_TRUE(Other->PasteImageFromClipboard());
  EXPECT_EQ(Other->ImgGraphicType, TvGraphicType::gtBMP);
  ASSERT_NE(dynamic_cast<TBitmap*>(Other->Picture()->Graphic()), nullptr);
  EXPECT_EQ(Other->Picture()->Graphic()->ToImage().convertToFormat(QImage::Format_RGB32), Before);
  ASSERT_TRUE(V->CutImageToClipboard());
  EXPECT_EQ(V->Picture()->Graphic(), nullptr);
  EXPECT_EQ(V->PictureInfo(), "(empty)");
  Clipboard()->Clear();
  EXPECT_FALSE(Other->PasteImageFromClipboard());
}

TEST_F(ImageZoom, LoadAndSaveThroughDialogs) {
  QTemporaryDir Dir;
  // Load with the open dialog.
  DialogRunner().Answer([&](TComponent* C) {
    auto* D = dynamic_cast<TOpenDialog*>(C);
    EXPECT_NE(D, nullptr);
    if (D) D->SetFileName(PictureFixture("base.jpg"));
    return mrOk;
  });
  // An empty file name opens the open dialog, and the queued reply fills in the name.
  ASSERT_TRUE(V->LoadFromFile(""));
  EXPECT_EQ(V->ImgGraphicType, TvGraphicType::gtJPG);
  EXPECT_EQ(V->LastFileName, PictureFixture("base.jpg"));
  const int W = V->Picture()->Width();
  // A corrupt file leaves the picture as it was, with the error shown.
  DialogRunner().Answer(mrOk);
  EXPECT_FALSE(V->LoadFromFile(PictureFixture("trunc.jpg")));
  EXPECT_EQ(V->Picture()->Width(), W);
  EXPECT_EQ(V->ImgGraphicType, TvGraphicType::gtJPG);
  // Save through the dialog, then load the file back.
  const String Out = Dir.filePath("copy.png");
  DialogRunner().Answer([&](TComponent* C) {
    // The save dialog is handled through TOpenDialog here. The .png name makes the stored type
    // PNG.
    dynamic_cast<TOpenDialog*>(C)->SetFileName(Out);
    return mrOk;
  });
  V->SetReadOnly(true);  // saving works on read-only views
  ASSERT_TRUE(V->SaveAsFile(""));
  EXPECT_EQ(V->ImgGraphicType, TvGraphicType::gtPNG);
  EXPECT_EQ(V->LastFileName, Out);
  DialogRunner().Answer(mrCancel);
  EXPECT_FALSE(V->SaveAsFile(""));
  V->SetReadOnly(false);
  auto* Other = Add<TvImageZoom>(F, 0, 120, 100, 100);
  ASSERT_TRUE(Other->LoadFromFile(Out));
  EXPECT_EQ(Other->Picture()->Width(), W);
}

// ResizePic(0) asks through an Input dialog that shows 50. The answer 501 leaves the result false
// and the width at 50.
TEST_F(ImageZoom, ResizePicBounds) {
  SetPictureSize(V, 50, 30);
  DialogRunner().Answer([](TComponent* C) {
    auto* D = dynamic_cast<TvDlgForm*>(C);
    EXPECT_NE(D, nullptr);
    if (!D) return mrCancel;
    EXPECT_EQ(D->Caption(), "Input");
    EXPECT_EQ(D->InputEdit->Text(), "50");
    D->InputEdit->SetText("501");
    return mrOk;
  });
  EXPECT_FALSE(V->ResizePic(0));
  EXPECT_EQ(V->Picture()->Width(), 50);
  DialogRunner().Answer(mrCancel);
  EXPECT_FALSE(V->ResizePic(0));
  // 200 % of 50 × 30 gives 100 × 60. 1 % of 100 × 60 would be 1 × 0.6, which is kept at 1 × 1.
  EXPECT_TRUE(V->ResizePic(200));
  EXPECT_EQ(V->Picture()->Width(), 100);
  EXPECT_EQ(V->Picture()->Height(), 60);
  EXPECT_TRUE(V->ResizePic(1)) << "1 % of a small picture keeps one pixel";
  EXPECT_EQ(V->Picture()->Width(), 1);
  EXPECT_EQ(V->Picture()->Height(), 1);
  // Beyond what a picture may hold: refused with a message, the picture unchanged.
  SetPictureSize(V, 10000, 10000);
  DialogRunner().Answer(mrOk);
  EXPECT_FALSE(V->ResizePic(500));
  EXPECT_EQ(V->Picture()->Width(), 10000);
  // No reply is queued here, so a read-only view refuses without showing any dialog.
  V->SetReadOnly(true);
  EXPECT_FALSE(V->ResizePic(50));
}

// The 4 × 4 grey bitmap is edited through ShowEditorWindow in three modes. Only an editable,
// writable, modal editor shows OK and applies the +16 brightness to red. OnChangeZoom counts the
// change notifications.
TEST_F(ImageZoom, EditorFromThePopup) {
  TBitmap Bmp(4, 4);
  Bmp.Canvas()->Brush()->SetColor(TColor(0x404040));
  Bmp.Canvas()->FillRect(TRect(0, 0, 4, 4));
  V->Picture()->SetGraphic(&Bmp);
  int Changes = 0;
  V->OnChangeZoom = [&](TObject*) { ++Changes; };
  struct Case {
    TImageShowEditor Mode;
    bool ReadOnly, OkShown, Result;
  };
  for (const Case& C : {Case{ieEditModal, false, true, true}, Case{ieEditModal, true, false, false},
                        Case{ieShowModal, false, false, false}}) {
    // The trace label is the mode times ten plus the read-only flag.
    SCOPED_TRACE(int(C.Mode) * 10 + C.ReadOnly);
    V->SetShowEditor(C.Mode);
    V->SetReadOnly(C.ReadOnly);
    const QColor Before = V->Picture()->Graphic()->ToImage().pixelColor(1, 1);
    DialogRunner().Answer([&](TComponent* D) {
      auto* F = dynamic_cast<TvImageEditForm*>(D);
      EXPECT_NE(F, nullptr);
      if (!F) return mrCancel;
      EXPECT_EQ(F->btOk->Visible(), C.OkShown);
      F->trBrAll->SetPosition(16);
      return mrOk;
    });
    Changes = 0;
    EXPECT_EQ(V->ShowEditorWindow(), C.Result);
    const QColor After = V->Picture()->Graphic()->ToImage().pixelColor(1, 1);
    EXPECT_EQ(After != Before, C.Result);
    if (C.Result) {
      EXPECT_EQ(After.red(), Before.red() + 16);
      EXPECT_GT(Changes, 0) << "the change is announced";
    }
  }
}

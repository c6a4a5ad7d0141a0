/*
 * Checks the global glyph set from GlobalGlyphs(): how a screen ratio is cut to a step, the size
 * and transparency of the built-in bitmaps at each step, the index helpers that map grid roles to
 * glyph indexes, and the style check box. BmpFromIndex is the one lookup path. At step 1.0 it
 * returns the loaded bitmap itself, and at a larger step an enlarged copy held in ResizedBmp. A
 * control's TvCustomGlyphs set comes first, then a set registered as global, then the built-in
 * bitmaps. All tests share and change that one global object, so tests that switch a flag,
 * register a set or free the glyphs put things back before they end.
 */
#include "VelmCompGlobalCfg.h"

#include "SysUtils.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Sizes of the built-in glyphs at 96 DPI, by glyph index.
struct TSize { int W, H; };
// Unscaled width and height for each index. EveryGlyphLoadsAtEachScale multiplies them by the step
// and rounds, so a 16x11 memo mark at step 1.5 must be 24x16, because 11 x 1.5 = 16.5 rounds to
// the even 16.
const TSize GlyphSizes[GlyphCount] = {
    {11, 11}, {11, 11}, {11, 11}, {11, 11},                      // sort, check boxes
    {16, 11}, {16, 11}, {16, 11}, {16, 11}, {16, 11}, {16, 11},  // memo marks
    {16, 11}, {16, 11}, {16, 11}, {16, 11}, {16, 11}, {16, 11},  // picture marks
    {6, 11},  {6, 11},                                           // title marks
    {6, 11},  {6, 11},  {6, 11},  {6, 11},  {6, 11},  {6, 11},   // record indicators
    {12, 10}, {12, 10}, {8, 8},   {8, 8},                        // filter button and bar
    {12, 12}, {12, 12}, {12, 10}, {12, 10}, {16, 16}, {16, 16},  // buttons
    {12, 12}, {12, 12},
};

// A solid bitmap of the given size and colour.
std::unique_ptr<TBitmap> SolidBitmap(int W, int H, TColor Color) {
  auto Bmp = std::make_unique<TBitmap>(W, H);
  // An RGB32 image filled with one colour is handed to the bitmap, so the custom glyph tests have
  // a plain source whose size they can check after it is copied.
  QImage Image(W, H, QImage::Format_RGB32);
  Image.fill(ColorToQColor(Color));
  Bmp->SetImage(Image);
  return Bmp;
}

TEST(GlyphSet, ScaleStepsOfTheScreenRatio) {
  const TvGlyphsRec& G = GlobalGlyphs();
  struct Case { double Ratio, Want; };
  // Ratios go down to the nearest half step, with 1.0 as the floor: 1.49 gives 1.0, 1.75 gives
  // 1.5, 2.4 gives 2.0 and 3.1 gives 3.0, while 0.75 is raised to 1.0.
  const Case Cases[] = {{0.75, 1.0}, {1.0, 1.0}, {1.25, 1.0}, {1.49, 1.0}, {1.5, 1.5},
                        {1.75, 1.5}, {2.0, 2.0}, {2.4, 2.0},  {2.5, 2.5},  {3.1, 3.0}};
  for (const Case& C : Cases) EXPECT_DOUBLE_EQ(G.RecalcScaleRatio(C.Ratio), C.Want) << C.Ratio;
}

TEST(GlyphSet, EveryGlyphLoadsAtEachScale) {
  TvGlyphsRec& G = GlobalGlyphs();
  // This guards against a freed set, which ReloadAfterFree leaves behind for a moment, before any
  // lookup.
  ASSERT_EQ(G.BmpArray.size(), size_t(GlyphCount));
  for (double Ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.4, 3.0}) {
    // The step drives the size, not the ratio, so 1.25 gives step 1.0 and the unscaled size is
    // expected.
    const double Step = G.RecalcScaleRatio(Ratio);
    for (int I = 0; I < GlyphCount; ++I) {
      TBitmap* Bmp = G.BmpFromIndex(I, Ratio, nullptr);
      ASSERT_NE(Bmp, nullptr) << I << " at " << Ratio;
      EXPECT_EQ(Bmp->Width(), Round(GlyphSizes[I].W * Step)) << GlyphResourceNames[I] << " at " << Ratio;
      EXPECT_EQ(Bmp->Height(), Round(GlyphSizes[I].H * Step)) << GlyphResourceNames[I] << " at " << Ratio;
      // Only the check boxes are opaque.
      EXPECT_EQ(Bmp->Transparent(), I != 2 && I != 3) << GlyphResourceNames[I];
      // At any step other than 1.0 the same ResizedBmp object comes back, so the next scaled
      // lookup replaces the content of a pointer returned earlier.
      EXPECT_EQ(Bmp, Step == 1.0 ? G.BmpArray[I].get() : G.ResizedBmp.get());
    }
  }
}

TEST(GlyphSet, GlyphsAreDrawnAndTheirBackgroundIsTheTransparentColour) {
  TvGlyphsRec& G = GlobalGlyphs();
  for (int I = 0; I < GlyphCount; ++I) {
    TBitmap* Bmp = G.BmpArray[I].get();
    const QImage Image = Bmp->ToImage().convertToFormat(QImage::Format_RGB32);
    // The bottom-left pixel is taken as the background, and a glyph counts as drawn when more than
    // three pixels differ from it.
    const QRgb Corner = Image.pixel(0, Image.height() - 1);
    int Drawn = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X) Drawn += Image.pixel(X, Y) != Corner;
    EXPECT_GT(Drawn, 3) << GlyphResourceNames[I] << " is blank";
    if (Bmp->Transparent()) {
      EXPECT_EQ(ColorToRGB(Bmp->TransparentColor()), 0xFF00FF) << GlyphResourceNames[I];
    }
  }
}

TEST(GlyphSet, EnlargedCopyRoundsHalfToEven) {
  TvGlyphsRec& G = GlobalGlyphs();
  TBitmap* Arrow = G.BmpFromIndex(TvGlyphsRec::SortIndex(false), 1.75, nullptr);
  ASSERT_NE(Arrow, nullptr);
  // The expected 16 is an 11-pixel sort glyph at step 1.5 (ratio 1.75): 16.5 rounds to the even
  // 16.
  EXPECT_EQ(Arrow->Width(), 16);  // 16.5 rounds to 16
  EXPECT_EQ(Arrow->Height(), 16);
  EXPECT_EQ(G.SortWidth(1.0), 11);
  EXPECT_EQ(G.SortWidth(1.75), 16);
  // This is the 12-pixel filter button doubled: 12 x 2 = 24.
  EXPECT_EQ(G.FilterWidth(2.0), 24);
  // The enlarged copy keeps the glyph's background as its transparent colour.
  EXPECT_TRUE(Arrow->Transparent());
  EXPECT_EQ(ColorToRGB(Arrow->TransparentColor()), 0xFF00FF);
}

TEST(GlyphSet, IndexesWithoutGlyph) {
  TvGlyphsRec& G = GlobalGlyphs();
  // The ellipsis index has no built-in bitmap, and only a custom set with BtnEllipsis supplies
  // one. An index past the table, or a negative one, also gives nullptr, even at a scaled ratio.
  EXPECT_EQ(G.BmpFromIndex(GlyphIndexEllipsis, 1.0, nullptr), nullptr);
  EXPECT_EQ(G.BmpFromIndex(40, 1.0, nullptr), nullptr);
  EXPECT_EQ(G.BmpFromIndex(-1, 2.0, nullptr), nullptr);
}

TEST(GlyphSet, IndexFunctions) {
  struct Case { int Got, Want; };
  const Case Cases[] = {
      {TvGlyphsRec::SortIndex(true), 1},          {TvGlyphsRec::CheckIndex(false), 2},
      {TvGlyphsRec::MemoIndex(true, 2), 6},       {TvGlyphsRec::MemoIndex(false, 0), 7},
      {TvGlyphsRec::PictureIndex(true, 1), 11},   {TvGlyphsRec::PictureIndex(false, 2), 15},
      {TvGlyphsRec::FilterIndex(true), 25},       {TvGlyphsRec::FilterBarIndex(false), 26},
      {TvGlyphsRec::TitleExIndex(false), 16},     {TvGlyphsRec::TitleExIndex(true), 17},
      {TvGlyphsRec::EllipsisIndex(), 101},
      // record indicator: current record
      {TvGlyphsRec::RecordIndicatorIndex(true, true, true, dsEdit), 19},
      {TvGlyphsRec::RecordIndicatorIndex(true, false, false, dsInsert), 20},
      {TvGlyphsRec::RecordIndicatorIndex(true, true, true, dsBrowse), 23},
      {TvGlyphsRec::RecordIndicatorIndex(true, false, true, dsBrowse), 21},
      {TvGlyphsRec::RecordIndicatorIndex(true, false, false, dsBrowse), 18},
      // other records
      {TvGlyphsRec::RecordIndicatorIndex(false, true, false, dsEdit), 22},
      {TvGlyphsRec::RecordIndicatorIndex(false, false, true, dsInsert), -1},
      // buttons by name: the last resource name that holds it
      {TvGlyphsRec::ButtonIndex(QStringLiteral("SEEK")), 32},
      {TvGlyphsRec::ButtonIndex(QStringLiteral("cbadd")), 28},
      {TvGlyphsRec::ButtonIndex(QStringLiteral("12")), 35},
      {TvGlyphsRec::ButtonIndex(QStringLiteral("EditWin")), 31},
      {TvGlyphsRec::ButtonIndex(QStringLiteral("MARKUP")), -1},
      {TvGlyphsRec::ButtonIndex(QString()), -1},
  };
  for (size_t I = 0; I < std::size(Cases); ++I) EXPECT_EQ(Cases[I].Got, Cases[I].Want) << "case " << I;
}

TEST(GlyphSet, StyleCheckboxReplacesTheCheckBitmaps) {
  TvGlyphsRec& G = GlobalGlyphs();
  // UseStyleCheckbox lives on the shared global set. It is switched off before any ASSERT, so a
  // failed check cannot leave later tests drawing styled check boxes.
  G.UseStyleCheckbox = true;
  TBitmap* Unchecked = G.BmpFromIndex(2, 1.0, nullptr);
  // The image is copied now because the next lookup may hand back the same style bitmap, drawn
  // again.
  const QImage UncheckedImage = Unchecked ? Unchecked->ToImage() : QImage();
  TBitmap* Checked = G.BmpFromIndex(3, 1.0, nullptr);
  TBitmap* Arrow = G.BmpFromIndex(0, 1.0, nullptr);
  G.UseStyleCheckbox = false;
  // With the flag on, the checked index comes from StyleBmp (12x12 and opaque), while other
  // indexes still return their loaded bitmaps. Once the flag is off, BmpArray[3] returns.
  ASSERT_EQ(Checked, G.StyleBmp.get());
  EXPECT_EQ(Checked->Width(), 12);
  EXPECT_EQ(Checked->Height(), 12);
  EXPECT_FALSE(Checked->Transparent());
  EXPECT_NE(Checked->ToImage().convertToFormat(QImage::Format_RGB32),
            UncheckedImage.convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(Arrow, G.BmpArray[0].get());
  EXPECT_EQ(G.BmpFromIndex(3, 1.0, nullptr), G.BmpArray[3].get());
}

TEST(GlyphSet, ReloadAfterFree) {
  // FreeGlobalGlyphs empties BmpArray, but GlobalGlyphs() still gives a usable object whose
  // lookups return nullptr until InitGlobalGlyphs loads it again. The test ends with the set
  // loaded.
  FreeGlobalGlyphs();
  EXPECT_TRUE(GlobalGlyphs().BmpArray.empty());
  EXPECT_EQ(GlobalGlyphs().BmpFromIndex(0, 2.0, nullptr), nullptr);
  InitGlobalGlyphs();
  ASSERT_EQ(GlobalGlyphs().BmpArray.size(), size_t(GlyphCount));
  EXPECT_NE(GlobalGlyphs().BmpFromIndex(0, 2.0, nullptr), nullptr);
}

// ---- custom glyphs ----------------------------------------------------------------

TEST(CustomGlyphs, ReplaceTheirRolesForTheControlThatNamesThem) {
  TvGlyphsRec& G = GlobalGlyphs();
  // This set has no owner, so it is destroyed at the end of the test.
  TvCustomGlyphs Custom(nullptr);
  auto Red = SolidBitmap(9, 7, clRed);
  Custom.SetMemo(Red.get());
  Custom.SetFilterActive(Red.get());
  Custom.SetBtnEllipsis(Red.get());

  // The setter takes a copy and makes it transparent.
  EXPECT_NE(Custom.Memo(), Red.get());
  EXPECT_EQ(Custom.Memo()->Width(), 9);
  EXPECT_TRUE(Custom.Memo()->Transparent());
  // Shrinking the source afterwards leaves the stored copy at width 9.
  Red->SetSize(1, 1);
  EXPECT_EQ(Custom.Memo()->Width(), 9);

  // The Memo role answers for 7, 8 and 9, the MemoIndex(false, ...) marks, but not for 4..6.
  // FilterActive answers for index 25.
  for (int I : {7, 8, 9}) EXPECT_EQ(G.BmpFromIndex(I, 1.0, &Custom), Custom.Memo()) << I;
  EXPECT_EQ(G.BmpFromIndex(25, 1.0, &Custom), Custom.FilterActive());
  EXPECT_EQ(G.BmpFromIndex(GlyphIndexEllipsis, 1.0, &Custom), Custom.BtnEllipsis());
  // Roles it leaves empty keep the built-in glyphs.
  for (int I : {0, 4, 10, 13, 24}) EXPECT_EQ(G.BmpFromIndex(I, 1.0, &Custom), G.BmpArray[I].get()) << I;
  // Without the set, the built-in ones.
  EXPECT_EQ(G.BmpFromIndex(7, 1.0, nullptr), G.BmpArray[7].get());
  // Enlarged like the built-in ones.
  TBitmap* Big = G.BmpFromIndex(7, 2.0, &Custom);
  ASSERT_NE(Big, nullptr);
  EXPECT_EQ(Big->Width(), 18);
  EXPECT_EQ(Big->Height(), 14);

  // Clearing a role gives the built-in glyph back.
  Custom.SetMemo(nullptr);
  EXPECT_EQ(G.BmpFromIndex(8, 1.0, &Custom), G.BmpArray[8].get());
}

TEST(CustomGlyphs, GlobalSetIsUsedAndItsRegistrationEndsWithIt) {
  TvGlyphsRec& G = GlobalGlyphs();
  TVelmCompConfig& Cfg = VelmCompConfig();
  auto Blue = SolidBitmap(5, 5, clBlue);
  auto Green = SolidBitmap(6, 6, clGreen);

  TComponent Owner(nullptr);
  // Owner holds this set, and DestroyComponents frees it below, so it is not deleted directly.
  auto* Global = new TvCustomGlyphs(&Owner);
  Global->SetSortUp(Blue.get());
  Global->SetCheckTrue(Blue.get());
  EXPECT_EQ(Cfg.Global_CustomGlyphs, nullptr);
  // Registering puts the set's address in Global_CustomGlyphs, and lookups without a control set
  // then use it.
  Global->SetUseAsGlobalGlyphs(true);
  EXPECT_EQ(Cfg.Global_CustomGlyphs, Global);

  EXPECT_EQ(G.BmpFromIndex(0, 1.0, nullptr), Global->SortUp());
  // A control's own set wins; where it has no glyph the global set still answers.
  TvCustomGlyphs Local(nullptr);
  Local.SetCheckTrue(Green.get());
  EXPECT_EQ(G.BmpFromIndex(3, 1.0, &Local), Local.CheckTrue());
  EXPECT_EQ(G.BmpFromIndex(0, 1.0, &Local), Global->SortUp());
  // Index 1 is in neither set, so the lookup reaches BmpArray.
  EXPECT_EQ(G.BmpFromIndex(1, 1.0, &Local), G.BmpArray[1].get());

  // Switching it off takes the registration back.
  Global->SetUseAsGlobalGlyphs(false);
  EXPECT_EQ(Cfg.Global_CustomGlyphs, nullptr);
  EXPECT_EQ(G.BmpFromIndex(0, 1.0, nullptr), G.BmpArray[0].get());

  // Freeing the registered set (here through its owner) clears the reference.
  Global->SetUseAsGlobalGlyphs(true);
  Owner.DestroyComponents();
  EXPECT_EQ(Cfg.Global_CustomGlyphs, nullptr);
  EXPECT_EQ(G.BmpFromIndex(0, 1.0, nullptr), G.BmpArray[0].get());
}

TEST(CustomGlyphs, FreeingAnotherSetLeavesTheRegistrationAlone) {
  TVelmCompConfig& Cfg = VelmCompConfig();
  TvCustomGlyphs Registered(nullptr);
  Registered.SetUseAsGlobalGlyphs(true);
  {
    // Other is scoped so that it is destroyed while it holds the registration.
    TvCustomGlyphs Other(nullptr);
    Other.SetUseAsGlobalGlyphs(true);  // the last one registered is the global set
    EXPECT_EQ(Cfg.Global_CustomGlyphs, &Other);
    Registered.SetUseAsGlobalGlyphs(false);  // not registered any more: no change
    EXPECT_EQ(Cfg.Global_CustomGlyphs, &Other);
  }
  // Destroying Other cleared the registration, and the set registered before it is not put back.
  EXPECT_EQ(Cfg.Global_CustomGlyphs, nullptr);
  Registered.SetUseAsGlobalGlyphs(true);
  {
    // A set that was never registered leaves the registration alone when it is destroyed.
    TvCustomGlyphs Other(nullptr);
  }
  EXPECT_EQ(Cfg.Global_CustomGlyphs, &Registered);
  Registered.SetUseAsGlobalGlyphs(false);
  EXPECT_EQ(Cfg.Global_CustomGlyphs, nullptr);
}

}  // namespace

// The typed string grid's cell painting, rendered offscreen and checked at the
// pixels that show each cell kind (titles, highlight and background colours,
// font colours of invalid data, colour swatches, images, data bars and status
// indicators); its hints for cut cells and its row and column sizing.
#include "vStringGridEd.h"

#include "Graphics.h"
#include "ImgList.h"
#include "SysUtils.h"
#include "vpictool.h"

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Re-exports two protected members with using declarations, so the tests can ask for a cell's hint
// directly and fill the list of INI group rows by hand; it adds no behaviour of its own.
class TPaintGrid : public TvStringGridEd {
public:
  using TvStringGridEd::TvStringGridEd;
  using TvStringGridEd::CellHintShow;
  using TvStringGridEd::FIniGroupRows;
};

// Each test starts from its own 320 by 120 grid of 3 columns and 4 rows, with default format
// settings; TearDown frees the grid and puts back the global settings.
class StringGridEdPaint : public ::testing::Test {
protected:
  void SetUp() override {
    // The global settings are saved and reset, so a test that changes separators, such as the
    // status cell test, cannot change number reading in a later test.
    SavedFS = FormatSettings;
    FormatSettings = TFormatSettings();
    G = new TPaintGrid(nullptr);
    G->SetColCount(3);
    G->SetRowCount(4);
    G->SetBounds(0, 0, 320, 120);
    // Every background case below keeps dgAlwaysShowSelection in its option set, and this default
    // matches that, so painting the current cell is tested without any keyboard focus.
    G->SetOptionsEx(TOptionsEx{vsgrid::dgAlwaysShowSelection});
  }
  void TearDown() override {
    // The grid is freed before the format settings are put back, so anything the grid does while
    // being destroyed still runs under the test's settings.
    G->Free();
    FormatSettings = SavedFS;
  }
  TvStringGridEdColumn* Col(int I) { return G->Columns()->GetColumn(I); }

  QImage Render() {
    // The image matches the widget's size and is filled with magenta first. Any pixel the widget
    // leaves unpainted stays magenta, which is far from every colour the tests look for. For
    // example, magenta differs from red by 255 in blue, so Near never counts it as red.
    QImage Img(G->Widget()->size(), QImage::Format_ARGB32);
    Img.fill(Qt::magenta);
    G->Widget()->render(&Img);
    return Img;
  }
  // The cell's rectangle in the image (cells start inside the frame).
  QRect Cell(int ACol, int ARow) {
    // CellRect is in the grid's client coordinates, but the rendered image also holds the frame,
    // so both axes are shifted by EdgeWidth. With an edge width of 2, a cell whose Left is 0
    // starts at image column 2.
    const TRect R = G->CellRect(ACol, ARow);
    const int E = G->EdgeWidth();
    return QRect(R.Left + E, R.Top + E, R.Width(), R.Height());
  }
  // ColorToRGB first turns system colours such as clHighlight or clWindow into their RGB value, so
  // they can be compared with rendered pixels.
  static QColor Q(TColor C) { return ColorToQColor(ColorToRGB(C)); }
  // Pixels of the area that pass the test.
  template <class Pred> static int Count(const QImage& Img, const QRect& A, Pred P) {
    // QRect's right() and bottom() are the last pixel inside the rectangle, so both loops include
    // them. A rectangle of width 6 starting at x 10 covers x 10 to 15.
    int N = 0;
    for (int Y = A.top(); Y <= A.bottom(); ++Y)
      for (int X = A.left(); X <= A.right(); ++X)
        if (P(Img.pixelColor(X, Y))) ++N;
    return N;
  }
  static int Dark(const QImage& Img, const QRect& A) {
    // A lightness under 90 of 255 counts as ink, so this counts the pixels of text, marks and
    // frames drawn on a light cell.
    return Count(Img, A, [](const QColor& C) { return C.lightness() < 90; });
  }
  static int Near(const QImage& Img, const QRect& A, const QColor& Want) {
    // Each channel must lie within 39 of the target. Anti-aliased glyph edges that blend into the
    // background mostly fail this, so thresholds such as "more than 5" ask for solid strokes or
    // areas.
    return Count(Img, A, [&](const QColor& C) {
      return std::abs(C.red() - Want.red()) < 40 && std::abs(C.green() - Want.green()) < 40 &&
             std::abs(C.blue() - Want.blue()) < 40;
    });
  }
  // A strip across the middle of a cell, from Left to Right share of its width.
  static QRect Part(const QRect& C, double Left, double Right) {
    // The strip is three pixels high around the cell's vertical middle, and it starts at the Left
    // share of the width. For a cell at x 10 that is 100 wide, shares 0.8 to 1.0 give x 90 to 109.
    return QRect(C.left() + int(C.width() * Left), C.top() + C.height() / 2 - 1, int(C.width() * (Right - Left)), 3);
  }

  TFormatSettings SavedFS;
  TPaintGrid* G = nullptr;
};

// ---- titles ----------------------------------------------------------------------------------

TEST_F(StringGridEdPaint, TitleCaptionReplacesRowZeroTextOnlyWithFixedRows) {
  // An empty title cell is checked first, to show that its rendered area has no ink without a
  // caption; later counts then come only from the caption.
  G->SetCells(1, 0, String());
  EXPECT_EQ(Dark(Render(), Cell(1, 0)), 0);
  // The caption overrides the cell's own text "other", both in CellDisplayText and in the pixels.
  Col(1)->SetTitleCaption(QStringLiteral("WWW"));
  G->SetCells(1, 0, QStringLiteral("other"));
  EXPECT_EQ(G->CellDisplayText(1, 0), "WWW");
  EXPECT_GT(Dark(Render(), Cell(1, 0)), 0);

  // Once there are no fixed rows, row 0 is a data row. The column's caption no longer applies, so
  // the cleared cell shows nothing.
  G->SetFixedRows(0);
  G->SetCells(1, 0, String());
  EXPECT_EQ(G->CellDisplayText(1, 0), "");
  EXPECT_EQ(Dark(Render(), Cell(1, 0)), 0) << "without fixed rows row 0 shows its own text";
}

// ---- background colours ------------------------------------------------------------------------

TEST_F(StringGridEdPaint, CurrentRangeAndChangedCellsTakeTheirBackground) {
  // Each case gives the options, the two background colours, the cell to probe and the colour
  // expected there.
  struct Case {
    const char* Name;
    TOptionsEx Options;
    TColor Selected;
    TColor InRange;
    int ACol, ARow;
    TColor Expected;
  };
  const TOptionsEx Always{vsgrid::dgAlwaysShowSelection};
  const Case Cases[] = {
      {"current cell highlighted", Always, clNone, clNone, 1, 1, clHighlight},
      {"dgSkipCellHighlight keeps the background", Always + dgSkipCellHighlight, clNone, clNone, 1, 1, clWindow},
      {"SelectedCellBkColor instead of the highlight", Always, clYellow, clNone, 1, 1, clYellow},
      {"changed cell", Always + dgColorChangedCells, clNone, clNone, 2, 2, clInfoBk},
      {"changed cell without the option", Always, clNone, clNone, 2, 2, clWindow},
      {"range cell in InRangeCellsBkColor", Always + dgSelectRange, clNone, clAqua, 2, 3, clAqua},
      {"range cell highlighted without a range colour", Always + dgSelectRange, clNone, clNone, 2, 3, clHighlight},
      {"no range drawn without dgSelectRange", Always, clNone, clAqua, 2, 3, clWindow},
  };
  // The log entry is "col;row", so this marks cell (2,2) as changed. It stays logged for every
  // case, and only the cases with dgColorChangedCells show it.
  G->ChangedCells()->AddUnique(QStringLiteral("2;2"));
  for (const Case& C : Cases) {
    G->SetOptionsEx(C.Options);
    G->SetSelectedCellBkColor(C.Selected);
    G->SetInRangeCellsBkColor(C.InRange);
    // The row-3 cases select a range over columns 1 to 2 and rows 2 to 3, which holds the probed
    // cell (2,3). Every other case selects just cell (1,1), the current cell.
    G->SetSelectedRange(C.ARow == 3 ? TGridRect{1, 2, 2, 3} : TGridRect{1, 1, 1, 1});
    const QImage Img = Render();
    const QRect R = Cell(C.ACol, C.ARow);
    // The pixel sits three in from the bottom-right corner. That keeps it clear of the text, which
    // starts at the left, and of the grid lines on the cell's edge.
    EXPECT_EQ(Img.pixelColor(R.right() - 3, R.bottom() - 3), Q(C.Expected)) << C.Name;
  }
}

// GetCellStyle sets a canvas brush to a cell's background without any painting: logged changes,
// column colours and the fixed colour of titles each take effect.
TEST_F(StringGridEdPaint, GetCellStyleGivesPrintingTheCellsColours) {
  G->SetOptionsEx(TOptionsEx{dgColorChangedCells});
  G->ChangedCells()->AddUnique(QStringLiteral("1;2"));
  Col(2)->SetColor(clLime);
  // The 4 by 4 bitmap only supplies a canvas for GetCellStyle to write to.
  TBitmap B;
  B.SetSize(4, 4);
  G->GetCellStyle(1, 2, B.Canvas());
  EXPECT_EQ(B.Canvas()->Brush()->Color(), clInfoBk);
  G->GetCellStyle(2, 2, B.Canvas());
  EXPECT_EQ(B.Canvas()->Brush()->Color(), clLime);
  G->GetCellStyle(2, 0, B.Canvas());
  EXPECT_EQ(B.Canvas()->Brush()->Color(), G->FixedColor()) << "a title without TitleColor is fixed-coloured";
}

// ---- font colours ---------------------------------------------------------------------------------

TEST_F(StringGridEdPaint, InvalidAndOutOfLimitDataTakeTheirFontColours) {
  // The number column only accepts values from 0 to 10. "WWW" is no number, so it gets
  // InvalidDataColor, which defaults to red. "88888" is a number above 10, so it gets the blue
  // out-of-limit colour.
  Col(1)->SetDataType(sgdNumber);
  Col(1)->SetMinValue(0);
  Col(1)->SetMaxValue(10);
  Col(1)->SetOutOfLimitDataColor(clBlue);
  G->SetCells(1, 2, QStringLiteral("WWW"));
  G->SetCells(1, 3, QStringLiteral("88888"));
  const QImage Img = Render();
  // More than 5 matching pixels are asked for, so a few stray anti-aliased pixels cannot pass for
  // coloured text.
  EXPECT_GT(Near(Img, Cell(1, 2), Q(clRed)), 5);
  EXPECT_GT(Near(Img, Cell(1, 3), Q(clBlue)), 5);

  // With sgaNone both colourings stop, including the out-of-limit blue, so the invalid-data action
  // also controls that colour.
  Col(1)->SetInvalidDataAction(sgaNone);
  const QImage Plain = Render();
  EXPECT_EQ(Near(Plain, Cell(1, 2), Q(clRed)), 0);
  EXPECT_EQ(Near(Plain, Cell(1, 3), Q(clBlue)), 0);
}

// A disabled grid paints its text in clGrayText. The count of ink pixels drops to zero, while
// pixels near the gray text colour appear.
TEST_F(StringGridEdPaint, DisabledGridDrawsGrayText) {
  G->SetCells(1, 2, QStringLiteral("WWW"));
  EXPECT_GT(Dark(Render(), Cell(1, 2)), 0);
  G->SetEnabled(false);
  const QImage Img = Render();
  EXPECT_EQ(Dark(Img, Cell(1, 2)), 0);
  EXPECT_GT(Near(Img, Cell(1, 2), Q(clGrayText)), 0);
}

// The 40-pixel column cuts the rich text. The hint for the cut cell is the text without its RTF
// control words, so only the words the cell shows remain.
TEST_F(StringGridEdPaint, RichTextCellIsDrawnAndItsCutTextHintedPlain) {
  Col(1)->SetButtonStyle(sgbRichText);
  Col(1)->SetWidth(40);
  const String Rtf = QStringLiteral("{\\rtf1\\ansi {\\b Bold} and plain words}");
  G->SetCells(1, 2, Rtf);
  EXPECT_GT(Dark(Render(), Cell(1, 2)), 0);
  THintInfo Info;
  const TRect R = G->CellRect(1, 2);
  // The cursor position is in control coordinates, so the unshifted CellRect is used here and not
  // the image-based Cell helper.
  Info.CursorPos = TPoint(R.Left + 2, R.Top + 2);
  bool CanShow = true;
  G->CellHintShow(Info, CanShow);
  EXPECT_TRUE(CanShow);
  EXPECT_EQ(Info.HintStr.trimmed(), "Bold and plain words");
}

// ---- cell kinds ------------------------------------------------------------------------------------

TEST_F(StringGridEdPaint, ColourCellShowsASwatchOnlyForAColour) {
  // In a colour drop-down column, "Red" names a colour and gets a swatch. "hello" is not a colour:
  // it gets no swatch, but its text is still indented past the place a swatch would take.
  Col(1)->SetButtonStyle(sgbDropDownColor);
  G->SetCells(1, 2, QStringLiteral("Red"));
  G->SetCells(1, 3, QStringLiteral("hello"));
  const QImage Img = Render();
  const QRect Red = Cell(1, 2), Other = Cell(1, 3);
  // The swatch is probed 4 pixels inside the cell's top-left, 6 pixels wide, and over the cell's
  // height less 8.
  const QRect Swatch(Red.left() + 4, Red.top() + 4, 6, Red.height() - 8);
  EXPECT_GT(Near(Img, Swatch, Q(clRed)), 20);
  const QRect NoSwatch(Other.left() + 2, Other.top() + 2, Other.height() - 4, Other.height() - 4);
  EXPECT_EQ(Near(Img, NoSwatch, Q(clRed)), 0);
  EXPECT_EQ(Dark(Img, NoSwatch), 0) << "the text starts after the swatch's place";
  EXPECT_GT(Dark(Img, Other), 0);
}

// "1" and "0" match the default true and false values of a check box, so row 2 is checked and row
// 3 is unchecked.
TEST_F(StringGridEdPaint, CheckBoxCellShowsItsStateInTheTextColour) {
  Col(1)->SetButtonStyle(sgbCheckbox);
  G->SetCells(1, 2, QStringLiteral("1"));
  G->SetCells(1, 3, QStringLiteral("0"));
  QImage Img = Render();
  const QImage Checked = Img.copy(Cell(1, 2)), Unchecked = Img.copy(Cell(1, 3));
  EXPECT_NE(Checked, Unchecked);
  EXPECT_GT(Dark(Img, Cell(1, 2)), Dark(Img, Cell(1, 3))) << "the check mark";
  // By default the glyph is centred, so the left 30% of the checked cell holds no ink.
  EXPECT_EQ(Dark(Img, Part(Cell(1, 2), 0.0, 0.3)), 0) << "centred by CheckboxAlignment";

  // The check glyph is drawn in the column's font colour, so red pixels appear once the font is
  // red.
  Col(1)->Font()->SetColor(clRed);
  Img = Render();
  EXPECT_GT(Near(Img, Cell(1, 2), Q(clRed)), 0) << "the glyph takes a dark text colour";

  // Left justification moves the glyph into the left 30% strip, which stayed empty while it was
  // centred.
  Col(1)->SetCheckboxAlignment(taLeftJustify);
  EXPECT_GT(Near(Render(), Part(Cell(1, 2), 0.0, 0.3), Q(clRed)), 0);
}

// Column 1 is the INI key column. Rows whose key is in FIniGroupRows are group rows and are drawn
// bold.
TEST_F(StringGridEdPaint, IniGroupRowsAreBold) {
  G->SetIniKeyColumn(1);
  G->SetCells(1, 2, QStringLiteral("Main"));
  G->SetCells(1, 3, QStringLiteral("Main"));
  const int Plain = Dark(Render(), Cell(1, 2));
  // Only the lower-case key is added, yet both rows with "Main" become group rows. Row 1 has no
  // key and stays a normal row.
  G->FIniGroupRows->Add(QStringLiteral("main"));
  EXPECT_TRUE(G->IsIniGroupRow(2)) << "letter case ignored";
  EXPECT_FALSE(G->IsIniGroupRow(1));
  const QImage Img = Render();
  // Bold must add more than a fifth to the ink count. For example, 100 plain ink pixels must
  // become more than 120.
  EXPECT_GT(Dark(Img, Cell(1, 2)), Plain + Plain / 5) << "the group row's text is bold";
  EXPECT_EQ(Dark(Img, Cell(1, 2)), Dark(Img, Cell(1, 3)));
  // Clearing the list brings back the exact plain count, so the list is read again at each paint.
  G->FIniGroupRows->Clear();
  EXPECT_EQ(Dark(Render(), Cell(1, 2)), Plain);
}

// A button cell paints a button face, a frame and its caption in place of the cell background.
TEST_F(StringGridEdPaint, ButtonCellIsAPushButtonWithItsText) {
  Col(1)->SetButtonStyle(sgbButton);
  G->SetCells(1, 2, QStringLiteral("Go"));
  const QImage Img = Render();
  const QRect R = Cell(1, 2);
  // The face is probed 4 pixels in from the left, at the cell's vertical centre, which is past the
  // frame but before the centred caption.
  const QColor Face = Img.pixelColor(R.left() + 4, R.center().y());
  EXPECT_NE(Face, Q(clWindow)) << "a button face, not the cell's background";
  EXPECT_LT(std::abs(Face.lightness() - Q(clBtnFace).lightness()), 20);
  // The frame is sought in a 2-pixel column at the cell's left edge, inset 3 pixels from the top
  // and bottom. That avoids the grid lines at the corners, and it looks for any pixel darker than
  // 200.
  EXPECT_GT(Count(Img, QRect(R.left(), R.top() + 3, 2, R.height() - 6), [](const QColor& C) { return C.lightness() < 200; }), 0)
      << "the button's frame";
  EXPECT_GT(Dark(Img, R), 0);
}

TEST_F(StringGridEdPaint, ImageCellShowsTheImageOfItsIndexOrTheText) {
  // The two 8 by 8 images are solid red at index 0 and solid blue at index 1.
  TCustomImageList IL(nullptr, 8, 8);
  for (TColor C : {clRed, clBlue}) {
    TBitmap B;
    B.SetSize(8, 8);
    B.Canvas()->Brush()->SetColor(C);
    B.Canvas()->FillRect(TRect(0, 0, 8, 8));
    IL.Add(&B, nullptr);
  }
  Col(1)->SetButtonStyle(sgbDropDownDataImage);
  Col(1)->SetDataImageList(&IL);
  // The cell text is read as an image index. "1" draws the blue image with no text. "2" is past
  // the last index, so the text is drawn and no image.
  G->SetCells(1, 2, QStringLiteral("1"));
  G->SetCells(1, 3, QStringLiteral("2"));
  const QImage Img = Render();
  // More than 30 of the image's 64 pixels must be blue.
  EXPECT_GT(Near(Img, Cell(1, 2), Q(clBlue)), 30) << "1 draws the second image";
  EXPECT_EQ(Near(Img, Cell(1, 2), Q(clRed)), 0);
  EXPECT_EQ(Dark(Img, Cell(1, 2)), 0) << "and no text";
  EXPECT_EQ(Near(Img, Cell(1, 3), Q(clBlue)) + Near(Img, Cell(1, 3), Q(clRed)), 0);
  EXPECT_GT(Dark(Img, Cell(1, 3)), 0) << "2 of two images shows the text";
  // The column is detached before the local image list goes out of scope at the end of the test.
  Col(1)->SetDataImageList(nullptr);
}

// OnGetCellParamsEx can give a cell an image, a text to show, an alignment and a skip flag through
// TDataImageDef.
TEST_F(StringGridEdPaint, ImageRecordOfTheParamsEventPlacesImageAndText) {
  TCustomImageList IL(nullptr, 8, 8);
  TBitmap B;
  B.SetSize(8, 8);
  B.Canvas()->Brush()->SetColor(clRed);
  B.Canvas()->FillRect(TRect(0, 0, 8, 8));
  IL.Add(&B, nullptr);
  Col(1)->SetDataImageList(&IL);
  G->SetCells(1, 2, QStringLiteral("WW"));
  TDataImageDef Want;
  // Want is captured by reference, so each Render uses the settings last written to it, and only
  // cell (1,2) receives them.
  G->OnGetCellParamsEx = [&](TObject*, int ACol, int ARow, TFont*, TColor&, bool&, TDataImageDef& Def) {
    if (ACol == 1 && ARow == 2) Def = Want;
  };
  const QRect R = Cell(1, 2);
  // With ShowText "+", the cell's own text "WW" is still painted at the left, and the image sits
  // in the right fifth.
  Want.UseDataImage = true;
  Want.ImageIndex = 0;
  Want.ShowText = QStringLiteral("+");
  Want.ImageAlignment = QStringLiteral("a");  // opposite a left-justified text: right
  QImage Img = Render();
  EXPECT_GT(Near(Img, Part(R, 0.8, 1.0), Q(clRed)), 0);
  EXPECT_EQ(Near(Img, Part(R, 0.0, 0.7), Q(clRed)), 0);
  EXPECT_GT(Dark(Img, Part(R, 0.0, 0.4)), 0) << "the cell's own text";

  Want.ShowText = QStringLiteral("'");  // an apostrophe alone leaves nothing to show
  Want.ImageAlignment = QStringLiteral("L");
  Img = Render();
  EXPECT_GT(Near(Img, Part(R, 0.0, 0.2), Q(clRed)), 0);
  EXPECT_EQ(Dark(Img, R), 0);

  // SkipTextDrawing leaves out the image as well as the text, so the cell shows neither red nor
  // ink.
  Want.SkipTextDrawing = true;
  Img = Render();
  EXPECT_EQ(Near(Img, R, Q(clRed)) + Dark(Img, R), 0);
  Col(1)->SetDataImageList(nullptr);
}

// A value of 50 with the default maximum of 100 fills half the width. Lime appears between 5% and
// 30% of the cell and none between 70% and 95%. Both colours are lime, so the gradient is solid.
TEST_F(StringGridEdPaint, DataBarFillsItsShareAndShowsTheChosenText) {
  Col(1)->SetDataType(sgdDataBar);
  Col(1)->DataBar()->SetColorFrom(clLime);
  Col(1)->DataBar()->SetColorTo(clLime);
  Col(1)->SetAlignment(taCenter);
  G->SetCells(1, 2, QStringLiteral("50"));
  struct Case {
    TvDataBarText Text;
    bool TextShown;
  };
  // Of the three text choices, only dbtNothing paints no text over the bar.
  for (const Case& C : {Case{dbtPercent, true}, Case{dbtValue, true}, Case{dbtNothing, false}}) {
    Col(1)->DataBar()->SetText(C.Text);
    const QImage Img = Render();
    const QRect R = Cell(1, 2);
    EXPECT_GT(Near(Img, Part(R, 0.05, 0.3), Q(clLime)), 0) << C.Text;
    EXPECT_EQ(Near(Img, Part(R, 0.7, 0.95), Q(clLime)), 0) << C.Text;
    EXPECT_EQ(Dark(Img, R) > 0, C.TextShown) << C.Text;
  }
}

// Before painting, the grid sends the bar's parameters as a semicolon-separated string in the
// geGetDataBarParam event. A handler may replace that string.
TEST_F(StringGridEdPaint, DataBarParametersComeFromTheGeneralEvent) {
  Col(1)->SetDataType(sgdDataBar);
  Col(1)->DataBar()->SetColorFrom(clLime);
  Col(1)->DataBar()->SetColorTo(clLime);
  Col(1)->DataBar()->SetText(dbtNothing);
  G->SetCells(1, 2, QStringLiteral("5"));
  String Sent, Answer;
  G->OnGeneralEvent = [&](TObject*, TvStringGridEdGeneralEventType T, TvStringGridEdGeneralEventRec& Rec, bool&) {
    if (T != geGetDataBarParam) return;
    Sent = VarToStr(Rec.ParamValue);
    // The answer "=" leaves ParamValue as the grid sent it. Any other answer, the empty string
    // included, replaces it.
    if (Answer != QStringLiteral("=")) Rec.ParamValue = Variant(Answer);
  };
  const QRect R = Cell(1, 2);

  // A value of 5 of 100 fills 5% of the width, so lime appears only within the first 6% strip.
  Answer = QStringLiteral("=");  // unchanged: the column's settings, 5 of 100
  QImage Img = Render();
  EXPECT_EQ(Sent, "0;100;2;Lime;Lime");
  EXPECT_GT(Near(Img, Part(R, 0.0, 0.06), Q(clLime)), 0);
  EXPECT_EQ(Near(Img, Part(R, 0.2, 0.95), Q(clLime)), 0);
  EXPECT_EQ(Dark(Img, R), 0);

  // With a maximum of 10, the same 5 fills half the width, so red appears between 10% and 40% and
  // not after 60%.
  Answer = QStringLiteral("0;10;1;Red;Red");  // half a bar in red, with the percentage
  Img = Render();
  EXPECT_GT(Near(Img, Part(R, 0.1, 0.4), Q(clRed)), 0);
  EXPECT_EQ(Near(Img, Part(R, 0.6, 0.95), Q(clRed)), 0);
  EXPECT_EQ(Near(Img, R, Q(clLime)), 0);
  EXPECT_GT(Dark(Img, R), 0);

  // An empty answer leaves no bar parameters, so the cell is drawn as plain text.
  Answer = String();  // no bar: the plain text
  Img = Render();
  EXPECT_EQ(Near(Img, R, Q(clLime)) + Near(Img, R, Q(clRed)), 0);
  EXPECT_GT(Dark(Img, R), 0);
}

// With a decimal comma, "3,6" reads as 3.6 and rounds to 4 of the default 5 steps. The lime part
// therefore ends at 80% of the width: it covers the 65% to 75% strip and not 85% to 95%.
TEST_F(StringGridEdPaint, StatusCellRoundsItsDecimalCommaValue) {
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ThousandSeparator = u'.';
  Col(1)->SetDataType(sgdStatusBar);
  Col(1)->StatusBar()->SetIconType(sbtProgressBar);
  Col(1)->StatusBar()->SetColorDone(clLime);
  Col(1)->StatusBar()->SetColorAll(clSilver);
  G->SetCells(1, 2, QStringLiteral("3,6"));
  const QImage Img = Render();
  const QRect R = Cell(1, 2);
  EXPECT_GT(Near(Img, Part(R, 0.65, 0.75), Q(clLime)), 0) << "four of five steps done";
  EXPECT_EQ(Near(Img, Part(R, 0.85, 0.95), Q(clLime)), 0);
  EXPECT_EQ(Dark(Img, R), 0) << "no text over the indicator";

  // a point out of its place separates no thousands: two steps, never fifteen
  G->SetCells(1, 2, QStringLiteral("1.5"));
  // Two of five steps reach 40% of the width, so lime is found in the 30% to 38% strip and nowhere
  // from 45% on.
  const QImage Misplaced = Render();
  EXPECT_GT(Near(Misplaced, Part(R, 0.3, 0.38), Q(clLime)), 0);
  EXPECT_EQ(Near(Misplaced, Part(R, 0.45, 0.95), Q(clLime)), 0);
}

// With CustomDraw set, the grid calls OnDrawCell once for the cell in each render and draws no
// text there itself.
TEST_F(StringGridEdPaint, CustomDrawLeavesContentToOnDrawCellAndALockedGridDrawsNothing) {
  Col(1)->SetCustomDraw(true);
  G->SetCells(1, 2, QStringLiteral("WWW"));
  int Calls = 0;
  G->OnDrawCell = [&](TObject*, int ACol, int ARow, TRect, TGridDrawState) {
    if (ACol == 1 && ARow == 2) ++Calls;
  };
  QImage Img = Render();
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Dark(Img, Cell(1, 2)), 0);

  // While BeginUpdate holds the lock, rendering calls no OnDrawCell at all. EndUpdate then
  // releases the lock for the rest of the test.
  G->BeginUpdate();
  Calls = 0;
  Render();
  EXPECT_EQ(Calls, 0);
  G->EndUpdate();
}

// ---- hints ---------------------------------------------------------------------------------------

TEST_F(StringGridEdPaint, HintShowsOnlyACutTextOrTheHandlersText) {
  // The 60-pixel column fits "short" but cuts the long text, so only the long text should produce
  // a hint.
  Col(1)->SetWidth(60);
  G->SetCells(1, 2, QStringLiteral("short"));
  G->SetCells(1, 3, QStringLiteral("a text far too long for the column"));
  // The cursor is placed at the centre of the cell, in control coordinates. CanShow is set back to
  // true on each call, so a false result can only come from CellHintShow.
  auto Hint = [&](int ACol, int ARow, bool& CanShow) {
    THintInfo Info;
    Info.HintControl = G;
    const TRect R = G->CellRect(ACol, ARow);
    Info.CursorPos = TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    CanShow = true;
    G->CellHintShow(Info, CanShow);
    return Info.HintStr;
  };
  bool CanShow = true;
  EXPECT_EQ(Hint(1, 2, CanShow), "");
  EXPECT_FALSE(CanShow);
  EXPECT_EQ(Hint(1, 3, CanShow), "a text far too long for the column");
  EXPECT_TRUE(CanShow);

  // The handler's text is shown even for a cell whose text fits, and CanShow turns true.
  G->OnGetHintText = [](TStringGrid*, int, int ARow, String& H) {
    if (ARow == 2) H = QStringLiteral("from the handler");
  };
  EXPECT_EQ(Hint(1, 2, CanShow), "from the handler");
  EXPECT_TRUE(CanShow);
}

// ---- sizing ----------------------------------------------------------------------------------------

TEST_F(StringGridEdPaint, AutoFitTakesTitleOrCellsUpToTwoThirdsOfTheGrid) {
  // The grid is 240 wide, so two thirds of it is 160, the cap on a measured width.
  G->SetBounds(0, 0, 240, 120);  // limit 160
  TBitmap B;
  B.SetSize(1, 1);
  // The title is measured with the column's title font on a 1 by 1 bitmap canvas, the same measure
  // auto-fit is expected to send.
  B.Canvas()->Font()->Assign(Col(1)->TitleFont());
  const String Title = QStringLiteral("A title wider than forty");
  const int TitleW = B.Canvas()->TextWidth(Title);
  ASSERT_GT(TitleW, 40);
  int Sent = -1;
  bool Go = true;
  // geSetColumnWidth carries the measured width as text. The handler's bool decides whether the
  // width is applied.
  G->OnGeneralEvent = [&](TObject*, TvStringGridEdGeneralEventType T, TvStringGridEdGeneralEventRec& Rec, bool& C) {
    if (T != geSetColumnWidth) return;
    Sent = Rec.ParamValue.AsString().toInt();
    C = Go;
  };
  Col(1)->SetTitleCaption(Title);
  G->SetCells(1, 2, QStringLiteral("x"));
  G->SetColumnAutoFit(1);
  // The event receives the bare measured title width, and the column then gets that width plus 12.
  EXPECT_EQ(Sent, TitleW);
  EXPECT_EQ(Col(1)->Width(), TitleW + 12);

  G->SetCells(1, 3, QStringLiteral("a cell text that is much wider than the limit of the grid"));
  G->SetColumnAutoFit(1);
  // The long cell text measures past 160, so it is capped at 160, and the column gets 160 + 12 =
  // 172.
  EXPECT_EQ(Col(1)->Width(), 172);

  G->SetCells(1, 3, String());
  Col(1)->SetButtonStyle(sgbDropDownList);
  G->SetColumnAutoFit(1);
  // A drop-down list column adds the style's scroll bar extent to the measured width before
  // sending it.
  EXPECT_EQ(Sent, TitleW + QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));

  Go = false;
  Col(1)->SetWidth(77);
  G->SetColumnAutoFit(1);
  EXPECT_EQ(Col(1)->Width(), 77) << "the handler stops it";
}

// GetColumnDataWidth returns the longest text length in characters, with 10 as the least result.
// The title row is not read, and an index outside the columns gives -1.
TEST_F(StringGridEdPaint, ColumnDataWidthCountsCharactersFromTheFirstDataRow) {
  G->SetCells(1, 0, QStringLiteral("a title of many characters"));
  G->SetCells(1, 2, QStringLiteral("abc"));
  // "abc" has 3 characters, which is below 10, so the result is 10.
  EXPECT_EQ(G->GetColumnDataWidth(1, 100), 10);
  G->SetCells(1, 3, QStringLiteral("fifteen chars!!"));
  EXPECT_EQ(G->GetColumnDataWidth(1, 100), 15);
  EXPECT_EQ(G->GetColumnDataWidth(1, 2), 10) << "rows after MaxRowsToTest are not read";
  EXPECT_EQ(G->GetColumnDataWidth(-1, 100), -1);
  // The grid has 3 columns, 0 to 2, so index 3 is out of range, just as -1 is.
  EXPECT_EQ(G->GetColumnDataWidth(3, 100), -1);
}

// With word wrap in a 70-pixel column, the six words need at least three lines. The empty row 3
// keeps the default height.
TEST_F(StringGridEdPaint, AutoRowHeightFollowsWrappedTextUpToTheMaximum) {
  Col(1)->SetWidth(70);
  Col(1)->SetWordWrap(true);
  G->SetCells(1, 2, QStringLiteral("one two three four five six"));
  G->SetAutoRowHeight(true);
  // The row heights are checked only after a render.
  Render();
  TBitmap B;
  B.SetSize(1, 1);
  B.Canvas()->Font()->Assign(G->Font());
  // One line's height is taken as the text height of "Wg" in the grid font, which spans both
  // ascenders and descenders.
  const int Line = B.Canvas()->TextHeight(QStringLiteral("Wg"));
  EXPECT_GE(G->RowHeights(2), 3 * Line);
  EXPECT_EQ(G->RowHeights(3), G->DefaultRowHeight());

  // With a maximum of two lines, the wrapped row is capped at exactly twice the line height.
  G->SetAutoRowMaxHeight(2 * Line);
  Render();
  EXPECT_EQ(G->RowHeights(2), 2 * Line);
}

// With dgResizeLastColumn, the last column takes the client width left after the others. At 320
// wide it gets ClientWidth minus (50 + 60 + 8), that is ClientWidth minus 118.
TEST_F(StringGridEdPaint, LastColumnFillsTheRemainingWidth) {
  Col(0)->SetWidth(50);
  Col(1)->SetWidth(60);
  G->SetOptionsEx(TOptionsEx{dgResizeLastColumn});
  G->SetBounds(0, 0, 320, 120);
  // The filled width is saved so the shrink below can be checked against it.
  const int Filled = Col(2)->Width();
  EXPECT_EQ(Filled, G->ClientWidth() - (50 + 60 + 8));
  G->SetBounds(0, 0, 140, 120);  // 30 pixels or less are left: the width stays
  EXPECT_EQ(Col(2)->Width(), Filled);
}

}  // namespace

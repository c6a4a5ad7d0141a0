// What data cells show, rendered into images: check boxes, password masks,
// colour swatches, data bars, status indicators, memo cuts, line separators,
// search highlight (the data's own markup drawn as text) and markup fields;
// a value that cannot be drawn leaves the other cells painted.
#include "MemDataSet.h"
#include "Forms.h"
#include "ImgList.h"
#include "vDBGrid.h"
#include "vDBGridOptions.h"
#include "../UserLocale.h"

#include <QImage>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

class ContentGrid : public TvDBGrid {
public:
  using TvDBGrid::TvDBGrid;
  using TvDBGrid::WriteCellText;
};

class CellContent : public ::testing::Test {
protected:
  void SetUp() override {
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 600, 300);
    DS = new TMemDataSet(Form);
    DS->FieldDefs()->Add(QStringLiteral("Flag"), ftBoolean, 0);
    DS->FieldDefs()->Add(QStringLiteral("Txt"), ftString, 60);
    DS->FieldDefs()->Add(QStringLiteral("Other"), ftString, 60);
    DS->FieldDefs()->Add(QStringLiteral("Num"), ftFloat, 0);
    DS->FieldDefs()->Add(QStringLiteral("Memo"), ftMemo, 0);
    DS->CreateDataSet();
    DS->Append();
    DS->Post();
    Src = new TDataSource(Form);
    Src->SetDataSet(DS);
    Grid = new ContentGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 580, 280);
    Grid->SetDataSource(Src);
  }
  void TearDown() override { Form->Free(); }
  void Set(const char* Field, const Variant& V) {
    DS->Edit();
    DS->FieldByName(QString::fromUtf8(Field))->SetValue(V);
    DS->Post();
  }
  TColumn* Col(const char* Field) {
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QString::fromUtf8(Field)) return Grid->Columns()->Items(I);
    return nullptr;
  }
  // Draw on a white W x H image with the grid's font in black.
  QImage Render(int W, int H, const std::function<void()>& Draw) {
    QImage Img(W, H, QImage::Format_RGB32);
    Img.fill(Qt::white);
    TCanvas* C = Grid->Canvas();
    C->BeginPaint(&Img);
    C->Brush()->SetColor(clWhite);
    C->Font()->Assign(Grid->Font());
    C->Font()->SetColor(clBlack);
    Draw();
    C->EndPaint();
    return Img;
  }
  // The content of Field's cell, the cell W x H.
  QImage Cell(const char* Field, int W = 160, int H = 20) {
    return Render(W, H, [&] {
      vdbgrid::TDataImageDef Def;
      Grid->DrawColumnCellContent(TRect(0, 0, W, H), Col(Field), TGridDrawState(), Def);
    });
  }
  // Text written by the cell writer alone, for comparison.
  QImage Written(const String& Text, int W = 160, int H = 20) {
    return Render(W, H, [&] { Grid->WriteCellText(TRect(0, 0, W, H), Col("Txt"), Text, false, taLeftJustify); });
  }
  static int Count(const QImage& Img, QRgb Color) {
    int N = 0;
    for (int Y = 0; Y < Img.height(); ++Y)
      for (int X = 0; X < Img.width(); ++X) N += Img.pixel(X, Y) == Color;
    return N;
  }
  static int Ink(const QImage& Img, int Y0 = 0, int Y1 = -1) {
    int N = 0;
    for (int Y = Y0; Y < (Y1 < 0 ? Img.height() : Y1); ++Y)
      for (int X = 0; X < Img.width(); ++X) N += Img.pixel(X, Y) != qRgb(255, 255, 255);
    return N;
  }
  TForm* Form = nullptr;
  TMemDataSet* DS = nullptr;
  TDataSource* Src = nullptr;
  ContentGrid* Grid = nullptr;
};

}  // namespace

TEST_F(CellContent, CheckBoxes) {
  EXPECT_GT(Ink(Cell("Flag")), 0);  // null: unchecked box
  Grid->OptionsEx2()->Editors()->SetBoolAllowsNull(true);
  EXPECT_EQ(Ink(Cell("Flag")), 0);  // null allowed: nothing at all
  Set("Flag", true);
  const QImage On = Cell("Flag");
  Set("Flag", false);
  const QImage Off = Cell("Flag");
  EXPECT_GT(Ink(On), 0);
  EXPECT_NE(On, Off);
  // A text field listed as boolean, with its own true text.
  Grid->FieldsAsBoolean()->SetText(QStringLiteral("Txt=yes;no"));
  Set("Txt", QStringLiteral("yes"));
  EXPECT_EQ(Cell("Txt"), On);
}

TEST_F(CellContent, PasswordMasks) {
  Set("Txt", QStringLiteral("secret"));
  Grid->FieldsAsPassword()->SetText(QStringLiteral("Txt"));
  EXPECT_EQ(Cell("Txt"), Written(QStringLiteral("***")));
  Grid->FieldsAsPassword()->SetText(QStringLiteral("Txt=(hidden)"));
  EXPECT_EQ(Cell("Txt"), Written(QStringLiteral("(hidden)")));
}

TEST_F(CellContent, LineBreaksAndMemoCut) {
  Set("Txt", QStringLiteral("one\r\ntwo"));
  EXPECT_EQ(Cell("Txt"), Written(QStringLiteral("one | two")));
  Grid->SetRowLines(2);
  const QImage Two = Cell("Txt", 160, 40);
  EXPECT_GT(Ink(Two, 0, 18), 0);
  EXPECT_GT(Ink(Two, 20, 40), 0);
  Grid->SetRowLines(1);

  // A long memo is cut to the cell with "..."; how long it is beyond the cell does not matter.
  Grid->OptionsEx2()->Editors()->SetMemo(obtContent);
  const String Long = QString(20000, u'w');
  Set("Memo", Long);
  const QImage Full = Cell("Memo", 120);
  Set("Memo", Long.left(200));
  EXPECT_EQ(Cell("Memo", 120), Full);
  Set("Memo", QStringLiteral("short"));
  EXPECT_EQ(Cell("Memo", 120), Written(QStringLiteral("short"), 120));
  // On two lines a long memo shows as its start does, top, centred or at the bottom.
  Grid->SetRowLines(2);
  String Lines;
  for (int I = 0; Lines.size() < 20000; ++I)
    Lines += QStringLiteral("line %1\r\n").arg(I);
  for (TVerticalAlignment V : {taAlignTop, taVerticalCenter, taAlignBottom}) {
    Grid->SetRowVerticalAlign(V);
    Set("Memo", Lines);
    const QImage Whole = Cell("Memo", 120, 60);
    // The start of the text written as it is, without any cutting.
    const QImage Start = Render(120, 60, [&] {
      Grid->WriteCellText(TRect(0, 0, 120, 60), Col("Memo"), Lines.left(400), true, taLeftJustify);
    });
    EXPECT_EQ(Whole, Start) << int(V);
    EXPECT_GT(Ink(Whole), 0);
  }
}

TEST_F(CellContent, ColourSwatches) {
  Grid->FieldsAsColor()->SetText(QStringLiteral("Txt"));
  Set("Txt", QStringLiteral("Red"));
  const QImage Red = Cell("Txt");
  EXPECT_EQ(Red.pixel(4, 10), qRgb(255, 0, 0));
  EXPECT_GT(Count(Red, qRgb(255, 0, 0)), 100);
  Set("Txt", QStringLiteral("no colour"));
  EXPECT_EQ(Cell("Txt"), Written(QStringLiteral("no colour")));
}

TEST_F(CellContent, DataBarsAndStatus) {
  Grid->FieldsAsDataBar()->SetText(QStringLiteral("Num"));
  Grid->Fields_SetDataBarSettings(QStringLiteral("Num"), 0, 10, dbtPercent, clRed, clRed);
  Set("Num", 5);
  const QImage Half = Cell("Num", 200);
  // The bar fills the left half.
  EXPECT_NE(Half.pixel(20, 10), qRgb(255, 255, 255));
  EXPECT_EQ(Half.pixel(190, 2), qRgb(255, 255, 255));
  // ... and the text is the percentage: drawn alone over the same bar it matches.
  Grid->Fields_SetDataBarSettings(QStringLiteral("Num"), 0, 10, dbtNothing, clRed, clRed);
  QImage Bar = Cell("Num", 200);
  EXPECT_NE(Bar, Half);
  TCanvas* C = Grid->Canvas();
  C->BeginPaint(&Bar);
  C->Font()->Assign(Grid->Font());
  C->Font()->SetColor(clBlack);
  C->Brush()->SetStyle(bsClear);
  Grid->WriteCellText(TRect(0, 0, 200, 20), Col("Num"), QStringLiteral("50%"), false, Col("Num")->Alignment());
  C->EndPaint();
  EXPECT_EQ(Bar, Half);

  Grid->FieldsAsStatusBar()->SetText(QStringLiteral("Other"));
  Grid->Fields_SetStatusBarSettings(QStringLiteral("Other"), 5, TvStatusBarType(0), clNone, clNone);
  Set("Other", QStringLiteral("3"));
  const QImage Three = Cell("Other");
  EXPECT_GT(Ink(Three), 0);
  EXPECT_NE(Three, Written(QStringLiteral("3")));
}

TEST_F(CellContent, ValuesThatCannotBeDrawnLeaveThatPartOut) {
  Grid->FieldsAsStatusBar()->SetText(QStringLiteral("Other"));
  Grid->Fields_SetStatusBarSettings(QStringLiteral("Other"), 5, TvStatusBarType(0), clNone, clNone);
  Set("Other", QStringLiteral("many"));
  EXPECT_EQ(Cell("Other"), Written(QStringLiteral("many")));
  Grid->FieldsAsDataBar()->SetText(QStringLiteral("Txt"));
  Grid->Fields_SetDataBarSettings(QStringLiteral("Txt"), 0, 10, dbtPercent, clRed, clRed);
  Set("Txt", QStringLiteral("lots"));
  EXPECT_EQ(Cell("Txt"), Written(QStringLiteral("lots")));
  Grid->FieldsAsHTMLText()->SetText(QStringLiteral("Memo"));
  Set("Memo", QStringLiteral("<FONT COLOR=#zz>bad</FONT> <B>good</B>"));
  EXPECT_GT(Ink(Cell("Memo")), 0);

  // Painted through the grid, a bad value leaves every other cell drawn.
  Grid->SetDefaultDrawing(false);
  Grid->OnDrawColumnCell = [this](TObject*, const TRect& R, int, TColumn* Column, TGridDrawState State) {
    Grid->Canvas()->FillRect(R);
    vdbgrid::TDataImageDef Def;
    Grid->DrawColumnCellContent(R, Column, State, Def);
  };
  Set("Num", 3);
  for (int I = 0; I < Grid->Columns()->Count(); ++I) Grid->Columns()->Items(I)->SetWidth(90);
  Form->Show();
  const QImage Shot = Grid->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (const char* F : {"Txt", "Other", "Num", "Memo"}) {
    const TRect R = Grid->CellRect(Grid->DataToRawColumn(Col(F)->Index()), 1);
    EXPECT_GT(Ink(Shot.copy(R.Left + 1, R.Top + 1, R.Width() - 2, R.Height() - 2)), 0) << F;
  }
}

TEST_F(CellContent, HighlightKeepsTheDataAsText) {
  TOptionsHighlightText* HT = Grid->OptionsEx2()->HighlightText();
  HT->SetActive(true);
  HT->SetHighlightText(QStringLiteral("abc"));
  Set("Txt", QStringLiteral("xABCx"));
  const QImage Lit = Cell("Txt");
  EXPECT_GT(Count(Lit, qRgb(255, 255, 0)), 10);  // clYellow behind the find
  HT->HighlightInFields()->SetText(QStringLiteral("Other"));
  EXPECT_EQ(Count(Cell("Txt"), qRgb(255, 255, 0)), 0);
  HT->HighlightInFields()->Clear();

  // Tags in the data are text: no bold, no line break, no colour error.
  Grid->SetRowLines(2);
  Set("Txt", QStringLiteral("<B>w</B><BR><FONT COLOR=#zz>abc"));
  const QImage Tags = Cell("Txt", 400, 40);
  EXPECT_GT(Count(Tags, qRgb(255, 255, 0)), 10);
  EXPECT_GT(Ink(Tags, 0, 18), 0);
  EXPECT_EQ(Ink(Tags, 20, 40), 0);
}

TEST(CellContentColors, HtmlHex) {
  EXPECT_EQ(TvDBGrid::ColorToHTMLHex(clRed), QStringLiteral("FF0000"));
  EXPECT_EQ(TvDBGrid::ColorToHTMLHex(TColor(0x123456)), QStringLiteral("563412"));
  EXPECT_EQ(TvDBGrid::ColorToHTMLHex(clWindow), TvDBGrid::ColorToHTMLHex(ColorToRGB(clWindow)));
  EXPECT_EQ(TvDBGrid::ColorToHTMLHex(clWindow).size(), 6);
}

// A data image whose index is the field's number: image 2 for 2, none for a
// text that is no number (its show text still written).
TEST_F(CellContent, DataImageFromTheValue) {
  auto* Images = new TImageList(Form);
  Images->SetWidth(16);
  Images->SetHeight(16);
  const QRgb Colors[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
  for (QRgb C : Colors) {
    TBitmap B(16, 16);
    B.Canvas()->Brush()->SetColor(TColor(qRed(C) | qGreen(C) << 8 | qBlue(C) << 16));
    B.Canvas()->FillRect(TRect(0, 0, 16, 16));
    Images->Add(&B, nullptr);
  }
  Grid->SetDataImageList(Images);
  auto Draw = [&] {
    return Render(160, 20, [&] {
      vdbgrid::TDataImageDef Def;
      Def.UseDataImage = true;
      Def.ImageIndex = -3;
      Def.ImageAlignment = QStringLiteral("L");
      Grid->DrawColumnCellContent(TRect(0, 0, 160, 20), Col("Txt"), TGridDrawState(), Def);
    });
  };
  Set("Txt", QStringLiteral("2"));
  const QImage Two = Draw();
  EXPECT_GT(Count(Two, Colors[2]), 100);
  EXPECT_EQ(Count(Two, Colors[0]) + Count(Two, Colors[1]), 0);
  Set("Txt", QStringLiteral("two"));
  EXPECT_EQ(Count(Draw(), Colors[2]), 0);
}

// A number wider than its cell is never shown cut at its left ("12345678,75" as
// ".2345678,75", another number): the cell shows "#" marks instead, in every
// form a number field shows. One that fits is written as it is; a text too wide
// is still cut.
TEST_F(CellContent, NumbersTooWideShowMarksNeverACutNumber) {
  const TUserLocale User("de_DE");
  struct Case {
    const char* What;
    double Value;
    const char* Format;  // the display format; "currency": shown as currency
    const char* Shown;
  };
  const Case Cases[] = {
      {"general form", 12345678.75, "", "12345678,75"},
      {"display format", -12345678.75, "#,##0.00", "-12.345.678,75"},
      {"currency", 12345678.75, "currency", "12.345.678,75 €"},
      {"exponent", 1.5e-300, "", "1,5E-300"},
  };
  auto* Num = static_cast<TFloatField*>(DS->FieldByName(QStringLiteral("Num")));
  // The cell as the cell writer draws Text, right aligned as numbers are.
  auto Writes = [&](const String& Text, int W) {
    return Render(W, 20, [&] { Grid->WriteCellText(TRect(0, 0, W, 20), Col("Num"), Text, false, taRightJustify); });
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Num->SetCurrency(std::strcmp(C.Format, "currency") == 0);
    Num->SetDisplayFormat(Num->Currency() ? String() : QString::fromLatin1(C.Format));
    Set("Num", C.Value);
    ASSERT_EQ(Num->DisplayText(), QString::fromUtf8(C.Shown));
    const int Whole = Grid->Canvas()->TextWidth(Num->DisplayText()) + 5;
    EXPECT_EQ(Cell("Num", Whole + 10), Writes(Num->DisplayText(), Whole + 10));  // fits: as it is
    for (const int W : {Whole - 1, Whole / 2, 12}) {
      SCOPED_TRACE(W);
      const QImage Shown = Cell("Num", W);
      EXPECT_NE(Shown, Writes(Num->DisplayText(), W));  // not the number cut
      EXPECT_GT(Ink(Shown), 0);
      // "#" marks, as many as fit
      int Marks = 1;
      while (Marks < 30 && Shown != Writes(String(Marks, u'#'), W)) ++Marks;
      EXPECT_LT(Marks, 30) << "no marks";
      EXPECT_GT(Grid->Canvas()->TextWidth(String(Marks + 1, u'#')) + 5, W);
    }
  }
  // A text is cut as before.
  Set("Txt", QStringLiteral("a rather long text"));
  EXPECT_EQ(Cell("Txt", 40), Written(QStringLiteral("a rather long text"), 40));
}

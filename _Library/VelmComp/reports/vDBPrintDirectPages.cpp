// The direct print's page engine (metrics, head and foot, cells, rules, page
// breaks, pictures) and the rows of each source.
#include "vDBPrintDirect.h"

#include "DB.h"
#include "DBGrids.h"
#include "Forms.h"
#include "ImgList.h"
#include "Printers.h"
#include "SysUtils.h"
#include "TreeNodes.h"
#include "VelmCompGlobalCfg.h"
#include "vDBGrid.h"
#include "vDBRecView.h"
#include "vDBPrintSource.h"
#include "vStringGridEd.h"
#include "vdbtool.h"
#include "vdlg.h"
#include "vpictool.h"
#include "vtool.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace {

// Messages of the page engine. PrintSourceRows shows SPreviewLimit as a warning, STotalCount is
// filled through Format with the printed row count, and SNoRoom is thrown when the margins leave
// no positive width or height.
const char* const SPreviewLimit = "Preview is limited to 60 pages.";
const char* const STotalCount = "Total count of records: %d";
const char* const SCorrupted = "(corrupted)";
const char* const SNoRoom = "The margins leave no room to print on the page.";

// The hourglass while pages are set up; the previous cursor comes back.
struct TWaitCursor {
  // Stays crDefault when there is no Screen, and in that case the destructor does nothing either.
  TCursor Old = crDefault;
  TWaitCursor() {
    if (Screen) {
      Old = Screen->Cursor();
      Screen->SetCursor(crHourGlass);
    }
  }
  ~TWaitCursor() {
    if (Screen) Screen->SetCursor(Old);
  }
};

// Font and brush of a canvas, put back when the scope ends.
struct TCanvasLook {
  // A reference to the caller's pointer rather than a copy of it. Font and Brush are owned copies
  // taken when the object is built.
  TCanvas*& Canvas;
  TFont Font;
  TBrush Brush;
  explicit TCanvasLook(TCanvas*& C) : Canvas(C) {
    Font.Assign(C->Font());
    Brush.Assign(C->Brush());
  }
  // Onto whatever canvas is current then (a page break may have changed it).
  ~TCanvasLook() {
    Canvas->Font()->Assign(&Font);
    Canvas->Brush()->Assign(&Brush);
  }
};

// Any alignment other than right or centre gives tfLeft, which DrawCellText never adds to its
// format set.
TTextFormats AlignFormat(TAlignment A) {
  switch (A) {
    case taRightJustify: return tfRight;
    case taCenter: return tfCenter;
    default: return tfLeft;
  }
}

// True for any field derived from TNumericField. PrintRow uses it to pick the data cells that feed
// the column sums.
bool IsNumeric(TField* F) { return dynamic_cast<TNumericField*>(F) != nullptr; }

}  // namespace

// ---- metrics, pages ----

void TvDBPrintDirectForm::BeginPrintPages(bool StartDoc) {
  // Sets up one output pass. With StartDoc and no preview it opens a printer document. With
  // StartDoc and preview it starts the first preview bitmap. Without StartDoc it only measures, on
  // a 1x1 scratch bitmap. It then puts the position at the top-left margin corner and, when
  // StartDoc is set, draws the first page head. The wait cursor comes back however the function
  // leaves.
  TWaitCursor Wait;
  TPrinter* P = Printer();
  const TvDBPrintDirectCfg& Cfg = VelmCompConfig().vDBPrintDirectCfg;
  const bool Doc = StartDoc && !IsPreview;
  if (Doc) {
    P->SetTitle(eCaption->Text());
    P->BeginDoc();
    FPrinting = true;
  }
  // Reset so that no value from an earlier pass carries into this one.
  PgProps = TPageProps();
  TPageProps& G = PgProps;
  G.ppix = P->PixelsPerInchX();
  G.ppiy = P->PixelsPerInchY();
  // Device pixels per millimetre, rounded to whole pixels. For example, 600 dpi gives
  // lround(23.62) = 24, so a 10 mm margin is 240 pixels.
  G.mmx = int(std::lround(G.ppix / 25.4));
  G.mmy = int(std::lround(G.ppiy / 25.4));
  G.Hmargin = G.mmx * Cfg.HMarginMM;
  G.Vmargin = G.mmy * Cfg.VMarginMM;
  G.PageWidth = P->PageWidth();
  G.PageHeight = P->PageHeight();
  // The preview draws the printed page scaled down into its bitmaps, so that
  // it breaks pages and places rows exactly as the printer does.
  FPreviewScale = 1.0;
  // For example, a page 4960 wide with PreviewMaxWidth 800 gives a scale of 6.2. The max with 1.0
  // keeps a small page from being enlarged.
  if (StartDoc && IsPreview && Cfg.PreviewMaxWidth > 0)
    FPreviewScale = std::max(1.0, double(G.PageWidth) / Cfg.PreviewMaxWidth);
  // For example, a page 2000 wide with Hmargin 1000 leaves 0 and throws. Only passes that draw
  // pages check this.
  if (StartDoc && (G.PageWidth - 2 * G.Hmargin <= 0 || G.PageHeight - 2 * G.Vmargin <= 0))
    throw Exception(QString::fromUtf8(SNoRoom));
  if (StartDoc && IsPreview) {
    NewPreviewBitmap();
  } else if (Doc) {
    ACanvas = P->Canvas();
    InitLineMetrics();
  } else {
    // Metrics only (the page estimate): measured on a scratch canvas.
    if (!FMeasureBmp) {
      FMeasureBmp = std::make_unique<TBitmap>();
      FMeasureBmp->SetSize(1, 1);
    }
    ACanvas = FMeasureBmp->Canvas();
    InitLineMetrics();
  }
  // CurPage counts from zero, and the foot prints CurPage + 1.
  G.CurPage = 0;
  G.CurLine = 0;
  G.CurX = G.Hmargin;
  G.CurY = G.Vmargin;
  // Set here for the measuring pass. StartPageHead moves it below the title row when a head is
  // drawn.
  FBodyTop = G.CurY;
  if (StartDoc) StartPageHead();
}

void TvDBPrintDirectForm::NewPreviewBitmap() {
  // The bitmap is owned by PreviewBmpList and freed in ClearPreviewBitmaps. It becomes the drawing
  // canvas, and its world transform shrinks page coordinates by FPreviewScale, so all drawing code
  // keeps using printer pixels.
  auto* B = new TBitmap();
  PreviewBmpList.push_back(B);
  B->SetPixelFormat(pf24bit);
  // For example, 4960 / 6.2 = 800. The max with 1 keeps both sides positive.
  const int W = std::max(1, int(std::lround(PgProps.PageWidth / FPreviewScale)));
  const int H = std::max(1, int(std::lround(PgProps.PageHeight / FPreviewScale)));
  B->SetSize(W, H);
  B->Canvas()->Brush()->SetColor(clWhite);
  B->Canvas()->FillRect(TRect(0, 0, W, H));
  // The previous page is finished: its painter goes.
  if (ABmp) ABmp->Canvas()->EndPaint();
  ABmp = B;
  ACanvas = B->Canvas();
  ACanvas->Painter()->setWorldTransform(QTransform::fromScale(1.0 / FPreviewScale, 1.0 / FPreviewScale));
  ACanvas->Painter()->setRenderHint(QPainter::SmoothPixmapTransform);
  // The metrics are taken again because the font has to be set up on each new canvas.
  InitLineMetrics();
}

void TvDBPrintDirectForm::InitLineMetrics() {
  const double Ratio = VelmCompConfig().vDBPrintDirectCfg.LineSpaceRatio;
  // Loads the print font at the printer's vertical resolution and derives the line and column
  // spacing from it. The size is set again after the resolution change.
  TFont* F = ACanvas->Font();
  F->Assign(PrintFont());
  F->SetPixelsPerInch(std::max(1, PgProps.ppiy));
  F->SetSize(PrintFont()->Size());
  // "Wg" covers both the ascender and the descender height.
  PgProps.LineH = ACanvas->TextHeight(QStringLiteral("Wg"));
  // The widest common glyph. PrintRow uses it as an upper bound on the width of a digit.
  FWideCharW = ACanvas->TextWidth(QStringLiteral("W"));
  // For example, LineH 100 with ratio 0.2 gives 20. DrawCellText puts half of it above the text
  // and half below.
  PgProps.LineHSpace = int(std::lround(PgProps.LineH * Ratio));
  // For example, mmx 24 with ratio 0.2 gives lround(28.8) = 29. Half of it pads each side of a
  // cell's text.
  PgProps.ColVSpace = int(std::lround(PgProps.mmx * (1 + Ratio)));
}

void TvDBPrintDirectForm::StartPageHead() {
  TPageProps& G = PgProps;
  // While this is set, DrawCellText neither breaks the page nor clips, so the title row cannot
  // start a page again. TReset clears the flag even if drawing throws.
  FInPageHead = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } Reset{FInPageHead};
  const String Caption = eCaption->Text();
  if (!Caption.isEmpty()) {
    // The caption sits above the top margin. For example, Vmargin 240 and LineH 100 give the
    // caption at 90..190, with its rule at 190, clear of the body at 240.
    const int Top = G.Vmargin - int(std::lround(G.LineH * 1.5));
    TRect R(G.Hmargin, Top, G.PageWidth - G.Hmargin, Top + G.LineH);
    const TBrushStyle Old = ACanvas->Brush()->Style();
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->TextRect(R, Caption, TTextFormatSet{tfCenter, tfNoPrefix});
    ACanvas->Brush()->SetStyle(Old);
    ACanvas->Pen()->SetColor(clBlack);
    ACanvas->Pen()->SetStyle(psSolid);
    ACanvas->Pen()->SetWidth(2);
    ACanvas->MoveTo(R.Left, R.Bottom);
    ACanvas->LineTo(R.Right, R.Bottom);
  }
  // Only the tabular sources have a title row. It is drawn at CurY, which is the top margin.
  if (SourceType == stGrid || SourceType == stDataset || SourceType == stStringGrid) PrintRow(rkTitle);
  // The first y a body row can take. DrawCellText breaks the page only when CurY is below it.
  FBodyTop = G.CurY;
}

void TvDBPrintDirectForm::FinishPageFoot() {
  // Draws the page number, right-aligned, under a rule in a strip below the bottom margin. For
  // example, PageHeight 7000, Vmargin 240 and LineH 100 give the strip 6810..6920.
  if (!chPrintFooter->Checked()) return;
  TPageProps& G = PgProps;
  const int Top = G.PageHeight - G.Vmargin + int(std::lround(G.LineH * 0.5));
  TRect R(G.Hmargin, Top, G.PageWidth - G.Hmargin, Top + int(std::lround(G.LineH * 1.1)));
  const TBrushStyle Old = ACanvas->Brush()->Style();
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->TextRect(R, IntToStr(G.CurPage + 1), TTextFormatSet{tfBottom, tfRight, tfNoPrefix, tfSingleLine});
  ACanvas->Brush()->SetStyle(Old);
  ACanvas->Pen()->SetColor(clBlack);
  ACanvas->Pen()->SetStyle(psSolid);
  ACanvas->Pen()->SetWidth(2);
  ACanvas->MoveTo(R.Left, R.Top);
  ACanvas->LineTo(R.Right, R.Top);
}

void TvDBPrintDirectForm::NewPrintPage() {
  // The row being drawn goes on with its own font and brush on the new page.
  TFont Font;
  TBrush Brush;
  // Saved before the foot and the head redraw the canvas look.
  Font.Assign(ACanvas->Font());
  Brush.Assign(ACanvas->Brush());
  // The foot goes on the old page before the switch. StartPageHead may call PrintRow for the title
  // row from inside a row that is still being drawn.
  FinishPageFoot();
  if (IsPreview) NewPreviewBitmap();
  else Printer()->NewPage();
  TPageProps& G = PgProps;
  ++G.CurPage;
  G.CurLine = 0;
  G.CurX = G.Hmargin;
  G.CurY = G.Vmargin;
  StartPageHead();
  ACanvas->Font()->Assign(&Font);
  ACanvas->Brush()->Assign(&Brush);
}

void TvDBPrintDirectForm::EndPrintPages(bool WasAborted) {
  // The foot goes on the last page. Ending the preview painter lets its bitmap be shown.
  FinishPageFoot();
  if (ABmp) ABmp->Canvas()->EndPaint();
  ABmp = nullptr;
  // Only a document that BeginPrintPages started is ended or aborted. Clearing FPrinting keeps
  // this from happening twice.
  if (IsPreview || !FPrinting) return;
  FPrinting = false;
  if (WasAborted) Printer()->Abort();
  else Printer()->EndDoc();
}

void TvDBPrintDirectForm::ClearPreviewBitmaps() {
  // ACanvas is kept while printing because it is then the printer's canvas. Otherwise it may point
  // into a bitmap that is deleted below.
  ABmp = nullptr;
  if (!FPrinting) ACanvas = nullptr;
  for (TBitmap* B : PreviewBmpList) delete B;
  PreviewBmpList.clear();
}

// ---- cells, rules ----

bool TvDBPrintDirectForm::FitsOnPage(const TRect& R) const {
  // For example, CurY 6600 and a height of 150 end at 6750, which fits a limit of 7000 - 240 =
  // 6760.
  return (R.Bottom - R.Top) + PgProps.CurY <= PgProps.PageHeight - PgProps.Vmargin;
}

void TvDBPrintDirectForm::AdvanceLine(const TRect& R) {
  PgProps.CurY += R.Bottom - R.Top;
  ++PgProps.CurLine;
}

void TvDBPrintDirectForm::DrawCellText(TRect& R, int Indent, TTextFormats Align, bool Frame, bool Fill,
                                       bool Advance, bool WordWrap, const String& Text) {
  // R is in and out. Its left and right stay as given. Its top and bottom become the cell's place
  // at CurY, with the height grown to the text's measured height plus LineHSpace. Callers read the
  // final height from R.
  TPageProps& G = PgProps;
  TTextFormatSet Format = WordWrap ? TTextFormatSet{tfWordBreak, tfNoPrefix} : TTextFormatSet{tfEndEllipsis, tfNoPrefix};
  // tfLeft is TextRect's default, so only right or centre alignment is added.
  if (Align != tfLeft) Format.Include(Align);
  const int TextLeft = R.Left + Indent + G.ColVSpace / 2;
  // Clamped so that a narrow cell never gets a negative text width.
  const int TextRight = std::max(TextLeft, R.Right - G.ColVSpace / 2);
  TRect Calc(TextLeft, 0, TextRight, 0);
  ACanvas->TextRect(Calc, Text, Format + tfCalcRect);
  const int TH = Calc.Bottom - Calc.Top;
  // For example, a zero-height R, TH 100 and LineHSpace 20 give 120. Callers mostly pass
  // zero-height rects so that the text decides the height.
  const int H = std::max(R.Bottom - R.Top, TH + G.LineHSpace);
  // A page that holds only its head and title row takes the cell anyway: a
  // cell taller than the page would otherwise start page after page.
  if (!FInPageHead && !FNoBreak && G.CurY + H > G.PageHeight - G.Vmargin && G.CurY > FBodyTop) NewPrintPage();
  R.Top = G.CurY;
  R.Bottom = R.Top + H;
  // Only a cell that still runs past the bottom margin, such as a too-tall first cell on a page,
  // is clipped. This keeps the foot strip clear.
  const bool Clip = !FInPageHead && R.Bottom > G.PageHeight - G.Vmargin;
  if (Clip) {
    ACanvas->SaveState();
    ACanvas->IntersectClipRect(TRect(0, 0, G.PageWidth, G.PageHeight - G.Vmargin));
  }
  if (Fill) ACanvas->FillRect(R);
  // The text is offset by half the line spacing inside the cell.
  TRect T(TextLeft, G.CurY + G.LineHSpace / 2, TextRight, G.CurY + G.LineHSpace / 2 + TH);
  const TBrushStyle OldStyle = ACanvas->Brush()->Style();
  // A clear brush keeps the text from repainting the background over the fill.
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->TextRect(T, Text, Format);
  ACanvas->Brush()->SetStyle(OldStyle);
  if (Frame) {
    const TColor Old = ACanvas->Brush()->Color();
    ACanvas->Brush()->SetColor(clBlack);
    // Widened by one so the right and bottom edges fall on the next cell's left and top, and
    // neighbours share a line.
    ACanvas->FrameRect(TRect(R.Left, R.Top, R.Right + 1, R.Bottom + 1));
    ACanvas->Brush()->SetColor(Old);
  }
  if (Clip) ACanvas->RestoreState();
  if (Advance) AdvanceLine(R);
}

void TvDBPrintDirectForm::DrawHLine(bool IsTitle, bool IsSum, int Y, bool Dotted) {
  // Strong rules (title or sum) are solid and 2 wide. Dotted rules are 1 wide. With neither,
  // nothing is drawn and CurY stays put.
  if (!IsTitle && !IsSum && !Dotted) return;
  const bool Strong = IsTitle || IsSum;
  TPen* Pen = ACanvas->Pen();
  Pen->SetColor(clBlack);
  Pen->SetWidth(Strong ? 2 : 1);
  Pen->SetStyle(Strong ? psSolid : psDot);
  const int PW = Pen->Width();
  // The rule sits just under Y. CurY then moves past it: by 5 for a strong rule and by 3 for a
  // dotted one.
  const int LY = Y + PW + 1;
  ACanvas->MoveTo(PgProps.Hmargin, LY);
  ACanvas->LineTo(PgProps.PageWidth - PgProps.Hmargin, LY);
  // Put back to solid for later drawing.
  Pen->SetStyle(psSolid);
  PgProps.CurY += 2 * PW + 1;
}

void TvDBPrintDirectForm::PrintRecordCount(int Count) {
  // A blank line first. The count then goes through DrawCellText, so it can start a new page.
  PgProps.CurY += PgProps.LineH;
  TRect R(PgProps.Hmargin, PgProps.CurY, PgProps.PageWidth - PgProps.Hmargin, PgProps.CurY);
  DrawCellText(R, 0, tfLeft, false, false, true, false, Format(QString::fromUtf8(STotalCount), {Count}));
}

void TvDBPrintDirectForm::DrawPicture(TBitmap* Bitmap, int X, int Y, int Width, int Height) {
  ACanvas->Lock();
  // StretchDraw scales the bitmap to the given box, between Lock and Unlock.
  ACanvas->StretchDraw(TRect(X, Y, X + Width, Y + Height), Bitmap);
  ACanvas->Unlock();
}

void TvDBPrintDirectForm::DrawCheckBox(const TRect& Cell, bool Checked, double Scale, TvCustomGlyphs* Custom,
                                       TAlignment Align) {
  const TPageProps& G = PgProps;
  const int W = Cell.Right - Cell.Left;
  int Off;
  switch (Align) {
    // For example, W 500, LineH 100 and ColVSpace 29 give 385 for right, 14 for left and 199 for
    // centre. The value is never below 1.
    case taRightJustify: Off = W - G.LineH - 1 - G.ColVSpace / 2; break;
    case taLeftJustify: Off = G.ColVSpace / 2; break;
    default: Off = (W - G.LineH - 1) / 2; break;
  }
  Off = std::max(1, Off);
  TBitmap* Glyph = GlobalGlyphs().BmpFromIndex(TvGlyphsRec::CheckIndex(Checked), Scale, Custom);
  // A square one line high less 2, with its top one pixel below the text's top. Nothing is drawn
  // when no glyph comes back.
  const int Side = std::max(1, G.LineH - 2);
  if (Glyph) DrawPicture(Glyph, Cell.Left + Off, Cell.Top + G.LineHSpace / 2 + 1, Side, Side);
}

// ---- rows of a grid, a dataset or a string grid ----

int TvDBPrintDirectForm::ColumnCount() const {
  switch (SourceType) {
    // Zero when the source object is missing or the source is not tabular.
    case stGrid: return DBGrid ? DBGrid->Columns()->Count() : 0;
    case stDataset: return Dataset ? Dataset->Fields()->Count() : 0;
    case stStringGrid: return StringGrid ? StringGrid->ColCount() : 0;
    default: return 0;
  }
}

bool TvDBPrintDirectForm::ColumnPrinted(int I, TField** Field) const {
  // For a grid or dataset source, DBGrid or Dataset must be set. String grid columns always print,
  // with no field. Record view and tree sources never print columns. Grid and dataset columns need
  // a filterable field and must be visible, unless the all-columns option is checked.
  TField* F = nullptr;
  bool Visible = false;
  if (SourceType == stGrid) {
    TColumn* Col = DBGrid->Columns()->Items(I);
    F = Col->Field();
    Visible = Col->Visible();
  } else if (SourceType == stDataset) {
    F = Dataset->Fields()->Fields(I);
    Visible = F && F->Visible();
  } else {
    if (Field) *Field = nullptr;
    return SourceType == stStringGrid;
  }
  if (Field) *Field = F;
  return F && IsFilterableField(F) && (Visible || rbAllCol->Checked());
}

void TvDBPrintDirectForm::ComputeColumnWidths() {
  const int N = ColumnCount();
  // Sizing the columns also empties the per-column sums, with one entry per column.
  ColW.assign(size_t(N), 0);
  sum.assign(size_t(N), TPrintColumnSum());
  // Widths are in printer pixels: each source width is scaled by the print width of "W" over its
  // screen width. For example, 80 screen pixels, a screen W of 10 and a print W of 60 give 480.
  const int TargetW = ACanvas->TextWidth(QStringLiteral("W"));
  // The width of "W" in the source's own font on the screen.
  auto ScreenW = [](TFont* Font) {
    TBitmap B;
    // A 1x1 bitmap is enough to measure on. The max with 1 keeps the division below from being by
    // zero.
    B.SetSize(1, 1);
    B.Canvas()->Font()->Assign(Font);
    return std::max(1, B.Canvas()->TextWidth(QStringLiteral("W")));
  };
  if (SourceType == stGrid) {
    const int SW = ScreenW(OrigGr ? OrigGr->Font() : DBGrid->Font());
    for (int I = 0; I < N; ++I) {
      TColumn* Col = DBGrid->Columns()->Items(I);
      int W = Col->Width();
      // Widths under 5 count as unsized, and the column's default width is used instead.
      if (W < 5) W = Col->DefaultWidth();
      ColW[size_t(I)] = int(std::lround(double(W) / SW * TargetW));
    }
  } else if (SourceType == stDataset) {
    // The display width in characters is clamped to 5..50 and multiplied by the width of a W.
    for (int I = 0; I < N; ++I)
      ColW[size_t(I)] = std::clamp(Dataset->Fields()->Fields(I)->DisplayWidth(), 5, 50) * TargetW;
  } else if (SourceType == stStringGrid) {
    const int SW = ScreenW(StringGrid->Font());
    for (int I = 0; I < N; ++I) ColW[size_t(I)] = int(std::lround(double(StringGrid->ColWidths(I)) / SW * TargetW));
  }
  if (chTrimCol->Checked()) TrimColumnWidths();
}

void TvDBPrintDirectForm::TrimColumnWidths() {
  // Scales every width so that the printed columns exactly span the room between the margins.
  // Narrow columns are widened too. For example, 600 + 900 with room 4480 give 1792 and 2688. The
  // floor keeps the total at or under the room.
  long long T = 0;
  for (int I = 0; I < int(ColW.size()); ++I)
    if (ColumnPrinted(I, nullptr)) T += ColW[size_t(I)];
  if (T <= 0) return;
  const long long Room = PgProps.PageWidth - 2LL * PgProps.Hmargin;
  for (int& W : ColW) W = int(std::floor(double(W) * Room / double(T)));
}

void TvDBPrintDirectForm::PrintRow(TRowKind Kind, int Row) {
  // Draws one title, data or sum row across the printed columns. Widths are computed on the first
  // call. Each cell starts from the row's starting look, then takes the source's style and
  // colours. Data rows add to sum[I], and the sum row prints those totals. Cells that pass the
  // right margin start a new line of the same row at the left margin.
  if (ColW.empty()) ComputeColumnWidths();
  TPageProps& G = PgProps;
  TCanvasLook Look(ACanvas);
  const TvDBPrintDirectCfg& Cfg = VelmCompConfig().vDBPrintDirectCfg;
  // Colours are used only when the option is both checked and visible.
  const bool UseColors = chUseColors->Checked() && chUseColors->Visible();
  const bool Grid = chPrintGrid->Checked();
  auto* VGrid = dynamic_cast<TvDBGrid*>(OrigGr);
  // A strong rule above the totals.
  if (Kind == rkSum) DrawHLine(false, true, G.CurY - 1, false);
  int X = G.Hmargin;
  int LineH = 0;  // the height of the cells on the current line of the row
  bool Wrapped = false;
  bool First = true;
  // Only columns that have a width in ColW are drawn.
  const int N = std::min(ColumnCount(), int(ColW.size()));
  for (int I = 0; I < N; ++I) {
    TField* F = nullptr;
    if (!ColumnPrinted(I, &F)) continue;
    String Text;
    TAlignment Align = taLeftJustify;
    bool Number = false, General = false;  // a number cell, in the general form
    double NumberValue = 0;
    bool CheckBox = false, Checked = false;
    double GlyphScale = 1.0;
    TvCustomGlyphs* Custom = nullptr;
    TAlignment BoxAlign = taCenter;
    // Reset for each cell so that one cell's style does not carry into the next.
    ACanvas->Font()->Assign(&Look.Font);
    ACanvas->Brush()->Assign(&Look.Brush);
    if (SourceType == stStringGrid) {
      TvStringGridEdColumn* Col = I < StringGrid->Columns()->Count() ? StringGrid->Columns()->GetColumn(I) : nullptr;
      // The look the grid paints the cell with: its style and colours.
      TBitmap Scratch;
      Scratch.SetSize(1, 1);
      // Row 0 is the string grid's title row. Data and sum rows ask for a row of at least 1.
      StringGrid->GetCellStyle(I, Kind == rkTitle ? 0 : std::max(1, Row), Scratch.Canvas());
      ACanvas->Font()->SetStyle(Scratch.Canvas()->Font()->Style());
      ACanvas->Font()->SetColor(UseColors ? Scratch.Canvas()->Font()->Color() : clBlack);
      ACanvas->Brush()->SetColor(UseColors ? Scratch.Canvas()->Brush()->Color() : clWhite);
      const bool Numeric = Col && (Col->DataType() == sgdNumber || Col->DataType() == sgdInteger);
      if (Kind == rkTitle) {
        Text = Col ? Col->TitleCaption() : StringGrid->Cells(I, 0);
        Align = Col ? Col->TitleAlignment() : taLeftJustify;
      } else if (Kind == rkData) {
        Text = StringGrid->Cells(I, Row);
        Align = StringGrid->GetDataAlignment(I, Row);
        const TvStringGridEdDataType DT = StringGrid->GetDataType(I, Row);
        // Only valid number cells are summed and treated as numbers.
        if ((DT == sgdNumber || DT == sgdInteger) && StringGrid->IsValidData(I, Row) == sdsOk) {
          NumberValue = StringGrid->GetNumCells(I, Row);
          Number = true;
          sum[size_t(I)].Add(NumberValue, DT == sgdInteger);
        }
        // A checkbox glyph replaces the text only when the configuration asks for one.
        if (StringGrid->GetEditStyleEx(I, Row) == sgbCheckbox && Cfg.BooleanAsCheckBox) {
          CheckBox = true;
          Checked = StringGrid->GetBoolCells(I, Row);
          GlyphScale = StringGrid->ScaleRatio();
          Custom = StringGrid->CustomGlyphs();
          BoxAlign = Col ? Col->CheckboxAlignment() : taCenter;
        }
      } else {
        // Numeric is true only with a Col, so Col is set here. Columns that are not numeric get an
        // empty total.
        Text = Numeric ? sum[size_t(I)].Text(Col->NumFormat()) : String();
        Align = StringGrid->GetDataAlignment(I, std::max(1, Row));
        Number = Numeric;
        NumberValue = Numeric ? sum[size_t(I)].Value() : 0;
      }
      // A column without a number format counts as the general form, which FitNumberText uses when
      // it shortens a number.
      General = Col && Col->NumFormat().isEmpty();
    } else {
      // A dataset source has no column, so the field's own alignment applies.
      TColumn* Col = SourceType == stGrid ? DBGrid->Columns()->Items(I) : nullptr;
      if (Col) {
        TFont* CF = Kind == rkTitle ? Col->Title()->Font() : Col->Font();
        ACanvas->Font()->SetStyle(CF->Style());
        if (UseColors) {
          ACanvas->Font()->SetColor(CF->Color());
          ACanvas->Brush()->SetColor(Kind == rkTitle ? Col->Title()->Color() : Col->Color());
        }
        Align = Kind == rkTitle ? Col->Title()->Alignment() : Col->Alignment();
      } else {
        Align = F->Alignment();
      }
      if (Kind == rkTitle) {
        Text = Col ? (VGrid ? VGrid->GetTitleText(Col) : Col->Title()->Caption()) : F->DisplayLabel();
      } else if (Kind == rkData) {
        Text = VGrid ? VGrid->GetCellValue(F, true) : F->DisplayText();
        // Null values are neither summed nor treated as numbers.
        if (IsNumeric(F) && !F->IsNull()) {
          sum[size_t(I)].Add(F);
          Number = true;
          NumberValue = F->AsFloat();
        }
        // With a TvDBGrid, the grid decides which fields are booleans. Otherwise only
        // TBooleanField counts.
        const bool Bool = VGrid ? VGrid->IsFieldAsBoolean(F) : dynamic_cast<TBooleanField*>(F) != nullptr;
        if (Bool && Cfg.BooleanAsCheckBox) {
          CheckBox = true;
          Checked = VGrid ? VGrid->FieldAsBooleanValue(F) : F->AsBoolean();
          if (VGrid) {
            GlyphScale = VGrid->ScaleRatio();
            Custom = VGrid->CustomGlyphs();
          }
        }
      } else {
        auto* NF = dynamic_cast<TNumericField*>(F);
        Text = NF ? sum[size_t(I)].Text(F) : String();
        Number = NF != nullptr;
        NumberValue = NF ? sum[size_t(I)].Value() : 0;
      }
      General = ShowsGeneralNumber(F);
    }
    // An empty cell gets a single space, so every cell has text to measure and draw.
    if (Text.isEmpty()) Text = QStringLiteral(" ");
    const int W = ColW[size_t(I)];
    // Wraps only when a cell other than the first would cross the right margin. For example, X
    // 4000 and W 900 against an edge of 4720 wrap, with CurY moving down by the tallest cell so
    // far. A first cell wider than the page is not wrapped.
    if (X > G.Hmargin && X + W > G.PageWidth - G.Hmargin) {
      G.CurY += LineH;
      ++G.CurLine;
      X = G.Hmargin;
      LineH = 0;
      Wrapped = true;
      First = true;
    }
    // A number is never cut: it shows shorter or as "###" when its column is too narrow.
    // (Measured only when it might not fit: a number's characters are narrower than
    // a "W", even in bold.)
    if (Number && !CheckBox) {
      // For example, W 600 and ColVSpace 29 leave 600 - 28 = 572.
      const int Room = std::max(0, W - G.ColVSpace / 2 * 2);
      // For example, 8 characters with FWideCharW 60 estimate 624, which is over 572, so the text
      // is measured and fitted.
      if (Text.size() * FWideCharW * 13 / 10 > Room)
        Text = FitNumberText(Text, NumberValue, General, [&](const String& T) { return ACanvas->TextWidth(T) <= Room; });
    }
    TRect R(X, G.CurY, X + W, G.CurY);
    // Only the first cell of each line may break the page. Later cells then land at the CurY that
    // the first one set.
    FNoBreak = !First;
    DrawCellText(R, 0, CheckBox ? tfLeft : AlignFormat(Align), Grid, UseColors, false, false,
                 CheckBox ? QStringLiteral(" ") : Text);
    FNoBreak = false;
    if (CheckBox) DrawCheckBox(R, Checked, GlyphScale, Custom, BoxAlign);
    First = false;
    // A line is as tall as its tallest cell.
    LineH = std::max(LineH, R.Bottom - R.Top);
    X += W;
  }
  // Without frames, rules mark the rows: strong under the title and the sum, and dotted under a
  // data row that wrapped onto several lines.
  if (!Grid) {
    if (Kind != rkData) DrawHLine(Kind == rkTitle, Kind == rkSum, G.CurY + LineH - 1, false);
    else if (Wrapped) DrawHLine(false, false, G.CurY + LineH - 1, true);
  }
  // CurY moves by the height of the row's last line. Lines before it were added when the row
  // wrapped.
  G.CurY += LineH;
  ++G.CurLine;
}

// ---- the walks ----

bool TvDBPrintDirectForm::RowAllowed() {
  // The preview stops once it holds PrintPreviewMaxPages bitmaps. The flag makes PrintSourceRows
  // warn once, after the walk.
  if (IsPreview && int(PreviewBmpList.size()) >= PrintPreviewMaxPages) {
    FPreviewLimited = true;
    return false;
  }
  return !Aborted;
}

bool TvDBPrintDirectForm::RowDone() {
  // RecIdx is the count of rows printed so far. Progress updates every 100 rows.
  RecIdx = ++FPrintedRows;
  if (RecIdx % 100 == 0) SetProgress(PBar, RecIdx, std::max(RecCount, 1));
  // Lets queued events, which may set Aborted, run before the flag is read.
  Application->ProcessMessages();
  return !Aborted;
}

void TvDBPrintDirectForm::PrintSourceRows() {
  // Counters are reset for each pass, so the record count and the progress start from zero.
  FPrintedRows = 0;
  RecIdx = 0;
  FPreviewLimited = false;
  switch (SourceType) {
    case stGrid:
    case stDataset: PrintGridOrDatasetRows(); break;
    case stStringGrid: PrintStringGridRows(); break;
    case stRecView: PrintRecViewRows(); break;
    case stTreeView: PrintTreeRows(); break;
  }
  if (FPreviewLimited) DlgWarning(QString::fromUtf8(SPreviewLimit));
}

void TvDBPrintDirectForm::PrintGridOrDatasetRows() {
  // Grid and dataset sources both walk Dataset. Setting Abort stops the scan.
  RecCount = Dataset->RecordCount();
  ScanDataSet(
      Dataset, true, true,
      [this](TDataSet*, int, bool& Abort) {
        if (!RowAllowed()) {
          Abort = true;
          return;
        }
        PrintRow(rkData);
        if (!RowDone()) Abort = true;
      },
      true);
  // The totals and the count follow even when the walk stopped early. The count is then the rows
  // actually printed.
  if (chSum->Checked()) PrintRow(rkSum);
  if (chPrintRecCount->Checked()) PrintRecordCount(RecIdx);
}

void TvDBPrintDirectForm::PrintStringGridRows() {
  // Row 0 holds the titles, and the grid's trailing new row is left out. For example, RowCount 12
  // with an auto-added row prints rows 1..10.
  const int Last = StringGrid->RowCount() - 1 - (StringGrid->AutoAddNewRow() ? 1 : 0);
  RecCount = std::max(0, Last);
  for (int R = 1; R <= Last; ++R) {
    if (!RowAllowed()) break;
    PrintRow(rkData, R);
    if (!RowDone()) break;
  }
  if (chSum->Checked()) PrintRow(rkSum);
  if (chPrintRecCount->Checked()) PrintRecordCount(RecIdx);
}

void TvDBPrintDirectForm::PrintRecViewRows() {
  TPageProps& G = PgProps;
  // Two passes: the first measures the captions and values, the second prints.
  const int N = RecView->GetRowCount();
  RecCount = N;
  const bool Grid = chPrintGrid->Checked();
  // The caption column is as wide as the widest caption, the value column
  // runs from there to the right margin.
  int CapW = 0, ValW = 0;
  for (int R = 0; R < N; ++R) {
    String Cap, Val;
    RecView->GetCaption(R, Cap);
    RecView->GetValue(R, Val);
    TRect C(0, 0, G.PageWidth, 0);
    // Measured with the colon, as it is printed.
    ACanvas->TextRect(C, Cap + u':', TTextFormatSet{tfCalcRect, tfNoPrefix});
    CapW = std::max(CapW, C.Right - C.Left);
    TRect V(0, 0, G.PageWidth, 0);
    ACanvas->TextRect(V, Val, TTextFormatSet{tfCalcRect, tfNoPrefix});
    ValW = std::max(ValW, V.Right - V.Left);
  }
  // For example, Hmargin 240, CapW 900 and LineH 100 give 1244. The clamp keeps at least one pixel
  // before the right margin.
  const int ValLeft = std::min(G.Hmargin + CapW + G.LineH + 4, G.PageWidth - G.Hmargin - 1);
  const int ValRight = G.PageWidth - G.Hmargin;
  // Right-aligned values end at the widest value's edge, not at the margin. For example, 1244 +
  // 600 + 4 = 1848.
  const int RightEdge = std::min(ValLeft + ValW + 4, ValRight);
  // The value is drawn first, so its wrapped text or picture sets the row height. The caption then
  // takes the same span, with FNoBreak keeping it beside the value.
  for (int R = 0; R < N; ++R) {
    if (!RowAllowed()) break;
    TField* F = RecView->GetField(R);
    String Cap, Val;
    RecView->GetCaption(R, Cap);
    RecView->GetValue(R, Val);
    TRect VR(ValLeft, G.CurY, ValRight, G.CurY);
    if (chPrintImg->Checked() && F && IsGraphicField(F)) {
      if (F->IsNull()) {
        DrawCellText(VR, 2, tfLeft, Grid, false, false, true, QStringLiteral(" "));
      } else {
        TBitmap B;
        TvGraphicType T = TvGraphicType::gtError;
        // A load that throws counts as gtError and prints as corrupted.
        try {
          T = LoadBitmapFromField(F, &B);
        } catch (const Exception&) {
          T = TvGraphicType::gtError;
        }
        if (T == TvGraphicType::gtNone || T == TvGraphicType::gtError || B.Empty()) {
          DrawCellText(VR, 2, tfLeft, Grid, false, false, true, QString::fromUtf8(SCorrupted));
        } else {
          const int ColWidth = ValRight - ValLeft;
          int H = B.Height();
          // The height after scaling to the column width. For example, 2000x1000 into 1000 gives
          // 500. It is used only to decide on a page break.
          if (B.Width() > ColWidth) H = int(double(H) * ColWidth / B.Width());
          if (G.CurY + H > G.PageHeight - G.Vmargin && G.CurY > FBodyTop) NewPrintPage();
          // Limited to the column width and to what is left down to the bottom margin, but at
          // least 1.
          ResizeBitmap(&B, ColWidth, std::max(1, G.PageHeight - G.Vmargin - G.CurY), false);
          VR = TRect(ValLeft, G.CurY, ValRight, G.CurY + B.Height());
          // A framed empty cell of the picture's height, with the picture drawn over it.
          DrawCellText(VR, 0, tfLeft, Grid, false, false, false, QStringLiteral(" "));
          DrawPicture(&B, VR.Left, VR.Top, B.Width(), B.Height());
        }
      }
    } else {
      // Puts the font back after GetFontStyle changes it.
      TCanvasLook Look(ACanvas);
      if (chUseColors->Checked()) RecView->GetFontStyle(R, ACanvas->Font(), true);
      if (Val.isEmpty()) Val = QStringLiteral(" ");
      // Alignment value 2 draws the value right-aligned, ending at RightEdge.
      if (RecView->GetDataAlignment(R) == 2) {
        VR.Right = RightEdge;
        DrawCellText(VR, 2, tfRight, Grid, false, false, true, Val);
      } else {
        DrawCellText(VR, 2, tfLeft, Grid, false, false, true, Val);
      }
    }
    // From the left margin to the value column, with the value's top and bottom.
    TRect CR(G.Hmargin, VR.Top, ValLeft, VR.Bottom);
    FNoBreak = true;
    DrawCellText(CR, 2, tfLeft, Grid, false, false, false, Cap + u':');
    FNoBreak = false;
    // Moves by the value cell's height. The caption cell does not advance.
    AdvanceLine(VR);
    if (!RowDone()) break;
  }
}

void TvDBPrintDirectForm::PrintTreeNode(TTreeNode* Node, bool& Stop) {
  TPageProps& G = PgProps;
  const bool UseColors = chUseColors->Checked();
  // Walks the siblings from Node. Each node is one cell indented by LineH per level, followed by
  // its children when it is expanded or all columns are chosen. Stop ends every level of the
  // recursion.
  for (; Node && !Stop; Node = Node->getNextSibling()) {
    if (!RowAllowed()) {
      Stop = true;
      return;
    }
    {
      TCanvasLook Look(ACanvas);
      if (const TPrintNodeStyle* S = PrintNodeStyle(Node)) {
        ACanvas->Font()->SetStyle(S->Style);
        if (UseColors) {
          // clNone falls back to black text on white.
          ACanvas->Font()->SetColor(S->Color == clNone ? clBlack : S->Color);
          ACanvas->Brush()->SetColor(S->BgColor == clNone ? clWhite : S->BgColor);
        }
      } else if (UseColors) {
        ACanvas->Brush()->SetColor(clWhite);
      }
      // For example, level 2, LineH 100 and Hmargin 240 give 440, clamped so the cell keeps some
      // width.
      const int Left = std::min(G.Hmargin + G.LineH * Node->Level(), G.PageWidth - G.Hmargin - 1);
      TRect R(Left, G.CurY, G.PageWidth - G.Hmargin, G.CurY);
      const String Text = Node->Text().isEmpty() ? QStringLiteral(" ") : Node->Text();
      // The node's picture sits at the cell's left, the text after it.
      TCustomImageList* Images = chPrintImg->Checked() ? TreeView->Images() : nullptr;
      TBitmap Picture;
      // A picture is drawn only when the option is on, the tree has images and the node's image
      // comes back.
      const bool HasPicture = Images && Images->GetBitmap(Node->ImageIndex(), &Picture);
      // Room for the picture: 4 + lround(1.5 * LineH). For example, LineH 100 gives 154.
      const int Indent = 4 + (HasPicture ? int(std::lround(G.LineH * 1.5)) : 0);
      DrawCellText(R, Indent, tfLeft, chPrintGrid->Checked(), UseColors, false, true, Text);
      // Centred by the size it is drawn at, so that it stays inside its row.
      if (HasPicture) DrawPicture(&Picture, R.Left + 4, R.Top + std::max(0, (R.Height() - G.LineH) / 2), G.LineH, G.LineH);
      AdvanceLine(R);
    }
    if (!RowDone()) {
      Stop = true;
      return;
    }
    // Children are printed after the parent is counted.
    if (Node->Expanded() || rbAllCol->Checked()) PrintTreeNode(Node->getFirstChild(), Stop);
  }
}

void TvDBPrintDirectForm::PrintTreeRows() {
  // The progress total counts every node in Items, including ones that are not printed.
  RecCount = TreeView->Items()->Count();
  bool Stop = false;
  PrintTreeNode(TreeView->Items()->GetFirstNode(), Stop);
  // Trees have no sum row.
  if (chPrintRecCount->Checked()) PrintRecordCount(RecIdx);
}

// The record view on a real SQLite file: rows, drawing, editing in place and links.
#include "../dbudb/UdbFixture.h"

#include "Beep.h"
#include "Clipbrd.h"
#include "Dialogs.h"
#include "ShellSvc.h"
#include "vDBGrid.h"
#include "vDBRecView.h"
#include "vdbtool.h"
#include "vpictool.h"
#include "../PrintQString.h"
#include "../ShownErrors.h"
#include "../UserLocale.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

namespace {

// Items: a table with every kind of row the view knows.
inline const char* const kItemsSchema = R"(
CREATE TABLE Items(
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Name TEXT(20), Amount DOUBLE, Big BIGINT, Active YESNO NOT NULL DEFAULT 0, Flag TEXT(5),
  Note LONGTEXT, Pic LONGBINARY, Born DATETIME, Url TEXT(100), Kind TEXT(10));
INSERT INTO Items(Name, Amount, Big, Active, Flag, Note, Born, Url, Kind) VALUES
  ('alpha', 1.5, 12345678901, 1, '1', 'first line', '2024-05-17 13:45:30', 'example.com', 'red');
CREATE TABLE Kinds(KindID INTEGER PRIMARY KEY, KindName TEXT(10));
INSERT INTO Kinds VALUES (1, 'red'), (2, 'green'), (3, 'blue');
)";

// Fixture with the Items table, its persistent fields, and a form that holds a data source, the
// record view and a second edit control. The view gets its data source only in Open, so a test can
// fill the view's lists before any rows are built. Other sits below the view and gives the tests a
// place to move the focus, which takes it away from the view.
class RecView : public UdbTest {
protected:
  void SetUp() override {
    UdbTest::SetUp();
    // The schema must run before NewQuery, so the query's SELECT finds the Items table.
    Con->Execute(QString::fromUtf8(kItemsSchema));
    Items = NewQuery("qItems", {"SELECT * FROM Items"});
    // Persistent fields: the picture column is a graphic field.
    auto AddField = [&](TField* F, const char* Name) {
      F->SetFieldName(QString::fromUtf8(Name));
      F->SetDataSet(Items);
      return F;
    };
    // The fields are attached in the table's column order. The text fields get the sizes of the
    // TEXT(n) columns, and Pic is a TGraphicField, which the view draws as a picture row.
    AddField(new TAutoIncField(DM), "ID");
    AddField(new TWideStringField(DM), "Name")->SetSize(20);
    AddField(new TFloatField(DM), "Amount");
    AddField(new TLargeintField(DM), "Big");
    AddField(new TBooleanField(DM), "Active");
    AddField(new TWideStringField(DM), "Flag")->SetSize(5);
    AddField(new TWideMemoField(DM), "Note");
    AddField(new TGraphicField(DM), "Pic");
    AddField(new TDateTimeField(DM), "Born");
    AddField(new TWideStringField(DM), "Url")->SetSize(100);
    AddField(new TWideStringField(DM), "Kind")->SetSize(10);
    // The form has no owner and is freed in TearDown. The data source, view and edit are created
    // with the form as their owner.
    Form = new TForm(nullptr);
    Form->SetBounds(20, 20, 420, 320);
    Src = new TDataSource(Form);
    Src->SetDataSet(Items);
    View = new TvDBRecView(Form);
    View->SetParent(Form);
    View->SetBounds(4, 4, 400, 300);
    // Top 306 lies below the view's 4..304 band, so the two controls do not overlap.
    Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(4, 306, 100, 10);
  }
  void TearDown() override {
    // Both handlers are reset before the form goes, so a handler one test installs does not reach
    // later tests.
    SetShellOpenHandler(nullptr);
    SetBeepHandler(nullptr);
    Form->Free();
    UdbTest::TearDown();
  }
  // Rows are added to Fields before the source is attached, then the dataset is opened. Each entry
  // is a field name, optionally followed by "=Caption". An empty Rows list leaves Fields empty,
  // and the first test shows that this gives one row per field.
  void Open(const QStringList& Rows = {}) {
    for (const QString& R : Rows) View->Fields()->Add(R);
    View->SetDataSource(Src);
    Items->Open();
  }
  // Shows the form with the view focused on the row of Name.
  void Focus(const char* Name) {
    // The window must be shown and activated before SetFocus takes effect. processEvents delivers
    // the activation and focus events before the row is changed. RowOf gives -1 for a name with no
    // row.
    Form->Show();
    Form->Widget()->activateWindow();
    View->SetFocus();
    QApplication::processEvents();
    View->SetRow(RowOf(Name));
  }
  // Linear scan over the rows that skips rows without a field. It returns the first match, or -1
  // when none matches.
  int RowOf(const char* Name) const {
    for (int R = 0; R < View->GetFieldCount(); ++R)
      if (View->GetField(R) && View->GetField(R)->FieldName() == QLatin1String(Name)) return R;
    return -1;
  }
  TField* Fld(const char* Name) { return Items->FieldByName(QString::fromUtf8(Name)); }
  QStringList RowNames() const {
    QStringList L;
    // Rows without a field show as "-", so a gap stays visible when lists are compared.
    for (int R = 0; R < View->GetFieldCount(); ++R) L << (View->GetField(R) ? View->GetField(R)->FieldName() : "-");
    return L;
  }
  void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) {
    // Keys go to the in-place editor when it is shown and to the view's widget otherwise.
    QWidget* W = View->InplaceEditor() && View->InplaceEditor()->Visible() ? View->InplaceEditor()->Widget()
                                                                          : View->Widget();
    QTest::keyClick(W, K, M);
  }
  void Type(const char* Text) {
    // The target widget is chosen again for each character, because the first key can open the
    // editor and the following keys must then reach it.
    for (const char* P = Text; *P; ++P) {
      QWidget* W = View->InplaceEditor() && View->InplaceEditor()->Visible() ? View->InplaceEditor()->Widget()
                                                                            : View->Widget();
      QTest::keyClick(W, *P);
    }
  }
  // The painted view, and one cell of it.
  QImage Shot() {
    // Invalidate makes the grab show the current data. The grab is converted to RGB32 so it
    // compares pixel by pixel with Reference images, which are also RGB32.
    View->Invalidate();
    return View->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  QImage CellShot(int ACol, int ARow) {
    const TRect R = View->CellRect(ACol, ARow);
    const int E = View->EdgeWidth();
    // CellRect is in client coordinates, while the grabbed widget includes its border. The copy is
    // therefore shifted by EdgeWidth on both axes.
    return Shot().copy(R.Left + E, R.Top + E, R.Width(), R.Height());
  }
  // What a cell of the view's background looks like with Draw's content.
  QImage Reference(int ACol, int ARow, const std::function<void(TCanvas*, const TRect&)>& Draw) {
    const TRect R = View->CellRect(ACol, ARow);
    QImage Img(R.Width(), R.Height(), QImage::Format_RGB32);
    Img.fill(ColorToQColor(ACol == 0 ? clBtnFace : clWindow));
    TCanvas C(&Img);
    C.Font()->Assign(View->Font());
    // A clear brush draws text without filling the box behind it, as the cell's own text is
    // expected to look.
    C.Brush()->SetStyle(bsClear);
    Draw(&C, TRect(2, 2, R.Width() - 2, R.Height() - 2));
    C.EndPaint();
    return Img;
  }
  // The box of the pixels that are not the cell's background colour.
  static QRect Ink(const QImage& Img) {
    // The background is sampled at the middle of the right edge, which the left-aligned, centred
    // or fitted content in these tests leaves blank. When every pixel matches, the result is an
    // empty QRect.
    const QRgb Bg = Img.pixel(Img.width() - 1, Img.height() / 2);
    QRect R;
    for (int Y = 0; Y < Img.height(); ++Y)
      for (int X = 0; X < Img.width(); ++X)
        if (Img.pixel(X, Y) != Bg) R = R.united(QRect(X, Y, 1, 1));
    return R;
  }
  // A solid W x H bitmap. Drawn unscaled, its Ink box is exactly W x H.
  static QByteArray PictureBytes(int W, int H, TColor Color) {
    TBitmap B(W, H);
    B.Canvas()->Brush()->SetColor(Color);
    B.Canvas()->FillRect(TRect(0, 0, W, H));
    return B.SaveToBytes();
  }
  // Edit and Post store the blob, so the next Shot paints from the stored value.
  void SetPicture(const QByteArray& Data) {
    Items->Edit();
    Fld("Pic")->SetAsBytes(Data);
    Items->Post();
  }

  TQueryUDB* Items = nullptr;
  TForm* Form = nullptr;
  TDataSource* Src = nullptr;
  TvDBRecView* View = nullptr;
  TEdit* Other = nullptr;
};

// ---------------------------------------------------------------- rows

TEST_F(RecView, FieldsChooseOrderAndCaptionTheRows) {
  // "Missing=Never" names no field and gets no row. "Note=" has an empty caption and still gets a
  // row, so the order follows the list: Amount, Name, Note.
  Open({"Amount=Sum", "Name", "Missing=Never", "Note="});
  EXPECT_EQ(RowNames(), QStringList({"Amount", "Name", "Note"}));
  EXPECT_EQ(View->RowCount(), 3);
  String Caption;
  View->GetCaption(0, Caption);
  EXPECT_EQ(Caption, "Sum");
  View->GetCaption(1, Caption);
  EXPECT_EQ(Caption, "Name") << "a line without a caption takes the display label";
  // An empty caption falls back to the display label, and the label is read when asked for:
  // setting it after Open still changes the caption.
  Fld("Note")->SetDisplayLabel("Remark");
  View->GetCaption(2, Caption);
  EXPECT_EQ(Caption, "Remark");

  // Changing the list rebuilds the rows.
  View->Fields()->Clear();
  // Items has eleven columns, and each one gets a row.
  EXPECT_EQ(RowNames().size(), 11) << "without Fields every field has a row";
  // Simple fields only: the memo and graphic rows drop out.
  View->SetOnlySimpleField(true);
  EXPECT_FALSE(RowNames().contains("Note"));
  EXPECT_FALSE(RowNames().contains("Pic"));
  // A hidden field keeps its row until OnlyVisibleField is switched on.
  Fld("Name")->SetVisible(false);
  View->SetOnlyVisibleField(true);
  EXPECT_FALSE(RowNames().contains("Name"));
  EXPECT_TRUE(RowNames().contains("Amount"));
}

TEST_F(RecView, WithoutADataSourceTheViewHasOneEmptyRow) {
  // Without a source there is still one row, but it has no field.
  EXPECT_EQ(View->RowCount(), 1);
  EXPECT_EQ(View->GetFieldCount(), 0);
  EXPECT_EQ(View->GetField(0), nullptr);
  // Text is preset to "x" to show that GetCaption and GetValue overwrite it with an empty string
  // rather than leave it unchanged.
  String Text = "x";
  View->GetCaption(0, Text);
  EXPECT_EQ(Text, "");
  Text = "x";
  View->GetValue(0, Text);
  EXPECT_EQ(Text, "");
  EXPECT_EQ(View->GetDataAlignment(0), 0);
  EXPECT_EQ(View->FocusedText(), "");
  // A closed dataset: rows without fields answer the same.
  View->Fields()->Add("Name");
  View->SetDataSource(Src);
  EXPECT_FALSE(View->IsActive());
  View->GetValue(0, Text);
  EXPECT_EQ(Text, "");
  // The image is discarded; painting with no field must simply complete.
  Shot();  // paints without a field
}

TEST_F(RecView, AGridGivesTheRowsInColumnOrderAndItsLists) {
  // The grid is owned by the form and is freed explicitly at the end, to show that the view lets
  // go of it.
  auto* Grid = new TvDBGrid(Form);
  Grid->SetParent(Form);
  for (const char* N : {"Url", "Amount", "Name"}) Grid->Columns()->Add()->SetFieldName(N);
  // Column 1 (Amount) is hidden, yet it keeps its row until OnlyVisibleField is set.
  Grid->Columns()->Items(1)->SetVisible(false);
  Grid->FieldsAsLink()->Add("Url=http://");
  Grid->FieldsAsBoolean()->Add("Flag=Y;N");
  Grid->SetDataSource(Src);
  Items->Open();
  // SetDBGrid takes the grid's data source, its column order and its link and boolean lists.
  View->SetDBGrid(Grid);
  EXPECT_EQ(View->DataSource(), Src);
  EXPECT_EQ(RowNames(), QStringList({"Url", "Amount", "Name"}));
  View->SetOnlyVisibleField(true);
  EXPECT_EQ(RowNames(), QStringList({"Url", "Name"}));
  EXPECT_EQ(View->FieldsAsLink()->Text().trimmed(), "Url=http://");
  EXPECT_EQ(View->BooleanFields()->Text().trimmed(), "Flag=Y;N");
  Grid->Free();
  EXPECT_EQ(View->DBGrid(), nullptr);
}

TEST_F(RecView, MemoAndPictureRowsAreTallerAndSpecFieldsSetTheirFont) {
  // SpecFields names are matched regardless of letter case ("name" matches Name). The expectations
  // below show the effect: "B;I" gives bold italic in the red SpecFont colour, "SF;U" gives
  // underline in the view's colour, and "14" gives size 14 in red.
  View->SpecFont()->SetColor(clRed);
  View->SpecFields()->Add("name=B;I");
  View->SpecFields()->Add("Amount=SF;U");
  View->SpecFields()->Add("Flag=14");
  Open({"Name", "Amount", "Flag", "Note", "Pic", "Kind"});
  // The canvas font is set to the view's font, so TextHeight measures what the view measures.
  View->Canvas()->Font()->Assign(View->Font());
  const int TH = View->Canvas()->TextHeight("Wg");
  // An ordinary row is the text height plus 4, but at least 16. A memo row is four text lines plus
  // 4, and a picture row six lines plus 4; with TH 15 that gives 19, 64 and 94.
  EXPECT_EQ(View->RowHeights(RowOf("Kind")), std::max(TH + 4, 16));
  EXPECT_EQ(View->RowHeights(RowOf("Note")), 4 * TH + 4);
  EXPECT_EQ(View->RowHeights(RowOf("Pic")), 6 * TH + 4);

  struct Case { const char* Row; TFontStyles Style; TColor Color; bool Bigger; };
  const Case Cases[] = {
      {"Name", TFontStyles{fsBold, fsItalic}, clRed, false},
      {"Amount", TFontStyles{fsUnderline}, View->Font()->Color(), false},
      {"Flag", TFontStyles{}, clRed, true},
      {"Kind", TFontStyles{}, View->Font()->Color(), false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Row);
    // The font starts as Serif 30, so the checks show which properties GetFontStyle overwrites.
    TFont F;
    F.SetName("Serif");
    F.SetSize(30);
    // With false the font starts from the view's font, so the preset size 30 is replaced; only
    // Flag's row ends up larger.
    View->GetFontStyle(RowOf(C.Row), &F, false);
    EXPECT_EQ(F.Style(), C.Style);
    EXPECT_EQ(F.Color(), C.Color);
    EXPECT_EQ(F.Size() > View->Font()->Size(), C.Bigger);
    // With true only the properties the spec names are set. Flag's row gets 14; the other rows
    // keep the size the false call left.
    View->GetFontStyle(RowOf(C.Row), &F, true);
    EXPECT_EQ(F.Size(), C.Bigger ? 14 : View->Font()->Size());
  }
  // Keep confirms the true case: name and size stay Serif 30, and only the bold style from Name's
  // spec is added.
  TFont Keep;
  Keep.SetName("Serif");
  Keep.SetSize(30);
  View->GetFontStyle(RowOf("Name"), &Keep, true);
  EXPECT_EQ(Keep.Name(), "Serif");
  EXPECT_EQ(Keep.Size(), 30);
  EXPECT_TRUE(Keep.Style().Contains(fsBold));
}

TEST_F(RecView, ValueAlignmentFollowsTheOptionsAndTheFieldType) {
  // The values 2 and 0 follow the table below: 2 appears where an option right-aligns a row, 0
  // everywhere else. A date never counts as a number.
  Open({"ID", "Name", "Amount", "Big", "Born"});
  struct Case { TGridOptionsEx Options; int ID, Name, Amount, Big, Born; };
  const Case Cases[] = {
      {{}, 0, 0, 0, 0, 0},
      {{goNumberRight}, 2, 0, 2, 0, 0},  // large integers stay left
      {{goDataRight}, 2, 2, 2, 2, 2},
  };
  for (const Case& C : Cases) {
    View->SetOptionsEx(C.Options);
    EXPECT_EQ(View->GetDataAlignment(RowOf("ID")), C.ID);
    EXPECT_EQ(View->GetDataAlignment(RowOf("Name")), C.Name);
    EXPECT_EQ(View->GetDataAlignment(RowOf("Amount")), C.Amount);
    EXPECT_EQ(View->GetDataAlignment(RowOf("Big")), C.Big);
    EXPECT_EQ(View->GetDataAlignment(RowOf("Born")), C.Born);
  }
}

TEST_F(RecView, FieldListAndDataSetOfAView) {
  Open({"Amount=Sum", "Name", "Note"});
  TStringList L;
  // With no type flag nothing is listed, and the return value is 0.
  EXPECT_EQ(GetFieldList(View, &L, 0), 0) << "no type flag lists nothing";
  // Names come in row order. Each call replaces L's contents, as the counts of 3 and then 2 show.
  GetFieldList(View, &L, flfAllTypes);
  ASSERT_EQ(L.Count(), 3);
  EXPECT_EQ(L.Strings(0), "Amount");
  EXPECT_EQ(L.Strings(2), "Note");
  GetFieldList(View, &L, flfAllTypes | flfCaptions);
  EXPECT_EQ(L.Strings(0), "Sum");
  // Filterable leaves out the memo and keeps Amount and Name.
  GetFieldList(View, &L, flfFilterable);
  EXPECT_EQ(L.Count(), 2) << "the memo is no simple type";
  EXPECT_EQ(GetDataSetOf(View), Items);
  // A view with no owner and no source has no dataset.
  TvDBRecView Bare(nullptr);
  EXPECT_EQ(GetDataSetOf(&Bare), nullptr);
}

TEST_F(RecView, RtfMemoValuesReadAsPlainTextWhenAsked) {
  Open({"Note"});
  Items->Edit();
  // The memo holds RTF source text.
  Fld("Note")->SetAsString("{\\rtf1\\ansi Hello \\b world\\b0\\par second\\par}");
  Items->Post();
  String Text;
  View->GetValue(0, Text);
  EXPECT_TRUE(Text.startsWith("{\\rtf1")) << "without the option the memo's text as it stands";
  View->SetOptionsEx(TGridOptionsEx{goRTFToPlainText});
  View->GetValue(0, Text);
  // The split accepts both CRLF and LF, so the check does not depend on which line end the
  // conversion writes.
  EXPECT_EQ(Text.split(QRegularExpression("\r?\n")), QStringList({"Hello world", "second"}));
}

// ---------------------------------------------------------------- drawing

TEST_F(RecView, CellsDrawLikeTheirReferences) {
  Open({"Name", "Amount", "Note", "Active", "Flag", "Url"});
  // An empty boolean spec stands for "1;0" (see the Flag case below).
  View->BooleanFields()->Add("Flag=");
  View->FieldsAsLink()->Add("Url=http://");
  // goAddColon appends ':' to captions, and goNumberRight right-aligns Amount. Captions are
  // right-justified by the title alignment.
  View->SetOptionsEx(TGridOptionsEx{goAddColon, goNumberRight});
  View->SetTitleAlignment(taRightJustify);
  Form->Show();
  // Focus moves to Other, so the view is painted without focus.
  Other->SetFocus();
  // Flags shared by the single-line cells. Caption cells add an end ellipsis and right alignment;
  // memo cells wrap instead.
  const unsigned One = DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;
  struct Case { int Col; const char* Row; std::function<void(TCanvas*, const TRect&)> Draw; };
  auto Text = [](const char* S, unsigned Flags) {
    return [S, Flags](TCanvas* C, const TRect& R) {
      TRect X = R;
      C->DrawText(QString::fromUtf8(S), X, Flags);
    };
  };
  // The check glyph is centred in a box at the left of the draw rectangle, as wide as the
  // rectangle's height plus 4.
  auto Glyph = [this](bool Checked) {
    return [this, Checked](TCanvas* C, const TRect& R) {
      DrawBitmapCentered(C, TRect(R.Left, R.Top, R.Left + R.Height() + 4, R.Bottom),
                         GlobalGlyphs().BmpFromIndex(TvGlyphsRec::CheckIndex(Checked), 1.0));
    };
  };
  const Case Cases[] = {
      {0, "Name", Text("Name:", One | DT_END_ELLIPSIS | DT_RIGHT)},
      {1, "Name", Text("alpha", One)},
      {1, "Amount", Text("1.5", One | DT_RIGHT)},
      {0, "Note", Text("Note:", DT_NOPREFIX | DT_WORDBREAK | DT_VCENTER | DT_RIGHT)},
      {1, "Note", Text("first line", DT_NOPREFIX | DT_WORDBREAK | DT_VCENTER)},
      {1, "Active", Glyph(true)},
      {1, "Flag", Glyph(true)},  // an empty value stands for "1;0"
      {1, "Url",
       [](TCanvas* C, const TRect& R) {
         C->Font()->SetStyle(TFontStyles{fsUnderline});
         C->Font()->SetColor(clHighlight);
         TRect X = R;
         C->DrawText("example.com", X, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Row) + (C.Col ? " value" : " caption"));
    const QImage Got = CellShot(C.Col, RowOf(C.Row));
    const QImage Want = Reference(C.Col, RowOf(C.Row), C.Draw);
    EXPECT_EQ(Got, Want);
  }
  // With Flag at "0" (the false text of "1;0"), the row shows the unchecked glyph.
  Items->Edit();
  Fld("Flag")->SetAsString("0");
  Items->Post();
  EXPECT_EQ(CellShot(1, RowOf("Flag")), Reference(1, RowOf("Flag"), Glyph(false)));
}

TEST_F(RecView, CellParamsChangeTheLookAndScalingScalesTheSpecialFont) {
  Open({"Name", "Kind"});
  Form->Show();
  Other->SetFocus();
  // Only the value cell of row 1 (Kind) is turned yellow.
  View->OnGetCellParams = [](TObject*, int ACol, int ARow, TFont* AFont, TColor& Background, bool& Highlight) {
    if (ACol == 1 && ARow == 1) Background = clYellow;
  };
  const QImage Cell = CellShot(1, 1);
  EXPECT_EQ(QColor(Cell.pixel(Cell.width() - 2, 1)), ColorToQColor(clYellow));
  EXPECT_EQ(QColor(CellShot(1, 0).pixel(Cell.width() - 2, 1)), ColorToQColor(clWindow));

  // ChangeScale(3, 2) scales the special font's height by 3/2; for example, a height of 12 becomes
  // MulDiv(12, 3, 2) = 18.
  const int Height = View->SpecFont()->Height();
  View->ChangeScale(3, 2);
  EXPECT_DOUBLE_EQ(View->ScaleRatio(), 1.5);
  EXPECT_EQ(View->SpecFont()->Height(), MulDiv(Height, 3, 2));
}

TEST_F(RecView, AutoHeightRowsFollowTheirText) {
  // goAutoHeight takes goRowSizing out again, even though it was just added.
  View->SetOptions(View->Options() + goRowSizing);
  View->SetOptionsEx(TGridOptionsEx{goAutoHeight});
  EXPECT_FALSE(View->Options().Contains(goRowSizing)) << "rows are not sized by mouse";
  // The six-line note is stored before the view's rows are built.
  Items->Open();
  Items->Edit();
  Fld("Note")->SetAsString("one\ntwo\nthree\nfour\nfive\nsix");
  Items->Post();
  Open({"Name", "Note"});
  Form->Show();
  // The view is painted twice before row heights are read, so heights set while painting are in
  // place.
  Shot();
  Shot();
  View->Canvas()->Font()->Assign(View->Font());
  const int TH = View->Canvas()->TextHeight("Wg");
  // Six lines need at least 6*TH, which is more than the fixed memo height of 4*TH+4 once TH
  // exceeds 2.
  EXPECT_GE(View->RowHeights(RowOf("Note")), 6 * TH) << "six lines, more than a memo row's four";
  EXPECT_EQ(View->RowHeights(RowOf("Name")), std::max(TH + 4, 16));
}

TEST_F(RecView, PicturesAreCentredOrFittedAndACorruptBlobLeavesTheCellEmpty) {
  Open({"Pic"});
  Form->Show();
  // CW and CH are the cell's drawable area after the 2-pixel margin on each side.
  const TRect Cell = View->CellRect(1, 0);
  const int CW = Cell.Width() - 4, CH = Cell.Height() - 4;

  // A 10x6 picture fits the cell, so it is drawn at its own size and centred.
  SetPicture(PictureBytes(10, 6, clRed));
  QRect Ink1 = Ink(CellShot(1, 0));
  EXPECT_EQ(Ink1.size(), QSize(10, 6));
  EXPECT_NEAR(Ink1.center().x(), Cell.Width() / 2, 1);
  EXPECT_NEAR(Ink1.center().y(), Cell.Height() / 2, 1);

  // Twice as wide as the cell: fitted to the width, the aspect kept, centred.
  SetPicture(PictureBytes(CW * 2, CH / 2, clBlue));
  const QRect Ink2 = Ink(CellShot(1, 0));
  EXPECT_EQ(Ink2.width(), CW);
  EXPECT_NEAR(Ink2.height(), CH / 4, 1);
  EXPECT_NEAR(Ink2.center().y(), Cell.Height() / 2, 1);

  // Bytes that hold no picture draw nothing.
  SetPicture("not a picture at all");
  EXPECT_TRUE(Ink(CellShot(1, 0)).isEmpty());

  // A picture whose reading fails says so.
  struct TBrokenPicture : TGraphicField {
    using TGraphicField::TGraphicField;
    // Reading the blob throws, so the view shows the text "(corrupted)" instead.
    QByteArray AsBytes() const override { throw EDatabaseError("unreadable"); }
  };
  // The dataset is closed before its fields are replaced. The old Pic field is freed first, so the
  // new one takes the name without a duplicate.
  Items->Close();
  Fld("Pic")->Free();
  auto* Broken = new TBrokenPicture(DM);
  Broken->SetFieldName("Pic");
  Broken->SetDataSet(Items);
  Items->Open();
  EXPECT_EQ(CellShot(1, 0), Reference(1, 0, [](TCanvas* C, const TRect& R) {
              TRect X = R;
              // The picture row is tall, so this text is drawn wrapped and centred horizontally.
              C->DrawText("(corrupted)", X, DT_NOPREFIX | DT_WORDBREAK | DT_VCENTER | DT_CENTER);  // a tall row wraps
            }));
}

TEST_F(RecView, HintsShowOnlyForCutOffTexts) {
  Items->Open();
  Items->Edit();
  // Twenty W's do not fit the value column of a 200-pixel view.
  Fld("Name")->SetAsString("WWWWWWWWWWWWWWWWWWWW");
  Items->Post();
  Open({"Name", "Kind"});
  View->SetShowHint(true);
  View->SetWidth(200);
  Form->Show();
  QApplication::processEvents();
  auto HintAt = [this](int ACol, int ARow) {
    const TRect R = View->CellRect(ACol, ARow);
    // The probe point is 3 pixels into the cell. A failed ShowControlHint counts as no hint.
    return ShowControlHint(View, TPoint(R.Left + 3, R.Top + 3)) ? HintWindow()->Text() : String();
  };
  EXPECT_EQ(HintAt(1, RowOf("Name")), "WWWWWWWWWWWWWWWWWWWW");
  // Kind's short value fits, and captions give no hint either.
  EXPECT_EQ(HintAt(1, RowOf("Kind")), "");
  EXPECT_EQ(HintAt(0, RowOf("Kind")), "");
  // The hint window is released so it does not stay shown after the test.
  HintWindow()->ReleaseHint();
}

// ---------------------------------------------------------------- editing

TEST_F(RecView, EditorStylesByRowKind) {
  // The grid's columns supply an ellipsis button for Name and pick lists for Amount and Url. The
  // view adds its own ellipsis for Kind ("kind" matches regardless of letter case) and its own Url
  // list.
  auto* Grid = new TvDBGrid(Form);
  Grid->SetParent(Form);
  for (const char* N : {"Name", "Amount", "Url", "Flag", "Kind", "Born", "KindName"})
    Grid->Columns()->Add()->SetFieldName(N);
  Grid->Columns()->Items(0)->SetButtonStyle(cbsEllipsis);
  Grid->Columns()->Items(1)->PickList()->SetText("1\n2");
  Grid->Columns()->Items(2)->PickList()->SetText("grid");
  Grid->SetDataSource(Src);
  auto* Lookup = NewQuery("qKinds", {"SELECT * FROM Kinds ORDER BY KindID"});
  Lookup->Open();
  auto* KindName = new TWideStringField(DM);
  KindName->SetFieldName("KindName");
  // Lookup field: Kind's value is looked up in Kinds.KindName, and KindName is shown as the
  // result.
  KindName->SetFieldKind(fkLookup);
  KindName->SetLookupDataSet(Lookup);
  KindName->SetKeyFields("Kind");
  KindName->SetLookupKeyFields("KindName");
  KindName->SetLookupResultField("KindName");
  KindName->SetDataSet(Items);
  View->EllipsisFields()->Add("kind");
  // PickLists text is made of "[Field]" sections, each followed by its items.
  View->PickLists()->SetText("[Url]\nown one\nown two");
  Items->Open();
  View->SetDBGrid(Grid);

  struct Case { TGridOptionsEx Options; const char* Row; TEditStyle Style; QStringList List; };
  const Case Cases[] = {
      {{}, "Kind", esEllipsis, {}},
      {{}, "Born", esEllipsis, {}},
      {{}, "KindName", esPickList, {"red", "green", "blue"}},
      {{}, "Name", esSimple, {}},
      {{goUseGridEllipsis}, "Name", esEllipsis, {}},
      {{goUseGridPickList}, "Amount", esPickList, {"1", "2"}},
      {{}, "Amount", esSimple, {}},
      {{goUseGridPickList}, "Url", esPickList, {"own one", "own two"}},  // the view's own list wins
      {{}, "Url", esPickList, {"own one", "own two"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Row);
    View->SetOptionsEx(C.Options);
    View->SetRow(RowOf(C.Row));
    ASSERT_GE(RowOf(C.Row), 0);
    // GetEditStyle is protected. A derived struct can name it through its own class and call it on
    // the view; column 1 is the value column.
    struct Probe : TvDBRecView {
      static TEditStyle Style(TvDBRecView* V, int R) { return (V->*(&Probe::GetEditStyle))(1, R); }
    };
    EXPECT_EQ(Probe::Style(View, RowOf(C.Row)), C.Style);
    QStringList Got;
    // The list is read after SetRow for each case, so it belongs to that row.
    for (int I = 0; I < View->CurrentPickList()->Count(); ++I) Got << View->CurrentPickList()->Strings(I);
    EXPECT_EQ(Got, C.List);
  }
}

// The same fixture with editing switched on and eight editable rows open.
class RecViewEditing : public RecView {
protected:
  void SetUp() override {
    RecView::SetUp();
    View->SetOptions(View->Options() + goEditing);
    Open({"Name", "Amount", "Note", "Active", "Flag", "Born", "Url", "Kind"});
  }
};

TEST_F(RecViewEditing, EscDropsEnterWritesAndLeavingWritesThePendingEdit) {
  Focus("Name");
  // Typing opens the in-place editor and makes Name the pending field before anything is written.
  Type("beta");
  ASSERT_TRUE(View->InplaceEditor() && View->InplaceEditor()->Visible());
  EXPECT_EQ(View->PendingField(), Fld("Name"));
  EXPECT_EQ(View->FocusedText(), "beta");
  Key(Qt::Key_Escape);
  EXPECT_EQ(Fld("Name")->AsString(), "alpha") << "Esc leaves the field as it was";
  EXPECT_EQ(View->PendingField(), nullptr);

  // After Esc, typing starts a new edit, and Enter writes it.
  Type("gamma");
  Key(Qt::Key_Return);
  EXPECT_EQ(Fld("Name")->AsString(), "gamma");

  View->SetRow(RowOf("Kind"));
  Type("x");
  // Moving the focus outside the view writes the pending Kind edit.
  Other->SetFocus();
  QApplication::processEvents();
  EXPECT_EQ(Fld("Kind")->AsString(), "x") << "leaving the view writes the edit";

  View->SetFocus();
  View->SetRow(RowOf("Amount"));
  // 'a' is rejected as a character of the number, so "4a5" arrives as 45. Changing the row writes
  // the edit.
  Type("4a5");
  View->SetRow(RowOf("Kind"));
  EXPECT_EQ(Fld("Amount")->AsFloat(), 45) << "a letter is no valid character of a number";
  // The record was still in edit state, and Post stores all these changes.
  Items->Post();
}

TEST_F(RecViewEditing, AFailedWriteOnLeavingShowsTheErrorAndKeepsTheFocus) {
  // Any value above 100 fails validation.
  Fld("Amount")->OnValidate = [](TField* F) {
    if (F->AsFloat() > 100) throw EDatabaseError("Amount too large");
  };
  Focus("Amount");
  Type("500");
  QStringList Shown;
  // The error is expected to arrive through Application->OnException, sent by the view and shown
  // once.
  Application->OnException = [&](TObject* Sender, Exception& E) {
    EXPECT_EQ(Sender, View);
    Shown << E.Message();
  };
  Other->SetFocus();
  // Two rounds of events let the focus change and the write it triggers finish before the checks.
  QApplication::processEvents();
  QApplication::processEvents();
  Application->OnException = nullptr;
  EXPECT_EQ(Shown, QStringList({"Amount too large"}));
  // The refused write keeps the focus in the view or its editor, and the field keeps 1.5.
  EXPECT_TRUE(View->Widget()->hasFocus() || View->InplaceEditor()->Widget()->hasFocus());
  EXPECT_EQ(Fld("Amount")->AsFloat(), 1.5);
  Items->Cancel();
}

// In an editing window a grid stands above the view on the same data, and the
// focus goes to the grid when the view lets go of it. Esc drops the text typed
// into a row unwritten: after the field refused it on Enter (its message shown
// once, not again), and without Enter, where the record's post would have
// written it; leaving the view afterwards writes nothing either.
TEST_F(RecView, EscDropsTheTypedTextBelowAGridOnTheSameData) {
  // The Ed table has a date, a time and a double column, so each field type's own parsing is
  // tested.
  Con->Execute(QStringLiteral("CREATE TABLE Ed(ID INTEGER PRIMARY KEY, D DATETIME, T DATETIME, N DOUBLE);"
                              "INSERT INTO Ed VALUES (1, '2024-05-17 00:00:00', '1899-12-30 10:00:00', 1.5);"));
  TQueryUDB* Ed = NewQuery("qEd", {"SELECT * FROM Ed"});
  auto Add = [&](TField* F, const char* Name) {
    F->SetFieldName(QString::fromLatin1(Name));
    F->SetDataSet(Ed);
  };
  Add(new TIntegerField(DM), "ID");
  Add(new TDateField(DM), "D");
  Add(new TTimeField(DM), "T");
  Add(new TFloatField(DM), "N");
  TForm* Win = new TForm(nullptr);
  Win->SetBounds(20, 20, 420, 400);
  auto* EdSrc = new TDataSource(Win);
  EdSrc->SetDataSet(Ed);
  // The grid is created before the view, so the grid receives the focus when the view gives it up.
  auto* Grid = new TvDBGrid(Win);  // first in the window: the focus goes there next
  Grid->SetParent(Win);
  Grid->SetBounds(4, 4, 400, 150);
  Grid->SetDataSource(EdSrc);
  auto* Below = new TvDBRecView(Win);
  Below->SetParent(Win);
  Below->SetBounds(4, 160, 400, 200);
  Below->SetOptions(Below->Options() + goEditing);
  Below->SetDataSource(EdSrc);
  Ed->Open();
  const struct {
    const char* Row;
    const char* Text;
    bool Enter;           // Enter before Esc
    const char* Refused;  // the message Enter shows, nullptr: none
  } Cases[] = {
      {"T", "15.3.2025", true, "'15.3.2025' is not a valid date and time for field 'T'."},
      {"D", "abc", true, "'abc' is not a valid date and time for field 'D'."},
      {"N", "1-2", true, "'1-2' is not a valid floating point value for field 'N'."},
      {"T", "10:30", false, nullptr},
      {"N", "7", false, nullptr},
  };
  Win->Show();
  Win->Widget()->activateWindow();
  // Every case runs in each locale; Set must succeed for the case to go on.
  for (const char* Locale : {"de_DE", "cs_CZ", "en_US", "en_GB", "fr_FR", "sv_SE"}) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(std::string(Locale) + " " + C.Row + " '" + C.Text + (C.Enter ? "', Enter, Esc" : "', Esc"));
      const TUserLocale User(Locale);
      ASSERT_TRUE(User.Set());
      // The value before typing, compared after posting and again after reopening from the file.
      const String Before = Ed->FieldByName(QString::fromLatin1(C.Row))->AsString();
      Below->SetFocus();
      QApplication::processEvents();
      // Every row of Ed has a field, so the row is found by name.
      for (int R = 0; R < Below->GetFieldCount(); ++R)
        if (Below->GetField(R)->FieldName() == QLatin1String(C.Row)) Below->SetRow(R);
      // Errors.Messages must list exactly the messages shown during this case.
      TShownErrors Errors;
      Below->ShowEditor();
      ASSERT_TRUE(Below->InplaceEditor() && Below->InplaceEditor()->Visible());
      auto* LE = qobject_cast<QLineEdit*>(Below->InplaceEditor()->Widget());
      ASSERT_NE(LE, nullptr);
      LE->setFocus();
      // Select all and Delete clear the editor, so the typed text replaces the old value.
      LE->selectAll();
      QTest::keyClick(LE, Qt::Key_Delete);
      QTest::keyClicks(LE, QString::fromLatin1(C.Text));
      if (C.Enter) QTest::keyClick(LE, Qt::Key_Return);
      QApplication::processEvents();
      // Esc goes to whichever widget holds the focus after Enter.
      QWidget* Focused = QApplication::focusWidget();
      ASSERT_NE(Focused, nullptr);
      QTest::keyClick(Focused, Qt::Key_Escape);
      QApplication::processEvents();
      EXPECT_EQ(Below->PendingField(), nullptr);
      // leaving the view writes nothing
      Grid->SetFocus();
      QApplication::processEvents();
      const QStringList Expected = C.Refused ? QStringList{QString::fromLatin1(C.Refused)} : QStringList{};
      EXPECT_EQ(Errors.Messages, Expected);
      // A record still in edit state is posted, so any text that had been kept would reach the
      // file now.
      if (Ed->State() != dsBrowse) Ed->Post();
      EXPECT_EQ(Ed->FieldByName(QString::fromLatin1(C.Row))->AsString(), Before);
      // Reopening reads the row back from the SQLite file.
      Ed->Close();
      Ed->Open();
      EXPECT_EQ(Ed->FieldByName(QString::fromLatin1(C.Row))->AsString(), Before) << "the file";
    }
  }
  Win->Free();
}

TEST_F(RecViewEditing, PickListTypeAheadAndOnlyListValues) {
  // The list order is red, Rose, green.
  View->PickLists()->SetText("[Kind]\nred\nRose\ngreen");
  Focus("Kind");
  View->ShowEditor();
  auto* Ed = dynamic_cast<TInplaceEditList*>(View->InplaceEditor());
  ASSERT_TRUE(Ed && Ed->Visible());
  EXPECT_EQ(Ed->EditStyle(), esPickList);
  Ed->SetText("");
  Type("r");
  // "r" completes to the first item, red. SelStart 1 leaves the rest of the item after the typed
  // letter.
  EXPECT_EQ(Ed->Text(), "red");
  EXPECT_EQ(Ed->SelStart(), 1);
  // The prefix becomes "rO". Matching ignores letter case, so Rose is found; LookupText keeps the
  // letters as typed.
  Type("O");
  EXPECT_EQ(Ed->Text(), "Rose") << "the first item beginning with the prefix, letter case ignored";
  EXPECT_EQ(View->LookupText(), "rO");
  // With no item for "rOx", the editor shows the typed prefix itself.
  Type("x");
  EXPECT_EQ(Ed->Text(), "rOx") << "no item: the typed prefix";
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Ed->Text(), "rO");
  EXPECT_EQ(View->PendingText(), "rO");
  Key(Qt::Key_Escape);

  // With goOnlyPickListValues, typing does not change the text.
  View->SetOptionsEx(TGridOptionsEx{goOnlyPickListValues});
  View->ShowEditor();
  Ed = dynamic_cast<TInplaceEditList*>(View->InplaceEditor());
  const String Before = Ed->Text();
  Type("gq");
  EXPECT_EQ(Ed->Text(), Before) << "typing changes nothing; values come from the list";
  Items->Cancel();
}

TEST_F(RecViewEditing, LookupTypeAheadFindsTheKeyOrBeeps) {
  auto* Lookup = NewQuery("qKinds", {"SELECT * FROM Kinds ORDER BY KindID"});
  Lookup->Open();
  // The dataset must be closed to add the lookup field.
  Items->Close();
  auto* KindName = new TWideStringField(DM);
  KindName->SetFieldName("KindName");
  KindName->SetFieldKind(fkLookup);
  KindName->SetLookupDataSet(Lookup);
  KindName->SetKeyFields("Kind");
  KindName->SetLookupKeyFields("KindName");
  KindName->SetLookupResultField("KindName");
  KindName->SetDataSet(Items);
  View->Fields()->Add("KindName");
  Items->Open();
  int Beeps = 0;
  SetBeepHandler([&] { ++Beeps; });
  Focus("KindName");
  View->ShowEditor();
  auto* Ed = dynamic_cast<TInplaceEditList*>(View->InplaceEditor());
  ASSERT_TRUE(Ed && Ed->Visible());
  Ed->SelectAll();
  // The caret is placed at the start before typing, so "G" begins a new prefix.
  Ed->SetSelStart(0);
  Type("G");
  EXPECT_EQ(Ed->Text(), "green");
  // The located green row's lookup key value is written to Kind.
  EXPECT_EQ(Fld("Kind")->AsString(), "green") << "the key field takes the located value";
  // "Gz" matches no row: one beep, and LookupText and the text stay as they were.
  Type("z");
  EXPECT_EQ(Beeps, 1);
  EXPECT_EQ(View->LookupText(), "G");
  EXPECT_EQ(Ed->Text(), "green");
  Items->Cancel();
}

TEST_F(RecViewEditing, EnterInAMemoBreaksTheLineWhenAsked) {
  View->SetOptionsEx(TGridOptionsEx{goEnterNewLineMemo});
  Focus("Note");
  View->ShowEditor();
  auto* Ed = View->InplaceEditor();
  ASSERT_TRUE(Ed && Ed->Visible());
  // The caret goes after "first" in "first line".
  Ed->SetSelStart(5);
  Ed->SetSelLength(0);
  // With goEnterNewLineMemo, Enter inserts CRLF at the caret instead of writing the edit: "first"
  // + CRLF + " line".
  Key(Qt::Key_Return);
  EXPECT_EQ(View->PendingText(), "first\r\n line");
  // Changing the row writes the memo text.
  View->SetRow(RowOf("Name"));
  EXPECT_EQ(Fld("Note")->AsString(), "first\r\n line");
  Items->Cancel();
}

TEST_F(RecViewEditing, SpaceAndDoubleClickToggleBooleanRows) {
  View->BooleanFields()->Add("Flag=");
  Focus("Active");
  ASSERT_EQ(View->FocusedField(), Fld("Active"));
  // Space flips Active from true to false and puts the dataset into edit state.
  Key(Qt::Key_Space);
  EXPECT_EQ(Items->State(), dsEdit);
  EXPECT_FALSE(Fld("Active")->AsBoolean());
  View->SetRow(RowOf("Flag"));
  // Flag's empty spec means "1;0", so Space alternates between "1" and "0".
  Key(Qt::Key_Space);
  EXPECT_EQ(Fld("Flag")->AsString(), "0");
  Key(Qt::Key_Space);
  EXPECT_EQ(Fld("Flag")->AsString(), "1");
  Fld("Flag")->SetAsString("maybe");
  const TRect R = View->CellRect(1, RowOf("Flag"));
  // The click lands a few pixels inside Flag's value cell.
  QTest::mouseDClick(View->Widget(), Qt::LeftButton, {}, QPoint(R.Left + 5, R.Top + 5) + QPoint(2, 2));
  EXPECT_EQ(Fld("Flag")->AsString(), "1") << "anything but the true text turns true";
  Items->Cancel();

  // Without editing nothing toggles.
  View->SetOptions(View->Options() - goEditing);
  View->SetRow(RowOf("Active"));
  Key(Qt::Key_Space);
  EXPECT_EQ(Items->State(), dsBrowse);
  EXPECT_TRUE(Fld("Active")->AsBoolean());
}

TEST_F(RecViewEditing, ClearCutAndPasteChangeOnlyFieldsTheViewMayEdit) {
  Focus("Kind");
  Clipboard()->SetAsText("pasted");
  // Ctrl+V writes the clipboard text into the field.
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Fld("Kind")->AsString(), "pasted");
  // Ctrl+X copies the value ("pasted") to the clipboard and clears the field to null.
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_TRUE(Fld("Kind")->IsNull());
  EXPECT_EQ(Clipboard()->AsText(), "pasted");
  Items->Post();

  struct Case { const char* Name; std::function<void()> Setup; };
  const Case Cases[] = {
      {"read-only field", [&] { Fld("Name")->SetReadOnly(true); }},
      {"browse state without automatic edit", [&] { Src->SetAutoEdit(false); }},
      {"view without editing", [&] { View->SetOptions(View->Options() - goEditing); }},
      {"row selection", [&] { View->SetOptions(View->Options() + goRowSelect); }},
  };
  // Each case blocks the change in one way. Delete, Ctrl+X and Ctrl+V must all leave Name as alpha
  // and the dataset in browse state.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Setup();
    View->SetRow(RowOf("Name"));
    Clipboard()->SetAsText("other");
    for (auto K : {Qt::Key_Delete, Qt::Key_X, Qt::Key_V}) {
      Key(K, K == Qt::Key_Delete ? Qt::NoModifier : Qt::ControlModifier);
      EXPECT_EQ(Fld("Name")->AsString(), "alpha");
    }
    EXPECT_EQ(Items->State(), dsBrowse);
    // Every blocking setting is undone, so each case tests only its own condition.
    Fld("Name")->SetReadOnly(false);
    Src->SetAutoEdit(true);
    View->SetOptions(View->Options() + goEditing - goRowSelect);
  }
  // Ctrl+C puts the focused value on the clipboard.
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard()->AsText(), "alpha") << "copying needs no editing";
}

TEST_F(RecViewEditing, DoubleClicksOpenTheEditorByItsStyle) {
  View->EllipsisFields()->Add("Kind");
  View->PickLists()->SetText("[Url]\none\ntwo");
  int Buttons = 0, DblClicks = 0;
  // The edit button handler counts runs and checks that the view is the sender.
  View->OnEditButtonClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, View);
    ++Buttons;
  };
  View->OnDblClick = [&](TObject*) { ++DblClicks; };
  Focus("Kind");
  auto DblClick = [this](const char* Row) {
    const TRect R = View->CellRect(1, RowOf(Row));
    // The point is 5 pixels into the cell, shifted by EdgeWidth from client to widget coordinates.
    const QPoint P(R.Left + 5 + View->EdgeWidth(), R.Top + 5 + View->EdgeWidth());
    View->SetRow(RowOf(Row));
    QTest::mouseDClick(View->Widget(), Qt::LeftButton, {}, P);
  };
  // On an ellipsis row a double click runs the button once and still fires OnDblClick.
  DblClick("Kind");
  EXPECT_EQ(Buttons, 1) << "an ellipsis row runs its button";
  EXPECT_EQ(DblClicks, 1);
  View->HideEditor();
  // On a pick-list row the double click lands on the editor the first click showed.
  View->SetRow(RowOf("Url"));
  View->ShowEditor();
  auto* Ed = dynamic_cast<TvDBRecViewInplaceEdit*>(View->InplaceEditor());
  ASSERT_TRUE(Ed && Ed->Visible());
  // The editor's own DblClick drops the list down with the view's two Url items.
  Ed->DblClick();
  EXPECT_TRUE(Ed->ListVisible()) << "a pick-list row drops its list down";
  EXPECT_EQ(Ed->PickList()->Count(), 2);
  Ed->CloseUp(false);
  View->HideEditor();
  // Name is a plain row: a double click shows the editor and does not run the button.
  DblClick("Name");
  EXPECT_TRUE(View->InplaceEditor()->Visible());
  EXPECT_EQ(Buttons, 1);
  Items->Cancel();
}

TEST_F(RecViewEditing, TheDatePickerKeepsTheTimeOfDay) {
  Focus("Born");
  // Born holds 2024-05-17 13:45:30; trunc gives the date part and the remainder is the time of
  // day.
  const TDateTime Old = Fld("Born")->AsDateTime();
  auto* Picker = View->DateTimePicker();
  ASSERT_NE(Picker, nullptr);
  View->ShowEditor();
  ASSERT_TRUE(View->InplaceEditor() && View->InplaceEditor()->Visible());
  auto* Ed = dynamic_cast<TInplaceEditList*>(View->InplaceEditor());
  EXPECT_EQ(Ed->EditStyle(), esEllipsis);
  // Born's editor has an ellipsis button, and clicking it drops the picker down on the date part
  // of the old value.
  Ed->ButtonClick();
  ASSERT_TRUE(Picker->DroppedDown());
  EXPECT_EQ(Picker->Date(), std::trunc(Old));
  QCalendarWidget* Cal = Picker->Editor()->calendarWidget();
  // Activating a calendar date closes the picker and writes the new date plus the old time of day:
  // 2024-06-03 13:45:30.
  Q_EMIT Cal->activated(QDate(2024, 6, 3));
  QApplication::processEvents();
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_FALSE(Picker->Visible());
  EXPECT_DOUBLE_EQ(Fld("Born")->AsDateTime(), EncodeDate(2024, 6, 3) + (Old - std::trunc(Old)));

  // A null date opens on today.
  Fld("Born")->Clear();
  // A null field opens the picker on today, at least 84 pixels wide.
  View->ShowDatePicker(Fld("Born"), View->CellRect(1, RowOf("Born")));
  EXPECT_EQ(Picker->Date(), Date());
  EXPECT_GE(Picker->Width(), 84);
  Picker->CloseUp();
  Items->Cancel();
}

// A date or a time typed into a date-time row or pasted onto it is taken as the
// grid's cells take it: blanks around it change nothing, a date with its
// seconds is taken whole (no cut at the field's display width, which made
// 10:30:15 10:30:01), an empty text clears the row, and a time alone is refused
// naming it, the row keeping its date (the field read it as day zero).
TEST_F(RecViewEditing, ADateTimeRowTakesATextAsTheGridsCellsDo) {
  const struct {
    const char* Locale;
    const char* Text;
    // Stored 0 means the field ends null; -1 means the text is refused and the old value kept.
    TDateTime Stored;  // 0: cleared; -1: refused
  } Cases[] = {
      {"de_DE", " 15.03.2025 10:30:15", EncodeDate(2025, 3, 15) + EncodeTime(10, 30, 15, 0)},
      {"en_US", "3/15/2025 10:30:15 PM ", EncodeDate(2025, 3, 15) + EncodeTime(22, 30, 15, 0)},
      {"cs_CZ", " 1.2.25", EncodeDate(2025, 2, 1)},
      {"fr_FR", "", 0},
      {"cs_CZ", "12:30", -1},
      {"en_US", " 10:30 PM", -1},
      {"de_DE", "9:05 ", -1},
  };
  for (const auto& C : Cases)
    for (const bool Pasted : {false, true}) {
      SCOPED_TRACE(std::string(C.Locale) + " '" + C.Text + (Pasted ? "' pasted" : "' typed"));
      const TUserLocale User(C.Locale);
      ASSERT_TRUE(User.Set());
      // Old is read at the start of each pass; Cancel at the end of the pass restores the record.
      const TDateTime Old = Fld("Born")->AsDateTime();
      const String Text = QString::fromUtf8(C.Text);
      TShownErrors Errors;
      Focus("Born");
      if (Pasted) {
        Clipboard()->SetAsText(Text);
        Key(Qt::Key_V, Qt::ControlModifier);
      } else {
        View->ShowEditor();
        ASSERT_TRUE(View->InplaceEditor() && View->InplaceEditor()->Visible());
        auto* LE = qobject_cast<QLineEdit*>(View->InplaceEditor()->Widget());
        ASSERT_NE(LE, nullptr);
        LE->selectAll();
        QTest::keyClick(LE, Qt::Key_Delete);
        QTest::keyClicks(LE, Text);
        // The editor keeps the surrounding blanks, so what the row receives is the text as typed.
        EXPECT_EQ(LE->text(), Text);
        Key(Qt::Key_Return);
      }
      if (C.Stored < 0) {
        // A refused text gives exactly one message, which quotes the text as typed.
        ASSERT_EQ(Errors.Messages.size(), 1);
        EXPECT_EQ(Errors.Messages[0], QStringLiteral("'%1' is not a valid date and time for field 'Born'.").arg(Text));
        // Esc drops the refused text, and the row keeps its old value.
        Key(Qt::Key_Escape);
        EXPECT_DOUBLE_EQ(Fld("Born")->AsDateTime(), Old);
      } else {
        EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(u'\n').toStdString();
        if (C.Stored == 0) { EXPECT_TRUE(Fld("Born")->IsNull()); }
        else EXPECT_DOUBLE_EQ(Fld("Born")->AsDateTime(), C.Stored);
      }
      Items->Cancel();
    }
}

// ---------------------------------------------------------------- links

TEST_F(RecView, LinksOpenOnlyWebAndMailAddresses) {
  struct Case { const char* Prefix; const char* Value; const char* Opened; };
  const Case Cases[] = {
      {"http://", "example.com", "http://example.com"},
      {"http://", "HTTP://x.org", "HTTP://x.org"},
      {"http://", "https://x.org/a?b=1", "https://x.org/a?b=1"},
      {"mailto:", "joe@example.com", "mailto:joe@example.com"},
      {"MAILTO:", "mailto:ann@example.com", "mailto:ann@example.com"},
      {"http://", "/tmp/http://x", ""},
      {"http://", "file:///tmp/http://x", ""},
      {"http://", "C:\\dir\\http://x", ""},
      {"mailto:", "javascript:alert(1)//mailto:", ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Value);
    // A value without a scheme gets the prefix in front. A value that already starts with an http,
    // https or mailto scheme, in any letter case, is kept as it is. Paths, file URLs, drive paths
    // and other schemes give an empty target.
    EXPECT_EQ(TvDBRecView::LinkTarget(QString::fromUtf8(C.Prefix), QString::fromUtf8(C.Value)),
              QString::fromUtf8(C.Opened));
  }

  // Clicking the text of a link cell opens it through the shell.
  QStringList Opened;
  // The handler records each URL and reports success, so nothing is opened for real.
  SetShellOpenHandler([&](const QUrl& U) {
    Opened << U.toString();
    return true;
  });
  View->FieldsAsLink()->Add("Url=http://");
  // "color" is no web or mail prefix, so a click on Kind goes to OnLinkClick with the field and
  // its value.
  View->FieldsAsLink()->Add("Kind=color");
  TField* Clicked = nullptr;
  Variant ClickedValue;
  View->OnLinkClick = [&](TObject* Sender, TDataSet* DS, TColumn* Column, TField* F, const Variant& V) {
    EXPECT_EQ(Sender, View);
    EXPECT_EQ(DS, Items);
    // The view has no grid here, so no column is passed.
    EXPECT_EQ(Column, nullptr);
    Clicked = F;
    ClickedValue = V;
  };
  Open({"Url", "Kind", "Name"});
  Form->Show();
  auto Click = [this](const char* Row, int Dx) {
    const TRect R = View->CellRect(1, RowOf(Row));
    // x is the cell's 2-pixel margin plus 3 plus Dx into the text, shifted by EdgeWidth; y is the
    // cell's middle. The pointer is moved first, then clicked at the same point.
    const QPoint P(R.Left + 2 + 3 + Dx + View->EdgeWidth(), (R.Top + R.Bottom) / 2 + View->EdgeWidth());
    QTest::mouseMove(View->Widget(), P);
    QTest::mouseClick(View->Widget(), Qt::LeftButton, {}, P);
  };
  Click("Url", 2);
  EXPECT_EQ(Opened, QStringList({"http://example.com"}));
  // 300 pixels in lies beyond the text, so nothing opens.
  Click("Url", 300);  // beside the text: no link
  EXPECT_EQ(Opened.size(), 1);
  Items->Edit();
  // A local path gives an empty target, so the shell handler is not called.
  Fld("Url")->SetAsString("/home/me/http://x");
  Items->Post();
  Click("Url", 2);
  EXPECT_EQ(Opened.size(), 1) << "a local path is never opened";
  Click("Kind", 2);
  EXPECT_EQ(Clicked, Fld("Kind"));
  EXPECT_EQ(ClickedValue.AsString(), "red");
  Clicked = nullptr;
  // Name is not a link row, so OnLinkClick does not run.
  Click("Name", 2);
  EXPECT_EQ(Clicked, nullptr);
}

}  // namespace

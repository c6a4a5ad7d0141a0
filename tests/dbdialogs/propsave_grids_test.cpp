// The savers of string grids, DB grids, datasets, data grids, record views and
// DB combo and list boxes: saved, the store written and read back from its
// file, then read into the controls after they were changed.
#include "DBDlgFixture.h"

#include "DBCtrls.h"
#include "Grids.h"
#include "PropSaveGrids.h"
#include "vDBGridOptions.h"
#include "vDBRecView.h"

namespace {

// Each test runs against a store driver named Driver with form key F, so every saved component
// lands in sections named "F.<component name>", as the section checks below rely on; Form, PS,
// Grid, Q, Src and Dir come from DBDlgTest.
class GridSavers : public DBDlgTest {
protected:
  // The base SetUp must run first so that Form and PS exist before the driver and the grid saver
  // are created on Form and pointed at PS.
  void SetUp() override {
    DBDlgTest::SetUp();
    Main = new TPropSaveMain(Form);
    Main->SetName(QStringLiteral("Driver"));
    Main->SetFormKey(QStringLiteral("F"));
    Main->SetPropSaveFile(PS);
    Saver = new TvDBGridsPropSave(Form);
    // The saver is tied to the driver before gGoods is listed, so the driver's save, read and
    // delete calls reach the grid through this saver.
    Saver->SetPropSaveMain(Main);
    Saver->Components()->Add(QStringLiteral("gGoods"));
  }
  // Tests change FieldList_UseNewWidth and Grids_UseGlobalSetting on the shared global
  // configuration; restoring the copy taken at construction keeps one test's settings from leaking
  // into the next.
  void TearDown() override {
    VelmCompConfig().PropSaveCfg = SavedCfg;
    DBDlgTest::TearDown();
  }
  // Saves, writes the file, reads it into a fresh store.
  void SaveAndReload() {
    // Saving only fills the in-memory store; ReloadStore writes it to its file and reads it back,
    // so whatever follows sees only what survived the file round trip.
    Main->SaveProperties();
    ASSERT_TRUE(ReloadStore());
    // Main is pointed at PS again after the reload so the next read uses the store that came back
    // from the file.
    Main->SetPropSaveFile(PS);
  }
  // One call on the driver reads every attached saver, so tests that add a second saver
  // (TGridsPropSave) are covered by the same call.
  void Read() { Main->ReadProperties(); }
  // Field names in the grid's current column order, so that reordering after a read can be
  // compared as one list.
  QStringList ColumnNames() const {
    QStringList R;
    for (int I = 0; I < Grid->Columns()->Count(); ++I) R << Grid->Columns()->Items(I)->FieldName();
    return R;
  }
  // First column showing the field Name, or nullptr when no column does.
  TColumn* Col(const char* Name) const {
    for (int I = 0; I < Grid->Columns()->Count(); ++I)
      if (Grid->Columns()->Items(I)->FieldName() == QLatin1String(Name)) return Grid->Columns()->Items(I);
    return nullptr;
  }
  // Designed columns for the fields named.
  void DesignColumns(const QStringList& Names) {
    // The columns are marked customized before clearing, so the list built below is a designed set
    // whose order is exactly the order of Names.
    Grid->Columns()->SetState(csCustomized);
    Grid->Columns()->Clear();
    for (const String& N : Names) Grid->Columns()->Add()->SetFieldName(N);
  }
  TPropSaveMain* Main = nullptr;
  TvDBGridsPropSave* Saver = nullptr;
  // Initialized when the fixture object is built, which happens before SetUp and before any test
  // changes the configuration.
  TPropSaveCfg SavedCfg = VelmCompConfig().PropSaveCfg;
};

// Texts the store must give back exactly as written.
const QStringList OddTexts = {
    QStringLiteral("a=b"),         QStringLiteral("x;y|z"),      QStringLiteral("\"quoted\" 'too'"),
    QStringLiteral("[Section]"),   QStringLiteral("tab\there"),  QStringLiteral("two\r\nlines"),
    QStringLiteral("Žluťoučký kůň"), QStringLiteral("  blanks  "), QStringLiteral(""),
    QStringLiteral("_#61_ literal")};

}  // namespace

// ---- string grids

// A rule on FieldName for the grid's rule list (which takes it over).
TCellParamsCond* NewRule(const String& FieldName, TCellParamsCondOperators Op = cpoEqual, const String& Value = String()) {
  // A rule with the default operator cpoEqual and an empty Value unless the caller gives others.
  auto* R = new TCellParamsCond;
  R->FieldName = FieldName;
  R->CondOperator = Op;
  R->Value = Value;
  return R;
}

// Column 1 gets one text per row, so RowCount is 10, the size of OddTexts; the empty string, tab,
// CR LF, separators and brackets must all come back unchanged.
TEST_F(GridSavers, StringGridCellsMetricsAndCountsComeBack) {
  auto* Sg = new TStringGrid(Form);
  Sg->SetName(QStringLiteral("sg"));
  Sg->SetParent(Form);
  auto* Gs = new TGridsPropSave(Form);
  Gs->SetPropSaveMain(Main);
  Gs->Components()->Add(QStringLiteral("sg"));
  Sg->SetColCount(3);
  Sg->SetRowCount(OddTexts.size());
  for (int R = 0; R < OddTexts.size(); ++R) Sg->SetCells(1, R, OddTexts[R]);
  Sg->SetColWidths(2, 91);
  Sg->SetRowHeights(3, 33);
  SaveAndReload();
  // The grid is shrunk and overwritten before reading, so the restored 3 columns, 10 rows, width
  // 91 and height 33 can only have come from the store.
  Sg->SetColCount(2);
  Sg->SetRowCount(2);
  Sg->SetColWidths(1, 40);
  for (int R = 0; R < 2; ++R) Sg->SetCells(1, R, QStringLiteral("changed"));
  Read();
  ASSERT_EQ(Sg->ColCount(), 3);
  ASSERT_EQ(Sg->RowCount(), OddTexts.size());
  for (int R = 0; R < OddTexts.size(); ++R) EXPECT_EQ(Sg->Cells(1, R), OddTexts[R]) << R;
  EXPECT_EQ(Sg->ColWidths(2), 91);
  EXPECT_EQ(Sg->RowHeights(3), 33);
}

// The store holds 2 columns and 4 rows; with KeepColCount on, the read must give RowCount 4 but
// leave ColCount at the current 3, and column 2, which the store never had, must keep "mine".
TEST_F(GridSavers, KeepColCountRestoresRowsOnlyAndNewColumnsKeepTheirCells) {
  auto* Sg = new TStringGrid(Form);
  Sg->SetName(QStringLiteral("sg"));
  auto* Gs = new TGridsPropSave(Form);
  Gs->SetPropSaveMain(Main);
  Gs->Components()->Add(QStringLiteral("sg"));
  Gs->SetKeepColCount(true);
  Sg->SetColCount(2);
  Sg->SetRowCount(4);
  Sg->SetCells(0, 0, QStringLiteral("stored"));
  SaveAndReload();
  Sg->SetColCount(3);
  Sg->SetRowCount(2);
  Sg->SetCells(2, 0, QStringLiteral("mine"));
  Read();
  EXPECT_EQ(Sg->ColCount(), 3);
  EXPECT_EQ(Sg->RowCount(), 4);
  EXPECT_EQ(Sg->Cells(0, 0), QStringLiteral("stored"));
  EXPECT_EQ(Sg->Cells(2, 0), QStringLiteral("mine"));
}

// ---- DB grids

TEST_F(GridSavers, ColumnAddedSinceTheSaveKeepsItsPlace) {
  // Stored order is City, Name, Note; the new design adds ID after Name. The test expects City,
  // Name, ID, Note: stored columns take their stored order, and ID stays right behind Name, the
  // column before it in the design.
  DesignColumns({"City", "Name", "Note"});
  Col("City")->SetWidth(77);
  Col("Note")->SetVisible(false);
  SaveAndReload();
  DesignColumns({"Name", "ID", "City", "Note"});  // ID is new, after Name
  Col("City")->SetWidth(30);
  Col("Note")->SetVisible(true);
  Read();
  EXPECT_EQ(ColumnNames(), (QStringList{"City", "Name", "ID", "Note"}));
  EXPECT_EQ(Col("City")->Width(), 77);
  EXPECT_FALSE(Col("Note")->Visible());
}

// City was the second stored column, so its section is Column1; once the design has no City
// column, the read must remove that section.
TEST_F(GridSavers, StoredColumnOfAFieldNoLongerShownIsErased) {
  DesignColumns({"Name", "City", "Note"});
  SaveAndReload();
  DesignColumns({"Name", "Note"});
  Read();
  EXPECT_EQ(ColumnNames(), (QStringList{"Name", "Note"}));
  EXPECT_FALSE(PS->SectionExists(QStringLiteral("F.gGoods.Column1")));
  // With EraseUnusedSection off the section stays.
  DesignColumns({"Name", "City", "Note"});
  SaveAndReload();
  // EraseUnusedSection is switched off after the save and before the read, so only the read side
  // of the setting is tested here.
  Saver->SetEraseUnusedSection(false);
  DesignColumns({"Name", "Note"});
  Read();
  EXPECT_TRUE(PS->SectionExists(QStringLiteral("F.gGoods.Column1")));
}

TEST_F(GridSavers, ColumnPropertiesAndTheNewWidthList) {
  // With StoreColumnsProp on, column colour, title caption and alignment are stored, together with
  // the display format and width of the underlying field.
  Saver->SetStoreColumnsProp(true);
  DesignColumns({"Name", "Unit_Price"});
  Col("Name")->SetColor(clYellow);
  Col("Name")->Title()->SetCaption(QStringLiteral("Title; with = odd [chars]"));
  Col("Unit_Price")->SetAlignment(taCenter);
  // The cast assumes Unit_Price is a numeric field in the fixture's dataset.
  auto* Price = static_cast<TNumericField*>(Q->FieldByName(QStringLiteral("Unit_Price")));
  Price->SetDisplayFormat(QStringLiteral("#,##0.00"));
  Price->SetDisplayWidth(17);
  SaveAndReload();
  // A column without an assigned colour loses its stored one at the next save.
  DesignColumns({"Name", "Unit_Price"});
  Main->SaveProperties();
  EXPECT_FALSE(PS->ValueExists(QStringLiteral("F.gGoods.Column0"), QStringLiteral("ColColor")));
  SaveAndReload();
  DesignColumns({"Name", "Unit_Price"});
  Col("Name")->SetColor(clYellow);
  Col("Name")->Title()->SetCaption(QStringLiteral("Title; with = odd [chars]"));
  Col("Unit_Price")->SetAlignment(taCenter);
  SaveAndReload();
  DesignColumns({"Name", "Unit_Price"});
  Price->SetDisplayFormat(QString());
  Price->SetDisplayWidth(5);
  // The list entry is written in lower case while the field is Unit_Price, so the test requires
  // matching in this semicolon list that ignores case; a listed field keeps its design width 5 and
  // empty format.
  VelmCompConfig().PropSaveCfg.FieldList_UseNewWidth = QStringLiteral("other;unit_price");
  Read();
  EXPECT_EQ(Col("Name")->Color(), clYellow);
  EXPECT_EQ(Col("Name")->Title()->Caption(), QStringLiteral("Title; with = odd [chars]"));
  EXPECT_EQ(Col("Unit_Price")->Alignment(), taCenter);
  EXPECT_EQ(Price->DisplayWidth(), 5);  // listed: keeps its design width and format
  EXPECT_EQ(Price->DisplayFormat(), QString());
  VelmCompConfig().PropSaveCfg.FieldList_UseNewWidth.clear();
  // Once the list is empty, the same read gives back the stored width 17 and format "#,##0.00".
  Read();
  EXPECT_EQ(Price->DisplayWidth(), 17);
  EXPECT_EQ(Price->DisplayFormat(), QStringLiteral("#,##0.00"));
}

TEST_F(GridSavers, GlobalLookKeepsFontsAndColoursOutOfTheStore) {
  Grid->SetParentFont(false);
  Grid->Font()->SetName(QStringLiteral("DejaVu Serif"));
  Grid->SetGradientStartColor(TColor(0x123456));
  Col("City")->SetWidth(55);
  // With the global look on at save time, font, gradient colour and look style are left out of the
  // store, yet ColCount is still written.
  VelmCompConfig().PropSaveCfg.Grids_UseGlobalSetting = true;
  SaveAndReload();
  const String K = QStringLiteral("F.gGoods");
  EXPECT_FALSE(PS->ValueExists(K, QStringLiteral("FontName")));
  EXPECT_FALSE(PS->ValueExists(K, QStringLiteral("ColorStartGradient")));
  EXPECT_FALSE(PS->ValueExists(K, QStringLiteral("LookStyle")));
  EXPECT_TRUE(PS->ValueExists(K, QStringLiteral("ColCount")));
  // This save runs with the global look off, so font and gradient are in the store; reading with
  // it on must still ignore them while the column width 55 comes back.
  VelmCompConfig().PropSaveCfg.Grids_UseGlobalSetting = false;
  SaveAndReload();
  Grid->Font()->SetName(QStringLiteral("DejaVu Sans"));
  Grid->SetGradientStartColor(clWhite);
  Col("City")->SetWidth(20);
  VelmCompConfig().PropSaveCfg.Grids_UseGlobalSetting = true;
  Read();
  EXPECT_EQ(Grid->Font()->Name(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(Grid->GradientStartColor(), clWhite);
  EXPECT_EQ(Col("City")->Width(), 55);
}

// ---- datasets

TEST_F(GridSavers, DatasetFieldsComeBackAndAChangedFieldCountDropsThem) {
  // The component list is replaced by qGoods, so only the dataset's field settings are saved and
  // read here.
  Saver->Components()->SetText(QStringLiteral("qGoods"));
  Saver->SetStoreColumnsProp(true);
  TField* City = Q->FieldByName(QStringLiteral("City"));
  City->SetIndex(0);
  City->SetDisplayLabel(QStringLiteral("Town = place"));
  City->SetVisible(false);
  SaveAndReload();
  City->SetIndex(3);
  City->SetDisplayLabel(QStringLiteral("City"));
  City->SetVisible(true);
  Read();
  EXPECT_EQ(City->Index(), 0);
  EXPECT_EQ(City->DisplayLabel(), QStringLiteral("Town = place"));
  EXPECT_FALSE(City->Visible());
  // A store from a dataset with another field count is stale.
  PS->WriteInteger(QStringLiteral("F.qGoods"), QStringLiteral("FieldCount"), Q->FieldCount() + 1);
  City->SetIndex(2);
  Read();
  EXPECT_EQ(City->Index(), 2);
  EXPECT_FALSE(PS->SectionExists(QStringLiteral("F.qGoods.Field0")));
}

// ---- data grids

TEST_F(GridSavers, DataGridSettingsComeBack) {
  TOptionsEx2* O = Grid->OptionsEx2();
  // Look style 3 is set from a plain integer, and the read compares it back as an integer.
  Grid->SetGridLookStyle(TGridLookStyles(3));
  Grid->SetSortFieldName(QStringLiteral("City,Name"));
  Grid->SetSortDirections(QStringLiteral("A,D"));
  Grid->SetRowLines(2);
  Grid->SetTitleLines(3);
  O->Filters()->SetFunnelBtn(true);
  O->Appearance()->SetDataRowLineStyle(psDot);
  O->Editors()->SetMemo(obtContent);
  Grid->SetColorOddRow(TColor(0x00AABB));
  // The rule's Value holds "=" and ";" to show that it survives the store unchanged.
  Grid->CellParamsCondList()->Add(NewRule(QStringLiteral("Name"), cpoStart, QStringLiteral("a=b;c")));
  O->CellCondition()->SetActive(true);
  SaveAndReload();
  const String K = QStringLiteral("F.gGoods");
  // The line style is stored as its integer value under the key RowDataDotLine.
  EXPECT_EQ(PS->ReadInteger(K, QStringLiteral("RowDataDotLine"), -1), int(psDot));
  // The fixed column at its default width leaves no keys; the optional groups are off.
  for (const char* Id : {"FixedColWidth", "FixedColParentFont", "FooterColor", "FieldGroups"})
    EXPECT_FALSE(PS->ValueExists(K, QLatin1String(Id))) << Id;
  // FieldsAsDate is joined to the grid key without a dot, while the filter section uses ".Filter",
  // matching the names the saver writes.
  EXPECT_FALSE(PS->SectionExists(K + QStringLiteral("FieldsAsDate")));
  EXPECT_FALSE(PS->SectionExists(K + QStringLiteral(".Filter")));
  // Every setting is put back to another value before reading, so each expectation below proves a
  // value read from the store.
  Grid->SetGridLookStyle(TGridLookStyles(0));
  Grid->SetSortFieldName(QString());
  Grid->SetRowLines(1);
  Grid->SetTitleLines(1);
  O->Filters()->SetFunnelBtn(false);
  O->Appearance()->SetDataRowLineStyle(psSolid);
  O->Editors()->SetMemo(obtGlyph);
  Grid->SetColorOddRow(clWhite);
  Grid->CellParamsCondList()->Clear();
  O->CellCondition()->SetActive(false);
  Read();
  EXPECT_EQ(int(Grid->GridLookStyle()), 3);
  EXPECT_EQ(Grid->SortFieldName(), QStringLiteral("City,Name"));
  EXPECT_EQ(Grid->SortDirections(), QStringLiteral("A,D"));
  EXPECT_EQ(Grid->RowLines(), 2);
  EXPECT_EQ(Grid->TitleLines(), 3);
  EXPECT_TRUE(O->Filters()->FunnelBtn());
  EXPECT_EQ(O->Appearance()->DataRowLineStyle(), psDot);
  EXPECT_EQ(O->Editors()->Memo(), obtContent);
  EXPECT_EQ(Grid->ColorOddRow(), TColor(0x00AABB));
  EXPECT_EQ(Grid->CellParamsCondList()->Count(), 1);
  EXPECT_TRUE(O->CellCondition()->Active());
}

// The save is not reloaded here; the tests edit the rule count straight in the in-memory store.
TEST_F(GridSavers, RuleCountZeroKeepsTheDesignedRules) {
  Grid->CellParamsCondList()->Add(NewRule(QStringLiteral("City")));
  Main->SaveProperties();
  const String K = QStringLiteral("F.gGoods");
  // A stored count of 0 leaves the designed list alone, so the City rule plus the Name rule added
  // afterwards give 2.
  PS->WriteInteger(K, QStringLiteral("CellParamsCondCount"), 0);
  Grid->CellParamsCondList()->Add(NewRule(QStringLiteral("Name")));
  Read();
  EXPECT_EQ(Grid->CellParamsCondList()->Count(), 2);
  // A count beyond the stored rules reads only the rules there are.
  PS->WriteInteger(K, QStringLiteral("CellParamsCondCount"), 1000000);
  Read();
  EXPECT_EQ(Grid->CellParamsCondList()->Count(), 1);
}

TEST_F(GridSavers, OptionalGroupsFooterAndFixedColumnAtScale) {
  Saver->SetStoreFooterRow(true);
  Saver->SetStoreDesignSetting(true);
  Saver->SetStoreFilterSetting(true);
  // Scaling by 3/2 before saving shows that stored metrics are unscaled: the footer height -16 is
  // stored as -11, which is -16 × 2/3 = -10.67 rounded, and the read gives -16 back.
  Grid->ChangeScale(3, 2);
  TFooterRow* FR = Grid->FooterRow();
  FR->Font()->SetHeight(-16);
  FR->SetSimpleText(QStringLiteral("Total: %SUM"));
  Grid->FieldsAsDate()->Add(QStringLiteral("Ship Date"));
  Grid->FixedColText()->SetFixedColWidth(30);
  Grid->FixedColText()->SetTextMask(QStringLiteral("#%d"));
  // Thirty filter panel items go in, yet after the save both the combo and the stored ItemsCount
  // hold 21, so saving trims the list.
  for (int I = 0; I < 30; ++I) Grid->FilterPanelCombo()->Items()->Add(QStringLiteral("item %1").arg(I));
  Q->SetFilter(QStringLiteral("City = 'Oslo'"));
  Q->SetFiltered(true);
  SaveAndReload();
  const String K = QStringLiteral("F.gGoods");
  EXPECT_EQ(PS->ReadInteger(K + QStringLiteral("FooterFont"), QStringLiteral("FontHeight"), 0), -11);
  EXPECT_EQ(Grid->FilterPanelCombo()->Items()->Count(), 21);
  EXPECT_EQ(PS->ReadInteger(K + QStringLiteral(".Filter.FilterPanelItems"), QStringLiteral("ItemsCount"), 0), 21);
  FR->Font()->SetHeight(-8);
  FR->SetSimpleText(QString());
  Grid->FieldsAsDate()->Clear();
  Grid->FixedColText()->SetFixedColWidth(11);
  Grid->FixedColText()->SetTextMask(QString());
  // The dataset filter is switched off before reading, so Filtered and the ids {1, 3} after the
  // read come from the stored filter settings.
  Q->SetFiltered(false);
  Read();
  EXPECT_EQ(FR->Font()->Height(), -16);
  EXPECT_EQ(FR->SimpleText(), QStringLiteral("Total: %SUM"));
  ASSERT_EQ(Grid->FieldsAsDate()->Count(), 1);
  EXPECT_EQ(Grid->FieldsAsDate()->Strings(0), QStringLiteral("Ship Date"));
  EXPECT_EQ(Grid->FixedColText()->FixedColWidth(), 30);
  EXPECT_EQ(Grid->FixedColText()->TextMask(), QStringLiteral("#%d"));
  EXPECT_TRUE(Q->Filtered());
  EXPECT_EQ(Ids(Q), (std::set<int>{1, 3}));
}

TEST_F(GridSavers, ColumnFiltersTheirTypedTextsAndRememberedValuesComeBack) {
  Saver->SetStoreFilterSetting(true);
  TOptionsFilters* O = Grid->OptionsEx2()->Filters();
  // The column filter must be accepted before anything is saved; its condition, typed text "Oslo"
  // and remembered value are all expected back after the reset and clear.
  ASSERT_TRUE(Grid->DefineColumnFilter(QStringLiteral("City"), QStringLiteral("City = 'Oslo'"), QStringLiteral("Oslo"), true));
  O->TextValueList()->WriteString(QStringLiteral("City"), QStringLiteral("Oslo"), String());
  SaveAndReload();
  Grid->ResetFilter();
  O->TextValueList()->Clear();
  ASSERT_TRUE(Grid->ColumnFilters().empty());
  Read();
  // The column's condition and its typed text are defined again, under the dataset's own filter.
  ASSERT_EQ(Grid->ColumnFilters().size(), 1u);
  EXPECT_EQ(Grid->ColumnFilters()[0].FilterString, QStringLiteral("City = 'Oslo'"));
  EXPECT_EQ(O->EditValues()->Values(QStringLiteral("City")), QStringLiteral("Oslo"));
  EXPECT_TRUE(O->TextValueList()->ValueExists(QStringLiteral("City"), QStringLiteral("Oslo")));
  EXPECT_TRUE(Q->Filtered());
  EXPECT_EQ(Ids(Q), (std::set<int>{1, 3}));
}

TEST_F(GridSavers, RefusedStoredFilterLeavesTheDatasetUnfiltered) {
  Saver->SetStoreFilterSetting(true);
  Main->SaveProperties();
  const String F = QStringLiteral("F.gGoods.Filter");
  // The stored filter text does not parse, while Filtered is stored as true; the read must turn
  // filtering off and leave all 5 records visible.
  PS->WriteString(F, QStringLiteral("FilterText"), QStringLiteral("City = = ("));
  PS->WriteBool(F, QStringLiteral("Filtered"), true);
  Read();
  EXPECT_FALSE(Q->Filtered());
  EXPECT_EQ(Ids(Q).size(), 5u);
}

// One store of damaged and foreign values read into every kind of control: the
// controls keep their values, nothing throws, nothing grows without bound.
TEST_F(GridSavers, DamagedSectionsReadAsDefaults) {
  // The string grid here has no parent, and the grid saver lists the grid, the dataset, the combo
  // box and the record view, so one read goes through each kind of section.
  auto* Sg = new TStringGrid(Form);
  Sg->SetName(QStringLiteral("sg"));
  auto* Gs = new TGridsPropSave(Form);
  Gs->SetPropSaveMain(Main);
  Gs->Components()->Add(QStringLiteral("sg"));
  auto* Cb = new TDBComboBox(Form);
  Cb->SetName(QStringLiteral("cb"));
  auto* View = new TvDBRecView(Form);
  View->SetName(QStringLiteral("rv"));
  Saver->Components()->SetText(QStringLiteral("gGoods\nqGoods\ncb\nrv"));
  Sg->SetColCount(3);
  Sg->SetRowCount(3);
  Sg->SetColWidths(1, 50);
  // The grid's column count, first field, first width and font height are taken before the read,
  // so their values can be checked after it.
  const int Cols = Grid->Columns()->Count();
  const String Name0 = Grid->Columns()->Items(0)->FieldName();
  const int Width0 = Grid->Columns()->Items(0)->Width();
  const int FontHeight = Grid->Font()->Height();
  TStringList Ini;
  Ini.SetText(QStringLiteral(
      "[F.sg]\nColCount=100000000\nRowCount=-5\nRowHeight0=abc\nDrawingStyle=99\n"
      "[F.sg.Column1]\nWidth=99999999\nItemsCount=1000000000\nItem0=only\n"
      "[F.gGoods]\nLookStyle=999\nColumnWidth=-4\nRowDataDotLine=77\nRowDataLines=0\nTitleLines=abc\n"
      "FontHeight=2000000000\nColCount=99999999\nCellParamsCondCount=70000000\nFixedColWidth=-8\n"
      "DrawingStyle=-1\nColLines=maybe\n"
      "[F.gGoods.Column0]\nFieldName=NoSuchField\nColWidth=-700\n"
      "[F.qGoods]\nFieldCount=9\n"
      "[F.qGoods.Field0]\nFieldName=Nope\nFieldWidth=123456789\n"
      "[F.cb]\nItemsCount=2000000000\nItem0=one\n"
      "[F.rv.ColFont]\nFontHeight=-99999\nFontName=X\n"
      "[F.rv.Fields]\nItemsCount=5\nItem0=Name\n"));
  // SetStrings replaces the whole store with the damaged text, so nothing from earlier saves is
  // left.
  PS->SetStrings(&Ini);
  Read();
  // Huge and negative counts and a width that is not a number are rejected, so the grid stays 3 ×
  // 3 with width 50. Item0 is still read into cell (1, 0), though ItemsCount claims a billion
  // entries.
  EXPECT_EQ(Sg->ColCount(), 3);
  EXPECT_EQ(Sg->RowCount(), 3);
  EXPECT_EQ(Sg->ColWidths(1), 50);
  EXPECT_EQ(Sg->Cells(1, 0), QStringLiteral("only"));
  EXPECT_EQ(Grid->Columns()->Count(), Cols);
  EXPECT_EQ(Grid->Columns()->Items(0)->FieldName(), Name0);
  EXPECT_EQ(Grid->Columns()->Items(0)->Width(), Width0);
  EXPECT_EQ(Grid->Font()->Height(), FontHeight);
  // Out-of-range or unreadable values fall back to defaults: look style 0, cwNone, solid lines, 1
  // line each, fixed width 11, and no rules for a count with no stored rules.
  EXPECT_EQ(int(Grid->GridLookStyle()), 0);
  EXPECT_EQ(Grid->ColumnWidth(), cwNone);
  EXPECT_EQ(Grid->OptionsEx2()->Appearance()->DataRowLineStyle(), psSolid);
  EXPECT_EQ(Grid->RowLines(), 1);
  EXPECT_EQ(Grid->TitleLines(), 1);
  EXPECT_EQ(Grid->FixedColText()->FixedColWidth(), 11);
  EXPECT_EQ(Grid->CellParamsCondList()->Count(), 0);
  // Item counts far beyond the entries present give only the entries there are, one each, and the
  // record view's font height stays below 1000 in size.
  EXPECT_EQ(Cb->Items()->Count(), 1);
  EXPECT_EQ(View->Fields()->Count(), 1);
  EXPECT_LT(std::abs(View->Font()->Height()), 1000);
}

// ---- record views, combo and list boxes

TEST_F(GridSavers, RecordViewListsAndFontsComeBackAndDeleteErasesThem) {
  // The record view is listed as the saver's only component; its field list, pick lists and
  // special font are saved, cleared, then expected back.
  auto* View = new TvDBRecView(Form);
  View->SetName(QStringLiteral("rv"));
  View->SetParent(Form);
  Saver->Components()->SetText(QStringLiteral("rv"));
  View->Fields()->SetText(QStringLiteral("Name\nCity"));
  View->PickLists()->SetText(QStringLiteral("City=Oslo;Praha"));
  View->SpecFont()->SetName(QStringLiteral("DejaVu Serif"));
  SaveAndReload();
  View->Fields()->Clear();
  View->PickLists()->Clear();
  View->SpecFont()->SetName(QStringLiteral("DejaVu Sans"));
  Read();
  ASSERT_EQ(View->Fields()->Count(), 2);
  EXPECT_EQ(View->Fields()->Strings(1), QStringLiteral("City"));
  ASSERT_EQ(View->PickLists()->Count(), 1);
  EXPECT_EQ(View->PickLists()->Strings(0), QStringLiteral("City=Oslo;Praha"));
  EXPECT_EQ(View->SpecFont()->Name(), QStringLiteral("DejaVu Serif"));
  // Deleting must remove the view's own section and all five subsections, checked one by one
  // below.
  Main->DeleteProperties();
  for (const char* S : {"", ".ColFont", ".SpecFont", ".Fields", ".SpecFields", ".PickList"})
    EXPECT_FALSE(PS->SectionExists(QStringLiteral("F.rv") + QLatin1String(S))) << S;
}

// The combo box is a drop-down list bound to City, so after the read its selection follows the
// current record; the list box holds the odd texts to check them in a compressed file.
TEST_F(GridSavers, ComboAndListBoxItemsComeBackInACompressedStore) {
  auto* Cb = new TDBComboBox(Form);
  Cb->SetName(QStringLiteral("cb"));
  Cb->SetParent(Form);
  Cb->SetStyle(csDropDownList);
  Cb->SetDataSource(Src);
  Cb->SetDataField(QStringLiteral("City"));
  auto* Lb = new TDBListBox(Form);
  Lb->SetName(QStringLiteral("lb"));
  Lb->SetParent(Form);
  Saver->Components()->SetText(QStringLiteral("cb\nlb"));
  Cb->Items()->SetText(QStringLiteral("Brno\nOslo\nPraha"));
  for (const String& T : OddTexts) Lb->Items()->Add(T);
  PS->SetCompressFile(true);
  Main->SaveProperties();
  ASSERT_TRUE(PS->SaveFile());
  // The global setting is cleared before PS is deleted, so it holds no pointer to a deleted store;
  // the new store must also be told the file is compressed before loading it.
  VelmCompConfig().Global_PropSaveFile = nullptr;
  delete PS;
  PS = new TPropSaveFile(nullptr);
  PS->SetFileName(Dir.filePath(QStringLiteral("state.ini")));
  PS->SetCompressFile(true);
  PS->LoadFile();
  Main->SetPropSaveFile(PS);
  Cb->Items()->Clear();
  Lb->Items()->Clear();
  // The first record's city is Oslo, which is item 1 in Brno, Oslo, Praha, so ItemIndex 1 shows
  // that the restored items were matched to the field value.
  Q->First();  // City Oslo
  Read();
  EXPECT_EQ(Cb->Items()->Count(), 3);
  EXPECT_EQ(Cb->ItemIndex(), 1);
  ASSERT_EQ(Lb->Items()->Count(), OddTexts.size());
  for (int I = 0; I < OddTexts.size(); ++I) EXPECT_EQ(Lb->Items()->Strings(I), OddTexts[I]) << I;
  // Reading the raw file shows it is compressed: "Praha" is in the store yet not in the bytes on
  // disk.
  QFile Raw(Dir.filePath(QStringLiteral("state.ini")));
  ASSERT_TRUE(Raw.open(QIODevice::ReadOnly));
  EXPECT_FALSE(Raw.readAll().contains("Praha"));  // compressed on disk
}

/*
 * Checks the global component configuration. InitConfigDefaults fills every settings group of a
 * TVelmCompConfig with fixed defaults, and VelmCompConfig hands out one shared instance. Helpers
 * on the record decide tri-state options, reserved SQL words, help calls, leaving a bound control
 * and the general event hook. Handlers are plain callables stored in fields: each Do method calls
 * one only when it is assigned, and otherwise leaves its arguments as they were. Tests that touch
 * the shared instance clear any handler they install, so later tests find it unassigned.
 */
#include "VelmCompGlobalCfg.h"

#include "Controls.h"
#include "MemDataSet.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// GetAppDir already ends with a separator, so defaults built from it compare equal with plain
// concatenation.
String AppDirSlash() { return GetAppDir(); }

TEST(ConfigDefaults, ValuesOtherUnitsRelyOn) {
  TVelmCompConfig Cfg;
  // Both fields are set first to show that InitConfigDefaults overwrites values instead of only
  // filling empty ones.
  Cfg.vDBFindCfg.LastFindStr = QStringLiteral("left over");
  TObject Store;
  Cfg.Global_PropSaveFile = &Store;
  InitConfigDefaults(Cfg);

  // Got and Want are held as QVariant so settings of different types share one table; enums
  // compare as int, pointers as void* and option sets through their bit mask.
  struct Case { const char* Name; QVariant Got, Want; };
  const Case Cases[] = {
      {"Global_PropSaveFile", QVariant::fromValue<void*>(Cfg.Global_PropSaveFile), QVariant::fromValue<void*>(nullptr)},
      {"Global_HelpDirectory", Cfg.Global_HelpDirectory, AppDirSlash() + QStringLiteral("help/")},
      {"Suffix_BlockSaveItems", Cfg.PropSaveCfg.Suffix_BlockSaveItems, QStringLiteral("_nostore")},
      {"Grids_UseGlobalSetting", Cfg.PropSaveCfg.Grids_UseGlobalSetting, false},
      {"DefaultCaptionColor", Cfg.vGroupBoxCfg.DefaultCaptionColor, 0x808080},
      {"DefaultFontColor", Cfg.vGroupBoxCfg.DefaultFontColor, 0xFFFFFF},
      {"DefaultCaptionHeight", Cfg.vGroupBoxCfg.DefaultCaptionHeight, 14},
      {"JPGAsDefault", Cfg.vDBComponentsCfg.JPGAsDefault, true},
      {"RequeryCursorType", int(Cfg.vDBComponentsCfg.RequeryCursorType), -17},
      {"DefaultDrawingStyle", int(Cfg.vDBGridCfg.DefaultDrawingStyle), int(gdsThemed)},
      {"DefaultGridLookStyle", int(Cfg.vDBGridCfg.DefaultGridLookStyle), int(grs_Default)},
      {"DefaultGlyphLookStyle", int(Cfg.vDBGridCfg.DefaultGlyphLookStyle), int(glsStandard)},
      {"FilterListUseColumnAlignment", Cfg.vDBGridCfg.FilterListUseColumnAlignment, true},
      {"FilterListBoldSelectAll", Cfg.vDBGridCfg.FilterListBoldSelectAll, true},
      {"FilterConditionMaxItems", Cfg.vDBGridCfg.FilterConditionMaxItems, 1000},
      {"CellSingleLineEOLSeparator", Cfg.vDBGridCfg.CellSingleLineEOLSeparator, QStringLiteral(" | ")},
      {"FontColorReadOnly_EditingOnly", Cfg.vDBGridCfg.FontColorReadOnly_EditingOnly, true},
      {"ColorRequiredField_EditingOnly", Cfg.vDBGridCfg.ColorRequiredField_EditingOnly, true},
      {"SQLScript_StringFieldQuotes", Cfg.vDBToolCfg.SQLScript_StringFieldQuotes, QStringLiteral("'")},
      {"SQLScript_CommandSeparator", Cfg.vDBToolCfg.SQLScript_CommandSeparator, QStringLiteral("GO")},
      {"SQLScript_BooleanTrueValue", Cfg.vDBToolCfg.SQLScript_BooleanTrueValue, QStringLiteral("1")},
      {"SQLScript_BooleanFalseValue", Cfg.vDBToolCfg.SQLScript_BooleanFalseValue, QStringLiteral("0")},
      {"FileDialog_Options", QVariant::fromValue<qulonglong>(Cfg.vDBToolCfg.FileDialog_Options.Bits()),
       QVariant::fromValue<qulonglong>(TOpenOptions{ofNoChangeDir, ofFileMustExist, ofEnableSizing}.Bits())},
      {"vDlg_DefaultFont", Cfg.vDBToolCfg.vDlg_DefaultFont, QStringLiteral("Tahoma")},
      {"vDlg_DefaultSize", Cfg.vDBToolCfg.vDlg_DefaultSize, 8},
      {"vDlg_GridDrawingStyle", int(Cfg.vDBToolCfg.vDlg_GridDrawingStyle), int(gdsGradient)},
      {"BlobField_ftBlobAsMemo", Cfg.vDBToolCfg.BlobField_ftBlobAsMemo, true},
      {"DefaultFloatDisplayFormat", Cfg.vDBFieldDefaultsCfg.DefaultFloatDisplayFormat, QStringLiteral("#,##0.00")},
      {"DefaultFloatEditFormat", Cfg.vDBFieldDefaultsCfg.DefaultFloatEditFormat, QStringLiteral("0.00")},
      {"DefaultBoolDisplayFormat", Cfg.vDBFieldDefaultsCfg.DefaultBoolDisplayFormat, QStringLiteral("Yes;No")},
      {"DefaultDateTimeDisplayFormat", Cfg.vDBFieldDefaultsCfg.DefaultDateTimeDisplayFormat, QString()},
      {"DefaultTimeDisplayFormat", Cfg.vDBFieldDefaultsCfg.DefaultTimeDisplayFormat, QStringLiteral("h:nn")},
      {"InternalLogSeparator", Cfg.vDBFieldDefaultsCfg.InternalLogSeparator, QStringLiteral(";")},
      {"FilterWildCardChar", QString(Cfg.vDBFilterCfg.FilterWildCardChar), QStringLiteral("*")},
      {"SQLWildCardChar", QString(Cfg.vDBFilterCfg.SQLWildCardChar), QStringLiteral("%")},
      {"FilterLikeOperator", Cfg.vDBFilterCfg.FilterLikeOperator, QStringLiteral("LIKE")},
      {"NullEqualStr", Cfg.vDBFilterCfg.NullEqualStr, QStringLiteral("=")},
      {"NotNullEqualStr", Cfg.vDBFilterCfg.NotNullEqualStr, QStringLiteral("<>")},
      {"DateFormat", Cfg.vDBFilterCfg.DateFormat, QString()},
      {"BooleanString", Cfg.vDBFilterCfg.BooleanString[0] + u'/' + Cfg.vDBFilterCfg.BooleanString[1],
       QStringLiteral("false/true")},
      {"Table quotes", QString(Cfg.vDBFilterCfg.TableQuoteStart) + Cfg.vDBFilterCfg.TableQuoteStop, QStringLiteral("[]")},
      {"Field quotes", QString(Cfg.vDBFilterCfg.FieldQuoteStart) + Cfg.vDBFilterCfg.FieldQuoteStop, QStringLiteral("[]")},
      {"ShowCaseSensitive", Cfg.vDBFilterCfg.ShowCaseSensitive, true},
      {"Filter DecimalSeparator", QString(Cfg.vDBFilterCfg.DecimalSeparator), QStringLiteral(".")},
      {"LastOptIndex", Cfg.vDBFindCfg.LastOptIndex, 2},
      {"LastFindStr", Cfg.vDBFindCfg.LastFindStr, QString()},
      {"HideTitleGroups", Cfg.vDBGridPropsCfg.HideTitleGroups, 0},
      {"UseDisableControl", Cfg.vDBExportCfg.UseDisableControl, true},
      {"PrintData_Dir", Cfg.vDBPrintCfg.PrintData_Dir, QString()},
      {"HMarginMM", Cfg.vDBPrintDirectCfg.HMarginMM, 20},
      {"VMarginMM", Cfg.vDBPrintDirectCfg.VMarginMM, 20},
      {"LineSpaceRatio", Cfg.vDBPrintDirectCfg.LineSpaceRatio, 0.2},
      {"PreviewMaxWidth", Cfg.vDBPrintDirectCfg.PreviewMaxWidth, 1600},
      {"BooleanAsCheckBox", Cfg.vDBPrintDirectCfg.BooleanAsCheckBox, true},
      {"SortFieldList", Cfg.vDBSortCfg.SortFieldList, true},
      {"Sort DefaultPath", Cfg.vDBSortCfg.DefaultPath, AppDirSlash()},
      {"LastLangVerIndex", Cfg.RTFRepDlgCfg.LastLangVerIndex, -1},
      {"ExportExcelNoFileName", Cfg.RTFRepDlgCfg.ExportExcelNoFileName, true},
  };
  // The case name goes into each failure message, so a wrong default is reported by name.
  for (const Case& C : Cases) EXPECT_EQ(C.Got, C.Want) << C.Name;
  // Callbacks and the SQL log start unassigned, so the Do methods that test them do nothing until
  // a handler is set.
  EXPECT_FALSE(Cfg.Global_OnVelmCompGeneralEvent);
  EXPECT_FALSE(Cfg.vDBFieldsCfg.OnSetDefaultGridColumns);
  EXPECT_EQ(Cfg.vDBFieldDefaultsCfg.InternalSQLLog, nullptr);
}

TEST(ConfigDefaults, ReservedWordListHas180WordsInOrder) {
  TVelmCompConfig Cfg;
  InitConfigDefaults(Cfg);
  // Splitting on a bare comma, with no word allowed to hold a space, shows the list has no spaces
  // after its commas; index 36 pins the order, not only the two ends.
  const QStringList Words = Cfg.vDBToolCfg.SQLScript_ReservedKeywords.split(u',');
  ASSERT_EQ(Words.size(), 180);
  EXPECT_EQ(Words.first(), QStringLiteral("ADD"));
  EXPECT_EQ(Words[36], QStringLiteral("CURRENT_TIMESTAMP"));
  EXPECT_EQ(Words.last(), QStringLiteral("WRITETEXT"));
  for (const String& W : Words) {
    EXPECT_EQ(W, W.toUpper());
    EXPECT_FALSE(W.contains(u' ')) << W.toStdString();
  }
}

TEST(ConfigGlobal, OneInstanceSetUpInOrder) {
  // Repeated calls must return the same object, and that object already holds the defaults.
  TVelmCompConfig& Cfg = VelmCompConfig();
  EXPECT_EQ(&Cfg, &VelmCompConfig());
  EXPECT_EQ(Cfg.PropSaveCfg.Suffix_BlockSaveItems, QStringLiteral("_nostore"));
  // The look table and the glyph set come with it.
  EXPECT_EQ(GridLookStyleDef(grsKhaki).StyleName, QStringLiteral("Khaki"));
  // The array must hold exactly GlyphCount bitmaps, so any glyph index below GlyphCount is in
  // range.
  ASSERT_EQ(GlobalGlyphs().BmpArray.size(), size_t(GlyphCount));
  EXPECT_EQ(GlobalGlyphs().BmpArray[0]->Width(), 11);
}

TEST(ConfigHelpers, OnOffAuto) {
  struct Case { int Cfg; bool Auto, Want; };
  // The expected results fit 1 forcing true, -1 forcing false and any other value, here 0, 2 or 5,
  // returning Auto.
  const Case Cases[] = {{0, true, true}, {5, false, false}, {-1, true, false}, {1, false, true}, {2, true, true}};
  for (const Case& C : Cases)
    EXPECT_EQ(TVelmCompConfig::GetConfig_OnOffAuto(C.Cfg, C.Auto), C.Want) << C.Cfg << " " << C.Auto;
}

TEST(ConfigHelpers, ReservedKeywordIsCaseFreeSubstringOfListedWords) {
  TVelmCompConfig Cfg;
  InitConfigDefaults(Cfg);
  struct Case { const char* Word; bool Want; };
  // Matching ignores case and looks for a substring inside one listed word: ND is found inside
  // some listed word, but TABLE, is refused even though it occurs in the comma-joined text, so the
  // check never spans a separator.
  const Case Cases[] = {{"select", true}, {"ND", true}, {"NAME", false}, {"WriteText", true},
                        {"ADD", true},    {"ADDX", false}, {"TABLE,", false}};
  for (const Case& C : Cases)
    EXPECT_EQ(Cfg.vDBToolCfg.IsReservedKeyword(QString::fromLatin1(C.Word)), C.Want) << C.Word;
}

TEST(ConfigHelpers, HelpProcedureOnlyWhenAssigned) {
  TVelmCompConfig Cfg;
  Cfg.DoProcOnHelp(nullptr, 7);  // nothing assigned: nothing happens
  int Context = 0;
  // The handler receives the context number given to DoProcOnHelp unchanged.
  Cfg.Global_ProcOnHelp = [&](TForm*, int HelpContext) { Context = HelpContext; };
  Cfg.DoProcOnHelp(nullptr, 42);
  EXPECT_EQ(Context, 42);
}

// A control that counts the times it is given the focus.
class TFocusProbe : public TWinControl {
public:
  using TWinControl::TWinControl;
  // Overriding SetFocus lets the test count how often a refused exit sends the focus back to the
  // control.
  void SetFocus() override { ++FocusCalls; }
  int FocusCalls = 0;
};

TEST(ConfigHelpers, ExitControlAsksOnlyForEmptyRequiredFields) {
  TMemDataSet DS(nullptr);
  DS.FieldDefs()->Add("Name", ftWideString, 20);
  DS.CreateDataSet();
  // The three records hold a value, a null and an empty string; DoExitControl must treat the last
  // two alike as empty.
  DS.AppendRecord({"x"});
  DS.AppendRecord({Variant::Null()});
  DS.AppendRecord({""});
  TField* F = DS.FieldByName("Name");
  TFocusProbe Probe(nullptr);

  TvDBComponentsCfg Cfg;
  int Calls = 0;
  bool Answer = false;
  // The handler checks that it gets the control and the field and that CanExit starts true, then
  // answers with whatever Answer holds at that moment.
  Cfg.ExitControlEvent = [&](TObject* Sender, TField* Field, bool& CanExit) {
    ++Calls;
    EXPECT_EQ(Sender, &Probe);
    EXPECT_EQ(Field, F);
    EXPECT_TRUE(CanExit);
    CanExit = Answer;
  };

  // Not required: never asked.
  DS.SetRecNo(2);
  EXPECT_TRUE(Cfg.DoExitControl(&Probe, F));
  // A null field also lets the control be left without asking.
  EXPECT_TRUE(Cfg.DoExitControl(&Probe, nullptr));
  EXPECT_EQ(Calls, 0);

  F->SetRequired(true);
  DS.SetRecNo(1);  // "x"
  // A required field that holds a value does not reach the handler.
  EXPECT_TRUE(Cfg.DoExitControl(&Probe, F));
  EXPECT_EQ(Calls, 0);

  for (int Rec : {2, 3}) {  // null, then empty text
    DS.SetRecNo(Rec);
    Answer = false;
    // A refusal returns false and puts the focus back on the control; an acceptance returns true
    // without touching the focus.
    EXPECT_FALSE(Cfg.DoExitControl(&Probe, F)) << Rec;
    Answer = true;
    EXPECT_TRUE(Cfg.DoExitControl(&Probe, F)) << Rec;
  }
  // Two records times two answers give four calls, and only the two refusals set the focus.
  EXPECT_EQ(Calls, 4);
  EXPECT_EQ(Probe.FocusCalls, 2);

  Cfg.ExitControlEvent = nullptr;
  // Without a handler, even the empty required field in record 3, still current, may be left.
  EXPECT_TRUE(Cfg.DoExitControl(&Probe, F));
}

TEST(GeneralEvent, ReachesTheHandlerWithItsIds) {
  TVelmCompConfig Cfg;
  TObject Sender, P1, P2;
  struct Call { TObject* Sender; int Id; TObject* P1; TObject* P2; Variant Value; };
  std::vector<Call> Calls;
  // The handler records each call and quotes the value only for VCGE_FilterValueText; the caller
  // sees that change because Value is passed by reference.
  Cfg.Global_OnVelmCompGeneralEvent = [&](TObject* S, int Id, TObject* A, TObject* B, Variant& Value) {
    Calls.push_back({S, Id, A, B, Value});
    if (Id == VCGE_FilterValueText) Value = Variant(QStringLiteral("'%1'").arg(Value.AsString()));
  };

  for (int Id : {VCGE_Created, VCGE_Loaded, VCGE_FormShow, VCGE_FormActivate, VCGE_FormClose})
    Cfg.DoVelmCompGeneralEventSimple(&Sender, Id);
  Variant Text(QStringLiteral("abc"));
  Cfg.DoVelmCompGeneralEvent(&Sender, VCGE_FilterValueText, &P1, &P2, Text);

  ASSERT_EQ(Calls.size(), 6u);
  // These numbers pin the id constants in the order the events were sent, the last being
  // VCGE_FilterValueText.
  const int Ids[] = {1101, 1102, 1001, 1002, 1009, 1};
  for (size_t I = 0; I < Calls.size(); ++I) {
    EXPECT_EQ(Calls[I].Sender, &Sender);
    EXPECT_EQ(Calls[I].Id, Ids[I]);
  }
  // The simple form sends no parameters and the integer 0.
  EXPECT_EQ(Calls[0].P1, nullptr);
  EXPECT_EQ(Calls[0].P2, nullptr);
  // The simple form sends the integer 0 as the value.
  EXPECT_EQ(Calls[0].Value.AsInteger(), 0);
  EXPECT_EQ(Calls[5].P1, &P1);
  EXPECT_EQ(Calls[5].P2, &P2);
  // The handler's answer comes back.
  EXPECT_EQ(Text.AsString(), QStringLiteral("'abc'"));

  // Without a handler the value stays as it was.
  Cfg.Global_OnVelmCompGeneralEvent = nullptr;
  Variant Untouched(QStringLiteral("x = 1"));
  Cfg.DoVelmCompGeneralEvent(&Sender, VCGE_FilterCondition, nullptr, nullptr, Untouched);
  EXPECT_EQ(Untouched.AsString(), QStringLiteral("x = 1"));
}

TEST(GeneralEvent, GlobalRecordFiresThroughItsHook) {
  // Uses the shared instance; the handler captures a local by reference, so it is cleared before
  // the check to leave no dangling handler for later tests.
  TVelmCompConfig& Cfg = VelmCompConfig();
  int Seen = 0;
  Cfg.Global_OnVelmCompGeneralEvent = [&](TObject*, int Id, TObject*, TObject*, Variant&) { Seen = Id; };
  // A second call to VelmCompConfig reaches the same object, so the handler set through the
  // earlier reference fires.
  VelmCompConfig().DoVelmCompGeneralEventSimple(nullptr, VCGE_Loaded);
  Cfg.Global_OnVelmCompGeneralEvent = nullptr;
  EXPECT_EQ(Seen, 1102);
}

}  // namespace

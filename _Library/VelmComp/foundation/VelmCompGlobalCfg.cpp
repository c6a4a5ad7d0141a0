/*
 * Holds the component library's single configuration record, the table of named grid colour looks
 * and the shared glyph set, all three built together inside one function-local static on first use
 * of any accessor. Defaults are filled in first (including a background colour sampled from the
 * desktop style), then the look table, then the built-in bitmaps are read from Qt resources. Grids
 * and controls ask TvGlyphsRec::BmpFromIndex for a glyph index; it prefers a TvCustomGlyphs set
 * passed in, then the set registered in the configuration, then the built-in bitmap, and may swap
 * in a style-drawn check box or an enlarged copy. TvCustomGlyphs registers and unregisters itself
 * in the shared configuration so lookups never reach a freed set.
 */
#include "VelmCompGlobalCfg.h"

#include "Forms.h"
#include "SysUtils.h"
#include "vtool.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

// ---- the unit's state: configuration, look table and glyph set, set up once ----

namespace {

// The SQL words that need quoting when they name a table or a field.
const char* const ReservedKeywords =
    "ADD,ALL,ALTER,AND,ANY,AS,ASC,AUTHORIZATION,BACKUP,BEGIN,BETWEEN,BREAK,BROWSE,BULK,BY,CASCADE,CASE,CHECK,"
    "CHECKPOINT,CLOSE,CLUSTERED,COALESCE,COLLATE,COLUMN,COMMIT,COMPUTE,CONSTRAINT,CONTAINS,CONTAINSTABLE,CONTINUE,"
    "CONVERT,CREATE,CROSS,CURRENT,CURRENT_DATE,CURRENT_TIME,CURRENT_TIMESTAMP,CURRENT_USER,CURSOR,DATABASE,DBCC,"
    "DEALLOCATE,DECLARE,DEFAULT,DELETE,DENY,DESC,DISK,DISTINCT,DISTRIBUTED,DOUBLE,DROP,DUMP,ELSE,END,ERRLVL,ESCAPE,"
    "EXCEPT,EXEC,EXECUTE,EXISTS,EXIT,EXTERNAL,FETCH,FILE,FILLFACTOR,FOR,FOREIGN,FREETEXT,FREETEXTTABLE,FROM,FULL,"
    "FUNCTION,GOTO,GRANT,GROUP,HAVING,HOLDLOCK,IDENTITY,IDENTITY_INSERT,IDENTITYCOL,IF,IN,INDEX,INNER,INSERT,"
    "INTERSECT,INTO,IS,JOIN,KEY,KILL,LEFT,LIKE,LINENO,LOAD,MERGE,NATIONAL,NOCHECK,NONCLUSTERED,NOT,NULL,NULLIF,OF,"
    "OFF,OFFSETS,ON,OPEN,OPENDATASOURCE,OPENQUERY,OPENROWSET,OPENXML,OPTION,OR,ORDER,OUTER,OVER,PERCENT,PIVOT,PLAN,"
    "PRECISION,PRIMARY,PRINT,PROC,PROCEDURE,PUBLIC,RAISERROR,READ,READTEXT,RECONFIGURE,REFERENCES,REPLICATION,"
    "RESTORE,RESTRICT,RETURN,REVERT,REVOKE,RIGHT,ROLLBACK,ROWCOUNT,ROWGUIDCOL,RULE,SAVE,SCHEMA,SECURITYAUDIT,SELECT,"
    "SESSION_USER,SET,SETUSER,SHUTDOWN,SOME,STATISTICS,SYSTEM_USER,TABLE,TABLESAMPLE,TEXTSIZE,THEN,TO,TOP,TRAN,"
    "TRANSACTION,TRIGGER,TRUNCATE,TSEQUAL,UNION,UNIQUE,UNPIVOT,UPDATE,UPDATETEXT,USE,USER,VALUES,VARYING,VIEW,"
    "WAITFOR,WHEN,WHERE,WHILE,WITH,WRITETEXT";

// Bundles the three pieces so one static constructor sets them up in a fixed order.
struct TUnitState {
  TVelmCompConfig Config;
  TGridLookStyleTable LookStyles;
  TvGlyphsRec Glyphs;

  // Runs once, on the first call of UnitState; if Glyphs.Load throws, the static is left
  // unconstructed and the next call tries the whole setup again.
  TUnitState() {
    InitConfigDefaults(Config);
    InitGridLookStyles(LookStyles);
    Glyphs.Load();
  }
};

// Function-local static, so construction happens on first use rather than at program start, after
// the application object can exist.
TUnitState& UnitState() {
  static TUnitState State;
  return State;
}

}  // namespace

// Each of these accessors triggers the full setup on first call, so even reading the configuration
// loads the glyph bitmaps.
TVelmCompConfig& VelmCompConfig() { return UnitState().Config; }
TGridLookStyleTable& GridLookStyleTable() { return UnitState().LookStyles; }
TvGlyphsRec& GlobalGlyphs() { return UnitState().Glyphs; }

// ---- configuration ----------------------------------------------------------------

TColor CalcDefaultBkColor() {
  // Also the answer when there is no QApplication (for example a console run) or style services
  // are off.
  TColor Result = clBtnFace;
  // The body of a tab page as the desktop style paints it.
  auto* App = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!App || !StyleServicesEnabled()) return Result;
  // A 128x128 canvas is large enough that the sampled centre pixel lies well inside the tab
  // frame's border.
  QImage Image(128, 128, QImage::Format_RGB32);
  Image.fill(ColorToQColor(clBtnFace));
  {
    // The painter lives in its own block so it is destroyed, and painting finished, before the
    // pixel is read.
    QPainter Painter(&Image);
    QStyleOptionTabWidgetFrame Option;
    Option.rect = QRect(0, 0, 128, 128);
    Option.palette = QApplication::palette();
    Option.state = QStyle::State_Enabled;
    Option.shape = QTabBar::RoundedNorth;
    QApplication::style()->drawPrimitive(QStyle::PE_FrameTabWidget, &Option, &Painter);
  }
  // Samples the centre (64,64), which shows the tab page body and not the frame edge.
  return QColorToColor(Image.pixelColor(64, 64));
}

void InitConfigDefaults(TVelmCompConfig& Cfg) {
  // Resets the whole record first, so callbacks and registered objects such as Global_CustomGlyphs
  // are wiped too.
  Cfg = TVelmCompConfig();
  // Without an application instance AppDir is empty and the help folder becomes the relative
  // "help/".
  const String AppDir = QCoreApplication::instance() ? GetAppDir() : String();
  Cfg.Global_HelpDirectory = AppDir + QStringLiteral("help/");

  Cfg.PropSaveCfg.Suffix_BlockSaveItems = QStringLiteral("_nostore");
  Cfg.PropSaveCfg.FieldList_UseNewWidth = String();
  Cfg.PropSaveCfg.Grids_UseGlobalSetting = false;

  Cfg.vGroupBoxCfg.DefaultCaptionColor = 0x808080;
  Cfg.vGroupBoxCfg.DefaultFontColor = 0xFFFFFF;
  Cfg.vGroupBoxCfg.DefaultCaptionHeight = 14;
  // Needs a live QApplication to give the style colour; called during first setup, so the result
  // depends on whether the application existed then.
  Cfg.vGroupBoxCfg.DefaultBkColor = CalcDefaultBkColor();
  Cfg.vGroupBoxCfg.UseSimpleTabColor = false;

  Cfg.vDBComponentsCfg.JPGAsDefault = true;
  Cfg.vDBComponentsCfg.VisibilityFromField_AutoHide = false;
  Cfg.vDBComponentsCfg.VisibilityFromField_AutoShow = false;
  Cfg.vDBComponentsCfg.ReloadItemsShowCursor = false;
  Cfg.vDBComponentsCfg.ShowSimpleLookupHint = false;
  Cfg.vDBComponentsCfg.RequeryCursorType = crSQLWait;

  Cfg.vDBGridCfg.DefaultDrawingStyle = gdsThemed;
  Cfg.vDBGridCfg.DefaultGridLookStyle = grs_Default;
  Cfg.vDBGridCfg.DefaultGlyphLookStyle = glsStandard;
  Cfg.vDBGridCfg.FilterListUseColumnAlignment = true;
  Cfg.vDBGridCfg.FilterListBoldSelectAll = true;
  Cfg.vDBGridCfg.FilterMultiFieldForcedOn = false;
  Cfg.vDBGridCfg.FilterConditionMaxItems = 1000;
  Cfg.vDBGridCfg.CellSingleLineEOLSeparator = QStringLiteral(" | ");
  Cfg.vDBGridCfg.FontColorReadOnly_EditingOnly = true;
  Cfg.vDBGridCfg.ColorRequiredField_EditingOnly = true;

  TvDBToolCfg& Tool = Cfg.vDBToolCfg;
  Tool.SQLScript_StringFieldQuotes = QStringLiteral("'");
  Tool.SQLScript_CommandSeparator = QStringLiteral("GO");
  Tool.SQLScript_BooleanTrueValue = QStringLiteral("1");
  Tool.SQLScript_BooleanFalseValue = QStringLiteral("0");
  // Stored as one comma-separated string; IsReservedKeyword relies on this comma format.
  Tool.SQLScript_ReservedKeywords = QString::fromLatin1(ReservedKeywords);
  Tool.FileDialog_Options = TOpenOptions{ofNoChangeDir, ofFileMustExist, ofEnableSizing};
  Tool.vDlg_DefaultFont = QStringLiteral("Tahoma");
  Tool.vDlg_DefaultSize = 8;
  Tool.vDlg_GridDrawingStyle = gdsGradient;
  Tool.vDlg_BlockStoringGridFields = false;
  Tool.BlobField_ftBlobAsMemo = true;

  TvDBFieldDefaultsCfg& Fields = Cfg.vDBFieldDefaultsCfg;
  Fields.DefaultFloatDisplayFormat = QStringLiteral("#,##0.00");
  Fields.DefaultFloatEditFormat = QStringLiteral("0.00");
  Fields.DefaultBoolDisplayFormat = QStringLiteral("Yes;No");
  Fields.DefaultTimeDisplayFormat = QStringLiteral("h:nn");
  Fields.InternalSQLLog = nullptr;
  Fields.InternalLogSeparator = QStringLiteral(";");

  Cfg.vDBFieldsCfg.SetFixedCol = false;

  TvDBFilterCfg& Filter = Cfg.vDBFilterCfg;
  Filter.FilterWildCardChar = u'*';
  Filter.SQLWildCardChar = u'%';
  Filter.FilterLikeOperator = QStringLiteral("LIKE");
  Filter.SQLLikeOperator = QStringLiteral("LIKE");
  Filter.NullEqualStr = QStringLiteral("=");
  Filter.NotNullEqualStr = QStringLiteral("<>");
  Filter.BooleanString = {QStringLiteral("false"), QStringLiteral("true")};
  Filter.TableQuoteStart = u'[';
  Filter.TableQuoteStop = u']';
  Filter.FieldQuoteStart = u'[';
  Filter.FieldQuoteStop = u']';
  Filter.ShowDelQuotes = false;
  Filter.ShowCaseSensitive = true;
  Filter.HideFieldNames = false;
  Filter.DecimalSeparator = u'.';

  // Index of the option last chosen in the find dialog, restored on its next use.
  Cfg.vDBFindCfg.LastOptIndex = 2;
  Cfg.vDBFindCfg.LastCaseSens = false;

  Cfg.vDBGridPropsCfg.HideTitleGroups = 0;
  Cfg.vDBExportCfg.UseDisableControl = true;

  Cfg.vDBPrintDirectCfg.HMarginMM = 20;
  Cfg.vDBPrintDirectCfg.VMarginMM = 20;
  Cfg.vDBPrintDirectCfg.LineSpaceRatio = 0.2;
  Cfg.vDBPrintDirectCfg.PreviewMaxWidth = 1600;
  Cfg.vDBPrintDirectCfg.BooleanAsCheckBox = true;

  Cfg.vDBSortCfg.SortFieldList = true;
  Cfg.vDBSortCfg.DefaultPath = AppDir;

  // -1 means no language version has been chosen yet.
  Cfg.RTFRepDlgCfg.LastLangVerIndex = -1;
  Cfg.RTFRepDlgCfg.ExportExcelNoFileName = true;
}

// Three-way setting: for example 1 gives true, -1 gives false, and 0 (or any other value) gives
// AutoValue.
bool TVelmCompConfig::GetConfig_OnOffAuto(int CfgValue, bool AutoValue) {
  if (CfgValue == -1) return false;
  if (CfgValue == 1) return true;
  return AutoValue;
}

void TVelmCompConfig::DoProcOnHelp(TForm* Form, int HelpContext) const {
  if (Global_ProcOnHelp) Global_ProcOnHelp(Form, HelpContext);
}

void TVelmCompConfig::DoVelmCompGeneralEvent(TObject* Sender, int EventID, TObject* Param1, TObject* Param2,
                                             Variant& Value) const {
  if (Global_OnVelmCompGeneralEvent) Global_OnVelmCompGeneralEvent(Sender, EventID, Param1, Param2, Value);
}

void TVelmCompConfig::DoVelmCompGeneralEventSimple(TObject* Sender, int EventID) const {
  // Value is a local that the handler may change; the result is discarded.
  Variant Value(0);
  DoVelmCompGeneralEvent(Sender, EventID, nullptr, nullptr, Value);
}

bool TvDBToolCfg::IsReservedKeyword(const String& s) const {
  // A comma is appended to both sides so "SELECT" matches as "SELECT,", including the last word of
  // the list, which has no comma of its own.
  return (AnsiUpperCase(SQLScript_ReservedKeywords) + u',').contains(AnsiUpperCase(s) + u',');
}

bool TvDBComponentsCfg::DoExitControl(TControl* Sender, TField* F) const {
  // Leaving is allowed without asking when there is no handler, no field, or the field is not
  // required.
  if (!ExitControlEvent || !F || !F->Required()) return true;
  // A required field counts as filled only when it is non-null and its text is not empty.
  if (!F->IsNull() && !F->AsString().isEmpty()) return true;
  // Starts true, so a handler that does not touch CanExit lets the user leave.
  bool CanExit = true;
  ExitControlEvent(Sender, F, CanExit);
  if (CanExit) return true;
  // Focus goes back only when Sender is a windowed control; the result is false either way.
  if (auto* Win = dynamic_cast<TWinControl*>(Sender)) Win->SetFocus();
  return false;
}

// ---- grid looks ------------------------------------------------------------------------

void InitGridLookStyles(TGridLookStyleTable& Table) {
  // The default look is written first because every other entry below starts as a copy of it.
  TGridLookStyleDef& Def = Table[grs_Default];
  Def.StyleName = QStringLiteral("(default)");
  Def.GradientStartColor = 0xFFFFFF;
  Def.GradientEndColor = 0xD6D6D6;
  Def.TitleFontColor = clWindowText;
  Def.TextFontColor = clWindowText;
  Def.TextBkColor = clWindow;
  Def.TextBkColorActiveRow = clInfoBk;
  Def.TextBkColorOddRow = clNone;

  struct TRow {
    TGridLookStyles Style;
    const char* Name;
    TColor Start, End, TitleFont, TextFont, TextBk, ActiveRow, OddRow;
  };
  // Every look starts from the default one; these are the final colours.
  static const TRow Rows[] = {
      {grsBlueOffice, "Blue Office", 0xFDEDDD, 0xE0C092, clWindowText, 0x333333, 0xFFEFE8, 0x4EB3FE, clNone},
      {grsBlueNavy, "Blue Nave", 0xE5CBA0, 0xBE8D47, clWindowText, 0xAF6900, 0xF7F3ED, 0xE4D5BE, 0xF4EEE5},
      {grsBlueVista, "Blue Vista", 0xC0AF85, 0x866B29, 0xFFFFFF, 0x333333, 0xFEF9F6, 0xFCEFD6, clNone},
      {grsSilverLight, "Silver Light", 0xFAF4F3, 0xB79A9C, clWindowText, 0x333333, 0xF8F3F0, 0x8DE1FD, clNone},
      {grsSilverDark, "Silver Dark", 0xE1DBDC, 0x9F9A97, clWindowText, 0x333333, 0xF8F3F0, 0x8DE1FD, clNone},
      {grsSilverMonochrome, "Silver Monochrome", 0x5C5C5C, 0x444444, 0xFFFFFF, 0x333333, 0xF7F7F7, 0x989898,
       0xEBEBEB},
      {grsBlackOffice, "Black Office", 0x9A9A9A, 0x3E403E, 0xFFFFFF, 0x333333, 0xF8F3F0, 0x8DE1FD, clNone},
      {grsOlive, "Olive", 0xEEFFFB, 0x91C3B7, 0x000000, 0x333333, 0xC7E6E4, 0x69C9F7, clNone},
      {grsYellow, "Yellow", 0x4DE7FF, 0x44D1FF, 0x1C2E8D, 0x333333, 0xFFFFFF, 0x66CCBB, clNone},
      {grsOrange, "Orange", 0x94C6FF, 0x1274F0, 0x000000, 0x333333, 0xFFFFFF, 0x589EFA, 0xEFF3F7},
      {grsGreen, "Green", 0xBCFDF3, 0x22B47C, 0x000000, 0x333333, 0xB2FAEC, 0x30F8C9, 0x97F9E6},
      {grsBrown, "Brown", 0x7DD4F4, 0x4087B9, 0x275183, 0x333333, 0xBFECFD, 0x77CCEC, 0xAAE6FC},
      {grsKhaki, "Khaki", 0x6F8897, 0x4D6372, 0xBBD9D9, 0x33444D, 0xDAEAEA, 0xA3C1CC, clNone},
  };
  // Each row lands at the table slot named by its Style, not by its position in Rows; with the
  // default that fills all 14 slots.
  for (const TRow& Row : Rows) {
    TGridLookStyleDef& D = Table[Row.Style];
    D = Def;
    D.StyleName = QString::fromLatin1(Row.Name);
    D.GradientStartColor = Row.Start;
    D.GradientEndColor = Row.End;
    D.TitleFontColor = Row.TitleFont;
    D.TextFontColor = Row.TextFont;
    D.TextBkColor = Row.TextBk;
    D.TextBkColorActiveRow = Row.ActiveRow;
    D.TextBkColorOddRow = Row.OddRow;
  }
}

const TGridLookStyleDef& GridLookStyleDef(TGridLookStyles Style) { return GridLookStyleTable()[Style]; }

void GetGridLookStyleNames(TStrings* Strings) {
  // A null list is ignored.
  if (!Strings) return;
  // BeginUpdate/EndUpdate batch the clear and the 14 adds into one change notification.
  Strings->BeginUpdate();
  Strings->Clear();
  for (const TGridLookStyleDef& Def : GridLookStyleTable()) Strings->Add(Def.StyleName);
  Strings->EndUpdate();
}

// ---- glyph set ------------------------------------------------------------------------

const std::array<const char*, GlyphCount> GlyphResourceNames = {
    "VDBMARKUP",         "VDBMARKDOWN",       "VDBCHECKEMPTY",     "VDBCHECKED",
    "VDBMEMOEMPTY1",     "VDBMEMOEMPTY2",     "VDBMEMOEMPTY3",     "VDBMEMO1",
    "VDBMEMO2",          "VDBMEMO3",          "VDBPICTUREEMPTY1",  "VDBPICTUREEMPTY2",
    "VDBPICTUREEMPTY3",  "VDBPICTURE1",       "VDBPICTURE2",       "VDBPICTURE3",
    "VDBTITLEEXSUM",     "VDBTITLEEXFILTERED", "VDBINDICBROWSE",   "VDBINDICEDIT",
    "VDBINDICINSERT",    "VDBINDICREADONLY",  "VDBINDICSELECTED",  "VDBINDICSELACTIVE",
    "VDBFILTERBTN",      "VDBFILTERBTNA",     "VDBFILTERBAR",      "VDBFILTERBARC",
    "VBTNCBADD12",       "VBTNCBINS12",       "VBTNFORMAT10",      "VBTNEDITWIN10",
    "VBTNSEEK16",        "VBTNERASE16",       "VDBLOOKUPDETAIL12", "VDBLOOKUPSELECT12",
};

// Reads from the Qt resource system; a missing resource and an empty file both give an empty
// array, which Load treats as missing.
QByteArray GlyphResourceData(const String& ResourceName) {
  QFile File(QStringLiteral(":/velmcomp/glyphs/%1.bmp").arg(ResourceName));
  if (!File.open(QIODevice::ReadOnly)) return QByteArray();
  return File.readAll();
}

void TvGlyphsRec::Load() {
  // Clearing first makes Load usable for a reload; the old bitmaps are freed before new ones are
  // read.
  Clear();
  MinScaleRatioWhenResized = 1.5;
  ScaleRatioStepForResize = 0.5;
  UseStyleCheckbox = false;
  // Slots start as null pointers; if a resource is missing the throw leaves later slots null and
  // ResizedBmp and StyleBmp unset.
  BmpArray.resize(GlyphCount);
  for (int I = 0; I < GlyphCount; ++I) {
    auto Bmp = std::make_unique<TBitmap>();
    const String Name = QString::fromLatin1(GlyphResourceNames[I]);
    const QByteArray Data = GlyphResourceData(Name);
    if (Data.isEmpty()) throw EResNotFound(QStringLiteral("Resource %1 not found").arg(Name));
    Bmp->LoadFromBytes(Data);
    // Indexes 2 and 3 are the check box glyphs and are drawn opaque; every other glyph is
    // transparent.
    Bmp->SetTransparent(I != 2 && I != 3);
    BmpArray[I] = std::move(Bmp);
  }
  ResizedBmp = std::make_unique<TBitmap>();
  StyleBmp = std::make_unique<TBitmap>();
  StyleBmp->SetTransparent(false);
}

void TvGlyphsRec::Clear() {
  BmpArray.clear();
  ResizedBmp.reset();
  StyleBmp.reset();
}

void InitGlobalGlyphs() { GlobalGlyphs().Load(); }
void FreeGlobalGlyphs() { GlobalGlyphs().Clear(); }

double TvGlyphsRec::RecalcScaleRatio(double ScaleRatio) const {
  // A non-positive step would divide by zero, so it also disables enlarging.
  if (ScaleRatio < MinScaleRatioWhenResized || ScaleRatioStepForResize <= 0) return 1.0;
  // Example: 1.75 / 0.5 = 3.5, floor 3, times 0.5 gives 1.5; 1.4 is below the 1.5 minimum and
  // gives 1.0.
  return std::floor(ScaleRatio / ScaleRatioStepForResize) * ScaleRatioStepForResize;
}

namespace {

// Draws the desktop style's check box over the whole of Bmp.
void DrawStyleCheckbox(TBitmap* Bmp, bool Checked) {
  // Fills with the window colour first so the style's check box has a plain background.
  QImage Image(12, 12, QImage::Format_RGB32);
  Image.fill(ColorToQColor(clWindow));
  // Style drawing needs a QApplication; without one a plain black box with a drawn tick is used.
  if (auto* App = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    (void)App;
    QPainter Painter(&Image);
    QStyleOptionButton Option;
    Option.rect = QRect(0, 0, 12, 12);
    Option.palette = QApplication::palette();
    Option.state = QStyle::State_Enabled | (Checked ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &Option, &Painter);
  } else {
    QPainter Painter(&Image);
    Painter.setPen(Qt::black);
    Painter.drawRect(0, 0, 11, 11);
    if (Checked) {
      Painter.drawLine(2, 6, 5, 9);
      Painter.drawLine(5, 9, 9, 2);
    }
  }
  Bmp->SetImage(Image);
}

}  // namespace

// Lookup order: the set passed in, then the global custom set, then the built-in bitmap.
TBitmap* TvGlyphsRec::BmpFromIndex(int GlyphIndex, double ScaleRatio, TvCustomGlyphs* CustomGlyphs) {
  TBitmap* Result = nullptr;
  if (CustomGlyphs) Result = CustomGlyphs->GlyphForIndex(GlyphIndex);
  if (!Result) {
    if (TvCustomGlyphs* Global = VelmCompConfig().Global_CustomGlyphs) Result = Global->GlyphForIndex(GlyphIndex);
  }
  // The range check matters for GlyphIndexEllipsis (101), which only custom sets can answer.
  if (!Result && GlyphIndex >= 0 && GlyphIndex < int(BmpArray.size())) Result = BmpArray[GlyphIndex].get();
  // The style check box overrides custom and built-in check glyphs alike, and is redrawn into the
  // same StyleBmp on every call.
  if (UseStyleCheckbox && (GlyphIndex == 2 || GlyphIndex == 3) && StyleBmp) {
    DrawStyleCheckbox(StyleBmp.get(), GlyphIndex == 3);
    Result = StyleBmp.get();
  }
  const double Ratio = RecalcScaleRatio(ScaleRatio);
  // Enlarges only when the rounded ratio exceeds 1.0; for example a 16x16 glyph at ratio 2.0
  // becomes 32x32.
  if (Result && Ratio > 1.0 && ResizedBmp && !Result->Empty()) {
    const int W = int(Round(Result->Width() * Ratio));
    const int H = int(Round(Result->Height() * Ratio));
    // Nearest-neighbour keeps the glyph's pixels, and with them its transparent colour.
    const QImage Scaled = Result->ToImage().scaled(W, H, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Transparency is turned off while the new image is set, then the source's colour rule and
    // flag are copied back.
    ResizedBmp->SetTransparent(false);
    ResizedBmp->SetImage(Scaled);
    if (Result->TransparentMode() == tmFixed) ResizedBmp->SetTransparentColor(Result->TransparentColor());
    else ResizedBmp->SetTransparentMode(tmAuto);
    ResizedBmp->SetTransparent(Result->Transparent());
    Result = ResizedBmp.get();
  }
  return Result;
}

int TvGlyphsRec::RecordIndicatorIndex(bool ActiveRecord, bool Multiselected, bool ReadOnly, TDataSetState State) {
  if (ActiveRecord) {
    // Edit and insert states win over multiselection, which wins over read-only; for example an
    // active, multiselected row in edit mode gets 19.
    if (State == dsEdit) return 19;
    if (State == dsInsert) return 20;
    if (Multiselected) return 23;
    if (ReadOnly) return 21;
    return 18;
  }
  // Rows other than the active one show only the multiselect mark.
  return Multiselected ? 22 : -1;
}

int TvGlyphsRec::ButtonIndex(const String& ButtonName) {
  const String Name = AnsiUpperCase(ButtonName);
  int Result = -1;
  // An empty name would be contained in every resource name, so it is answered with -1 up front.
  if (Name.isEmpty()) return Result;
  // Later matches overwrite earlier ones; for example "12" matches 28, 29, 34 and 35 and gives 35.
  for (int I = 28; I <= 35; ++I)
    if (QString::fromLatin1(GlyphResourceNames[I]).contains(Name)) Result = I;
  return Result;
}

int TvGlyphsRec::SortWidth(double ScaleRatio) const {
  // Zero when the set is not loaded.
  if (BmpArray.size() < 2) return 0;
  // The wider of the two sort arrows (indexes 0 and 1), so the column reserves room for either.
  const int W = std::max(BmpArray[0]->Width(), BmpArray[1]->Width());
  return int(Round(W * RecalcScaleRatio(ScaleRatio)));
}

int TvGlyphsRec::FilterWidth(double ScaleRatio) const {
  if (BmpArray.size() < 26) return 0;
  // The wider of the inactive and active filter buttons (indexes 24 and 25).
  const int W = std::max(BmpArray[24]->Width(), BmpArray[25]->Width());
  return int(Round(W * RecalcScaleRatio(ScaleRatio)));
}

// ---- custom glyphs -----------------------------------------------------------------------

TvCustomGlyphs::TvCustomGlyphs(TComponent* AOwner) : TComponent(AOwner) {
  // Every slot gets an empty bitmap, so the getters never return null and empty slots fall back to
  // the built-in glyph through GlyphForIndex.
  for (auto* P : {&FSortUp, &FSortDown, &FFilter, &FFilterActive, &FFilterBar, &FFilterBarClear, &FCheckFalse,
                  &FCheckTrue, &FMemoEmpty, &FMemo, &FPictureEmpty, &FPicture, &FBtnFormat, &FBtnEditWin,
                  &FBtnLookupSelect, &FBtnLookupDetail, &FBtnEllipsis}) {
    *P = std::make_unique<TBitmap>();
    (*P)->SetTransparent(true);
  }
}

TvCustomGlyphs::~TvCustomGlyphs() {
  // No control may be handed a glyph of a set that is gone.
  TVelmCompConfig& Cfg = VelmCompConfig();
  // Drops the registration only when it points at this set, leaving another set's registration
  // alone.
  if (Cfg.Global_CustomGlyphs == this) Cfg.Global_CustomGlyphs = nullptr;
}

void TvCustomGlyphs::AssignGlyph(TBitmap* Target, TBitmap* Value) {
  // A null Value empties the slot to size 0, which hands that role back to the built-in glyph.
  if (Value) Target->Assign(Value);
  else Target->SetSize(0, 0);
  Target->SetTransparent(true);
}

void TvCustomGlyphs::SetUseAsGlobalGlyphs(bool Value) {
  // Repeating the current value does nothing, so a set that lost the registration to another set
  // does not get it back by setting true again.
  if (Value == FUseAsGlobalGlyphs) return;
  FUseAsGlobalGlyphs = Value;
  TVelmCompConfig& Cfg = VelmCompConfig();
  // Turning it on replaces any other set's registration; that other set's own flag stays true.
  if (Value) Cfg.Global_CustomGlyphs = this;
  else if (Cfg.Global_CustomGlyphs == this) Cfg.Global_CustomGlyphs = nullptr;
}

TBitmap* TvCustomGlyphs::GlyphForIndex(int GlyphIndex) const {
  TBitmap* Bmp = nullptr;
  switch (GlyphIndex) {
    case 0: Bmp = FSortUp.get(); break;
    case 1: Bmp = FSortDown.get(); break;
    case 2: Bmp = FCheckFalse.get(); break;
    case 3: Bmp = FCheckTrue.get(); break;
    // The three memo variants share one custom bitmap, as do the picture variants below.
    case 4: case 5: case 6: Bmp = FMemoEmpty.get(); break;
    case 7: case 8: case 9: Bmp = FMemo.get(); break;
    case 10: case 11: case 12: Bmp = FPictureEmpty.get(); break;
    case 13: case 14: case 15: Bmp = FPicture.get(); break;
    case 24: Bmp = FFilter.get(); break;
    case 25: Bmp = FFilterActive.get(); break;
    case 26: Bmp = FFilterBar.get(); break;
    case 27: Bmp = FFilterBarClear.get(); break;
    case 30: Bmp = FBtnFormat.get(); break;
    case 31: Bmp = FBtnEditWin.get(); break;
    case 34: Bmp = FBtnLookupDetail.get(); break;
    case 35: Bmp = FBtnLookupSelect.get(); break;
    case GlyphIndexEllipsis: Bmp = FBtnEllipsis.get(); break;
    // Indexes without a custom slot (16 to 23, 28, 29, 32, 33) always fall through to the built-in
    // glyph.
    default: break;
  }
  // A zero-width bitmap counts as unset so the caller falls back.
  return Bmp && Bmp->Width() > 0 ? Bmp : nullptr;
}

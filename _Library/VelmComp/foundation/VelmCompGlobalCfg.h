// The component library's one global configuration, its general component event,
// the shared small types of the library, the glyph set every grid draws from and
// the named colour looks of the grids.
#pragma once

#include "System.h"
#include "Sets.h"
#include "SysExcept.h"
#include "Variants.h"
#include "Classes.h"
#include "DB.h"
#include "Graphics.h"
#include "Controls.h"
#include "Dialogs.h"
#include "GridTypes.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TForm;
class TStrings;
class TColumn;          // a column of the data grid
class TvCustomGlyphs;

// ---- shared event and procedure types ----------------------------------------
using TVelmCompGeneralEvent =
    std::function<void(TObject* Sender, int EventID, TObject* Param1, TObject* Param2, Variant& Value)>;
using TProcOnHelp = std::function<void(TForm* Form, int HelpContext)>;
using TExitControlEvent = std::function<void(TObject* Sender, TField* Field, bool& CanExit)>;
using TLoadFieldsPropsProc = std::function<void(TDataSet* DS)>;
using TAnchorClickEvent = std::function<void(TObject* Sender, const String& LinkName)>;
using TGetParameter = std::function<void(TObject* Sender, String& ParamStr)>;
using TChangeScaleEvent = std::function<void(int M, int D, bool isDpiChange, double ScaleRatio)>;
using TLinkClickEvent =
    std::function<void(TObject* Sender, TDataSet* DataSet, TColumn* Column, TField* Field, const Variant& Value)>;

// ---- shared enumerations ----------------------------------------------------------
// What an exporter, report or print does with the file it wrote.
enum TActionAfter { aaNone, aaShow, aaPrint };
// The kind of source an exporter, printer or find dialog reads.
enum TSourceType { stGrid, stDataset, stRecView, stTreeView, stStringGrid };
enum TSearchingType { stFindFirst, stFindNext, stFindPrev };
// The picture kinds the picture helpers detect and convert. Scoped, because the
// group box's TGradientType has a gtNone of its own: TvGraphicType::gtBMP.
enum class TvGraphicType { gtNone, gtError, gtBMP, gtJPG, gtPNG, gtEMF, gtOther };
// The named colour looks of the grids (colours in GridLookStyleDef).
enum TGridLookStyles {
  grs_Default, grsBlueOffice, grsBlueNavy, grsBlueVista, grsSilverLight, grsSilverDark, grsSilverMonochrome,
  grsBlackOffice, grsOlive, grsYellow, grsOrange, grsGreen, grsBrown, grsKhaki
};
constexpr int GridLookStyleCount = 14;
enum TGlyphLookStyles { glsStandard, glsFlatBlack, glsFlatGray };
enum TAlignmentDefault { tadDefault, tadLeft, tadCenter, tadRight };
enum TFontStyleDefault { fsdDefault, fsdNormal, fsdBold, fsdItalic, fsdUnderline };
using TFontStylesDefault = TSet<TFontStyleDefault>;
enum TFrameType { ft3D, ftSingleLine, ftDoubleLine, ftNone };
enum TGradientType { gtNone, gtVertical, gtHorizontal };
enum TvLinkType { ltNone, ltUserDefined, ltHTTP, ltMailTo };
enum TvDataBarText { dbtValue, dbtPercent, dbtNothing };
enum TvStatusBarType { sbtProgressBar, sbtDots, sbtCircles, sbtEllipses, sbtSignalStrength, sbtPie };
enum TCheckboxUpdateMode { chmCheckboxClick, chmItemDblClick, chmItemClick };

// TAnchorInfo (one anchor piece of markup text) is declared in vHTMLDrawText.h.

// Raised with a message by the report engines; template errors carry their number
// and the position of the failing tag in the text being processed (-1: not known).
class TReportException : public Exception {
public:
  using Exception::Exception;
  TReportException(const String& Msg, int Code, int Position = -1)
      : Exception(Msg), FCode(Code), FPosition(Position) {}
  String ClassName() const override { return QStringLiteral("TReportException"); }
  int Code() const { return FCode; }
  int Position() const { return FPosition; }
  void SetPosition(int Value) { FPosition = Value; }

private:
  int FCode = -1;
  int FPosition = -1;
};
// A resource of the program that is not there.
POLY_DECLARE_EXCEPTION(EResNotFound, Exception)

// ---- the general component event -------------------------------------------------
// Ids of the notifications the library's components send through
// Global_OnVelmCompGeneralEvent.
constexpr int VCGE_FilterValueText = 1;   // filter dialog: Value is a condition's value text
constexpr int VCGE_FilterCondition = 2;   // filter dialog: Value is a whole condition
constexpr int VCGE_FormShow = 1001;       // dialog base forms: shown
constexpr int VCGE_FormActivate = 1002;   // dialog base forms: activated
constexpr int VCGE_FormClose = 1009;      // dialog base forms: closing
constexpr int VCGE_Created = 1101;        // end of a component's constructor
constexpr int VCGE_Loaded = 1102;         // end of a component's Loaded

// ---- sub-records of the configuration -------------------------------------------
struct TPropSaveCfg {
  String Suffix_BlockSaveItems;
  String FieldList_UseNewWidth;
  bool Grids_UseGlobalSetting = false;
};

struct TvGroupBoxCfg {
  TColor DefaultCaptionColor = 0;
  TColor DefaultFontColor = 0;
  int DefaultCaptionHeight = 0;
  TColor DefaultBkColor = 0;
  bool UseSimpleTabColor = false;
};

struct TvDBComponentsCfg {
  bool JPGAsDefault = false;
  bool VisibilityFromField_AutoHide = false;
  bool VisibilityFromField_AutoShow = false;
  bool ReloadItemsShowCursor = false;
  bool ShowSimpleLookupHint = false;
  TCursor RequeryCursorType = 0;
  TExitControlEvent ExitControlEvent;

  // May the user leave the data-aware control Sender bound to F? A required field
  // without a value asks ExitControlEvent; when it says no, Sender gets the focus back.
  bool DoExitControl(TControl* Sender, TField* F) const;
};

// The record operations a grid asks the application's permission for.
enum TGridRightsOperation { groEdit, groNew, groDelete };
// May the user do Operation in Grid (a TvDBGrid)? Unset: always.
using TCheckGridRightsEvent = std::function<bool(TObject* Grid, TGridRightsOperation Operation)>;

struct TvDBGridCfg {
  TGridDrawingStyle DefaultDrawingStyle = gdsClassic;
  TGridLookStyles DefaultGridLookStyle = grs_Default;
  TGlyphLookStyles DefaultGlyphLookStyle = glsStandard;
  bool FilterListUseColumnAlignment = false;
  bool FilterListBoldSelectAll = false;
  bool FilterMultiFieldForcedOn = false;
  int FilterConditionMaxItems = 0;
  String CellSingleLineEOLSeparator;
  bool FontColorReadOnly_EditingOnly = false;
  bool ColorRequiredField_EditingOnly = false;
  TCheckGridRightsEvent OnCheckGridRights;
};

struct TvDBToolCfg {
  String SQLScript_StringFieldQuotes;
  String SQLScript_CommandSeparator;
  String SQLScript_BooleanTrueValue;
  String SQLScript_BooleanFalseValue;
  String SQLScript_ReservedKeywords;
  TOpenOptions FileDialog_Options;
  TNotifyEvent FileDialog_InitDialogEvent;
  String vDlg_DefaultFont;
  int vDlg_DefaultSize = 0;
  TAnchorClickEvent vDlg_AnchorClick;
  TGridDrawingStyle vDlg_GridDrawingStyle = gdsClassic;
  bool vDlg_BlockStoringGridFields = false;
  String vpictool_LastFileName;
  bool BlobField_ftBlobAsMemo = false;

  // True when s stands in the reserved-word list (letter case ignored). This is a
  // substring test on "word,": the tail of a listed word counts too.
  bool IsReservedKeyword(const String& s) const;
};

struct TvDBFieldDefaultsCfg {
  String DefaultFloatDisplayFormat;
  String DefaultFloatEditFormat;
  String DefaultBoolDisplayFormat;
  String DefaultDateTimeDisplayFormat;
  String DefaultTimeDisplayFormat;
  TLoadFieldsPropsProc LoadFieldsPropsProc;
  TStrings* InternalSQLLog = nullptr;  // not owned
  String InternalLogSeparator;
};

struct TvDBFieldsCfg {
  TNotifyEvent OnSetDefaultGridColumns;
  bool SetFixedCol = false;
};

struct TvDBFilterCfg {
  QChar FilterWildCardChar;
  QChar SQLWildCardChar;
  String FilterLikeOperator;
  String SQLLikeOperator;
  String NullEqualStr;
  String NotNullEqualStr;
  String DateFormat;  // empty: the locale's short date format
  std::array<String, 2> BooleanString;  // [false], [true]
  QChar TableQuoteStart;
  QChar TableQuoteStop;
  QChar FieldQuoteStart;
  QChar FieldQuoteStop;
  bool ShowDelQuotes = false;
  bool ShowCaseSensitive = false;
  bool HideFieldNames = false;
  QChar DecimalSeparator;
};

struct TvDBFindCfg {
  bool ShowDelQuotes = false;
  bool ShowIgnoreDiacritics = false;
  TNotifyEvent OnFoundEvent;
  int LastOptIndex = 0;
  bool LastCaseSens = false;
  String LastFindStr;
};

struct TvDBGridPropsCfg {
  bool HideCellParams = false;
  bool HideTitleFilterBtn = false;
  bool HideTitleFilterText = false;
  bool HideGridStyles = false;
  int HideTitleGroups = 0;  // read through GetConfig_OnOffAuto
};

struct TvDBExportCfg {
  bool UseDisableControl = false;
};

struct TvDBPrintCfg {
  String PrintData_Dir;  // empty: the application folder
};

struct TvDBPrintDirectCfg {
  int HMarginMM = 0;
  int VMarginMM = 0;
  double LineSpaceRatio = 0;
  int PreviewMaxWidth = 0;
  bool BooleanAsCheckBox = false;
};

struct TvDBSortCfg {
  bool SortFieldList = false;
  String DefaultPath;
};

struct TRTFRepDlgCfg {
  int LastLangVerIndex = 0;
  bool ExportExcelNoFileName = false;
};

// ---- the configuration record ----------------------------------------------------
// Object references in it are not owned.
struct TVelmCompConfig {
  TvCustomGlyphs* Global_CustomGlyphs = nullptr;
  TObject* Global_PropSaveFile = nullptr;  // a TPropSaveFile
  TProcOnHelp Global_ProcOnHelp;
  String Global_HelpDirectory;
  TObject* Global_HTMLHintComponent = nullptr;
  TPicture* Global_HTMLHintPicture = nullptr;
  TVelmCompGeneralEvent Global_OnVelmCompGeneralEvent;
  TPropSaveCfg PropSaveCfg;
  TvGroupBoxCfg vGroupBoxCfg;
  TvDBComponentsCfg vDBComponentsCfg;
  TvDBGridCfg vDBGridCfg;
  TvDBToolCfg vDBToolCfg;
  TvDBFieldDefaultsCfg vDBFieldDefaultsCfg;
  TvDBFieldsCfg vDBFieldsCfg;
  TvDBFilterCfg vDBFilterCfg;
  TvDBFindCfg vDBFindCfg;
  TvDBGridPropsCfg vDBGridPropsCfg;
  TvDBExportCfg vDBExportCfg;
  TvDBPrintCfg vDBPrintCfg;
  TvDBPrintDirectCfg vDBPrintDirectCfg;
  TvDBSortCfg vDBSortCfg;
  TRTFRepDlgCfg RTFRepDlgCfg;

  // -1 gives false, 1 gives true, any other value gives AutoValue.
  static bool GetConfig_OnOffAuto(int CfgValue, bool AutoValue);
  // Calls Global_ProcOnHelp when it is assigned.
  void DoProcOnHelp(TForm* Form, int HelpContext) const;
  // Calls Global_OnVelmCompGeneralEvent when it is assigned; else Value stays as it is.
  void DoVelmCompGeneralEvent(TObject* Sender, int EventID, TObject* Param1, TObject* Param2, Variant& Value) const;
  // The same with no parameters and a value of 0 that is thrown away afterwards.
  void DoVelmCompGeneralEventSimple(TObject* Sender, int EventID) const;
};

// The library's one configuration. The first call sets it up: the defaults, then the
// grid look table, then the glyph set.
TVelmCompConfig& VelmCompConfig();
// Sets every default of Cfg (the help and sort folders from the application folder).
void InitConfigDefaults(TVelmCompConfig& Cfg);
// The default background of the group box: the body colour of the style's tab page.
TColor CalcDefaultBkColor();

// ---- grid looks ------------------------------------------------------------------------
struct TGridLookStyleDef {
  String StyleName;
  TColor GradientStartColor = 0;
  TColor GradientEndColor = 0;
  TColor TitleFontColor = 0;
  TColor TextFontColor = 0;
  TColor TextBkColor = 0;
  TColor TextBkColorActiveRow = 0;
  TColor TextBkColorOddRow = 0;
};
using TGridLookStyleTable = std::array<TGridLookStyleDef, GridLookStyleCount>;

// The table of the 14 looks, indexed by TGridLookStyles.
TGridLookStyleTable& GridLookStyleTable();
const TGridLookStyleDef& GridLookStyleDef(TGridLookStyles Style);
// Fills Table with the built-in looks.
void InitGridLookStyles(TGridLookStyleTable& Table);
// Clears Strings and adds the 14 look names in table order.
void GetGridLookStyleNames(TStrings* Strings);

// ---- glyph set ---------------------------------------------------------------------------
constexpr int GlyphCount = 36;
constexpr int GlyphIndexEllipsis = 101;
// Resource names of the built-in glyphs, by glyph index.
extern const std::array<const char*, GlyphCount> GlyphResourceNames;

// The shared glyphs of the grids, the record view and the data-aware controls.
struct TvGlyphsRec {
  std::vector<std::unique_ptr<TBitmap>> BmpArray;  // GlyphCount bitmaps, by glyph index
  std::unique_ptr<TBitmap> ResizedBmp;  // receives enlarged copies, one at a time
  std::unique_ptr<TBitmap> StyleBmp;    // receives the style's check box
  double MinScaleRatioWhenResized = 1.5;
  double ScaleRatioStepForResize = 0.5;
  bool UseStyleCheckbox = false;

  // Below the minimum ratio 1.0, else Ratio truncated down to a multiple of the step.
  double RecalcScaleRatio(double ScaleRatio) const;
  // The glyph for GlyphIndex at ScaleRatio: a custom one (CustomGlyphs, else the
  // global custom set) when there is one, else the built-in one; nullptr when there
  // is none. The bitmap is borrowed; an enlarged one is ResizedBmp, valid until the
  // next call.
  TBitmap* BmpFromIndex(int GlyphIndex, double ScaleRatio, TvCustomGlyphs* CustomGlyphs = nullptr);

  static int SortIndex(bool Desc) { return Desc ? 1 : 0; }
  static int CheckIndex(bool Checked) { return Checked ? 3 : 2; }
  static int MemoIndex(bool Empty, int TypeIndex) { return (Empty ? 4 : 7) + TypeIndex; }
  static int PictureIndex(bool Empty, int TypeIndex) { return (Empty ? 10 : 13) + TypeIndex; }
  static int FilterIndex(bool Active) { return Active ? 25 : 24; }
  static int FilterBarIndex(bool Active) { return Active ? 27 : 26; }
  static int TitleExIndex(bool FilterActive) { return FilterActive ? 17 : 16; }
  static int EllipsisIndex() { return GlyphIndexEllipsis; }
  // The record indicator for a row, or -1 for none.
  static int RecordIndicatorIndex(bool ActiveRecord, bool Multiselected, bool ReadOnly, TDataSetState State);
  // The button glyph whose resource name contains ButtonName (the last of 28..35), or -1.
  static int ButtonIndex(const String& ButtonName);

  int SortWidth(double ScaleRatio) const;
  int FilterWidth(double ScaleRatio) const;

  // Loads the built-in bitmaps; raises EResNotFound when one is missing.
  void Load();
  // Frees every bitmap.
  void Clear();
};

TvGlyphsRec& GlobalGlyphs();
void InitGlobalGlyphs();
void FreeGlobalGlyphs();
// Bytes of a built-in glyph's BMP file, empty when there is no such resource.
QByteArray GlyphResourceData(const String& ResourceName);

// ---- custom glyphs -----------------------------------------------------------------------
// Bitmaps that replace the built-in glyphs of the same roles, for the controls that
// name this component, or for all controls when UseAsGlobalGlyphs is set.
class TvCustomGlyphs : public TComponent {
public:
  explicit TvCustomGlyphs(TComponent* AOwner);
  ~TvCustomGlyphs() override;

  TBitmap* SortUp() const { return FSortUp.get(); }
  void SetSortUp(TBitmap* Value) { AssignGlyph(FSortUp.get(), Value); }
  TBitmap* SortDown() const { return FSortDown.get(); }
  void SetSortDown(TBitmap* Value) { AssignGlyph(FSortDown.get(), Value); }
  TBitmap* Filter() const { return FFilter.get(); }
  void SetFilter(TBitmap* Value) { AssignGlyph(FFilter.get(), Value); }
  TBitmap* FilterActive() const { return FFilterActive.get(); }
  void SetFilterActive(TBitmap* Value) { AssignGlyph(FFilterActive.get(), Value); }
  TBitmap* FilterBar() const { return FFilterBar.get(); }
  void SetFilterBar(TBitmap* Value) { AssignGlyph(FFilterBar.get(), Value); }
  TBitmap* FilterBarClear() const { return FFilterBarClear.get(); }
  void SetFilterBarClear(TBitmap* Value) { AssignGlyph(FFilterBarClear.get(), Value); }
  TBitmap* CheckFalse() const { return FCheckFalse.get(); }
  void SetCheckFalse(TBitmap* Value) { AssignGlyph(FCheckFalse.get(), Value); }
  TBitmap* CheckTrue() const { return FCheckTrue.get(); }
  void SetCheckTrue(TBitmap* Value) { AssignGlyph(FCheckTrue.get(), Value); }
  TBitmap* MemoEmpty() const { return FMemoEmpty.get(); }
  void SetMemoEmpty(TBitmap* Value) { AssignGlyph(FMemoEmpty.get(), Value); }
  TBitmap* Memo() const { return FMemo.get(); }
  void SetMemo(TBitmap* Value) { AssignGlyph(FMemo.get(), Value); }
  TBitmap* PictureEmpty() const { return FPictureEmpty.get(); }
  void SetPictureEmpty(TBitmap* Value) { AssignGlyph(FPictureEmpty.get(), Value); }
  TBitmap* Picture() const { return FPicture.get(); }
  void SetPicture(TBitmap* Value) { AssignGlyph(FPicture.get(), Value); }
  TBitmap* BtnFormat() const { return FBtnFormat.get(); }
  void SetBtnFormat(TBitmap* Value) { AssignGlyph(FBtnFormat.get(), Value); }
  TBitmap* BtnEditWin() const { return FBtnEditWin.get(); }
  void SetBtnEditWin(TBitmap* Value) { AssignGlyph(FBtnEditWin.get(), Value); }
  TBitmap* BtnLookupSelect() const { return FBtnLookupSelect.get(); }
  void SetBtnLookupSelect(TBitmap* Value) { AssignGlyph(FBtnLookupSelect.get(), Value); }
  TBitmap* BtnLookupDetail() const { return FBtnLookupDetail.get(); }
  void SetBtnLookupDetail(TBitmap* Value) { AssignGlyph(FBtnLookupDetail.get(), Value); }
  TBitmap* BtnEllipsis() const { return FBtnEllipsis.get(); }
  void SetBtnEllipsis(TBitmap* Value) { AssignGlyph(FBtnEllipsis.get(), Value); }

  // True registers this set as the global one. False takes the registration back
  // when this set holds it; freeing the set does the same.
  bool UseAsGlobalGlyphs() const { return FUseAsGlobalGlyphs; }
  void SetUseAsGlobalGlyphs(bool Value);

  // The bitmap of this set that answers GlyphIndex, when it holds a picture;
  // else nullptr.
  TBitmap* GlyphForIndex(int GlyphIndex) const;

private:
  static void AssignGlyph(TBitmap* Target, TBitmap* Value);

  std::unique_ptr<TBitmap> FSortUp, FSortDown, FFilter, FFilterActive, FFilterBar, FFilterBarClear, FCheckFalse,
      FCheckTrue, FMemoEmpty, FMemo, FPictureEmpty, FPicture, FBtnFormat, FBtnEditWin, FBtnLookupSelect,
      FBtnLookupDetail, FBtnEllipsis;
  bool FUseAsGlobalGlyphs = false;
};

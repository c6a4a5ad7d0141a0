/*
 * Prints the data behind a grid, dataset, record view, tree view or typed string grid by filling
 * an RTF report template. On first activation the form measures each column's widest text and its
 * sum's room into Cols, then picks paper orientation and font size so a line fits the capacity
 * tables. MakeReport writes the template for the chosen paper into the print data folder if it is
 * missing, takes the first free output name and runs the engine. The engine's user-calc callback
 * asks for the ReportName, Date, Header, Line and Footer tags, which BuildPrintText builds from
 * Cols, FGap and the running sums. MeasureWidths must run before LineWidth, AutoFormat or
 * ComputeColumnWidths, and ComputeColumnWidths and clearing the sums must precede Execute.
 */
#include "vDBPrint.h"

#include "DB.h"
#include "DBGrids.h"
#include "Encoding.h"
#include "Forms.h"
#include "SysUtils.h"
#include "TreeNodes.h"
#include "VelmCompGlobalCfg.h"
#include "vDBGrid.h"
#include "vDBRecView.h"
#include "vStringGridEd.h"
#include "vdbtool.h"
#include "vdlg.h"
#include "vtool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "TVDBPRINTFORM_dfm.inc"

// The one instance RunDBDlgForm creates and shows.
TvDBPrintForm* vDBPrintForm = nullptr;

// Characters per line, rows indexed by PaperIndex (0..5) and columns by FontIndex (0..6); within a
// row the capacity falls as the index rises.
const int PrintCharsPerLine[6][7] = {
    {138, 118, 103, 92, 82, 75, 68},  {203, 174, 152, 135, 121, 110, 101}, {138, 118, 103, 92, 82, 75, 68},
    {187, 160, 142, 126, 117, 107, 95}, {138, 118, 103, 92, 82, 75, 68},  {245, 208, 185, 160, 144, 131, 120}};
// Lines per page, indexed like PrintCharsPerLine; UpdateInfo divides the line count by it to
// estimate pages.
const int PrintLinesPerPage[6][7] = {
    {105, 90, 79, 70, 64, 57, 49}, {70, 60, 52, 46, 42, 38, 35}, {98, 86, 75, 67, 62, 56, 48},
    {70, 60, 52, 46, 42, 38, 35},  {128, 111, 97, 87, 80, 72, 64}, {70, 60, 52, 46, 42, 38, 35}};

namespace {

const char* const SCreatingReport = "Creating of report...";
const char* const SReportError = "Error during creating of report.";
// Thrown by ComputeColumnWidths when the chosen columns cannot fit the line.
const char* const STooWide = "Data to print is too wide, unselect some columns or select smaller font size.";

// The page of one template: size, margins, header and footer distance, paper
// code (0: none written), landscape, and the footer's centre and right tab stops.
struct TPageDef {
  // Page sizes, margins and header/footer distances go straight into the RTF page and section
  // words.
  int W, H, L, R, T, B, HeaderY, FooterY, Paper;
  bool Landscape;
  int TabC, TabR;
};
// One definition per template number 1..6, which is PaperIndex() + 1.
const TPageDef kPages[6] = {
    {11906, 16838, 900, 926, 1438, 1079, 719, 543, 0, false, 5040, 10080},
    {16838, 11906, 900, 1178, 1438, 924, 719, 544, 9, true, 7380, 14760},
    {12242, 15842, 902, 1082, 1417, 1077, 719, 544, 1, false, 5040, 10260},
    {15842, 12242, 902, 1179, 1417, 924, 719, 544, 1, true, 6840, 13680},
    {12242, 20163, 902, 1083, 1417, 1077, 719, 544, 5, false, 5040, 10260},
    {20163, 12242, 1080, 1179, 1417, 924, 719, 544, 5, true, 9000, 17820}};

// Content in the chain of conditions on the font size FS: size 12 down to 7,
// else 6; each branch sets 2 x FS half-points.
QByteArray SizeChain(const QByteArray& Content) {
  // Six nested branches for sizes 12 down to 7, each doubling the size for \fs (12 gives \fs24), a
  // fallback of \fs12, then one ENDIIF per opened IIF.
  QByteArray S;
  for (int Size = 12; Size >= 7; --Size)
    S += "\\\\IIF(FS=" + QByteArray::number(Size) + ")\\\\{\\fs" + QByteArray::number(Size * 2) + " " + Content +
         "}\\\\ELSEIIF\\\\";
  S += "{\\fs12 " + Content + "}";
  for (int I = 0; I < 6; ++I) S += "\\\\ENDIIF\\\\";
  return S;
}

// Single thin bottom border, used under the report name and the column titles; kRuleAbove draws
// the rule over the page footer and the sums.
const char* const kRuleBelow = "\\brdrb\\brdrs\\brdrw10\\brsp20 ";
const char* const kRuleAbove = "\\brdrt\\brdrs\\brdrw10\\brsp20 ";

// Escapes a text for the document: the RTF specials as hex escapes (so no
// two backslashes in a row, which the engine would read as a tag, can form).
String EscapePrintText(const String& S) {
  // Applied after fitting, so widths count the raw characters; e.g. "a{b" becomes "a\'7bb".
  String Out;
  Out.reserve(S.size());
  for (QChar C : S) {
    switch (C.unicode()) {
      case '\\': Out += QLatin1String("\\'5c"); break;
      case '{': Out += QLatin1String("\\'7b"); break;
      case '}': Out += QLatin1String("\\'7d"); break;
      default: Out += C;
    }
  }
  return Out;
}

// A one-line text: line breaks and tabs count as one blank each.
String OneLine(String S) {
  // Every control character below 32 becomes a blank, so a cell always stays on one line.
  for (QChar& C : S)
    if (C.unicode() < 32) C = u' ';
  return S;
}

// The length of the longest line of a text.
int LongestLine(const String& S) {
  // MeasureWidths uses this so a multi-line value is as wide as its widest line, not its total
  // length.
  int Longest = 0;
  for (const String& L : SplitAtLineBreaks(S)) Longest = qMax(Longest, int(L.size()));
  return Longest;
}

// Cut to Width ("~" marks a cut), padded by Alignment.
String FitText(const String& Text, int Width, TAlignment Alignment) {
  // Width 5 turns "abcdefg" into "abcd~"; centring "ab" in 6 pads left to (6-2)/2+2 = 4 ("  ab")
  // and then right to 6. A width of 0 or less gives an empty text.
  String S = OneLine(Text);
  if (Width <= 0) return String();
  if (S.size() > Width) S = S.left(Width - 1) + u'~';
  const int Len = int(S.size());
  switch (Alignment) {
    case taRightJustify: return PadLeftChar(S, u' ', Width);
    case taCenter: return PadRightChar(PadLeftChar(S, u' ', (Width - Len) / 2 + Len), u' ', Width);
    default: return PadRightChar(S, u' ', Width);
  }
}

// Text wrapped in the style words of Style: bold innermost, underline outermost.
String Styled(const String& Text, TFontStyles Style) {
  // Each wrap goes around the previous one, so the first-applied style ends up innermost.
  String S = Text;
  if (Style.Contains(fsBold)) S = "\\b " + S + "\\b0 ";
  if (Style.Contains(fsItalic)) S = "\\i " + S + "\\i0 ";
  if (Style.Contains(fsUnderline)) S = "\\ul " + S + "\\ul0 ";
  return S;
}

// Numeric fields keep their full width and get sums.
bool IsNumeric(TField* F) { return dynamic_cast<TNumericField*>(F) != nullptr; }

// Numeric and date columns are never shrunk by ComputeColumnWidths.
bool IsNumericOrDate(TField* F) { return IsNumeric(F) || IsDateTimeField(F); }

// The room a column keeps for its sum beside its widest value: 2 characters, or
// what the sum's text needs beyond that value.
int SumRoom(const String& SumText, int WidestValue) { return qMax(2, int(SumText.size()) - WidestValue); }

// The type is read from row 1, the first data row, and stands for the whole column.
bool IsNumericColumn(TvStringGridEd* G, int Col) {
  const TvStringGridEdDataType T = G->GetDataType(Col, 1);
  return T == sgdNumber || T == sgdInteger;
}

}  // namespace

// Registers once per process; without an application object it returns unregistered, so a later
// call can still register.
void RegisterPrintCleanup() {
  static bool Registered = false;
  if (Registered || !QCoreApplication::instance()) return;
  Registered = true;
  // Runs while the application object is torn down, before the statics go.
  qAddPostRoutine(DeletePrintOutputs);
}

QByteArray PrintTemplate(int N) {
  if (N < 1 || N > 6) return QByteArray();
  const TPageDef& P = kPages[N - 1];
  auto Num = [](int V) { return QByteArray::number(V); };
  // One monospaced font only, since the columns are aligned with blanks.
  QByteArray S = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset238 Courier New;}}\r\n";
  S += "\\paperw" + Num(P.W) + "\\paperh" + Num(P.H) + "\\margl" + Num(P.L) + "\\margr" + Num(P.R) + "\\margt" +
       Num(P.T) + "\\margb" + Num(P.B);
  // Paper code 0 writes no \psz word.
  if (P.Paper) S += "\\psz" + Num(P.Paper);
  if (P.Landscape) S += "\\landscape";
  S += "\r\n\\sectd";
  // The section repeats the page settings so they also hold for the section.
  if (P.Landscape) S += "\\lndscpsxn";
  S += "\\pgwsxn" + Num(P.W) + "\\pghsxn" + Num(P.H) + "\\marglsxn" + Num(P.L) + "\\margrsxn" + Num(P.R) +
       "\\margtsxn" + Num(P.T) + "\\margbsxn" + Num(P.B) + "\\headery" + Num(P.HeaderY) + "\\footery" +
       Num(P.FooterY) + "\r\n";
  // Page header: the report name, then the column titles.
  S += "{\\header \\pard\\plain\\qc\\f0\\fs24";
  S += kRuleBelow;
  // The report name tag, then the column titles under a rule, sized by the FS chain.
  S += "{\\b \\\\ReportName\\\\}\\par\r\n\\pard\\plain\\f0";
  S += kRuleBelow;
  S += SizeChain("{\\b \\\\Header\\\\}") + "\\par}\r\n";
  // Page footer: the date, then "page / pages" at the right tab stop.
  S += "{\\footer \\pard\\plain\\f0\\fs18";
  S += kRuleAbove;
  // The date sits at the left, then two tabs move the page fields to the right tab stop.
  S += "\\tqc\\tx" + Num(P.TabC) + "\\tqr\\tx" + Num(P.TabR) +
       " \\\\Date\\\\\\tab\\tab {\\field{\\*\\fldinst PAGE }{\\fldrslt 1}} / "
       "{\\field{\\*\\fldinst NUMPAGES }{\\fldrslt 1}}\\par}\r\n";
  // Body: the lines, the sums under a rule, the printer setting.
  S += "\\pard\\plain\\f0 " + SizeChain("\\\\Line\\\\") + "\\par\r\n";
  S += "\\pard\\plain\\f0";
  S += kRuleAbove;
  S += SizeChain("\\\\Footer\\\\") + "\\par\r\n";
  S += "\\pard\\plain\\f0\\fs4 \\\\Info(SetPrinter)\\\\\\par\r\n}\r\n";
  return S;
}

// An empty setting means the application folder; otherwise the folder is created if needed,
// failing with an exception, and returned with a trailing separator.
String PrintDataFolder() {
  const String Dir = VelmCompConfig().vDBPrintCfg.PrintData_Dir;
  if (Dir.isEmpty()) return GetAppDir();
  if (!QDir().mkpath(Dir)) throw Exception(QStringLiteral("Cannot create folder \"%1\".").arg(Dir));
  return AddBackslash(Dir);
}

// Only printdata0.rtf to printdata100.rtf are tried; template files have another name and stay.
void DeletePrintOutputs() {
  const String Dir = VelmCompConfig().vDBPrintCfg.PrintData_Dir;
  // Unlike PrintDataFolder this never creates the folder; a missing file is just not removed.
  const String Folder = Dir.isEmpty() ? GetAppDir() : AddBackslash(Dir);
  for (int I = 0; I <= 100; ++I) QFile::remove(Folder + QStringLiteral("printdata%1.rtf").arg(I));
}

// Nothing is shown when the source cannot be resolved for its kind.
void ShowDBPrintForm(TSourceType Kind, TObject* Source, bool ShowFields, const String& Caption, bool ShowFilter) {
  TPrintSource S;
  if (!S.Resolve(Kind, Source)) return;
  RunDBDlgForm<TvDBPrintForm>(vDBPrintForm, [&](TvDBPrintForm* F) {
    F->RepCapt = Caption;
    F->Source = S;
    F->btFilter->SetEnabled(ShowFilter);
    F->btFields->SetEnabled(ShowFields);
    // Only grid sources get the working copy; DBGrid stays null for every other kind.
    if (Kind == stGrid) F->DBGrid = S.CreateWorkingGrid(F, F->DBGridsPS);
  });
}

void PrintDBGridToRTF(TCustomDBGrid* Grid, bool ShowFields, bool ShowFilter, const String& Caption) {
  ShowDBPrintForm(stGrid, Grid, ShowFields, Caption, ShowFilter);
}

// The prop-save object and its handlers exist before InitComponents; it is tied to the dialog
// prop-save afterwards.
TvDBPrintForm::TvDBPrintForm(TComponent* AOwner) : TvDBDlgBaseForm(AOwner, false) {
  DBGridsPS = new TDBGridsPropSave(this);
  DBGridsPS->SetName(QStringLiteral("DBGridsPS"));
  DBGridsPS->SetStoreColumnsProp(true);
  DBGridsPS->OnGetKeyString = [this](TComponent* Comp, String& Key) { DBGridsPSGetKeyString(Comp, Key); };
  DBGridsPS->OnProcComponents = [this](TCustomPropSave* S, TPropSaveAction A) { DBGridsPSProcComponents(S, A); };
  InitComponents();
  DBGridsPS->SetPropSaveMain(vDlgPropSave);
  RTFRep->DefaultCharset = 238;
  RTFRep->ShowMaximized = true;
}

void TvDBPrintForm::FormCreate(TObject* Sender) {
  inherited::FormCreate(Sender);
  // Until the first activation has measured the data, rbSelColClick and cbFont_nostoreClick do
  // nothing.
  FirstActivationDone = false;
  FillPrinterBox(cbPrinter);
  pc->SetActivePageIndex(0);
}

void TvDBPrintForm::FormShow(TObject* Sender) {
  inherited::FormShow(Sender);
  const TSourceType K = Source.Kind;
  // Cutting and sums apply only to tabular sources; record and tree views show the wrap note
  // instead.
  const bool Table = K == stGrid || K == stDataset || K == stStringGrid;
  lblCut->SetVisible(Table);
  chCut->SetVisible(Table);
  lblWrap->SetVisible(!Table);
  rbSelCol->SetVisible(K != stStringGrid);
  rbAllCol->SetVisible(K != stStringGrid);
  chSum->SetVisible(Table);
  btFilter->SetVisible(K == stGrid || K == stDataset);
  btFields->SetVisible(K == stGrid || K == stDataset);
  lblSetDefaultCol->SetVisible(K == stGrid);
}

void TvDBPrintForm::FormActivate(TObject* Sender) {
  inherited::FormActivate(Sender);
  if (FirstActivationDone) return;
  FirstActivationDone = true;
  if (!RepCapt.isEmpty()) eCaption->SetText(RepCapt);
  // Widths first, then auto-format or info, since both read Cols.
  MeasureWidths();
  rbSelColClick(Sender);
}

void TvDBPrintForm::FormDestroy(TObject*) {}

int TvDBPrintForm::PaperIndex() const {
  // Paper type 0..2 times two plus orientation 0..1; type 1 landscape gives 3. The clamps turn an
  // ItemIndex of -1 into 0.
  return qBound(0, cbPaperType_nostore->ItemIndex(), 2) * 2 + qBound(0, cbPaperOrient_nostore->ItemIndex(), 1);
}

int TvDBPrintForm::FontIndex() const { return qBound(0, cbFont_nostore->ItemIndex(), 6); }

// Resets Aborted, switches to the progress page and processes messages so the abort button can be
// pressed.
void TvDBPrintForm::ShowProgressPage(const String& Info, int Max) {
  Aborted = false;
  lInfo->SetCaption(Info);
  SetProgress(PBar, 0, Max);
  pc->SetActivePageIndex(1);
  if (Application) Application->ProcessMessages();
}

void TvDBPrintForm::Progress(int Pos, int Max) {
  // Only every 100th position updates the bar and processes messages, so an abort takes effect at
  // those points.
  if (Pos % 100 != 0) return;
  SetProgress(PBar, Pos, Max);
  if (Application) Application->ProcessMessages();
}

TvDBPrintForm::TPrintColumn* TvDBPrintForm::ColumnOf(const String& Name) {
  // Case-insensitive; the first match wins, so equal field names share one entry.
  for (TPrintColumn& C : Cols)
    if (SameText(C.wFldName, Name)) return &C;
  return nullptr;
}

// Grid columns in grid order with the column's visibility, or dataset fields with the field's;
// empty for other kinds or when DBGrid or the dataset is null.
std::vector<TvDBPrintForm::TPrintItem> TvDBPrintForm::PrintItems() const {
  std::vector<TPrintItem> Items;
  if (Source.Kind == stGrid && DBGrid) {
    TDBGridColumns* Columns = DBGrid->Columns();
    for (int I = 0; I < Columns->Count(); ++I) {
      TColumn* C = Columns->Items(I);
      Items.push_back({C->Field(), C, C->Visible()});
    }
  } else if (Source.Kind == stDataset && Source.DataSet) {
    for (int I = 0; I < Source.DataSet->FieldCount(); ++I) {
      TField* F = Source.DataSet->Fields()->Fields(I);
      Items.push_back({F, nullptr, F->Visible()});
    }
  }
  return Items;
}

bool TvDBPrintForm::Printed(const TPrintItem& It) const {
  // A column prints when it has a filterable field and is visible, or when all columns are chosen.
  return It.Field && IsFilterableField(It.Field) && (It.Visible || rbAllCol->Checked());
}

int TvDBPrintForm::DataRowCount() const {
  TvStringGridEd* G = Source.StringGrid;
  if (!G) return 0;
  // Row 0 holds titles and an auto-added last row is no data; 10 rows with auto-add give 8 data
  // rows, 1..8.
  return qMax(0, G->RowCount() - 1 - (G->AutoAddNewRow() ? 1 : 0));
}

void TvDBPrintForm::MeasureWidths() {
  Cols.clear();
  switch (Source.Kind) {
    case stGrid:
    case stDataset: {
      for (const TPrintItem& It : PrintItems()) {
        TPrintColumn C;
        if (It.Column) {
          C.wFldName = It.Column->FieldName();
          // Starting from the title length keeps a column never narrower than its title.
          C.wMax = int(It.Column->Title()->Caption().size());
        } else {
          C.wFldName = It.Field->FieldName();
          C.wMax = int(It.Field->DisplayLabel().size());
        }
        Cols.push_back(C);
      }
      TDataSet* DS = Source.DataSet;
      // An inactive dataset leaves the title widths only.
      if (!DS || !DS->Active()) break;
      const int Count = DS->RecordCount();
      ShowProgressPage(QStringLiteral("Checking of data..."), Count);
      // The fields of the measured entries, found once.
      std::vector<TField*> Fields;
      for (const TPrintColumn& C : Cols) {
        TField* F = DS->FindField(C.wFldName);
        // Null entries (missing or not filterable) are skipped in the scan.
        Fields.push_back(F && IsFilterableField(F) ? F : nullptr);
      }
      // The sums as well: a sum wider than its column's values widens the column.
      std::vector<TPrintColumnSum> Sums(Cols.size());
      ScanDataSet(
          DS, true, true,
          [&](TDataSet*, int RecIndex, bool& Abort) {
            for (size_t I = 0; I < Cols.size(); ++I) {
              if (!Fields[I]) continue;
              Cols[I].wMax = qMax(Cols[I].wMax, LongestLine(Fields[I]->DisplayText()));
              if (IsNumeric(Fields[I])) Sums[I].Add(Fields[I]);
            }
            Progress(RecIndex, Count);
            if (Aborted) Abort = true;
          },
          true);
      // The null entries count as not numeric and get no sum room.
      for (size_t I = 0; I < Cols.size(); ++I)
        Cols[I].wSumAdd = IsNumeric(Fields[I]) ? SumRoom(Sums[I].Text(Fields[I]), Cols[I].wMax) : 0;
      pc->SetActivePageIndex(0);
      break;
    }
    case stRecView: {
      // Two columns: captions and values; values are measured by their full length.
      TPrintColumn Caps, Vals;
      TvDBRecView* V = Source.RecView;
      for (int R = 0; V && R < V->GetFieldCount(); ++R) {
        String Caption, Value;
        V->GetCaption(R, Caption);
        V->GetValue(R, Value);
        Caps.wMax = qMax(Caps.wMax, int(Caption.size()));
        Vals.wMax = qMax(Vals.wMax, int(Value.size()));
      }
      Cols = {Caps, Vals};
      break;
    }
    // Tree widths come from TreeLines into tvMax.
    case stTreeView: break;
    case stStringGrid: {
      TvStringGridEd* G = Source.StringGrid;
      for (int C = 0; C < G->ColCount(); ++C) {
        TPrintColumn P;
        // The column definition's title when one exists, else the text of row 0.
        P.wFldName = C < G->Columns()->Count() ? G->Columns()->GetColumn(C)->TitleCaption() : G->Cells(C, 0);
        P.wMax = int(P.wFldName.size());
        // Non-text columns get a provisional 2 that is replaced after the scan; text columns keep
        // 0 and never get a sum.
        P.wSumAdd = G->GetDataType(C, 1) != sgdText ? 2 : 0;
        Cols.push_back(P);
      }
      const int Last = DataRowCount();
      std::vector<TPrintColumnSum> Sums(Cols.size());
      ShowProgressPage(QStringLiteral("Checking of data..."), Last);
      // An abort stops the scan early, leaving widths from the rows seen.
      for (int R = 1; R <= Last && !Aborted; ++R) {
        for (int C = 0; C < G->ColCount(); ++C) {
          Cols[size_t(C)].wMax = qMax(Cols[size_t(C)].wMax, LongestLine(G->Cells(C, R)));
          // Only valid cells of number or integer columns add to the sum.
          if (IsNumericColumn(G, C) && G->IsValidData(C, R) == sdsOk)
            Sums[size_t(C)].Add(G->GetNumCells(C, R), G->GetDataType(C, R) == sgdInteger);
        }
        Progress(R, Last);
      }
      for (int C = 0; C < G->ColCount(); ++C)
        if (Cols[size_t(C)].wSumAdd > 0)
          Cols[size_t(C)].wSumAdd = SumRoom(Sums[size_t(C)].Text(G->GetNumFormat(C, 1)), Cols[size_t(C)].wMax);
      pc->SetActivePageIndex(0);
      break;
    }
  }
}

// Sum of Sep + width (+ sum room when sums are ticked) over the printed columns; NumericOnly keeps
// numeric/date or non-text columns, CountOnly counts them. Sep 1, widths 10 and 6 with 3 sum room:
// (1+10)+(1+6+3) = 21.
int TvDBPrintForm::LineWidth(bool NumericOnly, bool CountOnly) {
  const int Sep = eSep->AsInteger();
  int W = 0;
  switch (Source.Kind) {
    case stGrid:
    case stDataset:
      for (const TPrintItem& It : PrintItems()) {
        if (!Printed(It)) continue;
        const TPrintColumn* C = ColumnOf(It.Field->FieldName());
        if (!C) continue;
        if (NumericOnly && !IsNumericOrDate(It.Field)) continue;
        if (CountOnly) ++W;
        else W += Sep + C->wMax + (chSum->Checked() && IsNumeric(It.Field) ? C->wSumAdd : 0);
      }
      break;
    // Caption, colon, Sep blanks and value, matching the layout BuildPrintText writes.
    case stRecView: W = Cols.size() == 2 ? Sep + Cols[0].wMax + Cols[1].wMax + 1 : 0; break;
    // tvMax holds the width from the latest TreeLines walk.
    case stTreeView: W = tvMax; break;
    case stStringGrid:
      for (size_t C = 0; C < Cols.size(); ++C) {
        const bool Text = Source.StringGrid->GetDataType(int(C), 1) == sgdText;
        if (NumericOnly && Text) continue;
        if (CountOnly) ++W;
        else W += Sep + Cols[C].wMax + (chSum->Checked() && !Text ? Cols[C].wSumAdd : 0);
      }
      break;
  }
  return W;
}

// Depth-first over siblings and children, descending into expanded nodes, or into all when all
// columns are chosen; Build also produces the lines, two blanks of indent per level.
String TvDBPrintForm::TreeLines(int& Count, bool Build) {
  Count = 0;
  tvMax = 0;
  String Out;
  if (!Source.TreeView) return Out;
  const bool All = rbAllCol->Checked();
  std::function<void(TTreeNode*)> Walk = [&](TTreeNode* N) {
    for (; N; N = N->getNextSibling()) {
      ++Count;
      // A level-2 node "abc" needs 2*2 + 3 = 7.
      tvMax = qMax(tvMax, N->Level() * 2 + int(N->Text().size()));
      if (Build) {
        String Text = EscapePrintText(OneLine(N->Text()));
        if (TPrintNodeStyle* St = PrintNodeStyle(N)) Text = Styled(Text, St->Style);
        // Nodes are separated by \par, with none before the first.
        if (Count > 1) Out += QLatin1String("\\par ");
        Out += String(N->Level() * 2, u' ') + Text;
        if (Aborted) return;
      }
      if (N->Expanded() || All) Walk(N->getFirstChild());
    }
  };
  Walk(Source.TreeView->Items()->GetFirstNode());
  return Out;
}

void TvDBPrintForm::UpdateInfo() {
  int Count = 0;
  switch (Source.Kind) {
    case stGrid:
    case stDataset: Count = Source.DataSet ? Source.DataSet->RecordCount() : 0; break;
    case stRecView: Count = Source.RecView ? Source.RecView->GetFieldCount() : 0; break;
    case stTreeView: TreeLines(Count, false); break;
    case stStringGrid: Count = DataRowCount(); break;
  }
  const int N = PaperIndex(), K = FontIndex();
  lRec->SetCaption(IntToStr(Count));
  // 150 records with 70 lines a page give 150/70 + 1 = 3.
  lPages->SetCaption(IntToStr(Count / PrintLinesPerPage[N][K] + 1));
  // Cutting is ticked when the measured line exceeds the capacity.
  chCut->SetChecked(PrintCharsPerLine[N][K] < LineWidth(false, false));
}

// Picks the last font index that still holds the line; if none does, switches to landscape and
// retries once, else takes index 0. Width 150 on portrait row {138,...} fails, landscape row
// {203,174,152,135,...} then gives index 2.
void TvDBPrintForm::AutoFormat() {
  for (;;) {
    const int W = LineWidth(false, false);
    const int N = PaperIndex();
    int Size = -1;
    for (int K = 0; K <= 6; ++K)
      if (W <= PrintCharsPerLine[N][K]) Size = K;
    if (Size >= 0) {
      cbFont_nostore->SetItemIndex(Size);
      break;
    }
    if (cbPaperOrient_nostore->ItemIndex() == 1) {
      cbFont_nostore->SetItemIndex(0);
      break;
    }
    cbPaperOrient_nostore->SetItemIndex(1);
  }
  UpdateInfo();
}

// Numeric and date columns keep full width plus sum room; the rest shrink by one ratio so the line
// fits the capacity.
void TvDBPrintForm::ComputeColumnWidths() {
  for (TPrintColumn& C : Cols) C.wCol = 0;
  const int Cap = PrintCharsPerLine[PaperIndex()][FontIndex()];
  const int W = LineWidth(false, false);
  const int WN = LineWidth(true, false);
  const int C = LineWidth(false, true);
  const int CN = LineWidth(true, true);
  const int Sep = eSep->AsInteger();
  // Separators of the shrinkable columns, which the ratio must not scale.
  const int SepW = Sep * (C - CN);
  // Fails when the fixed columns alone leave no room.
  if (WN > Cap - SepW) throw Exception(QString::fromUtf8(STooWide));
  // Cap 100, WN 30, three text columns with Sep 1 (SepW 3), W 150: (100-30-3)/(150-30-3) = 67/117;
  // a width of 40 becomes trunc(22.9) = 22.
  const double Ratio = W <= Cap ? 1.0 : double(Cap - WN - SepW) / double(W - WN - SepW);
  // Below 0.2 text would be cut to under a fifth of its width.
  if (Ratio < 0.2) throw Exception(QString::fromUtf8(STooWide));
  const bool WithSum = chSum->Checked();
  if (Source.Kind == stStringGrid) {
    for (size_t I = 0; I < Cols.size(); ++I) {
      TPrintColumn& P = Cols[I];
      if (Source.StringGrid->GetDataType(int(I), 1) == sgdText) P.wCol = int(std::trunc(P.wMax * Ratio));
      else P.wCol = P.wMax + (WithSum ? P.wSumAdd : 0);
    }
  } else {
    for (const TPrintItem& It : PrintItems()) {
      if (!Printed(It)) continue;
      TPrintColumn* P = ColumnOf(It.Field->FieldName());
      if (!P) continue;
      if (IsNumericOrDate(It.Field)) P->wCol = P->wMax + (WithSum && IsNumeric(It.Field) ? P->wSumAdd : 0);
      else P->wCol = int(std::trunc(P->wMax * Ratio));
    }
  }
  int Total = 0;
  for (const TPrintColumn& P : Cols)
    if (P.wCol > 0) Total += P.wCol + Sep;
  // The final check after truncation covers widths plus separators.
  if (Total > Cap) throw Exception(QString::fromUtf8(STooWide));
}

// Each line of a multi-line text is fitted before escaping so escapes never count toward the
// width, then styled and followed by the gap.
QStringList TvDBPrintForm::CellLines(const String& Text, int Width, TAlignment Align, bool Styles,
                                     TFontStyles Style) const {
  QStringList Lines = SplitAtLineBreaks(Text);
  for (String& L : Lines) {
    String S = EscapePrintText(FitText(L, Width, Align));
    if (Styles) S = Styled(S, Style);
    L = S + FGap;
  }
  return Lines;
}

// Emits as many physical lines as the tallest cell; a cell without that line is padded with
// Widths[I] blanks, so cells with 2 and 1 lines give a second line whose second column is blank.
String TvDBPrintForm::JoinCells(const std::vector<QStringList>& Cells, const std::vector<int>& Widths) {
  qsizetype Count = 1;
  for (const QStringList& C : Cells) Count = qMax(Count, C.size());
  String Out;
  for (qsizetype Line = 0; Line < Count; ++Line) {
    if (Line > 0) Out += QLatin1String("\\par ");
    for (size_t I = 0; I < Cells.size(); ++I)
      Out += Line < Cells[I].size() ? Cells[I][Line] : String(Widths[I], u' ');
  }
  return Out;
}

namespace {

// A sum's text fitted to its column: never cut, shorter or "###" when too wide.
String SumText(const TPrintColumnSum& Sum, const String& Text, bool General, int Width) {
  return FitNumberText(Text, Sum.Value(), General, [Width](const String& T) { return T.size() <= Width; });
}

}  // namespace

// Kind 0 is the title, 1 a value, 2 a sum; styles apply only to grid columns outside the title,
// with sums in bold.
QStringList TvDBPrintForm::Cell(int Kind, const TPrintItem& It, TPrintColumn& C) {
  TField* F = It.Field;
  String Text;
  switch (Kind) {
    case 0: Text = It.Column ? It.Column->Title()->Caption() : F->DisplayLabel(); break;
    case 1:
      Text = F->DisplayText();
      // The footer's sum holds what the Line calls added since MakeReport cleared the sums.
      if (IsNumeric(F)) C.Sum.Add(F);
      break;
    default:
      if (IsNumeric(F))
        Text = SumText(C.Sum, C.Sum.Text(F), ShowsGeneralNumber(F), C.wCol);
      break;
  }
  TFontStyles Style;
  if (It.Column && Kind > 0) {
    Style = It.Column->Font()->Style();
    if (Kind == 2) Style += fsBold;
  }
  return CellLines(Text, C.wCol, F->Alignment(), It.Column && Kind > 0, Style);
}

// Like Cell but from the string grid; title alignment comes from the column definition and the sum
// format from row 1, an empty format meaning general.
QStringList TvDBPrintForm::StringGridCell(int Kind, int Col, int Row, TPrintColumn& C) {
  TvStringGridEd* G = Source.StringGrid;
  String Text;
  TAlignment Align = taLeftJustify;
  switch (Kind) {
    case 0:
      Text = C.wFldName;
      Align = Col < G->Columns()->Count() ? G->Columns()->GetColumn(Col)->TitleAlignment() : taLeftJustify;
      break;
    case 1:
      Text = G->Cells(Col, Row);
      Align = G->GetDataAlignment(Col, Row);
      if (IsNumericColumn(G, Col) && G->IsValidData(Col, Row) == sdsOk)
        C.Sum.Add(G->GetNumCells(Col, Row), G->GetDataType(Col, Row) == sgdInteger);
      break;
    default:
      if (IsNumericColumn(G, Col)) {
        const String Fmt = G->GetNumFormat(Col, 1);
        Text = SumText(C.Sum, C.Sum.Text(Fmt), Fmt.isEmpty(), C.wCol);
      }
      Align = G->GetDataAlignment(Col, 1);
      break;
  }
  TFontStyles Style;
  if (Kind > 0) {
    if (Col < G->Columns()->Count()) Style = G->Columns()->GetColumn(Col)->Font()->Style();
    if (Kind == 2) Style += fsBold;
  }
  return CellLines(Text, C.wCol, Align, Kind > 0, Style);
}

String TvDBPrintForm::BuildPrintText(int Kind) {
  // The gap after each cell, read once: the edit's value is parsed on every read.
  FGap = String(eSep->AsInteger(), u' ');
  String Out;
  switch (Source.Kind) {
    case stGrid:
    case stDataset: {
      const std::vector<TPrintItem> Items = PrintItems();
      std::vector<QStringList> Cells;
      std::vector<int> Widths;
      // One text line from the printed columns, each padded to its width plus gap.
      auto Line = [&] {
        Cells.clear();
        Widths.clear();
        for (const TPrintItem& It : Items) {
          if (!Printed(It)) continue;
          if (TPrintColumn* C = ColumnOf(It.Field->FieldName())) {
            Cells.push_back(Cell(Kind, It, *C));
            Widths.push_back(C->wCol + int(FGap.size()));
          }
        }
        return JoinCells(Cells, Widths);
      };
      // Title and sum lines are single; Kind 1 walks every record.
      if (Kind != 1) return Line();
      TDataSet* DS = Source.DataSet;
      const int Count = DS->RecordCount();
      QStringList Lines;
      ScanDataSet(
          DS, true, true,
          [&](TDataSet*, int RecIndex, bool& Abort) {
            Lines << Line();
            Progress(RecIndex, Count);
            if (Aborted) Abort = true;
          },
          true);
      // All records become one text that replaces the single Line tag.
      return Lines.join(QLatin1String("\\par "));
    }
    case stStringGrid: {
      std::vector<QStringList> Cells;
      std::vector<int> Widths;
      auto Line = [&](int Row) {
        Cells.clear();
        Widths.clear();
        for (size_t C = 0; C < Cols.size(); ++C) {
          Cells.push_back(StringGridCell(Kind, int(C), Row, Cols[C]));
          Widths.push_back(Cols[C].wCol + int(FGap.size()));
        }
        return JoinCells(Cells, Widths);
      };
      if (Kind != 1) return Line(0);
      const int Last = DataRowCount();
      QStringList Lines;
      // An abort stops after the current row.
      for (int R = 1; R <= Last && !Aborted; ++R) {
        Lines << Line(R);
        Progress(R, Last);
      }
      return Lines.join(QLatin1String("\\par "));
    }
    case stRecView: {
      // Record views give body lines only, no title or sum.
      if (Kind != 1 || Cols.size() != 2 || !Source.RecView) return String();
      TvDBRecView* V = Source.RecView;
      const int Sep = eSep->AsInteger();
      // The continuation indent equals caption width + colon + Sep: width 8 with Sep 2 gives 11
      // blanks, so wrapped parts line up under the value.
      const String Indent = QLatin1String("\\par ") + String(Sep + Cols[0].wMax + 1, u' ');
      QStringList Lines;
      for (int R = 0; R < V->GetFieldCount(); ++R) {
        String Caption, Value;
        V->GetCaption(R, Caption);
        V->GetValue(R, Value);
        // Every form of line break starts an indented line of its own.
        QStringList Parts = SplitAtLineBreaks(Value);
        for (String& P : Parts) P = EscapePrintText(P);
        Lines << EscapePrintText(PadRightChar(OneLine(Caption), u' ', Cols[0].wMax)) + u':' + String(Sep, u' ') +
                     Parts.join(Indent);
      }
      return Lines.join(QLatin1String("\\par "));
    }
    case stTreeView: {
      // Trees print body lines only.
      if (Kind != 1) return String();
      int Count = 0;
      return TreeLines(Count, true);
    }
  }
  return Out;
}

// Returns the output file's path, or an empty text after showing the error.
String TvDBPrintForm::MakeReport(TActionAfter Action) {
  RTFRep->ActionAfter = Action;
  RegisterPrintCleanup();
  try {
    Aborted = false;
    const String Folder = PrintDataFolder();
    const int N = PaperIndex() + 1;
    // One template per paper index, named 1..6.
    const String Template = Folder + QStringLiteral("printdata_template%1c.rtf").arg(N);
    // A copy in the folder stays in force, so an edited template is kept.
    if (!QFileInfo::exists(Template)) WriteFileAtomic(Template, PrintTemplate(N));
    RTFRep->ReportFile = Template;
    String Output;
    // The first unused number from 1 up; DeletePrintOutputs clears these at exit.
    for (int I = 1;; ++I) {
      Output = Folder + QStringLiteral("printdata%1.rtf").arg(I);
      if (!QFileInfo::exists(Output)) break;
    }
    RTFRep->OutputFile = Output;
    // FS is the font box's text, which the template's chain compares against 12 down to 7.
    RTFRep->Variables()->SetText(QStringLiteral("FS=") + cbFont_nostore->Text());
    // Dataset-backed sources count records, else string-grid rows (0 for the other kinds).
    ShowProgressPage(QString::fromUtf8(SCreatingReport), Source.DataSet ? Source.DataSet->RecordCount() : DataRowCount());
    try {
      if (Source.Kind == stGrid || Source.Kind == stDataset || Source.Kind == stStringGrid) ComputeColumnWidths();
      // Sums start empty because Cell and StringGridCell add to them while lines are built.
      for (TPrintColumn& C : Cols) C.Sum.Clear();
      RTFRep->Execute({Source.DataSet});
    } catch (...) {
      pc->SetActivePageIndex(0);
      throw;
    }
    pc->SetActivePageIndex(0);
    return Output;
  } catch (const Exception& E) {
    ShowExceptionMsg(QString::fromUtf8(SReportError), E);
  }
  return String();
}

// Names are trimmed and matched case-insensitively; unknown names are left to the engine.
void TvDBPrintForm::RTFRepUserCalc(TObject*, String& CalcStr, bool& Replace) {
  Replace = true;
  const String Name = CalcStr.trimmed();
  if (SameText(Name, QStringLiteral("ReportName"))) CalcStr = EscapePrintText(OneLine(eCaption->Text()));
  else if (SameText(Name, QStringLiteral("Date"))) CalcStr = DateToStr(Date());
  else if (SameText(Name, QStringLiteral("Header"))) CalcStr = BuildPrintText(0);
  else if (SameText(Name, QStringLiteral("Line"))) CalcStr = BuildPrintText(1);
  else if (SameText(Name, QStringLiteral("Footer"))) CalcStr = chSum->Checked() ? BuildPrintText(2) : String();
  else Replace = false;
}

// The printer chosen in the form's printer box.
void TvDBPrintForm::RTFRepReadInfo(TObject*) { RTFRep->PrinterName = ChosenPrinter(cbPrinter); }

void TvDBPrintForm::rbSelColClick(TObject*) {
  if (!FirstActivationDone) return;
  if (chAutoformat->Checked()) AutoFormat();
  else UpdateInfo();
}

// A manual font choice turns auto-format off so it is kept.
void TvDBPrintForm::cbFont_nostoreClick(TObject*) {
  if (!FirstActivationDone) return;
  chAutoformat->SetChecked(false);
  UpdateInfo();
}

// Columns may have changed visibility, so the format and info are redone.
void TvDBPrintForm::btFieldsClick(TObject* Sender) {
  Source.ShowFields(DBGrid);
  rbSelColClick(Sender);
}

// A filter changes only the record count.
void TvDBPrintForm::btFilterClick(TObject*) {
  Source.ShowFilter(DBGrid);
  UpdateInfo();
}

// Resets the working grid to the source layout, then measures and formats again.
void TvDBPrintForm::lblSetDefaultColAnchorClick(TObject*, const String&) {
  Source.CopyGridColumns(DBGrid);
  MeasureWidths();
  AutoFormat();
}

// Printing needs an available printer; showing does not.
void TvDBPrintForm::btPrintClick(TObject*) {
  if (CheckPrinterAvailable()) MakeReport(aaPrint);
}

void TvDBPrintForm::btShowClick(TObject*) { MakeReport(aaShow); }

void TvDBPrintForm::btPrintSetupClick(TObject*) {
  RunPrinterSetup(this, cbPrinter);
}

// Read by the scans through Progress and by TreeLines.
void TvDBPrintForm::btAbortClick(TObject*) {
  Aborted = true;
}

void TvDBPrintForm::DBGridsPSGetKeyString(TComponent*, String& Key) { Source.AppendKey(Key); }

void TvDBPrintForm::DBGridsPSProcComponents(TCustomPropSave* Sender, TPropSaveAction Action) {
  Source.ProcDataSetState(Sender, Action);
}

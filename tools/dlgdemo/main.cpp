// Shows one of the library's dialogs or controls, to look at them (tools/screenshot):
//   dlgdemo question | error | input | wait | openpicture [FILE] | memo | combo
// "openpicture FILE" loads the picture without a dialog and prints its kind and
// size, or the error.
//   dlgdemo richedit FILE [OUT]   shows an RTF file; OUT receives it written back
//   dlgdemo picture FILE [fit|turn|scroll]   the picture view: fitted, turned, at 100 % with scroll bars
//   dlgdemo imageedit FILE        the image editor on the picture
//   dlgdemo grid [list|checklist|calendar|ellipsis|sorted|range]   the typed string grid with every cell kind
//                                 and the colour list (or another editor) open, or sorted and pasted into
//   dlgdemo conform [details]     the connection error dialog over a short log (details open)
//   dlgdemo conedit               the connection string editor on a spreadsheet string
//   dlgdemo filter | find | storedfilters | sort | fields | gridprops | condvalue | condrules   the dataset dialogs over a small table
#include "ADOConEd.h"
#include "ADOConWizard.h"
#include "ADOConWizard_Form.h"
#include "Encoding.h"
#include "Forms.h"
#include "vImprovedComps_Combo.h"
#include "vImprovedComps_Memo.h"
#include "vImprovedComps_RichEdit.h"
#include "vImageEdit.h"
#include "vImageZoom.h"
#include "vStringGridEd.h"
#include "vdlg.h"
#include "vpictool.h"
#include "../WhenShown.h"

#include <QApplication>
#include <QDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

// main calls this before every other kind except "openpicture". A true result means it handled
// What itself, and main then calls DestroyComponents and returns 0 without reaching the other
// branches.
bool ShowDBDialogDemo(const QString& What);  // dbdialogs_demo.cpp

namespace {

// Every control demo gets its form here, owned by Application and placed at 40,40 with the given
// size. Callers only add children and show it, and none of them deletes it.
TForm* DemoForm(const String& Caption, int Width, int Height) {
  auto* F = new TForm(Application);
  F->SetCaption(Caption);
  F->SetBounds(40, 40, Width, Height);
  return F;
}

// The typed string grid: a column of each cell kind, and the editor of one
// cell open with its list.
void ShowTypedGrid(TForm* F, const QString& Open) {
  // The grid is both owned and parented by F and fills it. Every later step works through the
  // pointer G.
  auto* G = new TvStringGridEd(F);
  G->SetParent(F);
  G->SetAlign(alClient);
  // There are twelve columns: column 0 holds the row numbers and columns 1 to 11 take the eleven
  // Kinds below in order. There are six rows, and rows 1 to 5 receive the data rows.
  G->SetColCount(12);
  G->SetRowCount(6);
  G->SetOptions(G->Options() + goEditing + goColSizing);
  G->SetOptionsEx(G->OptionsEx() + dgColorChangedCells);
  G->CheckColumns();
  // Three 12 x 12 images, each a coloured circle on white: red, green and blue at indexes 0, 1 and
  // 2. The Image column's cells hold "0", "1", "2" and "7" against this list of three.
  auto* Images = new TCustomImageList(F);
  Images->SetWidth(12);
  Images->SetHeight(12);
  for (TColor C : {clRed, clGreen, clBlue}) {
    // B lives for a single pass of the loop, so each image is drawn fresh and handed to Add before
    // it goes out of scope.
    TBitmap B;
    B.SetSize(12, 12);
    B.Canvas()->Brush()->SetColor(clWhite);
    B.Canvas()->FillRect(TRect(0, 0, 12, 12));
    B.Canvas()->Brush()->SetColor(C);
    B.Canvas()->Ellipse(1, 1, 11, 11);
    Images->Add(&B, nullptr);
  }
  struct Kind {
    const char* Title;
    TvStringGridEdEditStyle Style;
    TvStringGridEdDataType Type;
    int Width;
  } Kinds[] = {{"Pick list", sgbDropDownList, sgdText, 80},  {"Number", sgbNone, sgdNumber, 70},
               {"Date", sgbDateTimePicker, sgdDate, 90},      {"Colour", sgbDropDownColor, sgdText, 90},
               {"Check", sgbCheckbox, sgdText, 50},           {"Button", sgbButton, sgdText, 70},
               {"Data bar", sgbNone, sgdDataBar, 80},         {"Status", sgbNone, sgdStatusBar, 70},
               {"Rich text", sgbRichText, sgdText, 110},      {"Check list", sgbDropDownCheckList, sgdText, 100},
               {"Image", sgbDropDownDataImage, sgdText, 50}};
  for (int I = 0; I < 11; ++I) {
    TvStringGridEdColumn* C = G->Columns()->GetColumn(I + 1);
    C->SetTitleCaption(QString::fromLatin1(Kinds[I].Title));
    C->SetButtonStyle(Kinds[I].Style);
    C->SetDataType(Kinds[I].Type);
    C->SetWidth(Kinds[I].Width);
  }
  // The pick list and the check list take their items as CRLF-separated text. The check-list cells
  // below hold comma-joined picks such as "red,blue", or an empty string for none.
  G->Columns()->GetColumn(1)->PickList()->SetText(QStringLiteral("Alpha\r\nBeta\r\nGamma\r\nDelta"));
  // The rows below mix values that parse with ones that do not. The Number column has "abc", the
  // Date column has 2/30/2027, and the Colour column mixes names with a "$" hex value.
  G->Columns()->GetColumn(2)->SetNumFormat(QStringLiteral("#,##0.00"));
  G->Columns()->GetColumn(2)->SetAlignment(taRightJustify);
  G->Columns()->GetColumn(10)->PickList()->SetText(QStringLiteral("red\r\ngreen\r\nblue"));
  G->Columns()->GetColumn(11)->SetDataImageList(Images);
  // Rows[R][C] goes to cell (C + 1, R + 1). The last row is empty except for an unchecked "0" in
  // the Check column. The Rich text cells are left empty here and two of them are filled right
  // after.
  const char* Rows[][11] = {
    {"Alpha", "1,234.50", "12/24/2026", "Red", "1", "Run", "25", "1", "", "red", "0"},
    {"Beta", "17.00", "1/2/2027", "Lime", "0", "Run", "50", "3", "", "red,blue", "1"},
    {"Gamma", "abc", "2/30/2027", "Money Green", "1", "Stop", "75", "5", "", "green", "2"},
    {"Delta", "-3.25", "", "$00FF8000", "0", "Stop", "100", "2", "", "", "7"},
    {"", "", "", "", "0", "", "", "", "", "", ""}};
  for (int R = 0; R < 5; ++R) {
    G->SetCells(0, R + 1, QString::number(R + 1));
    for (int C = 0; C < 11; ++C) G->SetCells(C + 1, R + 1, QString::fromUtf8(Rows[R][C]));
  }
  // Column 9 is the Rich text column. Rows 1 and 2 get RTF source, one with bold and italic runs
  // and one with plain text.
  G->SetCells(9, 1, QStringLiteral("{\\rtf1\\fs16 {\\b Bold} and {\\i italic}}"));
  G->SetCells(9, 2, QStringLiteral("{\\rtf1\\fs16 plain text}"));
  // The entry names one cell by two numbers. Both are 2, so it marks the Number cell of the first
  // data row after the title either way, and dgColorChangedCells above makes the grid colour
  // changed cells.
  G->ChangedCells()->Add(QStringLiteral("2;2"));
  // The form is shown and the grid focused before any mode-specific step runs. Only the drop-down
  // waits further, until WhenShown.
  F->Show();
  G->SetFocus();
  if (Open == QLatin1String("sorted")) {
    // Sorted by the number column as a title click does, then a table pasted below.
    G->SetOptionsEx(G->OptionsEx() + dgSortAfterTitleClick + dgSelectRange);
    // The grid is sorted on column 2, the Number column. The current cell then moves to column 1,
    // row 5, the empty row, and a two-line, tab-separated table with quoted fields is pasted from
    // there.
    G->SortData(2, false, true);
    G->SetCol(1);
    G->SetRow(5);
    G->PasteSelRange(true, QStringLiteral("Pasted\t\"9 876.5\"\t3/4/2027\tNavy\r\nTwo\t1.5\t\t\"$000080FF\""));
    return;
  }
  if (Open == QLatin1String("range")) {
    // A range of cells selected, as Shift+arrows or a drag select it.
    G->SetOptionsEx(G->OptionsEx() + dgSelectRange);
    // The current cell is set to column 1, row 2 before the range is selected.
    G->SetCol(1);
    G->SetRow(2);
    G->SetSelectedRange(TGridRect{1, 2, 3, 4});
    return;
  }
  // "checklist" opens column 10, "calendar" column 3 and "ellipsis" column 1. Anything else,
  // including the default "list" or an unknown word, opens column 4, the colour drop-down.
  const int OpenCol = Open == QLatin1String("checklist") ? 10 : Open == QLatin1String("calendar") ? 3
                      : Open == QLatin1String("ellipsis") ? 1 : 4;
  // In ellipsis mode, column 1 swaps its pick list for an ellipsis button, so the editor opened
  // there shows the button.
  if (Open == QLatin1String("ellipsis")) G->Columns()->GetColumn(1)->SetButtonStyle(sgbEllipsis);
  G->SetCol(OpenCol);
  G->SetRow(2);
  // These two steps put the in-place editor on cell (OpenCol, 2). The drop-down is requested only
  // once the form is on screen, and nothing drops down if InplaceEditorEx returns null.
  G->SetOptions(G->Options() + goAlwaysShowEditor);
  G->SetEditorMode(true);
  WhenShown(F, [G] {
    if (TvStringGridEdInplaceEdit* E = G->InplaceEditorEx()) E->DropDown();
  });
}

// main only calls this with "picture", "richedit", "memo", "combo" or "grid", so the final else
// branch is the combo. Each branch builds and shows one form, and all of them share the
// Application->Run call at the end.
void ShowControls(const QString& What, int argc, char** argv) {
  if (What == QLatin1String("grid")) {
    TForm* F = DemoForm(QStringLiteral("Typed string grid"), 1060, 360);
    // argv[2] chooses the grid mode, and "list" is used when it is missing.
    ShowTypedGrid(F, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("list"));
  } else if (What == QLatin1String("picture")) {
    TForm* F = DemoForm(QStringLiteral("Picture view"), 640, 480);
    auto* V = new TvImageZoom(F);
    V->SetParent(F);
    V->SetAlign(alClient);
    V->SetScrollBar(true);
    // Without FILE the view shows only its background text.
    if (argc <= 2) V->SetBackgroundText(QStringLiteral("No picture"));
    // Any look except "scroll" turns on auto-fit, so "turn" is fitted and then rotated by rt090.
    // "scroll" stays unfitted with scroll bars and is centred only after Show.
    const QString Look = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("fit");
    if (Look != QLatin1String("scroll")) V->SetAutoFit(true);
    if (Look == QLatin1String("turn")) V->SetRotateType(rt090);
    if (argc > 2) V->LoadFromFile(QString::fromLocal8Bit(argv[2]));
    F->Show();
    if (Look == QLatin1String("scroll")) V->MoveToCenter();
  } else if (What == QLatin1String("richedit")) {
    TForm* F = DemoForm(QStringLiteral("Rich edit"), 760, 560);
    auto* R = new TvRichEdit(F);
    R->SetParent(F);
    R->SetAlign(alClient);
    R->SetSupportURLLink(true);
    // A read error is printed to stderr and the form still opens. With OUT, the loaded document is
    // written back before showing, so OUT can be compared with FILE.
    if (argc > 2) R->LoadFromFile(QString::fromLocal8Bit(argv[2]));
    if (!R->LastReadError().isEmpty()) fprintf(stderr, "%s\n", qPrintable(R->LastReadError()));
    if (argc > 3) R->SaveToFile(QString::fromLocal8Bit(argv[3]));
    F->Show();
  } else if (What == QLatin1String("memo")) {
    TForm* F = DemoForm(QStringLiteral("Memo with highlights"), 640, 360);
    auto* M = new TvMemoEx(F);
    M->SetParent(F);
    M->SetAlign(alClient);
    M->Font()->SetName(QStringLiteral("DejaVu Sans Mono"));
    M->SetHighlightFromStr(QStringLiteral("/*"));
    M->SetHighlightToStr(QStringLiteral("*/"));
    M->HighlightFromToEx()->Add(QStringLiteral("//\t#EOL#\tGray\t-"));
    M->HighlightFromToEx()->Add(QStringLiteral("<\t>\tMaroon\tCream"));
    M->HighlightWords()->Add(QStringLiteral("Caption\tBlue\t-"));
    M->HighlightWords()->Add(QStringLiteral("TButton\tWhite\tNavy"));
    // Whole-word matching keeps "Caption" from being marked inside "CaptionWidth" in the text
    // below.
    M->SetHighlightWholeWords(true);
    M->SetPageBreaksCharNumber(QStringLiteral("40;60"));
    M->SetText(QStringLiteral(
      "object Form1: TForm1\r\n  Caption = 'Main window' // shown in the title\r\n  /* a comment\r\n"
      "     over three lines */\r\n  object Button1: TButton\r\n    Caption = '<b>OK</b>'\r\n"
      "    CaptionWidth = 10\r\n  end\r\nend"));
    // SelStart is the length of the text before "window": 20 characters plus the CRLF, then 18
    // more, which is 40 with CRLF counted as two. The 6-character selection therefore covers
    // "window".
    M->SetSelStart(QStringLiteral("object Form1: TForm1\r\n  Caption = 'Main ").size());
    M->SetSelLength(6);
    F->Show();
  } else {
    TForm* F = DemoForm(QStringLiteral("Multi-column combo box"), 480, 360);
    auto* C = new TvComboBoxEx(F);
    C->SetParent(F);
    C->SetBounds(20, 20, 200, 23);
    const char* Rows[][2] = {{"cs", "Czech\tčeština"}, {"de", "German\tDeutsch"}, {"en", "English\tEnglish"},
                             {"fr", "French\tfrançais"}, {"ru", "Russian\tрусский"}};
    // Items gets the language codes, and the displayed list gets the tab-separated columns at the
    // same index.
    for (const auto& R : Rows) {
      C->Items()->Add(QString::fromUtf8(R[0]));
      C->DisplayedItems()->ListItems()->Add(QString::fromUtf8(R[1]));
    }
    C->DisplayedItems()->SetAddItemAsFirstColumn(true);
    F->Show();
    // The list is dropped down only after the form is shown.
    WhenShown(F, [C] { C->SetDroppedDown(true); });
  }
  Application->Run();
}

// T is used as a direct index, so Names must follow the order of TvGraphicType and cover every
// value it can return.
const char* KindName(TvGraphicType T) {
  static const char* const Names[] = {"none", "error", "BMP", "JPEG", "PNG", "EMF", "other"};
  return Names[int(T)];
}

// Loads FILE and prints what it is; 1 when it is not a readable picture.
int OpenPicture(const QString& FileName) {
  TPicture Picture;
  // Without FILE, the picture dialog is opened with an empty start name and gtBMP. Kind and size
  // are printed whatever the outcome, and the exit code is 1 only for gtError.
  if (FileName.isEmpty()) {
    const TvGraphicType T = OpenPictureDlg(&Picture, String(), TvGraphicType::gtBMP);
    std::printf("%s %d x %d\n", KindName(T), Picture.Width(), Picture.Height());
    return T == TvGraphicType::gtError ? 1 : 0;
  }
  // A missing file is reported here, before any load is tried.
  if (!FileExists(FileName)) {
    std::fprintf(stderr, "%s: no such file\n", qPrintable(FileName));
    return 1;
  }
  // The error the routine would show, printed instead.
  const TvGraphicType T = LoadPictureFile(&Picture, FileName, false);
  if (T == TvGraphicType::gtError) {
    // Loading again through TPicture::LoadFromFile exists only to get the exception's message. If
    // it does not throw, nothing is printed, and 1 is returned in both cases.
    try {
      Picture.LoadFromFile(FileName);
    } catch (const Exception& E) {
      std::fprintf(stderr, "%s\n", qPrintable(E.Message()));
    }
    return 1;
  }
  std::printf("%s %d x %d\n", KindName(T), Picture.Width(), Picture.Height());
  return 0;
}

// The connection error dialog after a failed attempt, or the editor.
void ShowConnectionDemo(const QString& What, bool Details) {
  // "conedit" opens the editor on a spreadsheet connection string and returns when it closes.
  // Nothing is printed afterwards.
  if (What == QLatin1String("conedit")) {
    String Str = QStringLiteral(
        "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/home/user/Data/Prices.xlsx;"
        "Extended Properties=\"Excel 12.0 Xml;HDR=Yes\";User ID=admin;Jet OLEDB:Database Password=secret");
    EditConnectionString(Str);
    return;
  }
  // The connection and the wizard are stack objects with no owner. The wizard logs details and is
  // given the temp directory as its UDL path before it tries the string.
  TADOConnection Con(nullptr);
  TADOConWizard Wiz(nullptr);
  Wiz.SetADOConnection(&Con);
  Wiz.SetLogDetails(true);
  Wiz.SetUDLFilePath(QDir::tempPath());
  Wiz.ConnectToStr(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/user/Data/Prices.mdb;"
                                  "Jet OLEDB:Database Password=secret"));
  // The timer is armed before ShowADOConForm so that it can fire while that form is up. If
  // ADOConForm is still null after 300 ms, nothing is clicked.
  if (Details)
    QTimer::singleShot(300, [] {
      if (ADOConForm) ADOConForm->btDetail->Click();
    });
  ShowADOConForm(&Wiz, QStringLiteral("Connection to database \"Prices.mdb\" failed.\nOpen another file?"), true);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  Application->Initialize();
  Application->SetTitle(QStringLiteral("dlgdemo"));
  // Without an argument the question dialog, the final else branch, is shown.
  const QString What = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("question");
  // "openpicture" uses no form or event loop and returns the result of OpenPicture as the exit
  // code.
  if (What == QLatin1String("openpicture")) {
    const int Result = OpenPicture(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    Application->DestroyComponents();
    return Result;
  }
  if (ShowDBDialogDemo(What)) {
    Application->DestroyComponents();
    return 0;
  }
  if (What == QLatin1String("conform") || What == QLatin1String("conedit")) {
    ShowConnectionDemo(What, argc > 2 && QString::fromLocal8Bit(argv[2]) == QLatin1String("details"));
  } else if (What == QLatin1String("imageedit")) {
    TPicture Picture;
    // Without FILE the editor opens on an empty picture.
    if (argc > 2) LoadPictureFile(&Picture, QString::fromLocal8Bit(argv[2]), true);
    ShowImageEditor(nullptr, &Picture, nullptr, true, true);
  } else if (What == QLatin1String("picture") || What == QLatin1String("richedit") || What == QLatin1String("memo") ||
             What == QLatin1String("combo") || What == QLatin1String("grid")) {
    ShowControls(What, argc, argv);
  } else if (What == QLatin1String("wait")) {
    // There are 101 updates, from 0 to 100, each held for about 200 ms (10 x 20 ms).
    // ProcessMessages lets the window repaint and lets its abort callback run. Once the callback
    // sets Aborted, the loop stops before the next update.
    bool Aborted = false;
    for (int I = 0; I <= 100 && !Aborted; ++I) {
      ShowWaitWindow(QStringLiteral("Translating form files...<BR><B>%1</B> of 100").arg(I), nullptr, I,
                     [&](TObject*) { Aborted = true; });
      for (int T = 0; T < 10; ++T) {
        QThread::msleep(20);
        Application->ProcessMessages();
      }
    }
    // This call is made after the loop, whether the loop ran to 100 or was aborted.
    ShowWaitWindow(String(), nullptr, -1, nullptr);
  } else if (What == QLatin1String("error")) {
    DlgErrorTitle(QStringLiteral("Cannot open the project."),
                  QStringLiteral("Error description:<BR>The file <B>demo.dpr</B> holds no <I>uses</I> clause."));
  } else if (What == QLatin1String("input")) {
    // The input box opens with "German" already filled in.
    String Value = QStringLiteral("German");
    DlgInputQuery(QStringLiteral("New language"), QStringLiteral("Name of the <B>destination</B> language:"), Value);
  } else {
    // This is the fallback for "question" and for any unknown argument, and the text uses the same
    // inline tags as the other dialogs.
    DlgMessage(dkQuestion, dbYesNoCancel,
               {QStringLiteral("^BSave the translations?"),
                QStringLiteral("The project <B>demo.dpr</B> has 12 changed texts. Save them to the project database "
                               "before closing? <A NAME=Help>What is kept</A>")});
  }
  // Every path that reaches here returns 0, whatever the dialog returned.
  Application->DestroyComponents();
  return 0;
}

// The dataset dialogs over a small goods table (a temporary SQLite file):
//   dlgdemo filter | find | storedfilters | sort | fields | fieldsgroup | gridprops | condvalue
//   | condrules | export | exportxls | print | printdirect | printpreview
//   | import | import1 | import2 (the import wizard on its page 0, 1 or 2)
//   | import3 | import4 (after a run with an update and an error: the error list, the update log)
//   | import5 (after a run of a dozen records: the final result on page 2)
//   | money | moneypreview (a table of amounts in its grid, in the direct print preview with
//     the sum line) | moneyrtf | moneyexport (its print to RTF read by unrtf, its text
//     export: the texts on the standard output); the amounts in the user's locale
// and the grid's cell viewers: dlgdemo memoviewer | graphicviewer
#include "../WhenShown.h"
#include "ADOConWizard.h"
#include "ADODB.h"
#include "CNumberLocale.h"
#include "DB.h"
#include "Forms.h"
#include "PropSaveFile.h"
#include "vDBFilter.h"
#include "vDBFilterSaver.h"
#include "vDBFind.h"
#include "vDBSort2.h"
#include "vDBFields.h"
#include "vDBFieldsGroup.h"
#include "vDBGridProps.h"
#include "vDBGridCellParamsValues.h"
#include "vDBGridCellParamsDlg.h"
#include "vDBGridOptions.h"
#include "vDBExport.h"
#include "TXTExport.h"
#include "ShellSvc.h"
#include "Dialogs.h"
#include "vDBPrint.h"
#include "vDBPrintDirect.h"
#include "vDBPrintDirectPreview.h"
#include "vDBImport.h"
#include "vDBGrid.h"
#include "VelmCompGlobalCfg.h"
#include "vdbtool.h"
#include "vpictool.h"

#include <QImage>
#include <QPainter>

#include <QTemporaryDir>
#include <QTimer>
#include <QProcess>
#include <QUrl>
#include <cstdio>
#include <xlsxwriter.h>

// Opens the dataset dialog named by What over a goods grid on a new database in a temporary
// folder. It returns false for an unknown word before anything is created, and true once the
// chosen demo has run and the form is freed.
bool ShowDBDialogDemo(const QString& What) {
  // import and money words are matched by prefix, so any word starting with "import" passes.
  // storedfilters passes here and is handled by the last branch below, which takes every word not
  // matched earlier.
  if (What != QLatin1String("filter") && What != QLatin1String("find") && What != QLatin1String("storedfilters") &&
      What != QLatin1String("sort") && What != QLatin1String("fields") && What != QLatin1String("gridprops") &&
      What != QLatin1String("fieldsgroup") &&
      What != QLatin1String("condvalue") && What != QLatin1String("condrules") &&
      What != QLatin1String("memoviewer") && What != QLatin1String("graphicviewer") &&
      What != QLatin1String("export") && What != QLatin1String("exportxls") && What != QLatin1String("print") &&
      What != QLatin1String("printdirect") && What != QLatin1String("printpreview") &&
      !What.startsWith(QLatin1String("import")) && !What.startsWith(QLatin1String("money")))
    return false;
  // The database, state.ini, the export file and the workbook are all created in this folder,
  // which lives until the function returns.
  QTemporaryDir Dir;
  auto* F = new TForm(Application);
  F->SetName(QStringLiteral("GoodsForm"));
  F->SetCaption(QStringLiteral("Goods"));
  F->SetBounds(0, 0, 900, 700);
  auto* Con = new TADOConnection(F);
  Con->SetConnectionString(
      QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(Dir.filePath(QStringLiteral("g.mdb"))));
  Con->SetLoginPrompt(false);
  // CreateIfMissing lets Open create the database file in the new folder.
  Con->SetCreateIfMissing(true);
  Con->Open();
  // The money table has seven rows with IDs 1 to 7 and Qty 10 to 70, each row inserted with bound
  // values.
  if (What.startsWith(QLatin1String("money"))) {
    // Amounts of sixteen digits and of cents, negative ones among them.
    Con->Execute(QStringLiteral("CREATE TABLE Goods(ID INTEGER PRIMARY KEY, Name TEXT(20), Price CURRENCY, Qty LONG);"));
    const double Prices[] = {12345678901234.56, 12.34, -0.02, 45.67, 0.05, 99.99, 61.36};
    const char* const Names[] = {"Estate", "Pen", "Refund", "Lamp", "Clip", "Chair", "Desk"};
    for (int I = 0; I < 7; ++I)
      Con->Execute(QStringLiteral("INSERT INTO Goods VALUES (?, ?, ?, ?)"),
                   {I + 1, QString::fromLatin1(Names[I]), Variant::FromCurrency(Prices[I]), (I + 1) * 10});
  } else
  Con->Execute(QStringLiteral(
      "CREATE TABLE Goods(ID INTEGER PRIMARY KEY, Name TEXT(40), City TEXT(20), Unit_Price DOUBLE, "
      "\"Ship Date\" DATETIME, Active YESNO NOT NULL DEFAULT 0, Note LONGTEXT, Photo BLOB);"
      "INSERT INTO Goods VALUES (1, 'O''Brien', 'Oslo', 12.5, '2026-05-15 00:00:00', 1, 'first note', NULL),"
      "(2, 'Ærø Čech', 'Praha', 20, '2026-05-15 13:30:00', 0, 'druhá poznámka', NULL),"
      "(3, '50*', 'Oslo', 7, '2026-01-31 00:00:00', 1, NULL, NULL);"));
  auto* Q = new TADOQuery(F);
  Q->SetConnection(Con);
  Q->SQL()->SetText(QStringLiteral("SELECT * FROM Goods ORDER BY ID"));
  auto* Src = new TDataSource(F);
  Src->SetDataSet(Q);
  auto* Grid = new TvDBGrid(F);
  Grid->SetName(QStringLiteral("gGoods"));
  Grid->SetParent(F);
  Grid->SetAlign(alClient);
  Grid->SetDataSource(Src);
  Q->Open();
  // A display width of 26 leaves room for the 16-digit amount.
  if (What.startsWith(QLatin1String("money"))) Q->FieldByName(QStringLiteral("Price"))->SetDisplayWidth(26);
  auto* PS = new TPropSaveFile(F);
  PS->SetFileName(Dir.filePath(QStringLiteral("state.ini")));
  // Any saved state is read before the store becomes the global one the dialogs use.
  PS->LoadFile();
  PS->SetUseAsGlobalFile(true);
  F->Show();
  // The dialogs open over the window where the window manager put it.
  WaitUntilShown(F);
  // The viewers edit the current record, ID 1 since the query orders by ID. They store the long
  // note and a drawn PNG, post it, then open the viewer on that field.
  if (What == QLatin1String("memoviewer") || What == QLatin1String("graphicviewer")) {
    Grid->SetPropSaveFile(PS);
    Q->Edit();
    Q->FieldByName(QStringLiteral("Note"))->SetAsString(
        QStringLiteral("The first note of O'Brien's order.\r\nA second line, long enough to wrap in the viewer "
                       "when the window is narrow, and a third part after it."));
    QImage Img(420, 260, QImage::Format_RGB32);
    Img.fill(QColor(0xE8, 0xF0, 0xFF));
    {
      QPainter P(&Img);
      P.setRenderHint(QPainter::Antialiasing);
      P.setBrush(QColor(0x30, 0x80, 0xC0));
      P.drawEllipse(QRect(40, 30, 200, 200));
      P.setBrush(QColor(0xF0, 0xA0, 0x20));
      P.drawRect(QRect(220, 90, 160, 120));
    }
    TPicture Pic;
    Pic.Bitmap()->SetImage(Img);
    SavePictureToField(Q->FieldByName(QStringLiteral("Photo")), &Pic, TvGraphicType::gtPNG);
    Q->Post();
    if (What == QLatin1String("memoviewer"))
      Grid->ShowMemo(Q->FieldByName(QStringLiteral("Note")));
    else
      Grid->ShowGraphic(Q->FieldByName(QStringLiteral("Photo")));
  } else if (What == QLatin1String("filter")) {
    // The filter is applied before the dialog opens, so the dialog starts with it.
    ApplyDataSetFilter(Q, QStringLiteral("(City = 'Oslo') AND ([Unit_Price]>=5)"), false);
    ShowFilterDialog(Grid);
  } else if (What == QLatin1String("find")) {
    VelmCompConfig().vDBFindCfg.ShowIgnoreDiacritics = true;
    VelmCompConfig().vDBFindCfg.LastFindStr = QStringLiteral("oslo");
    ShowFindDialog(Grid);
  } else if (What == QLatin1String("sort")) {
    Grid->OnChangeSortEx = [](TObject*, TDataSet*, const TSortFieldNames&, const TSortDirections&, bool& Accept) {
      Accept = true;
    };
    // City sorts ascending and Unit_Price descending; the letters pair with the field names by
    // position.
    Grid->ChangeSortEx(QStringLiteral("City,Unit_Price"), QStringLiteral("A,D"));
    // Two saved sortings are stored, N 0 as "By city" and N 1 as "Newest first", each with
    // RowCount 3, under the keys the sort dialog reads through SavedSortingKey.
    for (int N = 0; N < 2; ++N) {
      const String K = SavedSortingKey(Grid, N);
      PS->WriteString(K, QStringLiteral("SortName"), N ? QStringLiteral("Newest first") : QStringLiteral("By city"));
      PS->WriteInteger(K, QStringLiteral("RowCount"), 3);
    }
    ShowSortDialog(Grid);
  } else if (What == QLatin1String("export") || What == QLatin1String("exportxls")) {
    // exportxls differs only in ItemIndex 1 being stored for the dialog's rg group before it
    // opens.
    if (What == QLatin1String("exportxls")) PS->WriteInteger(QStringLiteral("vDBExportForm.rg"), QStringLiteral("ItemIndex"), 1);
    // Multi-select with the current row selected gives the export dialog a selection to offer.
    Grid->SetOptions(Grid->Options() + dgMultiSelect);
    Grid->SelectedRows()->SetCurrentRowSelected(true);
    ExportGridDialog(Grid, true, true, false, false);
  } else if (What == QLatin1String("print")) {
    PrintDBGridToRTF(Grid, true, true, QStringLiteral("Goods"));
  } else if (What == QLatin1String("printdirect")) {
    PrintDBGridDirect(Grid, true, true, QStringLiteral("Goods"));
  } else if (What == QLatin1String("money")) {
    Grid->SetFocus();
    Application->Run();
  } else if (What == QLatin1String("moneyrtf")) {
    // Print to RTF with the sum line, "Show" pressed; the printout read by unrtf.
    VelmCompConfig().vDBPrintCfg.PrintData_Dir = Dir.path();
    String Printout;
    // The shell-open handler records the path of the RTF file instead of opening it. The previous
    // handler is restored after printing.
    const auto OldOpen = SetShellOpenHandler([&](const QUrl& U) {
      Printout = U.toLocalFile();
      return true;
    });
    // The answer acts only on the print dialog. It runs its activation if that has not happened
    // yet, ticks the sum, applies the choice and presses Show.
    DialogRunner().Answer([](TComponent* D) {
      if (auto* P = dynamic_cast<TvDBPrintForm*>(D)) {
        if (!P->FirstActivationDone) P->FormActivate(P);
        P->chSum->SetChecked(true);
        P->rbSelColClick(P->chSum);
        P->btShowClick(P->btShow);
      }
      return 0;
    });
    PrintDBGridToRTF(Grid, true, true, QStringLiteral("Goods"));
    SetShellOpenHandler(OldOpen);
    QProcess Unrtf;
    Unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), Printout});
    // waitForFinished uses Qt's default timeout of 30 seconds, and whatever unrtf wrote by then
    // goes to the standard output.
    Unrtf.waitForFinished();
    std::fputs(Unrtf.readAllStandardOutput().constData(), stdout);
  } else if (What == QLatin1String("moneyexport")) {
    TTXTExport E(nullptr);
    E.SetActionAfter(aaNone);
    E.SetFillChar(QChar());  // delimited, every character of a value kept
    E.SetFieldSeparator(QStringLiteral(";"));
    E.SetExportFile(Dir.filePath(QStringLiteral("goods.txt")));
    E.Execute(Grid);
    std::fputs(E.ExportResult()->Text().toUtf8().constData(), stdout);
  } else if (What == QLatin1String("printpreview") || What == QLatin1String("moneypreview")) {
    // The preview of the goods grid, as the dialog's "Preview" opens it.
    auto* P = new TvDBPrintDirectForm(F);
    // The preview form is set up by hand. A hidden grid parented to F gets the source grid's
    // columns, the caption, record count and sum are set, and the show and activate handlers run
    // before RunReport.
    P->SourceType = stGrid;
    P->Dataset = Q;
    P->OrigGr = Grid;
    P->DBGrid = new TvDBGrid(P);
    P->DBGrid->SetVisible(false);
    P->DBGrid->SetParent(F);
    P->CopySourceGridColumns();
    P->eCaption->SetText(QStringLiteral("Goods"));
    P->chPrintRecCount->SetChecked(true);
    P->chSum->SetChecked(true);
    P->FormShow(P);
    P->FormActivate(P);
    if (What == QLatin1String("moneypreview")) {
      // The sum line readable: the page zoomed in on the table.
      QTimer::singleShot(1500, [] {
        if (!vDBPrintDirectPreviewForm) return;
        for (int I = 0; I < 4; ++I) vDBPrintDirectPreviewForm->btZoomInClick(nullptr);
        vDBPrintDirectPreviewForm->Img->SetZoomOffset(TPoint(0, 0));
      });
    }
    P->RunReport(true);
  } else if (What == QLatin1String("fields") || What == QLatin1String("fieldsgroup")) {
    // Two groups: Name with City (the master Name), and the price with the date.
    TStringList A, B;
    A.SetText(QStringLiteral("Name\nCity"));
    B.SetText(QStringLiteral("Unit_Price\nShip Date"));
    Grid->Fields_SetGroupSettingsEx(1, QStringLiteral("Customer"), QStringLiteral("Who"), QStringLiteral("<<Name>>"),
                                    clNavy, clNone, false, &A);
    Grid->Fields_SetGroupSettingsEx(4, String(), QStringLiteral("Price & date"), String(), clNone, clMaroon, false, &B);
    Grid->OptionsEx2()->Groups()->SetActive(true);
    if (What == QLatin1String("fields")) {
      // The Count check keeps the index in range when the grid has three columns or fewer.
      Grid->Columns()->Items(Grid->Columns()->Count() > 3 ? 3 : 0)->SetVisible(false);  // the price: its member greys
      ShowFieldsDialog(static_cast<TCustomDBGrid*>(Grid), 1);
    } else {
      // The first group shown, with its member list.
      QTimer::singleShot(200, [] {
        if (!vDBFieldsGroupForm) return;
        vDBFieldsGroupForm->lbGroups->SetItemIndex(0);
        vDBFieldsGroupForm->lbGroupsClick(nullptr);
      });
      ShowFieldsGroupDialog(Grid);
    }
  } else if (What.startsWith(QLatin1String("import"))) {
    // A price list to import: a workbook.
    const String Book = Dir.filePath(QStringLiteral("prices.xlsx"));
    {
      lxw_workbook* B = workbook_new(Book.toUtf8().constData());
      lxw_worksheet* S = workbook_add_worksheet(B, "Prices");
      const char* Rows[5][4] = {{"NAME", "city", "Unit_Price", "Active"},
                                {"O'Brien", "Oslo", "13.5", "yes"},
                                {"Nov\xc3\xbd", "Brno", "4", "no"},
                                {"50*", "Oslo", "7", "ano"},
                                {"Broken price", "Brno", "n/a", "yes"}};
      // Only import3 to import5 get the fifth row, whose price "n/a" is the error the run reports.
      // Pages 0 to 2 see the header and three rows.
      const bool Run = What.endsWith(u'3') || What.endsWith(u'4') || What.endsWith(u'5');
      const int RowCount = Run ? 5 : 4;
      for (int R = 0; R < RowCount; ++R)
        for (int C = 0; C < 4; ++C) worksheet_write_string(S, lxw_row_t(R), lxw_col_t(C), Rows[R][C], nullptr);
      // A dozen records, so that the counts have two digits.
      for (int R = RowCount; What.endsWith(u'5') && R < 13; ++R) {
        const std::string Name = "Item " + std::to_string(R);
        const char* Row[4] = {Name.c_str(), "Oslo", "5", "yes"};
        for (int C = 0; C < 4; ++C) worksheet_write_string(S, lxw_row_t(R), lxw_col_t(C), Row[C], nullptr);
      }
      const TCNumberLocale CNumbers;  // the library prints the file's numbers with printf
      workbook_close(B);
    }
    auto* W = new TvDBImportForm(F);
    W->ImpConWiz->SetUDLFilePath(Dir.path() + u'/');
    W->dsData->SetDataSet(Q);
    InstallUDLFiles(Dir.path());
    W->SelectSourceFile(Book);
    // The page comes from the last character. Any other import word, plain "import" among them,
    // gives 0.
    const int Page = What.endsWith(u'5')   ? 5
                     : What.endsWith(u'4')   ? 4
                     : What.endsWith(u'3') ? 3
                     : What.endsWith(u'2') ? 2
                     : What.endsWith(u'1') ? 1
                                           : 0;
    // From page 1 on, the wizard moves past the source page, picks type 2 and maps NAME in cell
    // (2, 1). Page 2 and up move on once more.
    if (Page >= 1) {
      W->btNextClick(nullptr);
      W->rgTyp->SetItemIndex(2);
      W->rgTypClick(nullptr);
      W->MappingCombo(2, 1)->SetText(QStringLiteral("NAME"));
    }
    if (Page >= 2) W->btNextClick(nullptr);
    // Pages 3 to 5 run the import. Pages 3 and 4 then open the error list or the log, and page 5
    // stays on the result.
    if (Page >= 3) {
      W->btRunClick(nullptr);
      if (Page == 3) W->lblShowErr1Click(nullptr);
      else if (Page == 4) W->lblShowLogClick(nullptr);
    }
    W->ShowModal();
  } else if (What == QLatin1String("gridprops")) {
    ShowGridPropsDialog(Grid, true, true, true, true);
  } else if (What == QLatin1String("condvalue")) {
    TStringList Names;
    GetFieldList(Q, &Names, MakeFieldListFlags(false, false, true, true, false, false, false));
    String Value = QStringLiteral("=SUM(Unit_Price)");
    EditCellCondValue(Q->FieldByName(QStringLiteral("Unit_Price")), QStringLiteral("Unit_Price"), QStringLiteral(">="),
                      &Names, Value);
  } else if (What == QLatin1String("condrules")) {
    // Builds one rule, appends it to the grid's list and returns it so a caller can set members
    // the lambda does not take.
    auto Add = [Grid](const char* Field, TCellParamsCondOperators Op, const char* Value, TCellParamsCondActions Action,
                      TColor Font, TColor Bk, bool Bold) {
      auto* R = new TCellParamsCond;
      R->FieldName = QString::fromUtf8(Field);
      R->CondOperator = Op;
      R->Value = QString::fromUtf8(Value);
      R->Action = Action;
      R->FontColor = Font;
      R->BkColor = Bk;
      R->Bold = Bold;
      Grid->CellParamsCondList()->Add(R);
      return R;
    };
    // Rules are added in this order, and the later ones set WholeRow, ImageDef and StopIfTrue on
    // the returned rule.
    Add("City", cpoEqual, "Oslo", cpaAND, clNone, clNone, false);
    Add("Unit_Price", cpoGreaterOrEq, "=AVG(Unit_Price)", cpaSet, clRed, clInfoBk, true)->WholeRow = true;
    Add("Name", cpoContain, "50", cpaSet, clNavy, clNone, false)->ImageDef = {true, -3, QStringLiteral("A"),
                                                                          QStringLiteral("+")};
    Add("Ship Date", cpoLess, "=$Date", cpaSet, clNone, clYellow, false)->StopIfTrue = true;
    Grid->OptionsEx2()->CellCondition()->SetActive(true);
    ShowCellParamsDialog(Grid);
  } else {
    // The last branch shows the stored filters with the filter (City = 'Oslo') already applied.
    Q->SetFilter(QStringLiteral("(City = 'Oslo')"));
    PS->WriteInteger(QStringLiteral("vDBFilterSaverForm.GoodsForm.gGoods"), QStringLiteral("RowCount"), 3);
    TStringList Names, Conds;
    // Both lists start with an empty line, so each has three lines, matching RowCount 3. Names
    // pair with conditions by line: "Oslo goods" with (City = 'Oslo') and "Cheap" with
    // ([Unit_Price]<10).
    Names.SetText(QStringLiteral("\nOslo goods\nCheap"));
    Conds.SetText(QStringLiteral("\n(City = 'Oslo')\n([Unit_Price]<10)"));
    PS->WriteStrings(QStringLiteral("vDBFilterSaverForm.GoodsForm.gGoods.Column1"), &Names);
    PS->WriteStrings(QStringLiteral("vDBFilterSaverForm.GoodsForm.gGoods.Column2"), &Conds);
    ShowStoredFilters(Grid);
  }
  // The global store is cleared before F->Free() frees PS along with the form.
  VelmCompConfig().Global_PropSaveFile = nullptr;
  // The window and its store go while their folder is there: the store writes
  // state.ini into it when it is freed.
  F->Free();
  return true;
}

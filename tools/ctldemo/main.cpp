// Shows the library's group boxes and button in a window laid out like the
// localizer's main window, to look at them (tools/screenshot):
//   ctldemo main | collapsed | styles | translation
#include "vImprovedComps_GroupBox.h"
#include "vImprovedComps_Small.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "StdCtrls.h"

#include <QApplication>
#include <initializer_list>

namespace {

// Creates a T, names it, parents it and sets its bounds. The owner is the parent when the parent
// is a form, otherwise the parent's form, so controls inside group boxes are still owned by the
// form. The name matters because the position lines added later refer to controls by name.
template <class T> T* Make(TWinControl* Parent, const char* Name, TRect Bounds) {
  TComponent* Owner = dynamic_cast<TForm*>(Parent) ? static_cast<TComponent*>(Parent) : GetParentForm(Parent);
  auto* C = new T(Owner);
  C->SetName(QString::fromLatin1(Name));
  C->SetParent(Parent);
  C->SetBoundsRect(Bounds);
  return C;
}

// An empty caption here is combined below with SetCaptionHeight(0) for boxes that serve only as
// frames.
TvGroupBox* Box(TWinControl* Parent, const char* Name, const char* Caption, TRect Bounds) {
  auto* B = Make<TvGroupBox>(Parent, Name, Bounds);
  B->SetCaption(QString::fromUtf8(Caption));
  return B;
}

// Builds the main window. A status bar and the message box are aligned to the bottom, and a
// client-aligned page is split by a two-by-two percent grid into the project, open-project and
// form-list boxes. Collapsed starts with the message box minimized.
void MainWindow(TForm* F, bool Collapsed) {
  F->SetCaption("DFM Polyglade");
  F->SetClientSize(804, 510);

  TvGroupBox* Bottom = Box(F, "gbBottom", "", TRect(0, 0, 804, 20));
  Bottom->SetAlign(alBottom);
  // With caption height 0 there is no caption bar. As the "No bar" style in Styles shows, a
  // caption is then drawn over the body, which is how gbStatus shows "Done.".
  Bottom->SetCaptionHeight(0);
  Bottom->SetFrameType(ftNone);
  TvGroupBox* Status = Box(Bottom, "gbStatus", "Done.", TRect(0, 0, 700, 20));
  Status->SetAlign(alClient);
  Status->SetCaptionHeight(0);
  Status->SetFrameType(ftSingleLine);
  Status->SetFrameColor(clBtnShadow);
  Status->SetCaptionAlignment(taLeftJustify);
  Status->SetCaptionFontColor(clWindowText);
  TvGroupBox* Status2 = Box(Bottom, "gbStatus2", "", TRect(700, 0, 804, 20));
  Status2->SetAlign(alRight);
  Status2->SetCaptionHeight(0);
  Status2->SetFrameType(ftSingleLine);
  Status2->SetFrameColor(clBtnShadow);
  Status2->SetShowSizeGrip(true);
  auto* Help = Make<TLabel>(Status2, "lblHelp", TRect(8, 3, 40, 16));
  Help->SetCaption("Help");
  Help->Font()->SetColor(clBlue);
  Help->Font()->SetStyle({fsUnderline});

  TvGroupBox* Msg = Box(F, "gbMsg", "Messages:", TRect(0, 0, 804, 88));
  Msg->SetAlign(alBottom);
  // mmbRound gives the message box its round minimize button, and the Collapsed flag at the end
  // uses the same minimized state.
  Msg->SetMinMaxBtnType(mmbRound);
  Msg->SetCaptionAlignment(taLeftJustify);
  auto* Res = Make<TMemo>(Msg, "mRes", TRect(0, 0, 10, 10));
  Res->SetAlign(alClient);
  Res->SetScrollBars(ssVertical);
  Res->Lines()->Add("Project opened: demo.dpr (12 form files).");
  Res->Lines()->Add("Translated 1,204 of 1,310 texts from the dictionary.");

  TvGroupBox* Page = Box(F, "gbPage", "", TRect(0, 0, 804, 400));
  Page->SetAlign(alClient);
  Page->SetCaptionHeight(0);
  Page->SetFrameType(ftNone);
  // The page's grid has two columns of 55 and 45 percent and two rows of 40 and 60 percent. The
  // child boxes below pick their cells by index.
  TAutoResizeChild* Grid = Page->AutoResizeChild();
  Grid->ColWidthsPercent()->Add("55");
  Grid->ColWidthsPercent()->Add("45");
  Grid->RowHeightsPercent()->Add("40");
  Grid->RowHeightsPercent()->Add("60");
  Grid->SetAutoResizeDelay(0);

  TvGroupBox* Top = Box(Page, "gbTop", "Project", TRect(0, 0, 100, 100));
  // Indexes run from 1 to the counts added above. gbTop takes column 1 row 1, gbProjects column 1
  // row 2, and the form list column 2 across rows 1 to 2.
  Top->AutoResizePos()->SetColumnIndexTo(1);
  Top->AutoResizePos()->SetColumnIndexFrom(1);
  Top->AutoResizePos()->SetRowIndexTo(1);
  Top->AutoResizePos()->SetRowIndexFrom(1);
  const char* Labels[] = {"Project:", "Language:", "Original:", "Destination:"};
  // These labels get empty names, so no position line can refer to them. Their tops step 26 pixels
  // per row: 26, 52, 78 and 104.
  for (int I = 0; I < 4; ++I) Make<TLabel>(Top, "", TRect(12, 26 + I * 26, 90, 42 + I * 26))->SetCaption(Labels[I]);
  auto* Prj = Make<TEdit>(Top, "ePrj", TRect(100, 22, 300, 43));
  Prj->SetText("demo.dpr");
  Prj->SetReadOnly(true);
  Make<TComboBox>(Top, "cbLangOrig_nostore", TRect(100, 74, 220, 95))->SetText("English");
  Make<TComboBox>(Top, "cbLangDest_nostore", TRect(100, 100, 220, 121))->SetText("German");
  // The buttons start at x 0. Each has an "R" position line added to gbTop further down.
  auto* Add = Make<TvButton>(Top, "btAddPrj", TRect(0, 20, 140, 45));
  Add->SetCaption("Add new project");
  auto* Menu = new TPopupMenu(F);
  for (const char* Item : {"From a project file...", "From a folder..."}) {
    // The items are owned by the form and only added to the menu's item list.
    auto* MI = new TMenuItem(F);
    MI->SetCaption(Item);
    Menu->Items()->Add(MI);
  }
  Add->SetDropDownMenu(Menu);
  Make<TvButton>(Top, "btOpenPrj", TRect(0, 50, 140, 75))->SetCaption("Reopen selected");
  auto* Load = Make<TvButton>(Top, "btLoadTrans", TRect(0, 80, 140, 105));
  Load->SetCaption("Load and Translate all");
  Load->SetEnabled(false);
  TAutoResizeChild* TopPos = Top->AutoResizeChild();
  // Each position line is a control name, '=' and six ';'-terminated fields. The name must match
  // one given to Make in this box, here ePrj and the three buttons.
  TopPos->ChildCompsPos()->Add("ePrj=E;1;1;150;0;0;");
  TopPos->ChildCompsPos()->Add("btAddPrj=R;1;1;0;0;0;");
  TopPos->ChildCompsPos()->Add("btOpenPrj=R;1;1;0;0;0;");
  TopPos->ChildCompsPos()->Add("btLoadTrans=R;1;1;0;0;0;");
  TopPos->SetAutoResizeDelay(0);
  // The box's layout is switched on only after all its lines and the delay are set.
  TopPos->SetAutoResizeActive(true);

  TvGroupBox* Projects = Box(Page, "gbProjects", "Open Project", TRect(0, 0, 100, 100));
  Projects->AutoResizePos()->SetColumnIndexTo(1);
  Projects->AutoResizePos()->SetColumnIndexFrom(1);
  Projects->AutoResizePos()->SetRowIndexTo(2);
  Projects->AutoResizePos()->SetRowIndexFrom(2);
  Projects->AutoResizePos()->SetLastRow(true);
  Projects->SetEnableDropFile(true);
  auto* List = Make<TListBox>(Projects, "lbProjects", TRect(0, 0, 10, 10));
  List->SetAlign(alClient);
  for (const char* P : {"/home/anna/projects/demo/demo.dpr", "/home/anna/projects/invoices/invoices.dpr",
                        "/home/anna/projects/tools/polytools.dpk"})
    List->Items()->Add(P);

  TvGroupBox* Files = Box(Page, "vGroupBox3", "DFM Files", TRect(0, 0, 100, 100));
  Files->AutoResizePos()->SetColumnIndexTo(2);
  Files->AutoResizePos()->SetColumnIndexFrom(2);
  Files->AutoResizePos()->SetRowIndexTo(2);
  Files->AutoResizePos()->SetRowIndexFrom(1);
  Files->AutoResizePos()->SetLastColumn(true);
  Files->AutoResizePos()->SetLastRow(true);
  Files->SetCaptionPosition(cpLeft);
  Files->SetGradientType(gtVertical);
  Files->SetGradientColorFrom(clWindow);
  Files->SetGradientColorTo(0xF0E8E0);
  auto* Forms = Make<TListBox>(Files, "lbDFMFiles", TRect(0, 0, 10, 10));
  Forms->SetAlign(alClient);
  for (const char* N : {"TMainForm", "TAboutBox", "TInvoiceEdit", "TCustomerList", "TSettings"}) Forms->Items()->Add(N);

  // The page grid is switched on only after all three boxes carry their column and row indexes.
  Grid->SetAutoResizeActive(true);
  // Minimizing comes last, once the page layout is active.
  if (Collapsed) Msg->SetMinimized(true);
}

// Adds the given position lines to a box's AutoResizeChild, then sets the delay to 0 and switches
// it on, in the same order MainWindow uses for gbTop.
void Lines(TvGroupBox* B, std::initializer_list<const char*> L) {
  for (const char* Line : L) B->AutoResizeChild()->ChildCompsPos()->Add(QString::fromLatin1(Line));
  B->AutoResizeChild()->SetAutoResizeDelay(0);
  B->AutoResizeChild()->SetAutoResizeActive(true);
}

// The translation dialog's three groups, placed by their position lines.
void Translation(TForm* F) {
  F->SetCaption("Text Translation");
  F->SetClientSize(620, 420);
  TvGroupBox* Top = Box(F, "gbTop", "Dictionary", TRect(0, 0, 620, 110));
  Top->SetAlign(alTop);
  auto* Orig = Make<TEdit>(Top, "vDBRecView1", TRect(8, 22, 200, 43));
  Orig->SetText("&Open project...");
  Make<TEdit>(Top, "vDBRecView2", TRect(210, 22, 300, 43))->SetText("Form TMainForm, component btOpen");
  auto* Dic = Make<TListBox>(Top, "grDic", TRect(8, 48, 100, 102));
  Dic->Items()->Add("Projekt öffnen...");
  Dic->Items()->Add("Öffne Projekt...");
  Make<TvButton>(Top, "btShowDic", TRect(0, 48, 128, 73))->SetCaption("Show dictionary");
  Make<TvButton>(Top, "btUseSelected", TRect(0, 76, 128, 101))->SetCaption("Use selected");
  Lines(Top, {"vDBRecView1=0;1;1;0;0;0;", "vDBRecView2=E;1;1;0;0;0;", "grDic=E;1;1;136;0;0;", "btShowDic=R;1;1;0;0;0;",
              "btUseSelected=R;1;1;0;0;0;"});

  TvGroupBox* Bottom = Box(F, "gbBottom", "", TRect(0, 0, 620, 44));
  Bottom->SetAlign(alBottom);
  Bottom->SetCaptionHeight(0);
  const char* Names[] = {"btPostAllNext", "btPostAll", "btSaveOnly", "btIgnore", "btPrev", "btNext", "btClose"};
  const char* Captions[] = {"Save all, next", "Save all", "Save only", "Ignore", "Previous", "Next", "Close"};
  for (int I = 0; I < 7; ++I) {
    // For I 0 to 3, a row of 92-pixel buttons starts at x 8, 104, 200 and 296 (8 + I * 96). For I
    // 4 and 5, two 96-by-16 buttons are stacked at y 4 and 22. For I 6 the button is 90 by 25. The
    // last three get "R" lines below, the first four "0" lines.
    const TRect R = I < 4 ? TRect(8 + I * 96, 10, 100 + I * 96, 35) : I < 6 ? TRect(0, I == 4 ? 4 : 22, 96, I == 4 ? 20 : 38)
                                                                            : TRect(0, 10, 90, 35);
    Make<TvButton>(Bottom, Names[I], R)->SetCaption(Captions[I]);
  }
  Lines(Bottom, {"btPostAllNext=0;1;1;0;0;0;", "btPostAll=0;1;1;0;0;0;", "btSaveOnly=0;1;1;0;0;0;", "btIgnore=0;1;1;0;0;0;",
                 "btPrev=R;1;1;104;0;0;", "btNext=R;1;1;104;0;0;", "btClose=R;1;1;0;0;0;"});

  TvGroupBox* Mid = Box(F, "gbMiddle", "Translation", TRect(0, 0, 620, 200));
  Mid->SetAlign(alClient);
  // The two labels, and likewise the two memos, start on the same rectangle. Only their position
  // lines, with 1 or 2 in the second field, set them apart.
  Make<TLabel>(Mid, "lblOrig", TRect(0, 20, 100, 36))->SetCaption("Original (English):");
  Make<TLabel>(Mid, "lblTrans", TRect(0, 20, 100, 36))->SetCaption("Translation (German):");
  auto* MOrig = Make<TMemo>(Mid, "mOrig", TRect(0, 38, 100, 100));
  MOrig->Lines()->Add("&Open project...");
  auto* MTrans = Make<TMemo>(Mid, "mTrans", TRect(0, 38, 100, 100));
  MTrans->Lines()->Add("Projekt ö&ffnen...");
  Make<TvButton>(Mid, "btUseOrig", TRect(8, 0, 120, 25))->SetCaption("Use original");
  Make<TvButton>(Mid, "btOnlineTrans", TRect(126, 0, 250, 25))->SetCaption("Online translation");
  Make<TLabel>(Mid, "lblSetup", TRect(258, 0, 300, 14))->SetCaption("Setup");
  Make<TvButton>(Mid, "btPaste", TRect(0, 0, 90, 25))->SetCaption("Paste");
  Lines(Mid, {"mOrig=C;1;2;0;E;28;", "mTrans=C;2;2;0;E;28;", "lblOrig=C;1;2;80;0;0;", "lblTrans=C;2;2;80;0;0;",
              "btUseOrig=0;1;1;0;B;0;", "btOnlineTrans=0;1;1;0;B;0;", "lblSetup=0;1;1;0;B;6;", "btPaste=R;1;1;0;B;0;"});
}

// Shows six group boxes, each combining a caption position, frame, button type, alignment and
// caption height from the table, with the same frame colour.
void Styles(TForm* F) {
  F->SetCaption("Group box styles");
  F->SetClientSize(640, 420);
  struct TStyle {
    const char* Caption;
    TCaptionPosition Pos;
    TFrameType Frame;
    TMinMaxBtnType Btn;
    TAlignment Align;
    int Height;
  };
  const TStyle S[] = {
      {"Top, 3D, round button", cpTop, ft3D, mmbRound, taCenter, 14},
      {"Bottom, single line", cpBottom, ftSingleLine, mmbNone, taLeftJustify, 14},
      {"Left bar", cpLeft, ftDoubleLine, mmbRect, taCenter, 18},
      {"Right bar", cpRight, ftNone, mmbNone, taRightJustify, 14},
      {"No bar, caption over the body", cpTop, ft3D, mmbNone, taCenter, 0},
      {"Top, rect button, right", cpTop, ftDoubleLine, mmbRect, taRightJustify, 20},
  };
  for (int I = 0; I < 6; ++I) {
    // I % 3 picks the column and I / 3 the row. For I = 4, X = 10 + 210 = 220 and Y = 10 + 200 =
    // 210, and each box is 200 by 190.
    const int X = 10 + (I % 3) * 210, Y = 10 + (I / 3) * 200;
    TvGroupBox* B = Box(F, "", S[I].Caption, TRect(X, Y, X + 200, Y + 190));
    B->SetCaptionPosition(S[I].Pos);
    B->SetFrameType(S[I].Frame);
    B->SetMinMaxBtnType(S[I].Btn);
    B->SetCaptionAlignment(S[I].Align);
    B->SetCaptionHeight(S[I].Height);
    B->SetFrameColor(0x806040);
    // The extra settings are tied to table positions, so reordering S moves them to other styles.
    // Entry 1 gets a horizontal gradient, entry 4 the caption colour clNone and a size grip, and
    // entry 5 is disabled.
    if (I == 1) {
      B->SetGradientType(gtHorizontal);
      B->SetGradientColorFrom(0xFFF0E0);
      B->SetGradientColorTo(0xC0A080);
    }
    if (I == 4) {
      B->SetCaptionFontColor(clNone);
      B->SetShowSizeGrip(true);
    }
    if (I == 5) B->SetEnabled(false);
  }
}

}  // namespace

// The first argument picks the window. With no argument, or any word other than styles and
// translation, MainWindow is shown, and only "collapsed" starts its message box minimized.
int main(int argc, char** argv) {
  QApplication App(argc, argv);
  // QApplication exists first, as Qt needs before any widget, and the framework's Application is
  // initialised after it.
  Application->Initialize();
  Application->SetTitle(QStringLiteral("ctldemo"));
  const QString What = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("main");
  auto* F = new TForm(Application);
  F->SetColor(clBtnFace);
  F->Font()->SetName("Tahoma");
  F->Font()->SetHeight(-11);
  if (What == QLatin1String("styles"))
    Styles(F);
  else if (What == QLatin1String("translation"))
    Translation(F);
  else
    MainWindow(F, What == QLatin1String("collapsed"));
  F->SetPosition(poScreenCenter);
  F->Show();
  QApplication::exec();
  return 0;
}

/*
 * Builds message dialogs, input queries and a modeless wait window out of controls created in
 * code, and reports caught exceptions. DlgMessage and DlgInputQueryEx each create a TvDlgForm
 * owned by GetOwnerForm(). They lay out labels and buttons top-down while carrying a Y position,
 * resize the form to the result and run it through RunModal; TFormGuard frees the form on every
 * way out. Each label and button is also recorded in the form's DlgLabels and DlgButtons lists.
 * The wait window is a single form kept in GWaitWindow: ShowWaitWindow builds it on the first
 * call, finds its named child controls on later calls and frees it when given an empty text, and
 * TWaitWindowWatch clears the pointer when the window is freed some other way.
 */
#include "vdlg.h"

#include "VelmCompGlobalCfg.h"

#include "Beep.h"
#include "SysUtils.h"
#include "vtool.h"

#include <memory>

namespace {

// ---- captions ----------------------------------------------------------------
const char* const KindCaptions[5] = {"", "Information", "Question", "Warning", "Error"};

// One row per TDlgButtons value. Each row holds the button count and, per button, its caption, its
// image index in ImgDlgBtn (-1 for none) and its modal result; unused slots hold "", -1 and
// mrNone. The two custom sets have empty captions, which the "@1".."@3" parts of DlgMessage fill
// in.
struct TButtonSetInfo {
  int Count;
  const char* Captions[3];
  int Images[3];
  TModalResult Results[3];
};
// The rows must stay in the order dbOk..dbThreeCustom (0..5), because DlgMessage indexes this
// array directly with the clamped ButtonSet.
const TButtonSetInfo ButtonSets[6] = {
    {1, {"&Ok", "", ""}, {0, -1, -1}, {mrOk, mrNone, mrNone}},
    {2, {"&Ok", "&Cancel", ""}, {0, 1, -1}, {mrOk, mrCancel, mrNone}},
    {2, {"&Yes", "&No", ""}, {0, 2, -1}, {mrYes, mrNo, mrNone}},
    {3, {"&Yes", "&No", "&Cancel"}, {0, 2, 1}, {mrYes, mrNo, mrCancel}},
    {2, {"", "", ""}, {-1, -1, -1}, {mrYes, mrNo, mrNone}},
    {3, {"", "", ""}, {-1, -1, -1}, {mrYes, mrNo, mrCancel}},
};

// The dialog font of the configuration ("Tahoma" unless the program changed it).
String DialogFontName() {
  const String& Name = VelmCompConfig().vDBToolCfg.vDlg_DefaultFont;
  return Name.isEmpty() ? QStringLiteral("Tahoma") : Name;
}

// ---- common steps ---------------------------------------------------------------

// Applies the leading style marks to Font and returns the trimmed rest.
String ApplyStyleMarks(String S, TFont* Font) {
  // Each "^" plus one letter is consumed as a pair, the letter compared case-insensitively; an
  // unknown letter is dropped without effect. For example, "^b^XTitle" sets bold, adds 4 points
  // and returns "Title". A "^" that is not at the front stays in the text.
  while (S.size() >= 2 && S[0] == QChar('^')) {
    const QChar M = S[1].toUpper();
    S.remove(0, 2);
    if (M == QChar('B'))
      Font->SetStyle(Font->Style() + fsBold);
    else if (M == QChar('I'))
      Font->SetStyle(Font->Style() + fsItalic);
    else if (M == QChar('U'))
      Font->SetStyle(Font->Style() + fsUnderline);
    else if (M == QChar('L'))
      Font->SetSize(Font->Size() + 2);
    else if (M == QChar('X'))
      Font->SetSize(Font->Size() + 4);
  }
  // The trim also removes the three blanks that DlgMessage appends to every part.
  return S.trimmed();
}

// The label runs from X to 10 pixels short of the form's right edge. Its height is still the
// label's own default here, because the caller sets the caption afterwards and then calls
// FitParagraph.
TvHTMLLabel* NewParagraph(TvDlgForm* F, int X, int Y, bool WordWrap) {
  auto* L = new TvHTMLLabel(F);
  L->SetParent(F);
  L->OnAnchorClick = VelmCompConfig().vDBToolCfg.vDlg_AnchorClick;
  L->SetWordWrap(WordWrap);
  L->SetBounds(X, Y, F->ClientWidth() - X - 10, L->Height());
  F->DlgLabels.push_back(L);
  return L;
}

// Keeps a paragraph inside the desktop and the form wide enough for it.
void FitParagraph(TvDlgForm* F, TvHTMLLabel* L) {
  // Without a Screen object the desktop is taken as 65536 pixels wide, so no clipping happens. A
  // label that runs past the desktop is narrowed to end 20 pixels inside it, and the form is
  // widened so that a 10-pixel margin stays right of the label.
  const int DesktopRight = Screen ? Screen->DesktopRect().Right : 1 << 16;
  if (L->Left() + L->Width() > DesktopRight) L->SetWidth(DesktopRight - L->Left() - 20);
  if (F->ClientWidth() - L->Left() - 10 < L->Width()) F->SetClientWidth(L->Left() + 10 + L->Width());
}

// Clicking the button closes the modal form with Result. An Image of -1 shows no picture.
TButton* NewButton(TvDlgForm* F, const String& Caption, int Image, TModalResult Result) {
  auto* B = new TButton(F);
  B->SetParent(F);
  B->SetCaption(Caption);
  B->SetImages(F->ImgDlgBtn);
  B->SetImageIndex(Image);
  B->SetImageMarginLeft(4);
  B->SetWordWrap(true);
  B->SetModalResult(Result);
  F->DlgButtons.push_back(B);
  return B;
}

// The screen cursor is the default one while the dialog is up, so a wait cursor set by the caller
// does not show over the dialog. The previous cursor comes back whether ShowModal returns or
// throws.
TModalResult RunModal(TvDlgForm* F) {
  const TCursor Old = SetScreenCursor(crDefault);
  try {
    const TModalResult R = F->ShowModal();
    SetScreenCursor(Old);
    return R;
  } catch (...) {
    SetScreenCursor(Old);
    throw;
  }
}

// Frees the dialog form on every way out of the routine.
struct TFormGuard {
  TvDlgForm* F;
  // F is null only when construction handed in none; the form is freed with Free on every exit
  // from the dialog routine.
  ~TFormGuard() {
    if (F) F->Free();
  }
};

// The single wait window, or nullptr. ShowWaitWindow sets and clears it, and TWaitWindowWatch
// clears it as well.
TForm* GWaitWindow = nullptr;

// Clears the wait window's reference when the window goes another way than
// through ShowWaitWindow (its owner form freed first).
class TWaitWindowWatch : public TComponent {
public:
  // It has no owner, so no other component frees it.
  TWaitWindowWatch() : TComponent(nullptr) {}

protected:
  // Called with opRemove once the wait window, registered through FreeNotification, is being
  // destroyed.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == GWaitWindow) GWaitWindow = nullptr;
  }
};

TWaitWindowWatch* WaitWindowWatch() {
  // Created on first use and never freed, so it outlives every wait window registered with it.
  static TWaitWindowWatch* W = new TWaitWindowWatch();  // lives as long as the program
  return W;
}

}  // namespace

// ---------------------------------------------------------------- TvDlgForm

#include "TVDLGFORM_dfm.inc"

void ConfigureDlgFont(TFont* Font) {
  Font->SetName(DialogFontName());
  // A configured size of 0 or less keeps the font's current size.
  if (VelmCompConfig().vDBToolCfg.vDlg_DefaultSize > 0) Font->SetSize(VelmCompConfig().vDBToolCfg.vDlg_DefaultSize);
  SetDefaultFontHeight(Font);
}

// InitComponents builds the children from the included stored form, which fills imgI..imgE and
// ImgDlgBtn.
TvDlgForm::TvDlgForm(TComponent* AOwner) : TForm(AOwner) { InitComponents(); }

// ---------------------------------------------------------------- DlgMessage

int DlgMessage(TDlgKind DlgType, TDlgButtons ButtonSet, const std::vector<Variant>& Parts, bool WordWrap) {
  // An out-of-range kind falls back to no picture and an out-of-range set to a single OK button,
  // so KindCaptions and ButtonSets are never indexed past their ends.
  if (DlgType > dkError) DlgType = dkNone;
  if (ButtonSet > dbThreeCustom) ButtonSet = dbOk;
  const TButtonSetInfo& Set = ButtonSets[ButtonSet];
  TFormGuard G{new TvDlgForm(GetOwnerForm())};
  TvDlgForm* F = G.F;
  // The form starts at 400 x 600 scaled pixels. FitParagraph may widen it, and its height is set
  // to the laid-out content at the end.
  F->SetClientWidth(ScaleToDPI(400));
  F->SetClientHeight(ScaleToDPI(600));
  F->SetBorderStyle(bsDialog);
  F->SetCaption(QLatin1String(KindCaptions[DlgType]));
  ConfigureDlgFont(F->Font());

  for (int I = 0; I < Set.Count; ++I)
    NewButton(F, QLatin1String(Set.Captions[I]), Set.Images[I], Set.Results[I]);

  // X,Y is the top-left of the next paragraph. With a picture, the text starts right of the
  // 48-pixel image at X = 10 + 48 + 10 = 68 and 8 pixels lower.
  int X = 10, Y = 10;
  TImage* Pic = nullptr;
  switch (DlgType) {
    case dkInformation: Pic = F->imgI; break;
    case dkQuestion: Pic = F->imgQ; break;
    case dkWarning: Pic = F->imgW; break;
    case dkError: Pic = F->imgE; break;
    default: break;
  }
  if (Pic) {
    Pic->SetBounds(X, Y, 48, 48);
    Pic->SetVisible(true);
    X += Pic->Width() + 10;
    Y += 8;
  }

  for (const Variant& Part : Parts) {
    // Booleans count as ordinal too, so they are excluded here. A later integer part overrides an
    // earlier help context, and parts that are neither integers nor strings are skipped.
    if (Part.IsOrdinal() && Part.Type() != varBoolean) {
      F->SetHelpContext(Part.AsInteger());
      continue;
    }
    if (!Part.IsString()) continue;
    // The padding makes left(2) and Head[1] always exist, even for "" or "^".
    const String S = Part.AsString() + QStringLiteral("   ");
    const String Head = S.left(2).toUpper();
    if (Head == QLatin1String("^C")) {
      F->SetCaption(S.mid(2).trimmed());
    } else if (Head == QLatin1String("@1") || Head == QLatin1String("@2") || Head == QLatin1String("@3")) {
      // N is 1..3. For example, "@2^BDelete" captions the second button "Delete" in bold.
      const int N = Head[1].digitValue();
      // A mark for a button the set does not have is ignored.
      if (N <= int(F->DlgButtons.size())) {
        TButton* B = F->DlgButtons[size_t(N - 1)];
        B->SetCaption(ApplyStyleMarks(S.mid(2), B->Font()));
      }
    } else {
      TvHTMLLabel* L = NewParagraph(F, X, Y, WordWrap);
      L->SetCaption(ApplyStyleMarks(S, L->Font()));
      FitParagraph(F, L);
      Y += L->Height() + 10;
    }
  }

  // Buttons go 10 pixels below the last paragraph, but no higher than 60 scaled pixels, which
  // keeps them below the 48-pixel picture.
  Y = std::max(Y + 10, ScaleToDPI(60));
  const int N = Set.Count;
  // Fixed sets use 100-pixel buttons. Custom sets share the client width minus 50 evenly: 400 wide
  // with 3 buttons gives 116 each.
  const int W = ButtonSet <= dbYesNoCancel ? 100 : (F->ClientWidth() - 50) / N;
  const int H = 38;
  for (int I = 1; I <= N; ++I) {
    TButton* B = F->DlgButtons[size_t(I - 1)];
    B->SetBounds(((F->ClientWidth() - 20 - N * W) / (N + 1)) * I + 10 + (I - 1) * W, Y, W, H);
  }
  Y += H + 10;
  F->SetClientHeight(Y);

  switch (ButtonSet) {
    case dbOk:
      F->DlgButtons[0]->SetDefault(true);
      F->DlgButtons[0]->SetCancel(true);
      break;
    case dbOkCancel:
      F->DlgButtons[0]->SetDefault(true);
      F->DlgButtons[1]->SetCancel(true);
      break;
    case dbYesNo:
      // A question without Cancel: Esc answers No.
      F->DlgButtons[1]->SetCancel(true);
      // The empty border-icon set takes away the title-bar buttons, so a Yes/No answer has to come
      // from a button or from Esc.
      F->SetBorderIcons(TBorderIcons());
      break;
    case dbTwoCustom: F->SetBorderIcons(TBorderIcons()); break;
    case dbYesNoCancel:
    // The third button is the cancel button: Cancel in dbYesNoCancel, and whatever "@3" named in
    // dbThreeCustom. The Yes/No and custom sets get no default button.
    case dbThreeCustom: F->DlgButtons[2]->SetCancel(true); break;
    default: break;
  }
  return RunModal(F);
}

int DlgInfo(const String& Text, bool WordWrap) { return DlgMessage(dkInformation, dbOk, {Text}, WordWrap); }
int DlgYesNo(const String& Text, bool WordWrap) { return DlgMessage(dkQuestion, dbYesNo, {Text}, WordWrap); }
int DlgYesNoCancel(const String& Text, bool WordWrap) {
  return DlgMessage(dkQuestion, dbYesNoCancel, {Text}, WordWrap);
}
int DlgWarning(const String& Text, bool WordWrap) { return DlgMessage(dkWarning, dbOk, {Text}, WordWrap); }
int DlgError(const String& Text, bool WordWrap) { return DlgMessage(dkError, dbOk, {Text}, WordWrap); }
int DlgYesNoTitle(const String& Title, const String& Text, bool WordWrap) {
  // The title becomes a first paragraph in bold, and the text a second paragraph below it.
  return DlgMessage(dkQuestion, dbYesNo, {QStringLiteral("^B") + Title, Text}, WordWrap);
}
int DlgWarningTitle(const String& Title, const String& Text, bool WordWrap) {
  return DlgMessage(dkWarning, dbOk, {QStringLiteral("^B") + Title, Text}, WordWrap);
}
int DlgErrorTitle(const String& Title, const String& Text, bool WordWrap) {
  return DlgMessage(dkError, dbOk, {QStringLiteral("^B") + Title, Text}, WordWrap);
}

// ---------------------------------------------------------------- input queries

bool DlgInputQueryEx(const String& Caption, const String& Prompt, String& Value, int Width, QChar PasswordChar,
                     TStrings* Items, bool DropDownList) {
  TFormGuard G{new TvDlgForm(GetOwnerForm())};
  TvDlgForm* F = G.F;
  // Width is given in unscaled pixels: DlgInputQuery passes 350 and DlgInputInteger 240.
  F->SetClientWidth(ScaleToDPI(Width));
  F->SetClientHeight(ScaleToDPI(600));
  F->SetBorderStyle(bsDialog);
  F->SetCaption(Caption);
  ConfigureDlgFont(F->Font());

  TvHTMLLabel* L = NewParagraph(F, 10, 10, true);
  L->SetCaption(Prompt);
  FitParagraph(F, L);
  int Y = 10 + L->Height() + 10;

  TWinControl* Input;
  if (!Items) {
    auto* E = new TEdit(F);
    E->SetParent(F);
    E->SetBounds(10, Y, F->ClientWidth() - 20, E->Height());
    E->SetPasswordChar(PasswordChar);
    E->SetText(Value);
    E->SelectAll();
    F->InputEdit = E;
    Input = E;
  } else {
    auto* C = new TComboBox(F);
    C->SetParent(F);
    C->SetBounds(10, Y, F->ClientWidth() - 20, C->Height());
    C->SetDropDownCount(12);
    C->Items()->Assign(Items);
    if (DropDownList) {
      C->SetStyle(csDropDownList);
      // IndexOf gives -1 when Value is not among the items, which leaves the list with no
      // selection; Value is then read back from the combo's text.
      C->SetItemIndex(C->Items()->IndexOf(Value));
    } else {
      C->SetText(Value);
      C->SelectAll();
    }
    F->InputCombo = C;
    Input = C;
  }
  F->SetActiveControl(Input);
  Y += Input->Height() + 10;

  TButton* Ok = NewButton(F, QStringLiteral("&Ok"), 0, mrOk);
  Ok->SetBounds(10, Y, 100, 38);
  Ok->SetDefault(true);
  TButton* Cancel = NewButton(F, QStringLiteral("&Cancel"), 1, mrCancel);
  // Cancel sits 20 pixels right of OK on the same row.
  Cancel->SetBounds(Ok->Left() + Ok->Width() + 20, Y, 100, 38);
  Cancel->SetCancel(true);
  F->SetClientHeight(Y + Ok->Height() + 10);

  if (RunModal(F) != mrOk) return false;
  // Value is written only on OK; Cancel and Esc leave it unchanged. Exactly one of InputEdit and
  // InputCombo was set above.
  Value = F->InputEdit ? F->InputEdit->Text() : F->InputCombo->Text();
  return true;
}

bool DlgInputQueryPwd(const String& Caption, const String& Prompt, String& Value, QChar PasswordChar, int Width) {
  return DlgInputQueryEx(Caption, Prompt, Value, Width, PasswordChar, nullptr, false);
}

bool DlgInputQuery(const String& Caption, const String& Prompt, String& Value) {
  // QChar() as PasswordChar gives a plain text edit.
  return DlgInputQueryPwd(Caption, Prompt, Value, QChar(), 350);
}

bool DlgInputInteger(const String& Caption, const String& Prompt, int& Value) {
  // After a bad entry the dialog reopens with the last accepted Value, not with the bad text. With
  // Value 5 and the entry "5x", an error is shown and the dialog comes back with "5". Blanks
  // around a number are accepted.
  String Text = IntToStr(Value);
  for (;;) {
    if (!DlgInputQueryPwd(Caption, Prompt, Text, QChar(), 240)) return false;
    int N = 0;
    if (TryStrToInt(Text.trimmed(), N)) {
      Value = N;
      return true;
    }
    DlgErrorTitle(QStringLiteral("Error in input parameters."), QStringLiteral("Bad number format."));
    Text = IntToStr(Value);
  }
}

// ---------------------------------------------------------------- wait window

TForm* WaitWindow() { return GWaitWindow; }

void ShowWaitWindow(const String& Text, TControl* Owner, int Progress, TNotifyEvent OnAbort) {
  // GWaitWindow is cleared before Free, so the watch's notification finds nothing to clear and
  // WaitWindow never returns a window being freed.
  if (Text.isEmpty()) {
    SetScreenCursor(crDefault);
    if (GWaitWindow) {
      TForm* W = GWaitWindow;
      GWaitWindow = nullptr;
      W->Hide();
      W->Free();
    }
    return;
  }
  TForm* W = GWaitWindow;
  TvHTMLLabel* Label;
  TProgressBar* Bar;
  TvURLLabel* Link;
  // The first call builds the window. Its controls get names so that later calls can find them
  // with FindComponent, and they are owned by W, so they are freed with it.
  if (!W) {
    W = new TForm(GetOwnerForm());
    W->SetName(QStringLiteral("vWaitWindow"));
    W->SetBorderIcons(TBorderIcons());
    W->SetBorderStyle(bsToolWindow);
    W->SetPosition(poOwnerFormCenter);
    W->SetCaption(QStringLiteral("Information"));
    ConfigureDlgFont(W->Font());
    W->SetClientHeight(ScaleToDPI(120));
    W->SetClientWidth(ScaleToDPI(300));
    auto* Panel = new TPanel(W);
    Panel->SetName(QStringLiteral("Panel"));
    Panel->SetParent(W);
    Panel->SetCaption(String());
    Panel->SetBevelWidth(2);
    Panel->SetAlign(alClient);
    // The bar covers 0..100 and stays hidden until a call passes a Progress of 0 or more.
    Bar = new TProgressBar(W);
    Bar->SetName(QStringLiteral("Progress"));
    Bar->SetParent(Panel);
    Bar->SetVisible(false);
    Bar->SetAlignWithMargins(true);
    Bar->Margins()->SetBounds(8, 4, 8, 8);
    Bar->SetHeight(16);
    Bar->SetAlign(alBottom);
    Bar->SetMin(0);
    Bar->SetMax(100);
    Bar->SetPosition(0);
    Bar->SetStep(1);
    Label = new TvHTMLLabel(W);
    Label->SetName(QStringLiteral("Text"));
    Label->SetParent(Panel);
    Label->SetAutoSize(false);
    Label->SetWordWrap(true);
    Label->SetAlignment(taCenter);
    Label->SetLayout(tlCenter);
    Label->SetAlign(alClient);
    Link = new TvURLLabel(W);
    Link->SetName(QStringLiteral("Abort"));
    Link->SetParent(Panel);
    Link->SetCaption(QStringLiteral("Abort"));
    Link->SetVisible(false);
    GWaitWindow = W;
    W->FreeNotification(WaitWindowWatch());
  } else {
    // Later calls reuse the controls found by the names given at creation.
    Label = static_cast<TvHTMLLabel*>(W->FindComponent(QStringLiteral("Text")));
    Bar = static_cast<TProgressBar*>(W->FindComponent(QStringLiteral("Progress")));
    Link = static_cast<TvURLLabel*>(W->FindComponent(QStringLiteral("Abort")));
  }

  // With an Owner the window is centred over it. A form's Left/Top are already screen coordinates,
  // while another control's client origin is converted. Without an Owner the window keeps its
  // current place.
  if (Owner) {
    W->SetPosition(poDesigned);
    TPoint P;
    if (auto* F = dynamic_cast<TCustomForm*>(Owner)) {
      W->SetPopupParent(F);  // stays above the form it waits for
      P = TPoint(Owner->Left(), Owner->Top());
    } else {
      P = Owner->ClientToScreen(TPoint(0, 0));
    }
    W->SetBounds(P.X + (Owner->Width() - W->Width()) / 2, P.Y + (Owner->Height() - W->Height()) / 2, W->Width(),
                 W->Height());
  }

  Label->SetCaption(Text);
  // A Progress above 100 shows a full bar. A negative one keeps the old position, and the bar is
  // hidden below.
  if (Progress >= 0) Bar->SetPosition(std::min(Progress, 100));
  W->Show();

  // The bar is made visible before the link is placed so that its laid-out width is known; the
  // right margin leaves room for the link plus 16 pixels. With an abort link the cursor is the
  // default one so the link can be clicked; otherwise an hourglass is shown.
  if (OnAbort) {
    Bar->SetVisible(true);
    Bar->Margins()->SetRight(Link->Width() + 16);
    Link->SetLeft(Bar->Left() + Bar->Width() + 8);
    Link->SetTop(Bar->Top() + (Bar->Height() - Link->Height()) / 2);
    Link->OnClick = OnAbort;
    SetScreenCursor(crDefault);
  } else {
    Link->OnClick = nullptr;
    SetScreenCursor(crHourGlass);
  }
  Bar->SetVisible(Progress >= 0);
  Link->SetVisible(bool(OnAbort));
  // Repainting and processing messages shows the new text at once, even when the caller goes on
  // working without returning to the event loop, and delivers a pending click on the Abort link.
  if (W->Widget()) W->Widget()->repaint();
  if (Application) Application->ProcessMessages();
}

void ShowWaitMessage(const String& Text, TControl* Owner) { ShowWaitWindow(Text, Owner, -1, nullptr); }

void ShowWaitMessageAbort(const String& Text, TControl* Owner, TNotifyEvent OnAbort) {
  ShowWaitWindow(Text, Owner, -1, std::move(OnAbort));
}

// ---------------------------------------------------------------- exceptions

void ShowExceptionMsg(const String& Title, const Exception& E, bool Terminate) {
  // No dialog is shown without an Application or during termination. Terminate, when asked for,
  // happens only after the user closes the dialog.
  if (!Application || Application->Terminated()) return;
  Beep();
  const String Text = QStringLiteral("Error description:<BR>") + HTMLLabelEscape(E.Message());
  if (!Title.isEmpty())
    DlgErrorTitle(Title, Text, true);
  else
    DlgError(Text, true);
  if (Terminate) Application->Terminate();
}

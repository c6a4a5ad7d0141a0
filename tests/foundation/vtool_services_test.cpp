/*
 * Checks the general helpers through inputs whose results are worked out in the expectations: DPI
 * scaling and font heights, once-only forms, the edit popup menu, sorting comparers,
 * wheel-to-arrow keys, font tokens, folder paths and moving list box items. Some tests change
 * shared state such as the Screen cursor and FormatSettings, and they put it back at the end so
 * later tests start from the defaults.
 */
#include "vtool.h"

#include "Classes.h"
#include "Keyboard.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(Scaling, ScaleToDpiRoundsHalvesToEven) {
  struct Case { int Value, Ppi, Want; };
  // The result is Value*Ppi/96 with halves rounded to even: 25*48/96 = 12.5 gives 12, 27*48/96 =
  // 13.5 gives 14, and -11*120/96 = -13.75 gives -14.
  const Case Cases[] = {{400, 144, 600}, {400, 96, 400}, {25, 48, 12}, {27, 48, 14}, {-11, 120, -14}};
  for (const Case& C : Cases) EXPECT_EQ(ScaleToDPI(C.Value, C.Ppi), C.Want) << C.Value << "@" << C.Ppi;
  Screen->SetPixelsPerInch(144);
  // The one-argument form uses the Screen's ppi: 10*144/96 = 15.
  EXPECT_EQ(ScaleToDPI(10), 15);
  TFont Font;
  SetDefaultFontHeight(&Font);
  EXPECT_EQ(Font.Height(), -16);  // -16.5 rounds to even
  Screen->SetPixelsPerInch(0);
  ScaleFontHeight(&Font, 3, 2);
  // ScaleFontHeight multiplies by 3/2: -16*3/2 = -24.
  EXPECT_EQ(Font.Height(), -24);
}

class TOnceForm : public TForm {
public:
  explicit TOnceForm(TComponent* AOwner) : TForm(AOwner) {}
};

TEST(Forms, CreateFormOnceAndFreeFormOnce) {
  TOnceForm* Ref = nullptr;
  Screen->SetCursor(crDefault);
  // The first call creates the form and fills Ref. The second finds Ref set and returns false; the
  // cursor staying crCross shows it changed nothing.
  EXPECT_TRUE(CreateFormOnce(Ref, true));
  ASSERT_NE(Ref, nullptr);
  TOnceForm* First = Ref;
  Screen->SetCursor(crCross);
  EXPECT_FALSE(CreateFormOnce(Ref, true));  // already there: nothing happens
  EXPECT_EQ(Ref, First);
  EXPECT_EQ(Screen->Cursor(), crCross);
  // Ref's address stays registered while the form lives. FreeFormOnce frees the form, clears Ref
  // and unregisters it, so a second call returns false.
  EXPECT_TRUE(vtool_detail::IsFormRefRegistered(&Ref));
  EXPECT_TRUE(FreeFormOnce(Ref));
  EXPECT_EQ(Ref, nullptr);
  EXPECT_FALSE(vtool_detail::IsFormRefRegistered(&Ref));
  EXPECT_FALSE(FreeFormOnce(Ref));
  Screen->SetCursor(crDefault);
}

TEST(Menus, EditPopupItemsCarryTagsAndWordWrapChecksItself) {
  TComponent Owner(nullptr);
  auto* Menu = new TPopupMenu(&Owner);
  std::vector<NativeInt> Clicked;
  AddEditPopupItems(Menu, [&](TObject* Sender) { Clicked.push_back(static_cast<TComponent*>(Sender)->Tag()); });
  TMenuItem* Items = Menu->Items();
  ASSERT_EQ(Items->Count(), 16);
  std::vector<NativeInt> Tags;
  for (int I = 0; I < Items->Count(); ++I) Tags.push_back(Items->Items(I)->Tag());
  // A tag of 0 marks items without a command, separators among them, such as item 1.
  EXPECT_EQ(Tags, (std::vector<NativeInt>{1, 0, 2, 3, 4, 5, 0, 10, 0, 11, 12, 13, 20, 0, 21, 22}));
  EXPECT_EQ(Items->Items(7)->ShortCut(), TextToShortCut("Ctrl+A"));
  EXPECT_EQ(Items->Items(10)->ShortCut(), TextToShortCut("Ctrl+Shift+R"));
  EXPECT_TRUE(Items->Items(1)->IsLine());
  TMenuItem* Wrap = Items->Items(12);
  EXPECT_FALSE(Wrap->Checked());
  // The word-wrap item (tag 20) toggles its own check mark and still calls the handler. Clicked
  // therefore holds 20 and then 3.
  Wrap->Click();
  EXPECT_TRUE(Wrap->Checked());
  Items->Items(3)->Click();
  EXPECT_EQ(Clicked, (std::vector<NativeInt>{20, 3}));
}

TEST(Lists, ComparersOrderNumbersAndDates) {
  TStringList L;
  for (const char* S : {"10", "1 000", "", "2", "x"}) L.Add(S);
  L.CustomSort(CompareItemsAsNumbers);
  // Empty and non-numeric texts sort first. "1 000" is read as 1000 with a space as the group
  // separator, so it comes after 10.
  EXPECT_EQ(L.CommaText(), R"(,x,2,10,"1 000")");
  TStringList D;
  const TFormatSettings Saved = FormatSettings;
  FormatSettings = TFormatSettings();  // the "/" separator, whatever the user's locale
  FormatSettings.ShortDateFormat = QStringLiteral("d/m/yyyy");
  for (const char* S : {"2/1/2020", "1/1/2020", "31/12/2019"}) D.Add(S);
  D.CustomSort(CompareItemsAsDates);
  // Read as d/m/yyyy, 31/12/2019 sorts first although it is the largest text.
  EXPECT_EQ(D.CommaText(), "31/12/2019,1/1/2020,2/1/2020");
  FormatSettings = Saved;
}

TEST(Input, WheelDeltaOneKeyPerNotch) {
  // Each call gives one key and takes up to 120 toward zero; a smaller remainder is taken whole.
  // So 240 gives two keys and then false, 60 becomes 0, and -130 gives VK_DOWN and leaves -10.
  int Delta = 240;
  Word Key = 0;
  EXPECT_TRUE(WheelDeltaToArrowKey(Delta, Key));
  EXPECT_EQ(Key, VK_UP);
  EXPECT_TRUE(WheelDeltaToArrowKey(Delta, Key));
  EXPECT_FALSE(WheelDeltaToArrowKey(Delta, Key));
  Delta = 60;
  EXPECT_TRUE(WheelDeltaToArrowKey(Delta, Key));
  EXPECT_EQ(Delta, 0);
  Delta = -130;
  EXPECT_TRUE(WheelDeltaToArrowKey(Delta, Key));
  EXPECT_EQ(Key, VK_DOWN);
  EXPECT_EQ(Delta, -10);
}

TEST(Fonts, ApplyFontTokens) {
  struct Case { const char* Token; TColor Color; int Size; bool Bold; };
  const Case Cases[] = {
      {"$FF0000", TColor(0xFF0000), 10, false},
      {"$000000", clBlack + 1, 10, false},  // 0 is not greater than 0: nothing changes
      {"12", clBlack + 1, 12, false},
      {"b", clBlack + 1, 10, false},        // tokens compare exactly, upper case
      {"B", clBlack + 1, 10, true},
      {"Red", clRed, 10, false},
      {"nonsense", clBlack + 1, 10, false},
  };
  for (const Case& C : Cases) {
    TFont F;
    F.SetColor(clBlack + 1);
    F.SetSize(10);
    ApplyFontToken(&F, C.Token);
    EXPECT_EQ(F.Color(), C.Color) << C.Token;
    EXPECT_EQ(F.Size(), C.Size) << C.Token;
    EXPECT_EQ(F.Style().Contains(fsBold), C.Bold) << C.Token;
  }
  TFont F;
  F.SetStyle({fsBold});
  bool Reset = false;
  // "N" clears the style and reports the reset through the flag.
  ApplyFontTokenEx(&F, "N", Reset);
  EXPECT_TRUE(Reset);
  EXPECT_TRUE(F.Style().Empty());
}

TEST(Folders, PathsEndWithDelimiterAndKeepCase) {
  // A delimiter is appended only when the path does not already end in '/' or '\'.
  EXPECT_EQ(AddBackslash(""), "");
  EXPECT_EQ(AddBackslash("/a/B"), "/a/B/");
  EXPECT_EQ(AddBackslash("/a/B/"), "/a/B/");
  EXPECT_EQ(AddBackslash("C:\\x\\"), "C:\\x\\");
  EXPECT_TRUE(GetAppDir().endsWith('/'));
  EXPECT_TRUE(DirectoryExists(GetAppDir()));  // not lowered: Linux paths keep their case
  EXPECT_TRUE(GetSpecialFolderPath(CSIDL_PERSONAL).endsWith('/'));
  // A folder id that is not known raises an exception.
  EXPECT_THROW(GetSpecialFolderPath(9999), Exception);
}

}  // namespace

#include "CheckLst.h"
#include "ComCtrls.h"

namespace {

TEST(Lists, MoveItemsSelectAndCarryChecks) {
  TForm Form(nullptr);
  auto* List = new TListBox(&Form);
  List->SetParent(&Form);
  for (const char* S : {"a", "b", "c", "d"}) List->Items()->Add(S);
  // A move to the same index, or with an index outside 0..3, returns false and changes nothing.
  EXPECT_FALSE(MoveListBoxItem(List, 1, 1));
  EXPECT_FALSE(MoveListBoxItem(List, 1, 4));
  EXPECT_FALSE(MoveListBoxItem(List, -1, 2));
  // The item is taken out and inserted at the target: a,b,c,d becomes b,c,a,d, and the moved item
  // is selected.
  EXPECT_TRUE(MoveListBoxItem(List, 0, 2));
  EXPECT_EQ(List->Items()->CommaText(), "b,c,a,d");
  EXPECT_EQ(List->ItemIndex(), 2);

  auto* Checks = new TCheckListBox(&Form);
  Checks->SetParent(&Form);
  for (const char* S : {"x", "y", "z"}) Checks->Items()->Add(S);
  Checks->SetChecked(2, true);
  // The check mark travels with z to index 0, and index 2, now y, is unchecked.
  EXPECT_TRUE(MoveCheckListBoxItem(Checks, 2, 0));
  EXPECT_EQ(Checks->Items()->CommaText(), "z,x,y");
  EXPECT_TRUE(Checks->Checked(0));
  EXPECT_FALSE(Checks->Checked(2));
  EXPECT_EQ(Checks->ItemIndex(), 0);

  auto* Bar = new TProgressBar(&Form);
  SetProgress(Bar, 30, 40);
  EXPECT_EQ(Bar->Max(), 40);
  EXPECT_EQ(Bar->Position(), 30);
}

}  // namespace

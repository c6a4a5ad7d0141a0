// The grid's field kinds and its one-line-per-field settings.
#include "GridFixture.h"

#include "DBGrids.h"
#include "ImgList.h"

#include <functional>

namespace {
// Converts the Latin-1 name and returns what FieldByName gives for it; every test reaches its
// fields through this helper.
TField* Fld(TDataSet* D, const char* Name) { return D->FieldByName(QString::fromLatin1(Name)); }
}  // namespace

// Each list-driven test with a bare name, "name=" and "name=value", its option on
// and off, and a nil field.
TEST_F(GridTest, FieldKindTestsReadTheirListsAndOptions) {
  // Open runs before any lookup, so F below is taken from the fixture's query Q.
  Open();
  TField* F = Fld(Q, "Name");
  // The option lambdas in the table capture E by reference, so each case can switch its editor
  // setting during the loop.
  TOptionsEditors* E = Grid->OptionsEx2()->Editors();
  // Bare, Empty and Valued are the expected answers for the lines "name", "NAME=" and "Name=x;y",
  // in that order; an empty Option means the kind has no switch to test.
  struct Case {
    const char* Kind;
    TStrings* List;
    std::function<bool(TField*)> Test;
    bool Bare, Empty, Valued;
    std::function<void(bool)> Option;  // null: no option
  };
  // For example, IsBool expects false for a bare name but true for "NAME=" and "Name=x;y", while
  // IsHTMLText expects true only for the bare name. IsDate and IsFieldAsDate read the same list,
  // as do IsTime and IsFieldAsTime. IsFixedColumn is wrapped to pass the field's own name, or an
  // empty String for a null field.
  const Case Cases[] = {
      {"IsBool", Grid->FieldsAsBoolean(), [&](TField* X) { return Grid->IsBool(X); }, false, true, true,
       [&](bool On) { E->SetBoolGlyphs(On); }},
      {"IsHTMLText", Grid->FieldsAsHTMLText(), [&](TField* X) { return Grid->IsHTMLText(X); }, true, false, false, {}},
      {"IsGraphic", Grid->FieldsAsGraphics(), [&](TField* X) { return Grid->IsGraphic(X); }, true, false, false,
       [&](bool On) { E->SetGraphic(On ? obtGlyph : obtNone); }},
      {"IsFieldAsDate", Grid->FieldsAsDate(), [&](TField* X) { return Grid->IsFieldAsDate(X); }, true, false, false, {}},
      {"IsDate", Grid->FieldsAsDate(), [&](TField* X) { return Grid->IsDate(X); }, true, false, false,
       [&](bool On) { E->SetDateTimePicker(On); }},
      {"IsFieldAsTime", Grid->FieldsAsTime(), [&](TField* X) { return Grid->IsFieldAsTime(X); }, true, true, true, {}},
      {"IsTime", Grid->FieldsAsTime(), [&](TField* X) { return Grid->IsTime(X); }, true, true, true, {}},
      {"IsColor", Grid->FieldsAsColor(), [&](TField* X) { return Grid->IsColor(X); }, true, false, false, {}},
      {"IsLink", Grid->FieldsAsLink(), [&](TField* X) { return Grid->IsLink(X); }, false, true, true, {}},
      {"IsPassword", Grid->FieldsAsPassword(), [&](TField* X) { return Grid->IsPassword(X); }, true, true, true, {}},
      {"IsDrawDropDown", Grid->FieldsDrawDropDown(), [&](TField* X) { return Grid->IsDrawDropDown(X); }, true, false,
       false, {}},
      {"IsDataBar", Grid->FieldsAsDataBar(), [&](TField* X) { return Grid->IsDataBar(X); }, true, true, true, {}},
      {"IsStatusBar", Grid->FieldsAsStatusBar(), [&](TField* X) { return Grid->IsStatusBar(X); }, true, true, true,
       {}},
      {"IsFixedColumn", Grid->FieldsFixedColumnWidth(),
       [&](TField* X) { return Grid->IsFixedColumn(X, X ? X->FieldName() : String()); }, true, false, false, {}},
  };
  // Each kind is tried with one line at a time: the named field, a null field, the option switched
  // off where there is one, and a field not in the list. The list is then cleared so the next line
  // or kind starts empty.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Kind);
    // The three lines spell the key as "name", "NAME" and "Name" against the field Name, so the
    // expectations also check that the key matches without regard to case.
    const std::pair<const char*, bool> Lines[] = {{"name", C.Bare}, {"NAME=", C.Empty}, {"Name=x;y", C.Valued}};
    for (auto [Line, Expected] : Lines) {
      SCOPED_TRACE(Line);
      C.List->SetText(QString::fromLatin1(Line));
      // The option is switched on before the check because the Bare, Empty and Valued answers
      // assume it is on.
      if (C.Option) C.Option(true);
      EXPECT_EQ(C.Test(F), Expected);
      // A null field must answer false for every kind, whatever the list holds.
      EXPECT_FALSE(C.Test(nullptr));
      // With the option off the kind must answer false even though the line is still present; the
      // option is then switched back on.
      if (C.Option) {
        C.Option(false);
        EXPECT_FALSE(C.Test(F));
        C.Option(true);
      }
      // "Form Name" contains "Name" but is not a key in the list, so a false answer shows that the
      // key must match the whole name, not part of it.
      EXPECT_FALSE(C.Test(Fld(Q, "Form Name"))) << "another field";
      // Clearing matters because some kinds share a list; a line left behind would change the
      // answers of the next case.
      C.List->Clear();
    }
  }
  // The fixed-width test looks at the name it is given, even without a field.
  Grid->FieldsFixedColumnWidth()->SetText(QStringLiteral("Gone"));
  // "Gone" is only the name argument here, and the field is null.
  EXPECT_TRUE(Grid->IsFixedColumn(nullptr, QStringLiteral("Gone")));
}

// Here the answers come from the field types rather than from any list: Active is Boolean, Note is
// a memo and Created is a date.
TEST_F(GridTest, FieldKindTestsFollowFieldTypes) {
  Open();
  TOptionsEditors* E = Grid->OptionsEx2()->Editors();
  EXPECT_TRUE(Grid->IsBool(Fld(Q, "Active")));
  EXPECT_TRUE(Grid->IsMemo(Fld(Q, "Note"), false));
  // With the memo option at obtGlyph, Note answers as a glyph memo and not as text; obtContent
  // makes IsMemoText true.
  EXPECT_TRUE(Grid->IsMemoGlyph(Fld(Q, "Note")));
  EXPECT_FALSE(Grid->IsMemoText(Fld(Q, "Note")));
  E->SetMemo(obtContent);
  EXPECT_TRUE(Grid->IsMemoText(Fld(Q, "Note")));
  // obtNone stops Note from counting as a memo at all; obtGlyph is restored afterwards for the
  // checks that follow.
  E->SetMemo(obtNone);
  EXPECT_FALSE(Grid->IsMemo(Fld(Q, "Note"), false));
  E->SetMemo(obtGlyph);
  // A text field longer than the limit counts as a memo.
  E->SetTextAsMemoSize(5);
  // With a limit of 5 the Name text field counts as a memo; setting the limit to 0 turns this rule
  // off.
  EXPECT_TRUE(Grid->IsMemo(Fld(Q, "Name"), true));
  E->SetTextAsMemoSize(0);
  EXPECT_FALSE(Grid->IsMemo(Fld(Q, "Name"), true));
  EXPECT_TRUE(Grid->IsDate(Fld(Q, "Created")));
  // Created answers as a date but not as a time, so the two kinds are told apart.
  EXPECT_FALSE(Grid->IsTime(Fld(Q, "Created")));
  // Both names are listed for rich text, but only Note, the memo field, qualifies.
  Grid->FieldsAsRichText()->SetText(QStringLiteral("Note\nName"));
  EXPECT_TRUE(Grid->IsRichEdit(Fld(Q, "Note")));
  EXPECT_FALSE(Grid->IsRichEdit(Fld(Q, "Name"))) << "rich text needs a memo";
  // A handler answering False makes a Boolean field plain.
  Grid->OnGeneralEvent = [](TObject*, vdbgrid::TGeneralEventType Kind, vdbgrid::TGeneralEventRec& R, bool&) {
    // Only the geIsBool request is answered. Other event kinds leave ParamValue untouched, so they
    // keep their normal results.
    if (Kind == vdbgrid::geIsBool) R.ParamValue = false;
  };
  // Active was Boolean above; with the handler in place it now reads as plain.
  EXPECT_FALSE(Grid->IsBool(Fld(Q, "Active")));
}

TEST_F(GridTest, WideStringFieldIsAMemoAboveTheTextLimit) {
  // The NVARCHAR(500) column yields a TWideStringField of size 500; the two asserts below make
  // sure the memo checks rest on that type and size.
  Con->Execute(QStringLiteral("CREATE TABLE W(ID INTEGER PRIMARY KEY, Wide NVARCHAR(500))"));
  TQueryUDB* W = NewQuery("qW", {"SELECT * FROM W"});
  W->Open();
  TField* F = Fld(W, "Wide");
  ASSERT_TRUE(dynamic_cast<TWideStringField*>(F)) << "a wide string field";
  ASSERT_EQ(F->Size(), 500);
  // Size 500 is above the limit of 200, so the field counts as a memo; a limit of 0 switches the
  // rule off again.
  Grid->OptionsEx2()->Editors()->SetTextAsMemoSize(200);
  EXPECT_TRUE(Grid->IsMemo(F, false));
  Grid->OptionsEx2()->Editors()->SetTextAsMemoSize(0);
  EXPECT_FALSE(Grid->IsMemo(F, false));
}

TEST_F(GridTest, ReadOnlyColumnAndGeneralEventRecord) {
  Grid->Columns()->Add()->SetFieldName(QStringLiteral("Name"));
  // The second column has no field name, so it never binds to a field.
  Grid->Columns()->Add();  // no field
  // Before Open the grid is inactive, so even the column bound to Name is reported read-only.
  EXPECT_TRUE(Grid->IsReadOnlyColumn(Grid->Columns()->Items(0))) << "inactive grid";
  Open();
  EXPECT_FALSE(Grid->IsReadOnlyColumn(Grid->Columns()->Items(0)));
  EXPECT_TRUE(Grid->IsReadOnlyColumn(Grid->Columns()->Items(1))) << "column without a field";
  // The column's own ReadOnly flag makes it read-only even though its field is editable.
  Grid->Columns()->Items(0)->SetReadOnly(true);
  EXPECT_TRUE(Grid->IsReadOnlyColumn(Grid->Columns()->Items(0)));
  // Name is a plain field, so its column is not a lookup filter column.
  EXPECT_FALSE(Grid->IsLookupFilterColumn(Grid->Columns()->Items(0)));
  // The handler sees the field's value of the current record.
  Variant Seen;
  // The handler stores FieldValue from every event it receives, whatever the event kind.
  Grid->OnGeneralEvent = [&](TObject*, vdbgrid::TGeneralEventType, vdbgrid::TGeneralEventRec& R, bool&) { Seen = R.FieldValue; };
  // The result is ignored; the call is made only to raise the event. Record 1 is current, and its
  // Name is "alpha".
  Grid->IsColor(Fld(Q, "Name"));
  EXPECT_EQ(Seen.AsString(), QStringLiteral("alpha"));
}

TEST_F(GridTest, BooleanTextsAndLinkKinds) {
  Open();
  TField* Name = Fld(Q, "Name");
  // Setting empty values for Name leaves no line at all, as the count of 0 shows.
  Grid->Fields_SetBoolValues(QStringLiteral("Name"), QString());
  EXPECT_EQ(Grid->FieldsAsBoolean()->Count(), 0);
  // "Name=" with no values falls back to "1" as the true text and "0" as the false text.
  Grid->FieldsAsBoolean()->SetText(QStringLiteral("Name="));
  EXPECT_EQ(Grid->FieldAsBooleanDefValue(Name, true).AsString(), QStringLiteral("1"));
  EXPECT_EQ(Grid->FieldAsBooleanDefValue(Name, false).AsString(), QStringLiteral("0"));
  // Spaces around the name and around each value are trimmed. The part before ";" is the true text
  // and the part after it is the false text.
  Grid->Fields_SetBoolValues(QStringLiteral(" Name "), QStringLiteral(" ALPHA ; N"));
  EXPECT_TRUE(Grid->FieldAsBooleanValue(Name)) << "alpha equals ALPHA";
  EXPECT_EQ(Grid->FieldAsBooleanDefValue(Name, false).AsString(), QStringLiteral("N"));
  // Record 2 holds a Name other than alpha, so the field now reads false.
  Q->Next();
  EXPECT_FALSE(Grid->FieldAsBooleanValue(Name));
  // Active has no line in the list, so its default comes back as a real Boolean, not as text.
  EXPECT_EQ(Grid->FieldAsBooleanDefValue(Fld(Q, "Active"), true).AsBoolean(), true);

  struct LinkCase {
    TvLinkType Type;
    const char* Stored;
  };
  // Each link type is stored as a text value: ltUserDefined as "user_defined", and ltNone as an
  // empty value, which removes the line. ltNone runs last, so the list ends up empty.
  for (LinkCase C : {LinkCase{ltHTTP, "http://"}, {ltMailTo, "mailto:"}, {ltUserDefined, "user_defined"}, {ltNone, ""}}) {
    SCOPED_TRACE(C.Stored);
    Grid->Fields_SetLinkType(QStringLiteral("Name"), C.Type);
    EXPECT_EQ(Grid->FieldsAsLink()->Values(QStringLiteral("Name")), QString::fromLatin1(C.Stored));
    // The lookup uses "NAME" against the stored "Name", so it does not depend on case.
    EXPECT_EQ(Grid->Fields_GetLinkType(QStringLiteral("NAME")), C.Type);
  }
  EXPECT_EQ(Grid->FieldsAsLink()->Count(), 0) << "ltNone removes the line";
  // A blank name is ignored and adds no line.
  Grid->Fields_SetLinkType(QStringLiteral("   "), ltHTTP);
  EXPECT_EQ(Grid->FieldsAsLink()->Count(), 0);
  // A prefix that matches no known type reads back as ltUserDefined.
  Grid->FieldsAsLink()->SetText(QStringLiteral("Name=ftp://"));
  EXPECT_EQ(Grid->Fields_GetLinkType(QStringLiteral("Name")), ltUserDefined);
}

TEST_F(GridTest, DataBarAndStatusBarDefinitions) {
  // Both separator settings are tried, and the thousand separator is always set to the other
  // character so the two never clash.
  for (const char* Sep : {".", ","}) {
    SCOPED_TRACE(Sep);
    FormatSettings.DecimalSeparator = QChar::fromLatin1(Sep[0]);
    FormatSettings.ThousandSeparator = Sep[0] == ',' ? QChar(u'.') : QChar(u',');
    // The outputs start at values the call must overwrite, so each expectation shows a value that
    // was actually read.
    double Min = -1, Max = -1;
    TvDataBarText Kind = dbtNothing;
    TColor From = clRed, To = clRed;
    // A leading "*" passes the definition itself instead of a field name. Min is 5, max is 50 and
    // kind 1 gives dbtPercent; missing colors come back as clNone.
    ASSERT_TRUE(Grid->Fields_GetDataBarSettings(QStringLiteral("*5;50;1"), Min, Max, Kind, From, To));
    EXPECT_EQ(Min, 5);
    EXPECT_EQ(Max, 50);
    EXPECT_EQ(Kind, dbtPercent);
    EXPECT_EQ(From, clNone);
    EXPECT_EQ(To, clNone);
    // Either separator reads; the current one is written.
    ASSERT_TRUE(Grid->Fields_GetDataBarSettings(QStringLiteral("*0,5;2.5;7;Red;junk"), Min, Max, Kind, From, To));
    EXPECT_EQ(Min, 0.5);
    EXPECT_EQ(Max, 2.5);
    EXPECT_EQ(Kind, dbtNothing);
    EXPECT_EQ(From, clRed);
    EXPECT_EQ(To, clNone);
    // The text written uses the current decimal separator and writes dbtValue as 0. It is also
    // stored as the Amount line, which the next read finds.
    const String Written = Grid->Fields_SetDataBarSettings(QStringLiteral("Amount"), 1.5, 9, dbtValue, clNone, clRed);
    EXPECT_EQ(Written, QStringLiteral("1") + QString::fromLatin1(Sep) + QStringLiteral("5;9;0"));
    ASSERT_TRUE(Grid->Fields_GetDataBarSettings(QStringLiteral("Amount"), Min, Max, Kind, From, To));
    EXPECT_EQ(Min, 1.5);
    // A minimum and maximum of 0 and 0 return an empty text and remove the line, whatever the
    // colors.
    EXPECT_EQ(Grid->Fields_SetDataBarSettings(QStringLiteral("Amount"), 0, 0, dbtValue, clRed, clRed), QString());
    EXPECT_EQ(Grid->FieldsAsDataBar()->Count(), 0) << "0;0 removes the line";
    EXPECT_FALSE(Grid->Fields_GetDataBarSettings(QStringLiteral("Amount"), Min, Max, Kind, From, To));
  }
  int Steps = 0;
  TvStatusBarType Bar = sbtDots;
  TColor All = clNone, Done = clNone;
  // The direct definition "3;9" gives three steps and the type sbtPie.
  ASSERT_TRUE(Grid->Fields_GetStatusBarSettings(QStringLiteral("*3;9"), Steps, Bar, All, Done));
  EXPECT_EQ(Steps, 3);
  EXPECT_EQ(Bar, sbtPie);
  // sbtCircles is written as 2, and the colors are written by name.
  EXPECT_EQ(Grid->Fields_SetStatusBarSettings(QStringLiteral("Amount"), 4, sbtCircles, clRed, clBlue),
            QStringLiteral("4;2;Red;Blue"));
  ASSERT_TRUE(Grid->Fields_GetStatusBarSettings(QStringLiteral("Amount"), Steps, Bar, All, Done));
  EXPECT_EQ(Steps, 4);
  EXPECT_EQ(All, clRed);
  EXPECT_EQ(Done, clBlue);
  // The handler may give the definition.
  Grid->OnGeneralEvent = [](TObject*, vdbgrid::TGeneralEventType Kind, vdbgrid::TGeneralEventRec& R, bool&) {
    // The handler supplies "7" for a field that has no line. Only steps are given, so the bar type
    // comes back as sbtProgressBar.
    if (Kind == vdbgrid::geGetStatusBarParam) R.ParamValue = String(QStringLiteral("7"));
  };
  ASSERT_TRUE(Grid->Fields_GetStatusBarSettings(QStringLiteral("Other"), Steps, Bar, All, Done));
  EXPECT_EQ(Steps, 7);
  EXPECT_EQ(Bar, sbtProgressBar);
}

TEST_F(GridTest, TitleImagesAndButtons) {
  Open();
  TField* Name = Fld(Q, "Name");
  // Five blank 16 by 16 images are added, so indexes 0 to 4 are valid.
  auto* Images = new TCustomImageList(Form, 16, 16);
  for (int I = 0; I < 5; ++I) {
    TBitmap B;
    B.SetSize(16, 16);
    Images->Add(&B, nullptr);
  }
  // The index is stored before any image list is attached; the getter reports false until a list
  // exists.
  Grid->Title_SetImageIndex(QStringLiteral("Name"), 2);
  int Index = 0;
  EXPECT_FALSE(Grid->GetTitleImageIndex(Name, Index)) << "no image list";
  EXPECT_EQ(Grid->GetTitleButtonList(Name), 0);
  Grid->SetTitleImageList(Images);
  EXPECT_TRUE(Grid->GetTitleImageIndex(Name, Index));
  EXPECT_EQ(Index, 2);
  // The width is the image width plus 3, here 16 + 3 = 19.
  EXPECT_EQ(Grid->TitleImageWidth(Name, true), 16 + 3);
  Grid->Title_SetImageIndex(QStringLiteral("Name"), 9);
  // 9 lies beyond the five images, so no index is reported.
  EXPECT_FALSE(Grid->GetTitleImageIndex(Name, Index)) << "beyond the list";
  // -1 removes the line, and the getter then answers -1.
  Grid->Title_SetImageIndex(QStringLiteral("Name"), -1);
  EXPECT_EQ(Grid->TitleImages()->Count(), 0);
  EXPECT_EQ(Grid->Title_GetImageIndex(QStringLiteral("Name")), -1);

  EXPECT_EQ(Grid->GetTitleButtonList(Name), 0);
  // In "3, x,1,99", 3 and 1 are valid indexes, x is not a number and 99 lies beyond the list. Only
  // two buttons remain, kept in their written order.
  Grid->TitleButtons()->SetText(QStringLiteral("Name=3, x,1,99"));
  EXPECT_EQ(Grid->GetTitleButtonList(Name), 2) << "the cache goes with the list";
  EXPECT_EQ(Grid->TitleButtonIndexes(), (std::vector<int>{3, 1}));
  // Two 16-pixel buttons plus 3 give 35; the true form adds 2 * 3 + 2 more, for 43.
  EXPECT_EQ(Grid->TitleButtonsWidth(Name, false), 16 * 2 + 3);
  EXPECT_EQ(Grid->TitleButtonsWidth(Name, true), 16 * 2 + 3 + 2 * 3 + 2);
  Grid->SetTitleImageList(nullptr);
  EXPECT_EQ(Grid->GetTitleButtonList(Name), 0) << "the cache goes with the image list";
  Grid->SetTitleImageList(Images);
  EXPECT_EQ(Grid->GetTitleButtonList(Name), 2);
  // The dataset is reopened and the field is fetched again, because the old pointer belongs to the
  // closed dataset.
  Q->Close();
  Q->Open();
  Name = Fld(Q, "Name");
  // Reading Text does not change the list, so any new answer below must come from the reopened
  // dataset.
  Grid->TitleButtons()->Text();  // no change
  Grid->OnGeneralEvent = [](TObject*, vdbgrid::TGeneralEventType Kind, vdbgrid::TGeneralEventRec& R, bool&) {
    if (Kind == vdbgrid::geGetTitleButtonList) R.ParamValue = String(QStringLiteral("4"));
  };
  // The handler's "4" is one valid index, so one button is counted.
  EXPECT_EQ(Grid->GetTitleButtonList(Name), 1) << "a reopened dataset asks again";

  Grid->Title_SetHint(QStringLiteral("Name"), QStringLiteral("the name"));
  // The hint is stored under "Name" and read with "name", so the lookup ignores case.
  EXPECT_EQ(Grid->Title_GetHint(QStringLiteral("name")), QStringLiteral("the name"));
}

TEST_F(GridTest, DataImagesResolveByValueRangeAndDefault) {
  Open();
  // "<3" and ">~3" are value ranges, and the case comments show that ">~3" includes 3 itself. "*"
  // is the default of a section. Cfg_Align is a setting, not a rule. In the TextID section neither
  // rule parses and there is no default.
  Grid->DataImages()->SetText(QStringLiteral("[Amount]\n<3=0\n>~3=1\n*=2\n[Name]\nalpha=#\nbeta=Second\n*=2\n"
                                             "Cfg_Align=Right\n[TextID]\nbad=5\n7=1\n<x=4\n"));
  struct Case {
    const char* Field;
    int RecNo;
    bool Use;
    int Image;
    const char* Text;
  };
  const Case Cases[] = {
      {"Amount", 1, true, 0, ""},      // 1.5 < 3
      {"Amount", 3, true, 1, ""},      // 3 >= 3
      {"Amount", 4, true, 1, ""},      // 4
      {"Name", 1, true, -3, "alpha"},  // "#", alignment set: the display text
      {"Name", 2, true, -2, "Second"}, // a word shows instead of the value
      {"Name", 3, true, 2, "gamma"},   // "*"
      {"TextID", 1, false, -1, ""},    // no range parses, no default
      {"Form Name", 1, false, -1, ""}, // no section
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Field) + " " + std::to_string(C.RecNo));
    // Rules match the value of the current record, so the record is moved before each lookup.
    Q->SetRecNo(C.RecNo);
    vdbgrid::TDataImageDef D;
    EXPECT_EQ(Grid->GetDataImageDef(Fld(Q, C.Field), D), C.Use);
    EXPECT_EQ(D.ImageIndex, C.Image);
    EXPECT_EQ(D.ShowText, QString::fromLatin1(C.Text));
  }
  EXPECT_TRUE(Grid->IsDataImage(Fld(Q, "Amount")));
  EXPECT_FALSE(Grid->IsDataImage(Fld(Q, "Form Name")));
  vdbgrid::TDataImageDef D;
  EXPECT_FALSE(Grid->GetDataImageDef(nullptr, D));

  TStringList L;
  String Align;
  // Name has three rules: alpha, beta and "*". Cfg_Align is not counted as a rule; it comes back
  // through Align.
  EXPECT_EQ(Grid->DataImages_GetSettings(QStringLiteral("Name"), &L, Align), 3);
  EXPECT_EQ(Align, QStringLiteral("Right"));
  // With no list the call still answers 1 while the section exists; it answers 0 once the section
  // is removed.
  EXPECT_EQ(Grid->DataImages_GetSettings(QStringLiteral("Name"), nullptr, Align), 1);
  L.SetText(QStringLiteral("gamma=4"));
  // The section's rules are replaced by the single gamma line, and the empty align drops
  // Cfg_Align.
  Grid->DataImages_SetSettings(QStringLiteral("Name"), &L, String());
  EXPECT_EQ(Grid->DataImages_GetSettings(QStringLiteral("Name"), &L, Align), 1);
  EXPECT_TRUE(Align.isEmpty());
  // Record 3 holds gamma, which now maps to image 4 rather than the old default of 2.
  Q->SetRecNo(3);
  D = vdbgrid::TDataImageDef();
  EXPECT_TRUE(Grid->GetDataImageDef(Fld(Q, "Name"), D));
  EXPECT_EQ(D.ImageIndex, 4);
  // A null list removes the whole Name section.
  Grid->DataImages_SetSettings(QStringLiteral("Name"), nullptr, String());
  EXPECT_EQ(Grid->DataImages_GetSettings(QStringLiteral("Name"), nullptr, Align), 0);
}

TEST_F(GridTest, FooterDefinitionsReadAndWriteTheirTokens) {
  struct Case {
    const char* Def;
    const char* Mask;
    TAlignmentDefault Align;
    TFontStylesDefault Styles;
    TColor Color;
    int Size;
  };
  // Tokens after the mask are trimmed and matched without regard to case. "r" gives right
  // alignment, "b" and "i" give bold and italic, "RED" gives clRed and 12 gives the size. "$" text
  // reads as a color number, and "junk" is ignored.
  const Case Cases[] = {
      {"Sum: <<SUM>>", "Sum: <<SUM>>", tadDefault, {}, clNone, 0},
      {"x; r ;b;i;RED;12", "x", tadRight, {fsdBold, fsdItalic}, clRed, 12},
      {"x;N;U;c;$00FF0000", "x", tadCenter, {fsdNormal, fsdUnderline}, TColor(0xFF0000), 0},
      {"x;L;junk", "x", tadLeft, {}, clNone, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Def);
    String Mask;
    // The outputs start at non-default values, so each expectation shows that the reader overwrote
    // them.
    TAlignmentDefault Align = tadRight;
    TFontStylesDefault Styles{fsdDefault};
    TColor Color = clBlue;
    int Size = -1;
    Grid->FooterRow()->FieldFooterDefs()->SetText(QStringLiteral("Amount=") + QString::fromLatin1(C.Def));
    ASSERT_TRUE(Grid->FooterRow_GetSettings(QStringLiteral("Amount"), Mask, Align, Styles, Color, Size, nullptr));
    EXPECT_EQ(Mask, QString::fromLatin1(C.Mask));
    EXPECT_EQ(Align, C.Align);
    EXPECT_TRUE(Styles == C.Styles);
    EXPECT_EQ(Color, C.Color);
    EXPECT_EQ(Size, C.Size);
    // Written back, the definition reads the same.
    const String Written = Grid->FooterRow_SetSettings(QStringLiteral("Amount"), Mask, Align, Styles, Color, Size);
    String Mask2;
    TAlignmentDefault Align2 = tadDefault;
    TFontStylesDefault Styles2;
    TColor Color2 = clNone;
    int Size2 = 0;
    ASSERT_TRUE(Grid->FooterRow_GetSettings(QStringLiteral("Amount"), Mask2, Align2, Styles2, Color2, Size2, nullptr))
        << Written.toStdString();
    EXPECT_EQ(Mask2, Mask);
    EXPECT_EQ(Align2, Align);
    EXPECT_TRUE(Styles2 == Styles) << Written.toStdString();
    EXPECT_EQ(Color2, Color) << Written.toStdString();
    EXPECT_EQ(Size2, Size);
  }
  // An empty mask returns an empty text and removes the line, even with other settings given.
  EXPECT_EQ(Grid->FooterRow_SetSettings(QStringLiteral("Amount"), String(), tadLeft, {fsdBold}, clRed, 9), QString());
  EXPECT_EQ(Grid->FooterRow()->FieldFooterDefs()->Count(), 0);
  String Mask;
  TAlignmentDefault Align = tadDefault;
  TFontStylesDefault Styles;
  TColor Color = clNone;
  int Size = 0;
  EXPECT_FALSE(Grid->FooterRow_GetSettings(QStringLiteral("Amount"), Mask, Align, Styles, Color, Size, nullptr));
  // The font given receives the tokens.
  TFont Font;
  // The "*" form reads the definition directly, and the given font receives the bold style and
  // size 14.
  ASSERT_TRUE(Grid->FooterRow_GetSettings(QStringLiteral("*<<#>>;B;14"), Mask, Align, Styles, Color, Size, &Font));
  EXPECT_TRUE(Font.Style().Contains(fsBold));
  EXPECT_EQ(Font.Size(), 14);
}

// Texts holding what the line formats read as structure come back as they went in.
TEST_F(GridTest, StoredTextsSurviveTheirSetters) {
  // These values hold separators, quotes, a tab, line breaks, non-Latin letters and text shaped
  // like the escape form; each must survive a write and a read.
  const QString Values[] = {QStringLiteral("a;b=c|d"), QStringLiteral("it's \"quoted\""),
                            QStringLiteral("tab\there"), QStringLiteral("two\r\nlines\nend"),
                            QStringLiteral("Žluťoučký kůň"), QStringLiteral("_#10_ literal"), QStringLiteral("x_")};
  for (const QString& V : Values) {
    SCOPED_TRACE(V.toStdString());
    // Each setter must store the value as one line, and the getter must return it unchanged.
    Grid->Fields_SetBoolValues(QStringLiteral("Name"), V);
    EXPECT_EQ(Grid->Fields_GetBoolValues(QStringLiteral("Name")), V);
    EXPECT_EQ(Grid->FieldsAsBoolean()->Count(), 1) << "one line";
    Grid->Title_SetHint(QStringLiteral("Name"), V);
    EXPECT_EQ(Grid->Title_GetHint(QStringLiteral("Name")), V);
    // The align token after the mask must still read as tadRight, so the mask's own ";" cannot be
    // taken as a separator.
    Grid->FooterRow_SetSettings(QStringLiteral("Name"), V, tadRight, {}, clNone, 0);
    String Mask;
    TAlignmentDefault Align = tadDefault;
    TFontStylesDefault Styles;
    TColor Color = clNone;
    int Size = 0;
    ASSERT_TRUE(Grid->FooterRow_GetSettings(QStringLiteral("Name"), Mask, Align, Styles, Color, Size, nullptr));
    EXPECT_EQ(Mask, V);
    EXPECT_EQ(Align, tadRight);
  }
  // Lists written before read as they stand.
  Grid->FieldsAsBoolean()->SetText(QStringLiteral("Name=Y|es;N'o"));
  // The "|" and "'" written directly into the list are not treated as escapes on reading.
  EXPECT_EQ(Grid->Fields_GetBoolValues(QStringLiteral("Name")), QStringLiteral("Y|es;N'o"));
}

TEST_F(GridTest, DataImageRulesKeyedByAnyText) {
  // The four names become records 5 to 8, and the rules below use them as keys.
  Con->Execute(QStringLiteral("INSERT INTO Texts(Name) VALUES ('[new]'), (';x'), ('a=b'), (' x ')"));
  Open();
  TStringList L;
  L.Add(QStringLiteral("[new]=1"));
  L.Add(QStringLiteral(";x=2"));
  L.Add(QStringLiteral("a_#61_b=3"));  // a "=" in the key, in its escape form
  L.Add(QStringLiteral(" x =4"));
  // The shown text for alpha contains a line break, which must survive storage.
  L.Add(QStringLiteral("alpha=two\nlines"));
  Grid->DataImages_SetSettings(QStringLiteral("Name"), &L, QStringLiteral("Left"));
  const std::pair<int, const char*> Cases[] = {{5, "1"}, {6, "2"}, {7, "3"}, {8, "4"}, {1, "two\nlines"}};
  for (auto [RecNo, Expected] : Cases) {
    SCOPED_TRACE(RecNo);
    Q->SetRecNo(RecNo);
    vdbgrid::TDataImageDef D;
    ASSERT_TRUE(Grid->GetDataImageDef(Fld(Q, "Name"), D));
    // Record 1 (alpha) is checked through its shown text; the other records are checked through
    // their image index.
    if (RecNo == 1) { EXPECT_EQ(D.ShowText, QString::fromLatin1(Expected)); }
    else EXPECT_EQ(D.ImageIndex, QString::fromLatin1(Expected).toInt());
  }
  TStringList Back;
  String Align;
  // All five rules read back exactly as they were written, escape form included.
  EXPECT_EQ(Grid->DataImages_GetSettings(QStringLiteral("Name"), &Back, Align), 5);
  EXPECT_EQ(Align, QStringLiteral("Left"));
  for (int I = 0; I < L.Count(); ++I) EXPECT_EQ(Back.Strings(I), L.Strings(I));
}

TEST_F(GridTest, IndicatorAndFooterSettingsAndTheirCopies) {
  TFixedColText* T = Grid->FixedColText();
  struct Case {
    int Set, Stored;
  };
  // 5 and 7 are stored as 0, while 8, 11 and 20 are kept. The last value set, 8, is the one the
  // copy must carry.
  for (Case C : {Case{5, 0}, {11, 11}, {20, 20}, {7, 0}, {8, 8}}) {
    T->SetFixedColWidth(C.Set);
    EXPECT_EQ(T->FixedColWidth(), C.Stored) << C.Set;
  }
  // HasText follows TextMask: it is false until a mask is set.
  EXPECT_FALSE(T->HasText());
  T->SetTextMask(QStringLiteral("<<#>>"));
  EXPECT_TRUE(T->HasText());
  T->SetTitleText(QStringLiteral("No."));
  T->SetTextAlign(taRightJustify);
  T->SetShowIndicator(false);
  TFooterRow* F = Grid->FooterRow();
  // A height of 6 is stored as 0; 24 is kept.
  F->SetFooterHeight(6);
  EXPECT_EQ(F->FooterHeight(), 0);
  F->SetFooterHeight(24);
  F->SetRecalculateAfterMultiselect(true);
  // Name's definition holds only spaces, so it counts as undefined.
  F->FieldFooterDefs()->SetText(QStringLiteral("Amount=Sum: %SUM;B\nName=  "));
  Open();
  EXPECT_TRUE(F->IsFooterDefined(Fld(Q, "Amount")));
  EXPECT_FALSE(F->IsFooterDefined(Fld(Q, "Name"))) << "a blank definition";
  EXPECT_FALSE(F->IsFooterDefined(nullptr));

  auto* Copy = new TvDBGrid(Form);
  Copy->Assign(Grid);
  EXPECT_EQ(Copy->FixedColText()->FixedColWidth(), 8);
  EXPECT_EQ(Copy->FixedColText()->TextMask(), QStringLiteral("<<#>>"));
  EXPECT_EQ(Copy->FixedColText()->TitleText(), QStringLiteral("No."));
  EXPECT_EQ(Copy->FixedColText()->TextAlign(), taRightJustify);
  EXPECT_FALSE(Copy->FixedColText()->ShowIndicator());
  EXPECT_EQ(Copy->FooterRow()->FooterHeight(), 24);
  EXPECT_EQ(Copy->FooterRow()->FieldFooterDefs()->Text(), F->FieldFooterDefs()->Text());
  // Assign copies the other settings but not RecalculateAfterMultiselect.
  EXPECT_FALSE(Copy->FooterRow()->RecalculateAfterMultiselect()) << "not copied";
}

TEST_F(GridTest, TitleLineAndFooterHeights) {
  TTitleLineText* L = Grid->TitleLineText();
  // Counting stops at the first empty part: "one||three" gives 1 and "|two" gives 0.
  const std::pair<const char*, int> Lines[] = {{"", 0}, {"one", 1}, {"one|two", 2}, {"one||three", 1}, {"|two", 0}};
  for (auto [Text, Count] : Lines) {
    L->SetText(QString::fromLatin1(Text));
    EXPECT_EQ(L->LineCount(), Count) << Text;
  }
  // A fixed height of 3 is stored as 0, while 4 is kept.
  L->SetFixHeight(3);
  EXPECT_EQ(L->FixHeight(), 0);
  L->SetFixHeight(4);
  EXPECT_EQ(L->FixHeight(), 4);

  Open();
  TFooterRow* F = Grid->FooterRow();
  EXPECT_EQ(F->ActualHeight(), 0) << "hidden";
  F->SetFooterVisible(true);
  // The stored height of 6 becomes 0, so the actual height falls back to the height of row 1 plus
  // 2.
  F->SetFooterHeight(6);
  EXPECT_EQ(F->ActualHeight(), Grid->RowHeights(1) + 2);
  // A stored height of 30 is used as it stands.
  F->SetFooterHeight(30);
  EXPECT_EQ(F->ActualHeight(), 30);

  F->SetSimpleText(QStringLiteral("total"));
  F->SetSimpleTextAlign(taCenter);
  F->SetShowCellLines(false);
  F->SetCellLinesColor(clRed);
  F->SetBoldText(true);
  F->SetRefreshAfterScroll(true);
  L->SetShowDesignTime(true);
  auto* Copy = new TvDBGrid(Form);
  Copy->Assign(Grid);
  TFooterRow* C = Copy->FooterRow();
  EXPECT_TRUE(C->FooterVisible());
  EXPECT_EQ(C->SimpleText(), QStringLiteral("total"));
  EXPECT_EQ(C->SimpleTextAlign(), taCenter);
  EXPECT_FALSE(C->ShowCellLines());
  EXPECT_EQ(C->CellLinesColor(), clRed);
  EXPECT_TRUE(C->BoldText());
  EXPECT_TRUE(C->RefreshAfterScroll());
  EXPECT_EQ(Copy->TitleLineText()->FixHeight(), 4);
  EXPECT_TRUE(Copy->TitleLineText()->ShowDesignTime());
}

TEST_F(GridTest, IndicatorRowTextAndFooterText) {
  // The three rows become records 5 to 7; record 7's Name is the mask token "<<#>>".
  Con->Execute(QStringLiteral("INSERT INTO Texts(Name) VALUES ('e'), ('f'), ('<<#>>')"));
  TFixedColText* T = Grid->FixedColText();
  T->SetTextMask(QStringLiteral("<<#>>: <<Name>>"));
  EXPECT_EQ(T->RowText(), QString()) << "no record of a closed dataset";
  Open();
  Q->SetRecNo(7);
  // The record number replaces "<<#>>" in the mask, but the Name value "<<#>>" is inserted as it
  // stands and not expanded again.
  EXPECT_EQ(T->RowText(), QStringLiteral("7: <<#>>")) << "a value is not expanded again";
  Q->SetRecNo(4);
  EXPECT_EQ(T->RowText(), QStringLiteral("4: O'Brien"));

  TFooterRow* F = Grid->FooterRow();
  // With no footer definition, the text is empty.
  EXPECT_EQ(F->GetFooterText(Fld(Q, "Amount")), QString());
  // The mask contains ";", so the setter must store it in a way the reader does not split.
  Grid->FooterRow_SetSettings(QStringLiteral("Amount"), QStringLiteral("Sum; %SUM"), tadDefault, {fsdBold}, clNone, 0);
  // The summaries are recalculated before the footer text is read, because %SUM takes its value
  // from them.
  Grid->RecalculateSummaryResults(false);
  EXPECT_EQ(F->GetFooterText(Fld(Q, "Amount")), QStringLiteral("Sum; 10.5"));
  // Written directly, the leading spaces are trimmed and ";B" is read as a style token, leaving
  // "Sum: 10.5".
  F->FieldFooterDefs()->SetText(QStringLiteral("Amount=  Sum: %SUM;B"));
  EXPECT_EQ(F->GetFooterText(Fld(Q, "Amount")), QStringLiteral("Sum: 10.5"));
}

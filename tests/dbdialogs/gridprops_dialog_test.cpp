// The grid properties dialog: each check box, colour box and number writes
// its grid property at once (a table), the control groups shown by the entry
// flags and the configuration, the proposed colours of the on/off colour
// switches, a look style reloading the colours, the one-time width fit, and
// the reset answered No.
#include "DBDlgFixture.h"

#include "vDBGridOptions.h"
#include "vDBGridProps.h"

class GridPropsDialogTest : public DBDlgTest {
protected:
  void Show(std::function<void(TvDBGridPropsForm*)> Script, bool Columns = true, bool Cond = true, bool Filters = true,
            bool Styles = true) {
    OnDialog<TvDBGridPropsForm>([Script](TvDBGridPropsForm* F) {
      if (Script) Script(F);
    });
    ShowGridPropsDialog(Grid, Columns, Cond, Filters, Styles);
    EXPECT_EQ(DialogRunner().PendingAnswers(), 0);
  }
  TOptionsEx2* O() const { return Grid->OptionsEx2(); }
  // A colour chosen in a colour box, as the user would.
  static void Pick(TColorBox* Box, TColor Color) {
    Box->SetSelected(Color);
    if (Box->OnChange) Box->OnChange(Box);
  }
};

TEST_F(GridPropsDialogTest, ChecksWriteTheirGridProperty) {
  struct TCase {
    const char* Name;
    TCheckBox* TvDBGridPropsForm::*Box;
    std::function<bool()> Read;
  };
  const TCase Cases[] = {
      {"row lines", &TvDBGridPropsForm::chRowLines, [&] { return Grid->Options().Contains(dgRowLines); }},
      {"dotted", &TvDBGridPropsForm::chRowLineDot, [&] { return O()->Appearance()->DataRowLineStyle() == psDot; }},
      {"odd rows", &TvDBGridPropsForm::chColoredOdd, [&] { return O()->Appearance()->DrawColoredRow(); }},
      {"active row", &TvDBGridPropsForm::chColorActiveRow, [&] { return Grid->ColorActiveRow() != clNone; }},
      {"gradient row", &TvDBGridPropsForm::chActiveRowGradient, [&] { return O()->Appearance()->ActiveRowGradient(); }},
      {"filtered", &TvDBGridPropsForm::chFontFiltered, [&] { return Grid->FontColorFiltered() != clNone; }},
      {"title gradient", &TvDBGridPropsForm::chGradient, [&] { return Grid->DrawingStyle() == gdsGradient; }},
      {"conditions", &TvDBGridPropsForm::chColorRec, [&] { return O()->CellCondition()->Active(); }},
      {"funnel", &TvDBGridPropsForm::chTitleFilterBtn, [&] { return O()->Filters()->FunnelBtn(); }},
      {"text bar", &TvDBGridPropsForm::chTitleFilterBar, [&] { return O()->Filters()->TextBar(); }},
      {"filter panel", &TvDBGridPropsForm::chFilterPanel, [&] { return O()->Filters()->FilterPanel(); }},
      {"groups", &TvDBGridPropsForm::chGroupFields, [&] { return O()->Groups()->Active(); }},
      {"memo", &TvDBGridPropsForm::chShowMemoContent, [&] { return O()->Editors()->Memo() == obtContent; }},
      {"auto width", &TvDBGridPropsForm::cbAutoWidth, [&] { return Grid->ColumnWidth() == cwAutoWidth; }},
      {"same width", &TvDBGridPropsForm::cbSameWidth, [&] { return Grid->ColumnWidth() == cwSameWidth; }},
  };
  Show([&](TvDBGridPropsForm* F) {
    for (const TCase& C : Cases) {
      TCheckBox* B = F->*C.Box;
      const bool Start = B->Checked();
      EXPECT_EQ(C.Read(), Start) << C.Name << " shown";
      B->SetChecked(!Start);
      EXPECT_EQ(C.Read(), !Start) << C.Name << " on";
      B->SetChecked(Start);
      EXPECT_EQ(C.Read(), Start) << C.Name << " back";
    }
  });
}

TEST_F(GridPropsDialogTest, ColoursAndNumbersWriteTheirGridProperty) {
  Show([&](TvDBGridPropsForm* F) {
    F->chColoredOdd->SetChecked(true);
    Pick(F->cbColorOdd, clAqua);
    EXPECT_EQ(Grid->ColorOddRow(), clAqua);
    F->chRowLineDot->SetChecked(true);
    Pick(F->cbColorDataLine, clRed);
    EXPECT_EQ(O()->Appearance()->DataRowLineColor(), clRed);
    Pick(F->cbColorFixedCol, clYellow);
    EXPECT_EQ(O()->FixedCell()->FixedColColor(), clYellow);
    Pick(F->cbBkColor, clSilver);
    EXPECT_EQ(Grid->Color(), clSilver);
    Pick(F->cbBkColor, clNone);
    EXPECT_EQ(Grid->Color(), clWindow);
    F->eTitleLines->SetAsInteger(3);
    EXPECT_EQ(Grid->TitleLines(), 3);
    F->eFixedCols->SetAsInteger(2);
    EXPECT_EQ(O()->FixedCell()->StoredFixedCols(), 2);
    // The on/off colours: unchecking gives clNone, checking proposes a colour.
    F->chColorActiveRow->SetChecked(false);
    EXPECT_EQ(Grid->ColorActiveRow(), clNone);
    EXPECT_FALSE(F->cbColorActiveRow->Enabled());
    F->chColorActiveRow->SetChecked(true);
    EXPECT_EQ(Grid->ColorActiveRow(), clInfoBk);
    F->chFontFiltered->SetChecked(false);
    EXPECT_EQ(Grid->FontColorFiltered(), clNone);
    F->chFontFiltered->SetChecked(true);
    EXPECT_EQ(Grid->FontColorFiltered(), clNavy);
    // A look style switches to gradient titles and reloads the colours.
    Grid->SetDrawingStyle(gdsThemed);
    F->cbStyle->SetItemIndex(2);
    F->cbStyleChange(nullptr);
    EXPECT_EQ(Grid->GridLookStyle(), TGridLookStyles(2));
    EXPECT_EQ(Grid->DrawingStyle(), gdsGradient);
    EXPECT_TRUE(F->chGradient->Checked());
    EXPECT_EQ(F->pGradFrom->Color(), Grid->GradientStartColor());
    EXPECT_EQ(F->cbColorOdd->Selected(), Grid->ColorOddRow());
    // The one-time fit leaves no width mode behind.
    F->btWidthData->Click();
    EXPECT_EQ(Grid->ColumnWidth(), cwNone);
    // The reset answered No keeps everything and the dialog.
    DialogRunner().Answer(int(mrNo));
    F->btDefaultAnchorClick(nullptr, QStringLiteral("Default"));
    EXPECT_EQ(F->ModalResult(), mrNone);
  });
}

TEST_F(GridPropsDialogTest, ControlGroupsFollowTheEntryFlagsAndConfiguration) {
  struct TCase {
    bool Columns, Cond, Filters, Styles;
    int HideGroups;
    bool HideFunnel;
  };
  const TCase Cases[] = {{true, true, true, true, 0, false},
                         {false, false, false, false, 1, false},
                         {true, true, true, true, -1, true}};
  TvDBGridPropsCfg& Cfg = VelmCompConfig().vDBGridPropsCfg;
  const TvDBGridPropsCfg Saved = Cfg;
  for (const TCase& C : Cases) {
    Cfg.HideTitleGroups = C.HideGroups;
    Cfg.HideTitleFilterBtn = C.HideFunnel;
    Show(
        [&](TvDBGridPropsForm* F) {
          EXPECT_EQ(F->gbColumns->Visible(), C.Columns);
          EXPECT_EQ(F->chColorRec->Visible(), C.Cond);
          EXPECT_EQ(F->btColorRec->Visible(), C.Cond);
          EXPECT_EQ(F->chTitleFilterBtn->Visible(), C.Filters && !C.HideFunnel);
          EXPECT_EQ(F->chTitleFilterBar->Visible(), C.Filters);
          EXPECT_EQ(F->chFilterPanel->Visible(), C.Filters);
          EXPECT_EQ(F->cbStyle->Visible(), C.Styles);
          // The grid has no field groups: shown only when the configuration says so.
          EXPECT_EQ(F->chGroupFields->Visible(), C.HideGroups == 1);
          // No memo or graphic content shown: no data row height.
          EXPECT_FALSE(F->eRowLines->Visible());
        },
        C.Columns, C.Cond, C.Filters, C.Styles);
  }
  Cfg = Saved;
}

/*
 * Checks the grid look table and some small grid helpers. GetGridLookStyleNames and
 * GridLookStyleDef read one table indexed by the TGridLookStyles values. ApplyAlignmentDefault
 * maps an alignment override onto a TAlignment, and the hot-track routines read and write the cell
 * held in a THotTrackCellInfo.
 */
#include "VelmCompGlobalCfg.h"
#include "vtool.h"

#include "Classes.h"

#include <gtest/gtest.h>

namespace {

TEST(GridLooks, NamesInTableOrder) {
  TStringList Names;
  // The stale entry shows that the list is cleared before it is filled: the count is 14, not 15.
  Names.Add(QStringLiteral("stale"));
  GetGridLookStyleNames(&Names);
  ASSERT_EQ(Names.Count(), 14);
  // Names are read by enum value, so a style's place in the list equals its ordinal.
  EXPECT_EQ(Names.Strings(grs_Default), QStringLiteral("(default)"));
  EXPECT_EQ(Names.Strings(grsBlueOffice), QStringLiteral("Blue Office"));
  EXPECT_EQ(Names.Strings(grsBlueNavy), QStringLiteral("Blue Nave"));  // the name users know
  EXPECT_EQ(Names.Strings(grsSilverMonochrome), QStringLiteral("Silver Monochrome"));
  EXPECT_EQ(Names.Strings(grsKhaki), QStringLiteral("Khaki"));
}

TEST(GridLooks, Colours) {
  struct Case { TGridLookStyles Style; TColor Start, End, TitleFont, TextFont, TextBk, ActiveRow, OddRow; };
  const Case Cases[] = {
      {grs_Default, 0xFFFFFF, 0xD6D6D6, clWindowText, clWindowText, clWindow, clInfoBk, clNone},
      {grsBlueOffice, 0xFDEDDD, 0xE0C092, clWindowText, 0x333333, 0xFFEFE8, 0x4EB3FE, clNone},
      {grsBlueNavy, 0xE5CBA0, 0xBE8D47, clWindowText, 0xAF6900, 0xF7F3ED, 0xE4D5BE, 0xF4EEE5},
      {grsSilverMonochrome, 0x5C5C5C, 0x444444, 0xFFFFFF, 0x333333, 0xF7F7F7, 0x989898, 0xEBEBEB},
      {grsOlive, 0xEEFFFB, 0x91C3B7, 0x000000, 0x333333, 0xC7E6E4, 0x69C9F7, clNone},
      {grsYellow, 0x4DE7FF, 0x44D1FF, 0x1C2E8D, 0x333333, 0xFFFFFF, 0x66CCBB, clNone},
      {grsKhaki, 0x6F8897, 0x4D6372, 0xBBD9D9, 0x33444D, 0xDAEAEA, 0xA3C1CC, clNone},
  };
  for (const Case& C : Cases) {
    // StyleName tags every failure with the look it came from.
    const TGridLookStyleDef& D = GridLookStyleDef(C.Style);
    const String Name = D.StyleName;
    EXPECT_EQ(D.GradientStartColor, C.Start) << Name.toStdString();
    EXPECT_EQ(D.GradientEndColor, C.End) << Name.toStdString();
    EXPECT_EQ(D.TitleFontColor, C.TitleFont) << Name.toStdString();
    EXPECT_EQ(D.TextFontColor, C.TextFont) << Name.toStdString();
    EXPECT_EQ(D.TextBkColor, C.TextBk) << Name.toStdString();
    EXPECT_EQ(D.TextBkColorActiveRow, C.ActiveRow) << Name.toStdString();
    EXPECT_EQ(D.TextBkColorOddRow, C.OddRow) << Name.toStdString();
  }
  // Every look but the default one has a colour scheme of its own.
  for (int I = 1; I < GridLookStyleCount; ++I)
    EXPECT_NE(GridLookStyleTable()[I].GradientStartColor, GridLookStyleTable()[0].GradientStartColor) << I;
}

TEST(AlignmentDefault, OnlyAnExplicitChoiceChangesTheAlignment) {
  struct Case { TAlignment Start; TAlignmentDefault Value; TAlignment Want; };
  const Case Cases[] = {
      {taRightJustify, tadDefault, taRightJustify}, {taCenter, tadDefault, taCenter},
      {taRightJustify, tadLeft, taLeftJustify},     {taLeftJustify, tadCenter, taCenter},
      {taLeftJustify, tadRight, taRightJustify},
  };
  // tadDefault leaves the alignment as it was, and the other values overwrite it, so tadLeft turns
  // taRightJustify into taLeftJustify.
  for (const Case& C : Cases) {
    TAlignment A = C.Start;
    ApplyAlignmentDefault(A, C.Value);
    EXPECT_EQ(A, C.Want) << int(C.Start) << " " << int(C.Value);
  }
}

TEST(HotTrackCell, CoordinateRoutines) {
  THotTrackCellInfo Info{{-1, -1}, true, mbRight};
  EXPECT_TRUE(IsHotTrackCell(Info, -1, -1));

  SetHotTrackCoord(Info, 3, 7);
  TGridCoord Got{0, 0};
  GetHotTrackCoord(Info, Got);
  EXPECT_EQ(Got, (TGridCoord{3, 7}));
  EXPECT_TRUE(IsHotTrackCell(Info, 3, 7));
  // The arguments are in (3, 7) order, so swapping them misses the cell.
  EXPECT_FALSE(IsHotTrackCell(Info, 7, 3));
  EXPECT_TRUE(IsHotTrackCoord(Info, TGridCoord{3, 7}));

  // The cell is set from a TGridCoord here, where SetHotTrackCoord takes two ints.
  AssignHotTrackCoord(Info, TGridCoord{-1, -1});
  EXPECT_TRUE(IsHotTrackCoord(Info, TGridCoord{-1, -1}));
  EXPECT_FALSE(IsHotTrackCell(Info, 3, 7));
  // Only the cell changes: the button state stays.
  EXPECT_TRUE(Info.Pressed);
  EXPECT_EQ(Info.Button, mbRight);
}

}  // namespace

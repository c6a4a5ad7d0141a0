// Per-field texts holding what the lists' line formats read as structure, set
// through the grid's setters and checked through its getters.
#pragma once

#include "vDBGrid.h"

#include <gtest/gtest.h>

namespace oddtexts {

const QString Odd[] = {QStringLiteral("a;b=c|d"),       QStringLiteral("it's \"quoted\""),
                       QStringLiteral("tab\there"),     QStringLiteral("two\r\nlines\nend"),
                       QStringLiteral("Žluťoučký kůň"), QStringLiteral("_#10_ literal"),
                       QStringLiteral("x_"),            QStringLiteral("_#59_#9_ x_#")};

inline String FieldOf(int I) { return QStringLiteral("F%1").arg(I); }

// Data-image keys that read as ini structure, each for a record holding that text
// (records 5 to 8 once inserted), and the image they map to.
const std::pair<const char*, int> OddKeys[] = {{"[new]", 1}, {";x", 2}, {"a=b", 3}, {" x ", 4}};

inline void SetOddTexts(TvDBGrid* G) {
  TStringList Rules;
  for (int I = 0; I < int(std::size(Odd)); ++I) {
    G->Fields_SetBoolValues(FieldOf(I), Odd[I]);
    G->Title_SetHint(FieldOf(I), Odd[I]);
    G->FooterRow_SetSettings(FieldOf(I), Odd[I], tadRight, {fsdBold}, clNone, 0);
    Rules.Add(QStringLiteral("k%1=").arg(I) + Odd[I]);
  }
  G->DataImages_SetSettings(QStringLiteral("Texts"), &Rules, QStringLiteral("Right"));
  TStringList Keys;
  for (auto [Key, Image] : OddKeys) Keys.Add(String(QString::fromLatin1(Key)).replace(u'=', QStringLiteral("_#61_")) + u'=' + String::number(Image));
  G->DataImages_SetSettings(QStringLiteral("Name"), &Keys, String());
}

// DS, when given, holds records 5 to 8 with the odd keys' texts.
inline void ExpectOddTexts(TvDBGrid* G, TDataSet* DS) {
  TStringList Rules;
  String Align;
  ASSERT_EQ(G->DataImages_GetSettings(QStringLiteral("Texts"), &Rules, Align), int(std::size(Odd)));
  EXPECT_EQ(Align, QStringLiteral("Right"));
  for (int I = 0; I < int(std::size(Odd)); ++I) {
    SCOPED_TRACE(Odd[I].toStdString());
    EXPECT_EQ(G->Fields_GetBoolValues(FieldOf(I)), Odd[I]);
    EXPECT_EQ(G->Title_GetHint(FieldOf(I)), Odd[I]);
    String Mask;
    TAlignmentDefault A = tadDefault;
    TFontStylesDefault Styles;
    TColor Color = clRed;
    int Size = -1;
    ASSERT_TRUE(G->FooterRow_GetSettings(FieldOf(I), Mask, A, Styles, Color, Size, nullptr));
    EXPECT_EQ(Mask, Odd[I]);
    EXPECT_EQ(A, tadRight);
    EXPECT_TRUE(Styles == TFontStylesDefault{fsdBold});
    EXPECT_EQ(Rules.Names(I), QStringLiteral("k%1").arg(I));
    EXPECT_EQ(Rules.ValueFromIndex(I), Odd[I]);
  }
  for (int K = 0; DS && K < int(std::size(OddKeys)); ++K) {
    SCOPED_TRACE(OddKeys[K].first);
    DS->SetRecNo(5 + K);
    vdbgrid::TDataImageDef D;
    ASSERT_TRUE(G->GetDataImageDef(DS->FieldByName(QStringLiteral("Name")), D));
    EXPECT_EQ(D.ImageIndex, OddKeys[K].second);
  }
}

// The lists that hold free text, by the names the state saver stores them under.
inline std::vector<std::pair<const char*, TStrings*>> TextLists(TvDBGrid* G) {
  return {{"FieldsAsBoolean", G->FieldsAsBoolean()},
          {"TitleHints", G->TitleHints()},
          {"FooterFieldFooterDefs", G->FooterRow()->FieldFooterDefs()},
          {"DataImages", G->DataImages()}};
}

}  // namespace oddtexts

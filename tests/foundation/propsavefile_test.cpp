/*
 * Tests TPropSaveFile, the key/value store that the state savers write into. It covers file
 * naming, round trips of each value kind in plain and compressed files, escapes and null values,
 * fonts, section masks, disabled and failing saves, legacy code page input, streams with read and
 * write hooks, and the global store. A store is bound to a file by LoadFile, or to an in-memory
 * list by SetStrings. Writes go to memory and reach the disk through SaveFile or when the store is
 * freed, so tests that point at a file they must not change call SetDisableAll(true) first.
 */
#include "PropSaveFile.h"

#include "Encoding.h"
#include "Graphics.h"
#include "SysUtils.h"
#include "VelmCompGlobalCfg.h"
#include "vtool.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray FileBytes(const String& Name) {
  QFile F(Name);
  F.open(QIODevice::ReadOnly);
  return F.readAll();
}

// A store loaded from a file of its own in a temporary folder.
std::unique_ptr<TPropSaveFile> OpenStore(const String& File, bool Compress) {
  auto S = std::make_unique<TPropSaveFile>(nullptr);
  S->SetCompressFile(Compress);
  S->LoadFile(File);
  return S;
}

TEST(PropSaveFile, DefaultAndRelativeFileNames) {
  TPropSaveFile Plain(nullptr);
  Plain.LoadFile();
  // Without a name, LoadFile builds one from the config folder and the executable's name with
  // .ini, or .ini.compress when compressing.
  EXPECT_EQ(Plain.GetFileName(), GetAppConfigDir() + ChangeFileExt(ExtractFileName(QCoreApplication::applicationFilePath()), ".ini"));
  // This keeps the real config file from being written when Plain goes out of scope.
  Plain.SetDisableAll(true);
  TPropSaveFile Packed(nullptr);
  Packed.SetCompressFile(true);
  Packed.LoadFile();
  EXPECT_EQ(Packed.GetFileName(), GetAppConfigDir() + ChangeFileExt(ExtractFileName(QCoreApplication::applicationFilePath()), ".ini.compress"));
  Packed.SetDisableAll(true);
  TPropSaveFile Relative(nullptr);
  Relative.SetFileName("state.ini");
  Relative.LoadFile();
  // A relative name is resolved against the application folder, not the config folder.
  EXPECT_EQ(Relative.GetFileName(), GetAppDir() + "state.ini");
  Relative.SetDisableAll(true);
}

class PropSaveRoundTrip : public ::testing::TestWithParam<bool> {};

TEST_P(PropSaveRoundTrip, EveryValueKindComesBack) {
  const bool Compress = GetParam();
  QTemporaryDir Dir;
  const String File = Dir.filePath(Compress ? "s.ini.compress" : "s.ini");
  const String Odd = QString::fromUtf8("tab\there\r\nline two; = [x] Žluť 東京");
  // The time part is kept, and it is compared within 1e-8 below because a TDateTime is a double.
  const TDateTime When = EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 7, 0);
  TStringList List;
  List.SetText("first\n\nthird=3\n");
  TFont Font;
  Font.SetName("DejaVu Sans");
  Font.SetHeight(-16);
  Font.SetColor(clRed);
  Font.SetStyle({fsBold, fsStrikeOut});
  {
    auto S = OpenStore(File, Compress);
    S->WriteString("Main", "Odd", Odd);
    S->WriteString("Main", "Empty", "");
    S->WriteInteger("Main", "Int", -42);
    S->WriteWord("Main", "Word", 65535);
    S->WriteBool("Main", "Bool", true);
    S->WriteFloat("Main", "Float", 1234.5);
    S->WriteDateTime("Main", "When", When);
    S->WriteStrings("Main.List", &List);
    // The font is written and read with the same scale 1.5, so its height comes back as -16.
    S->WriteFont("Main.Font", &Font, 1.5);
  }  // freed: the file is written
  ASSERT_TRUE(QFile::exists(File));
  if (Compress) {
    // In compressed mode the bytes on disk are the compressed form, checked here by their first
    // byte.
    EXPECT_EQ(FileBytes(File).at(0), '\x78');
  }
  auto S = OpenStore(File, Compress);
  // Section and key names match without regard to case: "main" and "ODD" find "Main" and "Odd".
  EXPECT_EQ(S->ReadString("main", "ODD", "?"), Odd);
  // An empty string is kept as a present key, not dropped.
  EXPECT_TRUE(S->ValueExists("Main", "Empty"));
  EXPECT_EQ(S->ReadString("Main", "Empty", "?"), "");
  EXPECT_EQ(S->ReadInteger("Main", "Int", 0), -42);
  EXPECT_EQ(S->ReadWord("Main", "Word", 0), 65535);
  EXPECT_TRUE(S->ReadBool("Main", "Bool", false));
  EXPECT_DOUBLE_EQ(S->ReadFloat("Main", "Float", 0), 1234.5);
  EXPECT_NEAR(S->ReadDateTime("Main", "When", 0), When, 1e-8);
  TStringList Back;
  S->ReadStrings("Main.List", &Back);
  EXPECT_EQ(Back.Text(), List.Text());
  TFont Read;
  S->ReadFont("Main.Font", &Read, 1.5);
  EXPECT_EQ(Read.Name(), "DejaVu Sans");
  EXPECT_EQ(Read.Height(), -16);
  EXPECT_EQ(Read.Color(), clRed);
  EXPECT_EQ(Read.Style(), (TFontStyles{fsBold, fsStrikeOut}));
  // Wrong kinds give the defaults.
  EXPECT_EQ(S->ReadInteger("Main", "Odd", 7), 7);
  EXPECT_EQ(S->ReadFloat("Main", "Odd", 2.5), 2.5);
  // Disabled so that freeing S does not write the file again.
  S->SetDisableAll(true);
}

// Runs the round trip once with plain files and once with compressed ones.
INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, PropSaveRoundTrip, ::testing::Values(false, true));

TEST(PropSaveFile, EscapesAndNullsAndLists) {
  TPropSaveFile S(nullptr);
  TStringList Empty;
  // An empty list passed to SetStrings gives a store with no file behind it.
  S.SetStrings(&Empty);
  S.WriteString("A", "Tab", "a\tb");
  TStringList Lines;
  S.ReadSection("A", &Lines);
  // The raw section line shows the tab stored as _#9_.
  EXPECT_EQ(Lines.Strings(0), "Tab=a_#9_b");
  // A Null variant deletes the key, while an empty Variant writes one.
  S.WriteVariant("A", "Tab", Variant::Null());
  EXPECT_FALSE(S.ValueExists("A", "Tab"));
  S.WriteVariant("A", "E", Variant());
  EXPECT_TRUE(S.ValueExists("A", "E"));

  TStringList L;
  L.Add("keep");
  // A list section that does not exist leaves the target list as it was, but an ItemsCount of 0
  // below clears it.
  S.ReadStrings("NoList", &L);
  EXPECT_EQ(L.Count(), 1);
  S.WriteInteger("Zero", "ItemsCount", 0);
  S.ReadStrings("Zero", &L);
  EXPECT_EQ(L.Count(), 0);

  L.SetText("a\nb\nc\n");
  S.WriteStrings("Three", &L);
  // DeleteStrings removes the items and their ItemsCount.
  S.DeleteStrings("Three");
  EXPECT_FALSE(S.SectionExists("Three") && S.ValueExists("Three", "Item0"));
  EXPECT_FALSE(S.ValueExists("Three", "ItemsCount"));
}

TEST(PropSaveFile, FontsPreferHeightAndScale) {
  TPropSaveFile S(nullptr);
  TStringList Empty;
  S.SetStrings(&Empty);
  S.WriteInteger("F", "FontHeight", -11);
  S.WriteInteger("F", "FontSize", 30);
  TFont Font;
  S.ReadFont("F", &Font, 1.5);
  // FontHeight wins over FontSize and is scaled: -11 x 1.5 = -16.5, which rounds to -16.
  EXPECT_EQ(Font.Height(), -16);  // -16.5, halves to even
  S.DeleteFont("F");
  TFont Before;
  Before.SetSize(9);
  Before.SetColor(clBlue);
  TFont After;
  After.Assign(&Before);
  // After DeleteFont nothing is stored, so ReadFont leaves the font exactly as it was.
  S.ReadFont("F", &After, 1.0);
  EXPECT_TRUE(After == Before);
}

TEST(PropSaveFile, EraseByMasksAndSectionFromLine) {
  TPropSaveFile S(nullptr);
  TStringList Text;
  Text.SetText("[Main]\nA=1\n[MainWindow_XY]\nB=2\n[main.grid]\nWidth=10\n[Other]\nC=3\n[Grid.Main]\nD=4\n");
  S.SetStrings(&Text);
  // The mask is matched against key=value lines without regard to case, so "width=*" finds
  // "Width=10" under main.grid. No match gives an empty string.
  EXPECT_EQ(S.GetSectionFromLine("width=*"), "main.grid");
  EXPECT_EQ(S.GetSectionFromLine("nothing=*"), "");
  // Only sections matching a mask stay, case-insensitively: main.grid stays, while Other and
  // Grid.Main go.
  S.EraseSectionExceptMasks({"Main*"});
  TStringList Sections;
  S.IniFile()->ReadSections(&Sections);
  EXPECT_EQ(Sections.CommaText(), "Main,MainWindow_XY,main.grid");
  // "*grid" removes main.grid, but "x?" has to match the whole name, so MainWindow_XY stays.
  S.EraseSectionWithMasks({"*grid", "x?"});
  S.IniFile()->ReadSections(&Sections);
  EXPECT_EQ(Sections.CommaText(), "Main,MainWindow_XY");
  // An empty mask list removes nothing.
  S.EraseSectionWithMasks({});
  S.IniFile()->ReadSections(&Sections);
  EXPECT_EQ(Sections.Count(), 2);
}

TEST(PropSaveFile, DisableAllWritesNothing) {
  QTemporaryDir Dir;
  const String File = Dir.filePath("d.ini");
  {
    QFile F(File);
    F.open(QIODevice::WriteOnly);
    F.write("[X]\r\nK=old\r\n");
  }
  {
    auto S = OpenStore(File, false);
    S->WriteString("X", "K", "new");
    S->SetDisableAll(true);
    // SaveFile reports success yet writes nothing, and freeing the store at the end of the block
    // writes nothing either, so the bytes stay the old ones.
    EXPECT_TRUE(S->SaveFile());
  }
  EXPECT_EQ(FileBytes(File), QByteArray("[X]\r\nK=old\r\n"));
}

TEST(PropSaveFile, UnwritableFileFailsAndKeepsContent) {
  auto S = OpenStore("/nonexistent-folder/sub/x.ini", false);
  S->WriteString("A", "B", "C");
  // The failure is reported through the result, and the written value stays in memory.
  EXPECT_FALSE(S->SaveFileSilent());
  EXPECT_EQ(S->ReadString("A", "B", ""), "C");
  S->SetDisableAll(true);
}

TEST(PropSaveFile, LegacyCodePageFileIsRead) {
  QTemporaryDir Dir;
  const String File = Dir.filePath("old.ini");
  {
    QFile F(File);
    F.open(QIODevice::WriteOnly);
    F.write("[Main]\r\nLastFile=C:\\Projekty\\P\xF8\xEDliv\xE1.dpr\r\n");
  }
  // The code page must be set before loading, because file bytes that are not UTF-8 are decoded
  // with it.
  SetLegacyCodePage("windows-1250");
  auto S = OpenStore(File, false);
  EXPECT_EQ(S->ReadString("Main", "LastFile", ""), QString::fromUtf8("C:\\Projekty\\Přílivá.dpr"));
  SetLegacyCodePage("windows-1252");
  // Freeing the store writes the file back as UTF-8, which the byte check below confirms.
  S.reset();  // written back in UTF-8
  EXPECT_TRUE(FileBytes(File).contains("P\xC5\x99\xC3\xAD"));
}

TEST(PropSaveFile, StreamsAndEvents) {
  for (bool Compress : {false, true}) {
    TPropSaveFile A(nullptr);
    A.SetCompressFile(Compress);
    TStringList Empty;
    A.SetStrings(&Empty);
    std::vector<String> Seen;
    A.OnWriteValue = [&](const String&, const String& Ident, Variant& V) {
      Seen.push_back(Ident);
      // OnWriteValue may change the value before it is stored, so 21 is stored as 42.
      if (Ident == "Doubled") V = Variant(V.AsInteger() * 2);
    };
    A.WriteInteger("S", "Doubled", 21);
    A.WriteString("S", "Text", QString::fromUtf8("ä"));
    TMemoryStream Stream;
    A.SaveToStream(&Stream);
    Stream.SetPosition(0);
    TPropSaveFile B(nullptr);
    B.SetCompressFile(Compress);
    B.LoadFromStream(&Stream);
    // OnReadValue is set after loading and changes what the reads return, not the stored text.
    B.OnReadValue = [](const String&, const String& Ident, Variant& V) {
      if (Ident == "Text") V = Variant(V.AsString() + "!");
    };
    EXPECT_EQ(B.ReadInteger("S", "Doubled", 0), 42);
    EXPECT_EQ(B.ReadString("S", "Text", ""), QString::fromUtf8("ä!"));
    // The write hook runs once for each write, in the order they were made.
    EXPECT_EQ(Seen, (std::vector<String>{"Doubled", "Text"}));
  }
}

TEST(PropSaveFile, GlobalStoreFollowsTheLastAndClearsOnFree) {
  auto* A = new TPropSaveFile(nullptr);
  auto* B = new TPropSaveFile(nullptr);
  A->SetUseAsGlobalFile(true);
  B->SetUseAsGlobalFile(true);
  // The last store to register becomes the global one.
  EXPECT_EQ(GetGlobalPropSaveFile(), B);
  A->Free();
  // Freeing a store that is no longer registered leaves B in place.
  EXPECT_EQ(GetGlobalPropSaveFile(), B);
  B->Free();
  // Freeing the registered store clears the global reference.
  EXPECT_EQ(GetGlobalPropSaveFile(), nullptr);
}

}  // namespace

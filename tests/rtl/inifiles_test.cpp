/*
 * Exercises TMemIniFile and TIniFile against real files in a per-test temporary directory. Values
 * are written, flushed with UpdateFile, and then checked through a fresh object that reloads the
 * file or through the raw bytes on disk. The fixture reads and writes raw bytes around the ini
 * classes, so tests can feed exact encodings and line breaks and compare exact output. Some tests
 * change the global FormatSettings or the legacy code page, and teardown puts both back, so no
 * test depends on the order in which the tests run.
 */
#include "IniFiles.h"
#include "SysUtils.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace {

class IniFiles : public ::testing::Test {
protected:
  // Saved was copied when the fixture was constructed, before the test body ran, so restoring it
  // undoes any FormatSettings edits. The code page goes back to windows-1252 whatever the test
  // set.
  void TearDown() override {
    FormatSettings = Saved;
    SetLegacyCodePage(QStringLiteral("windows-1252"));
  }
  // Every path lies inside the temporary directory, which is removed with the fixture, so each
  // test starts with no leftover files.
  String Path(const char* Name) const { return Dir.filePath(QString::fromLatin1(Name)); }
  // ASSERT_TRUE in a void helper returns from the helper only; the calling test carries on with an
  // unwritten file and fails on its later checks.
  void Put(const String& FileName, const QByteArray& Bytes) {
    QFile F(FileName);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
  }
  // EXPECT_TRUE is used because ASSERT_TRUE cannot appear in a function that returns a value. On
  // failure readAll yields an empty array and the caller's comparison fails as well.
  QByteArray Get(const String& FileName) {
    QFile F(FileName);
    EXPECT_TRUE(F.open(QIODevice::ReadOnly));
    return F.readAll();
  }
  // Gives the in-memory lines as GetStrings renders them, with an empty line after each section,
  // as the expected lists below show.
  QStringList Content(const TMemIniFile& Ini) {
    TStringList L;
    Ini.GetStrings(&L);
    return L.ToStringList();
  }
  QTemporaryDir Dir;
  TFormatSettings Saved = FormatSettings;
};

TEST_F(IniFiles, OddValuesSurviveTheFile) {
  // Each value is something a naive ini parser could misread: separators inside values, comment
  // and section markers at the start, quotes, backslashes, runs of blanks, and characters outside
  // any single-byte code page.
  const std::vector<String> Values = {
      String(),
      QStringLiteral("a=b=c"),
      QStringLiteral(";not a comment"),
      QStringLiteral("[not a section]"),
      QStringLiteral("\"quoted\" 'single'"),
      QStringLiteral("C:\\path\\file.txt"),
      QStringLiteral("inner  blanks and # hash"),
      QString::fromUtf8("Příliš žluťoučký kůň 日本語 😀"),
  };
  const String F = Path("odd.ini");
  {
    // The inner scope destroys the writer before the reader opens the same file.
    TMemIniFile Ini(F);
    for (int I = 0; I < int(Values.size()); ++I)
      Ini.WriteString(QStringLiteral("Sect ion.1"), QStringLiteral("Key %1").arg(I), Values[size_t(I)]);
    Ini.UpdateFile();
  }
  // A fresh object loads from disk, so the round trip passes through the file's encoding rather
  // than only the in-memory store.
  TMemIniFile Ini(F);
  for (int I = 0; I < int(Values.size()); ++I) {
    const String Key = QStringLiteral("key %1").arg(I);
    EXPECT_TRUE(Ini.ValueExists(QStringLiteral("SECT ION.1"), Key)) << I;
    EXPECT_EQ(Ini.ReadString(QStringLiteral("sect ion.1"), Key, QStringLiteral("default")), Values[size_t(I)]) << I;
  }
  // An empty value exists and is not the default.
  EXPECT_EQ(Ini.ReadString(QStringLiteral("Sect ion.1"), QStringLiteral("Key 0"), QStringLiteral("d")), String());
  // Key 99 was never written, so the default comes back.
  EXPECT_EQ(Ini.ReadString(QStringLiteral("Sect ion.1"), QStringLiteral("Key 99"), QStringLiteral("d")), QStringLiteral("d"));
  // Characters beyond the legacy code page: the file is UTF-8 with a mark.
  EXPECT_TRUE(Get(F).startsWith("\xEF\xBB\xBF[Sect ion.1]\r\nKey 0=\r\nKey 1=a=b=c\r\n"));
}

TEST_F(IniFiles, NamesIgnoreCaseAndKeepCreationOrder) {
  // An empty file name gives a purely in-memory file; nothing in this test calls UpdateFile.
  TMemIniFile Ini(String{});
  Ini.WriteString(QStringLiteral("Zeta"), QStringLiteral("b"), QStringLiteral("1"));
  Ini.WriteString(QStringLiteral("alpha"), QStringLiteral("Y"), QStringLiteral("2"));
  Ini.WriteString(QStringLiteral("ZETA"), QStringLiteral("A"), QStringLiteral("3"));
  Ini.WriteString(QStringLiteral("zeta"), QStringLiteral("B"), QStringLiteral("4"));  // replaces, keeps name and place
  // Names keep the spelling of their first write: the section stays "Zeta", and the key stays "b"
  // although it was rewritten as "B". Sections are listed in the order they were first created,
  // not sorted.
  EXPECT_EQ(Content(Ini), (QStringList{"[Zeta]", "b=4", "A=3", "", "[alpha]", "Y=2", ""}));

  TStringList L;
  // The stale line shows that ReadSections clears the target list before filling it.
  L.Add(QStringLiteral("stale"));
  Ini.ReadSections(&L);
  EXPECT_EQ(L.ToStringList(), (QStringList{"Zeta", "alpha"}));
  Ini.ReadSection(QStringLiteral("zeta"), &L);
  EXPECT_EQ(L.ToStringList(), (QStringList{"b", "A"}));
  // ReadSectionValues yields whole name=value lines, whereas ReadSection yields only the names.
  Ini.ReadSectionValues(QStringLiteral("ZETA"), &L);
  EXPECT_EQ(L.ToStringList(), (QStringList{"b=4", "A=3"}));
  // An unknown section empties the list rather than leaving its two previous entries.
  Ini.ReadSection(QStringLiteral("none"), &L);
  EXPECT_EQ(L.Count(), 0);

  EXPECT_TRUE(Ini.SectionExists(QStringLiteral("ALPHA")));
  // Deletion ignores case too: deleting "B" removes the key stored as "b".
  Ini.DeleteKey(QStringLiteral("zeta"), QStringLiteral("B"));
  EXPECT_FALSE(Ini.ValueExists(QStringLiteral("Zeta"), QStringLiteral("b")));
  EXPECT_EQ(Ini.ReadString(QStringLiteral("Zeta"), QStringLiteral("a"), String()), QStringLiteral("3"));
  Ini.EraseSection(QStringLiteral("Alpha"));
  EXPECT_FALSE(Ini.SectionExists(QStringLiteral("alpha")));
  Ini.WriteString(QStringLiteral("Alpha"), QStringLiteral("new"), QStringLiteral("5"));  // comes back last
  // The re-created section does not return to its old place, and it takes the new spelling
  // "Alpha".
  EXPECT_EQ(Content(Ini), (QStringList{"[Zeta]", "A=3", "", "[Alpha]", "new=5", ""}));
  // After Clear, GetStrings yields no lines at all, not even blank separators.
  Ini.Clear();
  EXPECT_EQ(Content(Ini), QStringList());
}

TEST_F(IniFiles, ReadingAFileTrimsAndKeepsComments) {
  const String F = Path("in.ini");
  // The input mixes LF-only breaks, a key before any section, padding around brackets, names and
  // values, a key without "=", and a second header that differs from the first only in case.
  Put(F,
      "; leading comment\n"
      "stray=ignored\n"
      "  [ Main ]  \n"
      "  Key one  =  value with = sign  \n"
      "; inner comment\n"
      "flag\n"
      "\n"
      "[main]\n"
      "dup=first\n"
      "DUP=second\n");
  TMemIniFile Ini(F);
  // Padding is trimmed around names and values, and only the first "=" splits the line, so the
  // value keeps its inner "=".
  EXPECT_EQ(Ini.ReadString(QStringLiteral("main"), QStringLiteral("key one"), String()), QStringLiteral("value with = sign"));
  // A line without "=" still counts as a key, with an empty value.
  EXPECT_TRUE(Ini.ValueExists(QStringLiteral("Main"), QStringLiteral("flag")));
  // Both headers merge into one section, and when a key appears twice a read returns the first
  // occurrence.
  EXPECT_EQ(Ini.ReadString(QStringLiteral("Main"), QStringLiteral("dup"), String()), QStringLiteral("first"));
  // Only the first of the duplicate keys is replaced; the "DUP" line survives unchanged.
  Ini.WriteString(QStringLiteral("Main"), QStringLiteral("dup"), QStringLiteral("changed"));
  Ini.UpdateFile();
  // The rewrite drops the key that came before any section, keeps comments where they were, drops
  // padding, writes "flag=", and merges the second header away. LF breaks are kept as in the
  // input, an empty line ends the section, and the file, which had no mark, gets none.
  EXPECT_EQ(Get(F), QByteArray("; leading comment\n[Main]\nKey one=value with = sign\n; inner comment\nflag=\n"
                               "dup=changed\nDUP=second\n\n"));
}

TEST_F(IniFiles, TypedValues) {
  TMemIniFile Ini(String{});
  struct Case {
    const char* Stored;
    int Integer;  // default 42
    bool Bool;    // default true
  };
  // Each case pairs a stored string with the expected ReadInteger result (default 42) and ReadBool
  // result (default true). Hex with "$" or "0x" and a leading blank are accepted, while text that
  // is not wholly a number gives the default. "0" is the only stored value here that reads as
  // false; with a default of true, these cases cannot tell a parsed "true" from the fallback.
  const std::vector<Case> Cases = {
      {"1", 1, true},      {"0", 0, false},   {"-5", -5, true},   {"$1F", 31, true},   {"0x10", 16, true},
      {" 7", 7, true},     {"true", 42, true}, {"12abc", 42, true}, {"", 42, true},
  };
  for (const Case& C : Cases) {
    Ini.WriteString(QStringLiteral("T"), QStringLiteral("v"), QString::fromLatin1(C.Stored));
    EXPECT_EQ(Ini.ReadInteger(QStringLiteral("T"), QStringLiteral("v"), 42), C.Integer) << C.Stored;
    EXPECT_EQ(Ini.ReadBool(QStringLiteral("T"), QStringLiteral("v"), true), C.Bool) << C.Stored;
  }
  // A missing key read with default false yields false, so the boolean default is really used.
  EXPECT_FALSE(Ini.ReadBool(QStringLiteral("T"), QStringLiteral("missing"), false));
  Ini.WriteBool(QStringLiteral("T"), QStringLiteral("b"), true);
  Ini.WriteInteger(QStringLiteral("T"), QStringLiteral("i"), -12);
  // WriteBool stores the digit 1, not a word.
  EXPECT_EQ(Ini.ReadString(QStringLiteral("T"), QStringLiteral("b"), String()), QStringLiteral("1"));
  EXPECT_EQ(Ini.ReadString(QStringLiteral("T"), QStringLiteral("i"), String()), QStringLiteral("-12"));
}

TEST_F(IniFiles, FloatsAndDatesAreWrittenInvariantAndReadInEitherForm) {
  // A comma-decimal, dot-thousands locale makes any locale-dependent formatting visible in the
  // stored text.
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ThousandSeparator = u'.';
  FormatSettings.DateSeparator = u'.';
  FormatSettings.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
  TMemIniFile Ini(String{});
  const String S = QStringLiteral("S");

  struct FloatCase {
    double Value;
    const char* Written;
  };
  // Floats are written with a dot whatever the locale, and with enough digits to read back
  // exactly: 1/3 needs sixteen digits, and small magnitudes use an exponent of at least two
  // digits. The exact EXPECT_EQ on ReadFloat checks that the round trip is bit-exact.
  for (const FloatCase& C : std::vector<FloatCase>{{1.5, "1.5"}, {0.1, "0.1"}, {-2e-7, "-2e-07"}, {1.0 / 3, "0.3333333333333333"}}) {
    Ini.WriteFloat(S, QStringLiteral("f"), C.Value);
    EXPECT_EQ(Ini.ReadString(S, QStringLiteral("f"), String()), QString::fromLatin1(C.Written));
    EXPECT_EQ(Ini.ReadFloat(S, QStringLiteral("f"), 0), C.Value) << C.Written;
  }
  struct ReadCase {
    const char* Stored;
    double Expected;  // default 7
  };
  // Reading accepts the locale's comma as well as the dot and trims blanks; text that does not
  // parse, and empty text, give the default 7.
  for (const ReadCase& C : std::vector<ReadCase>{{"2,25", 2.25}, {" 3.5 ", 3.5}, {"abc", 7}, {"", 7}}) {
    Ini.WriteString(S, QStringLiteral("f"), QString::fromLatin1(C.Stored));
    EXPECT_EQ(Ini.ReadFloat(S, QStringLiteral("f"), 7), C.Expected) << C.Stored;
  }

  const TDateTime When = EncodeDate(2024, 3, 1) + EncodeTime(13, 45, 7, 0);
  const TDateTime Early = -1.25;  // 1899-12-29 06:00, before day 0
  Ini.WriteDateTime(S, QStringLiteral("dt"), When);
  Ini.WriteDate(S, QStringLiteral("d"), When);
  // The time is written with its 250 milliseconds, as the text check below shows.
  Ini.WriteTime(S, QStringLiteral("t"), EncodeTime(8, 5, 0, 250));
  Ini.WriteDateTime(S, QStringLiteral("early"), Early);
  EXPECT_EQ(Ini.ReadString(S, QStringLiteral("dt"), String()), QStringLiteral("2024-03-01 13:45:07"));
  EXPECT_EQ(Ini.ReadString(S, QStringLiteral("d"), String()), QStringLiteral("2024-03-01"));
  EXPECT_EQ(Ini.ReadString(S, QStringLiteral("t"), String()), QStringLiteral("08:05:00.250"));
  // The value -1.25 has integer part -1, which is the day before day 0, and its fraction's
  // magnitude .25 is the time of day, 06:00.
  EXPECT_EQ(Ini.ReadString(S, QStringLiteral("early"), String()), QStringLiteral("1899-12-29 06:00:00"));
  // EXPECT_NEAR allows for the last bits of the fraction changing when the text is parsed back
  // into a day fraction.
  EXPECT_NEAR(Ini.ReadDateTime(S, QStringLiteral("dt"), 0), When, 1e-9);
  EXPECT_EQ(Ini.ReadDate(S, QStringLiteral("d"), 0), EncodeDate(2024, 3, 1));
  EXPECT_NEAR(Ini.ReadTime(S, QStringLiteral("t"), 0), EncodeTime(8, 5, 0, 250), 1e-9);
  EXPECT_NEAR(Ini.ReadDateTime(S, QStringLiteral("early"), 0), Early, 1e-9);
  // Files written in the user's locale form still read.
  Ini.WriteString(S, QStringLiteral("local"), QStringLiteral("01.03.2024"));
  // The locale form written here is still read back, using the ShortDateFormat and DateSeparator
  // set at the top of the test.
  EXPECT_EQ(Ini.ReadDate(S, QStringLiteral("local"), 0), EncodeDate(2024, 3, 1));
  Ini.WriteString(S, QStringLiteral("bad"), QStringLiteral("2024-02-30"));
  // February 30 does not exist, so the read gives the default 5 rather than rolling over into
  // March.
  EXPECT_EQ(Ini.ReadDate(S, QStringLiteral("bad"), 5), 5);
}

TEST_F(IniFiles, TheFileKeepsItsEncodingAndIsReplacedWhole) {
  struct Case {
    const char* What;
    QByteArray Bytes;
    QByteArray After;
  };
  // Each case gives a file's bytes and the bytes expected after adding one character that is
  // neither the file's existing character nor Latin-1. The UTF-16 LE file keeps its mark, encoding
  // and LF breaks. The single-byte legacy file cannot hold the new character under windows-1252,
  // so it is rewritten as UTF-8 with a mark, keeping CRLF breaks. The explicit lengths 18 and 28
  // are needed because the bytes contain zeros, which would end a C string.
  const std::vector<Case> Cases = {
      {"UTF-16 LE", QByteArray("\xFF\xFE[\0a\0]\0\n\0k\0=\0\xE9\0\n\0", 18),
       QByteArray("\xFF\xFE[\0a\0]\0\n\0k\0=\0\xE9\0\n\0n\0=\0\x59\x01\n\0\n\0", 28)},
      {"legacy", QByteArray("[a]\r\nk=\xE9\r\n"), QByteArray("\xEF\xBB\xBF[a]\r\nk=\xC3\xA9\r\nn=\xC5\x99\r\n\r\n")},
  };
  for (const Case& C : Cases) {
    const String F = Path("enc.ini");
    Put(F, C.Bytes);
    TMemIniFile Ini(F);
    // Section and key are looked up in upper case although the file holds "[a]" and "k".
    EXPECT_EQ(Ini.ReadString(QStringLiteral("A"), QStringLiteral("K"), String()), QString::fromUtf8("é")) << C.What;
    Ini.WriteString(QStringLiteral("a"), QStringLiteral("n"), QString::fromUtf8("ř"));
    Ini.UpdateFile();
    EXPECT_EQ(Get(F), C.After) << C.What;
  }
  // Under a configured legacy page the same bytes read differently, and a
  // change it can hold keeps the file in that page.
  SetLegacyCodePage(QStringLiteral("windows-1250"));
  const String F = Path("cz.ini");
  // Under windows-1250 this byte reads as "ř", as the next check confirms. The added "š" also fits
  // that page, so the rewrite uses no mark and no UTF-8.
  Put(F, "[a]\nk=\xF8\n");
  TMemIniFile Ini(F);
  EXPECT_EQ(Ini.ReadString(QStringLiteral("a"), QStringLiteral("k"), String()), QString::fromUtf8("ř"));
  Ini.WriteString(QStringLiteral("a"), QStringLiteral("k2"), QString::fromUtf8("š"));
  Ini.UpdateFile();
  EXPECT_EQ(Get(F), QByteArray("[a]\nk=\xF8\nk2=\x9A\n\n"));

  // An explicit encoding is used as given.
  TMemIniFile U(Path("u.ini"), TEncoding::UTF8());
  U.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
  U.UpdateFile();
  // A new file written with explicit UTF-8 gets a mark and CRLF breaks.
  EXPECT_EQ(Get(Path("u.ini")), QByteArray("\xEF\xBB\xBF[s]\r\nk=v\r\n\r\n"));

  // A file that cannot be written raises naming it.
  const String BadName = Path("no/such/dir.ini");
  // Construction over a missing directory does not throw; the error appears only when UpdateFile
  // tries to create the file.
  TMemIniFile Bad(BadName);
  Bad.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
  try {
    Bad.UpdateFile();
    // FAIL is reached only if UpdateFile returns normally instead of raising.
    FAIL();
  } catch (const EFCreateError& E) {
    EXPECT_TRUE(E.Message().contains(BadName)) << E.Message().toStdString();
  }
}

TEST_F(IniFiles, IniFileWritesAtOnceAndRenameReloads) {
  const String F = Path("live.ini");
  // TIniFile writes through to disk on each call, so a fresh TMemIniFile sees every change without
  // any UpdateFile.
  TIniFile Live(F);
  Live.WriteInteger(QStringLiteral("s"), QStringLiteral("n"), 5);
  EXPECT_EQ(TMemIniFile(F).ReadInteger(QStringLiteral("S"), QStringLiteral("N"), 0), 5);
  Live.EraseSection(QStringLiteral("s"));
  EXPECT_FALSE(TMemIniFile(F).SectionExists(QStringLiteral("s")));

  TMemIniFile Mem(F);
  Mem.WriteString(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"));
  // With false, Rename only changes the target name; nothing is written until UpdateFile, which
  // then writes to other.ini.
  Mem.Rename(Path("other.ini"), false);  // keeps the content
  EXPECT_TRUE(Mem.ValueExists(QStringLiteral("x"), QStringLiteral("y")));
  Mem.UpdateFile();
  Put(Path("third.ini"), "[t]\nu=1\n");
  // With true, Rename reloads from the new file, and the in-memory "x" section is replaced. It
  // survives only because it was saved to other.ini just before, as the last check shows.
  Mem.Rename(Path("third.ini"), true);
  EXPECT_FALSE(Mem.SectionExists(QStringLiteral("x")));
  EXPECT_EQ(Mem.ReadInteger(QStringLiteral("t"), QStringLiteral("u"), 0), 1);
  EXPECT_EQ(TMemIniFile(Path("other.ini")).ReadString(QStringLiteral("x"), QStringLiteral("y"), String()), QStringLiteral("z"));

  // SetStrings replaces the whole content.
  TStringList L;
  // The last line has no trailing break and still counts as a line.
  L.SetText(QStringLiteral("[one]\na=1\n[two]\nb=2"));
  Mem.SetStrings(&L);
  TStringList Sections;
  Mem.ReadSections(&Sections);
  EXPECT_EQ(Sections.ToStringList(), (QStringList{"one", "two"}));
}

}  // namespace

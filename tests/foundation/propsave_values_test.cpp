// Values of every shape come back from the store file as they were written.
#include "PropSaveFile.h"

#include "Classes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(PropSaveValues, ComeBackAsWritten) {
  const QStringList Values{
      QStringLiteral("a=b"),           QStringLiteral("x;y|z"),     QStringLiteral("\"quoted\" 'single'"),
      QStringLiteral("[Section]"),     QStringLiteral("tab\there"), QStringLiteral("two\r\nlines"),
      QStringLiteral("Příliš žluťoučký"), QStringLiteral("  leading"), QStringLiteral("trailing  "),
      QStringLiteral(" both "),        QStringLiteral("   "),      QStringLiteral("in  the  middle"),
      QStringLiteral(";comment"),      String(),
      // Texts that look like the store's own escapes.
      QStringLiteral("_#32_x_#32_"),   QStringLiteral("a_#9_b"),    QStringLiteral("_#95_"),
      QStringLiteral("__#10__"),       QStringLiteral("x_#")};
  QTemporaryDir Dir;
  const String File = Dir.filePath(QStringLiteral("values.ini"));
  {
    // The file does not exist yet, so LoadFile starts an empty store bound to that name, and
    // SaveFile below creates the file.
    TPropSaveFile S(nullptr);
    S.LoadFile(File);
    for (int I = 0; I < Values.size(); ++I) S.WriteString(QStringLiteral("Main.Values"), QStringLiteral("V%1").arg(I), Values[I]);
    TStringList L;
    for (const String& V : Values) L.Add(V);
    S.WriteStrings(QStringLiteral("Main.List"), &L);
    ASSERT_TRUE(S.SaveFile(File));
  }
  TPropSaveFile S(nullptr);
  S.LoadFile(File);
  for (int I = 0; I < Values.size(); ++I)
    EXPECT_EQ(S.ReadString(QStringLiteral("Main.Values"), QStringLiteral("V%1").arg(I), QStringLiteral("?")), Values[I])
        << I;
  TStringList L;
  S.ReadStrings(QStringLiteral("Main.List"), &L);
  // List items go through the same escaping, so their leading and trailing blanks survive too.
  ASSERT_EQ(L.Count(), Values.size());
  EXPECT_EQ(L.Strings(7), QStringLiteral("  leading"));
  EXPECT_EQ(L.Strings(8), QStringLiteral("trailing  "));

  // A file written before blanks were escaped reads as it did.
  EXPECT_EQ(TPropSaveFile::UnescapeValue(QStringLiteral("plain_#9_text")), QStringLiteral("plain\ttext"));
  // Only leading and trailing blanks become _#32_, and the inner blank of " a b " stays as it is.
  EXPECT_EQ(TPropSaveFile::EscapeValue(QStringLiteral(" a b ")), QStringLiteral("_#32_a b_#32_"));
}

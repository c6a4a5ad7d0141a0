// The connection component: connection-string readings, the string in force,
// calls on its datasets and the provider property.
#include "UdbFixture.h"

// Each case pairs a connection string with the host and database name read from it: a Jet-style
// Data Source counts as the host, keys match in any case, and a string with neither key gives
// empty names.
TEST_F(UdbTest, ConnectionStringReadings) {
  struct Case {
    const char* Text;
    const char* Host;
    const char* Database;
  };
  const Case Cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\dic\\dictionary.mdb;Persist Security Info=False",
       "C:\\dic\\dictionary.mdb", ""},
      {"Provider=SQLOLEDB.1;server=db01;Initial Catalog=Polyglade;User ID=me", "db01", "Polyglade"},
      {"Provider=SQLOLEDB.1;SERVER=db02;DATABASE=Texts", "db02", "Texts"},
      {"Provider=MSDASQL;DSN=x", "", ""},
      {"data source=last", "last", ""},
  };
  auto* C = new TConnectionUDB(DM);
  // One component takes every case, so each reading must come from the string just set and not
  // from an earlier case.
  for (const Case& K : Cases) {
    C->SetConnectionString(QString::fromUtf8(K.Text));
    EXPECT_EQ(C->HostName(), QString::fromUtf8(K.Host)) << K.Text;
    EXPECT_EQ(C->GetDatabaseName(), QString::fromUtf8(K.Database)) << K.Text;
  }
}

TEST_F(UdbTest, ConnectionRemembersItsStringAndCallsEveryDataset) {
  EXPECT_EQ(Con->ConnectionStringOrig(), ConnectionString());
  EXPECT_EQ(Con->Provider(), QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
  TQueryUDB* Q2 = NewQuery("q2", {"SELECT * FROM Texts"});
  Q->Open();
  Q2->Open();
  QStringList Seen;
  // The callback throws on Q, yet the call returns normally and q2 is still reached, in the order
  // the queries were made.
  Con->CallProcForRegisteredDataset([&](TDataSet* DS) {
    Seen << DS->Name();
    if (DS == Q) throw EDatabaseError(QStringLiteral("refused"));
  });
  EXPECT_EQ(Seen, (QStringList{"qTexts", "q2"}));

  // The provider may come from its own property.
  auto* C = new TConnectionUDB(DM);
  // This string has no Provider key, so the open rests on SetProvider alone.
  C->SetConnectionString(QStringLiteral("Data Source=%1").arg(Dir.filePath(QStringLiteral("d.mdb"))));
  C->SetProvider(QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
  EXPECT_NO_THROW(C->Open());
  EXPECT_TRUE(C->Connected());
}

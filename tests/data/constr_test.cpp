// Connection strings: password masking on a table of cases and on random
// strings (it always ends, and no password item of a string that parses keeps
// its value).
#include "ADOConStr.h"
#include "../RandomInput.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionStringMask, PasswordsAreMasked) {
  struct Case {
    String In, Out;
  };
  const Case Cases[] = {
      {"Provider=X;Password=abc;Data Source=d", "Provider=X;Password=*****;Data Source=d"},
      {"PWD=abc", "PWD=*****"},
      {"Driver={X};pwd = {a;}}b};UID=u", "Driver={X};pwd = *****;UID=u"},
      {"Jet OLEDB:Database Password=\"a;b\"\"c\";Mode=Read", "Jet OLEDB:Database Password=*****;Mode=Read"},
      {"Try: Provider=X;Password='q';", "Try: Provider=X;Password=*****;"},
      {"x;Password=", "x;Password="},
      {"Password='a'b;PWD=c", "Password=*****;PWD=*****"},
      {"a=1;\u00A0Password\u00A0=\u00A0v", "a=1;\u00A0Password\u00A0=\u00A0*****"},
      {"Persist Security Info=False;Data Source=Password.mdb", "Persist Security Info=False;Data Source=Password.mdb"},
  };
  for (const Case& C : Cases) EXPECT_EQ(MaskConnectionStringPasswords(C.In), C.Out) << C.In.toStdString();
}

TEST(ConnectionStringMask, RandomStringsKeepNoPassword) {
  const QByteArray Seeds[] = {
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/d/a;b.mdb\";Jet OLEDB:Database Password=\"p;w\"\"x\"",
      "Provider=MSDASQL;Driver={MDBTools};DBQ=/d/x.mdb;UID=u;PWD={se;}}cret};Password='it''s'",
      "Provider=SQLOLEDB;Password=abc;User ID=sa;Initial Catalog=db; pwd = x ;Extended Properties=\"PWD=y\"",
      "Try connection string: Provider=X;Password=q\r\nDB FILE: /a.mdb",
      "PASSWORD = \xc2\xa0v\xc2\xa0;\xc2\xa0PWD=w;Jet OLEDB:New Database Password=n",
  };
  std::mt19937 Rng(randominput::Seed(20261213));
  const int N = randominput::Iterations(3000);
  for (int I = 0; I < N; ++I) {
    const QByteArray Input = randominput::Mutate(Rng, Seeds[randominput::Below(Rng, int(std::size(Seeds)))]);
    randominput::Dump(Input);
    const String S = String::fromUtf8(Input);
    const String M = MaskConnectionStringPasswords(S);
    EXPECT_EQ(MaskConnectionStringPasswords(M), M) << Input.toStdString();
    // A password value with a line break is no value a connection string
    // holds unquoted; log lines are masked one by one.
    if (S.contains(QLatin1Char('\n')) || S.contains(QLatin1Char('\r'))) continue;
    try {
      ParseConnectionString(S);
    } catch (const Exception&) {
      continue;
    }
    std::vector<TConnectionStringItem> Masked;
    try {
      Masked = ParseConnectionString(M);
    } catch (const Exception&) {
      continue;  // masked past a quote: more is hidden, nothing shown
    }
    for (const auto& It : Masked) {
      if (IsPasswordKey(It.Key)) {
        EXPECT_TRUE(It.Value.isEmpty() || It.Value == QLatin1String("*****")) << Input.toStdString();
      }
    }
  }
}

}  // namespace

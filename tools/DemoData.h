// The table of a demo program: a database file in Dir, created by Script, and an
// unopened query of Sql over it, owned by Owner.
#pragma once

#include "vDBComponents_UDB.h"

#include <QTemporaryDir>

inline TQueryUDB* CreateDemoQuery(TComponent* Owner, const QTemporaryDir& Dir, const String& Script,
                                  const String& Sql = QStringLiteral("SELECT * FROM Items")) {
  auto* Con = new TConnectionUDB(Owner);
  Con->SetConnectionString(
      QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(Dir.filePath(QStringLiteral("demo.mdb"))));
  Con->SetLoginPrompt(false);
  Con->SetCreateIfMissing(true);
  Con->Open();
  Con->Execute(Script);
  auto* Q = new TQueryUDB(Owner);
  Q->SetConnection(Con);
  Q->SQL()->SetText(Sql);
  return Q;
}

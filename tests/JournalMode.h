// The journal mode a database file is left in, set and read as another
// program sees it: WAL, as every database the program wrote, or a rollback
// journal ("delete").
#pragma once

#include "ADOSupport.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

// Sets the journal mode of the database file Path, with a connection of the
// engine's own; closing it takes the journal files away.
inline void SetJournalMode(const QString& Path, const char* Mode) {
  sqlite3* Db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(Path).constData(), &Db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(Db, (QByteArray("PRAGMA journal_mode=") + Mode).constData(), nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(Db);
}

// Whether the header of the database file Path gives it the WAL journal mode;
// read as the program reads it, so the file's locks held by connections of
// the test program stay.
inline bool FileIsWal(const QString& Path) {
  QString Error;
  return ReadFileHead(Path, 20, &Error).mid(18, 2) == QByteArray("\2\2", 2);
}

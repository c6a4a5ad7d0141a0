// Runs every test of one program inside a Qt application object, so that
// widgets, fonts and painting work (offscreen in CI).
//
// Each run works in a folder of its own: its temporary files, the files a program
// keeps beside itself, the user's configuration and data folders. Runs side by side
// (the plain and the cs_CZ run of one program, another clone's) never share a file.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <gtest/gtest.h>

#include "SysUtils.h"

namespace {

// Makes <temp>/poly-test-XXXXXX and points the environment's folders into it.
QByteArray MakeRunFolder() {
  QByteArray Base = qgetenv("TMPDIR");
  if (Base.isEmpty() || !QDir(QString::fromLocal8Bit(Base)).exists()) Base = "/tmp";
  QByteArray Template = Base + "/poly-test-XXXXXX";
  if (!mkdtemp(Template.data())) {
    std::perror("Cannot make the test run's folder");
    std::exit(1);
  }
  const QString Root = QString::fromLocal8Bit(Template);
  for (const char* Sub : {"tmp", "app", "config", "data", "cache", "runtime"}) QDir(Root).mkdir(QString::fromLatin1(Sub));
  QFile::setPermissions(Root + QStringLiteral("/runtime"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  qputenv("TMPDIR", Template + "/tmp");
  qputenv("XDG_CONFIG_HOME", Template + "/config");
  qputenv("XDG_DATA_HOME", Template + "/data");
  qputenv("XDG_CACHE_HOME", Template + "/cache");
  qputenv("XDG_RUNTIME_DIR", Template + "/runtime");
  return Template;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const QByteArray RunFolder = MakeRunFolder();
  int Result = 0;
  {
    QApplication App(argc, argv);
    SetApplicationFolder(QString::fromLocal8Bit(RunFolder) + QStringLiteral("/app"));
    // A locale the environment names but the machine lacks leaves the C library in
    // the "C" locale, and the run would show nothing of that locale's users.
    const QByteArray Wanted = qgetenv("LC_ALL");
    if (!Wanted.isEmpty() && Wanted != "C" && Wanted != "POSIX" && !setlocale(LC_ALL, "")) {
      std::fprintf(stderr, "The locale %s is not installed (tools/setup makes it).\n", Wanted.constData());
      Result = 1;
    } else {
      ::testing::InitGoogleTest(&argc, argv);
      Result = RUN_ALL_TESTS();
    }
  }
  // Kept when asked for, to look at what a run wrote.
  if (qEnvironmentVariableIsEmpty("POLY_KEEP_RUN_FOLDER")) QDir(QString::fromLocal8Bit(RunFolder)).removeRecursively();
  else std::fprintf(stderr, "The run's files: %s\n", RunFolder.constData());
  return Result;
}

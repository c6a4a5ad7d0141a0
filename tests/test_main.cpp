// Runs every test of one program inside a Qt application object, so that
// widgets, fonts and painting work (offscreen in CI).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <clocale>
#include <cstdio>
#include <unistd.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QByteArray Dir = QDir::tempPath().toUtf8() + "/poly-runtime-" + QByteArray::number(getuid());
    QDir().mkpath(QString::fromUtf8(Dir));
    QFile::setPermissions(QString::fromUtf8(Dir), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", Dir);
  }
  QApplication App(argc, argv);
  // A locale the environment names but the machine lacks leaves the C library in
  // the "C" locale, and the run would show nothing of that locale's users.
  const QByteArray Wanted = qgetenv("LC_ALL");
  if (!Wanted.isEmpty() && Wanted != "C" && Wanted != "POSIX" && !setlocale(LC_ALL, "")) {
    std::fprintf(stderr, "The locale %s is not installed (tools/setup makes it).\n", Wanted.constData());
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

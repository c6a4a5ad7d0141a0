/*
 * Checks the shell services with the real opener and starter swapped out. SetUp installs handlers
 * that record what ShellOpen and ShellPrint would launch, and TearDown puts the previous handlers
 * back. ShellOpen takes https and mailto addresses and existing local files, given as paths or
 * file addresses, and throws EShellError for everything else. ShellRun starts a real program with
 * an argument list and waits within a time limit.
 */
#include "ShellSvc.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ShellFixture : ::testing::Test {
  void SetUp() override {
    // Each set function returns the handler it replaces, kept here for TearDown.
    OldOpen = SetShellOpenHandler([this](const QUrl& U) {
      Opened.push_back(U);
      return true;
    });
    OldStart = SetShellStartHandler([this](const String& P, const QStringList& A) {
      Started.push_back(P + u' ' + A.join(u' '));
      return true;
    });
    QFile F(Dir.filePath("doc.txt"));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  }
  void TearDown() override {
    SetShellOpenHandler(OldOpen);
    SetShellStartHandler(OldStart);
  }
  QTemporaryDir Dir;
  std::vector<QUrl> Opened;
  std::vector<String> Started;
  TShellOpenHandler OldOpen;
  TShellStartHandler OldStart;
};

TEST_F(ShellFixture, OpensAddressesAndExistingFiles) {
  ShellOpen("https://example.org/help?x=1");
  ShellOpen("mailto:someone@example.org");
  // A plain path and its file: address both become the same local file URL.
  ShellOpen(Dir.filePath("doc.txt"));
  ShellOpen(QUrl::fromLocalFile(Dir.filePath("doc.txt")).toString());
  ASSERT_EQ(Opened.size(), 4u);
  EXPECT_EQ(Opened[0].host(), "example.org");
  EXPECT_EQ(Opened[2].toLocalFile(), Dir.filePath("doc.txt"));
  EXPECT_EQ(Opened[3], Opened[2]);
}

TEST_F(ShellFixture, RefusesEverythingElse) {
  // Each of these throws, and none reaches the handler: a file address or path of no file, command
  // lines, other schemes, an address without a host, an empty string, and an address with a line
  // break.
  const QString Cases[] = {
      QUrl::fromLocalFile(Dir.filePath("missing.txt")).toString(),  // file: address of no file
      Dir.filePath("missing.txt"),
      "notepad.exe " + Dir.filePath("doc.txt"),  // a command line
      "ls; rm -rf ~",
      "sh -c 'echo hi'",
      "javascript:alert(1)",
      "ftp://example.org/file",
      "smb://server/share",
      "https://",
      "",
      "https://example.org/\nrm",
  };
  for (const QString& C : Cases) {
    SCOPED_TRACE(C.toStdString());
    EXPECT_THROW(ShellOpen(C), EShellError);
  }
  EXPECT_TRUE(Opened.empty());
  // The error message repeats the refused text.
  try {
    ShellOpen("notepad.exe c:\\x.txt");
  } catch (const EShellError& E) {
    EXPECT_TRUE(E.Message().contains("notepad.exe c:\\x.txt")) << E.Message().toStdString();
  }
}

TEST_F(ShellFixture, PrintsFilesWithAnArgumentList) {
  ShellPrint(Dir.filePath("doc.txt"));
  ASSERT_EQ(Started.size(), 1u);
  // The file follows "--", so a name starting with "-" is not read as an option.
  EXPECT_EQ(Started[0], "lp -- " + Dir.filePath("doc.txt"));
  EXPECT_THROW(ShellPrint("https://example.org"), EShellError);
  EXPECT_THROW(ShellPrint(Dir.filePath("missing.txt")), EShellError);
}

TEST(CtlShell, RunWaitsWithATimeLimit) {
  // sh prints its $0, which is the third argument. It comes back whole, with its space and
  // semicolon, so no shell split the arguments.
  TShellRunResult R = ShellRun("sh", {"-c", "echo \"$0\"", "a b;c"}, 10000);
  EXPECT_FALSE(R.TimedOut);
  EXPECT_EQ(R.ExitCode, 0);
  EXPECT_EQ(R.Output.trimmed(), "a b;c") << "arguments reach the program unchanged";
  // sleep 5 with a 100 ms limit times out.
  R = ShellRun("sleep", {"5"}, 100);
  EXPECT_TRUE(R.TimedOut);
  EXPECT_THROW(ShellRun("no-such-program-here", {}, 1000), EShellError);
  // "echo hi" is taken as one program name, and no such program exists.
  EXPECT_THROW(ShellRun("echo hi", {}, 1000), EShellError) << "a command line is not a program";
}

}  // namespace

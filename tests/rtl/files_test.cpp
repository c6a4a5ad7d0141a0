// Paths, letter-case resolution, file operations and masks.
#include "Encoding.h"
#include "Masks.h"
#include "SysUtils.h"
#include "../FailingFileCalls.h"
#include "../FileSizeLimit.h"
#include "../PrintQString.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>
#include <unistd.h>

namespace {

// Writes Data to Path, replacing any earlier content because QFile's WriteOnly mode truncates. A
// failed open records a fatal gtest failure, but ASSERT_TRUE only returns from this helper, so the
// calling test goes on running.
void WriteFile(const String& Path, const QByteArray& Data) {
  QFile F(Path);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly)) << Path.toStdString();
  F.write(Data);
}

// Returns the marker "<missing>" when the file cannot be opened. A missing file then fails a
// comparison with any expected content, including the empty files written in ListFolderWithMasks.
QByteArray ReadFile(const String& Path) {
  QFile F(Path);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("<missing>");
}

// A folder tree written on a case-insensitive system: Project/Forms/Main.DFM.
class FilesTest : public ::testing::Test {
protected:
  // Each test gets a fresh temporary folder. Root ends in '/' so that relative names can be
  // appended directly. The entries have mixed-case spellings that the tests then ask for in other
  // cases.
  void SetUp() override {
    ASSERT_TRUE(Tmp.isValid());
    Root = Tmp.path() + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(Root + QStringLiteral("Project/Forms")));
    WriteFile(Root + QStringLiteral("Project/Forms/Main.DFM"), "main");
    WriteFile(Root + QStringLiteral("Project/app.dpr"), "program");
  }
  // QTemporaryDir removes the folder and everything the test wrote when the fixture is destroyed.
  QTemporaryDir Tmp;
  String Root;
};

// The table shows that '/' and '\\' both end a folder. ExtractFilePath keeps the trailing
// delimiter, and ExtractFileDir drops it except for the root "/". The extension is taken only from
// the last component, after its last dot, so "a.b/noext" has none and "archive.tar.gz" gives
// ".gz".
TEST(Paths, SplittingAcceptsBothDelimiters) {
  struct Case { const char* Name; const char* Path; const char* Dir; const char* File; const char* Ext; };
  const Case Cases[] = {
      {"/a/b/c.txt", "/a/b/", "/a/b", "c.txt", ".txt"},
      {"C:\\proj\\unit1.pas", "C:\\proj\\", "C:\\proj", "unit1.pas", ".pas"},
      {"forms\\sub/Main.dfm", "forms\\sub/", "forms\\sub", "Main.dfm", ".dfm"},
      {"/c.txt", "/", "/", "c.txt", ".txt"},
      {"noext", "", "", "noext", ""},
      {"a.b/noext", "a.b/", "a.b", "noext", ""},
      {"archive.tar.gz", "", "", "archive.tar.gz", ".gz"},
      {"dir/", "dir/", "dir", "", ""},
  };
  for (const Case& C : Cases) {
    const String N = QString::fromUtf8(C.Name);
    EXPECT_EQ(ExtractFilePath(N), C.Path) << C.Name;
    EXPECT_EQ(ExtractFileDir(N), C.Dir) << C.Name;
    EXPECT_EQ(ExtractFileName(N), C.File) << C.Name;
    EXPECT_EQ(ExtractFileExt(N), C.Ext) << C.Name;
  }
  // Only the last component's extension is replaced. So "a.b/c" gets ".ini" appended instead of
  // being cut at the folder's dot, and an empty extension strips ".exe".
  EXPECT_EQ(ChangeFileExt(QStringLiteral("a/b.dfm"), QStringLiteral(".txt")), "a/b.txt");
  EXPECT_EQ(ChangeFileExt(QStringLiteral("a.b/c"), QStringLiteral(".ini")), "a.b/c.ini");
  EXPECT_EQ(ChangeFileExt(QStringLiteral("tool.exe"), QString()), "tool");
  EXPECT_EQ(IncludeTrailingPathDelimiter(QStringLiteral("a")), "a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(QStringLiteral("a\\")), "a\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter(QString()), "");  // never the root by accident
  EXPECT_EQ(ExcludeTrailingPathDelimiter(QStringLiteral("a/b/")), "a/b");
  EXPECT_EQ(ExcludeTrailingPathDelimiter(QStringLiteral("a\\")), "a");
  // A lone root keeps its delimiter, so "/" never becomes an empty path.
  EXPECT_EQ(ExcludeTrailingPathDelimiter(QStringLiteral("/")), "/");
  // ".." and "." are folded and backslashes become '/'. A trailing delimiter survives, as in the
  // next line. A relative path is prefixed with the current folder.
  EXPECT_EQ(ExpandFileName(QStringLiteral("/a/b/../c/./d.txt")), "/a/c/d.txt");
  EXPECT_EQ(ExpandFileName(QStringLiteral("\\a\\b\\")), "/a/b/");
  EXPECT_EQ(ExpandFileName(QStringLiteral("x\\y.txt")), QDir::currentPath() + QStringLiteral("/x/y.txt"));
}

// Each component is looked up in its folder, ignoring case. Once a component does not exist, it
// and the rest are kept as written. Backslashes and doubled delimiters come back as single '/'.
TEST_F(FilesTest, ResolvePathCaseFindsTheExistingSpelling) {
  struct Case { const char* Asked; const char* Found; };
  const Case Cases[] = {
      {"Project/Forms/Main.DFM", "Project/Forms/Main.DFM"},
      {"project/forms/main.dfm", "Project/Forms/Main.DFM"},
      {"PROJECT\\FORMS\\MAIN.dfm", "Project/Forms/Main.DFM"},
      {"project/FORMS/", "Project/Forms/"},
      {"project/forms/New.dfm", "Project/Forms/New.dfm"},         // missing tail kept as written
      {"project/Missing/main.dfm", "Project/Missing/main.dfm"},
      {"project//forms/main.dfm", "Project/Forms/Main.DFM"},
  };
  // Root is prefixed on both sides, so the expected result carries the temporary folder's spelling
  // unchanged.
  for (const Case& C : Cases)
    EXPECT_EQ(ResolvePathCase(Root + QString::fromUtf8(C.Asked)), Root + QString::fromUtf8(C.Found)) << C.Asked;
  // exact spelling wins over another entry differing in case
  WriteFile(Root + QStringLiteral("Project/forms.txt"), "1");
  // Two names differing only in case need a case-sensitive file system. Asking for "Forms.TXT"
  // matches neither exactly, and the test expects "FORMS.txt".
  WriteFile(Root + QStringLiteral("Project/FORMS.txt"), "2");
  EXPECT_EQ(ResolvePathCase(Root + QStringLiteral("Project/FORMS.txt")), Root + QStringLiteral("Project/FORMS.txt"));
  EXPECT_EQ(ResolvePathCase(Root + QStringLiteral("Project/Forms.TXT")), Root + QStringLiteral("Project/FORMS.txt"));
  // relative paths stay relative
  const String Saved = GetCurrentDir();
  // If this assert fails, the current folder was not changed, so there is nothing to restore.
  // Otherwise the restore at the end runs even after failed EXPECTs.
  ASSERT_TRUE(SetCurrentDir(Root + QStringLiteral("project")));
  // A relative request gives a relative answer with no Root prefix. For example, "forms\\main.dfm"
  // resolves to "Forms/Main.DFM" inside Project.
  EXPECT_EQ(ResolvePathCase(QStringLiteral("forms\\main.dfm")), "Forms/Main.DFM");
  EXPECT_TRUE(FileExists(QStringLiteral("APP.DPR")));
  SetCurrentDir(Saved);
}

TEST_F(FilesTest, FileRoutinesUseTheCaseResolution) {
  const String Wrong = Root + QStringLiteral("PROJECT\\forms\\main.dfm");
  EXPECT_TRUE(FileExists(Wrong));
  // FileExists is false for a folder, and DirectoryExists is false for a file. A trailing
  // backslash is accepted.
  EXPECT_FALSE(FileExists(Root + QStringLiteral("project/forms")));  // a folder is not a file
  EXPECT_TRUE(DirectoryExists(Root + QStringLiteral("project\\FORMS\\")));
  EXPECT_FALSE(DirectoryExists(Wrong));
  EXPECT_FALSE(FileExists(QString()));

  // A third argument of true refuses an existing target. "PROJECT/COPY.DFM" resolves to the
  // "Project/copy.dfm" just written, so the second copy is refused. The copy with false overwrites
  // it.
  EXPECT_TRUE(CopyFile(Wrong, Root + QStringLiteral("project/copy.dfm"), true));
  EXPECT_EQ(ReadFile(Root + QStringLiteral("Project/copy.dfm")), "main");
  EXPECT_FALSE(CopyFile(Wrong, Root + QStringLiteral("PROJECT/COPY.DFM"), true));  // exists: left alone
  WriteFile(Root + QStringLiteral("other.dfm"), "other");
  EXPECT_TRUE(CopyFile(Root + QStringLiteral("other.dfm"), Root + QStringLiteral("PROJECT/COPY.DFM"), false));
  EXPECT_EQ(ReadFile(Root + QStringLiteral("Project/copy.dfm")), "other");  // the existing file replaced
  // A missing source fails without leaving an empty target behind.
  EXPECT_FALSE(CopyFile(Root + QStringLiteral("none.dfm"), Root + QStringLiteral("x.dfm"), false));
  EXPECT_FALSE(QFile::exists(Root + QStringLiteral("x.dfm")));

  EXPECT_TRUE(RenameFile(Root + QStringLiteral("project/COPY.dfm"), Root + QStringLiteral("project/forms/Renamed.dfm")));
  EXPECT_TRUE(QFile::exists(Root + QStringLiteral("Project/Forms/Renamed.dfm")));
  // The target "renamed.DFM" resolves to the existing "Renamed.dfm", so the rename is refused. The
  // next rename succeeds even though its target resolves to its own source.
  EXPECT_FALSE(RenameFile(Root + QStringLiteral("other.dfm"), Root + QStringLiteral("project/forms/renamed.DFM")))
      << "an existing target is not replaced";
  EXPECT_TRUE(RenameFile(Root + QStringLiteral("Project/Forms/Renamed.dfm"), Root + QStringLiteral("Project/Forms/RENAMED.dfm")))
      << "a change of letter case only";
  EXPECT_TRUE(QFile::exists(Root + QStringLiteral("Project/Forms/RENAMED.dfm")));

  EXPECT_TRUE(DeleteFile(Root + QStringLiteral("project/forms/renamed.dfm")));
  EXPECT_FALSE(QFile::exists(Root + QStringLiteral("Project/Forms/RENAMED.dfm")));
  // A second delete of the same file fails, and so does deleting a folder.
  EXPECT_FALSE(DeleteFile(Root + QStringLiteral("project/forms/renamed.dfm")));
  EXPECT_FALSE(DeleteFile(Root + QStringLiteral("project/forms")));

  // The existing "Project/Forms" is reused and "DFM_German/sub" is created as written. Calling it
  // again on an existing path with a trailing delimiter still succeeds.
  EXPECT_TRUE(ForceDirectories(Root + QStringLiteral("PROJECT\\forms\\DFM_German\\sub")));
  EXPECT_TRUE(QFileInfo(Root + QStringLiteral("Project/Forms/DFM_German/sub")).isDir());
  EXPECT_TRUE(ForceDirectories(Root + QStringLiteral("project/forms/dfm_german/")));
  EXPECT_FALSE(ForceDirectories(QString()));
  // A component that is a file cannot hold a folder, so ForceDirectories reports failure.
  EXPECT_FALSE(ForceDirectories(Root + QStringLiteral("Project/app.dpr/x")));
  EXPECT_TRUE(CreateDir(Root + QStringLiteral("project/New")));
  EXPECT_TRUE(QFileInfo(Root + QStringLiteral("Project/New")).isDir());
  EXPECT_TRUE(RemoveDir(Root + QStringLiteral("PROJECT/NEW")));
  EXPECT_FALSE(DirectoryExists(Root + QStringLiteral("Project/New")));
}

// Masks here ignore case, and the results come sorted without regard to case, for example
// "about.dfm" before "About.pas". "*.*" lists "readme" even though MatchesMask rejects "abc"
// against "*.*". By default only files are listed; faDirectory gives "Forms" with no "." or ".."
// entries. A missing folder gives an empty list.
TEST_F(FilesTest, ListFolderWithMasks) {
  WriteFile(Root + QStringLiteral("Project/Forms/about.dfm"), "");
  WriteFile(Root + QStringLiteral("Project/Forms/About.pas"), "");
  WriteFile(Root + QStringLiteral("Project/Forms/readme"), "");
  using V = std::vector<String>;
  const String Forms = Root + QStringLiteral("project\\forms");
  EXPECT_EQ(ListFolder(Forms, QStringLiteral("*.dfm")), (V{"about.dfm", "Main.DFM"}));
  EXPECT_EQ(ListFolder(Forms, QStringLiteral("*.*")), (V{"about.dfm", "About.pas", "Main.DFM", "readme"}));
  EXPECT_EQ(ListFolder(Forms, QStringLiteral("a*")), (V{"about.dfm", "About.pas"}));
  EXPECT_EQ(ListFolder(Root + QStringLiteral("PROJECT"), QStringLiteral("*"), faDirectory), (V{"Forms"}));
  EXPECT_EQ(ListFolder(Root + QStringLiteral("PROJECT"), QStringLiteral("*"), faAnyFile), (V{"app.dpr", "Forms"}));
  EXPECT_TRUE(ListFolder(Root + QStringLiteral("none")).empty());
}

// The run's own folder is saved before the empty setting is tried, and is put back before the
// comparison. The run's folder differs from the program's folder.
TEST(Folders, ApplicationTempAndUserData) {
  // A test run keeps its files in a folder of its own; unset, the folder is the program's.
  const String RunsOwn = GetApplicationFolder();
  SetApplicationFolder(String());
  EXPECT_EQ(GetApplicationFolder(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
  SetApplicationFolder(RunsOwn);
  EXPECT_NE(RunsOwn, QCoreApplication::applicationDirPath() + QLatin1Char('/'));
  EXPECT_TRUE(ParamStr(0).endsWith(QStringLiteral("test_rtl")));
  EXPECT_TRUE(GetTempFolder().endsWith(QLatin1Char('/')));
  EXPECT_TRUE(DirectoryExists(GetTempFolder()));
  // qgetenv returns a null array for an unset variable, which lets the restore below unset it
  // instead of leaving it set but empty.
  const QByteArray Saved = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", "/srv/data");
  EXPECT_EQ(GetUserDataFolder(), "/srv/data/");
  // A relative value is ignored, and the folder falls back to ".local/share/" under the home
  // folder.
  qputenv("XDG_DATA_HOME", "relative/ignored");
  EXPECT_EQ(GetUserDataFolder(), QDir::homePath() + QStringLiteral("/.local/share/"));
  if (Saved.isNull()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", Saved);
}

// A mask must cover the whole name, so "xMain" fails "Main*". Case is ignored beyond ASCII. "*.*"
// needs a dot. Sets take ranges and '!' negation; a lone '-' is literal, and "[[]" matches '['.
TEST(MasksTest, MatchesMask) {
  struct Case { const char* Name; const char* Mask; bool Want; };
  const Case Cases[] = {
      {"Main", "Main*", true},         {"MainWindow_XY", "Main*", true}, {"main.grid", "Main*", true},
      {"Other", "Main*", false},       {"xMain", "Main*", false},        {"abc", "*", true},
      {"", "*", true},                 {"", "?", false},                 {"abc", "a?c", true},
      {"ac", "a?c", false},            {"abc.txt", "*.txt", true},       {"abc.txt.bak", "*.txt", false},
      {"abc", "*.*", false},           {"a.b.c", "*.*", true},           {"ABC.TXT", "*.txt", true},
      {"Äpfel", "äPFEL", true},        {"b1", "[abc]1", true},           {"d1", "[abc]1", false},
      {"B1", "[abc]1", true},          {"m", "[a-z]", true},             {"M", "[a-z]", true},
      {"5", "[a-z]", false},           {"5", "[!a-z]", true},            {"m", "[!a-z]", false},
      {"x-1", "x[-]1", true},          {"aXbXc", "a*b*c", true},         {"aXbXcX", "a*b*c", false},
      {"mississippi", "*sip*", true},  {"mississippi", "m*ss*ppi", true}, {"a", "a**", true},
      {"item=5", "item=*", true},      {"[x]", "[[]x]", true},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(MatchesMask(QString::fromUtf8(C.Name), QString::fromUtf8(C.Mask)), C.Want) << C.Name << " ~ " << C.Mask;
  // FAIL() is reached only if no exception is thrown. The reported position 3 counts from 1 and is
  // the unclosed '[' in "ab[cd".
  try {
    MatchesMask(QStringLiteral("a"), QStringLiteral("ab[cd"));
    FAIL();
  } catch (const EMaskException& E) {
    EXPECT_EQ(E.Message(), "'ab[cd' is an invalid mask at (3)");
  }
}

// ---- Replacing files where file systems differ ------------------------------

// The entries of Folder, hidden ones included.
QStringList Entries(const String& Folder) { return QDir(Folder).entryList(QDir::Files | QDir::Hidden); }

// A FAT stick refuses a mode and hard links, some FUSE file systems a rename
// that must not replace: a file is saved all the same, and a new one is never
// put over a file that appeared meanwhile.
TEST(ReplacingFiles, FileSystemsWithoutModesOrLinks) {
  // Calls is a set of fc* flags naming the calls that TFailingFileCalls refuses under the folder;
  // 0 refuses none.
  const struct {
    const char* What;
    unsigned Calls;
  } Systems[] = {{"every call", 0},
                 {"no modes", fcChmod},
                 {"no rename that keeps a file", fcRenameNoReplace},
                 {"neither that rename nor links", fcRenameNoReplace | fcLink},
                 {"none of them", fcChmod | fcRenameNoReplace | fcLink}};
  for (const auto& S : Systems) {
    SCOPED_TRACE(S.What);
    // Each system gets its own folder, so nothing left by one iteration meets the next.
    QTemporaryDir Dir;
    const String Old = Dir.filePath(QStringLiteral("old.txt")), New = Dir.filePath(QStringLiteral("new.db"));
    WriteFile(Old, "old");
    TFailingFileCalls Refuse(Dir.path(), S.Calls);

    WriteFileAtomic(Old, "replaced");
    EXPECT_EQ(ReadFile(Old), "replaced");

    // A new file, written by a producer under the temporary name.
    String Temp = CreateFileBeside(New);
    WriteFile(Temp, "new");
    ReplaceFileWith(Temp, New, false);
    EXPECT_EQ(ReadFile(New), "new");
    EXPECT_EQ(Entries(Dir.path()), (QStringList{"new.db", "old.txt"}));

    // The same name again: the file there stays, and the temporary file is the caller's.
    Temp = CreateFileBeside(New);
    WriteFile(Temp, "second");
    try {
      ReplaceFileWith(Temp, New, false);
      ADD_FAILURE() << "replaced";
    } catch (const EFCreateError& E) {
      EXPECT_TRUE(E.Message().contains(New) && E.Message().contains("exists already")) << E.Message().toStdString();
    }
    EXPECT_EQ(ReadFile(New), "new");
    EXPECT_TRUE(QFile::remove(Temp));
    {
      // This is the same refusal through TReplacingFile. The check after the block shows that
      // nothing hidden stays behind once F is destroyed.
      TReplacingFile F(New, false);
      F.Write("third");
      EXPECT_THROW(F.Commit(), EFCreateError);
    }
    EXPECT_EQ(ReadFile(New), "new");
    EXPECT_EQ(Entries(Dir.path()), (QStringList{"new.db", "old.txt"}));
    // A nonzero count shows the refused calls were actually attempted.
    if (S.Calls) {
      EXPECT_GT(Refuse.Refused(), 0);
    }
  }
}

// A name as long as the file system takes is saved: the temporary name beside
// it is shortened (never inside a character) to stay hidden, unique and within
// the limit, with room for a producer's own file named after it.
TEST(ReplacingFiles, NamesUpToTheFileSystemsLimit) {
  QTemporaryDir Dir;
  // Max is the smaller of pathconf's name limit for this folder and NAME_MAX.
  const qsizetype Max = std::min<qsizetype>(::pathconf(QFile::encodeName(Dir.path()).constData(), _PC_NAME_MAX), NAME_MAX);
  ASSERT_GE(Max, 255) << "a file system with short names";
  const struct {
    const char* What;
    String Name;
  } Names[] = {
      {"247 bytes", String(247, u'a')},
      {"248 bytes", String(248, u'a')},
      {"255 bytes", String(251, u'a') + QStringLiteral(".dfm")},
      {"two-byte characters", String(123, QChar(0x17E)) + QStringLiteral(".dfm")},  // ž: 250 bytes
      {"a pair of surrogates at the cut", String(240, u'a') + QString::fromUtf8("\xF0\x9D\x84\x9E") +
                                              String(7, u'b') + QStringLiteral(".dfm")},
  };
  // Writing each name twice exercises both the new-file and the replacing path. The listing shows
  // no temporary name remains.
  for (const auto& N : Names) {
    SCOPED_TRACE(N.What);
    ASSERT_LE(QFile::encodeName(N.Name).size(), 255);
    const String Target = Dir.filePath(N.Name);
    WriteFileAtomic(Target, "first");
    WriteFileAtomic(Target, "second");
    EXPECT_EQ(ReadFile(Target), "second");
    EXPECT_EQ(Entries(Dir.path()), QStringList{N.Name});

    // Two calls must give different names. CreateFileBeside also creates the file, which the
    // isFile check confirms.
    const String A = CreateFileBeside(Target), B = CreateFileBeside(Target);
    EXPECT_NE(A, B);
    for (const String& T : {A, B}) {
      const String Name = QFileInfo(T).fileName();
      EXPECT_TRUE(Name.startsWith(u'.')) << Name.toStdString();
      // Staying 8 bytes under Max leaves room for the 8-byte suffix "-journal" opened below. A
      // replacement character would mean the cut split a character.
      EXPECT_LE(QFile::encodeName(Name).size(), Max - 8) << Name.toStdString();
      EXPECT_FALSE(Name.contains(QChar::ReplacementCharacter)) << Name.toStdString();
      EXPECT_TRUE(QFileInfo(T).isFile()) << Name.toStdString();
      // Room for a producer's own file: a database's journal, a zip library's temporary file.
      QFile Journal(T + QStringLiteral("-journal"));
      EXPECT_TRUE(Journal.open(QIODevice::WriteOnly)) << Journal.errorString().toStdString();
      Journal.remove();
      QFile::remove(T);
    }
    QFile::remove(Target);
  }
}

// A write through the device that the system takes only in part (here a file
// size limit met in the middle of one large write) is never committed, for a
// file replaced or new; the failure names the file and the cause.
TEST(ReplacingFiles, ADeviceWriteTakenOnlyInPartIsNotCommitted) {
  QTemporaryDir Dir;
  const String Old = Dir.filePath(QStringLiteral("old.pdf")), New = Dir.filePath(QStringLiteral("new.pdf"));
  WriteFile(Old, "old");
  // 50000 bytes exceed the 40000-byte limit, so the single write stops partway.
  const QByteArray Big(50000, 'n');
  for (const String& Target : {Old, New}) {
    SCOPED_TRACE(Target.toStdString());
    TFileSizeLimit Limit(40000);
    ASSERT_TRUE(Limit.Set());
    // Old is replaced and New is created. In both cases Commit must throw, naming Target and the
    // EFBIG text in the current locale.
    TReplacingFile F(Target);
    F.Device()->write(Big);
    try {
      F.Commit();
      ADD_FAILURE() << "committed";
    } catch (const EFCreateError& E) {
      EXPECT_TRUE(E.Message().contains(Target) && E.Message().contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
          << E.Message().toStdString();
    }
  }
  // The old content stays, and neither new.pdf nor any temporary file is left.
  EXPECT_EQ(ReadFile(Old), "old");
  EXPECT_EQ(Entries(Dir.path()), QStringList{"old.pdf"});
  // Within the limit the same write is committed.
  TReplacingFile F(New);
  F.Device()->write(Big);
  F.Commit();
  EXPECT_EQ(ReadFile(New), Big);
}

}  // namespace

// Two runs of one test program side by side (as the plain and the cs_CZ run go) each
// write the same file names into their temporary folder, the program's folder and
// the configuration folder, and each reads back its own.
TEST(Folders, RunsSideBySideShareNoFile) {
  // In a child, the variable's value is written to three files under the same names as its
  // sibling. It sleeps 300 ms so that the two runs overlap. Reading back another run's value would
  // mean a shared folder. The printed line is parsed by the parent.
  if (!qEnvironmentVariableIsEmpty("POLY_SIDE_BY_SIDE_CHILD")) {
    const QByteArray Mine = qgetenv("POLY_SIDE_BY_SIDE_CHILD");
    const std::vector<String> Files = {GetTempFolder() + QStringLiteral("same.txt"),
                                       GetApplicationFolder() + QStringLiteral("same.rsc"),
                                       GetUserConfigFolder() + QStringLiteral("same.ini")};
    for (const String& F : Files) WriteFile(F, Mine);
    usleep(300 * 1000);
    for (const String& F : Files) EXPECT_EQ(ReadFile(F), Mine) << F.toStdString();
    std::printf("folders: %s %s\n", qPrintable(GetTempFolder()), qPrintable(GetApplicationFolder()));
    return;
  }
  std::vector<std::unique_ptr<QProcess>> Runs;
  // Both children run this same program, filtered to this one test, each with a distinct value.
  for (const char* Name : {"first", "second"}) {
    auto P = std::make_unique<QProcess>();
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("POLY_SIDE_BY_SIDE_CHILD"), QString::fromLatin1(Name));
    // Each run removes its folder at its end, also when this run keeps its own.
    Env.remove(QStringLiteral("POLY_KEEP_RUN_FOLDER"));
    P->setProcessEnvironment(Env);
    P->start(QCoreApplication::applicationFilePath(),
             {QStringLiteral("--gtest_filter=Folders.RunsSideBySideShareNoFile")});
    ASSERT_TRUE(P->waitForStarted());
    Runs.push_back(std::move(P));
  }
  QStringList Folders;
  for (auto& P : Runs) {
    // Each child gets up to 60000 ms. Exit code 0 means its own checks passed.
    ASSERT_TRUE(P->waitForFinished(60000));
    const QString Out = QString::fromLocal8Bit(P->readAllStandardOutput());
    EXPECT_EQ(P->exitCode(), 0) << Out.toStdString();
    const qsizetype At = Out.indexOf(QStringLiteral("folders: "));
    ASSERT_GE(At, 0) << Out.toStdString();
    Folders << Out.mid(At).section(u'\n', 0, 0);
    // The run's folder is gone when it ends.
    const QString Tmp = Folders.back().section(u' ', 1, 1);
    EXPECT_FALSE(QDir(Tmp).exists()) << Tmp.toStdString();
  }
  // Different lines mean the two runs used different folders.
  EXPECT_NE(Folders[0], Folders[1]);
}

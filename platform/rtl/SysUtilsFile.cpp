// Files, folders and paths.
#include "Masks.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const String Delimiters = QStringLiteral("\\/");

bool IsDelim(QChar C) { return C == QLatin1Char('/') || C == QLatin1Char('\\'); }

String Slashes(const String& Path) {
  String R = Path;
  R.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return R;
}

bool Exists(const String& Path) {
  // lstat semantics: a dangling link still names an entry
  QFileInfo Info(Path);
  return Info.exists() || Info.isSymLink();
}

// The entry of Folder whose name equals Name without regard to case; empty when none.
String FindCaseInsensitive(const String& Folder, const String& Name) {
  QDir Dir(Folder.isEmpty() ? QStringLiteral(".") : Folder);
  QStringList Entries = Dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
  for (const String& E : Entries)
    if (E.compare(Name, Qt::CaseInsensitive) == 0) return E;
  return String();
}

String Join(const String& Folder, const String& Name) {
  if (Folder.isEmpty()) return Name;
  return Folder.endsWith(QLatin1Char('/')) ? Folder + Name : Folder + QLatin1Char('/') + Name;
}

// A path for creating or renaming to: its folder resolved, its own name as written.
String ResolveTarget(const String& Path) {
  String P = Slashes(Path);
  while (P.size() > 1 && P.endsWith(QLatin1Char('/'))) P.chop(1);
  int Slash = int(P.lastIndexOf(QLatin1Char('/')));
  if (Slash < 0) return P;
  return ResolvePathCase(P.left(Slash + 1)) + P.mid(Slash + 1);
}

}  // namespace

String ResolvePathCase(const String& Path) {
  String P = Slashes(Path);
  if (P.isEmpty() || Exists(P)) return P;
  const bool Absolute = P.startsWith(QLatin1Char('/'));
  const bool Trailing = P.size() > 1 && P.endsWith(QLatin1Char('/'));
  const QStringList Parts = P.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  String Cur = Absolute ? QStringLiteral("/") : String();
  int I = 0;
  for (; I < Parts.size(); ++I) {
    const String& Part = Parts[I];
    String Exact = Join(Cur, Part);
    if (Part == QLatin1String(".") || Part == QLatin1String("..") || Exists(Exact)) {
      Cur = Exact;
      continue;
    }
    String Found = FindCaseInsensitive(Cur, Part);
    if (Found.isEmpty()) break;
    Cur = Join(Cur, Found);
  }
  for (; I < Parts.size(); ++I) Cur = Join(Cur, Parts[I]);
  if (Trailing && !Cur.endsWith(QLatin1Char('/'))) Cur += QLatin1Char('/');
  return Cur;
}

String ExtractFilePath(const String& FileName) { return FileName.left(LastDelimiter(Delimiters, FileName)); }

String ExtractFileDir(const String& FileName) {
  int I = LastDelimiter(Delimiters, FileName);
  if (I > 1 && !IsDelim(FileName[I - 2])) --I;
  return FileName.left(I);
}

String ExtractFileName(const String& FileName) { return FileName.mid(LastDelimiter(Delimiters, FileName)); }

String ExtractFileExt(const String& FileName) {
  int I = LastDelimiter(QStringLiteral(".\\/"), FileName);
  if (I > 0 && FileName[I - 1] == QLatin1Char('.')) return FileName.mid(I - 1);
  return String();
}

String ChangeFileExt(const String& FileName, const String& Extension) {
  int I = LastDelimiter(QStringLiteral(".\\/"), FileName);
  if (I == 0 || FileName[I - 1] != QLatin1Char('.')) I = int(FileName.size()) + 1;
  return FileName.left(I - 1) + Extension;
}

String IncludeTrailingPathDelimiter(const String& S) {
  // An empty folder stays empty: a delimiter alone would name the root.
  if (S.isEmpty() || IsDelim(S.back())) return S;
  return S + QLatin1Char(PathDelim);
}

String ExcludeTrailingPathDelimiter(const String& S) {
  if (S.size() > 1 && IsDelim(S.back())) return S.left(S.size() - 1);
  return S;
}

String ExpandFileName(const String& FileName) {
  if (FileName.isEmpty()) return FileName;
  String P = Slashes(FileName);
  const bool Trailing = P.endsWith(QLatin1Char('/'));
  if (!P.startsWith(QLatin1Char('/'))) P = QDir::currentPath() + QLatin1Char('/') + P;
  P = QDir::cleanPath(P);
  if (Trailing && !P.endsWith(QLatin1Char('/'))) P += QLatin1Char('/');
  return P;
}

bool FileExists(const String& FileName) {
  if (FileName.isEmpty()) return false;
  QFileInfo Info(ResolvePathCase(FileName));
  return Info.exists() && !Info.isDir();
}

bool DirectoryExists(const String& Directory) {
  if (Directory.isEmpty()) return false;
  return QFileInfo(ResolvePathCase(Directory)).isDir();
}

bool ForceDirectories(const String& Dir) {
  String D = ExcludeTrailingPathDelimiter(Slashes(Dir));
  if (D.isEmpty()) return false;
  D = ResolvePathCase(D);
  return QDir().mkpath(D) && QFileInfo(D).isDir();
}

bool CreateDir(const String& Dir) {
  if (Dir.isEmpty()) return false;
  return QDir().mkdir(ResolveTarget(Dir));
}

bool RemoveDir(const String& Dir) {
  if (Dir.isEmpty()) return false;
  return QDir().rmdir(ResolvePathCase(Dir));
}

bool DeleteFile(const String& FileName) {
  if (FileName.isEmpty()) return false;
  String P = ResolvePathCase(FileName);
  if (QFileInfo(P).isDir()) return false;
  return QFile::remove(P);
}

bool RenameFile(const String& OldName, const String& NewName) {
  if (OldName.isEmpty() || NewName.isEmpty()) return false;
  String From = ResolvePathCase(OldName);
  String To = ResolveTarget(NewName);
  if (!Exists(From)) return false;
  // An existing target, also one spelt in another case, is not replaced; renaming
  // an entry to another spelling of its own name is allowed.
  const String Existing = ResolvePathCase(NewName);
  if (Exists(Existing) && QFileInfo(Existing).canonicalFilePath() != QFileInfo(From).canonicalFilePath()) return false;
  return ::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) == 0;
}

bool CopyFile(const String& Source, const String& Dest, bool FailIfExists, String* Why) {
  const auto Fail = [Why](const String& Cause) {
    if (Why) *Why = Cause;
    return false;
  };
  if (Source.isEmpty() || Dest.isEmpty()) return Fail(QStringLiteral("no file named"));
  const String From = ResolvePathCase(Source);
  const String To = ResolvePathCase(Dest);
  QFileInfo FromInfo(From);
  if (!FromInfo.isFile()) return Fail(QStringLiteral("\"%1\" is no file").arg(Source));
  if (Exists(To) && QFileInfo(To).isDir()) return Fail(QStringLiteral("a folder stands at \"%1\"").arg(To));
  if (Exists(To) && FailIfExists) return Fail(QStringLiteral("\"%1\" exists already").arg(To));
  if (Exists(To) && QFileInfo(To).canonicalFilePath() == FromInfo.canonicalFilePath())
    return Fail(QStringLiteral("\"%1\" is the file itself").arg(To));
  QFile In(From);
  if (!In.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("\"%1\": %2").arg(From, In.errorString()));
  try {
    TReplacingFile Out(To);
    char Buf[65536];
    for (qint64 N; (N = In.read(Buf, sizeof Buf)) != 0;) {
      if (N < 0) return Fail(QStringLiteral("\"%1\": %2").arg(From, In.errorString()));
      Out.Write(Buf, N);
    }
    Out.Commit();
  } catch (const EFCreateError& E) {
    return Fail(E.Message());
  }
  QFile Done(To);
  if (Done.open(QIODevice::ReadWrite)) Done.setFileTime(FromInfo.lastModified(), QFileDevice::FileModificationTime);
  return true;
}

namespace {

// The process's file mode creation mask as the kernel's status file gives it
// (its "Umask:" line, there since Linux 4.7), read without changing the mask;
// -1 when the file or the line is not there.
int UmaskOfStatusFile() {
  const int Fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return -1;
  // The line comes second, after the program's name (at most 64 bytes).
  char Buf[512];
  size_t Got = 0;
  for (ssize_t N; Got < sizeof Buf - 1 && (N = ::read(Fd, Buf + Got, sizeof Buf - 1 - Got)) != 0;) {
    if (N < 0) {
      if (errno == EINTR) continue;
      break;
    }
    Got += size_t(N);
  }
  ::close(Fd);
  Buf[Got] = '\0';
  const char* Line = std::strstr(Buf, "\nUmask:");
  if (!Line) return -1;
  const char* P = Line + 7;
  while (*P == ' ' || *P == '\t') ++P;
  if (*P < '0' || *P > '7') return -1;
  int Mask = 0;
  for (; *P >= '0' && *P <= '7'; ++P) Mask = Mask * 8 + (*P - '0');
  return *P == '\n' && Mask <= 0777 ? Mask : -1;
}

// The mask when the status file does not give it: taken once, before main()
// runs and so before the program has started a thread. umask() cannot read the
// mask without setting it, and setting it while other threads create files would
// give their files a wrong mode. A program that changes its own mask later is
// not seen here; ours do not.
const mode_t UmaskAtStart = [] {
  const mode_t Old = ::umask(077);
  ::umask(Old);
  return Old;
}();

mode_t CurrentUmask() {
  const int Mask = UmaskOfStatusFile();
  return Mask >= 0 ? mode_t(Mask) : UmaskAtStart;
}

}  // namespace

bool SetReplacingFileMode(const String& TempFile, const String& Target) {
  struct stat St;
  // Only the permission bits: the set-user-ID, set-group-ID and sticky bits of
  // a replaced file are not given to the file that takes its place.
  const mode_t Mode = ::stat(QFile::encodeName(ResolvePathCase(Target)).constData(), &St) == 0 && S_ISREG(St.st_mode)
                          ? St.st_mode & 0777
                          : 0666 & ~CurrentUmask();
  return ::chmod(QFile::encodeName(TempFile).constData(), Mode) == 0;
}

namespace {

[[noreturn]] void CannotWrite(const String& Target, const String& Why) {
  throw EFCreateError(QStringLiteral("Cannot write file \"%1\". %2").arg(Target, Why));
}

// The file a write to Target replaces: Target with its letter case resolved, and
// when it is a symbolic link, the file the link points to.
String ReplacedFile(const String& Target) {
  String P = ResolvePathCase(Target);
  for (int Hops = 0; Hops < 40; ++Hops) {
    const QFileInfo Info(P);
    if (!Info.isSymLink()) break;
    P = Info.symLinkTarget();
  }
  return P;
}

// Syncs the closed file Name to the disk; errno tells why when it cannot.
bool SyncFile(const String& Name) {
  const int Fd = ::open(QFile::encodeName(Name).constData(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return false;
  const bool Ok = ::fsync(Fd) == 0 || errno == EINVAL;  // EINVAL: a file system that cannot sync
  const int Err = errno;
  ::close(Fd);
  errno = Err;
  return Ok;
}

// Puts From at To without replacing a file there, failing with EEXIST when To
// exists, by the means the file system has: a rename that refuses to replace;
// else a second name and the first one removed; else (some FUSE file systems
// have neither) To claimed as a new empty file of its own, which the rename
// then replaces.
bool PlaceNew(const QByteArray& From, const QByteArray& To) {
  if (::renameat2(AT_FDCWD, From.constData(), AT_FDCWD, To.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::link(From.constData(), To.constData()) == 0) {
    ::unlink(From.constData());
    return true;
  }
  if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  const int Fd = ::open(To.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (Fd < 0) return false;
  struct stat Claimed;
  const bool Known = ::fstat(Fd, &Claimed) == 0;
  ::close(Fd);
  if (::rename(From.constData(), To.constData()) == 0) return true;
  const int Err = errno;
  // The claim goes again, unless another file took its place meanwhile.
  struct stat Now;
  if (Known && ::lstat(To.constData(), &Now) == 0 && Now.st_dev == Claimed.st_dev && Now.st_ino == Claimed.st_ino &&
      Now.st_size == 0)
    ::unlink(To.constData());
  errno = Err;
  return false;
}

// Renames From to To, failing with EEXIST when MayReplace is false and To exists.
bool RenameOver(const QByteArray& From, const QByteArray& To, bool MayReplace) {
  return MayReplace ? ::rename(From.constData(), To.constData()) == 0 : PlaceNew(From, To);
}

// A producer that writes the temporary file by its name may put a file of its
// own beside it, named after it with a few bytes more (a zip library's
// ".XXXXXX", a database's "-journal"): the temporary name leaves it room.
constexpr qsizetype ProducerSuffixRoom = 8;

// The longest file name, in bytes, the file system of Folder takes. A FAT file
// system answers 1530 (bytes of 255 characters): no more than NAME_MAX is taken.
qsizetype NameMax(const QByteArray& Folder) {
  const long Max = ::pathconf(Folder.constData(), _PC_NAME_MAX);
  return Max > 0 ? std::min<qsizetype>(Max, NAME_MAX) : NAME_MAX;
}

}  // namespace

String CreateFileBeside(const String& Target) {
  const QFileInfo T(ReplacedFile(Target));
  const QByteArray Folder = QFile::encodeName(T.absolutePath());
  // Hidden (a leading dot) and unique (mkostemp's six characters), within the
  // file system's limit: a long name is shortened, never inside a character.
  const qsizetype Room = std::max<qsizetype>(0, NameMax(Folder) - ProducerSuffixRoom - qsizetype(sizeof "..XXXXXX" - 1));
  String Name = T.fileName();
  QByteArray Base = QFile::encodeName(Name);
  while (Base.size() > Room) {
    Name.chop(Name.size() > 1 && Name.back().isLowSurrogate() && Name[Name.size() - 2].isHighSurrogate() ? 2 : 1);
    Base = QFile::encodeName(Name);
  }
  QByteArray Template = Folder + "/." + Base + ".XXXXXX";
  const int Fd = ::mkostemp(Template.data(), O_CLOEXEC);
  if (Fd < 0) CannotWrite(Target, SysErrorMessage(errno));
  ::close(Fd);
  return QFile::decodeName(Template);
}

void ReplaceFileWith(const String& TempFile, const String& Target, bool MayReplace) {
  const String Final = ReplacedFile(Target);
  const QByteArray From = QFile::encodeName(TempFile), To = QFile::encodeName(Final);
  if (!SyncFile(TempFile)) CannotWrite(Target, SysErrorMessage(errno));
  // The mode is best effort: a file system without modes (FAT mounted without
  // "quiet") refuses it, and the file keeps the owner-only mode it was made with.
  SetReplacingFileMode(TempFile, Final);
  if (!RenameOver(From, To, MayReplace)) {
    const int Err = errno;
    CannotWrite(Target, Err == EEXIST && !MayReplace ? QStringLiteral("The file exists already.") : SysErrorMessage(Err));
  }
}

// The replacing file's device. A write the system takes only in part (a size
// limit or a full disk met in the middle) comes back from Qt as a short count
// without an error, and a writer through the device may not look at the count:
// the device keeps the first such write's cause, and Commit refuses the file.
class TReplacingFile::TCheckedFile : public QFile {
public:
  using QFile::QFile;
  bool Cut = false;
  int CutErrno = 0;

protected:
  qint64 writeData(const char* Data, qint64 Size) override {
    errno = 0;
    const qint64 Written = QFile::writeData(Data, Size);
    if (Written != Size && !Cut) {
      Cut = true;
      CutErrno = errno;
    }
    return Written;
  }
};

TReplacingFile::TReplacingFile(const String& Target, bool MayReplace)
    : FTarget(Target), FTemp(CreateFileBeside(Target)), FMayReplace(MayReplace) {
  FFile = new TCheckedFile(FTemp);
  if (!FFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail(FFile->errorString());
}

TReplacingFile::~TReplacingFile() { Discard(); }

QIODevice* TReplacingFile::Device() { return FFile; }

void TReplacingFile::Write(const char* Data, qint64 Size) {
  if (!FFile) CannotWrite(FTarget, QStringLiteral("The file is closed."));
  errno = 0;
  if (FFile->write(Data, Size) != Size) Fail(FileErrorMessage(*FFile, errno));
}

void TReplacingFile::Write(const QByteArray& Bytes) { Write(Bytes.constData(), Bytes.size()); }

void TReplacingFile::Commit() {
  if (!FFile) CannotWrite(FTarget, QStringLiteral("The file is closed."));
  // A device writer (a PDF writer...) may have met an error that flush() does
  // not repeat; the device keeps it.
  if (FFile->Cut)
    Fail(FFile->CutErrno ? SysErrorMessage(FFile->CutErrno) : QStringLiteral("A write reached the file only in part."));
  errno = 0;
  if (FFile->error() != QFileDevice::NoError || !FFile->flush()) Fail(FileErrorMessage(*FFile, errno));
  if (::fsync(FFile->handle()) != 0 && errno != EINVAL) Fail(SysErrorMessage(errno));
  errno = 0;
  FFile->close();
  if (FFile->error() != QFileDevice::NoError) Fail(FileErrorMessage(*FFile, errno));
  delete FFile;
  FFile = nullptr;
  try {
    ReplaceFileWith(FTemp, FTarget, FMayReplace);
  } catch (...) {
    Discard();
    throw;
  }
  FTemp.clear();
}

void TReplacingFile::Discard() {
  delete FFile;
  FFile = nullptr;
  if (!FTemp.isEmpty()) ::unlink(QFile::encodeName(FTemp).constData());
  FTemp.clear();
}

void TReplacingFile::Fail(const String& Why) {
  Discard();
  CannotWrite(FTarget, Why);
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

std::vector<String> ListFolder(const String& Folder, const String& Mask, int Attr) {
  std::vector<String> R;
  String F = ResolvePathCase(Folder.isEmpty() ? QStringLiteral(".") : Folder);
  QDir Dir(F);
  if (!Dir.exists()) return R;
  const bool All = Mask.isEmpty() || Mask == QLatin1String("*") || Mask == QLatin1String("*.*");
  TMask M(All ? QStringLiteral("*") : Mask);
  const QFileInfoList Entries =
      Dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
  for (const QFileInfo& E : Entries) {
    const bool IsDir = E.isDir();
    if (IsDir ? !(Attr & faDirectory) : !(Attr & faNormal)) continue;
    if (!All && !M.Matches(E.fileName())) continue;
    R.push_back(E.fileName());
  }
  std::sort(R.begin(), R.end(), [](const String& A, const String& B) {
    int C = A.compare(B, Qt::CaseInsensitive);
    return C != 0 ? C < 0 : A < B;
  });
  return R;
}

String ParamStr(int Index) {
  if (Index == 0) {
    String Exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (Exe.isEmpty() && QCoreApplication::instance()) Exe = QCoreApplication::applicationFilePath();
    return Exe;
  }
  if (!QCoreApplication::instance()) return String();
  const QStringList Args = QCoreApplication::arguments();
  return Index > 0 && Index < Args.size() ? Args[Index] : String();
}

int ParamCount() {
  if (!QCoreApplication::instance()) return 0;
  return int(QCoreApplication::arguments().size()) - 1;
}

namespace {
String& ApplicationFolderSet() {
  static String Folder;
  return Folder;
}
}  // namespace

String GetApplicationFolder() {
  const String& Set = ApplicationFolderSet();
  return IncludeTrailingPathDelimiter(Set.isEmpty() ? ExtractFilePath(ParamStr(0)) : Set);
}

void SetApplicationFolder(const String& Folder) { ApplicationFolderSet() = Folder; }

String GetTempFolder() { return IncludeTrailingPathDelimiter(QDir::tempPath()); }

namespace {

// An XDG base folder: the variable's value, else the fallback under the home
// folder. Relative values are invalid by the XDG rules and are ignored.
String XdgFolder(const char* Variable, const char* HomeFallback) {
  String Xdg = qEnvironmentVariable(Variable);
  if (Xdg.isEmpty() || !Xdg.startsWith(QLatin1Char('/'))) Xdg = QDir::homePath() + QLatin1String(HomeFallback);
  return IncludeTrailingPathDelimiter(Xdg);
}

}  // namespace

String GetUserDataFolder() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }
String GetUserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", "/.config"); }

String GetCurrentDir() { return QDir::currentPath(); }

bool SetCurrentDir(const String& Dir) { return !Dir.isEmpty() && QDir::setCurrent(ResolvePathCase(Dir)); }

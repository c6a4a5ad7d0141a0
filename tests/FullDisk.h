// A nearly full disk under the database files, for the tests of what the
// connection does when changes cannot be stored: while a TFullDisk lives, every
// write the database engine makes to a file whose path begins with Path (a
// database, its "-wal" and "-journal" beside it) fails as on a disk without
// space (ENOSPC); reading goes on, and so do the writes to other files and to
// the shared-memory index beside the database ("-shm", the little room a
// connection takes when it opens). It goes through the engine's own hook for
// the system calls of its file layer, so it reaches the writes of every
// connection of the process.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cerrno>
#include <sqlite3.h>
#include <unistd.h>

class TFullDisk {
public:
  explicit TFullDisk(const QString& Path) {
    FVfs = sqlite3_vfs_find(nullptr);
    // As the system names an open file: the real folder.
    const QFileInfo Info(Path);
    const QString Folder = QFileInfo(Info.absolutePath()).canonicalFilePath();
    Prefix() = QFile::encodeName(Folder.isEmpty() ? Info.absoluteFilePath() : QDir(Folder).filePath(Info.fileName()));
    FOldPwrite = FVfs->xGetSystemCall(FVfs, "pwrite64");
    FOldWrite = FVfs->xGetSystemCall(FVfs, "write");
    OldPwrite() = reinterpret_cast<TPwrite>(FOldPwrite);
    OldWrite() = reinterpret_cast<TWrite>(FOldWrite);
    if (FOldPwrite) FVfs->xSetSystemCall(FVfs, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&FullPwrite));
    if (FOldWrite) FVfs->xSetSystemCall(FVfs, "write", reinterpret_cast<sqlite3_syscall_ptr>(&FullWrite));
  }
  ~TFullDisk() {
    if (FOldPwrite) FVfs->xSetSystemCall(FVfs, "pwrite64", FOldPwrite);
    if (FOldWrite) FVfs->xSetSystemCall(FVfs, "write", FOldWrite);
    Prefix().clear();
  }
  TFullDisk(const TFullDisk&) = delete;
  TFullDisk& operator=(const TFullDisk&) = delete;
  // The writes refused so far (by any TFullDisk).
  static int& Refused() {
    static int N = 0;
    return N;
  }

private:
  using TPwrite = ssize_t (*)(int, const void*, size_t, off_t);
  using TWrite = ssize_t (*)(int, const void*, size_t);
  static QByteArray& Prefix() {
    static QByteArray P;
    return P;
  }
  static TPwrite& OldPwrite() {
    static TPwrite F = nullptr;
    return F;
  }
  static TWrite& OldWrite() {
    static TWrite F = nullptr;
    return F;
  }
  // Whether the file open as Fd lies under the full disk's path.
  static bool Full(int Fd) {
    char Target[4096];
    const QByteArray Link = "/proc/self/fd/" + QByteArray::number(Fd);
    const ssize_t N = ::readlink(Link.constData(), Target, sizeof Target - 1);
    if (N <= 0) return false;
    const QByteArray File(Target, int(N));
    if (!File.startsWith(Prefix()) || File.endsWith("-shm")) return false;
    ++Refused();
    errno = ENOSPC;
    return true;
  }
  static ssize_t FullPwrite(int Fd, const void* Buf, size_t Count, off_t Offset) {
    return Full(Fd) ? -1 : OldPwrite()(Fd, Buf, Count, Offset);
  }
  static ssize_t FullWrite(int Fd, const void* Buf, size_t Count) {
    return Full(Fd) ? -1 : OldWrite()(Fd, Buf, Count);
  }
  sqlite3_vfs* FVfs = nullptr;
  sqlite3_syscall_ptr FOldPwrite = nullptr;
  sqlite3_syscall_ptr FOldWrite = nullptr;
};

#include "FailingFileCalls.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QByteArray RefusedFolder;  // with a trailing "/"; empty: none
unsigned RefusedCalls = 0;
int Refusals = 0;

// Whether Call on Path is refused; errno is then Err.
bool Refuse(TFileCall Call, const char* Path, int Err) {
  if (!(RefusedCalls & Call) || RefusedFolder.isEmpty()) return false;
  // A file is refused opening by its own name, a folder writing by its own;
  // every call under a folder.
  const bool TheFile = (Call == fcOpenWrite || Call == fcFolderWrite) && RefusedFolder.chopped(1) == Path;
  if (!TheFile && std::strncmp(Path, RefusedFolder.constData(), size_t(RefusedFolder.size())) != 0) return false;
  ++Refusals;
  errno = Err;
  return true;
}

}  // namespace

TFailingFileCalls::TFailingFileCalls(const QString& Folder, unsigned Calls) {
  RefusedFolder = QFile::encodeName(Folder);
  if (!RefusedFolder.endsWith('/')) RefusedFolder += '/';
  RefusedCalls = Calls;
  Refusals = 0;
}

TFailingFileCalls::~TFailingFileCalls() {
  RefusedFolder.clear();
  RefusedCalls = 0;
}

int TFailingFileCalls::Refused() const { return Refusals; }

// These take the place of the C library's functions in the test programs.
int chmod(const char* Path, mode_t Mode) noexcept {
  if (Refuse(fcChmod, Path, EPERM)) return -1;
  return ::fchmodat(AT_FDCWD, Path, Mode, 0);
}

int link(const char* From, const char* To) noexcept {
  if (Refuse(fcLink, To, EPERM)) return -1;
  return ::linkat(AT_FDCWD, From, AT_FDCWD, To, 0);
}

int renameat2(int FromDir, const char* From, int ToDir, const char* To, unsigned Flags) noexcept {
  if ((Flags & RENAME_NOREPLACE) && Refuse(fcRenameNoReplace, To, EINVAL)) return -1;
  return int(::syscall(SYS_renameat2, FromDir, From, ToDir, To, Flags));
}

int open64(const char* Path, int Flags, ...) {
  mode_t Mode = 0;
  if (Flags & (O_CREAT | O_TMPFILE)) {
    va_list Args;
    va_start(Args, Flags);
    Mode = mode_t(va_arg(Args, int));
    va_end(Args);
  }
  if ((Flags & O_ACCMODE) != O_RDONLY && Refuse(fcOpenWrite, Path, EACCES)) return -1;
  // Only a file that is not there yet is made in the folder.
  if ((Flags & O_CREAT) && ::faccessat(AT_FDCWD, Path, F_OK, 0) != 0 && Refuse(fcFolderWrite, Path, EACCES)) return -1;
  return int(::syscall(SYS_openat, AT_FDCWD, Path, Flags, Mode));
}

// A unique file made in the folder (the C library makes it without open64).
extern "C" int mkostemp(char* Template, int Flags) {
  if (Refuse(fcFolderWrite, Template, EACCES)) return -1;
  using TMake = int (*)(char*, int);
  static const auto Make = reinterpret_cast<TMake>(::dlsym(RTLD_NEXT, "mkostemp"));
  return Make(Template, Flags);
}

int unlink(const char* Path) noexcept {
  if (Refuse(fcFolderWrite, Path, EACCES)) return -1;
  return ::unlinkat(AT_FDCWD, Path, 0);
}

int access(const char* Path, int Mode) noexcept {
  // Writing the folder itself is refused, its files only as opening refuses them.
  const bool TheFolder = !RefusedFolder.isEmpty() && RefusedFolder.chopped(1) == Path;
  if ((Mode & W_OK) && (Refuse(fcOpenWrite, Path, EACCES) || (TheFolder && Refuse(fcFolderWrite, Path, EACCES))))
    return -1;
  return ::faccessat(AT_FDCWD, Path, Mode, 0);
}

#include "FailingChmod.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

QByteArray RefusedFolder;  // with a trailing "/"; empty: none
int RefusedCalls = 0;

}  // namespace

TFailingChmod::TFailingChmod(const QString& Folder) {
  RefusedFolder = QFile::encodeName(Folder);
  if (!RefusedFolder.endsWith('/')) RefusedFolder += '/';
  RefusedCalls = 0;
}

TFailingChmod::~TFailingChmod() { RefusedFolder.clear(); }

int TFailingChmod::Refused() const { return RefusedCalls; }

// Takes the place of the C library's chmod() in the test programs.
int chmod(const char* Path, mode_t Mode) noexcept {
  if (!RefusedFolder.isEmpty() && std::strncmp(Path, RefusedFolder.constData(), size_t(RefusedFolder.size())) == 0) {
    ++RefusedCalls;
    errno = EPERM;
    return -1;
  }
  return ::fchmodat(AT_FDCWD, Path, Mode, 0);
}

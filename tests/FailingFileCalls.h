// File systems that lack some calls, for the tests of what writers do there:
// while a TFailingFileCalls lives, the calls it names fail on every path under
// its folder, as a FAT stick refuses a mode (chmod: EPERM) and a hard link
// (link: EPERM), and some FUSE file systems a rename that must not replace
// (renameat2 with RENAME_NOREPLACE: EINVAL), and a read-only file opening
// for writing (open64: EACCES; Folder may name that one file), and a folder
// the user may not write (fcFolderWrite: access for writing the folder, making a file
// there and deleting one: EACCES; its existing files may still be written,
// as they may where the folder's mode alone forbids writing). A file refused opening
// for writing is refused by access for writing too. The test programs carry these
// functions of their own in place of the C library's (they also run as root,
// whom no file refuses a mode); every other call goes to the system.
#pragma once

#include <QString>

enum TFileCall : unsigned { fcChmod = 1, fcRenameNoReplace = 2, fcLink = 4, fcOpenWrite = 8, fcFolderWrite = 16 };

class TFailingFileCalls {
public:
  TFailingFileCalls(const QString& Folder, unsigned Calls);
  ~TFailingFileCalls();
  TFailingFileCalls(const TFailingFileCalls&) = delete;
  TFailingFileCalls& operator=(const TFailingFileCalls&) = delete;
  // The calls refused so far.
  int Refused() const;
};

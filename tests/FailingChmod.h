// Files whose mode cannot be set, for the tests of what callers do then: while
// a TFailingChmod lives, chmod() fails with EPERM on every path under its folder.
// The test programs carry a chmod() of their own for this (the tests also run
// as root, whom no file refuses a mode); every other call goes to the system's.
#pragma once

#include <QString>

class TFailingChmod {
public:
  explicit TFailingChmod(const QString& Folder);
  ~TFailingChmod();
  TFailingChmod(const TFailingChmod&) = delete;
  TFailingChmod& operator=(const TFailingChmod&) = delete;
  // The calls refused so far.
  int Refused() const;
};

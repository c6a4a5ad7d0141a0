// A limit of the size of the files the process writes, as `ulimit -f` sets it,
// for the tests of what writers do there. While a TFileSizeLimit lives no file
// grows beyond Limit bytes, and the process treats the signal a write beyond
// the limit raises as the programs do (IgnoreFileSizeSignal, from the default a
// shell starts a program with): the write fails with EFBIG instead.
#pragma once

#include "SysUtils.h"

#include <csignal>
#include <sys/resource.h>

class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t Limit) {
    ::sigaction(SIGXFSZ, nullptr, &FOldAction);
    std::signal(SIGXFSZ, SIG_DFL);
    IgnoreFileSizeSignal();
    ::getrlimit(RLIMIT_FSIZE, &FOld);
    rlimit L = FOld;
    L.rlim_cur = Limit;
    FSet = ::setrlimit(RLIMIT_FSIZE, &L) == 0;
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &FOld);
    ::sigaction(SIGXFSZ, &FOldAction, nullptr);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
  bool Set() const { return FSet; }

private:
  struct sigaction FOldAction;
  rlimit FOld;
  bool FSet = false;
};

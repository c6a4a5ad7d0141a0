// A limit of the size of the files the process writes, as `ulimit -f` sets it,
// for the tests of what writers do on a full disk. While a TFileSizeLimit lives
// no file grows beyond Limit bytes, and a write past the limit fails with EFBIG
// instead of ending the process on its signal.
#pragma once

#include <csignal>
#include <sys/resource.h>

class TFileSizeLimit {
public:
  explicit TFileSizeLimit(rlim_t Limit) {
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &FOld);
    rlimit L = FOld;
    L.rlim_cur = Limit;
    FSet = ::setrlimit(RLIMIT_FSIZE, &L) == 0;
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldHandler);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
  bool Set() const { return FSet; }

private:
  rlimit FOld;
  void (*FOldHandler)(int);
  bool FSet = false;
};

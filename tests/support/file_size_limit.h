// While it lives, no file of the test process may grow beyond `bytes`: a
// write past the limit fails as on a full disk (EFBIG, the signal ignored).
#pragma once

#ifdef _WIN32
// Windows has no limit of the file size for a process: the tests that need
// one to fail a write say so and are skipped; the others go on unlimited.
#include <gtest/gtest.h>

using rlim_t = unsigned long long;
inline constexpr rlim_t RLIM_INFINITY = ~0ull;
#define SERMOTA_NEEDS_FILE_SIZE_LIMIT() GTEST_SKIP() << "no file size limit on Windows"

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t) {}
};

#else
#define SERMOTA_NEEDS_FILE_SIZE_LIMIT() static_cast<void>(0)

#include <csignal>

#include <sys/resource.h>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};
#endif

// The printer devices on the host: a file appended to, or the standard input
// of a command started without a shell.
#include "platform/printer_port.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "platform/host_files.h"

extern char** environ;

namespace {

struct PortState {
  int fd = -1;
  pid_t child = -1;              // the command behind the device, or -1 for a file
  sigset_t savedMask{};          // signal mask before the device was opened
  std::string override;          // tests: destination instead of the environment
  std::int64_t byteLimit = -1;   // tests: bytes accepted before writes fail
  PortWaitHook waitHook = nullptr;
};
PortState port;

constexpr std::int64_t waitWithoutHook = 60000;
constexpr int waitStep = 100;  // milliseconds between two calls of the hook

bool keepWaiting(std::int64_t waited) {
  return port.waitHook != nullptr ? port.waitHook(waited) : waited < waitWithoutHook;
}

std::int64_t nowMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void pause(int milliseconds) {
  const timespec t{0, static_cast<long>(milliseconds) * 1000000L};
  nanosleep(&t, nullptr);
}

// Waits for the command to end, as long as the hook lets it; a command that
// does not end is stopped, asked first, then killed. True when it ended by
// itself with status 0.
bool awaitChild(pid_t child) {
  const std::int64_t start = nowMilliseconds();
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(child, &status, WNOHANG);
    if (r == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (r < 0 && errno != EINTR) return false;
    if (!keepWaiting(nowMilliseconds() - start)) break;
    pause(waitStep / 2);
  }
  kill(child, SIGTERM);
  for (int i = 0; i < 20; ++i) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return false;
    pause(50);
  }
  kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return false;
}

bool fail(int hostError) {
  Host_SetLastError(hostDosError(hostError, HostOperation::write));
  return false;
}

std::string variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? std::string(value) : std::string();
}

// A command that has ended makes writes fail with EPIPE instead of killing
// the program: SIGPIPE stays blocked while the device is open.
void blockBrokenPipe() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  sigprocmask(SIG_BLOCK, &set, &port.savedMask);
}

void restoreSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  const timespec now{0, 0};
  while (sigtimedwait(&set, nullptr, &now) == SIGPIPE) {
  }
  sigprocmask(SIG_SETMASK, &port.savedMask, nullptr);
}

bool openCommand(std::string_view command) {
  const std::vector<std::string> argv = Port_CommandWords(command);
  if (argv.empty()) return fail(ENOENT);
  int ends[2];
  if (pipe(ends) != 0) return fail(errno);
  fcntl(ends[1], F_SETFD, FD_CLOEXEC);
  // Writes never block: a full pipe is waited on in steps, with the hook.
  fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  // What the command says (a job number, a complaint) must not reach the screen.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& w : argv) args.push_back(const_cast<char*>(w.c_str()));
  args.push_back(nullptr);
  // The command gets the default action of SIGXFSZ, which the program ignores.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = -1;
  const int error = posix_spawnp(&child, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[0]);
  if (error != 0) {
    close(ends[1]);
    return fail(error);
  }
  port.fd = ends[1];
  port.child = child;
  return true;
}

bool openFile(const std::string& path) {
  // Non-blocking: a FIFO nobody reads does not hang the open (it fails), and
  // its writes are waited on as a command's are.
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    const int error = errno;
    // A folder that is missing on the way is a path not found (3), not a
    // file not found (2): the file is created when only it is missing.
    if (error == ENOENT) return fail(ENOTDIR);
    return fail(error);
  }
  port.fd = fd;
  port.child = -1;
  return true;
}

}  // namespace

std::string Port_Destination(int n, std::string_view defaultFile) {
  if (!port.override.empty()) return port.override;
  std::string chosen = variable("SERMOTA_PRINTER" + std::to_string(n));
  if (chosen.empty()) chosen = variable("SERMOTA_PRINTER");
  if (chosen.empty()) chosen = Host_ResolveName(defaultFile);
  return chosen;
}

bool Port_Open(int n, std::string_view defaultFile) {
  if (port.fd >= 0) Port_Close();
  const std::string destination = Port_Destination(n, defaultFile);
  if (destination.empty()) return fail(ENOENT);
  blockBrokenPipe();
  const bool ok = destination.front() == '|' ? openCommand(std::string_view(destination).substr(1))
                                               : openFile(destination);
  if (!ok) restoreSignals();
  return ok;
}

bool Port_WriteByte(std::uint8_t byte) {
  if (port.fd < 0) return fail(EBADF);
  if (port.byteLimit == 0) return fail(ENOSPC);
  std::int64_t start = -1;
  for (;;) {
    const ssize_t n = write(port.fd, &byte, 1);
    if (n == 1) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (start < 0) start = nowMilliseconds();
      if (!keepWaiting(nowMilliseconds() - start)) return fail(ETIMEDOUT);
      pollfd ready{port.fd, POLLOUT, 0};
      poll(&ready, 1, waitStep);
      continue;
    }
    return fail(n < 0 ? errno : ENOSPC);
  }
  if (port.byteLimit > 0) --port.byteLimit;
  return true;
}

bool Port_Close() {
  if (port.fd < 0) return fail(EBADF);
  bool ok = close(port.fd) == 0;
  port.fd = -1;
  if (port.child > 0) {
    ok = awaitChild(port.child) && ok;
    port.child = -1;
  }
  restoreSignals();
  if (!ok) Host_SetLastError(hostDosError(EIO, HostOperation::write));
  return ok;
}

bool Port_IsOpen() { return port.fd >= 0; }

void Port_SetDestinationOverride(std::string_view destination) { port.override = destination; }
void Port_SetByteLimit(std::int64_t bytes) { port.byteLimit = bytes; }
void Port_SetWaitHook(PortWaitHook hook) { port.waitHook = hook; }

void resetPrinterPort() {
  if (port.fd >= 0) Port_Close();
  port.override.clear();
  port.byteLimit = -1;
  port.waitHook = nullptr;
}

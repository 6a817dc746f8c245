/*
 * Wraps POSIX lookups of paths and environment so that a failure gives an empty string or a
 * fallback.
 */
#include "platform/startup.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include <unistd.h>

#include "platform/backend.h"
#include "platform/system_start.h"
#include "terminal_backend.h"

std::unique_ptr<Backend> System_MakeBackend(std::string& error) { return makeTerminalBackend(error); }

std::string System_Environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string Platform_ExecutablePath() {
  std::vector<char> buf(4096);
  const ssize_t len = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  // readlink writes no terminating zero, so its length bounds the string.
  if (len > 0) return std::string(buf.data(), static_cast<std::size_t>(len));
  return Platform_Argument(0);
}

std::string Platform_CurrentDirectory() {
  std::vector<char> buf(4096);
  // Fails, for instance, when the path outgrows the buffer.
  if (getcwd(buf.data(), buf.size()) == nullptr) return {};
  return std::string(buf.data());
}

// POSIX output has no text mode to leave.
void Platform_BinaryStandardOutput() {}

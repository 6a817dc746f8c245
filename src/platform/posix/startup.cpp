#include "platform/startup.h"

#include <cstdlib>
#include <vector>

#include <unistd.h>

#include "platform/backend.h"
#include "platform/headless_backend.h"
#include "terminal_backend.h"

namespace {
std::vector<std::string> arguments;

std::string envOr(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
}  // namespace

bool Platform_Start(int argc, char** argv, std::string& error) {
  arguments.assign(argv, argv + argc);
  bool ok = true;
  if (Headless_StartFromEnvironment(envOr, ok, error)) return ok;
  auto terminal = makeTerminalBackend(error);
  if (!terminal) return false;
  Platform_SetBackend(std::move(terminal));
  return true;
}

void Platform_StartWithoutScreen() { Platform_SetBackend(std::make_unique<HeadlessBackend>()); }

std::string Platform_Argument(int n) {
  if (n < 0 || static_cast<std::size_t>(n) >= arguments.size()) return {};
  return arguments[static_cast<std::size_t>(n)];
}

std::string Platform_ExecutablePath() {
  std::vector<char> buf(4096);
  const ssize_t len = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (len > 0) return std::string(buf.data(), static_cast<std::size_t>(len));
  return arguments.empty() ? std::string() : arguments[0];
}

std::string Platform_CurrentDirectory() {
  std::vector<char> buf(4096);
  if (getcwd(buf.data(), buf.size()) == nullptr) return {};
  return std::string(buf.data());
}

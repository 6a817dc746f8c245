// The part of start-up every system shares: the command line, and the choice
// between the scripted headless run and the system's own backend.
#include "platform/startup.h"

#include <vector>

#include "platform/backend.h"
#include "platform/headless_backend.h"
#include "platform/system_start.h"

namespace {
std::vector<std::string> arguments;
}  // namespace

bool Platform_Start(int argc, char** argv, std::string& error) {
  arguments.assign(argv, argv + argc);
  bool ok = true;
  if (Headless_StartFromEnvironment(System_Environment, ok, error)) return ok;
  auto screen = System_MakeBackend(error);
  if (!screen) return false;
  Platform_SetBackend(std::move(screen));
  return true;
}

void Platform_StartWithoutScreen() { Platform_SetBackend(std::make_unique<HeadlessBackend>()); }

std::string Platform_Argument(int n) {
  if (n < 0 || static_cast<std::size_t>(n) >= arguments.size()) return {};
  return arguments[static_cast<std::size_t>(n)];
}

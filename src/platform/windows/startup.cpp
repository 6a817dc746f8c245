#include "platform/startup.h"

#include <windows.h>

#include <vector>

#include "console_backend.h"
#include "platform/backend.h"
#include "platform/headless_backend.h"
#include "wide.h"

namespace {
std::vector<std::string> arguments;
}  // namespace

bool Platform_Start(int argc, char** argv, std::string& error) {
  arguments.assign(argv, argv + argc);
  bool ok = true;
  if (Headless_StartFromEnvironment(environmentVariable, ok, error)) return ok;
  auto console = makeConsoleBackend(error);
  if (!console) return false;
  Platform_SetBackend(std::move(console));
  return true;
}

void Platform_StartWithoutScreen() { Platform_SetBackend(std::make_unique<HeadlessBackend>()); }

std::string Platform_Argument(int n) {
  if (n < 0 || static_cast<std::size_t>(n) >= arguments.size()) return {};
  return arguments[static_cast<std::size_t>(n)];
}

std::string Platform_ExecutablePath() {
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return arguments.empty() ? std::string() : arguments[0];
    if (n < buf.size()) return narrow(std::wstring_view(buf.data(), n));
    buf.resize(buf.size() * 2);  // the path was cut: room for a longer one
  }
}

std::string Platform_CurrentDirectory() {
  const DWORD need = GetCurrentDirectoryW(0, nullptr);
  if (need == 0) return {};
  std::vector<wchar_t> buf(need);
  const DWORD n = GetCurrentDirectoryW(need, buf.data());
  if (n == 0 || n >= need) return {};
  std::string dir = narrow(std::wstring_view(buf.data(), n));
  // The root of a drive comes as "C:\": the separator is added back by callers.
  if (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  return dir;
}

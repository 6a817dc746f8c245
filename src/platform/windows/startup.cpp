#include "platform/startup.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <vector>

#include "console_backend.h"
#include "platform/backend.h"
#include "platform/system_start.h"
#include "wide.h"

std::unique_ptr<Backend> System_MakeBackend(std::string& error) { return makeConsoleBackend(error); }

std::string System_Environment(const char* name) { return environmentVariable(name); }

std::string Platform_ExecutablePath() {
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return Platform_Argument(0);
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

// The C library's text mode would turn every LF into CR LF, doubling the CR of
// each line the program ends itself.
void Platform_BinaryStandardOutput() {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

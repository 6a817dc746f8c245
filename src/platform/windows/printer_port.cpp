// The printer devices on Windows: a file appended to, or the standard input
// of a command started without a shell.
#include "platform/printer_port.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/host_files.h"
#include "wide.h"

namespace {

struct PortState {
  HANDLE handle = INVALID_HANDLE_VALUE;
  HANDLE child = nullptr;        // the command behind the device, or null for a file
  std::string override;          // tests: destination instead of the environment
  std::int64_t byteLimit = -1;   // tests: bytes accepted before writes fail
  PortWaitHook waitHook = nullptr;
};
PortState port;

constexpr std::int64_t waitWithoutHook = 60000;
constexpr DWORD waitStep = 100;  // milliseconds between two calls of the hook

bool keepWaiting(std::int64_t waited) {
  return port.waitHook != nullptr ? port.waitHook(waited) : waited < waitWithoutHook;
}

bool fail(DWORD hostError) {
  Host_SetLastError(hostDosError(static_cast<int>(hostError), HostOperation::write));
  return false;
}

// A command line that gives the started program exactly these words as its
// arguments: a quote inside a word and the backslashes before it escaped.
std::wstring commandLine(const std::vector<std::string>& argv) {
  std::wstring line;
  for (const std::string& word : argv) {
    if (!line.empty()) line += L' ';
    const std::wstring w = widen(word);
    if (w.find(L'"') == std::wstring::npos) {
      line += w;
      continue;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : w) {
      if (c == L'\\') {
        ++backslashes;
      } else if (c == L'"') {
        line.append(backslashes * 2 + 1, L'\\');
        line += L'"';
        backslashes = 0;
        continue;
      } else {
        backslashes = 0;
      }
      line += c;
    }
    line.append(backslashes, L'\\');
    line += L'"';
  }
  return line;
}

bool openCommand(std::string_view command) {
  const std::vector<std::string> argv = Port_CommandWords(command);
  if (argv.empty()) return fail(ERROR_FILE_NOT_FOUND);
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return fail(GetLastError());
  // Only the command's end of the pipe is inherited. A command that stops
  // reading makes writes take nothing instead of blocking the program.
  SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
  DWORD noWait = PIPE_NOWAIT;
  SetNamedPipeHandleState(writeEnd, &noWait, nullptr, nullptr);
  // What the command says (a job number, a complaint) must not reach the screen.
  const HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = readEnd;
  startup.hStdOutput = nul;
  startup.hStdError = nul;
  PROCESS_INFORMATION process{};
  std::wstring line = commandLine(argv);
  const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      nullptr, &startup, &process);
  const DWORD error = GetLastError();
  CloseHandle(readEnd);
  if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
  if (!started) {
    CloseHandle(writeEnd);
    return fail(error);
  }
  CloseHandle(process.hThread);
  port.handle = writeEnd;
  port.child = process.hProcess;
  return true;
}

bool openFile(const std::wstring& path) {
  const HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail(GetLastError());
  port.handle = h;
  port.child = nullptr;
  return true;
}

// The default file is a file even where its name is a device of the system
// (LPT1.txt stands for the port LPT1 on older Windows): an absolute path is
// opened with the prefix that makes the system take it literally.
std::wstring literalPath(const std::string& path) {
  std::wstring w = widen(path);
  std::replace(w.begin(), w.end(), L'/', L'\\');
  if (w.rfind(L"\\\\?\\", 0) == 0) return w;
  if (w.size() >= 3 && w[1] == L':' && w[2] == L'\\') return L"\\\\?\\" + w;
  if (w.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + w.substr(2);
  return w;
}

std::string namedDestination(int n) {
  if (!port.override.empty()) return port.override;
  std::string chosen = environmentVariable(("SERMOTA_PRINTER" + std::to_string(n)).c_str());
  if (chosen.empty()) chosen = environmentVariable("SERMOTA_PRINTER");
  return chosen;
}

}  // namespace

std::string Port_Destination(int n, std::string_view defaultFile) {
  const std::string named = namedDestination(n);
  return named.empty() ? Host_ResolveName(defaultFile) : named;
}

bool Port_Open(int n, std::string_view defaultFile) {
  if (port.handle != INVALID_HANDLE_VALUE) Port_Close();
  const std::string named = namedDestination(n);
  if (!named.empty()) {
    // A named destination may be a device or a printer share (LPT1,
    // \\serveur\imprimante): it is opened as the system understands it.
    return named.front() == '|' ? openCommand(std::string_view(named).substr(1)) : openFile(widen(named));
  }
  const std::string path = Host_ResolveName(defaultFile);
  if (path.empty()) return fail(ERROR_FILE_NOT_FOUND);
  return openFile(literalPath(path));
}

bool Port_WriteByte(std::uint8_t value) {
  if (port.handle == INVALID_HANDLE_VALUE) return fail(ERROR_INVALID_HANDLE);
  if (port.byteLimit == 0) return fail(ERROR_DISK_FULL);
  std::int64_t start = -1;
  for (;;) {
    DWORD put = 0;
    // A command that has ended makes the write fail (the pipe is closed).
    if (!WriteFile(port.handle, &value, 1, &put, nullptr)) return fail(GetLastError());
    if (put == 1) break;
    if (port.child == nullptr) return fail(ERROR_DISK_FULL);
    // The command does not read for now: wait while the hook allows.
    const auto now = static_cast<std::int64_t>(GetTickCount64());
    if (start < 0) start = now;
    if (!keepWaiting(now - start)) return fail(ERROR_SEM_TIMEOUT);
    Sleep(waitStep);
  }
  if (port.byteLimit > 0) --port.byteLimit;
  return true;
}

bool Port_Close() {
  if (port.handle == INVALID_HANDLE_VALUE) return fail(ERROR_INVALID_HANDLE);
  bool ok = CloseHandle(port.handle) != 0;
  port.handle = INVALID_HANDLE_VALUE;
  if (port.child != nullptr) {
    // The command is waited for as long as the hook allows, then stopped.
    const auto start = static_cast<std::int64_t>(GetTickCount64());
    bool ended = false;
    for (;;) {
      if (WaitForSingleObject(port.child, waitStep) == WAIT_OBJECT_0) {
        ended = true;
        break;
      }
      if (!keepWaiting(static_cast<std::int64_t>(GetTickCount64()) - start)) break;
    }
    if (!ended) {
      TerminateProcess(port.child, 1);
      WaitForSingleObject(port.child, 5000);
    }
    DWORD status = 1;
    ok = ended && GetExitCodeProcess(port.child, &status) && ok && status == 0;
    CloseHandle(port.child);
    port.child = nullptr;
  }
  if (!ok) Host_SetLastError(hostDosError(ERROR_IO_DEVICE, HostOperation::write));
  return ok;
}

bool Port_IsOpen() { return port.handle != INVALID_HANDLE_VALUE; }

void Port_SetDestinationOverride(std::string_view destination) { port.override = destination; }
void Port_SetByteLimit(std::int64_t bytes) { port.byteLimit = bytes; }
void Port_SetWaitHook(PortWaitHook hook) { port.waitHook = hook; }

void resetPrinterPort() {
  if (port.handle != INVALID_HANDLE_VALUE) Port_Close();
  port.override.clear();
  port.byteLimit = -1;
  port.waitHook = nullptr;
}

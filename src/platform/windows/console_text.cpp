// The console's output code page, switched to UTF-8 for the process and
// given back when it ends. (Wine's console on a Unix terminal decodes these
// writes with the ANSI code page whatever the output page is.)
#include "platform/console_text.h"

#include <windows.h>

#include <cstdlib>

namespace {

UINT savedOutputPage = 0;

void restoreOutputPage() {
  if (savedOutputPage != 0) SetConsoleOutputCP(savedOutputPage);
}

// Ctrl+C and the window's closing end the process without the exit
// handlers: the page is given back first, then the default handling goes on.
BOOL WINAPI restoreOnBreak(DWORD) {
  restoreOutputPage();
  return FALSE;
}

}  // namespace

void Console_ShowUtf8() {
  if (savedOutputPage != 0) return;
  const UINT current = GetConsoleOutputCP();
  // 0: no console; the bytes go to a file or a pipe as they are.
  if (current == 0 || current == CP_UTF8) return;
  if (SetConsoleOutputCP(CP_UTF8) == 0) return;
  savedOutputPage = current;
  std::atexit(restoreOutputPage);
  SetConsoleCtrlHandler(restoreOnBreak, TRUE);
}

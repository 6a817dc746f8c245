// The sermota executable.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/console_text.h"
#include "platform/startup.h"
#include "shell/command_line.h"
#include "shell/main_loop.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A write past the file-size limit fails like one on a full disk and is
  // reported as such, instead of ending the program with the terminal in its
  // raw modes and a temporary file left behind.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  const std::vector<std::string> arguments(argv, argv + argc);
  if (commandLineAsked(arguments)) {
    Console_ShowUtf8();
    return runCommandLine(arguments);
  }
  std::string error;
  if (!Platform_Start(argc, argv, error)) {
    Console_ShowUtf8();
    std::fprintf(stderr, "sermota : %s\n", error.c_str());
    return 1;
  }
  runProgram();
}

// The sermota executable.
#include <cstdio>
#include <string>

#include "platform/codepage.h"
#include "platform/startup.h"
#include "shell/main_loop.h"

int main(int argc, char** argv) {
  std::string error;
  if (!Platform_Start(argc, argv, error)) {
    std::fprintf(stderr, "sermota : %s\n", error.c_str());
    return 1;
  }
  runProgram();
}

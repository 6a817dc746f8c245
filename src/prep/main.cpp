// sermota-prep: prepares the files the program reads for a corpus.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "platform/console_text.h"
#include "prep_tool.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A write past the file-size limit fails and is reported with its file,
  // instead of ending the tool with its temporary files left behind.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  Console_ShowUtf8();
  std::vector<std::string> args(argv + 1, argv + argc);
  return Prep_Main(args, std::cout, std::cerr);
}

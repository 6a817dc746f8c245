// sermota-prep: prepares the files the program reads for a corpus.
#include <iostream>
#include <string>
#include <vector>

#include "prep_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return Prep_Main(args, std::cout, std::cerr);
}

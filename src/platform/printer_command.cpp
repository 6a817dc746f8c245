// The words of a printer command, the same on every system.
#include "printer_port.h"

std::vector<std::string> Port_CommandWords(std::string_view command) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < command.size()) {
    while (i < command.size() && (command[i] == ' ' || command[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < command.size() && command[i] != ' ' && command[i] != '\t') ++i;
    if (i > start) out.emplace_back(command.substr(start, i - start));
  }
  return out;
}

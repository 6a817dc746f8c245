#include "terminal_backend.h"

// Placeholder until the curses backend lands.
std::unique_ptr<Backend> makeTerminalBackend(std::string& error) {
  error = "Terminal non disponible";
  return nullptr;
}

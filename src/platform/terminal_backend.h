// The terminal backend: the screen drawn on the user's terminal with ncursesw.
#pragma once

#include <memory>
#include <string>

#include "backend.h"

// Takes the terminal over; null, with a French message in error, when the
// standard input or output is not a usable terminal.
std::unique_ptr<Backend> makeTerminalBackend(std::string& error);

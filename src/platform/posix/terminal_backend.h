// The terminal backend: the screen drawn on the user's terminal, keys read
// from it. Terminfo (ncursesw) describes the terminal; the drawing itself is
// done by TerminalRenderer and the key decoding by TerminalInputDecoder.
//
// While the backend holds the terminal, the terminal is in the alternate
// screen, without echo, line editing or flow control (Ctrl+S and Ctrl+Q are
// keys), with Ctrl+C, Ctrl+\ and Ctrl+Z left to their signals. It is given
// back as it was on every way out: shutdown, destruction, SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, after
// which the signal is raised again) and, for the time of the stop, SIGTSTP.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/backend.h"

// Takes the terminal of the standard input and output over; null, with a
// French message in error, when they are not a usable terminal. Sets
// videoState().colourDisplay to whether the terminal shows colours.
std::unique_ptr<Backend> makeTerminalBackend(std::string& error);

// Writes all of data to fd, going on after interruptions; false on error.
bool writeAll(int fd, std::string_view data);

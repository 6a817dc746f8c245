// The console backend of Windows: the screen drawn into a screen buffer of
// the program's own, keys read as console input events.
//
// While the backend holds the console, its buffer is the active one, sized
// to the window, with the 80 × 25 screen centred in it; input comes without
// quick-edit selection and with resize events. Ctrl+C, Ctrl+Break, closing
// the window, logging off and a crash all give the console back as it was
// (its own buffer, modes and title) before the process ends.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

// Takes the console of the process over; null, with a French message in
// error, when the process has no console. Sets videoState().colourDisplay
// (false when NO_COLOR is set and not empty).
std::unique_ptr<Backend> makeConsoleBackend(std::string& error);

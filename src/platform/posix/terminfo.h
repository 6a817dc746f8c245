// The terminfo database (through ncursesw), kept behind plain functions so
// that curses' macros stay out of the rest of the platform.
#pragma once

#include <string>

// Reads the description of the terminal named by TERM for output fd; false
// when there is none.
bool Terminfo_Setup(int fd);
// A string capability with its padding removed; empty when absent.
std::string Terminfo_String(const char* name);
// A numeric capability; negative when absent.
int Terminfo_Number(const char* name);
// A boolean capability.
bool Terminfo_Flag(const char* name);
// A parameterised capability (cup, setaf) with one or two parameters; needs
// no terminal set up.
std::string Terminfo_Format(const std::string& capability, int p1, int p2 = 0);

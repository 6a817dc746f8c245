#include "terminfo.h"

#include <cstdint>

#include "platform/terminal_render.h"

// Last: curses defines macros (timeout, columns, lines) that clash with ordinary names.
#include <curses.h>
#include <term.h>

bool Terminfo_Setup(int fd) {
  // A second set-up replaces the description read before, which is freed.
  TERMINAL* previous = cur_term;
  int status = 0;
  if (setupterm(nullptr, fd, &status) != OK) return false;
  if (previous != nullptr && previous != cur_term) del_curterm(previous);
  return true;
}

std::string Terminfo_String(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(static_cast<std::intptr_t>(-1))) return {};
  return withoutPadding(s);
}

int Terminfo_Number(const char* name) { return tigetnum(name); }

bool Terminfo_Flag(const char* name) { return tigetflag(name) > 0; }

std::string Terminfo_Format(const std::string& capability, int p1, int p2) {
  if (capability.empty()) return {};
  const char* s = tiparm(capability.c_str(), p1, p2);
  return s ? std::string(s) : std::string();
}

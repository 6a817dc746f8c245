// CPU cost of drawing the text screen on a terminal: the renderer and the
// write that the terminal backend uses, into /dev/null and into a
// pseudo-terminal, for a full redraw of a changed screen and for a one-line
// change (a menu bar moving down a line). The time is the CPU time of the
// drawing thread, the kernel's work on the write included.
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

#include "platform/codepage.h"
#include "platform/terminal_render.h"
#include "platform/posix/terminal_backend.h"
#include "platform/posix/terminfo.h"
#include "platform/text_screen.h"
#include "platform/video.h"

namespace {

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A screen like the main menu: header, double box, 13 lines, the bar on `line`.
void menuScreen(int line, char variant) {
  resetVideoState();
  Bios_SetCursorShape(0x2607);
  Video_PutChars(1, 1, 80, ' ', 0x30);
  Video_PutString(2, 1, cp437("SERMOTA - Étude de textes latins annotés"), 0x30);
  for (int row = 2; row <= 25; ++row) Video_PutChars(1, row, 80, ' ', 0x70);
  Video_PutString(8, 4, cp437("╔") + std::string(63, '\xCD') + cp437("╗"), 0x7F);
  for (int row = 5; row <= 20; ++row) {
    Video_PutString(8, row, cp437("║"), 0x7F);
    Video_PutString(72, row, cp437("║"), 0x7F);
  }
  Video_PutString(8, 21, cp437("╚") + std::string(63, '\xCD') + cp437("╝"), 0x7F);
  for (int k = 1; k <= 13; ++k) {
    std::string label = cp437("Index alphabétique de tout le corpus ");
    label += static_cast<char>(variant);
    Video_PutString(20, 5 + k, label, 0x70);
  }
  Video_PutString(12, 20, cp437(" Choisissez avec les touches ↑ et ↓, puis validez avec <┘ "), 0x30);
  Video_PutString(10, 5 + line, cp437("►"), 0x70);
  for (int col = 11; col <= 71; ++col) {
    Cell& c = videoCell(0, col - 1, 4 + line);
    if (c.ch != 0xB3) c.attr = 0x7F;
  }
}

// A page of report text in a frame, the characters shifted by seed, so that
// two seeds differ in every cell.
void textScreen(int seed) {
  resetVideoState();
  Bios_SetCursorShape(0x2607);
  for (int row = 0; row < screenRows; ++row)
    for (int col = 0; col < screenColumns; ++col) {
      const int k = row * 7 + col + seed;
      std::uint8_t attr = row == 0 || row == 24 ? 0x30 : 0x70;
      if (row > 0 && row < 24 && (col == 0 || col == 79)) attr = 0x7F;
      videoCell(0, col, row) = Cell{static_cast<std::uint8_t>('a' + k % 26), attr};
    }
  ++videoState().version;
}

// Every cell different from the one before it in character and attribute.
void busyScreen(int seed) {
  resetVideoState();
  Bios_SetCursorShape(0x2607);
  for (int row = 0; row < screenRows; ++row)
    for (int col = 0; col < screenColumns; ++col) {
      const int k = row * screenColumns + col + seed;
      videoCell(0, col, row) = Cell{static_cast<std::uint8_t>(0x20 + k % 200), static_cast<std::uint8_t>(k % 128)};
    }
  ++videoState().version;
}

struct Result {
  double microseconds;
  std::size_t bytes;
  int cells;
};

// Alternates between two screens, rendering each into the sink.
Result measure(TerminalRenderer& renderer, int sink, void (*screenA)(), void (*screenB)(), int rounds) {
  std::string out;
  VideoState a, b;
  screenA();
  a = videoState();
  screenB();
  b = videoState();
  renderer.invalidate();
  renderer.render(a, out);
  writeAll(sink, out);
  std::size_t bytes = 0;
  int cells = 0;
  const double start = cpuSeconds();
  for (int k = 0; k < rounds; ++k) {
    out.clear();
    renderer.render((k % 2) ? a : b, out);
    writeAll(sink, out);
    bytes += out.size();
    cells += renderer.cellsSent();
  }
  const double spent = cpuSeconds() - start;
  return {spent / rounds * 1e6, bytes / static_cast<std::size_t>(rounds), cells / rounds};
}

const char* depthName(ColourDepth d) {
  switch (d) {
    case ColourDepth::trueColour: return "true colour";
    case ColourDepth::palette256: return "256 colours";
    case ColourDepth::ansi16: return "16 colours";
    case ColourDepth::ansi8: return "8 colours";
    case ColourDepth::none: return "monochrome";
  }
  return "";
}

}  // namespace

// Runs every measure into sink, named `where`; the worst full redraw in µs.
double measureAll(const TerminalCaps& base, int sink, const char* where) {
  std::printf("Into %s:\n", where);
  constexpr int rounds = 3000;
  double worstFull = 0;
  for (ColourDepth depth : {ColourDepth::trueColour, ColourDepth::palette256, ColourDepth::ansi16, ColourDepth::none}) {
    TerminalCaps caps = base;
    caps.colours = depth;
    TerminalRenderer renderer(caps);
    const Result full = measure(renderer, sink, [] { textScreen(0); }, [] { textScreen(1); }, rounds);
    const Result busy = measure(renderer, sink, [] { busyScreen(0); }, [] { busyScreen(1); }, rounds);
    const Result line = measure(renderer, sink, [] { menuScreen(1, 'a'); }, [] { menuScreen(2, 'a'); }, rounds);
    std::printf("  %-12s full redraw of a changed screen:         %7.2f µs (%d cells, %zu bytes)\n",
                depthName(depth), full.microseconds, full.cells, full.bytes);
    std::printf("  %-12s full redraw, a new attribute every cell: %7.2f µs (%d cells, %zu bytes)\n", "",
                busy.microseconds, busy.cells, busy.bytes);
    std::printf("  %-12s menu bar moved one line:                 %7.2f µs (%d cells, %zu bytes)\n", "",
                line.microseconds, line.cells, line.bytes);
    if (full.microseconds > worstFull) worstFull = full.microseconds;
    if (busy.microseconds > worstFull) worstFull = busy.microseconds;
  }
  return worstFull;
}

int main() {
  const int sink = open("/dev/null", O_WRONLY);
  if (sink < 0) {
    std::perror("/dev/null");
    return 1;
  }
  // The capabilities of xterm-256color when terminfo has it, else the renderer's defaults (the same strings).
  setenv("TERM", "xterm-256color", 1);
  const bool terminfo = Terminfo_Setup(sink);
  TerminalCaps base;
  if (terminfo) {
    base.cursorAddress = Terminfo_String("cup");
    base.attrsOff = Terminfo_String("sgr0");
    base.foreground = Terminfo_String("setaf");
    base.background = Terminfo_String("setab");
  }
  std::printf("Terminal output, CPU time of the drawing thread per drawing (%s):\n",
              terminfo ? "terminfo xterm-256color" : "built-in xterm strings");
  double worst = measureAll(base, sink, "/dev/null");
  int master = -1, slave = -1;
  winsize ws{25, 80, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &ws) == 0) {
    // The terminal side reads everything, as a terminal emulator would.
    std::atomic<bool> stop{false};
    std::thread reader([&] {
      char buf[65536];
      while (!stop.load()) {
        if (read(master, buf, sizeof buf) <= 0) break;
      }
    });
    const double ptyWorst = measureAll(base, slave, "a pseudo-terminal");
    if (ptyWorst > worst) worst = ptyWorst;
    stop.store(true);
    close(slave);
    reader.join();
    close(master);
  }
  std::printf("screen: worst full redraw %.2f µs CPU (target: well under 1000 µs), ratio %.3f of a millisecond\n",
              worst, worst / 1000.0);
  close(sink);
  return 0;
}

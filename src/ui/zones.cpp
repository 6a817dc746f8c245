// The five screen zones, the header line and small writing helpers.
#include <algorithm>
#include <array>

#include "platform/text_screen.h"
#include "platform/video.h"
#include "shell/program_state.h"
#include "ui/screen.h"

namespace {

// Corners are 1-based and inclusive, in the form Screen_SetRegion takes them; a default Zone
// covers the whole screen.
struct Zone {
  int x1 = 1, y1 = 1, x2 = screenColumns, y2 = screenRows;
};

// The zone table (indexed 1..5) and the one-level memory of selectZone.
struct ZonesState {
  std::array<Zone, 6> zones{};
  int current = 1;
  int previous = 1;
};

ZonesState startupZones() {
  ZonesState s;
  s.zones[2] = Zone{2, 3, 79, 23};
  s.zones[3] = Zone{2, 5, 79, 23};
  s.zones[4] = Zone{2, 7, 79, 23};
  s.zones[5] = Zone{2, 9, 79, 23};
  return s;
}

ZonesState state = startupZones();

}  // namespace

void resetZones() { state = startupZones(); }

// Only the table changes: the active region stays as it was until selectZone(zone) is called. zone
// must be a valid index of the table.
void defineZone(int zone, int x1, int y1, int x2, int y2) {
  state.zones[static_cast<std::size_t>(zone)] = Zone{x1, y1, x2, y2};
}

// Selecting the current zone again overwrites the memory: after 2, 3, 3 the previous zone is 3,
// not 2.
void selectZone(int zone) {
  state.previous = state.current;
  // Zone 1 takes its width from the video mode at each selection, so its table entry is not read
  // here.
  if (zone == 1) {
    Screen_SetRegion(1, 1, Bios_Columns(), screenRows);
  } else {
    const Zone& z = state.zones[static_cast<std::size_t>(zone)];
    Screen_SetRegion(z.x1, z.y1, z.x2, z.y2);
  }
  state.current = zone;
}

int currentZone() { return state.current; }
int previousZone() { return state.previous; }

void clearRows(int first, int last) {
  for (int row = first; row <= last; ++row) {
    Screen_GotoXY(1, row);
    Screen_ClearEol();
  }
}

void drawHeader() {
  const ProgramState& ps = programState();
  // One blank at each end plus 78 columns fill a row of 80: titles of 20 and 10 characters leave a
  // gap of 48. Titles longer than 78 together give a negative gap, which spaces() turns into none.
  const int gap = 78 - static_cast<int>(ps.headerTitle.size()) - static_cast<int>(ps.pageTitle.size());
  std::string line = " ";
  line += ps.headerTitle.view();
  line += spaces(gap);
  line += ps.pageTitle.view();
  line += ' ';
  Video_PutString(1, 1, line, ps.screenColours.keyAttr);
}

// The clamp comes before the cast because a negative int would become a huge size_t.
std::string spaces(int n) { return std::string(static_cast<std::size_t>(std::clamp(n, 0, 255)), ' '); }

void writeKeyText(std::string_view text) {
  const std::uint8_t attr = Screen_Attr();
  Screen_SetAttr(programState().screenColours.keyAttr);
  Screen_Write(text);
  Screen_SetAttr(attr);
}

#include "shell/entries.h"

#include "shell/program_state.h"

void printerEntry() {
  ProgramState& s = programState();
  s.printMode = !s.printMode;
  // A printer that failed earlier gets another chance each time print mode starts.
  if (s.printMode) s.printerOn = true;
}

void runMenuEntry(int menuChoice) {
  const ProgramState& s = programState();
  if (menuChoice == s.menuEntryCount - 1) {
    printerEntry();
    return;
  }
  // Lines 1 to 10 (information, search, contexts, the five indexes, the
  // frequency table, the specificities) return at once until their
  // subsystems are in place.
}

/*
 * Holds the shared record; a reset overwrites it in place, so references stay valid.
 */
#include "shell/program_state.h"

namespace {
ProgramState state;
}

ProgramState& programState() { return state; }

void resetProgramState() { state = ProgramState{}; }

// Connects the subsystems that call each other across the library layers:
// the viewer's help key reaches the help of the information subsystem.
#pragma once

void connectSubsystems();
// The per-corpus state of the subsystems back to its start, at each corpus choice.
void resetPerCorpusState();
// Every subsystem's record back to its start, keyboard and screen included,
// as a fresh process has them: for runs of the program within one process.
void resetSubsystems();

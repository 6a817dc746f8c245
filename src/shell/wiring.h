// Connects the subsystems that call each other across the library layers:
// the viewer's help key reaches the help of the information subsystem.
#pragma once

void connectSubsystems();
// The per-corpus state of the subsystems back to its start, at each corpus choice.
void resetPerCorpusState();

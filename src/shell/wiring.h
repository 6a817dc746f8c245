// Connects the subsystems that call each other across the library layers:
// the report writer and the viewer reach the display cleaning, the going
// back in listings, the help menu and the notes through hooks set here.
#pragma once

void connectSubsystems();
// The per-corpus state of the subsystems back to its start, at each corpus choice.
void resetPerCorpusState();

// The functions run by the main-menu lines.
#pragma once

// Runs the entry of the main-menu line menuChoice (other than the exit line
// and "Changement de corpus").
void runMenuEntry(int menuChoice);
// The printer line: switches print mode on and off.
void printerEntry();

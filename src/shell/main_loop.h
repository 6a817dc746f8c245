// Start-up, the main menu loop and the way out of the program.
#pragma once

#include <cstdint>
#include <string>

// The program's entry: sets the screen up, runs the menus, and ends the
// process with exit code 0.
[[noreturn]] void runProgram();
// Adapter detection, text mode, colour set, clear screen, hidden cursor.
void setUpScreen();
// Everything from window creation to the end of the run.
void mainLoop();
// Draws the main menu and leaves the chosen line number in menuChoice.
void showMainMenu(int lastLabel);
// Restores the screen and ends the process with exit code 0.
[[noreturn]] void leaveProgram();

// Builds the program name, the part texts, the menu labels and page titles.
void buildTexts();
// The label number shown on menu line `line` with the current menu size.
int labelOfLine(int line);
// The eight named windows of the program.
void makeProgramWindows();
// The five screen zones.
void defineProgramZones();
// The current directory as the program names files in it: code page 437,
// ending with the separator.
std::string startDirectory();

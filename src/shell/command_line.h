// The program run from a script: `sermota --export KIND [options] CORPUS`
// writes the report KIND of a corpus of the catalogue as CSV on the standard
// output, the same document as the viewer's F8 for the same choices, with no
// screen; `sermota --help` tells the options.
#pragma once

#include <string>
#include <vector>

// The arguments ask for the command-line run (the first is --export or --help).
bool commandLineAsked(const std::vector<std::string>& arguments);
// Runs it and gives the exit status: 0 done, 1 a file missing or unreadable,
// 2 arguments that are not understood (with the usage on the error output).
int runCommandLine(const std::vector<std::string>& arguments);
// The text of --help (UTF-8).
std::string commandLineHelp();

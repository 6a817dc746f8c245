// Main-menu entry 9: the boxed table of the size of the corpus, with for each
// part its number of different words and of occurrences, then the same two
// numbers for the whole corpus, all taken from the statistics table.
#pragma once

#include <string>
#include <vector>

#include "output/report.h"

// The table prints both titles and ends without an end text.
inline constexpr ReportKind frequencyTableReport{.printsHeaderTitle = true, .printsPageTitle = true, .endText = ""};

// The lines of the table, each with its 15-space left margin: the top rule,
// the titles, a rule, one line per part (only when the corpus has more than
// one part), a rule, the total and the bottom rule. Numbers are rounded to
// the nearest integer, right-aligned in 5 characters (7 when the corpus has
// more than 100000 occurrences) and followed by spaces up to 11.
std::vector<std::string> Freq_Lines();

// Entry 9: loads the statistics table (a failure is reported there and
// nothing is shown), writes the lines as a direct-line report, and leaves the
// viewer in control until the user leaves it.
void Freq_Table();

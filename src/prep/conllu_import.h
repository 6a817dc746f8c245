// The "conllu" command: CoNLL-U and CoNLL-U Plus files become a corpus of
// the program (annotated text, part table, table of contents, then every
// index and table), optionally listed in the catalogue.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs the command on its arguments (those after "conllu").
int Prep_Conllu(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The help of the command (French, UTF-8).
extern const char* const conlluUsageText;

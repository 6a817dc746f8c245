// The commands of the corpus preparation tool, callable from tests.
//
// Exit statuses: 0 success (for check: a clean corpus), 1 the corpus or the
// text has faults (nothing written), 2 wrong usage or a file that cannot be
// read or written.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "corpus_scan.h"

inline constexpr int prepExitOk = 0;
inline constexpr int prepExitFaults = 1;
inline constexpr int prepExitFailure = 2;

// Runs the tool on its arguments (without the program name).
int Prep_Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Builds every file of the corpus DIR/BASE from BASE.TLM and BASE.PAR.
int Prep_Build(const std::string& base, const PrepOptions& options, std::ostream& out, std::ostream& err);

// Reports every fault of the corpus DIR/BASE, and every built file that no
// longer matches its text.
int Prep_Check(const std::string& base, const PrepOptions& options, std::ostream& out, std::ostream& err);

// Converts the UTF-8 text src into the code-page-437 text dst.
int Prep_Import(const std::string& src, const std::string& dst, std::ostream& out, std::ostream& err);

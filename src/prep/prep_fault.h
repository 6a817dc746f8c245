// Faults and warnings found in a corpus, each with the place it was found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One finding. line and column are 1-based; 0 means "not known" (a fault of
// the whole file, or of a whole line).
struct PrepFault {
  std::string file;
  std::int64_t line = 0;
  std::int64_t column = 0;
  std::string message;  // French, UTF-8
};

// The findings of one run. Only the first `keepAtMost` of each kind are
// kept; the counts go on, so that a binary file does not fill memory.
struct PrepFaults {
  static constexpr std::size_t keepAtMost = 1000;
  std::vector<PrepFault> faults;
  std::vector<PrepFault> warnings;
  std::size_t faultCount = 0;
  std::size_t warningCount = 0;
};

void addFault(PrepFaults& f, std::string file, std::int64_t line, std::int64_t column,
              std::string message);
void addWarning(PrepFaults& f, std::string file, std::int64_t line, std::int64_t column,
                std::string message);

// "file:line:column: message" (the place as far as it is known).
std::string formatFault(const PrepFault& fault);

// The part table BASE.PAR: one line "name/label/key=value" per part.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "prep_fault.h"

struct PrepPart {
  std::string name;   // up to 50 characters
  std::string label;  // up to 10 characters
  std::string value;  // the value of the part tag at which the part starts, up to 10
};

struct PrepPartTable {
  std::string key;  // name of the part tag, from the first line, up to 5 characters
  std::vector<PrepPart> parts;  // 1 to 12 parts, in corpus order
};

inline constexpr std::size_t prepMaxParts = 12;

// Splits the lines of the part file as the program reads them and reports
// every line the program would read differently from what it says: missing
// separators, fields longer than the program keeps, more than 12 parts,
// empty or repeated part values, control characters. False when a fault
// was added.
bool readPartTable(std::string_view bytes, const std::string& fileName, PrepPartTable& table,
                   PrepFaults& faults);

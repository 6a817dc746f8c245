/*
 * Collects findings and turns one into a line of text. The count rises before the size test, so
 * faultCount minus faults.size() tells how many were dropped.
 */
#include "prep_fault.h"

#include <utility>

void addFault(PrepFaults& f, std::string file, std::int64_t line, std::int64_t column,
              std::string message) {
  ++f.faultCount;
  if (f.faults.size() < PrepFaults::keepAtMost)
    f.faults.push_back({std::move(file), line, column, std::move(message)});
}

void addWarning(PrepFaults& f, std::string file, std::int64_t line, std::int64_t column,
                std::string message) {
  ++f.warningCount;
  if (f.warnings.size() < PrepFaults::keepAtMost)
    f.warnings.push_back({std::move(file), line, column, std::move(message)});
}

std::string formatFault(const PrepFault& fault) {
  std::string s = fault.file;
  if (fault.line > 0) {
    s += ':' + std::to_string(fault.line);
    if (fault.column > 0) s += ':' + std::to_string(fault.column);
  }
  s += ": ";
  s += fault.message;
  return s;
}

// The line grammars of the small corpus tables.
//
// .PAR, one line per part: "name/label/key=value" (the key of the first line
// is the name of the part tag). .STA: 13 rows (parts 1 to 12, then the whole
// corpus) of "occurrences/distinct/highest/" each ended by "*", blanks
// ignored. .PAG: two lines of space-separated number pairs, (offset of a page
// tag, its page) and (reference descriptor, first page it serves). .TAB:
// plain lines of text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr int tableMaxParts = 12;
inline constexpr int staRows = 13;     // parts 1..12, then the whole corpus
inline constexpr int staColumns = 3;   // occurrences, distinct words, highest frequency
inline constexpr int pagEntries = 21;  // entries of each page table

// Width of one part column in the index listings: 52 / (parts + 1).
constexpr int partColumnWidth(int partCount) { return 52 / (partCount + 1); }

// One line of the part table. A line without its two "/" leaves the missing
// fields empty (and the rest of the line in the later ones); a line without
// "=" has no key, its value being all after the second "/".
struct PartLine {
  std::string_view name;
  std::string_view label;
  std::string_view key;
  std::string_view value;
  bool bothSlashes = false;
  bool hasEquals = false;
};
PartLine splitPartLine(std::string_view line);

// A real number in the ordinary decimal notation (sign, digits, optional
// fraction and exponent); anything else, including an empty text, gives 0.
double tableReal(std::string_view text);
// A decimal integer with an optional sign; anything else, or a value beyond
// 64 bits, gives 0.
std::int64_t tableInteger(std::string_view text);

// staTable[r][c], r in 1..13 and c in 1..3 (index 0 unused).
using StaTable = std::array<std::array<double, staColumns + 1>, staRows + 1>;
// Fills table (zeroed first) from count bytes of .STA text: values past the
// third of a row are dropped, the 13th "*" ends the table.
void parseStaTable(const std::uint8_t* data, std::int64_t count, StaTable& table);
// Appends one row "a/b/c/*".
void appendStaRow(std::string& out, std::uint64_t occurrences, std::uint64_t distinct, std::uint64_t highest);

// The first 42 space-separated tokens of a .PAG line as numbers: a token that
// is not a decimal integer (the empty one between two spaces included) gives
// 0, and so do the tokens the line lacks.
std::array<std::int64_t, 2 * pagEntries> pagNumbers(std::string_view line);
// A .PAG line from its pairs, without its line end.
std::string pagLine(const std::vector<std::pair<std::int64_t, std::int64_t>>& pairs);

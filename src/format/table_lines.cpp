/*
 * Reads and writes the small text tables: part lines, rows of numbers ended by "*", and lines of
 * number pairs. Reading does not report errors: a number that cannot be read in full counts 0, and
 * absent entries stay 0. parseStaTable relies on tableReal and pagNumbers on tableInteger, while
 * appendStaRow and pagLine write the matching forms.
 */
#include "format/table_lines.h"

#include <charconv>

namespace {

// The text before the next separator, taken off rest; empty (rest left
// whole) when there is none.
std::string_view takeField(std::string_view& rest, char separator, bool& found) {
  const std::size_t p = rest.find(separator);
  found = p != std::string_view::npos;
  if (!found) return {};
  const std::string_view field = rest.substr(0, p);
  rest.remove_prefix(p + 1);
  return field;
}

void appendNumber(std::string& out, std::uint64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

}  // namespace

// "A/B/C=D" gives name A, label B, key C and value D. With a single slash, "A/B=C" gives name A,
// an empty label, key B and value C, and bothSlashes is false. The parts are views into line,
// which must outlive them.
PartLine splitPartLine(std::string_view line) {
  PartLine part;
  std::string_view rest = line;
  bool first = false, second = false;
  part.name = takeField(rest, '/', first);
  part.label = takeField(rest, '/', second);
  part.bothSlashes = first && second;
  const std::size_t p = rest.find('=');
  part.hasEquals = p != std::string_view::npos;
  if (part.hasEquals) {
    part.key = rest.substr(0, p);
    part.value = rest.substr(p + 1);
  } else {
    part.value = rest;
  }
  return part;
}

double tableReal(std::string_view text) {
  std::size_t start = 0;
  // The sign is skipped here and applied at the end, because std::from_chars refuses a plus sign.
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) start = 1;
  // from_chars also takes "inf" and "nan", which no table holds.
  if (start >= text.size() || !(text[start] == '.' || (text[start] >= '0' && text[start] <= '9'))) return 0;
  double value = 0;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  // "0,5" stops at the comma and so gives 0, not a partial value.
  if (error != std::errc{} || end != last) return 0;
  return text[0] == '-' ? -value : value;
}

std::int64_t tableInteger(std::string_view text) {
  std::size_t start = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) start = 1;
  // Requiring a digit right after the sign also refuses "+-5", which would otherwise reach
  // std::from_chars as "-5".
  if (start >= text.size() || text[start] < '0' || text[start] > '9') return 0;
  std::int64_t value = 0;
  // from_chars reads the minus sign itself but not a plus sign.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc{} || end != last) return 0;
  return value;
}

// Rows and columns count from 1, so index 0 of both stays 0. Extra columns are skipped, and
// reading stops after staRows rows.
void parseStaTable(const std::uint8_t* data, std::int64_t count, StaTable& table) {
  for (auto& row : table) row.fill(0);
  int row = 1;
  int column = 1;
  std::string number;
  for (std::int64_t pos = 0; pos < count; ++pos) {
    const char ch = static_cast<char>(data[pos]);
    // Spaces are dropped even inside a number: "1 234/" is read as 1234.
    if (ch == ' ') continue;
    if (ch == '/') {
      if (column <= staColumns) table[row][column] = tableReal(number);
      ++column;
      number.clear();
    } else if (ch == '*') {
      column = 1;
      if (++row > staRows) break;
    } else if (number.size() < 80) {
      number += ch;
    }
  }
}

void appendStaRow(std::string& out, std::uint64_t occurrences, std::uint64_t distinct, std::uint64_t highest) {
  appendNumber(out, occurrences);
  out += '/';
  appendNumber(out, distinct);
  out += '/';
  appendNumber(out, highest);
  out += "/*";
}

std::array<std::int64_t, 2 * pagEntries> pagNumbers(std::string_view line) {
  std::array<std::int64_t, 2 * pagEntries> numbers{};
  std::size_t pos = 0;
  for (std::size_t k = 0; k < numbers.size() && pos < line.size(); ++k) {
    std::size_t space = line.find(' ', pos);
    if (space == std::string_view::npos) space = line.size();
    numbers[k] = tableInteger(line.substr(pos, space - pos));
    // Just one space is passed over, so two in a row produce an empty text that counts as a 0 and
    // shifts the later numbers.
    pos = space + 1;
  }
  return numbers;
}

// Pairs (1, 10) and (2, 25) give "1 10 2 25"; pagNumbers returns pair i, counted from 0, at 2i and
// 2i + 1, and reads no more than pagEntries pairs.
std::string pagLine(const std::vector<std::pair<std::int64_t, std::int64_t>>& pairs) {
  std::string line;
  for (const auto& [a, b] : pairs) {
    if (!line.empty()) line += ' ';
    line += std::to_string(a) + ' ' + std::to_string(b);
  }
  return line;
}

/*
 * Turns tag values and reference descriptors into numbers and flags, and page-table numbers back
 * into descriptor text. canonicalDescriptor takes its flags from referenceFlags, so both read a
 * descriptor the same way.
 */
#include "format/annotated_scanner.h"

#include <charconv>
#include <limits>

bool parseTagNumber(std::string_view value, int& out) {
  std::size_t i = 0;
  while (i < value.size() && value[i] == ' ') ++i;
  std::string_view digits = value.substr(i);
  // from_chars accepts a minus sign but no plus, so one plus is taken off by hand.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty() || digits.front() == '+') return false;
  std::int32_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // Conversion must use up the whole text, which refuses "12a" and "12 " alike; out is left
  // untouched on failure.
  if (ec != std::errc{} || end != digits.data() + digits.size()) return false;
  if (n < std::numeric_limits<std::int16_t>::min() || n > std::numeric_limits<std::int16_t>::max()) return false;
  out = static_cast<int>(n);
  return true;
}

std::int32_t tagNumber(std::string_view value) {
  int n = 0;
  return parseTagNumber(value, n) ? n : 0;
}

ReferenceFlags referenceFlags(std::string_view d) {
  const auto at = [&](std::size_t i) -> std::uint8_t {
    // A missing character reads as 0, which is below '0' and so sets no flag.
    return i <= d.size() ? static_cast<std::uint8_t>(d[i - 1]) : 0;
  };
  ReferenceFlags f;
  f.showPart = at(1) > '0';
  f.partHeadings = at(1) == '2';
  f.showTitle = at(2) == '1';
  f.showPage = at(3) == '1';
  f.showLine = at(4) > '0';
  f.verseNumbering = at(4) == '2';
  f.showParagraph = d.size() == 5 && at(5) == '1';
  return f;
}

// For example "9111" gives 11110: the 9 shows the part without headings, and a length of four
// leaves the paragraph off.
int canonicalDescriptor(std::string_view descriptor) {
  const ReferenceFlags f = referenceFlags(descriptor);
  const int parts = f.partHeadings ? 2 : (f.showPart ? 1 : 0);
  const int line = f.verseNumbering ? 2 : (f.showLine ? 1 : 0);
  return parts * 10000 + (f.showTitle ? 1000 : 0) + (f.showPage ? 100 : 0) + line * 10 + (f.showParagraph ? 1 : 0);
}

std::string descriptorText(std::int64_t value) {
  std::string text = std::to_string(value);
  // Restores the leading zeros a number cannot carry: 1100 becomes "01100".
  if (text.size() < 5) text.insert(0, 5 - text.size(), '0');
  return text;
}

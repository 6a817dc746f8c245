// Comma-separated values as spreadsheets open them without asking anything:
// UTF-8 with a byte-order mark, fields separated by commas, rows ended by
// CR LF, and a field quoted (its quotes doubled) when it holds a comma, a
// quote, a line end, or blanks at either end. Pure text functions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view csvByteOrderMark = "\xEF\xBB\xBF";

// One field as it stands in a row.
std::string csvField(std::string_view utf8);
// The fields joined by commas, then CR LF.
std::string csvRow(const std::vector<std::string>& utf8Fields);

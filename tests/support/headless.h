// Helpers for tests that drive the program on the headless backend and look
// at the screen as the user sees it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_backend.h"

// A blank screen in mode 3, an empty keyboard, and a headless backend that
// will give these keys (key-script notation: "<Down><Enter>O").
HeadlessBackend& startHeadless(std::string_view keys = {});
// More keys for the running headless backend.
void addKeys(std::string_view keys);
// Keys left unread in the script.
std::size_t keysLeft();

// An expected 80-column screen row, built by placing UTF-8 texts at 1-based
// columns over blanks.
class Row {
 public:
  Row();
  Row& put(int col, std::string_view utf8);
  operator std::string() const;  // NOLINT: rows are compared as text

 private:
  std::vector<char32_t> cells_;
};

// The words of a screen dump (UTF-8) in reading order, one blank between
// them, frame characters dropped: a message is found in it whatever row its
// box broke it at.
std::string screenWords(const std::string& screen);

// s written n times.
std::string repeat(std::string_view s, int n);

// Compares screen rows first..first+expected.size()-1 (1-based) with the
// expected UTF-8 texts, each padded with blanks to 80 columns; on failure
// lists the differing rows with their numbers.
::testing::AssertionResult screenRowsAre(int first, const std::vector<std::string>& expected);
// The whole screen (25 rows).
::testing::AssertionResult screenIs(const std::vector<std::string>& expected);
// One row of the screen (1-based) as UTF-8, trailing blanks removed.
std::string screenRow(int row);
// Attribute of the cell at 1-based absolute (col, row).
std::uint8_t attrAt(int col, int row);
// Character of the cell at 1-based absolute (col, row), as UTF-8.
std::string charAt(int col, int row);
// Attributes of cells col..col+count-1 of a row, as hex pairs separated by blanks.
std::string attrsOf(int col, int row, int count);

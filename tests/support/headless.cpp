/*
 * Feeds key scripts to a headless backend and turns the video cells back into UTF-8 text that
 * tests can compare. startHeadless comes first: addKeys and keysLeft work on the backend it
 * installed, and without one they do nothing or give 0. Callers count rows and columns from 1, the
 * video layer from 0, hence the subtractions.
 */
#include "support/headless.h"

#include <memory>
#include <sstream>

#include "platform/codepage.h"
#include "platform/text_screen.h"

namespace {
// Not owned: the platform layer receives the unique_ptr, so this pointer is good only as long as
// that backend lives.
HeadlessBackend* running = nullptr;

std::vector<KeyEvent> parse(std::string_view keys) {
  std::vector<KeyEvent> out;
  std::string error;
  if (!parseKeyScript(keys, out, error)) ADD_FAILURE() << "key script: " << error;
  return out;
}

// Counts characters, not bytes: a frame row of two bars around 78 blanks is 84 bytes but 80
// characters, and gets no padding. Longer texts are not cut.
std::string padded(const std::string& utf8) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    decodeUtf8(utf8, i);
    ++chars;
  }
  std::string out = utf8;
  if (chars < 80) out.append(80 - chars, ' ');
  return out;
}

std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
}  // namespace

HeadlessBackend& startHeadless(std::string_view keys) {
  resetVideoState();
  auto backend = std::make_unique<HeadlessBackend>(parse(keys));
  running = backend.get();
  Platform_SetBackend(std::move(backend));
  return *running;
}

void addKeys(std::string_view keys) {
  if (running) running->addKeys(parse(keys));
}

std::size_t keysLeft() { return running ? running->keysLeft() : 0; }

::testing::AssertionResult screenRowsAre(int first, const std::vector<std::string>& expected) {
  std::ostringstream diff;
  bool same = true;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const int row = first + static_cast<int>(k);
    const std::string actual = Screen_RowText(row - 1);
    if (actual != padded(expected[k])) {
      same = false;
      diff << "row " << row << "\n  expected: |" << padded(expected[k]) << "|\n  actual:   |" << actual
           << "|\n";
    }
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "screen differs:\n" << diff.str();
}

::testing::AssertionResult screenIs(const std::vector<std::string>& expected) {
  std::vector<std::string> rows = expected;
  // Rows left out become empty strings, which compare as blank rows, so a short list also demands
  // that the rest of the screen be empty.
  rows.resize(25);
  return screenRowsAre(1, rows);
}

std::string screenWords(const std::string& screen) {
  std::string out;
  bool blank = true;
  for (std::size_t i = 0; i < screen.size();) {
    const std::size_t at = i;
    const char32_t cp = decodeUtf8(screen, i);
    // Blanks, line ends and the box-drawing block (U+2500-U+257F) separate words.
    if (cp == U' ' || cp == U'\n' || (cp >= 0x2500 && cp <= 0x257F)) {
      blank = true;
      continue;
    }
    // The blank is written only when a next word starts, so the result has none at either end, and
    // a run of blanks, bars and line ends counts once.
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out.append(screen, at, i - at);
  }
  return out;
}

std::string screenRow(int row) { return trimRight(Screen_RowText(row - 1)); }

std::uint8_t attrAt(int col, int row) { return videoCell(0, col - 1, row - 1).attr; }

std::string charAt(int col, int row) {
  std::string out;
  appendUtf8(out, cp437ToUnicode[videoCell(0, col - 1, row - 1).ch]);
  return out;
}

std::string attrsOf(int col, int row, int count) {
  std::string out;
  // Room for a blank, two hex digits and the terminating zero.
  char hex[4];
  for (int k = 0; k < count; ++k) {
    std::snprintf(hex, sizeof hex, k ? " %02X" : "%02X", attrAt(col + k, row));
    out += hex;
  }
  return out;
}

Row::Row() : cells_(80, U' ') {}

Row& Row::put(int col, std::string_view utf8) {
  std::size_t i = 0;
  // Text running past column 80 is dropped: "abc" put at column 79 leaves only "ab". A later put
  // overwrites an earlier one.
  for (int c = col - 1; i < utf8.size() && c < 80; ++c) cells_[static_cast<std::size_t>(c)] = decodeUtf8(utf8, i);
  return *this;
}

Row::operator std::string() const {
  std::string out;
  for (char32_t c : cells_) appendUtf8(out, c);
  return out;
}

std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

/*
 * Turns the bytes of index files into records, and block directory records to and from their
 * 32-byte form. IndexParser_Start must come first; IndexParser_Feed then collects number and mark
 * text byte by byte, and endField moves them into the record at each "/". The parser holds all
 * state between calls, so input may be cut anywhere. The value and probability functions work on
 * the texts it collected.
 */
#include "format/index_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

// Keeps 64-bit arithmetic from overflowing: one more digit on a value at the limit gives about
// 10^16, and twelve fields at the limit add up to 1.2 * 10^16.
constexpr std::int64_t fieldValueLimit = 1'000'000'000'000'000LL;

std::string spaces(std::size_t n) { return std::string(n, ' '); }

// text right-aligned in width characters (a longer text is kept whole).
std::string rightAligned(std::string_view text, std::int32_t width) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  std::string out = text.size() < w ? spaces(w - text.size()) : std::string();
  out += text;
  return out;
}

// Ends the current field at its "/".
void endField(IndexParser& p) {
  IndexRecord& r = p.record;
  if (r.fieldCount < indexMaxParts) {
    ++r.fieldCount;
    const std::int64_t value = indexFieldValue(p.numberText.view());
    r.partFreq[static_cast<std::size_t>(r.fieldCount)] = value;
    r.total += value;
    r.partColumns += rightAligned(p.numberText.view(), p.columnWidth);
    r.mark[static_cast<std::size_t>(r.fieldCount)] = p.markText.view();
    if (value == 0) r.allPartsPresent = false;
    // At least 1, because w - 1 below is unsigned and would wrap around at width 0.
    const auto w = static_cast<std::size_t>(std::max(p.columnWidth, 1));
    if (p.markText.empty()) {
      r.marksLine += spaces(w);
    } else {
      r.marksLine += spaces(w - 1);
      r.marksLine += p.markText.view().substr(0, 1);
    }
  }
  // Done for ignored fields past the twelfth too; otherwise their text would run into the next
  // field.
  p.numberText.clear();
  p.markText.clear();
  p.state = IndexParser::State::number;
}

}  // namespace

void IndexParser_Start(IndexParser& parser, std::int32_t columnWidth) {
  parser = IndexParser{};
  parser.columnWidth = columnWidth;
}

bool IndexParser_Feed(IndexParser& p, std::uint8_t ch) {
  // The reset waits for the next byte so that the caller can still read the record after true was
  // returned.
  if (p.complete) {
    // The byte after a delivered record starts the next one.
    p.record = IndexRecord{};
    p.complete = false;
  }
  IndexRecord& r = p.record;
  if (p.state == IndexParser::State::word) {
    if (ch == ' ') {
      p.state = IndexParser::State::number;
      r.fieldCount = 0;
      r.total = 0;
      r.marksLine = spaces(indexWordWidth);
      return false;
    }
    if (ch != '*') {
      r.word += std::string_view(reinterpret_cast<const char*>(&ch), 1);
      return false;
    }
    // "*" inside the word: a garbled record without fields.
    r.allPartsPresent = false;
    r.marksLine = spaces(indexWordWidth);
  }
  switch (ch) {
    case '*': {
      r.lastText = p.numberText.view();
      r.lastValue = indexFieldValue(p.numberText.view());
      // This also holds for "AB 12*": without a "/" no field is stored, and 12 is found in
      // lastText and lastValue alone.
      if (r.fieldCount == 0) r.allPartsPresent = false;
      p.numberText.clear();
      p.markText.clear();
      p.state = IndexParser::State::word;
      p.complete = true;
      return true;
    }
    case '/':
      endField(p);
      return false;
    case ' ':
      // Further spaces come back here and are dropped, so a mark written "+ 5" is collected as
      // "+5".
      p.state = IndexParser::State::mark;
      return false;
    default: {
      const std::string_view c(reinterpret_cast<const char*>(&ch), 1);
      if (p.state == IndexParser::State::number) {
        p.numberText += c;
      } else {
        p.markText += c;
      }
      return false;
    }
  }
}

std::int64_t indexFieldValue(std::string_view digits) {
  if (digits.empty()) return 0;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    // The loop goes on after saturation, so a non-digit late in a long text still makes the result
    // 0.
    value = std::min(value * 10 + (c - '0'), fieldValueLimit);
  }
  return value;
}

bool indexMarkProbability(std::string_view mark, double& probability) {
  probability = 0;
  if (mark.empty()) return false;
  std::string_view t = mark.substr(1);
  // std::from_chars takes no leading plus sign, so one that follows the mark's own sign is removed
  // here.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  // The decimal real: digits, an optional fraction, an optional exponent;
  // nothing else.
  std::size_t i = 0;
  const auto digitsFrom = [&](std::size_t from) {
    std::size_t j = from;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
    return j;
  };
  if (i < t.size() && t[i] == '-') ++i;
  std::size_t j = digitsFrom(i);
  bool anyDigit = j > i;
  if (j < t.size() && t[j] == '.') {
    const std::size_t k = digitsFrom(j + 1);
    anyDigit = anyDigit || k > j + 1;
    j = k;
  }
  if (!anyDigit) return false;
  if (j < t.size() && (t[j] == 'E' || t[j] == 'e')) {
    std::size_t k = j + 1;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    const std::size_t e = digitsFrom(k);
    // An "E" without digits must be refused here, since std::from_chars would merely stop in front
    // of it.
    if (e == k) return false;
    j = e;
  }
  if (j != t.size()) return false;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // std::from_chars leaves value untouched in this case, so the sign of the exponent decides:
  // "+1E-400" gives 0, "+1E400" the largest double.
  if (ec == std::errc::result_out_of_range) {
    // Beyond the range of a double: a vanishing probability is 0.
    const std::size_t e = t.find_first_of("Ee");
    const bool tiny = e != std::string_view::npos && e + 1 < t.size() && t[e + 1] == '-';
    probability = tiny ? 0.0 : std::numeric_limits<double>::max();
    return true;
  }
  if (ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(value)) return false;
  probability = value;
  return true;
}

bool motRecord(const std::uint8_t (&record)[32], std::string& word, std::int64_t& position) {
  word.clear();
  position = 0;
  const std::uint8_t length = record[0];
  const std::uint8_t digits = record[26];
  // These bounds keep the reads inside the record: the word fits bytes 1 to 25 and the digits
  // bytes 27 to 31. The empty record of appendMotRecord has digit count 0 and is refused here.
  if (length > indexWordWidth || digits < 1 || digits > 5) return false;
  word.assign(reinterpret_cast<const char*>(record + 1), length);
  for (int i = 0; i < digits; ++i) {
    const std::uint8_t c = record[27 + i];
    if (c < '0' || c > '9') return false;
    position = position * 10 + (c - '0');
  }
  // On false, word and position may already hold what was read, so the caller must go by the
  // result.
  return position >= 1 && position <= motBlockSize;
}

// Word "ABBA" at position 137 gives byte 0 = 4, the letters from byte 1, byte 26 = 3 and "137"
// from byte 27. The position must stay within motBlockSize, as five bytes are left for its digits.
void appendMotRecord(std::string& mot, std::string_view word, std::int64_t position) {
  char record[32] = {};
  if (position > 0) {
    const std::size_t len = std::min<std::size_t>(word.size(), indexWordWidth);
    record[0] = static_cast<char>(len);
    std::copy_n(word.data(), len, record + 1);
    char digits[8];
    const auto r = std::to_chars(digits, digits + sizeof digits, position);
    const auto dl = static_cast<std::size_t>(r.ptr - digits);
    record[26] = static_cast<char>(dl);
    std::copy_n(digits, dl, record + 27);
  }
  mot.append(record, sizeof record);
}

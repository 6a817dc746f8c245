// Bounded byte strings: texts of the program with a declared maximum length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A code-page-437 text that never holds more than N characters: assigning or
// appending a longer value keeps the first N characters.
template <std::size_t N>
class BString {
 public:
  static constexpr std::size_t capacity = N;

  BString() = default;
  BString(std::string_view s) { assign(s); }  // NOLINT: implicit by design
  BString(const char* s) { assign(s); }       // NOLINT
  BString(const std::string& s) { assign(s); } // NOLINT

  BString& operator=(std::string_view s) { assign(s); return *this; }
  BString& operator=(const char* s) { assign(s); return *this; }
  BString& operator=(const std::string& s) { assign(s); return *this; }

  void assign(std::string_view s) { text_.assign(s.substr(0, N)); }
  void append(std::string_view s) {
    if (text_.size() < N) text_.append(s.substr(0, N - text_.size()));
  }
  BString& operator+=(std::string_view s) { append(s); return *this; }
  // Appends one character; false (and nothing appended) when the text is full.
  bool push(char c) {
    if (text_.size() >= N) return false;
    text_.push_back(c);
    return true;
  }
  void clear() { text_.clear(); }

  const std::string& str() const { return text_; }
  std::string_view view() const { return text_; }
  operator std::string_view() const { return text_; }  // NOLINT
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  // Byte at 0-based position i (unsigned, so code-page-437 letters compare right).
  std::uint8_t at(std::size_t i) const { return static_cast<std::uint8_t>(text_[i]); }

  friend bool operator==(const BString& a, std::string_view b) { return a.view() == b; }

 private:
  std::string text_;
};

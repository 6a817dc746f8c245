// Turning a UTF-8 text (LF or CR LF line ends) into the code-page-437 text
// with CR LF line ends that the program reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The code-page-437 byte of a Unicode character: ASCII (controls included)
// as itself, 80h-FFh by the program's table. False when there is none (the
// screen glyphs of the control bytes are refused on purpose: the arrow of
// 1Ah would end the file for the program's block reader).
bool prepToCp437(char32_t cp, std::uint8_t& out);

// The result of a conversion; on failure `line` and `column` (1-based,
// counted in characters) locate the offending character.
struct ImportResult {
  bool ok = false;
  std::int64_t line = 0;
  std::int64_t column = 0;
  std::string message;  // French, UTF-8
};

// Converts utf8 into out: a leading byte-order mark is dropped, every LF
// (alone or after CR) becomes CR LF, every other character its
// code-page-437 byte.
ImportResult importUtf8ToCp437(std::string_view utf8, std::string& out);

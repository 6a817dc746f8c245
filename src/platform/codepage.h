// Code page 437, the character set of every text the program handles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Unicode code point shown for each code-page-437 byte (00h-1Fh as the PC
// screen draws them: ☺ ☻ ♥ … ► ◄ … ↑ ↓).
extern const char32_t cp437ToUnicode[256];

// The code-page-437 byte of a Unicode code point; false when it has none.
// Control characters 00h-1Fh and 7Fh map to themselves.
bool unicodeToCp437(char32_t cp, std::uint8_t& out);

// UTF-8 text to code page 437; characters without an equivalent become '?'.
// Used for the program's own French literals, written in UTF-8 in the source.
std::string cp437(std::string_view utf8);

// Code page 437 bytes to UTF-8 (each byte drawn as the screen shows it; the
// control bytes 00h-1Fh become their graphic glyphs unless keepControls).
std::string cp437ToUtf8(std::string_view bytes, bool keepControls = false);

// Appends the UTF-8 encoding of one code point.
void appendUtf8(std::string& out, char32_t cp);

// Decodes one UTF-8 sequence at s[i]; advances i. Malformed bytes give U+FFFD.
char32_t decodeUtf8(std::string_view s, std::size_t& i);

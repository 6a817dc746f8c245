// Files of a corpus that were written in UTF-8 instead of code page 437.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

// The 1-based column of the first multi-byte sequence of a line whose bytes
// above 7Fh all form valid UTF-8 sequences, or 0 (a pure ASCII line, or one
// that is not UTF-8, as a code-page-437 line with accents is).
std::size_t utf8LineColumn(std::string_view line);

// Warns on `out`, one line per file, about the first line of `path` that
// holds UTF-8 sequences; silent when the file is missing, clean, or not a
// regular file. True when it warned.
bool warnUtf8File(const std::string& path, std::ostream& out);

// The part table of the corpus DIR/BASE and the catalogue DIR/CATAL.DAT
// (under any case of its name).
void warnUtf8Corpus(const std::string& base, std::ostream& out);

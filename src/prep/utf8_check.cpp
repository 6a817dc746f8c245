/*
 * Finds text saved in UTF-8 where code page 437 is expected. One function judges a single line by
 * its bytes, the next reads a file up to the first line that qualifies and prints the warning, and
 * the last picks the files of a corpus to test. Nothing is modified, and a file that cannot be
 * opened is passed over in silence.
 */
#include "utf8_check.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "built_set.h"

namespace fs = std::filesystem;

std::size_t utf8LineColumn(std::string_view line) {
  std::size_t first = 0;
  for (std::size_t i = 0; i < line.size();) {
    const auto b = static_cast<unsigned char>(line[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    if (b >= 0xC2 && b <= 0xDF) len = 2;
    else if (b >= 0xE0 && b <= 0xEF) len = 3;
    else if (b >= 0xF0 && b <= 0xF4) len = 4;
    else return 0;
    if (i + len > line.size()) return 0;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(line[i + k]) & 0xC0u) != 0x80u) return 0;
    // Remembered while the rest is checked, because an invalid sequence further on still makes the
    // whole line return 0. The column counts bytes: a sequence at offset 3 gives 4.
    if (first == 0) first = i + 1;
    i += len;
  }
  return first;
}

bool warnUtf8File(const std::string& path, std::ostream& out) {
  // Only a regular file: opening a named pipe would wait for a writer.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  std::int64_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (const std::size_t column = utf8LineColumn(line)) {
      out << "avertissement : " << path << ":" << number << ":" << column
          << ": ligne en UTF-8 et non en page de code 437 (convertissez le fichier avec « sermota-prep import »)\n";
      return true;
    }
  }
  return false;
}

void warnUtf8Corpus(const std::string& base, std::ostream& out) {
  std::string b = base;
  // DIR/TEXT.TLM becomes DIR/TEXT, so the part table's name can be formed from either file's name.
  for (const char* ext : {".TLM", ".tlm", ".PAR", ".par"})
    if (b.size() > 4 && b.compare(b.size() - 4, 4, ext) == 0) b.resize(b.size() - 4);
  warnUtf8File(b + ".PAR", out);
  fs::path dir = fs::path(b).parent_path();
  // A base without a directory has an empty parent path, which could not be listed.
  if (dir.empty()) dir = ".";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    std::string name = e.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "CATAL.DAT") warnUtf8File(narrowPath(e.path()), out);
  }
}

/*
 * Checks the annotation string of one word against tables built once at start-up, and returns a
 * French message for the first fault found. The part before the first "@" is read one character
 * per position. The digit at position 1 is remembered because it selects the table row that
 * position 2 is tested against. What follows is split at each "@" and tested as short signed
 * numbers.
 */
#include "analysis_codes.h"

#include <array>

namespace {

// Codes of position 2 for each part of speech (index: the code digit).
const std::array<std::string_view, 10> subtypeCodes = {
    "",              // 0: no part of speech
    "123456789ABC",  // 1 verb: conjugation
    "",              // 2 noun
    "1234B567",      // 3 determiner
    "1234B567",      // 4 pronoun
    "123456",        // 5 adjective
    "1234B567",      // 6 adverb
    "",              // 7 preposition
    "12",            // 8 conjunction
    "",              // 9 interjection
};

struct Position {
  const char* name;
  std::string_view codes;
};

// Positions 3 to 10.
const std::array<Position, 8> laterPositions = {{
    {"déclinaison", "123456"},
    {"genre", "123"},
    {"nombre", "12"},
    {"cas", "1234567"},
    {"personne", "123456"},
    {"voix", "123"},
    {"mode", "12356789"},
    {"temps", "124568"},
}};

// allowed[i][c]: code c is valid at position i + 1 (positions 3 to 10), or
// for position 2 at allowedSubtype[part of speech][c].
struct CodeTables {
  std::array<std::array<bool, 256>, 10> allowed{};
  std::array<std::array<bool, 256>, 10> allowedSubtype{};
  CodeTables() {
    // Position 3 is laterPositions[0] and lands in allowed[2], so that checkAnalysis can index by
    // its own counter; rows 0 and 1 stay false because positions 1 and 2 are tested otherwise.
    for (std::size_t i = 0; i < laterPositions.size(); ++i)
      for (const unsigned char c : laterPositions[i].codes) allowed[i + 2][c] = true;
    for (std::size_t pos = 0; pos < subtypeCodes.size(); ++pos)
      for (const unsigned char c : subtypeCodes[pos]) allowedSubtype[pos][c] = true;
  }
};

// Must stay below the two arrays: objects of one source file are initialised in order of
// definition, and the constructor reads both.
const CodeTables codeTables;

std::string describe(char c) {
  const auto u = static_cast<unsigned char>(c);
  // A lone byte outside printable ASCII would make the UTF-8 message malformed, so its number is
  // given: 82h shows as "l'octet 130".
  if (u < 0x20 || u >= 0x7F) return "l'octet " + std::to_string(u);
  return std::string("« ") + c + " »";
}

}  // namespace

std::string checkAnalysis(std::string_view analysis, std::size_t& position) {
  std::size_t at = 0;
  while (at < analysis.size() && analysis[at] != '@') ++at;
  if (at == analysis.size()) at = std::string_view::npos;
  const std::string_view codes = analysis.substr(0, at);
  if (codes.size() > 10) {
    position = 11;
    return "analyse de " + std::to_string(codes.size()) + " positions (10 au plus avant « @ »)";
  }
  // Stays '0' when position 1 is "0"; row 0 is empty, so a subtype other than "0" is then refused.
  char partOfSpeech = '0';
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const char c = codes[i];
    position = i + 1;
    if (c == '0') continue;
    if (i == 0) {
      if (c < '1' || c > '9') return "partie du discours " + describe(c) + " inconnue (1 à 9)";
      partOfSpeech = c;
    } else if (i == 1) {
      const auto pos = static_cast<std::size_t>(partOfSpeech - '0');
      if (!codeTables.allowedSubtype[pos][static_cast<unsigned char>(c)]) {
        const std::string_view allowed = subtypeCodes[pos];
        if (allowed.empty())
          return "position 2 " + describe(c) + " : cette partie du discours n'a pas de sous-type";
        return std::string(partOfSpeech == '1' ? "conjugaison " : "sous-type ") + describe(c) +
               " inconnu pour la partie du discours " + partOfSpeech;
      }
    } else {
      const Position& p = laterPositions[i - 2];
      if (!codeTables.allowed[i][static_cast<unsigned char>(c)])
        return std::string(p.name) + " " + describe(c) + " inconnu (position " + std::to_string(i + 1) + ")";
    }
  }
  if (at == std::string_view::npos) return {};
  // Linked-word offsets: "@" signed-decimal, repeated.
  std::size_t i = at;
  while (i < analysis.size()) {
    const std::size_t start = i + 1;
    std::size_t end = analysis.find('@', start);
    if (end == std::string_view::npos) end = analysis.size();
    const std::string_view offset = analysis.substr(start, end - start);
    // Traced on "1@-2": the "@" is at index 1, start is 2, the offset is "-2" and position becomes
    // 3, its first character counted from 1.
    position = start + 1;
    bool good = !offset.empty() && offset.size() <= 4;
    std::size_t d = (good && (offset[0] == '-' || offset[0] == '+')) ? 1 : 0;
    // A sign without digits is refused here, as is an empty offset, for instance after a trailing
    // "@".
    if (d == offset.size()) good = false;
    for (; good && d < offset.size(); ++d)
      if (offset[d] < '0' || offset[d] > '9') good = false;
    if (!good)
      return "décalage de mot lié « " + std::string(offset) + " » invalide (nombre signé de 4 caractères au plus)";
    i = end;
  }
  return {};
}

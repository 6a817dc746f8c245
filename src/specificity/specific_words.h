// The specificities menu (main-menu entry 10) and the lists of the words
// specific to one part: the positively specific words of the part, then the
// negatively specific ones, each from the most to the least significant,
// read from the specificity marks of the HIE index file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "indexes/index_files.h"
#include "platform/bstring.h"

struct ExportTable;

// A probability read from the text of a mark, kept exactly as written in
// decimal so that values far below the double range (1.2E-400) are ordered
// and shown without underflowing: value = 0.d1d2d3... x 10^exponent, the
// first digit non-zero, or zero.
struct MarkProbability {
  bool zero = true;
  std::int64_t exponent = 0;  // decimal exponent of 0.digits
  std::string digits;         // significant digits, no leading or trailing zeros
};

// Reads the probability of a mark without its sign character ("1.7225E-02",
// "0.0003", "3E-400"): decimal digits with an optional point, an optional
// "+", an optional exponent. False for anything else (an empty text, letters,
// a negative value), the mark then carrying no probability.
bool parseMarkProbability(std::string_view text, MarkProbability& out);
// Exact order of the values: <0 when a is smaller than b, 0 when equal, >0.
int compareMarkProbability(const MarkProbability& a, const MarkProbability& b);
// The value in 8 characters: a space, one digit, a point, one digit, "E", the
// exponent's sign and at least two digits (" 1.7E-02", " 0.0E+00"); the
// mantissa is rounded half up on its decimal digits. Exponents of three
// digits or more make the text longer.
std::string formatMarkProbability(const MarkProbability& p);

// One retained word of the chosen part.
struct SpecificWord {
  BString<25> word;               // the record's word cut to 25
  std::int64_t total = 0;         // total frequency of the word in the corpus
  std::int64_t partFrequency = 0; // frequency in the chosen part
  MarkProbability probability;    // read from the mark
};

// Reads HIE records with the record grammar of the index files, and keeps
// the words whose field for `part` carries a mark that starts with `wanted`
// followed by a probability. Records inside a block are read in place; one
// that straddles two blocks goes through the parser byte by byte.
struct HieListScanner {
  int part = 1;
  char wanted = '+';
  IndexParser parser;
  std::vector<SpecificWord> words;  // in file order until sorted
};

// A scanner for part and sign, with no word kept yet.
void HieList_Start(HieListScanner& scanner, int part, char wanted);
// Takes count bytes of the file.
void HieList_Feed(HieListScanner& scanner, const std::uint8_t* data, std::int64_t count);

// Sorts by increasing probability; words of equal probability keep their order.
void sortSpecificWords(std::vector<SpecificWord>& words);

// Reads the whole HIE file hieName (block reader) and leaves in words, sorted,
// the words of part whose mark starts with wanted. False, words empty and
// opOk false, when the open, a read or the close failed.
bool Spec_ReadPartWords(std::string_view hieName, int part, char wanted, std::vector<SpecificWord>& words);

// The 68-character line of a list: the word padded to 25 characters, then
// the total in 13, the part frequency in 15 and the probability in 15, each
// right-aligned.
std::string specificWordLine(const SpecificWord& w);

// State of the specificities menu, kept between visits.
struct SpecMenuState {
  std::uint8_t specChoice = 1;  // line pre-selected in the menu, 1..4
  char specWanted = '+';        // sign of the list being built
  std::int32_t chosenPart = 1;  // part of the lists
};

SpecMenuState& specMenuState();
// specChoice back to 1 (each corpus choice) and the rest to its start values.
void resetSpecMenu();

// Main-menu entry 10: the specificities menu, shown again after each of its
// first three choices until its last line is chosen, the printer fails, a
// file operation fails (opOk left false for the main loop to report) or the
// user stops inside a negative list.
void Spec_Menu();
// Builds and shows the list of sign specWanted for chosenPart, sorted from
// the most to the least significant, then hands over to the viewer. On the
// screen the viewer after the positive list offers F2, which goes on to the
// negative list (F3 skips it); after the negative list "Fin de l'index" is
// shown and leaving the viewer brings the part list back. In print mode the
// positive list ends with a form feed and the negative one follows at once.
void Spec_PartList();
// The export of the lists of chosenPart: the positive list, then the
// negative one, each in the order shown; a row per word with its part,
// total, frequency in the part, probability (every digit of its mark) and
// sign.
bool Spec_ExportPartLists(ExportTable& table);

// The code characters allowed at each position of a word's analysis.
#pragma once

#include <string>
#include <string_view>

// Checks an analysis "codes[@offset@offset...]": position 1 the part of
// speech, position 2 its subtype (or a verb's conjugation), then declension,
// gender, number, case, person, voice, mood and tense; "0" stands for "no
// value" at any position. Offsets are signed decimals of at most 4
// characters. Returns an empty text when the analysis is valid, otherwise
// what is wrong (French, UTF-8) and in `position` the 1-based character.
std::string checkAnalysis(std::string_view analysis, std::size_t& position);

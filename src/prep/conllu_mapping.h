// From the columns of a CoNLL-U word to the program's annotation: the key
// (normalised lemma) and the ten code positions of the analysis.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conllu_reader.h"

// Every change made to a lemma on its way to a key, or to a form on its way
// to the code page, counted by kind.
struct TextChanges {
  std::uint64_t homographNumbers = 0;  // "sum1" → "sum"
  std::uint64_t capitals = 0;          // "Gallia" → "gallia"
  std::uint64_t jAsI = 0;              // "iam" for "jam"
  std::uint64_t transliterated = 0;    // characters outside code page 437 written with others
  std::uint64_t replaced = 0;          // a character that cannot stand in a key, dropped or replaced
  std::uint64_t cut = 0;               // keys cut to 25 characters
  std::uint64_t emptyLemmas = 0;       // no lemma: the form stands for it
  std::uint64_t formsTransliterated = 0;  // characters of forms, one by one
  std::uint64_t escaped = 0;              // sentence ends of forms written "^."
  std::uint64_t brackets = 0;             // "< > { }" of forms written "[ ] ( )"
  std::uint64_t spaces = 0;               // spaces inside forms written "+" (shown as spaces)
  std::uint64_t endsAdded = 0;            // full stops added where the source has no punctuation
  std::uint64_t splits = 0;               // sentences cut for the program's limits
  std::uint64_t droppedLinks = 0;         // compound-tense links lost at such a cut
  void add(const TextChanges& o);
  std::uint64_t keyTotal() const {
    return homographNumbers + capitals + jAsI + transliterated + replaced + cut + emptyLemmas;
  }
};

// The code-page-437 bytes of a UTF-8 text; characters outside the code page
// are transliterated (marks dropped, Greek in Latin letters, typographic
// quotes and dashes as ASCII), others become "?". `changed` counts the
// characters that were not written as themselves.
std::string conlluToCp437(std::string_view utf8, std::uint64_t& changed);

// The key of a lemma: homograph numbers removed (trailing digits, "#1"),
// lower case, j as i, transliterated, no byte that would end a key, a
// sentence or a tag, at most 25 characters. An empty or "_" lemma takes
// the form.
std::string conlluKey(std::string_view lemma, std::string_view form, TextChanges& changes);

// The analysis of one word taken alone: 10 code characters, "0" where the
// source gives nothing.
std::string conlluCodes(const ConlluWord& w);

// True for the LASLA inflection classes in XPOS: one capital letter and at
// most one digit ("A1", "M", "Y3").
bool isLaslaClass(std::string_view xpos);

// The analyses of the words of a sentence, compound tenses included: a
// perfect participle whose auxiliary the source marks (XPOS Y with Z, or an
// AUX word attached to it by an "aux" relation) takes the person, mood and
// tense of the whole form, and the auxiliary becomes "1A" with its own
// person, mood and tense. linkTo is the index in `words` of the word the
// participle is linked to, -1 for none.
struct MappedWord {
  std::string codes;
  int linkTo = -1;
};
void conlluMapSentence(const ConlluSentence& s, std::vector<MappedWord>& out);

// The grammatical categories of the analysis positions 1..10 (index 0..9).
inline constexpr std::array<const char*, 10> conlluCategoryNames = {
    "partie du discours", "sous-type/conjugaison", "déclinaison", "genre", "nombre",
    "cas", "personne", "voix", "mode", "temps"};

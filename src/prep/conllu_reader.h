// Reading CoNLL-U and CoNLL-U Plus files: plain, gzip or xz compressed, or
// the standard input, into sentences of syntactic words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "prep_fault.h"

// The whole decompressed bytes of `path`: "-" is the standard input, a name
// ending in ".gz" is read through zlib, ".xz" through liblzma (or, in a build
// without it, through xzDecode). False with a
// French message on failure (missing file, corrupt stream, more than `limit`
// bytes once decompressed).
bool readConlluInput(const std::string& path, std::string& out, std::string& error,
                     std::uint64_t limit = std::uint64_t{1} << 32);

// Whether this build reads `path` at all: a ".gz" name needs zlib, which a
// cross build may lack.
bool conlluInputReadable(std::string_view path);

// One syntactic word (a line whose ID is a whole number). The views point
// into the text given to parseConllu.
struct ConlluWord {
  int id = 0;
  int head = -1;  // -1: "_"
  std::string_view form, lemma, upos, xpos, feats, deprel, misc;
  std::int64_t line = 0;  // line of the source file
  std::int64_t formColumn = 0;  // 1-based byte column of the form in that line
  bool spaceAfter = true;
};

// A multi-word token "first-last": written once, as `form`.
struct ConlluMultiword {
  int first = 0, last = 0;
  std::string_view form;
  bool spaceAfter = true;
  std::int64_t line = 0;
  std::int64_t formColumn = 0;
};

struct ConlluSentence {
  std::string_view id;      // "# sent_id"
  std::string_view newdoc;  // "# newdoc id" before this sentence, or empty
  bool newdocSeen = false;  // a "# newdoc" comment (with or without id) came before this sentence
  bool newpar = false;      // a "# newpar" comment came before this sentence
  std::string_view parId;   // its id, when it has one
  std::int64_t line = 0;    // first line of the sentence
  std::vector<ConlluWord> words;
  std::vector<ConlluMultiword> multiwords;
};

struct ConlluFile {
  std::string name;  // as given, for messages
  std::vector<ConlluSentence> sentences;
  std::size_t columns = 10;  // columns of the word lines (more in CoNLL-U Plus)
};

// Splits `text` into sentences. Faults (with file:line:column) for lines
// that are not CoNLL-U: too few columns, a non-numeric ID. Empty nodes
// ("3.1") and their enhanced relations are skipped. False when a fault was
// added.
bool parseConllu(std::string_view text, ConlluFile& out, PrepFaults& faults);

// The value of a feature in a FEATS or MISC column ("Case=Abl|Number=Plur"),
// or empty.
std::string_view conlluFeature(std::string_view column, std::string_view name);

// The index words of a corpus with their frequency in each part: an
// open-addressing hash table over one arena of characters, sized for tens
// of millions of occurrences and millions of distinct words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct WordTable {
  std::size_t partCount = 1;
  std::string arena;                   // the words, one after another
  std::vector<std::uint64_t> start;    // start of word i in arena
  std::vector<std::uint8_t> length;    // length of word i (index words have at most 25)
  std::vector<std::uint32_t> hash;     // hash of word i, kept for growing
  std::vector<std::uint32_t> counts;   // frequency of word i in part p at i * partCount + p - 1
  std::vector<std::uint64_t> slots;    // hash << 32 | (word number + 1); 0 for an empty slot
};

void resetWordTable(WordTable& table, std::size_t partCount);

// The number of word in the table, added with no occurrence if it is new.
std::size_t WordTable_Intern(WordTable& table, std::string_view word);
// The same for a word of at most 255 characters whose WordTable_Hash is known
// (the hash that another table keeps for it).
std::size_t WordTable_InternHashed(WordTable& table, std::string_view word, std::uint32_t hash);
std::uint32_t WordTable_Hash(std::string_view word);
// Builds the index of a table whose words were laid out directly in its
// vectors (start, length, hash, arena, counts), all of them distinct.
void WordTable_Index(WordTable& table);
// Room for `words` distinct words holding `characters` characters in all,
// so that the table does not grow while they are added.
void WordTable_Reserve(WordTable& table, std::size_t words, std::size_t characters);

// Adds count occurrences of word (at most 255 characters) in part p (1-based).
void WordTable_AddCount(WordTable& table, std::string_view word, std::size_t part, std::uint32_t count);

// Adds one occurrence.
inline void WordTable_Add(WordTable& table, std::string_view word, std::size_t part) {
  WordTable_AddCount(table, word, part, 1);
}

inline std::size_t WordTable_Size(const WordTable& t) { return t.length.size(); }

inline std::string_view WordTable_Word(const WordTable& t, std::size_t i) {
  return std::string_view(t.arena).substr(t.start[i], t.length[i]);
}

inline std::uint32_t WordTable_Count(const WordTable& t, std::size_t i, std::size_t part) {
  return t.counts[i * t.partCount + part - 1];
}

std::uint64_t WordTable_Total(const WordTable& t, std::size_t i);

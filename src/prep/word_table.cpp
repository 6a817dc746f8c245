/*
 * Stores distinct words in parallel vectors and finds them by open addressing with linear probing.
 * A slot packs the hash with the word number, so a differing hash is settled without reading the
 * arena. The slot count is a power of two and at least twice the number of words, which leaves an
 * empty slot to end a probe. Word numbers follow insertion order and survive growth, since
 * rehashing rebuilds the slots alone.
 */
#include "word_table.h"

#include <cstring>

namespace {

// The size must be a power of two for the mask to work. The words are already distinct, so
// collisions are stepped over without comparing characters.
void rehash(WordTable& t, std::size_t size) {
  t.slots.assign(size, 0);
  const std::size_t mask = size - 1;
  for (std::size_t i = 0; i < t.hash.size(); ++i) {
    std::size_t s = t.hash[i] & mask;
    while (t.slots[s] != 0) s = (s + 1) & mask;
    t.slots[s] = (std::uint64_t{t.hash[i]} << 32) | (i + 1);
  }
}

void grow(WordTable& t) { rehash(t, t.slots.empty() ? 1024 : t.slots.size() * 2); }

}  // namespace

std::uint32_t WordTable_Hash(std::string_view w) {
  // The length is mixed in because the tail is padded with zeros, which would otherwise hide
  // trailing zero bytes.
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ w.size();
  std::size_t i = 0;
  for (; i + 8 <= w.size(); i += 8) {
    std::uint64_t v;
    std::memcpy(&v, w.data() + i, 8);
    h = (h ^ v) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  std::uint64_t tail = 0;
  if (i < w.size()) std::memcpy(&tail, w.data() + i, w.size() - i);
  h = (h ^ tail) * 0x94D049BB133111EBull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

void resetWordTable(WordTable& table, std::size_t partCount) {
  table = WordTable{};
  table.partCount = partCount == 0 ? 1 : partCount;
}

void WordTable_Index(WordTable& t) {
  std::size_t size = 1024;
  while ((t.hash.size() + 1) * 2 > size) size *= 2;
  rehash(t, size);
}

void WordTable_Reserve(WordTable& t, std::size_t words, std::size_t characters) {
  std::size_t size = t.slots.empty() ? 1024 : t.slots.size();
  while ((t.hash.size() + words + 1) * 2 > size) size *= 2;
  if (size != t.slots.size()) rehash(t, size);
  t.start.reserve(t.start.size() + words);
  t.length.reserve(t.length.size() + words);
  t.hash.reserve(t.hash.size() + words);
  t.counts.reserve(t.counts.size() + words * t.partCount);
  t.arena.reserve(t.arena.size() + characters);
}

std::size_t WordTable_Intern(WordTable& t, std::string_view word) {
  // A length is stored in one byte, so words that agree in their first 255 characters share one
  // entry.
  if (word.size() > 255) word = word.substr(0, 255);
  return WordTable_InternHashed(t, word, WordTable_Hash(word));
}

std::size_t WordTable_InternHashed(WordTable& t, std::string_view word, std::uint32_t h) {
  // Checked before probing, so a table without slots gets its first 1024 here. With 511 words in
  // 1024 slots one more fits; with 512 the table doubles.
  if ((t.hash.size() + 1) * 2 > t.slots.size()) grow(t);
  const std::size_t mask = t.slots.size() - 1;
  std::size_t s = h & mask;
  while (true) {
    const std::uint64_t slot = t.slots[s];
    if (slot == 0) break;
    if (static_cast<std::uint32_t>(slot >> 32) == h) {
      const std::size_t i = static_cast<std::uint32_t>(slot) - 1;
      if (t.length[i] == word.size() && std::memcmp(t.arena.data() + t.start[i], word.data(), word.size()) == 0)
        return i;
    }
    s = (s + 1) & mask;
  }
  const std::size_t i = t.hash.size();
  t.slots[s] = (std::uint64_t{h} << 32) | (i + 1);
  t.start.push_back(t.arena.size());
  t.length.push_back(static_cast<std::uint8_t>(word.size()));
  t.hash.push_back(h);
  t.arena.append(word);
  t.counts.resize(t.counts.size() + t.partCount, 0);
  return i;
}

void WordTable_AddCount(WordTable& t, std::string_view word, std::size_t part, std::uint32_t count) {
  const std::size_t i = WordTable_Intern(t, word);
  // With 3 parts, word 2 in part 1 uses counts[6].
  t.counts[i * t.partCount + part - 1] += count;
}

std::uint64_t WordTable_Total(const WordTable& t, std::size_t i) {
  std::uint64_t sum = 0;
  for (std::size_t p = 0; p < t.partCount; ++p) sum += t.counts[i * t.partCount + p];
  return sum;
}

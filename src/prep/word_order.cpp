#include "word_order.h"

#include <algorithm>

#include "format/collation.h"
#include "format/text.h"
#include "task_pool.h"

namespace {

// A word's place in the sort: the group and the first 15 folded characters
// packed so that comparing the numbers compares them (a shorter folded form
// is padded with 0, which sorts first). Equal packs are told apart by the
// whole keys.
struct Entry {
  std::uint64_t high = 0;  // group, folded characters 1..7
  std::uint64_t low = 0;   // folded characters 8..15
  std::uint32_t id = 0;
};

std::uint64_t packed(std::string_view folded, std::size_t from, std::size_t count) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = from + i;
    v = v << 8 | (at < folded.size() ? static_cast<std::uint8_t>(folded[at]) : 0u);
  }
  return v;
}

// Calls work(from, to) on `slices` consecutive slices of [0, n), side by side.
template <typename Work>
void inSlices(std::size_t n, unsigned slices, Work work) {
  runPieces(slices, [&](std::size_t k) { work(n * k / slices, n * (k + 1) / slices); });
}

}  // namespace

std::vector<std::uint32_t> wordsInCollationOrder(const WordTable& words, unsigned threads) {
  const std::size_t n = WordTable_Size(words);
  const unsigned slices = n < 20000 ? 1u : std::max(1u, std::min(threads, 16u));
  // The folded forms side by side, collationWidth bytes for each word
  // (foldForCollation without a string for each word).
  std::string folded(n * collationWidth, '\0');
  std::vector<std::uint8_t> foldedLength(n);
  std::vector<Entry> entries(n);
  const auto foldedOf = [&](std::size_t i) {
    return std::string_view(folded).substr(i * collationWidth, foldedLength[i]);
  };
  inSlices(n, slices, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      char* out = folded.data() + i * collationWidth;
      std::size_t length = 0;
      for (const char ch : WordTable_Word(words, i).substr(0, collationWidth)) {
        const std::uint8_t c = capitalOf(static_cast<std::uint8_t>(ch));
        if (!isFoldedAway(c)) out[length++] = static_cast<char>(c);
      }
      foldedLength[i] = static_cast<std::uint8_t>(length);
      const std::string_view f = foldedOf(i);
      entries[i] = {std::uint64_t{!inLetterGroup(f)} << 56 | packed(f, 0, 7), packed(f, 7, 8),
                    static_cast<std::uint32_t>(i)};
    }
  });
  // collationLess: group (in high), folded form, then the word cut to collationWidth.
  const auto less = [&](const Entry& a, const Entry& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    const std::string_view fa = foldedOf(a.id), fb = foldedOf(b.id);
    if (fa != fb) return fa < fb;
    return WordTable_Word(words, a.id).substr(0, collationWidth) < WordTable_Word(words, b.id).substr(0, collationWidth);
  };
  // Each slice sorted by its own thread, then neighbouring slices merged,
  // the merges of a round side by side.
  std::vector<std::size_t> bounds(slices + 1);
  for (unsigned k = 0; k <= slices; ++k) bounds[k] = n * k / slices;
  inSlices(n, slices, [&](std::size_t from, std::size_t to) {
    std::sort(entries.begin() + static_cast<std::ptrdiff_t>(from), entries.begin() + static_cast<std::ptrdiff_t>(to),
              less);
  });
  for (std::size_t width = 1; width < slices; width *= 2) {
    const auto at = [&](std::size_t b) { return entries.begin() + static_cast<std::ptrdiff_t>(bounds[b]); };
    const std::size_t merges = (slices - width + 2 * width - 1) / (2 * width);
    runPieces(merges, [&](std::size_t m) {
      const std::size_t k = m * 2 * width;
      std::inplace_merge(at(k), at(k + width), at(std::min<std::size_t>(k + 2 * width, slices)), less);
    });
  }
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = entries[i].id;
  return order;
}

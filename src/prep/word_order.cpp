#include "word_order.h"

#include <algorithm>
#include <thread>

#include "format/collation.h"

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

std::uint64_t packed(const std::string& folded, std::size_t from, std::size_t count) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = from + i;
    v = v << 8 | (at < folded.size() ? static_cast<std::uint8_t>(folded[at]) : 0u);
  }
  return v;
}

// Calls work(from, to) on `slices` consecutive slices of [0, n), each in a thread.
template <typename Work>
void inSlices(std::size_t n, unsigned slices, Work work) {
  std::vector<std::thread> threads;
  for (unsigned k = 1; k < slices; ++k) threads.emplace_back(work, n * k / slices, n * (k + 1) / slices);
  work(std::size_t{0}, n / slices);
  for (auto& t : threads) t.join();
}

}  // namespace

std::vector<std::uint32_t> wordsInCollationOrder(const WordTable& words, unsigned threads) {
  const std::size_t n = WordTable_Size(words);
  const unsigned slices = n < 20000 ? 1u : std::max(1u, std::min(threads, 16u));
  std::vector<CollationKey> keys(n);
  std::vector<Entry> entries(n);
  inSlices(n, slices, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      keys[i] = collationKey(WordTable_Word(words, i));
      const std::string& f = keys[i].folded;
      entries[i] = {std::uint64_t{keys[i].otherGroup} << 56 | packed(f, 0, 7), packed(f, 7, 8),
                    static_cast<std::uint32_t>(i)};
    }
  });
  const auto less = [&](const Entry& a, const Entry& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return collationLess(keys[a.id], keys[b.id]);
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
    std::vector<std::thread> merges;
    for (std::size_t k = 0; k + width < slices; k += 2 * width) {
      const auto at = [&](std::size_t b) { return entries.begin() + static_cast<std::ptrdiff_t>(bounds[b]); };
      merges.emplace_back([&, k, width, at] {
        std::inplace_merge(at(k), at(k + width), at(std::min<std::size_t>(k + 2 * width, slices)), less);
      });
    }
    for (auto& t : merges) t.join();
  }
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = entries[i].id;
  return order;
}

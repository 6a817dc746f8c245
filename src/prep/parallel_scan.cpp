#include "parallel_scan.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "task_pool.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct Segment {
  std::int64_t start = 0, end = 0;
  CorpusScan scan;
  PrepFaults faults;
  bool readOk = false;
};

// Offsets just after a line end, near each k/n of the text.
std::vector<std::int64_t> splitPoints(const std::string& name, std::int64_t size, unsigned n) {
  std::vector<std::int64_t> points{0};
  File f(std::fopen(name.c_str(), "rb"));
  if (!f) return points;
  std::vector<char> window(1 << 16);
  for (unsigned k = 1; k < n; ++k) {
    const std::int64_t from = size * k / n;
    if (from <= points.back() || std::fseek(f.get(), static_cast<long>(from), SEEK_SET) != 0) continue;
    const std::size_t got = std::fread(window.data(), 1, window.size(), f.get());
    const std::string_view w(window.data(), got);
    std::size_t lf = w.find('\n');
    if (lf == std::string_view::npos) continue;
    // A group may run over a line end: while the text after the line end
    // closes a group before it opens one, move on to the end of the line
    // that closes it. (A wrong guess only costs the sequential pass.)
    while (lf != std::string_view::npos) {
      const std::size_t close = w.find("}}", lf), open = w.find("{{", lf);
      if (close == std::string_view::npos || (open != std::string_view::npos && open < close)) break;
      lf = w.find('\n', close);
    }
    if (lf == std::string_view::npos) continue;
    const std::int64_t at = from + static_cast<std::int64_t>(lf) + 1;
    if (at < size && at > points.back()) points.push_back(at);
  }
  return points;
}

void scanSegment(const std::string& name, const PrepPartTable& parts, const PrepOptions& options, bool last,
                 Segment& seg) {
  if (seg.start == 0)
    beginScan(seg.scan, parts, name, options);
  else
    beginSegmentScan(seg.scan, parts, name, options, seg.start);
  // Room for the distinct words of the segment, about one in a hundred bytes
  // for a segment of a few megabytes, so that its table grows seldom.
  const auto bytes = static_cast<std::size_t>(seg.end - seg.start);
  WordTable_Reserve(seg.scan.words, bytes / 100, bytes / 12);
  File f(std::fopen(name.c_str(), "rb"));
  if (!f || std::fseek(f.get(), static_cast<long>(seg.start), SEEK_SET) != 0) return;
  std::string chunk(1 << 20, '\0');
  std::int64_t left = seg.end - seg.start;
  while (left > 0 && !seg.scan.stopped) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk.size())));
    const std::size_t got = std::fread(chunk.data(), 1, want, f.get());
    if (got == 0) return;
    scanChunk(seg.scan, std::string_view(chunk.data(), got), seg.faults);
    left -= static_cast<std::int64_t>(got);
  }
  if (last) endScan(seg.scan, seg.faults);
  seg.readOk = left == 0;
}

// The word tables of the segments joined into out, which is empty: the
// words in the order in which interning them segment after segment would
// number them (by their first occurrence), the counts of each segment's part
// slot p added to part targets[k][p]. Each worker joins the words of one
// range of hash values and notes, at the place of each word's first
// occurrence in its segment, where the word is in its share; the words are
// then laid out side by side, segment after segment, in that order.
void joinWordTables(const std::vector<Segment>& segs, const std::vector<std::vector<std::size_t>>& targets,
                    unsigned workers, WordTable& out) {
  const std::size_t partCount = out.partCount;
  std::vector<WordTable> shares(workers);
  // firstAt[k][i]: share << 32 | number in the share, plus one, of word i of
  // segment k when segment k has its first occurrence; 0 otherwise.
  std::vector<std::vector<std::uint64_t>> firstAt(segs.size());
  runPieces(segs.size(), [&](std::size_t k) { firstAt[k].assign(WordTable_Size(segs[k].scan.words), 0); });
  const auto shareOf = [workers](std::uint32_t hash) {
    return static_cast<unsigned>((std::uint64_t{hash >> 8} * workers) >> 24);
  };
  runPieces(workers, [&](std::size_t w) {
    WordTable& share = shares[w];
    resetWordTable(share, partCount);
    std::size_t words = 0, characters = 0;
    for (const Segment& seg : segs) {
      words += WordTable_Size(seg.scan.words) / workers + 1;
      characters += seg.scan.words.arena.size() / workers + 1;
    }
    WordTable_Reserve(share, words, characters);
    for (std::size_t k = 0; k < segs.size(); ++k) {
      const WordTable& from = segs[k].scan.words;
      for (std::size_t i = 0; i < WordTable_Size(from); ++i) {
        if (shareOf(from.hash[i]) != w) continue;
        const std::size_t before = WordTable_Size(share);
        const std::size_t id = WordTable_InternHashed(share, WordTable_Word(from, i), from.hash[i]);
        if (id == before) firstAt[k][i] = (std::uint64_t{w} << 32 | id) + 1;
        for (std::size_t p = 1; p <= from.partCount; ++p)
          share.counts[id * partCount + targets[k][p] - 1] += WordTable_Count(from, i, p);
      }
    }
  });
  // The words and characters that each segment brings first, then where they go.
  std::vector<std::size_t> firstWords(segs.size() + 1), firstCharacters(segs.size() + 1);
  runPieces(segs.size(), [&](std::size_t k) {
    std::size_t n = 0, characters = 0;
    for (const std::uint64_t at : firstAt[k])
      if (at != 0) {
        ++n;
        characters += shares[(at - 1) >> 32].length[static_cast<std::uint32_t>(at - 1)];
      }
    firstWords[k + 1] = n;
    firstCharacters[k + 1] = characters;
  });
  for (std::size_t k = 0; k < segs.size(); ++k) {
    firstWords[k + 1] += firstWords[k];
    firstCharacters[k + 1] += firstCharacters[k];
  }
  const std::size_t n = firstWords.back();
  out.start.resize(n);
  out.length.resize(n);
  out.hash.resize(n);
  out.counts.resize(n * partCount);
  out.arena.resize(firstCharacters.back());
  runPieces(segs.size(), [&](std::size_t k) {
    std::size_t j = firstWords[k];
    std::uint64_t place = firstCharacters[k];
    for (const std::uint64_t at : firstAt[k]) {
      if (at == 0) continue;
      const WordTable& from = shares[(at - 1) >> 32];
      const auto i = static_cast<std::uint32_t>(at - 1);
      const std::string_view word = WordTable_Word(from, i);
      out.start[j] = place;
      out.length[j] = from.length[i];
      out.hash[j] = from.hash[i];
      std::copy(word.begin(), word.end(), out.arena.begin() + static_cast<std::ptrdiff_t>(place));
      std::copy_n(from.counts.begin() + static_cast<std::ptrdiff_t>(i * partCount), partCount,
                  out.counts.begin() + static_cast<std::ptrdiff_t>(j * partCount));
      place += word.size();
      ++j;
    }
  });
  WordTable_Index(out);
}

}  // namespace

bool parallelScan(const std::string& name, std::uintmax_t size, const PrepPartTable& parts,
                  const PrepOptions& options, unsigned threads, CorpusScan& out) {
  const auto total = static_cast<std::int64_t>(size);
  const std::vector<std::int64_t> points = splitPoints(name, total, threads < 1 ? 1 : threads);
  std::vector<Segment> segs(points.size());
  for (std::size_t k = 0; k < segs.size(); ++k) {
    segs[k].start = points[k];
    segs[k].end = k + 1 < points.size() ? points[k + 1] : total;
  }
  runPieces(segs.size(),
            [&](std::size_t k) { scanSegment(name, parts, options, k + 1 == segs.size(), segs[k]); });
  for (const Segment& seg : segs)
    if (!seg.readOk || seg.faults.faultCount > 0 || seg.scan.stopped) return false;

  const std::size_t partCount = parts.parts.size();
  const std::size_t inherited = inheritedPart(partCount);
  beginScan(out, parts, name, options);
  // What is in force at the end of the segments joined so far.
  std::size_t part = 1;
  int page = 0, lastPage = 0, descriptor = 110;
  std::int64_t openBytes = 0, openWords = 0;
  // targets[k][p]: the part of the whole text that part slot p of segment k counts for.
  std::vector<std::vector<std::size_t>> targets(segs.size());
  for (std::size_t k = 0; k < segs.size(); ++k) {
    const CorpusScan& s = segs[k].scan;
    const TlmMachine& m = s.machine;
    if (k > 0) {
      // The segment was read as starting in plain text outside any group.
      const TlmMachine& before = segs[k - 1].scan.machine;
      if (before.scanner.state != ScanState::plainText || before.scanner.groupFlag || before.held >= 0)
        return false;
      if (m.firstPageTag != 0 && m.firstPageTag < lastPage) return false;
    }
    auto target = [&](std::size_t p) { return p == inherited ? part : p; };
    if (k > 0 && part == 0) return false;
    targets[k].resize(s.words.partCount + 1);
    for (std::size_t p = 1; p <= s.words.partCount; ++p) targets[k][p] = target(p);
    // The words read before the segment's first part tag come before every
    // other word of the segment: their slot is joined first, so that a part
    // named again in the segment keeps the pages of its later words.
    for (std::size_t q = 0; q < s.words.partCount; ++q) {
      const std::size_t p = s.words.partCount > partCount ? (q == 0 ? inherited : q) : q + 1;
      out.partOccurrences[target(p)] += s.partOccurrences[p];
      const auto pageOf = [&](int v) { return v == -1 ? (page == 0 ? 1 : page) : v; };
      if (s.partFirstPage[p] != 0) {
        if (out.partFirstPage[target(p)] == 0) out.partFirstPage[target(p)] = pageOf(s.partFirstPage[p]);
        out.partLastPage[target(p)] = pageOf(s.partLastPage[p]);
      }
    }
    out.occurrences += s.occurrences;
    for (PageTag t : s.pageTags) {
      if (t.descriptor == -1) t.descriptor = descriptor;
      out.pageTags.push_back(t);
    }
    // Sentences across the boundary.
    if (m.sentenceEndSeen) {
      if (openBytes + m.firstSentenceBytes > prepBlockSize || openWords + m.firstSentenceWords > prepMaxSentenceWords)
        return false;
      openBytes = m.sentenceStartPending ? 0 : segs[k].end - m.sentenceOffset;
      openWords = m.sentenceWords;
    } else {
      openBytes += segs[k].end - segs[k].start;
      openWords += m.sentenceWords;
      if (openBytes > prepBlockSize || openWords > prepMaxSentenceWords) return false;
    }
    part = m.currentPart == inherited ? part : m.currentPart;
    if (m.currentPage != -1) page = m.currentPage;
    if (m.lastPage > 0) lastPage = m.lastPage;
    if (m.descriptor != -1) descriptor = m.descriptor;
  }
  // Words after the last sentence end are a fault the sequential pass reports.
  if (openWords > 0 || out.occurrences == 0) return false;
  joinWordTables(segs, targets, threads < 1 ? 1 : threads, out.words);
  out.machine.offset = total;
  return true;
}

#include "index_files.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <thread>

#include "format/collation.h"
#include "format/index_record.h"
#include "format/table_lines.h"
#include "specificity/specificity.h"
#include "word_order.h"

namespace {

void appendNumber(std::string& out, std::uint64_t v) {
  if (v < 10) {  // most counts of most words
    out += static_cast<char>('0' + v);
    return;
  }
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

std::size_t digitCount(std::uint64_t v) {
  std::size_t n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

std::string quoted(std::string_view s) { return "« " + std::string(s) + " »"; }

// The words in collation order.
std::vector<std::uint32_t> collationOrder(const WordTable& words) {
  return wordsInCollationOrder(words, std::thread::hardware_concurrency());
}

// Words whose frequency (given by freq) is 3 or more, by decreasing
// frequency, ties in collation order.
template <typename Freq>
std::vector<std::uint32_t> frequencyOrder(const std::vector<std::uint32_t>& alphabetical, Freq freq) {
  std::vector<std::uint32_t> out;
  for (const std::uint32_t id : alphabetical)
    if (freq(id) >= 3) out.push_back(id);
  std::stable_sort(out.begin(), out.end(), [&](std::uint32_t a, std::uint32_t b) { return freq(a) > freq(b); });
  return out;
}

std::string contentsText(const CorpusScan& scan) {
  std::string out;
  for (std::size_t p = 1; p <= scan.parts.parts.size(); ++p) {
    out += scan.parts.parts[p - 1].name;
    const int first = scan.partFirstPage[p], last = scan.partLastPage[p];
    if (first > 0 && !scan.pageTags.empty()) {
      if (first == last) {
        out += " : page " + std::to_string(first);
      } else {
        out += " : pages " + std::to_string(first) + " \x85 " + std::to_string(last);
      }
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace

std::string specificityMark(double T, double t, double F, double f, double level) {
  const SpecPart r = Spec_Compute(T, t, F, f, level);
  if (r.specSign == '=' || r.specLabel == SpecLabel::none) return {};
  std::string mark(1, r.specSign == '>' ? '+' : '-');
  mark += Spec_FormatLogProb(r.lnTail, prepMarkDigits);
  return mark;
}

bool makePageTables(const std::vector<PageTag>& tags, std::int64_t textSize, std::string& out,
                    std::string& whyNot) {
  out.clear();
  // A request for page p starts at the first tag of a page >= p: only the
  // first tag of each page can be a start.
  std::vector<PageTag> starts;
  for (const PageTag& t : tags)
    if (starts.empty() || t.page > starts.back().page) starts.push_back(t);
  if (starts.empty()) {
    whyNot = "le texte n'a aucune balise de page";
    return false;
  }
  // Descriptors: the one in force at the start serving the requests for
  // the pages after the previous start, from the first of them.
  std::vector<std::pair<int, int>> refs;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const int firstServed = i == 0 ? 1 : starts[i - 1].page + 1;
    if (refs.empty() || refs.back().first != starts[i].descriptor)
      refs.emplace_back(starts[i].descriptor, firstServed);
  }
  if (refs.size() > prepPageEntries) {
    whyNot = "le descripteur de référence change " + std::to_string(refs.size() - 1) +
             " fois d'une page à l'autre, la table des pages n'en garde que 21";
    return false;
  }
  // Offsets: the first start, then the first start at or after each
  // twenty-first of the text.
  std::vector<std::size_t> chosen{0};
  for (std::size_t j = 1; j < prepPageEntries; ++j) {
    const std::int64_t target = static_cast<std::int64_t>(static_cast<long double>(textSize) * j / prepPageEntries);
    const auto it = std::lower_bound(starts.begin(), starts.end(), target,
                                     [](const PageTag& t, std::int64_t v) { return t.offset < v; });
    if (it == starts.end()) break;
    const auto index = static_cast<std::size_t>(it - starts.begin());
    if (index > chosen.back()) chosen.push_back(index);
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> offsets, descriptors;
  for (const std::size_t i : chosen) offsets.emplace_back(starts[i].offset, starts[i].page);
  for (const auto& [descriptor, page] : refs) descriptors.emplace_back(descriptor, page);
  out = pagLine(offsets) + "\r\n" + pagLine(descriptors) + "\r\n";
  return true;
}

namespace {

// What every writer of the index files reads: the scan, and the words with
// their totals in collation order.
struct IndexWords {
  const CorpusScan& scan;
  const WordTable& words;
  std::size_t parts = 0;
  std::vector<std::uint64_t> total;          // by word id
  std::vector<std::uint32_t> alphabetical;  // word ids in collation order
};

IndexWords indexWords(const CorpusScan& scan) {
  IndexWords w{scan, scan.words, scan.parts.parts.size(), {}, collationOrder(scan.words)};
  const std::size_t n = WordTable_Size(scan.words);
  w.total.resize(n);
  for (std::size_t i = 0; i < n; ++i) w.total[i] = WordTable_Total(scan.words, i);
  return w;
}

// One record "word f1[ mark]/f2[ mark]/.../*" of ALP, HIE or FCO.
void appendRecord(std::string& s, const IndexWords& w, std::uint32_t id, const std::vector<std::string>* marks) {
  s.append(WordTable_Word(w.words, id));
  s += ' ';
  for (std::size_t p = 1; p <= w.parts; ++p) {
    appendNumber(s, WordTable_Count(w.words, id, p));
    if (marks && !(*marks)[p - 1].empty()) {
      s += ' ';
      s += (*marks)[p - 1];
    }
    s += '/';
  }
  s += '*';
}

// ALP, and its block directory MOT.
void writeAlpAndMot(const IndexWords& w, std::string& alp, std::string& mot) {
  // The records are written in slices side by side, each slice noting where
  // its records start; the directory then follows the starts in order.
  const std::size_t n = w.alphabetical.size();
  const std::size_t slices = n < 20000 ? 1 : std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::string> text(slices);
  std::vector<std::vector<std::int64_t>> starts(slices);
  const auto writeSlice = [&](std::size_t k) {
    const std::size_t from = n * k / slices, to = n * (k + 1) / slices;
    text[k].reserve((to - from) * (16 + 4 * w.parts));
    starts[k].reserve(to - from);
    for (std::size_t j = from; j < to; ++j) {
      starts[k].push_back(static_cast<std::int64_t>(text[k].size()));
      appendRecord(text[k], w, w.alphabetical[j], nullptr);
    }
  };
  {
    std::vector<std::thread> workers;
    for (std::size_t k = 1; k < slices; ++k) workers.emplace_back(writeSlice, k);
    writeSlice(0);
    for (auto& worker : workers) worker.join();
  }
  std::size_t size = 0;
  for (const std::string& t : text) size += t.size();
  alp.reserve(size);
  std::int64_t nextBlock = 0;  // start of the first block not yet described
  std::size_t j = 0;           // the record's place in the collation order
  for (std::size_t k = 0; k < slices; ++k) {
    const auto sliceStart = static_cast<std::int64_t>(alp.size());
    for (const std::int64_t offset : starts[k]) {
      const std::uint32_t id = w.alphabetical[j++];
      const std::int64_t start = sliceStart + offset;
      // Blocks lying wholly inside the previous record (impossible with
      // records shorter than a block) get an empty record.
      while (nextBlock + prepBlockSize <= start) {
        appendMotRecord(mot, {}, 0);
        nextBlock += prepBlockSize;
      }
      if (start >= nextBlock) {
        appendMotRecord(mot, WordTable_Word(w.words, id), start - nextBlock + 1);
        nextBlock += prepBlockSize;
      }
    }
    alp += text[k];
    std::string().swap(text[k]);
  }
  // A last block holding only the end of the last record: its word is just
  // after that record's word, so that a lookup of that word stays in the
  // block where the record begins and a lookup of any later word walks the
  // last block to the end of the file.
  if (nextBlock < static_cast<std::int64_t>(alp.size())) {
    std::string after(WordTable_Word(w.words, w.alphabetical.back()));
    if (after.size() < 25) {
      after += '\x01';
      appendMotRecord(mot, after, 1);
    } else {
      appendMotRecord(mot, {}, 0);
    }
  }
}

// HIE with the specificity marks, computed in slices by several threads
// when there are many words.
std::string writeHie(const IndexWords& w) {
  const auto T = static_cast<double>(w.scan.occurrences);
  const std::vector<std::uint32_t> hieOrder =
      frequencyOrder(w.alphabetical, [&](std::uint32_t i) { return w.total[i]; });
  const std::size_t slices =
      hieOrder.size() < 20000 ? 1 : std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
  std::vector<std::string> hieSlices(slices);
  auto makeSlice = [&](std::size_t k) {
    std::vector<std::string> marks(w.parts);
    const std::size_t from = hieOrder.size() * k / slices, to = hieOrder.size() * (k + 1) / slices;
    for (std::size_t j = from; j < to; ++j) {
      const std::uint32_t id = hieOrder[j];
      for (std::size_t p = 1; p <= w.parts; ++p)
        marks[p - 1] = specificityMark(T, static_cast<double>(w.scan.partOccurrences[p]),
                                       static_cast<double>(w.total[id]), WordTable_Count(w.words, id, p),
                                       w.scan.options.level);
      appendRecord(hieSlices[k], w, id, &marks);
    }
  };
  {
    std::vector<std::thread> workers;
    for (std::size_t k = 1; k < slices; ++k) workers.emplace_back(makeSlice, k);
    makeSlice(0);
    for (auto& worker : workers) worker.join();
  }
  std::string hie;
  for (const auto& slice : hieSlices) hie += slice;
  return hie;
}

// FCO: the words present in every part.
std::string writeFco(const IndexWords& w) {
  std::string fco;
  for (const std::uint32_t id : w.alphabetical) {
    bool everywhere = true;
    for (std::size_t p = 1; p <= w.parts; ++p)
      if (WordTable_Count(w.words, id, p) == 0) everywhere = false;
    if (everywhere) appendRecord(fco, w, id, nullptr);
  }
  return fco;
}

// H<p>: "word frequency*" of the words of part p, most frequent first.
std::string writePartIndex(const IndexWords& w, std::size_t p) {
  std::string h;
  for (const std::uint32_t id :
       frequencyOrder(w.alphabetical, [&](std::uint32_t i) { return WordTable_Count(w.words, i, p); })) {
    h.append(WordTable_Word(w.words, id));
    h += ' ';
    appendNumber(h, WordTable_Count(w.words, id, p));
    h += '*';
  }
  return h;
}

// The word of the highest total (its id) and that total.
std::pair<std::size_t, std::uint64_t> highestTotal(const IndexWords& w) {
  std::uint64_t highest = 0;
  std::size_t highestWord = 0;
  for (std::size_t i = 0; i < w.total.size(); ++i)
    if (w.total[i] > highest) {
      highest = w.total[i];
      highestWord = i;
    }
  return {highestWord, highest};
}

// STA: occurrences, distinct words and highest frequency of each part,
// then of the whole corpus.
std::string writeSta(const IndexWords& w) {
  std::string sta;
  const std::size_t n = w.total.size();
  for (std::size_t p = 1; p <= 12; ++p) {
    std::uint64_t distinct = 0, most = 0;
    if (p <= w.parts)
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t c = WordTable_Count(w.words, i, p);
        if (c) ++distinct;
        most = std::max<std::uint64_t>(most, c);
      }
    appendStaRow(sta, p <= w.parts ? w.scan.partOccurrences[p] : 0, distinct, most);
  }
  appendStaRow(sta, w.scan.occurrences, n, highestTotal(w).second);
  sta += "\r\n";
  return sta;
}

// What the program's readers and layouts do not hold.
void warnOfLimits(const IndexWords& w, PrepFaults& faults) {
  const CorpusScan& scan = w.scan;
  const auto [highestWord, highest] = highestTotal(w);
  if (highest > 32767)
    addWarning(faults, scan.fileName, 0, 0,
               "le mot " + quoted(WordTable_Word(w.words, highestWord)) + " a " + std::to_string(highest) +
                   " occurrences : les lecteurs d'index du programme doivent accepter des totaux au-delà de 32767");
  const std::size_t width = static_cast<std::size_t>(partColumnWidth(static_cast<int>(w.parts)));
  std::uint64_t widest = 0;
  for (std::size_t i = 0; i < w.total.size(); ++i)
    for (std::size_t p = 1; p <= w.parts; ++p)
      widest = std::max<std::uint64_t>(widest, WordTable_Count(w.words, i, p));
  if (digitCount(widest) > width)
    addWarning(faults, scan.fileName, 0, 0,
               "une fréquence de " + std::to_string(widest) + " dépasse la colonne de " + std::to_string(width) +
                   " caractères d'une partie dans les listes d'index");
  if (!scan.pageTags.empty() && scan.pageTags.back().offset > 2147483647)
    addWarning(faults, scan.fileName, 0, 0,
               "texte de plus de 2 Go : les positions de la table des pages dépassent 32 bits");
  for (std::size_t p = 1; p <= w.parts; ++p)
    if (scan.partOccurrences[p] == 0)
      addWarning(faults, scan.fileName, 0, 0,
                 "la partie " + quoted(scan.parts.parts[p - 1].name) + " ne contient aucun mot");
}

}  // namespace

void buildCorpusFiles(const CorpusScan& scan, BuiltCorpus& out, PrepFaults& faults) {
  out = BuiltCorpus{};
  const IndexWords w = indexWords(scan);
  out.distinctWords = w.total.size();
  // The writers read the words and nothing else: each runs in a thread of
  // its own (the specificities of HIE in several), the files in their order.
  out.files.push_back({"ALP", {}});
  out.files.push_back({"MOT", {}});
  out.files.push_back({"HIE", {}});
  out.files.push_back({"FCO", {}});
  for (std::size_t p = 1; p <= w.parts; ++p) out.files.push_back({"H" + std::to_string(p), {}});
  out.files.push_back({"STA", {}});
  {
    std::vector<std::thread> writers;
    writers.emplace_back([&] { writeAlpAndMot(w, out.files[0].bytes, out.files[1].bytes); });
    writers.emplace_back([&] { out.files[3].bytes = writeFco(w); });
    for (std::size_t p = 1; p <= w.parts; ++p)
      writers.emplace_back([&, p] { out.files[3 + p].bytes = writePartIndex(w, p); });
    writers.emplace_back([&] { out.files[4 + w.parts].bytes = writeSta(w); });
    out.files[2].bytes = writeHie(w);
    for (auto& writer : writers) writer.join();
  }
  std::string pag;
  out.pageTables = makePageTables(scan.pageTags, scan.machine.offset, pag, out.noPageTables);
  if (out.pageTables) out.files.push_back({"PAG", std::move(pag)});
  out.contents = contentsText(scan);
  warnOfLimits(w, faults);
}

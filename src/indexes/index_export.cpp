/*
 * Rebuilds the rows of a listing by reading its index files again from their first byte.
 * Index_ExportRows picks a builder by menuChoice; the builder sets the table's name and header,
 * then hands a filter to Index_ReadRecords, which runs the bytes from Index_ReadFile through an
 * IndexParser. header and row must keep the same column order, since nothing else ties a cell to
 * its title. The builders take the bounds, part and starting word from listingState(), so those
 * answers must still be in place at export time. A failed read returns false at once, leaving in
 * the table the rows already added.
 */
#include "indexes/index_export.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "corpus/corpus_tables.h"
#include "corpus/file_access.h"
#include "indexes/index_displays.h"
#include "indexes/index_files.h"
#include "output/export.h"
#include "platform/codepage.h"
#include "search/annotated_text.h"
#include "shell/program_state.h"

namespace {

// Must fit the 16-bit count File_Read takes, so it cannot go above 65535.
constexpr std::size_t chunkSize = 32768;
constexpr std::uint8_t endOfFileMark = 0x1A;

// The clamp keeps every loop over the parts inside tables indexed from 1 to maxParts, and gives at
// least one part column.
int parts() { return std::clamp(programState().partCount, 1, maxParts); }

std::string partLabel(int p) { return programState().partTable[static_cast<std::size_t>(p)].partLabel.str(); }

// The word as the full line shows it ("+" a space, "=" a hyphen...).
std::string shownWord(const IndexRecord& record) {
  // The markup is removed from a copy: record.word stays raw, and partHierarchical matches words
  // between files in that raw form.
  std::string word = record.word.str();
  removeIndexMarkup(word);
  return word;
}

// A record may hold fewer fields than the corpus has parts; a part beyond fieldCount counts as 0.
std::int64_t partFrequency(const IndexRecord& record, int p) {
  return p >= 1 && p <= record.fieldCount ? record.partFreq[static_cast<std::size_t>(p)] : 0;
}

std::vector<std::string> header(bool marks) {
  std::vector<std::string> h = {"mot", "total"};
  for (int p = 1; p <= parts(); ++p) h.push_back(partLabel(p));
  if (marks)
    for (int p = 1; p <= parts(); ++p) h.push_back(cp437("spécificité ") + partLabel(p));
  return h;
}

// Gives as many cells as header(marks) gives titles: with 3 parts, 5 cells, or 8 with the marks. A
// part beyond fieldCount gets an empty mark, so the row keeps its length.
std::vector<std::string> row(const IndexRecord& record, bool marks) {
  std::vector<std::string> r = {shownWord(record), std::to_string(record.total)};
  for (int p = 1; p <= parts(); ++p) r.push_back(std::to_string(partFrequency(record, p)));
  if (marks)
    for (int p = 1; p <= parts(); ++p)
      r.push_back(p <= record.fieldCount ? record.mark[static_cast<std::size_t>(p)].str() : std::string());
  return r;
}

// The ALP passes of a hierarchical listing: the frequencies `from` down to
// the lower bound, each in alphabetical order, f giving the frequency a
// record is listed under.
template <typename Frequency>
bool alpPasses(std::int64_t from, Frequency f, const std::function<void(const IndexRecord&)>& keep) {
  const ListingState& l = listingState();
  // The whole ALP file is read once per pass. Bounds 1 to 2 give a pass for 2, then one for 1;
  // with a lower bound of 5 and from at 2, no pass runs and the result is still true.
  for (std::int64_t pass = from; pass >= l.freqLow; --pass) {
    const bool ok = Index_ReadRecords("ALP", [&](const IndexRecord& record) {
      const std::int64_t n = f(record);
      if (n >= l.freqLow && n <= l.freqHigh && n == pass) keep(record);
      return true;
    });
    if (!ok) return false;
  }
  return true;
}

bool alphabetical(ExportTable& table) {
  const std::string& start = listingState().startWord.str();
  table.name = "index-alphabetique";
  table.header = header(false);
  return Index_ReadRecords("ALP", [&](const IndexRecord& record) {
    if (start.empty() || Index_Compare(record.word.view(), start) != IndexOrder::before)
      table.rows.push_back(row(record, false));
    return true;
  });
}

bool hierarchical(ExportTable& table, bool marks) {
  const ListingState& l = listingState();
  table.name = marks ? "specificites-index" : "index-hierarchique";
  table.header = header(marks);
  const auto keep = [&](const IndexRecord& record) { table.rows.push_back(row(record, marks)); };
  // The frequency bounds play no part here: the HIE file alone is read, and every record is kept.
  if (marks)
    return Index_ReadRecords("HIE", [&](const IndexRecord& record) {
      keep(record);
      return true;
    });
  std::int64_t from = l.freqHigh;
  // With bounds 2 to 5, HIE gives the totals 5 to 3, then a single ALP pass gives 2. When the
  // upper bound is 2 or less, HIE is skipped and the passes start at that bound.
  if (l.freqHigh > 2) {
    const bool ok = Index_ReadRecords("HIE", [&](const IndexRecord& record) {
      if (record.total < l.freqLow) return false;  // the file goes by decreasing frequency
      if (record.total <= l.freqHigh) keep(record);
      return true;
    });
    if (!ok) return false;
    from = 2;
  }
  return alpPasses(from, [](const IndexRecord& record) { return record.total; }, keep);
}

bool common(ExportTable& table) {
  table.name = "mots-communs";
  table.header = header(false);
  const std::string extension = File_Exists(indexFileName("FCO")) ? "FCO" : "ALP";
  return Index_ReadRecords(extension, [&](const IndexRecord& record) {
    // The test is needed for the ALP file, which also holds words missing from some parts; it is
    // applied to FCO as well.
    if (record.allPartsPresent) table.rows.push_back(row(record, false));
    return true;
  });
}

bool partAlphabetical(ExportTable& table) {
  const ListingState& l = listingState();
  const int p = l.chosenPart;
  table.name = std::string(l.exclusiveForms ? "formes-originales-partie-" : "index-alphabetique-partie-") +
               std::to_string(p);
  table.header = header(false);
  return Index_ReadRecords("ALP", [&](const IndexRecord& record) {
    const std::int64_t f = partFrequency(record, p);
    // For exclusive forms, a word with 4 of its 4 occurrences in the part is kept, one with 4 of 6
    // is dropped.
    if (f != 0 && (!l.exclusiveForms || f == record.total)) table.rows.push_back(row(record, false));
    return true;
  });
}

bool partHierarchical(ExportTable& table) {
  const ListingState& l = listingState();
  const int p = l.chosenPart;
  table.name = "index-hierarchique-partie-" + std::to_string(p);
  table.header = header(false);
  std::int64_t from = l.freqHigh;
  if (l.freqHigh > 2) {
    // The records of H<p> give the frequency in the part alone: the rest of
    // each row comes from the alphabetical index.
    std::vector<std::string> words;
    // The vector keeps the order of the H file, which sets the order of the rows; the map only
    // serves lookups, having no order of its own.
    std::unordered_map<std::string, std::int64_t> frequencies;
    const bool ok = Index_ReadRecords("H" + std::to_string(p), [&](const IndexRecord& record) {
      const std::int64_t f = record.lastValue;
      if (f >= l.freqLow && f <= l.freqHigh) {
        words.push_back(record.word.str());
        frequencies.emplace(record.word.str(), f);
      }
      return true;
    });
    if (!ok) return false;
    std::unordered_map<std::string, IndexRecord> records;
    // When no word fell between the bounds, the ALP file is not read for this step.
    if (!words.empty() && !Index_ReadRecords("ALP", [&](const IndexRecord& record) {
          if (frequencies.contains(record.word.str())) records.emplace(record.word.str(), record);
          return true;
        }))
      return false;
    for (const std::string& w : words) {
      const auto found = records.find(w);
      if (found != records.end()) {
        table.rows.push_back(row(found->second, false));
      } else {  // a word the alphabetical index lacks: its frequency in the part alone
        IndexRecord alone;
        alone.word = w;
        // partFrequency reads column p only if fieldCount reaches it; the parts after p then come
        // out as 0.
        alone.fieldCount = p;
        alone.partFreq[static_cast<std::size_t>(p)] = frequencies[w];
        alone.total = frequencies[w];
        table.rows.push_back(row(alone, false));
      }
    }
    from = 2;
  }
  // A word absent from the part has frequency 0, which no pass reaches as long as the lower bound
  // is at least 1.
  return alpPasses(from, [p](const IndexRecord& record) { return partFrequency(record, p); },
                   [&](const IndexRecord& record) { table.rows.push_back(row(record, false)); });
}

std::string rounded(double v) {
  // Infinities and NaN become 0, and the clamp below keeps the value within what llround can
  // return.
  if (!std::isfinite(v)) return "0";
  return std::to_string(std::llround(std::clamp(v, -1e15, 1e15)));
}

}  // namespace

bool Index_ReadFile(std::string_view extension, const std::function<void(const std::uint8_t*, std::size_t)>& take) {
  FileHandle handle = 0;
  if (!File_OpenRead(indexFileName(extension), handle)) return false;
  const std::int64_t size = File_Size(handle);
  std::vector<std::uint8_t> chunk(chunkSize);
  std::int64_t taken = 0;
  bool ok = true;
  for (;;) {
    std::uint16_t got = 0;
    ok = File_Read(handle, chunk.data(), static_cast<std::uint16_t>(chunk.size()), got);
    if (!ok || got == 0) break;
    taken += got;
    std::size_t n = got;
    // Only the chunk that reaches the file size is searched, so an earlier 1Ah is passed on as
    // data. In a file of 40000 bytes, the first 32768 go through unsearched and the last 7232 are
    // cut at the mark.
    if (taken >= size) {
      const auto mark = std::find(chunk.begin(), chunk.begin() + got, endOfFileMark);
      n = static_cast<std::size_t>(mark - chunk.begin());
    }
    take(chunk.data(), n);
    if (n < got) break;
  }
  // The file is closed after a failed read too, and a failed close alone also makes the result
  // false.
  const bool closed = File_Close(handle);
  return ok && closed;
}

bool Index_ReadRecords(std::string_view extension, const std::function<bool(const IndexRecord&)>& take) {
  // The parser lives outside the chunk handler, so a record split between two chunks is still put
  // together.
  IndexParser parser;
  IndexParser_Start(parser, programState().partColumnWidth);
  bool going = true;
  return Index_ReadFile(extension, [&](const std::uint8_t* data, std::size_t n) {
    // Once take returns false, the remaining bytes are read but no longer parsed; stopping this
    // way is not a failure, and the result tells only how the file reading went.
    for (std::size_t i = 0; i < n && going; ++i)
      if (IndexParser_Feed(parser, data[i])) going = take(parser.record);
  });
}

bool Index_ExportRows(ExportTable& table) {
  switch (programState().menuChoice) {
    case 4: return alphabetical(table);
    case 5: return hierarchical(table, false);
    case 6: return common(table);
    case 7: return partAlphabetical(table);
    case 8: return partHierarchical(table);
    case 10: return hierarchical(table, true);
    // Any other entry leaves the table untouched and counts as success.
    default: return true;
  }
}

bool Freq_ExportRows(ExportTable& table) {
  const ProgramState& s = programState();
  const CorpusTables& t = corpusTables();
  table.name = "tableau-frequences";
  table.header = {s.partWordCaps.str(), "MOTS", "OCCURRENCES"};
  // The heading of the first column as the table shows it, without its blanks.
  std::string& heading = table.header.front();
  // For a heading made only of blanks the search returns npos, which min turns into the full
  // length, leaving an empty heading.
  heading.erase(0, std::min(heading.find_first_not_of(' '), heading.size()));
  while (!heading.empty() && heading.back() == ' ') heading.pop_back();
  // With a single part, its row would stand beside the total for the same corpus, so only TOTAL is
  // written.
  if (s.partCount > 1)
    for (int p = 1; p <= parts(); ++p) {
      const auto& r = t.staTable[static_cast<std::size_t>(p)];
      table.rows.push_back({partLabel(p), rounded(r[2]), rounded(r[1])});
    }
  table.rows.push_back({"TOTAL", rounded(t.staTable[staRows][2]), rounded(t.corpusTotal)});
  return true;
}

const ReportSource& Index_ExportSource() {
  // Built once, on the first call, from a copy, so the source shared by the other reports keeps
  // its own exportRows.
  static const ReportSource source = [] {
    ReportSource s = Index_ReportSource();
    s.exportRows = Index_ExportRows;
    return s;
  }();
  return source;
}

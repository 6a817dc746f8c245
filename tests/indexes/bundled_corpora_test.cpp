// Every listing of the bundled corpora, page after page, against counts made
// here from the annotated text itself: each annotated word counts once under
// its key (the text before "/" in its braces, spaces shown as "+") in the part
// whose tag is in force.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "index_fixture.h"
#include "indexes/frequency_table.h"
#include "search/annotated_text.h"

namespace {

using Counts = std::map<std::string, std::vector<std::int64_t>>;  // code page 437 word -> count per part

// One row of a listing, either counted from the text or read off the screen. Both sides are
// reduced to this form so that they can be sorted and compared as lists.
struct Line {
  std::string word;  // UTF-8, as shown
  std::vector<std::int64_t> numbers;
  // The numbers take part in the order because two keys can show the same word once their markup
  // is removed. Without them such lines could sort differently on the two sides.
  bool operator<(const Line& o) const { return std::tie(word, numbers) < std::tie(o.word, o.numbers); }
  bool operator==(const Line& o) const = default;
  // GoogleTest calls this to print a line when a comparison fails, instead of dumping its bytes.
  friend void PrintTo(const Line& l, std::ostream* os) {
    *os << l.word;
    for (const auto n : l.numbers) *os << " " << n;
  }
};

std::string trimRight(std::string s) {
  // On a text of spaces alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // text is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The inside of the work frame on one screen row.
std::string insideFrame(const std::string& row) {
  // The bar takes three bytes in UTF-8, so it is matched and removed as a string and not as one
  // char.
  const std::string bar = "│";
  std::string r = row;
  if (r.compare(0, bar.size(), bar) == 0) r.erase(0, bar.size());
  // The search runs from the right, so a bar inside the row stays and the frame's right bar goes
  // together with whatever follows it.
  const std::size_t right = r.rfind(bar);
  if (right != std::string::npos) r.erase(right);
  return r;
}

// The first n characters of a UTF-8 text, and the rest.
std::pair<std::string, std::string> splitChars(const std::string& s, std::size_t n) {
  std::size_t i = 0, chars = 0;
  // The inner loop swallows the continuation bytes (binary 10xxxxxx), so a character is never cut
  // in two: one character of "été" takes two bytes. A text shorter than n comes back whole with an
  // empty rest.
  while (i < s.size() && chars < n) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    ++chars;
  }
  return {s.substr(0, i), s.substr(i)};
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Sets the program on one bundled corpus, named by the test parameter, and counts its text
// independently. The tests drive the menu entries with typed keys, read the captured screens back
// into lines, and compare them with counts_.
class BundledCorpusTest : public IndexTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    const char* dir = std::getenv("SERMOTA_BUILD_DIR");
    const std::string base = GetParam();
    if (dir == nullptr || !std::filesystem::exists(std::string(dir) + "/" + base + ".HIE")) {
      // Skipping inside SetUp leaves it at once, and GoogleTest then doesn't run the test body, so
      // no test works with empty counts.
      GTEST_SKIP() << "corpus " << base << " absent du dossier de build (test sauté)";
    }
    programState().dataDir = std::string(dir) + "/";
    programState().corpusBase = base;
    // Parts: name/label/value per line.
    std::vector<std::vector<std::string>> parts;
    std::istringstream par(fileBytes(std::string(dir) + "/" + base + ".PAR"));
    for (std::string line; std::getline(par, line);) {
      // getline cuts at the line feed and leaves the carriage return, which would otherwise end up
      // in the value and keep it from matching a tag.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      std::vector<std::string> fields;
      for (std::size_t i = 0;;) {
        const std::size_t slash = line.find('/', i);
        // At the last field slash is npos, so the length is huge and substr takes what remains of
        // the line.
        fields.push_back(line.substr(i, slash - i));
        if (slash == std::string::npos) break;
        i = slash + 1;
      }
      parts.push_back(fields);
    }
    // The table is emptied first and then filled directly, from index 1. Fields 0 to 2 are read
    // without a check, so a line of the PAR file needs at least two "/".
    setParts({});
    ProgramState& s = programState();
    s.partCount = static_cast<std::int32_t>(parts.size());
    for (std::size_t p = 0; p < parts.size(); ++p) {
      s.partTable[p + 1].partName = parts[p][0];  // already code page 437
      s.partTable[p + 1].partLabel = parts[p][1];
      s.partTable[p + 1].partValue = parts[p][2];
    }
    // The columns of the parts and one more for the total share 52 characters. Two parts give 52 /
    // 3 = 17 each.
    s.partColumnWidth = 52 / (s.partCount + 1);
    // This must come last, since the count compares tags with the part values set above and sizes
    // its vectors by partCount.
    countText(fileBytes(std::string(dir) + "/" + base + ".TLM"));
  }

  // Walks the text once, with part holding the number of the part in force. It stays 0 until a tag
  // equals the value of a part, and a tag that equals none leaves the current part in force.
  void countText(const std::string& tlm) {
    const ProgramState& s = programState();
    std::size_t part = 0;
    for (std::size_t i = 0; i < tlm.size(); ++i) {
      if (tlm[i] == '<') {
        const std::size_t end = tlm.find('>', i);
        const std::string tag = tlm.substr(i + 1, end - i - 1);
        for (int p = 1; p <= s.partCount; ++p)
          if (tag == s.partTable[static_cast<std::size_t>(p)].partValue.str()) part = static_cast<std::size_t>(p);
        // Jumping to the closing sign keeps the inside of a tag from being read as text.
        i = end;
      } else if (tlm[i] == '{') {
        // Only the outer brace is passed over; the next turn meets the inner one and reads its
        // word as usual.
        if (i + 1 < tlm.size() && tlm[i + 1] == '{') continue;  // a group: its words follow
        const std::size_t slash = tlm.find('/', i), close = tlm.find('}', i);
        std::string key = tlm.substr(i + 1, slash - i - 1);
        // "{res publica/...}" is counted under "res+publica", the form the listings show.
        std::replace(key.begin(), key.end(), ' ', '+');
        auto& c = counts_[key];
        // The entry is made even before the first part tag, so such a word is listed with zeros.
        // For a word already met the resize changes nothing.
        c.resize(static_cast<std::size_t>(s.partCount), 0);
        if (part > 0) ++c[part - 1];
        i = close;
      }
    }
  }

  static std::int64_t total(const std::vector<std::int64_t>& c) {
    std::int64_t t = 0;
    for (const auto v : c) t += v;
    return t;
  }

  // Every row of results shown by the viewer from wait screen `from` on,
  // page after page, up to the page with the end message: rows
  // first..first+count-1 of each page.
  static std::vector<std::string> collect(std::size_t from, int first, int count) {
    std::vector<std::string> out;
    // Screens are kept in the order in which the program waited for a key, so one listing gives
    // several, mixed with those of its questions.
    const auto& screens = backend().waitScreens();
    for (std::size_t n = from; n < screens.size(); ++n) {
      const std::vector<std::string> rows = rowsOf(screens[n]);
      // A viewer page is known by the help key on its bottom row. Questions and messages lack it
      // and are passed over.
      if (rows.size() < 25 || rows[24].find("F1 AIDE") == std::string::npos) continue;
      for (int r = first; r < first + count; ++r) {
        // Screen rows count from 1 and the vector from 0.
        const std::string inside = trimRight(insideFrame(rows[static_cast<std::size_t>(r - 1)]));
        if (!inside.empty()) out.push_back(inside);
      }
      // Returning at the first end message keeps the last page from being collected again when
      // surplus PgDn keys follow it.
      if (rows[22].find("Fin de l") != std::string::npos) return out;
    }
    // The failure is recorded without stopping, and the rows found so far still go to the
    // comparison.
    ADD_FAILURE() << "no end message";
    return out;
  }

  // Reads rows of the form word, count per part, total. The word is taken by its width of 25
  // characters, not by its first space, so its length can't shift the numbers.
  static std::vector<Line> fullLines(const std::vector<std::string>& rows) {
    std::vector<Line> out;
    for (const std::string& row : rows) {
      const auto [word, rest] = splitChars(row, 25);
      Line l{trimRight(word), {}};
      for (const std::string& n : words(rest)) l.numbers.push_back(std::stoll(n));
      out.push_back(l);
    }
    return out;
  }

  // Reads rows that hold several pairs of word and count side by side. Splitting at spaces works
  // because a key has "+" where the text had a space, so a word is always one piece.
  static std::vector<Line> cells(const std::vector<std::string>& rows) {
    std::vector<Line> out;
    for (const std::string& row : rows) {
      const auto w = words(row);
      for (std::size_t i = 0; i + 1 < w.size(); i += 2) out.push_back({w[i], {std::stoll(w[i + 1])}});
    }
    return out;
  }

  // The whole-corpus listings show words without index markup and the listings of one part show
  // them with it. The tests pick the flag to match.
  static std::string shown(const std::string& word, bool markupRemoved) {
    std::string w = word;
    if (markupRemoved) removeIndexMarkup(w);
    return cp437ToUtf8(w);
  }

  // The code page 437 word of a line, for the collation checks.
  std::string rawOf(const Line& l, bool markupRemoved) const {
    // The collation works on code page 437 keys, while a screen gives UTF-8, perhaps with markup
    // removed. The key is therefore found by showing each one again. If two keys look alike, the
    // first in map order is returned.
    for (const auto& [w, c] : counts_)
      if (shown(w, markupRemoved) == l.word) return w;
    return "?";
  }

  // Adjacent lines in collation order.
  void expectAlphabetical(const std::vector<Line>& lines, bool markupRemoved) const {
    // The order must be strict, so a word listed twice in a row fails too. A failed ASSERT leaves
    // this helper only, and the calling test goes on.
    for (std::size_t i = 1; i < lines.size(); ++i)
      ASSERT_EQ(Index_Compare(rawOf(lines[i - 1], markupRemoved), rawOf(lines[i], markupRemoved)), IndexOrder::before)
          << lines[i - 1].word << " / " << lines[i].word;
  }

  static std::string pages() {
    std::string keys;
    // The key count is fixed, so it must exceed the pages of the longest listing; otherwise F3
    // leaves before the end message and collect reports a failure.
    for (int i = 0; i < 80; ++i) keys += "<PgDn>";
    return keys + "<F3>";
  }

  static std::string downs(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "<Down>";
    return keys;
  }

  // Taken just before an entry is run, this is the index of the first screen that entry will
  // produce, so collect doesn't read an earlier listing again.
  std::size_t firstScreen() const { return backend().waitScreens().size(); }

  // One element per distinct word, with part p at index p - 1 of its vector.
  Counts counts_;
};

TEST_P(BundledCorpusTest, WholeCorpusListingsAgreeWithTheText) {
  const int parts = programState().partCount;
  ASSERT_GT(parts, 1);
  std::vector<Line> expected;
  for (const auto& [w, c] : counts_) {
    Line l{shown(w, true), c};
    // The total goes last, where the listings show it, and the order checks below read it with
    // back().
    l.numbers.push_back(total(c));
    expected.push_back(l);
  }

  // Alphabetical index.
  runEntry(4, Index_Alphabetical, "O" + pages());
  std::vector<std::string> rows = collect(0, 5, 18);
  std::vector<Line> alphabetical = fullLines(rows);
  // The order is checked on the rows as shown, before any sorting. The contents are compared
  // afterwards on sorted copies, because the byte order of Line differs from the collation.
  expectAlphabetical(alphabetical, true);
  std::vector<Line> sorted = alphabetical, want = expected;
  std::sort(sorted.begin(), sorted.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(sorted, want);

  // Hierarchical index: decreasing totals, words of frequency 2 and 1 in
  // alphabetical order.
  resetReport();
  resetCorpusTables();
  std::size_t before = firstScreen();
  runEntry(5, Index_Hierarchical, "O" + pages());
  rows = collect(before, 5, 18);
  const std::vector<Line> hierarchical = fullLines(rows);
  for (std::size_t i = 1; i < hierarchical.size(); ++i)
    ASSERT_GE(hierarchical[i - 1].numbers.back(), hierarchical[i].numbers.back()) << hierarchical[i].word;
  // Only totals of 2 and 1 are held to alphabetical order; higher totals that are equal may stand
  // in any order.
  std::vector<Line> low;
  for (const Line& l : hierarchical)
    if (l.numbers.back() <= 2) low.push_back(l);
  for (std::size_t i = 1; i < low.size(); ++i) {
    // Where the total drops from 2 to 1 the alphabet starts again, so that pair isn't compared.
    if (low[i - 1].numbers.back() != low[i].numbers.back()) continue;
    ASSERT_EQ(Index_Compare(rawOf(low[i - 1], true), rawOf(low[i], true)), IndexOrder::before) << low[i].word;
  }
  sorted = hierarchical;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, want);

  // Words common to all parts.
  std::vector<Line> common;
  // The numbers include the total, which is above zero whenever a part's count is, so it doesn't
  // change the choice.
  for (const Line& l : expected)
    if (std::all_of(l.numbers.begin(), l.numbers.end(), [](std::int64_t v) { return v > 0; })) common.push_back(l);
  resetReport();
  before = firstScreen();
  runEntry(6, Index_Common, pages());
  rows = collect(before, 5, 18);
  const std::vector<Line> shownCommon = fullLines(rows);
  expectAlphabetical(shownCommon, true);
  sorted = shownCommon;
  std::sort(sorted.begin(), sorted.end());
  std::sort(common.begin(), common.end());
  EXPECT_EQ(sorted, common);
  // Two empty lists would be equal, so this makes sure that the comparison had something to
  // compare.
  EXPECT_FALSE(common.empty());
}

TEST_P(BundledCorpusTest, ListingsOfEachPartAgreeWithTheText) {
  const int parts = programState().partCount;
  for (int p = 1; p <= parts; ++p) {
    SCOPED_TRACE("part " + std::to_string(p));
    std::vector<Line> want, wantOriginal;
    for (const auto& [w, c] : counts_) {
      const std::int64_t f = c[static_cast<std::size_t>(p - 1)];
      if (f > 0) want.push_back({shown(w, false), {f}});
      // A word is original to a part when its count there equals its total. Counts of 3 and 0 make
      // it original to part 1, while 3 and 1 don't.
      if (f > 0 && f == total(c)) wantOriginal.push_back({shown(w, false), {f}});
    }
    std::sort(want.begin(), want.end());
    std::sort(wantOriginal.begin(), wantOriginal.end());

    for (const bool original : {false, true}) {
      SCOPED_TRACE(original ? "original forms" : "all words");
      resetReport();
      const std::size_t before = firstScreen();
      // From the first entry, p - 1 Downs reach part p. After the listing is left, parts + 1 - p
      // more reach the entry after the last part: with 4 parts and p = 3, two Downs and then two
      // again, to entry 5.
      runEntry(7, Index_PartAlphabetical,
               downs(p - 1) + "<Enter>" + (original ? "O" : "N") + pages() + downs(parts + 1 - p) + "<Enter>");
      const std::vector<std::string> rows = collect(before, 7, 16);
      std::vector<Line> shownCells = cells(rows);
      expectAlphabetical(shownCells, false);
      std::sort(shownCells.begin(), shownCells.end());
      EXPECT_EQ(shownCells, original ? wantOriginal : want);
      // No key may be left over, which shows that the dialogue asked its questions in the order
      // the script answers them.
      EXPECT_EQ(keysLeft(), 0u);
    }

    resetReport();
    const std::size_t before = firstScreen();
    runEntry(8, Index_PartHierarchical, downs(p - 1) + "<Enter>O" + pages());
    const std::vector<std::string> rows = collect(before, 7, 16);
    std::vector<Line> shownCells = cells(rows);
    // Equal counts may stand in any order here; only a rise from one cell to the next fails. The
    // cells are checked in the order they were read, row by row from left to right.
    for (std::size_t i = 1; i < shownCells.size(); ++i)
      ASSERT_GE(shownCells[i - 1].numbers[0], shownCells[i].numbers[0]) << shownCells[i].word;
    std::sort(shownCells.begin(), shownCells.end());
    EXPECT_EQ(shownCells, want);
    EXPECT_EQ(keysLeft(), 0u);
  }
}

TEST_P(BundledCorpusTest, FrequencyTableAgreesWithTheText) {
  const int parts = programState().partCount;
  std::vector<std::int64_t> distinct(static_cast<std::size_t>(parts), 0), occurrences(distinct);
  for (const auto& [w, c] : counts_)
    for (int p = 0; p < parts; ++p) {
      // The comparison adds 1 when the word occurs in the part at all, whatever its count.
      distinct[static_cast<std::size_t>(p)] += c[static_cast<std::size_t>(p)] > 0;
      occurrences[static_cast<std::size_t>(p)] += c[static_cast<std::size_t>(p)];
    }
  std::int64_t all = 0;
  for (const auto v : occurrences) all += v;
  runEntry(9, Freq_Table, "<F3>");
  const std::vector<std::string> rows = rowsOf(backend().waitScreens().back());
  // The last turn, p equal to parts, reads the total. With two parts the rows are at indexes 5 and
  // 6, the rule is at 7 and the total at 8.
  for (int p = 0; p <= parts; ++p) {
    // Part rows from screen row 6, the total two rows after the last.
    const std::string row = rows[static_cast<std::size_t>(p < parts ? 5 + p : 6 + parts)];
    // The frame's bar, the margin, then the three cells of the table.
    std::vector<std::string> cellsOfRow;
    const std::string bar = "│";
    // Cutting at the bars gives piece 0 before the frame, 1 the margin, 2 the label, 3 the words
    // and 4 the occurrences, whatever the spacing inside the cells.
    for (std::size_t i = 0;;) {
      const std::size_t next = row.find(bar, i);
      cellsOfRow.push_back(row.substr(i, next - i));
      if (next == std::string::npos) break;
      i = next + bar.size();
    }
    ASSERT_GE(cellsOfRow.size(), 5u) << row;
    const std::int64_t w = std::stoll(cellsOfRow[3]);
    const std::int64_t o = std::stoll(cellsOfRow[4]);
    if (p < parts) {
      EXPECT_EQ(w, distinct[static_cast<std::size_t>(p)]) << row;
      EXPECT_EQ(o, occurrences[static_cast<std::size_t>(p)]) << row;
    } else {
      // Distinct words can't be summed over the parts: a word found in two parts counts once in
      // the corpus. Occurrences do add up.
      EXPECT_EQ(w, static_cast<std::int64_t>(counts_.size())) << row;
      EXPECT_EQ(o, all) << row;
    }
  }
}

// GoogleTest expands the suite when the program starts, so a TEST_P defined further down also runs
// for both corpora.
INSTANTIATE_TEST_SUITE_P(Corpora, BundledCorpusTest, ::testing::Values("CATILINA", "TEXTELAT"));

}  // namespace

namespace {

// After the end of a listing that can be scrolled back, PgUp shows the page
// before the last again and PgDn the last page with its end message.
TEST_P(BundledCorpusTest, PageUpAfterTheEndOfTheCommonWords) {
  std::string keys;
  for (int i = 0; i < 30; ++i) keys += "<PgDn>";
  runEntry(6, Index_Common, keys + "<PgUp><PgDn><F3>");
  EXPECT_EQ(keysLeft(), 0u);
  const auto& screens = backend().waitScreens();
  // Finds the first page with the end message; the surplus PgDn keys may add more screens after
  // it.
  std::size_t end = 0;
  while (end < screens.size() && rowsOf(screens[end])[22].find("Fin de l") == std::string::npos) ++end;
  ASSERT_LT(end, screens.size());
  // With a single page there is nothing to go back to, and end - 1 below would wrap around.
  if (end == 0) GTEST_SKIP() << "les mots communs tiennent sur une page";
  // Rows 5 to 23, which take in the end message on row 23. A page shown again without its message,
  // or with one it shouldn't have, therefore fails.
  auto zone = [&](std::size_t n) {
    const std::vector<std::string> rows = rowsOf(screens[n]);
    return std::vector<std::string>(rows.begin() + 4, rows.begin() + 23);
  };
  // The final two screens are those after PgUp and after PgDn, since F3 leaves the viewer without
  // another wait.
  const std::size_t last = screens.size() - 1;
  EXPECT_EQ(zone(last - 1), zone(end - 1));
  EXPECT_EQ(zone(last), zone(end));
}

}  // namespace

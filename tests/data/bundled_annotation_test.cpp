// The annotation of the bundled corpora keeps the rules a search relies on:
// a person code holds the number too, so it never contradicts the number
// position; every personal pronoun has its person; a gerund is singular.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the word annotations of two corpus texts against a table of rules. The parameterised test
// runs once per corpus name: it loads the source text, cuts it into key and code pairs, then
// passes each pair through each rule. A rule has a filter that picks the words it concerns and a
// condition those words must meet. Both read the analysis through code(), which relies on the
// parser having brought the codes to ten characters.
struct Word {
  std::string key;
  std::string codes;  // the ten positions, "0" where the text leaves one out
};

// The annotated words of a text: "{key/analysis}" and "{{key/analysis}";
// the linked-word offsets after "@" are dropped.
std::vector<Word> annotatedWords(const std::string& text) {
  std::vector<Word> words;
  for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open)) {
    std::size_t start = open + 1;
    if (start < text.size() && text[start] == '{') ++start;
    const std::size_t slash = text.find('/', start), close = text.find('}', start);
    // A group with no slash before its closing brace, or no closing brace, ends the scan; the
    // words read so far are kept.
    if (slash == std::string::npos || close == std::string::npos || slash > close) break;
    Word w{text.substr(start, slash - start), text.substr(slash + 1, close - slash - 1)};
    w.codes = w.codes.substr(0, w.codes.find('@'));
    // Cuts or pads to ten, so "47@3" becomes "4700000000" and positions 1 to 10 can all be read.
    w.codes.resize(10, '0');
    words.push_back(w);
    open = close + 1;
  }
  return words;
}

std::string readSource(const std::string& name) {
  // A file that can't be opened yields an empty text, which then fails the word count check in the
  // test.
  std::ifstream in(std::string(SERMOTA_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Positions count from 1, as in the annotation, hence the shift to a string index.
char code(const Word& w, int position) { return w.codes[static_cast<std::size_t>(position - 1)]; }

bool personalPronoun(const Word& w) { return code(w, 1) == '4' && code(w, 2) == '7'; }

struct Rule {
  const char* what;
  std::function<bool(const Word&)> applies;
  std::function<bool(const Word&)> holds;
};

// Person codes up to 3 go with number 1 (singular), higher ones with another number: person 2 with
// number 1 passes, person 4 with number 1 fails.
const std::vector<Rule> rules = {
    {"a personal pronoun has a person", personalPronoun, [](const Word& w) { return code(w, 7) != '0'; }},
    {"a personal pronoun has a number", personalPronoun, [](const Word& w) { return code(w, 5) != '0'; }},
    {"the person code agrees with the number",
     [](const Word& w) { return code(w, 7) != '0' && code(w, 5) != '0'; },
     [](const Word& w) { return (code(w, 7) <= '3') == (code(w, 5) == '1'); }},
    {"ego, tu, nos, vos have the person of their form",
     [](const Word& w) { return personalPronoun(w) && (w.key == "ego" || w.key == "tu" || w.key == "nos" || w.key == "vos"); },
     [](const Word& w) {
       // The last branch can only mean "vos", because the filter admits just these four keys.
       const char expected = w.key == "ego" ? '1' : w.key == "tu" ? '2' : w.key == "nos" ? '4' : '5';
       return code(w, 7) == expected;
     }},
    {"the reflexive is of the third person", [](const Word& w) { return personalPronoun(w) && w.key == "sui"; },
     [](const Word& w) { return code(w, 7) == '3' || code(w, 7) == '6'; }},
    {"a gerund is singular", [](const Word& w) { return code(w, 1) == '1' && code(w, 9) == '7'; },
     [](const Word& w) { return code(w, 5) == '1'; }},
};

class BundledAnnotationTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BundledAnnotationTest, KeepsTheRulesOfPersonAndNumber) {
  const std::vector<Word> words = annotatedWords(readSource(std::string(GetParam()) + ".TLM"));
  // Stops here on a missing or barely parsed text, before the rules run on too few words.
  ASSERT_GT(words.size(), 1000u);
  for (const Rule& rule : rules) {
    SCOPED_TRACE(rule.what);
    int applied = 0;
    for (const Word& w : words) {
      if (!rule.applies(w)) continue;
      ++applied;
      EXPECT_TRUE(rule.holds(w)) << w.key << "/" << w.codes;
    }
    // A rule that matched no word would otherwise pass without having checked anything.
    EXPECT_GT(applied, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Corpora, BundledAnnotationTest, ::testing::Values("CATILINA", "TEXTELAT"));

}  // namespace

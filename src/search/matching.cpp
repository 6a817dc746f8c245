// The matching engine: selections against the annotated words of a sentence.
#include "search/matching.h"

#include <algorithm>
#include <charconv>

#include "search/annotated_text.h"

namespace {
// Tests the words of a sentence one by one against the selections and keeps the result in one
// shared record. Each word is counted, then goes to the first selection that accepts it, which
// colours that word and the words its links name. At the end of the sentence decideSentence
// combines what the selections matched, and resetSentence must run before the next sentence so
// that indexes start again from 1. Compiled selections are a faster form of the same test; they
// are used once compileSelections has run and are dropped by resetMatching.
MatchState match;

bool contains(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// Marks word k with selection s when k is a word of the hit table.
void mark(std::int32_t k, int s) {
  // Link offsets can point before the first word or past the table, and such marks are dropped.
  // Otherwise the last mark on a word wins.
  if (k < 1 || k > hitTableSize) return;
  match.hitTable[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(s);
  match.highestHit = std::max(match.highestHit, k);
}

// One item of a linked-word list as a signed offset; false when it does not
// convert entirely.
bool linkOffset(std::string_view item, std::int32_t& offset) {
  // Four characters hold a sign and three digits, enough for offsets such as "+999" within the hit
  // table.
  if (item.empty() || item.size() > 4) return false;
  // from_chars reads a minus sign but not a plus sign, so the plus is removed first. A second
  // plus, or a plus alone, is then refused.
  if (item.front() == '+') item.remove_prefix(1);
  if (item.empty() || item.front() == '+') return false;
  const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), offset);
  // Both tests are needed: "3a" converts to 3 without an error but stops before the end of the
  // item.
  return ec == std::errc{} && end == item.data() + item.size();
}

// u and v, i and j are one letter each (divido finds diuido, iam finds jam);
// capitals stay apart from small letters.
char foldUV(char c) {
  switch (c) {
    case 'v': return 'u';
    case 'V': return 'U';
    case 'j': return 'i';
    case 'J': return 'I';
    default: return c;
  }
}

// Offsets count from the current word: at word 5, the links "+1@-2" mark words 6 and 3. An item
// that does not convert is passed over and the rest are still read, and empty links mark nothing.
void markLinks(int s, std::string_view links) {
  while (true) {
    const std::size_t at = links.find('@');
    std::int32_t offset = 0;
    if (linkOffset(links.substr(0, at), offset)) mark(match.wordIndex + offset, s);
    if (at == std::string_view::npos) break;
    links.remove_prefix(at + 1);
  }
}
}  // namespace

bool sameWord(std::string_view listed, std::string_view key) {
  // "fat*" stands for every key that begins with "fat"; a lone "*" is a word.
  // u and v, i and j are one letter on both sides.
  const bool prefix = listed.size() > 1 && listed.back() == '*';
  // From here on the star is gone and only the length rule differs: a prefix needs a key at least
  // as long, a full word one of equal length. "diui*" leaves "diui", which accepts "divido"
  // because v folds to u.
  if (prefix) listed.remove_suffix(1);
  if (prefix ? key.size() < listed.size() : key.size() != listed.size()) return false;
  for (std::size_t i = 0; i < listed.size(); ++i)
    if (foldUV(listed[i]) != foldUV(key[i])) return false;
  return true;
}

MatchState& matchState() { return match; }
void resetMatching() { match = MatchState{}; }

bool selectionAccepts(const Selection& sel, std::string_view key, std::string_view codes) {
  // Stays false when no criterion is ticked, so an empty selection accepts nothing instead of
  // everything.
  bool anyTicked = false;
  for (int k = 1; k <= criterionMax; ++k) {
    if (!sel.criterionTicked[static_cast<std::size_t>(k)]) continue;
    anyTicked = true;
    if (k == criterionWords) {
      bool found = false;
      const int count = std::min<int>(sel.wordCount, maxWords);
      for (int w = 1; w <= count && !found; ++w) found = sameWord(sel.words[static_cast<std::size_t>(w)].view(), key);
      if (!found) return false;
      continue;
    }
    const auto p = static_cast<std::size_t>(analysisPosition(k));
    // An analysis too short to reach the position fails the criterion; this also guarantees that
    // codes[0] exists in the tests below.
    if (codes.size() < p) return false;
    // Position 2 holds a subtype for other parts of speech, so without this test a pronoun's
    // subtype '1' would pass for the first conjugation.
    if (k == criterionConjugation && codes[0] != posVerb) return false;
    if (!contains(sel.criterionCodes[static_cast<std::size_t>(k)], codes[p - 1])) return false;
    // Subtypes narrow the part of speech of this word only. With adjectives limited to subtype
    // '2', "52" passes and "51" fails, while a chosen noun is unaffected. Verbs are exempt because
    // their position 2 is the conjugation.
    if (k == criterionPartOfSpeech && codes[0] != posVerb) {
      const char pos = codes[0];
      // Only a digit can index the subtype array.
      if (pos >= '0' && pos <= '9') {
        const BString<12>& subtypes = sel.subtypeCodes[static_cast<std::size_t>(pos - '0')];
        if (!subtypes.empty() && (codes.size() < 2 || !contains(subtypes, codes[1]))) return false;
      }
    }
  }
  return anyTicked;
}

void compileSelections() {
  const SelectionState& sels = selectionState();
  for (int s = 1; s <= maxSelections; ++s) {
    const Selection& sel = sels.selections[static_cast<std::size_t>(s)];
    CompiledSelection& c = match.compiled[static_cast<std::size_t>(s)];
    // Starts from an empty record, since the tables below are only ever switched on and codes from
    // an earlier compilation would remain.
    c = CompiledSelection{};
    c.selection = s;
    for (int k = 1; k <= criterionMax; ++k) {
      if (!sel.criterionTicked[static_cast<std::size_t>(k)]) continue;
      c.anyTicked = true;
      if (k == criterionWords) {
        c.wordList = true;
        continue;
      }
      // Categories are added in criterion order, so a ticked part of speech comes first.
      // noSelectionAccepts looks at category 0 alone to dismiss a word.
      CompiledSelection::Category& category = c.category[static_cast<std::size_t>(c.categories++)];
      category.position = static_cast<std::size_t>(analysisPosition(k));
      for (const char code : sel.criterionCodes[static_cast<std::size_t>(k)].view())
        category.accepts[static_cast<std::uint8_t>(code)] = true;
      if (k == criterionConjugation) c.verbsOnly = true;
      if (k == criterionPartOfSpeech) c.partOfSpeech = true;
    }
    // Subtypes are copied even when the part of speech is unticked; compiledAccepts reads them
    // only when partOfSpeech is set.
    for (std::size_t d = 0; d < 10; ++d) {
      const std::string_view chosen = sel.subtypeCodes[d].view();
      c.subtypeChosen[d] = !chosen.empty();
      for (const char code : chosen) c.subtypes[d][static_cast<std::uint8_t>(code)] = true;
    }
  }
  match.compiledCount = std::min(sels.selectionCount, maxSelections);
  match.compiledReady = true;
}

// Must give the same answer as selectionAccepts. All ticked criteria have to hold, so their order
// is free: the table lookups come first and the word comparisons, the longer work, last.
bool compiledAccepts(const CompiledSelection& c, std::string_view key, std::string_view codes) {
  if (!c.anyTicked) return false;
  for (int i = 0; i < c.categories; ++i) {
    const CompiledSelection::Category& category = c.category[static_cast<std::size_t>(i)];
    if (codes.size() < category.position || !category.accepts[static_cast<std::uint8_t>(codes[category.position - 1])])
      return false;
  }
  // verbsOnly implies a category at position 2 that has already passed, so codes is not empty
  // here; partOfSpeech gives the same guarantee through position 1.
  if (c.verbsOnly && codes[0] != posVerb) return false;
  if (c.partOfSpeech && codes[0] != posVerb && codes[0] >= '0' && codes[0] <= '9') {
    const auto d = static_cast<std::size_t>(codes[0] - '0');
    if (c.subtypeChosen[d] && (codes.size() < 2 || !c.subtypes[d][static_cast<std::uint8_t>(codes[1])])) return false;
  }
  if (c.wordList) {
    // The words are not copied at compilation but read from the live selection, which is why the
    // compiled record keeps its number.
    const Selection& sel = selectionState().selections[static_cast<std::size_t>(c.selection)];
    const int count = std::min<int>(sel.wordCount, maxWords);
    for (int w = 1; w <= count; ++w)
      if (sameWord(sel.words[static_cast<std::size_t>(w)].view(), key)) return true;
    return false;
  }
  return true;
}

void matchWord() {
  MachineState& m = machineState();
  // Key and analysis are lent to matchWordAt as views, so they may be emptied only after it
  // returns.
  matchWordAt(m.key, m.analysis, m.groupFlag);
  m.key.clear();
  m.analysis.clear();
}

void matchWordAt(std::string_view key, std::string_view analysis, bool groupFlag) {
  const SelectionState& sels = selectionState();
  // Counted before any test, so that untested words also take an index and link offsets keep
  // pointing at the right words.
  ++match.wordIndex;
  // "1A" is a verb whose conjugation code is 'A', the "sum auxiliaire" item of the vocabulary.
  const bool untested = referenceState().currentPart == 0 ||
                        (key.size() == 1 && isAltKeyEnd(static_cast<std::uint8_t>(key[0]))) ||
                        analysis.starts_with("1A");
  if (!untested) {
    // Analyses are short: a plain loop finds the "@" sooner than a search call.
    std::size_t at = 0;
    while (at < analysis.size() && analysis[at] != '@') ++at;
    const std::string_view codes = analysis.substr(0, at);
    const std::string_view links = at < analysis.size() ? analysis.substr(at + 1) : std::string_view{};
    const int count = std::min(sels.selectionCount, maxSelections);
    for (int s = 1; s <= count; ++s) {
      const bool accepts = match.compiledReady
                               ? compiledAccepts(match.compiled[static_cast<std::size_t>(s)], key, codes)
                               : selectionAccepts(sels.selections[static_cast<std::size_t>(s)], key, codes);
      if (!accepts) continue;
      match.matched[static_cast<std::size_t>(s)] = true;
      mark(match.wordIndex, s);
      markLinks(s, links);
      // A word counts for one selection only. Under co-occurrence each selection therefore needs a
      // word of its own: a word accepted by selection 1 does nothing for selection 2, even if it
      // would fit both.
      break;
    }
  }
  // The next word then takes the same index, so the words of a group share one hit-table entry.
  // This comes after the marking because mark and the links need the index of this word.
  if (groupFlag) --match.wordIndex;
}

bool decideSentence() {
  const SelectionState& sels = selectionState();
  const int count = std::min(sels.selectionCount, maxSelections);
  bool any = false, all = true;
  for (int s = 1; s <= count; ++s) {
    any = any || match.matched[static_cast<std::size_t>(s)];
    all = all && match.matched[static_cast<std::size_t>(s)];
  }
  // all starts true and would stay so with no selection made, hence the test on count.
  match.sentenceSelected = count > 0 && (sels.cooccurrence ? all : any);
  return match.sentenceSelected;
}

void resetSentence() {
  // A link can mark words beyond the last one read, so the higher of the two indexes is cleared,
  // capped at the table size because wordIndex itself has no limit. Sentence of 8 words with a
  // link to word 10: entries 1 to 10 are cleared. The compiled selections are kept for the next
  // sentence.
  const std::int32_t last = std::min(std::max(match.highestHit, match.wordIndex), hitTableSize);
  for (std::int32_t k = 1; k <= last; ++k) match.hitTable[static_cast<std::size_t>(k)] = 0;
  match.highestHit = 0;
  match.wordIndex = 0;
  match.sentenceSelected = false;
  match.matched.fill(false);
}

// Words past the table are still counted and can select the sentence, but they have no entry, so
// they read as uncoloured.
int hitOf(std::int32_t k) {
  return k >= 1 && k <= hitTableSize ? match.hitTable[static_cast<std::size_t>(k)] : 0;
}

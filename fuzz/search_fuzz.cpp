// The annotated-text scanner and the matching engine over a corpus text.
// Input: a selection piece, the text (TLM) and the part table (PAR), cut at
// "@@@@" lines. The first byte of the selection piece chooses the run:
//   0 mod 4: the engine alone, with the selections the rest of the piece
//            describes (one line per selection; fields separated by blanks:
//            "wWORD" a word of criterion 1, a letter B..K then codes for
//            criterion 2..11, "c" co-occurrence), the tags applied as the
//            contexts scan applies them and every reference line built;
//   1: entry 2 (the text with its hits) with the ablatives selected;
//   2: entry 3 (contexts) with a word of the piece and the ablatives, which
//      must co-occur;
//   3: entry 3 with the ablatives, from a page range;
// in the entries, each byte of the selection piece's second line is a key of
// the viewer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "corpus/corpus_tables.h"
#include "fuzz_support.h"
#include "search/annotated_text.h"
#include "search/criteria.h"
#include "search/matching.h"
#include "search/search_driver.h"
#include "search/word_list.h"
#include "shell/catalogue.h"
#include "shell/program_state.h"

namespace {

// Keys that move a list bar from line `from` to line `to` and pick it.
std::string pick(int from, int to) {
  std::string keys;
  for (int i = from; i < to; ++i) keys += "<Down>";
  for (int i = from; i > to; --i) keys += "<Up>";
  return keys + "<Enter>";
}

// The selection dialogue: the case "ablatif"; a word list of one word; no
// more selections.
const std::string ablative = pick(1, 8) + pick(1, 6) + pick(6, 8) + pick(8, 13);
std::string wordList(const std::string& word) { return pick(1, 2) + word + "<Enter>N" + pick(2, 13); }
const std::string noMoreSelections = pick(1, 1);

void describeSelections(std::string_view selectionText) {
  SelectionState& state = selectionState();
  int s = 0;
  while (!selectionText.empty() && s < maxSelections) {
    const std::size_t lineEnd = selectionText.find('\n');
    std::string_view line = selectionText.substr(0, lineEnd);
    selectionText = lineEnd == std::string_view::npos ? std::string_view{} : selectionText.substr(lineEnd + 1);
    Selection& sel = state.selections[static_cast<std::size_t>(++s)];
    while (!line.empty()) {
      const std::size_t blank = line.find(' ');
      const std::string_view field = line.substr(0, blank);
      line = blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
      if (field.empty()) continue;
      const char kind = field[0];
      if (kind == 'c') {
        state.cooccurrence = true;
      } else if (kind == 'w' && sel.wordCount < maxWords) {
        sel.criterionTicked[criterionWords] = true;
        sel.words[++sel.wordCount] = field.substr(1);
      } else if (kind >= 'B' && kind <= 'K') {
        const auto k = static_cast<std::size_t>(kind - 'A' + 1);
        sel.criterionTicked[k] = true;
        sel.criterionCodes[k] = field.substr(1);
      } else if (kind >= '0' && kind <= '9') {
        sel.subtypeCodes[static_cast<std::size_t>(kind - '0')] = field.substr(1);
      }
    }
  }
  state.selectionCount = s;
}

void runEngine(std::string_view selectionText, std::string_view text) {
  describeSelections(selectionText);
  resetMachine();
  resetMatching();
  MachineState& m = machineState();
  std::uint8_t previous = ' ';
  std::int32_t hits = 0;
  std::size_t sentenceStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto ch = static_cast<std::uint8_t>(text[i]);
    const int next = i + 1 < text.size() ? static_cast<std::uint8_t>(text[i + 1]) : -1;
    bool nextTaken = false;
    switch (stepMachine(ch, previous, next, nextTaken)) {
      case MachineEvent::tagComplete:
        selectPart();
        applyContextTag();
        break;
      case MachineEvent::wordComplete:
        matchWord();
        fuzzCheck(m.key.empty() && m.analysis.empty(), "a matched word empties the buffers");
        break;
      case MachineEvent::plainText:
        noteTitleChar(ch);
        break;
      case MachineEvent::sentenceEnd:
        for (std::int32_t k = 0; k <= hitTableSize + 1; ++k) {
          const int hit = hitOf(k);
          fuzzCheck(hit >= 0 && hit <= selectionState().selectionCount, "a hit names a selection");
        }
        if (decideSentence()) {
          const std::string reference = referenceText(++hits);
          fuzzCheck(reference.size() <= referenceWidth, "a reference fits its line");
          cleanForDisplay(text.substr(sentenceStart, i + 1 - sentenceStart));
        }
        resetSentence();
        sentenceStart = i + 1;
        break;
      case MachineEvent::none:
        break;
    }
    if (nextTaken) ++i;
    previous = static_cast<std::uint8_t>(text[i]);
  }
}

// A word of the piece as the grid lets it be typed.
std::string typedWord(std::string_view piece) {
  std::string word;
  const CharSet& allowed = wordEditingSet();
  for (char c : piece) {
    if (word.size() >= wordLength) break;
    const auto b = static_cast<std::uint8_t>(c);
    if (b > ' ' && b < 0x80 && b != '<' && allowed[b]) word += c;
  }
  return word.empty() ? "est" : word;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pieces = fuzzPieces(data, size, 3);
  const std::string_view selectionText = pieces[0];
  const int mode = selectionText.empty() ? 0 : static_cast<std::uint8_t>(selectionText[0]) % 4;
  std::string keys;
  switch (mode) {
    case 1: keys = "O" + ablative + noMoreSelections; break;
    case 2: keys = "O" + wordList(typedWord(selectionText.substr(1, selectionText.find('\n') - 1))) + ablative + noMoreSelections + "O"; break;
    case 3: keys = "N2<Enter>40<Enter>" + ablative + noMoreSelections; break;
    default: break;
  }
  const std::size_t lineEnd = selectionText.find('\n');
  if (mode != 0 && lineEnd != std::string_view::npos) keys += fuzzViewerKeys(selectionText.substr(lineEnd + 1));
  fuzzStartProgram(fuzzKeysThenLeave(keys, 200));
  fuzzWrite("CORP.TLM", pieces[1]);
  fuzzWrite("CORP.PAR", pieces[2]);
  ProgramState& s = programState();
  readPartTable();
  s.opOk = true;
  if (mode == 0) {
    runEngine(selectionText.empty() ? selectionText : selectionText.substr(1), pieces[1]);
    return 0;
  }
  s.menuChoice = static_cast<std::uint8_t>(mode == 1 ? 2 : 3);
  s.arrowsKeyBar = true;
  s.sentenceCut = true;
  Pag_Load();
  runTextSearch();
  fuzzCheck(!searchDriver().textOpen, "the search closes its text");
  return 0;
}

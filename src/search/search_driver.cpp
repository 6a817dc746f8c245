// The search driver: page range, opening at the first page, the scanning loop
// and the display pass of entries 2 and 3.
#include "search/search_driver.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "corpus/block_reader.h"
#include "corpus/corpus_tables.h"
#include "corpus/file_access.h"
#include "output/printer.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/codepage.h"
#include "platform/text_screen.h"
#include "search/annotated_text.h"
#include "search/criteria.h"
#include "search/matching.h"
#include "search/positioning.h"
#include "search/search_export.h"
#include "shell/program_state.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

namespace {
SearchDriverState driver;

constexpr int pageDisplayEntry = 2;
// Digits of the page fields: pages run from 1 to 1000.
constexpr int pageFieldLength = 4;
// A visible word whose end would pass this column starts a new display line.
constexpr std::int64_t lastTextColumn = 75;

bool pageDisplay() { return programState().menuChoice == pageDisplayEntry; }

std::uint8_t normalAttr() { return programState().screenColours.normalAttr; }

// The character at 1-based position pos of the block; the caller keeps pos
// within 1..textCount.
std::uint8_t charAt(std::int64_t pos) {
  return blockReader().textBuffer[static_cast<std::size_t>(pos - 1)];
}

// The character after pos in the block, or -1 at its end.
int charAfter(std::int64_t pos) {
  return pos < blockReader().textCount ? charAt(pos + 1) : -1;
}

void clearWorkArea() {
  Screen_SetAttr(normalAttr());
  Screen_Clear();
}

// Closes the corpus text unless it is closed already (an interrupted print
// run closes it and leaves the handle at 0).
void closeText() {
  if (!driver.textOpen) return;
  driver.textOpen = false;
  Text_Close();
}

// A DOS failure of the search is reported once here; the main loop must
// not report it again.
void reportFailure() {
  ProgramState& s = programState();
  if (s.opOk) return;
  File_ReportError();
  s.opOk = true;
}

// The full tag handling of the display pass; in the contexts the scan has
// already begun or ended the title at an "Eti" tag and gathered it, so the
// title stays.
void applyWalkTag() {
  ReferenceState& reference = referenceState();
  if (pageDisplay() || !(machineState().tagName == "Eti")) {
    applyTag();
    return;
  }
  const std::string title = reference.titleText.str();
  const bool open = reference.titleOpen;
  applyTag();
  reference.titleText = title;
  reference.titleOpen = open;
}

// The display pass over one sentence. Positions are those of textBuffer;
// wordCounter follows the word index the matching engine gave each word.
class SentenceWalk {
 public:
  // referencePending: the contexts reference of the sentence is still to be
  // written, before its first visible text.
  SentenceWalk(bool referencePending) : writing_(driver.sentenceShown), referencePending_(referencePending) {}

  void run(std::int64_t from, std::int64_t to) {
    ProgramState& s = programState();
    MachineState& machine = machineState();
    pos_ = from;
    to_ = to;
    lastRead_ = from - 1;
    while (pos_ <= to && !s.stopRequested) {
      const std::uint8_t ch = charAt(pos_);
      if (machine.state == ScanState::plainText && ch != '<' && ch != '{') {
        plainChar(ch);
      } else {
        bool nextTaken = false;
        // An export keeps the key and the analysis of every word shown.
        const MachineEvent event = stepMachine(ch, previous_, charAfter(pos_), nextTaken, searchCapture().on);
        if (nextTaken) ++pos_;
        if (event == MachineEvent::tagComplete) {
          applyWalkTag();
        } else if (event == MachineEvent::wordComplete) {
          wordDone();
        }
      }
      previous_ = charAt(pos_);
      lastRead_ = pos_;
      ++pos_;
    }
    // What a page tag or the end of the block left pending is still shown,
    // on the line it belongs to.
    if (!s.backToMenu) {
      if (s.stopRequested) {
        writeChains();
        writeNormal(driver.plainWord.str() + driver.pendingPunct.str());
      } else {
        flushPlainWord();
      }
    }
    clearPending();
    writeReference();
  }

  std::int64_t lastRead() const { return lastRead_; }

 private:
  // A character of plain text (state 1, neither "<" nor "{").
  void plainChar(std::uint8_t ch) {
    if (ch == '\r') return;
    if (ch == '\n') {
      flushPlainWord();
      ++referenceState().lineNumber;
      if (writing_) Out_EndLine();
      return;
    }
    if (isWordBreak(ch)) {
      driver.pendingPunct = std::string(1, static_cast<char>(ch));
      extendPunct();
      flushPlainWord();
      return;
    }
    driver.plainWord += std::string_view(reinterpret_cast<const char*>(&ch), 1);
  }

  // The closing brace of an annotation: the visible form gathered since the
  // last break is word wordCounter_.
  void wordDone() {
    ++wordCounter_;
    if (searchCapture().on) {
      MachineState& machine = machineState();
      Capture_Word(wordCounter_, machine.key.view(), machine.analysis.view(), driver.plainWord.empty());
      machine.key.clear();
      machine.analysis.clear();
    }
    if (charAfter(pos_) == '_') {
      // Bound to the next word: kept until that word is shown. A fourth word
      // in a chain pushes the first one out onto the line.
      if (!driver.chain2.empty() && !driver.chain1.empty()) {
        showWord(driver.chain2.str(), wordCounter_ - 2);
        driver.chain2.clear();
      }
      if (!driver.chain1.empty()) driver.chain2 = driver.chain1.view();
      driver.chain1 = driver.plainWord.view();
      driver.plainWord.clear();
    } else {
      driver.pendingPunct.clear();
      extendPunct();
      lineBreakTest();
      showWord(driver.chain2.str(), wordCounter_ - 2);
      showWord(driver.chain1.str(), wordCounter_ - 1);
      showWord(driver.plainWord.str(), wordCounter_);
      if (!programState().stopRequested) writeNormal(driver.pendingPunct.str());
      clearPending();
    }
    if (machineState().groupFlag) --wordCounter_;
  }

  // pendingPunct takes every following space and closing punctuation of the
  // block, past the sentence end if need be, so that "?!" is one sentence end.
  void extendPunct() {
    const std::int64_t count = blockReader().textCount;
    while (pos_ < count && isWordBreak(charAt(pos_ + 1))) {
      ++pos_;
      const std::uint8_t ch = charAt(pos_);
      if (pos_ > to_) noteTitle(ch);  // the scan goes on after these
      driver.pendingPunct += std::string_view(reinterpret_cast<const char*>(&ch), 1);
    }
  }

  // Words bound by "_" whose chain a break ended: shown as the last words counted.
  void writeChains() {
    showWord(driver.chain2.str(), wordCounter_ - 1);
    showWord(driver.chain1.str(), wordCounter_);
    driver.chain1.clear();
    driver.chain2.clear();
  }

  void flushPlainWord() {
    lineBreakTest();
    writeChains();
    writeNormal(driver.plainWord.str() + driver.pendingPunct.str());
    driver.plainWord.clear();
    driver.pendingPunct.clear();
  }

  // A new display line when the words waiting to be shown would pass column 75.
  void lineBreakTest() {
    const std::int64_t waiting = static_cast<std::int64_t>(driver.plainWord.size() + driver.chain1.size() +
                                                           driver.chain2.size() + driver.pendingPunct.size());
    if (reportState().column + waiting <= lastTextColumn) return;
    if (writing_) Out_EndLine();
    ++referenceState().lineNumber;
  }

  // A visible form in the colour of the selection that accepted word k.
  void showWord(const std::string& form, std::int32_t k) {
    if (form.empty() || !writing_) return;
    const int s = hitOf(k);
    if (s < 1 || s > maxSelections) {
      writeNormal(form);
      return;
    }
    writeReferenceBefore(form);
    ++driver.wordsFound;
    if (!driver.sentenceCounted) ++driver.contextsFound;
    driver.sentenceCounted = true;
    PrinterState& printer = printerState();
    Screen_SetAttr(driver.markColour[static_cast<std::size_t>(s)]);
    printer.printMarkOn = driver.markOn[static_cast<std::size_t>(s)].view();
    printer.printMarkOff = driver.markOff[static_cast<std::size_t>(s)].view();
    const std::size_t begin = reportState().captureText.size();
    Out_Text(form);
    if (searchCapture().on) Capture_Hit(begin, s, k);
    Screen_SetAttr(normalAttr());
    printer.printMarkOn.clear();
    printer.printMarkOff.clear();
  }

  void writeNormal(const std::string& text) {
    if (text.empty() || !writing_) return;
    writeReferenceBefore(text);
    Screen_SetAttr(normalAttr());
    Out_Text(text);
  }

  void clearPending() {
    driver.plainWord.clear();
    driver.pendingPunct.clear();
    driver.chain1.clear();
    driver.chain2.clear();
  }

  // Titles of references are gathered from the plain text of the contexts,
  // by the scan up to the sentence end, here only for what follows it.
  static void noteTitle(std::uint8_t ch) {
    if (!pageDisplay()) noteTitleChar(ch);
  }

  // The reference goes on its own line just before the first piece that
  // shows something, so that the line ends, page and line tags that precede
  // the sentence's first word are counted in it.
  void writeReferenceBefore(const std::string& text) {
    if (text.find_first_not_of(' ') == std::string::npos) return;
    if (referencePending_) writeReference();
    if (searchCapture().on && !searchCapture().contextNoted) Capture_Context();
  }

  // The reference counts the line ends and tags before the sentence's first
  // visible text, and the tags after it up to the sentence end (as the scan
  // applied them), but not the line ends among those: a line tag in the
  // sentence gives its own line, not that line plus the line ends before
  // the sentence. The walk then goes on from the state it had.
  void writeReference() {
    if (!referencePending_ || programState().backToMenu) return;
    referencePending_ = false;
    ReferenceState& reference = referenceState();
    MachineState& machine = machineState();
    const ReferenceState walked = reference;
    const MachineState walkMachine = machine;
    const std::uint8_t* text = blockReader().textBuffer.data();
    if (pos_ < to_ && std::memchr(text + pos_, '<', static_cast<std::size_t>(to_ - pos_)) != nullptr) {
      ScannerState later;
      for (std::int64_t at = pos_ + 1; at <= to_;) {
        if (scanStepAt(later, text, to_, at, false) != ScanEvent::tagComplete) continue;
        machine.tagName = later.tagName.view();
        machine.tagValue = later.tagValue.view();
        applyWalkTag();
        later.tagName.clear();
        later.tagValue.clear();
      }
    }
    buildReference();
    // An export notes the context as its reference gives it.
    if (searchCapture().on && !searchCapture().contextNoted) Capture_Context();
    const std::int32_t hits = reference.hitNumber;
    reference = walked;
    reference.hitNumber = hits;
    machine = walkMachine;
  }

  const bool writing_;
  bool referencePending_;
  std::int64_t pos_ = 1;
  std::int64_t to_ = 0;
  std::int64_t lastRead_ = 0;
  std::uint8_t previous_ = ' ';
  std::int32_t wordCounter_ = 0;
};

// A block that ends without a sentence end (the reader delivers a block with
// none whole): what it holds of the sentence is judged and shown before the
// next block replaces it.
void closeSentenceAtBlockEnd() {
  const BlockReaderState& reader = blockReader();
  if (reader.endOfText || driver.sentenceStart > reader.textCount) return;
  driver.sentenceEnd = reader.textCount;
  driver.trace.regular = false;
  showSentence();
}

// In the contexts the page range ends at the page tag beyond lastPage: the
// sentence it lies in is not shown.
bool pageBeyondRange() {
  const MachineState& machine = machineState();
  return machine.tagName == "Epg" && tagNumber(machine.tagValue.view()) > pageRange().lastPage;
}

// A new sentence begins at position pos of the block.
void startTrace(std::int64_t pos) {
  SentenceTrace& t = driver.trace;
  t.tags.clear();
  t.lineFeeds = 0;
  t.regular = true;
  t.barrierEnd = pos;
  t.previousStretch = 0;
  t.widestPair = 0;
}

// Ends a stretch of the sentence at position end (excluded): the bytes since
// the last annotation not bound to the next word.
void endStretch(std::int64_t end, std::int64_t extra) {
  SentenceTrace& t = driver.trace;
  const std::int64_t stretch = end - t.barrierEnd + extra;
  t.widestPair = std::max(t.widestPair, t.previousStretch + stretch);
  t.previousStretch = stretch;
}

// In the contexts, a sentence that does not qualify changes nothing on the
// screen; its walk would only count lines, apply its tags again and take the
// spaces and closing punctuation after its end. When the scan read it whole
// in place and no visible word can reach the end of a line (the line breaks
// the walk counts), that is done here from what the scan kept. False when the
// sentence must be walked.
bool replaySentence(std::int64_t to) {
  SentenceTrace& t = driver.trace;
  const BlockReaderState& reader = blockReader();
  if (!t.regular || driver.walkEverySentence || to < driver.sentenceStart || to > reader.textCount) return false;
  const std::uint8_t* text = reader.textBuffer.data();
  // The walk takes the run of spaces and closing punctuation that ends the
  // sentence, beyond its end.
  std::int64_t last = to;
  if (isWordBreak(text[to - 1]))
    while (last < reader.textCount && isWordBreak(text[last])) ++last;
  endStretch(to + 1, last - to);
  if (reportState().column + t.widestPair > lastTextColumn) return false;
  ReferenceState& reference = referenceState();
  MachineState& machine = machineState();
  for (const SentenceTrace::Tag& tag : t.tags) {
    reference.lineNumber += tag.lineFeedsBefore;
    machine.tagName = tag.name;
    machine.tagValue = tag.value;
    applyWalkTag();
  }
  reference.lineNumber += t.lineFeeds;
  for (std::int64_t k = to + 1; k <= last; ++k) noteTitleChar(text[k - 1]);
  driver.scanPos = last;
  ++driver.sentencesReplayed;
  return true;
}

// The tag in the machine's buffers, complete in the scan; in the contexts a
// page beyond the range ends the search.
void scanTag(bool contexts) {
  MachineState& machine = machineState();
  if (contexts && pageBeyondRange()) {
    programState().stopRequested = true;
    return;
  }
  if (contexts) {
    selectPart();
    applyContextTag();
  } else {
    // Only the part in force matters here: the page display applies
    // every tag, and writes the part heading, when its display pass
    // reaches it, after the text before it.
    ReferenceState& reference = referenceState();
    const bool headings = reference.flags.partHeadings;
    reference.flags.partHeadings = false;
    selectPart();
    reference.flags.partHeadings = headings;
    machine.tagName.clear();
    machine.tagValue.clear();
  }
}

// A sentence end at the scan position.
void scanSentenceEnd(bool contexts, std::uint8_t ch) {
  if (contexts) noteTitleChar(ch);
  driver.sentenceEnd = driver.scanPos;
  showSentence();
  driver.sentenceStart = driver.scanPos + 1;
  startTrace(driver.sentenceStart);
}

// One step of the state machine at the scan position, byte by byte: where
// the machine is inside a tag or an annotation that the block does not hold
// whole, or where plain text goes into a title. The sentence is then walked
// again if it is shown.
void scanStepOne(bool contexts) {
  driver.trace.regular = false;
  const BlockReaderState& reader = blockReader();
  const std::uint8_t ch = charAt(driver.scanPos);
  bool nextTaken = false;
  const MachineEvent event =
      stepMachine(ch, driver.previousChar, driver.scanPos < reader.textCount ? charAt(driver.scanPos + 1) : -1,
                  nextTaken, true);
  if (nextTaken) ++driver.scanPos;
  switch (event) {
    case MachineEvent::sentenceEnd:
      scanSentenceEnd(contexts, ch);
      break;
    case MachineEvent::tagComplete:
      scanTag(contexts);
      break;
    case MachineEvent::wordComplete:
      matchWord();
      break;
    case MachineEvent::plainText:
      if (contexts) noteTitleChar(ch);
      break;
    case MachineEvent::none:
      break;
  }
  driver.previousChar = charAt(driver.scanPos);
  ++driver.scanPos;
}
}  // namespace

SearchDriverState& searchDriver() { return driver; }

void resetSearchDriver() { driver = SearchDriverState{}; }

void startReferences() {
  ReferenceState& reference = referenceState();
  reference.currentPart = 1;
  reference.lastHeadedPart = 0;
  applyNamedTag("Erf", corpusTables().startRef.view());
}

void askPageRange() {
  ProgramState& s = programState();
  s.backToMenu = false;
  s.stopRequested = false;
  startReferences();
  PageRange& range = pageRange();
  range.firstPage = 1;
  range.lastPage = 1000;

  const bool whole = askYesNo(3, 1, cp437("Voulez-vous la totalité du corpus"), false);
  if (s.backToMenu) return;
  if (whole) {
    // Every page, however many the corpus has.
    range.lastPage = wholeCorpusLastPage;
    return;
  }
  Tab_Show();
  if (s.backToMenu) return;
  // The two questions go on the two rows after the table of contents; when
  // the table comes too near the bottom the zone scrolls up to make room, so
  // that neither question is written over the table.
  int row = Screen_WhereX() > 1 ? Screen_WhereY() + 1 : Screen_WhereY();
  const int lastRow = Screen_RegionHeight();
  for (; row + 1 > lastRow && row > 1; --row) {
    Screen_GotoXY(1, lastRow);
    Screen_WriteLn();
  }
  const std::string firstPrompt = cp437("Tapez le numéro de la première page et appuyez sur <┘ : ");
  const std::string lastPrompt = cp437("Tapez le numéro de la dernière page et appuyez sur <┘ : ");
  const auto ask = [&](int atRow, const std::string& prompt) {
    Screen_SetAttr(normalAttr());
    Screen_GotoXY(3, atRow);
    Screen_ClearEol();
    Screen_Write(prompt);
    return inputNumber(3 + static_cast<int>(prompt.size()), atRow, pageFieldLength);
  };
  bool again = false;
  do {
    if (again) {
      // The refused last page goes too: both answers are typed afresh.
      Screen_GotoXY(3, row + 1);
      Screen_ClearEol();
    }
    again = true;
    range.firstPage = ask(row, firstPrompt);
    if (s.backToMenu) return;
    range.lastPage = ask(row + 1, lastPrompt);
    if (s.backToMenu) return;
  } while (range.lastPage < range.firstPage);
}

bool openTextAtFirstPage() {
  ProgramState& s = programState();
  s.backToMenu = false;
  const std::string name = corpusFileName("TLM");
  if (!File_Exists(name)) {
    clearWorkArea();
    File_ReportMissing(name);
    return false;
  }
  bool ready = false;
  if (Text_Open(name)) {
    driver.textOpen = true;
    positionAtPage(pageRange().firstPage);
    ready = positioningState().pageFound && s.opOk;
    if (!ready && s.opOk) {
      Screen_GotoXY(3, 20);
      Screen_Write(cp437("Cette page n'existe pas."));
      waitMenuKey();
    }
  }
  clearWorkArea();
  return ready;
}

void showSentence() {
  ProgramState& s = programState();
  const bool selected = decideSentence();
  driver.sentenceShown = pageDisplay() || selected;
  driver.plainWord.clear();
  driver.pendingPunct.clear();
  driver.chain1.clear();
  driver.chain2.clear();
  resetMachine();
  const std::int64_t to = std::min(driver.sentenceEnd, blockReader().textCount);
  driver.sentenceCounted = false;
  // An export walks every sentence: it keeps the words of those it shows.
  if (!driver.sentenceShown && !searchCapture().on && replaySentence(to)) {
    resetMachine();
    resetSentence();
    return;
  }
  if (searchCapture().on) reportState().captureText.clear();
  SentenceWalk walk(!pageDisplay() && selected);
  walk.run(driver.sentenceStart, to);
  resetMachine();
  if (walk.lastRead() >= driver.sentenceStart) driver.scanPos = walk.lastRead();
  if (!pageDisplay() && selected && !s.backToMenu) Out_EndLine();
  if (searchCapture().on) Capture_SentenceEnd();
  resetSentence();
}

void scanText() {
  ProgramState& s = programState();
  const BlockReaderState& reader = blockReader();
  const ReferenceState& reference = referenceState();
  MachineState& machine = machineState();
  const bool contexts = !pageDisplay();
  SentenceTrace& trace = driver.trace;
  MatchState& match = matchState();
  while (!s.stopRequested) {
    if (driver.scanPos > reader.textCount) {
      closeSentenceAtBlockEnd();
      if (s.stopRequested) break;
      Text_NextBlock();
      if (s.stopRequested) break;
      driver.scanPos = 1;
      driver.sentenceStart = 1;
      driver.sentenceEnd = 0;
      startTrace(1);
      continue;
    }
    if (machine.state != ScanState::plainText || (contexts && reference.titleOpen)) {
      scanStepOne(contexts);
      continue;
    }
    // Plain text: on to the next byte that matters; annotations and line
    // feeds are taken here, with the position in a local, until a tag, a
    // sentence end or the end of the block needs the driver.
    const std::uint8_t* text = reader.textBuffer.data();
    const std::int64_t count = reader.textCount;
    std::int64_t at = driver.scanPos - 1;  // 0-based
    std::uint8_t previous = driver.previousChar;
    AnnotationView word;
    bool wordCut = false;  // an annotation that the block does not end
    for (;;) {
      const std::int64_t stop = nextPlainTextStop(text, at, count);
      if (stop > at) previous = text[stop - 1];
      at = stop;
      if (at == count) break;
      const std::uint8_t c = text[at];
      if (c == '{') {
        if (!readAnnotationAt(text, count, at, word)) {
          wordCut = true;
          break;
        }
        if (word.opensGroup) machine.groupFlag = true;
        if (word.closesGroup) machine.groupFlag = false;
        if (noSelectionAccepts(match, word.analysis))
          countUnmatchedWord(match, machine.groupFlag);
        else
          matchWordAt(word.key, word.analysis, machine.groupFlag);
        if (word.braceInKey) trace.regular = false;
        // A word not bound to the next one by "_" ends a stretch of visible text.
        if (word.last + 1 >= count || text[word.last + 1] != '_') {
          endStretch(at + 1, 0);
          trace.barrierEnd = word.last + 2;
        }
        previous = text[word.last];
        at = word.last + 1;
      } else if (c == '\n') {
        ++trace.lineFeeds;
        previous = c;
        ++at;
      } else if (c == '<' || previous != '^') {
        break;  // a tag or a sentence end
      } else {
        previous = c;  // a sentence end escaped by "^"
        ++at;
      }
    }
    driver.previousChar = previous;
    driver.scanPos = at + 1;
    if (at == count) continue;
    if (wordCut) {
      scanStepOne(contexts);
      continue;
    }
    const std::uint8_t ch = text[at];
    if (ch == '<') {
      TagView tag;
      if (!readTagAt(text, count, at, tag)) {
        scanStepOne(contexts);
        continue;
      }
      if (contexts) {
        trace.tags.push_back({tag.name, tag.value, trace.lineFeeds});
        trace.lineFeeds = 0;
      }
      machine.tagName = tag.name;
      machine.tagValue = tag.value;
      driver.scanPos = tag.last + 1;
      scanTag(contexts);
    } else {
      scanSentenceEnd(contexts, ch);
    }
    driver.previousChar = text[driver.scanPos - 1];
    ++driver.scanPos;
  }

  if (s.backToMenu) return;
  ReportState& report = reportState();
  if (!contexts && report.memoryOk) {
    // The text after the last sentence end of the range.
    driver.sentenceEnd = std::min(driver.scanPos - 1, reader.textCount);
    s.stopRequested = false;
    showSentence();
    Out_EndLine();
    s.stopRequested = true;
  }
  if (report.capture) return;
  // Contexts that found nothing say so on the page as well as on the status row.
  if (contexts && !s.printMode && driver.wordsFound == 0 && report.resultsFirst == report.currentLine) {
    Screen_GotoXY(3, 2);
    Screen_Write(Search_EndText());
  }
  bool firstEnd = true;
  while (!s.backToMenu) {
    // A print job is ended once; afterwards the viewer only waits for F3.
    if (firstEnd || !s.printMode) Out_End();
    firstEnd = false;
    s.endReached = true;
    Viewer_Run();
  }
}

namespace {
// n and the noun, with an s from 2 on.
std::string counted(std::int64_t n, std::string_view noun) {
  return std::to_string(n) + " " + std::string(noun) + (n > 1 ? "s" : "");
}
}  // namespace

std::string Search_EndText() {
  const ReportKind& kind = pageDisplay() ? textDisplayReport : contextsReport;
  std::string text(kind.endText);
  if (selectionState().selectionCount == 0) return text;
  if (driver.wordsFound == 0) return cp437("Aucun mot ne répond aux critères.");
  // The contexts are the numbered references; in the text display, the
  // sentences that hold a highlighted word.
  const std::int64_t contexts = pageDisplay() ? driver.contextsFound : referenceState().hitNumber;
  return text + " : " + counted(contexts, "contexte") + ", " + counted(driver.wordsFound, "mot") +
         (driver.wordsFound > 1 ? cp437(" sélectionnés") : cp437(" sélectionné"));
}

void startScan() {
  ProgramState& s = programState();
  ReferenceState& reference = referenceState();
  ReportState& report = reportState();
  Out_FreeLines();
  report.lineOnPage = 1;
  report.lineCount = 0;
  report.reportDone = false;
  reference.upperCaseMode = false;
  reference.capitalizeNext = true;
  reference.lineNumber = 1;
  resetMachine();
  resetMatching();
  compileSelections();
  driver.previousChar = ' ';
  driver.scanPos = positioningState().pageTagPos;
  driver.sentenceStart = driver.scanPos;
  driver.sentenceEnd = driver.scanPos - 1;
  startTrace(driver.sentenceStart);
  driver.contextsFound = driver.wordsFound = 0;

  if (!report.capture) {
    drawWorkFrame();
    // Out_Begin clears the zone only on the screen: while printing, the
    // status alone must show, not what the selection dialogue left.
    if (s.printMode) Screen_Clear();
  }
  s.endReached = false;
  Out_Begin();
  Out_NewLine();
  Out_Searching();
  reference.partNameText.clear();
  reference.titleText.clear();
  reference.titleOpen = false;
  reference.pageText = " page 1";
  reference.paragraphText.clear();
}

void runTextSearch() {
  ProgramState& s = programState();
  ReportSource source = Search_ReportSource();
  source.endText = Search_EndText;
  source.exportRows = Search_ExportRows;
  Out_Describe(pageDisplay() ? textDisplayReport : contextsReport, source);
  const bool walkEverySentence = driver.walkEverySentence;
  resetSearchDriver();
  driver.walkEverySentence = walkEverySentence;
  askPageRange();
  if (s.backToMenu) return;
  if (!openTextAtFirstPage()) {
    closeText();
    reportFailure();
    return;
  }

  const ScreenColours& colours = s.screenColours;
  driver.markColour = {0, colours.keyAttr, colours.secondMarkAttr, colours.thirdMarkAttr};
  const PrinterState& printer = printerState();
  for (std::size_t i = 1; i <= static_cast<std::size_t>(maxSelections); ++i) {
    driver.markOn[i] = printer.selectionMarks[i].on.view();
    driver.markOff[i] = printer.selectionMarks[i].off.view();
  }
  resetMatching();
  ReferenceState& reference = referenceState();
  reference.hitNumber = 0;
  resetSelections();
  chooseSelections();
  // The word-list dialogue reports its own file failures.
  if (s.backToMenu) s.opOk = true;

  if (!s.backToMenu && (pageDisplay() || selectionState().selectionCount > 0)) {
    startScan();
    scanText();
    Out_FreeLines();
  }

  closeText();
  reportFailure();
}

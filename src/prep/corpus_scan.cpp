/*
 * Checks an annotated text byte by byte and counts its words per part. A scan begins with
 * beginScan or beginSegmentScan, takes the text through scanChunk in pieces of any size and closes
 * with endScan. scanChunk sends runs of ordinary bytes to scanOrdinaryRun and the others to
 * feedByte, which calls checkByte for the encoding and then scanByte for the scanner step, whose
 * events lead to plainByte, endSentence, applyTag or completeWord. The state between bytes lives
 * in the CorpusScan and its machine, so a tag or an annotation may span two chunks.
 */
#include "corpus_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>

#include "analysis_codes.h"

namespace {

using State = ScanState;

// What ends the visible form of the next annotated word in plain text,
// besides a sentence end: the program's word breaks and the line ends.
bool endsVisibleForm(unsigned char c) { return isWordBreak(c) || c == '\r' || c == '\n'; }

// A buffer of the scanner as the checks read it: with the first character
// it dropped (then in scratch), so that a text one past the limit shows as
// too long.
std::string_view checkedText(const TlmMachine& m, std::string_view kept, std::uint8_t bit, std::string& scratch) {
  // The result may point into scratch, which must therefore live as long as the view. One added
  // character is enough: a tag value cut at 80 characters comes back with 81 and fails the size
  // test of applyTag.
  if (!(m.scanner.overflow & bit)) return kept;
  scratch.assign(kept);
  scratch += m.dropped[static_cast<std::size_t>(std::countr_zero(bit))];
  return scratch;
}

// Keeps c as the dropped character of the buffers whose overflow bits the
// last step set.
void noteDropped(TlmMachine& m, std::uint8_t overflowBefore, unsigned char c) {
  const auto fresh = static_cast<unsigned>(m.scanner.overflow & ~overflowBefore);
  for (std::size_t b = 0; b < m.dropped.size(); ++b)
    if (fresh & (1u << b)) m.dropped[b] = static_cast<char>(c);
}

// The overflow bits go with the buffers they describe; a bit left set would make checkedText add
// an old character to the next tag. The bits of the key and the analysis are not touched.
void clearTag(ScannerState& sc) {
  sc.tagName.clear();
  sc.tagValue.clear();
  sc.overflow &= static_cast<std::uint8_t>(~(tagNameOverflow | tagValueOverflow));
}

void clearAnnotation(ScannerState& sc) {
  sc.key.clear();
  sc.analysis.clear();
  sc.overflow &= static_cast<std::uint8_t>(~(keyOverflow | analysisOverflow));
}

std::string show(std::string_view s) { return "« " + std::string(s) + " »"; }

void fault(CorpusScan& s, PrepFaults& f, std::int64_t line, std::int64_t column, std::string message) {
  addFault(f, s.fileName, line, column, std::move(message));
  if (f.faultCount >= PrepFaults::keepAtMost) s.stopped = true;
}

// The visible form as an index word: without the characters the display
// removes, and without opening punctuation.
std::string cleanForm(std::string_view form) {
  std::string out;
  for (const char ch : form) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '*' || c == '\\' || c == '^' || c == '|' || c == '_' || c == '<') continue;
    // 0xAE and 0xAF are the angle quotation marks of code page 437. Opening marks are dropped only
    // while out is still empty, so "(arma)" gives "arma)".
    if (out.empty() && (c == '(' || c == '[' || c == '"' || c == '\'' || c == 0xAE || c == 0xAF)) continue;
    out += ch;
  }
  return out;
}

void endLine(CorpusScan& s, PrepFaults& f) {
  TlmMachine& m = s.machine;
  // A line counts as UTF-8 only when it has a multibyte sequence and none of its bytes breaks the
  // pattern. A single high byte out of place is enough for it to pass as code page 437.
  if (m.lineMultibyte && !m.lineUtf8Broken && m.utf8Pending == 0)
    fault(s, f, m.line, m.lineFirstHigh,
          "ligne en UTF-8 et non en page de code 437 (convertissez le texte avec « sermota-prep import »)");
  m.lineControlReported = false;
  m.utf8Pending = 0;
  m.lineUtf8Broken = false;
  m.lineMultibyte = false;
  m.lineFirstHigh = 0;
}

// Code-page-437 text: no control characters but CR and LF; a line made of
// well-formed multibyte UTF-8 sequences is a UTF-8 text.
void checkByte(CorpusScan& s, PrepFaults& f, unsigned char c) {
  TlmMachine& m = s.machine;
  if ((c < 0x20 && c != '\r' && c != '\n') || c == 0x7F) {
    if (!m.lineControlReported) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "caractère de contrôle 0x%02X : ce n'est pas du texte en page de code 437",
                    static_cast<unsigned>(c));
      fault(s, f, m.line, m.column, buf);
      m.lineControlReported = true;
    }
  }
  if (c < 0x80) {
    if (m.utf8Pending) m.lineUtf8Broken = true;
    m.utf8Pending = 0;
    return;
  }
  if (m.lineFirstHigh == 0) m.lineFirstHigh = m.column;
  // utf8Pending is the number of continuation bytes still due. An "é" in UTF-8 is C3 A9: C3 sets
  // it to 1, A9 brings it back to 0, and the line stays well formed. In code page 437 the same
  // letter is 82, which looks like a continuation byte with none due and marks the line as broken
  // UTF-8.
  if ((c & 0xC0) == 0x80) {
    if (m.utf8Pending == 0) m.lineUtf8Broken = true;
    else --m.utf8Pending;
    return;
  }
  if (m.utf8Pending) m.lineUtf8Broken = true;
  if (c >= 0xC2 && c <= 0xDF) m.utf8Pending = 1;
  else if (c >= 0xE0 && c <= 0xEF) m.utf8Pending = 2;
  else if (c >= 0xF0 && c <= 0xF4) m.utf8Pending = 3;
  else m.lineUtf8Broken = true;
  m.lineMultibyte = true;
}

void endSentence(CorpusScan& s, PrepFaults& f) {
  TlmMachine& m = s.machine;
  // offset is still that of the ending byte, hence the + 1: a sentence from offset 100 to 149 has
  // 50 bytes.
  const std::int64_t bytes = m.offset - m.sentenceOffset + 1;
  if (!m.sentenceEndSeen) {
    m.sentenceEndSeen = true;
    m.firstSentenceBytes = bytes;
    m.firstSentenceWords = m.sentenceWords;
  }
  if (bytes > prepBlockSize)
    fault(s, f, m.sentenceLine, m.sentenceColumn,
          "phrase de " + std::to_string(bytes) + " octets : plus longue qu'un bloc de 25600 octets, le programme ne peut pas la lire");
  if (m.sentenceWords > prepMaxSentenceWords)
    fault(s, f, m.sentenceLine, m.sentenceColumn,
          "phrase de " + std::to_string(m.sentenceWords) + " mots (1000 au plus)");
  // sentenceWords counts a group once, wordsSinceSentenceEnd each annotation. The place of the
  // next sentence is not known yet, so it is left pending until scanByte meets its first byte.
  m.sentenceWords = 0;
  m.wordsSinceSentenceEnd = 0;
  m.sentenceStartPending = true;
}

void applyTag(CorpusScan& s, PrepFaults& f) {
  TlmMachine& m = s.machine;
  const std::int64_t line = m.tagLine, column = m.tagColumn;
  std::string nameScratch, valueScratch;
  // Copies are needed because the views from checkedText may point into the scanner's buffers,
  // which clearTag empties just after.
  const std::string name(checkedText(m, m.scanner.tagName, tagNameOverflow, nameScratch));
  const std::string value(checkedText(m, m.scanner.tagValue, tagValueOverflow, valueScratch));
  clearTag(m.scanner);
  if (name.size() > maxTagText) fault(s, f, line, column, "nom de balise de plus de 80 caractères");
  if (value.size() > maxTagText) fault(s, f, line, column, "valeur de balise de plus de 80 caractères");
  if (!s.parts.key.empty() && name == s.parts.key) {
    // Parts are numbered from 1, with 0 for none. An unknown value leaves 0, so completeWord
    // counts no words until a later tag names a part. If two parts share a value, the first one is
    // taken.
    m.currentPart = 0;
    for (std::size_t p = 0; p < s.parts.parts.size(); ++p)
      if (s.parts.parts[p].value == value) {
        m.currentPart = p + 1;
        break;
      }
    if (m.currentPart == 0)
      fault(s, f, line, column,
            "la balise de partie " + show("<" + name + "=" + value + ">") +
                " ne nomme aucune partie de la table des parties");
  }
  int number = 0;
  if (name == "Epg") {
    if (!parseTagNumber(value, number) || number <= 0) {
      fault(s, f, line, column, "numéro de page " + show(value) + " invalide (entier de 1 à 32767)");
    } else {
      // The number is taken over even when it goes back, and the next tag is compared with it: 12,
      // 11, 12 gives one fault. Equal numbers pass.
      if (number < m.lastPage)
        fault(s, f, line, column,
              "la page " + std::to_string(number) + " suit la page " + std::to_string(m.lastPage) +
                  " : les numéros de page reculent");
      // The page is stored with the descriptor in force, so an Erf tag acts on the page tags after
      // it, not on those before.
      s.pageTags.push_back({m.tagOffset, number, m.descriptor});
      if (m.firstPageTag == 0) m.firstPageTag = number;
      m.currentPage = number;
      m.lastPage = number;
    }
  } else if (name == "Elg") {
    if (!parseTagNumber(value, number))
      fault(s, f, line, column, "numéro de ligne " + show(value) + " invalide (entier de -32768 à 32767)");
  } else if (name == "Erf") {
    if (value.size() < 4)
      fault(s, f, line, column,
            "descripteur de référence " + show(value) + " de moins de 4 caractères");
    else
      m.descriptor = canonicalDescriptor(value);
  }
}

// Builds the index word from the key or the visible form, reports what is wrong with the
// annotation at the place where it opened, and counts the word only when this added no fault.
void completeWord(CorpusScan& s, PrepFaults& f) {
  TlmMachine& m = s.machine;
  const std::int64_t line = m.wordLine, column = m.wordColumn;
  const std::size_t faultsBefore = f.faultCount;
  std::string keyScratch, analysisScratch;
  const std::string_view key = checkedText(m, m.scanner.key, keyOverflow, keyScratch);
  const std::string_view analysis = checkedText(m, m.scanner.analysis, analysisOverflow, analysisScratch);
  // A key made only of key-ending characters names no lemma; the word is then indexed by its
  // visible form and its analysis is not checked.
  bool separatorOnly = !key.empty();
  for (const char ch : key) {
    const auto c = static_cast<unsigned char>(ch);
    if (!isAltKeyEnd(c)) separatorOnly = false;
  }
  std::string& word = m.indexWord;
  const bool byForm = s.options.indexByForm || separatorOnly;
  bool star = false;
  if (byForm) {
    word = cleanForm(m.wordForm);
    // The form was cut at 64 characters and may have become short in cleaning, so the word is set
    // to one character over the limit to make the length test below fail.
    if (m.wordFormOverflow) word.resize(prepMaxIndexWord + 1, '?');
    for (const char c : word) star |= c == '*';
  } else {
    word.assign(key);
    const std::uint8_t last = word.empty() ? 0 : static_cast<std::uint8_t>(word.back());
    if (isAltKeyEnd(last)) word.pop_back();
    for (char& c : word) {
      if (c == ' ') c = '+';
      star |= c == '*';
    }
  }
  if (key.empty()) fault(s, f, line, column, "annotation sans clé avant « / »");
  if (key.size() > maxAnnotation) fault(s, f, line, column, "clé de plus de 255 caractères");
  if (analysis.size() > maxAnnotation) fault(s, f, line, column, "analyse de plus de 255 caractères");
  if (!separatorOnly && analysis.size() <= maxAnnotation) {
    std::size_t position = 0;
    const std::string why = checkAnalysis(analysis, position);
    if (!why.empty()) fault(s, f, line, column, "analyse " + show(analysis) + " : " + why);
  }
  if (!key.empty()) {
    if (word.empty()) {
      fault(s, f, line, column, byForm ? "mot annoté sans forme visible" : "mot d'index vide");
    } else {
      if (star)
        fault(s, f, line, column,
              "« * » dans le mot d'index " + show(word) + " : les index le prendraient pour une fin d'article");
      if (word.size() > prepMaxIndexWord)
        fault(s, f, line, column,
              "mot d'index " + show(word.substr(0, 40)) + " de plus de 25 caractères");
    }
  }
  // Counted before the return below, so that words with faults or outside a part still show in the
  // endScan check for words after the last sentence end.
  ++m.wordsSinceSentenceEnd;
  if (f.faultCount != faultsBefore || m.currentPart == 0) return;
  const std::size_t p = m.currentPart;
  WordTable_Add(s.words, word, p);
  ++s.partOccurrences[p];
  ++s.occurrences;
  // Words before the first page tag belong to page 1. In a segment scan the page starts at -1,
  // which is kept as it is, because the page in force depends on the text before the segment.
  const int page = m.currentPage == 0 ? 1 : m.currentPage;
  if (s.partFirstPage[p] == 0) s.partFirstPage[p] = page;
  s.partLastPage[p] = page;
}

void startTag(TlmMachine& m) {
  m.tagLine = m.line;
  m.tagColumn = m.column;
  m.tagOffset = m.offset;
  clearTag(m.scanner);
}

void startAnnotation(TlmMachine& m) {
  m.wordLine = m.line;
  m.wordColumn = m.column;
  m.wordForm.swap(m.form);
  m.wordFormOverflow = m.formOverflow;
  m.form.clear();
  m.formOverflow = false;
  clearAnnotation(m.scanner);
}

// A byte of plain text that the scanner passed on: neither "<" nor "{", nor
// a sentence end.
void plainByte(CorpusScan& s, PrepFaults& f, unsigned char c) {
  TlmMachine& m = s.machine;
  switch (c) {
    case '>':
      fault(s, f, m.line, m.column, "« > » hors d'une balise");
      m.form.clear();
      return;
    case '}':
      fault(s, f, m.line, m.column, "« } » sans « { » ouvrante");
      m.form.clear();
      return;
    case '^': return;  // escapes the next character; not part of the visible word
    default: break;
  }
  // A word break or line end begins a new form unless "^" stands before it; then the character
  // joins the form.
  if (endsVisibleForm(c) && m.prev != '^') {
    m.form.clear();
    m.formOverflow = false;
  } else if (m.form.size() < 64) {
    m.form += static_cast<char>(c);
  } else {
    m.formOverflow = true;
  }
}

// The faults the scanner would read through, seen before it steps c: each
// is reported, and the scan goes on from plain text. False when the fault
// uses c up.
bool checkBeforeStep(CorpusScan& s, PrepFaults& f, unsigned char c) {
  TlmMachine& m = s.machine;
  ScannerState& sc = m.scanner;
  switch (sc.state) {
    case State::tagName:
    case State::tagValue:
      if (c == '>' && sc.state == State::tagName) {
        fault(s, f, m.tagLine, m.tagColumn, "balise sans « = » entre son nom et sa valeur");
        sc.state = State::plainText;
        return false;
      }
      // Going back to plain text and returning true lets the scanner read c afresh, so that the
      // "<" or "{" which shows the fault can open a new tag or annotation. A closing ">" or "}"
      // has nothing more to do, and the branches for it return false.
      if (c == '<' || c == '{' || c == '\r' || c == '\n') {
        fault(s, f, m.tagLine, m.tagColumn, "balise non fermée par « > »");
        sc.state = State::plainText;
      }
      return true;
    case State::key:
    case State::analysis:
      if (c == '}' && sc.state == State::key) {
        fault(s, f, m.wordLine, m.wordColumn, "annotation sans « / » entre la clé et l'analyse");
        sc.state = State::plainText;
        return false;
      }
      if (c == '{') {
        fault(s, f, m.wordLine, m.wordColumn, "annotation non fermée par « } »");
        sc.state = State::plainText;
      } else if (c == '\r' || c == '\n') {
        fault(s, f, m.wordLine, m.wordColumn, "annotation coupée par une fin de ligne");
        sc.state = State::plainText;
      } else if (c == '<' || c == '>') {
        fault(s, f, m.line, m.column,
              "« < » ou « > » dans une annotation : le lecteur de blocs le prendrait pour une balise");
      } else if (isSentenceEnd(c) && m.prev != '^') {
        fault(s, f, m.line, m.column,
              std::string("fin de phrase « ") + static_cast<char>(c) +
                  " » dans une annotation : le lecteur de blocs y couperait le texte (écrivez « ^" +
                  static_cast<char>(c) + " »)");
      }
      return true;
    default:
      return true;
  }
}

// One byte through the scanner and the checks. next is the byte after it,
// or -1 when there is none. True when the scanner took next as well (the
// second brace of "{{" or "}}", at the next column of the same line).
bool scanByte(CorpusScan& s, PrepFaults& f, unsigned char c, int next) {
  TlmMachine& m = s.machine;
  ScannerState& sc = m.scanner;
  if (m.sentenceStartPending) {
    m.sentenceStartPending = false;
    m.sentenceOffset = m.offset;
    m.sentenceLine = m.line;
    m.sentenceColumn = m.column;
  }
  if (!checkBeforeStep(s, f, c)) return false;
  const State before = sc.state;
  const bool wasInGroup = sc.groupFlag;
  const std::uint8_t overflowBefore = sc.overflow;
  bool nextTaken = false;
  const ScanEvent event = scanStep(sc, c, m.prev, next, nextTaken);
  if (sc.overflow != overflowBefore) noteDropped(m, overflowBefore, c);
  switch (event) {
    case ScanEvent::plainText:
      plainByte(s, f, c);
      break;
    case ScanEvent::sentenceEnd:
      endSentence(s, f);
      m.form.clear();
      m.formOverflow = false;
      break;
    case ScanEvent::tagComplete:
      applyTag(s, f);
      break;
    case ScanEvent::wordComplete:
      completeWord(s, f);
      if (!sc.groupFlag) ++m.sentenceWords;  // the words of a group count once, at its "}}"
      break;
    case ScanEvent::none:
      if (before == State::plainText && sc.state == State::tagName) startTag(m);
      if (before == State::plainText && sc.state == State::key) startAnnotation(m);
      break;
  }
  // From here on the scanner took two braces. After a completed word they are "}}" and need an
  // open group. Otherwise they are "{{", and the place where the annotation opened is kept so that
  // endScan can name a group that is never closed.
  if (!nextTaken || s.stopped) return nextTaken;
  if (event == ScanEvent::wordComplete) {
    if (!wasInGroup) fault(s, f, m.line, m.column + 1, "« }} » sans groupe « {{ » ouvert");
  } else {
    if (wasInGroup) fault(s, f, m.wordLine, m.wordColumn, "« {{ » dans un groupe déjà ouvert");
    m.groupLine = m.wordLine;
    m.groupColumn = m.wordColumn;
  }
  return true;
}

// The byte c at the current place, and the one after it when the scanner
// takes it; true in that case.
bool feedByte(CorpusScan& s, PrepFaults& f, unsigned char c, int next) {
  TlmMachine& m = s.machine;
  // Columns count from 1, so the column moves before the checks. prev and offset move after
  // scanByte, which needs the byte before c and the offset of c itself.
  ++m.column;
  checkByte(s, f, c);
  const bool nextTaken = scanByte(s, f, c, next);
  m.prev = c;
  if (c == '\n') {
    endLine(s, f);
    ++m.line;
    m.column = 0;
  }
  ++m.offset;
  if (nextTaken) {
    const auto second = static_cast<unsigned char>(next);
    ++m.column;
    checkByte(s, f, second);
    m.prev = second;
    ++m.offset;
  }
  return nextTaken;
}

}  // namespace

void beginScan(CorpusScan& scan, const PrepPartTable& parts, std::string fileName,
               const PrepOptions& options) {
  // parts and options are copied after scan has been reset, so they must not refer to members of
  // scan itself.
  scan = CorpusScan{};
  scan.fileName = std::move(fileName);
  scan.options = options;
  scan.parts = parts;
  resetWordTable(scan.words, parts.parts.size());
}

namespace {

// Bytes that none of the checks cares about in each of the states plain
// (1), key (2) and analysis (4): printable ASCII except what changes the
// state, ends a sentence or a visible word, escapes the next byte, or is a
// fault there.
struct OrdinaryBytes {
  std::array<std::uint8_t, 256> mask{};
  OrdinaryBytes() {
    for (unsigned c = 0x20; c < 0x7F; ++c) {
      const auto b = static_cast<unsigned char>(c);
      if (b == '<' || b == '>' || b == '{' || b == '}' || b == '^' || isSentenceEnd(b)) continue;
      // "/" lacks bit 2 because it ends the key, and a word break lacks bit 1. Bytes from 0x80 on
      // keep the mask 0, so that each of them goes through checkByte.
      mask[b] = static_cast<std::uint8_t>((endsVisibleForm(b) ? 0 : 1) | (b == '/' ? 0 : 2) | 4);
    }
  }
};

const OrdinaryBytes ordinaryBytes;

std::uint8_t stateBit(State st) {
  switch (st) {
    case State::plainText: return 1;
    case State::key: return 2;
    case State::analysis: return 4;
    default: return 0;
  }
}

// The ordinary bytes [from, to) of data: visible form in plain text, or
// taken by the scanner into the key or the analysis.
void scanOrdinaryRun(TlmMachine& m, const unsigned char* data, std::size_t from, std::size_t to) {
  ScannerState& sc = m.scanner;
  const std::string_view run(reinterpret_cast<const char*>(data + from), to - from);
  if (sc.state == State::plainText) {
    // With 60 characters in the form and a run of 10, room is 4: four are added and the overflow
    // flag is set.
    const std::size_t room = m.form.size() < 64 ? 64 - m.form.size() : 0;
    m.form.append(run.substr(0, room));
    if (run.size() > room) m.formOverflow = true;
  } else {
    const std::uint8_t overflowBefore = sc.overflow;
    const std::size_t kept = scanCollectRun(sc, run);
    if (sc.overflow != overflowBefore) noteDropped(m, overflowBefore, static_cast<unsigned char>(run[kept]));
  }
  // The run is plain ASCII and breaks a UTF-8 sequence still pending, as in checkByte. It holds no
  // line end, hence only the column and the offset move, not the line.
  if (m.utf8Pending) m.lineUtf8Broken = true;
  m.utf8Pending = 0;
  m.column += static_cast<std::int64_t>(to - from);
  m.offset += static_cast<std::int64_t>(to - from);
  m.prev = data[to - 1];
}

}  // namespace

void beginSegmentScan(CorpusScan& scan, const PrepPartTable& parts, std::string fileName,
                      const PrepOptions& options, std::int64_t offset) {
  beginScan(scan, parts, std::move(fileName), options);
  // Replaces the table made by beginScan with one that has a further slot, for words whose part
  // was set by the text before the segment.
  resetWordTable(scan.words, parts.parts.size() + 1);
  TlmMachine& m = scan.machine;
  m.currentPart = inheritedPart(parts.parts.size());
  // -1 marks the page and the descriptor as not yet known; the first valid Epg and Erf tags of the
  // segment replace it.
  m.currentPage = -1;
  m.descriptor = -1;
  m.offset = offset;
  m.prev = '\n';
}

void scanChunk(CorpusScan& s, std::string_view bytes, PrepFaults& f) {
  TlmMachine& m = s.machine;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  // A brace held back from the chunk before is fed now that the byte after it is known. An empty
  // chunk leaves it held.
  if (m.held >= 0 && n > 0) {
    if (s.stopped) return;
    const auto c = static_cast<unsigned char>(m.held);
    m.held = -1;
    if (feedByte(s, f, c, data[0])) i = 1;
  }
  while (i < n) {
    if (s.stopped) return;
    const std::uint8_t bit = stateBit(m.scanner.state);
    // A run cannot start while a sentence start is pending, because scanByte must record its
    // place, nor after "^", because the escaped byte is judged by prev. Inside the run neither
    // test is needed: "^" and the sentence ends are not ordinary bytes.
    if (bit && !m.sentenceStartPending && m.prev != '^' && (ordinaryBytes.mask[data[i]] & bit)) {
      std::size_t j = i + 1;
      while (j < n && (ordinaryBytes.mask[data[j]] & bit)) ++j;
      scanOrdinaryRun(m, data, i, j);
      i = j;
      continue;
    }
    const unsigned char c = data[i++];
    // A brace may pair with the first byte of the next chunk.
    if (i == n && (c == '{' || c == '}')) {
      m.held = c;
      return;
    }
    if (feedByte(s, f, c, i < n ? data[i] : -1)) ++i;
  }
}

void endScan(CorpusScan& s, PrepFaults& f) {
  TlmMachine& m = s.machine;
  if (m.held >= 0 && !s.stopped) {
    const auto c = static_cast<unsigned char>(m.held);
    m.held = -1;
    feedByte(s, f, c, -1);
  }
  if (s.stopped) {
    // Kept even when the list is full: it says why the list ends.
    ++f.faultCount;
    f.faults.push_back({s.fileName, m.line, 0, "trop de défauts : lecture du texte arrêtée"});
    return;
  }
  endLine(s, f);
  const State state = m.scanner.state;
  if (state == State::tagName || state == State::tagValue)
    fault(s, f, m.tagLine, m.tagColumn, "fin du texte dans une balise");
  else if (state == State::key || state == State::analysis)
    fault(s, f, m.wordLine, m.wordColumn, "fin du texte dans une annotation");
  if (m.scanner.groupFlag) fault(s, f, m.groupLine, m.groupColumn, "groupe « {{ » jamais fermé par « }} »");
  if (m.wordsSinceSentenceEnd > 0)
    fault(s, f, m.sentenceLine, m.sentenceColumn,
          std::to_string(m.wordsSinceSentenceEnd) +
              " mot(s) après la dernière fin de phrase : la recherche du programme ne les lit pas");
  // Reported only when there is no other fault, since an earlier one may be the reason why no word
  // was counted.
  if (s.occurrences == 0 && f.faultCount == 0)
    fault(s, f, 0, 0, "le texte ne contient aucun mot annoté");
}

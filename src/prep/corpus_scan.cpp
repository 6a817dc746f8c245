#include "corpus_scan.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "analysis_codes.h"

namespace {

using State = TlmMachine::State;

// Characters that end a visible word (besides sentence ends).
bool isWordBoundary(unsigned char c) {
  return c == ' ' || c == 0xFF || c == ')' || c == ',' || c == ';' || c == '\r' || c == '\n' ||
         c == '!' || c == '.' || c == ':' || c == '?' || c == '|' || c == 0xA8 || c == 0xAD;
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
    if (out.empty() && (c == '(' || c == '[' || c == '"' || c == '\'' || c == 0xAE || c == 0xAF)) continue;
    out += ch;
  }
  return out;
}

void endLine(CorpusScan& s, PrepFaults& f) {
  TlmMachine& m = s.machine;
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
  m.sentenceWords = 0;
  m.wordsSinceSentenceEnd = 0;
  m.sentenceStartPending = true;
}

void applyTag(CorpusScan& s, PrepFaults& f) {
  TlmMachine& m = s.machine;
  const std::int64_t line = m.tagLine, column = m.tagColumn;
  if (m.name.size() > 80) fault(s, f, line, column, "nom de balise de plus de 80 caractères");
  if (m.value.size() > 80) fault(s, f, line, column, "valeur de balise de plus de 80 caractères");
  if (!s.parts.key.empty() && m.name == s.parts.key) {
    m.currentPart = 0;
    for (std::size_t p = 0; p < s.parts.parts.size(); ++p)
      if (s.parts.parts[p].value == m.value) {
        m.currentPart = p + 1;
        break;
      }
    if (m.currentPart == 0)
      fault(s, f, line, column,
            "la balise de partie " + show("<" + m.name + "=" + m.value + ">") +
                " ne nomme aucune partie de la table des parties");
  }
  int number = 0;
  if (m.name == "Epg") {
    if (!parseTagNumber(m.value, number) || number <= 0) {
      fault(s, f, line, column, "numéro de page " + show(m.value) + " invalide (entier de 1 à 32767)");
    } else {
      if (number < m.lastPage)
        fault(s, f, line, column,
              "la page " + std::to_string(number) + " suit la page " + std::to_string(m.lastPage) +
                  " : les numéros de page reculent");
      s.pageTags.push_back({m.tagOffset, number, m.descriptor});
      if (m.firstPageTag == 0) m.firstPageTag = number;
      m.currentPage = number;
      m.lastPage = number;
    }
  } else if (m.name == "Elg") {
    if (!parseTagNumber(m.value, number))
      fault(s, f, line, column, "numéro de ligne " + show(m.value) + " invalide (entier de -32768 à 32767)");
  } else if (m.name == "Erf") {
    if (m.value.size() < 4)
      fault(s, f, line, column,
            "descripteur de référence " + show(m.value) + " de moins de 4 caractères");
    else
      m.descriptor = canonicalDescriptor(m.value);
  }
  m.name.clear();
  m.value.clear();
}

void completeWord(CorpusScan& s, PrepFaults& f) {
  TlmMachine& m = s.machine;
  const std::int64_t line = m.wordLine, column = m.wordColumn;
  const std::size_t faultsBefore = f.faultCount;
  bool separatorOnly = !m.key.empty();
  for (const char ch : m.key) {
    const auto c = static_cast<unsigned char>(ch);
    if (!isAltKeyEnd(c)) separatorOnly = false;
  }
  std::string& word = m.indexWord;
  const bool byForm = s.options.indexByForm || separatorOnly;
  bool star = false;
  if (byForm) {
    word = cleanForm(m.wordForm);
    if (m.wordFormOverflow) word.resize(prepMaxIndexWord + 1, '?');
    for (const char c : word) star |= c == '*';
  } else {
    word.assign(m.key);
    const std::uint8_t last = word.empty() ? 0 : static_cast<std::uint8_t>(word.back());
    if (isAltKeyEnd(last)) word.pop_back();
    for (char& c : word) {
      if (c == ' ') c = '+';
      star |= c == '*';
    }
  }
  if (m.key.empty()) fault(s, f, line, column, "annotation sans clé avant « / »");
  if (m.key.size() > 255) fault(s, f, line, column, "clé de plus de 255 caractères");
  if (m.analysis.size() > 255) fault(s, f, line, column, "analyse de plus de 255 caractères");
  if (!separatorOnly && m.analysis.size() <= 255) {
    std::size_t position = 0;
    const std::string why = checkAnalysis(m.analysis, position);
    if (!why.empty()) fault(s, f, line, column, "analyse " + show(m.analysis) + " : " + why);
  }
  if (!m.key.empty()) {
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
  ++m.wordsSinceSentenceEnd;
  if (f.faultCount != faultsBefore || m.currentPart == 0) return;
  const std::size_t p = m.currentPart;
  WordTable_Add(s.words, word, p);
  ++s.partOccurrences[p];
  ++s.occurrences;
  const int page = m.currentPage == 0 ? 1 : m.currentPage;
  if (s.partFirstPage[p] == 0) s.partFirstPage[p] = page;
  s.partLastPage[p] = page;
}

void startTag(TlmMachine& m) {
  m.state = State::tagName;
  m.tagLine = m.line;
  m.tagColumn = m.column;
  m.tagOffset = m.offset;
  m.name.clear();
  m.value.clear();
}

void startAnnotation(TlmMachine& m) {
  m.state = State::key;
  m.justOpened = true;
  m.wordLine = m.line;
  m.wordColumn = m.column;
  m.wordForm.swap(m.form);
  m.wordFormOverflow = m.formOverflow;
  m.form.clear();
  m.formOverflow = false;
  m.key.clear();
  m.analysis.clear();
}

void plainByte(CorpusScan& s, PrepFaults& f, unsigned char c) {
  TlmMachine& m = s.machine;
  switch (c) {
    case '<': startTag(m); return;
    case '{': startAnnotation(m); return;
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
  const bool escaped = m.prev == '^';
  if (isSentenceEnd(c) && !escaped) {
    endSentence(s, f);
    m.form.clear();
    m.formOverflow = false;
  } else if (isWordBoundary(c) && !escaped) {
    m.form.clear();
    m.formOverflow = false;
  } else if (m.form.size() < 64) {
    m.form += static_cast<char>(c);
  } else {
    m.formOverflow = true;
  }
}

// One byte through the state machine.
void scanByte(CorpusScan& s, PrepFaults& f, unsigned char c) {
  TlmMachine& m = s.machine;
  if (m.sentenceStartPending) {
    m.sentenceStartPending = false;
    m.sentenceOffset = m.offset;
    m.sentenceLine = m.line;
    m.sentenceColumn = m.column;
  }
  if (m.justOpened) {
    m.justOpened = false;
    if (c == '{') {
      if (m.inGroup) fault(s, f, m.wordLine, m.wordColumn, "« {{ » dans un groupe déjà ouvert");
      m.inGroup = true;
      m.groupLine = m.wordLine;
      m.groupColumn = m.wordColumn;
      return;
    }
  }
  if (m.justClosed) {
    m.justClosed = false;
    if (c == '}') {
      if (!m.inGroup) fault(s, f, m.line, m.column, "« }} » sans groupe « {{ » ouvert");
      m.inGroup = false;
      ++m.sentenceWords;
      return;
    }
    if (!m.inGroup) ++m.sentenceWords;
  }
  const bool unescapedEnd = isSentenceEnd(c) && m.prev != '^';
  switch (m.state) {
    case State::plainText:
      plainByte(s, f, c);
      return;
    case State::tagName:
    case State::tagValue:
      if (c == '>' && m.state == State::tagValue) {
        m.state = State::plainText;
        applyTag(s, f);
      } else if (c == '=' && m.state == State::tagName) {
        m.state = State::tagValue;
      } else if (c == '>') {
        fault(s, f, m.tagLine, m.tagColumn, "balise sans « = » entre son nom et sa valeur");
        m.state = State::plainText;
      } else if (c == '<' || c == '{' || c == '\r' || c == '\n') {
        fault(s, f, m.tagLine, m.tagColumn, "balise non fermée par « > »");
        m.state = State::plainText;
        plainByte(s, f, c);
      } else {
        std::string& text = m.state == State::tagName ? m.name : m.value;
        if (text.size() <= 80) text += static_cast<char>(c);
      }
      return;
    case State::key:
    case State::analysis:
      if (c == '}' && m.state == State::analysis) {
        m.state = State::plainText;
        completeWord(s, f);
        m.justClosed = true;
        return;
      }
      if (c == '/' && m.state == State::key) {
        m.state = State::analysis;
        return;
      }
      if (c == '}') {
        fault(s, f, m.wordLine, m.wordColumn, "annotation sans « / » entre la clé et l'analyse");
        m.state = State::plainText;
        return;
      }
      if (c == '{') {
        fault(s, f, m.wordLine, m.wordColumn, "annotation non fermée par « } »");
        startAnnotation(m);
        return;
      }
      if (c == '\r' || c == '\n') {
        fault(s, f, m.wordLine, m.wordColumn, "annotation coupée par une fin de ligne");
        m.state = State::plainText;
        plainByte(s, f, c);
        return;
      }
      if (c == '<' || c == '>') {
        fault(s, f, m.line, m.column,
              "« < » ou « > » dans une annotation : le lecteur de blocs le prendrait pour une balise");
      } else if (unescapedEnd) {
        fault(s, f, m.line, m.column,
              std::string("fin de phrase « ") + static_cast<char>(c) +
                  " » dans une annotation : le lecteur de blocs y couperait le texte (écrivez « ^" +
                  static_cast<char>(c) + " »)");
      }
      if (m.state == State::key) {
        if (m.key.size() <= 255) m.key += static_cast<char>(c);
        if (isAltKeyEnd(c)) m.state = State::analysis;
      } else if (m.analysis.size() <= 255) {
        m.analysis += static_cast<char>(c);
      }
      return;
  }
}

}  // namespace

void beginScan(CorpusScan& scan, const PrepPartTable& parts, std::string fileName,
               const PrepOptions& options) {
  scan = CorpusScan{};
  scan.fileName = std::move(fileName);
  scan.options = options;
  scan.parts = parts;
  resetWordTable(scan.words, parts.parts.size());
}

namespace {

// Bytes that nothing but the collection of the current text cares about,
// in each of the states plain (1), key (2) and analysis (4): printable
// ASCII except the characters that change the state, end a sentence or a
// visible word, or escape the next one.
struct OrdinaryBytes {
  std::array<std::uint8_t, 256> mask{};
  OrdinaryBytes() {
    for (int c = 0x21; c < 0x7F; ++c) mask[static_cast<std::size_t>(c)] = 1 | 2 | 4;
    for (const unsigned char c : std::string_view("<>{}^!.:?|")) mask[c] = 0;
    for (const unsigned char c : std::string_view("),;")) mask[c] &= 2 | 4;
    mask['/'] &= 1 | 4;
    mask[' '] = 2 | 4;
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

void appendCapped(std::string& text, const char* data, std::size_t n, std::size_t cap, bool* overflow) {
  const std::size_t room = text.size() < cap ? cap - text.size() : 0;
  text.append(data, std::min(n, room));
  if (n > room && overflow) *overflow = true;
}

}  // namespace

void beginSegmentScan(CorpusScan& scan, const PrepPartTable& parts, std::string fileName,
                      const PrepOptions& options, std::int64_t offset) {
  beginScan(scan, parts, std::move(fileName), options);
  resetWordTable(scan.words, parts.parts.size() + 1);
  TlmMachine& m = scan.machine;
  m.currentPart = inheritedPart(parts.parts.size());
  m.currentPage = -1;
  m.descriptor = -1;
  m.offset = offset;
  m.prev = '\n';
}

void scanChunk(CorpusScan& s, std::string_view bytes, PrepFaults& f) {
  TlmMachine& m = s.machine;
  const char* data = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    if (s.stopped) return;
    // A run of ordinary bytes is collected at once.
    const std::uint8_t bit = stateBit(m.state);
    if (bit && !m.justOpened && !m.justClosed && !m.sentenceStartPending && m.prev != '^' &&
        (ordinaryBytes.mask[static_cast<unsigned char>(data[i])] & bit)) {
      std::size_t j = i + 1;
      while (j < n && (ordinaryBytes.mask[static_cast<unsigned char>(data[j])] & bit)) ++j;
      const std::size_t len = j - i;
      if (m.state == State::plainText) appendCapped(m.form, data + i, len, 64, &m.formOverflow);
      else if (m.state == State::key) appendCapped(m.key, data + i, len, 256, nullptr);
      else appendCapped(m.analysis, data + i, len, 256, nullptr);
      if (m.utf8Pending) m.lineUtf8Broken = true;
      m.utf8Pending = 0;
      m.column += static_cast<std::int64_t>(len);
      m.offset += static_cast<std::int64_t>(len);
      m.prev = static_cast<unsigned char>(data[j - 1]);
      i = j;
      continue;
    }
    const auto c = static_cast<unsigned char>(data[i++]);
    ++m.column;
    checkByte(s, f, c);
    scanByte(s, f, c);
    m.prev = c;
    if (c == '\n') {
      endLine(s, f);
      ++m.line;
      m.column = 0;
    }
    ++m.offset;
  }
}

void endScan(CorpusScan& s, PrepFaults& f) {
  TlmMachine& m = s.machine;
  if (s.stopped) {
    // Kept even when the list is full: it says why the list ends.
    ++f.faultCount;
    f.faults.push_back({s.fileName, m.line, 0, "trop de défauts : lecture du texte arrêtée"});
    return;
  }
  if (m.justClosed && !m.inGroup) ++m.sentenceWords;
  m.justClosed = false;
  endLine(s, f);
  if (m.state == State::tagName || m.state == State::tagValue)
    fault(s, f, m.tagLine, m.tagColumn, "fin du texte dans une balise");
  else if (m.state == State::key || m.state == State::analysis)
    fault(s, f, m.wordLine, m.wordColumn, "fin du texte dans une annotation");
  if (m.inGroup) fault(s, f, m.groupLine, m.groupColumn, "groupe « {{ » jamais fermé par « }} »");
  if (m.wordsSinceSentenceEnd > 0)
    fault(s, f, m.sentenceLine, m.sentenceColumn,
          std::to_string(m.wordsSinceSentenceEnd) +
              " mot(s) après la dernière fin de phrase : la recherche du programme ne les lit pas");
  if (s.occurrences == 0 && f.faultCount == 0)
    fault(s, f, 0, 0, "le texte ne contient aucun mot annoté");
}

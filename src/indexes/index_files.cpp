// The record parser of the index files, the scan that serves the listings,
// the collation of the alphabetical files and the lookup of a word through
// the block directory.
#include "indexes/index_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "corpus/block_reader.h"
#include "corpus/file_access.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/codepage.h"
#include "shell/program_state.h"
#include "ui/dialogs.h"

namespace {

constexpr std::int64_t fieldValueLimit = 1'000'000'000'000'000LL;

std::string spaces(std::size_t n) { return std::string(n, ' '); }

// text right-aligned in width characters (a longer text is kept whole).
std::string rightAligned(std::string_view text, std::int32_t width) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  std::string out = text.size() < w ? spaces(w - text.size()) : std::string();
  out += text;
  return out;
}

// Ends the current field at its "/".
void endField(IndexParser& p) {
  IndexRecord& r = p.record;
  if (r.fieldCount < indexMaxParts) {
    ++r.fieldCount;
    const std::int64_t value = indexFieldValue(p.numberText.view());
    r.partFreq[static_cast<std::size_t>(r.fieldCount)] = value;
    r.total += value;
    r.partColumns += rightAligned(p.numberText.view(), p.columnWidth);
    r.mark[static_cast<std::size_t>(r.fieldCount)] = p.markText.view();
    if (value == 0) r.allPartsPresent = false;
    const auto w = static_cast<std::size_t>(std::max(p.columnWidth, 1));
    if (p.markText.empty()) {
      r.marksLine += spaces(w);
    } else {
      r.marksLine += spaces(w - 1);
      r.marksLine += p.markText.view().substr(0, 1);
    }
  }
  p.numberText.clear();
  p.markText.clear();
  p.state = IndexParser::State::number;
}

// Fields as the byte order of two texts cut to 25 characters.
int byteOrder(std::string_view a, std::string_view b) {
  const int c = a.compare(b);  // char_traits<char> compares as unsigned char
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool letterGroup(std::string_view folded) {
  return !folded.empty() && static_cast<std::uint8_t>(folded[0]) >= 0x41;
}

std::string folded25(std::string_view text) {
  std::string f = normaliseWord(text.substr(0, indexWordWidth));
  if (f.size() > indexWordWidth) f.resize(indexWordWidth);
  return f;
}

// The comparison of Index_Compare with the key already folded.
IndexOrder compareFolded(std::string_view word, std::string_view key, std::string_view foldedKey) {
  word = word.substr(0, indexWordWidth);
  key = key.substr(0, indexWordWidth);
  if (word == key) return IndexOrder::equal;
  const std::string nw = folded25(word);
  if (nw == foldedKey) return byteOrder(word, key) < 0 ? IndexOrder::before : IndexOrder::after;
  const bool wordLetters = letterGroup(nw), keyLetters = letterGroup(foldedKey);
  if (wordLetters != keyLetters) return wordLetters ? IndexOrder::before : IndexOrder::after;
  return byteOrder(nw, foldedKey) < 0 ? IndexOrder::before : IndexOrder::after;
}

// Places the reader so that the next Text_ReadBlock reads block `block`.
bool seekToBlock(std::int64_t block) {
  BlockReaderState& r = blockReader();
  const std::int64_t offset = (block - 1) * textBlockSize;
  const bool ok = File_Seek(r.textHandle, offset);
  programState().opOk = ok;
  r.textTaken = offset;
  r.blockNumber = block - 1;
  r.endOfText = false;
  return ok;
}

void closeText() {
  // A printer interruption closes the text itself (handle 0 afterwards).
  if (blockReader().textHandle == 0) return;
  if (!File_Close(blockReader().textHandle)) programState().opOk = false;
}

}  // namespace

void IndexParser_Start(IndexParser& parser, std::int32_t columnWidth) {
  parser = IndexParser{};
  parser.columnWidth = columnWidth;
}

bool IndexParser_Feed(IndexParser& p, std::uint8_t ch) {
  if (p.complete) {
    // The byte after a delivered record starts the next one.
    p.record = IndexRecord{};
    p.complete = false;
  }
  IndexRecord& r = p.record;
  if (p.state == IndexParser::State::word) {
    if (ch == ' ') {
      p.state = IndexParser::State::number;
      r.fieldCount = 0;
      r.total = 0;
      r.marksLine = spaces(indexWordWidth);
      return false;
    }
    if (ch != '*') {
      r.word += std::string_view(reinterpret_cast<const char*>(&ch), 1);
      return false;
    }
    // "*" inside the word: a garbled record without fields.
    r.allPartsPresent = false;
    r.marksLine = spaces(indexWordWidth);
  }
  switch (ch) {
    case '*': {
      r.lastText = p.numberText.view();
      r.lastValue = indexFieldValue(p.numberText.view());
      if (r.fieldCount == 0) r.allPartsPresent = false;
      p.numberText.clear();
      p.markText.clear();
      p.state = IndexParser::State::word;
      p.complete = true;
      return true;
    }
    case '/':
      endField(p);
      return false;
    case ' ':
      p.state = IndexParser::State::mark;
      return false;
    default: {
      const std::string_view c(reinterpret_cast<const char*>(&ch), 1);
      if (p.state == IndexParser::State::number) {
        p.numberText += c;
      } else {
        p.markText += c;
      }
      return false;
    }
  }
}

std::int64_t indexFieldValue(std::string_view digits) {
  if (digits.empty()) return 0;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    value = std::min(value * 10 + (c - '0'), fieldValueLimit);
  }
  return value;
}

bool indexMarkProbability(std::string_view mark, double& probability) {
  probability = 0;
  if (mark.empty()) return false;
  std::string_view t = mark.substr(1);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  // The decimal real: digits, an optional fraction, an optional exponent;
  // nothing else.
  std::size_t i = 0;
  const auto digitsFrom = [&](std::size_t from) {
    std::size_t j = from;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
    return j;
  };
  if (i < t.size() && t[i] == '-') ++i;
  std::size_t j = digitsFrom(i);
  bool anyDigit = j > i;
  if (j < t.size() && t[j] == '.') {
    const std::size_t k = digitsFrom(j + 1);
    anyDigit = anyDigit || k > j + 1;
    j = k;
  }
  if (!anyDigit) return false;
  if (j < t.size() && (t[j] == 'E' || t[j] == 'e')) {
    std::size_t k = j + 1;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    const std::size_t e = digitsFrom(k);
    if (e == k) return false;
    j = e;
  }
  if (j != t.size()) return false;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Beyond the range of a double: a vanishing probability is 0.
    const std::size_t e = t.find_first_of("Ee");
    const bool tiny = e != std::string_view::npos && e + 1 < t.size() && t[e + 1] == '-';
    probability = tiny ? 0.0 : std::numeric_limits<double>::max();
    return true;
  }
  if (ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(value)) return false;
  probability = value;
  return true;
}

IndexOrder Index_Compare(std::string_view word, std::string_view key) {
  return compareFolded(word, key, folded25(key));
}

std::string indexFileName(std::string_view extension) { return corpusFileName(extension); }

bool Index_Open(std::string_view extension) {
  const std::string name = indexFileName(extension);
  resetIndexState();
  if (!File_Exists(name)) {
    File_ReportMissing(name);
    return false;
  }
  const bool ok = Text_Open(name);
  blockReader().textPos = 1;
  return ok;
}

void Index_Scan(const IndexListing& listing) {
  ProgramState& s = programState();
  BlockReaderState& r = blockReader();
  if (s.backToMenu) {
    closeText();
    return;
  }
  Text_ReadBlock(r.textBuffer, r.textCount);
  IndexParser parser;
  IndexParser_Start(parser, s.partColumnWidth);
  if (r.textPos < 1) r.textPos = 1;
  while (s.opOk && !s.stopRequested && !s.backToMenu) {
    if (r.textPos > r.textCount) {
      if (!r.endOfText) {
        Text_NextBlock();
        continue;
      }
      s.stopRequested = true;
      if (listing.onEnd) listing.onEnd();
      if (s.stopRequested || s.backToMenu || !s.opOk) break;
      // The viewer moved the reading back onto the end of an earlier record
      // (or before the first one): read on after it.
      IndexParser_Start(parser, s.partColumnWidth);
      r.textPos = std::max<std::int64_t>(r.textPos, 0) + 1;
      continue;
    }
    const std::uint8_t ch = r.textBuffer[static_cast<std::size_t>(r.textPos - 1)];
    if (IndexParser_Feed(parser, ch)) {
      if (listing.onRecord) listing.onRecord(parser.record);
      if (r.textPos < 0) r.textPos = 0;
    }
    ++r.textPos;
  }
  closeText();
}

bool motRecord(const std::uint8_t (&record)[32], std::string& word, std::int64_t& position) {
  word.clear();
  position = 0;
  const std::uint8_t length = record[0];
  const std::uint8_t digits = record[26];
  if (length > indexWordWidth || digits < 1 || digits > 5) return false;
  word.assign(reinterpret_cast<const char*>(record + 1), length);
  for (int i = 0; i < digits; ++i) {
    const std::uint8_t c = record[27 + i];
    if (c < '0' || c > '9') return false;
    position = position * 10 + (c - '0');
  }
  return position >= 1 && position <= textBlockSize;
}

bool Index_FindWord(std::string_view key, std::string_view alpName) {
  ProgramState& s = programState();
  BlockReaderState& r = blockReader();
  resetIndexState();
  const std::string foldedKey = folded25(key);

  // The directory: the last block whose first word is before the key.
  std::int64_t n = 0;
  std::int64_t position = 1;
  bool found = key.empty();  // an empty key lists the whole index
  if (!found) {
    std::string motName(alpName);
    if (motName.size() >= 3) motName.replace(motName.size() - 3, 3, "MOT");
    if (!File_Exists(motName)) {
      File_ReportMissing(motName);
      return false;
    }
    FileHandle mot = 0;
    if (!File_OpenRead(motName, mot)) {
      s.opOk = false;
      return false;
    }
    std::uint8_t record[32];
    std::string word;
    std::int64_t recordPos = 0;
    for (;;) {
      bool atEnd = false;
      if (!File_ReadRecord(mot, record, atEnd)) {
        s.opOk = false;
        File_Close(mot);
        return false;
      }
      if (atEnd || !motRecord(record, word, recordPos)) break;
      ++n;
      const IndexOrder order = compareFolded(word, key, foldedKey);
      if (order == IndexOrder::after) {
        --n;
        break;
      }
      position = recordPos;
      if (order == IndexOrder::equal) {
        found = true;
        break;
      }
    }
    if (!File_Close(mot)) {
      s.opOk = false;
      return false;
    }
  }
  if (n == 0) {
    n = 1;
    position = 1;
  }

  if (!Text_Open(alpName)) return false;
  // A directory that names a block the ALP file does not have, or a position
  // past the bytes of its block (stale or garbled), tells nothing of where
  // the key lies: walk from the first record.
  const std::int64_t alpBlocks = std::max<std::int64_t>(1, (r.textSize + textBlockSize - 1) / textBlockSize);
  const std::int64_t blockBytes = std::min<std::int64_t>(textBlockSize, r.textSize - (n - 1) * textBlockSize);
  if (!key.empty() && (n > alpBlocks || position > blockBytes)) {
    n = 1;
    position = 1;
    found = false;
  }
  if (!seekToBlock(n)) {
    closeText();
    return false;
  }
  std::int64_t recordBlock = n;
  std::int64_t recordPos = position;
  if (!found) {
    // Walk the records from the directory's position to the first word
    // that is not before the key; the offset of a word's first byte is kept
    // so that a word begun in the previous block is placed right.
    //
    // The walk starts on a record only where the byte before is a "*" (or
    // at the start of the file): a directory position on the first byte of
    // a block that continues a record (the last block of a file may hold
    // only the end of its last record) would otherwise make a piece of word
    // look like a record.
    bool inWord = n == 1 && position == 1;
    if (!inWord && position == 1) {
      std::uint8_t before = 0;
      std::uint16_t got = 0;
      if (!File_Seek(r.textHandle, (n - 1) * textBlockSize - 1) ||
          !File_Read(r.textHandle, &before, 1, got) || got != 1) {
        s.opOk = false;
        closeText();
        return false;
      }
      inWord = before == '*';
    }
    Text_ReadBlock(r.textBuffer, r.textCount);
    std::int64_t blockStart = (n - 1) * textBlockSize;
    std::int64_t pos = std::clamp<std::int64_t>(position, 1, std::max<std::int64_t>(r.textCount, 1));
    if (pos > 1) inWord = r.textBuffer[static_cast<std::size_t>(pos - 2)] == '*';
    std::string word;
    std::int64_t wordStart = -1;
    while (s.opOk) {
      if (pos > r.textCount) {
        if (r.endOfText) break;
        blockStart += textBlockSize;
        Text_ReadBlock(r.textBuffer, r.textCount);
        pos = 1;
        continue;
      }
      const std::uint8_t ch = r.textBuffer[static_cast<std::size_t>(pos - 1)];
      if (ch == '*') {
        word.clear();
        wordStart = -1;
        inWord = true;
      } else if (inWord) {
        if (wordStart < 0) wordStart = blockStart + pos - 1;
        if (ch == ' ') {
          inWord = false;
          if (compareFolded(word, key, foldedKey) != IndexOrder::before) {
            found = true;
            recordBlock = wordStart / textBlockSize + 1;
            recordPos = wordStart % textBlockSize + 1;
            break;
          }
        } else if (word.size() < indexWordKept) {
          word += static_cast<char>(ch);
        }
      }
      ++pos;
    }
    s.stopRequested = false;
    if (!s.opOk) {
      closeText();
      return false;
    }
  }

  if (!found) {
    closeText();
    if (!s.opOk) return false;
    reportState().reportDone = true;
    s.arrowsKeyBar = false;
    Out_Message(cp437("Mot au-delà de la fin de l'index"));
    Viewer_Run();
    return false;
  }
  if (!seekToBlock(recordBlock)) {
    closeText();
    return false;
  }
  indexState().extractFirstBlock = recordBlock;
  indexState().extractFirstPos = recordPos;
  r.textPos = recordPos;
  return true;
}

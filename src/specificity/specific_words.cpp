#include "specificity/specific_words.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "corpus/block_reader.h"
#include "corpus/file_access.h"
#include "indexes/index_displays.h"
#include "format/index_record_view.h"
#include "indexes/index_export.h"
#include "output/export.h"
#include "output/printer.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/codepage.h"
#include "platform/text_screen.h"
#include "shell/program_state.h"
#include "specificity/word_specificity.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

namespace {

// Keeps an exponent far inside int64 whatever digits a garbled mark holds.
constexpr std::int64_t exponentLimit = 1'000'000'000'000'000LL;
// Significant digits kept for ordering: marks hold at most 18 characters.
constexpr std::size_t maxSignificantDigits = 40;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string rightAligned(std::string_view text, std::size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

}  // namespace

bool parseMarkProbability(std::string_view text, MarkProbability& out) {
  out = MarkProbability{};
  std::size_t i = 0;
  if (i < text.size() && text[i] == '+') ++i;
  std::string digits;
  std::int64_t pointPos = 0;  // digits before the point
  bool anyDigit = false;
  bool seenPoint = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (isDigit(c)) {
      anyDigit = true;
      if (digits.empty() && c == '0') {
        // Leading zero: before the point it counts nothing, after it moves
        // the first significant digit one place further.
        if (seenPoint) --pointPos;
        continue;
      }
      if (digits.size() < maxSignificantDigits) digits += c;
      if (!seenPoint) ++pointPos;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return false;
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || !isDigit(text[i])) return false;
    for (; i < text.size() && isDigit(text[i]); ++i)
      if (exponent < exponentLimit) exponent = exponent * 10 + (text[i] - '0');
    if (negative) exponent = -exponent;
  }
  if (i != text.size()) return false;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) return true;  // zero
  out.zero = false;
  out.digits = digits;
  out.exponent = std::clamp<std::int64_t>(pointPos + exponent, -exponentLimit, exponentLimit);
  return true;
}

int compareMarkProbability(const MarkProbability& a, const MarkProbability& b) {
  if (a.zero || b.zero) return (a.zero ? 0 : 1) - (b.zero ? 0 : 1);
  if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
  const int c = a.digits.compare(b.digits);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string formatMarkProbability(const MarkProbability& p) {
  if (p.zero || p.digits.empty()) return " 0.0E+00";
  int first = p.digits[0] - '0';
  int second = p.digits.size() > 1 ? p.digits[1] - '0' : 0;
  std::int64_t exponent = p.exponent - 1;  // of d1.d2
  if (p.digits.size() > 2 && p.digits[2] >= '5') {
    if (++second == 10) {
      second = 0;
      if (++first == 10) {
        first = 1;
        ++exponent;
      }
    }
  }
  char buf[48];
  std::snprintf(buf, sizeof buf, " %d.%dE%c%02lld", first, second, exponent < 0 ? '-' : '+',
                static_cast<long long>(exponent < 0 ? -exponent : exponent));
  return buf;
}

void HieList_Start(HieListScanner& scanner, int part, char wanted) {
  scanner.part = part;
  scanner.wanted = wanted;
  scanner.words.clear();
  IndexParser_Start(scanner.parser, programState().partColumnWidth);
}

namespace {

// The record that the parser has just completed, or one read in place.
void keepIfSpecific(HieListScanner& scanner, std::string_view word, std::int64_t total, std::int64_t partFrequency,
                    std::string_view mark) {
  if (mark.empty() || mark[0] != scanner.wanted) return;
  SpecificWord w;
  if (!parseMarkProbability(mark.substr(1), w.probability)) return;
  w.word = word;
  w.total = total;
  w.partFrequency = partFrequency;
  scanner.words.push_back(std::move(w));
}

void feedByte(HieListScanner& scanner, std::uint8_t ch) {
  if (!IndexParser_Feed(scanner.parser, ch)) return;
  const IndexRecord& r = scanner.parser.record;
  if (scanner.part < 1 || scanner.part > r.fieldCount) return;
  const auto p = static_cast<std::size_t>(scanner.part);
  keepIfSpecific(scanner, r.word.view(), r.total, r.partFreq[p], r.mark[p].view());
}

// Reads the records that lie whole in [p, end) in place and gives the first
// byte of the record that the block does not end (end when none). Each
// record is walked once: its word, the fields before the part's, the part's
// field; the rest only up to its "*", or, for a record that is kept, to sum
// its fields.
const char* takeWholeRecords(HieListScanner& scanner, const char* p, const char* const end) {
  const bool anyField = scanner.part >= 1 && scanner.part <= indexMaxParts;
  while (p < end) {
    const char* const record = p;
    const char* c = p;
    // A record without the field of the part is only passed over.
    const auto passOver = [&]() -> bool {
      const auto* star = static_cast<const char*>(std::memchr(c, '*', static_cast<std::size_t>(end - c)));
      if (star == nullptr) return false;
      p = star + 1;
      return true;
    };
    if (!anyField) {
      if (!passOver()) return record;
      continue;
    }
    while (c < end && *c != ' ' && *c != '*') ++c;
    if (c == end) return record;
    if (*c == '*') {  // no space: no field
      p = c + 1;
      continue;
    }
    const std::string_view word(record, static_cast<std::size_t>(c - record));
    const char* const fields = ++c;
    std::int32_t skip = scanner.part - 1;
    // The fields before the part's, eight bytes at a time while the slashes
    // of the eight do not reach the part's field and hold no "*".
    if constexpr (std::endian::native == std::endian::little) {
      while (skip > 0 && end - c >= 8) {
        std::uint64_t eight;
        std::memcpy(&eight, c, 8);
        // One high bit per slash: their count by a multiply (no population-count instruction needed).
        const auto slashes = static_cast<std::int32_t>(((equalBytes(eight, '/') >> 7) * 0x0101010101010101ull) >> 56);
        if (slashes >= skip || equalBytes(eight, '*') != 0) break;
        skip -= slashes;
        c += 8;
      }
    }
    for (; skip > 0 && c < end && *c != '*'; ++c)
      if (*c == '/') --skip;
    const char* const fieldStart = c;
    const char* space = nullptr;
    for (; c < end && *c != '/' && *c != '*'; ++c)
      if (*c == ' ' && space == nullptr) space = c;
    if (c == end) return record;
    if (*c == '*') {  // fewer fields than the part's number
      p = c + 1;
      continue;
    }
    IndexFieldView field;
    field.number = std::string_view(fieldStart, static_cast<std::size_t>((space ? space : c) - fieldStart));
    if (space != nullptr) field.afterNumber = std::string_view(space + 1, static_cast<std::size_t>(c - space - 1));
    if (!passOver()) return record;
    BString<indexNumberKept> scratch;
    const std::string_view mark = indexFieldMark(field, scratch);
    if (mark.empty() || mark[0] != scanner.wanted) continue;
    const std::string_view allFields(fields, static_cast<std::size_t>(p - 1 - fields));
    keepIfSpecific(scanner, word.substr(0, indexWordKept), indexRecordTotal(allFields), indexFieldNumber(field), mark);
  }
  return end;
}

// The parser holds the beginning of a record.
bool recordBegun(const IndexParser& p) {
  return !p.complete && (p.state != IndexParser::State::word || !p.record.word.empty());
}

}  // namespace

void HieList_Feed(HieListScanner& scanner, const std::uint8_t* data, std::int64_t count) {
  const auto* p = reinterpret_cast<const char*>(data);
  const char* const end = p + count;
  // The end of a record that began in the previous block.
  while (p < end && recordBegun(scanner.parser)) feedByte(scanner, static_cast<std::uint8_t>(*p++));
  p = takeWholeRecords(scanner, p, end);
  // The beginning of a record that the next block ends.
  while (p < end) feedByte(scanner, static_cast<std::uint8_t>(*p++));
}

void sortSpecificWords(std::vector<SpecificWord>& words) {
  std::stable_sort(words.begin(), words.end(), [](const SpecificWord& a, const SpecificWord& b) {
    return compareMarkProbability(a.probability, b.probability) < 0;
  });
}

bool Spec_ReadPartWords(std::string_view hieName, int part, char wanted, std::vector<SpecificWord>& words) {
  ProgramState& s = programState();
  const BlockReaderState& br = blockReader();
  HieListScanner scanner;
  HieList_Start(scanner, part, wanted);
  if (Text_Open(hieName)) {
    do {
      Text_NextBlock();
      if (!s.opOk) break;
      HieList_Feed(scanner, br.textBuffer.data(), br.textCount);
    } while (!br.endOfText && !s.stopRequested);
    Text_SetPos(br.textCount + 1);
    const bool readOk = s.opOk;
    s.opOk = Text_Close() && readOk;
  }
  words = std::move(scanner.words);
  if (!s.opOk) {
    words.clear();
    return false;
  }
  sortSpecificWords(words);
  return true;
}

std::string specificWordLine(const SpecificWord& w) {
  std::string line = w.word.str();
  line.resize(25, ' ');
  line += rightAligned(std::to_string(w.total), 13);
  line += rightAligned(std::to_string(w.partFrequency), 15);
  line += rightAligned(formatMarkProbability(w.probability), 15);
  return line;
}

namespace {
SpecMenuState theSpecMenu;
}  // namespace

SpecMenuState& specMenuState() { return theSpecMenu; }
void resetSpecMenu() { theSpecMenu = SpecMenuState{}; }

namespace {

// The whole probability of a mark in scientific notation, every digit kept
// ("1.7225E-02").
std::string fullProbability(const MarkProbability& p) {
  if (p.zero || p.digits.empty()) return "0";
  std::string text = p.digits.substr(0, 1);
  if (p.digits.size() > 1) text += "." + p.digits.substr(1);
  const std::int64_t exponent = p.exponent - 1;
  const std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
  return text + "E" + (exponent < 0 ? "-" : "+") + (digits.size() < 2 ? "0" : "") + digits;
}

}  // namespace

bool Spec_ExportPartLists(ExportTable& table) {
  const SpecMenuState& m = specMenuState();
  const int p = m.chosenPart;
  table.name = "specificites-partie-" + std::to_string(p);
  table.header = {"mot", "partie", cp437("fréquence totale"), cp437("fréquence partie"), cp437("probabilité"),
                  "signe"};
  const std::string part = programState().partTable[static_cast<std::size_t>(std::clamp(p, 1, maxParts))].partLabel.str();
  for (const char sign : {'+', '-'}) {
    HieListScanner scanner;
    HieList_Start(scanner, p, sign);
    if (!Index_ReadFile("HIE", [&](const std::uint8_t* data, std::size_t n) {
          HieList_Feed(scanner, data, static_cast<std::int64_t>(n));
        }))
      return false;
    sortSpecificWords(scanner.words);
    for (const SpecificWord& w : scanner.words)
      table.rows.push_back({w.word.str(), part, std::to_string(w.total), std::to_string(w.partFrequency),
                            fullProbability(w.probability), std::string(1, sign)});
  }
  return true;
}

namespace {

// The column titles of the lists of each part.
std::string specListTitles() { return spaces(30) + cp437("fréq. totale  fréq. partie    probabilité"); }

// The lists of choice 2: the part list, then for the chosen part its
// positive list and, unless that was stopped, its negative list. False when
// entry 10 must go back to the main menu.
bool partLists() {
  ProgramState& s = programState();
  ReportState& report = reportState();
  SpecMenuState& m = specMenuState();
  ReportSource source = Index_ReportSource();
  source.exportRows = Spec_ExportPartLists;
  Out_Describe(specificWordsReport, source);
  const std::string hieName = indexFileName("HIE");
  if (!File_Exists(hieName)) {
    File_ReportMissing(hieName);
    return true;
  }
  // The print job of a pair of lists ends with it, however the pair ended.
  auto endPrintJob = [] {
    if (printerState().deviceOpen) Printer_Close();
  };
  do {
    selectZone(2);
    Screen_Clear();
    Viewer_ChoosePart(cp437("Retour au menu précédent"));
    if (s.backToMenu) break;
    m.chosenPart = viewerState().lastPartChoice;
    listingState().chosenPart = m.chosenPart;
    s.arrowsKeyBar = false;
    Screen_Clear();
    report.reportDone = false;
    s.endReached = false;
    report.lineOnPage = 1;
    Out_Begin();
    if (!s.printerOn) {
      endPrintJob();
      return false;
    }
    report.headerLine = specListTitles();
    s.backToMenu = false;

    m.specWanted = '+';
    Spec_PartList();
    bool leaveEntry = !s.printerOn || !s.opOk;
    if (!leaveEntry && !s.backToMenu) {
      m.specWanted = '-';
      report.lineOnPage = 1;
      Spec_PartList();
      leaveEntry = s.backToMenu || !s.opOk;
    }
    endPrintJob();
    if (leaveEntry) return false;
    s.backToMenu = false;
    selectZone(2);
    Screen_Clear();
    Out_ClearKeys();
  } while (!s.backToMenu);
  s.backToMenu = false;
  return true;
}

}  // namespace

void Spec_PartList() {
  ProgramState& s = programState();
  ReportState& report = reportState();
  SpecMenuState& m = specMenuState();
  const bool negative = m.specWanted != '+';

  s.stopRequested = false;
  if (negative && !s.printMode) {
    // The negative list starts on a page of its own.
    selectZone(2);
    Screen_Clear();
  }
  Index_PartTitle(negative ? "SPECIFICITES NEGATIVES" : "SPECIFICITES POSITIVES");
  Out_Line(report.headerLine.view());
  Out_Advance(1);
  if (s.backToMenu) return;

  const std::string hieName = indexFileName("HIE");
  if (!File_Exists(hieName)) {
    File_ReportMissing(hieName);
    return;
  }
  std::vector<SpecificWord> words;
  // A failed open, read or close: nothing is shown, the caller reports it.
  if (!Spec_ReadPartWords(hieName, m.chosenPart, m.specWanted, words)) return;

  s.stopRequested = false;
  selectZone(5);
  if (!s.printMode) {
    s.pageLength = 14;
    report.lineOnPage = 1;
  }
  report.lineCount = 1;
  for (const SpecificWord& w : words) {
    if (s.stopRequested || s.backToMenu) break;
    report.lineText = specificWordLine(w);
    Out_Line(report.lineText.view());
  }
  words.clear();
  words.shrink_to_fit();

  if (s.backToMenu) return;
  if (negative) {
    s.endReached = true;
    report.reportDone = true;
  }
  if (s.printMode) {
    if (negative) {
      Out_End();
    } else {
      if (s.printerOn) Printer_FormFeed(s.printerOn);
      report.lineOnPage = 1;
    }
    if (!s.printerOn) return;
  } else {
    // The end of the positive list keeps F2, which goes on to the negative
    // list; F3 skips it.
    if (negative) {
      Out_End();
    } else {
      s.endReached = false;
      Out_Message("");
    }
  }
  // In print mode the negative list follows the positive one at once.
  if (!negative && s.printMode) {
    selectZone(2);
    return;
  }
  Viewer_Run();
  // Leaving the end of the negative list brings the part list back; a stop
  // before that end leaves the entry.
  if (negative && s.endReached) s.backToMenu = false;
  selectZone(2);
}

void Spec_Menu() {
  ProgramState& s = programState();
  SpecMenuState& m = specMenuState();
  viewerState().lastPartChoice = 1;
  if (s.partCount <= 1) {
    messageBox(cp437("Traitement impossible : le corpus ne comporte qu'une seule partie."));
    return;
  }
  for (;;) {
    selectZone(1);
    clearRows(2, 25);
    drawBox(8, 8, 72, 16, s.screenColours.frameAttr, 2);
    Screen_GotoXY(20, 10);
    Screen_Write(cp437("Mots spécifiques dans l'index hiérarchique"));
    Screen_GotoXY(20, 11);
    Screen_Write(cp437("Mots spécifiques de chaque ") + s.partWord.str());
    Screen_GotoXY(20, 12);
    Screen_Write(cp437("Spécificité de certains mots"));
    Screen_GotoXY(20, 13);
    Screen_Write(s.backLabel.view());
    Screen_GotoXY(12, 15);
    const int start = m.specChoice >= 1 && m.specChoice <= 4 ? m.specChoice : 1;
    const int choice = menuSelect(start, 10, 10, 4);
    m.specChoice = static_cast<std::uint8_t>(choice);

    clearRows(2, 25);
    s.arrowsKeyBar = true;
    drawWorkFrame();
    // Every choice starts as a main-menu entry does.
    s.pageLength = 20;
    s.stopRequested = false;
    s.backToMenu = false;
    s.opOk = true;
    bool stay = true;
    switch (choice) {
      case 1: Index_Hierarchical(); break;
      case 2: stay = partLists(); break;
      case 3: Spec_WordTable(); break;
      default: break;
    }
    if (!s.printerOn) return;
    if (choice == 4) {
      selectZone(1);
      return;
    }
    // A file failure is reported by the main loop when the entry returns.
    if (!stay || !s.opOk) return;
  }
}

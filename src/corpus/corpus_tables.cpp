// The statistics table, the page tables and the table of contents of the
// current corpus.
#include "corpus/corpus_tables.h"

#include <charconv>
#include <limits>
#include <string>

#include "corpus/block_reader.h"
#include "corpus/file_access.h"
#include "platform/codepage.h"
#include "platform/text_screen.h"
#include "shell/program_state.h"
#include "ui/screen.h"

namespace {
CorpusTables tables;

// A real number in the ordinary decimal notation (sign, digits, optional
// fraction and exponent); anything else, including an empty text, gives 0.
double realValue(std::string_view text) {
  std::size_t start = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) start = 1;
  // from_chars also takes "inf" and "nan", which no statistics file holds.
  if (start >= text.size() || !(text[start] == '.' || (text[start] >= '0' && text[start] <= '9'))) return 0;
  double value = 0;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc{} || end != last) return 0;
  return text[0] == '-' ? -value : value;
}

// A decimal integer with an optional sign; anything else, or a value beyond
// 64 bits, gives 0.
std::int64_t integerValue(std::string_view text) {
  std::size_t start = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) start = 1;
  if (start >= text.size() || text[start] < '0' || text[start] > '9') return 0;
  std::int64_t value = 0;
  // from_chars reads the minus sign itself but not a plus sign.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc{} || end != last) return 0;
  return value;
}

// A page number or descriptor: 0 when it does not fit 32 bits.
std::int32_t pageValue(std::int64_t value) {
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) return 0;
  return static_cast<std::int32_t>(value);
}
}  // namespace

CorpusTables& corpusTables() { return tables; }

void resetCorpusTables() { tables = CorpusTables{}; }

void parseStaTable(const std::uint8_t* data, std::int64_t count, CorpusTables& t) {
  for (auto& row : t.staTable) row.fill(0);
  int row = 1;
  int column = 1;
  BString<80> number;
  for (std::int64_t pos = 0; pos < count; ++pos) {
    const char ch = static_cast<char>(data[pos]);
    if (ch == ' ') continue;
    if (ch == '/') {
      // Values past the third of a row are read and dropped.
      if (column <= staColumns) t.staTable[row][column] = realValue(number);
      ++column;
      number.clear();
    } else if (ch == '*') {
      column = 1;
      if (++row > staRows) break;  // the 13th "*" ends the table
    } else {
      number += std::string_view(&ch, 1);
    }
  }
  t.corpusTotal = t.staTable[staRows][1];
}

std::array<std::int64_t, 2 * pagEntries> pagNumbers(std::string_view line) {
  std::array<std::int64_t, 2 * pagEntries> numbers{};
  std::size_t pos = 0;
  for (std::size_t k = 0; k < numbers.size() && pos < line.size(); ++k) {
    std::size_t space = line.find(' ', pos);
    if (space == std::string_view::npos) space = line.size();
    numbers[k] = integerValue(line.substr(pos, space - pos));
    pos = space + 1;
  }
  return numbers;
}

void Sta_Load() {
  ProgramState& s = programState();
  if (tables.staLoaded) return;
  const std::string name = corpusFileName("STA");
  if (!File_Exists(name)) {
    s.opOk = false;
    File_ReportMissing(name);
    return;
  }
  if (!Text_Open(name)) {
    File_ReportError();
    return;
  }
  BlockReaderState& r = blockReader();
  s.stopRequested = false;
  // The table holds decimal points: its block is never cut at sentence ends.
  const bool cut = s.sentenceCut;
  s.sentenceCut = false;
  Text_NextBlock();
  s.sentenceCut = cut;
  tables.staLoaded = true;
  if (!s.opOk) {
    File_ReportError();
    File_Close(r.textHandle);
    return;
  }
  parseStaTable(r.textBuffer.data(), r.textCount, tables);
  s.opOk = File_Close(r.textHandle);
  if (!s.opOk) File_ReportError();
}

void Pag_Load() {
  ProgramState& s = programState();
  if (tables.pagLoaded) return;
  tables.startRef = "0011";
  tables.pagOffset.fill(0);
  tables.pagOffsetPage.fill(0);
  tables.pagRef.fill(0);
  tables.pagRefPage.fill(0);
  const std::string name = corpusFileName("PAG");
  if (!File_Exists(name)) return;
  LineReader reader;
  std::string offsets;
  std::string references;
  s.opOk = File_OpenText(name, reader);
  if (!s.opOk) return;
  s.opOk = File_ReadLine(reader, offsets);
  if (s.opOk && !reader.atEnd) s.opOk = File_ReadLine(reader, references);
  const bool closed = File_Close(reader.handle);
  s.opOk = s.opOk && closed;
  if (!s.opOk) return;
  const auto first = pagNumbers(offsets);
  const auto second = pagNumbers(references);
  for (int j = 1; j <= pagEntries; ++j) {
    tables.pagOffset[j] = first[2 * j - 2];
    tables.pagOffsetPage[j] = pageValue(first[2 * j - 1]);
    tables.pagRef[j] = pageValue(second[2 * j - 2]);
    tables.pagRefPage[j] = pageValue(second[2 * j - 1]);
  }
  tables.pagLoaded = true;
}

void Tab_Show() {
  ProgramState& s = programState();
  const std::string name = corpusFileName("TAB");
  if (!File_Exists(name)) return;
  Screen_Clear();
  s.stopRequested = false;
  LineReader reader;
  s.opOk = File_OpenText(name, reader);
  if (!s.opOk) {
    s.stopRequested = true;
    return;
  }
  Screen_GotoXY(28, 1);
  writeKeyText(cp437(" TABLE DES MATIERES "));
  Screen_GotoXY(1, 3);
  std::string line;
  bool readOk = true;
  do {
    readOk = File_ReadLine(reader, line);
    if (!readOk) break;
    Screen_WriteLn("  " + line);
  } while (!reader.atEnd);
  const bool closed = File_Close(reader.handle);
  s.opOk = readOk && closed;
  if (!s.opOk) File_ReportError();
}

// The statistics table, the page tables and the table of contents of the
// current corpus.
#include "corpus/corpus_tables.h"

#include <cmath>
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

// A page number or descriptor: 0 when it does not fit 32 bits.
std::int32_t pageValue(std::int64_t value) {
  // A value outside the range becomes 0, and a page of 0 ends its table: 2147483647 is kept,
  // 2147483648 gives 0.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) return 0;
  return static_cast<std::int32_t>(value);
}
}  // namespace

CorpusTables& corpusTables() { return tables; }

void resetCorpusTables() { tables = CorpusTables{}; }

bool staCountsSound(const StaTable& table) {
  for (int row = 1; row <= staRows; ++row)
    for (int column = 1; column <= staColumns; ++column) {
      const double v = table[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      // The finite test is needed beside the sign test, because NaN < 0 is false and would pass.
      // Zeros pass, so a table with missing values is accepted.
      if (!std::isfinite(v) || v < 0) return false;
    }
  return true;
}

void parseStaTable(const std::uint8_t* data, std::int64_t count, CorpusTables& t) {
  parseStaTable(data, count, t.staTable);
  // The parser called above is the overload that fills the bare table; the total is copied only
  // after it has run.
  t.corpusTotal = t.staTable[staRows][1];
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
  const BlockReaderState& r = blockReader();
  s.stopRequested = false;
  // The table holds decimal points: its block is never cut at sentence ends.
  const bool cut = s.sentenceCut;
  s.sentenceCut = false;
  // One block is all that is read, so table text beyond 25600 bytes is not parsed.
  Text_NextBlock();
  s.sentenceCut = cut;
  // Set before the result is tested, so a failed read is not tried again until resetCorpusTables
  // runs.
  tables.staLoaded = true;
  if (!s.opOk) {
    File_ReportError();
    Text_Close();
    return;
  }
  parseStaTable(r.textBuffer.data(), r.textCount, tables);
  s.opOk = Text_Close();
  if (!s.opOk) {
    File_ReportError();
    return;
  }
  if (!staCountsSound(tables.staTable)) {
    // Counts below zero (or no number at all) are damage, not data: the
    // table is refused each time it is asked for.
    tables.staLoaded = false;
    File_ReportDamaged(name);
  }
}

void Pag_Load() {
  ProgramState& s = programState();
  if (tables.pagLoaded) return;
  // The defaults go in before the file is looked for, so a search without page tables starts from
  // descriptor 0011 and empty entries.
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
  // A file of one line leaves references empty instead of reading past the end. The handle is
  // closed below whether or not the reads succeeded.
  if (s.opOk && !reader.atEnd) s.opOk = File_ReadLine(reader, references);
  const bool closed = File_Close(reader.handle);
  s.opOk = s.opOk && closed;
  if (!s.opOk) return;
  const auto first = pagNumbers(offsets);
  const auto second = pagNumbers(references);
  for (int j = 1; j <= pagEntries; ++j) {
    // The numbers come in pairs: entry 1 takes elements 0 and 1, entry 21 takes 40 and 41. Byte
    // offsets stay 64-bit and skip pageValue, so large texts keep theirs.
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
    // The line is written before atEnd is tested, so a last line that arrives together with the
    // end of the file is still shown.
    Screen_WriteLn("  " + line);
  } while (!reader.atEnd);
  const bool closed = File_Close(reader.handle);
  s.opOk = readOk && closed;
  if (!s.opOk) File_ReportError();
}

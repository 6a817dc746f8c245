// The small tables of the current corpus: the statistics table (.STA), the
// page tables (.PAG) that let a search start at a page, and the table of
// contents (.TAB) shown before a page range is asked for.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "format/table_lines.h"  // staRows, staColumns, pagEntries, pagNumbers
#include "platform/bstring.h"


struct CorpusTables {
  // staTable[r][c], r in 1..13 and c in 1..3 (index 0 unused). Zero where the
  // file gave no value.
  StaTable staTable{};
  double corpusTotal = 0;  // staTable[13][1]: running words of the whole corpus
  bool staLoaded = false;  // read for the current corpus (even if the read failed)

  // Page tables, entries 1..21 (index 0 unused); a page of 0 ends a table.
  std::array<std::int64_t, pagEntries + 1> pagOffset{};      // byte offsets in the text
  std::array<std::int32_t, pagEntries + 1> pagOffsetPage{};  // page in force at that offset
  std::array<std::int32_t, pagEntries + 1> pagRef{};         // reference descriptor as a number
  std::array<std::int32_t, pagEntries + 1> pagRefPage{};     // page from which that descriptor applies
  BString<5> startRef;     // descriptor in force at the start of the text
  bool pagLoaded = false;  // read for the current corpus
};

// The program's single instance.
CorpusTables& corpusTables();
// Everything back to empty and not loaded: the main loop calls it on each
// corpus choice, tests between cases.
void resetCorpusTables();

// Loads the statistics table once per corpus; a missing file is reported and
// leaves opOk false; a table holding a negative count (or a value that is no
// number) is reported as damaged and not kept. Uses the block reader, so call it before a report opens
// its own file.
void Sta_Load();
// Loads the page tables once per corpus; a missing file leaves them empty.
void Pag_Load();
// Shows the table of contents in the current zone; a missing file shows nothing.
void Tab_Show();

// Every count of the table is a number of zero or more.
bool staCountsSound(const StaTable& table);
// parseStaTable fills staTable (zeroed first) from count bytes of .STA text,
// and corpusTotal from it.
void parseStaTable(const std::uint8_t* data, std::int64_t count, CorpusTables& tables);

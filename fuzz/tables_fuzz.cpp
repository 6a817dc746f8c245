// The small tables of a corpus: the statistics table (.STA) behind the table
// of frequencies, the page tables (.PAG) that place a search at its first
// page of the text, and the table of contents (.TAB) shown before the page
// range is asked. Input: STA, PAG, TAB and TLM, cut at "@@@@" lines; the
// first byte of the TAB piece, when it is a digit, is the first page.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "corpus/block_reader.h"
#include "corpus/corpus_tables.h"
#include "fuzz_support.h"
#include "indexes/frequency_table.h"
#include "search/annotated_text.h"
#include "search/positioning.h"
#include "search/search_driver.h"
#include "shell/program_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pieces = fuzzPieces(data, size, 4);
  const std::string firstPage = !pieces[2].empty() && pieces[2][0] >= '1' && pieces[2][0] <= '9'
                                    ? std::string(1, pieces[2][0]) : "1";
  fuzzStartProgram(fuzzKeysThenLeave("", 20));
  fuzzWrite("CORP.STA", pieces[0]);
  fuzzWrite("CORP.PAG", pieces[1]);
  fuzzWrite("CORP.TAB", pieces[2]);
  fuzzWrite("CORP.TLM", pieces[3]);
  ProgramState& s = programState();

  // Entry 9.
  s.menuChoice = 9;
  Freq_Table();
  fuzzCheck(s.opOk, "a readable statistics table reads");
  const CorpusTables& t = corpusTables();
  for (int r = 1; r <= staRows; ++r)
    for (int c = 1; c <= staColumns; ++c) fuzzCheck(std::isfinite(t.staTable[r][c]), "statistics are finite");

  // Entry 2 up to the first page: table of contents, page range, positioning.
  fuzzStartProgram(fuzzKeysThenLeave("N" + firstPage + "<Enter>999<Enter>", 20));
  s.menuChoice = 2;
  s.sentenceCut = true;
  Pag_Load();
  fuzzCheck(s.opOk && corpusTables().pagLoaded, "a readable page table reads");
  askPageRange();
  if (!s.backToMenu && openTextAtFirstPage()) {
    const BlockReaderState& r = blockReader();
    const std::int64_t at = positioningState().pageTagPos;
    fuzzCheck(at >= 1 && at <= r.textCount + 1, "the first page starts inside its block");
  }
  Text_Close();
  return 0;
}

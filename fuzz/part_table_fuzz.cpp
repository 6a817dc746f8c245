// The part table (.PAR): its lines become the parts, which the part menu of
// the listings shows and the part headings of the listings use.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "indexes/index_displays.h"
#include "output/viewer.h"
#include "platform/codepage.h"
#include "shell/catalogue.h"
#include "shell/program_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzStartProgram(fuzzKeysThenLeave("<Down><Enter>", 0));
  fuzzWrite("CORP.PAR", {reinterpret_cast<const char*>(data), size});
  readPartTable();
  ProgramState& s = programState();
  fuzzCheck(s.opOk, "a readable part table reads");
  fuzzCheck(s.partCount >= 0 && s.partCount <= maxParts, "at most twelve parts");
  fuzzCheck(s.partColumnWidth == 52 / (s.partCount + 1), "the column width follows the parts");
  s.menuChoice = 7;
  Viewer_ChoosePart(s.backLabel.view());
  if (!s.backToMenu) {
    const std::int32_t part = viewerState().lastPartChoice;
    fuzzCheck(part >= 1 && part <= s.partCount, "the part chosen is listed");
    listingState().chosenPart = part;
    Index_PartTitle(cp437("INDEX ALPHABETIQUE"));
  }
  return 0;
}

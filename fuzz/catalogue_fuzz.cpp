// CATAL.DAT: the catalogue is read as pairs of lines, and the corpus menu
// it gives is drawn and answered.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "shell/catalogue.h"
#include "shell/program_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzStartProgram("<Down><Down><Enter>" + fuzzKeysThenLeave("", 0));
  fuzzWrite("CATAL.DAT", {reinterpret_cast<const char*>(data), size});
  readCatalogue();
  ProgramState& s = programState();
  fuzzCheck(s.opOk, "a readable catalogue reads");
  fuzzCheck(s.corpusCount >= 1 && s.corpusCount <= maxCorpora, "one to sixteen corpora");
  chooseCorpus();
  if (s.opOk) fuzzCheck(s.corpusIndex >= 1 && s.corpusIndex <= s.corpusCount, "the corpus chosen is listed");
  return 0;
}

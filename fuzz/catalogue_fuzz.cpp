// CATAL.DAT: the catalogue is read as pairs of lines, its lines that name no
// usable corpus are found, and the corpus menu it gives is drawn and answered.
#include <cstddef>
#include <cstdint>
#include <vector>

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
  int last = 0;
  for (const CatalogueFault& f : catalogueLineFaults()) {
    fuzzCheck(f.entry > last && f.entry <= s.corpusCount, "each fault names a listed corpus, in order");
    last = f.entry;
  }
  chooseCorpus();
  if (s.opOk) fuzzCheck(s.corpusIndex >= 1 && s.corpusIndex <= s.corpusCount, "the corpus chosen is listed");
  return 0;
}

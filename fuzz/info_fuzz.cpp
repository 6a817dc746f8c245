// The information files, the lexicon of the civilisation notes and the
// picture list. Input: a key piece, an information file, the lexicon (LEX),
// the notes (CIV) and the picture list (IMA), cut at "@@@@" lines. The key
// piece's first byte gives the page range and whether the viewer opens over
// a result display; every later byte is a key of the viewer or the browser.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "info/info_viewer.h"
#include "info/notes.h"
#include "shell/program_state.h"

namespace {

std::string keysOf(std::string_view piece) {
  static const char* const keys[] = {"<Down>", "<Up>",  "<PgDn>", "<PgUp>", "<F2>",  "<Enter>",
                                     "<Home>", "<End>", "<F7>",   "<Left>", "<Right>", "<Tab>"};
  std::string out;
  for (std::size_t i = 0; i < piece.size() && i < 64; ++i)
    out += keys[static_cast<std::uint8_t>(piece[i]) % std::size(keys)];
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pieces = fuzzPieces(data, size, 5);
  const std::string_view keyPiece = pieces[0];
  const int choice = keyPiece.empty() ? 0 : static_cast<std::uint8_t>(keyPiece[0]);
  const std::string keys = keysOf(keyPiece.empty() ? keyPiece : keyPiece.substr(1));

  fuzzStartProgram(fuzzKeysThenLeave(keys, 0));
  fuzzWrite("CORP.INF", pieces[1]);
  fuzzWrite("SERMOTA.LEX", pieces[2]);
  fuzzWrite("SERMOTA.CIV", pieces[3]);
  fuzzWrite("SERMOTA.IMA", pieces[4]);
  ProgramState& s = programState();
  s.menuChoice = static_cast<std::uint8_t>(choice & 1 ? 3 : 1);
  const std::int32_t first = choice >> 4 & 3;
  const std::int32_t last = first + (choice >> 6);
  const std::int32_t start = choice & 2 ? first + 1 : 0;
  showInfoFile(fuzzPath("CORP.INF"), first, last, "Rien", "1 2", start);
  fuzzCheck(!s.stopRequested && !s.backToMenu, "the viewer clears its flags");

  fuzzStartProgram(fuzzKeysThenLeave(keys, 0));
  s.menuChoice = 1;
  loadPictureList();
  fuzzCheck(notesState().pictureCount >= 0 && notesState().pictureCount <= maxPictures, "at most 40 pictures");
  loadLexicon();
  if (civilisationAvailable()) browseNotions();
  return 0;
}

/*
 * Gives the fuzz targets their shared plumbing: input is cut into pieces, written as files into a
 * per-process folder, and read back by the program under a scripted keyboard. Key scripts are
 * built as text, and fuzzStartProgram parses them into the events that FuzzBackend hands out one
 * at a time. Setup errors and failed checks both end in abort, so the fuzzer keeps the input that
 * caused them.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "corpus/block_reader.h"
#include "corpus/corpus_tables.h"
#include "corpus/file_access.h"
#include "indexes/index_displays.h"
#include "indexes/index_files.h"
#include "info/info_viewer.h"
#include "info/notes.h"
#include "output/printer.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/headless_backend.h"
#include "platform/keyboard.h"
#include "platform/printer_port.h"
#include "platform/text_screen.h"
#include "search/annotated_text.h"
#include "search/criteria.h"
#include "search/matching.h"
#include "search/positioning.h"
#include "search/search_driver.h"
#include "shell/main_loop.h"
#include "shell/program_state.h"
#include "shell/wiring.h"
#include "specificity/specific_words.h"
#include "specificity/word_specificity.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace fs = std::filesystem;

namespace {

void removeFolder();

// The headless backend as the targets use it: the same screen in memory and
// keys from a script, without the copy of every screen the tests look at.
// A program still waiting for a key after the script is a fault: the keys of
// every target end by leaving whatever they opened.
class FuzzBackend : public HeadlessBackend {
 public:
  explicit FuzzBackend(std::vector<KeyEvent> keys) : keys_(std::move(keys)) {}
  // Never returns false: it delivers the next key or aborts. With an empty script the first wait
  // for a key aborts, and the screen dump shows where the program was waiting.
  bool waitKey(KeyEvent& key) override {
    if (next_ >= keys_.size()) {
      std::fprintf(stderr, "fuzz check failed: the program still waits for a key after %zu keys\n%s\n",
                   keys_.size(), Screen_DumpText().c_str());
      std::abort();
    }
    key = keys_[next_++];
    return true;
  }

 private:
  std::vector<KeyEvent> keys_;
  std::size_t next_ = 0;
};

std::string makeFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const fs::path candidate = fs::temp_directory_path() / ("sermota-fuzz-" + std::to_string(random() % 1000000000u));
    std::error_code error;
    // create_directory returns false for a name already taken, so another process's folder is
    // never adopted; the loop draws a new number instead. Removal at exit is registered only once
    // a folder exists.
    if (fs::create_directory(candidate, error)) {
      std::atexit(removeFolder);
      return candidate.string() + "/";
    }
  }
  std::fprintf(stderr, "no temporary folder for the fuzz target\n");
  std::abort();
}

void removeFolder() {
  std::error_code ignored;
  fs::remove_all(fuzzFolder(), ignored);
}

}  // namespace

// The static initialiser runs once, on the first call, so every later path lies in the same
// folder. A failed check aborts, which skips the exit handlers and leaves the folder in place.
const std::string& fuzzFolder() {
  // Never destroyed: the removal at exit still needs the name.
  static const std::string* const folder = new std::string(makeFolder());
  return *folder;
}

std::string fuzzPath(std::string_view name) { return fuzzFolder() + std::string(name); }

void fuzzWrite(std::string_view name, std::string_view bytes) {
  std::ofstream out(fuzzPath(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.good()) {
    std::fprintf(stderr, "cannot write %s\n", fuzzPath(name).c_str());
    std::abort();
  }
}

void fuzzRemove(std::string_view name) {
  std::error_code ignored;
  fs::remove(fuzzPath(name), ignored);
}

void fuzzClearFolder() {
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(fuzzFolder(), ignored)) fs::remove_all(entry.path(), ignored);
}

// The pieces are views into data and hold only as long as the input does. With count 3,
// "a\n@@@@\nb" gives "a", "b" and an empty piece.
std::vector<std::string_view> fuzzPieces(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> pieces;
  // Stops one short of count, so the remainder, with any further separators, becomes the last
  // piece.
  while (pieces.size() + 1 < count) {
    const std::size_t at = rest.find(fuzzSeparator);
    if (at == std::string_view::npos) break;
    pieces.push_back(rest.substr(0, at));
    rest.remove_prefix(at + fuzzSeparator.size());
  }
  pieces.push_back(rest);
  pieces.resize(count);
  return pieces;
}

// Files in the folder are not touched, so a target can write them before or after this call. The
// program state is filled in after resetSubsystems, which would otherwise undo it.
void fuzzStartProgram(std::string_view keys) {
  std::vector<KeyEvent> events;
  std::string error;
  if (!parseKeyScript(keys, events, error)) {
    std::fprintf(stderr, "key script: %s\n", error.c_str());
    std::abort();
  }
  Platform_SetBackend(std::make_unique<FuzzBackend>(std::move(events)));
  resetSubsystems();

  // What the program does at start-up before its main loop.
  Window_Init();
  buildTexts();
  setUpScreen();
  ProgramState& s = programState();
  s.backLabel = cp437("Retour au menu précédent");
  connectSubsystems();
  defineProgramZones();
  makeProgramWindows();
  s.dataDir = fuzzFolder();
  s.startDir = fuzzFolder();
  s.programDirUpper = fuzzFolder();
  s.corpusBase = "CORP";
  s.corpusCount = 1;
  s.menuEntryCount = 12;
  s.headerTitle = "CORPUS";
  s.opOk = true;
  s.printMode = false;
  s.endReached = false;
  selectZone(2);
  drawWorkFrame();
}

std::string fuzzKeysThenLeave(std::string_view keys, int pages) {
  std::string out(keys);
  for (int i = 0; i < pages; ++i) out += "<PgDn>";
  for (int i = 0; i < 8; ++i) out += "<F3><Esc>";
  return out;
}

std::string fuzzViewerKeys(std::string_view piece) {
  static const char* const keys[] = {"<PgDn>", "<PgUp>", "<Up>", "<Down>", "<F2>", "<Up><Up>", "<PgUp><PgUp>"};
  std::string out;
  // The cast makes a byte pick the same entry whether char is signed or not: 'A' is 65, and 65 % 7
  // = 2 gives "<Up>". Some entries hold two keys, so 64 bytes can yield up to 128.
  for (std::size_t i = 0; i < piece.size() && i < 64; ++i) out += keys[static_cast<std::uint8_t>(piece[i]) % std::size(keys)];
  return out;
}

void fuzzCheck(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

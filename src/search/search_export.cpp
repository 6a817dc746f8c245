/*
 * Runs a search a second time over the live global state and turns what is noted on the way into
 * table rows. The state is first copied aside and is put back whether the run succeeds or fails.
 * During the scan the words of a sentence are noted by index; a highlighted word becomes a hit
 * tied to one index and one span of the captured text, and the sentence end writes the rows and
 * empties the notes. One module-wide capture holds all this, so two runs cannot be nested.
 */
#include "search/search_export.h"

#include "corpus/block_reader.h"
#include "corpus/file_access.h"
#include "output/export.h"
#include "output/printer.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/codepage.h"
#include "platform/text_screen.h"
#include "search/annotated_text.h"
#include "search/criteria.h"
#include "search/matching.h"
#include "search/positioning.h"
#include "search/search_driver.h"
#include "shell/program_state.h"
#include "ui/screen.h"

namespace {

SearchCapture capture;

constexpr int pageDisplayEntry = 2;

bool pageDisplay() { return programState().menuChoice == pageDisplayEntry; }

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// Grows the word tables so that index k exists.
void reach(std::int32_t k) {
  // Word indexes start at 1, so slot 0 stays unused and index k needs k + 1 slots; the three
  // tables are always resized together.
  const auto n = static_cast<std::size_t>(k) + 1;
  if (capture.keys.size() < n) {
    capture.keys.resize(n);
    capture.analyses.resize(n);
    capture.noted.resize(n);
  }
}

// Selection s accepts the word as the matching engine tests it.
bool accepts(int s, std::string_view key, std::string_view analysis) {
  // The selection number is checked before the record is fetched. An analysis starting with "1A"
  // is refused for every selection, and only the part before '@' is compared, or the whole when
  // there is no '@'.
  if (s < 1 || s > maxSelections || analysis.starts_with("1A")) return false;
  return selectionAccepts(selectionRecord(s), key, analysis.substr(0, analysis.find('@')));
}

// Everything a search touches, set aside while it runs again.
struct SearchSnapshot {
  ProgramState program;
  ReportState report;
  SearchDriverState driver;
  MachineState machine;
  ReferenceState reference;
  MatchState match;
  PositioningState positioning;
  PrinterState printer;
  ViewerState viewer;
  BlockReaderState reader;
  int zone = 1;
  int x = 1, y = 1;
  std::uint8_t attr = 0;
};

void takeSnapshot(SearchSnapshot& s) {
  s.program = programState();
  s.report = reportState();
  s.driver = searchDriver();
  s.machine = machineState();
  s.reference = referenceState();
  s.match = matchState();
  s.positioning = positioningState();
  s.printer = printerState();
  s.viewer = viewerState();
  s.zone = currentZone();
  s.x = Screen_WhereX();
  s.y = Screen_WhereY();
  s.attr = Screen_Attr();
  // The reader is handed over by its own function rather than by a plain copy, and restoreSnapshot
  // must give it back through Text_Resume.
  s.reader = Text_SetAside();
}

void restoreSnapshot(const SearchSnapshot& s) {
  // Resumed first, so that whatever this changes in the states below is overwritten by their saved
  // values.
  Text_Resume(s.reader);
  programState() = s.program;
  reportState() = s.report;
  searchDriver() = s.driver;
  machineState() = s.machine;
  referenceState() = s.reference;
  matchState() = s.match;
  positioningState() = s.positioning;
  printerState() = s.printer;
  viewerState() = s.viewer;
  // The zone comes before the cursor, whose coordinates count from the active region.
  if (currentZone() != s.zone) selectZone(s.zone);
  Screen_GotoXY(s.x, s.y);
  Screen_SetAttr(s.attr);
}

// The search of menuChoice written again into the table from its first
// page, the report capturing; the caller has set the rest aside.
bool captureSearch(ExportTable& table, const ReportKind& kind, const ReportSource& source) {
  ProgramState& ps = programState();
  ps.printMode = false;
  ps.stopRequested = false;
  ps.backToMenu = false;
  ps.opOk = true;
  ReportState& report = reportState();
  // Wipes the live report, so kind and source must not refer into it; Search_ExportRows passes
  // those of its snapshot.
  report = ReportState{};
  report.kind = kind;
  report.source = source;
  report.capture = true;
  capture = SearchCapture{};
  capture.on = true;
  capture.table = &table;
  table.name = pageDisplay() ? "texte" : "contextes";
  table.header = Search_ExportHeader();
  table.rows.clear();

  startReferences();
  bool ok = Text_Open(corpusFileName("TLM"));
  if (ok) {
    positionAtPage(pageRange().firstPage);
    if (positioningState().pageFound && ps.opOk) {
      resetMatching();
      referenceState().hitNumber = 0;
      startScan();
      scanText();
    }
    // Read after the scan: a failure midway gives false although rows gathered before it stay in
    // the table. A page that was not found leaves the table with its header and no rows.
    ok = ps.opOk;
  }
  // Also drops the pointer to the table, which belongs to the caller.
  capture = SearchCapture{};
  return ok;
}

}  // namespace

SearchCapture& searchCapture() { return capture; }

void Capture_Word(std::int32_t k, std::string_view key, std::string_view analysis, bool formless) {
  if (k < 1) return;
  reach(k);
  const auto i = static_cast<std::size_t>(k);
  // The first annotation of an index is stored even when formless; later formless ones leave the
  // tables alone and can only change the latest hit.
  if (formless && capture.noted[i]) {
    if (capture.hits.empty()) return;
    SearchCapture::Hit& hit = capture.hits.back();
    // Once a replacement is made, the hit's own key is accepted, so the first fitting annotation
    // wins and later ones change nothing.
    if (hit.word == k && !accepts(hit.selection, hit.key, hit.analysis) && accepts(hit.selection, key, analysis)) {
      hit.key = key;
      hit.analysis = analysis;
    }
    return;
  }
  capture.noted[i] = true;
  capture.keys[i] = key;
  capture.analyses[i] = analysis;
}

void Capture_Context() {
  const ReferenceState& reference = referenceState();
  capture.contextNoted = true;
  capture.number = reference.hitNumber;
  capture.part = reference.flags.showPart ? trimmed(reference.partNameText.view()) : std::string();
  std::string page;
  if (reference.flags.showPage) {
    // The page as the reference writes it: " page " and the value of the last page tag.
    page = pageDisplay() ? reference.pageValue.str() : reference.pageText.str();
    // The prefix is six characters long: " page 12" becomes "12".
    if (page.starts_with(" page ")) page.erase(0, 6);
  }
  capture.page = trimmed(page);
  capture.line = reference.flags.showLine ? std::to_string(reference.lineNumber) : std::string();
}

void Capture_Hit(std::size_t begin, int s, std::int32_t k) {
  // The end is the present length of the captured text, so this must be called right after the
  // word is written and before anything follows it.
  SearchCapture::Hit hit{begin, reportState().captureText.size(), s, k, {}, {}};
  const auto i = static_cast<std::size_t>(k);
  if (k >= 1 && i < capture.keys.size()) {
    hit.key = capture.keys[i];
    hit.analysis = capture.analyses[i];
  }
  capture.hits.push_back(std::move(hit));
}

void Capture_SentenceEnd() {
  const std::string& text = reportState().captureText;
  if (!capture.hits.empty() && capture.table != nullptr) {
    ++capture.contexts;
    // Several hits in one sentence share its number and give one row each.
    const std::int32_t number = pageDisplay() ? capture.contexts : capture.number;
    for (const SearchCapture::Hit& hit : capture.hits) {
      // Both ends are clamped to the text, since substr throws when its start lies beyond the end.
      // With "le chat dort", begin 3 and end 7, the row gets "le", "chat" and "dort".
      const std::size_t begin = std::min(hit.begin, text.size());
      const std::size_t end = std::min(std::max(hit.end, begin), text.size());
      capture.table->rows.push_back({std::to_string(number), capture.part, capture.page, capture.line,
                                     std::to_string(hit.selection), trimmed(std::string_view(text).substr(0, begin)),
                                     trimmed(std::string_view(text).substr(begin, end - begin)),
                                     hit.key,
                                     hit.analysis.empty() ? std::string() : analysisInWords(hit.analysis),
                                     trimmed(std::string_view(text).substr(end))});
    }
  }
  // Done even without a hit, because the next sentence counts its words from the start again; the
  // running count of contexts is kept.
  capture.hits.clear();
  capture.keys.clear();
  capture.analyses.clear();
  capture.noted.clear();
  capture.contextNoted = false;
}

std::vector<std::string> Search_ExportHeader() {
  std::vector<std::string> header;
  // The order must match the ten values of each row pushed in Capture_SentenceEnd.
  for (const char* name : {"contexte", "partie", "page", "ligne", "sélection", "contexte gauche", "mot", "clé",
                           "analyse", "contexte droit"})
    header.push_back(cp437(name));
  return header;
}

bool Search_ExportRows(ExportTable& table) {
  SearchSnapshot saved;
  takeSnapshot(saved);
  const bool ok = captureSearch(table, saved.report.kind, saved.report.source);
  restoreSnapshot(saved);
  return ok;
}

bool Search_ExportFromStart(ExportTable& table) {
  ReportSource source = Search_ReportSource();
  source.endText = Search_EndText;
  const ReportKind& kind = pageDisplay() ? textDisplayReport : contextsReport;
  // Reset before the snapshot is taken, so the driver is left at its initial values afterwards,
  // not at those of an earlier search.
  resetSearchDriver();
  SearchSnapshot saved;
  takeSnapshot(saved);
  const bool ok = captureSearch(table, kind, source);
  restoreSnapshot(saved);
  return ok;
}

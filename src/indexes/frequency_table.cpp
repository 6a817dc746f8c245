// The frequency table by part.
#include "indexes/frequency_table.h"

#include <algorithm>
#include <cmath>

#include "corpus/corpus_tables.h"
#include "indexes/index_displays.h"
#include "indexes/index_export.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/codepage.h"
#include "shell/program_state.h"

namespace {

const std::string margin(15, ' ');

// A table value rounded, right-aligned in width characters and followed by
// spaces up to 11 characters (a wider number pushes the rest to the right).
std::string cellNumber(double value, std::size_t width) {
  // A value that is not finite shows as 0; larger ones than any count are held in range.
  const double v = std::isfinite(value) ? std::clamp(value, -1e15, 1e15) : 0.0;
  std::string digits = std::to_string(std::llround(v));
  std::string out = digits.size() < width ? std::string(width - digits.size(), ' ') : std::string();
  out += digits;
  out.append(11 - width, ' ');
  return out;
}

// The part heading: partWordCaps cut to 13 characters, centred in 13.
std::string partHeading() {
  std::string word = programState().partWordCaps.str().substr(0, 13);
  const std::size_t pad = (13 - word.size()) / 2;
  std::string out = std::string(pad, ' ') + word + std::string(pad + 1, ' ');
  return out.substr(0, 13);
}

}  // namespace

std::vector<std::string> Freq_Lines() {
  const ProgramState& s = programState();
  const CorpusTables& t = corpusTables();
  const std::size_t w = t.corpusTotal > 100000 ? 7 : 5;
  const std::string bar = cp437("│");
  const std::string rule = cp437("├───────────────┼───────────────┼───────────────┤");
  std::vector<std::string> lines;
  lines.push_back(margin + cp437("┌───────────────┬───────────────┬───────────────┐"));
  lines.push_back(margin + bar + " " + partHeading() + " " + bar + "     MOTS      " + bar + "  OCCURRENCES  " + bar);
  lines.push_back(margin + rule);
  if (s.partCount > 1) {
    const int parts = std::min(s.partCount, maxParts);
    for (int p = 1; p <= parts; ++p) {
      std::string label = s.partTable[static_cast<std::size_t>(p)].partLabel.str();
      if (label.size() < 12) label.append(12 - label.size(), ' ');
      const auto& row = t.staTable[static_cast<std::size_t>(p)];
      lines.push_back(margin + bar + "   " + label + bar + "    " + cellNumber(row[2], w) + bar + "    " +
                      cellNumber(row[1], w) + bar);
    }
  }
  lines.push_back(margin + rule);
  lines.push_back(margin + bar + "    TOTAL      " + bar + "    " + cellNumber(t.staTable[staRows][2], w) + bar +
                  "    " + cellNumber(t.corpusTotal, w) + bar);
  lines.push_back(margin + cp437("└───────────────┴───────────────┴───────────────┘"));
  return lines;
}

void Freq_Table() {
  ProgramState& s = programState();
  ReportState& r = reportState();
  ReportSource source = Index_ReportSource();
  source.exportRows = Freq_ExportRows;
  Out_Describe(frequencyTableReport, source);
  s.opOk = true;
  Sta_Load();
  if (!s.opOk || s.backToMenu) {
    // Sta_Load has shown the failure.
    s.opOk = true;
    return;
  }
  if (!s.printMode) s.pageLength = 20;
  s.stopRequested = false;
  s.backToMenu = false;
  s.endReached = false;
  r.reportDone = false;
  r.lineOnPage = 1;
  Out_Begin();
  if (!s.printerOn || s.backToMenu) return;
  if (!s.printMode) r.lineOnPage = 1;
  for (const std::string& line : Freq_Lines()) Out_Line(line);
  s.endReached = true;
  r.reportDone = true;
  if (!s.backToMenu) {
    Out_End();
    Viewer_Run();
  }
}

// The frequency table by part.
#include "indexes/frequency_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "corpus/corpus_tables.h"
#include "indexes/index_displays.h"
#include "indexes/index_export.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/codepage.h"
#include "shell/program_state.h"

namespace {

const std::string margin(15, ' ');

// A number cell holds 11 characters after the bar and its 4 spaces.
constexpr std::size_t cellWidth = 11;

// The digits of a table value rounded to the nearest integer; a value too
// long for a cell in that form is written in exponent notation in 11
// characters. A value that is not finite shows as 0.
std::string valueText(double value) {
  const double v = std::isfinite(value) ? value : 0.0;
  if (std::fabs(v) < 1e11) return std::to_string(std::llround(v));
  char text[32];
  for (int digits = 5; digits >= 0; --digits) {
    std::snprintf(text, sizeof text, "%.*e", digits, v);
    if (std::strlen(text) <= cellWidth) break;
  }
  return text;
}

// A table value right-aligned in width characters and followed by spaces up
// to the cell's 11 characters.
std::string cellNumber(double value, std::size_t width) {
  const std::string digits = valueText(value);
  std::string out = digits.size() < width ? std::string(width - digits.size(), ' ') : std::string();
  out += digits;
  if (out.size() < cellWidth) out.append(cellWidth - out.size(), ' ');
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
  // Numbers are 5 wide, 7 for a corpus of more than 100000 occurrences; a
  // wider number widens all of them, up to the whole cell, so that the
  // columns stay aligned and the bars in place.
  std::size_t w = t.corpusTotal > 100000 ? 7 : 5;
  const int shownParts = s.partCount > 1 ? std::min(s.partCount, maxParts) : 0;
  for (int p = 1; p <= shownParts; ++p)
    for (const int c : {1, 2})
      w = std::max(w, valueText(t.staTable[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)]).size());
  w = std::max({w, valueText(t.staTable[staRows][2]).size(), valueText(t.corpusTotal).size()});
  w = std::min(w, cellWidth);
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

/*
 * Asks for a word and its count in each part of the corpus, tests each part for over- or
 * under-representation, and shows, prints or exports the result as a boxed table. Spec_WordTable
 * drives the run: it loads the statistics, then Spec_AskWord and Spec_AskCounts fill the shared
 * WordSpecState, and Spec_TableRows computes and prints one row per part. Counts that cannot fit
 * the corpus set a flag that replaces the table with a message. The export callback works later
 * from the same state, so the word and counts must still be in place when it runs.
 */
#include "specificity/word_specificity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "corpus/corpus_tables.h"
#include "indexes/index_displays.h"
#include "output/export.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/codepage.h"
#include "platform/text_screen.h"
#include "shell/program_state.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

namespace {

WordSpecState theWordSpec;

// Table characters of code page 437.
constexpr char vBar = '\xB3';  // │

// Pads on the left only; a text longer than width is returned whole, which pushes the rest of its
// line to the right.
std::string rightAligned(std::string_view text, std::size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

std::string leftAligned(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

// "   " + n right-aligned in 5 + five blanks: a 13-character column. A number
// of more than five digits takes the blanks that follow it.
std::string numberColumn(std::int64_t n) {
  std::string text = rightAligned(std::to_string(n), 5);
  std::string out = "   " + text;
  // The column keeps its 13 characters up to ten digits: 42 gives three blanks, "   42" and five
  // blanks, while 1234567 leaves only three blanks after it.
  if (out.size() < 13) out.append(13 - out.size(), ' ');
  return out;
}

// S in 8 characters: " 1.5E-03".
std::string probabilityText(double s) {
  // The exponent keeps two digits because Spec_Compute returns 0 once ln P(X = f) falls below -88,
  // about 6E-39. The text is then 7 characters, and the leading blank makes 8.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1E", s);
  std::string text = buf;
  return (s < 0 ? "" : " ") + text;
}

// One rule of the table from its three corner/tee characters.
std::string rule(const char* left, const char* middle, const char* right) {
  // Inner widths of the six columns. The title, row and total builders must fill exactly these
  // widths or the vertical bars no longer meet the rules; with the bars and the leading blank a
  // line takes 77 characters.
  static const int widths[] = {12, 13, 5, 13, 13, 13};
  std::string out = " ";
  out += cp437(left);
  bool first = true;
  for (int w : widths) {
    if (!first) out += cp437(middle);
    first = false;
    for (int k = 0; k < w; ++k) out += cp437("─");
  }
  out += cp437(right);
  return out;
}

}  // namespace

WordSpecState& wordSpecState() { return theWordSpec; }
void resetWordSpec() { theWordSpec = WordSpecState{}; }

// Tests code page 437 bytes, not Unicode. The gap from 176 to 223 leaves out the box-drawing and
// block characters, the table's own bar among them.
bool isWordInputChar(std::uint8_t ch) {
  return (ch >= 32 && ch <= 125) || (ch >= 128 && ch <= 165) || ch == 168 || (ch >= 173 && ch <= 175) ||
         (ch >= 224 && ch <= 235);
}

std::string specTableTopRule() { return rule("┌", "┬", "┐"); }
std::string specTableRule() { return rule("├", "┼", "┤"); }
std::string specTableBottomRule() { return rule("└", "┴", "┘"); }

std::string specPartHeading() {
  std::string heading = programState().partWordCaps.str().substr(0, 12);
  // An odd length gets one blank first so that the padding splits evenly: 7 letters become 8, then
  // take 2 blanks on each side to reach 12.
  if (heading.size() % 2 == 1) heading = (heading + " ").substr(0, 12);
  if (heading.size() < 12) {
    const std::string pad((12 - heading.size()) / 2, ' ');
    heading = (pad + heading + pad).substr(0, 12);
  }
  return heading;
}

std::string specTableTitles() {
  return " " + std::string(1, vBar) + specPartHeading() +
         cp437("│  fréq. obs. │     │ fréq. théor.│   probab.   │ spécificité │");
}

// Sign and probability are stored per part, but expectedFreq and specLabel belong to the part
// computed last. The row for p must therefore be built right after Spec_ComputePart for the same
// p.
std::string specTableRow(int p, const SpecResults& results, std::int64_t count) {
  const ProgramState& s = programState();
  const std::size_t i = static_cast<std::size_t>(p);
  const char sign = results.specSign[i];
  std::string row = " ";
  row += vBar;
  row += ' ';
  row += leftAligned(s.partTable[i].partLabel.view(), 11);
  row += vBar;
  row += numberColumn(count);
  row += vBar;
  row += "  ";
  row += sign;
  row += "  ";
  row += vBar;
  // Rounded the same way as in Spec_Compute, so a row has the sign '=' exactly when this column
  // equals the observed count: 2.6 expected shows as 3 and matches a count of 3.
  row += numberColumn(std::llround(results.expectedFreq));
  row += vBar;
  row += "  ";
  // With '=' no tail is computed and the stored 0 is not a result, so the cell stays blank. A
  // 0.0E+00 beside '<' or '>' is a real outcome, a tail too small to show or an impossible count.
  row += sign == '=' ? std::string(8, ' ') : probabilityText(results.specProb[i]);
  row += "   ";
  row += vBar;
  row += "   ";
  row += leftAligned(Spec_LabelText(results.specLabel), 10);
  row += vBar;
  return row;
}

std::string specTableTotal(std::int64_t total) {
  std::string line = " ";
  line += vBar;
  line += "   TOTAL    ";
  line += vBar;
  line += numberColumn(total);
  line += vBar;
  line += "     ";
  line += vBar;
  for (int k = 0; k < 3; ++k) {
    line += std::string(13, ' ');
    line += vBar;
  }
  return line;
}

void Spec_AskWord() {
  WordSpecState& w = wordSpecState();
  Screen_Clear();
  w.word.clear();
  Screen_WriteLn(cp437(" Donnez le mot ou le groupe de mots que vous voulez étudier :"));
  static const CharSet allowed = [] {
    CharSet set;
    for (int c = 0; c < 256; ++c) set[static_cast<std::size_t>(c)] = isWordInputChar(static_cast<std::uint8_t>(c));
    return set;
  }();
  inputLine(2, Screen_WhereY(), w.word, 25, allowed, true);
}

void Spec_AskCounts() {
  ProgramState& s = programState();
  WordSpecState& w = wordSpecState();
  const CorpusTables& tables = corpusTables();
  w.aberrant = false;
  // The total is accumulated below, so counts left from an earlier word would be added to the new
  // one.
  w.counts = SpecCounts{};
  w.counts.corpusTotal = tables.corpusTotal;
  Screen_GotoXY(2, 4);
  Screen_Write("Nombre d'occurrences de ce mot ou de ce groupe de mots");
  const int parts = std::clamp<int>(s.partCount, 0, maxParts);
  for (int p = 1; p <= parts; ++p) {
    const std::size_t i = static_cast<std::size_t>(p);
    // Two questions share a screen row, with an empty row between pairs: parts 1 and 2 go on row 6
    // at columns 2 and 40, parts 3 and 4 on row 8.
    if (p % 2 == 1)
      Screen_GotoXY(2, p + 5);
    else
      Screen_GotoXY(40, p + 4);
    Screen_Write("dans " + s.thePart.str() + " " + std::to_string(p) + " (" + s.partTable[i].partLabel.str() + ") ");
    const std::int32_t count = inputNumber(Screen_WhereX(), Screen_WhereY(), 5);
    // Leaves the counts half filled; the caller checks backToMenu before using them.
    if (s.backToMenu) return;
    w.counts.partSize[i] = tables.staTable[i][1];
    w.counts.partFreq[i] = count;
    if (static_cast<double>(count) > tables.staTable[i][1]) w.aberrant = true;
    w.counts.total += count;
  }
  if (static_cast<double>(w.counts.total) > tables.corpusTotal) w.aberrant = true;
  // The occurrences outside a part must fit in the rest of the corpus (a
  // statistics table whose parts outgrow the corpus would let them pass).
  for (int p = 1; p <= parts; ++p) {
    const std::size_t i = static_cast<std::size_t>(p);
    // For example, in a corpus of 1000 with a part of 900, a word counted 150 times, 20 of them in
    // that part, would need 130 places where only 100 remain.
    if (static_cast<double>(w.counts.total - w.counts.partFreq[i]) > tables.corpusTotal - tables.staTable[i][1])
      w.aberrant = true;
  }
}

void Spec_TableRows() {
  const ProgramState& s = programState();
  WordSpecState& w = wordSpecState();
  const int parts = std::clamp<int>(s.partCount, 0, maxParts);
  for (int p = 1; p <= parts && !s.backToMenu; ++p) {
    Spec_ComputePart(w.results, w.counts, p);
    Out_Line(specTableRow(p, w.results, w.counts.partFreq[static_cast<std::size_t>(p)]));
  }
  Out_Line(specTableRule());
  Out_Line(specTableTotal(w.counts.total));
}

namespace {

// The table of the word: one row per part, as computed for the screen.
bool exportWordTable(ExportTable& table) {
  const ProgramState& s = programState();
  const WordSpecState& w = wordSpecState();
  table.name = "specificite-mot";
  table.header = {"mot", "partie", cp437("fréquence partie"), cp437("fréquence totale"), cp437("fréquence attendue"),
                  cp437("probabilité"), "signe", cp437("spécificité")};
  // A local record, so exporting recomputes every part from the saved counts without disturbing
  // the results behind the displayed table.
  SpecResults results;
  const int parts = std::clamp<int>(s.partCount, 0, maxParts);
  for (int p = 1; p <= parts; ++p) {
    const auto i = static_cast<std::size_t>(p);
    Spec_ComputePart(results, w.counts, p);
    const char sign = results.specSign[i];
    char expected[32];
    // Keeps two decimals where the screen rounds to a whole number, so an expected 2.6 is exported
    // as 2.60.
    std::snprintf(expected, sizeof expected, "%.2f", results.expectedFreq);
    char probability[32];
    std::snprintf(probability, sizeof probability, "%.4E", results.specProb[i]);
    table.rows.push_back({w.word, s.partTable[i].partLabel.str(), std::to_string(w.counts.partFreq[i]),
                          std::to_string(w.counts.total), expected, sign == '=' ? std::string() : probability,
                          std::string(1, sign), Spec_LabelText(results.specLabel)});
  }
  return true;
}

}  // namespace

void Spec_WordTable() {
  ProgramState& s = programState();
  ReportState& report = reportState();
  WordSpecState& w = wordSpecState();
  ReportSource source = Index_ReportSource();
  source.exportRows = exportWordTable;
  Out_Describe(specificWordsReport, source);
  s.backToMenu = false;
  s.stopRequested = false;
  s.opOk = true;
  Sta_Load();
  if (s.backToMenu || !s.opOk || !corpusTables().staLoaded) {
    // Sta_Load has shown the failure: opOk is put back so that it is not
    // shown a second time, and the specificities menu comes back.
    s.opOk = true;
    return;
  }

  s.stopRequested = false;
  s.backToMenu = false;
  report.lineOnPage = 1;
  s.endReached = false;
  report.reportDone = false;
  report.headerLine = specTableTitles();

  // An empty entry asks again, since the title and the export both need a word.
  do {
    Spec_AskWord();
  } while (w.word.empty() && !s.backToMenu);
  if (s.stopRequested) {
    s.backToMenu = true;
    return;
  }
  Spec_AskCounts();
  if (s.backToMenu) return;

  if (w.aberrant) {
    reportState().source.exportRows = nullptr;  // nothing was computed
    Screen_GotoXY(5, s.pageLength);
    writeKeyText(" Calcul impossible : valeurs aberrantes. ");
  } else {
    report.lineOnPage = 1;
    Out_Begin();
    if (!s.printerOn) return;
    selectZone(2);
    Screen_Clear();
    const std::string title = centre("SPECIFICITES DE \"" + w.word + "\"", s.centreWidth);
    if (!s.printMode) Screen_WriteLn();
    Out_Line(title);
    Out_Advance(1);
    Out_Line(specTableTopRule());
    Out_Line(report.headerLine.view());
    Out_Line(specTableRule());
    Spec_TableRows();
    Out_Line(specTableBottomRule());
  }

  if (s.backToMenu) return;
  // Nothing was printed for refused counts: no print job to end.
  if (!(w.aberrant && s.printMode)) Out_End();
  s.arrowsKeyBar = false;
  s.endReached = true;
  report.reportDone = true;
  // Reached after the refusal message as well as after a finished table.
  Viewer_Run();
}

// The five listings of the index files and their dialogues.
#include "indexes/index_displays.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "corpus/block_reader.h"
#include "corpus/corpus_tables.h"
#include "corpus/file_access.h"
#include "indexes/index_export.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/codepage.h"
#include "platform/text_screen.h"
#include "search/annotated_text.h"
#include "search/positioning.h"
#include "shell/program_state.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

namespace {

ListingState listing;

// The pass over the HIE or H<p> file, as the value of lastPass.
constexpr std::int64_t hiePass = 3;

ProgramState& state() { return programState(); }

std::string onePartText() { return cp437("Traitement impossible : le corpus ne comporte qu'une seule partie."); }

std::string rightAligned(std::string_view text, std::int32_t width) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  std::string out = text.size() < w ? std::string(w - text.size(), ' ') : std::string();
  out += text;
  return out;
}

// A value of the statistics table rounded to the nearest integer (a value
// that is not finite, or beyond what a frequency can be, is held in range).
std::int64_t roundedSta(int row, int column) {
  const double v = corpusTables().staTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  if (!std::isfinite(v)) return 0;
  return std::llround(std::clamp(v, -1e15, 1e15));
}

// The frequency of a record in part p (0 for a part the record lacks).
std::int64_t partFrequency(const IndexRecord& record, std::int32_t p) {
  if (p < 1 || p > record.fieldCount) return 0;
  return record.partFreq[static_cast<std::size_t>(p)];
}

bool atReportEnd() { return Index_AtReportEnd() && !state().backToMenu; }

// Whether the end of the report has been shown for the current run through
// the listing: after the end message the viewer gives control back only on
// its stop key (backToMenu) or after moving the reading back (the end is then
// to come again). In print mode the end leaves no flag, so it is noted when
// a row is about to end the report.
bool listingEnded() {
  const ProgramState& s = state();
  return s.backToMenu || (s.printMode ? listing.endPrinted : s.endReached);
}

void noteEnd() {
  if (state().printMode && atReportEnd()) listing.endPrinted = true;
}

void lineOut(std::string_view text) {
  noteEnd();
  Out_Line(text);
}

void rowsOut(std::int64_t n) {
  noteEnd();
  Out_Advance(n);
}

// Runs step with the end of the data hidden from the report writer, so that
// the row it may end does not end the report before the rest of the entry is
// written. The flag comes back unless the viewer moved the reading meanwhile
// (its own block then says where the end is).
template <typename Step>
void withEndHeld(Step step) {
  const BlockReaderState& b = blockReader();
  const std::int64_t pos = b.textPos, block = b.blockNumber;
  const bool endOfText = Text_HoldEnd();
  step();
  if (b.textPos == pos && b.blockNumber == block) Text_ReleaseEnd(endOfText);
}

// One word/count entry of the three-column layout.
void cellOut(std::string_view word, std::string_view count) {
  reportState().lineText = count;
  withEndHeld([&] { Out_Cell(word); });
}

// Ends the report by hand when no row of the writer could notice it (the
// last pass stopped before the end of its file, or no pass was made): the end
// message of the entry, then the viewer until the user leaves it.
void endByHand() {
  ProgramState& s = state();
  if (listingEnded()) return;
  Out_End();
  if (s.printMode) {
    if (!s.printerOn) return;
    listing.endPrinted = true;
  }
  ReportState& r = reportState();
  // Rows from the next one to the end of the page may hold an earlier page.
  if (!s.printMode && r.lineOnPage <= s.pageLength) clearRows(r.lineOnPage, s.pageLength);
  Viewer_Run();
}

// The end handler of every listing, called when the file of a pass is used
// up: on the last pass one more row ends the partial line of cells (or adds an
// empty row after full lines) and, the data being used up, ends the report.
void endOfPass() {
  ProgramState& s = state();
  ReportState& r = reportState();
  if (!r.reportDone || s.backToMenu) return;
  if (!listingEnded()) {
    // Bytes after the last "*" (a final line end, a record cut short) kept
    // the last line from ending the report: on a page written over the one
    // before, the row below it still shows that page.
    if (!s.printMode && r.cellNo == 0 && r.lineOnPage <= s.pageLength) clearRows(r.lineOnPage, s.pageLength);
    rowsOut(1);
  }
  // stopRequested still set: the viewer neither ended nor moved the listing.
  if (s.stopRequested && !listingEnded()) endByHand();
}

// Ends a partial line of cells before an end by hand.
void closeCells() {
  if (reportState().cellNo > 0) {
    withEndHeld([] { Out_Advance(1); });
    reportState().cellNo = 0;
  }
}

// Ends the report if the passes did not: the partial line of cells, the end
// message and the viewer.
void finishListing() {
  if (listingEnded()) return;
  closeCells();
  endByHand();
}

// A record of the whole corpus: the full line, or a cell with the total on a
// corpus of one part.
void showWholeCorpus(const IndexRecord& record) {
  ProgramState& s = state();
  if (s.partCount == 1) {
    cellOut(record.word.view(), std::to_string(record.total));
    return;
  }
  // The alphabetical listing does not clear its zone between pages: before
  // the line that ends it, the rows below still show the page before.
  if (s.menuChoice == 4 && !s.printMode && atReportEnd()) {
    const int row = Screen_WhereY();
    clearRows(row + 1, s.pageLength);
    Screen_GotoXY(1, row);
  }
  lineOut(indexFullLine(record));
}

// The characters a starting word may hold: the printable ones but the space
// and "*", which the index files use as separators.
CharSet wordChars() {
  CharSet set;
  for (int c = 0x21; c <= 0xFE; ++c)
    if (c != '*') set.set(static_cast<std::size_t>(c));
  return set;
}

// Width of a number field: the digits of the highest frequency and one more,
// within what the row leaves after the prompt.
int numberFieldWidth(std::int64_t highest, int x) {
  const int digits = static_cast<int>(std::to_string(std::max<std::int64_t>(highest, 0)).size());
  return std::max(1, std::min(digits + 1, Screen_RegionWidth() - x + 1));
}

// The pass that ends a hierarchical listing: the HIE (or H<p>) pass when the
// lower bound is 3 or more, otherwise the ALP pass of the lower bound.
std::int64_t lastPassFor(std::int64_t low) { return low >= hiePass ? hiePass : std::max<std::int64_t>(low, 1); }

// The ALP passes of a hierarchical listing, for the frequencies freqPass
// down to freqLow, each with show as its record handler.
template <typename Show>
void alpPasses(std::int64_t lastPass, Show show) {
  ProgramState& s = state();
  const std::string alp = indexFileName("ALP");
  while (listing.freqPass >= listing.freqLow && s.opOk && !s.backToMenu) {
    s.stopRequested = false;
    s.backToMenu = false;
    if (!File_Exists(alp)) {
      File_ReportMissing(alp);
      return;
    }
    reportState().reportDone = listing.freqPass == lastPass;
    resetIndexState();
    if (!Text_Open(alp)) return;
    Text_SetPos(1);
    Index_Scan({show, endOfPass});
    if (!s.printerOn) return;
    --listing.freqPass;
  }
}

// Sta_Load, reporting its failures once: it shows them itself, so opOk is
// put back to keep the main loop from showing them again.
bool loadStatistics() {
  ProgramState& s = state();
  s.opOk = true;
  Sta_Load();
  if (s.opOk && !s.backToMenu) return true;
  s.opOk = true;
  return false;
}

// Fresh report values for a listing about to start.
void startListing() {
  listing.endPrinted = false;
  reportState().reportDone = false;
  resetIndexState();
}

}  // namespace

ListingState& listingState() { return listing; }
void resetListing() { listing = ListingState{}; }

std::string indexFullLine(const IndexRecord& record) {
  const ProgramState& s = state();
  std::string line(record.word.view());
  if (line.size() < indexWordWidth) line.append(indexWordWidth - line.size(), ' ');
  line += record.partColumns.view();
  line += rightAligned(std::to_string(record.total), s.partColumnWidth);
  removeIndexMarkup(line);
  return line;
}

void Ask_StartWord() {
  ProgramState& s = state();
  const bool whole = askYesNo(2, 1, cp437("Voulez-vous tout l'index"), false);
  if (s.backToMenu) return;
  const std::string alp = indexFileName("ALP");
  listing.startWord.clear();
  if (whole) {
    resetIndexState();
    Text_Open(alp);
    Text_SetPos(1);
    return;
  }
  const std::string prompt = cp437("A partir du mot : ");
  Screen_GotoXY(2, 3);
  Screen_Write(prompt);
  std::string word;
  inputLine(2 + static_cast<int>(prompt.size()), 3, word, static_cast<int>(indexWordWidth), wordChars(), true);
  if (s.backToMenu) return;
  listing.startWord = word;
  switch (Index_FindWord(word, alp)) {
    case FindWordResult::found:
      break;
    case FindWordResult::pastTheEnd:  // the viewer has shown that the word lies after the index
    case FindWordResult::missingFile:
      s.backToMenu = true;
      break;
    case FindWordResult::failed:  // opOk false: reported by the entry
      break;
  }
}

void Ask_FrequencyRange() {
  ProgramState& s = state();
  const bool whole = askYesNo(2, 1, cp437("Voulez-vous tout l'index"), false);
  if (s.backToMenu || whole) return;
  const std::int64_t highest = listing.freqHigh;
  const std::string high =
      cp437("Tapez la fréquence la plus haute (maximum ") + std::to_string(highest) + cp437(") puis appuyez sur <┘ : ");
  const int highX = 2 + static_cast<int>(high.size());
  do {
    Screen_GotoXY(2, 3);
    Screen_Write(high);
    listing.freqHigh = inputNumber(highX, 3, numberFieldWidth(highest, highX));
    if (s.backToMenu) return;
  } while (listing.freqHigh <= 0);
  const std::string low = cp437("Jusqu'à la fréquence la plus basse (minimum 1) : ");
  const int lowX = 2 + static_cast<int>(low.size());
  Screen_GotoXY(2, 5);
  Screen_Write(low);
  listing.freqLow = inputNumber(lowX, 5, numberFieldWidth(highest, lowX));
  if (s.backToMenu) return;
  listing.freqLow = std::max<std::int64_t>(listing.freqLow, 1);
}

bool Index_AtReportEnd() {
  const BlockReaderState& b = blockReader();
  return b.textPos >= b.textCount && reportState().reportDone && b.endOfText;
}

const ReportSource& Index_ReportSource() {
  static constexpr ReportSource source{.goBackEntries = &goBackEntries, .atEnd = &Index_AtReportEnd};
  return source;
}

void Index_PartTitle(std::string_view title) {
  const ProgramState& s = state();
  const std::int32_t p = std::clamp(listing.chosenPart, 1, maxParts);
  lineOut(centre(std::string(title) + " " + s.ofThePartCaps.str() + std::to_string(p), s.centreWidth));
  rowsOut(1);
  lineOut(centre(s.partTable[static_cast<std::size_t>(p)].partName.view(), s.centreWidth));
  rowsOut(1);
}

void Index_Alphabetical() {
  ProgramState& s = state();
  ReportState& r = reportState();
  Out_Describe(alphabeticalIndexReport, Index_ExportSource());
  startListing();
  const std::string alp = indexFileName("ALP");
  if (!File_Exists(alp)) {
    File_ReportMissing(alp);
    return;
  }
  Text_SetPos(1);
  selectZone(2);
  Screen_Clear();
  Ask_StartWord();
  if (s.backToMenu || !s.opOk) return;

  r.cellNo = 0;
  s.endReached = false;
  r.lineOnPage = 1;
  Out_Begin();
  if (s.backToMenu) {
    Text_Close();
    return;
  }
  Out_ColumnHeader();
  if (s.partCount > 1) {
    Out_Line(r.headerLine.view());
    Out_Advance(1);
    if (!s.printMode) {
      s.pageLength = 18;
      selectZone(3);
      r.lineOnPage = 1;
    }
  }
  if (s.backToMenu) {
    Text_Close();
    return;
  }
  r.lineCount = 1;
  r.reportDone = true;
  Index_Scan({showWholeCorpus, endOfPass});
  if (s.opOk && s.printerOn) finishListing();
}

void Index_Hierarchical() {
  ProgramState& s = state();
  ReportState& r = reportState();
  // Entry 10: the specific words shown under each word of the HIE file.
  const bool specificWords = s.menuChoice == 10;
  Out_Describe(specificWords ? specificWordsIndexReport : hierarchicalIndexReport, Index_ExportSource());
  startListing();
  if (!loadStatistics()) return;
  const std::string hie = indexFileName("HIE");
  if (!File_Exists(hie)) {
    File_ReportMissing(hie);
    return;
  }
  listing.freqHigh = roundedSta(staRows, 3);
  listing.freqLow = 1;
  r.cellNo = 0;
  if (specificWords) {
    r.reportDone = true;
  } else {
    selectZone(2);
    Screen_Clear();
    Ask_FrequencyRange();
    if (s.backToMenu) return;
  }
  if (!Text_Open(hie)) return;

  s.endReached = false;
  listing.freqPass = listing.freqHigh;
  s.stopRequested = false;
  s.backToMenu = false;
  r.lineOnPage = 1;
  Out_Begin();
  if (s.backToMenu) {
    Text_Close();
    return;
  }
  Out_ColumnHeader();
  if (s.partCount > 1) Out_Line(r.headerLine.view());
  Out_Advance(1);
  r.lineCount = 1;
  if (!s.printMode) {
    s.pageLength = 18;
    selectZone(3);
    r.lineOnPage = 1;
  }
  if (s.backToMenu) {
    Text_Close();
    return;
  }

  const std::int64_t lastPass = specificWords ? hiePass : lastPassFor(listing.freqLow);
  if (listing.freqHigh > 2) {
    if (!specificWords) r.reportDone = lastPass == hiePass;
    Text_SetPos(1);
    Index_Scan({[&](const IndexRecord& record) {
                  if (specificWords) {
                    withEndHeld([&] { lineOut(indexFullLine(record)); });
                    lineOut(record.marksLine.view());
                    return;
                  }
                  if (record.total < listing.freqLow) {
                    // The file goes by decreasing frequency: the pass is over.
                    if (r.reportDone) finishListing();
                    s.stopRequested = true;
                    return;
                  }
                  if (record.total <= listing.freqHigh) showWholeCorpus(record);
                },
                endOfPass});
    listing.freqPass = 2;
  } else {
    Text_Close();
  }
  if (!s.printerOn) return;
  if (!specificWords)
    alpPasses(lastPass, [](const IndexRecord& record) {
      if (record.total >= listing.freqLow && record.total <= listing.freqHigh && record.total == listing.freqPass)
        showWholeCorpus(record);
    });
  if (s.opOk && s.printerOn) finishListing();
}

void Index_Common() {
  ProgramState& s = state();
  ReportState& r = reportState();
  Out_Describe(commonWordsReport, Index_ExportSource());
  if (s.partCount == 1) {
    messageBox(onePartText());
    return;
  }
  s.stopRequested = false;
  s.backToMenu = false;
  startListing();
  r.reportDone = true;
  std::string name = indexFileName("FCO");
  if (!File_Exists(name)) {
    name = indexFileName("ALP");
    if (!File_Exists(name)) {
      File_ReportMissing(name);
      return;
    }
  }
  s.endReached = false;
  if (!Text_Open(name)) return;
  r.lineOnPage = 1;
  Out_Begin();
  if (!s.backToMenu) Out_ColumnHeader();
  if (!s.backToMenu) Out_Line(r.headerLine.view());
  if (!s.backToMenu) Out_Advance(1);
  if (s.backToMenu) {
    Text_Close();
    return;
  }
  Text_SetPos(1);
  r.lineCount = 1;
  if (!s.printMode) {
    s.pageLength = 18;
    selectZone(3);
    r.lineOnPage = 1;
  }
  Index_Scan({[](const IndexRecord& record) {
                if (record.allPartsPresent) lineOut(indexFullLine(record));
              },
              endOfPass});
  if (s.opOk && s.printerOn) finishListing();
}

void Index_PartAlphabetical() {
  ProgramState& s = state();
  ReportState& r = reportState();
  Out_Describe(partAlphabeticalReport, Index_ExportSource());
  if (s.partCount == 1) {
    messageBox(onePartText());
    return;
  }
  viewerState().lastPartChoice = 1;
  const std::string alp = indexFileName("ALP");
  if (!File_Exists(alp)) {
    File_ReportMissing(alp);
    return;
  }
  do {
    selectZone(2);
    Screen_Clear();
    Viewer_ChoosePart(s.backLabel.view());
    if (s.backToMenu) break;
    listing.chosenPart = std::clamp(viewerState().lastPartChoice, 1, std::max(s.partCount, 1));
    listing.exclusiveForms =
        askYesNo(8, s.partCount + 7, cp437("Voulez-vous seulement les mots originaux"), false);
    if (s.backToMenu) break;
    Screen_Clear();
    s.arrowsKeyBar = false;
    s.endReached = false;
    startListing();
    r.reportDone = true;
    s.stopRequested = false;
    s.backToMenu = false;
    r.cellNo = 0;
    if (!Text_Open(alp)) {
      s.backToMenu = true;
    } else {
      r.lineOnPage = 1;
      Out_Begin();
      if (!s.printerOn || s.backToMenu) {
        Text_Close();
        break;
      }
      Index_PartTitle(listing.exclusiveForms ? "FORMES ORIGINALES" : "INDEX ALPHABETIQUE");
      if (!s.printerOn || s.backToMenu) {
        Text_Close();
        break;
      }
      if (!s.printMode) {
        s.pageLength = 16;
        selectZone(4);
        r.lineOnPage = 1;
      }
      r.lineCount = 1;
      Text_SetPos(1);
      Index_Scan({[](const IndexRecord& record) {
                    const std::int64_t f = partFrequency(record, listing.chosenPart);
                    if (f != 0 && (!listing.exclusiveForms || f == record.total)) cellOut(record.word.view(), std::to_string(f));
                  },
                  endOfPass});
      if (s.opOk && s.printerOn) finishListing();
      if (!s.opOk) break;
      // The part list comes back after every listing, however it was left.
      if (s.printerOn) s.backToMenu = false;
    }
    Out_ClearKeys();
  } while (!s.backToMenu);
}

void Index_PartHierarchical() {
  ProgramState& s = state();
  ReportState& r = reportState();
  Out_Describe(partHierarchicalReport, Index_ExportSource());
  if (s.partCount == 1) {
    messageBox(onePartText());
    return;
  }
  if (!loadStatistics()) return;
  viewerState().lastPartChoice = 1;
  do {
    selectZone(2);
    Screen_Clear();
    Viewer_ChoosePart(s.backLabel.view());
    if (s.backToMenu) break;
    const std::int32_t p = std::clamp(viewerState().lastPartChoice, 1, std::clamp(s.partCount, 1, maxParts));
    listing.chosenPart = p;
    listing.freqHigh = roundedSta(p, 3);
    listing.freqLow = 1;
    Screen_Clear();
    Ask_FrequencyRange();
    if (s.backToMenu) break;

    Screen_Clear();
    s.endReached = false;
    s.stopRequested = false;
    s.backToMenu = false;
    startListing();
    listing.freqPass = listing.freqHigh;
    r.cellNo = 0;
    r.lineOnPage = 1;
    Out_Begin();
    if (s.backToMenu) break;
    Index_PartTitle("INDEX HIERARCHIQUE");
    if (s.backToMenu) break;
    r.lineCount = 1;
    if (!s.printMode) {
      s.pageLength = 16;
      selectZone(4);
      r.lineOnPage = 1;
    }

    const std::int64_t lastPass = lastPassFor(listing.freqLow);
    if (listing.freqHigh > 2) {
      const std::string h = indexFileName("H" + std::to_string(p));
      if (!File_Exists(h)) {
        File_ReportMissing(h);
        return;
      }
      r.reportDone = lastPass == hiePass;
      if (!Text_Open(h)) return;
      Text_SetPos(1);
      Index_Scan({[](const IndexRecord& record) {
                    const std::int64_t f = record.lastValue;
                    if (f >= listing.freqLow && f <= listing.freqHigh) cellOut(record.word.view(), record.lastText.view());
                  },
                  endOfPass});
      listing.freqPass = 2;
    }
    if (!s.backToMenu && s.printerOn)
      alpPasses(lastPass, [](const IndexRecord& record) {
        const std::int64_t f = partFrequency(record, listing.chosenPart);
        if (f >= listing.freqLow && f <= listing.freqHigh && f == listing.freqPass)
          cellOut(record.word.view(), std::to_string(f));
      });
    if (s.opOk && s.printerOn) finishListing();
    if (!s.opOk) break;
    // After a printer failure during the listing the part list comes back;
    // after the viewer's stop key the entry ends.
    if (!s.printerOn) s.backToMenu = false;
    Out_ClearKeys();
  } while (!s.backToMenu);
}

// The listings of the index files, main-menu entries 4 to 8: the alphabetical
// index of the whole corpus (from its start or from a typed word), the
// hierarchical index (by decreasing frequency, between two bounds), the words
// common to all parts, and the alphabetical and hierarchical indexes of one
// part. Each is a direct-line report: lines go to the screen (or the printer)
// through the report writer, and the viewer takes over at each full page and
// at the end.
//
// Hierarchical listings read the HIE (or H<p>) file for the frequencies 3 and
// more, then the ALP file once for the frequency 2 and once for 1; the three
// passes make one report, and the pass that comes last ends it.
//
// Index_Hierarchical also serves entry 10 (menuChoice 10, the specific words
// shown in the hierarchical index): no question is asked, only the HIE file
// is read, every record is shown, each as two rows (the full line, then its
// marksLine with the sign of its specificity under each part), and the end
// message is "Fin de l'index".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "indexes/index_files.h"
#include "output/report.h"
#include "platform/bstring.h"

// The reports of the listings. Those of the whole corpus and the common
// words print both titles and repeat the column titles on every printed page;
// the alphabetical index writes each page over the one shown. The specific
// words take two rows per entry.
inline constexpr ReportKind alphabeticalIndexReport{.repeatsHeader = true,
                                                    .printsHeaderTitle = true,
                                                    .printsPageTitle = true,
                                                    .overwritesPage = true,
                                                    .endText = "Fin de l'extrait de l'index"};
inline constexpr ReportKind hierarchicalIndexReport{.repeatsHeader = true,
                                                    .printsHeaderTitle = true,
                                                    .printsPageTitle = true,
                                                    .endText = "Fin de l'extrait de l'index"};
inline constexpr ReportKind commonWordsReport = hierarchicalIndexReport;
inline constexpr ReportKind partAlphabeticalReport{.printsHeaderTitle = true, .endText = "Fin de l'extrait de l'index"};
inline constexpr ReportKind partHierarchicalReport{.printsHeaderTitle = true, .endText = "Fin de l'index"};
inline constexpr ReportKind specificWordsIndexReport{
    .repeatsHeader = true, .printsHeaderTitle = true, .rowsPerEntry = 2, .endText = "Fin de l'index"};

// The state of the one listing in progress.
struct ListingState {
  std::int64_t freqHigh = 0;   // upper frequency bound H
  std::int64_t freqLow = 1;    // lower frequency bound L
  std::int64_t freqPass = 0;   // the frequency served by the current pass over the ALP file
  std::int32_t chosenPart = 1; // the part p of a listing of one part
  bool exclusiveForms = false; // keep only the words all of whose occurrences are in part p
  BString<25> startWord;       // the word typed for an alphabetical listing
  // The end of the report was noticed by a line written in print mode (where
  // no end flag stays on the screen), so that it is not ended twice.
  bool endPrinted = false;
};

ListingState& listingState();
// Back to the values above (tests).
void resetListing();

// Main-menu entries 4 to 8. Called with menuChoice set to the entry,
// stopRequested and backToMenu clear and zone 2 framed. They return when the
// listing is over and its viewer left, after a reported failure, or when the
// user leaves a question; a failed file operation is left in opOk (false)
// for the main loop to report.
void Index_Alphabetical();
void Index_Hierarchical();
void Index_Common();
void Index_PartAlphabetical();
void Index_PartHierarchical();

// The listing has given its last entry: the last block of the text used up
// and the last pass in progress (reportDone).
bool Index_AtReportEnd();
// What every direct-line report reading an index file supplies: goBackEntries
// (re-reading the file) and Index_AtReportEnd.
const ReportSource& Index_ReportSource();

// The two bounds of a hierarchical listing, with freqHigh holding the
// highest frequency and freqLow 1 on entry. Sets backToMenu when the user
// leaves. A lower bound of 0 is taken as 1; an upper bound above the highest
// frequency and a lower bound above the upper one are kept as typed.
void Ask_FrequencyRange();
// The whole ALP file or a starting word; leaves the ALP file open and
// positioned for Index_Scan, or sets backToMenu (the user left, or the word
// lies after every word of the index) or leaves opOk false.
void Ask_StartWord();
// The two title rows of a listing of one part: title + " DE LA PARTIE " + p,
// then the name of part p, both centred, each followed by an empty row.
void Index_PartTitle(std::string_view title);

// The full line of a record: the word padded to 25 characters, the part
// columns, the total in one more column of partColumnWidth characters, with
// the index markup shown ("+" as a space, "=" as "-", "`" as an apostrophe;
// "*", "<", "\", "^", "|" removed; "_" kept).
std::string indexFullLine(const IndexRecord& record);

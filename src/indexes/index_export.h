// The exports of the index listings (entries 4 to 8, and the hierarchical
// index with the specific words of entry 10) and of the frequency table
// (entry 9). Each reads the index files itself, apart from the block reader
// that the listing on the screen is using, and keeps the records the listing
// keeps, in the same order, with the answers its dialogue was given
// (listingState()): one row per word, with its total, its frequency in each
// part and, in the hierarchical index, the specificity mark of each part.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "format/index_record.h"
#include "output/report.h"

struct ExportTable;

// Feeds every byte of the corpus's index file of that extension to `take`, in
// chunks, up to the end of the file (or its first 1Ah in the last chunk).
// False when the file cannot be opened or read (the DOS code kept).
bool Index_ReadFile(std::string_view extension, const std::function<void(const std::uint8_t*, std::size_t)>& take);
// Every record of the file in order to `take`, which returns false to stop.
bool Index_ReadRecords(std::string_view extension, const std::function<bool(const IndexRecord&)>& take);

// The rows of the listing of menuChoice (4 to 8, 10 for the hierarchical
// index with the specificity marks) with the choices of listingState().
bool Index_ExportRows(ExportTable& table);
// The rows of the frequency table: each part's label, words and occurrences,
// then the total (the statistics table loaded).
bool Freq_ExportRows(ExportTable& table);
// Index_ReportSource() with the export of the listings.
const ReportSource& Index_ExportSource();

// The files the program reads for a corpus, made from one scan of its text:
// the index files .ALP .MOT .HIE .FCO .H1-.H12, the statistics table .STA,
// the page tables .PAG and the table of contents .TAB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "corpus_scan.h"
#include "prep_fault.h"

// Most entries of each page table.
inline constexpr std::size_t prepPageEntries = 21;
// Digits of the mantissa of a specificity mark after the point.
inline constexpr int prepMarkDigits = 4;

struct BuiltFile {
  std::string extension;  // "ALP", "H3", ...
  std::string bytes;
};

struct BuiltCorpus {
  std::vector<BuiltFile> files;  // every file but the table of contents, in writing order
  bool pageTables = false;       // a .PAG is among the files
  std::string noPageTables;      // why not, when it is not (French)
  std::string contents;          // the .TAB text, written only where none exists
  std::size_t distinctWords = 0;
};

// Makes every file from the scan. Warnings go to faults (for instance a
// total that passes what the program's index readers hold).
void buildCorpusFiles(const CorpusScan& scan, BuiltCorpus& out, PrepFaults& faults);

// The pieces, for tests.

// The specificity mark of a part field: "+" or "-" and the tail
// probability, or "" when the word is not specific to the part at `level`.
std::string specificityMark(double T, double t, double F, double f, double level);

// Page tables for the page tags of a text of `textSize` bytes: line 1
// holds up to 21 pairs (offset of a page tag, its page), spread evenly over
// the text; line 2 up to 21 pairs (descriptor, first page it serves). False
// with a reason when the text has no page tag or when its descriptors need
// more than 21 entries.
bool makePageTables(const std::vector<PageTag>& tags, std::int64_t textSize, std::string& out,
                    std::string& whyNot);

// Scanning a large text with several readers, each on a segment that starts
// after a line end; the segments are then joined in order.
#pragma once

#include <cstdint>
#include <string>

#include "corpus_scan.h"

// Texts from this size on are read in parallel when options.threads is 0.
inline constexpr std::uintmax_t prepParallelFrom = 16u << 20;

// Scans the text file `name` of `size` bytes with `threads` readers into
// scan. True when scan is exactly what one sequential pass would give: a
// text without faults whose segments join in plain text outside any group.
// False when the caller must make the sequential pass (which reports the
// faults with their places); scan is then unspecified.
bool parallelScan(const std::string& name, std::uintmax_t size, const PrepPartTable& parts,
                  const PrepOptions& options, unsigned threads, CorpusScan& scan);

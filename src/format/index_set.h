// The record of one built set of corpus files: the manifest BASE.MAN that
// the preparation tool writes after every other file of a build, naming each
// file of the set (the text and the part table it was built from, and every
// file it wrote) with its size and checksum. A reader that finds the files
// as the manifest describes them knows they come from one build of that
// text; a build under way leaves its temporary manifest beside the files.
//
// The manifest is plain text, one line per file, each ended by CR LF:
//   SERMOTA-INDEX 1
//   TLM 48213 8c3f0d2a9e71b455
//   ALP 9120 07d2c1e0a3b4f968
// extension, size in bytes, checksum in 16 lower-case hexadecimal digits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view indexSetExtension = "MAN";
// Appended to the name of each file a build writes until it is renamed into
// place.
inline constexpr std::string_view buildTemporarySuffix = ".prep-tmp";
// A manifest longer than this is not one.
inline constexpr std::size_t indexSetMaxBytes = 4096;

struct IndexSetFile {
  std::string extension;  // "TLM", "ALP", "H3", ...
  std::uint64_t size = 0;
  std::uint64_t checksum = 0;
  friend bool operator==(const IndexSetFile&, const IndexSetFile&) = default;
};

struct IndexSet {
  std::vector<IndexSetFile> files;
  friend bool operator==(const IndexSet&, const IndexSet&) = default;
};

// The manifest text of a set.
std::string writeIndexSet(const IndexSet& set);
// Reads a manifest; false (set emptied) for anything that is not exactly
// the form above: another first line, a malformed line, an extension of
// more than 3 letters and digits or one given twice.
bool parseIndexSet(std::string_view text, IndexSet& set);

// A 64-bit checksum of a file's bytes, computed piece by piece: the pieces
// may be cut anywhere, the result is that of the whole.
struct SetChecksum {
  std::array<std::uint64_t, 4> lanes{};
  std::array<std::uint8_t, 32> pending{};
  std::size_t pendingCount = 0;
  std::uint64_t total = 0;
};
SetChecksum checksumStart();
void checksumAdd(SetChecksum& sum, const void* data, std::size_t count);
std::uint64_t checksumEnd(const SetChecksum& sum);
std::uint64_t checksumOf(std::string_view bytes);

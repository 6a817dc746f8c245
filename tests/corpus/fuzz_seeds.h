// The seed files of tests/fuzz/<kind>/: damaged, truncated, binary and
// oversized data files of one kind, which the bad-input tests install and
// read the way the program does.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct FuzzSeed {
  std::string name;
  std::string bytes;
};

// The folder tests/fuzz of the source tree.
inline std::filesystem::path fuzzFolder() { return std::filesystem::path(SERMOTA_SOURCE_DIR) / "tests" / "fuzz"; }

// The seeds of one kind sorted by name; none when the folder is not found.
inline std::vector<FuzzSeed> fuzzSeeds(const std::string& kind) {
  namespace fs = std::filesystem;
  std::vector<FuzzSeed> out;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(fuzzFolder() / kind, error)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes(static_cast<std::size_t>(entry.file_size()), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.push_back({entry.path().filename().string(), bytes});
  }
  std::sort(out.begin(), out.end(), [](const FuzzSeed& a, const FuzzSeed& b) { return a.name < b.name; });
  return out;
}

#define FUZZ_SEEDS(var, kind)                         \
  const std::vector<FuzzSeed> var = fuzzSeeds(kind);          \
  ASSERT_FALSE(var.empty()) << "no seed files in tests/fuzz/" kind

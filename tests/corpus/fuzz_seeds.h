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

// The folder tests/fuzz: under SERMOTA_SOURCE_DIR when it is set, else
// beside the folder of this header (the compiler names it by its full path).
inline std::filesystem::path fuzzFolder() {
  namespace fs = std::filesystem;
  if (const char* source = std::getenv("SERMOTA_SOURCE_DIR")) return fs::path(source) / "tests" / "fuzz";
  return fs::path(__FILE__).parent_path().parent_path() / "fuzz";
}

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

#define FUZZ_SEEDS_OR_SKIP(var, kind)                         \
  const std::vector<FuzzSeed> var = fuzzSeeds(kind);          \
  if (var.empty()) GTEST_SKIP() << "no seed files in tests/fuzz/" kind " (sources not found)"

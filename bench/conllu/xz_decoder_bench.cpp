// The project's xz decoder against liblzma over the .xz files of the
// reference folder (SERMOTA_REFERENCE_DATA): the best of three runs for the
// largest file and for all of them, and the ratio of the two times.
//
// Usage: bench_xz_decoder [DATA_DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "prep/liblzma_reference.h"
#include "xz_decoder.h"

namespace fs = std::filesystem;

namespace {

using xz_reference::liblzmaDecode;
using xz_reference::readFile;

// Seconds of the best of three runs of decoding every file with `decode`.
template <typename Decode>
double bestOfThree(const std::vector<std::string>& files, Decode decode, std::size_t& bytes, bool& ok) {
  double best = 1e30;
  for (int run = 0; run < 3; ++run) {
    bytes = 0;
    std::string out;
    const auto t0 = std::chrono::steady_clock::now();
    for (const std::string& packed : files) {
      ok = decode(packed, out) && ok;
      bytes += out.size();
    }
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
#ifndef SERMOTA_SHARED_DATA
#define SERMOTA_SHARED_DATA "../shared/data"
#endif
  const fs::path root = argc > 1 ? fs::path(argv[1]) : fs::path(SERMOTA_SHARED_DATA);
  std::vector<fs::path> paths;
  for (const char* folder : {"lasla", "ud"}) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root / folder, ec))
      if (e.path().extension() == ".xz") paths.push_back(e.path());
  }
  if (paths.empty()) {
    std::printf("bench_xz_decoder : aucun fichier .xz dans %s, mesure sautée\n", root.string().c_str());
    return 0;
  }
  std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) {
    return fs::file_size(a) > fs::file_size(b);
  });
  std::vector<std::string> all;
  for (const fs::path& p : paths) all.push_back(readFile(p));
  const std::vector<std::string> largest = {all.front()};
  auto ours = [](const std::string& packed, std::string& out) {
    std::string error;
    return xzDecode(packed, out, error, std::uint64_t{1} << 32);
  };
  bool ok = true;
  std::size_t bytes = 0;
  std::printf("%-44s %10s %10s %10s %7s\n", "", "sortie", "décodeur", "liblzma", "rapport");
  for (const auto& [name, set] : {std::pair{paths.front().filename().string(), largest},
                                  std::pair{std::to_string(paths.size()) + " fichiers .xz", all}}) {
    const double a = bestOfThree(set, ours, bytes, ok);
    const double b = bestOfThree(set, liblzmaDecode, bytes, ok);
    std::printf("%-44s %8.1f Mo %7.1f ms %7.1f ms %6.2f×\n", name.c_str(), static_cast<double>(bytes) / 1e6, a * 1e3,
                b * 1e3, a / b);
  }
  if (!ok) {
    std::printf("un fichier n'a pas été décodé\n");
    return 1;
  }
  return 0;
}

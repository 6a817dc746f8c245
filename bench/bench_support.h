// What the benchmarks share: the size of their generated text and the
// folder their files go to.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>

// Megabytes of generated text: SERMOTA_BENCH_MB, then the first argument,
// else the default; 0 (after a usage line) when that is not a positive number.
inline long benchMegabytes(int argc, char** argv, long fallback, const char* usage) {
  long megabytes = fallback;
  if (const char* env = std::getenv("SERMOTA_BENCH_MB")) megabytes = std::atol(env);
  if (argc > 1) megabytes = std::atol(argv[1]);
  if (megabytes <= 0) {
    std::fprintf(stderr, "usage: %s %s\n", argv[0], usage);
    return 0;
  }
  return megabytes;
}

// A fresh folder under SERMOTA_BENCH_DIR, else the system's temporary folder.
inline std::filesystem::path benchFolder(std::string_view prefix) {
  namespace fs = std::filesystem;
  const char* dirEnv = std::getenv("SERMOTA_BENCH_DIR");
  const fs::path dir = fs::path(dirEnv ? dirEnv : fs::temp_directory_path().string()) /
                       (std::string(prefix) + std::to_string(std::random_device{}() % 1000000u));
  fs::create_directories(dir);
  return dir;
}

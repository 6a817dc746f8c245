// Reads a generated annotated corpus text block by block with Text_NextBlock
// in sentence-cut mode, walking every byte as the scanners do, and compares
// the rate with `cat FILE > /dev/null` of the same file in the same run.
//
// Usage: bench_block_reader [MEGABYTES]   (default 1024; also SERMOTA_BENCH_MB)
// The text goes to a temporary folder (SERMOTA_BENCH_DIR, else the system's)
// and is deleted afterwards.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench_support.h"
#include "corpus/block_reader.h"
#include "corpus/file_access.h"
#include "shell/program_state.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One megabyte of text shaped like an annotated corpus: words with their
// analyses, page and line tags, sentence ends (some escaped), line ends.
std::string annotatedMegabyte(unsigned seed, int& page) {
  static const char* const words[] = {"Gallia{gallia/2A1F1A}", "est{sum/1A0000301}", "omnis{omnis/3C1F1A}",
                                      "divisa{divido/1C3F1A@-1}", "in{in/7}", "partes{pars/2C3F3D}",
                                      "tres{tres/3D0F3D}", "quarum{qui/5R0F2C}", "unam{unus/3D1F1D}",
                                      "incolunt{incolo/1C0000311}", "Belgae{belgae/2A1M3A}"};
  std::mt19937 random(seed);
  std::string out;
  out.reserve(1 << 20);
  while (out.size() < (1u << 20) - 200) {
    const auto r = random() % 100;
    if (r < 2) {
      out += "<Epg=" + std::to_string(page++) + ">";
    } else if (r < 6) {
      out += "<Elg=" + std::to_string(random() % 40 + 1) + ">\r\n";
    } else if (r < 14) {
      out += ". ";
    } else if (r < 15) {
      out += "^. ";
    } else if (r < 17) {
      out += "? ";
    } else {
      out += words[random() % (sizeof words / sizeof words[0])];
      out += ' ';
    }
  }
  out += ". ";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = benchMegabytes(argc, argv, 1024, "[MEGABYTES]");
  if (megabytes == 0) return 2;

  namespace fs = std::filesystem;
  const fs::path dir = benchFolder("sermota-bench-");
  const fs::path file = dir / "BENCH.TLM";

  std::int64_t size = 0;
  {
    std::ofstream out(file, std::ios::binary);
    int page = 1;
    for (long k = 0; k < megabytes; ++k) {
      const std::string chunk = annotatedMegabyte(static_cast<unsigned>(k % 8), page);
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      size += static_cast<std::int64_t>(chunk.size());
    }
  }
  const double mb = static_cast<double>(size) / 1e6;
  std::printf("corpus text: %.1f MB in %s\n", mb, file.c_str());

  const std::string cat = "cat '" + file.string() + "' > /dev/null";
  if (std::system(cat.c_str()) != 0) std::fprintf(stderr, "cat failed\n");  // warms the page cache

  ProgramState& s = programState();
  s.sentenceCut = true;

  // Reads the whole text; with walk, visits every byte by textPos as the
  // scanners do. Gives the seconds taken.
  std::int64_t blocks = 0, delivered = 0;
  std::uint64_t periods = 0;
  auto readAll = [&](bool walk) {
    const auto start = Clock::now();
    s.stopRequested = false;
    if (!Text_Open(file.string())) {
      std::fprintf(stderr, "cannot open %s\n", file.c_str());
      std::exit(1);
    }
    const BlockReaderState& r = blockReader();
    delivered = 0;
    while (true) {
      Text_NextBlock();
      if (s.stopRequested) break;
      if (walk) {
        // The position is kept in a local while walking: stepping the shared
        // textPos itself costs a store per byte (the buffer's bytes may alias it).
        std::int64_t pos = r.textPos;
        for (; pos <= r.textCount; ++pos) periods += r.textBuffer[static_cast<std::size_t>(pos - 1)] == '.';
        Text_SetPos(pos);
      }
      delivered += r.textCount;
    }
    blocks = r.blockNumber;
    Text_Close();
    return secondsSince(start);
  };
  auto catAll = [&] {
    const auto start = Clock::now();
    if (std::system(cat.c_str()) != 0) std::fprintf(stderr, "cat failed\n");
    return secondsSince(start);
  };

  const double readerSeconds = readAll(false);
  const double catSeconds = catAll();
  const double walkSeconds = readAll(true);

  const double readerRate = mb / readerSeconds;
  const double catRate = mb / catSeconds;
  const double walkRate = mb / walkSeconds;
  std::printf("Text_NextBlock, sentence cut:        %6.0f MB/s (%.3f s, %lld blocks, %lld bytes delivered)\n",
              readerRate, readerSeconds, static_cast<long long>(blocks), static_cast<long long>(delivered));
  std::printf("the same, every byte walked:          %6.0f MB/s (%.3f s, %llu periods)\n", walkRate, walkSeconds,
              static_cast<unsigned long long>(periods));
  std::printf("cat FILE > /dev/null:                %6.0f MB/s (%.3f s)\n", catRate, catSeconds);
  std::printf("ratio Text_NextBlock / cat:          %6.2f\n", readerRate / catRate);

  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return 0;
}

// Writes a generated annotated corpus for the preparation benchmark:
// DIR/BENCH.TLM (N annotated words in 10 parts, pages, lines, sentences),
// DIR/BENCH.PAR, and DIR/WORDS.TXT with the index word of every occurrence,
// one a line, for the reference pipeline.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: prep_bench_gen DIR WORDS\n");
    return 2;
  }
  const std::string dir = argv[1];
  const long words = std::atol(argv[2]);
  const int parts = 10;
  const int vocabulary = 200000;
  std::mt19937_64 rng(20261222);

  // Lemmas of 3 to 12 letters, a few with an accent or two elements.
  const char* letters = "abcdefgilmnopqrstuv";
  const char* endings[] = {"us", "um", "i", "o", "is", "em", "ae", "as", "it", "unt", "a", "e"};
  std::vector<std::string> keys(static_cast<std::size_t>(vocabulary));
  for (auto& k : keys) {
    const int len = 3 + static_cast<int>(rng() % 10);
    for (int i = 0; i < len; ++i) k += letters[rng() % 19];
    if (rng() % 50 == 0) k[1] = '\x82';
    if (rng() % 200 == 0) k += " est";
  }
  // Zipf's law with exponent 1 over the vocabulary, by inversion of its
  // cumulative sum.
  std::vector<double> cumulative(keys.size());
  double sum = 0.0;
  for (std::size_t i = 0; i < keys.size(); ++i) cumulative[i] = (sum += 1.0 / static_cast<double>(i + 1));
  std::uniform_real_distribution<double> uniform(0.0, sum);

  std::FILE* tlm = std::fopen((dir + "/BENCH.TLM").c_str(), "wb");
  std::FILE* list = std::fopen((dir + "/WORDS.TXT").c_str(), "wb");
  std::FILE* par = std::fopen((dir + "/BENCH.PAR").c_str(), "wb");
  if (!tlm || !list || !par) {
    std::fprintf(stderr, "prep_bench_gen: cannot write in %s\n", dir.c_str());
    return 1;
  }
  for (int p = 1; p <= parts; ++p) std::fprintf(par, "Livre %d/L%d/Liv=%d\r\n", p, p, p);
  std::string out, index;
  int page = 0, sentenceLeft = 12, line = 0;
  for (long w = 0; w < words; ++w) {
    if (w % (words / parts) == 0 && w / (words / parts) < parts)
      out += "<Liv=" + std::to_string(w / (words / parts) + 1) + ">";
    // Pages of 400 words: 25000 pages for 10 million words, within the
    // 16-bit page numbers.
    if (w % 400 == 0) out += "<Epg=" + std::to_string(++page) + ">";
    if (w % 12 == 0) out += "<Elg=" + std::to_string(++line % 30000) + ">";
    const auto r = static_cast<std::size_t>(
        std::lower_bound(cumulative.begin(), cumulative.end(), uniform(rng)) - cumulative.begin());
    const std::string& key = keys[std::min(r, keys.size() - 1)];
    std::string form = key.substr(0, key.find(' '));
    form += endings[rng() % 12];
    out += form;
    out += '{';
    out += key;
    out += "/2012110000}";
    index.assign(key);
    for (char& c : index)
      if (c == ' ') c = '+';
    index += '\n';
    std::fwrite(index.data(), 1, index.size(), list);
    if (--sentenceLeft == 0 || w + 1 == words) {
      out += '.';
      sentenceLeft = 5 + static_cast<int>(rng() % 20);
    }
    out += (w % 12 == 11) ? "\r\n" : " ";
    if (out.size() > (1 << 20)) {
      std::fwrite(out.data(), 1, out.size(), tlm);
      out.clear();
    }
  }
  out += "\r\n";
  std::fwrite(out.data(), 1, out.size(), tlm);
  const bool ok = std::fclose(tlm) == 0 && std::fclose(list) == 0 && std::fclose(par) == 0;
  return ok ? 0 : 1;
}

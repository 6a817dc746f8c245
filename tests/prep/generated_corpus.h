// A random annotated corpus whose every count is known from how it was
// written, independently of the tool's reader.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace prep_test {

struct GeneratedCorpus {
  std::string tlm;
  std::string par;
  std::map<std::string, std::vector<std::int64_t>> counts;  // index word -> frequency in each part
  std::vector<std::int64_t> partSize;
  struct Page {
    int page;
    std::int64_t offset;     // of its tag
    std::string descriptor;  // the descriptor in force just before its tag
  };
  std::vector<Page> pages;
};

struct GeneratorSettings {
  int words = 5000;
  int parts = 3;
  int wordsPerPage = 150;
  int vocabulary = 400;
  int descriptorEvery = 0;  // pages between descriptor changes (0: never)
  int groupEvery = 0;       // words between two-word groups split by a line end (0: none)
  std::uint32_t seed = 1;
};

inline GeneratedCorpus generateCorpus(const GeneratorSettings& s) {
  GeneratedCorpus c;
  std::mt19937 rng(s.seed);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Keys: lower-case words, some with accents, capitals, a space, a leading digit.
  std::vector<std::string> keys;
  const char* letters = "abcdefghilmnopqrstuv";
  while (static_cast<int>(keys.size()) < s.vocabulary) {
    std::string k;
    const int len = 2 + pick(10);
    for (int i = 0; i < len; ++i) k += letters[pick(20)];
    switch (pick(12)) {
      case 0: k[0] = static_cast<char>(k[0] - 'a' + 'A'); break;
      case 1: k[static_cast<std::size_t>(len / 2)] = '\x82'; break;
      case 2: k += " est"; break;
      case 3: k = std::to_string(pick(100)) + k; break;
      case 4: k = "-" + k; break;
      default: break;
    }
    keys.push_back(k);
  }
  std::string descriptors[] = {"0011", "10111", "1011", "20021", "01111"};
  c.partSize.assign(static_cast<std::size_t>(s.parts), 0);
  for (int p = 1; p <= s.parts; ++p) c.par += "Partie " + std::to_string(p) + "/P" + std::to_string(p) + "/Liv=L" + std::to_string(p) + "\r\n";
  std::string inForce = "0011";
  int page = 0, sentenceLeft = 3 + pick(15), lineLeft = 8;
  bool inGroup = false;
  for (int w = 0; w < s.words; ++w) {
    const int part = w * s.parts / s.words;
    if (w == 0 || (w * s.parts / s.words) != ((w - 1) * s.parts / s.words))
      c.tlm += "<Liv=L" + std::to_string(part + 1) + ">";
    if (w % s.wordsPerPage == 0) {
      ++page;
      if (s.descriptorEvery > 0 && page % s.descriptorEvery == 0) {
        const std::string& d = descriptors[static_cast<std::size_t>(page / s.descriptorEvery) % 5];
        c.tlm += "<Erf=" + d + ">";
        inForce = d;
      }
      c.pages.push_back({page, static_cast<std::int64_t>(c.tlm.size()), inForce});
      c.tlm += "<Epg=" + std::to_string(page) + ">";
    }
    // Zipf-like choice of the word.
    const double u = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
    const auto k = static_cast<std::size_t>(std::pow(static_cast<double>(s.vocabulary), u)) - 1;
    const std::string& key = keys[std::min(k, keys.size() - 1)];
    std::string form = key;
    for (char& ch : form)
      if (ch == ' ') ch = 'x';
    // A group of this word and the next, with a line end between them.
    const bool opensGroup = s.groupEvery > 0 && w % s.groupEvery == 1 && w + 1 < s.words &&
                            (w + 1) * s.parts / s.words == part && (w + 1) % s.wordsPerPage != 0 && sentenceLeft > 1;
    const bool closesGroup = s.groupEvery > 0 && w % s.groupEvery == 2 && inGroup;
    c.tlm += form + (opensGroup ? "{{" : "{") + key + "/2012110000}" + (closesGroup ? "}" : "");
    inGroup = opensGroup;
    std::string indexWord = key;
    for (char& ch : indexWord)
      if (ch == ' ') ch = '+';
    auto& counts = c.counts[indexWord];
    counts.resize(static_cast<std::size_t>(s.parts), 0);
    ++counts[static_cast<std::size_t>(part)];
    ++c.partSize[static_cast<std::size_t>(part)];
    if (--sentenceLeft == 0 || w + 1 == s.words) {
      c.tlm += pick(4) == 0 ? "?" : ".";
      sentenceLeft = 3 + pick(15);
    }
    if (--lineLeft == 0 || inGroup) {
      c.tlm += "\r\n";
      lineLeft = 8;
    } else {
      c.tlm += " ";
    }
  }
  c.tlm += "\r\n";
  return c;
}

}  // namespace prep_test

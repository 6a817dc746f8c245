// Agreement of the annotations that `sermota-prep conllu` writes with the
// features of their sources, over every treebank of the reference folder (SERMOTA_REFERENCE_DATA).
//
// Usage: bench_conllu_agreement [--details N] [DATA_DIR]
//
// Each collection is imported (lasla/ in twelve parts of authors, each ud/
// file as a part) into a scratch folder, the written text is read back word
// by word, and every word is compared with the source word it came from:
// the codes are decoded into categories and each category is checked
// against an expectation read directly from the source columns (FEATS,
// UPOS, XPOS), independently of the importer's tables. Compound tenses are
// checked through the link the text holds: a linked participle must carry
// the person, mood and tense that its auxiliary's features give the whole
// form, and the word it points to must be an auxiliary (AUX or XPOS Z).
// Only aggregate figures are printed; nothing is written outside the
// scratch folder, which is removed.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "conllu_import.h"
#include "conllu_reader.h"

namespace fs = std::filesystem;

namespace {

#ifndef SERMOTA_SHARED_DATA
// This default is a relative path, so it resolves against the working directory. The DATA_DIR
// argument of main replaces it at run time.
#define SERMOTA_SHARED_DATA "../shared/data"
#endif

// The values index both names and Totals::f, and CategoryCount sizes those arrays. A new category
// goes before CategoryCount, with its label at the same position in names.
enum Category { Lemma, Pos, Decl, Conj, Gender, Number, Case, Person, Voice, Mood, Tense, Link, CategoryCount };
constexpr std::array<const char*, CategoryCount> names = {"lemma",  "part of speech", "declension", "conjugation",
                                                          "gender", "number",         "case",       "person",
                                                          "voice",  "mood",           "tense",      "compound link"};

// A comparison counts in applies when either side has something to say. The disagreements, applies
// - agree, equal the sum of the counts in pairs.
struct Figures {
  long applies = 0, agree = 0;
  std::map<std::string, long> pairs;  // "expected -> written"
};

struct OurWord {
  std::string key, codes;
  // Counted in word indexes, not in characters or list positions, and may be negative.
  int link = 0;        // offset, 0 none
  long sentence = 0;   // program sentence
  int index = 0;       // word index in it (groups share one)
  long group = -1;     // the {{ }} group it belongs to
};

// The annotated words of a text, in order, with the sentence and word index
// the program gives them.
std::vector<OurWord> readText(const std::string& t) {
  std::vector<OurWord> out;
  long sentence = 0;
  int index = 0;
  // True from a "{{" until the word that ends in "}}". It lasts across loop turns, because the
  // words of a group are read one turn at a time.
  bool group = false;
  long groups = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '<') {
      i = t.find('>', i);
      if (i == std::string::npos) break;
      continue;
    }
    // Skips the caret together with the character after it, so that this character is not taken
    // for a sentence end or an opening brace.
    if (c == '^') {
      ++i;
      continue;
    }
    // The colon and the bar end a sentence here just as the full stop does. The index restarts
    // with each sentence, and since links are resolved inside one sentence, this list decides
    // which word a link reaches.
    if (c == '.' || c == '!' || c == '?' || c == ':' || c == '|') {
      ++sentence;
      index = 0;
      continue;
    }
    if (c != '{') continue;
    // Moving to the second brace lets the code below read the first word of a group exactly like a
    // word in single braces.
    if (i + 1 < t.size() && t[i + 1] == '{') {
      ++i;
      group = true;
      ++groups;
    }
    const std::size_t close = t.find('}', i);
    const std::string inside = t.substr(i + 1, close - i - 1);
    OurWord w;
    // Splits the inside of the braces: "a/12@-1" gives the key "a", the codes "12" and the link
    // -1. Without an @ the link stays 0.
    const std::size_t slash = inside.find('/');
    w.key = inside.substr(0, slash);
    std::string analysis = inside.substr(slash + 1);
    const std::size_t at = analysis.find('@');
    if (at != std::string::npos) {
      w.link = std::atoi(analysis.c_str() + at + 1);
      analysis.resize(at);
    }
    w.codes = analysis;
    bool closesGroup = false;
    i = close;
    if (i + 1 < t.size() && t[i + 1] == '}') {
      ++i;
      closesGroup = true;
    }
    w.sentence = sentence;
    // Indexes start at 1, and index advances only after a single word or at the end of a group. So
    // "{a/1} {{b/1}{c/1}} {d/1}" gives 1, 2, 2, 3.
    w.index = index + 1;
    if (group) w.group = groups;
    if (!group || closesGroup) {
      ++index;
      group = false;
    }
    out.push_back(w);
  }
  // Words of a group take the index of the word that closes it.
  for (std::size_t k = out.size(); k-- > 1;)
    if (out[k - 1].sentence == out[k].sentence && out[k - 1].index > out[k].index) out[k - 1].index = out[k].index;
  return out;
}

std::string feat(const ConlluWord& w, std::string_view name) { return std::string(conlluFeature(w.feats, name)); }

// VerbForm, except that a participle the source calls a gerund or a gerundive
// (TraditionalMood in MISC, or the mood of a nine-position tag) is one.
std::string verbForm(const ConlluWord& w) {
  const std::string f = feat(w, "VerbForm");
  if (f != "Part") return f;
  // The name in MISC takes precedence: the fifth character of the tag is consulted only when
  // TraditionalMood is empty.
  const std::string_view traditional = conlluFeature(w.misc, "TraditionalMood");
  if (traditional == "Gerundium" || (traditional.empty() && w.xpos.size() == 9 && w.xpos[4] == 'd')) return "Ger";
  if (traditional == "Gerundivum" || (traditional.empty() && w.xpos.size() == 9 && w.xpos[4] == 'g')) return "Gdv";
  return f;
}

// Reduces a spelling to lower-case ASCII letters with j written as i, and drops every other byte,
// so "Jam-3" becomes "iam". compareWord applies it to both lemmas; u and v remain distinct.
std::string fold(std::string_view s) {
  std::string out;
  for (const char ch : s) {
    char c = ch;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == 'j') c = 'i';
    if (c >= 'a' && c <= 'z') out += c;
  }
  return out;
}

// Cuts a lemma at the first # and then strips trailing digits, so "sum1" becomes "sum". One
// character is kept at least, which leaves a lemma such as "2" as it is.
std::string bare(std::string_view lemma) {
  std::string s(lemma.substr(0, lemma.find('#')));
  while (s.size() > 1 && std::isdigit(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}

// Expected codes of one category, as a set of acceptable characters ("0":
// nothing).
std::string expectedPos(const ConlluWord& w) {
  const std::string_view u = w.upos;
  if (u == "NOUN" || u == "PROPN") return "2";
  if (u == "VERB" || u == "AUX") return "1";
  if (u == "ADJ") return "5";
  if (u == "DET") return "3";
  if (u == "PRON") return "4";
  // Two characters mean that either is accepted: compare looks for the written code inside this
  // string, so a NUM written as 3 or as 5 agrees.
  if (u == "NUM") return "35";
  if (u == "ADV") return "6";
  if (u == "PART") return "68";
  if (u == "ADP") return "7";
  if (u == "CCONJ" || u == "SCONJ") return "8";
  if (u == "INTJ") return "9";
  return "0";
}

// Searches inside the value rather than comparing it whole, because the feature may list several
// genders: "Masc,Neut" gives "13", and either code then agrees.
std::string genderSet(const ConlluWord& w) {
  const std::string g = feat(w, "Gender");
  std::string out;
  if (g.find("Masc") != std::string::npos) out += '1';
  if (g.find("Fem") != std::string::npos) out += '2';
  if (g.find("Neut") != std::string::npos) out += '3';
  return out.empty() ? "0" : out;
}

char number(const ConlluWord& w) {
  const std::string n = feat(w, "Number");
  return n == "Sing" || n == "Singular" ? '1' : n == "Plur" || n == "Plural" ? '2' : '0';
}

// Needs an exact match, unlike genderSet: a missing case, or a value that is not one of the seven,
// gives '0'.
char caseOf(const ConlluWord& w) {
  static const std::map<std::string, char> m = {{"Nom", '1'}, {"Voc", '2'}, {"Acc", '3'}, {"Gen", '4'},
                                                {"Dat", '5'}, {"Abl", '6'}, {"Loc", '7'}};
  const auto it = m.find(feat(w, "Case"));
  return it == m.end() ? '0' : it->second;
}

// Person and number share one code, 1 to 3 for the singular and 4 to 6 for the plural: Person=3
// with Number=Plur gives '3' + 3 = '6'. Without a usable number there is no expectation, hence
// '0'.
char person(const ConlluWord& w) {
  const std::string p = feat(w, "Person");
  if (p.size() != 1 || number(w) == '0') return '0';
  return static_cast<char>(p[0] + (number(w) == '2' ? 3 : 0));
}

// The verb form is tried before the Mood feature, so participles, gerunds, gerundives, supines and
// infinitives get their own codes 5 to 9 whatever Mood says.
char mood(const ConlluWord& w) {
  static const std::map<std::string, char> forms = {{"Part", '5'}, {"Gdv", '6'}, {"Ger", '7'}, {"Sup", '8'}, {"Inf", '9'}};
  const auto it = forms.find(verbForm(w));
  if (it != forms.end()) return it->second;
  const std::string m = feat(w, "Mood");
  return m == "Ind" ? '1' : m == "Imp" ? '2' : m == "Sub" ? '3' : '0';
}

// Tense decides first and Aspect refines it: Past is '5' with Perf but '2' with Imp. When Tense is
// absent, Aspect alone decides, and Imp then means '1', as for the present.
char tense(const ConlluWord& w) {
  const std::string f = verbForm(w), t = feat(w, "Tense"), a = feat(w, "Aspect");
  if (f == "Gdv" || f == "Ger" || f == "Sup") return '0';
  if (t == "Pres") return '1';
  if (t == "Past") return a == "Perf" ? '5' : a == "Imp" ? '2' : '0';
  if (t == "Fut") return a == "Perf" ? '8' : '4';
  if (t == "Pqp") return '6';
  if (t.empty()) return a == "Imp" ? '1' : a == "Perf" ? '5' : a == "Prosp" ? '4' : '0';
  return '0';
}

// The test for '3' comes before the Voice feature, so a lemma in -or such as "sequor" expects '3'
// even where the source says Act or Pass. The length test keeps a lemma that is just "or" out of
// it.
char voice(const ConlluWord& w) {
  const std::string l = bare(w.lemma), v = feat(w, "Voice");
  if ((w.xpos.size() == 9 && w.xpos[5] == 'd') || (l.size() > 2 && l.compare(l.size() - 2, 2, "or") == 0)) return '3';
  if (verbForm(w) == "Ger" && !v.empty()) return '1';
  return v == "Act" ? '1' : v == "Pass" ? '2' : '0';
}

// Used both for the figures of one import and for the running sum in main. aligned is the number
// of words that could be paired, which is below words when the written text is shorter.
struct Totals {
  std::array<Figures, CategoryCount> f;
  long words = 0, aligned = 0;
};

// --details N: the first N disagreements of each category, for the
// maintainers' eyes on the terminal.
long detailsWanted = 0;
// Context for the --details output of compare, set before each compareWord call. Both point into
// vectors local to importAndCompare and must not be used after it returns.
const ConlluWord* current = nullptr;
const OurWord* currentOurs = nullptr;

void compare(Totals& t, Category c, const std::string& expected, char written) {
  // When both sides are empty the category does not count at all, so the percentages are not
  // inflated by words it does not concern. A code written where nothing was expected does count,
  // as a disagreement.
  if (expected == "0" && written == '0') return;
  Figures& f = t.f[c];
  ++f.applies;
  if (expected.find(written) != std::string::npos) {
    ++f.agree;
    return;
  }
  // applies already includes this word, so the difference is the rank of this disagreement within
  // its category. Each import starts with fresh Totals, so N applies to each collection
  // separately; the default of 0 prints nothing.
  if (f.applies - f.agree <= detailsWanted && current && currentOurs)
    std::printf("  %-14s %s:%lld %s %s %s %s | %s/%s@%d\n", names[c], "", static_cast<long long>(current->line),
                std::string(current->form).c_str(), std::string(current->upos).c_str(),
                std::string(current->xpos).c_str(), std::string(current->feats).c_str(), currentOurs->key.c_str(),
                currentOurs->codes.c_str(), currentOurs->link);
  ++f.pairs[expected + " -> " + std::string(1, written)];
}

bool isVerbLike(const ConlluWord& w) { return !verbForm(w).empty() || w.upos == "VERB" || w.upos == "AUX"; }

// Checks one word pair category by category. linked is the source word of its auxiliary, or null
// when the word stands alone; it changes which person, mood and tense are expected.
void compareWord(Totals& t, const ConlluWord& w, const OurWord& ours, const ConlluWord* linked) {
  std::string codes = ours.codes;
  // Pads a short analysis with '0' so that positions 0 to 9 can be read below.
  codes.resize(10, '0');
  const std::string lemma = fold(bare(w.lemma));
  // The lemma has no code of its own, so equality is turned into one: '1' agrees with the expected
  // "1", while 'x' cannot, and shows up as "1 -> x" in the disagreements.
  if (!lemma.empty()) compare(t, Lemma, "1", fold(ours.key) == lemma ? '1' : 'x');
  const bool auxiliary = codes[0] == '1' && codes[1] == 'A';
  compare(t, Pos, expectedPos(w), codes[0]);
  // A tag of two characters with a digit second. Declension and conjugation are read from that
  // digit, so words with other tags add nothing to those two categories.
  const bool lasla = w.xpos.size() == 2 && std::isdigit(static_cast<unsigned char>(w.xpos[1]));
  if (lasla && w.xpos[0] == 'A' && w.xpos[1] <= '6') compare(t, Decl, std::string(1, w.xpos[1]), codes[2]);
  if (lasla && (w.xpos[0] == 'B' || w.xpos[0] == 'Y') && w.xpos[1] <= '5')
    compare(t, Conj, std::string(1, w.xpos[1]), codes[1]);
  const bool finite = verbForm(w) == "Fin";
  // Gender is not compared for finite forms, auxiliaries or gerunds, so a gender written on one of
  // them leaves the figures unchanged.
  if (!finite && !auxiliary && verbForm(w) != "Ger") compare(t, Gender, genderSet(w), codes[3]);
  if (verbForm(w) != "Ger") compare(t, Number, std::string(1, number(w)), codes[4]);
  if (!auxiliary) compare(t, Case, std::string(1, caseOf(w)), codes[5]);
  // Voice, mood and tense are compared only when source and text both treat the word as a verb. If
  // just one does, the part of speech comparison above has already recorded it, and further
  // mismatches would count the same error again.
  if (!isVerbLike(w) || !(codes[0] == '1')) {
    if (codes[0] == '3' || codes[0] == '4') compare(t, Person, std::string(1, person(w)), codes[6]);
    return;
  }
  if (auxiliary) {
    // An auxiliary is expected to carry no voice, so any voice code written on it is a
    // disagreement.
    compare(t, Voice, "0", codes[7]);
  } else {
    compare(t, Voice, std::string(1, voice(w)), codes[7]);
  }
  char expectMood = mood(w), expectTense = tense(w), expectPerson = person(w);
  if (linked) {
    // A perfect participle takes person and mood from its auxiliary, and its tense moves back:
    // with an imperfect indicative auxiliary, mood '1' and tense '2', the participle must be
    // written with mood '1' and tense '6'. A present auxiliary gives '5', a future one '8', and an
    // infinitive gives mood '9' with tense '5'.
    const bool perfect = feat(w, "Aspect") == "Perf" || feat(w, "Tense") == "Past";
    const char am = mood(*linked), at = tense(*linked);
    if (perfect) {
      expectPerson = person(*linked);
      expectMood = am == '9' ? '9' : am;
      expectTense = am == '9' ? '5' : (at == '1' || at == '5') ? '5' : (at == '2' || at == '6') ? '6'
                                                                         : (at == '4' || at == '8') ? '8' : '0';
    } else if (am == '9') {
      // A participle that is not perfect, joined to an infinitive, is expected as a future
      // infinitive. With a finite auxiliary it keeps the expectations from its own features.
      expectMood = '9';
      expectTense = '4';
    }
    const bool isAux = linked->upos == "AUX" || (linked->xpos.size() == 2 && linked->xpos[0] == 'Z');
    compare(t, Link, "1", isAux ? '1' : 'x');
  }
  compare(t, Person, std::string(1, expectPerson), codes[6]);
  compare(t, Mood, std::string(1, expectMood), codes[8]);
  compare(t, Tense, std::string(1, expectTense), codes[9]);
}

// Words are paired purely by position, so files must list the sources in the order args gives them
// to the importer. One word lost or added shifts all later pairs, which is why a difference in
// counts makes the result false.
bool importAndCompare(const std::string& title, const std::vector<std::string>& args,
                      const std::vector<std::string>& files, const fs::path& scratch, Totals& total) {
  std::ostringstream out, err;
  std::vector<std::string> all = {"--no-build", (scratch / "BENCH").string()};
  all.insert(all.end(), args.begin(), args.end());
  if (Prep_Conllu(all, out, err) != 0) {
    std::fprintf(stderr, "%s: import failed:\n%s", title.c_str(), err.str().c_str());
    return false;
  }
  std::string text, error;
  readConlluInput((scratch / "BENCH.TLM").string(), text, error);
  const std::vector<OurWord> ours = readText(text);
  // (sentence, index) -> word position.
  // (sentence, index) -> the words of that index (a group has several).
  std::map<std::pair<long, int>, std::vector<std::size_t>> at;
  for (std::size_t k = 0; k < ours.size(); ++k) at[{ours[k].sentence, ours[k].index}].push_back(k);
  std::vector<const ConlluWord*> source;
  // source keeps pointers into parsed, so these vectors get their full size before the loop and
  // must live until the comparison ends.
  std::vector<std::string> buffers(files.size());
  std::vector<ConlluFile> parsed(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!readConlluInput(files[i], buffers[i], error)) return false;
    PrepFaults faults;
    parsed[i].name = files[i];
    parseConllu(buffers[i], parsed[i], faults);
    // Punctuation is left out because readText returns annotated words only; counting it would
    // break the pairing by position.
    for (const ConlluSentence& s : parsed[i].sentences)
      for (const ConlluWord& w : s.words)
        if (w.upos != "PUNCT") source.push_back(&w);
  }
  Totals t;
  t.words = static_cast<long>(source.size());
  // The shorter list sets the limit; words beyond it are not compared.
  t.aligned = static_cast<long>(std::min(source.size(), ours.size()));
  for (std::size_t k = 0; k < static_cast<std::size_t>(t.aligned); ++k) {
    const ConlluWord* linked = nullptr;
    // The offset is added to the word's own index: index 3 with link -1 looks up index 2 of the
    // same sentence. If no word has that index, linked stays null and the word is judged by its
    // own features, with no compound link counted.
    if (ours[k].link != 0) {
      // The word of that index that the text codes as the auxiliary, else the first.
      const auto it = at.find({ours[k].sentence, ours[k].index + ours[k].link});
      if (it != at.end()) {
        linked = source[it->second.front()];
        for (const std::size_t j : it->second)
          if (ours[j].codes.substr(0, 2) == "1A" || source[j]->upos == "AUX") linked = source[j];
      }
    } else if (ours[k].group >= 0) {
      // An auxiliary written in one token with its participle (factumst).
      for (std::size_t j = k > 3 ? k - 3 : 0; j < ours.size() && j < k + 4; ++j) {
        const ConlluWord& z = *source[j];
        if (j != k && ours[j].group == ours[k].group &&
            (z.upos == "AUX" || (z.xpos.size() == 2 && z.xpos[0] == 'Z')) && ours[k].codes.size() > 1 &&
            ours[j].codes.substr(0, 2) == "1A")
          linked = &z;
      }
    }
    current = source[k];
    currentOurs = &ours[k];
    compareWord(t, *source[k], ours[k], linked);
  }
  std::printf("\n%s: %ld source words, %zu written words%s\n", title.c_str(), t.words, ours.size(),
              static_cast<long>(ours.size()) == t.words ? "" : "  (COUNTS DIFFER)");
  std::printf("  %-15s %9s %9s %8s   most frequent disagreements (source -> written)\n", "category", "applies",
              "disagree", "agree %");
  for (int c = 0; c < CategoryCount; ++c) {
    const Figures& f = t.f[static_cast<std::size_t>(c)];
    std::vector<std::pair<long, std::string>> pairs;
    // Counts are negated so that an ascending sort puts the most frequent first; equal counts fall
    // back to the order of the text.
    for (const auto& [p, n] : f.pairs) pairs.emplace_back(-n, p);
    std::sort(pairs.begin(), pairs.end());
    std::string top;
    for (std::size_t k = 0; k < pairs.size() && k < 3; ++k)
      top += (k ? ", " : "") + pairs[k].second + " (" + std::to_string(-pairs[k].first) + ")";
    std::printf("  %-15s %9ld %9ld %8.2f   %s\n", names[static_cast<std::size_t>(c)], f.applies, f.applies - f.agree,
                f.applies ? 100.0 * static_cast<double>(f.agree) / static_cast<double>(f.applies) : 100.0, top.c_str());
    // Adds this import to the overall figures, even when its counts differ.
    Figures& g = total.f[static_cast<std::size_t>(c)];
    g.applies += f.applies;
    g.agree += f.agree;
    for (const auto& [p, n] : f.pairs) g.pairs[p] += n;
  }
  total.words += t.words;
  total.aligned += t.aligned;
  return static_cast<long>(ours.size()) == t.words;
}

// Lists the .xz files whose names start with prefix. A folder that cannot be read gives an empty
// list instead of an exception, and sorting is needed because directory order is unspecified.
std::vector<std::string> listFiles(const fs::path& dir, std::string_view prefix = "") {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".xz") == 0 && name.rfind(prefix, 0) == 0)
      out.push_back(e.path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path data = SERMOTA_SHARED_DATA;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--details" && i + 1 < argc) detailsWanted = std::atol(argv[++i]);
    else data = argv[i];
  }
  std::error_code ec;
  // Having neither folder counts as a skip, with exit status 0, so a machine without the treebanks
  // does not report a failure.
  if (!fs::is_directory(data / "lasla", ec) && !fs::is_directory(data / "ud", ec)) {
    std::printf("conllu agreement: skipped, %s holds no treebank\n", data.string().c_str());
    return 0;
  }
  // The random suffix keeps runs started side by side from sharing a folder.
  const fs::path scratch = fs::temp_directory_path() / ("sermota-conllu-agreement-" + std::to_string(std::random_device{}()));
  fs::create_directories(scratch);
  Totals total;
  bool ok = true;
  if (fs::is_directory(data / "lasla", ec)) {
    // Twelve parts: one author each, the smaller ones together.
    const std::vector<std::vector<std::string>> groups = {
        {"Cicero"}, {"Seneca"}, {"Ovidius"}, {"Plinius"}, {"Horatius", "Persius"},
        {"Caesar", "PseudoCaesar2", "PseudoCaesar3", "Hirtius"}, {"Plautus"}, {"Curtius"}, {"Lucretius"},
        {"Propertius", "Tibullus"}, {"Catullus"}, {"Livius", "Cato"}};
    std::vector<std::string> args, files;
    std::size_t grouped = 0;
    for (const auto& g : groups) {
      args.push_back("--part");
      args.push_back(g[0]);
      // The underscore added to the author ends the name, so a longer name that merely begins with
      // the same letters does not match. args also carries the --part options, while files holds
      // the paths alone, in the same order.
      for (const auto& author : g)
        for (const auto& f : listFiles(data / "lasla", author + "_")) {
          args.push_back(f);
          files.push_back(f);
          ++grouped;
        }
    }
    const std::size_t all = listFiles(data / "lasla").size();
    // A file whose author is missing from the table is reported but does not change the exit
    // status.
    if (grouped != all) std::printf("lasla: %zu of %zu files belong to no group and are left out\n", all - grouped, all);
    ok = importAndCompare("lasla", args, files, scratch, total) && ok;
  }
  if (fs::is_directory(data / "ud", ec)) {
    const std::vector<std::string> files = listFiles(data / "ud");
    // The call stands before ok, so this collection is still measured when the previous one
    // failed.
    ok = importAndCompare("ud", files, files, scratch, total) && ok;
  }
  fs::remove_all(scratch, ec);
  std::printf("\nall: %ld words\n", total.words);
  for (int c = 0; c < CategoryCount; ++c) {
    const Figures& f = total.f[static_cast<std::size_t>(c)];
    std::printf("  %-15s %9ld %9ld %8.2f\n", names[static_cast<std::size_t>(c)], f.applies, f.applies - f.agree,
                f.applies ? 100.0 * static_cast<double>(f.agree) / static_cast<double>(f.applies) : 100.0);
  }
  // The status reflects failed imports, unreadable sources and differing counts; a low agreement
  // does not make the run fail.
  return ok ? 0 : 1;
}

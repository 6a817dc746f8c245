// Agreement of the annotation of the Caesar passage of the bundled corpus
// TEXTELAT (De bello Gallico I, 1-4) with an independent scholarly annotation
// of the same text: the LASLA annotation of book 1, in CoNLL-U Plus, read at
// run time through `xz -dc`.
//
// Usage: bench_annotation_agreement [--details] [--tlm FILE] [--par FILE]
//                                   [--reference FILE] [--data DIR]
//
// The two token sequences are aligned on their forms (lower case, u/v and i/j
// folded, enclitics split on both sides) with a global sequence alignment, and
// for each category the program prints how many aligned tokens carry it in
// either annotation and how often the two agree. Only aggregate figures are
// printed. The reference annotation may be used for measurements only: it is
// never written to a file, and the disagreement list of --details is for the
// maintainers' eyes on the terminal, never for copying into the corpus.
//
// Both annotations are first mapped to common values, so that the same
// grammatical fact written two ways counts as agreement:
//
// - Part of speech. Our determiners and pronouns are told apart by use (with a
//   noun, or alone); the reference tells them apart by lemma class and has no
//   syntax to decide by use, so both become one class "DET/PRON". The
//   reference's inflection class (XPOS) decides over its UPOS: class C
//   (adjective declensions, whatever the UPOS) and numerals other than
//   cardinals (ordinals D2...) are adjectives; cardinal numerals (D1, NUM or
//   DET) join DET/PRON as our cardinal determiners do; nouns and proper names
//   are nouns; Y/Z (compound-tense participle and auxiliary) are verbs; the
//   adverb classes M-Q are adverbs, the relative adverbs N too even where
//   UPOS calls them SCONJ; our participles, gerunds and the like are verbs on
//   both sides.
// - Voice. Our deponent (3) is the reference's Voice=Pass of a verb whose
//   lemma ends in -or; every form of such a verb (present participle, gerund,
//   gerundive included) is "deponent" on both sides, as our codes have it. The
//   reference labels every -nd- gerund Voice=Pass; a gerund of a non-deponent
//   verb is active in our codes, so the reference's gerund voice counts as
//   active. The reference gives no voice to sum and its compounds: this is
//   left as it is, so those forms show as "ours only".
// - Compound tenses. We put the analysis of the whole form (person, mood,
//   tense, voice) on the perfect participle and give the auxiliary its own
//   analysis; the reference marks the participle Y<n> and the auxiliary Z<n>
//   of the same form (the digit repeats the participle's conjugation), each
//   with its own features. A reference perfect
//   participle Y is lifted to the whole form with its Z (the nearest Z of the
//   same digit in the sentence, else the nearest Z): mood and person of the
//   auxiliary, tense present->perfect, imperfect->pluperfect,
//   future->future perfect (perfect, pluperfect and future perfect auxiliaries
//   keep their tense), an infinitive auxiliary gives the perfect infinitive.
//   A Y without any Z is a perfect infinitive with esse omitted. A future
//   participle Y with a finite Z is our active periphrasis (participle future,
//   sum an ordinary verb); with an infinitive Z or none it is the future
//   infinitive, as in our codes.
// - Tense. The reference writes tense as Tense and Aspect: Pres; Past+Imp
//   imperfect; Past+Perf perfect; Fut; Fut+Perf future perfect; Pqp
//   pluperfect. Infinitives and participles carry the aspect only: Imp
//   present, Perf perfect, Prosp future. Gerundives, gerunds and supines carry
//   an aspect but no tense, as in our codes.
// - Mood. VerbForm Inf, Part, Gdv, Ger and Sup are our moods infinitive,
//   participle, gerundive, gerund and supine; finite forms take Mood.
// - Person. Our person codes 1-6 hold person and number; only the person is
//   compared (number has its own category). Person[psor] of possessives is not
//   a person of the word.
// - Gender, case, number. Where the reference leaves a value open with a list
//   (Gender=Fem,Masc), the value agrees when ours is in the list.
//   Number=Plural and Number=Singular are read as Plur and Sing.
// - Lemma. Lower case, u/v and i/j folded, homograph numbers dropped.
//
// A category that only one annotation gives a word (we give sum no voice,
// for instance) counts as a disagreement: such differences of policy show in
// the "ours only" and "reference only" columns.
//
// The texts that the reference folder does not hold (the Catilinarians, the
// other parts of TEXTELAT) cannot be aligned; a second report compares the
// policies instead. Words are sorted into classes (noun, finite verb,
// infinitive, gerund, personal pronoun, possessive...) and, for each class,
// it prints the share of the words that carry each category: in CATILINA, in
// each part of TEXTELAT and in the whole LASLA folder. A star marks a
// category that one of our columns fills far more or far less often than the
// reference: a position that one annotation leaves empty by policy.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

#ifndef SERMOTA_SOURCE_DATA
#define SERMOTA_SOURCE_DATA "data"
#endif
#ifndef SERMOTA_SHARED_DATA
#define SERMOTA_SHARED_DATA "../shared/data"
#endif

// Label of our part list entry for the Caesar passage.
constexpr std::string_view kCaesarLabel = "César";
// Chapters of book 1 that the passage covers.
constexpr int kFirstChapter = 1;
constexpr int kLastChapter = 4;

enum Category { Lemma, PartOfSpeech, Case, Number, Gender, Person, Mood, Tense, Voice, CategoryCount };

constexpr std::array<const char*, CategoryCount> kCategoryNames = {
    "lemma", "part of speech", "case", "number", "gender", "person", "mood", "tense", "voice"};

// The common values of one word: per category, empty when the category does
// not apply, else one value or a comma-separated list of possible values.
struct CommonAnalysis {
  std::array<std::string, CategoryCount> value;
};

// Word classes of the filling report: which categories each class of words
// carries in either annotation.
constexpr std::array<const char*, 17> kWordClasses = {
    "noun",       "adjective",  "verb, finite",     "verb, compound",   "infinitive",  "infinitive, compound",
    "participle", "gerundive",  "gerund",           "supine",           "personal pronoun",
    "possessive", "other det./pron.", "adverb",     "preposition",      "conjunction", "interjection"};

// One word of either annotation.
struct Token {
  std::string shown;   // the form as written
  std::string folded;  // lower case, u/v and i/j folded, letters only
  std::string where;   // page or sentence, for --details
  std::string label;   // what disagreements are grouped by (the reference's UPOS)
  std::string wordClass;  // the class of the filling report (kWordClasses)
  CommonAnalysis common;
};

struct Options {
  bool details = false;
  std::string tlm = std::string(SERMOTA_SOURCE_DATA) + "/TEXTELAT.TLM";
  std::string par = std::string(SERMOTA_SOURCE_DATA) + "/TEXTELAT.PAR";
  std::string data = SERMOTA_SOURCE_DATA;  // the bundled corpora of the filling report
  std::string sharedData = SERMOTA_SHARED_DATA;
  std::string reference = std::string(SERMOTA_SHARED_DATA) + "/lasla/Caesar_BellumGallicum_CaesBG1.conllup.xz";
};

// ---------------------------------------------------------------- folding

// Appends the folded letters of one code point: ASCII letters in lower case
// with j as i and v as u, Latin-1 accented letters without their accent, the
// ligatures as two letters; anything else is dropped.
void appendFolded(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    char c = static_cast<char>(cp);
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') return;
    if (c == 'j') c = 'i';
    if (c == 'v') c = 'u';
    out += c;
    return;
  }
  if (cp == 0xE6 || cp == 0xC6) { out += "ae"; return; }
  if (cp == 0x153 || cp == 0x152) { out += "oe"; return; }
  if (cp < 0xC0 || cp > 0xFF || cp == 0xD7 || cp == 0xF7) return;
  static const char kBase[] = "aaaaaaaceeeeiiiidnooooo ouuuuyts"  // U+00C0..U+00DF
                              "aaaaaaaceeeeiiiidnooooo ouuuuyty";  // U+00E0..U+00FF
  const char base = kBase[cp - 0xC0];
  if (base != ' ') out += base;
}

// Folds a UTF-8 text: see appendFolded. Malformed bytes are dropped.
std::string fold(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    unsigned cp = b;
    std::size_t len = 1;
    if (b >= 0xC0 && b < 0xE0) { cp = b & 0x1Fu; len = 2; }
    else if (b >= 0xE0 && b < 0xF0) { cp = b & 0x0Fu; len = 3; }
    else if (b >= 0xF0) { cp = b & 0x07u; len = 4; }
    else if (b >= 0x80) { ++i; continue; }
    if (i + len > text.size()) break;
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0u) != 0x80u) { ok = false; break; }
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if (ok) appendFolded(out, cp);
    i += ok ? len : 1;
  }
  return out;
}

// A lemma as compared: folded (homograph digits, being no letters, go too).
std::string foldLemma(std::string_view lemma) { return fold(lemma); }

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool readWholeFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return true;
}

// ---------------------------------------------------------------- our side

struct PartTag {
  bool found = false;
  std::string key;
  std::string value;
};

// Finds the part list line "partName/label/key=value" whose label is `label`.
PartTag findPartTag(const std::string& parText, std::string_view label) {
  PartTag tag;
  std::istringstream lines(parText);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto last = line.rfind('/');
    if (last == std::string::npos || last == 0) continue;
    const auto before = line.rfind('/', last - 1);
    if (before == std::string::npos) continue;
    if (std::string_view(line).substr(before + 1, last - before - 1) != label) continue;
    const std::string keyValue = line.substr(last + 1);
    const auto eq = keyValue.find('=');
    if (eq == std::string::npos) continue;
    tag.found = true;
    tag.key = keyValue.substr(0, eq);
    tag.value = keyValue.substr(eq + 1);
    return tag;
  }
  return tag;
}

std::string ourValue(Category category, char code) {
  if (code == '0') return {};
  auto pick = [code](std::string_view codes, std::initializer_list<const char*> names) -> std::string {
    const auto at = codes.find(code);
    if (at == std::string_view::npos || at >= names.size()) return std::string("?") + code;
    return *(names.begin() + static_cast<std::ptrdiff_t>(at));
  };
  switch (category) {
    case PartOfSpeech:
      return pick("123456789", {"VERB", "NOUN", "DET/PRON", "DET/PRON", "ADJ", "ADV", "ADP", "CONJ", "INTJ"});
    case Gender: return pick("123", {"Masc", "Fem", "Neut"});
    case Number: return pick("12", {"Sing", "Plur"});
    case Case: return pick("1234567", {"Nom", "Voc", "Acc", "Gen", "Dat", "Abl", "Loc"});
    case Person: return pick("123456", {"1", "2", "3", "1", "2", "3"});
    case Voice: return pick("123", {"Act", "Pass", "Dep"});
    case Mood: return pick("12356789", {"Ind", "Imp", "Sub", "Part", "Gdv", "Ger", "Sup", "Inf"});
    case Tense: return pick("124568", {"Pres", "Impf", "Fut", "Perf", "Pqp", "FutPerf"});
    default: return {};
  }
}

// Maps a key and the code positions of our analysis (offsets after '@'
// dropped; missing positions are 0) to common values.
CommonAnalysis fromOurCodes(const std::string& key, const std::string& analysis) {
  std::string codes = analysis.substr(0, analysis.find('@'));
  codes.resize(std::max<std::size_t>(codes.size(), 10), '0');
  CommonAnalysis a;
  a.value[Lemma] = foldLemma(key);
  // Positions 1, 4, 5, 6, 7, 8, 9, 10 of the analysis.
  a.value[PartOfSpeech] = ourValue(PartOfSpeech, codes[0]);
  a.value[Gender] = ourValue(Gender, codes[3]);
  a.value[Number] = ourValue(Number, codes[4]);
  a.value[Case] = ourValue(Case, codes[5]);
  a.value[Person] = ourValue(Person, codes[6]);
  a.value[Voice] = ourValue(Voice, codes[7]);
  a.value[Mood] = ourValue(Mood, codes[8]);
  a.value[Tense] = ourValue(Tense, codes[9]);
  return a;
}

// The class of one of our words: the part of speech, verbs by mood (a
// participle that links to its auxiliary, carrying the whole form, is a
// compound form), personal pronouns and possessives apart.
std::string ourWordClass(const std::string& analysis) {
  std::string codes = analysis.substr(0, analysis.find('@'));
  codes.resize(std::max<std::size_t>(codes.size(), 10), '0');
  const bool linked = analysis.find('@') != std::string::npos;
  switch (codes[0]) {
    case '1':
      switch (codes[8]) {
        case '1': case '2': case '3': return linked && codes[3] != '0' ? "verb, compound" : "verb, finite";
        case '9': return linked && codes[3] != '0' ? "infinitive, compound" : "infinitive";
        case '5': return "participle";
        case '6': return "gerundive";
        case '7': return "gerund";
        case '8': return "supine";
        default: return "verb, finite";
      }
    case '2': return "noun";
    case '3': case '4':
      if (codes[1] == '1') return "possessive";
      if (codes[0] == '4' && codes[1] == '7') return "personal pronoun";
      return "other det./pron.";
    case '5': return "adjective";
    case '6': return "adverb";
    case '7': return "preposition";
    case '8': return "conjunction";
    case '9': return "interjection";
    default: return {};
  }
}

// Collects the annotated words that stand under the part tag `part` (every
// word of the text when `wholeText`): the form is the run of letters written
// just before the annotation's brace.
std::vector<Token> readOurTokens(const std::string& text, const PartTag& part, bool wholeText = false) {
  enum class State { Plain, TagName, TagValue, Key, Analysis };
  std::vector<Token> tokens;
  State state = State::Plain;
  std::string pending, name, value, key, analysis, page = "?";
  bool inPart = wholeText;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (state) {
      case State::Plain:
        if (c == '<') {
          state = State::TagName;
          pending.clear();
        } else if (c == '{') {
          if (i + 1 < text.size() && text[i + 1] == '{') ++i;
          state = State::Key;
        } else if (static_cast<unsigned char>(c) >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
          pending += c;
        } else {
          pending.clear();
        }
        break;
      case State::TagName:
        if (c == '=') state = State::TagValue;
        else name += c;
        break;
      case State::TagValue:
        if (c == '>') {
          if (!wholeText && name == part.key) inPart = value == part.value;
          if (name == "Epg") page = value;
          name.clear();
          value.clear();
          state = State::Plain;
        } else {
          value += c;
        }
        break;
      case State::Key:
        if (c == '/') state = State::Analysis;
        else key += c;
        break;
      case State::Analysis:
        if (c != '}') {
          analysis += c;
          break;
        }
        if (i + 1 < text.size() && text[i + 1] == '}') ++i;
        if (inPart) {
          Token t;
          t.shown = pending;
          t.folded = fold(pending);
          t.where = "page " + page;
          t.common = fromOurCodes(key, analysis);
          t.wordClass = ourWordClass(analysis);
          tokens.push_back(std::move(t));
        }
        pending.clear();
        key.clear();
        analysis.clear();
        state = State::Plain;
        break;
    }
  }
  return tokens;
}

// ---------------------------------------------------------------- reference side

struct ReferenceWord {
  std::string form, lemma, upos, xpos, sentence;
  std::map<std::string, std::string, std::less<>> feats;
  std::string feat(std::string_view name) const {
    const auto it = feats.find(name);
    return it == feats.end() ? std::string() : it->second;
  }
};

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const auto tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// The chapter of book 1 named by CitationHierarchy=Liber_1,Capitulum_<n>,...
// in the MISC column, or 0 for any other book or a missing citation.
int chapterOfBookOne(const std::string& misc) {
  const std::string_view tag = "CitationHierarchy=Liber_1,Capitulum_";
  const auto at = misc.find(tag);
  if (at == std::string::npos) return 0;
  int n = 0;
  for (std::size_t i = at + tag.size(); i < misc.size() && misc[i] >= '0' && misc[i] <= '9'; ++i)
    n = n * 10 + (misc[i] - '0');
  return n;
}

struct ReferenceText {
  bool ok = false;
  std::string error;
  std::vector<std::vector<ReferenceWord>> sentences;  // words of chapters 1-4, by sentence
};

// Reads the reference through `xz -dc`, keeping the syntactic words (not the
// multi-word token lines) of the chapters wanted, or of the whole file.
ReferenceText readReference(const std::string& path, bool wholeFile = false) {
  ReferenceText ref;
  std::string quoted = "'";
  for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  const std::string command = "xz -dc " + quoted;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ref.error = "cannot start xz";
    return ref;
  }
  std::string line, sentenceId;
  long badLines = 0;
  std::vector<ReferenceWord> current;
  auto endSentence = [&] {
    if (!current.empty()) ref.sentences.push_back(std::move(current));
    current.clear();
  };
  char buffer[8192];
  bool partial = false;
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    const std::size_t len = std::char_traits<char>::length(buffer);
    if (!partial) line.clear();
    line.append(buffer, len);
    partial = len > 0 && buffer[len - 1] != '\n';
    if (partial) continue;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.empty()) {
      endSentence();
      continue;
    }
    if (line[0] == '#') {
      if (line.rfind("# sent_id = ", 0) == 0) {
        endSentence();
        sentenceId = line.substr(12);
      }
      continue;
    }
    const auto fields = splitTabs(line);
    if (fields.size() < 10) {
      ++badLines;
      continue;
    }
    if (fields[0].find_first_of("-.") != std::string::npos) continue;
    const int chapter = wholeFile ? kFirstChapter : chapterOfBookOne(fields[9]);
    if (chapter < kFirstChapter || chapter > kLastChapter) continue;
    ReferenceWord w;
    w.form = fields[1];
    w.lemma = fields[2];
    w.upos = fields[3];
    w.xpos = fields[4];
    w.sentence = sentenceId;
    std::size_t start = 0;
    const std::string& feats = fields[5];
    while (feats != "_" && start < feats.size()) {
      const auto bar = feats.find('|', start);
      const std::string item = feats.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
      const auto eq = item.find('=');
      if (eq != std::string::npos) w.feats[item.substr(0, eq)] = item.substr(eq + 1);
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    current.push_back(std::move(w));
  }
  endSentence();
  const int status = pclose(pipe);
  if (status != 0) {
    ref.error = "xz -dc failed (status " + std::to_string(status) + ")";
    return ref;
  }
  if (badLines > 0) {
    ref.error = std::to_string(badLines) + " lines with fewer than 10 columns";
    return ref;
  }
  ref.ok = true;
  return ref;
}

bool isCardinal(const ReferenceWord& w) { return w.xpos == "D1" || w.feat("NumType") == "Card"; }

std::string referencePartOfSpeech(const ReferenceWord& w) {
  const char cls = w.xpos.empty() ? ' ' : w.xpos[0];
  switch (cls) {
    case 'A': return "NOUN";
    case 'B': case 'Y': case 'Z': return "VERB";
    case 'C': return "ADJ";
    case 'D': return isCardinal(w) ? "DET/PRON" : "ADJ";
    case 'E': case 'F': case 'G': case 'H': case 'I': case 'J': case 'K': case 'L': return "DET/PRON";
    case 'M': case 'N': case 'O': case 'P': case 'Q': return "ADV";
    case 'R': return "ADP";
    case 'S': case 'T': return "CONJ";
    case 'U': return "INTJ";
    default: break;
  }
  if (w.upos == "NOUN" || w.upos == "PROPN") return "NOUN";
  if (w.upos == "VERB" || w.upos == "AUX") return "VERB";
  if (w.upos == "ADJ") return "ADJ";
  if (w.upos == "DET" || w.upos == "PRON") return "DET/PRON";
  if (w.upos == "NUM") return isCardinal(w) ? "DET/PRON" : "ADJ";
  if (w.upos == "ADV" || w.upos == "PART") return "ADV";
  if (w.upos == "ADP") return "ADP";
  if (w.upos == "CCONJ" || w.upos == "SCONJ") return "CONJ";
  if (w.upos == "INTJ") return "INTJ";
  return w.upos;
}

// Mood of a verb form from VerbForm and Mood.
std::string referenceMood(const ReferenceWord& w) {
  const std::string form = w.feat("VerbForm");
  if (form == "Fin") return w.feat("Mood");
  if (form == "Inf" || form == "Part" || form == "Gdv" || form == "Ger" || form == "Sup") return form;
  return {};
}

// Tense of a verb form from Tense and Aspect.
std::string referenceTense(const ReferenceWord& w) {
  const std::string form = w.feat("VerbForm");
  const std::string tense = w.feat("Tense");
  const std::string aspect = w.feat("Aspect");
  if (form == "Gdv" || form == "Ger" || form == "Sup" || form.empty()) return {};
  if (tense == "Pres") return "Pres";
  if (tense == "Past") return aspect == "Perf" ? "Perf" : "Impf";
  if (tense == "Fut") return aspect == "Perf" ? "FutPerf" : "Fut";
  if (tense == "Pqp") return "Pqp";
  if (!tense.empty()) return "?" + tense;
  if (aspect == "Imp") return "Pres";
  if (aspect == "Perf") return "Perf";
  if (aspect == "Prosp") return "Fut";
  return {};
}

// Tense of a compound form made with an auxiliary in `auxTense`.
std::string compoundTense(const std::string& auxTense) {
  if (auxTense == "Pres" || auxTense == "Perf") return "Perf";
  if (auxTense == "Impf" || auxTense == "Pqp") return "Pqp";
  if (auxTense == "Fut" || auxTense == "FutPerf") return "FutPerf";
  return auxTense;
}

bool isVerb(const ReferenceWord& w) { return !w.feat("VerbForm").empty(); }

// The class of a reference word, as ourWordClass: its inflection class, verbs
// by VerbForm (Y, the participle of a compound tense, is a compound form;
// referenceTokens tells the compound infinitives apart once it has paired Y
// with its auxiliary).
std::string referenceWordClass(const ReferenceWord& w) {
  const char cls = w.xpos.empty() ? ' ' : w.xpos[0];
  if (cls == 'Y') return "verb, compound";
  if (cls == 'E' || cls == 'G') return "personal pronoun";
  if (cls == 'F' || cls == 'H') return "possessive";
  const std::string pos = referencePartOfSpeech(w);
  if (pos == "VERB") {
    const std::string form = w.feat("VerbForm");
    if (form == "Inf") return "infinitive";
    if (form == "Part") return "participle";
    if (form == "Gdv") return "gerundive";
    if (form == "Ger") return "gerund";
    if (form == "Sup") return "supine";
    return "verb, finite";
  }
  if (pos == "NOUN") return "noun";
  if (pos == "ADJ") return "adjective";
  if (pos == "DET/PRON") return "other det./pron.";
  if (pos == "ADV") return "adverb";
  if (pos == "ADP") return "preposition";
  if (pos == "CONJ") return "conjunction";
  if (pos == "INTJ") return "interjection";
  return {};
}

// Maps one reference word to common values; `aux` is the auxiliary paired
// with a compound-tense participle (Y), or null.
CommonAnalysis fromReference(const ReferenceWord& w, const ReferenceWord* aux) {
  CommonAnalysis a;
  std::string lemma = w.lemma;
  while (!lemma.empty() && lemma.back() >= '0' && lemma.back() <= '9') lemma.pop_back();
  a.value[Lemma] = foldLemma(lemma);
  a.value[PartOfSpeech] = referencePartOfSpeech(w);
  a.value[Case] = w.feat("Case");
  a.value[Number] = w.feat("Number");
  if (a.value[Number] == "Plural") a.value[Number] = "Plur";
  if (a.value[Number] == "Singular") a.value[Number] = "Sing";
  a.value[Gender] = w.feat("Gender");
  a.value[Person] = w.feat("Person");
  if (!isVerb(w)) return a;
  a.value[Mood] = referenceMood(w);
  a.value[Tense] = referenceTense(w);
  const std::string form = w.feat("VerbForm");
  if (endsWith(lemma, "or")) a.value[Voice] = "Dep";
  else if (form == "Ger") a.value[Voice] = "Act";
  else a.value[Voice] = w.feat("Voice");
  if (w.xpos.empty() || w.xpos[0] != 'Y') return a;
  const std::string aspect = w.feat("Aspect");
  const bool auxInfinitive = aux != nullptr && aux->feat("VerbForm") == "Inf";
  if (aspect == "Perf") {
    if (aux == nullptr) {
      a.value[Mood] = "Inf";
      a.value[Tense] = "Perf";
    } else {
      a.value[Mood] = referenceMood(*aux);
      a.value[Tense] = auxInfinitive ? "Perf" : compoundTense(referenceTense(*aux));
      a.value[Person] = aux->feat("Person");
    }
  } else if (aspect == "Prosp" && (aux == nullptr || auxInfinitive)) {
    a.value[Mood] = "Inf";
    a.value[Tense] = "Fut";
  }
  return a;
}

// Pairs each compound-tense participle of a sentence with its auxiliary and
// maps every word.
std::vector<Token> referenceTokens(const ReferenceText& ref) {
  std::vector<Token> tokens;
  for (const auto& sentence : ref.sentences) {
    for (std::size_t i = 0; i < sentence.size(); ++i) {
      const ReferenceWord& w = sentence[i];
      const ReferenceWord* aux = nullptr;
      if (!w.xpos.empty() && w.xpos[0] == 'Y') {
        std::size_t bestSame = 0, bestAny = 0;
        const ReferenceWord* same = nullptr;
        const ReferenceWord* any = nullptr;
        for (std::size_t j = 0; j < sentence.size(); ++j) {
          const ReferenceWord& z = sentence[j];
          if (z.xpos.empty() || z.xpos[0] != 'Z') continue;
          // At equal distance the auxiliary after the participle wins.
          const std::size_t distance = j > i ? j - i : i - j;
          if (any == nullptr || distance < bestAny || (distance == bestAny && j > i)) { any = &z; bestAny = distance; }
          if (z.xpos.substr(1) == w.xpos.substr(1) &&
              (same == nullptr || distance < bestSame || (distance == bestSame && j > i))) {
            same = &z;
            bestSame = distance;
          }
        }
        aux = same != nullptr ? same : any;
      }
      Token t;
      t.shown = w.form;
      t.folded = fold(w.form);
      t.where = w.sentence;
      t.label = w.upos;
      t.wordClass = referenceWordClass(w);
      t.common = fromReference(w, aux);
      if (t.wordClass == "verb, compound" && t.common.value[Mood] == "Inf") t.wordClass = "infinitive, compound";
      tokens.push_back(std::move(t));
    }
  }
  return tokens;
}

// ---------------------------------------------------------------- alignment

std::size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0u : 1u)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// Two different spellings of the same word (Garumna / Garunna): at most one
// edit in three letters.
bool similarForms(const std::string& a, const std::string& b) {
  const std::size_t longest = std::max(a.size(), b.size());
  return editDistance(a, b) * 3 <= std::max<std::size_t>(longest, 3);
}

struct Pair {
  std::size_t ours, reference;
  bool identical;
};

// Global alignment (Needleman-Wunsch): identical forms +2, similar forms +1,
// other substitutions -1, gaps -1. Substituted tokens whose forms are not
// similar are left unaligned on both sides.
std::vector<Pair> align(const std::vector<Token>& a, const std::vector<Token>& b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<int> score((n + 1) * (m + 1));
  auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
  auto substitution = [&](std::size_t i, std::size_t j) {
    if (a[i].folded == b[j].folded) return 2;
    return similarForms(a[i].folded, b[j].folded) ? 1 : -1;
  };
  for (std::size_t i = 0; i <= n; ++i) score[at(i, 0)] = -static_cast<int>(i);
  for (std::size_t j = 0; j <= m; ++j) score[at(0, j)] = -static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j)
      score[at(i, j)] = std::max({score[at(i - 1, j - 1)] + substitution(i - 1, j - 1), score[at(i - 1, j)] - 1,
                                  score[at(i, j - 1)] - 1});
  std::vector<Pair> pairs;
  std::size_t i = n, j = m;
  while (i > 0 && j > 0) {
    const int s = substitution(i - 1, j - 1);
    if (score[at(i, j)] == score[at(i - 1, j - 1)] + s) {
      if (s > 0) pairs.push_back({i - 1, j - 1, s == 2});
      --i;
      --j;
    } else if (score[at(i, j)] == score[at(i - 1, j)] - 1) {
      --i;
    } else {
      --j;
    }
  }
  std::reverse(pairs.begin(), pairs.end());
  return pairs;
}

// ---------------------------------------------------------------- comparison

std::vector<std::string> splitList(const std::string& list) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (true) {
    const auto comma = list.find(',', start);
    items.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return items;
    start = comma + 1;
  }
}

// True when some value of one list is a value of the other.
bool valuesAgree(const std::string& a, const std::string& b) {
  const auto left = splitList(a), right = splitList(b);
  return std::any_of(left.begin(), left.end(), [&right](const std::string& v) {
    return std::find(right.begin(), right.end(), v) != right.end();
  });
}

struct CategoryFigures {
  long applies = 0;     // aligned tokens with the category in either annotation
  long agree = 0;       // of which the values agree
  long both = 0;        // aligned tokens with the category in both
  long bothAgree = 0;   // of which the values agree
  long oursOnly = 0;
  long referenceOnly = 0;
  std::map<std::string, long> disagreementsByLabel;
};

void printUsage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--details] [--tlm FILE] [--par FILE] [--reference FILE.conllup.xz] [--data DIR]\n"
               "  --details  also list the unaligned tokens and every disagreement (for the\n"
               "             maintainers' eyes: never copy them into the corpus files)\n"
               "  --data     the folder of CATILINA and TEXTELAT for the filling by word class\n",
               program);
}

bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto next = [&](std::string& target) {
      if (i + 1 >= argc) return false;
      target = argv[++i];
      return true;
    };
    if (arg == "--details") options.details = true;
    else if (arg == "--tlm") { if (!next(options.tlm)) return false; }
    else if (arg == "--par") { if (!next(options.par)) return false; }
    else if (arg == "--data") { if (!next(options.data)) return false; }
    else if (arg == "--reference") {
      if (!next(options.reference)) return false;
      options.sharedData = std::filesystem::path(options.reference).parent_path().string();
    } else return false;
  }
  return true;
}

// ---------------------------------------------------------------- filling by word class

double percent(long part, long whole) { return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole); }

// How many words of a class one annotation has, and how many of them carry
// each category.
struct Filling {
  long words = 0;
  std::array<long, CategoryCount> filled{};
};
using FillingByClass = std::map<std::string, Filling, std::less<>>;

void addFilling(FillingByClass& table, const std::vector<Token>& tokens) {
  for (const Token& t : tokens) {
    if (t.wordClass.empty()) continue;
    Filling& f = table[t.wordClass];
    ++f.words;
    for (std::size_t c = 0; c < CategoryCount; ++c) f.filled[c] += t.common.value[c].empty() ? 0 : 1;
  }
}

struct FillingColumn {
  std::string name;
  FillingByClass table;
};

// Every part of the corpus BASE.TLM / BASE.PAR as one column each, or the
// whole text as one column named by the corpus. False when a file is missing.
bool addOurColumns(const std::string& base, bool byPart, std::vector<FillingColumn>& columns) {
  std::string tlm, par;
  if (!readWholeFile(base + ".TLM", tlm) || !readWholeFile(base + ".PAR", par)) return false;
  const std::string corpus = std::filesystem::path(base).filename().string();
  if (!byPart) {
    columns.push_back({corpus, {}});
    addFilling(columns.back().table, readOurTokens(tlm, PartTag{}, true));
    return true;
  }
  std::istringstream lines(par);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto last = line.rfind('/');
    if (last == std::string::npos || last == 0) continue;
    const auto before = line.rfind('/', last - 1);
    if (before == std::string::npos) continue;
    const PartTag part = findPartTag(par, std::string_view(line).substr(before + 1, last - before - 1));
    if (!part.found) continue;
    columns.push_back({part.value, {}});
    addFilling(columns.back().table, readOurTokens(tlm, part));
  }
  return true;
}

// Every LASLA file of the shared folder as one column; false when none reads.
bool addReferenceColumn(const std::string& folder, FillingColumn& column, std::string& error) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (endsWith(entry.path().filename().string(), ".conllup.xz")) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const ReferenceText ref = readReference(file.string(), true);
    if (!ref.ok) {
      error = file.filename().string() + ": " + ref.error;
      return false;
    }
    addFilling(column.table, referenceTokens(ref));
  }
  if (files.empty()) error = "no .conllup.xz file in " + folder;
  return !files.empty();
}

// For each word class, the share of its words that carry each category, in
// each of our columns and in the reference (the last column); a category
// that no column gives to 1 % of the class is left out. A star marks a
// category that one of our columns with at least 5 words of the class fills
// 20 points more or less often than the reference: a position one annotation
// leaves empty by policy.
void printFilling(const std::vector<FillingColumn>& columns) {
  constexpr double kGap = 20.0;
  constexpr long kFewest = 5;
  std::printf("\nfilling by word class (%% of the words of the class that carry the category):\n");
  std::printf("%-20s", "");
  for (const FillingColumn& c : columns) std::printf(" %8s", c.name.c_str());
  std::printf("\n");
  const FillingColumn& reference = columns.back();
  for (const char* wordClass : kWordClasses) {
    auto find = [wordClass](const FillingColumn& c) -> const Filling* {
      const auto it = c.table.find(wordClass);
      return it == c.table.end() ? nullptr : &it->second;
    };
    std::printf("%-20s", wordClass);
    for (const FillingColumn& c : columns) {
      const Filling* f = find(c);
      std::printf(" %8ld", f == nullptr ? 0L : f->words);
    }
    std::printf("  words\n");
    for (int cat = Case; cat < CategoryCount; ++cat) {
      const auto k = static_cast<std::size_t>(cat);
      bool any = false;
      for (const FillingColumn& c : columns) {
        const Filling* f = find(c);
        any = any || (f != nullptr && percent(f->filled[k], f->words) >= 1.0);
      }
      if (!any) continue;
      const Filling* r = find(reference);
      const double refShare = r == nullptr ? 0.0 : percent(r->filled[k], r->words);
      bool gap = false;
      std::printf("  %-18s", kCategoryNames[k]);
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const Filling* f = find(columns[i]);
        if (f == nullptr || f->words == 0) {
          std::printf(" %8s", "-");
          continue;
        }
        const double share = percent(f->filled[k], f->words);
        if (i + 1 < columns.size() && f->words >= kFewest && r != nullptr &&
            (share - refShare > kGap || refShare - share > kGap))
          gap = true;
        std::printf(" %8.1f", share);
      }
      std::printf("%s\n", gap ? "  *" : "");
    }
  }
}


}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    printUsage(argv[0]);
    return 2;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(options.sharedData, ec)) {
    std::printf("annotation agreement: skipped, the reference corpora folder %s is absent\n",
                options.sharedData.c_str());
    return 0;
  }
  if (!std::filesystem::is_regular_file(options.reference, ec)) {
    std::fprintf(stderr, "annotation agreement: reference annotation %s not found\n", options.reference.c_str());
    return 1;
  }
  std::string tlm, par;
  if (!readWholeFile(options.tlm, tlm) || !readWholeFile(options.par, par)) {
    std::fprintf(stderr, "annotation agreement: cannot read %s or %s\n", options.tlm.c_str(), options.par.c_str());
    return 1;
  }
  const PartTag part = findPartTag(par, kCaesarLabel);
  if (!part.found) {
    std::fprintf(stderr, "annotation agreement: no part labelled %s in %s\n", std::string(kCaesarLabel).c_str(),
                 options.par.c_str());
    return 1;
  }
  const std::vector<Token> ours = readOurTokens(tlm, part);
  const ReferenceText ref = readReference(options.reference);
  if (!ref.ok) {
    std::fprintf(stderr, "annotation agreement: %s\n", ref.error.c_str());
    return 1;
  }
  const std::vector<Token> theirs = referenceTokens(ref);
  if (ours.empty() || theirs.empty()) {
    std::fprintf(stderr, "annotation agreement: no tokens (ours %zu, reference %zu)\n", ours.size(), theirs.size());
    return 1;
  }

  const std::vector<Pair> pairs = align(ours, theirs);
  long identical = 0;
  for (const Pair& p : pairs) identical += p.identical ? 1 : 0;

  std::array<CategoryFigures, CategoryCount> figures{};
  for (const Pair& p : pairs) {
    const Token& a = ours[p.ours];
    const Token& b = theirs[p.reference];
    for (int c = 0; c < CategoryCount; ++c) {
      const std::string& x = a.common.value[static_cast<std::size_t>(c)];
      const std::string& y = b.common.value[static_cast<std::size_t>(c)];
      if (x.empty() && y.empty()) continue;
      CategoryFigures& f = figures[static_cast<std::size_t>(c)];
      ++f.applies;
      bool agree = false;
      if (x.empty()) ++f.referenceOnly;
      else if (y.empty()) ++f.oursOnly;
      else {
        ++f.both;
        agree = valuesAgree(x, y);
        f.bothAgree += agree ? 1 : 0;
      }
      if (agree) {
        ++f.agree;
        continue;
      }
      ++f.disagreementsByLabel[b.label];
      if (options.details)
        std::printf("  %-14s %-16s %-14s ours %-10s reference %s\n", kCategoryNames[static_cast<std::size_t>(c)],
                    b.where.c_str(), a.shown.c_str(), x.empty() ? "-" : x.c_str(), y.empty() ? "-" : y.c_str());
    }
  }
  if (options.details) {
    std::vector<bool> alignedOurs(ours.size()), alignedTheirs(theirs.size());
    for (const Pair& p : pairs) {
      alignedOurs[p.ours] = true;
      alignedTheirs[p.reference] = true;
      if (!p.identical) std::printf("  spelling       %-16s ours %s, reference %s\n", theirs[p.reference].where.c_str(),
                                    ours[p.ours].shown.c_str(), theirs[p.reference].shown.c_str());
    }
    for (std::size_t i = 0; i < ours.size(); ++i)
      if (!alignedOurs[i]) std::printf("  unaligned      ours %-11s %s\n", ours[i].where.c_str(), ours[i].shown.c_str());
    for (std::size_t j = 0; j < theirs.size(); ++j)
      if (!alignedTheirs[j])
        std::printf("  unaligned      reference %-16s %s\n", theirs[j].where.c_str(), theirs[j].shown.c_str());
    std::printf("\n");
  }

  const long aligned = static_cast<long>(pairs.size());
  std::printf("Annotation agreement, TEXTELAT part %s (%s=%s) against the LASLA annotation of BG I, %d-%d\n",
              std::string(kCaesarLabel).c_str(), part.key.c_str(), part.value.c_str(), kFirstChapter, kLastChapter);
  std::printf("tokens: ours %zu, reference %zu; aligned %ld (identical forms %ld, other spellings %ld)\n", ours.size(),
              theirs.size(), aligned, identical, aligned - identical);
  std::printf("coverage: %.1f %% of our tokens, %.1f %% of the reference tokens\n\n",
              percent(aligned, static_cast<long>(ours.size())), percent(aligned, static_cast<long>(theirs.size())));
  std::printf("%-15s %8s %8s   %8s %8s   %9s %9s\n", "category", "applies", "agree %", "in both", "agree %",
              "ours only", "ref. only");
  for (int c = 0; c < CategoryCount; ++c) {
    const CategoryFigures& f = figures[static_cast<std::size_t>(c)];
    std::printf("%-15s %8ld %8.1f   %8ld %8.1f   %9ld %9ld\n", kCategoryNames[static_cast<std::size_t>(c)], f.applies,
                percent(f.agree, f.applies), f.both, percent(f.bothAgree, f.both), f.oursOnly, f.referenceOnly);
  }
  std::printf("\ndisagreements by the reference's UPOS:\n");
  for (int c = 0; c < CategoryCount; ++c) {
    const CategoryFigures& f = figures[static_cast<std::size_t>(c)];
    if (f.disagreementsByLabel.empty()) continue;
    std::vector<std::pair<long, std::string>> byCount;
    for (const auto& [label, count] : f.disagreementsByLabel) byCount.emplace_back(-count, label);
    std::sort(byCount.begin(), byCount.end());
    std::printf("  %-14s", kCategoryNames[static_cast<std::size_t>(c)]);
    for (const auto& [count, label] : byCount) std::printf(" %s %ld", label.c_str(), -count);
    std::printf("\n");
  }

  std::vector<FillingColumn> columns;
  if (!addOurColumns(options.data + "/CATILINA", false, columns) || !addOurColumns(options.data + "/TEXTELAT", true, columns)) {
    std::fprintf(stderr, "annotation agreement: cannot read CATILINA or TEXTELAT in %s\n", options.data.c_str());
    return 1;
  }
  columns.push_back({"LASLA", {}});
  std::string error;
  if (!addReferenceColumn(options.sharedData + "/lasla", columns.back(), error)) {
    std::fprintf(stderr, "annotation agreement: %s\n", error.c_str());
    return 1;
  }
  printFilling(columns);
  return 0;
}

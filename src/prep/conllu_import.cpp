/*
 * Turns CoNLL-U files into a corpus: an annotated text, its part table and its page table, then
 * the indexes made by Prep_Build. Worker threads read the files, each filling its own result with
 * sentences already written in the output notation. One thread then assigns the sentences to
 * parts, decides where pages begin and joins everything into a single text. The files are created
 * under a temporary base name and renamed once the build has succeeded; a title, if given, goes
 * into the catalogue last. A fault in the input ends the run before anything is written.
 */
#include "conllu_import.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "built_set.h"
#include "conllu_mapping.h"
#include "conllu_reader.h"
#include "format/text.h"
#include "platform/codepage.h"
#include "prep_tool.h"

namespace fs = std::filesystem;

const char* const conlluUsageText =
    "  conllu [OPTIONS] DOSSIER/BASE FICHIER...\n"
    "                       fait un corpus du programme de fichiers CoNLL-U ou CoNLL-U Plus\n"
#if defined(SERMOTA_HAVE_ZLIB)
    "                       (.gz et .xz lus directement, « - » pour l'entrée standard) :\n"
#else
    "                       (.xz lus directement, .gz à décompresser avant, « - » pour\n"
    "                       l'entrée standard) :\n"
#endif
    "                       écrit BASE.TLM, BASE.PAR et BASE.TAB puis, comme build, tous les\n"
    "                       index et tables ; tout est écrit sous des noms provisoires puis\n"
    "                       renommé, si bien qu'un échec laisse l'ancien corpus intact.\n"
    "                       BASE : 1 à 8 lettres, chiffres, « _ » ou « - ».\n"
    "    --title TITRE      inscrit le corpus dans DOSSIER/CATAL.DAT (créé s'il manque) ou\n"
    "                       remplace le titre de sa ligne (46 caractères au plus)\n"
    "    --parts files|docs une partie par fichier (par défaut) ou par « # newdoc id »\n"
    "    --part NOM         les fichiers qui suivent, jusqu'au --part suivant, forment une\n"
    "                       seule partie nommée NOM (12 parties au plus)\n"
    "    --page-sentences N une page toutes les N phrases (20 par défaut) ; sans cette\n"
    "                       option, les pages suivent la citation de la source quand elle\n"
    "                       en a une (CitationHierarchy, Ref, # newpar, sent_id)\n"
    "    --verse            les références disent « vers » et non « ligne »\n"
    "    --no-build         n'écrit que BASE.TLM, BASE.PAR et BASE.TAB\n"
    "  Correspondances (détail dans docs/corpus-format.md) :\n"
    "    chaque mot syntaxique devient un mot annoté forme{clé/analyse}, dans l'ordre ;\n"
    "    un mot composé (1-2 nihilne) est écrit une fois et ses mots forment un groupe\n"
    "    {{ }} ; la ponctuation (PUNCT) reste du texte, SpaceAfter=No respecté ; sans\n"
    "    ponctuation dans la source, un point ferme chaque phrase, sinon « | » (invisible)\n"
    "    quand la phrase ne finit pas par une fin de phrase ; une phrase de plus de 900 mots\n"
    "    est coupée ; une fin de phrase dans une forme est écrite « ^. », une espace\n"
    "    « + » (affichée comme une espace) ; un fichier qui n'est pas en UTF-8 est refusé.\n"
    "    clé : le lemme sans numéro d'homographe, en minuscules, j écrit i, translittéré en\n"
    "    page de code 437 (macrons et brèves ôtés), 25 caractères au plus ; chaque\n"
    "    changement est compté et affiché à la fin.\n"
    "    analyse : partie du discours et sous-type (UPOS, classes LASLA de XPOS, PronType,\n"
    "    NumType, Degree, Polarity), conjugaison et déclinaison (XPOS A1-A6, B1-B6, C1-C6,\n"
    "    D1-D6, InflClass ; 0 si inconnue), genre (de plusieurs : masculin, sinon féminin),\n"
    "    nombre, cas, personne (avec le nombre : 1 à 6), voix (déponent : lemme en -or ou\n"
    "    voix « d »), mode (VerbForm et Mood ; un participe que MISC TraditionalMood ou la\n"
    "    balise à neuf positions dit gérondif ou adjectif verbal en est un), temps (Tense et\n"
    "    Aspect) ; un participe parfait dont la source marque l'auxiliaire (Y avec Z, ou\n"
    "    AUX en relation aux) prend la personne, le mode et le temps de la forme composée,\n"
    "    est lié à l'auxiliaire par « @décalage », et l'auxiliaire est codé 1A (avec esse,\n"
    "    un participe futur est un infinitif futur ; avec une forme finie de sum, une\n"
    "    périphrase liée à sum).\n"
    "    classes LASLA de XPOS : A1-A5 nom de la déclinaison 1 à 5, A6 irrégulière (6), A7\n"
    "    grecque (selon InflClass) ; B1-B5 verbe de la conjugaison 1 à 5, B6 selon le lemme\n"
    "    (sum et composés 7, eo 6, volo nolo malo 8, fero 9, fio 4, aio inquam quaeso C) ;\n"
    "    C adjectif (C1 : 1 au féminin, 2 sinon ; C2-C5 : 3 ; C6 : 6) ; D1 cardinal, D2\n"
    "    ordinal, D3-D4 adjectif, D5-D6 adverbe ; E, G pronom personnel ; F, H possessif ;\n"
    "    I démonstratif ; J relatif ; K interrogatif ; L indéfini (déterminant, ou pronom\n"
    "    si UPOS est PRON) ; M adverbe ; N adverbe relatif ; O interrogatif ; P négation ;\n"
    "    R préposition ; S, T conjonction (UPOS CCONJ ou SCONJ, sinon S coordination,\n"
    "    T subordination) ; U interjection ; Y participe et Z auxiliaire d'un temps composé.\n"
    "    sans classe LASLA : UPOS NOUN PROPN 2, VERB AUX 1, ADJ 5, DET 3, PRON 4, NUM 3\n"
    "    (cardinal) ou 5 (ordinal), ADV PART 6, ADP 7, CCONJ SCONJ 8, INTJ 9, autres 0.\n";

namespace {

constexpr std::size_t maxSentenceWords = 900;    // the program keeps 1000 words for a sentence
constexpr std::size_t maxSentenceBytes = 20000;  // and reads it in one block of 25600 bytes
constexpr std::size_t lineWidth = 70;            // visible characters of a line of the text
constexpr const char* partTagName = "Prt";

// The settings read by parseArgs. pageSentencesGiven is kept apart from the number because giving
// 20 explicitly is not the same as the default: it turns off the paging by citation.
struct Options {
  std::string title;
  bool titleGiven = false;
  bool partsByDoc = false;
  int pageSentences = 20;
  bool pageSentencesGiven = false;
  bool verse = false;
  bool noBuild = false;
  std::string base;
  struct Input {
    std::string path;
    int group = -1;  // index of its --part, -1 none
  };
  std::vector<Input> inputs;
  std::vector<std::string> groupNames;
};

// One sentence of the source, written.
struct Sentence {
  std::string body;          // words and punctuation, lines separated by CR LF
  std::string pageKey;       // the citation levels above the last one
  std::string label;         // the citation as shown after " § "
  int firstLine = -1;        // line (verse) number of the citation's last level, -1 none
  bool lineLevel = false;    // the citation's last level counts lines or verses
  bool newpar = false;
  std::string idKey;         // the sentence id without its last component
  std::string doc;           // "# newdoc id" in force
  bool docStarts = false;
  std::uint64_t words = 0;
};

// What one worker produces for one input. error tells that the file could not be read, faults what
// is wrong in its content; either one stops the import.
struct FileResult {
  std::string path;
  std::string error;
  PrepFaults faults;
  std::vector<Sentence> sentences;
  TextChanges changes;
  std::uint64_t words = 0;
};

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The file name without its folder and its extensions.
std::string stem(const std::string& path) {
  if (path == "-") return "entree";
  // Each extension is tried once in the listed order, the compression first: "a.conllu.gz" loses
  // ".gz", then ".conllu", and gives "a".
  std::string name = fs::path(path).filename().string();
  for (const char* ext : {".gz", ".xz", ".conllup", ".conllu", ".txt"})
    if (endsWith(name, ext)) name.resize(name.size() - std::string_view(ext).size());
  return name;
}

// present tells a word that carries a citation from one that doesn't, in which case renderSentence
// keeps the previous one.
struct Citation {
  std::string pageKey, label;
  int line = -1;
  bool lineLevel = false;
  bool present = false;
};

// The number a citation level begins with ("12" of "12a"), or -1 when it has
// none or one beyond what a line tag holds.
int leadingNumber(std::string_view s) {
  int v = 0;
  bool any = false;
  for (const char c : s) {
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
    any = true;
    // Tested after each digit, so v cannot overflow however long the number is.
    if (v > 32767) return -1;
  }
  return any ? v : -1;
}

// CitationHierarchy=Liber_1,Capitulum_2,Paragraphus_3, or Ref=MATT_5.1.
Citation citationOf(const ConlluWord& w) {
  // Traced on "Liber_1,Capitulum_2,Linea_12a": the last level counts lines, so line is 12, pageKey
  // "Liber_1,Capitulum_2" and label "1.2". Had the last level been "Paragraphus_3", line would
  // stay -1 and the label would be "1.2.3".
  Citation c;
  std::string_view h = conlluFeature(w.misc, "CitationHierarchy");
  if (!h.empty()) {
    std::vector<std::string_view> levels;
    std::size_t at = 0;
    // The bound is inclusive so that a trailing comma gives an empty last level. The end is left
    // by at passing h.size(), and at least one level is stored, which levels.back() below relies
    // on.
    while (at <= h.size()) {
      std::size_t comma = h.find(',', at);
      if (comma == std::string_view::npos) comma = h.size();
      levels.push_back(h.substr(at, comma - at));
      at = comma + 1;
    }
    auto valueOf = [](std::string_view level) {
      const std::size_t u = level.rfind('_');
      return u == std::string_view::npos ? level : level.substr(u + 1);
    };
    const std::string_view last = levels.back();
    c.lineLevel = last.rfind("Linea", 0) == 0 || last.rfind("Versus", 0) == 0;
    if (c.lineLevel) c.line = leadingNumber(valueOf(last));
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
      if (i) c.pageKey += ',';
      c.pageKey += levels[i];
    }
    for (std::size_t i = 0; i < levels.size() - (c.lineLevel ? 1 : 0); ++i) {
      if (!c.label.empty()) c.label += '.';
      c.label += valueOf(levels[i]);
    }
    c.present = true;
    return c;
  }
  std::string_view ref = conlluFeature(w.misc, "Ref");
  if (!ref.empty()) {
    // "MATT_5.1" gives the page key "MATT_5" and keeps the whole as label. Without a dot both are
    // the whole reference.
    const std::size_t dot = ref.rfind('.');
    c.pageKey = ref.substr(0, dot == std::string_view::npos ? ref.size() : dot);
    c.label = ref;
    c.present = true;
  }
  return c;
}

// Writes a visible form: sentence ends escaped with "^", the brackets that
// would open or close a tag or an annotation written as square or round
// ones (editions mark supplied words <so>), spaces as "+"; a control
// character is refused.
bool writeForm(std::string& out, std::string_view form, FileResult& r, std::int64_t line, std::int64_t column,
               bool punctuation) {
  // The checks below look at code page 437 bytes, so the form is converted first. On a control
  // character the fault is recorded and false returned, with out already holding the start of the
  // form.
  std::uint64_t changed = 0;
  const std::string text = conlluToCp437(form, changed);
  r.changes.formsTransliterated += changed;
  for (std::size_t k = 0; k < text.size(); ++k) {
    char ch = text[k];
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", c);
      // Its place in the line (exact when the form before it is ASCII).
      addFault(r.faults, r.path, line, column + static_cast<std::int64_t>(k),
               std::string("caractère de contrôle ") + code + " dans la forme « " + std::string(form) + " »");
      return false;
    }
    if (c == '<' || c == '>' || c == '{' || c == '}') {
      ch = c == '<' ? '[' : c == '>' ? ']' : c == '{' ? '(' : ')';
      ++r.changes.brackets;
    }
    // A space would end the word there, leaving what comes before it plain
    // text: "+" shows as a space inside the word.
    if (!punctuation && (c == ' ' || c == 0xFF)) {
      ch = '+';
      ++r.changes.spaces;
    }
    // The marks inside a word are escaped, those of a punctuation token are not: the latter are
    // meant to end the sentence. The check at the end of renderSentence relies on this "^".
    if (!punctuation && isSentenceEnd(c)) {
      out += '^';
      ++r.changes.escaped;
    }
    out += ch;
  }
  return true;
}

// Counts characters, not bytes, by the length that each UTF-8 lead byte announces: "è" (C3h A8h)
// advances by 2 and counts 1. A sequence cut short moves past the end and stops the loop.
std::size_t visibleWidth(std::string_view form) {
  std::size_t n = 0;
  std::size_t at = 0;
  while (at < form.size()) {
    const auto b = static_cast<unsigned char>(form[at]);
    at += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    ++n;
  }
  return n;
}

// A token as the reader sees it: one word, or a multi-word token and its words.
struct Surface {
  std::string_view form;
  bool spaceAfter = true;
  bool punctuation = false;
  std::int64_t line = 0, column = 0;
  std::size_t firstWord = 0, wordCount = 0;  // in ConlluSentence::words
};

// Works in three passes: the words are grouped into the tokens the text shows, each word gets its
// number within a program sentence, then the text is written. Numbers come before writing because
// a link may point to a word further on. One source sentence can add several entries to out, or
// none. citation is carried from call to call, and a fault ends the function at once.
void renderSentence(const ConlluSentence& s, bool fileHasPunctuation, FileResult& r, Citation& citation,
                    std::vector<Sentence>& out) {
  std::vector<MappedWord> mapped;
  conlluMapSentence(s, mapped);
  // Surface tokens in order.
  std::vector<Surface> tokens;
  // Advances along the multi-word tokens together with the words, which relies on both lists being
  // in ascending order of id.
  std::size_t mw = 0;
  for (std::size_t i = 0; i < s.words.size();) {
    while (mw < s.multiwords.size() && s.multiwords[mw].last < s.words[i].id) ++mw;
    Surface t;
    // A word within the range of a multi-word token starts it, even where the
    // source lost or repeated the token's first id ("1-2 etsi" over "2 si"
    // twice): its form is still the one the text shows.
    if (mw < s.multiwords.size() && s.multiwords[mw].first <= s.words[i].id) {
      const ConlluMultiword& m = s.multiwords[mw];
      t.form = m.form;
      t.spaceAfter = m.spaceAfter;
      t.line = m.line;
      t.column = m.formColumn;
      // The range contains the id of the current word here, since ranges ending before it were
      // skipped. So the loop below takes at least one word and the outer loop always moves on.
      t.firstWord = i;
      while (i < s.words.size() && s.words[i].id <= m.last) ++i;
      t.wordCount = i - t.firstWord;
    } else {
      const ConlluWord& w = s.words[i];
      t.form = w.form;
      t.spaceAfter = w.spaceAfter;
      t.line = w.line;
      t.column = w.formColumn;
      t.firstWord = i;
      t.wordCount = 1;
      t.punctuation = w.upos == "PUNCT";
      ++i;
    }
    tokens.push_back(t);
  }
  // Program sentences: the index of each word within its sentence, which
  // restarts after a sentence-end punctuation and at a forced cut.
  std::vector<int> segmentOf(s.words.size(), 0), indexOf(s.words.size(), 0);
  // Marks forced cuts only. After a punctuation that ends a sentence the numbering restarts too,
  // but the text needs no extra mark there.
  std::vector<bool> cutBefore(tokens.size(), false);
  int segment = 0, index = 0;
  std::size_t bytes = 0;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Surface& t = tokens[k];
    if (!t.punctuation) {
      // An estimate of the bytes written for the token: "rosam" with the lemma "rosa" counts 5 +
      // 2, then 4 + 14, so 25.
      std::size_t tokenBytes = t.form.size() + 2;
      for (std::size_t i = t.firstWord; i < t.firstWord + t.wordCount; ++i)
        tokenBytes += std::min<std::size_t>(s.words[i].lemma.size(), 25) + 14;  // keys keep 25 bytes
      if (tokenBytes > maxSentenceBytes) {  // no cut can make room for it
        addFault(r.faults, r.path, t.line, t.column,
                 "forme de " + std::to_string(t.form.size()) + " octets : un mot et ses annotations doivent tenir " +
                     "dans les " + std::to_string(maxSentenceBytes) + " octets d'une phrase du programme");
        return;
      }
      // Without index > 0 a cut could fall where no word precedes it and produce an empty
      // sentence. The limit counts tokens: a multi-word token raises index by one, and the cut
      // comes before the 901st.
      if (index > 0 && (index >= static_cast<int>(maxSentenceWords) || bytes + tokenBytes > maxSentenceBytes)) {
        cutBefore[k] = true;
        ++segment;
        index = 0;
        bytes = 0;
        ++r.changes.splits;
      }
      // Numbering starts at 1 after each restart. The words of a multi-word token share one
      // number, which gives links between them an offset of 0.
      ++index;
      bytes += tokenBytes;
      for (std::size_t i = t.firstWord; i < t.firstWord + t.wordCount; ++i) {
        segmentOf[i] = segment;
        indexOf[i] = index;
      }
    } else {
      // Punctuation uses up bytes but gets no number, so it does not count in the link offsets.
      bytes += t.form.size() + 1;
      bool ends = false;
      for (const char c : t.form) ends = ends || isSentenceEnd(static_cast<unsigned char>(c));
      if (ends) {
        ++segment;
        index = 0;
        bytes = 0;
      }
    }
  }

  Sentence sent;
  sent.newpar = s.newpar;
  if (!s.id.empty()) {
    // The id "caes-1.3" gives the key "caes-1". An id without separator, or with its last one in
    // front, leaves the key empty.
    const std::size_t cut = s.id.find_last_of("-@.:");
    if (cut != std::string_view::npos && cut > 0) sent.idKey = s.id.substr(0, cut);
  }
  // The choice is made for the file as a whole: a period would look like the source's own
  // punctuation in a file that has some, so there the other mark is used.
  const char* endMark = fileHasPunctuation ? "|" : ".";
  auto startSentence = [&](const Citation& c) {
    sent.pageKey = c.pageKey;
    sent.label = c.label;
    sent.firstLine = c.line;
    sent.lineLevel = c.lineLevel;
  };
  bool started = false;
  std::size_t width = 0;
  int currentLine = -1;
  bool spaceBefore = false;
  std::string& body = sent.body;
  // The line break takes the place of the space that was due, hence spaceBefore is cleared.
  auto newLine = [&] {
    body += "\r\n";
    width = 0;
    spaceBefore = false;
  };
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Surface& t = tokens[k];
    // The citation in force: words without one keep the last seen.
    const Citation c = citationOf(s.words[t.firstWord]);
    // The reference belongs to the caller, so a citation given once stays in force over the
    // following sentences of the file.
    if (c.present) citation = c;
    // Closes the current entry and opens another before the token is written. The new one starts
    // with newpar and docStarts false, so that paragraphs and documents are not counted twice.
    if (cutBefore[k] && started) {
      body += endMark;
      ++r.changes.endsAdded;
      const std::string idKey = sent.idKey;
      out.push_back(std::move(sent));
      sent = Sentence{};
      sent.idKey = idKey;  // the rest of the same source sentence
      started = false;
      width = 0;
      spaceBefore = false;
    }
    if (!started) {
      startSentence(citation);
      currentLine = citation.line;
      started = true;
    } else if (citation.lineLevel && citation.line != currentLine && citation.line >= 0) {
      // A new verse gets its own line in the text, so that the line count of the page follows the
      // source. Inside a sentence the number itself is not written.
      newLine();
      currentLine = citation.line;
    }
    const std::size_t w = visibleWidth(t.form);
    if (spaceBefore) {
      // At width 64 a word of 5 characters makes 70 and stays; one of 6 makes 71 and goes to the
      // next line. Lines break only where a space is due, so tokens joined by the source are not
      // separated and a line can exceed the limit.
      if (width + 1 + w > lineWidth) newLine();
      else {
        body += ' ';
        ++width;
      }
    }
    // The sentence being written is dropped; readOneFile sees the recorded fault and stops.
    if (!writeForm(body, t.form, r, t.line, t.column, t.punctuation)) return;
    // Only the form counts: the annotation that follows it is not shown.
    width += w;
    spaceBefore = t.spaceAfter;
    if (t.punctuation) continue;
    for (std::size_t i = t.firstWord; i < t.firstWord + t.wordCount; ++i) {
      const ConlluWord& word = s.words[i];
      const bool first = i == t.firstWord, last = i + 1 == t.firstWord + t.wordCount;
      // A single word gets "{key/codes}". Two words under one form get "{{key/codes}{key/codes}}",
      // the outer braces marking the group.
      body += first && t.wordCount > 1 ? "{{" : "{";
      body += conlluKey(word.lemma, word.form, r.changes);
      body += '/';
      body += mapped[i].codes;
      const int to = mapped[i].linkTo;
      if (to >= 0) {
        const auto j = static_cast<std::size_t>(to);
        // A word numbered 5 that is linked to number 7 gets "@2", and in the other direction
        // "@-2".
        const int offset = indexOf[j] - indexOf[i];
        // Words of one group already light together (offset 0).
        if (segmentOf[j] != segmentOf[i] || offset <= -1000 || offset >= 10000) {
          ++r.changes.droppedLinks;
        } else if (offset != 0) {
          body += '@';
          body += std::to_string(offset);
        }
      }
      body += last && t.wordCount > 1 ? "}}" : "}";
      ++sent.words;
      ++r.words;
    }
  }
  // A sentence without tokens leaves no entry.
  if (!started) return;
  // The program must see the end of the sentence.
  bool ended = false;
  // Searches backwards for the last byte that is not a blank or a line break. An end mark preceded
  // by "^" belongs to a word and does not count, and after an annotation the last byte is "}", so
  // a mark is added.
  for (std::size_t k = body.size(); k > 0; --k) {
    const auto c = static_cast<unsigned char>(body[k - 1]);
    if (c == ' ' || c == '\r' || c == '\n') continue;
    ended = isSentenceEnd(c) && !(k >= 2 && body[k - 2] == '^');
    break;
  }
  if (!ended) {
    body += endMark;
    if (!fileHasPunctuation) ++r.changes.endsAdded;
  }
  out.push_back(std::move(sent));
}

// Reads, decompresses, parses and writes one input file.
void readOneFile(FileResult& r) {
  // The sentences kept in r own their strings, so the source text and its parsed form are released
  // when the function returns.
  std::string text;
  if (!readConlluInput(r.path, text, r.error)) return;
  ConlluFile file;
  file.name = r.path;
  parseConllu(text, file, r.faults);
  if (r.faults.faultCount > 0) return;
  // Decided over the whole file before the first sentence is written, because renderSentence needs
  // it to choose the closing mark.
  bool punctuation = false;
  for (const ConlluSentence& s : file.sentences) {
    for (const ConlluWord& w : s.words)
      if (w.upos == "PUNCT") {
        punctuation = true;
        break;
      }
    if (punctuation) break;
  }
  Citation citation;
  std::string doc;
  for (const ConlluSentence& s : file.sentences) {
    // renderSentence may add several entries for one source sentence. All of them get the
    // document's name, but only the first is marked as its start; otherwise a cut sentence would
    // open a second part.
    const std::size_t before = r.sentences.size();
    const bool docStarts = s.newdocSeen;
    if (docStarts) doc = std::string(s.newdoc);
    renderSentence(s, punctuation, r, citation, r.sentences);
    if (r.faults.faultCount > 0) return;
    for (std::size_t k = before; k < r.sentences.size(); ++k) r.sentences[k].doc = doc;
    if (docStarts && r.sentences.size() > before) r.sentences[before].docStarts = true;
  }
}

// A title or part name from the command line, as UTF-8. The command line of
// Windows gives its own code page, one byte a letter ("C\xE9sar"): text that
// is not UTF-8 is read as Windows-1252, whose letters cover French and Latin.
std::string commandLineText(const std::string& given) {
  bool utf8 = true;
  for (std::size_t i = 0; i < given.size() && utf8;) {
    const std::size_t at = i;
    // decodeUtf8 gives U+FFFD for a malformed sequence, but the text may also contain that
    // character itself: its three bytes are therefore accepted.
    utf8 = decodeUtf8(given, i) != 0xFFFD || given.compare(at, 3, "\xEF\xBF\xBD") == 0;
  }
  if (utf8) return given;
  static constexpr char16_t from80[32] = {
      0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::string out;
  for (char c : given) {
    const auto b = static_cast<unsigned char>(c);
    // From A0h up the byte is its own Unicode code point; the range 80h to 9Fh goes through the
    // table.
    appendUtf8(out, b >= 0x80 && b < 0xA0 ? from80[b - 0x80] : b);
  }
  return out;
}

// --part acts on the files after it, through group, until the next --part. --help does not end the
// loop, so a faulty option is still reported as an error.
bool parseArgs(const std::vector<std::string>& args, Options& o, bool& help, std::ostream& err) {
  std::vector<std::string> positional;
  int group = -1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, which the loop then does not take for an option or a file.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        err << "sermota-prep : l'option " << a << " demande une valeur\n";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--title") {
      if (!value(v)) return false;
      o.title = commandLineText(v);
      o.titleGiven = true;
    } else if (a == "--parts") {
      if (!value(v)) return false;
      if (v == "files" || v == "fichiers") o.partsByDoc = false;
      else if (v == "docs") o.partsByDoc = true;
      else {
        err << "sermota-prep : --parts attend « files » ou « docs », pas « " << v << " »\n";
        return false;
      }
    } else if (a == "--part") {
      if (!value(v)) return false;
      o.groupNames.push_back(commandLineText(v));
      group = static_cast<int>(o.groupNames.size()) - 1;
    } else if (a == "--page-sentences") {
      if (!value(v)) return false;
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      // A number too large for a long comes back from strtol as the largest long and fails the
      // upper limit.
      if (v.empty() || *end != '\0' || n < 1 || n > 10000) {
        err << "sermota-prep : --page-sentences attend un nombre de 1 à 10000, pas « " << v << " »\n";
        return false;
      }
      o.pageSentences = static_cast<int>(n);
      o.pageSentencesGiven = true;
    } else if (a == "--verse") {
      o.verse = true;
    } else if (a == "--no-build") {
      o.noBuild = true;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      // A lone "-" does not come here: it stands for the standard input.
      err << "sermota-prep : option inconnue « " << a << " » pour conllu\n";
      return false;
    } else if (o.base.empty() && group >= 0) {
      // What follows --part NOM is a file of that part: the corpus was not named first.
      err << "sermota-prep : DOSSIER/BASE se place avant le premier --part (conllu DOSSIER/BASE --part NOM "
             "FICHIER...) ; « " << a << " » est un fichier de la partie « " << o.groupNames.back() << " »\n";
      return false;
    } else if (o.base.empty()) {
      o.base = a;
    } else {
      o.inputs.push_back({a, group});
    }
  }
  return true;
}

bool validBaseName(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  // The cast matters: isalnum is undefined for the negative values that accented bytes have where
  // char is signed.
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The first `n` bytes of a code-page-437 text, without a trailing blank.
std::string cut(std::string s, std::size_t n) {
  // The blanks are removed after the cut, since the cut itself can leave one at the end.
  if (s.size() > n) s.resize(n);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A field of the part table; the underscores of file names and document
// ids (which the display would hide) become spaces.
std::string partField(std::string_view utf8, std::size_t width) {
  std::uint64_t changed = 0;
  std::string s = conlluToCp437(utf8, changed);
  // "/" and "=" separate the fields of a part table line and a line break ends it, so none of them
  // may remain within a name.
  for (char& c : s)
    if (c == '/' || c == '=' || c == '\r' || c == '\n' || c == '\t' || c == '_') c = ' ';
  return cut(s, width);
}

// Name, label and shown are set when the part is created; words and pages are filled in while the
// text is put together.
struct Part {
  std::string name, label;  // code page 437
  std::string shown;        // the name as given, for the messages
  std::uint64_t words = 0;
  int firstPage = 0, lastPage = 0;
};

bool writeFileBytes(const std::string& path, const std::string& bytes, std::ostream& err) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    err << "sermota-prep : impossible de créer " << path << "\n";
    return false;
  }
  const bool wrote = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The result of fclose counts too: buffered bytes may reach the disk only then, and a full disk
  // would otherwise go unnoticed.
  const bool closed = std::fclose(f) == 0;
  if (!wrote || !closed) {
    err << "sermota-prep : erreur d'écriture de " << path << " (disque plein ?)\n";
    return false;
  }
  return true;
}

// The files of a base in `dir` ("BASE.EXT"), by extension.
std::vector<std::string> filesOfBase(const fs::path& dir, const std::string& base) {
  std::vector<std::string> exts;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    // For base "CIC" this takes "CIC.TLM" but not "CIC~.TLM", whose fourth character is no dot, so
    // the temporary set and the final one are listed apart. The comparison distinguishes capitals.
    if (name.size() > base.size() + 1 && name.compare(0, base.size(), base) == 0 && name[base.size()] == '.')
      exts.push_back(name.substr(base.size() + 1));
  }
  return exts;
}

void removeBase(const fs::path& dir, const std::string& base) {
  std::error_code ec;
  // The names are collected before the first removal, so the folder does not change while it is
  // being listed.
  for (const std::string& ext : filesOfBase(dir, base)) fs::remove(dir / (base + "." + ext), ec);
}

// Adds the corpus to the catalogue, or gives its line the new title.
bool updateCatalogue(const fs::path& dir, const std::string& base, const std::string& titleUtf8, std::ostream& out,
                     std::ostream& err) {
  fs::path catalogue = dir / "CATAL.DAT";
  std::error_code ec;
  // Looks for the catalogue whatever its capitals, so that an existing "catal.dat" is updated
  // instead of a second one being created.
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (upper(e.path().filename().string()) == "CATAL.DAT") catalogue = e.path();
  std::string bytes;
  if (fs::exists(catalogue, ec)) {
    std::string error;
    if (!readConlluInput(narrowPath(catalogue), bytes, error, 1u << 20)) {
      err << "sermota-prep : " << error << "\n";
      return false;
    }
  }
  std::vector<std::string> lines;
  std::size_t at = 0;
  // Accepts CR LF, CR or LF. Empty lines are kept, because the place of a line decides whether it
  // is a name or a title.
  while (at < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(at, end - at));
    at = end;
    if (at < bytes.size() && bytes[at] == '\r') ++at;
    if (at < bytes.size() && bytes[at] == '\n') ++at;
  }
  std::uint64_t changed = 0;
  std::string title = conlluToCp437(titleUtf8, changed);
  // A line break in the title would shift all the pairs after it.
  for (char& c : title)
    if (c == '\r' || c == '\n') c = ' ';
  if (title.size() > 46) {
    err << "sermota-prep : avertissement : titre coupé à 46 caractères\n";
    title = cut(title, 46);
  }
  bool found = false;
  // Lines go in pairs, the base name at the even index and its title after it. The first match is
  // changed, and a name that ends the file without a title gets one.
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    if (upper(lines[i]) != base) continue;
    if (i + 1 < lines.size()) lines[i + 1] = title;
    else lines.push_back(title);
    found = true;
    break;
  }
  if (!found) {
    // Completes a last pair that has no title: with 3 lines an empty one is added, so that the new
    // name falls on index 4 and not on the place of a title.
    if (lines.size() % 2 == 1) lines.push_back("");
    lines.push_back(base);
    lines.push_back(title);
    if (lines.size() / 2 > 16)
      err << "sermota-prep : avertissement : " << narrowPath(catalogue) << " compte " << lines.size() / 2
          << " corpus ; le programme ne propose que les 16 premiers\n";
  }
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  // Written beside the catalogue and renamed over it, so a failed write leaves the old list whole.
  const std::string tmp = narrowPath(catalogue) + ".prep-tmp";
  if (!writeFileBytes(tmp, text, err)) return false;
  fs::rename(tmp, catalogue, ec);
  if (ec) {
    err << "sermota-prep : impossible de renommer " << tmp << " : " << prepReason(ec) << "\n";
    fs::remove(tmp, ec);
    return false;
  }
  out << narrowPath(catalogue) << " : " << base << (found ? " a un nouveau titre\n" : " ajouté\n");
  return true;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  // Resumes after the inserted text, so a replacement that contains the searched text is not
  // replaced again.
  for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
  return s;
}

int tooManyParts(std::size_t count, std::ostream& err) {
  err << "sermota-prep : " << count << " parties, le programme en compare 12 au plus : regroupez les "
      << "fichiers avec --part NOM FICHIER... (par exemple les œuvres d'un auteur en une partie), ou faites "
      << "plusieurs corpus\n";
  return prepExitFailure;
}

}  // namespace

// Returns prepExitFaults when the input has faults or no sentence, the status of Prep_Build when
// the build fails, and prepExitFailure for the other errors.
int Prep_Conllu(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options o;
  bool help = false;
  if (!parseArgs(args, o, help, err)) return prepExitFailure;
  if (help) {
    out << "Usage : sermota-prep conllu [OPTIONS] DOSSIER/BASE FICHIER...\n\n" << conlluUsageText;
    return prepExitOk;
  }
  if (o.base.empty() || o.inputs.empty()) {
    err << "sermota-prep : conllu attend DOSSIER/BASE puis au moins un fichier CoNLL-U\n";
    return prepExitFailure;
  }
  const fs::path basePathArg(o.base);
  // A base given without a folder is placed in the current one.
  fs::path dir = basePathArg.parent_path();
  if (dir.empty()) dir = ".";
  const std::string base = upper(basePathArg.filename().string());
  if (!validBaseName(base)) {
    err << "sermota-prep : nom de base « " << basePathArg.filename().string()
        << " » invalide : 1 à 8 lettres, chiffres, « _ » ou « - » (les noms de fichiers du programme)\n";
    return prepExitFailure;
  }
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    err << "sermota-prep : le dossier " << narrowPath(dir) << " n'existe pas\n";
    return prepExitFailure;
  }
  std::size_t stdinCount = 0;
  for (const auto& in : o.inputs) stdinCount += in.path == "-" ? 1 : 0;
  if (stdinCount > 1) {
    err << "sermota-prep : « - » (l'entrée standard) ne peut être lu qu'une fois\n";
    return prepExitFailure;
  }

  if (!o.partsByDoc) {
    // With parts by file the count is known from the arguments: 2 named groups and 11 files
    // outside them make 13, refused before the files are read. With parts by document it has to
    // wait for the second test further down.
    std::size_t count = o.groupNames.size();
    for (const auto& in : o.inputs) count += in.group < 0 ? 1 : 0;
    if (count > 12) return tooManyParts(count, err);
  }

  // Every file is read, decompressed and written by one of the workers.
  std::vector<FileResult> results(o.inputs.size());
  for (std::size_t i = 0; i < o.inputs.size(); ++i) results[i].path = o.inputs[i].path;
  std::atomic<std::size_t> next{0};
  // At most 16 threads, and no more than there are processors or files. hardware_concurrency may
  // return 0 when it doesn't know, hence the lower bound of 1.
  const unsigned workers = std::max(1u, std::min<unsigned>(std::min(16u, std::thread::hardware_concurrency()),
                                                            static_cast<unsigned>(o.inputs.size())));
  auto work = [&] {
    // fetch_add hands out each index once, so two workers never touch the same result and no lock
    // is needed.
    for (std::size_t i; (i = next.fetch_add(1)) < results.size();) readOneFile(results[i]);
  };
  if (workers <= 1 || stdinCount > 0) {
    work();
  } else {
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < workers; ++t) pool.emplace_back(work);
    for (auto& t : pool) t.join();
  }
  bool failed = false;
  std::uint64_t faultCount = 0;
  // The messages follow the order of the command line, whichever worker finished first. A file
  // that cannot be read decides the exit status before any fault does.
  for (const FileResult& r : results) {
    if (!r.error.empty()) {
      err << "sermota-prep : " << r.error << "\n";
      failed = true;
    }
    for (const PrepFault& f : r.faults.faults) err << formatFault(f) << "\n";
    faultCount += r.faults.faultCount;
  }
  if (failed) return prepExitFailure;
  if (faultCount > 0) {
    err << "sermota-prep : " << faultCount << " défaut(s) dans les fichiers CoNLL-U : aucun fichier écrit\n";
    return prepExitFaults;
  }

  // Parts: explicit groups, files or documents.
  std::vector<Part> parts;
  std::vector<std::vector<int>> partOf(results.size());  // part index of each sentence
  std::map<int, int> groupPart;
  for (std::size_t i = 0; i < results.size(); ++i) {
    FileResult& r = results[i];
    partOf[i].assign(r.sentences.size(), 0);
    const int group = o.inputs[i].group;
    if (group >= 0) {
      // The part is created at the first file of the group, and the later files find it again. A
      // --part repeated with the same name is another group and so another part.
      auto [it, added] = groupPart.try_emplace(group, static_cast<int>(parts.size()));
      if (added) {
        const std::string& name = o.groupNames[static_cast<std::size_t>(group)];
        parts.push_back({partField(name, 50), partField(name, 10), name, 0, 0, 0});
      }
      for (int& p : partOf[i]) p = it->second;
      continue;
    }
    const std::string fileName = stem(r.path);
    // The label is what follows the last underscore: "cicero_catilina" gives the name "cicero
    // catilina" and the label "catilina".
    std::string fileLabel = fileName.substr(fileName.rfind('_') == std::string::npos ? 0 : fileName.rfind('_') + 1);
    if (r.sentences.empty()) {
      err << "sermota-prep : avertissement : " << r.path << " ne contient aucune phrase\n";
      continue;
    }
    // With parts by document, a file that opens with a document needs no part of its own.
    // Otherwise the sentences before the first document go into one named after the file.
    if (!o.partsByDoc || !r.sentences[0].docStarts) {
      parts.push_back({partField(fileName, 50), partField(fileLabel, 10), fileName, 0, 0, 0});
    }
    for (std::size_t k = 0; k < r.sentences.size(); ++k) {
      if (o.partsByDoc && r.sentences[k].docStarts) {
        const std::string& doc = r.sentences[k].doc;
        const std::string name = doc.empty() ? fileName : doc;
        const std::size_t u = name.find_last_of("_/");
        parts.push_back(
            {partField(name, 50), partField(u == std::string::npos ? name : name.substr(u + 1), 10), name, 0, 0, 0});
      }
      // The part added last is the one in force, so a document's part also takes the sentences
      // after its first.
      partOf[i][k] = static_cast<int>(parts.size()) - 1;
    }
  }
  if (parts.size() > 12) return tooManyParts(parts.size(), err);
  if (parts.empty()) {
    err << "sermota-prep : les fichiers ne contiennent aucune phrase\n";
    return prepExitFaults;
  }

  // Pages follow the citation of a part when it has one that changes and
  // gives pages of at most 100 sentences on average; else they hold N
  // sentences. Citations: CitationHierarchy or Ref, then the sentence ids,
  // then the paragraphs (# newpar).
  std::vector<bool> citedPart(parts.size(), false);
  if (!o.pageSentencesGiven) {
    for (std::size_t p = 0; p < parts.size(); ++p) {
      // Tries the three sources in turn for each part and stops at the first that suits: the
      // citation, the shortened sentence id, then a running count of paragraphs.
      for (int source = 0; source < 3 && !citedPart[p]; ++source) {
        std::vector<std::string> keys;
        std::uint64_t pages = 0, paragraphs = 0;
        for (std::size_t i = 0; i < results.size(); ++i)
          for (std::size_t k = 0; k < results[i].sentences.size(); ++k) {
            if (partOf[i][k] != static_cast<int>(p)) continue;
            const Sentence& s = results[i].sentences[k];
            if (source == 2 && s.newpar) ++paragraphs;
            keys.push_back(source == 0 ? s.pageKey : source == 1 ? s.idKey : std::to_string(paragraphs));
            // A page is counted when the key differs from that of the sentence before, so a key
            // that returns later counts again.
            if (keys.size() == 1 || keys.back() != keys[keys.size() - 2]) ++pages;
          }
        // With 450 sentences, 5 pages are enough (450 is not above 500), while 4 are not (450 is
        // above 400) and the next source is tried.
        if (pages < 2 || keys.size() > pages * 100) continue;
        citedPart[p] = true;
        // The loops repeat the order in which keys was filled, so n pairs each sentence with its
        // own key. From here on pageKey holds the key of the chosen source, the one that the
        // writing below compares.
        std::size_t n = 0;
        for (std::size_t i = 0; i < results.size(); ++i)
          for (std::size_t k = 0; k < results[i].sentences.size(); ++k)
            if (partOf[i][k] == static_cast<int>(p)) results[i].sentences[k].pageKey = keys[n++];
      }
    }
  }

  bool anyLabel = false;
  for (const FileResult& r : results)
    for (const Sentence& s : r.sentences) anyLabel = anyLabel || !s.label.empty();
  // Three parts without --verse but with labels give "20111".
  const std::string descriptor = std::string(parts.size() > 1 ? "2" : "1") + "01" + (o.verse ? "2" : "1") +
                                 (anyLabel ? "1" : "0");

  std::string tlm;
  // An estimate to avoid repeated growth; the string still grows if the tags take more than 24
  // bytes a sentence.
  std::uint64_t totalBytes = 0;
  for (const FileResult& r : results)
    for (const Sentence& s : r.sentences) totalBytes += s.body.size() + 24;
  tlm.reserve(totalBytes);
  int page = 0, partNow = -1, sentencesOnPage = 0, lineOnPage = 1;
  std::string pageKeyNow, labelNow;
  for (std::size_t i = 0; i < results.size(); ++i) {
    for (std::size_t k = 0; k < results[i].sentences.size(); ++k) {
      Sentence& s = results[i].sentences[k];
      const int p = partOf[i][k];
      const bool cited = citedPart[static_cast<std::size_t>(p)];
      // A change of part always begins a page, so no page belongs to two parts. Within a part the
      // key decides if it is cited, otherwise the number of sentences.
      const bool newPage =
          p != partNow || (cited ? s.pageKey != pageKeyNow : sentencesOnPage >= o.pageSentences);
      if (newPage) {
        if (page >= 32767) {
          err << "sermota-prep : plus de 32767 pages : donnez --page-sentences avec un nombre plus grand\n";
          return prepExitFailure;
        }
        ++page;
        if (p != partNow) parts[static_cast<std::size_t>(p)].firstPage = page;
        partNow = p;
        pageKeyNow = s.pageKey;
        sentencesOnPage = 0;
        lineOnPage = 1;
        tlm += "<Epg=" + std::to_string(page) + "><" + partTagName + "=" + std::to_string(p + 1) + "><Erf=" +
               descriptor + ">";
        // Makes the first label of the page be written again even if it has not changed.
        labelNow.clear();
      }
      parts[static_cast<std::size_t>(p)].lastPage = page;
      parts[static_cast<std::size_t>(p)].words += s.words;
      // Compared in full, before the cut to 20 characters, so two long labels that differ only at
      // the end are both written.
      if (!s.label.empty() && s.label != labelNow) {
        std::uint64_t changed = 0;
        std::string label = cut(conlluToCp437(s.label, changed), 20);
        // Nothing that would end the tag or open another construct in it.
        for (char& c : label) {
          if (c == '>' || c == '_' || c == '<' || static_cast<unsigned char>(c) < 0x20) c = ' ';
          if (c == '{') c = '(';
          if (c == '}') c = ')';
        }
        tlm += "<Epr=" + label + ">";
        labelNow = s.label;
      }
      // Uses the number from the source when its last level counts lines, otherwise the place on
      // the page: after a first sentence of two lines the next one is numbered 3.
      const int lineNumber = s.lineLevel && s.firstLine >= 0 ? s.firstLine : lineOnPage;
      tlm += "<Elg=" + std::to_string(lineNumber) + ">";
      tlm += s.body;
      tlm += "\r\n";
      std::size_t lines = 1;
      for (const char c : s.body) lines += c == '\n' ? 1 : 0;
      lineOnPage += static_cast<int>(lines);
      ++sentencesOnPage;
      // Frees the sentence once copied, so that the text is not held twice in memory to the end;
      // clear() would keep the allocation.
      std::string().swap(s.body);
    }
  }

  std::string par, tab;
  // The number after "=" is the one written in the page tags, so the parts must keep their order
  // between the two loops.
  for (std::size_t p = 0; p < parts.size(); ++p) {
    par += parts[p].name + "/" + parts[p].label + "/" + partTagName + "=" + std::to_string(p + 1) + "\r\n";
    tab += parts[p].name;
    if (parts[p].firstPage == parts[p].lastPage) tab += " : page " + std::to_string(parts[p].firstPage);
    else tab += " : pages " + std::to_string(parts[p].firstPage) + " \x85 " + std::to_string(parts[p].lastPage);
    tab += "\r\n";
  }

  // Everything under a temporary base name first.
  const std::string tmpBase = base + "~";
  removeBase(dir, tmpBase);
  bool ok = writeFileBytes(narrowPath(dir / (tmpBase + ".TLM")), tlm, err) &&
            writeFileBytes(narrowPath(dir / (tmpBase + ".PAR")), par, err) &&
            writeFileBytes(narrowPath(dir / (tmpBase + ".TAB")), tab, err);
  // Releases the text before the build, which is given only the path.
  std::string().swap(tlm);
  std::ostringstream buildOut, buildErr;
  int status = prepExitOk;
  if (ok && !o.noBuild) {
    // The messages are collected rather than shown directly, because they name the temporary base;
    // the replacements below put the real name back.
    status = Prep_Build(narrowPath(dir / tmpBase), PrepOptions{}, buildOut, buildErr);
    const std::string shown = replaceAll(buildErr.str(), tmpBase + ".", base + ".");
    err << replaceAll(shown, tmpBase, base);
    ok = status == prepExitOk;
  }
  if (!ok) {
    removeBase(dir, tmpBase);
    err << "sermota-prep : importation abandonnée ; le corpus " << narrowPath(dir / base) << " est inchangé\n";
    // A status still at prepExitOk means that one of the three files could not be written.
    return status == prepExitOk ? prepExitFailure : status;
  }
  // Files of an older corpus that the new one does not have.
  const std::vector<std::string> fresh = filesOfBase(dir, tmpBase);
  // Removes index files of the old corpus that the new one did not produce, since they would
  // describe another text. Files with other extensions are left, and with --no-build nothing is
  // removed.
  if (!o.noBuild)
    for (const std::string& ext : filesOfBase(dir, base)) {
      const std::string e = upper(ext);
      const bool built = e == "ALP" || e == "MOT" || e == "HIE" || e == "FCO" || e == "STA" || e == "PAG" ||
                         (e.size() >= 2 && e[0] == 'H' && std::isdigit(static_cast<unsigned char>(e[1])));
      if (built && std::find(fresh.begin(), fresh.end(), ext) == fresh.end()) fs::remove(dir / (base + "." + ext), ec);
    }
  for (const std::string& ext : fresh) {
    fs::rename(dir / (tmpBase + "." + ext), dir / (base + "." + ext), ec);
    if (ec) {
      err << "sermota-prep : impossible de renommer " << narrowPath(dir / (tmpBase + "." + ext)) << " : "
          << prepReason(ec) << "\n";
      removeBase(dir, tmpBase);
      return prepExitFailure;
    }
  }

  TextChanges changes;
  std::uint64_t words = 0;
  for (const FileResult& r : results) {
    changes.add(r.changes);
    words += r.words;
  }
  out << narrowPath(dir / base) << " : " << words << " mots annotés, " << parts.size() << " partie(s), " << page
      << " page(s)\n";
  for (std::size_t p = 0; p < parts.size(); ++p)
    out << "  partie " << p + 1 << " : " << parts[p].shown << ", " << parts[p].words
        << " mots, pages " << parts[p].firstPage << " à " << parts[p].lastPage << "\n";
  out << "clés changées : " << changes.homographNumbers << " sans numéro d'homographe, " << changes.capitals
      << " mises en minuscules, " << changes.jAsI << " avec j écrit i, " << changes.transliterated
      << " translittérées, " << changes.replaced << " avec des caractères remplacés ou ôtés, " << changes.cut
      << " coupées à 25 caractères, " << changes.emptyLemmas << " prises de la forme (lemme vide)\n";
  out << "formes : " << changes.formsTransliterated << " caractères translittérés, " << changes.escaped
      << " fins de phrase échappées par « ^ », " << changes.brackets
      << " « < > { } » écrits « [ ] ( ) », " << changes.spaces << " espaces écrits « + » ; phrases : "
      << changes.endsAdded << " points ajoutés, " << changes.splits
      << " coupées (plus de " << maxSentenceWords << " mots)";
  if (changes.droppedLinks > 0) out << ", " << changes.droppedLinks << " liens de temps composés perdus à une coupure";
  out << "\n";
  if (!o.noBuild) {
    const std::string built = buildOut.str();
    // The build's report begins with the temporary path; what follows its first " : " is shown
    // after the real one.
    const std::size_t colon = built.find(" : ");
    const std::size_t written = built.find("écrits :");
    if (written != std::string::npos && colon != std::string::npos)
      out << narrowPath(dir / base) << built.substr(colon, std::string::npos);
  }
  // Comes last, so the catalogue does not announce a corpus whose import failed. If this step
  // fails the corpus stays in place, but the exit status tells of the error.
  if (o.titleGiven && !updateCatalogue(dir, base, o.title, out, err)) return prepExitFailure;
  return prepExitOk;
}

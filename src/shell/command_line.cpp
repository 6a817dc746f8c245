/*
 * Runs one report of the program without a screen and writes it to standard output as a CSV
 * document. runCommandLine leads the work: parse turns the arguments into an Options record and
 * fills the shared selections, openCorpus sets up the program state for the named corpus, and
 * exportKind passes the choices on through that state and fills a table. The order matters,
 * because each step reads what the one before left in the shared state. Messages go to the error
 * output, so the document is alone on standard output, and the exit status tells success (0), a
 * failed run (1) and refused arguments (2).
 */
#include "shell/command_line.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>

#include "corpus/corpus_tables.h"
#include "corpus/file_access.h"
#include "corpus/index_set_check.h"
#include "indexes/index_displays.h"
#include "indexes/index_export.h"
#include "output/export.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/headless_backend.h"
#include "platform/host_errors.h"
#include "platform/startup.h"
#include "platform/text_screen.h"
#include "search/annotated_text.h"
#include "search/criteria.h"
#include "search/search_export.h"
#include "search/word_list.h"
#include "shell/catalogue.h"
#include "shell/main_loop.h"
#include "shell/program_state.h"
#include "specificity/specific_words.h"
#include "ui/windows.h"

namespace {

// The reports that can be exported, with the menu entry that shows them.
struct Kind {
  const char* name;
  // Drives both optionApplies and the switch of exportKind, and is stored as menuChoice. Two
  // reports may share an entry; perPart then tells them apart.
  int entry;
  bool perPart;
};
// The names are what the user types after --export, and the help text lists them from this table.
// A new row also needs its entry handled in optionApplies and exportKind.
constexpr Kind kinds[] = {
    {"texte", 2, false},
    {"contextes", 3, false},
    {"index-alphabetique", 4, false},
    {"index-hierarchique", 5, false},
    {"mots-communs", 6, false},
    {"index-alphabetique-partie", 7, true},
    {"index-hierarchique-partie", 8, true},
    {"tableau-frequences", 9, false},
    {"specificites-index", 10, false},
    {"specificites-partie", 10, true},
};

// The criteria options, with the criterion each ticks.
struct CriterionOption {
  const char* name;
  int criterion;
};
// parse, knownOption and addCriterion all work from these rows, so a criterion option is added
// here alone, besides its line in the help text.
constexpr CriterionOption criterionOptions[] = {
    {"--discours", criterionPartOfSpeech}, {"--conjugaison", criterionConjugation},
    {"--declinaison", criterionDeclension}, {"--genre", criterionGender},
    {"--nombre", criterionNumber},          {"--cas", criterionCase},
    {"--personne", criterionPerson},        {"--voix", criterionVoice},
    {"--mode", criterionMood},              {"--temps", criterionTense},
};

struct Options {
  const Kind* kind = nullptr;
  std::string corpus;
  // Left empty when --pages is not given, which exportKind takes as the whole corpus.
  std::optional<std::pair<std::int32_t, std::int32_t>> pages;
  // Empty bounds are filled in by exportKind, because the default upper one comes from the
  // statistics file, which is not loaded while the arguments are read.
  std::optional<std::int64_t> high, low;
  std::int32_t part = 1;
  std::string startWord;
  bool exclusive = false;
};

// The text must already be UTF-8: arguments can be passed as they are, but names and messages held
// in code page 437 go through cp437ToUtf8 first.
void complain(const std::string& utf8) { std::fprintf(stderr, "sermota : %s\n", utf8.c_str()); }

// The text of the message box on the screen (the rows between its double
// borders), in UTF-8 and on one line.
std::string shownMessage() {
  const std::string border = "\u2551";  // the side of a message box
  std::istringstream rows(Screen_DumpText());
  std::string row;
  std::string message;
  while (std::getline(rows, row)) {
    const std::size_t left = row.find(border);
    const std::size_t right = row.rfind(border);
    // Skips rows without a border and rows where the first and last border are the same character,
    // as there is then no text between two sides.
    if (left == std::string::npos || right <= left) continue;
    std::string text = row.substr(left + border.size(), right - left - border.size());
    // On a row of blanks the search gives npos, so the whole text is erased; npos + 1 on the next
    // line then wraps to 0, which is harmless on an empty string.
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty()) message += (message.empty() ? "" : " ") + text;
  }
  return message.empty() ? "traitement interrompu" : message;
}

// The screenless run: a message the program shows and waits on is said on
// the error output, and the command ends with status 1, as no key can
// answer it.
class CommandLineBackend : public HeadlessBackend {
 public:
  bool waitKey(KeyEvent&) override {
    // The message is taken from the screen before the program ends. No value is returned after
    // Platform_Exit, so this method counts on that call not coming back.
    complain(shownMessage());
    Platform_Exit(1);
  }
};

// Capitals without accents: the labels and the typed values compared.
std::string folded(std::string_view cp437Text) {
  std::string text(cp437Text);
  foldToCapitals(text, 1, static_cast<int>(text.size()));
  return text;
}

bool number(std::string_view text, std::int64_t& value) {
  // The whole text must be digits: "12a" stops before the end and is refused, as are an empty
  // text, a leading plus sign or space, and a number too large for 64 bits. "-5" is parsed but
  // fails the test for a negative value.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size() && value >= 0;
}

std::vector<std::string> commaList(std::string_view text) {
  std::vector<std::string> items;
  while (!text.empty()) {
    const std::size_t at = text.find(',');
    // Empty items are dropped, so ",a,,b," gives a and b, and a text of commas alone gives an
    // empty list. Callers must therefore handle a list with nothing in it.
    if (at != 0) items.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return items;
}

// The code of a value of a list named by its label (capitals and accents
// aside), by the beginning of one label only, or by its code character.
bool valueCode(const ValueList& list, const std::string& typed, char& code) {
  const std::string want = folded(cp437(typed));
  // Counts the labels that begin with the typed text and remembers the last one, which is used
  // only if it was the sole match.
  int prefixItem = 0, prefixes = 0;
  for (int i = 1; i <= list.count(); ++i) {
    std::string label = folded(list.labels[static_cast<std::size_t>(i - 1)]);
    label.erase(0, std::min(label.find_first_not_of(' '), label.size()));
    // A full match wins at once, even when the typed text is also the beginning of other labels.
    if (label == want) {
      code = list.code(i);
      return true;
    }
    if (label.starts_with(want)) {
      prefixItem = i;
      ++prefixes;
    }
  }
  if (prefixes == 1) {
    code = list.code(prefixItem);
    return true;
  }
  // Tried last, so a single letter that begins exactly one label picks that label even if it is
  // the code of another. Unlike the labels, the code is compared as typed, with no change of case.
  if (typed.size() == 1 && list.itemOf(typed[0]) > 0) {
    code = typed[0];
    return true;
  }
  return false;
}

bool addCriterion(Selection& selection, int criterion, const std::string& values) {
  const ValueList& list = criterionValues(criterion);
  BString<12>& codes = selection.criterionCodes[static_cast<std::size_t>(criterion)];
  for (const std::string& v : commaList(values)) {
    char code = 0;
    if (!valueCode(list, v, code)) {
      complain("valeur inconnue : " + v);
      return false;
    }
    // A code already held is not added again, so repeating a value or the whole option does no
    // harm.
    if (codes.view().find(code) == std::string_view::npos) codes += std::string(1, code);
  }
  // Reached with no code when the list held only commas; parse then refuses the value.
  if (codes.empty()) return false;
  // The criterion is counted only the first time it is ticked: "--cas" given twice gathers the
  // codes of both lists but adds 1 to criterionCount.
  if (!selection.criterionTicked[static_cast<std::size_t>(criterion)]) ++selection.criterionCount;
  selection.criterionTicked[static_cast<std::size_t>(criterion)] = true;
  return true;
}

bool addWords(Selection& selection, const std::string& words) {
  for (const std::string& w : commaList(words)) {
    if (selection.wordCount >= maxWords) break;
    // Words are added after those of an earlier --mots for the same selection, and converted to
    // code page 437 as the rest of the program holds them.
    selection.words[++selection.wordCount] = cp437(w);
  }
  // Must come before the test of wordCount, because compacting removes empty entries and sets the
  // count again.
  compactWordList(selection);
  if (selection.wordCount == 0) return false;
  if (!selection.criterionTicked[criterionWords]) ++selection.criterionCount;
  selection.criterionTicked[criterionWords] = true;
  return true;
}

bool pagesOption(const std::string& text, Options& o) {
  const std::size_t dash = text.find('-');
  std::int64_t first = 0, last = 0;
  // The text is cut at its first dash, and both sides must be plain numbers: "12-20" gives 12 and
  // 20, while "12-", "-20", "20-12" and "1-2-3" are refused. The upper limit also keeps both
  // values within 32 bits.
  if (dash == std::string::npos || !number(text.substr(0, dash), first) || !number(text.substr(dash + 1), last) ||
      first > last || last > 1000000)
    return false;
  o.pages = {static_cast<std::int32_t>(first), static_cast<std::int32_t>(last)};
  return true;
}

bool knownOption(const std::string& option) {
  for (const char* name : {"--mots", "--pages", "--partie", "--depuis", "--max", "--min", "--selection",
                           "--cooccurrence", "--originaux"})
    if (option == name) return true;
  return std::any_of(std::begin(criterionOptions), std::end(criterionOptions),
                     [&](const CriterionOption& c) { return option == c.name; });
}

// Whether an option acts on a report of this kind: the criteria and the
// page range on the text and the contexts, the start word on the whole
// alphabetical index, the originals on a part's, the frequency bounds on
// the hierarchical indexes, the part on the reports of one part.
bool optionApplies(const std::string& option, const Kind& kind) {
  const int entry = kind.entry;
  if (option == "--depuis") return entry == 4;
  if (option == "--originaux") return entry == 7;
  if (option == "--max" || option == "--min") return entry == 5 || entry == 8;
  if (option == "--partie") return kind.perPart;
  return entry == 2 || entry == 3;  // --mots, the criteria, --selection, --cooccurrence, --pages
}

// Reads the arguments after --export; false with a message for a misuse.
bool parse(const std::vector<std::string>& args, Options& o) {
  // The program name, --export and the kind take the first three places. With no kind there is no
  // message of its own, and the caller prints the usage.
  if (args.size() < 3) return false;
  for (const Kind& k : kinds)
    if (args[2] == k.name) o.kind = &k;
  if (o.kind == nullptr) {
    complain("genre de rapport inconnu : " + args[2]);
    return false;
  }
  // The selections are shared state that the options below add to, so they are emptied before the
  // first one is read.
  resetSelections();
  SelectionState& selections = selectionState();
  int current = 1;
  for (std::size_t i = 3; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that the report would ignore is refused, so that a script
    // never takes a report for the one it asked for.
    if (knownOption(a) && !optionApplies(a, *o.kind)) {
      complain("l'option " + a + " ne s'applique pas au rapport " + o.kind->name);
      return false;
    }
    const bool hasValue = i + 1 < args.size();
    // Moves i on to the value, so it must be called once per option and only when hasValue is
    // true. The value is taken whatever it looks like, even if it starts with two dashes.
    const auto value = [&]() -> const std::string& { return args[++i]; };
    if (a == "--selection") {
      // Later criteria go to the next selection. The first needs no option, as current starts at
      // 1.
      if (++current > maxSelections) {
        complain("trois sélections au plus");
        return false;
      }
      continue;
    }
    if (a == "--cooccurrence") {
      selections.cooccurrence = true;
      continue;
    }
    if (a == "--originaux") {
      o.exclusive = true;
      continue;
    }
    if (!a.starts_with("--")) {
      if (!o.corpus.empty()) {
        complain("argument en trop : " + a);
        return false;
      }
      o.corpus = a;
      continue;
    }
    // Options without a value and the corpus name have left the loop body by now, so whatever is
    // still here needs an argument after it.
    if (!hasValue) {
      complain("valeur manquante après " + a);
      return false;
    }
    const std::string& v = value();
    std::int64_t n = 0;
    bool ok = true;
    if (a == "--mots") {
      ok = addWords(selectionRecord(current), v);
    } else if (a == "--pages") {
      ok = pagesOption(v, o);
    } else if (a == "--partie") {
      ok = number(v, n) && n >= 1 && n <= maxParts;
      // A number out of range may be stored here, but ok is then false and the whole command is
      // refused before it is used.
      o.part = static_cast<std::int32_t>(n);
    } else if (a == "--depuis") {
      o.startWord = cp437(v);
    } else if (a == "--max") {
      ok = number(v, n) && n >= 1;
      o.high = n;
    } else if (a == "--min") {
      ok = number(v, n);
      // Zero is accepted and raised to 1, the same lower bound as when the option is absent.
      o.low = std::max<std::int64_t>(n, 1);
    } else {
      const auto c = std::find_if(std::begin(criterionOptions), std::end(criterionOptions),
                                  [&](const CriterionOption& option) { return a == option.name; });
      if (c == std::end(criterionOptions)) {
        complain("option inconnue : " + a);
        return false;
      }
      ok = addCriterion(selectionRecord(current), c->criterion, v);
    }
    if (!ok) {
      complain("valeur refusée pour " + a + " : " + v);
      return false;
    }
  }
  // Ends as the number of the last selection that holds a criterion, not as a tally: if only the
  // second has one, the result is 2.
  selections.selectionCount = 0;
  for (int s = 1; s <= maxSelections; ++s)
    if (selectionRecord(s).criterionCount > 0) selections.selectionCount = s;
  if (o.corpus.empty()) {
    complain("corpus manquant");
    return false;
  }
  return true;
}

// The screenless program with the corpus of the catalogue named base.
bool openCorpus(const std::string& base) {
  ProgramState& s = programState();
  // Installed before any window is set up, so that a message that waits for a key during the steps
  // below already ends the command.
  Platform_SetBackend(std::make_unique<CommandLineBackend>());
  Window_Init();
  buildTexts();
  s.backLabel = cp437("Retour au menu précédent");
  s.centreWidth = 77;
  s.printMode = false;
  s.startDir = startDirectory();
  // catalogueExists and readCatalogue build their file name from dataDir, so it has to be set
  // before either is called.
  s.dataDir = File_ProgramDir();
  defineProgramZones();
  makeProgramWindows();
  if (!catalogueExists()) {
    complain("le fichier CATAL.DAT est introuvable dans " + cp437ToUtf8(s.dataDir.view()));
    return false;
  }
  readCatalogue();
  if (!s.opOk) {
    complain("le catalogue des corpus ne peut être lu");
    return false;
  }
  std::string names;
  for (int i = 1; i <= s.corpusCount; ++i) {
    const std::string name = s.catalogue[static_cast<std::size_t>(i)].baseName.str();
    names += (names.empty() ? "" : ", ") + cp437ToUtf8(name);
    // Both names are folded, so capitals and accents do not matter in what the user types.
    // corpusBase takes the spelling of the catalogue, from which the file names are made.
    if (folded(name) == folded(cp437(base))) {
      s.corpusIndex = static_cast<std::uint8_t>(i);
      s.corpusBase = name;
      s.headerTitle = s.catalogue[static_cast<std::size_t>(i)].title.view();
    }
  }
  // Still empty when no entry matched, which relies on corpusBase being empty on entry; the names
  // gathered in the loop then show the user what can be asked for.
  if (s.corpusBase.empty()) {
    complain("corpus inconnu : " + base + " (le catalogue a : " + names + ")");
    return false;
  }
  resetCorpusTables();
  readPartTable();
  if (!s.opOk) {
    complain("la table des parties " + cp437ToUtf8(corpusFileName("PAR")) + " est introuvable ou illisible");
    return false;
  }
  return true;
}

bool present(std::string_view extension) {
  const std::string name = corpusFileName(extension);
  if (File_Exists(name)) return true;
  complain("le fichier " + cp437ToUtf8(name) + " est introuvable");
  return false;
}

bool statistics() {
  if (!present("STA")) return false;
  // opOk is set first so that its value after Sta_Load speaks of that load alone; staLoaded must
  // be true as well.
  programState().opOk = true;
  Sta_Load();
  return programState().opOk && corpusTables().staLoaded;
}

std::int64_t highest(int row) {
  const double v = corpusTables().staTable[static_cast<std::size_t>(row)][3];
  // A value that is not finite counts as 0, and the clamp keeps the rest within what a 64-bit
  // integer can hold before rounding.
  return std::isfinite(v) ? std::llround(std::clamp(v, 0.0, 1e15)) : 0;
}

// The export of the kind into table; false with a message.
bool exportKind(const Options& o, ExportTable& table) {
  ProgramState& s = programState();
  // The export functions below are given little or nothing but the table, so the choices reach
  // them through the shared state, which must be filled before the switch.
  s.menuChoice = static_cast<std::uint8_t>(o.kind->entry);
  s.pageLength = 20;
  s.opOk = true;
  // parse only checked the part against maxParts, as the corpus was not yet open. With 4 parts,
  // "--partie 5" gets through there and is stopped here.
  if (o.kind->perPart && (o.part > s.partCount)) {
    complain("le corpus n'a que " + std::to_string(s.partCount) + " parties");
    return false;
  }
  ListingState& listing = listingState();
  listing.chosenPart = o.part;
  listing.exclusiveForms = o.exclusive;
  listing.startWord = o.startWord;
  specMenuState().chosenPart = o.part;
  bool ok = true;
  switch (o.kind->entry) {
    case 2:
    case 3: {
      // The text can be exported with no criterion, but contexts are found by one, so an empty
      // selection is refused before any file is opened.
      if (o.kind->entry == 3 && selectionState().selectionCount == 0) {
        complain("les contextes demandent au moins un critère (--mots, --cas, ...)");
        return false;
      }
      if (!present("TLM")) return false;
      // A misspelt word is said, as the word list's dialogue says it.
      for (int sel = 1; sel <= selectionState().selectionCount; ++sel) {
        const std::string absent = absentWordsText(selectionRecord(sel));
        // Only a warning: the export goes on with the words that remain in the list.
        if (!absent.empty()) complain(cp437ToUtf8(absent));
      }
      Pag_Load();
      s.sentenceCut = true;
      pageRange().firstPage = o.pages ? o.pages->first : 1;
      pageRange().lastPage = o.pages ? o.pages->second : wholeCorpusLastPage;
      ok = Search_ExportFromStart(table);
      break;
    }
    case 4:
    case 6:
    case 7:
      // Entry 6 needs the FCO file when there is one and falls back on ALP; entries 4 and 7 ask
      // for ALP in either case.
      if (!present(o.kind->entry == 6 && File_Exists(corpusFileName("FCO")) ? "FCO" : "ALP")) return false;
      ok = Index_ExportRows(table);
      break;
    case 5:
    case 8:
      // Comes first because highest reads the table that it loads. Without --max the upper bound
      // is taken from row staRows for the whole corpus, or from the row of the chosen part.
      if (!statistics()) return false;
      listing.freqHigh = o.high.value_or(highest(o.kind->entry == 5 ? staRows : o.part));
      listing.freqLow = o.low.value_or(1);
      if (!present("ALP")) return false;
      ok = Index_ExportRows(table);
      break;
    case 9:
      if (!statistics()) return false;
      ok = Freq_ExportRows(table);
      break;
    case 10:
      if (!present("HIE")) return false;
      // Both reports of entry 10 read the same HIE file; perPart decides which function builds the
      // rows.
      ok = o.kind->perPart ? Spec_ExportPartLists(table) : Index_ExportRows(table);
      break;
    default:
      break;
  }
  if (!ok) complain(cp437ToUtf8(File_ErrorMessage(File_LastError())));
  return ok;
}

}  // namespace

bool commandLineAsked(const std::vector<std::string>& arguments) {
  // The size is tested first, so a start without arguments is false here, as is one with another
  // first argument such as "m".
  return arguments.size() >= 2 && (arguments[1] == "--export" || arguments[1] == "--help" || arguments[1] == "-h");
}

std::string commandLineHelp() {
  std::string kindsText;
  for (const Kind& k : kinds) kindsText += std::string("  ") + k.name + "\n";
  return "Usage : sermota [m]\n"
         "        sermota --export GENRE [options] CORPUS > fichier.csv\n"
         "\n"
         "Sans argument, le programme s'ouvre dans le terminal (m : couleurs monochromes).\n"
         "\n"
         "--export écrit sur la sortie standard, sans écran, le rapport GENRE du corpus\n"
         "CORPUS (son nom de base dans CATAL.DAT, par exemple CATILINA) au format CSV\n"
         "(UTF-8 avec marque d'ordre des octets, virgules, une ligne de titres) : le même\n"
         "fichier que la touche F8 de l'affichage des résultats pour les mêmes choix.\n"
         "\n"
         "GENRE :\n" +
         kindsText +
         "\n"
         "Options (une option sans effet sur le GENRE demandé est refusée) :\n"
         "  --pages A-B          texte et contextes : pages A à B (par défaut tout le corpus)\n"
         "  --mots M1,M2,...     texte et contextes, comme les critères qui suivent : liste de\n"
         "                       mots (clés) ; mot* : toute clé qui commence par mot\n"
         "  --discours V,...     partie du discours (nom, verbe, adjectif, ...)\n"
         "  --conjugaison V      --declinaison V   --genre V   --nombre V   --cas V\n"
         "  --personne V         --voix V          --mode V    --temps V\n"
         "                       valeurs : le libellé du menu des critères, ou son début\n"
         "                       (ablatif, fem, 3eme declinaison, ...)\n"
         "  --selection          les critères suivants forment la sélection suivante (3 au plus)\n"
         "  --cooccurrence       contextes : toutes les sélections dans la phrase\n"
         "  --depuis MOT         index alphabétique de tout le corpus à partir de MOT\n"
         "  --max N  --min N     index hiérarchiques : fréquences de N à N\n"
         "  --partie N           rapports d'une partie (par défaut la partie 1)\n"
         "  --originaux          index alphabétique d'une partie : seulement les mots originaux\n"
         "\n"
         "Exemple : sermota --export contextes --cas ablatif --discours nom CATILINA > ablatifs.csv\n"
         "Code de sortie : 0 réussi, 1 fichier introuvable ou illisible, 2 arguments refusés.\n";
}

int runCommandLine(const std::vector<std::string>& arguments) {
  // Help was asked for, so it goes to standard output with status 0; after refused arguments the
  // same text goes to the error output with status 2.
  if (arguments.size() < 2 || arguments[1] != "--export") {
    std::fputs(commandLineHelp().c_str(), stdout);
    return 0;
  }
  Options options;
  if (!parse(arguments, options)) {
    std::fputs(commandLineHelp().c_str(), stderr);
    return 2;
  }
  if (!openCorpus(options.corpus)) return 1;
  // A set of files that mixes two builds, or no longer matches its text, is
  // refused as in the menu (the message and status 1, from the backend).
  if (!Corpus_IndexSetSound()) {
    complain(cp437ToUtf8(File_ErrorMessage(File_LastError())));
    return 1;
  }
  ExportTable table;
  if (!exportKind(options, table)) return 1;
  // The document is built whole before the first byte is written, so a report that fails leaves
  // standard output empty.
  const std::string document = Export_Document(table);
  // Set before writing, so that no system changes the line ends of the document on its way out.
  Platform_BinaryStandardOutput();
  const bool written = std::fwrite(document.data(), 1, document.size(), stdout) == document.size();
  // fwrite may only fill a buffer, so a full disk or a closed pipe can first show at the flush;
  // both must succeed for status 0.
  if (written && std::fflush(stdout) == 0) return 0;
  // errno is copied at once, because the calls that build the message could change it.
  const int failure = errno;
  complain("le document n'a pu être écrit en entier sur la sortie standard : " +
           cp437ToUtf8(File_ErrorMessage(hostDosError(failure, HostOperation::write))));
  return 1;
}

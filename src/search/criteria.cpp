// The criteria vocabulary, the selection records and the compatibility rules.
#include "search/criteria.h"

#include <initializer_list>

#include "platform/codepage.h"

namespace {

// Builds the French label lists for each grammatical criterion, holds the user's selections, and
// decides which criteria may be combined. The lists are built once, on first use, and pair each
// label with a code character by position; the same pairing turns an analysis back into words. The
// selections live in one shared record that callers change through references, so a change is seen
// at once by whoever reads that record. The compatibility rules read only the part of speech
// ticked in a selection, so they must be asked again whenever that choice changes.
ValueList makeList(std::initializer_list<const char*> utf8Labels, std::string_view codeString) {
  ValueList list;
  list.codeString = codeString;
  for (const char* label : utf8Labels) list.labels.push_back(cp437(label));
  return list;
}

// The lists, built once, indexed by criterion number (0 and 1 empty).
struct Vocabulary {
  // Sized so that a criterion number is the index itself. The subtype lists stay outside the array
  // because they depend on the part of speech, not on a criterion number.
  std::array<ValueList, criterionMax + 1> criteria;
  ValueList determiners, pronouns, adjectives, adverbs, conjunctions;
};

const Vocabulary& vocabulary() {
  // A function-local static is built on the first call and lives to the end of the program, which
  // lets callers keep references and pointers into it. The code strings are views of constants, so
  // they last as long.
  static const Vocabulary v = [] {
    Vocabulary w;
    w.criteria[criterionPartOfSpeech] =
        makeList({"verbe", "nom", "déterminant", "pronom", "adjectif", "adverbe", "préposition",
                  "conjonction", "interjection"},
                 hexCodeString);
    // Twelve items run past the digits: item 10, "sum auxiliaire", has code 'A', item 11 'B' and
    // item 12 'C'.
    w.criteria[criterionConjugation] = makeList(
        {"1ère conjugaison (type amo)", "2ème conjugaison (type moneo)", "3ème conjugaison (type lego)",
         "4ème conjugaison (type audio)", "3ème mixte (type capio)", "eo et composés", "sum et composés",
         "volo et composés", "fero et composés", "sum auxiliaire", "iri auxiliaire", "verbe défectif"},
        hexCodeString);
    w.criteria[criterionDeclension] =
        makeList({"1ère déclinaison", "2ème déclinaison", "3ème déclinaison", "4ème déclinaison",
                  "5ème déclinaison", "déclinaisons irrégulières"},
                 hexCodeString);
    w.criteria[criterionGender] = makeList({"masculin", "féminin", "neutre"}, hexCodeString);
    w.criteria[criterionNumber] = makeList({"singulier", "pluriel"}, hexCodeString);
    w.criteria[criterionCase] =
        makeList({"nominatif", "vocatif", "accusatif", "génitif", "datif", "ablatif", "locatif"}, hexCodeString);
    w.criteria[criterionPerson] =
        makeList({"1ère personne du sing.", "2ème personne du sing.", "3ème personne du sing.",
                  "1ère personne du plur.", "2ème personne du plur.", "3ème personne du plur."},
                 hexCodeString);
    w.criteria[criterionVoice] = makeList({"actif", "passif", "déponent"}, hexCodeString);
    // The mood codes skip '4': "subjonctif" is item 3 with code '3', but "participe" is item 4
    // with code '5'. Inserting or reordering labels here without the code string would shift the
    // meaning of the later codes.
    w.criteria[criterionMood] = makeList({"indicatif", "impératif", "subjonctif", "participe",
                                          "adjectif verbal", "gérondif", "supin", "infinitif"},
                                         moodCodeString);
    // The tense codes have gaps too: "futur" is item 3 with code '4', and "futur antérieur" is
    // item 6 with code '8'.
    w.criteria[criterionTense] = makeList(
        {"présent", "imparfait", "futur", "parfait", "plus-que-parfait", "futur antérieur"}, tenseCodeString);

    // In the subtype code string the fifth item is the letter 'B' and the sixth resumes at '5', so
    // "adjectif exclamatif" is '5' and "adjectif numéral cardinal" is '7'.
    w.determiners = makeList({"adjectif possessif", "adjectif démonstratif", "adjectif relatif",
                              "adjectif interrogatif direct", "adjectif interrogatif indirect",
                              "adjectif exclamatif", "adjectif indéfini", "adjectif numéral cardinal"},
                             pronounSubtypeCodeString);
    w.pronouns = makeList({"pronom possessif", "pronom démonstratif", "pronom relatif",
                           "pronom interrogatif direct", "pronom interrogatif indirect", "pronom exclamatif",
                           "pronom indéfini", "pronom personnel"},
                          pronounSubtypeCodeString);
    // The degrees line up under the word they qualify.
    w.adjectives = makeList({"qualificatif positif", "             comparatif", "             superlatif",
                             "numéral ordinal positif", "                comparatif",
                             "                superlatif"},
                            hexCodeString);
    // Adverbs share the subtype codes of determiners and pronouns: "interrogatif indirect" is 'B'
    // here as well, and "de négation" is '7'.
    w.adverbs = makeList({"positif", "comparatif", "superlatif", "interrogatif direct", "interrogatif indirect",
                          "exclamatif", "relatif", "de négation"},
                         pronounSubtypeCodeString);
    w.conjunctions = makeList({"coordination", "subordination"}, hexCodeString);
    return w;
  }();
  return v;
}

constexpr const char* menuLabels[criteriaMenuLines + 1] = {
    "",
    "Pas de sélection",
    "un ou plusieurs mots",
    "partie du discours",
    "conjugaison",
    "déclinaison",
    "genre",
    "nombre",
    "cas",
    "personne",
    "voix",
    "mode",
    "temps",
    "Fin de la sélection",
};

// Entry 0 only pads the array so that the selection number can index it directly.
constexpr const char* noSelectionLabels[maxSelections + 1] = {
    "", "Pas de sélection", "Pas de 2e sélection", "Pas de 3e sélection"};

SelectionState state;

}  // namespace

// The search starts at item 1, so the '0' that opens each code string is never matched and reads
// as "no value". It needs a code string at least one character longer than the list.
int ValueList::itemOf(char c) const {
  for (int i = 1; i <= count(); ++i)
    if (code(i) == c) return i;
  return 0;
}

const ValueList& criterionValues(int criterion) {
  // Returned by reference, so it has to outlive the call.
  static const ValueList none;
  // Criterion 1 is refused as well: its values are the user's words, not a fixed list.
  if (criterion < criterionPartOfSpeech || criterion > criterionMax) return none;
  return vocabulary().criteria[static_cast<std::size_t>(criterion)];
}

const ValueList* subtypeValues(char partOfSpeechCode) {
  const Vocabulary& v = vocabulary();
  switch (partOfSpeechCode) {
    case posDeterminer: return &v.determiners;
    case posPronoun: return &v.pronouns;
    case posAdjective: return &v.adjectives;
    case posAdverb: return &v.adverbs;
    case posConjunction: return &v.conjunctions;
    default: return nullptr;
  }
}

namespace {

// Label of item i of a list, whole: an indented label ("comparatif" under
// "qualificatif positif") takes the words its indentation leaves out.
std::string wholeLabel(const ValueList& list, int item) {
  const std::string& label = list.labels[static_cast<std::size_t>(item - 1)];
  const std::size_t first = label.find_first_not_of(' ');
  // A label without indentation is already complete, and an empty or all-blank one has nothing to
  // complete.
  if (first == 0 || first == std::string::npos) return label;
  // Walks up to the nearest label that is not indented and swaps its last word for this one. Item
  // 6 of the adjectives passes over item 5, reaches "numéral ordinal positif" and becomes "numéral
  // ordinal superlatif".
  for (int i = item - 1; i >= 1; --i) {
    const std::string& above = list.labels[static_cast<std::size_t>(i - 1)];
    if (above.empty() || above.front() == ' ') continue;
    const std::size_t lastBlank = above.rfind(' ');
    return lastBlank == std::string::npos ? label.substr(first) : above.substr(0, lastBlank) + " " + label.substr(first);
  }
  return label.substr(first);
}

}  // namespace

std::string analysisInWords(std::string_view codes) {
  // Without an "@", find gives npos and substr keeps the whole text.
  codes = codes.substr(0, codes.find('@'));
  std::string out;
  const auto add = [&](const ValueList* list, char code) {
    if (list == nullptr) return;
    const int item = list->itemOf(code);
    if (item < 1) return;
    if (!out.empty()) out += ", ";
    out += wholeLabel(*list, item);
  };
  // Position p belongs to criterion p + 1, so p stops at 10, the position of the last criterion.
  // For example "201216" gives "nom, 1ère déclinaison, féminin, singulier, ablatif": the '0' at
  // position 2 adds nothing.
  for (std::size_t p = 1; p <= codes.size() && p < static_cast<std::size_t>(criterionMax); ++p) {
    const char code = codes[p - 1];
    // Position 2 has two meanings: the conjugation for a verb, the subtype for other parts of
    // speech. A noun has no subtype list, so the null pointer makes add skip it.
    if (p == 2 && codes[0] != posVerb) {
      add(subtypeValues(codes[0]), code);
    } else {
      add(&criterionValues(static_cast<int>(p) + 1), code);
    }
  }
  return out;
}

std::string criteriaMenuLabel(int line, int selection) {
  if (line == 1) {
    if (selection < 1 || selection > maxSelections) selection = 1;
    return cp437(noSelectionLabels[selection]);
  }
  if (line < 1 || line > criteriaMenuLines) return {};
  return cp437(menuLabels[line]);
}

SelectionState& selectionState() { return state; }

void resetSelections() { state = SelectionState{}; }

// An s out of range falls back to selection 1, so the unused entry 0 is never handed out. The
// reference points into the shared state: writing through it changes the search.
Selection& selectionRecord(int s) {
  if (s < 1 || s > maxSelections) s = 1;
  return state.selections[static_cast<std::size_t>(s)];
}

void clearSelection(Selection& selection) { selection = Selection{}; }

// A criterion is refused by listing the parts of speech it cannot go with. For conjugation that is
// every code but '1'; for declension, '1', '2' and '5' remain.
std::string_view refusalSet(int criterion) {
  switch (criterion) {
    case criterionConjugation: return "23456789";
    case criterionDeclension: return "346789";
    default: return {};
  }
}

bool conflictsWithPartOfSpeech(const Selection& selection, std::string_view refusal) {
  // Codes can remain in the record while the criterion is unticked, so the tick is checked first.
  if (!selection.criterionTicked[criterionPartOfSpeech]) return false;
  const std::string_view chosen = selection.criterionCodes[criterionPartOfSpeech].view();
  // One refused code is enough, even beside permitted ones: with "12" chosen, conjugation is
  // refused because of the '2', while declension is still allowed.
  for (char c : refusal)
    if (chosen.find(c) != std::string_view::npos) return true;
  return false;
}

// With no part of speech ticked this is true for every criterion; matching then applies the
// verbs-only rule of conjugation itself.
bool criterionAllowed(const Selection& selection, int criterion) {
  return !conflictsWithPartOfSpeech(selection, refusalSet(criterion));
}

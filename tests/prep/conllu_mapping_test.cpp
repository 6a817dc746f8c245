// From CoNLL-U columns to keys and analyses: one word alone, the compound
// tenses of a sentence, and the keys made of lemmas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conllu_mapping.h"

namespace {

// Builds a word with the columns that decide its codes. The form repeats the lemma, and misc,
// deprel and head are left for the test to set. The id is 1 unless given, and sentence() numbers
// the words again.
ConlluWord word(std::string_view upos, std::string_view xpos, std::string_view feats, std::string_view lemma,
                int id = 1) {
  ConlluWord w;
  w.id = id;
  w.upos = upos;
  w.xpos = xpos;
  w.feats = feats;
  w.lemma = lemma;
  w.form = lemma;
  return w;
}

// Each case gives one word's columns and the ten characters expected for them. The word is mapped
// alone, so no auxiliary can change the result.
TEST(ConlluCodes, MapsEachCategoryOfOneWord) {
  struct Case {
    const char* name;
    const char* upos;
    const char* xpos;
    const char* feats;
    const char* lemma;
    const char* codes;
  };
  // The codes are read by position. For "lex", 2032260000: 2 for a noun, 3 for the class A3, then
  // feminine 2, plural 2, ablative 6. For "possum", 1700204132: 1 for a verb, 7 for a compound of
  // sum, plural 2, first person plural 4, active 1, subjunctive 3, imperfect 2. The person runs
  // from 1 to 6, the plural adding 3. A feature that is absent or does not decide leaves 0.
  const std::vector<Case> cases = {
      // Nouns: the LASLA class gives the declension, A6 is irregular.
      {"noun, ablative plural", "NOUN", "A3", "Case=Abl|Gender=Fem|InflClass=IndEurX|Number=Plur", "lex", "2032260000"},
      {"irregular noun", "NOUN", "A6", "Case=Acc|Gender=Fem|Number=Sing", "domus", "2062130000"},
      {"Greek noun: its InflClass", "PROPN", "A7", "Case=Nom|Gender=Fem|InflClass=IndEurA|Number=Sing", "lethe",
       "2012110000"},
      {"noun of several genders keeps the masculine", "PROPN", "A1", "Case=Nom|Gender=Fem,Masc|Number=Plur", "celtae",
       "2011210000"},
      {"feminine before neuter", "DET", "L", "Case=Nom|Gender=Fem,Neut|Number=Plur", "omnis", "3602210000"},
      {"noun without class or InflClass", "NOUN", "Nb", "Case=Gen|Gender=Neut|Number=Plur", "caelum", "2003240000"},
      // Verbs: conjugation from the class, the irregular ones by lemma.
      {"first conjugation, present passive", "VERB", "B1",
       "Aspect=Imp|Mood=Ind|Number=Plur|Person=3|Tense=Pres|VerbForm=Fin|Voice=Pass", "appello", "1100206211"},
      {"deponent: a lemma in -or", "VERB", "B3",
       "Aspect=Imp|Mood=Ind|Number=Sing|Person=3|Tense=Pres|VerbForm=Fin|Voice=Pass", "labor", "1300103311"},
      {"deponent: voice d of nine-position tags", "VERB", "v3spia---",
       "Mood=Ind|Number=Sing|Person=3|Tense=Pres|VerbForm=Fin|Voice=Pass", "loquor1", "1000103311"},
      {"compound of sum", "VERB", "B6", "Mood=Sub|Number=Plur|Person=1|Tense=Past|Aspect=Imp|VerbForm=Fin|Voice=Act",
       "possum", "1700204132"},
      {"compound of fero", "VERB", "B6", "Mood=Ind|Number=Sing|Person=3|Tense=Fut|VerbForm=Fin|Voice=Act", "affero",
       "1900103114"},
      {"compound of eo, perfect", "VERB", "B6",
       "Aspect=Perf|Mood=Ind|Number=Sing|Person=1|Tense=Past|VerbForm=Fin|Voice=Act", "redeo", "1600101115"},
      {"volo", "VERB", "B6", "Mood=Sub|Number=Sing|Person=2|Tense=Pres|VerbForm=Fin|Voice=Act", "uolo", "1800102131"},
      {"irregular verb of unknown type", "VERB", "B6", "Mood=Ind|Number=Sing|Person=3|Tense=Pres|VerbForm=Fin",
       "edo", "1000103011"},
      {"conjugation from InflClass", "VERB", "V-", "InflClass=LatI2|Mood=Imp|Number=Plur|Person=2|Tense=Pres|VerbForm=Fin|Voice=Act",
       "capio", "1500205121"},
      {"imperfect: Past with Imp", "VERB", "B2",
       "Aspect=Imp|Mood=Ind|Number=Sing|Person=3|Tense=Past|VerbForm=Fin|Voice=Act", "doceo", "1200103112"},
      {"future perfect: Fut with Perf", "VERB", "B3",
       "Aspect=Perf|Mood=Ind|Number=Plur|Person=2|Tense=Fut|VerbForm=Fin|Voice=Act", "dico", "1300205118"},
      {"pluperfect subjunctive", "VERB", "B2", "Mood=Sub|Number=Sing|Person=3|Tense=Pqp|VerbForm=Fin|Voice=Act",
       "sedeo", "1200103136"},
      {"Past without aspect stays unknown", "VERB", "V-", "Mood=Ind|Number=Sing|Person=3|Tense=Past|VerbForm=Fin",
       "facio", "1000103010"},
      {"present participle: third declension", "VERB", "B2",
       "Aspect=Imp|Case=Nom|Gender=Masc|Number=Sing|VerbForm=Part|Voice=Act", "uideo", "1231110151"},
      {"perfect participle, feminine", "VERB", "B3",
       "Aspect=Perf|Case=Abl|Gender=Fem|InflClass[nominal]=IndEurA|Number=Sing|VerbForm=Part|Voice=Pass", "mitto",
       "1312160255"},
      {"gerund of an active verb is active", "VERB", "B1",
       "Aspect=Prosp|Case=Gen|InflClass[nominal]=IndEurO|Number=Sing|VerbForm=Ger|Voice=Pass", "remeo", "1120040170"},
      {"gerundive: passive, no tense", "VERB", "B3",
       "Aspect=Prosp|Case=Nom|Gender=Fem|InflClass[nominal]=IndEurA|Number=Sing|VerbForm=Gdv|Voice=Pass", "colo",
       "1312110260"},
      {"supine", "VERB", "B3", "Case=Abl|VerbForm=Sup|Voice=Act", "facio", "1340060180"},
      {"gerund written as a participle: mood d of nine-position tags", "VERB", "v---d--g-",
       "Aspect=Prosp|Case=Gen|Gender=Neut|Number=Sing|VerbForm=Part|Voice=Pass", "loquor", "1020040370"},
      {"gerundive written as a participle: mood g of nine-position tags", "VERB", "v-s-gpfn-",
       "Aspect=Prosp|Case=Nom|Gender=Fem|Number=Sing|VerbForm=Part|Voice=Pass", "deleo", "1012110260"},
      {"perfect infinitive", "VERB", "B1", "Aspect=Perf|VerbForm=Inf|Voice=Act", "amo", "1100000195"},
      {"sum has no voice", "AUX", "B6", "Aspect=Imp|Mood=Ind|Number=Plur|Person=3|Tense=Pres|VerbForm=Fin", "sum",
       "1700206011"},
      // Adjectives: degree and the declension of the form.
      {"first-class adjective, feminine", "ADJ", "C1", "Case=Nom|Degree=Pos|Gender=Fem|Number=Sing", "bonus",
       "5112110000"},
      {"superlative of the second class, masculine form", "ADJ", "C4",
       "Case=Nom|Degree=Abs|Gender=Masc|InflClass=IndEurO|Number=Plur", "fortis", "5321210000"},
      {"comparative", "ADJ", "C1", "Case=Abl|Degree=Cmp|Gender=Masc|InflClass=IndEurX|Number=Sing", "magnus",
       "5231160000"},
      {"indeclinable class", "ADJ", "C6", "Degree=Pos", "necesse", "5160000000"},
      {"ordinal", "ADJ", "D2", "Case=Acc|Degree=Pos|Gender=Fem|NumType=Ord|Number=Sing", "tertius", "5412130000"},
      {"ordinal comparative", "ADJ", "D2", "Case=Nom|Degree=Cmp|Gender=Masc|NumType=Ord|Number=Sing", "prior",
       "5531110000"},
      {"ordinal without LASLA class", "NUM", "Mo", "Case=Abl|NumType=Ord|Gender=Masc|Number=Sing", "primus",
       "5401160000"},
      // Determiners and pronouns.
      {"cardinal", "NUM", "D1", "Case=Acc|Gender=Fem|NumType=Card|Number=Plur", "tres", "3702230000"},
      {"personal pronoun: person with number", "PRON", "E", "Case=Acc|Number=Plur|Person=1|PronType=Prs", "ego",
       "4700234000"},
      {"reflexive", "PRON", "G", "Case=Acc|Number=Sing|Person=3|PronType=Prs|Reflex=Yes", "sui", "4700133000"},
      {"possessive: Person[psor] is not a person", "DET", "F",
       "Case=Abl|Gender=Fem|Number=Sing|Number[psor]=Plur|Person[psor]=1|Poss=Yes|PronType=Prs", "noster",
       "3102160000"},
      {"demonstrative determiner", "DET", "I", "Case=Nom|Gender=Masc|Number=Plur|PronType=Dem", "hic", "3201210000"},
      {"relative pronoun", "PRON", "J", "Case=Gen|Gender=Fem|Number=Plur|PronType=Rel", "qui", "4302240000"},
      {"interrogative", "PRON", "K", "Case=Nom|Gender=Masc|Number=Sing|PronType=Int", "quis", "4401110000"},
      {"indefinite without LASLA class", "PRON", "Px", "Case=Nom|Gender=Neut|Number=Sing|PronType=Ind", "aliquis",
       "4603110000"},
      // Invariable words.
      {"adverb, comparative", "ADV", "M", "Degree=Cmp", "ample", "6200000000"},
      {"relative adverb", "SCONJ", "N", "PronType=Rel", "ut", "6600000000"},
      {"interrogative particle", "PART", "O", "", "ne", "6400000000"},
      {"negation", "PART", "P", "", "non", "6700000000"},
      {"negation without LASLA class", "PART", "Df", "Polarity=Neg", "non", "6700000000"},
      {"preposition", "ADP", "R", "AdpType=Prep", "in", "7000000000"},
      {"coordinating: enim is a conjunction", "PART", "S", "", "enim", "8100000000"},
      {"UPOS decides between coordinating and subordinating", "CCONJ", "T", "", "siue", "8100000000"},
      {"subordinating", "SCONJ", "T", "", "quod", "8200000000"},
      {"interjection", "INTJ", "U", "", "o", "9000000000"},
      {"foreign word", "X", "_", "", "kai", "0000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(conlluCodes(word(c.upos, c.xpos, c.feats, c.lemma)), c.codes);
  }
  // The same participles named gerund and gerundive in MISC.
  const std::string_view participle =
      "Aspect=Prosp|Case=Gen|Gender=Neut|InflClass[nominal]=IndEurO|Number=Sing|VerbForm=Part|Voice=Pass";
  // FEATS alone cannot tell the two apart here, as both words have the same string with
  // VerbForm=Part. TraditionalMood in MISC decides.
  ConlluWord gerund = word("VERB", "B3", participle, "nascor");
  gerund.misc = "LiLaflcat=v3|TraditionalMood=Gerundium";
  // A gerund loses the gender and number its FEATS give: after the declension 2 come 0, 0 and the
  // genitive 4. The lemma in -or makes the voice 3, deponent.
  EXPECT_EQ(conlluCodes(gerund), "1320040370");
  ConlluWord gerundive = word("VERB", "B3", participle, "dico");
  gerundive.misc = "TraditionalMood=Gerundivum";
  // The gerundive keeps neuter 3 and singular 1 before the genitive 4, and its voice is passive,
  // 2.
  EXPECT_EQ(conlluCodes(gerundive), "1323140260");
}

// Makes a sentence of words built one by one. They are renumbered from 1 in the order given,
// because word() gives them the same id and a head refers to a word by its id.
ConlluSentence sentence(std::vector<ConlluWord> words) {
  ConlluSentence s;
  for (std::size_t i = 0; i < words.size(); ++i) words[i].id = static_cast<int>(i + 1);
  s.words = std::move(words);
  return s;
}

TEST(ConlluCompoundTenses, ParticipleTakesTheWholeFormAndTheAuxiliaryIs1A) {
  // The classes Y3 here and Z3 on the auxiliaries below mark the two halves of a compound form, so
  // these words need no deprel.
  const ConlluWord participle = word("VERB", "Y3",
                                     "Aspect=Perf|Case=Nom|Gender=Fem|InflClass[nominal]=IndEurA|Number=Sing|"
                                     "VerbForm=Part|Voice=Pass",
                                     "diuido");
  const ConlluWord noun = word("NOUN", "A1", "Case=Nom|Gender=Fem|Number=Sing", "gallia");
  struct Case {
    const char* name;
    ConlluWord aux;
    const char* participle;  // expected codes
    const char* auxiliary;
  };
  // Mood, person and tense of the whole form come from the auxiliary, each tense moved to its
  // perfect: present gives 5, imperfect 6, future 8. The gender, number, case and passive voice
  // stay the participle's own. With the plural future, 1312116218 therefore has singular 1 in the
  // number and 6 in the person. The auxiliary keeps its own analysis, with A in place of the 7 of
  // sum.
  const std::vector<Case> cases = {
      {"present auxiliary: perfect", word("AUX", "Z3", "Mood=Ind|Number=Sing|Person=3|Tense=Pres|VerbForm=Fin", "sum"),
       "1312113215", "1A00103011"},
      {"imperfect auxiliary: pluperfect",
       word("AUX", "Z3", "Aspect=Imp|Mood=Sub|Number=Sing|Person=3|Tense=Past|VerbForm=Fin", "sum"), "1312113236",
       "1A00103032"},
      {"future auxiliary: future perfect",
       word("AUX", "Z3", "Mood=Ind|Number=Plur|Person=3|Tense=Fut|VerbForm=Fin", "sum"), "1312116218",
       "1A00206014"},
      {"infinitive auxiliary: perfect infinitive", word("AUX", "Z3", "Aspect=Imp|VerbForm=Inf", "sum"), "1312110295",
       "1A00000091"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MappedWord> out;
    // The auxiliary stands before the participle and a noun precedes both, so the link has to be
    // found backwards too and must not fall on a neighbour that is no auxiliary.
    conlluMapSentence(sentence({noun, c.aux, participle}), out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].codes, "2012110000");
    EXPECT_EQ(out[2].codes, c.participle);
    // linkTo is the auxiliary's index in the sentence, counted from 0, and -1 means no link. The
    // link goes one way, from participle to auxiliary.
    EXPECT_EQ(out[2].linkTo, 1);
    EXPECT_EQ(out[1].codes, c.auxiliary);
    EXPECT_EQ(out[1].linkTo, -1);
  }
}

TEST(ConlluCompoundTenses, AuxiliaryFromTheSourceOnly) {
  // The blocks share words but change one condition each: the mood of the auxiliary, its absence,
  // or the relation that marks it.
  const ConlluWord future = word("VERB", "Y3", "Aspect=Prosp|Case=Nom|Gender=Masc|Number=Sing|VerbForm=Part|Voice=Act",
                                 "facio");
  const ConlluWord finiteSum = word("AUX", "Z3", "Mood=Sub|Number=Sing|Person=1|Tense=Pres|VerbForm=Fin", "sum");
  const ConlluWord infinitiveSum = word("AUX", "Z3", "VerbForm=Inf", "sum");
  {
    SCOPED_TRACE("future participle with a finite sum: a periphrasis, sum stays a verb");
    std::vector<MappedWord> out;
    conlluMapSentence(sentence({future, finiteSum}), out);
    // The codes equal those of the participle mapped alone, so it takes no person or mood from
    // sum. It is linked to it all the same.
    EXPECT_EQ(out[0].codes, conlluCodes(future));
    EXPECT_EQ(out[0].linkTo, 1);
    EXPECT_EQ(out[1].codes, "1700101031");
  }
  {
    SCOPED_TRACE("future participle with esse: future infinitive");
    std::vector<MappedWord> out;
    conlluMapSentence(sentence({future, infinitiveSum}), out);
    // The last two characters are mood and tense: 9 for the infinitive and 4 for the future.
    // Unlike the finite sum above, esse joins the participle in one form and is marked 1A.
    EXPECT_EQ(out[0].codes.substr(8), "94");
    EXPECT_EQ(out[1].codes.substr(0, 2), "1A");
  }
  {
    SCOPED_TRACE("a participle without auxiliary stays a participle");
    std::vector<MappedWord> out;
    ConlluWord perfect = word("VERB", "Y1", "Aspect=Perf|Case=Nom|Gender=Masc|Number=Sing|VerbForm=Part|Voice=Pass",
                              "amo");
    conlluMapSentence(sentence({perfect}), out);
    // Mood 5 and tense 5 with no person: a perfect participle. The class Y1 alone does not make a
    // compound, there being no auxiliary to link to.
    EXPECT_EQ(out[0].codes, "1121110255");
    EXPECT_EQ(out[0].linkTo, -1);
  }
  {
    SCOPED_TRACE("an aux relation marks the auxiliary in treebanks without LASLA classes");
    ConlluWord part = word("VERB", "V-", "Case=Nom|Gender=Masc|Number=Sing|Tense=Past|VerbForm=Part|Voice=Pass",
                           "mitto");
    ConlluWord aux = word("AUX", "V-", "Mood=Ind|Number=Sing|Person=3|Tense=Pres|VerbForm=Fin", "sum");
    aux.deprel = "aux:pass";
    // Head 1 is the participle's id, as sentence() numbers from 1, while the link found from it is
    // the auxiliary's index, counted from 0.
    aux.head = 1;
    // The same word with the same head, where only the relation differs, so the result below
    // depends on "cop" and nothing else.
    ConlluWord copula = aux;
    copula.deprel = "cop";
    std::vector<MappedWord> out;
    conlluMapSentence(sentence({part, aux}), out);
    EXPECT_EQ(out[0].linkTo, 1);
    // The last four characters are person 3, passive 2, indicative 1 and perfect 5, the finite
    // form made with the auxiliary.
    EXPECT_EQ(out[0].codes.substr(6), "3215");
    EXPECT_EQ(out[1].codes, "1A00103011");
    // out still holds the first sentence's words. Mapping has to replace them and not add to them,
    // or the link checked next would be the old one.
    conlluMapSentence(sentence({part, copula}), out);
    EXPECT_EQ(out[0].linkTo, -1);
    EXPECT_EQ(out[1].codes.substr(0, 2), "17");
  }
}

TEST(ConlluKeys, NormaliseLemmasAndCountEveryChange) {
  struct Case {
    const char* lemma;
    const char* form;
    const char* key;
    // A pointer to a member, so that each case names the counter it expects to move and one loop
    // can read them.
    std::uint64_t TextChanges::*counter;  // the change counted, or null
  };
  // An empty lemma, "_", falls back on the form, and if no usable character is left the key is "0"
  // and so never empty. Homograph numbers are dropped with or without "#". The last lemma has 26
  // letters and its key 25: j becomes i, and z is cut.
  const std::vector<Case> cases = {
      {"gallia", "Gallia", "gallia", nullptr},
      {"sum1", "est", "sum", &TextChanges::homographNumbers},
      {"qui#2", "quae", "qui", &TextChanges::homographNumbers},
      {"Caesar", "Caesar", "caesar", &TextChanges::capitals},
      {"jam", "jam", "iam", &TextChanges::jAsI},
      {"\xC4\x81mor", "amor", "amor", &TextChanges::transliterated},          // ā
      {"\xE1\xBC\x80\xCE\xAE\xCF\x81", "aer", "aer", &TextChanges::transliterated},  // ἀήρ
      {"\xC3\xA9t\xC3\xA9", "ete", "\x82t\x82", nullptr},                     // é is in the code page
      {"res publica", "res publica", "res_publica", &TextChanges::replaced},
      {"a/b.c{d}", "x", "abcd", &TextChanges::replaced},
      {"?!", "", "0", &TextChanges::replaced},
      {"_", "Nihil", "nihil", &TextChanges::emptyLemmas},
      {"abcdefghijklmnopqrstuvwxyz", "x", "abcdefghiiklmnopqrstuvwxy", &TextChanges::cut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lemma);
    TextChanges changes;
    EXPECT_EQ(conlluKey(c.lemma, c.form, changes), c.key);
    // A change is counted once for a key and not once for a character: "a/b.c{d}" loses four
    // characters and counts 1. Where no counter is named, the sum over the key changes must stay
    // 0.
    if (c.counter) EXPECT_EQ(changes.*(c.counter), 1u);
    else EXPECT_EQ(changes.keyTotal(), 0u);
  }
}

TEST(ConlluKeys, NoByteOfAKeyEndsIt) {
  // Passed because conlluKey needs it. The counts are not looked at here, only the keys.
  TextChanges changes;
  // ß and α are the key-ending bytes E1h and E0h of the code page.
  EXPECT_EQ(conlluKey("stra\xC3\x9F" "e", "x", changes), "strasse");
  // The Greek letters are transliterated before any code page byte is chosen for them. Written as
  // E0h, the alpha would end the key at its first byte.
  EXPECT_EQ(conlluKey("\xCE\xB1\xCE\xB2", "x", changes), "ab");
}

TEST(ConlluText, TransliteratesWhatTheCodePageLacks) {
  std::uint64_t changed = 0;
  // "æ" exists in the code page as 91h and is kept. "œ", the curved apostrophe and the long dash
  // do not and become "oe", "'" and "-".
  EXPECT_EQ(conlluToCp437("C\xC3\xA6sar \xC5\x93" "dipus \xE2\x80\x99" "a\xE2\x80\x94" "b", changed),
            "C\x91sar oedipus 'a-b");
  // Three characters were replaced. "œ" counts once although it gives two letters, and "æ" is
  // converted without being counted.
  EXPECT_EQ(changed, 3u);
}

}  // namespace

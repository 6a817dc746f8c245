// The conllu command on small CoNLL-U fixtures: the text, parts, pages and
// references it writes, the compressed inputs, the catalogue, and a failed
// import that leaves the older corpus whole.
#include <gtest/gtest.h>

#if defined(SERMOTA_HAVE_ZLIB) && defined(SERMOTA_HAVE_LZMA)
#include <lzma.h>
#include <zlib.h>
// Defined only when both libraries are present, so the two packing helpers and the test of
// compressed files are compiled together or not at all.
#define SERMOTA_COMPRESSED_INPUTS 1
#endif

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "conllu_import.h"
#include "conllu_reader.h"
#include "prep/prep_support.h"
#include "prep_tool.h"

namespace {

using prep_test::readBytes;
using prep_test::ScratchDir;
using prep_test::writeBytes;

// A word line: ID FORM LEMMA UPOS XPOS FEATS HEAD DEPREL DEPS MISC.
std::string w(const std::string& id, const std::string& form, const std::string& lemma, const std::string& upos,
              const std::string& xpos = "_", const std::string& feats = "_", const std::string& misc = "_",
              const std::string& head = "_", const std::string& deprel = "_") {
  // The arguments do not follow the column order: misc comes before head and deprel, which few
  // callers give. DEPS is fixed at "_", so a line has ten columns.
  return id + "\t" + form + "\t" + lemma + "\t" + upos + "\t" + xpos + "\t" + feats + "\t" + head + "\t" + deprel +
         "\t_\t" + misc + "\n";
}

// A sentence of a treebank with punctuation, a multi-word token, a form
// holding a full stop, and a compound perfect marked by an aux relation.
std::string sentenceOne() {
  // HEAD 2 with aux:pass on "est" points back to "divisa" and makes the pair a compound perfect.
  // The 5-6 line has to come before words 5 and 6, since it announces the group they belong to.
  // Three lemmas have a capital: Gallia and Marcus here, and Roma in sentenceTwo, which gives the
  // count of lowered lemmas that the first test expects.
  return "# newdoc id = doc_one\n# sent_id = s1\n" +
         w("1", "Gallia", "Gallia", "PROPN", "_", "Case=Nom|Gender=Fem|Number=Sing") +
         w("2", "divisa", "divido", "VERB", "_",
           "Case=Nom|Gender=Fem|Number=Sing|Tense=Past|VerbForm=Part|Voice=Pass") +
         w("3", "est", "sum", "AUX", "_", "Mood=Ind|Number=Sing|Person=3|Tense=Pres|VerbForm=Fin", "SpaceAfter=No",
           "2", "aux:pass") +
         w("4", ",", ",", "PUNCT") + "5-6\tnobiscum\t_\t_\t_\t_\t_\t_\t_\t_\n" +
         w("5", "nobis", "ego", "PRON", "_", "Case=Abl|Number=Plur|Person=1|PronType=Prs") +
         w("6", "cum", "cum", "ADP") + w("7", "M.", "Marcus", "PROPN", "_", "Case=Nom|Gender=Masc|Number=Sing") +
         w("8", "venit", "venio", "VERB", "_", "Mood=Ind|Number=Sing|Person=3|Tense=Pres|VerbForm=Fin|Voice=Act",
           "SpaceAfter=No") +
         w("9", ".", ".", "PUNCT") + "\n";
}

// No punctuation ends this sentence. What closes it in the corpus depends on its neighbours: after
// sentenceOne, which has punctuation, it is an invisible bar and not a full stop.
std::string sentenceTwo() {
  return "# newdoc id = doc_two\n# sent_id = s2\n" +
         w("1", "Roma", "Roma", "PROPN", "_", "Case=Nom|Gender=Fem|Number=Sing") +
         w("2", "manet", "maneo", "VERB", "_", "Mood=Ind|Number=Sing|Person=3|Tense=Pres|VerbForm=Fin|Voice=Act") +
         "\n";
}

// LASLA-like: no punctuation, citations in MISC, classes in XPOS.
std::string laslaFile(int book, int chapters, int sentencesPerChapter) {
  // The header names an eleventh column, LILA:FLCAT, which w() does not write. It is added to each
  // word line below.
  std::string t = "# global.columns = ID FORM LEMMA UPOS XPOS FEATS HEAD DEPREL DEPS MISC LILA:FLCAT\n";
  // Runs on across chapters, so that sentence ids stay distinct within a file.
  int n = 0;
  for (int c = 1; c <= chapters; ++c)
    for (int s = 1; s <= sentencesPerChapter; ++s) {
      // Book 1, chapter 3, paragraph 1 gives "Liber_1,Capitulum_3,Paragraphus_1", which the
      // importer turns into the label 1.3.1.
      const std::string cite = "CitationHierarchy=Liber_" + std::to_string(book) + ",Capitulum_" + std::to_string(c) +
                               ",Paragraphus_" + std::to_string(s);
      t += "# sent_id = X-" + std::to_string(++n) + "\n";
      t += w("1", "urbibus", "urbs", "NOUN", "A3", "Case=Abl|Gender=Fem|Number=Plur", cite);
      // The last character of t is the newline that w() has just written, so inserting at size - 1
      // puts the eleventh column at the end of that same line.
      t.insert(t.size() - 1, "\tn3");
      t += w("2", "capitur", "capio", "VERB", "B5", "Mood=Ind|Number=Sing|Person=3|Tense=Pres|VerbForm=Fin|Voice=Pass",
             cite);
      t.insert(t.size() - 1, "\tv5");
      t += "\n";
    }
  return t;
}

// What one run of the tool leaves behind: its exit status and the text of its two streams. The
// status stays -1 until Prep_Main has returned.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the command inside the test process by calling Prep_Main with "conllu" put before the
// arguments. The arguments keep their order, which matters because --part applies to the files
// after it.
Outcome conllu(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Outcome r;
  r.status = Prep_Main([&] {
    std::vector<std::string> all{"conllu"};
    all.insert(all.end(), args.begin(), args.end());
    return all;
  }(), out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Runs the tool's own check command on a written corpus. A bad status is reported here with the
// tool's output, which the caller's comparison of the status alone would not show.
int check(const std::string& base) {
  std::ostringstream out, err;
  const int status = Prep_Main({"check", base}, out, err);
  if (status != prepExitOk) ADD_FAILURE() << out.str() << err.str();
  return status;
}

#ifdef SERMOTA_COMPRESSED_INPUTS
std::string gzipped(const std::string& text) {
  // The zeroed structure matters: deflateInit2 reads the allocator fields, and null ones select
  // zlib's own allocator.
  z_stream z{};
  // Adding 16 to the window bits asks zlib for a gzip header and trailer in place of its own
  // wrapper.
  EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // The buffer is sized for the worst case, so that a single deflate call with Z_FINISH can reach
  // Z_STREAM_END. With less room it would stop early and need a loop.
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 64, '\0');
  // The cast is there for the type of next_in, which is not const by default in zlib. deflate does
  // not write to its input.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  // Cuts the buffer from its worst-case size to the bytes written. Left in place, the zero padding
  // would follow the gzip member as stray data.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Packs the text as one complete .xz stream in a single call. The encoder moves pos from 0 to the
// number of bytes written, and the buffer is then cut to that length.
std::string xzed(const std::string& text) {
  std::string out(lzma_stream_buffer_bound(text.size()), '\0');
  std::size_t pos = 0;
  EXPECT_EQ(lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const std::uint8_t*>(text.data()),
                                    text.size(), reinterpret_cast<std::uint8_t*>(out.data()), &pos, out.size()),
            LZMA_OK);
  out.resize(pos);
  return out;
}

#endif

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

TEST(ConlluImport, WritesTheWordsPunctuationAndGroupsOfTheSource) {
  ScratchDir dir;
  writeBytes(dir.path() / "a.conllu", sentenceOne() + sentenceTwo());
  // The base name is given in small letters, but the files read below are named ESSAI: the tool
  // puts the corpus name in capitals.
  const Outcome r = conllu({dir.base("essai"), (dir.path() / "a.conllu").string()});
  ASSERT_EQ(r.status, prepExitOk) << r.err;
  const std::string tlm = readBytes(dir.path() / "ESSAI.TLM");
  // The participle takes the perfect and links to its auxiliary, coded 1A;
  // SpaceAfter=No keeps the comma on its word; the multi-word token is one
  // group; the abbreviation's full stop is escaped; the second sentence,
  // without final punctuation, ends with an invisible bar.
  EXPECT_TRUE(contains(tlm, "Gallia{gallia/2002110000} divisa{divido/1012113215@1} est{sum/1A00103011}, "
                            "nobiscum{{ego/4700264000}{cum/7000000000}} M^.{marcus/2001110000} "
                            "venit{venio/1000103111}.\r\n"))
      << tlm;
  EXPECT_TRUE(contains(tlm, "Roma{roma/2002110000} manet{maneo/1000103111}|\r\n")) << tlm;
  // The first 37 characters are 32 of tags (7 + 7 + 11 + 7) and five of text. There is no Epr tag,
  // since these words carry no citation.
  EXPECT_EQ(tlm.substr(0, 37), "<Epg=1><Prt=1><Erf=10110><Elg=1>Galli");
  // A line of the parts file holds the part's name, its short name and its number. With no option
  // given, the names come from the input file's name.
  EXPECT_EQ(readBytes(dir.path() / "ESSAI.PAR"), "a/a/Prt=1\r\n");
  EXPECT_EQ(check(dir.base("ESSAI")), prepExitOk);
  // The three are the lemmas Gallia, Marcus and Roma, whose keys are written in small letters.
  EXPECT_TRUE(contains(r.out, "3 mises en minuscules")) << r.out;
}

// Tokens a large treebank writes oddly are still one visible word each: a
// multi-word token whose first id is repeated where its first word should
// be, and a form holding a space (an editor's supplement and its word).
TEST(ConlluImport, EachTokenOfTheSourceStaysOneVisibleWord) {
  ScratchDir dir;
  // The range says 1-2, but its first word is numbered 2 like the second. Both must still be taken
  // into the group, or "etsi" would be followed by a stray visible "si".
  writeBytes(dir.path() / "a.conllu", "# sent_id = s1\n1-2\tetsi\t_\t_\t_\t_\t_\t_\t_\t_\n" +
                                          w("2", "si", "si", "SCONJ", "T") + w("2", "si", "si", "SCONJ", "T") +
                                          w("3", "<prius> quam", "priusquam", "SCONJ", "T") +
                                          w("4", "uereor", "uereor", "VERB", "B2") + "\n");
  const Outcome r = conllu({"--no-build", dir.base("essai"), (dir.path() / "a.conllu").string()});
  ASSERT_EQ(r.status, prepExitOk) << r.err;
  const std::string tlm = readBytes(dir.path() / "ESSAI.TLM");
  // Chevrons would read as tags in the corpus text, so they become square brackets. The space
  // inside the form becomes "+", which keeps the two pieces one word with one analysis.
  EXPECT_TRUE(contains(tlm, "etsi{{si/8200000000}{si/8200000000}} [prius]+quam{priusquam/8200000000} uereor{"))
      << tlm;
  EXPECT_TRUE(contains(r.out, "1 espaces")) << r.out;
}

#ifdef SERMOTA_COMPRESSED_INPUTS
TEST(ConlluImport, CompressedFilesGiveTheSameCorpus) {
  ScratchDir dir;
  const std::string text = sentenceOne() + sentenceTwo();
  writeBytes(dir.path() / "plain.conllu", text);
  // Two gzip members one after the other make a valid .gz file. zlib reports the end of the stream
  // after the first, so a reader has to start again on what remains.
  writeBytes(dir.path() / "packed.conllu.gz", gzipped(text) + gzipped(laslaFile(1, 1, 1)));
  writeBytes(dir.path() / "packed.conllu.xz", xzed(text));
  ASSERT_EQ(conllu({"--no-build", dir.base("PLAIN"), (dir.path() / "plain.conllu").string()}).status, prepExitOk);
  ASSERT_EQ(conllu({"--no-build", dir.base("XZ"), (dir.path() / "packed.conllu.xz").string()}).status, prepExitOk);
  ASSERT_EQ(conllu({"--no-build", dir.base("GZ"), (dir.path() / "packed.conllu.gz").string()}).status, prepExitOk);
  const std::string plain = readBytes(dir.path() / "PLAIN.TLM");
  // The texts can be compared byte for byte although the inputs have different names: the name of
  // a file goes into the parts file and not into the text.
  EXPECT_EQ(readBytes(dir.path() / "XZ.TLM"), plain);
  // The second gzip member is read too.
  EXPECT_TRUE(contains(readBytes(dir.path() / "GZ.TLM"), plain.substr(40, 100)));
  // "urbibus" occurs only in the second member, so finding it shows that reading went on past the
  // first.
  EXPECT_TRUE(contains(readBytes(dir.path() / "GZ.TLM"), "urbibus{urbs/2032260000}"));
  // --no-build writes the text, the parts and the contents only.
  EXPECT_FALSE(prep_test::fs::exists(dir.path() / "PLAIN.ALP"));
  EXPECT_TRUE(prep_test::fs::exists(dir.path() / "PLAIN.TAB"));

  // Damaged streams are refused with the file's name.
  std::string broken = xzed(text);
  // An .xz stream ends with an index and a footer. Half of it has neither, so the decoder runs out
  // of input before the end of the stream.
  broken.resize(broken.size() / 2);
  writeBytes(dir.path() / "broken.conllu.xz", broken);
  std::string badGzip = gzipped(text);
  // An exclusive or with a nonzero value is certain to change the byte. The length stays the same,
  // so this is a corrupted stream and not a shortened one.
  badGzip[badGzip.size() / 2] ^= 0x55;
  writeBytes(dir.path() / "broken.conllu.gz", badGzip);
  for (const char* name : {"broken.conllu.xz", "broken.conllu.gz"}) {
    SCOPED_TRACE(name);
    const Outcome r = conllu({dir.base("BAD"), (dir.path() / name).string()});
    // A damaged container gives prepExitFailure, whereas a readable text with faulty lines gives
    // prepExitFaults, as AFailedImportLeavesTheOlderCorpusWhole shows.
    EXPECT_EQ(r.status, prepExitFailure);
    EXPECT_TRUE(contains(r.err, name)) << r.err;
    // The start of a damaged stream may well decode, yet no text may be left from it.
    EXPECT_FALSE(prep_test::fs::exists(dir.path() / "BAD.TLM"));
  }
}
#endif

TEST(ConlluImport, StandardInputIsReadForADash) {
  // Standard input has to be redirected into a real process, which conllu() cannot do as it runs
  // inside the test. Without the path of the built executable the test is skipped and does not
  // fail.
  const char* build = std::getenv("SERMOTA_BUILD_DIR");
  if (build == nullptr || !prep_test::fs::exists(prep_test::fs::path(build) / "sermota-prep"))
    GTEST_SKIP() << "the tool's executable is not known";
  ScratchDir dir;
  writeBytes(dir.path() / "a.conllu", sentenceOne() + sentenceTwo());
  ASSERT_EQ(conllu({"--no-build", dir.base("FILE"), (dir.path() / "a.conllu").string()}).status, prepExitOk);
  // The shell runs this line: the quotes keep paths with spaces whole, and "-" stands where the
  // input file would be.
  const std::string command = "'" + (prep_test::fs::path(build) / "sermota-prep").string() + "' conllu --no-build '" +
                              dir.base("PIPE") + "' - < '" + (dir.path() / "a.conllu").string() + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(readBytes(dir.path() / "PIPE.TLM"), readBytes(dir.path() / "FILE.TLM"));
  // Standard input has no file name to name the part after, so the part is called "entree". The
  // texts are equal all the same.
  EXPECT_EQ(readBytes(dir.path() / "PIPE.PAR").substr(0, 7), "entree/");
}

TEST(ConlluImport, WithoutPunctuationAFullStopEndsEachSentenceAndPagesFollowTheCitation) {
  ScratchDir dir;
  // Three chapters of two sentences of two words make 12 words on three pages. The second book has
  // one chapter of three sentences, so 6 words on one page.
  writeBytes(dir.path() / "Auteur_Oeuvre_Liv1.conllup", laslaFile(1, 3, 2));
  writeBytes(dir.path() / "Auteur_Oeuvre_Liv2.conllup", laslaFile(2, 1, 3));
  const Outcome r = conllu({"--title", "Auteur, œuvre", dir.base("AUT"), (dir.path() / "Auteur_Oeuvre_Liv1.conllup").string(),
                        (dir.path() / "Auteur_Oeuvre_Liv2.conllup").string()});
  ASSERT_EQ(r.status, prepExitOk) << r.err;
  const std::string tlm = readBytes(dir.path() / "AUT.TLM");
  // One page per chapter, the paragraph as the reference's label, a full
  // stop after each sentence, every sentence on a line of its own.
  EXPECT_TRUE(contains(tlm,
                       "<Epg=1><Prt=1><Erf=20111><Epr=1.1.1><Elg=1>urbibus{urbs/2032260000} "
                       "capitur{capio/1500103211}.\r\n<Epr=1.1.2><Elg=2>urbibus{urbs/2032260000} "))
      << tlm;
  EXPECT_TRUE(contains(tlm, "<Epg=3><Prt=1><Erf=20111><Epr=1.3.1><Elg=1>"));
  // Page numbers run on from one part to the next: the second book's only chapter is page 4, and
  // there is no page 5.
  EXPECT_TRUE(contains(tlm, "<Epg=4><Prt=2><Erf=20111><Epr=2.1.1><Elg=1>"));
  EXPECT_FALSE(contains(tlm, "<Epg=5>"));
  // Underscores of the file name become spaces, the extension is dropped, and the last word serves
  // as the short name.
  EXPECT_EQ(readBytes(dir.path() / "AUT.PAR"), "Auteur Oeuvre Liv1/Liv1/Prt=1\r\nAuteur Oeuvre Liv2/Liv2/Prt=2\r\n");
  // The byte 85h is "à" in code page 437. A part of several pages is given as a range, a part of
  // one page in the singular.
  EXPECT_EQ(readBytes(dir.path() / "AUT.TAB"),
            "Auteur Oeuvre Liv1 : pages 1 \x85 3\r\nAuteur Oeuvre Liv2 : page 4\r\n");
  // The statistics table counts each file's words in its part.
  const std::string sta = readBytes(dir.path() / "AUT.STA");
  // The number before the first slash is the first part's count of words, and the figure after the
  // asterisk below is the second's: 12 and 6.
  EXPECT_EQ(sta.substr(0, sta.find('/')), "12") << sta;
  EXPECT_TRUE(contains(sta, "*6/")) << sta;
  // Code page 437 has no "œ", so the title is written with "oe".
  EXPECT_EQ(readBytes(dir.path() / "CATAL.DAT"), "AUT\r\nAuteur, oeuvre\r\n");
  EXPECT_EQ(check(dir.base("AUT")), prepExitOk);

  // --page-sentences and --verse: pages of N sentences, " vers ".
  ASSERT_EQ(conllu({"--page-sentences", "4", "--verse", dir.base("AUT"),
                    (dir.path() / "Auteur_Oeuvre_Liv1.conllup").string()})
                .status,
            prepExitOk);
  const std::string paged = readBytes(dir.path() / "AUT.TLM");
  EXPECT_EQ(paged.substr(0, 25), "<Epg=1><Prt=1><Erf=10121>");
  // The first book has six sentences, so with four to a page the second page opens on the fifth,
  // which is chapter 3, paragraph 1. The label still comes from the citation although the pages no
  // longer do.
  EXPECT_TRUE(contains(paged, "<Epg=2><Prt=1><Erf=10121><Epr=1.3.1><Elg=1>"));
  EXPECT_FALSE(prep_test::fs::exists(dir.path() / "AUT.H2"));  // the older corpus's second part is gone
  EXPECT_EQ(check(dir.base("AUT")), prepExitOk);
}

// A citation is outside text too: whatever bytes it holds, the paragraph
// label it gives stays one tag of the text.
TEST(ConlluImport, ACitationHoldingBracesOrChevronsGivesALabelTheProgramReads) {
  ScratchDir dir;
  // The first citation has named levels in CitationHierarchy, the second is a plain Ref. Both
  // contain characters that open or close a tag or an analysis in the corpus text.
  writeBytes(dir.path() / "a.conllu",
             "# sent_id = a\n" + w("1", "rosa", "rosa", "NOUN", "A1", "_", "CitationHierarchy=Liber_<1>,Cap_{2},Par_3") +
                 "\n# sent_id = b\n" + w("1", "aqua", "aqua", "NOUN", "A1", "_", "Ref=A}B.C<D") + "\n");
  const Outcome r = conllu({"--no-build", dir.base("CITE"), (dir.path() / "a.conllu").string()});
  ASSERT_EQ(r.status, prepExitOk) << r.err;
  const std::string tlm = readBytes(dir.path() / "CITE.TLM");
  // Each level loses its name up to the underscore, and the levels are joined by full stops.
  // Chevrons become spaces and braces become round brackets, so "Liber_<1>,Cap_{2},Par_3" gives "
  // 1 .(2).3".
  EXPECT_TRUE(contains(tlm, "<Epr= 1 .(2).3>")) << tlm;
  EXPECT_TRUE(contains(tlm, "<Epr=A)B.C D>")) << tlm;
  EXPECT_EQ(check(dir.base("CITE")), prepExitOk);
}

TEST(ConlluImport, VerseCitationsGiveTheLineNumbersAndTheLines) {
  ScratchDir dir;
  // Builds one word cited by book and verse. The form serves as the lemma too, so each key below
  // equals its word.
  auto verse = [](const std::string& id, const std::string& form, int book, int line) {
    return w(id, form, form, "NOUN", "A1", "Case=Nom|Gender=Fem|Number=Sing",
             "CitationHierarchy=Liber_" + std::to_string(book) + ",Versus_" + std::to_string(line));
  };
  // Sentence 1 runs over verses 1 and 2; sentence 2 begins inside verse 2.
  const std::string text = "# sent_id = 1\n" + verse("1", "arma", 1, 1) + verse("2", "uirum", 1, 1) +
                           verse("3", "cano", 1, 2) + "\n# sent_id = 2\n" + verse("1", "troiae", 1, 2) +
                           verse("2", "qui", 1, 3) + "\n# sent_id = 3\n" + verse("1", "primus", 2, 7) + "\n";
  writeBytes(dir.path() / "aen.conllu", text);
  ASSERT_EQ(conllu({"--verse", "--no-build", dir.base("AEN"), (dir.path() / "aen.conllu").string()}).status,
            prepExitOk);
  // A change of verse inside a sentence only breaks the line, as before "cano". At the start of a
  // sentence the verse number is written in an Elg tag, hence Elg=2 before "troiae". The book
  // alone goes into Epr, and the passage to book 2 opens a new page, where the line number starts
  // from the citation's 7.
  EXPECT_EQ(readBytes(dir.path() / "AEN.TLM"),
            "<Epg=1><Prt=1><Erf=10121><Epr=1><Elg=1>arma{arma/2012110000} uirum{uirum/2012110000}\r\n"
            "cano{cano/2012110000}.\r\n"
            "<Elg=2>troiae{troiae/2012110000}\r\nqui{qui/2012110000}.\r\n"
            "<Epg=2><Prt=1><Erf=10121><Epr=2><Elg=7>primus{primus/2012110000}.\r\n");
}

TEST(ConlluImport, ASentenceTooLongForTheProgramIsCut) {
  ScratchDir dir;
  std::string text = "# sent_id = long\n";
  for (int i = 1; i <= 1900; ++i)
    text += w(std::to_string(i), "uerbum", "uerbum", "NOUN", "A2", "Case=Nom|Gender=Neut|Number=Sing");
  writeBytes(dir.path() / "long.conllu", text + "\n");
  const Outcome r = conllu({dir.base("LONG"), (dir.path() / "long.conllu").string()});
  ASSERT_EQ(r.status, prepExitOk) << r.err;
  const std::string tlm = readBytes(dir.path() / "LONG.TLM");
  // Nothing else in this corpus holds a full stop, neither a citation label nor an abbreviation,
  // so counting them counts the pieces of the sentence.
  EXPECT_EQ(std::count(tlm.begin(), tlm.end(), '.'), 3);  // 900 + 900 + 100 words
  // Three pieces come from two cuts, and it is the cuts that are reported.
  EXPECT_TRUE(contains(r.out, "2 coupées")) << r.out;
  const std::string sta = readBytes(dir.path() / "LONG.STA");
  // Cutting loses no word: the part still counts the 1900 that were given.
  EXPECT_EQ(sta.substr(0, sta.find('/')), "1900");
  EXPECT_EQ(check(dir.base("LONG")), prepExitOk);
}

TEST(ConlluImport, PartsByFileByDocumentOrByGroup) {
  ScratchDir dir;
  const std::string a = (dir.path() / "a.conllu").string(), b = (dir.path() / "b.conllu").string();
  writeBytes(a, sentenceOne() + sentenceTwo());
  writeBytes(b, laslaFile(1, 1, 1));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string par;
  };
  // By default the part takes the file's name. With --parts docs it takes the newdoc id, so
  // doc_one gives "doc one" with "one" as its short name. With --part the files that follow share
  // one part under the given name, where 82h is "é" in code page 437.
  const std::vector<Case> cases = {
      {"one part per file", {a, b}, "a/a/Prt=1\r\nb/b/Prt=2\r\n"},
      {"one part per document", {"--parts", "docs", a}, "doc one/one/Prt=1\r\ndoc two/two/Prt=2\r\n"},
      {"named groups", {"--part", "Cicéron", a, b}, "Cic\x82ron/Cic\x82ron/Prt=1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The base name is the same for each case, so the second and third imports replace the corpus
    // before them. It comes first because it must precede --part.
    std::vector<std::string> args = {dir.base("P")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome r = conllu(args);
    ASSERT_EQ(r.status, prepExitOk) << r.err;
    EXPECT_EQ(readBytes(dir.path() / "P.PAR"), c.par);
    EXPECT_EQ(check(dir.base("P")), prepExitOk);
  }
  // Thirteen parts are refused, with the way to group them.
  std::vector<std::string> many = {dir.base("P")};
  // The same file is given thirteen times. Parts are counted by argument, so a repeated file still
  // makes a part of its own.
  for (int i = 0; i < 13; ++i) many.push_back(b);
  const Outcome r = conllu(many);
  EXPECT_EQ(r.status, prepExitFailure);
  EXPECT_TRUE(contains(r.err, "13 parties")) << r.err;
  EXPECT_TRUE(contains(r.err, "--part NOM")) << r.err;
}

TEST(ConlluImport, AFailedImportLeavesTheOlderCorpusWhole) {
  ScratchDir dir;
  const std::string good = (dir.path() / "good.conllu").string(), bad = (dir.path() / "bad.conllu").string();
  writeBytes(good, sentenceOne());
  writeBytes(bad, sentenceTwo() + "1\tonly\tthree\n\n");
  ASSERT_EQ(conllu({"--title", "Premier", dir.base("C"), good}).status, prepExitOk);
  std::vector<std::pair<std::string, std::string>> before;
  // Inputs are left out of the snapshot because more of them are added to the folder below. What
  // remains is the corpus and its catalogue.
  for (const auto& e : prep_test::fs::directory_iterator(dir.path()))
    if (e.path().extension() != ".conllu") before.emplace_back(e.path().filename().string(), readBytes(e.path()));
  // directory_iterator gives entries in no fixed order, so both lists are sorted before they are
  // compared.
  std::sort(before.begin(), before.end());

  const std::string control = (dir.path() / "control.conllu").string();
  // The literal is split in two because "b" is a hexadecimal digit and would otherwise be read as
  // part of the escape.
  writeBytes(control, w("1", "a\x01" "b", "ab", "NOUN") + "\n");
  const std::string latin1 = (dir.path() / "latin1.conllu").string();  // not converted to UTF-8
  writeBytes(latin1, w("1", "r\xE9gina", "regina", "NOUN") + "\n");
  const std::string huge = (dir.path() / "huge.conllu").string();  // a word no sentence can hold
  writeBytes(huge, w("1", std::string(30000, 'a'), "a", "NOUN") + "\n");
  struct Case {
    std::string file;
    const char* place;
  };
  // A place is file, line and byte, counted from 1. In "1", tab, "a", 01h the control character is
  // byte 4. The form that is too long is reported at byte 3, where it begins, and a missing column
  // has a line but no byte.
  for (const Case& c : {Case{bad, "bad.conllu:6: "}, Case{control, "control.conllu:1:4: caract\xC3\xA8re de contr"},
                        Case{latin1, "latin1.conllu:1:4: octet 0xE9 hors de l'UTF-8"},
                        Case{huge, "huge.conllu:1:3: forme de 30000 octets"}}) {
    // The title differs from the first import's, so a catalogue updated before the input was found
    // faulty would show in the comparison.
    const Outcome r = conllu({"--title", "Second", dir.base("C"), c.file});
    EXPECT_EQ(r.status, prepExitFaults);
    EXPECT_TRUE(contains(r.err, c.place)) << r.err;
  }
  std::vector<std::pair<std::string, std::string>> after;
  for (const auto& e : prep_test::fs::directory_iterator(dir.path()))
    if (e.path().extension() != ".conllu") after.emplace_back(e.path().filename().string(), readBytes(e.path()));
  std::sort(after.begin(), after.end());
  // Names are compared with the bytes, so an added, removed or altered file makes the lists
  // differ.
  EXPECT_EQ(after, before);  // no temporary file left, no file changed, the catalogue untouched
}

TEST(ConlluImport, CatalogueLineIsAddedOnceAndItsTitleReplaced) {
  ScratchDir dir;
  const std::string a = (dir.path() / "a.conllu").string();
  writeBytes(a, sentenceTwo());
  // The catalogue exists before the import and describes another corpus, whose two lines must come
  // through untouched and stay first.
  writeBytes(dir.path() / "CATAL.DAT", "AUTRE\r\nUn autre corpus\r\n");
  ASSERT_EQ(conllu({"--title", "Première version", "--no-build", dir.base("rome"), a}).status, prepExitOk);
  // "rome" and "ROME" are one corpus, since names are put in capitals. The second run therefore
  // replaces the title and does not add another entry.
  ASSERT_EQ(conllu({"--title", "Seconde version", "--no-build", dir.base("ROME"), a}).status, prepExitOk);
  EXPECT_EQ(readBytes(dir.path() / "CATAL.DAT"), "AUTRE\r\nUn autre corpus\r\nROME\r\nSeconde version\r\n");
}

// The folder as a French command line of Windows gives it, one byte a letter
// ("Élèves"): the corpus and its catalogue are written into it.
TEST(ConlluImport, WritesIntoAFolderNamedWithAccents) {
  ScratchDir dir;
  // C9h and E8h are "É" and "è" in the Windows code page. Neither is followed by a continuation
  // byte, so the path is not valid UTF-8 and must not be refused for it.
  const std::string folder = dir.path().string() + "/\xC9l\xE8ves";
  prep_test::fs::create_directories(folder);
  const std::string a = (dir.path() / "a.conllu").string();
  writeBytes(a, sentenceTwo());
  const Outcome r = conllu({"--title", "Essai", folder + "/ROME", a});
  ASSERT_EQ(r.status, prepExitOk) << r.err;
  EXPECT_EQ(check(folder + "/ROME"), prepExitOk);
  // The catalogue lies beside the corpus, in the folder of the base name, and not in the folder of
  // the input.
  EXPECT_TRUE(prep_test::fs::exists(folder + "/CATAL.DAT"));
}

// A title and a part name typed on the command line: UTF-8, or the code page
// of Windows (one byte a letter), both written in code page 437.
TEST(ConlluImport, TitleAndPartNameInUtf8OrInTheCodePageOfWindows) {
  struct Case {
    const char* given;
    const char* written;
  };
  // Both spellings must give the same bytes: in code page 437 "é" is 82h, "É" is 90h and "è" is
  // 8Ah. E9h followed by "s" cannot be UTF-8, which tells the two apart. Inside an input file the
  // same byte is a fault.
  const Case cases[] = {
      {"C\xC3\xA9sar \xC3\x89l\xC3\xA8ves", "C\x82sar \x90l\x8Aves"},
      {"C\xE9sar \xC9l\xE8ves", "C\x82sar \x90l\x8Aves"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string a = (dir.path() / "a.conllu").string();
    writeBytes(a, sentenceTwo());
    const Outcome r = conllu({"--title", c.given, "--no-build", dir.base("rome"), "--part", c.given, a});
    ASSERT_EQ(r.status, prepExitOk) << r.err;
    EXPECT_EQ(readBytes(dir.path() / "CATAL.DAT"), std::string("ROME\r\n") + c.written + "\r\n") << c.given;
    EXPECT_TRUE(contains(readBytes(dir.path() / "ROME.PAR"), c.written)) << c.given;
  }
}

TEST(ConlluImport, RefusesWhatTheProgramCouldNotOpen) {
  ScratchDir dir;
  const std::string a = (dir.path() / "a.conllu").string();
  writeBytes(a, sentenceTwo());
  std::error_code noLink;  // links may be refused (Windows without the right)
  // The target is relative to the link's own folder, so the link points to itself and opening it
  // can never end at a file.
  prep_test::fs::create_symlink("boucle.conllu", dir.path() / "boucle.conllu", noLink);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  };
  // Each case ends in prepExitFailure and differs by its message. A missing file appears twice
  // because two pieces of the message are looked for. In the last case the base name comes after
  // --part, where it would be taken for one of the part's files.
  std::vector<Case> cases = {
      {"base name of nine characters", {dir.base("NEUFLETTR"), a}, "1 à 8 lettres"},
      {"base name with a dot", {dir.base("A.B"), a}, "1 à 8 lettres"},
      {"no input", {dir.base("A")}, "au moins un fichier"},
      {"missing file", {dir.base("A"), a + ".absent"}, "impossible d'ouvrir"},
      {"missing file said as such", {dir.base("A"), a + ".absent"}, "fichier introuvable"},
      {"folder", {dir.base("A"), dir.path().string()}, "c'est un dossier, pas un fichier"},
      {"missing folder", {(dir.path() / "nope" / "A").string(), a}, "n'existe pas"},
      {"unknown option", {"--pages", "3", dir.base("A"), a}, "option inconnue"},
      {"bad page size", {"--page-sentences", "0", dir.base("A"), a}, "--page-sentences"},
      {"corpus named after a part's files", {"--part", "Caesar", a, dir.base("A")}, "avant le premier --part"},
  };
  // Added only if the link could be made. Otherwise the path would be missing and give another
  // message.
  if (!noLink)
    cases.push_back(
        {"loop of links", {dir.base("A"), (dir.path() / "boucle.conllu").string()}, "trop de liens symboliques"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = conllu(c.args);
    EXPECT_EQ(r.status, prepExitFailure);
    EXPECT_TRUE(contains(r.err, c.message)) << r.err;
  }
}

// CoNLL-U Plus names its columns: they are read where the file puts them,
// and a file without the forms is refused.
TEST(ConlluReader, TakesTheColumnsWhereGlobalColumnsNamesThem) {
  // Here LEMMA comes after UPOS and there is no XPOS, so reading by the usual positions would put
  // "NOUN" in the lemma.
  const std::string text =
      "# global.columns = ID FORM UPOS LEMMA FEATS MISC LILA:FLCAT\n# sent_id = a\n"
      "1\turbibus\tNOUN\turbs\tCase=Abl|Number=Plur\tCitationHierarchy=Liber_1,Paragraphus_2\tn3\n\n";
  ConlluFile f;
  f.name = "plus.conllu";
  PrepFaults faults;
  ASSERT_TRUE(parseConllu(text, f, faults));
  ASSERT_EQ(f.sentences.size(), 1u);
  const ConlluWord& w = f.sentences[0].words[0];
  EXPECT_EQ(w.form, "urbibus");
  EXPECT_EQ(w.lemma, "urbs");
  EXPECT_EQ(w.upos, "NOUN");
  // A column the file does not have reads as "_", the same as an empty one.
  EXPECT_EQ(w.xpos, "_");
  EXPECT_EQ(conlluFeature(w.feats, "Case"), "Abl");
  // FEATS and MISC share the form key=value with "|" between pairs, so one function reads both. A
  // comma belongs to the value and does not end it.
  EXPECT_EQ(conlluFeature(w.misc, "CitationHierarchy"), "Liber_1,Paragraphus_2");

  ConlluFile noForm;
  noForm.name = "sans.conllu";
  PrepFaults refused;
  EXPECT_FALSE(parseConllu("# global.columns = ID LEMMA UPOS\n1\turbs\tNOUN\n\n", noForm, refused));
  ASSERT_EQ(refused.faultCount, 1u);
  EXPECT_EQ(formatFault(refused.faults[0]).substr(0, 29), "sans.conllu:1:1: global.colum");
}

TEST(ConlluReader, SplitsSentencesWordsAndMultiwordTokens) {
  // The first sentence is closed by a line holding only a carriage return, which has to count as
  // blank. The last line has two columns and is the one fault of the text.
  const std::string text = "# newdoc id = d1\n# newpar\n# sent_id = a\n" + w("1-2", "nihilne", "_", "_") +
                           w("1", "nihil", "nihil", "PRON") + w("2", "ne", "ne", "PART", "_", "_", "SpaceAfter=No") +
                           w("2.1", "x", "x", "X") + w("3", "?", "?", "PUNCT") + "\r\n" +
                           "# sent_id = b\n" + w("1", "et", "et", "CCONJ") + "\n" + "1\tshort\n";
  ConlluFile f;
  f.name = "t.conllu";
  PrepFaults faults;
  // The result is false because of the last line, yet the two sentences read before it are kept in
  // f.
  EXPECT_FALSE(parseConllu(text, f, faults));
  ASSERT_EQ(faults.faultCount, 1u);
  // Comments and blank lines count too: nine lines up to the first sentence's end and three for
  // the second put the short line at 13.
  EXPECT_EQ(formatFault(faults.faults[0]).substr(0, 14), "t.conllu:13: l");
  ASSERT_EQ(f.sentences.size(), 2u);
  const ConlluSentence& s = f.sentences[0];
  EXPECT_EQ(s.id, "a");
  EXPECT_EQ(s.newdoc, "d1");
  EXPECT_TRUE(s.newpar);
  ASSERT_EQ(s.words.size(), 3u);  // the empty node 2.1 is not a word
  EXPECT_FALSE(s.words[1].spaceAfter);
  ASSERT_EQ(s.multiwords.size(), 1u);
  EXPECT_EQ(s.multiwords[0].form, "nihilne");
  EXPECT_EQ(s.multiwords[0].last, 2);
  // A newpar mark holds for the sentence it precedes and is not carried to the next.
  EXPECT_FALSE(f.sentences[1].newpar);
  // The key has to match whole: Number[psor] is another feature, and asking for Number gives an
  // empty string where only Number[psor] is present.
  EXPECT_EQ(conlluFeature("Case=Abl|Number=Plur|Number[psor]=Sing", "Number"), "Plur");
  EXPECT_EQ(conlluFeature("Number[psor]=Sing", "Number"), "");
}

}  // namespace

// sermota-prep check: every fault of a text or of a part table, with its
// place; a clean corpus passes.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "prep_support.h"
#include "prep_tool.h"

using namespace prep_test;

namespace {

// Runs the check command in-process through Prep_Main on tiny corpora and searches its report for
// the expected places and messages. Each run writes a text and a part table into a scratch
// directory, and the table-driven tests reuse one directory, each case overwriting the last. The
// fault tables pair a spoiled input with one expected fault, while the other tests cover lengths
// exactly at the limits, a clean text and random bytes. The part table here is the default one, so
// the tags of a text may name Liv=1 or Liv=2, and Liv=3 names no part.
const char* const twoParts = "Livre un/I/Liv=1\r\nLivre deux/II/Liv=2\r\n";

struct CheckRun {
  int status;
  std::string out;
};

// Both files are rewritten on every call, so nothing of an earlier case remains in a shared
// directory. The tool receives the path without an extension. Its two streams are joined, standard
// output first, so a test need not know which one carries a fault.
CheckRun check(const ScratchDir& dir, const std::string& tlm, const std::string& par = twoParts) {
  writeBytes(dir.path() / "T.TLM", tlm);
  writeBytes(dir.path() / "T.PAR", par);
  std::ostringstream out, err;
  const int status = Prep_Main({"check", dir.base("T")}, out, err);
  return {status, out.str() + err.str()};
}

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// The message is a fragment to be found in the report, not the whole wording of the fault.
struct TextFault {
  const char* what;
  std::string tlm;
  int line, column;  // 0: no place given
  std::string message;
};

TEST(PrepCheck, TextFaultsAreReportedWithTheirPlace) {
  // A malformed annotation is placed at its opening brace (column 4 in "x a{a/2A}"), but a full
  // stop inside one at the stop itself. The 1001 words take 7 bytes each, about 7007 in all, so
  // that sentence passes the word limit while staying well under the 25600-byte block. In the long
  // page number, 78 spaces and "123" make 81 characters: cut at 80 it would read 12, and page 20
  // would then go forwards, so the expected fault proves the last digit is read.
  const TextFault cases[] = {
      {"tag left open", "<Epg=1 a{a/2}.\r\n", 1, 1, "balise non fermée"},
      {"tag without =", "<Epg>a{a/2}.\r\n", 1, 1, "balise sans « = »"},
      {"annotation cut by a line end", "a{a/2\r\nb{b/2}.\r\n", 1, 2, "annotation coupée par une fin de ligne"},
      {"annotation without /", "a{a2}.\r\n", 1, 2, "annotation sans « / »"},
      {"unknown part of speech", "a{a/X}.\r\n", 1, 2, "partie du discours « X » inconnue"},
      {"noun with a subtype", "x a{a/2A}.\r\n", 1, 4, "n'a pas de sous-type"},
      {"unknown conjugation", "a{a/1D}.\r\n", 1, 2, "conjugaison « D » inconnu"},
      {"unknown case", "a{a/2000080000}.\r\n", 1, 2, "cas « 8 » inconnu"},
      {"mood 4 does not exist", "a{a/100000004}.\r\n", 1, 2, "mode « 4 » inconnu"},
      {"linked offset too long", "a{a/2@12345}.\r\n", 1, 2, "décalage de mot lié « 12345 »"},
      {"part tag naming no part", "<Liv=3>a{a/2}.\r\n", 1, 1, "ne nomme aucune partie"},
      {"pages going backwards", "<Epg=2>a{a/2}. <Epg=1>b{b/2}.\r\n", 1, 16, "les numéros de page reculent"},
      {"page that is not a number", "<Epg=x>a{a/2}.\r\n", 1, 1, "numéro de page « x » invalide"},
      {"page beyond 16 bits", "<Epg=40000>a{a/2}.\r\n", 1, 1, "numéro de page « 40000 » invalide"},
      {"sentence longer than a block", "a{a/2}" + std::string(26000, ' ') + ".\r\n", 1, 1,
       "plus longue qu'un bloc de 25600 octets"},
      {"sentence of 1001 words", repeat("a{a/2} ", 1001) + ".\r\n", 1, 1, "phrase de 1001 mots"},
      {"group never closed", "a{{a/2} b{b/2}.\r\n", 1, 2, "groupe « {{ » jamais fermé"},
      {"group closed twice", "a{a/2}} b{b/2}.\r\n", 1, 7, "« }} » sans groupe"},
      {"star in an index word", "a{*a/2}.\r\n", 1, 2, "« * » dans le mot d'index"},
      {"index word of 26 characters", "a{abcdefghijklmnopqrstuvwxyz/2}.\r\n", 1, 2, "de plus de 25 caractères"},
      {"control character", "a{a/2}.\r\nb\x01{b/2}.\r\n", 2, 2, "caractère de contrôle 0x01"},
      {"end-of-file byte", "a{a/2}.\x1a\r\n", 1, 8, "caractère de contrôle 0x1A"},
      {"UTF-8 line", "a{a/2}.\r\n\xc3\xa9t\xc3\xa9{ete/2}.\r\n", 2, 1, "ligne en UTF-8"},
      {"words after the last sentence end", "a{a/2}. b{b/2}\r\n", 1, 8, "1 mot(s) après la dernière fin de phrase"},
      {"full stop inside an annotation", "a{a.b/2}.\r\n", 1, 4, "fin de phrase « . » dans une annotation"},
      {"> outside a tag", "a > b{b/2}.\r\n", 1, 3, "« > » hors d'une balise"},
      {"descriptor of 2 characters", "<Erf=11>a{a/2}.\r\n", 1, 1, "de moins de 4 caractères"},
      {"} without {", "a} b{b/2}.\r\n", 1, 2, "« } » sans « { »"},
      {"text ending inside a tag", "a{a/2}. <Epg=1", 1, 9, "fin du texte dans une balise"},
      {"text ending inside an annotation", "a{a/2}. b{b/", 1, 10, "fin du texte dans une annotation"},
      {"annotation without key", "a{/2}.\r\n", 1, 2, "annotation sans clé"},
      {"no annotated word", "Nihil.\r\n", 0, 0, "aucun mot annoté"},
      // One character past a limit is seen, and read with the rest.
      {"tag name of 81 characters", "<" + std::string(81, 'n') + "=1>a{a/2}.\r\n", 1, 1,
       "nom de balise de plus de 80 caractères"},
      {"tag value of 81 characters", "<Eti=" + std::string(81, 'v') + ">a{a/2}.\r\n", 1, 1,
       "valeur de balise de plus de 80 caractères"},
      {"part tag of 81 characters shown whole", "<Liv=" + std::string(80, '1') + "X>a{a/2}.\r\n", 1, 1,
       "« <Liv=" + std::string(80, '1') + "X> » ne nomme aucune partie"},
      {"page number of 81 characters read whole", "<Epg=" + std::string(78, ' ') + "123>a{a/2}. <Epg=20>b{b/2}.\r\n",
       1, 96, "la page 20 suit la page 123"},
      {"key of 256 characters", "a{" + std::string(256, 'k') + "/2}.\r\n", 1, 2, "clé de plus de 255 caractères"},
      {"analysis of 256 characters", "a{a/" + std::string(256, '2') + "}.\r\n", 1, 2,
       "analyse de plus de 255 caractères"},
      {"star as the 256th key character", "a{" + std::string(255, 'k') + "*/2}.\r\n", 1, 2,
       "« * » dans le mot d'index"},
      {"star as the 256th key character after accented letters", "a{" + std::string(255, '\x82') + "*/2}.\r\n", 1,
       2, "« * » dans le mot d'index"},
  };
  ScratchDir dir;
  const std::string file = dir.base("T") + ".TLM";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CheckRun r = check(dir, c.tlm);
    EXPECT_EQ(r.status, prepExitFaults);
    // Without a line, the file name must be followed by a colon and a space, which cannot match a
    // placed fault, where a digit follows the colon.
    const std::string place =
        c.line ? file + ":" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": " : file + ": ";
    // One text may raise several faults, so the message is sought from the expected place onwards
    // rather than from the start of the report.
    const std::size_t at = r.out.find(place);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.message, at), std::string::npos) << r.out;
  }
}

// Counterpart of the one-past-the-limit cases: 80 characters for tag names and values, 255 for
// keys and analyses. Only the absence of the length message is checked, not the exit status,
// because these texts may have other faults; a key of 255 letters, for one, is far beyond the 25
// characters of an index word.
TEST(PrepCheck, TextsAtTheLengthLimitsAreNotTooLong) {
  const std::pair<std::string, const char*> cases[] = {
      {"<" + std::string(80, 'n') + "=1>a{a/2}.\r\n", "nom de balise de plus"},
      {"<Eti=" + std::string(80, 'v') + ">a{a/2}.\r\n", "valeur de balise de plus"},
      {"a{" + std::string(255, 'k') + "/2}.\r\n", "clé de plus"},
      {"a{a/" + std::string(255, '2') + "}.\r\n", "analyse de plus"},
  };
  ScratchDir dir;
  for (const auto& [tlm, message] : cases) {
    SCOPED_TRACE(message);
    const CheckRun r = check(dir, tlm);
    EXPECT_EQ(r.out.find(message), std::string::npos) << r.out;
  }
}

TEST(PrepCheck, CleanTextWithEveryConstructPasses) {
  ScratchDir dir;
  // Pages rise from 1 to 2 and the Liv values match the default table, as the fault cases require.
  // The offsets @1 and @-1 make the last two words point at each other. Each stretch of words is
  // closed by a sentence end, here "?" and "|", so no word is left over at the end of the text.
  const std::string tlm =
      "<Erf=11111><Liv=1><Epg=1><Elg=1><Eti=1>Titulus{titulus/2022110000}<Eti=0>\r\n"
      "Res{{res publica/2052110000} publica{res publica/2052110000}} M^.{\xe0} et{et/8100000000}_que{-que/8100000000}"
      " amat{amo/1100103111} (quid{quis/4400130000}) ?\r\n"
      "<Liv=2><Epg=2><Epr=3><LR=R>amatus{amo/1112110255@1} est{sum/1A00103111@-1}|\r\n";
  const CheckRun r = check(dir, tlm);
  EXPECT_EQ(r.status, prepExitOk) << r.out;
  EXPECT_NE(r.out.find("aucun défaut"), std::string::npos);
}

TEST(PrepCheck, PartTableFaults) {
  struct ParFault {
    const char* what;
    std::string par;
    int line;
    const char* message;
  };
  std::string thirteen;
  for (int i = 1; i <= 13; ++i) thirteen += "P" + std::to_string(i) + "/L/Liv=" + std::to_string(i) + "\r\n";
  // The length cases are one character past what is accepted or more: 11 for a label or a value, 6
  // for a key. The repeated value and the other key need a sound first line, since the second is
  // judged against it.
  const ParFault cases[] = {
      {"missing slash", "a/b/Liv=1\r\nc/d\r\n", 2, "ligne sans ses deux « / »"},
      {"missing =", "a/b/Liv1\r\n", 1, "sans « = »"},
      {"thirteen parts", thirteen, 13, "plus de 12 parties"},
      {"label too long", "a/abcdefghijk/Liv=1\r\n", 1, "étiquette de partie de 11 caractères"},
      {"value too long", "a/b/Liv=12345678901\r\n", 1, "valeur de partie de 11 caractères"},
      {"key too long", "a/b/Livres=1\r\n", 1, "clé de partie de 6 caractères"},
      {"repeated value", "a/b/Liv=1\r\nc/d/Liv=1\r\n", 2, "déjà donnée"},
      {"empty key", "a/b/=1\r\n", 1, "clé de partie vide"},
      {"other key", "a/b/Liv=1\r\nc/d/Lib=2\r\n", 2, "différente de celle de la première ligne"},
      {"no part", "\r\n\r\n", 0, "ne décrit aucune partie"},
  };
  ScratchDir dir;
  const std::string file = dir.base("T") + ".PAR";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The text uses only Liv=1 and stays the same. A spoiled table may make the text faulty too,
    // but the place sought names the .PAR file, so a fault of the .TLM file cannot stand in for
    // it.
    const CheckRun r = check(dir, "<Liv=1>a{a/2}.\r\n", c.par);
    EXPECT_EQ(r.status, prepExitFaults);
    const std::string place = c.line ? file + ":" + std::to_string(c.line) + ": " : file + ": ";
    const std::size_t at = r.out.find(place);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.message, at), std::string::npos) << r.out;
  }
}

TEST(PrepCheck, BinaryInputStopsAfterAThousandFaults) {
  ScratchDir dir;
  // The fixed seed gives the same bytes on every run, since the standard defines the output of
  // mt19937.
  std::mt19937 rng(7);
  std::string junk(1 << 20, '\0');
  for (char& c : junk) c = static_cast<char>(rng());
  const CheckRun r = check(dir, junk);
  EXPECT_EQ(r.status, prepExitFaults);
  EXPECT_NE(r.out.find("trop de défauts"), std::string::npos);
  // With reporting stopped at about a thousand faults, this bound leaves some 400 bytes for each;
  // a report that ran on through the whole mebibyte would exceed it.
  EXPECT_LT(r.out.size(), 400000u);
}

}  // namespace

// The French texts of the DOS extended error codes, and the codes that host
// errors become.
#include <gtest/gtest.h>

#include <map>

#include "corpus/file_access.h"
#include "platform/codepage.h"
#include "platform/host_files.h"

namespace {

// The texts are kept in code page 437, so they are converted to UTF-8 here to compare with the
// accented literals of this source. A code without a text fails the test but does not stop it, and
// the comparison goes on with an empty string.
std::string textOf(int code) {
  std::string text;
  EXPECT_TRUE(File_ErrorText(static_cast<std::uint8_t>(code), text)) << code;
  return cp437ToUtf8(text);
}

TEST(ErrorCodesTest, KnownTexts) {
  const std::map<int, const char*> expected = {
      {1, "Code de fonction inconnu."},
      {2, "Fichier non trouvé."},
      {3, "Chemin non trouvé."},
      {4, "Trop de fichiers ouverts simultanément."},
      {5, "Accès refusé."},
      {6, "Handle inconnu."},
      {8, "Mémoire insuffisante."},
      {12, "Code d'accès incorrect."},
      {14, "Code d'erreur réservé."},
      {18, "Plus de fichiers !"},
      {19, "Support protégé contre l'écriture."},
      {24, "Longueur incorrecte (opération sur disque)."},
      {26, "Le disque n'est pas au format MS-DOS."},
      {29, "Erreur d'écriture."},
      {30, "Erreur de lecture."},
      {31, "Défaillance générale."},
      {32, "Violation de partage."},
      {38, "Opération de fin de fichier inachevée."},
      {50, "Appel à une fonction réseau indisponible."},
      {56, "Dépassement de la limite d'une commande NETBIOS."},
      {68, "Dépassement de la limite pour un nom dans le réseau."},
      {72, "Redirection d'imprimante ou de lecteur suspendue."},
      {80, "Le fichier existe."},
      {81, "Code d'erreur reservé."},
      {82, "Impossible !"},
      {83, "Echec de l'interruption 24."},
      {85, "Déjà assigné."},
      {87, "Paramètre incorrect."},
      {90, "L'élément du système nécessaire n'est pas installé."},
  };
  for (const auto& [code, text] : expected) EXPECT_EQ(textOf(code), text) << "code " << code;
}

TEST(ErrorCodesTest, SharedAndReservedTexts) {
  // The pairs are compared with each other, not with a literal, so a change of wording passes as
  // long as both codes get it.
  for (const auto& [a, b] : {std::pair{15, 20}, std::pair{5, 65}, std::pair{53, 67}}) {
    EXPECT_EQ(textOf(a), textOf(b)) << a << " and " << b;
  }
  for (int code : {37, 39, 43, 49, 73, 79}) EXPECT_EQ(textOf(code), "Code d'erreur réservé.") << code;
  EXPECT_NE(textOf(81), textOf(14));  // 81 is spelled without the first accent
}

TEST(ErrorCodesTest, EveryCodeFrom1To90HasAShortFrenchSentence) {
  for (int code = 1; code <= 90; ++code) {
    std::string text;
    ASSERT_TRUE(File_ErrorText(static_cast<std::uint8_t>(code), text)) << code;
    // The size is taken before any conversion to UTF-8: in code page 437 an accented letter is one
    // byte, so 60 bytes are 60 characters.
    EXPECT_LE(text.size(), 60u) << code;  // one line of the message box
    // Fatal, because back() on an empty string below would be undefined.
    ASSERT_FALSE(text.empty()) << code;
    EXPECT_TRUE(text.back() == '.' || text.back() == '!') << code;
    EXPECT_EQ(text.find('?'), std::string::npos) << code << ": a character outside code page 437";
    EXPECT_EQ(File_ErrorMessage(static_cast<std::uint8_t>(code)), text);
  }
}

TEST(ErrorCodesTest, CodesWithoutTextStillNameTheCode) {
  // 0 and 91 lie just outside the range 1 to 90, and 255 is the largest value the 8-bit code can
  // hold.
  for (int code : {0, 91, 200, 255}) {
    // The old content proves that a failed lookup empties the text instead of leaving it as it
    // was.
    std::string text = "stale";
    EXPECT_FALSE(File_ErrorText(static_cast<std::uint8_t>(code), text)) << code;
    EXPECT_EQ(text, "");
    EXPECT_EQ(File_ErrorMessage(static_cast<std::uint8_t>(code)), "Erreur inconnue (code " + std::to_string(code) + ").");
  }
}

TEST(ErrorCodesTest, EveryCodeAHostErrorBecomesHasAText) {
  std::string text;
  for (const HostErrorRule& rule : hostErrorTable()) {
    EXPECT_TRUE(File_ErrorText(rule.dosCode, text)) << "host error " << rule.hostError;
    // A zero means the rule has no separate code for writing. It must be skipped, since code 0 has
    // no text and would fail.
    if (rule.dosCodeWhenWriting != 0) {
      EXPECT_TRUE(File_ErrorText(rule.dosCodeWhenWriting, text));
    }
  }
  // The code for host errors that no rule covers is not reached by the loop, so it is checked on
  // its own.
  EXPECT_TRUE(File_ErrorText(hostUnknownErrorCode, text));
}

}  // namespace

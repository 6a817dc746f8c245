// The French texts of the DOS extended error codes 1 to 90.
#include <array>
#include <string>

#include "corpus/file_access.h"
#include "platform/codepage.h"

namespace {

// One text shared by codes 14, 37, 39 to 49 and 73 to 79, so that a change of wording here reaches
// all of them. Code 81 has its own literal in the table and does not follow such a change. Like
// the table, it stays in UTF-8 and is converted only when a text is handed out.
constexpr const char* reserved = "Code d'erreur réservé.";

// Texts in UTF-8, indexed by code (entry 0 unused). Codes 15 and 20, 5 and 65,
// 53 and 67 share a text; 81 is spelled "reservé", unlike the other reserved codes.
constexpr std::array<const char*, 91> errorTexts = {
    nullptr,
    "Code de fonction inconnu.",                          // 1
    "Fichier non trouvé.",                                // 2
    "Chemin non trouvé.",                                 // 3
    "Trop de fichiers ouverts simultanément.",            // 4
    "Accès refusé.",                                      // 5
    "Handle inconnu.",                                    // 6
    "Blocs de contrôle de mémoire effacés.",              // 7
    "Mémoire insuffisante.",                              // 8
    "Adresse de bloc mémoire incorrecte.",                // 9
    "Environnement incorrect.",                           // 10
    "Format incorrect.",                                  // 11
    "Code d'accès incorrect.",                            // 12
    "Donnée incorrecte.",                                 // 13
    reserved,                                             // 14
    "Lecteur incorrect.",                                 // 15
    "Tentative d'effacement du répertoire courant.",      // 16
    "Dispositif différent.",                              // 17
    "Plus de fichiers !",                                 // 18
    "Support protégé contre l'écriture.",                 // 19
    "Lecteur incorrect.",                                 // 20
    "Le lecteur n'est pas prêt.",                         // 21
    "Commande de disque incorrecte.",                     // 22
    "Erreur de CRC.",                                     // 23
    "Longueur incorrecte (opération sur disque).",        // 24
    "Erreur de recherche.",                               // 25
    "Le disque n'est pas au format MS-DOS.",              // 26
    "Le secteur n'a pas été trouvé.",                     // 27
    "Plus de papier !",                                   // 28
    "Erreur d'écriture.",                                 // 29
    "Erreur de lecture.",                                 // 30
    "Défaillance générale.",                              // 31
    "Violation de partage.",                              // 32
    "Violation du verrouillage.",                         // 33
    "Ce n'est pas le bon disque !",                       // 34
    "FCB introuvable.",                                   // 35
    "Tampon de partage dépassé.",                         // 36
    reserved,                                             // 37
    "Opération de fin de fichier inachevée.",             // 38
    reserved, reserved, reserved, reserved, reserved,     // 39-43
    reserved, reserved, reserved, reserved, reserved,     // 44-48
    reserved,                                             // 49
    "Appel à une fonction réseau indisponible.",          // 50
    "L'ordinateur distant n'est pas à l'écoute.",         // 51
    "Nom en double dans le réseau.",                      // 52
    "Nom inconnu dans le réseau.",                        // 53
    "Réseau occupé.",                                     // 54
    "Le dispositif du réseau n'existe plus !",            // 55
    "Dépassement de la limite d'une commande NETBIOS.",   // 56
    "Erreur matérielle sur l'adaptateur réseau.",         // 57
    "Réponse incorrecte du réseau.",                      // 58
    "Erreur inattendue du réseau.",                       // 59
    "Adaptateur distant incompatible.",                   // 60
    "Plus de place sur la file d'impression.",            // 61
    "Il reste de la place sur la file d'impression.",     // 62
    "Plus assez de place pour le fichier d'impression.",  // 63
    "Nom effacé sur le réseau.",                          // 64
    "Accès refusé.",                                      // 65
    "Type de dispositif réseau incorrect.",               // 66
    "Nom inconnu dans le réseau.",                        // 67
    "Dépassement de la limite pour un nom dans le réseau.",  // 68
    "Dépassement de la limite d'une session NETBIOS.",    // 69
    "Arrêt temporaire.",                                  // 70
    "Demande au réseau refusée.",                         // 71
    "Redirection d'imprimante ou de lecteur suspendue.",  // 72
    reserved, reserved, reserved, reserved, reserved,     // 73-77
    reserved, reserved,                                   // 78-79
    "Le fichier existe.",                                 // 80
    "Code d'erreur reservé.",                             // 81
    "Impossible !",                                       // 82
    "Echec de l'interruption 24.",                        // 83
    "Hors des structures.",                               // 84
    "Déjà assigné.",                                      // 85
    "Mot de passe incorrect.",                            // 86
    "Paramètre incorrect.",                               // 87
    "Erreur d'écriture du réseau.",                       // 88
    "Fonction non assurée par le réseau.",                // 89
    "L'élément du système nécessaire n'est pas installé.",  // 90
};

}  // namespace

// Looks the code up in the table and gives true with its text for codes 1 to 90. Codes 0 and 91 to
// 255 give false. In both cases the previous contents of text are replaced, so a caller can't
// mistake an older message for the answer, but it must look at the result to tell an unknown code
// from a known one.
bool File_ErrorText(std::uint8_t code, std::string& text) {
  // Both bounds must be tested before the table is indexed: entry 0 is a null pointer, not a text,
  // and operator[] does not check its index. The table has 91 entries, so 90 is the last code
  // accepted. If the size is raised without adding as many texts, the new entries at the end are
  // null and this test lets them through.
  if (code == 0 || code >= errorTexts.size()) {
    text.clear();
    return false;
  }
  // The conversion is done on each call, which lets the table remain a compile-time constant in
  // UTF-8. Code 2, for example, picks "Fichier non trouvé.", whose accented letter takes two bytes
  // in UTF-8 but one in code page 437.
  text = cp437(errorTexts[code]);
  return true;
}

// Gives a sentence for every possible code, so a caller that only has to display something needs
// no test of its own. It tries the table through File_ErrorText first and builds a general
// sentence with the number when that returns false.
std::string File_ErrorMessage(std::uint8_t code) {
  std::string text;
  if (File_ErrorText(code, text)) return text;
  // The byte is promoted to int by std::to_string, so it appears as decimal digits and not as a
  // character: code 200 gives "Erreur inconnue (code 200)." Code 0 also ends here, although it
  // lies inside the table's index range.
  return cp437("Erreur inconnue (code " + std::to_string(code) + ").");
}

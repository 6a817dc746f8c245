// The help menu of the result viewer and the corpus texts it leads to.
#pragma once

#include <cstdint>

// Answers of helpMenu.
inline constexpr int helpNone = 0;
inline constexpr int helpCivilisation = 1;
inline constexpr int helpTranslation = 2;
inline constexpr int helpVocabulary = 3;
inline constexpr int helpCorpus = 4;
inline constexpr int helpSoftware = 5;

// The menu in the window "aide": civilisation, traduction (when the corpus has
// a .TRA file), vocabulaire (when it has a .VOC file), corpus, logiciel.
// Returns the entry chosen (helpCivilisation..helpSoftware, whatever lines
// were left out), or helpNone for F3 and Esc.
int helpMenu();
// The translation (corpusBase + ".TRA") and the vocabulary (".VOC") of the
// current corpus, every page, in the information viewer over the result
// display; the translation opens at pageOnScreen, the page of the text being
// read (0: at its first page). The caller saves the screen before and
// restores it after.
void showTranslation(std::int32_t pageOnScreen = 0);
void showVocabulary();
// F1 over a result display: the help menu again and again until it is left,
// each answer shown over the report (the translation at pageOnScreen), with
// the key bar "F3 RETOUR" while the menu is up. The viewer redraws its own
// key bar afterwards.
void viewerHelp(std::int32_t pageOnScreen);

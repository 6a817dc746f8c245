// The help menu of the result viewer and the corpus texts it leads to.
#pragma once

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
// display; while the text is read (entries 2 and 3) the translation opens at
// the page being read (ReportHooks::currentPage). The caller saves the screen
// before and restores it after.
void showTranslation();
void showVocabulary();

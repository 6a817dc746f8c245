// The help menu of the result viewer and the corpus translation and
// vocabulary it offers.
#include "info/help_menu.h"

#include <string>
#include <vector>

#include "corpus/file_access.h"
#include "info/info_viewer.h"
#include "info/notes.h"
#include "platform/text_screen.h"
#include "platform/video.h"
#include "shell/program_state.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace {

constexpr std::string_view helpWindow = "aide";
// The translation and the vocabulary are shown whole: every page an
// information file can number.
constexpr std::int32_t lastNumberedPage = 99999;

constexpr const char* helpLabels[] = {"civilisation", "traduction", "vocabulaire", "corpus", "logiciel"};

}  // namespace

int helpMenu() {
  std::vector<int> entries = {helpCivilisation};
  if (File_Exists(corpusFileName("TRA"))) entries.push_back(helpTranslation);
  if (File_Exists(corpusFileName("VOC"))) entries.push_back(helpVocabulary);
  entries.push_back(helpCorpus);
  entries.push_back(helpSoftware);

  const int zone = currentZone();
  Window_Open(helpWindow, true);
  const std::uint8_t attr = Screen_Attr();
  for (std::size_t i = 0; i < entries.size(); ++i)
    Video_PutString(1, static_cast<int>(i) + 1,
                    std::string("     ") + helpLabels[entries[i] - helpCivilisation], attr);
  const int line = listSelect(1, static_cast<int>(entries.size()));
  Window_Close(helpWindow);
  // Closing the window leaves the whole screen active: the caller's zone comes back.
  selectZone(zone);
  return line == 0 ? helpNone : entries[static_cast<std::size_t>(line - 1)];
}

void showTranslation(std::int32_t pageOnScreen) {
  // Page n of a translation translates page n of the text.
  showInfoFile(corpusFileName("TRA"), 1, lastNumberedPage, "", "", pageOnScreen);
}

void showVocabulary() { showInfoFile(corpusFileName("VOC"), 1, lastNumberedPage, "", ""); }

void viewerHelp(std::int32_t pageOnScreen) {
  ProgramState& s = programState();
  for (;;) {
    showF3Bar("RETOUR");
    const int answer = helpMenu();
    if (answer == helpNone) break;
    switch (answer) {
      case helpCivilisation:
        resetNotePositions();
        if (civilisationAvailable()) browseNotions();
        break;
      case helpTranslation:
      case helpVocabulary:
        saveScreen();
        if (answer == helpTranslation) {
          showTranslation(pageOnScreen);
        } else {
          showVocabulary();
        }
        restoreScreen();
        break;
      case helpCorpus:
        showInfoFile(s.dataDir.str() + s.corpusBase.str() + ".INF", 1, 100, "", "");
        break;
      case helpSoftware:
        showInfoFile(s.dataDir.str() + "DIDI.INF", s.menuChoice, s.menuChoice, "", "");
        break;
      default:
        break;
    }
    if (s.menuChoice == 3 && !s.stopRequested) viewerKeyBar();
  }
}

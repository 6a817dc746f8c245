#include "shell/wiring.h"

#include <cstdint>
#include <string_view>

#include "info/help_menu.h"
#include "info/info_viewer.h"
#include "info/notes.h"
#include "output/report.h"
#include "output/viewer.h"
#include "pictures/picture_viewer.h"
#include "search/annotated_text.h"
#include "specificity/specific_words.h"

void connectSubsystems() {
  Search_InstallReportHooks();
  ReportHooks& hooks = reportHooks();
  hooks.helpMenu = helpMenu;
  hooks.resetNotePositions = resetNotePositions;
  hooks.civilisationAvailable = civilisationAvailable;
  hooks.browseNotions = browseNotions;
  hooks.showTranslation = showTranslation;
  hooks.showVocabulary = showVocabulary;
  infoViewerState().showPictures = Pictures_Show;
  hooks.showInfoFile = [](std::string_view file, std::int32_t first, std::int32_t last) {
    showInfoFile(file, first, last, "", "");
  };
}

void resetPerCorpusState() {
  viewerState().lastPartChoice = 1;
  resetSpecMenu();
}

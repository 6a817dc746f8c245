#include "shell/wiring.h"

#include "info/help_menu.h"
#include "info/info_viewer.h"
#include "output/report.h"
#include "output/viewer.h"
#include "pictures/picture_viewer.h"
#include "specificity/specific_words.h"

void connectSubsystems() {
  reportHooks().help = &viewerHelp;
  infoViewerState().showPictures = Pictures_Show;
}

void resetPerCorpusState() {
  viewerState().lastPartChoice = 1;
  resetSpecMenu();
}

#include "shell/wiring.h"

#include "info/help_menu.h"
#include "output/report.h"
#include "output/viewer.h"
#include "specificity/specific_words.h"

void connectSubsystems() { reportHooks().help = &viewerHelp; }

void resetPerCorpusState() {
  viewerState().lastPartChoice = 1;
  resetSpecMenu();
}

/*
 * Joins subsystems through function hooks and puts their records back to their start.
 * connectSubsystems runs once before the main loop, resetPerCorpusState on each pass of its outer
 * loop, before the part table is read.
 */
#include "shell/wiring.h"

#include "corpus/block_reader.h"
#include "corpus/corpus_tables.h"
#include "corpus/file_access.h"
#include "indexes/index_displays.h"
#include "indexes/index_files.h"
#include "info/help_menu.h"
#include "info/info_viewer.h"
#include "info/notes.h"
#include "output/printer.h"
#include "output/report.h"
#include "output/viewer.h"
#include "pictures/picture_viewer.h"
#include "platform/keyboard.h"
#include "platform/printer_port.h"
#include "platform/text_screen.h"
#include "search/annotated_text.h"
#include "search/criteria.h"
#include "search/matching.h"
#include "search/positioning.h"
#include "search/search_driver.h"
#include "shell/program_state.h"
#include "specificity/specific_words.h"
#include "specificity/word_specificity.h"
#include "ui/screen.h"
#include "ui/windows.h"

void connectSubsystems() {
  reportHooks().help = &viewerHelp;
  infoViewerState().showPictures = Pictures_Show;
}

// The next corpus may have fewer parts, so a part number kept from the last one, say 7, could name
// none; the choice returns to 1.
void resetPerCorpusState() {
  viewerState().lastPartChoice = 1;
  resetSpecMenu();
}

// The report hooks are reset as well, so connectSubsystems must run again before the next main
// loop, as it does in runProgram.
void resetSubsystems() {
  resetKeyboard();
  resetVideoState();
  resetProgramState();
  resetZones();
  resetWindows();
  resetFileAccess();
  resetBlockReader();
  resetCorpusTables();
  resetReport();
  resetReportHooks();
  resetViewer();
  resetPrinter();
  resetPrinterPort();
  resetReference();
  resetMachine();
  resetMatching();
  resetSelections();
  resetPositioning();
  resetPageRange();
  resetSearchDriver();
  resetSearchReportSource();
  resetListing();
  resetIndexState();
  resetInfoViewer();
  resetNotes();
  resetSpecMenu();
  resetWordSpec();
}

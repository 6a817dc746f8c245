#include "shell/entries.h"

#include "corpus/file_access.h"
#include "corpus/index_set_check.h"
#include "indexes/frequency_table.h"
#include "indexes/index_displays.h"
#include "info/info_viewer.h"
#include "output/printer.h"
#include "search/search_driver.h"
#include "shell/program_state.h"
#include "specificity/specific_words.h"

void printerEntry() {
  ProgramState& s = programState();
  if (s.printMode) {
    s.printMode = false;
  } else if (Printer_Setup()) {
    // Printer_Setup gives a printer that failed earlier another chance.
    s.printMode = true;
  }
}

void runMenuEntry(int menuChoice) {
  const ProgramState& s = programState();
  if (menuChoice == s.menuEntryCount - 1) {
    printerEntry();
    return;
  }
  if (menuChoice >= 2 && menuChoice <= 10) {
    // Entries 2 to 10 work on the parts of the corpus: without its part file
    // they would take the parts of the corpus chosen before it.
    if (s.partTableMissing) {
      File_ReportMissing(corpusFileName("PAR"));
      programState().opOk = true;  // the failure has been shown
      return;
    }
    // They read the text and the files built from it: a set that mixes two
    // builds, or no longer matches its text, is refused.
    if (!Corpus_IndexSetSound()) return;
  }
  switch (menuChoice) {
    case 1: showInformations(); break;
    case 2:
    case 3: runTextSearch(); break;
    case 4: Index_Alphabetical(); break;
    case 5: Index_Hierarchical(); break;
    case 6: Index_Common(); break;
    case 7: Index_PartAlphabetical(); break;
    case 8: Index_PartHierarchical(); break;
    case 9: Freq_Table(); break;
    case 10: Spec_Menu(); break;
    default: break;
  }
}

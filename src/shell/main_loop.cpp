/*
 * Takes the program from its first screen to its exit. runProgram builds the texts, sets the text
 * mode, shows the title and connects the subsystems, then mainLoop reads the catalogue and runs
 * two nested loops: the outer one chooses a corpus and resets what belongs to it, the inner one
 * shows the menu and runs the chosen entry. The functions talk through the shared ProgramState:
 * showMainMenu leaves the line in menuChoice, and an opOk found false after an entry is reported
 * before the menu comes back.
 */
#include "shell/main_loop.h"

#include <string>

#include "corpus/corpus_tables.h"
#include "corpus/file_access.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/startup.h"
#include "platform/text_screen.h"
#include "shell/catalogue.h"
#include "shell/entries.h"
#include "shell/program_state.h"
#include "shell/wiring.h"
#include "info/notes.h"
#include "pictures/picture.h"
#include "ui/dialogs.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace {

constexpr const char* programTitle = "SERMOTA - Etude de textes latins annotés";

struct MenuText {
  const char* label;
  const char* pageTitle;
};

// Labels of the main menu and the page titles shown while each runs, by label number.
constexpr MenuText menuTexts[menuLabelCount] = {
    {"Informations", "INFORMATIONS"},
    {"Recherche dans les textes", "TEXTES"},
    {"Contextes de phrase", "CONTEXTES"},
    {"Index alphabétique de tout le corpus", "INDEX ALPHABETIQUE DU CORPUS"},
    {"Index hiérarchique de tout le corpus", "INDEX HIERARCHIQUE DU CORPUS"},
    {"Mots communs à toutes les parties du corpus", "MOTS COMMUNS AUX PARTIES"},
    {"Index alphabétique d'une partie", "INDEX ALPHABETIQUE D'UNE PARTIE"},
    {"Index hiérarchique d'une partie", "INDEX HIERARCHIQUE D'UNE PARTIE"},
    {"Tableau récapitulatif des fréquences", "TABLEAU DES FREQUENCES"},
    {"Mots spécifiques des différentes parties", "SPECIFICITES"},
    {"Changement de corpus", "CHANGEMENT DE CORPUS"},
    {"Edition des résultats sur l'imprimante    ", "LANCEMENT DE L'IMPRIMANTE"},
    {"Arrêt de l'édition sur l'imprimante", "ARRET DE L'IMPRIMANTE"},
    {"Quitter le programme", "RETOUR AU DOS"},
};

struct WindowSpec {
  const char* name;
  const char* title;
  int x, y, width, height;
};

constexpr WindowSpec programWindows[] = {
    {"aide", "", 60, 2, 20, 5},
    {"civilisation", "Notions disponibles", 60, 2, 24, 21},
    {"menu1", "Choix des critères de sélection", 1, 2, 35, 13},
    {"menu2", "", 21, 5, 35, 13},
    {"menu3", "", 41, 7, 36, 12},
    {"message", "", 11, 11, 50, 2},
    {"info", "", 2, 2, 78, 21},
    {"moitié", "", 2, 14, 78, 9},
};

void clearWorkArea(int last) { clearRows(2, last); }

}  // namespace

void buildTexts() {
  ProgramState& s = programState();
  s.programName = "SERMOTA";
  s.partWord = "partie";
  s.partWordCaps = " PARTIE ";
  // partWordCaps carries its own spaces, so the result is "DE LA PARTIE " with a trailing space.
  s.ofThePartCaps = std::string("DE LA") + s.partWordCaps.str();
  s.thePart = std::string("la ") + s.partWord.str();
  // Labels are numbered from 1 and menuTexts from 0; element 0 of both arrays stays unused.
  for (int i = 1; i <= menuLabelCount; ++i) {
    s.menuLabels[i] = cp437(menuTexts[i - 1].label);
    s.pageTitles[i] = cp437(menuTexts[i - 1].pageTitle);
  }
  s.headerTitle.clear();
}

int labelOfLine(int line) {
  const ProgramState& s = programState();
  if (line == s.menuEntryCount) return 14;
  if (line == s.menuEntryCount - 1) return s.printMode ? 13 : 12;
  return line;
}

void setUpScreen() {
  ProgramState& s = programState();
  const int adapter = Video_Kind();
  s.graphicsCapable = adapter == 13 || adapter == 19;
  // Bits 4 and 5 of the BIOS equipment word, both set, mean a monochrome adapter; it takes text
  // mode 7, others the colour text mode 3.
  const bool monochromeAdapter = (Bios_EquipmentWord() & 0x30) == 0x30;
  Bios_SetVideoMode(monochromeAdapter ? 7 : 3);
  bool monochrome = monochromeAdapter;
  const std::string first = Platform_Argument(1);
  // A first argument that begins with M only changes the colour set: the video mode still follows
  // the adapter.
  if (!first.empty() && (first[0] == 'M' || first[0] == 'm')) monochrome = true;
  s.screenColours = monochrome ? monochromeSet : colourSet;
  Screen_SetAttr(s.screenColours.normalAttr);
  Screen_Clear();
  hideCursor();
  s.clearToRow = 24;
}

// Needs the colours chosen by setUpScreen. Windows are registered under their code page 437 names,
// so later calls must convert a name such as "moitié" too.
void makeProgramWindows() {
  const ScreenColours& c = programState().screenColours;
  for (const auto& w : programWindows) {
    const std::string name = cp437(w.name);
    Window_Make(name, cp437(w.title), true, w.x, w.y, w.width, w.height);
    Window_SetTextAttr(name, c.normalAttr);
    Window_SetFrameAttr(name, c.frameAttr);
    Window_SetTitleAttr(name, c.frameAttr);
  }
}

// Zone 1 is the whole screen; zones 2 to 5 share their sides and bottom, each starting two rows
// lower than the one before.
void defineProgramZones() {
  defineZone(1, 1, 1, Bios_Columns(), 25);
  defineZone(2, 2, 3, 79, 23);
  defineZone(3, 2, 5, 79, 23);
  defineZone(4, 2, 7, 79, 23);
  defineZone(5, 2, 9, 79, 23);
}

std::string startDirectory() {
  // The host gives UTF-8; file names of the program are code page 437.
  std::string start = cp437(Platform_CurrentDirectory());
  // A root directory already ends with the separator and gets no second one; an empty answer
  // becomes the separator alone.
  if (start.empty() || start.back() != hostPathSeparator) start += hostPathSeparator;
  return start;
}

void showMainMenu(int lastLabel) {
  ProgramState& s = programState();
  const int count = s.menuEntryCount;
  selectZone(1);
  clearWorkArea(s.clearToRow);
  s.clearToRow = 25;
  s.pageTitle.clear();
  drawHeader();
  drawBox(8, 4, 72, count + 8, s.screenColours.frameAttr, 2);
  for (int line = 1; line <= count; ++line) {
    // lastLabel replaces the text of the last line only.
    const int label = line == count ? lastLabel : labelOfLine(line);
    Screen_GotoXY(20, line + 5);
    Screen_Write(s.menuLabels[label].view());
  }
  Screen_GotoXY(12, count + 7);
  s.menuChoice = static_cast<std::uint8_t>(menuSelect(s.menuChoice, 10, 6, count));
  const bool printerLine = s.menuChoice == count - 1;
  // Choosing the printer line to end printing leaves the menu on the screen; other choices clear
  // it for their own display.
  if (!(s.printMode && printerLine)) clearWorkArea(25);
}

void mainLoop() {
  ProgramState& s = programState();
  defineProgramZones();
  makeProgramWindows();
  s.printMode = false;
  s.centreWidth = 77;
  s.endReached = false;

  s.startDir = startDirectory();
  s.dataDir = File_ProgramDir();

  s.clearToRow = 24;
  if (!catalogueExists()) {
    layoutMessage(cp437("Le fichier ") + s.programDirUpper.str() + cp437("Catal.dat est introuvable."));
    readKey();
    leaveProgram();
  }
  readCatalogue();
  s.headerTitle = cp437(programTitle);
  s.pageTitle.clear();
  drawHeader();
  // Both early returns lead back to runProgram, which leaves the program.
  if (!s.opOk) return;
  if (!dropFaultyCorpora()) return;

  clearWorkArea(24);
  s.corpusIndex = 1;
  s.menuEntryCount = s.corpusCount >= 2 ? 13 : 12;
  s.menuChoice = 1;
  s.printerOn = true;
  loadPictureList();
  loadLexicon();

  bool leaveAll = false;
  while (!leaveAll) {
    chooseCorpus();
    if (!s.opOk) break;
    // With a single corpus the inner loop runs once: after each entry the outer loop goes through
    // chooseCorpus again and rereads the part table.
    bool leaveInner = s.menuEntryCount == 12;
    resetCorpusTables();
    resetPerCorpusState();
    readPartTable();
    clearWorkArea(s.clearToRow);
    do {
      showMainMenu(14);
      s.pageLength = 20;
      s.backToMenu = false;
      s.stopRequested = false;
      const int choice = s.menuChoice;
      s.arrowsKeyBar = choice == 1 || choice == 2 || choice == 3 || choice == 4 || choice == 6 ||
                       choice == 7 || choice == 10 || choice == 12;
      if (choice == s.menuEntryCount) {
        leaveInner = true;
        leaveAll = true;
        break;
      }
      // Taken before the entry runs, while printMode is still unswitched: turning printing on
      // shows label 12's title, turning it off label 13's.
      s.pageTitle = s.pageTitles[labelOfLine(choice)];
      drawHeader();
      // Spec_ReadPartWords reads its index through the same block reader, so the sentence cut must
      // not outlast choices 2 and 3.
      s.sentenceCut = false;
      if (choice == 2 || choice == 3) {
        Pag_Load();
        s.sentenceCut = true;
      }
      drawWorkFrame();
      if (s.menuEntryCount == 13 && choice == 11) {
        leaveInner = true;
      } else {
        runMenuEntry(choice);
      }
      if (!s.opOk) File_ReportError();
    } while (!leaveInner);
  }
}

void leaveProgram() {
  Screen_SetAttr(0x07);
  // An entry may have left a smaller zone selected; the clear must cover the whole screen.
  Screen_SetRegion(1, 1, screenColumns, screenRows);
  Screen_Clear();
  showCursor();
  Platform_Exit(0);
}

void runProgram() {
  Window_Init();
  buildTexts();
  setUpScreen();
  programState().backLabel = cp437("Retour au menu précédent");
  std::string dir = File_ProgramDir();
  foldToCapitals(dir, 1, static_cast<int>(dir.size()));
  programState().programDirUpper = dir;
  bool titleShown = false;
  Title_Show(dir + programState().programName.str(), titleShown);
  // Run again so that the menus start from text mode and a cleared screen, whatever the title
  // display left.
  setUpScreen();
  connectSubsystems();
  mainLoop();
  leaveProgram();
}

// ProgramState: the one record of program-wide values that every subsystem
// reads and writes: the flags of the failure protocol, the menu and corpus
// state, the paths, the header texts and the screen colours.
#pragma once

#include <array>
#include <cstdint>

#include "platform/bstring.h"
#include "platform/keyboard.h"

// One corpus of the catalogue.
struct CatalogueEntry {
  BString<8> baseName;
  BString<46> title;
};

// One part of the current corpus.
struct PartEntry {
  BString<50> partName;
  BString<10> partLabel;
  BString<10> partValue;
};

// The six text attributes of a colour set.
struct ScreenColours {
  std::uint8_t normalAttr = 0x70;
  std::uint8_t frameAttr = 0x7F;
  std::uint8_t barAttr = 0x7F;
  std::uint8_t keyAttr = 0x30;
  std::uint8_t secondMarkAttr = 0x71;
  std::uint8_t thirdMarkAttr = 0x74;
};

inline constexpr ScreenColours colourSet{0x70, 0x7F, 0x7F, 0x30, 0x71, 0x74};
inline constexpr ScreenColours monochromeSet{0x07, 0x07, 0x0F, 0x70, 0x01, 0x0F};

inline constexpr int maxCorpora = 16;
inline constexpr int maxParts = 12;
inline constexpr int menuLabelCount = 14;

// The longest host path the program keeps (the usual limit of the hosts).
inline constexpr std::size_t maxHostPath = 4096;

struct ProgramState {
  // Flags of the failure protocol.
  bool opOk = false;           // the last file operation succeeded
  bool stopRequested = false;  // the loop in progress must end
  bool backToMenu = false;     // the entry must return to the main menu
  bool printMode = false;      // results go to the printer
  bool printerOn = true;       // the printer can still be written to
  bool graphicsCapable = false;

  // Menu and corpus state.
  std::uint8_t menuChoice = 1;      // main-menu line being run, 1..13
  std::uint8_t menuEntryCount = 12; // 13 with two corpora or more
  std::uint8_t corpusCount = 0;     // 0..16
  std::array<CatalogueEntry, maxCorpora + 1> catalogue{};  // indexed from 1
  std::uint8_t corpusIndex = 1;
  BString<255> corpusBase;
  BString<80> headerTitle;
  BString<80> pageTitle;
  std::int32_t partCount = 0;
  std::array<PartEntry, maxParts + 1> partTable{};  // indexed from 1
  BString<5> partKey;
  std::int32_t partColumnWidth = 52;
  bool partTableMissing = false;  // the chosen corpus has no part file

  // Paths and names.
  BString<12> programName;
  // Host paths, as long as the host allows.
  BString<maxHostPath> dataDir;          // ends with the separator
  BString<maxHostPath> programDirUpper;  // dataDir folded to capitals without accents
  BString<maxHostPath> startDir;         // current directory at start-up, with its separator

  // Texts that name the corpus's subdivisions in headings.
  BString<78> partWord;
  BString<78> partWordCaps;
  BString<78> ofThePartCaps;
  BString<78> thePart;
  BString<78> backLabel;

  // Main-menu labels and page titles, indexed 1..14 by label number.
  std::array<BString<50>, menuLabelCount + 1> menuLabels{};
  std::array<BString<50>, menuLabelCount + 1> pageTitles{};

  // Screen and report values shared by the toolkit and the reports.
  ScreenColours screenColours = colourSet;
  KeyString lastKey;
  std::uint8_t clearToRow = 24;  // last row erased when the work area is cleared
  bool arrowsKeyBar = false;     // the viewer offers the arrows instead of F2
  bool endReached = false;       // the viewer reached the end of the results
  bool sentenceCut = false;      // the block reader cuts blocks at sentence ends
  std::uint8_t pageLength = 20;  // rows of results per page
  std::uint8_t centreWidth = 77; // width in which titles are centred
};

// The program's single instance.
ProgramState& programState();
// Back to the initial values (tests call it between cases).
void resetProgramState();

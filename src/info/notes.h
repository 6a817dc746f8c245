// The civilisation notes: the lexicon of notions loaded at start-up, the
// picture list, and the browser of the notions whose notes are pages of the
// notes file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bstring.h"

// One notion of the lexicon.
struct Notion {
  std::int32_t firstPage = 0;  // pages of its note in the notes file
  std::int32_t lastPage = 0;
  BString<78> label;           // the word (at most 20 characters), then "/" and the picture list when there is one
};

inline constexpr int maxPictures = 40;
inline constexpr std::size_t notionWordWidth = 20;
inline constexpr int notionRows = 21;  // notions shown at once in the browser

// The lexicon and the picture list, loaded once and kept for the whole run.
struct NotesState {
  std::vector<Notion> notions;  // in file order
  bool civilisationAvailable = false;
  std::array<BString<8>, maxPictures + 1> pictureNames{};  // 1..pictureCount
  int pictureCount = 0;
  // Where the browser stands: index of the notion on its first row, and the
  // selected row (1..21).
  std::size_t pageStart = 0;
  int selectedRow = 1;
};

NotesState& notesState();
// Empty lexicon and picture list (tests).
void resetNotes();

// The lexicon has been read and holds at least one notion.
bool civilisationAvailable();
// Name of picture n (1-based), empty outside 1..pictureCount.
std::string_view pictureName(int n);

// One lexicon line, "word/first-last/pictures", "word/first-last" or
// "word/page"; a number that does not convert counts as 0.
Notion parseNotion(std::string_view line);
// The word of a notion: its label up to the "/".
std::string_view notionWord(const Notion& notion);
// Its picture list: the label after the "/", empty when there is none.
std::string_view notionPictures(const Notion& notion);

// Where a picture file is found: its name as given (the current directory)
// when it is there, else in dataDir; the name as given when it is in neither.
std::string pictureFilePath(std::string_view fileName);

// The browser back to the top of the list.
void resetNotePositions();

// Reads dataDir + programName + ".IMA" into the picture names (at most 40, cut
// to 8 characters). Pictures stay possible only when the list exists, the
// adapter can show graphics and AQUEDUC1.PCX is found (pictureFilePath);
// otherwise graphicsCapable is cleared.
void loadPictureList();
// Reads dataDir + programName + ".LEX" into the notions; a missing file leaves
// the civilisation notes unavailable.
void loadLexicon();
// The browser of the notions in the window "civilisation": Enter shows the
// note of the selected notion, F3 or Esc leave. Starts at the top of the list.
void browseNotions();

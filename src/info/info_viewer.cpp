// The information viewer: loads the lines of a page range of an information
// file and lets the user page and scroll through them, in the work area or in
// the windows "moitié" and "info" over a result display.
#include "info/info_viewer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "corpus/file_access.h"
#include "info/notes.h"
#include "output/report.h"
#include "platform/codepage.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "platform/video.h"
#include "shell/program_state.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace {

InfoViewerState state;

constexpr std::string_view pageTagText = "<Epg=";
constexpr std::size_t pageNumberWidth = 5;
constexpr std::string_view margin = "     ";
constexpr int halfWindowRow = 14;
constexpr int halfWindowTopRow = 2;
constexpr int halfLines = 9;
constexpr int fullLines = 20;

const std::string& halfWindow() {
  static const std::string name = cp437("moitié");
  return name;
}
constexpr std::string_view fullWindow = "info";

// The viewer's key bar on row 25; the caller's zone stays current.
void drawInfoKeyBar(bool overResult, bool picturesShown) {
  const int zone = currentZone();
  selectZone(1);
  Screen_GotoXY(2, 25);
  Screen_ClearEol();
  const auto pair = [](std::string_view key, std::string_view text) {
    writeKeyText(key);
    Screen_Write(text);
  };
  pair(cp437("Flèches"), " DEPLACEMENT");
  if (overResult) {
    Screen_Write("  ");
    pair("F5", " ZOOM  ");
    pair("F6", " HAUT/BAS  ");
  }
  if (picturesShown) {
    Screen_GotoXY(59, 25);
    pair("F7", " IMAGE");
  }
  Screen_GotoXY(70, 25);
  pair("F3", " RETOUR");
  selectZone(zone);
}

// One call of showInfoFile from the end of loading to the last key.
class InfoDisplay {
 public:
  InfoDisplay(const std::vector<std::string>& lines, std::size_t firstTop, bool overResult,
              std::string_view emptyMessage, std::string_view pictureList, bool picturesShown)
      : lines_(lines),
        overResult_(overResult),
        emptyMessage_(emptyMessage),
        pictureList_(pictureList),
        picturesShown_(picturesShown),
        top_(std::min(firstTop, lines.size())) {}

  void run() {
    draw();
    while (!state.infoDone) handleKey(readKey());
  }

 private:
  std::size_t count() const { return lines_.size(); }
  bool linesLeft() const { return next_ < count(); }

  // Clears the rows of the page and writes the page from top_; in the work
  // area, reaching the last line shows the end on the status line.
  void draw() {
    const int rows = state.linesPerPage;
    if (overResult_) {
      Screen_Clear();
    } else {
      clearRows(1, rows);
    }
    const std::uint8_t attr = Screen_Attr();
    next_ = top_;
    if (count() == 0) {
      Video_PutString(1, 1, std::string(margin) + std::string(emptyMessage_), attr);
      return;
    }
    // A line is cut at the window's edge rather than wrapped onto the next row.
    for (int row = 1; row <= rows && linesLeft(); ++row, ++next_)
      Video_PutString(1, row, std::string(margin) + lines_[next_], attr);
    if (!overResult_ && !linesLeft() && !programState().endReached) Out_Message("Fin des informations");
  }

  // Leaves the end of the file: the end text goes from the status line.
  void leaveEnd() {
    ProgramState& s = programState();
    if (!overResult_ && s.endReached) Out_Message("");
    s.endReached = false;
  }

  // Closes the window in use and opens the other one (F5) or the half window
  // at its other place (F6), then redraws from the same top line.
  void switchWindow(bool zoom) {
    if (state.zoomed) {
      Window_Close(fullWindow);
    } else {
      Window_Close(halfWindow());
    }
    if (zoom) {
      state.zoomed = !state.zoomed;
    } else {
      state.halfAtTop = !state.halfAtTop;
      Window_Move(halfWindow(), Window_Find(halfWindow())->x, state.halfAtTop ? halfWindowTopRow : halfWindowRow);
    }
    if (state.zoomed) {
      Window_Open(fullWindow, true);
      state.linesPerPage = fullLines;
    } else {
      Window_Open(halfWindow(), true);
      state.linesPerPage = halfLines;
    }
    draw();
  }

  void handleKey(const KeyString& key) {
    ProgramState& s = programState();
    if (key.isLeave()) {
      state.infoDone = true;
      s.stopRequested = true;
      s.backToMenu = true;
      return;
    }
    if (!key.isExtended()) return;
    switch (key.bytes[1]) {
      case scanPgDn:
        if (linesLeft()) {
          top_ = next_;
          draw();
        }
        break;
      case scanDown:
        if (linesLeft()) {
          ++top_;
          draw();
        }
        break;
      case scanUp:
        if (top_ > 0) {
          --top_;
          leaveEnd();
          draw();
        }
        break;
      case scanPgUp:
        if (top_ > 0) {
          top_ -= std::min<std::size_t>(top_, state.linesPerPage);
          leaveEnd();
          draw();
        }
        break;
      case scanF1 + 4:  // F5
        if (overResult_) switchWindow(true);
        break;
      case scanF1 + 5:  // F6
        if (overResult_ && !state.zoomed) switchWindow(false);
        break;
      case scanF1 + 6:  // F7
        if (picturesShown_ && state.showPictures) state.showPictures(pictureList_);
        break;
      default:
        break;
    }
  }

  const std::vector<std::string>& lines_;
  const bool overResult_;
  const std::string_view emptyMessage_;
  const std::string_view pictureList_;
  const bool picturesShown_;
  std::size_t top_ = 0;   // index of the line on the first row
  std::size_t next_ = 0;  // index of the next line to show
};

// Reads the lines of pages firstPage..lastPage; false when a read failed.
// startLine becomes the index of the first line of a page from startPage on
// (the number of lines when there is none).
bool loadInfoLines(LineReader& reader, std::int32_t firstPage, std::int32_t lastPage, std::int32_t startPage,
                   std::vector<std::string>& lines, std::size_t& startLine) {
  bool startFound = false;
  startLine = 0;
  std::int32_t page = 1;
  std::string line;
  while (!state.infoDone) {
    if (!File_ReadLine(reader, line)) return false;
    // A final read that gave no byte at all is no line of the file.
    if (reader.atEnd && reader.count == 0 && line.empty()) break;
    std::int32_t tagged = 0;
    if (infoPageTag(line, tagged)) {
      page = tagged;
      if (page > lastPage) {
        state.infoDone = true;
        break;
      }
    }
    if (page >= firstPage) {
      if (lines.size() >= maxInfoLines) break;
      if (!startFound && page >= startPage) {
        startFound = true;
        startLine = lines.size();
      }
      lines.emplace_back(infoShownText(line).substr(0, infoLineWidth));
    }
    if (reader.atEnd) break;
  }
  if (!startFound) startLine = lines.size();
  return true;
}

// Choices of the Informations menu, in the order of its lines.
enum class InfoChoice { software, catilina, latinTexts, civilisation, credits, back };

}  // namespace

InfoViewerState& infoViewerState() { return state; }

void resetInfoViewer() { state = InfoViewerState{}; }

std::int32_t infoNumber(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = std::min<std::int64_t>(value * 10 + (c - '0'), std::numeric_limits<std::int32_t>::max());
  }
  return static_cast<std::int32_t>(value);
}

bool infoPageTag(std::string_view line, std::int32_t& page) {
  const auto tag = line.find(pageTagText);
  if (tag == std::string_view::npos) return false;
  const auto close = line.find('>');
  const auto start = tag + pageTagText.size();
  page = 0;
  if (close != std::string_view::npos && close > start)
    page = infoNumber(line.substr(start, std::min(close - start, pageNumberWidth)));
  return true;
}

std::string_view infoShownText(std::string_view line) {
  if (line.find(pageTagText) == std::string_view::npos) return line;
  const auto close = line.find('>');
  return close == std::string_view::npos ? line : line.substr(close + 1);
}

void showInfoFile(std::string_view fileName, std::int32_t firstPage, std::int32_t lastPage,
                  std::string_view emptyMessage, std::string_view pictureList, std::int32_t startPage) {
  ProgramState& s = programState();
  const bool overResult = s.menuChoice > 1;
  LineReader reader;
  if (!File_OpenText(fileName, reader)) {
    File_ReportError();
    s.stopRequested = false;
    s.backToMenu = false;
    Out_ClearKeys();
    return;
  }

  const int zone = currentZone();
  const bool savedEnd = s.endReached;
  s.endReached = false;
  state.linesPerPage = static_cast<std::uint8_t>(overResult ? halfLines : fullLines);
  state.zoomed = false;
  state.halfAtTop = false;
  state.infoDone = false;
  const bool picturesShown = !pictureList.empty() && s.graphicsCapable && state.showPictures != nullptr;
  drawInfoKeyBar(overResult, picturesShown);
  if (overResult) Window_Open(halfWindow(), true);

  std::vector<std::string> lines;
  std::size_t startLine = 0;
  const bool readOk = loadInfoLines(reader, firstPage, lastPage, startPage, lines, startLine);
  // A start page beyond the lines loaded shows the last screen of them.
  if (startLine >= lines.size()) startLine = lines.size() > state.linesPerPage ? lines.size() - state.linesPerPage : 0;
  File_Close(reader.handle);
  state.infoDone = false;
  if (readOk) {
    InfoDisplay(lines, startLine, overResult, emptyMessage, pictureList, picturesShown).run();
  } else {
    File_ReportError();
  }

  if (overResult) {
    Window_Close(state.zoomed ? fullWindow : std::string_view(halfWindow()));
    if (state.halfAtTop) Window_Move(halfWindow(), Window_Find(halfWindow())->x, halfWindowRow);
    selectZone(zone);
    ReportState& report = reportState();
    report.lineOnPage = s.pageLength + 1;
  }
  state.zoomed = false;
  state.halfAtTop = false;
  s.endReached = savedEnd;
  s.stopRequested = false;
  s.backToMenu = false;
  Out_ClearKeys();
}

void showInformations() {
  ProgramState& s = programState();
  const int zone = currentZone();
  for (;;) {
    selectZone(zone);
    std::vector<std::pair<InfoChoice, std::string>> menu = {
        {InfoChoice::software, "Logiciel"},
        {InfoChoice::catilina, "Catilinaires"},
        {InfoChoice::latinTexts, "Textes latins"},
        {InfoChoice::civilisation, "Civilisation"},
    };
    if (s.graphicsCapable) menu.emplace_back(InfoChoice::credits, cp437("Crédits photographiques"));
    menu.emplace_back(InfoChoice::back, s.backLabel.str());
    const int count = static_cast<int>(menu.size());
    constexpr int firstRow = 5;
    Screen_Clear();
    for (int i = 0; i < count; ++i) {
      Screen_GotoXY(20, firstRow + i);
      Screen_Write(menu[static_cast<std::size_t>(i)].second);
    }
    Screen_GotoXY(13, firstRow + count + 1);
    const int line = menuSelect(1, 11, firstRow, count);
    Screen_Clear();
    const std::string dir = s.dataDir.str();
    switch (menu[static_cast<std::size_t>(line - 1)].first) {
      case InfoChoice::software:
        showInfoFile(dir + "DIDI.INF", 1, 11, "", "");
        break;
      case InfoChoice::catilina:
        showInfoFile(dir + "CATILINA.INF", 1, 100, "", "");
        break;
      case InfoChoice::latinTexts:
        showInfoFile(dir + "TEXTELAT.INF", 1, 100, "", "");
        break;
      case InfoChoice::civilisation:
        if (civilisationAvailable()) browseNotions();
        break;
      case InfoChoice::credits:
        showInfoFile(dir + s.programName.str() + ".LIS", 1, 100, "", "");
        break;
      case InfoChoice::back:
        return;
    }
  }
}

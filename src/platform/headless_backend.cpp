/*
 * Runs the program without a display: a script becomes a list of keys, and each wait records the
 * screen as asked before handing out the next one. Script keys and typed-ahead keys are separate
 * lists, each with its own read index; waitKey takes only from the first and pollKey only from the
 * second. Shutdown writes the final screen and attributes.
 */
#include "headless_backend.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "codepage.h"
#include "frame_png.h"

namespace {

struct KeyName {
  std::string_view name;
  KeyEvent key;
};

// Names match exactly, case included, so <enter> is unknown. Lt is needed because a plain < opens
// a name.
constexpr std::array<KeyName, 23> keyNames{{
    {"Enter", KeyEvent::character(keyEnter)},
    {"Esc", KeyEvent::character(keyEsc)},
    {"Tab", KeyEvent::character(keyTab)},
    {"BS", KeyEvent::character(keyBackspace)},
    {"C-S", KeyEvent::character(keyCtrlS)},
    {"Lt", KeyEvent::character('<')},
    {"Del", KeyEvent::extended(scanDel)},
    {"Ins", KeyEvent::extended(scanIns)},
    {"Up", KeyEvent::extended(scanUp)},
    {"Down", KeyEvent::extended(scanDown)},
    {"Left", KeyEvent::extended(scanLeft)},
    {"Right", KeyEvent::extended(scanRight)},
    {"PgUp", KeyEvent::extended(scanPgUp)},
    {"PgDn", KeyEvent::extended(scanPgDn)},
    {"Home", KeyEvent::extended(scanHome)},
    {"End", KeyEvent::extended(scanEnd)},
    {"F1", KeyEvent::extended(scanF1)},
    {"F2", KeyEvent::extended(scanF2)},
    {"F3", KeyEvent::extended(scanF3)},
    {"F4", KeyEvent::extended(62)},
    {"F5", KeyEvent::extended(63)},
    {"F6", KeyEvent::extended(64)},
    {"F7", KeyEvent::extended(65)},
}};

constexpr std::array<KeyName, 3> moreKeyNames{{
    {"F8", KeyEvent::extended(66)},
    {"F9", KeyEvent::extended(67)},
    {"F10", KeyEvent::extended(scanF10)},
}};

bool lookUpName(std::string_view name, KeyEvent& key) {
  for (const auto& k : keyNames)
    if (k.name == name) { key = k.key; return true; }
  for (const auto& k : moreKeyNames)
    if (k.name == name) { key = k.key; return true; }
  return false;
}

void writeFile(const std::string& path, const std::string& text) {
  if (path.empty()) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace

// Keys are appended as they are read, so a failure leaves those before the error in the list.
// Positions in the messages count bytes from 1.
bool parseKeyScript(std::string_view s, std::vector<KeyEvent>& keys, std::string& error) {
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '\n' || s[i] == '\r') { ++i; continue; }
    if (s[i] == '<') {
      const std::size_t close = s.find('>', i + 1);
      if (close == std::string_view::npos) {
        error = "Nom de touche non fermé à la position " + std::to_string(i + 1);
        return false;
      }
      // For <Esc> at i = 0, close is 4, the name is the 3 characters from 1, and reading resumes
      // at 5.
      const std::string_view name = s.substr(i + 1, close - i - 1);
      KeyEvent key;
      if (!lookUpName(name, key)) {
        error = "Touche inconnue : <" + std::string(name) + ">";
        return false;
      }
      keys.push_back(key);
      i = close + 1;
      continue;
    }
    // decodeUtf8 moves i past the character, so its start is kept for the message.
    const std::size_t at = i;
    const char32_t cp = decodeUtf8(s, i);
    std::uint8_t b = 0;
    // Byte 0 is refused because a KeyEvent whose ch is 0 means an extended key.
    if (cp == 0xFFFD || !unicodeToCp437(cp, b) || b == 0) {
      error = "Caractère sans équivalent dans le jeu de caractères du programme à la position " +
              std::to_string(at + 1);
      return false;
    }
    keys.push_back(KeyEvent::character(b));
  }
  return true;
}

HeadlessBackend::HeadlessBackend(std::vector<KeyEvent> keys, HeadlessOutputs outputs)
    : keys_(std::move(keys)), outputs_(std::move(outputs)) {
  // Reads the member, as the parameter has been moved from. A null screens_ later means that no
  // running file was asked for.
  if (!outputs_.screensFile.empty())
    screens_ = std::make_unique<std::ofstream>(outputs_.screensFile, std::ios::binary | std::ios::trunc);
}

// Nothing to draw: waitKey and shutdown read the screen from memory when they need it.
void HeadlessBackend::present(const VideoState&) {}

// Recording comes before the check for remaining keys, so the screen on which the script runs out
// is recorded too: 3 keys can give 4 screens.
bool HeadlessBackend::waitKey(KeyEvent& key) {
  if (egaState().graphics) {
    // Counts even when no frame is kept, and before the name is made, so files are numbered from
    // frame-0001.png.
    ++graphicsWaits_;
    if (keepFrames_ || !outputs_.framesDir.empty()) {
      EgaFrame frame = Ega_Frame();
      if (!outputs_.framesDir.empty()) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%04d.png", graphicsWaits_);
        std::string error;
        // A frame that cannot be written is reported on stderr and the run goes on.
        if (!Frame_WritePng(outputs_.framesDir + name, frame, error)) std::fprintf(stderr, "%s\n", error.c_str());
      }
      // Moved only after the PNG is written, since the move takes the pixels away.
      if (keepFrames_) waitFrames_.push_back(std::move(frame));
    }
  }
  if (outputs_.keepScreens || screens_) {
    std::string screen = Screen_DumpText();
    if (screens_) {
      *screens_ << screen << std::string(80, '=') << '\n';
      // Flushed at each wait so that the file already holds this screen if the run is cut short.
      screens_->flush();
    }
    if (outputs_.keepScreens) {
      waitScreens_.push_back(std::move(screen));
      waitAttrs_.push_back(Screen_DumpAttrs());
    }
  }
  // Used keys stay in the list and only the index moves, so addKeys can extend a script that has
  // run out and waiting works again.
  if (next_ >= keys_.size()) return false;
  key = keys_[next_++];
  return true;
}

bool HeadlessBackend::pollKey(KeyEvent& key) {
  if (nextTyped_ >= typedAhead_.size()) return false;
  key = typedAhead_[nextTyped_++];
  return true;
}

void HeadlessBackend::addKeys(const std::vector<KeyEvent>& keys) {
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

void HeadlessBackend::typeAhead(const std::vector<KeyEvent>& keys) {
  typedAhead_.insert(typedAhead_.end(), keys.begin(), keys.end());
}

void HeadlessBackend::shutdown(int) {
  writeFile(outputs_.screenFile, Screen_DumpText());
  writeFile(outputs_.attrsFile, Screen_DumpAttrs());
  if (screens_) screens_->close();
}

// The result says whether a headless run was asked for, ok whether the start may go on: no script
// gives false with ok true, an unreadable one true with ok false, a good one true for both.
bool Headless_StartFromEnvironment(std::string (*variable)(const char* name), bool& ok, std::string& error) {
  ok = true;
  const std::string keysFile = variable("SERMOTA_KEYS");
  if (keysFile.empty()) return false;
  // Stays false until the backend is in place, so the early returns below report failure.
  ok = false;
  std::ifstream in(keysFile, std::ios::binary);
  if (!in) {
    error = "Impossible de lire le fichier de touches " + keysFile;
    return true;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<KeyEvent> keys;
  if (!parseKeyScript(text.str(), keys, error)) {
    error = keysFile + " : " + error;
    return true;
  }
  HeadlessOutputs outputs{.screenFile = variable("SERMOTA_SCREEN"),
                          .attrsFile = variable("SERMOTA_ATTRS"),
                          .screensFile = variable("SERMOTA_SCREENS"),
                          .keepScreens = false,
                          .framesDir = variable("SERMOTA_FRAMES")};
  Platform_SetBackend(std::make_unique<HeadlessBackend>(std::move(keys), std::move(outputs)));
  ok = true;
  return true;
}

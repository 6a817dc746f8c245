// The headless backend: the screen stays in memory, keys come from a script.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backend.h"
#include "ega.h"

// Turns key-script notation into key presses: names in angle brackets
// (<Enter> <Esc> <Tab> <BS> <Del> <Up> <Down> <Left> <Right> <PgUp> <PgDn>
// <Home> <End> <Ins> <F1>…<F10> <C-S> <Lt>), every other character standing for
// itself (UTF-8, turned into code page 437); line breaks are ignored. False,
// with a French message in error, for an unknown name or a character that
// code page 437 lacks.
bool parseKeyScript(std::string_view utf8, std::vector<KeyEvent>& keys, std::string& error);

// Where the headless run leaves its screens (empty: not written).
struct HeadlessOutputs {
  std::string screenFile;   // the final screen, 25 lines of 80 characters
  std::string attrsFile;    // the final attributes, 25 lines of 80 hex pairs
  std::string screensFile;  // every screen on which the program waited for a key, written as it comes
  // The screens waited on are also kept in memory (waitScreens, waitAttrs):
  // for tests in the same process, not for the scripted runs of the program,
  // which may wait on millions of screens.
  bool keepScreens = true;
  // Each wait for a key in graphics mode writes the frame as framesDir/frame-NNNN.png.
  std::string framesDir;
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend() = default;
  explicit HeadlessBackend(std::vector<KeyEvent> keys, HeadlessOutputs outputs = {});

  void present(const VideoState& video) override;
  bool waitKey(KeyEvent& key) override;
  bool pollKey(KeyEvent& key) override;
  void flushInput() override { nextTyped_ = typedAhead_.size(); }
  void shutdown(int exitCode) override;

  // Adds keys at the end of the script.
  void addKeys(const std::vector<KeyEvent>& keys);
  // Keys typed while the program is busy: pollKey gives them, in order,
  // before any key of the script is waited for.
  void typeAhead(const std::vector<KeyEvent>& keys);
  std::size_t keysLeft() const { return keys_.size() - next_; }
  // Text of each screen on which a key was awaited, in order.
  const std::vector<std::string>& waitScreens() const { return waitScreens_; }
  // The attributes of those screens (Screen_DumpAttrs), in the same order.
  const std::vector<std::string>& waitAttrs() const { return waitAttrs_; }
  // Frames of the waits in graphics mode, kept from the call on (tests).
  void keepFrames() { keepFrames_ = true; }
  const std::vector<EgaFrame>& waitFrames() const { return waitFrames_; }
  // Waits that happened in graphics mode.
  int graphicsWaits() const { return graphicsWaits_; }

 private:
  std::vector<KeyEvent> keys_;
  std::size_t next_ = 0;
  HeadlessOutputs outputs_;
  std::vector<std::string> waitScreens_;
  std::vector<std::string> waitAttrs_;
  std::vector<KeyEvent> typedAhead_;
  std::size_t nextTyped_ = 0;
  std::unique_ptr<std::ofstream> screens_;  // the screens file, open while the run lasts
  bool keepFrames_ = false;
  std::vector<EgaFrame> waitFrames_;
  int graphicsWaits_ = 0;
};

// When the variable SERMOTA_KEYS names a key script, sets the headless
// backend up with its keys and the outputs named by SERMOTA_SCREEN,
// SERMOTA_ATTRS, SERMOTA_SCREENS (written as they come, none kept) and
// SERMOTA_FRAMES, and gives true; `variable` reads the environment as the
// host does. ok is false, with a French message in error, when the script
// cannot be read or holds an unknown key.
bool Headless_StartFromEnvironment(std::string (*variable)(const char* name), bool& ok, std::string& error);

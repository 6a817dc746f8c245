// Key scripts: the notation that drives the headless runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/headless_backend.h"
#include "platform/text_screen.h"

namespace {

using Keys = std::vector<KeyEvent>;
// Parses key scripts into PC keys, then plays such keys through the headless backend while the
// program's own keyboard and screen calls run against it. The backend stands in for both user and
// display: each wait for a key hands out the next scripted one and records the screen as it stood.
// Backend and video state are global, so a test resets the video state and installs its own
// backend before it reads or writes.
constexpr KeyEvent ch(std::uint8_t c) { return KeyEvent::character(c); }
constexpr KeyEvent ext(std::uint8_t s) { return KeyEvent::extended(s); }

struct ScriptCase {
  const char* script;
  Keys keys;
};

TEST(KeyScript, NamesAndCharactersGiveThePcKeys) {
  // Line breaks in a script give no keys, so long scripts can be wrapped freely; a real Enter has
  // to be written <Enter>. A lone > stands for itself, while < needs <Lt> because it opens a name.
  const ScriptCase cases[] = {
      {"", {}},
      {"O", {ch('O')}},
      {"<Enter><Esc><Tab><BS><C-S>", {ch(13), ch(27), ch(9), ch(8), ch(19)}},
      {"<Up><Down><Left><Right>", {ext(72), ext(80), ext(75), ext(77)}},
      {"<PgUp><PgDn><Home><End><Ins><Del>", {ext(73), ext(81), ext(71), ext(79), ext(82), ext(83)}},
      {"<F1><F2><F3><F4><F5><F6><F7><F8><F9><F10>",
       {ext(59), ext(60), ext(61), ext(62), ext(63), ext(64), ext(65), ext(66), ext(67), ext(68)}},
      {"<Lt>>", {ch('<'), ch('>')}},
      {"é à", {ch(0x82), ch(' '), ch(0x85)}},
      {"ab\ncd\r\n", {ch('a'), ch('b'), ch('c'), ch('d')}},
      {"<Down>\n<Enter>", {ext(80), ch(13)}},
  };
  for (const ScriptCase& c : cases) {
    Keys keys;
    std::string error;
    EXPECT_TRUE(parseKeyScript(c.script, keys, error)) << c.script << ": " << error;
    EXPECT_EQ(keys, c.keys) << c.script;
  }
}

TEST(KeyScript, UnknownNamesAndForeignCharactersAreRefusedWithAMessage) {
  struct Case {
    const char* script;
    const char* messagePart;
  };
  // Positions in the messages count from 1: in cœur the c is 1 and the refused œ is 2.
  const Case cases[] = {
      {"ab<Enter", "non fermé"},
      {"<F11>", "<F11>"},
      {"<enter>", "<enter>"},  // names are written as listed
      {"<>", "<>"},
      {"cœur", "position 2"},
      {"\xC3(", "position 1"},  // malformed UTF-8
  };
  for (const Case& c : cases) {
    Keys keys;
    std::string error;
    EXPECT_FALSE(parseKeyScript(c.script, keys, error)) << c.script;
    EXPECT_NE(error.find(c.messagePart), std::string::npos) << c.script << " gave: " << error;
  }
}

TEST(KeyScript, TheKeyboardHandsExtendedKeysOutAsZeroThenTheScanCode) {
  resetVideoState();
  Keys keys;
  std::string error;
  ASSERT_TRUE(parseKeyScript("a<F3>", keys, error));
  Platform_SetBackend(std::make_unique<HeadlessBackend>(keys));
  EXPECT_EQ(Kbd_ReadByte(), 'a');
  // F3 is still in the script, but a scripted key is not reported as waiting before it is read.
  // Only the second half of an extended key already begun counts.
  EXPECT_FALSE(Kbd_KeyWaiting());
  EXPECT_EQ(Kbd_ReadByte(), 0);
  EXPECT_TRUE(Kbd_KeyWaiting());  // the scan code is waiting
  EXPECT_EQ(Kbd_ReadByte(), scanF3);
  Kbd_Flush();
  EXPECT_FALSE(Kbd_KeyWaiting());
}

TEST(KeyScript, TheHeadlessBackendKeepsEachScreenOnWhichAKeyWasAwaited) {
  resetVideoState();
  Keys keys{ch('x')};
  auto owned = std::make_unique<HeadlessBackend>(keys);
  // The reference is taken before ownership moves to the platform, and stays valid until another
  // backend is installed.
  HeadlessBackend& backend = *owned;
  Platform_SetBackend(std::move(owned));
  Screen_Write("avant");
  Kbd_ReadByte();
  Screen_Write(cp437(" après"));
  KeyEvent key;
  // An exhausted script makes the wait fail instead of blocking, yet the screen is still recorded,
  // which accounts for the second of the two screens below.
  EXPECT_FALSE(backend.waitKey(key));  // the script is used up
  ASSERT_EQ(backend.waitScreens().size(), 2u);
  EXPECT_EQ(backend.waitScreens()[0].substr(0, 6), "avant ");
  // Screens are kept as UTF-8, so è takes two bytes and these 12 characters need a length of 13.
  EXPECT_EQ(backend.waitScreens()[1].substr(0, 13), "avant après ");
}

// A scripted run of the program keeps no screen in memory: each screen it
// waits on goes to the screens file at once when one is asked for, and
// nowhere otherwise.
TEST(KeyScript, ScriptedRunsStreamTheirScreensAndKeepNone) {
  namespace fs = std::filesystem;
  // The process number keeps test runs going on at the same time from sharing a file.
  const fs::path file = fs::temp_directory_path() / ("sermota-screens-" + std::to_string(::getpid()) + ".txt");
  for (const bool asked : {true, false}) {
    SCOPED_TRACE(asked ? "SERMOTA_SCREENS given" : "no screens file");
    // The backend of the last round lets its file go first (Windows removes no open file).
    Platform_SetBackend(std::make_unique<HeadlessBackend>());
    fs::remove(file);
    resetVideoState();
    HeadlessOutputs outputs;
    outputs.screensFile = asked ? file.string() : std::string();
    outputs.keepScreens = false;
    // One key for each of the 1000 reads below, so the script never runs out inside the loop.
    auto owned = std::make_unique<HeadlessBackend>(Keys(1000, ch('x')), outputs);
    HeadlessBackend& backend = *owned;
    Platform_SetBackend(std::move(owned));
    for (int i = 0; i < 1000; ++i) {
      // Going back to the top left corner makes each page overwrite the last, so the screen never
      // scrolls.
      Screen_GotoXY(1, 1);
      Screen_Write("page " + std::to_string(i));
      Kbd_ReadByte();
    }
    EXPECT_TRUE(backend.waitScreens().empty());
    EXPECT_TRUE(backend.waitAttrs().empty());
    // Written as the run goes, not at its end.
    EXPECT_EQ(fs::exists(file), asked);
    if (asked) {
      std::ifstream in(file, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      const std::string all = text.str();
      const std::string separator = std::string(80, '=') + "\n";
      std::size_t screens = 0;
      // The newline in the separator lets a line of 80 '=' match just once: from one character
      // further on, only 79 are left before the newline.
      for (std::size_t at = all.find(separator); at != std::string::npos; at = all.find(separator, at + 1)) ++screens;
      EXPECT_EQ(screens, 1000u);
      EXPECT_NE(all.find("page 999"), std::string::npos);
    }
  }
  Platform_SetBackend(std::make_unique<HeadlessBackend>());
  fs::remove(file);
}

}  // namespace

// A blank 80 × 25 headless screen with the toolkit in its start-up state: the
// colour set, no windows, the console current with attribute 07h, the zones of
// the main loop, zone 1 current.
#pragma once

#include <gtest/gtest.h>

#include "platform/text_screen.h"
#include "shell/program_state.h"
#include "support/headless.h"
#include "ui/screen.h"
#include "ui/windows.h"

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = &startHeadless();
    resetProgramState();
    resetZones();
    resetWindows();
    Window_Init();
  }

  HeadlessBackend* backend = nullptr;

  // Fills every cell of the screen with ch in attr (something for windows to cover).
  static void fillScreen(std::uint8_t ch, std::uint8_t attr) {
    for (int row = 0; row < screenRows; ++row)
      for (int col = 0; col < screenColumns; ++col) videoCell(0, col, row) = Cell{ch, attr};
  }
};

// The two faces of the platform: what draws the screen and gives the keys.
// The terminal backend serves users; the headless one serves tests and scripts.
#pragma once

#include <memory>

#include "keyboard.h"
#include "text_screen.h"

class Backend {
 public:
  virtual ~Backend() = default;
  // Brings what the user sees up to date with the video state.
  virtual void present(const VideoState& video) = 0;
  // Waits for the next key; false when no key will ever come.
  virtual bool waitKey(KeyEvent& key) = 0;
  // Gives a key already typed, without waiting.
  virtual bool pollKey(KeyEvent& key) = 0;
  // Drops every key typed ahead.
  virtual void flushInput() = 0;
  // Leaves the backend for good: terminal restored, screen files written.
  virtual void shutdown(int exitCode) = 0;
};

// The backend in use; a headless one with no keys until another is set.
Backend& platformBackend();
void Platform_SetBackend(std::unique_ptr<Backend> backend);
// Ends the process with exitCode after shutting the backend down.
[[noreturn]] void Platform_Exit(int exitCode);

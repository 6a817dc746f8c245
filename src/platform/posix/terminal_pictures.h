// The graphics screen on a terminal: the frame is handed to libchafa, which
// shows it as real pixels where the terminal speaks an image protocol (kitty,
// iTerm2, sixel) and as coloured character art everywhere else.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ega.h"

// How the frame reaches the terminal.
enum class PictureProtocol { symbols, sixels, kitty, iterm2 };

// The protocol for a terminal: SERMOTA_PICTURES (symbols, sixels, kitty or
// iterm2) when set to one of them, else what libchafa knows of the terminal
// from the environment; symbols when it knows of none.
PictureProtocol choosePictureProtocol();

class TerminalPictures {
 public:
  TerminalPictures();
  ~TerminalPictures();
  TerminalPictures(const TerminalPictures&) = delete;
  TerminalPictures& operator=(const TerminalPictures&) = delete;

  // Appends to out what clears the terminal of cols × rows cells and shows
  // the frame as large as it fits, centred, its proportions kept. cellWidth
  // and cellHeight are the pixels of a cell (0 when unknown).
  void render(const EgaFrame& frame, int cols, int rows, int cellWidth, int cellHeight, std::string& out);
  // What takes the picture off the terminal before text is drawn again.
  std::string leaveSequence() const;
  PictureProtocol protocol() const;

 private:
  struct Chafa;
  std::unique_ptr<Chafa> chafa_;
};

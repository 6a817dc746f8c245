/*
 * Turns a picture frame into the bytes that show it on a terminal, with libchafa doing the
 * conversion. The constructor settles once what the terminal understands (its description, picture
 * protocol and colour depth), and the drawing and leaving methods read that shared state. Each
 * render builds its own canvas, fits and centres it in the cell grid, then appends the result to
 * the caller's string; writing it to the terminal is left to the caller.
 */
#include "terminal_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <chafa.h>

#include "terminfo.h"

namespace {

// An unset variable and one set to nothing both read as empty, so callers cannot tell them apart.
std::string envOr(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

ChafaPixelMode pixelModeOf(PictureProtocol p) {
  switch (p) {
    case PictureProtocol::sixels: return CHAFA_PIXEL_MODE_SIXELS;
    case PictureProtocol::kitty: return CHAFA_PIXEL_MODE_KITTY;
    case PictureProtocol::iterm2: return CHAFA_PIXEL_MODE_ITERM2;
    case PictureProtocol::symbols: break;
  }
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

}  // namespace

// Owns one reference to termInfo, given back in the destructor.
struct TerminalPictures::Chafa {
  ChafaTermInfo* termInfo = nullptr;
  PictureProtocol protocol = PictureProtocol::symbols;
  ChafaCanvasMode canvasMode = CHAFA_CANVAS_MODE_INDEXED_256;
};

// The forced name must match exactly: "Kitty" falls through to detection. A terminal with several
// protocols gets the first of kitty, iTerm2 and sixels.
PictureProtocol choosePictureProtocol() {
  const std::string forced = envOr("SERMOTA_PICTURES");
  if (forced == "symbols") return PictureProtocol::symbols;
  if (forced == "sixels") return PictureProtocol::sixels;
  if (forced == "kitty") return PictureProtocol::kitty;
  if (forced == "iterm2") return PictureProtocol::iterm2;
  gchar** envp = g_get_environ();
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), envp);
  g_strfreev(envp);
  PictureProtocol p = PictureProtocol::symbols;
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) p = PictureProtocol::kitty;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) p = PictureProtocol::iterm2;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) p = PictureProtocol::sixels;
  chafa_term_info_unref(info);
  return p;
}

TerminalPictures::TerminalPictures() : chafa_(std::make_unique<Chafa>()) {
  gchar** envp = g_get_environ();
  chafa_->termInfo = chafa_term_db_detect(chafa_term_db_get_default(), envp);
  g_strfreev(envp);
  chafa_->protocol = choosePictureProtocol();
  const std::string colourTerm = envOr("COLORTERM");
  ChafaTermInfo* t = chafa_->termInfo;
  // Tested from the deepest colour mode down. COLORTERM can grant true colour even where
  // libchafa's description lacks the sequence; a non-empty NO_COLOR overrides whatever is chosen
  // here.
  if (colourTerm == "truecolor" || colourTerm == "24bit" ||
      chafa_term_info_have_seq(t, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
    chafa_->canvasMode = CHAFA_CANVAS_MODE_TRUECOLOR;
  else if (chafa_term_info_have_seq(t, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
    chafa_->canvasMode = CHAFA_CANVAS_MODE_INDEXED_256;
  else if (chafa_term_info_have_seq(t, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16))
    chafa_->canvasMode = CHAFA_CANVAS_MODE_INDEXED_16;
  else
    chafa_->canvasMode = CHAFA_CANVAS_MODE_INDEXED_8;
  // The program's own colour choice: a terminal it found without 256 colours
  // gets no more from the picture.
  if (!envOr("NO_COLOR").empty()) chafa_->canvasMode = CHAFA_CANVAS_MODE_FGBG;
}

TerminalPictures::~TerminalPictures() {
  if (chafa_->termInfo) chafa_term_info_unref(chafa_->termInfo);
}

PictureProtocol TerminalPictures::protocol() const { return chafa_->protocol; }

std::string TerminalPictures::leaveSequence() const {
  // Kitty keeps its images until told; the other protocols draw into cells
  // that the text screen overwrites.
  if (chafa_->protocol == PictureProtocol::kitty) return "\x1b_Ga=d\x1b\\";
  return {};
}

void TerminalPictures::render(const EgaFrame& frame, int cols, int rows, int cellWidth, int cellHeight,
                              std::string& out) {
  // An empty frame or grid leaves out untouched: not even the clearing sequence is added.
  if (frame.width <= 0 || frame.height <= 0 || cols <= 0 || rows <= 0) return;
  const bool pixels = chafa_->protocol != PictureProtocol::symbols;
  // One unknown dimension replaces both, so the ratio never mixes a real value with an assumed
  // one.
  if (cellWidth <= 0 || cellHeight <= 0) {
    cellWidth = 10;
    cellHeight = 20;
  }
  // Pixel protocols: one row is kept free so that the terminal never scrolls.
  const int usableRows = pixels ? std::max(1, rows - 1) : rows;
  // Passed in as the room available, changed to the size that fits. A 640 × 350 frame in 80 × 25
  // cells of 10 × 20 pixels, drawn as symbols, keeps 80 columns and needs about 22 rows.
  gint width = cols, height = usableRows;
  chafa_calc_canvas_geometry(frame.width, frame.height, &width, &height,
                             static_cast<gfloat>(cellWidth) / static_cast<gfloat>(cellHeight), TRUE, FALSE);
  // Keeps at least one cell each way and the centring offsets below from going negative.
  width = std::clamp<gint>(width, 1, cols);
  height = std::clamp<gint>(height, 1, usableRows);

  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, width, height);
  chafa_canvas_config_set_cell_geometry(config, cellWidth, cellHeight);
  chafa_canvas_config_set_pixel_mode(config, pixelModeOf(chafa_->protocol));
  chafa_canvas_config_set_canvas_mode(config, chafa_->canvasMode);
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
  chafa_canvas_config_set_symbol_map(config, symbols);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGB8, frame.rgb.data(), frame.width, frame.height,
                               frame.width * 3);
  GString* printed = chafa_canvas_print(canvas, chafa_->termInfo);

  // An odd spare cell goes to the right or the bottom: 77 columns in 80 start at column 1, leaving
  // two after them.
  const int left = (cols - width) / 2, top = (usableRows - height) / 2;
  out += "\x1b[0m\x1b[H\x1b[2J";
  const std::string_view text(printed->str, printed->len);
  const std::string cup = Terminfo_String("cup");
  // Takes positions counted from 0; the fallback adds 1 because the ANSI sequence counts from 1.
  const auto moveTo = [&](int row, int col) {
    out += cup.empty() ? "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H"
                       : Terminfo_Format(cup, row, col);
  };
  if (pixels) {
    moveTo(top, left);
    out += text;
  } else {
    // Each row of character art goes to its own place: no line feed is sent.
    std::size_t from = 0;
    // For "ab\ncd" from moves 0, 3, 6; 6 is past the size of 5, which ends the loop before substr
    // could throw.
    for (int row = 0; row < height && from <= text.size(); ++row) {
      const std::size_t end = std::min(text.find('\n', from), text.size());
      moveTo(top + row, left);
      out += text.substr(from, end - from);
      from = end + 1;
    }
  }
  out += "\x1b[0m";
  // text points into this buffer, so it is freed only after the last append.
  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
  chafa_symbol_map_unref(symbols);
  chafa_canvas_config_unref(config);
}

// The terminal backend: terminal modes, signals, the size of the terminal,
// and the loop that waits for keys, redrawing on resize.
//
// What the signal handlers need to give the terminal back (the saved modes
// and the prepared leaving sequence) lives in TerminalHold, written before
// any handler is installed, so that they only call write, tcsetattr,
// sigaction and raise.
#include "terminal_backend.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/ega.h"
#include "platform/terminal_input.h"
#include "platform/terminal_render.h"
#include "terminal_pictures.h"
#include "terminfo.h"

bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

namespace {

// The terminal as the program found it and as the program wants it.
struct TerminalHold {
  // The terminal is in the program's modes and screen.
  std::atomic<bool> held{false};
  int inFd = STDIN_FILENO;
  int outFd = STDOUT_FILENO;
  termios saved{};
  termios program{};
  std::array<char, 512> enter{};  // alternate screen, cursor hidden
  std::size_t enterLength = 0;
  std::array<char, 512> leave{};  // attributes off, cursor shown, main screen
  std::size_t leaveLength = 0;
  // A byte written here wakes the key wait (resize, return from a stop).
  int wakeRead = -1;
  int wakeWrite = -1;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t resumed = 0;
};
static_assert(std::atomic<bool>::is_always_lock_free);
TerminalHold hold;

// Signals after which the process ends, with the terminal given back first.
constexpr std::array<int, 4> endSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 5> crashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::array<int, 3> otherSignals{SIGTSTP, SIGCONT, SIGWINCH};
constexpr std::size_t signalCount = endSignals.size() + crashSignals.size() + otherSignals.size();

// The dispositions found at start, put back at the end.
struct SignalsFound {
  std::array<int, signalCount> numbers{};
  std::array<struct sigaction, signalCount> actions{};
  std::size_t count = 0;
};
SignalsFound signalsFound;

// Crash handlers run here, so that a stack overflow can still be reported.
alignas(16) std::array<char, 65536> alternateStack;

void rawWrite(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t k = ::write(fd, p, n);
    if (k < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += k;
    n -= static_cast<std::size_t>(k);
  }
}

// Gives the terminal back as it was found; does nothing when it is not held.
void releaseTerminal() {
  if (!hold.held.exchange(false)) return;
  rawWrite(hold.outFd, hold.leave.data(), hold.leaveLength);
  ::tcsetattr(hold.inFd, TCSADRAIN, &hold.saved);
}

// Puts the terminal in the program's modes and screen.
void seizeTerminal() {
  ::tcsetattr(hold.inFd, TCSADRAIN, &hold.program);
  rawWrite(hold.outFd, hold.enter.data(), hold.enterLength);
  hold.held.store(true);
}

void wake() {
  if (hold.wakeWrite < 0) return;
  const char c = 'w';
  [[maybe_unused]] const ssize_t n = ::write(hold.wakeWrite, &c, 1);
}

// End and crash signals: the disposition was reset to the default when the
// handler was entered (SA_RESETHAND) and the signal is not blocked
// (SA_NODEFER), so raising it again ends the process as it would have.
void onEndSignal(int sig) {
  releaseTerminal();
  ::raise(sig);
}

void onStop(int);

struct sigaction actionOf(void (*handler)(int), int flags) {
  struct sigaction a{};
  a.sa_handler = handler;
  sigemptyset(&a.sa_mask);
  a.sa_flags = flags;
  return a;
}

// Ctrl+Z: the terminal is given back for the time of the stop and taken
// again, with a full redraw, when the process continues.
void onStop(int) {
  const int savedErrno = errno;
  const bool wasHeld = hold.held.load();
  releaseTerminal();
  struct sigaction dfl = actionOf(SIG_DFL, 0);
  ::sigaction(SIGTSTP, &dfl, nullptr);
  ::raise(SIGTSTP);  // stops here until SIGCONT
  struct sigaction again = actionOf(onStop, SA_RESTART | SA_NODEFER);
  ::sigaction(SIGTSTP, &again, nullptr);
  if (wasHeld) {
    seizeTerminal();
    hold.resumed = 1;
    wake();
  }
  errno = savedErrno;
}

// Continued after a stop the program did not see (SIGSTOP): the shell may
// have changed the modes meanwhile.
void onContinue(int) {
  const int savedErrno = errno;
  if (hold.held.load()) {
    ::tcsetattr(hold.inFd, TCSADRAIN, &hold.program);
    hold.resumed = 1;
    wake();
  }
  errno = savedErrno;
}

void onResize(int) {
  const int savedErrno = errno;
  hold.resized = 1;
  wake();
  errno = savedErrno;
}

void installHandler(int sig, const struct sigaction& action, bool keepIgnored) {
  struct sigaction previous{};
  ::sigaction(sig, nullptr, &previous);
  // A process started with SIGINT or SIGHUP ignored (nohup, background) keeps it so.
  if (keepIgnored && previous.sa_handler == SIG_IGN) return;
  signalsFound.numbers[signalsFound.count] = sig;
  signalsFound.actions[signalsFound.count] = previous;
  ++signalsFound.count;
  ::sigaction(sig, &action, nullptr);
}

void installHandlers() {
  stack_t stack{};
  stack.ss_sp = alternateStack.data();
  stack.ss_size = alternateStack.size();
  stack.ss_flags = 0;
  ::sigaltstack(&stack, nullptr);
  signalsFound.count = 0;
  for (int sig : endSignals)
    installHandler(sig, actionOf(onEndSignal, SA_RESETHAND | SA_NODEFER), true);
  for (int sig : crashSignals)
    installHandler(sig, actionOf(onEndSignal, SA_RESETHAND | SA_NODEFER | SA_ONSTACK), false);
  installHandler(SIGTSTP, actionOf(onStop, SA_RESTART | SA_NODEFER), true);
  installHandler(SIGCONT, actionOf(onContinue, SA_RESTART), false);
  installHandler(SIGWINCH, actionOf(onResize, SA_RESTART), false);
}

void restoreHandlers() {
  for (std::size_t k = 0; k < signalsFound.count; ++k)
    ::sigaction(signalsFound.numbers[k], &signalsFound.actions[k], nullptr);
  signalsFound.count = 0;
}

std::int64_t nowMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::string envOr(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The character set of the user's locale (LANG, LC_ALL, LC_CTYPE) is UTF-8;
// the program's own locale is left as it was.
bool localeIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr && namesUtf8(codeset);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

TerminalCaps loadCaps() {
  TerminalCaps caps;
  caps.colours = chooseColourDepth(Terminfo_Number("colors"), Terminfo_Flag("RGB"), envOr("COLORTERM"), envOr("NO_COLOR"));
  caps.cursorAddress = Terminfo_String("cup");
  if (const std::string s = Terminfo_String("clear"); !s.empty()) caps.clearScreen = s;
  caps.attrsOff = Terminfo_String("sgr0");
  caps.bold = Terminfo_String("bold");
  caps.underline = Terminfo_String("smul");
  caps.reverse = Terminfo_String("rev");
  caps.blink = Terminfo_String("blink");
  caps.invisible = Terminfo_String("invis");
  caps.foreground = Terminfo_String("setaf");
  caps.background = Terminfo_String("setab");
  caps.cursorVisible = Terminfo_String("cnorm");
  caps.cursorInvisible = Terminfo_String("civis");
  caps.utf8 = localeIsUtf8();
  caps.lineDrawingChars = Terminfo_String("acsc");
  caps.enterLineDrawing = Terminfo_String("smacs");
  caps.exitLineDrawing = Terminfo_String("rmacs");
  caps.autoMargins = Terminfo_Flag("am");
  caps.eatNewlineGlitch = Terminfo_Flag("xenl");
  if ((caps.foreground.empty() || caps.background.empty()) && caps.colours != ColourDepth::trueColour)
    caps.colours = ColourDepth::none;
  return caps;
}

bool copyInto(std::array<char, 512>& buffer, std::size_t& length, const std::string& s) {
  if (s.size() > buffer.size()) return false;
  std::memcpy(buffer.data(), s.data(), s.size());
  length = s.size();
  return true;
}

class TerminalBackend final : public Backend {
 public:
  explicit TerminalBackend(TerminalCaps caps, int escDelayMs)
      : renderer_(std::move(caps)), decoder_(escDelayMs) {}
  ~TerminalBackend() override { stop(); }
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  bool start(std::string& error);

  void present(const VideoState& video) override;
  bool waitKey(KeyEvent& key) override;
  bool pollKey(KeyEvent& key) override;
  void flushInput() override;
  void shutdown(int) override { stop(); }

 private:
  void stop();
  void draw(const VideoState& video);
  void handleEvents();
  // Waits up to timeoutMs (-1: no limit) for bytes or a wake-up; true when bytes were read.
  bool readInput(int timeoutMs);
  void updateSize();
  void showTooSmall();
  // The next draw sends everything again, text or picture.
  void invalidate() {
    renderer_.invalidate();
    pictureVersion_ = 0;
  }
  // The graphics screen, or the text screen again after it.
  void drawPicture(std::string& out);

  TerminalRenderer renderer_;
  TerminalInputDecoder decoder_;
  std::string out_;
  const VideoState* video_ = nullptr;
  std::uint64_t drawnVersion_ = 0;
  std::int64_t lastDrawMs_ = 0;
  std::int64_t lastPollMs_ = 0;
  // Size for which the message about a too small terminal is on screen; 0 when none.
  int tooSmallColumns_ = 0, tooSmallRows_ = 0;
  bool inputEnded_ = false;
  bool started_ = false;
  // The picture on the terminal: the frame version shown (0: none), the size it was drawn for.
  std::unique_ptr<TerminalPictures> pictures_;
  std::uint64_t pictureVersion_ = 0;
  bool pictureOnScreen_ = false;
  int pictureColumns_ = 0, pictureRows_ = 0;
  int cellWidth_ = 0, cellHeight_ = 0;
};

bool TerminalBackend::start(std::string& error) {
  hold.inFd = STDIN_FILENO;
  hold.outFd = STDOUT_FILENO;
  if (::tcgetattr(hold.inFd, &hold.saved) != 0) {
    error = "Impossible de régler le terminal : " + std::string(std::strerror(errno));
    return false;
  }
  termios t = hold.saved;
  // Keys arrive one by one, unechoed, untranslated (Enter stays 13), and
  // Ctrl+S / Ctrl+Q are keys, not flow control. ISIG stays: Ctrl+C still
  // interrupts, Ctrl+Z still suspends.
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | INPCK | BRKINT);
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  t.c_lflag |= ISIG;
  t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  hold.program = t;

  const TerminalCaps& caps = renderer_.caps();
  const std::string enterScreen = Terminfo_String("smcup");
  const std::string leaveScreen = Terminfo_String("rmcup");
  std::string enter = enterScreen + caps.cursorInvisible;
  // Without an alternate screen, the program's screen is at least not left behind.
  std::string leave = caps.attrsOff + caps.cursorVisible + (leaveScreen.empty() ? caps.clearScreen : leaveScreen);
  if (!copyInto(hold.enter, hold.enterLength, enter) || !copyInto(hold.leave, hold.leaveLength, leave)) {
    error = "Description du terminal inutilisable";
    return false;
  }
  int fds[2];
  if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = "Impossible de préparer le terminal : " + std::string(std::strerror(errno));
    return false;
  }
  hold.wakeRead = fds[0];
  hold.wakeWrite = fds[1];
  hold.resized = 0;
  hold.resumed = 0;
  installHandlers();
  seizeTerminal();
  started_ = true;
  updateSize();
  invalidate();
  return true;
}

void TerminalBackend::stop() {
  if (!started_) return;
  started_ = false;
  releaseTerminal();
  restoreHandlers();
  ::close(hold.wakeRead);
  ::close(hold.wakeWrite);
  hold.wakeRead = hold.wakeWrite = -1;
}

void TerminalBackend::updateSize() {
  winsize ws{};
  if (::ioctl(hold.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    renderer_.setTerminalSize(ws.ws_col, ws.ws_row);
    cellWidth_ = ws.ws_xpixel / ws.ws_col;
    cellHeight_ = ws.ws_ypixel / ws.ws_row;
  }
}

void TerminalBackend::drawPicture(std::string& out) {
  const EgaState& ega = egaState();
  const int cols = renderer_.terminalColumns(), rows = renderer_.terminalRows();
  if (ega.graphics) {
    if (!pictures_) pictures_ = std::make_unique<TerminalPictures>();
    if (pictureOnScreen_ && pictureVersion_ == ega.version && pictureColumns_ == cols && pictureRows_ == rows) return;
    pictures_->render(Ega_Frame(), cols, rows, cellWidth_, cellHeight_, out);
    pictureOnScreen_ = true;
    pictureVersion_ = ega.version;
    pictureColumns_ = cols;
    pictureRows_ = rows;
    return;
  }
  if (!pictureOnScreen_) return;
  pictureOnScreen_ = false;
  out += pictures_->leaveSequence();
  renderer_.invalidate();
}

void TerminalBackend::showTooSmall() {
  const int cols = renderer_.terminalColumns(), rows = renderer_.terminalRows();
  if (cols == tooSmallColumns_ && rows == tooSmallRows_) return;
  tooSmallColumns_ = cols;
  tooSmallRows_ = rows;
  const TerminalCaps& caps = renderer_.caps();
  std::string out = caps.attrsOff + caps.clearScreen + caps.cursorInvisible;
  const std::vector<std::string> lines = tooSmallMessage(cols, rows);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    out += Terminfo_Format(caps.cursorAddress, static_cast<int>(i), 0);
    out += caps.utf8 ? lines[i] : asciiText(lines[i]);
  }
  writeAll(hold.outFd, out);
  invalidate();
}

void TerminalBackend::draw(const VideoState& video) {
  video_ = &video;
  updateSize();
  // The program waits, keys thrown away, until the screen fits.
  while (!renderer_.fits() && !inputEnded_ && started_) {
    if (hold.resumed) {  // back from a stop: the message is to be shown again
      hold.resumed = 0;
      tooSmallColumns_ = tooSmallRows_ = 0;
    }
    showTooSmall();
    readInput(-1);
    decoder_.dropKeys();
    hold.resized = 0;
    updateSize();
  }
  tooSmallColumns_ = tooSmallRows_ = 0;
  out_.clear();
  drawPicture(out_);
  if (!egaState().graphics) renderer_.render(video, out_);
  if (!out_.empty()) writeAll(hold.outFd, out_);
  drawnVersion_ = video.version;
  lastDrawMs_ = nowMs();
}

void TerminalBackend::present(const VideoState& video) {
  if (!started_) return;
  if (hold.resumed) {
    hold.resumed = 0;
    invalidate();
  }
  hold.resized = 0;
  draw(video);
}

void TerminalBackend::handleEvents() {
  if (!hold.resized && !hold.resumed) return;
  if (hold.resumed) invalidate();
  hold.resized = 0;
  hold.resumed = 0;
  if (video_) draw(*video_);
}

bool TerminalBackend::readInput(int timeoutMs) {
  std::array<pollfd, 2> fds{{{hold.inFd, POLLIN, 0}, {hold.wakeRead, POLLIN, 0}}};
  const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
  if (ready < 0) return false;  // interrupted by a signal
  if (ready == 0) {
    decoder_.timeout(nowMs());
    return false;
  }
  if (fds[1].revents != 0) {
    char drain[64];
    while (::read(hold.wakeRead, drain, sizeof drain) > 0) {
    }
  }
  bool got = false;
  if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    char buf[4096];
    const ssize_t n = ::read(hold.inFd, buf, sizeof buf);
    if (n > 0) {
      decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), nowMs());
      got = true;
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      inputEnded_ = true;
    }
  }
  decoder_.timeout(nowMs());
  return got;
}

bool TerminalBackend::waitKey(KeyEvent& key) {
  for (;;) {
    handleEvents();
    if (decoder_.next(key)) return true;
    if (inputEnded_ || !started_) return false;
    readInput(decoder_.msUntilTimeout(nowMs()));
  }
}

bool TerminalBackend::pollKey(KeyEvent& key) {
  if (!started_) return false;
  if (decoder_.next(key)) return true;
  // Long work may ask at every step: the terminal is looked at every few
  // milliseconds only, which no typist notices.
  const std::int64_t now = nowMs();
  if (now - lastPollMs_ < 5) return false;
  lastPollMs_ = now;
  handleEvents();
  readInput(0);
  // Its screen is kept up to date meanwhile.
  const VideoState& video = videoState();
  if ((video.version != drawnVersion_ || (egaState().graphics && egaState().version != pictureVersion_)) &&
      now - lastDrawMs_ >= 40)
    draw(video);
  return decoder_.next(key);
}

void TerminalBackend::flushInput() {
  if (!started_) return;
  for (int k = 0; k < 64 && readInput(0); ++k) {
  }
  decoder_.dropKeys();
}

}  // namespace

std::unique_ptr<Backend> makeTerminalBackend(std::string& error) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "Le programme doit être lancé dans un terminal (ou avec SERMOTA_KEYS).";
    return nullptr;
  }
  if (!Terminfo_Setup(STDOUT_FILENO)) {
    const std::string term = envOr("TERM");
    error = term.empty() ? std::string("Type de terminal inconnu (TERM n'est pas défini).")
                         : "Type de terminal inconnu : " + term + ".";
    return nullptr;
  }
  TerminalCaps caps = loadCaps();
  if (caps.cursorAddress.empty()) {
    error = "Ce terminal ne sait pas placer le curseur.";
    return nullptr;
  }
  int escDelay = defaultEscDelayMs;
  if (const std::string d = envOr("ESCDELAY"); !d.empty()) {
    const int v = std::atoi(d.c_str());
    if (v > 0 && v <= 2000) escDelay = v;
  }
  const bool colours = caps.colours != ColourDepth::none;
  auto backend = std::make_unique<TerminalBackend>(std::move(caps), escDelay);
  if (!backend->start(error)) return nullptr;
  videoState().colourDisplay = colours;
  return backend;
}

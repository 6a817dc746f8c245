// The terminal backend on a pseudo-terminal: the keys that must reach the
// program, redrawing on resize, and the terminal given back on every way out.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "platform/posix/terminal_backend.h"
#include "platform/posix/terminfo.h"
#include "platform/text_screen.h"

namespace {

constexpr const char* terminalType = "xterm-256color";

// The program side: takes the terminal, shows a screen, then reports every
// key it receives (two bytes: character, scan code) on reportFd. Some keys
// end it: q by shutdown, d by destroying the backend, s and a by crashing;
// p starts long work that only polls the keyboard until a key comes.
[[noreturn]] void programSide(int reportFd) {
  resetVideoState();
  std::string error;
  std::unique_ptr<Backend> backend = makeTerminalBackend(error);
  if (!backend) {
    [[maybe_unused]] auto n = ::write(reportFd, "E", 1);
    ::_exit(10);
  }
  Screen_GotoXY(1, 2);
  Screen_Write("\x82t\x82 \xC4\xB3\x10");  // été ─│► in code page 437
  Screen_GotoXY(1, 1);
  Screen_Write("Bonjour");
  backend->present(videoState());
  [[maybe_unused]] auto n = ::write(reportFd, "R", 1);
  KeyEvent key;
  while (backend->waitKey(key)) {
    const char record[2] = {static_cast<char>(key.ch), static_cast<char>(key.scan)};
    n = ::write(reportFd, record, 2);
    switch (key.ch) {
      case 'q':
        backend->shutdown(0);
        ::_exit(0);
      case 'd':
        backend.reset();
        ::_exit(0);
      case 's':
        ::raise(SIGSEGV);
        break;
      case 'a':
        std::abort();
      case 'p': {
        // Long work: writes, then only polls for a key.
        Screen_Write("travail");
        KeyEvent polled;
        while (!backend->pollKey(polled)) {
        }
        const char got[2] = {static_cast<char>(polled.ch), static_cast<char>(polled.scan)};
        n = ::write(reportFd, got, 2);
        break;
      }
      default:
        break;
    }
    Screen_WriteChar(key.ch ? key.ch : '#');
    backend->present(videoState());
  }
  ::_exit(3);
}

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// A program side running on a fresh pseudo-terminal of 80 × 25.
class PtyTest : public ::testing::Test {
 protected:
  // The locale the program side runs in.
  virtual const char* locale() const { return "C.UTF-8"; }

  void SetUp() override {
    ::setenv("LC_ALL", locale(), 1);
    ::setenv("TERM", terminalType, 1);
    ::unsetenv("COLORTERM");
    ::unsetenv("NO_COLOR");
    winsize ws{25, 80, 0, 0};
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &ws), 0);
    if (!Terminfo_Setup(slave)) GTEST_SKIP() << "no terminfo entry for " << terminalType;
    leaving = Terminfo_String("sgr0") + Terminfo_String("cnorm") + Terminfo_String("rmcup");
    entering = Terminfo_String("smcup");
    ASSERT_EQ(::tcgetattr(slave, &before), 0);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      ::close(master);
      const rlimit noCore{0, 0};  // the crashes below are on purpose
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::setsid();
      ::ioctl(slave, TIOCSCTTY, 0);
      ::dup2(slave, STDIN_FILENO);
      ::dup2(slave, STDOUT_FILENO);
      ::close(slave);
      programSide(fds[1]);
    }
    ::close(fds[1]);
    report = fds[0];
    ASSERT_TRUE(waitFor([&] { return !reported.empty(); })) << "the program side did not start";
    ASSERT_EQ(reported.substr(0, 1), "R") << "the program side could not take the terminal";
  }

  void TearDown() override {
    if (pid > 0 && !finished) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (report >= 0) ::close(report);
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }

  // Reads the terminal and the report until done() holds; false after timeoutMs.
  bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      pump(20);
    }
    return true;
  }

  void pump(int ms) {
    pollfd fds[2] = {{master, POLLIN, 0}, {report, POLLIN, 0}};
    if (::poll(fds, 2, ms) <= 0) return;
    char buf[8192];
    if (fds[0].revents & POLLIN) {
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) output.append(buf, static_cast<std::size_t>(n));
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      const ssize_t n = ::read(report, buf, sizeof buf);
      if (n > 0) reported.append(buf, static_cast<std::size_t>(n));
    }
  }

  void type(const std::string& bytes) { ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

  void resize(unsigned short cols, unsigned short rows) {
    winsize ws{rows, cols, 0, 0};
    ::ioctl(master, TIOCSWINSZ, &ws);
  }

  // Keys reported so far, as "[ch,scan]".
  std::string keys() const {
    std::string s;
    for (std::size_t i = 1; i + 1 < reported.size(); i += 2)
      s += "[" + std::to_string(static_cast<unsigned char>(reported[i])) + "," +
           std::to_string(static_cast<unsigned char>(reported[i + 1])) + "]";
    return s;
  }

  // Waits for the end of the program side; its wait status.
  int finish() {
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        ADD_FAILURE() << "the program side did not end";
        return -1;
      }
      pump(10);
    }
    finished = true;
    pump(10);
    return status;
  }

  // The terminal is as it was before the program took it.
  ::testing::AssertionResult restored() {
    termios now{};
    ::tcgetattr(slave, &now);
    if (!sameModes(now, before)) return ::testing::AssertionFailure() << "terminal modes not restored";
    if (output.find(entering) == std::string::npos)
      return ::testing::AssertionFailure() << "the alternate screen was never entered";
    if (output.size() < leaving.size() || output.compare(output.size() - leaving.size(), leaving.size(), leaving) != 0)
      return ::testing::AssertionFailure() << "the output does not end by leaving the alternate screen";
    return ::testing::AssertionSuccess();
  }

  int master = -1, slave = -1, report = -1;
  pid_t pid = -1;
  bool finished = false;
  termios before{};
  std::string output, reported, leaving, entering;
};

TEST_F(PtyTest, TheProgramTakesTheTerminalAndDrawsItsScreen) {
  ASSERT_TRUE(waitFor([&] { return output.find("Bonjour") != std::string::npos; }));
  termios now{};
  ::tcgetattr(slave, &now);
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(now.c_iflag & (IXON | ICRNL), 0u);
  EXPECT_NE(now.c_lflag & ISIG, 0u) << "Ctrl+C must still interrupt";
  type("q");
  const int status = finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(restored());
}

TEST_F(PtyTest, CtrlSAndEnterReachTheProgramUntranslated) {
  type("\x13\r\x11");
  type("\x1b[A");
  type("é\x7f");
  ASSERT_TRUE(waitFor([&] { return reported.size() >= 1 + 2 * 6; })) << keys();
  EXPECT_EQ(keys(), "[19,0][13,0][17,0][0,72][130,0][8,0]");
  type("q");
  finish();
}

TEST_F(PtyTest, AloneEscIsReadAfterTheDelay) {
  type("\x1b");
  ASSERT_TRUE(waitFor([&] { return reported.size() >= 3; }));
  EXPECT_EQ(keys(), "[27,0]");
  type("q");
  finish();
}

TEST_F(PtyTest, AResizeRedrawsTheScreenCentred) {
  ASSERT_TRUE(waitFor([&] { return output.find("Bonjour") != std::string::npos; }));
  output.clear();
  resize(100, 31);
  // Origin at column 10, row 3: "Bonjour" at terminal row 4, column 11 (1-based).
  ASSERT_TRUE(waitFor([&] {
    const std::size_t at = output.find("\x1b[4;11H");
    return at != std::string::npos && output.find("Bonjour", at) != std::string::npos;
  })) << output;
  type("q");
  finish();
}

TEST_F(PtyTest, AUtf8TerminalGetsTheCharactersThemselves) {
  ASSERT_TRUE(waitFor([&] { return output.find("été ─│►") != std::string::npos; })) << output;
  type("q");
  finish();
}

// A terminal whose locale is not UTF-8 gets no byte it would show as
// garbage: letters without their accents, lines and arrows from its own
// line-drawing set.
class AsciiPtyTest : public PtyTest {
 protected:
  const char* locale() const override { return "C"; }
};

TEST_F(AsciiPtyTest, ATerminalWithoutUtf8GetsAsciiAndItsLineDrawing) {
  const std::string enter = Terminfo_String("smacs"), leave = Terminfo_String("rmacs");
  ASSERT_FALSE(enter.empty());
  ASSERT_TRUE(waitFor([&] { return output.find("Bonjour") != std::string::npos; })) << output;
  // The arrow is in the set of some terminals only; otherwise it is ">".
  ASSERT_TRUE(waitFor([&] { return output.find(enter + "qx") != std::string::npos; })) << ::testing::PrintToString(output);
  const std::size_t lines = output.find("ete " + enter + "qx");
  ASSERT_NE(lines, std::string::npos) << ::testing::PrintToString(output);
  const std::string arrow = output.substr(lines + 6 + enter.size(), leave.size() + 1);
  EXPECT_TRUE(arrow == leave + ">" || arrow.substr(0, 1) == "+") << ::testing::PrintToString(arrow);
  for (const char c : output) EXPECT_LT(static_cast<unsigned char>(c), 0x80u) << output;
  // The message of a window too small, likewise.
  output.clear();
  resize(60, 20);
  ASSERT_TRUE(waitFor([&] { return output.find("Agrandissez la fenetre a 80 x 25") != std::string::npos; })) << output;
  for (const char c : output) EXPECT_LT(static_cast<unsigned char>(c), 0x80u) << output;
  output.clear();
  resize(80, 25);
  ASSERT_TRUE(waitFor([&] { return output.find("Bonjour") != std::string::npos; }));
  type("q");
  finish();
}

TEST_F(PtyTest, ATooSmallTerminalShowsAMessageAndKeysWaitForTheScreen) {
  ASSERT_TRUE(waitFor([&] { return output.find("Bonjour") != std::string::npos; }));
  resize(60, 20);
  ASSERT_TRUE(waitFor([&] { return output.find("Agrandissez la fenêtre à 80 × 25") != std::string::npos; }));
  // A window of one row: the message is one that fits it.
  output.clear();
  resize(40, 1);
  ASSERT_TRUE(waitFor([&] { return output.find("Fenêtre trop petite : 80×25 au moins.") != std::string::npos; }))
      << output;
  EXPECT_EQ(output.find("actuellement"), std::string::npos);
  type("x");  // typed blind: dropped
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  pump(10);
  output.clear();
  resize(80, 25);
  ASSERT_TRUE(waitFor([&] { return output.find("Bonjour") != std::string::npos; }));
  type("y");
  ASSERT_TRUE(waitFor([&] { return reported.size() >= 3; }));
  EXPECT_EQ(keys(), "[121,0]");
  type("q");
  finish();
}

TEST_F(PtyTest, LongWorkThatPollsSeesKeysAndKeepsItsScreenUpToDate) {
  type("p");
  // Drawn while the program is busy, without waiting for a key.
  ASSERT_TRUE(waitFor([&] { return output.find("travail") != std::string::npos; }));
  type("z");
  ASSERT_TRUE(waitFor([&] { return reported.size() >= 1 + 2 * 2; })) << keys();
  EXPECT_EQ(keys(), "[112,0][122,0]");
  type("q");
  finish();
}

struct WayOut {
  const char* what;
  const char* keys;  // typed on the terminal, or empty
  int signal;        // sent to the process when keys is empty
  int endSignal;     // the signal that ends it; 0 for a normal exit with status 0
};

void PrintTo(const WayOut& w, std::ostream* os) { *os << w.what; }

class PtyWayOutTest : public PtyTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(PtyWayOutTest, TheTerminalIsGivenBackAsItWas) {
  const WayOut& w = GetParam();
  ASSERT_TRUE(waitFor([&] { return output.find("Bonjour") != std::string::npos; }));
  if (*w.keys) type(w.keys);
  else ::kill(pid, w.signal);
  const int status = finish();
  if (w.endSignal == 0) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << w.what << ": status " << status;
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == w.endSignal) << w.what << ": status " << status;
  }
  EXPECT_TRUE(restored()) << w.what;
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, PtyWayOutTest,
    ::testing::Values(WayOut{"shutdown", "q", 0, 0}, WayOut{"backend destroyed", "d", 0, 0},
                      WayOut{"Ctrl+C", "\x03", 0, SIGINT}, WayOut{"SIGTERM", "", SIGTERM, SIGTERM},
                      WayOut{"SIGHUP", "", SIGHUP, SIGHUP}, WayOut{"SIGQUIT", "", SIGQUIT, SIGQUIT},
                      WayOut{"segmentation fault", "s", 0, SIGSEGV}, WayOut{"abort", "a", 0, SIGABRT}),
    [](const ::testing::TestParamInfo<WayOut>& param) {
      std::string name;
      for (const char* p = param.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      return name;
    });

}  // namespace
